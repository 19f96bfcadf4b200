#include "tests/e2e/window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>

#include "machine/mouse_driver.h"

namespace e2e {
namespace {

int IgnoreXErrors(::Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

std::optional<machine::RgbImage> ReadWindowPixels(const std::string& display, unsigned long window) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (!x) return std::nullopt;
  XSetErrorHandler(IgnoreXErrors);
  std::optional<machine::RgbImage> picture;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, window, &attributes)) {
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

machine::RgbImage ExpectedWindowPixels(const machine::RgbImage& screen, const Arrow& arrow, int width,
                                       int height) {
  machine::RgbImage shown = screen;
  if (arrow.shown) {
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
  int pictureWidth = width, pictureHeight = height;
  if (int64_t{width} * 3 <= int64_t{height} * 4) {
    pictureHeight = width * 3 / 4;
  } else {
    pictureWidth = height * 4 / 3;
  }
  const int left = (width - pictureWidth) / 2, top = (height - pictureHeight) / 2;
  machine::RgbImage window;
  window.width = width;
  window.height = height;
  window.pixels.assign(static_cast<std::size_t>(width) * height, 0x000000);
  for (int y = top; y < top + pictureHeight; ++y) {
    const int egaY = static_cast<int>(int64_t{y - top} * screen.height / pictureHeight);
    for (int x = left; x < left + pictureWidth; ++x) {
      const int egaX = static_cast<int>(int64_t{x - left} * screen.width / pictureWidth);
      window.pixels[static_cast<std::size_t>(y) * width + x] =
          shown.pixels[static_cast<std::size_t>(egaY) * screen.width + egaX];
    }
  }
  return window;
}

}  // namespace e2e
