// The xboard protocol end to end: the real engine over pipes, driven the way
// a GUI drives it (write a line, read the answer; the pipe stays open while
// the engine thinks). Below the sessions, the clock budget as a table.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "game/notation.h"
#include "search/search.h"
#include "support/engine_process.h"
#include "support/game_support.h"
#include "support/position_support.h"
#include "support/printed_by.h"
#include "support/protocol_session.h"
#include "xboard/xboard.h"

namespace {

using protocol::FEATURES;

using protocol::Session;

// The console's prompt is still open when the GUI's "xboard" arrives: a line
// feed ends it at once (the session reads it), so that every answer, the
// feature lines or a version 1 GUI's first move, is a line of its own.
TEST(ProtocolSession, HandshakeAndPing) {
  Session s;
  s.engine().writeLine("protover 2");
  EXPECT_EQ(s.engine().readCount(FEATURES.size()), FEATURES);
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
  EXPECT_EQ(s.ask("d7d5"), "Illegal move: d7d5\n") << "White is to move now";
  EXPECT_EQ(s.ask("black"), "");
  EXPECT_EQ(s.ask("d7d5"), "");
  EXPECT_EQ(s.ask("e5e4"), "Illegal move: e5e4\n");
  EXPECT_EQ(s.ask("e2e5"), "Illegal move: e2e5\n");
  EXPECT_EQ(s.ask("easy"), "");
  EXPECT_EQ(s.ask("post"), "");
}

TEST(ProtocolSession, KingLeftInCheckAndPromotionLetters) {
  Session s;
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("setboard 7k/8/8/8/8/8/3r4/4K3 w - - 0 1"), "");
  EXPECT_EQ(s.ask("e1e2"), "\nRey blanco en e2 en jaque\nIllegal move: e1e2\n");
  EXPECT_EQ(s.ask("e1f1"), "") << "the refused move changed nothing";
  EXPECT_EQ(s.ask("setboard 7k/P7/8/8/8/8/8/4K3 w - - 0 1"), "");
  EXPECT_EQ(s.ask("a7a8n"), "");
  EXPECT_EQ(s.ask("h8h7"), "");
  EXPECT_EQ(s.ask("a8b6"), "") << "a7a8n made a knight";
  EXPECT_EQ(s.ask("setboard 7k/P7/8/8/8/8/8/K7 w - - 0 1"), "");
  EXPECT_EQ(s.ask("a7a8r"), "");
  EXPECT_EQ(s.ask("h8g7"), "");
  EXPECT_EQ(s.ask("a8a1"), "Illegal move: a8a1\n") << "a rook cannot pass its own king";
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
  // White to move with Black's king in check from g5: no game reaches it.
  EXPECT_EQ(s.ask("setboard 5rk1/5p1p/8/6Q1/K7/8/8/nn5b w - - 0 1"), "tellusererror Illegal position\n");
  EXPECT_EQ(s.ask("e2e4"), "") << "the start position instead";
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

// "go" with no legal move answers the result: a stalemate, or a mate of
// either side (a client waits for a line).
TEST(ProtocolSession, StalemateAndMateResults) {
  Session s;
  EXPECT_EQ(s.ask("setboard k7/2Q5/1K6/8/8/8/8/8 b - - 0 1"), "");
  EXPECT_EQ(s.ask("go"), "1/2-1/2 {Stalemate}\n");
  EXPECT_EQ(s.ask("setboard k7/1Q6/1K6/8/8/8/8/8 b - - 0 1"), "");
  EXPECT_EQ(s.ask("go"), "1-0 {White mates}\n");
  EXPECT_EQ(s.ask("setboard 8/8/8/8/8/1k6/1q6/K7 w - - 0 1"), "");
  EXPECT_EQ(s.ask("go"), "0-1 {Black mates}\n");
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

// The lines a client sends while the engine thinks on its move do not end
// the think: a draw offer, the clocks, post and nopost, the silent words,
// and a hint and a ping, answered after the move in their order (the pong
// last, so the client knows the move came first).
TEST(ProtocolSession, LinesDuringTheThinkLeaveItRunning) {
  Session s;
  EXPECT_EQ(s.ask("st 2"), "");
  const auto start = std::chrono::steady_clock::now();
  s.engine().writeLine("go");
  s.engine().readFor(300);
  for (const char* line : {"draw", "time 6000", "otim 6000", "post", "nopost", "computer", "name Someone",
                           "rating 2100 1900", "result *", "hint", "ping 99"})
    s.engine().writeLine(line);
  const std::string out = s.engine().readUntil("pong 99\n", 10000);
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_FALSE(out.empty()) << s.engine().pending();
  EXPECT_GE(ms, 1000) << "the think ran on its clock (no iteration starts after 60 % of 2 s): " << out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("move ([a-h][1-8][a-h][1-8])  \nHint: ([a-h][1-8][a-h][1-8])\npong 99\n$")))
      << out;
  vtest::setUp();
  EXPECT_TRUE(vtest::play(m[1].str()));
  EXPECT_TRUE(vtest::play(m[2].str())) << "the hint is for the position after the move: " << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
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

// ---- GUIs that speak protocol version 1 (no "protover") ----

// The thinking lines of a text ("6 25 12 3400    e2-e4 ..."), with an
// optional pondered move in parentheses before the moves.
const std::regex THINKING_LINE(R"((^|\n)(\d+) (-?\d+) \d+ \d+    )");

size_t thinkingLines(const std::string& out) {
  return static_cast<size_t>(std::distance(std::sregex_iterator(out.begin(), out.end(), THINKING_LINE),
                                           std::sregex_iterator()));
}

// A version 1 GUI gets no thinking output until it sends "post"; a version
// 2 GUI gets it unless it chose ("nopost" before "protover 2" keeps it off).
TEST(ProtocolVersionOne, ThinkingOutputOnlyAfterPost) {
  {
    Session s;
    EXPECT_EQ(s.ask("sd 6"), "");
    s.engine().writeLine("go");
    const std::string out = s.engine().readUntil("  \n");
    EXPECT_TRUE(std::regex_match(out, std::regex("move [a-h][1-8][a-h][1-8]  \n"))) << out;
    EXPECT_EQ(s.ask("force"), "");
    EXPECT_EQ(s.ask("post"), "");
    s.engine().writeLine("go");
    EXPECT_GT(thinkingLines(s.engine().readUntil("  \n")), 0u) << "post switches them on";
  }
  for (const bool chose : {false, true}) {
    SCOPED_TRACE(chose);
    Session s;
    if (chose) {
      EXPECT_EQ(s.ask("nopost"), "");
    }
    s.engine().writeLine("protover 2");
    EXPECT_EQ(s.engine().readCount(FEATURES.size()), FEATURES);
    EXPECT_EQ(s.ask("sd 6"), "");
    s.engine().writeLine("go");
    const std::string out = s.engine().readUntil("  \n");
    EXPECT_EQ(thinkingLines(out) > 0, !chose) << out;
  }
}

// The first thing a version 1 GUI reads after "xboard" is a line of its own:
// the move is never glued to the console's prompt (the sequence a GUI that
// sends no protover uses).
TEST(ProtocolVersionOne, FirstMoveIsALineOfItsOwn) {
  EngineProcess engine(engineBinary());
  engine.write("xboard\nrandom\neasy\nsd 1\nforce\nd2d4\ngo\n");
  const std::string out = engine.readUntil("  \n");
  EXPECT_TRUE(std::regex_search(out, std::regex("Su jugada: \nmove [a-h][1-8][a-h][1-8]  \n$"))) << out;
  engine.writeLine("quit");
  EXPECT_EQ(engine.waitForExit(), 1);
}

// A version 1 GUI's whole game: "xboard", "level 40 0 0" and a depth, then
// only moves. Every answer is exactly one move line, legal on the GUI's
// board, until the game ends (a mate or stalemate, answered with its result
// when the engine is to move) or 200 plies have been played.
TEST(ProtocolVersionOne, ScriptedGuiPlaysAWholeGame) {
  EngineProcess engine(engineBinary());
  engine.write("xboard\nrandom\nlevel 40 0 0\nsd 2\n");
  vtest::setUp();
  ASSERT_FALSE(engine.readUntil("Su jugada: ").empty());
  ASSERT_EQ(engine.readUntil("\n"), "\n") << "the prompt ends at once";
  int plies = 0;
  std::string last;
  while (plies < 200) {
    std::vector<Move> legal = legalMoves();
    if (legal.empty()) break;
    // The GUI's side: a capture when there is one, else a move chosen by the ply.
    Move chosen = legal[static_cast<size_t>(plies * 7) % legal.size()];
    for (const Move& m : legal)
      if (m.captured != 0) chosen = m;
    const std::string mine = vtest::moveText(chosen);
    ASSERT_TRUE(vtest::play(mine));
    plies++;
    engine.writeLine(mine);
    if (legalMoves().empty()) {
      // The GUI's move ended the game: the engine to move answers its result.
      last = engine.readUntil("}\n");
      break;
    }
    const std::string reply = engine.readUntil("  \n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(reply, m, std::regex("move ([a-h][1-8][a-h][1-8][qrbn]?)  \n")))
        << "after " << mine << " at ply " << plies << ": " << reply << engine.pending();
    ASSERT_TRUE(vtest::play(m[1].str())) << "illegal reply " << reply;
    plies++;
  }
  EXPECT_TRUE(last.empty() || last == "1-0 {White mates}\n" || last == "0-1 {Black mates}\n" ||
              last == "1/2-1/2 {Stalemate}\n")
      << last;
  EXPECT_GT(plies, 20);
  engine.writeLine("quit");
  EXPECT_EQ(engine.waitForExit(), 1);
}

// A mate found before the first thinking depth still gets its line before
// the move, with the mate as xboard reads it: 100000 + the moves to mate.
TEST(ProtocolSession, MateInOneShowsItsLineAndMateScore) {
  Session s;
  EXPECT_EQ(s.ask("post"), "");
  EXPECT_EQ(s.ask("setboard 1k6/ppp5/8/8/8/8/8/R3K2Q w - - 0 1"), "");
  EXPECT_EQ(s.ask("sd 12"), "");
  s.engine().writeLine("go");
  const std::string out = s.engine().readUntil("  \n");
  EXPECT_TRUE(std::regex_match(out, std::regex("\\d+ 100001 \\d+ \\d+    h1-h8 \nmove h1h8  \n"))) << out;
}

// The protocol's thinking line: mates as 100000 + N (N the moves to mate)
// and -100000 - N, other scores as they are; an interrupted line prints
// nothing in the protocol (the console's empty line is no protocol line).
TEST(ProtocolThinkingLine, ScoresAndInterruptedLines) {
  struct Case {
    int score;
    bool stopped;
    const char* start;  // the line's beginning, "" for nothing at all
  } cases[] = {
      {25, false, "9 25 "},
      {-700, false, "9 -700 "},
      {MATE_SCORE - 1, false, "9 100001 "},       // mates with its move
      {MATE_SCORE - 3, false, "9 100002 "},       // mate in 2
      {-(MATE_SCORE - 2), false, "9 -100001 "},   // mated after its move
      {-(MATE_SCORE - 4), false, "9 -100002 "},
      {MATE_THRESHOLD, false, "9 31900 "},        // no mate: centipawns
      {25, true, ""},
  };
  for (const Case& c : cases) {
    vtest::setUp();
    pvTable[0][0] = {35, 55};
    pvTable[0][1] = {0, 0};
    moveStack[0] = Move{35, 55, 0, 0, 0, 0, 0};
    moveListStart[1] = 1;
    stopSearch = c.stopped;
    searchStartMs = clockMs();
    xboardMode = 1;
    const std::string out = printedBy([&] { printThinkingLine(9, c.score); });
    xboardMode = 0;
    stopSearch = 0;
    if (c.start[0] == 0)
      EXPECT_EQ(out, "") << c.score;
    else
      EXPECT_EQ(out.rfind(c.start, 0), 0u) << c.score << ": " << out;
  }
  releaseHashTables();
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
        // With a clock in force, sd only limits the depth: both are observed.
        SettingCase{"sdBesideSt", {"st 5", "sd 7"}, {0, 0, 0, 0}, 5000, 7},
        SettingCase{"sdBesideTime", {"level 40 5 0", "time 30000", "sd 7"}, {40, 40, 0, 0}, 10000, 7},
        // new resets the level and the depth, and takes the clock away.
        SettingCase{"newResetsLimits", {"st 5", "sd 7", "new"}, {0, 0, 0, 0}, 10000, 64},
        SettingCase{"sdAfterNew", {"st 5", "new", "sd 7"}, {0, 0, 0, 0}, DEPTH_ONLY_BUDGET_MS, 7},
        // A set-up position keeps the limits the GUI sent before it.
        SettingCase{"sdThenSetboard", {"sd 3", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1"}, {0, 0, 0, 0},
                    DEPTH_ONLY_BUDGET_MS, 3},
        SettingCase{"stAndSdThenSetboard", {"st 2", "sd 3", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1"},
                    {0, 0, 0, 0}, 2000, 3},
        // Seconds with decimals: st and level's increment.
        SettingCase{"stDecimal", {"st 0.5"}, {0, 0, 0, 0}, 500, 64},
        SettingCase{"levelDecimalIncrement", {"level 0 2 0.5"}, {0, 0, 500, 0}, 10000, 64},
        SettingCase{"levelBaseMinutesSecondsDecimal", {"level 40 0:30.5 1.25"}, {40, 40, 1250, 0}, 10000, 64},
        SettingCase{"stNotANumber", {"st 3", "st nan", "st inf", "st x"}, {0, 0, 0, 0}, 3000, 64},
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
