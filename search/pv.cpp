/*
 * Holds each thread's best lines by ply; a zero from-square ends a row.
 */
#include "search/search.h"

thread_local SquarePair pvTable[MAX_PLY][PV_ROW_LENGTH];
