#include "hosts/window/speaker_audio.h"

#include <SDL.h>

#include <atomic>

#include "hosts/window/quiet_stderr.h"
#include "machine/host.h"

namespace window_host {
namespace {

constexpr int kSampleRate = 48000;
constexpr int kBufferSamples = 512;   // about 11 ms: a tone starts and stops close to when it is asked
constexpr int16_t kAmplitude = 6000;  // a square wave is loud; keep it well below full scale
constexpr uint32_t kCloseAfterSilenceMs = 10000;

struct Audio {
  SDL_AudioDeviceID device = 0;
  bool unavailable = false;  // opening failed once: no device, every tone is silent
  bool paused = true;
  uint32_t silentSinceMs = 0;
  int sampleRate = kSampleRate;
  std::atomic<int> hz{0};
  double phase = 0.0;  // of the wave, 0 to 1; touched only by the audio thread
};

Audio audio;

void FillSquareWave(void* /*userdata*/, Uint8* stream, int bytes) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int count = bytes / static_cast<int>(sizeof(int16_t));
  const int hz = audio.hz.load(std::memory_order_relaxed);
  const double step = hz > 0 ? static_cast<double>(hz) / audio.sampleRate : 0.0;
  for (int i = 0; i < count; ++i) {
    samples[i] = hz > 0 ? (audio.phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude)) : 0;
    audio.phase += step;
    if (audio.phase >= 1.0) audio.phase -= 1.0;
  }
}

bool OpenDevice() {
  if (audio.device != 0) return true;
  if (audio.unavailable) return false;
  const QuietStderr quiet;  // ALSA and PulseAudio report a missing sound card on stderr
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    audio.unavailable = true;
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = FillSquareWave;
  SDL_AudioSpec obtained{};
  audio.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (audio.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio.unavailable = true;
    return false;
  }
  audio.sampleRate = obtained.freq > 0 ? obtained.freq : kSampleRate;
  audio.paused = true;
  return true;
}

}  // namespace

void PlaySpeaker(int hz) {
  if (hz > 0 && !OpenDevice()) return;
  if (audio.device == 0) return;
  audio.hz.store(hz > 0 ? hz : 0, std::memory_order_relaxed);
  const bool silent = hz <= 0;
  if (silent) audio.silentSinceMs = host::NowMs();
  if (silent != audio.paused) {
    SDL_PauseAudioDevice(audio.device, silent ? 1 : 0);
    audio.paused = silent;
  }
}

void ReleaseIdleAudio(uint32_t nowMs) {
  if (audio.device == 0 || !audio.paused) return;
  if (nowMs - audio.silentSinceMs >= kCloseAfterSilenceMs) CloseAudio();
}

std::optional<uint32_t> AudioReleaseDueMs() {
  if (audio.device == 0 || !audio.paused) return std::nullopt;
  return audio.silentSinceMs + kCloseAfterSilenceMs;
}

void CloseAudio() {
  if (audio.device == 0) return;
  SDL_CloseAudioDevice(audio.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio.device = 0;
  audio.paused = true;
}

}  // namespace window_host
