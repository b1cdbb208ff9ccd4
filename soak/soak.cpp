// The soak of the offline path: the native core's command queue against a
// local service that fails on purpose, with the terminal killed at random.
//
//   palvo_soak [--kills N] [--seed S] [--dir DIR]
//
// The supervisor runs the service (127.0.0.1, a free port) and starts this
// program again as the terminal ("drive"): a core object over one database
// file that opens tills, sells on them and closes them, queueing each as a
// command, and drains the queue to the service. After a random time the
// supervisor kills the terminal with SIGKILL and starts it again, N times.
// While it does, the service drops connections (before or after taking the
// command), delays its answers, answers 5xx and captive-portal pages, each by
// a seeded draw. Then the faults stop, a last terminal ("settle") drains what
// is left, and the supervisor checks the outcome and prints one line:
//
//   soak: kills=… commands=… delivered=… duplicates=… losses=… … integrity=ok
//
// A command is accepted once its enqueue committed: every accepted command
// must reach the service exactly once (its idempotency key taken once, and no
// command taken under two keys), every command the terminal wrote down as
// queued must be in the queue (a journal the terminal appends to after each
// commit), every acknowledged sale and till must be in the ledger once, and
// the database must pass SQLite's integrity check. The exit code is 0 only
// then.
//
// The terminal does not wait out the queue's retry delays: before each drain
// it makes every waiting row due, as if the delay had passed.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "palvo/core/palvo_core.h"
#include "palvo/json.h"
#include "palvo/store/store.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "00000000-0000-4000-8000-00000000a001";
constexpr const char* kBranch = "00000000-0000-4000-8000-0000000000b1";

// ---- The service -------------------------------------------------------------------------------

struct Faults {
  bool on = true;
  uint64_t dropped_before = 0, dropped_after = 0, delayed = 0, server_errors = 0, portal_pages = 0;
  uint64_t total() const { return dropped_before + dropped_after + delayed + server_errors + portal_pages; }
};

struct Taken {
  std::string op;
  std::string ref;  // the command's own mark inside its request
  std::string answer;
  int64_t seq = 0;
};

class Service {
 public:
  explicit Service(uint64_t seed) : rng_(seed) {
    server_.Post("/sync/replay", [this](const httplib::Request& req, httplib::Response& res) { replay(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket listens once bound; the loop that accepts starts on its
    // thread (stop() before it runs would leave it running).
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~Service() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void faults(bool on) {
    std::lock_guard lock(mutex_);
    faults_.on = on;
  }

  // f(taken by key, keys taken by command mark, deliveries, faults), under the service's lock.
  template <typename F>
  auto inspect(F f) {
    std::lock_guard lock(mutex_);
    return f(taken_, keys_by_ref_, deliveries_, faults_);
  }

 private:
  enum class Fault { none, drop_before, drop_after, delay, server_error, portal };

  Fault draw() {
    if (!faults_.on) return Fault::none;
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
    if (roll < 6) return Fault::drop_before;
    if (roll < 12) return Fault::drop_after;
    if (roll < 20) return Fault::delay;
    if (roll < 27) return Fault::server_error;
    if (roll < 32) return Fault::portal;
    return Fault::none;
  }

  // A reply that never completes: the connection closes after the headers.
  static void drop(httplib::Response& res) {
    res.set_content_provider(
        64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
  }

  void replay(const httplib::Request& req, httplib::Response& res) {
    Fault fault;
    int delay_ms = 0;
    {
      std::lock_guard lock(mutex_);
      ++deliveries_;
      fault = draw();
      if (fault == Fault::delay) delay_ms = std::uniform_int_distribution<int>(20, 400)(rng_);
      switch (fault) {
        case Fault::drop_before:
          ++faults_.dropped_before;
          break;
        case Fault::drop_after:
          ++faults_.dropped_after;
          break;
        case Fault::delay:
          ++faults_.delayed;
          break;
        case Fault::server_error:
          ++faults_.server_errors;
          break;
        case Fault::portal:
          ++faults_.portal_pages;
          break;
        case Fault::none:
          break;
      }
    }
    if (fault == Fault::drop_before) return drop(res);
    if (fault == Fault::server_error) {
      res.status = 503;
      res.set_content(R"({"error":"Service Unavailable"})", "application/json");
      return;
    }
    if (fault == Fault::portal) {
      res.set_content("<html><body><form>Sign in to the guest network</form></body></html>", "text/html");
      return;
    }
    if (fault == Fault::delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    const Taken t = take(req);
    if (fault == Fault::drop_after) return drop(res);
    res.set_header("X-Palvo-Sync-Seq", std::to_string(t.seq));
    res.set_content(t.answer, "application/json");
  }

  // Takes a command once per idempotency key; a key seen again gets the
  // first answer again.
  Taken take(const httplib::Request& req) {
    const std::string key = req.get_header_value("Idempotency-Key");
    std::lock_guard lock(mutex_);
    if (auto it = taken_.find(key); it != taken_.end()) return it->second;
    auto body = palvo::json::parse(req.body);
    Taken t;
    std::string till_id;
    if (body && body.value().is_object()) {
      const auto* op = body.value().find("op");
      if (op != nullptr && op->is_string()) t.op = op->text();
      const auto* request = body.value().find("request");
      if (request != nullptr && request->is_object()) {
        if (const auto* ref = request->find("soak_ref"); ref != nullptr && ref->is_string()) t.ref = ref->text();
      }
      if (const auto* till = body.value().find("till_id"); till != nullptr && till->is_string()) till_id = till->text();
    }
    t.seq = ++next_seq_;
    palvo::json::Value answer = palvo::json::Value::object();
    if (t.op == "open_till") {
      answer.add("id", "srv-till-" + std::to_string(t.seq));
      answer.add("status", "open");
    } else if (t.op == "create_order") {
      answer.add("id", "srv-order-" + std::to_string(t.seq));
      answer.add("order_number", t.seq);
      answer.add("status", "completed");
    } else if (t.op == "close_till") {
      palvo::json::Value till = palvo::json::Value::object();
      till.add("id", till_id);
      till.add("status", "closed");
      answer.add("till", std::move(till));
    } else {
      answer.add("id", "srv-" + std::to_string(t.seq));
    }
    t.answer = palvo::json::write(answer);
    if (!t.ref.empty()) keys_by_ref_[t.ref].insert(key);
    return taken_.emplace(key, std::move(t)).first->second;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::mt19937_64 rng_;
  Faults faults_;
  std::map<std::string, Taken> taken_;
  std::map<std::string, std::set<std::string>> keys_by_ref_;
  uint64_t deliveries_ = 0;
  int64_t next_seq_ = 0;
};

// ---- The terminal ------------------------------------------------------------------------------

std::string uuid(std::mt19937_64& rng) {
  const uint64_t a = rng(), b = rng();
  char out[37];
  std::snprintf(out, sizeof out, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return out;
}

std::string now_text() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%S+00:00", &tm);
  return out;
}

// The till the queue last opened and did not close yet, from the queue itself.
std::optional<std::string> open_till(palvo::store::Store& store) {
  auto found = store.with_conn([](palvo::store::Connection& c) -> palvo::Result<std::optional<std::string>> {
    auto st = c.prepare(
        "SELECT op_type, till_id FROM outbox WHERE op_type IN ('open_till','close_till') ORDER BY seq DESC LIMIT 1");
    if (!st) return st.error();
    auto row = st->step();
    if (!row || !*row) return std::optional<std::string>();
    if (st->as_text(0) != "open_till") return std::optional<std::string>();
    return std::optional<std::string>(st->as_text(1));
  });
  if (!found) std::exit(7);  // the store fails: the terminal stops here
  return found.value();
}

void make_due(palvo::store::Store& store) {
  (void)store.with_conn(
      [](palvo::store::Connection& c) { return c.exec("UPDATE outbox SET next_attempt_at=0 WHERE status='pending'"); });
}

std::shared_ptr<palvo::PalvoCore> open_core(const std::string& db, const std::string& url) {
  palvo::CoreOptions options;
  options.use_secret_service = false;
  auto core = palvo::PalvoCore::create(palvo::PalvoConfig{url, "prod", db, "en", std::nullopt}, options);
  if (!core) {
    std::fprintf(stderr, "soak: the core does not open: %s\n", core.error().debug_string().c_str());
    std::exit(3);
  }
  palvo::session::SessionState s;
  s.snapshot.user_id = kUser;
  s.snapshot.display_name = "Soak";
  s.snapshot.branch_id = kBranch;
  // Restored as a stored session is, so that the queue sends with its token.
  s.token = "soak-token";
  if (!core.value()->session().restore(s.to_blob())) {
    std::fprintf(stderr, "soak: the session does not restore\n");
    std::exit(3);
  }
  return core.value();
}

// Queues commands and drains until killed.
int drive(const std::string& db, const std::string& url, const std::string& journal_path, uint64_t seed) {
  auto core = open_core(db, url);
  auto& store = core->store();
  std::mt19937_64 rng(seed);
  const int journal = ::open(journal_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (journal < 0) return 4;
  auto note = [&](const std::string& line) {
    const std::string text = line + "\n";
    if (::write(journal, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(4);
    ::fsync(journal);
  };
  for (uint64_t step = 0;; ++step) {
    const auto till = open_till(store);
    palvo::store::NewOutboxOp op;
    op.id = uuid(rng);
    op.idempotency_key = uuid(rng);
    op.event_at = now_text();
    const auto stamp = core->sync().outbox_meta();
    op.user_id = stamp.user_id;
    op.clock_offset_ms = stamp.clock_offset_ms;
    palvo::json::Value request = palvo::json::Value::object();
    request.add("soak_ref", op.id);
    palvo::json::Value payload = palvo::json::Value::object();
    const int roll = std::uniform_int_distribution<int>(0, 9)(rng);
    if (!till) {
      op.op_type = "open_till";
      op.till_id = uuid(rng);
      op.entity_type = "till";
      op.entity_id = op.till_id;
      request.add("branch_id", kBranch);
      request.add("opening_cash", int64_t{50000});
      request.add("opened_at", op.event_at);
      payload.add("branch_id", kBranch);
      payload.add("request", std::move(request));
    } else if (roll < 8) {
      op.op_type = "create_order";
      op.till_id = *till;
      op.entity_type = "order";
      op.entity_id = op.id;
      request.add("branch_id", kBranch);
      request.add("till_id", *till);
      palvo::json::Value item = palvo::json::Value::object();
      item.add("menu_item_id", "00000000-0000-4000-8000-0000000000d1");
      item.add("quantity", static_cast<int64_t>(1 + roll));
      palvo::json::Value items = palvo::json::Value::array();
      items.push(std::move(item));
      request.add("items", std::move(items));
      request.add("payment_method", "cash");
      request.add("created_at", op.event_at);
      payload.add("request", std::move(request));
    } else {
      op.op_type = "close_till";
      op.till_id = *till;
      op.entity_type = "till";
      op.entity_id = *till;
      request.add("closing_cash_declared", int64_t{50000});
      request.add("closed_at", op.event_at);
      payload.add("till_id", *till);
      payload.add("request", std::move(request));
    }
    op.payload = palvo::json::write(payload);
    if (!store.enqueue(op)) return 5;
    note(op.id);
    if (step % 3 == 2) {
      make_due(store);
      (void)core->sync().drain();
    }
    // A till's pace: a command every few tens of milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

// Drains what is left, faults off; 0 once nothing waits.
int settle(const std::string& db, const std::string& url) {
  auto core = open_core(db, url);
  for (int round = 0; round < 2000; ++round) {
    auto left = core->store().pending_count();
    if (left && *left == 0) return 0;
    make_due(core->store());
    (void)core->sync().drain();
  }
  return 6;
}

// ---- The check ---------------------------------------------------------------------------------

struct Row {
  std::string id, op, key, status;
};

std::vector<Row> outbox_rows(sqlite3* db) {
  std::vector<Row> out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, op_type, idempotency_key, status FROM outbox", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto col = [&](int i) {
      const auto* text = sqlite3_column_text(st, i);
      return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
    };
    out.push_back({col(0), col(1), col(2), col(3)});
  }
  sqlite3_finalize(st);
  return out;
}

// The count a query gives, with `value` (when given) bound to its one parameter.
int64_t count(sqlite3* db, const char* sql, const std::string* value = nullptr) {
  sqlite3_stmt* st = nullptr;
  int64_t n = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
    if (value != nullptr) sqlite3_bind_text(st, 1, value->c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
  }
  sqlite3_finalize(st);
  return n;
}

std::string integrity(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    if (!out.empty()) out += "; ";
    out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  return out;
}

pid_t start(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  return pid;
}

int supervise(int kills, uint64_t seed, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string db = (dir / "soak.db").string();
  const std::string journal = (dir / "journal").string();
  Service service(seed);
  std::mt19937_64 rng(seed ^ 0x5bd1e995);
  int ended_early = 0;
  for (int k = 0; k < kills; ++k) {
    const pid_t child = start({"palvo_soak", "drive", db, service.url(), journal, std::to_string(seed + k + 1)});
    // A random point: at once, while the core opens, or deep in its work.
    const int wait_ms = std::uniform_int_distribution<int>(0, 1200)(rng);
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) ++ended_early;  // it ended before the kill
  }
  service.faults(false);
  const pid_t last = start({"palvo_soak", "settle", db, service.url()});
  int status = 0;
  ::waitpid(last, &status, 0);
  const bool settled = WIFEXITED(status) && WEXITSTATUS(status) == 0;

  sqlite3* conn = nullptr;
  if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "soak: the database does not open\n");
    return 1;
  }
  const auto rows = outbox_rows(conn);
  std::set<std::string> queued, keys;
  for (const auto& r : rows) {
    queued.insert(r.id);
    keys.insert(r.key);
  }
  uint64_t noted = 0, losses = 0, duplicates = 0, unsent = 0, ledger_missing = 0;
  std::ifstream in(journal);
  for (std::string line; std::getline(in, line);) {
    ++noted;
    if (!queued.count(line)) ++losses;  // written down as queued, yet not in the queue
  }
  service.inspect([&](const auto& taken, const auto& keys_by_ref, uint64_t, const Faults&) {
    for (const auto& r : rows) {
      if (r.status != "acked") ++unsent;
      if (!taken.count(r.key)) ++losses;  // accepted, never taken by the service
    }
    for (const auto& entry : taken) {
      if (!keys.count(entry.first)) ++duplicates;  // taken, yet no queued command carries the key
    }
    for (const auto& entry : keys_by_ref) {
      if (entry.second.size() > 1) duplicates += entry.second.size() - 1;  // one command under several keys
    }
    return 0;
  });
  for (const auto& r : rows) {
    if (r.status == "acked" && r.op == "create_order" &&
        count(conn, "SELECT count(*) FROM ledger_orders WHERE okey=?1", &r.id) != 1) {
      ++ledger_missing;
    }
  }
  const int64_t tills_acked = count(conn, "SELECT count(*) FROM outbox WHERE op_type='open_till' AND status='acked'");
  const int64_t tills_in_ledger = count(conn, "SELECT count(*) FROM ledger_tills WHERE id LIKE 'srv-till-%'");
  if (tills_in_ledger != tills_acked)
    ledger_missing += static_cast<uint64_t>(std::llabs(tills_acked - tills_in_ledger));
  const std::string check = integrity(conn);
  sqlite3_close(conn);

  const bool ok = settled && losses == 0 && duplicates == 0 && unsent == 0 && ledger_missing == 0 && check == "ok";
  service.inspect([&](const auto& taken, const auto&, uint64_t deliveries, const Faults& f) {
    std::printf(
        "soak: kills=%d commands=%zu delivered=%zu duplicates=%llu losses=%llu unsent=%llu ledger_missing=%llu "
        "journal=%llu sends=%llu faults=%llu (dropped before %llu, dropped after %llu, delayed %llu, 5xx %llu, "
        "portal %llu) ended_early=%d settled=%s integrity=%s\n",
        kills, rows.size(), taken.size(), static_cast<unsigned long long>(duplicates),
        static_cast<unsigned long long>(losses), static_cast<unsigned long long>(unsent),
        static_cast<unsigned long long>(ledger_missing), static_cast<unsigned long long>(noted),
        static_cast<unsigned long long>(deliveries), static_cast<unsigned long long>(f.total()),
        static_cast<unsigned long long>(f.dropped_before), static_cast<unsigned long long>(f.dropped_after),
        static_cast<unsigned long long>(f.delayed), static_cast<unsigned long long>(f.server_errors),
        static_cast<unsigned long long>(f.portal_pages), ended_early, settled ? "yes" : "no", check.c_str());
    return 0;
  });
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "drive" && args.size() == 5) {
    return drive(args[1], args[2], args[3], std::stoull(args[4]));
  }
  if (!args.empty() && args[0] == "settle" && args.size() == 3) return settle(args[1], args[2]);
  int kills = 1000;
  uint64_t seed = 1;
  fs::path dir = fs::temp_directory_path() / "palvo-soak";
  for (size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "usage: palvo_soak [--kills N] [--seed S] [--dir DIR]\n");
      return 2;
    }
    if (args[i] == "--kills") {
      kills = std::stoi(args[i + 1]);
    } else if (args[i] == "--seed") {
      seed = std::stoull(args[i + 1]);
    } else if (args[i] == "--dir") {
      dir = args[i + 1];
    } else {
      std::fprintf(stderr, "usage: palvo_soak [--kills N] [--seed S] [--dir DIR]\n");
      return 2;
    }
  }
  return supervise(kills, seed, dir);
}
