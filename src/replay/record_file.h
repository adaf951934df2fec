#pragma once
// The record file: a recorded run as bytes, and back. The game and the slipangle-record tool
// share this one reader and writer. docs/record-format.md describes the bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"

// One sampled frame of a run.
struct RecPos {
  bool Smoke = false;       // a wheel of the car was smoking
  bool BreakLight = false;  // the brake light was on
  std::uint8_t dt = 0;      // time since the previous frame, in 1/256 s (0: see Dt)
  platform::Vector3 Pos{0, 0, 0};
  platform::Quaternion Rot;

  // Seconds since the previous frame; a stored 0 plays as 0.1 s.
  float Dt() const { return dt != 0 ? dt * 0.00390625f : 0.1f; }
  // The low eight bits of the gap in 1/256 s: a gap of a second or more wraps (1 s is 0).
  static std::uint8_t DtFromSeconds(float seconds);
};

struct RecordHeader {
  std::int32_t Scores = 0;  // race score of the run
  std::string Name;         // player name (UTF-8)
  std::int32_t Side = 0;    // as stored: the writer puts the negated grid side here
  std::int32_t CarId = 0;
  std::int32_t WheelId = 0;  // the file keeps wheel before paint
  std::int32_t PaintId = 0;
};

enum class RecordStatus {
  Ok,          // header and whole frames, nothing left over
  HeaderOnly,  // a header and no frames
  Damaged,     // see `reason`; the header (when complete) and the sound frames are kept
};

struct RecordRead {
  RecordStatus status = RecordStatus::Damaged;
  bool hasHeader = false;  // false: nothing usable (empty file, cut or bad header)
  std::string reason;      // why the record is damaged, "" otherwise
  RecordHeader header;
  std::vector<RecPos> frames;
};

inline constexpr std::size_t kRecordFrameBytes = 18;
// The most a record may hold: about a day of frames at ten a second. Past it the reader stops.
inline constexpr std::size_t kRecordMaxBytes = 16u << 20;

// One rotation byte per Euler axis: degrees in [0, 360) scaled to 0..254.
std::uint8_t RotationByte(float degrees);
float RotationDegrees(std::uint8_t byte);

std::vector<std::uint8_t> WriteRecord(const RecordHeader& header, std::span<const RecPos> frames);
// Never throws and never reads past `bytes`; damage ends the frame list where it starts.
RecordRead ReadRecord(std::span<const std::uint8_t> bytes);

// The whole file, at most kRecordMaxBytes of it (`truncated` says there was more). False with
// `error` when the file cannot be opened or read.
bool ReadRecordBytes(const std::string& path, std::vector<std::uint8_t>& bytes, bool& truncated, std::string& error);
// ReadRecordBytes then ReadRecord; false with `error` when the file cannot be opened or read.
// A file past kRecordMaxBytes is Damaged, with the frames of its first part.
bool LoadRecordFile(const std::string& path, RecordRead& record, std::string& error);
// Creates or truncates the file. False with `error` when it cannot be written whole.
bool SaveRecordFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
