// Time control of a think and the non-blocking input tests that let a
// waiting command stop the search.
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "search/internal.h"
#include "search/search.h"

int64_t searchStartMs;
int64_t unbudgetedMs;
bool wholeBudget = false;
Counter checkIntervalMask = CLOCK_CHECK_NODES - 1;

// A monotonic clock: a change of the system's time (by hand or by a time
// service) never lengthens or ends a think.
int64_t clockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The clock rules count the time of the budget.
static int64_t elapsedMs() { return clockMs() - searchStartMs - unbudgetedMs; }

void startThinkClock() {
  searchStartMs = clockMs();
  unbudgetedMs = 0;
  // A node limit is looked at some 256 times before it is reached, at
  // least every CLOCK_CHECK_NODES nodes.
  Counter interval = CLOCK_CHECK_NODES;
  while (nodeLimit > 0 && interval > 1 && interval * 256 > nodeLimit) interval /= 2;
  checkIntervalMask = interval - 1;
}

// Whatever the clock, the node limit or the input says, the first iteration
// is searched whole, so that every think plays a searched move (it takes a
// few hundred nodes). A depth limit of 0 runs no iteration at all.
static bool firstIterationOwed() { return iterationDepth <= 1; }

bool iterationMayStart() {
  if (firstIterationOwed()) return true;
  return elapsedMs() < (wholeBudget ? static_cast<int64_t>(level) : static_cast<int64_t>(level) * 60 / 100);
}

bool recaptureTimeReached() { return elapsedMs() >= level / 8; }

bool checkTimeAndInput(bool consolePolling) {
  // A helper neither reads the clock nor looks at input: it tells the main
  // thread how far it has come and stops when the main thread does.
  if (helperThread) return searchStopped();
  if (firstIterationOwed()) return false;
  if (parallelSearch && multiPv == 1 && !helpersIdle() && deepestHelperDepth() >= maxDepth) {
    // A helper has completed the last iteration allowed: the think adopts
    // its result, and ends as a search to a depth limit ends (with one line;
    // several lines are the main thread's own).
    helperReachedDepthLimit = true;
    setStopSearch(1);
    return true;
  }
  if (nodeLimit > 0) {
    // The limit counts the nodes of every search thread.
    if (nodeCount + quiescenceNodeCount + helperNodes() >= nodeLimit) {
      setStopSearch(1);
      return true;
    }
    // Under a node limit the search calls in more often; the clock and the
    // input keep their own cadence.
    if (nodeCount % CLOCK_CHECK_NODES != 0) return false;
  }
  if (elapsedMs() >= level) {
    // Past the budget: stop at once on the first root move of an iteration
    // or near a time control; otherwise allow up to twice the budget.
    if (firstRootMove || movesToGo <= 4 || elapsedMs() > 2 * static_cast<int64_t>(level)) {
      setStopSearch(1);
      return true;
    }
  }
  if (uciMode) reportSlowRootMove();
  const bool input = searchHooks.inputStopsSearch != nullptr ? searchHooks.inputStopsSearch(consolePolling)
                     : xboardMode                         ? pollInput()
                                                          : consolePolling && keyPressed();
  if (input) {
    setStopSearch(1);
    return true;
  }
  return false;
}

bool pollInput() {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(0, &readable);
  timeval zero = {0, 0};
  return select(16, &readable, nullptr, nullptr, &zero) > 0;
}

// Looks for a typed character without consuming it: the character is pushed
// back and begins the console's next command line. Works on a terminal and
// on a pipe or file; the terminal settings and descriptor flags are always
// restored, and a read that found nothing leaves the stream usable.
bool keyPressed() {
  termios saved;
  const bool terminal = tcgetattr(0, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(0, TCSANOW, &raw);
  }
  const int flags = fcntl(0, F_GETFL);
  if (flags != -1) fcntl(0, F_SETFL, flags | O_NONBLOCK);
  const int c = getchar();
  if (terminal) tcsetattr(0, TCSANOW, &saved);
  if (flags != -1) fcntl(0, F_SETFL, flags);
  if (c == EOF) {
    clearerr(stdin);
    return false;
  }
  ungetc(c, stdin);
  return true;
}
