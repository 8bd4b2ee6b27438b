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
