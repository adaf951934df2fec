#pragma once
// Web requests (GET and form POST) on libcurl's multi interface. Nothing here blocks the
// frame: the WebRequestModule drives every outstanding transfer once per frame, in the input
// step before Update, so an answer that arrived is seen by that frame's Update and sequences.
// Name lookups go through curl's threaded resolver; the game starts no thread of its own.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

struct curl_slist;

namespace platform {

class WebRequestModule;

struct WebRequestOptions {
  // Plain http to a host that is not loopback (off: such a request fails without being sent).
  bool allowPlainHttp = false;
  // An answer longer than this fails the request instead of filling memory.
  std::size_t maxBodyBytes = 8u << 20;
  // curl's own limit on a whole transfer: a backstop for requests nobody waits for.
  double transferTimeoutSeconds = 60;
};

class WebRequest {
 public:
  enum class Method { Get, Post };
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  bool isDone() const { return done_; }
  // Empty while running and on success. Otherwise why it failed: no connection, curl's
  // time-out, an HTTP status outside 2xx ("HTTP 404"), an answer over the size limit, an
  // address that is refused, or an abort.
  const std::string& error() const { return error_; }
  long responseCode() const { return code_; }
  const std::string& text() const { return text_; }  // the body received
  Method method() const { return method_; }
  // Stops the transfer; the request is done with the error "aborted". A later answer is never
  // read.
  void Abort();
  // "GET https://host/path": no query, which may carry a login token, so it is fit for a log.
  std::string Describe() const;

 private:
  friend class WebRequestModule;
  WebRequest(Method method, std::string url, std::string body, const WebRequestOptions& options);
  static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self);
  void Finish(std::string error);

  Method method_;
  std::string url_;
  std::string body_;  // curl reads the POST body from here while the transfer runs
  std::size_t maxBody_;
  bool tooLarge_ = false;
  bool done_ = false;
  long code_ = 0;
  std::string text_;
  std::string error_;
  void* easy_ = nullptr;  // the curl easy handle
  curl_slist* headers_ = nullptr;
  WebRequestModule* module_ = nullptr;  // while the transfer is outstanding
  std::vector<char> errorBuffer_;
};

class WebRequestModule : public EngineModule {
 public:
  WebRequestModule();
  ~WebRequestModule() override;
  const char* name() const override { return "net"; }
  // Transfers advance in the input step: the network is one more source of the frame's input.
  void Input() override { Poll(); }
  // Requests still outstanding fail with "the engine stopped".
  void Shutdown() override;

  // The running engine's module, installed on first use; null without an engine.
  static WebRequestModule* Current();

  // Starts a transfer. A refused address gives a request that is already done, with the reason.
  std::shared_ptr<WebRequest> Start(WebRequest::Method method, const std::string& url, std::string body,
                                    const WebRequestOptions& options);
  // A request that failed before it began, with `why` as its error.
  static std::shared_ptr<WebRequest> Refused(WebRequest::Method method, const std::string& url, std::string why);
  // Advances every outstanding transfer once; returns at once when there is none.
  void Poll();
  std::size_t outstanding() const { return inFlight_.size(); }
  // Blocks until a socket of an outstanding transfer is ready or `maxSeconds` went by. For
  // tests and tools that step a fixed clock and must give the network real time: the game
  // never calls it.
  void WaitForActivity(double maxSeconds);

 private:
  friend class WebRequest;
  void Detach(WebRequest* request);
  void FailAll(const std::string& error);

  void* multi_ = nullptr;  // the curl multi handle
  std::vector<WebRequest*> inFlight_;
};

}  // namespace platform
