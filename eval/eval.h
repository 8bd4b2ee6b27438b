// Static evaluation: the driver with its lazy cut and evaluation cache, the
// middlegame and endgame evaluations with their piece, pawn, development and
// king-shelter terms, and the dedicated endgame evaluators. Scores are
// centipawns from the side to move's view.
#pragma once

#include "position/position.h"

// Score of the current position for sideToMove. alpha and beta are the
// caller's window; a material balance far outside it is returned at once.
int evaluate(int alpha, int beta);

// Writes the score of the current position (for the given side to move) into
// its cache entry, replacing whatever was there.
void evalCacheStore(int score, int side);

// Evaluations ended by the lazy cut, and full evaluations (board scans).
extern thread_local long lazyCount;
extern thread_local long fullCount;

// ---- Phase and margins ----
constexpr int ENDGAME_MATERIAL = 1700;
constexpr int MIDDLEGAME_MATERIAL = 2170;
constexpr int LAZY_MARGIN_NARROW = 150;
constexpr int LAZY_MARGIN_WIDE = 320;
constexpr int FULL_PIECE_MATERIAL = 3330;
constexpr int INVALID_CACHE_SCORE = -32000;

// Room for every man of one side on any board the editor can build.
constexpr int MAX_MEN = 64;

// ---- Working state of the evaluation (per side: White 0, Black 1) ----
// Written at the start of every call.
extern thread_local int materialBalance;
extern thread_local int pieceMaterial[2];
// Each side's men in scan order, rebuilt by every explained full evaluation
// (the plain evaluation reads the men sets of the position instead).
extern thread_local int pieceList[2][MAX_MEN];
extern thread_local int pieceListLength[2];
// Rebuilt by every full evaluation.
// White: lowest rank of a white pawn on the file, 8 for none. Black: highest
// rank of a black pawn, 1 for none. Files 0 and 9 always hold "none".
extern thread_local int rearPawnRank[2][10];
extern thread_local int knightCount[2];
extern thread_local int bishopCount[2];
extern thread_local int rookCount[2];
extern thread_local int queenCount[2];
extern thread_local int developmentCount[2];
// Reset by every call, lazy or not.
extern thread_local int passerRace[2];
extern thread_local int unstoppablePassers[2];
// Squares remembered by the piece loops (0 = none).
extern thread_local int firstKnight[2];
extern thread_local int lastKnight[2];
extern thread_local int firstRook[2];
extern thread_local int lastRook[2];
extern thread_local int queenSquare[2];
extern thread_local int bishopSquare[2];  // latest bishop met, trapped or not
extern thread_local int bishopColour[2];  // endgame: colour of the latest untrapped bishop, 2 for none

// ---- Explanation for the developer's tool ----
enum class EvalPath { LazyCut, Cache, InsufficientMaterial, EndgameEvaluator, Middlegame, Endgame };

struct EvalStep {
  int w;
  int b;
  int mb;  // material balance as the endgame evaluation scales it
};

struct EvalManTerm {
  int square;
  int piece;
  int value;
};

struct EvalExplanation {
  EvalPath path;
  const char* evaluator;  // name of the endgame evaluator that answered
  int score;
  int stepCount;         // numbered steps of the full evaluation that ran
  EvalStep steps[16];    // steps[n]: W, B and mb after step n
  int manCount;
  EvalManTerm men[2 * MAX_MEN];  // term of every man, in piece-loop order
};

// Evaluates like evaluate and records how the score came about. Leaves the
// counters and the evaluation cache exactly as they were.
int explainEvaluation(int alpha, int beta, EvalExplanation& out);
