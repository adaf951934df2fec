/*
 * Builds and takes apart the text of web addresses and decides which of them a request may go to.
 * Queries and form bodies share FormBody, and ParseForm reverses it. Refusal reads the scheme from
 * the text but the host through curl's parser, then asks IsLoopbackHost whether plain http may
 * pass.
 */
#include "platform/net/url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

bool Unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// Gives -1 for anything but a hex digit, which Decode takes as a broken escape; 'b' is 1 + 10 =
// 11.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// One part of a URL through curl's own parser, so the rule checks the host curl will reach.
std::string UrlPart(const std::string& url, CURLUPart part) {
  CURLU* h = curl_url();
  if (!h) return {};
  std::string out;
  // The flag lets curl parse schemes it cannot transfer, so turning a scheme down is left to
  // Refusal.
  if (curl_url_set(h, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* value = nullptr;
    if (curl_url_get(h, part, &value, 0) == CURLUE_OK && value) out = value;
    curl_free(value);
  }
  curl_url_cleanup(h);
  return out;
}

std::string SchemeOf(const std::string& url) {
  std::size_t sep = url.find("://");
  return sep == std::string::npos ? std::string() : Lower(url.substr(0, sep));
}

}  // namespace

std::string Url::Encode(const std::string& value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  // The bytes must be unsigned: a negative char would index before kHex. Byte 0xE9 gives 14 and 9,
  // so "%E9".
  for (unsigned char c : value) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Url::Decode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present, so a final "%4" is copied as it stands. "%41" gives 4 * 16 + 1
    // = 65, 'A', and the two digits are skipped.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string Url::FormBody(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += name + '=' + Encode(value);
  }
  return out;
}

std::string Url::WithQuery(const std::string& url, const Fields& fields) {
  if (fields.empty()) return url;
  return url + (url.find('?') == std::string::npos ? '?' : '&') + FormBody(fields);
}

Url::Fields Url::ParseForm(const std::string& body) {
  Fields out;
  if (body.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    // A missing '&' or '=' is clamped to the end of the text, so the last piece needs no case of
    // its own. "a=1&b" gives (a, 1) and (b, empty); "a=1&" ends with a pair of empty strings.
    std::size_t end = std::min(body.find('&', start), body.size());
    std::string piece = body.substr(start, end - start);
    std::size_t eq = std::min(piece.find('='), piece.size());
    out.emplace_back(Decode(piece.substr(0, eq)), eq < piece.size() ? Decode(piece.substr(eq + 1)) : "");
    if (end == body.size()) return out;
    start = end + 1;
  }
}

std::string Url::Host(const std::string& url) {
  std::string host = UrlPart(url, CURLUPART_HOST);
  // inet_pton does not accept brackets, so IsLoopbackHost needs the bare address.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

bool Url::IsLoopbackHost(const std::string& host) {
  std::string h = Lower(host);
  if (h == "localhost") return true;
  in_addr v4{};
  if (::inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, h.c_str(), &v6) == 1) return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
  return false;
}

std::string Url::Refusal(const std::string& url, bool allowPlainHttp) {
  std::string scheme = SchemeOf(url);
  if (scheme != "http" && scheme != "https") return "only http and https addresses are used";
  std::string host = Host(url);
  if (host.empty()) return "the address has no host";
  if (scheme == "http" && !allowPlainHttp && !IsLoopbackHost(host))
    return "plain http is used only for a loopback address (use https)";
  return {};
}

std::string Url::ServiceBase(const std::string& typed) {
  std::string base = typed;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty() || !SchemeOf(base).empty()) return base;
  return (IsLoopbackHost(Host("https://" + base)) ? "http://" : "https://") + base;
}

std::string Url::WithoutQuery(const std::string& url) {
  std::size_t cut = url.find_first_of("?#");
  return cut == std::string::npos ? url : url.substr(0, cut);
}

}  // namespace platform
