#include "desktop/program_folders.h"

#include "base/user_folders.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace desktop {
namespace {

// Where the executable really is, links followed: a link to it in ~/bin still finds its data.
fs::path Executable(std::error_code& error) {
#ifdef _WIN32
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
      return {};
    }
    if (length < path.size()) return fs::path(path.substr(0, length));
    path.resize(path.size() * 2);  // cut short: a longer name than MAX_PATH
  }
#else
  return fs::read_symlink("/proc/self/exe", error);
#endif
}

}  // namespace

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
