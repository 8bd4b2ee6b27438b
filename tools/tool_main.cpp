// velmora-tool: the developer's view into the engine (perft, divide, fen,
// eval, see, search, bench, threads, depthtime, book).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "tools/tool.h"

// Returning the status lets a command end with "return usage(...)"; 2 marks wrong arguments, while
// the commands return 1 when the work itself fails.
int usage(const char* text) {
  std::fprintf(stderr, "usage: velmora-tool %s\n", text);
  return 2;
}

// Accepts a number only if it fills the whole text and lies in lo..hi, so "12x" fails. errno
// catches values too big for long. On failure out is untouched, which keeps a caller's default.
bool parseInt(const char* text, int lo, int hi, int& out) {
  if (text == nullptr || *text == 0) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || *end != 0 || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

bool setUpPosition(const char* fen) {
  newGame();
  if (setupFromFenQuietly(fen)) return true;
  std::fprintf(stderr, "velmora-tool: illegal position: %s\n", fen);
  return false;
}

int main(int argc, char** argv) {
  static const struct {
    const char* name;
    int (*run)(int, char**);
  } commands[] = {
      {"perft", perftCommand}, {"divide", divideCommand}, {"fen", fenCommand},     {"eval", evalCommand},
      {"see", seeCommand},     {"search", searchCommand}, {"bench", benchCommand},
      {"threads", threadsCommand}, {"depthtime", depthTimeCommand}, {"book", bookCommand},
  };
  // Done before the dispatch, so the hooks are in place whichever command runs.
  connectSearchHooks();
  if (argc >= 2)
    for (const auto& c : commands)
      if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  return usage("perft|divide|fen|eval|see|search|bench|threads|depthtime|book ...");
}
