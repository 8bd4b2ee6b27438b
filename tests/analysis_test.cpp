// Analysis as a GUI shows it, end to end over UCI: several lines (MultiPV)
// whose first is the search of one line, whole lines from the
// transposition table that are legal move by move, seldepth, hashfull and
// currmove; in process, that printing a line leaves the table, the counters
// and the position as they were. Then the engine's own arguments (bench,
// --help, --version).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "game/notation.h"
#include "program/program.h"
#include "search/search.h"
#include "support/engine_process.h"
#include "support/position_support.h"
#include "support/printed_by.h"
#include "support/tool_run.h"

namespace {

struct InfoLine {
  int depth;
  int seldepth;
  int multipv;  // 0: no multipv field
  std::string score;
  int hashfull;
  std::vector<std::string> pv;
};

std::vector<InfoLine> infoLines(const std::string& out) {
  static const std::regex line(
      "info depth (\\d+) seldepth (\\d+)(?: multipv (\\d+))? score ((?:cp|mate) -?\\d+(?: lowerbound| upperbound)?) "
      "time \\d+ nodes \\d+ nps \\d+ hashfull (\\d+) pv((?: [a-h][1-8][a-h][1-8][qrbn]?)+)\n");
  std::vector<InfoLine> found;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
    InfoLine l = {std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3].matched ? std::stoi((*it)[3]) : 0, (*it)[4],
                  std::stoi((*it)[5]), {}};
    const std::string pv = (*it)[6];
    for (size_t at = 1; at < pv.size(); at = pv.find(' ', at) + 1) {
      l.pv.push_back(pv.substr(at, pv.find(' ', at) - at));
      if (pv.find(' ', at) == std::string::npos) break;
    }
    found.push_back(l);
  }
  return found;
}

// A UCI engine over pipes.
class Uci {
 public:
  explicit Uci(const std::vector<std::string>& options = {}) : engine_(engineBinary()) {
    engine_.readUntil("Su jugada: ");
    engine_.writeLine("uci");
    engine_.readUntil("uciok\n");
    for (const std::string& o : options) engine_.writeLine("setoption name " + o);
  }
  ~Uci() { engine_.writeLine("quit"); }
  // Everything up to and including the "bestmove" line.
  std::string search(const std::string& position, const std::string& go, int timeoutMs = 120000) {
    engine_.writeLine(position);
    engine_.writeLine(go);
    const std::string out = engine_.readUntil("bestmove ", timeoutMs);
    EXPECT_FALSE(out.empty()) << "no bestmove; seen: " << engine_.pending();
    return out + engine_.readUntil("\n");
  }

 private:
  EngineProcess engine_;
};

std::string bestMoveOf(const std::string& out) {
  const size_t at = out.rfind("bestmove ");
  return at == std::string::npos ? "" : out.substr(at + 9, out.find_first_of(" \n", at + 9) - at - 9);
}

// Whether the line is legal move by move from the FEN.
bool legalLine(const char* fen, const std::vector<std::string>& pv) {
  vtest::setUp(fen);
  for (const std::string& m : pv)
    if (!vtest::play(m)) return false;
  return true;
}

}  // namespace

// MultiPV 3 on the built-in positions: every iteration reports three
// distinct root moves (fewer only when fewer are legal), each line legal,
// best first, and the first line has the move and score of the search of
// one line at every depth it reports, with the same move played.
TEST(MultiPv, ThreeLinesFirstAsOneLine) {
  Uci one, three({"MultiPV value 3"});
  for (const TestPosition& p : testPositions) {
    const std::string position = std::string("position fen ") + p.fen;
    const std::string single = one.search(position, "go depth 7");
    const std::string multi = three.search(position, "go depth 7");
    std::map<int, InfoLine> lastOfDepth;
    for (const InfoLine& l : infoLines(single)) lastOfDepth[l.depth] = l;
    std::map<int, std::vector<InfoLine>> byDepth;
    std::vector<InfoLine> reported = infoLines(multi);
    // The last line repeats the best line of the last iteration: "multipv 1".
    ASSERT_FALSE(reported.empty()) << p.label;
    const InfoLine final = reported.back();
    reported.pop_back();
    for (const InfoLine& l : reported)
      if (l.multipv > 0) byDepth[l.depth].push_back(l);
    vtest::setUp(p.fen);
    const size_t legal = legalMoves().size();
    // A single legal move is a single line, reported as such.
    ASSERT_EQ(byDepth.empty(), legal == 1) << p.label << "\n" << multi;
    for (const auto& [depth, lines] : byDepth) {
      ASSERT_EQ(lines.size(), std::min<size_t>(3, legal)) << p.label << " depth " << depth << "\n" << multi;
      std::set<std::string> moves;
      for (size_t k = 0; k < lines.size(); k++) {
        EXPECT_EQ(lines[k].multipv, static_cast<int>(k + 1)) << p.label;
        EXPECT_TRUE(legalLine(p.fen, lines[k].pv)) << p.label << " depth " << depth << " line " << k + 1;
        moves.insert(lines[k].pv[0]);
      }
      EXPECT_EQ(moves.size(), lines.size()) << p.label << " depth " << depth << ": the same root move twice";
      if (lastOfDepth.count(depth) != 0) {
        EXPECT_EQ(lines[0].pv[0], lastOfDepth[depth].pv[0]) << p.label << " depth " << depth;
        EXPECT_EQ(lines[0].score, lastOfDepth[depth].score) << p.label << " depth " << depth;
      }
    }
    EXPECT_EQ(bestMoveOf(multi), bestMoveOf(single)) << p.label;
    if (byDepth.empty()) {
      EXPECT_EQ(final.multipv, 0) << p.label;
    } else {
      const auto& [lastDepth, lastLines] = *byDepth.rbegin();
      EXPECT_EQ(final.multipv, 1) << p.label;
      EXPECT_EQ(final.depth, lastDepth) << p.label;
      EXPECT_EQ(final.pv, lastLines[0].pv) << p.label;
      EXPECT_EQ(final.score, lastLines[0].score) << p.label;
    }
  }
}

// A score as a number that orders the lines: centipawns, mates beyond them.
int orderOf(const std::string& score) {
  const int v = std::stoi(score.substr(score.find(' ') + 1));
  if (score.rfind("mate", 0) != 0) return v;
  return v > 0 ? 1000000 - v : -1000000 - v;
}

// On a table warm from the searches before (a game played on, move after
// move), the lines of every iteration are best first, the move named is
// the first line's, and the last line is the first line of the last
// iteration reported. The same in xboard's thinking lines.
TEST(MultiPv, BestFirstOnAWarmTable) {
  Uci uci({"MultiPV value 3"});
  std::string moves;
  for (int ply = 0; ply < 12; ply++) {
    const std::string out = uci.search("position startpos moves" + moves, "go depth 7");
    std::vector<InfoLine> lines = infoLines(out);
    ASSERT_GT(lines.size(), 1u) << out;
    const InfoLine final = lines.back();
    lines.pop_back();
    std::map<int, std::vector<InfoLine>> byDepth;
    for (const InfoLine& l : lines) byDepth[l.depth].push_back(l);
    for (const auto& [depth, ofDepth] : byDepth)
      for (size_t k = 1; k < ofDepth.size(); k++)
        EXPECT_GE(orderOf(ofDepth[k - 1].score), orderOf(ofDepth[k].score))
            << "ply " << ply << " depth " << depth << " line " << k + 1 << "\n" << out;
    const std::vector<InfoLine>& last = byDepth.rbegin()->second;
    EXPECT_EQ(final.multipv, 1) << out;
    EXPECT_EQ(final.depth, byDepth.rbegin()->first) << out;
    EXPECT_EQ(final.pv, last[0].pv) << out;
    EXPECT_EQ(final.score, last[0].score) << out;
    const std::string best = bestMoveOf(out);
    EXPECT_EQ(best, last[0].pv[0]) << out;
    moves += " " + best;
  }

  EngineProcess x(engineBinary());
  x.readUntil("Su jugada: ");
  x.writeLine("xboard");
  for (const char* line : {"option MultiPV=3", "sd 7", "post"}) x.writeLine(line);
  // The engine plays both sides: "go" plays the side to move, "force" stops it.
  static const std::regex thinking(R"((?:^|\n)(\d+) (-?\d+) \d+ \d+    )");
  for (int ply = 0; ply < 12; ply++) {
    x.writeLine("go");
    const std::string out = x.readUntil("  \n", 60000);
    ASSERT_NE(out.find("move "), std::string::npos) << ply << ": " << x.pending();
    x.writeLine("force");
    int depth = -1, previous = 0;
    for (std::sregex_iterator it(out.begin(), out.end(), thinking), end; it != end; ++it) {
      const int d = std::stoi((*it)[1].str()), score = std::stoi((*it)[2].str());
      if (d == depth) {
        EXPECT_GE(previous, score) << "ply " << ply << " depth " << d << "\n" << out;
      }
      depth = d;
      previous = score;
    }
  }
  x.writeLine("quit");
}


// A score as an order: a mate to give above every centipawn score (the
// sooner the higher), a mate to take below them all (the later the higher).
int scoreRank(const std::string& score) {
  const int n = std::stoi(score.substr(score.find(' ') + 1));
  if (score.rfind("mate ", 0) == 0) return n > 0 ? 1000000 - n : -1000000 - n;
  return n;
}

// The lines of each iteration from line `first` on, over the built-in
// positions at depth 7: none scores above the line before it.
void expectBestFirst(size_t first) {
  Uci three({"MultiPV value 3"});
  for (const TestPosition& p : testPositions) {
    const std::string multi = three.search(std::string("position fen ") + p.fen, "go depth 7");
    // The last line repeats the best line of the last iteration reported.
    std::vector<InfoLine> lines = infoLines(multi);
    if (!lines.empty()) lines.pop_back();
    std::map<int, std::vector<InfoLine>> byDepth;
    for (const InfoLine& l : lines)
      if (l.multipv > 0) byDepth[l.depth].push_back(l);
    for (const auto& [depth, ofDepth] : byDepth)
      for (size_t k = first; k < ofDepth.size(); k++)
        EXPECT_GE(scoreRank(ofDepth[k - 1].score), scoreRank(ofDepth[k].score))
            << p.label << " depth " << depth << ", line " << k + 1 << "\n" << multi;
  }
}

// The lines after the first come best first among themselves.
TEST(MultiPv, OtherLinesBestFirst) { expectBestFirst(2); }

// All the lines of an iteration best first, the first line included.
TEST(MultiPv, LinesOfAnIterationBestFirst) { expectBestFirst(1); }

// MultiPV above the number of legal moves reports each legal move once;
// 1 again is the search of one line, node for node.
TEST(MultiPv, AsManyLinesAsLegalMovesAndBackToOne) {
  const std::string fen = "7k/8/8/8/8/8/6PP/7K w - - 0 1";  // 5 legal moves
  Uci uci({"MultiPV value 40"});
  const std::string out = uci.search(std::string("position fen ") + fen, "go depth 4");
  std::set<std::string> roots;
  for (const InfoLine& l : infoLines(out))
    if (l.depth == 3) roots.insert(l.pv[0]);
  EXPECT_EQ(roots, (std::set<std::string>{"g2g3", "g2g4", "h2h3", "h2h4", "h1g1"})) << out;

  auto lastLine = [](const std::string& text) { return text.substr(text.rfind("info depth")); };
  Uci plain, back({"MultiPV value 3", "MultiPV value 1"});
  const std::string fenItalian = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  const std::string a = plain.search("position fen " + fenItalian, "go depth 8");
  const std::string b = back.search("position fen " + fenItalian, "go depth 8");
  const std::regex time(" time \\d+ | nps \\d+ ");
  EXPECT_EQ(std::regex_replace(a, time, " "), std::regex_replace(b, time, " "));
  EXPECT_EQ(lastLine(a).find("multipv"), std::string::npos);
}

// The fields beside the line: seldepth at least the depth, hashfull per
// mille and growing as the table fills; currmove lines only once a think
// has run over a second, naming legal moves numbered from 1.
TEST(GuiFields, SeldepthHashfullCurrmove) {
  Uci uci;
  const std::string start = "position startpos";
  const std::string quick = uci.search(start, "go depth 6");
  EXPECT_EQ(quick.find("currmove"), std::string::npos) << quick;
  const std::vector<InfoLine> lines = infoLines(uci.search(start, "go movetime 2500", 10000));
  ASSERT_GE(lines.size(), 2u);
  for (const InfoLine& l : lines) {
    EXPECT_GE(l.seldepth, l.depth);
    EXPECT_GE(l.hashfull, 0);
    EXPECT_LE(l.hashfull, 1000);
  }
  EXPECT_GT(lines.back().hashfull, lines.front().hashfull);

  const std::string out = uci.search(start, "go movetime 2500", 10000);
  static const std::regex current("info depth (\\d+) currmove ([a-h][1-8][a-h][1-8][qrbn]?) currmovenumber (\\d+)\n");
  int seen = 0;
  for (std::sregex_iterator it(out.begin(), out.end(), current), end; it != end; ++it, seen++) {
    EXPECT_TRUE(legalLine(nullptr, {(*it)[2]})) << (*it)[0];
    EXPECT_GE(std::stoi((*it)[3]), 1);
    EXPECT_LE(std::stoi((*it)[3]), 20);
  }
  EXPECT_GT(seen, 0) << out;
  EXPECT_EQ(out.find("info string"), std::string::npos) << "nothing to say: " << out;
}

// Printing a line for a GUI reads the table without a counted probe or a
// store and leaves the position as it was; the line it prints goes on
// beyond the search's own line and is legal move by move.
TEST(GuiLine, ReadsTheTableWithoutChangingIt) {
  vtest::setUp("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  xboardMode = 1;
  silenceInput();
  level = DEPTH_ONLY_BUDGET_MS;
  maxDepth = 9;
  const std::string fen = fenText();
  printedBy([] { thinkAndMove(); });
  takeBack();  // the move played: the line starts from the root again
  xboardMode = 0;
  const std::vector<TransEntry> table(transTable, transTable + transTableSize);
  const auto counters = std::make_tuple(nodeCount, quiescenceNodeCount, ttProbes, ttHits, ttStores);
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  searchPly = 0;
  generateMoves();
  int rootLength = 0;
  while (bestLine[rootLength].from != 0) rootLength++;
  Move line[GUI_LINE_MAX];
  const int n = guiLine(bestLine, line, GUI_LINE_MAX);
  EXPECT_EQ(before.firstDifference(vtest::PositionSnapshot::take()), "");
  EXPECT_TRUE(std::equal(table.begin(), table.end(), transTable, [](const TransEntry& a, const TransEntry& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }));
  EXPECT_EQ(counters, std::make_tuple(nodeCount, quiescenceNodeCount, ttProbes, ttHits, ttStores));
  EXPECT_GT(n, rootLength) << "the table extends the line";
  std::vector<std::string> moves;
  for (int i = 0; i < n; i++) moves.push_back(vtest::moveText(line[i]));
  EXPECT_TRUE(legalLine(fen.c_str(), moves));
}

// At depth 12 on the built-in positions: every UCI line is legal move by
// move, the median line has at least 8 moves, and the scores are those of
// the developer's tool (the same search in the xboard form). Each position
// gets an engine of its own, as the tool's search does: a think leaves
// state that the next one starts from (rows of the line table that a
// quiescence node leaves as an earlier node of its ply left them, and a
// parent then copies), so a session's later searches need not agree with a
// fresh one's to the centipawn.
TEST(SlowGuiLine, WholeLinesAtDepthTwelve) {
  std::vector<size_t> lengths;
  for (const TestPosition& p : testPositions) {
    Uci uci;
    const std::string out = uci.search(std::string("position fen ") + p.fen, "go depth 12", 600000);
    const std::vector<InfoLine> lines = infoLines(out);
    ASSERT_FALSE(lines.empty()) << p.label << "\n" << out;
    for (const InfoLine& l : lines) EXPECT_TRUE(legalLine(p.fen, l.pv)) << p.label << " depth " << l.depth;
    lengths.push_back(lines.back().pv.size());

    const ToolRun tool = runCommand(quotedTool() + " search '" + p.fen + "' 12");
    ASSERT_EQ(tool.status, 0) << p.label;
    std::string toolScore;
    for (const std::string& t : tool.lines) {
      std::smatch m;
      if (std::regex_match(t, m, std::regex("\\d+ (-?\\d+) \\d+ \\d+    .*"))) toolScore = m[1];
    }
    // The xboard form shows the number alone, without a bound word.
    const std::string score = lines.back().score.substr(0, lines.back().score.find(' ', 3));
    if (!toolScore.empty() && score.rfind("cp ", 0) == 0) {
      EXPECT_EQ(score, "cp " + toolScore) << p.label;
    }
  }
  std::sort(lengths.begin(), lengths.end());
  EXPECT_GE(lengths[lengths.size() / 2], 8u);
}

// ---- The engine's arguments ----

TEST(EngineArguments, BenchAsTestingFrameworksReadIt) {
  const ToolRun engine = runCommand(std::string("'") + engineBinary() + "' bench 6");
  const ToolRun tool = runCommand(quotedTool() + " bench 6");
  ASSERT_EQ(engine.status, 0);
  ASSERT_EQ(tool.status, 0);
  // The tool's lines, then the total and the speed as frameworks parse them.
  ASSERT_EQ(engine.lines.size(), tool.lines.size() + 1);
  for (size_t i = 0; i + 1 < tool.lines.size(); i++) EXPECT_EQ(engine.lines[i], tool.lines[i]);
  std::smatch m, t;
  ASSERT_TRUE(std::regex_search(engine.lines.back(), m, std::regex("([0-9]+) nodes ([0-9]+) nps")));
  ASSERT_TRUE(std::regex_match(tool.lines.back(), t, std::regex("bench 6: ([0-9]+) nodes .*")));
  EXPECT_EQ(m[1].str(), t[1].str());
  EXPECT_GT(std::stoll(m[2]), 0);

  const ToolRun standard = runCommand(std::string("'") + engineBinary() + "' bench");
  ASSERT_EQ(standard.status, 0);
  EXPECT_TRUE(std::regex_match(standard.lines.back(), std::regex("6921419 nodes [0-9]+ nps"))) << standard.lines.back();
}

TEST(EngineArguments, HelpVersionAndRefusals) {
  const std::string engine = std::string("'") + engineBinary() + "'";
  const ToolRun version = runCommand(engine + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.lines, (std::vector<std::string>{std::string("Velmora II ") + VERSION_TEXT}));
  const ToolRun help = runCommand(engine + " --help");
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.lines.empty());
  EXPECT_EQ(help.lines[0], "usage: velmora [bench [DEPTH] | --help | --version]");
  for (const char* args : {"foo", "bench x", "bench 0", "bench 61", "bench 5 6", "--help x", "-h", "''"}) {
    const ToolRun refused = runCommand(engine + " " + args + " 2>&1 </dev/null");
    EXPECT_EQ(refused.status, 2) << args;
    EXPECT_EQ(refused.lines, (std::vector<std::string>{"usage: velmora [bench [DEPTH] | --help | --version]"})) << args;
  }
}
