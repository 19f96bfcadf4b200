#pragma once
// A Wayland compositor of its own for a test: weston's X11 back end, nested in a window on a private
// Xvfb, with a private runtime folder (mode 0700) and a socket name of its own, so that nothing of the
// user's session is reached. Its kiosk shell shows each client's window full screen, at a known place.
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/e2e/virtual_screen.h"

namespace e2e {

// "weston" when it is not installed (or lacks its X11 back end), else empty.
std::string MissingWeston();

class NestedWayland {
 public:
  // Throws when weston does not come up within a few seconds.
  NestedWayland(const VirtualScreen& screen, int width, int height);
  ~NestedWayland();
  NestedWayland(const NestedWayland&) = delete;
  NestedWayland& operator=(const NestedWayland&) = delete;

  // The environment of a Wayland client of this compositor: no X display to fall back on.
  std::vector<std::string> ClientEnvironment() const;
  unsigned long XWindow() const { return window_; }  // weston's window on the virtual screen

 private:
  pid_t pid_ = -1;
  std::string runtimeDir_, socket_, logPath_;
  std::vector<std::string> home_;  // the virtual screen's home folder, so no test reaches the user's
  unsigned long window_ = 0;
};

}  // namespace e2e
