// The UCI protocol driver: a flat dispatcher on the first word of each line.
// It keeps the GUI's game on the shared position (playing only the moves it
// has not seen yet when the game goes on, so the transposition table and the
// game history live on), turns the "go" limits into the budget `level` and
// the depth limit the search obeys, and lets the search name its move: in
// UCI mode the root prints "bestmove" and does not play it.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "search/search.h"

using Words = std::vector<std::string>;

namespace {

// A line longer than this is refused whole (a game of MAX_GAME_PLY moves
// fits many times over).
constexpr size_t UCI_LINE_LIMIT = 65536;

struct UciSession {
  bool gameKnown;        // the current game was set up here, from startFen
  std::string startFen;  // empty for the start position
  bool infinite;         // the running "go" thinks until "stop"
  bool hasPending;       // a line that ended a held move, obeyed next
  std::string pendingLine;
};
UciSession session;

}  // namespace

char* uciMoveText(int from, int to, int promotion, char* out) {
  squareName(from, out);
  squareName(to, out + 2);
  out[4] = promotion != 0 ? protocolPieceLetters[promotion] : 0;
  out[5] = 0;
  return out;
}

// "info string PROBLEM TEXT": a refused line, naming what was refused.
static void infoString(const char* problem, const std::string& text = "") {
  std::printf("info string %s%s%s\n", problem, text.empty() ? "" : " ", text.c_str());
}

static std::string joined(const Words& words, size_t first, size_t end) {
  std::string text;
  for (size_t i = first; i < end; i++) text += (i > first ? " " : "") + words[i];
  return text;
}

// Reads one line without its line feed (and a carriage return before it).
// False at end of input before any character. Too long a line is reported
// and skipped.
static bool readUciLine(std::string& line) {
  for (;;) {
    line.clear();
    bool tooLong = false;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') {
      if (line.size() < UCI_LINE_LIMIT)
        line += static_cast<char>(c);
      else
        tooLong = true;
    }
    if (c == EOF && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!tooLong) return true;
    infoString("line too long");
    std::fflush(stdout);
    if (c == EOF) return false;
  }
}

static Words splitWords(const std::string& line) {
  Words words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) i++;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') i++;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// ---- Games ----

// Starts the game afresh from the start position (fen empty) or a FEN text;
// false when the FEN is no legal position.
static bool startGame(const std::string& fen) {
  if (fen.empty()) {
    newGame();
    return true;
  }
  return setupFromFen(fen.c_str());
}

// Plays one move given in UCI coordinates through the user-move rules; it
// stands only if it is exactly the text of the move played (so "e7e8" does
// not pass for a promotion, nor "e2e4q" for a pawn step).
static bool playUciMove(const std::string& text) {
  if (text.size() < 4 || text.size() > 5) return false;
  char entry[6];
  text.copy(entry, text.size());
  entry[text.size()] = 0;
  if (!enterUserMove(entry)) return false;
  const UndoRecord& played = undoStack[gamePly];
  char name[6];
  if (text == uciMoveText(played.from, played.to, played.promotion, name)) return true;
  takeBack();
  return false;
}

// The current game's moves, oldest first.
static Words gameMoves() {
  Words moves;
  char name[6];
  for (int k = 1; k <= gamePly; k++)
    moves.push_back(uciMoveText(undoStack[k].from, undoStack[k].to, undoStack[k].promotion, name));
  return moves;
}

static bool isPrefix(const Words& shorter, const Words& longer) {
  if (shorter.size() > longer.size()) return false;
  for (size_t i = 0; i < shorter.size(); i++)
    if (shorter[i] != longer[i]) return false;
  return true;
}

// Plays the moves from index `from` on; an illegal one ends the list there.
static void playMoves(const Words& moves, size_t from) {
  for (size_t i = from; i < moves.size(); i++) {
    if (!gameMoveFits()) {
      infoString("game too long, move not played", moves[i]);
      return;
    }
    if (!playUciMove(moves[i])) {
      infoString("illegal move", moves[i]);
      return;
    }
  }
}

// "position startpos [moves ...]" or "position fen FEN [moves ...]".
static void positionCommand(const Words& words) {
  size_t i = 1;
  std::string fen;
  if (i < words.size() && words[i] == "startpos") {
    i++;
  } else if (i < words.size() && words[i] == "fen") {
    const size_t first = ++i;
    while (i < words.size() && words[i] != "moves") i++;
    // At least the placement and the side to move.
    if (i - first < 2 || (words[first + 1] != "w" && words[first + 1] != "b")) {
      infoString("malformed position", joined(words, 1, words.size()));
      return;
    }
    fen = joined(words, first, i);
  } else {
    infoString("malformed position", joined(words, 1, words.size()));
    return;
  }
  if (i < words.size() && words[i] != "moves") {
    infoString("malformed position", joined(words, i, words.size()));
    return;
  }
  const Words moves(words.begin() + static_cast<std::ptrdiff_t>(i < words.size() ? i + 1 : i), words.end());

  const Words current = gameMoves();
  if (session.gameKnown && session.startFen == fen && isPrefix(current, moves)) {
    playMoves(moves, current.size());
    return;
  }
  if (!startGame(fen)) {
    infoString("illegal position", fen);
    // The game before is set up again: nothing changes but the tables.
    if (session.gameKnown) {
      startGame(session.startFen);
      playMoves(current, 0);
    } else {
      session.gameKnown = true;
      session.startFen.clear();
    }
    return;
  }
  session.gameKnown = true;
  session.startFen = fen;
  playMoves(moves, 0);
}

// ---- Searches ----

// A number of "go" within [lo, hi]; unbounded values stop at the limits of
// an int, as every number of the xboard driver does.
static int within(long long v, long long lo = INT_MIN, long long hi = INT_MAX) {
  return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

void applyGoLimits(const GoLimits& g) {
  const int own = sideIndex(sideToMove), other = 1 - own;
  if (g.depth) {
    // As "sd": the depth alone limits the search. Deeper iterations than
    // the per-ply tables would find nothing more.
    maxDepth = within(*g.depth, 0, MAX_PLY);
    level = 33554432;
  }
  if (g.infinite) {
    level = INT_MAX;
  } else if (g.moveTimeMs) {
    level = within(*g.moveTimeMs, 1);
    movesToGo = 1;  // 4 or less: the search stops at the budget
  } else if (g.timeMs[own]) {
    setThinkBudget(within(*g.timeMs[own]), within(g.timeMs[other].value_or(0)),
                   within(g.incrementMs[own].value_or(0), 0), within(g.movesToGo.value_or(0)));
  }
}

// Reads the words after "go"; false, with the word at fault named, when one
// is unknown or its number is missing or malformed.
static bool readGoLimits(const Words& words, GoLimits& g) {
  for (size_t i = 1; i < words.size(); i++) {
    const std::string& word = words[i];
    if (word == "infinite") {
      g.infinite = true;
      continue;
    }
    const struct {
      const char* word;
      std::optional<long long>* target;
    } limits[] = {{"depth", &g.depth},         {"movetime", &g.moveTimeMs},       {"wtime", &g.timeMs[0]},
                  {"btime", &g.timeMs[1]},     {"winc", &g.incrementMs[0]},       {"binc", &g.incrementMs[1]},
                  {"movestogo", &g.movesToGo}};
    std::optional<long long>* target = nullptr;
    for (const auto& limit : limits)
      if (word == limit.word) target = limit.target;
    if (target == nullptr) {
      infoString("unknown go argument", word);
      return false;
    }
    const char* text = i + 1 < words.size() ? words[i + 1].c_str() : "";
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);  // saturates at the limits of long long
    if (end == text || *end != 0) {
      infoString("malformed go argument", joined(words, i, i + 2 < words.size() ? i + 2 : words.size()));
      return false;
    }
    *target = value;
    i++;
  }
  return true;
}

// "go": the limits hold for this search only; the settings are restored
// afterwards, so a "go" without limits thinks with the current `level`.
static void goCommand(const Words& words) {
  GoLimits limits;
  if (!readGoLimits(words, limits)) return;
  const int savedLevel = level, savedDepth = maxDepth, savedMovesToGo = movesToGo;
  applyGoLimits(limits);
  session.infinite = limits.infinite;
  thinkAndMove();
  session.infinite = false;
  level = savedLevel;
  maxDepth = savedDepth;
  movesToGo = savedMovesToGo;
}

// ---- Dispatcher ----

static void identify(const Words&) {
  std::printf("id name Velmora II %s\n", VERSION_TEXT);
  std::printf("id author the Velmora II developers\n");
  std::printf("option name UCI_LimitStrength type check default false\n");
  std::printf("option name UCI_Elo type spin default %d min %d max %d\n", UCI_ELO_DEFAULT, STRENGTH_ELO_MIN,
              STRENGTH_ELO_MAX);
  std::printf("uciok\n");
}

// The strength limit: UCI_LimitStrength switches it on, at UCI_Elo.
static bool limitStrength = false;
static int limitElo = UCI_ELO_DEFAULT;
static void applyStrengthOptions() {
  setStrengthLimit(limitStrength ? limitElo : 0, static_cast<uint32_t>(clockMs()));
}

static void setOptionCommand(const Words& words) {
  if (words.size() != 5 || words[1] != "name" || words[3] != "value") return;
  if (words[2] == "UCI_LimitStrength") {
    limitStrength = words[4] == "true";
    applyStrengthOptions();
  } else if (words[2] == "UCI_Elo") {
    limitElo = std::clamp(std::atoi(words[4].c_str()), STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
    applyStrengthOptions();
  }
}

static void readyCommand(const Words&) { std::printf("readyok\n"); }

static void newGameCommand(const Words&) {
  newGame();
  session.gameKnown = true;
  session.startFen.clear();
}

static void quitCommand(const Words&) { quitProgram(); }

// Accepted and ignored: no options are announced, and the engine does not
// ponder or need registering.
static void ignoreCommand(const Words&) {}

struct UciCommand {
  const char* word;
  void (*action)(const Words&);
  bool endsHeldMove;  // after "go infinite", obeyed only once the best move is out
};
static const UciCommand uciCommands[] = {
    {"uci", identify, false},          {"isready", readyCommand, false},    {"ucinewgame", newGameCommand, true},
    {"position", positionCommand, true}, {"go", goCommand, true},           {"stop", ignoreCommand, true},
    {"quit", quitCommand, true},        {"setoption", setOptionCommand, false}, {"debug", ignoreCommand, false},
    {"ponderhit", ignoreCommand, false}, {"register", ignoreCommand, false},
};

static const UciCommand* findCommand(const Words& words) {
  if (words.empty()) return nullptr;
  for (const UciCommand& c : uciCommands)
    if (words[0] == c.word) return &c;
  return nullptr;
}

static void obeyUciLine(const std::string& line) {
  const Words words = splitWords(line);
  if (words.empty()) return;  // an empty line is skipped
  const UciCommand* command = findCommand(words);
  if (command != nullptr)
    command->action(words);
  else
    infoString("unknown command", words[0]);
}

void holdBestMove() {
  if (!session.infinite) return;
  session.infinite = false;
  std::string line;
  for (;;) {
    std::fflush(stdout);
    if (!readUciLine(line)) return;  // end of input: the move, then the loop ends
    const UciCommand* command = findCommand(splitWords(line));
    if (command == nullptr || !command->endsHeldMove) {
      obeyUciLine(line);
      continue;
    }
    if (command->word != std::string("stop")) {
      session.pendingLine = line;
      session.hasPending = true;
    }
    return;
  }
}

void uciLoop() {
  session = UciSession();
  // The line feed ends the console's prompt, so that the GUI reads the
  // identification as lines of their own.
  std::printf("\n");
  identify({});
  std::string line;
  for (;;) {
    std::fflush(stdout);
    if (session.hasPending) {
      line = session.pendingLine;
      session.hasPending = false;
    } else if (!readUciLine(line)) {
      return;
    }
    obeyUciLine(line);
  }
}
