// Helpers shared by the search's own sources.
#pragma once

#include "position/position.h"

// Picks the list's highest remaining orderScore (the earliest of equal ones),
// marks it taken and returns its index; -1 when the list is exhausted.
// Captures of a king are marked taken and passed over.
int pickNextMove(int first, int last, int& pickScore);

// Hands out the moves of one list in the order pickNextMove gives them:
// highest orderScore first, the earliest of equal scores, king captures
// passed over. The first move is found by one scan (most nodes stop after
// it); from the second on, the rest of the list is put in that same order
// once (a stable sort by score) instead of being scanned again per move.
class MovePicker {
 public:
  MovePicker(int first, int last) : first_(first), last_(last) {}
  int next(int& pickScore);

 private:
  static constexpr int MAX_SORTED = 256;  // longer lists keep scanning
  int first_, last_;
  int picked_ = 0;
  int count_ = 0, position_ = 0;
  int order_[MAX_SORTED];
};

// Row `ply` of the principal variation becomes (from, to) followed by row
// ply + 1 up to and including its end pair.
void updatePvRow(int ply, int from, int to);

// Legality of the move just made (record m), as moverKingSafe answers it.
// When the mover was not in check and neither moved its king nor took en
// passant, only the line through the vacated square needs a look.
inline bool madeMoveLegal(const Move& m, bool moverWasInCheck) {
  if (moverWasInCheck || m.epVictim != 0 || board[m.to] == -sideToMove * KING) return moverKingSafe() != 0;
  return moverKingSafeAfterLeaving(m.from) != 0;
}
