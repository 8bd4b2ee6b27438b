// Set-up from FEN text. A single tolerant left-to-right pass: placement, side,
// castling, en-passant, half-move clock and full-move number fields (the last
// two optional: 0 and 1 when missing); anything after them is ignored.
// Castling rights become move counters, since the engine keeps no castling
// flags.
#include <cstdio>
#include <cstring>

#include "position/position.h"


// Places the men of the placement field. Returns false unless the field
// has eight ranks of eight squares each (a short rank would shift every rank
// after it), or when it puts a pawn on rank 1 or 8; nothing is written
// outside the board.
static bool readPlacement(const char* text, int n, int& i, bool& whiteKing, bool& blackKing) {
  int square = 91, filesUsed = 0, ranksUsed = 1;
  while (i < n) {
    const char c = text[i++];
    int piece = 0;
    switch (c) {
      case 'K': piece = KING; break;
      case 'Q': piece = QUEEN; break;
      case 'R': piece = ROOK; break;
      case 'B': piece = BISHOP; break;
      case 'N': piece = KNIGHT; break;
      case 'P': piece = PAWN; break;
      case 'k': piece = -KING; break;
      case 'q': piece = -QUEEN; break;
      case 'r': piece = -ROOK; break;
      case 'b': piece = -BISHOP; break;
      case 'n': piece = -KNIGHT; break;
      case 'p': piece = -PAWN; break;
      default: break;
    }
    if (piece != 0) {
      if (++filesUsed > 8 || square < 21 || square > 98 || emptyBoard[square] == OFFBOARD) return false;
      if ((piece == PAWN || piece == -PAWN) && (rankOf(square) == 1 || rankOf(square) == 8)) return false;
      board[square] = piece;
      if (piece == KING) {
        kingSquare[0] = square;
        whiteKing = true;
      } else if (piece == -KING) {
        kingSquare[1] = square;
        blackKing = true;
      }
      square++;
    } else if (c >= '1' && c <= '8') {
      filesUsed += c - '0';
      if (filesUsed > 8) return false;
      square += c - '0';
    } else if (c == '/') {
      if (filesUsed != 8 || ++ranksUsed > 8) return false;
      filesUsed = 0;
      square -= 18;
    } else {
      break;  // the placement field ends; the side field starts after this character
    }
  }
  return filesUsed == 8 && ranksUsed == 8;
}

// A castling letter grants its right only with the king on its start square
// and the rook on that corner; otherwise a castling move could move a piece
// that is not there.
static void grantCastling(int side, int corner) {
  const int kingHome = side == WHITE ? 25 : 95;
  castled[sideIndex(side)] = 0;
  if (board[kingHome] == side * KING && board[corner] == side * ROOK) {
    moveCounts[kingHome] = 0;
    moveCounts[corner] = 0;
  }
}

// The en-passant square is kept only where a double step can have just
// passed: empty, on the third rank seen from the mover, with the enemy pawn
// that made the step in front of it.
static bool possibleEpSquare(int sq) {
  if (sideToMove == WHITE) return sq >= 71 && sq <= 78 && board[sq] == EMPTY && board[sq - 10] == -PAWN;
  return sq >= 41 && sq <= 48 && board[sq] == EMPTY && board[sq + 10] == PAWN;
}

// A run of digits after blanks, as a clock field; `fallback` when the text
// holds none there. Runs longer than six digits stop growing.
static int readCounter(const char* text, int n, int& i, int fallback) {
  while (i < n && text[i] == ' ') i++;
  if (i >= n || text[i] < '0' || text[i] > '9') return fallback;
  int value = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; i++)
    if (value < 100000) value = 10 * value + (text[i] - '0');
  return value;
}

bool setupFromFen(const char* text) {
  if (setupFromFenQuietly(text)) return true;
  std::printf("tellusererror Illegal position\n");
  return false;
}

// A position whose side not to move stands in check is none a game can
// reach (its king could be taken): a game refuses it as it refuses a missing
// king, with the start position set up instead.
bool setupGameFromFen(const char* text) {
  if (!setupFromFenQuietly(text)) return false;
  if (!isAttacked(kingSquare[sideIndex(-sideToMove)], sideToMove)) return true;
  setupFromFenQuietly("");  // as for a text without kings: the start position
  return false;
}

bool setupFromFenQuietly(const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  int i = 0;
  std::memcpy(board, emptyBoard, sizeof board);
  bool whiteKing = false, blackKing = false;
  bool placed = readPlacement(text, n, i, whiteKing, blackKing);

  if (placed) {
    while (i < n && (text[i] == 'w' || text[i] == 'b')) sideToMove = text[i++] == 'w' ? WHITE : BLACK;
    if (i < n) i++;

    castled[0] = castled[1] = 1;
    for (int s = 21; s <= 98; s++) moveCounts[s] = 1;
    while (i < n && std::strchr("KQkq-", text[i]) != nullptr) {
      switch (text[i++]) {
        case 'K': grantCastling(WHITE, 28); break;
        case 'Q': grantCastling(WHITE, 21); break;
        case 'k': grantCastling(BLACK, 98); break;
        case 'q': grantCastling(BLACK, 91); break;
        default: break;
      }
    }
    if (i < n) i++;

    int ep = 0;
    while (i < n) {
      const char c = text[i];
      if (c >= 'a' && c <= 'h') {
        ep = c - 'a' + 1;
      } else if (c >= '1' && c <= '8') {
        ep += 10 * (c - '1' + 2);
        if (ep > 200) ep = 0;  // runs of digits cannot grow without bound
      } else if (c != '-') {
        break;
      }
      i++;
    }
    epSquare = possibleEpSquare(ep) ? ep : 0;
    while (i < n && text[i] != ' ') i++;  // the rest of a malformed en-passant field
    fiftyCounter = readCounter(text, n, i, 0);
    firstMoveNumber = readCounter(text, n, i, 1);
    if (firstMoveNumber < 1) firstMoveNumber = 1;

    recountMen();
  }

  const bool legal = placed && whiteKing && blackKing;
  if (!legal) {
    newGame();
  } else {
    // Home squares of minor pieces count as unmoved for the development
    // terms; a rook's corner keeps what the castling field gave it.
    static const int homes[8][2] = {{22, KNIGHT}, {27, KNIGHT}, {23, BISHOP}, {26, BISHOP},
                                    {92, -KNIGHT}, {97, -KNIGHT}, {93, -BISHOP}, {96, -BISHOP}};
    for (const auto& h : homes)
      if (board[h[0]] == h[1]) moveCounts[h[0]] = 0;
  }

  moveListStart[0] = 0;
  maxDepth = 64;
  searchPly = 0;
  gamePly = 0;
  firstSideToMove = sideToMove;
  computeHashKey();
  clearHashTables();
  VELMORA_ASSERT_CONSISTENT();
  return legal;
}
