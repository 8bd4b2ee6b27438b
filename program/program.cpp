// The hooks by which the search and the console reach the interfaces above
// them: only this room knows the console, the xboard driver and the UCI
// driver at once.
#include <cstdio>

#include "console/console.h"
#include "game/book.h"
#include "program/program.h"
#include "search/search.h"
#include "uci/uci.h"
#include "xboard/xboard.h"

// The search's one look at input: the UCI driver answers what it can and
// tells whether the search must stop; in protocol mode any waiting line
// stops it, at the console a key typed (not looked for by the quiescence
// search).
static bool inputStopsSearch(bool consolePolling) {
  if (uciMode) return uciInputStopsSearch();
  if (xboardMode) return xboardInputStopsSearch();
  return consolePolling && keyPressed();
}

// The console's word "xboard": the open prompt is ended, so that the
// protocol's lines start on a line of their own (even for a GUI that sends
// no "protover"), and the driver speaks. The UCI driver ends the prompt
// itself with the line feed before its identification.
static void handOverToXboard() {
  endOpenPrompt();
  protocolLoop();
}

void connectSearchHooks() {
  searchHooks = SearchHooks{printSideToMove, inputStopsSearch, bookMoveForThink, beforeProtocolMove};
  consoleHandover.xboard = handOverToXboard;
  consoleHandover.uci = uciLoop;
}
