// The bench: the built-in test positions searched one after the other to a
// fixed depth in the protocol output form (sent to /dev/null), with
// standard input replaced by a pipe that never gets data, so that input
// polling cannot stop them. Its node total is the engine's fingerprint.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "console/console.h"
#include "game/game.h"
#include "program/program.h"
#include "search/search.h"

void silenceInput() {
  int fds[2];
  if (pipe(fds) == 0) dup2(fds[0], 0);  // the write end stays open and unused
}

double silentThink() {
  std::fflush(stdout);
  const int saved = dup(1);
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) dup2(devNull, 1);
  const auto start = std::chrono::steady_clock::now();
  thinkAndMove();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::fflush(stdout);
  if (saved >= 0) dup2(saved, 1);
  if (devNull >= 0) close(devNull);
  if (saved >= 0) close(saved);
  return ms;
}

BenchResult runBench(int depth) {
  silenceInput();
  BenchResult result = {0, 0};
  for (const TestPosition& p : testPositions) {
    newGame();
    setupFromFenQuietly(p.fen);
    level = DEPTH_ONLY_BUDGET_MS;
    maxDepth = depth;
    xboardMode = 1;
    result.ms += silentThink();
    const long long nodes = nodeCount + quiescenceNodeCount;
    result.nodes += nodes;
    std::printf("%lld nodes\n", nodes);
  }
  std::printf("bench %d: %lld nodes %lld ms %lld nps\n", depth, result.nodes, static_cast<long long>(result.ms),
              result.nps());
  return result;
}
