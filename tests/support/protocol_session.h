// Protocol sessions for end-to-end tests: the real engine over pipes, switched
// over by "xboard" and driven the way a GUI drives it (write a line, read the
// answer; the pipe stays open while the engine thinks).
#pragma once

#include <string>

#include "support/engine_process.h"

namespace protocol {

class Session {
 public:
  Session();  // starts the engine, checks its first screen, sends "xboard"
  // Sends a line and then a ping: returns everything printed before the pong.
  std::string ask(const std::string& line, int timeoutMs = 20000);
  // Sends the bytes as they are (several lines at once) without waiting.
  void send(const std::string& bytes) { engine_.write(bytes); }
  // The engine's "move" line after the given line (a think follows it); the
  // move's coordinate text, "" (with a test failure) when none came.
  std::string moveAfter(const std::string& line, int timeoutMs = 30000);
  EngineProcess& engine() { return engine_; }

 private:
  EngineProcess engine_;
  int pings_ = 0;
};

}  // namespace protocol
