// Sealing the remembered password: what opens, what does not, and the key file's guards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/secret_box.h"
#include "support/engine_fixture.h"

using namespace platform;
using slipangle_test::TempDir;
namespace fs = std::filesystem;

namespace {

class SecretBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetPrintLevel(LogType::Error);
    Log::messageReceived().Add([this](const std::string& m, const std::string&, LogType) { lines.push_back(m); });
  }
  void TearDown() override { Log::Reset(); }
  std::string KeyPath() const { return (dir.path() / SecretBox::kKeyFileName).string(); }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  TempDir dir;
  std::vector<std::string> lines;
};

TEST_F(SecretBoxTest, ASealedValueOpensAgainAndItsKeyIsTheOwnersAlone) {
  SecretBox box(KeyPath());
  const std::string password = "pw-SECRET &=? ünï";
  std::optional<std::string> sealed = box.Seal(password);
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(sealed->find("pw-SECRET"), std::string::npos);
  EXPECT_NE(*box.Seal(password), *sealed) << "every seal has its own nonce";
  EXPECT_EQ(box.Open(*sealed), password);
  // A fresh box on the same file (the next run) opens it too.
  EXPECT_EQ(SecretBox(KeyPath()).Open(*sealed), password);
  EXPECT_EQ(box.Open(*box.Seal("")), "");

  struct stat st {};
  ASSERT_EQ(::lstat(KeyPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  EXPECT_FALSE(fs::exists(KeyPath() + ".tmp"));
  EXPECT_TRUE(lines.empty());
}

TEST_F(SecretBoxTest, AValueThatDoesNotOpenReadsAsNothingWithOneLogLine) {
  SecretBox box(KeyPath());
  const std::string sealed = *box.Seal("hunter2");
  TempDir other;
  const std::string elsewhere = *SecretBox((other.path() / SecretBox::kKeyFileName).string()).Seal("hunter2");
  std::string flipped = sealed;
  flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string value;
  };
  for (const Case& c : {Case{"tampered", flipped}, Case{"sealed under another key", elsewhere},
                        Case{"not Base64", "plain text!"}, Case{"too short", "AAAA"}}) {
    lines.clear();
    EXPECT_EQ(box.Open(c.value), std::nullopt) << c.what;
    EXPECT_EQ(lines.size(), 1u) << c.what;
  }
}

TEST_F(SecretBoxTest, AKeyFileOfTheWrongSizeOrKindIsRefusedAndLeftAlone) {
  const std::string sealed = *SecretBox(KeyPath()).Seal("hunter2");
  const std::string goodKey = [&] {
    std::ifstream in(KeyPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  // Too short: neither sealing nor opening uses it, and it is not replaced.
  fs::remove(KeyPath());
  WriteFile(KeyPath(), "short");
  SecretBox box(KeyPath());
  EXPECT_EQ(box.Seal("x"), std::nullopt);
  EXPECT_EQ(box.Open(sealed), std::nullopt);
  EXPECT_EQ(fs::file_size(KeyPath()), 5u);

  // A folder in its place.
  fs::remove(KeyPath());
  fs::create_directory(KeyPath());
  EXPECT_EQ(box.Seal("x"), std::nullopt);
  EXPECT_EQ(box.Open(sealed), std::nullopt);
  fs::remove(KeyPath());

  // A link to the right key elsewhere: not followed.
  TempDir other;
  const std::string target = (other.path() / "key").string();
  WriteFile(target, goodKey);
  fs::create_symlink(target, KeyPath());
  EXPECT_EQ(box.Open(sealed), std::nullopt);
  fs::remove(KeyPath());

  // The right key put back, readable by others: it serves and is closed to them.
  WriteFile(KeyPath(), goodKey);
  fs::permissions(KeyPath(), fs::perms(0644));
  EXPECT_EQ(box.Open(sealed), "hunter2");
  EXPECT_EQ(static_cast<unsigned>(fs::status(KeyPath()).permissions()) & 0777u, 0600u);
}

}  // namespace
