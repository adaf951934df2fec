/*
 * Runs HTTP transfers on one curl multi handle without blocking the frame. Start sets up an easy
 * handle, joins it to the multi handle and lists the request in inFlight_; Poll moves the
 * transfers along and marks the finished ones done, with an error text on failure. Callers own
 * requests through shared_ptr while the module keeps plain pointers, so a request that is
 * destroyed and a module that stops both unhook through Detach.
 */
#include "platform/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/log.h"
#include "platform/net/url.h"

namespace platform {

namespace {

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }
CURL* Easy(void* e) { return static_cast<CURL*>(e); }

long Milliseconds(double seconds) {
  // The negated test sends NaN to 0 as well. The cap gives at most 86,400,000 ms, which fits the
  // int that WaitForActivity passes on.
  if (!(seconds > 0)) return 0;
  return static_cast<long>(std::min(seconds, 86400.0) * 1000.0);
}

void InitCurlOnce() {
  // Once for the process, before the first handle; never undone, curl's state lives until exit.
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!ok) Log::Error("curl could not be initialised: web requests will fail");
}

}  // namespace

// ---- WebRequest ----

WebRequest::WebRequest(Method method, std::string url, std::string body, const WebRequestOptions& options)
    : method_(method), url_(std::move(url)), body_(std::move(body)), maxBody_(options.maxBodyBytes) {}

WebRequest::~WebRequest() {
  // The easy handle must leave the multi handle before it is cleaned up, and the header list must
  // outlive the transfer that uses it.
  if (module_) module_->Detach(this);
  if (easy_) curl_easy_cleanup(Easy(easy_));
  if (headers_) curl_slist_free_all(headers_);
}

void WebRequest::Abort() {
  // A finished request keeps its result: a late Abort does not replace its error.
  if (done_) return;
  if (module_) module_->Detach(this);
  Finish("aborted");
}

std::string WebRequest::Describe() const {
  return (method_ == Method::Get ? "GET " : "POST ") + Url::WithoutQuery(url_);
}

std::size_t WebRequest::OnData(char* data, std::size_t size, std::size_t count, void* self) {
  auto* r = static_cast<WebRequest*>(self);
  std::size_t n = size * count;
  // Checked before appending, so text_ never exceeds maxBody_. With a limit of 10 and 8 bytes
  // held, a piece of 4 is turned down and the 8 stay. This also catches answers that do not
  // announce their length.
  if (r->text_.size() + n > r->maxBody_) {
    r->tooLarge_ = true;
    return 0;  // curl stops the transfer with a write error
  }
  r->text_.append(data, n);
  return n;
}

void WebRequest::Finish(std::string error) {
  done_ = true;
  error_ = std::move(error);
}

// ---- WebRequestModule ----

WebRequestModule::WebRequestModule() {
  InitCurlOnce();
  multi_ = curl_multi_init();
  if (!multi_) Log::Error("curl could not make a transfer set: web requests will fail");
}

WebRequestModule::~WebRequestModule() {
  // Requests can outlive the module in their callers' hands, so their links to it are cut before
  // the multi handle goes. After Shutdown the list is normally empty and this does nothing.
  FailAll("the engine stopped");
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

void WebRequestModule::Shutdown() { FailAll("the engine stopped"); }

WebRequestModule* WebRequestModule::Current() {
  Engine* engine = Engine::Instance();
  if (!engine) return nullptr;
  if (auto* m = engine->GetModule<WebRequestModule>()) return m;
  return engine->AddModule<WebRequestModule>();
}

std::shared_ptr<WebRequest> WebRequestModule::Start(WebRequest::Method method, const std::string& url, std::string body,
                                                    const WebRequestOptions& options) {
  if (std::string why = Url::Refusal(url, options.allowPlainHttp); !why.empty()) {
    std::shared_ptr<WebRequest> r = Refused(method, url, why);
    Log::Warning(Str("web request refused: ", r->Describe(), ": ", why));
    return r;
  }
  std::shared_ptr<WebRequest> r(new WebRequest(method, url, std::move(body), options));
  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    // The request is done but never enters inFlight_, so callers see this failure the same way as
    // one from the network.
    r->Finish("curl could not start the transfer");
    return r;
  }
  r->easy_ = easy;
  r->errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
  curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
  // Only the two web schemes, and no redirects: the answer comes from the address asked.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Poll finds its way from a finished easy handle back to the request through this pointer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->errorBuffer_.data());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  // A limit of zero or less becomes 0, which curl takes as no time-out.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.transferTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, ("slipangle/" + Application::version()).c_str());
  if (method == WebRequest::Method::Post) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r->body_.data());
    // The explicit size keeps curl from measuring the body with strlen, which would cut it at a
    // zero byte.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
    // No "Expect: 100-continue" pause before a long ghost upload.
    r->headers_ = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, r->headers_);
  }
  if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
    // module_ is still null here, so the destructor skips Detach and just frees the curl handle
    // and headers.
    r->Finish("curl could not start the transfer");
    return r;
  }
  r->module_ = this;
  inFlight_.push_back(r.get());
  return r;
}

std::shared_ptr<WebRequest> WebRequestModule::Refused(WebRequest::Method method, const std::string& url,
                                                      std::string why) {
  std::shared_ptr<WebRequest> r(new WebRequest(method, url, "", WebRequestOptions{}));
  r->Finish(std::move(why));
  return r;
}

void WebRequestModule::Poll() {
  if (inFlight_.empty()) return;
  int running = 0;
  curl_multi_perform(Multi(multi_), &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    CURLcode result = msg->data.result;  // read before the handle leaves: msg dies with it
    char* priv = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    auto* r = reinterpret_cast<WebRequest*>(priv);
    if (!r) continue;
    std::string error;
    // Tested first because a refusal by OnData arrives as a general write error, which would hide
    // the real reason.
    if (r->tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
      error = Str("the answer is larger than ", r->maxBody_, " bytes");
    } else if (result != CURLE_OK) {
      // The buffer was filled with zeros in Start, so a zero first byte means curl left no detail
      // and its general text is used.
      error = r->errorBuffer_[0] ? std::string(r->errorBuffer_.data()) : curl_easy_strerror(result);
    } else {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r->code_);
      // 204 passes. 302 fails as "HTTP 302", since redirects are not followed.
      if (r->code_ < 200 || r->code_ >= 300) error = Str("HTTP ", r->code_);
    }
    Detach(r);
    r->Finish(std::move(error));
  }
}

void WebRequestModule::WaitForActivity(double maxSeconds) {
  if (inFlight_.empty()) return;
  // This only waits; the transfers move on, and requests become done, at the next Poll.
  curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(Milliseconds(maxSeconds)), nullptr);
}

void WebRequestModule::Detach(WebRequest* request) {
  // Makes a repeated call harmless: once detached, module_ is null and the handle is not removed
  // twice.
  if (request->module_ != this) return;
  curl_multi_remove_handle(Multi(multi_), Easy(request->easy_));
  std::erase(inFlight_, request);
  request->module_ = nullptr;
}

void WebRequestModule::FailAll(const std::string& error) {
  // Works on a copy because Detach erases from inFlight_, which would upset a loop over it.
  std::vector<WebRequest*> outstanding = inFlight_;
  for (WebRequest* r : outstanding) {
    Detach(r);
    r->Finish(error);
  }
}

}  // namespace platform
