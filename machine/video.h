#pragma once
// EGA video memory: two pages of 640 x 350 pixels of 16 colors, and the register that picks the one shown.
#include <array>
#include <cstdint>
#include <span>

namespace machine {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kPageCount = 2;
inline constexpr int kColorCount = 16;

// The default EGA palette as 0xRRGGBB.
inline constexpr std::array<uint32_t, kColorCount> kEgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// One color index (0 to 15) a pixel, row by row from the top.
using PagePixels = std::array<uint8_t, kScreenWidth * kScreenHeight>;

struct Video {
  std::array<PagePixels, kPageCount> pages{};
  // Bumped by every write to a page, so a host can tell that the picture changed.
  std::array<uint64_t, kPageCount> writeCount{};
  int visiblePage = 0;
};

extern Video video;

inline uint8_t* PageRow(int page, int y) { return &video.pages[page][y * kScreenWidth]; }
inline void NoteWrite(int page) { ++video.writeCount[page]; }
inline uint8_t PixelAt(int page, int x, int y) { return video.pages[page][y * kScreenWidth + x]; }

void SetVisiblePage(int page);
void ClearVideo();

// The picture as a monitor shows it, 0xRRGGBB a pixel, 640 x 350, with the mouse driver's cursor drawn
// over it when asked and when the driver shows it.
void ComposeScreen(std::span<uint32_t, kScreenWidth * kScreenHeight> rgb, bool withMouseCursor);

}  // namespace machine
