#include "support/position_support.h"

#include <cstring>

#include "search/search.h"

namespace vtest {

PositionSnapshot PositionSnapshot::take() {
  PositionSnapshot s;
  std::memcpy(s.board, ::board, sizeof s.board);
  std::memcpy(s.moveCounts, ::moveCounts, sizeof s.moveCounts);
  s.sideToMove = ::sideToMove;
  for (int i = 0; i < 2; i++) {
    s.kingSquare[i] = ::kingSquare[i];
    s.castled[i] = ::castled[i];
    s.material[i] = ::material[i];
    s.pieceCount[i] = ::pieceCount[i];
    s.pawnCount[i] = ::pawnCount[i];
  }
  s.epSquare = ::epSquare;
  s.fiftyCounter = ::fiftyCounter;
  s.gamePly = ::gamePly;
  s.searchPly = ::searchPly;
  s.hashKey = ::hashKey;
  return s;
}

std::string PositionSnapshot::firstDifference(const PositionSnapshot& o) const {
  for (int i = 0; i < 120; i++)
    if (board[i] != o.board[i]) return "board[" + std::to_string(i) + "]";
  for (int i = 0; i < 120; i++)
    if (moveCounts[i] != o.moveCounts[i]) return "moveCounts[" + std::to_string(i) + "]";
  if (sideToMove != o.sideToMove) return "sideToMove";
  for (int i = 0; i < 2; i++) {
    const std::string side = i == 0 ? "[white]" : "[black]";
    if (kingSquare[i] != o.kingSquare[i]) return "kingSquare" + side;
    if (castled[i] != o.castled[i]) return "castled" + side;
    if (material[i] != o.material[i]) return "material" + side;
    if (pieceCount[i] != o.pieceCount[i]) return "pieceCount" + side;
    if (pawnCount[i] != o.pawnCount[i]) return "pawnCount" + side;
  }
  if (epSquare != o.epSquare) return "epSquare";
  if (fiftyCounter != o.fiftyCounter) return "fiftyCounter";
  if (gamePly != o.gamePly) return "gamePly";
  if (searchPly != o.searchPly) return "searchPly";
  if (hashKey != o.hashKey) return "hashKey";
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

int squareOf(const char* name) {
  if (name == nullptr || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return 0;
  return (name[0] - 'a' + 1) + 10 * (name[1] - '1' + 2);
}

std::string moveText(const Move& m) {
  char from[3], to[3];
  std::string text = std::string(squareName(m.from, from)) + squareName(m.to, to);
  if (m.promotion != 0) text += protocolPieceLetters[m.promotion];
  return text;
}

std::vector<std::string> listedMoves() {
  std::vector<std::string> out;
  for (int i = moveListStart[searchPly]; i < moveListStart[searchPly + 1]; i++) out.push_back(moveText(moveStack[i]));
  return out;
}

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
  if (moverKingSafe()) return true;
  takeBack();
  return false;
}

}  // namespace vtest
