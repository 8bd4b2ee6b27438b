// Tables and term operations shared by the sources of the evaluation. Only
// eval/ includes this header; the rest of the engine uses eval/eval.h.
#pragma once

#include "eval/eval.h"
#include "movegen/movegen.h"

// ---- Phase and margins ----
constexpr int ENDGAME_MATERIAL = 1700;
constexpr int MIDDLEGAME_MATERIAL = 2170;
constexpr int LAZY_MARGIN_NARROW = 150;
constexpr int LAZY_MARGIN_WIDE = 320;
constexpr int FULL_PIECE_MATERIAL = 3330;
constexpr int INVALID_CACHE_SCORE = -32000;

// Writes the score of the current position (for the given side to move) into
// its cache entry, replacing whatever was there.
void evalCacheStore(int score, int side);

// ---- The rest of the working state (per side: White 0, Black 1) ----
// Each side's men in scan order, rebuilt by every explained full evaluation
// (the plain evaluation reads the men sets of the position instead).
extern thread_local int pieceList[2][MAX_MEN];
extern thread_local int pieceListLength[2];
// Rebuilt by every full evaluation.
// White: lowest rank of a white pawn on the file, 8 for none. Black: highest
// rank of a black pawn, 1 for none. Files 0 and 9 always hold "none".
extern thread_local int rearPawnRank[2][10];
extern thread_local int knightCount[2];
extern thread_local int bishopCount[2];
extern thread_local int rookCount[2];
extern thread_local int queenCount[2];
// Squares remembered by the piece loops (0 = none).
extern thread_local int firstKnight[2];
extern thread_local int lastKnight[2];
extern thread_local int firstRook[2];
extern thread_local int lastRook[2];
extern thread_local int queenSquare[2];
extern thread_local int bishopSquare[2];  // latest bishop met, trapped or not
extern thread_local int bishopColour[2];  // endgame: colour of the latest untrapped bishop, 2 for none

// A piece-square table for both colours: value[side index][square], with 0 on
// every cell outside the board.
struct SideTable {
  int value[2][120];
};
// A table that both colours read on the same square.
struct SquareTable {
  int value[120];
};

extern const SideTable knightTable;
extern const SideTable bishopTable;
extern const SquareTable rookTable;
extern const SquareTable queenTable;
extern const SquareTable queenEndTable;
extern const SideTable kingTable;
extern const SquareTable kingEndTable;
extern const SquareTable centreTable;
extern const SideTable outpostTable;
extern const SideTable pawnTable;
extern const SquareTable kingCentreTable;
extern const SquareTable bishopCornerTable[2];  // by squareColour of the bishop

extern const int knightMobilityBonus[9];
extern const int bishopMobilityBonus[14];
extern const int rookMobilityBonus[15];
extern const int queenMobilityBonus[28];
extern const int pieceProximityBonus[8];
extern const int queenProximityBonus[8];
extern const int knightPawnAdjust[9];
extern const int rookPawnAdjust[9];
extern const int developmentBonus[8];
extern const int doubledPenalty[10];
extern const int isolatedPenalty[10];
extern const int backwardPenalty[10];
extern const int doubledPenaltyEnd[10];
extern const int isolatedPenaltyEnd[10];
extern const int duoBonus[9];
extern const int passedPawnBonus[8][9];

// ---- Small helpers ----
inline int absolute(int x) { return x < 0 ? -x : x; }
inline int minimum(int a, int b) { return a < b ? a : b; }
// Square of the same file on the mirrored rank (a1 <-> a8).
constexpr int mirrorSquare(int sq) { return 10 * (11 - sq / 10) + sq % 10; }
// White's rules name White's squares; Black uses their mirror images.
inline int sideSquare(int side, int whiteSquare) { return side == WHITE ? whiteSquare : mirrorSquare(whiteSquare); }
inline int relativeRank(int side, int sq) { return side == WHITE ? rankOf(sq) : 9 - rankOf(sq); }
// 1 for the dark squares (a1, file + rank even), 0 for the light ones.
inline int squareColour(int sq) { return (fileOf(sq) + rankOf(sq) + 1) & 1; }
// Whether the side has a pawn on the file, read from rearPawnRank.
inline bool hasPawnOnFile(int side, int file) {
  return side == WHITE ? rearPawnRank[0][file] < 8 : rearPawnRank[1][file] > 1;
}
// A file without a pawn of either colour.
inline bool openFile(int file) { return !hasPawnOnFile(WHITE, file) && !hasPawnOnFile(BLACK, file); }
// Relative rank, seen from the side, of its rearmost pawn on the file; 8 for none.
inline int ownRearRank(int side, int file) {
  return side == WHITE ? rearPawnRank[0][file] : 9 - rearPawnRank[1][file];
}
// Relative rank, seen from the side, of the enemy pawn farthest toward the
// side's promotion rank on the file; 1 for none. A pawn of the side on
// relative rank r has no enemy pawn ahead on that file exactly when r is
// above this value.
inline int enemyRearRank(int side, int file) {
  return side == WHITE ? rearPawnRank[1][file] : 9 - rearPawnRank[0][file];
}
inline int passedBonus(int opponentPieces, int rr) { return passedPawnBonus[minimum(opponentPieces, 7)][rr]; }
inline int pawnCountIndex(int pawns) { return minimum(pawns, 8); }

// ---- Line scans ----
// Line scans of a slider, read from a table by the occupancy of the line's
// cells: scan[line][bit of the square][occupancy byte] holds the empty cells
// passed in both directions of the line, plus LINE_SCAN_CENTRE times their
// centre sum. The occupancy byte of a file holds its cells by rank, that of
// the other lines by file; cells[line][bit] are the line's cells without the
// square itself.
enum : int { RANK_LINE = 0, FILE_LINE = 1, DIAGONAL_LINE = 2, ANTI_DIAGONAL_LINE = 3, LINE_KINDS = 4 };
constexpr int LINE_SCAN_CENTRE = 32;  // above any count of four lines (at most 27)
struct LineScanTable {
  uint64_t cells[LINE_KINDS][64];
  uint16_t scan[LINE_KINDS][64][256];
};
extern const LineScanTable& lineScans;

// The scan entry of one line from the square of bit n, given the occupied
// squares. Multiplying the line's cells, one per file (or, for a file moved
// to file a, one per rank), gathers them into the top byte without carries.
template <int Line>
inline int lineScanEntry(int n, uint64_t occupied) {
  const uint64_t cells = occupied & lineScans.cells[Line][n];
  uint64_t index;
  if constexpr (Line == RANK_LINE)
    index = (cells >> (n & 56)) & 0xFF;
  else if constexpr (Line == FILE_LINE)
    index = ((cells >> (n & 7)) * 0x0102040810204080ull) >> 56;
  else
    index = (cells * 0x0101010101010101ull) >> 56;
  return lineScans.scan[Line][n][index];
}

// Centre sum of the line scans from sq along the straight lines (rook), the
// diagonal lines (bishop) or both (queen); count gets the number of empty
// cells passed.
template <bool Straight, bool Diagonal>
inline int lineScan(int sq, int& count) {
  const uint64_t occupied = occupiedSquares();
  const int n = __builtin_ctzll(squareBit(sq));
  unsigned sum = 0;
  if constexpr (Straight) sum += lineScanEntry<RANK_LINE>(n, occupied) + lineScanEntry<FILE_LINE>(n, occupied);
  if constexpr (Diagonal) sum += lineScanEntry<DIAGONAL_LINE>(n, occupied) + lineScanEntry<ANTI_DIAGONAL_LINE>(n, occupied);
  count += static_cast<int>(sum % LINE_SCAN_CENTRE);
  return static_cast<int>(sum / LINE_SCAN_CENTRE);
}

// ---- Piece terms (pieces.cpp) ----
int knightTerm(int sq, int side, bool middlegame);
int bishopMiddlegame(int sq, int side);
int bishopEndgame(int sq, int side);
int rookMiddlegame(int sq, int side);
int rookEndgame(int sq, int side);
int queenMiddlegame(int sq, int side);
int queenEndgame(int sq, int side);
int queenActivity(int sq);
int kingMiddlegame(int sq, int side);
int kingEndgame(int sq, int side);
int knightOutpost(int sq, int side);
int knightOutposts(int side);  // for firstKnight and lastKnight of the side
int rookPairTerm(int side);

// ---- Pawn terms (pawns.cpp) ----
int middlegamePawn(int sq, int side);
// The middlegame pawn term in two parts: what the pawns alone decide, and for
// a pawn on a free file beyond its third rank the passer part, which also
// reads the opponent's piece count and the square in front of the pawn.
struct PasserPart {
  enum : uint8_t { NONE = 0, DUO = 1, PROTECTED = 2, PLAIN = 3, PASSED = 4 };
  uint8_t sq;
  int8_t side;
  uint8_t rr;
  uint8_t kind;  // NONE, or the support bonus (DUO, PROTECTED, PLAIN), with PASSED when clear on both sides
};
int middlegamePawnStructure(int sq, int side, PasserPart& passer);
int passerPartValue(const PasserPart& passer);
// Sets rearPawnRank from the pawn sets.
void scanRearPawns();
// Sets rearPawnRank, and the middlegame terms of all pawns of each side,
// [white], [black]: read from the pawn-structure cache when it holds the
// structure.
void middlegamePawnSums(int sums[2]);
int endgamePawn(int sq, int side);
void passedPawnRace(int& w, int& b);

// ---- Development and king shelter (king.cpp) ----
int developmentTerm(int side);
// King shelter of [white], [black], scaled by the enemy's piece material;
// the plain evaluation reads the unscaled values from a cache (the
// explaining one computes them, so that comparing the two checks the cache).
void shelterTerms(int sums[2], bool cached);

// ---- Endgame evaluators (endgames.cpp) ----
// An evaluator returns EVALUATOR_DECLINED, before storing anything, when a
// man its material signature promises is not on the board (only inconsistent
// counters from the editor can cause that); the driver then runs the general
// endgame evaluation.
constexpr int EVALUATOR_DECLINED = -32001;
int evalBishopKnightMate(int side);
int evalMateBareKing(int side);
int evalPieceVsPiece(int side);
int evalKingPawnVsKing(int side);
int evalBishopPawnVsKing(int side);
int evalBishopPawnVsBishop(int side);
int evalQueenVsPawn(int side);
