// Terms of knights, bishops, rooks, queens and kings in the two full
// evaluations, knight outposts and the rook-pair terms. Every rule is written
// for White and read by Black on the mirrored board (sideSquare,
// relativeRank); the differences between the colours are marked where they
// stand.
#include "eval/terms.h"

namespace {

inline int distanceToEnemyKing(int sq, int side) { return squareDistance[sq][kingSquare[sideIndex(-side)]]; }

// A bishop shut in by two enemy pawns on the edge of the enemy camp, White's
// squares (Black: mirrored). pawn2 == 0: the second pawn is not required
// (the row above it, with both pawns, did not match).
struct BishopTrap {
  int bishop;
  int pawn1;
  int pawn2;
  int middlegame[2];  // White's and Black's values differ in the middlegame
  int endgame;
};

const BishopTrap BISHOP_TRAPS[6] = {
    {81, 72, 83, {-270, -170}, -180},  // a7 with b6 and c7
    {81, 72, 0, {-130, -130}, -140},   // a7 with b6
    {92, 83, 72, {-270, -170}, -180},  // b8 with c7 and b6
    {88, 77, 86, {-110, -170}, -180},  // h7 with g6 and f7
    {88, 77, 0, {-70, -130}, -140},    // h7 with g6
    {97, 86, 77, {-110, -170}, -180},  // g8 with f7 and g6
};

const BishopTrap* bishopTrap(int sq, int side) {
  if (relativeRank(side, sq) < 7) return nullptr;
  const int enemyPawn = -side * PAWN;
  for (const BishopTrap& t : BISHOP_TRAPS)
    if (sq == sideSquare(side, t.bishop) && board[sideSquare(side, t.pawn1)] == enemyPawn &&
        (t.pawn2 == 0 || board[sideSquare(side, t.pawn2)] == enemyPawn))
      return &t;
  return nullptr;
}

void rememberRook(int sq, int me) {
  if (firstRook[me] == 0)
    firstRook[me] = sq;
  else
    lastRook[me] = sq;
}

bool nearEnemyKingFile(int file, int side) {
  return absolute(file - fileOf(kingSquare[sideIndex(-side)])) <= 1;
}

// The centre values of the eight knight targets of each square, occupied or
// not (cells off the board count 0).
const SquareTable knightTargetsCentre = [] {
  SquareTable t{};
  for (int sq = 21; sq <= 98; sq++)
    if (emptyBoard[sq] != OFFBOARD)
      for (int offset : KNIGHT_OFFSETS) t.value[sq] += centreTable.value[sq + offset];
  return t;
}();

}  // namespace

int knightTerm(int sq, int side, bool middlegame) {
  const int me = sideIndex(side);
  knightCount[me]++;
  if (firstKnight[me] == 0)
    firstKnight[me] = sq;
  else
    lastKnight[me] = sq;
  // Empty targets: the target squares no man stands on.
  const int empty = bitCount(reach.knight[sq] & ~occupiedSquares());
  int v = knightTable.value[me][sq] + knightTargetsCentre.value[sq] + knightMobilityBonus[empty];
  if (middlegame) v += pieceProximityBonus[distanceToEnemyKing(sq, side)];
  return v;
}

int bishopMiddlegame(int sq, int side) {
  const int me = sideIndex(side);
  bishopCount[me]++;
  bishopSquare[me] = sq;
  if (const BishopTrap* trap = bishopTrap(sq, side)) return trap->middlegame[me];
  const int enemyPawn = -side * PAWN;
  // On a6 facing a pawn on b5, or on h6 facing one on g5, the bishop is
  // nearly shut in.
  const bool hemmed = (sq == sideSquare(side, 71) && board[sideSquare(side, 62)] == enemyPawn) ||
                      (sq == sideSquare(side, 78) && board[sideSquare(side, 67)] == enemyPawn);
  int count = 0;
  const int centre = lineScan<false, true>(sq, count);
  return (hemmed ? -40 : 10) + bishopTable.value[me][sq] + centre + bishopMobilityBonus[count] +
         pieceProximityBonus[distanceToEnemyKing(sq, side)];
}

int bishopEndgame(int sq, int side) {
  const int me = sideIndex(side);
  bishopCount[me]++;
  bishopSquare[me] = sq;
  if (const BishopTrap* trap = bishopTrap(sq, side)) return trap->endgame;
  bishopColour[me] = squareColour(sq);
  int count = 0;
  const int centre = lineScan<false, true>(sq, count);
  return bishopTable.value[me][sq] + centre + bishopMobilityBonus[count];
}

int rookMiddlegame(int sq, int side) {
  const int me = sideIndex(side);
  rookCount[me]++;
  if (!castled[me]) {
    // Shut in behind a king that went to the wing without castling.
    const int k = kingSquare[me];
    const bool kingWing = (k == sideSquare(side, 26) || k == sideSquare(side, 27)) &&
                          (sq == sideSquare(side, 27) || sq == sideSquare(side, 28) || sq == sideSquare(side, 37) ||
                           sq == sideSquare(side, 38));
    const bool queenWing = (k == sideSquare(side, 23) || k == sideSquare(side, 22)) &&
                           (sq == sideSquare(side, 21) || sq == sideSquare(side, 22) || sq == sideSquare(side, 31) ||
                            sq == sideSquare(side, 32));
    if (kingWing || queenWing) return -80;
  }
  int v = rookTable.value[sq];
  if (developmentCount[me] < 6) return v;
  if (relativeRank(side, sq) == 7) v += 30;
  const int file = fileOf(sq);
  if (!hasPawnOnFile(side, file)) {
    if (nearEnemyKingFile(file, side)) v += 10;
    v += hasPawnOnFile(-side, file) ? 10 : 30;
  }
  int count = 0;
  v += lineScan<true, false>(sq, count);
  v += rookMobilityBonus[count] + pieceProximityBonus[distanceToEnemyKing(sq, side)];
  rememberRook(sq, me);
  return v;
}

int rookEndgame(int sq, int side) {
  const int me = sideIndex(side);
  rookCount[me]++;
  int count = 0;
  int v = rookTable.value[sq] + lineScan<true, false>(sq, count);
  v += rookMobilityBonus[count];
  if (relativeRank(side, sq) == 7) v += 30;
  // The file bonus differs between the colours: a white rook on a file
  // without white pawns always gets 10 or 40 (plus 10 near the black king);
  // a black rook gets 10 or 40 only near the white king, else nothing.
  const int file = fileOf(sq);
  if (!hasPawnOnFile(side, file)) {
    const bool near = nearEnemyKingFile(file, side);
    const int byEnemyPawns = hasPawnOnFile(-side, file) ? 10 : 40;
    if (side == WHITE)
      v += (near ? 10 : 0) + byEnemyPawns;
    else if (near)
      v += byEnemyPawns;
  }
  return v;
}

int queenActivity(int sq) {
  int count = 0;
  const int centre = lineScan<true, true>(sq, count);
  // Rank 7 itself, for a queen of either colour (Black's own seventh rank is
  // rank 2): the one place where the queen's colour does not mirror.
  return (rankOf(sq) == 7 ? 10 : 0) + centre + queenMobilityBonus[count];
}

int queenMiddlegame(int sq, int side) {
  const int me = sideIndex(side);
  queenCount[me]++;
  if (developmentCount[me] < 6) return relativeRank(side, sq) > 2 ? -20 : 0;
  queenSquare[me] = sq;
  return queenActivity(sq) + queenTable.value[sq] + queenProximityBonus[distanceToEnemyKing(sq, side)];
}

int queenEndgame(int sq, int side) {
  queenCount[sideIndex(side)]++;
  return (relativeRank(side, sq) == 7 ? 20 : 0) + queenEndTable.value[sq] + queenActivity(sq) +
         queenProximityBonus[distanceToEnemyKing(sq, side)];
}

int kingMiddlegame(int sq, int side) {
  const int me = sideIndex(side);
  int v = kingTable.value[me][sq];
  if (!castled[me] && (moveCounts[sideSquare(side, 25)] != 0 ||
                       (moveCounts[sideSquare(side, 21)] != 0 && moveCounts[sideSquare(side, 28)] != 0)))
    v -= 20;  // castling rights lost
  return v;
}

int kingEndgame(int sq, int side) {
  int v = kingEndTable.value[sq];
  if (pieceCount[0] <= 1 && pieceCount[1] <= 1) {
    const int gap = absolute(kingSquare[0] - kingSquare[1]);
    if (gap == 20 || gap == 2) v += side == sideToMove ? -20 : 20;  // direct opposition
  }
  return v;
}

int knightOutpost(int sq, int side) {
  const int me = sideIndex(side), opp = 1 - me;
  const int v = outpostTable.value[me][sq];
  if (v == 0) return 0;
  const int rr = relativeRank(side, sq), file = fileOf(sq), forward = 10 * side;
  // Safe: no enemy pawn on a neighbouring file can ever attack the square.
  int sum = rr > enemyRearRank(side, file - 1) && rr > enemyRearRank(side, file + 1) ? v : 0;
  if (board[sq + forward] == -side * PAWN || board[sq - forward - 1] == side * PAWN ||
      board[sq - forward + 1] == side * PAWN) {
    if (knightCount[opp] > 0)
      sum += v / 2;
    else if (bishopCount[opp] == 0 ||
             (bishopCount[opp] == 1 && squareColour(bishopSquare[opp]) != squareColour(sq)))
      sum += v + v / 2;
    else
      sum += v / 2;
  }
  return sum;
}

int knightOutposts(int side) {
  const int me = sideIndex(side);
  int v = 0;
  if (firstKnight[me]) v += knightOutpost(firstKnight[me], side);
  if (lastKnight[me]) v += knightOutpost(lastKnight[me], side);
  return v;
}

int rookPairTerm(int side) {
  const int me = sideIndex(side);
  const int rook1 = firstRook[me], rook2 = lastRook[me], queen = queenSquare[me];
  if (rook1 && rook2) {
    if (fileOf(rook1) == fileOf(rook2) && openFile(fileOf(rook1))) return 30;
    if (relativeRank(side, rook1) == 7 && relativeRank(side, rook2) == 7)
      return relativeRank(side, kingSquare[1 - me]) >= 7 ? 40 : 30;
    return 0;
  }
  if (rook1 && queen) {
    if (fileOf(rook1) == fileOf(queen) && openFile(fileOf(rook1))) return 20;
    if (relativeRank(side, rook1) == 7 && relativeRank(side, queen) == 7) return 30;
  }
  return 0;
}
