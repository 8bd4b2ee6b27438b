// The search threads in process: what the helpers search, the node counts of
// all threads, and the strength limit at every thread count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "search/search.h"
#include "support/position_support.h"
#include "support/printed_by.h"
#include "support/stdin_text.h"

namespace {

const char* const ITALIAN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
const char* const ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";

// Standard input is a pipe that never gets data, so that input polling
// cannot stop a search.
class QuietInput {
 public:
  QuietInput() {
    saved_ = dup(0);
    setStdinText("");
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    dup2(fds[0], 0);
    close(fds[0]);
    writeEnd_ = fds[1];
    clearerr(stdin);
  }
  ~QuietInput() {
    close(writeEnd_);
    setStdinText("");
    if (saved_ >= 0) {
      dup2(saved_, 0);
      close(saved_);
    }
    clearerr(stdin);
  }

 private:
  int saved_ = -1, writeEnd_ = -1;
};

// The keys of the first position set up here: a new game draws new keys, and
// the strength limit's choices depend on the key, so searches to be compared
// are given the same keys.
struct Keys {
  uint64_t piece[14][100], side[2], ep[99];
};
void useSameKeys() {
  static Keys first;
  static bool drawn = false;
  if (!drawn) {
    std::memcpy(first.piece, pieceKeys, sizeof pieceKeys);
    std::memcpy(first.side, sideKey, sizeof sideKey);
    std::memcpy(first.ep, epKeys, sizeof epKeys);
    drawn = true;
  }
  std::memcpy(pieceKeys, first.piece, sizeof pieceKeys);
  std::memcpy(sideKey, first.side, sizeof sideKey);
  std::memcpy(epKeys, first.ep, sizeof epKeys);
  computeHashKey();
}

struct Result {
  long long nodes;  // every thread's
  std::string move;
  uint64_t rootKey;
};

// One protocol-mode think on a fresh position with the given thread count,
// to a depth or a node limit.
Result think(const char* fen, int threads, int depth, long long nodes = 0) {
  const QuietInput input;
  EXPECT_TRUE(setSearchThreads(threads));
  vtest::setUp(fen);
  useSameKeys();
  const uint64_t key = hashKey;
  level = DEPTH_ONLY_BUDGET_MS;
  maxDepth = depth;
  nodeLimit = nodes;
  xboardMode = 1;
  printedBy(thinkAndMove);
  xboardMode = 0;
  nodeLimit = 0;
  Move played{};
  played.from = undoStack[gamePly].from;
  played.to = undoStack[gamePly].to;
  played.promotion = undoStack[gamePly].promotion;
  return {nodeCount + quiescenceNodeCount + helperNodes(), vtest::moveText(played), key};
}

class Threads : public testing::Test {
 protected:
  void TearDown() override {
    setSearchThreads(1);
    setStrengthLimit(0, 0);
    releaseHashTables();
  }
};

// The depths each helper searches, 1 to 16 ('#' searched, '.' left out):
// helper k runs through the block sizes 1, 2, 3, 4 with the phases 0 .. 2s - 1
// of each (20 helpers), searching depth d when (d + phase) / size is even;
// helper 21 starts again as helper 1. The developer's patterns: every depth,
// or every other one by the helper's parity.
TEST(HelperDepths, BlocksAndPhasesByHelperNumber) {
  const struct {
    int pattern, helper;
    const char* depths;
  } cases[] = {
      {HELPER_DEPTHS_BLOCKS, 1, ".#.#.#.#.#.#.#.#"},     // size 1, phase 0
      {HELPER_DEPTHS_BLOCKS, 2, "#.#.#.#.#.#.#.#."},     // size 1, phase 1
      {HELPER_DEPTHS_BLOCKS, 3, "#..##..##..##..#"},     // size 2, phase 0
      {HELPER_DEPTHS_BLOCKS, 4, "..##..##..##..##"},     // size 2, phase 1
      {HELPER_DEPTHS_BLOCKS, 5, ".##..##..##..##."},     // size 2, phase 2
      {HELPER_DEPTHS_BLOCKS, 7, "##...###...###.."},     // size 3, phase 0
      {HELPER_DEPTHS_BLOCKS, 12, "###...###...###."},    // size 3, phase 5
      {HELPER_DEPTHS_BLOCKS, 13, "###....####....#"},    // size 4, phase 0
      {HELPER_DEPTHS_BLOCKS, 20, "####....####...."},    // size 4, phase 7
      {HELPER_DEPTHS_BLOCKS, 21, ".#.#.#.#.#.#.#.#"},    // as helper 1
      {HELPER_DEPTHS_ALL, 1, "################"},
      {HELPER_DEPTHS_ALL, 14, "################"},
      {HELPER_DEPTHS_ALTERNATE, 1, ".#.#.#.#.#.#.#.#"},  // an odd helper the even depths
      {HELPER_DEPTHS_ALTERNATE, 2, "#.#.#.#.#.#.#.#."},
  };
  for (const auto& c : cases) {
    helperDepthPattern = c.pattern;
    std::string depths;
    for (int d = 1; d <= 16; d++) depths += helperSkipsDepth(c.helper, d) ? '.' : '#';
    EXPECT_EQ(depths, c.depths) << "pattern " << c.pattern << ", helper " << c.helper;
  }
  helperDepthPattern = HELPER_DEPTHS_BLOCKS;
}

// Every helper searches the main thread's root of this search (not the one
// of the search before), and only the depths its pattern gives it, from the
// first up to where the search stopped it: whatever the scheduler let each
// helper do in the time, that is what it did.
TEST_F(Threads, HelpersSearchTheRootAtDepthsOfTheirOwn) {
  think(ENDGAME, 4, 6);
  const Result r = think(ITALIAN, 4, 64, 300000);
  for (int helper = 1; helper < 4; helper++) {
    HelperReport report{};
    ASSERT_TRUE(helperReport(helper, report)) << helper;
    EXPECT_EQ(report.rootKey, r.rootKey) << "helper " << helper;
    EXPECT_GE(report.nodes, 0) << "helper " << helper;
    uint64_t given = 0;
    for (int d = 1; d < 63; d++)
      if (!helperSkipsDepth(helper, d)) given |= uint64_t{1} << d;
    // The depths begun: those given, up to the deepest begun.
    uint64_t upTo = 0;
    for (int d = 1; d < 63 && report.depths >> d != 0; d++) upTo |= uint64_t{1} << d;
    EXPECT_EQ(report.depths, given & upTo) << "helper " << helper;
  }
  HelperReport report;
  EXPECT_FALSE(helperReport(4, report));
}

// The node counts are those of every thread: a node limit stops the search of
// all threads once all of them together have searched it.
TEST_F(Threads, NodeLimitCountsEveryThread) {
  for (const long long limit : {20000LL, 300000LL}) {
    const Result r = think(ITALIAN, 4, 64, limit);
    EXPECT_GT(helperNodes(), 0) << limit;
    EXPECT_GE(r.nodes, limit);
    // The helpers go on while the main thread looks (on a busy or single
    // core, for as long as the main thread waits for its turn).
    EXPECT_LE(r.nodes, limit + limit / 10 + 60000);
  }
}

// The last info line of a UCI search, printed once the helpers are idle,
// counts every thread's nodes as each thread itself counted them.
TEST_F(Threads, LastInfoLineCountsEveryThread) {
  for (const int depth : {5, 6, 7, 8}) {
    const QuietInput input;
    ASSERT_TRUE(setSearchThreads(4));
    vtest::setUp(ITALIAN);
    level = DEPTH_ONLY_BUDGET_MS;
    maxDepth = depth;
    xboardMode = 1;
    uciMode = true;
    const std::string out = printedBy([] {
      thinkAndMove();
      printFinalInfoLine();
    });
    xboardMode = 0;
    uciMode = false;
    // Every thread's count as the thread itself left it.
    long long total = nodeCount + quiescenceNodeCount;
    for (int helper = 1; helper < 4; helper++) {
      HelperReport report{};
      ASSERT_TRUE(helperReport(helper, report));
      total += report.nodes;
    }
    EXPECT_EQ(helperNodes() + nodeCount + quiescenceNodeCount, total) << "the live counts, once all are idle";
    const size_t nodes = out.rfind(" nodes ");
    ASSERT_NE(nodes, std::string::npos) << out;
    const long long printed = std::atoll(out.c_str() + nodes + 7);
    EXPECT_EQ(printed, total) << depth << "\n" << out;
  }
}

// Every output form counts the same nodes: those of every thread of the
// search (searchNodes), the xboard thinking line and the analysis status
// included; a search without helpers counts none of the last one's.
TEST_F(Threads, EveryOutputFormCountsEveryThread) {
  think(ITALIAN, 4, 7);
  ASSERT_GT(helperNodes(), 0);
  const long long all = nodeCount + quiescenceNodeCount + helperNodes();
  EXPECT_EQ(searchNodes(), all);
  // The think's move is taken back: the line printed is read on the root
  // position, as during the search.
  takeBack();
  pvTable[0][0] = {moveStack[0].from, moveStack[0].to};
  pvTable[0][1] = {0, 0};
  stopSearch = 0;
  xboardMode = 1;
  const std::string line = printedBy([] { printThinkingLine(7, 10); });
  uciMode = 1;
  const std::string info = printedBy([] { printThinkingLine(7, 10); });
  xboardMode = uciMode = 0;
  std::istringstream fields(line);
  long long depth, score, cs, nodes = -1;
  fields >> depth >> score >> cs >> nodes;
  EXPECT_EQ(nodes, all) << line;
  EXPECT_NE(info.find(" nodes " + std::to_string(all) + " "), std::string::npos) << info;
  {
    HelperSearch alone;  // a search whose helpers are not started
    EXPECT_EQ(helperNodes(), 0);
    EXPECT_EQ(searchNodes(), nodeCount + quiescenceNodeCount);
  }
}

// A search stopped by a limit plays the move of the deepest iteration any
// thread completed: when a helper completed a deeper one than the main
// thread, its move is played and its line, depth and score reported.
TEST_F(Threads, MoveOfTheDeepestCompletedIteration) {
  int helperDeeper = 0;
  auto check = [&](const char* fen, long long nodes) {
    SCOPED_TRACE(std::string(fen) + ", nodes " + std::to_string(nodes));
    think(fen, 8, 64, nodes);
    EXPECT_EQ(undoStack[gamePly].from, bestLine[0].from);
    EXPECT_EQ(undoStack[gamePly].to, bestLine[0].to);
    CompletedIteration deepest{};
    if (!deepestHelperIteration(deepest) || deepest.depth <= completedDepth) {
      EXPECT_GE(bestLineDepth, completedDepth);
      return;
    }
    helperDeeper++;
    EXPECT_EQ(bestLineDepth, deepest.depth);
    EXPECT_EQ(bestLineScore, deepest.score);
    EXPECT_EQ(undoStack[gamePly].from, deepest.from);
    EXPECT_EQ(undoStack[gamePly].to, deepest.to);
    for (int k = 0; k < PV_ROW_LENGTH && deepest.line[k].from != 0; k++) {
      EXPECT_EQ(bestLine[k].from, deepest.line[k].from) << k;
      EXPECT_EQ(bestLine[k].to, deepest.line[k].to) << k;
    }
  };
  // Whether a helper ends deeper depends on the timing of the threads: the
  // rounds go on until one has.
  for (int round = 0; round < 5 && helperDeeper == 0; round++)
    for (const char* fen : {ITALIAN, ENDGAME, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"})
      for (const long long nodes : {200000LL, 400000LL, 800000LL, 1600000LL}) check(fen, nodes);
  EXPECT_GT(helperDeeper, 0) << "no search ended with a helper deeper than the main thread";
}

// A search to a depth ends once any thread has completed that depth: a
// helper that gets there first ends it with its result, and the think ends
// as a search that reached its limit (stop flag clear).
TEST_F(Threads, DepthLimitReachedByAHelperEndsTheSearch) {
  int endedByHelper = 0;
  for (int round = 0; round < 5 && endedByHelper == 0; round++)
    for (const char* fen : {ITALIAN, ENDGAME})
      for (const int depth : {8, 9, 10}) {
        SCOPED_TRACE(std::string(fen) + ", depth " + std::to_string(depth));
        think(fen, 8, depth);
        EXPECT_EQ(bestLineDepth, depth);
        EXPECT_EQ(stopSearch, 0);
        if (completedDepth < depth) endedByHelper++;
      }
  EXPECT_GT(endedByHelper, 0) << "no search ended on a helper's last iteration";
}

// The helpers' stop leaves no trace: a think ends with the stop flag as the
// main thread's own search left it, as at one thread (set only when a limit
// or input stopped it).
TEST_F(Threads, StopFlagAsTheMainSearchLeftIt) {
  for (const int threads : {1, 4}) {
    think(ITALIAN, threads, 7);
    EXPECT_EQ(stopSearch, 0) << threads << " threads, a depth limit";
    think(ITALIAN, threads, 64, 50000);
    EXPECT_EQ(stopSearch, 1) << threads << " threads, a node limit";
  }
}

// The strength limit searches with the main thread alone: at every thread
// count the same seed plays the same search, node for node.
TEST_F(Threads, StrengthLimitIsTheSameAtEveryThreadCount) {
  for (const int elo : {1200, 1800, 1950}) {
    setStrengthLimit(elo, 99);
    const Result one = think(ITALIAN, 1, 64);
    const Result four = think(ITALIAN, 4, 64);
    EXPECT_EQ(four.nodes, one.nodes) << elo;
    EXPECT_EQ(four.move, one.move) << elo;
  }
}

// The strength limit's node budget: 4000 nodes at 1500 Elo, doubling every
// 92 Elo up to 1800 and every 42 above. A think stops at the first root move
// after its budget is spent: it searches at least the budget, and at 1500,
// from the start position, less than the next doubling.
TEST_F(Threads, StrengthLimitNodeBudget) {
  const struct {
    int elo;
    long long budget;
  } cases[] = {{1500, 4000}, {1592, 8000}, {1800, 38342}, {1842, 76684}};
  for (const auto& c : cases) {
    setStrengthLimit(c.elo, 5);
    const Result r = think(nullptr, 1, 64);
    EXPECT_GE(r.nodes, c.budget) << c.elo;
    if (c.elo == 1500) {
      EXPECT_LT(r.nodes, 2 * c.budget);
    }
  }
}

// The strength limit's choice depends on its seed: the same seed plays the
// same move, and several seeds play more than one move.
TEST_F(Threads, StrengthLimitChoiceVariesWithTheSeed) {
  std::set<std::string> moves;
  for (uint32_t seed = 1; seed <= 8; seed++) {
    setStrengthLimit(1200, seed);
    const std::string move = think(nullptr, 1, 64).move;
    EXPECT_EQ(think(nullptr, 1, 64).move, move) << seed;
    moves.insert(move);
  }
  EXPECT_GT(moves.size(), 1u);
}

}  // namespace
