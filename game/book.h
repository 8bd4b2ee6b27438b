// The opening book, in the Polyglot format: the book key of a position,
// the whole file read and checked, a position's entries, moves drawn by
// weight from a seed, and the options by which the protocols and the console
// turn it on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "movegen/movegen.h"

// The book key of a position: the XOR of the format's constants for its
// men, castling rights, an en-passant file (only when a pawn of the side to
// move can take en passant) and White to move.
constexpr int POLYGLOT_KEY_COUNT = 781;
extern const uint64_t POLYGLOT_KEYS[POLYGLOT_KEY_COUNT];
uint64_t polyglotKey();
// Why a file was refused as a book.
enum class BookError { NONE, CANNOT_OPEN, UNREADABLE, EMPTY, SIZE, UNSORTED, TOO_LARGE, NO_MEMORY };
const char* bookErrorText(BookError e, bool spanish);
// Reads and checks the whole file; on a refusal no book is open.
BookError openBook(const std::string& path);
void closeBook();
const std::string& bookPath();  // empty when no book is open
// One entry of the current position: its move code and weights, and the
// legal move it names (legal false when it names none).
struct BookLine {
  int code;
  int weight;
  unsigned learn;
  bool legal;
  Move move;
};
std::vector<BookLine> bookLines();  // the position's entries in the book's order
// A legal move of the position drawn by weight (the book's generator
// advances one step); false when the book has none.
bool drawBookMove(Move& chosen);
// The book's generator starts again from the seed.
void setBookSeed(uint64_t seed);
// The engine plays from the book (UCI OwnBook, console LIBRO).
extern bool ownBook;
// The protocols' book options: a file to use ("" or "<empty>": none), with
// the English reason when it is refused (empty when taken); a seed for the
// draws (0: from the clock).
std::string useBookFile(const std::string& path);
void useBookSeed(long long seed);
// A new game: the book's generator starts again from the option's seed, so
// that a game with a given seed is replayed in the same process (a seed of
// 0, from the clock, goes on as it is).
void restartBookSeed();
// Whether a think of the position would play a book move: the book is on
// and has a legal move for it. Draws nothing.
bool bookWouldAnswer();
// Set by a UCI "go" that analyses (infinite, searchmoves, no clock): no
// book move.
extern bool bookSuspended;
// The search's hook at the start of a think: a book move to play instead
// of searching, when the book is on and has one.
bool bookMoveForThink(int& from, int& to, int& promotion);
