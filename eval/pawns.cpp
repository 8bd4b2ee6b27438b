// Pawn structure and passed pawns: the middlegame pawn term, endgamePawn with
// the square rule, and the passed-pawn race. Written once for both colours in
// relative ranks; the differences between White and Black are marked.
#include "eval/terms.h"

namespace {

// One pawn seen from its own side: relative ranks, the square ahead, and the
// predicates of the pawn rules, each computed when a rule asks for it.
struct PawnView {
  int sq, side, me, opp;
  int rr;       // relative rank
  int file;
  int forward;  // one square ahead
  int own;      // the side's pawn code

  PawnView(int square, int s)
      : sq(square), side(s), me(sideIndex(s)), opp(1 - sideIndex(s)), rr(relativeRank(s, square)),
        file(fileOf(square)), forward(10 * s), own(s * PAWN) {}

  bool doubled() const { return rr > ownRearRank(side, file); }
  bool isolated() const { return ownRearRank(side, file - 1) == 8 && ownRearRank(side, file + 1) == 8; }
  bool duo() const { return board[sq - 1] == own || board[sq + 1] == own; }
  bool backwardCandidate() const {
    return rr < ownRearRank(side, file - 1) && rr < ownRearRank(side, file + 1);
  }
  bool supporter() const { return board[sq + forward - 1] == own || board[sq + forward + 1] == own; }
  bool freeFile() const { return rr > enemyRearRank(side, file); }
  bool clear(int f) const { return rr >= enemyRearRank(side, f); }
  bool isProtected() const { return board[sq - forward - 1] == own || board[sq - forward + 1] == own; }
  // A backward candidate counts as backward unless a supporter stands
  // beside its path and an enemy pawn blocks its file.
  bool backward(bool freeFile) const { return backwardCandidate() && !(supporter() && !freeFile); }
};

}  // namespace

int middlegamePawnStructure(int sq, int side, PasserPart& passer) {
  const PawnView p(sq, side);
  passer = {static_cast<uint8_t>(sq), static_cast<int8_t>(side), static_cast<uint8_t>(p.rr), PasserPart::NONE};
  int v = pawnTable.value[p.me][sq];
  // A pawn on its promotion rank exists only on an edited board; no pawn rule
  // covers it.
  if (p.rr == 8) return v;
  if (p.doubled()) v -= doubledPenalty[p.file];
  const bool freeFile = p.freeFile(), isolated = p.isolated(), duo = !isolated && p.duo();
  bool backward = false;
  if (isolated) {
    v -= isolatedPenalty[p.file];
  } else if (duo) {
    v += duoBonus[p.rr];
  } else if (p.backward(freeFile)) {
    v -= backwardPenalty[p.file];
    backward = true;
  }
  if (!freeFile || p.rr <= 3) return v;
  if (isolated) v -= 8;
  if (backward) v -= 8;
  const bool clearLeft = p.clear(p.file - 1), clearRight = p.clear(p.file + 1);
  const int support = duo ? PasserPart::DUO : p.isProtected() ? PasserPart::PROTECTED : PasserPart::NONE;
  if (clearLeft && clearRight) {
    const int bonus = support != PasserPart::NONE ? support : isolated ? PasserPart::NONE : PasserPart::PLAIN;
    passer.kind = static_cast<uint8_t>(PasserPart::PASSED | bonus);
  } else if (clearLeft != clearRight) {
    passer.kind = static_cast<uint8_t>(support);
  }
  return v;
}

int passerPartValue(const PasserPart& passer) {
  if (passer.kind == PasserPart::NONE) return 0;
  const int S = passedBonus(pieceCount[sideIndex(-passer.side)], passer.rr);
  int v = 0;
  if (passer.kind & PasserPart::PASSED) {
    v += S;
    if (board[passer.sq + 10 * passer.side] != EMPTY) v -= S / 2;
  }
  switch (passer.kind & ~PasserPart::PASSED) {
    case PasserPart::DUO: return v + S / 2;
    case PasserPart::PROTECTED: return v + S / 4;
    case PasserPart::PLAIN: return v + 10;
    default: return v;
  }
}

int middlegamePawn(int sq, int side) {
  PasserPart passer;
  const int v = middlegamePawnStructure(sq, side, passer);
  return v + passerPartValue(passer);
}

namespace {

// Middlegame pawn terms by pawn structure: the part the pawns alone decide,
// summed per side, the passer parts left to compute, and rearPawnRank. The
// key is the two pawn sets themselves, so a hit is never a collision; the
// entries outlive games, as they depend on nothing else.
constexpr int MAX_CACHED_PASSERS = 8;
struct PawnStructureEntry {
  uint64_t pawns[2];
  bool valid;
  uint8_t passerCount[2];
  int8_t rearPawnRank[2][10];
  int structure[2];
  PasserPart passers[2][MAX_CACHED_PASSERS];
};
constexpr int PAWN_STRUCTURE_ENTRIES = 4096;
thread_local PawnStructureEntry pawnStructures[PAWN_STRUCTURE_ENTRIES];

PawnStructureEntry& structureSlot(uint64_t white, uint64_t black) {
  const uint64_t mixed = white * 0x9E3779B97F4A7C15ull ^ (black + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return pawnStructures[mixed >> 52];
}
static_assert(PAWN_STRUCTURE_ENTRIES == 1 << 12, "the slot is the top 12 bits of the mixed key");

}  // namespace

void middlegamePawnSums(int sums[2]) {
  const uint64_t white = menSet[0][PAWN], black = menSet[1][PAWN];
  PawnStructureEntry& e = structureSlot(white, black);
  if (e.valid && e.pawns[0] == white && e.pawns[1] == black) {
    for (int me = 0; me < 2; me++)
      for (int file = 0; file < 10; file++) rearPawnRank[me][file] = e.rearPawnRank[me][file];
  } else {
    scanRearPawns();
    for (int me = 0; me < 2; me++)
      for (int file = 0; file < 10; file++) e.rearPawnRank[me][file] = static_cast<int8_t>(rearPawnRank[me][file]);
    bool fits = true;
    for (int me = 0; me < 2; me++) {
      const int side = me == 0 ? WHITE : BLACK;
      int count = 0, structure = 0;
      for (uint64_t pawns = menSet[me][PAWN]; pawns != 0;) {
        PasserPart passer;
        structure += middlegamePawnStructure(takeScanSquare<WHITE>(pawns), side, passer);
        if (passer.kind == PasserPart::NONE) continue;
        if (count == MAX_CACHED_PASSERS) {
          fits = false;  // only edited boards have so many: answered directly
          break;
        }
        e.passers[me][count++] = passer;
      }
      e.structure[me] = structure;
      e.passerCount[me] = static_cast<uint8_t>(count);
      if (!fits) break;
    }
    e.valid = fits;
    e.pawns[0] = white;
    e.pawns[1] = black;
    if (!fits) {
      for (int me = 0; me < 2; me++) {
        sums[me] = 0;
        for (uint64_t pawns = menSet[me][PAWN]; pawns != 0;)
          sums[me] += middlegamePawn(takeScanSquare<WHITE>(pawns), me == 0 ? WHITE : BLACK);
      }
      return;
    }
  }
  for (int me = 0; me < 2; me++) {
    sums[me] = e.structure[me];
    for (int k = 0; k < e.passerCount[me]; k++) sums[me] += passerPartValue(e.passers[me][k]);
  }
}

int endgamePawn(int sq, int side) {
  const PawnView p(sq, side);
  int v = pawnTable.value[p.me][sq];
  if (p.rr == 8) return v;  // only on an edited board, as in the middlegame
  if (p.doubled()) v -= doubledPenaltyEnd[p.file];
  const bool freeFile = p.freeFile(), isolated = p.isolated(), duo = !isolated && p.duo();
  bool backward = false;
  if (isolated) {
    v -= isolatedPenaltyEnd[p.file];
  } else if (duo && p.rr >= 4) {
    // The colours differ here: a white duo costs what a black duo earns.
    v += side == WHITE ? -duoBonus[p.rr] : duoBonus[p.rr];
  } else if (p.backward(freeFile)) {
    v -= backwardPenalty[p.file];
    backward = true;
  }
  if (!freeFile) return v;
  if (isolated) v -= 8;
  if (backward) v -= 8;
  const int S = passedBonus(pieceCount[p.opp], p.rr);
  const int forward = p.forward, enemy = -p.own;

  if (!(p.clear(p.file - 1) && p.clear(p.file + 1))) {
    if (p.rr <= 3 || isolated || backward) return v;
    // Can the pawn walk its file without meeting more attacking than
    // defending pawns? The walk is not mirrored: White looks up to rank 7,
    // Black only down to rank 3.
    const int lastRank = side == WHITE ? 7 : 3;
    for (int t = sq + forward; side == WHITE ? rankOf(t) <= lastRank : rankOf(t) >= lastRank; t += forward) {
      const int defenders = (board[t - forward - 1] == p.own) + (board[t - forward + 1] == p.own);
      const int attackers = (board[t + forward - 1] == enemy) + (board[t + forward + 1] == enemy);
      if (defenders < attackers) return v;
    }
    return v + S / 2;
  }

  // Passed.
  v += S;
  if (duo)
    v += 2 * (S / 3);
  else if (p.isProtected())
    v += 6 * p.rr;
  else if (!isolated)
    v += 10;
  const int front = sq + forward, ownKing = kingSquare[p.me], enemyKing = kingSquare[p.opp];
  if (p.rr >= 4 && pieceMaterial[p.opp] <= 520)
    v += 8 * p.rr * (squareDistance[enemyKing][front] - squareDistance[ownKing][front]);

  if (pieceCount[p.opp] > 0) {
    const int blocker = board[front];
    if (blocker == -side * BISHOP)
      v -= S / 2;
    else if (blocker == -side * KNIGHT)
      v -= p.file == 1 || p.file == 8 ? S / 3 : S / 2;
    else if (blocker != EMPTY)
      v -= S / 3;
    if (p.rr <= 3) return v;
    // The first rook behind the pawn on its file. Not mirrored either: White
    // stops at rank 2 (rank 1 is not looked at), Black looks up to rank 8.
    const int lastRank = side == WHITE ? 2 : 8;
    for (int t = sq - forward; side == WHITE ? rankOf(t) >= lastRank : rankOf(t) <= lastRank; t -= forward)
      if (typeOf(board[t]) == ROOK) {
        v += board[t] == side * ROOK ? 50 : -50;
        break;
      }
    return v;
  }

  // The opponent has only king and pawns: the square rule.
  const int promo = p.file + (side == WHITE ? 90 : 20);
  int moves = 8 - p.rr;
  if (sideToMove != side) moves++;
  if (p.rr == 2 && board[front] == EMPTY && board[front + forward] == EMPTY) moves--;
  for (int k = p.rr + 1, t = front; k <= 8; k++, t += forward)
    if (board[t] != EMPTY) moves++;
  if (squareDistance[enemyKing][promo] > moves) {
    passerRace[p.me] = minimum(passerRace[p.me], moves);
    unstoppablePassers[p.me]++;
    return v;
  }
  const bool rookPawn = p.file == 1 || p.file == 8;
  if (squareDistance[ownKing][promo] <= 1 && squareDistance[ownKing][sq] <= 1 &&
      !(rookPawn && fileOf(ownKing) == p.file))
    return v + 500;
  if (p.file <= 2 && openFile(p.file + 1)) v += 8 * p.rr;
  if (p.file >= 7 && openFile(p.file - 1)) v += 8 * p.rr;
  return v;
}

void passedPawnRace(int& w, int& b) {
  if (unstoppablePassers[0] > 0 && passerRace[0] < passerRace[1]) w += 600 - 60 * passerRace[0];
  if (unstoppablePassers[1] > 0 && passerRace[1] < passerRace[0]) b += 600 - 60 * passerRace[1];
}
