// The manual pages against the binaries: the options the engine offers in
// UCI ("uci") and in xboard (the "feature option=" lines), the features it
// declares, and the developer's tool's commands (its --help) are the ones
// the pages describe, with the same types, ranges and defaults, so the pages
// cannot fall behind the programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/tool_run.h"

namespace {

std::string readSource(const std::string& name) {
  std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/" + name);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The text of one roff line as man shows it, for the few requests the pages
// use: .B and .I join their arguments with blanks, .BR, .IR, .RB, .RI, .BI
// and .IB alternate fonts and join them without; double quotes group words;
// \- is a hyphen and font changes (\fB, \fR, ...) vanish.
std::string rendered(const std::string& line) {
  std::string out = line;
  if (!line.empty() && line[0] == '.') {
    const size_t blank = line.find(' ');
    const std::string request = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    const bool alternating = request.size() == 2 && request != "TP" && request != "SH" && request != "PP";
    // The arguments: a double quote that opens one groups it up to the next.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (size_t i = blank == std::string::npos ? line.size() : blank + 1; i < line.size(); i++) {
      const char c = line[i];
      if (c == '"' && !inWord) {
        quoted = inWord = true;
      } else if (c == '"' && quoted) {
        quoted = false;
      } else if (c == ' ' && !quoted) {
        if (inWord) words.push_back(word);
        word.clear();
        inWord = false;
      } else {
        word += c;
        inWord = true;
      }
    }
    if (inWord) words.push_back(word);
    out.clear();
    for (size_t i = 0; i < words.size(); i++) out += (i == 0 || alternating ? "" : " ") + words[i];
  }
  out = std::regex_replace(out, std::regex(R"(\\f[BIRP])"), "");
  out = std::regex_replace(out, std::regex(R"(\\-)"), "-");
  return out;
}

// The lines of section NAME (after ".SH NAME", up to the next .SH).
std::vector<std::string> section(const std::string& page, const std::string& name) {
  std::istringstream in(page);
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH ", 0) == 0) {
      inside = rendered(line) == name;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

// Each tagged paragraph of a section (".TP", then the tag line): the tag's
// text and the first line of its text.
std::map<std::string, std::string> taggedParagraphs(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> paragraphs;
  for (size_t i = 0; i + 2 < lines.size(); i++)
    if (lines[i] == ".TP") paragraphs[rendered(lines[i + 1])] = rendered(lines[i + 2]);
  return paragraphs;
}

// The options as the engine prints them, in the pages' words: "spin, 1 to
// 4096, default 32.", "check, default false.", "button.", "string, default
// empty.", keyed by name.
std::map<std::string, std::string> uciOptions() {
  EngineProcess engine(engineBinary());
  EXPECT_TRUE(engine.started());
  engine.writeLine("uci");
  const std::string answer = engine.readUntil("uciok\n");
  engine.writeLine("quit");
  EXPECT_FALSE(answer.empty()) << engine.pending();
  std::map<std::string, std::string> options;
  static const std::regex line(
      "option name (.+) type (spin|check|button|string)(?: default (\\S*))?(?: min (-?[0-9]+) max (-?[0-9]+))?");
  std::istringstream in(answer);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) {
      EXPECT_NE(l.rfind("option ", 0), 0u) << "an option line of an unknown form: " << l;
      continue;
    }
    const std::string type = m[2], value = m[3] == "<empty>" ? "empty" : m[3].str();
    options[m[1]] = type == "button" ? "button."
                    : type == "spin" ? "spin, " + m[4].str() + " to " + m[5].str() + ", default " + value + "."
                                     : type + ", default " + value + ".";
  }
  return options;
}

struct XboardAnswer {
  std::map<std::string, std::string> options;  // in the same words as above
  std::vector<std::string> features;           // "KEY=VALUE" of the other feature lines
};

XboardAnswer xboardAnswer() {
  EngineProcess engine(engineBinary());
  EXPECT_TRUE(engine.started());
  engine.writeLine("xboard");
  engine.writeLine("protover 2");
  const std::string answer = engine.readUntil("feature done=1\n");
  engine.writeLine("quit");
  EXPECT_FALSE(answer.empty()) << engine.pending();
  XboardAnswer x;
  static const std::regex option("feature option=\"(.+) -(check|spin|button|file)(?: (.*))?\"");
  static const std::regex pair(R"(([a-z]+)=("[^"]*"|\S+))");
  std::istringstream in(answer);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, option)) {
      const std::string type = m[2];
      std::istringstream values(m[3]);
      std::string value, lo, hi;
      values >> value >> lo >> hi;
      x.options[m[1]] = type == "button" ? "button."
                        : type == "spin" ? "spin, " + lo + " to " + hi + ", default " + value + "."
                                         : type + ", default " + (value.empty() ? "empty" : value) + ".";
    } else if (l.rfind("feature ", 0) == 0) {
      for (std::sregex_iterator it(l.begin(), l.end(), pair), end; it != end; ++it) x.features.push_back((*it)[0]);
    }
  }
  return x;
}

// xboard option names are compared without their blanks: the GUI shows
// either form, and client libraries split names at a blank.
std::map<std::string, std::string> withoutBlanks(const std::map<std::string, std::string>& options) {
  std::map<std::string, std::string> out;
  for (const auto& [name, text] : options) {
    std::string key = name;
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    out[key] = text;
  }
  return out;
}

// The first line of each option's paragraph states its type, range and
// default exactly as the engine declares them.
std::map<std::string, std::string> documented(const std::string& page, const std::string& name) {
  const std::vector<std::string> lines = section(page, name);
  EXPECT_FALSE(lines.empty()) << "no section " << name;
  return taggedParagraphs(lines);
}

TEST(ManualPages, UciOptionsAreTheEnginesOwn) {
  const std::map<std::string, std::string> engine = uciOptions();
  ASSERT_GE(engine.size(), 10u);
  EXPECT_EQ(documented(readSource("man/velmora.6"), "UCI OPTIONS"), engine);
}

TEST(ManualPages, XboardOptionsAndFeaturesAreTheEnginesOwn) {
  const XboardAnswer engine = xboardAnswer();
  ASSERT_GE(engine.options.size(), 8u);
  const std::string page = readSource("man/velmora.6");
  EXPECT_EQ(withoutBlanks(documented(page, "XBOARD OPTIONS")), withoutBlanks(engine.options));
  // Every feature the engine declares is named with its value (myname, which
  // carries the version, by its key).
  std::string text;
  for (const std::string& line : section(page, "XBOARD")) text += rendered(line) + " ";
  for (const std::string& f : engine.features) {
    const std::string named = f.rfind("myname=", 0) == 0 ? "myname=" : f;
    EXPECT_NE(text.find(named), std::string::npos) << "feature " << f << " is not in the page's XBOARD section";
  }
}

// The tool's --help (exit status 0) lists each command with its arguments
// ("  perft FEN DEPTH"); the page's synopsis has the same lines and a
// paragraph for each command.
TEST(ManualPages, ToolCommandsAreTheToolsOwn) {
  const ToolRun help = runCommand(quotedTool() + " --help");
  ASSERT_EQ(help.status, 0);
  std::vector<std::string> commands;
  for (const std::string& l : help.lines)
    if (l.size() > 2 && l.compare(0, 2, "  ") == 0 && l[2] != ' ' && l[2] != '-') commands.push_back(l.substr(2));
  ASSERT_GE(commands.size(), 10u);

  const std::string page = readSource("man/velmora-tool.6");
  std::vector<std::string> synopsis;
  std::string current;
  for (const std::string& line : section(page, "SYNOPSIS")) {
    if (line == ".br") {
      synopsis.push_back(current);
      current.clear();
    } else {
      current += (current.empty() ? "" : " ") + rendered(line);
    }
  }
  synopsis.push_back(current);
  std::vector<std::string> documentedCommands;
  for (const std::string& s : synopsis)
    if (s.rfind("velmora-tool ", 0) == 0 && s.compare(13, 2, "--") != 0) documentedCommands.push_back(s.substr(13));
  EXPECT_EQ(documentedCommands, commands);

  const std::map<std::string, std::string> paragraphs = taggedParagraphs(section(page, "DESCRIPTION"));
  for (const std::string& c : commands) {
    const std::string name = c.substr(0, c.find(' '));
    EXPECT_EQ(paragraphs.count(name), 1u) << "no paragraph for " << name;
  }
}

TEST(ManualPages, ToolVersionAndRefusal) {
  const ToolRun version = runCommand(quotedTool() + " --version");
  EXPECT_EQ(version.status, 0);
  ASSERT_EQ(version.lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(version.lines[0], std::regex("velmora-tool \\(Velmora II .+\\)"))) << version.lines[0];
  const ToolRun wrong = runCommand(quotedTool() + " nonsense 2>&1");
  EXPECT_EQ(wrong.status, 2);
  ASSERT_EQ(wrong.lines.size(), 1u);
  EXPECT_EQ(wrong.lines[0], "usage: velmora-tool perft|divide|fen|eval|see|search|bench|threads|depthtime|book ...");
}

}  // namespace
