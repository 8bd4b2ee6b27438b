// Move lists and move ordering: the global move stack with its per-ply list
// bounds, the ordering slots (killers, history), the full generator, the
// capture generator of the quiescence search and the static exchange
// evaluation.
#pragma once

#include "position/position.h"

// Per-ply tables have MAX_PLY entries; a list is generated at ply 62 at most
// (the search answers deeper nodes statically), so entry p + 1 always exists.
constexpr int MAX_PLY = 64;
constexpr int MAX_GENERATION_PLY = 62;
// Room for the lists of one whole search line. A generator stops appending
// when fewer than MOVE_STACK_MARGIN records are left, so no append can pass
// the end even on boards the editor builds with dozens of men.
constexpr int MOVE_STACK_SIZE = MAX_PLY * 256;
constexpr int MOVE_STACK_MARGIN = 64;

struct SquarePair {
  int from;
  int to;
};

extern thread_local Move moveStack[MOVE_STACK_SIZE];
extern thread_local int moveStackTop;
extern thread_local int moveListStart[MAX_PLY];

// Ordering inputs.
extern thread_local SquarePair hashMove;
extern thread_local SquarePair mateKiller[MAX_PLY];
extern thread_local SquarePair killer1[MAX_PLY];
extern thread_local SquarePair killer2[MAX_PLY];
constexpr int HISTORY_SIZE = 140000;
extern thread_local int historyTable[HISTORY_SIZE];
extern thread_local int maxHistory;
extern const int exchangeValue[7];

extern const int DIAGONAL_DIRECTIONS[4];
extern const int ORTHOGONAL_DIRECTIONS[4];
extern const int ALL_DIRECTIONS[8];

// Appends a record to the move stack and returns it for its score.
inline Move& appendMove(int from, int to, int captured = 0, int promotion = 0) {
  Move& m = moveStack[moveStackTop++];
  m = Move{static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(captured),
           static_cast<uint8_t>(promotion), 0, 0, 0};
  return m;
}

inline int historyIndex(int piece, int from, int to) { return (piece + 7) * 10000 + from * 100 + to; }

// The four appenders of the full generator (they score while they write).
void addQuietMove(int from, int to);
void addCapture(int from, int to);
void addEnPassant(int from, int to, int victimSquare);
void addPromotions(int from, int to);

void clearOrderingTables();
void generateMoves();
void generateCaptures();
int staticExchange(int from, int to);

// Leaf count of the legal move tree to the given depth: the legal moves are
// those moverKingSafe accepts after makeMove. The last ply counts them without
// making them, by tests that give the same answers. Depth must stay below
// MAX_GENERATION_PLY.
uint64_t perft(int depth);
