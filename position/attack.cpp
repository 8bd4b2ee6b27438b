// Attack detection on the mailbox. Rays stop on the first non-empty cell; the
// OFFBOARD border ends every ray and knight jump, so no bounds tests are needed.
#include "position/position.h"

static inline int attackedBy(int s, int side) {
  const int bishop = side * BISHOP, rook = side * ROOK, queen = side * QUEEN;
  static const int diagonals[4] = {9, -9, 11, -11};
  static const int straights[4] = {1, -1, 10, -10};
  for (int d : diagonals) {
    int t = s + d;
    while (board[t] == EMPTY) t += d;
    if (board[t] == bishop || board[t] == queen) return 1;
  }
  for (int d : straights) {
    int t = s + d;
    while (board[t] == EMPTY) t += d;
    if (board[t] == rook || board[t] == queen) return 1;
  }
  const int knight = side * KNIGHT;
  for (int o : KNIGHT_OFFSETS)
    if (board[s + o] == knight) return 1;
  // White pawns capture toward higher ranks, so a white attacker stands below s.
  const int pawn = side * PAWN;
  if (board[s - side * 9] == pawn || board[s - side * 11] == pawn) return 1;
  return squareDistance[kingSquare[sideIndex(side)]][s] == 1;
}

int isAttacked(int square, int attackingSide) {
  return attackedBy(square, attackingSide == WHITE ? WHITE : BLACK);
}

int moverKingSafe() {
  const int S = sideToMove;
  return 1 - attackedBy(kingSquare[sideIndex(-S)], S);
}

// Step of the line from one square to another that lies on it within seven
// steps, indexed by their difference + 77; 0 when no line joins them. A
// difference can also match a "line" that runs over the border, which then
// ends the walk at once: the answer stays exact.
static const struct LineSteps {
  int step[155];
  LineSteps() : step() {
    static const int directions[8] = {1, -1, 9, -9, 10, -10, 11, -11};
    for (int d : directions)
      for (int k = 1; k <= 7; k++) step[d * k + 77] = d;
  }
} lineSteps;

int moverKingSafeAfterLeaving(int from) {
  const int S = sideToMove;
  const int king = kingSquare[sideIndex(-S)];
  const int delta = from - king;
  if (delta < -77 || delta > 77) return 1;
  const int d = lineSteps.step[delta + 77];
  if (d == 0) return 1;
  int t = king + d;
  while (board[t] == EMPTY) t += d;
  const int straight = d == 1 || d == -1 || d == 10 || d == -10;
  const int code = board[t] * S;
  return !(code == QUEEN || code == (straight ? ROOK : BISHOP));
}
