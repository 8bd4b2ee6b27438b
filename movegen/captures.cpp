// Capture generator of the quiescence search: every capture and the queen
// promotions, scored by exchange value alone (most valuable victim, least
// valuable attacker first). No quiet moves, under-promotions, en passant or
// castling.
#include "movegen/movegen.h"

static inline bool same(const SquarePair& p, int from, int to) { return p.from == from && p.to == to; }

static inline void plainCapture(int from, int to) {
  const int victim = typeOn(to);
  appendMove(from, to, victim, 0).orderScore = same(pvTable[0][searchPly], from, to)
                                               ? 800000
                                               : 16 * exchangeValue[victim] - exchangeValue[typeOn(from)];
}

// Queen promotions use the full generator's slot rules, then their lift.
static inline void queenPromotion(int from, int to) {
  const int ply = searchPly;
  const int victim = typeOn(to);
  int score;
  if (same(hashMove, from, to))
    score = 900000;
  else if (same(pvTable[0][ply], from, to))
    score = 800000;
  else if (same(mateKiller[ply], from, to))
    score = 700000;
  else if (victim != 0) {
    const int attacker = typeOn(from);
    const int band = exchangeValue[victim] > exchangeValue[attacker]    ? 520000
                     : exchangeValue[victim] == exchangeValue[attacker] ? 500000
                                                                        : 400000;
    score = 16 * pieceValue[victim] - pieceValue[attacker] + band;
  } else if (same(killer1[ply], from, to))
    score = 300000;
  else if (same(killer2[ply], from, to))
    score = 200000;
  else
    score = historyTable[historyIndex(board[from], from, to)];
  appendMove(from, to, victim, QUEEN).orderScore = score + (victim != 0 ? 15000 : 600000);
}

// Enemy men for a piece: every black code for White; the white codes 1..5
// for a black piece.
template <int S>
static inline bool pieceTarget(int code) {
  return S == WHITE ? code < 0 : (code >= PAWN && code <= QUEEN);
}

// Pawn targets differ: a black pawn does take a white king here.
template <int S>
static inline bool pawnTarget(int code) {
  return S == WHITE ? code < 0 : (code > 0 && code != OFFBOARD);
}

// The men a piece of side S may take: all black men for White, the white
// men but the king for Black. A jump or ray that reaches none of them lists
// nothing and is not walked.
template <int S>
static inline uint64_t pieceTargets() {
  return S == WHITE ? menSet[1][0] : menSet[0][0] & ~menSet[0][KING];
}

template <int S>
static inline void stepCaptures(int s, const int* steps, int count, uint64_t reached) {
  if (!(reached & pieceTargets<S>())) return;
  for (int k = 0; k < count; k++)
    if (pieceTarget<S>(board[s + steps[k]])) plainCapture(s, s + steps[k]);
}

template <int S>
static inline void rayCaptures(int s, const int* dirs, int count) {
  const uint64_t targets = pieceTargets<S>();
  for (int k = 0; k < count; k++) {
    if (!(raySquares(s, dirs[k]) & targets)) continue;
    const uint64_t first = firstManOnRay(s, dirs[k]);
    if (first & targets) plainCapture(s, bitSquare(first));
  }
}

template <int S>
static inline void pawnCaptures(int s) {
  const bool onSeventh = S == WHITE ? s >= 81 : s <= 38;
  if (onSeventh && board[s + 10 * S] == EMPTY) queenPromotion(s, s + 10 * S);
  const int steps[2] = {11 * S, 9 * S};
  for (int d : steps) {
    if (!pawnTarget<S>(board[s + d])) continue;
    if (onSeventh)
      queenPromotion(s, s + d);
    else
      plainCapture(s, s + d);
  }
}

// The side's pawns that list anything: those with a man to take on a
// forward diagonal (any enemy man, the king too) and those on the last two
// ranks before promotion (the push is tested on the board). Bits rise by 8
// a rank; a step to file + 1 adds 1, so a pawn on file h (a) has no forward
// diagonal to file + 1 (- 1).
template <int S>
static inline uint64_t busyPawns() {
  constexpr uint64_t FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7;
  const int si = sideIndex(S);
  const uint64_t enemies = menSet[1 - si][0];
  const uint64_t taking = S == WHITE ? ((enemies >> 9) & ~FILE_H) | ((enemies >> 7) & ~FILE_A)
                                     : ((enemies << 9) & ~FILE_A) | ((enemies << 7) & ~FILE_H);
  const uint64_t promoting = S == WHITE ? 0xFFFF000000000000ull : 0xFFFFull;
  return menSet[si][PAWN] & (taking | promoting);
}

template <int S>
static void capturesFor() {
  const int si = sideIndex(S);
  const uint64_t busy = busyPawns<S>();
  uint64_t men = menSet[si][0];
  int remaining = pawnCount[si] + pieceCount[si] + 1;
  // When the counters cover every man (on every board but some edited
  // ones), the scan never stops early and the idle pawns need no visit.
  if (remaining >= bitCount(men)) men &= ~(menSet[si][PAWN] & ~busy);
  while (remaining > 0 && men != 0) {
    const int s = takeScanSquare<S>(men);
    const int code = board[s] * S;
    remaining--;
    if (moveStackTop > MOVE_STACK_SIZE - MOVE_STACK_MARGIN) break;
    switch (code) {
      case PAWN:
        if (busy & squareBit(s)) pawnCaptures<S>(s);
        break;
      case KNIGHT:
        // KNIGHT_OFFSETS rise, as the bits of the squares they reach do.
        for (uint64_t hits = reach.knight[s] & pieceTargets<S>(); hits != 0;)
          plainCapture(s, takeScanSquare<WHITE>(hits));
        break;
      case BISHOP: rayCaptures<S>(s, DIAGONAL_DIRECTIONS, 4); break;
      case ROOK: rayCaptures<S>(s, ORTHOGONAL_DIRECTIONS, 4); break;
      case QUEEN: rayCaptures<S>(s, ALL_DIRECTIONS, 8); break;
      case KING: stepCaptures<S>(s, ALL_DIRECTIONS, 8, reach.king[s]); break;
    }
  }
}

void generateCaptures() {
  moveStackTop = moveListStart[searchPly];
  if (sideToMove == WHITE)
    capturesFor<WHITE>();
  else
    capturesFor<BLACK>();
  moveListStart[searchPly + 1] = moveStackTop;
}
