/*
 * Plays scripted console exchanges against the engine and compares its output byte for byte. Each
 * step reads only as many bytes as its expected reply holds, so surplus output stays buffered and
 * shows up in the next read. A failed ASSERT returns from runTranscript at once, leaving cleanup
 * to the EngineProcess destructor.
 */
#include "support/console_session.h"

#include "support/engine_process.h"

namespace console {

std::string diagram(const std::vector<std::string>& ranks) {
  std::string out;
  for (size_t i = 0; i < ranks.size(); i++) {
    // Index 0 is labelled 8 and index 7 is labelled 1.
    out += std::to_string(8 - i) + "  ";
    for (char c : ranks[i]) out += std::string(1, c) + " ";
    out += "\n";
  }
  return out + "   a b c d e f g h \n\n";
}

// Bytes shown readably in failure messages.
static std::string visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit applies to the escaped text, so a cut can split an escape.
  return out.size() > 120 ? out.substr(0, 120) + "..." : out;
}

void runTranscript(const Transcript& transcript) {
  EngineProcess engine(engineBinary());
  ASSERT_TRUE(engine.started());
  ASSERT_EQ(engine.readCount(FIRST_SCREEN.size()), FIRST_SCREEN);
  for (const Step& step : transcript.steps) {
    ASSERT_TRUE(engine.writeLine(step.input)) << "engine gone before " << visible(step.input);
    const std::string reply = engine.readCount(step.reply.size());
    ASSERT_EQ(reply, step.reply) << "reply to " << visible(step.input);
  }
  engine.closeInput();
  EXPECT_EQ(engine.readToEnd(), "") << "output after the last step";
  EXPECT_EQ(engine.waitForExit(), 1);
}

}  // namespace console
