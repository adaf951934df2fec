#pragma once
// Request fields: the URL-encoded form of a POST body, and the checks every field goes through.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace slipserver {

// Field name to value; when a name repeats, the first value counts.
using Fields = std::map<std::string, std::string, std::less<>>;

// Decodes an application/x-www-form-urlencoded body ('+' is a blank, %XX a byte). False for a
// '%' that is not followed by two hex digits; `fields` then holds what came before it.
bool ParseForm(std::string_view body, Fields& fields);

// The field, or none when it is absent.
std::optional<std::string_view> Field(const Fields& fields, std::string_view name);

// A whole decimal number in [min, max], with an optional '-' and nothing around it.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max);

// The characters (code points) of valid UTF-8 text without control characters, or none.
std::optional<std::size_t> PrintableLength(std::string_view text);

}  // namespace slipserver
