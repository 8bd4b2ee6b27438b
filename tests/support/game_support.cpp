/*
 * Lists the pawn pushes of both sides up front, then alternates one push each with a run of knight
 * moves until the game is long enough.
 */
#include "support/game_support.h"

std::vector<std::string> shufflingGame(int plies) {
  static const char* const knightCycle[4] = {"g1h3", "b8a6", "h3g1", "a6b8"};
  std::vector<std::string> whitePushes, blackPushes;
  // White's a to d pawns stop on the fifth rank and Black's e to h pawns on the fourth, so neither
  // side blocks the other.
  for (char file = 'a'; file <= 'd'; file++)
    for (char rank = '2'; rank <= '4'; rank++)
      whitePushes.push_back(std::string{file, rank, file, static_cast<char>(rank + 1)});
  for (char file = 'e'; file <= 'h'; file++)
    for (char rank = '7'; rank >= '5'; rank--)
      blackPushes.push_back(std::string{file, rank, file, static_cast<char>(rank - 1)});
  for (const char* m : {"e2e3", "f2f3", "g2g3"}) whitePushes.push_back(m);
  for (const char* m : {"b7b6", "c7c6", "d7d6"}) blackPushes.push_back(m);
  std::vector<std::string> game;
  size_t round = 0;
  while (static_cast<int>(game.size()) < plies) {
    // A block: one pawn push each, then 24 knight cycles (98 plies), so the
    // counter of plies without a pawn move stays below 100.
    if (round < whitePushes.size()) {
      game.push_back(whitePushes[round]);
      game.push_back(blackPushes[round]);
    }
    round++;
    for (int i = 0; i < 96 && static_cast<int>(game.size()) < plies + 4; i++) game.push_back(knightCycle[i % 4]);
  }
  // The last block may overshoot: for 100 plies the first block fills 98, then two pushes and four
  // knight moves make 104.
  game.resize(static_cast<size_t>(plies));
  return game;
}
