/*
 * Runs the engine inside the fuzzer's own process and turns a broken position into an abort, which
 * the fuzzer reports as a crash. The set-up must run first, since it replaces descriptors 0 and 1;
 * each input then rewrites the file behind descriptor 0, which the engine reads through stdin. The
 * engine's global variables are the shared state that these helpers reset, cap, check and copy.
 * Findings go to standard error, which stays connected.
 */
#include "fuzz_support.h"
#include "game/game.h"

#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "program/program.h"

// Thinks in a fuzz run: a few milliseconds and two plies at most.
constexpr int FUZZ_LEVEL_MS = 20;
constexpr int FUZZ_MAX_DEPTH = 2;

void initFuzzEngine() {
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull < 0 || dup2(devNull, 1) < 0) std::abort();
  close(devNull);
  const int input = memfd_create("velmora-fuzz-stdin", 0);
  if (input < 0 || dup2(input, 0) < 0) std::abort();
  // Descriptor 0 still refers to the memory file, so closing this one does not discard it.
  close(input);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  connectSearchHooks();
  newGame();
}

void resetEngine() {
  xboardMode = 0;
  uciMode = false;
  twoPlayerMode = false;
  newGame();
}

void setStandardInput(const std::string& bytes) {
  if (ftruncate(0, 0) != 0) std::abort();
  // pwrite leaves the file offset where it was, so the rewind below is needed even after a fresh
  // write; a short write counts as a failure.
  if (!bytes.empty() && pwrite(0, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
  // Back to the start: this also drops a character an earlier think pushed
  // back and the end-of-input mark.
  if (std::fseek(stdin, 0, SEEK_SET) != 0) std::abort();
  clearerr(stdin);
}

std::string withoutLines(const uint8_t* data, size_t size, bool (*drop)(const std::string& line)) {
  std::string kept;
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && data[end] != '\n') end++;
    // Steps over the line feed, if there is one: in "ab\nq" the first line gives end 2 and next 3,
    // the last gives 4 for both. The kept text is copied from the original bytes, so its case and
    // line feeds survive.
    const size_t next = end < size ? end + 1 : end;
    std::string lower(reinterpret_cast<const char*>(data) + start, end - start);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!drop(lower)) kept.append(reinterpret_cast<const char*>(data) + start, next - start);
    start = next;
  }
  return kept;
}

// Matches substrings, not whole words: "test" also hits "latest". The words must be lower case
// when the line comes from withoutLines.
bool containsAny(const std::string& line, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return line.find(w) != std::string::npos; });
}

void capThinks() {
  if (level > FUZZ_LEVEL_MS) level = FUZZ_LEVEL_MS;
  if (maxDepth > FUZZ_MAX_DEPTH) maxDepth = FUZZ_MAX_DEPTH;
}

void requireConsistentPosition(const char* stage) {
  const char* fault = positionInconsistency();
  if (fault == nullptr) return;
  std::fprintf(stderr, "inconsistent position after %s: %s\n", stage, fault);
  std::abort();
}

PositionCopy copyOfPosition() {
  PositionCopy c;
  std::memcpy(c.board, board, sizeof c.board);
  std::memcpy(c.moveCounts, moveCounts, sizeof c.moveCounts);
  c.sideToMove = sideToMove;
  c.epSquare = epSquare;
  c.fiftyCounter = fiftyCounter;
  c.gamePly = gamePly;
  c.searchPly = searchPly;
  c.hashKey = hashKey;
  for (int i = 0; i < 2; i++) {
    c.kingSquare[i] = kingSquare[i];
    c.material[i] = material[i];
    c.pieceCount[i] = pieceCount[i];
    c.pawnCount[i] = pawnCount[i];
    c.castled[i] = castled[i];
  }
  return c;
}

void requireSamePosition(const PositionCopy& before, const char* stage) {
  const PositionCopy now = copyOfPosition();
  const char* field = nullptr;
  if (std::memcmp(now.board, before.board, sizeof now.board) != 0) field = "board";
  else if (std::memcmp(now.moveCounts, before.moveCounts, sizeof now.moveCounts) != 0) field = "moveCounts";
  else if (now.sideToMove != before.sideToMove) field = "sideToMove";
  else if (now.epSquare != before.epSquare) field = "epSquare";
  else if (now.fiftyCounter != before.fiftyCounter) field = "fiftyCounter";
  else if (now.gamePly != before.gamePly || now.searchPly != before.searchPly) field = "plies";
  else if (now.hashKey != before.hashKey) field = "hashKey";
  // Runs only while no difference has been found, so the first one is the one named. Fields are
  // compared singly because padding before hashKey may hold arbitrary bytes.
  for (int i = 0; i < 2 && field == nullptr; i++) {
    if (now.kingSquare[i] != before.kingSquare[i]) field = "kingSquare";
    else if (now.material[i] != before.material[i] || now.pieceCount[i] != before.pieceCount[i] ||
             now.pawnCount[i] != before.pawnCount[i])
      field = "counters";
    else if (now.castled[i] != before.castled[i]) field = "castled";
  }
  if (field == nullptr) return;
  std::fprintf(stderr, "position changed by %s: %s\n", stage, field);
  std::abort();
}
