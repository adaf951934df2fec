/*
 * Fills numbered placeholders, upper-cases UTF-8 and spaces out the digits of a number, each
 * independently of the others. Upper-casing decodes one character at a time, maps its code point
 * through Upper and encodes the result again with Append; bytes that do not decode are copied
 * unchanged.
 */
#include "core/text_format.h"

#include <cstdint>

std::string FormatText(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // Doubled braces are tested before placeholders, so "{{0}}" becomes the literal "{0}" and no
    // argument is looked up.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      std::size_t close = format.find('}', i);
      if (close != std::string::npos && close > i + 1) {
        std::string inner = format.substr(i + 1, close - i - 1);
        // At most three digits are accepted, which keeps std::stoul from throwing on a huge
        // number; anything else falls through and the brace is copied as text.
        bool digits = inner.find_first_not_of("0123456789") == std::string::npos && inner.size() < 4;
        if (digits) {
          std::size_t idx = std::stoul(inner);
          if (idx < args.size()) {
            out += args[idx];
            i = close;
            continue;
          }
        }
      }
    }
    out += c;
  }
  return out;
}

namespace {

std::uint32_t Upper(std::uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;           // Latin-1
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {                                    // Latin Extended-A pairs
    // In these two ranges the capital has the odd code, elsewhere in the block the even one: 0x13A
    // goes to 0x139, but 0x101 goes to 0x100.
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddUpper) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;         // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 32;                       // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

void Append(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string ToUpperText(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    std::uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; ok && k < len; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n >> 6) != 2) ok = false;
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {  // not UTF-8: keep the byte as it is
      // Only this one byte is skipped, so a valid character right after a cut-off sequence is
      // still decoded.
      out += s[i];
      ++i;
      continue;
    }
    Append(out, Upper(c));
    i += len;
  }
  return out;
}

std::string GroupThousands(long long value) {
  // The negation is done unsigned because the smallest long long has no positive counterpart.
  const std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value) : value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in where the digits left form whole groups: for 1234567 at i = 1 (6 left) and i
    // = 4 (3 left).
    if (i && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return (value < 0 ? "-" : "") + out;
}
