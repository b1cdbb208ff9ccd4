#pragma once
// The error-report queue: reports are never sent when they are captured. The
// capturing thread only puts the envelope on a bounded in-memory channel; one
// worker thread ("palvo-sentry") writes each envelope into the store's table
// `sentry_outbox` first and uploads due rows later, deleting a row once the
// service took it or refused it for good and deferring it with back-off
// otherwise. A terminal's normal state is offline: reports are kept on disk
// like money and drained when the service can be reached. An envelope the
// table does not take (a store opened read-only because it is newer than this
// build) is kept in memory instead and sent from there under the same rules.
//
// Thread-safety: SqliteTransport::queue never blocks and may be called from
// any thread. The worker is the channel's only receiver and the only writer
// of the table; each store operation takes the store's connection lock for
// its own statements only, never across an upload.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/http/api_client.h"
#include "palvo/http/http_client.h"
#include "palvo/store/store.h"

namespace palvo::http::obs {

inline constexpr size_t kChannelCapacity = 128;
inline constexpr size_t kMaxEnvelopeBytes = 524288;
inline constexpr int64_t kRowsPerPass = 8;
inline constexpr int64_t kAgeCapMs = 1209600000;  // 14 days
inline constexpr uint32_t kRowCap = 200;
inline constexpr std::chrono::milliseconds kFirstWait{30000};
inline constexpr std::chrono::milliseconds kProgressWait{250};
inline constexpr std::chrono::milliseconds kIdleWait{30000};
inline constexpr std::chrono::milliseconds kMinBackoffWait{15000};
inline constexpr std::chrono::milliseconds kMaxBackoffWait{300000};

// --- Table operations (each takes the store's connection lock for its statements).
struct DueRow {
  int64_t id = 0;
  int64_t attempts = 0;
  std::string envelope;
};
Result<int64_t> sentry_enqueue(store::Store& store, std::string_view envelope, int64_t created_at_ms);
Result<std::vector<DueRow>> sentry_due(store::Store& store, int64_t now_ms, int64_t limit);
Status sentry_drop(store::Store& store, int64_t id);
Status sentry_defer(store::Store& store, int64_t id, int64_t next_attempt_at_ms);
Status sentry_defer_all(store::Store& store, int64_t until_ms);
Result<uint32_t> sentry_prune(store::Store& store, int64_t cutoff_ms, uint32_t keep);
Result<uint32_t> sentry_pending_count(store::Store& store);

// Row back-off after a failed upload: 15 s x 2^min(attempts, 5), at most 300 s.
int64_t row_backoff_ms(int64_t attempts_before);
// A 429's retry-after in milliseconds: whole seconds within 1..3600, else 60 s.
int64_t throttle_ms(const std::string* retry_after);
// The worker's next wait after a pass: 1 (progress) 250 ms, 2 (back off)
// twice the current wait within 15 s .. 300 s, 0 (nothing due) 30 s.
std::chrono::milliseconds next_wait(int pass_result, std::chrono::milliseconds current);

// The bounded envelope channel between capturing threads and the worker.
class EnvelopeChannel {
 public:
  // False when full or closed; never blocks.
  bool try_push(std::string envelope);
  // Waits up to `limit` for an envelope; none on time-out or when closed and empty.
  std::optional<std::string> pop_for(std::chrono::milliseconds limit);
  std::optional<std::string> try_pop();
  // The sending side is gone: wakes the receiver.
  void close();
  bool closed() const;

 private:
  mutable Mutex mutex_;
  CondVar cv_;
  std::deque<std::string> queue_ GUARDED_BY(mutex_);
  bool closed_ GUARDED_BY(mutex_) = false;
};

// What the report client hands finished envelopes to.
class SqliteTransport {
 public:
  SqliteTransport(std::shared_ptr<EnvelopeChannel> channel, std::shared_ptr<store::Store> store)
      : channel_(std::move(channel)), store_(std::move(store)) {}
  // Drops an empty or oversized envelope, or one that finds the channel full.
  void queue(std::string envelope);
  // True once the table is empty (or cannot be counted); false when the
  // time-out passed with rows left. Polls every 50 ms.
  bool flush(std::chrono::milliseconds timeout);
  bool shutdown(std::chrono::milliseconds timeout) { return flush(timeout); }

 private:
  std::shared_ptr<EnvelopeChannel> channel_;
  std::shared_ptr<store::Store> store_;
};

// Where and how the worker uploads.
struct UploadTarget {
  std::string endpoint;     // envelope endpoint URL
  std::string auth_header;  // X-Sentry-Auth value
};

// The worker's HTTP client: the API client's TLS rules, connect 5 s, whole
// request 20 s, User-Agent palvo-core/0.1.0. None when it cannot be built.
std::shared_ptr<HttpClient> build_uploader();

class ReportWorker {
 public:
  ReportWorker(std::shared_ptr<EnvelopeChannel> channel, std::shared_ptr<store::Store> store, UploadTarget target,
               std::shared_ptr<HttpClient> uploader, std::shared_ptr<const Clock> clock = system_clock());

  // Writes one envelope to the table (creation time now); when the table
  // does not take it, it is held in memory (the newest 200 at most).
  void persist(std::string_view envelope);
  // One upload pass over at most 8 due reports, the table's first, then
  // those held in memory: 0 nothing due, 1 progress, 2 back off.
  int drain_once();
  // The reports held in memory.
  size_t held() const { return held_.size(); }
  // The loop: wait (an arriving envelope ends the wait), persist whatever
  // waits, prune, upload, choose the next wait. Ends when the channel closes.
  void run();
  std::chrono::milliseconds current_wait() const { return wait_; }

 private:
  std::shared_ptr<EnvelopeChannel> channel_;
  std::shared_ptr<store::Store> store_;
  UploadTarget target_;
  std::shared_ptr<HttpClient> uploader_;
  std::shared_ptr<const Clock> clock_;
  std::chrono::milliseconds wait_ = kFirstWait;

  // A report the table did not take, with the row's own bookkeeping.
  struct Held {
    uint64_t serial = 0;
    std::string envelope;
    int64_t created_at = 0;
    int64_t attempts = 0;
    int64_t next_attempt_at = 0;
  };
  void prune_held(int64_t now_ms);
  std::deque<Held> held_;
  uint64_t next_serial_ = 0;
  // What the store would not record of a row (a read-only store): its
  // failed attempts and the time before which it is not tried, the end of
  // time once the service has settled it; and the hold of a throttle.
  struct RowNote {
    int64_t attempts = 0;
    int64_t until = 0;
  };
  std::map<int64_t, RowNote> row_notes_;
  int64_t table_until_ = 0;
};

}  // namespace palvo::http::obs
