#pragma once
// ApiClient: the native core's one connection to the cloud API.
//
// It holds two HTTP clients (one for ordinary requests with a 20 s limit, one
// for long-lived event streams with a 60 s read silence limit), the headers
// every request carries (device identifier, staff device credential, client
// version, user agent), the bearer token, the staff token's expiry, the clock
// skew between the service and this machine and the last attendance time
// anchor the service sent.
//
// Ownership: the core object owns one, shared (std::shared_ptr) so that tasks
// in flight keep it alive. Thread-safety: every operation may be called from
// any thread; each mutable field has its own lock (the skew is an atomic) and
// no operation holds two of them at once, nor any of them across a network
// call. A request keeps the client handle it started with, so a rebuild never
// disturbs it.
//
// The session state that a staff token refresh needs (the bearer, the staff
// credential and its expiry) lives here; keeping the refreshed token in the
// store is the core object's work.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "palvo/core_error.h"
#include "palvo/http/http_client.h"
#include "palvo/json.h"
#include "palvo/sync.h"

namespace palvo::http {

// The two clocks the client reads; tests substitute their own.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the Unix epoch, UTC.
  virtual int64_t wall_ms() const = 0;
  // Monotonic milliseconds (arbitrary origin).
  virtual int64_t mono_ms() const = 0;
};
std::shared_ptr<const Clock> system_clock();

inline constexpr std::string_view kUserAgent = "palvo-core/0.1.0";
inline constexpr std::string_view kDefaultClientVersion = "0.7.0";
// The platform this build runs on, as the client header reports it.
#if defined(__APPLE__)
inline constexpr std::string_view kPlatformTag = "macos";
#else
inline constexpr std::string_view kPlatformTag = "linux";
#endif

// The last attendance time anchor the service sent (answer header x-kelmo-time).
struct StaffAnchor {
  std::string stamp;    // the header text exactly as received
  int64_t boot_ms = 0;  // monotonic clock when it arrived
  int64_t wall_ms = 0;  // wall clock (epoch ms) when it arrived
  // The server time the stamp carries, or none when the stamp does not parse.
  std::optional<int64_t> server_ms() const;
  friend bool operator==(const StaffAnchor&, const StaffAnchor&) = default;
};

// The bearer token, shared with the live event stream so that it sees a
// changed token. Thread-safe.
class BearerCell {
 public:
  std::optional<std::string> get() const {
    ReaderLock lock(mutex_);
    return token_;
  }
  void set(std::optional<std::string> token) {
    WriterLock lock(mutex_);
    token_ = std::move(token);
  }

 private:
  mutable SharedMutex mutex_;
  std::optional<std::string> token_ GUARDED_BY(mutex_);
};

// What the live event stream needs of the client.
struct RealtimeClient {
  std::string base_url;
  std::shared_ptr<HttpClient> stream;
  std::shared_ptr<BearerCell> bearer;  // the client's own cell, not a copy
};

// Per-call configuration of the generated API calls.
struct ApiConfiguration {
  std::string base_path;
  std::string user_agent;
  std::shared_ptr<HttpClient> client;
  std::optional<std::string> bearer_token;
};

// Connection limits of the two clients. The defaults are the product's;
// tests shorten them.
struct NetLimits {
  std::chrono::milliseconds connect_timeout{4000};
  std::chrono::milliseconds request_timeout{20000};
  std::chrono::seconds stream_read_timeout{60};
  size_t max_body_bytes = size_t{64} << 20;
};

struct ClientPair {
  std::shared_ptr<HttpClient> request;
  std::shared_ptr<HttpClient> stream;
};

// A failed JSON call: the error, and when the service answered, its status and body.
struct CallFailure {
  CoreError error;
  std::optional<uint16_t> status;
  std::string body;
};
struct SeqAnswer {
  uint16_t status = 0;
  std::string body;
  std::optional<int64_t> sync_seq;  // answer header x-palvo-sync-seq, when > 0
};
using TextOutcome = std::variant<std::string, CallFailure>;
using SeqOutcome = std::variant<SeqAnswer, CallFailure>;

namespace net {
// The default headers of both clients, in order, as far as set and valid.
HeaderList default_headers(const std::optional<std::string>& device, const std::optional<std::string>& client_version,
                           const std::optional<std::string>& staff_device);
// Builds the request client and the stream client. Internal "http client: …"
// or "stream client: …" when one cannot be built.
Result<ClientPair> build_clients(std::string_view user_agent, const std::optional<std::string>& device,
                                 const std::optional<std::string>& client_version,
                                 const std::optional<std::string>& staff_device, const NetLimits& limits = {});
// "x-palvo-sync-seq" as a number greater than 0, else none.
std::optional<int64_t> parse_sync_seq(const std::string* header);
}  // namespace net

class ApiClient {
 public:
  // Builds both clients. Fails when a client cannot be built, or when the base
  // URL is neither https nor plain http towards a loopback address
  // (Validation on "base_url").
  static Result<std::shared_ptr<ApiClient>> with_device(std::string base_url,
                                                        std::shared_ptr<std::atomic<int64_t>> clock_skew,
                                                        std::optional<std::string> device,
                                                        std::optional<std::string> client_version,
                                                        NetLimits limits = {},
                                                        std::shared_ptr<const Clock> clock = system_clock());

  const std::string& base_url() const { return base_url_; }
  const std::string& user_agent() const { return user_agent_; }
  const std::optional<std::string>& client_version() const { return client_version_; }
  std::optional<std::string> device() const;

  // The current clients (a shared handle taken under the read lock).
  std::shared_ptr<HttpClient> request_client() const;
  std::shared_ptr<HttpClient> stream_client() const;
  RealtimeClient realtime_client() const;
  // Builds a new pair from the stored device, staff credential and version and
  // swaps the request client, then the stream client. On failure both old
  // clients stay and the error is returned.
  Status rebuild_clients();

  std::optional<std::string> bearer() const { return bearer_->get(); }
  bool has_bearer() const { return bearer_->get().has_value(); }
  void set_bearer(std::optional<std::string> token) { bearer_->set(std::move(token)); }

  // Stores the credential (none clears it), then rebuilds the clients; the
  // stored value stays even when the rebuild fails.
  Status set_staff_device(std::optional<std::string> credential);
  std::optional<std::string> staff_device() const;
  // An RFC 3339 text becomes the expiry; none or an unreadable text clears it.
  void set_staff_expiry(const std::optional<std::string>& expires_at);
  std::optional<int64_t> staff_expiry() const;
  bool is_staff() const;
  // A staff credential and an expiry are set, and now + 60 s >= the expiry.
  bool staff_token_due() const;
  bool staff_refresh_due() const { return staff_token_due(); }

  // Reads x-kelmo-time and Date of an answer: the attendance anchor and the
  // clock skew. Every caller that receives an answer calls this first.
  void observe_clock(const HeaderList& headers);
  void observe_response(const HeaderList& headers) { observe_clock(headers); }
  std::optional<StaffAnchor> staff_anchor() const;
  int64_t clock_skew() const { return clock_skew_->load(); }

  ApiConfiguration config() const;

  // Sends once, no retry: base URL + path (plain concatenation), the JSON
  // body when given, the bearer when set. Gives the 2xx body text.
  TextOutcome send_json_once(std::string_view method, std::string_view path, const std::optional<json::Value>& body);
  // A staff request: renews the staff token first when it is due (an
  // Unauthenticated renewal failure ends there, unsent; other renewal failures
  // are passed over), sends once, and after a "TOKEN_EXPIRED" answer renews
  // and sends once more. A failed renewal comes back without an answer.
  TextOutcome send_json_raw(std::string_view method, std::string_view path, const std::optional<json::Value>& body);
  // POST with a JSON body; also reads x-palvo-sync-seq. `extra` headers
  // (an idempotency key) follow the client's own.
  SeqOutcome post_json_seq_raw(std::string_view path, const json::Value& body, const HeaderList& extra = {});
  // Renews a staff session's bearer token through POST /auth/staff/refresh.
  // `seen` is the token the caller used or saw. Only one refresh runs at a
  // time; a caller that finds the token already renewed (and not due)
  // returns at once without a request. Holds refresh_gate_ for the whole
  // request, and no other lock across it.
  Status refresh_staff(const std::optional<std::string>& seen) EXCLUDES(refresh_gate_);

  const Clock& clock() const { return *clock_; }

 private:
  ApiClient() = default;
  std::variant<HttpResponse, CoreError> send_raw(const HttpRequest& request);

  std::string base_url_;
  std::string user_agent_;
  std::optional<std::string> client_version_;
  NetLimits limits_;
  std::shared_ptr<const Clock> clock_;
  std::shared_ptr<BearerCell> bearer_ = std::make_shared<BearerCell>();
  std::shared_ptr<std::atomic<int64_t>> clock_skew_;

  mutable SharedMutex device_mutex_;
  std::optional<std::string> device_ GUARDED_BY(device_mutex_);
  mutable SharedMutex staff_device_mutex_;
  std::optional<std::string> staff_device_ GUARDED_BY(staff_device_mutex_);
  mutable SharedMutex staff_expiry_mutex_;
  std::optional<int64_t> staff_expiry_ GUARDED_BY(staff_expiry_mutex_);
  mutable SharedMutex anchor_mutex_;
  std::optional<StaffAnchor> staff_anchor_ GUARDED_BY(anchor_mutex_);
  Mutex refresh_gate_;  // one staff refresh at a time; guards no data
  mutable SharedMutex request_mutex_;
  std::shared_ptr<HttpClient> request_ GUARDED_BY(request_mutex_);
  mutable SharedMutex stream_mutex_;
  std::shared_ptr<HttpClient> stream_ GUARDED_BY(stream_mutex_);
};

// Bytes read as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace palvo::http
