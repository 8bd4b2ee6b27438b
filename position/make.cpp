// Making and taking back moves. Both run at every node of the search: they
// touch only the cells and counters that change, keep the key by XOR and
// restore key, en-passant square and fifty-move counter from the undo record.
#include "position/position.h"

// A man of side index i and type t appears on or leaves the squares of bits.
static inline void toggleMen(int i, int t, uint64_t bits) {
  menSet[i][t] ^= bits;
  menSet[i][0] ^= bits;
}

void makeMove(int index) {
  const Move& m = moveStack[index];
  const int S = sideToMove, O = -S;
  const int si = sideIndex(S), oi = sideIndex(O);
  const int piece = board[m.from];
  // The mover's man stands on the from-square and the record's capture is
  // what the board holds (en passant: the pawn beside, an empty target).
  VELMORA_ASSERT(sideOwns(S, m.from));
  VELMORA_ASSERT(m.epVictim != 0 ? m.captured == PAWN && board[m.to] == EMPTY && board[m.epVictim] == O * PAWN
                                 : board[m.to] == O * m.captured);
  VELMORA_ASSERT(gamePly + 1 < UNDO_STACK_SIZE);

  UndoRecord& u = undoStack[gamePly + 1];
  u.keyLow = static_cast<uint32_t>(hashKey);
  u.keyHigh = static_cast<uint32_t>(hashKey >> 32);
  u.savedFifty = fiftyCounter;
  u.from = m.from;
  u.to = m.to;
  u.captured = m.captured;
  u.promotion = m.promotion;
  u.castleKind = m.castleKind;
  u.epVictim = m.epVictim;
  u.savedEpSquare = epSquare;
  gamePly++;
  searchPly++;

  if (epSquare > 0) hashKey ^= epKeys[epSquare];
  moveCounts[m.from]++;
  moveCounts[m.to]++;
  const bool isPawn = typeOf(piece) == PAWN;
  fiftyCounter = (isPawn || m.captured != 0) ? 0 : fiftyCounter + 1;
  hashKey ^= pieceKeys[piece + 7][m.from];

  if (piece == PAWN && m.to - m.from == 20)
    epSquare = m.from + 10;
  else if (piece == -PAWN && m.from - m.to == 20)
    epSquare = m.from - 10;
  else
    epSquare = 0;
  if (epSquare != 0) hashKey ^= epKeys[epSquare];

  toggleMen(si, typeOf(piece), squareBit(m.from) | squareBit(m.to));
  if (m.epVictim > 0) {
    board[m.epVictim] = EMPTY;
    toggleMen(oi, PAWN, squareBit(m.epVictim));
    hashKey ^= pieceKeys[O * PAWN + 7][m.epVictim];
    material[oi] -= 100;
    pawnCount[oi]--;
  } else if (m.captured != 0) {
    hashKey ^= pieceKeys[O * m.captured + 7][m.to];
    toggleMen(oi, m.captured, squareBit(m.to));
    material[oi] -= pieceValue[m.captured];
    if (m.captured == PAWN)
      pawnCount[oi]--;
    else
      pieceCount[oi]--;
  }

  board[m.to] = piece;
  board[m.from] = EMPTY;

  if (m.promotion != 0) {
    board[m.to] = S * m.promotion;
    menSet[si][PAWN] ^= squareBit(m.to);
    menSet[si][m.promotion] ^= squareBit(m.to);
    pieceCount[si]++;
    pawnCount[si]--;
    material[si] += pieceValue[m.promotion] - 100;
  } else if (m.castleKind == CASTLE_KING_SIDE) {
    const int corner = m.to + 1, rookTo = m.to - 1;
    board[corner] = EMPTY;
    board[rookTo] = S * ROOK;
    toggleMen(si, ROOK, squareBit(corner) | squareBit(rookTo));
    hashKey ^= pieceKeys[S * ROOK + 7][corner] ^ pieceKeys[S * ROOK + 7][rookTo];
    castled[si] = 1;
  } else if (m.castleKind == CASTLE_QUEEN_SIDE) {
    const int corner = m.to - 2, rookTo = m.to + 1;
    board[corner] = EMPTY;
    board[rookTo] = S * ROOK;
    toggleMen(si, ROOK, squareBit(corner) | squareBit(rookTo));
    hashKey ^= pieceKeys[S * ROOK + 7][corner] ^ pieceKeys[S * ROOK + 7][rookTo];
    castled[si] = 1;
  }

  hashKey ^= pieceKeys[board[m.to] + 7][m.to];
  // The king that moves is the one the side's king square names. A board
  // from the editor or a set-up can hold a second king of a side: its moves
  // leave the square as it is. The undo record says whether the named king
  // moved, so that taking back never mistakes another man that stands on a
  // taken king's square for that king.
  u.kingMoved = m.from == kingSquare[si];
  if (u.kingMoved) kingSquare[si] = m.to;
  sideToMove = O;
  hashKey ^= sideKey[0] ^ sideKey[1];
  VELMORA_ASSERT(sideOwns(S, m.to) && board[m.from] == EMPTY);
}

void takeBack() {
  // The side that moved has its man on the to-square.
  VELMORA_ASSERT(gamePly >= 1 && sideOwns(-sideToMove, undoStack[gamePly].to));
  const UndoRecord& r = undoStack[gamePly];
  searchPly--;
  hashKey = static_cast<uint64_t>(r.keyLow) | (static_cast<uint64_t>(r.keyHigh) << 32);
  epSquare = r.savedEpSquare;
  fiftyCounter = r.savedFifty;
  gamePly--;
  const int S = -sideToMove, O = -S;
  const int si = sideIndex(S), oi = sideIndex(O);
  sideToMove = S;

  const int moved = board[r.to];
  if (r.promotion != 0) {
    menSet[si][r.promotion] ^= squareBit(r.to);
    menSet[si][PAWN] ^= squareBit(r.to);
  }
  toggleMen(si, r.promotion != 0 ? PAWN : typeOf(moved), squareBit(r.from) | squareBit(r.to));
  board[r.from] = moved;
  if (r.epVictim > 0 && r.captured == PAWN) {
    board[r.to] = EMPTY;
    board[r.epVictim] = O * PAWN;
    toggleMen(oi, PAWN, squareBit(r.epVictim));
    material[oi] += 100;
    pawnCount[oi]++;
  } else if (r.captured != 0) {
    board[r.to] = O * r.captured;
    toggleMen(oi, r.captured, squareBit(r.to));
    material[oi] += pieceValue[r.captured];
    if (r.captured == PAWN)
      pawnCount[oi]++;
    else
      pieceCount[oi]++;
  } else {
    board[r.to] = EMPTY;
  }
  moveCounts[r.from]--;
  moveCounts[r.to]--;

  if (r.castleKind == CASTLE_KING_SIDE) {
    board[r.to - 1] = EMPTY;
    board[r.to + 1] = S * ROOK;
    toggleMen(si, ROOK, squareBit(r.to - 1) | squareBit(r.to + 1));
    castled[si] = 0;
  } else if (r.castleKind == CASTLE_QUEEN_SIDE) {
    board[r.to + 1] = EMPTY;
    board[r.to - 2] = S * ROOK;
    toggleMen(si, ROOK, squareBit(r.to + 1) | squareBit(r.to - 2));
    castled[si] = 0;
  }

  if (r.promotion != 0) {
    board[r.from] = S * PAWN;
    pawnCount[si]++;
    pieceCount[si]--;
    material[si] += 100 - pieceValue[r.promotion];
  } else if (r.kingMoved) {
    kingSquare[si] = r.from;
  }
  // The mover's man is back, and so is what it took.
  VELMORA_ASSERT(sideOwns(S, r.from));
  VELMORA_ASSERT(r.epVictim != 0 ? board[r.epVictim] == O * PAWN && board[r.to] == EMPTY : board[r.to] == O * r.captured);
}
