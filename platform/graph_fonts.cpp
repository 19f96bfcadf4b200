// The stroked font file LITT.CHR: checking it and taking its glyphs in.
#include <cstring>
#include <span>

#include "base/graph_file_formats.h"
#include "platform/graph_state.h"

namespace graph_detail {

// Sizes, magic, version and checksum are settled before any glyph is read, and the glyphs are
// gathered in a local font that replaces the caller's only at the end, so a refused file leaves
// font as it was.
int16_t ParseStrokedFont(const std::vector<uint8_t>& bytes, StrokedFont& font) {
  using namespace graph_files;
  const std::span<const uint8_t> all(bytes);
  if (bytes.size() < kFontHeaderBytes + 2) return grInvalidFont;
  if (std::memcmp(bytes.data(), kFontMagic.data(), kFontMagic.size()) != 0) return grInvalidFont;
  if (ReadU16(all, kFontMagic.size()) != kFontVersion) return grInvalidFont;
  const int height = bytes[10], baseline = bytes[11], first = bytes[12], count = bytes[13];
  // The last character may be 255 but no higher: first 32 with count 224 passes, with 225 it
  // fails.
  if (height == 0 || baseline > height || count == 0 || first + count > 256) return grInvalidFont;

  const std::size_t tableAt = kFontHeaderBytes;
  const std::size_t entries = static_cast<std::size_t>(count) + 1;  // the placeholder comes last
  const std::size_t strokeSizeAt = tableAt + entries * kFontGlyphEntryBytes;
  if (bytes.size() < strokeSizeAt + 2) return grInvalidFont;
  const std::size_t strokeBytes = ReadU16(all, strokeSizeAt);
  const std::size_t strokesAt = strokeSizeAt + 2;
  // An exact match, so any stroke offset below strokeBytes can be read without leaving the file's
  // bytes.
  if (bytes.size() != strokesAt + strokeBytes + 2) return grInvalidFont;
  if (ReadU16(all, bytes.size() - 2) != Checksum(all.first(bytes.size() - 2))) return grInvalidFont;

  StrokedFont parsed;
  parsed.height = height;
  parsed.firstChar = first;
  for (std::size_t e = 0; e < entries; ++e) {
    const uint8_t advance = bytes[tableAt + e * kFontGlyphEntryBytes];
    // Counted from the start of the stroke data and taken from the file unchecked; the loop tests
    // it before each read.
    std::size_t at = ReadU16(all, tableAt + e * kFontGlyphEntryBytes + 1);
    if (advance == 0) return grInvalidFont;
    std::vector<StrokePoint> points;
    // Each point inside the cell: that keeps every glyph within the box TextWidth and TextHeight span.
    for (;; at += 2) {
      if (at >= strokeBytes) return grInvalidFont;
      const uint8_t xByte = bytes[strokesAt + at];
      // The end mark has no y byte, so it is recognised before a second byte is demanded and may
      // be the very last stroke byte.
      if (xByte == kFontGlyphEnd) break;
      if (at + 1 >= strokeBytes) return grInvalidFont;
      const int x = xByte & ~kFontPenUp, y = bytes[strokesAt + at + 1];
      const bool penUp = (xByte & kFontPenUp) != 0;
      // With advance 6 and height 9, x runs 0 to 5 but y 0 to 9. The first point must be a pen-up
      // move, as no earlier point exists to draw from.
      if (x >= advance || y > height || (points.empty() && !penUp)) return grInvalidFont;
      points.push_back({static_cast<int8_t>(x), static_cast<int8_t>(y), penUp});
    }
    parsed.advances.push_back(advance);
    parsed.glyphs.push_back(std::move(points));
  }
  font = std::move(parsed);
  return grOk;
}

}  // namespace graph_detail
