/*
 * Plays clips through an audio source placed on the listener's object. Start subscribes to the
 * effect or music volume and calls Enable, which finds the listener, makes the source if there is
 * none and picks a random clip. Later enables go through OnEnable to the same setup. The play
 * calls meet in PlayAt, and OnDestroy unsubscribes and removes the source.
 */
#include "media/play_sound.h"

#include <algorithm>
#include <random>

#include "core/game_environment.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/statics.h"

using namespace platform;

Ref<AudioListener> PlaySound::Lisner;

namespace {
SA_STATIC_RESET(PlaySound, [] { PlaySound::Lisner = nullptr; });

std::mt19937& Rng() {
  // One generator for all players, seeded on first use.
  static std::mt19937 rng(std::random_device{}());
  return rng;
}

bool Usable(AudioListener* l) { return l && l->enabled() && l->gameObject()->activeInHierarchy(); }

AudioListener* FindListener() {
  // The remembered listener is reused until it is gone, disabled or inactive; only then is the
  // scene searched.
  if (Usable(PlaySound::Lisner.get())) return PlaySound::Lisner.get();
  AudioListener* last = nullptr;
  for (AudioListener* l : FindObjectsOfType<AudioListener>())
    if (l->enabled()) last = l;
  if (!last) {
    GameObject* host = GameObject::FindWithTag("MainCamera");
    if (!host) {
      // No camera to carry it: a listener of its own that outlives the scene.
      host = GameObject::Create("Audio Listener");
      DontDestroyOnLoad(host);
    }
    last = host->AddComponent<AudioListener>();
  }
  PlaySound::Lisner = last;
  return last;
}
}  // namespace

PlaySound::PlaySound() {
  RegisterMessage("Play", static_cast<void (PlaySound::*)()>(&PlaySound::Play));
  RegisterMessage("Stop", &PlaySound::Stop);
}

void PlaySound::Start() {
  isStarting = true;
  if (Sound.empty()) {
    Destroy(this);
    return;
  }
  auto& list = SFX ? GameEnvironment::OnSetSFX : GameEnvironment::OnSetMusic;
  // The callback captures `this`, so OnDestroy has to remove it.
  list.Add(this, [this](float v) { SetVolume(v); });
  subscribed_ = true;
  Enable();
}

// Before the first Start there is nothing to set up: Start does it, once the clips are known.
void PlaySound::OnEnable() {
  if (!isStarting) return;
  Enable();
}

float PlaySound::BaseVolume() const { return Volume * (SFX ? 1.0f : GameEnvironment::MusicVolume); }

void PlaySound::Enable() {
  if (Sound.empty()) return;
  AudioListener* l = FindListener();
  if (!pAS) {
    AudioSource* s = l->gameObject()->AddComponent<AudioSource>();
    s->playOnAwake = false;
    pAS = s;
  }
  AudioSource* s = pAS.get();
  // Both ends are inclusive, hence size - 1; on an empty list that would wrap around, which the
  // check at the top prevents.
  std::uniform_int_distribution<std::size_t> pick(0, Sound.size() - 1);
  s->clip = Sound[pick(Rng())];
  s->loop = Loop;
  s->volume = BaseVolume();
  s->playOnAwake = PlayOnStart;
  if (PlayOnStart) Play();
}

void PlaySound::Play(bool restart) { PlayAt(BaseVolume(), restart); }

void PlaySound::PlayAt(float volume, bool restart) {
  // Enable may call Play and so come back to PlayAt, but pAS is set by then and the nesting ends
  // there.
  if (!pAS) Enable();
  AudioSource* s = pAS.get();
  if (!s) return;
  s->volume = volume;
  if (restart || !s->isPlaying()) s->Play();
  if (PlayOneTime) Destroy(this);
}

void PlaySound::PlayClip(int id, float vol) {
  if (Sound.empty()) {
    Log::Warning(Str("PlaySound on ", gameObject()->name(), ": PlayClip without clips"));
    return;
  }
  if (!pAS) Enable();
  AudioSource* s = pAS.get();
  if (!s) return;
  // With 3 clips, id 7 plays clip 2 and id -1 plays clip 0.
  std::size_t i = static_cast<std::size_t>(std::clamp(id, 0, static_cast<int>(Sound.size()) - 1));
  s->clip = Sound[i];
  // The caller's volume holds for this play.
  PlayAt(Volume * vol, true);
}

void PlaySound::SetVolume(float vol) {
  // The own volume scales the incoming one: 0.5 times 0.4 gives 0.2.
  if (AudioSource* s = pAS.get()) s->volume = Volume * vol;
}

void PlaySound::Stop() {
  if (AudioSource* s = pAS.get()) s->Stop();
}

void PlaySound::OnDisable() {
  // A sound that does not loop is left to run out.
  if (Loop && StopOnDisable) Stop();
}

void PlaySound::OnDestroy() {
  if (subscribed_) {
    // Cleared from both lists, so it does not matter which one SFX chose in Start.
    GameEnvironment::OnSetSFX.RemoveAll(this);
    GameEnvironment::OnSetMusic.RemoveAll(this);
  }
  if (AudioSource* s = pAS.get()) {
    // A one-time sound removes its player at once; its source stays until the clip is over.
    float left = 0;
    // A 3 s clip at 1.2 s keeps its source another 1.8 s; a looping or silent source goes at once.
    if (!s->loop && s->isPlaying() && s->clip) left = std::max(0.0f, s->clip->length() - s->time());
    Destroy(s, left);
  }
}
