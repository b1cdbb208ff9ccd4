/*
 * Checks the database file once in the background and saves the unsent queue if the check fails.
 * After a delay that can be interrupted, the thread takes a strong reference to the store and
 * calls `run_check`, which runs SQLite's quick_check on a separate read-only connection. On a
 * problem it writes the live outbox rows as JSON beside the database; either way it records the
 * result under "store:integrity", and a failure's message goes to the report callback.
 * `remove_exports_if_drained` later deletes those JSON files, once the queue has nothing pending
 * or dead.
 */
#include "palvo/store/integrity.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "palvo/store/store.h"

namespace palvo::store::integrity {

namespace fs = std::filesystem;

// An empty path means an in-memory store, which a second connection could not see, so it is an
// error here. The connection is read-only, and a locked file is waited for up to 5 seconds.
Result<std::unique_ptr<Connection>> reader(const std::string& db_path) {
  if (db_path.empty()) return CoreError::db("unable to open database file");
  return Connection::open(
      db_path, OpenOptions{.read_only = true, .create = false, .busy_timeout_ms = 5000, .statement_cache = 4});
}

// Covers the rows that are not acked, in queue order. It takes no lock itself: a caller that
// passes the store's own connection must hold the store's lock. One failed row ends the whole
// export with an error, so a partial array is never returned.
Result<json::Value> live_outbox_json(Connection& conn) {
  auto st = conn.prepare(
      "SELECT seq, id, op_type, idempotency_key, payload, event_at, status, attempts, last_error, depends_on_seq, "
      "till_id\n           FROM outbox WHERE status IN ('pending','inflight','dead') ORDER BY seq");
  if (!st) return st.error();
  json::Value out = json::Value::array();
  for (;;) {
    auto r = st->step();
    if (!r) return r.error();
    if (!*r) break;
    auto seq = st->int64(0);
    auto id = st->text(1);
    auto op = st->text(2);
    auto key = st->text(3);
    auto payload = st->text(4);
    auto event_at = st->text(5);
    auto status = st->text(6);
    auto attempts = st->int64(7);
    auto last_error = st->opt_text(8);
    auto depends = st->opt_int64(9);
    auto till = st->opt_text(10);
    // The column reads are checked together and the first failure in column order is returned. The
    // statement is reset first so it is not left in the middle of its result set.
    for (const CoreError* e : {seq ? nullptr : &seq.error(), id ? nullptr : &id.error(), op ? nullptr : &op.error(),
                               key ? nullptr : &key.error(), payload ? nullptr : &payload.error(),
                               event_at ? nullptr : &event_at.error(), status ? nullptr : &status.error(),
                               attempts ? nullptr : &attempts.error(), last_error ? nullptr : &last_error.error(),
                               depends ? nullptr : &depends.error(), till ? nullptr : &till.error()}) {
      if (e != nullptr) {
        CoreError copy = *e;
        st->reset();
        return copy;
      }
    }
    json::Value o = json::Value::object();
    o.add("attempts", *attempts);
    // The outer `*` opens the Result and the inner one the optional, so a NULL column takes the
    // default `json::Value()` branch instead of being an error.
    o.add("depends_on_seq", *depends ? json::Value(**depends) : json::Value());
    o.add("event_at", *event_at);
    o.add("id", *id);
    o.add("idempotency_key", *key);
    o.add("last_error", *last_error ? json::Value(**last_error) : json::Value());
    o.add("op_type", *op);
    o.add("payload", *payload);
    o.add("seq", *seq);
    o.add("status", *status);
    o.add("till_id", *till ? json::Value(**till) : json::Value());
    out.push(std::move(o));
  }
  return out;
}

namespace {
// Indents by two spaces per level, and the caller has already written the indent of the value's
// first line. For {"a":[1]} the 1 stands on its own line behind four spaces, while empty arrays
// and objects stay on one line as [] and {}.
void pretty_to(std::string& out, const json::Value& v, int depth) {
  auto indent = [&](int d) { out.append(static_cast<size_t>(d) * 2, ' '); };
  if (v.is_array()) {
    if (v.items().empty()) {
      out += "[]";
      return;
    }
    out += "[\n";
    bool first = true;
    for (const auto& item : v.items()) {
      if (!first) out += ",\n";
      first = false;
      indent(depth + 1);
      pretty_to(out, item, depth + 1);
    }
    out += "\n";
    indent(depth);
    out += "]";
  } else if (v.is_object()) {
    if (v.members().empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [k, m] : v.members()) {
      if (!first) out += ",\n";
      first = false;
      indent(depth + 1);
      json::write_string(out, k);
      out += ": ";
      pretty_to(out, m, depth + 1);
    }
    out += "\n";
    indent(depth);
    out += "}";
  } else {
    json::write_to(out, v);
  }
}
}  // namespace

std::string pretty(const json::Value& v) {
  std::string out;
  pretty_to(out, v, 0);
  return out;
}

// Returns how many files were deleted. It uses store operations that take the connection lock, so
// it must not be called while holding a Guard on the same store.
size_t remove_exports_if_drained(Store& store, const std::string& db_path) {
  if (db_path.empty()) return 0;
  auto pending = store.pending_count();
  auto dead = store.dead_count();
  // A count that could not be read is taken as 1, so the exports are kept whenever it is not
  // certain that the queue is drained.
  int64_t p = pending ? *pending : 1;
  int64_t d = dead ? *dead : 1;
  if (p != 0 || d != 0) return 0;
  fs::path path(db_path);
  std::string name = path.filename().string();
  if (name.empty() || !json::is_valid_utf8(name)) return 0;
  fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = name + ".outbox-";
  // Matches are collected first and deleted afterwards, so the directory does not change while it
  // is being iterated.
  std::vector<fs::path> victims;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string n = it->path().filename().string();
    if (!json::is_valid_utf8(n)) continue;
    // For a database "app.db" the prefix "app.db.outbox-" has 14 characters, so a name needs at
    // least 19. The length test comes first because it keeps prefix and suffix from overlapping
    // and `n.size() - 5` from wrapping below zero.
    if (n.size() >= prefix.size() + 5 && n.compare(0, prefix.size(), prefix) == 0 &&
        n.compare(n.size() - 5, 5, ".json") == 0) {
      victims.push_back(it->path());
    }
  }
  size_t removed = 0;
  for (const auto& v : victims) {
    std::error_code rec;
    if (fs::remove(v, rec) && !rec) ++removed;
  }
  return removed;
}

namespace {

// Reads errno, so it has to run before another call can change it; the error paths below fetch the
// text before they close the descriptor.
std::string sys_error() {
  return std::strerror(errno);
}

// Creates the file new (never replacing one), owner-only, writes and syncs it.
std::optional<std::string> write_export(const std::string& path, const std::string& text) {
  // Gives nullopt on success and the system's error text otherwise. With O_EXCL a path that
  // already exists is an error, so an earlier export is never overwritten.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return sys_error();
  size_t off = 0;
  while (off < text.size()) {
    ssize_t n = ::write(fd, text.data() + off, text.size() - off);
    // A write may take only part of the text, so `off` advances by what was accepted and the loop
    // goes on from there. A write interrupted by a signal is simply repeated.
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string e = sys_error();
      ::close(fd);
      return e;
    }
    off += static_cast<size_t>(n);
  }
  // The mode given to `open` is reduced by the process umask; `fchmod` sets exactly 0600.
  if (::fsync(fd) != 0 || ::fchmod(fd, 0600) != 0) {
    std::string e = sys_error();
    ::close(fd);
    return e;
  }
  if (::close(fd) != 0) return sys_error();
  return std::nullopt;
}

}  // namespace

// The caller must not hold a Guard on `store`, since the calls below take its lock. `now` stamps
// both the record and the file name: 1700 gives "ok 1700" or "failed 1700: ..." and an export
// ending in ".outbox-1700.json". A check that cannot run counts as a failed one.
CheckOutcome run_check(Store& store, const std::string& db_path, int64_t now) {
  CheckOutcome out;
  {
    // A connection of its own keeps the store's lock free during a long check. The block closes it
    // before the store is used.
    auto conn = reader(db_path);
    if (!conn) {
      out.problems.push_back("quick_check failed to run: " + conn.error().to_string());
    } else {
      auto st = (*conn)->prepare_uncached("PRAGMA quick_check(8)");
      if (!st) {
        out.problems.push_back("quick_check failed to run: " + st.error().to_string());
      } else {
        // quick_check gives the single row "ok" when it finds nothing and otherwise one row per
        // problem, here at most 8. If stepping fails midway, the rows gathered so far are dropped
        // and only the error is reported.
        std::vector<std::string> rows;
        std::optional<CoreError> failed;
        for (;;) {
          auto r = st->step();
          if (!r) {
            failed = r.error();
            break;
          }
          if (!*r) break;
          rows.push_back(st->as_text(0));
        }
        if (failed) {
          out.problems.push_back("quick_check failed to run: " + failed->to_string());
        } else if (!(rows.empty() || (rows.size() == 1 && rows[0] == "ok"))) {
          out.problems = std::move(rows);
        }
      }
    }
  }
  const std::string ms = std::to_string(now);
  if (out.problems.empty()) {
    out.passed = true;
    (void)store.kv_put("store:integrity", "ok " + ms);
    return out;
  }

  // The store's open connection is tried first, under its lock. Only if that read fails is a fresh
  // read-only connection tried.
  auto exported = store.with_conn([](Connection& c) { return live_outbox_json(c); });
  if (!exported) {
    auto second = reader(db_path);
    if (!second) {
      exported = second.error();
    } else {
      exported = live_outbox_json(**second);
    }
  }
  if (!exported) {
    // A failed export is added behind the check's own findings, so `problems.front()` in the
    // stored record is still the first finding of the check.
    out.problems.push_back("outbox export failed to read: " + exported.error().to_string());
  } else {
    std::string path = db_path + ".outbox-" + ms + ".json";
    if (auto err = write_export(path, pretty(*exported))) {
      out.problems.push_back("outbox export failed to write: " + *err);
    } else {
      out.export_path = path;
    }
  }
  (void)store.kv_put("store:integrity", "failed " + ms + ": " + out.problems.front());
  std::string msg = "local store failed its integrity check: ";
  for (size_t i = 0; i < out.problems.size(); ++i) {
    if (i) msg += "; ";
    msg += out.problems[i];
  }
  msg += "; live outbox exported to ";
  msg += out.export_path ? *out.export_path : std::string("(export failed)");
  out.message = std::move(msg);
  return out;
}

// Shared by the `IntegrityThread` object and its running thread, so it lives until both are done
// with it. The fields above the mutex are set before the thread starts and are read without a
// lock; those marked as guarded change while it runs. The store is held weakly so that waiting
// does not keep it open.
struct IntegrityThread::State {
  std::weak_ptr<Store> store;
  std::string db_path;
  Report report;
  std::chrono::milliseconds delay;
  Clock clock;
  Mutex mutex;
  CondVar cv;
  bool stop GUARDED_BY(mutex) = false;
  bool done GUARDED_BY(mutex) = false;
  std::optional<CheckOutcome> outcome GUARDED_BY(mutex);
};

IntegrityThread::IntegrityThread(std::weak_ptr<Store> store, std::string db_path, Report report,
                                 std::chrono::milliseconds delay, Clock clock)
    : state_(std::make_shared<State>()) {
  state_->store = std::move(store);
  state_->db_path = std::move(db_path);
  state_->report = std::move(report);
  state_->delay = delay;
  state_->clock = clock ? std::move(clock) : Clock(now_ms);
  // The thread gets its own reference to the state and never uses `this`, so it can still finish
  // when the object is destroyed from within `body`.
  thread_ = std::thread([s = state_] { body(s); });
}

IntegrityThread::~IntegrityThread() {
  stop();
}

// Can be called again: once the thread is joined or detached, nothing is left to do. Only the
// initial delay is cut short; a check that is already running is completed, and the join waits for
// it.
void IntegrityThread::stop() {
  {
    // Setting the flag under the mutex means the thread cannot miss it between testing `stop` and
    // going to sleep.
    MutexLock lock(state_->mutex);
    state_->stop = true;
  }
  state_->cv.notify_all();
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();  // destroyed from its own body: it ends right after, on its own state
  } else {
    thread_.join();
  }
}

// True once the thread has finished, which includes being stopped early or finding the store gone.
// The deadline is fixed up front, so wakeups for other reasons do not extend the wait.
bool IntegrityThread::wait_done(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  State& st = *state_;
  MutexLock lock(st.mutex);
  while (!st.done && st.cv.wait_until(st.mutex, deadline) == std::cv_status::no_timeout) {
  }
  return st.done;
}

// Stays empty until a check has completed, and for good if the thread was stopped during the delay
// or the store had already closed.
std::optional<CheckOutcome> IntegrityThread::outcome() const {
  MutexLock lock(state_->mutex);
  return state_->outcome;
}

// Each way out calls `finish`, otherwise `wait_done` would sit out its whole bound.
void IntegrityThread::body(const std::shared_ptr<State>& st) {
  pthread_setname_np(pthread_self(), "palvo-integrity");
  auto finish = [&] {
    {
      MutexLock lock(st->mutex);
      st->done = true;
    }
    st->cv.notify_all();
  };
  bool stopped = false;
  {
    const auto deadline = std::chrono::steady_clock::now() + st->delay;
    MutexLock lock(st->mutex);
    // Leaves the loop on a stop request or when the delay has passed. `stop` is read again under
    // the same lock, so a request arriving right at the deadline still prevents the check.
    while (!st->stop && st->cv.wait_until(st->mutex, deadline) == std::cv_status::no_timeout) {
    }
    stopped = st->stop;
  }
  if (stopped) {
    finish();
    return;
  }
  std::optional<CheckOutcome> result;
  {
    std::shared_ptr<Store> store = st->store.lock();
    if (!store) {
      finish();
      return;
    }
    result = run_check(*store, st->db_path, st->clock());
    // The callback runs on this thread without the state mutex, and only for a failed check.
    if (!result->passed && st->report) st->report(result->message);
    // Dropping the reference may close the store here, which stops this
    // thread's owner from this very thread; `st` keeps what is used below.
  }
  {
    MutexLock lock(st->mutex);
    // Stored before `finish` sets `done`, so whoever sees `wait_done` succeed also finds the
    // outcome.
    st->outcome = std::move(result);
  }
  finish();
}

}  // namespace palvo::store::integrity
