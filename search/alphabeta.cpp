// Alpha-beta search of one node below the root: principal-variation search
// with a transposition table, mate-distance bounds, repetition and fifty-move
// draws, razoring, a static null-move cut, a verified null move, internal
// iterative deepening, extensions, futility pruning, late-move reductions and
// killer / history updates. Scores are from the side to move (negamax).
#include <cstdlib>

#include "eval/eval.h"
#include "search/internal.h"
#include "search/search.h"

thread_local int iterationDepth;
alignas(64) int stopSearch;  // a cache line of its own: every thread reads it at every node
thread_local int firstRootMove;
thread_local Counter nodeCount;
thread_local int selDepth;
thread_local Counter nullMovesTried;
thread_local Counter nullMovesSucceeded;

static inline bool bothSidesHave(const int* counts, int above) { return counts[0] > above && counts[1] > above; }

// A white pawn on the sixth or seventh rank, a black pawn on the third or second.
static inline bool advancedPawnOn(int sq) {
  return (board[sq] == PAWN && sq >= 71 && sq <= 88) || (board[sq] == -PAWN && sq >= 31 && sq <= 48);
}

// Pawns that a late-move reduction keeps one ply deeper: on the seventh rank,
// or on the sixth with no enemy pawn on the three squares in front.
static inline bool reductionKeepsPawn(int to) {
  if (board[to] == PAWN) {
    if (to >= 81 && to <= 88) return true;
    return to >= 71 && to <= 78 && board[to + 9] != -PAWN && board[to + 10] != -PAWN && board[to + 11] != -PAWN;
  }
  if (board[to] == -PAWN) {
    if (to >= 31 && to <= 38) return true;
    return to >= 41 && to <= 48 && board[to - 9] != PAWN && board[to - 10] != PAWN && board[to - 11] != PAWN;
  }
  return false;
}

static inline bool capturedPiece(int type) { return type >= KNIGHT && type <= QUEEN; }

static bool repetition() {
  if (fiftyCounter <= 0) return false;
  const uint32_t low = static_cast<uint32_t>(hashKey), high = static_cast<uint32_t>(hashKey >> 32);
  int first = gamePly - fiftyCounter + 1;
  if (first < 1) first = 1;
  for (int i = first; i <= gamePly; i++)
    if (undoStack[i].keyLow == low && undoStack[i].keyHigh == high) return true;
  return false;
}

int alphaBeta(int alpha, int beta, int depth, int nullAllowed, int inCheck) {
  const int nullAllowedArgument = nullAllowed;
  // The move loop hands its child the check status it has just tested on
  // the child's position (the root hands 2: not tested); the calls with
  // nullAllowed 0 (null move, its verification, internal deepening) hand on
  // the parent's flag, so for them the quiescence search tests it again.
  const int quiescenceCheck = nullAllowedArgument ? inCheck : 2;
  pvTable[searchPly][0].from = 0;
  if (searchPly >= SEARCH_PLY_LIMIT) return evaluate(alpha, beta);
  if (depth <= 0) return quiescence(alpha, beta, depth, quiescenceCheck);
  // With helpers, every node entered after the stop returns at once. Their
  // iterations can run very deep, and a node that still searched its null
  // move, internal deepening and first move before looking at the flag would
  // make the unwinding grow exponentially with the depth.
  if (parallelSearch && searchStopped()) return beta;
  countNode(nodeCount);
  if (searchPly > selDepth) selDepth = searchPly;

  if (repetition()) return 0;
  if (fiftyCounter >= 100) return 0;

  int a = alpha > searchPly - INFINITE_SCORE ? alpha : searchPly - INFINITE_SCORE;
  int b = beta < MATE_SCORE - searchPly ? beta : MATE_SCORE - searchPly;
  if (a >= b) return a;

  if ((nodeCount & checkIntervalMask) == 0 && checkTimeAndInput(true)) return b;

  const bool pvNode = beta - alpha > 1;
  int hashFrom = 0;
  TTProbeResult entry;
  if (ttProbe(entry)) {
    hashFrom = entry.bestFrom;
    const int s = entry.score;
    if (entry.depth >= depth) {
      if (entry.bound == BOUND_EXACT) {
        if (a < s && s < b) return s;
      } else if (entry.bound == BOUND_UPPER) {
        if (s <= a) return s;
        if (s < b) {
          b = s;
          nullAllowed = 0;
        }
      } else if (entry.bound == BOUND_LOWER) {
        if (s >= b) return s;
        if (s > a) a = s;
      }
    }
  }

  const bool check = inCheck == 2 ? sideToMoveInCheck() != 0 : inCheck != 0;
  // The flag a null move hands its child is the parent's; for the legality
  // shortcut the child needs the truth.
  const bool reallyInCheck =
      nullAllowedArgument || inCheck == 2 ? check : sideToMoveInCheck() != 0;
  int value = check ? 0 : evaluate(a, b);
  const bool boundIsNoMate = -MATE_THRESHOLD < b && b < MATE_THRESHOLD;

  if (depth < 4) {
    const int razorMargin = b - 512 - 16 * depth;
    if (hashFrom == 0 && !check && !pvNode && bothSidesHave(pieceCount, 0) && boundIsNoMate && value < razorMargin) {
      const int q = quiescence(a, b, depth, reallyInCheck);
      if (q < razorMargin) return q;
    }
    const int staticNull = value - 50 * depth - 256;
    if (nullAllowed && !check && !pvNode && bothSidesHave(pieceCount, 3) && boundIsNoMate && staticNull >= b)
      return staticNull;
  }

  bool threat = false;
  if (depth > 1 && nullAllowed && !pvNode && !check && bothSidesHave(pieceCount, 0) && boundIsNoMate &&
      value >= b) {
    nullMovesTried++;
    const int savedEp = epSquare, savedPly = gamePly;
    const uint64_t savedKey = hashKey;
    sideToMove = -sideToMove;
    fiftyCounter++;
    hashKey ^= NULL_MOVE_KEY;
    epSquare = 0;
    int nd = depth - 3;
    if (depth > 8 && bothSidesHave(pieceCount, 1)) nd--;
    if (depth > 12 && bothSidesHave(pieceCount, 2)) nd--;
    int s = -alphaBeta(-b, -a, nd, 0, check);
    fiftyCounter--;
    sideToMove = -sideToMove;
    hashKey = savedKey;
    gamePly = savedPly;
    epSquare = savedEp;
    if (s >= b) {
      nullMovesSucceeded++;
      if (depth <= 6) return s;
      if (s >= MATE_THRESHOLD) s = b;
      if (alphaBeta(a, b, nd, 0, check) >= b) return s;
    } else {
      threat = s < -MATE_THRESHOLD;
    }
  }

  if (hashMove.from == 0 && hashMove.to == 0 && (pvNode ? depth >= 6 : depth >= 8)) {
    alphaBeta(a, b, pvNode ? depth - 2 : depth / 2, 0, check);
    hashMove = pvTable[searchPly][0];
  }

  generateMoves();
  int bestScore = -INFINITE_SCORE, bestFrom = 0, bestTo = 0, legalMoves = 0;
  const int a0 = a;
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  int pickScore;
  MovePicker picker(first, last);
  for (int i; (i = picker.next(pickScore)) >= 0;) {
    const Move m = moveStack[i];
    makeMove(i);
    ttPrefetch();  // for the child's probe and evaluation, which come next
    evalCachePrefetch();
    if (!madeMoveLegal(m, reallyInCheck)) {
      takeBack();
      continue;
    }
    legalMoves++;
    const int givesCheck = madeMoveGivesCheck(m);

    int extension = 0;
    if (givesCheck) {
      extension = 1;
    } else if (!pvNode && searchPly >= iterationDepth + iterationDepth / 2) {
      extension = 0;
    } else if (capturedPiece(m.captured) && capturedPiece(undoStack[gamePly - 1].captured) &&
               undoStack[gamePly - 1].to == m.to &&
               exchangeValue[m.captured] == exchangeValue[undoStack[gamePly - 1].captured]) {
      extension = 1;  // recapture of an equal piece
    } else if (pieceCount[0] + pieceCount[1] <= 6 &&
               ((board[m.to] == PAWN && m.to > 78) || (board[m.to] == -PAWN && m.to < 41))) {
      extension = 1;  // pawn on its seventh rank in a thin position
    }
    if (pieceCount[0] == 0 && pieceCount[1] == 0 && capturedPiece(m.captured)) extension = 2;

    const bool special = m.castleKind != 0 || m.promotion != 0 || m.epVictim != 0;
    if (depth < 4 && extension == 0 && !check && !threat && !pvNode && bestScore > searchPly - INFINITE_SCORE &&
        !advancedPawnOn(m.to) && bothSidesHave(pieceCount, 1) && !special && legalMoves >= depth + 2 &&
        m.captured == 0 && value + 128 * depth < b) {
      if (value + 128 * depth > bestScore) bestScore = value + 128 * depth;
      takeBack();
      continue;
    }

    const int nd = depth - 1 + extension;
    int s;
    if (legalMoves == 1) {
      s = -alphaBeta(-b, -a, nd, 1, givesCheck);
    } else {
      bool reducedFailedLow = false;
      if (depth >= 2 && !threat && extension == 0 && !check && !pvNode && bothSidesHave(pieceCount, 0) && !special &&
          (maxHistory * 60) / 100 > pickScore && legalMoves >= 4) {
        const int reduced = depth >= 4 && legalMoves > 8 && bothSidesHave(pieceCount, 2) && !reductionKeepsPawn(m.to)
                                ? depth - 3
                                : depth - 2;
        s = -alphaBeta(-a - 1, -a, reduced, 1, givesCheck);
        reducedFailedLow = s <= a;
      }
      if (!reducedFailedLow) {
        s = -alphaBeta(-a - 1, -a, nd, 1, givesCheck);
        if (a < s && s < b) s = -alphaBeta(-b, -a, nd, 1, givesCheck);
      }
    }
    value = s;
    takeBack();
    if (searchStopped()) return b;

    if (s > bestScore) {
      bestScore = s;
      bestFrom = m.from;
      bestTo = m.to;
      if (s > a) {
        const int h = historyIndex(board[m.from], m.from, m.to);
        const int n = historyTable[h] + depth / 4;
        if (n < 80000) {
          historyTable[h] = n;
          if (n > maxHistory) maxHistory = n;
        }
        if (s >= b) {
          if (std::abs(s) > MATE_THRESHOLD) {
            mateKiller[searchPly] = {m.from, m.to};
          } else if (m.captured == 0 && m.promotion < QUEEN) {
            killer2[searchPly] = killer1[searchPly];
            killer1[searchPly] = {m.from, m.to};
          }
          ttStore(depth, BOUND_LOWER, s, m.from, m.to);
          return s;
        }
        updatePvRow(searchPly, m.from, m.to);
        a = s;
      }
    }
  }

  if (searchStopped()) return b;
  if (legalMoves == 0) return check ? searchPly - MATE_SCORE : 0;
  const int bound = bestScore <= a0 ? BOUND_UPPER : bestScore >= b ? BOUND_LOWER : BOUND_EXACT;
  ttStore(depth, bound, bestScore, bestFrom, bestTo);
  return bestScore;
}
