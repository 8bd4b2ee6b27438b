// The console dialogue: prompt, line reading, the command words and the level
// dialogue. Every line is upper-cased and compared whole with the command
// words; a line that is none of them is tried as a move.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "search/search.h"

static const char REFUSAL_TEXT[] = "Jugada ilegal o Comando no reconocido\n";

void quitProgram() {
  releaseHashTables();
  std::fflush(stdout);
  std::exit(1);
}

// Reads up to the next line feed; keeps at most size - 1 characters and drops
// the rest of a longer line, so one line typed is one answer. A last line
// without its line feed still counts; false only when input has ended before
// any character.
static bool readLine(char* buffer, int size) {
  int length = 0, c;
  bool readAny = false;
  while ((c = std::getchar()) != EOF && c != '\n') {
    readAny = true;
    if (length < size - 1) buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = 0;
  return readAny || c == '\n';
}

bool consolePromptOpen = false;

bool readConsoleLine(const char* prompt, char* buffer, int size) {
  std::fputs(prompt, stdout);
  consolePromptOpen = true;
  std::fflush(stdout);
  if (!readLine(buffer, size)) return false;
  for (char* p = buffer; *p != 0; p++) *p = asciiUpper(*p);
  return true;
}

char* readCommand(const char* prompt, char* buffer, int size) {
  if (!readConsoleLine(prompt, buffer, size)) quitProgram();  // closed input acts as QUIT
  return buffer;
}

void connectSearchHooks() { searchHooks = SearchHooks{holdBestMove, printSideToMove, uciInputStopsSearch}; }

void printSideToMove() {
  if (xboardMode) return;
  std::fputs(sideToMove == WHITE ? " BLANCAS JUEGAN \n\n" : " NEGRAS JUEGAN  \n\n", stdout);
}

void printHelp() {
  static const char* const lines[] = {
      "                                                 \n",
      " q, quit, exit    = exit program\n",
      " e2e4, e7e8q      = do a move\n",
      " new              = new game\n",
      " d                = print board\n",
      " auto             = auto-play 30 move\n",
      " test             = test diverse positions 60 s, \n",
      " r                = undo a move\n",
      " c                = change color to play\n",
      " dos              = force\n",
      " go               = computer play\n",
      " n                = level (1=10s, 2=20s.. 13=ply\n",
      "                                                 \n",
  };
  for (const char* line : lines) std::fputs(line, stdout);
}

void printBoard() {
  for (int rank = 8; rank >= 1; rank--) {
    std::printf("%d  ", rank);
    for (int file = 1; file <= 8; file++) {
      const int piece = board[file + 10 * (rank + 1)];
      char letter = '.';
      if (piece > 0) letter = consolePieceLetters[piece];
      if (piece < 0) letter = static_cast<char>(consolePieceLetters[-piece] - 'A' + 'a');
      std::printf("%c ", letter);
    }
    std::printf("\n");
  }
  std::printf("   a b c d e f g h \n\n");
  printSideToMove();
}

// Decimal conversion: leading blanks, optional sign, digits up to the first
// other character, 0 without digits; values beyond an int stop at its limits.
static int decimalValue(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

void levelDialogue() {
  char answer[ANSWER_BUFFER_SIZE];
  const int value = decimalValue(readCommand(" Nivel: ", answer, ANSWER_BUFFER_SIZE));
  if (value == 13) {
    // A fixed depth: the time budget of 2^25 ms is so long that in practice
    // the depth limit ends every think.
    maxDepth = decimalValue(readCommand(" Ply: ", answer, ANSWER_BUFFER_SIZE));
    level = DEPTH_ONLY_BUDGET_MS;
    return;
  }
  // Seconds to milliseconds; no range check, but the product stops at the
  // limits of an int instead of overflowing.
  const long long ms = static_cast<long long>(value) * 1000;
  level = ms > INT_MAX ? INT_MAX : ms < INT_MIN ? INT_MIN : static_cast<int>(ms);
  std::printf("Nivel= %d segundos\n", level);
}

void takeBackGameMove() {
  // The man on the newest move's destination belongs to the side that made it.
  const int mover = board[undoStack[gamePly].to] > 0 ? WHITE : BLACK;
  sideToMove = -mover;
  takeBack();
}

// "R": with a single move on the stack nothing is taken back.
static void takeBackCommand() {
  if (gamePly > 1) takeBackGameMove();
  printSideToMove();
}

// "C": the other side moves in the same position. The en-passant square goes
// too (it belonged to the side now to move), so a side can never take its own
// pawn en passant; the key follows the side to move.
static void switchSideCommand() { setSideToMove(-sideToMove); }

// "XBOARD": a GUI's first line; the protocol speaks until its input ends.
static void protocolCommand() {
  xboardMode = 1;
  protocolLoop();
}

// "UCI": a UCI GUI's first line; that protocol speaks until its input ends.
// It is a protocol mode too, with its own output form.
static void uciCommand() {
  xboardMode = 1;
  uciMode = 1;
  uciLoop();
}

// "GO": the engine plays the side to move.
static void goCommand() {
  twoPlayerMode = 0;
  thinkAndMove();
}

// "AUTO": the engine plays both sides for 30 moves; a side left without a
// legal move ends the run after its result text.
static void autoCommand() {
  twoPlayerMode = 0;
  for (int i = 0; i < 30; i++) {
    const int before = gamePly;
    thinkAndMove();
    if (gamePly == before) break;
  }
}

// "DOS": the engine stops (or resumes) answering the user's moves.
static void twoPlayerCommand() {
  twoPlayerMode = !twoPlayerMode;
  std::fputs(twoPlayerMode ? " Jugador-Jugador SI" : " Jugador-Jugador NO", stdout);
}

// Command words in the order they are tested; the first equal one is obeyed.
struct ConsoleCommand {
  const char* word;
  void (*action)();
};
static const ConsoleCommand consoleCommands[] = {
    {"XBOARD", protocolCommand},
    {"UCI", uciCommand},
    {"Q", quitProgram},
    {"QUIT", quitProgram},
    {"EXIT", quitProgram},
    {"HELP", printHelp},
    {"AYUDA", printHelp},
    {"TEST", runTestSuite},
    {"NEW", newGame},
    {"EDIT", editBoard},
    {"D", printBoard},
    {"R", takeBackCommand},
    {"C", switchSideCommand},
    {"GO", goCommand},
    {"AUTO", autoCommand},
    {"DOS", twoPlayerCommand},
    {"N", levelDialogue},
};

// Any other line is a move of the user's.
static void playUserLine(char* line) {
  if (!enterUserMove(line)) {
    std::fputs(REFUSAL_TEXT, stdout);
    return;
  }
  if (twoPlayerMode) return;
  printSideToMove();
  thinkAndMove();
}

void obeyConsoleLine(char* line) {
  for (const ConsoleCommand& c : consoleCommands)
    if (std::strcmp(line, c.word) == 0) {
      c.action();
      return;
    }
  playUserLine(line);
}

void consoleLoop() {
  char line[COMMAND_BUFFER_SIZE];
  for (;;) obeyConsoleLine(readCommand(CONSOLE_PROMPT, line, COMMAND_BUFFER_SIZE));
}
