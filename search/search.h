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
extern SquarePair pvTable[MAX_PLY][PV_ROW_LENGTH];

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
// Score the last think announced (0 when the side had no legal move).
extern int lastThinkScore;
// Searches the position without printing or playing, for at most timeMs
// and depth iterations, at full strength; the move chosen goes to best and
// its score to score. Leaves the position, the hash tables, the ordering
// tables, the counters and the settings as it found them. False when the
// side to move has no legal move.
bool searchHint(int timeMs, int depth, Move& best, int& score);

// ---- Strength limit ----
// A limited strength searches fewer nodes (each 150 Elo less halves them),
// at most STRENGTH_DEPTH_LIMIT iterations, and adds to every root move's
// score a small bonus drawn from the seed, the position and the move, so
// that one of the near-best moves is played. strengthElo 0: full strength.
constexpr int STRENGTH_ELO_MIN = 1000;
constexpr int STRENGTH_ELO_MAX = 2600;
constexpr int STRENGTH_DEPTH_LIMIT = 12;
constexpr int UCI_ELO_DEFAULT = 1500;
extern int strengthElo;
extern uint32_t strengthSeed;
// elo 0 (or less) switches the limit off; others are held to the range.
void setStrengthLimit(int elo, uint32_t seed);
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
