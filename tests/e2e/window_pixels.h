#pragma once
// What an X window shows, read back from the X server, and what the editor's window should show for a
// screen picture: from the window's size (the picture filling it at 4:3, centred, black bars, widened by
// whole multiples and blended where two EGA pixels meet) and the driver's arrow drawn over it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "png/png.h"

namespace e2e {

// The window's pixels as 0xRRGGBB, or nothing when they cannot be read.
std::optional<machine::RgbImage> ReadWindowPixels(const std::string& display, unsigned long window);

struct Arrow {
  int x = 0, y = 0;  // the EGA pixel under its tip
  bool shown = true;
};

// Where the picture lies in a window of the given size.
struct PictureArea {
  int left = 0, top = 0, width = 0, height = 0;
};
PictureArea PictureIn(int windowWidth, int windowHeight);

// The arrow as it stands with the pointer at a window pixel over the picture.
Arrow ArrowAtWindowPixel(int windowWidth, int windowHeight, int wx, int wy);

// The window picture of a 640 x 350 screen picture in a window of the given size.
machine::RgbImage ExpectedWindowPixels(const machine::RgbImage& screen, const Arrow& arrow, int width,
                                       int height);

// Success when the two pictures are the same; else how many pixels differ, and the first of them.
testing::AssertionResult SameWindowPixels(const machine::RgbImage& shown, const machine::RgbImage& expected);

}  // namespace e2e
