// The engine's options in UCI's form: the "option" lines of the "uci"
// reply, and "setoption name NAME [value VALUE]".
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "uci/uci.h"

void printUciOptions() {
  for (size_t k = 0; k < uciOptionCount; k++) {
    const UciOption& o = uciOptions[k];
    std::printf("option name %s type ", o.name);
    switch (o.type) {
      case UciOptionType::CHECK: std::printf("check default %s\n", o.defaultValue ? "true" : "false"); break;
      case UciOptionType::SPIN: std::printf("spin default %d min %d max %d\n", o.defaultValue, o.min, o.max); break;
      case UciOptionType::BUTTON: std::printf("button\n"); break;
    }
  }
  for (size_t k = 0; k < uciTextOptionCount; k++)
    std::printf("option name %s type string default %s\n", uciTextOptions[k].name, uciTextOptions[k].defaultValue);
}

// Words after "setoption": "name", the name's words up to "value", then the
// value's words. The name is matched with single blanks between its words
// and without regard to case, as GUIs write names in either.
void setOptionCommand(const std::vector<std::string>& words) {
  size_t i = 1;
  if (i >= words.size() || !sameOptionName(words[i], "name")) {
    std::printf("info string malformed setoption\n");
    return;
  }
  std::string name, value;
  bool hasValue = false;
  for (i++; i < words.size(); i++) {
    if (!hasValue && sameOptionName(words[i], "value")) {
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
  for (size_t k = 0; k < uciTextOptionCount; k++)
    if (const UciTextOption& t = uciTextOptions[k]; sameOptionName(name, t.name)) {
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
    if (sameOptionName(value, "true")) {
      v = 1;
    } else if (!sameOptionName(value, "false")) {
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
