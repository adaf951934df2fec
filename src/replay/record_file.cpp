/*
 * Turns a run into the bytes of a record and back, and moves those bytes to and from disk.
 * WriteRecord lays down a header with a name of variable length and then frames of one fixed size,
 * so no frame count is stored: ReadRecord works it out from the bytes that remain. Numbers are
 * packed low byte first by shifting, which keeps the format independent of the machine. The file
 * functions report failure by returning false with an error text, while flaws in the content show
 * in the record's status and reason.
 */
#include "replay/record_file.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/log.h"
#include "platform/prefs.h"

using platform::Log;
using platform::Quaternion;
using platform::Str;

// Counts in steps of 1/256 s, rounded down: 0.12 s gives 30.72, stored as 30. Only the remainder
// fits the byte, so 1.5 s gives 384 and is stored as 128. The negated test also sends NaN to 0.
std::uint8_t RecPos::DtFromSeconds(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return 0;
  // fmod keeps huge gaps out of the integer conversion.
  return static_cast<std::uint8_t>(std::fmod(std::trunc(seconds * 256.0f), 256.0f));
}

// Maps degrees to a byte, rounding down: 90 gives 63.75, stored as 63, which RotationDegrees reads
// back as about 88.94. A negative angle or NaN becomes 0, and 359 gives 254.29, stored as 254.
std::uint8_t RotationByte(float degrees) {
  float scaled = degrees * 0.7083333f;
  // 360 after rounding (or anything past it) would become 255, which reads back as 360:
  // clamp to the bytes the circle uses.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 254.0f) return 254;
  return static_cast<std::uint8_t>(scaled);
}

float RotationDegrees(std::uint8_t byte) { return byte * 1.4117647f; }

namespace {

void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutFloat(std::uint8_t* p, float f) { PutU32(p, std::bit_cast<std::uint32_t>(f)); }
float GetFloat(const std::uint8_t* p) { return std::bit_cast<float>(GetU32(p)); }

// WriteRecord sizes its buffer with this, so it must agree with the loop that writes the length
// there: 127 takes one byte, 128 takes two, and 0 still takes one.
std::size_t VarintSize(std::size_t v) {
  std::size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

// The per-axis rotations of every byte value, worked out once: rebuilding a frame's rotation
// is then three table reads and two products, the same ones Quaternion::Euler makes.
struct AxisRotations {
  std::array<glm::quat, 256> x, y, z;
  AxisRotations() {
    for (int b = 0; b < 256; ++b) {
      float rad = RotationDegrees(static_cast<std::uint8_t>(b)) * platform::Mathf::Deg2Rad;
      x[b] = glm::angleAxis(rad, glm::vec3(1, 0, 0));
      y[b] = glm::angleAxis(rad, glm::vec3(0, 1, 0));
      z[b] = glm::angleAxis(rad, glm::vec3(0, 0, 1));
    }
  }
};

const AxisRotations& Axes() {
  static const AxisRotations axes;
  return axes;
}

// A cursor over bytes it does not own, which must outlive it. here() and skip() check nothing: the
// caller compares with left() first, as ReadHeader does for the name.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size() - pos_; }
  std::size_t pos() const { return pos_; }
  const std::uint8_t* here() const { return bytes_.data() + pos_; }
  void skip(std::size_t n) { pos_ += n; }

  bool Int32(std::int32_t& v) {
    if (left() < 4) return false;
    v = static_cast<std::int32_t>(GetU32(here()));
    pos_ += 4;
    return true;
  }
  // An unsigned length in 7-bit groups, low group first; at most five groups (32 bits).
  bool Varint(std::uint64_t& v, bool& malformed) {
    v = 0;
    for (int group = 0; group < 5; ++group) {
      if (left() < 1) return false;
      std::uint8_t b = bytes_[pos_++];
      // The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. The 64-bit type has room for the 35
      // bits that five groups can carry.
      v |= static_cast<std::uint64_t>(b & 0x7f) << (7 * group);
      if ((b & 0x80) == 0) return true;
    }
    malformed = true;
    return false;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

void AddReason(std::string& reason, const std::string& more) {
  if (!reason.empty()) reason += "; ";
  reason += more;
}

// Fills the header; "" when it is whole, else why not.
std::string ReadHeader(ByteReader& in, RecordHeader& header) {
  if (!in.Int32(header.Scores)) return Str("cut off inside the header (", in.left(), " bytes)");
  std::uint64_t length = 0;
  bool malformed = false;
  std::size_t lengthAt = in.pos();
  if (!in.Varint(length, malformed)) {
    if (malformed) return Str("the name's length at byte ", lengthAt, " is longer than five bytes");
    return Str("cut off inside the header (", in.pos(), " bytes)");
  }
  // Checked before the name is touched, so a false length never reaches past the buffer.
  if (length > in.left()) {
    return Str("the name's length (", length, " bytes) runs past the end of the file (", in.left(), " bytes left)");
  }
  std::string_view raw(reinterpret_cast<const char*>(in.here()), length);
  in.skip(length);
  if (platform::IsValidUtf8(raw)) {
    header.Name = std::string(raw);
  } else {
    header.Name = platform::ToValidUtf8(raw);
    Log::Warning("record file: the player name is not UTF-8; bad bytes shown as U+FFFD");
  }
  std::size_t before = in.pos();
  if (!in.Int32(header.Side) || !in.Int32(header.CarId) || !in.Int32(header.WheelId) || !in.Int32(header.PaintId)) {
    return Str("cut off inside the header (", before + in.left(), " bytes)");
  }
  return "";
}

}  // namespace

std::vector<std::uint8_t> WriteRecord(const RecordHeader& header, std::span<const RecPos> frames) {
  std::size_t nameBytes = header.Name.size();
  // Score, name length, name, then four numbers of 4 bytes. A 5-byte name makes 4 + 1 + 5 + 16 =
  // 26 bytes, and 10 frames of 18 bytes bring the record to 206.
  std::size_t headerBytes = 4 + VarintSize(nameBytes) + nameBytes + 16;
  std::vector<std::uint8_t> out(headerBytes + frames.size() * kRecordFrameBytes);
  std::uint8_t* p = out.data();
  PutU32(p, static_cast<std::uint32_t>(header.Scores));
  p += 4;
  // Seven bits at a time, with the high bit set while more follow. An empty name still writes one
  // 0 byte.
  for (std::size_t v = nameBytes;; v >>= 7) {
    *p++ = static_cast<std::uint8_t>((v & 0x7f) | (v >= 0x80 ? 0x80 : 0));
    if (v < 0x80) break;
  }
  for (char c : header.Name) *p++ = static_cast<std::uint8_t>(c);
  for (std::int32_t v : {header.Side, header.CarId, header.WheelId, header.PaintId}) {
    PutU32(p, static_cast<std::uint32_t>(v));
    p += 4;
  }
  for (const RecPos& f : frames) {
    p[0] = f.Smoke ? 1 : 0;
    p[1] = f.BreakLight ? 1 : 0;
    p[2] = f.dt;
    PutFloat(p + 3, f.Pos.x);
    PutFloat(p + 7, f.Pos.y);
    PutFloat(p + 11, f.Pos.z);
    platform::Vector3 e = f.Rot.eulerAngles();
    p[15] = RotationByte(e.x);
    p[16] = RotationByte(e.y);
    p[17] = RotationByte(e.z);
    p += kRecordFrameBytes;
  }
  return out;
}

RecordRead ReadRecord(std::span<const std::uint8_t> bytes) {
  RecordRead result;
  if (bytes.empty()) {
    result.reason = "the file is empty";
    return result;
  }
  ByteReader in(bytes);
  result.reason = ReadHeader(in, result.header);
  if (!result.reason.empty()) return result;
  result.hasHeader = true;

  // Frames run to the end of the file, so the bytes left bound how many there can be.
  std::size_t whole = in.left() / kRecordFrameBytes;
  // With 50 bytes left there are 2 whole frames and 14 bytes cut off.
  std::size_t cut = in.left() % kRecordFrameBytes;
  result.frames.reserve(whole);
  const AxisRotations& axes = Axes();
  std::size_t nonFinite = 0;
  for (std::size_t i = 0; i < whole; ++i, in.skip(kRecordFrameBytes)) {
    const std::uint8_t* p = in.here();
    RecPos f;
    f.Pos = {GetFloat(p + 3), GetFloat(p + 7), GetFloat(p + 11)};
    if (!std::isfinite(f.Pos.x) || !std::isfinite(f.Pos.y) || !std::isfinite(f.Pos.z)) {
      // The frame's dt is lost with it, so playback gets shorter by that gap.
      ++nonFinite;
      continue;
    }
    f.Smoke = p[0] != 0;
    f.BreakLight = p[1] != 0;
    f.dt = p[2];
    f.Rot = Quaternion(axes.y[p[16]] * axes.x[p[15]] * axes.z[p[17]]);
    result.frames.push_back(f);
  }
  if (nonFinite > 0) {
    std::string what = Str(nonFinite, nonFinite == 1 ? " frame" : " frames", " with a non-finite position dropped");
    Log::Warning("record file: " + what);
    AddReason(result.reason, what);
  }
  if (cut > 0) AddReason(result.reason, Str("a frame cut off at the end (", cut, " of 18 bytes) dropped"));

  // A reason means Damaged even when no frame is left; HeaderOnly is for a record that ends
  // exactly after its header.
  if (!result.reason.empty()) {
    result.status = RecordStatus::Damaged;
  } else {
    result.status = result.frames.empty() ? RecordStatus::HeaderOnly : RecordStatus::Ok;
  }
  return result;
}

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool ReadRecordBytes(const std::string& path, std::vector<std::uint8_t>& bytes, bool& truncated, std::string& error) {
  bytes.clear();
  truncated = false;
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = Str("cannot open ", path);
    return false;
  }
  // Read in steps rather than trusting a size from the file system: the buffer only ever
  // grows by what was actually read, and never past the limit.
  std::uint8_t chunk[64 * 1024];
  while (bytes.size() < kRecordMaxBytes) {
    std::size_t want = std::min(sizeof chunk, kRecordMaxBytes - bytes.size());
    std::size_t got = std::fread(chunk, 1, want, f.get());
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (got < want) break;
  }
  if (std::ferror(f.get())) {
    error = Str("cannot read ", path);
    return false;
  }
  // One more byte is tried only at the limit, so a file of exactly that size is not called
  // truncated.
  if (bytes.size() == kRecordMaxBytes && std::fgetc(f.get()) != EOF) truncated = true;
  return true;
}

// Returns false only when the file cannot be read. A bad record still returns true, so callers
// must look at hasHeader and status.
bool LoadRecordFile(const std::string& path, RecordRead& record, std::string& error) {
  std::vector<std::uint8_t> bytes;
  bool truncated = false;
  if (!ReadRecordBytes(path, bytes, truncated, error)) return false;
  record = ReadRecord(bytes);
  if (truncated) {
    AddReason(record.reason, Str("larger than ", kRecordMaxBytes >> 20, " MiB: the rest was not read"));
    record.status = RecordStatus::Damaged;
  }
  return true;
}

bool SaveRecordFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    error = Str("cannot create ", path);
    return false;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  // Closed by hand because fclose writes out what is still buffered, and a full disk may show only
  // here. release() keeps FileCloser from closing the file twice.
  bool closed = std::fclose(f.release()) == 0;
  if (!written || !closed) {
    error = Str("cannot write ", path);
    return false;
  }
  return true;
}
