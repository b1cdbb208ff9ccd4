// The metrics query over the "tables" dataset: how the floor tables were used
// (turns, covers, takings, time seated) by the sold dine-in orders that have a
// seating, as one figure row or grouped by up to two dimensions.
#include "palvo/app/mock/seed.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/mock/sell_seed.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace palvo::app::mock {

// Seed branches carry a key, not an id, so each key is turned into its id and compared. An id that
// is not seeded gives an empty string, not an error.
std::string ops_seed_branch_name(const std::string& branch_id) {
  for (const auto& b : seed_branches()) {
    if (MockSeed::branch_id_of(b.key) == branch_id) return b.name_en;
  }
  return "";
}

namespace {

// The header value that is never taken as one branch: with it the metrics query keeps the
// persona's whole list of branches.
constexpr const char* kTablesAllBranches = "00000000-0000-0000-0000-000000000000";

// The key is both what a spec asks for and the field name in each result row; label and kind are
// only copied into the column list.
struct Dimension {
  const char* key;
  const char* label;
  const char* kind;
};
const Dimension kDimensions[] = {{"table", "Table", "label"}, {"section", "Section", "label"},
                                 {"branch", "Branch", "label"}, {"hour", "Hour", "label"},
                                 {"day", "Day", "date"},       {"weekday", "Weekday", "label"}};
struct Measure {
  const char* key;
  const char* label;
  const char* kind;
};
// Each key here must also be added by ops_table_measures. The widget accepts a measure by this
// list and then dereferences the lookup in the computed object without a test.
const Measure kMeasures[] = {{"turns", "Turns", "count"},
                             {"turns_per_day", "Turns per day", "number"},
                             {"covers", "Covers", "count"},
                             {"table_revenue", "Revenue", "money"},
                             {"revenue_per_table", "Revenue per table", "money"},
                             {"revenue_per_cover", "Revenue per cover", "money"},
                             {"avg_dwell_minutes", "Avg minutes seated", "minutes"},
                             {"active_tables", "Tables used", "count"}};

// Null marks an unknown key. The widget turns it into an error text before it groups anything, so
// its later lookups of the same keys can be dereferenced.
const Dimension* dimension_of(const std::string& key) {
  for (const auto& d : kDimensions)
    if (key == d.key) return &d;
  return nullptr;
}
const Measure* measure_of(const std::string& key) {
  for (const auto& m : kMeasures)
    if (key == m.key) return &m;
  return nullptr;
}

// Scales, rounds to the nearest whole and scales back: round_to(2, 2.6667) takes 266.67 to 267 and
// gives 2.67. Halves go away from zero.
double round_to(int digits, double x) {
  const double factor = std::pow(10.0, digits);
  return std::round(x * factor) / factor;
}

// The text form of a JSON value: a text as itself, anything else as written.
std::string panel_text(const Json& v) {
  return v.is_string() ? v.text() : json::write(v);
}

}  // namespace

// Joins the stored orders to the seed's sittings by order id and gives one fact for each order
// that passes every filter. A bound left out leaves that side of the period open, while an empty
// branch list matches nothing.
std::vector<TableFact> ops_table_facts(MockDb& db, const std::vector<std::string>& branch_ids,
                                       std::optional<Instant> from, std::optional<Instant> to) {
  const auto& sittings = db.seed().sittings();
  const auto& tables = seed_floor_tables();
  std::vector<TableFact> out;
  if (!db.has_table("orders")) return out;
  for (const Row& row : db.table("orders").view()) {
    const auto branch = text_of(row, "branch_id");
    if (!branch || std::find(branch_ids.begin(), branch_ids.end(), *branch) == branch_ids.end()) continue;
    const auto at = parse_iso(text_of(row, "created_at").value_or(""));
    // An order whose created_at does not parse is dropped even when no period is given. Both ends
    // are inclusive, so an order made exactly at `to` still counts.
    if (!at || (from && *at < *from) || (to && *at > *to)) continue;
    const auto status = text_of(row, "status").value_or("");
    if (status == "voided" || status == "refunded") continue;
    if (text_of(row, "order_type") != std::optional<std::string>("dine_in")) continue;
    const auto sitting = sittings.find(text_of(row, "id").value_or(""));
    if (sitting == sittings.end()) continue;
    // The sitting holds a position in the seed's floor list, not an id, so it is only meaningful
    // against that same list in the same order.
    const SeedFloorTable& t = tables[static_cast<size_t>(sitting->second.table)];
    TableFact f;
    f.table_id = MockSeed::floor_table_id(t.branch, t.label);
    f.table = t.label;
    // A table needs both a section and a non-empty section name; otherwise it falls in the shared
    // "No section" group.
    f.section = t.section != nullptr && t.section_name != nullptr && *t.section_name != 0 ? t.section_name : "No section";
    f.branch = ops_seed_branch_name(MockSeed::branch_id_of(t.branch));
    const Json* total = row.find("total_amount");
    // A missing or non-numeric total counts as 0, and a fraction is cut off rather than rounded.
    f.revenue = total != nullptr && total->is_number() ? palvo::numbers::whole_number<int64_t>(total->as_double().value_or(0), palvo::numbers::Round::TowardZero) : 0;
    f.at = *at;
    const CivilTime wall = civil(MockClock::wall(*at));
    // The leading zero matters because the widget sorts groups as text: "09:00" comes before
    // "10:00", where "9:00" would come after it.
    f.hour = (wall.hour < 10 ? "0" : "") + std::to_string(wall.hour) + ":00";
    f.day = MockClock::cairo_date(*at);
    f.guests = sitting->second.guests;
    // Time seated runs from the seating to the order's creation in whole minutes, so 47 minutes 50
    // seconds gives 47. An order stamped before its seating gives 0, which keeps negative times
    // out of the average.
    f.dwell_minutes = static_cast<double>(
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::minutes>(*at - sitting->second.seated_at).count()));
    out.push_back(std::move(f));
  }
  return out;
}

// Computes the full set of measures whatever the widget asked for, which lets a widget sort by a
// measure it does not show. An empty list is valid input, so each ratio below guards its divisor.
Json ops_table_measures(const std::vector<const TableFact*>& facts) {
  const auto turns = static_cast<int64_t>(facts.size());
  std::set<std::string> table_days, tables;
  int64_t covers = 0, revenue = 0;
  double dwell = 0;
  for (const TableFact* f : facts) {
    // A pair of table and day, so a table turned several times in one day is counted once. Five
    // turns by one table on two days and another on one day make three pairs, and 5 / 3 gives 1.67
    // turns per day.
    table_days.insert(f->table_id + "|" + f->day);
    tables.insert(f->table_id);
    covers += f->guests;
    revenue += f->revenue;
    dwell += f->dwell_minutes;
  }
  const auto active = static_cast<int64_t>(tables.size());
  Json m = Json::object();
  m.add("turns", turns);
  // Without facts this is JSON null, unlike the other ratios, which fall back to 0.
  m.add("turns_per_day", table_days.empty() ? Json()
                                            : Json(round_to(2, static_cast<double>(turns) /
                                                                   static_cast<double>(table_days.size()))));
  m.add("covers", covers);
  m.add("table_revenue", revenue);
  // The divisor is the tables with at least one turn among these facts, not the tables standing on
  // the floor.
  m.add("revenue_per_table",
        active == 0 ? int64_t{0} : palvo::numbers::whole_number<int64_t>(static_cast<double>(revenue) / static_cast<double>(active)));
  m.add("revenue_per_cover",
        covers == 0 ? int64_t{0} : palvo::numbers::whole_number<int64_t>(static_cast<double>(revenue) / static_cast<double>(covers)));
  m.add("avg_dwell_minutes", turns == 0 ? 0.0 : round_to(1, dwell / static_cast<double>(turns)));
  m.add("active_tables", active);
  return m;
}

// Answers one widget from facts already filtered by branch and period. The string alternative is
// an error message; the whole spec is checked first, so a bad key never leaves a half-built
// result.
std::variant<Json, std::string> ops_tables_widget(const Json& spec, const std::vector<TableFact>& facts,
                                                  const Json& period) {
  const Json* dataset = spec.find("dataset");
  if (dataset == nullptr || !dataset->is_string() || dataset->text() != "tables")
    return "Unknown dataset '" + (dataset == nullptr ? std::string("null") : panel_text(*dataset)) + "'";
  std::vector<std::string> dims, measures;
  // Dimensions that are missing or not an array count as none, which leads to the single figure
  // row.
  if (const Json* d = spec.find("dimensions"); d != nullptr && d->is_array())
    for (const Json& v : d->items()) dims.push_back(panel_text(v));
  // An array is taken as it stands, even an empty one, which gives rows without figures. The
  // default three apply only when there is no array.
  if (const Json* m = spec.find("measures"); m != nullptr && m->is_array()) {
    for (const Json& v : m->items()) measures.push_back(panel_text(v));
  } else {
    measures = {"turns", "covers", "table_revenue"};
  }
  if (dims.size() > 2) return std::string("At most 2 dimensions per query");
  for (const auto& d : dims)
    if (dimension_of(d) == nullptr) return "Unknown dimension '" + d + "' for tables";
  for (const auto& m : measures)
    if (measure_of(m) == nullptr) return "Unknown measure '" + m + "' for tables";
  int64_t limit = 200;
  if (const Json* l = spec.find("limit"); l != nullptr && l->is_number())
    limit = palvo::numbers::whole_number<int64_t>(l->as_double().value_or(200), palvo::numbers::Round::TowardZero);
  // The limit is held between 1 and 5000 after its fraction is cut: 0 becomes 1, 12.9 becomes 12
  // and 9000 becomes 5000.
  limit = std::clamp<int64_t>(limit, 1, 5000);

  auto value_of = [](const TableFact& f, const std::string& dim) -> std::string {
    if (dim == "table") return f.table;
    if (dim == "section") return f.section;
    if (dim == "branch") return f.branch;
    if (dim == "hour") return f.hour;
    if (dim == "day") return f.day;
    return "";  // a weekday has no value of its own here
  };
  // The facts are pointers into the caller's vector, which must stay unchanged until the measures
  // are computed.
  struct Group {
    std::string key;
    std::vector<std::string> values;
    std::vector<const TableFact*> facts;
  };
  std::vector<Group> groups;
  if (dims.empty()) {
    // The one group exists even without facts, so a figure widget still gets a row of zeros. With
    // dimensions, no facts means no rows.
    groups.push_back({"", {}, {}});
    for (const auto& f : facts) groups.front().facts.push_back(&f);
  } else {
    // Maps a combined key to a position in groups. A pointer would not do, because the vector may
    // move its elements as it grows.
    std::map<std::string, size_t> index;
    for (const auto& f : facts) {
      std::vector<std::string> values;
      std::string key;
      for (size_t i = 0; i < dims.size(); ++i) {
        values.push_back(value_of(f, dims[i]));
        // The zero character keeps the two values apart: "ab" with "c" and "a" with "bc" would
        // otherwise join into the same key.
        key += (i == 0 ? "" : std::string(1, '\0')) + values.back();
      }
      // The size before the push is the position the new group is about to get. For a known key
      // emplace changes nothing and returns the earlier position.
      auto [at, fresh] = index.emplace(key, groups.size());
      if (fresh) groups.push_back({key, values, {}});
      groups[at->second].facts.push_back(&f);
    }
  }
  // The rows point into groups, so this starts only once the grouping is finished; adding a group
  // later could leave those pointers dangling.
  std::vector<std::pair<const Group*, Json>> rows;
  for (const auto& g : groups) rows.emplace_back(&g, ops_table_measures(g.facts));
  const Json* sort = spec.find("sort");
  const Json* sort_measure = sort != nullptr && sort->is_object() ? sort->find("measure") : nullptr;
  // The sort measure is not checked against the known ones. An unknown name reads as 0 for each
  // row, which leaves the order to the group key. Any direction other than "asc" sorts from high
  // to low.
  if (sort_measure != nullptr && sort_measure->is_string()) {
    const Json* dir = sort->find("dir");
    const bool asc = dir != nullptr && dir->is_string() && dir->text() == "asc";
    const std::string by = sort_measure->text();
    auto value = [&](const Json& m) {
      const Json* v = m.find(by);
      return v != nullptr && v->is_number() ? v->as_double().value_or(0) : 0.0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
      const double x = value(a.second), y = value(b.second);
      // Equal figures fall back to the group key, so which rows survive the limit does not depend
      // on the order of the facts.
      if (x != y) return asc ? x < y : x > y;
      return a.first->key < b.first->key;
    });
  } else if (!dims.empty()) {
    // Only the first dimension is compared. Rows that share it keep the order in which their
    // groups first appeared, which the stable sort preserves.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first->values[0] < b.first->values[0]; });
  }
  // Cut after sorting, so the limit keeps the leading rows. The row_count below is taken after the
  // cut, and only this flag tells that there were more.
  const bool truncated = static_cast<int64_t>(rows.size()) > limit;
  if (truncated) rows.resize(static_cast<size_t>(limit));

  Json out_rows = Json::array();
  for (const auto& [g, m] : rows) {
    Json row = Json::object();
    for (size_t i = 0; i < dims.size(); ++i) row.add(dims[i], g->values[i]);
    for (const auto& key : measures) row.add(key, *m.find(key));
    out_rows.push(std::move(row));
  }
  Json columns = Json::array();
  for (const auto& d : dims) {
    const Dimension* def = dimension_of(d);
    columns.push(Json::object().add("key", d).add("kind", def->kind).add("label", def->label));
  }
  for (const auto& m : measures) {
    const Measure* def = measure_of(m);
    columns.push(Json::object().add("key", m).add("kind", def->kind).add("label", def->label));
  }
  bool series = false;
  // One time dimension is enough: table with day is a series, table with section is categorical.
  for (const auto& d : dims) series = series || d == "hour" || d == "day" || d == "weekday";
  Json period_info = Json::object();
  // The bounds are echoed as the text received, not as parsed instants.
  if (const Json* f = period.find("from"); f != nullptr && f->is_string()) period_info.add("from", *f);
  if (const Json* t = period.find("to"); t != nullptr && t->is_string()) period_info.add("to", *t);
  Json ok = Json::object();
  ok.add("status", "ok");
  ok.add("columns", std::move(columns));
  ok.add("grain", dims.empty() ? "scalar" : series ? "series" : "categorical");
  ok.add("period", std::move(period_info));
  ok.add("row_count", static_cast<int64_t>(rows.size()));
  ok.add("rows", std::move(out_rows));
  ok.add("truncated", truncated);
  ok.add("viz", dims.empty() ? "kpi" : "bar");
  return ok;
}

// Settles the branches in scope and the period first, reads the facts once, and then answers each
// widget from that same list, so the widgets of one request agree with each other.
void register_tables_metrics_mock(MockServer& server) {
  server.on("POST", "/metrics/query", [](MockRequest& r) {
    r.require_cap(cap::reports_read);
    const Json body = r.json();
    const Json* widgets = body.find("widgets");
    const size_t count = widgets != nullptr && widgets->is_array() ? widgets->items().size() : 0;
    // The loop further down dereferences widgets without a test, so it relies on this call to
    // leave the handler when the array is missing or empty.
    if (count == 0) r.bad_request("no widgets requested");
    if (count > 24) r.bad_request("too many widgets in one request (max 24)");

    const std::string org = r.org_id().value_or("");
    // The branches the caller may query: those of the own organisation, not deleted and visible to
    // the persona. Both the scope and the branch names in the answer come from this list.
    std::vector<std::string> candidates;
    std::map<std::string, std::string> names;
    if (r.db->has_table("branches")) {
      for (const Row& row : r.db->table("branches").view()) {
        if (text_of(row, "org_id") != org) continue;
        const Json* deleted = row.find("deleted_at");
        // A deleted_at that is present but JSON null still means a live branch.
        if (deleted != nullptr && !deleted->is_null()) continue;
        const std::string id = text_of(row, "id").value_or("");
        if (!persona_sees_branch(r.persona, id)) continue;
        candidates.push_back(id);
        names[id] = text_of(row, "name").value_or(ops_seed_branch_name(id));
      }
    }
    const auto header = r.branch_header();
    std::vector<std::string> scope = candidates;
    bool one = false;
    // The header narrows the scope only when it names a candidate. For any other value the scope
    // stays the candidate list, so it never reaches beyond what the persona sees.
    if (header && *header != kTablesAllBranches &&
        std::find(candidates.begin(), candidates.end(), *header) != candidates.end()) {
      scope = {*header};
      one = true;
    }
    Json period = Json::object();
    if (const Json* p = body.find("period"); p != nullptr && p->is_object()) period = *p;
    // A bound that is missing or not a text leaves that side of the period open.
    auto bound = [&](const char* key) -> std::optional<Instant> {
      const Json* v = period.find(key);
      return v != nullptr && v->is_string() ? parse_iso(v->text()) : std::nullopt;
    };
    const auto facts = ops_table_facts(*r.db, scope, bound("from"), bound("to"));

    Json results = Json::object();
    for (const Json& w : widgets->items()) {
      if (!w.is_object()) continue;
      const Json* k = w.find("key");
      const std::string key = k == nullptr ? "null" : panel_text(*k);
      const Json* spec = w.find("spec");
      Json result;
      // A bad widget gets an error entry under its own key, and the request as a whole still
      // succeeds with the other results.
      if (spec == nullptr || spec->is_null()) {
        result = Json::object().add("status", "error").add("error", "widget has no spec");
      } else {
        auto outcome = ops_tables_widget(*spec, facts, period);
        if (auto* text = std::get_if<std::string>(&outcome))
          result = Json::object().add("status", "error").add("error", *text);
        else
          result = std::get<Json>(std::move(outcome));
      }
      // When two widgets share a key, the later result replaces the earlier one.
      if (Json* existing = results.find(key)) *existing = std::move(result);
      else results.add(key, std::move(result));
    }
    Json branch_names = Json::array();
    for (const auto& id : scope) branch_names.push(names.count(id) ? names[id] : ops_seed_branch_name(id));
    std::string label;
    // A persona with a single branch sees that branch's name even without a header, though
    // all_branches stays true. Three candidates give "All branches (3)".
    if (one) label = names[scope.front()];
    else if (candidates.empty()) label = "No branches";
    else if (candidates.size() == 1) label = names[candidates.front()];
    else label = "All branches (" + std::to_string(candidates.size()) + ")";
    Json out = Json::object();
    out.add("scope", Json::object().add("all_branches", !one).add("branches", std::move(branch_names)).add("label", label));
    out.add("timezone", "Africa/Cairo");
    out.add("results", std::move(results));
    return MockResponse::ok(out);
  });
}

namespace {

// The seeded floor table of an id, with its row in the seed list; none when there is none.
std::optional<size_t> seeded_table(const std::string& id) {
  // The position is returned rather than the row, because retired_at and the sittings refer to a
  // seed table by it.
  const auto& tables = seed_floor_tables();
  for (size_t i = 0; i < tables.size(); ++i) {
    if (MockSeed::floor_table_id(tables[i].branch, tables[i].label) == id) return i;
  }
  return std::nullopt;
}

// A missing or non-numeric value gives 0, and a fraction is dropped: 12.9 becomes 12.
int64_t whole_of(const Json* v) {
  return v != nullptr && v->is_number() ? palvo::numbers::whole_number<int64_t>(v->as_double().value_or(0), palvo::numbers::Round::TowardZero) : 0;
}

}  // namespace

namespace {
std::string lower_label(const std::string& label) {
  std::string lower = label;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes outside ASCII can have as plain char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}
Json sorted_by_label(std::vector<std::pair<std::string, Json>> rows) {
  // Labels compare as plain text, so "t10" comes before "t2". Equal labels keep the order they
  // were given in.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  Json out = Json::array();
  for (auto& [label, row] : rows) out.push(std::move(row));
  return out;
}
}  // namespace

// Gives the branch's tables from one source, never a mix. The choice looks at the whole stored
// table: one stored row in another branch is enough to stop the seed being used here.
Json ops_floor_rows(MockDb& db, const std::string& branch_id) {
  // Once the floor area keeps tables of its own, they are the floor: the seed's stand no longer.
  if (db.has_table("floor_tables") && !db.table("floor_tables").view().empty()) {
    std::vector<std::pair<std::string, Json>> rows;
    for (const Row& row : db.table("floor_tables").view()) {
      if (text_of(row, "branch_id") == branch_id) rows.emplace_back(lower_label(text_of(row, "label").value_or("")), row);
    }
    return sorted_by_label(std::move(rows));
  }
  const auto& tables = seed_floor_tables();
  std::vector<std::pair<std::string, Json>> rows;
  std::map<std::string, int> position;  // tables before this one in its branch and section
  for (size_t i = 0; i < tables.size(); ++i) {
    const SeedFloorTable& t = tables[i];
    const std::string group = std::string(t.branch) + "|" + (t.section != nullptr ? t.section : "");
    // Counted before the filter below, so a retired table still uses up its place and the
    // remaining ones do not shift.
    const int a = position[group]++;
    if (MockSeed::branch_id_of(t.branch) != branch_id || MockSeed::retired_at(static_cast<int>(i))) continue;
    const bool circle = std::string_view(t.shape) == "circle";
    Json row = Json::object();
    row.add("branch_id", branch_id);
    row.add("created_at", "2026-02-01T08:00:00Z");
    row.add("height", circle ? 80 : 90);
    row.add("id", MockSeed::floor_table_id(t.branch, t.label));
    row.add("is_active", t.active);
    row.add("label", t.label);
    row.add("org_id", SeedIds::cafe_org());
    // Sectioned tables stand three to a row. The fifth of its section has a = 4, so pos_x is 1 *
    // 180 + 40 = 220 and pos_y is 1 * 140 + 40 = 180. Tables without a section share one fixed
    // spot.
    row.add("pos_x", t.section != nullptr ? (a % 3) * 180 + 40 : 620);
    row.add("pos_y", t.section != nullptr ? (a / 3) * 140 + 40 : 420);
    row.add("rotation", 0);
    row.add("seats", t.seats);
    if (t.section != nullptr) row.add("section_id", mock_uuid("floor-section:" + std::string(t.branch) + ":" + t.section));
    row.add("shape", t.shape);
    row.add("status", "available");
    row.add("updated_at", "2026-09-20T08:00:00Z");
    row.add("width", circle ? 80 : 120);
    rows.emplace_back(lower_label(t.label), std::move(row));
  }
  return sorted_by_label(std::move(rows));
}

// Merges two sources into one list by seating time: planned tickets still open, and seeded orders
// that have a seating. Only the second kind gets an order_id, which is how the history finds its
// order.
std::vector<OpsSitting> ops_sittings(const MockSeed& seed) {
  std::vector<OpsSitting> out;
  const auto& tables = seed_floor_tables();
  auto table_at = [&](std::string_view branch, std::string_view label) -> std::optional<size_t> {
    for (size_t i = 0; i < tables.size(); ++i) {
      if (branch == tables[i].branch && label == tables[i].label) return i;
    }
    return std::nullopt;
  };
  // The floor's tickets still open at the seed's present, on the seed's Cairo
  // date: every planned one, also those a seed started earlier has not
  // reached (a history read leaves out what is after its own present).
  const std::string date = MockClock::cairo_date(seed.now());  // YYYY-MM-DD
  // Relies on the fixed YYYY-MM-DD layout: "2026-09-20" gives 2026, 9 and 20. The reference date
  // below is cut from the same text as "260920".
  const int year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(5, 2)), day = std::stoi(date.substr(8, 2));
  std::string yymmdd = date.substr(2);
  yymmdd.erase(std::remove(yymmdd.begin(), yymmdd.end(), '-'), yymmdd.end());
  for (const SellTicketPlan& o : sell_ticket_plan()) {
    const auto table = table_at(o.branch, o.label);
    // A plan whose branch and label match no seeded table is left out, since a sitting needs a
    // table position.
    if (!table) continue;
    std::string code;
    for (const SeedBranch& b : seed_branches()) {
      if (std::string_view(b.key) == o.branch) code = b.code;
    }
    std::string label = o.label;
    label.erase(std::remove(label.begin(), label.end(), ' '), label.end());
    OpsSitting s;
    s.id = SellIds::ticket(o.branch, o.label);
    // The label goes in without its spaces, so a table "T 4" on 2026-09-20 ends the reference in
    // "-260920-T4".
    s.ticket_ref = "T-" + code + "-" + yymmdd + "-" + label;
    s.table = *table;
    s.seated = MockClock::from_cairo(year, month, day, o.hour, o.minute);
    s.guests = o.guests;
    // The customer is a position in the seed's list; one past its end leaves the sitting without a
    // guest.
    if (o.customer && *o.customer < seed.customers().size()) {
      const Json& c = seed.customers()[*o.customer];
      s.customer_id = text_of(c, "id");
      s.customer_name = text_of(c, "name");
    }
    out.push_back(std::move(s));
  }
  // The seated orders in history order, so that seatings of one instant keep
  // it; the reference and the guest come from the seeded order, and the
  // seating keeps them whatever later becomes of the stored order row.
  const auto& seated = seed.sittings();
  for (const Json& order : seed.orders()) {
    const std::string order_id = text_of(order, "id").value_or("");
    const auto at = seated.find(order_id);
    if (at == seated.end()) continue;
    OpsSitting s;
    // Derived from the order id, so the sitting has the same id each time the list is built.
    s.id = mock_uuid("sitting-ticket:" + order_id);
    s.ticket_ref = "T-" + text_of(order, "order_ref").value_or("");
    s.table = static_cast<size_t>(at->second.table);
    s.seated = at->second.seated_at;
    s.guests = at->second.guests;
    s.order_id = order_id;
    s.customer_id = text_of(order, "customer_id");
    s.customer_name = text_of(order, "customer_name");
    out.push_back(std::move(s));
  }
  // On equal times the planned tickets, added first, stay ahead of the orders. The history walks
  // the list backwards and so shows them after.
  std::stable_sort(out.begin(), out.end(), [](const OpsSitting& a, const OpsSitting& b) { return a.seated < b.seated; });
  return out;
}

// Takes who sat where and when from the seed, but status, closing time and amount from the stored
// order rows, so a later void shows up here.
Json ops_table_history(MockDb& db, const std::string& table_id, Instant from, Instant to, Instant now) {
  const Row* stored = db.has_table("floor_tables") ? db.table("floor_tables").find(table_id) : nullptr;
  const auto seeded = seeded_table(table_id);
  const std::string label = stored != nullptr && text_of(*stored, "label") ? *text_of(*stored, "label")
                            : seeded                                      ? seed_floor_tables()[*seeded].label
                                                                          : "";
  struct Kept {
    const Row* order;
    const OpsSitting* sitting;
  };
  std::vector<Kept> kept;
  // Entries outlive the call, and the kept sittings point into them. Adding another seed instant
  // does not move existing entries of a std::map.
  static std::map<int64_t, std::vector<OpsSitting>> by_seed;  // built once for each seed instant
  const int64_t seed_key = std::chrono::duration_cast<std::chrono::milliseconds>(db.seed().now().time_since_epoch()).count();
  auto built = by_seed.find(seed_key);
  if (built == by_seed.end()) built = by_seed.emplace(seed_key, ops_sittings(db.seed())).first;
  std::map<std::string, const Row*> orders;
  if (db.has_table("orders"))
    for (const Row& row : db.table("orders").view()) orders[text_of(row, "id").value_or("")] = &row;
  // Latest seated first: the seatings walked from the last to the first.
  for (auto it = built->second.rbegin(); it != built->second.rend(); ++it) {
    const OpsSitting& s = *it;
    // Sittings are tied to seed tables only, so a table that exists just as a stored row gets an
    // empty history.
    if (!seeded || s.table != *seeded) continue;
    // The window includes `from` and excludes `to`, so adjoining windows never count a seating
    // twice. Seatings later than now are left out even inside the window.
    if (s.seated < from || !(s.seated < to) || s.seated > now) continue;
    const auto at = s.order_id ? orders.find(*s.order_id) : orders.end();
    kept.push_back({at == orders.end() ? nullptr : at->second, &s});
  }
  Json list = Json::array();
  int64_t settled = 0, total = 0, minutes_sum = 0, covers = 0;
  for (const Kept& k : kept) {
    // No order row means open. Every stored order that is not voided is settled, refunded ones
    // included.
    const std::string status = k.order == nullptr ? "open"
                               : text_of(*k.order, "status") == std::optional<std::string>("voided") ? "voided"
                                                                                                   : "settled";
    std::optional<Instant> closed;
    if (k.order != nullptr) {
      if (status == "voided") closed = parse_iso(text_of(*k.order, "voided_at").value_or(""));
      // Also the fallback for a voided order whose voided_at is missing or unreadable.
      if (!closed) closed = parse_iso(text_of(*k.order, "created_at").value_or(""));
    }
    const int64_t minutes =
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::minutes>(closed.value_or(now) - k.sitting->seated).count());
    Json s = Json::object();
    if (closed) s.add("closed_at", iso(*closed));
    if (k.sitting->customer_id) s.add("customer_id", *k.sitting->customer_id);
    if (k.sitting->customer_name) s.add("customer_name", *k.sitting->customer_name);
    s.add("guest_count", k.sitting->guests);
    s.add("minutes", minutes);
    const std::string order_id = k.order != nullptr ? text_of(*k.order, "id").value_or("") : "";
    s.add("open_ticket_id", k.sitting->id);
    s.add("opened_at", iso(k.sitting->seated));
    if (k.order != nullptr) s.add("order_id", order_id);
    if (k.order != nullptr) {
      const Json* number = k.order->find("order_number");
      if (number != nullptr && number->is_number()) s.add("order_number", whole_of(number));
    }
    s.add("seated_at", iso(k.sitting->seated));
    s.add("status", status);
    s.add("ticket_ref", k.sitting->ticket_ref);
    // Voided and open sittings are listed but add nothing to the totals, averages and covers.
    if (status == "settled") {
      const int64_t amount = whole_of(k.order->find("total_amount"));
      s.add("total_amount", amount);
      ++settled;
      total += amount;
      minutes_sum += minutes;
      covers += k.sitting->guests;
    }
    list.push(std::move(s));
  }
  // The length of the window in days, never less than one hour, so the division below cannot be by
  // zero: 6 hours give 360 / 1440 = 0.25, while 30 minutes are raised to 1/24.
  const double days = std::max(
      static_cast<double>(std::chrono::duration_cast<std::chrono::minutes>(to - from).count()) / 1440.0, 1.0 / 24);
  Json out = Json::object();
  // Integer division drops the remainder: 1000 over 3 bills gives 333.
  out.add("average_bill_minor", settled == 0 ? int64_t{0} : total / settled);
  out.add("average_minutes", settled == 0 ? int64_t{0} : minutes_sum / settled);
  out.add("covers", covers);
  out.add("from", iso(from));
  out.add("label", label);
  out.add("settled_count", settled);
  out.add("sittings", std::move(list));
  out.add("table_id", table_id);
  out.add("to", iso(to));
  out.add("total_minor", total);
  // Scaled by 100 to carry two decimals in a whole number: 45 settled sittings over 30 days are
  // 1.5 a day, sent as 150.
  out.add("turns_per_day_x100", palvo::numbers::whole_number<int64_t>(static_cast<double>(settled) / days * 100));
  return out;
}

// Each route is added only if ops_handles_shape does not already report it, so handlers meant to
// take precedence must be registered before this runs.
void register_floor_fallbacks(MockServer& server) {
  if (!ops_handles_shape(server, "/floor/tables")) {
    server.on("GET", "/floor/tables", [](MockRequest& r) {
      r.require_cap(cap::floor_layout_read);
      const auto branch = r.q("branch_id");
      if (!branch) r.bad_request("Query deserialize error: missing field `branch_id`");
      r.require_branch(*branch);
      return MockResponse::ok(ops_floor_rows(*r.db, *branch));
    });
  }
  if (!ops_handles_shape(server, "/floor/tables/{id}/history")) {
    server.on("GET", "/floor/tables/{id}/history", [](MockRequest& r) {
      r.require_cap(cap::tickets_read);
      const Instant to = r.q_date_time("to").value_or(r.now());
      // The default start is 30 days before `to`, not before now, so giving only `to` still yields
      // a full window.
      const Instant from = r.q_date_time("from").value_or(to - std::chrono::hours(24 * 30));
      if (!(from < to)) r.bad_request("`from` must be before `to`");
      const std::string id = r.param("id");
      const Row* stored = r.db->has_table("floor_tables") ? r.db->table("floor_tables").find(id) : nullptr;
      const auto seeded = seeded_table(id);
      // A stored row is enough by itself; a seed table counts only while it is not retired. The
      // branch check follows because the branch is read from the table found here.
      if (stored == nullptr && (!seeded || MockSeed::retired_at(static_cast<int>(*seeded)))) r.not_found("table not found");
      const auto stored_branch = stored != nullptr ? text_of(*stored, "branch_id") : std::nullopt;
      r.require_branch(stored_branch ? *stored_branch : MockSeed::branch_id_of(seed_floor_tables()[*seeded].branch));
      return MockResponse::ok(ops_table_history(*r.db, id, from, to, r.now()));
    });
  }
}

}  // namespace palvo::app::mock
