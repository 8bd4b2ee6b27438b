#include "game/book.h"
#include "console/console.h"
