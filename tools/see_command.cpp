#include "tools/tool.h"

int seeCommand(int, char**) { return usage("see: not built yet"); }
