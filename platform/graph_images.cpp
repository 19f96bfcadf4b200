// Image blocks: ImageSize, GetImage and PutImage.
//
// A block is a 4-byte header (width - 1 and height - 1, 16 bits each, little-endian), then for each row
// the four bit planes of the EGA (plane p holds bit p of each pixel's color, eight pixels a byte, the
// leftmost in the top bit), then 2 bytes more, as the EGA driver's blocks had.
#include <array>
#include <bit>
#include <cstring>

#include "platform/graph.h"
#include "platform/graph_state.h"

namespace {

using namespace graph_detail;

constexpr int kPlanes = 4;
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kTrailerBytes = 2;

// One plane byte spread over eight pixel bytes in memory order, each 0 or 1 << plane.
constexpr std::array<std::array<uint64_t, 256>, kPlanes> kSpreadPlaneByte = [] {
  std::array<std::array<uint64_t, 256>, kPlanes> tables{};
  for (int plane = 0; plane < kPlanes; ++plane) {
    for (int b = 0; b < 256; ++b) {
      for (int pixel = 0; pixel < 8; ++pixel) {
        const uint64_t bit = (b >> (7 - pixel)) & 1;
        const int byteInWord = std::endian::native == std::endian::little ? pixel : 7 - pixel;
        tables[plane][b] |= bit << (8 * byteInWord + plane);
      }
    }
  }
  return tables;
}();

int BytesPerPlaneRow(int width) {
  return (width + 7) / 8;
}

// Eight pixels of colors from the four plane bytes of one column of a row.
inline uint64_t EightPixels(const uint8_t* planeRow, int bytesPerPlane, int column) {
  return kSpreadPlaneByte[0][planeRow[column]] | kSpreadPlaneByte[1][planeRow[bytesPerPlane + column]] |
         kSpreadPlaneByte[2][planeRow[2 * bytesPerPlane + column]] |
         kSpreadPlaneByte[3][planeRow[3 * bytesPerPlane + column]];
}

// The first count (1 to 7) of eight pixels, in fixed-size stores rather than a memcpy of variable length.
inline void StoreFirstPixels(uint8_t* dst, uint64_t pixels, int count) {
  uint8_t bytes[8];
  std::memcpy(bytes, &pixels, 8);
  int done = 0;
  if (count & 4) {
    std::memcpy(dst, bytes, 4);
    done = 4;
  }
  if (count & 2) {
    std::memcpy(dst + done, bytes + done, 2);
    done += 2;
  }
  if (count & 1) dst[done] = bytes[done];
}

// Copies a whole block that lies inside the clip rectangle.
void CopyRows(uint8_t* dst, const uint8_t* planeRow, int width, int height) {
  const int bytesPerPlane = BytesPerPlaneRow(width);
  const int fullColumns = width / 8, tail = width % 8;
  // Row pointers are stepped, not looked up: a store through uint8_t* may alias the library's state,
  // which the compiler would otherwise read again for every row.
  for (int row = 0; row < height; ++row, dst += machine::kScreenWidth, planeRow += kPlanes * bytesPerPlane) {
    for (int c = 0; c < fullColumns; ++c) {
      const uint64_t pixels = EightPixels(planeRow, bytesPerPlane, c);
      std::memcpy(dst + 8 * c, &pixels, 8);
    }
    if (tail)
      StoreFirstPixels(dst + 8 * fullColumns, EightPixels(planeRow, bytesPerPlane, fullColumns), tail);
  }
}

// The same for blocks 9 to 15 pixels wide, the tiles' and the cursor's: a row's eight plane bytes are
// one word, so each row costs one load from the block.
void CopyRowsOfTwoBytes(uint8_t* dst, const uint8_t* planeRow, int width, int height) {
  const int tail = width - 8;
  for (int row = 0; row < height; ++row, dst += machine::kScreenWidth, planeRow += kPlanes * 2) {
    uint64_t planes;
    std::memcpy(&planes, planeRow, 8);
    if constexpr (std::endian::native != std::endian::little) planes = __builtin_bswap64(planes);
    auto byte = [planes](int i) { return static_cast<uint8_t>(planes >> (8 * i)); };
    const uint64_t left = kSpreadPlaneByte[0][byte(0)] | kSpreadPlaneByte[1][byte(2)] |
                          kSpreadPlaneByte[2][byte(4)] | kSpreadPlaneByte[3][byte(6)];
    const uint64_t right = kSpreadPlaneByte[0][byte(1)] | kSpreadPlaneByte[1][byte(3)] |
                           kSpreadPlaneByte[2][byte(5)] | kSpreadPlaneByte[3][byte(7)];
    std::memcpy(dst, &left, 8);
    StoreFirstPixels(dst + 8, right, tail);
  }
}

inline uint8_t Combine(uint8_t screen, uint8_t image, int16_t op) {
  switch (op) {
    case 1:
      return screen ^ image;  // XOR
    case 2:
      return screen | image;  // OR
    case 3:
      return screen & image;  // AND
    case 4:
      return static_cast<uint8_t>(~image & 15);  // NOT: the image's complement
    default:
      return image;  // copy
  }
}

}  // namespace

uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const long width = std::abs(long{x2} - x1) + 1;
  const long height = std::abs(long{y2} - y1) + 1;
  const long bytes = static_cast<long>(kHeaderBytes + kTrailerBytes) + kPlanes * height * ((width + 7) / 8);
  if (bytes > 0xFFFF) {  // a block must fit in one 64 KB segment
    RecordError(grError);
    return 0;
  }
  return static_cast<uint16_t>(bytes);
}

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitmap) {
  if (!RequireGraphics() || bitmap == nullptr) return;
  if (ImageSize(x1, y1, x2, y2) == 0) return;
  const int left = graph.viewport.x1 + std::min(x1, x2), top = graph.viewport.y1 + std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  const int bytesPerPlane = BytesPerPlaneRow(width);

  auto* out = static_cast<uint8_t*>(bitmap);
  const uint16_t header[2] = {static_cast<uint16_t>(width - 1), static_cast<uint16_t>(height - 1)};
  for (int i = 0; i < 2; ++i) {
    out[2 * i] = static_cast<uint8_t>(header[i] & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(header[i] >> 8);
  }
  uint8_t* planes = out + kHeaderBytes;
  std::memset(planes, 0, static_cast<std::size_t>(kPlanes) * bytesPerPlane * height + kTrailerBytes);
  for (int row = 0; row < height; ++row) {
    const int sy = top + row;
    if (sy < 0 || sy >= graph.mode.height) continue;  // off the screen reads as color 0
    const uint8_t* screen = ActiveRow(sy);
    uint8_t* planeRow = planes + static_cast<std::size_t>(row) * kPlanes * bytesPerPlane;
    for (int col = 0; col < width; ++col) {
      const int sx = left + col;
      if (sx < 0 || sx >= graph.mode.width) continue;
      const uint8_t color = screen[sx];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (col & 7));
      for (int p = 0; p < kPlanes; ++p) {
        if (color & (1 << p)) planeRow[p * bytesPerPlane + col / 8] |= bit;
      }
    }
  }
}

// The editor puts 900 of these for one map, so the whole-block copy runs eight pixels at a time with
// the clipping decided once, outside the loops.
void PutImage(int16_t x, int16_t y, const void* bitmap, int16_t op) {
  if (!RequireGraphics() || bitmap == nullptr) return;
  if (op < CopyPut || op > 4) return RecordError(grError);
  const auto* in = static_cast<const uint8_t*>(bitmap);
  const int width = (in[0] | (in[1] << 8)) + 1;
  const int height = (in[2] | (in[3] << 8)) + 1;
  const int bytesPerPlane = BytesPerPlaneRow(width);
  const std::size_t rowBytes = static_cast<std::size_t>(kPlanes) * bytesPerPlane;
  const uint8_t* planes = in + kHeaderBytes;

  const int left = graph.viewport.x1 + x, top = graph.viewport.y1 + y;
  const Rect area = Intersect({left, top, left + width - 1, top + height - 1}, ClipRect());
  if (area.Empty()) return;

  if (op == CopyPut && area.x1 == left && area.y1 == top && area.x2 == left + width - 1 &&
      area.y2 == top + height - 1) {
    // The tile and cursor blocks are 9 to 16 pixels wide: their row layout is known at compile time.
    if (bytesPerPlane == 2 && width % 8 != 0) {
      CopyRowsOfTwoBytes(ActiveRow(top) + left, planes, width, height);
    } else {
      CopyRows(ActiveRow(top) + left, planes, width, height);
    }
  } else {
    const int firstCol = area.x1 - left, lastCol = area.x2 - left;  // columns of the block that show
    for (int row = area.y1 - top; row <= area.y2 - top; ++row) {
      const uint8_t* planeRow = planes + row * rowBytes;
      // Addressed from the first pixel that shows: a block hanging off the left edge would otherwise
      // make a pointer before the start of the page.
      uint8_t* dst = ActiveRow(top + row) + area.x1;
      for (int c = firstCol / 8; c <= lastCol / 8; ++c) {
        uint8_t pixels[8];
        const uint64_t word = EightPixels(planeRow, bytesPerPlane, c);
        std::memcpy(pixels, &word, 8);
        const int from = std::max(firstCol, 8 * c), to = std::min(lastCol, 8 * c + 7);
        for (int col = from; col <= to; ++col) {
          uint8_t& pixel = dst[col - firstCol];
          pixel = Combine(pixel, pixels[col - 8 * c], op);
        }
      }
    }
  }
  NoteActiveWrite(area);
}
