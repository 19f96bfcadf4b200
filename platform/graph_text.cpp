// Text: the text style, drawing a text and measuring it, in the stroked font or the built-in 8 x 8 font.
//
// The stroked font is drawn one font unit a pixel at size 4 and scaled by size / 4 otherwise. When its
// file cannot be used, SetTextStyle takes the built-in font at size 1 instead, without a word to the
// caller, and records why for GraphResult: grFontNotFound (missing), grInvalidFont (unreadable or not a
// font of ours) or grNoFontMem. The file is looked for once a session; CloseGraph forgets the outcome.
#include <algorithm>

#include "base/graph_file_formats.h"
#include "machine/memory.h"
#include "platform/graph.h"
#include "platform/graph_state.h"

namespace {

using namespace graph_detail;

constexpr int kBuiltInCell = 8;
constexpr int kStrokedUnitSize = 4;  // the size at which one font unit is one pixel
constexpr uint16_t kMaxCharSize = 10;

int16_t LoadSmallFont() {
  std::vector<uint8_t> bytes;
  switch (FindSupportFile(kSmallFontFileName, graph_files::kFontMagic, graph_files::kFontMaxBytes, bytes)) {
    case FileRead::Ok:
      break;
    case FileRead::Missing:
      return grFontNotFound;
    default:
      return grInvalidFont;
  }
  StrokedFont font;
  if (int16_t code = ParseStrokedFont(bytes, font); code != grOk) return code;
  // Charged to conventional memory as the original's font block was; the glyphs live in our own copy.
  if (!machine::AllocateMemory(bytes.size())) return grNoFontMem;
  graph.smallFont = std::move(font);
  return grOk;
}

bool SmallFontReady() {
  if (!graph.smallFontTried) {
    graph.smallFontTried = true;
    graph.smallFontError = LoadSmallFont();
  }
  if (graph.smallFontError != grOk) RecordError(graph.smallFontError);
  return graph.smallFontError == grOk;
}

bool Stroked() {
  return graph.text.font == SmallFont;
}

int StrokedGlyphIndex(uint8_t ch) {
  const StrokedFont& font = graph.smallFont;
  const int index = ch - font.firstChar;
  const int placeholder = static_cast<int>(font.glyphs.size()) - 1;
  return (index < 0 || index >= placeholder) ? placeholder : index;
}

// The width of a text in font units (stroked) or pixels at size 1 (built-in).
long TextUnits(std::string_view text) {
  if (!Stroked()) return static_cast<long>(text.size()) * kBuiltInCell;
  long units = 0;
  for (char c : text) units += graph.smallFont.advances[StrokedGlyphIndex(static_cast<uint8_t>(c))];
  return units;
}

int ScaleStroked(long units) {
  return static_cast<int>(units * graph.text.size / kStrokedUnitSize);
}

// Each drawing routine gives back the rectangle its pixels fell in.
Rect DrawBuiltIn(int x, int y, std::string_view text, uint8_t color, const Rect& clip) {
  const int size = graph.text.size;
  Rect drawn;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = BuiltInGlyph(static_cast<uint8_t>(text[i]));
    const int left = x + static_cast<int>(i) * kBuiltInCell * size;
    for (int row = 0; row < kBuiltInCell; ++row) {
      for (int col = 0; col < kBuiltInCell; ++col) {
        if (!(glyph[row] & (0x80 >> col))) continue;
        const Rect block = Intersect(
            {left + col * size, y + row * size, left + (col + 1) * size - 1, y + (row + 1) * size - 1}, clip);
        if (block.Empty()) continue;  // a dot left or right of the clip would make a fill of minus length
        for (int py = block.y1; py <= block.y2; ++py)
          std::fill(ActiveRow(py) + block.x1, ActiveRow(py) + block.x2 + 1, color);
        drawn = Enclose(drawn, block);
      }
    }
  }
  return drawn;
}

Rect DrawStroked(int x, int y, std::string_view text, uint8_t color, const Rect& clip) {
  long units = 0;
  Rect drawn;
  for (char c : text) {
    const int index = StrokedGlyphIndex(static_cast<uint8_t>(c));
    const int left = x + ScaleStroked(units);
    int penX = 0, penY = 0;
    for (const StrokePoint& p : graph.smallFont.glyphs[index]) {
      const int px = left + ScaleStroked(p.x), py = y + ScaleStroked(p.y);
      // A stroke's first point is drawn too, so that a stroke of one point makes a dot.
      const int fromX = p.penUp ? px : penX, fromY = p.penUp ? py : penY;
      RasterLine(fromX, fromY, px, py, color, clip);
      const Rect stroke{std::min(fromX, px), std::min(fromY, py), std::max(fromX, px), std::max(fromY, py)};
      drawn = Enclose(drawn, Intersect(stroke, clip));
      penX = px;
      penY = py;
    }
    units += graph.smallFont.advances[index];
  }
  return drawn;
}

}  // namespace

void SetTextStyle(int16_t font, int16_t direction, uint16_t charSize) {
  if (!RequireGraphics()) return;
  if (direction != HorizDir) RecordError(grError);  // only horizontal text is drawn
  if (font == SmallFont && SmallFontReady()) {
    graph.text = {SmallFont, HorizDir,
                  charSize == 0 ? uint16_t{kStrokedUnitSize} : std::min(charSize, kMaxCharSize)};
    return;
  }
  if (font != DefaultFont && font != SmallFont) RecordError(grInvalidFontNum);
  const bool fallback = font != DefaultFont;  // the stand-in for a font that is not there is always size 1
  graph.text = {DefaultFont, HorizDir,
                fallback ? uint16_t{1} : std::clamp<uint16_t>(charSize, 1, kMaxCharSize)};
}

int16_t TextWidth(std::string_view text) {
  const long units = TextUnits(text);
  return static_cast<int16_t>(Stroked() ? ScaleStroked(units) : units * graph.text.size);
}

int16_t TextHeight(std::string_view) {
  return static_cast<int16_t>(Stroked() ? ScaleStroked(graph.smallFont.height)
                                        : kBuiltInCell * graph.text.size);
}

void OutTextXY(int16_t x, int16_t y, std::string_view text) {
  if (!RequireGraphics()) return;
  const int sx = graph.viewport.x1 + x, sy = graph.viewport.y1 + y;
  const uint8_t color = ColorIndex(graph.color);
  const Rect clip = ClipRect();
  NoteActiveWrite(Stroked() ? DrawStroked(sx, sy, text, color, clip)
                            : DrawBuiltIn(sx, sy, text, color, clip));
}

void OutText(std::string_view text) {
  OutTextXY(graph.cpX, graph.cpY, text);
  if (graph.initialised) graph.cpX = static_cast<int16_t>(graph.cpX + TextWidth(text));
}
