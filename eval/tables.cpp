// The evaluation's constant tables. Square tables are written from White's
// side, rank 8 in the top row, files a to h from left to right; the builders
// below turn them into per-square lookups (0 on every cell off the board).
#include "eval/terms.h"

namespace {

using Printed = int[64];

constexpr int printedIndex(int rank, int file) { return (8 - rank) * 8 + file - 1; }

// mirrored: Black reads the square of the same file on rank 9 - r.
constexpr SideTable sideTable(const Printed& printed, bool mirrored) {
  SideTable t{};
  for (int rank = 1; rank <= 8; rank++)
    for (int file = 1; file <= 8; file++) {
      const int sq = file + 10 * (rank + 1);
      t.value[0][sq] = printed[printedIndex(rank, file)];
      t.value[1][sq] = printed[printedIndex(mirrored ? 9 - rank : rank, file)];
    }
  return t;
}

constexpr SquareTable squareTable(const Printed& printed) {
  SquareTable t{};
  for (int rank = 1; rank <= 8; rank++)
    for (int file = 1; file <= 8; file++) t.value[file + 10 * (rank + 1)] = printed[printedIndex(rank, file)];
  return t;
}

constexpr Printed KNIGHT_SQUARES = {
    -140, -40, -20, -20, -20, -20, -40, -140,  //
    -40,  -20, 0,   5,   5,   0,   -20, -40,   //
    -15,  0,   5,   10,  10,  5,   0,   -15,   //
    -15,  -5,  10,  15,  15,  10,  -5,  -15,   //
    -10,  -5,  10,  15,  15,  10,  -5,  -10,   //
    -10,  -5,  5,   5,   5,   5,   -5,  -10,   //
    -20,  -5,  -5,  -5,  -5,  -5,  -5,  -20,   //
    -40,  -20, -10, -10, -10, -10, -20, -40,
};

constexpr Printed BISHOP_SQUARES = {
    -15, -10, -10, -10, -10, -10, -10, -15,  //
    -10, -10, -5,  -5,  -5,  -5,  -10, -10,  //
    -10, -5,  5,   0,   0,   5,   -5,  -10,  //
    -10, -2,  0,   10,  10,  0,   -2,  -10,  //
    -10, -2,  0,   10,  10,  0,   -2,  -15,  //
    -10, -5,  5,   0,   0,   5,   -5,  -10,  //
    -5,  10,  -5,  -5,  -5,  -5,  10,  -5,   //
    -10, -10, -10, -10, -10, -10, -10, -10,
};

constexpr SideTable bishopSideTable() {
  SideTable t = sideTable(BISHOP_SQUARES, true);
  // Black's h5 holds -10, not the -15 that the mirror of White's h4 gives.
  t.value[1][68] = -10;
  return t;
}

constexpr Printed ROOK_SQUARES = {
    -5, -2, 0, 4, 4, 0, -2, -5,  //
    -5, -2, 0, 4, 4, 0, -2, -5,  //
    -5, -2, 0, 4, 4, 0, -2, -5,  //
    -5, -2, 0, 4, 4, 0, -2, -5,  //
    -5, -2, 0, 4, 4, 0, -2, -5,  //
    -5, -2, 0, 4, 4, 0, -2, -5,  //
    -5, -2, 0, 4, 4, 0, -2, -5,  //
    -5, -2, 0, 4, 4, 0, -2, -5,
};

constexpr Printed QUEEN_SQUARES = {
    -5, -5, -5, -5, -5, -5, -5, -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, -5, -5, -5, -5, -5, -5, -5,
};

constexpr Printed QUEEN_END_SQUARES = {
    -30, -20, -10, -8, -8, -10, -20, -30,  //
    -20, -8,  -4,  0,  0,  -4,  -8,  -20,  //
    -10, 0,   0,   0,  0,  0,   0,   -10,  //
    -8,  0,   0,   0,  0,  0,   0,   -8,   //
    -8,  0,   0,   0,  0,  0,   0,   -8,   //
    -10, -4,  0,   4,  4,  0,   -4,  -10,  //
    -20, -8,  -4,  0,  0,  -4,  -8,  -20,  //
    -30, -20, -10, -8, -8, -10, -20, -30,
};

constexpr Printed KING_SQUARES = {
    -80, -80, -80, -80, -80, -80, -80, -80,  //
    -80, -80, -80, -80, -80, -80, -80, -80,  //
    -80, -80, -80, -80, -80, -80, -80, -80,  //
    -30, -20, -40, -60, -60, -40, -20, -30,  //
    -10, -5,  -20, -40, -40, -20, -5,  -10,  //
    10,  10,  0,   -20, -20, 0,   10,  10,   //
    10,  20,  0,   0,   0,   0,   20,  10,   //
    30,  40,  0,   0,   10,  0,   50,  40,
};

constexpr Printed KING_END_SQUARES = {
    -30, -20, -10, -5, -5, -10, -20, -30,  //
    -20, -10, 0,   10, 10, 0,   -10, -20,  //
    -10, 0,   10,  20, 20, 10,  0,   -10,  //
    0,   10,  20,  30, 30, 20,  10,  0,    //
    0,   10,  20,  30, 30, 20,  10,  0,    //
    -10, 0,   10,  20, 20, 10,  0,   -10,  //
    -20, -10, 0,   10, 10, 0,   -10, -20,  //
    -30, -20, -10, -5, -5, -10, -20, -30,
};

constexpr Printed CENTRE_SQUARES = {
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 2, 2, 2, 2, 0, 0,  //
    0, 0, 2, 4, 4, 2, 0, 0,  //
    0, 0, 2, 4, 4, 2, 0, 0,  //
    0, 0, 2, 2, 2, 2, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,
};

constexpr Printed OUTPOST_SQUARES = {
    0, 0, 0,  0,  0,  0,  0, 0,  //
    0, 0, 0,  0,  0,  0,  0, 0,  //
    0, 0, 10, 16, 16, 10, 0, 0,  //
    0, 0, 8,  16, 16, 8,  0, 0,  //
    0, 0, 8,  10, 10, 8,  0, 0,  //
    0, 0, 0,  0,  0,  0,  0, 0,  //
    0, 0, 0,  0,  0,  0,  0, 0,  //
    0, 0, 0,  0,  0,  0,  0, 0,
};

constexpr Printed PAWN_SQUARES = {
    0,  0,  0,  0,   0,   0,  0,  0,   //
    4,  4,  12, 16,  16,  12, 4,  4,   //
    4,  4,  12, 16,  16,  12, 4,  4,   //
    2,  2,  12, 16,  16,  12, 2,  2,   //
    0,  0,  0,  25,  25,  0,  0,  0,   //
    -2, -2, -2, 10,  10,  -2, -2, -2,  //
    5,  5,  5,  -20, -20, 5,  5,  5,   //
    0,  0,  0,  0,   0,   0,  0,  0,
};

constexpr Printed KING_CENTRE_SQUARES = {
    0,  4,  8,  16, 16, 8,  4,  0,   //
    8,  32, 40, 48, 48, 40, 32, 4,   //
    8,  40, 56, 64, 64, 56, 40, 8,   //
    16, 48, 64, 99, 99, 64, 48, 16,  //
    16, 48, 64, 99, 99, 64, 48, 16,  //
    8,  40, 56, 64, 64, 56, 40, 8,   //
    4,  32, 40, 48, 48, 40, 32, 4,   //
    0,  4,  8,  16, 16, 8,  4,  0,
};

// Mating with bishop and knight: 0 in the corners of the bishop's colour.
constexpr Printed LIGHT_BISHOP_CORNERS = {
    0,   10,  20,  30,  60,  100, 150, 200,  //
    10,  20,  30,  60,  100, 150, 200, 150,  //
    20,  60,  60,  100, 150, 200, 150, 100,  //
    60,  40,  100, 150, 200, 150, 100, 60,   //
    40,  100, 150, 200, 150, 100, 60,  30,   //
    100, 150, 200, 150, 100, 60,  30,  20,   //
    150, 200, 150, 100, 60,  30,  20,  10,   //
    200, 150, 100, 60,  30,  20,  10,  0,
};

constexpr Printed DARK_BISHOP_CORNERS = {
    200, 150, 100, 60,  30,  20,  10,  0,    //
    150, 200, 150, 100, 60,  30,  20,  10,   //
    100, 150, 200, 150, 100, 60,  30,  20,   //
    60,  100, 150, 200, 150, 100, 60,  30,   //
    30,  60,  100, 150, 200, 150, 100, 60,   //
    20,  30,  60,  100, 150, 200, 150, 100,  //
    10,  20,  30,  60,  100, 150, 200, 150,  //
    0,   10,  20,  30,  60,  100, 150, 200,
};

// ---- Line scans by table ----
// A line scan walks from a slider's square across the empty cells of one
// direction; the two directions of a line (rank, file, diagonal or
// anti-diagonal) together depend only on which of the line's cells are
// occupied. LINE_STEP gives each line's mailbox step.
constexpr int LINE_STEP[LINE_KINDS] = {1, 10, 11, 9};

constexpr bool onBoard(int sq) { return sq % 10 >= 1 && sq % 10 <= 8 && sq / 10 >= 2 && sq / 10 <= 9; }

// Bit of a cell in the occupancy byte of a line: its rank on a file, its
// file on the other lines.
constexpr int lineBit(int line, int sq) { return line == FILE_LINE ? rankOf(sq) - 1 : fileOf(sq) - 1; }

constexpr LineScanTable lineScanTable() {
  LineScanTable t{};
  for (int n = 0; n < 64; n++) {
    const int from = 10 * (n / 8 + 2) + n % 8 + 1;
    for (int line = 0; line < LINE_KINDS; line++) {
      const int steps[2] = {LINE_STEP[line], -LINE_STEP[line]};
      for (int step : steps)
        for (int sq = from + step; onBoard(sq); sq += step) t.cells[line][n] |= uint64_t{1} << (8 * (rankOf(sq) - 1) + fileOf(sq) - 1);
      for (int occupied = 0; occupied < 256; occupied++) {
        int count = 0, centre = 0;
        for (int step : steps)
          for (int sq = from + step; onBoard(sq) && !(occupied >> lineBit(line, sq) & 1); sq += step) {
            count++;
            centre += CENTRE_SQUARES[printedIndex(rankOf(sq), fileOf(sq))];
          }
        t.scan[line][n][occupied] = static_cast<uint16_t>(count + LINE_SCAN_CENTRE * centre);
      }
    }
  }
  return t;
}

}  // namespace

const SideTable knightTable = sideTable(KNIGHT_SQUARES, true);
const SideTable bishopTable = bishopSideTable();
const SquareTable rookTable = squareTable(ROOK_SQUARES);
const SquareTable queenTable = squareTable(QUEEN_SQUARES);
const SquareTable queenEndTable = squareTable(QUEEN_END_SQUARES);
const SideTable kingTable = sideTable(KING_SQUARES, true);
const SquareTable kingEndTable = squareTable(KING_END_SQUARES);
const SquareTable centreTable = squareTable(CENTRE_SQUARES);
const SideTable outpostTable = sideTable(OUTPOST_SQUARES, true);
const SideTable pawnTable = sideTable(PAWN_SQUARES, true);
const SquareTable kingCentreTable = squareTable(KING_CENTRE_SQUARES);
const SquareTable bishopCornerTable[2] = {squareTable(LIGHT_BISHOP_CORNERS), squareTable(DARK_BISHOP_CORNERS)};
// Built while compiling where the compiler's constant evaluation reaches that
// far (g++); a compiler with a lower step limit (clang) builds it at start-up.
const LineScanTable LINE_SCANS = lineScanTable();
const LineScanTable& lineScans = LINE_SCANS;

// Mobility by the number of empty cells the scans pass (knights: empty targets).
const int knightMobilityBonus[9] = {-10, -5, 0, 4, 8, 10, 12, 14, 16};
const int bishopMobilityBonus[14] = {-10, -5, -2, 0, 2, 4, 8, 10, 12, 14, 16, 18, 20, 22};
const int rookMobilityBonus[15] = {-10, -6, -4, 0, 2, 4, 8, 10, 12, 14, 16, 18, 20, 22, 24};
const int queenMobilityBonus[28] = {-10, -8, -6, -4, -2, 0,  2,  4,  6,  8,  10, 12, 13, 14,
                                    15,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

// By king distance to the enemy king.
const int pieceProximityBonus[8] = {0, 5, 15, 10, 5, 0, 0, 0};
const int queenProximityBonus[8] = {0, 0, 20, 20, 15, 5, 0, 0};

// By the side's own pawn count; more than eight pawns read the entry for 8.
const int knightPawnAdjust[9] = {-30, -24, -18, -12, -6, 0, 6, 12, 18};
const int rookPawnAdjust[9] = {60, 48, 36, 24, 12, 0, -12, -24, -36};

const int developmentBonus[8] = {-100, -80, -65, -50, -35, -20, -5, 0};

// By file 1 (a) .. 8 (h); files 0 and 9 are off the board.
const int doubledPenalty[10] = {0, 8, 8, 8, 10, 10, 8, 8, 8, 0};
const int isolatedPenalty[10] = {0, 6, 8, 8, 10, 10, 8, 8, 6, 0};
const int backwardPenalty[10] = {0, 4, 8, 8, 10, 10, 8, 8, 4, 0};
const int doubledPenaltyEnd[10] = {0, 16, 16, 16, 20, 20, 16, 16, 16, 0};
const int isolatedPenaltyEnd[10] = {0, 12, 16, 16, 20, 20, 16, 16, 12, 0};

// By relative rank. Ranks 1 and 8 hold pawns only on boards the editor
// builds; they get nothing.
const int duoBonus[9] = {0, 0, 0, 0, 4, 6, 8, 10, 0};

// [opponent's pieceCount, 7 for seven or more][relative rank].
const int passedPawnBonus[8][9] = {
    {0, 0, 0, 10, 100, 150, 200, 260, 0},  //
    {0, 0, 0, 10, 100, 150, 200, 250, 0},  //
    {0, 0, 0, 10, 80, 100, 150, 240, 0},   //
    {0, 0, 0, 10, 80, 100, 150, 200, 0},   //
    {0, 0, 0, 0, 60, 80, 130, 200, 0},     //
    {0, 0, 0, 0, 40, 60, 100, 140, 0},     //
    {0, 0, 0, 0, 40, 60, 100, 140, 0},     //
    {0, 0, 0, 0, 40, 60, 100, 140, 0},
};
