// GraphResult and GraphErrorMsg: the last error, and the library's text for each code.
#include <string>

#include "platform/graph.h"
#include "platform/graph_state.h"

namespace graph_detail {

// One slot in graph holds the error between the failing call and GraphResult. A later code
// replaces an unread one and no list is kept, so a caller who must know which call failed has to
// ask after each.
void RecordError(int16_t code) {
  graph.error = code;
}

// The drawing functions call this first and return on false, before touching the active page; the
// caller learns of it only through GraphResult.
bool RequireGraphics() {
  if (graph.initialised) return true;
  RecordError(grNoInitGraph);
  return false;
}

}  // namespace graph_detail

int16_t GraphResult() {
  // Copied before the reset because reading clears the slot: after a Bar without graphics the
  // first call gives -1, the next 0.
  int16_t last = graph_detail::graph.error;
  graph_detail::graph.error = grOk;
  return last;
}

std::string GraphErrorMsg(int16_t code) {
  const std::string driver(kDriverFileName);
  const std::string font(kSmallFontFileName);
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found (" + driver + ")";
    case grInvalidDriver:
      return "Invalid device driver file (" + driver + ")";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found (" + font + ")";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font file (" + font + ")";
    case grInvalidFontNum:
      return "Invalid font number";
    case grInvalidVersion:
      return "Invalid version";
    default:
      // A code with no constant keeps its number: -15 gives "Graphics error (-15)".
      return "Graphics error (" + std::to_string(code) + ")";
  }
}
