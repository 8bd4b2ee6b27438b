#include "tools/tool.h"

int evalCommand(int, char**) { return usage("eval: not built yet"); }
