#include "tools/tool.h"

int searchCommand(int, char**) { return usage("search: not built yet"); }
