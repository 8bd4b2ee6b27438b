// velmora-tool: the developer's view into the engine (perft, divide, fen,
// eval, see, search, bench, threads, depthtime, book), --help, --version.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/game.h"
#include "program/program.h"
#include "tools/tool.h"

// Returning the status lets a command refuse its arguments in one statement, return usage(...),
// and keeps 2 for bad usage apart from the 1 of a failed setup.
int usage(const char* text) {
  std::fprintf(stderr, "usage: velmora-tool %s\n", text);
  return 2;
}

// Writes out only on success, so a caller's default survives a refused text. The whole text must
// be a decimal number: "12x" leaves end at the x and is refused.
bool parseInt(const char* text, int lo, int hi, int& out) {
  // strtol turns an empty text into 0 with end at the terminator, which would otherwise pass as a
  // number.
  if (text == nullptr || *text == 0) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an older error would refuse a good
  // number.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  // The range is checked while the value is still a long, so the cast below cannot truncate it.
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

namespace {

// The commands with their arguments and what they do: the dispatch table,
// the usage line and the --help text.
struct Command {
  const char* name;
  // Gets only the words after the command name: for "see FEN e2e4" the count is 2 and argv[0] is
  // the FEN.
  int (*run)(int, char**);
  const char* arguments;
  const char* summary;
};
const Command COMMANDS[] = {
    {"perft", perftCommand, "FEN DEPTH", "leaf count of the legal move tree"},
    {"divide", divideCommand, "FEN DEPTH", "the same per root move"},
    {"fen", fenCommand, "FEN", "the set-up position and its counters"},
    {"eval", evalCommand, "FEN | - | --explain FEN | --bench [DEPTH]", "the static evaluation"},
    {"see", seeCommand, "FEN MOVE", "static exchange value of a capture"},
    {"search", searchCommand, "FEN DEPTH", "a fixed-depth search with its counters"},
    {"bench", benchCommand, "[DEPTH]", "fixed-depth searches of the 35 test positions"},
    {"threads", threadsCommand, "N FEN depth DEPTH | time MS [hash MB]", "one search with N threads"},
    {"depthtime", depthTimeCommand, "N DEPTH [hash MB] [pattern P]", "the test positions to DEPTH with N threads"},
    {"book", bookCommand, "FILE FEN", "a position's entries in a Polyglot book"},
};

int refuseCommand() {
  std::string names;
  // The first name gets no bar before it, giving "perft|divide|fen" and so on.
  for (const Command& c : COMMANDS) names += (names.empty() ? "" : "|") + std::string(c.name);
  return usage((names + " ...").c_str());
}

int help() {
  std::printf("usage: velmora-tool COMMAND ARGUMENTS\n");
  for (const Command& c : COMMANDS) {
    const std::string synopsis = std::string(c.name) + " " + c.arguments;
    std::printf("  %s\n      %s\n", synopsis.c_str(), c.summary);
  }
  std::printf("  --help\n      this text\n  --version\n      the tool's name and version\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return help();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("velmora-tool (Velmora II %s)\n", VERSION_TEXT);
    return 0;
  }
  connectSearchHooks();
  if (argc >= 2)
    for (const Command& c : COMMANDS)
      if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  // Reached with no command or an unknown one, so the exit status is 2.
  return refuseCommand();
}
