/*
 * Wraps SQLite's C interface in owning objects that return failures as values. A Connection hands
 * out Statements, cached or newly compiled, and a destroyed Statement goes back to the cache or is
 * finalized. A Transaction rolls back on destruction unless commit() succeeded. Statements and
 * Transactions hold a plain pointer to their Connection, so they must be gone before it is. The
 * connection is opened without SQLite's own mutex, so callers must keep two threads from using it
 * at the same time.
 */
#include "palvo/store/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace palvo::store {

// --- Statement

Statement::Statement(Connection* conn, sqlite3_stmt* stmt, std::string_view cache_key)
    : conn_(conn), stmt_(stmt), cache_key_(cache_key) {}

// The moved-from object keeps a null stmt_, so its destructor does nothing and the handle is
// released once.
Statement::Statement(Statement&& other) noexcept
    : conn_(std::exchange(other.conn_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      cache_key_(std::exchange(other.cache_key_, {})),
      bind_error_(std::move(other.bind_error_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    release();
    conn_ = std::exchange(other.conn_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
    cache_key_ = std::exchange(other.cache_key_, {});
    bind_error_ = std::move(other.bind_error_);
  }
  return *this;
}

Statement::~Statement() {
  release();
}

// An empty cache_key_ marks a statement outside the cache. A cached one cannot have an empty key,
// because prepare() returns an error for empty SQL.
void Statement::release() {
  if (stmt_ == nullptr) return;
  if (cache_key_.empty() || conn_ == nullptr) {
    sqlite3_finalize(stmt_);
  } else {
    conn_->give_back(cache_key_, stmt_);
    cache_key_ = {};
  }
  stmt_ = nullptr;
  conn_ = nullptr;
}

namespace {
bool bind_ok(int rc) {
  return rc == SQLITE_OK;
}
}  // namespace

// The first bind error is kept and later binds do nothing, so a chain of binds needs no checks in
// between: step() returns the error. reset() does not clear it.
#define PALVO_BIND(expr)                                                                       \
  do {                                                                                         \
    if (bind_error_) return *this;                                                             \
    if (!bind_ok(expr)) bind_error_ = CoreError::db(sqlite3_errmsg(sqlite3_db_handle(stmt_))); \
    return *this;                                                                              \
  } while (0)

Statement& Statement::bind(int index, int64_t value) {
  PALVO_BIND(sqlite3_bind_int64(stmt_, index, value));
}
Statement& Statement::bind(int index, double value) {
  PALVO_BIND(sqlite3_bind_double(stmt_, index, value));
}
// SQLite binds NULL for a null pointer, which a default string_view has, so "" takes its place and
// the value stays an empty string. SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's
// buffer may go right after the call.
Statement& Statement::bind(int index, std::string_view text) {
  PALVO_BIND(
      sqlite3_bind_text64(stmt_, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}
Statement& Statement::bind(int index, std::nullopt_t) {
  PALVO_BIND(sqlite3_bind_null(stmt_, index));
}
Statement& Statement::bind(int index, const std::optional<std::string>& text) {
  if (text) return bind(index, std::string_view(*text));
  return bind(index, std::nullopt);
}
Statement& Statement::bind(int index, const std::optional<int64_t>& value) {
  if (value) return bind(index, *value);
  return bind(index, std::nullopt);
}
Statement& Statement::bind_blob(int index, std::span<const uint8_t> bytes) {
  // Pointing at a real byte stores an empty span as a zero-length blob. A null pointer would bind
  // NULL, which a NOT NULL column such as blob.v rejects.
  static const uint8_t empty = 0;
  PALVO_BIND(sqlite3_bind_blob64(stmt_, index, bytes.empty() ? &empty : bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}
#undef PALVO_BIND

// True means a row is ready for the column readers, false that the statement has finished. On
// failure the message is read before the reset.
Result<bool> Statement::step() {
  if (bind_error_) return *bind_error_;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  CoreError err = CoreError::db(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
  sqlite3_reset(stmt_);
  return err;
}

// Drops any rows on the way to the end. The final reset keeps the bindings, so a second run
// without new binds repeats the same values.
Status Statement::run() {
  for (;;) {
    auto r = step();
    if (!r) return r.error();
    if (!*r) break;
  }
  sqlite3_reset(stmt_);
  return ok_status();
}

void Statement::reset() {
  sqlite3_reset(stmt_);
}

int Statement::column_count() const {
  return sqlite3_column_count(stmt_);
}
bool Statement::is_null(int col) const {
  return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

// A text in column 0 named v, read through int64(), gives "Invalid column type Text at index: 0,
// name: v (expected Integer)".
CoreError Statement::column_error(int col, const char* wanted) const {
  const char* name = sqlite3_column_name(stmt_, col);
  const char* found = "?";
  switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER:
      found = "Integer";
      break;
    case SQLITE_FLOAT:
      found = "Real";
      break;
    case SQLITE_TEXT:
      found = "Text";
      break;
    case SQLITE_BLOB:
      found = "Blob";
      break;
    case SQLITE_NULL:
      found = "Null";
      break;
  }
  return CoreError::db("Invalid column type " + std::string(found) + " at index: " + std::to_string(col) +
                       ", name: " + (name ? name : "?") + " (expected " + wanted + ")");
}

// Checks the stored type because SQLite would otherwise convert silently: a Real 3.0 or a NULL is
// an error here.
Result<int64_t> Statement::int64(int col) const {
  if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER) return column_error(col, "Integer");
  return static_cast<int64_t>(sqlite3_column_int64(stmt_, col));
}

Result<std::optional<int64_t>> Statement::opt_int64(int col) const {
  int t = sqlite3_column_type(stmt_, col);
  if (t == SQLITE_NULL) return std::optional<int64_t>{};
  if (t != SQLITE_INTEGER) return column_error(col, "Integer");
  return std::optional<int64_t>(sqlite3_column_int64(stmt_, col));
}

Result<std::string> Statement::text(int col) const {
  if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT) return column_error(col, "Text");
  return as_text(col);
}

Result<std::optional<std::string>> Statement::opt_text(int col) const {
  int t = sqlite3_column_type(stmt_, col);
  if (t == SQLITE_NULL) return std::optional<std::string>{};
  if (t != SQLITE_TEXT) return column_error(col, "Text");
  return std::optional<std::string>(as_text(col));
}

// Text is accepted too and yields its raw bytes. SQLite returns a null pointer for a zero-length
// blob, which becomes an empty vector.
Result<std::vector<uint8_t>> Statement::blob(int col) const {
  int t = sqlite3_column_type(stmt_, col);
  if (t != SQLITE_BLOB && t != SQLITE_TEXT) return column_error(col, "Blob");
  const void* p = sqlite3_column_blob(stmt_, col);
  int n = sqlite3_column_bytes(stmt_, col);
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + (p ? n : 0));
}

// No type check: SQLite converts, so NULL reads as 0 and the text '12abc' as 12.
int64_t Statement::as_int64(int col) const {
  return sqlite3_column_int64(stmt_, col);
}

// sqlite3_column_text comes first because it may convert the value and change the byte count.
// Using that count keeps zero bytes inside the text.
std::string Statement::as_text(int col) const {
  const unsigned char* p = sqlite3_column_text(stmt_, col);
  int n = sqlite3_column_bytes(stmt_, col);
  if (p == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

// The view points into SQLite's memory and ends with the next step(), reset() or release of the
// statement. Use as_text() to keep the value.
std::string_view Statement::text_view(int col) const {
  const unsigned char* p = sqlite3_column_text(stmt_, col);
  if (p == nullptr) return {};
  return std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
}

// --- Transaction

Transaction::Transaction(Transaction&& other) noexcept : conn_(std::exchange(other.conn_, nullptr)) {}

Transaction::~Transaction() {
  rollback();
}

Status Transaction::commit() {
  if (conn_ == nullptr) return CoreError::db("no transaction is active");
  if (auto s = conn_->exec("COMMIT"); !s) return s;  // still armed: the destructor rolls back
  conn_ = nullptr;
  return ok_status();
}

// Clearing conn_ keeps the destructor from rolling back a transaction begun later on the same
// connection.
void Transaction::rollback() {
  if (conn_ == nullptr) return;
  conn_->rollback_open_transaction();
  conn_ = nullptr;
}

// --- Connection

Result<std::unique_ptr<Connection>> Connection::open(const std::string& path, const OpenOptions& options) {
  int flags = SQLITE_OPEN_NOMUTEX;
  flags |= options.read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (!options.read_only && options.create) flags |= SQLITE_OPEN_CREATE;
  // No SQLITE_OPEN_URI: a path is always a plain file name.
  sqlite3* db = nullptr;
  // An empty path gives an in-memory database that is lost when the connection closes.
  const std::string name = path.empty() ? ":memory:" : path;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  // SQLite can return a handle even when opening fails; it carries the message and must still be
  // closed. Closing a null handle does nothing.
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return CoreError::db(msg);
  }
  sqlite3_extended_result_codes(db, 1);
  std::unique_ptr<Connection> conn(new Connection(db, options.statement_cache));
  if (sqlite3_busy_timeout(db, options.busy_timeout_ms) != SQLITE_OK) return conn->last_db_error();
  return conn;
}

Connection::~Connection() {
  for (auto& [key, slot] : cache_) {
    if (slot.stmt) sqlite3_finalize(slot.stmt);
  }
  cache_.clear();
  lru_.clear();
  sqlite3_close_v2(db_);
}

// An idle cached statement is taken out of its slot. A text whose statement is already lent gets a
// second compiled copy, and a new text gets a slot that stays empty until its statement comes
// back. The key is the exact SQL text, so different spacing makes a different entry.
Result<Statement> Connection::prepare(std::string_view sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    if (it->second.stmt != nullptr) {
      return Statement(this, std::exchange(it->second.stmt, nullptr), it->first);
    }
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) return last_db_error();
  // SQLite reports success but gives no statement for blank or comment-only text.
  if (stmt == nullptr) return CoreError::db("empty statement");
  if (cache_capacity_ == 0) return Statement(this, stmt, {});
  if (it == cache_.end()) {
    it = cache_.emplace(std::string(sql), Slot{}).first;
    // cache_ and lru_ refer to each other by iterator, so cache_ must be a container whose
    // iterators survive inserting and erasing other entries.
    lru_.push_front(it);
    it->second.lru = lru_.begin();
    evict_idle();
  }
  // Either a new slot or a second live use of a text whose statement is out.
  return Statement(this, stmt, it->first);
}

Result<Statement> Connection::prepare_uncached(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return last_db_error();
  if (stmt == nullptr) return CoreError::db("empty statement");
  return Statement(this, stmt, {});
}

void Connection::give_back(std::string_view key, sqlite3_stmt* stmt) {
  auto it = cache_.find(key);
  if (it == cache_.end() || it->second.stmt != nullptr) {
    sqlite3_finalize(stmt);  // a second copy of a text already cached
    return;
  }
  // The reset ends an unfinished read, and clearing the bindings keeps the next user from running
  // with old values.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  it->second.stmt = stmt;
  evict_idle();
}

// Walks from the least recently used end and skips lent statements, so the cache can stay above
// its capacity while they are out. With capacity 2 and A, B, C from newest to oldest, C lent and B
// idle, C is skipped and B is erased.
void Connection::evict_idle() {
  auto pos = lru_.end();
  while (cache_.size() > cache_capacity_ && pos != lru_.begin()) {
    --pos;
    auto slot = *pos;
    if (slot->second.stmt == nullptr) continue;  // out: stays until it comes back
    sqlite3_finalize(slot->second.stmt);
    // erase() returns the entry after the removed one, so the next --pos lands on the one before
    // it.
    pos = lru_.erase(pos);
    cache_.erase(slot);
  }
}

void Connection::set_statement_cache_capacity(size_t n) {
  cache_capacity_ = n;
  evict_idle();
}

// Runs the statements in order until one fails; earlier ones stay in effect unless a transaction
// surrounds them. The copy supplies the terminating zero that sqlite3_exec needs and a string_view
// does not promise.
Status Connection::exec(std::string_view sql) {
  std::string text(sql);
  char* err = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    return CoreError::db(msg);
  }
  return ok_status();
}

// BEGIN IMMEDIATE takes the write lock at once, while DEFERRED waits for the first access. Either
// fails if a transaction is already open.
Result<Transaction> Connection::begin(TxKind kind) {
  if (auto s = exec(kind == TxKind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED"); !s) return s.error();
  return Transaction(this);
}

int64_t Connection::changes() const {
  return sqlite3_changes64(db_);
}
int64_t Connection::last_insert_rowid() const {
  return sqlite3_last_insert_rowid(db_);
}
bool Connection::in_transaction() const {
  return sqlite3_get_autocommit(db_) == 0;
}

// SQLite can end a transaction by itself on some errors, such as a full disk, so its own state is
// asked first. A statement reset here starts from its first row if stepped again.
void Connection::rollback_open_transaction() {
  if (!in_transaction()) return;
  // Statements still running would keep the rollback from releasing locks.
  for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s != nullptr; s = sqlite3_next_stmt(db_, s)) {
    if (sqlite3_stmt_busy(s)) sqlite3_reset(s);
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string Connection::last_error() const {
  return sqlite3_errmsg(db_);
}

// Doubling inner quotes keeps them part of the name: a"b becomes "a""b".
std::string quote_ident(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace palvo::store
