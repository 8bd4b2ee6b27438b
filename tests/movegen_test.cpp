// Move lists: generation order, ordering scores, castling rules, the capture
// generator of the quiescence search, static exchange and the stack bounds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "search/search.h"
#include "support/position_support.h"

namespace {

using vtest::findListed;
using vtest::listedMoves;
using vtest::PositionSnapshot;
using vtest::setUp;
using vtest::squareOf;
using Moves = std::vector<std::string>;

// Moves of the current list that start on the given square, in list order.
Moves listedFrom(const char* square) {
  // The first two characters of a move's text are its from square, so comparing just those picks
  // out one man's moves and keeps any promotion letter in the result.
  Moves out;
  for (const std::string& m : listedMoves())
    if (m.compare(0, 2, square) == 0) out.push_back(m);
  return out;
}

// Reads the slice of moveStack that belongs to the current ply, from moveListStart[searchPly] up
// to but not including moveListStart[searchPly + 1]. The scores come out in stack order, so they
// can be set beside the texts from listedFrom entry by entry.
std::vector<int> scoresFrom(const char* square) {
  std::vector<int> out;
  for (int i = moveListStart[searchPly]; i < moveListStart[searchPly + 1]; i++)
    if (moveStack[i].from == squareOf(square)) out.push_back(moveStack[i].orderScore);
  return out;
}

// Takes the from square at the start of the text and the destination two characters in. A
// promotion letter is dropped, so "b7b8q" and "b7b8n" give the same pair.
SquarePair pair(const char* move) { return {squareOf(move), squareOf(move + 2)}; }

// ---------------------------------------------------------------- generation order

TEST(GenerateMoves, StartPositionWhiteInScanAndStepOrder) {
  setUp();
  generateMoves();
  EXPECT_EQ(moveListStart[0], 0);
  // Four knight moves and sixteen pawn moves. The end of the list for ply 0 is also the start of
  // the list for ply 1.
  EXPECT_EQ(moveListStart[1], 20);
  EXPECT_EQ(listedMoves(), (Moves{"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                                  "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"}));
  for (int i = 0; i < 20; i++) {
    const Move& m = moveStack[i];
    // The bitwise OR is zero only when each of the five fields is zero, so one check shows that a
    // quiet move carries nothing over from earlier use of its stack entry.
    EXPECT_EQ(m.captured | m.promotion | m.castleKind | m.epVictim | m.orderScore, 0) << i;
  }
}

// Black's board is scanned from h8 down to a1, the reverse of White's scan, so the g8 knight comes
// before the b8 knight and the h-pawn before the a-pawn. The step order is not mirrored: g8h6 is
// -19 and g8f6 is -21, in the same table order as White's +19 and +21.
TEST(GenerateMoves, StartPositionBlackInScanAndStepOrder) {
  setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  generateMoves();
  EXPECT_EQ(listedMoves(), (Moves{"g8h6", "g8f6", "b8c6", "b8a6", "h7h6", "h7h5", "g7g6", "g7g5", "f7f6", "f7f5",
                                  "e7e6", "e7e5", "d7d6", "d7d5", "c7c6", "c7c5", "b7b6", "b7b5", "a7a6", "a7a5"}));
}

TEST(GenerateMoves, AListGeneratedAtADeeperPlyStartsWhereThePlyAboveEnded) {
  setUp();
  searchPly = 3;
  // A start of 100 that no real list produced shows that the generator takes its base from the
  // table and not from zero: twenty moves must end at 120.
  moveListStart[3] = 100;
  generateMoves();
  EXPECT_EQ(moveListStart[4], 120);
  EXPECT_EQ(vtest::moveText(moveStack[100]), "b1a3");
  // The ply is a global that outlives the test, and other tests here read their lists from
  // moveListStart[0].
  searchPly = 0;
}

// With a square numbered as file + 10 * (rank + 1), d4 is 54 and the knight's steps run +8, -8,
// +12, -12, +19, -19, +21, -21. Sliders finish one ray before starting the next, and a capture
// ends the ray: the rook on a1 takes c1 and then turns up the a-file. The queen goes through her
// diagonals before the straight lines, and castling follows the king's ordinary steps.
TEST(GenerateMoves, PiecesStepAndSlideInTheirFixedOrder) {
  const struct {
    const char* fen;
    const char* from;
    Moves moves;
  } cases[] = {
      {"7k/8/8/8/3N4/8/8/K7 w - - 0 1", "d4",
       {"d4b5", "d4f3", "d4f5", "d4b3", "d4c6", "d4e2", "d4e6", "d4c2"}},
      {"7k/8/8/8/8/8/1p6/B6K w - - 0 1", "a1", {"a1b2"}},
      {"7k/8/8/8/8/8/8/R1n4K w - - 0 1", "a1", {"a1b1", "a1c1", "a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8"}},
      {"7k/8/8/8/8/8/PP6/QP5K w - - 0 1", "a1", {}},
      {"k7/8/8/8/8/8/8/Q1n4K w - - 0 1", "a1",
       {"a1b2", "a1c3", "a1d4", "a1e5", "a1f6", "a1g7", "a1h8", "a1b1", "a1c1", "a1a2", "a1a3", "a1a4", "a1a5",
        "a1a6", "a1a7", "a1a8"}},
      {"k7/8/8/8/8/8/8/4K2R w K - 0 1", "e1", {"e1f1", "e1d1", "e1d2", "e1e2", "e1f2", "e1g1"}},
  };
  for (const auto& c : cases) {
    setUp(c.fen);
    generateMoves();
    EXPECT_EQ(listedFrom(c.from), c.moves) << c.fen;
  }
}

// Both en passant captures are emitted together, right after the push of the first pawn in scan
// order, whichever pawn makes them. White's c5 is scanned first, so c5c6 is followed by e5d6 and
// c5d6, and e5e6 comes last. The count of two guards against listing them again when the second
// pawn is reached.
TEST(GenerateMoves, EnPassantCapturesFollowTheFirstPawnOnce) {
  const struct {
    const char* fen;
    Moves moves;
    // Square of the pawn that disappears, which is not the destination: with the target on d6 the
    // victim stands on d5, 4 + 10 * 6 = 64, and for Black's capture on d3 it stands on d4, 54.
    int victim;
  } cases[] = {
      {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1",
       {"e1f1", "e1d1", "e1d2", "e1e2", "e1f2", "c5c6", "e5d6", "c5d6", "e5e6"}, 64},
      {"4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 1",
       {"e8f8", "e8d8", "e8f7", "e8e7", "e8d7", "e4e3", "c4d3", "e4d3", "c4c3"}, 54},
  };
  for (const auto& c : cases) {
    setUp(c.fen);
    generateMoves();
    EXPECT_EQ(listedMoves(), c.moves) << c.fen;
    int enPassant = 0;
    for (int i = moveListStart[0]; i < moveListStart[1]; i++) {
      const Move& m = moveStack[i];
      // Black's men are stored as negative numbers, so multiplying by the side to move gives the
      // kind of man for either colour. The test keeps pawn moves that land on the en passant
      // square.
      if (m.to != epSquare || board[m.from] * sideToMove != PAWN) continue;
      enPassant++;
      EXPECT_EQ(m.epVictim, c.victim);
      // The destination square is empty, yet captured must still name the pawn, without a sign for
      // its colour.
      EXPECT_EQ(m.captured, PAWN);
      EXPECT_EQ(m.orderScore, 90000);
    }
    EXPECT_EQ(enPassant, 2) << c.fen;
  }
}

// The four pieces come as queen, rook, bishop, knight for one destination before the next
// destination starts. For captures White tries +11 before +9, so b7c8 precedes b7a8; Black tries
// -11 before -9, so b2a1 precedes b2c1.
TEST(GenerateMoves, PromotionsComeInFoursStraightThenCapturesInStepOrder) {
  const struct {
    const char* fen;
    const char* from;
    Moves moves;
  } cases[] = {
      {"n1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7",
       {"b7b8q", "b7b8r", "b7b8b", "b7b8n", "b7c8q", "b7c8r", "b7c8b", "b7c8n", "b7a8q", "b7a8r", "b7a8b", "b7a8n"}},
      {"4k3/8/8/8/8/8/1p6/N1R1K3 b - - 0 1", "b2",
       {"b2b1q", "b2b1r", "b2b1b", "b2b1n", "b2a1q", "b2a1r", "b2a1b", "b2a1n", "b2c1q", "b2c1r", "b2c1b", "b2c1n"}},
  };
  for (const auto& c : cases) {
    setUp(c.fen);
    generateMoves();
    EXPECT_EQ(listedFrom(c.from), c.moves) << c.fen;
  }
}

// ---------------------------------------------------------------- ordering scores

enum Slot { HASH = 1, PV = 2, MATE = 4, KILLER1 = 8, KILLER2 = 16 };

// The slots argument is a sum of Slot bits, so one case can put the same move in several slots and
// show which one wins. The old contents are cleared first, so a slot filled by an earlier case
// cannot decide the score. The entries are written for the current searchPly, and the list must be
// generated at that same ply to see them.
void fillSlots(int slots, const char* move) {
  vtest::clearOrderingSlots();
  const SquarePair p = pair(move);
  if (slots & HASH) hashMove = p;
  if (slots & PV) pvTable[0][searchPly] = p;
  if (slots & MATE) mateKiller[searchPly] = p;
  if (slots & KILLER1) killer1[searchPly] = p;
  if (slots & KILLER2) killer2[searchPly] = p;
}

// One row of either score table; both generators are driven by the same structure. A null fen
// stands for the start position.
struct ScoreCase {
  const char* name;
  const char* fen;
  const char* move;  // the move whose score is read; the slots hold its squares
  int slots;
  int history;  // stored under the move's history index
  int expected;
};

// Parameters print as their name in test listings.
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

const char* const kKnightTakesBishop = "4k3/8/8/3b4/8/2N5/8/4K3 w - - 0 1";
const char* const kQuietPromotion = "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
// The pawn can push to b8 or take on a8, so this one board gives promotions both with and without
// a capture.
const char* const kPromotionTakesRook = "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
const char* const kEnPassant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";

// A promotion adds a bonus to the score its squares earn: 600000 for a queen, 250000 for a knight,
// nothing for a rook or bishop. So a hash move to a queen gives 900000 + 600000 = 1500000, and a
// knight promotion that takes a rook gives 528220 + 250000 = 778220. Without the bonus the four
// promotions on the same squares would tie whenever a slot matches.
const ScoreCase kScoreCases[] = {
    // Quiet moves: the first matching rule decides, history last.
    {"QuietNoSlot", nullptr, "g1f3", 0, 0, 0},
    {"QuietHistory", nullptr, "g1f3", 0, 1234, 1234},
    {"QuietKiller2", nullptr, "g1f3", KILLER2, 1234, 200000},
    {"QuietKiller1", nullptr, "g1f3", KILLER1 | KILLER2, 1234, 300000},
    {"QuietMateKiller", nullptr, "g1f3", MATE | KILLER1, 0, 700000},
    {"QuietPv", nullptr, "g1f3", PV | MATE, 0, 800000},
    {"QuietHashAndKiller1", nullptr, "g1f3", HASH | KILLER1, 0, 900000},
    {"QuietHashAndAll", nullptr, "g1f3", HASH | PV | MATE | KILLER1 | KILLER2, 0, 900000},
    // Captures: victim and attacker in bands by exchange class; no killers, no history.
    {"KnightTakesBishop", kKnightTakesBishop, "c3d5", 0, 0, 504960},
    {"CaptureIgnoresKillers", kKnightTakesBishop, "c3d5", KILLER1 | KILLER2, 0, 504960},
    {"CaptureIgnoresHistory", kKnightTakesBishop, "c3d5", 0, 77, 504960},
    {"CaptureMateKiller", kKnightTakesBishop, "c3d5", MATE | KILLER1, 0, 700000},
    {"CapturePv", kKnightTakesBishop, "c3d5", PV | MATE, 0, 800000},
    {"CaptureHash", kKnightTakesBishop, "c3d5", HASH | PV, 0, 900000},
    {"BishopTakesKnight", "4k3/8/8/3n4/8/8/6B1/4K3 w - - 0 1", "g2d5", 0, 0, 504790},
    {"PawnTakesQueen", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, 0, 535740},
    {"QueenTakesPawn", "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 0, 0, 400610},
    {"RookTakesRook", "4k3/8/8/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 0, 0, 507800},
    {"KingTakesPawn", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 0, 0, 399600},
    {"BlackPawnTakesRook", "4k3/8/8/8/4p3/3R4/8/4K3 b - - 0 1", "e4d3", 0, 0, 528220},
    // En passant is always 90000.
    {"EnPassant", kEnPassant, "e5d6", 0, 0, 90000},
    {"EnPassantThatIsTheHashMove", kEnPassant, "e5d6", HASH | PV | MATE, 0, 90000},
    // The promotion four share their squares, so a slot lifts all of them.
    {"QuietQueenPromotion", kQuietPromotion, "b7b8q", 0, 40, 600040},
    {"QuietRookPromotion", kQuietPromotion, "b7b8r", 0, 40, 40},
    {"QuietBishopPromotion", kQuietPromotion, "b7b8b", 0, 40, 40},
    {"QuietKnightPromotion", kQuietPromotion, "b7b8n", 0, 40, 250040},
    {"HashQueenPromotion", kQuietPromotion, "b7b8q", HASH, 0, 1500000},
    {"HashRookPromotion", kQuietPromotion, "b7b8r", HASH, 0, 900000},
    {"HashKnightPromotion", kQuietPromotion, "b7b8n", HASH, 0, 1150000},
    {"PvQueenPromotion", kQuietPromotion, "b7b8q", PV, 0, 1400000},
    {"MateKillerQueenPromotion", kQuietPromotion, "b7b8q", MATE, 0, 1300000},
    {"Killer1QueenPromotion", kQuietPromotion, "b7b8q", KILLER1, 0, 900000},
    {"Killer1KnightPromotion", kQuietPromotion, "b7b8n", KILLER1, 0, 550000},
    {"QueenPromotionTakesRook", kPromotionTakesRook, "b7a8q", 0, 0, 1128220},
    {"RookPromotionTakesRook", kPromotionTakesRook, "b7a8r", 0, 0, 528220},
    {"BishopPromotionTakesRook", kPromotionTakesRook, "b7a8b", 0, 0, 528220},
    {"KnightPromotionTakesRook", kPromotionTakesRook, "b7a8n", 0, 0, 778220},
    {"CapturePromotionIgnoresKiller1", kPromotionTakesRook, "b7a8n", KILLER1, 0, 778220},
    {"HashPromotionTakesRook", kPromotionTakesRook, "b7a8r", HASH, 0, 900000},
};

// The fixture holds no state; it gives the suite its name and parameter type. The board and slots
// are prepared by expectListedScore.
class OrderScore : public testing::TestWithParam<ScoreCase> {};

// Sets up the case's board, slots and history, lists the moves with the
// generator and checks the score of the case's move.
void expectListedScore(const ScoreCase& c, void (*generate)()) {
  // The board must be set up before the history entry is written, because the index is computed
  // from the man standing on the from square. The slots and history must both be in place before
  // the generator runs, since it scores moves while listing them.
  setUp(c.fen);
  fillSlots(c.slots, c.move);
  const SquarePair p = pair(c.move);
  // Written even when the case asks for 0, which overwrites a value left under this index by an
  // earlier case.
  historyTable[historyIndex(board[p.from], p.from, p.to)] = c.history;
  generate();
  const Move* m = findListed(c.move);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->orderScore, c.expected);
}

TEST_P(OrderScore, FollowsTheSlotsAndBands) { expectListedScore(GetParam(), generateMoves); }

// The case name becomes part of the test's name, so names must be unique within a table and
// consist of letters, digits and underscores, or googletest rejects them.
INSTANTIATE_TEST_SUITE_P(, OrderScore, testing::ValuesIn(kScoreCases),
                         [](const testing::TestParamInfo<ScoreCase>& i) { return std::string(i.param.name); });

TEST(PromotionOrder, WithCaptureQueenRookBishopKnight) {
  setUp(kPromotionTakesRook);
  generateMoves();
  EXPECT_EQ(listedFrom("b7"), (Moves{"b7b8q", "b7b8r", "b7b8b", "b7b8n", "b7a8q", "b7a8r", "b7a8b", "b7a8n"}));
  // List order and score order differ on purpose: the list keeps generation order, while the
  // scores would put the capturing queen first. The last four are 528220 for taking the rook, plus
  // 600000, 0, 0 and 250000.
  EXPECT_EQ(scoresFrom("b7"), (std::vector<int>{600000, 0, 0, 250000, 1128220, 528220, 528220, 778220}));
}

// ---------------------------------------------------------------- castling rules

TEST(Castling, ListedOnlyWhenCountersSquaresAndAttacksAllow) {
  // The generator needs the squares between king and rook empty, and the king's own square and the
  // one it crosses free of attack. An attack on b1 does not matter because the king never passes
  // there, but a man on b1 blocks the rook. Attacks on c1 or g1 do not stop the move from being
  // listed.
  const struct {
    const char* what;
    const char* fen;
    bool kingSide, queenSide;
  } cases[] = {
      {"both free", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
      {"king in check", "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", false, false},
      {"only b1 attacked", "1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"c1 attacked: the destination is left to the legality test", "2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"d1 attacked", "3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},
      {"f1 attacked", "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},
      {"g1 attacked", "4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"h1 attacked", "4k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"knight on b1", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false},
      {"bishop on f1", "4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", false, true},
      {"knight on g1", "4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", false, true},
      {"black, both free", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true},
      {"black, f8 attacked", "r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", false, true},
      {"black, b8 attacked", "r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", true, true},
      {"black, d8 attacked", "r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", true, false},
      {"black, in check", "r3k2r/8/8/8/8/8/8/4R1K1 b kq - 0 1", false, false},
  };
  for (const auto& c : cases) {
    setUp(c.fen);
    generateMoves();
    const bool white = sideToMove == WHITE;
    const Move* k = findListed(white ? "e1g1" : "e8g8");
    const Move* q = findListed(white ? "e1c1" : "e8c8");
    // The null test comes first so that a missing move reads as "not listed" instead of being
    // dereferenced. Checking castleKind as well makes sure the entry is marked as castling on the
    // proper wing.
    EXPECT_EQ(k != nullptr && k->castleKind == CASTLE_KING_SIDE, c.kingSide) << c.what;
    EXPECT_EQ(q != nullptr && q->castleKind == CASTLE_QUEEN_SIDE, c.queenSide) << c.what;
  }
}

TEST(Castling, IntoCheckIsListedAndThenFailsTheLegalityTest) {
  setUp("4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  generateMoves();
  const Move* k = findListed("e1g1");
  ASSERT_NE(k, nullptr);
  // makeMove takes an index into moveStack, so the pointer is turned back into its offset.
  makeMove(static_cast<int>(k - moveStack));
  // The rook on g8 attacks g1, where the king now stands, so the move is refused only at this
  // stage. Code that plays moves from a list has to make this check after makeMove.
  EXPECT_EQ(moverKingSafe(), 0);
}

TEST(Castling, AKingThatMovedAndCameBackNeverCastles) {
  setUp("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  for (const char* m : {"e1f1", "a8b8", "f1e1", "b8a8"}) ASSERT_TRUE(vtest::play(m)) << m;
  // Square 25 is e1, 5 + 10 * 2. Leaving it and returning to it each count once, so the counter
  // stands at 2 although the board looks untouched. Castling needs a count of zero, which is why
  // coming home does not bring the right back.
  EXPECT_EQ(moveCounts[25], 2);
  generateMoves();
  EXPECT_EQ(findListed("e1g1"), nullptr);
  EXPECT_EQ(findListed("e1c1"), nullptr);
  // A move by White hands the turn to Black, so the same rule can be checked for the rook that
  // left a8 and returned.
  ASSERT_TRUE(vtest::play("h1h2"));
  generateMoves();  // Black: the rook went a8-b8-a8, the king side is intact
  EXPECT_NE(findListed("e8g8"), nullptr);
  EXPECT_EQ(findListed("e8c8"), nullptr);
}

TEST(Castling, ACaptureOnTheRooksCornerEndsThatSideUntilTakenBack) {
  setUp("4k3/8/8/8/4b3/8/8/R3K2R b KQ - 0 1");
  ASSERT_TRUE(vtest::play("e4h1"));
  // Square 28 is h1. The capturing bishop's arrival counts just as a departure would, so the king
  // side is closed without any separate record of the lost rook.
  EXPECT_EQ(moveCounts[28], 1);
  generateMoves();
  EXPECT_EQ(findListed("e1g1"), nullptr);
  EXPECT_NE(findListed("e1c1"), nullptr);
  takeBack();
  // After the take-back it is Black's turn again, so a different black move is needed before
  // White's list can be generated. Both castlings reappear only if takeBack lowered the counter on
  // h1 to zero again.
  ASSERT_TRUE(vtest::play("e8d8"));
  generateMoves();
  EXPECT_NE(findListed("e1g1"), nullptr);
  EXPECT_NE(findListed("e1c1"), nullptr);
}

// White's generator lists the capture of a king, here rook takes e8. Black's full generator leaves
// out the capture of White's king by a rook and by a pawn. The capture generator differs for the
// pawn: see BlackPawnTakesTheKing in its score table.
TEST(GenerateMoves, WhiteMayTakeTheBlackKingButNotTheOtherWayRound) {
  setUp("4k3/8/8/8/8/8/4R3/4K3 w - - 0 1");
  generateMoves();
  const Move* m = findListed("e2e8");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->captured, KING);
  for (const char* fen : {"4k3/4r3/8/8/8/8/8/4K3 b - - 0 1", "4k3/8/8/8/8/3p4/4K3/8 b - - 0 1"}) {
    setUp(fen);
    generateMoves();
    for (int i = moveListStart[0]; i < moveListStart[1]; i++) EXPECT_NE(moveStack[i].captured, KING) << fen;
  }
}

// ---------------------------------------------------------------- capture generator

TEST(GenerateCaptures, QuietPositionsAndEnPassantGiveAnEmptyList) {
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", kEnPassant}) {
    setUp(fen);
    // With a start of 5, an empty list must write 5 as its end. A start of 0 could not tell an end
    // that was written from one that was merely zero already.
    moveListStart[0] = 5;
    generateCaptures();
    EXPECT_EQ(moveListStart[1], 5) << fen;
    moveListStart[0] = 0;
  }
}

TEST(GenerateCaptures, OnlyTheQueenPromotionsWithTheirScores) {
  setUp(kPromotionTakesRook);
  // Square 82 is b7 and 92 is b8, so the history belongs to the quiet push. It shows up as 600000
  // + 17, while the capture on a8 ignores it.
  historyTable[historyIndex(PAWN, 82, 92)] = 17;
  generateCaptures();
  EXPECT_EQ(listedMoves(), (Moves{"b7b8q", "b7a8q"}));
  // The capturing promotion earns 15000 here, not the 600000 of the full generator: 528220 + 15000
  // = 543220. In this list the quiet queen promotion therefore ranks above the one that takes a
  // rook, the opposite of the full list.
  EXPECT_EQ(scoresFrom("b7"), (std::vector<int>{600017, 543220}));
  for (int i = moveListStart[0]; i < moveListStart[1]; i++) {
    EXPECT_EQ(moveStack[i].castleKind | moveStack[i].epVictim, 0);
    EXPECT_EQ(moveStack[i].promotion, QUEEN);
  }
  EXPECT_EQ(moveStack[1].captured, ROOK);
}

class CaptureScore : public testing::TestWithParam<ScoreCase> {};

// The same helper as for the full generator, with the other function passed in, so the two score
// tables can be compared row by row.
TEST_P(CaptureScore, UsesExchangeValuesAndFewSlots) { expectListedScore(GetParam(), generateCaptures); }

// Plain captures score sixteen times the victim's value less the attacker's, with pawn 100, knight
// and bishop 400, rook 600, queen 1200 and king 5000: rook takes rook is 9600 - 600 = 9000 and
// king takes pawn is 1600 - 5000 = -3400. Of the slots only the principal variation lifts a plain
// capture. Capturing queen promotions also heed the hash move and mate killer, each with 15000
// added, but not the killers.
const ScoreCase kCaptureScoreCases[] = {
    {"RookTakesRook", "4k3/8/8/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 0, 0, 9000},
    {"PawnTakesKnight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, 0, 6300},
    {"PawnTakesQueen", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, 0, 19100},
    {"QueenTakesPawn", "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 0, 0, 400},
    {"KingTakesPawn", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 0, 0, -3400},
    {"PlainCaptureIgnoresHashAndKillers", kKnightTakesBishop, "c3d5", HASH | MATE | KILLER1 | KILLER2, 9, 6000},
    {"PlainCapturePv", kKnightTakesBishop, "c3d5", PV | HASH, 0, 800000},
    {"BlackPawnTakesTheKing", "4k3/8/8/8/8/3p4/4K3/8 b - - 0 1", "d3e2", 0, 0, 79900},
    {"QueenPromotionTakesRook", kPromotionTakesRook, "b7a8q", 0, 0, 543220},
    {"QueenPromotionTakesRookKiller1", kPromotionTakesRook, "b7a8q", KILLER1 | KILLER2, 0, 543220},
    {"QueenPromotionTakesRookMate", kPromotionTakesRook, "b7a8q", MATE, 0, 715000},
    {"QueenPromotionTakesRookPv", kPromotionTakesRook, "b7a8q", PV | MATE, 0, 815000},
    {"QueenPromotionTakesRookHash", kPromotionTakesRook, "b7a8q", HASH | PV, 0, 915000},
    {"QuietQueenPromotionHistory", kQuietPromotion, "b7b8q", 0, 33, 600033},
    {"QuietQueenPromotionKiller2", kQuietPromotion, "b7b8q", KILLER2, 33, 800000},
    {"QuietQueenPromotionKiller1", kQuietPromotion, "b7b8q", KILLER1 | KILLER2, 0, 900000},
    {"QuietQueenPromotionMate", kQuietPromotion, "b7b8q", MATE | KILLER1, 0, 1300000},
    {"QuietQueenPromotionPv", kQuietPromotion, "b7b8q", PV | MATE, 0, 1400000},
    {"QuietQueenPromotionHash", kQuietPromotion, "b7b8q", HASH | PV, 0, 1500000},
    {"BlackQueenPromotionTakesRook", "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1q", 0, 0, 543220},
};

INSTANTIATE_TEST_SUITE_P(, CaptureScore, testing::ValuesIn(kCaptureScoreCases),
                         [](const testing::TestParamInfo<ScoreCase>& i) { return std::string(i.param.name); });

// This generator walks its own direction tables, so its order for one man can differ from the full
// generator's: here the knight on d4 begins with c2, there with b5. A change to either order
// alters which of two equally scored moves comes first.
TEST(GenerateCaptures, ListsCapturesInScanAndTableOrder) {
  const struct {
    const char* fen;
    Moves moves;
  } cases[] = {
      // Knight takes bishop and bishop takes knight tie at 6000: scan order decides.
      {"7k/8/8/8/4n3/2b5/8/1N2K2B w - - 0 1", {"b1c3", "h1e4"}},
      {"4k3/8/8/2n1b3/3P4/8/8/4K3 w - - 0 1", {"d4e5", "d4c5"}},  // toward +11 before +9
      {"4k3/8/8/8/3p4/2N1B3/8/4K3 b - - 0 1", {"d4c3", "d4e3"}},  // toward -11 before -9
      // Queen, knight: the direction tables of this generator, not the full one's step orders.
      {"4k3/8/8/2nnn3/3Qn3/2nn4/8/K7 w - - 0 1", {"d4e4", "d4c5", "d4d3", "d4d5", "d4c3", "d4e5"}},
      {"4k3/8/2p1p3/1p3p2/3N4/1p3p2/2p1p3/K7 w - - 0 1",
       {"d4c2", "d4e2", "d4b3", "d4f3", "d4b5", "d4f5", "d4c6", "d4e6"}},
      {"4k3/8/8/3n4/3R4/3n4/8/K7 w - - 0 1", {"d4d3", "d4d5"}},  // rook: -10 before +10
      {"4k3/8/8/4n3/3B4/2n5/8/K7 w - - 0 1", {"d4c3", "d4e5"}},  // bishop: -11 before +11
      {"4k3/8/8/8/8/3n4/8/4K3 b - - 0 1", {}},                      // a knight never takes the king
      {"4k3/8/8/8/8/8/8/q3K3 b - - 0 1", {}},                       // nor does a queen
  };
  for (const auto& c : cases) {
    setUp(c.fen);
    generateCaptures();
    EXPECT_EQ(listedMoves(), c.moves) << c.fen;
  }
  setUp("7k/8/8/8/4n3/2b5/8/1N2K2B w - - 0 1");
  generateCaptures();
  // Both captures are worth 16 * 400 - 400 = 6000, so the scores cannot separate them and only the
  // scan from b1 towards h1 does.
  EXPECT_EQ(scoresFrom("b1"), std::vector<int>{6000});
  EXPECT_EQ(scoresFrom("h1"), std::vector<int>{6000});
}

// ---------------------------------------------------------------- static exchange

TEST(StaticExchange, ResultsOfTheExchangeAndTheBoardLeftAlone) {
  // Expected values are the balance for the side that moves first, in the same piece values as the
  // capture scores. Rook takes a defended pawn: 100 - 600 = -500. Knight takes a pawn, is retaken
  // by a pawn, and a pawn retakes: 100 - 400 + 100 = -200. The queen that the king can take gives
  // 100 - 1200 = -1100, but with a rook behind her the king must decline and the result stays 100.
  const struct {
    const char* what;
    const char* fen;
    const char* move;
    int expected;
  } cases[] = {
      {"queen takes an undefended rook", "4k3/8/8/3r4/8/8/8/3QK3 w - - 0 1", "d1d5", 600},
      {"rook takes a pawn defended by a pawn", "4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", -500},
      {"black rook takes a pawn defended by a pawn", "3rk3/8/8/8/3P4/2P5/8/4K3 b - - 0 1", "d8d4", -500},
      {"the rook behind the lifted rook joins at once", "3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},
      {"pawns valued as pawns on their own squares", "4k3/8/4p3/3p4/2P2N2/8/8/4K3 w - - 0 1", "f4d5", -200},
      {"the same with the pawns on the other diagonals", "4k3/8/2p5/3p4/1N2P3/8/8/4K3 w - - 0 1", "b4d5", -200},
      {"the king recaptures", "8/8/4k3/4p3/8/8/4Q3/K7 w - - 0 1", "e2e5", -1100},
      {"the king may not recapture into the rook", "8/8/4k3/4p3/8/8/4Q3/K3R3 w - - 0 1", "e2e5", 100},
      {"a bishop behind a pawn never joins", "5r1k/8/6p1/5p2/4P3/3B4/8/K4R2 w - - 0 1", "f1f5", -500},
      {"a rook uncovered behind the first recapturing rook", "3rk3/3r4/8/3p4/5N2/8/3R4/6K1 w - - 0 1", "f4d5", -300},
      {"rook batteries come through one at a time", "k2r4/3r4/3r4/3p3R/3R4/3R4/8/7K w - - 0 1", "h5d5", -500},
      // Bishops on one diagonal: the one behind the first joins, the third never.
      {"a bishop uncovered behind a bishop", "7k/3n4/2n5/4p3/3B2N1/2B5/1B6/7K w - - 0 1", "g4e5", 100},
      {"nothing is uncovered behind an uncovered bishop", "7k/3n1n2/2n5/4p3/3B2N1/2B5/1B6/7K w - - 0 1", "g4e5", -300},
  };
  for (const auto& c : cases) {
    setUp(c.fen);
    const PositionSnapshot before = PositionSnapshot::take();
    EXPECT_EQ(staticExchange(squareOf(c.move), squareOf(c.move + 2)), c.expected) << c.what;
    // The exchange is evaluated on the live board, so any man it lifts for the calculation has to
    // be back before it returns.
    EXPECT_EQ(before.firstDifference(PositionSnapshot::take()), "") << c.what;
  }
}

// ---------------------------------------------------------------- bounds

// Many queens give long lists; a generation that starts near the end of the
// stack must stop before it.
TEST(MoveStack, AGenerationNearTheEndNeverPassesIt) {
  ASSERT_GE(MOVE_STACK_SIZE, 3000);
  // Thirty queens and two kings give a list long enough for the loop below to cut it off at many
  // different points.
  setUp("qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1");
  generateMoves();
  const int full = moveListStart[1];
  ASSERT_GT(full, 64);
  // The first start leaves two entries more than the full list needs, and the last leaves a single
  // entry. In between, the generator runs out of room at each possible point of the list.
  for (int start = MOVE_STACK_SIZE - full - 2; start < MOVE_STACK_SIZE; start++) {
    moveListStart[0] = start;
    generateMoves();
    ASSERT_GE(moveListStart[1], start);
    // The end index is one past the last move, so it may equal MOVE_STACK_SIZE but not exceed it.
    ASSERT_LE(moveListStart[1], MOVE_STACK_SIZE) << start;
    generateCaptures();
    ASSERT_LE(moveListStart[1], MOVE_STACK_SIZE) << start;
  }
  // Puts the global start of ply 0 back, so that later lists do not begin at the end of the stack.
  moveListStart[0] = 0;
}

// Boards the editor can build: up to 64 men, many of one kind.
TEST(CrowdedBoards, ListsAndExchangesStayInBoundsAndTakeBackExactly) {
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/pppppppp/pppppppp/PPPPPPPP/PPPPPPPP/PPPPPPPP/RNBQKBNR w - - 0 1",
      "qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1",
      "nnnnknnn/nnnnnnnn/bbbbbbbb/8/8/BBBBBBBB/NNNNNNNN/NNNNKNNN b - - 0 1",
  };
  for (const char* fen : fens) {
    setUp(fen);
    // Taken before any move is made; it is the reference for both the exchange and the take-back
    // checks in the loop.
    const PositionSnapshot start = PositionSnapshot::take();
    generateMoves();
    for (int i = moveListStart[0]; i < moveListStart[1]; i++) {
      const Move& m = moveStack[i];
      // En passant is left out because its destination square is empty, so there is no man there
      // for staticExchange to win.
      if (m.captured != 0 && m.epVictim == 0) {
        staticExchange(m.from, m.to);
        ASSERT_EQ(start.firstDifference(PositionSnapshot::take()), "") << fen;
      }
      makeMove(i);
      ASSERT_EQ(positionInconsistency(), nullptr) << fen;
      // The loop is still walking the list of ply 0, so it relies on lists generated between
      // makeMove and takeBack going to the next ply. Written over ply 0, they would replace the
      // moves still to be tried.
      generateMoves();
      generateCaptures();
      takeBack();
      // Checked after every single move, so a field that is not restored is caught at the move
      // that spoiled it and cannot build up or cancel out over the list.
      ASSERT_EQ(start.firstDifference(PositionSnapshot::take()), "") << fen;
    }
  }
}

}  // namespace
