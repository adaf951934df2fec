#pragma once
// The small request layer under the online service: builds GET and form POST requests and
// waits for them, frame by frame, with a time-out on real time.
#include <functional>
#include <memory>
#include <string>

#include "platform/net/url.h"
#include "platform/net/web_request.h"
#include "platform/sequence.h"

namespace platform {

class RestRequeser {
 public:
  static constexpr double kTimeoutSeconds = 5.0;

  // Starts an HTTP GET of `url` (query values already encoded: see Url::WithQuery). Without a
  // running engine the request is done at once with an error.
  static std::shared_ptr<WebRequest> Get(const std::string& url, const WebRequestOptions& options = {});
  // Starts an HTTP POST of an HTML form made from the ordered name/value pairs.
  static std::shared_ptr<WebRequest> Post(const std::string& url, const Url::Fields& fields,
                                          const WebRequestOptions& options = {});

  // A timed sequence, tested once per frame: when the request is done it runs `completion`
  // (if any) with it and ends. Each test adds the frame's real (unscaled) time to a timer; once
  // the timer reaches `timeoutSeconds` the request is aborted, so its late answer reaches
  // nobody, and `onTimeout` runs instead of the completion.
  static Sequence WaitForRequest(std::shared_ptr<WebRequest> request, std::function<void(WebRequest&)> completion,
                                 std::function<void()> onTimeout, double timeoutSeconds = kTimeoutSeconds);
};

}  // namespace platform
