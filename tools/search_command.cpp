// search FEN DEPTH and bench [DEPTH]: fixed-depth searches with the
// protocol output form, standard input replaced by a pipe that never gets
// data so that input polling cannot stop them (the bench itself is the
// engine's, shared with its own "bench" argument). threads N FEN depth|time X:
// one search with N threads, to a depth or for a time, and its speed.
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tools/tool.h"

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

int threadsCommand(int argc, char** argv) {
  int threads, limit;
  const char* text = "threads N FEN depth DEPTH | threads N FEN time MS";
  if (argc != 4 || !parseInt(argv[0], 1, MAX_SEARCH_THREADS, threads)) return usage(text);
  const bool byDepth = std::strcmp(argv[2], "depth") == 0;
  if (!byDepth && std::strcmp(argv[2], "time") != 0) return usage(text);
  if (!parseInt(argv[3], 1, byDepth ? 60 : 100000000, limit)) return usage(text);
  silenceInput();
  if (!prepareFixedDepth(argv[1], byDepth ? limit : 64)) return 1;
  if (!byDepth) {
    level = limit;
    movesToGo = 1;  // the search stops at the budget
  }
  if (!setSearchThreads(threads)) {
    std::fprintf(stderr, "velmora-tool: not enough memory for %d threads\n", threads);
    return 1;
  }
  char from[3], to[3];
  const double ms = silentThink();
  const long long nodes = nodeCount + quiescenceNodeCount + helperNodes();
  // The last iteration begun (the loop leaves iterationDepth one past a
  // completed depth limit).
  const int depthReached = iterationDepth < maxDepth ? iterationDepth : maxDepth;
  std::printf("threads %d: depth %d, %lld nodes, %lld ms, %lld nps, move %s%s\n", threads, depthReached, nodes,
              static_cast<long long>(ms), ms > 0 ? static_cast<long long>(nodes * 1000.0 / ms) : 0LL,
              squareName(undoStack[gamePly].from, from), squareName(undoStack[gamePly].to, to));
  return 0;
}

int benchCommand(int argc, char** argv) {
  int depth = BENCH_DEFAULT_DEPTH;
  if (argc > 1 || (argc == 1 && !parseInt(argv[0], 1, 60, depth))) return usage("bench [DEPTH]");
  runBench(depth);
  return 0;
}
