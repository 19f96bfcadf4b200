#pragma once
// Standard error sent to the null device while it lives: SDL's video and audio back ends and the system
// libraries under them (X11, Wayland, ALSA, PulseAudio) print notes there that mean nothing to a user.
#include <cstdio>

#include "base/posix_names.h"

namespace window_host {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = posix_names::DuplicateCloseOnExec(STDERR_FILENO);
    const int devNull = open(posix_names::kNullDevice, O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    if (devNull >= 0) close(devNull);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace window_host
