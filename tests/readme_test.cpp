// The README, a player's page, stays true: its sample console session is
// played through the real engine, and every line it shows is printed, in
// its order, by the step it belongs to. What a search decides (the moves,
// the scores, the counts) varies with the machine's speed, so the lines are
// compared by their words with every word holding a digit taken as a
// number or a move: "Mi jugada: Pe7-e5" stands for "Mi jugada: " and a move.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

std::string readme() {
  std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/README.md");
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const std::string PROMPT = "Su jugada: ";

// One step of the sample: the line typed after a prompt (none for the first
// screen) and the lines shown until the next prompt.
struct Step {
  std::string input;
  std::vector<std::string> shown;
};

// The fenced block after the "sample session" marker.
std::vector<Step> sampleSession(const std::string& text) {
  std::istringstream in(text.substr(text.find("<!-- sample session")));
  std::string line;
  std::getline(in, line);  // the marker
  std::getline(in, line);  // the opening fence
  EXPECT_EQ(line, "```");
  std::vector<Step> steps(1);
  while (std::getline(in, line) && line != "```") {
    if (line.rfind(PROMPT, 0) == 0)
      steps.push_back({line.substr(PROMPT.size()), {}});
    else if (line != "...")
      steps.back().shown.push_back(line);
  }
  return steps;
}

// A line as the terminal leaves it (a carriage return starts it again),
// without the blanks at its ends, its words with a digit each read as "#"
// and a run of those as one.
std::string shape(std::string line) {
  const size_t cr = line.rfind('\r');
  if (cr != std::string::npos) line = line.substr(cr + 1);
  std::istringstream words(line);
  std::string out, word;
  while (words >> word) {
    const bool number = word.find_first_of("0123456789") != std::string::npos;
    if (number && out.size() >= 1 && out.back() == '#') continue;
    out += (out.empty() ? "" : " ") + (number ? std::string("#") : word);
  }
  return out;
}

std::vector<std::string> shapes(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (const std::string s = shape(line); !s.empty()) lines.push_back(s);
  return lines;
}

TEST(Readme, ShortEnoughToReadAtOnce) { EXPECT_LT(readme().size(), 10000u); }

TEST(Readme, SampleSessionIsWhatTheEnginePrints) {
  const std::vector<Step> steps = sampleSession(readme());
  ASSERT_GE(steps.size(), 5u);
  ASSERT_EQ(steps.back().input, "q") << "the sample ends the program";

  // The game is saved in the working folder: a new, empty one.
  char folder[] = "/tmp/velmora-readme-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(folder), 0);
  {
    EngineProcess engine(engineBinary());
    ASSERT_TRUE(engine.started());
    for (const Step& step : steps) {
      std::string output;
      if (!step.input.empty()) engine.writeLine(step.input);
      if (step.input == "q") {
        output = engine.readToEnd();
        EXPECT_EQ(engine.waitForExit(), 1);
      } else {
        output = engine.readUntil(PROMPT, 60000);
        ASSERT_FALSE(output.empty()) << "no prompt after '" << step.input << "': " << engine.pending();
        output.resize(output.size() - PROMPT.size());
      }
      // The lines shown are the step's lines, in order, others between them.
      const std::vector<std::string> printed = shapes(output);
      size_t at = 0;
      for (const std::string& line : step.shown) {
        if (shape(line).empty()) continue;
        while (at < printed.size() && printed[at] != shape(line)) at++;
        EXPECT_LT(at, printed.size()) << "after '" << step.input << "' the README shows\n" << line
                                      << "\nwhich the engine did not print in that order:\n" << output;
        if (at < printed.size()) at++;
      }
    }
  }
  std::ifstream saved("partida.pgn");
  const std::string game((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(game.find("\n1. e4 "), std::string::npos) << game;
  std::remove("partida.pgn");
  EXPECT_EQ(chdir(previous), 0);
  std::free(previous);
  rmdir(folder);
}

}  // namespace
