#pragma once
// The POSIX names Windows lacks, for base/posix_names.h, which includes this.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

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

namespace posix_names {

inline constexpr const char* kNullDevice = "NUL";
// Either ends a folder's name in a path.
inline constexpr const char* kPathSeparators = "/\\";

}  // namespace posix_names
