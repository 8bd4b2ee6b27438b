// The evaluation driver: phase, lazy cut, cache, dispatch to the endgame
// evaluators, and the two full evaluations with their whole-position terms.
// The driver and the full evaluations exist twice, as template instances:
// evaluate runs the plain one, explainEvaluation the one that records each
// step for the developer's tool.
#include "eval/eval.h"

#include "eval/terms.h"

thread_local long lazyCount;
thread_local long fullCount;

thread_local int materialBalance;
thread_local int pieceMaterial[2];
thread_local int pieceList[2][MAX_MEN];
thread_local int pieceListLength[2];
thread_local int rearPawnRank[2][10];
thread_local int knightCount[2];
thread_local int bishopCount[2];
thread_local int rookCount[2];
thread_local int queenCount[2];
thread_local int developmentCount[2];
thread_local int passerRace[2];
thread_local int unstoppablePassers[2];
thread_local int firstKnight[2];
thread_local int lastKnight[2];
thread_local int firstRook[2];
thread_local int lastRook[2];
thread_local int queenSquare[2];
thread_local int bishopSquare[2];
thread_local int bishopColour[2];

namespace {

thread_local EvalExplanation* trace;  // set only while explainEvaluation runs

template <bool Trace>
inline void tracePath(EvalPath path, const char* evaluator = nullptr) {
  if constexpr (Trace) {
    trace->path = path;
    trace->evaluator = evaluator;
  }
}

template <bool Trace>
inline void traceStep(int n, int w, int b, int mb) {
  if constexpr (Trace) {
    trace->steps[n] = {w, b, mb};
    trace->stepCount = n;
  }
}

template <bool Trace>
inline int traceMan(int sq, int value) {
  if constexpr (Trace) {
    if (trace->manCount < 2 * MAX_MEN) trace->men[trace->manCount++] = {sq, board[sq], value};
  }
  return value;
}

// The key modulo the entry count; the count is a power of two, so this is
// the key's low bits.
static_assert((EVAL_CACHE_ENTRIES & (EVAL_CACHE_ENTRIES - 1)) == 0, "the cache index is a bit mask");
inline EvalCacheEntry& cacheEntry() { return evalCache[hashKey % static_cast<uint64_t>(EVAL_CACHE_ENTRIES)]; }

bool cacheProbe(int& score) {
  const EvalCacheEntry& e = cacheEntry();
  if (e.keyLow != static_cast<uint32_t>(hashKey) || e.keyHigh != static_cast<uint32_t>(hashKey >> 32) ||
      e.side != sideToMove || e.score == INVALID_CACHE_SCORE)
    return false;
  score = e.score;
  return true;
}

inline bool lazyCut(int alpha, int beta, int margin) {
  if (alpha - margin > materialBalance || beta + margin < materialBalance) {
    lazyCount++;
    return true;
  }
  return false;
}

// A lone knight, a lone bishop or two knights cannot mate.
inline bool hasMatingMaterial(int me) {
  return pawnCount[me] > 0 || (pieceMaterial[me] >= 520 && pieceMaterial[me] != 640);
}

}  // namespace

void scanRearPawns() {
  // Per file the lowest white pawn (8 for none) and the highest black pawn
  // (1 for none): the lowest and the highest bit of the file's pawns.
  rearPawnRank[0][0] = rearPawnRank[0][9] = 8;
  rearPawnRank[1][0] = rearPawnRank[1][9] = 1;
  for (int file = 1; file <= 8; file++) {
    const uint64_t fileSquares = 0x0101010101010101ull << (file - 1);
    const uint64_t white = menSet[0][PAWN] & fileSquares, black = menSet[1][PAWN] & fileSquares;
    rearPawnRank[0][file] = white != 0 ? __builtin_ctzll(white) / 8 + 1 : 8;
    rearPawnRank[1][file] = black != 0 ? (63 - __builtin_clzll(black)) / 8 + 1 : 1;
  }
}

namespace {

// RearPawns: whether the scan sets rearPawnRank itself (the plain
// middlegame evaluation reads it with the pawn structure instead).
template <bool Trace, bool RearPawns = true>
void boardScan() {
  // Each side's men in ascending square order (a1, b1, ..., h1, a2, ...,
  // h8). Only the explaining evaluation walks these lists; the plain one
  // reads the same squares from the men sets.
  if constexpr (Trace) {
    for (int me = 0; me < 2; me++) {
      int n = 0;
      for (uint64_t men = menSet[me][0]; men != 0;) pieceList[me][n++] = takeScanSquare<WHITE>(men);
      pieceListLength[me] = n;
    }
  }
  if constexpr (RearPawns) scanRearPawns();
  fullCount++;
  for (int me = 0; me < 2; me++) {
    knightCount[me] = bishopCount[me] = rookCount[me] = queenCount[me] = 0;
    firstKnight[me] = lastKnight[me] = firstRook[me] = lastRook[me] = queenSquare[me] = bishopSquare[me] = 0;
    bishopColour[me] = 2;
  }
}

// Sum of a piece term over the side's men of one type, in ascending square
// order.
template <int (*Term)(int sq, int side), int Side>
inline int typeSum(int type) {
  int sum = 0;
  for (uint64_t men = menSet[sideIndex(Side)][type]; men != 0;) sum += Term(takeScanSquare<WHITE>(men), Side);
  return sum;
}

template <bool Middlegame>
int knightPhaseTerm(int sq, int side) {
  return knightTerm(sq, side, Middlegame);
}

// The terms of one side's pieces by type, the side a constant.
template <bool Middlegame, int Side>
int pieceTypeSums() {
  return (Middlegame ? 0 : typeSum<endgamePawn, Side>(PAWN)) + typeSum<knightPhaseTerm<Middlegame>, Side>(KNIGHT) +
         typeSum<Middlegame ? bishopMiddlegame : bishopEndgame, Side>(BISHOP) +
         typeSum<Middlegame ? rookMiddlegame : rookEndgame, Side>(ROOK) +
         typeSum<Middlegame ? queenMiddlegame : queenEndgame, Side>(QUEEN) +
         typeSum<Middlegame ? kingMiddlegame : kingEndgame, Side>(KING);
}

// The piece loop of one side: the term of every man in list order, with
// the middlegame or the endgame terms. The plain evaluation visits the men
// type by type, each type in list order: the terms read nothing that another
// type's terms write, so the sum, the counters and every remembered square
// (first and last knight and rook, last bishop and queen, bishop colour) come
// out as in list order, with no dispatch on the type of each man. The
// explaining evaluation records the men in list order.
template <bool Trace, bool Middlegame>
int pieceLoop(int side) {
  if constexpr (!Trace) {
    // The middlegame evaluation adds its pawns from the structure cache
    // after the loop.
    return side == WHITE ? pieceTypeSums<Middlegame, WHITE>() : pieceTypeSums<Middlegame, BLACK>();
  }
  const int me = sideIndex(side);
  int sum = 0;
  for (int i = 0; i < pieceListLength[me]; i++) {
    const int sq = pieceList[me][i];
    int v = 0;
    switch (typeOf(board[sq])) {
      case PAWN: v = Middlegame ? middlegamePawn(sq, side) : endgamePawn(sq, side); break;
      case KNIGHT: v = knightTerm(sq, side, Middlegame); break;
      case BISHOP: v = Middlegame ? bishopMiddlegame(sq, side) : bishopEndgame(sq, side); break;
      case ROOK: v = Middlegame ? rookMiddlegame(sq, side) : rookEndgame(sq, side); break;
      case QUEEN: v = Middlegame ? queenMiddlegame(sq, side) : queenEndgame(sq, side); break;
      default: v = Middlegame ? kingMiddlegame(sq, side) : kingEndgame(sq, side); break;
    }
    sum += traceMan<Trace>(sq, v);
  }
  return sum;
}

// Piece-material lead d of White over Black, first matching line only; then
// the lead in minor pieces.
struct ImbalanceLine {
  int lead;
  int bonus;
};

void addImbalance(int& w, int& b, const ImbalanceLine* lines, int n, int minorBonus) {
  const int d = pieceMaterial[0] - pieceMaterial[1];
  for (int i = 0; i < n; i++) {
    if (d >= lines[i].lead) {
      w += lines[i].bonus;
      return;
    }
    if (d <= -lines[i].lead) {
      b += lines[i].bonus;
      return;
    }
  }
  const int minors = knightCount[0] + bishopCount[0] - knightCount[1] - bishopCount[1];
  if (minors >= 2)
    w += minorBonus;
  else if (minors <= -2)
    b += minorBonus;
}

const ImbalanceLine MIDDLEGAME_IMBALANCE[3] = {{520, 160}, {320, 80}, {190, 50}};
const ImbalanceLine ENDGAME_IMBALANCE[2] = {{320, 50}, {190, 20}};

inline int pawnAdjustment(int me) {
  const int pawns = pawnCountIndex(pawnCount[me]);
  return knightCount[me] * knightPawnAdjust[pawns] + rookCount[me] * rookPawnAdjust[pawns];
}

// The side ahead by two pawns or more is pushed to trade pieces.
void addTradingDown(int& w, int& b) {
  const int amount = 8 * (pieceCount[0] + pieceCount[1]);
  if (material[0] - material[1] >= 200)
    w -= amount;
  else if (material[1] - material[0] >= 200)
    b -= amount;
}

inline int fromMover(int mb, int w, int b) { return sideToMove == WHITE ? mb + (w - b) : mb + (b - w); }

template <bool Trace>
int middlegameEvaluation() {
  int W = 0, B = 0;
  // The plain evaluation takes rearPawnRank and the pawn terms from the
  // pawn-structure cache (both depend on the pawns alone); the pawn terms are
  // added in step 4 as the loops would.
  boardScan<Trace, Trace>();
  int pawnSums[2] = {0, 0};
  if constexpr (!Trace) middlegamePawnSums(pawnSums);
  traceStep<Trace>(1, W, B, materialBalance);
  if (pieceMaterial[0] >= MIDDLEGAME_MATERIAL || pieceMaterial[1] >= MIDDLEGAME_MATERIAL) {
    W += developmentTerm(WHITE);
    B += developmentTerm(BLACK);
  } else {
    developmentCount[0] = developmentCount[1] = 0;
  }
  traceStep<Trace>(2, W, B, materialBalance);
  int shelter[2];
  shelterTerms(shelter, !Trace);
  W += shelter[0];
  B += shelter[1];
  traceStep<Trace>(3, W, B, materialBalance);
  W += pieceLoop<Trace, true>(WHITE) + pawnSums[0];
  traceStep<Trace>(4, W, B, materialBalance);
  B += pieceLoop<Trace, true>(BLACK) + pawnSums[1];
  traceStep<Trace>(5, W, B, materialBalance);
  addImbalance(W, B, MIDDLEGAME_IMBALANCE, 3, 50);
  traceStep<Trace>(6, W, B, materialBalance);
  W += knightOutposts(WHITE);
  B += knightOutposts(BLACK);
  traceStep<Trace>(7, W, B, materialBalance);
  W += pawnAdjustment(0) - (knightCount[0] >= 2 ? 10 : 0) - (rookCount[0] >= 2 ? 16 : 0);
  B += pawnAdjustment(1) - (knightCount[1] >= 2 ? 10 : 0) - (rookCount[1] >= 2 ? 16 : 0);
  traceStep<Trace>(8, W, B, materialBalance);
  W += rookPairTerm(WHITE);
  B += rookPairTerm(BLACK);
  traceStep<Trace>(9, W, B, materialBalance);
  addTradingDown(W, B);
  traceStep<Trace>(10, W, B, materialBalance);
  const int result = fromMover(materialBalance, W, B);
  traceStep<Trace>(11, W, B, materialBalance);
  evalCacheStore(result, sideToMove);
  return result;
}

// Pawnless material that is hard to win: rook against rook or minor, minor
// pair against a minor, and the like.
inline bool holdsAgainst(int x, int y) {
  return (x == 660 && 320 < y && y <= 660) || (x == 650 && 320 <= y && y <= 660);
}

inline bool drawishPawnless() {
  const int mW = material[0], mB = material[1];
  return (520 <= mW && mW <= 850 && 520 <= mB && mB <= 850) || holdsAgainst(mW, mB) || holdsAgainst(mB, mW);
}

inline int bishopPairBonus(int me) {
  const int opp = 1 - me;
  if (bishopCount[me] < 2) return 0;
  if (bishopCount[opp] > 0) return 40;
  return knightCount[opp] > 0 ? 60 : 80;
}

inline int fewPawnsPenalty(int me) { return pawnCount[me] == 0 ? 100 : pawnCount[me] == 1 ? 50 : 0; }

template <bool Trace>
int endgameEvaluation(bool noPawns, bool pawnEnding) {
  int W = 0, B = 0, mb = materialBalance;
  boardScan<Trace>();
  traceStep<Trace>(1, W, B, mb);
  W += pieceLoop<Trace, false>(WHITE);
  B += pieceLoop<Trace, false>(BLACK);
  traceStep<Trace>(2, W, B, mb);
  W += 10 * pawnCount[0];
  B += 10 * pawnCount[1];
  traceStep<Trace>(3, W, B, mb);
  if (noPawns && drawishPawnless()) mb /= 4;
  traceStep<Trace>(4, W, B, mb);
  addImbalance(W, B, ENDGAME_IMBALANCE, 2, 30);
  traceStep<Trace>(5, W, B, mb);
  if (queenCount[0] > 0 && queenCount[1] == 0) W += 30;
  if (queenCount[1] > 0 && queenCount[0] == 0) B += 30;
  traceStep<Trace>(6, W, B, mb);
  passedPawnRace(W, B);
  traceStep<Trace>(7, W, B, mb);
  if (pawnCount[0] >= 4 || pawnCount[1] >= 4) {
    W += knightOutposts(WHITE);
    B += knightOutposts(BLACK);
  }
  traceStep<Trace>(8, W, B, mb);
  // Bishops of opposite colours, as the bishop terms recorded them.
  if (pieceMaterial[0] == 330 && pieceMaterial[1] == 330 && bishopColour[0] != bishopColour[1]) mb /= 2;
  traceStep<Trace>(9, W, B, mb);
  W += pawnAdjustment(0);
  B += pawnAdjustment(1);
  traceStep<Trace>(10, W, B, mb);
  if (pawnEnding) {
    if (pawnCount[0] > pawnCount[1])
      W += 90;
    else if (pawnCount[1] > pawnCount[0])
      B += 90;
  } else {
    W -= fewPawnsPenalty(0);
    B -= fewPawnsPenalty(1);
  }
  traceStep<Trace>(11, W, B, mb);
  W += bishopPairBonus(0);
  B += bishopPairBonus(1);
  traceStep<Trace>(12, W, B, mb);
  addTradingDown(W, B);
  traceStep<Trace>(13, W, B, mb);
  W += hasMatingMaterial(0) ? 100 : -50;
  B += hasMatingMaterial(1) ? 100 : -50;
  traceStep<Trace>(14, W, B, mb);
  const int result = fromMover(mb, W, B);
  traceStep<Trace>(15, W, B, mb);
  evalCacheStore(result, sideToMove);
  return result;
}

struct Evaluator {
  int (*run)(int side);
  const char* name;
};

inline bool signature(int a, int b) {
  return (material[0] == a && material[1] == b) || (material[0] == b && material[1] == a);
}

// Endgame phase after the lazy cut and the cache: the material signatures of
// the dedicated evaluators, in their order, else the endgame evaluation.
template <bool Trace>
int endgamePhase() {
  bool noPawns = false, pawnEnding = false;
  Evaluator e = {nullptr, nullptr};
  if (pawnCount[0] == 0 && pawnCount[1] == 0) {
    const int total = material[0] + material[1];
    if (absolute(materialBalance) == total)
      e = total == 650 ? Evaluator{evalBishopKnightMate, "evalBishopKnightMate"}
                       : Evaluator{evalMateBareKing, "evalMateBareKing"};
    else if (pieceCount[0] == 1 && pieceCount[1] == 1)
      e = {evalPieceVsPiece, "evalPieceVsPiece"};
    else
      noPawns = true;
  } else if (pieceCount[0] == 0 && pieceCount[1] == 0) {
    if (pawnCount[0] + pawnCount[1] == 1)
      e = {evalKingPawnVsKing, "evalKingPawnVsKing"};
    else
      pawnEnding = true;
  }
  if (!e.run) {
    if (signature(430, 0))
      e = {evalBishopPawnVsKing, "evalBishopPawnVsKing"};
    else if (signature(430, 330))
      e = {evalBishopPawnVsBishop, "evalBishopPawnVsBishop"};
    else if (signature(990, 100))
      e = {evalQueenVsPawn, "evalQueenVsPawn"};
  }
  if (e.run) {
    const int score = e.run(sideToMove);
    if (score != EVALUATOR_DECLINED) {
      tracePath<Trace>(EvalPath::EndgameEvaluator, e.name);
      return score;
    }
    // A man the signature promises is missing (edited board with stale
    // counters): the general endgame evaluation needs no such promise.
    noPawns = pawnCount[0] == 0 && pawnCount[1] == 0;
  }
  tracePath<Trace>(EvalPath::Endgame);
  return endgameEvaluation<Trace>(noPawns, pawnEnding);
}

template <bool Trace>
int runEvaluate(int alpha, int beta) {
  passerRace[0] = passerRace[1] = 8;
  unstoppablePassers[0] = unstoppablePassers[1] = 0;
  const int me = sideIndex(sideToMove);
  materialBalance = material[me] - material[1 - me];
  pieceMaterial[0] = material[0] - 100 * pawnCount[0];
  pieceMaterial[1] = material[1] - 100 * pawnCount[1];
  int score;

  if (pieceMaterial[0] > ENDGAME_MATERIAL || pieceMaterial[1] > ENDGAME_MATERIAL) {
    const bool bothStrong = pieceMaterial[0] >= MIDDLEGAME_MATERIAL && pieceMaterial[1] >= MIDDLEGAME_MATERIAL;
    if (lazyCut(alpha, beta, bothStrong ? LAZY_MARGIN_NARROW : LAZY_MARGIN_WIDE)) {
      tracePath<Trace>(EvalPath::LazyCut);
      return materialBalance;
    }
    if (cacheProbe(score)) {
      tracePath<Trace>(EvalPath::Cache);
      return score;
    }
    tracePath<Trace>(EvalPath::Middlegame);
    return middlegameEvaluation<Trace>();
  }

  if (!hasMatingMaterial(0) && !hasMatingMaterial(1)) {
    tracePath<Trace>(EvalPath::InsufficientMaterial);
    return 0;
  }
  if (lazyCut(alpha, beta, LAZY_MARGIN_WIDE)) {
    tracePath<Trace>(EvalPath::LazyCut);
    return materialBalance;
  }
  if (cacheProbe(score)) {
    tracePath<Trace>(EvalPath::Cache);
    return score;
  }
  return endgamePhase<Trace>();
}

}  // namespace

thread_local bool evalCacheFrozen = false;

void evalCacheStore(int score, int side) {
  if (evalCacheFrozen) return;
  EvalCacheEntry& e = cacheEntry();
  e.keyLow = static_cast<uint32_t>(hashKey);
  e.keyHigh = static_cast<uint32_t>(hashKey >> 32);
  e.score = score;
  e.side = side;
}

int evaluate(int alpha, int beta) { return runEvaluate<false>(alpha, beta); }

int explainEvaluation(int alpha, int beta, EvalExplanation& out) {
  const long savedLazy = lazyCount, savedFull = fullCount;
  EvalCacheEntry& entry = cacheEntry();  // the only entry an evaluation can write
  const EvalCacheEntry savedEntry = entry;
  out.path = EvalPath::Middlegame;
  out.evaluator = nullptr;
  out.stepCount = 0;
  out.manCount = 0;
  trace = &out;
  out.score = runEvaluate<true>(alpha, beta);
  trace = nullptr;
  entry = savedEntry;
  lazyCount = savedLazy;
  fullCount = savedFull;
  return out.score;
}
