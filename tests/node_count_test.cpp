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

#include "game/game.h"
#include "support/tool_run.h"

namespace {

// Nodes (search and quiescence) of `velmora-tool search FEN 5` on each
// built-in position, in the order of testPositions.
constexpr long long kDepthFiveNodes[35] = {
    8234, 25579, 3995, 11018, 33814, 32684, 16457, 10672, 58892, 7404, 39545, 9349,
    1455, 48672, 7161, 8455, 2765, 15227, 299, 758, 1980, 1221, 1045, 3351,
    1758, 29004, 8532, 20089, 22672, 14780, 27946, 12513, 22445, 6096, 12973,
};
// `velmora-tool bench 5`: the same positions one after the other, each with
// the next game's keys and the previous think's root line in its slots.
constexpr long long kBenchFiveTotal = 528686;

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
                         testing::Values(DeepCase{12, 9, 5888}, DeepCase{18, 9, 2016}, DeepCase{19, 9, 14835},
                                         DeepCase{20, 9, 23694}, DeepCase{21, 9, 22352},
                                         DeepCase{22, 9, 11809}, DeepCase{9, 8, 76405},
                                         DeepCase{0, 8, 118561}),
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
