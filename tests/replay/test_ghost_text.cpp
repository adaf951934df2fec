// Ghost text: Base64 against the RFC 4648 vectors, the round trip, and text that is refused.
#include <gmock/gmock.h>

#include <random>
#include <string>
#include <vector>

#include "replay/ghost_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

// Takes a string_view, so a plain literal ends at its first zero byte. The vectors passed here
// hold none, and a case with a zero inside would need an explicit length.
Bytes Of(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(GhostText, KnownVectors) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  for (Case c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"foob", "Zm9vYg=="},
                 Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(EncodeGhostText(Of(c.bytes)), c.text);
    GhostTextBytes back = DecodeGhostText(c.text);
    EXPECT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.bytes, Of(c.bytes));
  }
  // Every character of the alphabet, '+' and '/' included.
  Bytes all = {0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8B, 0x30, 0xD3, 0x8F, 0x41, 0x14, 0x93, 0x51,
               0x55, 0x97, 0x61, 0x96, 0x9B, 0x71, 0xD7, 0x9F, 0x82, 0x18, 0xA3, 0x92, 0x59, 0xA7, 0xA2, 0x9A,
               0xAB, 0xB2, 0xDB, 0xAF, 0xC3, 0x1C, 0xB3, 0xD3, 0x5D, 0xB7, 0xE3, 0x9E, 0xBB, 0xF3, 0xDF, 0xBF};
  // The 48 bytes above are the values 0 to 63 packed six bits each: 0x00 0x10 0x83 splits into 0,
  // 1, 2, 3, which encodes as "ABCD". 48 divides by 3, so no '=' follows.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  EXPECT_EQ(EncodeGhostText(all), alphabet);
  EXPECT_EQ(DecodeGhostText(alphabet).bytes, all);
}

TEST(GhostText, RoundTripOfEveryLengthAndByte) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> byte(0, 255);
  // Lengths 0 to 299 pass through each remainder of 3, so endings with no '=', one and two all
  // occur. The fixed seed gives the same bytes on every run.
  for (std::size_t n = 0; n < 300; ++n) {
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(byte(rng));
    std::string text = EncodeGhostText(b);
    ASSERT_EQ(text.size() % 4, 0u);
    // The decoder refuses line breaks, so an encoder that wrapped long text would produce text it
    // could not read back.
    ASSERT_EQ(text.find_first_of("\r\n"), std::string::npos);
    GhostTextBytes back = DecodeGhostText(text);
    ASSERT_TRUE(back.ok) << n << ": " << back.error;
    ASSERT_EQ(back.bytes, b) << n;
  }
}

TEST(GhostText, BadTextIsRefusedWithTheReason) {
  struct Case {
    // A std::string rather than a char pointer, because one case carries a zero byte that would
    // otherwise cut the text short.
    std::string text;
    const char* error;
  };
  for (const Case& c : {
           // These three have 3, 5 and 5 characters, so the length is what gets reported, even
           // where the fifth is a line break. The cases after them have whole groups of four,
           // which lets the complaint about a single character come through.
           Case{"Zm9", "not a multiple of 4"},
           Case{"Zm9vY", "not a multiple of 4"},
           Case{"Zm9v\n", "not a multiple of 4"},
           Case{"Zm 9", "byte 0x20 at position 2"},
           Case{"Zm9vYm\r\nZg==", "byte 0x0d at position 6"},  // a line break
           Case{"Zm-v", "'-' at position 2"},                  // the URL-safe alphabet is not ours
           Case{"Zm_v", "'_' at position 2"},
           Case{"Zg==Zm9v", "'=' at position 2 before the end"},
           Case{"Z===", "'=' at position 1 before the end"},
           Case{"====", "'=' at position 0 before the end"},
           Case{"Zm=v", "'=' at position 2 before the end"},
           Case{std::string("Zm9\0", 4), "byte 0x00 at position 3"},
           Case{"Zm9\xC3", "byte 0xc3 at position 3"},
       }) {
    SCOPED_TRACE(c.text);
    GhostTextBytes r = DecodeGhostText(c.text);
    EXPECT_FALSE(r.ok);
    // No partial result: "Zg==Zm9v" begins with a valid group, yet its byte is not handed back.
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_THAT(r.error, HasSubstr(c.error));
  }
}

}  // namespace
