// Helper threads of the parallel search. They are started once for a
// thread count and wait between searches; each searches the main thread's
// root with a copy of its position and game history, in its own move
// lists, ordering tables and evaluation caches (all thread-local), and
// shares the transposition table. The main thread alone keeps the clock,
// reads input, prints and chooses the move; when it stops, all stop.
//
// The pool is a small state machine, driven by the main thread only:
//   IDLE --startHelpers--> RUNNING --stopHelpers--> STOPPING --waitForHelpers--> IDLE
// and RUNNING --waitForHelpers--> IDLE when the helpers end by themselves
// (a depth limit). waitForHelpers never returns while a helper searches.
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "eval/eval.h"
#include "search/search.h"

thread_local bool helperThread = false;
bool parallelSearch = false;

namespace {

struct alignas(64) Helper {
  std::thread thread;
  EvalCacheEntry* evalCache = nullptr;
  // The helper's own node counters (thread-local), which the main thread
  // reads with relaxed loads while the helper counts (countNode).
  std::atomic<Counter*> nodes{nullptr};
  std::atomic<Counter*> quiescenceNodes{nullptr};
  // What the helper's last search was (written before it counts itself idle).
  HelperReport report{};
  // Its last completed iteration, published as it searches.
  std::mutex resultLock;
  CompletedIteration result{};
};

Helper* helpers[MAX_SEARCH_THREADS - 1];
int helperCount = 0;
// The deepest iteration any helper has completed in the current search.
std::atomic<int> deepestPublished{0};
// Whether the helpers' node counters belong to the current search (main
// thread only): set when they start, cleared when a search begins.
bool helperNodesCounted = false;

// The main thread's position, copied here once per search before the
// helpers are woken, and not written again until they are all idle.
PositionWithGame rootPosition;

enum class PoolState { IDLE, RUNNING, STOPPING };

// The helpers' meeting point. It is never destroyed: the program ends by
// exit with its helpers waiting here, and a condition variable must not be
// destroyed under its waiters.
struct Pool {
  std::mutex lock;
  std::condition_variable wake;  // a new search, or the end of the helpers
  std::condition_variable idle;  // the last running helper has finished
  int searchNumber = 0;          // the helpers' current search
  int running = 0;               // helpers still in the current search
  int registered = 0;            // helpers whose counters can be read
  bool quit = false;
  // Main thread only: where the current search's helpers stand, and the
  // main thread's stop flag as its search left it (put back once they are
  // idle).
  PoolState state = PoolState::IDLE;
  bool mainStopped = false;
};
Pool& pool = *new Pool;

size_t evalCacheBytes() { return sizeof(EvalCacheEntry) * static_cast<size_t>(EVAL_CACHE_ENTRIES); }

// seenSearch: the number of the last search before the helper was started
// (given by the main thread, so that a search begun before the new thread
// runs is still joined).
void helperLoop(Helper* self, int number, int seenSearch) {
  helperThread = true;
  evalCache = self->evalCache;
  std::unique_lock<std::mutex> lock(pool.lock);
  self->nodes.store(&nodeCount, std::memory_order_release);
  self->quiescenceNodes.store(&quiescenceNodeCount, std::memory_order_release);
  pool.registered++;
  pool.idle.notify_all();
  // The cache is emptied before the first search.
  int seenClearings = -1;
  for (;;) {
    pool.wake.wait(lock, [&] { return pool.quit || pool.searchNumber != seenSearch; });
    if (pool.quit) return;
    seenSearch = pool.searchNumber;
    lock.unlock();
    // The main thread emptied its tables since the last search (a new game
    // or a set-up position): the helper's evaluation cache follows.
    if (seenClearings != hashTableClearings) {
      seenClearings = hashTableClearings;
      std::memset(evalCache, 0, evalCacheBytes());
    }
    loadPosition(rootPosition);
    const uint64_t root = hashKey;
    helperSearch(number);
    lock.lock();
    self->report = {root, depthsSearched, static_cast<int64_t>(nodeCount + quiescenceNodeCount)};
    if (--pool.running == 0) pool.idle.notify_all();
  }
}

void endHelpers() {
  VELMORA_ASSERT(pool.state == PoolState::IDLE);
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.quit = true;
  }
  pool.wake.notify_all();
  for (int i = 0; i < helperCount; i++) {
    helpers[i]->thread.join();
    std::free(helpers[i]->evalCache);
    delete helpers[i];
    helpers[i] = nullptr;
  }
  helperCount = 0;
  pool.registered = 0;
  pool.quit = false;
}

// Starts the thread of helpers[i]; false when the system refuses a thread.
bool startThread(int i) {
  try {
    helpers[i]->thread = std::thread(helperLoop, helpers[i], i + 1, pool.searchNumber);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

bool setSearchThreads(int count) {
  VELMORA_ASSERT(pool.state == PoolState::IDLE);
  if (count < 1 || count > MAX_SEARCH_THREADS) return false;
  if (count - 1 == helperCount) return true;
  // Every helper's tables are obtained before any thread changes, so that a
  // failure leaves the old count in force.
  Helper* slots[MAX_SEARCH_THREADS - 1] = {};
  const int wanted = count - 1;
  for (int i = 0; i < wanted; i++) {
    slots[i] = new (std::nothrow) Helper;
    if (slots[i] != nullptr) slots[i]->evalCache = static_cast<EvalCacheEntry*>(obtainZeroedBlock(evalCacheBytes()));
    if (slots[i] == nullptr || slots[i]->evalCache == nullptr) {
      for (int j = 0; j <= i; j++) {
        if (slots[j] != nullptr) std::free(slots[j]->evalCache);
        delete slots[j];
      }
      return false;
    }
  }
  endHelpers();
  // The threads the system grants are kept; the slots of those it refuses
  // are given back, and the count in force is the number started.
  int started = 0;
  for (int i = 0; i < wanted; i++) {
    helpers[i] = slots[i];
    if (started == i && startThread(i)) {
      started++;
      continue;
    }
    std::free(slots[i]->evalCache);
    delete slots[i];
    helpers[i] = nullptr;
  }
  helperCount = started;
  parallelSearch = helperCount > 0;
  // Every started helper has published where its counters are before the
  // first search reads them.
  std::unique_lock<std::mutex> lock(pool.lock);
  pool.idle.wait(lock, [] { return pool.registered == helperCount; });
  return started == wanted;
}

int searchThreads() { return helperCount + 1; }

void startHelpers() {
  VELMORA_ASSERT(pool.state == PoolState::IDLE);
  if (helperCount == 0) return;
  savePosition(rootPosition);
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    // The counts of the last search are gone before the new one is under way.
    for (int i = 0; i < helperCount; i++) {
      helpers[i]->result.depth = 0;  // the helpers are idle: no lock is needed
      deepestPublished.store(0, std::memory_order_relaxed);
      __atomic_store_n(helpers[i]->nodes.load(std::memory_order_relaxed), 0, __ATOMIC_RELAXED);
      __atomic_store_n(helpers[i]->quiescenceNodes.load(std::memory_order_relaxed), 0, __ATOMIC_RELAXED);
    }
    pool.running = helperCount;
    pool.searchNumber++;
  }
  helperNodesCounted = true;
  pool.state = PoolState::RUNNING;
  pool.wake.notify_all();
}

void stopHelpers() {
  // No helpers in this search, or they are stopping already.
  if (pool.state != PoolState::RUNNING) return;
  pool.mainStopped = searchStopped();
  pool.state = PoolState::STOPPING;
  setStopSearch(1);
}

void waitForHelpers() {
  if (pool.state == PoolState::IDLE) return;
  VELMORA_ASSERT(pool.state == PoolState::RUNNING || pool.state == PoolState::STOPPING);
  {
    std::unique_lock<std::mutex> lock(pool.lock);
    pool.idle.wait(lock, [] { return pool.running == 0; });
  }
  if (pool.state == PoolState::STOPPING) setStopSearch(pool.mainStopped);
  pool.state = PoolState::IDLE;
}

bool helpersIdle() { return pool.state == PoolState::IDLE; }

bool helperReport(int helper, HelperReport& report) {
  if (helper < 1 || helper > helperCount || pool.state != PoolState::IDLE) return false;
  std::lock_guard<std::mutex> guard(pool.lock);
  report = helpers[helper - 1]->report;
  return true;
}

void forgetHelperNodes() { helperNodesCounted = false; }

int64_t helperNodes() {
  if (!helperNodesCounted) return 0;
  int64_t sum = 0;
  for (int i = 0; i < helperCount; i++)
    sum += __atomic_load_n(helpers[i]->nodes.load(std::memory_order_acquire), __ATOMIC_RELAXED) +
           __atomic_load_n(helpers[i]->quiescenceNodes.load(std::memory_order_acquire), __ATOMIC_RELAXED);
  return sum;
}

void publishIteration(int helper, const CompletedIteration& result) {
  Helper& h = *helpers[helper - 1];
  {
    std::lock_guard<std::mutex> guard(h.resultLock);
    h.result = result;
  }
  int seen = deepestPublished.load(std::memory_order_relaxed);
  while (result.depth > seen && !deepestPublished.compare_exchange_weak(seen, result.depth, std::memory_order_relaxed)) {
  }
}

int deepestHelperDepth() { return deepestPublished.load(std::memory_order_relaxed); }

bool deepestHelperIteration(CompletedIteration& result) {
  result.depth = 0;
  for (int i = 0; i < helperCount; i++) {
    std::lock_guard<std::mutex> guard(helpers[i]->resultLock);
    if (helpers[i]->result.depth > result.depth) result = helpers[i]->result;
  }
  return result.depth > 0;
}

Counter searchNodes() { return nodeCount + quiescenceNodeCount + helperNodes(); }
