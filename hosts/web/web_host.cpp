// The web host: the machine in a browser page. The page's script queues the user's keys and mouse
// events; they are taken in when the program polls or waits. A wait gives the browser its thread back
// (Asyncify unwinds the program's stack and rewinds it later) until an event arrives or the time is up,
// so the page stays responsive and an idle editor costs next to nothing. The picture is presented when
// the program waits: the browser shows nothing new before that anyway.
#include <emscripten.h>

#include <cstdint>
#include <string_view>

#include "hosts/web/screen.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace web_host {
namespace {

// What the page queued, as its script encodes it.
enum class EventKind : int { None = 0, Key = 1, Move = 2, Button = 3, Break = 4, Modifiers = 5 };

constexpr int kKeyNameBytes = 32;
constexpr int kUntilEvent = -1;  // a sleep with no time limit

struct PageEvent {
  int kind = 0;
  int a = 0, b = 0;  // the position of a move; the button and whether it went down; the shift flags
  char keyName[kKeyNameBytes] = {};
};

// clang-format off
EM_JS(int, PageTakeEvent, (int* fields, char* keyName, int keyNameBytes), {
  var event = Module.brekko.takeEvent();
  if (!event) return 0;
  HEAP32[fields >> 2] = event.a | 0;
  HEAP32[(fields >> 2) + 1] = event.b | 0;
  stringToUTF8(event.name || "", keyName, keyNameBytes);
  return event.kind;
});
// Resolves when the page queues an event or the time is up (never for a negative ms), whichever comes
// first.
EM_ASYNC_JS(void, PageSleep, (int ms, bool waitingForInput), {
  await Module.brekko.sleep(ms, waitingForInput);
});
// From this call on, the page keeps eventsWaiting (below) up to date.
EM_JS(void, PageShareEventsWaiting, (int* flag), { Module.brekko.shareEventsWaiting(flag); });
EM_JS(double, PageNowMs, (), { return performance.now(); });
EM_JS(void, PageTone, (int hz), { Module.brekko.tone(hz); });
EM_JS(void, PageWriteConsole, (const char* text, int length), {
  Module.brekko.writeConsole(UTF8ToString(text, length));
});
EM_JS(void, PageFilesChanged, (), { Module.brekko.filesChanged(); });
EM_JS(void, PageUnsavedWork, (bool unsaved), { Module.brekko.unsavedWork(unsaved); });
// clang-format on

const double startMs = PageNowMs();
// 1 while the page holds an event the program may take, as the page says (1 until it says, so that
// nothing is missed): a poll with none, as nearly all are, does not call into the page.
int eventsWaiting = 1;
bool displayOpen = false;

// The page asks before it is closed or reloaded while the program holds work it has not saved, as the
// window does before it closes, and keeps that work as a draft: it is told at every wait, since the work
// may have changed while the answer stayed the same.
void TellUnsavedWork() {
  PageUnsavedWork(machine::UnsavedWork());
}

// One queued event into the machine. True when it was input from the user.
bool TakeIn(const PageEvent& event) {
  switch (static_cast<EventKind>(event.kind)) {
    case EventKind::Key:
      if (const auto stroke = machine::KeyStrokeForName(std::string_view(event.keyName))) {
        machine::PushKey(*stroke);
        return true;
      }
      return false;
    case EventKind::Move:
      machine::MouseMovedTo(event.a, event.b);
      return true;
    case EventKind::Button:
      if (event.a < 0 || event.a >= machine::kTrackedButtonCount) return false;
      machine::MouseButtonChanged(event.a, event.b != 0);
      return true;
    case EventKind::Break:
      machine::RaiseBreak();
      return true;
    case EventKind::Modifiers:
      machine::SetShiftFlags(static_cast<uint8_t>(event.a));
      return true;
    case EventKind::None:
      break;
  }
  return false;
}

bool TakeInPending() {
  bool input = false;
  while (eventsWaiting) {
    PageEvent event;
    int fields[2] = {};
    event.kind = PageTakeEvent(fields, event.keyName, kKeyNameBytes);
    if (event.kind == 0) break;
    event.a = fields[0];
    event.b = fields[1];
    input = TakeIn(event) || input;
  }
  return input;
}

}  // namespace
}  // namespace web_host

namespace host {

using namespace web_host;

bool OpenDisplay() {
  // The first present waits for the program's first wait, by which time it has drawn its screen: the
  // page's first picture is the whole one, not a black one before it.
  displayOpen = OpenScreen();
  if (displayOpen) PageShareEventsWaiting(&eventsWaiting);
  return displayOpen;
}

void CloseDisplay() {
  displayOpen = false;
  CloseScreen();
}

bool Poll() {
  if (!displayOpen) return false;
  return TakeInPending();
}

bool Wait(uint32_t timeoutMs, WaitReason reason) {
  // Only an event of the page brings what a wait for input waits for (a key, a press, a break), so such
  // a wait sleeps until one comes, as the window's does: an idle editor does not wake at all. Its
  // timeout counts only without a display, where no event can come.
  const bool untilInput = reason == WaitReason::Input && displayOpen;
  const double end = PageNowMs() + timeoutMs;
  bool input = displayOpen && TakeInPending();
  while (!input) {
    Present();
    TellUnsavedWork();
    const double left = end - PageNowMs();
    if (!untilInput && left <= 0) break;
    PageSleep(untilInput ? kUntilEvent : static_cast<int>(left + 0.999), reason == WaitReason::Input);
    input = displayOpen && TakeInPending();
  }
  return input;
}

uint32_t NowMs() {
  return static_cast<uint32_t>(PageNowMs() - startMs);
}

void SpeakerChanged(int hz) {
  PageTone(hz > 0 ? hz : 0);
}

bool WriteConsole(std::string_view text) {
  PageWriteConsole(text.data(), static_cast<int>(text.size()));
  return true;
}

void FilesChanged() {
  PageFilesChanged();
}

}  // namespace host
