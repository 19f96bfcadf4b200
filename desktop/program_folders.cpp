#include "desktop/program_folders.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>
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

#ifdef _WIN32
// A folder of the user's that Windows knows (Documents, the roaming application data), as UTF-8, the
// code page the editor's manifest asks for; empty when Windows cannot say.
std::string KnownFolder(REFKNOWNFOLDERID which) {
  PWSTR wide = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(which, KF_FLAG_CREATE, nullptr, &wide) == S_OK && wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes > 1) {
      folder.resize(static_cast<std::size_t>(bytes));
      WideCharToMultiByte(CP_UTF8, 0, wide, -1, folder.data(), bytes, nullptr, nullptr);
      folder.pop_back();  // the terminating 0
    }
  }
  CoTaskMemFree(wide);
  return folder;
}
#endif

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
#ifdef _WIN32
  const std::string documents = KnownFolder(FOLDERID_Documents);
  if (documents.empty()) return std::nullopt;
  return (fs::path(documents) / "Brekko Terrain" / "Tracks").lexically_normal().string();
#endif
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

#ifdef _WIN32
std::optional<std::string> WindowsSettingsFolder() {
  const std::string appData = KnownFolder(FOLDERID_RoamingAppData);
  if (appData.empty()) return std::nullopt;
  return (fs::path(appData) / "Brekko Terrain").lexically_normal().string();
}
#endif

}  // namespace desktop
