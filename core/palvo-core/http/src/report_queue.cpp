#include "palvo/http/report_queue.h"

#include <algorithm>

#include "palvo/http/net.h"

namespace palvo::http::obs {

namespace {

std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

Result<int64_t> sentry_enqueue(store::Store& store, std::string_view envelope, int64_t created_at_ms) {
  return store.with_conn([&](store::Connection& c) -> Result<int64_t> {
    auto st = c.prepare("INSERT INTO sentry_outbox(envelope, created_at) VALUES(?1, ?2)");
    if (!st) return st.error();
    if (auto r = st->bind_blob(1, bytes_of(envelope)).bind(2, created_at_ms).run(); !r) return r.error();
    return c.last_insert_rowid();
  });
}

Result<std::vector<DueRow>> sentry_due(store::Store& store, int64_t now_ms, int64_t limit) {
  return store.with_conn([&](store::Connection& c) -> Result<std::vector<DueRow>> {
    auto st = c.prepare(
        "SELECT id, attempts, envelope FROM sentry_outbox WHERE next_attempt_at <= ?1 ORDER BY id ASC LIMIT ?2");
    if (!st) return st.error();
    st->bind(1, now_ms).bind(2, limit);
    std::vector<DueRow> rows;
    while (true) {
      auto row = st->step();
      if (!row) return row.error();
      if (!*row) break;
      auto id = st->int64(0);
      auto attempts = st->int64(1);
      auto envelope = st->blob(2);
      if (!id) return id.error();
      if (!attempts) return attempts.error();
      if (!envelope) return envelope.error();
      rows.push_back(DueRow{*id, *attempts, std::string(envelope->begin(), envelope->end())});
    }
    return rows;
  });
}

Status sentry_drop(store::Store& store, int64_t id) {
  return store.with_conn([&](store::Connection& c) -> Status {
    auto st = c.prepare("DELETE FROM sentry_outbox WHERE id = ?1");
    if (!st) return st.error();
    return st->bind(1, id).run();
  });
}

Status sentry_defer(store::Store& store, int64_t id, int64_t next_attempt_at_ms) {
  return store.with_conn([&](store::Connection& c) -> Status {
    auto st = c.prepare("UPDATE sentry_outbox SET attempts = attempts + 1, next_attempt_at = ?2 WHERE id = ?1");
    if (!st) return st.error();
    return st->bind(1, id).bind(2, next_attempt_at_ms).run();
  });
}

Status sentry_defer_all(store::Store& store, int64_t until_ms) {
  return store.with_conn([&](store::Connection& c) -> Status {
    auto st = c.prepare("UPDATE sentry_outbox SET next_attempt_at = ?1 WHERE next_attempt_at < ?1");
    if (!st) return st.error();
    return st->bind(1, until_ms).run();
  });
}

Result<uint32_t> sentry_prune(store::Store& store, int64_t cutoff_ms, uint32_t keep) {
  return store.with_conn([&](store::Connection& c) -> Result<uint32_t> {
    auto old = c.prepare("DELETE FROM sentry_outbox WHERE created_at < ?1");
    if (!old) return old.error();
    if (auto r = old->bind(1, cutoff_ms).run(); !r) return r.error();
    const int64_t first = c.changes();
    auto extra = c.prepare(
        "DELETE FROM sentry_outbox WHERE id NOT IN (SELECT id FROM sentry_outbox ORDER BY id DESC LIMIT ?1)");
    if (!extra) return extra.error();
    if (auto r = extra->bind(1, static_cast<int64_t>(keep)).run(); !r) return r.error();
    return static_cast<uint32_t>(first + c.changes());
  });
}

Result<uint32_t> sentry_pending_count(store::Store& store) {
  return store.with_conn([&](store::Connection& c) -> Result<uint32_t> {
    auto st = c.prepare("SELECT COUNT(*) FROM sentry_outbox");
    if (!st) return st.error();
    auto row = st->step();
    if (!row) return row.error();
    return static_cast<uint32_t>(st->as_int64(0));
  });
}

int64_t row_backoff_ms(int64_t attempts_before) {
  const int64_t exponent = std::min<int64_t>(std::max<int64_t>(attempts_before, 0), 5);
  return std::min<int64_t>(15000 * (int64_t{1} << exponent), 300000);
}

int64_t throttle_ms(const std::string* retry_after) {
  if (retry_after == nullptr || !net::is_visible_ascii(*retry_after)) return 60000;
  std::string_view s = *retry_after;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 60000;
  int64_t seconds = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 60000;
    seconds = std::min<int64_t>(seconds * 10 + (c - '0'), 1000000);  // anything this big is clamped below
  }
  if (negative) seconds = -seconds;
  return std::clamp<int64_t>(seconds, 1, 3600) * 1000;
}

std::chrono::milliseconds next_wait(int pass_result, std::chrono::milliseconds current) {
  switch (pass_result) {
    case 1:
      return kProgressWait;
    case 2:
      return std::clamp(current * 2, kMinBackoffWait, kMaxBackoffWait);
    default:
      return kIdleWait;
  }
}

bool EnvelopeChannel::try_push(std::string envelope) {
  {
    MutexLock lock(mutex_);
    if (closed_ || queue_.size() >= kChannelCapacity) return false;
    queue_.push_back(std::move(envelope));
  }
  cv_.notify_one();
  return true;
}

std::optional<std::string> EnvelopeChannel::pop_for(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  MutexLock lock(mutex_);
  while (queue_.empty() && !closed_ && cv_.wait_until(mutex_, deadline) == std::cv_status::no_timeout) {
  }
  if (queue_.empty()) return std::nullopt;
  std::string out = std::move(queue_.front());
  queue_.pop_front();
  return out;
}

std::optional<std::string> EnvelopeChannel::try_pop() {
  MutexLock lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  std::string out = std::move(queue_.front());
  queue_.pop_front();
  return out;
}

void EnvelopeChannel::close() {
  {
    MutexLock lock(mutex_);
    closed_ = true;
  }
  cv_.notify_all();
}

bool EnvelopeChannel::closed() const {
  MutexLock lock(mutex_);
  return closed_;
}

void SqliteTransport::queue(std::string envelope) {
  if (envelope.empty() || envelope.size() > kMaxEnvelopeBytes) return;
  (void)channel_->try_push(std::move(envelope));
}

bool SqliteTransport::flush(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    auto count = sentry_pending_count(*store_);
    if (!count || *count == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::shared_ptr<HttpClient> build_uploader() {
  ClientSettings settings;
  settings.connect_timeout = std::chrono::milliseconds(5000);
  settings.total_timeout = std::chrono::milliseconds(20000);
  settings.user_agent = std::string(kUserAgent);
  auto client = HttpClient::create(std::move(settings));
  if (!client) return nullptr;
  return *client;
}

ReportWorker::ReportWorker(std::shared_ptr<EnvelopeChannel> channel, std::shared_ptr<store::Store> store,
                           UploadTarget target, std::shared_ptr<HttpClient> uploader,
                           std::shared_ptr<const Clock> clock)
    : channel_(std::move(channel)),
      store_(std::move(store)),
      target_(std::move(target)),
      uploader_(std::move(uploader)),
      clock_(clock ? std::move(clock) : system_clock()) {}

void ReportWorker::persist(std::string_view envelope) {
  const int64_t now = clock_->wall_ms();
  if (sentry_enqueue(*store_, envelope, now)) return;
  held_.push_back(Held{next_serial_++, std::string(envelope), now, 0, 0});
  prune_held(now);
}

void ReportWorker::prune_held(int64_t now_ms) {
  std::erase_if(held_, [&](const Held& h) { return h.created_at < now_ms - kAgeCapMs; });
  while (held_.size() > kRowCap) held_.pop_front();
}

int ReportWorker::drain_once() {
  const int64_t now = clock_->wall_ms();
  // What is due: the table's rows (those a read-only store could not mark
  // held back by what the worker noted of them), then the reports held in memory.
  struct Due {
    std::optional<int64_t> row;      // the table's row id
    std::optional<uint64_t> serial;  // or the held report's
    int64_t attempts = 0;
    std::string envelope;
  };
  std::vector<DueRow> rows;
  if (now >= table_until_) {
    if (auto read = sentry_due(*store_, now, kRowsPerPass + static_cast<int64_t>(row_notes_.size())))
      rows = std::move(*read);
  }
  std::vector<Due> due;
  for (DueRow& row : rows) {
    const auto note = row_notes_.find(row.id);
    if (note != row_notes_.end() && note->second.until > now) continue;
    if (due.size() >= static_cast<size_t>(kRowsPerPass)) break;
    const int64_t attempts = row.attempts + (note != row_notes_.end() ? note->second.attempts : 0);
    due.push_back(Due{row.id, std::nullopt, attempts, std::move(row.envelope)});
  }
  for (const Held& h : held_) {
    if (due.size() >= static_cast<size_t>(kRowsPerPass)) break;
    if (h.next_attempt_at <= now) due.push_back(Due{std::nullopt, h.serial, h.attempts, h.envelope});
  }
  if (due.empty()) return 0;
  const auto held_of = [this](uint64_t serial) {
    return std::find_if(held_.begin(), held_.end(), [serial](const Held& h) { return h.serial == serial; });
  };
  const auto settle = [&](const Due& d) {
    if (d.row) {
      if (!sentry_drop(*store_, *d.row)) row_notes_[*d.row].until = INT64_MAX;
    } else if (auto it = held_of(*d.serial); it != held_.end()) {
      held_.erase(it);
    }
  };
  bool progress = false;
  for (const Due& d : due) {
    HttpRequest request;
    request.method = "POST";
    request.url = target_.endpoint;
    request.headers = {{"X-Sentry-Auth", target_.auth_header}, {"Content-Type", "application/x-sentry-envelope"}};
    request.body_kind = HttpRequest::BodyKind::Bytes;
    request.body = d.envelope;
    // The answer's body is not used: read past it without keeping it.
    int status = 0;
    HeaderList head;
    StreamCallbacks callbacks{[&](uint16_t s, const HeaderList& h) {
                                status = s;
                                head = h;
                              },
                              [](std::string_view) { return true; }};
    (void)uploader_->stream(request, callbacks);
    if (status >= 200 && status <= 299) {
      settle(d);
      progress = true;
      continue;
    }
    if (status == 429) {
      const std::string* retry_after = nullptr;
      for (const auto& [name, value] : head) {
        if (name == "retry-after") {
          retry_after = &value;
          break;
        }
      }
      const int64_t until = clock_->wall_ms() + throttle_ms(retry_after);
      if (!sentry_defer_all(*store_, until)) table_until_ = until;
      for (Held& h : held_) h.next_attempt_at = std::max(h.next_attempt_at, until);
      return 2;
    }
    if (status >= 400 && status <= 499) {
      settle(d);  // refused for good
      progress = true;
      continue;
    }
    const int64_t next = clock_->wall_ms() + row_backoff_ms(d.attempts);
    if (d.row) {
      if (!sentry_defer(*store_, *d.row, next)) {
        RowNote& note = row_notes_[*d.row];
        note.attempts += 1;
        note.until = next;
      }
    } else if (auto it = held_of(*d.serial); it != held_.end()) {
      it->attempts += 1;
      it->next_attempt_at = next;
    }
    return progress ? 1 : 2;
  }
  return 1;
}

void ReportWorker::run() {
  while (true) {
    if (auto first = channel_->pop_for(wait_)) {
      persist(*first);
      while (auto more = channel_->try_pop()) persist(*more);
    }
    if (channel_->closed()) {
      while (auto more = channel_->try_pop()) persist(*more);
      (void)drain_once();
      return;
    }
    (void)sentry_prune(*store_, clock_->wall_ms() - kAgeCapMs, kRowCap);
    prune_held(clock_->wall_ms());
    wait_ = next_wait(drain_once(), wait_);
  }
}

}  // namespace palvo::http::obs
