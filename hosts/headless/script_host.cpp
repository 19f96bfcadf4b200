#include "hosts/headless/script_host.h"

#include <algorithm>
#include <utility>

#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

namespace script {
namespace {

struct HostState {
  std::vector<Event> events;
  std::size_t next = 0;
  // The virtual time in 64 bits, so that it never runs backwards; the machine's millisecond counter is
  // its low 32 bits and wraps round as a PC's did.
  uint64_t now = 0;
  Options options;
  bool displayOpen = false;
  bool failConsole = false;
  int filesChanged = 0;
  std::function<void()> filesWatcher;
  std::string consoleText;
  std::vector<std::string> consoleLines;
  bool lineOpen = false;  // the last console line has not been ended yet
  std::vector<Tone> tones;
  bool toneSounding = false;
  std::vector<uint32_t> screenshotTimes;  // ascending, those not yet reached
  std::vector<machine::PagePixels> screenshots;
};

HostState state;

uint32_t Counter() {
  return static_cast<uint32_t>(state.now);
}

// Delivers every event whose time has come, in order. A key waits while the keyboard buffer is full,
// and so does everything behind it: the script types no faster than the program reads.
bool DeliverDueEvents() {
  bool delivered = false;
  while (state.next < state.events.size() && state.events[state.next].atMs <= state.now) {
    const Event& event = state.events[state.next];
    switch (event.kind) {
      case Event::Kind::Key:
        // A key the buffer refuses although it has room (Ctrl with a letter, not asked for) is gone.
        if (!machine::PushKey(event.key) && machine::KeysInBuffer() == machine::kKeyboardBufferCapacity)
          return delivered;
        break;
      case Event::Kind::Move:
        machine::MouseMovedTo(event.x, event.y);
        break;
      case Event::Kind::ButtonDown:
        machine::MouseButtonChanged(event.button, true);
        break;
      case Event::Kind::ButtonUp:
        machine::MouseButtonChanged(event.button, false);
        break;
      case Event::Kind::Modifiers:
        machine::SetShiftFlags(event.shiftFlags);
        break;
    }
    ++state.next;
    delivered = true;
  }
  return delivered;
}

// Nothing is drawn while the clock jumps, so the picture at any time up to the jump is the one of now.
void AdvanceClockTo(uint64_t ms) {
  auto& times = state.screenshotTimes;
  while (!times.empty() && times.front() <= ms) {
    state.screenshots.push_back(machine::video.pages[0]);
    times.erase(times.begin());
  }
  state.now = ms;
}

void CloseSoundingTone() {
  if (!state.toneSounding) return;
  state.tones.back().durationMs = Counter() - state.tones.back().startMs;
  state.toneSounding = false;
}

}  // namespace

void Begin(const Script& script, const Options& options) {
  state = HostState{};
  state.events = script.Events();
  state.options = options;
  state.screenshotTimes = options.screenshotsAtMs;
  std::sort(state.screenshotTimes.begin(), state.screenshotTimes.end());
  machine::PowerOn(options.machine);
}

const std::vector<std::string>& ConsoleLines() {
  return state.consoleLines;
}
std::string ConsoleText() {
  return state.consoleText;
}

const std::vector<Tone>& Tones() {
  if (state.toneSounding) state.tones.back().durationMs = Counter() - state.tones.back().startMs;
  return state.tones;
}

bool DisplayOpen() {
  return state.displayOpen;
}
uint32_t Now() {
  return Counter();
}
std::size_t EventsLeft() {
  return state.events.size() - state.next;
}
void FailConsoleWrites(bool fail) {
  state.failConsole = fail;
}
int FilesChangedCount() {
  return state.filesChanged;
}
void WatchFilesChanged(std::function<void()> watcher) {
  state.filesWatcher = std::move(watcher);
}

std::vector<machine::PagePixels> TakeScreenshots() {
  return std::exchange(state.screenshots, {});
}

}  // namespace script

namespace host {

bool OpenDisplay() {
  script::state.displayOpen = script::state.options.display;
  return script::state.displayOpen;
}

void CloseDisplay() {
  script::state.displayOpen = false;
}

bool Poll() {
  return script::DeliverDueEvents();
}

bool Wait(uint32_t timeoutMs, WaitReason reason) {
  using script::state;
  if (script::DeliverDueEvents()) return true;
  const uint64_t deadline = state.now + timeoutMs;
  if (state.next >= state.events.size()) {
    if (reason == WaitReason::Input) throw script::ScriptExhausted();
    script::AdvanceClockTo(deadline);
    return false;
  }
  // Time jumps to the next event, or to the end of the wait if that comes first. A key already due but
  // held back by a full keyboard buffer waits for the program, so the wait runs to its end.
  const uint64_t nextAt = state.events[state.next].atMs;
  script::AdvanceClockTo(nextAt <= state.now ? deadline : std::min(nextAt, deadline));
  return script::DeliverDueEvents();
}

uint32_t NowMs() {
  return script::Counter();
}

void SpeakerChanged(int hz) {
  script::CloseSoundingTone();
  if (hz <= 0) return;
  script::state.tones.push_back({script::Counter(), hz, 0});
  script::state.toneSounding = true;
}

bool WriteConsole(std::string_view text) {
  using script::state;
  if (state.failConsole) return false;
  state.consoleText.append(text);
  for (char c : text) {
    if (!state.lineOpen) {
      state.consoleLines.emplace_back();
      state.lineOpen = true;
    }
    if (c == '\n') {
      state.lineOpen = false;
    } else {
      state.consoleLines.back().push_back(c);
    }
  }
  return true;
}

void FilesChanged() {
  ++script::state.filesChanged;
  if (script::state.filesWatcher) script::state.filesWatcher();
}

}  // namespace host
