// make-pictures: pictures made from the editor's own tile pictures, drawn by its graphics library on the
// script host (no window needed), for the desktop and the user guide.
//   make-pictures icons SUPPORT_DIR OUT_DIR [N...]   brekko-terrain-N.png for each size N the build
//                                                   lists, and brekko-terrain.ico holding them all (the
//                                                   Windows icon); or the PNGs of the sizes given (the
//                                                   web app's)
//   make-pictures tiles SUPPORT_DIR FILE.png  the 19 tiles, each large, with its number
// SUPPORT_DIR holds EGAVGA.BGI and LITT.CHR.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/tile_images.h"
#include "hosts/headless/script_run.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "png/png.h"

namespace {

constexpr int kUsage = 2;
constexpr std::array kIconSizes = {BRKO_ICON_SIZES};

// On a 4:3 monitor an EGA pixel of 640 x 350 is this many times as tall as it is wide.
constexpr double kPixelAspect = (3.0 / 350.0) / (4.0 / 640.0);

std::string supportDir;
bool drawLegend = false;
bool graphicsOn = false;

// The icon: a corner of a circuit around a pond, 4 x 4 tiles, which on the monitor is about square.
// Each row from the top, each tile from the left.
constexpr int kIconTiles = 4;
// clang-format off
constexpr std::array<std::array<TileId, kIconTiles>, kIconTiles> kIconLayout = {{
    {11, 9, 9, 14},
    {10, 3, 2, 8},
    {10, 4, 5, 8},
    {12, 7, 7, 13},
}};
// clang-format on

// The legend: 7 tiles a row, each pixel drawn as a block that looks square on the monitor.
constexpr int16_t kBlockX = 5, kBlockY = 7;
constexpr int16_t kLegendColumns = 7, kLegendPitchX = 84, kLegendPitchY = 108;
constexpr int16_t kLegendLeft = 12, kLegendTop = 8;
constexpr int16_t kNumberGap = 6;

void DrawIconTiles() {
  for (int row = 0; row < kIconTiles; ++row) {
    for (int col = 0; col < kIconTiles; ++col) {
      PutImage(static_cast<int16_t>(col * kTileWidth), static_cast<int16_t>(row * kTileHeight),
               TilePicture(kIconLayout[row][col]), CopyPut);
    }
  }
}

// Each tile put on the hidden page at 1:1, then read back pixel by pixel into large blocks on page 0.
void DrawLegend() {
  SetTextStyle(SmallFont, HorizDir, 7);
  for (int tile = 0; tile < kTileCount; ++tile) {
    const auto left = static_cast<int16_t>(kLegendLeft + (tile % kLegendColumns) * kLegendPitchX);
    const auto top = static_cast<int16_t>(kLegendTop + (tile / kLegendColumns) * kLegendPitchY);
    SetActivePage(1);
    PutImage(0, 0, TilePicture(static_cast<TileId>(tile)), CopyPut);
    for (int16_t y = 0; y < kTileHeight; ++y) {
      for (int16_t x = 0; x < kTileWidth; ++x) {
        SetActivePage(1);
        const int16_t color = GetPixel(x, y);
        SetActivePage(0);
        SetFillStyle(SolidFill, color);
        Bar(static_cast<int16_t>(left + x * kBlockX), static_cast<int16_t>(top + y * kBlockY),
            static_cast<int16_t>(left + (x + 1) * kBlockX - 1),
            static_cast<int16_t>(top + (y + 1) * kBlockY - 1));
      }
    }
    SetActivePage(0);
    const std::string number = std::to_string(tile);
    const int16_t width = kTileWidth * kBlockX;
    SetColor(White);
    OutTextXY(static_cast<int16_t>(left + (width - TextWidth(number)) / 2),
              static_cast<int16_t>(top + kTileHeight * kBlockY + kNumberGap), number);
  }
}

void DrawPictures() {
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, supportDir);
  if (GraphResult() != grOk) return;
  graphicsOn = true;
  BuildTileImages();
  SetFillStyle(SolidFill, Black);
  Bar(0, 0, GetMaxX(), GetMaxY());
  if (drawLegend) {
    DrawLegend();
  } else {
    DrawIconTiles();
  }
}

machine::RgbImage Crop(const machine::RgbImage& screen, int width, int height) {
  machine::RgbImage out{width, height, std::vector<uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    std::copy_n(&screen.pixels[static_cast<std::size_t>(y) * screen.width], width,
                &out.pixels[static_cast<std::size_t>(y) * width]);
  }
  return out;
}

// The tiles as the monitor shows them, scaled to size x size: each icon pixel is the average of the
// screen area it covers, so that small icons keep the colors' balance instead of losing thin lines.
machine::RgbImage Icon(const machine::RgbImage& tiles, int size) {
  machine::RgbImage icon{size, size, std::vector<uint32_t>(static_cast<std::size_t>(size) * size)};
  const double shownHeight = tiles.height * kPixelAspect;  // in units of one pixel's width
  const double scale = std::max(tiles.width, static_cast<int>(std::lround(shownHeight))) / double(size);
  const double offsetX = (tiles.width - size * scale) / 2, offsetY = (shownHeight - size * scale) / 2;
  constexpr int kSamples = 8;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[3] = {0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = offsetX + (x + (sx + 0.5) / kSamples) * scale;
          const double py = (offsetY + (y + (sy + 0.5) / kSamples) * scale) / kPixelAspect;
          const int ix = std::clamp(static_cast<int>(px), 0, tiles.width - 1);
          const int iy = std::clamp(static_cast<int>(py), 0, tiles.height - 1);
          const uint32_t rgb = tiles.pixels[static_cast<std::size_t>(iy) * tiles.width + ix];
          sum[0] += (rgb >> 16) & 0xFF;
          sum[1] += (rgb >> 8) & 0xFF;
          sum[2] += rgb & 0xFF;
        }
      }
      const auto channel = [&](int c) {
        return static_cast<uint32_t>(std::lround(sum[c] / (kSamples * kSamples)));
      };
      icon.pixels[static_cast<std::size_t>(y) * size + x] = channel(0) << 16 | channel(1) << 8 | channel(2);
    }
  }
  return icon;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
      bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
  }
  return bytes;
}

// A Windows icon file of PNG pictures: a 6-byte header, a 16-byte entry for each picture, the pictures.
bool WriteIcon(const std::string& path, const std::vector<std::pair<int, std::vector<uint8_t>>>& pictures) {
  std::vector<uint8_t> out;
  const auto put16 = [&](uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); };
  const auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  put16(0);  // reserved
  put16(1);  // an icon
  put16(static_cast<uint32_t>(pictures.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
  for (const auto& [size, png] : pictures) {
    out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));  // 0 stands for 256
    out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(1);   // planes
    put16(32);  // bits a pixel
    put32(static_cast<uint32_t>(png.size()));
    put32(offset);
    offset += static_cast<uint32_t>(png.size());
  }
  for (const auto& picture : pictures) out.insert(out.end(), picture.second.begin(), picture.second.end());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "make-pictures: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool icons = argc >= 4 && std::string(argv[1]) == "icons";
  if (!icons && (argc != 4 || std::string(argv[1]) != "tiles")) {
    std::fputs("usage: make-pictures icons SUPPORT_DIR OUT_DIR [N...] | tiles SUPPORT_DIR FILE.png\n",
               stderr);
    return kUsage;
  }
  drawLegend = std::string(argv[1]) == "tiles";
  supportDir = argv[2];
  const std::string out = argv[3];
  const script::Outcome outcome = script::Run(DrawPictures, script::Script{});
  if (!graphicsOn || outcome.exitCode != 0) return Fail("cannot draw: no usable EGAVGA.BGI in " + supportDir);
  const machine::RgbImage screen = machine::CaptureScreen();
  if (drawLegend) {
    const int width = kLegendLeft * 2 + (kLegendColumns - 1) * kLegendPitchX + kTileWidth * kBlockX;
    const int height = kLegendTop + 2 * kLegendPitchY + kTileHeight * kBlockY + 28;
    if (!machine::WritePng(out, Crop(screen, width, height))) return Fail("cannot write " + out);
    return 0;
  }
  const machine::RgbImage tiles = Crop(screen, kIconTiles * kTileWidth, kIconTiles * kTileHeight);
  std::vector<int> sizes(kIconSizes.begin(), kIconSizes.end());
  const bool sizesGiven = argc > 4;
  if (sizesGiven) sizes.clear();
  for (int i = 4; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) return Fail(std::string("not an icon size: ") + argv[i]);
    sizes.push_back(size);
  }
  std::vector<std::pair<int, std::vector<uint8_t>>> pictures;
  for (const int size : sizes) {
    const std::string path = out + "/brekko-terrain-" + std::to_string(size) + ".png";
    if (!machine::WritePng(path, Icon(tiles, size))) return Fail("cannot write " + path);
    if (sizesGiven) continue;
    pictures.emplace_back(size, FileBytes(path));
    if (pictures.back().second.empty()) return Fail("cannot read back " + path);
  }
  if (sizesGiven) return 0;
  const std::string icon = out + "/brekko-terrain.ico";
  if (!WriteIcon(icon, pictures)) return Fail("cannot write " + icon);
  return 0;
}
