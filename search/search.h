// The search: iterative deepening at the root, alpha-beta with its pruning,
// the transposition table, the quiescence search, time control with input
// polling, and the search output.
#pragma once

#include <cstdint>

#include "movegen/movegen.h"

constexpr int INFINITE_SCORE = 32000;
constexpr int MATE_SCORE = 31999;
constexpr int MATE_THRESHOLD = 31900;
constexpr int BOUND_SCORE_LIMIT = 31744;

// Nodes at this distance from the root are answered by the static
// evaluation: check extensions could otherwise carry a line past the end of
// the per-ply tables.
constexpr int SEARCH_PLY_LIMIT = MAX_GENERATION_PLY;

// Principal-variation rows: row p holds the best line below the node at ply p
// as (from, to) pairs ended by a pair whose from is 0. Row 0 is the root line.
constexpr int PV_ROW_LENGTH = MAX_PLY + 1;
extern thread_local SquarePair pvTable[MAX_PLY][PV_ROW_LENGTH];

// ---- Search state ----
extern thread_local int iterationDepth;
extern int stopSearch;
extern thread_local int firstRootMove;
extern thread_local int nodeCount;
extern thread_local int quiescenceNodeCount;
extern thread_local int nullMovesTried;
extern thread_local int nullMovesSucceeded;
extern thread_local int ttProbes;
extern thread_local int ttHits;
extern thread_local int ttStores;

// ---- Transposition table ----
enum : int { BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };
struct TTProbeResult {
  int bound;
  int depth;
  int score;  // converted to the current searchPly
  int bestFrom;
  int bestTo;
};
bool ttProbe(TTProbeResult& found);
void ttStore(int depth, int bound, int score, int from, int to);
int ttScoreToStore(int bound, int score);  // conversion for storage at searchPly
int ttScoreFromStore(int stored);          // conversion back at searchPly

// ---- Search ----
void thinkAndMove();
int alphaBeta(int alpha, int beta, int depth, int nullAllowed, int inCheck);
int quiescence(int alpha, int beta, int depth);

// ---- Clock and input ----
int64_t clockMs();
extern int64_t searchStartMs;
extern int64_t deadlineMs;
void startThinkClock();
bool iterationMayStart();
bool recaptureTimeReached();
bool checkTimeAndInput(bool consolePolling);
bool pollInput();
bool keyPressed();

// ---- Output ----
void printMove(int index);
void printThinkingLine(int depth, int score);
void printProgressLine(int depth, int moveNumber, int index);
void printSummary();
void printMateAnnouncement(int score);
void printNoLegalMove(bool inCheck);
