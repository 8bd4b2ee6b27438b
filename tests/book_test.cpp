// The Polyglot opening book: the book key against the format's published
// values, lookups and draws in small books the tests write, the refusals of
// files that are no book, and the book in use at the console, over xboard
// and UCI and in the developer's tool. The Debian book is read where it is
// installed (package gnuchess-book).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/book.h"
#include "game/notation.h"
#include "program/program.h"
#include "search/search.h"
#include "support/engine_process.h"
#include "support/position_support.h"
#include "support/printed_by.h"
#include "support/tool_run.h"

namespace {

const char* const DEBIAN_BOOK = "/usr/share/games/gnuchess/book.bin";
const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const ITALIAN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 6 4";
const char* const PROMOTION = "8/1P6/8/8/8/8/k7/4K3 w - - 0 1";
const char* const BLACK_CASTLES = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1";

// A book entry to write: the position's key, the move in the book's code
// (to square, from square, promotion), its weight.
struct Entry {
  uint64_t key;
  int code;
  int weight;
};

int bookSquare(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
// "e2e4", "e7e8q": the book's code of that move.
int moveCode(const std::string& text) {
  static const std::string promotions = " nbrq";
  const size_t promotion = text.size() > 4 ? promotions.find(text[4]) : 0;
  return bookSquare(text.c_str() + 2) | bookSquare(text.c_str()) << 6 | static_cast<int>(promotion) << 12;
}

uint64_t keyOf(const char* fen) {
  vtest::setUp(fen);
  return polyglotKey();
}

// Writes the entries as they are given (big-endian, 16 bytes each) to a
// fresh temporary file; returns its path. Removed by the test's TearDown.
class BookFiles : public testing::Test {
 protected:
  std::string write(const std::vector<Entry>& entries, const std::string& extra = "") {
    char path[] = "/tmp/velmora-book-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    std::string bytes;
    for (const Entry& e : entries) {
      for (int i = 7; i >= 0; i--) bytes += static_cast<char>(e.key >> (8 * i) & 0xff);
      bytes += static_cast<char>(e.code >> 8 & 0xff);
      bytes += static_cast<char>(e.code & 0xff);
      bytes += static_cast<char>(e.weight >> 8 & 0xff);
      bytes += static_cast<char>(e.weight & 0xff);
      bytes += std::string(4, '\0');
    }
    bytes += extra;
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    files_.push_back(path);
    return path;
  }
  // A book for the start position: e2e4 (3), d2d4 (1), a move that is not
  // legal there (e2e5, the heaviest) and one of weight 0 (g1f3); and for the
  // position after 1.e4 e5 2.Nf3 Nc6 3.Bc4 Nf6, castling written as the king
  // taking its rook; and for a pawn about to promote, to a queen (2) and a
  // knight (1), and its step without a promotion (no legal move); Black's
  // castling on both wings, written as the king taking its rook.
  std::string smallBook() {
    std::vector<Entry> entries = {{keyOf(START_FEN), moveCode("e2e4"), 3},
                                  {keyOf(START_FEN), moveCode("d2d4"), 1},
                                  {keyOf(START_FEN), moveCode("e2e5"), 100},
                                  {keyOf(START_FEN), moveCode("g1f3"), 0},
                                  {keyOf(ITALIAN), moveCode("e1h1"), 5},
                                  {keyOf(PROMOTION), moveCode("b7b8q"), 2},
                                  {keyOf(PROMOTION), moveCode("b7b8n"), 1},
                                  {keyOf(PROMOTION), moveCode("b7b8"), 7},
                                  {keyOf(BLACK_CASTLES), moveCode("e8h8"), 4},
                                  {keyOf(BLACK_CASTLES), moveCode("e8a8"), 6}};
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return write(entries);
  }
  void TearDown() override {
    closeBook();
    ownBook = false;
    for (const std::string& f : files_) unlink(f.c_str());
  }

 private:
  std::vector<std::string> files_;
};

std::map<std::string, int> linesOf(const std::vector<BookLine>& lines) {
  std::map<std::string, int> found;
  for (const BookLine& l : lines)
    if (l.legal) found[vtest::moveText(l.move)] = l.weight;
  return found;
}

}  // namespace

// The format's published keys: the start position, a few openings, en
// passant counted only when the pawn can be taken, castling rights lost by
// a king's move, a promotion-free capture deep in a side line.
TEST(BookKey, PublishedValues) {
  const struct {
    const char* fen;
    uint64_t key;
  } cases[] = {
      {START_FEN, 0x463b96181691fc9cull},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ull},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ull},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ull},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ull},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ull},
      {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9ull},
      {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637ull},
      {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560ull},
  };
  for (const auto& c : cases) EXPECT_EQ(keyOf(c.fen), c.key) << c.fen;
  // The same positions reached by moves give the same keys.
  vtest::setUp();
  for (const char* m : {"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"}) ASSERT_TRUE(vtest::play(m)) << m;
  EXPECT_EQ(polyglotKey(), 0x00fdd303c946bdd9ull);
  vtest::setUp();
  for (const char* m : {"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"}) ASSERT_TRUE(vtest::play(m)) << m;
  EXPECT_EQ(polyglotKey(), 0x3c8123ea7b067637ull);
  ASSERT_TRUE(vtest::play("b4c3"));
  ASSERT_TRUE(vtest::play("a1a3"));
  EXPECT_EQ(polyglotKey(), 0x5c3f9b829b279560ull);
}

// The book key is the book's own: the search's key and its generator are
// untouched by computing it.
TEST(BookKey, LeavesThePositionAlone) {
  vtest::setUp(ITALIAN);
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  polyglotKey();
  EXPECT_EQ(before.firstDifference(vtest::PositionSnapshot::take()), "");
}

TEST_F(BookFiles, LookupsAndLegality) {
  ASSERT_EQ(openBook(smallBook()), BookError::NONE);
  vtest::setUp();
  const std::vector<BookLine> lines = bookLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(linesOf(lines), (std::map<std::string, int>{{"e2e4", 3}, {"d2d4", 1}, {"g1f3", 0}}));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const BookLine& l) { return !l.legal; }), 1);
  // Castling is written as the king taking its own rook.
  vtest::setUp(ITALIAN);
  EXPECT_EQ(linesOf(bookLines()), (std::map<std::string, int>{{"e1g1", 5}}));
  vtest::setUp(BLACK_CASTLES);
  EXPECT_EQ(linesOf(bookLines()), (std::map<std::string, int>{{"e8g8", 4}, {"e8c8", 6}}));
  // The promotion field names the piece: 1 a knight .. 4 a queen.
  vtest::setUp(PROMOTION);
  const std::vector<BookLine> promotions = bookLines();
  EXPECT_EQ(promotions.size(), 3u);
  EXPECT_EQ(linesOf(promotions), (std::map<std::string, int>{{"b7b8q", 2}, {"b7b8n", 1}}));
  // A position the book does not hold.
  vtest::setUp("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_TRUE(bookLines().empty());
  Move m;
  EXPECT_FALSE(drawBookMove(m));
}

// Draws follow the weights among the legal moves only (never the illegal
// heaviest entry, never a weight of 0), and one seed repeats its moves.
TEST_F(BookFiles, DrawsByWeightFromTheSeed) {
  ASSERT_EQ(openBook(smallBook()), BookError::NONE);
  vtest::setUp();
  auto draws = [](uint64_t seed) {
    setBookSeed(seed);
    std::string seen;
    for (int i = 0; i < 400; i++) {
      Move m;
      EXPECT_TRUE(drawBookMove(m));
      seen += vtest::moveText(m) + " ";
    }
    return seen;
  };
  const std::string first = draws(7);
  EXPECT_EQ(draws(7), first);
  EXPECT_NE(draws(8), first);
  std::map<std::string, int> counts;
  for (size_t i = 0; i < first.size(); i += 5) counts[first.substr(i, 4)]++;
  EXPECT_EQ(counts.size(), 2u) << first;
  EXPECT_GT(counts["e2e4"], counts["d2d4"]);
  EXPECT_GT(counts["d2d4"], 0);
}

TEST_F(BookFiles, FilesThatAreNoBookAreRefused) {
  const Entry a = {keyOf(START_FEN), moveCode("e2e4"), 1};
  const Entry b = {a.key + 1, moveCode("e2e4"), 1};
  const std::string good = write({a, b});
  const struct {
    std::string path;
    BookError error;
  } cases[] = {
      {"/nonexistent/book.bin", BookError::CANNOT_OPEN},
      {"/tmp", BookError::UNREADABLE},
      {write({}), BookError::EMPTY},
      {write({a}, "x"), BookError::SIZE},
      {write({b, a}), BookError::UNSORTED},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(openBook(good), BookError::NONE);
    EXPECT_EQ(openBook(c.path), c.error) << c.path;
    EXPECT_EQ(bookPath(), "") << "a refused file leaves no book: " << c.path;
    vtest::setUp();
    EXPECT_TRUE(bookLines().empty()) << c.path;
    EXPECT_STRNE(bookErrorText(c.error, false), "");
    EXPECT_STRNE(bookErrorText(c.error, true), "");
  }
}

// With the book on, a think plays a book move without searching; once the
// book has none for the position it searches; the TEST positions and the
// bench never use the book.
TEST_F(BookFiles, ThinkPlaysFromTheBook) {
  ASSERT_EQ(openBook(smallBook()), BookError::NONE);
  ownBook = true;
  vtest::setUp();
  maxDepth = 4;
  level = DEPTH_ONLY_BUDGET_MS;
  xboardMode = 1;
  silenceInput();  // the protocol form's input poll would stop the search
  EXPECT_EQ(printedBy([] { thinkAndMove(); }).substr(0, 5), "move ");
  EXPECT_EQ(nodeCount, 0);
  const std::string played = vtest::moveText(moveStack[0]);
  EXPECT_TRUE(played == "e2e4" || played == "d2d4") << played;
  EXPECT_EQ(gamePly, 1);
  printedBy([] { thinkAndMove(); });  // Black: no book move
  EXPECT_GT(nodeCount, 0);
  xboardMode = 0;
  ownBook = false;
}

TEST_F(BookFiles, ConsoleXboardAndUci) {
  const std::string book = smallBook();
  // The console: the file's name as typed, the moves listed over xboard.
  {
    EngineProcess engine(engineBinary());
    engine.readUntil("Su jugada: ");
    engine.writeLine("libro /nonexistent/Book.bin");
    EXPECT_EQ(engine.readUntil("Su jugada: "),
              " Libro: /nonexistent/Book.bin no se puede abrir; se juega sin libro\nSu jugada: ");
    engine.writeLine("libro " + book);
    EXPECT_EQ(engine.readUntil("Su jugada: "), " Libro: " + book + "\nSu jugada: ");
    engine.writeLine("go");
    const std::string out = engine.readUntil("Su jugada: ");
    EXPECT_TRUE(out.find("Mi jugada: Pe2-e4") != std::string::npos ||
                out.find("Mi jugada: Pd2-d4") != std::string::npos)
        << out;
    EXPECT_NE(out.find("nodos = 0,"), std::string::npos) << "a book move is not searched: " << out;
    engine.writeLine("new");
    engine.readUntil("Su jugada: ");
    engine.writeLine("xboard");
    EXPECT_EQ(engine.readUntil("\n"), "\n") << "the open prompt ends";
    engine.writeLine("bk");
    EXPECT_EQ(engine.readUntil("\n\n"), " e4 75.0%\n d4 25.0%\n\n");
    engine.writeLine("force");
    engine.writeLine("e2e4");
    engine.writeLine("bk");
    const std::string none = engine.readUntil("\n\n", 20000);
    EXPECT_NE(none.find(" no book moves\n\n"), std::string::npos) << none;
    engine.writeLine("quit");
    EXPECT_EQ(engine.waitForExit(), 1);
  }
  {
    EngineProcess engine(engineBinary());
    engine.readUntil("Su jugada: ");
    engine.writeLine("libro");
    EXPECT_EQ(engine.readUntil("Su jugada: "), " Libro: sin libro\nSu jugada: ");
    engine.writeLine("xboard");
    EXPECT_EQ(engine.readUntil("\n"), "\n");
    engine.writeLine("bk");
    EXPECT_EQ(engine.readUntil("\n\n"), " no book\n\n");
    engine.closeInput();
  }
  // UCI: a refused file is named; the book on, the seed repeats the draws;
  // off, the engine searches.
  auto uciMoves = [&](const std::vector<std::string>& options, int searches) {
    EngineProcess engine(engineBinary());
    engine.readUntil("Su jugada: ");
    engine.writeLine("uci");
    engine.readUntil("uciok\n");
    for (const std::string& o : options) engine.writeLine("setoption name " + o);
    std::string moves;
    for (int i = 0; i < searches; i++) {
      engine.writeLine("position startpos");
      engine.writeLine("go wtime 60000 btime 60000");
      std::string out = engine.readUntil("bestmove ");
      out += engine.readUntil("\n");
      const bool fromBook = out.find("info string book move ") != std::string::npos;
      moves += out.substr(out.size() - 5, 4) + (fromBook ? "b " : "s ");
    }
    engine.writeLine("quit");
    return moves;
  };
  const std::string seeded = uciMoves({"BookFile value " + book, "OwnBook value true", "BookSeed value 11"}, 20);
  EXPECT_EQ(uciMoves({"OwnBook value true", "BookSeed value 11", "BookFile value " + book}, 20), seeded);
  EXPECT_NE(seeded.find("e2e4b"), std::string::npos) << seeded;
  EXPECT_NE(seeded.find("d2d4b"), std::string::npos) << seeded;
  EXPECT_EQ(seeded.find("s "), std::string::npos) << seeded;
  const std::string off = uciMoves({"BookFile value " + book}, 1);
  EXPECT_EQ(off.substr(4), "s ") << "OwnBook is off by default: " << off;

  EngineProcess engine(engineBinary());
  engine.readUntil("Su jugada: ");
  engine.writeLine("uci");
  engine.readUntil("uciok\n");
  engine.writeLine("setoption name OwnBook value true");
  engine.writeLine("setoption name BookFile value /nonexistent/book.bin");
  engine.writeLine("isready");
  EXPECT_EQ(engine.readUntil("readyok\n"),
            "info string option BookFile: '/nonexistent/book.bin' cannot be opened, no book is used\nreadyok\n");
  engine.writeLine("position startpos");
  engine.writeLine("go depth 3");
  EXPECT_EQ(engine.readUntil("bestmove ").find("book"), std::string::npos);
  engine.readUntil("\n");
  // Analysis (infinite, searchmoves, a depth, nodes or a mate without a
  // clock) is searched even with the book on: it wants a score and a line.
  engine.writeLine("setoption name BookFile value " + book);
  for (const char* go : {"go infinite", "go depth 3 searchmoves e2e4 d2d4", "go depth 3", "go nodes 5000", "go mate 1"}) {
    engine.writeLine(go);
    std::string out = engine.readFor(300);
    engine.writeLine("stop");  // idle after the depth-limited one: ignored
    if (out.find("bestmove ") == std::string::npos) {
      out += engine.readUntil("bestmove ");
      out += engine.readUntil("\n");
    }
    EXPECT_EQ(out.find("book"), std::string::npos) << go << ": " << out;
    EXPECT_NE(out.find("info depth"), std::string::npos) << go << ": " << out;
  }
  // A game's clock: the book answers, also under a depth limit.
  for (const char* go : {"go wtime 60000 btime 60000", "go movetime 500", "go depth 3 wtime 60000 btime 60000"}) {
    engine.writeLine(go);
    EXPECT_NE(engine.readUntil("bestmove ").find("info string book move"), std::string::npos) << go;
    engine.readUntil("\n");
  }
  engine.writeLine("quit");
}

namespace {

// An xboard engine over pipes with its feature lines read; the names of
// its book options as it offers them.
struct XboardEngine {
  EngineProcess engine{engineBinary()};
  std::string bookFileOption, bookSeedOption;
  XboardEngine() {
    engine.readUntil("Su jugada: ");
    engine.writeLine("xboard");
    engine.writeLine("protover 2");
    const std::string features = engine.readUntil("feature done=1\n");
    std::smatch m;
    if (std::regex_search(features, m, std::regex("option=\"(Book ?File) -file"))) bookFileOption = m[1];
    if (std::regex_search(features, m, std::regex("option=\"(Book ?Seed) -spin"))) bookSeedOption = m[1];
    EXPECT_FALSE(bookFileOption.empty() || bookSeedOption.empty()) << features;
  }
  // Sends the line, then a ping: what came before the pong.
  std::string ask(const std::string& line, int timeoutMs = 20000) {
    engine.writeLine(line);
    engine.writeLine("ping 77");
    std::string out = engine.readUntil("pong 77\n", timeoutMs);
    EXPECT_FALSE(out.empty()) << line << ": " << engine.pending();
    return out.substr(0, out.size() - std::min<size_t>(out.size(), 8));
  }
  // The move of the "move" line that follows the line.
  std::string moveAfter(const std::string& line, int timeoutMs = 20000) {
    engine.writeLine(line);
    const std::string out = engine.readUntil("  \n", timeoutMs);
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("move ([a-h][1-8][a-h][1-8][qrbn]?)  \n$"))) {
      ADD_FAILURE() << "no move after " << line << ": " << out << engine.pending();
      return "";
    }
    return m[1];
  }
};

}  // namespace

// Every new game starts the book's drawing again from the seed, so that a
// game with a given seed is replayed in the same process: two games (each
// ten book moves of the start position here) draw the same moves.
TEST_F(BookFiles, NewGameRestartsTheSeed) {
  const std::string book = smallBook();
  {
    EngineProcess engine(engineBinary());
    engine.readUntil("Su jugada: ");
    engine.writeLine("uci");
    engine.readUntil("uciok\n");
    for (const std::string& o : std::vector<std::string>{"BookFile value " + book, "OwnBook value true", "BookSeed value 5"})
      engine.writeLine("setoption name " + o);
    auto game = [&] {
      std::string moves;
      engine.writeLine("ucinewgame");
      for (int move = 0; move < 10; move++) {
        engine.writeLine("position startpos");
        engine.writeLine("go wtime 60000 btime 60000");
        std::string out = engine.readUntil("bestmove ");
        out += engine.readUntil("\n");
        std::smatch m;
        EXPECT_TRUE(std::regex_search(out, m, std::regex("info string book move \\S+\nbestmove (\\S+)\n$"))) << out;
        moves += (m.size() > 1 ? m[1].str() : "?") + " ";
      }
      return moves;
    };
    const std::string first = game();
    EXPECT_NE(first.find("e2e4"), std::string::npos) << first;
    EXPECT_NE(first.find("d2d4"), std::string::npos) << first;
    EXPECT_EQ(game(), first);
    engine.writeLine("quit");
  }
  XboardEngine x;
  EXPECT_EQ(x.ask("option OwnBook=1"), "");
  EXPECT_EQ(x.ask("option " + x.bookFileOption + "=" + book), "");
  EXPECT_EQ(x.ask("option " + x.bookSeedOption + "=5"), "");
  auto game = [&] {
    std::string moves;
    EXPECT_EQ(x.ask("new"), "");
    for (int move = 0; move < 10; move++) {
      moves += x.moveAfter("go") + " ";
      EXPECT_EQ(x.ask("force"), "");
      EXPECT_EQ(x.ask("undo"), "");
    }
    return moves;
  };
  const std::string first = game();
  EXPECT_NE(first.find("e2e4"), std::string::npos) << first;
  EXPECT_NE(first.find("d2d4"), std::string::npos) << first;
  EXPECT_EQ(game(), first);
  x.engine.writeLine("quit");
}

// With the book on, a ponder hit in a position the book answers plays the
// book's move at once, as the engine does without pondering. UCI: "go
// ponder" in the start position, then "ponderhit". xboard: the engine
// plays a searched move and ponders on the reply it expects; a book for the
// position after that reply comes in while it ponders, and the reply is
// answered from it at once instead of being searched on for the clock.
TEST_F(BookFiles, PonderHitAnswersFromTheBook) {
  const std::string book = smallBook();
  {
    EngineProcess engine(engineBinary());
    engine.readUntil("Su jugada: ");
    engine.writeLine("uci");
    engine.readUntil("uciok\n");
    for (const std::string& o : std::vector<std::string>{"BookFile value " + book, "OwnBook value true"})
      engine.writeLine("setoption name " + o);
    engine.writeLine("position startpos");
    engine.writeLine("go ponder wtime 600000 btime 600000");
    const std::string pondering = engine.readFor(300);
    EXPECT_EQ(pondering.find("bestmove"), std::string::npos) << "the move waits for the hit: " << pondering;
    EXPECT_NE(pondering.find("info string book move"), std::string::npos) << pondering;
    const auto start = std::chrono::steady_clock::now();
    engine.writeLine("ponderhit");
    std::string out = engine.readUntil("bestmove ", 20000);
    out += engine.readUntil("\n");
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 1500) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("bestmove (e2e4|d2d4)\n$"))) << out;
    engine.writeLine("quit");
  }
  XboardEngine x;
  EXPECT_EQ(x.ask("hard"), "");
  EXPECT_EQ(x.ask("nopost"), "");
  EXPECT_EQ(x.ask("st 10"), "");
  EXPECT_EQ(x.ask("option OwnBook=1"), "");
  const std::string played = x.moveAfter("go", 30000);
  const std::string hinted = x.ask("hint");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(hinted, m, std::regex("Hint: ([a-h][1-8][a-h][1-8][qrbn]?)\n"))) << hinted;
  const std::string expected = m[1];
  // The book: one move for the position after the expected reply, the
  // last legal one there (not the search's choice, as a rule).
  vtest::setUp();
  ASSERT_TRUE(vtest::play(played));
  ASSERT_TRUE(vtest::play(expected));
  const std::string answer = vtest::moveText(legalMoves().back());
  const std::string pondered = write({{polyglotKey(), moveCode(answer), 1}});
  EXPECT_EQ(x.ask("option " + x.bookFileOption + "=" + pondered), "");
  const auto start = std::chrono::steady_clock::now();
  const std::string reply = x.moveAfter(expected, 30000);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(reply, answer);
  EXPECT_LT(ms.count(), 1500) << "answered from the book, not searched for the clock";
  x.engine.writeLine("quit");
}

TEST_F(BookFiles, ToolListsAPositionsEntries) {
  const std::string book = smallBook();
  const ToolRun run = runCommand(quotedTool() + " book " + book + " '" + START_FEN + "'");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_EQ(run.lines[0], "key 463b96181691fc9c: 4 entries");
  std::vector<std::string> moves;
  for (size_t i = 1; i < run.lines.size(); i++) moves.push_back(run.lines[i].substr(0, run.lines[i].find(' ')));
  EXPECT_EQ(std::set<std::string>(moves.begin(), moves.end()), (std::set<std::string>{"e2e4", "d2d4", "g1f3", "move"}));
  EXPECT_EQ(runCommand(quotedTool() + " book /nonexistent '" + START_FEN + "' 2>/dev/null").status, 1);
  EXPECT_EQ(runCommand(quotedTool() + " book " + book + " 'not a fen' 2>/dev/null").status, 1);
  EXPECT_EQ(runCommand(quotedTool() + " book " + book + " 2>/dev/null").status, 2);
}

// Debian's book (gnuchess-book): the start position offers its 13 moves;
// every entry of the first moves' positions names a legal move.
TEST(DebianBook, StartPositionAndReplies) {
  struct stat info;
  if (stat(DEBIAN_BOOK, &info) != 0) GTEST_SKIP() << DEBIAN_BOOK << " is not installed (package gnuchess-book)";
  ASSERT_EQ(openBook(DEBIAN_BOOK), BookError::NONE);
  EXPECT_EQ(info.st_size, 180358 * 16);
  vtest::setUp();
  const std::map<std::string, int> start = linesOf(bookLines());
  std::set<std::string> moves;
  for (const auto& m : start) moves.insert(m.first);
  EXPECT_EQ(moves, (std::set<std::string>{"e2e4", "d2d4", "g1f3", "c2c4", "g2g3", "b2b3", "f2f4", "b1c3", "b2b4",
                                          "e2e3", "d2d3", "g2g4", "a2a3"}));
  for (const auto& m : start) {
    vtest::setUp();
    ASSERT_TRUE(vtest::play(m.first));
    const std::vector<BookLine> replies = bookLines();
    EXPECT_FALSE(replies.empty()) << m.first;
    for (const BookLine& r : replies) EXPECT_TRUE(r.legal) << m.first << " code " << r.code;
  }
  closeBook();
}
