#pragma once
// A real HTTP server on 127.0.0.1 for tests, on a port the system picks.
// Tests script it route by route with cpp-httplib handlers and read back the
// requests it received. It runs on its own thread and stops in its destructor.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace palvo::testing {

struct SeenRequest {
  std::string method;
  std::string path;  // without the query
  std::string target;  // path with query, as sent
  httplib::Headers headers;
  std::string body;

  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
  bool has_header(const std::string& name) const { return headers.count(name) != 0; }
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // Register routes before or after start(); cpp-httplib takes them at any time.
  // Requests to routes registered through these are listed by requests();
  // routes added on server() directly are not.
  httplib::Server& server() { return server_; }
  void get(const std::string& pattern, httplib::Server::Handler h) { server_.Get(pattern, recorded(std::move(h))); }
  void post(const std::string& pattern, httplib::Server::Handler h) { server_.Post(pattern, recorded(std::move(h))); }
  void put(const std::string& pattern, httplib::Server::Handler h) { server_.Put(pattern, recorded(std::move(h))); }
  void patch(const std::string& pattern, httplib::Server::Handler h) {
    server_.Patch(pattern, recorded(std::move(h)));
  }
  void del(const std::string& pattern, httplib::Server::Handler h) { server_.Delete(pattern, recorded(std::move(h))); }

  // Binds to 127.0.0.1 on a free port and starts serving; waits until it listens.
  void start();
  void stop();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string base_url() const;

  std::vector<SeenRequest> requests() const;
  size_t request_count() const;
  // The requests once at least `at_least` arrived, or those there are when
  // `limit` runs out; woken by each arrival, never polling.
  std::vector<SeenRequest> requests_when(size_t at_least,
                                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  void clear_requests();

 private:
  httplib::Server::Handler recorded(httplib::Server::Handler handler);

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<SeenRequest> seen_;
};

}  // namespace palvo::testing
