// Thinks end to end: the real binaries over pipes. The developer's bench and
// search commands (a node total that repeats, the counters line), and the
// console's thinks: "GO" with its summary block, a line typed during a think,
// "AUTO", the reply to a user move and "TEST". Every move the engine prints
// is replayed in process to show that it is legal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "support/engine_process.h"
#include "support/position_support.h"

namespace {

const std::string PROMPT = "Su jugada: ";
const std::string WHITE_LINE = " BLANCAS JUEGAN \n\n";
const std::string BLACK_LINE = " NEGRAS JUEGAN  \n\n";
const std::string FIRST_SCREEN =
    "Velmora II 1.08 ZU  " + WHITE_LINE + " Escriba AYUDA (o HELP) para ver las ordenes\n" + PROMPT;

// A console move as the engine prints it ("Pe2-e4", "Pe7xd8D").
const std::string CONSOLE_MOVE = "[PCATDR][a-h][1-8][-x][a-h][1-8][CATD]?";

// "Pe7xd8D" -> "e7d8q": the coordinate text the position support plays.
std::string coordinates(const std::string& consoleMove) {
  std::string text = consoleMove.substr(1, 2) + consoleMove.substr(4, 2);
  if (consoleMove.size() > 6) text += "qrbn"[std::string("DTAC").find(consoleMove[6])];
  return text;
}

// The moves of every "Mi jugada: " in the text, in order.
std::vector<std::string> engineMoves(const std::string& text) {
  std::vector<std::string> moves;
  const std::regex line("Mi jugada: (" + CONSOLE_MOVE + ") {27}\n");
  for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) moves.push_back((*it)[1]);
  return moves;
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// Long outputs shown readably and briefly in failure messages.
std::string shown(const std::string& text) {
  std::string out;
  for (char c : text.substr(0, 1500)) out += c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

// The console engine, started and past its first screen.
class Console {
 public:
  Console() : engine_(engineBinary()) { EXPECT_EQ(engine_.readCount(FIRST_SCREEN.size()), FIRST_SCREEN); }
  // Sends a line; returns the output up to and including the next prompt.
  std::string ask(const std::string& line, int timeoutMs = 20000) {
    engine_.writeLine(line);
    const std::string out = engine_.readUntil(PROMPT, timeoutMs);
    EXPECT_FALSE(out.empty()) << "no prompt after " << line << ", seen: " << shown(engine_.pending());
    return out;
  }
  // "N", 13, depth: a fixed depth and a budget that never ends a think.
  void fixDepth(int depth) {
    engine_.writeLine("N");
    EXPECT_EQ(engine_.readUntil(" Nivel: "), " Nivel: ");
    engine_.writeLine("13");
    EXPECT_EQ(engine_.readUntil(" Ply: "), " Ply: ");
    EXPECT_EQ(ask(std::to_string(depth)), PROMPT);
  }
  EngineProcess& engine() { return engine_; }

 private:
  EngineProcess engine_;
};

// ---- The developer's tool ----

std::string runTool(const std::vector<std::string>& args, int timeoutMs = 60000) {
  EngineProcess tool(toolBinary(), args);
  EXPECT_TRUE(tool.started());
  const std::string out = tool.readToEnd(timeoutMs);
  EXPECT_EQ(tool.waitForExit(), 0) << out;
  return out;
}

// The bench's node counts depend only on the rules: two runs agree position
// by position and in the total, which is their sum.
TEST(SearchBench, SameNodesTwiceInARow) {
  const std::string first = runTool({"bench", "4"});
  const std::string second = runTool({"bench", "4"});
  const std::regex shape("((?:[0-9]+ nodes\n){35})bench 4: ([0-9]+) nodes [0-9]+ ms [0-9]+ nps\n");
  std::smatch a, b;
  ASSERT_TRUE(std::regex_match(first, a, shape)) << first;
  ASSERT_TRUE(std::regex_match(second, b, shape)) << second;
  EXPECT_EQ(a[1].str(), b[1].str());
  EXPECT_EQ(a[2].str(), b[2].str());
  long long sum = 0;
  const std::string lines = a[1];
  for (size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) sum += std::stoll(lines.substr(at));
  EXPECT_EQ(std::to_string(sum), a[2].str());
  EXPECT_GT(sum, 35);
}

// The bench signature the developer's documentation quotes ("Bench
// signature: N nodes at depth D", once, in README.md or DEVELOPING.md) is
// what the tool's bench prints at that depth, which is its default.
TEST(SearchBench, SignatureInTheDocumentationIsTheToolsTotal) {
  std::vector<std::string> texts;
  for (const char* name : {"README.md", "DEVELOPING.md"}) {
    std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/" + name);
    texts.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::string depth, total;
  int lines = 0;
  static const std::regex signature("\nBench signature: ([0-9]+) nodes at depth ([0-9]+)\n");
  for (const std::string& text : texts)
    for (std::sregex_iterator it(text.begin(), text.end(), signature), end; it != end; ++it, ++lines) {
      total = (*it)[1];
      depth = (*it)[2];
    }
  ASSERT_EQ(lines, 1) << "one \"Bench signature:\" line";
  const std::string out = runTool({"bench"}, 300000);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("\nbench ([0-9]+): ([0-9]+) nodes "))) << out;
  EXPECT_EQ(m[1].str(), depth);
  EXPECT_EQ(m[2].str(), total);
}

// search FEN DEPTH: the protocol form of the think, then the counters line.
TEST(SearchTool, MoveAndCountersLine) {
  const std::string counters =
      "counters nodes=([0-9]+) qnodes=([0-9]+) ttprobes=([0-9]+) tthits=([0-9]+) ttstores=([0-9]+) "
      "nulltried=([0-9]+) nullok=([0-9]+) lazy=([0-9]+) full=([0-9]+)\n";
  const std::string startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const std::string out = runTool({"search", startFen, "7"});
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out, m,
                               std::regex("(?:[67] -?[0-9]+ [0-9]+ [0-9]+    (?:[a-h][1-8]-[a-h][1-8] ){1,12}\n)+"
                                          "move [a-h][1-8][a-h][1-8]  \n" +
                                          counters)))
      << out;
  EXPECT_GT(std::stoll(m[1]), 0);
  EXPECT_LE(std::stoll(m[4]), std::stoll(m[3]));  // hits within probes
  EXPECT_LE(std::stoll(m[7]), std::stoll(m[6]));  // null moves that cut within those tried
  // A second run repeats everything but the elapsed times.
  const std::regex elapsed("^([0-9]+ -?[0-9]+) [0-9]+ ", std::regex_constants::multiline);
  EXPECT_EQ(std::regex_replace(runTool({"search", startFen, "7"}), elapsed, "$1 - "),
            std::regex_replace(out, elapsed, "$1 - "));

  // Depth 0: no search; the first legal move of the sorted list (the pinned
  // knight's capture of the queen is listed first).
  EXPECT_EQ(runTool({"search", "4r2k/p7/8/8/3q4/8/4N3/R3K3 w - -", "0"}),
            "move a1a7  \ncounters nodes=0 qnodes=0 ttprobes=0 tthits=0 ttstores=0 nulltried=0 nullok=0 lazy=0 full=0\n");
}

// threads N FEN depth D | time MS: one search with N threads and its speed.
// At one thread the nodes are those of the plain search to the same depth;
// with helpers the search still reaches the depth (the depth shown is that
// of the line played, which any thread may have completed) and names a move.
TEST(ThreadsTool, DepthOrTimeWithNThreads) {
  const std::string fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  const std::regex shape("threads ([0-9]+): depth ([0-9]+), ([0-9]+) nodes, [0-9]+ ms, [0-9]+ nps, "
                         "move ([a-h][1-8][a-h][1-8])\n");
  std::smatch one, three, timed;
  const std::string outOne = runTool({"threads", "1", fen, "depth", "7"});
  ASSERT_TRUE(std::regex_match(outOne, one, shape)) << outOne;
  std::smatch plain;
  const std::string searched = runTool({"search", fen, "7"});
  ASSERT_TRUE(std::regex_search(searched, plain, std::regex("move ([a-h][1-8][a-h][1-8])  \ncounters nodes=([0-9]+) "
                                                            "qnodes=([0-9]+) ")))
      << searched;
  EXPECT_EQ(std::stoll(one[3]), std::stoll(plain[2]) + std::stoll(plain[3]));
  EXPECT_EQ(one[4].str(), plain[1].str());
  EXPECT_EQ(one[2].str(), "7");

  const std::string outThree = runTool({"threads", "3", fen, "depth", "7"});
  ASSERT_TRUE(std::regex_match(outThree, three, shape)) << outThree;
  EXPECT_EQ(three[1].str(), "3");
  EXPECT_EQ(three[2].str(), "7");
  const std::string outTimed = runTool({"threads", "2", fen, "time", "300"});
  ASSERT_TRUE(std::regex_match(outTimed, timed, shape)) << outTimed;
  for (const std::string& move : {three[4].str(), timed[4].str()}) {
    vtest::setUp(fen.c_str());
    EXPECT_TRUE(vtest::play(move)) << move;
  }

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"threads"}, {"threads", "0", fen, "depth", "5"},
                                             {"threads", "65", fen, "depth", "5"}, {"threads", "2", fen, "nodes", "5"},
                                             {"threads", "2", fen, "depth"}, {"threads", "2", fen, "time", "0"}}) {
    EngineProcess tool(toolBinary(), args);
    EXPECT_EQ(tool.readToEnd(), "") << args.size();
    EXPECT_EQ(tool.waitForExit(), 2) << args.size();
  }
  EngineProcess illegal(toolBinary(), {"threads", "2", "8/8/8/8/8/8/8/8 w - - 0 1", "depth", "5"});
  EXPECT_EQ(illegal.readToEnd(), "");
  EXPECT_EQ(illegal.waitForExit(), 1);
}

// ---- Console thinks ----

// "N", 13, 6, "GO": a progress line before every root move of every
// iteration, thinking lines from iteration 6, then the summary block.
TEST(ConsoleThink, GoPrintsProgressThinkingAndSummary) {
  Console console;
  console.fixDepth(6);
  std::string out = console.ask("GO");
  const std::string all = out;
  const std::regex progress(" Ply \\( ?([0-9]+)\\)  Analizando\\.\\.\\(([0-9]+)\\) " + CONSOLE_MOVE + " \r  ");
  const std::regex thinking(" {52}\r ?([0-9]+)\\)  [ 0-9][0-9]:[ 0-9][0-9]  ( *-?[0-9]+\\.[0-9]{2}) ( *[0-9]+) n/s  "
                            "(?:[a-h][1-8]-[a-h][1-8] ){1,8}\n");
  std::vector<std::pair<int, int>> progressSeen;
  int thinkingLines = 0;
  std::smatch m;
  for (;;) {
    if (std::regex_search(out, m, progress, std::regex_constants::match_continuous)) {
      progressSeen.push_back({std::stoi(m[1]), std::stoi(m[2])});
    } else if (std::regex_search(out, m, thinking, std::regex_constants::match_continuous)) {
      EXPECT_EQ(m[1].str(), "6");
      EXPECT_GE(m[2].length(), 5);
      EXPECT_GE(m[3].length(), 7);
      ASSERT_FALSE(progressSeen.empty());
      EXPECT_EQ(progressSeen.back().first, 6);
      thinkingLines++;
    } else {
      break;
    }
    out = m.suffix();
  }
  // The start position has 20 moves, each announced in order in all six iterations.
  ASSERT_EQ(progressSeen.size(), 6u * 20u) << shown(all);
  for (size_t i = 0; i < progressSeen.size(); i++)
    EXPECT_EQ(progressSeen[i], std::make_pair(static_cast<int>(i / 20) + 1, static_cast<int>(i % 20) + 1));
  EXPECT_GE(thinkingLines, 1);

  const std::regex summary("Mi jugada: (" + CONSOLE_MOVE +
                           ") {27}\n \n"
                           " H-Almacenadas = ( *[0-9]+), H-probadas = ( *[0-9]+),   H-exito = ( *[0-9]+)\n"
                           " nodos = ([0-9]+), q-nodos = ([0-9]+)   total nodos = ([0-9]+) \n"
                           " Evaluaciones cortas = ([0-9]+),  Evaluaciones completas = ([0-9]+)\n"
                           " nulos probados = ([0-9]+), nulos exitos = ([0-9]+)  \n"
                           "(?: Crono = [0-9]+seg, Pos/Seg = [0-9]+\n)?" +
                           BLACK_LINE + PROMPT);
  ASSERT_TRUE(std::regex_match(out, m, summary)) << shown(out);
  for (int field : {2, 3, 4}) EXPECT_GE(m[field].length(), 6) << field;
  const long long stores = std::stoll(m[2]), probes = std::stoll(m[3]), hits = std::stoll(m[4]);
  const long long nodes = std::stoll(m[5]), qnodes = std::stoll(m[6]), total = std::stoll(m[7]);
  EXPECT_EQ(total, nodes + qnodes);
  EXPECT_GT(stores, 0);
  EXPECT_LE(hits, probes);
  EXPECT_LE(probes, nodes);
  EXPECT_GT(std::stoll(m[8]) + std::stoll(m[9]), 0);
  EXPECT_LE(std::stoll(m[11]), std::stoll(m[10]));
  vtest::setUp();
  EXPECT_TRUE(vtest::play(coordinates(m[1]))) << m[1];
  releaseHashTables();
}

// A line typed while the engine thinks stops the think; its first
// character is not lost: "D" then shows the board.
TEST(ConsoleThink, LineDuringThinkStopsItAndBeginsTheNextCommand) {
  Console console;
  console.fixDepth(40);
  console.engine().writeLine("GO");
  ASSERT_FALSE(console.engine().readUntil(" Ply ( 3)", 20000).empty()) << shown(console.engine().pending());
  console.engine().writeLine("D");
  const std::string think = console.engine().readUntil(PROMPT, 10000);
  const std::vector<std::string> moves = engineMoves(think);
  ASSERT_EQ(moves.size(), 1u) << shown(think);
  EXPECT_EQ(think.substr(think.size() - BLACK_LINE.size() - PROMPT.size()), BLACK_LINE + PROMPT);
  const std::string board = console.engine().readUntil(PROMPT, 10000);
  EXPECT_TRUE(std::regex_match(board, std::regex("(?:[1-8]  (?:[.PCATDRpcatdr] ){8}\n){8}   a b c d e f g h \n\n" +
                                                  BLACK_LINE + PROMPT)))
      << shown(board);
  vtest::setUp();
  EXPECT_TRUE(vtest::play(coordinates(moves[0]))) << moves[0];
  releaseHashTables();
}

// "AUTO" at depth 3: thirty legal moves (or fewer when a side is left
// without a move), each followed by the side-to-move line.
TEST(ConsoleThink, AutoPlaysThirtyLegalMoves) {
  Console console;
  console.fixDepth(3);
  const std::string out = console.ask("AUTO", 60000);
  const std::vector<std::string> moves = engineMoves(out);
  const bool ended = out.find("\n MATE!!...\n") != std::string::npos ||
                     out.find("\n TABLAS AHOGADO!!...\n") != std::string::npos;
  EXPECT_TRUE(moves.size() == 30 || (ended && moves.size() < 30)) << moves.size();
  EXPECT_EQ(occurrences(out, WHITE_LINE) + occurrences(out, BLACK_LINE), moves.size());
  vtest::setUp();
  for (size_t i = 0; i < moves.size(); i++) ASSERT_TRUE(vtest::play(coordinates(moves[i]))) << i << " " << moves[i];
  releaseHashTables();
}

// A user move: the side-to-move line, the think, the engine's move and the
// side-to-move line again.
TEST(ConsoleThink, UserMoveIsAnswered) {
  Console console;
  console.fixDepth(4);
  const std::string out = console.ask("e2e4");
  ASSERT_EQ(out.substr(0, BLACK_LINE.size() + 9), BLACK_LINE + " Ply ( 1)") << shown(out);
  const std::vector<std::string> moves = engineMoves(out);
  ASSERT_EQ(moves.size(), 1u) << shown(out);
  EXPECT_EQ(out.substr(out.size() - WHITE_LINE.size() - PROMPT.size()), WHITE_LINE + PROMPT);
  EXPECT_EQ(occurrences(out, BLACK_LINE), 1u);
  vtest::setUp();
  ASSERT_TRUE(vtest::play("e2e4"));
  EXPECT_TRUE(vtest::play(coordinates(moves[0]))) << moves[0];
  releaseHashTables();
}

// "TEST": the 35 labels in order, each followed by its side-to-move line and
// a think whose move is played (and no side-to-move line after it). A line
// written during the first think stays waiting, so it stops every think at
// its first look at the keyboard; after the last one it is the next command.
TEST(ConsoleThink, TestPositionsInOrder) {
  static const char* const labels[35] = {
      "\n\n mod-24, Tablas MV     mov = ... Tb6!! \n",
      "\n\n Mod 12,   mov = Ab4!  ev > 1.0 \n",
      "\n\n RWD II-20,     mov = exf6! \n",
      "\n\n RWD II-21,     mov = Txc3! ev > 3.0\n",
      "\n\n RWD II-23,     mov = Txd2!  ev = 0.0 \n",
      "\n\n RWD II-24,     mov = Axh6! \n",
      "\n\n RWD II-25,     mov = Cxh7! \n",
      "\n\n RWD II-11,     mov = h4! \n",
      "\n\nFrontera 1, ext-jaque,  v  mov = Ce4-f6+  ev > 2.0 \n",
      "\n\n Frontera-15 excitador   v   mov = .. TxC ??    \n",
      "\n\n Frontera-17 excitador   v   mov = .. Axb2 ??    \n",
      "\n\n  mate-10   v  mov = Dh5+!! \n",
      "\n\n mod-8, mate-7     mov = Tf8!! \n",
      "\n\n mod-4, mate-11   v  mov = Dh6+!! \n",
      "\n\n RDW II 30,  v  , mov = ..h3   ev = 0.0  \n",
      "\n\n RDW II 31,  v  , mov = a6  \n",
      "\n\n RDW II 32,  mov = ..f4    ev > 0.0  \n",
      "\n\n RDW II 33,  v  , mov = Ab4  \n",
      "\n\n Final de peones para probar hash      mov = Rb1 \n",
      "\n\n Final un peon      mov = Rc2,b3 \n",
      "\n\n Final peon V peon     mov = Rb1, \n",
      "\n\n Final peones -6       mov = Re5(d4,e4)!! \n",
      "\n\n Final peones -5       mov = f7!! \n",
      "\n\n Final peones -9       mov = ...  f4!! \n",
      "\n\n Final peones Brask-1       mov =  d5!! \n",
      "\n\n RWD II-13,     mov = Cxa2! \n",
      "\n\n RWD II-3,     mov = Dc5! \n",
      "\n\n RWD II-5,     mov = .. Ab5! \n",
      "\n\n RWD II-6,     mov = .. e5! \n",
      "\n\n RWD II-7,     mov = Cd1! \n",
      "\n\n pos-1,     mov = Ae3! \n",
      "\n\n pos-2,     mov = .. Ab6! \n",
      "\n\n pos-3,     mov = Ce6! \n",
      "\n\n pos-4,     mov = g4! \n",
      "\n\n pos-5,     mov = .. Ac8! \n",
  };
  const std::set<int> blackToMove = {1, 4, 5, 10, 11, 15, 17, 24, 26, 28, 29, 32, 35};
  const auto sideLine = [&](int n) { return blackToMove.count(n) ? BLACK_LINE : WHITE_LINE; };

  Console console;
  console.engine().writeLine("TEST");
  const std::string firstHead = std::string(labels[0]) + sideLine(1);
  std::string out = console.engine().readUntil(firstHead, 10000);
  ASSERT_EQ(out, firstHead) << shown(console.engine().pending());
  console.engine().writeLine("D");
  const std::string rest = console.engine().readUntil(PROMPT, 60000);
  ASSERT_FALSE(rest.empty()) << shown(console.engine().pending());
  out += rest;

  size_t at = 0;
  for (int n = 1; n <= 35; n++) {
    const std::string head = std::string(labels[n - 1]) + sideLine(n);
    ASSERT_EQ(out.compare(at, head.size(), head), 0) << "label " << n << " at: " << shown(out.substr(at, 300));
    at += head.size();
    const size_t next = n < 35 ? out.find(labels[n], at) : out.size() - PROMPT.size();
    ASSERT_NE(next, std::string::npos) << "after label " << n;
    const std::string think = out.substr(at, next - at);
    EXPECT_EQ(think.rfind(" Ply ( 1)  Analizando..(1) ", 0), 0u) << "position " << n << ": " << shown(think);
    const std::vector<std::string> moves = engineMoves(think);
    ASSERT_EQ(moves.size(), 1u) << "position " << n << ": " << shown(think);
    const std::string afterMove = think.substr(think.find("Mi jugada: "));
    EXPECT_EQ(afterMove.find(WHITE_LINE), std::string::npos) << n;
    EXPECT_EQ(afterMove.find(BLACK_LINE), std::string::npos) << n;
    vtest::setUp(testPositions[n - 1].fen);
    EXPECT_TRUE(vtest::play(coordinates(moves[0]))) << "position " << n << ": " << moves[0];
    at = next;
  }
  // The run ends with the prompt; the waiting line is then read as a command:
  // the board of the last position (Black has moved there).
  EXPECT_EQ(out.substr(at), PROMPT);
  const std::string board = console.engine().readUntil(PROMPT, 10000);
  EXPECT_TRUE(std::regex_match(board, std::regex("(?:[1-8]  (?:[.PCATDRpcatdr] ){8}\n){8}   a b c d e f g h \n\n" +
                                                 WHITE_LINE + PROMPT)))
      << shown(board);
  releaseHashTables();
}

}  // namespace

namespace {

// The same depth-limited search through the three interfaces: the console
// (CARGAR of a FEN file, the level dialogue's depth, GO), xboard (setboard,
// sd, go) and UCI (position fen, go depth) play the same move. Each set-up
// empties the tables; the move is the depth's own, so it cannot depend on
// the interface.
TEST(DepthSearch, TheThreeInterfacesAgree) {
  const std::string fen = "r1bqkbnr/pppp1ppp/8/4p3/2BnP3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  char path[] = "/tmp/velmora-depth-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path) << fen << "\n";

  // The engine's move once the lines are sent: the first match of `played`
  // in its output up to `after` and the rest of that line.
  auto playedMove = [](const std::vector<std::string>& lines, const std::string& after, const std::string& played) {
    EngineProcess engine(engineBinary());
    for (const std::string& line : lines) engine.writeLine(line);
    std::string out = engine.readUntil(after, 60000);
    out += engine.readUntil("\n", 5000);
    std::smatch m;
    EXPECT_TRUE(std::regex_search(out, m, std::regex(played))) << out;
    return m.empty() ? std::string() : m[1].str();
  };
  const std::string coordinateMove = "([a-h][1-8][a-h][1-8][qrbn]?)";
  const std::string consoleMove = playedMove({"CARGAR " + std::string(path), "N", "13", "9", "GO"}, "Mi jugada: ",
                                             "Mi jugada: (" + CONSOLE_MOVE + ")");
  const std::string moves[3] = {
      consoleMove.empty() ? "" : coordinates(consoleMove),
      playedMove({"xboard", "protover 2", "force", "setboard " + fen, "sd 9", "go"}, "\nmove ",
                 "\nmove " + coordinateMove),
      playedMove({"uci", "position fen " + fen, "go depth 9"}, "bestmove ", "bestmove " + coordinateMove),
  };
  std::remove(path);
  EXPECT_NE(moves[0], "f3e5") << "the trap";
  EXPECT_EQ(moves[1], moves[0]) << "xboard and the console";
  EXPECT_EQ(moves[2], moves[0]) << "UCI and the console";
}

}  // namespace
