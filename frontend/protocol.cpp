// The xboard/WinBoard protocol driver (version 2): a flat dispatcher on the
// first word of each line. It keeps the game on the shared position, turns
// the GUI's clock information into the one budget `level` the search obeys,
// and answers moves with thinkAndMove.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "search/search.h"


static int clampToInt(long long v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

void setSideToMove(int side) {
  if (side == sideToMove) return;
  // The en-passant square belonged to the side that was to move. The side
  // keys are exchanged, so that the key stays the key of the position: the
  // transposition table and the repetition test never take the position with
  // one side to move for the same board with the other.
  if (epSquare != 0) hashKey ^= epKeys[epSquare];
  epSquare = 0;
  hashKey ^= sideKey[0] ^ sideKey[1];
  sideToMove = side;
}

// A think may run to twice its budget: keep it clear of the flag.
static void storeBudget(long long t, long long budget) {
  const long long ceiling = movesToGo <= 4 ? t / 2 : t / 3;
  if (budget > ceiling) budget = ceiling;
  if (budget < 1) budget = 1;
  level = clampToInt(budget);
}

void setThinkBudget(long long t, long long opponentMs, long long incrementMs, long long movesLeft) {
  long long budget;
  if (movesLeft <= 0) {
    // Being behind on the clock makes the engine spend a smaller share of it.
    if (incrementMs == 0)
      budget = t < opponentMs ? t / 40 : t / 30;
    else
      budget = (t < opponentMs ? t / 36 : t / 26) + incrementMs;
  } else if (movesLeft == 1) {
    movesToGo = 1;
    budget = t / 2;
  } else {
    movesToGo = clampToInt(movesLeft);
    budget = t / (movesLeft < 30 ? movesLeft : 30);
  }
  storeBudget(t, budget);
}

void applyTimeBudget(ProtocolClock& clock, long long remainingMs) {
  const long long t = remainingMs;
  if (clock.nextControlMoves == 0) {
    setThinkBudget(t, clock.opponentTimeMs, clock.incrementMs, 0);
    return;
  }
  // Moves still to play before the control. A game entered in force mode
  // can already be past it: move the control forward until it lies ahead.
  auto movesLeft = [&] {
    return static_cast<long long>(clock.nextControlMoves) - gamePly / 2 - (engineSide == WHITE ? 1 : 0);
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

static int intAfterWord(const char* line, int index, int current) {
  long long v;
  return numberAfterWord(line, index, v) ? clampToInt(v) : current;
}

// value x factor, stopping at the limits of an int; the value is brought
// within an int first, so the product cannot overflow.
static int scaled(long long value, int factor) {
  return clampToInt(static_cast<long long>(clampToInt(value)) * factor);
}

static void printFeatures(ProtocolSession& session) {
  // The console's prompt is still open: the features start a line of their own.
  if (session.lineFeedOwed) std::printf("\n");
  session.lineFeedOwed = false;
  std::printf("feature name=0 myname=\"Velmora_II %s\"\n", VERSION_TEXT);
  std::printf("feature setboard=1 playother=1 colors=0 reuse=0\n");
  std::printf("feature analyze=0 ping=1 draw=0 variants=\"normal\"\n");
  std::printf("feature sigint=0 sigterm=0 ics=0 done=1\n");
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

void obeyProtocolLine(ProtocolSession& session, const char* line) {
  if (line[0] == '\n') return;  // an empty line is skipped
  ProtocolClock& clock = session.clock;
  int& pingNumber = session.pingNumber;
  char word[PROTOCOL_LINE_SIZE] = "";
  std::sscanf(line, "%255s", word);

  if (std::strcmp(word, "protover") == 0) {
    printFeatures(session);
  } else if (!std::strcmp(word, "accepted") || !std::strcmp(word, "rejected") || !std::strcmp(word, "xboard")) {
  } else if (std::strcmp(word, "ping") == 0) {
    pingNumber = intAfterWord(line, 1, pingNumber);
    std::printf("pong %d\n", pingNumber);
  } else if (std::strcmp(word, "setboard") == 0) {
    // The position starts right after "setboard" and one blank; a bare
    // "setboard" gives an empty text, which is an illegal position.
    setupFromFen(std::strlen(line) > 9 ? line + 9 : "");
  } else if (std::strcmp(word, "edit") == 0) {
    editBoard();
  } else if (std::strcmp(word, "quit") == 0) {
    quitProgram();
  } else if (std::strcmp(word, "undo") == 0) {
    if (gamePly >= 1) takeBackGameMove();
  } else if (std::strcmp(word, "remove") == 0) {
    if (gamePly >= 2) {
      takeBackGameMove();
      takeBackGameMove();
    }
  } else if (std::strcmp(word, "white") == 0) {
    setSideToMove(WHITE);
  } else if (std::strcmp(word, "black") == 0) {
    setSideToMove(BLACK);
  } else if (std::strcmp(word, "playother") == 0) {
    twoPlayerMode = 0;
  } else if (std::strcmp(word, "new") == 0) {
    newGame();
    twoPlayerMode = 0;
  } else if (!std::strcmp(word, "easy") || !std::strcmp(word, "hard")) {
  } else if (std::strcmp(word, "force") == 0) {
    twoPlayerMode = 1;
  } else if (std::strcmp(word, "go") == 0) {
    twoPlayerMode = 0;
    thinkAndMove();
  } else if (std::strcmp(word, "sd") == 0) {
    maxDepth = intAfterWord(line, 1, maxDepth);
    level = DEPTH_ONLY_BUDGET_MS;
  } else if (std::strcmp(word, "bk") == 0) {
    bookListCommand();
  } else if (std::strcmp(word, "analyze") == 0) {
  } else if (std::strcmp(word, "level") == 0) {
    // level MOVES BASE INCREMENT; the base time is one word and not used.
    long long v;
    if (numberAfterWord(line, 1, v)) {
      clock.levelMoves = clock.nextControlMoves = v < 0 ? 0 : clampToInt(v);
      if (numberAfterWord(line, 3, v)) clock.incrementMs = v < 0 ? 0 : scaled(v, 1000);
    }
  } else if (std::strcmp(word, "st") == 0) {
    long long v;
    if (numberAfterWord(line, 1, v)) level = scaled(v, 1000);
  } else if (std::strcmp(word, "otim") == 0) {
    long long v;
    if (numberAfterWord(line, 1, v)) clock.opponentTimeMs = scaled(v, 10);
  } else if (std::strcmp(word, "time") == 0) {
    long long v;
    if (numberAfterWord(line, 1, v)) applyTimeBudget(clock, static_cast<long long>(clampToInt(v)) * 10);
  } else if (!std::strcmp(word, "post") || !std::strcmp(word, "nopost") || !std::strcmp(word, ".") ||
             !std::strcmp(word, "pause") || !std::strcmp(word, "draw") || !std::strcmp(word, "rating") ||
             !std::strcmp(word, "resume") || !std::strcmp(word, "?") || !std::strcmp(word, "computer")) {
  } else if (enterUserMove(word)) {
    if (twoPlayerMode == 0) thinkAndMove();
  } else {
    std::printf("Error (unknown command): %s\n", word);
  }
}

void protocolLoop() {
  ProtocolSession session = {};
  session.lineFeedOwed = consolePromptOpen;
  consolePromptOpen = false;
  char line[PROTOCOL_LINE_SIZE];
  for (;;) {
    std::fflush(stdout);
    if (std::fgets(line, sizeof line, stdin) == nullptr) return;
    obeyProtocolLine(session, line);
  }
}
