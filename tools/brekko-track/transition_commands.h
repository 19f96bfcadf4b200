#pragma once
// brekko-track's retile and check: the transitions of a track rebuilt from its hill tops, water and
// ground, or each cell listed whose tile does not fit them.
#include <optional>
#include <string>
#include <vector>

namespace track_tool {

struct RetileRequest {
  std::string track;
  std::optional<std::string> out;  // a new file: the track's bytes with its terrain retiled
  bool coasts = true;
};
// kDone, or kError.
int Retile(const RetileRequest& request);

// Lines "col row: tile N, expected M" on standard output, each after "TRACK: " when there are several
// tracks. kDone when every cell fits, kDiffer when some do not, kError when a track cannot be read.
int Check(const std::vector<std::string>& tracks, bool coasts);

}  // namespace track_tool
