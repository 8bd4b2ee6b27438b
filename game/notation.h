// Moves as people and programs write them: coordinates as GUIs and the
// console take them, standard algebraic notation read and written in English
// or Spanish letters, the position as FEN.
#pragma once

#include <string>
#include <vector>

#include "movegen/movegen.h"

// ---- Coordinate move entry ----
// Square of two upper-case characters "A1".."H8" (21..98), else 0.
int parseSquare(const char* text);
// Upper-cases text in place and plays it as a coordinate move ("E2E4",
// "E7E8C"); 1 when played, 0 when refused (position unchanged).
int enterUserMove(char* text);

// ---- Standard notation ----
// The legal moves of the side to move, in the generator's order (made at
// searchPly 0; the capture of a king is never one).
std::vector<Move> legalMoves();
// A legal move in standard algebraic notation with English letters ("Nf3",
// "exd5", "O-O", "e8=Q", "Rae1"), with "+" for check and "#" for mate.
// legal: the legal moves of the position (for the disambiguation).
// With Spanish letters (the console's JUGADAS, PISTA and messages) the men
// are C A T D R ("Cf3", "Axe4", "e8=D"); a game record keeps the English ones.
enum class PieceLetters { ENGLISH, SPANISH };
std::string sanText(const Move& m, const std::vector<Move>& legal, PieceLetters letters = PieceLetters::ENGLISH);
// A typed move, as typed, read as standard or long algebraic notation: a
// lower-case a..h starts a pawn's move, another letter names a man (English
// or Spanish letters at the console, English ones in a game record), "x" or
// nothing for a capture, the start square in part or whole, castling as
// O-O / 0-0, promotion as e8=Q or e8Q, check and annotation marks ignored.
// Only the console's "R" leaves two readings (a rook or the rey); every
// legal move that fits is listed.
enum class Notation { CONSOLE, PGN };
struct SanMatch {
  enum Kind {
    NOT_A_MOVE,            // the text is no move in this notation
    NONE,                  // no move fits
    LEAVES_KING_ATTACKED,  // only moves that would leave the own king attacked fit
    ONE,
    SEVERAL,
  } kind = NOT_A_MOVE;
  std::vector<Move> moves;  // the legal moves that fit
};
SanMatch matchTypedMove(const char* text, Notation notation = Notation::CONSOLE);
// Plays a legal move of the side to move as a game move; false when the
// undo stack has no room for it (the position is then unchanged).
bool playLegalMove(const Move& m);

// Castling still possible in the position: bits 1 K, 2 Q, 4 k, 8 q.
int castlingRights();
// The position in Forsyth-Edwards notation, with its half-move clock and
// full-move number.
std::string fenText();
