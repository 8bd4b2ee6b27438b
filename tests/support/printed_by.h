// Captures what a piece of in-process code prints on standard output.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs f with standard output sent to a temporary file; returns what it printed.
template <class F>
std::string printedBy(F f) {
  std::fflush(stdout);
  const int saved = dup(1);
  FILE* file = std::tmpfile();
  if (saved < 0 || file == nullptr) std::abort();
  dup2(fileno(file), 1);
  f();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::rewind(file);
  std::string out;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.append(chunk, n);
  std::fclose(file);
  return out;
}
