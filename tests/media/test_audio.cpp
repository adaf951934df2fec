/*
 * Checks the sound players, the volume sliders and the menu's music and effects components on a
 * bare scene built by the fixture. A PlaySound keeps its AudioSource, which sits on the listener's
 * object, in pAS, so the tests create a player, step a frame and then read pAS. Volume changes
 * travel from GameEnvironment through the OnSetMusic and OnSetSFX callbacks to the sources. The
 * sliders write to GameEnvironment while open and to PlayerPrefs on closing.
 */
#include <gmock/gmock.h>

#include "core/game_environment.h"
#include "garage/game_manager.h"
#include "media/play_sound.h"
#include "media/volume_controls.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::EngineTest;

namespace {

class AudioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    listener_ = GameObject::Create("Camera")->AddComponent<AudioListener>();
    beep_ = AudioSynth::Beep(440, 0.5f);
    click_ = AudioSynth::Click();
    coins_ = AudioSynth::Coins(2.0f);
  }
  // The fields are filled in after AddComponent, so they are read when the player starts on the
  // next Step; pAS must not be used before that. sfx chooses between the effects volume and the
  // music volume.
  PlaySound* Player(std::vector<AudioClip*> clips, bool sfx, bool playOnStart = true, bool loop = false) {
    auto* p = GameObject::Create("Player")->AddComponent<PlaySound>();
    for (AudioClip* c : clips) p->Sound.push_back(c);
    p->SFX = sfx;
    p->PlayOnStart = playOnStart;
    p->Loop = loop;
    return p;
  }
  AudioListener* listener_ = nullptr;
  AudioClip *beep_ = nullptr, *click_ = nullptr, *coins_ = nullptr;
};

TEST_F(AudioTest, PlayerWithoutClipsRemovesItselfAndNeverPlays) {
  // Held by a Ref, which turns false once the component is destroyed; a raw pointer could not be
  // tested after the step.
  Ref<PlaySound> p = Player({}, true);
  Step(2);
  EXPECT_FALSE(p);
  EXPECT_TRUE(listener_->gameObject()->GetComponents<AudioSource>().empty());
}

TEST_F(AudioTest, SourcesLiveOnTheListenerAndPlayOnStart) {
  PlaySound* p = Player({beep_}, true);
  Step();
  AudioSource* s = p->pAS.get();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject(), listener_->gameObject());
  EXPECT_EQ(PlaySound::Lisner.get(), listener_);
  EXPECT_TRUE(s->isPlaying());

  // A disabled listener is passed over for the last enabled one.
  AudioListener* other = GameObject::Create("Other")->AddComponent<AudioListener>();
  listener_->set_enabled(false);
  PlaySound* q = Player({beep_}, true);
  Step();
  EXPECT_EQ(q->pAS->gameObject(), other->gameObject());
}

TEST_F(AudioTest, PlayClipPastTheEndPlaysTheLastClip) {
  PlaySound* p = Player({beep_, click_, coins_}, true, false);
  p->Volume = 0.8f;
  Step();
  struct Case {
    int id;
    AudioClip* clip;
  } cases[] = {{0, beep_}, {2, coins_}, {7, coins_}, {-3, beep_}};
  // Ids are clamped to the list of three clips: 7 plays index 2 and -3 plays index 0. The volume
  // is the player's 0.8 times the call's 0.5, which is 0.4.
  for (const auto& c : cases) {
    p->PlayClip(c.id, 0.5f);
    EXPECT_EQ(p->pAS->clip.get(), c.clip) << c.id;
    EXPECT_FLOAT_EQ(p->pAS->volume, 0.4f);
    EXPECT_TRUE(p->pAS->isPlaying());
  }
}

TEST_F(AudioTest, MusicFollowsTheVolumeAtOnceEffectsDoNot) {
  GameEnvironment::MusicVolume = 0.5f;
  PlaySound* music = Player({coins_}, false, true, true);
  music->Volume = 0.8f;
  PlaySound* fx = Player({beep_}, true);
  Step();
  // The player's 0.8 times the music volume of 0.5 gives 0.4; once the music volume is 0.25 it is
  // 0.2.
  EXPECT_FLOAT_EQ(music->pAS->volume, 0.4f);
  EXPECT_FLOAT_EQ(fx->pAS->volume, 1.0f);
  GameEnvironment::SetMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(music->pAS->volume, 0.2f);
  EXPECT_FLOAT_EQ(fx->pAS->volume, 1.0f);
  GameEnvironment::OnSetSFX.Raise(0.5f);
  EXPECT_FLOAT_EQ(fx->pAS->volume, 0.5f);

  // Gone players leave the callback lists.
  Destroy(music->gameObject());
  Destroy(fx->gameObject());
  Step();
  // A callback left behind would call into a destroyed player at the next volume change.
  EXPECT_FALSE(GameEnvironment::OnSetMusic.HasListeners());
  EXPECT_FALSE(GameEnvironment::OnSetSFX.HasListeners());
}

TEST_F(AudioTest, LoopStopsOnDisableAndOneTimeSoundPlaysOut) {
  PlaySound* loop = Player({coins_}, true, true, true);
  Step();
  ASSERT_TRUE(loop->pAS->isPlaying());
  loop->set_enabled(false);
  EXPECT_FALSE(loop->pAS->isPlaying());

  PlaySound* once = Player({beep_}, true);
  once->PlayOneTime = true;
  // The component goes and its object stays, so each is watched through its own Ref; the raw
  // pointer must not be dereferenced after the step.
  Ref<PlaySound> oncePlayer(once);
  Ref<GameObject> onceObject(once->gameObject());
  Step();
  // The player removed itself right after playing; its source (on the listener) plays on.
  EXPECT_FALSE(oncePlayer);
  ASSERT_TRUE(onceObject);
  EXPECT_EQ(onceObject->GetComponent<PlaySound>(), nullptr);
  Ref<AudioSource> src;
  // With the player gone, its source is found by the clip it plays. The beep lasts 0.5 seconds, so
  // 0.6 passes its end and the source is expected to be gone.
  for (AudioSource* s : listener_->gameObject()->GetComponents<AudioSource>())
    if (s->clip == beep_) src = s;
  ASSERT_TRUE(src);
  EXPECT_TRUE(src->isPlaying());  // not cut off with its player
  StepSeconds(0.6);
  EXPECT_FALSE(src);
}

TEST_F(AudioTest, MusicSliderIsLiveAndStoresOnClose) {
  GameEnvironment::MusicVolume = 0.6f;
  // Set away from the music volume because closing this slider stores both volumes.
  GameEnvironment::SoundVolume = 0.9f;
  PlaySound* music = Player({coins_}, false, true, true);
  GameObject* go = GameObject::Create("MusicSlider", std::make_unique<RectTransform>());
  auto* slider = go->AddComponent<Slider>();
  go->AddComponent<MusicOnOff>();
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.6f);
  slider->set_value(0.2f);
  EXPECT_FLOAT_EQ(GameEnvironment::MusicVolume, 0.2f);
  EXPECT_FLOAT_EQ(music->pAS->volume, 0.2f);
  EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume"));
  go->SetActive(false);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.2f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundVolume"), 0.9f);
}

TEST_F(AudioTest, SoundSliderReachesTheMasterVolumeOnClose) {
  GameEnvironment::SoundVolume = 1;
  // Starting at 0.5 rather than 1 shows that closing scales the master volume: 0.5 times 0.4 is
  // 0.2, where a plain copy would give 0.4.
  AudioListener::volume = 0.5f;
  GameObject* go = GameObject::Create("SoundSlider", std::make_unique<RectTransform>());
  auto* slider = go->AddComponent<Slider>();
  go->AddComponent<SoundOnOff>();
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  slider->set_value(0.4f);
  EXPECT_FLOAT_EQ(GameEnvironment::SoundVolume, 0.4f);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.5f);
  go->SetActive(false);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.2f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundVolume"), 0.4f);
}

TEST_F(AudioTest, MenuPlayers) {
  auto* mm = GameObject::Create("Music")->AddComponent<Music_Manager>();
  mm->Menu_Music_Source = mm->gameObject()->AddComponent<AudioSource>();
  GameObject* sliderGo = GameObject::Create("Menu_Music_Volume_Slider", std::make_unique<RectTransform>());
  sliderGo->AddComponent<Slider>()->set_value(0.3f);
  mm->Change_Volume_Menu_Music_Source();
  mm->Change_Volume_Race_Music_Source();  // no such slider: nothing changes
  EXPECT_FLOAT_EQ(mm->Menu_Music_Source->volume, 0.3f);
  EXPECT_FLOAT_EQ(mm->Race_Music_Source_Volume, 1.0f);
  mm->Apply_Sound_Settings();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Menu_Music_Volume"), 0.3f);
  // Apply_Sound_Settings stores both volumes, the race one at its untouched 1.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Race_Music_Volume"), 1.0f);

  auto* sm = GameObject::Create("Sounds")->AddComponent<Sound_Manager>();
  sm->Menu_Source_1 = sm->gameObject()->AddComponent<AudioSource>();
  sm->Menu_Source_1->playOnAwake = false;
  sm->Click_1_Sound = click_;
  sm->Play_Click_1_Sound();
  sm->Play_Paint_Sound();  // no clip set: silent

  auto* sw = GameObject::Create("Switch")->AddComponent<CustomSoundSwith>();
  sw->Sound = Player({coins_}, false, true, true);
  Step();
  EXPECT_EQ(CustomSoundSwith::Instance, sw);
  ASSERT_TRUE(sw->Sound->pAS->isPlaying());
  sw->Off();
  EXPECT_FALSE(sw->Sound->pAS->isPlaying());
  Destroy(sw->gameObject());
  Step();
  // Instance must drop back to null with its object, or it would point at a destroyed component.
  EXPECT_EQ(CustomSoundSwith::Instance, nullptr);
}

}  // namespace
