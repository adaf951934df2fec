/*
 * Turns a URL-encoded request body into named fields and checks single values. ParseForm cuts the
 * body at '&' and '=' and decodes both halves of each pair. Field then looks a name up and returns
 * a view into the map, valid only while that entry lives. ParseInteger and PrintableLength answer
 * none for a value they refuse.
 */
#include "form.h"

#include <charconv>

#include "platform/prefs.h"

namespace slipserver {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Decode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both digits must be there: "%41" gives 4 * 16 + 1 = 65, an 'A', while "%4" at the end is
      // refused.
      if (i + 2 >= in.size()) return false;
      int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

}  // namespace

bool ParseForm(std::string_view body, Fields& fields) {
  while (!body.empty()) {
    std::size_t amp = body.find('&');
    std::string_view pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    std::string name, value;
    // Decoding comes after the split, so an escaped "%26" or "%3D" becomes part of the text and
    // does not separate anything. A pair without '=' gets an empty value.
    if (!Decode(pair.substr(0, eq), name)) return false;
    if (eq != std::string_view::npos && !Decode(pair.substr(eq + 1), value)) return false;
    // emplace leaves an existing entry alone, which is how the first of several equal names wins.
    fields.emplace(std::move(name), std::move(value));
  }
  return true;
}

std::optional<std::string_view> Field(const Fields& fields, std::string_view name) {
  auto it = fields.find(name);
  if (it == fields.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so `end` must have reached the end
  // of the text: "12x" is refused. A number beyond 64 bits is reported through `ec`.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

std::optional<std::size_t> PrintableLength(std::string_view text) {
  // Must come first: counting the bytes that start a character is right only for valid UTF-8. The
  // two bytes C3 A9 count as one.
  if (!platform::IsValidUtf8(text)) return std::nullopt;
  std::size_t count = 0;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    if ((c & 0xC0) != 0x80) ++count;  // every byte but a continuation byte starts a character
  }
  return count;
}

}  // namespace slipserver
