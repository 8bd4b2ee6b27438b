// Long games: 1200 legal plies (knights shuffling, a pawn push every 49 moves
// so that the fifty-move rule never ends the game). Over the protocol in
// force mode, then a think, then every ply taken back again, the engine's
// move included; the console takes the same game move by move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/console_session.h"
#include "support/engine_process.h"
#include "support/game_support.h"
#include "support/position_support.h"
#include "support/protocol_session.h"
#include "support/stdin_text.h"
#include "xboard/xboard.h"

namespace {

constexpr int PLIES = 1200;

std::string lines(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& w : words) all += w + "\n";
  return all;
}

std::string repeated(const std::string& line, int times) {
  std::string all;
  for (int i = 0; i < times; i++) all += line + "\n";
  return all;
}

// The game, checked move by move on the test's own board.
std::vector<std::string> checkedGame() {
  vtest::setUp();
  const std::vector<std::string> game = shufflingGame(PLIES);
  EXPECT_EQ(game.size(), static_cast<size_t>(PLIES));
  for (const std::string& m : game) EXPECT_TRUE(vtest::play(m)) << m;
  return game;
}

// Move sequences that are legal only from the start position with White to
// move: every man of both sides moves off its square (the kings and rooks by
// castling on both wings, which also needs the rights), and the pawns' double
// steps cross every square of ranks 3 to 6. Each is taken back with "remove".
const std::vector<std::vector<std::string>> START_PROBES = {
    {"e2e4", "e7e5", "g1f3", "g8f6", "f1e2", "f8e7", "e1g1", "e8g8"},
    {"d2d4", "d7d5", "b1c3", "b8c6", "c1f4", "c8f5", "d1d2", "d8d7", "e1c1", "e8c8"},
    {"a2a4", "a7a5", "b2b4", "b7b5", "c2c4", "c7c5", "f2f4", "f7f5", "g2g4", "g7g5", "h2h4", "h7h5"},
};

TEST(LongGame, ProtocolForceThinkAndUndoBackToTheStart) {
  const std::vector<std::string> game = checkedGame();
  protocol::Session s;
  ASSERT_EQ(s.ask("force"), "");
  s.send(lines(game));
  EXPECT_EQ(s.ask("sd 3"), "") << "every move of the game is accepted";
  const std::string reply = s.moveAfter("go");
  EXPECT_TRUE(vtest::play(reply)) << "illegal reply " << reply;

  s.send(repeated("undo", PLIES));
  EXPECT_EQ(s.ask("undo"), "") << "the engine's move and the whole game taken back";
  EXPECT_EQ(s.ask("undo"), "") << "nothing is left to take back";
  EXPECT_EQ(s.ask("force"), "");
  for (const std::vector<std::string>& probe : START_PROBES) {
    for (const std::string& m : probe) EXPECT_EQ(s.ask(m), "") << m;
    EXPECT_EQ(s.ask(repeated("remove", static_cast<int>(probe.size()) / 2 - 1) + "remove"), "");
  }
  // And the engine thinks from it as from a new game: a legal first move.
  EXPECT_EQ(s.ask("sd 2"), "");
  vtest::setUp();
  EXPECT_TRUE(vtest::play(s.moveAfter("go")));
}

// The same lines through the protocol loop in process, where every position
// variable can be compared with the start position after the take-backs.
TEST(LongGame, UndoRestoresEveryPositionVariable) {
  const std::vector<std::string> game = checkedGame();
  newGame();
  const vtest::PositionSnapshot start = vtest::PositionSnapshot::take();
  setStdinText("force\n" + lines(game) + "sd 3\ngo\n" + repeated("undo", PLIES + 2));
  xboardMode = 1;
  protocolLoop();
  xboardMode = 0;
  EXPECT_EQ(positionInconsistency(), nullptr);
  searchPly = 0;  // take-backs leave it below 0; every think and move entry sets it first
  EXPECT_EQ(vtest::PositionSnapshot::take().firstDifference(start), "");
  releaseHashTables();
}

// The console's diagram of the test's own board.
std::string diagramOfBoard() {
  std::vector<std::string> ranks;
  for (int rank = 8; rank >= 1; rank--) {
    std::string row;
    for (int file = 1; file <= 8; file++) {
      const int piece = board[file + 10 * (rank + 1)];
      row += piece == EMPTY ? '.'
             : piece > 0    ? consolePieceLetters[piece]
                            : static_cast<char>(consolePieceLetters[-piece] - 'A' + 'a');
    }
    ranks.push_back(row);
  }
  return console::diagram(ranks);
}

// For each ply of the game, whether the position it leaves has stood on the
// board at least three times since the last pawn move (only knights and
// pawns move, so the castling rights never differ and the key tells).
std::vector<bool> thirdOccurrences(const std::vector<std::string>& game) {
  vtest::setUp();
  std::vector<uint64_t> keys = {hashKey};
  std::vector<bool> third;
  for (const std::string& m : game) {
    EXPECT_TRUE(vtest::play(m)) << m;
    if (fiftyCounter == 0) keys.clear();
    keys.push_back(hashKey);
    third.push_back(std::count(keys.begin(), keys.end(), hashKey) >= 3);
  }
  return third;
}

TEST(LongGame, ConsoleTakesTheSameGame) {
  const std::vector<std::string> game = checkedGame();
  const std::string finalBoard = diagramOfBoard() + (sideToMove == WHITE ? console::WHITE_LINE : console::BLACK_LINE);
  const std::vector<bool> third = thirdOccurrences(game);
  EngineProcess engine(engineBinary());
  ASSERT_EQ(engine.readCount(console::FIRST_SCREEN.size()), console::FIRST_SCREEN);
  engine.write("DOS\n" + lines(game));
  // Each accepted move is answered by the prompt, after the draw line when
  // its position stands for the third time or more; a refusal would add its
  // text.
  std::string expected = " Jugador-Jugador SI" + console::PROMPT;
  for (size_t i = 0; i < game.size(); i++)
    expected += (third[i] ? " Tablas por triple repeticion (1/2-1/2)\n" : "") + console::PROMPT;
  EXPECT_EQ(engine.readCount(expected.size()), expected);
  engine.writeLine("D");
  EXPECT_EQ(engine.readCount(finalBoard.size() + console::PROMPT.size()), finalBoard + console::PROMPT);
  engine.closeInput();
  EXPECT_EQ(engine.waitForExit(), 1);
}

}  // namespace
