/*
 * Turns the running executable's path into an ordered list of folders to search, or an empty list
 * when that path cannot be had or has no folder part.
 */
#include "desktop/program_folders.h"

#include <filesystem>
#include <system_error>

#include "desktop/executable_path.h"

namespace fs = std::filesystem;

namespace desktop {

std::vector<std::string> ProgramDataFoldersOf(const std::string& executable, const std::string& dataFromBin) {
  const fs::path bin = NativePath(executable).parent_path();
  if (bin.empty()) return {};
  // With "../share/d", /opt/bin/x gives /opt/share/d, then /opt/bin.
  return {NarrowName((bin / dataFromBin).lexically_normal()), NarrowName(bin.lexically_normal())};
}

std::vector<std::string> ProgramDataFolders() {
  std::error_code error;
  const fs::path executable = Executable(error);
  if (error) return {};
  return ProgramDataFoldersOf(NarrowName(executable), BRKO_DATA_FROM_BIN);
}

}  // namespace desktop
