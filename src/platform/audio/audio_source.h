#pragma once
// AudioSource plays clips; AudioListener carries the master volume. Sound is not positional:
// every source is heard at full volume when at least one enabled listener exists.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/engine.h"

namespace platform {

class AudioSource : public Component {
 public:
  SA_COMPONENT(AudioSource)
  Ref<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = true;  // play whenever the source is enabled
  bool mute = false;
  float spatialBlend = 0.0f;  // kept for the editor's sake; sound is not positional

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip over whatever the source is playing; several overlap.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;
  float time() const;
  void set_time(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  AudioMixer::SourceId id() const { return (static_cast<std::uint64_t>(slot()) << 32) | generation(); }
  AudioMixer::SourceParams params() const { return {volume, pitch, loop, mute, paused_}; }

 private:
  bool paused_ = false;
};

class AudioListener : public Component {
 public:
  SA_COMPONENT(AudioListener)
  // Master volume 0..1 of everything heard.
  static float volume;
  // Holds every sound where it is.
  static bool pause;
  // Enabled listeners in the loaded scenes.
  static int count();

  void OnEnable() override;
  void OnDisable() override;
};

// The audio device behind the mixer.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual bool Open(AudioMixer& mixer) = 0;
  // Once per frame: a backend without a device moves the voices on by the frame's real time.
  virtual void Advance(AudioMixer& /*mixer*/, double /*seconds*/) {}
  virtual void Close() {}
};

// Renders the frame's share of audio into a scratch buffer and throws it away: play positions
// move with time exactly as on a device, with no device.
class NullAudioBackend : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  bool Open(AudioMixer&) override { return true; }
  void Advance(AudioMixer& mixer, double seconds) override;
  static constexpr int kRate = 44100;

 private:
  double carry_ = 0;
  std::vector<float> scratch_;
};

class AudioModule : public EngineModule {
 public:
  explicit AudioModule(std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioModule() override;
  const char* name() const override { return "audio"; }
  // The engine's audio module, added with the null backend on first use.
  static AudioModule* Get();
  static AudioModule* Find();

  AudioMixer& mixer() { return *mixer_; }
  AudioBackend& backend() { return *backend_; }
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void RegisterListener(AudioListener* l);
  void UnregisterListener(AudioListener* l);
  int listenerCount() const;

  void EndFrame() override;
  void Shutdown() override;
  // Pushes the sources' fields and the master volume to the mixer.
  void Sync();

 private:
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
};

}  // namespace platform
