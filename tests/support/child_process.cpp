/*
 * Forks and execs a program with its standard streams redirected, then turns the way it ended into
 * one integer. When capturing, the parent reads the pipe to its end before waiting, since a child
 * blocked on a full pipe would never exit.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace support {

int RunChild(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath,
             ChildLimits limits, std::string* capturedOut) {
  // Built before the fork, because allocating memory in the child may deadlock.
  std::vector<std::string> copies = argv;
  std::vector<char*> args;
  for (auto& a : copies) args.push_back(a.data());
  args.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  const bool capturing = outPath.empty() && capturedOut;
  if (capturing && pipe(pipeEnds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    const int in = open(limits.inputPath.c_str(), O_RDONLY);
    const int out = capturing ? pipeEnds[1] : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (limits.fileSizeBytes >= 0) {
      const rlimit limit{static_cast<rlim_t>(limits.fileSizeBytes),
                         static_cast<rlim_t>(limits.fileSizeBytes)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    execv(args[0], args.data());
    // Reached only when execv fails, so a missing program gives 127, while a failed redirection or
    // limit gives 126.
    _exit(127);
  }
  if (capturing) {
    // While the parent holds this write end, read never returns 0 and the loop below cannot
    // finish.
    close(pipeEnds[1]);
    capturedOut->clear();
    char buffer[65536];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0) capturedOut->append(buffer, static_cast<std::size_t>(n));
      if (n < 0 && errno != EINTR) break;
    }
    close(pipeEnds[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string ReadText(const std::string& path) {
  // A file that cannot be opened reads as empty text, without an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace support
