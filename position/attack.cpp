// Attack detection on the mailbox. A ray ends on its first man or at the
// OFFBOARD border, a knight jump at the border. The men sets tell which rays
// and jumps can hold an attacker at all and which man a ray meets first; the
// answers are those of walks over the board.
#include "position/position.h"

namespace {

// The eight ray directions: the four diagonals first, then the four straights.
constexpr int RAY_DIRECTIONS[8] = {9, -9, 11, -11, 1, -1, 10, -10};

// Whether the first man on the ray from s in direction d is one of the
// candidates; rays without a candidate are not looked at further.
inline bool rayHits(int s, int d, uint64_t candidates) {
  if (!(raySquares(s, d) & candidates)) return false;
  return (firstManOnRay(s, d) & candidates) != 0;
}

inline int attackedBy(int s, int side) {
  const uint64_t* men = menSet[sideIndex(side)];
  if (reach.knight[s] & men[KNIGHT]) return 1;
  // White pawns capture toward higher ranks, so a white attacker stands below s.
  const int pawn = side * PAWN;
  if (board[s - side * 9] == pawn || board[s - side * 11] == pawn) return 1;
  const uint64_t diagonal = men[BISHOP] | men[QUEEN], straight = men[ROOK] | men[QUEEN];
  for (int k = 0; k < 4; k++)
    if (rayHits(s, RAY_DIRECTIONS[k], diagonal)) return 1;
  for (int k = 4; k < 8; k++)
    if (rayHits(s, RAY_DIRECTIONS[k], straight)) return 1;
  return squareDistance[kingSquare[sideIndex(side)]][s] == 1;
}

// Index + 1 into RAY_DIRECTIONS of the line from one square to another that
// lies on it within seven steps, by their difference + 77; 0 when no line
// joins them. A difference can also match a "line" that runs over the
// border: its ray mask then holds no square beyond it, and the answer stays
// exact.
struct LineSteps {
  int ray[155];
  LineSteps() : ray() {
    for (int k = 0; k < 8; k++)
      for (int n = 1; n <= 7; n++) ray[RAY_DIRECTIONS[k] * n + 77] = k + 1;
  }
};
const LineSteps lineSteps;

}  // namespace

static bool onBoard(int sq) { return sq >= 21 && sq <= 98 && sq % 10 != 0 && sq % 10 != 9; }

ReachTables::ReachTables() : knight(), king(), ray() {
  for (int s = 0; s < 120; s++) {
    if (!onBoard(s)) continue;
    for (int o : KNIGHT_OFFSETS)
      if (onBoard(s + o)) knight[s] |= squareBit(s + o);
    for (int d : RAY_DIRECTIONS) {
      if (onBoard(s + d)) king[s] |= squareBit(s + d);
      for (int t = s + d; onBoard(t); t += d) ray[d + 11][s] |= squareBit(t);
    }
  }
}
const ReachTables reach;

int isAttacked(int square, int attackingSide) {
  return attackedBy(square, attackingSide == WHITE ? WHITE : BLACK);
}

int moverKingSafe() {
  const int S = sideToMove;
  return 1 - attackedBy(kingSquare[sideIndex(-S)], S);
}

int moverKingSafeAfterLeaving(int from) {
  const int S = sideToMove;
  const int king = kingSquare[sideIndex(-S)];
  const int delta = from - king;
  if (delta < -77 || delta > 77) return 1;
  const int k = lineSteps.ray[delta + 77] - 1;
  if (k < 0) return 1;
  const uint64_t* men = menSet[sideIndex(S)];
  return !rayHits(king, RAY_DIRECTIONS[k], men[QUEEN] | (k < 4 ? men[BISHOP] : men[ROOK]));
}

int madeMoveGivesCheck(const Move& m) {
  const int S = -sideToMove;  // the side that moved
  const int king = kingSquare[sideIndex(sideToMove)];
  if (m.castleKind != 0 || m.epVictim != 0) return attackedBy(king, S);
  const uint64_t* men = menSet[sideIndex(S)];
  // The man on `to`: a pawn, a knight, or a slider whose line to the king is
  // empty up to it. Kings are adjacent only after an illegal move; the test
  // keeps the answer exact anyway.
  switch (board[m.to] * S) {
    case PAWN:
      if (king == m.to + 9 * S || king == m.to + 11 * S) return 1;
      break;
    case KNIGHT:
      if (reach.knight[m.to] & squareBit(king)) return 1;
      break;
    case BISHOP:
    case ROOK:
    case QUEEN: {
      const int type = board[m.to] * S;
      const int delta = king - m.to;
      const int k = delta < -77 || delta > 77 ? -1 : lineSteps.ray[delta + 77] - 1;
      if (k >= 0 && (type == QUEEN || type == (k < 4 ? BISHOP : ROOK))) {
        if (firstManOnRay(m.to, RAY_DIRECTIONS[k]) == squareBit(king)) return 1;
      }
      break;
    }
    default:
      break;
  }
  if (squareDistance[kingSquare[sideIndex(S)]][king] == 1) return 1;
  // A line from the king that the man opened by leaving `from`.
  const int delta = m.from - king;
  if (delta < -77 || delta > 77) return 0;
  const int k = lineSteps.ray[delta + 77] - 1;
  if (k < 0) return 0;
  return rayHits(king, RAY_DIRECTIONS[k], men[QUEEN] | (k < 4 ? men[BISHOP] : men[ROOK]));
}
