// Program entry: a new game, the banner with the side to move and the line
// that says where the help is, then the console dialogue, which ends the process itself.
#include <cstdio>

#include "frontend/frontend.h"

int main() {
  // Unbuffered, so that input waiting to be read stays visible to the
  // search's poll of file descriptor 0 instead of sitting in a stdio buffer.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  connectSearchHooks();
  newGame();
  std::printf("Velmora II %s  ", VERSION_TEXT);
  printSideToMove();
  std::printf("%s", HELP_HINT);
  consoleLoop();
}
