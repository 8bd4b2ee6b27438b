// The console dialogue: prompt, line reading, the command words and the level
// dialogue. Every line is upper-cased and compared whole with the command
// words; a line that is none of them is tried as a move.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "game/book.h"
#include "game/game.h"
#include "game/notation.h"
#include "game/record.h"
#include "search/search.h"

static const char REFUSAL_TEXT[] = "Jugada ilegal o Comando no reconocido\n";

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

// Set once a prompt has been printed (it ends with no line feed).
static bool consolePromptOpen = false;

void endOpenPrompt() {
  if (consolePromptOpen) std::printf("\n");
  consolePromptOpen = false;
}

ConsoleHandover consoleHandover;

// Drops the blanks, tabs and carriage returns before and after the text.
static void trimBlanks(char* text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  size_t start = 0, end = std::strlen(text);
  while (start < end && blank(text[start])) start++;
  while (end > start && blank(text[end - 1])) end--;
  std::memmove(text, text + start, end - start);
  text[end - start] = 0;
}

bool readConsoleLine(const char* prompt, char* buffer, int size, char* typed) {
  std::fputs(prompt, stdout);
  consolePromptOpen = true;
  std::fflush(stdout);
  if (!readLine(buffer, size)) return false;
  trimBlanks(buffer);
  if (typed != nullptr) std::memcpy(typed, buffer, std::strlen(buffer) + 1);
  for (char* p = buffer; *p != 0; p++) *p = asciiUpper(*p);
  return true;
}

char* readCommand(const char* prompt, char* buffer, int size) {
  if (!readConsoleLine(prompt, buffer, size)) quitProgram();  // closed input acts as QUIT
  return buffer;
}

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
  // The words added since, after the help above.
  static const char* const more[] = {
      " Mas ordenes:\n",
      " e4, exd5, Cf3, Nf3, O-O, e8=D = jugada en notacion algebraica\n",
      " jugadas          = lista de jugadas legales\n",
      " pista            = la jugada que el motor aconseja\n",
      " pgn              = la partida en PGN\n",
      " guardar FICHERO  = guarda la partida en PGN\n",
      " cargar FICHERO   = carga una partida PGN o un FEN\n",
      " fuerza N         = juega a unos N Elo (1000 a 1900)\n",
      " libro FICHERO    = juega con ese libro de aperturas (libro: sin libro)\n",
      " edit             = editor del tablero (# c Ke1 Pe2 ... .)\n",
      "                                                 \n",
  };
  for (const char* line : more) std::fputs(line, stdout);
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
// other character; values beyond an int stop at its limits. False when
// there are no digits.
static bool decimalValue(const char* text, int& value, const char** rest = nullptr) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (rest != nullptr) *rest = end;
  if (end == text) return false;
  value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return true;
}

// A level or depth answer is a positive number: anything else (no digits,
// 0, a negative value) would let the engine move without searching.
static bool positiveAnswer(const char* text, int& value, const char** rest = nullptr) {
  return decimalValue(text, value, rest) && value >= 1;
}

// The level dialogue with its first answer given ("N 5", "N 13 6" on the
// command's own line, or the answer to " Nivel: "): seconds per move, or 13
// for a fixed depth, whose plies follow on the same line or are asked for.
// An answer that is no positive number is refused and the level stays.
static void levelAnswer(const char* answer) {
  int value;
  const char* rest;
  if (!positiveAnswer(answer, value, &rest)) {
    std::fputs(" Escriba un numero de segundos mayor que 0, o 13 y los plies de una profundidad fija;"
               " el nivel no cambia\n",
               stdout);
    return;
  }
  if (value == 13) {
    // A fixed depth: the time budget of 2^25 ms is so long that in practice
    // the depth limit ends every think.
    // The plies may follow after a blank ("13 6"); other text after the
    // number is ignored, as after any answer.
    const bool depthOnTheLine = *rest == ' ' || *rest == '\t';
    while (*rest == ' ' || *rest == '\t') rest++;
    char plies[ANSWER_BUFFER_SIZE];
    const char* depthAnswer = depthOnTheLine && *rest != 0 ? rest : readCommand(" Ply: ", plies, ANSWER_BUFFER_SIZE);
    int depth;
    if (!positiveAnswer(depthAnswer, depth)) {
      std::fputs(" Escriba un numero de plies mayor que 0; el nivel no cambia\n", stdout);
      return;
    }
    maxDepth = depth;
    level = DEPTH_ONLY_BUDGET_MS;
    return;
  }
  // Seconds to milliseconds; the product stops at the limit of an int
  // instead of overflowing.
  const long long ms = static_cast<long long>(value) * 1000;
  level = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
  std::printf("Nivel= %d segundos\n", level);
}

void levelDialogue() {
  char answer[ANSWER_BUFFER_SIZE];
  levelAnswer(readCommand(" Nivel: ", answer, ANSWER_BUFFER_SIZE));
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
  consoleHandover.xboard();
}

// "UCI": a UCI GUI's first line; that protocol speaks until its input ends.
// It is a protocol mode too, with its own output form.
static void uciCommand() {
  xboardMode = 1;
  uciMode = true;
  consoleHandover.uci();
}

// The line that says how the game stands after a move, when it is over or
// drawn; nothing otherwise.
static void announceGameEnd(GameEnd end) {
  switch (end) {
    case GameEnd::NONE: return;
    case GameEnd::WHITE_MATES: std::fputs(" Jaque mate: ganan las blancas (1-0)\n", stdout); return;
    case GameEnd::BLACK_MATES: std::fputs(" Jaque mate: ganan las negras (0-1)\n", stdout); return;
    case GameEnd::STALEMATE: std::fputs(" Tablas por rey ahogado (1/2-1/2)\n", stdout); return;
    case GameEnd::INSUFFICIENT_MATERIAL: std::fputs(" Tablas por material insuficiente (1/2-1/2)\n", stdout); return;
    case GameEnd::FIFTY_MOVES:
      std::fputs(" Tablas por la regla de los cincuenta movimientos (1/2-1/2)\n", stdout);
      return;
    case GameEnd::REPETITION: std::fputs(" Tablas por triple repeticion (1/2-1/2)\n", stdout); return;
  }
}

// After a move that ends nothing: " Jaque" when it gives check.
static void announceCheck() {
  if (sideToMoveInCheck()) std::fputs(" Jaque\n", stdout);
}

// The engine thinks and plays; after its move, the end or draw it made, or
// the check it gives, is announced, its mate as the user's is: after the
// think's own mate text (" blancas ganan JAQUE MATE"), which ends without a
// line feed, the announcement starts a line of its own.
static void engineTurn() {
  const int before = gamePly;
  thinkAndMove();
  if (gamePly == before) return;
  playerOfPly[gamePly] = Player::ENGINE;
  const GameEnd end = gameEnd();
  if (end == GameEnd::NONE) {
    announceCheck();
    return;
  }
  if (lastThinkScore >= MATE_ANNOUNCED) std::fputs("\n", stdout);
  announceGameEnd(end);
}

// "GO": the engine plays the side to move.
static void goCommand() {
  twoPlayerMode = false;
  engineTurn();
}

// "AUTO": the engine plays both sides for 30 moves; a side left without a
// legal move ends the run after its result text.
static void autoCommand() {
  twoPlayerMode = false;
  for (int i = 0; i < 30; i++) {
    const int before = gamePly;
    engineTurn();
    if (gamePly == before) break;
  }
}

// "JUGADAS": the legal moves in standard notation, in alphabetical order.
static void listMovesCommand() {
  const std::vector<Move> legal = legalMoves();
  std::vector<std::string> names;
  for (const Move& m : legal) names.push_back(sanText(m, legal, PieceLetters::SPANISH));
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::fputs(sideToMoveInCheck() ? " Ninguna jugada legal: jaque mate\n" : " Ninguna jugada legal: rey ahogado\n",
               stdout);
    return;
  }
  std::printf(" Jugadas legales (%d):\n", static_cast<int>(names.size()));
  std::string line;
  for (const std::string& name : names) {
    if (line.size() + 1 + name.size() > 72) {
      std::printf("%s\n", line.c_str());
      line.clear();
    }
    line += " " + name;
  }
  std::printf("%s\n", line.c_str());
}

std::string hintScoreText(int score) {
  char text[40];
  if (score > MATE_THRESHOLD)
    std::snprintf(text, sizeof text, "mate en %d", (MATE_SCORE - score + 1) / 2);
  else if (score < -MATE_THRESHOLD)
    std::snprintf(text, sizeof text, "recibe mate en %d", (MATE_SCORE + score + 1) / 2);
  else
    std::snprintf(text, sizeof text, "valoracion %.2f", score / 100.0);
  return text;
}

// "PISTA": the move a short search (one second and eight iterations at most,
// less when the level allows less) would play, named without playing it;
// board, game and tables stay as they were.
constexpr int HINT_TIME_MS = 1000;
constexpr int HINT_DEPTH = 8;
static void hintCommand() {
  const std::vector<Move> legal = legalMoves();
  Move best;
  int score = 0;
  const int timeMs = std::max(1, std::min(level, HINT_TIME_MS)), depth = std::max(1, std::min(maxDepth, HINT_DEPTH));
  if (!searchHint(timeMs, depth, best, score)) {
    std::fputs(sideToMoveInCheck() ? " Ninguna jugada legal: jaque mate\n" : " Ninguna jugada legal: rey ahogado\n",
               stdout);
    return;
  }
  char coordinates[6];
  std::printf(" Pista: %s (%s), %s\n", sanText(best, legal, PieceLetters::SPANISH).c_str(),
              uciMoveText(best.from, best.to, best.promotion, coordinates), hintScoreText(score).c_str());
}

// "PGN": the game so far as a game record, on the screen.
static void pgnCommand() { std::printf("%s\n", pgnText().c_str()); }

// A file name as typed, without the double quotes around it, if any
// ("partida 1.pgn" in quotes names partida 1.pgn).
static std::string fileName(const char* argument) {
  std::string name(argument);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return name;
}

// "GUARDAR FICHERO": the game record into a file. A file that is there
// already is replaced only when the user answers SI.
static void saveCommand(const char* argument) {
  const std::string name = fileName(argument);
  const char* path = name.c_str();
  if (*path == 0) {
    std::fputs(" Escriba GUARDAR y el nombre del fichero, por ejemplo: guardar partida.pgn\n", stdout);
    return;
  }
  const PathKind kind = pathKind(path);
  if (kind == PathKind::FOLDER) {
    std::printf(" No se puede escribir el fichero %s: es una carpeta\n", path);
    return;
  }
  if (kind == PathKind::OTHER) {
    std::printf(" El fichero %s ya existe.", path);
    char answer[ANSWER_BUFFER_SIZE];
    readCommand(" Escriba SI para sustituirlo: ", answer, ANSWER_BUFFER_SIZE);
    if (std::strcmp(answer, "SI") != 0 && std::strcmp(answer, "S") != 0) {
      std::fputs(" No se ha guardado nada\n", stdout);
      return;
    }
  }
  saveGame(path);
}

// "CARGAR FICHERO": a game from a PGN file, or a position from a FEN line;
// play goes on from its last position.
static void loadCommand(const char* argument) {
  const std::string name = fileName(argument);
  const char* path = name.c_str();
  if (*path == 0) {
    std::fputs(" Escriba CARGAR y el nombre del fichero, por ejemplo: cargar partida.pgn\n", stdout);
    return;
  }
  if (!loadGame(path)) return;
  printSideToMove();
}

// "FUERZA N": the engine plays at about N Elo; "FUERZA" alone: full strength.
static void strengthOffCommand() {
  setStrengthLimit(0, 0);
  std::fputs(" Fuerza: sin limite\n", stdout);
}
static void strengthCommand(const char* argument) {
  char* end = nullptr;
  const long elo = std::strtol(argument, &end, 10);
  while (*end == ' ') end++;
  if (end == argument || *end != 0 || elo < STRENGTH_ELO_MIN || elo > STRENGTH_ELO_MAX) {
    std::printf(" Fuerza: escriba FUERZA N, con N entre %d y %d Elo, o FUERZA sola para jugar sin limite\n",
                STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
    return;
  }
  setStrengthLimit(static_cast<int>(elo), static_cast<uint32_t>(clockMs()));
  std::printf(" Fuerza: %d Elo\n", strengthElo);
}

// "LIBRO FILE": the engine plays from that opening book while it has a move
// for the position; "LIBRO" alone: without a book. The file's name is taken
// as typed (in double quotes when it has blanks at its ends).
static void bookOffCommand() {
  ownBook = false;
  closeBook();
  std::fputs(" Libro: sin libro\n", stdout);
}
static void bookCommand(const char* argument) {
  const std::string path = fileName(argument);
  const BookError e = openBook(path);
  if (e != BookError::NONE) {
    ownBook = false;
    std::printf(" Libro: %s %s; se juega sin libro\n", path.c_str(), bookErrorText(e, true));
    return;
  }
  ownBook = true;
  std::printf(" Libro: %s\n", path.c_str());
}

// "DOS": the engine stops (or resumes) answering the user's moves.
static void twoPlayerCommand() {
  twoPlayerMode = !twoPlayerMode;
  std::fputs(twoPlayerMode ? " Jugador-Jugador SI" : " Jugador-Jugador NO", stdout);
}

// "TEST": the built-in positions; the last one's move is the engine's.
static void testCommand() {
  runTestSuite();
  for (int ply = 1; ply <= gamePly; ply++) playerOfPly[ply] = Player::ENGINE;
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
    {"TEST", testCommand},
    {"NEW", newGame},
    {"EDIT", editBoard},
    {"D", printBoard},
    {"R", takeBackCommand},
    {"C", switchSideCommand},
    {"GO", goCommand},
    {"AUTO", autoCommand},
    {"DOS", twoPlayerCommand},
    {"N", levelDialogue},
    {"JUGADAS", listMovesCommand},
    {"PISTA", hintCommand},
    {"PGN", pgnCommand},
    {"FUERZA", strengthOffCommand},
    {"LIBRO", bookOffCommand},
};

// Whether the line starts with two squares: the coordinate form ("E2E4",
// "E7E8C"), which keeps its own reading and refusals.
static bool coordinateForm(const char* line) {
  return std::strlen(line) >= 4 && parseSquare(line) != 0 && parseSquare(line + 2) != 0;
}

// A line in standard or long algebraic notation: played when exactly one
// legal move fits it; otherwise a message says why not and the position
// stays. Returns false when the line is no move in that notation.
static bool playNotatedMove(const char* line) {
  const SanMatch match = matchTypedMove(line);
  const std::vector<Move> legal = legalMoves();
  switch (match.kind) {
    case SanMatch::NOT_A_MOVE: return false;
    case SanMatch::NONE: std::printf(" Ninguna jugada legal corresponde a %s\n", line); break;
    case SanMatch::LEAVES_KING_ATTACKED: std::printf(" La jugada %s dejaria al rey en jaque\n", line); break;
    case SanMatch::SEVERAL: {
      std::vector<std::string> readings;
      char coordinates[6];
      for (const Move& m : match.moves)
        readings.push_back(sanText(m, legal, PieceLetters::SPANISH) + " (" + uciMoveText(m.from, m.to, m.promotion, coordinates) + ")");
      std::sort(readings.begin(), readings.end());
      std::string choices;
      for (const std::string& r : readings) choices += (choices.empty() ? "" : ", ") + r;
      std::printf(" La jugada %s es ambigua: puede ser %s\n", line, choices.c_str());
      break;
    }
    case SanMatch::ONE:
      if (!playLegalMove(match.moves[0])) std::fputs(REFUSAL_TEXT, stdout);
      break;
  }
  return true;
}

// Any other line is a move of the user's: coordinates as the protocols
// write them, else standard notation. After the move, whatever its notation,
// the end or draw it made is announced, except a mate or stalemate the
// engine's think reports itself, whose winner is then named after it. The
// engine's own moves announce theirs.
static void playUserLine(char* line, const char* typed) {
  const int before = gamePly;
  const bool coordinates = coordinateForm(line);
  if (coordinates) {
    // "E7E8=N": the letter after "=" names the promotion.
    if (line[4] == '=') std::memmove(line + 4, line + 5, std::strlen(line + 5) + 1);
    if (!enterUserMove(line)) {
      std::fputs(REFUSAL_TEXT, stdout);
      return;
    }
  } else if (!playNotatedMove(typed)) {
    std::fputs(REFUSAL_TEXT, stdout);
    return;
  }
  if (gamePly == before) return;
  playerOfPly[gamePly] = Player::PERSON;
  const GameEnd end = gameEnd();
  const bool mate = end == GameEnd::WHITE_MATES || end == GameEnd::BLACK_MATES;
  if (end == GameEnd::NONE) announceCheck();
  if (twoPlayerMode || (!mate && end != GameEnd::STALEMATE)) announceGameEnd(end);
  if (twoPlayerMode) return;
  printSideToMove();
  engineTurn();
  if (mate) announceGameEnd(end);
}

// The words followed by an argument: the rest of the line, blanks before
// it dropped, as typed (file names keep their case).
struct ArgumentCommand {
  const char* word;
  void (*action)(const char* argument);
};
static const ArgumentCommand argumentCommands[] = {
    {"FUERZA", strengthCommand},
    {"GUARDAR", saveCommand},
    {"CARGAR", loadCommand},
    {"LIBRO", bookCommand},
    {"N", levelAnswer},
};

void obeyConsoleLine(char* line, const char* typed) {
  if (typed == nullptr) typed = line;
  for (const ConsoleCommand& c : consoleCommands)
    if (std::strcmp(line, c.word) == 0) {
      c.action();
      return;
    }
  for (const ArgumentCommand& c : argumentCommands) {
    const size_t n = std::strlen(c.word);
    if (std::strncmp(line, c.word, n) != 0 || (line[n] != ' ' && line[n] != '\t' && line[n] != 0)) continue;
    // "FUERZA" alone is a command word of its own (full strength), "N"
    // alone asks for the level.
    const char* argument = typed + n;
    while (*argument == ' ' || *argument == '\t') argument++;
    c.action(argument);
    return;
  }
  playUserLine(line, typed);
}

void consoleLoop() {
  char line[COMMAND_BUFFER_SIZE], typed[COMMAND_BUFFER_SIZE];
  for (;;) {
    if (!readConsoleLine(CONSOLE_PROMPT, line, COMMAND_BUFFER_SIZE, typed)) quitProgram();  // closed input acts as QUIT
    obeyConsoleLine(line, typed);
  }
}
