// Shared helpers for the position and move-generation tests: a snapshot of
// every position variable, set-up with empty ordering slots, and move lists
// read as coordinate text ("e2e4", "b7b8q").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "movegen/movegen.h"

namespace vtest {

// Every position variable, compared field by field.
struct PositionSnapshot {
  int board[120];
  int moveCounts[120];
  int sideToMove;
  int kingSquare[2];
  uint8_t castled[2];
  int epSquare;
  int fiftyCounter;
  int gamePly;
  int searchPly;
  int material[2];
  int pieceCount[2];
  int pawnCount[2];
  uint64_t hashKey;

  static PositionSnapshot take();
  // Name (and index) of the first variable that differs; empty when equal.
  std::string firstDifference(const PositionSnapshot& other) const;
};

// Empties the ordering inputs: hash move, root line, killers, history.
void clearOrderingSlots();
// newGame, then setupFromFen(fen) when fen is given, then empty ordering slots.
void setUp(const char* fen = nullptr);

// "e4" -> 55; any other text -> 0.
int squareOf(const char* name);
// Coordinate text of a move: from, to and a promotion letter (q, r, b, n).
std::string moveText(const Move& m);
// The list of the current ply, in list order.
std::vector<std::string> listedMoves();
// The first record of the current ply's list with that text, or nullptr.
const Move* findListed(const std::string& text);
// Plays a game move as the move entry does: searchPly = 0, generate, make
// the move with that text and keep it when legal. Returns false (position
// unchanged apart from searchPly) when it is not listed or not legal.
bool play(const std::string& text);

}  // namespace vtest
