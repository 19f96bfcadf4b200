/*
 * Remembers the current tone and tells the host only when it changes.
 */
#include "machine/speaker.h"

#include "machine/host.h"

namespace machine {
namespace {
int frequency = 0;
}

void SpeakerOn(int hz) {
  // Zero or a negative frequency counts as silence.
  if (hz <= 0) return SpeakerOff();
  if (frequency == hz) return;
  frequency = hz;
  host::SpeakerChanged(hz);
}

void SpeakerOff() {
  if (frequency == 0) return;
  frequency = 0;
  host::SpeakerChanged(0);
}

int SpeakerFrequency() {
  return frequency;
}

}  // namespace machine
