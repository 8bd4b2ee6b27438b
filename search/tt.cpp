// Transposition table: one directly indexed slot per key remainder, verified
// by the whole key; deeper results win the slot, equal depth replaces.
#include "search/internal.h"
#include "search/search.h"

Counter ttProbes;
Counter ttHits;
Counter ttStores;

// Only exact scores keep their mate distance, re-counted from the stored
// position; bounds are clamped inside the mate threshold.
int ttScoreToStore(int bound, int score) {
  switch (bound) {
    case BOUND_LOWER: return score < BOUND_SCORE_LIMIT ? score : BOUND_SCORE_LIMIT;
    case BOUND_UPPER: return score > -BOUND_SCORE_LIMIT ? score : -BOUND_SCORE_LIMIT;
    default:
      if (score > MATE_THRESHOLD) return score + searchPly;
      if (score < -MATE_THRESHOLD) return score - searchPly;
      return score;
  }
}

int ttScoreFromStore(int stored) {
  if (stored > MATE_THRESHOLD) return stored - searchPly;
  if (stored < -MATE_THRESHOLD) return stored + searchPly;
  return stored;
}

bool ttProbe(TTProbeResult& found) {
  ttProbes++;
  const TransEntry& e = ttSlot();
  if (static_cast<uint32_t>(e.keyLow) != static_cast<uint32_t>(hashKey) ||
      static_cast<uint32_t>(e.keyHigh) != static_cast<uint32_t>(hashKey >> 32)) {
    hashMove = {0, 0};
    return false;
  }
  ttHits++;
  hashMove = {e.bestFrom, e.bestTo};
  found = {e.bound, e.depth, ttScoreFromStore(e.score), e.bestFrom, e.bestTo};
  return true;
}

void ttStore(int depth, int bound, int score, int from, int to) {
  TransEntry& e = ttSlot();
  if (depth < e.depth) return;
  e.keyLow = static_cast<int32_t>(static_cast<uint32_t>(hashKey));
  e.keyHigh = static_cast<int32_t>(static_cast<uint32_t>(hashKey >> 32));
  e.bound = bound;
  e.depth = depth;
  e.score = ttScoreToStore(bound, score);
  e.bestFrom = from;
  e.bestTo = to;
  ttStores++;
}
