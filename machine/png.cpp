/*
 * Saves and loads pictures as PNG files through libpng, and turns the visible page into such a
 * picture. A pixel is a 0xRRGGBB word in memory and three bytes, red first, in the file, so both
 * directions repack. Writing goes row by row with libpng's jump on errors; reading uses its
 * simplified interface, which returns failure instead.
 */
#include "machine/png.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "machine/video.h"

namespace machine {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers a failure of either create call; the destroy call accepts a null png.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
  // libpng reports errors by jumping back here. The row buffer is built before this point, so the
  // jump skips no destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t rgb = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      // 0xAA5500 becomes the bytes AA, 55, 00.
      row[x * 3 + 0] = static_cast<png_byte>(rgb >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may still fail to reach the file; the flush reports that, while the result of
  // the close is dropped.
  return std::fflush(file.get()) == 0;
}

bool ReadPng(const std::string& path, RgbImage& image) {
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path.c_str())) return false;
  reader.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(reader));
  if (!png_image_finish_read(&reader, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&reader);
    return false;
  }
  // The caller's picture changes only from here on, so a read that returns false leaves it as it
  // was.
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = (uint32_t{bytes[i * 3]} << 16) | (uint32_t{bytes[i * 3 + 1]} << 8) | bytes[i * 3 + 2];
  }
  return true;
}

RgbImage CaptureScreen(bool withMouseCursor) {
  RgbImage image{kScreenWidth, kScreenHeight, std::vector<uint32_t>(kScreenWidth * kScreenHeight)};
  ComposeScreen(std::span<uint32_t, kScreenWidth * kScreenHeight>(image.pixels.data(), image.pixels.size()),
                withMouseCursor);
  return image;
}

}  // namespace machine
