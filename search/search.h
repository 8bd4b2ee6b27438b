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
// The console announces a mate found within this many plies.
constexpr int MATE_ANNOUNCEMENT_PLIES = 29;

// Nodes at this distance from the root are answered by the static
// evaluation: check extensions could otherwise carry a line past the end of
// the per-ply tables.
constexpr int SEARCH_PLY_LIMIT = MAX_GENERATION_PLY;

// ---- Search state ----
extern int iterationDepth;
extern int stopSearch;
extern int firstRootMove;
extern int nodeCount;
extern int quiescenceNodeCount;
extern int nullMovesTried;
extern int nullMovesSucceeded;
extern int ttProbes;
extern int ttHits;
extern int ttStores;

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

// ---- What the search asks of the front end ----
// The front end fills these in (connectSearchHooks) before any think; a hook
// left empty does nothing.
struct SearchHooks {
  // UCI, before the best move is named: after "go infinite" it waits for
  // "stop" (see the UCI driver).
  void (*holdBestMove)();
  // Console, after the engine's move: the side-to-move line.
  void (*printSideToMove)();
};
extern SearchHooks searchHooks;

// ---- Output ----
void printMove(int index);
void printThinkingLine(int depth, int score);
void printProgressLine(int depth, int moveNumber, int index);
void printSummary();
void printMateAnnouncement(int score);
void printNoLegalMove(bool inCheck);
