/*
 * Connects the menu's volume sliders to the game's volumes and plays interface sounds. MusicOnOff
 * and SoundOnOff show the current value at Start, pass on slider changes and call SaveVolume when
 * disabled. Music_Manager works in two steps: its change handlers copy a slider's value into a
 * field and the source, and Apply_Sound_Settings later saves the fields. Sound_Manager plays its
 * clips through one shared source, and CustomSoundSwith offers a global handle for stopping one
 * player.
 */
#include "media/volume_controls.h"

#include "core/game_environment.h"
#include "core/my_player_prefs.h"
#include "core/progress_keys.h"
#include "platform/log.h"
#include "platform/statics.h"
#include "platform/ui/widgets.h"

using namespace platform;

CustomSoundSwith* CustomSoundSwith::Instance = nullptr;

namespace {
SA_STATIC_RESET(CustomSoundSwith, [] { CustomSoundSwith::Instance = nullptr; });

Slider* SliderNamed(const char* name) {
  // The slider is searched for by name at the time of the call, so it must be in the scene then;
  // otherwise the callers keep their old volume.
  GameObject* go = GameObject::Find(name);
  Slider* s = go ? go->GetComponent<Slider>() : nullptr;
  if (!s) Log::Warning(Str("Music_Manager: there is no slider named ", name));
  return s;
}
}  // namespace

// ---- sliders ----

void MusicOnOff::Start() {
  if (Slider* s = GetComponent<Slider>()) {
    // Set without notifying, so showing the stored volume does not count as a change by the
    // player.
    s->SetValueWithoutNotify(GameEnvironment::MusicVolume);
    s->onValueChanged.AddListener([this](float) { ToggleMusic(); });
  }
}

void MusicOnOff::ToggleMusic() {
  // Goes through SetMusicVolume instead of assigning the variable, unlike the sound slider below.
  if (Slider* s = GetComponent<Slider>()) GameEnvironment::SetMusicVolume(s->value());
}

void MusicOnOff::OnDisable() { GameEnvironment::SaveVolume(); }

void SoundOnOff::Start() {
  if (Slider* s = GetComponent<Slider>()) {
    s->SetValueWithoutNotify(GameEnvironment::SoundVolume);
    s->onValueChanged.AddListener([this](float) { ToggleSound(); });
  }
}

void SoundOnOff::ToggleSound() {
  // Changes just the variable; SaveVolume follows when the slider is disabled.
  if (Slider* s = GetComponent<Slider>()) GameEnvironment::SoundVolume = s->value();
}

void SoundOnOff::OnDisable() { GameEnvironment::SaveVolume(); }

// ---- menu players ----

Music_Manager::Music_Manager() {
  RegisterMessage("Change_Volume_Menu_Music_Source", &Music_Manager::Change_Volume_Menu_Music_Source);
  RegisterMessage("Change_Volume_Race_Music_Source", &Music_Manager::Change_Volume_Race_Music_Source);
  RegisterMessage("Apply_Sound_Settings", &Music_Manager::Apply_Sound_Settings);
}

void Music_Manager::Change_Volume_Menu_Music_Source() {
  Slider* s = SliderNamed("Menu_Music_Volume_Slider");
  if (!s) return;
  // The field is set even without a source, so Apply_Sound_Settings can still save the choice.
  Menu_Music_Source_Volume = s->value();
  if (AudioSource* src = Menu_Music_Source.get()) src->volume = Menu_Music_Source_Volume;
}

void Music_Manager::Change_Volume_Race_Music_Source() {
  Slider* s = SliderNamed("Race_Music_Volume_Slider");
  if (!s) return;
  Race_Music_Source_Volume = s->value();
  if (AudioSource* src = Race_Music_Source.get()) src->volume = Race_Music_Source_Volume;
}

void Music_Manager::Apply_Sound_Settings() {
  // Saves the fields, not the sliders: a slider moved without its change handler running has no
  // effect here.
  MyPlayerPrefs::SetFloat(ProgressKeys::MenuMusicVolume, Menu_Music_Source_Volume);
  MyPlayerPrefs::SetFloat(ProgressKeys::RaceMusicVolume, Race_Music_Source_Volume);
}

Sound_Manager::Sound_Manager() {
  RegisterMessage("Play_Install_Wheel_Sound", &Sound_Manager::Play_Install_Wheel_Sound);
  RegisterMessage("Play_Paint_Sound", &Sound_Manager::Play_Paint_Sound);
  RegisterMessage("Play_Click_1_Sound", &Sound_Manager::Play_Click_1_Sound);
  RegisterMessage("Play_Click_2_Sound", &Sound_Manager::Play_Click_2_Sound);
  RegisterMessage("Play_Click_3_Sound", &Sound_Manager::Play_Click_3_Sound);
}

void Sound_Manager::PlayOnce(const Ref<AudioClip>& clip) {
  AudioSource* src = Menu_Source_1.get();
  // A missing source or clip means silence, so a sound may be left unset.
  if (!src || !clip) return;
  src->PlayOneShot(clip.get(), 1.0f);
}

void CustomSoundSwith::Start() { Instance = this; }
void CustomSoundSwith::OnDestroy() {
  // Clears the handle only while it still points here, so a newer instance keeps its own.
  if (Instance == this) Instance = nullptr;
}
void CustomSoundSwith::Off() {
  if (PlaySound* s = Sound.get()) s->Stop();
}
