// Protocol lines as a GUI (or anything else) may send them: the protocol loop
// reads them from standard input until it ends, the board editor reads its
// tokens from the same input. The position must agree with itself at the
// end. Lines naming "quit" are dropped, since it ends the process, and so are
// lines naming "memory" (it may ask for gigabytes). Thinks stay short by
// themselves: input that can be read is always waiting (an in-memory file),
// so every think stops at its first look at the input; pondering and
// analysis, which answer some lines and go on, stop at the end of the input
// at the latest.
#include "fuzz_support.h"
#include "game/game.h"
#include "xboard/xboard.h"

static bool endsTheProcess(const std::string& line) { return containsAny(line, {"quit", "memory"}); }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  initFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetEngine();
  xboardMode = 1;
  setStandardInput(withoutLines(data, size, endsTheProcess));
  protocolLoop();
  requireConsistentPosition("the protocol lines");
  return 0;
}
