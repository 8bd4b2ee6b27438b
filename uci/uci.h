// The UCI protocol driver: the limits of "go", the search's input poll,
// the "bestmove" line, the loop, and the option table in UCI's form.
#pragma once

#include <optional>
#include <string>
#include <vector>

// What one "go" asks for; a limit not given is empty.
struct GoLimits {
  std::optional<long long> depth;
  std::optional<long long> moveTimeMs;
  std::optional<long long> timeMs[2];  // the clocks, [white] and [black]
  std::optional<long long> incrementMs[2];
  std::optional<long long> movesToGo;
  std::optional<long long> nodes;
  std::optional<long long> mate;  // moves
  bool infinite = false;
  bool ponder = false;
  std::vector<std::string> searchMoves;
};
// The words of a "go" line (the first is "go"); words it does not know and
// malformed numbers are named in an info string and skipped.
void readGoLimits(const std::vector<std::string>& words, GoLimits& limits);
// Sets `level`, `maxDepth`, `movesToGo` and `nodeLimit` for a think of the
// side to move; what the limits leave open keeps its current value.
void applyGoLimits(const GoLimits& limits);
// Called by the search at its clock checks: obeys the lines that have
// arrived ("isready" and the like at once, "setoption" after the search);
// true when one of them ("stop", "quit", or one that needs the engine idle,
// left waiting) or the end of input ends the search.
bool uciInputStopsSearch();
// The "bestmove" line of the think just ended, with the move to ponder on
// when there is one ("bestmove 0000" when the side to move had no move).
void printBestMove();
// Speaks UCI until standard input ends; "quit" ends the process.
void uciLoop();

// The "option" lines of the "uci" reply.
void printUciOptions();
// "setoption name NAME [value VALUE]" split in words: sets the option, or
// answers an "info string" saying why nothing changed.
void setOptionCommand(const std::vector<std::string>& words);
