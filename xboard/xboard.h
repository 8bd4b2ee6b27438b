// The xboard/WinBoard protocol driver (versions 1 and 2): the session's
// state, the lines obeyed, the search's input poll while it thinks, ponders
// or analyses, and the clock a GUI sends turned into the think's budget.
#pragma once

#include <string>
#include <vector>

#include "movegen/movegen.h"

// Clock state of one protocol session ("level", "otim").
struct ProtocolClock {
  int levelMoves;        // moves per time control (0: the game is one control)
  int nextControlMoves;  // full-move count of the next control
  int incrementMs;       // increment per move
  int opponentTimeMs;    // the opponent's clock
};
// Sets `level` (and `movesToGo`) from the engine's remaining time on "time".
void applyTimeBudget(ProtocolClock& clock, long long remainingMs);
// The same, as it is with `ply` game moves played (pondering has one move
// more on the board than there was when the clock was sent).
void applyTimeBudgetAt(ProtocolClock& clock, long long remainingMs, int ply);
// A protocol line holds at most 255 characters; a longer one arrives in
// pieces, each obeyed as a line.
constexpr int PROTOCOL_LINE_SIZE = 256;
// State of one run of the protocol loop, which starts it at zero.
struct ProtocolSession {
  ProtocolClock clock;
  int pingNumber;  // repeated by a "ping" without a number
  // "post" or "nopost" has been received (protover 2 then leaves the
  // thinking output as it is).
  bool postChosen;
  // A clock is in force ("level", "st" or "time" since the last "new"):
  // "sd" then only limits the depth.
  bool clockGiven;
  // What the engine is doing while a search runs, for the lines that
  // arrive during it (HINTING: the short search of a hint, which no line
  // stops).
  enum Activity { IDLE, THINKING, PONDERING, ANALYSING, HINTING } activity;
  // A line read during a search that stopped it, obeyed next.
  char pending[PROTOCOL_LINE_SIZE];
  bool hasPending;
  // Lines read while the engine thinks on its move that wait for the move
  // ("ping", "hint", "time"), obeyed after it in their order.
  std::vector<std::string> deferred;
  bool inputEnded;
  bool ponder;             // "hard": think in the opponent's time
  bool analysing;          // between "analyze" and "exit"
  bool analysisDue;        // the position is to be searched (again)
  std::string ponderText;  // the move pondered on, while pondering
  bool ponderHit;          // it came: the search goes on as the engine's think
  long long ponderTimeMs;  // a "time" sent while pondering (-1: none)
  // When the search last looked at the input and found nothing (clockMs):
  // a line read later may have waited unread since then.
  long long quietPollMs;
  int ponderPly;           // gamePly with the pondered move on the board
  // The pondered position has a book move: a ponder hit stops the search
  // and the book answers, as without pondering.
  bool ponderInBook, ponderBookHit;
  int levelBeforePonder, movesToGoBeforePonder;
  int lastSearchScore;
  // A draw offer not yet judged: the engine's next think judges it.
  bool drawOffered;
  std::vector<Move> excluded;  // root moves the searches leave out ("exclude")
  // The last analysis: its final status line and its best move.
  std::string lastStatus, lastAnalysisMove;
};
// The search's input poll in xboard mode: answers the lines that leave a
// search in pondering or analysis running (ping, ".", hint, ...), takes
// those that leave the engine's own think running (draw, post, time, ...;
// ping, hint and time wait for its move) and stops it for the others, which
// the loop obeys next.
bool xboardInputStopsSearch();
// A draw offer judged on the score of the engine's think that follows it,
// with plyAfterMove the game's plies once its move is made: taken when the
// score is within 15 centipawns of zero past ply 40.
bool drawOfferTaken(int score, int plyAfterMove);
// The search's hook before an xboard "move" line: the think's line when it
// showed none, and the answer to a draw offer.
void beforeProtocolMove();
// Obeys one protocol line (as read, line feed included): the command its
// first word names, else the word is tried as a move.
void obeyProtocolLine(ProtocolSession& session, const char* line);
// Reads and obeys protocol lines until standard input ends.
void protocolLoop();
