#pragma once
// What the editor's pictures must look like, written out by hand: the 19 tile pictures from the tile
// recipe's table of results, the picture of a terrain byte above 18, and the software cursor's arrow.
// One string a row, one hexadecimal digit a pixel (a color number): 1 blue, 2 green, 7 light grey,
// 8 dark grey, A light green, C light red, F white.
#include <array>
#include <cstdint>
#include <string>

#include "machine/video.h"

namespace screen_expectations {

using Picture = std::array<const char*, 9>;

// clang-format off
inline constexpr std::array<Picture, 19> kTilePictures = {{
    // 0: solid green
    {"222222222222", "222222222222", "222222222222", "222222222222", "222222222222", "222222222222",
     "222222222222", "222222222222", "222222222222"},
    // 1: solid blue
    {"111111111111", "111111111111", "111111111111", "111111111111", "111111111111", "111111111111",
     "111111111111", "111111111111", "111111111111"},
    // 2: blue lower-left triangle on green
    {"122222222222",
     "111222222222",
     "111122222222",
     "111112222222",
     "111111122222",
     "111111112222",
     "111111111222",
     "111111111112",
     "111111111111"},
    // 3: blue lower-right triangle on green
    {"222222222221",
     "222222222111",
     "222222221111",
     "222222211111",
     "222221111111",
     "222211111111",
     "222111111111",
     "211111111111",
     "111111111111"},
    // 4: blue upper-right triangle on green
    {"111111111111",
     "211111111111",
     "222111111111",
     "222211111111",
     "222221111111",
     "222222211111",
     "222222221111",
     "222222222111",
     "222222222221"},
    // 5: blue upper-left triangle on green
    {"111111111111",
     "111111111112",
     "111111111222",
     "111111112222",
     "111111122222",
     "111112222222",
     "111122222222",
     "111222222222",
     "122222222222"},
    // 6: solid light green
    {"AAAAAAAAAAAA", "AAAAAAAAAAAA", "AAAAAAAAAAAA", "AAAAAAAAAAAA", "AAAAAAAAAAAA", "AAAAAAAAAAAA",
     "AAAAAAAAAAAA", "AAAAAAAAAAAA", "AAAAAAAAAAAA"},
    // 7: light grey upper 5 rows, dark grey lower 4
    {"777777777777", "777777777777", "777777777777", "777777777777", "777777777777", "888888888888",
     "888888888888", "888888888888", "888888888888"},
    // 8: light grey left 6 columns, dark grey right 6
    {"777777888888", "777777888888", "777777888888", "777777888888", "777777888888", "777777888888",
     "777777888888", "777777888888", "777777888888"},
    // 9: dark grey upper 4 rows, light grey lower 5
    {"888888888888", "888888888888", "888888888888", "888888888888", "777777777777", "777777777777",
     "777777777777", "777777777777", "777777777777"},
    // 10: dark grey left 6 columns, light grey right 6
    {"888888777777", "888888777777", "888888777777", "888888777777", "888888777777", "888888777777",
     "888888777777", "888888777777", "888888777777"},
    // 11: dark grey upper-left triangle on green, light grey 6 x 5 corner
    {"777777888888",
     "777778888882",
     "777788888222",
     "778888882222",
     "788888822222",
     "888882222222",
     "888822222222",
     "888222222222",
     "822222222222"},
    // 12: dark grey lower-left triangle on green, light grey 6 x 5 corner
    {"822222222222",
     "888222222222",
     "888822222222",
     "888882222222",
     "788888822222",
     "778888882222",
     "777788888222",
     "777778888882",
     "777777888888"},
    // 13: dark grey lower-right triangle on green, light grey 6 x 5 corner
    {"222222222228",
     "222222222888",
     "222222228888",
     "222222288888",
     "222228888887",
     "222288888877",
     "222888887777",
     "288888877777",
     "888888777777"},
    // 14: dark grey upper-right triangle on green, light grey 6 x 5 corner
    {"888888777777",
     "288888877777",
     "222888887777",
     "222288888877",
     "222228888887",
     "222222288888",
     "222222228888",
     "222222222888",
     "222222222228"},
    // 15: light grey lower-right triangle on light green, dark grey 4 x 3 corner
    {"AAAAAAAAAAA7",
     "AAAAAAAAA777",
     "AAAAAAAA7777",
     "AAAAAAA77777",
     "AAAAA7777777",
     "AAAA77777777",
     "AAA777777778",
     "A77777777888",
     "777777778888"},
    // 16: light grey upper-right triangle on light green, dark grey 4 x 3 corner
    {"777777778888",
     "A77777777888",
     "AAA777777778",
     "AAAA77777777",
     "AAAAA7777777",
     "AAAAAAA77777",
     "AAAAAAAA7777",
     "AAAAAAAAA777",
     "AAAAAAAAAAA7"},
    // 17: light grey upper-left triangle on light green, dark grey 4 x 3 corner
    {"888877777777",
     "88877777777A",
     "877777777AAA",
     "77777777AAAA",
     "7777777AAAAA",
     "77777AAAAAAA",
     "7777AAAAAAAA",
     "777AAAAAAAAA",
     "7AAAAAAAAAAA"},
    // 18: light grey lower-left triangle on light green, dark grey 4 x 3 corner
    {"7AAAAAAAAAAA",
     "777AAAAAAAAA",
     "7777AAAAAAAA",
     "77777AAAAAAA",
     "7777777AAAAA",
     "77777777AAAA",
     "877777777AAA",
     "88877777777A",
     "888877777777"},
}};

// A terrain byte above 18: black with a light red cross from corner to corner.
inline constexpr Picture kUnknownTile = {
    "C0000000000C",
    "0CC000000CC0",
    "000C0000C000",
    "0000C00C0000",
    "00000CC00000",
    "0000C00C0000",
    "000C0000C000",
    "0CC000000CC0",
    "C0000000000C",
};

// The software cursor: a white (15) arrow on black, as an opaque 9 x 9 square.
inline constexpr std::array<const char*, 9> kArrow = {
    "000000000",
    "0FFFFF000",
    "0FFFFF000",
    "0FFFF0000",
    "0FFFFF000",
    "0FF0FFF00",
    "00000FFF0",
    "000000FF0",
    "000000000",
};
// clang-format on

inline int ColorOfDigit(char digit) {
  return digit <= '9' ? digit - '0' : digit - 'A' + 10;
}

// Empty when the rows stand on the page with their top-left pixel at (x, y); otherwise where they differ.
template <std::size_t Rows>
std::string PictureMismatch(int page, int x, int y, const std::array<const char*, Rows>& rows) {
  for (std::size_t r = 0; r < Rows; ++r) {
    for (int c = 0; rows[r][c] != '\0'; ++c) {
      const int want = ColorOfDigit(rows[r][c]);
      const int got = machine::PixelAt(page, x + c, y + static_cast<int>(r));
      if (got != want) {
        return "pixel (" + std::to_string(x + c) + "," + std::to_string(y + static_cast<int>(r)) + ") is " +
               std::to_string(got) + ", wants " + std::to_string(want);
      }
    }
  }
  return {};
}

// The picture a terrain byte must show.
inline const Picture& PictureOfByte(uint8_t tile) {
  return tile < 19 ? kTilePictures[tile] : kUnknownTile;
}

// Where cell (col, row) of the grid has its picture.
inline int CellX(int col) {
  return 13 * col + 201;
}
inline int CellY(int row) {
  return 10 * row + 26;
}

}  // namespace screen_expectations
