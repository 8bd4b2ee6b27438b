// Drives a program over pipes for end-to-end tests: its standard input and
// output are pipes held by the test, its standard error is the test's own (so
// sanitizer reports show in the test log). Every wait has a timeout; no call
// can hang a test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class EngineProcess {
 public:
  static constexpr int DEFAULT_TIMEOUT_MS = 10000;

  // Starts path with the given arguments; check started() afterwards.
  explicit EngineProcess(const std::string& path, const std::vector<std::string>& args = {});
  ~EngineProcess();  // closes the pipes and kills the process if it still runs
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Writes bytes exactly as given; false when the program no longer reads.
  bool write(const std::string& bytes);
  bool writeLine(const std::string& line) { return write(line + "\n"); }
  void closeInput();  // the program sees end of input

  // Output is collected into a pending buffer; each read call takes from it.
  // Everything up to and including the first occurrence of text; on timeout
  // or end of output, "" (the output seen so far stays pending, see pending()).
  std::string readUntil(const std::string& text, int timeoutMs = DEFAULT_TIMEOUT_MS);
  // Exactly count bytes, or fewer if the timeout passes or the output ends.
  std::string readCount(size_t count, int timeoutMs = DEFAULT_TIMEOUT_MS);
  // All output until the program closes its output (normally: exits) or the
  // timeout passes.
  std::string readToEnd(int timeoutMs = DEFAULT_TIMEOUT_MS);
  // Whatever arrives within the given time (for checking that nothing does).
  std::string readFor(int ms) { return readToEnd(ms); }
  const std::string& pending() const { return pending_; }
  bool outputEnded() const { return outFd_ < 0; }

  // Exit status (0..255) once the process has ended; 128 + signal number if
  // a signal ended it; -1 if it still ran after the timeout (it is then killed).
  int waitForExit(int timeoutMs = DEFAULT_TIMEOUT_MS);

 private:
  // Reads what is available within the time left; false at end of output or
  // when the deadline has passed.
  bool fill(long long deadlineMs);
  std::string take(size_t count);

  pid_t pid_ = -1;
  int inFd_ = -1;
  int outFd_ = -1;
  bool reaped_ = false;
  int status_ = -1;
  std::string pending_;
};

// Paths of the binaries under test.
inline const char* engineBinary() { return VELMORA_BIN; }
inline const char* toolBinary() { return VELMORA_TOOL_BIN; }
