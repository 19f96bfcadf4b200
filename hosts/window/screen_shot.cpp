#include "hosts/window/screen_shot.h"

#include <cstdio>

#include "base/posix_names.h"
#include "png/png.h"

namespace window_host {

std::string SaveScreenShot() {
  const machine::RgbImage picture = machine::CaptureScreen(false);
  for (int number = 1; number <= 9999; ++number) {
    char name[24];
    std::snprintf(name, sizeof name, "shot%04d.png", number);
    // Claim the name first, so that a shot never replaces a file, even one made meanwhile.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_BINARY | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    close(fd);
    if (machine::WritePng(name, picture)) return name;
    unlink(name);
    return {};
  }
  return {};
}

}  // namespace window_host
