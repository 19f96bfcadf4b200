#pragma once
// The commands of brekko-track, each returning the exit code: 0 done (equal terrains for diff), 1 the
// terrains differ, 2 an error, said on standard error with the file it concerns and why.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/brekko-track/terrain_picture.h"

namespace track_tool {

inline constexpr int kDone = 0, kDiffer = 1, kError = 2;

// png: one track into OUT, or several into a folder, each as NAME.png.
struct PngRequest {
  std::vector<std::string> tracks;
  std::string out;                       // the picture of the one track
  std::optional<std::string> outFolder;  // -d FOLDER
  PictureOptions picture;
};
int Png(const PngRequest& request);

int Export(const std::string& track, const std::optional<std::string>& outFile);
int Import(const std::string& track, const std::string& textFile);  // "-" is standard input
int Info(const std::string& track);
// The text git shows for a track (diff.trk.textconv): the terrain as export writes it and a digest of
// the rest of the file; a file that is no track gets one line saying so. Ends with 0 but for a failed
// write.
int TextConv(const std::string& track);

struct DiffRequest {
  std::string a, b;
  std::optional<std::string> png;  // B drawn with the differing cells framed
  PictureOptions picture;
  std::optional<std::string> gitPath;  // called by git as its external diff: the path in the work tree
};
int Diff(const DiffRequest& request);

// Writes text whole to standard output: kDone, or kError said on standard error.
int WriteStandardOutput(std::string_view text);

}  // namespace track_tool
