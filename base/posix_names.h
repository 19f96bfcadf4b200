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

#ifdef _WIN32
// A descriptor that no child process inherits.
#ifndef O_CLOEXEC
#define O_CLOEXEC O_NOINHERIT
#endif
// A named pipe cannot stand in a folder there, so an open never waits for a writer.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
// A quota that is used up: no file call of the C run time gives it, but code that tells it apart from
// a full disk compiles; the number is Windows' own for it (WSAEDQUOT).
#ifndef EDQUOT
#define EDQUOT 10069
#endif
// One write permission for everyone: the file's read-only attribute.
#ifndef S_IWGRP
#define S_IWGRP 0
#endif
#ifndef S_IWOTH
#define S_IWOTH 0
#endif
#endif

namespace posix_names {

#ifdef _WIN32
inline constexpr const char* kNullDevice = "NUL";
#else
inline constexpr const char* kNullDevice = "/dev/null";
#endif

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
