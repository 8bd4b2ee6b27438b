// Helper threads of the parallel search. They are started once for a
// thread count and wait between searches; each searches the main thread's
// root with a copy of its position and game history, in its own move
// lists, ordering tables and evaluation caches (all thread-local), and
// shares the transposition table. The main thread alone keeps the clock,
// reads input, prints and chooses the move; when it stops, all stop.
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "eval/eval.h"
#include "search/search.h"

thread_local bool helperThread = false;
int parallelSearch = 0;

namespace {

struct alignas(64) Helper {
  std::thread thread;
  EvalCacheEntry* evalCache = nullptr;
  std::atomic<int64_t> nodes{0};  // published by the helper, read by the main thread
};

Helper* helpers[MAX_SEARCH_THREADS - 1];
int helperCount = 0;

// The main thread's position, copied here once per search before the
// helpers are woken, and not written again until they are all idle.
PositionWithGame rootPosition;

// The helpers' meeting point. It is never destroyed: the program ends by
// exit with its helpers waiting here, and a condition variable must not be
// destroyed under its waiters.
struct Pool {
  std::mutex lock;
  std::condition_variable wake;  // a new search, or the end of the helpers
  std::condition_variable idle;  // the last running helper has finished
  int searchNumber = 0;          // the helpers' current search
  int running = 0;
  bool quit = false;
};
Pool& pool = *new Pool;

thread_local Helper* ownSlot = nullptr;

size_t evalCacheBytes() { return sizeof(EvalCacheEntry) * static_cast<size_t>(EVAL_CACHE_ENTRIES); }

// seenSearch: the number of the last search before the helper was started
// (given by the main thread, so that a search begun before the new thread
// runs is still joined).
void helperLoop(Helper* self, int number, int seenSearch) {
  helperThread = true;
  ownSlot = self;
  evalCache = self->evalCache;
  // The cache is emptied before the first search.
  int seenClearings = -1;
  std::unique_lock<std::mutex> lock(pool.lock);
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
    helperSearch(number);
    publishHelperNodes();
    lock.lock();
    if (--pool.running == 0) pool.idle.notify_one();
  }
}

void endHelpers() {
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
  pool.quit = false;
}

}  // namespace

bool setSearchThreads(int count) {
  if (count < 1 || count > MAX_SEARCH_THREADS) return false;
  if (count - 1 == helperCount) return true;
  // Every helper's tables are obtained before any thread changes, so that a
  // failure leaves the old count in force.
  EvalCacheEntry* caches[MAX_SEARCH_THREADS - 1] = {};
  for (int i = 0; i < count - 1; i++) {
    caches[i] = static_cast<EvalCacheEntry*>(obtainZeroedBlock(evalCacheBytes()));
    if (caches[i] == nullptr) {
      for (int j = 0; j < i; j++) std::free(caches[j]);
      return false;
    }
  }
  endHelpers();
  parallelSearch = count > 1;
  for (int i = 0; i < count - 1; i++) {
    helpers[i] = new Helper;
    helpers[i]->evalCache = caches[i];
  }
  helperCount = count - 1;
  for (int i = 0; i < helperCount; i++)
    helpers[i]->thread = std::thread(helperLoop, helpers[i], i + 1, pool.searchNumber);
  return true;
}

int searchThreads() { return helperCount + 1; }

void startHelpers() {
  if (helperCount == 0) return;
  savePosition(rootPosition);
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    for (int i = 0; i < helperCount; i++) helpers[i]->nodes.store(0, std::memory_order_relaxed);
    pool.running = helperCount;
    pool.searchNumber++;
  }
  pool.wake.notify_all();
}

// The main thread's stop flag as its search left it, put back once the
// helpers are idle.
static bool mainStopped = false;
static bool helpersStopping = false;

void stopHelpers() {
  if (helperCount == 0) return;
  mainStopped = searchStopped();
  helpersStopping = true;
  setStopSearch(1);
}

void waitForHelpers() {
  if (!helpersStopping) return;
  std::unique_lock<std::mutex> lock(pool.lock);
  pool.idle.wait(lock, [] { return pool.running == 0; });
  setStopSearch(mainStopped);
  helpersStopping = false;
}

int64_t helperNodes() {
  int64_t sum = 0;
  for (int i = 0; i < helperCount; i++) sum += helpers[i]->nodes.load(std::memory_order_relaxed);
  return sum;
}

void publishHelperNodes() {
  ownSlot->nodes.store(static_cast<int64_t>(nodeCount) + quiescenceNodeCount, std::memory_order_relaxed);
}
