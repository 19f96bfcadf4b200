// The keyboard: keys from the BIOS buffer, extended keys in two halves, Ctrl+Break, and the idle rule.
#include <optional>

#include "machine/host.h"
#include "machine/keyboard.h"
#include "platform/runtime.h"
#include "platform/runtime_internal.h"

namespace {

// The command loop polls without ever sleeping, as the original did. So that an idle editor does not burn
// a core, KeyWaiting counts the calls in a row that found no key and took in no input event; from this many
// on, it lets the host wait for the next event before answering. A single call (FlushKeys on an empty
// buffer, one look between two commands) never waits.
constexpr int kIdlePollsBeforeWait = 3;
// How long an idle KeyWaiting may wait. Any event (a key, a mouse move or press, a frame due) ends the
// wait at once, so its length costs no response time; it only bounds how often an idle editor wakes.
constexpr uint32_t kIdleWaitMs = 100;
// ReadKeyChar waits in slices of this length, so that a Ctrl+Break raised outside an event (a signal)
// is still noticed soon.
constexpr uint32_t kKeyWaitSliceMs = 100;

std::optional<uint8_t> pendingScanCode;  // the second half of an extended key
int idlePolls = 0;

bool KeyAvailable() {
  return pendingScanCode || machine::KeyInBuffer() || machine::BreakRaised();
}

}  // namespace

namespace runtime {

bool PumpHost() {
  const bool input = host::Poll();
  if (input) NoteInputTaken();
  return input;
}

void NoteInputTaken() {
  idlePolls = 0;
}

void EndIfBreakRaised() {
  if (!machine::BreakRaised()) return;
  machine::ClearBreak();
  EndProgram(kBreakExitCode);
}

void ResetKeyboardState() {
  pendingScanCode.reset();
  idlePolls = 0;
}

}  // namespace runtime

bool KeyWaiting() {
  runtime::PumpHost();
  if (KeyAvailable()) {
    idlePolls = 0;
    return true;
  }
  if (++idlePolls < kIdlePollsBeforeWait) return false;
  if (host::Wait(kIdleWaitMs, host::WaitReason::Input)) runtime::NoteInputTaken();
  if (!KeyAvailable()) return false;
  idlePolls = 0;
  return true;
}

uint8_t ReadKeyChar() {
  runtime::PumpHost();
  runtime::EndIfBreakRaised();
  idlePolls = 0;
  if (pendingScanCode) {
    const uint8_t scanCode = *pendingScanCode;
    pendingScanCode.reset();
    return scanCode;
  }
  while (!machine::KeyInBuffer()) {
    host::Wait(kKeyWaitSliceMs, host::WaitReason::Input);
    runtime::EndIfBreakRaised();
  }
  const machine::KeyStroke key = machine::PopKey();
  if (key.character == 0) pendingScanCode = key.scanCode;
  return key.character;
}

uint8_t KeyboardShiftFlags() {
  runtime::PumpHost();
  return machine::ShiftFlags();
}

void TakeControlLetterKeys(bool take) {
  machine::TakeControlLetters(take);
}
