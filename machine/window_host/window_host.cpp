// The window host: the machine in an SDL2 window. Events are taken in when the program polls or waits;
// the picture is presented only when something visible changed, at most once per display refresh; waits
// block on the X server's socket (or in SDL's event wait elsewhere), so an idle editor sleeps.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/video.h"
#include "machine/window_host/display.h"
#include "machine/window_host/key_input.h"
#include "machine/window_host/screen_shot.h"
#include "machine/window_host/speaker_audio.h"
#include "machine/window_host/x11_connection.h"

namespace window_host {
namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point startTime = Clock::now();

// The PC is switched on as the process starts, before the program's first instruction. The machine's
// own state is all constant-initialised, so this runs after it whatever the order of the files.
const bool poweredOn = (machine::PowerOn(), true);

// For the benchmarks only: a build that presents every frame and polls without ever sleeping, to
// measure what the care taken here saves.
#ifdef BRKO_NAIVE_WINDOW_HOST
constexpr bool kNaive = true;
#else
constexpr bool kNaive = false;
#endif

// The command loop asks the mouse driver about 1,800 times while it draws the map, and each call polls.
// Asking SDL more often than this brings in nothing new.
constexpr int64_t kPumpIntervalUs = 1000;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - startTime).count();
}

struct Shown {
  int page = -1;
  uint64_t writes = 0;
  uint64_t cursorChanges = 0;
};

struct HostState {
  Display display;
  int64_t lastPumpUs = -kPumpIntervalUs;
  int64_t lastPresentUs = INT64_MIN / 2;
  int64_t refreshUs = 16667;
  Shown shown;
  X11Connection x11;
};

HostState state;

bool VisibleChanged() {
  const int page = machine::video.visiblePage & 1;
  return state.display.NeedsWholeWindow() || page != state.shown.page ||
         machine::video.writeCount[page] != state.shown.writes ||
         machine::MouseCursorChanges() != state.shown.cursorChanges;
}

// When the next present may happen, or nothing when no change waits.
std::optional<int64_t> PresentDueAt() {
  if (!state.display.IsOpen() || !VisibleChanged()) return std::nullopt;
  return state.lastPresentUs + state.refreshUs;
}

void PresentIfDue(int64_t nowUs) {
  if constexpr (kNaive) {
    state.display.Invalidate();
    state.display.Present();
    return;
  }
  const auto due = PresentDueAt();
  if (!due || nowUs < *due) return;
  const int page = machine::video.visiblePage & 1;
  state.shown = {page, machine::video.writeCount[page], machine::MouseCursorChanges()};
  // A change that turns out to show nothing new (the cursor moved while hidden) costs no refresh slot.
  // A window that could not be drawn at all (no surface) is tried again a refresh later, not at once:
  // it would keep a present due and every wait would wake without sleeping.
  if (state.display.Present() || state.display.NeedsWholeWindow()) state.lastPresentUs = nowUs;
}

// How long a wait may sleep: up to its end, or until a present that waits out the refresh interval.
int SleepMsUntil(int64_t endUs) {
  int64_t until = endUs;
  if (const auto due = PresentDueAt()) until = std::min(until, *due);
  return static_cast<int>(std::max<int64_t>(until - NowUs() + 999, 0) / 1000);
}

void MoveMouse(int wx, int wy) {
  const EgaPoint at = state.display.EgaPixelAtWindow(wx, wy);
  machine::MouseMovedTo(at.x, at.y);
  // The driver's arrow stands in for the system cursor over the picture; over the bars the system one
  // shows where the mouse is.
  const int wanted = state.display.InsidePicture(wx, wy) ? SDL_DISABLE : SDL_ENABLE;
  if (SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
}

int MachineButton(uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 0;
  if (sdlButton == SDL_BUTTON_RIGHT) return 1;
  return -1;
}

// A key press that the host keeps for itself, or that is the Ctrl+Break of the machine. True when taken.
bool HostKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const uint16_t mod = key.keysym.mod;
  if (code == SDLK_PRINTSCREEN) {
    if (!key.repeat && SaveScreenShot().empty()) std::fputs("Could not save the screen shot.\n", stderr);
    return true;
  }
  if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0) {
    if (!key.repeat) state.display.ToggleFullScreen();
    return true;
  }
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  if (ctrl && (code == SDLK_PAUSE || code == SDLK_c || key.keysym.scancode == SDL_SCANCODE_PAUSE)) {
    machine::RaiseBreak();
    return true;
  }
  return false;
}

// One event into the machine. True when it was input from the user.
bool TakeIn(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // the close button, or SIGINT / SIGTERM at the terminal
      machine::RaiseBreak();
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          machine::RaiseBreak();
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          state.display.Invalidate();
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          state.refreshUs = static_cast<int64_t>(state.display.RefreshIntervalMs() * 1000.0);
          break;
        default:
          break;
      }
      return false;
    case SDL_KEYDOWN:
      if (HostKey(event.key)) return true;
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
      MoveMouse(event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = MachineButton(event.button.button);
      if (button < 0) return false;
      MoveMouse(event.button.x, event.button.y);  // the press counts where it happened
      machine::MouseButtonChanged(button, event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    default:
      return false;
  }
}

bool TakeInPending() {
  bool input = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) input = TakeIn(event) || input;
  state.lastPumpUs = NowUs();
  return input;
}

}  // namespace
}  // namespace window_host

namespace host {

using namespace window_host;

bool OpenDisplay() {
  static_cast<void>(poweredOn);
  // Only a desktop is a display here: never take over a bare console, nor pretend with a dummy driver.
  // A driver the user names in SDL_VIDEODRIVER still wins.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
  // The window surface straight from the windowing system (X11 shared memory). Left alone, SDL backs it
  // with an OpenGL texture, which on a software GL costs over 100 MB for a 640 x 350 picture.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // An editor left alone is idle: let the screen saver come as it would for any other program.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  if (!state.display.Open()) return false;
  SDL_StartTextInput();
  SDL_ShowCursor(SDL_DISABLE);
  state.refreshUs = static_cast<int64_t>(state.display.RefreshIntervalMs() * 1000.0);
  state.x11 = X11ConnectionOf(state.display.Window());
  state.shown = {};
  state.lastPresentUs = INT64_MIN / 2;
  PresentIfDue(NowUs());
  return true;
}

void CloseDisplay() {
  CloseAudio();
  state.x11 = {};
  state.display.Close();
}

bool Poll() {
  if (!state.display.IsOpen()) return false;
  const int64_t now = NowUs();
  bool input = false;
  if (kNaive || now - state.lastPumpUs >= kPumpIntervalUs) input = TakeInPending();
  ReleaseIdleAudio(NowMs());
  PresentIfDue(now);
  return input;
}

bool Wait(uint32_t timeoutMs, WaitReason /*reason*/) {
  if (!state.display.IsOpen()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return false;
  }
  const int64_t end = NowUs() + int64_t{timeoutMs} * 1000;
  PresentIfDue(NowUs());
  bool input = false;
  do {
    if constexpr (kNaive) {
      input = TakeInPending();
      PresentIfDue(NowUs());
      continue;
    }
    // Wake for a present that is waiting out the refresh interval, and never sleep past the timeout.
    if (state.x11.fd >= 0) {
      // On X11, sleep on the server's socket: one look at the events when it wakes, where SDL's own
      // wait would look three times. Events Xlib has already read in are taken first.
      if (NowUs() - state.lastPumpUs >= kPumpIntervalUs || X11EventsQueued(state.x11)) {
        input = TakeInPending();
      }
      if (!input) {
        // Nothing readable and nothing queued: no event came (a signal interrupts the sleep), so there
        // is nothing to pump, and an idle editor costs one system call a wake. The sleep is measured
        // after the pump: an exposure it took in wants a present within a refresh, not at the wait's end.
        pollfd socket{state.x11.fd, POLLIN, 0};
        if (poll(&socket, 1, SleepMsUntil(end)) != 0 || X11EventsQueued(state.x11)) input = TakeInPending();
      }
    } else {
      // SDL takes in what is pending before it sleeps, so no pump of our own is needed first.
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, SleepMsUntil(end)) != 0) {
        input = TakeIn(event);
        input = TakeInPending() || input;
      }
    }
    state.lastPumpUs = NowUs();
    PresentIfDue(NowUs());
  } while (!input && NowUs() < end);
  ReleaseIdleAudio(NowMs());
  return input;
}

uint32_t NowMs() {
  return static_cast<uint32_t>(window_host::NowUs() / 1000);
}

void SpeakerChanged(int hz) {
  PlaySpeaker(hz);
}

bool WriteConsole(std::string_view text) {
  // A closed pipe on standard output is a failed write to report, not a signal that ends the editor.
  static const bool pipeIgnored = (std::signal(SIGPIPE, SIG_IGN), true);
  static_cast<void>(pipeIgnored);
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
  return std::fflush(stdout) == 0;
}

}  // namespace host
