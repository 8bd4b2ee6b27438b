// The board editor: end to end at the console ("EDIT", tokens, "."; the board
// then shown with "D"), and as a unit fed through standard input, where the
// counters and the rest of the position state can be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "game/game.h"
#include "game/notation.h"
#include "support/console_session.h"
#include "support/engine_process.h"
#include "support/position_support.h"
#include "support/stdin_text.h"

namespace {

using console::diagram;
using console::Step;
using console::Transcript;
using console::BLACK_LINE;
using console::ILLEGAL_POSITION;
using console::PROMPT;
using console::REFUSAL;
using console::START_DIAGRAM;
using console::WHITE_LINE;

// "EDIT" and its tokens, one a line as a GUI sends them; the editor prints
// nothing, so the next output is the prompt (or the illegal-position message).
Step edit(const std::string& tokens, const std::string& reply = PROMPT) { return {"EDIT\n" + tokens, reply}; }
Step show(const std::string& board, const std::string& sideLine = WHITE_LINE) {
  return {"D", board + sideLine + PROMPT};
}
const Step DOS = {"DOS", " Jugador-Jugador SI" + PROMPT};

// The line that names a token placing nothing (at the console only).
std::string idle(const std::string& token) {
  return " Editor: " + token +
         " no coloca nada (P N B R Q K y casilla, p. ej. Ke1; # vacia; c cambia el color; . termina)\n";
}

const std::string TWO_KINGS_AND_PAWN = diagram({"....r...", "........", "........", "........", "........",
                                               "........", "....P...", "....R..."});

const Transcript EDITOR_CASES[] = {
    {"TwoKingsAndAPawn", {edit("#\nKe1\nPe2\nc\nKe8\n."), show(TWO_KINGS_AND_PAWN)}},
    {"SecondBlackKingKeepsTheFirst",
     {edit("c\nKd6\n."), show(diagram({"tcadract", "pppppppp", "...r....", "........", "........", "........",
                                        "PPPPPPPP", "TCADRACT"}))}},
    {"PieceOnOccupiedSquareReplacesIt",
     {edit("Qa2\nc\nNd7\n."), show(diagram({"tcadract", "pppcpppp", "........", "........", "........",
                                             "........", "DPPPPPPP", "TCADRACT"}))}},
    {"LowerCaseLettersColourOnlyFromC",
     {edit("#\nke1\npE2\nc\nKE8\nqd8\n."), show(diagram({"...dr...", "........", "........", "........",
                                                        "........", "........", "....P...", "....R..."}))}},
    {"NoKings", {edit("#\n.", ILLEGAL_POSITION + PROMPT), show(START_DIAGRAM)}},
    {"KingOverwritten", {edit("Qe1\n.", ILLEGAL_POSITION + PROMPT), show(START_DIAGRAM)}},
    {"WhitePawnOnRankOne", {edit("#\nKe1\nPh1\nc\nKe8\n.", ILLEGAL_POSITION + PROMPT), show(START_DIAGRAM)}},
    {"WhitePawnOnRankEight", {edit("#\nKe1\nPa8\nc\nKe8\n.", ILLEGAL_POSITION + PROMPT), show(START_DIAGRAM)}},
    {"BlackPawnOnRankOne", {edit("#\nKe1\nc\nKe8\nPa1\n.", ILLEGAL_POSITION + PROMPT), show(START_DIAGRAM)}},
    {"BlackPawnOnRankEight", {edit("c\nPh8\n.", ILLEGAL_POSITION + PROMPT), show(START_DIAGRAM)}},
    {"OtherTokensPlaceNothingAndAreNamed",
     {edit("xe1\nPi9\nZa1\nP\nPa\ne4\nKz9\n.", idle("xe1") + idle("Pi9") + idle("Za1") + idle("P") + idle("Pa") +
                                                   idle("e4") + idle("Kz9") + PROMPT),
      show(START_DIAGRAM)}},
    // Spanish letters and squares off the board place nothing; a token
    // starting with c is the colour switch, as it always was, and says so.
    {"SpanishLettersAndBadSquaresNamed",
     {edit("#\nKe1\nDd4\nXe4\nKe9\nCe4\nKe8\n.",
           idle("Dd4") + idle("Xe4") + idle("Ke9") +
               " Editor: Ce4 no coloca nada, cambia el color (el caballo es N)\n" + PROMPT),
      show(diagram({"....r...", "........", "........", "........", "........", "........", "........",
                    "....R..."}))}},
    {"ClearingTokenWithMoreCharactersNamed",
     {edit("#x\nKe1\nc\nKe8\n.", " Editor: #x no coloca nada, vacia el tablero\n" + PROMPT),
      show(diagram({"....r...", "........", "........", "........", "........", "........", "........",
                    "....R..."}))}},
    // The rest of the "." line belongs to the edit, so "HELP" is not obeyed
    // and no refusal is printed.
    {"TokensOnOneLineAndRestOfDotLineDropped",
     {edit("# Ke1\tPe2  c Ke8 . HELP"), show(TWO_KINGS_AND_PAWN)}},
    {"TokenStartingWithDotEnds", {edit("#\nKe1\nPe2\nc\nKe8\n.end"), show(TWO_KINGS_AND_PAWN)}},
    // A token over 79 characters is cut, not split: the "." after 79
    // characters does not end the edit.
    {"LongTokenCutNotSplit",
     {edit(std::string(79, 'x') + ".\n#\n.", idle(std::string(79, 'x')) + ILLEGAL_POSITION + PROMPT)}},
    {"LongTokenThenPlacements", {edit(std::string(5000, 'K') + "\n#\nKe1\nPe2\nc\nKe8\n.",
                                      idle(std::string(79, 'K')) + PROMPT),
                                 show(TWO_KINGS_AND_PAWN)}},
    {"AlwaysWhiteToMove", {edit("c\n."), show(START_DIAGRAM)}},
    // After a refused edit the game starts as a new one: both sides castle.
    {"IllegalEditLeavesCastlingRights",
     {DOS, edit("#\n.", ILLEGAL_POSITION + PROMPT),
      {"e2e4", PROMPT}, {"e7e5", PROMPT}, {"g1f3", PROMPT}, {"g8f6", PROMPT}, {"f1c4", PROMPT}, {"f8c5", PROMPT},
      {"O-O", PROMPT}, {"e8g8", PROMPT},
      show(diagram({"tcad.tr.", "pppp.ppp", ".....c..", "..a.p...", "..A.P...", ".....C..", "PPPP.PPP",
                    "TCAD.TR."}))}},
    // Editing ends the game history: nothing to take back, no castling.
    {"HistoryEnded",
     {DOS, {"e2e4", PROMPT}, {"e7e5", PROMPT}, {"e1e2", PROMPT}, edit("."), {"R", WHITE_LINE + PROMPT},
      show(diagram({"tcadract", "pppp.ppp", "........", "....p...", "....P...", "........", "PPPPRPPP",
                    "TCAD.ACT"}))}},
    {"NoCastlingAfterEdit",
     {DOS, edit("#\nKe1\nRh1\nRa1\nc\nKe8\nRa8\nRh8\n."), {"e1g1", REFUSAL + PROMPT}, {"e1c1", REFUSAL + PROMPT},
      {"e1f1", PROMPT}, {"e8g8", REFUSAL + PROMPT}}},
    {"EditedPositionIsPlayed",
     {DOS, edit("#\nKe1\nPe2\nc\nKe8\n."), {"e2e4", PROMPT}, {"e8d7", PROMPT},
      show(diagram({"........", "...r....", "........", "........", "....P...", "........", "........",
                    "....R..."}))}},
};

class ConsoleEditor : public testing::TestWithParam<Transcript> {};
TEST_P(ConsoleEditor, Transcript) { console::runTranscript(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Editor, ConsoleEditor, testing::ValuesIn(EDITOR_CASES), console::transcriptName);

// End of input while editing acts as ".", then the console quits on it.
TEST(ConsoleEditorEndOfInput, ActsAsDot) {
  const struct {
    const char* input;
    std::string output;
  } cases[] = {{"EDIT\n#\n", ILLEGAL_POSITION + PROMPT}, {"EDIT\n#\nKe1\nc\nKe8", PROMPT}};
  for (const auto& c : cases) {
    EngineProcess engine(engineBinary());
    ASSERT_TRUE(engine.started());
    ASSERT_EQ(engine.readCount(console::FIRST_SCREEN.size()), console::FIRST_SCREEN);
    engine.write(c.input);
    engine.closeInput();
    EXPECT_EQ(engine.readToEnd(), c.output) << c.input;
    EXPECT_EQ(engine.waitForExit(), 1) << c.input;
  }
}

// ---- Units: the position state the editor leaves ----

class EditBoard : public testing::Test {
 protected:
  void SetUp() override { newGame(); }
  void TearDown() override { releaseHashTables(); }

  static void edit(const std::string& tokens) {
    setStdinText(tokens);
    editBoard();
  }
  static void expectCounters(int whiteMaterial, int blackMaterial, int whitePieces, int blackPieces, int whitePawns,
                             int blackPawns) {
    EXPECT_EQ(material[0], whiteMaterial);
    EXPECT_EQ(material[1], blackMaterial);
    EXPECT_EQ(pieceCount[0], whitePieces);
    EXPECT_EQ(pieceCount[1], blackPieces);
    EXPECT_EQ(pawnCount[0], whitePawns);
    EXPECT_EQ(pawnCount[1], blackPawns);
  }
  // No game history, no castling, White to move; key and counters agree
  // with the board.
  static void expectFreshPosition() {
    EXPECT_EQ(sideToMove, WHITE);
    EXPECT_EQ(gamePly, 0);
    EXPECT_EQ(searchPly, 0);
    EXPECT_EQ(fiftyCounter, 0);
    EXPECT_EQ(epSquare, 0);
    EXPECT_EQ(maxDepth, 64);
    EXPECT_EQ(moveListStart[0], 0);
    for (int s = 21; s <= 98; s++) EXPECT_EQ(moveCounts[s], 1) << s;
    EXPECT_EQ(positionInconsistency(), nullptr);
  }
};

TEST_F(EditBoard, TwoKingsAndAPawn) {
  char move[] = "e2e4";
  ASSERT_EQ(enterUserMove(move), 1);  // leaves an en-passant square and a move to forget
  maxDepth = 7;
  edit("#\nKe1\nPe2\nc\nKe8\n.\n");
  expectCounters(100, 0, 0, 0, 1, 0);
  EXPECT_EQ(castled[0], 1);
  EXPECT_EQ(castled[1], 1);
  EXPECT_EQ(kingSquare[0], 25);
  EXPECT_EQ(kingSquare[1], 95);
  expectFreshPosition();
}

TEST_F(EditBoard, SecondBlackKing) {
  edit("c\nKd6\n.\n");
  EXPECT_EQ(board[74], -KING);
  EXPECT_EQ(board[95], -KING);
  EXPECT_EQ(kingSquare[1], 74);
  expectCounters(4130, 4130, 7, 7, 8, 8);
  expectFreshPosition();
}

// The replaced men no longer count.
TEST_F(EditBoard, CountersRecountedFromTheBoard) {
  edit("Qa2\nc\nNd7\nRh8\n.\n");
  expectCounters(4130 - 100 + 990, 4130 - 100 + 320, 8, 8, 7, 7);
  expectFreshPosition();
}

TEST_F(EditBoard, NoCastlingMovesAfterwards) {
  edit("#\nKe1\nRa1\nRh1\nc\nKe8\nRa8\nRh8\n.\n");
  expectFreshPosition();
  for (int side : {WHITE, BLACK}) {
    sideToMove = side;
    generateMoves();
    for (int i = moveListStart[0]; i < moveListStart[1]; i++) EXPECT_EQ(moveStack[i].castleKind, 0);
  }
}

// A refused edit leaves the position a new game makes, castling rights
// and unmoved men included, whatever the game and the edit were before.
TEST_F(EditBoard, IllegalPositionGivesTheStartPosition) {
  for (const char* tokens : {"#\n.\n", "#\nKe1\n.\n", "#\nKe1\nc\nKe8\nPb8\n.\n", "Ke2\nQe2\n.\n"}) {
    newGame();
    ASSERT_TRUE(vtest::play("e2e4"));
    ASSERT_TRUE(vtest::play("e7e5"));
    edit(tokens);
    EXPECT_EQ(std::memcmp(board, initialBoard, sizeof board), 0) << tokens;
    EXPECT_EQ(kingSquare[0], 25) << tokens;
    EXPECT_EQ(kingSquare[1], 95) << tokens;
    expectCounters(4130, 4130, 7, 7, 8, 8);
    for (int sq = 21; sq <= 98; sq++) EXPECT_EQ(moveCounts[sq], 0) << tokens << " square " << sq;
    EXPECT_EQ(castled[0], 0) << tokens;
    EXPECT_EQ(castled[1], 0) << tokens;
    EXPECT_EQ(castlingRights(), 15) << tokens;
    EXPECT_EQ(gamePly, 0) << tokens;
    EXPECT_EQ(maxDepth, 64) << tokens;
    EXPECT_EQ(fenText(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") << tokens;
    EXPECT_EQ(positionInconsistency(), nullptr) << tokens;
  }
}

// After "." the editor has read its whole line: the next read starts on the
// line after it.
TEST_F(EditBoard, ConsumesTheRestOfTheDotLine) {
  for (const char* input : {".\nNEXT\n", ". Ke4 c\nNEXT\n", "#\nKe1\nc\nKe8 .\t\r\nNEXT\n"}) {
    edit(input);
    char line[16] = "";
    ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr) << input;
    EXPECT_STREQ(line, "NEXT\n") << input;
  }
}

TEST_F(EditBoard, EndOfInputActsAsDot) {
  edit("#\nKe1\nNb1\nc\nKe8");
  EXPECT_EQ(board[22], KNIGHT);
  expectCounters(320, 0, 1, 0, 0, 0);
  expectFreshPosition();
}

// Every square filled: 62 queens and two kings. The counters hold, and the
// generator lists the moves of such a board without leaving its stack.
TEST_F(EditBoard, FullBoard) {
  std::string tokens = "#\n";
  for (int colour = 0; colour < 2; colour++) {
    for (int rank = colour == 0 ? 1 : 5; rank <= (colour == 0 ? 4 : 8); rank++)
      for (char file = 'a'; file <= 'h'; file++) {
        const bool king = (colour == 0 && rank == 1 && file == 'e') || (colour == 1 && rank == 8 && file == 'e');
        tokens += std::string(king ? "K" : "Q") + file + static_cast<char>('0' + rank) + "\n";
      }
    tokens += "c\n";
  }
  edit(tokens + ".\n");
  expectCounters(31 * 990, 31 * 990, 31, 31, 0, 0);
  expectFreshPosition();
  generateMoves();
  EXPECT_GT(moveListStart[1], moveListStart[0]);
  EXPECT_LE(moveListStart[1], MOVE_STACK_SIZE);
}

}  // namespace
