#include "desktop/program_folders.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>
#endif

#include <algorithm>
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
// A folder of the user's that Windows knows (Documents, the roaming application data), in the system's
// code page; empty when Windows cannot say.
std::string KnownFolder(REFKNOWNFOLDERID which) {
  PWSTR wide = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(which, KF_FLAG_CREATE, nullptr, &wide) == S_OK && wide) {
    folder = NarrowName(fs::path(wide));
  }
  CoTaskMemFree(wide);
  return folder;
}
#endif

}  // namespace

fs::path NativePath(const std::string& name) {
#ifdef _WIN32
  const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
  return fs::path(wide);
#else
  return fs::path(name);
#endif
}

std::string NarrowName(const fs::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string name(static_cast<std::size_t>(std::max(length, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), name.data(), length, nullptr,
                      nullptr);
  return name;
#else
  return path.string();
#endif
}

std::vector<std::string> ProgramDataFoldersOf(const std::string& executable, const std::string& dataFromBin) {
  const fs::path bin = NativePath(executable).parent_path();
  if (bin.empty()) return {};
  return {NarrowName((bin / dataFromBin).lexically_normal()), NarrowName(bin.lexically_normal())};
}

std::vector<std::string> ProgramDataFolders() {
  std::error_code error;
  const fs::path executable = Executable(error);
  if (error) return {};
  return ProgramDataFoldersOf(NarrowName(executable), BRKO_DATA_FROM_BIN);
}

std::optional<std::string> TracksFolder() {
#ifdef _WIN32
  const std::string documents = KnownFolder(FOLDERID_Documents);
  if (documents.empty()) return std::nullopt;
  return NarrowName((NativePath(documents) / "Brekko Terrain" / "Tracks").lexically_normal());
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
  return NarrowName((NativePath(appData) / "Brekko Terrain").lexically_normal());
}
#endif

}  // namespace desktop
