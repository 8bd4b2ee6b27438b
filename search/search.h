// The search: iterative deepening at the root, alpha-beta with its pruning,
// the transposition table, the quiescence search, time control with input
// polling, and the search output.
#pragma once

#include <cstdint>

#include "movegen/movegen.h"

constexpr int INFINITE_SCORE = 32000;
constexpr int MATE_SCORE = 31999;
constexpr int MATE_THRESHOLD = 31900;
// Beyond any score the evaluation can give: one side's men are worth at most
// 11250 (nine queens, two rooks, two bishops, two knights) and the positional
// terms stay far below the rest. A score between this and MATE_THRESHOLD is
// a search artefact (a bound clamped in the table), never a true value.
constexpr int EVALUATION_LIMIT = 20000;
// What a score reported by the root says of the position: its value, or
// only a bound of it, when the root's window cut the search on that side.
enum class ScoreBound { EXACT, LOWER, UPPER };
constexpr int BOUND_SCORE_LIMIT = 31744;
// The console announces a mate found within this many plies: a think whose
// score reaches MATE_ANNOUNCED (31970) has printed the mate text.
constexpr int MATE_ANNOUNCEMENT_PLIES = 29;
constexpr int MATE_ANNOUNCED = MATE_SCORE - MATE_ANNOUNCEMENT_PLIES;

// Nodes at this distance from the root are answered by the static
// evaluation: check extensions could otherwise carry a line past the end of
// the per-ply tables.
constexpr int SEARCH_PLY_LIMIT = MAX_GENERATION_PLY;

// ---- What the search reads, and who may write it ----
// | global                                               | during a search                         |
// |------------------------------------------------------|-----------------------------------------|
// | the position (board ... hashKey, undoStack, gamePly, | per thread (thread_local): a helper     |
// | searchPly), moveStack, moveListStart, pvTable, the   | loads the main thread's position when   |
// | ordering slots, evalCache, the eval's piece lists,   | it starts                               |
// | iterationDepth, firstRootMove, the counters,         |                                         |
// | depthsSearched, helperThread                         |                                         |
// | nodeCount, quiescenceNodeCount of a helper           | per thread; written with countNode and  |
// |                                                      | read by the main thread (relaxed)       |
// | transTable entries                                   | shared, read and written by every       |
// |                                                      | thread as relaxed atomics (check word)  |
// | stopSearch                                           | shared: written by the main thread      |
// |                                                      | (relaxed atomic), read by every thread  |
// | maxDepth, nodeLimit, rootChoices, strengthElo,       | shared and read-only: set before the    |
// | strengthSeed, parallelSearch, transTable,            | helpers start, never changed until all  |
// | transTableSize, checkIntervalMask, the keys,         | are idle ("ponderhit" and an xboard     |
// | hashTableClearings, xboardMode, uciMode, testMode,   | ponder hit change only the clock below) |
// | engineSide, helperDepthPattern                       |                                         |
// | level, movesToGo, wholeBudget, searchStartMs,        | main thread only: its clock, input and  |
// | unbudgetedMs, bestLine, bestLineDepth,               | report; helpers never read them         |
// | bestLineScore, bestLineBound, completedDepth         |                                         |
// | lastThinkScore, lastThinkEnd, searchHooks            |                                         |

// ---- Search state ----
// The counters are 64-bit: a long analysis passes 2^31 nodes in minutes.
using Counter = long long;
extern thread_local int iterationDepth;
// Set by the main search thread (its clock and input checks, and when it
// ends a search), read by every search thread while they search: accessed
// as a relaxed atomic.
extern int stopSearch;
inline bool searchStopped() { return __atomic_load_n(&stopSearch, __ATOMIC_RELAXED) != 0; }
inline void setStopSearch(int value) { __atomic_store_n(&stopSearch, value, __ATOMIC_RELAXED); }
extern thread_local int firstRootMove;
extern thread_local Counter nodeCount;
// The deepest ply a node of the current search has reached.
extern thread_local int selDepth;
extern thread_local Counter quiescenceNodeCount;
extern thread_local Counter nullMovesTried;
extern thread_local Counter nullMovesSucceeded;
extern thread_local Counter ttProbes;
extern thread_local Counter ttHits;
extern thread_local Counter ttStores;

// ---- Transposition table ----
enum : int { BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };
struct TTProbeResult {
  int bound;
  int depth;
  int score;  // converted to the current searchPly
  int bestFrom;
  int bestTo;
};
bool ttProbe(TTProbeResult& found);
// The entry of the current key as ttProbe finds it, without counting the
// probe or setting hashMove.
bool ttRead(TTProbeResult& found);
void ttStore(int depth, int bound, int score, int from, int to);
// While set, this thread's stores are dropped: the table keeps what the
// main line's search put there (the extra lines of a multi-line search).
extern thread_local bool ttFrozen;
// Slots in use per mille, counted over the first thousand slots.
int ttHashfull();
int ttScoreToStore(int bound, int score);  // conversion for storage at searchPly
int ttScoreFromStore(int stored);          // conversion back at searchPly
// The key an entry answers to: its two key fields hold the key XORed with a
// check word of the other five fields, so that an entry mixed from two
// stores answers no position.
uint64_t ttEntryKey(const TransEntry& e);

// ---- Limits of a think beside `level` and `maxDepth` (UCI "go") ----
// Stop once this many nodes (search and quiescence) are searched; 0: no
// limit. Checked at the clock checks, and more often under a small limit.
extern Counter nodeLimit;
// Root moves a think may choose from ("searchmoves"); count 0 allows all.
constexpr int MAX_ROOT_CHOICES = 256;
struct RootChoices {
  int count;
  struct {
    int from, to, promotion;
  } moves[MAX_ROOT_CHOICES];
};
extern RootChoices rootChoices;
// 1: the think may spend all of `level` (UCI "movetime"): iterations start
// until the budget is spent, not only until 60 % of it. Set together with a
// movesToGo of 1, so that the search stops at the budget.
extern bool wholeBudget;

// The line of the last move the root accepted as best (from, to pairs ended
// by from 0), with its iteration and score: what the final report of a
// think shows, and its second move is the reply to ponder on.
extern SquarePair bestLine[PV_ROW_LENGTH];
extern int bestLineDepth;
extern int bestLineScore;
extern ScoreBound bestLineBound;
// The deepest iteration the main thread completed in the last think (its
// report is a helper's deeper one when a helper completed one).
extern int completedDepth;

// ---- Several lines (UCI MultiPV) ----
// The think searches the best multiPv root moves (at most the legal ones)
// and reports a line for each, best first. The first line is searched
// exactly as with one line; the others after it, each iteration, with the
// transposition table frozen and the ordering tables restored afterwards,
// so that they change nothing the first line's search reads.
constexpr int MAX_MULTI_PV = 256;
extern int multiPv;

// ---- Search ----
void thinkAndMove();
// Score the last think announced (0 when the side had no legal move).
extern int lastThinkScore;
// How the last think ended. In UCI mode a think prints only its progress
// lines and plays nothing: the driver names the move (record 0 of the root
// list) or the lack of one.
enum class ThinkEnd { MOVE_CHOSEN, MATED, STALEMATE };
extern ThinkEnd lastThinkEnd;
// Whether the last think played a move of the opening book (no search: no
// final info line).
extern bool lastThinkFromBook;
// Searches the position without printing or playing, for at most timeMs
// and depth iterations, at full strength; the move chosen goes to best and
// its score to score. Leaves the position, the hash tables, the ordering
// tables, the counters and the settings as it found them. False when the
// side to move has no legal move.
bool searchHint(int timeMs, int depth, Move& best, int& score);
// A think of the side to move that neither names nor plays its move (the
// xboard driver's analysis and pondering): it prints its thinking lines as
// a think does, and the move chosen ends in record 0 of the root list, its
// score in score. The helpers are idle again on return. False, with nothing
// searched, when the side to move has no legal move.
bool thinkWithoutMoving(int& score);
// How far the main thread's root has come, for status reports: the root
// list record being searched (-1 before the first), how many legal moves
// the current iteration has taken up, and the legal moves of the root.
struct RootProgress {
  int index;
  int taken;
  int legalMoves;
};
extern RootProgress rootProgress;
// xboard: the thinking lines are printed (1, the default) or not ("nopost").
extern bool showThinking;

// ---- Strength limit ----
// A limited strength searches to a node budget (each 92 Elo less halves it
// below 1800, each 30 above) within the think's time, and adds to every root
// move's score a small bonus drawn from the seed, the position and the move,
// so that one of the near-best moves is played; weaker settings draw larger
// bonuses. strengthElo 0: full strength. The range ends at the highest
// setting measured to play at its number: above it the engine would need
// more time than a fast game gives it, and a number it cannot keep is refused.
constexpr int STRENGTH_ELO_MIN = 1000;
constexpr int STRENGTH_ELO_MAX = 1900;
constexpr int UCI_ELO_DEFAULT = 1500;
extern int strengthElo;
extern uint32_t strengthSeed;
// elo 0 (or less) switches the limit off; others are held to the range.
void setStrengthLimit(int elo, uint32_t seed);
int alphaBeta(int alpha, int beta, int depth, int nullAllowed, int inCheck);
int quiescence(int alpha, int beta, int depth);

// ---- Search threads ----
// The main thread searches, keeps the clock, reads input, prints and plays;
// helper threads search the same root with copies of its position and
// share only the transposition table (a lazy parallel search). They are
// started when the count changes and wait between searches. A search at a
// limited strength runs on the main thread alone (see the strength limit).
constexpr int MAX_SEARCH_THREADS = 64;
// Sets the number of search threads, 1 .. MAX_SEARCH_THREADS, starting or
// ending helpers and obtaining their tables. False, with nothing changed,
// when the memory for them cannot be obtained; false also when the system
// grants fewer threads than asked for: those started are kept, and
// searchThreads() tells the count in force. Never called during a search.
bool setSearchThreads(int count);
int searchThreads();
// Whether helpers exist (set with the count, read by every search thread).
extern bool parallelSearch;
// The pool's steps, main thread only: idle -> running (startHelpers: the
// helpers start on the root of the main thread's position) -> stopping
// (stopHelpers sets the stop flag; while they unwind the main thread names
// its move) -> idle (waitForHelpers waits until all are idle and puts the
// main thread's stop flag back as its search left it). waitForHelpers
// without stopHelpers waits for the helpers to end by themselves (a depth
// limit); it never returns while one searches.
void startHelpers();
void stopHelpers();
void waitForHelpers();
bool helpersIdle();
// The helpers of one search: start() wakes them, stop() stops them, and the
// end of the scope stops them if need be and waits until all are idle, so
// that no helper outlives the search it was started for.
void forgetHelperNodes();  // helperNodes() is 0 until startHelpers
class HelperSearch {
 public:
  HelperSearch() { forgetHelperNodes(); }
  HelperSearch(const HelperSearch&) = delete;
  HelperSearch& operator=(const HelperSearch&) = delete;
  void start() { startHelpers(); }
  void stop() { stopHelpers(); }
  ~HelperSearch() {
    stopHelpers();
    waitForHelpers();
  }
};
// The iterations the thread's last search began: bit d for depth d (63 for
// deeper ones).
extern thread_local uint64_t depthsSearched;
// The last search of helper 1 .. searchThreads() - 1 as the helper itself
// saw it when it ended: the key of the root it searched, its depthsSearched
// and its nodes. False for no such helper, or while the pool is not idle.
struct HelperReport {
  uint64_t rootKey;
  uint64_t depths;
  int64_t nodes;
};
bool helperReport(int helper, HelperReport& report);
// The last iteration a helper completed in the current search: its depth
// (0: none yet), the root move it chose with its line, score and bound.
struct CompletedIteration {
  int depth;
  int from, to, promotion;
  int score;
  ScoreBound bound;
  SquarePair line[PV_ROW_LENGTH];
};
// A helper, at the end of each iteration it completes unstopped.
void publishIteration(int helper, const CompletedIteration& result);
// The main thread: the deepest iteration a helper has completed in the
// current search (of equal ones the lowest-numbered helper's); false when
// none has. Safe while the helpers still run or unwind.
bool deepestHelperIteration(CompletedIteration& result);
// The depth of that iteration (0: none), read at every clock check: once a
// helper has completed the depth limit, the search has its result.
int deepestHelperDepth();
// Nodes (search and quiescence) the helpers have searched so far in the
// current search: their own counters, read with relaxed loads; 0 when the
// current search has no helpers (a HelperSearch not started).
int64_t helperNodes();
// Nodes (search and quiescence) of every thread of the current search: what
// every output form counts.
Counter searchNodes();
extern thread_local bool helperThread;
// A node counted by the thread that searches it: a relaxed store, since
// the main thread reads a helper's counters while it searches.
inline void countNode(Counter& counter) { __atomic_store_n(&counter, counter + 1, __ATOMIC_RELAXED); }
// A helper's search of the root: the iterations without output, clock or
// move; the helper's number varies the depths it searches.
void helperSearch(int helper);
// Which depths the helpers search (a developer's setting, for measuring
// the patterns against each other; set between searches): blocks of 1 to 4
// depths with phases by helper number (the engine's), every depth, or every
// other depth, by the helper number's parity.
enum { HELPER_DEPTHS_BLOCKS, HELPER_DEPTHS_ALL, HELPER_DEPTHS_ALTERNATE, HELPER_DEPTH_PATTERNS };
extern int helperDepthPattern;
// Whether helper 1, 2, ... leaves out the iteration of that depth under the
// pattern in force.
bool helperSkipsDepth(int helper, int depth);

// ---- Clock and input ----
int64_t clockMs();
extern int64_t searchStartMs;
// The time of the think its budget does not count: 0, or the pondering
// before an xboard ponder hit, when the clock came into force (the reports
// still count from the start of the think, so that their time and nodes
// cover one interval).
extern int64_t unbudgetedMs;
void startThinkClock();
bool iterationMayStart();
bool recaptureTimeReached();
// The search calls checkTimeAndInput when nodeCount is a multiple of
// checkInterval: CLOCK_CHECK_NODES, or a smaller power of two under a node
// limit. The clock is read and input polled every CLOCK_CHECK_NODES nodes.
constexpr int CLOCK_CHECK_NODES = 8192;
extern Counter checkIntervalMask;  // checkInterval - 1
bool checkTimeAndInput(bool consolePolling);
bool pollInput();
bool keyPressed();

// ---- What the search asks of the front end ----
// The front end fills these in (connectSearchHooks) before any think; a hook
// left empty does nothing.
struct SearchHooks {
  // Console, after the engine's move: the side-to-move line.
  void (*printSideToMove)();
  // The search's one look at input, at each input poll of the main thread
  // (consolePolling: off in the quiescence search): whether input needs the
  // search stopped. The front end answers for its mode (UCI answers the
  // lines that leave the search running). Left empty: pollInput() in
  // protocol mode, keyPressed() at the console.
  bool (*inputStopsSearch)(bool consolePolling);
  // At the start of a think: a move of the opening book to play without a
  // search (from, to, promotion), or false to search.
  bool (*bookMove)(int& from, int& to, int& promotion);
  // xboard, at the end of a think, just before its "move" line.
  void (*beforeProtocolMove)();
};
extern SearchHooks searchHooks;

// ---- Output ----
void printMove(int index);
// The bound matters only to the UCI form, which names it; the other forms
// print the score as they always have.
void printThinkingLine(int depth, int score, ScoreBound bound = ScoreBound::EXACT);
void printProgressLine(int depth, int moveNumber, int index);
// UCI: "info depth D currmove MOVE currmovenumber N" (N counts the legal
// root moves from 1) for a root move that has been searched for more than
// CURRENT_MOVE_AFTER_MS, and for every root move taken up once the think
// has run that long. The root names each move as it takes it up; the
// clock check reports one that is taking long.
constexpr int CURRENT_MOVE_AFTER_MS = 1000;
void beginRootMove(int depth, int index, int number);
void endRootMove();  // no root move is under search
void reportSlowRootMove();
void printSummary();
void printMateAnnouncement(int score);
void printNoLegalMove(bool inCheck);
// A root move's line and score, for the reports of several lines.
struct RootLineReport {
  int score;
  ScoreBound bound;
  SquarePair line[PV_ROW_LENGTH];
};
// One iteration's lines, count of them, best first.
void printRootLines(int depth, const RootLineReport* lines, int count);
// How many lines the last think reported at each iteration: 1, or its
// MultiPV lines (the UCI form then numbers its last line "multipv 1").
extern int linesReported;
// The line a GUI is shown: the moves of line (from, to pairs ended by from
// 0) as far as they are legal, then the transposition table's moves from
// the position reached, as long as they are legal and no position of the
// line repeats. At most max moves go to out; returns their count. The
// position, the table and every counter are left as they were.
constexpr int GUI_LINE_MAX = MAX_GENERATION_PLY - 2;
int guiLine(const SquarePair* line, Move* out, int max);
// The xboard thinking lines of a think. Each shows the whole line a GUI is
// shown (guiLine), after the prefix set here (while pondering, the move
// pondered on: "(Nxe5) "; at most 15 characters). thinkingOutputStarts
// begins a think's count of lines (the root, at every think; the driver,
// at a ponder hit); printLineIfNoneShown prints the think's best line
// (bestLine) when none has been shown since, and the thinking output is on.
void setThinkingLinePrefix(const char* prefix);
void thinkingOutputStarts();
void printLineIfNoneShown();
// xboard (with "post"): the thinking line of a helper's deeper iteration,
// once the think has adopted it as its move (the UCI form shows it in the
// final info line).
void printAdoptedLine();
// UCI: the last "info" line of a think (depth, score, time, nodes, nps and
// the best line), printed before its "bestmove" whatever stopped it.
void printFinalInfoLine();
// UCI: the reply to ponder on after the move of record 0, in coordinates
// (out holds 6 characters); false when there is none.
bool ponderReply(char* out);
