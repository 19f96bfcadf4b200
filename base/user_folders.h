#pragma once
// The program's folders among the user's own, as the XDG base directories name them: the variable when
// it holds an absolute path, else its default under the home folder.
#include <cstdlib>
#include <filesystem>
#include <optional>

// The program's folder in one of them, e.g. ProgramUserFolder("XDG_DATA_HOME", ".local/share"); none
// when neither the variable nor HOME gives an absolute path.
inline std::optional<std::filesystem::path> ProgramUserFolder(const char* variable, const char* underHome) {
  namespace fs = std::filesystem;
  if (const char* set = std::getenv(variable); set && fs::path(set).is_absolute()) {
    return fs::path(set) / "brekko-terrain";
  }
  if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
    return fs::path(home) / underHome / "brekko-terrain";
  }
  return std::nullopt;
}
