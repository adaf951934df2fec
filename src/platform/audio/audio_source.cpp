/*
 * Connects the audio components to the software mixer. A source forwards its commands under its
 * id(), while AudioModule keeps references to the enabled sources and listeners. At the end of a
 * frame the module copies the sources' fields and the master volume into the mixer, then lets the
 * backend advance, so a field changed during a frame takes effect there at the latest. Calls that
 * start or register something use AudioModule::Get(), which can install the module. Calls that
 * only query, adjust or stop use Find(), and do nothing or return a default without one.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/statics.h"
#include "platform/time.h"

namespace platform {

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

SA_STATIC_RESET(AudioListener, [] {
  AudioListener::volume = 1.0f;
  AudioListener::pause = false;
});

// ---- AudioSource ----

void AudioSource::Play() {
  AudioClip* c = clip.get();
  AudioModule* m = AudioModule::Get();
  if (!m) return;
  paused_ = false;
  if (!c) {
    // Playing with no clip silences the source completely: the mixer's Stop removes the one-shots
    // along with the main voice.
    m->mixer().Stop(id());
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning(Str("audio: Play on the disabled source of ", gameObject()->name(), " is ignored"));
    return;
  }
  // Parameters go in before the voice. A backend may render from another thread before the next
  // Sync, and that block would otherwise use old volume, pitch or loop values.
  m->mixer().SetSource(id(), params());
  m->mixer().Play(id(), c->data(), c->channels(), c->frequency());
}

void AudioSource::Stop() {
  paused_ = false;
  if (AudioModule* m = AudioModule::Find()) m->mixer().Stop(id());
}

void AudioSource::Pause() {
  // Pausing is a source parameter, not a removal: Render skips the source's voices, one-shots
  // included, so their positions stay put until UnPause.
  paused_ = true;
  if (AudioModule* m = AudioModule::Find()) m->mixer().SetSource(id(), params());
}

void AudioSource::UnPause() {
  paused_ = false;
  if (AudioModule* m = AudioModule::Find()) m->mixer().SetSource(id(), params());
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("audio: PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) return;
  AudioModule* m = AudioModule::Get();
  if (!m) return;
  // This carries paused_ too, so a one-shot added to a paused source waits until the source is
  // unpaused.
  m->mixer().SetSource(id(), params());
  m->mixer().PlayOneShot(id(), oneShot->data(), oneShot->channels(), oneShot->frequency(), volumeScale);
}

bool AudioSource::isPlaying() const {
  AudioModule* m = AudioModule::Find();
  return m && !paused_ && m->mixer().IsPlaying(id());
}

float AudioSource::time() const {
  AudioModule* m = AudioModule::Find();
  return m ? static_cast<float>(m->mixer().Time(id())) : 0.0f;
}

void AudioSource::set_time(float seconds) {
  if (AudioModule* m = AudioModule::Find()) m->mixer().SetTime(id(), std::max(0.0f, seconds));
}

void AudioSource::OnEnable() {
  // Registering also pushes the parameters, so it comes before Play.
  if (AudioModule* m = AudioModule::Get()) m->Register(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (AudioModule* m = AudioModule::Find()) {
    // Drops the parameters as well as all voices, so enabling again starts from nothing.
    m->mixer().RemoveSource(id());
    m->Unregister(this);
  }
  paused_ = false;
}

void AudioSource::OnDestroy() {
  // Pause or UnPause on a disabled source stores parameters in the mixer again after OnDisable
  // removed them; this clears such an entry.
  if (AudioModule* m = AudioModule::Find()) m->mixer().RemoveSource(id());
}

// ---- AudioListener ----

int AudioListener::count() {
  AudioModule* m = AudioModule::Find();
  return m ? m->listenerCount() : 0;
}

void AudioListener::OnEnable() {
  if (AudioModule* m = AudioModule::Get()) m->RegisterListener(this);
}
void AudioListener::OnDisable() {
  if (AudioModule* m = AudioModule::Find()) m->UnregisterListener(this);
}

// ---- backends ----

void NullAudioBackend::Advance(AudioMixer& mixer, double seconds) {
  // A frame that stalls for longer plays this much, as a device's buffer would: sound is not
  // caught up after the stall (a test frame of hours would otherwise mix hours of sound).
  constexpr double kMaxSecondsPerFrame = 1.0;
  // Written as a negation so that NaN is rejected along with zero and negative times.
  if (!(seconds > 0)) return;
  seconds = std::min(seconds, kMaxSecondsPerFrame);
  // The fraction of a frame left over is carried to the next call. Two calls of 0.125 s want
  // 5512.5 frames each: the first renders 5512 and carries 0.5, the second renders 5513.
  double want = seconds * kRate + carry_;
  int frames = static_cast<int>(std::floor(want));
  carry_ = want - frames;
  if (frames <= 0) return;
  scratch_.resize(static_cast<std::size_t>(frames) * 2);
  mixer.Render(scratch_.data(), frames, 2, kRate);
}

// ---- module ----

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend)
    : mixer_(std::make_unique<AudioMixer>()), backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
  if (!backend_->Open(*mixer_)) {
    Log::Warning(Str("audio: the ", backend_->name(), " backend did not open; running without sound"));
    backend_ = std::make_unique<NullAudioBackend>();
    backend_->Open(*mixer_);
  }
}

// Closing comes first so that a device stops rendering before the mixer is freed. Shutdown may
// have closed the backend already, so Close must tolerate a second call.
AudioModule::~AudioModule() { backend_->Close(); }

AudioModule* AudioModule::Find() {
  Engine* e = Engine::Instance();
  return e ? e->GetModule<AudioModule>() : nullptr;
}

AudioModule* AudioModule::Get() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  if (auto* m = e->GetModule<AudioModule>()) return m;
  return e->AddModule<AudioModule>();
}

void AudioModule::Register(AudioSource* s) {
  for (auto& r : sources_)
    if (r.get() == s) return;
  sources_.push_back(s);
  mixer_->SetSource(s->id(), s->params());
}
void AudioModule::Unregister(AudioSource* s) {
  // Also sweeps out references whose source is already gone.
  std::erase_if(sources_, [s](const Ref<AudioSource>& r) { return !r || r.get() == s; });
}
void AudioModule::RegisterListener(AudioListener* l) {
  for (auto& r : listeners_)
    if (r.get() == l) return;
  listeners_.push_back(l);
}
void AudioModule::UnregisterListener(AudioListener* l) {
  std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return !r || r.get() == l; });
}
int AudioModule::listenerCount() const {
  int n = 0;
  for (const auto& r : listeners_) {
    AudioListener* l = r.get();
    n += l && l->isActiveAndEnabled() && !l->gameObject()->isAsset();
  }
  return n;
}

void AudioModule::Sync() {
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  for (auto& r : sources_)
    if (AudioSource* s = r.get()) mixer_->SetSource(s->id(), s->params());
  mixer_->SetMaster(AudioListener::volume, AudioListener::pause, listenerCount() > 0);
}

void AudioModule::EndFrame() {
  Sync();
  // Unscaled time keeps sound at normal speed whatever the time scale is.
  if (Engine* e = Engine::Instance()) backend_->Advance(*mixer_, e->time().unscaledDeltaTime);
}

void AudioModule::Shutdown() {
  backend_->Close();
  sources_.clear();
  listeners_.clear();
}

}  // namespace platform
