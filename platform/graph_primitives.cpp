// Pixels, lines, bars and the flood fill, on the active page.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/graph.h"
#include "platform/graph_state.h"

namespace graph_detail {
namespace {

// The rectangle with the given corners, in either order.
Rect Spanning(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Every pixel of the area in one colour, a row at a time.
void FillArea(const Rect& area, uint8_t color) {
  if (area.Empty()) return;
  for (int y = area.y1; y <= area.y2; ++y) std::memset(ActiveRow(y) + area.x1, color, area.x2 - area.x1 + 1);
}

}  // namespace

void RasterLine(int x1, int y1, int x2, int y2, uint8_t color, const Rect& clip) {
  // Rows and columns, most of what the editor draws, as spans: the same pixels as the walk below.
  if (y1 == y2 || x1 == x2) {
    FillArea(Intersect(Spanning(x1, y1, x2, y2), clip), color);
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const bool xMajor = dx >= dy;
  // Walk from the end with the smaller major coordinate, so both directions give the same pixels.
  if ((xMajor && x1 > x2) || (!xMajor && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int major = xMajor ? dx : dy;
  const int minor = xMajor ? dy : dx;
  const int minorStep = xMajor ? (y2 >= y1 ? 1 : -1) : (x2 >= x1 ? 1 : -1);
  int x = x1, y = y1;
  int decision = 2 * minor - major;
  for (int i = 0; i <= major; ++i) {
    if (clip.Contains(x, y)) ActiveRow(y)[x] = color;
    if (decision > 0) {
      (xMajor ? y : x) += minorStep;
      decision -= 2 * major;
    }
    decision += 2 * minor;
    ++(xMajor ? x : y);
  }
}

}  // namespace graph_detail

using namespace graph_detail;

void PutPixel(int16_t x, int16_t y, int16_t color) {
  if (!RequireGraphics()) return;
  const int sx = graph.viewport.x1 + x, sy = graph.viewport.y1 + y;
  if (!ClipRect().Contains(sx, sy)) return;
  ActiveRow(sy)[sx] = ColorIndex(color);
  NoteActiveWrite({sx, sy, sx, sy});
}

int16_t GetPixel(int16_t x, int16_t y) {
  if (!RequireGraphics()) return 0;
  const int sx = graph.viewport.x1 + x, sy = graph.viewport.y1 + y;
  if (sx < 0 || sy < 0 || sx >= graph.mode.width || sy >= graph.mode.height) return 0;
  return ActiveRow(sy)[sx];
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!RequireGraphics()) return;
  const int ox = graph.viewport.x1, oy = graph.viewport.y1;
  const Rect clip = ClipRect();
  RasterLine(ox + x1, oy + y1, ox + x2, oy + y2, ColorIndex(graph.color), clip);
  NoteActiveWrite(Intersect(Spanning(ox + x1, oy + y1, ox + x2, oy + y2), clip));
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!RequireGraphics()) return;
  const int ox = graph.viewport.x1, oy = graph.viewport.y1;
  const Rect area = Intersect(Spanning(ox + x1, oy + y1, ox + x2, oy + y2), ClipRect());
  if (area.Empty()) return;
  FillArea(area, FillColor());
  NoteActiveWrite(area);
}

// A span fill over the seed's 4-connected region. Pending seeds live in a stack the size of the fill
// buffer, as in the original; a region too ragged for it stops the fill with grNoFloodMem.
void FloodFill(int16_t x, int16_t y, int16_t border) {
  if (!RequireGraphics()) return;
  const Rect clip = ClipRect();
  const int sx = graph.viewport.x1 + x, sy = graph.viewport.y1 + y;
  const uint8_t borderColor = ColorIndex(border);
  if (!clip.Contains(sx, sy) || ActiveRow(sy)[sx] == borderColor) return;

  struct Seed {
    int16_t x, y;
  };
  constexpr std::size_t kStackCapacity = kFillBufferBytes / sizeof(Seed);
  static_assert(sizeof(Seed) == 4);
  std::vector<Seed> stack;
  stack.reserve(kStackCapacity);
  const int width = clip.x2 - clip.x1 + 1;
  std::vector<bool> done(static_cast<std::size_t>(width) * (clip.y2 - clip.y1 + 1));
  auto isDone = [&](int px, int py) { return done[(py - clip.y1) * width + (px - clip.x1)]; };
  auto fillable = [&](int px, int py) { return ActiveRow(py)[px] != borderColor && !isDone(px, py); };

  const uint8_t color = FillColor();
  stack.push_back({static_cast<int16_t>(sx), static_cast<int16_t>(sy)});
  bool overflow = false;
  while (!stack.empty() && !overflow) {
    const Seed seed = stack.back();
    stack.pop_back();
    if (!fillable(seed.x, seed.y)) continue;
    int left = seed.x, right = seed.x;
    while (left > clip.x1 && fillable(left - 1, seed.y)) --left;
    while (right < clip.x2 && fillable(right + 1, seed.y)) ++right;
    uint8_t* row = ActiveRow(seed.y);
    for (int px = left; px <= right; ++px) {
      row[px] = color;
      done[(seed.y - clip.y1) * width + (px - clip.x1)] = true;
    }
    for (int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < clip.y1 || ny > clip.y2) continue;
      for (int px = left; px <= right; ++px) {
        if (!fillable(px, ny) || (px > left && fillable(px - 1, ny))) continue;  // one seed a run
        if (stack.size() == kStackCapacity) {
          overflow = true;
          break;
        }
        stack.push_back({static_cast<int16_t>(px), static_cast<int16_t>(ny)});
      }
    }
  }
  if (overflow) RecordError(grNoFloodMem);
  NoteActiveWrite();
}
