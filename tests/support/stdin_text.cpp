/*
 * Puts the text into a temporary file and reopens stdin on it.
 */
#include "support/stdin_text.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

void setStdinText(const std::string& text) {
  char path[] = "/tmp/velmora-stdin-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) std::abort();
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  close(fd);
  // Reopening discards whatever the stream still had buffered.
  if (std::freopen(path, "r", stdin) == nullptr) std::abort();
  // The open stream keeps the file readable after its name is gone.
  unlink(path);
}
