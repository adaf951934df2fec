// The record file as bytes: a hand-written file, the round trip, the Dt and rotation rules, and
// what the reader makes of damaged and random bytes.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/log.h"
#include "replay/record_file.h"
#include "replay/record_fixture.h"
#include "support/engine_fixture.h"

namespace {

using platform::Log;
using platform::LogType;
using platform::Quaternion;
using platform::Vector3;
using slipangle_test::Bytes;
using slipangle_test::kHeaderBytes;
using slipangle_test::kTwoFrames;
using ::testing::HasSubstr;

// These values and FixtureFrames must match the bytes of kTwoFrames; the write test compares the
// two byte for byte. Change one and the other has to follow.
RecordHeader FixtureHeader() {
  return {.Scores = 1234, .Name = "", .Side = -1, .CarId = 7, .WheelId = 3, .PaintId = 5};
}

// The first frame is a default RecPos with a dt of 0, and the second sets every field. Together
// they cover the stored 0 that plays as 0.1 s and a dt of 25, from 0.1 * 256 = 25.6 cut down.
std::vector<RecPos> FixtureFrames() {
  RecPos first;
  RecPos second{.Smoke = true,
                .BreakLight = true,
                .dt = RecPos::DtFromSeconds(0.1f),
                .Pos = {1.0f, 2.5f, -3.0f},
                .Rot = Quaternion::Euler(10, 90, 0)};
  return {first, second};
}

// n must not be more than b.size(), since the end iterator would otherwise lie past the data.
Bytes Cut(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }

// memcpy is used because a float in the file can start at any byte, not just at a multiple of
// four. The caller keeps at + 4 within the buffer.
void PutFloatAt(Bytes& b, std::size_t at, float f) { std::memcpy(b.data() + at, &f, 4); }

// Captures warning lines from the log for the scope of a test.
class LogLines {
 public:
  // The handler keeps errors as well as warnings. It holds this, so the object must stay in place
  // until its destructor takes the handler off the log.
  LogLines() {
    id_ = Log::messageReceived().Add([this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Warning || t == LogType::Error) lines.push_back(m);
    });
  }
  ~LogLines() { Log::messageReceived().Remove(id_); }
  std::vector<std::string> lines;

 private:
  // Names the one handler this object added, so that removing it leaves other listeners on the log
  // alone.
  platform::CallbackList<const std::string&, const std::string&, LogType>::Id id_;
};

TEST(RecordFile, WritesTheHandWrittenFileByteForByte) {
  std::vector<RecPos> frames = FixtureFrames();
  EXPECT_EQ(WriteRecord(FixtureHeader(), frames), kTwoFrames);
}

TEST(RecordFile, ReadsTheHandWrittenFile) {
  RecordRead r = ReadRecord(kTwoFrames);
  EXPECT_EQ(r.status, RecordStatus::Ok);
  EXPECT_TRUE(r.hasHeader);
  EXPECT_EQ(r.reason, "");
  EXPECT_EQ(r.header.Scores, 1234);
  EXPECT_EQ(r.header.Name, "");
  EXPECT_EQ(r.header.Side, -1);  // kept as stored
  EXPECT_EQ(r.header.CarId, 7);
  EXPECT_EQ(r.header.WheelId, 3);
  EXPECT_EQ(r.header.PaintId, 5);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_FALSE(r.frames[0].Smoke);
  EXPECT_FLOAT_EQ(r.frames[0].Dt(), 0.1f);  // a stored 0 plays as 0.1 s
  EXPECT_TRUE(r.frames[1].Smoke);
  EXPECT_TRUE(r.frames[1].BreakLight);
  EXPECT_EQ(r.frames[1].dt, 25);
  EXPECT_FLOAT_EQ(r.frames[1].Dt(), 25 / 256.0f);
  EXPECT_EQ(r.frames[1].Pos, Vector3(1.0f, 2.5f, -3.0f));
  // The angles went in as 10 and 90. 10 * 255/360 is 7.08 and 90 * 255/360 is 63.75, cut to 7 and
  // 63; each step is worth 360/255 = 1.4117647 degrees, so they read back as about 9.88 and 88.94.
  Vector3 e = r.frames[1].Rot.eulerAngles();
  EXPECT_NEAR(e.x, 7 * 1.4117647f, 1e-3f);
  EXPECT_NEAR(e.y, 63 * 1.4117647f, 1e-3f);
  // DeltaAngle is used because a roll of nothing may come back as a hair under 360, which is as
  // near to 0 as a hair over it.
  EXPECT_NEAR(platform::Mathf::DeltaAngle(e.z, 0), 0, 1e-3f);
}

TEST(RecordFile, NameLengthIsSevenBitGroupsOfTheUtf8Bytes) {
  RecordHeader h;
  // 200 is 72 + 1 * 128. The low group 72 (0x48) goes first with the high bit set to say more
  // follows, giving 0xC8, and then comes 0x01.
  h.Name = std::string(198, 'a') + "\xC3\xA9";  // 200 bytes: two groups, 0xC8 0x01
  Bytes b = WriteRecord(h, {});
  // Four bytes of score, two of name length, 200 of name, then side, car, wheel and paint at four
  // bytes each.
  ASSERT_EQ(b.size(), 4 + 2 + 200 + 16u);
  EXPECT_EQ(b[4], 0xC8);
  EXPECT_EQ(b[5], 0x01);
  RecordRead r = ReadRecord(b);
  EXPECT_EQ(r.status, RecordStatus::HeaderOnly);
  EXPECT_EQ(r.header.Name, h.Name);
}

// A file that ends exactly after the header is whole, so it gets its own status and is not called
// damaged.
TEST(RecordFile, HeaderOnlyFileIsARunWithoutFrames) {
  RecordRead r = ReadRecord(Cut(kTwoFrames, kHeaderBytes));
  EXPECT_EQ(r.status, RecordStatus::HeaderOnly);
  EXPECT_TRUE(r.hasHeader);
  EXPECT_TRUE(r.frames.empty());
  EXPECT_EQ(r.header.PaintId, 5);
}

TEST(RecordFile, OneFrameListRoundTrips) {
  std::vector<RecPos> one = {FixtureFrames()[1]};
  RecordRead r = ReadRecord(WriteRecord(FixtureHeader(), one));
  EXPECT_EQ(r.status, RecordStatus::Ok);
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0].Pos, one[0].Pos);
}

TEST(RecordFile, RoundTripKeepsEverythingButRotationDetail) {
  std::mt19937 rng(7);
  // Pitch stays within 80 degrees of level. Near 90, yaw and roll run together and one rotation
  // has many sets of angles, so comparing axis by axis would mean nothing.
  std::uniform_real_distribution<float> angle(0.0f, 360.0f), pitch(-80.0f, 80.0f), coord(-5000.0f, 5000.0f);
  std::vector<RecPos> frames(500);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    RecPos& f = frames[i];
    f.Smoke = i % 3 == 0;
    f.BreakLight = i % 5 == 0;
    // The cast wraps at 256, so the 500 frames carry every possible dt, 0 included.
    f.dt = static_cast<std::uint8_t>(i);
    f.Pos = {coord(rng), coord(rng), coord(rng)};
    f.Rot = Quaternion::Euler(pitch(rng), angle(rng), angle(rng));
  }
  RecordHeader h{.Scores = -5, .Name = "Zoë", .Side = 0, .CarId = 12, .WheelId = 4, .PaintId = 9};
  RecordRead r = ReadRecord(WriteRecord(h, frames));
  ASSERT_EQ(r.status, RecordStatus::Ok);
  EXPECT_EQ(r.header.Name, "Zoë");
  EXPECT_EQ(r.header.Scores, -5);
  ASSERT_EQ(r.frames.size(), frames.size());
  // A rotation byte truncates, so each axis reads back up to one step (360/255 degrees) short.
  const float step = 360.0f / 255.0f + 1e-3f;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.frames[i].Smoke, frames[i].Smoke);
    EXPECT_EQ(r.frames[i].BreakLight, frames[i].BreakLight);
    EXPECT_EQ(r.frames[i].dt, frames[i].dt);
    EXPECT_EQ(r.frames[i].Pos, frames[i].Pos);
    // Both sides go through eulerAngles. A pitch of -20 comes out of the quaternion as 340, so the
    // angles put in can't be compared directly.
    Vector3 want = frames[i].Rot.eulerAngles(), got = r.frames[i].Rot.eulerAngles();
    for (int axis = 0; axis < 3; ++axis) {
      // Positive when the stored angle falls short: 90 comes back as 88.94, short by 1.06.
      // DeltaAngle also gives the small difference when the two lie on either side of 0.
      float short_by = platform::Mathf::DeltaAngle(got[axis], want[axis]);
      EXPECT_GE(short_by, -1e-3f) << "axis " << axis;
      EXPECT_LE(short_by, step) << "axis " << axis;
    }
  }
}

TEST(RecordFile, DtIsTheLowEightBitsOfTheGapIn256thsOfASecond) {
  struct Case {
    float seconds;
    std::uint8_t dt;
    float plays;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // 0.999 * 256 is 255.7, cut to 255; 1.5 * 256 is 384, which leaves 128 once 256 is taken off. A
  // negative gap gives 0 and does not wrap. NaN, infinity and 1e30 give 0 too, and must be caught
  // before the cast, as C++ doesn't define turning them into an integer.
  for (Case c :
       {Case{0.0f, 0, 0.1f}, Case{0.1f, 25, 25 / 256.0f}, Case{0.5f, 128, 0.5f}, Case{0.999f, 255, 255 / 256.0f},
        Case{1.0f, 0, 0.1f},  // a whole second wraps to 0
        Case{1.5f, 128, 0.5f}, Case{-0.2f, 0, 0.1f}, Case{nan, 0, 0.1f}, Case{inf, 0, 0.1f}, Case{1e30f, 0, 0.1f}}) {
    SCOPED_TRACE(c.seconds);
    RecPos f;
    f.dt = RecPos::DtFromSeconds(c.seconds);
    EXPECT_EQ(f.dt, c.dt);
    EXPECT_FLOAT_EQ(f.Dt(), c.plays);
  }
}

TEST(RecordFile, RotationBytesStayOnTheCircle) {
  struct Case {
    float degrees;
    std::uint8_t byte;
  };
  // 180 * 255/360 is 127.5, cut to 127. Angles of 360 and above are held at 254 and not wrapped,
  // and those below 0, like NaN, become 0.
  for (Case c :
       {Case{0.0f, 0}, Case{90.0f, 63}, Case{180.0f, 127}, Case{359.0f, 254}, Case{359.99998f, 254}, Case{360.0f, 254},
        Case{1000.0f, 254}, Case{-0.001f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(RotationByte(c.degrees), c.byte);
  }
  // Byte 254 stands for about 358.6 degrees. A 255 would be a full 360, the same direction as 0,
  // which is why RotationByte stops one short.
  EXPECT_LT(RotationDegrees(254), 360.0f);
}

TEST(RecordFile, DamagedFilesSayWhyAndKeepTheSoundPart) {
  Bytes pastEnd = {0, 0, 0, 0, 0xFF, 0xFF, 0x03, 'a', 'b'};  // a name of 65535 bytes in 9
  // Each of the first five bytes has its high bit set, so the length asks for a sixth. Five groups
  // of seven bits already cover a 32-bit length.
  Bytes longVarint = {0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
  // In 32 bits, position 9 plus this length wraps round to 8, which would seem to fit in the 9
  // bytes. The reader must refuse it all the same.
  Bytes hugeLength = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};  // 4 GiB
  struct Case {
    const char* what;
    Bytes bytes;
    bool hasHeader;
    std::size_t frames;
    const char* reason;
  };
  // A cut inside the header loses everything, while one after it keeps the header and the whole
  // frames before the cut. A frame takes 18 bytes, so dropping the last byte of the file leaves
  // one frame and 17 bytes of the next.
  for (const Case& c : {
           Case{"empty", {}, false, 0, "empty"},
           Case{"cut in the score", Cut(kTwoFrames, 3), false, 0, "cut off inside the header"},
           Case{"cut after the name", Cut(kTwoFrames, 9), false, 0, "cut off inside the header"},
           Case{"cut before the paint", Cut(kTwoFrames, kHeaderBytes - 1), false, 0, "cut off inside the header"},
           Case{"name past the end", pastEnd, false, 0, "runs past the end"},
           Case{"name length of 4 GiB", hugeLength, false, 0, "runs past the end"},
           Case{"six-byte name length", longVarint, false, 0, "longer than five bytes"},
           Case{"cut in the first frame", Cut(kTwoFrames, kHeaderBytes + 1), true, 0, "cut off at the end (1 of 18"},
           Case{"cut in the second frame", Cut(kTwoFrames, kTwoFrames.size() - 1), true, 1,
                "cut off at the end (17 of 18"},
       }) {
    SCOPED_TRACE(c.what);
    RecordRead r = ReadRecord(c.bytes);
    EXPECT_EQ(r.status, RecordStatus::Damaged);
    EXPECT_EQ(r.hasHeader, c.hasHeader);
    EXPECT_EQ(r.frames.size(), c.frames);
    EXPECT_THAT(r.reason, HasSubstr(c.reason));
  }
}

TEST(RecordFile, FramesAtANonFinitePositionAreDroppedWithOneLogLine) {
  Bytes b = kTwoFrames;
  // The frame is copied out first, because a vector can't insert a range of its own elements into
  // itself.
  Bytes second(b.end() - 18, b.end());
  b.insert(b.end(), second.begin(), second.end());
  b.insert(b.end(), second.begin(), second.end());
  // Within a frame, three bytes for smoke, brake light and dt come first, then x at 3, y at 7 and
  // z at 11. Frame n starts at kHeaderBytes + 18 * n.
  PutFloatAt(b, kHeaderBytes + 18 + 3, std::numeric_limits<float>::quiet_NaN());   // frame 1: x
  PutFloatAt(b, kHeaderBytes + 36 + 11, -std::numeric_limits<float>::infinity());  // frame 2: z
  PutFloatAt(b, kHeaderBytes + 54 + 7, 42.0f);                                     // frame 3 is sound
  LogLines log;
  RecordRead r = ReadRecord(b);
  EXPECT_EQ(r.status, RecordStatus::Damaged);
  // Of the four frames, 0 and 3 are left. The list closes up, so frame 3 is found at index 1 with
  // its y of 42.
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[1].Pos.y, 42.0f);
  EXPECT_THAT(r.reason, HasSubstr("2 frames with a non-finite position dropped"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr("2 frames"));
}

TEST(RecordFile, NameThatIsNotUtf8IsRepaired) {
  // The length of 2 counts raw bytes. 0xFF can't occur in UTF-8, so it is replaced by U+FFFD,
  // which is EF BF BD. The repair is logged but doesn't make the file damaged.
  Bytes b = {0, 0, 0, 0, 2, 'A', 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  LogLines log;
  RecordRead r = ReadRecord(b);
  EXPECT_EQ(r.status, RecordStatus::HeaderOnly);
  EXPECT_EQ(r.header.Name, "A\xEF\xBF\xBD");
  EXPECT_EQ(log.lines.size(), 1u);
}

// Random and mangled bytes: the reader never crashes (the sanitizers watch), never keeps more
// frames than the bytes could hold and never hands out a frame off the map.
TEST(RecordFile, RandomBytesNeverCrashTheReader) {
  // The seed is fixed, so a failure comes back in the same round on the next run.
  std::mt19937 rng(20261230);
  std::uniform_int_distribution<int> byte(0, 255), size(0, 120);
  Bytes sample = kTwoFrames;
  // Ten more pairs make 22 frames, enough for changed bytes to land in many of them.
  for (int i = 0; i < 10; ++i) sample.insert(sample.end(), kTwoFrames.begin() + kHeaderBytes, kTwoFrames.end());
  for (int round = 0; round < 20000; ++round) {
    Bytes b;
    if (round % 2 == 0) {
      b.resize(static_cast<std::size_t>(size(rng)));
      for (auto& v : b) v = static_cast<std::uint8_t>(byte(rng));
    } else {  // a sound file with a few bytes changed and maybe its end cut off
      b = sample;
      // k counts down to 0 inclusive, so between one and six bytes are changed.
      for (int k = byte(rng) % 6; k >= 0; --k)
        b[static_cast<std::size_t>(byte(rng)) % b.size()] = static_cast<std::uint8_t>(byte(rng));
      if (round % 3 == 0) b.resize(static_cast<std::size_t>(byte(rng)) % b.size());
    }
    RecordRead r = ReadRecord(b);
    // A damaged file may give fewer frames than it has room for but never more. A reader that ran
    // past the end would break this.
    ASSERT_LE(r.frames.size(), b.size() / kRecordFrameBytes) << "round " << round;
    if (!r.hasHeader) {
      ASSERT_TRUE(r.frames.empty()) << "round " << round;
    }
    if (r.status != RecordStatus::Damaged) {
      ASSERT_EQ(r.reason, "") << "round " << round;
    }
    for (const RecPos& f : r.frames) {
      ASSERT_TRUE(std::isfinite(f.Pos.x) && std::isfinite(f.Pos.y) && std::isfinite(f.Pos.z)) << "round " << round;
    }
  }
}

TEST(RecordFile, FilesOnDisk) {
  slipangle_test::TempDir dir;
  std::string path = (dir.path() / "Race_3").string();
  std::string error;
  ASSERT_TRUE(SaveRecordFile(path, kTwoFrames, error)) << error;
  RecordRead r;
  ASSERT_TRUE(LoadRecordFile(path, r, error)) << error;
  EXPECT_EQ(r.status, RecordStatus::Ok);
  EXPECT_EQ(r.frames.size(), 2u);

  EXPECT_FALSE(LoadRecordFile((dir.path() / "none").string(), r, error));
  EXPECT_THAT(error, HasSubstr("cannot open"));
  // The parent folder is missing, and saving reports that instead of creating it.
  EXPECT_FALSE(SaveRecordFile((dir.path() / "no" / "such").string(), kTwoFrames, error));
  EXPECT_THAT(error, HasSubstr("cannot create"));
}

// A file past the size limit is read up to the limit only: the frames there, and a reason.
TEST(RecordFile, HugeFileIsReadUpToTheLimit) {
  slipangle_test::TempDir dir;
  std::string path = (dir.path() / "huge").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(kTwoFrames.data()), static_cast<std::streamsize>(kTwoFrames.size()));
    // A frame of zero bytes lies at the origin, which is a finite position, so the reader keeps it
    // and the count below is exact. The stream closes with this block, which puts all the bytes on
    // disk before the load.
    std::vector<char> zeros(1 << 20, 0);
    for (std::size_t written = 0; written < kRecordMaxBytes + (1u << 20); written += zeros.size()) {
      out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
  }
  RecordRead r;
  std::string error;
  ASSERT_TRUE(LoadRecordFile(path, r, error)) << error;
  EXPECT_EQ(r.status, RecordStatus::Damaged);
  EXPECT_TRUE(r.hasHeader);
  // The limit applies to the whole file, header included. (16777216 - 21) / 18 gives 932066
  // frames, and the 7 bytes left over make no frame.
  EXPECT_EQ(r.frames.size(), (kRecordMaxBytes - kHeaderBytes) / kRecordFrameBytes);
  EXPECT_THAT(r.reason, HasSubstr("larger than 16 MiB"));
}

}  // namespace
