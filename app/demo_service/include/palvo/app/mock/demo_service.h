#pragma once
// The local demo service: serves the demo backend (MockServer with the core
// routes and every area's demo handlers) over HTTP on 127.0.0.1 only.
//
// Sign-in: POST /auth/login with a persona's e-mail and the access code made
// at each start; the answer's token (random, kept in memory only) signs every
// later request. GET /realtime/stream sends the server's realtime channel of
// the asked branch (or the organisation) as server-sent events with ids,
// resumable with Last-Event-ID, with a heartbeat comment while it is quiet.
//
// Thread-safety: requests arrive on the HTTP server's threads; one lock
// serialises every dispatch into the demo tables, so the handlers stay
// single-threaded. Events wait in a small log (its own lock, taken after the
// dispatch lock) for the streams to pick them up.

#include "palvo/app/mock/mock_server.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace httplib {
class Server;
class DataSink;
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

namespace palvo::app::mock {

struct DemoServiceOptions {
  int port = 8787;  // 0: a free port
  // The demo's instant: the seed's thirty days end here and handlers read it as "now".
  Instant now = MockClock::default_now();
  // When set, the handlers' "now" follows it from then on (read at every
  // request), as the program's own clock does; else it stays at `now`.
  std::function<Instant()> clock;
  // Empty: a random code is made.
  std::string access_code;
  std::chrono::milliseconds heartbeat{15000};
  size_t max_body_bytes = 8 * 1024 * 1024;
  size_t event_log_size = 1024;
};

class DemoService {
 public:
  explicit DemoService(DemoServiceOptions options);
  ~DemoService();
  DemoService(const DemoService&) = delete;
  DemoService& operator=(const DemoService&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own; false when the port is taken.
  bool start();
  void stop();
  int port() const { return port_; }
  std::string base_url() const;
  const std::string& access_code() const { return access_code_; }
  // The time its handlers have spent answering API requests since it started
  // (benchmarks take it out of what they time over the demo).
  std::chrono::nanoseconds handler_time() const { return std::chrono::nanoseconds(handler_ns_.load()); }

  // Runs f with the server under the dispatch lock (for publishing events, tests).
  template <typename F>
  auto with_server(F f) {
    std::lock_guard lock(dispatch_mutex_);
    return f(*server_);
  }

  // Test tooling, an answer that never comes: a request that `which` picks
  // (by method and path) is carried out as ever, but its answer (a refusal of
  // its sign-in too) is held back
  // until release_answers() or the service stops, past any client's time
  // limit. None picks nothing.
  void hold_answers(std::function<bool(const std::string& method, const std::string& path)> which);
  void release_answers();
  // How many answers are being held now.
  size_t answers_held();

  // Test tooling, what the service was asked to change: while on, every
  // request other than a GET that reached the demo's routes is kept with its
  // body as read and the status answered, until taken.
  struct Write {
    std::string method;
    std::string path;
    Json body;  // null when it had none (or came in parts)
    int status = 0;
  };
  void keep_writes(bool on);
  // The writes kept since the last take, oldest first; the log is emptied.
  std::vector<Write> take_writes();

  // Test tooling, what the service sent: while on, the answer to every read
  // that reached the demo's routes and succeeded (a GET, or the metrics query
  // sent as a POST) is kept (its path, its query as asked, the body sent and
  // the sign-in whose token asked), until taken.
  struct Answer {
    std::string path;
    std::string query;  // "name=value&…", in the order asked; the metrics query's body
    std::string body;
    uint64_t sign_in = 0;  // its number (sign_ins()), 0 when asked by no one signed in
  };
  void keep_answers(bool on);
  // The answers kept since the last take, oldest first; the log is emptied.
  std::vector<Answer> take_answers();
  // How many sign-ins the service has made since it started: the number of the latest.
  uint64_t sign_ins();

  // Test tooling, the network gone and back: the service stops answering
  // (its port closed, its connections and streams ended) and keeps its data
  // and sign-ins, then listens on the same port again (false when it cannot).
  // While gone its port stays its own, bound and not listening: a connection
  // is refused, and no other service started meanwhile (another test's) can
  // take the port and answer the program in its place.
  void go_unreachable();
  bool come_back();
  // Test tooling, a service that restarted: every sign-in is forgotten, so
  // the next request of a signed-in program is refused (401).
  void forget_sign_ins();

  // A fresh random code of 12 letters and digits in three groups ("k7qm-2xwd-9fta").
  static std::string make_access_code();

 private:
  struct Event {
    uint64_t id;
    std::string channel;
    std::string type;
    std::string data;
  };

  // A streamed answer on its way to one client (its members guarded by dispatch_mutex_).
  struct LiveStream {
    Stream<std::string> source;  // kept alive: a cancel reaches only a stream that still exists
    Subscription sub;
    std::deque<std::string> later;  // events made after the first listen, not sent yet
    httplib::DataSink* writing = nullptr;  // the client's, while the first listen runs
    bool listened = false, wrote = false, gone = false, ended = false, failed = false;
  };

  // A request's body as read: its bytes, or its parts when multipart.
  struct Received {
    std::string body;
    std::vector<ApiFilePart> files;
    bool multipart = false;
  };

  void install_routes();
  // Closes the port and ends every connection and stream (the data stays).
  void stop_serving();
  // Reads the body into `out`, at most `limit` bytes however it is framed;
  // false, with the refusal in `res`, when it is over or cannot be read.
  static bool read_body(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& content,
                        size_t limit, Received& out);
  // One turn of a streamed reply: the first listens and writes what the stream
  // makes then; later ones wait a heartbeat and send what came meanwhile.
  bool send_stream(const std::shared_ptr<LiveStream>& live, httplib::DataSink& sink);
  void handle_login(const Received& received, httplib::Response& res);
  void handle_stream(const httplib::Request& req, httplib::Response& res);
  void handle_api(const httplib::Request& req, const Received& received, httplib::Response& res);
  // The persona of the request's token, or none (no reply made); `sign_in`
  // takes the number of the sign-in that made the token.
  std::optional<Persona> signed_in_as(const httplib::Request& req, uint64_t* sign_in = nullptr);
  // The same, replying 401 when there is none.
  std::optional<Persona> authenticate(const httplib::Request& req, httplib::Response& res);
  // requires: dispatch_mutex_ held
  void log_channel(const std::string& channel);
  // Moves the demo's "now" on to the clock's (requires: dispatch_mutex_ held).
  void follow_clock();
  void record(const std::string& channel, const std::string& event_text);
  // Waits while the request's answer is to be held (see hold_answers()).
  void hold_answer(const std::string& method, const std::string& path);

  DemoServiceOptions options_;
  std::string access_code_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  int held_port_fd_ = -1;  // holds the port while gone (see go_unreachable())

  std::mutex dispatch_mutex_;
  std::atomic<int64_t> handler_ns_{0};
  std::shared_ptr<MockDb> db_;
  std::unique_ptr<MockServer> server_;
  std::set<std::string> logged_channels_;  // guarded by dispatch_mutex_

  struct SignIn {
    Persona persona;
    uint64_t number = 0;
  };
  std::mutex tokens_mutex_;
  std::unordered_map<std::string, SignIn> tokens_;  // guarded by tokens_mutex_
  uint64_t sign_ins_ = 0;                           // guarded by tokens_mutex_

  std::mutex hold_mutex_;
  std::condition_variable hold_cv_;
  std::function<bool(const std::string&, const std::string&)> holding_;  // guarded by hold_mutex_
  size_t held_ = 0;                                                        // guarded by hold_mutex_
  uint64_t hold_round_ = 0;  // raised by each release; guarded by hold_mutex_

  std::mutex writes_mutex_;
  bool keep_writes_ = false;      // guarded by writes_mutex_
  std::vector<Write> writes_;     // guarded by writes_mutex_
  bool keep_answers_ = false;     // guarded by writes_mutex_
  std::vector<Answer> answers_;   // guarded by writes_mutex_

  std::mutex log_mutex_;
  std::condition_variable log_cv_;
  std::deque<Event> log_;
  uint64_t last_event_id_ = 0;
  bool stopping_ = false;
};

}  // namespace palvo::app::mock
