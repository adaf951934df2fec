#pragma once
// Ghost text: a record file as standard Base64 (RFC 4648 alphabet, '=' padding, no line
// breaks), the form in which the online service keeps a run.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

std::string EncodeGhostText(std::span<const std::uint8_t> bytes);

struct GhostTextBytes {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;  // why the text is not Base64, "" when ok
};
// Strict: a length that is not a multiple of four, a character outside the alphabet (spaces and
// line breaks included) or '=' anywhere but the last one or two places is refused.
GhostTextBytes DecodeGhostText(std::string_view text);
