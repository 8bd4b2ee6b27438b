#include "console/console.h"
#include "uci/uci.h"
#include "xboard/xboard.h"
#include "game/book.h"
