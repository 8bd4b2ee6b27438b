// The search: iterative deepening at the root, alpha-beta with its pruning,
// the transposition table, the quiescence search, time control with input
// polling, and the search output.
#pragma once

#include "movegen/movegen.h"

constexpr int INFINITE_SCORE = 32000;
constexpr int MATE_SCORE = 31999;
constexpr int MATE_THRESHOLD = 31900;
constexpr int BOUND_SCORE_LIMIT = 31744;

// Principal-variation rows: row p holds the best line below the node at ply p
// as (from, to) pairs ended by a pair whose from is 0. Row 0 is the root line.
constexpr int PV_ROW_LENGTH = MAX_PLY + 1;
extern SquarePair pvTable[MAX_PLY][PV_ROW_LENGTH];
