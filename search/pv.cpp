#include "search/search.h"

SquarePair pvTable[MAX_PLY][PV_ROW_LENGTH];
