#pragma once
// The one way brekko-track's commands write a file of their own (a picture, a text): never over a track
// or over what the command reads, and whole or not at all. Any command that writes a file calls these.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace track_tool {

// Why out may not be written by a command that reads inputs: it names a track file (by its extension,
// whatever its case), or it is one of the inputs under another name. Nothing when it may.
std::optional<std::string> WhyNotAnOutput(const std::string& out, const std::vector<std::string>& inputs);

// Writes path whole: write makes the contents at the name it is given (a hidden file beside path, locked
// while it is written), which is flushed and renamed over path, so that a failure leaves an old file at
// path as it was and no hidden file behind. A device or a pipe at path is written straight. 0, or the
// error number: errno as a failed write left it (EIO when it left none), or of the making, flushing or
// renaming of the file.
int WriteWholeFile(const std::string& path, const std::function<bool(const std::string& at)>& write);

}  // namespace track_tool
