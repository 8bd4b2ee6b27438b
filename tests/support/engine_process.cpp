/*
 * Runs a program as a child process with its standard input and output on pipes, and reads its
 * output under deadlines. The read methods all pull bytes through fill into pending_ and hand them
 * out through take, so bytes beyond one request wait for the next. Closing the input gives the
 * child end of file; waitForExit or the destructor then reaps it.
 */
#include "support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

// Monotonic, so changes to the wall clock do not move a deadline.
static long long nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

EngineProcess::EngineProcess(const std::string& path, const std::vector<std::string>& args) {
  // A write to a program that has exited must fail, not kill the test.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2];
  // Close-on-exec keeps the parent's pipe ends out of the program; an inherited write end of its
  // own input would keep it from seeing end of file. The dup2 copies on 0 and 1 do not carry the
  // flag.
  if (pipe2(toChild, O_CLOEXEC) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    execv(path.c_str(), argv.data());
    // A failed execv shows up as exit status 127, since fork itself succeeded.
    _exit(127);
  }
  // The parent must drop its copy of fromChild[1], or reading would not reach end of file when the
  // child exits.
  close(toChild[0]);
  close(fromChild[1]);
  if (pid < 0) {
    close(toChild[1]);
    close(fromChild[0]);
    return;
  }
  pid_ = pid;
  inFd_ = toChild[1];
  outFd_ = fromChild[0];
}

EngineProcess::~EngineProcess() {
  closeInput();
  if (outFd_ >= 0) close(outFd_);
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Loops because a pipe may accept only part of the bytes. Gives false once the input is closed,
// even for empty bytes.
bool EngineProcess::write(const std::string& bytes) {
  size_t done = 0;
  while (inFd_ >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(inFd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return inFd_ >= 0;
}

void EngineProcess::closeInput() {
  if (inFd_ >= 0) close(inFd_);
  inFd_ = -1;
}

// True means "check again", not that bytes arrived: an interrupted call also gives true. False
// means deadline, end of output or error.
bool EngineProcess::fill(long long deadlineMs) {
  if (outFd_ < 0) return false;
  const long long left = deadlineMs - nowMs();
  if (left <= 0) return false;
  pollfd p = {outFd_, POLLIN, 0};
  const int ready = poll(&p, 1, static_cast<int>(left));
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return false;
  char chunk[4096];
  const ssize_t n = read(outFd_, chunk, sizeof chunk);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    close(outFd_);
    outFd_ = -1;
    return false;
  }
  pending_.append(chunk, static_cast<size_t>(n));
  return true;
}

std::string EngineProcess::take(size_t count) {
  std::string out = pending_.substr(0, count);
  pending_.erase(0, count);
  return out;
}

std::string EngineProcess::readUntil(const std::string& text, int timeoutMs) {
  const long long deadline = nowMs() + timeoutMs;
  size_t at;
  while ((at = pending_.find(text)) == std::string::npos)
    if (!fill(deadline)) return "";
  return take(at + text.size());
}

// On timeout or end of output, returns the shorter text that did arrive, whereas readUntil returns
// "" and leaves it in pending_.
std::string EngineProcess::readCount(size_t count, int timeoutMs) {
  const long long deadline = nowMs() + timeoutMs;
  while (pending_.size() < count)
    if (!fill(deadline)) break;
  return take(count);
}

std::string EngineProcess::readToEnd(int timeoutMs) {
  const long long deadline = nowMs() + timeoutMs;
  while (fill(deadline)) {
  }
  return take(pending_.size());
}

int EngineProcess::waitForExit(int timeoutMs) {
  if (pid_ <= 0) return -1;
  const long long deadline = nowMs() + timeoutMs;
  while (!reaped_) {
    int raw = 0;
    const pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
      // Death by signal maps to 128 plus its number, so SIGKILL (9) gives 137.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      reaped_ = true;
    } else if (r < 0 && errno != EINTR) {
      return -1;
    } else if (nowMs() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      reaped_ = true;  // status_ stays -1: the program did not end by itself
    } else {
      usleep(2000);
    }
  }
  return status_;
}
