// velmora-tool eval: one FEN, FENs from standard input, the explanation, and
// the usage error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/tool_run.h"

namespace {

// Runs a shell command line in which TOOL stands for velmora-tool.
ToolRun runShell(std::string command) {
  // Replaces every TOOL, searching from the start again after each replacement, so the quoted path
  // put in must not itself contain TOOL or the loop would not end.
  for (size_t at; (at = command.find("TOOL")) != std::string::npos;) command.replace(at, 4, quotedTool());
  return runCommand(command);
}

TEST(EvalTool, OneFen) {
  const ToolRun run = runShell("TOOL eval '4k3/8/8/8/4K3/8/8/R7 b - -' 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  // The score is from the side to move: the same board gives -756 here with Black to move and 756
  // below with White to move.
  EXPECT_EQ(run.lines, std::vector<std::string>{"eval -756"});
}

TEST(EvalTool, FensFromStandardInput) {
  // The shell's printf repeats its format for each argument, which puts one FEN on each line; a
  // pipeline's status is that of its last command, here the tool.
  const ToolRun run = runShell(
      "printf '%s\\n' 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1' '4k3/8/8/8/4K3/8/8/R7 w - -' "
      "'4k3/8/4K3/8/4P3/8/8/8 b - -' | TOOL eval - 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines, (std::vector<std::string>{"eval 0", "eval 756", "eval -480"}));
}

TEST(EvalTool, ExplainNamesThePathAndTheSteps) {
  ToolRun run = runShell("TOOL eval --explain '4k3/8/8/8/4K3/8/8/R7 w - -' 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0], "eval 756");
  EXPECT_EQ(run.lines[1], "path endgame evaluator evalMateBareKing");

  // With a rook on each side and a bishop more for White, neither king is bare, so the general
  // endgame evaluation answers, not the evaluator above.
  run = runShell("TOOL eval --explain '3rk3/8/8/8/8/8/8/2B1K2R w - - 0 1' 2>/dev/null");
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0], "eval 89");
  EXPECT_EQ(run.lines[1], "path endgame evaluation");
  int steps = 0;
  for (const std::string& l : run.lines) steps += l.rfind("step ", 0) == 0;
  EXPECT_EQ(steps, 15);
  // The whole line must match, padding included.
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "step  4 pawnless scaling  W    48  B    67  mb    82"),
            run.lines.end());
}

TEST(EvalTool, WrongArgumentsPrintTheUsage) {
  for (const char* args : {"", "--explain", "a b c", "--bench 9"}) {
    SCOPED_TRACE(args);
    // The order of the redirections matters: standard error takes over the captured stream before
    // standard output is thrown away, so the lines hold error output alone.
    const ToolRun run = runShell(std::string("TOOL eval ") + args + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 2);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0].rfind("usage: velmora-tool eval", 0), 0u) << run.lines[0];
  }
}

}  // namespace
