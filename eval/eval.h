// Static evaluation: the driver with its lazy cut and evaluation cache, the
// middlegame and endgame evaluations with their piece, pawn, development and
// king-shelter terms, and the dedicated endgame evaluators. Scores are
// centipawns from the side to move's view.
#pragma once

#include "position/position.h"

// Score of the current position for sideToMove. alpha and beta are the
// caller's window; a material balance far outside it is returned at once.
int evaluate(int alpha, int beta);

// Evaluations ended by the lazy cut, and full evaluations (board scans).
extern thread_local long lazyCount;
extern thread_local long fullCount;

// While set, this thread's evaluations are not stored in its evaluation
// cache (a side search that must leave the cache as it found it).
extern thread_local bool evalCacheFrozen;

// Room for every man of one side on any board the editor can build.
constexpr int MAX_MEN = 64;

// ---- Working state the developer's tool shows (per side: White 0, Black 1) ----
// Written at the start of every call.
extern thread_local int materialBalance;
extern thread_local int pieceMaterial[2];
// Rebuilt by every full evaluation.
extern thread_local int developmentCount[2];
// Reset by every call, lazy or not.
extern thread_local int passerRace[2];
extern thread_local int unstoppablePassers[2];
// The rest of the working state is the evaluation's own (eval/terms.h).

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
