/*
 * Answers bench with a usage line and exit status 2.
 */
#include "tools/tool.h"

int benchCommand(int, char**) { return usage("bench: not built yet"); }
