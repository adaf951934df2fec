// slipangle-record: looks into record files and converts them to and from ghost text, with the
// game's own reader and writer.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "replay/ghost_text.h"
#include "replay/record_file.h"

namespace {

using platform::Str;

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

constexpr const char* kUsageText =
    "usage: slipangle-record dump FILE        the header and every frame as JSON\n"
    "       slipangle-record check FILE       exit 0 when sound, 1 when damaged (the reason on stderr)\n"
    "       slipangle-record to-b64 FILE      print the ghost text of the file\n"
    "       slipangle-record from-b64 TEXT|- OUT  write the record file of a ghost text (- reads stdin)\n";

// Prints the problem with the usage text and returns the exit code, so callers can write `return
// Usage(...)`. Fail does the same without the usage text.
int Usage(const std::string& problem) {
  std::cerr << "slipangle-record: " << problem << "\n" << kUsageText;
  return kUsage;
}

int Fail(const std::string& message) {
  std::cerr << "slipangle-record: " << message << "\n";
  return kFailed;
}

// The shortest text that reads back as the same float.
std::string Num(float v) {
  // to_chars adds no terminating zero, so the string is built from the range it wrote. The buffer
  // is ample for the shortest form of a float.
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return std::string(buf, end);
}

std::string Vec(const platform::Vector3& v) {
  std::string out = "[";
  out.append(Num(v.x)).append(", ").append(Num(v.y)).append(", ").append(Num(v.z)).append("]");
  return out;
}

const char* StatusName(RecordStatus s) {
  switch (s) {
    case RecordStatus::Ok:
      return "ok";
    case RecordStatus::HeaderOnly:
      return "header only";
    case RecordStatus::Damaged:
      return "damaged";
  }
  // Reached only by a value outside the enum.
  return "damaged";
}

// Quotes and escapes text for the hand-built JSON in Dump. Bytes that are not valid UTF-8 are
// replaced; with the default handler dump would throw on such a name.
std::string JsonText(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A damaged file whose header could be read is still printed, with its status and reason, and
// gives exit code 0; only a file without a header is refused. The text is complete before it is
// written, so a refusal leaves nothing on standard output.
int Dump(const std::string& path) {
  RecordRead r;
  std::string error;
  if (!LoadRecordFile(path, r, error)) return Fail(error);
  if (!r.hasHeader) return Fail(path + ": damaged: " + r.reason);
  const RecordHeader& h = r.header;
  std::string out;
  out += "{\n \"status\": " + JsonText(StatusName(r.status)) + ",\n";
  if (!r.reason.empty()) out += " \"reason\": " + JsonText(r.reason) + ",\n";
  out += " \"header\": {\"score\": " + std::to_string(h.Scores) + ", \"name\": " + JsonText(h.Name) +
         ", \"side\": " + std::to_string(h.Side) + ", \"car\": " + std::to_string(h.CarId) +
         ", \"wheel\": " + std::to_string(h.WheelId) + ", \"paint\": " + std::to_string(h.PaintId) + "},\n";
  out += " \"frames\": [";
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    const RecPos& f = r.frames[i];
    // The comma goes before each frame but the first, so none is left hanging after the last.
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"smoke\": " + std::string(f.Smoke ? "true" : "false") +
           ", \"brakeLight\": " + std::string(f.BreakLight ? "true" : "false") + ", \"dt\": " + std::to_string(f.dt) +
           ", \"seconds\": " + Num(f.Dt()) + ", \"pos\": " + Vec(f.Pos) + ", \"rot\": " + Vec(f.Rot.eulerAngles()) +
           "}";
  }
  // Without frames the bracket closes on the same line, giving "[]".
  out += r.frames.empty() ? "]\n}\n" : "\n ]\n}\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return kOk;
}

// A record with a header and no frames passes as sound. For a damaged one the message also tells
// how many frames could be kept, provided the header was read.
int Check(const std::string& path) {
  RecordRead r;
  std::string error;
  if (!LoadRecordFile(path, r, error)) return Fail(error);
  if (r.status == RecordStatus::Damaged) {
    std::size_t n = r.frames.size();
    std::string kept = r.hasHeader ? Str(" (", n, n == 1 ? " sound frame" : " sound frames", " kept)") : "";
    return Fail(path + ": damaged: " + r.reason + kept);
  }
  std::cout << path << ": ok, "
            << (r.status == RecordStatus::HeaderOnly ? std::string("header only, no frames")
                                                     : std::to_string(r.frames.size()) + " frames")
            << "\n";
  return kOk;
}

// Encodes the bytes as they are, without parsing the record, so a damaged file is converted too.
int ToB64(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  bool truncated = false;
  std::string error;
  if (!ReadRecordBytes(path, bytes, truncated, error)) return Fail(error);
  // A truncated read holds just the start of the file, and its text would decode to a cut record.
  // The shift by 20 turns bytes into MiB.
  if (truncated) return Fail(path + ": larger than " + std::to_string(kRecordMaxBytes >> 20) + " MiB");
  std::string text = EncodeGhostText(bytes);
  text += "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kOk;
}

// Takes the text by value because it is replaced by standard input for "-" and trimmed afterwards.
int FromB64(std::string text, const std::string& out) {
  if (text == "-") {
    // At most the text of the largest record the reader takes, and a line break.
    const std::size_t limit = (kRecordMaxBytes + 2) / 3 * 4 + 2;
    text.clear();
    char chunk[64 * 1024];
    // Four characters carry three bytes, rounded up: a 4-byte maximum would give (4 + 2) / 3 * 4 =
    // 8, plus 2 for the line break. The loop stops once past the limit, so endless input cannot
    // fill the memory.
    while (text.size() <= limit) {
      std::size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
      text.append(chunk, got);
      // fread returns less than a full chunk only at the end of the input or on an error.
      if (got < sizeof chunk) break;
    }
    if (text.size() > limit) return Fail("the text on stdin is longer than a record file can be");
  }
  // Text pasted or piped usually ends in a line break; the ghost text itself has none.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  GhostTextBytes decoded = DecodeGhostText(text);
  if (!decoded.ok) return Fail("not a ghost text: " + decoded.error);
  std::string error;
  // The file is written before the record is examined. Text that decodes to a damaged record
  // therefore still gives a file and exit code 0, with a warning on stderr.
  if (!SaveRecordFile(out, decoded.bytes, error)) return Fail(error);
  RecordRead r = ReadRecord(decoded.bytes);
  if (r.status == RecordStatus::Damaged)
    std::cerr << "slipangle-record: " << out << " written, but damaged: " << r.reason << "\n";
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsageText;
    return kOk;
  }
  if (args.empty()) return Usage("no command");
  const std::string& command = args[0];
  // The command itself is the first element, hence the one added to the operands.
  auto expect = [&](std::size_t operands) { return args.size() == operands + 1; };
  if (command == "dump" || command == "check" || command == "to-b64") {
    if (!expect(1)) return Usage(command + " takes one FILE");
    if (command == "dump") return Dump(args[1]);
    if (command == "check") return Check(args[1]);
    return ToB64(args[1]);
  }
  if (command == "from-b64") {
    if (!expect(2)) return Usage("from-b64 takes TEXT (or -) and OUT");
    return FromB64(args[1], args[2]);
  }
  return Usage("unknown command '" + command + "'");
}
