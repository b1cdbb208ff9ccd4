#pragma once
// Error reports of the native core to the outside error-tracking service.
//
// Off by default: reporting starts only when PALVO_SENTRY_DSN holds a valid
// address (https, or plain http towards a loopback address). Nothing here ever
// sends anything itself: events become envelopes that the report queue
// (report_queue.h) writes to the database first and uploads later.
//
// What leaves the process: an event is given the frames of the thread that
// captured it, the files they run in and the system's and the machine's
// description (stack_trace.h); then the hook strips personal data (denied
// keys, e-mail addresses, phone and account numbers, the user's e-mail, name
// and address) and secrets (bearer tokens, long hex or base64 runs, URL query
// strings), from the frames' names and files too; the envelope then carries
// only an allow-list of event fields and never request data or bodies.
//
// Thread-safety: every function may be called from any thread. Reporting
// never fails its caller and never reaches the user.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/http/report_queue.h"
#include "palvo/http/stack_trace.h"
#include "palvo/json.h"
#include "palvo/store/store.h"

namespace palvo::http::obs {

inline constexpr int kLevelDebug = 0;
inline constexpr int kLevelInfo = 1;
inline constexpr int kLevelWarning = 2;
inline constexpr int kLevelError = 3;
inline constexpr int kLevelFatal = 4;
inline constexpr int64_t kSiteIntervalMs = 300000;  // one background report per site every 5 minutes
inline constexpr size_t kMaxBreadcrumbs = 30;

// --- Scrubbing.
// A key is denied when its ASCII-lower-cased form contains one of the denied fragments.
bool is_denied_key(std::string_view key);
// E-mail-like and number-like words replaced; nothing when the text needs no change.
std::optional<std::string> scrub_text(std::string_view text);
// Bearer tokens, hex runs of 32 or more, base64-like runs of 40 or more (mixed
// case and digits), and the query strings of URLs; nothing when unchanged.
std::optional<std::string> scrub_secrets(std::string_view text);
// Scrubs a JSON value in place (denied keys become "[redacted]").
void redact_value(json::Value& value);
// Milliseconds since the Unix epoch, UTC.
int64_t now_ms();

// --- Events.
struct Breadcrumb {
  std::string message;
  std::string category;
  json::Value data = json::Value::object();
};
struct ExceptionInfo {
  std::string type;
  std::string value;
};
struct EventUser {
  std::optional<std::string> id;
  std::optional<std::string> email;
  std::optional<std::string> username;
  std::optional<std::string> ip_address;
  json::Value other = json::Value::object();
};
struct Event {
  std::string event_id;  // 32 lower-case hex digits
  int64_t timestamp_ms = 0;
  int level = kLevelError;
  std::optional<std::string> message;
  std::vector<std::string> fingerprint;
  std::string logger;
  std::map<std::string, std::string> tags;
  json::Value extra = json::Value::object();
  std::optional<EventUser> user;
  std::vector<Breadcrumb> breadcrumbs;
  std::vector<ExceptionInfo> exceptions;
  std::string server_name;
  std::string release;
  std::string environment;
  // Where it was captured, oldest frame first (the capturing thread's, unless
  // the event brings its own), that thread, and the files its frames run in.
  std::vector<StackFrame> stacktrace;
  std::optional<ThreadInfo> thread;
  std::vector<DebugImage> debug_images;
  json::Value contexts = json::Value::object();  // "os" and "device" (machine_contexts()) unless set
  json::Value request;  // never serialised
};

// The hook every event passes before it is queued. Never discards an event.
void before_send(Event& event);

// --- Address.
struct Dsn {
  std::string scheme;
  std::string public_key;
  std::optional<std::string> secret_key;
  std::string host;
  std::optional<std::string> port;
  std::string path;  // "/" or "/sub/"
  std::string project_id;

  std::string endpoint() const;
  std::string auth_header(double timestamp_seconds) const;
};
// "scheme://public[:secret]@host[:port]/[path/]project"; https, or http
// towards a loopback address only.
Result<Dsn> parse_dsn(std::string_view text);

// The envelope of one event: only the allow-listed fields.
std::string serialize_envelope(const Event& event);

// --- The report client.
struct ReporterOptions {
  std::string environment;
  std::string db_path;       // empty: the store lives in memory
  bool start_worker = true;  // tests drive the worker themselves
  std::shared_ptr<const Clock> clock = system_clock();
};

class Reporter {
 public:
  Reporter(std::shared_ptr<store::Store> store, Dsn dsn, ReporterOptions options);
  // Closes the channel and waits for the worker's last pass.
  ~Reporter();
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // A background report of a site, at most one per site every 5 minutes.
  void capture_bg(std::string_view site, int level, std::string_view message);
  // Scope tags, defaults, the stack trace and the machine, the hook, then the queue.
  void capture(Event event);
  // The same, for reporting code of its own: `from` is the return address
  // taken at its entry, where the event's frames start (current_stack).
  void capture_bg_from(std::string_view site, int level, std::string_view message, const void* from);
  void capture_from(Event event, const void* from);
  SqliteTransport& transport() { return *transport_; }
  std::shared_ptr<EnvelopeChannel> channel() const { return channel_; }
  // Leaves the worker thread running for the life of the process.
  void detach_worker();

 private:
  std::shared_ptr<store::Store> store_;
  Dsn dsn_;
  ReporterOptions options_;
  std::map<std::string, std::string> scope_tags_;
  std::shared_ptr<EnvelopeChannel> channel_ = std::make_shared<EnvelopeChannel>();
  std::unique_ptr<SqliteTransport> transport_;
  std::thread worker_;
  Mutex last_seen_mutex_;
  std::map<std::string, int64_t, std::less<>> last_seen_ GUARDED_BY(last_seen_mutex_);
};

// --- Process-wide reporting.
// Starts reporting once, when PALVO_SENTRY_DSN holds a valid address; gives
// whether reporting is on. A start without a usable address leaves
// everything off, and a later call reads the variable again.
bool init(std::shared_ptr<store::Store> store, std::string_view environment, std::string_view db_path);
bool enabled();
void capture_bg(std::string_view site, int level, std::string_view message);
void capture_bg_warning(std::string_view site, std::string message);
// A fault caught where it would otherwise end the process (an operation that
// failed at the bridge and was answered with a panic): a fatal event, then
// at most 2 s for the queue to take it. Nothing while reporting is off.
void capture_panic(std::string_view what) noexcept;

}  // namespace palvo::http::obs
