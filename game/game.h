// What a game is, whoever speaks: the engine's name, the men put back and
// the side to move switched by every interface, the board editor, the
// built-in test positions, the think budget both protocols share and the
// table of the engine's options (UCI offers it under these names, xboard
// under names without blanks). The notation, the game record with its files
// and the opening book have headers of their own beside this one.
#pragma once

#include <cstddef>
#include <string>

#include "movegen/movegen.h"

// Version text shown in the banner (and named by the protocol's features).
constexpr char VERSION_TEXT[] = "1.08 ZU";

// Upper case of the letters a..z; every other byte stays as it is.
inline char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Takes back the newest move on the undo stack (gamePly must be at least 1),
// with the side to move first set back to that move's opponent, so that a
// switch of the side to move made since (console "C", protocol "white",
// "black", "playother") cannot make the take-back restore men of the wrong
// colour.
void takeBackGameMove();
// Releases the hash tables and ends the process with status 1 (every exit).
[[noreturn]] void quitProgram();

// Sets the side to move; a change drops the en-passant square and its key
// and exchanges the side keys, so the key stays that of the position.
void setSideToMove(int side);

// ---- The think budget ----
// The budget rules both protocols share: `level` from the engine's remaining
// time t, the opponent's time, the increment and the moves left before the
// next time control (0 or less: the rest of the game is one control), which
// with a control ahead also become `movesToGo`. Clamped to at most t / 2
// (movesToGo <= 4) or t / 3, and to at least 1 ms.
void setThinkBudget(long long t, long long opponentMs, long long incrementMs, long long movesLeft);
// `level` = budget, clamped as above (a think may run to twice its budget:
// it keeps clear of the flag).
void storeBudget(long long t, long long budget);
// v within the range of an int.
int clampToInt(long long v);
// "Move Overhead": taken off the own clock before the budget, in both
// protocols. The default keeps back what a move costs outside the engine's
// own clock (the pipes, the GUI's bookkeeping, a loaded machine's
// scheduling), so that a game without increment is not lost on time.
constexpr int MOVE_OVERHEAD_DEFAULT_MS = 20;
extern int moveOverheadMs;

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

// ---- The engine's options ----
// One table entry per option, with the function that takes its value. UCI
// offers the table as it is ("option name NAME ..."), xboard the options of
// the same meaning under its own names.
enum class UciOptionType { CHECK, SPIN, BUTTON };
struct UciOption {
  const char* name;  // offered as written; "setoption" matches it without regard to case
  UciOptionType type;
  int defaultValue;  // check: 0 (false) or 1 (true)
  int min, max;      // spin
  // Takes a value already checked against the type and range (check: 0 or
  // 1; button: 0). Returns nullptr, or why the value was not taken.
  const char* (*apply)(int value);
};
extern const UciOption uciOptions[];
extern const size_t uciOptionCount;
// Options whose value is a text (UCI "type string").
struct UciTextOption {
  const char* name;
  const char* defaultValue;
  // Returns nullptr, or why the value was not taken.
  const char* (*apply)(const std::string& value);
};
extern const UciTextOption uciTextOptions[];
extern const size_t uciTextOptionCount;
// Two option names, or two words of a protocol line, equal without regard
// to case.
bool sameOptionName(const std::string& a, const char* b);
// The option of that name, matched without regard to case; nullptr if none.
const UciOption* findUciOption(const std::string& name);
