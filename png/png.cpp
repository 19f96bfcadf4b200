/*
 * Saves true-colour and palette pictures as PNG files, reads a PNG back as 24-bit pixels, and
 * composes the emulated screen into such a picture. Both writers describe their format in a Layout
 * and hand WriteRows a callback that packs one row at a time, so the libpng setup, error path and
 * cleanup exist once. A libpng error while writing jumps back into WriteRows, which turns it into
 * a false result. Pixels are held as 0xRRGGBB, one per element, row after row without padding.
 */
#include "png/png.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>

#include "machine/video.h"

namespace machine {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The parts of writing a PNG both pictures share; fillRow packs row y of the picture into bytes.
struct Layout {
  int width, height, bitDepth, colorType;
  std::size_t rowBytes;
  bool egaPalette;
};

// A failed write (a full disk) is told by the result, with errno as the write left it: libpng prints
// nothing of its own.
[[noreturn]] void QuietError(png_structp png, png_const_charp /*message*/) {
  // libpng requires an error handler not to return; the jump lands at the setjmp in WriteRows,
  // which makes it report false.
  png_longjmp(png, 1);
}
void QuietWarning(png_structp /*png*/, png_const_charp /*message*/) {}

template <typename FillRow>
bool WriteRows(const std::string& path, const Layout& layout, FillRow fillRow) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Also reached when png itself is null, which png_destroy_write_struct accepts.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Built before setjmp, as are the file and both pointers, so a jump back skips no destructor and
  // finds their values unchanged.
  std::vector<png_byte> row(layout.rowBytes);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (layout.egaPalette) {
    std::array<png_color, kColorCount> palette;
    for (int i = 0; i < kColorCount; ++i) {
      const uint32_t rgb = kEgaPalette[i];
      palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                    static_cast<png_byte>(rgb)};
    }
    png_set_PLTE(png, info, palette.data(), kColorCount);
    // Row filters do little for a palette picture but cost a pass over every row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  png_write_info(png, info);
  for (int y = 0; y < layout.height; ++y) {
    fillRow(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may meet a full disk only now, and FileCloser drops the result of fclose, so
  // the flush decides success.
  return std::fflush(file.get()) == 0;
}

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image) {
  const Layout layout{
      image.width, image.height, 8, PNG_COLOR_TYPE_RGB, static_cast<std::size_t>(image.width) * 3, false};
  return WriteRows(path, layout, [&](int y, png_byte* row) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t rgb = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      row[x * 3 + 0] = static_cast<png_byte>(rgb >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(rgb);
    }
  });
}

bool WritePng(const std::string& path, const EgaImage& image) {
  // Two pixels share a byte, rounded up for odd widths: 5 pixels take (5 + 1) / 2 = 3 bytes.
  const Layout layout{
      image.width, image.height, 4, PNG_COLOR_TYPE_PALETTE, (static_cast<std::size_t>(image.width) + 1) / 2,
      true};
  return WriteRows(path, layout, [&](int y, png_byte* row) {
    const uint8_t* in = &image.indices[static_cast<std::size_t>(y) * image.width];
    for (int x = 0; x < image.width; x += 2) {
      // The left pixel goes in the high four bits: indices 3 and 10 give 0x3A. An odd last pixel
      // is paired with 0, which avoids reading past the row.
      const uint8_t right = x + 1 < image.width ? in[x + 1] & 0x0F : 0;
      row[x / 2] = static_cast<png_byte>(((in[x] & 0x0F) << 4) | right);
    }
  });
}

bool ReadPng(const std::string& path, RgbImage& image) {
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path.c_str())) return false;
  reader.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(reader));
  // A row stride of 0 means tightly packed rows, which the i * 3 indexing below relies on. The
  // caller's image stays untouched until decoding has succeeded.
  if (!png_image_finish_read(&reader, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&reader);
    return false;
  }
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
