// The speaker and the passing of time.
#include "machine/host.h"
#include "machine/speaker.h"
#include "platform/runtime.h"
#include "platform/runtime_internal.h"

void Sound(uint16_t hz) {
  // A tone of 0 Hz is no tone: silence rather than a divide by zero in the timer's divisor.
  if (hz == 0) {
    machine::SpeakerOff();
    return;
  }
  machine::SpeakerOn(hz);
}

void NoSound() {
  machine::SpeakerOff();
}

void Delay(uint16_t ms) {
  // The host keeps taking in events meanwhile: keys typed during a delay stay buffered for later reads.
  const uint32_t start = host::NowMs();
  runtime::PumpHost();
  for (uint32_t elapsed = host::NowMs() - start; elapsed < ms; elapsed = host::NowMs() - start) {
    if (host::Wait(ms - elapsed, host::WaitReason::Time)) runtime::NoteInputTaken();
  }
}
