/*
 * Drains the command's output before waiting for its end, then splits the text into lines.
 */
#include "support/tool_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "support/engine_process.h"

ToolRun runCommand(const std::string& command) {
  // This value, -1 and no lines, is also the answer when popen fails.
  ToolRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

// Single quotes keep the shell from splitting the path at blanks.
std::string quotedTool() { return std::string("'") + toolBinary() + "'"; }
