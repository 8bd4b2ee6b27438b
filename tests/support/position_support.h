// Shared helpers for the position and move-generation tests: a snapshot of
// every position variable, set-up with empty ordering slots, and move lists
// read as coordinate text ("e2e4", "b7b8q").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "movegen/movegen.h"

namespace vtest {

// Every position variable with the game that led to it, as savePosition
// saves them, compared field by field.
struct PositionSnapshot {
  PositionWithGame saved;  // as the position saves itself (savePosition)

  static PositionSnapshot take();
  // Name (and index) of the first variable that differs; empty when equal.
  // The game's undo records count up to gamePly.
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
