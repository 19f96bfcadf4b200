#include "hosts/window/window_events.h"

#include <SDL.h>

#include <cstdio>
#include <utility>

#include "hosts/window/close_question.h"
#include "hosts/window/display.h"
#include "hosts/window/key_input.h"
#include "hosts/window/remembered_window.h"
#include "hosts/window/screen_shot.h"
#include "hosts/window/windows_console.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

namespace window_host {
namespace {

void MoveMouse(Display& display, int wx, int wy) {
  const EgaPoint at = display.EgaPixelAtWindow(wx, wy);
  machine::MouseMovedTo(at.x, at.y);
  // The driver's arrow stands in for the system cursor over the picture; over the bars the system one
  // shows where the mouse is.
  const int wanted = display.InsidePicture(wx, wy) ? SDL_DISABLE : SDL_ENABLE;
  if (SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
}

int MachineButton(uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 0;
  if (sdlButton == SDL_BUTTON_RIGHT) return 1;
  if (sdlButton == SDL_BUTTON_MIDDLE) return machine::kMiddleButton;
  return -1;
}

// The BIOS shift flags of SDL's modifier state, which each key event carries as it was at that key.
uint8_t ShiftFlagsOf(uint16_t mod) {
  return static_cast<uint8_t>(((mod & KMOD_RSHIFT) ? machine::kRightShiftHeld : 0) |
                              ((mod & KMOD_LSHIFT) ? machine::kLeftShiftHeld : 0) |
                              ((mod & KMOD_CTRL) ? machine::kCtrlHeld : 0) |
                              ((mod & KMOD_ALT) ? machine::kAltHeld : 0));
}

// A key press that the host keeps for itself, or that is the Ctrl+Break of the machine. True when taken.
bool HostKey(Display& display, const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const uint16_t mod = key.keysym.mod;
  const bool ctrlOnly = (mod & KMOD_CTRL) != 0 && (mod & (KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) == 0;
  // Many desktops take PrintScreen for themselves before the window sees it; Ctrl+F5 always arrives.
  if (code == SDLK_PRINTSCREEN || (code == SDLK_F5 && ctrlOnly)) {
    if (!key.repeat && SaveScreenShot().empty()) {
      ReachParentConsole();
      std::fputs("Could not save the screen shot.\n", stderr);
    }
    return true;
  }
  if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0) {
    if (!key.repeat) display.ToggleFullScreen();
    return true;
  }
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  if (ctrl && (code == SDLK_PAUSE || code == SDLK_c || key.keysym.scancode == SDL_SCANCODE_PAUSE)) {
    machine::RaiseBreak();
    return true;
  }
  return false;
}

// SDL before 2.0.22 follows the close of its last window with a quit of its own, whatever the hint
// says: that one belongs to the close, which has been answered already.
bool QuitFollowsClose() {
  SDL_version version;
  SDL_GetVersion(&version);
  return SDL_VERSIONNUM(version.major, version.minor, version.patch) < SDL_VERSIONNUM(2, 0, 22);
}

bool closeQuitPending = false;

// One event into the machine. True when it was input from the user.
bool TakeIn(Display& display, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // SIGINT or SIGTERM: the close button no longer sends it
      if (std::exchange(closeQuitPending, false)) return false;
      machine::RaiseBreak();
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: {  // the close button, or the desktop ending the session
          static const bool quitFollows = QuitFollowsClose();
          closeQuitPending = quitFollows;
          if (MayCloseWindow(display.Window())) machine::RaiseBreak();
          display.Invalidate();  // a question may have covered the picture
          return true;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          NoteWindowShape(display.Window());
          display.Invalidate();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          display.Invalidate();
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          display.NoteDisplayChanged();
          break;
        default:
          break;
      }
      return false;
    case SDL_KEYUP:
      machine::SetShiftFlags(ShiftFlagsOf(event.key.keysym.mod));
      return false;
    case SDL_KEYDOWN:
      machine::SetShiftFlags(ShiftFlagsOf(event.key.keysym.mod));
      if (HostKey(display, event.key)) return true;
      if (const auto stroke = KeyStrokeForKey(event.key.keysym.sym, event.key.keysym.mod)) {
        machine::PushKey(*stroke);
        return true;
      }
      return false;
    case SDL_TEXTINPUT:
      // Text typed with Alt or Ctrl held is a shortcut, not text, except AltGr on many layouts.
      if ((SDL_GetModState() & KMOD_CTRL) != 0 && (SDL_GetModState() & KMOD_ALT) == 0) return false;
      return PushTypedText(event.text.text);
    case SDL_MOUSEMOTION:
      MoveMouse(display, event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = MachineButton(event.button.button);
      if (button < 0) return false;
      MoveMouse(display, event.button.x, event.button.y);  // the press counts where it happened
      machine::MouseButtonChanged(button, event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool TakeInPending(Display& display) {
  // One look at the windowing system, then the queue emptied: SDL_PollEvent would look again for each
  // event, and once more to find the queue empty.
  SDL_PumpEvents();
  bool input = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    input = TakeIn(display, event) || input;
  }
  return input;
}

}  // namespace window_host
