// Perft: leaf counts of the legal move tree. Inner nodes make every move and
// keep it when moverKingSafe accepts it. The last ply counts the legal moves
// of its list without making most of them; each shortcut below gives exactly
// the answer that makeMove, moverKingSafe and takeBack would give, and reads
// the position only as it stands, so it holds whatever the attack test keeps
// beside the board.
#include "movegen/movegen.h"

namespace {

// A man of the side to move that is the first man on a line from its king,
// with an enemy slider of that line's kind right behind it (the pinner).
struct Shield {
  int square;
  int step;
  int pinner;
};

struct Shields {
  Shield list[8];
  int count = 0;
  // The shield on `sq`, or nullptr.
  const Shield* on(int sq) const {
    for (int k = 0; k < count; k++)
      if (list[k].square == sq) return &list[k];
    return nullptr;
  }
};

Shields shieldsOfKing(int king, int S) {
  static const int steps[8] = {9, -9, 11, -11, 1, -1, 10, -10};
  Shields shields;
  for (int k = 0; k < 8; k++) {
    const int d = steps[k];
    int t = king + d;
    while (board[t] == EMPTY) t += d;
    if (board[t] == OFFBOARD || board[t] * S <= 0) continue;
    int behind = t + d;
    while (board[behind] == EMPTY) behind += d;
    const int code = -board[behind] * S;
    if (code == QUEEN || code == (k < 4 ? BISHOP : ROOK)) shields.list[shields.count++] = {t, d, behind};
  }
  return shields;
}

// Whether `to` lies on the shield's line between the king and the pinner,
// the pinner included: there the moved man still closes the line.
bool staysOnLine(int king, const Shield& s, int to) {
  for (int t = king + s.step;; t += s.step) {
    if (t == to) return true;
    if (t == s.pinner) return false;
  }
}

bool safeByMaking(int index) {
  makeMove(index);
  const int safe = moverKingSafe();
  takeBack();
  return safe;
}

// Legal moves of the list [first, last) of the side to move.
//
// When the guarded king is attacked, or the move is castling or en passant
// (more than two cells change), the move is made and tested. Otherwise a move
// changes only its two cells: `from` empties and `to` holds a man of the
// mover. Knight, pawn and king attacks on the king can then only disappear,
// and a line from the king can only open through `from`:
// - a man that shields no line leaves the king unattacked;
// - a shield keeps it unattacked exactly when it stays on its line;
// - the king itself is safe exactly when `to` is not attacked as the board
//   stands: the king's own cell would only hide a slider on the line through
//   `from`, and such a slider would attack the king where it stands.
uint64_t countLegal(int first, int last) {
  const int S = sideToMove;
  // The king that moverKingSafe guards; a second king of the side moves like
  // any other man.
  const int king = kingSquare[sideIndex(S)];
  const bool inCheck = isAttacked(king, -S);
  const Shields shields = inCheck ? Shields() : shieldsOfKing(king, S);
  uint64_t legal = 0;
  for (int i = first; i < last; i++) {
    const Move& m = moveStack[i];
    if (inCheck || m.castleKind != 0 || m.epVictim != 0) {
      legal += safeByMaking(i);
    } else if (m.from == king) {
      legal += !isAttacked(m.to, -S);
    } else if (shields.count == 0) {
      legal++;
    } else {
      const Shield* s = shields.on(m.from);
      legal += s == nullptr || staysOnLine(king, *s, m.to);
    }
  }
  return legal;
}

}  // namespace

uint64_t perft(int depth) {
  if (depth <= 0) return 1;
  generateMoves();
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  if (depth == 1) return countLegal(first, last);
  uint64_t leaves = 0;
  for (int i = first; i < last; i++) {
    makeMove(i);
    if (moverKingSafe()) leaves += perft(depth - 1);
    takeBack();
  }
  return leaves;
}
