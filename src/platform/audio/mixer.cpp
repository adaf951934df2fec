/*
 * Mixes voices into an output buffer under one mutex, so game code and an audio thread can use it
 * together. Source parameters live in a map apart from the voices, and Render looks them up anew
 * for each block, which lets a change reach sounds already playing. A voice holds a shared pointer
 * to its samples and a fractional position in clip frames. Render advances the positions and then
 * removes the voices that have ended.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AudioMixer::SetSource(SourceId id, const SourceParams& p) {
  std::lock_guard<std::mutex> lock(mutex_);
  sources_[id] = p;
}

void AudioMixer::RemoveSource(SourceId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  sources_.erase(id);
  std::erase_if(voices_, [id](const Voice& v) { return v.source == id; });
}

void AudioMixer::Play(SourceId id, std::shared_ptr<const std::vector<float>> data, int channels, int frequency,
                      double startSeconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The old main voice goes before the data is checked, so a call with unusable data leaves the
  // source without one. One-shots play on.
  std::erase_if(voices_, [id](const Voice& v) { return v.source == id && !v.oneShot; });
  if (!data || data->empty() || channels < 1 || frequency < 1) return;
  double frames = static_cast<double>(data->size() / channels);
  // Starts past the end land on the last frame: 5 s into a one-second 44100 Hz clip gives 44099,
  // not 220500.
  double pos = std::clamp(startSeconds * frequency, 0.0, std::max(0.0, frames - 1));
  voices_.push_back({id, std::move(data), channels, frequency, pos, false, 1.0f});
}

void AudioMixer::PlayOneShot(SourceId id, std::shared_ptr<const std::vector<float>> data, int channels, int frequency,
                             float volumeScale) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!data || data->empty() || channels < 1 || frequency < 1) return;
  // volumeScale stays with the voice for its life; the source's own volume is multiplied in at
  // each Render.
  voices_.push_back({id, std::move(data), channels, frequency, 0.0, true, std::max(0.0f, volumeScale)});
}

void AudioMixer::Stop(SourceId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(voices_, [id](const Voice& v) { return v.source == id; });
}

bool AudioMixer::IsPlaying(SourceId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Voice& v : voices_)
    if (v.source == id && !v.oneShot) return true;
  return false;
}

int AudioMixer::OneShotCount(SourceId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const Voice& v : voices_) n += v.source == id && v.oneShot;
  return n;
}

double AudioMixer::Time(SourceId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Voice& v : voices_)
    if (v.source == id && !v.oneShot) return v.position / v.frequency;
  return 0.0;
}

void AudioMixer::SetTime(SourceId id, double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_) {
    if (v.source == id && !v.oneShot) {
      double frames = static_cast<double>(v.data->size() / v.channels);
      v.position = std::clamp(seconds * v.frequency, 0.0, std::max(0.0, frames - 1));
    }
  }
}

void AudioMixer::SetMaster(float volume, bool paused, bool anyListener) {
  std::lock_guard<std::mutex> lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
  paused_ = paused;
  anyListener_ = anyListener;
}

int AudioMixer::voiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(voices_.size());
}

float AudioMixer::lastPeak() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastPeak_;
}

void AudioMixer::Render(float* out, int frames, int channels, int rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  // `out` must hold frames times this clamped channel count.
  channels = std::clamp(channels, 1, 2);
  std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
  if (frames <= 0 || rate <= 0) return;
  if (paused_) {
    lastPeak_ = 0;
    return;  // the listener's pause holds every voice where it is
  }
  // With no listener the voices are mixed at zero gain but still move on, whereas a master pause
  // holds them.
  float gain = anyListener_ ? master_ : 0.0f;
  for (Voice& v : voices_) {
    SourceParams p;
    if (auto it = sources_.find(v.source); it != sources_.end()) p = it->second;
    if (p.paused) continue;
    const std::vector<float>& d = *v.data;
    const int clipFrames = static_cast<int>(d.size() / v.channels);
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output steps by
    // 0.91875. Pitch 0 holds the voice in place.
    const double step = std::clamp(static_cast<double>(p.pitch), 0.0, 10.0) * v.frequency / rate;
    const bool loop = p.loop && !v.oneShot;
    const float g = gain * std::max(0.0f, p.volume) * v.scale * (p.mute ? 0.0f : 1.0f);
    for (int i = 0; i < frames; ++i) {
      if (v.position >= clipFrames) {
        if (!loop || clipFrames == 0) break;
        // Keeps the overshoot so the loop stays in time: position 100.5 in a 100-frame clip
        // becomes 0.5.
        v.position = std::fmod(v.position, static_cast<double>(clipFrames));
      }
      int i0 = static_cast<int>(v.position);
      // Interpolation needs the next frame. At the end a looping voice blends into frame 0, and
      // others repeat the last frame.
      int i1 = i0 + 1 < clipFrames ? i0 + 1 : (loop ? 0 : i0);
      float t = static_cast<float>(v.position - i0);
      float l = d[i0 * v.channels] * (1 - t) + d[i1 * v.channels] * t;
      float r = v.channels > 1 ? d[i0 * v.channels + 1] * (1 - t) + d[i1 * v.channels + 1] * t : l;
      if (channels == 2) {
        out[i * 2] += l * g;
        out[i * 2 + 1] += r * g;
      } else {
        out[i] += 0.5f * (l + r) * g;
      }
      v.position += step;
    }
  }
  // A looping voice past its end is kept, since the next Render wraps it. Once loop is switched
  // off, it ends like any other.
  std::erase_if(voices_, [this](const Voice& v) {
    auto it = sources_.find(v.source);
    bool loop = it != sources_.end() && it->second.loop && !v.oneShot;
    return !loop && v.position >= static_cast<double>(v.data->size() / v.channels);
  });
  float peak = 0;
  for (int i = 0; i < frames * channels; ++i) {
    // Overlapping voices can sum beyond full scale, so the limit applies to the finished mix and
    // the peak is measured after it.
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
    peak = std::max(peak, std::abs(out[i]));
  }
  lastPeak_ = peak;
}

}  // namespace platform
