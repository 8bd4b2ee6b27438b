// Quiescence search: captures and queen promotions below the horizon, with a
// stand-pat floor, delta pruning and losing-exchange pruning.
#include "eval/eval.h"
#include "search/internal.h"
#include "search/search.h"

int quiescenceNodeCount;

int pickNextMove(int first, int last, int& pickScore) {
  for (;;) {
    int best = -1, bestScore = -INFINITE_SCORE;
    for (int i = first; i < last; i++)
      if (moveStack[i].orderScore > bestScore) {
        bestScore = moveStack[i].orderScore;
        best = i;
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

int MovePicker::next(int& pickScore) {
  if (++picked_ == 1 || last_ - first_ > MAX_SORTED) return pickNextMove(first_, last_, pickScore);
  if (picked_ == 2) {
    // Insertion sort by descending score; a move passes only strictly
    // lower scores, so equal scores keep their list order.
    for (int i = first_; i < last_; i++) {
      const int score = moveStack[i].orderScore;
      if (score <= -INFINITE_SCORE || moveStack[i].captured == KING) continue;
      int k = count_++;
      while (k > 0 && moveStack[order_[k - 1]].orderScore < score) {
        order_[k] = order_[k - 1];
        k--;
      }
      order_[k] = i;
    }
  }
  if (position_ == count_) return -1;
  const int i = order_[position_++];
  pickScore = moveStack[i].orderScore;
  moveStack[i].orderScore = -INFINITE_SCORE;
  return i;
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

static inline int typeOn(int sq) { return board[sq] < 0 ? -board[sq] : board[sq]; }

int quiescence(int alpha, int beta, int depth) {
  quiescenceNodeCount++;
  if (searchPly >= SEARCH_PLY_LIMIT) return evaluate(alpha, beta);
  if (iterationDepth >= maxDepth - 1 && depth < -6) return evaluate(alpha, beta);
  if (nodeCount % 8192 == 0 && checkTimeAndInput(false)) return beta;

  const int standPat = evaluate(alpha, beta);
  int value = standPat;
  const int side = sideToMove;
  const bool check = isAttacked(kingSquare[sideIndex(side)], -side);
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
    if (!madeMoveLegal(moveStack[i], check)) {
      takeBack();
      continue;
    }
    const int s = -quiescence(-beta, -alpha, depth - 1);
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
