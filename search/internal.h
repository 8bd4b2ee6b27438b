// Helpers shared by the search's own sources.
#pragma once

#include <cstdint>

#include "position/position.h"

// The passed turn of a null move is marked by flipping bits of the key's low
// half instead of exchanging the side keys.
constexpr uint64_t NULL_MOVE_KEY = 0xDEADBEEFu;

// Picks the list's highest remaining orderScore (the earliest of equal ones),
// marks it taken and returns its index; -1 when the list is exhausted.
// Captures of a king are marked taken and passed over.
int pickNextMove(int first, int last, int& pickScore);

// Hands out the moves of one list in the order pickNextMove gives them:
// highest orderScore first, the earliest of equal scores, king captures
// passed over. The first move is found by one scan (most nodes stop after
// it); from the second on, the rest of the list is put in that same order
// once instead of being scanned again per move. The sort runs on local keys,
// score * 256 plus the reversed place in the list: distinct keys whose
// descending order is that of the scan. The records handed out from the
// sort keep their orderScore (nothing reads it once the list is done).
class MovePicker {
 public:
  MovePicker(int first, int last) : first_(first), last_(last) {}
  int next(int& pickScore) {
    if (++picked_ == 1 || last_ - first_ > MAX_SORTED) return pickNextMove(first_, last_, pickScore);
    if (picked_ == 2) sortRest();
    if (position_ == count_) return -1;
    const int64_t key = key_[++position_];
    pickScore = static_cast<int>(key >> PLACE_BITS);  // an arithmetic shift: the floor
    return first_ + PLACE_MASK - static_cast<int>(key & PLACE_MASK);
  }

 private:
  static constexpr int PLACE_BITS = 8, PLACE_MASK = (1 << PLACE_BITS) - 1;
  static constexpr int MAX_SORTED = PLACE_MASK + 1;  // longer lists keep scanning
  void sortRest();
  int first_, last_;
  int picked_ = 0;
  int count_ = 0, position_ = 0;
  int64_t key_[MAX_SORTED + 1];  // key_[0] stays above every key: the insertion's stop
};

// The quiescence search with the side to move's check status as alphaBeta
// takes it: 0 or 1 when the caller has just tested it on this position, 2
// to have it tested here.
int quiescence(int alpha, int beta, int depth, int inCheck);

// The transposition entry of the current key: at the default size one
// directly indexed slot per key remainder (the count is a constant, so the
// remainder compiles to a multiply); at another size the high half of the
// product of key and size, which spreads the keys as evenly.
inline TransEntry& ttSlot() {
  if (__builtin_expect(transTableSize == TRANS_TABLE_ENTRIES, 1))
    return transTable[hashKey % static_cast<uint64_t>(TRANS_TABLE_ENTRIES)];
  __extension__ typedef unsigned __int128 Wide;
  return transTable[static_cast<uint64_t>((Wide{hashKey} * static_cast<uint64_t>(transTableSize)) >> 64)];
}

// A search with helpers reads the same table as buckets of two neighbouring
// entries (TT_BUCKET_ENTRIES), indexed as the slots are, with an age: many
// threads fill a table fast, and under the one-slot deeper-wins rule the
// deep entries of earlier searches would keep out the fresh ones. The
// search's generation goes into the bound field above the bound itself, so
// the entry's check word covers it. A search on the main thread alone uses
// the slots, the rule and generation 0, as always.
constexpr int TT_BUCKET_ENTRIES = 2;
constexpr int TT_BOUND_MASK = 3;  // the bound kind; the generation lies above
constexpr int TT_GENERATION_SHIFT = 2;
constexpr int TT_GENERATIONS = 256;
// Set by the main thread before a search starts (and its helpers with it),
// read-only while it runs.
extern bool bucketedTable;
extern int tableGeneration;  // 1 .. TT_GENERATIONS - 1 while bucketedTable
// Main thread: the current search stopped because a helper completed its
// last iteration (a depth limit reached, not a stop).
extern bool helperReachedDepthLimit;

// Chooses the layout for the search about to start, and a new generation
// for a bucketed one.
void beginTableSearch(bool withHelpers);
inline TransEntry* ttBucket() {
  constexpr uint64_t DEFAULT_BUCKETS = static_cast<uint64_t>(TRANS_TABLE_ENTRIES / TT_BUCKET_ENTRIES);
  if (__builtin_expect(transTableSize == TRANS_TABLE_ENTRIES, 1))
    return &transTable[TT_BUCKET_ENTRIES * (hashKey % DEFAULT_BUCKETS)];
  __extension__ typedef unsigned __int128 Wide;
  const uint64_t buckets = static_cast<uint64_t>(transTableSize / TT_BUCKET_ENTRIES);
  return &transTable[TT_BUCKET_ENTRIES * static_cast<uint64_t>((Wide{hashKey} * buckets) >> 64)];
}

// Starts loading the current key's entry into the cache, so that the probe
// a few hundred instructions later does not wait for memory. A 28-byte entry
// can straddle two cache lines (a bucket of two too): both are asked for.
inline void ttPrefetch() {
  const char* first = reinterpret_cast<const char*>(bucketedTable ? ttBucket() : &ttSlot());
  __builtin_prefetch(first);
  __builtin_prefetch(first + (bucketedTable ? TT_BUCKET_ENTRIES : 1) * sizeof(TransEntry) - 1);
}

// The same for the evaluation cache entry that the evaluation will look at
// (the evaluation indexes its cache by the key modulo the entry count).
inline void evalCachePrefetch() {
  __builtin_prefetch(&evalCache[hashKey % static_cast<uint64_t>(EVAL_CACHE_ENTRIES)]);
}

// Row `ply` of the principal variation becomes (from, to) followed by row
// ply + 1 up to and including its end pair.
void updatePvRow(int ply, int from, int to);

// Whether the side that has just moved left its own king attacked (what
// moverKingSafe denies): isAttacked on the king, written as
// sideToMoveInCheck is (position/position.h).
inline int moverKingAttacked() {
  return sideToMove == WHITE ? isAttacked(kingSquare[sideIndex(BLACK)], WHITE)
                             : isAttacked(kingSquare[sideIndex(WHITE)], BLACK);
}

// Legality of the move just made (record m), as moverKingSafe answers it.
// When the mover was not in check and neither moved its king nor took en
// passant, only the line through the vacated square needs a look.
inline bool madeMoveLegal(const Move& m, bool moverWasInCheck) {
  if (moverWasInCheck || m.epVictim != 0 || board[m.to] == -sideToMove * KING) return moverKingAttacked() == 0;
  return moverKingSafeAfterLeaving(m.from) != 0;
}
