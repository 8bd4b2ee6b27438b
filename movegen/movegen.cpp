// The principal-variation rows, ordering scores and the full move generator.
#include "movegen/movegen.h"

#include <cstring>

thread_local SquarePair pvTable[MAX_PLY][PV_ROW_LENGTH];

thread_local SquarePair hashMove;
thread_local SquarePair mateKiller[MAX_PLY];
thread_local SquarePair killer1[MAX_PLY];
thread_local SquarePair killer2[MAX_PLY];
thread_local int historyTable[HISTORY_SIZE];
thread_local int maxHistory;

const int exchangeValue[7] = {0, 100, 400, 400, 600, 1200, 5000};
const int DIAGONAL_DIRECTIONS[4] = {9, -9, -11, 11};
const int ORTHOGONAL_DIRECTIONS[4] = {1, -1, -10, 10};
const int ALL_DIRECTIONS[8] = {1, -1, 9, -9, -10, 10, -11, 11};

void clearOrderingTables() {
  std::memset(mateKiller, 0, sizeof mateKiller);
  std::memset(killer1, 0, sizeof killer1);
  std::memset(killer2, 0, sizeof killer2);
  std::memset(historyTable, 0, sizeof historyTable);
  maxHistory = 0;
}

static inline bool same(const SquarePair& p, int from, int to) { return p.from == from && p.to == to; }

// Squares that an ordering slot of the current ply names as its from-square
// are marked while a list is written: a quiet move from any other square
// takes its history score without five comparisons.
static thread_local bool slotFrom[120];

namespace {
struct SlotMarks {
  int squares[5];
  SlotMarks()
      : squares{hashMove.from, pvTable[0][searchPly].from, mateKiller[searchPly].from, killer1[searchPly].from,
                killer2[searchPly].from} {
    for (int& sq : squares) {
      if (sq < 0 || sq >= 120) sq = 0;  // no square of a move; square 0 never starts one
      slotFrom[sq] = true;
    }
  }
  ~SlotMarks() {
    for (int sq : squares) slotFrom[sq] = false;
  }
};
}  // namespace

// Quiet moves: hash move, root line, mate killer, killers, then history.
static inline int quietScore(int from, int to) {
  const int ply = searchPly;
  if (!slotFrom[from]) return historyTable[historyIndex(board[from], from, to)];
  if (same(hashMove, from, to)) return 900000;
  if (same(pvTable[0][ply], from, to)) return 800000;
  if (same(mateKiller[ply], from, to)) return 700000;
  if (same(killer1[ply], from, to)) return 300000;
  if (same(killer2[ply], from, to)) return 200000;
  return historyTable[historyIndex(board[from], from, to)];
}

// Captures: hash move, root line, mate killer, then victim / attacker in
// bands by exchange class. The killers are not consulted.
static inline int captureScore(int from, int to, int victim) {
  const int ply = searchPly;
  if (same(hashMove, from, to)) return 900000;
  if (same(pvTable[0][ply], from, to)) return 800000;
  if (same(mateKiller[ply], from, to)) return 700000;
  int attacker = typeOn(from);
  int band = exchangeValue[victim] > exchangeValue[attacker]    ? 520000
             : exchangeValue[victim] == exchangeValue[attacker] ? 500000
                                                                : 400000;
  return 16 * pieceValue[victim] - pieceValue[attacker] + band;
}

// The appenders as the generator uses them, while the slot marks stand.
static inline void quietMove(int from, int to) { appendMove(from, to).orderScore = quietScore(from, to); }

static inline void capture(int from, int to) {
  const int victim = typeOn(to);
  appendMove(from, to, victim).orderScore = captureScore(from, to, victim);
}

static inline void enPassant(int from, int to, int victimSquare) {
  Move& m = appendMove(from, to, PAWN);
  m.epVictim = victimSquare;
  m.orderScore = 90000;
}

static inline void promotions(int from, int to) {
  const int victim = typeOn(to);
  const int base = victim != 0 ? captureScore(from, to, victim) : quietScore(from, to);
  static const int kinds[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
  static const int bonus[4] = {600000, 0, 0, 250000};
  for (int k = 0; k < 4; k++) appendMove(from, to, victim, kinds[k]).orderScore = base + bonus[k];
}

void addQuietMove(int from, int to) {
  const SlotMarks marks;
  quietMove(from, to);
}
void addCapture(int from, int to) { capture(from, to); }
void addEnPassant(int from, int to, int victimSquare) { enPassant(from, to, victimSquare); }
void addPromotions(int from, int to) {
  const SlotMarks marks;
  promotions(from, to);
}

// Enemy pieces of the full generator: for White every black code; for Black
// the white codes 1..5 (Black's list never captures the white king).
template <int S>
static inline bool isEnemy(int code) {
  return S == WHITE ? code < 0 : (code >= PAWN && code <= QUEEN);
}

template <int S>
static inline void stepMoves(int s, const int* steps, int count) {
  for (int k = 0; k < count; k++) {
    const int t = s + steps[k];
    if (board[t] == EMPTY)
      quietMove(s, t);
    else if (isEnemy<S>(board[t]))
      capture(s, t);
  }
}

template <int S>
static inline void rayMoves(int s, const int* dirs, int count) {
  for (int k = 0; k < count; k++) {
    const int d = dirs[k];
    int t = s + d;
    while (board[t] == EMPTY) {
      quietMove(s, t);
      t += d;
    }
    if (isEnemy<S>(board[t])) capture(s, t);
  }
}

// Castling needs zero counters on the king's and the rook's start squares,
// empty squares between them, and a king that neither stands on nor crosses
// an attacked square. The destination is left to the legality test.
template <int S>
static inline void castlingMoves() {
  const int home = S == WHITE ? 25 : 95;
  if (moveCounts[home] != 0) return;
  if (moveCounts[home + 3] == 0 && board[home + 1] == EMPTY && board[home + 2] == EMPTY &&
      !isAttacked(home, -S) && !isAttacked(home + 1, -S)) {
    quietMove(home, home + 2);
    moveStack[moveStackTop - 1].castleKind = CASTLE_KING_SIDE;
  }
  if (moveCounts[home - 4] == 0 && board[home - 1] == EMPTY && board[home - 2] == EMPTY &&
      board[home - 3] == EMPTY && !isAttacked(home, -S) && !isAttacked(home - 1, -S)) {
    quietMove(home, home - 2);
    moveStack[moveStackTop - 1].castleKind = CASTLE_QUEEN_SIDE;
  }
}

template <int S>
static inline void pawnMoves(int s) {
  const int up = 10 * S;
  const bool onSeventh = S == WHITE ? s >= 81 : s <= 38;
  const bool onSecond = S == WHITE ? s <= 38 : s >= 81;
  if (board[s + up] == EMPTY) {
    if (onSeventh) {
      promotions(s, s + up);
    } else {
      quietMove(s, s + up);
      if (onSecond && board[s + 2 * up] == EMPTY) quietMove(s, s + 2 * up);
    }
  }
  const int captureSteps[2] = {11 * S, 9 * S};
  for (int d : captureSteps) {
    if (!isEnemy<S>(board[s + d])) continue;
    if (onSeventh)
      promotions(s, s + d);
    else
      capture(s, s + d);
  }
}

template <int S>
static inline void enPassantMoves() {
  const int e = epSquare;
  if (e == 0) return;
  // The capturing pawns stand diagonally behind the passed-over square; the
  // victim stands directly behind it, seen from the capturing side.
  if (board[e - 9 * S] == S * PAWN) enPassant(e - 9 * S, e, e - 10 * S);
  if (board[e - 11 * S] == S * PAWN) enPassant(e - 11 * S, e, e - 10 * S);
}

template <int S>
static void generateFor() {
  static const int knightSteps[8] = {8, -8, 12, -12, 19, -19, 21, -21};
  static const int kingSteps[8] = {1, -1, 9, -9, 10, -10, 11, -11};
  static const int bishopRays[4] = {9, -9, 11, -11};
  static const int rookRays[4] = {1, -1, 10, -10};
  static const int queenRays[8] = {9, -9, 11, -11, 1, -1, 10, -10};
  const int si = sideIndex(S);
  int remaining = pawnCount[si] + pieceCount[si] + 1;
  bool enPassantListed = false;
  // The side's men in scan order (White from a1 up, Black from h8 down); the
  // scan stops after as many men as the counters hold, kings counted once.
  for (uint64_t men = menSet[si][0]; remaining > 0 && men != 0;) {
    const int s = takeScanSquare<S>(men);
    const int code = board[s] * S;
    remaining--;
    if (moveStackTop > MOVE_STACK_SIZE - MOVE_STACK_MARGIN) break;
    switch (code) {
      case PAWN:
        pawnMoves<S>(s);
        if (!enPassantListed) {
          enPassantListed = true;
          enPassantMoves<S>();
        }
        break;
      case KNIGHT: stepMoves<S>(s, knightSteps, 8); break;
      case BISHOP: rayMoves<S>(s, bishopRays, 4); break;
      case ROOK: rayMoves<S>(s, rookRays, 4); break;
      case QUEEN: rayMoves<S>(s, queenRays, 8); break;
      case KING:
        stepMoves<S>(s, kingSteps, 8);
        castlingMoves<S>();
        break;
    }
  }
}

void generateMoves() {
  const SlotMarks marks;
  moveStackTop = moveListStart[searchPly];
  if (sideToMove == WHITE)
    generateFor<WHITE>();
  else
    generateFor<BLACK>();
  moveListStart[searchPly + 1] = moveStackTop;
}
