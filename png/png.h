#pragma once
// Pictures of the screen as PNG files, and back (for tests).
#include <cstdint>
#include <string>
#include <vector>

namespace machine {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

bool WritePng(const std::string& path, const RgbImage& image);

// A picture in the 16 colors of the EGA palette, one color index (0 to 15) a pixel, written as a
// 4-bit palette PNG: a sixth of the data of RGB to compress, so several times faster to write.
struct EgaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> indices;  // row by row
};
bool WritePng(const std::string& path, const EgaImage& image);
bool ReadPng(const std::string& path, RgbImage& image);

// The visible page, without the mouse cursor, as a monitor shows it.
RgbImage CaptureScreen(bool withMouseCursor = false);

}  // namespace machine
