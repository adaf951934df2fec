#include "server.h"

#include <httplib.h>
#include <sodium.h>
#include <sys/socket.h>

#include <cctype>

namespace slipserver {

namespace {

using Endpoint = Reply (Service::*)(const Fields&);

struct Route {
  const char* path;
  bool post;
  Endpoint endpoint;
};

constexpr Route kRoutes[] = {
    {"/register", true, &Service::Register},  {"/login", true, &Service::Login},
    {"/change", true, &Service::Change},      {"/get", false, &Service::Get},
    {"/restore", true, &Service::Restore},    {"/sendtrack", true, &Service::SendTrack},
    {"/gettrack", false, &Service::GetTrack}, {"/toplist", false, &Service::TopList},
    {"/settings", false, &Service::Settings},
};

void Send(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  res.set_content(reply.body, "application/json");
}

std::string JsonError(int code, const char* text) {
  return std::string("{\"errorCode\":") + std::to_string(code) + ",\"errorText\":\"" + text + "\"}";
}

bool IsFormBody(const httplib::Request& req) {
  std::string type = req.get_header_value("Content-Type");
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

// cpp-httplib listens with a backlog of 5; a burst of new connections past that waits for the
// client's SYN to be sent again, a second later. Listening again on the bound socket widens it.
class OnlineServer::Http : public httplib::Server {
 public:
  bool WidenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};

std::unique_ptr<OnlineServer> OnlineServer::Start(ServerOptions options, std::string& error) {
  if (sodium_init() < 0) {
    error = "libsodium cannot start";
    return nullptr;
  }
  std::unique_ptr<OnlineServer> server(new OnlineServer());
  server->options_ = std::move(options);
  server->store_ = Store::Open(server->options_.dbPath, error);
  if (!server->store_) return nullptr;
  server->service_ = std::make_unique<Service>(*server->store_, server->options_.service);
  server->http_ = std::make_unique<Http>();
  server->Route();

  Http& http = *server->http_;
  const ServerOptions& o = server->options_;
  int threads = std::max(1, o.threads);
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // Each answer closes its connection: a worker serves one connection at a time, so a client
  // that kept its connection open would hold a worker for as long as it stayed idle.
  http.set_keep_alive_max_count(1);
  http.set_read_timeout(5, 0);
  http.set_write_timeout(5, 0);
  http.set_payload_max_length(o.maxBody);
  // cpp-httplib's default also sets SO_REUSEPORT, which would let a second service start on the
  // same port and take half of the requests to its own database.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  if (o.port == 0) {
    server->port_ = http.bind_to_any_port(o.bind);
    if (server->port_ <= 0) {
      error = "cannot listen on " + o.bind;
      return nullptr;
    }
  } else {
    if (!http.bind_to_port(o.bind, o.port)) {
      error = "cannot listen on " + o.bind + ":" + std::to_string(o.port);
      return nullptr;
    }
    server->port_ = o.port;
  }
  if (!http.WidenBacklog()) server->service_->Log("warning: the listen backlog stays at 5 connections");
  server->listener_ = std::thread([&http, &done = server->listenerDone_] {
    http.listen_after_bind();
    done = true;
  });
  // cpp-httplib's stop() does nothing until its loop runs: wait for it, so that a Stop() right
  // after the start cannot be missed and leave the loop running for good.
  while (!http.is_running() && !server->listenerDone_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server->service_->Log("serving on http://" + o.bind + ":" + std::to_string(server->port_) + " from " + o.dbPath);
  return server;
}

OnlineServer::~OnlineServer() { Stop(); }

void OnlineServer::Stop() {
  if (!http_) return;
  http_->stop();
  if (listener_.joinable()) listener_.join();
  http_.reset();  // the thread pool finishes the requests it holds
  if (service_) service_->Log("stopped");
  service_.reset();
  store_.reset();
}

void OnlineServer::Route() {
  Service& service = *service_;
  std::size_t maxBody = options_.maxBody;
  for (const ::slipserver::Route& route : kRoutes) {
    Endpoint endpoint = route.endpoint;
    if (!route.post) {
      http_->Get(route.path, [&service, endpoint](const httplib::Request& req, httplib::Response& res) {
        Fields fields;
        for (const auto& [name, value] : req.params) fields.emplace(name, value);  // the first one counts
        Send(res, (service.*endpoint)(fields));
      });
      continue;
    }
    // The body is read here rather than by cpp-httplib, which refuses form bodies past 8 kB;
    // a ghost is larger than that.
    http_->Post(route.path, [&service, endpoint, maxBody](const httplib::Request& req, httplib::Response& res,
                                                          const httplib::ContentReader& reader) {
      if (!IsFormBody(req)) return Send(res, Reply{200, JsonError(kBadForm, "the body must be an URL-encoded form")});
      std::string body;
      bool tooLarge = false;
      bool whole = reader([&](const char* data, std::size_t size) {
        if (body.size() + size > maxBody) return !(tooLarge = true);
        body.append(data, size);
        return true;
      });
      // cpp-httplib stops reading at the same limit when the length was announced.
      if (tooLarge || (!whole && req.get_header_value<std::uint64_t>("Content-Length") > maxBody))
        return Send(res, Reply{413, JsonError(413, "the request is too large")});
      if (!whole) return Send(res, Reply{400, JsonError(kBadForm, "the body was cut short")});
      Fields fields;
      if (!ParseForm(body, fields)) return Send(res, Reply{200, JsonError(kBadForm, "the form has a broken %-escape")});
      Send(res, (service.*endpoint)(fields));
    });
  }
  http_->set_exception_handler([&service](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    service.Log("error: " + req.path + ": " + what);
    Send(res, Reply{500, JsonError(kServiceFailed, "the service failed; try again later")});
  });
}

}  // namespace slipserver
