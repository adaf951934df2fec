// Audio in the null backend: play positions move with time, so clip lengths matter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/audio/audio_source.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Every test starts with one active listener on "Camera", because the mixer's peak is zero when no
// listener is enabled. Tests build sources with MakeSource, advance the clock with Step or
// StepSeconds, and then read play positions or the peak.
class AudioTest : public slipangle_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    listenerObject = GameObject::Create("Camera");
    listenerObject->AddComponent<AudioListener>();
  }
  // Both fields are assigned after AddComponent, so a test that passes playOnAwake as true wraps
  // the call in BeginBatch and EndBatch. That way the source has its clip and flag before it is
  // enabled.
  AudioSource* MakeSource(AudioClip* clip, bool playOnAwake = false) {
    GameObject* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = playOnAwake;
    s->clip = clip;
    return s;
  }
  // A constant clip makes output levels easy to reason about.
  static AudioClip* Constant(float value, float seconds) {
    // Mono at 44100 Hz, so 1.0 s is 44100 samples, all equal to value. The expected peak is then
    // value times the volumes in force, wherever the play position stands.
    return AudioClip::Create("dc", 1, 44100, std::vector<float>(static_cast<std::size_t>(44100 * seconds), value));
  }
  // Reports the mix of the latest frame, so a test must Step after changing a volume or a listener
  // before it reads this.
  float Peak() { return AudioModule::Get()->mixer().lastPeak(); }
  GameObject* listenerObject = nullptr;
};

TEST_F(AudioTest, SourceStopsAfterItsClipLength) {
  AudioSource* s = MakeSource(AudioSynth::Beep(440, 0.5f));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // 0.4 s is still inside the 0.5 s clip; the further 0.2 s below brings the total to 0.6 s, past
  // its end.
  StepSeconds(0.4);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.4f, 0.02f);
  StepSeconds(0.2);
  EXPECT_FALSE(s->isPlaying());
  // Pitch 2 plays the same clip in half the time.
  s->pitch = 2.0f;
  // The source ended above, so Play has to start it from the beginning. At pitch 2 the 0.5 s clip
  // lasts 0.25 s, and 0.3 s is enough to finish it.
  s->Play();
  StepSeconds(0.3);
  EXPECT_FALSE(s->isPlaying());
}

// A frame that stalls for hours (a test jumping the clock, a suspended machine) mixes one
// second, as a device's buffer would, not hours of sound; sources still move on by it.
TEST_F(AudioTest, AFrameOfHoursMixesOneSecond) {
  AudioSource* beep = MakeSource(AudioSynth::Beep(440, 0.5f));
  AudioSource* loop = MakeSource(AudioSynth::EngineLoop(0.25f));
  loop->loop = true;
  beep->Play();
  loop->Play();
  // One frame of 50400 s: the 0.5 s beep must have run out, while the looping source must still
  // count as playing after such a jump.
  frameTime = 14 * 3600.0;
  Step();
  EXPECT_FALSE(beep->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
  // Back to the normal frame length, to check that the loop also survives an ordinary frame after
  // the jump.
  frameTime = kFrame;
  Step();
  EXPECT_TRUE(loop->isPlaying());
}

TEST_F(AudioTest, LoopingKeepsPlayingUntilStopped) {
  AudioSource* s = MakeSource(AudioSynth::EngineLoop(0.25f));
  s->loop = true;
  s->Play();
  StepSeconds(1.0);
  EXPECT_TRUE(s->isPlaying());
  // One second is four passes over the 0.25 s clip. The position must wrap to stay within the clip
  // instead of adding up to 1.0; the extra 0.01 is tolerance.
  EXPECT_LT(s->time(), 0.26f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, TimeScaleZeroDoesNotFreezeSoundButListenerPauseDoes) {
  // The clip lasts 1 s so that it is only half played when the pause begins, and cannot have ended
  // by itself.
  AudioSource* s = MakeSource(Constant(0.1f, 1.0f));
  s->Play();
  Time::set_timeScale(0);
  StepSeconds(0.5);
  EXPECT_NEAR(s->time(), 0.5f, 0.02f);
  // The time scale is still 0 here, so the pause flag alone accounts for the position staying at
  // 0.5 during the next half second.
  AudioListener::pause = true;
  StepSeconds(0.5);
  EXPECT_NEAR(s->time(), 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(Peak(), 0.0f);
}

TEST_F(AudioTest, MasterVolumeScalesOutput) {
  // Two seconds of clip outlast the few frames below, so a drop in the peak can only come from the
  // volumes.
  AudioSource* s = MakeSource(Constant(0.5f, 2.0f));
  s->Play();
  Step();
  EXPECT_NEAR(Peak(), 0.5f, 1e-4f);
  AudioListener::volume = 0.5f;
  Step();
  // 0.5 from the clip times 0.5 from the listener gives 0.25. The source's volume then halves it
  // again to 0.125.
  EXPECT_NEAR(Peak(), 0.25f, 1e-4f);
  s->volume = 0.5f;  // the source's own volume multiplies in
  Step();
  EXPECT_NEAR(Peak(), 0.125f, 1e-4f);
  AudioListener::volume = 0.0f;
  Step();
  EXPECT_FLOAT_EQ(Peak(), 0.0f);
  EXPECT_TRUE(s->isPlaying());  // silent, but still playing
}

TEST_F(AudioTest, OnlyEnabledListenersCount) {
  AudioSource* s = MakeSource(Constant(0.5f, 2.0f));
  GameObject* second = GameObject::Create("Second");
  auto* l2 = second->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::count(), 2);
  s->Play();
  // Deactivating the object takes its listener out of the count without removing the component.
  // The second listener alone still gives the full 0.5.
  listenerObject->SetActive(false);
  Step();
  EXPECT_EQ(AudioListener::count(), 1);
  EXPECT_NEAR(Peak(), 0.5f, 1e-4f);
  // Disabling just the component, with its object still active, has to count the same way.
  l2->set_enabled(false);
  Step();
  EXPECT_EQ(AudioListener::count(), 0);
  EXPECT_FLOAT_EQ(Peak(), 0.0f);  // nobody listens
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndThePlayingClip) {
  AudioSource* s = MakeSource(Constant(0.2f, 1.0f));
  AudioClip* shot = Constant(0.1f, 0.3f);
  s->Play();
  s->PlayOneShot(shot);
  Step(3);
  // The second argument scales this shot, so it adds 0.1 * 2 = 0.2. With the clip's 0.2 and the
  // first shot's 0.1 the peak is 0.5.
  s->PlayOneShot(shot, 2.0f);
  Step();
  EXPECT_EQ(AudioModule::Get()->mixer().OneShotCount(s->id()), 2);
  EXPECT_NEAR(Peak(), 0.2f + 0.1f + 0.2f, 1e-4f);
  // Play restarts the main clip but leaves the one-shots alone.
  s->Play();
  EXPECT_EQ(AudioModule::Get()->mixer().OneShotCount(s->id()), 2);
  // Long enough for both 0.3 s shots to end, but only half of the 1 s clip that Play has just
  // restarted.
  StepSeconds(0.5);
  EXPECT_EQ(AudioModule::Get()->mixer().OneShotCount(s->id()), 0);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(MakeSource(nullptr)->isPlaying());
}

TEST_F(AudioTest, PlayOnEnableAndStopOnDisable) {
  // Built the way a scene builder does it: fields first, enabling when the batch closes.
  engine().BeginBatch();
  AudioSource* s = MakeSource(Constant(0.2f, 1.0f), true);
  EXPECT_FALSE(s->isPlaying());
  engine().EndBatch();
  EXPECT_TRUE(s->isPlaying());
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  // playOnAwake applies at each enabling, not just the first, so the source starts again without a
  // call to Play.
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  Destroy(s->gameObject());
  // The voice count is read a frame after Destroy, so the removal has had a step in which to take
  // effect.
  Step();
  EXPECT_EQ(AudioModule::Get()->mixer().voiceCount(), 0);
}

TEST_F(AudioTest, SynthesisedClipsHaveSoundAndLength) {
  struct Case {
    const char* what;
    AudioClip* clip;
    float length;
  };
  const Case cases[] = {{"beep", AudioSynth::Beep(880, 0.15f), 0.15f},
                        {"coins", AudioSynth::Coins(0.6f), 0.6f},
                        {"crash", AudioSynth::Crash(0.8f), 0.8f},
                        {"squeal", AudioSynth::TyreSqueal(1.0f), 1.0f},
                        {"engine", AudioSynth::EngineTone(3000, 1.0f), 1.0f}};
  for (const Case& c : cases) {
    ASSERT_NE(c.clip, nullptr) << c.what;
    EXPECT_NEAR(c.clip->length(), c.length, 0.02f) << c.what;
    float peak = 0;
    // Takes the largest magnitude over the whole clip. Above 0.1 rules out near silence, and at
    // most 1.0 keeps the samples inside full scale.
    for (float v : *c.clip->data()) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f) << c.what;
    EXPECT_LE(peak, 1.0f) << c.what;
  }
  // Pitch is the ratio of engine speed to the base speed, so three times the base gives 3.
  EXPECT_FLOAT_EQ(AudioSynth::EnginePitch(AudioSynth::kEngineBaseRpm * 3), 3.0f);
}

// Builds a 16-bit PCM WAV image in memory: a 44-byte header, then the samples, interleaved by
// channel. Two mono samples give 4 data bytes, a RIFF size of 40 and 48 bytes in all.
std::vector<std::uint8_t> Wav16(int channels, int rate, const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> b;
  // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte order.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 255); };
  auto u16 = [&](std::uint16_t v) { b.push_back(v & 255); b.push_back(v >> 8); };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(channels); u32(rate); u32(rate * channels * 2); u16(channels * 2); u16(16);
  tag("data"); u32(dataBytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  return b;
}

TEST_F(AudioTest, WavFilesLoadAndBrokenOnesAreRefused) {
  std::vector<std::int16_t> pcm(22050 * 2, 16384);  // half a second of stereo at 22.05 kHz
  AudioClip* clip = AudioClip::LoadWavFromMemory("ok.wav", Wav16(2, 22050, pcm));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  // 44100 interleaved samples on two channels are 22050 per channel, which last 1 s at 22050 Hz.
  // The value 16384 divided by 32768 gives the 0.5 below.
  EXPECT_NEAR(clip->length(), 1.0f, 1e-4f);
  EXPECT_NEAR((*clip->data())[0], 0.5f, 1e-4f);

  std::vector<std::uint8_t> truncated = Wav16(1, 8000, std::vector<std::int16_t>(800, 100));
  // The image is 44 + 1600 = 1644 bytes. Cutting 1000 leaves 600 data bytes, or 300 samples, and
  // the loader is expected to return a shorter clip instead of null.
  truncated.resize(truncated.size() - 1000);  // the data chunk claims more than is there
  AudioClip* shortClip = AudioClip::LoadWavFromMemory("short.wav", truncated);
  ASSERT_NE(shortClip, nullptr);
  EXPECT_LT(shortClip->samples(), 800);

  std::vector<std::uint8_t> garbage(64, 0x5A);
  EXPECT_EQ(AudioClip::LoadWavFromMemory("garbage.wav", garbage), nullptr);
  std::vector<std::uint8_t> header = Wav16(1, 8000, {});
  // 20 bytes end just after the "fmt " tag and its size, before any format field.
  header.resize(20);
  EXPECT_EQ(AudioClip::LoadWavFromMemory("header-only.wav", header), nullptr);
  EXPECT_EQ(AudioClip::LoadWav((dataDir() / "missing.wav").string()), nullptr);

  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before LoadWav opens it. The 48 is the header's 44 bytes plus two samples, and must
  // change if the sample list does.
  std::ofstream((dataDir() / "tone.wav").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(Wav16(1, 8000, {1000, -1000}).data()), 48);
  AudioClip* fromFile = AudioClip::LoadWav((dataDir() / "tone.wav").string());
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->samples(), 2);
}

}  // namespace
