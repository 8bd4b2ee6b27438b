// Console "TEST": every built-in position gets a one-minute think whose move
// is played, so the engine's choices can be compared with the labels.
#include <cstdio>

#include "console/console.h"
#include "game/game.h"
#include "search/search.h"

void runTestSuite() {
  level = 60000;
  maxDepth = 64;
  testMode = 1;
  for (const TestPosition& p : testPositions) {
    std::fputs(p.label, stdout);
    setupFromFen(p.fen);
    printSideToMove();
    thinkAndMove();
  }
}
