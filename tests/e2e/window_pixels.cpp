/*
 * Reads a window's pixels back from the X server and computes, from a screen picture, what those
 * pixels should be, so that the two can be compared exactly. PictureIn supplies the placement both
 * for turning a window pixel into an arrow position and for drawing the expected window. The arrow
 * is painted at screen resolution before scaling, so it is enlarged and blended along with the
 * picture. Layout and blending come from the window host's own functions, so a change there
 * changes the expectation too.
 */
#include "tests/e2e/window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "hosts/window/picture_blend.h"
#include "hosts/window/window_sizing.h"
#include "machine/mouse_driver.h"

namespace e2e {
namespace {

// Xlib's default handler ends the process on a protocol error. With this one the failed call just
// returns its failure value, which ReadWindowPixels turns into an empty result.
int IgnoreXErrors(::Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

std::optional<machine::RgbImage> ReadWindowPixels(const std::string& display, unsigned long window) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (!x) return std::nullopt;
  // The handler belongs to the whole process, not to this connection, and stays installed after
  // the return.
  XSetErrorHandler(IgnoreXErrors);
  std::optional<machine::RgbImage> picture;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, window, &attributes)) {
    // This can fail even though the attributes were read, for instance when the window is unmapped
    // or has closed in between; the picture then stays empty.
    if (XImage* image = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
      machine::RgbImage read;
      read.width = attributes.width;
      read.height = attributes.height;
      read.pixels.resize(static_cast<std::size_t>(read.width) * read.height);
      for (int y = 0; y < read.height; ++y)
        for (int px = 0; px < read.width; ++px)
          read.pixels[static_cast<std::size_t>(y) * read.width + px] =
              static_cast<uint32_t>(XGetPixel(image, px, y) & 0xFFFFFF);
      XDestroyImage(image);
      picture = std::move(read);
    }
  }
  XCloseDisplay(x);
  return picture;
}

PictureArea PictureIn(int windowWidth, int windowHeight) {
  // As the sizing rules, tested on their own, place it: filling the window at 4:3.
  const window_host::PictureLayout layout = window_host::LayoutFor(windowWidth, windowHeight);
  return {layout.left, layout.top, layout.width, layout.height};
}

Arrow ArrowAtWindowPixel(int windowWidth, int windowHeight, int wx, int wy) {
  // The EGA pixel under the centre of the window pixel.
  const PictureArea area = PictureIn(windowWidth, windowHeight);
  // Doubling both sides keeps the half pixel of the centre in whole numbers. With left 0 and width
  // 1280, wx 3 gives 7 * 640 / 2560 = 1.75, so column 1. The window pixel must lie over the
  // picture: division rounds towards zero, so one just left of it would also give column 0.
  return {static_cast<int>((2 * int64_t{wx - area.left} + 1) * 640 / (2 * int64_t{area.width})),
          static_cast<int>((2 * int64_t{wy - area.top} + 1) * 350 / (2 * int64_t{area.height}))};
}

machine::RgbImage ExpectedWindowPixels(const machine::RgbImage& screen, const Arrow& arrow, int width,
                                       int height) {
  machine::RgbImage shown = screen;
  if (arrow.shown) {
    // The arrow is cut off at the right and bottom edges only, so its position must not be
    // negative. Characters other than X and # leave the picture showing through.
    for (int row = 0; row < machine::kArrowHeight && arrow.y + row < screen.height; ++row) {
      for (int col = 0; col < machine::kArrowWidth && arrow.x + col < screen.width; ++col) {
        const char dot = machine::kArrowShape[row][col];
        uint32_t& pixel =
            shown.pixels[static_cast<std::size_t>(arrow.y + row) * screen.width + arrow.x + col];
        if (dot == 'X') pixel = 0x000000;
        if (dot == '#') pixel = 0xFFFFFF;
      }
    }
  }
  const PictureArea area = PictureIn(width, height);
  const int left = area.left, top = area.top, pictureWidth = area.width, pictureHeight = area.height;
  machine::RgbImage window;
  window.width = width;
  window.height = height;
  window.pixels.assign(static_cast<std::size_t>(width) * height, 0x000000);
  // Widened by whole multiples with nearest pixels, then blended to the picture's size.
  const std::vector<window_host::BlendSample> columns =
      window_host::BlendSamples(pictureWidth, screen.width, std::max(1, pictureWidth / screen.width));
  // The two directions have their own multiples: a picture of 1152 x 864 gives 1152 / 640 = 1
  // across and 864 / 350 = 2 down. A picture smaller than the screen would give 0, which is raised
  // to 1.
  const std::vector<window_host::BlendSample> rows =
      window_host::BlendSamples(pictureHeight, screen.height, std::max(1, pictureHeight / screen.height));
  const auto colorAt = [&](int x, int y) {
    return shown.pixels[static_cast<std::size_t>(y) * screen.width + x];
  };
  for (int y = top; y < top + pictureHeight; ++y) {
    for (int x = left; x < left + pictureWidth; ++x) {
      // The samples count from the picture's own corner, hence the subtraction; pixels outside it
      // keep the black they were filled with.
      window.pixels[static_cast<std::size_t>(y) * width + x] =
          window_host::BlendedColor(columns[x - left], rows[y - top], screen.width, screen.height, colorAt);
    }
  }
  return window;
}

testing::AssertionResult SameWindowPixels(const machine::RgbImage& shown, const machine::RgbImage& expected) {
  // The sizes must agree first, because one index is used for both pictures below.
  if (shown.width != expected.width || shown.height != expected.height) {
    return testing::AssertionFailure() << "the window is " << shown.width << " x " << shown.height << ", not "
                                       << expected.width << " x " << expected.height;
  }
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * shown.width + x;
      if (shown.pixels[at] == expected.pixels[at]) continue;
      // Rows are scanned from the top and each from the left, so the pixel kept is the leftmost
      // one in the topmost row that differs.
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  const std::size_t at = static_cast<std::size_t>(firstY) * shown.width + firstX;
  char colors[48];
  std::snprintf(colors, sizeof colors, "%06X instead of %06X", shown.pixels[at], expected.pixels[at]);
  return testing::AssertionFailure() << differing << " window pixels differ, the first at (" << firstX << ", "
                                     << firstY << "): " << colors;
}

}  // namespace e2e
