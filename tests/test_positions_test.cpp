// The built-in test positions: every FEN sets up a real position (a copying
// fault would restore the start position or shift men), the side to move and
// the castling rights are those the table names, and the texts keep their
// exact bytes, trailing blanks included.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/game.h"

namespace {

TEST(TestPositions, EverySetUpIsConsistent) {
  const std::set<int> blackToMove = {1, 4, 5, 10, 11, 15, 17, 24, 26, 28, 29, 32, 35};
  for (int n = 1; n <= 35; n++) {
    const TestPosition& p = testPositions[n - 1];
    newGame();
    setupFromFen(p.fen);
    EXPECT_NE(std::memcmp(board, initialBoard, sizeof board), 0) << n;
    EXPECT_EQ(positionInconsistency(), nullptr) << n;
    EXPECT_EQ(sideToMove, blackToMove.count(n) ? BLACK : WHITE) << n;
    // Only position 31 keeps castling rights (KQkq).
    const int expectedKingCount = n == 31 ? 0 : 1;
    EXPECT_EQ(moveCounts[25], expectedKingCount) << n;
    EXPECT_EQ(moveCounts[95], expectedKingCount) << n;
    const std::string label = p.label;
    EXPECT_EQ(label.substr(0, 2), "\n\n") << n;
    EXPECT_EQ(label.back(), '\n') << n;
  }
  releaseHashTables();
}

TEST(TestPositions, ExactTexts) {
  EXPECT_STREQ(testPositions[0].label, "\n\n mod-24, Tablas MV     mov = ... Tb6!! \n");
  EXPECT_STREQ(testPositions[0].fen, "1k6/RP3ppp/4r1r1/8/3Pq3/1Q4PP/5P2/1R4K1 b - -");
  EXPECT_STREQ(testPositions[1].fen, "2r2r1k/1bb1q1pp/1np5/pp2n2P/5N1N/P7/1P3PP1/K1Q1BBRR w - - ");
  EXPECT_STREQ(testPositions[8].label, "\n\nFrontera 1, ext-jaque,  v  mov = Ce4-f6+  ev > 2.0 \n");
  EXPECT_STREQ(testPositions[28].fen, "3r1bk1/p4ppp/Qp2p3/8/1P1B4/Pq2P1P1/2r2P1P/R3R1K1 b - -  ");
  EXPECT_STREQ(testPositions[30].fen, "r1bqk1nr/pp1pppbp/2n3p1/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - -");
  EXPECT_STREQ(testPositions[34].label, "\n\n pos-5,     mov = .. Ac8! \n");
}

}  // namespace
