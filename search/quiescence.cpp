// Quiescence search: captures and queen promotions below the horizon, with a
// stand-pat floor, delta pruning and losing-exchange pruning.
#include <cstdint>

#include "eval/eval.h"
#include "search/internal.h"
#include "search/search.h"

thread_local Counter quiescenceNodeCount;

int pickNextMove(int first, int last, int& pickScore) {
  for (;;) {
    int best = -1, bestScore = -INFINITE_SCORE;
    // Unrolled: the first pick of alphaBeta scans whole lists of some 35 moves.
#pragma GCC unroll 4
    for (int i = first; i < last; i++) {
      // Branch-free: which move leads is not predictable.
      const int score = moveStack[i].orderScore;
      const bool better = score > bestScore;
      bestScore = better ? score : bestScore;
      best = better ? i : best;
    }
    if (best < 0) return -1;
    pickScore = bestScore;
    moveStack[best].orderScore = -INFINITE_SCORE;
    // A king is never taken. Below the root only a board with a second king
    // of a side (the editor and set-up build them) lists such a capture;
    // taking it would count a king as a lost piece.
    if (moveStack[best].captured != KING) return best;
  }
}

void MovePicker::sortRest() {
  key_[0] = INT64_MAX;
  for (int i = first_; i < last_; i++) {
    const Move& m = moveStack[i];
    if (m.orderScore <= -INFINITE_SCORE || m.captured == KING) continue;  // taken, or a king
    const int64_t key = static_cast<int64_t>(m.orderScore) * MAX_SORTED + (PLACE_MASK - (i - first_));
    int64_t* p = &key_[++count_];
    while (p[-1] < key) {  // a move passes only lower keys
      *p = p[-1];
      p--;
    }
    *p = key;
  }
}

void updatePvRow(int ply, int from, int to) {
  SquarePair* row = pvTable[ply];
  const SquarePair* below = pvTable[ply + 1];
  row[0] = {from, to};
  int i = 0;
  while (i + 2 < PV_ROW_LENGTH && below[i].from != 0) {
    row[i + 1] = below[i];
    i++;
  }
  row[i + 1] = {0, 0};
}

int quiescence(int alpha, int beta, int depth) { return quiescence(alpha, beta, depth, 2); }

int quiescence(int alpha, int beta, int depth, int inCheck) {
  countNode(quiescenceNodeCount);
  if (searchPly > selDepth) selDepth = searchPly;
  if (searchPly >= SEARCH_PLY_LIMIT) return evaluate(alpha, beta);
  if (iterationDepth >= maxDepth - 1 && depth < -6) return evaluate(alpha, beta);
  if ((nodeCount & checkIntervalMask) == 0 && checkTimeAndInput(false)) return beta;

  const int standPat = evaluate(alpha, beta);
  int value = standPat;
  const bool check = inCheck == 2 ? sideToMoveInCheck() != 0 : inCheck != 0;
  if (!check && (depth < -6 || standPat >= beta)) return standPat;
  if (standPat > alpha) alpha = standPat;  // a floor even when in check

  pvTable[searchPly][0].from = 0;
  generateCaptures();
  const bool fewPieces = pieceCount[0] <= 1 || pieceCount[1] <= 1 || pawnCount[0] <= 1 || pawnCount[1] <= 1;
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  int pickScore;
  for (int i; (i = pickNextMove(first, last, pickScore)) >= 0;) {
    const Move& m = moveStack[i];
    if (!check && !fewPieces && m.promotion == 0) {
      if (value + pieceValue[m.captured] + 150 < alpha) continue;
      if (exchangeValue[typeOn(m.to)] < exchangeValue[typeOn(m.from)] - 250 && staticExchange(m.from, m.to) < 0)
        continue;
    }
    const int from = m.from, to = m.to;
    makeMove(i);
    evalCachePrefetch();  // the child's stand-pat evaluation looks there first
    if (!madeMoveLegal(moveStack[i], check)) {
      takeBack();
      continue;
    }
    const int s = -quiescence(-beta, -alpha, depth - 1, madeMoveGivesCheck(moveStack[i]));
    value = s;
    takeBack();
    if (s >= beta) return beta;
    if (s > alpha) {
      alpha = s;
      updatePvRow(searchPly, from, to);
    }
  }
  return alpha;
}
