// FEN set-up on arbitrary bytes (cut at the first NUL, as any C text is). The
// position must agree with itself after the set-up and after every move of
// the first ply, every move two plies deep (king captures aside, which the
// engine never plays) and its take-back must pass make's and take back's own
// checks and restore the position bit for bit, and a short think whose move
// is played must leave it agreeing with itself.
#include <string>

#include "fuzz_support.h"
#include "search/search.h"

static void walk(int depth) {
  generateMoves();
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  for (int i = first; i < last; i++) {
    // The engine never takes a king (a set-up can leave one in check with
    // the other side to move, or place a second one).
    if (moveStack[i].captured == KING) continue;
    const PositionCopy before = copyOfPosition();
    makeMove(i);
    // The full check at the first ply; below it make and take back check
    // themselves and the take-back must restore the checked position.
    if (depth > 1) requireConsistentPosition("a move");
    if (depth > 1 && moverKingSafe()) walk(depth - 1);
    takeBack();
    requireSamePosition(before, "a move and its take-back");
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  initFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A text without a side field keeps the side to move: White, as at start.
  sideToMove = WHITE;
  setupFromFen(text.c_str());
  requireConsistentPosition("the set-up");
  walk(2);
  capThinks();
  thinkAndMove();
  requireConsistentPosition("a think");
  return 0;
}
