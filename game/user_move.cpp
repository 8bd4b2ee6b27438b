// Moves typed in coordinate form. The text is not turned into a move by
// itself: the full generator lists the side's moves and the first one between
// the two squares is played, so castling, en passant and promotions need no
// syntax of their own. Legality is settled as in the search: make the move and
// test the mover's king.
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/notation.h"

int parseSquare(const char* text) {
  if (text[0] < 'A' || text[0] > 'H' || text[1] < '1' || text[1] > '8') return 0;
  return (text[0] - 'A' + 1) + 10 * (text[1] - '1' + 2);
}

// Piece a pawn becomes, chosen by the fifth character: the Spanish initials
// and the protocol's letters (which arrive upper-cased); anything else, or
// nothing, is a queen.
static int promotionChoice(char letter) {
  switch (letter) {
    case 'C': case 'N': return KNIGHT;
    case 'A': case 'B': return BISHOP;
    case 'T': case 'R': return ROOK;
    default: return QUEEN;
  }
}

int enterUserMove(char* text) {
  for (char* p = text; *p != 0; p++) *p = asciiUpper(*p);
  if (std::strlen(text) < 4) return 0;
  if (!gameMoveFits()) return 0;  // the undo stack has no room for another game move
  const int from = parseSquare(text), to = parseSquare(text + 2);

  // Take-backs leave searchPly below 0; the list is made at ply 0.
  searchPly = 0;
  generateMoves();
  int chosen = -1;
  for (int i = moveListStart[0]; i < moveListStart[1]; i++)
    if (moveStack[i].from == from && moveStack[i].to == to) {
      chosen = i;
      break;
    }
  if (chosen < 0) return 0;
  // The four promotions of one pawn move stand together in the list.
  if (moveStack[chosen].promotion != 0) {
    const int wanted = promotionChoice(text[4]);
    while (moveStack[chosen].promotion != wanted) chosen++;
  }
  // A king is never taken: after a switch of the side to move the list can
  // hold the capture of a king left in check, which would remove it.
  if (moveStack[chosen].captured == KING) return 0;

  searchPly = 0;
  makeMove(chosen);
  const int mover = -sideToMove;
  const int king = kingSquare[sideIndex(mover)];
  if (isAttacked(king, -mover)) {
    char name[3];
    // A UCI GUI gets one "info string" line from the driver instead.
    if (!uciMode)
      std::printf(mover == WHITE ? "\nRey blanco en %s en jaque\n" : "\nRey negro en %s en jaque\n",
                  squareName(king, name));
    takeBack();
    return 0;
  }
  return 1;
}
