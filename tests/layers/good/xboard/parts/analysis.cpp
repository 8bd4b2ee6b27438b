#include "xboard/internal.h"
#include "game/record.h"
