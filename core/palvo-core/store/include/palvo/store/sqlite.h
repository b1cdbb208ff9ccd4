#pragma once
// A thin typed layer over libsqlite3: one connection with a cache of compiled
// statements, statements whose values are always bound as parameters, and
// transactions as guards that roll back unless committed.
//
// Thread-safety: none of these types is thread-safe. A Connection of the store
// is only ever touched while the store's connection lock is held (see
// palvo/store/store.h); a Connection made by `Connection::open` elsewhere (the
// integrity reader) stays on the thread that opened it.
//
// Errors: every SQLite failure (prepare, bind, step, a column that cannot be
// read as the asked type) becomes `CoreError::db(message)`, the Internal kind
// with the detail "db: " + SQLite's text.

#include <cstddef>
#include "palvo/numbers.h"
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "palvo/core_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace palvo::store {

class Connection;

// One prepared statement. Move-only. A statement taken from the connection's
// cache goes back to the cache (reset, bindings cleared) when it is destroyed;
// a one-off statement is finalised. A Statement must not outlive its Connection.
//
// Binding never throws and never fails on its own: the first bind failure is
// kept and returned by the next `step`/`run`, so calls can be chained.
class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters are 1-based, as in SQL ("?1").
  Statement& bind(int index, int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, std::nullopt_t);
  Statement& bind(int index, const std::optional<std::string>& text);
  Statement& bind(int index, const std::optional<int64_t>& value);
  Statement& bind_blob(int index, std::span<const uint8_t> bytes);

  // Advances one row: true when a row is ready, false when the statement is
  // done. Failures (and a kept bind failure) come back as the db error.
  Result<bool> step();
  // Steps to the end, ignoring rows (for INSERT/UPDATE/DELETE).
  Status run();
  // Rewinds for another run with the same bindings.
  void reset();

  // Column access on the current row (0-based). The typed readers fail when the
  // stored value is of another storage class; the `opt_` forms accept NULL.
  int column_count() const;
  bool is_null(int col) const;
  Result<int64_t> int64(int col) const;
  Result<std::optional<int64_t>> opt_int64(int col) const;
  Result<std::string> text(int col) const;
  Result<std::optional<std::string>> opt_text(int col) const;
  Result<std::vector<uint8_t>> blob(int col) const;
  // Lenient readers: SQLite's own conversions, NULL as 0 or "".
  int64_t as_int64(int col) const;
  std::string as_text(int col) const;
  // The same text in SQLite's own buffer, uncopied: valid until the row
  // changes (step, reset) or the column is read in another form.
  std::string_view text_view(int col) const;

  sqlite3_stmt* raw() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  friend class Connection;
  Statement(Connection* conn, sqlite3_stmt* stmt, std::string_view cache_key);
  void release();
  CoreError column_error(int col, const char* wanted) const;

  Connection* conn_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::string_view cache_key_;  // the cache slot's key; empty for a one-off statement
  std::optional<CoreError> bind_error_;
};

enum class TxKind { Deferred, Immediate };

// A transaction as a guard: BEGIN at construction (through Connection::begin),
// ROLLBACK at destruction unless `commit` succeeded. A failed commit leaves the
// guard armed, so the transaction is still rolled back.
class Transaction {
 public:
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  [[nodiscard]] Status commit();
  // Rolls back now (also done by the destructor).
  void rollback();

 private:
  friend class Connection;
  explicit Transaction(Connection* conn) : conn_(conn) {}
  Connection* conn_;
};

struct OpenOptions {
  bool read_only = false;
  bool create = true;
  int busy_timeout_ms = 5000;
  // Compiled statements kept for reuse, least recently used out first.
  size_t statement_cache = 64;
};

class Connection {
 public:
  // Opens a plain file path (never a URI: "file:" names are taken literally)
  // with SQLite's own mutex switched off. An empty path opens ":memory:".
  // Open and busy-timeout failures are db errors. Nothing else is configured.
  static Result<std::unique_ptr<Connection>> open(const std::string& path, const OpenOptions& options = {});

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // A statement from the cache (compiled once per connection for a given text).
  Result<Statement> prepare(std::string_view sql);
  // A statement that bypasses the cache (texts built at run time, such as the
  // DELETE of a quoted table name).
  Result<Statement> prepare_uncached(std::string_view sql);
  // Runs a batch of statements without parameters (schema texts, pragmas).
  Status exec(std::string_view sql);
  // BEGIN DEFERRED / BEGIN IMMEDIATE as a guard.
  Result<Transaction> begin(TxKind kind = TxKind::Deferred);

  // Rows changed by the last INSERT/UPDATE/DELETE.
  int64_t changes() const;
  int64_t last_insert_rowid() const;
  // True while a transaction is open on this connection.
  bool in_transaction() const;
  // Rolls back an open transaction, if any; failures are ignored.
  void rollback_open_transaction();
  // The current error text of the connection.
  std::string last_error() const;
  CoreError last_db_error() const { return CoreError::db(last_error()); }

  size_t cached_statements() const { return cache_.size(); }
  void set_statement_cache_capacity(size_t n);
  sqlite3* raw() const { return db_; }

 private:
  friend class Statement;
  Connection(sqlite3* db, size_t cache_capacity) : db_(db), cache_capacity_(cache_capacity) {}
  void give_back(std::string_view key, sqlite3_stmt* stmt);
  void evict_idle();

  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct Slot;
  using Cache = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;
  struct Slot {
    sqlite3_stmt* stmt = nullptr;  // null while a Statement has it out
    std::list<Cache::iterator>::iterator lru;
  };

  sqlite3* db_;
  size_t cache_capacity_;
  // One compiled statement per SQL text, reused; most recently used first in
  // lru_. A slot whose statement is out is never evicted, so the key a
  // Statement points at stays valid until the statement comes back.
  Cache cache_;
  std::list<Cache::iterator> lru_;
};

// Quotes an identifier for SQL: double quotes around it, inner quotes doubled.
std::string quote_ident(std::string_view name);

}  // namespace palvo::store
