#pragma once
// Inside the graphics library: the state that every graph_*.cpp file shares, and the few helpers they
// have in common. Not for callers outside platform/graph_*.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/video.h"
#include "platform/graph.h"

namespace graph_detail {

// A rectangle of screen pixels, both corners inclusive. Empty when x1 > x2 or y1 > y2.
struct Rect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  bool Empty() const { return x1 > x2 || y1 > y2; }
};

inline Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}
// The smallest rectangle holding both.
inline Rect Enclose(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

// A mode as the driver file's mode table describes it.
struct ModeInfo {
  int number = EGAHi;
  int width = machine::kScreenWidth;
  int height = machine::kScreenHeight;
  int colors = machine::kColorCount;
  int pages = machine::kPageCount;
};

// The stroked font as read from its file: a glyph is a run of points in font units, each one either
// starting a stroke (pen up) or drawing a line from the previous point.
struct StrokePoint {
  int8_t x = 0, y = 0;
  bool penUp = false;
};

struct StrokedFont {
  int height = 0;
  int firstChar = 0;
  std::vector<uint8_t> advances;                 // one for each character, then the placeholder's
  std::vector<std::vector<StrokePoint>> glyphs;  // the same order
};

struct TextStyle {
  int16_t font = DefaultFont;
  int16_t direction = HorizDir;
  uint16_t size = 1;
};

struct GraphState {
  bool initialised = false;
  int16_t error = grOk;
  std::string searchDir;  // where the driver and font files are looked for; empty: the current directory
  ModeInfo mode{};
  int activePage = 0;
  int visualPage = 0;
  int16_t color = 15;
  int16_t bkColor = 0;
  FillSettingsType fill{};
  int16_t lineStyle = SolidLn;
  uint16_t linePattern = 0xFFFF;
  int16_t lineThickness = NormWidth;
  ViewPortType viewport{};
  int16_t cpX = 0, cpY = 0;
  TextStyle text{};
  bool smallFontTried = false;    // this session already went for the font file, loaded or not
  int16_t smallFontError = grOk;  // why it did not load
  StrokedFont smallFont{};
};

extern GraphState graph;

void RecordError(int16_t code);
// False, with grNoInitGraph recorded, when graphics mode is not on.
bool RequireGraphics();
// The pixels drawing may touch: the viewport when clipping is on, always within the screen.
Rect ClipRect();
// The folders where the library's files are looked for, in order: the driver path given to InitGraph
// ("" for the current directory), then the program's own folders.
std::vector<std::string> SupportFileFolders();
// The full path of one of the library's files in one of those folders.
std::string SupportFilePath(const std::string& folder, std::string_view name);

inline uint8_t* ActiveRow(int y) {
  return machine::PageRow(graph.activePage, y);
}
inline void NoteActiveWrite() {
  machine::NoteWrite(graph.activePage);
}
// A write that stayed inside area (already clipped to the screen).
inline void NoteActiveWrite(const Rect& area) {
  if (!area.Empty()) machine::NoteWrite(graph.activePage, area.x1, area.y1, area.x2, area.y2);
}
inline uint8_t ColorIndex(int color) {
  return static_cast<uint8_t>(color & (machine::kColorCount - 1));
}

// Bresenham between two screen points, both ends included, plotting only inside clip. The same pixels
// come out whichever end the line is drawn from.
void RasterLine(int x1, int y1, int x2, int y2, uint8_t color, const Rect& clip);

// The color Bar and FloodFill paint with.
uint8_t FillColor();

// Reading the driver and font files whole.
enum class FileRead { Ok, Missing, Unreadable, TooLarge };
FileRead ReadSupportFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& bytes);
// What DriverFileFoldersSearched gives from now on.
void NoteDriverSearch(std::vector<std::string> searchedInVain);
// The first of the support folders that has the file: what reading it there gave. Missing when none has
// it, with the folders looked in (the current directory by its full name). A file that does not begin
// with ownMagic is another program's: passed over, with one line on standard error, for the next
// folder's file, and the answer only when no later folder has one.
FileRead FindSupportFile(std::string_view name, std::string_view ownMagic, std::size_t maxBytes,
                         std::vector<uint8_t>& bytes, std::vector<std::string>* searched = nullptr);

// The files' contents. Each returns grOk or the error code to record.
int16_t ParseDriver(const std::vector<uint8_t>& bytes, int mode, ModeInfo& info);
int16_t ParseStrokedFont(const std::vector<uint8_t>& bytes, StrokedFont& font);

// The built-in 8 x 8 font: eight rows a character, the leftmost pixel in the top bit.
const std::array<uint8_t, 8>& BuiltInGlyph(uint8_t ch);

}  // namespace graph_detail
