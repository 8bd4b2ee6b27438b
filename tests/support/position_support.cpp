/*
 * Sets up, reads and plays on the engine's global position. listedMoves and findListed read the
 * slice of moveStack that moveListStart marks for searchPly, so the list must have been generated
 * first; play does that itself, then makes the move it finds by text.
 */
#include "support/position_support.h"

#include <cstring>

#include "search/search.h"

namespace vtest {

PositionSnapshot PositionSnapshot::take() {
  PositionSnapshot s;
  savePosition(s.saved);
  return s;
}

std::string PositionSnapshot::firstDifference(const PositionSnapshot& other) const {
  const PositionWithGame &a = saved, &b = other.saved;
  for (int i = 0; i < 120; i++)
    if (a.board[i] != b.board[i]) return "board[" + std::to_string(i) + "]";
  for (int i = 0; i < 120; i++)
    if (a.moveCounts[i] != b.moveCounts[i]) return "moveCounts[" + std::to_string(i) + "]";
  if (a.sideToMove != b.sideToMove) return "sideToMove";
  for (int i = 0; i < 2; i++) {
    const std::string side = i == 0 ? "[white]" : "[black]";
    if (a.kingSquare[i] != b.kingSquare[i]) return "kingSquare" + side;
    if (a.castled[i] != b.castled[i]) return "castled" + side;
    if (a.material[i] != b.material[i]) return "material" + side;
    if (a.pieceCount[i] != b.pieceCount[i]) return "pieceCount" + side;
    if (a.pawnCount[i] != b.pawnCount[i]) return "pawnCount" + side;
    for (int type = 0; type < 7; type++)
      if (a.menSet[i][type] != b.menSet[i][type]) return "menSet" + side + "[" + std::to_string(type) + "]";
  }
  if (a.epSquare != b.epSquare) return "epSquare";
  if (a.fiftyCounter != b.fiftyCounter) return "fiftyCounter";
  if (a.gamePly != b.gamePly) return "gamePly";
  if (a.searchPly != b.searchPly) return "searchPly";
  if (a.hashKey != b.hashKey) return "hashKey";
  // gamePly is known to be equal here, and the record at gamePly itself is compared too.
  for (int ply = 0; ply <= a.gamePly; ply++)
    if (std::memcmp(&a.undoStack[ply], &b.undoStack[ply], sizeof(UndoRecord)) != 0)
      return "undoStack[" + std::to_string(ply) + "]";
  return "";
}

void clearOrderingSlots() {
  hashMove = {0, 0};
  std::memset(pvTable, 0, sizeof pvTable);
  clearOrderingTables();
}

void setUp(const char* fen) {
  newGame();
  if (fen != nullptr) setupFromFen(fen);
  clearOrderingSlots();
}

// Only the first two characters count, so "e2e4" gives 35: file 5 plus 10 * (1 + 2). 0 can stand
// for no square, as a1 is already 21.
int squareOf(const char* name) {
  if (name == nullptr || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return 0;
  return (name[0] - 'a' + 1) + 10 * (name[1] - '1' + 2);
}

std::string moveText(const Move& m) {
  // Four square characters, a promotion letter and the terminating zero.
  char text[6];
  return uciMoveText(m.from, m.to, m.promotion, text);
}

std::vector<std::string> listedMoves() {
  std::vector<std::string> out;
  for (int i = moveListStart[searchPly]; i < moveListStart[searchPly + 1]; i++) out.push_back(moveText(moveStack[i]));
  return out;
}

// The pointer leads into moveStack itself: play subtracts the array's start to get the index for
// makeMove, so use it before the list is generated anew.
const Move* findListed(const std::string& text) {
  for (int i = moveListStart[searchPly]; i < moveListStart[searchPly + 1]; i++)
    if (moveText(moveStack[i]) == text) return &moveStack[i];
  return nullptr;
}

bool play(const std::string& text) {
  searchPly = 0;  // a game move is generated at the root, as the move entry does
  generateMoves();
  const Move* m = findListed(text);
  if (m == nullptr) return false;
  makeMove(static_cast<int>(m - moveStack));
  // A listed move may still leave the mover's king in check, which is tested only once it is made;
  // such a move is taken back.
  if (moverKingSafe()) return true;
  takeBack();
  return false;
}

}  // namespace vtest
