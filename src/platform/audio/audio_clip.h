#pragma once
// Audio clips: interleaved float PCM in memory, loaded from WAV files or synthesised.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace platform {

class AudioClip : public Object {
 public:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

  // A clip kept for the run (see Assets).
  static AudioClip* Create(std::string name, int channels, int frequency, std::vector<float> samples);
  // 8/16/24/32-bit integer or 32-bit float PCM WAV; null (and a log line) for anything else.
  static AudioClip* LoadWav(const std::string& path);
  static AudioClip* LoadWavFromMemory(const std::string& name, const std::vector<std::uint8_t>& bytes);

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one sample per channel each).
  int samples() const { return frames_; }
  float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
  // Shared with the mixer, which may outlive the clip by a buffer.
  const std::shared_ptr<const std::vector<float>>& data() const { return data_; }

 private:
  int channels_;
  int frequency_;
  int frames_;
  std::shared_ptr<const std::vector<float>> data_;
};

// Procedural sounds for the game until recorded ones exist. All mono, 44.1 kHz.
namespace AudioSynth {
constexpr int kRate = 44100;
// The idle-speed engine note; a source plays it with pitch EnginePitch(rpm).
constexpr float kEngineBaseRpm = 1000.0f;
AudioClip* EngineLoop(float seconds = 1.0f);
float EnginePitch(float rpm);
// An engine note rendered at a fixed rpm (a short looping clip).
AudioClip* EngineTone(float rpm, float seconds = 1.0f);
AudioClip* TyreSqueal(float seconds = 1.0f);
AudioClip* Beep(float frequencyHz = 880.0f, float seconds = 0.15f);
AudioClip* Coins(float seconds = 0.6f);
AudioClip* Crash(float seconds = 0.8f);
AudioClip* Click();
AudioClip* Silence(float seconds);
}  // namespace AudioSynth

}  // namespace platform
