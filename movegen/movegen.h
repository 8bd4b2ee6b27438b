// Move lists and move ordering: the generators filling the move stack, the
// ordering slots (killers, history), the full generator, the
// capture generator of the quiescence search and the static exchange
// evaluation.
#pragma once

#include "position/position.h"

struct SquarePair {
  int from;
  int to;
};

// Principal-variation rows (the search fills them, the generators order by
// row 0): row p holds the best line below the node at ply p as (from, to)
// pairs ended by a pair whose from is 0. Row 0 is the root line.
constexpr int PV_ROW_LENGTH = MAX_PLY + 1;
extern SquarePair pvTable[MAX_PLY][PV_ROW_LENGTH];

// Ordering inputs.
extern SquarePair hashMove;
extern SquarePair mateKiller[MAX_PLY];
extern SquarePair killer1[MAX_PLY];
extern SquarePair killer2[MAX_PLY];
constexpr int HISTORY_SIZE = 140000;
extern int historyTable[HISTORY_SIZE];
extern int maxHistory;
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
