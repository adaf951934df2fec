#pragma once
// The reusable sound player every part of the game uses for effects and music. Sources live
// on the listener's object, so every sound is heard at the listener (no positional sound).
#include <functional>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/gameobject.h"

// The music-volume callback type (GameEnvironment::OnSetMusic).
using SetMusic = std::function<void(float)>;

class PlaySound : public platform::Component {
 public:
  SA_COMPONENT(PlaySound)
  std::vector<platform::Ref<platform::AudioClip>> Sound;
  bool Loop = false;
  float Volume = 1;
  bool PlayOnStart = true;
  bool PlayOneTime = false;
  bool StopOnDisable = true;
  bool SFX = false;  // effect (true) or music (false)
  static platform::Ref<platform::AudioListener> Lisner;
  platform::Ref<platform::AudioSource> pAS;
  bool isStarting = false;

  PlaySound();
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Play() { Play(true); }
  void Play(bool restart);
  // Plays clip `id` (past the end: the last one) at `vol` times the own volume.
  void PlayClip(int id, float vol = 1);
  void SetVolume(float vol);
  void Stop();

 private:
  void Enable();
  float BaseVolume() const;
  void PlayAt(float volume, bool restart);
  bool subscribed_ = false;
};
