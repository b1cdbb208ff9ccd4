#pragma once
// The demo backend's in-memory database: named tables of JSON rows (maps with
// the cloud API's snake_case keys), ids derived from the table name and a
// counter, lazy seed sources, and the list queries the handlers share.
//
// Rows live in a deque, so a pointer to a row stays valid while rows are
// appended; deleting rows invalidates pointers to later rows. Not thread-safe:
// one caller at a time (the demo service serialises its dispatch).

#include "palvo/app/mock/mock_ids.h"
#include "palvo/json.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace palvo::app::mock {

using Json = palvo::json::Value;
using Row = Json;
using RowPredicate = std::function<bool(const Row&)>;

class MockDb;
class MockSeed;

// ---- JSON helpers shared by the handlers ----------------------------------------------------------

// Sets a member: replaces the value in place when the key exists, else appends it.
void set_member(Json& object, std::string_view key, Json value);
// The member, or nullptr (also for non-objects).
const Json* member(const Json& object, std::string_view key);
// The member's text when it is a string.
std::optional<std::string> text_of(const Json& object, std::string_view key);
// A numeric member as a whole number: 0 when missing or not a number; fractions cut.
int64_t int_of(const Json& object, std::string_view key);
// A number's whole part, toward zero, when a whole number holds it; nullopt for
// a non-number or a value beyond the 64-bit range (a body may send 1e30).
std::optional<int64_t> whole_of(const Json& v);
bool is_none(const Json* v);
// The text form of a value: strings as they are, whole numbers "3", fractional
// numbers in decimal with at least one fraction digit ("3.0"), booleans
// "true"/"false", null "", lists and maps as JSON.
std::string text_form(const Json& v);

// ---- Tables -----------------------------------------------------------------------------------------

struct QueryOptions {
  std::vector<std::pair<std::string, Json>> filters;  // a null value means "no filter"
  RowPredicate where;
  std::optional<std::string> search;
  std::vector<std::string> search_fields = {"name"};
  std::optional<Instant> from;  // inclusive
  std::optional<Instant> to;    // exclusive
  std::string date_field = "created_at";
};

class MockTable {
 public:
  MockTable(MockDb& db, std::string name) : db_(db), name_(std::move(name)) {}
  MockTable(const MockTable&) = delete;
  MockTable& operator=(const MockTable&) = delete;

  const std::string& name() const { return name_; }
  MockDb& db() const { return db_; }

  // The live rows (a direct edit must call reindex() afterwards). Handing out
  // the live list counts as a change (see generation()).
  std::deque<Row>& rows();
  // The rows for reading only.
  const std::deque<Row>& view();
  // Grows with every change (and every hand-out of the live list), so readers
  // may keep figures derived from the rows while it stays the same.
  uint64_t generation() const { return generation_; }
  size_t length();
  bool is_empty() { return length() == 0; }
  Row* find(std::string_view id);
  // The row, or a 404 "Not found: <what or the singular table name>".
  Row& get(std::string_view id, const std::optional<std::string>& what = std::nullopt);
  std::vector<Row*> where(const RowPredicate& predicate);
  Row* first_where(const RowPredicate& predicate);
  // Stores a copy by id (replacing in place); no id or timestamps added.
  Row& put(const Row& row);
  // Adds a missing id and, with timestamps, created_at/updated_at; stores by id.
  Row& insert(const Row& row, bool timestamps = true);
  void insert_all(const std::vector<Row>& rows);
  // Writes every entry of the patch into the stored row; refreshes updated_at when present.
  Row& update(std::string_view id, const Json& patch, const std::optional<std::string>& what = std::nullopt);
  bool remove(std::string_view id);
  void remove_where(const RowPredicate& predicate);
  std::vector<Row*> query(const QueryOptions& options = {}, const std::optional<std::string>& sort = std::nullopt);

  // A lazy source, run once at the next access (replacing one not yet run).
  void set_source(std::function<std::vector<Row>()> source) { source_ = std::move(source); }
  void reindex();
  // "menu_items" -> "Menu item", "categories" -> "Categorie", "" -> "Resource".
  static std::string singular(std::string_view table_name);

 private:
  friend class MockDb;
  void load();
  // Tells the database's journal that this table is about to change.
  void before_write();
  // Keeps a copy of the table in the open journal (once per journal).
  void keep_in_journal();
  // A hand-out of rows the caller may change: kept when the journal keeps every one.
  void handing_out();
  Row& store(Row row);

  MockDb& db_;
  std::string name_;
  std::deque<Row> rows_;
  std::unordered_map<std::string, size_t> index_;
  std::function<std::vector<Row>()> source_;
  uint64_t generation_ = 0;
};

class MockDb {
 public:
  // The database of a demo run; the seed is the one its handlers read (the
  // process-wide default seed when none is given).
  explicit MockDb(MockClock clock = MockClock(), std::shared_ptr<const MockSeed> seed = nullptr);
  ~MockDb();
  MockDb(const MockDb&) = delete;
  MockDb& operator=(const MockDb&) = delete;

  MockClock clock;
  std::string default_org_id;

  MockTable& table(std::string_view name);
  MockTable& operator[](std::string_view name) { return table(name); }
  MockTable& lazy_table(std::string_view name, std::function<std::vector<Row>()> source);
  bool has_table(std::string_view name) const;
  std::vector<std::string> table_names() const;
  std::string new_id(std::string_view table_name);
  std::string now_iso() const { return iso(clock.now); }
  const MockSeed& seed() const;

  // A refused request leaves the tables as they were: the server opens a
  // journal around each dispatch; the first write to a table during it keeps a
  // copy of that table, and a rollback puts the copies back. (Edits made
  // directly on rows() are not tracked, unless `every_row_handed_out`: then
  // the first hand-out of a table's rows that the caller may change, by
  // find(), where(), query() or rows() as well, keeps its copy too, so that a
  // rollback undoes whatever the request did to it.)
  void begin_journal(bool every_row_handed_out = false);
  void commit_journal();
  // `refused`: the request was answered with a refusal, so a table the handler
  // marked with keep_when_refused() keeps what it wrote. A write undone by the
  // test tooling is no refusal: everything goes back.
  void rollback_journal(bool refused = false);
  // The writes of the running request to this table stand even when the
  // request is then refused: a count of attempts (an export's place in the
  // export limit) is used up by an attempt that fails afterwards.
  void keep_when_refused(std::string_view table_name);

 private:
  friend class MockTable;
  struct SavedTable {
    MockTable* table;
    std::deque<Row> rows;
    std::unordered_map<std::string, size_t> index;
  };
  bool journal_open_ = false;
  bool journal_every_row_ = false;
  std::vector<SavedTable> saved_;
  std::unordered_map<std::string, int64_t> saved_counters_;
  std::vector<std::string> kept_when_refused_;

  std::vector<std::unique_ptr<MockTable>> tables_;  // creation order
  std::unordered_map<std::string, MockTable*> by_name_;
  std::unordered_map<std::string, int64_t> counters_;
  std::shared_ptr<const MockSeed> seed_;
};

// ---- Queries -------------------------------------------------------------------------------------------

std::vector<Row*> query_rows(const std::vector<Row*>& rows, const std::optional<std::string>& sort,
                             const QueryOptions& options = {});
int compare_json(const Json* a, const Json* b);
bool json_matches(const Json* value, const Json& expected);

}  // namespace palvo::app::mock
