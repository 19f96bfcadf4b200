#pragma once
// What an X window shows, read back from the X server, and what the editor's window should show for a
// screen picture: worked out here on its own, from the window's size (4:3 picture, centred, black bars,
// each window pixel showing the EGA pixel under it) and the driver's arrow drawn over it.
#include <optional>
#include <string>

#include "machine/png.h"

namespace e2e {

// The window's pixels as 0xRRGGBB, or nothing when they cannot be read.
std::optional<machine::RgbImage> ReadWindowPixels(const std::string& display, unsigned long window);

struct Arrow {
  int x = 0, y = 0;  // the EGA pixel under its tip
  bool shown = true;
};

// The window picture of a 640 x 350 screen picture in a window of the given size.
machine::RgbImage ExpectedWindowPixels(const machine::RgbImage& screen, const Arrow& arrow, int width,
                                       int height);

}  // namespace e2e
