// The Spanish console dialogue: the prompt and its lines, the command words,
// the level dialogue, the help, the board shown, and the console's TEST of
// the built-in positions. Everything reads standard input through C stdio
// (so that a key pushed back with ungetc starts the next line) and writes to
// standard output, flushed before every read.
#pragma once

#include <string>

// Buffers of the console, terminator included: a command line and an answer
// of the level dialogue. Longer lines are cut and the rest is discarded.
constexpr int COMMAND_BUFFER_SIZE = 92;
constexpr int ANSWER_BUFFER_SIZE = 24;

// ---- Console ----
constexpr char CONSOLE_PROMPT[] = "Su jugada: ";
// Printed once at start-up, after the banner and the side to move.
constexpr char HELP_HINT[] = " Escriba AYUDA (o HELP) para ver las ordenes\n";
// Prints the prompt, flushes, reads one line (without its line feed, cut to
// size - 1 characters, the rest of a longer line dropped) and upper-cases it.
// False when input has ended before the line.
// Blanks (and a carriage return) before and after the line are dropped.
// typed, when given (size bytes), receives the same line as typed, before
// upper-casing.
bool readConsoleLine(const char* prompt, char* buffer, int size, char* typed = nullptr);
// readConsoleLine; at end of input it quits.
char* readCommand(const char* prompt, char* buffer, int size);
void printSideToMove();  // " BLANCAS JUEGAN \n\n" / " NEGRAS JUEGAN  \n\n"; silent in xboardMode
void printHelp();
void printBoard();  // the diagram, then the side-to-move line (console "D")
void levelDialogue();  // console "N": level in seconds, or 13 and a depth
// A hint's score in the console's words, from the side to move's view: a
// mate in moves ("mate en 2", "recibe mate en 1"), else pawns
// ("valoracion 0.35").
std::string hintScoreText(int score);
// Obeys one upper-cased console line: the command word it equals, else the
// line is tried as a move of the user's (refusal text when it is none).
// typed is the line as typed (by default the line itself): standard
// notation is read by its case, and file names keep theirs.
void obeyConsoleLine(char* line, const char* typed = nullptr);
// Prompt, read, obeyConsoleLine; forever.
[[noreturn]] void consoleLoop();
// Console "TEST": searches the built-in positions one after the other.
void runTestSuite();

// The console's words "xboard" and "uci" hand the conversation over to a
// protocol driver, which speaks until its input ends. The program, which
// alone knows the drivers, installs them here; with none installed the word
// is refused as an unknown command.
struct ConsoleHandover {
  void (*xboard)() = nullptr;
  void (*uci)() = nullptr;
};
extern ConsoleHandover consoleHandover;
// The console's prompt ends with no line feed: a protocol that takes the
// conversation over starts its lines on a line of their own.
void endOpenPrompt();
