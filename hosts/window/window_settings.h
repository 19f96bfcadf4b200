#pragma once
// What the window remembers from one run to the next, in $XDG_CONFIG_HOME/brekko-terrain/window.conf
// (~/.config/... when XDG_CONFIG_HOME is unset): its size, whether it was full screen, how the
// picture is scaled, and the editor's one setting of its own, editing=extended. Lines of key=value; # begins
// a comment; keys this version does not know are skipped. A file that cannot be read as settings is ignored,
// with one line on standard error.
#include <optional>
#include <string>
#include <string_view>

#include "hosts/window/window_sizing.h"

namespace window_host {

enum class Scaling {
  Crisp,   // the 4:3 picture filling the window: whole multiples with nearest pixels, then blended to
           // the exact size, so that only where two EGA pixels meet are colors mixed
  Whole,   // every EGA line the same height: whole multiples, black bars round
  Smooth,  // the 4:3 picture filling the window, blended where lines fall between window rows
};

struct WindowSettings {
  std::optional<WindowSize> size;  // the window's size when it was last not full screen
  bool fullScreen = false;
  Scaling scaling = Scaling::Crisp;
  bool extendedEditing = false;  // editing=extended (the default is editing=original)
  bool operator==(const WindowSettings&) const = default;
};

// The settings in a file's text, or nothing when it is damaged; then *badLine is the first bad line.
std::optional<WindowSettings> ParseWindowSettings(std::string_view text, int* badLine = nullptr);
std::string FormatWindowSettings(const WindowSettings& settings);

// Where the file is; empty when neither XDG_CONFIG_HOME nor HOME gives a folder.
std::string WindowSettingsPath();
// The file's settings, the defaults when there is none, or when it is damaged (said on standard error).
WindowSettings LoadWindowSettings();
// Writes the file whole or not at all (a new file renamed over the old). False when it could not.
bool SaveWindowSettings(const WindowSettings& settings);

}  // namespace window_host
