// The UCI protocol end to end: the real engine over pipes, driven the way a
// GUI drives it (write a line, read the answer; "isready" marks the end of
// an answer while the engine is idle, and the pipe stays open while it
// thinks). Below the sessions, in process: the UCI output form and the
// limits of "go".
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "search/search.h"
#include "support/engine_process.h"
#include "support/game_support.h"
#include "support/position_support.h"
#include "support/printed_by.h"
#include "uci/uci.h"

namespace {

const std::string FIRST_SCREEN =
    "Velmora II 1.08 ZU   BLANCAS JUEGAN \n\n Escriba AYUDA (o HELP) para ver las ordenes\nSu jugada: ";
const std::string IDENTITY =
    "id name Velmora II 1.08 ZU\nid author the Velmora II developers\n"
    "option name Hash type spin default 32 min 1 max 4096\n"
    "option name Clear Hash type button\n"
    "option name Ponder type check default false\n"
    "option name Move Overhead type spin default 20 min 0 max 5000\n"
    "option name Threads type spin default 1 min 1 max 64\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin default 1500 min 1000 max 1900\n"
    "option name MultiPV type spin default 1 min 1 max 256\n"
    "option name OwnBook type check default false\n"
    "option name BookSeed type spin default 0 min 0 max 2147483647\n"
    "option name BookFile type string default <empty>\n"
    "uciok\n";
const std::string FOOLS_MATE = "position startpos moves f2f3 e7e5 g2g4";  // Black mates with d8h4
const std::string ITALIAN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
const std::string BARE_KINGS = "8/8/8/8/8/8/8/K6k w - - 0 1";

// One "info" line, as read back.
struct Info {
  int depth;
  std::string score;  // "cp 25", "mate 2"
  std::string bound;  // "", " lowerbound" or " upperbound"
  long long nodes;
  std::string pv;  // " e2e4 e7e5"
};

std::vector<Info> infoLines(const std::string& out) {
  static const std::regex line(
      "info depth (\\d+) seldepth \\d+ score ((?:cp|mate) -?\\d+)((?: lowerbound| upperbound)?) time \\d+ nodes (\\d+) "
      "nps \\d+ hashfull \\d+ "
      "pv((?: [a-h][1-8][a-h][1-8][qrbn]?)+)\n");
  std::vector<Info> found;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
    found.push_back({std::stoi((*it)[1]), (*it)[2], (*it)[3], std::stoll((*it)[4]), (*it)[5]});
  return found;
}

// What a loaded machine (a sanitizer build, tests run side by side) may add
// to the time of an answer: one due at once comes within it, and a timed
// search names its move within it after its budget. Every timing check of
// these sessions allows this much and no more.
constexpr int TIMING_TOLERANCE_MS = 1500;
// What two readings of whole milliseconds may lose against the true
// interval: a lower bound on a think's time needs no more than this.
constexpr int CLOCK_GRANULARITY_MS = 2;

long long elapsedSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A UCI session: the engine started and switched over by "uci".
class Session {
 public:
  explicit Session(const std::string& path = engineBinary(), const std::vector<std::string>& args = {})
      : engine_(path, args) {
    EXPECT_EQ(engine_.readUntil("Su jugada: "), FIRST_SCREEN);
    engine_.writeLine("uci");
    // The line feed ends the prompt's line, so the identification stands on lines of its own.
    EXPECT_EQ(engine_.readUntil("uciok\n"), "\n" + IDENTITY);
  }
  // Sends a line while the engine is idle, then "isready": everything
  // printed before "readyok".
  std::string ask(const std::string& line) {
    engine_.writeLine(line);
    engine_.writeLine("isready");
    std::string out = engine_.readUntil("readyok\n");
    EXPECT_FALSE(out.empty()) << "no answer to: " << line << "\nseen: " << engine_.pending();
    return out.substr(0, out.size() - std::min(out.size(), std::string("readyok\n").size()));
  }
  // Sends a "go" line: everything up to and including the "bestmove" line.
  std::string search(const std::string& go, int timeoutMs = 30000) {
    engine_.writeLine(go);
    return readBestMove(timeoutMs);
  }
  std::string readBestMove(int timeoutMs = 30000) {
    std::string out = engine_.readUntil("bestmove ", timeoutMs);
    if (out.empty()) {
      ADD_FAILURE() << "no bestmove; seen: " << engine_.pending();
      return "";
    }
    return out + engine_.readUntil("\n");
  }
  // The move of a search's output ("0000" when there is none), and the
  // move it names to ponder on ("" when none). The final info line comes
  // right before it.
  static std::string bestMove(const std::string& out, std::string* ponder = nullptr) {
    std::smatch m;
    static const std::regex line(
        "info depth \\d+(?: seldepth \\d+)? score (?:cp|mate) -?\\d+(?: lowerbound| upperbound)? time \\d+ nodes \\d+ "
        "nps \\d+(?: hashfull \\d+)?(?: pv(?: [a-h][1-8][a-h][1-8][qrbn]?)+)?\n"
        "bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)(?: ponder ([a-h][1-8][a-h][1-8][qrbn]?))?\n$");
    EXPECT_TRUE(std::regex_search(out, m, line)) << out;
    if (ponder != nullptr) *ponder = m.size() > 2 ? m[2].str() : "";
    return m.size() > 1 ? m[1].str() : "";
  }
  // Nodes of the last info line of a search.
  static long long lastNodes(const std::string& out) {
    const std::vector<Info> lines = infoLines(out);
    EXPECT_FALSE(lines.empty()) << out;
    return lines.empty() ? -1 : lines.back().nodes;
  }
  EngineProcess& engine() { return engine_; }

 private:
  EngineProcess engine_;
};

TEST(UciSession, HandshakeIgnoredCommandsAndQuit) {
  Session s;
  EXPECT_EQ(s.ask("uci"), IDENTITY);
  s.engine().writeLine("isready");
  EXPECT_EQ(s.engine().readUntil("\n"), "readyok\n");
  for (const char* line : {"setoption name Hash value 64", "debug on", "register later", "ponderhit", "stop", "", "   "})
    EXPECT_EQ(s.ask(line), "") << line;
  s.engine().writeLine("quit");
  EXPECT_EQ(s.engine().readToEnd(), "");
  EXPECT_EQ(s.engine().waitForExit(), 1);
}

TEST(UciSession, EndOfInputReturnsToConsoleWhichEnds) {
  Session s;
  EXPECT_EQ(s.ask("position startpos moves e2e4"), "");
  s.engine().closeInput();
  EXPECT_EQ(s.engine().readToEnd(), "Su jugada: ");
  EXPECT_EQ(s.engine().waitForExit(), 1);
}

// Refused lines are named in one "info string" line and change nothing: the
// fool's-mate game set up first is still there afterwards. A "go" after a
// refused position has no position to search: it answers "bestmove 0000"
// and says why, until a position is accepted again.
TEST(UciSession, UnknownAndMalformedLinesChangeNothing) {
  Session s;
  EXPECT_EQ(s.ask(FOOLS_MATE), "");
  const struct {
    const char* line;
    const char* reply;
  } cases[] = {
      {"foo bar", "info string unknown command foo\n"},
      {"POSITION startpos", "info string unknown command POSITION\n"},
      {"position", "info string malformed position\n"},
      {"position begin", "info string malformed position begin\n"},
      {"position startpos e2e4", "info string malformed position e2e4\n"},
      {"position fen", "info string malformed position fen\n"},
      {"position fen 8/8/8/8/8/8/8/K6k", "info string malformed position fen 8/8/8/8/8/8/8/K6k\n"},
      {"position fen 8/8/8/8/8/8/8/K6k x - - 0 1", "info string malformed position fen 8/8/8/8/8/8/8/K6k x - - 0 1\n"},
      {"position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves e2e4", "info string illegal position 8/8/8/8/8/8/8/8 w - - 0 1\n"},
      {"position fen 9/8/8/8/8/8/8/K6k w - - 0 1", "info string illegal position 9/8/8/8/8/8/8/K6k w - - 0 1\n"},
      // The side not to move in check: its king could be taken.
      {"position fen 5rk1/5p1p/8/6Q1/K7/8/8/nn5b w - - 0 1",
       "info string illegal position 5rk1/5p1p/8/6Q1/K7/8/8/nn5b w - - 0 1\n"},
      {"setoption name Contempt value 1 2", "info string unknown option Contempt\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.ask(c.line), c.reply) << c.line;
  const std::string refused = "info string no position to search, the last position was refused\nbestmove 0000\n";
  for (const char* go : {"go depth 3", "go infinite", "go ponder wtime 1000 btime 1000"})
    EXPECT_EQ(s.ask(go), refused) << go;
  EXPECT_EQ(Session::bestMove(s.search(FOOLS_MATE + "\ngo depth 3")), "d8h4") << "the game went on";
  for (const char* line : {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "position begin"}) {
    s.ask(line);
    EXPECT_EQ(s.ask("go depth 3"), refused) << line;
    EXPECT_EQ(s.ask("ucinewgame"), "");
    vtest::setUp();
    EXPECT_TRUE(vtest::play(Session::bestMove(s.search("go depth 3")))) << "a new game is a position";
  }
}

// Every "go" gets exactly one "bestmove", whatever its words: a word the
// engine does not know (with the words up to the next known one) and a
// malformed number are named and skipped, and the search runs with the rest.
TEST(UciSession, EveryGoIsAnswered) {
  Session s;
  EXPECT_EQ(s.ask(FOOLS_MATE), "");
  const struct {
    const char* go;
    const char* named;  // the info strings before the search's own lines
  } cases[] = {
      {"go depth 3", ""},
      {"go nodes 1000", ""},
      {"go mate 1", ""},
      {"go movetime 300", ""},
      {"go wtime 3000 btime 3000 winc 100 binc 100 movestogo 5", ""},
      {"go searchmoves d8h4 e7e6 depth 4", ""},
      {"go depth", "info string malformed go argument depth\n"},
      {"go depth x", "info string malformed go argument depth x\n"},
      {"go depth movetime 200", "info string malformed go argument depth\n"},
      {"go wtime 1e5 btime 100000", "info string malformed go argument wtime 1e5\n"},
      {"go frobnicate depth 3", "info string unknown go argument frobnicate\n"},
      {"go frob 12 nicate depth 3 wibble", "info string unknown go argument frob 12 nicate\n"
                                           "info string unknown go argument wibble\n"},
      {"go searchmoves e2e4 d8h4 depth 3", "info string searchmoves: no legal move e2e4\n"},
      {"go searchmoves e2e4 depth 3",
       "info string searchmoves: no legal move e2e4\ninfo string searchmoves: none legal, every move is searched\n"},
  };
  for (const auto& c : cases) {
    const std::string out = s.search(c.go, 10000);
    EXPECT_EQ(out.substr(0, std::string(c.named).size()), c.named) << c.go << "\n" << out;
    EXPECT_EQ(Session::bestMove(out), "d8h4") << c.go;
    EXPECT_EQ(s.ask(""), "") << c.go << ": one bestmove only";
  }
  // "go ponder", "go infinite" and a "go" without limits name their move on "stop".
  for (const char* go : {"go ponder wtime 1000 btime 1000", "go infinite", "go infinite ponder movetime 10", "go",
                         "go searchmoves d8h4"}) {
    s.engine().writeLine(go);
    EXPECT_EQ(s.engine().readFor(300).find("bestmove"), std::string::npos) << go;
    s.engine().writeLine("stop");
    EXPECT_EQ(Session::bestMove(s.readBestMove()), "d8h4") << go;
  }
}

// Numbers far out of range leave the engine working: White's huge clock gives
// a long think, which the next line stops; no time or no depth gives the
// first legal move at once.
TEST(UciSession, AbsurdNumbers) {
  Session s;
  EXPECT_EQ(s.ask("position startpos"), "");
  vtest::setUp();
  s.engine().writeLine("go wtime 99999999999999999999 btime -99999999999999999999 winc 99999999999999999999 "
                       "binc -1 movestogo -3 depth 99999999999999999999");
  EXPECT_EQ(s.engine().readFor(300).find("bestmove"), std::string::npos);
  s.engine().writeLine("stop");
  const std::string out = s.readBestMove();
  EXPECT_TRUE(vtest::play(Session::bestMove(out))) << out;
  for (const char* go : {"go movetime -5", "go depth -4", "go wtime -1 btime 5"}) {
    vtest::setUp();
    EXPECT_TRUE(vtest::play(Session::bestMove(s.search(go, 2000)))) << go;
  }
}

TEST(UciSession, IllegalMoveEndsTheListThere) {
  Session s;
  // d8h5 is no queen move: the position is the one after g2g4, Black to move.
  EXPECT_EQ(s.ask(FOOLS_MATE + " d8h5 d8h4"), "info string illegal move d8h5\n");
  EXPECT_EQ(Session::bestMove(s.search("go depth 3")), "d8h4");

  // A king left in check gets the info line alone, without the console's message.
  const std::string rook = "position fen 7k/8/8/8/8/8/3r4/4K3 w - - 0 1 moves ";
  EXPECT_EQ(s.ask(rook + "e1e2"), "info string illegal move e1e2\n");
  EXPECT_EQ(s.ask(rook + "e1f1"), "") << "the refused move changed nothing";

  // A move stands only in its exact UCI text: the promotion letter is needed
  // and must be lower case, and a pawn step takes none.
  const std::string pawn = "position fen 7k/P7/8/8/8/8/8/K7 w - - 0 1 moves ";
  EXPECT_EQ(s.ask(pawn + "a7a8"), "info string illegal move a7a8\n");
  EXPECT_EQ(s.ask(pawn + "A7A8N"), "info string illegal move A7A8N\n");
  EXPECT_EQ(s.ask(pawn + "a1b1q"), "info string illegal move a1b1q\n");
  EXPECT_EQ(s.ask(pawn + "a7a8n h8g7 a8b6"), "") << "a7a8n made a knight";
  EXPECT_EQ(s.ask(pawn + "a7a8r h8g7 a8a2"), "") << "a7a8r made a rook";
  EXPECT_EQ(s.ask("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1"), "") << "castling as the king's move";
}

// The GUI resends the whole game: when the current game is a prefix of the
// list from the same start, only the new moves are played and the table lives
// on (a search after a deeper one of the same line costs far fewer nodes);
// otherwise the game starts over with empty tables (about the count of a first
// search: the root line a think leaves behind still orders the next one).
TEST(UciSession, PositionGoesOnOrStartsOver) {
  Session s;
  const std::string italian = "position fen " + ITALIAN, bare = "position fen " + BARE_KINGS;
  auto nodes = [&](const std::string& lines, int depth) {
    return Session::lastNodes(s.search(lines + "\ngo depth " + std::to_string(depth)));
  };
  auto kept = [](long long warm, long long cold) { return warm * 10 < cold * 6; };
  // A new game draws new keys, so an emptied table searches about as many
  // nodes as the first search, not exactly as many.
  auto emptied = [](long long again, long long cold) { return again * 20 > cold * 17 && again * 20 < cold * 23; };

  const long long cold = nodes(italian, 8);
  nodes(italian, 9);
  const long long warm = nodes(italian, 8);
  EXPECT_PRED2(kept, warm, cold) << "the same FEN again";
  EXPECT_PRED2(emptied, nodes(bare + "\n" + italian, 8), cold) << "another FEN in between";

  const std::string oneMove = italian + " moves b1c3", twoMoves = oneMove + " f8b4";
  nodes(oneMove, 9);
  const long long added = nodes(twoMoves, 8);
  EXPECT_PRED2(kept, added, nodes(bare + "\n" + twoMoves, 8)) << "a move added to the same game";
  // A shorter list starts over: Black is to move again.
  const std::string reply = Session::bestMove(s.search(oneMove + "\ngo depth 3"));
  vtest::setUp(ITALIAN.c_str());
  ASSERT_TRUE(vtest::play("b1c3"));
  EXPECT_TRUE(vtest::play(reply)) << reply;

  const std::string open = "position startpos moves e2e4 e7e5";
  const long long start = nodes(open, 8);
  EXPECT_PRED2(kept, nodes(open, 8), start) << "the same game again";
  EXPECT_PRED2(emptied, nodes("ucinewgame\n" + open, 8), start) << "a new game";
  // Another game: were its last move played on top of the current game,
  // c1f4 would be refused (the d2 pawn still stands).
  EXPECT_EQ(s.ask("position startpos moves d2d4 d7d5 c1f4"), "");
  EXPECT_EQ(s.ask("position startpos moves d2d4 d7d5 c1f4 e7e6 e2e3 f8d6"), "");
  EXPECT_EQ(s.ask("ucinewgame"), "");
  EXPECT_EQ(s.ask("position startpos moves c1f4"), "info string illegal move c1f4\n");
}

// The first game of a process has the keys the developer's tool draws, so a
// fixed-depth search prints the tool's thinking lines in UCI form: the same
// depths, scores, node counts and lines, and the same move.
TEST(UciSession, FixedDepthSearchMatchesTheTool) {
  const std::string fen = testPositions[1].fen;
  const int depth = 8;
  EngineProcess tool(toolBinary(), {"search", fen, std::to_string(depth)});
  const std::string expected = tool.readToEnd(60000);
  ASSERT_EQ(tool.waitForExit(), 0) << expected;
  struct Line {
    int depth;
    std::string score;
    long long nodes;
    std::string pv;
  };
  std::vector<Line> toolLines;
  static const std::regex thinking("(\\d+) (-?\\d+) \\d+ (\\d+)    ((?:[a-h][1-8]-[a-h][1-8] )+)\n");
  for (std::sregex_iterator it(expected.begin(), expected.end(), thinking), end; it != end; ++it) {
    std::string pv;
    const std::string pairs = (*it)[4];
    for (size_t i = 0; i + 5 < pairs.size() + 1; i += 6) pv += " " + pairs.substr(i, 2) + pairs.substr(i + 3, 2);
    toolLines.push_back({std::stoi((*it)[1]), "cp " + (*it)[2].str(), std::stoll((*it)[3]), pv});
  }
  std::smatch move;
  ASSERT_TRUE(std::regex_search(expected, move, std::regex("move ([a-h][1-8][a-h][1-8][qrbn]?)  \n"))) << expected;
  ASSERT_FALSE(toolLines.empty()) << expected;

  Session s;
  const std::string out = s.search("position fen " + fen + "\ngo depth " + std::to_string(depth), 60000);
  std::vector<Info> lines = infoLines(out);
  // The final report repeats the last line's depth, score and line.
  ASSERT_EQ(lines.size(), toolLines.size() + 1) << out << "\n" << expected;
  const Info final = lines.back();
  lines.pop_back();
  EXPECT_EQ(final.depth, lines.back().depth);
  EXPECT_EQ(final.score, lines.back().score);
  EXPECT_EQ(final.bound, lines.back().bound);
  EXPECT_EQ(final.pv, lines.back().pv);
  EXPECT_GE(final.nodes, lines.back().nodes);
  for (size_t i = 0; i < lines.size(); i++) {
    std::string pv = lines[i].pv;  // the xboard form shows no promotion letters
    pv = std::regex_replace(pv, std::regex("([a-h][1-8][a-h][1-8])[qrbn]"), "$1");
    EXPECT_EQ(lines[i].depth, toolLines[i].depth) << i;
    EXPECT_EQ(lines[i].score, toolLines[i].score) << i;
    EXPECT_EQ(lines[i].nodes, toolLines[i].nodes) << i;
    // The GUI's line goes on from the transposition table where the
    // search's own line ends (and the xboard form's shows 12 pairs at most).
    EXPECT_EQ(pv.substr(0, toolLines[i].pv.size()), toolLines[i].pv) << i;
  }
  EXPECT_EQ(Session::bestMove(out), move[1].str());
}

TEST(UciSession, BestMoveIsNamedNotPlayed) {
  Session s;
  EXPECT_EQ(s.ask("position startpos"), "");
  // Both searches are of the start position: the first move was not played.
  for (int i = 0; i < 2; i++) {
    const std::string move = Session::bestMove(s.search("go depth 4"));
    vtest::setUp();
    EXPECT_TRUE(vtest::play(move)) << i << ": " << move;
  }
  // No legal move: mated or stalemated.
  EXPECT_EQ(Session::bestMove(s.search(FOOLS_MATE + " d8h4\ngo depth 3")), "0000");
  EXPECT_EQ(Session::bestMove(s.search("position fen k7/2Q5/1K6/8/8/8/8/8 b - - 0 1\ngo depth 4")), "0000");
  EXPECT_EQ(Session::bestMove(s.search("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo depth 7")), "a1a8");
}

TEST(UciSession, MoveTimeIsABudgetNotPassed) {
  Session s;
  EXPECT_EQ(s.ask("position startpos"), "");
  const auto start = std::chrono::steady_clock::now();
  const std::string out = s.search("go movetime 400");
  const long long ms = elapsedSince(start);
  // No iteration starts after 60 % of the budget, and the one running stops at it.
  EXPECT_GE(ms, 240) << out;
  EXPECT_LT(ms, 400 + TIMING_TOLERANCE_MS) << out;
  for (const Info& line : infoLines(out)) EXPECT_EQ(line.score.substr(0, 3), "cp ");
}

// Whatever the clock, the move named is that of a whole first iteration: at
// least one ply is searched, also with no time left at all.
TEST(UciClock, AtLeastOnePlyWhateverTheClock) {
  Session s;
  for (const char* go : {"go wtime 50 btime 30", "go wtime 1 btime 1", "go wtime 0 btime 0 movestogo 1",
                         "go wtime -100 btime 500", "go movetime 0", "go movetime 1"}) {
    EXPECT_EQ(s.ask("position fen " + ITALIAN), "");
    const auto start = std::chrono::steady_clock::now();
    const std::string out = s.search(go, 3000);
    EXPECT_LT(elapsedSince(start), TIMING_TOLERANCE_MS) << go;
    const std::vector<Info> lines = infoLines(out);
    ASSERT_FALSE(lines.empty()) << go << "\n" << out;
    EXPECT_GE(lines.back().depth, 1) << go << "\n" << out;
    EXPECT_GT(lines.back().nodes, 0) << go << "\n" << out;
    vtest::setUp(ITALIAN.c_str());
    EXPECT_TRUE(vtest::play(Session::bestMove(out))) << go;
  }
}

// "go movetime T" spends T less the move overhead: iterations start until
// the budget is spent, and the one running stops at it.
TEST(UciClock, MoveTimeIsUsedToTheOverhead) {
  Session s;
  EXPECT_EQ(s.ask("setoption name Move Overhead value 100\nposition startpos"), "");
  for (const int movetime : {500, 1200}) {
    const auto start = std::chrono::steady_clock::now();
    const std::string out = s.search("go movetime " + std::to_string(movetime));
    const long long ms = elapsedSince(start);
    // The engine stops once its own clock has run the budget less the
    // overhead. Measured from here the think lasts longer (it starts before
    // "go" is sent and ends after "bestmove" is read), but both clocks count
    // whole milliseconds: each reading may fall short of the true time by
    // up to one.
    EXPECT_GE(ms, movetime - 100 - CLOCK_GRANULARITY_MS) << out;
    // The overhead taken off the budget is UciOptions.MoveOverheadComesOffTheClock's
    // (in process): through the pipes a loaded machine's delays are larger.
    EXPECT_LT(ms, movetime + TIMING_TOLERANCE_MS) << out;
  }
}

// "ponderhit" puts in force the clock of its "go" for the side to move at
// the root, whenever it arrives: a GUI whose opponent answers at once sends
// it right behind "go ponder", before the search first looks at its input,
// which it does a ply below the root, with the other side to move. Each case
// leaves the engine little time and the opponent plenty (minutes).
TEST(UciClock, PonderhitAtOnceUsesTheEnginesClock) {
  Session s;
  EXPECT_EQ(s.ask("setoption name Ponder value true"), "");
  const struct {
    const char* position;
    const char* go;
    int flagMs;  // the engine's time
  } cases[] = {
      {"position startpos moves e2e4", "go ponder wtime 600000 btime 1500 movestogo 2", 1500},
      {"position startpos moves e2e4 e7e5", "go ponder wtime 1500 btime 600000 movestogo 2", 1500},
      {"position startpos moves e2e4", "go ponder wtime 600000 btime 3000 winc 0 binc 0", 3000},
      {"position startpos moves e2e4 e7e5", "go ponder wtime 3000 btime 600000 movestogo 1", 3000},
  };
  for (const auto& c : cases) {
    for (const int delayMs : {0, 60, 130}) {
      EXPECT_EQ(s.ask(c.position), "");
      const auto start = std::chrono::steady_clock::now();
      if (delayMs == 0) {
        s.engine().write(std::string(c.go) + "\nponderhit\n");
      } else {
        s.engine().writeLine(c.go);
        usleep(delayMs * 1000);
        s.engine().writeLine("ponderhit");
      }
      const std::string out = s.readBestMove(5000);
      // The engine's own clock never runs out; the opponent's would give
      // it minutes (the answer would not come within the 5 s waited).
      EXPECT_LT(elapsedSince(start), c.flagMs) << c.position << " " << c.go << ", ponderhit after " << delayMs << " ms";
    }
  }
}

// Here the root's window cuts the first move's search from iteration 6 on at
// a bound the table clamped near a mate (31412, 31312, ...), though the
// position is worth a few pawns: each such line names the bound, and no
// line shows a value past any evaluation as a score.
TEST(UciSession, BoundsAreNamedAndNoScoreIsPastAnyEvaluation) {
  Session s;
  const std::string out = s.search("position fen 2r1k2r/4p2p/R3R3/4N1bp/2P5/1P5P/2K2PP1/8 w - - 3 30\ngo depth 12");
  const std::vector<Info> lines = infoLines(out);
  ASSERT_GE(lines.size(), 7u) << out;
  int bounds = 0;
  for (const Info& line : lines) {
    if (line.score.rfind("cp ", 0) == 0) {
      EXPECT_LE(std::abs(std::stoi(line.score.substr(3))), EVALUATION_LIMIT) << out;
    }
    bounds += !line.bound.empty();
  }
  EXPECT_EQ(lines[0].depth, 6) << out;
  EXPECT_EQ(lines[0].score + lines[0].bound, "cp 20000 upperbound") << out;
  EXPECT_GE(bounds, 6) << out;
  // The final report is the last line's.
  EXPECT_EQ(lines.back().score + lines.back().bound, lines[lines.size() - 2].score + lines[lines.size() - 2].bound);
}

// The engine's own clock counts: Black to move with two seconds and one move
// to the control thinks for half of it, though White has ten minutes.
TEST(UciSession, ClockOfTheSideToMove) {
  Session s;
  EXPECT_EQ(s.ask("position startpos moves e2e4"), "");
  auto start = std::chrono::steady_clock::now();
  std::string out = s.search("go wtime 600000 btime 2000 winc 0 binc 0 movestogo 1");
  long long ms = elapsedSince(start);
  EXPECT_GE(ms, 600) << out;
  EXPECT_LT(ms, 1000 + TIMING_TOLERANCE_MS) << out;
  vtest::setUp();
  ASSERT_TRUE(vtest::play("e2e4"));
  EXPECT_TRUE(vtest::play(Session::bestMove(out)));
  // Sudden death: White with 3 s, behind: 3000 / 40 + 0 ms, at most twice that.
  EXPECT_EQ(s.ask("position startpos"), "");
  start = std::chrono::steady_clock::now();
  out = s.search("go wtime 3000 btime 600000 winc 0 binc 60000");
  ms = elapsedSince(start);
  EXPECT_LT(ms, 2 * 3000 / 40 + TIMING_TOLERANCE_MS) << out;
}

TEST(UciSession, InfiniteThinksUntilStop) {
  Session s;
  EXPECT_EQ(s.ask("position startpos"), "");
  s.engine().writeLine("go infinite");
  const std::string thinking = s.engine().readFor(600);
  EXPECT_EQ(thinking.find("bestmove"), std::string::npos) << thinking;
  s.engine().writeLine("stop");
  const std::string out = thinking + s.readBestMove();
  EXPECT_FALSE(infoLines(out).empty()) << out;
  vtest::setUp();
  EXPECT_TRUE(vtest::play(Session::bestMove(out)));
  EXPECT_EQ(s.ask(""), "") << "the engine is idle again";
}

// A search that ends early (a mate found, no legal move) holds its move until
// "stop", answering "isready" meanwhile; a line that needs the search over
// releases the move and is obeyed after it.
TEST(UciSession, InfiniteHoldsAnEarlyResultUntilStop) {
  Session s;
  EXPECT_EQ(s.ask(FOOLS_MATE), "");
  s.engine().writeLine("go infinite");
  EXPECT_EQ(s.engine().readFor(400).find("bestmove"), std::string::npos);
  s.engine().writeLine("isready");
  EXPECT_EQ(s.engine().readUntil("\n"), "readyok\n");
  s.engine().writeLine("debug off");
  EXPECT_EQ(s.engine().readFor(200), "");
  s.engine().writeLine("stop");
  EXPECT_TRUE(std::regex_match(s.readBestMove(), std::regex("info depth 2 seldepth \\d+ score mate 1 time \\d+ nodes \\d+ nps \\d+ hashfull \\d+ pv d8h4\n"
                                                            "bestmove d8h4\n")));

  EXPECT_EQ(s.ask(FOOLS_MATE + " d8h4"), "");
  s.engine().writeLine("go infinite");
  EXPECT_EQ(s.engine().readFor(300), "");
  s.engine().writeLine("position startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6");
  s.engine().writeLine("isready");
  EXPECT_EQ(s.engine().readUntil("readyok\n"), "info depth 0 score mate 0 time 0 nodes 0 nps 0\nbestmove 0000\nreadyok\n");
  EXPECT_EQ(Session::bestMove(s.search("go depth 3")), "h5f7") << "the released line was obeyed";

  s.engine().writeLine("go infinite depth 2");
  EXPECT_EQ(s.engine().readFor(300).find("bestmove"), std::string::npos);
  s.engine().closeInput();
  const std::string end = s.engine().readToEnd();
  EXPECT_TRUE(std::regex_match(end, std::regex("info [^\n]*\nbestmove h5f7\nSu jugada: "))) << end;
  EXPECT_EQ(s.engine().waitForExit(), 1);
}

// "isready", "debug", "setoption", "uci" and unknown lines during a search
// are answered at once and the search runs on to its time; a line that needs
// the engine idle ("position", "go", "ucinewgame") stops it: "bestmove"
// first, then the line is obeyed.
TEST(UciSession, LinesDuringSearch) {
  Session s;
  EXPECT_EQ(s.ask("position startpos"), "");
  auto start = std::chrono::steady_clock::now();
  s.engine().writeLine("go movetime 2500");
  EXPECT_EQ(s.engine().readFor(300).find("bestmove"), std::string::npos);
  s.engine().writeLine("isready");
  const std::string ready = s.engine().readUntil("readyok\n", TIMING_TOLERANCE_MS);
  EXPECT_NE(ready, "") << s.engine().pending();
  EXPECT_LT(elapsedSince(start), 300 + TIMING_TOLERANCE_MS);
  EXPECT_EQ(ready.find("bestmove"), std::string::npos) << ready;
  s.engine().writeLine("debug on\nsetoption name Move Overhead value 50\nfrob\nuci");
  const std::string answers = s.engine().readUntil("uciok\n", TIMING_TOLERANCE_MS);
  EXPECT_NE(answers.find("info string unknown command frob\n"), std::string::npos) << answers;
  EXPECT_NE(answers.find("\n" + IDENTITY), std::string::npos) << answers;
  EXPECT_EQ(answers.find("bestmove"), std::string::npos) << answers;
  const std::string out = s.readBestMove(5000);
  // Iterations start until 60 % of the budget; the one running then stops at the budget.
  EXPECT_GE(elapsedSince(start), 1500) << out;
  EXPECT_LT(elapsedSince(start), 2500 + TIMING_TOLERANCE_MS) << out;
  vtest::setUp();
  EXPECT_TRUE(vtest::play(Session::bestMove(out)));

  for (const char* line : {"position startpos moves e2e4", "ucinewgame\nposition startpos moves e2e4"}) {
    s.engine().writeLine("go wtime 600000 btime 600000");
    s.engine().readFor(300);
    start = std::chrono::steady_clock::now();
    s.engine().writeLine(line);
    s.engine().writeLine("isready");
    const std::string stopped = s.engine().readUntil("readyok\n", 5000);
    EXPECT_LT(elapsedSince(start), TIMING_TOLERANCE_MS) << line;
    const size_t best = stopped.find("bestmove ");
    ASSERT_NE(best, std::string::npos) << line << ": " << stopped << s.engine().pending();
    EXPECT_LT(best, stopped.find("readyok")) << stopped;
  }
  // The position line was obeyed after the move: Black is to move.
  const std::string reply = Session::bestMove(s.search("go depth 3"));
  vtest::setUp();
  ASSERT_TRUE(vtest::play("e2e4"));
  EXPECT_TRUE(vtest::play(reply)) << reply;
}

// "quit" during a search: the move is named and the process ends at once.
TEST(UciSession, QuitDuringSearch) {
  Session s;
  EXPECT_EQ(s.ask("position startpos"), "");
  for (const char* go : {"go infinite", "go wtime 600000 btime 600000", "go ponder wtime 600000 btime 600000"}) {
    Session q;
    q.engine().writeLine(go);
    q.engine().readFor(300);
    const auto start = std::chrono::steady_clock::now();
    q.engine().writeLine("quit");
    const std::string end = q.engine().readToEnd(2000);
    EXPECT_EQ(q.engine().waitForExit(TIMING_TOLERANCE_MS), 1) << go;
    EXPECT_LT(elapsedSince(start), TIMING_TOLERANCE_MS) << go;
    EXPECT_TRUE(std::regex_search(end, std::regex("bestmove \\S+( ponder \\S+)?\n$"))) << go << ": " << end;
  }
}

// Pondering: "go ponder" thinks without a clock until "ponderhit" turns it
// into the timed search of that "go", the pondering counted as time spent;
// "stop" names the move at once.
TEST(UciSession, PonderAndPonderhit) {
  Session s;
  EXPECT_EQ(s.ask("setoption name Ponder value true\nposition startpos moves e2e4"), "");
  // A budget of 30000 / 30 = 1 s, spent twice over while pondering: the
  // search stops at its next look at the clock.
  s.engine().writeLine("go ponder wtime 30000 btime 30000");
  EXPECT_EQ(s.engine().readFor(2500).find("bestmove"), std::string::npos) << "no clock while pondering";
  auto start = std::chrono::steady_clock::now();
  s.engine().writeLine("ponderhit");
  std::string out = s.readBestMove(3000);
  EXPECT_LT(elapsedSince(start), TIMING_TOLERANCE_MS) << out;
  vtest::setUp();
  ASSERT_TRUE(vtest::play("e2e4"));
  EXPECT_TRUE(vtest::play(Session::bestMove(out)));

  // A budget of 300000 / 30 = 10 s: after the "ponderhit" the search goes
  // on (no iteration starts after 6 s) until "stop".
  s.engine().writeLine("go ponder wtime 300000 btime 300000");
  s.engine().readFor(300);
  s.engine().writeLine("ponderhit");
  EXPECT_EQ(s.engine().readFor(1500).find("bestmove"), std::string::npos);
  s.engine().writeLine("stop");
  vtest::setUp();
  ASSERT_TRUE(vtest::play("e2e4"));
  EXPECT_TRUE(vtest::play(Session::bestMove(s.readBestMove(2000))));
  vtest::setUp();
  ASSERT_TRUE(vtest::play("e2e4"));

  // "stop" while pondering; "ponderhit" and "stop" while idle change nothing.
  s.engine().writeLine("go ponder wtime 30000 btime 30000");
  s.engine().readFor(300);
  start = std::chrono::steady_clock::now();
  s.engine().writeLine("stop");
  out = s.readBestMove(2000);
  EXPECT_LT(elapsedSince(start), TIMING_TOLERANCE_MS);
  EXPECT_TRUE(vtest::play(Session::bestMove(out)));
  EXPECT_EQ(s.ask("ponderhit\nstop"), "");
  // A ponder search that ended early (a mate found) waits for "ponderhit".
  EXPECT_EQ(s.ask(FOOLS_MATE), "");
  s.engine().writeLine("go ponder wtime 30000 btime 30000");
  EXPECT_EQ(s.engine().readFor(300).find("bestmove"), std::string::npos);
  s.engine().writeLine("ponderhit");
  EXPECT_EQ(Session::bestMove(s.readBestMove(TIMING_TOLERANCE_MS)), "d8h4");
  // "go ponder infinite": after the "ponderhit" it still waits for "stop".
  s.engine().writeLine("go ponder infinite");
  s.engine().readFor(200);
  s.engine().writeLine("ponderhit");
  EXPECT_EQ(s.engine().readFor(300).find("bestmove"), std::string::npos);
  s.engine().writeLine("stop");
  EXPECT_EQ(Session::bestMove(s.readBestMove(TIMING_TOLERANCE_MS)), "d8h4");
}

// "bestmove X ponder Y" names the second move of the line, legal after X;
// every search ends with one info line showing its score, mate scores in
// moves (negative when the engine is mated).
TEST(UciSession, PonderMovesAndScores) {
  Session s;
  std::string ponder;
  EXPECT_EQ(s.ask("position startpos"), "");
  std::string best = Session::bestMove(s.search("go depth 8"), &ponder);
  vtest::setUp();
  ASSERT_TRUE(vtest::play(best));
  EXPECT_TRUE(vtest::play(ponder)) << best << " ponder " << ponder;

  const struct {
    const char* position;
    const char* go;
    const char* score;
  } cases[] = {
      // At depth 1 every reply is the quiescence search's, which sees no
      // mate; from depth 2 the mate in one shows.
      {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 2", "mate 1"},  // a1a8
      {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 1", "cp"},
      {"position fen k7/8/1K6/8/8/8/8/7R b - - 0 1", "go depth 6", "mate -1"},    // a8b8, h1h8
      {"position fen 7k/8/5K2/8/8/8/8/1R6 w - - 0 1", "go depth 4", "mate 2"},
      {"position fen 7k/8/5K2/8/8/8/8/1R6 w - - 0 1", "go mate 2", "mate 2"},
      {"position startpos", "go depth 1", "cp"},
      {"position startpos", "go depth 0", "cp 0"},
  };
  for (const auto& c : cases) {
    const std::string out = s.search(std::string(c.position) + "\n" + c.go);
    const std::vector<Info> lines = infoLines(out);
    ASSERT_FALSE(lines.empty()) << c.position << " " << c.go << "\n" << out;
    EXPECT_EQ(lines.back().score.substr(0, std::string(c.score).size()), c.score) << c.position << " " << c.go << "\n" << out;
  }
}

// A depth limit is the depth of a whole last iteration: the move and the
// score of a depth-limited search are those of that depth, not of a shorter
// look at the last iteration's replies.
TEST(UciSession, DepthLimitedSearchesGiveTheDepthsResult) {
  // 99 reversible plies of rook and kings (no position twice): Black, a rook
  // down, draws by the fifty-move rule with any move but taking the rook.
  const std::string fiftyMoves =
        "a1b1 e5d6 b1d1 d6e7 e1d2 e7d7 d1a1 d7c7 a1e1 c7b6 e1e4 b6b5 d2c2 b5a5 e4e5 a5b6 c2b3 b6a7 b3a4 a7b8 "
        "e5e7 b8a8 e7e1 a8b8 a4b4 b8a8 e1e6 a8a7 e6e2 a7b8 e2c2 b8a7 b4c5 a7a6 c2f2 a6a5 f2c2 a5a4 c5c6 a4a3 "
        "c2f2 a3b4 c6d7 b4a4 f2f6 a4b5 d7e8 b5b4 e8f7 b4a4 f6f1 a4a3 f1f6 a3b2 f6f4 b2c2 f4e4 c2d3 e4e1 d3d2 "
        "e1e4 d2c3 f7g8 c3b3 e4h4 b3a2 h4h1 a2b2 h1h8 b2c1 h8h4 c1c2 g8g7 c2b2 h4h6 b2c2 g7h7 c2d1 h6g6 d1e1 "
        "g6g5 e1d1 h7g8 d1e2 g5b5 e2f1 b5a5 f1g2 a5a4 g2h3 g8g7 h3g2 a4c4 g2h3 g7f8 h3g2 c4b4 g2h3 b4b5";
  const struct {
    const char* name;
    std::string position;
    const char* go;
    const char* move;      // the move to play, "" for any
    const char* notMove;   // a move that must not be played
    const char* score;
  } cases[] = {
      // Nxe5 loses to Qg4 (seen from depth 7); a short last iteration took it.
      {"trap", "fen r1bqkbnr/pppp1ppp/8/4p3/2BnP3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", "go depth 9", "", "f3e5", "cp"},
      {"matedSide", "fen 7k/8/2n5/8/8/8/5QR1/7K b - - 0 1", "go depth 12", "", "", "mate -1"},
      {"repetition", "fen 1n5k/8/8/8/8/8/5QR1/7K w - - 0 1 moves h1h2 b8c6 h2h1", "go depth 12", "c6b8", "", "cp 0"},
      {"perpetual", "fen 5rk1/5p1p/5Q2/8/K7/8/8/nn5b w - - 0 1", "go depth 16", "", "", "cp 0"},
      {"fiftyMoves", "fen 8/8/8/4k3/8/8/8/R3K3 w - - 0 1 moves " + fiftyMoves, "go depth 10", "", "", "cp 0"},
      // The same from the FEN's own half-move clock: any move of White's
      // draws, the rook up or not.
      {"fiftyMoveClock", "fen 8/8/8/4k3/8/8/8/R3K3 w - - 99 80", "go depth 8", "", "", "cp 0"},
  };
  Session s;
  for (const auto& c : cases) {
    const std::string out = s.search("position " + c.position + "\n" + c.go);
    const std::vector<Info> lines = infoLines(out);
    ASSERT_FALSE(lines.empty()) << c.name << "\n" << out;
    const std::string best = Session::bestMove(out);
    if (*c.move) {
      EXPECT_EQ(best, c.move) << c.name << "\n" << out;
    }
    EXPECT_NE(best, c.notMove) << c.name << "\n" << out;
    const std::string score = lines.back().score;
    if (std::string(c.score) == "cp") {
      EXPECT_EQ(score.rfind("cp ", 0), 0u) << c.name << "\n" << out;
    } else {
      EXPECT_EQ(score, c.score) << c.name << "\n" << out;
    }
  }
}

// "go nodes N" stops at N nodes, looked at often enough that it is passed
// by little; "searchmoves" keeps the root to the listed moves.
TEST(UciSession, NodeLimitAndSearchMoves) {
  Session s;
  EXPECT_EQ(s.ask("position fen " + ITALIAN), "");
  for (long long n : {1LL, 500LL, 20000LL, 300000LL}) {
    const std::string out = s.search("go nodes " + std::to_string(n));
    const long long nodes = Session::lastNodes(out);
    EXPECT_GE(nodes, std::min(n, 2LL)) << n << ": " << out;
    EXPECT_LE(nodes, n + n / 20 + 100) << n << ": " << out;
    // Whatever the budget, iteration 1 is searched whole.
    const std::vector<Info> lines = infoLines(out);
    ASSERT_FALSE(lines.empty()) << n << ": " << out;
    EXPECT_GE(lines.back().depth, 1) << n << ": " << out;
  }
  EXPECT_EQ(s.ask("position startpos"), "");
  for (int i = 0; i < 2; i++) {
    std::string ponder;
    const std::string best = Session::bestMove(s.search("go depth 6 searchmoves a2a3 h2h4 g1h3"), &ponder);
    EXPECT_TRUE(best == "a2a3" || best == "h2h4" || best == "g1h3") << best;
    vtest::setUp();
    ASSERT_TRUE(vtest::play(best));
    EXPECT_TRUE(ponder.empty() || vtest::play(ponder)) << ponder;
  }
  EXPECT_EQ(Session::bestMove(s.search("go depth 6 searchmoves b1a3")), "b1a3") << "one move: no choice";
  // Two promotions of one pawn are two root moves: the queen is kept beside the knight.
  EXPECT_EQ(s.ask("position fen 8/1P6/8/8/8/8/k7/4K3 w - - 0 1"), "");
  EXPECT_EQ(Session::bestMove(s.search("go depth 4 searchmoves b7b8n b7b8q")), "b7b8q");
  EXPECT_EQ(s.ask("position startpos"), "");
  EXPECT_NE(Session::bestMove(s.search("go depth 6")), "b1a3") << "the restriction was for one search";
}

// A game as a strict GUI plays it: every line the engine prints after the
// handshake is a well-formed UCI line; the engine's moves are legal; each
// move it names to ponder on is pondered on and, as the opponent plays it,
// turned into the timed search by "ponderhit".
TEST(UciSession, GameAsAStrictGuiPlaysIt) {
  static const std::regex wellFormed(
      "(readyok|"
      "info depth \\d+ seldepth \\d+ score (cp|mate) -?\\d+( lowerbound| upperbound)? time \\d+ nodes \\d+ nps \\d+ "
      "hashfull \\d+( pv( [a-h][1-8][a-h][1-8][qrbn]?)+)?|"
      "info depth \\d+ currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber \\d+|"
      "bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)( ponder [a-h][1-8][a-h][1-8][qrbn]?)?)");
  auto checkLines = [](const std::string& out) {
    size_t start = 0;
    while (start < out.size()) {
      const size_t end = out.find('\n', start);
      ASSERT_NE(end, std::string::npos) << "an unfinished line: " << out.substr(start);
      const std::string line = out.substr(start, end - start);
      EXPECT_TRUE(std::regex_match(line, wellFormed)) << line;
      start = end + 1;
    }
  };
  Session s;
  EXPECT_EQ(s.ask("setoption name Hash value 16\nsetoption name Ponder value true\n"
                  "setoption name Move Overhead value 20\nucinewgame"),
            "");
  vtest::setUp();
  std::string moves;
  int pondered = 0;
  for (int ply = 0; ply < 16; ply++) {
    const std::string position = "position startpos" + (moves.empty() ? "" : " moves" + moves);
    std::string out = s.search(position + "\ngo wtime 4000 btime 4000 winc 30 binc 30");
    checkLines(out);
    std::string ponder;
    const std::string best = Session::bestMove(out, &ponder);
    ASSERT_TRUE(vtest::play(best)) << ply << ": " << out;
    moves += " " + best;
    if (ponder.empty()) continue;
    // The opponent is expected to answer with the ponder move: think on it.
    s.engine().writeLine("position startpos moves" + moves + " " + ponder);
    s.engine().writeLine("go ponder wtime 4000 btime 4000 winc 30 binc 30");
    s.engine().writeLine("isready");
    checkLines(s.engine().readUntil("readyok\n", 2000));
    s.engine().writeLine("ponderhit");
    out = s.readBestMove(5000);
    checkLines(out);
    ASSERT_TRUE(vtest::play(ponder)) << ply << ": " << ponder;
    moves += " " + ponder;
    ASSERT_TRUE(vtest::play(Session::bestMove(out))) << ply << ": " << out;
    moves += " " + Session::bestMove(out);
    pondered++;
    ply += 2;
  }
  EXPECT_GT(pondered, 0);
  checkLines(s.ask(""));
}

// UCI_LimitStrength with UCI_Elo: a search to a fixed depth stops at the
// limit's node budget; switched on and off again, the limit leaves the search
// as it was (each case in a fresh engine, since the counts of later searches
// in one session also depend on the earlier ones).
TEST(UciSession, StrengthLimit) {
  auto depthSevenNodes = [](const std::vector<std::string>& options) {
    Session s;
    for (const std::string& o : options) EXPECT_EQ(s.ask("setoption name " + o), "") << o;
    EXPECT_EQ(s.ask("position fen " + ITALIAN), "");
    return Session::lastNodes(s.search("go depth 7"));
  };
  const long long full = depthSevenNodes({});
  const long long limited = depthSevenNodes({"UCI_Elo value 1200", "UCI_LimitStrength value true"});
  EXPECT_GT(limited, 0);
  EXPECT_LT(limited * 10, full);
  EXPECT_EQ(depthSevenNodes({"UCI_LimitStrength value true", "UCI_Elo value 1200", "UCI_LimitStrength value false"}),
            full);
  // A number outside the range, above its top as below its bottom, is refused
  // and the limit keeps the number it had (1200, not the top the number would
  // be held to: that one searches depth 7 whole).
  Session s;
  EXPECT_EQ(s.ask("setoption name UCI_Elo value 1200\nsetoption name UCI_LimitStrength value true"), "");
  for (const char* refused : {"900", "1901", "2200"})
    EXPECT_EQ(s.ask(std::string("setoption name UCI_Elo value ") + refused),
              std::string("info string option UCI_Elo takes a number from 1000 to 1900, not '") + refused + "'\n");
  EXPECT_EQ(s.ask("position fen " + ITALIAN), "");
  const long long afterRefusals = Session::lastNodes(s.search("go depth 7"));
  EXPECT_GT(afterRefusals, 0);
  EXPECT_LT(afterRefusals * 10, full);
}

// The strength limit's bonuses shift the root's window, never the score shown:
// mated in one is "mate -1" at every setting, as at full strength.
TEST(UciSession, StrengthLimitShowsTrueScores) {
  const std::string mated = "position fen 6k1/pp3Q1p/n3B1p1/1pP5/4r3/8/7P/3R3K b - - 0 41";
  for (const char* elo : {"1000", "1500", "1900", "0"}) {
    Session s;
    if (std::string(elo) != "0") {
      EXPECT_EQ(s.ask(std::string("setoption name UCI_Elo value ") + elo + "\nsetoption name UCI_LimitStrength value true"), "");
    }
    EXPECT_EQ(s.ask(mated), "");
    const std::string out = s.search("go wtime 3000 btime 3000 winc 100 binc 100");
    const std::vector<Info> lines = infoLines(out);
    ASSERT_FALSE(lines.empty()) << elo << "\n" << out;
    EXPECT_EQ(lines.back().score, "mate -1") << elo << "\n" << out;
    for (const Info& line : lines)
      EXPECT_TRUE(line.score == "mate -1" || line.score.substr(0, 3) == "cp ") << elo << "\n" << out;
  }
}

TEST(UciSession, LongGameInOneLine) {
  Session s;
  const std::vector<std::string> game = shufflingGame(1400);
  vtest::setUp();
  std::string line = "position startpos moves";
  for (const std::string& m : game) {
    ASSERT_TRUE(vtest::play(m)) << m;
    line += " " + m;
  }
  EXPECT_EQ(s.ask(line), "");
  const std::string reply = Session::bestMove(s.search("go depth 3"));
  EXPECT_TRUE(vtest::play(reply)) << reply;
  EXPECT_EQ(s.ask("position startpos moves " + std::string(70000, 'x')), "info string line too long\n");
}

// ---- Threads ----

TEST(UciThreads, OptionValuesAndRefusals) {
  Session s;
  const struct {
    const char* line;
    const char* answer;
  } cases[] = {
      {"setoption name Threads value 0", "info string option Threads takes a number from 1 to 64, not '0'\n"},
      {"setoption name Threads value 65", "info string option Threads takes a number from 1 to 64, not '65'\n"},
      {"setoption name Threads value four", "info string option Threads takes a number from 1 to 64, not 'four'\n"},
      {"setoption name Threads value 3 4", "info string option Threads takes a number from 1 to 64, not '3 4'\n"},
      {"setoption name Threads", "info string option Threads takes a number from 1 to 64, not ''\n"},
      {"setoption name Threads value 64", ""},
      {"setoption name threads value 2", ""},
      {"setoption name Threads value 1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(s.ask(c.line), c.answer) << c.line;
}

// Starting and ending helpers leaves the main thread as it was: at one
// thread again, the search is exactly that of an engine that never had
// helpers (same lines, nodes and move).
TEST(UciThreads, HelpersStartedAndEndedChangeNothing) {
  Session s;
  EXPECT_EQ(s.ask("setoption name Threads value 4"), "");
  EXPECT_EQ(s.ask("setoption name Threads value 1"), "");
  const std::string again = s.search("position fen " + ITALIAN + "\ngo depth 8", 60000);
  Session fresh;
  const std::string plain = fresh.search("position fen " + ITALIAN + "\ngo depth 8", 60000);
  const std::vector<Info> a = infoLines(again), b = infoLines(plain);
  ASSERT_EQ(a.size(), b.size()) << again << plain;
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); i++) {
    EXPECT_EQ(a[i].depth, b[i].depth) << i;
    EXPECT_EQ(a[i].score, b[i].score) << i;
    EXPECT_EQ(a[i].nodes, b[i].nodes) << i;
    EXPECT_EQ(a[i].pv, b[i].pv) << i;
  }
  EXPECT_EQ(Session::bestMove(again), Session::bestMove(plain));
}

// Searches with helpers name legal moves within their limits, also right
// after the count changed; a stop ends an infinite one; back at one thread
// the engine goes on.
TEST(UciThreads, HelpersSearchWithinTheLimits) {
  Session s;
  const auto legalIn = [](const std::string& fen, const std::string& move) {
    vtest::setUp(fen.c_str());
    return vtest::play(move);
  };
  EXPECT_EQ(s.ask("setoption name Threads value 4"), "");
  std::string out = s.search("position fen " + ITALIAN + "\ngo depth 9", 60000);
  EXPECT_FALSE(infoLines(out).empty()) << out;
  EXPECT_TRUE(legalIn(ITALIAN, Session::bestMove(out))) << out;

  EXPECT_EQ(s.ask("setoption name Threads value 3"), "");
  auto start = std::chrono::steady_clock::now();
  out = s.search("position fen " + ITALIAN + " moves e1g1\ngo movetime 400");
  EXPECT_LT(elapsedSince(start), 400 + TIMING_TOLERANCE_MS) << out;
  vtest::setUp(ITALIAN.c_str());
  ASSERT_TRUE(vtest::play("e1g1"));
  EXPECT_TRUE(vtest::play(Session::bestMove(out))) << out;

  s.engine().writeLine("position startpos\ngo infinite");
  const std::string thinking = s.engine().readFor(500);
  EXPECT_EQ(thinking.find("bestmove"), std::string::npos) << thinking;
  s.engine().writeLine("stop");
  out = thinking + s.readBestMove();
  EXPECT_TRUE(legalIn("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Session::bestMove(out))) << out;

  EXPECT_EQ(s.ask("setoption name Threads value 1"), "");
  out = s.search("position fen " + ITALIAN + "\ngo depth 6");
  EXPECT_TRUE(legalIn(ITALIAN, Session::bestMove(out))) << out;
}

// The Threads option starts helpers: their nodes show in the counts of the
// lines, which a search of one thread gives node for node the same every time.
TEST(UciThreads, HelpersAddTheirNodes) {
  auto depthLines = [](int threads) {
    Session s;
    EXPECT_EQ(s.ask("setoption name Threads value " + std::to_string(threads)), "");
    return infoLines(s.search("position fen " + ITALIAN + "\ngo depth 9", 60000));
  };
  const std::vector<Info> one = depthLines(1), again = depthLines(1), four = depthLines(4);
  ASSERT_FALSE(one.empty());
  ASSERT_EQ(again.size(), one.size());
  for (size_t i = 0; i < one.size(); i++) EXPECT_EQ(again[i].nodes, one[i].nodes) << i;
  ASSERT_FALSE(four.empty());
  int same = 0;
  for (const Info& line : four)
    for (const Info& plain : one) same += line.depth == plain.depth && line.nodes == plain.nodes;
  EXPECT_LT(same, static_cast<int>(four.size())) << "four threads searched as one";
}

// "go nodes N" and the last info line count the nodes of every thread: the
// search stops once all threads together have searched N nodes, and the
// line shows at least N. How far past N the helpers get is the scheduler's
// (they stop when the main thread, which looks at the count, says so), so
// no upper bound is asserted here; the search does end, long before a
// search of this position to the last depth would.
TEST(UciThreads, NodeLimitAndCountsOfEveryThread) {
  Session s;
  EXPECT_EQ(s.ask("setoption name Threads value 4\nposition fen " + ITALIAN), "");
  // Largest first: the counts of a search are gone before the next one looks.
  for (long long n : {1000000LL, 300000LL, 40000LL}) {
    const std::string out = s.search("go nodes " + std::to_string(n));
    const long long nodes = Session::lastNodes(out);
    EXPECT_GE(nodes, n) << n << ": " << out;
    // Each line counts every thread's nodes so far: never fewer than the line before.
    const std::vector<Info> lines = infoLines(out);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_GE(lines[i].nodes, lines[i - 1].nodes) << n << ", line " << i;
  }
  // A search to a depth from an empty table: each line counts at least the
  // nodes of the line before it (the helpers' nodes included in all). A
  // helper that completes depth 8 first ends the search, so on a slow machine
  // the main thread may print few lines; the check holds for any number.
  EXPECT_EQ(s.ask("ucinewgame"), "");
  const std::vector<Info> lines = infoLines(s.search("go depth 8"));
  ASSERT_FALSE(lines.empty());
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_GE(lines[i].nodes, lines[i - 1].nodes) << "line " << i;
}

// Lines that arrive during a search with helpers: "isready" is answered at
// once, "setoption" waits for the "bestmove" (the table and the threads
// cannot change under the search) and is then obeyed in its order.
TEST(UciThreads, OptionsDuringASearchWaitForItsEnd) {
  Session s;
  EXPECT_EQ(s.ask("setoption name Threads value 4\nposition fen " + ITALIAN), "");
  s.engine().writeLine("go infinite");
  s.engine().readFor(300);
  s.engine().writeLine("setoption name Hash value 64\nsetoption name Threads value 2\nsetoption name Threads value 65\n"
                       "setoption name UCI_Elo value 1000\nsetoption name UCI_LimitStrength value true\nisready");
  const std::string ready = s.engine().readUntil("readyok\n", 2000);
  EXPECT_NE(ready, "") << s.engine().pending();
  EXPECT_EQ(ready.find("info string"), std::string::npos) << "obeyed during the search: " << ready;
  s.engine().readFor(300);
  s.engine().writeLine("stop");
  std::string out = s.readBestMove(3000);
  vtest::setUp(ITALIAN.c_str());
  EXPECT_TRUE(vtest::play(Session::bestMove(out))) << out;
  EXPECT_EQ(s.ask(""), "info string option Threads takes a number from 1 to 64, not '65'\n");
  // The limit is in force: a few thousand nodes instead of a search to depth 8.
  out = s.search("go depth 8");
  EXPECT_LT(Session::lastNodes(out), 20000) << out;
  EXPECT_EQ(s.ask("setoption name UCI_LimitStrength value false"), "");
  EXPECT_GT(Session::lastNodes(s.search("go depth 8")), 20000);
}

// The end of input during a search stops it: the move is named and the
// engine ends, with and without helpers.
TEST(UciThreads, EndOfInputStopsTheSearch) {
  for (const char* threads : {"1", "4"}) {
    for (const char* go : {"go infinite", "go wtime 600000 btime 600000", "go depth 40", "go ponder wtime 600000 btime 600000"}) {
      Session s;
      EXPECT_EQ(s.ask(std::string("setoption name Threads value ") + threads + "\nposition startpos"), "");
      s.engine().writeLine(go);
      s.engine().readFor(200);
      const auto start = std::chrono::steady_clock::now();
      s.engine().closeInput();
      const std::string end = s.engine().readToEnd(3000);
      EXPECT_LT(elapsedSince(start), 1500) << threads << " " << go;
      EXPECT_TRUE(std::regex_search(end, std::regex("\nbestmove [a-h][1-8][a-h][1-8][^\n]*\nSu jugada: $")))
          << threads << " " << go << ": " << end;
      EXPECT_EQ(s.engine().waitForExit(1000), 1) << threads << " " << go;
    }
  }
}

// When the system grants fewer threads than asked for (here under a limit
// of the address space), the engine keeps the threads it started, says so,
// answers "readyok" and searches with them; smaller counts work afterwards.
TEST(UciThreads, ThreadsTheSystemRefuses) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the limit";
#endif
  Session s("/bin/sh", {"-c", std::string("ulimit -v 900000 && exec ") + engineBinary()});
  const std::string answer = s.ask("setoption name Threads value 64");
  EXPECT_TRUE(std::regex_match(answer, std::regex("info string option Threads: (\\d+) of 64 threads could be started, "
                                                  "searching with \\1\n|"
                                                  "info string option Threads: not enough memory, the count is unchanged\n")))
      << answer;
  vtest::setUp(ITALIAN.c_str());
  std::string out = s.search("position fen " + ITALIAN + "\ngo depth 8", 60000);
  EXPECT_TRUE(vtest::play(Session::bestMove(out))) << out;
  EXPECT_EQ(s.ask("setoption name Threads value 3"), "");
  vtest::setUp(ITALIAN.c_str());
  out = s.search("go movetime 300");
  EXPECT_TRUE(vtest::play(Session::bestMove(out))) << out;
  s.engine().writeLine("quit");
  EXPECT_EQ(s.engine().waitForExit(), 1);
}

// The table size: the default (32 MiB) is the engine's own table, so its node
// counts come back after another size; another size searches as well; "Clear
// Hash" empties the table as a new game does, the game going on.
TEST(UciSession, HashSizesAndClearHash) {
  Session s;
  const std::string italian = "position fen " + ITALIAN;
  auto nodes = [&](int depth) { return Session::lastNodes(s.search("go depth " + std::to_string(depth))); };
  EXPECT_EQ(s.ask(italian), "");
  const long long cold = nodes(8);
  nodes(9);
  const long long warm = nodes(8);
  EXPECT_LT(warm * 10, cold * 6) << "the table lives on";
  EXPECT_EQ(s.ask("setoption name Clear Hash"), "");
  const long long cleared = nodes(8);
  EXPECT_GT(cleared * 20, cold * 19) << "emptied";
  EXPECT_LT(cleared * 20, cold * 21) << "emptied";

  for (const char* size : {"1", "64", "257"}) {
    EXPECT_EQ(s.ask(std::string("setoption name Hash value ") + size + "\nucinewgame\n" + italian), "") << size;
    const std::string out = s.search("go depth 8");
    vtest::setUp(ITALIAN.c_str());
    EXPECT_TRUE(vtest::play(Session::bestMove(out))) << size << ": " << out;
    EXPECT_GT(Session::lastNodes(out), 0) << size;
  }
  // A new game draws new keys: a fresh engine whose table went to 1 MiB and
  // back searches exactly as one never resized.
  Session again;
  EXPECT_EQ(again.ask("setoption name Hash value 1\nsetoption name HASH value 32\n" + italian), "");
  EXPECT_EQ(Session::lastNodes(again.search("go depth 8")), cold) << "the default size indexes as always";
}

// ---- In process ----

// "setoption": names of several words, any case; values checked against the
// option's type and range; a refused line answers why and changes nothing.
TEST(UciOptions, SetOption) {
  auto words = [](const std::string& line) {
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
      const size_t end = line.find(' ', i) == std::string::npos ? line.size() : line.find(' ', i);
      if (end > i) w.push_back(line.substr(i, end - i));
      i = end + 1;
    }
    return w;
  };
  newGame();
  const struct {
    const char* line;
    const char* reply;
    int overhead, tableEntries;
  } cases[] = {
      {"setoption name Ponder value true", "", MOVE_OVERHEAD_DEFAULT_MS, TRANS_TABLE_ENTRIES},
      {"setoption name ponder value FALSE", "", MOVE_OVERHEAD_DEFAULT_MS, TRANS_TABLE_ENTRIES},
      {"setoption name PONDER value yes", "info string option Ponder takes true or false, not 'yes'\n",
       MOVE_OVERHEAD_DEFAULT_MS, TRANS_TABLE_ENTRIES},
      {"setoption name Ponder", "info string option Ponder takes true or false, not ''\n", MOVE_OVERHEAD_DEFAULT_MS,
       TRANS_TABLE_ENTRIES},
      {"setoption name move overhead value 250", "", 250, TRANS_TABLE_ENTRIES},
      {"setoption name Move Overhead value 5001", "info string option Move Overhead takes a number from 0 to 5000, not '5001'\n",
       250, TRANS_TABLE_ENTRIES},
      {"setoption name Move Overhead value -1", "info string option Move Overhead takes a number from 0 to 5000, not '-1'\n",
       250, TRANS_TABLE_ENTRIES},
      {"setoption name Move Overhead value 0", "", 0, TRANS_TABLE_ENTRIES},
      {"setoption name Hash value 1", "", 0, (1 << 20) / 28},
      {"setoption name Hash value 4097", "info string option Hash takes a number from 1 to 4096, not '4097'\n", 0,
       (1 << 20) / 28},
      {"setoption name Hash value 0", "info string option Hash takes a number from 1 to 4096, not '0'\n", 0,
       (1 << 20) / 28},
      {"setoption name Hash value 12x", "info string option Hash takes a number from 1 to 4096, not '12x'\n", 0,
       (1 << 20) / 28},
      {"setoption name Hash value 99999999999999999999",
       "info string option Hash takes a number from 1 to 4096, not '99999999999999999999'\n", 0, (1 << 20) / 28},
      {"setoption name Hash value 32", "", 0, TRANS_TABLE_ENTRIES},
      {"setoption name Hashes value 32", "info string unknown option Hashes\n", 0, TRANS_TABLE_ENTRIES},
      {"setoption name Clear", "info string unknown option Clear\n", 0, TRANS_TABLE_ENTRIES},
      {"setoption name", "info string malformed setoption\n", 0, TRANS_TABLE_ENTRIES},
      {"setoption Hash value 8", "info string malformed setoption\n", 0, TRANS_TABLE_ENTRIES},
      {"setoption", "info string malformed setoption\n", 0, TRANS_TABLE_ENTRIES},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printedBy([&] { setOptionCommand(words(c.line)); }), c.reply) << c.line;
    EXPECT_EQ(moveOverheadMs, c.overhead) << c.line;
    EXPECT_EQ(transTableSize, c.tableEntries) << c.line;
  }
  // A button takes no value; one given is ignored. The table is emptied, the game goes on.
  ASSERT_TRUE(vtest::play("e2e4"));
  transTable[777].depth = 5;
  evalCache[777].score = 5;
  EXPECT_EQ(printedBy([&] { setOptionCommand(words("setoption name clear hash value now")); }), "");
  EXPECT_EQ(transTable[777].depth, 0);
  EXPECT_EQ(evalCache[777].score, 0);
  EXPECT_EQ(gamePly, 1);
}

// Every option is offered with its type, default and range, and its default is
// what a new engine holds.
TEST(UciOptions, DefaultsAreTheEnginesOwn) {
  EXPECT_EQ(findUciOption("hash")->defaultValue * (1LL << 20) / 28, TRANS_TABLE_ENTRIES);
  EXPECT_EQ(findUciOption("PONDER")->defaultValue, 0);
  EXPECT_EQ(findUciOption("Move Overhead")->defaultValue, moveOverheadMs);
  // A reserve for what each move costs outside the engine's clock.
  EXPECT_GT(moveOverheadMs, 0);
  EXPECT_EQ(findUciOption("Move"), nullptr);
}

// "Move Overhead" comes off the own clock before the budget: 31 s with 1 s
// overhead is a 30 s clock; movetime is left alone.
TEST(UciOptions, MoveOverheadComesOffTheClock) {
  newGame();
  moveOverheadMs = 1000;
  GoLimits g;
  g.timeMs[0] = 31000;
  applyGoLimits(g);
  EXPECT_EQ(level, 30000 / 30);
  newGame();
  g.timeMs[0] = 500;  // less than the overhead: the least budget
  applyGoLimits(g);
  EXPECT_EQ(level, 1);
  // A fixed time: the overhead comes off it too, down to the least budget.
  GoLimits fixed;
  fixed.moveTimeMs = 1500;
  applyGoLimits(fixed);
  EXPECT_EQ(level, 500);
  fixed.moveTimeMs = 700;
  applyGoLimits(fixed);
  EXPECT_EQ(level, 1);
  moveOverheadMs = MOVE_OVERHEAD_DEFAULT_MS;
  // By default the reserve comes off too.
  newGame();
  g.timeMs[0] = 31000;
  applyGoLimits(g);
  EXPECT_EQ(level, (31000 - MOVE_OVERHEAD_DEFAULT_MS) / 30);
}

class UciOutput : public testing::Test {
 protected:
  void SetUp() override {
    xboardMode = 1;
    uciMode = true;
    stopSearch = 0;
    lastThinkEnd = ThinkEnd::MOVE_CHOSEN;
    nodeCount = 150000;
    quiescenceNodeCount = 30000;
  }
  void TearDown() override {
    xboardMode = 0;
    uciMode = false;
  }
  // Sets up the FEN, record 0 of the root list and the root line.
  static void rootLine(const char* fen, const Move& first, const std::vector<std::string>& line) {
    vtest::setUp(fen);
    moveStack[0] = first;
    moveListStart[1] = 1;  // a root list of one move
    size_t i = 0;
    for (; i < line.size(); i++)
      pvTable[0][i] = {vtest::squareOf(line[i].c_str()), vtest::squareOf(line[i].c_str() + 2)};
    pvTable[0][i] = {0, 0};
  }
};

TEST_F(UciOutput, ScoreForms) {
  using B = ScoreBound;
  const struct {
    int score;
    ScoreBound bound;
    const char* text;
  } cases[] = {
      {25, B::EXACT, "cp 25"},
      {-40, B::EXACT, "cp -40"},
      {MATE_SCORE - 1, B::EXACT, "mate 1"},
      {MATE_SCORE - 3, B::EXACT, "mate 2"},
      {MATE_SCORE - 5, B::EXACT, "mate 3"},
      {2 - MATE_SCORE, B::EXACT, "mate -1"},
      {4 - MATE_SCORE, B::EXACT, "mate -2"},
      // Bounds are named.
      {25, B::LOWER, "cp 25 lowerbound"},
      {-40, B::UPPER, "cp -40 upperbound"},
      {MATE_SCORE - 3, B::LOWER, "mate 2 lowerbound"},
      {4 - MATE_SCORE, B::UPPER, "mate -2 upperbound"},
      // No evaluation reaches past EVALUATION_LIMIT: a score out there that
      // is no mate is shown as the limit, and as the bound it is of the truth.
      {EVALUATION_LIMIT, B::EXACT, "cp 20000"},
      {-EVALUATION_LIMIT, B::EXACT, "cp -20000"},
      {EVALUATION_LIMIT + 1, B::EXACT, "cp 20000 lowerbound"},
      {MATE_THRESHOLD, B::EXACT, "cp 20000 lowerbound"},
      {31412, B::LOWER, "cp 20000 lowerbound"},
      {31412, B::UPPER, "cp 20000 upperbound"},
      {-31412, B::EXACT, "cp -20000 upperbound"},
      {-31412, B::LOWER, "cp -20000 lowerbound"},
      {-MATE_THRESHOLD, B::UPPER, "cp -20000 upperbound"},
  };
  rootLine(nullptr, {35, 55, 0, 0, 0, 0, 0}, {"e2e4", "e7e5"});
  // The clock runs on while the line is printed: a loaded machine may take
  // some tens of milliseconds more.
  for (const auto& c : cases) {
    searchStartMs = clockMs() - 3410;
    const std::string out = printedBy([&] { printThinkingLine(7, c.score, c.bound); });
    const std::regex expected("info depth 7 seldepth 7 score " + std::string(c.text) +
                              " time 34\\d\\d nodes 180000 nps 5[12]\\d{3} hashfull 0 pv e2e4 e7e5\n");
    EXPECT_TRUE(std::regex_match(out, expected)) << c.score << ": " << out;
  }
}

// The xboard and console thinking lines print the root's score as they
// always have, bound or not, clamped or not.
TEST_F(UciOutput, OtherFormsShowTheScoreAsItIs) {
  rootLine(nullptr, {35, 55, 0, 0, 0, 0, 0}, {"e2e4", "e7e5"});
  uciMode = false;
  for (int xboard : {1, 0}) {
    xboardMode = xboard;
    searchStartMs = clockMs();
    const std::string plain = printedBy([] { printThinkingLine(7, 31412); });
    for (ScoreBound bound : {ScoreBound::LOWER, ScoreBound::UPPER}) {
      searchStartMs = clockMs();
      EXPECT_EQ(printedBy([&] { printThinkingLine(7, 31412, bound); }), plain) << xboard;
    }
    EXPECT_NE(plain.find(xboard ? "7 31412 " : "314.12"), std::string::npos) << plain;
  }
}

// A line whose squares stop naming a legal move (a stale table move deeper
// down) is cut before that move, and printing it leaves the position alone.
TEST_F(UciOutput, LineEndsBeforeItsFirstIllegalMove) {
  for (const char* third : {"e2e4", "e1e3", "d1d3"}) {  // from an empty square, no such step, through a man
    rootLine(nullptr, {35, 55, 0, 0, 0, 0, 0}, {"e2e4", "d7d5", third, "d5e4"});
    const uint64_t key = hashKey;
    const std::string out = printedBy([] { printThinkingLine(6, 0); });
    EXPECT_NE(out.find(" pv e2e4 d7d5\n"), std::string::npos) << third << ": " << out;
    EXPECT_EQ(hashKey, key);
    EXPECT_EQ(gamePly, 0);
  }
}

TEST_F(UciOutput, LinePromotionsAndLength) {
  // The root move is a knight promotion; Black's pawn promotes deeper in the
  // line (taken to be a queen), and that queen later reaches the last rank
  // without a letter.
  rootLine("8/P7/8/8/8/7k/7p/K7 w - - 0 1", {81, 91, 0, KNIGHT, 0, 0, 0},
           {"a7a8", "h2h1", "a1a2", "h1a8", "a2b3", "a8a1"});
  const std::string out = printedBy([] { printThinkingLine(6, 0); });
  EXPECT_NE(out.find(" pv a7a8n h2h1q a1a2 h1a8 a2b3 a8a1\n"), std::string::npos) << out;
  EXPECT_EQ(printedBy(printBestMove), "bestmove a7a8n\n");

  // The whole line, beyond the xboard form's 12 moves...
  rootLine("8/8/8/8/8/8/8/K6k w - - 0 1", {21, 31, 0, 0, 0, 0, 0},
           {"a1a2", "h1h2", "a2a3", "h2h3", "a3a4", "h3h4", "a4a5", "h4h5", "a5a6", "h5h6", "a6a7", "h6h7", "a7a8",
            "h7h8", "a8b8"});
  const std::string fifteen = printedBy([] { printThinkingLine(6, 0); });
  EXPECT_NE(fifteen.find(" pv a1a2 h1h2 a2a3 h2h3 a3a4 h3h4 a4a5 h4h5 a5a6 h5h6 a6a7 h6h7 a7a8 h7h8 a8b8\n"),
            std::string::npos)
      << fifteen;
  // ... up to the move that brings back a position of the line.
  std::vector<std::string> shuffle;
  for (int i = 0; i < 15; i++) shuffle.push_back(i % 2 == 0 ? (i % 4 == 0 ? "g1f3" : "f3g1") : (i % 4 == 1 ? "g8f6" : "f6g8"));
  rootLine(nullptr, {27, 46, 0, 0, 0, 0, 0}, shuffle);
  const std::string repeated = printedBy([] { printThinkingLine(6, 0); });
  EXPECT_NE(repeated.find(" pv g1f3 g8f6 f3g1 f6g8\n"), std::string::npos) << repeated;

  stopSearch = 1;
  EXPECT_EQ(printedBy([] { printThinkingLine(6, 0); }), "") << "an interrupted line prints nothing";
  EXPECT_EQ(printedBy([] { printNoLegalMove(true); }), "info depth 0 score mate 0 time 0 nodes 0 nps 0\n");
  EXPECT_EQ(printedBy([] { printNoLegalMove(false); }), "info depth 0 score cp 0 time 0 nodes 0 nps 0\n");
  lastThinkEnd = ThinkEnd::MATED;
  EXPECT_EQ(printedBy(printBestMove), "bestmove 0000\n");
  lastThinkEnd = ThinkEnd::MOVE_CHOSEN;
}

// What one "go" sets, from the new-game settings (level 10000, maxDepth 64,
// movesToGo 20): the clock rules are those of the xboard "time" command,
// with the side to move's own time and increment.
struct GoCase {
  const char* name;
  int side;
  GoLimits limits;
  int level;
  int maxDepth;
  int movesToGo;
};

void PrintTo(const GoCase& c, std::ostream* out) { *out << c.name; }

class GoLimitsRules : public testing::TestWithParam<GoCase> {};

TEST_P(GoLimitsRules, Settings) {
  const GoCase& c = GetParam();
  newGame();
  // The budget's own rules: the reserve per move comes off the clock
  // before them (UciOptions.MoveOverheadComesOffTheClock).
  moveOverheadMs = 0;
  sideToMove = c.side;
  applyGoLimits(c.limits);
  sideToMove = WHITE;
  moveOverheadMs = MOVE_OVERHEAD_DEFAULT_MS;
  EXPECT_EQ(level, c.level);
  EXPECT_EQ(maxDepth, c.maxDepth);
  EXPECT_EQ(movesToGo, c.movesToGo);
}

GoLimits limits(std::initializer_list<std::pair<const char*, long long>> words, bool infinite = false) {
  GoLimits g;
  for (const auto& [word, value] : words) {
    const std::string w = word;
    if (w == "depth") g.depth = value;
    if (w == "movetime") g.moveTimeMs = value;
    if (w == "wtime") g.timeMs[0] = value;
    if (w == "btime") g.timeMs[1] = value;
    if (w == "winc") g.incrementMs[0] = value;
    if (w == "binc") g.incrementMs[1] = value;
    if (w == "movestogo") g.movesToGo = value;
  }
  g.infinite = infinite;
  return g;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GoLimitsRules,
    testing::Values(
        GoCase{"none", WHITE, limits({}), 10000, 64, 20},
        GoCase{"depth", WHITE, limits({{"depth", 5}}), 33554432, 5, 20},
        GoCase{"depthBeyondTheTables", WHITE, limits({{"depth", 1000}}), 33554432, MAX_PLY, 20},
        GoCase{"moveTime", WHITE, limits({{"movetime", 1500}}), 1500, 64, 1},
        GoCase{"moveTimeZero", WHITE, limits({{"movetime", 0}}), 1, 64, 1},
        GoCase{"depthAndMoveTime", BLACK, limits({{"depth", 9}, {"movetime", 700}}), 700, 9, 1},
        // Sudden death: 300000 / 30 ahead; Black with the same clocks is behind: 100000 / 40.
        GoCase{"whiteAhead", WHITE, limits({{"wtime", 300000}, {"btime", 100000}}), 10000, 64, 20},
        GoCase{"blackBehind", BLACK, limits({{"wtime", 300000}, {"btime", 100000}}), 2500, 64, 20},
        // The own increment: 260000 / 26 + 2000 for White, 260000 / 26 + 9000 for Black.
        GoCase{"whiteIncrement", WHITE, limits({{"wtime", 260000}, {"btime", 260000}, {"winc", 2000}, {"binc", 9000}}),
               12000, 64, 20},
        GoCase{"blackIncrement", BLACK, limits({{"wtime", 260000}, {"btime", 260000}, {"winc", 2000}, {"binc", 9000}}),
               19000, 64, 20},
        GoCase{"negativeIncrement", WHITE, limits({{"wtime", 30000}, {"winc", -100}}), 1000, 64, 20},
        // Moves to go: t / min(r, 30), and t / 2 for the last one.
        GoCase{"movesToGo3", BLACK, limits({{"btime", 60000}, {"movestogo", 3}}), 20000, 64, 3},
        GoCase{"movesToGo40", WHITE, limits({{"wtime", 300000}, {"movestogo", 40}}), 10000, 64, 40},
        GoCase{"movesToGo1", WHITE, limits({{"wtime", 60000}, {"movestogo", 1}}), 30000, 64, 1},
        GoCase{"movesToGoZeroIsSuddenDeath", WHITE, limits({{"wtime", 60000}, {"movestogo", 0}}), 2000, 64, 20},
        // Near the flag the increment is clamped to t / 3; no time at all gives 1 ms.
        GoCase{"flagClamp", WHITE, limits({{"wtime", 3000}, {"winc", 5000}}), 1000, 64, 20},
        GoCase{"overTime", BLACK, limits({{"btime", -500}}), 1, 64, 20},
        // Absurd numbers stop at the limits of an int: INT_MAX / 26 + INT_MAX, clamped to t / 3.
        GoCase{"absurdNumbers", WHITE, limits({{"wtime", LLONG_MAX}, {"winc", LLONG_MAX}, {"movestogo", LLONG_MIN}}),
               INT_MAX / 3, 64, 20},
        GoCase{"absurdMoveTime", WHITE, limits({{"movetime", LLONG_MAX}, {"depth", LLONG_MIN}}), INT_MAX, 0, 1},
        // Only the opponent's clock: the current level.
        GoCase{"opponentClockOnly", WHITE, limits({{"btime", 5000}}), 10000, 64, 20},
        GoCase{"infinite", WHITE, limits({{"wtime", 5000}}, true), INT_MAX, 64, 20},
        GoCase{"infiniteToDepth", WHITE, limits({{"depth", 4}}, true), INT_MAX, 4, 20}),
    [](const testing::TestParamInfo<GoCase>& info) { return std::string(info.param.name); });

}  // namespace
