// Program entry: a new game, the banner with the side to move and the line
// that says where the help is, then the console dialogue, which ends the
// process itself. The arguments a testing framework or a user may give:
// "bench [DEPTH]", "--help", "--version".
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "game/game.h"
#include "program/program.h"

static const char USAGE[] = "usage: velmora [bench [DEPTH] | --help | --version]\n";

static int refuseArguments() {
  std::fputs(USAGE, stderr);
  return 2;
}

// "bench [DEPTH]": the node count of every built-in position, the bench
// line, and last the total and the speed as "N nodes N nps".
static int benchArgument(int argc, char** argv) {
  long depth = BENCH_DEFAULT_DEPTH;
  if (argc > 3) return refuseArguments();
  if (argc == 3) {
    char* end = nullptr;
    errno = 0;
    depth = std::strtol(argv[2], &end, 10);
    if (*argv[2] == 0 || *end != 0 || errno != 0 || depth < 1 || depth > 60) return refuseArguments();
  }
  connectSearchHooks();
  const BenchResult r = runBench(static_cast<int>(depth));
  std::printf("%lld nodes %lld nps\n", r.nodes, r.nps());
  std::fflush(stdout);
  return 0;
}

static int commandLine(int argc, char** argv) {
  if (std::strcmp(argv[1], "bench") == 0) return benchArgument(argc, argv);
  if (argc != 2) return refuseArguments();
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("Velmora II %s\n", VERSION_TEXT);
    return 0;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s", USAGE);
    std::printf(
        "Without arguments: the console dialogue (Spanish); its commands XBOARD and UCI\n"
        "switch to those protocols, which GUIs send as their first line.\n"
        "  bench [DEPTH]  search the built-in positions to DEPTH (default %d) and print\n"
        "                 the node count of each, then \"N nodes N nps\"\n"
        "  --help         this text\n"
        "  --version      the engine's name and version\n",
        BENCH_DEFAULT_DEPTH);
    return 0;
  }
  return refuseArguments();
}

int main(int argc, char** argv) {
  if (argc > 1) return commandLine(argc, argv);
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
