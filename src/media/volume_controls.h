#pragma once
// The two volume sliders of the menus, and the menu-side music and interface sound players.
#include <vector>

#include "media/play_sound.h"
#include "platform/audio/audio_source.h"
#include "platform/gameobject.h"

// On a slider: shows and sets the music volume, live; stores both volumes when it closes.
class MusicOnOff : public platform::Component {
 public:
  SA_COMPONENT(MusicOnOff)
  MusicOnOff() { RegisterMessage("ToggleMusic", &MusicOnOff::ToggleMusic); }
  void Start() override;
  void OnDisable() override;
  void ToggleMusic();
};

// On a slider: shows and sets the sound volume; stores it and sets the master volume when it
// closes.
class SoundOnOff : public platform::Component {
 public:
  SA_COMPONENT(SoundOnOff)
  SoundOnOff() { RegisterMessage("ToggleSound", &SoundOnOff::ToggleSound); }
  void Start() override;
  void OnDisable() override;
  void ToggleSound();
};

class Music_Manager : public platform::Component {
 public:
  SA_COMPONENT(Music_Manager)
  platform::Ref<platform::AudioSource> Menu_Music_Source;
  platform::Ref<platform::AudioSource> Race_Music_Source;
  float Menu_Music_Source_Volume = 1;
  float Race_Music_Source_Volume = 1;
  std::vector<platform::Ref<platform::AudioClip>> Menu_Music_Tracks;
  std::vector<platform::Ref<platform::AudioClip>> Race_Music_Tracks;

  Music_Manager();
  void Change_Volume_Menu_Music_Source();
  void Change_Volume_Race_Music_Source();
  void Apply_Sound_Settings();
};

class Sound_Manager : public platform::Component {
 public:
  SA_COMPONENT(Sound_Manager)
  platform::Ref<platform::AudioClip> Install_Wheel_Sound;
  platform::Ref<platform::AudioClip> Paint_Sound;
  platform::Ref<platform::AudioClip> Click_1_Sound;
  platform::Ref<platform::AudioClip> Click_2_Sound;
  platform::Ref<platform::AudioClip> Click_3_Sound;
  platform::Ref<platform::AudioSource> Menu_Source_1;

  Sound_Manager();
  void Play_Install_Wheel_Sound() { PlayOnce(Install_Wheel_Sound); }
  void Play_Paint_Sound() { PlayOnce(Paint_Sound); }
  void Play_Click_1_Sound() { PlayOnce(Click_1_Sound); }
  void Play_Click_2_Sound() { PlayOnce(Click_2_Sound); }
  void Play_Click_3_Sound() { PlayOnce(Click_3_Sound); }

 private:
  void PlayOnce(const platform::Ref<platform::AudioClip>& clip);
};

class CustomSoundSwith : public platform::Component {
 public:
  SA_COMPONENT(CustomSoundSwith)
  static CustomSoundSwith* Instance;
  platform::Ref<PlaySound> Sound;
  CustomSoundSwith() { RegisterMessage("Off", &CustomSoundSwith::Off); }
  void Start() override;
  void OnDestroy() override;
  void Off();
};
