// Windows names the executable of a process when asked for its first module.
#include "desktop/executable_path.h"

#include <windows.h>

#include <string>

namespace desktop {

std::filesystem::path Executable(std::error_code& error) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
      return {};
    }
    if (length < path.size()) return std::filesystem::path(path.substr(0, length));
    path.resize(path.size() * 2);  // cut short: a longer name than MAX_PATH
  }
}

}  // namespace desktop
