#pragma once
// URL pieces for web requests: percent-encoding of query and form values, query strings,
// the scheme rule for service addresses, and a form of a URL that is safe to log.
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Url {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  // Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX, upper-case hex. A blank
  // is %20, never '+', so a value reads back the same with any decoder.
  static std::string Encode(const std::string& value);
  // The inverse of Encode (tests, doubles); '+' stays a '+'. Bad escapes stay as written.
  static std::string Decode(const std::string& text);
  // `url` with the fields appended as a query ("?a=1&b=2", or "&..." when it has one already),
  // each value percent-encoded. Names are sent as given: they are the game's own words.
  static std::string WithQuery(const std::string& url, const Fields& fields);
  // An HTML form body, application/x-www-form-urlencoded, fields in the given order.
  static std::string FormBody(const Fields& fields);
  // Parses "a=1&b=2" back into fields, decoded, in order (tests, doubles).
  static Fields ParseForm(const std::string& body);

  // The host of `url` ("" when it does not parse), without brackets around IPv6 addresses.
  static std::string Host(const std::string& url);
  // localhost, 127.0.0.0/8 or ::1.
  static bool IsLoopbackHost(const std::string& host);
  // Why a request to `url` is refused, "" when it may go: only http and https; plain http
  // only to a loopback address unless `allowPlainHttp`.
  static std::string Refusal(const std::string& url, bool allowPlainHttp);
  // A service address as typed: without a scheme it is https://, or http:// for a loopback
  // host (a local service has no certificate); a trailing '/' is dropped.
  static std::string ServiceBase(const std::string& typed);
  // `url` without its query and fragment: a query may carry a login token, so logs show this.
  static std::string WithoutQuery(const std::string& url);
};

}  // namespace platform
