// The engine's options: one table entry per option with the function that
// takes its value. UCI offers the table in its "uci" reply and sets it by
// "setoption"; xboard offers the options of the same meaning under its own
// names. A new option is one more entry here (and, for xboard, one line in
// its list of names).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/book.h"
#include "game/game.h"
#include "search/search.h"

int moveOverheadMs = MOVE_OVERHEAD_DEFAULT_MS;

// The default table: 32 MiB, exactly TRANS_TABLE_ENTRIES entries, indexed
// as the engine always has.
constexpr int DEFAULT_HASH_MB = 32;
#ifndef VELMORA_SMALL_TABLES
static_assert((static_cast<long long>(DEFAULT_HASH_MB) << 20) / static_cast<long long>(sizeof(TransEntry)) ==
                  TRANS_TABLE_ENTRIES,
              "the default Hash size is the engine's own table");
#endif

static const char* setHash(int megabytes) {
  const long long entries = (static_cast<long long>(megabytes) << 20) / static_cast<long long>(sizeof(TransEntry));
  return resizeTransTable(entries) ? nullptr : "not enough memory, the table is unchanged";
}

static const char* clearHash(int) {
  clearHashTables();
  return nullptr;
}

// "Ponder" tells the GUI that it may send "go ponder"; the engine ponders on
// every "go ponder" it gets, so the value asks nothing of it.
static const char* setPonder(int) { return nullptr; }

static const char* setMoveOverhead(int ms) {
  moveOverheadMs = ms;
  return nullptr;
}

// The count in force is always one that works: when the system grants
// fewer threads than asked for, the engine searches with those it started.
static const char* setThreads(int count) {
  const int before = searchThreads();
  if (setSearchThreads(count)) return nullptr;
  if (searchThreads() == before) return "not enough memory, the count is unchanged";
  static char refusal[80];
  std::snprintf(refusal, sizeof refusal, "%d of %d threads could be started, searching with %d", searchThreads(), count,
                searchThreads());
  return refusal;
}

// The strength limit: UCI_LimitStrength switches it on, at UCI_Elo. The
// seed of its choices comes from the clock, so that games differ.
static int limitStrength = 0;
static int limitElo = UCI_ELO_DEFAULT;
static void applyStrengthLimit() {
  setStrengthLimit(limitStrength ? limitElo : 0, static_cast<uint32_t>(clockMs()));
}

static const char* setLimitStrength(int on) {
  limitStrength = on;
  applyStrengthLimit();
  return nullptr;
}

static const char* setElo(int elo) {
  limitElo = elo;
  applyStrengthLimit();
  return nullptr;
}

static const char* setMultiPvOption(int lines) {
  multiPv = lines;
  return nullptr;
}

// The book: OwnBook plays from it, BookFile names it (read at once, and
// refused with the reason when it is no book), BookSeed starts its
// generator again (0: a seed from the clock).
static const char* setOwnBook(int on) {
  ownBook = on != 0;
  return nullptr;
}

static const char* setBookSeedOption(int seed) {
  useBookSeed(seed);
  return nullptr;
}

static const char* setBookFile(const std::string& path) {
  static std::string refusal;
  refusal = useBookFile(path);
  return refusal.empty() ? nullptr : refusal.c_str();
}

const UciOption uciOptions[] = {
    {"Hash", UciOptionType::SPIN, DEFAULT_HASH_MB, 1, 4096, setHash},
    {"Clear Hash", UciOptionType::BUTTON, 0, 0, 0, clearHash},
    {"Ponder", UciOptionType::CHECK, 0, 0, 1, setPonder},
    {"Move Overhead", UciOptionType::SPIN, MOVE_OVERHEAD_DEFAULT_MS, 0, 5000, setMoveOverhead},
    {"Threads", UciOptionType::SPIN, 1, 1, MAX_SEARCH_THREADS, setThreads},
    {"UCI_LimitStrength", UciOptionType::CHECK, 0, 0, 1, setLimitStrength},
    {"UCI_Elo", UciOptionType::SPIN, UCI_ELO_DEFAULT, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX, setElo},
    {"MultiPV", UciOptionType::SPIN, 1, 1, MAX_MULTI_PV, setMultiPvOption},
    {"OwnBook", UciOptionType::CHECK, 0, 0, 1, setOwnBook},
    {"BookSeed", UciOptionType::SPIN, 0, 0, 2147483647, setBookSeedOption},
};

const size_t uciOptionCount = sizeof uciOptions / sizeof uciOptions[0];

const UciTextOption uciTextOptions[] = {
    {"BookFile", "<empty>", setBookFile},
};
const size_t uciTextOptionCount = sizeof uciTextOptions / sizeof uciTextOptions[0];

static char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameOptionName(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; i++)
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  return i == a.size() && b[i] == 0;
}

const UciOption* findUciOption(const std::string& name) {
  for (size_t k = 0; k < uciOptionCount; k++)
    if (sameOptionName(name, uciOptions[k].name)) return &uciOptions[k];
  return nullptr;
}
