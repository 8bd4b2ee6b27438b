// The position: new game, Zobrist keys, make / take back, attack tests, FEN
// set-up and square names, memory and undo-stack bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "search/search.h"
#include "support/position_support.h"

namespace {

using vtest::PositionSnapshot;
using vtest::setUp;

// Checks the engine's position code through the variables it works on: board, counters, hash key
// and undo records. Tests start from newGame or a FEN, make moves by their text, then compare
// those variables with expected numbers, with values recomputed another way, or with a snapshot
// taken before the move. The variables outlive a test, so a test sets its own position first and
// clears mode flags that a new game leaves alone. Move lists belong to the current searchPly, so
// generation has to come before a move is looked up.
const char* const kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Generates at the current ply and makes the listed move without the
// legality test, as the search does.
void makeListed(const std::string& text) {
  generateMoves();
  const Move* m = vtest::findListed(text);
  // A fatal assertion leaves only this helper, not the calling test. The caller then goes on with
  // the position unmoved, so later failures in the same test may just follow from this one.
  ASSERT_NE(m, nullptr) << text << " is not listed";
  // makeMove takes an index into moveStack, and the distance from the start of the array is that
  // index.
  makeMove(static_cast<int>(m - moveStack));
}

// setupFromFen with standard output captured; returns what it printed.
std::string setupPrinting(const char* fen) {
  // The capture has to be closed by GetCapturedStdout before another one starts, since googletest
  // allows one stdout capture at a time. The result of setupFromFen is dropped here; callers judge
  // by the text and the resulting position.
  testing::internal::CaptureStdout();
  setupFromFen(fen);
  return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------- keys

// The generator's sequence, rebuilt from its definition: lags 24 and 55 over
// the seed table, modulo 2^32.
struct ReferenceGenerator {
  // Ring of the last 55 outputs, filled with the seed words at first. Each draw overwrites the
  // oldest entry.
  uint32_t state[55];
  // Both indices run downwards and wrap from 0 to 54. At the 25th draw write is 30 and read has
  // wrapped to 54, the slot the first draw filled, which gives the lag of 24; a slot is written
  // again after 55 draws.
  int write = 54, read = 23;
  ReferenceGenerator() { std::memcpy(state, ZOBRIST_SEED, sizeof state); }
  uint32_t next() {
    // Unsigned 32-bit addition wraps, which supplies the modulo 2^32 without a further step.
    const uint32_t x = state[write] + state[read];
    state[write] = x;
    write = write == 0 ? 54 : write - 1;
    read = read == 0 ? 54 : read - 1;
    return x;
  }
  uint64_t key() {
    // The low half is drawn in a statement of its own because the operands of | have no fixed
    // evaluation order. With both draws in one expression the halves could change places from
    // compiler to compiler.
    const uint64_t low = next();
    return low | static_cast<uint64_t>(next()) << 32;
  }
};

// Number of key tables entries that differ from the reference's next draws
// (draw order: piece rows 0..13 x squares 0..98, side keys, en-passant keys).
int keysDifferingFromReference(ReferenceGenerator& ref) {
  // The reference draws one key per entry whether or not the entry matches, so a single wrong
  // entry does not shift the comparison of those after it. One call uses 14 * 99 + 2 + 99 = 1487
  // keys, or 2974 draws, and leaves `ref` where the next game's tables begin.
  int wrong = 0;
  for (int row = 0; row < 14; row++)
    for (int sq = 0; sq <= 98; sq++) wrong += pieceKeys[row][sq] != ref.key();
  // Column 99 lies past the last playing square, h8 = 98. It takes no draw and must stay zero.
  for (int row = 0; row < 14; row++) wrong += pieceKeys[row][99] != 0;
  wrong += sideKey[0] != ref.key();
  wrong += sideKey[1] != ref.key();
  for (int sq = 0; sq <= 98; sq++) wrong += epKeys[sq] != ref.key();
  return wrong;
}

// Runs in a child process that re-executes only this test, so the generator
// is still unseeded when the statement starts.
TEST(ZobristKeys, AFreshProcessDrawsTheSeededSequenceInTableOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit status carries one bit per failed check: 1 for the first key, 2 for the first game's
  // tables, 4 for the hash key, 8 for the second game's tables. A status of 10, for example, means
  // both table comparisons failed. _Exit need not flush the streams, hence the explicit fflush
  // before it.
  EXPECT_EXIT(
      {
        newGame();
        ReferenceGenerator ref;
        int code = 0;
        // ZOBRIST_SEED[54] + ZOBRIST_SEED[23] modulo 2^32, the low half of pieceKeys[0][0].
        if (static_cast<uint32_t>(pieceKeys[0][0]) != 60494271u) code |= 1;
        if (keysDifferingFromReference(ref) != 0) code |= 2;
        if (hashKey != hashKeyFromScratch()) code |= 4;
        // The sequence continues: the next game's keys are the next draws.
        newGame();
        if (keysDifferingFromReference(ref) != 0) code |= 8;
        releaseHashTables();
        std::fflush(stdout);
        std::_Exit(code);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ZobristKeys, KeysDifferByTheSideKeysOrTheEnPassantKey) {
  // One setUp serves all three positions. newGame draws new key tables while setupFromFen keeps
  // them, and the keys can be compared only if they come from the same tables.
  setUp();
  setupFromFen("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
  const uint64_t whiteToMove = hashKey;
  setupFromFen("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1");
  const uint64_t blackToMove = hashKey;
  setupFromFen("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
  // Squares count ten per rank from a1 = 21, so e3 is 21 + 4 files + 2 * 10 = 45.
  ASSERT_EQ(epSquare, 45);
  // The men are the same in both positions, so their keys cancel under exclusive or and only the
  // two side keys remain.
  EXPECT_EQ(whiteToMove ^ blackToMove, sideKey[0] ^ sideKey[1]);
  EXPECT_EQ(hashKey ^ blackToMove, epKeys[45]);
}

// ---------------------------------------------------------------- new game

// The board and the state of the start position as newGame leaves them
// (counters and key are checked where they matter).
void expectStartPosition() {
  // Compares the border squares as well as the playing squares, so a write that strayed off the
  // board shows too.
  EXPECT_EQ(std::memcmp(board, initialBoard, sizeof board), 0);
  // Runs over the border columns between the ranks as well, and stops at the first nonzero counter
  // so that one fault does not print dozens of failures.
  for (int s = 21; s <= 98; s++)
    if (moveCounts[s] != 0) {
      ADD_FAILURE() << "moveCounts[" << s << "] = " << moveCounts[s];
      break;
    }
  EXPECT_EQ(sideToMove, WHITE);
  EXPECT_EQ(kingSquare[0], 25);
  EXPECT_EQ(kingSquare[1], 95);
  // The bitwise or is zero only if both flags are zero.
  EXPECT_EQ(castled[0] | castled[1], 0);
  EXPECT_EQ(epSquare, 0);
  EXPECT_EQ(fiftyCounter, 0);
  EXPECT_EQ(gamePly, 0);
  EXPECT_EQ(searchPly, 0);
}

TEST(NewGame, SetsTheStartPositionAndResetsTheSettings) {
  setUp();
  makeListed("e2e4");
  level = 5;
  maxDepth = 3;
  movesToGo = 7;
  engineSide = 1;
  testMode = 1;
  xboardMode = 1;
  twoPlayerMode = true;
  transTable[12345].score = 77;
  evalCache[4321].score = 77;
  newGame();

  expectStartPosition();
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(material[i], 4130);
    EXPECT_EQ(pieceCount[i], 7);
    EXPECT_EQ(pawnCount[i], 8);
  }
  EXPECT_EQ(positionInconsistency(), nullptr);
  uint64_t key = sideKey[0];  // 32 piece keys and White's side key, no en-passant key
  for (int s = 21; s <= 98; s++)
    if (initialBoard[s] != EMPTY && initialBoard[s] != OFFBOARD) key ^= pieceKeys[initialBoard[s] + 7][s];
  EXPECT_EQ(hashKey, key);

  EXPECT_EQ(level, 10000);
  EXPECT_EQ(maxDepth, 64);
  EXPECT_EQ(movesToGo, 20);
  EXPECT_EQ(engineSide, -1);
  EXPECT_EQ(testMode, 0);
  EXPECT_EQ(xboardMode, 1);  // the mode flags belong to the front end
  EXPECT_TRUE(twoPlayerMode);
  EXPECT_EQ(moveListStart[0], 0);

  EXPECT_EQ(static_cast<long>(transTableSize) * static_cast<long>(sizeof(TransEntry)), 33554416L);
  EXPECT_EQ(static_cast<long>(evalCacheSize) * static_cast<long>(sizeof(EvalCacheEntry)), 8388608L);
  EXPECT_EQ(transTable[12345].score, 0);
  EXPECT_EQ(evalCache[4321].score, 0);
  xboardMode = 0;
  twoPlayerMode = false;
}

TEST(NewGame, SquareDistanceCountsKingSteps) {
  // The distance is the larger of the file and rank differences, read from the units and tens
  // digits. From 22 to 57 the files differ by 5 and the ranks by 3, which gives 5.
  setUp();
  const struct {
    int a, b, distance;
  } cases[] = {
      {21, 98, 7}, {98, 21, 7}, {25, 36, 1}, {25, 25, 0}, {21, 28, 7}, {21, 91, 7},
      {55, 77, 2}, {22, 54, 3}, {22, 57, 5}, {21, 29, 8},  // border columns count too
      {20, 25, 0}, {25, 99, 0}, {0, 0, 0},    // outside 21..98 stays 0
  };
  for (const auto& c : cases) EXPECT_EQ(squareDistance[c.a][c.b], c.distance) << c.a << "," << c.b;
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmSize").
long statusKb(const char* field) {
  // This file exists on Linux only. If it cannot be opened, or the field is absent, the result is
  // -1, which the caller's assertions on the first readings turn into a failure.
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(field);
  // Requiring the colon right after the name keeps a field from matching a longer one that begins
  // with the same letters.
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
      // strtol skips the blanks before the number and stops at the unit after it.
      kb = std::strtol(line + n + 1, nullptr, 10);
      break;
    }
  std::fclose(f);
  return kb;
}

// The tables are obtained untouched, so a leak shows in the address space
// (VmSize) before it shows in resident memory (VmRSS). The slack allows for
// a sanitizer's quarantine of freed blocks.
TEST(NewGame, ManyNewGamesDoNotGrowMemoryInUse) {
  for (int i = 0; i < 20; i++) newGame();  // settle the allocator first
  const long rss = statusKb("VmRSS"), size = statusKb("VmSize");
  ASSERT_GT(rss, 0);
  ASSERT_GT(size, 0);
  // One lost pair of tables is about 40 MB of address space, so seven of them already pass the 256
  // MB limit. Spread over 1000 games the limits amount to roughly 8 kB resident and 262 kB of
  // address space per game.
  for (int i = 0; i < 1000; i++) newGame();
  EXPECT_LT(statusKb("VmRSS") - rss, 8 * 1024) << "kB resident grown over 1000 new games";
  EXPECT_LT(statusKb("VmSize") - size, 256 * 1024) << "kB of address space grown over 1000 new games";
}

// ---------------------------------------------------------------- make / take back

TEST(MakeMove, OneE4AndOneE5UpdateTheKeyByExclusiveOr) {
  setUp();
  const uint64_t start = hashKey;
  // A change of the side to move takes one side key out and puts the other in, so each move
  // applies this same pair.
  const uint64_t sides = sideKey[0] ^ sideKey[1];
  makeListed("e2e4");
  // The square is recorded after any double step, although no black pawn stands where it could
  // capture on e3.
  EXPECT_EQ(epSquare, 45);
  EXPECT_EQ(hashKey, start ^ pieceKeys[PAWN + 7][35] ^ pieceKeys[PAWN + 7][55] ^ epKeys[45] ^ sides);
  EXPECT_EQ(hashKey, hashKeyFromScratch());
  const uint64_t afterE4 = hashKey;
  makeListed("e7e5");
  EXPECT_EQ(epSquare, 75);
  // The old en-passant key has to leave as the new one enters: 45 is e3 from the last move, 75 is
  // e6 from this one. A key left behind would make equal positions hash differently.
  EXPECT_EQ(hashKey,
            afterE4 ^ epKeys[45] ^ epKeys[75] ^ pieceKeys[-PAWN + 7][85] ^ pieceKeys[-PAWN + 7][65] ^ sides);
  EXPECT_EQ(hashKey, hashKeyFromScratch());
  takeBack();
  EXPECT_EQ(hashKey, afterE4);
  takeBack();
  EXPECT_EQ(hashKey, start);
}

// Counters after one move, then the take back restores everything.
struct CounterCase {
  const char* name;
  const char* fen;
  const char* move;
  // Written into fiftyCounter before the move, so that both a reset to 0 and a step of one are
  // visible.
  int fiftyBefore;
  // Expected values after the move, White at index 0 and Black at index 1. Pieces exclude the king
  // and pawns.
  int material[2], pieces[2], pawns[2];
  int fiftyAfter;
};

// Parameters print as their name in test listings.
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

// The rows separate what resets the fifty-move counter from what does not: pawn moves and captures
// give 0, while quiet piece moves and castling add one, as 3 becomes 4. A promotion also shifts
// the counts: in e7d8n White's pawn count falls from 1 to 0, the piece count rises to 1 and
// material goes from 100 to 320, while Black loses its rook.
const CounterCase kCounterCases[] = {
    {"KnightMove", kStartFen, "g1f3", 7, {4130, 4130}, {7, 7}, {8, 8}, 8},
    {"PawnMove", kStartFen, "e2e4", 7, {4130, 4130}, {7, 7}, {8, 8}, 0},
    {"KingMove", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1", 3, {0, 0}, {0, 0}, {0, 0}, 4},
    {"CastlingIsNoReset", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 3, {520, 0}, {1, 0}, {0, 0}, 4},
    {"PieceTakesPawn", "4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1", "c3d5", 9, {320, 0}, {1, 0}, {0, 0}, 0},
    {"PieceTakesPiece", "4k3/8/8/3b4/8/2N5/8/4K3 w - - 0 1", "c3d5", 9, {320, 0}, {1, 0}, {0, 0}, 0},
    {"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 9, {100, 0}, {0, 0}, {1, 0}, 0},
    {"QuietPromotion", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 5, {990, 0}, {1, 0}, {0, 0}, 0},
    {"PromotionWithCapture", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", 5, {320, 0}, {1, 0}, {0, 0}, 0},
    {"BlackPromotionWithCapture", "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1r", 5, {0, 520}, {0, 1}, {0, 0}, 0},
};

class CounterUpdate : public testing::TestWithParam<CounterCase> {};

TEST_P(CounterUpdate, MakeUpdatesTheCountersAndTakeBackRestoresAll) {
  const CounterCase& c = GetParam();
  setUp(c.fen);
  // Set after setUp, because FEN set-up zeroes the counter, and before the snapshot, so that the
  // snapshot describes the position the move starts from.
  fiftyCounter = c.fiftyBefore;
  const PositionSnapshot before = PositionSnapshot::take();
  makeListed(c.move);
  EXPECT_EQ(positionInconsistency(), nullptr);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(material[i], c.material[i]) << i;
    EXPECT_EQ(pieceCount[i], c.pieces[i]) << i;
    EXPECT_EQ(pawnCount[i], c.pawns[i]) << i;
  }
  EXPECT_EQ(fiftyCounter, c.fiftyAfter);
  EXPECT_EQ(gamePly, 1);
  EXPECT_EQ(searchPly, 1);
  // The first game move stores its record at index 1, the value gamePly has after the move. The
  // record must hold the old counter, since a reset to 0 cannot be undone by arithmetic.
  EXPECT_EQ(undoStack[1].savedFifty, c.fiftyBefore);
  takeBack();
  EXPECT_EQ(before.firstDifference(PositionSnapshot::take()), "");
}

INSTANTIATE_TEST_SUITE_P(, CounterUpdate, testing::ValuesIn(kCounterCases),
                         [](const testing::TestParamInfo<CounterCase>& i) { return std::string(i.param.name); });

// The captured pawn stands beside the capturer, not on the target: White goes from e5 (65) to d6
// (74) and the black pawn disappears from d5 (64). The take-back has to restore three squares and
// the en-passant square.
TEST(MakeMove, EnPassantRemovesThePawnFromItsOwnSquare) {
  setUp("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  makeListed("e5d6");
  EXPECT_EQ(board[74], PAWN);
  EXPECT_EQ(board[64], EMPTY);
  EXPECT_EQ(board[65], EMPTY);
  EXPECT_EQ(epSquare, 0);
  takeBack();
  EXPECT_EQ(board[64], -PAWN);
  EXPECT_EQ(board[65], PAWN);
  EXPECT_EQ(board[74], EMPTY);
  EXPECT_EQ(epSquare, 74);
}

TEST(MakeMove, PromotionWithCaptureAndItsTakeBack) {
  setUp("3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1");
  makeListed("e7d8n");
  EXPECT_EQ(board[94], KNIGHT);
  EXPECT_EQ(board[85], EMPTY);
  // The key must lose the pawn on e7 and the rook on d8 and gain a knight, not a pawn, on d8.
  // Recomputing it from the board catches a mix-up between the two.
  EXPECT_EQ(hashKey, hashKeyFromScratch());
  takeBack();
  EXPECT_EQ(board[85], PAWN);
  EXPECT_EQ(board[94], -ROOK);
}

struct CastlingMake {
  const char* move;
  int kingFrom, kingTo, rookFrom, rookTo;
};

TEST(MakeMove, CastlingMovesTheRookAndCountsOnlyTheKingsSquares) {
  const CastlingMake cases[] = {
      {"e1g1", 25, 27, 28, 26}, {"e1c1", 25, 23, 21, 24}, {"e8g8", 95, 97, 98, 96}, {"e8c8", 95, 93, 91, 94}};
  for (const CastlingMake& c : cases) {
    SCOPED_TRACE(c.move);
    // Only White's castling starts from e1 = 25, so the king's origin is enough to choose the side
    // to move.
    setUp(c.kingFrom == 25 ? "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1" : "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    const int S = sideToMove, si = sideIndex(S);
    const PositionSnapshot before = PositionSnapshot::take();
    makeListed(c.move);
    EXPECT_EQ(board[c.kingFrom], EMPTY);
    EXPECT_EQ(board[c.kingTo], S * KING);
    EXPECT_EQ(board[c.rookFrom], EMPTY);
    EXPECT_EQ(board[c.rookTo], S * ROOK);
    EXPECT_EQ(kingSquare[si], c.kingTo);
    EXPECT_EQ(castled[si], 1);
    EXPECT_EQ(castled[1 - si], 0);
    // Castling raises the counters of the king's two squares and leaves those of the rook's
    // squares alone. Code that reads moveCounts therefore cannot see from them that the rook was
    // moved by castling.
    EXPECT_EQ(moveCounts[c.kingFrom], before.saved.moveCounts[c.kingFrom] + 1);
    EXPECT_EQ(moveCounts[c.kingTo], before.saved.moveCounts[c.kingTo] + 1);
    EXPECT_EQ(moveCounts[c.rookFrom], before.saved.moveCounts[c.rookFrom]);
    EXPECT_EQ(moveCounts[c.rookTo], before.saved.moveCounts[c.rookTo]);
    EXPECT_EQ(positionInconsistency(), nullptr);
    takeBack();
    EXPECT_EQ(castled[si], 0);
    EXPECT_EQ(before.firstDifference(PositionSnapshot::take()), "");
  }
}

// Game moves up to the limit, then the deepest search line on top of them.
TEST(UndoStack, HoldsTheLongestGameAndTheDeepestSearchLine) {
  // The extra 1 is there because records start at index 1: a line of n plies writes its last
  // record at index n.
  ASSERT_GE(UNDO_STACK_SIZE, MAX_GAME_PLY + MAX_GENERATION_PLY + 1);
  setUp();
  // Four plies bring both knights home, so the board equals the start position after each full
  // cycle. The comparison with initialBoard below thus relies on MAX_GAME_PLY being a multiple of
  // 4.
  const char* const shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  while (gameMoveFits()) ASSERT_TRUE(vtest::play(shuffle[gamePly % 4])) << gamePly;
  EXPECT_EQ(gamePly, MAX_GAME_PLY);
  EXPECT_EQ(std::memcmp(board, initialBoard, sizeof board), 0);
  searchPly = 0;  // a think starts at the root
  // Taken after searchPly is cleared, because the unwinding at the end stops at searchPly 0 and
  // must arrive at this state with the game moves still made.
  const PositionSnapshot root = PositionSnapshot::take();
  while (searchPly < MAX_GENERATION_PLY) {
    generateMoves();
    int i = moveListStart[searchPly];
    // Takes the first legal move at each ply. makeMove advances searchPly, so an illegal try must
    // be taken back before the loop reads the end of this ply's list again.
    for (;; i++) {
      ASSERT_LT(i, moveListStart[searchPly + 1]) << "no legal move at ply " << searchPly;
      makeMove(i);
      if (moverKingSafe()) break;
      takeBack();
    }
  }
  EXPECT_EQ(gamePly, MAX_GAME_PLY + MAX_GENERATION_PLY);
  EXPECT_EQ(positionInconsistency(), nullptr);
  while (searchPly > 0) takeBack();
  EXPECT_EQ(root.firstDifference(PositionSnapshot::take()), "");
}

// ---------------------------------------------------------------- attacks

struct AttackCase {
  const char* fen;
  const char* square;
  // The side that attacks the square, not the side to move.
  int side;
  int attacked;
};

// A search thread takes over the position of another with its game: every
// position variable, the men sets, the undo records the repetition test
// reads, and so the same move tree. The new thread's own variables start
// empty, so a field the copy forgot shows.
TEST(PositionCopy, AnotherThreadTakesThePositionWithItsGame) {
  vtest::setUp("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  // The line puts varied history into the undo records: castling by both sides, a double step
  // answered by an en-passant capture (a2a4, b4a3), and two ordinary captures.
  for (const char* move : {"e1g1", "e8c8", "a2a4", "b4a3", "d5e6", "a3b2"}) ASSERT_TRUE(vtest::play(move)) << move;
  // Static storage keeps the saved game off the thread's stack. The second thread reads it only
  // after savePosition has finished.
  static PositionWithGame copy;
  savePosition(copy);
  const vtest::PositionSnapshot here = vtest::PositionSnapshot::take();
  const uint64_t leaves = perft(3);
  // Records 0 to gamePly are copied into ordinary memory because inside the new thread undoStack
  // names that thread's own array. Comparing there without a copy would compare the array with
  // itself. The men sets are copied for the same reason.
  std::vector<UndoRecord> game(undoStack, undoStack + gamePly + 1);
  uint64_t men[2][7];
  std::memcpy(men, menSet, sizeof men);

  std::string difference, inconsistency;
  uint64_t leavesThere = 0;
  bool sameGame = false, sameMen = false;
  // The thread only collects results in locals. The expectations run after join, when the writes
  // are complete and visible to this thread.
  std::thread([&] {
    loadPosition(copy);
    difference = vtest::PositionSnapshot::take().firstDifference(here);
    const char* problem = positionInconsistency();
    // A std::string must not be built from a null pointer, so "no problem" becomes the empty text.
    inconsistency = problem != nullptr ? problem : "";
    sameGame = std::memcmp(undoStack, game.data(), sizeof(UndoRecord) * game.size()) == 0;
    sameMen = std::memcmp(menSet, men, sizeof men) == 0;
    // Counted last, so that the comparisons above see the state just as loadPosition left it,
    // before moves are made and taken back on it.
    leavesThere = perft(3);
  }).join();
  EXPECT_EQ(difference, "");
  EXPECT_EQ(inconsistency, "");
  EXPECT_TRUE(sameGame);
  EXPECT_TRUE(sameMen);
  EXPECT_EQ(leavesThere, leaves);
}

TEST(Attacks, RaysPawnsKnightsAndKings) {
  const AttackCase cases[] = {
      {"k7/8/8/8/8/8/8/R3K3 w - - 0 1", "a8", WHITE, 1},  // rook along the file
      {"k7/8/8/p7/8/8/8/R3K3 w - - 0 1", "a8", WHITE, 0},  // any man ends the ray
      {"k7/8/8/P7/8/8/8/R3K3 w - - 0 1", "a8", WHITE, 0},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "d5", WHITE, 1},  // a white pawn attacks upward
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "f5", WHITE, 1},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "e5", WHITE, 0},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "d3", WHITE, 0},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", "d4", BLACK, 1},  // a black pawn attacks downward
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", "f4", BLACK, 1},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", "e4", BLACK, 0},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", "d6", BLACK, 0},
      {"8/8/8/8/3k4/4K3/8/8 w - - 0 1", "d4", WHITE, 1},  // adjacent kings attack each other
      {"8/8/8/8/3k4/4K3/8/8 w - - 0 1", "e3", BLACK, 1},
      {"8/8/8/8/3k4/4K3/8/8 w - - 0 1", "c5", WHITE, 0},
      {"7k/8/8/8/8/8/8/N3K3 w - - 0 1", "b3", WHITE, 1},  // knights in the corners
      {"7k/8/8/8/8/8/8/N3K3 w - - 0 1", "c2", WHITE, 1},
      {"7k/8/8/8/8/8/8/N3K3 w - - 0 1", "a3", WHITE, 0},
      {"7k/8/8/8/8/8/8/K6N w - - 0 1", "f2", WHITE, 1},
      {"7k/8/8/8/8/8/8/K6N w - - 0 1", "g3", WHITE, 1},
      {"7k/8/8/8/8/8/8/K6N w - - 0 1", "h3", WHITE, 0},
      {"n6k/8/8/8/8/8/8/K7 w - - 0 1", "b6", BLACK, 1},
      {"n6k/8/8/8/8/8/8/K7 w - - 0 1", "a7", BLACK, 0},
      {"7k/6q1/8/8/8/8/8/K7 w - - 0 1", "a1", BLACK, 1},  // queen along the long diagonal
      {"7k/6b1/8/8/8/8/8/K7 w - - 0 1", "a1", BLACK, 1},
      {"7k/6r1/8/8/8/8/8/K7 w - - 0 1", "a1", BLACK, 0},
      {"7k/6r1/8/8/8/8/8/K7 w - - 0 1", "g1", BLACK, 1},
      {"7k/6r1/8/8/8/8/8/K7 w - - 0 1", "g1", 0, 1},  // any side other than +1 is Black
      {"7k/6r1/8/8/8/8/8/K7 w - - 0 1", "g1", 2, 1},
  };
  for (const AttackCase& c : cases) {
    setUp(c.fen);
    EXPECT_EQ(isAttacked(vtest::squareOf(c.square), c.side), c.attacked) << c.fen << " " << c.square << " " << c.side;
  }
}

TEST(Attacks, AKingLeavingAlongASlidersRayIsStillAttacked) {
  setUp("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
  // makeListed performs no legality test, so this illegal king move can be made. The rook's ray
  // along the first rank runs through the vacated e1 to f1, which is found only if the king's old
  // square counts as empty.
  makeListed("e1f1");
  EXPECT_EQ(moverKingSafe(), 0);
  takeBack();
  makeListed("e1e2");
  EXPECT_EQ(moverKingSafe(), 1);
  takeBack();
  makeListed("e1d2");
  EXPECT_EQ(moverKingSafe(), 1);
}

// Attacks found the other way round: from every man of the side, by its
// moves, towards the square.
int referenceAttacked(int target, int side) {
  for (int s = 21; s <= 98; s++) {
    // Multiplying by the side, which must be +1 or -1 here, makes the side's own men positive. The
    // range test then drops empty squares, enemy men and the border in one step.
    const int p = board[s] * side;
    if (p < PAWN || p > KING) continue;
    // The units digit of a square is its file and the tens digit its rank, so differences of
    // digits are differences in files and ranks.
    const int dFile = target % 10 - s % 10, dRank = target / 10 - s / 10;
    const int aFile = dFile < 0 ? -dFile : dFile, aRank = dRank < 0 ? -dRank : dRank;
    // Without this a man would attack its own square: zero differences look both straight and
    // diagonal, and the step would be 0.
    if (aFile == 0 && aRank == 0) continue;
    bool reaches = false;
    switch (p) {
      // A pawn attacks one rank ahead in its own direction: +1 for White, -1 for Black.
      case PAWN: reaches = aFile == 1 && dRank == side; break;
      case KNIGHT: reaches = (aFile == 1 && aRank == 2) || (aFile == 2 && aRank == 1); break;
      case KING: reaches = aFile <= 1 && aRank <= 1; break;
      default: {
        const bool straight = aFile == 0 || aRank == 0, diagonal = aFile == aRank;
        if (!((straight && (p == ROOK || p == QUEEN)) || (diagonal && (p == BISHOP || p == QUEEN)))) break;
        // One step along the ray: from 21 to 98 both differences are 7, so the step is 10 + 1 = 11
        // and the walk needs seven of them.
        const int step = (dRank > 0 ? 10 : dRank < 0 ? -10 : 0) + (dFile > 0 ? 1 : dFile < 0 ? -1 : 0);
        int t = s + step;
        while (t != target && board[t] == EMPTY) t += step;
        // The walk ends at the target or at the first man before it. What stands on the target
        // itself does not matter, so a square held by the side's own man counts as attacked.
        reaches = t == target;
      }
    }
    if (reaches) return 1;
  }
  return 0;
}

TEST(Attacks, AgreeWithAttacksSeenFromTheAttackersOnEverySquare) {
  const char* const fens[] = {
      kStartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
  };
  int compared = 0;
  for (const char* fen : fens) {
    setUp(fen);
    generateMoves();
    for (int i = moveListStart[0]; i < moveListStart[1]; i++) {
      // The list is pseudo-legal, and moves that leave the king attacked are kept on purpose: they
      // exercise the unsafe answer of moverKingSafe as well.
      makeMove(i);
      for (int sq = 21; sq <= 98; sq++) {
        if (board[sq] == OFFBOARD) continue;
        for (int side : {WHITE, BLACK}) {
          ASSERT_EQ(isAttacked(sq, side), referenceAttacked(sq, side))
              << fen << " after " << vtest::moveText(moveStack[i]) << " square " << sq << " side " << side;
          compared++;
        }
      }
      // makeMove has already passed the turn, so the mover is the side not to move. Safe is the
      // opposite of attacked, hence 1 minus the reference answer.
      const int mover = -sideToMove;
      EXPECT_EQ(moverKingSafe(), 1 - referenceAttacked(kingSquare[sideIndex(mover)], sideToMove));
      takeBack();
    }
  }
  // Each move gives 64 squares * 2 sides = 128 comparisons, so the bound needs at least 79 moves.
  // It keeps the test from passing when the generator lists next to nothing.
  EXPECT_GT(compared, 10000);
}

// ---------------------------------------------------------------- FEN and square names

TEST(SquareName, NamesPlayingSquaresAndDashesTheRest) {
  setUp();
  const struct {
    int square;
    const char* name;
  } cases[] = {{21, "a1"}, {98, "h8"}, {28, "h1"}, {91, "a8"}, {45, "e3"}, {64, "d5"}, {0, "--"},
               {30, "--"}, {29, "--"}, {20, "--"}, {99, "--"}, {119, "--"}, {-5, "--"}, {100, "--"}};
  for (const auto& c : cases) {
    // Filled with a letter no name contains, so that a character or terminator left unwritten
    // shows in the comparison. Three chars are two for the name and one for the terminating zero.
    char out[3] = {'x', 'x', 'x'};
    EXPECT_STREQ(squareName(c.square, out), c.name) << c.square;
  }
}

// Castling counters in the order e1, a1, h1, e8, a8, h8.
struct FenCase {
  const char* name;
  const char* fen;
  int side;
  int ep;
  // These flags follow the letters alone: a side named in the castling field gets 0 and a side not
  // named gets 1. In RookMissing both are 0 although three of the rook corners keep a counter of
  // 1.
  int castledWhite, castledBlack;
  int counters[6];
};

// Parameters print as their name in test listings.
void PrintTo(const FenCase& c, std::ostream* os) { *os << c.name; }

// A king's counter is cleared when its letter is given and the king is at home; a rook corner also
// needs its own rook there. The en-passant square asks for less: in AllRightsPossibleEp it is kept
// although Black has no pawn that could capture on e3.
const FenCase kFenCases[] = {
    {"BareKings", "8/8/8/8/8/8/8/K6k w - -", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"AllRightsImpossibleEp", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq e3 0 1", BLACK, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
    {"AllRightsPossibleEp", "r3k2r/8/8/8/4P3/8/8/R3K2R b KQkq e3 0 1", BLACK, 45, 0, 0, {0, 0, 0, 0, 0, 0}},
    // A rook corner keeps what the castling field gave it.
    {"KingSideOnly", "4k3/8/8/8/8/8/8/R3K2R w K - 0 1", WHITE, 0, 0, 1, {0, 1, 0, 1, 1, 1}},
    {"EndsAfterSide", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b", BLACK, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    // A letter grants its right only with the king and that rook in place.
    {"RookMissing", "4k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", WHITE, 0, 0, 0, {0, 1, 0, 1, 1, 1}},
    {"KingAway", "r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", WHITE, 0, 0, 0, {1, 1, 1, 0, 0, 0}},
    {"WrongColours", "R3k2R/8/8/8/8/8/8/r3K2r w KQkq - 0 1", WHITE, 0, 0, 0, {1, 1, 1, 1, 1, 1}},
    {"BlackKingOnWhiteHome", "4K3/8/8/8/8/8/8/R3k2R w KQ - 0 1", WHITE, 0, 0, 1, {1, 1, 1, 1, 1, 1}},
    // The en-passant square is kept only where a double step just passed.
    {"EpBehindBlackPawn", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", WHITE, 74, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpBehindWhitePawn", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", BLACK, 44, 1, 1, {1, 1, 1, 1, 1, 1}},
    // The edge files, where a pawn has one neighbour file only.
    {"EpOnTheAFile", "4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1", WHITE, 71, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpOnTheHFile", "4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 1", WHITE, 78, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"BlackEpOnTheAFile", "4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1", BLACK, 41, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"BlackEpOnTheHFile", "4k3/8/8/8/6pP/8/8/4K3 b - h3 0 1", BLACK, 48, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpOwnRankThree", "4k3/8/8/8/8/8/4PP2/4K3 w - e3 0 1", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpWrongSideToMove", "4k3/8/8/8/3Pp3/8/8/4K3 w - d3 0 1", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpSquareOccupied", "4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpNoPawnBelow", "4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpLoneLetter", "4k3/8/8/3pP3/8/8/8/4K3 w - d 0 1", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpLoneDigit", "4k3/8/8/3pP3/8/8/8/4K3 w - 6 0 1", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpRankNine", "4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 1", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpFileI", "4k3/8/8/3pP3/8/8/8/4K3 w - i6 0 1", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
    {"EpDigitRun", "4k3/8/8/3pP3/8/8/8/4K3 w - d66666666666666666666 0 1", WHITE, 0, 1, 1, {1, 1, 1, 1, 1, 1}},
};

class FenFields : public testing::TestWithParam<FenCase> {};

TEST_P(FenFields, FieldsBecomeSideCountersAndEnPassantSquare) {
  const FenCase& c = GetParam();
  setUp(kStartFen);
  // Leaves a ply, an en-passant square and raised counters behind, so the zeros expected below
  // prove that set-up cleared them.
  makeListed("e2e4");
  EXPECT_EQ(setupPrinting(c.fen), "");
  EXPECT_EQ(sideToMove, c.side);
  EXPECT_EQ(epSquare, c.ep);
  EXPECT_EQ(castled[0], c.castledWhite);
  EXPECT_EQ(castled[1], c.castledBlack);
  const int squares[6] = {25, 21, 28, 95, 91, 98};
  for (int k = 0; k < 6; k++) EXPECT_EQ(moveCounts[squares[k]], c.counters[k]) << "square " << squares[k];
  EXPECT_EQ(gamePly, 0);
  EXPECT_EQ(searchPly, 0);
  EXPECT_EQ(fiftyCounter, 0);
  EXPECT_EQ(positionInconsistency(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(, FenFields, testing::ValuesIn(kFenCases),
                         [](const testing::TestParamInfo<FenCase>& i) { return std::string(i.param.name); });

// The half-move clock and the full-move number, as written back by the
// engine's FEN: missing fields are 0 and 1, a move number 0 is move 1, a
// malformed en-passant field does not shift the clocks, and runs of digits
// stop growing.
TEST(FenSetup, ClockFields) {
  const struct {
    const char* fen;
    int fifty, move;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", 99, 80},
      {"4k3/8/8/8/8/8/8/R3K3 b - -", 0, 1},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 12", 12, 1},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 0", 0, 1},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d9 7 31", 7, 31},
      {"4k3/8/8/8/8/8/8/R3K3 w - - x 5", 0, 1},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 99999999999 99999999999", 999999, 999999},
  };
  for (const auto& c : cases) {
    setUp(c.fen);
    EXPECT_EQ(fiftyCounter, c.fifty) << c.fen;
    EXPECT_EQ(fullMoveNumber(), c.move) << c.fen;
  }
  // Black's moves advance the number; the set-up's clock goes on counting.
  setUp("4k3/8/8/8/8/8/8/R3K3 b - - 10 40");
  makeListed("e8d8");
  EXPECT_EQ(fullMoveNumber(), 41);
  EXPECT_EQ(fiftyCounter, 11);
  makeListed("a1a2");
  EXPECT_EQ(fullMoveNumber(), 41);
  EXPECT_EQ(fiftyCounter, 12);
}

TEST(FenSetup, BareKingsHaveNoMaterialAndEveryCounterSet) {
  setUp("8/8/8/8/8/8/8/K6k w - -");
  // A counter of 1 marks a square whose man may no longer count as unmoved; without a castling
  // field that holds for the whole board.
  for (int s = 21; s <= 98; s++)
    if (board[s] != OFFBOARD) {
      EXPECT_EQ(moveCounts[s], 1) << s;
    }
  EXPECT_EQ(kingSquare[0], 21);
  EXPECT_EQ(kingSquare[1], 28);
  for (int i = 0; i < 2; i++) EXPECT_EQ(material[i] + pieceCount[i] + pawnCount[i], 0);
}

TEST(FenSetup, HomeCountersOfKnightsAndBishopsAreReset) {
  setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w");
  EXPECT_EQ(epSquare, 0);
  // The bitwise and is 1 only if both sides carry the flag, which is the case because the text
  // ends before a castling field.
  EXPECT_EQ(castled[0] & castled[1], 1);
  for (int s = 21; s <= 98; s++) {
    if (board[s] == OFFBOARD) continue;
    // The squares are b1, c1, f1, g1 and b8, c8, f8, g8. The queens on 24 and 94 are not among
    // them and keep a counter of 1.
    const bool minorHome = s == 22 || s == 23 || s == 26 || s == 27 || s == 92 || s == 93 || s == 96 || s == 97;
    EXPECT_EQ(moveCounts[s], minorHome ? 0 : 1) << s;
  }
  EXPECT_EQ(material[0], 4130);
  EXPECT_EQ(pieceCount[1], 7);
  EXPECT_EQ(pawnCount[1], 8);
}

TEST(FenSetup, ClocksAreReadAndTheRestIsKept) {
  setUp();
  level = 1234;
  testMode = 1;
  const uint64_t keyTable = pieceKeys[8][35];
  transTable[99].score = 5;
  evalCache[99].score = 5;
  moveListStart[0] = 17;
  maxDepth = 3;
  fiftyCounter = 33;
  setupFromFen("4k3/8/8/8/8/8/8/4K3 b - - 57 90");
  EXPECT_EQ(fiftyCounter, 57);
  EXPECT_EQ(fullMoveNumber(), 90);
  EXPECT_EQ(level, 1234);
  EXPECT_EQ(testMode, 1);
  EXPECT_EQ(pieceKeys[8][35], keyTable);
  EXPECT_EQ(transTable[99].score, 0);
  EXPECT_EQ(evalCache[99].score, 0);
  EXPECT_EQ(moveListStart[0], 0);
  EXPECT_EQ(maxDepth, 64);
  // Without a side field the side to move stays as it was.
  setupFromFen("4k3/8/8/8/8/8/8/4K3");
  EXPECT_EQ(sideToMove, BLACK);
  EXPECT_EQ(fiftyCounter, 0);
  EXPECT_EQ(fullMoveNumber(), 1);
  testMode = 0;
}

TEST(FenSetup, CastlingRightsFollowTheGrantedCounters) {
  const struct {
    const char* fen;
    bool kingSide, queenSide;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", true, false},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", false, true},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"4k3/8/8/8/8/8/8/4K2R w KQ - 0 1", true, false},
      {"4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", false, true},
      {"4k3/8/8/8/8/8/8/R3K2R w kq - 0 1", false, false},
  };
  for (const auto& c : cases) {
    setUp(c.fen);
    generateMoves();
    const Move* k = vtest::findListed("e1g1");
    const Move* q = vtest::findListed("e1c1");
    // The null test comes first because the move may be missing from the list. Checking castleKind
    // makes sure the listed e1g1 is castling and not just a move with the same text.
    EXPECT_EQ(k != nullptr && k->castleKind == CASTLE_KING_SIDE, c.kingSide) << c.fen;
    EXPECT_EQ(q != nullptr && q->castleKind == CASTLE_QUEEN_SIDE, c.queenSide) << c.fen;
  }
}

TEST(FenSetup, AnImpossibleEnPassantFieldListsNoEnPassantCapture) {
  setUp("4k3/8/8/8/8/8/4PP2/4K3 w - e3 0 1");
  generateMoves();
  for (int i = moveListStart[0]; i < moveListStart[1]; i++) EXPECT_EQ(moveStack[i].epVictim, 0);
  // f2 reaches e3 diagonally, and e3 is empty, so this capture could appear only if the impossible
  // en-passant square had been accepted.
  EXPECT_EQ(vtest::findListed("f2e3"), nullptr);
}

// Texts that cannot be set up end in the message and the start position.
TEST(FenSetup, BadInputPrintsTheMessageAndGivesTheStartPosition) {
  std::string random;
  // A fixed seed with wrapping 32-bit arithmetic gives the same bytes on each run, so a failure
  // can be repeated.
  uint32_t x = 12345;
  while (random.size() < 300) {
    x = x * 1103515245u + 12345u;
    const char c = static_cast<char>((x >> 16) & 0xff);
    // A zero byte would end the C string early and shorten the text that is tried.
    if (c != 0) random += c;
  }
  auto repeat = [](const std::string& unit) {
    std::string s;
    while (s.size() < 300) s += unit;
    return s.substr(0, 300);
  };
  const struct {
    const char* what;
    std::string fen;
  } cases[] = {
      {"empty text", ""},
      {"blanks only", "      "},
      {"line feed only", "\n"},
      {"no kings", "8/8/8/8/8/8/8/8 w - - 0 1"},
      {"no black king", "8/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"no white king", "4k3/8/8/8/8/8/8/8 w - - 0 1"},
      {"rank of nine squares", "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"rank of nine by digits", "4k4/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"rank of nine at the end", "4k3/8/8/8/8/8/8/4K3R w - - 0 1"},
      {"nine ranks", "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"nine ranks, the last one empty", "k7/K7/8/8/8/8/8/8/8 w - - 0 1"},
      {"white pawn on rank 8", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"black pawn on rank 8", "p3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"black pawn on rank 1", "4k3/8/8/8/8/8/8/p3K3 w - - 0 1"},
      {"white pawn on rank 1", "4k3/8/8/8/8/8/8/4K2P w - - 0 1"},
      {"garbage: men", repeat("KQRBNPkqrbnp")},
      {"garbage: slashes", repeat("/")},
      {"garbage: digits", repeat("8")},
      {"garbage: kings and slashes", repeat("Kk//")},
      {"garbage: bytes", random},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The position before the bad text differs from the start position in men, side to move,
    // castling flag and counters. If set-up kept part of it, expectStartPosition would fail.
    setUp("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1");
    makeListed("e8g8");
    maxDepth = 5;
    // The exact text matters, line feed included: a second message or any other output fails the
    // test too.
    EXPECT_EQ(setupPrinting(c.fen.c_str()), "tellusererror Illegal position\n");
    expectStartPosition();
    EXPECT_EQ(maxDepth, 64);
    EXPECT_EQ(moveListStart[0], 0);
    EXPECT_EQ(positionInconsistency(), nullptr);
  }
}

// Every rank must hold eight squares: a short or empty rank would shift the
// ranks after it (the engine would play another position than the one
// sent), an over-long one runs off the board. Each kind in every rank, and
// a short rank made up by a long one (64 squares in all), are refused.
TEST(FenSetup, EveryRankHoldsEightSquares) {
  const std::vector<std::string> ranks = {"4k3", "8", "8", "8", "8", "8", "8", "4K3"};
  // Joins the ranks with slashes, from rank 8 down to rank 1, and adds the same remaining fields
  // to each case, so that only the placement varies.
  auto fen = [](const std::vector<std::string>& r) {
    std::string placement;
    for (size_t i = 0; i < r.size(); i++) placement += (i ? "/" : "") + r[i];
    return placement + " w - - 0 1";
  };
  setUp();
  // The unchanged placement must be accepted first. Otherwise the refusals below could come from
  // the shared fields and would say nothing about rank lengths.
  EXPECT_TRUE(setupFromFen(fen(ranks).c_str())) << "the table's own position stands";
  struct Case {
    std::string what, fen;
  };
  std::vector<Case> cases;
  for (size_t i = 0; i < ranks.size(); i++) {
    const std::string shortRank = ranks[i] == "8" ? "7" : ranks[i].substr(0, 3) + "2";  // 4k2, 4K2
    for (const auto& [kind, text] : {std::pair<const char*, std::string>{"short", shortRank}, {"empty", ""},
                                     {"over-long", ranks[i] + "N"}}) {
      std::vector<std::string> r = ranks;
      r[i] = text;
      // Index 0 is rank 8, the first in a FEN, so 8 - i is the rank's usual number.
      cases.push_back({std::string(kind) + " rank " + std::to_string(8 - i), fen(r)});
    }
    if (i + 1 < ranks.size()) {
      std::vector<std::string> r = ranks;
      r[i] = shortRank;
      // With i = 1 the placement reads 4k3/7/8N/8 and so on: 7 + 9 = 16 squares over two ranks. A
      // check of the total alone would let it through, so each rank has to be counted by itself.
      r[i + 1] += "N";
      cases.push_back({"short rank " + std::to_string(8 - i) + ", long one after", fen(r)});
    }
  }
  cases.push_back({"seven ranks", fen({"4k3", "8", "8", "8", "8", "8", "4K3"})});
  cases.push_back({"the issue's short rank", "4k3/8/8/8/8/8/4/4K3 w"});
  cases.push_back({"the issue's empty rank", "5k2//8/8/8/8/8/4K3 w"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.fen);
    setUp("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1");
    EXPECT_EQ(setupPrinting(c.fen.c_str()), "tellusererror Illegal position\n");
    expectStartPosition();
    EXPECT_EQ(positionInconsistency(), nullptr);
  }
}

// Debug builds check make, take back and the consistency of a think's
// position; a broken invariant aborts with the check's text.
TEST(CheckedInvariants, BrokenInvariantsAbortInDebugBuilds) {
#ifndef VELMORA_CHECKS
  GTEST_SKIP() << "the invariant checks are compiled into Debug builds only";
#else
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  vtest::setUp();
  // Writing moveStack directly bypasses the generator, which would not list such a move. The dying
  // statement runs in a child process, so the position here is still intact for the next case.
  moveStack[0] = Move{45, 55, 0, 0, 0, 0, 0};  // e3-e4: nobody stands on e3
  EXPECT_DEATH(makeMove(0), "check failed: sideOwns");
  moveStack[0] = Move{35, 45, KNIGHT, 0, 0, 0, 0};  // e2-e3 taking a knight that is not there
  EXPECT_DEATH(makeMove(0), "check failed");
  moveStack[0] = Move{35, 55, 0, 0, 0, 0, 0};
  // Made outside a death test, so the move also stands in this process and the corruption that
  // follows acts on a real position after one ply.
  makeMove(0);
  board[55] = EMPTY;  // the pawn vanishes before the take-back
  EXPECT_DEATH(takeBack(), "check failed: gamePly >= 1 && sideOwns");
  // The board here still lacks the pawn, because only the child died. The position has to be
  // rebuilt before the hash key is damaged by itself.
  vtest::setUp();
  hashKey ^= 1;
  EXPECT_DEATH(thinkAndMove(), "hashKey disagrees with the board");
  // Replaces the position with the damaged key, so that it does not reach a later test.
  vtest::setUp();
#endif
}

}  // namespace
