#pragma once
// The POSIX names the file and console code uses, in one place for every system: Windows has most of
// the calls under the same names (through mingw's unistd.h) and lacks a few flags, codes and signals.
// Include this in place of <fcntl.h> and <unistd.h>.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

// Files are bytes. Windows opens a file without this flag in text mode, which writes a byte 0x0A as
// 0x0D 0x0A and ends a read at a byte 0x1A.
#ifndef O_BINARY
#define O_BINARY 0
#endif

// What this system lacks of them, from its own folder (base/windows/ or base/posix/).
#include "system_names.h"

namespace posix_names {

// A write to a pipe whose reader is gone fails with EPIPE instead of ending the process. Windows
// raises no signal for it.
inline void IgnoreBrokenPipes() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

// A write past a file-size limit fails with EFBIG instead of ending the process. Windows has no such
// limit.
inline void IgnoreFileSizeLimits() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// A copy of the descriptor that no child process inherits (on Windows a plain copy: nothing there
// starts a child).
inline int DuplicateCloseOnExec(int fd) {
#ifdef F_DUPFD_CLOEXEC
  return fcntl(fd, F_DUPFD_CLOEXEC, 0);
#else
  return dup(fd);
#endif
}

}  // namespace posix_names
