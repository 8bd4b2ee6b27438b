// Console lines as a person may type them, read and obeyed one by one as the
// console loop does; the level dialogue, the board editor and (after
// "XBOARD") the protocol loop read from the same input. The position must
// agree with itself after every line. Dropped from the input: lines that end
// the process (Q, QUIT, EXIT, a protocol quit), TEST, which runs 35 thinks
// under a budget of its own, AUTO, whose 30 thinks took most of the fuzzer's
// time (a user's move and GO still think), lines naming "hash" or "memory"
// (after "UCI", a "setoption name Hash" may ask for gigabytes, and after
// "XBOARD" a "memory" line), and GUARDAR, which would write files wherever
// its name points. Two empty lines end the
// input, so that a level dialogue at its end reads answers instead of ending
// the process.
#include "console/console.h"
#include "fuzz_support.h"
#include "game/game.h"

static bool dropped(const std::string& line) {
  return containsAny(line, {"quit", "exit", "test", "auto", "hash", "memory", "guardar"}) ||
         line.compare(0, line.find('\0'), "q") == 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  initFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetEngine();
  capThinks();
  setStandardInput(withoutLines(data, size, dropped) + "\n\n");
  char line[COMMAND_BUFFER_SIZE], typed[COMMAND_BUFFER_SIZE];
  while (readConsoleLine(CONSOLE_PROMPT, line, COMMAND_BUFFER_SIZE, typed)) {
    obeyConsoleLine(line, typed);
    requireConsistentPosition("a console line");
    capThinks();
  }
  return 0;
}
