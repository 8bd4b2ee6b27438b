// The xboard driver's analysis mode, pondering, cores and memory, options,
// hints and draw offers, end to end over pipes as a GUI drives them (and
// the rules that need exact numbers, in process).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "game/notation.h"
#include "search/search.h"
#include "support/engine_process.h"
#include "support/position_support.h"
#include "support/printed_by.h"
#include "support/protocol_session.h"
#include "support/stdin_text.h"
#include "xboard/xboard.h"

namespace {

using protocol::Session;
using Clock = std::chrono::steady_clock;
// An answer "at once", allowing for a machine loaded by the other tests: a
// command held back until a search ends waits for the session's timeout.
constexpr int AT_ONCE_MS = 1500;

long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// CPU time the process has used so far, in clock ticks (user + system).
long long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; i++) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

// Whether the process computes (pondering or analysing) or sits idle.
bool busy(pid_t pid) {
  const long long before = cpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return cpuTicks(pid) - before >= 10;  // a searching thread uses about 50 in that time
}

int threadCount(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

long long virtualKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7));
  return -1;
}

// The first move of every thinking line in the text ("e2-e4" as "e2e4").
std::vector<std::string> lineFirstMoves(const std::string& out) {
  std::vector<std::string> moves;
  static const std::regex thinking(R"((^|\n)\d+ -?\d+ \d+ \d+    ([a-h][1-8])-([a-h][1-8]) )");
  for (std::sregex_iterator it(out.begin(), out.end(), thinking), end; it != end; ++it)
    moves.push_back((*it)[2].str() + (*it)[3].str());
  return moves;
}

// The depths of the thinking lines in the text.
std::vector<int> lineDepths(const std::string& out) {
  std::vector<int> depths;
  static const std::regex thinking(R"((^|\n)(\d+) -?\d+ \d+ \d+    )");
  for (std::sregex_iterator it(out.begin(), out.end(), thinking), end; it != end; ++it)
    depths.push_back(std::stoi((*it)[2].str()));
  return depths;
}

// What the engine prints until its search has ended (it then uses no CPU).
// Idle means two quiet windows in a row: on a loaded machine a searching
// engine can be left without a core for one of them.
std::string untilIdle(Session& s, int timeoutMs = 20000) {
  std::string out;
  const auto start = Clock::now();
  for (int quiet = 0; quiet < 2;) {
    const long long before = cpuTicks(s.engine().pid());
    out += s.engine().readFor(200);
    quiet = cpuTicks(s.engine().pid()) - before <= 1 ? quiet + 1 : 0;
    if (msSince(start) > timeoutMs) break;
  }
  return out;
}

// ---- Analysis ----

// Analysis follows the position: moves, undo, remove, setboard, edit and new
// restart it; exclude and include narrow the root; "." reports the status of
// the search (here one that has ended at its depth limit); exit leaves it.
TEST(ProtocolAnalysis, FollowsThePositionAndItsRootMoves) {
  Session s;
  EXPECT_EQ(s.ask("sd 7"), "");
  EXPECT_EQ(s.ask("post"), "");
  s.engine().writeLine("analyze");
  std::vector<std::string> first = lineFirstMoves(untilIdle(s));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back()[1], '2') << "White's move first: " << first.back();
  std::smatch m;
  const std::string status = s.ask(".");
  ASSERT_TRUE(std::regex_match(status, m, std::regex(R"(stat01: \d+ \d+ 7 0 20 ([a-h][1-8][a-h][1-8])\n)")))
      << status;
  EXPECT_EQ(m[1].str(), first.back()) << "the status names the best move of the last line";

  s.engine().writeLine("e2e4");
  first = lineFirstMoves(untilIdle(s));
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first.back()[1] == '7' || first.back()[1] == '8') << "Black's move after e2e4: " << first.back();

  s.engine().writeLine("undo");
  first = lineFirstMoves(untilIdle(s));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back()[1], '2') << "White to move again after undo: " << first.back();

  // Mate in one with the queen (h1h8); the rook is blocked.
  s.engine().writeLine("setboard 1k6/ppp5/8/8/8/8/8/R3K2Q w - - 0 1");
  first = lineFirstMoves(untilIdle(s));
  ASSERT_FALSE(first.empty());
  const std::string mate = first.back();
  EXPECT_EQ(mate, "h1h8");
  s.engine().writeLine("exclude " + mate);
  first = lineFirstMoves(untilIdle(s));
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first.back(), mate) << "the excluded move is not searched";
  // The refusal, then the analysis searched again (its lines may follow).
  const std::string refused = s.ask("exclude e2e4");
  EXPECT_EQ(refused.rfind("Error (not a legal move): exclude e2e4\n", 0), 0u) << refused;
  untilIdle(s);
  s.engine().writeLine("include all");
  first = lineFirstMoves(untilIdle(s));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), mate) << "include all gives every move back";
  EXPECT_EQ(s.ask("exclude all"), "") << "nothing left to search";
  EXPECT_EQ(s.ask("."), "stat01: 0 0 0 0 0\n");
  s.engine().writeLine("include " + mate);
  ASSERT_FALSE(untilIdle(s).empty());
  EXPECT_TRUE(std::regex_match(s.ask("."), std::regex("stat01: \\d+ \\d+ \\d+ 0 1 " + mate + "\n")))
      << "one root move";

  // The board editor and "new" keep the analysis going on their positions.
  s.engine().writeLine("edit\n#\nKe1\nRa1\nc\nKg8\nPf7\nPg7\nPh7\n.");
  first = lineFirstMoves(untilIdle(s));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), "a1a8") << "the back-rank mate of the edited board";
  s.engine().writeLine("new\nsd 7");  // a new game has no depth limit
  first = lineFirstMoves(untilIdle(s));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back()[1], '2');
  s.engine().writeLine("e2e4");
  ASSERT_FALSE(untilIdle(s).empty());
  s.engine().writeLine("e7e5");
  ASSERT_FALSE(untilIdle(s).empty());
  s.engine().writeLine("remove");
  first = lineFirstMoves(untilIdle(s));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back()[1], '2') << "remove took both moves back";

  EXPECT_EQ(s.ask("exit"), "");
  EXPECT_EQ(s.ask("e2e4"), "") << "after exit: still force-like, a move gets no analysis and no reply";
  EXPECT_EQ(s.engine().readFor(300), "");
  EXPECT_EQ(s.ask("."), "") << "no status outside analysis";
}

// The thinking lines of the output, each played out legal move by move from
// the FEN; the lengths of the lines from depth 9 on, shortest first.
std::vector<size_t> deepLineLengths(const std::string& out, const char* fen) {
  static const std::regex thinking(R"((^|\n)(\d+) -?\d+ \d+ \d+    ((?:[a-h][1-8]-[a-h][1-8] )+))");
  std::vector<size_t> lengths;
  for (std::sregex_iterator it(out.begin(), out.end(), thinking), end; it != end; ++it) {
    std::vector<std::string> moves;
    const std::string line = (*it)[3];
    for (size_t at = 0; at + 5 <= line.size(); at += 6) moves.push_back(line.substr(at, 2) + line.substr(at + 3, 2));
    vtest::setUp(fen);
    for (const std::string& m : moves) EXPECT_TRUE(vtest::play(m)) << m << " in " << line;
    if (std::stoi((*it)[2]) >= 9) lengths.push_back(moves.size());
  }
  std::sort(lengths.begin(), lengths.end());
  return lengths;
}

// Analysis shows whole lines: the search's line extended from the
// transposition table as far as it is legal, in the thinking line's own
// "e2-e4" form; each line is legal move by move, and from depth 9 on the
// median line has at least 8 moves.
TEST(ProtocolAnalysis, WholeLines) {
  const char* const fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  Session s;
  EXPECT_EQ(s.ask(std::string("setboard ") + fen), "");
  EXPECT_EQ(s.ask("sd 11"), "");
  EXPECT_EQ(s.ask("post"), "");
  s.engine().writeLine("analyze");
  const std::string out = untilIdle(s);
  const std::vector<size_t> deepLengths = deepLineLengths(out, fen);
  ASSERT_FALSE(deepLengths.empty()) << out;
  EXPECT_GE(deepLengths[deepLengths.size() / 2], 8u) << out;
  EXPECT_EQ(s.ask("exit"), "");
}

// The engine's own thinks show whole lines too (as analysis and UCI do),
// legal move by move (the search's own row can end after one move, where
// the table's moves take over).
TEST(ProtocolThinking, WholeLinesWhilePlaying) {
  const char* const fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  Session s;
  EXPECT_EQ(s.ask(std::string("setboard ") + fen), "");
  EXPECT_EQ(s.ask("sd 11"), "");
  EXPECT_EQ(s.ask("post"), "");
  s.engine().writeLine("go");
  const std::string out = s.engine().readUntil("  \n", 60000);
  const std::vector<size_t> deepLengths = deepLineLengths(out, fen);
  ASSERT_FALSE(deepLengths.empty()) << out;
  EXPECT_GE(deepLengths[deepLengths.size() / 2], 8u) << out;
  EXPECT_GE(deepLengths.front(), 3u) << "no deep line is cut to a move or two:\n" << out;
}

// "." during an endless analysis: the status line at once, the search going
// on (time and nodes grow); ping is answered at once too.
TEST(ProtocolAnalysis, StatusWhileSearching) {
  Session s;
  EXPECT_EQ(s.ask("nopost"), "");
  s.engine().writeLine("analyze");
  s.engine().readFor(300);
  static const std::regex stat(R"(stat01: (\d+) (\d+) (\d+) (\d+) 20 ([a-h][1-8][a-h][1-8])\n)");
  std::smatch a, b;
  const std::string first = s.ask(".");
  ASSERT_TRUE(std::regex_match(first, a, stat)) << first;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string second = s.ask(".");
  ASSERT_TRUE(std::regex_match(second, b, stat)) << second;
  EXPECT_GT(std::stoll(b[1].str()), std::stoll(a[1].str()));
  EXPECT_GT(std::stoll(b[2].str()), std::stoll(a[2].str()));
  EXPECT_LE(std::stoi(a[4].str()), 19) << "moves left at this depth";
  EXPECT_TRUE(busy(s.engine().pid()));
  const std::string hint = s.ask("hint");
  EXPECT_TRUE(std::regex_match(hint, std::regex("Hint: [a-h][1-8][a-h][1-8]\n"))) << hint;
  EXPECT_EQ(s.ask("exit"), "");
  EXPECT_FALSE(busy(s.engine().pid())) << "exit ends the search";
}

// "." caught in the middle of an iteration, in process: the first look at
// input, some thousands of nodes into the analysis, finds it waiting. The
// moves left are the legal root moves not yet begun in the iteration, and
// the move named is the one under search, as the search saw them then.
RootProgress progressAtStatus;
std::string moveAtStatus;
bool (*frontEndInput)(bool) = nullptr;
bool inputSeenWithProgress(bool consolePolling) {
  if (moveAtStatus.empty() && rootProgress.index >= 0) {
    progressAtStatus = rootProgress;
    moveAtStatus = vtest::moveText(moveStack[rootProgress.index]);
  }
  return frontEndInput(consolePolling);
}

TEST(ProtocolAnalysis, StatusCountsTheRootMovesLeft) {
  for (const std::string setup : {"new", "setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"}) {
    newGame();
    twoPlayerMode = false;
    moveAtStatus.clear();
    frontEndInput = searchHooks.inputStopsSearch;
    searchHooks.inputStopsSearch = inputSeenWithProgress;
    setStdinText("protover 2\n" + setup + "\nforce\nnopost\nanalyze\n.\nexit\n");
    xboardMode = 1;
    const std::string out = printedBy(protocolLoop);
    xboardMode = 0;
    searchHooks.inputStopsSearch = frontEndInput;
    twoPlayerMode = false;
    setStdinText("");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(stat01: \d+ \d+ \d+ (\d+) (\d+) ([a-h][1-8][a-h][1-8][qrbn]?)\n)")))
        << setup << "\n" << out;
    vtest::setUp();
    EXPECT_EQ(std::stoi(m[2]), progressAtStatus.legalMoves) << setup;
    EXPECT_EQ(std::stoi(m[1]), progressAtStatus.legalMoves - progressAtStatus.taken) << setup << ": " << m[0];
    EXPECT_GE(progressAtStatus.taken, 1) << setup;
    EXPECT_EQ(m[3].str(), moveAtStatus) << setup;
  }
  EXPECT_EQ(positionInconsistency(), nullptr);
}

// What xboard 4.9 sent in Analysis mode with periodic updates, on the
// position of the Italian game (recorded by tests/gui/xboard_analysis.sh):
// the lines with the seconds at which they came. The engine's lines of
// that session are checked for their kind, not their numbers.
TEST(ProtocolAnalysis, XboardSessionReplayed) {
  const std::vector<std::pair<double, std::string>> session = {
      {0.001, "protover 2"},     {0.008, "accepted name"},    {0.008, "accepted myname"},
      {0.008, "accepted setboard"}, {0.008, "accepted playother"}, {0.008, "accepted colors"},
      {0.008, "accepted reuse"}, {0.008, "accepted analyze"}, {0.008, "accepted ping"},
      {0.008, "accepted draw"},  {0.008, "accepted variants"}, {0.008, "accepted sigint"},
      {0.008, "accepted sigterm"}, {0.008, "accepted ics"},   {0.008, "accepted smp"},
      {0.008, "accepted memory"}, {0.008, "accepted exclude"}, {0.008, "accepted option"},
      {0.008, "accepted option"}, {0.008, "accepted option"}, {0.008, "accepted option"},
      {0.008, "accepted option"}, {0.008, "accepted done"},   {0.008, "memory 68"},
      {0.008, "cores 1"},        {0.008, "new"},              {0.008, "random"},
      {0.008, "level 40 5 0"},   {0.008, "post"},             {0.008, "hard"},
      {0.008, "easy"},           {0.008, "ping 1"},           {0.009, "force"},
      {0.009, "setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 1"},
      {0.009, "analyze"},        {2.016, "."},                {4.018, "."},
      {6.020, "."},              {8.023, "."}};
  EngineProcess engine(engineBinary());
  engine.writeLine("xboard");
  const auto start = Clock::now();
  for (const auto& [seconds, line] : session) {
    const long long due = static_cast<long long>(seconds * 1000);
    if (due > msSince(start)) std::this_thread::sleep_for(std::chrono::milliseconds(due - msSince(start)));
    engine.writeLine(line);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  engine.writeLine("quit");
  const std::string out = engine.readToEnd(5000);
  EXPECT_EQ(engine.waitForExit(), 1);
  const size_t features = out.find(protocol::FEATURES);
  ASSERT_NE(features, std::string::npos) << out;
  const size_t pong = out.find("pong 1\n");
  ASSERT_NE(pong, std::string::npos) << out;
  // After the pong: thinking lines of the analysis and a status line for
  // each ".", the search deepening all along.
  std::istringstream lines(out.substr(pong + 7));
  std::string line;
  int statusLines = 0, thinkingLines = 0, lastDepth = 0;
  long long lastNodes = 0;
  static const std::regex stat(R"(stat01: \d+ (\d+) (\d+) \d+ 33 [a-h][1-8][a-h][1-8])");
  static const std::regex thinking(R"(\d+ -?\d+ \d+ \d+    ([a-h][1-8]-[a-h][1-8] )+)");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, m, stat)) {
      statusLines++;
      EXPECT_GT(std::stoll(m[1].str()), lastNodes) << line;
      EXPECT_GE(std::stoi(m[2].str()), lastDepth) << line;
      lastNodes = std::stoll(m[1].str());
      lastDepth = std::stoi(m[2].str());
    } else if (std::regex_match(line, thinking)) {
      thinkingLines++;
    } else {
      EXPECT_TRUE(line.empty()) << "unexpected line: " << line;
    }
  }
  EXPECT_EQ(statusLines, 4);
  EXPECT_GE(thinkingLines, 5);
  EXPECT_GE(lastDepth, 7);
}

// ---- Pondering ----

// After "hard" the engine plays and then ponders on the reply it expects
// ("hint" names it). Returns the engine's move; the game is kept in the
// test's own position.
struct PonderingGame {
  Session s;
  std::string reply, expected;

  explicit PonderingGame(bool post = false) {
    vtest::setUp();
    EXPECT_EQ(s.ask(post ? "post" : "nopost"), "");
    EXPECT_EQ(s.ask("hard"), "");
    EXPECT_EQ(s.ask("st 1"), "");
    EXPECT_TRUE(vtest::play("e2e4"));
    reply = s.moveAfter("e2e4");
    EXPECT_TRUE(vtest::play(reply)) << reply;
    if (!post) {
      const std::string hint = s.ask("hint");
      std::smatch m;
      EXPECT_TRUE(std::regex_match(hint, m, std::regex("Hint: ([a-h][1-8][a-h][1-8][qrbn]?)\n"))) << hint;
      if (m.size() > 1) expected = m[1].str();
    }
  }
};

TEST(ProtocolPonder, PingIsAnsweredAtOnceAndPonderingGoesOn) {
  PonderingGame g;
  EXPECT_TRUE(busy(g.s.engine().pid())) << "pondering";
  const auto start = Clock::now();
  EXPECT_EQ(g.s.ask("ping 900"), "pong 900\n");
  EXPECT_LT(msSince(start), AT_ONCE_MS) << "not held back until a search ends";
  EXPECT_TRUE(busy(g.s.engine().pid())) << "still pondering";
  EXPECT_EQ(g.s.ask("otim 500"), "");
  EXPECT_TRUE(busy(g.s.engine().pid()));
}

// The expected reply comes: the search goes on (no iteration starts again
// from the first thinking depth) and moves within the clock sent before it.
TEST(ProtocolPonder, HitGoesOnWithTheClock) {
  PonderingGame g(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  g.s.engine().writeLine("hint");
  const std::string pondering = g.s.engine().readUntil("Hint: ", 3000);
  ASSERT_FALSE(pondering.empty()) << g.s.engine().pending();
  const std::string hintLine = g.s.engine().readUntil("\n", 1000);
  ASSERT_FALSE(hintLine.empty());
  const std::string expected = hintLine.substr(0, hintLine.size() - 1);
  const std::vector<int> before = lineDepths(pondering);
  ASSERT_FALSE(before.empty()) << "thinking lines while pondering: " << pondering;
  const auto start = Clock::now();
  g.s.engine().writeLine("time 600");
  g.s.engine().writeLine("otim 600");
  g.s.engine().writeLine(expected);
  const std::string out = g.s.engine().readUntil("  \n", 5000);
  const long long took = msSince(start);
  EXPECT_LT(took, 2000) << "a budget of 6 s / 30, twice at most";
  // The think may end short of its 200 ms (no new iteration past part of
  // the budget), but not at once, as a hit that moved at once would.
  EXPECT_GE(took, 50) << "the search goes on with the clock";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("move ([a-h][1-8][a-h][1-8][qrbn]?)  \n$"))) << out;
  for (const int depth : lineDepths(out))
    EXPECT_GE(depth, before.back()) << "the search went on, it did not start again:\n" << out;
  EXPECT_TRUE(vtest::play(expected));
  EXPECT_TRUE(vtest::play(m[1].str())) << "illegal move after the hit: " << out;
  const std::string next = g.s.ask("nopost");
  EXPECT_EQ(next.find("Error"), std::string::npos) << "the hit was a move of the game, nothing is left to obey: " << next;
}

// While pondering, each thinking line starts with the move pondered on in
// parentheses, in standard notation ("(Nf6) "); after the hit the lines are
// the engine's own again, and the think shows one before its move even when
// it ends without a new line of its own.
TEST(ProtocolPonder, LinesNameThePonderedMoveAndOneComesBeforeTheMove) {
  PonderingGame g(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  g.s.engine().writeLine("hint");
  const std::string pondering = g.s.engine().readUntil("Hint: ", 3000);
  ASSERT_FALSE(pondering.empty()) << g.s.engine().pending();
  const std::string hintLine = g.s.engine().readUntil("\n", 1000);
  const std::string expected = hintLine.substr(0, hintLine.size() - 1);
  std::string san;
  for (const Move& m : legalMoves())
    if (vtest::moveText(m) == expected) san = sanText(m, legalMoves());
  ASSERT_FALSE(san.empty()) << expected;
  std::string prefix = "(" + san + ") ";
  static const std::regex line(R"((\d+) -?\d+ \d+ \d+    (.*))");
  std::istringstream lines(pondering.substr(0, pondering.size() - 6));
  std::string text;
  int shown = 0;
  std::smatch m;
  while (std::getline(lines, text)) {
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    EXPECT_EQ(m[2].str().rfind(prefix, 0), 0u) << text;
    shown++;
  }
  EXPECT_GT(shown, 0);
  g.s.engine().writeLine("time 600");
  g.s.engine().writeLine("otim 600");
  g.s.engine().writeLine(expected);
  const std::string out = g.s.engine().readUntil("  \n", 5000);
  std::istringstream after(out);
  std::vector<std::string> afterLines;
  while (std::getline(after, text)) afterLines.push_back(text);
  ASSERT_GE(afterLines.size(), 2u) << "a thinking line before the move: " << out;
  for (size_t k = 0; k + 1 < afterLines.size(); k++) {
    ASSERT_TRUE(std::regex_match(afterLines[k], m, line)) << out;
    EXPECT_EQ(m[2].str().find('('), std::string::npos) << "no pondered move after the hit: " << out;
  }
  EXPECT_EQ(afterLines.back().rfind("move ", 0), 0u) << out;
}

// After a hit the thinking lines go on counting time and nodes from the
// start of the pondering: both cover one interval, so that a GUI's nodes
// per second are the search's own (the budget alone counts from the hit).
TEST(ProtocolPonder, HitReportsTimeAndNodesOverOneInterval) {
  PonderingGame g(true);
  const auto ponderStart = Clock::now();  // the pondering began before the move was read
  g.s.engine().writeLine("hint");
  std::string hinted = g.s.engine().readUntil("Hint: ", 3000);
  hinted += g.s.engine().readUntil("\n", 1000);
  std::smatch hint;
  ASSERT_TRUE(std::regex_search(hinted, hint, std::regex("Hint: ([a-h][1-8][a-h][1-8][qrbn]?)\n$"))) << hinted;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string pondering = hinted + g.s.engine().readFor(100);  // what the pipe holds
  static const std::regex thinking(R"((?:^|\n)(\d+) -?\d+ (\d+) (\d+)    )");
  long long nodesBefore = 0;
  for (std::sregex_iterator it(pondering.begin(), pondering.end(), thinking), end; it != end; ++it)
    nodesBefore = std::stoll((*it)[3].str());
  // A budget of 10 s: the search goes on until the first line after the hit, then "?" moves.
  g.s.engine().writeLine("time 30000");
  g.s.engine().writeLine("otim 30000");
  g.s.engine().writeLine(hint[1].str());
  std::string out;
  std::smatch line;
  const auto hit = Clock::now();
  while (!std::regex_search(out, line, thinking) && msSince(hit) < 15000) out += g.s.engine().readFor(50);
  ASSERT_FALSE(line.empty()) << "no thinking line after the hit: " << out;
  // Read a little after it was printed; the search began a little before the move was read.
  const long long searchedMs = msSince(ponderStart) - 500;
  const long long centiseconds = std::stoll(line[2].str()), nodes = std::stoll(line[3].str());
  g.s.engine().writeLine("?");
  out += g.s.engine().readUntil("  \n", 5000);
  EXPECT_NE(out.find("move "), std::string::npos) << out;
  EXPECT_GE(centiseconds * 10, searchedMs) << "the time of the whole search, pondering included: " << out;
  EXPECT_GE(nodes, nodesBefore) << out;
}

// Another move: the pondered one is taken back, the real one played, and
// the engine answers it.
TEST(ProtocolPonder, MissPlaysTheRealMove) {
  PonderingGame g;
  ASSERT_FALSE(g.expected.empty());
  std::string other;
  for (const Move& m : legalMoves())
    if (vtest::moveText(m) != g.expected) other = vtest::moveText(m);
  ASSERT_TRUE(vtest::play(other));
  ASSERT_FALSE(other.empty());
  const std::string reply = g.s.moveAfter(other, 10000);
  EXPECT_TRUE(vtest::play(reply)) << "after " << other << ": " << reply;
}

// On a loaded machine the GUI's move can wait in the pipe while the
// pondering engine gets no processor: that wait is on the engine's clock.
// Here the engine is held (SIGSTOP) while the clock and the expected reply
// are written, for longer than twice the budget: once it runs again it
// moves at once, instead of thinking its whole budget from the moment it
// read the move.
TEST(ProtocolPonder, HitCountsTheTimeTheMoveWaitedUnread) {
  PonderingGame g;
  ASSERT_FALSE(g.expected.empty());
  const pid_t pid = g.s.engine().pid();
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  // A budget of 30 s / 30: 1 s, of which the engine would think at least
  // 0.6 s (no iteration starts later) if it counted from the hit.
  g.s.send("time 3000\notim 3000\n" + g.expected + "\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  const auto resumed = Clock::now();
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  const std::string out = g.s.engine().readUntil("  \n", 5000);
  const long long took = msSince(resumed);
  EXPECT_NE(out.find("move "), std::string::npos) << out;
  EXPECT_LT(took, 300) << "the budget was spent while the move waited";
}

// Lines that end the pondering at once (and the position is the game's again).
TEST(ProtocolPonder, CommandsThatStopIt) {
  struct Case {
    const char* command;
    std::vector<std::string> thenLegal;  // force, then these moves are legal (in order); "" = the engine's reply
  };
  const Case cases[] = {
      {"force", {"PONDER"}},  {"new", {"e2e4"}},   {"undo", {"REPLY"}},
      {"remove", {"e2e4"}},   {"?", {"PONDER"}},   {"easy", {"PONDER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    PonderingGame g;
    const auto start = Clock::now();
    EXPECT_EQ(g.s.ask(c.command), "");
    EXPECT_LT(msSince(start), AT_ONCE_MS);
    EXPECT_FALSE(busy(g.s.engine().pid())) << "pondering has stopped";
    EXPECT_EQ(g.s.ask("force"), "");
    for (const std::string& m : c.thenLegal) {
      const std::string move = m == "PONDER" ? g.expected : m == "REPLY" ? g.reply : m;
      EXPECT_EQ(g.s.ask(move), "") << "the pondered move was taken back: " << move << " is legal";
    }
  }
  PonderingGame g;
  const auto start = Clock::now();
  g.s.engine().writeLine("quit");
  EXPECT_EQ(g.s.engine().waitForExit(2000), 1);
  EXPECT_LT(msSince(start), AT_ONCE_MS);
}

// cores and memory between games and during pondering; bad values refused
// with nothing changed.
TEST(ProtocolPonder, CoresAndMemory) {
  Session s;
  const pid_t pid = s.engine().pid();
  EXPECT_EQ(threadCount(pid), 1);
  EXPECT_EQ(s.ask("cores 3"), "");
  EXPECT_EQ(threadCount(pid), 3);
  const long long before = virtualKb(pid);
  EXPECT_EQ(s.ask("memory 300"), "");
  EXPECT_GT(virtualKb(pid) - before, 200 * 1024) << "a table of 300 MB";
  EXPECT_EQ(s.ask("memory 8"), "");
  for (const char* bad : {"cores 0", "cores -2", "cores x", "cores", "memory 0", "memory", "memory 12x"})
    EXPECT_EQ(s.ask(bad), std::string("Error (bad value): ") + bad + "\n");
  EXPECT_EQ(threadCount(pid), 3);
  EXPECT_EQ(s.ask("new"), "");
  EXPECT_EQ(s.ask("nopost"), "");
  EXPECT_EQ(s.ask("hard"), "");
  EXPECT_EQ(s.ask("st 1"), "");
  vtest::setUp();
  vtest::play("d2d4");
  const std::string reply = s.moveAfter("d2d4");
  EXPECT_TRUE(vtest::play(reply)) << reply;
  EXPECT_TRUE(busy(pid));
  const auto start = Clock::now();
  EXPECT_EQ(s.ask("cores 2"), "");
  EXPECT_LT(msSince(start), AT_ONCE_MS) << "obeyed at once during pondering";
  EXPECT_EQ(threadCount(pid), 2);
  EXPECT_EQ(s.ask("memory 64"), "");
  EXPECT_TRUE(busy(pid)) << "pondering goes on";
  EXPECT_EQ(s.ask("cores 1000"), "") << "more than the engine has: its most";
  EXPECT_EQ(threadCount(pid), MAX_SEARCH_THREADS);
  EXPECT_EQ(s.ask("cores 1"), "");
  EXPECT_EQ(threadCount(pid), 1);
  EXPECT_TRUE(busy(pid));
  const std::string other = vtest::moveText(legalMoves().front());
  ASSERT_TRUE(vtest::play(other));
  const std::string next = s.moveAfter(other, 10000);
  EXPECT_TRUE(vtest::play(next)) << next;
}

// ---- Options ----

TEST(ProtocolOptions, GoodAndBadValues) {
  Session s;
  struct Case {
    const char* line;
    const char* answer;
  } cases[] = {
      {"option Elo=1200", ""},
      {"option Elo=999", "Error (option Elo takes a number from 1000 to 1900): option Elo=999\n"},
      {"option Elo=1900", ""},
      {"option Elo=1901", "Error (option Elo takes a number from 1000 to 1900): option Elo=1901\n"},
      {"option Elo=2200", "Error (option Elo takes a number from 1000 to 1900): option Elo=2200\n"},
      {"option Elo=12a", "Error (option Elo takes a number from 1000 to 1900): option Elo=12a\n"},
      {"option Elo", "Error (option Elo takes a number from 1000 to 1900): option Elo\n"},
      {"option LimitStrength=0", ""},
      {"option LimitStrength=2", "Error (option LimitStrength takes 0 or 1): option LimitStrength=2\n"},
      {"option LimitStrength=yes", "Error (option LimitStrength takes 0 or 1): option LimitStrength=yes\n"},
      {"option MoveOverhead=100", ""},
      {"option MoveOverhead=-1", "Error (option MoveOverhead takes a number from 0 to 5000): option MoveOverhead=-1\n"},
      {"option MoveOverhead=5001",
       "Error (option MoveOverhead takes a number from 0 to 5000): option MoveOverhead=5001\n"},
      {"option ClearHash", ""},
      {"option Resign=0", ""},
      {"option Resign=3", "Error (option Resign takes 0 or 1): option Resign=3\n"},
      {"option Hash=16", "Error (unknown option): option Hash=16\n"},
      // The names have no blanks (a scripting client splits the line at them).
      {"option Limit Strength=1", "Error (unknown option): option Limit Strength=1\n"},
      {"option Move Overhead=100", "Error (unknown option): option Move Overhead=100\n"},
      {"option", "Error (unknown option): option\n"},
      {"option MultiPV=2", ""},
      {"option MultiPV=0", "Error (option MultiPV takes a number from 1 to 256): option MultiPV=0\n"},
      {"option MultiPV=1", ""},
      {"option OwnBook=1", ""},
      {"option OwnBook=2", "Error (option OwnBook takes 0 or 1): option OwnBook=2\n"},
      {"option OwnBook=0", ""},
      {"option BookSeed=7", ""},
      {"option BookSeed=-1", "Error (option BookSeed takes a number from 0 to 2147483647): option BookSeed=-1\n"},
      {"option BookFile=/nonexistent/book.bin",
       "Error ('/nonexistent/book.bin' cannot be opened, no book is used): option BookFile=/nonexistent/book.bin\n"},
      {"option BookFile=", ""},
      {"bk", " no book\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(s.ask(c.line), c.answer) << c.line;
}

// MultiPV through the option: analysis reports that many root moves at each
// depth, each a different one, the first the best.
TEST(ProtocolOptions, MultiPvInAnalysis) {
  Session s;
  EXPECT_EQ(s.ask("sd 6"), "");
  EXPECT_EQ(s.ask("option MultiPV=3"), "");
  EXPECT_EQ(s.ask("post"), "");
  s.engine().writeLine("analyze");
  const std::string out = untilIdle(s);
  const std::vector<int> depths = lineDepths(out);
  const std::vector<std::string> firsts = lineFirstMoves(out);
  ASSERT_EQ(depths.size(), firsts.size());
  ASSERT_EQ(depths.size(), 18u) << out;  // three lines at each of depths 1..6
  for (size_t k = 0; k < depths.size(); k += 3) {
    EXPECT_EQ(depths[k], depths[k + 2]) << out;
    EXPECT_NE(firsts[k], firsts[k + 1]);
    EXPECT_NE(firsts[k], firsts[k + 2]);
    EXPECT_NE(firsts[k + 1], firsts[k + 2]);
  }
  EXPECT_EQ(s.ask("exit"), "");
}

// The strength limit: at 1000 the think ends long before depth 6 (its one
// line, shown before the move, is shallower); a refused value leaves it so;
// switched off, the engine searches to its depth again.
TEST(ProtocolOptions, StrengthLimit) {
  Session s;
  EXPECT_EQ(s.ask("post"), "");
  EXPECT_EQ(s.ask("sd 7"), "");
  EXPECT_EQ(s.ask("option LimitStrength=1"), "");
  EXPECT_EQ(s.ask("option Elo=1000"), "");
  EXPECT_EQ(s.ask("option Elo=1901"), "Error (option Elo takes a number from 1000 to 1900): option Elo=1901\n");
  EXPECT_EQ(s.ask("option LimitStrength=7"), "Error (option LimitStrength takes 0 or 1): option LimitStrength=7\n");
  s.engine().writeLine("go");
  std::string out = s.engine().readUntil("  \n");
  const std::vector<int> limited = lineDepths(out);
  ASSERT_EQ(limited.size(), 1u) << out;
  EXPECT_LT(limited[0], 6) << out;
  EXPECT_EQ(s.ask("option LimitStrength=0"), "");
  s.engine().writeLine("go");
  out = s.engine().readUntil("  \n");
  const std::vector<int> depths = lineDepths(out);
  ASSERT_FALSE(depths.empty()) << out;
  EXPECT_EQ(depths.back(), 7) << out;
}

// Clear Hash empties the tables: the same search then counts about the
// nodes of the first one, where a search with the full table counts far fewer.
TEST(ProtocolOptions, ClearHashEmptiesTheTables) {
  Session s;
  EXPECT_EQ(s.ask("post"), "");
  EXPECT_EQ(s.ask("setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"), "");
  EXPECT_EQ(s.ask("force"), "");
  // The nodes of the last thinking line of a search to that depth.
  auto nodes = [&](int depth) {
    EXPECT_EQ(s.ask("sd " + std::to_string(depth)), "");
    s.engine().writeLine("go");
    const std::string out = s.engine().readUntil("  \n");
    long long last = 0;
    static const std::regex thinking(R"((^|\n)\d+ -?\d+ \d+ (\d+)    )");
    for (std::sregex_iterator it(out.begin(), out.end(), thinking), end; it != end; ++it)
      last = std::stoll((*it)[2].str());
    EXPECT_EQ(s.ask("force"), "");
    EXPECT_EQ(s.ask("undo"), "");
    return last;
  };
  const long long cold = nodes(8);
  ASSERT_GT(cold, 0);
  nodes(9);
  const long long warm = nodes(8);
  EXPECT_LT(warm * 10, cold * 6) << "the table lives on";
  EXPECT_EQ(s.ask("option ClearHash"), "");
  const long long cleared = nodes(8);
  EXPECT_GT(cleared * 20, cold * 19) << "emptied";
  EXPECT_LT(cleared * 20, cold * 21) << "emptied";
}

// The overhead comes off the clock before the budget is set.
TEST(ProtocolOptions, MoveOverheadComesOffTheClock) {
  vtest::setUp();
  ProtocolSession session = {};
  const int savedLevel = level;
  // By default a reserve for what each move costs outside the engine's clock.
  printedBy([&] { obeyProtocolLine(session, "time 1000\n"); });
  EXPECT_EQ(level, (10000 - MOVE_OVERHEAD_DEFAULT_MS) / 30);
  printedBy([&] {
    obeyProtocolLine(session, "option MoveOverhead=3000\n");
    obeyProtocolLine(session, "time 1000\n");
  });
  EXPECT_EQ(level, (10000 - 3000) / 30);
  const std::string refused = printedBy([&] { obeyProtocolLine(session, "option MoveOverhead=9000\n"); });
  EXPECT_FALSE(refused.empty());
  printedBy([&] { obeyProtocolLine(session, "time 1000\n"); });
  EXPECT_EQ(level, (10000 - 3000) / 30) << "the refused value changed nothing";
  printedBy([&] {
    obeyProtocolLine(session, "option MoveOverhead=0\n");
    obeyProtocolLine(session, "time 1000\n");
  });
  EXPECT_EQ(level, 10000 / 30);
  moveOverheadMs = MOVE_OVERHEAD_DEFAULT_MS;
  level = savedLevel;
}

// Resignation is off by default; with the option on, a lost position gets
// "resign" after the move.
TEST(ProtocolOptions, Resign) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    Session s;
    if (on) {
      EXPECT_EQ(s.ask("option Resign=1"), "");
    }
    EXPECT_EQ(s.ask("setboard 7k/8/8/8/8/8/qq6/7K w - - 0 1"), "");
    EXPECT_EQ(s.ask("sd 5"), "");
    EXPECT_EQ(s.ask("nopost"), "");
    EXPECT_EQ(s.ask("go"), on ? "move h1g1  \nresign\n" : "move h1g1  \n");
  }
}

// ---- Answers ----

TEST(ProtocolAnswers, HintPostAndSilentCommands) {
  Session s;
  for (const char* line : {"result 1-0 {White mates}", "name Someone", "rating 2100 1900", "computer", "random",
                           "accepted ping", "rejected san", "?", "draw"})
    EXPECT_EQ(s.ask(line), "") << line;
  std::smatch m;
  const std::string hint = s.ask("hint");
  ASSERT_TRUE(std::regex_match(hint, m, std::regex("Hint: ([a-h][1-8][a-h][1-8])\n"))) << hint;
  vtest::setUp();
  EXPECT_TRUE(vtest::play(m[1].str()));
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask(m[1].str()), "") << "the hint played nothing";
  EXPECT_EQ(s.ask("sd 6"), "");
  EXPECT_EQ(s.ask("nopost"), "");
  s.engine().writeLine("go");
  std::string out = s.engine().readUntil("  \n");
  EXPECT_TRUE(std::regex_match(out, std::regex("move [a-h][1-8][a-h][1-8]  \n"))) << out;
  EXPECT_EQ(s.ask("post"), "");
  s.engine().writeLine("go");
  out = s.engine().readUntil("  \n");
  const std::vector<int> depths = lineDepths(out);
  EXPECT_FALSE(depths.empty()) << out;
  for (const int depth : depths) EXPECT_EQ(depth, 6) << out;
}

// A draw offer is taken when the score of the think that follows it is
// near zero past the opening (the plies counted with the engine's move made).
TEST(ProtocolAnswers, DrawOfferRule) {
  struct Case {
    int score, plyAfterMove;
    bool taken;
  } cases[] = {
      {0, 40, true},    {15, 80, true},   {-15, 41, true},   {16, 80, false},
      {-16, 80, false}, {0, 39, false},   {-900, 80, false}, {100015, 80, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(drawOfferTaken(c.score, c.plyAfterMove), c.taken) << c.score << " at ply " << c.plyAfterMove;
}

// A draw offer is judged on the think that follows it: after 40 plies of a
// dead-drawn game the engine takes it, before its move; a new game forgets
// the score of the last one, so an offer at its first move is declined.
TEST(ProtocolAnswers, DrawOffersJudgedOnTheNextThink) {
  Session s;
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("setboard 8/8/4k3/8/8/4K3/8/8 w - - 0 1"), "");
  std::string shuffles;
  for (int i = 0; i < 10; i++) shuffles += "e3e2\ne6e7\ne2e3\ne7e6\n";
  s.send(shuffles);
  EXPECT_EQ(s.ask("sd 4"), "");
  EXPECT_EQ(s.ask("draw"), "") << "no answer before the think";
  s.engine().writeLine("go");
  std::string out = s.engine().readUntil("  \n");
  EXPECT_TRUE(std::regex_match(out, std::regex("offer draw\nmove e3[a-h][1-8]  \n"))) << out;
  EXPECT_EQ(s.ask("new"), "");
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("draw"), "") << "the last game's score is gone";
  EXPECT_EQ(s.ask("sd 3"), "");
  s.engine().writeLine("go");
  out = s.engine().readUntil("  \n");
  EXPECT_TRUE(std::regex_match(out, std::regex("move [a-h][1-8][a-h][1-8]  \n"))) << "too early in the game: " << out;
}

// The hint's short search stores nothing in the hash table and copies
// nothing: with a table of 1 GB the process's peak sizes stay where they
// were, and the hint answers within its second.
TEST(ProtocolAnswers, HintWithALargeTable) {
  Session s;
  EXPECT_EQ(s.ask("memory 1024"), "");
  EXPECT_EQ(s.ask("force"), "");
  EXPECT_EQ(s.ask("e2e4"), "");
  auto statusKb = [&](const char* field) {
    std::ifstream status("/proc/" + std::to_string(s.engine().pid()) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
    return -1LL;
  };
  const long long peakBefore = statusKb("VmPeak:"), residentBefore = statusKb("VmHWM:");
  const auto start = Clock::now();
  const std::string hint = s.ask("hint");
  const long long took = msSince(start);
  EXPECT_TRUE(std::regex_match(hint, std::regex("Hint: [a-h][1-8][a-h][1-8]\n"))) << hint;
  EXPECT_LT(took, 3000);
  EXPECT_LT(statusKb("VmPeak:") - peakBefore, 32 * 1024) << "kB of address space added by the hint";
  EXPECT_LT(statusKb("VmHWM:") - residentBefore, 32 * 1024) << "kB resident added by the hint";
}

// A line that arrives during the hint's search waits for it: the hint is the
// one it gives alone.
TEST(ProtocolAnswers, HintIsNotCutShortByALine) {
  for (const char* setUp : {"new", "setboard 1rbq1rk1/p1b1nppp/1p2p3/8/1B1pN3/P2B4/1P3PPP/2RQ1RK1 w - - 0 1"}) {
    SCOPED_TRACE(setUp);
    Session s;
    EXPECT_EQ(s.ask("force"), "");
    EXPECT_EQ(s.ask(setUp), "");
    s.engine().writeLine("hint");  // alone: no line follows it
    const std::string alone = s.engine().readUntil("\n");
    ASSERT_TRUE(std::regex_match(alone, std::regex("Hint: [a-h][1-8][a-h][1-8]\n"))) << alone;
    for (int i = 0; i < 3; i++) {
      s.engine().writeLine("hint");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      s.engine().writeLine("ping " + std::to_string(100 + i));
      const std::string out = s.engine().readUntil("pong " + std::to_string(100 + i) + "\n");
      EXPECT_EQ(out, alone + "pong " + std::to_string(100 + i) + "\n");
    }
  }
}

}  // namespace
