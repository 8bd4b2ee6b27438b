// The front end: program start, the Spanish console dialogue with its command
// words, the entry of moves typed by the user, the board editor and the
// built-in test positions. Everything reads standard input through C stdio
// (so that a key pushed back with ungetc starts the next line) and writes to
// standard output, flushed before every read.
#pragma once

#include "movegen/movegen.h"

// Version text shown in the banner (and named by the protocol's features).
constexpr char VERSION_TEXT[] = "1.08 ZU";

// Buffers of the console, terminator included: a command line and an answer
// of the level dialogue. Longer lines are cut and the rest is discarded.
constexpr int COMMAND_BUFFER_SIZE = 92;
constexpr int ANSWER_BUFFER_SIZE = 24;

// Upper case of the letters a..z; every other byte stays as it is.
inline char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// ---- Console ----
// Prints the prompt, flushes, reads one line (without its line feed, cut to
// size - 1 characters) and upper-cases it. At end of input it quits.
char* readCommand(const char* prompt, char* buffer, int size);
void printSideToMove();  // " BLANCAS JUEGAN \n\n" / " NEGRAS JUEGAN  \n\n"; silent in xboardMode
void printHelp();
void printBoard();  // the diagram, then the side-to-move line (console "D")
void levelDialogue();  // console "N": level in seconds, or 13 and a depth
// Takes back the newest move on the undo stack (gamePly must be at least 1),
// with the side to move first set back to that move's opponent, so that a
// switch of the side to move made since (console "C", protocol "white",
// "black", "playother") cannot make the take-back restore men of the wrong
// colour.
void takeBackGameMove();
// Releases the hash tables and ends the process with status 1 (every exit).
[[noreturn]] void quitProgram();
// Prompt, read, obey a command word or try the line as a move; forever.
[[noreturn]] void consoleLoop();

// ---- User move entry ----
// Square of two upper-case characters "A1".."H8" (21..98), else 0.
int parseSquare(const char* text);
// Upper-cases text in place and plays it as a coordinate move ("E2E4",
// "E7E8C"); 1 when played, 0 when refused (position unchanged).
int enterUserMove(char* text);

// ---- Board editor ----
// Reads edit tokens from standard input up to a token starting with "." (or
// end of input); the result always has White to move and no game history.
void editBoard();

// ---- Built-in test positions ----
struct TestPosition {
  const char* label;
  const char* fen;
};
extern const TestPosition testPositions[35];

// ---- Protocol driver ----
// Clock state of one protocol session ("level", "otim").
struct ProtocolClock {
  int levelMoves;        // moves per time control (0: the game is one control)
  int nextControlMoves;  // full-move count of the next control
  int incrementMs;       // increment per move
  int opponentTimeMs;    // the opponent's clock
};
// Sets `level` (and `movesToGo`) from the engine's remaining time on "time".
void applyTimeBudget(ProtocolClock& clock, long long remainingMs);
// Sets the side to move; a change drops the en-passant square and its key.
void setSideToMove(int side);
// Speaks the protocol until standard input ends.
void protocolLoop();
// Console "TEST": searches the built-in positions one after the other.
void runTestSuite();
