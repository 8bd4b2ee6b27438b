// Board-editor tokens on standard input. The position must agree with itself
// after the edit and after a short think on the edited board, whose move is
// played: any board the editor builds (up to 64 men, several kings of a side)
// is searched and evaluated.
#include "fuzz_support.h"
#include "game/game.h"
#include "search/search.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  initFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetEngine();
  setStandardInput(std::string(reinterpret_cast<const char*>(data), size));
  editBoard();
  requireConsistentPosition("the edit");
  capThinks();
  thinkAndMove();
  requireConsistentPosition("a think on the edited board");
  return 0;
}
