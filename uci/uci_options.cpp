// The UCI options: one table entry per option, offered in the "uci" reply
// and set by "setoption name NAME [value VALUE]". A new option is one more
// entry with the function that takes its value.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/frontend.h"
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

static const UciOption uciOptions[] = {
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

// Options whose value is a text ("type string").
struct UciTextOption {
  const char* name;
  const char* defaultValue;
  const char* (*apply)(const std::string& value);
};
static const UciTextOption uciTextOptions[] = {
    {"BookFile", "<empty>", setBookFile},
};

void printUciOptions() {
  for (const UciOption& o : uciOptions) {
    std::printf("option name %s type ", o.name);
    switch (o.type) {
      case UciOptionType::CHECK: std::printf("check default %s\n", o.defaultValue ? "true" : "false"); break;
      case UciOptionType::SPIN: std::printf("spin default %d min %d max %d\n", o.defaultValue, o.min, o.max); break;
      case UciOptionType::BUTTON: std::printf("button\n"); break;
    }
  }
  for (const UciTextOption& o : uciTextOptions)
    std::printf("option name %s type string default %s\n", o.name, o.defaultValue);
}

static char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

static bool sameText(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; i++)
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  return i == a.size() && b[i] == 0;
}

const UciOption* findUciOption(const std::string& name) {
  for (const UciOption& o : uciOptions)
    if (sameText(name, o.name)) return &o;
  return nullptr;
}

// Words after "setoption": "name", the name's words up to "value", then the
// value's words. The name is matched with single blanks between its words
// and without regard to case, as GUIs write names in either.
void setOptionCommand(const std::vector<std::string>& words) {
  size_t i = 1;
  if (i >= words.size() || !sameText(words[i], "name")) {
    std::printf("info string malformed setoption\n");
    return;
  }
  std::string name, value;
  bool hasValue = false;
  for (i++; i < words.size(); i++) {
    if (!hasValue && sameText(words[i], "value")) {
      hasValue = true;
      continue;
    }
    std::string& part = hasValue ? value : name;
    part += (part.empty() ? "" : " ") + words[i];
  }
  if (name.empty()) {
    std::printf("info string malformed setoption\n");
    return;
  }
  for (const UciTextOption& t : uciTextOptions)
    if (sameText(name, t.name)) {
      if (const char* refusal = t.apply(value)) std::printf("info string option %s: %s\n", t.name, refusal);
      return;
    }
  const UciOption* o = findUciOption(name);
  if (o == nullptr) {
    std::printf("info string unknown option %s\n", name.c_str());
    return;
  }
  int v = 0;
  if (o->type == UciOptionType::CHECK) {
    if (sameText(value, "true")) {
      v = 1;
    } else if (!sameText(value, "false")) {
      std::printf("info string option %s takes true or false, not '%s'\n", o->name, value.c_str());
      return;
    }
  } else if (o->type == UciOptionType::SPIN) {
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    if (value.empty() || *end != 0 || errno != 0 || n < o->min || n > o->max) {
      std::printf("info string option %s takes a number from %d to %d, not '%s'\n", o->name, o->min, o->max,
                  value.c_str());
      return;
    }
    v = static_cast<int>(n);
  }
  if (const char* refusal = o->apply(v)) std::printf("info string option %s: %s\n", o->name, refusal);
}
