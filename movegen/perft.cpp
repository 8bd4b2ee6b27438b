#include "movegen/movegen.h"

uint64_t perft(int depth) {
  if (depth <= 0) return 1;
  generateMoves();
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  uint64_t leaves = 0;
  for (int i = first; i < last; i++) {
    makeMove(i);
    if (moverKingSafe()) leaves += depth == 1 ? 1 : perft(depth - 1);
    takeBack();
  }
  return leaves;
}
