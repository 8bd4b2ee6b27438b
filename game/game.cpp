// What every interface does to the game alike: the men put back by a
// take-back, the side to move switched, the think's budget from a clock,
// and the end of the program.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "search/search.h"

void quitProgram() {
  releaseHashTables();
  std::fflush(stdout);
  std::exit(1);
}

void takeBackGameMove() {
  // The man on the newest move's destination belongs to the side that made it.
  const int mover = board[undoStack[gamePly].to] > 0 ? WHITE : BLACK;
  sideToMove = -mover;
  takeBack();
}

int clampToInt(long long v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

void setSideToMove(int side) {
  if (side == sideToMove) return;
  // The en-passant square belonged to the side that was to move. The side
  // keys are exchanged, so that the key stays the key of the position: the
  // transposition table and the repetition test never take the position with
  // one side to move for the same board with the other.
  if (epSquare != 0) hashKey ^= epKeys[epSquare];
  epSquare = 0;
  hashKey ^= sideKey[0] ^ sideKey[1];
  sideToMove = side;
}

// A think may run to twice its budget: keep it clear of the flag.
void storeBudget(long long t, long long budget) {
  const long long ceiling = movesToGo <= 4 ? t / 2 : t / 3;
  if (budget > ceiling) budget = ceiling;
  if (budget < 1) budget = 1;
  level = clampToInt(budget);
}

void setThinkBudget(long long t, long long opponentMs, long long incrementMs, long long movesLeft) {
  long long budget;
  if (movesLeft <= 0) {
    // Being behind on the clock makes the engine spend a smaller share of it.
    if (incrementMs == 0)
      budget = t < opponentMs ? t / 40 : t / 30;
    else
      budget = (t < opponentMs ? t / 36 : t / 26) + incrementMs;
  } else if (movesLeft == 1) {
    movesToGo = 1;
    budget = t / 2;
  } else {
    movesToGo = clampToInt(movesLeft);
    budget = t / (movesLeft < 30 ? movesLeft : 30);
  }
  storeBudget(t, budget);
}
