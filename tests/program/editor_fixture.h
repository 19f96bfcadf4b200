#pragma once
// Small helpers for the editor's own tests: graphics mode on the script host for calling routines
// directly, the whole editor on a script, and the screen's regions.
#include <cstdint>

#include "app/editor.h"
#include "hosts/headless/script_run.h"
#include "machine/video.h"
#include "platform/graph.h"

namespace editor_test {

// Switches the machine on with an empty script and enters the editor's graphics mode. The current
// directory must hold the driver file (support::ScratchDir).
inline bool EnterGraphics(const script::Options& options = {}) {
  script::Begin(script::Script(), options);
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, "");
  return GraphResult() == grOk;
}

// The whole editor on a script, until it ends or waits for input past the script's end.
inline script::Outcome RunEditor(const script::Script& events, const script::Options& options = {}) {
  return script::Run(EditorMain, events, options);
}

// Counts the pixels of a color in a rectangle of a page, inclusive corners.
inline int CountColor(const machine::PagePixels& page, int x1, int y1, int x2, int y2, int color) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += page[y * machine::kScreenWidth + x] == color;
  }
  return count;
}

inline int CountColor(int x1, int y1, int x2, int y2, int color) {
  return CountColor(machine::video.pages[0], x1, y1, x2, y2, color);
}

// True when every pixel of the rectangle on page 0 is one of the two colors.
inline bool OnlyColors(int x1, int y1, int x2, int y2, int a, int b) {
  const int pixels = (x2 - x1 + 1) * (y2 - y1 + 1);
  return CountColor(x1, y1, x2, y2, a) + (a == b ? 0 : CountColor(x1, y1, x2, y2, b)) == pixels;
}

}  // namespace editor_test
