// Timings of the engine's hot functions (Google Benchmark), so that a change
// that slows one of them shows. Not a test: run build/tests/velmora_benchmarks.
#include <benchmark/benchmark.h>

#include "eval/eval.h"
#include "movegen/movegen.h"

namespace {

const char* const MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

// newGame() runs once per process. Later calls only load the position and clear the hash move and
// ordering tables, so an earlier benchmark's leftovers don't affect this one.
void setUp(const char* fen) {
  static bool started = false;
  if (!started) newGame();
  started = true;
  setupFromFen(fen);
  hashMove = {0, 0};
  clearOrderingTables();
}

void MakeAndTakeBack(benchmark::State& state) {
  setUp(MIDDLEGAME);
  generateMoves();
  // At ply 0 the list starts at index 0, so the start of the next ply's list is also the number of
  // moves.
  const int count = moveListStart[1];
  for (auto _ : state)
    for (int i = 0; i < count; i++) {
      makeMove(i);
      benchmark::DoNotOptimize(moverKingSafe());
      // Taken back whether or not the king was safe, since index i + 1 refers to the same root
      // position.
      takeBack();
    }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(MakeAndTakeBack);

void GenerateMoves(benchmark::State& state) {
  setUp(MIDDLEGAME);
  for (auto _ : state) {
    generateMoves();
    benchmark::DoNotOptimize(moveListStart[1]);
  }
}
BENCHMARK(GenerateMoves);

void GenerateCaptures(benchmark::State& state) {
  // White has captures to find here, such as d4xc5, Bf4xc7 and Nc3xd5.
  setUp("r1b1k2r/ppq2ppp/2n1pn2/2bp4/3P1B2/2N1PN2/PPQ2PPP/R3KB1R w KQkq - 0 1");
  for (auto _ : state) {
    generateCaptures();
    benchmark::DoNotOptimize(moveListStart[1]);
  }
}
BENCHMARK(GenerateCaptures);

void IsAttacked(benchmark::State& state) {
  setUp(MIDDLEGAME);
  // One iteration covers all 64 squares, a1 = 21 to h8 = 98; border cells between ranks, such as
  // 29 and 30, are skipped.
  for (auto _ : state)
    for (int sq = 21; sq <= 98; sq++)
      if (board[sq] != OFFBOARD) benchmark::DoNotOptimize(isAttacked(sq, BLACK));
}
BENCHMARK(IsAttacked);

void StaticExchange(benchmark::State& state) {
  setUp("1k1r3q/1ppn3p/p4b2/4p3/8/P2N2P1/1PP1R1BP/2K1Q3 w - - 0 1");
  for (auto _ : state) benchmark::DoNotOptimize(staticExchange(44, 75));  // Nd3xe5
}
BENCHMARK(StaticExchange);

// A full evaluation every time: the cache entry is emptied before each call.
void FullEvaluation(benchmark::State& state) {
  setUp(MIDDLEGAME);
  for (auto _ : state) {
    evalCache[hashKey % static_cast<uint64_t>(EVAL_CACHE_ENTRIES)] = EvalCacheEntry{};
    benchmark::DoNotOptimize(evaluate(-32000, 32000));
  }
}
BENCHMARK(FullEvaluation);

}  // namespace

BENCHMARK_MAIN();
