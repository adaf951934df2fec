/*
 * Turns bytes into Base64 text and back with two tables computed at compile time from one
 * alphabet. Encoding writes two characters per lookup; decoding tests four characters at once and
 * searches for the culprit only when that test fails. The decoder sizes its output up front, and a
 * failure empties it again, so a refused text never leaves partial bytes behind.
 */
#include "replay/ghost_text.h"

#include <array>
#include <cstring>

#include "platform/log.h"

using platform::Str;

namespace {

// A character's index is its 6-bit value; both tables derive from this order, so encoder and
// decoder can't disagree.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters per 12 input bits: half the lookups of one table per character.
struct PairTable {
  char pairs[4096][2]{};
  constexpr PairTable() {
    for (int i = 0; i < 4096; ++i) {
      pairs[i][0] = kAlphabet[i >> 6];
      pairs[i][1] = kAlphabet[i & 63];
    }
  }
};
constexpr PairTable kPairs;

// Valid values stay below 64, so the top two bits are set only in this marker; the decoder's
// combined group test depends on that.
constexpr std::uint8_t kBad = 0xff;
struct SextetTable {
  std::array<std::uint8_t, 256> value{};
  constexpr SextetTable() {
    value.fill(kBad);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
};
constexpr SextetTable kSextets;

void PutPair(char* out, std::uint32_t twelveBits) { std::memcpy(out, kPairs.pairs[twelveBits], 2); }

std::string Describe(unsigned char c) {
  if (c >= 0x21 && c < 0x7f) return Str("'", static_cast<char>(c), "'");
  static constexpr char hex[] = "0123456789abcdef";
  return Str("byte 0x", hex[c >> 4], hex[c & 15]);
}

}  // namespace

std::string EncodeGhostText(std::span<const std::uint8_t> bytes) {
  std::size_t n = bytes.size();
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. Filling with '=' up
  // front means a short last group writes only its data characters.
  std::string out((n + 2) / 3 * 4, '=');
  const std::uint8_t* in = bytes.data();
  char* o = out.data();
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3, o += 4) {
    // Bytes 4d 61 6e make v = 0x4d616e; its halves 0x4d6 and 0x16e give "TW" and "Fu".
    std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16 | static_cast<std::uint32_t>(in[i + 1]) << 8 | in[i + 2];
    PutPair(o, v >> 12);
    PutPair(o + 2, v & 0xfff);
  }
  if (std::size_t rest = n - i; rest > 0) {
    // The absent bytes count as zero bits: a lone 4d gives "TQ" and keeps the two '='.
    std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16;
    if (rest == 2) v |= static_cast<std::uint32_t>(in[i + 1]) << 8;
    PutPair(o, v >> 12);
    if (rest == 2) o[2] = kAlphabet[(v >> 6) & 63];
  }
  return out;
}

GhostTextBytes DecodeGhostText(std::string_view text) {
  GhostTextBytes result;
  std::size_t n = text.size();
  if (n % 4 != 0) {
    result.error = Str("the length (", n, " characters) is not a multiple of 4");
    return result;
  }
  std::size_t padding = 0;
  // Here n is at least 4, so reading text[n - 2] stays inside the text.
  if (n > 0 && text[n - 1] == '=') padding = text[n - 2] == '=' ? 2 : 1;
  result.bytes.resize(n / 4 * 3 - padding);
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::uint8_t* out = result.bytes.data();

  auto fail = [&](std::size_t at) {
    result.bytes.clear();
    result.error = in[at] == '=' ? Str("'=' at position ", at, " before the end")
                                 : Str(Describe(in[at]), " at position ", at, " is not Base64");
    return result;
  };
  // Has no end check, so call it only for a group known to hold a bad character.
  auto firstBad = [&](std::size_t from) {
    while (kSextets.value[in[from]] != kBad) ++from;
    return from;
  };

  std::size_t dataEnd = padding > 0 ? n - 4 : n;  // the groups without padding
  for (std::size_t i = 0; i < dataEnd; i += 4, out += 3) {
    std::uint8_t a = kSextets.value[in[i]], b = kSextets.value[in[i + 1]];
    std::uint8_t c = kSextets.value[in[i + 2]], d = kSextets.value[in[i + 3]];
    // One OR covers all four values; a '=' in these groups is also marked bad and ends up here.
    if (((a | b | c | d) & 0xc0) != 0) return fail(firstBad(i));
    std::uint32_t v = static_cast<std::uint32_t>(a) << 18 | static_cast<std::uint32_t>(b) << 12 |
                      static_cast<std::uint32_t>(c) << 6 | d;
    out[0] = static_cast<std::uint8_t>(v >> 16);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    out[2] = static_cast<std::uint8_t>(v);
  }
  if (padding > 0) {
    // The last group: two or three characters of data, then the padding.
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4 - padding; ++k) {
      std::uint8_t s = kSextets.value[in[dataEnd + k]];
      if (s == kBad) return fail(dataEnd + k);
      // The shifts run 18, 12, 6, placing the characters as in a full group.
      v |= static_cast<std::uint32_t>(s) << (18 - 6 * k);
    }
    out[0] = static_cast<std::uint8_t>(v >> 16);
    if (padding == 1) out[1] = static_cast<std::uint8_t>(v >> 8);
  }
  result.ok = true;
  return result;
}
