// The board editor: whitespace-separated tokens from standard input, in the
// vocabulary of the protocol's edit mode. "#" clears the board, "c" switches
// the colour of the men that follow, a piece letter with a square ("Pa4",
// "kd6") places a man, a token starting with "." ends the edit. Anything else
// places nothing and, at the console, is named in one line. The editor
// prints no prompt and no echo.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/notation.h"

constexpr int TOKEN_BUFFER_SIZE = 80;

// Reads one token; a longer one is cut to size - 1 characters. The byte that
// ends the token is left unread. False at end of input.
static bool readToken(char* token, int size) {
  int c;
  do c = std::getchar();
  while (c != EOF && std::isspace(c));
  if (c == EOF) return false;
  int length = 0;
  while (c != EOF && !std::isspace(c)) {
    if (length < size - 1) token[length++] = static_cast<char>(c);
    c = std::getchar();
  }
  token[length] = 0;
  if (c != EOF) std::ungetc(c, stdin);
  return true;
}

static void skipRestOfLine() {
  int c;
  do c = std::getchar();
  while (c != EOF && c != '\n');
}

static int pieceOfLetter(char letter) {
  switch (asciiUpper(letter)) {
    case 'P': return PAWN;
    case 'N': return KNIGHT;
    case 'B': return BISHOP;
    case 'R': return ROOK;
    case 'Q': return QUEEN;
    case 'K': return KING;
    default: return EMPTY;  // the protocol's "x" (clear a square) included
  }
}

// A placement: piece letter, file, rank ("Pa4"). False when the token
// places nothing.
static bool placeMan(char* token, int colour) {
  if (token[1] == 0) return false;
  token[1] = asciiUpper(token[1]);
  token[2] = asciiUpper(token[2]);
  const int square = parseSquare(token + 1);
  const int piece = pieceOfLetter(token[0]);
  if (square == 0 || piece == EMPTY) return false;
  board[square] = colour * piece;
  if (piece == KING) kingSquare[sideIndex(colour)] = square;
  return true;
}

// At the console a token that places nothing gets one line that names it
// (a GUI's edit mode gets none): the colour switch and the board clearing
// when that is what it did, else what the editor takes.
static void nameIdleToken(const char* token) {
  if (xboardMode || token[0] == '.' || std::strcmp(token, "#") == 0 || std::strcmp(token, "c") == 0 ||
      std::strcmp(token, "C") == 0)
    return;
  if (token[0] == 'c' || token[0] == 'C')
    std::printf(" Editor: %s no coloca nada, cambia el color (el caballo es N)\n", token);
  else if (token[0] == '#')
    std::printf(" Editor: %s no coloca nada, vacia el tablero\n", token);
  else
    std::printf(" Editor: %s no coloca nada"
                " (P N B R Q K y casilla, p. ej. Ke1; # vacia; c cambia el color; . termina)\n",
                token);
}

// Each side's newest placed king must still stand on its square, and no pawn
// may stand on rank 1 or 8.
static bool editedPositionLegal() {
  if (board[kingSquare[0]] != KING || board[kingSquare[1]] != -KING) return false;
  for (int file = 1; file <= 8; file++) {
    const int first = board[20 + file], last = board[90 + file];
    if (first == PAWN || first == -PAWN || last == PAWN || last == -PAWN) return false;
  }
  return true;
}


void editBoard() {
  char token[TOKEN_BUFFER_SIZE];
  int colour = WHITE;
  sideToMove = WHITE;
  for (;;) {
    std::fflush(stdout);
    if (!readToken(token, TOKEN_BUFFER_SIZE)) break;  // end of input ends the edit
    if (token[0] == '#') std::memcpy(board, emptyBoard, sizeof board);
    if (token[0] == 'c' || token[0] == 'C') {
      colour = -colour;
      sideToMove = colour;
    }
    char asTyped[TOKEN_BUFFER_SIZE];
    std::memcpy(asTyped, token, sizeof asTyped);
    if (!placeMan(token, colour)) nameIdleToken(asTyped);
    if (token[0] == '.') {
      // The rest of this line is part of the end of the edit, not a command.
      skipRestOfLine();
      break;
    }
  }

  if (!editedPositionLegal()) {
    // The start position exactly as a new game has it, castling rights
    // included: nothing of the edit is kept.
    std::printf("ERROR, POSICION ILEGAL \n");
    newGame();
    VELMORA_ASSERT_CONSISTENT();
    return;
  }
  // Men placed on occupied squares replaced others: the counters are taken
  // from the board, not from the placements.
  recountMen();
  castled[0] = castled[1] = 1;
  // No castling after an edit; every man counts as moved for the evaluation.
  for (int s = 21; s <= 98; s++) moveCounts[s] = 1;
  moveListStart[0] = 0;
  maxDepth = 64;
  searchPly = 0;
  fiftyCounter = 0;
  gamePly = 0;
  epSquare = 0;
  sideToMove = WHITE;
  firstMoveNumber = 1;
  firstSideToMove = WHITE;
  computeHashKey();
  clearHashTables();
  VELMORA_ASSERT_CONSISTENT();
}
