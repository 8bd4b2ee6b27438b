// Resources end to end: the memory a long session keeps, a think whose input
// closes under it, and lines a GUI sends while the engine thinks.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "support/console_session.h"
#include "support/engine_process.h"
#include "support/protocol_session.h"

namespace {

// A field of /proc/<pid>/status in kB ("VmRSS"); -1 when it cannot be read.
long statusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

TEST(Resources, ThousandNewGamesKeepResidentMemory) {
  protocol::Session s;
  ASSERT_EQ(s.ask("new"), "");
  const long first = statusKb(s.engine().pid(), "VmRSS");
  ASSERT_GT(first, 0);
  std::string news;
  for (int i = 0; i < 998; i++) news += "new\n";
  s.send(news);
  ASSERT_EQ(s.ask("new"), "");
  const long last = statusKb(s.engine().pid(), "VmRSS");
  EXPECT_LE(last - first, 1024) << "kB resident grown from " << first << " kB over 1000 new games";
  EXPECT_GE(last - first, -1024) << "kB resident lost from " << first << " kB";
}

// Closed input stops a protocol think at its next look at the input: the
// move comes long before the budget, then the loops end as on "quit".
TEST(Resources, ProtocolThinkWithInputClosedEndsWithAMoveThenStatusOne) {
  protocol::Session s;
  ASSERT_EQ(s.ask("st 60"), "");
  s.engine().writeLine("go");
  EXPECT_EQ(s.engine().readFor(300).find("move "), std::string::npos) << "still thinking";
  s.engine().closeInput();
  const std::string rest = s.engine().readToEnd(10000);
  EXPECT_TRUE(std::regex_search(rest, std::regex("move [a-h][1-8][a-h][1-8][qrbn]?  \n")))
      << "the think ended with a move: " << rest;
  EXPECT_TRUE(rest.size() >= 11 && rest.substr(rest.size() - 11) == "Su jugada: ")
      << "the console loop read once more: " << rest;
  EXPECT_EQ(s.engine().waitForExit(2000), 1);
}

// At the console a closed input is no key: the think runs on its clock (a
// one-second budget), plays its move, and the next read ends the process.
TEST(Resources, ConsoleThinkWithInputClosedEndsWithAMoveThenStatusOne) {
  EngineProcess engine(engineBinary());
  ASSERT_EQ(engine.readCount(console::FIRST_SCREEN.size()), console::FIRST_SCREEN);
  engine.write("N\n1\nGO\n");
  const std::string level = " Nivel: Nivel= 1000 segundos\n" + console::PROMPT;
  EXPECT_EQ(engine.readCount(level.size()), level);
  engine.readFor(200);
  engine.closeInput();
  const std::string rest = engine.readToEnd(10000);
  EXPECT_NE(rest.find("Mi jugada: "), std::string::npos) << rest;
  EXPECT_TRUE(rest.size() >= 11 && rest.substr(rest.size() - 11) == console::PROMPT) << rest;
  EXPECT_EQ(engine.waitForExit(2000), 1);
}

// "?" (move now) and a line that is no command during a think: the move
// comes first and long before the budget, then the line's answer. (A ping
// waits for the move without ending the think.)
TEST(Resources, LineDuringThinkGetsTheMoveFirst) {
  const struct {
    const char* line;
    const char* answer;
  } cases[] = {{"?", ""}, {"exit", "Error (unknown command): EXIT\n"}};
  for (const auto& c : cases) {
    protocol::Session s;
    ASSERT_EQ(s.ask("st 60"), "");
    s.engine().writeLine("go");
    s.engine().readFor(300);
    s.engine().writeLine(c.line);
    const std::string move = s.engine().readUntil("  \n", 8000);
    EXPECT_TRUE(std::regex_search(move, std::regex("move [a-h][1-8][a-h][1-8][qrbn]?  \n$"))) << c.line << ": " << move;
    EXPECT_EQ(s.ask("force"), c.answer) << c.line;
  }
}

}  // namespace
