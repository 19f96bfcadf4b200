#include "desktop/program_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace desktop {

std::vector<std::string> ProgramDataFoldersOf(const std::string& executable, const std::string& dataFromBin) {
  const fs::path bin = fs::path(executable).parent_path();
  if (bin.empty()) return {};
  return {(bin / dataFromBin).lexically_normal().string(), bin.lexically_normal().string()};
}

std::vector<std::string> ProgramDataFolders() {
  // Where the executable really is, links followed: a link to it in ~/bin still finds its data.
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return ProgramDataFoldersOf(executable.string(), BRKO_DATA_FROM_BIN);
}

std::optional<std::string> TracksFolder() {
  fs::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    data = xdg;
  } else if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
    data = fs::path(home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return (data / "brekko-terrain" / "tracks").lexically_normal().string();
}

}  // namespace desktop
