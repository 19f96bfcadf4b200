#pragma once
// Where the desktop program finds its own files, and the user's tracks folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// The folders that may hold the driver and font files, found from where the executable is, so that a
// moved install and the build folder both work: the installed data folder beside it, then the
// executable's own folder (the build folder has the files beside the executable).
std::vector<std::string> ProgramDataFolders();
// The same from a given executable path; the relative part is how the install lays the folders out.
std::vector<std::string> ProgramDataFoldersOf(const std::string& executable, const std::string& dataFromBin);

// The user's tracks folder: $XDG_DATA_HOME/brekko-terrain/tracks, or ~/.local/share/brekko-terrain/tracks
// when XDG_DATA_HOME is unset or not an absolute path; on Windows Documents\Brekko Terrain\Tracks.
// Nothing when the system cannot say.
std::optional<std::string> TracksFolder();
// Why TracksFolder gave nothing, as this system tells it.
std::string_view NoTracksFolderReason();
// The folder of the program's settings: $XDG_CONFIG_HOME/brekko-terrain (~/.config/...); on Windows the
// user's roaming application data, %APPDATA%\Brekko Terrain. Each system's own (posix/, windows/).
std::optional<std::string> SettingsFolder();
// A name as the run time takes it (the system's code page: UTF-8 on Windows, as the editor's manifest
// asks) as a path of the library's, and back. On Windows the library's own conversion of narrow names is
// not the system's, so that a path outside ASCII would reach no file.
std::filesystem::path NativePath(const std::string& name);
std::string NarrowName(const std::filesystem::path& path);

}  // namespace desktop
