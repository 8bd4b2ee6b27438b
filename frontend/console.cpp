// The console dialogue: prompt, line reading, the command words and the level
// dialogue. Every line is upper-cased and compared whole with the command
// words; a line that is none of them is tried as a move.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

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

// The last command line as typed, before upper-casing: what a file name
// given at the console is taken from.
static char lineAsTyped[COMMAND_BUFFER_SIZE];

bool readConsoleLine(const char* prompt, char* buffer, int size) {
  std::fputs(prompt, stdout);
  consolePromptOpen = true;
  std::fflush(stdout);
  if (!readLine(buffer, size)) return false;
  if (size <= COMMAND_BUFFER_SIZE) std::memcpy(lineAsTyped, buffer, static_cast<size_t>(size));
  for (char* p = buffer; *p != 0; p++) *p = asciiUpper(*p);
  return true;
}

char* readCommand(const char* prompt, char* buffer, int size) {
  if (!readConsoleLine(prompt, buffer, size)) quitProgram();  // closed input acts as QUIT
  return buffer;
}

void connectSearchHooks() {
  searchHooks = SearchHooks{holdBestMove, printSideToMove, uciInputStopsSearch, bookMoveForThink};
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

// Which game moves the engine made (by ply), for the players of the game
// record.
static bool engineMoved[MAX_GAME_PLY + 1];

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

// The engine thinks and plays; after its move, the end or draw it made is
// announced. A mate the think has announced itself ("... ganan JAQUE MATE")
// is not repeated; after the think's other mate texts, which end without a
// line feed, the announcement starts a line of its own.
static void engineTurn() {
  const int before = gamePly;
  thinkAndMove();
  if (gamePly == before) return;
  engineMoved[gamePly] = true;
  const GameEnd end = gameEnd();
  const bool mateTextPrinted = lastThinkScore >= MATE_ANNOUNCED;
  if (end == GameEnd::NONE || (mateTextPrinted && (end == GameEnd::WHITE_MATES || end == GameEnd::BLACK_MATES)))
    return;
  if (mateTextPrinted) std::fputs("\n", stdout);
  announceGameEnd(end);
}

// "GO": the engine plays the side to move.
static void goCommand() {
  twoPlayerMode = 0;
  engineTurn();
}

// "AUTO": the engine plays both sides for 30 moves; a side left without a
// legal move ends the run after its result text.
static void autoCommand() {
  twoPlayerMode = 0;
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
  for (const Move& m : legal) names.push_back(sanText(m, legal));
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
  std::printf(" Pista: %s (%s), valoracion %.2f\n", sanText(best, legal).c_str(),
              uciMoveText(best.from, best.to, best.promotion, coordinates), score / 100.0);
}

// "PGN": the game so far as a game record, on the screen.
static void pgnCommand() {
  const GameRecord record = gameRecord();
  const std::string engineName = std::string("Velmora II ") + VERSION_TEXT;
  // A side's player: whoever made its newest move; with no move yet, the
  // engine is Black unless two persons play.
  std::string players[2] = {"Jugador", twoPlayerMode ? "Jugador" : engineName};
  for (size_t i = 0; i < record.moves.size(); i++)
    players[sideIndex(record.moves[i].mover)] = engineMoved[i + 1] ? engineName : "Jugador";

  char date[16] = "????.??.??";
  const std::time_t now = std::time(nullptr);
  std::tm utc;
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(date, sizeof date, "%Y.%m.%d", &utc);
  const bool setUp = record.startFen != "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const char* result = gameResultText(record.end);

  std::printf("[Event \"Partida en la consola\"]\n[Site \"?\"]\n[Date \"%s\"]\n[Round \"-\"]\n", date);
  std::printf("[White \"%s\"]\n[Black \"%s\"]\n[Result \"%s\"]\n", players[0].c_str(), players[1].c_str(), result);
  if (setUp) std::printf("[SetUp \"1\"]\n[FEN \"%s\"]\n", record.startFen.c_str());
  std::printf("\n");

  std::string text, line;
  auto word = [&](const std::string& w) {
    if (!line.empty() && line.size() + 1 + w.size() > 79) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + w;
  };
  int moveNumber = 1;
  bool numberDue = true;
  for (const GameRecordMove& m : record.moves) {
    // A switch of the side to move shows as a null move of the side passed over.
    if (m.sideSwitched) {
      if (m.mover == BLACK) word(std::to_string(moveNumber) + ".");
      word("--");
      if (m.mover == WHITE) moveNumber++;
      numberDue = true;
    }
    if (m.mover == WHITE)
      word(std::to_string(moveNumber) + ".");
    else if (numberDue)
      word(std::to_string(moveNumber) + "...");
    word(m.san);
    numberDue = false;
    if (m.mover == BLACK) moveNumber++;
  }
  static const char* const drawNames[] = {"", "", "", "{Tablas por rey ahogado}", "{Tablas por material insuficiente}",
                                          "{Tablas por la regla de los cincuenta movimientos}",
                                          "{Tablas por triple repeticion}"};
  const char* comment = drawNames[static_cast<int>(record.end)];
  if (*comment != 0) word(comment);
  word(result);
  text += line + "\n";
  std::printf("%s\n", text.c_str());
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
// for the position; "LIBRO" alone: without a book. The file's name keeps
// the letters as typed (the line itself is upper-cased).
static void bookOffCommand() {
  ownBook = false;
  closeBook();
  std::fputs(" Libro: sin libro\n", stdout);
}
static void bookCommand(const char* upperArgument) {
  // The typed line is used when it is the line being obeyed.
  const char* argument = upperArgument;
  const size_t offset = static_cast<size_t>(6);
  bool typed = std::strlen(lineAsTyped) > offset;
  for (size_t i = 0; typed && i <= std::strlen(lineAsTyped); i++)
    typed = asciiUpper(lineAsTyped[i]) == (i < offset ? "LIBRO "[i] : upperArgument[i - offset]);
  if (typed) argument = lineAsTyped + offset;
  std::string path(argument);
  while (!path.empty() && path.front() == ' ') path.erase(path.begin());
  while (!path.empty() && path.back() == ' ') path.pop_back();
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
  switch (match.kind) {
    case SanMatch::NOT_A_MOVE: return false;
    case SanMatch::NONE: std::printf(" Ninguna jugada legal corresponde a %s\n", line); break;
    case SanMatch::LEAVES_KING_ATTACKED: std::printf(" La jugada %s dejaria al rey en jaque\n", line); break;
    case SanMatch::SEVERAL: {
      const std::vector<Move> legal = legalMoves();
      std::vector<std::string> readings;
      char coordinates[6];
      for (const Move& m : match.moves)
        readings.push_back(sanText(m, legal) + " (" + uciMoveText(m.from, m.to, m.promotion, coordinates) + ")");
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
static void playUserLine(char* line) {
  const int before = gamePly;
  const bool coordinates = coordinateForm(line);
  if (coordinates) {
    // "E7E8=N": the letter after "=" names the promotion.
    if (line[4] == '=') std::memmove(line + 4, line + 5, std::strlen(line + 5) + 1);
    if (!enterUserMove(line)) {
      std::fputs(REFUSAL_TEXT, stdout);
      return;
    }
  } else if (!playNotatedMove(line)) {
    std::fputs(REFUSAL_TEXT, stdout);
    return;
  }
  if (gamePly == before) return;
  engineMoved[gamePly] = false;
  const GameEnd end = gameEnd();
  const bool mate = end == GameEnd::WHITE_MATES || end == GameEnd::BLACK_MATES;
  if (twoPlayerMode || (!mate && end != GameEnd::STALEMATE)) announceGameEnd(end);
  if (twoPlayerMode) return;
  printSideToMove();
  engineTurn();
  if (mate) announceGameEnd(end);
}

void obeyConsoleLine(char* line) {
  for (const ConsoleCommand& c : consoleCommands)
    if (std::strcmp(line, c.word) == 0) {
      c.action();
      return;
    }
  if (std::strncmp(line, "FUERZA ", 7) == 0) {
    strengthCommand(line + 7);
    return;
  }
  if (std::strncmp(line, "LIBRO ", 6) == 0) {
    bookCommand(line + 6);
    return;
  }
  playUserLine(line);
}

void consoleLoop() {
  char line[COMMAND_BUFFER_SIZE];
  for (;;) obeyConsoleLine(readCommand(CONSOLE_PROMPT, line, COMMAND_BUFFER_SIZE));
}
