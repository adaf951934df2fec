#pragma once
// The software mixer shared by every audio backend. Sources are identified by number; each
// has one main voice (Play) and any number of one-shot voices (PlayOneShot) that overlap.
// Thread-safe: the SDL backend renders from its audio thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

class AudioMixer {
 public:
  using SourceId = std::uint64_t;
  struct SourceParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool paused = false;
  };

  void SetSource(SourceId id, const SourceParams& p);
  void RemoveSource(SourceId id);  // stops everything it plays
  // Starts (or restarts) the main voice of a source.
  void Play(SourceId id, std::shared_ptr<const std::vector<float>> data, int channels, int frequency, double startSeconds = 0);
  void PlayOneShot(SourceId id, std::shared_ptr<const std::vector<float>> data, int channels, int frequency, float volumeScale);
  void Stop(SourceId id);  // the main voice and the one-shots
  bool IsPlaying(SourceId id) const;  // the main voice
  int OneShotCount(SourceId id) const;
  double Time(SourceId id) const;  // seconds into the main voice's clip
  void SetTime(SourceId id, double seconds);

  // Output gain: the listener's master volume, silent while paused or with no enabled listener.
  void SetMaster(float volume, bool paused, bool anyListener);

  // Mixes `frames` frames into `out` (interleaved, `channels` 1 or 2) at `rate` Hz and moves
  // every voice on; finished voices are dropped.
  void Render(float* out, int frames, int channels, int rate);

  int voiceCount() const;
  // Loudest absolute sample of the last Render (tests and meters).
  float lastPeak() const;

 private:
  struct Voice {
    SourceId source;
    std::shared_ptr<const std::vector<float>> data;
    int channels;
    int frequency;
    double position;  // in clip frames
    bool oneShot;
    float scale;
  };
  mutable std::mutex mutex_;
  std::unordered_map<SourceId, SourceParams> sources_;
  std::vector<Voice> voices_;
  float master_ = 1.0f;
  bool paused_ = false;
  bool anyListener_ = true;
  float lastPeak_ = 0.0f;
};

}  // namespace platform
