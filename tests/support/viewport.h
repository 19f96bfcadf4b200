#pragma once
// The graphics library's viewport as one value that a test compares whole: x1, y1, x2, y2 and clip.
#include <tuple>

#include "platform/graph.h"

namespace support {

using Viewport = std::tuple<int, int, int, int, bool>;

inline Viewport ViewportNow() {
  ViewPortType view;
  GetViewSettings(view);
  return {view.x1, view.y1, view.x2, view.y2, view.clip};
}

}  // namespace support
