// The xboard protocol end to end: the real engine over pipes, driven the way
// a GUI drives it (write a line, read the answer; the pipe stays open while
// the engine thinks). Below the sessions, the clock budget as a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "support/engine_process.h"
#include "support/game_support.h"
#include "support/position_support.h"
#include "support/printed_by.h"
#include "support/protocol_session.h"

namespace {

using protocol::FEATURES;

using protocol::Session;

// The console's prompt is still open when the GUI's "xboard" arrives: a line
// feed ends it, so that the first feature line (with the engine's name) is a
// line of its own; a later "protover" gets the features alone.
TEST(ProtocolSession, HandshakeAndPing) {
  Session s;
  s.engine().writeLine("protover 2");
  EXPECT_EQ(s.engine().readCount(FEATURES.size() + 1), "\n" + FEATURES);
  s.engine().writeLine("protover 2");
  EXPECT_EQ(s.engine().readCount(FEATURES.size()), FEATURES);
  EXPECT_EQ(s.ask("accepted setboard"), "");
  s.engine().writeLine("ping 7");
  EXPECT_EQ(s.engine().readUntil("\n"), "pong 7\n");
  s.engine().writeLine("quit");
  EXPECT_EQ(s.engine().waitForExit(), 1);
}

// Silent commands and their effects, each checked through what follows.
TEST(ProtocolSession, ForceUndoRemoveAndSides) {
  Session s;
  EXPECT_EQ(s.ask("new"), "");
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("force"), "") << "a second force keeps force mode";
  EXPECT_EQ(s.ask("e2e4"), "") << "force mode: no reply";
  EXPECT_EQ(s.ask("undo"), "") << "the first move of a game can be taken back";
  EXPECT_EQ(s.ask("e2e4"), "") << "e2e4 is legal again after undo";
  EXPECT_EQ(s.ask("e7e5"), "");
  EXPECT_EQ(s.ask("remove"), "");
  EXPECT_EQ(s.ask("e2e4"), "") << "remove took back both moves";
  EXPECT_EQ(s.ask("e7e5"), "");
  EXPECT_EQ(s.ask("white"), "") << "no reply to a colour command";
  EXPECT_EQ(s.ask("d7d5"), "Error (unknown command): D7D5\n") << "White is to move now";
  EXPECT_EQ(s.ask("black"), "");
  EXPECT_EQ(s.ask("d7d5"), "");
  EXPECT_EQ(s.ask("e5e4"), "Error (unknown command): E5E4\n");
  EXPECT_EQ(s.ask("e2e5"), "Error (unknown command): E2E5\n");
  EXPECT_EQ(s.ask("easy"), "");
  EXPECT_EQ(s.ask("post"), "");
}

TEST(ProtocolSession, KingLeftInCheckAndPromotionLetters) {
  Session s;
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("setboard 7k/8/8/8/8/8/3r4/4K3 w - - 0 1"), "");
  EXPECT_EQ(s.ask("e1e2"), "\nRey blanco en e2 en jaque\nError (unknown command): E1E2\n");
  EXPECT_EQ(s.ask("e1f1"), "") << "the refused move changed nothing";
  EXPECT_EQ(s.ask("setboard 7k/P7/8/8/8/8/8/4K3 w - - 0 1"), "");
  EXPECT_EQ(s.ask("a7a8n"), "");
  EXPECT_EQ(s.ask("h8h7"), "");
  EXPECT_EQ(s.ask("a8b6"), "") << "a7a8n made a knight";
  EXPECT_EQ(s.ask("setboard 7k/P7/8/8/8/8/8/K7 w - - 0 1"), "");
  EXPECT_EQ(s.ask("a7a8r"), "");
  EXPECT_EQ(s.ask("h8g7"), "");
  EXPECT_EQ(s.ask("a8a1"), "Error (unknown command): A8A1\n") << "a rook cannot pass its own king";
  EXPECT_EQ(s.ask("a8a2"), "") << "a7a8r made a rook";
}

TEST(ProtocolSession, Setboard) {
  Session s;
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("setboard 8/8/8/8/8/8/8/K6k b - - 0 1"), "");
  EXPECT_EQ(s.ask("h1h2"), "") << "Black to move in the position set up";
  EXPECT_EQ(s.ask("setboard 8/8/8/8/8/8/8/8 w - - 0 1"), "tellusererror Illegal position\n");
  EXPECT_EQ(s.ask("e2e4"), "") << "an illegal position gives the start position";
  EXPECT_EQ(s.ask("setboard"), "tellusererror Illegal position\n");
  EXPECT_EQ(s.ask("setboard "), "tellusererror Illegal position\n");
  EXPECT_EQ(s.ask("g1f3"), "");
}

TEST(ProtocolSession, ThinksOnGo) {
  Session s;
  EXPECT_EQ(s.ask("new"), "");
  EXPECT_EQ(s.ask("sd 3"), "");
  const std::string move = s.moveAfter("go");
  vtest::setUp();
  EXPECT_TRUE(vtest::play(move)) << move;
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("e7e5"), "") << "the engine's move was played on its board";
}

TEST(ProtocolSession, ReplyToMovesIsLegal) {
  Session s;
  EXPECT_EQ(s.ask("new"), "");
  EXPECT_EQ(s.ask("sd 3"), "");
  vtest::setUp();
  const char* const mine[] = {"e2e4", "g1f3", "f1c4", "d2d3"};
  for (const char* move : mine) {
    if (!vtest::play(move)) break;  // the engine's replies may have blocked it
    const std::string reply = s.moveAfter(move);
    ASSERT_TRUE(vtest::play(reply)) << "illegal reply " << reply;
  }
}

// The board as a GUI sends it in edit mode, then a think on it.
TEST(ProtocolSession, EditModeThenGo) {
  Session s;
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("edit\n#\nKe1\nPa2\nRh1\nc\nKe8\nPa7\n."), "");
  EXPECT_EQ(s.ask("sd 3"), "");
  const std::string reply = s.moveAfter("go");
  vtest::setUp("4k3/p7/8/8/8/8/P7/4K2R w - - 0 1");
  EXPECT_TRUE(vtest::play(reply)) << reply;
  EXPECT_NE(reply, "e1g1") << "an edited board has no castling rights";
  EXPECT_EQ(s.ask("edit\n#\n."), "ERROR, POSICION ILEGAL \n");
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("e2e4"), "") << "a board without kings gives the start position";
  // A GUI's tokens that place nothing (a square cleared with x, a letter of
  // no man) get no line: only the console names them.
  EXPECT_EQ(s.ask("edit\n#\nKe1\nxa2\nZe4\nCe4\nKe8\n."), "");
}

TEST(ProtocolSession, StalemateAndMateResults) {
  Session s;
  EXPECT_EQ(s.ask("setboard k7/2Q5/1K6/8/8/8/8/8 b - - 0 1"), "");
  EXPECT_EQ(s.ask("go"), "1/2-1/2 {Stalemate}\n");
  EXPECT_EQ(s.ask("setboard k7/1Q6/1K6/8/8/8/8/8 b - - 0 1"), "");
  EXPECT_EQ(s.ask("go"), "") << "a checkmated engine prints nothing";
}

TEST(ProtocolSession, NewLeavesForceMode) {
  Session s;
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("new"), "");
  EXPECT_EQ(s.ask("st 1"), "");
  // Not in force mode any more: a received move is answered.
  s.moveAfter("e2e4");
}

// "playother" leaves force mode without a think: the engine takes the side
// not on move, so the GUI's next move is answered.
TEST(ProtocolSession, PlayOtherAnswersTheNextMove) {
  Session s;
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("sd 3"), "");
  EXPECT_EQ(s.ask("e2e4"), "");
  EXPECT_EQ(s.ask("playother"), "") << "no think: the side to move is the GUI's";
  const std::string reply = s.moveAfter("e7e5");
  vtest::setUp();
  ASSERT_TRUE(vtest::play("e2e4"));
  ASSERT_TRUE(vtest::play("e7e5"));
  EXPECT_TRUE(vtest::play(reply)) << reply;
}

TEST(ProtocolSession, LineDuringThinkStopsItAndIsAnsweredAfterTheMove) {
  Session s;
  EXPECT_EQ(s.ask("st 60"), "");
  s.engine().writeLine("go");
  s.engine().readFor(300);
  s.engine().writeLine("ping 99");
  const std::string out = s.engine().readUntil("pong 99\n", 8000);
  ASSERT_FALSE(out.empty()) << s.engine().pending();
  const size_t move = out.find("move ");
  ASSERT_NE(move, std::string::npos) << out;
  EXPECT_LT(move, out.find("pong 99")) << "the move comes before the answer";
}

TEST(ProtocolSession, EndOfInputReturnsToConsoleWhichEnds) {
  Session s;
  EXPECT_EQ(s.ask("new"), "");
  s.engine().closeInput();
  EXPECT_EQ(s.engine().readToEnd(), "Su jugada: ");
  EXPECT_EQ(s.engine().waitForExit(), 1);
}

TEST(ProtocolSession, AbsurdNumbersLeaveTheEngineWorking) {
  Session s;
  // A ping without a number repeats the last one.
  EXPECT_EQ(s.ask("ping"), "pong 0\n");
  EXPECT_EQ(s.ask("ping x"), "pong 1\n");
  s.engine().writeLine("ping 1099511627776");
  EXPECT_EQ(s.engine().readUntil("\n"), "pong 2147483647\n");
  const char* const lines[] = {"sd", "sd -5", "st 1099511627776", "st -3", "level 1099511627776 5 1099511627776",
                               "level -40 5 -3", "level", "otim 1099511627776", "time 1099511627776", "time -100",
                               "otim -5", "time 0", "level 0 0 0", "time abc"};
  for (const char* line : lines) EXPECT_EQ(s.ask(line), "") << line;
  EXPECT_EQ(s.ask("sd 2"), "");
  s.moveAfter("go");
}

// Six hundred legal plies in force mode, then a think: a legal move.
TEST(ProtocolSession, LongGameInForceMode) {
  Session s;
  EXPECT_EQ(s.ask("force"), "");
  vtest::setUp();
  const std::vector<std::string> game = shufflingGame(600);
  std::string all;
  for (const std::string& m : game) {
    ASSERT_TRUE(vtest::play(m)) << m;
    all += m + "\n";
  }
  s.engine().write(all);
  EXPECT_EQ(s.ask("sd 3"), "");
  const std::string reply = s.moveAfter("go");
  EXPECT_TRUE(vtest::play(reply)) << reply;
}

// The clock and limit commands, read in process: what each line sets in the
// session's clock, in `level` and in `maxDepth` (the others as newGame left
// them: level 10000, depth 64), with the numbers in the protocol's units
// (seconds for level's increment and st, centiseconds for time and otim).
struct SettingCase {
  const char* name;
  std::vector<const char*> lines;
  ProtocolClock clock;  // levelMoves, nextControlMoves, incrementMs, opponentTimeMs
  int level;
  int maxDepth;
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }

class ProtocolSettings : public testing::TestWithParam<SettingCase> {};

TEST_P(ProtocolSettings, LinesSetTheClockAndTheLimits) {
  const SettingCase& c = GetParam();
  newGame();
  // The budget's own rules: the reserve per move comes off the clock
  // before them (ProtocolOptions.MoveOverheadComesOffTheClock).
  moveOverheadMs = 0;
  ProtocolSession session = {};
  for (const char* line : c.lines) {
    const std::string text = std::string(line) + "\n";
    EXPECT_EQ(printedBy([&] { obeyProtocolLine(session, text.c_str()); }), "") << line;
  }
  EXPECT_EQ(session.clock.levelMoves, c.clock.levelMoves);
  EXPECT_EQ(session.clock.nextControlMoves, c.clock.nextControlMoves);
  EXPECT_EQ(session.clock.incrementMs, c.clock.incrementMs);
  EXPECT_EQ(session.clock.opponentTimeMs, c.clock.opponentTimeMs);
  EXPECT_EQ(level, c.level);
  EXPECT_EQ(maxDepth, c.maxDepth);
  moveOverheadMs = MOVE_OVERHEAD_DEFAULT_MS;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProtocolSettings,
    testing::Values(
        // An empty line is skipped, without a reply.
        SettingCase{"emptyLine", {""}, {0, 0, 0, 0}, 10000, 64},
        SettingCase{"levelWithControl", {"level 40 5 0"}, {40, 40, 0, 0}, 10000, 64},
        // The base time is one word, minutes or minutes:seconds, and not read.
        SettingCase{"levelIncrement", {"level 0 2 12"}, {0, 0, 12000, 0}, 10000, 64},
        SettingCase{"levelBaseWithSeconds", {"level 0 2:30 3"}, {0, 0, 3000, 0}, 10000, 64},
        SettingCase{"levelNegative", {"level -3 5 -2"}, {0, 0, 0, 0}, 10000, 64},
        SettingCase{"otim", {"otim 15000"}, {0, 0, 0, 150000}, 10000, 64},
        SettingCase{"st", {"st 5"}, {0, 0, 0, 0}, 5000, 64},
        SettingCase{"sd", {"sd 7"}, {0, 0, 0, 0}, DEPTH_ONLY_BUDGET_MS, 7},
        // time 30000 centiseconds with 40 moves to go: 300000 / 30.
        SettingCase{"timeWithControl", {"level 40 5 0", "time 30000"}, {40, 40, 0, 0}, 10000, 64},
        // Sudden death, behind the opponent: 300000 / 40.
        SettingCase{"timeBehind", {"level 0 5 0", "otim 40000", "time 30000"}, {0, 0, 0, 400000}, 7500, 64},
        // With an increment, ahead: 260000 / 26 + 2000.
        SettingCase{"timeWithIncrement", {"level 0 5 2", "otim 1000", "time 26000"}, {0, 0, 2000, 10000}, 12000,
                    64}),
    [](const testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

// The budget rules of "time" with the clamps that keep a think off the flag.
struct BudgetCase {
  const char* name;
  ProtocolClock clock;
  int gamePly;
  int engineSide;
  long long remainingMs;
  int level;
  int movesToGo;
};

void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.name; }

class TimeBudget : public testing::TestWithParam<BudgetCase> {};

TEST_P(TimeBudget, Level) {
  const BudgetCase& c = GetParam();
  newGame();
  gamePly = c.gamePly;
  engineSide = c.engineSide;
  ProtocolClock clock = c.clock;
  applyTimeBudget(clock, c.remainingMs);
  gamePly = 0;
  EXPECT_EQ(level, c.level);
  EXPECT_EQ(movesToGo, c.movesToGo);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TimeBudget,
    testing::Values(
        // level 40 5 0, time 30000 at the start: r = 40, 300000 / 30.
        BudgetCase{"control40", {40, 40, 0, 0}, 0, -1, 300000, 10000, 40},
        // level 0 2 12, otim 15000, time 12000: behind, 120000 / 36 + 12000.
        BudgetCase{"incrementBehind", {0, 0, 12000, 150000}, 0, -1, 120000, 15333, 20},
        // level 0 5 0, otim 10000, time 30000: 300000 / 30; otim 40000: / 40.
        BudgetCase{"suddenDeathAhead", {0, 0, 0, 100000}, 0, -1, 300000, 10000, 20},
        BudgetCase{"suddenDeathBehind", {0, 0, 0, 400000}, 0, -1, 300000, 7500, 20},
        // Increment, ahead: t / 26 + inc = 260000 / 26 + 2000.
        BudgetCase{"incrementAhead", {0, 0, 2000, 0}, 0, -1, 260000, 12000, 20},
        // White engine after 78 plies with 40 moves: r = 40 - 39 - 1 = 0, a new control.
        BudgetCase{"controlReached", {40, 40, 0, 0}, 78, WHITE, 200000, 5000, 40},
        // r = 1: half the time, but never more than t / 2.
        BudgetCase{"lastMoveBeforeControl", {40, 40, 0, 0}, 76, WHITE, 200000, 100000, 1},
        // r = 3: 60000 / 3, below the t / 2 ceiling of a near control.
        BudgetCase{"fewMovesLeft", {40, 40, 0, 0}, 72, WHITE, 60000, 20000, 3},
        // 200 plies entered in force mode: the control moves on to 120; r = 120 - 100 = 20.
        BudgetCase{"pastTheControl", {40, 40, 0, 0}, 200, -1, 100000, 5000, 20},
        // Near the flag: the increment would exceed t / 3.
        BudgetCase{"flagClampIncrement", {0, 0, 5000, 0}, 0, -1, 3000, 1000, 20},
        // No time at all: at least 1 ms.
        BudgetCase{"noTime", {0, 0, 0, 0}, 0, -1, 0, 1, 20},
        BudgetCase{"negativeTime", {40, 40, 0, 0}, 0, -1, -500, 1, 40}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

}  // namespace
