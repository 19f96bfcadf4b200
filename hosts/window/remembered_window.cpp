#include "hosts/window/remembered_window.h"

#include <cstdio>

namespace window_host {
namespace {

struct Remembered {
  bool loaded = false;
  WindowSettings inFile, now;
};

Remembered remembered;

}  // namespace

const WindowSettings& RememberedWindow() {
  if (!remembered.loaded) {
    remembered.inFile = remembered.now = LoadWindowSettings();
    remembered.loaded = true;
  }
  return remembered.now;
}

void NoteWindowShape(SDL_Window* window) {
  if (!window || !remembered.loaded) return;
  const bool full =
      (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  remembered.now.fullScreen = full;
  if (!full) {
    WindowSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    remembered.now.size = size;
  }
}

void SaveRememberedWindow() {
  if (!remembered.loaded || remembered.now == remembered.inFile) return;
  // Without a home folder there is nowhere to keep them, and nothing to say about it.
  if (WindowSettingsPath().empty()) return;
  if (!SaveWindowSettings(remembered.now)) {
    std::fprintf(stderr, "Could not save the window's settings to %s.\n", WindowSettingsPath().c_str());
  }
  remembered.inFile = remembered.now;  // said once; a window opened again starts from these
}

}  // namespace window_host
