/*
 * Plays the mixer through an SDL audio device whose callback pulls samples on SDL's own thread.
 * Open tries the default driver, then the dummy one, and reports failure only if both fail,
 * leaving the subsystem released.
 */
#include "platform/audio/sdl_audio.h"

#include <SDL.h>

#include "platform/log.h"

namespace platform {

SdlAudioBackend::~SdlAudioBackend() { Close(); }

void SdlAudioBackend::Callback(void* user, unsigned char* stream, int bytes) {
  auto* self = static_cast<SdlAudioBackend*>(user);
  auto* out = reinterpret_cast<float*>(stream);
  // Stereo floats take 8 bytes a frame, so 8192 bytes are 1024 frames.
  int frames = bytes / static_cast<int>(sizeof(float) * self->channels_);
  self->mixer_->Render(out, frames, self->channels_, self->rate_);
}

bool SdlAudioBackend::Open(AudioMixer& mixer) {
  mixer_ = &mixer;
  auto tryOpen = [&](const char* driver) -> bool {
    if (driver) {
      if (SDL_AudioInit(driver) != 0) return false;
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) return false;
    // SDL may grant another frequency than asked. The device opens paused, so the rate and channel
    // count are in place before the callback first reads them.
    rate_ = have.freq;
    channels_ = have.channels == 1 ? 1 : 2;
    if (have.format != AUDIO_F32SYS || have.channels > 2) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
      return false;
    }
    driver_ = SDL_GetCurrentAudioDriver();
    SDL_PauseAudioDevice(device_, 0);
    return true;
  };
  if (tryOpen(nullptr)) {
    Log::Info(Str("audio: ", driver_, " device at ", rate_, " Hz"));
    return true;
  }
  // Saved now because the dummy attempt can overwrite SDL's error text.
  std::string why = SDL_GetError();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
  if (tryOpen("dummy")) {
    Log::Warning(Str("audio: no device (", why, "); playing into SDL's dummy driver"));
    return true;
  }
  Log::Warning(Str("audio: neither a device nor the dummy driver opened: ", SDL_GetError()));
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
  return false;
}

void SdlAudioBackend::Close() {
  if (device_) {
    // Closing the device ends the callbacks, so it precedes the subsystem's shutdown. The cleared
    // fields make a repeated Close harmless.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

}  // namespace platform
