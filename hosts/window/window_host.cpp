// The window host: the machine in an SDL2 window. Events are taken in when the program polls or waits;
// the picture is presented only when something visible changed, at most once per display refresh; a wait
// sleeps until an event comes, so an idle editor costs nothing.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "base/posix_names.h"
#include "hosts/window/display.h"
#include "hosts/window/event_wait.h"
#include "hosts/window/naive_build.h"
#include "hosts/window/speaker_audio.h"
#include "hosts/window/window_events.h"
#include "hosts/window/windows_console.h"
#include "machine/host.h"
#include "machine/mouse_driver.h"
#include "machine/video.h"

namespace window_host {
namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point startTime = Clock::now();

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
  Shown shown;
};

HostState state;

bool NothingPresentedYet() {
  return state.shown.page < 0;
}

bool VisibleChanged() {
  const int page = machine::video.visiblePage & 1;
  return state.display.NeedsWholeWindow() || page != state.shown.page ||
         machine::video.writeCount[page] != state.shown.writes ||
         machine::MouseCursorChanges() != state.shown.cursorChanges;
}

// When the next present may happen, or nothing when no change waits.
std::optional<int64_t> PresentDueAt() {
  if (!state.display.IsOpen() || !VisibleChanged()) return std::nullopt;
  // Events come with some jitter: a mouse moved 60 times a second brings some a little early, and waiting
  // out the rest of the refresh would cost each of them a wake-up of its own.
  return state.lastPresentUs + state.display.RefreshIntervalUs() * 7 / 8;
}

void PresentIfDue(int64_t nowUs) {
  if (kNaive) {
    state.display.Invalidate();
    state.display.Present();
    return;
  }
  const auto due = PresentDueAt();
  if (!due || nowUs < *due) return;
  const int page = machine::video.visiblePage & 1;
  state.shown = {page, machine::video.writeCount[page], machine::MouseCursorChanges()};
  // A change that turns out to show nothing new (the cursor moved while hidden) costs no refresh slot.
  // A window that could not be drawn at all is tried again a refresh later, not at once: it would keep
  // a present due and every wait would wake without sleeping.
  if (state.display.Present() || state.display.NeedsWholeWindow()) state.lastPresentUs = nowUs;
}

bool TakeIn() {
  const bool input = TakeInPending(state.display);
  state.lastPumpUs = NowUs();
  return input;
}

// How long a wait may sleep, in milliseconds, -1 for no limit: up to its end (if it has one), a present
// that waits out the refresh interval, or the audio device's release after a silence.
int SleepMsUntil(std::optional<int64_t> endUs) {
  std::optional<int64_t> until = endUs;
  auto earliest = [&](int64_t atUs) { until = until ? std::min(*until, atUs) : atUs; };
  if (const auto due = PresentDueAt()) earliest(*due);
  if (const auto release = AudioReleaseDueMs()) earliest(int64_t{*release} * 1000);
  if (!until) return -1;
  return static_cast<int>(std::clamp<int64_t>((*until - NowUs() + 999) / 1000, 0, INT32_MAX));
}

}  // namespace
}  // namespace window_host

namespace host {

using namespace window_host;

bool OpenDisplay() {
  if (!state.display.Open()) return false;
  AttachEventWait(state.display.Window());
  // The first present waits for the program's first look at its input, by which time it has drawn
  // its screen: a black picture sent before that would hold the real one back by a refresh.
  state.shown = {};
  state.lastPresentUs = INT64_MIN / 2;
  return true;
}

void CloseDisplay() {
  CloseAudio();
  AttachEventWait(nullptr);
  state.display.Close();
}

bool Poll() {
  if (!state.display.IsOpen()) return false;
  const int64_t now = NowUs();
  // The first picture goes out before any event is taken in: it then does not wait for SDL's handling of
  // the window's first events (focus, keyboard state, grabs), a dozen round trips to X. After it, events
  // come first, so that a present shows where they moved the arrow.
  if (!kNaive && NothingPresentedYet()) PresentIfDue(now);
  bool input = false;
  if (kNaive || now - state.lastPumpUs >= kPumpIntervalUs) input = TakeIn();
  ReleaseIdleAudio(NowMs());
  PresentIfDue(now);
  return input;
}

bool Wait(uint32_t timeoutMs, WaitReason reason) {
  if (!state.display.IsOpen()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return false;
  }
  // Only an event can bring what a wait for input waits for: a key, a press, or Ctrl+Break (the close
  // button, or a signal, which SDL turns into a quit event). So such a wait sleeps until one comes, and
  // an idle editor does not wake at all; its timeout matters only to hosts with a clock of their own.
  const int64_t end = NowUs() + int64_t{timeoutMs} * 1000;
  const bool untilInput = reason == WaitReason::Input && !kNaive;
  PresentIfDue(NowUs());
  bool input = false;
  do {
    if (kNaive) {
      input = TakeIn();
      PresentIfDue(NowUs());
      continue;
    }
    // Events already read in (by Xlib, or into SDL's queue) are taken first: a sleep would not see
    // them. Anything else wakes the sleep, so no pump of its own is needed before it.
    if (EventsAlreadyRead() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) input = TakeIn();
    // The sleep is measured after the pump: an exposure it took in wants a present within a refresh.
    if (!input && SleepUntilEvents(SleepMsUntil(untilInput ? std::nullopt : std::optional(end)))) {
      input = TakeIn();
    }
    ReleaseIdleAudio(NowMs());
    PresentIfDue(NowUs());
  } while (!input && (untilInput || NowUs() < end));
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
  static const bool pipeIgnored = (posix_names::IgnoreBrokenPipes(), true);
  static_cast<void>(pipeIgnored);
  ReachParentConsole();
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
  return std::fflush(stdout) == 0;
}

}  // namespace host
