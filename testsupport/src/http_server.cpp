#include "palvo/testing/http_server.h"

#include <chrono>
#include <stdexcept>

namespace palvo::testing {

TestHttpServer::TestHttpServer() {
  // Without it, Nagle's algorithm and delayed acknowledgements add tens of
  // milliseconds to every loopback answer.
  server_.set_tcp_nodelay(true);
}

httplib::Server::Handler TestHttpServer::recorded(httplib::Server::Handler handler) {
  // Recorded before the route answers, so a test that has its answer always
  // finds the request already listed.
  return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    {
      SeenRequest seen{req.method, req.path, req.target, req.headers, req.body};
      std::lock_guard lock(mutex_);
      seen_.push_back(std::move(seen));
    }
    arrived_.notify_all();
    handler(req, res);
  };
}

TestHttpServer::~TestHttpServer() { stop(); }

void TestHttpServer::start() {
  if (thread_.joinable()) return;
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test server could not bind 127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // cpp-httplib 0.11 has no wait_until_ready(); poll is_running() briefly.
  for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TestHttpServer::stop() {
  if (!thread_.joinable()) return;
  server_.stop();
  thread_.join();
}

std::string TestHttpServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<SeenRequest> TestHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

size_t TestHttpServer::request_count() const {
  std::lock_guard lock(mutex_);
  return seen_.size();
}

std::vector<SeenRequest> TestHttpServer::requests_when(size_t at_least, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, limit, [&] { return seen_.size() >= at_least; });
  return seen_;
}

void TestHttpServer::clear_requests() {
  std::lock_guard lock(mutex_);
  seen_.clear();
}

}  // namespace palvo::testing
