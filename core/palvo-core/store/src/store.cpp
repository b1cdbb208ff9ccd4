/*
 * Opens the application's database file and serves key-value, blob and id-map access to it through
 * one shared connection. Store::open prepares the path, inspects the file, applies settings,
 * creates the base tables and then runs the numbered migrations, in that order. The accessors here
 * lock the Store through a Guard, prepare a cached statement, bind and step it. A file with a
 * schema newer than this build is opened for queries only and skips all table creation.
 */
#include "palvo/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "palvo/store/integrity.h"
#include "palvo/store/schema.h"

namespace palvo::store {

namespace fs = std::filesystem;

namespace {

// Runs on each open of a file that is not from a newer build, so its statements must be harmless
// to repeat. IF NOT EXISTS leaves an existing table as it is, so a column added to the text here
// does not reach older files.
constexpr const char* kBaseSchema = R"sql(
CREATE TABLE IF NOT EXISTS kv (
  k TEXT PRIMARY KEY,
  v TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS blob (
  k TEXT PRIMARY KEY,
  v BLOB NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS id_map (
  entity_type TEXT NOT NULL,
  client_temp_id TEXT NOT NULL,
  server_id TEXT NOT NULL,
  PRIMARY KEY (entity_type, client_temp_id)
);
CREATE TABLE IF NOT EXISTS sync_cursors (
  stream TEXT PRIMARY KEY,
  last_server_seq INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS outbox (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  op_type TEXT NOT NULL,
  idempotency_key TEXT NOT NULL,
  payload TEXT NOT NULL,
  event_at TEXT NOT NULL,
  enqueued_at TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  attempts INTEGER NOT NULL DEFAULT 0,
  last_error TEXT,
  server_id TEXT,
  depends_on_seq INTEGER,
  next_attempt_at INTEGER NOT NULL DEFAULT 0,
  synced_at INTEGER,
  user_id TEXT,
  clock_offset_ms INTEGER,
  shift_id TEXT
);
CREATE INDEX IF NOT EXISTS outbox_status_seq ON outbox(status, seq);
CREATE TABLE IF NOT EXISTS sentry_outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  envelope BLOB NOT NULL,
  created_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  next_attempt_at INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS sentry_outbox_due ON sentry_outbox(next_attempt_at, id);
)sql";

// Each entry is run by itself and its failure ignored, since SQLite rejects a column that already
// exists. On a new file the first five fail, because the base table has those columns, and the
// last five are added; on the next open all ten fail. In one batch, the first failure would stop
// the rest.
constexpr const char* kOutboxAlters[] = {
    "ALTER TABLE outbox ADD COLUMN next_attempt_at INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE outbox ADD COLUMN synced_at INTEGER",
    "ALTER TABLE outbox ADD COLUMN user_id TEXT",
    "ALTER TABLE outbox ADD COLUMN clock_offset_ms INTEGER",
    "ALTER TABLE outbox ADD COLUMN shift_id TEXT",
    "ALTER TABLE outbox ADD COLUMN till_id TEXT",
    "ALTER TABLE outbox ADD COLUMN device_id TEXT",
    "ALTER TABLE outbox ADD COLUMN entity_type TEXT",
    "ALTER TABLE outbox ADD COLUMN entity_id TEXT",
    "ALTER TABLE outbox ADD COLUMN refused_cap TEXT",
};

// Has to follow the ALTER statements, as its indexes name till_id, entity_type and entity_id. It
// also has to precede the numbered migrations, whose first step alters sync_rows.
constexpr const char* kSecondBatch = R"sql(
CREATE INDEX IF NOT EXISTS outbox_till_seq ON outbox(till_id, status, seq);
CREATE INDEX IF NOT EXISTS outbox_entity ON outbox(entity_type, entity_id, status);
CREATE TABLE IF NOT EXISTS sync_rows (
  type TEXT NOT NULL,
  id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  seq INTEGER NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (branch_id, type, id)
);
CREATE INDEX IF NOT EXISTS sync_rows_type ON sync_rows(branch_id, type);
CREATE TABLE IF NOT EXISTS asset_files (
  hash TEXT PRIMARY KEY,
  ext TEXT NOT NULL,
  bytes INTEGER NOT NULL,
  verified_at TEXT NOT NULL
);
)sql";

// Creates the directory (0700) and the file (0600) when they are missing, so
// the database and its WAL and shared-memory files (which SQLite gives the
// permissions of the database file) are never readable by others.
Status prepare_path(const std::string& path) {
  fs::path p(path);
  std::error_code ec;
  fs::path dir = p.parent_path();
  // Levels that already exist keep their permissions; a bare file name has no parent, so nothing
  // is created for it.
  if (!dir.empty() && !fs::exists(dir, ec)) {
    // Create each missing level owner-only.
    std::vector<fs::path> missing;
    // Collects missing levels from the deepest up. For /a/b/c/x.db with only /a present the list
    // is /a/b/c, /a/b, so the loop below creates it in reverse. The root is its own parent, which
    // is why the break is needed.
    for (fs::path d = dir; !d.empty() && !fs::exists(d, ec); d = d.parent_path()) {
      missing.push_back(d);
      if (d == d.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      // EEXIST is accepted because another process may have created the level since the check.
      if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
        return CoreError::db("unable to open database file: cannot create directory " + it->string() + ": " +
                             std::strerror(errno));
      }
    }
  }
  // O_EXCL makes this call create or fail, so an existing database is neither opened nor has its
  // permissions changed here.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);  // whatever the umask said
    ::close(fd);
  }
  // EEXIST (the common case) and other failures: SQLite reports them itself.
  return ok_status();
}

}  // namespace

// Formats UTC time with no fraction or with 3, 6 or 9 digits, the shortest that loses nothing:
// 500000000 ns gives .500 and 1500000 ns gives .001500. '+' sorts before '.' and the digits, so
// for four-digit years the strings still compare as text in time order. nanos must be below
// 1000000000.
std::string format_iso(int64_t seconds, uint32_t nanos) {
  using namespace std::chrono;
  // floor rounds toward earlier days, so times before 1970 work: -1 falls on 1969-12-31 with rem =
  // -1 + 86400 = 86399, which prints as 23:59:59.
  sys_days day = floor<days>(sys_seconds(std::chrono::seconds(seconds)));
  year_month_day ymd(day);
  int64_t rem = seconds - duration_cast<std::chrono::seconds>(day.time_since_epoch()).count();
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                        static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60));
  std::string out(buf, static_cast<size_t>(n));
  if (nanos != 0) {
    char frac[16];
    if (nanos % 1000000 == 0) {
      std::snprintf(frac, sizeof frac, ".%03u", nanos / 1000000);
    } else if (nanos % 1000 == 0) {
      std::snprintf(frac, sizeof frac, ".%06u", nanos / 1000);
    } else {
      std::snprintf(frac, sizeof frac, ".%09u", nanos);
    }
    out += frac;
  }
  out += "+00:00";
  return out;
}

std::string now_iso() {
  using namespace std::chrono;
  auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  int64_t secs = ns / 1000000000;
  int64_t sub = ns % 1000000000;
  // Integer division rounds toward zero, so a clock before 1970 leaves a negative rest. For -1 ns,
  // secs 0 and sub -1 become -1 and 999999999.
  if (sub < 0) {
    sub += 1000000000;
    --secs;
  }
  return format_iso(secs, static_cast<uint32_t>(sub));
}

Store::Store(std::unique_ptr<Connection> conn, std::string path, bool future_schema)
    : conn_(std::move(conn)), path_(std::move(path)), future_schema_(future_schema) {}

// The thread object is moved out under the lock but joined after its release, so integrity_mutex_
// is not held while the join waits.
Store::~Store() {
  std::unique_ptr<integrity::IntegrityThread> t;
  {
    MutexLock lock(integrity_mutex_);
    t = std::move(integrity_);
  }
  t.reset();  // wakes its wait and joins it
}

// Does nothing for an in-memory store, and a second call leaves the first thread running and drops
// its own arguments. weak_from_this() needs the Store to be owned by a shared_ptr, as open()
// arranges; the weak reference does not keep the Store alive.
void Store::start_integrity_check(std::function<void(const std::string&)> report, std::chrono::milliseconds delay,
                                  std::function<int64_t()> clock) {
  if (path_.empty()) return;
  MutexLock lock(integrity_mutex_);
  if (integrity_) return;
  integrity_ =
      std::make_unique<integrity::IntegrityThread>(weak_from_this(), path_, std::move(report), delay, std::move(clock));
}

Result<std::shared_ptr<Store>> Store::open(const std::string& path, const schema::CarryOver& carry) {
  if (!path.empty()) {
    if (auto s = prepare_path(path); !s) return s.error();
  }
  auto opened = Connection::open(
      path, OpenOptions{.read_only = false, .create = true, .busy_timeout_ms = 5000, .statement_cache = 64});
  if (!opened) return opened.error();
  std::unique_ptr<Connection> conn = std::move(opened).value();

  // Refuse a file that is not a database (or whose schema cannot be read)
  // before anything could write to it.
  bool fresh = false;
  {
    // The block ends this read before the settings below, because SQLite refuses to switch to WAL
    // while another statement is active.
    auto st = conn->prepare_uncached("SELECT count(*) FROM sqlite_master");
    if (!st) return st.error();
    auto r = st->step();
    if (!r) return r.error();
    // Counted before the base tables are created; afterwards no file would look new, and the
    // migrations could not tell that there is no older data to carry.
    fresh = *r && st->as_int64(0) == 0;
  }
  auto version = schema::user_version(*conn);
  if (!version) return version.error();
  const bool future = *version > SCHEMA_VERSION;

  // Settings. Each one's failure is ignored. A file of a newer build is left
  // exactly as it is: only connection-local settings are applied to it.
  if (!future) {
    (void)conn->exec("PRAGMA journal_mode=WAL");
    (void)conn->exec("PRAGMA synchronous=NORMAL");
  }
  (void)conn->exec("PRAGMA foreign_keys=ON");
  // A shift's orders with their JSON fill a few MiB; with SQLite's default of
  // 2 MiB the till report read them from the file again on every run.
  (void)conn->exec("PRAGMA cache_size=-8192");
  if (!future) {
    (void)conn->exec("PRAGMA auto_vacuum=INCREMENTAL");
    (void)conn->exec("PRAGMA journal_size_limit=4194304");
  }

  if (future) {
    // Unlike the settings above, a failure here ends the open, since query_only is what makes
    // SQLite refuse writes to the newer file. Later calls such as kv_put() then return an error.
    if (auto s = conn->exec("PRAGMA query_only=ON"); !s) return s.error();
    return std::shared_ptr<Store>(new Store(std::move(conn), path, true));
  }

  if (auto s = conn->exec(kBaseSchema); !s) return s.error();
  for (const char* alter : kOutboxAlters) (void)conn->exec(alter);
  (void)conn->exec("CREATE INDEX IF NOT EXISTS outbox_due ON outbox(status, next_attempt_at, seq)");
  if (auto s = conn->exec(kSecondBatch); !s) return s.error();
  if (auto s = migrate_tills_v1(*conn); !s) return s.error();

  std::vector<OpenNote> notes;
  // The callback holds a reference to the local notes, so it must not be kept beyond migrate().
  // The messages move into open_notes_ once the Store exists.
  auto m = schema::migrate(*conn, carry, fresh, [&](std::string msg) { notes.push_back({"warn", std::move(msg)}); });
  if (!m) return m.error();
  auto store = std::shared_ptr<Store>(new Store(std::move(conn), path, m->future));
  store->open_notes_ = std::move(notes);
  return store;
}

// Holds the Store's mutex for the guard's whole life, which makes it the owner of the one
// connection for that time.
Store::Guard::Guard(Store& store) : mutex_(store.mutex_) {
  store.mutex_.lock();
  conn_ = store.conn_.get();
  // A holder that failed between BEGIN and COMMIT must not hand its open
  // transaction to the next caller.
  if (conn_->in_transaction()) conn_->rollback_open_transaction();
}

Store::Guard::~Guard() { mutex_.unlock(); }

Result<std::optional<std::string>> Store::kv_get(std::string_view key) {
  // The guard is declared before the statement, so the statement is destroyed first and returns to
  // the cache while the lock is still held. The other accessors depend on the same order.
  Guard g(*this);
  auto st = g->prepare("SELECT v FROM kv WHERE k=?1");
  if (!st) return st.error();
  st->bind(1, key);
  auto r = st->step();
  if (!r) return r.error();
  // A missing key is an empty optional, not an error; a stored value that is not text is an error.
  if (!*r) return std::optional<std::string>{};
  auto v = st->text(0);
  if (!v) return v.error();
  return std::optional<std::string>(std::move(*v));
}

// Inserts or overwrites in one statement, so no separate lookup is needed. The time is taken
// before the lock to keep the locked part short.
Status Store::kv_put(std::string_view key, std::string_view value) {
  std::string at = now_iso();
  Guard g(*this);
  auto st = g->prepare(
      "INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at");
  if (!st) return st.error();
  st->bind(1, key).bind(2, value).bind(3, at);
  return st->run();
}

Status Store::kv_delete(std::string_view key) {
  Guard g(*this);
  auto st = g->prepare("DELETE FROM kv WHERE k=?1");
  if (!st) return st.error();
  st->bind(1, key);
  return st->run();
}

Result<std::optional<std::vector<uint8_t>>> Store::blob_get(std::string_view key) {
  Guard g(*this);
  auto st = g->prepare("SELECT v FROM blob WHERE k=?1");
  if (!st) return st.error();
  st->bind(1, key);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return std::optional<std::vector<uint8_t>>{};
  auto v = st->blob(0);
  if (!v) return v.error();
  return std::optional<std::vector<uint8_t>>(std::move(*v));
}

// An empty span is stored as a zero-length blob, so blob_get() returns an empty vector for it and
// an empty optional only when the key is absent.
Status Store::blob_put(std::string_view key, std::span<const uint8_t> bytes) {
  std::string at = now_iso();
  Guard g(*this);
  auto st = g->prepare(
      "INSERT INTO blob(k, v, updated_at) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at");
  if (!st) return st.error();
  st->bind(1, key).bind_blob(2, bytes).bind(3, at);
  return st->run();
}

Status Store::blob_delete(std::string_view key) {
  Guard g(*this);
  auto st = g->prepare("DELETE FROM blob WHERE k = ?1");
  if (!st) return st.error();
  st->bind(1, key);
  return st->run();
}

Result<std::optional<std::string>> Store::id_map_get(std::string_view entity_type, std::string_view client_temp_id) {
  Guard g(*this);
  auto st = g->prepare("SELECT server_id FROM id_map WHERE entity_type=?1 AND client_temp_id=?2");
  if (!st) return st.error();
  st->bind(1, entity_type).bind(2, client_temp_id);
  auto r = st->step();
  if (!r) return r.error();
  if (!*r) return std::optional<std::string>{};
  auto v = st->text(0);
  if (!v) return v.error();
  return std::optional<std::string>(std::move(*v));
}

// A repeated pair of entity_type and client_temp_id replaces the server_id, so the last one
// written wins.
Status Store::id_map_put(std::string_view entity_type, std::string_view client_temp_id, std::string_view server_id) {
  Guard g(*this);
  auto st = g->prepare(
      "INSERT INTO id_map(entity_type, client_temp_id, server_id) VALUES(?1,?2,?3) "
      "ON CONFLICT(entity_type, client_temp_id) DO UPDATE SET server_id=excluded.server_id");
  if (!st) return st.error();
  st->bind(1, entity_type).bind(2, client_temp_id).bind(3, server_id);
  return st->run();
}

// Empties the tables but keeps them and the schema version, so no migration runs again. The kept
// kv rows exist only in memory between the deletes and the re-inserts, so all of it must stay
// within the one with_tx call.
Status Store::wipe_all(const std::vector<std::pair<std::string, std::string>>& extra_rows) {
  std::vector<std::string> tables;
  auto r = with_tx([&](Connection& c) -> Status {
    {
      auto st = c.prepare("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
      if (!st) return st.error();
      for (;;) {
        auto row = st->step();
        if (!row) return row.error();
        if (!*row) break;
        auto name = st->text(0);
        if (!name) return name.error();
        tables.push_back(std::move(*name));
      }
    }
    std::vector<std::pair<std::string, std::string>> keep;
    {
      // Read before the deletes, because kv is itself among the tables. The auto_vacuum marker
      // describes the file rather than its contents; losing it would make reclaim_free_pages() go
      // through its conversion check again.
      auto st = c.prepare("SELECT k, v FROM kv WHERE k LIKE 'migr:%' OR k = 'store:auto_vacuum_migrated'");
      if (!st) return st.error();
      for (;;) {
        auto row = st->step();
        if (!row) return row.error();
        if (!*row) break;
        auto k = st->text(0);
        if (!k) return k.error();
        auto v = st->text(1);
        if (!v) return v.error();
        keep.emplace_back(std::move(*k), std::move(*v));
      }
    }
    for (const auto& t : tables) {
      // A table name cannot be bound, so it is quoted into the text. Leaving these one-off texts
      // out of the cache keeps them from pushing out statements in regular use.
      auto st = c.prepare_uncached("DELETE FROM " + quote_ident(t));
      if (!st) return st.error();
      if (auto s = st->run(); !s) return s;
    }
    {
      // SQLite creates sqlite_sequence along with the first AUTOINCREMENT table, and the name
      // filter above leaves it out. Clearing it makes the outbox numbering start at 1 again.
      auto st = c.prepare("SELECT COUNT(*) FROM sqlite_master WHERE name='sqlite_sequence'");
      if (!st) return st.error();
      auto row = st->step();
      if (!row) return row.error();
      bool has_seq = *row && st->as_int64(0) > 0;
      st->reset();
      if (has_seq) {
        if (auto s = c.exec("DELETE FROM sqlite_sequence"); !s) return s;
      }
    }
    std::string at = now_iso();
    auto put = [&](const std::string& k, const std::string& v) -> Status {
      auto st = c.prepare("INSERT OR REPLACE INTO kv (k, v, updated_at) VALUES (?1, ?2, ?3)");
      if (!st) return st.error();
      st->bind(1, k).bind(2, v).bind(3, at);
      return st->run();
    };
    for (const auto& [k, v] : keep) {
      if (auto s = put(k, v); !s) return s;
    }
    // Written after the kept rows, so an entry with the same key replaces the kept one; among
    // duplicates in extra_rows the last wins.
    for (const auto& [k, v] : extra_rows) {
      if (auto s = put(k, v); !s) return s;
    }
    return ok_status();
  });
  // A failed wipe returns here and emits no change. A successful one reports every collected
  // table, including those that were already empty.
  if (!r) return r;
  std::sort(tables.begin(), tables.end());
  changes_.emit(tables);
  return ok_status();
}

// Looks at the file's auto_vacuum mode until the marker is set, then on each call hands back at
// most 256 free pages, which is 1 MiB with 4096-byte pages.
Status Store::reclaim_free_pages() {
  auto marker = kv_get("store:auto_vacuum_migrated");
  if (!marker) return marker.error();
  const bool done = marker->has_value();
  {
    Guard g(*this);
    if (!done) {
      // Stays true when the mode cannot be read. Mode 0 means no auto-vacuum; any other value
      // leaves the file as it is.
      bool convert = true;
      auto st = g->prepare_uncached("PRAGMA auto_vacuum");
      if (st) {
        auto row = st->step();
        if (row && *row && st->as_int64(0) != 0) convert = false;
      }
      st = Statement();
      // A file that already has tables moves from mode 0 to incremental only through a full
      // VACUUM, which rewrites it.
      if (convert) (void)g->exec("PRAGMA auto_vacuum=INCREMENTAL; VACUUM;");
    }
    (void)g->exec("PRAGMA incremental_vacuum(256);");
  }
  // Runs after the block has released its Guard, because kv_put() takes its own. The marker
  // records that the conversion was considered, whatever its result.
  if (!done) return kv_put("store:auto_vacuum_migrated", "1");
  return ok_status();
}

}  // namespace palvo::store
