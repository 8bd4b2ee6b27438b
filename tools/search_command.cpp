// search FEN DEPTH and bench [DEPTH]: fixed-depth searches with the
// protocol output form, standard input replaced by a pipe that never gets
// data so that input polling cannot stop them (the bench itself is the
// engine's, shared with its own "bench" argument). threads N FEN depth|time X:
// one search with N threads, to a depth or for a time, and its speed (with
// "hash MB", in a table of that size). depthtime N DEPTH [hash MB]: the
// time each built-in position takes to DEPTH with N threads, from a new
// game, and the median; "pattern P" sets the depths the helpers search.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "eval/eval.h"
#include "game/game.h"
#include "program/program.h"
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

// A table of that size, as the engine's Hash option gives it; 0: the default.
static bool useTableOf(int hashMb) {
  if (hashMb == 0 || resizeTransTable((static_cast<long long>(hashMb) << 20) / static_cast<long long>(sizeof(TransEntry))))
    return true;
  std::fprintf(stderr, "velmora-tool: not enough memory for a table of %d MB\n", hashMb);
  return false;
}

int threadsCommand(int argc, char** argv) {
  int threads, limit, hashMb = 0;
  const char* text = "threads N FEN depth DEPTH | threads N FEN time MS  [hash MB]";
  if ((argc != 4 && argc != 6) || !parseInt(argv[0], 1, MAX_SEARCH_THREADS, threads)) return usage(text);
  const bool byDepth = std::strcmp(argv[2], "depth") == 0;
  if (!byDepth && std::strcmp(argv[2], "time") != 0) return usage(text);
  if (!parseInt(argv[3], 1, byDepth ? 60 : 100000000, limit)) return usage(text);
  if (argc == 6 && (std::strcmp(argv[4], "hash") != 0 || !parseInt(argv[5], 1, 4096, hashMb))) return usage(text);
  silenceInput();
  if (!useTableOf(hashMb)) return 1;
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
  // The iteration of the line whose move is played: under a depth limit the
  // limit, whichever thread completed it first (the main thread may then
  // still be an iteration or two short of it).
  const int depthReached = bestLineDepth;
  std::printf("threads %d: depth %d, %lld nodes, %lld ms, %lld nps, move %s%s\n", threads, depthReached, nodes,
              static_cast<long long>(ms), ms > 0 ? static_cast<long long>(nodes * 1000.0 / ms) : 0LL,
              squareName(undoStack[gamePly].from, from), squareName(undoStack[gamePly].to, to));
  return 0;
}

int depthTimeCommand(int argc, char** argv) {
  int threads, depth, hashMb = 0;
  const char* text = "depthtime N DEPTH [hash MB] [pattern 0|1|2]";
  if (argc < 2 || argc % 2 != 0 || !parseInt(argv[0], 1, MAX_SEARCH_THREADS, threads) ||
      !parseInt(argv[1], 1, 60, depth))
    return usage(text);
  for (int i = 2; i < argc; i += 2) {
    const bool hash = std::strcmp(argv[i], "hash") == 0, pattern = std::strcmp(argv[i], "pattern") == 0;
    if (!(hash && parseInt(argv[i + 1], 1, 4096, hashMb)) &&
        !(pattern && parseInt(argv[i + 1], 0, HELPER_DEPTH_PATTERNS - 1, helperDepthPattern)))
      return usage(text);
  }
  silenceInput();
  if (!useTableOf(hashMb)) return 1;
  if (!setSearchThreads(threads)) {
    std::fprintf(stderr, "velmora-tool: not enough memory for %d threads\n", threads);
    return 1;
  }
  std::vector<double> times;
  long long allNodes = 0;
  double allMs = 0;
  int number = 0;
  for (const TestPosition& p : testPositions) {
    number++;
    if (!prepareFixedDepth(p.fen, depth)) return 1;
    const double ms = silentThink();
    const long long nodes = nodeCount + quiescenceNodeCount + helperNodes();
    std::printf("position %d: %.0f ms, %lld nodes\n", number, ms, nodes);
    times.push_back(ms);
    allNodes += nodes;
    allMs += ms;
  }
  std::sort(times.begin(), times.end());
  std::printf("threads %d, depth %d: median %.0f ms, %lld nps\n", threads, depth, times[times.size() / 2],
              allMs > 0 ? static_cast<long long>(allNodes * 1000.0 / allMs) : 0LL);
  return 0;
}

int benchCommand(int argc, char** argv) {
  int depth = BENCH_DEFAULT_DEPTH;
  if (argc > 1 || (argc == 1 && !parseInt(argv[0], 1, 60, depth))) return usage("bench [DEPTH]");
  runBench(depth);
  return 0;
}
