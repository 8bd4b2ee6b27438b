// The dedicated endgame evaluators. Each scores its material signature as a
// whole (material included) for the stronger side and answers for the side to
// move; all but evalKingPawnVsKing store their score in the cache.
#include "eval/terms.h"

namespace {

// The stronger side and the two kings: A the stronger side's, D the weaker's.
struct Contest {
  int strong, weak;
  int A, D;
};

Contest contest() {
  Contest c;
  c.strong = material[0] > material[1] ? WHITE : BLACK;
  c.weak = -c.strong;
  c.A = kingSquare[sideIndex(c.strong)];
  c.D = kingSquare[sideIndex(c.weak)];
  return c;
}

inline int dist(int a, int b) { return squareDistance[a][b]; }

// First square from a1 upward holding the piece code; 0 when there is none.
int findMan(int code) {
  for (int sq = 21; sq <= 98; sq++)
    if (board[sq] == code) return sq;
  return 0;
}

inline int promotionSquare(int side, int pawnSquare) { return fileOf(pawnSquare) + (side == WHITE ? 90 : 20); }

inline bool rookFile(int sq) { return fileOf(sq) == 1 || fileOf(sq) == 8; }

// v is good for the stronger side; the answer is for the side to move.
inline int forMover(const Contest& c, int side, int v) { return side == c.strong ? v : -v; }

inline int stored(int score, int side) {
  evalCacheStore(score, side);
  return score;
}

// Whether a bishop of the side is the first man met on some diagonal from sq.
int bishopControls(int sq, int side) {
  for (int d : DIAGONAL_DIRECTIONS) {
    int t = sq + d;
    while (board[t] == EMPTY) t += d;
    if (board[t] == side * BISHOP) return 1;
  }
  return 0;
}

}  // namespace

int evalQueenVsPawn(int side) {
  const Contest c = contest();
  const int P = findMan(c.weak * PAWN);
  if (!P) return EVALUATOR_DECLINED;
  const int f = fileOf(P);
  // A rook or bishop pawn one step from promotion with its king close holds.
  const bool fortress = (f == 1 || f == 3 || f == 6 || f == 8) && relativeRank(c.weak, P) == 7 && dist(c.D, P) <= 2;
  return stored(forMover(c, side, fortress ? 0 : 850 - 20 * dist(c.A, c.D)), side);
}

int evalBishopPawnVsKing(int side) {
  const Contest c = contest();
  const int P = findMan(c.strong * PAWN), bishop = findMan(c.strong * BISHOP);
  if (!P || !bishop) return EVALUATOR_DECLINED;
  const int promo = promotionSquare(c.strong, P);
  // Rook pawn with the wrong bishop and the defending king in the corner.
  const bool wrongCorner = rookFile(P) && squareColour(promo) != squareColour(bishop) && dist(c.D, promo) <= 1;
  return stored(forMover(c, side, wrongCorner ? 0 : 400 + 20 * relativeRank(c.strong, P)), side);
}

int evalBishopPawnVsBishop(int side) {
  const Contest c = contest();
  const int P = findMan(c.strong * PAWN), bishop = findMan(c.strong * BISHOP), defender = findMan(c.weak * BISHOP);
  if (!P || !bishop || !defender) return EVALUATOR_DECLINED;
  const int rr = relativeRank(c.strong, P), promo = promotionSquare(c.strong, P), forward = 10 * c.strong;
  int v;
  if (fileOf(c.D) == fileOf(P) && relativeRank(c.strong, c.D) > rr && squareColour(c.D) != squareColour(bishop)) {
    v = 0;  // the defending king blockades on a square the bishop cannot attack
  } else if (squareColour(bishop) != squareColour(defender)) {
    v = 0;
    for (int k = rr + 1, t = P + forward; k < 8; k++, t += forward)
      if (bishopControls(t, c.weak)) {
        v = rr;
        break;
      }
  } else {
    v = 5 * (dist(c.D, promo) - dist(c.A, promo)) + 20 * rr;
    const int ahead = rr <= 6 ? 2 : rr == 7 ? 1 : 0;  // squares ahead that are on the board
    bool controlled = false;
    for (int k = 1; k <= ahead; k++) controlled = controlled || bishopControls(P + k * forward, c.weak);
    if (!controlled) v += 100;
  }
  return stored(forMover(c, side, v), side);
}

int evalMateBareKing(int side) {
  const Contest c = contest();
  const int v = material[sideIndex(c.strong)] - kingCentreTable.value[c.D] - 12 * dist(c.A, c.D) + 300;
  return stored(forMover(c, side, v), side);
}

int evalBishopKnightMate(int side) {
  const Contest c = contest();
  const int bishop = findMan(c.strong * BISHOP);
  if (!bishop) return EVALUATOR_DECLINED;
  const int v = 650 - bishopCornerTable[squareColour(bishop)].value[c.D] - 12 * dist(c.A, c.D);
  return stored(forMover(c, side, v), side);
}

int evalPieceVsPiece(int side) {
  if (material[0] == material[1]) {
    const int me = sideIndex(side);
    return stored(kingCentreTable.value[kingSquare[me]] - kingCentreTable.value[kingSquare[1 - me]], side);
  }
  const Contest c = contest();
  const int mA = material[sideIndex(c.strong)], mD = material[sideIndex(c.weak)];
  const int centre = kingCentreTable.value[c.D], kings = dist(c.A, c.D);
  int v;
  if (mA == 990 && mD == 520) {
    const int rook = findMan(c.weak * ROOK);
    if (!rook) return EVALUATOR_DECLINED;
    v = 500 - centre + 10 * (dist(c.D, rook) - kings);
  } else if (mA == 520 && mD == 330) {
    const int bishop = findMan(c.weak * BISHOP);
    if (!bishop) return EVALUATOR_DECLINED;
    v = 230 - centre - 10 * (kings + dist(c.D, bishop)) - (squareColour(c.D) == squareColour(bishop) ? 50 : 0);
  } else if (mA == 520 && mD == 320) {
    const int knight = findMan(c.weak * KNIGHT);
    if (!knight) return EVALUATOR_DECLINED;
    v = 250 - centre + 10 * (dist(c.D, knight) - kings);
  } else {
    v = (mA - mD) - centre - 10 * kings;
  }
  return stored(forMover(c, side, v), side);
}

int evalKingPawnVsKing(int side) {
  const Contest c = contest();
  const int P = findMan(c.strong * PAWN);
  if (!P) return EVALUATOR_DECLINED;
  const int rr = relativeRank(c.strong, P), ra = relativeRank(c.strong, c.A), rd = relativeRank(c.strong, c.D);
  const int promo = promotionSquare(c.strong, P), forward = 10 * c.strong;
  const bool pawnToMove = side == c.strong;
  const int R = 400 + 20 * rr, win = pawnToMove ? R : -R, draw = 0;
  const int dP = dist(P, promo), dD = dist(c.D, promo), dA = dist(c.A, promo);

  // 1. The square rule.
  if (pawnToMove && dP < dD) return win;
  if (!pawnToMove && dD - 1 > dP) return win;
  // 2. Rook pawn.
  if (rookFile(P)) {
    if (pawnToMove && dD < dA) return draw;
    if (!pawnToMove && dD < dA - 1) return draw;
    if (dD <= 2 && rd >= 7) return draw;
    const int v = 5 * (dD - dA) + 20 * rr + 100;
    return pawnToMove ? v : -v;
  }
  // The defending king two ranks straight ahead of the attacking king.
  const bool facing = c.D == c.A + 2 * forward;
  // 3. King two ranks ahead of the pawn.
  if (ra == rr + 2) return win;
  // 4. King one rank ahead.
  if (ra == rr + 1) {
    if (ra == 6) return win;
    if (ra <= 5) return facing && pawnToMove ? draw : win;
    return draw;
  }
  // 5. King level with the pawn.
  if (ra == rr) {
    const int d = rd - rr;
    if (pawnToMove && (d < 2 || d > 4)) return win;
    if (!pawnToMove && (d < 1 || d > 5)) return win;
    if (rr == 6) return facing ? draw : pawnToMove ? win : draw;
    return draw;
  }
  // 6. Pawn on the seventh, king one rank behind it.
  if (rr == 7 && ra == 6) {
    if (c.D == P + forward) return c.A == P - forward && pawnToMove ? win : draw;
    return pawnToMove ? win : draw;
  }
  return draw;
}
