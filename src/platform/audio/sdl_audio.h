#pragma once
// The SDL2 audio device: the mixer renders from SDL's audio thread. When no device opens
// (no sound card, no server) it retries with SDL's dummy driver, which consumes sound in real
// time, so play positions still move.
#include "platform/audio/audio_source.h"

namespace platform {

class SdlAudioBackend : public AudioBackend {
 public:
  ~SdlAudioBackend() override;
  const char* name() const override { return "sdl"; }
  bool Open(AudioMixer& mixer) override;
  void Close() override;
  const char* driver() const { return driver_; }
  int rate() const { return rate_; }

 private:
  static void Callback(void* user, unsigned char* stream, int bytes);
  AudioMixer* mixer_ = nullptr;
  unsigned int device_ = 0;
  int rate_ = 48000;
  int channels_ = 2;
  const char* driver_ = "";
  bool subsystem_ = false;
};

}  // namespace platform
