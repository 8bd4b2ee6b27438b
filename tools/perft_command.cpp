// perft, divide and fen.
#include <chrono>
#include <cstdio>

#include "movegen/movegen.h"
#include "tools/tool.h"

// The time runs up to this call, so start must be taken right before the counting. A measured time
// of zero prints a rate of 0 instead of dividing by it.
static void printPerft(int depth, uint64_t leaves, std::chrono::steady_clock::time_point start) {
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("perft %d %llu\n", depth, static_cast<unsigned long long>(leaves));
  std::printf("time %.0f ms, %.0f leaves/s\n", ms, ms > 0 ? leaves * 1000.0 / ms : 0.0);
}

// depth is set only when this returns true; callers must not read it otherwise.
static bool readArguments(int argc, char** argv, int& depth) {
  return argc == 2 && parseInt(argv[1], 0, 20, depth);
}

int perftCommand(int argc, char** argv) {
  int depth;
  if (!readArguments(argc, argv, depth)) return usage("perft FEN DEPTH");
  if (!setUpPosition(argv[0])) return 1;
  const auto start = std::chrono::steady_clock::now();
  const uint64_t leaves = perft(depth);
  printPerft(depth, leaves, start);
  return 0;
}

// Splits the perft count by root move: each legal move is made and perft counts the rest at depth
// - 1, which is why depth 0 is refused. The sum equals perft of the full depth.
int divideCommand(int argc, char** argv) {
  int depth;
  if (!readArguments(argc, argv, depth) || depth < 1) return usage("divide FEN DEPTH");
  if (!setUpPosition(argv[0])) return 1;
  const auto start = std::chrono::steady_clock::now();
  generateMoves();
  // The root list starts at index 0, so the start of the next list is also the number of root
  // moves.
  const int count = moveListStart[1];
  uint64_t total = 0;
  for (int i = 0; i < count; i++) {
    makeMove(i);
    if (moverKingSafe()) {
      const uint64_t leaves = perft(depth - 1);
      total += leaves;
      // The root move still stands at index i after perft, whose own moves are stored behind the
      // root list.
      const Move& m = moveStack[i];
      char from[3], to[3];
      std::printf("%s%s", squareName(m.from, from), squareName(m.to, to));
      if (m.promotion) std::printf("%c", protocolPieceLetters[m.promotion]);
      std::printf(" %llu\n", static_cast<unsigned long long>(leaves));
    }
    takeBack();
  }
  printPerft(depth, total, start);
  return 0;
}

int fenCommand(int argc, char** argv) {
  if (argc != 1) return usage("fen FEN");
  if (!setUpPosition(argv[0])) return 1;
  for (int rank = 8; rank >= 1; rank--) {
    for (int file = 1; file <= 8; file++) {
      // The board is ten squares wide with a border: a1 is 1 + 10 * 2 = 21 and h8 is 8 + 10 * 9 =
      // 98, the same numbering the castling counters below use.
      const int p = board[file + 10 * (rank + 1)];
      const char letter = consolePieceLetters[p < 0 ? -p : p];
      std::putchar(p == EMPTY ? '.' : p > 0 ? letter : static_cast<char>(letter - 'A' + 'a'));
    }
    std::putchar('\n');
  }
  char ep[3];
  std::printf("side %s\n", sideToMove == WHITE ? "white" : "black");
  // Square 0 lies in the border, so it can stand for no en passant square.
  std::printf("ep %s\n", epSquare ? squareName(epSquare, ep) : "-");
  std::printf("fifty %d\n", fiftyCounter);
  std::printf("castling counters e1 %d a1 %d h1 %d e8 %d a8 %d h8 %d\n", moveCounts[25], moveCounts[21],
              moveCounts[28], moveCounts[95], moveCounts[91], moveCounts[98]);
  std::printf("castled %d %d\n", castled[0], castled[1]);
  std::printf("material %d %d\n", material[0], material[1]);
  std::printf("pieces %d %d\n", pieceCount[0], pieceCount[1]);
  std::printf("pawns %d %d\n", pawnCount[0], pawnCount[1]);
  std::printf("key %016llx\n", static_cast<unsigned long long>(hashKey));
  return 0;
}
