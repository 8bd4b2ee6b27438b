// The console dialogue end to end: the real engine binary over pipes, one line
// at a time, every reply compared byte for byte. Moves are entered in
// two-player mode ("DOS") so that the engine never answers them. Below the
// transcripts, unit tests of move entry and the level settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "game/notation.h"
#include "support/console_session.h"
#include "support/engine_process.h"
#include "support/stdin_text.h"

namespace {

using console::diagram;
using console::Step;
using console::Transcript;
using console::BLACK_LINE;
using console::PROMPT;
using console::REFUSAL;
using console::START_DIAGRAM;
using console::WHITE_LINE;

const std::string HELP_TEXT =
    "                                                 \n"
    " q, quit, exit    = exit program\n"
    " e2e4, e7e8q      = do a move\n"
    " new              = new game\n"
    " d                = print board\n"
    " auto             = auto-play 30 move\n"
    " test             = test diverse positions 60 s, \n"
    " r                = undo a move\n"
    " c                = change color to play\n"
    " dos              = force\n"
    " go               = computer play\n"
    " n                = level (1=10s, 2=20s.. 13=ply\n"
    "                                                 \n"
    // The words added since, after the help as it always was.
    " Mas ordenes:\n"
    " e4, exd5, Cf3, Nf3, O-O, e8=D = jugada en notacion algebraica\n"
    " jugadas          = lista de jugadas legales\n"
    " pista            = la jugada que el motor aconseja\n"
    " pgn              = la partida en PGN\n"
    " guardar FICHERO  = guarda la partida en PGN\n"
    " cargar FICHERO   = carga una partida PGN o un FEN\n"
    " fuerza N         = juega a unos N Elo (1000 a 1900)\n"
    " libro FICHERO    = juega con ese libro de aperturas (libro: sin libro)\n"
    " edit             = editor del tablero (# c Ke1 Pe2 ... .)\n"
    "                                                 \n";

const std::string AFTER_E4 = diagram({"tcadract", "pppppppp", "........", "........", "....P...", "........",
                                      "PPPP.PPP", "TCADRACT"});
const std::string AFTER_E4_E5 = diagram({"tcadract", "pppp.ppp", "........", "....p...", "....P...", "........",
                                         "PPPP.PPP", "TCADRACT"});

// Sets up a position through the editor: White to move, no history.
Step edit(const std::string& tokens) { return {"EDIT\n" + tokens + "\n.", PROMPT}; }
// A move the engine must accept silently (two-player mode).
Step played(const std::string& move) { return {move, PROMPT}; }
Step refused(const std::string& line) { return {line, REFUSAL + PROMPT}; }
const Step DOS = {"DOS", " Jugador-Jugador SI" + PROMPT};

std::vector<Step> playedMoves(const std::vector<std::string>& moves) {
  std::vector<Step> steps = {DOS};
  for (const std::string& m : moves) steps.push_back(played(m));
  return steps;
}
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- Commands ----

const std::string LEVEL_REFUSED =
    " Escriba un numero de segundos mayor que 0, o 13 y los plies de una profundidad fija; el nivel no cambia\n";
const std::string DEPTH_REFUSED = " Escriba un numero de plies mayor que 0; el nivel no cambia\n";

const Transcript COMMAND_CASES[] = {
    {"Help", {{"HELP", HELP_TEXT + PROMPT}, {"help", HELP_TEXT + PROMPT}}},
    {"Ayuda", {{"AYUDA", HELP_TEXT + PROMPT}, {"Ayuda", HELP_TEXT + PROMPT}}},
    {"LevelInSeconds", {{"N", " Nivel: "}, {"5", "Nivel= 5000 segundos\n" + PROMPT}}},
    // An answer that is no positive number would have the engine move
    // without searching: it is refused and the level stays.
    {"LevelNegativeRefused", {{"n", " Nivel: "}, {"-7", LEVEL_REFUSED + PROMPT}}},
    {"LevelWithoutDigitsRefused", {{"N", " Nivel: "}, {"cinco", LEVEL_REFUSED + PROMPT}}},
    {"LevelZeroRefused", {{"N", " Nivel: "}, {"0", LEVEL_REFUSED + PROMPT}}},
    {"DepthZeroRefused", {{"N", " Nivel: "}, {"13", " Ply: "}, {"0", DEPTH_REFUSED + PROMPT}}},
    {"DepthWithoutDigitsRefused", {{"N", " Nivel: "}, {"13", " Ply: "}, {"seis", DEPTH_REFUSED + PROMPT}}},
    // The answers may follow the command on its own line.
    {"LevelOnTheCommandLine",
     {{"N 5", "Nivel= 5000 segundos\n" + PROMPT}, {"n\t7", "Nivel= 7000 segundos\n" + PROMPT},
      {"N cinco", LEVEL_REFUSED + PROMPT}, {"N 0", LEVEL_REFUSED + PROMPT}, {"N -5", LEVEL_REFUSED + PROMPT}}},
    {"DepthOnTheCommandLine",
     {{"N 13 6", PROMPT}, {"N 13", " Ply: "}, {"6", PROMPT}, {"N", " Nivel: "}, {"13 4", PROMPT},
      {"N 13 0", DEPTH_REFUSED + PROMPT}, {"N 13x", " Ply: "}, {"-1", DEPTH_REFUSED + PROMPT}}},
    {"LevelLeadingBlanksTrailingText", {{"N", " Nivel: "}, {"  12x4", "Nivel= 12000 segundos\n" + PROMPT}}},
    {"LevelBeyondAnIntStopsAtItsLimit",
     {{"N", " Nivel: "}, {"99999999999", "Nivel= 2147483647 segundos\n" + PROMPT}}},
    {"LevelThirteenAsksForDepthAndPrintsNothing", {{"N", " Nivel: "}, {"13", " Ply: "}, {"6", PROMPT}}},
    // The answer buffer keeps 23 characters: a 24th (the digit) is dropped
    // with the rest of the line, and is not read as the next command.
    {"LevelAnswerCutTo23", {{"N", " Nivel: "}, {std::string(23, ' ') + "5", LEVEL_REFUSED + PROMPT}}},
    {"LevelAnswerOf23Kept", {{"N", " Nivel: "}, {std::string(22, ' ') + "5", "Nivel= 5000 segundos\n" + PROMPT}}},
    {"DosTwice", {DOS, {"dos", " Jugador-Jugador NO" + PROMPT}, DOS}},
    {"DPrintsStartBoard", {{"D", START_DIAGRAM + WHITE_LINE + PROMPT}}},
    {"CSwitchesSideOnly", {{"C", PROMPT}, {"d", START_DIAGRAM + BLACK_LINE + PROMPT}, {"c", PROMPT},
                           {"D", START_DIAGRAM + WHITE_LINE + PROMPT}}},
    {"DAfterE4", playedMoves({"e2e4"}) + std::vector<Step>{{"D", AFTER_E4 + BLACK_LINE + PROMPT}}},
    {"RAfterOneMoveTakesNothingBack",
     playedMoves({"e2e4"}) +
         std::vector<Step>{{"R", BLACK_LINE + PROMPT}, {"D", AFTER_E4 + BLACK_LINE + PROMPT}}},
    {"RAfterTwoMovesTakesBackTheNewest",
     playedMoves({"e2e4", "e7e5"}) + std::vector<Step>{{"r", BLACK_LINE + PROMPT},
                                                       {"D", AFTER_E4 + BLACK_LINE + PROMPT},
                                                       {"R", BLACK_LINE + PROMPT}}},
    // After "C" the newest move is still taken back with its own colours and
    // its mover is to move again.
    {"RAfterCRestoresTheMover",
     playedMoves({"e2e4", "e7e5", "e1e2"}) +
         std::vector<Step>{{"C", PROMPT},
                           {"R", WHITE_LINE + PROMPT},
                           {"D", AFTER_E4_E5 + WHITE_LINE + PROMPT},
                           played("e1e2")}},
    {"NewRestoresStartAndKeepsTwoPlayerMode",
     playedMoves({"e2e4"}) + std::vector<Step>{{"NEW", PROMPT},
                                               {"D", START_DIAGRAM + WHITE_LINE + PROMPT},
                                               played("d2d4")}},
    {"CommandsCompareTheWholeLine", {refused(""), refused("   "), refused("QUITX"), refused("HELP ME"),
                                     refused("DD"), refused("D D")}},
    // Blanks, tabs and a carriage return before and after a line are dropped.
    {"BlanksAroundALineIgnored",
     {{"  help\t ", HELP_TEXT + PROMPT}, {" d", START_DIAGRAM + WHITE_LINE + PROMPT}, {"dos  ", DOS.reply},
      played(" e2e4 "), played("\te5\r"), played("Nf3 "), {" D ", diagram({"tcadract", "pppp.ppp", "........",
                                                                       "....p...", "....P...", ".....C..",
                                                                       "PPPP.PPP", "TCADRA.T"}) +
                                                             BLACK_LINE + PROMPT}}},
};

class ConsoleCommands : public testing::TestWithParam<Transcript> {};
TEST_P(ConsoleCommands, Transcript) { console::runTranscript(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Console, ConsoleCommands, testing::ValuesIn(COMMAND_CASES), console::transcriptName);

// ---- Moves ----

const std::string CASTLED_BOTH_KING_SIDE = diagram({"t.ad.tr.", "pppp.ppp", "..c..c..", "..a.p...", "..A.P...",
                                                   "...P.C..", "PPP..PPP", "TCAD.TR."});
const std::string CASTLED_BOTH_QUEEN_SIDE = diagram({"..rt.act", "pppdpppp", "..c.....", "...p.a..", "...P.A..",
                                                    "..C.....", "PPPDPPPP", "..RT.ACT"});
const std::string EN_PASSANT_TAKEN = diagram({"tcadract", ".pp.pppp", "p..P....", "........", "........",
                                             "........", "PPPP.PPP", "TCADRACT"});

const std::string INSUFFICIENT_MATERIAL = " Tablas por material insuficiente (1/2-1/2)\n";

// A king and a minor man against a bare king: the promotion draws.
std::vector<Step> promotionCase(const std::string& suffix, char piece) {
  std::string rank8 = "r...?...";
  rank8[4] = piece;
  const bool minor = piece == 'C' || piece == 'A';
  // A queen or a rook on e8 checks the king on a8.
  return std::vector<Step>{DOS, edit("#\nKe1\nPe7\nc\nKa8"),
                           {"e7e8" + suffix, (minor ? INSUFFICIENT_MATERIAL : " Jaque\n") + PROMPT},
                           {"D", diagram({rank8, "........", "........", "........", "........", "........",
                                          "........", "....R..."}) +
                                     BLACK_LINE + PROMPT}};
}

const Transcript MOVE_CASES[] = {
    {"LowerCase", playedMoves({"e2e4"}) + std::vector<Step>{{"D", AFTER_E4 + BLACK_LINE + PROMPT}}},
    {"UpperCase", playedMoves({"E2E4"}) + std::vector<Step>{{"D", AFTER_E4 + BLACK_LINE + PROMPT}}},
    {"MixedCase", playedMoves({"E2e4"}) + std::vector<Step>{{"D", AFTER_E4 + BLACK_LINE + PROMPT}}},
    {"TrailingCharactersIgnored",
     playedMoves({"e2e4xyz"}) + std::vector<Step>{{"D", AFTER_E4 + BLACK_LINE + PROMPT}}},
    {"CastlingKingSideBothColours",
     playedMoves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "d2d3", "f8c5", "e1g1", "e8g8"}) +
         std::vector<Step>{{"D", CASTLED_BOTH_KING_SIDE + WHITE_LINE + PROMPT}}},
    {"CastlingQueenSideBothColours",
     playedMoves({"d2d4", "d7d5", "b1c3", "b8c6", "c1f4", "c8f5", "d1d2", "d8d7", "e1c1", "e8c8"}) +
         std::vector<Step>{{"D", CASTLED_BOTH_QUEEN_SIDE + WHITE_LINE + PROMPT}}},
    {"CastlingRefusedWithMenBetween", {DOS, refused("e1g1"), refused("e1c1"),
                                       {"D", START_DIAGRAM + WHITE_LINE + PROMPT}}},
    {"CastlingRefusedAfterTheKingMoved",
     playedMoves({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1e2", "a7a6", "e2e1", "a6a5"}) +
         std::vector<Step>{refused("e1g1")}},
    {"EnPassant", playedMoves({"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"}) +
                      std::vector<Step>{{"D", EN_PASSANT_TAKEN + BLACK_LINE + PROMPT}}},
    {"EnPassantOnlyRightAfterTheDoubleStep",
     playedMoves({"e2e4", "a7a6", "e4e5", "d7d5", "a2a3", "a6a5"}) + std::vector<Step>{refused("e5d6")}},
    // "C" drops the en-passant square: the side that made the double step
    // cannot take its own pawn.
    {"CDropsTheEnPassantSquare",
     playedMoves({"e2e4"}) + std::vector<Step>{{"C", PROMPT}, refused("f2e3"), refused("d2e3"),
                                               {"D", AFTER_E4 + WHITE_LINE + PROMPT}}},
    {"PromotionWithoutLetterIsQueen", promotionCase("", 'D')},
    {"PromotionQ", promotionCase("q", 'D')},
    {"PromotionC", promotionCase("c", 'C')},
    {"PromotionN", promotionCase("n", 'C')},
    {"PromotionA", promotionCase("a", 'A')},
    {"PromotionB", promotionCase("b", 'A')},
    {"PromotionT", promotionCase("t", 'T')},
    {"PromotionR", promotionCase("R", 'T')},
    {"PromotionOtherLetterIsQueen", promotionCase("k", 'D')},
    {"BlackPromotionByCapture",
     {DOS, edit("#\nKh1\nBa1\nc\nKa8\nPb2"), played("h1g1"), {"b2a1c", INSUFFICIENT_MATERIAL + PROMPT},
      {"D", diagram({"r.......", "........", "........", "........", "........", "........", "........",
                     "c.....R."}) +
                WHITE_LINE + PROMPT}}},
    // The message names the square the king would stand on, then the
    // refusal follows; the board stays as it was.
    {"KingIntoCheck",
     {DOS, edit("#\nKe1\nBb3\nc\nKe8\nRd8"),
      {"e1d1", "\nRey blanco en d1 en jaque\n" + REFUSAL + PROMPT},
      played("e1f1"),
      {"e8f7", "\nRey negro en f7 en jaque\n" + REFUSAL + PROMPT},
      {"D", diagram({"...tr...", "........", "........", "........", "........", ".A......", "........",
                     ".....R.."}) +
                BLACK_LINE + PROMPT}}},
    {"PinnedManNamesTheKingSquare",
     {DOS, edit("#\nKe1\nNe2\nc\nKh8\nRe7"), {"e2c3", "\nRey blanco en e1 en jaque\n" + REFUSAL + PROMPT}}},
    // With the side switched, a king left in check could be taken: refused.
    {"KingCaptureRefused",
     playedMoves({"e2e4", "f7f6"}) + std::vector<Step>{{"d1h5", " Jaque\n" + PROMPT}, {"C", PROMPT}, refused("h5e8")}},
    {"NotAMove", {DOS, refused("e2e"), refused("e2e5"), refused("e7e5"), refused("e3e4"), refused("i2i4"),
                  refused("e0e1"), refused("x"), {"D", START_DIAGRAM + WHITE_LINE + PROMPT}}},
};

class ConsoleMoves : public testing::TestWithParam<Transcript> {};
TEST_P(ConsoleMoves, Transcript) { console::runTranscript(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Console, ConsoleMoves, testing::ValuesIn(MOVE_CASES), console::transcriptName);

// ---- Bad input ----

std::string bytesFrom(int first, int last) {
  std::string s;
  for (int b = first; b <= last; b++)
    if (b != '\n') s += static_cast<char>(b);
  return s;
}

const Transcript BAD_INPUT_CASES[] = {
    {"ThousandCharacterLine", {refused(std::string(1000, 'x')), {"D", START_DIAGRAM + WHITE_LINE + PROMPT}}},
    // The line is cut to 91 characters and its rest dropped, not read as a
    // command of its own.
    {"RestOfLongLineDropped", {refused(std::string(91, 'x') + "QUIT"), {"HELP", HELP_TEXT + PROMPT}}},
    {"ControlBytes", {DOS, refused(bytesFrom(0x01, 0x1f)), refused("q\tq"), refused("e2\te4"),
                      {"D", START_DIAGRAM + WHITE_LINE + PROMPT}}},
    {"HighBytes", {DOS, refused(bytesFrom(0x80, 0xff)), refused("\xe9" "2e4"),
                   {"D", START_DIAGRAM + WHITE_LINE + PROMPT}}},
};

class ConsoleBadInput : public testing::TestWithParam<Transcript> {};
TEST_P(ConsoleBadInput, Transcript) { console::runTranscript(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Console, ConsoleBadInput, testing::ValuesIn(BAD_INPUT_CASES), console::transcriptName);

// ---- Start and exits ----

TEST(ConsoleStart, FirstScreen) {
  EngineProcess engine(engineBinary());
  ASSERT_TRUE(engine.started());
  // The banner and the side to move as they always were, then one line that
  // says where the help is.
  EXPECT_EQ(engine.readCount(console::FIRST_SCREEN.size()),
            "Velmora II 1.08 ZU   BLANCAS JUEGAN \n\n Escriba AYUDA (o HELP) para ver las ordenes\nSu jugada: ");
  EXPECT_EQ(engine.readFor(100), "");
}

// Output after the first screen, when the given bytes are the whole input.
struct ExitCase {
  const char* name;
  std::string input;
  std::string output;
};

const ExitCase EXIT_CASES[] = {
    {"q", "q\nHELP\n", ""},
    {"Q", "Q\nHELP\n", ""},
    {"Quit", "Quit\nHELP\n", ""},
    {"QUIT", "QUIT\nHELP\n", ""},
    {"exit", "exit\nHELP\n", ""},
    {"EXIT", "EXIT\nHELP\n", ""},
    {"QuitWithBlanksAndCarriageReturn", " quit \r\nHELP\n", ""},
    {"EndOfInputAtPrompt", "", ""},
    {"EndOfInputAtLevelPrompt", "N\n", " Nivel: "},
    {"EndOfInputAtDepthPrompt", "N\n13\n", " Nivel:  Ply: "},
    // A last line without its line feed is still a line.
    {"LastLineWithoutLineFeed", "HELP", HELP_TEXT + PROMPT},
    {"LastMoveAndCommandWithoutLineFeed", "DOS\ne2e4\nD", " Jugador-Jugador SI" + PROMPT + PROMPT + AFTER_E4 + BLACK_LINE + PROMPT},
};

class ConsoleExit : public testing::TestWithParam<ExitCase> {};
TEST_P(ConsoleExit, EndsWithStatusOne) {
  const ExitCase& c = GetParam();
  EngineProcess engine(engineBinary());
  ASSERT_TRUE(engine.started());
  ASSERT_EQ(engine.readCount(console::FIRST_SCREEN.size()), console::FIRST_SCREEN);
  engine.write(c.input);
  engine.closeInput();
  EXPECT_EQ(engine.readToEnd(), c.output);
  EXPECT_EQ(engine.waitForExit(), 1);
}
INSTANTIATE_TEST_SUITE_P(Console, ConsoleExit, testing::ValuesIn(EXIT_CASES),
                         [](const testing::TestParamInfo<ExitCase>& i) { return std::string(i.param.name); });

// ---- Units: square parsing, move entry, level settings ----

TEST(ParseSquare, Table) {
  const struct {
    const char* text;
    int square;
  } cases[] = {{"A1", 21}, {"H1", 28}, {"A8", 91}, {"H8", 98}, {"E2", 35}, {"D6", 74}, {"E4X", 55},
               {"a1", 0},  {"I1", 0},  {"@1", 0},  {"A0", 0},  {"A9", 0},  {"A", 0},   {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(parseSquare(c.text), c.square) << c.text;
}

class EnterUserMove : public testing::Test {
 protected:
  void SetUp() override { newGame(); }
  void TearDown() override { releaseHashTables(); }

  // Refuses the text and leaves every part of the position as it was.
  void expectRefused(const char* text) {
    int boardBefore[120];
    std::memcpy(boardBefore, board, sizeof board);
    const uint64_t key = hashKey;
    const int ply = gamePly, side = sideToMove, ep = epSquare;
    const int mat[2] = {material[0], material[1]};
    char buffer[COMMAND_BUFFER_SIZE];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    EXPECT_EQ(enterUserMove(buffer), 0) << text;
    EXPECT_EQ(std::memcmp(board, boardBefore, sizeof board), 0) << text;
    EXPECT_EQ(hashKey, key) << text;
    EXPECT_EQ(gamePly, ply) << text;
    EXPECT_EQ(sideToMove, side) << text;
    EXPECT_EQ(epSquare, ep) << text;
    EXPECT_EQ(material[0], mat[0]) << text;
    EXPECT_EQ(material[1], mat[1]) << text;
  }
  int enter(const char* text) {
    char buffer[COMMAND_BUFFER_SIZE];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    return enterUserMove(buffer);
  }
};

TEST_F(EnterUserMove, UpperCasesTheCallersBuffer) {
  char text[] = "e7e8q? ok";
  enterUserMove(text);
  EXPECT_STREQ(text, "E7E8Q? OK");
}

TEST_F(EnterUserMove, PlayedMoveIsOnTheUndoStack) {
  ASSERT_EQ(enter("g1f3"), 1);
  EXPECT_EQ(gamePly, 1);
  EXPECT_EQ(undoStack[1].from, 27);
  EXPECT_EQ(undoStack[1].to, 46);
  EXPECT_EQ(board[46], KNIGHT);
  EXPECT_EQ(sideToMove, BLACK);
  EXPECT_EQ(positionInconsistency(), nullptr);
}

TEST_F(EnterUserMove, RefusalsLeaveThePositionUnchanged) {
  ASSERT_EQ(enter("e2e4"), 1);
  for (const char* text : {"", "E7E", "e7e4", "e2e4", "d8h4", "e8e7", "h9h8", "\x01\x02\x03\x04"})
    expectRefused(text);
  // Into check, with the king message printed first.
  setupFromFen("4k3/8/8/8/8/8/3r4/4K3 w - -");
  expectRefused("e1d1");
  expectRefused("e1f2");
}

TEST_F(EnterUserMove, RefusedWhenTheUndoStackIsFull) {
  gamePly = MAX_GAME_PLY;
  expectRefused("e2e4");
  gamePly = MAX_GAME_PLY - 1;
  EXPECT_EQ(enter("e2e4"), 1);
}

// Take-backs leave searchPly below 0; the list is still made at ply 0.
TEST_F(EnterUserMove, GeneratesAtPlyZeroAfterTakeBacks) {
  for (const char* move : {"e2e4", "e7e5", "g1f3"}) ASSERT_EQ(enter(move), 1) << move;
  for (int i = 0; i < 3; i++) takeBack();
  ASSERT_EQ(searchPly, -2);
  EXPECT_EQ(enter("e2e4"), 1);
  EXPECT_EQ(searchPly, 1);
  EXPECT_EQ(moveListStart[0], 0);
}

TEST_F(EnterUserMove, KingNeverCaptured) {
  setupFromFen("4k3/8/8/8/8/8/8/4RK2 w - -");  // black king in check, White to move
  expectRefused("e1e8");
  EXPECT_EQ(enter("e1e7"), 1);
}

TEST(TakeBackGameMove, AfterSideSwitchRestoresTheMover) {
  newGame();
  char line[COMMAND_BUFFER_SIZE];
  for (const char* move : {"e2e4", "e7e5", "e1e2", "e8e7"}) {
    std::snprintf(line, sizeof line, "%s", move);
    ASSERT_EQ(enterUserMove(line), 1) << move;
  }
  sideToMove = -sideToMove;  // as console "C" (no en-passant square here)
  takeBackGameMove();
  EXPECT_EQ(sideToMove, BLACK);
  EXPECT_EQ(board[95], -KING);
  EXPECT_EQ(kingSquare[1], 95);
  EXPECT_EQ(positionInconsistency(), nullptr);
  takeBackGameMove();  // no switch in between: the usual take-back
  EXPECT_EQ(sideToMove, WHITE);
  EXPECT_EQ(kingSquare[0], 25);
  EXPECT_EQ(positionInconsistency(), nullptr);
  releaseHashTables();
}

TEST(LevelDialogue, DepthStaysWhenLevelChangesLater) {
  newGame();
  setStdinText("13\n6\n");
  levelDialogue();
  EXPECT_EQ(maxDepth, 6);
  EXPECT_EQ(level, 33554432);
  setStdinText("3\n");
  levelDialogue();
  EXPECT_EQ(level, 3000);
  EXPECT_EQ(maxDepth, 6);
  // Answers that are no positive number change neither.
  for (const char* refused : {"0\n", "cinco\n", "-5\n", "\n", "13\n0\n", "13\n-3\n", "13\nseis\n"}) {
    setStdinText(refused);
    levelDialogue();
    EXPECT_EQ(level, 3000) << refused;
    EXPECT_EQ(maxDepth, 6) << refused;
  }
  releaseHashTables();
}

// After refused answers the engine thinks at the level set before: a real
// search to the depth given, never a move chosen without searching.
TEST(LevelDialogue, RefusedAnswersLeaveTheDepthTheThinkUses) {
  EngineProcess engine(engineBinary());
  ASSERT_EQ(engine.readCount(console::FIRST_SCREEN.size()), console::FIRST_SCREEN);
  auto ask = [&](const std::string& line) {
    EXPECT_TRUE(engine.writeLine(line));
    return engine.readUntil(PROMPT, 30000);
  };
  EXPECT_EQ(ask("N 13 3"), PROMPT);
  EXPECT_EQ(ask("N\ncinco"), " Nivel: " + LEVEL_REFUSED + PROMPT);
  EXPECT_EQ(ask("N 0"), LEVEL_REFUSED + PROMPT);
  EXPECT_EQ(ask("N -5"), LEVEL_REFUSED + PROMPT);
  EXPECT_EQ(ask("N\n13\n0"), " Nivel:  Ply: " + DEPTH_REFUSED + PROMPT);
  const std::string think = ask("GO");
  EXPECT_NE(think.find("Ply ( 3)"), std::string::npos) << think;
  EXPECT_EQ(think.find("Ply ( 4)"), std::string::npos) << think;
  EXPECT_EQ(think.find(" nodos = 0,"), std::string::npos) << think;
  EXPECT_NE(think.find("Mi jugada: "), std::string::npos) << think;
}

}  // namespace
