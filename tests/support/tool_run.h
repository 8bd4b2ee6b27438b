// Runs a shell command line for the tool tests and collects what it prints.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
  int status;  // exit status, -1 when the command did not end normally
  std::vector<std::string> lines;
};

// Runs the command line with popen (standard output is read; redirections in
// the line choose what that is).
ToolRun runCommand(const std::string& command);

// The tool's path quoted for a shell command line.
std::string quotedTool();
