// The engine's turn: iterative deepening over the root list with an
// aspiration window and a principal-variation search, then the output and
// the move itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

#include "eval/eval.h"
#include "search/internal.h"
#include "search/search.h"

SearchHooks searchHooks;

static void callHook(void (*hook)()) {
  if (hook != nullptr) hook();
}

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

// A line of from, to pairs up to its end pair, within length pairs.
static void copyLine(SquarePair* to, const SquarePair* from, int length = PV_ROW_LENGTH) {
  int k = 0;
  while (k + 1 < length && from[k].from != 0) {
    to[k] = from[k];
    k++;
  }
  to[k] = {0, 0};
}

static bool rootMoveLegal(int i) {
  makeMove(i);
  const bool legal = moverKingSafe() != 0;
  takeBack();
  return legal;
}

Counter nodeLimit;
RootChoices rootChoices;
RootProgress rootProgress = {-1, 0, 0};
SquarePair bestLine[PV_ROW_LENGTH];
int bestLineDepth;
int bestLineScore;
ScoreBound bestLineBound;

// Row 0 becomes record i's move and the line below it; the line is also
// kept aside, since row 0 loses its first pair when the next root move is
// taken up.
static void acceptRootLine(int i, int depth, int score, ScoreBound bound, bool helper) {
  updatePvRow(0, moveStack[i].from, moveStack[i].to);
  if (helper) return;
  if (searchStopped()) {
    // A search cut short returns no true score and no whole line: the last
    // sound report stands, with only the move itself if that changed.
    if (bestLine[0].from != pvTable[0][0].from || bestLine[0].to != pvTable[0][0].to) {
      bestLine[0] = pvTable[0][0];
      bestLine[1] = {0, 0};
    }
    return;
  }
  copyLine(bestLine, pvTable[0]);
  bestLineDepth = depth;
  bestLineScore = score;
  bestLineBound = bound;
}

// "searchmoves": only the listed moves stay in the root list.
static bool chosenAtRoot(const Move& m) {
  for (int k = 0; k < rootChoices.count; k++)
    if (rootChoices.moves[k].from == m.from && rootChoices.moves[k].to == m.to &&
        rootChoices.moves[k].promotion == m.promotion)
      return true;
  return false;
}

// ---- Strength limit ----
int strengthElo = 0;
uint32_t strengthSeed = 0;

// Quiet searches (the console's hint) print no progress or thinking lines.
static bool quietSearch = false;

// Node budget of one think and the widest random bonus of a root move at a
// limited strength, measured against a reference scale: 4000 nodes and up to
// 100 centipawns at 1500 Elo. Up to 1800 the nodes double every 92 Elo; above
// it, where the bonus is small and each Elo asks for more search, every 30
// (about 390 thousand nodes at 1900). The bonus shrinks by 1 centipawn per 5
// Elo. The steps were measured against the scale at 1500, 1800 and 1900 (a
// single step of 66 Elo played 1800 about 100 Elo above its number; a step of
// 42 above 1800 played 1900 some 50 below it).
constexpr int ELO_STEP_CHANGE = 1800;
constexpr double ELO_PER_DOUBLING_BELOW = 92.0, ELO_PER_DOUBLING_ABOVE = 30.0;
static int64_t strengthNodeBudget() {
  if (strengthElo <= 0) return 0;
  const double doublings = (std::min(strengthElo, ELO_STEP_CHANGE) - 1500) / ELO_PER_DOUBLING_BELOW +
                           std::max(strengthElo - ELO_STEP_CHANGE, 0) / ELO_PER_DOUBLING_ABOVE;
  return static_cast<int64_t>(4000.0 * std::pow(2.0, doublings));
}
static int strengthBonusRange() {
  if (strengthElo <= 0) return 0;
  return std::max(0, (2000 - strengthElo) / 5);
}

// Bonus of a root move at a limited strength: 0 .. strengthBonusRange, drawn
// from the seed, the position and the move, so that a given seed plays a
// given position the same way. 0 at full strength.
static int rootBonus(const Move& m) {
  const int range = strengthBonusRange();
  if (range == 0) return 0;
  uint64_t x = hashKey ^ (uint64_t{strengthSeed} << 32) ^ (uint64_t{m.from} << 16 | uint64_t{m.to} << 8 | m.promotion);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return static_cast<int>(x % static_cast<uint64_t>(range + 1));
}

void setStrengthLimit(int elo, uint32_t seed) {
  strengthElo = elo <= 0 ? 0 : std::clamp(elo, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
  strengthSeed = seed;
}

// The search below a root move already made, seen from the root: the score
// plus the move's bonus, for the window alpha .. beta of the root. An open
// edge (INFINITE_SCORE) stays open below: shifted by the bonus it would shut
// out the mate scores, which lie within a few points of it.
static int searchBelowRoot(int bonus, int alpha, int beta, int depth) {
  if (bonus == 0) return -alphaBeta(-beta, -alpha, depth, 1, 2);
  const int below = beta >= INFINITE_SCORE ? -INFINITE_SCORE : bonus - beta;
  const int above = alpha <= -INFINITE_SCORE ? INFINITE_SCORE : bonus - alpha;
  return bonus - alphaBeta(below, above, depth, 1, 2);
}

// What the result s of a search with the window lo .. hi tells: the value
// itself inside the window, else a bound on the side the search left it.
// A search again of a move that failed at `first` adds what the first search
// knew: failing back at the same score there pins the value down.
static ScoreBound boundOf(int s, int lo, int hi) {
  return s <= lo ? ScoreBound::UPPER : s >= hi ? ScoreBound::LOWER : ScoreBound::EXACT;
}
static ScoreBound boundAgain(int s, int first, int lo, int hi) {
  return s == first ? ScoreBound::EXACT : boundOf(s, lo, hi);
}

static int64_t searchedNodes() { return static_cast<int64_t>(nodeCount) + quiescenceNodeCount; }

// ---- Several lines ----
int multiPv = 1;

// A line of the current iteration: its report, its root move, and the
// score the root's window saw (the report's score plus the move's bonus at
// a limited strength).
namespace {
struct FoundLine {
  RootLineReport report;
  int from, to, promotion;
  int windowScore;
};
}  // namespace
// The lines of the iteration being searched, and the best line of the last
// iteration whose lines were all reported, with its depth (0: none yet).
static FoundLine foundLines[MAX_MULTI_PV];
static FoundLine lastReportedTop;
static int lastReportedDepth = 0;

static int rootIndexOf(int n, int from, int to, int promotion) {
  for (int i = 0; i < n; i++)
    if (moveStack[i].from == from && moveStack[i].to == to && moveStack[i].promotion == promotion) return i;
  return -1;
}

// The best line of the iteration becomes the think's move and report.
static void takeTopLine(int n, const FoundLine& top, int depth) {
  const int i = rootIndexOf(n, top.from, top.to, top.promotion);
  if (i > 0) moveToFront(i);
  copyLine(bestLine, top.report.line);
  bestLineDepth = depth;
  bestLineScore = top.report.score;
  bestLineBound = top.report.bound;
}

// How many lines this think reports: at most the legal root moves; one
// for a quiet search.
static int linesWanted(int legalRootMoves) {
  if (quietSearch) return 1;
  return std::max(1, std::min(multiPv, legalRootMoves));
}

// The ordering tables, the principal-variation rows and the hash move as
// the first line's search left them, put back after the other lines.
namespace {
struct OrderingSnapshot {
  int history[HISTORY_SIZE];
  int maxHistory;
  SquarePair killers[3][MAX_PLY];
  SquarePair pv[MAX_PLY][PV_ROW_LENGTH];
  SquarePair hashMove;
  int firstRootMove;
  void save() {
    std::memcpy(history, historyTable, sizeof history);
    maxHistory = ::maxHistory;
    std::memcpy(killers[0], mateKiller, sizeof mateKiller);
    std::memcpy(killers[1], killer1, sizeof killer1);
    std::memcpy(killers[2], killer2, sizeof killer2);
    std::memcpy(pv, pvTable, sizeof pv);
    hashMove = ::hashMove;
    firstRootMove = ::firstRootMove;
  }
  void restore() const {
    std::memcpy(historyTable, history, sizeof history);
    ::maxHistory = maxHistory;
    std::memcpy(mateKiller, killers[0], sizeof mateKiller);
    std::memcpy(killer1, killers[1], sizeof killer1);
    std::memcpy(killer2, killers[2], sizeof killer2);
    std::memcpy(pvTable, pv, sizeof pv);
    ::hashMove = hashMove;
    ::firstRootMove = firstRootMove;
  }
};
OrderingSnapshot orderingSnapshot;
}  // namespace

// Iteration d's lines 2 .. lines, after its first line (record 0, whose
// window score is firstScore) has been searched: for each, the best root
// move not yet in a line, by a principal-variation search over the others
// with a full window. The table is frozen and the ordering tables
// restored, so the next iteration's first line is searched as it would be
// alone. A stop leaves the lines found so far unreported. Returns the window
// score of the iteration's best line.
static int searchOtherLines(int n, int d, int lines, int firstScore) {
  if (lines <= 1 || searchStopped()) return firstScore;
  endRootMove();
  orderingSnapshot.save();
  ttFrozen = true;
  std::vector<char> taken(static_cast<size_t>(n), 0);
  taken[0] = 1;
  FoundLine* found = foundLines;
  found[0].report.score = bestLineScore;
  found[0].report.bound = bestLineBound;
  copyLine(found[0].report.line, bestLine);
  found[0].from = moveStack[0].from;
  found[0].to = moveStack[0].to;
  found[0].promotion = moveStack[0].promotion;
  found[0].windowScore = firstScore;
  int count = 1;
  bool stopped = false;
  for (int k = 1; k < lines && !stopped; k++) {
    int a = -INFINITE_SCORE, best = -1;
    for (int i = 1; i < n; i++) {
      if (taken[static_cast<size_t>(i)]) continue;
      makeMove(i);
      if (!moverKingSafe()) {
        takeBack();
        continue;
      }
      firstRootMove = 0;
      const int bonus = rootBonus(moveStack[i]);
      int s = best < 0 ? searchBelowRoot(bonus, -INFINITE_SCORE, INFINITE_SCORE, d - 1)
                       : searchBelowRoot(bonus, a, a + 1, d - 1);
      if (best >= 0 && s > a && !searchStopped()) s = searchBelowRoot(bonus, a, INFINITE_SCORE, d - 1);
      takeBack();
      if (searchStopped()) {
        stopped = true;
        break;
      }
      if (best < 0 || s > a) {
        a = s;
        best = i;
        FoundLine& f = found[count];
        // Open windows: the score is exact.
        f.report.score = s - bonus;
        f.report.bound = ScoreBound::EXACT;
        f.report.line[0] = {moveStack[i].from, moveStack[i].to};
        copyLine(f.report.line + 1, pvTable[1], PV_ROW_LENGTH - 1);
        f.from = moveStack[i].from;
        f.to = moveStack[i].to;
        f.promotion = moveStack[i].promotion;
        f.windowScore = s;
      }
    }
    if (stopped || best < 0) break;
    taken[static_cast<size_t>(best)] = 1;
    count++;
  }
  ttFrozen = false;
  orderingSnapshot.restore();
  if (stopped) return firstScore;
  // Best first, the first line too: a later line can score above an
  // earlier one when its search has seen more (a table warm from a deeper
  // search answers the windows of the first line's search differently).
  // The best line is then the move and the report, so that the move named
  // is always the first line shown. Ties keep the order of the search; at
  // a limited strength the lines go by the score with the bonus, as the
  // move does.
  std::stable_sort(found, found + count,
                   [](const FoundLine& x, const FoundLine& y) { return x.windowScore > y.windowScore; });
  takeTopLine(n, found[0], d);
  RootLineReport reports[MAX_MULTI_PV];
  for (int k = 0; k < count; k++) reports[k] = found[k].report;
  printRootLines(d, reports, count);
  lastReportedTop = found[0];
  lastReportedDepth = d;
  return found[0].windowScore;
}

int helperDepthPattern = HELPER_DEPTHS_BLOCKS;

// Helpers skip some iterations so that at any moment they spread over
// neighbouring depths instead of all searching the main thread's: helper k
// is given a block size s and a phase p, and searches depth d only when
// (d + p) / s is even. The pairs run through the sizes 1, 2, 3, 4 with the
// phases 0 .. 2s - 1 of each, then start again. The developer's other
// patterns: every depth, or every other depth by the helper's parity.
bool helperSkipsDepth(int helper, int depth) {
  if (helperDepthPattern == HELPER_DEPTHS_ALL) return false;
  if (helperDepthPattern == HELPER_DEPTHS_ALTERNATE) return (depth + helper) % 2 == 0;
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
thread_local uint64_t depthsSearched = 0;

int completedDepth = 0;
bool helperReachedDepthLimit = false;

// A helper's best move of the iteration under way, as the root accepted it.
static thread_local CompletedIteration helperCandidate;

static void keepHelperCandidate(int i, int score, ScoreBound bound) {
  helperCandidate.from = moveStack[i].from;
  helperCandidate.to = moveStack[i].to;
  helperCandidate.promotion = moveStack[i].promotion;
  helperCandidate.score = score;
  helperCandidate.bound = bound;
  copyLine(helperCandidate.line, pvTable[0]);
}

static int iterate(int n, int legalRootMoves, bool& accepted, int helper) {
  depthsSearched = 0;
  if (helper == 0) completedDepth = 0;
  int score = 0;
  bool easyMoveAllowed = true, firstIteration = true;
  const int64_t nodeBudget = strengthNodeBudget();
  const bool quiet = quietSearch || helper != 0;
  const int lines = helper != 0 ? 1 : linesWanted(legalRootMoves);
  // The iteration's other lines, once its first line has been searched;
  // an iteration that ends unstopped is completed: the main thread counts
  // it, a helper publishes the move it chose in it.
  auto endIteration = [&](int result) {
    if (searchStopped()) return result;
    if (helper == 0) {
      completedDepth = iterationDepth;
    } else if (helperCandidate.depth == iterationDepth) {
      publishIteration(helper, helperCandidate);
    }
    if (lines > 1 && bestLineDepth == iterationDepth) return searchOtherLines(n, iterationDepth, lines, result);
    return result;
  };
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
      // The depth of a limit itself is searched by every helper: one that
      // skipped past it would sit idle to the end of the search.
      continue;
    }

    depthsSearched |= uint64_t{1} << std::min(d, 63);
    if (helper == 0) rootProgress = {-1, 0, legalRootMoves};
    int a = firstIteration ? -INFINITE_SCORE : score - 100;
    int b = firstIteration ? INFINITE_SCORE : score;
    firstIteration = false;
    int legalSearched = 0;
    for (int i = 0; i < n; i++) {
      if (searchStopped()) return a;
      // A limited strength stops once its nodes are spent and a move is chosen.
      if (nodeBudget > 0 && accepted && searchedNodes() >= nodeBudget) return a;
      pvTable[0][0].from = 0;
      if (!xboardMode && !quiet) printProgressLine(d, i + 1, i);
      if (a >= MATE_THRESHOLD) return endIteration(a);
      makeMove(i);
      if (!moverKingSafe()) {
        takeBack();
        continue;
      }
      firstRootMove = i == 0;
      legalSearched++;
      if (uciMode && !quiet) beginRootMove(d, i, legalSearched);
      if (helper == 0) rootProgress = {i, rootProgress.taken + 1, legalRootMoves};
      const int bonus = rootBonus(moveStack[i]);
      int s = searchBelowRoot(bonus, a, b, d - 1);
      takeBack();
      if (i == 0) {
        ScoreBound bound = boundOf(s, a, b);
        if (s < a) {
          makeMove(0);
          const int first = s;
          s = searchBelowRoot(bonus, -INFINITE_SCORE, first, d - 1);
          takeBack();
          bound = boundAgain(s, first, -INFINITE_SCORE, first);
        } else if (s >= b) {
          makeMove(0);
          const int first = s;
          s = searchBelowRoot(bonus, first, INFINITE_SCORE, d - 1);
          takeBack();
          bound = boundAgain(s, first, first, INFINITE_SCORE);
        }
        a = s;
        b = s + 1;
        accepted = true;
        // The window carries the move's bonus; the score shown does not.
        acceptRootLine(0, d, s - bonus, bound, helper != 0);
        if (d >= 6 && !quiet && lines == 1) printThinkingLine(d, s - bonus, bound);
        if (helper != 0) keepHelperCandidate(0, s, bound), helperCandidate.depth = d;
        if (s > MATE_THRESHOLD) return endIteration(a);
        if (d >= 5 && legalRootMoves == 1) return endIteration(a);
      } else if (s > a) {
        const int old = a;
        a = s;
        makeMove(i);
        const int s2 = searchBelowRoot(bonus, s, INFINITE_SCORE, d - 1);
        takeBack();
        if (s2 <= old) {
          b = INFINITE_SCORE;
        } else {
          a = s2;
          b = s2 + 1;
          accepted = true;
          const ScoreBound bound = boundAgain(s2, s, s, INFINITE_SCORE);
          acceptRootLine(i, d, s2 - bonus, bound, helper != 0);
          if (helper != 0) keepHelperCandidate(i, s2, bound), helperCandidate.depth = d;
          moveToFront(i);  // first, so that the thinking line finds its move in record 0
          if (d >= 6 && !quiet && lines == 1) printThinkingLine(d, s2 - bonus, bound);
          if (d >= 3) easyMoveAllowed = false;
        }
      }
    }
    score = endIteration(a);
  }
  return score;
}

namespace {
// Debug builds: the position is consistent when a think starts and when it
// ends, however it ends.
struct ConsistentThink {
  ConsistentThink() { VELMORA_ASSERT_CONSISTENT(); }
  ~ConsistentThink() { VELMORA_ASSERT_CONSISTENT(); }
};
}  // namespace

// The root list of the side to move, sorted, without king captures (and
// with only the moves "searchmoves" names, when it names some); returns its
// length and counts the legal moves.
static int prepareRootList(int& legalRootMoves, bool& inCheck) {
  searchPly = 0;
  clearOrderingTables();
  generateMoves();
  // A king is never taken: only a position whose side not to move stands in
  // check (set up, made by a switch of the side to move, or edited with a
  // second king) lists such a capture, and it leaves the root list.
  int n = 0;
  for (int i = 0; i < moveListStart[1]; i++)
    if (moveStack[i].captured != KING && (rootChoices.count == 0 || chosenAtRoot(moveStack[i])))
      moveStack[n++] = moveStack[i];
  moveListStart[1] = n;
  inCheck = sideToMoveInCheck() != 0;

  // The root list is sorted once; later iterations only move a new best
  // move to the front.
  for (int i = 1; i < n; i++)
    for (int j = 0; j < i; j++)
      if (moveStack[i].orderScore > moveStack[j].orderScore) exchangeRecords(i, j);

  legalRootMoves = 0;
  for (int i = 0; i < n; i++) legalRootMoves += rootMoveLegal(i);
  return n;
}

static void zeroSearchCounters() {
  // The node counters of a helper are read by the main thread meanwhile.
  __atomic_store_n(&nodeCount, 0, __ATOMIC_RELAXED);
  __atomic_store_n(&quiescenceNodeCount, 0, __ATOMIC_RELAXED);
  nullMovesSucceeded = nullMovesTried = 0;
  ttHits = ttProbes = 0;
  lazyCount = fullCount = 0;
  selDepth = 0;
}

void helperSearch(int helper) {
  depthsSearched = 0;
  int legalRootMoves;
  bool inCheck;
  const int n = prepareRootList(legalRootMoves, inCheck);
  zeroSearchCounters();
  if (legalRootMoves == 0 || maxDepth < 1) return;
  bool accepted = false;
  iterationDepth = 1;
  iterate(n, legalRootMoves, accepted, helper);
}

// The move of the search is that of the thread with the deepest completed
// iteration, the main thread's when no helper went deeper: a helper that
// skipped to a depth the main thread did not finish has looked further.
// Its move goes to the front of the root list, and its line and score are
// the think's report.
static void takeDeeperHelperResult(int n, int& score) {
  CompletedIteration deepest;
  if (!deepestHelperIteration(deepest) || deepest.depth <= completedDepth) return;
  for (int i = 0; i < n; i++) {
    const Move& m = moveStack[i];
    if (m.from != deepest.from || m.to != deepest.to || m.promotion != deepest.promotion || !rootMoveLegal(i))
      continue;
    moveToFront(i);
    copyLine(bestLine, deepest.line);
    bestLineDepth = deepest.depth;
    bestLineScore = score = deepest.score;
    bestLineBound = deepest.bound;
    if (!quietSearch) printAdoptedLine();
    return;
  }
}

// The iterations over a prepared root list with legal moves; the move chosen
// ends in record 0. Returns the score to announce. The helpers, if any, are
// stopped on return but may still be unwinding until the end of the
// caller's `helpers` scope.
static int searchRootList(int n, int legalRootMoves, HelperSearch& helpers) {
  zeroSearchCounters();
  setStopSearch(0);
  startThinkClock();
  if (!quietSearch) thinkingOutputStarts();

  bool accepted = false;
  iterationDepth = 1;
  bestLine[0] = {0, 0};
  bestLineDepth = bestLineScore = 0;
  bestLineBound = ScoreBound::EXACT;
  lastReportedDepth = 0;
  const int lines = linesWanted(legalRootMoves);
  if (!quietSearch) linesReported = lines;
  int score = 0;
  if (maxDepth >= 1) {
    // A limited strength searches with the main thread alone: its node
    // budget then means the same search, so the same strength, at every
    // thread count. So does a quiet search, which stores nothing.
    const bool withHelpers = strengthElo == 0 && searchThreads() > 1 && !quietSearch;
    beginTableSearch(withHelpers);
    helperReachedDepthLimit = false;
    if (withHelpers) helpers.start();
    score = iterate(n, legalRootMoves, accepted, 0);
    endRootMove();
    // Ended by a helper at the depth limit: the stop flag reads as after a
    // search that reached its limit by itself.
    if (helperReachedDepthLimit) setStopSearch(0);
    helpers.stop();
    if (withHelpers && accepted && lines == 1) takeDeeperHelperResult(n, score);
    // Several lines: an iteration cut short reported no lines; the move
    // and the last report are the best line of the last one that did.
    if (lines > 1 && lastReportedDepth > 0 && bestLineDepth != lastReportedDepth) {
      takeTopLine(n, lastReportedTop, lastReportedDepth);
      score = lastReportedTop.windowScore;
    }
  }

  // With no iteration, or a stop before any move was taken, the first legal
  // record is played: the sorted list does not test legality.
  if (!accepted) {
    int first = 0;
    while (!rootMoveLegal(first)) first++;
    moveToFront(first);
    bestLine[0] = {moveStack[0].from, moveStack[0].to};
    bestLine[1] = {0, 0};
  }
  // At a limited strength the root's window carries the bonus of whichever
  // move set it: the score announced is that of the move chosen, as it was
  // accepted, without its bonus.
  if (strengthElo > 0 && accepted) return bestLineScore;
  return score;
}

int lastThinkScore = 0;
ThinkEnd lastThinkEnd = ThinkEnd::MOVE_CHOSEN;
bool lastThinkFromBook = false;

// The book's move for the position, when the front end's book has one: it
// is moved to the front of the root list if it is a legal root move there.
struct BookChoice {
  bool found;
  int from, to, promotion;
};
static BookChoice askBook() {
  BookChoice c = {false, 0, 0, 0};
  if (searchHooks.bookMove != nullptr) c.found = searchHooks.bookMove(c.from, c.to, c.promotion);
  return c;
}
static bool takeBookMove(const BookChoice& c, int n) {
  if (!c.found) return false;
  for (int i = 0; i < n; i++) {
    const Move& m = moveStack[i];
    if (m.from == c.from && m.to == c.to && m.promotion == c.promotion && rootMoveLegal(i)) {
      moveToFront(i);
      zeroSearchCounters();
      setStopSearch(0);
      startThinkClock();
      iterationDepth = 1;
      bestLine[0] = {m.from, m.to};
      bestLine[1] = {0, 0};
      bestLineDepth = bestLineScore = 0;
      return true;
    }
  }
  return false;
}

void thinkAndMove() {
  const ConsistentThink check;
  engineSide = sideToMove;
  // The book is asked before the root list is made: its legality test uses
  // the move lists.
  const BookChoice book = askBook();
  int legalRootMoves;
  bool inCheck;
  const int n = prepareRootList(legalRootMoves, inCheck);
  lastThinkScore = 0;
  lastThinkFromBook = false;
  lastThinkEnd = legalRootMoves > 0 ? ThinkEnd::MOVE_CHOSEN : inCheck ? ThinkEnd::MATED : ThinkEnd::STALEMATE;
  if (legalRootMoves == 0) {
    if (!uciMode) printNoLegalMove(inCheck);
    return;
  }
  // The game's own move must fit on the undo stack (UCI does not play it).
  if (!uciMode && !gameMoveFits()) return;

  const bool fromBook = takeBookMove(book, n);
  lastThinkFromBook = fromBook;
  // Helpers stop while the move is named: the GUI's clock does not wait
  // for them to be scheduled and unwind. They are idle again when the think
  // returns, however it returns.
  HelperSearch helpers;
  const int score = fromBook ? 0 : searchRootList(n, legalRootMoves, helpers);
  lastThinkScore = score;

  if (uciMode) {
    // The UCI driver names the move (record 0) itself; it is not played:
    // the GUI sends the whole game before every search.
    return;
  } else if (xboardMode) {
    callHook(searchHooks.beforeProtocolMove);
    printMove(0);
    makeMove(0);
  } else {
    printSummary();
    makeMove(0);
    if (!testMode) callHook(searchHooks.printSideToMove);
    if (score >= MATE_ANNOUNCED) printMateAnnouncement(score);
  }
  std::fflush(stdout);
}

bool thinkWithoutMoving(int& score) {
  const ConsistentThink check;
  int legalRootMoves;
  bool inCheck;
  const int n = prepareRootList(legalRootMoves, inCheck);
  rootProgress = {-1, 0, legalRootMoves};
  if (legalRootMoves == 0) return false;
  // The helpers are idle again when this returns.
  HelperSearch helpers;
  score = searchRootList(n, legalRootMoves, helpers);
  return true;
}

bool searchHint(int timeMs, int depth, Move& best, int& score) {
  const ConsistentThink check;
  // The search runs on this thread alone and stores nothing: the hash table
  // and the evaluation cache stay as they are. What else it changes that
  // outlives it is put back: the ordering tables and rows (as the other
  // lines of a think put them back), the counters the next summary or
  // thinking line shows, the best line and the settings.
  static OrderingSnapshot ordering;
  ordering.save();
  const auto savedCounters = std::make_tuple(nodeCount, quiescenceNodeCount, nullMovesTried, nullMovesSucceeded,
                                             ttProbes, ttHits, ttStores, lazyCount, fullCount);
  SquarePair savedBestLine[PV_ROW_LENGTH];
  std::memcpy(savedBestLine, bestLine, sizeof bestLine);
  const auto savedSettings = std::make_tuple(level, maxDepth, iterationDepth, strengthElo, stopSearch, searchStartMs,
                                             unbudgetedMs, bestLineDepth, bestLineScore, bestLineBound, nodeLimit);

  level = timeMs;
  maxDepth = depth;
  strengthElo = 0;
  nodeLimit = 0;
  quietSearch = true;
  ttFrozen = true;
  evalCacheFrozen = true;
  int legalRootMoves;
  bool inCheck;
  const int n = prepareRootList(legalRootMoves, inCheck);
  const bool found = legalRootMoves > 0;
  if (found) {
    HelperSearch helpers;
    score = searchRootList(n, legalRootMoves, helpers);
    best = moveStack[0];
  }
  quietSearch = false;
  ttFrozen = false;
  evalCacheFrozen = false;

  ordering.restore();
  std::tie(nodeCount, quiescenceNodeCount, nullMovesTried, nullMovesSucceeded, ttProbes, ttHits, ttStores, lazyCount,
           fullCount) = savedCounters;
  std::memcpy(bestLine, savedBestLine, sizeof bestLine);
  std::tie(level, maxDepth, iterationDepth, strengthElo, stopSearch, searchStartMs, unbudgetedMs, bestLineDepth,
           bestLineScore, bestLineBound, nodeLimit) = savedSettings;
  searchPly = 0;
  return found;
}
