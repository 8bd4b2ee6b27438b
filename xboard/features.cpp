// The xboard options and features: the feature lines of "protover", the
// options offered (the engine's options under names without blanks, and the
// resignation), "option NAME=VALUE", "cores" and "memory", and "bk".
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/book.h"
#include "game/game.h"
#include "game/notation.h"
#include "game/record.h"
#include "search/search.h"
#include "xboard/internal.h"
#include "xboard/xboard.h"

// ---- Options ----

int resignOption = 0;
static const char* setResign(int on) {
  resignOption = on;
  return nullptr;
}
static const UciOption RESIGN = {"Resign", UciOptionType::CHECK, 0, 0, 1, setResign};

constexpr char BOOK_FILE_OPTION[] = "BookFile";

// The options offered to the GUI: the UCI options of the same meaning under
// xboard's names (their values and effects are the same for both
// protocols), and the resignation. The names have no blanks: scripting
// clients split an "option NAME=VALUE" line at them.
struct XboardOption {
  const char* name;
  const UciOption* option;
};
static const std::vector<XboardOption>& xboardOptions() {
  static const std::vector<XboardOption> options = {
      {"LimitStrength", findUciOption("UCI_LimitStrength")},
      {"Elo", findUciOption("UCI_Elo")},
      {"ClearHash", findUciOption("Clear Hash")},
      {"MoveOverhead", findUciOption("Move Overhead")},
      {"MultiPV", findUciOption("MultiPV")},
      {"OwnBook", findUciOption("OwnBook")},
      {"BookSeed", findUciOption("BookSeed")},
      {"Resign", &RESIGN},
  };
  return options;
}

static void printOptionFeatures() {
  for (const XboardOption& x : xboardOptions()) {
    const UciOption& o = *x.option;
    switch (o.type) {
      case UciOptionType::CHECK: std::printf("feature option=\"%s -check %d\"\n", x.name, o.defaultValue); break;
      case UciOptionType::SPIN:
        std::printf("feature option=\"%s -spin %d %d %d\"\n", x.name, o.defaultValue, o.min, o.max);
        break;
      case UciOptionType::BUTTON: std::printf("feature option=\"%s -button\"\n", x.name); break;
    }
  }
  // The book's file, the one option whose value is a text.
  std::printf("feature option=\"%s -file %s\"\n", BOOK_FILE_OPTION, bookPath().c_str());
}

// The line without its line feed (and a carriage return before it), for
// the messages that name it.
static std::string lineText(const char* line) {
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void refuse(const char* reason, const char* line) {
  std::printf("Error (%s): %s\n", reason, lineText(line).c_str());
}

// A whole decimal number and nothing else (blanks around it allowed).
static bool wholeNumber(const std::string& text, long long& out) {
  const char* p = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &end, 10);
  if (end == p || errno != 0) return false;
  while (*end == ' ' || *end == '\t') end++;
  if (*end != 0) return false;
  out = v;
  return true;
}

// "option NAME=VALUE" (a button: "option NAME"): the value is checked
// against the option's type and range, and a bad one is refused with
// nothing changed.
void optionCommand(const char* line) {
  const std::string text = lineText(line);
  const size_t start = text.find_first_not_of(" \t", 6);
  const std::string rest = start == std::string::npos ? "" : text.substr(start);
  const size_t equals = rest.find('=');
  const std::string name = rest.substr(0, equals);
  const std::string value = equals == std::string::npos ? "" : rest.substr(equals + 1);
  if (name == BOOK_FILE_OPTION) {
    // An empty value: no book.
    const std::string refusal = useBookFile(value);
    if (!refusal.empty()) refuse(refusal.c_str(), line);
    return;
  }
  const XboardOption* found = nullptr;
  for (const XboardOption& x : xboardOptions())
    if (name == x.name) found = &x;
  if (found == nullptr) {
    refuse("unknown option", line);
    return;
  }
  const UciOption& o = *found->option;
  long long v = 0;
  if (o.type != UciOptionType::BUTTON) {
    if (!wholeNumber(value, v) || v < o.min || v > o.max) {
      char reason[96];
      if (o.type == UciOptionType::CHECK)
        std::snprintf(reason, sizeof reason, "option %s takes 0 or 1", found->name);
      else
        std::snprintf(reason, sizeof reason, "option %s takes a number from %d to %d", found->name, o.min, o.max);
      refuse(reason, line);
      return;
    }
  }
  if (const char* refusal = o.apply(static_cast<int>(v))) refuse(refusal, line);
}

// "cores N" and "memory N": the search threads and the table size, as the
// UCI options Threads and Hash set them. More than the engine can use is
// taken as its most; a count below 1 or no number is refused.
void resourceCommand(const char* line, const char* uciName) {
  const UciOption* o = findUciOption(uciName);
  long long v;
  const std::string text = lineText(line);
  const size_t blank = text.find_first_of(" \t");
  if (blank == std::string::npos || !wholeNumber(text.substr(blank), v) || v < 1) {
    refuse("bad value", line);
    return;
  }
  if (v > o->max) v = o->max;
  if (const char* refusal = o->apply(static_cast<int>(v))) refuse(refusal, line);
}

void printFeatures() {
  std::printf("feature name=0 myname=\"Velmora_II %s\"\n", VERSION_TEXT);
  std::printf("feature setboard=1 playother=1 colors=0 reuse=0\n");
  std::printf("feature analyze=1 ping=1 draw=1 variants=\"normal\"\n");
  std::printf("feature sigint=0 sigterm=0 ics=0 smp=1 memory=1 exclude=1 nps=0\n");
  printOptionFeatures();
  std::printf("feature done=1\n");
}

// "bk": the book's moves for the position with their shares of the weight,
// each line starting with a blank, and an empty line at the end.
void bookListCommand() {
  const std::vector<BookLine> lines = bookLines();
  long long total = 0;
  for (const BookLine& l : lines)
    if (l.legal) total += l.weight;
  if (total == 0) std::printf(" %s\n", bookPath().empty() ? "no book" : "no book moves");
  const std::vector<Move> legal = legalMoves();
  for (const BookLine& l : lines)
    if (l.legal && l.weight > 0)
      std::printf(" %s %.1f%%\n", sanText(l.move, legal).c_str(), 100.0 * l.weight / static_cast<double>(total));
  std::printf("\n");
}
