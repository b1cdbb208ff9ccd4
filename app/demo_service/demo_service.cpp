#include "palvo/app/mock/demo_service.h"

#include "palvo/app/mock/demo_modules.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <random>
#include <utility>

namespace palvo::app::mock {

namespace {
constexpr const char* kJson = "application/json";

std::string random_text(size_t length, std::string_view alphabet) {
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string out;
  for (size_t i = 0; i < length; ++i) out.push_back(alphabet[pick(device)]);
  return out;
}

// Compares in time that depends only on the length of the expected secret.
bool same_secret(std::string_view given, std::string_view expected) {
  unsigned char diff = given.size() == expected.size() ? 0 : 1;
  for (size_t i = 0; i < expected.size(); ++i) {
    const char g = i < given.size() ? given[i] : '\0';
    diff |= static_cast<unsigned char>(g ^ expected[i]);
  }
  return diff == 0;
}

void reply(httplib::Response& res, const MockResponse& r) {
  res.status = r.status;
  std::string type;
  for (const auto& [k, v] : r.headers) {
    if (k == "content-type") type = v;
    else res.set_header(k.c_str(), v);
  }
  if (r.status == 204) return;
  res.set_content(r.body, type.empty() ? "application/octet-stream" : type.c_str());
}

// A body is read as JSON only when it says it is JSON ("application/json",
// or a type ending "+json", whatever its parameters and letter case): a
// text/plain body holding JSON is refused, as the service refuses it.
bool says_json(const httplib::Request& req) {
  std::string type = req.get_header_value("Content-Type");
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  size_t lead = 0;
  while (lead < type.size() && (type[lead] == ' ' || type[lead] == '\t')) ++lead;
  type.erase(0, lead);
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type == kJson || (type.rfind("application/", 0) == 0 && type.size() > 5 && type.substr(type.size() - 5) == "+json");
}

MockResponse not_json() {
  return MockResponse::error(415, "Unsupported media type: Expected request with `Content-Type: application/json`");
}

bool takes_body(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

// A refusal that ends the connection: what the client still sends of a body
// it was refused is not read as a request of its own.
void refuse(httplib::Response& res, const MockResponse& r) {
  reply(res, r);
  res.set_header("Connection", "close");
}

std::string raw_path(const httplib::Request& req) {
  const std::string& target = req.target.empty() ? req.path : req.target;
  return target.substr(0, target.find('?'));
}

// A query's names and values as a form encodes them: "%XX" is a byte and
// "+" a space (the native core writes a period's "2025-01-01 00:00:00
// +02:00" as "2025-01-01+00%3A00%3A00+%2B02%3A00"). A "%" without two hex
// digits stays as it is.
std::vector<std::pair<std::string, std::string>> query_of(const httplib::Request& req) {
  std::vector<std::pair<std::string, std::string>> out;
  const size_t mark = req.target.find('?');
  if (mark == std::string::npos) {
    for (const auto& [k, v] : req.params) out.emplace_back(k, v);
    return out;
  }
  const auto decode = [](std::string_view s) {
    const auto hex = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    std::string text;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+') {
        text += ' ';
      } else if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
        text += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
        i += 2;
      } else {
        text += s[i];
      }
    }
    return text;
  };
  std::string_view rest = std::string_view(req.target).substr(mark + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    out.emplace_back(decode(pair.substr(0, eq)), eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1)));
  }
  return out;
}
}  // namespace

bool DemoService::read_body(const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& content, size_t limit, Received& out) {
  // Every byte taken counts against the limit, the parts' names and headers
  // too, so that no framing (chunks, many small parts) takes more.
  size_t taken = 0;
  bool over = false;
  const auto take = [&](size_t n) {
    taken += n;
    over = over || taken > limit;
    return !over;
  };
  bool read = false;
  if (req.is_multipart_form_data()) {
    out.multipart = true;
    read = content(
        [&](const httplib::MultipartFormData& part) {
          out.files.push_back({part.name, part.filename, std::string(),
                               part.content_type.empty() ? std::nullopt : std::optional(part.content_type)});
          return take(part.name.size() + part.filename.size() + part.content_type.size());
        },
        [&](const char* data, size_t n) {
          if (out.files.empty() || !take(n)) return false;
          out.files.back().bytes.append(data, n);
          return true;
        });
  } else {
    read = content([&](const char* data, size_t n) {
      if (!take(n)) return false;
      out.body.append(data, n);
      return true;
    });
  }
  if (read && !over) return true;
  // httplib refuses a length over the limit itself (413) before a byte is read.
  if (over || res.status == 413) {
    refuse(res, MockResponse::error(413, "Payload too large: the request body is over the limit"));
  } else {
    refuse(res, MockResponse::bad_request("the request body could not be read"));
  }
  return false;
}

std::string DemoService::make_access_code() {
  const std::string raw = random_text(12, "abcdefghjkmnpqrstuvwxyz23456789");
  return raw.substr(0, 4) + "-" + raw.substr(4, 4) + "-" + raw.substr(8, 4);
}

DemoService::DemoService(DemoServiceOptions options)
    : options_(std::move(options)),
      access_code_(options_.access_code.empty() ? make_access_code() : options_.access_code),
      http_(std::make_unique<httplib::Server>()) {
  auto seed = std::make_shared<const MockSeed>(options_.now);
  db_ = std::make_shared<MockDb>(MockClock(options_.now), seed);
  server_ = std::make_unique<MockServer>(db_, Persona::owner);
  register_core_mocks(*server_, *db_);
  register_demo_modules(*server_, *db_);
  install_routes();
}

DemoService::~DemoService() { stop(); }

void DemoService::follow_clock() {
  if (options_.clock) db_->clock.now = options_.clock();
}

std::string DemoService::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool DemoService::start() {
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
  } else {
    if (!http_->bind_to_port("127.0.0.1", options_.port)) return false;
    port_ = options_.port;
  }
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

void DemoService::hold_answers(std::function<bool(const std::string&, const std::string&)> which) {
  std::lock_guard lock(hold_mutex_);
  holding_ = std::move(which);
}

void DemoService::release_answers() {
  {
    std::lock_guard lock(hold_mutex_);
    holding_ = nullptr;
    ++hold_round_;
  }
  hold_cv_.notify_all();
}

size_t DemoService::answers_held() {
  std::lock_guard lock(hold_mutex_);
  return held_;
}

void DemoService::keep_writes(bool on) {
  std::lock_guard lock(writes_mutex_);
  keep_writes_ = on;
  if (!on) writes_.clear();
}

std::vector<DemoService::Write> DemoService::take_writes() {
  std::lock_guard lock(writes_mutex_);
  return std::exchange(writes_, {});
}

void DemoService::keep_answers(bool on) {
  std::lock_guard lock(writes_mutex_);
  keep_answers_ = on;
  if (!on) answers_.clear();
}

std::vector<DemoService::Answer> DemoService::take_answers() {
  std::lock_guard lock(writes_mutex_);
  return std::exchange(answers_, {});
}

void DemoService::hold_answer(const std::string& method, const std::string& path) {
  std::unique_lock lock(hold_mutex_);
  if (!holding_ || !holding_(method, path)) return;
  const uint64_t round = hold_round_;
  ++held_;
  hold_cv_.wait(lock, [&] { return hold_round_ != round; });
  --held_;
}

void DemoService::stop() {
  stop_serving();
  if (held_port_fd_ >= 0) {
    ::close(held_port_fd_);
    held_port_fd_ = -1;
  }
  // Tokens live only as long as the service runs.
  std::lock_guard lock(tokens_mutex_);
  tokens_.clear();
}

void DemoService::stop_serving() {
  release_answers();
  {
    std::lock_guard lock(log_mutex_);
    stopping_ = true;
  }
  log_cv_.notify_all();
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

void DemoService::go_unreachable() {
  stop_serving();
  if (held_port_fd_ >= 0) return;
  // Bound, never listening: a connection is refused as with nobody there.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(static_cast<uint16_t>(port_));
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0) {
    ::close(fd);
    return;
  }
  // Address reuse lets the bind above pass the closed connections' waits;
  // taken back once bound, it keeps any other socket from binding beside it
  // (two sockets share a port not listened on only when both allow it).
  int no = 0;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &no, sizeof(no));
  held_port_fd_ = fd;
}

bool DemoService::come_back() {
  if (thread_.joinable()) return true;
  {
    std::lock_guard lock(log_mutex_);
    stopping_ = false;
  }
  http_ = std::make_unique<httplib::Server>();
  install_routes();
  if (held_port_fd_ >= 0) {
    ::close(held_port_fd_);
    held_port_fd_ = -1;
  }
  if (!http_->bind_to_port("127.0.0.1", port_)) return false;
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

void DemoService::forget_sign_ins() {
  std::lock_guard lock(tokens_mutex_);
  tokens_.clear();
}

void DemoService::install_routes() {
  // Address reuse only: a second service on a port in use must fail to start
  // rather than share the port (httplib's default also sets SO_REUSEPORT).
  http_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
  });
  // Small answers go out at once instead of waiting for the peer's delayed ACK.
  http_->set_tcp_nodelay(true);
  // Keep-alive connections serve many requests, and an idle one lets stop() finish soon.
  http_->set_keep_alive_max_count(1000);
  http_->set_keep_alive_timeout(2);
  http_->set_payload_max_length(options_.max_body_bytes);
  // A body comes with a length, chunked, or up to the connection's end:
  // httplib holds only the first to the limit, so every method that takes a
  // body reads it here, up to the limit whatever its framing. A method that
  // takes none refuses a body that does not say its length before reading it.
  http_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (takes_body(req.method) || !req.has_header("Transfer-Encoding")) return httplib::Server::HandlerResponse::Unhandled;
    refuse(res, MockResponse::bad_request("a " + req.method + " request takes no body"));
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->Post("/auth/login", [this](const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& content) {
    Received received;
    if (!read_body(req, res, content, options_.max_body_bytes, received)) return;
    if (!says_json(req)) {
      reply(res, not_json());
      return;
    }
    handle_login(received, res);
  });
  http_->Get("/realtime/stream",
             [this](const httplib::Request& req, httplib::Response& res) { handle_stream(req, res); });
  // Whether the service answers at all: no sign-in needed.
  http_->Get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status":"ok"})", kJson);
  });
  http_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { handle_api(req, Received(), res); });
  auto api = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& content) {
    Received received;
    if (read_body(req, res, content, options_.max_body_bytes, received)) handle_api(req, received, res);
  };
  http_->Post(".*", api);
  http_->Put(".*", api);
  http_->Patch(".*", api);
  http_->Delete(".*", api);
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Replies that httplib made itself (413 for an over-long body, 400 for a
    // malformed request) get the API's JSON error body too.
    if (!res.body.empty()) return;
    const std::string message = res.status == 413 ? "Payload too large: the request body is over the limit"
                                                  : "Request refused (" + std::to_string(res.status) + ")";
    res.set_content(MockResponse::error(res.status, message).body, kJson);
  });
}

std::optional<Persona> DemoService::signed_in_as(const httplib::Request& req, uint64_t* sign_in) {
  const std::string auth = req.get_header_value("Authorization");
  if (auth.rfind("Bearer ", 0) == 0) {
    std::lock_guard lock(tokens_mutex_);
    auto it = tokens_.find(auth.substr(7));
    if (it != tokens_.end()) {
      if (sign_in != nullptr) *sign_in = it->second.number;
      return it->second.persona;
    }
  }
  return std::nullopt;
}

uint64_t DemoService::sign_ins() {
  std::lock_guard lock(tokens_mutex_);
  return sign_ins_;
}

std::optional<Persona> DemoService::authenticate(const httplib::Request& req, httplib::Response& res) {
  if (auto persona = signed_in_as(req)) return persona;
  reply(res, MockResponse::error(401, "Unauthorized: sign in first"));
  return std::nullopt;
}

void DemoService::handle_login(const Received& received, httplib::Response& res) {
  auto parsed = json::parse(received.body);
  if (!parsed.ok()) {
    reply(res, MockResponse::bad_request("Json deserialize error: " + parsed.error().to_string()));
    return;
  }
  const Json& body = parsed.value();
  const auto email = body.is_object() ? text_of(body, "email") : std::nullopt;
  const auto password = body.is_object() ? text_of(body, "password") : std::nullopt;
  if (!email || !password) {
    reply(res, MockResponse::unprocessable());
    return;
  }
  const auto persona = persona_by_email(*email);
  // One answer for an unknown address and a wrong code: nothing tells them apart.
  const bool code_ok = same_secret(*password, access_code_);
  if (!persona || !code_ok) {
    reply(res, MockResponse::error(401, "Invalid email or password"));
    return;
  }
  const std::string token = random_text(48, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  {
    std::lock_guard lock(tokens_mutex_);
    tokens_[token] = SignIn{*persona, ++sign_ins_};
  }
  Json answer;
  {
    std::lock_guard lock(dispatch_mutex_);
    follow_clock();
    answer = login_response(*db_, *persona, token);
  }
  reply(res, MockResponse::ok(answer));
}

void DemoService::handle_api(const httplib::Request& req, const Received& received, httplib::Response& res) {
  // A route open to anyone (the public links page) is answered without a
  // sign-in, as no one; every other needs one.
  uint64_t sign_in = 0;
  const auto persona = signed_in_as(req, &sign_in);
  if (!persona) {
    bool open = false;
    {
      std::lock_guard lock(dispatch_mutex_);
      open = server_->is_open_to_anyone(req.method, raw_path(req));
    }
    if (!open) {
      // A refusal is an answer too: held back as any other.
      hold_answer(req.method, raw_path(req));
      reply(res, MockResponse::error(401, "Unauthorized: sign in first"));
      return;
    }
  }
  ApiRequest request;
  request.method = req.method;
  request.path = raw_path(req);
  for (const auto& [k, v] : query_of(req)) {
    std::vector<std::string> values;
    if (const auto* existing = request.query.find(k)) values = *existing;
    values.push_back(v);
    request.query.set(k, values);
  }
  for (const auto& [k, v] : req.headers) request.headers.set(k, v);
  if (received.multipart) {
    request.files = received.files;
  } else if (!received.body.empty()) {
    if (!says_json(req)) {
      reply(res, not_json());
      return;
    }
    auto parsed = json::parse(received.body);
    if (!parsed.ok()) {
      reply(res, MockResponse::bad_request("Json deserialize error: " + parsed.error().to_string()));
      return;
    }
    request.body = std::move(parsed.value());
  }
  MockResponse answer;
  std::optional<std::chrono::steady_clock::time_point> started;  // of an ordinary (not streamed) answer
  {
    std::lock_guard lock(dispatch_mutex_);
    follow_clock();
    const auto* route = server_->match(request.method, request.path, nullptr);
    if (route != nullptr && route->stream_handler && persona) {
      // A streamed answer (the chat's). It is opened here, so a refusal before
      // the first frame is an ordinary error reply, and listened to once the
      // reply has begun: each frame goes out as its own event the moment the
      // stream makes it, so the stream makes its next frame only once the one
      // before has been handed to the client, and a client that has gone
      // stops it at the next frame (so an answer whose listener left is never
      // finished). A stream that stays open (a test holding an answer mid-way)
      // keeps the connection with a heartbeat, sending what it makes later,
      // until the client leaves or the service stops.
      MockResponse refusal;
      auto stream = server_->open_stream(request, *persona, &refusal);
      if (!stream) {
        reply(res, refusal);
        return;
      }
      res.set_header("Cache-Control", "no-cache");
      auto live = std::make_shared<LiveStream>();
      live->source = *stream;
      res.set_chunked_content_provider(
          "text/event-stream",
          [this, live](size_t, httplib::DataSink& sink) { return send_stream(live, sink); },
          [this, live](bool) {
            std::lock_guard dispatch(dispatch_mutex_);
            live->sub.cancel();
          });
      return;
    }
    started = std::chrono::steady_clock::now();
    answer = persona ? server_->dispatch(request, *persona) : server_->dispatch_signed_out(request);
    // Kept before the store is let go: whoever reads the write's effect in
    // the store then finds the write kept too.
    std::lock_guard kept(writes_mutex_);
    if (request.method != "GET" && keep_writes_)
      writes_.push_back(Write{request.method, request.path, request.body.value_or(Json()), answer.status});
  }
  {
    std::lock_guard lock(writes_mutex_);
    // The metrics query is a read sent as a POST: its query is what it asks.
    const bool metrics = request.method == "POST" && request.path.rfind("/metrics/query", 0) == 0;
    if ((request.method == "GET" || metrics) && keep_answers_ && answer.status >= 200 && answer.status <= 299) {
      std::string query;
      if (metrics) query = received.body;
      else
        for (const auto& [k, v] : query_of(req)) query += (query.empty() ? "" : "&") + k + "=" + v;
      answers_.push_back(Answer{request.path, std::move(query), answer.body, sign_in});
    }
  }
  hold_answer(request.method, request.path);
  reply(res, answer);
  if (started) {
    handler_ns_ += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - *started).count();
  }
}

bool DemoService::send_stream(const std::shared_ptr<LiveStream>& stream, httplib::DataSink& sink) {
  LiveStream& live = *stream;
  if (!live.listened) {
    live.listened = true;
    std::lock_guard dispatch(dispatch_mutex_);
    // While the first listen runs, the stream's frames are written as they
    // come; any it makes later wait for the heartbeat loop below.
    live.writing = &sink;
    const std::weak_ptr<LiveStream> weak = stream;
    live.sub = live.source.listen(
        [weak](const std::string& text) {
          const auto l = weak.lock();
          if (!l) return;
          const std::string event = "data: " + text + "\n\n";
          if (l->writing == nullptr) {
            l->later.push_back(event);
          } else if (!l->gone) {
            // A client that has left is seen before its frame is written (a
            // write into a closed connection may still succeed once), and the
            // stream stops there, so it makes nothing more for nobody.
            l->gone = !l->writing->is_writable() || !l->writing->write(event.data(), event.size());
            l->wrote = l->wrote || !l->gone;
            if (l->gone) l->source.stop();
          }
        },
        [weak](std::exception_ptr) {
          if (const auto l = weak.lock()) l->failed = true;
        },
        [weak] {
          if (const auto l = weak.lock()) l->ended = true;
        });
    live.writing = nullptr;
    if (live.gone) {
      live.sub.cancel();
      return false;
    }
    // A stream that failed before its first frame has no answer to give: the
    // connection ends, and the client reads a broken stream.
    if (live.failed && !live.wrote) return false;
    if (live.ended || live.failed) {
      sink.done();
      return true;
    }
    if (!live.wrote) {
      const std::string hello = ": connected\n\n";
      return sink.write(hello.data(), hello.size());
    }
    return true;
  }
  {
    std::unique_lock quiet(log_mutex_);
    log_cv_.wait_for(quiet, options_.heartbeat, [this] { return stopping_; });
    if (stopping_) {
      sink.done();
      return false;
    }
  }
  std::string out;
  bool over = false;
  {
    std::lock_guard dispatch(dispatch_mutex_);
    for (const auto& e : live.later) out += e;
    live.later.clear();
    over = live.ended || live.failed;
  }
  if (out.empty()) out = ": heartbeat\n\n";
  if (!sink.write(out.data(), out.size())) return false;
  if (over) {
    sink.done();
    return true;
  }
  return sink.is_writable();
}

void DemoService::record(const std::string& channel, const std::string& event_text) {
  Event e;
  e.channel = channel;
  auto parsed = json::parse(event_text);
  if (parsed.ok() && parsed.value().is_object() && text_of(parsed.value(), "event")) {
    e.type = *text_of(parsed.value(), "event");
    const Json* data = parsed.value().find("data");
    e.data = data ? json::write(*data) : "null";
  } else {
    e.type = "message";
    e.data = event_text;
  }
  {
    std::lock_guard lock(log_mutex_);
    e.id = ++last_event_id_;
    log_.push_back(std::move(e));
    while (log_.size() > options_.event_log_size) log_.pop_front();
  }
  log_cv_.notify_all();
}

void DemoService::log_channel(const std::string& channel) {
  // The log keeps listening once a channel was asked for, so a stream that
  // comes back with Last-Event-ID finds what was published in between.
  if (!logged_channels_.insert(channel).second) return;
  server_->subscribe(channel, [this, channel](const std::string& text) { record(channel, text); });
}

void DemoService::handle_stream(const httplib::Request& req, httplib::Response& res) {
  const auto persona = authenticate(req, res);
  if (!persona) return;
  std::string channel;
  {
    std::lock_guard lock(dispatch_mutex_);
    MockRequest r;
    r.db = db_.get();
    r.path = raw_path(req);
    for (const auto& [k, v] : query_of(req)) r.query.set(k, {v});
    r.persona = *persona;
    try {
      channel = realtime_channel_for(r);
    } catch (const MockHttpError& e) {
      reply(res, e.response);
      return;
    }
    log_channel(channel);
  }
  uint64_t cursor;
  {
    std::lock_guard lock(log_mutex_);
    cursor = last_event_id_;
  }
  const std::string resume = req.get_header_value("Last-Event-ID");
  if (!resume.empty()) {
    try {
      cursor = std::min<uint64_t>(cursor, std::stoull(resume));
    } catch (const std::exception&) {
      // An id that is not ours: start with what comes next.
    }
  }
  auto state = std::make_shared<uint64_t>(cursor);
  auto greeted = std::make_shared<bool>(false);
  res.set_header("Cache-Control", "no-cache");
  res.set_chunked_content_provider(
      "text/event-stream", [this, channel, state, greeted](size_t, httplib::DataSink& sink) {
        if (!*greeted) {
          *greeted = true;
          const std::string hello = ": connected\n\n";
          return sink.write(hello.data(), hello.size());
        }
        std::string out;
        {
          std::unique_lock lock(log_mutex_);
          auto pending = [&] {
            if (stopping_) return true;
            return !log_.empty() && log_.back().id > *state;
          };
          log_cv_.wait_for(lock, options_.heartbeat, pending);
          if (stopping_) {
            sink.done();
            return false;
          }
          for (const auto& e : log_) {
            if (e.id <= *state) continue;
            *state = e.id;
            if (e.channel != channel) continue;
            out += "id: " + std::to_string(e.id) + "\nevent: " + e.type + "\ndata: " + e.data + "\n\n";
          }
        }
        if (out.empty()) out = ": heartbeat\n\n";
        if (!sink.write(out.data(), out.size())) return false;
        return sink.is_writable();
      });
}

}  // namespace palvo::app::mock
