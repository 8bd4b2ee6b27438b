// eval FEN | eval - | eval --explain FEN: the static evaluation of positions
// for the side to move, with the whole window (-32000, 32000).
// eval --bench [DEPTH]: full evaluations per second over the positions of a
// perft walk of the start position (default depth 4).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "eval/eval.h"
#include "movegen/movegen.h"
#include "tools/tool.h"

namespace {

constexpr int WINDOW = 32000;

// Evaluates whatever position the globals hold, so setUpPosition must have succeeded first.
void printEval() { std::printf("eval %d\n", evaluate(-WINDOW, WINDOW)); }

const char* pathName(const EvalExplanation& e) {
  switch (e.path) {
    case EvalPath::LazyCut: return "lazy cut";
    case EvalPath::Cache: return "cache";
    case EvalPath::InsufficientMaterial: return "insufficient material";
    case EvalPath::EndgameEvaluator: return "endgame evaluator";
    case EvalPath::Middlegame: return "middlegame evaluation";
    case EvalPath::Endgame: return "endgame evaluation";
  }
  return "?";
}

// Names of the numbered steps of the two full evaluations (index = step).
const char* const MIDDLEGAME_STEPS[12] = {
    "",          "board scan",      "development",      "king shelter", "white men",    "black men",
    "imbalance", "knight outposts", "pawn adjustments", "rook pairs",   "trading down", "result",
};
// Slot 0 stays empty because printExplanation counts steps from 1. A path other than Middlegame
// that recorded steps takes its names from this table, so each table must reach the highest
// stepCount of its evaluation.
const char* const ENDGAME_STEPS[16] = {
    "",           "board scan",       "men",          "10 per pawn",     "pawnless scaling", "imbalance",
    "queen",      "passed-pawn race", "knight outposts", "opposite bishops", "pawn adjustments", "pawn balance",
    "bishop pair", "trading down",    "mating material", "result",
};

// Prints the men of one colour with the value each contributed. The sign of piece gives the colour
// and its absolute value indexes the letters: -2 picks 'N', which is lowered to 'n' for black.
void printMen(const EvalExplanation& e, bool white) {
  for (int i = 0; i < e.manCount; i++) {
    const EvalManTerm& m = e.men[i];
    if ((m.piece > 0) != white) continue;
    char name[3];
    const char letter = " PNBRQK"[m.piece < 0 ? -m.piece : m.piece];
    std::printf("    %c%s %d\n", white ? letter : static_cast<char>(letter - 'A' + 'a'), squareName(m.square, name),
                m.value);
  }
}

// Mixes the recorded explanation with the live globals (material, counts, side to move), so it has
// to run before another position is set up.
void printExplanation(const EvalExplanation& e) {
  std::printf("path %s", pathName(e));
  if (e.path == EvalPath::EndgameEvaluator) std::printf(" %s", e.evaluator);
  std::printf("\n");
  std::printf("side %s, material %d %d, pawns %d %d, pieces %d %d, piece material %d %d, balance %d\n",
              sideToMove == WHITE ? "white" : "black", material[0], material[1], pawnCount[0], pawnCount[1],
              pieceCount[0], pieceCount[1], pieceMaterial[0], pieceMaterial[1], materialBalance);
  // Without recorded steps there is nothing to break down, and the counters printed at the end are
  // left out as well.
  if (e.stepCount == 0) return;
  const bool middlegame = e.path == EvalPath::Middlegame;
  const char* const* names = middlegame ? MIDDLEGAME_STEPS : ENDGAME_STEPS;
  for (int n = 1; n <= e.stepCount; n++) {
    const EvalStep& s = e.steps[n];
    std::printf("step %2d %-17s W %5d  B %5d", n, names[n], s.w, s.b);
    if (!middlegame) std::printf("  mb %5d", s.mb);
    std::printf("\n");
    // The men are listed right under the step they belong to: the middlegame has one step per
    // colour, the endgame a single step 2 for both.
    if (middlegame && n == 4) printMen(e, true);
    if (middlegame && n == 5) printMen(e, false);
    if (!middlegame && n == 2) {
      printMen(e, true);
      printMen(e, false);
    }
  }
  if (middlegame)
    std::printf("developmentCount %d %d\n", developmentCount[0], developmentCount[1]);
  else
    std::printf("passerRace %d %d, unstoppablePassers %d %d\n", passerRace[0], passerRace[1], unstoppablePassers[0],
                unstoppablePassers[1]);
}

// Walks the legal move tree; with evaluations on, every position reached
// (the root included) is evaluated with its cache entry emptied first, so
// each call is a full evaluation or an endgame evaluator.
long long benchWalk(int depth, bool evaluations, long long& sink) {
  long long positions = 1;
  if (evaluations) {
    // Different move orders reach the same position within one walk, so the slot must be emptied
    // before every call, not once per run; otherwise a repeat could be answered from the cache and
    // the rate would be too high.
    evalCache[hashKey % static_cast<uint64_t>(evalCacheSize)].side = 0;
    // Adding up the scores gives the calls a result that is used; the sum is printed as the
    // checksum.
    sink += evaluate(-WINDOW, WINDOW);
  }
  if (depth == 0) return positions;
  generateMoves();
  // The moves of the current ply lie between two neighbouring entries of moveListStart. Both
  // bounds are copied before the loop because the recursion generates further lists while this one
  // is still being walked.
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  for (int i = first; i < last; i++) {
    makeMove(i);
    // The king test needs the move already on the board, so an illegal move is made, not counted,
    // and taken back like the others. Inner nodes count too: from the start position depth 2 gives
    // 1 + 20 + 400 = 421 positions.
    if (moverKingSafe()) positions += benchWalk(depth - 1, evaluations, sink);
    takeBack();
  }
  return positions;
}

// Overwrites positions but adds to sink, so the checksum can run on over several walks.
double benchMilliseconds(int depth, bool evaluations, long long& positions, long long& sink) {
  const auto start = std::chrono::steady_clock::now();
  positions = benchWalk(depth, evaluations, sink);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times the same tree twice, first without and then with evaluations, so that the difference is
// the time spent evaluating.
int benchCommandBody(int depth) {
  newGame();
  clearHashTables();
  long long positions = 0, sink = 0;
  const double walkOnly = benchMilliseconds(depth, false, positions, sink);
  // Cleared between the walks so that the printed counts belong to the second one alone.
  lazyCount = fullCount = 0;
  const double withEval = benchMilliseconds(depth, true, positions, sink);
  // With 100 ms for the bare walk and 350 ms with evaluations, 250 ms are charged to evaluation,
  // and 50000 full evaluations then make 200000 per second. If the second walk was not slower, as
  // can happen with tiny depths, its whole time is used, which avoids a zero or negative divisor.
  const double evalMs = withEval > walkOnly ? withEval - walkOnly : withEval;
  std::printf("positions %lld, full evaluations %ld, lazy %ld\n", positions, fullCount, lazyCount);
  std::printf("walk %.1f ms, walk with evaluations %.1f ms\n", walkOnly, withEval);
  std::printf("%.0f full evaluations/s (evaluation time only), %.0f positions/s walk included (checksum %lld)\n",
              evalMs > 0 ? fullCount * 1000.0 / evalMs : 0.0, withEval > 0 ? positions * 1000.0 / withEval : 0.0,
              sink);
  return 0;
}

}  // namespace

int evalCommand(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "--bench") == 0) {
    int depth = 4;
    // Without a depth argument parseInt is not called and the default stays.
    if (argc > 2 || (argc == 2 && !parseInt(argv[1], 0, 6, depth))) return usage("eval --bench [DEPTH 0..6]");
    return benchCommandBody(depth);
  }
  if (argc == 2 && std::strcmp(argv[0], "--explain") == 0) {
    if (!setUpPosition(argv[1])) return 1;
    EvalExplanation e;
    const int score = explainEvaluation(-WINDOW, WINDOW, e);
    std::printf("eval %d\n", score);
    printExplanation(e);
    return 0;
  }
  if (argc == 1 && std::strcmp(argv[0], "-") == 0) {
    // A line that is no legal position is named on standard error and
    // skipped; the status then says that one was.
    int status = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
      // getline removes only the newline, so a file with CRLF line ends would leave a carriage
      // return at the end of the FEN.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (setUpPosition(line.c_str()))
        printEval();
      else
        status = 1;
    }
    return status;
  }
  // An argument starting with '-' falls through to the usage text, so a mistyped option is not
  // taken for a FEN.
  if (argc == 1 && argv[0][0] != '-') {
    if (!setUpPosition(argv[0])) return 1;
    printEval();
    return 0;
  }
  return usage("eval FEN | eval - | eval --explain FEN | eval --bench [DEPTH]");
}
