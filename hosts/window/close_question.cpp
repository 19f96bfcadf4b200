// The question asked when the window is closed with unsaved work. Saving is F2 in the editor, where the
// name is asked for, so the question offers only to quit without saving or to go back and save. Enter
// quits, as the user asked to close; Escape goes back.
#include "hosts/window/close_question.h"

#include <cstdio>

#include "machine/machine.h"

namespace window_host {
namespace {

constexpr int kQuit = 1, kBack = 0;

}  // namespace

bool MayCloseWindow(SDL_Window* window) {
  if (!machine::UnsavedWork()) return true;
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kBack, "Back to the editor"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kQuit, "Quit without saving"},
  };
  const SDL_MessageBoxData question{
      SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
      window,
      "Quit without saving?",
      "The grid has changes that are not saved in a track file.\n"
      "Go back to the editor and press F2 to save them.",
      SDL_arraysize(buttons),
      buttons,
      nullptr,
  };
  int chosen = kBack;
  if (SDL_ShowMessageBox(&question, &chosen) != 0) {
    // With no way to ask, the work is kept: F3 still quits, and Ctrl+C ends the editor at once.
    std::fprintf(stderr, "The window stays open: its question could not be shown (%s).\n", SDL_GetError());
    return false;
  }
  return chosen == kQuit;
}

}  // namespace window_host
