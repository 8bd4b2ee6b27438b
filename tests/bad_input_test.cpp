// Bad input, end to end over pipes, as one table: protocol and console lines
// with missing, extra, negative, huge (2^40) and non-numeric arguments for
// every command word, malformed set-up texts, moves naming off-board squares,
// the opponent's men or empty squares, over-long words, NUL and control
// bytes. Each case starts from a known position, compares the reply byte for
// byte, and then runs a probe: lines that are accepted only in the position
// the case must leave, each answered as usual. The same lines are then read
// in process, where the position must agree with itself (key and counters).
// Below the table, the faults found by fuzzing, each where it was found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "search/search.h"
#include "support/console_session.h"
#include "support/engine_process.h"
#include "support/position_support.h"
#include "support/protocol_session.h"
#include "support/stdin_text.h"
#include "xboard/xboard.h"

namespace {

enum class Mode { Protocol, Console };

// One line sent (a line feed is added) and its whole reply. In protocol mode
// the reply is what comes before the answer to a following ping; MOVE stands
// for the engine's "move" line after a think.
struct Step {
  std::string line;
  std::string reply;
};
const std::string MOVE = "<a move line>";

struct BadInput {
  std::string name;
  Mode mode;
  std::string input;  // one line, or a line with the lines it makes the engine read
  std::string reply;
  std::vector<Step> probe;
};

void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

const std::string HUGE_NUMBER = "1099511627776";  // 2^40
// Argument lists for a command word: none, extra, negative, huge, not a number.
const std::vector<std::pair<std::string, std::string>> ARGUMENTS = {
    {"Missing", ""}, {"Extra", " 1 2 3"}, {"Negative", " -7"}, {"Huge", " " + HUGE_NUMBER}, {"NonNumeric", " abc"}};

// ---- Protocol ----

// Every protocol case starts in force mode at depth 2, after 1. e4 (Black to
// move, en-passant square e3); the set-up sends three pings.
const std::vector<std::string> PROTOCOL_START = {"force", "sd 2", "e2e4"};
const std::string FEATURES = protocol::FEATURES;
const std::string ILLEGAL_POSITION = "tellusererror Illegal position\n";
std::string unknown(const std::string& word) { return "Error (unknown command): " + word + "\n"; }
// A move in coordinates that is not legal: named as received.
std::string illegal(const std::string& move) { return "Illegal move: " + move + "\n"; }

// Black to move after 1. e4: d7d5 needs Black to move with d7 and d6 free,
// e4d5 then needs the white pawn on e4.
const std::vector<Step> AFTER_E4 = {{"d7d5", ""}, {"e4d5", ""}};
// White to move in the start position (force mode set again, for the cases
// that leave it).
const std::vector<Step> START = {{"force", ""}, {"e2e4", ""}, {"e7e5", ""}, {"g1f3", ""}};
// White to move after 1. e4, the en-passant square gone.
const std::vector<Step> AFTER_E4_WHITE_TO_MOVE = {{"e4e5", ""}, {"d7d5", ""}};
// The editor's board below: two kings, White to move.
const std::vector<Step> EDITED = {{"e1e2", ""}, {"e8e7", ""}, {"e2e3", ""}};

std::vector<BadInput> protocolCases() {
  std::vector<BadInput> cases;
  auto add = [&](const std::string& name, const std::string& input, const std::string& reply,
                 const std::vector<Step>& probe) {
    cases.push_back({"Protocol_" + name, Mode::Protocol, input, reply, probe});
  };

  // Words whose arguments are never read: silent, the position as it was.
  const std::vector<std::pair<std::string, std::string>> silent = {
      {"accepted", "Accepted"}, {"rejected", "Rejected"}, {"xboard", "Xboard"}, {"easy", "Easy"},
      {"hard", "Hard"},         {"force", "Force"},       {"post", "Post"},
      {"nopost", "Nopost"},     {".", "Dot"},             {"pause", "Pause"},     {"draw", "Draw"},
      {"rating", "Rating"},     {"resume", "Resume"},     {"?", "Question"},      {"computer", "Computer"},
      {"black", "Black"},       {"remove", "Remove"}};  // one move on the stack: remove does nothing
  // Words that read a number: no reply; the number only changes settings.
  const std::vector<std::string> numeric = {"sd", "st", "level", "otim", "time"};
  for (const auto& [suffix, args] : ARGUMENTS) {
    for (const auto& [word, name] : silent) add(name + suffix, word + args, "", AFTER_E4);
    for (const std::string& word : numeric) {
      std::string name = word;
      name[0] = static_cast<char>(name[0] - 'a' + 'A');
      add(name + suffix, word + args, "", AFTER_E4);
    }
    // The console's open prompt was ended by "xboard" itself.
    add("Protover" + suffix, "protover" + args, FEATURES, AFTER_E4);
    add("Undo" + suffix, "undo" + args, "", START);
    add("New" + suffix, "new" + args, "", START);
    add("White" + suffix, "white" + args, "", AFTER_E4_WHITE_TO_MOVE);
    add("Playother" + suffix, "playother" + args, "", {{"force", ""}, AFTER_E4[0], AFTER_E4[1]});
    add("Go" + suffix, "go" + args, MOVE, {{"force", ""}, {"undo", ""}, AFTER_E4[0], AFTER_E4[1]});
    add("Edit" + suffix, "edit" + args + "\n#\nKe1\nc\nKe8\n.", "", EDITED);
    add("Setboard" + suffix, "setboard" + args, ILLEGAL_POSITION, START);
  }
  // "ping" answers with its number, or repeats the last one (the set-up's 3).
  add("PingMissing", "ping", "pong 3\n", AFTER_E4);
  add("PingExtra", "ping 1 2 3", "pong 1\n", AFTER_E4);
  add("PingNegative", "ping -7", "pong -7\n", AFTER_E4);
  add("PingHuge", "ping " + HUGE_NUMBER, "pong 2147483647\n", AFTER_E4);
  add("PingNonNumeric", "ping abc", "pong 3\n", AFTER_E4);
  // Numbers past what a long long holds: every product stays within an int.
  for (const std::string word : {"st", "otim", "time", "sd", "level"})
    add("BeyondLongLong_" + word, word + " 99999999999999999999 5 99999999999999999999", "", AFTER_E4);

  // Malformed set-up texts: the message and the start position.
  const std::vector<std::pair<std::string, std::string>> badFens = {
      {"Blanks", "     "},
      {"NoKings", "8/8/8/8/8/8/8/8 w - - 0 1"},
      {"NoBlackKing", "8/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"RankOfNineSquares", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"RankOfNineMen", "rnbqkbnrp/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"NineRanks", "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"PawnOnRankEight", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"PawnOnRankOne", "4k3/8/8/8/8/8/8/p3K3 w - - 0 1"},
      {"Garbage", std::string(200, '#')}};
  for (const auto& [name, fen] : badFens) add("SetboardMalformed" + name, "setboard " + fen, ILLEGAL_POSITION, START);
  // A line of 300 characters arrives as a piece of 255 and the rest.
  const std::string longFen = "setboard " + std::string(291, 'q');
  add("SetboardOf300Characters", longFen, ILLEGAL_POSITION + unknown(std::string(300 - 255, 'Q')), START);
  // Castling letters grant only the rights whose king and rook stand at home;
  // an en-passant field that cannot be is dropped. No error for either.
  add("SetboardCastlingWithoutRook", "setboard r3k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "",
      {{"e1g1", ""}, {"e8g8", illegal("e8g8")}, {"e8c8", ""}});
  add("SetboardEnPassantOwnPawn", "setboard 4k3/8/8/8/8/8/4PP2/4K3 w - e3 0 1", "",
      {{"f2e3", illegal("f2e3")}, {"e2e3", ""}});
  add("SetboardEnPassantOffBoard", "setboard 4k3/8/8/8/8/8/4PP2/4K3 w - h 0 1", "", {{"e2e4", ""}, {"e8d8", ""}});

  // Texts that are no move: the error names the upper-cased word.
  for (const std::string move : {"i2i4", "e0e1", "a9a8", "z9z1", "e7e", "e8e7x"}) {
    std::string upper = move;
    for (char& c : upper) c = asciiUpper(c);
    add("Move_" + move, move, unknown(upper), AFTER_E4);
  }
  // Moves in the coordinate form that are not legal here (a man that cannot
  // go there, the opponent's man, an empty square): named as received.
  for (const std::string move : {"e4e5", "d1h5", "e5e6", "a3a4", "G8G6Q", "b8d7n"})
    add("Move_" + move, move, illegal(move), AFTER_E4);
  add("Word300", std::string(300, 'x'), unknown(std::string(255, 'X')) + unknown(std::string(45, 'X')), AFTER_E4);
  add("ControlBytes", "\x01\x02\x1b[2J", unknown("\x01\x02\x1b[2J"), AFTER_E4);
  add("HighBytes", "\xe9\xff\x80", unknown("\xe9\xff\x80"), AFTER_E4);
  add("BlanksOnly", " \t\r\v\f", unknown(""), AFTER_E4);
  add("NulFirst", std::string("\0e7e5", 5), unknown(""), AFTER_E4);
  // A NUL ends the text of the line: the word before it is obeyed.
  add("NulAfterMove", std::string("d7d5\0xyz", 8), "", {AFTER_E4[1]});
  return cases;
}

// ---- Console ----

// Every console case starts in two-player mode after 1. e4; "D" shows it.
const std::vector<std::string> CONSOLE_START = {"DOS", "e2e4"};
const std::string E4_BOARD = console::diagram({"tcadract", "pppppppp", "........", "........", "....P...",
                                               "........", "PPPP.PPP", "TCADRACT"}) +
                             console::BLACK_LINE + console::PROMPT;
const std::vector<Step> SHOWS_E4 = {{"D", E4_BOARD}};
const std::string REFUSED = console::REFUSAL + console::PROMPT;

std::vector<BadInput> consoleCases() {
  std::vector<BadInput> cases;
  auto add = [&](const std::string& name, const std::string& input, const std::string& reply,
                 const std::vector<Step>& probe = SHOWS_E4) {
    cases.push_back({"Console_" + name, Mode::Console, input, reply, probe});
  };
  // Command words are compared with the whole line: any argument makes the
  // line no command, and no move either.
  for (const char* word :
       {"XBOARD", "Q", "QUIT", "EXIT", "HELP", "AYUDA", "TEST", "NEW", "EDIT", "D", "R", "C", "GO", "AUTO", "DOS"})
    for (size_t i = 1; i < ARGUMENTS.size(); i++)
      add(std::string(word) + ARGUMENTS[i].first, word + ARGUMENTS[i].second, REFUSED);
  // The file words with arguments that name no file (the game stays), or
  // none at all. GUARDAR is only tried without one: it would write the file.
  for (const auto& [suffix, args] : ARGUMENTS) {
    const std::string name = args.empty() ? "" : args.substr(1);
    add("CARGAR" + suffix, "CARGAR" + args,
        name.empty() ? " Escriba CARGAR y el nombre del fichero, por ejemplo: cargar partida.pgn\n" + console::PROMPT
                     : " No se puede leer el fichero " + name + ": no existe\n" + console::PROMPT);
  }
  add("GUARDARMissing", "GUARDAR",
      " Escriba GUARDAR y el nombre del fichero, por ejemplo: guardar partida.pgn\n" + console::PROMPT);
  // The level dialogue's answers, after " Nivel: " or on the command's own
  // line ("N 5"); one that is no positive number is refused.
  const std::string level = " Nivel: ";
  const std::string levelRefused =
      " Escriba un numero de segundos mayor que 0, o 13 y los plies de una profundidad fija; el nivel no cambia\n" +
      console::PROMPT;
  const std::string depthRefused = " Escriba un numero de plies mayor que 0; el nivel no cambia\n" + console::PROMPT;
  // The replies to each of ARGUMENTS: missing, extra, negative, huge, non-numeric.
  const std::string levelAnswers[] = {levelRefused, "Nivel= 1000 segundos\n" + console::PROMPT, levelRefused,
                                      "Nivel= 2147483647 segundos\n" + console::PROMPT, levelRefused};
  const std::string depthAnswers[] = {depthRefused, console::PROMPT, depthRefused, console::PROMPT, depthRefused};
  for (size_t i = 0; i < ARGUMENTS.size(); i++) {
    const auto& [suffix, args] = ARGUMENTS[i];
    if (i != 1) add("Level" + suffix, "N\n" + args, level + levelAnswers[i]);
    if (i > 0) add("N" + suffix, "N" + args, levelAnswers[i]);
    add("Depth" + suffix, "N\n13\n" + args, level + " Ply: " + depthAnswers[i]);
  }
  add("LevelExtra", "N\n5 6 7", level + "Nivel= 5000 segundos\n" + console::PROMPT);  // the first number
  // Moves that are none.
  for (const char* move : {"i2i4", "e9e8", "e0e1", "d2d4", "d1h5", "e5e6", "a3a4", "e7e"})
    add(std::string("Move_") + move, move, REFUSED);
  add("Word300", std::string(300, 'x'), REFUSED);
  add("ControlBytes", "\x01\x02\x1b[2J\t\r", REFUSED);
  add("HighBytes", "\xe9\xff\x80", REFUSED);
  add("NulFirst", std::string("\0D", 2), REFUSED);
  // A NUL ends the text of the line: the command before it is obeyed.
  add("NulAfterCommand", std::string("D\0xyz", 5), E4_BOARD);
  return cases;
}

std::vector<BadInput> allCases() {
  std::vector<BadInput> cases = protocolCases();
  for (const BadInput& c : consoleCases()) cases.push_back(c);
  return cases;
}

std::string lines(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& w : words) all += w + "\n";
  return all;
}

void runProtocolCase(const BadInput& c) {
  protocol::Session s;
  for (const std::string& line : PROTOCOL_START) ASSERT_EQ(s.ask(line), "") << line;
  if (c.reply == MOVE)
    s.moveAfter(c.input);
  else
    EXPECT_EQ(s.ask(c.input), c.reply);
  for (const Step& step : c.probe) EXPECT_EQ(s.ask(step.line), step.reply) << "probe " << step.line;
  s.engine().closeInput();
  EXPECT_EQ(s.engine().readToEnd(), "Su jugada: ");
  EXPECT_EQ(s.engine().waitForExit(), 1);
}

void runConsoleCase(const BadInput& c) {
  EngineProcess engine(engineBinary());
  ASSERT_EQ(engine.readCount(console::FIRST_SCREEN.size()), console::FIRST_SCREEN);
  engine.write(lines(CONSOLE_START));
  const std::string start = " Jugador-Jugador SI" + console::PROMPT + console::PROMPT;
  ASSERT_EQ(engine.readCount(start.size()), start);
  engine.writeLine(c.input);
  EXPECT_EQ(engine.readCount(c.reply.size()), c.reply);
  for (const Step& step : c.probe) {
    engine.writeLine(step.line);
    EXPECT_EQ(engine.readCount(step.reply.size()), step.reply) << "probe " << step.line;
  }
  engine.closeInput();
  EXPECT_EQ(engine.readToEnd(), "");
  EXPECT_EQ(engine.waitForExit(), 1);
}

// The same lines read in process: the protocol loop until the input ends, or
// console lines as the console loop reads and obeys them.
void replayInProcess(const BadInput& c) {
  newGame();
  twoPlayerMode = false;
  std::string input = lines(c.mode == Mode::Protocol ? PROTOCOL_START : CONSOLE_START) + c.input + "\n";
  for (const Step& step : c.probe) input += step.line + "\n";
  // A level dialogue at the end reads these instead of the end of input.
  if (c.mode == Mode::Console) input += "\n\n";
  setStdinText(input);
  if (c.mode == Mode::Protocol) {
    xboardMode = 1;
    protocolLoop();
    xboardMode = 0;
  } else {
    char line[COMMAND_BUFFER_SIZE], typed[COMMAND_BUFFER_SIZE];
    while (readConsoleLine(CONSOLE_PROMPT, line, COMMAND_BUFFER_SIZE, typed)) {
      obeyConsoleLine(line, typed);
      ASSERT_EQ(positionInconsistency(), nullptr) << "after " << line;
    }
  }
  EXPECT_EQ(positionInconsistency(), nullptr);
  twoPlayerMode = false;
  releaseHashTables();
}

class BadInputCatalogue : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputCatalogue, ReplyPositionAndNextCommand) {
  const BadInput& c = GetParam();
  if (c.mode == Mode::Protocol)
    runProtocolCase(c);
  else
    runConsoleCase(c);
  replayInProcess(c);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BadInputCatalogue, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// "quit" ends the process with status 1 whatever follows the word.
TEST(BadInputQuit, AnyArgumentsEndWithStatusOne) {
  for (const auto& [suffix, args] : ARGUMENTS) {
    protocol::Session s;
    s.engine().writeLine("quit" + args);
    s.engine().writeLine("ping 9");
    EXPECT_EQ(s.engine().readToEnd(), "") << suffix;
    EXPECT_EQ(s.engine().waitForExit(), 1) << suffix;
  }
}

// ---- Faults found by fuzzing ----

// A position whose side not to move stands in check lists the capture of
// that king. The engine's think never plays it: it moves otherwise, and the
// position keeps both kings and agrees with itself.
TEST(FuzzFinding, ThinkNeverTakesAKingLeftInCheck) {
  for (const char* fen : {"r3k2Q/p1ppqpb1/nb2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "4k3/8/8/8/8/8/8/4RK2 w - -", "4k3/8/8/8/8/8/8/4RK1q w - -"}) {
    vtest::setUp(fen);
    maxDepth = 3;
    level = 33554432;
    thinkAndMove();
    EXPECT_EQ(positionInconsistency(), nullptr) << fen;
    EXPECT_EQ(board[kingSquare[1]], -KING) << fen;
    EXPECT_EQ(gamePly, 1) << "a move was played: " << fen;
  }
  releaseHashTables();
}

// A board with a second king of a side (the editor and set-up build them):
// the search never takes the king it does not track either, so no counter
// drops below what the board holds and no table is read outside its bounds
// (taking it read the passed-pawn table at -1 pieces: the sanitizer build
// shows that read).
TEST(FuzzFinding, SearchNeverTakesASecondKing) {
  for (const char* fen : {"4k3/8/8/8/3R4/8/P7/K6k w - -", "4k3/8/8/8/8/8/P7/K3R2k b - -"}) {
    for (int depth = 1; depth <= 5; depth++) {
      vtest::setUp(fen);
      maxDepth = depth;
      level = 33554432;
      thinkAndMove();
      EXPECT_EQ(positionInconsistency(), nullptr) << fen << " depth " << depth;
      int blackKings = 0;
      for (int sq = 21; sq <= 98; sq++) blackKings += board[sq] == -KING;
      EXPECT_EQ(blackKings, 2) << fen << " depth " << depth;
    }
  }
  releaseHashTables();
}

// The moves of a king the king square does not name leave the square alone,
// so that take-backs restore it: the root's legality tests could otherwise
// start testing the wrong king and find no legal move in a list that has one.
TEST(FuzzFinding, SecondKingsMoveAndTakeBackKeepTheKingSquare) {
  vtest::setUp("4k3/8/8/8/8/8/8/K3K3 w - -");  // the king square names e1, set last
  ASSERT_EQ(kingSquare[0], 25);
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  generateMoves();
  for (const char* move : {"a1a2", "a1b2", "a1b1"}) {
    const Move* m = vtest::findListed(move);
    ASSERT_NE(m, nullptr) << move;
    makeMove(static_cast<int>(m - moveStack));
    EXPECT_EQ(kingSquare[0], 25) << move;
    takeBack();
    EXPECT_EQ(vtest::PositionSnapshot::take().firstDifference(before), "") << move;
  }
  // The edited board that showed it: a second black king on d1 next to the
  // white king on e1, the king square of White on e3.
  newGame();
  setStdinText("c\nKd1\nPe2\nc\nKe3\n.\n");
  editBoard();
  maxDepth = 3;
  level = 33554432;
  thinkAndMove();
  EXPECT_EQ(gamePly, 1);
  EXPECT_EQ(positionInconsistency(), nullptr);
  releaseHashTables();
}

// White may take a king on a board whose side not to move is in check (perft
// walks such boards). A black man that then lands on the taken king's square
// is no king: taking its move back leaves Black's king square where it was.
TEST(FuzzFinding, ManOnATakenKingsSquareIsNoKingOnTakeBack) {
  vtest::setUp("r3k3/8/8/8/8/8/4Q3/R3K3 w Q - 0 1");
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  for (const char* move : {"e2e8", "a8e8"}) {
    generateMoves();
    const Move* m = vtest::findListed(move);
    ASSERT_NE(m, nullptr) << move;
    makeMove(static_cast<int>(m - moveStack));
  }
  takeBack();
  EXPECT_EQ(kingSquare[1], 95);
  takeBack();
  EXPECT_EQ(vtest::PositionSnapshot::take().firstDifference(before), "");
}

// Switching the side to move (console "C", protocol "white", "black") keeps
// the key the key of the position.
TEST(FuzzFinding, SideSwitchKeepsTheKey) {
  vtest::setUp();
  ASSERT_TRUE(vtest::play("e2e4"));
  for (int side : {WHITE, WHITE, BLACK, WHITE}) {
    setSideToMove(side);
    EXPECT_EQ(sideToMove, side);
    EXPECT_EQ(epSquare, 0);
    EXPECT_EQ(hashKey, hashKeyFromScratch());
  }
  releaseHashTables();
}

}  // namespace
