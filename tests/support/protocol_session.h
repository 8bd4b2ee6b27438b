// Protocol sessions for end-to-end tests: the real engine over pipes, switched
// over by "xboard" and driven the way a GUI drives it (write a line, read the
// answer; the pipe stays open while the engine thinks).
#pragma once

#include <string>

#include "support/engine_process.h"

namespace protocol {

// The protocol's feature lines, as "protover" prints them.
inline const std::string FEATURES =
    "feature name=0 myname=\"Velmora_II 1.08 ZU\"\n"
    "feature setboard=1 playother=1 colors=0 reuse=0\n"
    "feature analyze=1 ping=1 draw=1 variants=\"normal\"\n"
    "feature sigint=0 sigterm=0 ics=0 smp=1 memory=1 exclude=1 nps=0\n"
    "feature option=\"LimitStrength -check 0\"\n"
    "feature option=\"Elo -spin 1500 1000 1900\"\n"
    "feature option=\"ClearHash -button\"\n"
    "feature option=\"MoveOverhead -spin 20 0 5000\"\n"
    "feature option=\"MultiPV -spin 1 1 256\"\n"
    "feature option=\"OwnBook -check 0\"\n"
    "feature option=\"BookSeed -spin 0 0 2147483647\"\n"
    "feature option=\"Resign -check 0\"\n"
    "feature option=\"BookFile -file \"\n"
    "feature done=1\n";

class Session {
 public:
  // Starts the engine, checks its first screen, sends "xboard" and reads
  // the line feed that ends the open prompt.
  Session();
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
