// Static exchange evaluation: the material balance of the captures on one
// square, each side recapturing with its least valuable man and free to stop.
// Works on attacker lists only; the board is left as found.
#include "movegen/movegen.h"

namespace {

// Attackers with something that may stand behind them on the same line.
enum AttackerKind { PLAIN = 0, DIAGONAL_LINE = 1, STRAIGHT_LINE = 2 };

struct Attacker {
  int kind;
  int direction;  // step from the target outward, for the two line kinds
  int square;
};

// Every man of a side can be in its list at once: up to 64 on boards the
// editor builds.
constexpr int MAX_ATTACKERS = 64;

struct AttackerList {
  Attacker entry[MAX_ATTACKERS];
  int count = 0;
  void add(int kind, int direction, int square) {
    if (count < MAX_ATTACKERS) entry[count++] = {kind, direction, square};
  }
};

}  // namespace

int staticExchange(int from, int to) {
  AttackerList lists[2];  // [white], [black]
  int gain[2 * MAX_ATTACKERS + 2];

  const int lifted = board[from];
  board[from] = EMPTY;

  if (board[to - 9] == PAWN) lists[0].add(PLAIN, 0, to - 9);
  if (board[to - 11] == PAWN) lists[0].add(PLAIN, 0, to - 11);
  if (board[to + 9] == -PAWN) lists[1].add(PLAIN, 0, to + 9);
  if (board[to + 11] == -PAWN) lists[1].add(PLAIN, 0, to + 11);
  // The men sets still hold the lifted man: they tell which jumps and rays
  // can hold an attacker at all, and without the lifted man which man each
  // ray meets first.
  const uint64_t occupied = occupiedSquares() & ~squareBit(from);
  const uint64_t knights = menSet[0][KNIGHT] | menSet[1][KNIGHT];
  const uint64_t diagonal = menSet[0][BISHOP] | menSet[1][BISHOP] | menSet[0][QUEEN] | menSet[1][QUEEN];
  const uint64_t straight = menSet[0][ROOK] | menSet[1][ROOK] | menSet[0][QUEEN] | menSet[1][QUEEN];
  // In the order of KNIGHT_OFFSETS, which rise as the bits do; never the
  // lifted man.
  for (uint64_t jumps = reach.knight[to] & knights & occupied; jumps != 0;) {
    const int sq = takeScanSquare<WHITE>(jumps);
    lists[board[sq] > 0 ? 0 : 1].add(PLAIN, 0, sq);
  }
  for (int d : DIAGONAL_DIRECTIONS) {
    if (!(raySquares(to, d) & diagonal)) continue;
    const uint64_t first = firstManOnRay(to, d, occupied);
    if (first & diagonal) lists[first & menSet[0][0] ? 0 : 1].add(DIAGONAL_LINE, d, bitSquare(first));
  }
  for (int d : ORTHOGONAL_DIRECTIONS) {
    if (!(raySquares(to, d) & straight)) continue;
    const uint64_t first = firstManOnRay(to, d, occupied);
    if (first & straight) lists[first & menSet[0][0] ? 0 : 1].add(STRAIGHT_LINE, d, bitSquare(first));
  }
  if (reach.king[to] & (menSet[0][KING] | menSet[1][KING]))
    for (int d : ALL_DIRECTIONS) {
      const int code = board[to + d];
      if (code == KING || code == -KING) lists[code > 0 ? 0 : 1].add(PLAIN, 0, to + d);
    }

  int s = -sideToMove;
  if (lists[sideIndex(s)].count == 0) {
    board[from] = lifted;
    return exchangeValue[typeOn(to)];
  }

  gain[0] = exchangeValue[typeOn(to)];
  int onSquare = exchangeValue[typeOf(lifted)];
  int k = 1;
  while (lists[sideIndex(s)].count > 0) {
    AttackerList& list = lists[sideIndex(s)];
    // The least valuable attacker; a king counts 2001 and is taken only
    // when nothing else is left.
    int best = 2001, chosen = 0;
    for (int i = 0; i < list.count; i++) {
      const int v = exchangeValue[typeOn(list.entry[i].square)];
      if (v < best) {
        best = v;
        chosen = i;
      }
    }
    const Attacker a = list.entry[chosen];
    if (a.kind != PLAIN) {
      const uint64_t behind = firstManOnRay(a.square, a.direction, occupied);
      const int t = behind != 0 ? bitSquare(behind) : 0;  // square 0 is a border cell
      const int code = board[t] * s;
      if (a.kind == DIAGONAL_LINE && (code == BISHOP || code == QUEEN))
        list.add(PLAIN, 0, t);  // nothing further behind it is uncovered
      else if (a.kind == STRAIGHT_LINE && (code == ROOK || code == QUEEN))
        list.add(STRAIGHT_LINE, a.direction, t);
    }
    list.entry[chosen] = list.entry[list.count - 1];
    list.count--;
    gain[k] = onSquare - gain[k - 1];
    k++;
    onSquare = best;
    s = -s;
  }
  for (int i = k - 1; i >= 1; i--)
    if (-gain[i] < gain[i - 1]) gain[i - 1] = -gain[i];

  board[from] = lifted;
  return gain[0];
}
