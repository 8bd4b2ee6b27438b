// Zobrist keys and the additive lagged Fibonacci generator (lags 24 and 55)
// that draws them. The generator is seeded once and never reset, so every new
// game gets the next keys of the same sequence.
#include "position/position.h"

uint64_t pieceKeys[14][100];
uint64_t sideKey[2];
uint64_t epKeys[99];

const uint32_t ZOBRIST_SEED[55] = {
    1410651636u, 3012776752u, 3497475623u, 2892145026u, 1571949714u, 3253082284u, 3489895018u, 387949491u,
    2597396737u, 1981903553u, 3160251843u, 129444464u,  1851443344u, 4156445905u, 224604922u,  1455067070u,
    3953493484u, 1460937157u, 2528362617u, 317430674u,  3229354360u, 117491133u,  832845075u,  1961600170u,
    1321557429u, 747750121u,  545747446u,  810476036u,  503334515u,  4088144633u, 2824216555u, 3738252341u,
    3493754131u, 3672533954u, 29494241u,   1180928407u, 4213624418u, 33062851u,   3221315737u, 1145213552u,
    2957984897u, 4078668503u, 2262661702u, 65478801u,   2527208841u, 1960622036u, 315685891u,  1196037864u,
    804614524u,  1421733266u, 2017105031u, 3882325900u, 810735053u,  384606609u,  2393861397u,
};

static uint32_t rngState[55];
static int rngWrite;
static int rngRead;
static bool rngSeeded = false;

uint32_t nextRandom() {
  if (!rngSeeded) {
    for (int i = 0; i < 55; i++) rngState[i] = ZOBRIST_SEED[i];
    rngWrite = 54;
    rngRead = 23;
    rngSeeded = true;
  }
  uint32_t x = rngState[rngWrite] + rngState[rngRead];
  rngState[rngWrite] = x;
  if (--rngWrite < 0) rngWrite = 54;
  if (--rngRead < 0) rngRead = 54;
  return x;
}

// A key is two draws: the low half first, then the high half.
static uint64_t drawKey() {
  uint64_t low = nextRandom();
  uint64_t high = nextRandom();
  return low | (high << 32);
}

void initZobrist() {
  for (int row = 0; row < 14; row++)
    for (int sq = 0; sq <= 98; sq++) pieceKeys[row][sq] = drawKey();
  sideKey[0] = drawKey();
  sideKey[1] = drawKey();
  for (int sq = 0; sq <= 98; sq++) epKeys[sq] = drawKey();
  hashKey = 0;
}

uint64_t hashKeyFromScratch() {
  uint64_t k = 0;
  for (int s = 21; s <= 98; s++)
    if (board[s] != EMPTY && board[s] != OFFBOARD) k ^= pieceKeys[board[s] + 7][s];
  k ^= sideKey[sideIndex(sideToMove)];
  if (epSquare != 0) k ^= epKeys[epSquare];
  return k;
}

void computeHashKey() { hashKey = hashKeyFromScratch(); }
