/*
 * Hands GET and form POST requests to the web request module and waits for them in a sequence. The
 * module moves the transfers; the sequence only looks at the request's state and yields until the
 * next frame.
 */
#include "platform/net/rest_requeser.h"

#include "platform/time.h"

namespace platform {

namespace {

std::shared_ptr<WebRequest> Start(WebRequest::Method method, const std::string& url, std::string body,
                                  const WebRequestOptions& options) {
  if (WebRequestModule* net = WebRequestModule::Current()) return net->Start(method, url, std::move(body), options);
  // No engine, no frames to drive the transfer.
  return WebRequestModule::Refused(method, url, "there is no running engine");
}

}  // namespace

std::shared_ptr<WebRequest> RestRequeser::Get(const std::string& url, const WebRequestOptions& options) {
  return Start(WebRequest::Method::Get, url, "", options);
}

std::shared_ptr<WebRequest> RestRequeser::Post(const std::string& url, const Url::Fields& fields,
                                               const WebRequestOptions& options) {
  return Start(WebRequest::Method::Post, url, Url::FormBody(fields), options);
}

Sequence RestRequeser::WaitForRequest(std::shared_ptr<WebRequest> request, std::function<void(WebRequest&)> completion,
                                      std::function<void()> onTimeout, double timeoutSeconds) {
  double timer = 0;
  for (;;) {
    // Done is tested before the clock, so an answer seen on the frame the time runs out still
    // completes.
    if (request->isDone()) {
      if (completion) completion(*request);
      co_return;
    }
    // With frames of 0.1 s and a limit of 0.25 the timer reads 0.1, 0.2, 0.3: the third test
    // aborts.
    timer += Time::unscaledDeltaTime();
    if (timer >= timeoutSeconds) {
      request->Abort();
      if (onTimeout) onTimeout();
      co_return;
    }
    co_await NextFrame();
  }
}

}  // namespace platform
