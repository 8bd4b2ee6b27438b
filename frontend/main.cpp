#include "position/position.h"

int main() {
  newGame();
  releaseHashTables();
  return 1;
}
