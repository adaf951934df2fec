/*
 * Makes audio clips from raw samples, from WAV data or from synthesis formulas. Every route here
 * ends in AudioClip::Create, which hands the clip to Assets; callers get a plain pointer that they
 * must not delete and that dies with Assets::Clear. Samples are interleaved floats, which the WAV
 * decoder limits to -1..1. A WAV that cannot be used logs a warning and yields null, so callers of
 * the loaders must check the result.
 */
#include "platform/audio/audio_clip.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/assets.h"
#include "platform/log.h"

namespace platform {

// Raising channels and frequency to at least 1 keeps the frame division below valid. A partial
// last frame is cut off: 7 samples in 2 channels give 3 frames and 6 samples.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : channels_(std::max(1, channels)), frequency_(std::max(1, frequency)) {
  name_ = std::move(name);
  frames_ = static_cast<int>(samples.size() / channels_);
  samples.resize(static_cast<std::size_t>(frames_) * channels_);
  data_ = std::make_shared<const std::vector<float>>(std::move(samples));
}

AudioClip* AudioClip::Create(std::string name, int channels, int frequency, std::vector<float> samples) {
  return Assets::Make<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

AudioClip* AudioClip::LoadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning(Str("audio: cannot open ", path));
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadWavFromMemory(path, bytes);
}

namespace {
// Numbers are assembled low byte first, whatever the host's byte order or alignment: 44 AC 00 00
// gives 44100.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// Walks the chunks and only remembers the format and where the data lies; conversion waits until
// after the loop, so the two chunks may come in either order. Unknown chunks are skipped.
AudioClip* AudioClip::LoadWavFromMemory(const std::string& name, const std::vector<std::uint8_t>& b) {
  auto fail = [&](const char* why) -> AudioClip* {
    Log::Warning(Str("audio: ", name, " is not a usable WAV file (", why, ")"));
    return nullptr;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("no RIFF/WAVE header");
  int format = 0, channels = 0, rate = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= b.size()) {
    std::uint32_t size = U32(&b[pos + 4]);
    std::size_t body = pos + 8;
    std::size_t avail = b.size() - body;
    if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
      // Both are tested because the declared size may exceed the bytes that are really there.
      if (size < 16 || avail < 16) return fail("short format chunk");
      format = U16(&b[body]);
      channels = U16(&b[body + 2]);
      rate = static_cast<int>(U32(&b[body + 4]));
      bits = U16(&b[body + 14]);
      // An extensible header keeps the actual format code in the two bytes at offset 24, hence the
      // need for 26 bytes.
      if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(&b[body + 24]);  // extensible
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      data = &b[body];
      dataSize = std::min<std::size_t>(size, avail);  // a truncated file keeps what it has
    }
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 bytes.
    pos = body + size + (size & 1);
    if (size > avail) break;
  }
  if (!format) return fail("no format chunk");
  if (!data) return fail("no data chunk");
  // A rate too large for int has turned negative by now and fails here as well. The channel check
  // also protects the modulo further down.
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return fail("odd channel count or rate");
  bool isFloat = format == 3;
  if (!(format == 1 || isFloat)) return fail("compressed");
  if (!(bits == 8 || bits == 16 || bits == 24 || bits == 32) || (isFloat && bits != 32)) return fail("sample size");
  std::size_t bytesPer = bits / 8;
  std::size_t count = dataSize / bytesPer;
  // Drops an incomplete frame: 10 bytes of 16-bit stereo are 5 samples, of which 4 stay.
  count -= count % channels;
  std::vector<float> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = data + i * bytesPer;
    float v = 0;
    if (isFloat) {
      v = std::bit_cast<float>(U32(p));
      // NaN would pass through the clamp below unchanged.
      if (!std::isfinite(v)) v = 0;
    } else if (bits == 8) {
      // 8-bit samples are unsigned with silence at 128, unlike the wider integer sizes.
      v = (p[0] - 128) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<std::int16_t>(U16(p)) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes go to the top of the word so that the shift back down extends the sign: 00
      // 00 80 becomes -8388608, which scales to -1.
      std::int32_t s = (p[0] << 8) | (p[1] << 16) | (p[2] << 24);
      v = static_cast<float>(s >> 8) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
    out[i] = std::clamp(v, -1.0f, 1.0f);
  }
  return Create(name, channels, rate, std::move(out));
}

// ---- synthesis ----

namespace AudioSynth {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// A small deterministic noise source (the same clip every run).
struct Noise {
  // The state must not be zero, or the shifts and xors would return zero for ever.
  std::uint32_t s = 0x12345678u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s & 0xFFFFFF) / 8388608.0f - 1.0f;
  }
};
int Frames(float seconds) { return std::max(1, static_cast<int>(seconds * kRate)); }
// Fades the first and last few milliseconds so clips start and stop without clicks.
void Edges(std::vector<float>& v, float ms = 4.0f) {
  // Limited to half the clip so the two fades cannot overlap. A one-sample clip gives 0, which
  // skips the loop and its division.
  int n = std::min<int>(static_cast<int>(ms * kRate / 1000), static_cast<int>(v.size() / 2));
  for (int i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / n;
    v[i] *= g;
    v[v.size() - 1 - i] *= g;
  }
}
std::vector<float> EngineSamples(float rpm, float seconds) {
  // Firing frequency of a four-stroke four: rpm/60 * 2. Harmonics with a little rasp.
  float f = std::max(10.0f, rpm / 60.0f * 2.0f);
  // Whole cycles only, so the clip loops seamlessly.
  int cycles = std::max(1, static_cast<int>(std::round(f * seconds)));
  // The length follows the rounded cycle count, not `seconds`: 3000 rpm is 100 Hz, so 0.256 s
  // rounds from 25.6 to 26 cycles and lasts about 0.26 s.
  int n = std::max(1, static_cast<int>(std::round(cycles * kRate / f)));
  std::vector<float> v(n);
  Noise noise;
  for (int i = 0; i < n; ++i) {
    float ph = kTwoPi * cycles * i / n;
    float s = 0.55f * std::sin(ph) + 0.25f * std::sin(2 * ph + 0.3f) + 0.12f * std::sin(3 * ph + 1.1f) +
              0.08f * std::sin(0.5f * ph);
    // The tanh bounds the tone, so the result stays under (0.7 + 0.04) * 0.8 = 0.592 and needs no
    // clamp.
    s = std::tanh(1.6f * s) * 0.7f + 0.04f * noise.Next();
    v[i] = s * 0.8f;
  }
  return v;
}
}  // namespace

// The playback ratio for a clip made at kEngineBaseRpm, as EngineLoop makes it; that speed gives
// 1.
float EnginePitch(float rpm) { return std::clamp(rpm / kEngineBaseRpm, 0.25f, 9.0f); }

AudioClip* EngineLoop(float seconds) { return EngineTone(kEngineBaseRpm, seconds); }

// The samples get no edge fade, since a fade would be heard as a dip at each repeat.
AudioClip* EngineTone(float rpm, float seconds) {
  return AudioClip::Create("Engine " + std::to_string(static_cast<int>(rpm)) + " rpm", 1, kRate, EngineSamples(rpm, seconds));
}

AudioClip* TyreSqueal(float seconds) {
  int n = Frames(seconds);
  std::vector<float> v(n);
  Noise noise;
  float lp = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float wob = 1.0f + 0.03f * std::sin(kTwoPi * 6.0f * t);
    float tone = std::sin(kTwoPi * 1150.0f * wob * t) * 0.5f + std::sin(kTwoPi * 2300.0f * wob * t) * 0.2f;
    // A one-pole low-pass: each step moves a quarter of the way to the new noise value, which
    // softens the hiss.
    lp += 0.25f * (noise.Next() - lp);
    v[i] = 0.5f * tone + 0.35f * lp;
  }
  Edges(v, 10);
  return AudioClip::Create("Tyre squeal", 1, kRate, std::move(v));
}

AudioClip* Beep(float hz, float seconds) {
  int n = Frames(seconds);
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) v[i] = 0.6f * std::sin(kTwoPi * hz * i / kRate);
  Edges(v);
  return AudioClip::Create("Beep " + std::to_string(static_cast<int>(hz)), 1, kRate, std::move(v));
}

AudioClip* Coins(float seconds) {
  int n = Frames(seconds);
  std::vector<float> v(n, 0.0f);
  // A run of bright pings, each decaying quickly.
  const float notes[] = {1975.5f, 2637.0f, 1975.5f, 2637.0f, 3136.0f};
  int each = n / 5;
  for (int k = 0; k < 5; ++k) {
    // Each ping runs for two slots and is added to the buffer, so it rings on under the next one.
    // With n = 1000 a slot is 200 frames: the second ping covers 200 to 599, and the last is cut
    // at the end.
    for (int i = 0; i < each * 2 && k * each + i < n; ++i) {
      float t = static_cast<float>(i) / kRate;
      float env = std::exp(-t * 18.0f);
      v[k * each + i] += 0.35f * env * (std::sin(kTwoPi * notes[k] * t) + 0.3f * std::sin(kTwoPi * notes[k] * 2 * t));
    }
  }
  Edges(v);
  return AudioClip::Create("Coins", 1, kRate, std::move(v));
}

AudioClip* Crash(float seconds) {
  int n = Frames(seconds);
  std::vector<float> v(n);
  Noise noise;
  float lp = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = std::exp(-t * 6.0f);
    lp += 0.08f * (noise.Next() - lp);
    float thump = std::sin(kTwoPi * 55.0f * t) * std::exp(-t * 14.0f);
    // The peaks of the parts could add up to well over 1, so the sum is clamped. This is the
    // second noise draw in the frame; adding or removing a draw changes the whole clip.
    v[i] = std::clamp(env * (0.9f * lp * 3.0f + 0.3f * noise.Next()) + 0.6f * thump, -1.0f, 1.0f);
  }
  Edges(v, 2);
  return AudioClip::Create("Crash", 1, kRate, std::move(v));
}

// Needs no edge fade: the sine starts at zero, and after 0.03 s the decay has brought 0.5 down to
// about 0.006.
AudioClip* Click() {
  int n = Frames(0.03f);
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    v[i] = 0.5f * std::sin(kTwoPi * 1400.0f * t) * std::exp(-t * 150.0f);
  }
  return AudioClip::Create("Click", 1, kRate, std::move(v));
}

AudioClip* Silence(float seconds) { return AudioClip::Create("Silence", 1, kRate, std::vector<float>(Frames(seconds), 0.0f)); }

}  // namespace AudioSynth

}  // namespace platform
