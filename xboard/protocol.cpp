// The xboard/WinBoard protocol driver (version 2): a flat dispatcher on the
// first word of each line. It keeps the game on the shared position, turns
// the GUI's clock information into the one budget `level` the search obeys,
// and answers moves with thinkAndMove.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/book.h"
#include "game/game.h"
#include "game/notation.h"
#include "game/record.h"
#include "search/search.h"
#include "xboard/xboard.h"



void applyTimeBudget(ProtocolClock& clock, long long remainingMs) { applyTimeBudgetAt(clock, remainingMs, gamePly); }

void applyTimeBudgetAt(ProtocolClock& clock, long long remainingMs, int ply) {
  const long long t = remainingMs;
  if (clock.nextControlMoves == 0) {
    setThinkBudget(t, clock.opponentTimeMs, clock.incrementMs, 0);
    return;
  }
  // Moves still to play before the control. A game entered in force mode
  // can already be past it: move the control forward until it lies ahead.
  auto movesLeft = [&] {
    return static_cast<long long>(clock.nextControlMoves) - ply / 2 - (engineSide == WHITE ? 1 : 0);
  };
  while (movesLeft() < 0 && clock.levelMoves > 0) clock.nextControlMoves += clock.levelMoves;
  const long long r = movesLeft();
  if (r == 0) {
    // The control has just been reached: a whole control lies ahead.
    movesToGo = clock.levelMoves;
    clock.nextControlMoves += clock.levelMoves;
    storeBudget(t, t / clock.levelMoves);
  } else {
    setThinkBudget(t, clock.opponentTimeMs, clock.incrementMs, r);
  }
}

// Reads the number that follows the command word, as "%d" would (optional
// sign, digits up to the first non-digit), saturating instead of
// overflowing. Returns false when the line has no such number.
static bool numberAfterWord(const char* line, int index, long long& out) {
  const char* p = line;
  for (int word = 0; word <= index; word++) {
    while (*p == ' ' || *p == '\t') p++;
    if (word == index) break;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
  }
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &end, 10);
  if (end == p) return false;
  out = v;
  return true;
}

// The same for a decimal number ("0.5", "12"): false without one, and for
// a value that is no finite number.
static bool decimalAfterWord(const char* line, int index, double& out) {
  const char* p = line;
  for (int word = 0; word <= index; word++) {
    while (*p == ' ' || *p == '\t') p++;
    if (word == index) break;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
  }
  // Only digits, a sign and a point: no "nan", "inf" or hexadecimal forms.
  if (!(*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9'))) return false;
  char* end = nullptr;
  const double v = std::strtod(p, &end);
  if (end == p || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Seconds (a decimal number) as milliseconds, within an int.
static int secondsToMs(double seconds) {
  const double ms = std::round(seconds * 1000.0);
  return ms >= INT_MAX ? INT_MAX : ms <= INT_MIN ? INT_MIN : static_cast<int>(ms);
}

static int intAfterWord(const char* line, int index, int current) {
  long long v;
  return numberAfterWord(line, index, v) ? clampToInt(v) : current;
}

// value x factor, stopping at the limits of an int; the value is brought
// within an int first, so the product cannot overflow.
static int scaled(long long value, int factor) {
  return clampToInt(static_cast<long long>(clampToInt(value)) * factor);
}

// ---- Options ----

// Resignation, off unless the GUI's option switches it on: the engine
// resigns after a move whose score is this far below zero.
constexpr int RESIGN_SCORE = 900;
static int resignOption = 0;
static const char* setResign(int on) {
  resignOption = on;
  return nullptr;
}
static const UciOption RESIGN = {"Resign", UciOptionType::CHECK, 0, 0, 1, setResign};

constexpr char BOOK_FILE_OPTION[] = "BookFile";

// The options offered to the GUI: the UCI options of the same meaning under
// xboard's names (their values and effects are the same for both
// protocols), and the resignation. The names have no blanks: scripting
// clients split an "option NAME=VALUE" line at them.
struct XboardOption {
  const char* name;
  const UciOption* option;
};
static const std::vector<XboardOption>& xboardOptions() {
  static const std::vector<XboardOption> options = {
      {"LimitStrength", findUciOption("UCI_LimitStrength")},
      {"Elo", findUciOption("UCI_Elo")},
      {"ClearHash", findUciOption("Clear Hash")},
      {"MoveOverhead", findUciOption("Move Overhead")},
      {"MultiPV", findUciOption("MultiPV")},
      {"OwnBook", findUciOption("OwnBook")},
      {"BookSeed", findUciOption("BookSeed")},
      {"Resign", &RESIGN},
  };
  return options;
}

static void printOptionFeatures() {
  for (const XboardOption& x : xboardOptions()) {
    const UciOption& o = *x.option;
    switch (o.type) {
      case UciOptionType::CHECK: std::printf("feature option=\"%s -check %d\"\n", x.name, o.defaultValue); break;
      case UciOptionType::SPIN:
        std::printf("feature option=\"%s -spin %d %d %d\"\n", x.name, o.defaultValue, o.min, o.max);
        break;
      case UciOptionType::BUTTON: std::printf("feature option=\"%s -button\"\n", x.name); break;
    }
  }
  // The book's file, the one option whose value is a text.
  std::printf("feature option=\"%s -file %s\"\n", BOOK_FILE_OPTION, bookPath().c_str());
}

// The line without its line feed (and a carriage return before it), for
// the messages that name it.
static std::string lineText(const char* line) {
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

static void refuse(const char* reason, const char* line) {
  std::printf("Error (%s): %s\n", reason, lineText(line).c_str());
}

// A whole decimal number and nothing else (blanks around it allowed).
static bool wholeNumber(const std::string& text, long long& out) {
  const char* p = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &end, 10);
  if (end == p || errno != 0) return false;
  while (*end == ' ' || *end == '\t') end++;
  if (*end != 0) return false;
  out = v;
  return true;
}

// "option NAME=VALUE" (a button: "option NAME"): the value is checked
// against the option's type and range, and a bad one is refused with
// nothing changed.
static void optionCommand(const char* line) {
  const std::string text = lineText(line);
  const size_t start = text.find_first_not_of(" \t", 6);
  const std::string rest = start == std::string::npos ? "" : text.substr(start);
  const size_t equals = rest.find('=');
  const std::string name = rest.substr(0, equals);
  const std::string value = equals == std::string::npos ? "" : rest.substr(equals + 1);
  if (name == BOOK_FILE_OPTION) {
    // An empty value: no book.
    const std::string refusal = useBookFile(value);
    if (!refusal.empty()) refuse(refusal.c_str(), line);
    return;
  }
  const XboardOption* found = nullptr;
  for (const XboardOption& x : xboardOptions())
    if (name == x.name) found = &x;
  if (found == nullptr) {
    refuse("unknown option", line);
    return;
  }
  const UciOption& o = *found->option;
  long long v = 0;
  if (o.type != UciOptionType::BUTTON) {
    if (!wholeNumber(value, v) || v < o.min || v > o.max) {
      char reason[96];
      if (o.type == UciOptionType::CHECK)
        std::snprintf(reason, sizeof reason, "option %s takes 0 or 1", found->name);
      else
        std::snprintf(reason, sizeof reason, "option %s takes a number from %d to %d", found->name, o.min, o.max);
      refuse(reason, line);
      return;
    }
  }
  if (const char* refusal = o.apply(static_cast<int>(v))) refuse(refusal, line);
}

// "cores N" and "memory N": the search threads and the table size, as the
// UCI options Threads and Hash set them. More than the engine can use is
// taken as its most; a count below 1 or no number is refused.
static void resourceCommand(const char* line, const char* uciName) {
  const UciOption* o = findUciOption(uciName);
  long long v;
  const std::string text = lineText(line);
  const size_t blank = text.find_first_of(" \t");
  if (blank == std::string::npos || !wholeNumber(text.substr(blank), v) || v < 1) {
    refuse("bad value", line);
    return;
  }
  if (v > o->max) v = o->max;
  if (const char* refusal = o->apply(static_cast<int>(v))) refuse(refusal, line);
}

static void printFeatures() {
  std::printf("feature name=0 myname=\"Velmora_II %s\"\n", VERSION_TEXT);
  std::printf("feature setboard=1 playother=1 colors=0 reuse=0\n");
  std::printf("feature analyze=1 ping=1 draw=1 variants=\"normal\"\n");
  std::printf("feature sigint=0 sigterm=0 ics=0 smp=1 memory=1 exclude=1 nps=0\n");
  printOptionFeatures();
  std::printf("feature done=1\n");
}

// "bk": the book's moves for the position with their shares of the weight,
// each line starting with a blank, and an empty line at the end.
static void bookListCommand() {
  const std::vector<BookLine> lines = bookLines();
  long long total = 0;
  for (const BookLine& l : lines)
    if (l.legal) total += l.weight;
  if (total == 0) std::printf(" %s\n", bookPath().empty() ? "no book" : "no book moves");
  const std::vector<Move> legal = legalMoves();
  for (const BookLine& l : lines)
    if (l.legal && l.weight > 0)
      std::printf(" %s %.1f%%\n", sanText(l.move, legal).c_str(), 100.0 * l.weight / static_cast<double>(total));
  std::printf("\n");
}


// ---- Moves excluded from the root ("exclude", "include") ----

// A move in coordinates, as the protocol writes it ("e2e4", "e7e8q").
static std::string moveText(const Move& m) {
  char text[6];
  return uciMoveText(m.from, m.to, m.promotion, text);
}

static bool sameMove(const Move& a, const Move& b) {
  return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

// The legal move of that coordinate text ("e2e4", "e7e8q"), if any.
static bool legalMoveNamed(const char* text, Move& out) {
  for (const Move& m : legalMoves())
    if (moveText(m) == text) {
      out = m;
      return true;
    }
  return false;
}

// A new position: every move is searched again.
static void positionChanged(ProtocolSession& s) { s.excluded.clear(); }

static void excludeCommand(ProtocolSession& s, const char* line, bool exclude) {
  char word[PROTOCOL_LINE_SIZE] = "", target[PROTOCOL_LINE_SIZE] = "";
  std::sscanf(line, "%255s %255s", word, target);
  if (std::strcmp(target, "all") == 0) {
    s.excluded.clear();
    if (exclude) s.excluded = legalMoves();
    return;
  }
  Move m;
  if (!legalMoveNamed(target, m)) {
    refuse("not a legal move", line);
    return;
  }
  std::vector<Move>& list = s.excluded;
  for (size_t i = 0; i < list.size(); i++)
    if (sameMove(list[i], m)) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i--));
  if (exclude) list.push_back(m);
}

// The root choices of the next search: the legal moves not excluded. False
// when every legal move is excluded (the choices then allow all).
static bool chooseRootMoves(const ProtocolSession& s) {
  rootChoices.count = 0;
  if (s.excluded.empty()) return true;
  for (const Move& m : legalMoves()) {
    bool excluded = false;
    for (const Move& x : s.excluded) excluded = excluded || sameMove(x, m);
    if (!excluded && rootChoices.count < MAX_ROOT_CHOICES)
      rootChoices.moves[rootChoices.count++] = {m.from, m.to, m.promotion};
  }
  return rootChoices.count > 0;
}

// ---- The engine's own moves, pondering and analysis ----

// A draw offer is taken when the score of the think that follows it is
// within this margin of zero and the game has gone past its opening.
constexpr int DRAW_MARGIN = 15;
constexpr int DRAW_AFTER_PLY = 40;

bool drawOfferTaken(int score, int plyAfterMove) {
  return plyAfterMove >= DRAW_AFTER_PLY && score >= -DRAW_MARGIN && score <= DRAW_MARGIN;
}

// Just before the engine's move line: the think's line when it showed
// none (it ended before its first thinking line, or after a ponder hit),
// and the answer to a draw offer, judged on this think (a book move has no
// score: the offer is declined).
static void beforeMoveLine(ProtocolSession& s, int score, bool fromBook) {
  printLineIfNoneShown();
  if (!s.drawOffered) return;
  s.drawOffered = false;
  if (!fromBook && drawOfferTaken(score, gamePly + 1)) std::printf("offer draw\n");
}

// After a move of the engine's: the resignation when the option asks for it.
static void engineMoved(ProtocolSession& s, int score) {
  positionChanged(s);
  if (resignOption && score <= -RESIGN_SCORE) std::printf("resign\n");
}

// The lines that waited for the engine's move, in their order.
static void obeyDeferred(ProtocolSession& s) {
  std::vector<std::string> lines;
  lines.swap(s.deferred);
  for (const std::string& line : lines) obeyProtocolLine(s, line.c_str());
}

static void ponder(ProtocolSession& s);

// The session whose loop runs (the search's input hook answers for it).
static ProtocolSession* activeSession = nullptr;

void beforeProtocolMove() {
  if (activeSession != nullptr)
    beforeMoveLine(*activeSession, lastThinkScore, lastThinkFromBook);
  else
    printLineIfNoneShown();
}

// The engine thinks and plays, then ponders if asked to.
static void engineMove(ProtocolSession& s) {
  const int plyBefore = gamePly;
  chooseRootMoves(s);
  setThinkingLinePrefix("");
  s.activity = ProtocolSession::THINKING;
  thinkAndMove();
  s.activity = ProtocolSession::IDLE;
  rootChoices.count = 0;
  if (gamePly == plyBefore) {
    // No legal move: the game is over.
    obeyDeferred(s);
    return;
  }
  engineMoved(s, lastThinkScore);
  obeyDeferred(s);
  ponder(s);
}

// The reply the engine expects: the second move of its line, else the
// table's move for the position after its move, if that is legal.
static bool expectedReply(Move& out) {
  const UndoRecord& played = undoStack[gamePly];
  SquarePair reply = {0, 0};
  if (bestLine[0].from == played.from && bestLine[0].to == played.to) reply = bestLine[1];
  if (reply.from == 0) {
    TTProbeResult e;
    if (ttRead(e)) reply = {e.bestFrom, e.bestTo};
  }
  if (reply.from == 0) return false;
  for (const Move& m : legalMoves())
    if (m.from == reply.from && m.to == reply.to && (m.promotion == 0 || m.promotion == QUEEN)) {
      out = m;
      return true;
    }
  return false;
}

static bool isWord(const char* word, const char* const* words, size_t count) {
  for (size_t i = 0; i < count; i++)
    if (std::strcmp(word, words[i]) == 0) return true;
  return false;
}

// Lines taken while the engine thinks on its move, the think going on:
// obeyed at once, or (ping, hint, time) after the move. The protocol wants
// the pong of a ping that arrives during the think after the move.
static bool takenDuringThink(const char* word) {
  static const char* const words[] = {"draw", "otim", "post", "nopost", "computer", "name", "rating", "result"};
  return isWord(word, words, sizeof words / sizeof *words);
}
static bool waitsForTheMove(const char* word) {
  static const char* const words[] = {"ping", "hint", "time"};
  return isWord(word, words, sizeof words / sizeof *words);
}

// Lines answered while the engine ponders or analyses, the search going on.
static bool answeredAtOnce(const char* word) {
  static const char* const words[] = {"ping",     "post",     ".",    "nopost", "hint",  "computer",
                                      "name",     "rating",   "random", "accepted", "rejected", "draw",
                                      "hard",     "pause",    "resume"};
  for (const char* w : words)
    if (std::strcmp(word, w) == 0) return true;
  return false;
}

// Lines obeyed at once while pondering, after which the pondering starts
// again on the same move.
static bool restartsPondering(const char* word) {
  return !std::strcmp(word, "cores") || !std::strcmp(word, "memory") || !std::strcmp(word, "option");
}

static void firstWord(const char* line, char* word) {
  word[0] = 0;
  std::sscanf(line, "%255s", word);
}

// What a line that arrives during a search does to it: answered with the
// search going on (true), or kept to be obeyed once the search has stopped
// (false).
static bool obeyedDuringSearch(ProtocolSession& s, const char* line) {
  char word[PROTOCOL_LINE_SIZE];
  firstWord(line, word);
  switch (s.activity) {
    case ProtocolSession::THINKING:
      if (waitsForTheMove(word)) {
        s.deferred.push_back(line);
        return true;
      }
      // Any other line (an empty one too) ends the think, as it always has.
      if (!takenDuringThink(word)) return false;
      break;
    case ProtocolSession::PONDERING:
      if (line[0] == '\n') return true;
      if (std::strcmp(word, "time") == 0) {
        // Applied when the opponent's move comes.
        long long v;
        if (numberAfterWord(line, 1, v)) s.ponderTimeMs = static_cast<long long>(clampToInt(v)) * 10;
        return true;
      }
      if (std::strcmp(word, "otim") == 0) break;
      if (s.ponderText == word) {
        // The move pondered on: the search goes on, now with the clock, and
        // its lines are the engine's think.
        s.ponderHit = true;
        s.ponderBookHit = s.ponderInBook;
        s.activity = ProtocolSession::THINKING;
        setThinkingLinePrefix("");
        thinkingOutputStarts();
        level = s.levelBeforePonder;
        movesToGo = s.movesToGoBeforePonder;
        if (s.ponderTimeMs >= 0)
          applyTimeBudgetAt(s.clock, s.ponderTimeMs - moveOverheadMs, s.ponderPly - 1);
        // The budget counts from the hit; the thinking lines go on counting
        // time and nodes from the start of the pondering.
        unbudgetedMs = clockMs() - searchStartMs;  // the clock only: the helpers read nothing of it
        return true;
      }
      if (!answeredAtOnce(word)) return false;
      break;
    case ProtocolSession::ANALYSING:
      if (line[0] == '\n') return true;
      if (!answeredAtOnce(word) && std::strcmp(word, "easy") != 0) return false;
      break;
    case ProtocolSession::IDLE:
    case ProtocolSession::HINTING: return false;
  }
  obeyProtocolLine(s, line);
  return true;
}

bool xboardInputStopsSearch() {
  ProtocolSession* s = activeSession;
  if (s == nullptr || s->activity == ProtocolSession::IDLE) return pollInput();
  if (s->activity == ProtocolSession::HINTING) return false;  // the lines wait for the hint
  while (!s->hasPending && !s->inputEnded && pollInput()) {
    char line[PROTOCOL_LINE_SIZE];
    if (std::fgets(line, sizeof line, stdin) == nullptr) {
      s->inputEnded = true;
      break;
    }
    if (!obeyedDuringSearch(*s, line)) {
      std::memcpy(s->pending, line, sizeof line);
      s->hasPending = true;
    }
    std::fflush(stdout);
  }
  return s->hasPending || s->inputEnded || s->ponderBookHit;
}

// The next line: the one a search stopped for, else one from standard
// input. False at the end of input.
static bool nextLine(ProtocolSession& s, char* line) {
  if (s.hasPending) {
    std::memcpy(line, s.pending, PROTOCOL_LINE_SIZE);
    s.hasPending = false;
    return true;
  }
  if (s.inputEnded) return false;
  if (std::fgets(line, PROTOCOL_LINE_SIZE, stdin) != nullptr) return true;
  s.inputEnded = true;
  return false;
}

// Ponders on the move pondered (made on the board) until the opponent's
// move or another line ends it. True on a ponder hit, with the move chosen
// in record 0 of the root list; otherwise the line that ended it is pending.
static bool ponderOnMove(ProtocolSession& s) {
  for (;;) {
    // Asked before the search: the book reads the move lists.
    s.ponderInBook = bookWouldAnswer();
    s.activity = ProtocolSession::PONDERING;
    int score;
    thinkWithoutMoving(score);
    s.lastSearchScore = score;
    const bool hit = s.ponderHit;
    s.activity = ProtocolSession::IDLE;
    if (hit) return true;
    if (s.hasPending) {
      char word[PROTOCOL_LINE_SIZE];
      firstWord(s.pending, word);
      if (!restartsPondering(word)) return false;
      s.hasPending = false;
      obeyProtocolLine(s, s.pending);
      continue;
    }
    // The search has ended by itself (a mate found, or the depth limit):
    // the lines are obeyed as they come until the opponent moves.
    s.activity = ProtocolSession::PONDERING;
    char line[PROTOCOL_LINE_SIZE];
    while (!s.ponderHit) {
      std::fflush(stdout);
      if (!nextLine(s, line)) break;
      if (!obeyedDuringSearch(s, line)) {
        char word[PROTOCOL_LINE_SIZE];
        firstWord(line, word);
        if (restartsPondering(word)) {
          obeyProtocolLine(s, line);
          continue;
        }
        std::memcpy(s.pending, line, sizeof line);
        s.hasPending = true;
        break;
      }
    }
    s.activity = ProtocolSession::IDLE;
    return s.ponderHit;
  }
}

// After the engine's move ("hard"): the engine plays the reply it expects
// and thinks on it in the opponent's time. When that reply comes, the search
// goes on with the clock and its move is played; any other line takes the
// pondered move back and is then obeyed.
static void ponder(ProtocolSession& s) {
  for (;;) {
    if (!s.ponder || twoPlayerMode || s.analysing || s.hasPending || s.inputEnded) return;
    if (gameEnd() != GameEnd::NONE) return;
    Move reply;
    if (!expectedReply(reply) || !gameMoveFits()) return;
    // The thinking lines while pondering start with the move pondered on,
    // as the GUIs show it: "(Nxe5) ".
    const std::string pondered = "(" + sanText(reply, legalMoves()) + ") ";
    if (!playLegalMove(reply)) return;
    if (gameEnd() != GameEnd::NONE || !gameMoveFits()) {
      takeBackGameMove();
      return;
    }
    s.ponderText = moveText(reply);
    s.ponderHit = s.ponderBookHit = false;
    s.ponderTimeMs = -1;
    s.ponderPly = gamePly;
    s.levelBeforePonder = level;
    s.movesToGoBeforePonder = movesToGo;
    level = INT_MAX;  // no clock until the opponent's move
    setThinkingLinePrefix(pondered.c_str());
    const bool hit = ponderOnMove(s);
    setThinkingLinePrefix("");
    s.ponderText.clear();
    if (!hit) {
      level = s.levelBeforePonder;
      movesToGo = s.movesToGoBeforePonder;
      takeBackGameMove();
      // The clock sent meanwhile counts as it would have without pondering.
      if (s.ponderTimeMs >= 0) applyTimeBudget(s.clock, s.ponderTimeMs - moveOverheadMs);
      return;
    }
    positionChanged(s);
    if (s.ponderBookHit) {
      // The book answers the position, as it would have without pondering.
      s.ponderBookHit = false;
      const int plyBefore = gamePly;
      s.activity = ProtocolSession::THINKING;
      thinkAndMove();
      s.activity = ProtocolSession::IDLE;
      if (gamePly == plyBefore) return;
      engineMoved(s, lastThinkScore);
      obeyDeferred(s);
      continue;
    }
    beforeMoveLine(s, s.lastSearchScore, false);
    printMove(0);
    makeMove(0);
    std::fflush(stdout);
    engineMoved(s, s.lastSearchScore);
    obeyDeferred(s);
  }
}

// "stat01: TIME NODES DEPTH MOVESLEFT TOTALMOVES MOVE" of the running
// analysis (called during its search), or of the last one.
static void printStatus(ProtocolSession& s) {
  if (s.activity != ProtocolSession::ANALYSING) {
    std::printf("%s\n", s.lastStatus.c_str());
    return;
  }
  const long long cs = (clockMs() - searchStartMs) / 10;
  const long long nodes = searchNodes();
  const RootProgress p = rootProgress;
  std::printf("stat01: %lld %lld %d %d %d", cs, nodes, iterationDepth, p.legalMoves - p.taken, p.legalMoves);
  if (p.index >= 0) std::printf(" %s", moveText(moveStack[p.index]).c_str());
  std::printf("\n");
}

// The root move of the best line (found in the root list, which holds its
// promotion) in coordinates; "" when there is none.
static std::string bestRootMove() {
  for (int i = 0; i < moveListStart[1]; i++)
    if (bestLine[0].from != 0 && moveStack[i].from == bestLine[0].from && moveStack[i].to == bestLine[0].to)
      return moveText(moveStack[i]);
  return "";
}

static void hintCommand(ProtocolSession& s) {
  std::string move;
  if (s.activity == ProtocolSession::PONDERING) {
    move = s.ponderText;
  } else if (s.activity == ProtocolSession::ANALYSING) {
    move = bestRootMove();
  } else if (s.analysing) {
    move = s.lastAnalysisMove;
  } else {
    // A short search, as the console's hint: nothing else changes, and no
    // line stops it (the lines that come meanwhile are read afterwards).
    Move best;
    int score;
    const ProtocolSession::Activity before = s.activity;
    s.activity = ProtocolSession::HINTING;
    if (searchHint(1000, 8, best, score)) move = moveText(best);
    s.activity = before;
  }
  if (!move.empty()) std::printf("Hint: %s\n", move.c_str());
}

// Searches the position until a line or the end of the search stops it;
// the thinking lines show the analysis. The settings of a game stay as
// they were.
static void analyse(ProtocolSession& s) {
  s.analysisDue = false;
  s.lastStatus = "stat01: 0 0 0 0 0";
  s.lastAnalysisMove.clear();
  if (!chooseRootMoves(s)) return;  // every move excluded: nothing to search
  const int savedLevel = level, savedMovesToGo = movesToGo, savedSide = engineSide, savedElo = strengthElo;
  level = INT_MAX;
  strengthElo = 0;  // analysis at full strength
  s.activity = ProtocolSession::ANALYSING;
  setThinkingLinePrefix("");
  int score;
  const bool searched = thinkWithoutMoving(score);
  s.activity = ProtocolSession::IDLE;
  rootChoices.count = 0;
  if (searched) {
    // A search that ended before its first thinking line (a mate found at
    // once) shows its line at the end, so that the analysis is never blank.
    if (!searchStopped()) printLineIfNoneShown();
    char status[128];
    s.lastAnalysisMove = bestRootMove();
    std::snprintf(status, sizeof status, "stat01: %lld %lld %d 0 %d %s",
                  static_cast<long long>((clockMs() - searchStartMs) / 10),
                  searchNodes(), bestLineDepth, rootProgress.legalMoves,
                  s.lastAnalysisMove.c_str());
    s.lastStatus = status;
  }
  level = savedLevel;
  movesToGo = savedMovesToGo;
  engineSide = savedSide;
  strengthElo = savedElo;
}

// ---- The dispatcher ----

// A setboard or an edit changes the position, not the limits the GUI gave
// (xboard sends them before the position).
namespace {
struct KeptLimits {
  int level = ::level, maxDepth = ::maxDepth, movesToGo = ::movesToGo;
  ~KeptLimits() {
    ::level = level;
    ::maxDepth = maxDepth;
    ::movesToGo = movesToGo;
  }
};
}  // namespace

// A move in the protocol's coordinate form ("e2e4", "e7e8q"), whether or
// not it is legal.
static bool coordinateMoveForm(const std::string& text) {
  auto file = [](char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); };
  auto rank = [](char c) { return c >= '1' && c <= '8'; };
  if (text.size() != 4 && text.size() != 5) return false;
  if (!file(text[0]) || !rank(text[1]) || !file(text[2]) || !rank(text[3])) return false;
  return text.size() == 4 || std::strchr("qrbnQRBN", text[4]) != nullptr;
}

void obeyProtocolLine(ProtocolSession& session, const char* line) {
  if (line[0] == '\n') return;  // an empty line is skipped
  ProtocolClock& clock = session.clock;
  int& pingNumber = session.pingNumber;
  char word[PROTOCOL_LINE_SIZE] = "";
  std::sscanf(line, "%255s", word);
  // In analysis every line but the answers that leave the search running
  // is followed by a new search of the position as it is then.
  if (session.analysing && !answeredAtOnce(word) && std::strcmp(word, "easy") != 0) session.analysisDue = true;

  if (std::strcmp(word, "protover") == 0) {
    // Version 2 shows the thinking output unless the GUI has chosen; an
    // older GUI (no protover) gets it only after "post".
    if (intAfterWord(line, 1, 0) >= 2 && !session.postChosen) showThinking = 1;
    printFeatures();
  } else if (!std::strcmp(word, "accepted") || !std::strcmp(word, "rejected") || !std::strcmp(word, "xboard")) {
  } else if (std::strcmp(word, "ping") == 0) {
    pingNumber = intAfterWord(line, 1, pingNumber);
    std::printf("pong %d\n", pingNumber);
  } else if (std::strcmp(word, "setboard") == 0) {
    // The position starts right after "setboard" and one blank; a bare
    // "setboard" gives an empty text, which is an illegal position.
    const KeptLimits limits;
    if (!setupGameFromFen(std::strlen(line) > 9 ? line + 9 : "")) std::printf("tellusererror Illegal position\n");
    positionChanged(session);
    session.drawOffered = false;
  } else if (std::strcmp(word, "edit") == 0) {
    const KeptLimits limits;
    editBoard();
    positionChanged(session);
  } else if (std::strcmp(word, "quit") == 0) {
    quitProgram();
  } else if (std::strcmp(word, "undo") == 0) {
    if (gamePly >= 1) takeBackGameMove();
    positionChanged(session);
  } else if (std::strcmp(word, "remove") == 0) {
    if (gamePly >= 2) {
      takeBackGameMove();
      takeBackGameMove();
    }
    positionChanged(session);
  } else if (std::strcmp(word, "white") == 0) {
    setSideToMove(WHITE);
  } else if (std::strcmp(word, "black") == 0) {
    setSideToMove(BLACK);
  } else if (std::strcmp(word, "playother") == 0) {
    twoPlayerMode = false;
  } else if (std::strcmp(word, "new") == 0) {
    // The level and the depth limit are reset with the game; GUIs send them again.
    newGame();
    restartBookSeed();
    twoPlayerMode = session.analysing;  // analysis stays in force mode
    positionChanged(session);
    session.clockGiven = false;
    session.drawOffered = false;
  } else if (std::strcmp(word, "easy") == 0) {
    session.ponder = false;
  } else if (std::strcmp(word, "hard") == 0) {
    session.ponder = true;
  } else if (std::strcmp(word, "force") == 0) {
    twoPlayerMode = true;
  } else if (std::strcmp(word, "go") == 0) {
    twoPlayerMode = false;
    engineMove(session);
  } else if (std::strcmp(word, "sd") == 0) {
    // A depth limit beside the clock; without a clock the depth alone
    // limits the think.
    maxDepth = intAfterWord(line, 1, maxDepth);
    if (!session.clockGiven) level = DEPTH_ONLY_BUDGET_MS;
  } else if (std::strcmp(word, "bk") == 0) {
    bookListCommand();
  } else if (std::strcmp(word, "analyze") == 0) {
    // Analysis is force mode with a search of the position: moves get no reply.
    session.analysing = true;
    session.analysisDue = true;
    twoPlayerMode = true;
  } else if (session.analysing && std::strcmp(word, "exit") == 0) {
    session.analysing = false;
    session.analysisDue = false;
  } else if (std::strcmp(word, "level") == 0) {
    // level MOVES BASE INCREMENT; the base time is one word and not used
    // (the budget comes from "time"); the increment is in seconds, decimals
    // allowed ("0.5").
    long long v;
    if (numberAfterWord(line, 1, v)) {
      clock.levelMoves = clock.nextControlMoves = v < 0 ? 0 : clampToInt(v);
      double increment;
      if (decimalAfterWord(line, 3, increment)) clock.incrementMs = increment < 0 ? 0 : secondsToMs(increment);
      session.clockGiven = true;
    }
  } else if (std::strcmp(word, "st") == 0) {
    // Seconds per move, decimals allowed ("st 0.5").
    double seconds;
    if (decimalAfterWord(line, 1, seconds)) {
      level = secondsToMs(seconds);
      session.clockGiven = true;
    }
  } else if (std::strcmp(word, "otim") == 0) {
    long long v;
    if (numberAfterWord(line, 1, v)) clock.opponentTimeMs = scaled(v, 10);
  } else if (std::strcmp(word, "time") == 0) {
    long long v;
    if (numberAfterWord(line, 1, v)) {
      applyTimeBudget(clock, static_cast<long long>(clampToInt(v)) * 10 - moveOverheadMs);
      session.clockGiven = true;
    }
  } else if (std::strcmp(word, ".") == 0) {
    if (session.analysing) printStatus(session);
  } else if (std::strcmp(word, "post") == 0) {
    showThinking = true;
    session.postChosen = true;
  } else if (std::strcmp(word, "nopost") == 0) {
    showThinking = false;
    session.postChosen = true;
  } else if (std::strcmp(word, "hint") == 0) {
    hintCommand(session);
  } else if (std::strcmp(word, "draw") == 0) {
    // Judged on the engine's next think (the one under way, when it thinks).
    session.drawOffered = true;
  } else if (std::strcmp(word, "exclude") == 0 || std::strcmp(word, "include") == 0) {
    excludeCommand(session, line, word[0] == 'e');
  } else if (std::strcmp(word, "cores") == 0) {
    resourceCommand(line, "Threads");
  } else if (std::strcmp(word, "memory") == 0) {
    resourceCommand(line, "Hash");
  } else if (std::strcmp(word, "option") == 0) {
    optionCommand(line);
  } else if (!std::strcmp(word, "pause") || !std::strcmp(word, "rating") || !std::strcmp(word, "resume") ||
             !std::strcmp(word, "?") || !std::strcmp(word, "computer") || !std::strcmp(word, "result") ||
             !std::strcmp(word, "name") || !std::strcmp(word, "random")) {
    // Nothing to do: "?" is obeyed by the stop of the search it arrives in.
  } else {
    const std::string received = word;  // enterUserMove upper-cases the word
    if (enterUserMove(word)) {
      positionChanged(session);
      if (twoPlayerMode == 0 && !session.analysing) engineMove(session);
    } else if (coordinateMoveForm(received)) {
      std::printf("Illegal move: %s\n", received.c_str());
    } else {
      std::printf("Error (unknown command): %s\n", word);
    }
  }
}

void protocolLoop() {
  ProtocolSession session = {};
  // No thinking output until "post" (or "protover 2").
  showThinking = 0;
  ProtocolSession* outer = activeSession;
  activeSession = &session;
  char line[PROTOCOL_LINE_SIZE];
  for (;;) {
    std::fflush(stdout);
    if (session.analysing && session.analysisDue) {
      analyse(session);
      std::fflush(stdout);
    }
    if (!nextLine(session, line)) break;
    obeyProtocolLine(session, line);
  }
  activeSession = outer;
}
