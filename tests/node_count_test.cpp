// Fixed-depth node counts, the engine's fingerprint: every rule of the
// search, the move ordering and the evaluation shows in them. Each built-in
// position is searched at depth 5 by the tool's search command (a fresh
// process, so the counts do not depend on what ran before: every new game
// draws the next set of Zobrist keys), a few positions deeper, and the
// tool's bench, which runs all of them in one process, has its total pinned.
// A changed count names the position.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "frontend/frontend.h"
#include "support/tool_run.h"

namespace {

// Nodes (search and quiescence) of `velmora-tool search FEN 5` on each
// built-in position, in the order of testPositions.
constexpr long long kDepthFiveNodes[35] = {
    3946, 10611, 2058, 4663,  13051, 9908,  3382,  4670,  29153, 3089,  18781, 4640,
    1053, 19367, 2625, 2911,  1479,  5838,  141,   234,   945,   440,   435,   1063,
    759,  6736,  3148, 8443,  11624, 5338,  10917, 6144,  7833,  2540,  7643,
};
// `velmora-tool bench 5`: the same positions one after the other, each with
// the next game's keys and the previous think's root line in its slots.
constexpr long long kBenchFiveTotal = 215370;

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Nodes of a fixed-depth think by the tool, -1 when its counters line is missing.
long long searchNodes(const char* fen, int depth) {
  const ToolRun run =
      runCommand(quotedTool() + " search " + shellQuoted(fen) + " " + std::to_string(depth) + " 2>/dev/null");
  static const std::regex counters("counters nodes=([0-9]+) qnodes=([0-9]+) .*");
  std::smatch m;
  if (run.status != 0 || run.lines.empty() || !std::regex_match(run.lines.back(), m, counters)) return -1;
  return std::stoll(m[1]) + std::stoll(m[2]);
}

std::string positionName(int index) {
  return "position " + std::to_string(index + 1) + " (" + testPositions[index].fen + ")";
}

class DepthFive : public testing::TestWithParam<int> {};

TEST_P(DepthFive, NodeCount) {
  const int i = GetParam();
  EXPECT_EQ(searchNodes(testPositions[i].fen, 5), kDepthFiveNodes[i]) << positionName(i);
}

INSTANTIATE_TEST_SUITE_P(NodeCounts, DepthFive, testing::Range(0, 35),
                         [](const testing::TestParamInfo<int>& info) {
                           return "position" + std::to_string(info.param + 1);
                         });

// Deeper thinks on the smaller trees: the end games at depth 9 (hash-table
// mates, repetitions and pawn races show there) and two middle games at
// depth 8.
struct DeepCase {
  int position;  // index into testPositions
  int depth;
  long long nodes;
};

class Deeper : public testing::TestWithParam<DeepCase> {};

TEST_P(Deeper, NodeCount) {
  const DeepCase& c = GetParam();
  EXPECT_EQ(searchNodes(testPositions[c.position].fen, c.depth), c.nodes)
      << positionName(c.position) << " at depth " << c.depth;
}

INSTANTIATE_TEST_SUITE_P(NodeCounts, Deeper,
                         testing::Values(DeepCase{12, 9, 4026}, DeepCase{18, 9, 1509}, DeepCase{19, 9, 6086},
                                         DeepCase{20, 9, 11227}, DeepCase{21, 9, 12219},
                                         DeepCase{22, 9, 6375}, DeepCase{9, 8, 37528},
                                         DeepCase{0, 8, 44320}),
                         [](const testing::TestParamInfo<DeepCase>& info) {
                           return "position" + std::to_string(info.param.position + 1) + "Depth" +
                                  std::to_string(info.param.depth);
                         });

TEST(NodeCounts, BenchTotal) {
  const ToolRun run = runCommand(quotedTool() + " bench 5 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 36u);
  EXPECT_EQ(run.lines[35].rfind("bench 5: " + std::to_string(kBenchFiveTotal) + " nodes ", 0), 0u) << run.lines[35];
}

}  // namespace
