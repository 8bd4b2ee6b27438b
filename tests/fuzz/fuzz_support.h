// Shared by the fuzz targets: the engine's standard streams, its state reset
// between inputs, the input cleaned of lines that would end the process, and
// the consistency check every input must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// Once per process: standard output goes to /dev/null; standard input is an
// in-memory file on descriptor 0, unbuffered as the engine's main sets it;
// the hash tables are obtained.
void initFuzzEngine();

// The start position and every front-end setting as at program start.
void resetEngine();

// Standard input reads exactly these bytes, then reaches end of input.
void setStandardInput(const std::string& bytes);

// The input without the lines for which drop (given the line in lower case,
// without its line feed) is true: lines that would end the process or start
// work the harness cannot bound.
std::string withoutLines(const uint8_t* data, size_t size, bool (*drop)(const std::string& line));
bool containsAny(const std::string& line, std::initializer_list<const char*> words);

// Keeps every think short: the harness lowers a larger time budget or depth
// limit after each line (smaller and negative values stay as the input made
// them).
void capThinks();

// Aborts, naming the stage and the disagreement, unless the redundant
// position state agrees with the board.
void requireConsistentPosition(const char* stage);

// Every position variable, for checking that a move and its take-back leave
// the position bit for bit as it was.
struct PositionCopy {
  int board[120], moveCounts[120], sideToMove, kingSquare[2], epSquare, fiftyCounter, gamePly, searchPly;
  int material[2], pieceCount[2], pawnCount[2];
  unsigned char castled[2];
  uint64_t hashKey;
};
PositionCopy copyOfPosition();
// Aborts, naming the stage, unless the position equals the copy.
void requireSamePosition(const PositionCopy& before, const char* stage);
