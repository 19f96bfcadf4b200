#include "desktop/program_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/user_folders.h"
#include "desktop/executable_path.h"

namespace fs = std::filesystem;

namespace desktop {

std::vector<std::string> ProgramDataFoldersOf(const std::string& executable, const std::string& dataFromBin) {
  const fs::path bin = fs::path(executable).parent_path();
  if (bin.empty()) return {};
  return {(bin / dataFromBin).lexically_normal().string(), bin.lexically_normal().string()};
}

std::vector<std::string> ProgramDataFolders() {
  std::error_code error;
  const fs::path executable = Executable(error);
  if (error) return {};
  return ProgramDataFoldersOf(executable.string(), BRKO_DATA_FROM_BIN);
}

std::optional<std::string> TracksFolder() {
  const std::optional<fs::path> data = ProgramUserFolder("XDG_DATA_HOME", ".local/share");
  if (!data) return std::nullopt;
  return (*data / "tracks").lexically_normal().string();
}

}  // namespace desktop
