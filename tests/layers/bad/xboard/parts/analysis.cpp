#include "xboard/internal.h"
#include "uci/uci.h"
