/*
 * Drives the engine by writing a line and reading up to a known end of its answer: a numbered pong
 * in ask, the move line's two trailing blanks in moveAfter.
 */
#include "support/protocol_session.h"

#include <gtest/gtest.h>

#include <regex>

namespace protocol {

static const std::string FIRST_SCREEN =
    "Velmora II 1.08 ZU   BLANCAS JUEGAN \n\n Escriba AYUDA (o HELP) para ver las ordenes\nSu jugada: ";

Session::Session() : engine_(engineBinary()) {
  EXPECT_EQ(engine_.readUntil("Su jugada: "), FIRST_SCREEN);
  engine_.writeLine("xboard");
  // "xboard" ends the console's open prompt at once.
  EXPECT_EQ(engine_.readUntil("\n"), "\n");
}

std::string Session::ask(const std::string& line, int timeoutMs) {
  engine_.writeLine(line);
  // The rising number keeps a pong left unread by an earlier call from ending this answer, and the
  // line feed keeps "pong 1" from matching "pong 10".
  const std::string marker = "pong " + std::to_string(++pings_) + "\n";
  engine_.writeLine("ping " + std::to_string(pings_));
  const std::string out = engine_.readUntil(marker, timeoutMs);
  EXPECT_FALSE(out.empty()) << "no answer to: " << line << "\nseen: " << engine_.pending();
  // With no output, subtracting the marker's size would wrap below zero.
  return out.empty() ? out : out.substr(0, out.size() - marker.size());
}

std::string Session::moveAfter(const std::string& line, int timeoutMs) {
  engine_.writeLine(line);
  const std::string out = engine_.readUntil("  \n", timeoutMs);
  std::smatch m;
  static const std::regex moveLine("move ([a-h][1-8][a-h][1-8][qrbn]?)  \n$");
  EXPECT_TRUE(std::regex_search(out, m, moveLine)) << "after " << line << ": " << out << engine_.pending();
  // A failed search leaves m with size 0.
  return m.size() > 1 ? m[1].str() : "";
}

}  // namespace protocol
