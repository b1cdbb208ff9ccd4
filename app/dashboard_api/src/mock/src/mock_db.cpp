/*
 * Holds the mock API's tables of JSON rows in memory, with generated ids, queries and an undo
 * journal. MockDb owns the tables and the id counters; a MockTable fills itself from its source on
 * first access and finds rows through an index from id to position. Before rows are stored or
 * erased, before_write loads the table, raises its generation and, with a journal open, saves its
 * state. begin_journal must come before the changes it is to undo, and commit_journal or
 * rollback_journal ends it. Queries filter, search and sort pointers to the stored rows, not
 * copies.
 */
#include "palvo/app/mock/mock_db.h"
#include "palvo/numbers.h"

#include "palvo/app/mock/mock_request.h"
#include "palvo/app/mock/seed.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace palvo::app::mock {

// ---- JSON helpers -------------------------------------------------------------------------------------

void set_member(Json& object, std::string_view key, Json value) {
  if (Json* existing = object.find(key)) {
    *existing = std::move(value);
    return;
  }
  object.add(std::string(key), std::move(value));
}

// Gives nullptr both for a missing key and for a value that is not an object, so callers need one
// test for the two.
const Json* member(const Json& object, std::string_view key) { return object.is_object() ? object.find(key) : nullptr; }

// Text comes back for string members alone; a number, a null or a missing key gives nullopt, which
// compares unequal to any string.
std::optional<std::string> text_of(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->text();
}

// Does not fail: a missing or non-numeric member gives 0, a fraction is cut toward zero (2.9 gives
// 2, -2.9 gives -2), and a value out of range is clamped.
int64_t int_of(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  if (v == nullptr || !v->is_number()) return 0;
  if (auto i = v->as_i64()) return *i;
  const double d = v->as_double().value_or(0);
  // NaN compares false with both bounds below, so it has to be caught before them.
  if (!std::isfinite(d)) return 0;
  // Beyond the range a whole number holds (a body may send 1e300): the nearest end of it.
  constexpr double kTwo63 = 9223372036854775808.0;
  // The tests are uneven because 2^63 is one past the largest int64_t, while -2^63 is itself a
  // valid value.
  if (d >= kTwo63) return std::numeric_limits<int64_t>::max();
  if (d < -kTwo63) return std::numeric_limits<int64_t>::min();
  return palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero);
}

// Stricter than int_of: a value that is not a number, or does not fit, gives nullopt instead of 0
// or a clamped end, so the caller can tell it from a real 0.
std::optional<int64_t> whole_of(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  if (auto i = v.as_i64()) return *i;
  const double d = std::trunc(v.as_double().value_or(0));
  constexpr double kTwo63 = 9223372036854775808.0;
  if (!std::isfinite(d) || d >= kTwo63 || d < -kTwo63) return std::nullopt;
  return palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero);
}

bool is_none(const Json* v) { return v == nullptr || v->is_null(); }

// The text that filters, search and sorting compare against, so a change here changes which rows
// match and in what order they come.
std::string text_form(const Json& v) {
  switch (v.type()) {
    case Json::Type::Null:
      return "";
    case Json::Type::Bool:
      return v.as_bool() ? "true" : "false";
    case Json::Type::String:
      return v.text();
    case Json::Type::Number: {
      if (v.is_integer()) return v.text();
      const double d = v.as_double().value_or(0);
      // A whole value not held as an integer keeps one decimal, so 12.0 gives "12.0" and not "12".
      // From 1e15 up, the number's own text is used.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
        const std::string buf = palvo::numbers::fixed_text(d, 1);
        return buf;
      }
      return v.text();
    }
    default:
      return json::write(v);
  }
}

// ---- MockTable --------------------------------------------------------------------------------------------

void MockTable::load() {
  // The source runs at most once; after that this returns at once, so each accessor can call it
  // first.
  if (!source_) return;
  auto source = std::move(source_);
  // Cleared before the source runs, so that a source which reaches back into this table does not
  // start the load again. A moved-from std::function has no guaranteed state, hence the explicit
  // nullptr.
  source_ = nullptr;
  ++generation_;
  for (auto& row : source()) store(std::move(row));
}

// Adds a row, or replaces the one with the same string id in its old position, so the last
// duplicate wins without changing the order. A row without a string id is appended but not
// indexed, and find cannot reach it. Journal and generation are left to the caller.
Row& MockTable::store(Row row) {
  const Json* id = member(row, "id");
  if (id != nullptr && id->is_string()) {
    auto it = index_.find(id->text());
    if (it != index_.end()) {
      rows_[it->second] = std::move(row);
      return rows_[it->second];
    }
    // Must come before push_back: the size at this point is the position the new row will take,
    // and id still points into the row that is about to be moved.
    index_.emplace(id->text(), rows_.size());
  }
  rows_.push_back(std::move(row));
  return rows_.back();
}

// Loading comes first so that the journal's copy includes the seed rows. The source is gone after
// a load, so a rollback to a copy taken earlier would leave the table empty.
void MockTable::before_write() {
  load();
  ++generation_;
  keep_in_journal();
}

// Copies the whole table once per journal. The first copy must stand, since a later one would
// already contain changes that a rollback has to undo.
void MockTable::keep_in_journal() {
  if (!db_.journal_open_) return;
  for (const auto& saved : db_.saved_) {
    if (saved.table == this) return;
  }
  db_.saved_.push_back({this, rows_, index_});
}

// Rows given out for editing can change without before_write. They are saved here when the journal
// was opened for every row; otherwise such edits are undone only if the table was saved for
// another reason.
void MockTable::handing_out() {
  if (db_.journal_every_row_) keep_in_journal();
}

// Needed after an erase, because the positions behind the removed row shift and the index would
// point at the wrong rows.
void MockTable::reindex() {
  index_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Json* id = member(rows_[i], "id");
    if (id != nullptr && id->is_string()) index_[id->text()] = i;
  }
}

// Gives the caller the container itself. Adding, removing or reordering rows through it does not
// update the index; reindex does that.
std::deque<Row>& MockTable::rows() {
  load();
  ++generation_;
  handing_out();
  return rows_;
}

// The way to read without raising the generation, apart from a first load, and without copying the
// table into the journal.
const std::deque<Row>& MockTable::view() {
  load();
  return rows_;
}

size_t MockTable::length() {
  load();
  return rows_.size();
}

// Handing out a row that the caller may change counts as a change.
Row* MockTable::find(std::string_view id) {
  load();
  ++generation_;
  handing_out();
  auto it = index_.find(std::string(id));
  return it == index_.end() ? nullptr : &rows_[it->second];
}

// Makes the name for a "not found" answer: "order_items" becomes "Order item". A name with nothing
// left, such as "" or "s", becomes "Resource".
std::string MockTable::singular(std::string_view table_name) {
  std::string s(table_name);
  std::replace(s.begin(), s.end(), '_', ' ');
  if (!s.empty() && s.back() == 's') s.pop_back();
  if (s.empty()) return "Resource";
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// Like find, but an unknown id throws MockHttpError with a not-found response, so the returned
// reference needs no check.
Row& MockTable::get(std::string_view id, const std::optional<std::string>& what) {
  Row* row = find(id);
  if (row == nullptr) throw MockHttpError(MockResponse::not_found(what ? *what : singular(name_)));
  return *row;
}

// The generation goes up even when no row matches, since the table is saved and counted before the
// scan.
std::vector<Row*> MockTable::where(const RowPredicate& predicate) {
  load();
  ++generation_;
  handing_out();
  std::vector<Row*> out;
  for (auto& row : rows_) {
    if (predicate(row)) out.push_back(&row);
  }
  return out;
}

Row* MockTable::first_where(const RowPredicate& predicate) {
  load();
  ++generation_;
  handing_out();
  for (auto& row : rows_) {
    if (predicate(row)) return &row;
  }
  return nullptr;
}

// Stores the row as given, without adding an id or timestamps.
Row& MockTable::put(const Row& row) {
  before_write();
  return store(row);
}

// Fills in an id where it is missing or null; a row whose id is already in the table replaces that
// row whole.
Row& MockTable::insert(const Row& row, bool timestamps) {
  before_write();
  Row copy = row;
  if (is_none(member(copy, "id"))) set_member(copy, "id", db_.new_id(name_));
  if (timestamps) {
    if (is_none(member(copy, "created_at"))) set_member(copy, "created_at", db_.now_iso());
    // Copies created_at, given or just set, so a new row starts with both times equal. The line
    // above guarantees that the member exists.
    if (is_none(member(copy, "updated_at"))) set_member(copy, "updated_at", *member(copy, "created_at"));
  }
  return store(std::move(copy));
}

// One before_write covers the batch, so the generation rises once for it, even if the list is
// empty. Timestamps are not filled in.
void MockTable::insert_all(const std::vector<Row>& rows) {
  before_write();
  for (const auto& row : rows) {
    Row copy = row;
    if (is_none(member(copy, "id"))) set_member(copy, "id", db_.new_id(name_));
    store(std::move(copy));
  }
}

// Merges the patch at the top level: a nested object is replaced whole, and a null is stored as
// null instead of removing the key. An unknown id throws from get before anything is written.
Row& MockTable::update(std::string_view id, const Json& patch, const std::optional<std::string>& what) {
  get(id, what);
  before_write();
  Row& row = *find(id);
  if (patch.is_object()) {
    for (const auto& [k, v] : patch.members()) set_member(row, k, v);
  }
  // Runs after the merge, so the current time wins over an updated_at in the patch. Rows without
  // the member do not gain one.
  if (row.find("updated_at") != nullptr) set_member(row, "updated_at", db_.now_iso());
  return row;
}

// Erasing from a deque can invalidate pointers to the other rows too, so Row pointers obtained
// earlier must not be used after a successful removal.
bool MockTable::remove(std::string_view id) {
  before_write();
  auto it = index_.find(std::string(id));
  if (it == index_.end()) return false;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(it->second));
  reindex();
  return true;
}

void MockTable::remove_where(const RowPredicate& predicate) {
  before_write();
  std::erase_if(rows_, [&](const Row& r) { return predicate(r); });
  reindex();
}

// The result points into the table and holds until rows are removed.
std::vector<Row*> MockTable::query(const QueryOptions& options, const std::optional<std::string>& sort) {
  load();
  ++generation_;
  handing_out();
  std::vector<Row*> all;
  all.reserve(rows_.size());
  for (auto& row : rows_) all.push_back(&row);
  return query_rows(all, sort, options);
}

// ---- MockDb -------------------------------------------------------------------------------------------------

MockDb::MockDb(MockClock c, std::shared_ptr<const MockSeed> seed) : clock(c), seed_(std::move(seed)) {}
MockDb::~MockDb() = default;

// Creates the table on first request. Each sits behind a unique_ptr, so references stay valid as
// tables_ grows, and tables_ keeps the order of creation that table_names reports.
MockTable& MockDb::table(std::string_view name) {
  auto it = by_name_.find(std::string(name));
  if (it != by_name_.end()) return *it->second;
  tables_.push_back(std::make_unique<MockTable>(*this, std::string(name)));
  by_name_.emplace(std::string(name), tables_.back().get());
  return *tables_.back();
}

// The source is not run here but by the table's first access, through load.
MockTable& MockDb::lazy_table(std::string_view name, std::function<std::vector<Row>()> source) {
  MockTable& t = table(name);
  t.set_source(std::move(source));
  return t;
}

// True once a table is registered, loaded or not. Unlike table(), asking does not create it.
bool MockDb::has_table(std::string_view name) const { return by_name_.count(std::string(name)) != 0; }

std::vector<std::string> MockDb::table_names() const {
  std::vector<std::string> out;
  for (const auto& t : tables_) out.push_back(t->name());
  return out;
}

// Ids are a hash of table name and counter, so the same sequence of calls yields the same ids on
// each run. The first for "orders" comes from "orders#1".
std::string MockDb::new_id(std::string_view table_name) {
  const int64_t n = ++counters_[std::string(table_name)];
  return mock_uuid(std::string(table_name) + "#" + std::to_string(n));
}

// Journals do not nest: opening one drops the copies of a journal still open, and its changes then
// stay.
void MockDb::begin_journal(bool every_row_handed_out) {
  journal_open_ = true;
  journal_every_row_ = every_row_handed_out;
  saved_.clear();
  // Counters are copied whole so that ids repeat after a rollback: with 5 drawn before and 2
  // during the journal, the next is number 6 again.
  saved_counters_ = counters_;
  kept_when_refused_.clear();
}

// The changes are already in the tables, so committing means dropping the copies.
void MockDb::commit_journal() {
  journal_open_ = false;
  journal_every_row_ = false;
  saved_.clear();
  saved_counters_.clear();
  kept_when_refused_.clear();
}

void MockDb::rollback_journal(bool refused) {
  // Without an open journal saved_counters_ is empty, and restoring it would restart the ids at 1.
  if (!journal_open_) return;
  const auto kept = [&](const std::string& name) {
    return refused && std::find(kept_when_refused_.begin(), kept_when_refused_.end(), name) != kept_when_refused_.end();
  };
  for (auto& saved : saved_) {
    // A table named through keep_when_refused keeps its changes, but only when the rollback is for
    // a refusal; any other rollback restores it too.
    if (kept(saved.table->name())) continue;
    saved.table->rows_ = std::move(saved.rows);
    saved.table->index_ = std::move(saved.index);
    // Goes up instead of back, so restored rows do not look like the state a reader saw before.
    ++saved.table->generation_;
  }
  // A kept table's ids stay drawn, so that the next one drawn is new.
  for (const auto& [name, n] : counters_) {
    if (kept(name)) saved_counters_[name] = n;
  }
  counters_ = std::move(saved_counters_);
  commit_journal();
}

// Has effect only inside an open journal, and the list is emptied when that journal ends, so call
// it after begin_journal.
void MockDb::keep_when_refused(std::string_view table_name) {
  if (!journal_open_) return;
  const std::string name(table_name);
  if (std::find(kept_when_refused_.begin(), kept_when_refused_.end(), name) == kept_when_refused_.end()) {
    kept_when_refused_.push_back(name);
  }
}

// Without a seed of its own the database uses the shared instance.
const MockSeed& MockDb::seed() const { return seed_ ? *seed_ : MockSeed::instance(); }

// ---- Queries ------------------------------------------------------------------------------------------------

bool json_matches(const Json* value, const Json& expected) {
  // An array means "any of these", so an empty array matches no row.
  if (expected.is_array()) {
    for (const auto& e : expected.items()) {
      if (json_matches(value, e)) return true;
    }
    return false;
  }
  // A missing member is compared as null.
  const Json none;
  const Json& v = value ? *value : none;
  // Lets filters that arrive as text match typed values: 5 matches "5" and true matches "true".
  // The text must equal text_form, so a non-integer 12.0 matches "12.0" and not "12".
  if (v.is_number() && expected.is_string()) return text_form(v) == expected.text();
  if (v.is_bool() && expected.is_string()) return (v.as_bool() ? "true" : "false") == expected.text();
  if (v.is_number() && expected.is_number()) return v.as_double() == expected.as_double();
  return v == expected;
}

// Orders missing and null values after all others, numbers by value, and mixed types by their
// lower-cased text.
int compare_json(const Json* a, const Json* b) {
  const bool an = is_none(a), bn = is_none(b);
  if (an && bn) return 0;
  if (an) return 1;
  if (bn) return -1;
  if (a->is_number() && b->is_number()) {
    // Two integers are compared as integers, since doubles cannot tell neighbours above 2^53
    // apart.
    if (auto x = a->as_i64(), y = b->as_i64(); x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
    const double x = a->as_double().value_or(0), y = b->as_double().value_or(0);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a->is_bool() && b->is_bool()) return static_cast<int>(a->as_bool()) - static_cast<int>(b->as_bool());
  auto lower = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string x = lower(text_form(*a)), y = lower(text_form(*b));
  return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

// Applies filters, predicate, search and date range in that order, then sorts what is left. The
// input vector is untouched and the result holds the same row pointers.
std::vector<Row*> query_rows(const std::vector<Row*>& rows, const std::optional<std::string>& sort,
                             const QueryOptions& options) {
  std::vector<const std::pair<std::string, Json>*> filters;
  for (const auto& f : options.filters) {
    // A null filter value means the filter is not set; it does not select rows whose member is
    // null.
    if (!f.second.is_null()) filters.push_back(&f);
  }
  std::string search;
  if (options.search) {
    std::string_view s = *options.search;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    search.assign(s);
    for (auto& c : search) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const bool has_from = options.from.has_value(), has_to = options.to.has_value();
  const int64_t from = has_from ? epoch_ms(*options.from) : 0;
  const int64_t to = has_to ? epoch_ms(*options.to) : 0;

  std::vector<Row*> kept;
  for (Row* row : rows) {
    bool ok = true;
    for (const auto* f : filters) {
      if (!json_matches(member(*row, f->first), f->second)) {
        ok = false;
        break;
      }
    }
    if (!ok) continue;
    if (options.where && !options.where(*row)) continue;
    // A search of spaces alone is empty after trimming and lets each row through. Otherwise one
    // field containing the text is enough.
    if (!search.empty()) {
      bool hit = false;
      for (const auto& field : options.search_fields) {
        const Json* v = member(*row, field);
        std::string t = v ? text_form(*v) : std::string();
        for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (t.find(search) != std::string::npos) {
          hit = true;
          break;
        }
      }
      if (!hit) continue;
    }
    if (has_from || has_to) {
      const auto date = text_of(*row, options.date_field);
      const auto at = date ? parse_iso(*date) : std::nullopt;
      // With a bound set, a row without a readable date is left out; without bounds the date is
      // not looked at.
      if (!at) continue;
      const int64_t ms = epoch_ms(*at);
      if (has_from && ms < from) continue;
      // The range includes from and excludes to, so adjoining ranges do not count a row twice.
      if (has_to && ms >= to) continue;
    }
    kept.push_back(row);
  }
  if (!sort || sort->empty()) return kept;
  // A leading '-' asks for descending order: "-created_at" sorts by created_at, latest first.
  bool descending = (*sort)[0] == '-';
  const std::string field = descending ? sort->substr(1) : *sort;
  // Each row's sort value is looked up, and its lower-cased text made, once:
  // the order is compare_json's, without its two new strings per comparison.
  struct Keyed {
    Row* row;
    const Json* value;
    std::string text;  // lower-cased text form; empty for none
  };
  std::vector<Keyed> keyed;
  keyed.reserve(kept.size());
  for (Row* row : kept) {
    const Json* v = member(*row, field);
    std::string text;
    if (!is_none(v)) {
      text = text_form(*v);
      for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    keyed.push_back({row, v, std::move(text)});
  }
  // Must give the same order as compare_json, so a change to one belongs in the other.
  const auto compare = [](const Keyed& a, const Keyed& b) {
    if (is_none(a.value) || is_none(b.value)) return compare_json(a.value, b.value);
    if ((a.value->is_number() && b.value->is_number()) || (a.value->is_bool() && b.value->is_bool()))
      return compare_json(a.value, b.value);
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
  };
  // Pointers are sorted, not the keyed rows with their texts: the same stable order, less moved.
  std::vector<const Keyed*> order;
  // These pointers refer into keyed, which must not grow from here on.
  order.reserve(keyed.size());
  for (const Keyed& k : keyed) order.push_back(&k);
  std::stable_sort(order.begin(), order.end(), [&](const Keyed* a, const Keyed* b) {
    const int c = compare(*a, *b);
    // Flipping the test, not reversing the result, keeps equal rows in their earlier order when
    // descending. Rows without a value then come first.
    return descending ? c > 0 : c < 0;
  });
  // Overwriting kept loses nothing, because the row pointers are read from keyed.
  for (size_t i = 0; i < order.size(); ++i) kept[i] = order[i]->row;
  return kept;
}

}  // namespace palvo::app::mock
