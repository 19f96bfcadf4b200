#pragma once
// The PC speaker through SDL audio: a square wave of the speaker's frequency. The audio device is opened
// at the first tone, paused while the speaker is silent and closed after a while of silence, so an editor
// that does not beep has no audio thread. With no audio device every tone is silent and nothing fails.
#include <cstdint>
#include <optional>

namespace window_host {

void PlaySpeaker(int hz);  // 0 for silence
// Closes the device after a long enough silence; cheap to call from every poll.
void ReleaseIdleAudio(uint32_t nowMs);
// When ReleaseIdleAudio will close the device (host::NowMs), or nothing while none waits to be closed.
std::optional<uint32_t> AudioReleaseDueMs();
void CloseAudio();

}  // namespace window_host
