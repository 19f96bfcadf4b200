// The user's folders on a POSIX system, as the XDG base directories name them; names are the system's
// bytes as they are.
#include "base/user_folders.h"

#include "desktop/program_folders.h"

namespace desktop {

std::optional<std::string> TracksFolder() {
  const std::optional<std::filesystem::path> data = ProgramUserFolder("XDG_DATA_HOME", ".local/share");
  if (!data) return std::nullopt;
  return (*data / "tracks").lexically_normal().string();
}

std::string_view NoTracksFolderReason() {
  return "neither XDG_DATA_HOME nor HOME is set";
}

std::optional<std::string> SettingsFolder() {
  const std::optional<std::filesystem::path> config = ProgramUserFolder("XDG_CONFIG_HOME", ".config");
  if (!config) return std::nullopt;
  return config->string();
}

std::filesystem::path NativePath(const std::string& name) {
  return std::filesystem::path(name);
}

std::string NarrowName(const std::filesystem::path& path) {
  return path.string();
}

}  // namespace desktop
