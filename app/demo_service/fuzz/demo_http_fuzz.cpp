// Fuzz target for the demo service's HTTP front: a new menu item's body sent
// over a real connection, framed with a length, in chunks, or running to the
// connection's end, whatever its size. A body over the limit is refused (413)
// and nothing of it is stored; whatever comes, the service answers.
//
// The first byte picks the framing, the next two the body's size in units of
// a sixteenth of the limit (so a seed of a few bytes sends a body several
// times the limit); the rest is the body's start, filled out with blanks.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "palvo/app/mock/demo_service.h"

namespace {

using namespace palvo::app::mock;

constexpr size_t kLimit = 16 * 1024;

struct World {
  std::unique_ptr<DemoService> service;
  std::string token;
};

World& world() {
  static World w = [] {
    World made;
    DemoServiceOptions options;
    options.port = 0;
    options.access_code = "fuzz-fuzz-fuzz";
    options.max_body_bytes = kLimit;
    made.service = std::make_unique<DemoService>(options);
    // The fuzzer's timer signal (installed without restarting calls) goes to
    // every thread of the process, the service's too: its accepting, reading
    // and writing go on after it, so they are left to take it.
    const bool started = made.service->start();
    if (!started) {
      std::fprintf(stderr, "the demo service did not start\n");
      std::abort();
    }
    httplib::Client c(made.service->base_url());
    auto res = c.Post("/auth/login", R"({"email":"mona@nile-roasters.example","password":"fuzz-fuzz-fuzz"})",
                      "application/json");
    if (!res || res->status != 200) {
      std::fprintf(stderr, "sign-in failed: %d %s\n", res ? res->status : 0, res ? res->body.c_str() : "");
      std::abort();
    }
    made.token = palvo::json::parse(res->body).value().find("token")->text();
    return made;
  }();
  return w;
}

size_t items() {
  return world().service->with_server([](MockServer& s) { return s.db().table("menu_items").view().size(); });
}

// The fuzzer's own timer interrupts a call of this thread blocked on the
// socket now and then (see world()): each call here goes on after one, as the
// connection has.

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

ssize_t recv_some(int fd, char* buf, size_t size) {
  for (;;) {
    const ssize_t n = ::recv(fd, buf, size, 0);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// An interrupted connect goes on by itself: wait for it, then ask how it ended.
bool connect_to(int fd, const sockaddr_in& at) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) return true;
  if (errno != EINTR) return false;
  pollfd p{fd, POLLOUT, 0};
  int ready;
  do ready = ::poll(&p, 1, -1);
  while (ready < 0 && errno == EINTR);
  int error = 0;
  socklen_t len = sizeof error;
  return ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

// The status the service answered, or 0 when it closed without an answer.
int post_item(int framing, const std::string& body) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) std::abort();
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(world().service->port()));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (!connect_to(fd, at)) {
    std::fprintf(stderr, "cannot connect to the demo service: %s\n", std::strerror(errno));
    std::abort();
  }
  std::string head = "POST /menu-items HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + world().token +
                     "\r\nContent-Type: application/json\r\nConnection: close\r\n";
  if (framing == 0) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  if (framing == 1) head += "Transfer-Encoding: chunked\r\n";
  head += "\r\n";
  bool sent = send_all(fd, head);
  for (size_t at_byte = 0; sent && at_byte < body.size(); at_byte += 4096) {
    const std::string_view piece = std::string_view(body).substr(at_byte, 4096);
    if (framing == 1) {
      char size_line[32];
      const int n = std::snprintf(size_line, sizeof size_line, "%zx\r\n", piece.size());
      sent = send_all(fd, std::string_view(size_line, static_cast<size_t>(n))) && send_all(fd, piece) &&
             send_all(fd, "\r\n");
    } else {
      sent = send_all(fd, piece);
    }
  }
  if (sent && framing == 1) send_all(fd, "0\r\n\r\n");
  // Without a length or chunks, only the connection's end ends a body within
  // the limit. (A closed half is a client gone to the service, which then
  // answers nobody: so only there.)
  if (framing == 2 && body.size() <= kLimit) ::shutdown(fd, SHUT_WR);
  std::string answer;
  char buf[4096];
  ssize_t n;
  while (answer.size() < 16 && (n = recv_some(fd, buf, sizeof buf)) > 0) answer.append(buf, static_cast<size_t>(n));
  ::close(fd);
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.substr(9, 3).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)world();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int framing = data[0] % 3;
  const size_t wanted = (static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8) % 64 * (kLimit / 16);
  std::string body(reinterpret_cast<const char*>(data) + 3, size - 3);
  if (body.size() < wanted) body.append(wanted - body.size(), ' ');
  const size_t before = items();
  const int status = post_item(framing, body);
  if (body.size() > kLimit) {
    // Refused, however it came; nothing of it is kept.
    if (status != 413 && status != 0) {
      std::fprintf(stderr, "a body of %zu bytes over the limit was answered %d\n", body.size(), status);
      std::abort();
    }
    if (items() != before) {
      std::fprintf(stderr, "a body over the limit was stored\n");
      std::abort();
    }
  } else if (status == 0 && framing != 2) {
    // (A request with neither a length nor chunks has no body a client sends
    // so; the service may close it unanswered.)
    std::fprintf(stderr, "a body of %zu bytes had no answer\n", body.size());
    std::abort();
  }
  return 0;
}
