// PNG pictures for the web build's own tools, which run under node at build time: the rows handed to
// node's zlib, as the desktop's libpng would write them (8-bit RGB, no interlace). The web build has no
// libpng; the page itself encodes pictures in the browser.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/video.h"
#include "png/png.h"

namespace {

// clang-format off
EM_JS(int, NodeWritePng, (const char* path, const uint8_t* rgb, int width, int height), {
  const fs = require('fs');
  const zlib = require('zlib');
  const rows = Buffer.alloc((width * 3 + 1) * height);
  const pixels = HEAPU8.subarray(rgb, rgb + width * height * 3);
  for (let y = 0; y < height; ++y) rows.set(pixels.subarray(y * width * 3, (y + 1) * width * 3), y * (width * 3 + 1) + 1);
  const crcTable = [];
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const out = Buffer.alloc(body.length + 12);
    out.writeUInt32BE(body.length, 0);
    out.write(type, 4, 'latin1');
    body.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + body.length)), 8 + body.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  try {
    fs.writeFileSync(UTF8ToString(path), Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
      chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]));
    return 1;
  } catch (error) {
    return 0;
  }
});
// clang-format on

}  // namespace

namespace machine {

bool WritePng(const std::string& path, const RgbImage& image) {
  std::vector<uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const uint32_t pixel : image.pixels) {
    rgb.push_back(static_cast<uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<uint8_t>(pixel));
  }
  return NodeWritePng(path.c_str(), rgb.data(), image.width, image.height) != 0;
}

RgbImage CaptureScreen(bool withMouseCursor) {
  RgbImage image{kScreenWidth, kScreenHeight, std::vector<uint32_t>(kScreenWidth * kScreenHeight)};
  ComposeScreen(std::span<uint32_t, kScreenWidth * kScreenHeight>(image.pixels.data(), image.pixels.size()),
                withMouseCursor);
  return image;
}

}  // namespace machine
