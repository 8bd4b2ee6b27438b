// The UCI protocol driver: a flat dispatcher on the first word of each line.
// It keeps the GUI's game on the shared position (playing only the moves it
// has not seen yet when the game goes on, so the transposition table and the
// game history live on), turns the "go" limits into the budget `level` and
// the depth limit the search obeys, and names the move the search chose: in
// UCI mode the root neither plays nor names it.
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/book.h"
#include "game/game.h"
#include "game/notation.h"
#include "search/search.h"
#include "uci/uci.h"

using Words = std::vector<std::string>;

namespace {

// The clock of a think: what "ponderhit" changes, and nothing else (the
// helpers read the depth and node limits, fixed when the search starts).
struct ThinkClock {
  int level;
  int movesToGo;
  bool wholeBudget;
};
ThinkClock currentClock() { return {level, movesToGo, wholeBudget}; }
void setClock(const ThinkClock& c) {
  level = c.level;
  movesToGo = c.movesToGo;
  wholeBudget = c.wholeBudget;
}

// A line longer than this is refused whole (a game of MAX_GAME_PLY moves
// fits many times over).
constexpr size_t UCI_LINE_LIMIT = 65536;

struct UciSession {
  bool gameKnown;        // the current game was set up here, from startFen
  std::string startFen;  // empty for the start position
  // Standard input is read in blocks into `input`; lines are taken from it
  // whole, so that the search can look at what has arrived without waiting
  // for a line to end.
  std::string input;
  bool inputEnded;
  bool discarding;  // the rest of a line too long to keep is being dropped
  // The running "go" (its "bestmove" is not out yet).
  bool searching;
  bool holdMove;        // "infinite" or "ponder": the move waits for "stop" (or "ponderhit")
  bool pondering;       // "go ponder" before its "ponderhit"
  ThinkClock ponderhitClock;  // the clock of that "go", which "ponderhit" puts in force
  bool ponderInfinite;        // "go ponder infinite": after "ponderhit" the move still waits for "stop"
  // The last "position" was refused: there is no position to search.
  bool positionRefused;
  bool stopAsked;       // "stop", or a line that needs the search over, has arrived
  Words lateOptions;    // "setoption" lines that arrived during the search
};
UciSession session;

}  // namespace

// "info string PROBLEM TEXT": a refused line, naming what was refused.
static void infoString(const char* problem, const std::string& text = "") {
  std::printf("info string %s%s%s\n", problem, text.empty() ? "" : " ", text.c_str());
}

static std::string joined(const Words& words, size_t first, size_t end) {
  std::string text;
  for (size_t i = first; i < end; i++) text += (i > first ? " " : "") + words[i];
  return text;
}

// Adds what standard input holds to the input buffer: waits for it when
// `wait` is set, otherwise only takes what is there now. False when nothing
// was added (input ended, or nothing waiting).
static bool readInput(bool wait) {
  if (session.inputEnded) return false;
  if (!wait && !pollInput()) return false;
  char block[4096];
  ssize_t n;
  do {
    n = read(0, block, sizeof block);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    session.inputEnded = true;
    return false;
  }
  session.input.append(block, static_cast<size_t>(n));
  return true;
}

// Takes the next whole line (without its line feed, and a carriage return
// before it) out of the input buffer; false when no whole line is there. At
// the end of input a last line without its line feed counts. Too long a line
// is reported and dropped.
static bool takeLine(std::string& line) {
  for (;;) {
    const size_t end = session.input.find('\n');
    if (end == std::string::npos) {
      if (session.input.size() > UCI_LINE_LIMIT) {
        session.input.clear();
        session.discarding = true;
      }
      if (!session.inputEnded || (session.input.empty() && !session.discarding)) return false;
      line.swap(session.input);
      session.input.clear();
    } else {
      line = session.input.substr(0, end);
      session.input.erase(0, end + 1);
    }
    if (session.discarding || line.size() > UCI_LINE_LIMIT) {
      session.discarding = false;
      infoString("line too long");
      std::fflush(stdout);
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
}

// Puts a line back in front of the input, to be taken again.
static void giveBack(const std::string& line) { session.input.insert(0, line + "\n"); }

// The next line, waiting for it; false once input has ended.
static bool readUciLine(std::string& line) {
  while (!takeLine(line))
    if (!readInput(true) && !takeLine(line)) return false;
  return true;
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
  return setupGameFromFen(fen.c_str());  // the refused text is named by the caller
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
      session.positionRefused = true;
      return;
    }
    fen = joined(words, first, i);
  } else {
    infoString("malformed position", joined(words, 1, words.size()));
    session.positionRefused = true;
    return;
  }
  if (i < words.size() && words[i] != "moves") {
    infoString("malformed position", joined(words, i, words.size()));
    session.positionRefused = true;
    return;
  }
  session.positionRefused = false;
  const Words moves(words.begin() + static_cast<std::ptrdiff_t>(i < words.size() ? i + 1 : i), words.end());

  const Words current = gameMoves();
  if (session.gameKnown && session.startFen == fen && isPrefix(current, moves)) {
    playMoves(moves, current.size());
    return;
  }
  if (!startGame(fen)) {
    infoString("illegal position", fen);
    session.positionRefused = true;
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
  wholeBudget = false;
  if (g.depth) {
    // As "sd": the depth alone limits the search. Deeper iterations than
    // the per-ply tables would find nothing more.
    maxDepth = within(*g.depth, 0, MAX_PLY);
    level = DEPTH_ONLY_BUDGET_MS;
  }
  if (g.mate) {
    // A mate in n moves is found within 2n - 1 plies; the iterations stop
    // two later (room for the pruning near the horizon), or at a smaller
    // depth limit. The search stops as soon as a mate is proven.
    const int plies = within(2 * std::min<long long>(std::max<long long>(*g.mate, 1), MAX_PLY) + 1, 1, MAX_PLY);
    if (!g.depth || plies < maxDepth) maxDepth = plies;
    level = DEPTH_ONLY_BUDGET_MS;
  }
  if (g.nodes) {
    nodeLimit = std::max<long long>(*g.nodes, 1);
    level = DEPTH_ONLY_BUDGET_MS;
  }
  if (g.infinite || g.ponder) {
    // Pondering thinks without a clock until "ponderhit" puts it in force.
    level = INT_MAX;
  } else if (g.moveTimeMs) {
    // All of the time less the overhead, stopped at the budget (a movesToGo
    // of 4 or less) whichever root move is searched.
    level = within(*g.moveTimeMs - moveOverheadMs, 1);
    movesToGo = 1;
    wholeBudget = true;
  } else if (g.timeMs[own]) {
    // The overhead (the GUI's and the pipes' share of every move) is off the clock first.
    setThinkBudget(static_cast<long long>(within(*g.timeMs[own])) - moveOverheadMs, within(g.timeMs[other].value_or(0)),
                   within(g.incrementMs[own].value_or(0), 0), within(g.movesToGo.value_or(0)));
  }
}

// The words of "go" that take a number.
static std::optional<long long>* numberTarget(GoLimits& g, const std::string& word) {
  const struct {
    const char* word;
    std::optional<long long>* target;
  } limits[] = {{"depth", &g.depth},     {"movetime", &g.moveTimeMs},   {"wtime", &g.timeMs[0]},
                {"btime", &g.timeMs[1]}, {"winc", &g.incrementMs[0]},   {"binc", &g.incrementMs[1]},
                {"movestogo", &g.movesToGo}, {"nodes", &g.nodes},       {"mate", &g.mate}};
  for (const auto& limit : limits)
    if (word == limit.word) return limit.target;
  return nullptr;
}

static bool isGoWord(const std::string& word) {
  GoLimits scratch;
  return word == "infinite" || word == "ponder" || word == "searchmoves" || numberTarget(scratch, word) != nullptr;
}

// Reads the words after "go". A word the engine does not know, with the
// words up to the next known one, and a number that is missing or malformed
// are skipped with an info string; the search runs with the rest.
void readGoLimits(const Words& words, GoLimits& g) {
  for (size_t i = 1; i < words.size(); i++) {
    const std::string& word = words[i];
    if (word == "infinite") {
      g.infinite = true;
    } else if (word == "ponder") {
      g.ponder = true;
    } else if (word == "searchmoves") {
      while (i + 1 < words.size() && !isGoWord(words[i + 1])) g.searchMoves.push_back(words[++i]);
    } else if (std::optional<long long>* target = numberTarget(g, word)) {
      const char* text = i + 1 < words.size() && !isGoWord(words[i + 1]) ? words[i + 1].c_str() : "";
      char* end = nullptr;
      const long long value = std::strtoll(text, &end, 10);  // saturates at the limits of long long
      if (*text != 0) i++;
      if (end == text || *end != 0)
        infoString("malformed go argument", *text != 0 ? word + " " + text : word);
      else
        *target = value;
    } else {
      size_t last = i;
      while (last + 1 < words.size() && !isGoWord(words[last + 1])) last++;
      infoString("unknown go argument", joined(words, i, last + 1));
      i = last;
    }
  }
}

// "searchmoves": the root may choose only among the listed moves that are
// legal here; one that is not is named. None legal: the restriction is
// dropped.
static void restrictRoot(const Words& texts) {
  rootChoices.count = 0;
  for (const std::string& text : texts) {
    if (!gameMoveFits() || !playUciMove(text)) {
      infoString("searchmoves: no legal move", text);
      continue;
    }
    const UndoRecord& played = undoStack[gamePly];
    bool listed = false;
    for (int k = 0; k < rootChoices.count; k++)
      listed = listed || (rootChoices.moves[k].from == played.from && rootChoices.moves[k].to == played.to &&
                          rootChoices.moves[k].promotion == played.promotion);
    if (!listed && rootChoices.count < MAX_ROOT_CHOICES)
      rootChoices.moves[rootChoices.count++] = {played.from, played.to, played.promotion};
    takeBack();
  }
  if (!texts.empty() && rootChoices.count == 0) infoString("searchmoves: none legal, every move is searched");
}

static void holdBestMove();

// "go": the limits hold for this search only; the settings are restored
// afterwards. Exactly one "bestmove" answers it, printed here once the
// search (and its helpers) are done.
static void goCommand(const Words& words) {
  GoLimits limits;
  readGoLimits(words, limits);
  if (session.positionRefused) {
    // Searching the game before the refused line would answer a position
    // the GUI no longer has.
    infoString("no position to search, the last position was refused");
    std::printf("bestmove 0000\n");
    return;
  }
  // A "go" that names no limit at all (a bare "go", or one with only
  // "searchmoves") searches until "stop". One whose limits were all
  // malformed thinks with the current budget.
  if (std::none_of(words.begin() + 1, words.end(), [](const std::string& w) { return isGoWord(w) && w != "searchmoves"; }))
    limits.infinite = true;
  const ThinkClock saved = currentClock();
  const int savedDepth = maxDepth;
  restrictRoot(limits.searchMoves);
  if (limits.ponder) {
    // The clock "ponderhit" will put in force, computed now for the side at
    // the root (during the search the side to move changes with every move).
    GoLimits hit = limits;
    hit.ponder = false;
    applyGoLimits(hit);
    session.ponderhitClock = currentClock();
    setClock(saved);
  }
  applyGoLimits(limits);
  session.searching = true;
  session.holdMove = limits.infinite || limits.ponder;
  session.pondering = limits.ponder;
  session.ponderInfinite = limits.infinite;
  session.stopAsked = false;
  // Analysis is never answered from the book: a search without end, one
  // among chosen moves, or one without a clock (a depth, a node count or a
  // mate asked for wants a score and a line).
  const bool clock = limits.moveTimeMs || limits.timeMs[0] || limits.timeMs[1];
  bookSuspended = limits.infinite || !limits.searchMoves.empty() || !clock;
  thinkAndMove();
  bookSuspended = false;
  holdBestMove();
  if (lastThinkEnd == ThinkEnd::MOVE_CHOSEN) {
    // A book move was found without a search: there is no line to report.
    if (!lastThinkFromBook) printFinalInfoLine();
  } else {
    printNoLegalMove(lastThinkEnd == ThinkEnd::MATED);
  }
  printBestMove();
  session.searching = session.holdMove = session.pondering = session.stopAsked = false;
  setClock(saved);
  maxDepth = savedDepth;
  nodeLimit = 0;
  rootChoices.count = 0;
  // Options set during the search take effect now, in their order.
  Words late;
  late.swap(session.lateOptions);
  for (const std::string& line : late) setOptionCommand(splitWords(line));
}

void printBestMove() {
  if (lastThinkEnd != ThinkEnd::MOVE_CHOSEN) {
    std::printf("bestmove 0000\n");
  } else {
    const Move& m = moveStack[0];
    char text[6], reply[6];
    std::printf("bestmove %s", uciMoveText(m.from, m.to, m.promotion, text));
    if (ponderReply(reply)) std::printf(" ponder %s", reply);
    std::printf("\n");
  }
  std::fflush(stdout);
}

// ---- Dispatcher ----

static void identify(const Words&) {
  std::printf("id name Velmora II %s\n", VERSION_TEXT);
  std::printf("id author the Velmora II developers\n");
  printUciOptions();
  std::printf("uciok\n");
}

static void readyCommand(const Words&) { std::printf("readyok\n"); }

static void newGameCommand(const Words&) {
  newGame();
  restartBookSeed();
  session.gameKnown = true;
  session.startFen.clear();
  session.positionRefused = false;
}

static void quitCommand(const Words&) { quitProgram(); }

// "debug on|off": the engine has no debugging output to switch.
static void debugCommand(const Words&) {}

// "stop" ends the running search; idle, it is ignored.
static void stopCommand(const Words&) {
  if (session.searching) session.stopAsked = true;
}

// "ponderhit": the GUI's opponent played the move pondered on; the search
// goes on as the timed search of its "go", counting the time already spent
// from the start of the pondering. Only the clock changes: the depth and
// node limits were fixed when the search started. Idle, it is ignored.
static void ponderhitCommand(const Words&) {
  if (!session.pondering) return;
  session.pondering = false;
  session.holdMove = session.ponderInfinite;
  setClock(session.ponderhitClock);
}

// Accepted and ignored: the engine needs no registering.
static void ignoreCommand(const Words&) {}

// What a line does while a search runs. Lines that answer or change nothing
// the search uses are obeyed at once; "setoption" waits for the search to
// end (the table cannot change under it); a line that needs the engine idle
// ends the search as "stop" does and is obeyed after the "bestmove".
enum class DuringSearch { OBEY, AFTER_SEARCH, ENDS_SEARCH };

struct UciCommand {
  const char* word;
  void (*action)(const Words&);
  DuringSearch duringSearch;
};
static const UciCommand uciCommands[] = {
    {"uci", identify, DuringSearch::OBEY},
    {"isready", readyCommand, DuringSearch::OBEY},
    {"debug", debugCommand, DuringSearch::OBEY},
    {"register", ignoreCommand, DuringSearch::OBEY},
    {"stop", stopCommand, DuringSearch::OBEY},
    {"ponderhit", ponderhitCommand, DuringSearch::OBEY},
    {"setoption", setOptionCommand, DuringSearch::AFTER_SEARCH},
    {"ucinewgame", newGameCommand, DuringSearch::ENDS_SEARCH},
    {"position", positionCommand, DuringSearch::ENDS_SEARCH},
    {"go", goCommand, DuringSearch::ENDS_SEARCH},
    {"quit", quitCommand, DuringSearch::ENDS_SEARCH},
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

// A line that arrived during a search. False when it needs the search
// over: it is then left in the input, to be obeyed after the "bestmove".
static bool obeyDuringSearch(const std::string& line) {
  const Words words = splitWords(line);
  const UciCommand* command = findCommand(words);
  if (command != nullptr && command->duringSearch == DuringSearch::ENDS_SEARCH) {
    giveBack(line);
    session.stopAsked = true;
    return false;
  }
  if (command != nullptr && command->duringSearch == DuringSearch::AFTER_SEARCH)
    session.lateOptions.push_back(line);
  else
    obeyUciLine(line);
  std::fflush(stdout);
  return !session.stopAsked;
}

bool uciInputStopsSearch() {
  while (readInput(false)) {
  }
  std::string line;
  while (!session.stopAsked && takeLine(line)) obeyDuringSearch(line);
  if (session.inputEnded && session.input.empty()) session.stopAsked = true;
  return session.stopAsked;
}

// After "go infinite" or "go ponder" the move waits for "stop" (or
// "ponderhit"); the lines that arrive meanwhile are obeyed as during the
// search.
static void holdBestMove() {
  std::string line;
  while (session.holdMove && !session.stopAsked) {
    std::fflush(stdout);
    if (!readUciLine(line)) return;  // end of input: the move, then the loop ends
    obeyDuringSearch(line);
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
    if (!readUciLine(line)) return;
    obeyUciLine(line);
  }
}
