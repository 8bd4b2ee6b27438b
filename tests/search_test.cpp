// The search in process: transposition-table score conversion and
// replacement, the clock rules of a think, input polling on pipes and files,
// single nodes at the ply and iteration limits, and whole thinks on small
// positions (mates, no legal move, one legal move, no iteration at all).
// Standard input is a pipe held by the test, so polling never sees stray
// input, and the think's output is captured and compared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "search/internal.h"
#include "search/search.h"
#include "support/printed_by.h"
#include "support/position_support.h"
#include "support/stdin_text.h"

namespace {

// Standard input becomes a pipe whose write end the test holds: nothing
// arrives unless the test sends it, and the pipe never reaches its end.
class PipedInput {
 public:
  PipedInput() {
    savedFd_ = dup(0);
    setStdinText("");  // drops whatever the stream had buffered
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    dup2(fds[0], fileno(stdin));
    close(fds[0]);
    writeFd_ = fds[1];
    clearerr(stdin);
  }
  ~PipedInput() {
    close(writeFd_);
    setStdinText("");
    if (savedFd_ >= 0) {
      dup2(savedFd_, fileno(stdin));
      close(savedFd_);
    }
    clearerr(stdin);
  }
  void send(const std::string& text) {
    if (::write(writeFd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  }

 private:
  int savedFd_ = -1;
  int writeFd_ = -1;
};

class Search : public testing::Test {
 protected:
  void TearDown() override {
    xboardMode = 0;
    testMode = 0;
    searchPly = 0;
    beginTableSearch(false);
    releaseHashTables();
  }
  // A fixed-depth think on a fresh position; returns its output.
  std::string think(const char* fen, int depth, int protocol) {
    vtest::setUp(fen);
    level = 33554432;
    maxDepth = depth;
    xboardMode = protocol;
    return printedBy(thinkAndMove);
  }
  // The current position as a node at the given ply below a root whose list
  // is empty, in the given iteration with the given depth limit.
  void prepareNode(int ply, int iteration, int depthLimit) {
    searchPly = ply;
    moveListStart[ply] = 0;
    iterationDepth = iteration;
    maxDepth = depthLimit;
    level = 33554432;
    firstRootMove = 0;
    stopSearch = 0;
    nodeCount = quiescenceNodeCount = 0;
    startThinkClock();
  }
  PipedInput input_;
};

// ---- Transposition table ----

struct ConversionCase {
  const char* name;
  int bound;
  int storePly;
  int score;
  int stored;  // the score field written
  int readPly;
  int read;  // the score a probe at readPly reports
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

class TableConversion : public Search, public testing::WithParamInterface<ConversionCase> {};

TEST_P(TableConversion, StoredAndReadBack) {
  const ConversionCase& c = GetParam();
  vtest::setUp();
  searchPly = c.storePly;
  ttStore(4, c.bound, c.score, 35, 55);
  const TransEntry& e = transTable[hashKey % static_cast<uint64_t>(transTableSize)];
  EXPECT_EQ(e.score, c.stored);
  EXPECT_EQ(e.bound, c.bound);
  EXPECT_EQ(e.depth, 4);
  searchPly = c.readPly;
  TTProbeResult found;
  ASSERT_TRUE(ttProbe(found));
  EXPECT_EQ(found.score, c.read);
  EXPECT_EQ(found.bound, c.bound);
  EXPECT_EQ(found.depth, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Search, TableConversion,
    testing::Values(
        // A mate given at ply 4, stored at ply 3, read at ply 5: one ply below the position.
        ConversionCase{"exactMateGiven", BOUND_EXACT, 3, MATE_SCORE - 4, MATE_SCORE - 1, 5, MATE_SCORE - 6},
        ConversionCase{"exactMateTaken", BOUND_EXACT, 3, 4 - MATE_SCORE, 1 - MATE_SCORE, 5, 6 - MATE_SCORE},
        ConversionCase{"exactAtTheThreshold", BOUND_EXACT, 3, MATE_THRESHOLD, MATE_THRESHOLD, 5, MATE_THRESHOLD},
        ConversionCase{"exactJustPastTheThreshold", BOUND_EXACT, 2, MATE_THRESHOLD + 1, MATE_THRESHOLD + 3, 6,
                       MATE_THRESHOLD - 3},
        ConversionCase{"exactOrdinary", BOUND_EXACT, 7, -250, -250, 2, -250},
        // Bounds are clamped inside the threshold and never converted back.
        ConversionCase{"lowerMate", BOUND_LOWER, 3, MATE_SCORE - 9, BOUND_SCORE_LIMIT, 7, BOUND_SCORE_LIMIT},
        ConversionCase{"lowerMated", BOUND_LOWER, 3, 9 - MATE_SCORE, 9 - MATE_SCORE, 1, 9 - MATE_SCORE + 1},
        ConversionCase{"upperMated", BOUND_UPPER, 3, 9 - MATE_SCORE, -BOUND_SCORE_LIMIT, 7, -BOUND_SCORE_LIMIT},
        ConversionCase{"upperJustBelowClamp", BOUND_UPPER, 3, -31743, -31743, 7, -31743},
        ConversionCase{"lowerOrdinary", BOUND_LOWER, 3, 31744, 31744, 9, 31744}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// Two keys of one slot: the deeper result keeps it, an equal depth replaces.
TEST_F(Search, TableReplacementIsDepthPreferred) {
  vtest::setUp();
  const uint64_t keyA = 0x123456789abcdefULL;
  const uint64_t keyB = keyA + static_cast<uint64_t>(transTableSize);
  const TransEntry& slot = transTable[keyA % static_cast<uint64_t>(transTableSize)];
  TTProbeResult found;
  const int stores = ttStores;

  hashKey = keyA;
  ttStore(5, BOUND_EXACT, 40, 35, 55);
  EXPECT_EQ(ttStores, stores + 1);

  hashKey = keyB;
  ttStore(3, BOUND_LOWER, 90, 32, 52);  // shallower: nothing changes, nothing counted
  EXPECT_EQ(ttStores, stores + 1);
  EXPECT_FALSE(ttProbe(found));
  EXPECT_EQ(hashMove.from, 0);
  EXPECT_EQ(hashMove.to, 0);
  hashKey = keyA;
  ASSERT_TRUE(ttProbe(found));
  EXPECT_EQ(found.score, 40);
  EXPECT_EQ(hashMove.from, 35);
  EXPECT_EQ(hashMove.to, 55);

  hashKey = keyB;
  ttStore(5, BOUND_UPPER, -70, 32, 52);  // equal depth replaces, whoever owns the slot
  EXPECT_EQ(ttStores, stores + 2);
  EXPECT_EQ(ttEntryKey(slot), keyB);
  ASSERT_TRUE(ttProbe(found));
  EXPECT_EQ(found.bound, BOUND_UPPER);
  EXPECT_EQ(found.score, -70);
  EXPECT_EQ(hashMove.from, 32);
  hashKey = keyA;
  EXPECT_FALSE(ttProbe(found));

  // A deeper store replaces too.
  ttStore(9, BOUND_LOWER, 15, 22, 43);
  EXPECT_EQ(ttStores, stores + 3);
  ASSERT_TRUE(ttProbe(found));
  EXPECT_EQ(found.depth, 9);
}

// A search with helpers reads the table as aged buckets of two: two keys of
// one bucket are both kept; a new key replaces the entry worth least, depth
// weighed against age; the key's own entry keeps a deeper result of the same
// search. The one-slot rule is back for a search without helpers.
TEST_F(Search, BucketedTableWeighsDepthAgainstAge) {
  vtest::setUp();
  const uint64_t buckets = static_cast<uint64_t>(transTableSize / TT_BUCKET_ENTRIES);
  const uint64_t keyA = 0x123456789abcdefULL, keyB = keyA + buckets, keyC = keyB + buckets;
  TransEntry* bucket = &transTable[TT_BUCKET_ENTRIES * (keyA % buckets)];
  TTProbeResult found;
  auto store = [](uint64_t key, int depth, int score) {
    hashKey = key;
    ttStore(depth, BOUND_LOWER, score, 35, 55);
  };
  auto holds = [&](uint64_t key) {
    hashKey = key;
    return ttProbe(found);
  };

  beginTableSearch(true);
  store(keyA, 9, 10);
  store(keyB, 3, 20);
  EXPECT_TRUE(holds(keyA));
  EXPECT_EQ(found.bound, BOUND_LOWER) << "the generation stays out of the bound";
  EXPECT_TRUE(holds(keyB));
  EXPECT_EQ(found.score, 20);
  store(keyB, 2, 21);  // shallower, same search: kept
  EXPECT_TRUE(holds(keyB));
  EXPECT_EQ(found.depth, 3);
  store(keyC, 1, 30);  // the shallower of the two makes room
  EXPECT_TRUE(holds(keyA));
  EXPECT_FALSE(holds(keyB));
  EXPECT_TRUE(holds(keyC));

  // Two searches later the deep entry of keyA is worth less than a fresh
  // shallow one, and a shallower result of its own key replaces it.
  beginTableSearch(true);
  store(keyC, 2, 31);
  beginTableSearch(true);
  store(keyB, 1, 22);
  EXPECT_FALSE(holds(keyA));
  EXPECT_TRUE(holds(keyB));
  EXPECT_TRUE(holds(keyC));
  store(keyC, 1, 32);
  EXPECT_TRUE(holds(keyC));
  EXPECT_EQ(found.score, 32);
  EXPECT_EQ(ttEntryKey(bucket[0]) == keyC || ttEntryKey(bucket[1]) == keyC, true);

  // Generations wrap without reaching the one-slot table's 0.
  for (int i = 0; i < 3 * TT_GENERATIONS; i++) {
    beginTableSearch(true);
    ASSERT_GT(tableGeneration, 0);
    ASSERT_LT(tableGeneration, TT_GENERATIONS);
  }
  beginTableSearch(false);
  EXPECT_FALSE(bucketedTable);
}

// The slot is the remainder of the whole 64-bit key; a never-written slot
// answers only the key 0, with no move and depth 0.
TEST_F(Search, TableSlotAndEmptyEntries) {
  vtest::setUp();
  const uint64_t highOnly = 0x0000000700000000ULL;
  hashKey = highOnly;
  ttStore(2, BOUND_EXACT, 12, 31, 41);
  const TransEntry& e = transTable[highOnly % static_cast<uint64_t>(transTableSize)];
  EXPECT_EQ(ttEntryKey(e), highOnly);
  EXPECT_EQ(e.score, 12);
  EXPECT_EQ(transTable[0].depth, 0);  // the low half alone would have chosen slot 0

  clearHashTables();
  ttProbes = ttHits = 0;
  TTProbeResult found;
  hashMove = {35, 55};
  hashKey = 0;
  ASSERT_TRUE(ttProbe(found));
  EXPECT_EQ(found.depth, 0);
  EXPECT_EQ(hashMove.from, 0);
  EXPECT_EQ(hashMove.to, 0);
  hashMove = {35, 55};
  hashKey = 987654321;
  EXPECT_FALSE(ttProbe(found));
  EXPECT_EQ(hashMove.from, 0);
  EXPECT_EQ(hashMove.to, 0);
  EXPECT_EQ(ttProbes, 2);
  EXPECT_EQ(ttHits, 1);
}

// An entry whose fields come from two stores into one slot (two threads
// writing it at once, or a read meeting a write half done) answers neither
// position: whichever single field comes from the other store, both probes
// miss and name no hash move.
TEST_F(Search, TableEntryMixedFromTwoStoresAnswersNoPosition) {
  vtest::setUp();
  const uint64_t keyA = 0x0badc0ffee123457ULL;
  const uint64_t keyB = keyA + 5 * static_cast<uint64_t>(transTableSize);
  TransEntry& slot = transTable[keyA % static_cast<uint64_t>(transTableSize)];
  hashKey = keyA;
  ttStore(6, BOUND_EXACT, 35, 35, 55);
  const TransEntry a = slot;
  hashKey = keyB;
  ttStore(6, BOUND_LOWER, -120, 22, 43);
  const TransEntry b = slot;
  // The same position stored twice with different results mixes as badly.
  ttStore(7, BOUND_UPPER, 64, 33, 44);
  const TransEntry b2 = slot;
  int32_t TransEntry::*const fields[] = {&TransEntry::keyLow,   &TransEntry::keyHigh, &TransEntry::bound,
                                         &TransEntry::depth,    &TransEntry::score,   &TransEntry::bestFrom,
                                         &TransEntry::bestTo};
  for (int32_t TransEntry::*field : fields) {
    for (const TransEntry* other : {&b, &b2}) {
      slot = a;
      slot.*field = (*other).*field;
      if (slot.*field == a.*field) continue;  // the two stores agree on this field
      for (uint64_t key : {keyA, keyB}) {
        hashKey = key;
        hashMove = {36, 56};
        TTProbeResult found;
        EXPECT_FALSE(ttProbe(found)) << "field " << (&(slot.*field) - &slot.keyLow) << ", key " << key;
        EXPECT_EQ(hashMove.from, 0);
        EXPECT_EQ(hashMove.to, 0);
      }
    }
  }
  // Whole entries still answer.
  slot = a;
  hashKey = keyA;
  TTProbeResult found;
  ASSERT_TRUE(ttProbe(found));
  EXPECT_EQ(found.score, 35);
  slot = b2;
  hashKey = keyB;
  ASSERT_TRUE(ttProbe(found));
  EXPECT_EQ(found.score, 64);
  EXPECT_EQ(hashMove.from, 33);
}

// ---- Clock rules ----

struct IterationClockCase {
  const char* name;
  int level;
  int elapsedMs;
  bool mayStart;   // elapsed < level * 60 / 100
  bool recapture;  // elapsed >= level / 8
};

void PrintTo(const IterationClockCase& c, std::ostream* out) { *out << c.name; }

class IterationClock : public Search, public testing::WithParamInterface<IterationClockCase> {};

TEST_P(IterationClock, Rules) {
  const IterationClockCase& c = GetParam();
  iterationDepth = 2;  // the first iteration is owed whatever the clock
  level = c.level;
  searchStartMs = clockMs() - c.elapsedMs;
  EXPECT_EQ(iterationMayStart(), c.mayStart);
  EXPECT_EQ(recaptureTimeReached(), c.recapture);
}

INSTANTIATE_TEST_SUITE_P(
    Search, IterationClock,
    testing::Values(IterationClockCase{"earlyInTheDefaultBudget", 10000, 1000, true, false},
                    IterationClockCase{"eighthReached", 10000, 1250, true, true},
                    IterationClockCase{"beforeSixtyPercent", 10000, 5700, true, true},
                    IterationClockCase{"atSixtyPercent", 10000, 6000, false, true},
                    IterationClockCase{"eighthOfEightSeconds", 8000, 1000, true, true},
                    IterationClockCase{"beforeTheEighth", 8000, 800, true, false},
                    // The 60 % of the largest budgets must not overflow.
                    IterationClockCase{"depthOnlyBudget", 33554432, 0, true, false},
                    IterationClockCase{"largestBudget", INT_MAX, 0, true, false},
                    IterationClockCase{"noBudget", 0, 0, false, true},
                    IterationClockCase{"negativeBudget", -7000, 0, false, true}),
    [](const testing::TestParamInfo<IterationClockCase>& info) { return std::string(info.param.name); });

struct StopCase {
  const char* name;
  int level;
  int elapsedMs;
  int firstRootMove;
  int movesToGo;
  bool stops;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopClock : public Search, public testing::WithParamInterface<StopCase> {};

TEST_P(StopClock, Rules) {
  const StopCase& c = GetParam();
  xboardMode = 1;  // input is polled; the pipe is empty
  iterationDepth = 2;
  level = c.level;
  firstRootMove = c.firstRootMove;
  movesToGo = c.movesToGo;
  stopSearch = 0;
  searchStartMs = clockMs() - c.elapsedMs;
  EXPECT_EQ(checkTimeAndInput(true), c.stops);
  EXPECT_EQ(stopSearch, c.stops ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Search, StopClock,
    testing::Values(StopCase{"withinBudget", 10000, 9000, 1, 20, false},
                    StopCase{"spentOnTheFirstRootMove", 10000, 10000, 1, 20, true},
                    StopCase{"spentOnALaterRootMove", 10000, 15000, 0, 20, false},
                    StopCase{"spentNearTheTimeControl", 10000, 10000, 0, 4, true},
                    StopCase{"spentFiveMovesBeforeTheControl", 10000, 15000, 0, 5, false},
                    StopCase{"nearlyTwiceSpent", 10000, 19800, 0, 20, false},
                    StopCase{"pastTwiceTheBudget", 10000, 20001, 0, 20, true},
                    StopCase{"nearTheControlBeforeTheBudget", 10000, 9000, 0, 1, false}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// ---- Input polling ----

TEST_F(Search, ProtocolInputStopsBeforeTheBudget) {
  xboardMode = 1;
  iterationDepth = 2;
  level = 10000;
  firstRootMove = 0;
  searchStartMs = clockMs();
  stopSearch = 0;
  EXPECT_FALSE(checkTimeAndInput(false));
  input_.send("ping 1\n");
  EXPECT_TRUE(checkTimeAndInput(false));  // the protocol polls whichever search asks
  EXPECT_EQ(stopSearch, 1);
}

// A console key stops only the checks made with console polling on, and it
// stays unread: it begins the next line.
TEST_F(Search, ConsoleKeyStopsAndStaysUnread) {
  xboardMode = 0;
  iterationDepth = 2;
  level = 10000;
  searchStartMs = clockMs();
  stopSearch = 0;
  EXPECT_FALSE(checkTimeAndInput(true));
  input_.send("xy\n");
  EXPECT_FALSE(checkTimeAndInput(false));
  EXPECT_EQ(stopSearch, 0);
  EXPECT_TRUE(checkTimeAndInput(true));
  EXPECT_EQ(stopSearch, 1);
  EXPECT_EQ(std::getchar(), 'x');
  EXPECT_EQ(std::getchar(), 'y');
}

// On an empty pipe and on a file at its end the test finds nothing and
// leaves the stream usable; the descriptor's flags come back unchanged.
TEST_F(Search, KeyTestLeavesStandardInputUsable) {
  const int flags = fcntl(0, F_GETFL);
  EXPECT_FALSE(keyPressed());
  EXPECT_FALSE(std::ferror(stdin));
  EXPECT_FALSE(std::feof(stdin));
  EXPECT_EQ(fcntl(0, F_GETFL), flags);
  input_.send("g");
  EXPECT_TRUE(keyPressed());
  EXPECT_TRUE(keyPressed());  // still there
  EXPECT_EQ(std::getchar(), 'g');
  EXPECT_FALSE(keyPressed());
  EXPECT_FALSE(std::ferror(stdin));

  setStdinText("");
  EXPECT_FALSE(keyPressed());
  EXPECT_FALSE(std::feof(stdin));
  setStdinText("Q\n");
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(std::getchar(), 'Q');
}

// ---- Single nodes ----

// From ply 62 on a node is answered by the evaluation: alphaBeta after
// clearing its line and before counting, quiescence after counting.
TEST_F(Search, PlyLimit) {
  vtest::setUp("r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq -");
  const int staticScore = evaluate(-INFINITE_SCORE, INFINITE_SCORE);

  prepareNode(62, 10, 64);
  pvTable[62][0] = {35, 55};
  EXPECT_EQ(alphaBeta(-INFINITE_SCORE, INFINITE_SCORE, 5, 1, 2), staticScore);
  EXPECT_EQ(pvTable[62][0].from, 0);
  EXPECT_EQ(nodeCount, 0);
  EXPECT_EQ(quiescence(-INFINITE_SCORE, INFINITE_SCORE, 0), staticScore);
  EXPECT_EQ(quiescenceNodeCount, 1);

  prepareNode(61, 10, 64);
  const vtest::PositionSnapshot atPly61 = vtest::PositionSnapshot::take();
  alphaBeta(-INFINITE_SCORE, INFINITE_SCORE, 1, 1, 2);
  EXPECT_EQ(nodeCount, 1);
  EXPECT_EQ(quiescenceNodeCount, 0);  // its children at ply 62 never reach the quiescence search
  EXPECT_EQ(atPly61.firstDifference(vtest::PositionSnapshot::take()), "");
  searchPly = 0;
}

// Every iteration is a whole search: whatever the depth limit, a node below
// the root in the last iterations is searched (more than its own node
// counted), not answered at once.
struct LimitCase {
  const char* name;
  int maxDepth;
  int iteration;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class IterationLimit : public Search, public testing::WithParamInterface<LimitCase> {};

TEST_P(IterationLimit, LastIterationsAreSearched) {
  const LimitCase& c = GetParam();
  vtest::setUp("r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq -");
  prepareNode(1, c.iteration, c.maxDepth);
  alphaBeta(-INFINITE_SCORE, INFINITE_SCORE, 3, 1, 2);
  EXPECT_GT(nodeCount, 1);
  searchPly = 0;
}

INSTANTIATE_TEST_SUITE_P(Search, IterationLimit,
                         testing::Values(LimitCase{"depthFiveLastIteration", 5, 5},
                                         LimitCase{"depth31LastIteration", 31, 31},
                                         LimitCase{"depth32OneBeforeLast", 32, 31},
                                         LimitCase{"depth64NextToLast", 64, 63},
                                         LimitCase{"depth64Last", 64, 64}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Node counts of single searches at ply 1 that reach the depth-dependent
// rules of a node: the null move's reductions (one more ply above depth 8
// when both sides have two pieces, another above depth 12 with three; White,
// far ahead, passes and is still ahead) and internal deepening without a
// hash move (principal-variation nodes from depth 6, others from depth 8).
struct SingleSearchCase {
  const char* name;
  const char* fen;
  int alpha, beta, depth;
  int nodes;  // search and quiescence
};

void PrintTo(const SingleSearchCase& c, std::ostream* out) { *out << c.name; }

class SingleSearch : public Search, public testing::WithParamInterface<SingleSearchCase> {};

TEST_P(SingleSearch, NodeCount) {
  const SingleSearchCase& c = GetParam();
  vtest::setUp(c.fen);
  prepareNode(1, 20, 64);
  alphaBeta(c.alpha, c.beta, c.depth, 1, 2);
  EXPECT_EQ(nodeCount + quiescenceNodeCount, c.nodes);
  searchPly = 0;
}

const char* const kFarAhead = "1nb3k1/8/6n1/8/8/8/8/R1BQ2K1 w - -";
const char* const kMinorPieces = "8/3b4/5k2/2pPnp2/1pP4N/pP1B2P1/P3K3/8 b - -";

INSTANTIATE_TEST_SUITE_P(
    Search, SingleSearch,
    testing::Values(SingleSearchCase{"nullMoveAtDepth9", kFarAhead, -500, -499, 9, 164},
                    SingleSearchCase{"nullMoveAtDepth13", kFarAhead, -500, -499, 13, 770},
                    SingleSearchCase{"pvNodeAtDepth6", kMinorPieces, -INFINITE_SCORE, INFINITE_SCORE, 6, 5883},
                    SingleSearchCase{"scoutNodeAtDepth8", kMinorPieces, -1, 0, 8, 4744}),
    [](const testing::TestParamInfo<SingleSearchCase>& info) { return std::string(info.param.name); });

// Mate and stalemate scores of a node at ply 1: mated at ply p scores p - MATE_SCORE.
struct NodeScoreCase {
  const char* name;
  const char* fen;
  int depth;
  int score;
};

void PrintTo(const NodeScoreCase& c, std::ostream* out) { *out << c.name; }

class NodeScore : public Search, public testing::WithParamInterface<NodeScoreCase> {};

TEST_P(NodeScore, AtPlyOne) {
  const NodeScoreCase& c = GetParam();
  vtest::setUp(c.fen);
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  prepareNode(1, c.depth + 1, 64);
  EXPECT_EQ(alphaBeta(-INFINITE_SCORE, INFINITE_SCORE, c.depth, 1, 2), c.score);
  searchPly = 0;
  EXPECT_EQ(before.firstDifference(vtest::PositionSnapshot::take()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Search, NodeScore,
    testing::Values(NodeScoreCase{"mateInOne", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", 2, MATE_SCORE - 2},
                    NodeScoreCase{"mateInOneBlack", "r5k1/8/8/8/8/8/5PPP/6K1 b - -", 2, MATE_SCORE - 2},
                    NodeScoreCase{"mateInTwo", "k7/8/2K5/8/8/8/8/7R w - -", 4, MATE_SCORE - 4},
                    NodeScoreCase{"checkmated", "R5k1/5ppp/8/8/8/8/8/6K1 b - -", 2, 1 - MATE_SCORE},
                    NodeScoreCase{"stalemated", "k7/8/1Q6/8/8/8/8/7K b - -", 2, 0}),
    [](const testing::TestParamInfo<NodeScoreCase>& info) { return std::string(info.param.name); });

// Draws by rule below the root: a node whose key repeats one of the game's
// positions since the last pawn move or capture (the game's moves before the
// root included), or whose fifty-move counter has reached 100, scores 0.
// Each case plays game moves from a board on which White is a queen up, then
// searches one node at ply 1 (ply 2 after a null move).
struct DrawCase {
  const char* name;
  const char* fen;
  std::vector<const char*> moves;
  int fifty;       // set after the moves, -1: as played
  int plant;       // -1: none; else the current key goes into undo record
                   // gamePly - fifty + plant (1: the window's first, 0: the one before)
  bool nullMove;   // the node is the child of a null move
  bool drawn;
};

void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

class DrawByRule : public Search, public testing::WithParamInterface<DrawCase> {};

TEST_P(DrawByRule, ScoresZeroExactlyWhenTheRuleHolds) {
  const DrawCase& c = GetParam();
  vtest::setUp(c.fen);
  for (const char* move : c.moves) ASSERT_TRUE(vtest::play(move)) << move;
  if (c.fifty >= 0) fiftyCounter = c.fifty;
  if (c.plant >= 0) {
    UndoRecord& r = undoStack[gamePly - fiftyCounter + c.plant];
    r.keyLow = static_cast<uint32_t>(hashKey);
    r.keyHigh = static_cast<uint32_t>(hashKey >> 32);
  }
  int ply = 1;
  if (c.nullMove) {  // as the search passes a turn
    sideToMove = -sideToMove;
    fiftyCounter++;
    hashKey ^= NULL_MOVE_KEY;
    ply = 2;
  }
  prepareNode(ply, 2, 64);
  const int s = alphaBeta(-INFINITE_SCORE, INFINITE_SCORE, 1, c.nullMove ? 0 : 1, 2);
  EXPECT_EQ(s == 0, c.drawn) << "score " << s;
  searchPly = 0;
}

const char* const kQueenUp = "k7/8/8/8/8/8/8/KQ6 w - -";
const char* const kQueenUpWithPawn = "k7/7p/8/8/8/8/8/KQ6 w - -";

INSTANTIATE_TEST_SUITE_P(
    Search, DrawByRule,
    testing::Values(
        DrawCase{"notRepeated", kQueenUp, {"a1a2", "a8a7"}, -1, -1, false, false},
        // The kings step out and back: the window's first position returns.
        DrawCase{"gamePositionBeforeTheRootRepeats", kQueenUp, {"a1a2", "a8a7", "a2a1", "a7a8"}, -1, -1, false, true},
        // The white king walks a triangle: the same board with Black to move.
        DrawCase{"sameBoardOtherSideToMove", kQueenUp, {"a1a2", "a8a7", "a2b2", "a7a8", "b2a1"}, -1, -1, false, false},
        // The position right after a pawn move returns: it opens the window.
        DrawCase{"repeatOfThePositionAfterAPawnMove", kQueenUpWithPawn,
                 {"a1a2", "h7h6", "a2a1", "a8a7", "a1a2", "a7a8"}, -1, -1, false, true},
        // The current key planted in the record before the window (the
        // position before the pawn move) is outside it; one record later it
        // is inside.
        DrawCase{"keyBeforeThePawnMove", kQueenUpWithPawn, {"a1a2", "h7h6", "a2a1", "a8a7"}, -1, 0, false, false},
        DrawCase{"keyAtTheWindowsStart", kQueenUpWithPawn, {"a1a2", "h7h6", "a2a1", "a8a7"}, -1, 1, false, true},
        // The board and side of the game's first position after a null move:
        // the null move's mark keeps the keys apart.
        DrawCase{"nullMovesKeyIsNoRepeat", kQueenUp, {"a1a2", "a8a7", "a2b2", "a7a8", "b2a1"}, -1, -1, true, false},
        DrawCase{"fiftyCounterBelowTheLimit", kQueenUp, {}, 99, -1, false, false},
        DrawCase{"fiftyCounterAtTheLimit", kQueenUp, {}, 100, -1, false, true}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// ---- Whole thinks ----

// The console's mate texts follow the move and the side-to-move line.
struct MateCase {
  const char* name;
  const char* fen;
  const char* move;  // as the console prints it, "" for any
  const char* ending;
};

void PrintTo(const MateCase& c, std::ostream* out) { *out << c.name; }

class MateFound : public Search, public testing::WithParamInterface<MateCase> {};

TEST_P(MateFound, Announced) {
  const MateCase& c = GetParam();
  const std::string out = think(c.fen, 12, 0);
  const std::string ending = c.ending;
  ASSERT_GE(out.size(), ending.size());
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << out;
  EXPECT_NE(out.find("Mi jugada: " + std::string(c.move)), std::string::npos) << out;
  EXPECT_EQ(gamePly, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Search, MateFound,
    testing::Values(MateCase{"whiteMatesInOne", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", "Ta1-a8",
                             " NEGRAS JUEGAN  \n\n\n blancas ganan JAQUE MATE   "},
                    MateCase{"blackMatesInOne", "r5k1/8/8/8/8/8/5PPP/6K1 b - -", "Ta8-a1",
                             " BLANCAS JUEGAN \n\n\n negras ganan JAQUE MATE   "},
                    MateCase{"mateInTwo", "k7/8/2K5/8/8/8/8/7R w - -", "", " NEGRAS JUEGAN  \n\n\n MATE en 1  "}),
    [](const testing::TestParamInfo<MateCase>& info) { return std::string(info.param.name); });

// The console announces a mate found within 29 plies and no farther one.
// The scores come from the table: every reply of the root is stored as
// mated at ply 29 (or 31), exactly, so the think's second iteration reads
// them.
struct FarMateCase {
  int plies;
  const char* announcement;  // "" for none
};

class FarMateAnnouncement : public Search, public testing::WithParamInterface<FarMateCase> {};

TEST_P(FarMateAnnouncement, WithinTheBoundOnly) {
  const FarMateCase& c = GetParam();
  vtest::setUp("4k3/8/8/8/8/8/8/R3K3 w - -");
  generateMoves();
  for (int i = moveListStart[0]; i < moveListStart[1]; i++) {
    makeMove(i);
    ttStore(5, BOUND_EXACT, c.plies - MATE_SCORE, 0, 0);  // at ply 1: mated c.plies from the root
    takeBack();
  }
  level = DEPTH_ONLY_BUDGET_MS;
  maxDepth = 3;  // iteration 2 searches the replies (the last answers by quiescence)
  const std::string out = printedBy(thinkAndMove);
  if (*c.announcement)
    EXPECT_NE(out.find(c.announcement), std::string::npos) << out;
  else
    EXPECT_EQ(out.find("MATE"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Search, FarMateAnnouncement,
                         testing::Values(FarMateCase{29, "\n MATE en 14  "}, FarMateCase{31, ""}),
                         [](const testing::TestParamInfo<FarMateCase>& info) {
                           return "matedAtPly" + std::to_string(info.param.plies);
                         });

// Mate in two played out: after every reply the engine mates at once.
TEST_F(Search, MateInTwoIsCarriedOut) {
  think("k7/8/2K5/8/8/8/8/7R w - -", 12, 1);
  ASSERT_EQ(gamePly, 1);
  searchPly = 0;
  generateMoves();
  const int replies = moveListStart[1];
  for (int i = 0; i < replies; i++) {
    searchPly = 0;
    generateMoves();
    makeMove(i);
    if (!moverKingSafe()) {
      takeBack();
      continue;
    }
    maxDepth = 12;
    const std::string out = printedBy(thinkAndMove);
    ASSERT_EQ(gamePly, 3) << "reply " << i << ": " << out;
    searchPly = 0;
    generateMoves();
    int legal = 0;
    for (int j = 0; j < moveListStart[1]; j++) {
      makeMove(j);
      legal += moverKingSafe();
      takeBack();
    }
    EXPECT_EQ(legal, 0) << "reply " << i << ": " << out;
    EXPECT_NE(isAttacked(kingSquare[1], WHITE), 0);
    takeBack();  // the mate
    takeBack();  // the reply
    searchPly = 0;
  }
}

// No legal move: the texts of each form, and the position stays as it was.
struct NoMoveCase {
  const char* name;
  const char* fen;
  int protocol;
  const char* output;
};

void PrintTo(const NoMoveCase& c, std::ostream* out) { *out << c.name; }

class NoLegalMove : public Search, public testing::WithParamInterface<NoMoveCase> {};

TEST_P(NoLegalMove, TextsAndNothingPlayed) {
  const NoMoveCase& c = GetParam();
  vtest::setUp(c.fen);
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  level = 33554432;
  maxDepth = 6;
  xboardMode = c.protocol;
  EXPECT_EQ(printedBy(thinkAndMove), c.output);
  EXPECT_EQ(before.firstDifference(vtest::PositionSnapshot::take()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Search, NoLegalMove,
    testing::Values(NoMoveCase{"checkmatedConsole", "k7/1Q6/1K6/8/8/8/8/8 b - -", 0, "\n MATE!!...\n"},
                    NoMoveCase{"checkmatedProtocol", "k7/1Q6/1K6/8/8/8/8/8 b - -", 1, "1-0 {White mates}\n"},
                    NoMoveCase{"stalematedConsole", "k7/8/1Q6/8/8/8/8/7K b - -", 0, "\n TABLAS AHOGADO!!...\n"},
                    NoMoveCase{"stalematedProtocol", "k7/8/1Q6/8/8/8/8/7K b - -", 1, "1/2-1/2 {Stalemate}\n"}),
    [](const testing::TestParamInfo<NoMoveCase>& info) { return std::string(info.param.name); });

// The only legal move is played after iteration 5, even with depth and time
// to spare; the protocol's think, which showed no line before iteration 6,
// shows its line before the move.
TEST_F(Search, OneLegalMoveStopsAfterIterationFive) {
  const std::string out = think("7k/8/8/8/8/8/6q1/K7 w - -", 64, 1);
  EXPECT_TRUE(std::regex_match(out, std::regex("5 -\\d+ \\d+ \\d+    a1-b1 ([a-h][1-8]-[a-h][1-8] )*\nmove a1b1  \n")))
      << out;
  EXPECT_EQ(iterationDepth, 5);
  EXPECT_EQ(gamePly, 1);
}

// Without an iteration the first legal record of the sorted list is played:
// here the best-ordered capture (the knight takes the queen) is pinned.
struct NoIterationCase {
  const char* name;
  int maxDepth;
  int level;
};

void PrintTo(const NoIterationCase& c, std::ostream* out) { *out << c.name; }

class NoIteration : public Search, public testing::WithParamInterface<NoIterationCase> {};

TEST_P(NoIteration, FirstLegalMoveIsPlayed) {
  const NoIterationCase& c = GetParam();
  vtest::setUp("4r2k/p7/8/8/3q4/8/4N3/R3K3 w - -");
  maxDepth = c.maxDepth;
  level = c.level;
  xboardMode = 1;
  EXPECT_EQ(printedBy(thinkAndMove), "move a1a7  \n");
  EXPECT_EQ(board[81], ROOK);
  EXPECT_EQ(positionInconsistency(), nullptr);

  vtest::setUp("4r2k/p7/8/8/3q4/8/4N3/R3K3 w - -");
  maxDepth = c.maxDepth;
  level = c.level;
  xboardMode = 0;
  const std::string out = printedBy(thinkAndMove);
  EXPECT_EQ(out.rfind("Mi jugada: Ta1xa7                           \n \n H-Almacenadas = ", 0), 0u) << out;
  EXPECT_NE(out.find(" nodos = 0, q-nodos = 0   total nodos = 0 \n"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Search, NoIteration,
                         testing::Values(NoIterationCase{"depthZero", 0, 33554432},
                                         NoIterationCase{"negativeDepth", -3, 33554432}),
                         [](const testing::TestParamInfo<NoIterationCase>& info) { return std::string(info.param.name); });

// Without time (or with a node limit of one) the first iteration is still
// searched whole, in every mode: the move played is a searched one.
TEST_F(Search, FirstIterationIsOwedWhateverTheLimits) {
  for (int mode = 0; mode < 2; mode++) {
    vtest::setUp("4r2k/p7/8/8/3q4/8/4N3/R3K3 w - -");
    maxDepth = 64;
    level = 0;
    xboardMode = mode;
    const std::string out = printedBy(thinkAndMove);
    EXPECT_GT(nodeCount + quiescenceNodeCount, 0) << mode << "\n" << out;
    EXPECT_EQ(positionInconsistency(), nullptr);
  }
  xboardMode = 1;
  level = 0;
  nodeLimit = 1;
  iterationDepth = 1;
  stopSearch = 0;
  searchStartMs = clockMs() - 5000;
  input_.send("ping 1\n");
  EXPECT_TRUE(iterationMayStart());
  EXPECT_FALSE(checkTimeAndInput(true)) << "neither the clock, the node limit nor input stops iteration 1";
  iterationDepth = 2;
  EXPECT_TRUE(checkTimeAndInput(true));
  nodeLimit = 0;
}

// A think whose own move would not fit on the undo stack plays nothing.
TEST_F(Search, FullUndoStackPlaysNothing) {
  vtest::setUp();
  gamePly = MAX_GAME_PLY;
  level = 33554432;
  maxDepth = 3;
  xboardMode = 1;
  EXPECT_EQ(printedBy(thinkAndMove), "");
  EXPECT_EQ(gamePly, MAX_GAME_PLY);
  gamePly = MAX_GAME_PLY - 1;
  const std::string out = printedBy(thinkAndMove);
  EXPECT_TRUE(std::regex_search(out, std::regex("\nmove [a-h][1-8][a-h][1-8]  \n$"))) << out;
  EXPECT_EQ(gamePly, MAX_GAME_PLY);
  EXPECT_EQ(positionInconsistency(), nullptr);
}

}  // namespace

// The counters are 64-bit in every form of output: past 2^31 the digits run
// on (a 32-bit count would turn negative after some 20 minutes of analysis).
TEST_F(Search, CountersPrintBeyond32Bits) {
  vtest::setUp();
  pvTable[0][0] = {35, 55};
  pvTable[0][1] = {0, 0};
  moveStack[0] = Move{35, 55, 0, 0, 0, 0, 0};
  stopSearch = 0;
  nodeCount = 3000000000LL;
  quiescenceNodeCount = 2500000000LL;
  ttStores = 4000000001LL;
  ttProbes = 4000000002LL;
  ttHits = 4000000003LL;
  nullMovesTried = 2200000000LL;
  nullMovesSucceeded = 2100000000LL;
  searchStartMs = clockMs() - 5500;
  xboardMode = 1;
  EXPECT_EQ(printedBy([] { printThinkingLine(20, 31); }).substr(0, 9), "20 31 550");
  EXPECT_NE(printedBy([] { printThinkingLine(20, 31); }).find(" 5500000000    e2-e4 \n"), std::string::npos);
  uciMode = true;
  const std::string info = printedBy([] { printThinkingLine(20, 31); });
  EXPECT_NE(info.find(" nodes 5500000000 nps "), std::string::npos) << info;
  EXPECT_EQ(info.find('-'), std::string::npos) << info;
  uciMode = false;
  xboardMode = 0;
  // 5.5e9 nodes over 5 s: 1100000000 per second.
  EXPECT_NE(printedBy([] { printThinkingLine(20, 31); }).find(" 1100000000 n/s  e2-e4 \n"), std::string::npos);
  const std::string summary = printedBy(printSummary);
  for (const char* part : {"H-Almacenadas = 4000000001, H-probadas = 4000000002,   H-exito = 4000000003\n",
                           " nodos = 3000000000, q-nodos = 2500000000   total nodos = 5500000000 \n",
                           " nulos probados = 2200000000, nulos exitos = 2100000000  \n",
                           " Crono = 5seg, Pos/Seg = 1100000000\n"})
    EXPECT_NE(summary.find(part), std::string::npos) << part << "\n" << summary;
  nodeCount = quiescenceNodeCount = ttStores = ttProbes = ttHits = nullMovesTried = nullMovesSucceeded = 0;
}
