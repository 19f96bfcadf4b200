/*
 * Turns a parsed command line into a current directory and, for a file, the bare name to load from
 * it. The current directory belongs to the whole process, so relative names used afterwards
 * resolve in the new folder. Failures come back as a StartPlace with ok false and a message, not
 * as exceptions from the filesystem calls.
 */
#include "desktop/start_place.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "desktop/program_folders.h"

namespace fs = std::filesystem;

namespace desktop {
namespace {

StartPlace Problem(const std::string& path, const std::error_code& error) {
  return {false, "cannot use '" + path + "': " + error.message(), {}};
}

StartPlace EnterFolder(const fs::path& folder, const std::string& asNamed) {
  std::error_code error;
  fs::current_path(folder, error);
  if (error) return Problem(asNamed, error);
  return {true, {}, {}};
}

StartPlace EnterTracksFolder(std::string_view program) {
  const auto folder = TracksFolder();
  if (!folder) return {false, "no tracks folder: " + std::string(NoTracksFolderReason()), {}};
  std::error_code error;
  // True only when a folder was really made, so the notice stays away on later runs. False covers
  // both an existing folder and a failure, which the error check below tells apart.
  if (fs::create_directories(NativePath(*folder), error)) {
    std::fprintf(stderr, "%.*s: made the tracks folder %s\n", static_cast<int>(program.size()),
                 program.data(), folder->c_str());
  }
  if (error) return Problem(*folder, error);
  return EnterFolder(NativePath(*folder), *folder);
}

}  // namespace

StartPlace EnterStartPlace(const CommandLine& line, std::string_view program) {
  if (line.path.empty()) return line.tracks ? EnterTracksFolder(program) : StartPlace{true, {}, {}};
  const fs::path path = NativePath(line.path);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return Problem(line.path, error);
  if (fs::is_directory(status)) return EnterFolder(path, line.path);
  // Anything else is a track file: F1 judges it once the editor runs, as it would any name typed.
  const fs::path name = path.filename();
  // "a.trk" has no parent and gives ".", while "maps/a.trk" enters maps and leaves "a.trk" as the
  // track file.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  StartPlace place = EnterFolder(folder, line.path);
  if (place.ok) place.trackFile = NarrowName(name);
  return place;
}

}  // namespace desktop
