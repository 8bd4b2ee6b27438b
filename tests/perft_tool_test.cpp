// velmora-tool perft and divide: output lines and the usage error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/tool_run.h"

namespace {

// Runs velmora-tool with the given (shell-quoted) arguments and a redirection
// that chooses which stream is read.
ToolRun runTool(const std::string& args, const char* streams) {
  return runCommand(quotedTool() + " " + args + " " + streams);
}

const char* const kStart = "'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'";
const std::regex kTimeLine("time [0-9]+ ms, [0-9]+ leaves/s");

TEST(PerftTool, PrintsTheCountAndTheTime) {
  const ToolRun run = runTool(std::string("perft ") + kStart + " 3", "2>/dev/null");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0], "perft 3 8902");
  EXPECT_TRUE(std::regex_match(run.lines[1], kTimeLine)) << run.lines[1];
}

TEST(PerftTool, DivideListsTheLegalRootMovesInGenerationOrder) {
  ToolRun run = runTool(std::string("divide ") + kStart + " 3", "2>/dev/null");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 22u);
  EXPECT_EQ(run.lines[0], "b1a3 400");
  EXPECT_EQ(run.lines[1], "b1c3 440");
  EXPECT_EQ(run.lines[19], "h2h4 420");
  EXPECT_EQ(run.lines[20], "perft 3 8902");
  EXPECT_TRUE(std::regex_match(run.lines[21], kTimeLine)) << run.lines[21];

  // Castling prints the king's move; promotions their letter; illegal moves are left out.
  run = runTool("divide '4k3/1P6/8/8/8/8/8/R3K2R w KQ - 0 1' 1", "2>/dev/null");
  const std::vector<std::string> expectedTail = {"b7b8q 1", "b7b8r 1", "b7b8b 1", "b7b8n 1"};
  std::vector<std::string> promotions, castlings;
  for (const std::string& line : run.lines) {
    if (line.compare(0, 4, "b7b8") == 0) promotions.push_back(line);
    if (line == "e1g1 1" || line == "e1c1 1") castlings.push_back(line);
  }
  EXPECT_EQ(promotions, expectedTail);
  EXPECT_EQ(castlings, (std::vector<std::string>{"e1g1 1", "e1c1 1"}));

  run = runTool("divide '4k3/8/8/8/8/8/8/r3K3 w - - 0 1' 1", "2>/dev/null");
  ASSERT_EQ(run.lines.size(), 5u);
  run.lines.pop_back();
  EXPECT_EQ(run.lines, (std::vector<std::string>{"e1d2 1", "e1e2 1", "e1f2 1", "perft 1 3"}));
}

TEST(PerftTool, AWrongArgumentPrintsOneUsageLineAndExitsWithTwo) {
  const std::string cases[] = {
      "", "perft", std::string("perft ") + kStart, "frobnicate", std::string("perft ") + kStart + " seven",
      std::string("divide ") + kStart + " 0", std::string("perft ") + kStart + " 3 extra",
      std::string("perft ") + kStart + " -1"};
  for (const std::string& args : cases) {
    const ToolRun err = runTool(args, "2>&1 >/dev/null");
    EXPECT_EQ(err.status, 2) << args;
    ASSERT_EQ(err.lines.size(), 1u) << args;
    EXPECT_EQ(err.lines[0].compare(0, 7, "usage: "), 0) << err.lines[0];
    EXPECT_TRUE(runTool(args, "2>/dev/null").lines.empty()) << args;
  }
}

// A FEN that is no legal position (bad text, a short rank, no king) is named
// on standard error, nothing is counted or printed on standard output, and
// the status is 1, for every command that takes one.
TEST(PerftTool, AnIllegalPositionIsNamedOnStandardErrorAndFails) {
  for (const char* fen : {"garbage", "4k3/8/8/8/8/8/4/4K3 w - - 0 1", "8/8/8/8/8/8/8/8 w - - 0 1"}) {
    for (const std::string& command : {std::string("perft '") + fen + "' 2", std::string("divide '") + fen + "' 2",
                                       std::string("fen '") + fen + "'", std::string("eval '") + fen + "'",
                                       std::string("eval --explain '") + fen + "'", std::string("see '") + fen + "' e2e4",
                                       std::string("search '") + fen + "' 2"}) {
      const ToolRun err = runTool(command, "2>&1 >/dev/null");
      EXPECT_EQ(err.status, 1) << command;
      EXPECT_EQ(err.lines, std::vector<std::string>{std::string("velmora-tool: illegal position: ") + fen}) << command;
      EXPECT_TRUE(runTool(command, "2>/dev/null").lines.empty()) << command;
    }
  }
  // From standard input: the bad line is named and skipped, the good ones evaluated.
  const ToolRun run = runCommand("printf '%s\\n' '4k3/8/8/8/4K3/8/8/R7 w - -' garbage '4k3/8/8/8/4K3/8/8/R7 b - -' | " +
                                 quotedTool() + " eval - 2>/dev/null");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines.size(), 2u);
}

}  // namespace
