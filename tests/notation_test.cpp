// Standard notation at the console: the reading of typed moves and the
// writing of moves as tables over positions, then the console end to end
// over pipes (a game typed in standard notation and in coordinates, the
// ambiguity message, JUGADAS, PGN, PISTA, the draw and mate lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "support/console_session.h"
#include "support/engine_process.h"
#include "support/position_support.h"
#include "support/printed_by.h"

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

struct ReadCase {
  const char* fen;
  const char* typed;  // as the console passes it: upper case
  SanMatch::Kind kind;
  std::vector<std::string> moves;  // the legal moves that fit, in coordinates
};

const ReadCase READ_CASES[] = {
    {START, "NF3", SanMatch::ONE, {"g1f3"}},
    {START, "CF3", SanMatch::ONE, {"g1f3"}},
    {START, "NG1F3", SanMatch::ONE, {"g1f3"}},
    {START, "NG1-F3", SanMatch::ONE, {"g1f3"}},
    {START, "CG1-F3", SanMatch::ONE, {"g1f3"}},
    {START, "E4", SanMatch::ONE, {"e2e4"}},
    {START, "E2-E4", SanMatch::ONE, {"e2e4"}},
    {START, "PE2-E4", SanMatch::ONE, {"e2e4"}},  // the engine's own notation
    {START, "E4+", SanMatch::ONE, {"e2e4"}},
    {START, "E4!?", SanMatch::ONE, {"e2e4"}},
    {START, "NF3#", SanMatch::ONE, {"g1f3"}},
    {START, "E5", SanMatch::NONE, {}},
    {START, "NF6", SanMatch::NONE, {}},
    {START, "NXF3", SanMatch::NONE, {}},  // a capture marked where nothing is taken
    {START, "KE2", SanMatch::NONE, {}},
    {START, "O-O", SanMatch::NONE, {}},
    {START, "XYZ", SanMatch::NOT_A_MOVE, {}},
    {START, "", SanMatch::NOT_A_MOVE, {}},
    {START, "+", SanMatch::NOT_A_MOVE, {}},
    {START, "NF9", SanMatch::NOT_A_MOVE, {}},
    {START, "E8=K", SanMatch::NOT_A_MOVE, {}},
    {START, "NF3 ", SanMatch::NOT_A_MOVE, {}},
    // "R": a king (rey) or a rook; the legal moves decide.
    {ROOK_AND_KING, "RD1", SanMatch::SEVERAL, {"a1d1", "e1d1"}},
    {ROOK_AND_KING, "RB1", SanMatch::ONE, {"a1b1"}},
    {ROOK_AND_KING, "RF2", SanMatch::ONE, {"e1f2"}},
    {ROOK_AND_KING, "TD1", SanMatch::ONE, {"a1d1"}},
    {ROOK_AND_KING, "KD1", SanMatch::ONE, {"e1d1"}},
    // "B": a bishop or the b-file; "A" an alfil or the a-file.
    {BISHOP_OR_PAWN, "BXC3", SanMatch::SEVERAL, {"e1c3", "b2c3"}},
    {BISHOP_OR_PAWN, "AXC3", SanMatch::ONE, {"e1c3"}},
    {BISHOP_OR_PAWN, "B3", SanMatch::ONE, {"b2b3"}},
    {BISHOP_OR_PAWN, "XC3", SanMatch::NONE, {}},  // a pawn's capture names its file
    {BISHOP_OR_PAWN, "B2:C3", SanMatch::ONE, {"b2c3"}},  // ":" marks a capture too
    {START, "NG1:F3", SanMatch::NONE, {}},
    {BISHOP_OR_PAWN, "C3", SanMatch::NONE, {}},
    {BISHOP_OR_PAWN, "BB3", SanMatch::NONE, {}},  // a pawn's step names no file alone
    {START, "CC3", SanMatch::ONE, {"b1c3"}},
    {START, "DD3", SanMatch::NONE, {}},
    {CASTLES, "O-O", SanMatch::ONE, {"e1g1"}},
    {CASTLES, "0-0", SanMatch::ONE, {"e1g1"}},
    {CASTLES, "O-O-O", SanMatch::ONE, {"e1c1"}},
    {CASTLES, "0-0-0+", SanMatch::ONE, {"e1c1"}},
    {CASTLES, "KG1", SanMatch::ONE, {"e1g1"}},
    {BLACK_CASTLES, "O-O", SanMatch::ONE, {"e8g8"}},
    {BLACK_CASTLES, "O-O-O", SanMatch::ONE, {"e8c8"}},
    {PROMOTIONS, "BXA8=Q", SanMatch::ONE, {"b7a8q"}},
    {PROMOTIONS, "BXA8Q", SanMatch::ONE, {"b7a8q"}},
    {PROMOTIONS, "BA8D", SanMatch::ONE, {"b7a8q"}},
    {PROMOTIONS, "BXA8=N", SanMatch::ONE, {"b7a8n"}},
    {PROMOTIONS, "BXA8=C+", SanMatch::ONE, {"b7a8n"}},
    {PROMOTIONS, "B7XA8=T", SanMatch::ONE, {"b7a8r"}},
    {PROMOTIONS, "B8=A", SanMatch::ONE, {"b7b8b"}},
    {PROMOTIONS, "B8", SanMatch::ONE, {"b7b8q"}},  // no letter: a queen
    {PROMOTIONS, "B8=", SanMatch::NOT_A_MOVE, {}},
    {PROMOTIONS, "KD1=Q", SanMatch::NONE, {}},
    {TWO_ROOKS, "RA3", SanMatch::SEVERAL, {"a5a3", "a1a3"}},
    {TWO_ROOKS, "R1A3", SanMatch::ONE, {"a1a3"}},
    {TWO_ROOKS, "T5A3", SanMatch::ONE, {"a5a3"}},
    {TWO_ROOKS, "RA1A3", SanMatch::ONE, {"a1a3"}},
    {PINNED_KNIGHT, "NC3", SanMatch::LEAVES_KING_ATTACKED, {}},
    {PINNED_KNIGHT, "KF2", SanMatch::ONE, {"e1f2"}},
    {EN_PASSANT, "EXD6", SanMatch::ONE, {"e5d6"}},
    {EN_PASSANT, "ED6", SanMatch::ONE, {"e5d6"}},
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class TypedMoves : public testing::TestWithParam<ReadCase> {};

TEST_P(TypedMoves, ReadAgainstTheLegalMoves) {
  const ReadCase& c = GetParam();
  vtest::setUp(c.fen);
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  const SanMatch match = matchTypedMove(c.typed);
  EXPECT_EQ(match.kind, c.kind) << c.typed;
  std::vector<std::string> found;
  for (const Move& m : match.moves) found.push_back(vtest::moveText(m));
  std::vector<std::string> expected = c.moves;
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected) << c.typed;
  EXPECT_EQ(vtest::PositionSnapshot::take().firstDifference(before), "") << c.typed;
}

INSTANTIATE_TEST_SUITE_P(Notation, TypedMoves, testing::ValuesIn(READ_CASES));

struct WriteCase {
  const char* fen;
  const char* move;  // coordinates
  const char* san;
};

const WriteCase WRITE_CASES[] = {
    {START, "g1f3", "Nf3"},
    {START, "e2e4", "e4"},
    {"4k3/8/8/8/8/2N5/8/4K1N1 w - -", "c3e2", "Nce2"},
    {"4k3/8/8/8/8/2N5/8/4K1N1 w - -", "g1e2", "Nge2"},
    {TWO_ROOKS, "a1a3", "R1a3"},
    {TWO_ROOKS, "a5a3", "R5a3"},
    {"4k3/8/8/8/8/8/8/R4RK1 w - -", "a1d1", "Rad1"},
    {"1k6/8/8/7Q/8/8/8/4K2Q w - -", "h5h3", "Q5h3"},
    {"8/k7/8/8/7Q/8/2K5/4Q2Q w - -", "h4e4", "Q4e4"},
    {"8/k7/8/8/7Q/8/2K5/4Q2Q w - -", "e1e4", "Qee4"},
    {"8/k7/8/8/7Q/8/2K5/4Q2Q w - -", "h1e4", "Qh1e4"},  // file and rank both needed
    {CASTLES, "e1g1", "O-O"},
    {CASTLES, "e1c1", "O-O-O"},
    {PROMOTIONS, "b7a8q", "bxa8=Q+"},
    {PROMOTIONS, "b7b8n", "b8=N"},
    {EN_PASSANT, "e5d6", "exd6"},
    {"4k3/8/8/8/8/8/8/4K2R w K -", "h1h8", "Rh8+"},
    {"6k1/5ppp/8/8/8/8/8/R3K3 w - -", "a1a8", "Ra8#"},
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -", "d8h4", "Qh4#"},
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
  // What is written reads back as that move alone.
  std::string upper;
  for (char ch : sanText(*move, legal)) upper += asciiUpper(ch);
  const SanMatch back = matchTypedMove(upper.c_str());
  ASSERT_EQ(back.kind, SanMatch::ONE) << upper;
  EXPECT_EQ(vtest::moveText(back.moves[0]), c.move);
}

INSTANTIATE_TEST_SUITE_P(Notation, WrittenMoves, testing::ValuesIn(WRITE_CASES));

// Every legal move of the positions a perft walk reaches, written and read
// back, is itself and nothing else.
void everyMoveReadsBack(int depth) {
  const std::vector<Move> legal = legalMoves();
  for (const Move& m : legal) {
    std::string upper;
    for (char ch : sanText(m, legal)) upper += asciiUpper(ch);
    const SanMatch back = matchTypedMove(upper.c_str());
    std::vector<std::string> read;
    for (const Move& r : back.moves) read.push_back(vtest::moveText(r));
    // Upper case, "R" is a rook or a king, and A, B, C, D are files as
    // well as men: such a text may fit a second move too, never another alone.
    if (std::strchr("ABCDR", upper[0]) != nullptr) {
      ASSERT_NE(std::find(read.begin(), read.end(), vtest::moveText(m)), read.end()) << upper << " in " << fenText();
      ASSERT_LE(read.size(), 2u) << upper << " in " << fenText();
    } else {
      ASSERT_EQ(read, std::vector<std::string>{vtest::moveText(m)}) << upper << " in " << fenText();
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
                          "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"}) {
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
  // Sends each line and expects nothing but the prompt back.
  void silently(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ASSERT_EQ(ask(line), PROMPT) << "reply to " << line;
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
    "d2d4", "e8c8", "d4d5", "e7e5", "d5c6", "e5e4", "c6b7", "c8b8", "c1d2", "d8c8", "b7c8q", "b8c8"};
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
  EXPECT_EQ(c.ask("Ne2"), " La jugada NE2 es ambigua: puede ser Nce2 (c3e2), Nge2 (g1e2)\n" + PROMPT);
  EXPECT_EQ(c.ask("D"), before);
  EXPECT_EQ(c.ask("Nf6"), " Ninguna jugada legal corresponde a NF6\n" + PROMPT);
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
  EXPECT_EQ(c.ask("Nc3"), " La jugada NC3 dejaria al rey en jaque\n" + PROMPT);
  EXPECT_EQ(c.ask("D"), before);
}

TEST(ConsoleNotation, LegalMovesAtTheStart) {
  Console c;
  EXPECT_EQ(c.ask("JUGADAS"),
            " Jugadas legales (20):\n Na3 Nc3 Nf3 Nh3 a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4\n" + PROMPT);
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

// A double pawn step leaves an en-passant square behind; the draw rule
// counts it only while a pawn can take on it. Each line's last move brings
// its position the third time (announced, result 1/2-1/2) or only the
// second time once the square is told apart (nothing, result *).
struct RepetitionCase {
  const char* name;
  const char* setUp;  // console lines before the moves, or ""
  std::vector<std::string> moves;
  bool threefold;
};
void PrintTo(const RepetitionCase& k, std::ostream* out) { *out << k.name; }

class RepetitionAfterDoubleStep : public testing::TestWithParam<RepetitionCase> {};

TEST_P(RepetitionAfterDoubleStep, CountsTheEnPassantSquareOnlyWhenAPawnCanTake) {
  const RepetitionCase& k = GetParam();
  Console c;
  if (*k.setUp != 0) {
    EXPECT_EQ(c.ask(k.setUp), PROMPT);
  }
  EXPECT_EQ(c.ask("DOS"), DOS_REPLY);
  c.silently(std::vector<std::string>(k.moves.begin(), k.moves.end() - 1));
  EXPECT_EQ(c.ask(k.moves.back()), (k.threefold ? " Tablas por triple repeticion (1/2-1/2)\n" : "") + PROMPT);
  const std::string pgn = c.ask("PGN");
  EXPECT_NE(pgn.find(k.threefold ? "[Result \"1/2-1/2\"]" : "[Result \"*\"]"), std::string::npos) << pgn;
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleNotation, RepetitionAfterDoubleStep,
    testing::Values(
        // No black pawn can take on e3: the position after 1.e4 comes a third time.
        RepetitionCase{"NoCaptureAfterE4", "",
                       {"e2e4", "g8f6", "g1f3", "f6g8", "f3g1", "g8f6", "g1f3", "f6g8", "f3g1"},
                       true},
        // The pawn on d4 could take on e3 after e2-e4: that first position is
        // another one, so the same moves bring the later one only twice.
        RepetitionCase{"CaptureAfterE4NotYetThreefold", "",
                       {"Nf3", "d5", "Ng1", "d4", "e4", "Nf6", "Nf3", "Ng8", "Ng1", "Nf6", "Nf3", "Ng8", "Ng1"},
                       false},
        // The pawn on d4 could take on e3 only by opening the fourth rank to
        // the rook on h4 and its own king on a4: not a legal capture, so the
        // square does not count.
        RepetitionCase{"PinnedPawnCannotTake",
                       "EDIT\n#\nKe1\nPe2\nRh4\nc\nKa4\nPd4\n.",
                       {"e2e4", "a4a5", "e1f1", "a5a4", "f1e1", "a4a5", "e1f1", "a5a4", "f1e1"},
                       true}),
    [](const testing::TestParamInfo<RepetitionCase>& info) { return std::string(info.param.name); });

// The ends and draws after a move, read in process from a position set up
// with its quiet-ply counter (which neither a FEN nor the console sets):
// each line is obeyed as the console loop obeys it, in two-player mode, and
// the last one's output is the announcement.
struct EndCase {
  const char* name;
  const char* fen;
  int fifty;  // plies since the last capture or pawn move
  std::vector<std::string> lines;
  const char* announced;  // after the last line, before the next prompt
};
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

const std::string FIFTY_TEXT = " Tablas por la regla de los cincuenta movimientos (1/2-1/2)\n";
const std::vector<std::string> ROOKS_OUT_AND_BACK = {"H1H2", "H8H7", "H2H1", "H7H8"};

std::vector<std::string> rounds(int n) {
  std::vector<std::string> all;
  for (int i = 0; i < n; i++) all.insert(all.end(), ROOKS_OUT_AND_BACK.begin(), ROOKS_OUT_AND_BACK.end());
  return all;
}

class GameEnds : public testing::TestWithParam<EndCase> {};

TEST_P(GameEnds, AnnouncedAfterTheMoveThatMakesThem) {
  const EndCase& c = GetParam();
  vtest::setUp(c.fen);
  fiftyCounter = c.fifty;
  twoPlayerMode = 1;
  std::string last;
  for (const std::string& line : c.lines) {
    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    last = printedBy([&] { obeyConsoleLine(text.data()); });
  }
  twoPlayerMode = 0;
  EXPECT_EQ(last, c.announced);
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleNotation, GameEnds,
    testing::Values(
        // The hundredth ply without a capture or a pawn move draws; the 99th does not.
        EndCase{"FiftyMovesAtTheHundredthPly", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 99, {"RA2"}, FIFTY_TEXT.c_str()},
        EndCase{"NoDrawAtTheNinetyNinthPly", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 98, {"RA2"}, ""},
        // Bishops on both colours can mate; on one colour they cannot.
        EndCase{"BishopsOnBothColours", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, {"KD2"}, ""},
        EndCase{"BishopsOnOneColour", "4k3/8/8/8/8/8/8/2B1K1B1 w - - 0 1", 0, {"KD2"},
                " Tablas por material insuficiente (1/2-1/2)\n"},
        // Rooks out and back: the board of the start comes again, but
        // without the castling rights; so twice more is no threefold, and
        // three times more is.
        EndCase{"CastlingRightsTellPositionsApart", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, rounds(2), ""},
        EndCase{"SameRightsThreeTimes", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, rounds(3),
                " Tablas por triple repeticion (1/2-1/2)\n"}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// After the engine's move the think's own mate text stands alone: the mate
// is not announced twice. An engine's move that makes the hundredth quiet
// ply is announced after the side-to-move line (the search sees the draw
// too, so no mate text comes before it).
TEST(ConsoleNotation, EngineMateTextsAndTheAnnouncement) {
  const struct {
    const char* fen;
    int fifty;
    const char* ending;  // the end of the output of GO
  } cases[] = {
      {"7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", 0, "\n blancas ganan JAQUE MATE   "},
      {"7k/8/8/6K1/8/8/8/Q7 w - - 0 1", 99, " NEGRAS JUEGAN  \n\n Tablas por la regla de los cincuenta movimientos (1/2-1/2)\n"},
  };
  for (const auto& c : cases) {
    vtest::setUp(c.fen);
    fiftyCounter = c.fifty;
    maxDepth = 8;
    level = DEPTH_ONLY_BUDGET_MS;
    char go[] = "GO";
    const std::string out = printedBy([&] { obeyConsoleLine(go); });
    const std::string ending = c.ending;
    ASSERT_GE(out.size(), ending.size()) << out;
    EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << out;
    EXPECT_EQ(out.find("Jaque mate: ganan"), std::string::npos) << out;
  }
  newGame();
}

// A switch of the side to move ("C") shows in the game record as a null
// move of the side passed over, and a game whose first move is Black's
// numbers it "1...".
TEST(ConsoleNotation, GameRecordOfSideSwitches) {
  const struct {
    std::vector<std::string> lines;
    const char* movetext;
  } cases[] = {
      {{"e4", "e5", "C", "d6", "Nf3", "C", "Nc3"}, "\n1. e4 e5 2. -- 2... d6 3. Nf3 -- 4. Nc3 *\n"},
      {{"C", "e5", "d4", "exd4", "c4"}, "\n1... e5 2. d4 exd4 3. c4 *\n"},
  };
  for (const auto& c : cases) {
    Console console;
    EXPECT_EQ(console.ask("DOS"), DOS_REPLY);
    for (const std::string& line : c.lines) EXPECT_EQ(console.ask(line), PROMPT) << line;
    const std::string pgn = console.ask("PGN");
    EXPECT_NE(pgn.find(c.movetext), std::string::npos) << pgn;
  }
}

// The position written as FEN (the game record's set-up) is the position
// read: the side, the castling rights one by one, an en-passant square a
// pawn can take on; the counters are written as a new record's, 0 and 1.
TEST(Notation, FenWrittenIsTheFenRead) {
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
                          "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"}) {
    vtest::setUp(fen);
    EXPECT_EQ(fenText(), fen);
  }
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
  EXPECT_EQ(c.ask("fuerza 99"),
            " Fuerza: escriba FUERZA N, con N entre 1000 y 2200 Elo, o FUERZA sola para jugar sin limite\n" + PROMPT);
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
  // Switched off, the limit leaves no trace: the same think, byte for byte.
  EXPECT_EQ(thinkAt({"FUERZA 1500", "FUERZA"}), full);
}

}  // namespace
