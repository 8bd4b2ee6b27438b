// Standard notation at the console: the reading of typed moves and the
// writing of moves as tables over positions, then the console end to end
// over pipes (a game typed in standard notation and in coordinates, the
// ambiguity message, JUGADAS, PGN, PISTA, the draw and mate lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/notation.h"
#include "game/record.h"
#include "search/search.h"
#include "support/console_session.h"
#include "support/engine_process.h"
#include "support/position_support.h"

namespace {

using console::diagram;
using console::PROMPT;
using console::START_DIAGRAM;
using console::WHITE_LINE;

const char* const START = nullptr;
const char* const ROOK_AND_KING = "4k3/8/8/8/8/8/8/R3K3 w - -";
const char* const BISHOP_OR_PAWN = "4k3/8/8/8/8/2n5/1P6/4B1K1 w - -";
const char* const CASTLES = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
const char* const BLACK_CASTLES = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -";
const char* const PROMOTIONS = "r3k3/1P6/8/8/8/8/8/4K3 w - -";
const char* const TWO_ROOKS = "4k3/8/8/R7/8/8/8/R3K3 w - -";
const char* const PINNED_KNIGHT = "4k3/4r3/8/8/8/8/4N3/4K3 w - -";
const char* const EN_PASSANT = "4k3/8/8/3pP3/8/8/8/4K3 w - d6";

const char* const KING_AND_ROOK = "7k/8/8/8/2K5/5R2/8/8 w - -";  // both go to b3, c3 and d3
const char* const QUEEN_GAMBIT = "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq -";  // d4 d5 c4 e6 Nc3 Nf6
const char* const BISHOP_OR_PAWN_CAPTURE = "4k3/8/8/8/8/2n5/1P6/4BK2 w - -";  // Bxc3 and bxc3
const char* const QUEEN_OR_PAWN_CAPTURE = "4k3/8/8/4p3/3P4/8/7Q/4K3 w - -";  // Qxe5 and dxe5 (Dxe5)

struct ReadCase {
  const char* fen;
  const char* typed;  // as typed: the case counts
  SanMatch::Kind kind;
  std::vector<std::string> moves;  // the legal moves that fit, in coordinates
  Notation notation = Notation::CONSOLE;
};

const ReadCase READ_CASES[] = {
    {START, "Nf3", SanMatch::ONE, {"g1f3"}},
    {START, "NF3", SanMatch::ONE, {"g1f3"}},
    {START, "nf3", SanMatch::ONE, {"g1f3"}},  // a lower-case letter that is no file names a man
    {START, "Cf3", SanMatch::ONE, {"g1f3"}},
    {START, "Ng1f3", SanMatch::ONE, {"g1f3"}},
    {START, "Ng1-f3", SanMatch::ONE, {"g1f3"}},
    {START, "Cg1-f3", SanMatch::ONE, {"g1f3"}},
    {START, "e4", SanMatch::ONE, {"e2e4"}},
    {START, "E4", SanMatch::ONE, {"e2e4"}},  // E names no man: a pawn's move
    {START, "e2-e4", SanMatch::ONE, {"e2e4"}},
    {START, "Pe2-e4", SanMatch::ONE, {"e2e4"}},  // the engine's own notation
    {START, "e4+", SanMatch::ONE, {"e2e4"}},
    {START, "e4!?", SanMatch::ONE, {"e2e4"}},
    {START, "Nf3#", SanMatch::ONE, {"g1f3"}},
    {START, "c4", SanMatch::ONE, {"c2c4"}},
    {START, "C4", SanMatch::ONE, {"c2c4"}},  // no move of a knight: the c-pawn
    {START, "b3", SanMatch::ONE, {"b2b3"}},
    {START, "e5", SanMatch::NONE, {}},
    {START, "Nf6", SanMatch::NONE, {}},
    {START, "Nxf3", SanMatch::NONE, {}},  // a capture marked where nothing is taken
    {START, "Ke2", SanMatch::NONE, {}},
    {START, "O-O", SanMatch::NONE, {}},
    {START, "xyz", SanMatch::NOT_A_MOVE, {}},
    {START, "", SanMatch::NOT_A_MOVE, {}},
    {START, "+", SanMatch::NOT_A_MOVE, {}},
    {START, "Nf9", SanMatch::NOT_A_MOVE, {}},
    {START, "e8=K", SanMatch::NOT_A_MOVE, {}},
    {START, "Nf3 ", SanMatch::NOT_A_MOVE, {}},  // the console drops the blanks before
    {START, "Cc3", SanMatch::ONE, {"b1c3"}},
    {START, "Dd3", SanMatch::NONE, {}},
    // Case tells the pawn from the man: the captures of the issue.
    {QUEEN_GAMBIT, "cxd5", SanMatch::ONE, {"c4d5"}},
    {QUEEN_GAMBIT, "Cxd5", SanMatch::ONE, {"c3d5"}},
    {QUEEN_GAMBIT, "Nxd5", SanMatch::ONE, {"c3d5"}},
    {QUEEN_GAMBIT, "cd5", SanMatch::ONE, {"c4d5"}},
    {QUEEN_GAMBIT, "CXD5", SanMatch::ONE, {"c3d5"}},  // upper case throughout: the knight
    {BISHOP_OR_PAWN_CAPTURE, "bxc3", SanMatch::ONE, {"b2c3"}},
    {BISHOP_OR_PAWN_CAPTURE, "Bxc3", SanMatch::ONE, {"e1c3"}},
    {BISHOP_OR_PAWN_CAPTURE, "Axc3", SanMatch::ONE, {"e1c3"}},
    {BISHOP_OR_PAWN_CAPTURE, "xc3", SanMatch::NONE, {}},  // a pawn's capture names its file
    {BISHOP_OR_PAWN_CAPTURE, "c3", SanMatch::NONE, {}},
    {BISHOP_OR_PAWN_CAPTURE, "bb3", SanMatch::NONE, {}},  // a pawn's step names no file alone
    {BISHOP_OR_PAWN_CAPTURE, "b2:c3", SanMatch::ONE, {"b2c3"}},  // ":" marks a capture too
    {START, "Ng1:f3", SanMatch::NONE, {}},
    {QUEEN_OR_PAWN_CAPTURE, "dxe5", SanMatch::ONE, {"d4e5"}},
    {QUEEN_OR_PAWN_CAPTURE, "Dxe5", SanMatch::ONE, {"h2e5"}},
    {QUEEN_OR_PAWN_CAPTURE, "Qxe5", SanMatch::ONE, {"h2e5"}},
    // "R": a rook or the rey; only then are there two readings.
    {ROOK_AND_KING, "Rd1", SanMatch::SEVERAL, {"a1d1", "e1d1"}},
    {ROOK_AND_KING, "Rb1", SanMatch::ONE, {"a1b1"}},
    {ROOK_AND_KING, "Rf2", SanMatch::ONE, {"e1f2"}},
    {ROOK_AND_KING, "Td1", SanMatch::ONE, {"a1d1"}},
    {ROOK_AND_KING, "Kd1", SanMatch::ONE, {"e1d1"}},
    {ROOK_AND_KING, "Red1", SanMatch::ONE, {"e1d1"}},  // the king's move as the console writes it
    {KING_AND_ROOK, "Rd3", SanMatch::SEVERAL, {"c4d3", "f3d3"}},
    {KING_AND_ROOK, "Rcd3", SanMatch::ONE, {"c4d3"}},
    {KING_AND_ROOK, "Rfd3", SanMatch::ONE, {"f3d3"}},
    {KING_AND_ROOK, "Rc4-d3", SanMatch::ONE, {"c4d3"}},  // the engine's own notation
    {ROOK_AND_KING, "Rd1", SanMatch::ONE, {"a1d1"}, Notation::PGN},  // a game record's R is a rook
    {ROOK_AND_KING, "Td1", SanMatch::NOT_A_MOVE, {}, Notation::PGN},  // and it has no Spanish letters
    {CASTLES, "O-O", SanMatch::ONE, {"e1g1"}},
    {CASTLES, "o-o", SanMatch::ONE, {"e1g1"}},
    {CASTLES, "0-0", SanMatch::ONE, {"e1g1"}},
    {CASTLES, "O-O-O", SanMatch::ONE, {"e1c1"}},
    {CASTLES, "0-0-0+", SanMatch::ONE, {"e1c1"}},
    {CASTLES, "Kg1", SanMatch::ONE, {"e1g1"}},
    {BLACK_CASTLES, "O-O", SanMatch::ONE, {"e8g8"}},
    {BLACK_CASTLES, "O-O-O", SanMatch::ONE, {"e8c8"}},
    {PROMOTIONS, "bxa8=Q", SanMatch::ONE, {"b7a8q"}},
    {PROMOTIONS, "BXA8=Q", SanMatch::ONE, {"b7a8q"}},  // only a pawn promotes
    {PROMOTIONS, "bxa8Q", SanMatch::ONE, {"b7a8q"}},
    {PROMOTIONS, "ba8D", SanMatch::ONE, {"b7a8q"}},
    {PROMOTIONS, "bxa8=N", SanMatch::ONE, {"b7a8n"}},
    {PROMOTIONS, "bxa8=c+", SanMatch::ONE, {"b7a8n"}},
    {PROMOTIONS, "b7xa8=T", SanMatch::ONE, {"b7a8r"}},
    {PROMOTIONS, "b8=A", SanMatch::ONE, {"b7b8b"}},
    {PROMOTIONS, "b8", SanMatch::ONE, {"b7b8q"}},  // no letter: a queen
    {PROMOTIONS, "B8", SanMatch::ONE, {"b7b8q"}},
    {PROMOTIONS, "b8=", SanMatch::NOT_A_MOVE, {}},
    {PROMOTIONS, "Kd1=Q", SanMatch::NOT_A_MOVE, {}},
    {TWO_ROOKS, "Ra3", SanMatch::SEVERAL, {"a5a3", "a1a3"}},
    {TWO_ROOKS, "R1a3", SanMatch::ONE, {"a1a3"}},
    {TWO_ROOKS, "T5a3", SanMatch::ONE, {"a5a3"}},
    {TWO_ROOKS, "Ra1a3", SanMatch::ONE, {"a1a3"}},
    {PINNED_KNIGHT, "Nc3", SanMatch::LEAVES_KING_ATTACKED, {}},
    {PINNED_KNIGHT, "Kf2", SanMatch::ONE, {"e1f2"}},
    {EN_PASSANT, "exd6", SanMatch::ONE, {"e5d6"}},
    {EN_PASSANT, "ed6", SanMatch::ONE, {"e5d6"}},
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class TypedMoves : public testing::TestWithParam<ReadCase> {};

TEST_P(TypedMoves, ReadAgainstTheLegalMoves) {
  const ReadCase& c = GetParam();
  vtest::setUp(c.fen);
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  const SanMatch match = matchTypedMove(c.typed, c.notation);
  EXPECT_EQ(match.kind, c.kind) << c.typed;
  std::vector<std::string> found;
  for (const Move& m : match.moves) found.push_back(vtest::moveText(m));
  std::vector<std::string> expected = c.moves;
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected) << c.typed;
  EXPECT_EQ(vtest::PositionSnapshot::take().firstDifference(before), "") << c.typed;
}

// A case's name for `ctest -R`: its row, then the text typed with each mark
// spelt out ("5_Ng1_f3", "11_e4Check", "51_Rd1_pgn"); the row keeps the names apart
// where a text is typed in several positions.
std::string typedName(const testing::TestParamInfo<ReadCase>& info) {
  std::string name = std::to_string(info.index) + "_";
  const std::string typed = info.param.typed;
  for (char c : typed) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    else if (c == '-') name += "_";
    else if (c == '+') name += "Check";
    else if (c == '#') name += "Mate";
    else if (c == '=') name += "Eq";
    else if (c == ':') name += "Colon";
    else if (c == ' ') name += "Blank";
    else name += "Mark";
  }
  if (typed.empty()) name += "empty";
  if (info.param.notation == Notation::PGN) name += "_pgn";
  return name;
}

INSTANTIATE_TEST_SUITE_P(Notation, TypedMoves, testing::ValuesIn(READ_CASES), typedName);

struct WriteCase {
  const char* fen;
  const char* move;  // coordinates
  const char* san;
  const char* spanish;  // the console's letters
};

const WriteCase WRITE_CASES[] = {
    {START, "g1f3", "Nf3", "Cf3"},
    {START, "e2e4", "e4", "e4"},
    {"4k3/8/8/8/8/2N5/8/4K1N1 w - -", "c3e2", "Nce2", "Cce2"},
    {"4k3/8/8/8/8/2N5/8/4K1N1 w - -", "g1e2", "Nge2", "Cge2"},
    {TWO_ROOKS, "a1a3", "R1a3", "T1a3"},
    {TWO_ROOKS, "a5a3", "R5a3", "T5a3"},
    {"4k3/8/8/8/8/8/8/R4RK1 w - -", "a1d1", "Rad1", "Tad1"},
    {"1k6/8/8/7Q/8/8/8/4K2Q w - -", "h5h3", "Q5h3", "D5h3"},
    {"8/k7/8/8/7Q/8/2K5/4Q2Q w - -", "h4e4", "Q4e4", "D4e4"},
    {"8/k7/8/8/7Q/8/2K5/4Q2Q w - -", "e1e4", "Qee4", "Dee4"},
    {"8/k7/8/8/7Q/8/2K5/4Q2Q w - -", "h1e4", "Qh1e4", "Dh1e4"},  // file and rank both needed
    {"4k3/8/8/8/8/8/8/4K3 w - -", "e1f2", "Kf2", "Rf2"},
    // The console's "R" is the rey or a rook: a king's move to a square a
    // rook also reaches names the king's file, else its rank, else both.
    {KING_AND_ROOK, "c4d3", "Kd3", "Rcd3"},
    {KING_AND_ROOK, "f3d3", "Rd3", "Td3"},
    {KING_AND_ROOK, "c4b3", "Kb3", "Rcb3"},
    {KING_AND_ROOK, "c4c3", "Kc3", "Rcc3"},
    {KING_AND_ROOK, "c4c5", "Kc5", "Rc5"},
    {"7k/8/8/8/2K5/2R5/8/8 w - -", "c4d3", "Kd3", "R4d3"},
    {"7k/8/8/8/2K5/2R5/8/8 w - -", "c3d3", "Rd3", "Td3"},
    {"7k/8/8/8/2KR4/2R5/8/8 w - -", "c4d3", "Kd3", "Rc4d3"},
    {ROOK_AND_KING, "e1d1", "Kd1", "Red1"},
    {ROOK_AND_KING, "a1d1", "Rd1", "Td1"},
    {BISHOP_OR_PAWN_CAPTURE, "e1c3", "Bxc3", "Axc3"},
    {BISHOP_OR_PAWN_CAPTURE, "b2c3", "bxc3", "bxc3"},
    {CASTLES, "e1g1", "O-O", "O-O"},
    {CASTLES, "e1c1", "O-O-O", "O-O-O"},
    {PROMOTIONS, "b7a8q", "bxa8=Q+", "bxa8=D+"},
    {PROMOTIONS, "b7b8n", "b8=N", "b8=C"},
    {EN_PASSANT, "e5d6", "exd6", "exd6"},
    {"4k3/8/8/8/8/8/8/4K2R w K -", "h1h8", "Rh8+", "Th8+"},
    {"6k1/5ppp/8/8/8/8/8/R3K3 w - -", "a1a8", "Ra8#", "Ta8#"},
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -", "d8h4", "Qh4#", "Dh4#"},
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.move << " as " << c.san; }

class WrittenMoves : public testing::TestWithParam<WriteCase> {};

TEST_P(WrittenMoves, StandardNotationWithMarks) {
  const WriteCase& c = GetParam();
  vtest::setUp(c.fen);
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  const std::vector<Move> legal = legalMoves();
  const Move* move = nullptr;
  for (const Move& m : legal)
    if (vtest::moveText(m) == c.move) move = &m;
  ASSERT_NE(move, nullptr) << c.move;
  EXPECT_EQ(sanText(*move, legal), c.san);
  EXPECT_EQ(vtest::PositionSnapshot::take().firstDifference(before), "") << c.move;
  EXPECT_EQ(sanText(*move, legal, PieceLetters::SPANISH), c.spanish);
  // What is written reads back as that move alone: the console's letters at
  // the console, the English ones in a game record and, but for an "R" that
  // a king could also fit, at the console.
  for (const auto& [text, notation] : {std::make_pair(std::string(c.spanish), Notation::CONSOLE),
                                       std::make_pair(std::string(c.san), Notation::PGN),
                                       std::make_pair(std::string(c.san), Notation::CONSOLE)}) {
    const SanMatch back = matchTypedMove(text.c_str(), notation);
    if (notation == Notation::CONSOLE && text == c.san && text[0] == 'R' && back.kind == SanMatch::SEVERAL) continue;
    ASSERT_EQ(back.kind, SanMatch::ONE) << text;
    EXPECT_EQ(vtest::moveText(back.moves[0]), c.move);
  }
}

// "g1f3_Nf3_Cf3": the move and what it is written as, in English and in
// the console's letters.
std::string writtenName(const testing::TestParamInfo<WriteCase>& info) {
  std::string name = info.param.move;
  for (const char* text : {info.param.san, info.param.spanish}) {
    name += "_";
    for (const char* c = text; *c; ++c) {
      if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      else if (*c == '+') name += "Check";
      else if (*c == '#') name += "Mate";
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Notation, WrittenMoves, testing::ValuesIn(WRITE_CASES), writtenName);

// Every legal move of the positions a perft walk reaches, written and read
// back, is itself and nothing else: in English letters as a game record
// reads it, and at the console in the console's letters. Only the English
// "R" (a rook, which the console also reads as the rey) may fit a second
// move there.
void everyMoveReadsBack(int depth) {
  const std::vector<Move> legal = legalMoves();
  for (const Move& m : legal) {
    const std::string english = sanText(m, legal), spanish = sanText(m, legal, PieceLetters::SPANISH);
    auto readBack = [](const std::string& text, Notation notation) {
      std::vector<std::string> read;
      for (const Move& r : matchTypedMove(text.c_str(), notation).moves) read.push_back(vtest::moveText(r));
      return read;
    };
    const std::vector<std::string> alone = {vtest::moveText(m)};
    ASSERT_EQ(readBack(english, Notation::PGN), alone) << english << " in " << fenText();
    ASSERT_EQ(readBack(spanish, Notation::CONSOLE), alone) << spanish << " in " << fenText();
    const std::vector<std::string> read = readBack(english, Notation::CONSOLE);
    if (english[0] == 'R') {
      ASSERT_NE(std::find(read.begin(), read.end(), vtest::moveText(m)), read.end()) << english << " in " << fenText();
      ASSERT_LE(read.size(), 2u) << english << " in " << fenText();
    } else {
      ASSERT_EQ(read, alone) << english << " in " << fenText();
    }
    if (depth > 1) {
      ASSERT_TRUE(playLegalMove(m));
      everyMoveReadsBack(depth - 1);
      takeBack();
      searchPly = 0;
    }
  }
}

TEST(Notation, EveryLegalMoveWrittenReadsBackAsItself) {
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                          "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
                          // kings among rooks, where the console's "R" names both
                          "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "8/8/3k4/2r1r3/8/2R1R3/3K4/8 w - -",
                          KING_AND_ROOK}) {
    vtest::setUp(fen);
    everyMoveReadsBack(2);
  }
}

// ---- The console over pipes ----

class Console {
 public:
  Console() : engine_(engineBinary()) {
    EXPECT_EQ(engine_.readCount(console::FIRST_SCREEN.size()), console::FIRST_SCREEN);
  }
  // Sends a line; returns the output up to and including the next prompt.
  std::string ask(const std::string& line, int timeoutMs = 20000) {
    EXPECT_TRUE(engine_.writeLine(line));
    return engine_.readUntil(PROMPT, timeoutMs);
  }
  // Sends each line and expects nothing but the prompt back, after " Jaque"
  // for a move marked with "+" (a coordinate move ignores the mark).
  void silently(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
      ASSERT_EQ(ask(line), (line.back() == '+' ? " Jaque\n" : "") + PROMPT) << "reply to " << line;
  }
  EngineProcess& engine() { return engine_; }

 private:
  EngineProcess engine_;
};

const std::string DOS_REPLY = " Jugador-Jugador SI" + PROMPT;

// The board "D" shows after the moves, each typed in two-player mode.
std::string boardAfter(const std::vector<std::string>& moves) {
  Console c;
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  c.silently(moves);
  return c.ask("D");
}

// Both castlings, captures, a capture that promotes, the letters of both
// languages, long algebraic and the engine's own notation.
const std::vector<std::string> GAME_IN_NOTATION = {
    "e4",  "d5",   "exd5", "Dxd5", "Cc3", "Qa5", "Ng1-f3", "Cg8-f6", "Ac4",     "Bg4",   "0-0",  "Nc6",
    "Pd2-d4", "O-O-O", "d5", "e5", "dxc6", "e4", "cxb7+", "Rb8", "Ad2", "Tc8", "bxc8=D+", "Rxc8"};
const std::vector<std::string> GAME_IN_COORDINATES = {
    "e2e4", "d7d5", "e4d5", "d8d5", "b1c3", "d5a5", "g1f3", "g8f6", "f1c4", "c8g4", "e1g1", "b8c6",
    "d2d4", "e8c8", "d4d5", "e7e5", "d5c6", "e5e4", "c6b7+", "c8b8", "c1d2", "d8c8", "b7c8q+", "b8c8"};
const std::string GAME_BOARD = diagram({"..r..a.t", "p.p..ppp", ".....c..", "d.......", "..A.p.a.",
                                        "..C..C..", "PPPA.PPP", "T..D.TR."}) +
                               WHITE_LINE + PROMPT;

TEST(ConsoleNotation, SameGameInStandardNotationAndCoordinatesEndsOnTheSameBoard) {
  EXPECT_EQ(boardAfter(GAME_IN_COORDINATES), GAME_BOARD);
  EXPECT_EQ(boardAfter(GAME_IN_NOTATION), GAME_BOARD);
}

TEST(ConsoleNotation, GameRecordOfTheGame) {
  Console c;
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  c.silently(GAME_IN_NOTATION);
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find("[White \"Jugador\"]\n[Black \"Jugador\"]\n[Result \"*\"]\n\n"), std::string::npos) << pgn;
  EXPECT_EQ(pgn.find("[SetUp"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("\n\n1. e4 d5 2. exd5 Qxd5 3. Nc3 Qa5 4. Nf3 Nf6 5. Bc4 Bg4 6. O-O Nc6 7. d4 O-O-O\n"
                     "8. d5 e5 9. dxc6 e4 10. cxb7+ Kb8 11. Bd2 Rc8 12. bxc8=Q+ Kxc8 *\n\n" + PROMPT),
            std::string::npos)
      << pgn;
  // The record leaves the game as it was.
  EXPECT_EQ(c.ask("D"), GAME_BOARD);
}

TEST(ConsoleNotation, AmbiguousMoveRefusedWithItsReadingsThenPlayedWithTheFile) {
  Console c;
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  c.silently({"e4", "e5", "Nc3", "Nc6"});
  const std::string before = c.ask("D");
  EXPECT_EQ(c.ask("Ne2"), " La jugada Ne2 es ambigua: puede ser Cce2 (c3e2), Cge2 (g1e2)\n" + PROMPT);
  EXPECT_EQ(c.ask("D"), before);
  EXPECT_EQ(c.ask("Nf6"), " Ninguna jugada legal corresponde a Nf6\n" + PROMPT);
  EXPECT_EQ(c.ask("D"), before);
  EXPECT_EQ(c.ask("Nge2"), PROMPT);
  EXPECT_EQ(c.ask("D"), diagram({"t.adract", "pppp.ppp", "..c.....", "....p...", "....P...", "..C.....",
                                 "PPPPCPPP", "T.ADRA.T"}) +
                            console::BLACK_LINE + PROMPT);
}

TEST(ConsoleNotation, MoveThatLeavesTheKingAttackedIsRefused) {
  Console c;
  EXPECT_EQ(c.ask("EDIT\n#\nKe1\nNe2\nc\nKe8\nRe7\n."), PROMPT);
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  const std::string before = c.ask("D");
  EXPECT_EQ(c.ask("Nc3"), " La jugada Nc3 dejaria al rey en jaque\n" + PROMPT);
  EXPECT_EQ(c.ask("D"), before);
}

// The moves JUGADAS lists are typed back as shown: the king among rooks
// with its file, the rook by its own letter.
TEST(ConsoleNotation, LegalMovesOfAKingAmongRooksReadBack) {
  Console c;
  EXPECT_EQ(c.ask("EDIT\n#\nKc4\nRf3\nc\nKh8\n."), PROMPT);
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  const std::string list = c.ask("JUGADAS");
  EXPECT_EQ(list,
            " Jugadas legales (22):\n Rb4 Rb5 Rc5 Rcb3 Rcc3 Rcd3 Rd4 Rd5 Ta3 Tb3 Tc3 Td3 Te3 Tf1 Tf2 Tf4 Tf5\n"
            " Tf6 Tf7 Tf8+ Tg3 Th3+\n" +
                PROMPT);
  EXPECT_EQ(c.ask("Rcd3"), PROMPT);
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find("\n1. Kd3 *\n"), std::string::npos) << pgn;
}

TEST(ConsoleNotation, LegalMovesAtTheStart) {
  Console c;
  EXPECT_EQ(c.ask("JUGADAS"),
            " Jugadas legales (20):\n Ca3 Cc3 Cf3 Ch3 a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4\n" + PROMPT);
  EXPECT_EQ(c.ask("D"), START_DIAGRAM + WHITE_LINE + PROMPT);
}

TEST(ConsoleNotation, GameRecordAfterThreeMoves) {
  Console c;
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  c.silently({"e2e4", "e5", "Nf3"});
  const std::string pgn = c.ask("PGN");
  const std::regex expected(
      "\\[Event \"[^\"]+\"\\]\n\\[Site \"[^\"]*\"\\]\n\\[Date \"\\d{4}\\.\\d\\d\\.\\d\\d\"\\]\n\\[Round \"-\"\\]\n"
      "\\[White \"Jugador\"\\]\n\\[Black \"Jugador\"\\]\n\\[Result \"\\*\"\\]\n\n1\\. e4 e5 2\\. Nf3 \\*\n\nSu jugada: ");
  EXPECT_TRUE(std::regex_match(pgn, expected)) << pgn;
  EXPECT_EQ(c.ask("R"), WHITE_LINE + PROMPT);  // the game goes on from where it was
}

TEST(ConsoleNotation, GameRecordFromAnEditedPositionCarriesItsSetUp) {
  Console c;
  EXPECT_EQ(c.ask("EDIT\n#\nKe1\nPe7\nc\nKa8\n."), PROMPT);
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  const std::string drawn = " Tablas por material insuficiente (1/2-1/2)\n" + PROMPT;
  EXPECT_EQ(c.ask("e8=N"), drawn);
  EXPECT_EQ(c.ask("Kb7"), drawn);
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find("[Result \"1/2-1/2\"]\n[SetUp \"1\"]\n[FEN \"k7/4P3/8/8/8/8/8/4K3 w - - 0 1\"]\n\n"
                     "1. e8=N Kb7 {Tablas por material insuficiente} 1/2-1/2\n"),
            std::string::npos)
      << pgn;
}

TEST(ConsoleNotation, GameRecordOfEngineMovesNamesTheEngine) {
  Console c;
  EXPECT_EQ(c.ask("N\n13\n2"), " Nivel:  Ply: " + PROMPT);
  c.ask("e4");  // the engine answers
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find("[White \"Jugador\"]\n[Black \"Velmora II 1.08 ZU\"]\n"), std::string::npos) << pgn;
  EXPECT_TRUE(std::regex_search(pgn, std::regex("\n1\\. e4 [a-hNBRQK][a-h1-8x]+ \\*\n"))) << pgn;
}

TEST(ConsoleNotation, HintNamesALegalMoveAndLeavesTheGameAndTheEngineAsTheyWere) {
  // The same fixed-depth think with and without a hint before it: the
  // hint must leave the hash tables and counters, so the think's output
  // and move are the same byte for byte.
  auto thinkAfter = [](bool hint) {
    Console c;
    EXPECT_EQ(c.ask("N\n13\n5"), " Nivel:  Ply: " + PROMPT);
    c.ask("e4");
    if (hint) {
      const std::string reply = c.ask("PISTA");
      EXPECT_TRUE(std::regex_match(reply, std::regex(" Pista: \\S+ \\([a-h][1-8][a-h][1-8]\\), valoracion "
                                                     "-?\\d+\\.\\d\\d\nSu jugada: ")))
          << reply;
    }
    return c.ask("GO");
  };
  EXPECT_EQ(thinkAfter(true), thinkAfter(false));
}

// A mate is named in moves, the side to move's or the opponent's; any other
// score in pawns.
TEST(HintScore, MatesInMovesOtherScoresInPawns) {
  const struct {
    int score;
    const char* text;
  } cases[] = {
      {MATE_SCORE - 1, "mate en 1"},          {MATE_SCORE - 3, "mate en 2"},
      {MATE_SCORE - 29, "mate en 15"},        {MATE_THRESHOLD + 1, "mate en 49"},
      {-(MATE_SCORE - 2), "recibe mate en 1"}, {-(MATE_SCORE - 4), "recibe mate en 2"},
      {MATE_THRESHOLD, "valoracion 319.00"},  {35, "valoracion 0.35"},
      {-1035, "valoracion -10.35"},           {0, "valoracion 0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(hintScoreText(c.score), c.text) << c.score;
}

// The hint of a mate names it in moves, not as a score.
TEST(ConsoleNotation, HintNamesAMateInMoves) {
  const struct {
    const char* edit;
    const char* reply;  // several moves mate in two
  } cases[] = {
      {"EDIT\n# Kg1 Ra1 c Kg8 Pf7 Pg7 Ph7 .", " Pista: Ta8# \\(a1a8\\), mate en 1\n"},
      {"EDIT\n# Kf6 Rb1 c Kh8 .", " Pista: [RT][a-h1-8]+\\+? \\([a-h][1-8][a-h][1-8]\\), mate en 2\n"},
  };
  for (const auto& t : cases) {
    Console c;
    EXPECT_EQ(c.ask(t.edit), PROMPT);
    const std::string reply = c.ask("PISTA");
    EXPECT_TRUE(std::regex_match(reply, std::regex(t.reply + PROMPT))) << reply;
  }
}

TEST(ConsoleNotation, HintMoveIsLegalAndTheBoardStays) {
  Console c;
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  c.silently({"e4", "e5", "Nf3", "Nc6"});
  const std::string before = c.ask("D");
  const std::string reply = c.ask("PISTA");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(reply, m, std::regex(" Pista: (\\S+) \\(([a-h][1-8][a-h][1-8][qrbn]?)\\), valoracion "
                                                    "-?\\d+\\.\\d\\d\nSu jugada: ")))
      << reply;
  EXPECT_EQ(c.ask("D"), before);
  // Both names of the move are taken by the console.
  EXPECT_EQ(c.ask(m[1]), PROMPT) << m[1];
  const std::string afterNotation = c.ask("D");
  EXPECT_EQ(c.ask("R"), console::WHITE_LINE + PROMPT);
  EXPECT_EQ(c.ask(m[2]), PROMPT) << m[2];
  EXPECT_EQ(c.ask("D"), afterNotation);
  EXPECT_NE(afterNotation, before);
}

TEST(ConsoleNotation, ThreefoldRepetitionInTwoPlayerModeIsAnnounced) {
  Console c;
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  c.silently({"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"});
  EXPECT_EQ(c.ask("Ng8"), " Tablas por triple repeticion (1/2-1/2)\n" + PROMPT);
  // Play goes on.
  EXPECT_EQ(c.ask("e4"), PROMPT);
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find("[Result \"*\"]"), std::string::npos) << pgn;
}

TEST(ConsoleNotation, MateInTwoPlayerModeNamesTheWinner) {
  Console c;
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  c.silently({"f3", "e5", "g4"});
  EXPECT_EQ(c.ask("Qh4#"), " Jaque mate: ganan las negras (0-1)\n" + PROMPT);
  EXPECT_EQ(c.ask("JUGADAS"), " Ninguna jugada legal: jaque mate\n" + PROMPT);
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find("[Result \"0-1\"]"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("\n1. f3 e5 2. g4 Qh4# 0-1\n"), std::string::npos) << pgn;
}

// Lines typed at the console in two-player mode after a set-up, with the
// reply each gives and, for a move played, the move as the game record
// writes it (its last word before the result).
struct TypedLineCase {
  const char* name;
  std::vector<std::string> setUp;  // console lines
  std::string typed;
  std::string reply;  // before the prompt
  std::string recorded;  // the record's last move; "" when nothing is played
};

void PrintTo(const TypedLineCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> QUEENS_GAMBIT_LINES = {"d4", "d5", "c4", "e6", "Nc3", "Nf6"};
const std::vector<std::string> ITALIAN_LINES = {"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5"};
const std::vector<std::string> PROMOTION_LINES = {"EDIT\n#\nKe1\nPb7\nc\nKh7\nRa8\nPg7\n."};
const std::vector<std::string> BISHOP_OR_PAWN_LINES = {"EDIT\n#\nKe1\nPb2\nBd2\nc\nKe8\nNc3\nPh7\n."};
const std::vector<std::string> ROOK_OR_KING_LINES = {"EDIT\n#\nKe1\nRa1\nc\nKe8\n."};

const TypedLineCase TYPED_LINES[] = {
    // Case: the pawn's file in lower case, the man's letter in upper case.
    {"PawnCaptureLowerCase", QUEENS_GAMBIT_LINES, "cxd5", "", "cxd5"},
    {"KnightCaptureSpanish", QUEENS_GAMBIT_LINES, "Cxd5", "", "Nxd5"},
    {"KnightCaptureEnglish", QUEENS_GAMBIT_LINES, "Nxd5", "", "Nxd5"},
    {"UpperCaseThroughoutIsTheMan", QUEENS_GAMBIT_LINES, "CXD5", "", "Nxd5"},
    {"PawnCaptureWithoutX", QUEENS_GAMBIT_LINES, "cd5", "", "cxd5"},
    {"BishopCapture", BISHOP_OR_PAWN_LINES, "Bxc3", "", "Bxc3"},
    {"PawnCaptureOnTheBFile", BISHOP_OR_PAWN_LINES, "bxc3", "", "bxc3"},
    {"BishopCaptureSpanish", BISHOP_OR_PAWN_LINES, "Axc3", "", "Bxc3"},
    {"QueenOrPawnOnE5", {"d4", "e5", "Qd3", "h6"}, "dxe5", "", "dxe5"},
    {"QueenOnE5Spanish", {"d4", "e5", "Qd3", "h6", "Qb5", "h5"}, "Dxe5+", " Jaque\n", "Qxe5+"},
    {"LongForm", {"e4", "d5"}, "Pe4xd5", "", "exd5"},
    {"EnPassant", {"e4", "a6", "e5", "d5"}, "exd6", "", "exd6"},
    {"CastlingLetterO", ITALIAN_LINES, "O-O", "", "O-O"},
    {"CastlingLowerCase", ITALIAN_LINES, "o-o", "", "O-O"},
    {"CastlingZeros", ITALIAN_LINES, "0-0", "", "O-O"},
    {"CastlingAsKingMove", ITALIAN_LINES, "Kg1", "", "O-O"},
    {"PromotionSpanishQueen", PROMOTION_LINES, "bxa8=D", "", "bxa8=Q"},
    {"PromotionLowerCaseKnight", PROMOTION_LINES, "bxa8=n", "", "bxa8=N"},
    {"PromotionSpanishRookNoCapture", PROMOTION_LINES, "b8T", "", "b8=R"},
    {"PromotionWithoutLetter", PROMOTION_LINES, "b8", "", "b8=Q"},
    {"CheckAnnounced", {"e4", "f6"}, "Qh5+", " Jaque\n", "Qh5+"},
    {"CheckAnnouncedWithoutTheMark", {"e4", "f6"}, "Dh5", " Jaque\n", "Qh5+"},
    // Only "R" (the rey or a rook) leaves two readings; the letters of the
    // message are the console's.
    {"RookOrKing", ROOK_OR_KING_LINES, "Rd1", " La jugada Rd1 es ambigua: puede ser Red1 (e1d1), Td1 (a1d1)\n", ""},
    {"KingByTheNameTheConsoleWrites", ROOK_OR_KING_LINES, "Red1", "", "Kd1"},
    {"KingAmongRooks", {"EDIT\n#\nKc4\nRf3\nc\nKh8\n."}, "Rd3",
     " La jugada Rd3 es ambigua: puede ser Rcd3 (c4d3), Td3 (f3d3)\n", ""},
    {"KingAmongRooksByItsFile", {"EDIT\n#\nKc4\nRf3\nc\nKh8\n."}, "Rcd3", "", "Kd3"},
    {"RookByItsSpanishLetter", ROOK_OR_KING_LINES, "Td1", "", "Rd1"},
    {"KingByItsEnglishLetter", ROOK_OR_KING_LINES, "Kd1", "", "Kd1"},
    {"TwoKnights", {"e4", "e5", "Nc3", "Nc6"}, "Ne2",
     " La jugada Ne2 es ambigua: puede ser Cce2 (c3e2), Cge2 (g1e2)\n", ""},
    {"NoMoveFits", {}, "Nf6", " Ninguna jugada legal corresponde a Nf6\n", ""},
    {"NoPawnOnTheFile", QUEENS_GAMBIT_LINES, "bxd5", " Ninguna jugada legal corresponde a bxd5\n", ""},
    {"CaptureWithoutItsFile", {}, "xe4", " Ninguna jugada legal corresponde a xe4\n", ""},
    {"NotAMove", {}, "Ze4", "Jugada ilegal o Comando no reconocido\n", ""},
    // The coordinate form keeps its own reading and refusal.
    {"Coordinates", {}, "g1f3", "", "Nf3"},
    {"CoordinatesRefused", {}, "g1g3", "Jugada ilegal o Comando no reconocido\n", ""},
};

class TypedLines : public testing::TestWithParam<TypedLineCase> {};

TEST_P(TypedLines, GiveTheirMoveOrMessage) {
  const TypedLineCase& t = GetParam();
  Console c;
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  for (const std::string& line : t.setUp) ASSERT_EQ(c.ask(line), PROMPT) << line;
  const std::string before = c.ask("PGN");
  EXPECT_EQ(c.ask(t.typed), t.reply + PROMPT);
  const std::string after = c.ask("PGN");
  if (t.recorded.empty()) {
    EXPECT_EQ(after, before);
  } else {
    const std::string ending = " " + t.recorded + " *\n\n" + PROMPT;
    ASSERT_GE(after.size(), ending.size());
    EXPECT_EQ(after.substr(after.size() - ending.size()), ending) << after;
  }
}

std::string typedLineName(const testing::TestParamInfo<TypedLineCase>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Console, TypedLines, testing::ValuesIn(TYPED_LINES), typedLineName);

// The engine's checking move is announced after its move and the side to
// move, as the player's; a quiet move is not.
TEST(ConsoleNotation, EngineCheckAnnounced) {
  Console c;
  EXPECT_EQ(c.ask("EDIT\n#\nKe1\nRa1\nPh2\nc\nKe8\nQa8\nPh7\n."), PROMPT);
  EXPECT_EQ(c.ask("N\n13\n3"), " Nivel:  Ply: " + PROMPT);
  const std::string think = c.ask("GO");
  EXPECT_NE(think.find("Mi jugada: Ta1xa8"), std::string::npos) << think;
  const std::string ending = console::BLACK_LINE + " Jaque\n" + PROMPT;
  ASSERT_GE(think.size(), ending.size());
  EXPECT_EQ(think.substr(think.size() - ending.size()), ending);
  const std::string answer = c.ask("GO");
  EXPECT_EQ(answer.find(" Jaque\n"), std::string::npos) << answer;
}

// The engine's mate is announced as the user's, on a line of its own after
// the think's mate text.
TEST(ConsoleNotation, EngineMateNamesTheWinner) {
  const struct {
    std::vector<std::string> setUp;
    std::string ending;
  } cases[] = {
      {{"EDIT\n# Kg1 Ra1 c Kg8 Pf7 Pg7 Ph7 ."},
       console::BLACK_LINE + "\n blancas ganan JAQUE MATE   \n Jaque mate: ganan las blancas (1-0)\n" + PROMPT},
      {{"EDIT\n# Kg1 Pf2 Pg2 Ph2 c Kg8 Ra8 .", "C"},
       console::WHITE_LINE + "\n negras ganan JAQUE MATE   \n Jaque mate: ganan las negras (0-1)\n" + PROMPT},
  };
  for (const auto& t : cases) {
    Console c;
    for (const std::string& line : t.setUp) EXPECT_EQ(c.ask(line), PROMPT) << line;
    EXPECT_EQ(c.ask("N 1"), "Nivel= 1000 segundos\n" + PROMPT);  // a second: no depth limit
    const std::string think = c.ask("GO");
    ASSERT_GE(think.size(), t.ending.size()) << think;
    EXPECT_EQ(think.substr(think.size() - t.ending.size()), t.ending) << think;
    const std::string pgn = c.ask("PGN");
    EXPECT_NE(pgn.find(t.ending.find("1-0") != std::string::npos ? "Ra8# 1-0\n" : "Ra1# 0-1\n"), std::string::npos)
        << pgn;
  }
}

TEST(ConsoleNotation, StalemateAndInsufficientMaterialInTwoPlayerMode) {
  Console c;
  EXPECT_EQ(c.ask("EDIT\n#\nKf7\nQg5\nc\nKh8\n."), PROMPT);
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  EXPECT_EQ(c.ask("Qg6"), " Tablas por rey ahogado (1/2-1/2)\n" + PROMPT);
  EXPECT_EQ(c.ask("EDIT\n#\nKe1\nNc3\nc\nKe8\nNd5\n."), PROMPT);
  EXPECT_EQ(c.ask("Nxd5"), " Tablas por material insuficiente (1/2-1/2)\n" + PROMPT);
  EXPECT_EQ(c.ask("Kf7"), " Tablas por material insuficiente (1/2-1/2)\n" + PROMPT);
}

TEST(ConsoleNotation, StrengthCommand) {
  Console c;
  EXPECT_EQ(c.ask("FUERZA 1500"), " Fuerza: 1500 Elo\n" + PROMPT);
  for (const char* refused : {"fuerza 99", "FUERZA 1901", "FUERZA 2200"})
    EXPECT_EQ(c.ask(refused),
              " Fuerza: escriba FUERZA N, con N entre 1000 y 1900 Elo, o FUERZA sola para jugar sin limite\n" + PROMPT)
        << refused;
  EXPECT_EQ(c.ask("FUERZA"), " Fuerza: sin limite\n" + PROMPT);
}

// The nodes of the console summary (" nodos = N, q-nodos = Q   total nodos = T").
long long totalNodes(const std::string& think) {
  std::smatch m;
  if (!std::regex_search(think, m, std::regex("total nodos = (\\d+)"))) return -1;
  return std::stoll(m[1]);
}

TEST(ConsoleStrength, LimitSpendsFewNodesAndSwitchedOffThinksAsBefore) {
  auto thinkAt = [](const std::vector<std::string>& strength) {
    Console c;
    EXPECT_EQ(c.ask("N\n13\n6"), " Nivel:  Ply: " + PROMPT);
    for (const std::string& line : strength) c.ask(line);
    return c.ask("GO");
  };
  const std::string full = thinkAt({});
  const std::string limited = thinkAt({"FUERZA 1000"});
  ASSERT_GT(totalNodes(full), 0) << full;
  ASSERT_GT(totalNodes(limited), 0) << limited;
  EXPECT_LT(totalNodes(limited) * 10, totalNodes(full));
  // A number above the range is refused and the limit stays at 1000.
  EXPECT_LT(totalNodes(thinkAt({"FUERZA 1000", "FUERZA 1901"})) * 10, totalNodes(full));
  // Switched off, the limit leaves no trace: the same think, byte for byte.
  EXPECT_EQ(thinkAt({"FUERZA 1500", "FUERZA"}), full);
}

// At a limited strength the mate announced is the true one: the root move's
// bonus is not part of the score the think announces.
TEST(ConsoleStrength, MateAnnouncedWithoutTheBonus) {
  const struct {
    const char* edit;
    const char* announcement;
  } cases[] = {
      {"EDIT\n# Kg1 Ra1 c Kg8 Pf7 Pg7 Ph7 .", "blancas ganan JAQUE MATE"},  // a1a8 mates
      {"EDIT\n# Kf6 Rb1 c Kh8 .", "MATE en 1 "},                          // b1b7 or b1g1, then mate
  };
  for (const auto& c : cases) {
    for (const char* strength : {"FUERZA 1700", "FUERZA 1900", "FUERZA"}) {
      Console console;
      console.ask(strength);
      console.ask(c.edit);
      const std::string think = console.ask("GO", 30000);
      EXPECT_NE(think.find(c.announcement), std::string::npos) << strength << "\n" << think;
      EXPECT_EQ(think.find("MATE en -"), std::string::npos) << strength << "\n" << think;
    }
  }
}

// ---- The end of a game, in process ----

struct GameEndCase {
  const char* name;
  const char* fen;
  int fiftyCounter;  // set after the set-up
  std::vector<std::string> moves;
  GameEnd end;
};

// A king, a rook and a lone king: only the clock can end it.
const char* const ROOK_ENDING = "8/8/4k3/8/8/8/4K3/R7 w - - 0 1";
// Black's d-pawn stands beside e4 once White has played e2e4.
const char* const PAWN_ON_D4 = "rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::vector<std::string> KNIGHTS_OUT_AND_BACK = {"g8f6", "g1f3", "f6g8", "f3g1"};

std::vector<std::string> joinedMoves(std::vector<std::string> first, int knightRounds) {
  for (int i = 0; i < knightRounds; i++) first.insert(first.end(), KNIGHTS_OUT_AND_BACK.begin(), KNIGHTS_OUT_AND_BACK.end());
  return first;
}

const GameEndCase GAME_END_CASES[] = {
    // The hundredth half-move without a capture or a pawn move ends it, not the one before.
    {"fiftyMovesShortByOne", ROOK_ENDING, 98, {"a1a2"}, GameEnd::NONE},
    {"fiftyMovesReached", ROOK_ENDING, 98, {"a1a2", "e6e5"}, GameEnd::FIFTY_MOVES},
    // After e2e4 no black pawn can take en passant: the position is the one
    // the knights bring back twice more.
    {"repetitionAfterAnEnPassantSquareNoPawnCanUse", nullptr, 0, joinedMoves({"e2e4"}, 2), GameEnd::REPETITION},
    // Here d4xe3 was possible after e2e4: that position does not come back.
    {"enPassantSquareAPawnCanUseIsAnotherPosition", PAWN_ON_D4, 0, joinedMoves({"e2e4"}, 2), GameEnd::NONE},
    {"thirdTimeWithoutTheEnPassantSquare", PAWN_ON_D4, 0, joinedMoves({"e2e4"}, 3), GameEnd::REPETITION},
    // Bishops only: all on squares of one colour cannot mate, of both colours can.
    {"bishopsOnBothColours", "4k3/8/8/8/8/8/8/2B1Kb2 w - - 0 1", 0, {}, GameEnd::NONE},
    {"bishopsOnDarkSquares", "4k3/8/8/8/8/8/8/2B1K1b1 w - - 0 1", 0, {}, GameEnd::INSUFFICIENT_MATERIAL},
    {"bishopsOnLightSquares", "4k3/8/8/8/8/8/8/1B2K2b w - - 0 1", 0, {}, GameEnd::INSUFFICIENT_MATERIAL},
};

void PrintTo(const GameEndCase& c, std::ostream* out) { *out << c.name; }

class GameEnds : public testing::TestWithParam<GameEndCase> {};

TEST_P(GameEnds, AfterTheMoves) {
  const GameEndCase& c = GetParam();
  vtest::setUp(c.fen);
  fiftyCounter = c.fiftyCounter;
  for (const std::string& m : c.moves) ASSERT_TRUE(vtest::play(m)) << m;
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  EXPECT_EQ(static_cast<int>(gameEnd()), static_cast<int>(c.end));
  EXPECT_EQ(vtest::PositionSnapshot::take().firstDifference(before), "");
}

INSTANTIATE_TEST_SUITE_P(Notation, GameEnds, testing::ValuesIn(GAME_END_CASES),
                         [](const testing::TestParamInfo<GameEndCase>& i) { return std::string(i.param.name); });

// A game whose first move is Black's: the movetext begins "1...", and
// White's next move is number 2.
TEST(GameRecordText, BlackMovesFirst) {
  vtest::setUp("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  for (const char* m : {"e7e5", "g1f3", "b8c6"}) ASSERT_TRUE(vtest::play(m)) << m;
  const std::string pgn = pgnText();
  EXPECT_NE(pgn.find("\n\n1... e5 2. Nf3 Nc6 *\n"), std::string::npos) << pgn;
}

}  // namespace
