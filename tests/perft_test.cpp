// Perft: leaf counts of the legal move tree, the fingerprint of the move
// generator, and the round trip of make / take back through whole trees.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "search/internal.h"
#include "support/position_support.h"

namespace {

struct PerftCase {
  const char* name;
  const char* fen;
  int quickDepth;
  uint64_t quickLeaves;
  int deepDepth;
  uint64_t deepLeaves;
  uint64_t leavesAt3;
};

// Parameters print as their name in test listings.
void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.name; }

const PerftCase kPerftCases[] = {
    {"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609, 6, 119060324, 8902},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603, 5, 193690690,
     97862},
    {"RookEnding", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624, 6, 11030083, 2812},
    {"Promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333, 5, 15833292, 9467},
    {"CheckAndPromotion", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487, 5, 89941194,
     62379},
    {"Middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594, 5,
     164075551, 89890},
};

std::string caseName(const testing::TestParamInfo<PerftCase>& info) { return info.param.name; }

class Perft : public testing::TestWithParam<PerftCase> {};
class SlowPerft : public testing::TestWithParam<PerftCase> {};
class RoundTrip : public testing::TestWithParam<PerftCase> {};

TEST_P(Perft, QuickDepthIsExact) {
  const PerftCase& c = GetParam();
  vtest::setUp(c.fen);
  EXPECT_EQ(perft(c.quickDepth), c.quickLeaves);
}

TEST_P(SlowPerft, DeepDepthIsExact) {
  const PerftCase& c = GetParam();
  vtest::setUp(c.fen);
  EXPECT_EQ(perft(c.deepDepth), c.deepLeaves);
}

// Walks the legal tree like perft, making every pseudo-legal move. After each
// makeMove and each takeBack the redundant state must agree with the board,
// and each takeBack must give back the position exactly as it was before the
// move. Stops at the first fault, which it describes in `fault`.
uint64_t checkedWalk(int depth, std::string& fault) {
  if (depth == 0) return 1;
  const vtest::PositionSnapshot before = vtest::PositionSnapshot::take();
  generateMoves();
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  uint64_t leaves = 0;
  for (int i = first; i < last; i++) {
    const std::string move = vtest::moveText(moveStack[i]);
    makeMove(i);
    if (const char* why = positionInconsistency())
      fault = std::string("after makeMove: ") + why;
    else if (moverKingSafe())
      leaves += checkedWalk(depth - 1, fault);
    takeBack();
    if (fault.empty()) {
      const std::string diff = before.firstDifference(vtest::PositionSnapshot::take());
      if (const char* why = positionInconsistency())
        fault = std::string("after takeBack: ") + why;
      else if (!diff.empty())
        fault = "takeBack left " + diff + " changed";
    }
    if (!fault.empty()) {
      fault = move + " " + fault;  // the path from the root, move by move
      break;
    }
  }
  return leaves;
}

TEST_P(RoundTrip, EveryMoveOfTheTreeIsTakenBackExactly) {
  const PerftCase& c = GetParam();
  vtest::setUp(c.fen);
  ASSERT_EQ(positionInconsistency(), nullptr);
  const vtest::PositionSnapshot start = vtest::PositionSnapshot::take();
  std::string fault;
  const uint64_t leaves = checkedWalk(3, fault);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(leaves, c.leavesAt3);
  EXPECT_EQ(start.firstDifference(vtest::PositionSnapshot::take()), "");
}

INSTANTIATE_TEST_SUITE_P(, Perft, testing::ValuesIn(kPerftCases), caseName);
INSTANTIATE_TEST_SUITE_P(, SlowPerft, testing::ValuesIn(kPerftCases), caseName);
INSTANTIATE_TEST_SUITE_P(, RoundTrip, testing::ValuesIn(kPerftCases), caseName);

// The tree walk by making and testing every move, last ply included: the
// definition that perft's counting of the last ply must reproduce.
uint64_t leavesByMaking(int depth) {
  if (depth == 0) return 1;
  generateMoves();
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  uint64_t leaves = 0;
  for (int i = first; i < last; i++) {
    makeMove(i);
    if (moverKingSafe()) leaves += leavesByMaking(depth - 1);
    takeBack();
  }
  return leaves;
}

// Makes one of the legal moves of the position at random; false when there
// is none.
bool playRandomLegalMove(std::mt19937& random) {
  generateMoves();
  std::vector<int> legal;
  for (int i = moveListStart[searchPly]; i < moveListStart[searchPly + 1]; i++) {
    makeMove(i);
    if (moverKingSafe()) legal.push_back(i);
    takeBack();
  }
  if (legal.empty()) return false;
  makeMove(legal[random() % legal.size()]);
  return true;
}

// Random games from each test position pass through pins, checks, en-passant
// chances, castling and promotions; at every position reached, perft must
// count the last ply as making every move does.
TEST(LastPlyCount, MatchesMakingEveryMoveAlongRandomGames) {
  std::mt19937 random(20240611);
  for (const PerftCase& c : kPerftCases) {
    for (int game = 0; game < 8; game++) {
      vtest::setUp(c.fen);
      int played = 0;
      for (; played < 40; played++) {
        ASSERT_EQ(perft(1), leavesByMaking(1)) << c.name << " game " << game << " ply " << played;
        ASSERT_EQ(perft(2), leavesByMaking(2)) << c.name << " game " << game << " ply " << played;
        if (!playRandomLegalMove(random)) break;
      }
      while (played-- > 0) takeBack();
      ASSERT_EQ(positionInconsistency(), nullptr);
    }
  }
}

// Every legal move of a tree below the position: madeMoveGivesCheck must
// answer as the full attack test does. Returns the moves compared.
int compareGivesCheck(int depth, std::string& fault) {
  if (depth == 0) return 0;
  generateMoves();
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  int compared = 0;
  for (int i = first; i < last && fault.empty(); i++) {
    makeMove(i);
    if (moverKingSafe()) {
      const int full = isAttacked(kingSquare[sideIndex(sideToMove)], -sideToMove);
      if ((madeMoveGivesCheck(moveStack[i]) != 0) != (full != 0)) {
        char from[3], to[3];
        fault = std::string(squareName(moveStack[i].from, from)) + squareName(moveStack[i].to, to);
      }
      compared += 1 + compareGivesCheck(depth - 1, fault);
    }
    takeBack();
  }
  return compared;
}

// The search's check test after a move looks only at the man that moved and
// the line it opened; along random games (checks, discovered checks, double
// checks, promotions, castling, en passant) it must agree with the full test.
TEST(GivesCheck, MatchesTheFullAttackTestAlongRandomGames) {
  std::mt19937 random(20261222);
  int compared = 0;
  for (const PerftCase& c : kPerftCases) {
    for (int game = 0; game < 6; game++) {
      vtest::setUp(c.fen);
      for (int played = 0; played < 60; played++) {
        std::string fault;
        compared += compareGivesCheck(2, fault);
        ASSERT_EQ(fault, "") << c.name << " game " << game << " ply " << played;
        if (!playRandomLegalMove(random)) break;
      }
    }
  }
  EXPECT_GT(compared, 100000);
}

// What the legality comparison met: illegal moves the shortcut judged by the
// line through the vacated square (by its kind), and those the full test had
// to judge (en passant, king moves, moves out of check).
struct LegalityCoverage {
  int compared = 0;
  int pinnedOnDiagonal = 0;
  int pinnedOnLine = 0;
  int enPassantIllegal = 0;
  int kingMoveIllegal = 0;
  int outOfCheck = 0;
};

// Every pseudo-legal move of a tree below the position: the search's
// legality test after the move (madeMoveLegal, with its vacated-line
// shortcut) must answer as the full attack test on the mover's king does.
void compareLegality(int depth, LegalityCoverage& seen, std::string& fault) {
  if (depth == 0) return;
  const bool inCheck = sideToMoveInCheck() != 0;
  const int mover = sideToMove;
  generateMoves();
  const int first = moveListStart[searchPly], last = moveListStart[searchPly + 1];
  for (int i = first; i < last && fault.empty(); i++) {
    const Move m = moveStack[i];
    if (m.captured == KING) continue;  // the search passes over king captures
    const int king = kingSquare[sideIndex(mover)];
    makeMove(i);
    const bool full = moverKingSafe() != 0;
    if (madeMoveLegal(moveStack[i], inCheck) != full) fault = vtest::moveText(m);
    seen.compared++;
    if (inCheck) {
      seen.outOfCheck++;
    } else if (!full) {
      const int delta = m.from > king ? m.from - king : king - m.from;
      if (m.epVictim != 0)
        seen.enPassantIllegal++;
      else if (m.from == king)
        seen.kingMoveIllegal++;
      else if (delta % 9 == 0 || delta % 11 == 0)
        seen.pinnedOnDiagonal++;
      else
        seen.pinnedOnLine++;
    }
    if (full) compareLegality(depth - 1, seen, fault);
    takeBack();
  }
}

// Pins of the mover's men on both diagonals, files and ranks, sliders that
// may move along their pin, and the mirrored board with Black to move; an en
// passant capture that uncovers a rank on the king.
const char* const kPinBoards[] = {
    "4r2k/8/2b1B1b1/3P1P2/rB2K3/3N1R2/2q1R1r1/4q3 w - - 0 1",
    "4Q3/2Q1r1R1/3n1r2/Rb2k3/3p1p2/2B1b1B1/8/4R2K b - - 0 1",
    "8/8/3p4/KPp4r/1R2Pp1k/8/6P1/8 w - c6 0 1",
    "8/6p1/8/1r2pP1K/kpP4R/3P4/8/8 b - c3 0 1",
};

TEST(LegalityShortcut, MatchesTheFullAttackTestAlongRandomGames) {
  std::vector<const char*> boards;
  for (const PerftCase& c : kPerftCases) boards.push_back(c.fen);
  boards.insert(boards.end(), std::begin(kPinBoards), std::end(kPinBoards));
  std::mt19937 random(20261225);
  LegalityCoverage seen;
  for (const char* fen : boards) {
    for (int game = 0; game < 4; game++) {
      vtest::setUp(fen);
      for (int played = 0; played < 40; played++) {
        std::string fault;
        compareLegality(2, seen, fault);
        ASSERT_EQ(fault, "") << fen << " game " << game << " ply " << played;
        if (!playRandomLegalMove(random)) break;
      }
    }
  }
  EXPECT_GT(seen.compared, 100000);
  EXPECT_GT(seen.pinnedOnDiagonal, 100);
  EXPECT_GT(seen.pinnedOnLine, 100);
  EXPECT_GT(seen.enPassantIllegal, 0);
  EXPECT_GT(seen.kingMoveIllegal, 1000);
  EXPECT_GT(seen.outOfCheck, 1000);
}

// The quiescence list as walking the board gives it: the men in scan order
// (White from a1 up, Black from h8 down); per man its directions in the
// capture generator's order; every ray walked to its first man; pawns take
// any enemy man, pieces any but the white king; a pawn on the last two
// ranks before promotion lists its queen promotions, the push first. The
// scan stops after as many men as the side's counters hold (kings once).
std::vector<std::string> walkedCaptures() {
  const int S = sideToMove;
  auto enemy = [S](int code, bool pawn) { return S == WHITE ? code < 0 : code > 0 && code != OFFBOARD && (pawn || code != KING); };
  auto text = [](int from, int to, bool queen) {
    char a[3], b[3];
    return std::string(squareName(from, a)) + squareName(to, b) + (queen ? "q" : "");
  };
  std::vector<std::string> list;
  int remaining = pawnCount[sideIndex(S)] + pieceCount[sideIndex(S)] + 1;
  for (int k = 0; k < 120 && remaining > 0; k++) {
    const int s = S == WHITE ? k : 119 - k;
    if (board[s] == OFFBOARD || board[s] * S <= 0) continue;
    remaining--;
    const int type = board[s] * S;
    if (type == PAWN) {
      const bool promoting = S == WHITE ? s >= 81 : s <= 38;
      if (promoting && board[s + 10 * S] == EMPTY) list.push_back(text(s, s + 10 * S, true));
      for (int d : {11 * S, 9 * S})
        if (enemy(board[s + d], true)) list.push_back(text(s, s + d, promoting));
    } else if (type == KNIGHT || type == KING) {
      for (int d : type == KNIGHT ? std::vector<int>(KNIGHT_OFFSETS, KNIGHT_OFFSETS + 8)
                                  : std::vector<int>(ALL_DIRECTIONS, ALL_DIRECTIONS + 8))
        if (enemy(board[s + d], false)) list.push_back(text(s, s + d, false));
    } else {
      const int* dirs = type == BISHOP ? DIAGONAL_DIRECTIONS : type == ROOK ? ORTHOGONAL_DIRECTIONS : ALL_DIRECTIONS;
      for (int i = 0; i < (type == QUEEN ? 8 : 4); i++) {
        int t = s + dirs[i];
        while (board[t] == EMPTY) t += dirs[i];
        if (enemy(board[t], false)) list.push_back(text(s, t, false));
      }
    }
  }
  return list;
}

// Along random games, and on boards with pawns on every rank and file edge
// (also with stale counters), the capture generator must list what walking
// the board lists, in order.
TEST(CaptureList, MatchesWalkingTheBoard) {
  std::mt19937 random(20261223);
  auto check = [](const std::string& where) {
    generateCaptures();
    ASSERT_EQ(vtest::listedMoves(), walkedCaptures()) << where;
  };
  for (const PerftCase& c : kPerftCases)
    for (int game = 0; game < 6; game++) {
      vtest::setUp(c.fen);
      for (int played = 0; played < 80; played++) {
        check(std::string(c.name) + " game " + std::to_string(game) + " ply " + std::to_string(played));
        if (!playRandomLegalMove(random)) break;
        searchPly = 0;  // a game move, as the move entry plays it
      }
    }
  for (const char* fen : {"P1p1P2P/1p1P1p1p/P6P/k6K/p6p/8/P1p1P2p/p1P1p2P w - - 0 1",
                          "P1p1P2P/1p1P1p1p/P6P/k6K/p6p/8/P1p1P2p/p1P1p2P b - - 0 1",
                          "rn2k2r/1P4P1/8/8/8/8/1p4p1/RN2K2R w - - 0 1", "rn2k2r/1P4P1/8/8/8/8/1p4p1/RN2K2R b - - 0 1",
                          "4k3/ppp5/8/3p4/4P3/8/PPP5/4K2R w - - 0 1", "4k3/ppp5/8/3p4/4P3/8/PPP5/4K2R b - - 0 1"}) {
    vtest::setUp(fen);
    check(fen);
    // Counters that promise fewer men than stand there (the editor leaves
    // them so): the scan ends early, busy pawns or not.
    for (int stale = 1; stale <= 6; stale++) {
      pawnCount[sideIndex(sideToMove)]--;
      check(std::string(fen) + " with stale counters " + std::to_string(stale));
    }
  }
}

// Boards that FEN set-up accepts although no game reaches them: the king that
// moverKingSafe guards is the one placed last, a second king of the side is
// an ordinary man (it may stand attacked, and it can shield the guarded one),
// and White may take a king it attacks. Where White can take the king, only
// the first ply is compared: below it a side without its king moves.
TEST(LastPlyCount, MatchesMakingEveryMoveOnOddBoards) {
  const struct {
    const char* fen;
    int depth;
  } boards[] = {
      {"4r2k/8/8/8/4K3/8/8/4K3 w - - 0 1", 3},    // the second king shields the guarded one
      {"4r2k/8/8/8/4K3/8/8/4K2r w - - 0 1", 3},   // ... which is in check as well
      {"7k/8/8/3Q4/8/8/8/K6k b - - 0 1", 3},      // Black's guarded king in check, the other free
      {"4k3/8/8/1b6/8/3P4/4K3/8 b - - 0 1", 3},   // Black to move, White's king behind a pinned pawn
      {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 3},     // en passant opens the rank to the king
      {"r3k3/8/8/8/8/8/4Q3/R3K3 w Q - 0 1", 1},   // Black's king attacked, White to move
      {"8/8/8/8/8/8/4k3/4K3 w - - 0 1", 1},       // kings side by side
  };
  for (const auto& b : boards) {
    vtest::setUp();
    ASSERT_TRUE(setupFromFen(b.fen)) << b.fen;
    for (int depth = 1; depth <= b.depth; depth++)
      EXPECT_EQ(perft(depth), leavesByMaking(depth)) << b.fen << " depth " << depth;
  }
}

// The consistency check itself must notice each kind of disagreement, or the
// round trip above proves nothing.
TEST(PositionInconsistency, ReportsEachRedundantVariableThatDisagrees) {
  struct Corruption {
    const char* what;
    int* variable;
    int delta;
  };
  const Corruption corruptions[] = {
      {"material", &material[1], 100},     {"pieceCount", &pieceCount[0], 1}, {"pawnCount", &pawnCount[1], -1},
      {"kingSquare", &kingSquare[0], 1},   {"board border", &board[20], -100}, {"board", &board[35], -1},
      {"epSquare", &epSquare, 30},
  };
  vtest::setUp();
  ASSERT_EQ(positionInconsistency(), nullptr);
  for (const Corruption& c : corruptions) {
    *c.variable += c.delta;
    EXPECT_NE(positionInconsistency(), nullptr) << c.what;
    *c.variable -= c.delta;
    ASSERT_EQ(positionInconsistency(), nullptr) << c.what;
  }
  hashKey ^= 1;
  EXPECT_NE(positionInconsistency(), nullptr) << "hashKey";
  hashKey ^= 1;
  EXPECT_EQ(positionInconsistency(), nullptr);
}

}  // namespace
