// The engine's turn: iterative deepening over the root list with an
// aspiration window and a principal-variation search, then the output and
// the move itself.
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "search/search.h"

SearchHooks searchHooks;

static void callHook(void (*hook)()) {
  if (hook != nullptr) hook();
}

static void exchangeRecords(int i, int j) {
  const Move t = moveStack[i];
  moveStack[i] = moveStack[j];
  moveStack[j] = t;
}

// Moves record i to the front, shifting records 0 .. i-1 one place back.
static void moveToFront(int i) {
  const Move chosen = moveStack[i];
  std::memmove(&moveStack[1], &moveStack[0], sizeof(Move) * static_cast<size_t>(i));
  moveStack[0] = chosen;
}

static bool rootMoveLegal(int i) {
  makeMove(i);
  const bool legal = moverKingSafe() != 0;
  takeBack();
  return legal;
}

Counter nodeLimit;
RootChoices rootChoices;
SquarePair bestLine[PV_ROW_LENGTH];
int bestLineDepth;
int bestLineScore;

// Row 0 becomes record i's move and the line below it; the main thread also
// keeps the line aside, since row 0 loses its first pair when the next root
// move is taken up.
static void acceptRootLine(int i, int depth, int score, bool helper) {
  pvTable[0][0] = {moveStack[i].from, moveStack[i].to};
  int k = 0;
  while (k + 2 < PV_ROW_LENGTH && pvTable[1][k].from != 0) {
    pvTable[0][k + 1] = pvTable[1][k];
    k++;
  }
  pvTable[0][k + 1] = {0, 0};
  if (helper) return;
  if (searchStopped()) {
    // A search cut short returns no true score and no whole line: the last
    // sound report stands, with only the move itself if that changed.
    if (bestLine[0].from != pvTable[0][0].from || bestLine[0].to != pvTable[0][0].to) {
      bestLine[0] = pvTable[0][0];
      bestLine[1] = {0, 0};
    }
    return;
  }
  std::memcpy(bestLine, pvTable[0], sizeof(SquarePair) * static_cast<size_t>(k + 2));
  bestLineDepth = depth;
  bestLineScore = score;
}

// "searchmoves": only the listed moves stay in the root list.
static bool chosenAtRoot(const Move& m) {
  for (int k = 0; k < rootChoices.count; k++)
    if (rootChoices.moves[k].from == m.from && rootChoices.moves[k].to == m.to &&
        rootChoices.moves[k].promotion == m.promotion)
      return true;
  return false;
}

// Helpers skip some iterations so that at any moment they spread over
// neighbouring depths instead of all searching the main thread's: helper k
// is given a block size s and a phase p, and searches depth d only when
// (d + p) / s is even. The pairs run through the sizes 1, 2, 3, 4 with the
// phases 0 .. 2s - 1 of each, then start again.
static bool helperSkipsDepth(int helper, int depth) {
  int k = (helper - 1) % 20, size = 1;
  while (k >= 2 * size) {
    k -= 2 * size;
    size++;
  }
  return (depth + k) / size % 2 != 0;
}

// Runs the iterations; returns the score to announce. Sets `accepted` once a
// legal root move has been taken as the best move. A helper (helper > 0)
// prints nothing, leaves the clock to the main thread and searches the
// depths helperSkipsDepth leaves it.
static int iterate(int n, int legalRootMoves, bool& accepted, int helper) {
  int score = 0;
  bool easyMoveAllowed = true, firstIteration = true;
  for (iterationDepth = 1; iterationDepth <= maxDepth; iterationDepth++) {
    const int d = iterationDepth;
    if (helper == 0) {
      if (!iterationMayStart()) return score;
      if (easyMoveAllowed && d > 7 && moveStack[0].captured >= ROOK &&
          undoStack[gamePly].captured == moveStack[0].captured && recaptureTimeReached())
        return score;
    } else if (searchStopped()) {
      return score;
    } else if (d < maxDepth && helperSkipsDepth(helper, d)) {
      continue;
    }

    int a = firstIteration ? -INFINITE_SCORE : score - 100;
    int b = firstIteration ? INFINITE_SCORE : score;
    firstIteration = false;
    for (int i = 0; i < n; i++) {
      if (searchStopped()) return a;
      pvTable[0][0].from = 0;
      if (!xboardMode && helper == 0) printProgressLine(d, i + 1, i);
      if (a >= MATE_THRESHOLD) return a;
      makeMove(i);
      if (!moverKingSafe()) {
        takeBack();
        continue;
      }
      firstRootMove = i == 0;
      int s = -alphaBeta(-b, -a, d - 1, 1, 2);
      takeBack();
      if (i == 0) {
        if (s < a) {
          makeMove(0);
          s = -alphaBeta(-s, INFINITE_SCORE, d - 1, 1, 2);
          takeBack();
        } else if (s >= b) {
          makeMove(0);
          s = -alphaBeta(-INFINITE_SCORE, -s, d - 1, 1, 2);
          takeBack();
        }
        a = s;
        b = s + 1;
        accepted = true;
        acceptRootLine(0, d, s, helper != 0);
        if (d >= 6 && helper == 0) printThinkingLine(d, s);
        if (s > MATE_THRESHOLD) return a;
        if (d >= 5 && legalRootMoves == 1) return a;
      } else if (s > a) {
        const int old = a;
        a = s;
        makeMove(i);
        const int s2 = -alphaBeta(-INFINITE_SCORE, -s, d - 1, 1, 2);
        takeBack();
        if (s2 <= old) {
          b = INFINITE_SCORE;
        } else {
          a = s2;
          b = s2 + 1;
          accepted = true;
          acceptRootLine(i, d, s2, helper != 0);
          moveToFront(i);  // first, so that the thinking line finds its move in record 0
          if (d >= 6 && helper == 0) printThinkingLine(d, s2);
          if (d >= 3) easyMoveAllowed = false;
        }
      }
    }
    score = a;
  }
  return score;
}

namespace {
// The helpers are idle again when a think returns, however it returns.
struct WaitForHelpers {
  ~WaitForHelpers() { waitForHelpers(); }
};

// Debug builds: the position is consistent when a think starts and when it
// ends, however it ends.
struct ConsistentThink {
  ConsistentThink() { VELMORA_ASSERT_CONSISTENT(); }
  ~ConsistentThink() { VELMORA_ASSERT_CONSISTENT(); }
};
}  // namespace

// Lists the root moves of this thread's position, without king captures and
// within "searchmoves", and sorts them once; later iterations only move a
// new best move to the front. Returns their number.
static int prepareRootList() {
  searchPly = 0;
  clearOrderingTables();
  generateMoves();
  // A king is never taken: only a position whose side not to move stands in
  // check (set up, made by a switch of the side to move, or edited with a
  // second king) lists such a capture, and it leaves the root list.
  int n = 0;
  for (int i = 0; i < moveListStart[1]; i++)
    if (moveStack[i].captured != KING && (rootChoices.count == 0 || chosenAtRoot(moveStack[i])))
      moveStack[n++] = moveStack[i];
  moveListStart[1] = n;
  for (int i = 1; i < n; i++)
    for (int j = 0; j < i; j++)
      if (moveStack[i].orderScore > moveStack[j].orderScore) exchangeRecords(i, j);
  return n;
}

static int countLegalRootMoves(int n) {
  int legalRootMoves = 0;
  for (int i = 0; i < n; i++) legalRootMoves += rootMoveLegal(i);
  return legalRootMoves;
}

static void zeroSearchCounters() {
  quiescenceNodeCount = nodeCount = nullMovesSucceeded = nullMovesTried = 0;
  ttHits = ttProbes = 0;
  lazyCount = fullCount = 0;
}

void helperSearch(int helper) {
  const int n = prepareRootList();
  const int legalRootMoves = countLegalRootMoves(n);
  zeroSearchCounters();
  if (legalRootMoves == 0 || maxDepth < 1) return;
  bool accepted = false;
  iterationDepth = 1;
  iterate(n, legalRootMoves, accepted, helper);
}

void thinkAndMove() {
  const ConsistentThink check;
  engineSide = sideToMove;
  const int n = prepareRootList();
  const bool inCheck = isAttacked(kingSquare[sideIndex(sideToMove)], -sideToMove) != 0;

  const int legalRootMoves = countLegalRootMoves(n);
  if (legalRootMoves == 0) {
    if (uciMode) callHook(searchHooks.holdBestMove);
    printNoLegalMove(inCheck);
    return;
  }
  // The game's own move must fit on the undo stack (UCI does not play it).
  if (!uciMode && !gameMoveFits()) return;

  zeroSearchCounters();
  setStopSearch(0);
  startThinkClock();

  bool accepted = false;
  iterationDepth = 1;
  bestLine[0] = {0, 0};
  bestLineDepth = bestLineScore = 0;
  int score = 0;
  if (maxDepth >= 1) {
    startHelpers();
    score = iterate(n, legalRootMoves, accepted, 0);
    stopHelpers();
  }
  // Helpers stop while the move is named: the GUI's clock does not wait
  // for them to be scheduled and unwind.
  WaitForHelpers helpersIdle;

  // With no iteration, or a stop before any move was taken, the first legal
  // record is played: the sorted list does not test legality.
  if (!accepted) {
    int first = 0;
    while (!rootMoveLegal(first)) first++;
    moveToFront(first);
    bestLine[0] = {moveStack[0].from, moveStack[0].to};
    bestLine[1] = {0, 0};
  }

  if (uciMode) {
    // The move is only named: the GUI sends the whole game before every search.
    callHook(searchHooks.holdBestMove);
    printFinalInfoLine();
    printMove(0);
  } else if (xboardMode) {
    printMove(0);
    makeMove(0);
  } else {
    printSummary();
    makeMove(0);
    if (!testMode) callHook(searchHooks.printSideToMove);
    if (score >= MATE_SCORE - MATE_ANNOUNCEMENT_PLIES) printMateAnnouncement(score);
  }
  std::fflush(stdout);
}
