// What the three files of the xboard driver share: the dispatcher
// (driver.cpp) calls into the engine's moves, pondering and analysis
// (pondering.cpp) and into the options and features (features.cpp), and
// those read the numbers and answer the refusals as the dispatcher does.
// No other room includes this header.
#pragma once

#include "xboard/xboard.h"

// ---- driver.cpp ----
// Reads the number that follows the command word, as "%d" would (optional
// sign, digits up to the first non-digit), saturating instead of
// overflowing. Returns false when the line has no such number.
bool numberAfterWord(const char* line, int index, long long& out);

// ---- features.cpp ----
// "Error (REASON): LINE", the line without its line feed.
void refuse(const char* reason, const char* line);
// "option NAME=VALUE" (a button: "option NAME"): the value is checked
// against the option's type and range, and a bad one is refused with
// nothing changed.
void optionCommand(const char* line);
// "cores N" and "memory N": the search threads and the table size, as the
// UCI options Threads and Hash set them. More than the engine can use is
// taken as its most; a count below 1 or no number is refused.
void resourceCommand(const char* line, const char* uciName);
// The feature lines that answer "protover", the options among them.
void printFeatures();
// "bk": the book's moves for the position with their shares of the weight,
// each line starting with a blank, and an empty line at the end.
void bookListCommand();
extern int resignOption;
// Resignation, off unless the GUI's option switches it on: the engine
// resigns after a move whose score is this far below zero.
constexpr int RESIGN_SCORE = 900;

// ---- pondering.cpp ----
// A new position: every move is searched again.
void positionChanged(ProtocolSession& s);
void excludeCommand(ProtocolSession& s, const char* line, bool exclude);
// The engine thinks and plays, then ponders if asked to.
void engineMove(ProtocolSession& s);
// Lines answered while the engine ponders or analyses, the search going on.
bool answeredAtOnce(const char* word);
// The next line: the one a search stopped for, else one from standard
// input. False at the end of input.
bool nextLine(ProtocolSession& s, char* line);
// After the engine's move ("hard"): the engine plays the reply it expects
// and thinks on it in the opponent's time. When that reply comes, the search
// goes on with the clock and its move is played; any other line takes the
// pondered move back and is then obeyed.
void ponder(ProtocolSession& s);
// "stat01: TIME NODES DEPTH MOVESLEFT TOTALMOVES MOVE" of the running
// analysis (called during its search), or of the last one.
void printStatus(ProtocolSession& s);
// "hint": the move a short search would play, answered as "Hint: MOVE".
void hintCommand(ProtocolSession& s);
// Searches the position until a line or the end of the search stops it;
// the thinking lines show the analysis. The settings of a game stay as
// they were.
void analyse(ProtocolSession& s);
// The session whose loop runs (the search's input hook answers for it).
extern ProtocolSession* activeSession;
