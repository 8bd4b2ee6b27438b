// Transposition table: one directly indexed slot per key remainder, verified
// by the whole key; deeper results win the slot, equal depth replaces.
//
// The table is shared by all search threads, without locks. Every field is
// read and written by itself (relaxed atomic accesses: the races are
// intended), so one thread may read an entry that another is writing, and
// two threads storing into one slot at once may leave fields of both. Such a
// mixed entry must not lend its score to a position: the two key halves are
// stored XORed with a check word of the other five fields, and a probe
// recomputes the check from the fields it has read. An entry written whole
// by one store gives back its key exactly; a mixed one matches no position
// but by a chance of one in 2^64, as a key collision would. An empty slot
// (all zero) has check 0 and so still holds the key 0.
#include "search/internal.h"
#include "search/search.h"

thread_local Counter ttProbes;
thread_local Counter ttHits;
thread_local Counter ttStores;

namespace {

inline int32_t loadField(const int32_t& field) { return __atomic_load_n(&field, __ATOMIC_RELAXED); }
inline void storeField(int32_t& field, int32_t value) { __atomic_store_n(&field, value, __ATOMIC_RELAXED); }

// The check word: the five data fields packed into two words, each
// multiplied by an odd constant (a one-to-one map), XORed. 0 when all of
// them are 0. Fields that differ in one of the two words always change the
// check; a mix that differs in both matches by chance only.
inline uint64_t entryCheck(int32_t bound, int32_t depth, int32_t score, int32_t from, int32_t to) {
  const uint64_t scoreAndDepth =
      static_cast<uint64_t>(static_cast<uint32_t>(score)) << 32 | static_cast<uint32_t>(depth);
  const uint64_t boundAndMove = static_cast<uint64_t>(static_cast<uint32_t>(bound)) << 32 |
                                static_cast<uint64_t>(static_cast<uint32_t>(from)) << 16 | static_cast<uint32_t>(to);
  return scoreAndDepth * 0x9E3779B97F4A7C15ull ^ boundAndMove * 0xC2B2AE3D27D4EB4Full;
}

// The entry of the current key, each field read once; false when the key
// it answers to is not the current one.
inline bool readEntry(TTProbeResult& found) {
  const TransEntry& e = ttSlot();
  const int32_t keyLow = loadField(e.keyLow), keyHigh = loadField(e.keyHigh);
  const int32_t bound = loadField(e.bound), depth = loadField(e.depth), score = loadField(e.score);
  const int32_t from = loadField(e.bestFrom), to = loadField(e.bestTo);
  const uint64_t key = (static_cast<uint32_t>(keyLow) | static_cast<uint64_t>(static_cast<uint32_t>(keyHigh)) << 32) ^
                       entryCheck(bound, depth, score, from, to);
  if (key != hashKey) return false;
  found = {bound, depth, ttScoreFromStore(score), from, to};
  return true;
}

}  // namespace

uint64_t ttEntryKey(const TransEntry& e) {
  const uint64_t stored = static_cast<uint32_t>(loadField(e.keyLow)) |
                          static_cast<uint64_t>(static_cast<uint32_t>(loadField(e.keyHigh))) << 32;
  return stored ^ entryCheck(loadField(e.bound), loadField(e.depth), loadField(e.score), loadField(e.bestFrom),
                             loadField(e.bestTo));
}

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

bool ttRead(TTProbeResult& found) { return readEntry(found); }

int ttHashfull() {
  const int sample = transTableSize < 1000 ? static_cast<int>(transTableSize) : 1000;
  if (sample <= 0) return 0;
  int used = 0;
  for (int i = 0; i < sample; i++) used += loadField(transTable[i].bound) != 0;
  return used * 1000 / sample;
}

bool ttProbe(TTProbeResult& found) {
  ttProbes++;
  if (!readEntry(found)) {
    hashMove = {0, 0};
    return false;
  }
  ttHits++;
  hashMove = {found.bestFrom, found.bestTo};
  return true;
}

thread_local bool ttFrozen;

void ttStore(int depth, int bound, int score, int from, int to) {
  if (ttFrozen) return;
  TransEntry& e = ttSlot();
  if (depth < loadField(e.depth)) return;
  const int32_t stored = ttScoreToStore(bound, score);
  const uint64_t key = hashKey ^ entryCheck(bound, depth, stored, from, to);
  storeField(e.keyLow, static_cast<int32_t>(static_cast<uint32_t>(key)));
  storeField(e.keyHigh, static_cast<int32_t>(static_cast<uint32_t>(key >> 32)));
  storeField(e.bound, bound);
  storeField(e.depth, depth);
  storeField(e.score, stored);
  storeField(e.bestFrom, from);
  storeField(e.bestTo, to);
  ttStores++;
}
