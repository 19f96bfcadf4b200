// The user's folders on Windows, as Windows knows them (Documents, the roaming application data), and
// names in the system's code page.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>

#include "desktop/program_folders.h"

namespace fs = std::filesystem;

namespace desktop {
namespace {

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

}  // namespace

fs::path NativePath(const std::string& name) {
  const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
  return fs::path(wide);
}

std::string NarrowName(const fs::path& path) {
  const std::wstring& wide = path.native();
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string name(static_cast<std::size_t>(std::max(length, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), name.data(), length, nullptr,
                      nullptr);
  return name;
}

std::optional<std::string> TracksFolder() {
  const std::string documents = KnownFolder(FOLDERID_Documents);
  if (documents.empty()) return std::nullopt;
  return NarrowName((NativePath(documents) / "Brekko Terrain" / "Tracks").lexically_normal());
}

std::string_view NoTracksFolderReason() {
  return "Windows gives no Documents folder";
}

std::optional<std::string> SettingsFolder() {
  const std::string appData = KnownFolder(FOLDERID_RoamingAppData);
  if (appData.empty()) return std::nullopt;
  return NarrowName((NativePath(appData) / "Brekko Terrain").lexically_normal());
}

}  // namespace desktop
