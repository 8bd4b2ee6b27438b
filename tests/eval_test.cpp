// Evaluation: driver (phase, lazy cut, cache, dispatch), the endgame
// evaluators, piece, pawn, development and shelter terms, and whole scores
// worked out by hand from the rules (arithmetic in the comments).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "eval/eval.h"
#include "eval/terms.h"
#include "movegen/movegen.h"

namespace {

constexpr int FULL = 32000;

class EvalTest : public ::testing::Test {
 protected:
  void SetUp() override { newGame(); }

  static void load(const char* fen) {
    setupFromFen(fen);
    lazyCount = fullCount = 0;
  }
  static int evalFen(const char* fen, int alpha = -FULL, int beta = FULL) {
    load(fen);
    return evaluate(alpha, beta);
  }
  static const EvalCacheEntry& entry() { return evalCache[hashKey % static_cast<uint64_t>(evalCacheSize)]; }
  static EvalExplanation explainFen(const char* fen) {
    load(fen);
    EvalExplanation e;
    explainEvaluation(-FULL, FULL, e);
    return e;
  }
  // Plays moves given as "e2e4 e7e5 ..." from the current position.
  static void play(const char* moves) {
    for (const char* p = moves; *p;) {
      while (*p == ' ') p++;
      if (!*p) break;
      const int from = (p[0] - 'a' + 1) + 10 * (p[1] - '1' + 2), to = (p[2] - 'a' + 1) + 10 * (p[3] - '1' + 2);
      p += 4;
      generateMoves();
      int found = -1;
      for (int i = moveListStart[searchPly]; i < moveListStart[searchPly + 1]; i++)
        if (moveStack[i].from == from && moveStack[i].to == to && moveStack[i].promotion <= QUEEN) found = i;
      ASSERT_GE(found, 0) << "no move " << from << "-" << to;
      makeMove(found);
      ASSERT_TRUE(moverKingSafe());
    }
    searchPly = 0;
    lazyCount = fullCount = 0;
  }
  // W or B gained in one numbered step of a full evaluation.
  static int stepGain(const EvalExplanation& e, int step, bool white) {
    return white ? e.steps[step].w - e.steps[step - 1].w : e.steps[step].b - e.steps[step - 1].b;
  }
  static int manTerm(const EvalExplanation& e, const char* square) {
    const int sq = (square[0] - 'a' + 1) + 10 * (square[1] - '1' + 2);
    for (int i = 0; i < e.manCount; i++)
      if (e.men[i].square == sq) return e.men[i].value;
    ADD_FAILURE() << "no man on " << square;
    return 0;
  }
};

struct ScoreCase {
  const char* why;
  const char* fen;
  int expected;
};

void expectScores(const ScoreCase* cases, size_t n) {
  for (size_t i = 0; i < n; i++) {
    SCOPED_TRACE(std::string(cases[i].why) + " | " + cases[i].fen);
    newGame();
    setupFromFen(cases[i].fen);
    EXPECT_EQ(evaluate(-FULL, FULL), cases[i].expected);
  }
}

// ---------------------------------------------------------------- driver

TEST_F(EvalTest, StartPositionScoresZeroForBothSidesAndHitsTheCache) {
  lazyCount = fullCount = 0;
  EXPECT_EQ(evaluate(-50, 50), 0);  // mirrored terms cancel
  EXPECT_EQ(fullCount, 1);
  EXPECT_EQ(evaluate(-50, 50), 0);  // second call: cache hit
  EXPECT_EQ(fullCount, 1);
  EXPECT_EQ(lazyCount, 0);
  EXPECT_EQ(entry().side, WHITE);

  EXPECT_EQ(evalFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", -50, 50), 0);
  EXPECT_EQ(fullCount, 1);
}

TEST_F(EvalTest, EntryOfTheOtherSideToMoveNeverHits) {
  // Same key, other side to move: the stored side decides.
  load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const int white = evaluate(-FULL, FULL);
  sideToMove = BLACK;
  const int black = evaluate(-FULL, FULL);
  EXPECT_EQ(fullCount, 2);
  EXPECT_EQ(entry().side, BLACK);
  EXPECT_EQ(entry().score, black);
  sideToMove = WHITE;
  EXPECT_EQ(evaluate(-FULL, FULL), white);  // the entry now belongs to Black
  EXPECT_EQ(fullCount, 3);
}

TEST_F(EvalTest, StoredInvalidScoreNeverHits) {
  load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  evalCacheStore(INVALID_CACHE_SCORE, WHITE);
  evaluate(-FULL, FULL);
  EXPECT_EQ(fullCount, 1);
  evalCacheStore(1234, WHITE);
  EXPECT_EQ(evaluate(-FULL, FULL), 1234);
  EXPECT_EQ(fullCount, 1);
}

TEST_F(EvalTest, InsufficientMaterialIsZeroWhateverTheWindowAndLeavesNoTrace) {
  const char* fens[] = {
      "4k3/8/8/8/8/8/8/4K3 w - -",   "4k3/8/8/8/8/8/8/4KN2 w - -", "4k3/8/8/8/8/8/8/4KB2 b - -",
      "4k3/8/8/8/8/8/8/3NKN2 w - -", "4kn2/8/8/8/8/8/8/4K3 w - -", "4kb2/8/8/8/8/8/8/4KN2 b - -",
  };
  const int windows[][2] = {{-FULL, FULL}, {500, 600}, {-600, -500}};
  for (const char* fen : fens)
    for (const auto& w : windows) {
      SCOPED_TRACE(fen);
      EXPECT_EQ(evalFen(fen, w[0], w[1]), 0);
      EXPECT_EQ(lazyCount, 0);
      EXPECT_EQ(fullCount, 0);
      EXPECT_EQ(entry().side, 0);
    }
}

TEST_F(EvalTest, LazyCutWindows) {
  // Black lacks the h-pawn: materialBalance 100 for White, both piece
  // materials 3330, margin 150. 400 - 150 = 250 > 100: cut.
  const char* narrow = "rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  EXPECT_EQ(evalFen(narrow, 400, 500), 100);
  EXPECT_EQ(lazyCount, 1);
  EXPECT_EQ(fullCount, 0);
  EXPECT_EQ(entry().side, 0);  // nothing stored
  EXPECT_EQ(evalFen(narrow, -500, -400), 100);  // -400 + 150 < 100
  EXPECT_EQ(lazyCount, 1);
  evalFen(narrow, 250, 500);  // 250 - 150 = 100 is not above 100
  EXPECT_EQ(lazyCount, 0);
  EXPECT_EQ(fullCount, 1);

  // No queen and h-rook on either side: piece materials 1820, margin 320.
  const char* wide = "rnb1kbn1/ppppppp1/8/8/8/8/PPPPPPPP/RNB1KBN1 w - - 0 1";
  evalFen(wide, 400, 500);  // 400 - 320 = 80 is not above 100
  EXPECT_EQ(lazyCount, 0);
  EXPECT_EQ(fullCount, 1);
  EXPECT_EQ(evalFen(wide, 421, 500), 100);  // 101 > 100
  EXPECT_EQ(lazyCount, 1);
  evalFen(wide, 420, 500);
  EXPECT_EQ(lazyCount, 0);
  EXPECT_EQ(evalFen(wide, -500, -221), 100);  // -221 + 320 = 99 < 100
  EXPECT_EQ(lazyCount, 1);
}

TEST_F(EvalTest, LazyCutComesBeforeTheEndgameDispatch) {
  // K+R v K, kings e4/e8: evalMateBareKing gives 756; a window far from
  // +-520 returns the material balance through the cut.
  const char* krk = "4k3/8/8/8/4K3/8/8/R7 w - -";
  EXPECT_EQ(evalFen(krk, 1000, 2000), 520);  // 1000 - 320 > 520
  EXPECT_EQ(lazyCount, 1);
  EXPECT_EQ(evalFen(krk, 840, 900), 756);  // 840 - 320 = 520: no cut
  EXPECT_EQ(lazyCount, 0);
  EXPECT_EQ(evalFen("4k3/8/8/8/4K3/8/8/R7 b - -", -2000, -1000), -520);
  EXPECT_EQ(lazyCount, 1);
}

TEST_F(EvalTest, EndgameEvaluatorsStoreExceptKingPawnVsKing) {
  EXPECT_EQ(evalFen("4k3/8/8/8/4K3/8/8/R7 w - -"), 756);
  EXPECT_EQ(fullCount, 0);
  EXPECT_EQ(entry().side, WHITE);
  EXPECT_EQ(entry().score, 756);
  EXPECT_EQ(evaluate(-FULL, FULL), 756);  // from the cache

  EXPECT_EQ(evalFen("4k3/8/4K3/8/4P3/8/8/8 w - -"), 480);
  EXPECT_EQ(evaluate(-FULL, FULL), 480);
  EXPECT_EQ(entry().side, 0);
  EXPECT_EQ(fullCount, 0);
}

// -------------------------------------------------- endgame evaluators

TEST_F(EvalTest, EndgameEvaluatorScores) {
  static const ScoreCase cases[] = {
      // evalMateBareKing: m - kingCentre[D] - 12 dist(A, D) + 300
      {"K+R v K e4/e8: 520 - 16 - 12*4 + 300", "4k3/8/8/8/4K3/8/8/R7 w - -", 756},
      {"the same, Black to move", "4k3/8/8/8/4K3/8/8/R7 b - -", -756},
      {"K+B+B v K: 660 - 16 - 48 + 300", "4k3/8/8/8/4K3/8/8/2B2B2 w - -", 896},
      {"K+Q v bare white king, Black to move: 990 - kc[a1] 0 - 12*dist(c3,a1) 2 + 300",
       "8/8/8/8/8/2k5/8/K6q b - -", 1266},
      // evalBishopKnightMate: 650 - corner[D] - 12 dist(A, D)
      {"light bishop e4, king h1 (corner 0), A f3: 650 - 0 - 24", "8/8/8/8/3NB3/5K2/8/7k w - -", 626},
      {"light bishop e4, king a1 (corner 200), A c3: 650 - 200 - 24", "8/8/8/8/3NB3/2K5/8/k7 w - -", 426},
      {"dark bishop d4, king a1 (corner 0): 650 - 0 - 24", "8/8/8/8/3BN3/2K5/8/k7 w - -", 626},
      {"the same, Black to move", "8/8/8/8/3BN3/2K5/8/k7 b - -", -626},
      // evalPieceVsPiece
      {"R v R e4/a8: kc[e4] 99 - kc[a8] 0", "k7/8/8/8/4K3/8/8/R6r w - -", 99},
      {"R v R e4/a8, Black to move: 0 - 99", "k7/8/8/8/4K3/8/8/R6r b - -", -99},
      {"Q v R: 500 - 0 + 10*(dist(a8,h1) 7 - dist(e4,a8) 4)", "k7/8/8/8/4K3/8/8/1Q5r w - -", 530},
      {"R v B, king on the bishop's colour: 230 - 16 - 10*(4 + 2) - 50", "2b1k3/8/8/8/4K3/8/8/R7 w - -", 104},
      {"R v N: 250 - 16 + 10*(2 - 4)", "4k1n1/8/8/8/4K3/8/8/R7 w - -", 214},
      {"Q v B: (990 - 330) - 16 - 10*4", "2b1k3/8/8/8/4K3/8/8/1Q6 w - -", 604},
      {"Q v B, Black to move", "2b1k3/8/8/8/4K3/8/8/1Q6 b - -", -604},
      // evalQueenVsPawn
      {"c-pawn on c2 with its king on b2: fortress", "7Q/8/8/8/4K3/8/1kp5/8 w - -", 0},
      {"d-pawn on d2: 850 - 20*dist(e4,b2) 3", "7Q/8/8/8/4K3/8/1k1p4/8 w - -", 790},
      {"d-pawn on d2, Black to move", "7Q/8/8/8/4K3/8/1k1p4/8 b - -", -790},
      // evalBishopPawnVsKing
      {"pawn a6, light bishop, king a8: 400 + 20*6", "k7/8/P7/8/4B3/8/8/4K3 w - -", 520},
      {"the same, Black to move", "k7/8/P7/8/4B3/8/8/4K3 b - -", -520},
      {"pawn a6, dark bishop, king b8 next to a8: wrong corner", "1k6/8/P7/8/3B4/8/8/4K3 w - -", 0},
      // evalBishopPawnVsBishop
      {"king e6 blockades on a light square, bishop c1 dark", "8/8/4k3/4P3/8/8/8/2B1K2b w - -", 0},
      {"opposite bishops, b3 controls e6: v = rr 5", "k7/8/8/4P3/8/1b6/8/2B3K1 w - -", 5},
      {"same colour, a3 controls e7: 5*(dist(a8,e8) 4 - dist(g1,e8) 7) + 20*5",
       "k7/8/8/4P3/8/b7/8/2B3K1 w - -", 85},
      // evalKingPawnVsKing, R = 400 + 20*rr
      {"rule 3, pawn e4, kings e6/e8: R = 480", "4k3/8/4K3/8/4P3/8/8/8 w - -", 480},
      {"rule 3, Black to move", "4k3/8/4K3/8/4P3/8/8/8 b - -", -480},
      {"rule 1, d5 outruns the king on h8: dist 3 < 4", "7k/8/8/3P4/8/8/8/K7 w - -", 500},
      {"rule 1 fails for Black to move (3 > 3 false), no rule fits: draw", "7k/8/8/3P4/8/8/8/K7 b - -", 0},
      {"rule 2.1, rook pawn, defender nearer the corner", "8/1k6/8/P1K5/8/8/8/8 w - -", 0},
      {"rule 2.1, Black to move: 1 < 3 - 1", "8/1k6/8/P1K5/8/8/8/8 b - -", 0},
      {"rule 2.3: 5*(3 - 2) + 20*5 + 100", "8/3k4/1K6/P7/8/8/8/8 w - -", 205},
      {"rule 2.3, Black to move", "8/3k4/1K6/P7/8/8/8/8 b - -", -205},
      {"rule 4, kings facing e4/e6, pawn e3 to move: draw", "8/8/4k3/8/4K3/4P3/8/8 w - -", 0},
      {"rule 4, defender to move: win, -(400 + 60)", "8/8/4k3/8/4K3/4P3/8/8 b - -", -460},
      {"rule 5, rr 6, king d6 beside, pawn to move: 400 + 120", "4k3/8/3KP3/8/8/8/8/8 w - -", 520},
      {"rule 5, defender to move: draw", "4k3/8/3KP3/8/8/8/8/8 b - -", 0},
      {"rule 6, e7 with king e6 behind, pawn to move: 400 + 140", "4k3/4P3/4K3/8/8/8/8/8 w - -", 540},
      {"rule 6, defender to move: draw", "4k3/4P3/4K3/8/8/8/8/8 b - -", 0},
  };
  expectScores(cases, sizeof cases / sizeof cases[0]);
}

// ---------------------------------------------------- whole scores by hand

TEST_F(EvalTest, DevelopmentExampleAfterE4E5Nf3) {
  play("e2e4 e7e5 g1f3");
  EvalExplanation e;
  // Black to move, material equal.
  // Development: White count 2 (e2, g1): +10 (e4) - 65 = -55; Black count 1 (e7): +10 - 80 = -70.
  // Shelter: every file near both kings holds pawns of both colours: 0.
  // White men: Ra1 -5, Nb1 -20+2+0 = -18, Bc1 10-10-10 = -10, Qd1 0, Ke1 10,
  //   Bf1 10-10 + centre 4 (d3, c4) + mobility[5] 4 = 8, Rh1 -5, pawns a2 b2 c2 5, d2 -20, f2 g2 h2 5,
  //   Nf3 5 + centre 8 (d4, e5) + mobility[4] 8 = 21, Pe4 25: 36 in all.
  // Black men: Pe5 25, pawns 10, Ra8 -5, Nb8 -18, Bc8 -10, Qd8 0, Ke8 10, Bf8 8,
  //   Ng8 -20 + centre 2 (f6) + mobility[3] 4 = -14, Rh8 -5: 1 in all.
  // Pawn adjustments: 2*18 + 2*(-36) - 10 - 16 = -62 each.
  // W = -55 + 36 - 62 = -81, B = -70 + 1 - 62 = -131; Black to move: -131 + 81.
  EXPECT_EQ(explainEvaluation(-FULL, FULL, e), -50);
  EXPECT_EQ(e.path, EvalPath::Middlegame);
  EXPECT_EQ(e.steps[2].w, -55);
  EXPECT_EQ(e.steps[2].b, -70);
  EXPECT_EQ(developmentCount[0], 2);
  EXPECT_EQ(developmentCount[1], 1);
  EXPECT_EQ(manTerm(e, "f1"), 8);
  EXPECT_EQ(manTerm(e, "f3"), 21);
  EXPECT_EQ(manTerm(e, "g8"), -14);
  EXPECT_EQ(evaluate(-FULL, FULL), -50);
}

TEST_F(EvalTest, PawnlessMaterialScaling) {
  // K+R+B v K+R, no pawns: Bc1 -10 + centre 4 + mobility[7] 10 = 4, Ke1 -5,
  // Rh1 -5 + mobility[9] 14 + file 40 = 49: W 48. Rd8 4 + centre 12 +
  // mobility[10] 16 + file 40 (near the white king) = 72, Ke8 -5: B 67.
  // mb 330 / 4 = 82. Imbalance 330: W +50. Rook adjustments +60 each, no
  // pawns -100 each, trading down W -8*3, mating material +100 each:
  // W = 48 + 50 + 60 - 100 - 24 + 100 = 134, B = 67 + 60 - 100 + 100 = 127.
  const EvalExplanation e = explainFen("3rk3/8/8/8/8/8/8/2B1K2R w - - 0 1");
  EXPECT_EQ(e.score, 82 + 134 - 127);
  EXPECT_EQ(e.path, EvalPath::Endgame);
  EXPECT_EQ(e.steps[3].mb, 330);
  EXPECT_EQ(e.steps[4].mb, 82);
  // Black to move: -330 / 4 = -82 (toward zero), -82 + 127 - 134.
  EXPECT_EQ(evalFen("3rk3/8/8/8/8/8/8/2B1K2R b - - 0 1"), -89);
}

TEST_F(EvalTest, PassedPawnRace) {
  // White a5 against Black h7, kings e1 and h8, no pieces (pawn ending).
  // Pa5: 2 - 12 (isolated) - 8 + 150 + 8*5*(dist(h8,a6) 7 - dist(e1,a6) 5) = 212;
  //   moves 3, king 7 away from a8: unstoppable, race 3.
  // Ph7: 5 - 12 - 8 + 0, moves 7 - 1 = 6 not beaten by the king on e1 (3),
  //   g-file empty: + 8*2 = 1. Kings e1 -5, h8 -30.
  // W = 207 + 10 + 420 + 100 = 737, B = -29 + 10 + 100 = 81.
  EvalExplanation e = explainFen("7k/7p/8/P7/8/8/8/4K3 w - -");
  EXPECT_EQ(e.score, 656);
  EXPECT_EQ(stepGain(e, 7, true), 600 - 60 * 3);
  EXPECT_EQ(passerRace[0], 3);
  EXPECT_EQ(unstoppablePassers[0], 1);
  EXPECT_EQ(manTerm(e, "a5"), 212);
  EXPECT_EQ(manTerm(e, "h7"), 1);

  // Black to move: moves 4, still unstoppable against h8: 600 - 240.
  e = explainFen("7k/7p/8/P7/8/8/8/4K3 b - -");
  EXPECT_EQ(stepGain(e, 7, true), 360);
  EXPECT_EQ(e.score, 81 - (207 + 10 + 360 + 100));

  // King e8, Black to move: distance 4 is not above 4. Pa5: -18 + 150 +
  // 8*5*(4 - 5) = 92, b-file empty: +40 = 132. Ke8 -5.
  // W = 127 + 10 + 100 = 237, B = -4 + 10 + 100 = 106.
  e = explainFen("4k3/7p/8/P7/8/8/8/4K3 b - -");
  EXPECT_EQ(stepGain(e, 7, true), 0);
  EXPECT_EQ(unstoppablePassers[0], 0);
  EXPECT_EQ(manTerm(e, "a5"), 132);
  EXPECT_EQ(e.score, 106 - 237);
}

TEST_F(EvalTest, SquareRuleCountsDoubleStepAndOccupiedSquares) {
  // Pawn b2, black king h8 six steps from b8.
  evalFen("7k/8/8/8/8/8/1P6/4K1N1 w - -");  // b3, b4 empty: 6 - 1 = 5 < 6
  EXPECT_EQ(unstoppablePassers[0], 1);
  EXPECT_EQ(passerRace[0], 5);
  evalFen("7k/8/8/8/1N6/8/1P6/4K3 w - -");  // knight on b4: 6 + 1 = 7
  EXPECT_EQ(unstoppablePassers[0], 0);
  EXPECT_EQ(passerRace[0], 8);
}

// -------------------------------------------------------- piece terms

TEST_F(EvalTest, TrappedBishopsScoreOnlyTheTrap) {
  const struct {
    const char* fen;
    const char* square;
    int value;
  } cases[] = {
      {"rnbqkbnr/B1pppppp/1p6/8/8/8/PPPPPPPP/RN1QKBNR w KQkq - 0 1", "a7", -270},  // b6 and c7
      {"rnbqkbnr/B2ppppp/1p6/8/8/8/PPPPPPPP/RN1QKBNR w KQkq - 0 1", "a7", -130},   // b6 only
      {"rn1qkbnr/pppppppp/8/8/8/1P6/b1PPPPPP/RNBQKBNR w KQkq - 0 1", "a2", -170},  // Black: b3 and c2
      {"rnbqkbnr/ppppp1pB/6p1/8/8/8/PPPPPPPP/RNBQK1NR w KQkq - 0 1", "h7", -70},   // g6 only
      {"4k3/B1p5/1p6/8/8/8/8/4K3 w - -", "a7", -180},                              // endgame
      {"4k3/B7/1p6/8/8/8/8/4K3 w - -", "a7", -140},
      {"4k3/8/8/8/8/1P6/b1P5/4K3 b - -", "a2", -180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    EXPECT_EQ(manTerm(explainFen(c.fen), c.square), c.value);
  }
}

TEST_F(EvalTest, BishopTableAndHemmedBishops) {
  const struct {
    const char* why;
    const char* fen;
    const char* square;
    int value;
  } cases[] = {
      // Endgame: table + centre + mobility. Bh4: -15 + 2 (f6) + mobility[6] 8.
      {"white bishop h4", "4k3/p7/8/8/7B/8/P7/4K3 w - -", "h4", -5},
      // Black's h5 holds -10, not the mirror's -15: -10 + 2 (f3) + 8.
      {"black bishop h5", "4k3/p7/8/7b/8/8/P7/4K3 w - -", "h5", 0},
      // Middlegame a6 facing b5: base -40, table -10, mobility[1] -5 (b7), proximity[4] 5.
      {"white bishop a6, black pawn b5", "rnbqkbnr/p1pppppp/B7/1p6/8/8/PPPPPPPP/RNBQK1NR w KQkq - 0 1", "a6", -50},
      {"black bishop a3, white pawn b4", "rnbqk1nr/pppppppp/8/8/1P6/b7/P1PPPPPP/RNBQKBNR w KQkq - 0 1", "a3", -50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(manTerm(explainFen(c.fen), c.square), c.value);
  }
}

TEST_F(EvalTest, EndgameRookFileBonusDiffersBetweenColours) {
  // Kings e1/e8, no pawns. Ra1: -5 + mobility[8] 12 + file 40 = 47; Rd1: 4 +
  // centre 12 + 12 + file 10 + 40 = 78. Ra8: -5 + 12 + 0 = 7; Rd8: 4 + 12 +
  // 12 + 40 = 68.
  const EvalExplanation e = explainFen("r2rk3/8/8/8/8/8/8/R2RK3 w - -");
  EXPECT_EQ(manTerm(e, "a1"), 47);
  EXPECT_EQ(manTerm(e, "d1"), 78);
  EXPECT_EQ(manTerm(e, "a8"), 7);
  EXPECT_EQ(manTerm(e, "d8"), 68);
}

TEST_F(EvalTest, EndgameQueenOnTheSeventh) {
  // Qa7: 20 (seventh) - 20 + activity (10 on rank 7 + centre 8 + mobility[18] 16)
  // + proximity[4] 15 = 49. Qa2: 20 - 20 + (0 + 8 + 16) + 15 = 39.
  const EvalExplanation e = explainFen("4k3/Q6p/8/8/8/8/q6P/4K3 w - -");
  EXPECT_EQ(manTerm(e, "a7"), 49);
  EXPECT_EQ(manTerm(e, "a2"), 39);
}

TEST_F(EvalTest, EndgameKingOpposition) {
  // Kings e4/e6, one piece each, White to move: kingEnd[e4] 30 - 20, kingEnd[e6] 20 + 20.
  EvalExplanation e = explainFen("r7/8/4k3/8/4K3/8/P7/7R w - -");
  EXPECT_EQ(manTerm(e, "e4"), 10);
  EXPECT_EQ(manTerm(e, "e6"), 40);
  e = explainFen("r7/8/4k3/8/4K3/8/P7/7R b - -");
  EXPECT_EQ(manTerm(e, "e4"), 50);
  EXPECT_EQ(manTerm(e, "e6"), 0);
}

TEST_F(EvalTest, UndevelopedQueenIsNotRemembered) {
  // 1.d4 d5 2.Bf4 Bf5 3.e3 e6 4.Nf3 Nf6 5.Nc3 Nc6 6.Qd3: White's count 5
  // (d2, c1, e2, g1, b1): the queen off its first two ranks scores -20 only.
  play("d2d4 d7d5 c1f4 c8f5 e2e3 e7e6 g1f3 g8f6 b1c3 b8c6 d1d3");
  EvalExplanation e;
  explainEvaluation(-FULL, FULL, e);
  EXPECT_EQ(developmentCount[0], 5);
  EXPECT_EQ(manTerm(e, "d3"), -20);
  EXPECT_EQ(queenSquare[0], 0);
}

TEST_F(EvalTest, RookPairsAndRookWithQueen) {
  // FEN set-up without castling rights: castled, and every development
  // square counts as moved, so with piece material of 2170 or more (the
  // development terms run) the rooks are active (count 7).
  const struct {
    const char* why;
    const char* fen;
    int gain;
  } cases[] = {
      {"rooks c7 d7, black king on rank 8", "6k1/2RR1ppp/8/8/8/4B3/5PPP/3Q2K1 w - - 0 1", 40},
      {"rooks c7 d7, black king on rank 6", "8/2RR1ppp/6k1/8/8/4B3/5PPP/3Q2K1 w - - 0 1", 30},
      {"rooks d2 d3 on the open d-file", "6k1/5ppp/8/8/4B3/3R4/3R1PPP/4Q1K1 w - - 0 1", 30},
      {"rook c7 with queen d7", "6k1/2RQ1ppp/8/8/8/4BN2/5PPP/4B1K1 w - - 0 1", 30},
      {"rook d1 with queen d3 on the open d-file", "6k1/5ppp/8/8/8/3QBN2/5PPP/3RB1K1 w - - 0 1", 20},
      {"rooks c2 d2, white king on rank 1: Black gets 40", "3q2k1/5ppp/4b3/8/8/8/2rr1PPP/6K1 b - - 0 1", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const EvalExplanation e = explainFen(c.fen);
    ASSERT_EQ(e.path, EvalPath::Middlegame);
    EXPECT_EQ(stepGain(e, 9, sideToMove == WHITE), c.gain);
    EXPECT_EQ(stepGain(e, 9, sideToMove != WHITE), 0);
  }
}

TEST_F(EvalTest, KnightOutposts) {
  // White knight e5 (outpost value 16), no black pawn on the d- or f-file:
  // safe 16; defended by the pawn d4, so + 16 + 8 unless Black has a knight
  // or a bishop on the knight's colour (e5 is dark): then + 8.
  const struct {
    const char* why;
    const char* fen;
    int gain;
  } cases[] = {
      {"no black minor", "r2qk2r/pp4pp/8/4N3/3P4/8/PP4PP/R2QK2R w - - 0 1", 40},
      {"black bishop on light c8", "r1bqk2r/pp4pp/8/4N3/3P4/8/PP4PP/R2QK2R w - - 0 1", 40},
      {"black bishop on dark f8", "r2qkb1r/pp4pp/8/4N3/3P4/8/PP4PP/R2QK2R w - - 0 1", 24},
      {"black knight", "r2qk1nr/pp4pp/8/4N3/3P4/8/PP4PP/R2QK2R w - - 0 1", 24},
      {"black pawn f7 can still attack: not safe", "r2qk2r/pp3ppp/8/4N3/3P4/8/PP4PP/R2QK2R w - - 0 1", 24},
      {"not defended: safe part only", "r2qk2r/pp4pp/8/4N3/8/8/PP4PP/R2QK2R w - - 0 1", 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const EvalExplanation e = explainFen(c.fen);
    ASSERT_EQ(e.path, EvalPath::Middlegame);
    EXPECT_EQ(stepGain(e, 7, true), c.gain);
  }
}

// ------------------------------------------------ development and shelter

TEST_F(EvalTest, KingShelter) {
  const struct {
    const char* why;
    const char* fen;
    bool white;
    int value;
  } cases[] = {
      {"king g1, f2 g2 h2: 8 + 12 + 8, Black's piece material 3330",
       "rnbqkbnr/5ppp/8/8/8/8/5PPP/6K1 w Kk - 0 1", true, 28},
      {"g3 with the bishop on g2: 8 + 12 + 8", "rnbqkbnr/5ppp/8/8/8/6P1/5PBP/6K1 w Kk - 0 1", true, 28},
      {"g3 without the bishop: 8 + 4 + 8", "rnbqkbnr/5ppp/8/8/8/6P1/5P1P/6K1 w Kk - 0 1", true, 20},
      {"Black's piece material 1650: 28 * 1650 / 3330", "2bqkb2/5ppp/8/8/8/8/5PPP/R2Q1RK1 w Kk - 0 1", true, 13},
      {"white king f1: central rule, every file covered", "rnbq1k1r/4pppp/8/8/8/4B3/4PPPP/RNBQ1KNR w - - 0 1",
       true, 0},
      {"black king f8: wing rule, f7 g7 h7: 8 + 16 + 8", "rnbq1k1r/4pppp/8/8/8/4B3/4PPPP/RNBQ1KNR w - - 0 1",
       false, 32},
      {"start position: central rule, all files covered", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       true, 0},
      {"open e-file (no pawn of either colour), d-file without black pawns: -24 - 8",
       "rnbqkbnr/ppp2ppp/8/8/8/8/PPPP1PPP/RNBQKBNR w KQkq -", true, -32},
      {"open e- and d-files: -24 - 16", "rnbqkbnr/ppp2ppp/8/8/8/8/PP3PPP/RNBQKBNR w KQkq -", true, -40},
      // Kings near each other on the king side (FEN: both castled, no storm at equal files).
      {"black king g8, white pawns g6 and g5: 8 - 8 (no g-pawn) + 8 - 8 - 4, both ranks count",
       "r1bq1rk1/5p1p/6P1/6P1/8/4NB2/5P1P/RNBQ1RK1 b - - 0 1", false, -4},
      {"white king g1, black pawns g3 and g4: 8 - 12 (no g-pawn) + 8 - 8, first rank only",
       "rnbq1rk1/5p1p/4nb2/8/6p1/6p1/5P1P/R1BQ1RK1 w - - 0 1", true, -4},
      {"storm on g1 by f4 -12, g5 -12, h4 -18 against 28, Black's piece material 2680: -14 * 2680 / 3330",
       "2kr1bnr/pppq4/8/6p1/5p1p/8/5PPP/RNBQ1RK1 w - - 0 1", true, -11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const EvalExplanation e = explainFen(c.fen);
    ASSERT_EQ(e.path, EvalPath::Middlegame);
    EXPECT_EQ(stepGain(e, 3, c.white), c.value);
  }
  // The example's 1665 (no board has it: counters set by hand): 28 * 1665 / 3330.
  load("rnbqkbnr/5ppp/8/8/8/8/5PPP/R2Q1RK1 w Kk - 0 1");
  material[1] = 1665 + 300;
  EvalExplanation e;
  explainEvaluation(-FULL, FULL, e);
  ASSERT_EQ(e.path, EvalPath::Middlegame);
  EXPECT_EQ(stepGain(e, 3, true), 14);
}

TEST_F(EvalTest, DevelopmentSkippedBelowMiddlegameMaterial) {
  // Both piece materials 1820 (< 2170): no development terms, counts 0.
  const EvalExplanation e = explainFen("rnb1kbn1/ppppppp1/8/8/8/8/PPPPPPPP/RNB1KBN1 w - - 0 1");
  ASSERT_EQ(e.path, EvalPath::Middlegame);
  EXPECT_EQ(e.steps[2].w, 0);
  EXPECT_EQ(e.steps[2].b, 0);
  EXPECT_EQ(developmentCount[0], 0);
  EXPECT_EQ(developmentCount[1], 0);
}

// ------------------------------------------------------------ pawn terms

TEST_F(EvalTest, PawnTerms) {
  const struct {
    const char* why;
    const char* fen;
    const char* square;
    int value;
  } cases[] = {
      // Middlegame (queens and rooks on the board).
      {"e4 doubled over e2: 25 - 10, then not free", "r2qk2r/pppppppp/8/8/4P3/8/4PPPP/R2QK2R w - - 0 1", "e4",
       15},
      {"the rear e2 pawn loses nothing for doubling: -20, duo with f2 (+0)",
       "r2qk2r/pppppppp/8/8/4P3/8/4PPPP/R2QK2R w - - 0 1", "e2", -20},
      {"passed e5, knight on e6, opponent two pieces (S 100): 16 - 10 isolated - 8 + 100 - 50",
       "4kb2/8/4n3/4P3/8/8/8/R2QK2R w - - 0 1", "e5", 48},
      {"rank 3 never gets passed-pawn terms in the middlegame: -2 - 8 isolated",
       "4k3/8/8/8/8/6P1/8/R2QK2R w - - 0 1", "g3", -10},
      // Endgame.
      {"endgame e4 doubled over e2: 25 - 20, isolated - 20, not free", "4k3/4p3/8/8/4P3/8/4P3/4K3 w - -", "e4",
       -15},
      {"endgame white duo d4 e4: 25 - 4 (not free)", "4k3/3pp3/8/8/3PP3/8/8/4K3 w - -", "d4", 21},
      {"endgame black duo d5 e5: 25 + 4 (not free)", "4k3/8/8/3pp3/8/8/3PP3/4K3 w - -", "d5", 29},
      {"endgame passed c3, opponent three pieces: -2 - 16 isolated - 8 + S 10", "rnb1k3/8/8/8/8/2P5/8/4K3 w - -",
       "c3", -16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.why) + " | " + c.fen);
    EXPECT_EQ(manTerm(explainFen(c.fen), c.square), c.value);
  }
}

// ------------------------------------------- positions from real games

// Whole scores worked out term by term from the rules, with the tool's
// explanation beside them. Opening positions are played from the start
// position, so that move counters and castling flags are those of the game;
// finished games and endgames are set up from FEN (castled, every square
// counted as moved). "men" is the sum of a side's piece-loop terms.
struct GameCase {
  const char* name;
  const char* moves;  // from the start position, or nullptr
  const char* fen;
  int expected;
};

const GameCase GAME_CASES[] = {
    // Both castled, Black to move. Development W 20 + 10 (e4) - 35 (count 4) = -5, B 20 + 10 - 5 (count 6)
    // = 25. Shelter W f2 g2 h3: 8 + 12 + 8 = 28, B f7 g7 h7: 8 + 16 + 8 = 32. Men W 75 (Nb1 -23, Bb3 17,
    // Nf3 21, Kg1 50, ...), B 126 (Nc6 23, Nf6 23, Bc8 8, Qd8 -11, Ra8 -9, Rf8 -6, Kg8 50, ...). Pawn
    // adjustments -62 each. W 36, B 121: 121 - 36.
    {"Ruy Lopez, closed, 9.h3",
     "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3", nullptr, 85},
    // Black to move. Development W 10 - 20 = -10, B 10 - 35 = -25. Shelter B -8 (no white d-pawn).
    // Men W 124 (Be3 36, Nc3 23, Nb3 11, ...), B 71 (Be6 28, Nf6 23, d6 backward 0, ...).
    // Adjustments (7 pawns) 24 - 48 - 26 = -50 each. W 64, B -12: -12 - 64.
    {"Sicilian Najdorf, English attack, 8.f3",
     "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6 f2f3", nullptr, -76},
    // White to move. Development W 10 - 20 = -10, B 20 + 10 - 20 = 10. Shelter B f7 g7 h6: 32.
    // Men W 110 (Bh4 -2, d4 duo 29, c4 duo 4, ...), B 118 (Nf6 25, Be7 11, Nb8 -14, Kg8 50, ...).
    // Adjustments -62 each. W 38, B 98.
    {"Queen's Gambit Declined, Tartakower, 7...b6",
     "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 h7h6 g5h4 b7b6", nullptr, -60},
    // White to move, both castled, both counts 6 (rooks and queens active). Development 25 each.
    // Shelter W 28, B 8 + 16 (g6 with Bg7) + 8 = 32. Men W 154 (Ra1 -11, Qd1 5, Rf1 -6, ...),
    // B 130 (Bg7 18, Ne7 3, Qd8 -11, ...). Adjustments -62 each. W 145, B 125.
    {"King's Indian, Mar del Plata, 8...Ne7",
     "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6 g1f3 e8g8 f1e2 e7e5 e1g1 b8c6 d4d5 c6e7", nullptr, 20},
    // Black to move, a pawn up (mb 100). Development W 20 + 10 - 40 (fewer pawns) - 5 = -15, B -35.
    // Shelter W 28, B -24 (open e-file). Men W 161 (Bc4 33, d4 isolated 15, ...), B 86 (Ne4 45,
    // Bb4 20, ...). Adjustments W 12 - 24 - 26 = -38, B 24 - 48 - 26 = -50. W 136, B -23.
    {"Italian game, Moeller attack, 8.O-O",
     "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d4 e5d4 c3d4 c5b4 b1c3 f6e4 e1g1", nullptr, -59},
    // Opera game (1858), final position, Black to move; mb 1110. No development (piece materials
    // 850 and 2160). Shelter W 4 * 2160 / 3330 = 2, B -16 * 850 / 3330 = -4. Men W 93 (Bg5 34, ...),
    // B 18 (Qe6 -20, ...). Imbalance B 160; W rook -24; trading down B -48. W 71, B 126.
    {"Opera game, 17.Rd8#",
     "e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 c1g5 b7b5 c3b5 "
     "c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7 b3b8 d7b8 d1d8",
     nullptr, 1165},
    // Immortal game (1851), final position, Black to move; mb 2260. Development W -5, B -35. Shelter
    // W -12. Men W 49 (Nd5 45, Ke2 -20, g4 backward -16, ...), B -30 (Bg1 31, Kd8 -20, d7 -30, ...).
    // Imbalance B 160; outpost Nd5 16; adjustments W 2, B -26; trading down B -80. W 50, B -11.
    {"Immortal game, 23.Be7#",
     "e2e4 e7e5 f2f4 e5f4 f1c4 d8h4 e1f1 b7b5 c4b5 g8f6 g1f3 h4h6 d2d3 f6h5 f3h4 h6g5 h4f5 c7c6 g2g4 "
     "h5f6 h1g1 c6b5 h2h4 g5g6 h4h5 g6g5 d1f3 f6g8 c1f4 g5f6 b1c3 f8c5 c3d5 f6b2 f4d6 c5g1 e4e5 b2a1 "
     "f1e2 b8a6 f5g7 e8d8 f3f6 g8f6 d6e7",
     nullptr, 2199},
    // Evergreen game (1852), final position, Black to move; mb 1310. Development W 20, B -5. Shelter
    // W (28 - 12) * 2690 / 3330 = 12, B -8 * 1180 / 3330 = -2. Men W 178 (Rd1 62, Bd7 40, ...),
    // B 26 (Qf3 51, Bb7 38, Rb8 30, Rg8 shut in -80, ...). Imbalance B 160; adjustments W -12, B 8;
    // trading down B -64. W 198, B 123.
    {"Evergreen game, 24.Bxe7#",
     "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 b2b4 c5b4 c2c3 b4a5 d2d4 e5d4 e1g1 d4d3 d1b3 d8f6 e4e5 f6g6 f1e1 "
     "g8e7 c1a3 b7b5 b3b5 a8b8 b5a4 a5b6 b1d2 c8b7 d2e4 g6f5 c4d3 f5h5 e4f6 g7f6 e5f6 h8g8 a1d1 h5f3 "
     "e1e7 c6e7 a4d7 e8d7 d3f5 d7e8 f5d7 e8f8 a3e7",
     nullptr, 1235},
    // Game of the century (1956), final position, White to move; endgame phase (1310 and 1500), mb
    // -490. Men W 20 (Ne5 33, Qb8 0, ...), B 135 (Rc2 34 on the seventh, b5 passed 78, Nc3 27, ...).
    // Pawns W 20, B 50; imbalance B 20; queen W 30; outpost Nc3 10; knight adjustment W -18; bishop
    // pair B 60; trading down B -48; mating material 100 each. W 152, B 327.
    {"Game of the century, 41...Rc2#", nullptr, "1Q6/5pk1/2p3p1/1p2N2p/1b5P/1bn5/2r3P1/2K5 w - - 16 42", -665},
    // Saavedra position, White to move; mb -420. Men W 428 (c6 passed: 12 - 16 - 8 + 200 + 8*6*5),
    // B 14 (Rd5 44, Ka1 -30). Pawns W 10; imbalance B 50; rook adjustment B 60; one pawn W -50, none
    // B -100; trading down B -8; mating material 100 each. W 488, B 116.
    {"Saavedra position", nullptr, "8/8/1KP5/3r4/8/8/8/k7 w - - 0 1", -48},
    // Lucena position, White to move; mb 100. Men W 301 (Rc1 82, b7 259 with the king in front,
    // Kb8 -40 in opposition), B 104 (Ra2 89 on the seventh near the king, Kd8 15). Pawns W 10;
    // rook adjustments W 48, B 60; pawn penalties W -50, B -100; mating material 100 each.
    {"Lucena position", nullptr, "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1", 345},
    // Typical endings. Opposite bishops: men W -19 (d5 blockaded -17), B 8; pawns W 40, B 30;
    // mb 100 / 2; mating material 100 each. W 121, B 138.
    {"opposite-coloured bishops", nullptr, "8/5k2/3b2p1/p2P3p/P1B4P/6P1/5K2/8 w - - 0 1", 33},
    // Knight against bad bishop: men W 118 (d5 protected passer 41, Nf5 28, Kd3 20, ...), B 17;
    // pawns W 60, B 50; outpost Nf5 12 (defended by e4, bishop on the other colour); knight
    // adjustment 6; mating material 100 each. W 296, B 167; mb 90.
    {"knight against bad bishop", nullptr, "8/4k3/1p1b2p1/pP1PpNPp/P3P2P/3K4/8/8 w - - 0 1", 219},
};

TEST_F(EvalTest, PositionsFromRealGames) {
  for (const GameCase& c : GAME_CASES) {
    SCOPED_TRACE(c.name);
    newGame();
    if (c.moves)
      play(c.moves);
    else
      setupFromFen(c.fen);
    EXPECT_EQ(evaluate(-FULL, FULL), c.expected);
  }
}

// -------------------------------------------- tables at their limits

TEST_F(EvalTest, CountsBeyondTheTables) {
  // Nine white pawns and a knight: knightPawnAdjust reads its entry for 8 (+18).
  EvalExplanation e = explainFen("4k3/8/8/8/P7/PPPPPPPP/8/1N2K3 w - -");
  ASSERT_EQ(e.path, EvalPath::Endgame);
  EXPECT_EQ(stepGain(e, 10, true), 18);
  // Eight black pieces: passedPawnBonus reads its last row, S = 100 on rr 6.
  // Pe6: 16 - 10 isolated - 8 + 100 (e7 empty, isolated: no +10).
  e = explainFen("nnnnk3/nnnn4/4P3/8/8/8/8/R2QK2R w - -");
  ASSERT_EQ(e.path, EvalPath::Middlegame);
  EXPECT_EQ(manTerm(e, "e6"), 98);
}

// Places men as the board editor can: any square, pawns on the first and
// last ranks, several kings, counters that need not match the board.
struct EditedBoard {
  EditedBoard() {
    std::memcpy(board, emptyBoard, sizeof board);
    for (int i = 0; i < 2; i++) material[i] = pieceCount[i] = pawnCount[i] = 0;
  }
  EditedBoard& put(int sq, int piece) {
    board[sq] = piece;
    const int side = piece > 0 ? 0 : 1, type = piece > 0 ? piece : -piece;
    if (type == KING) {
      kingSquare[side] = sq;
    } else {
      material[side] += pieceValue[type];
      (type == PAWN ? pawnCount : pieceCount)[side]++;
    }
    return *this;
  }
  void finish(bool clearTables = true) {
    castled[0] = castled[1] = 1;
    for (int s = 21; s <= 98; s++) moveCounts[s] = 1;
    gamePly = searchPly = fiftyCounter = epSquare = 0;
    sideToMove = WHITE;
    syncMenSets();
    computeHashKey();
    if (clearTables) clearHashTables();
  }
};

// Every window and side on the current board; the position must come back
// unchanged and the explanation must agree with the plain evaluation.
void evaluateEverywhere() {
  int savedBoard[120], savedCounts[120];
  std::memcpy(savedBoard, board, sizeof board);
  std::memcpy(savedCounts, moveCounts, sizeof moveCounts);
  const int windows[][2] = {{-FULL, FULL}, {-10, 10}, {3000, 4000}, {-4000, -3000}};
  for (int side : {WHITE, BLACK})
    for (const auto& w : windows) {
      sideToMove = side;
      computeHashKey();
      EvalExplanation e;
      const int explained = explainEvaluation(w[0], w[1], e);
      EXPECT_EQ(evaluate(w[0], w[1]), explained);
      EXPECT_EQ(std::memcmp(savedBoard, board, sizeof board), 0);
      EXPECT_EQ(std::memcmp(savedCounts, moveCounts, sizeof moveCounts), 0);
    }
}

// The middlegame pawn terms come from a cache keyed by the pawns alone; the
// passer parts must still follow the pieces of each board: the opponent's
// piece count, a blocker in front, the passer's support. Same pawns, other
// pieces, in a row (the first board fills the entry the others read); then
// a board with more passers than an entry holds.
TEST_F(EvalTest, PawnStructureCacheFollowsThePiecesOfEachBoard) {
  const char* boards[] = {
      "r2qk2r/pp3ppp/4P3/3P4/8/8/PP3PPP/R2QK2R w KQkq - 0 1",
      "r2qk2r/pp3ppp/3bP3/3P4/8/8/PP3PPP/R2QK2R w KQkq - 0 1",  // d5 blocked
      "r2qk1nr/pp3ppp/4P3/3P4/8/8/PP3PPP/R2QK2R b KQkq - 0 1",  // one more black piece
      "rn1qk2r/pp3ppp/4P3/3P4/8/8/PP3PPP/RN1QK2R w KQkq - 0 1",
      "r2qk2r/8/PPPPPPPP/P7/8/8/8/R2QK2R w - - 0 1",             // nine passers
  };
  for (const char* fen : boards) {
    SCOPED_TRACE(fen);
    load(fen);
    evaluateEverywhere();
  }
}

// The plain evaluation reads the king shelters from a cache; the explaining
// one computes them. Boards with the same pawns in a row (the first fills
// the entry), each changing one thing besides pawns that a shelter reads: a
// bishop on b2, g2, b7 or g7 in front of a knight-file pawn on the third
// rank, a king, a castling flag (the pawn storm counts only when both sides
// have castled).
TEST_F(EvalTest, ShelterCacheFollowsKingsBishopsAndCastling) {
  const struct {
    const char* fen;
    int castledWhite, castledBlack;
  } boards[] = {
      {"rnbq1rk1/ppppppbp/6p1/8/8/6P1/PPPPPPBP/RNBQ1RK1 w - - 0 1", 1, 1},
      {"rnbq1rk1/ppppppbp/6p1/8/8/6PB/PPPPPP1P/RNBQ1RK1 w - - 0 1", 1, 1},  // Bg2 to h3
      {"rnbq1rk1/pppppp1p/6pb/8/8/6PB/PPPPPP1P/RNBQ1RK1 w - - 0 1", 1, 1},  // Bg7 to h6
      {"rnbq1r1k/pppppp1p/6pb/8/8/6PB/PPPPPP1P/RNBQ1RK1 w - - 0 1", 1, 1},  // Kg8 to h8
      {"rnbq1r1k/pppppp1p/6pb/8/8/6PB/PPPPPP1P/RNBQ1R1K w - - 0 1", 1, 1},  // Kg1 to h1
      {"2kr3r/pbppqppp/1p6/8/8/1P6/PBPPQPPP/2KR3R w - - 0 1", 1, 1},
      {"2kr3r/pbppqppp/1p6/8/8/BP6/P1PPQPPP/2KR3R w - - 0 1", 1, 1},  // Bb2 to a3
      {"2kr3r/p1ppqppp/bp6/8/8/BP6/P1PPQPPP/2KR3R w - - 0 1", 1, 1},  // Bb7 to a6
      {"2kr1bnr/pppq4/8/6p1/5p1p/8/5PPP/RNBQ1RK1 w - - 0 1", 1, 1},   // storm on g1
      {"2kr1bnr/pppq4/8/6p1/5p1p/8/5PPP/RNBQ1RK1 w - - 0 1", 0, 1},
      {"2kr1bnr/pppq4/8/6p1/5p1p/8/5PPP/RNBQ1RK1 w - - 0 1", 1, 0},
  };
  for (const auto& b : boards) {
    SCOPED_TRACE(b.fen);
    load(b.fen);
    castled[0] = static_cast<uint8_t>(b.castledWhite);
    castled[1] = static_cast<uint8_t>(b.castledBlack);
    evaluateEverywhere();
  }
}

TEST_F(EvalTest, EditedBoardsWithSixtyFourMen) {
  // Every square taken: White on ranks 1-4, Black on ranks 5-8, pawns on the
  // first and last ranks too; then kings placed over men (counters keep
  // them), two per side.
  const int types[] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  EditedBoard full;
  int n = 0;
  for (int sq = 21; sq <= 98; sq++)
    if (emptyBoard[sq] != OFFBOARD) full.put(sq, rankOf(sq) <= 4 ? types[n++ % 5] : -types[n++ % 5]);
  full.put(35, KING).put(85, -KING).put(25, KING).put(95, -KING);  // e1 and e8 are remembered
  full.finish();
  evaluateEverywhere();
  EXPECT_EQ(pieceListLength[0], 32);
  EXPECT_EQ(pieceListLength[1], 32);

  // One side with 63 men.
  EditedBoard lone;
  for (int sq = 21; sq <= 98; sq++)
    if (emptyBoard[sq] != OFFBOARD) lone.put(sq, sq % 3 ? PAWN : QUEEN);
  lone.put(25, KING).put(98, -KING);
  lone.finish();
  evaluateEverywhere();
  EXPECT_EQ(pieceListLength[0], 63);
}

TEST_F(EvalTest, PawnsOnTheFirstAndLastRanks) {
  const struct {
    int whiteKing, blackKing;
    int whitePawns[2], blackPawns[2];
  } layouts[] = {
      {25, 95, {21, 98}, {24, 91}},  // kings e1/e8; white pawns a1 h8, black d1 a8
      {43, 76, {95, 28}, {25, 92}},  // kings c3/f6; white pawns e8 h1, black e1 b8
  };
  for (const auto& l : layouts)
    for (bool withPieces : {false, true}) {
      EditedBoard edit;
      edit.put(l.whiteKing, KING).put(l.blackKing, -KING);
      for (int i = 0; i < 2; i++) edit.put(l.whitePawns[i], PAWN).put(l.blackPawns[i], -PAWN);
      if (withPieces) edit.put(44, QUEEN).put(45, ROOK).put(46, ROOK).put(74, -QUEEN).put(75, -ROOK);
      edit.finish();
      evaluateEverywhere();
    }
}

// A small repeatable random source for edited boards: next(n) is in 0..n-1.
struct BoardRandom {
  uint32_t seed;
  int operator()(int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  }
};

TEST_F(EvalTest, RandomEditedBoards) {
  // Men of any kind on any square, overwriting one another as in the editor
  // (so counters may promise men that are gone), random castling flags and
  // move counters.
  BoardRandom next{12345};
  for (int round = 0; round < 400; round++) {
    EditedBoard edit;
    const int men = next(round % 2 ? 64 : 10);  // crowded boards and endgames
    for (int i = 0; i < men; i++) {
      const int sq = 21 + 10 * next(8) + next(8);
      edit.put(sq, (next(2) ? 1 : -1) * (1 + next(5)));
    }
    const int whiteKing = 21 + 10 * next(8) + next(8);
    int blackKing = 21 + 10 * next(8) + next(8);
    if (blackKing == whiteKing) blackKing = whiteKing == 21 ? 22 : 21;
    edit.put(whiteKing, KING).put(blackKing, -KING);
    edit.finish(false);
    castled[0] = static_cast<uint8_t>(next(2));
    castled[1] = static_cast<uint8_t>(next(2));
    for (int sq = 21; sq <= 98; sq++) moveCounts[sq] = next(2);
    evaluateEverywhere();
  }
}

// The line scans as the cells are walked: from the square, one direction at
// a time, across the empty cells up to the first occupied cell or the border.
int walkedScan(int sq, const int* directions, int n, int& count) {
  int centre = 0;
  for (int i = 0; i < n; i++)
    for (int t = sq + directions[i]; board[t] == EMPTY; t += directions[i]) {
      count++;
      centre += centreTable.value[t];
    }
  return centre;
}

TEST_F(EvalTest, LineScansAgreeWithWalkingTheCells) {
  // Random boards from empty to full, every square as the scan's start
  // (empty or not): the table must give the walk's count and centre sum
  // for the rook's, the bishop's and the queen's lines.
  BoardRandom next{777};
  for (int round = 0; round < 300; round++) {
    EditedBoard edit;
    const int men = next(65);
    for (int i = 0; i < men; i++) edit.put(21 + 10 * next(8) + next(8), next(2) ? PAWN : -ROOK);
    edit.finish(false);
    for (int sq = 21; sq <= 98; sq++) {
      if (board[sq] == OFFBOARD) continue;
      int counts[3] = {0, 0, 0}, walked[3] = {0, 0, 0};
      const int centres[3] = {lineScan<true, false>(sq, counts[0]), lineScan<false, true>(sq, counts[1]),
                              lineScan<true, true>(sq, counts[2])};
      const int walkedCentres[3] = {walkedScan(sq, ORTHOGONAL_DIRECTIONS, 4, walked[0]),
                                    walkedScan(sq, DIAGONAL_DIRECTIONS, 4, walked[1]),
                                    walkedScan(sq, ALL_DIRECTIONS, 8, walked[2])};
      for (int k = 0; k < 3; k++) {
        ASSERT_EQ(counts[k], walked[k]) << "square " << sq << " lines " << k << " round " << round;
        ASSERT_EQ(centres[k], walkedCentres[k]) << "square " << sq << " lines " << k << " round " << round;
      }
    }
  }
}

TEST_F(EvalTest, PromisedManMissingFallsBackToTheEndgameEvaluation) {
  // The editor overwrote a man without lowering the counters: the counters
  // promise a signature whose man is not on the board.
  const struct {
    const char* why;
    int men[4][2];  // square, piece (0 ends)
    int stale;      // piece whose counters stay, its man overwritten on e4
  } cases[] = {
      {"K+P v K without the pawn", {{25, KING}, {95, -KING}}, PAWN},
      {"K+B+N v K without the bishop", {{25, KING}, {95, -KING}, {22, KNIGHT}}, BISHOP},
      {"K+B+P v K without the pawn", {{25, KING}, {95, -KING}, {23, BISHOP}}, PAWN},
      {"K+B+P v K+B without the black bishop", {{25, KING}, {95, -KING}, {23, BISHOP}, {31, PAWN}}, -BISHOP},
      {"K+Q v K+P without the pawn", {{25, KING}, {95, -KING}, {24, QUEEN}}, -PAWN},
      {"K+Q v K+R without the rook", {{25, KING}, {95, -KING}, {24, QUEEN}}, -ROOK},
      {"K+R v K+N without the knight", {{25, KING}, {95, -KING}, {21, ROOK}}, -KNIGHT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EditedBoard edit;
    for (const auto& m : c.men)
      if (m[1]) edit.put(m[0], m[1]);
    edit.put(55, c.stale);
    board[55] = EMPTY;  // counters keep the man
    edit.finish();
    lazyCount = fullCount = 0;
    EvalExplanation e;
    explainEvaluation(-FULL, FULL, e);
    EXPECT_EQ(e.path, EvalPath::Endgame);
    evaluate(-FULL, FULL);
    EXPECT_EQ(fullCount, 1);
    evaluateEverywhere();
  }
}

// ------------------------------------------------------------- explain

TEST_F(EvalTest, ExplainingChangesNoCounterAndNoCacheEntry) {
  const struct {
    const char* fen;
    int alpha, beta;
    EvalPath path;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -FULL, FULL, EvalPath::Middlegame},
      {"rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 400, 500, EvalPath::LazyCut},
      {"4k3/8/8/8/8/8/8/3NKN2 w - -", -FULL, FULL, EvalPath::InsufficientMaterial},
      {"4k3/8/8/8/4K3/8/8/R7 w - -", -FULL, FULL, EvalPath::EndgameEvaluator},
      {"4k3/8/4K3/8/4P3/8/8/8 w - -", -FULL, FULL, EvalPath::EndgameEvaluator},
      {"3rk3/8/8/8/8/8/8/2B1K2R w - - 0 1", -FULL, FULL, EvalPath::Endgame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    load(c.fen);
    lazyCount = 7;
    fullCount = 9;
    const EvalCacheEntry before = entry();
    EvalExplanation e;
    const int explained = explainEvaluation(c.alpha, c.beta, e);
    EXPECT_EQ(e.path, c.path);
    EXPECT_EQ(lazyCount, 7);
    EXPECT_EQ(fullCount, 9);
    EXPECT_EQ(std::memcmp(&before, &entry(), sizeof before), 0);
    EXPECT_EQ(evaluate(c.alpha, c.beta), explained);
    if (c.path == EvalPath::Middlegame || c.path == EvalPath::Endgame) {
      const EvalStep& last = e.steps[e.stepCount];  // the result is mb + (W - B) for the mover
      EXPECT_EQ(explained, sideToMove == WHITE ? last.mb + last.w - last.b : last.mb + last.b - last.w);
      explainEvaluation(c.alpha, c.beta, e);  // now stored: the cache answers
      EXPECT_EQ(e.path, EvalPath::Cache);
    }
  }
}

// Every position of a short perft walk: evaluation leaves the position as it
// was and agrees with its explanation.
TEST_F(EvalTest, WalkPositionsAreLeftUnchanged) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
  };
  struct Walk {
    static void run(int depth) {
      int savedBoard[120];
      std::memcpy(savedBoard, board, sizeof board);
      const uint64_t key = hashKey;
      EvalExplanation e;
      const int explained = explainEvaluation(-FULL, FULL, e);
      evalCache[hashKey % static_cast<uint64_t>(evalCacheSize)].side = 0;
      ASSERT_EQ(evaluate(-FULL, FULL), explained);
      ASSERT_EQ(std::memcmp(savedBoard, board, sizeof board), 0);
      ASSERT_EQ(hashKey, key);
      if (depth == 0) return;
      generateMoves();
      for (int i = moveListStart[searchPly]; i < moveListStart[searchPly + 1]; i++) {
        makeMove(i);
        if (moverKingSafe()) run(depth - 1);
        takeBack();
      }
    }
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    load(fen);
    Walk::run(2);
    EXPECT_EQ(positionInconsistency(), nullptr);
  }
}

}  // namespace
