// The xboard/WinBoard protocol driver (versions 1 and 2): a flat dispatcher
// on the first word of each line, and the loop that reads them. It keeps the
// game on the shared position, turns the GUI's clock information into the
// one budget `level` the search obeys, and answers moves with thinkAndMove.
// The engine's own moves, pondering and analysis are in pondering.cpp, the
// options and the feature lines in features.cpp.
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
#include "xboard/internal.h"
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
bool numberAfterWord(const char* line, int index, long long& out) {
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
