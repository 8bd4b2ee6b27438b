// The program: its entry with the command-line arguments (main.cpp), the
// hooks it hands the search and the console, which alone know all three
// interfaces, and the bench.
#pragma once

// Hands the search what it calls back into the interfaces for (searchHooks):
// its look at input (the UCI or xboard driver's poll, a key at the
// console), the console's side-to-move line, the book and the xboard line
// before a move; and the console its handover to the drivers. Called once
// at start-up, before any think.
void connectSearchHooks();

// ---- Bench ----
// Standard input becomes a pipe that never gets data (input polling then
// never stops a search).
void silenceInput();
// thinkAndMove with standard output sent to /dev/null; its milliseconds.
double silentThink();
constexpr int BENCH_DEFAULT_DEPTH = 8;
struct BenchResult {
  long long nodes;
  double ms;
  long long nps() const { return ms > 0 ? static_cast<long long>(nodes * 1000.0 / ms) : 0LL; }
};
// Searches the built-in positions to depth, printing each one's nodes and
// then "bench DEPTH: N nodes M ms R nps"; silences standard input.
BenchResult runBench(int depth);
