// Development and king shelter, the king-related terms of the middlegame
// evaluation. Written for White on the mirrored board; the shelter rules of
// the two colours differ in the columns of their table and in the file that
// decides between the central and the wing rule.
#include "eval/terms.h"

namespace {

// Start squares of the two centre pawns, the knights and the bishops (White's).
const int DEVELOPMENT_SQUARES[6] = {35, 34, 22, 23, 26, 27};  // e2 d2 b1 c1 f1 g1

// Square of the file on the rank counted from the side's own first rank.
inline int fileSquare(int side, int file, int rr) { return file + 10 * ((side == WHITE ? rr : 9 - rr) + 1); }

// The items of the wing shelter for one colour and one wing. The third-file
// pawn is the f- or c-pawn, the knight-file pawn the g- or b-pawn, the
// rook-file pawn the h- or a-pawn; ranks count from the king's side.
struct WingRule {
  int thirdFile, knightFile, rookFile;
  int thirdPawn[3];      // own third-file pawn on rank 2 / else on rank 3 / else
  int knightOn2;         // own knight-file pawn on rank 2
  int knightOn3[2];      // else on rank 3, with / without an own bishop on the knight-file square of rank 2
  int knightMissing;     // no own knight-file pawn on rank 2 or 3
  int rookPawn[3];       // own rook-file pawn on rank 2 / else on rank 3 / else
  int nearRookPawn[2];   // enemy king near: enemy rook-file pawn on rank 3 / on rank 4
  int nearKnightPawn[2]; // enemy king near: enemy knight-file pawn on rank 3 / on rank 4
  bool nearRanksBoth;    // the rank-3 and rank-4 items count independently
};

// [side index][0 king side, 1 queen side]. The columns differ between the
// colours and the wings; they are the engine's tuning, kept as they are.
const WingRule WING_RULES[2][2] = {
    {
        {6, 7, 8, {8, 4, 0}, 12, {12, 4}, -12, {8, 8, -8}, {-8, -4}, {-8, -4}, false},          // White, king side
        {3, 2, 1, {8, 4, -4}, 16, {16, 8}, -8, {16, 8, -8}, {-16, -8}, {-16, -8}, false},       // White, queen side
    },
    {
        {6, 7, 8, {8, 4, -4}, 16, {16, 8}, -8, {8, 8, -8}, {-8, -4}, {-8, -4}, true},           // Black, king side
        {3, 2, 1, {8, 4, -4}, 16, {16, 8}, -8, {16, 8, -8}, {-8, -4}, {-8, -4}, false},         // Black, queen side
    },
};

// Storm by enemy pawns on rank 3 / else 4 / else 5, the same for every wing.
const int STORM_THIRD[3] = {-18, -12, -8};
const int STORM_KNIGHT[3] = {-24, -18, -12};
const int STORM_ROOK[3] = {-24, -18, -12};

int stormItem(int side, int file, const int (&values)[3]) {
  const int enemyPawn = -side * PAWN;
  for (int i = 0; i < 3; i++)
    if (board[fileSquare(side, file, 3 + i)] == enemyPawn) return values[i];
  return 0;
}

int nearItem(int side, int file, const int (&values)[2], bool both) {
  const int enemyPawn = -side * PAWN;
  const bool on3 = board[fileSquare(side, file, 3)] == enemyPawn, on4 = board[fileSquare(side, file, 4)] == enemyPawn;
  if (both) return (on3 ? values[0] : 0) + (on4 ? values[1] : 0);
  return on3 ? values[0] : on4 ? values[1] : 0;
}

int wingItems(int side, const WingRule& r, int kingFile) {
  const int pawn = side * PAWN;
  auto at = [side](int file, int rr) { return board[fileSquare(side, file, rr)]; };
  int v = at(r.thirdFile, 2) == pawn ? r.thirdPawn[0] : at(r.thirdFile, 3) == pawn ? r.thirdPawn[1] : r.thirdPawn[2];
  if (at(r.knightFile, 2) == pawn)
    v += r.knightOn2;
  else if (at(r.knightFile, 3) == pawn)
    v += at(r.knightFile, 2) == side * BISHOP ? r.knightOn3[0] : r.knightOn3[1];
  else
    v += r.knightMissing;
  v += at(r.rookFile, 2) == pawn ? r.rookPawn[0] : at(r.rookFile, 3) == pawn ? r.rookPawn[1] : r.rookPawn[2];

  const int enemyKingFile = fileOf(kingSquare[sideIndex(-side)]);
  if (absolute(enemyKingFile - kingFile) <= 1) {
    v += nearItem(side, r.rookFile, r.nearRookPawn, r.nearRanksBoth);
    v += nearItem(side, r.knightFile, r.nearKnightPawn, r.nearRanksBoth);
  }
  if (castled[0] && castled[1] && absolute(enemyKingFile - kingFile) > 2)
    v += stormItem(side, r.thirdFile, STORM_THIRD) + stormItem(side, r.knightFile, STORM_KNIGHT) +
         stormItem(side, r.rookFile, STORM_ROOK);
  return v;
}

// A file near the king without enemy pawns; worse when the side has none there either.
int openFileTest(int side, int file, int bare, int halfOpen) {
  if (hasPawnOnFile(-side, file)) return 0;
  return hasPawnOnFile(side, file) ? -halfOpen : -bare;
}

}  // namespace

int developmentTerm(int side) {
  const int me = sideIndex(side), opp = 1 - me, pawn = side * PAWN;
  int v = 0;
  // Centre pawns still at home behind a blocked square.
  if (board[sideSquare(side, 34)] == pawn && board[sideSquare(side, 44)] != EMPTY) v -= 20;  // d2, d3
  if (board[sideSquare(side, 35)] == pawn && board[sideSquare(side, 45)] != EMPTY) v -= 20;  // e2, e3
  if (castled[me]) v += 20;
  int count = castled[me] ? 1 : 0;
  for (int s : DEVELOPMENT_SQUARES)
    if (moveCounts[sideSquare(side, s)] > 0) count++;
  developmentCount[me] = count;
  if (board[sideSquare(side, 54)] == pawn || board[sideSquare(side, 55)] == pawn) v += 10;  // d4, e4
  if (pawnCount[me] < pawnCount[opp] && pieceCount[me] == pieceCount[opp]) v -= 40;
  return v + developmentBonus[count];
}

namespace {

// The shelter of one side before it is scaled by the enemy's pieces, the
// side a constant so that the mirrored squares and the side's rules fold.
template <int Side>
int unscaledShelter() {
  constexpr int side = Side, me = sideIndex(side);
  const int kf = fileOf(kingSquare[me]);
  // The central rule covers files d to f for the white king but only d and e
  // for the black king: a black king on the f-file is judged as on the wing.
  const bool central = kf >= 4 && kf <= (side == WHITE ? 6 : 5);
  int v = openFileTest(side, kf, 24, 12);
  if (central) {
    v += openFileTest(side, kf - 1, 16, 8) + openFileTest(side, kf + 1, 16, 8);
  } else {
    v += wingItems(side, WING_RULES[me][kf <= 3 ? 1 : 0], kf);
    if (kf > 1) v += openFileTest(side, kf - 1, 16, 8);
    if (kf < 8) v += openFileTest(side, kf + 1, 16, 8);
  }
  return v;
}

// Unscaled shelters of both sides by everything they read: the two pawn
// sets, the two king squares, the castling flags and whether a bishop of the
// side stands on b2 or g2 (b7 or g7 for Black), the only cell besides pawns
// that a wing rule looks at. Kings and pawns seldom move in a search, so
// most evaluations find their shelters here.
struct ShelterEntry {
  uint64_t pawns[2];
  uint32_t context;  // the rest of the key; 0 marks an empty entry
  int16_t value[2];
};
constexpr int SHELTER_ENTRIES = 1024;
thread_local ShelterEntry shelterCache[SHELTER_ENTRIES];

uint32_t shelterContext() {
  const uint32_t bishops = (board[32] == BISHOP) | (board[37] == BISHOP) << 1 | (board[82] == -BISHOP) << 2 |
                           (board[87] == -BISHOP) << 3;
  return 1u << 31 | bishops << 16 | static_cast<uint32_t>(castled[0] != 0) << 15 |
         static_cast<uint32_t>(castled[1] != 0) << 14 | static_cast<uint32_t>(kingSquare[1]) << 7 |
         static_cast<uint32_t>(kingSquare[0]);
}

}  // namespace

void shelterTerms(int sums[2], bool cached) {
  int unscaled[2];
  if (cached) {
    const uint64_t white = menSet[0][PAWN], black = menSet[1][PAWN];
    const uint32_t context = shelterContext();
    const uint64_t mixed = (white * 0x9E3779B97F4A7C15ull) ^ (black * 0xC2B2AE3D27D4EB4Full) ^
                           (context * 0x165667B19E3779F9ull);
    ShelterEntry& e = shelterCache[mixed >> 54];
    static_assert(SHELTER_ENTRIES == 1 << 10, "the slot is the top 10 bits of the mixed key");
    if (e.context != context || e.pawns[0] != white || e.pawns[1] != black) {
      e = {{white, black}, context, {static_cast<int16_t>(unscaledShelter<WHITE>()),
                                     static_cast<int16_t>(unscaledShelter<BLACK>())}};
    }
    unscaled[0] = e.value[0];
    unscaled[1] = e.value[1];
  } else {
    unscaled[0] = unscaledShelter<WHITE>();
    unscaled[1] = unscaledShelter<BLACK>();
  }
  sums[0] = unscaled[0] * pieceMaterial[1] / FULL_PIECE_MATERIAL;
  sums[1] = unscaled[1] * pieceMaterial[0] / FULL_PIECE_MATERIAL;
}
