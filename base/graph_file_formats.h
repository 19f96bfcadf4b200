#pragma once
// The layouts of our own driver file (EGAVGA.BGI) and stroked font file (LITT.CHR), shared by the tools
// that write them and the library that reads them. Header only: the tools build without the library.
//
// Both files are little-endian and end in a 16-bit checksum of every byte before it.
//
// Driver file:
//   8  magic "BRKOBGI\x1A"
//   2  version
//   2  mode count (1 to kDriverMaxModes)
//   mode count times kDriverModeBytes:
//      2 mode number, 2 width, 2 height, 2 colors, 2 pages, kDriverModeNameBytes name (NUL padded)
//   16 palette: the EGA palette register values (6-bit rgbRGB codes) that InitGraph programs
//   2  checksum
//
// Font file:
//   8  magic "BRKOCHR\x1A"
//   2  version
//   1  height: the cell height in font units, which is TextHeight at size 4 (one unit a pixel)
//   1  baseline row
//   1  first character, 1 character count
//   (count + 1) glyph entries of 3 bytes: 1 advance, 2 offset into the stroke data; the last entry is the
//      placeholder drawn for every byte without a glyph of its own
//   2  stroke data size, then the stroke data: for each glyph, points of 2 bytes (x, y), x with
//      kFontPenUp set when the pen travels there without drawing; kFontGlyphEnd ends the glyph
//   2  checksum
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace graph_files {

inline constexpr std::string_view kDriverMagic{"BRKOBGI\x1A", 8};
inline constexpr uint16_t kDriverVersion = 1;
inline constexpr std::size_t kDriverMaxModes = 8;
inline constexpr std::size_t kDriverModeNameBytes = 16;
inline constexpr std::size_t kDriverModeBytes = 10 + kDriverModeNameBytes;
inline constexpr std::size_t kPaletteEntries = 16;

inline constexpr std::string_view kFontMagic{"BRKOCHR\x1A", 8};
inline constexpr uint16_t kFontVersion = 1;
inline constexpr std::size_t kFontHeaderBytes = 8 + 2 + 4;
inline constexpr std::size_t kFontGlyphEntryBytes = 3;
inline constexpr uint8_t kFontPenUp = 0x80;
inline constexpr uint8_t kFontGlyphEnd = 0xFF;
inline constexpr std::size_t kFontMaxBytes = 16384;

inline uint16_t Checksum(std::span<const uint8_t> bytes) {
  uint16_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint16_t>(((sum << 1) | (sum >> 15)) + b);  // order matters
  return sum;
}

inline uint16_t ReadU16(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The color an EGA palette register value shows: bits 0-2 blue, green, red at two thirds, bits 3-5 the
// same at one third.
constexpr uint32_t EgaCodeToRgb(uint8_t code) {
  auto channel = [code](int primaryBit, int secondaryBit) -> uint32_t {
    return ((code >> primaryBit) & 1) * 0xAAu + ((code >> secondaryBit) & 1) * 0x55u;
  };
  return (channel(2, 5) << 16) | (channel(1, 4) << 8) | channel(0, 3);
}

}  // namespace graph_files
