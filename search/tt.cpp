// Transposition table: one directly indexed slot per key remainder, verified
// by the whole key; deeper results win the slot, equal depth replaces. A
// search with helpers reads the same memory as aged buckets of two entries
// (search/internal.h).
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

// The entry e, each field read once, when it answers to the current key.
inline bool readEntry(const TransEntry& e, TTProbeResult& found) {
  const int32_t keyLow = loadField(e.keyLow), keyHigh = loadField(e.keyHigh);
  const int32_t bound = loadField(e.bound), depth = loadField(e.depth), score = loadField(e.score);
  const int32_t from = loadField(e.bestFrom), to = loadField(e.bestTo);
  const uint64_t key = (static_cast<uint32_t>(keyLow) | static_cast<uint64_t>(static_cast<uint32_t>(keyHigh)) << 32) ^
                       entryCheck(bound, depth, score, from, to);
  if (key != hashKey) return false;
  found = {bound & TT_BOUND_MASK, depth, ttScoreFromStore(score), from, to};
  return true;
}

// The entry of the current key: its slot, or either entry of its bucket.
inline bool readEntry(TTProbeResult& found) {
  if (!bucketedTable) return readEntry(ttSlot(), found);
  const TransEntry* bucket = ttBucket();
  for (int i = 0; i < TT_BUCKET_ENTRIES; i++)
    if (readEntry(bucket[i], found)) return true;
  return false;
}

inline void writeEntry(TransEntry& e, int boundAndGeneration, int depth, int stored, int from, int to) {
  const uint64_t key = hashKey ^ entryCheck(boundAndGeneration, depth, stored, from, to);
  storeField(e.keyLow, static_cast<int32_t>(static_cast<uint32_t>(key)));
  storeField(e.keyHigh, static_cast<int32_t>(static_cast<uint32_t>(key >> 32)));
  storeField(e.bound, boundAndGeneration);
  storeField(e.depth, depth);
  storeField(e.score, stored);
  storeField(e.bestFrom, from);
  storeField(e.bestTo, to);
}

// How many searches ago the entry was written (0: this one).
inline int entryAge(const TransEntry& e) {
  return (tableGeneration - (loadField(e.bound) >> TT_GENERATION_SHIFT)) & (TT_GENERATIONS - 1);
}

// Each generation of age counts as this many plies of depth lost.
constexpr int AGE_WEIGHT_PLIES = 8;

// The bucket's entry a store of the current key goes to, or nullptr to keep
// what is there: the key's own entry unless this search left a deeper
// result there; else the entry worth least, depth weighed against age (an
// empty entry is worth nothing).
inline TransEntry* bucketTarget(int depth) {
  TransEntry* bucket = ttBucket();
  for (int i = 0; i < TT_BUCKET_ENTRIES; i++)
    if (ttEntryKey(bucket[i]) == hashKey)
      return depth < loadField(bucket[i].depth) && entryAge(bucket[i]) == 0 ? nullptr : &bucket[i];
  TransEntry* victim = &bucket[0];
  int least = 0;
  for (int i = 0; i < TT_BUCKET_ENTRIES; i++) {
    const int worth = loadField(bucket[i].depth) - AGE_WEIGHT_PLIES * entryAge(bucket[i]);
    if (i == 0 || worth < least) {
      victim = &bucket[i];
      least = worth;
    }
  }
  return victim;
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

bool bucketedTable = false;
int tableGeneration = 0;

void beginTableSearch(bool withHelpers) {
  bucketedTable = withHelpers && transTableSize >= TT_BUCKET_ENTRIES;
  if (!withHelpers) return;
  // Generation 0 is the one-slot table's: the bucketed one runs 1 .. 255.
  tableGeneration = tableGeneration % (TT_GENERATIONS - 1) + 1;
}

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
  const int32_t stored = ttScoreToStore(bound, score);
  if (bucketedTable) {
    TransEntry* e = bucketTarget(depth);
    if (e == nullptr) return;
    writeEntry(*e, bound | tableGeneration << TT_GENERATION_SHIFT, depth, stored, from, to);
  } else {
    TransEntry& e = ttSlot();
    if (depth < loadField(e.depth)) return;
    writeEntry(e, bound, depth, stored, from, to);
  }
  ttStores++;
}
