// search FEN DEPTH and bench [DEPTH]: fixed-depth searches with the
// protocol output form, standard input replaced by a pipe that never gets
// data so that input polling cannot stop them.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tools/tool.h"

static void silenceInput() {
  int fds[2];
  if (pipe(fds) == 0) dup2(fds[0], 0);  // the write end stays open and unused
}

static bool prepareFixedDepth(const char* fen, int depth) {
  if (!setUpPosition(fen)) return false;
  level = DEPTH_ONLY_BUDGET_MS;
  maxDepth = depth;
  xboardMode = 1;
  return true;
}

int searchCommand(int argc, char** argv) {
  int depth;
  if (argc != 2 || !parseInt(argv[1], 0, 60, depth)) return usage("search FEN DEPTH");
  silenceInput();
  if (!prepareFixedDepth(argv[0], depth)) return 1;
  thinkAndMove();
  std::printf("counters nodes=%lld qnodes=%lld ttprobes=%lld tthits=%lld ttstores=%lld nulltried=%lld nullok=%lld lazy=%ld full=%ld\n",
              nodeCount, quiescenceNodeCount, ttProbes, ttHits, ttStores, nullMovesTried, nullMovesSucceeded,
              lazyCount, fullCount);
  return 0;
}

int benchCommand(int argc, char** argv) {
  int depth = 9;
  if (argc > 1 || (argc == 1 && !parseInt(argv[0], 1, 60, depth))) return usage("bench [DEPTH]");
  silenceInput();
  long long total = 0;
  double totalMs = 0;
  for (const TestPosition& p : testPositions) {
    prepareFixedDepth(p.fen, depth);
    // The search's own output goes to /dev/null; only the counts are shown.
    std::fflush(stdout);
    const int saved = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, 1);
    const auto start = std::chrono::steady_clock::now();
    thinkAndMove();
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fflush(stdout);
    if (saved >= 0) dup2(saved, 1);
    if (devNull >= 0) close(devNull);
    if (saved >= 0) close(saved);
    const long long nodes = nodeCount + quiescenceNodeCount;
    total += nodes;
    std::printf("%lld nodes\n", nodes);
  }
  const long long ms = static_cast<long long>(totalMs);
  std::printf("bench %d: %lld nodes %lld ms %lld nps\n", depth, total, ms,
              totalMs > 0 ? static_cast<long long>(total * 1000.0 / totalMs) : 0LL);
  return 0;
}
