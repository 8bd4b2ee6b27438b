// The engine's turn: iterative deepening over the root list with an
// aspiration window and a principal-variation search, then the output and
// the move itself.
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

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

static void acceptRootLine(int i) {
  pvTable[0][0] = {moveStack[i].from, moveStack[i].to};
  int k = 0;
  while (k + 2 < PV_ROW_LENGTH && pvTable[1][k].from != 0) {
    pvTable[0][k + 1] = pvTable[1][k];
    k++;
  }
  pvTable[0][k + 1] = {0, 0};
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
        acceptRootLine(0);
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
          acceptRootLine(i);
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

// Lists the root moves of this thread's position, without king captures,
// and sorts them once; later iterations only move a new best move to the
// front. Returns their number.
static int prepareRootList() {
  searchPly = 0;
  clearOrderingTables();
  generateMoves();
  // A king is never taken: only a position whose side not to move stands in
  // check (set up, made by a switch of the side to move, or edited with a
  // second king) lists such a capture, and it leaves the root list.
  int n = 0;
  for (int i = 0; i < moveListStart[1]; i++)
    if (moveStack[i].captured != KING) moveStack[n++] = moveStack[i];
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
  engineSide = sideToMove;
  const int n = prepareRootList();
  const bool inCheck = isAttacked(kingSquare[sideIndex(sideToMove)], -sideToMove) != 0;

  const int legalRootMoves = countLegalRootMoves(n);
  if (legalRootMoves == 0) {
    if (uciMode) holdBestMove();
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
  int score = 0;
  if (maxDepth >= 1) {
    startHelpers();
    score = iterate(n, legalRootMoves, accepted, 0);
    stopHelpers();
  }

  // With no iteration, or a stop before any move was taken, the first legal
  // record is played: the sorted list does not test legality.
  if (!accepted) {
    int first = 0;
    while (!rootMoveLegal(first)) first++;
    moveToFront(first);
  }

  if (uciMode) {
    // The move is only named: the GUI sends the whole game before every search.
    holdBestMove();
    printMove(0);
  } else if (xboardMode) {
    printMove(0);
    makeMove(0);
  } else {
    printSummary();
    makeMove(0);
    if (!testMode) printSideToMove();
    if (score >= 31970) printMateAnnouncement(score);
  }
  std::fflush(stdout);
}
