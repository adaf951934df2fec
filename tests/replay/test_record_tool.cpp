// slipangle-record as a maintainer runs it: dump, check, to-b64 and from-b64 on real files,
// and the command lines it refuses.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "replay/record_fixture.h"
#include "support/engine_fixture.h"
#include "support/player_process.h"

namespace {

using slipangle_test::Bytes;
using slipangle_test::kHeaderBytes;
using slipangle_test::kTwoFrames;
using ::testing::HasSubstr;
using Outcome = slipangle_test::PlayerOutcome;

// The ghost text of the hand-written file.
constexpr const char* kTwoFramesText = "0gQAAAD/////BwAAAAMAAAAFAAAAAAAAAAAAAAAAAAAAAAAAAAAAAQEZAACAPwAAIEAAAEDABz8A";

// Each test runs the built program as a process of its own and judges it by exit code, output and
// the files it leaves. gtest makes a new fixture for each test, so dir_ is not shared between
// them.
class RecordTool : public ::testing::Test {
 protected:
  // args is one shell command line, so paths need quotes, and a test can feed standard input with
  // "<".
  Outcome Tool(const std::string& args) { return slipangle_test::RunProgram(SLIPANGLE_RECORD_EXE, args, "", 60); }
  std::string Path(const std::string& name) { return (dir_.path() / name).string(); }
  // Returns the path already quoted for Tool, not the bare path. The stream closes on return,
  // before the program starts, and a second write to the same name replaces the first.
  std::string Write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "'" + Path(name) + "'";
  }
  // A missing file reads as empty bytes, so a comparison with kTwoFrames then fails.
  Bytes Read(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  slipangle_test::TempDir dir_;
};

TEST_F(RecordTool, DumpShowsTheHeaderAndEveryFrame) {
  Outcome r = Tool("dump " + Write("rec", kTwoFrames));
  ASSERT_EQ(r.code, 0) << r.err;
  // The false turns exceptions off: output that isn't JSON gives a discarded value, and the next
  // line can print it.
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.out;
  EXPECT_EQ(j["status"], "ok");
  EXPECT_EQ(j["header"], nlohmann::json::parse(R"({"score":1234,"name":"","side":-1,"car":7,"wheel":3,"paint":5})"));
  ASSERT_EQ(j["frames"].size(), 2u);
  // The check is in double, so the tool has to print 0.1 itself; the float 0.1f widened to double
  // is 0.100000001 and would fail.
  EXPECT_DOUBLE_EQ(j["frames"][0]["seconds"].get<double>(), 0.1);  // a stored 0
  const auto& f = j["frames"][1];
  EXPECT_EQ(f["smoke"], true);
  EXPECT_EQ(f["brakeLight"], true);
  EXPECT_EQ(f["dt"], 25);
  EXPECT_EQ(f["pos"], nlohmann::json::parse("[1, 2.5, -3]"));
  EXPECT_NEAR(f["rot"][0].get<double>(), 7 * 360.0 / 255, 1e-3);
  EXPECT_NEAR(f["rot"][1].get<double>(), 63 * 360.0 / 255, 1e-3);
}

TEST_F(RecordTool, CheckSaysWhyAFileIsDamaged) {
  // 0x40 announces a name of 64 bytes, but just one follows.
  Bytes nameTooLong = {0, 0, 0, 0, 0x40, 'a'};
  Bytes nan = kTwoFrames;
  // x starts three bytes into the frame and is stored low byte first, so bytes 5 and 6 are its top
  // half. 1.0 is 0x3F800000, and this makes it 0x7FC00000.
  nan[kHeaderBytes + 18 + 5] = 0xC0;  // the second frame's x becomes NaN
  nan[kHeaderBytes + 18 + 6] = 0x7F;
  struct Case {
    const char* what;
    Bytes bytes;
    int code;
    const char* says;
  };
  for (const Case& c : {
           Case{"sound", kTwoFrames, 0, "ok, 2 frames"},
           Case{"header only", Bytes(kTwoFrames.begin(), kTwoFrames.begin() + kHeaderBytes), 0, "header only"},
           Case{"empty", {}, 1, "damaged: the file is empty"},
           Case{"cut frame", Bytes(kTwoFrames.begin(), kTwoFrames.end() - 4), 1, "cut off at the end (14 of 18"},
           Case{"name past the end", nameTooLong, 1, "runs past the end"},
           Case{"non-finite", nan, 1, "1 frame with a non-finite position dropped"},
       }) {
    SCOPED_TRACE(c.what);
    Outcome r = Tool("check " + Write("rec", c.bytes));
    EXPECT_EQ(r.code, c.code);
    // A verdict that passes goes to standard output and a failure to standard error.
    EXPECT_THAT(c.code == 0 ? r.out : r.err, HasSubstr(c.says));
  }
  Outcome missing = Tool("check '" + Path("none") + "'");
  EXPECT_EQ(missing.code, 1);
  EXPECT_THAT(missing.err, HasSubstr("cannot open"));
}

TEST_F(RecordTool, GhostTextBothWays) {
  Outcome text = Tool("to-b64 " + Write("rec", kTwoFrames));
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_EQ(text.out, std::string(kTwoFramesText) + "\n");

  Outcome fromArg = Tool(std::string("from-b64 ") + kTwoFramesText + " '" + Path("a") + "'");
  ASSERT_EQ(fromArg.code, 0) << fromArg.err;
  EXPECT_EQ(Read("a"), kTwoFrames);

  // The line ending after the text must be ignored, so a text file saved with either kind of line
  // break works.
  std::ofstream(Path("text")) << kTwoFramesText << "\r\n";
  Outcome fromStdin = Tool("from-b64 - '" + Path("b") + "' < '" + Path("text") + "'");
  ASSERT_EQ(fromStdin.code, 0) << fromStdin.err;
  EXPECT_EQ(Read("b"), kTwoFrames);

  // Positions count from 0, so the "!" after "Zm9v" is at 4. The text is refused before the output
  // file is created.
  Outcome bad = Tool("from-b64 'Zm9v!A==' '" + Path("c") + "'");
  EXPECT_EQ(bad.code, 1);
  EXPECT_THAT(bad.err, HasSubstr("'!' at position 4"));
  EXPECT_FALSE(std::filesystem::exists(Path("c")));
}

TEST_F(RecordTool, BadUsageExitsTwo) {
  // Code 2 is kept for a wrong command line, apart from the 1 for a bad file. "Zg==" is valid
  // base64, so that line is refused for its missing output path.
  for (const char* args : {"", "play x", "dump", "check a b", "to-b64", "from-b64 Zg==", "from-b64 a b c"}) {
    SCOPED_TRACE(args);
    Outcome r = Tool(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("usage: slipangle-record"));
  }
}

}  // namespace
