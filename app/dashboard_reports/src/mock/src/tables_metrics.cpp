// The metrics query over the "tables" dataset: how the floor tables were used
// (turns, covers, takings, time seated) by the sold dine-in orders that have a
// seating, as one figure row or grouped by up to two dimensions.
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

constexpr const char* kTablesAllBranches = "00000000-0000-0000-0000-000000000000";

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
const Measure kMeasures[] = {{"turns", "Turns", "count"},
                             {"turns_per_day", "Turns per day", "number"},
                             {"covers", "Covers", "count"},
                             {"table_revenue", "Revenue", "money"},
                             {"revenue_per_table", "Revenue per table", "money"},
                             {"revenue_per_cover", "Revenue per cover", "money"},
                             {"avg_dwell_minutes", "Avg minutes seated", "minutes"},
                             {"active_tables", "Tables used", "count"}};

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

double round_to(int digits, double x) {
  const double factor = std::pow(10.0, digits);
  return std::round(x * factor) / factor;
}

std::string seed_branch_name(const std::string& branch_id) {
  for (const auto& b : seed_branches()) {
    if (MockSeed::branch_id_of(b.key) == branch_id) return b.name_en;
  }
  return "";
}

// The text form of a JSON value: a text as itself, anything else as written.
std::string panel_text(const Json& v) {
  return v.is_string() ? v.text() : json::write(v);
}

}  // namespace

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
    if (!at || (from && *at < *from) || (to && *at > *to)) continue;
    const auto status = text_of(row, "status").value_or("");
    if (status == "voided" || status == "refunded") continue;
    if (text_of(row, "order_type") != std::optional<std::string>("dine_in")) continue;
    const auto sitting = sittings.find(text_of(row, "id").value_or(""));
    if (sitting == sittings.end()) continue;
    const SeedFloorTable& t = tables[static_cast<size_t>(sitting->second.table)];
    TableFact f;
    f.table_id = MockSeed::floor_table_id(t.branch, t.label);
    f.table = t.label;
    f.section = t.section != nullptr && t.section_name != nullptr && *t.section_name != 0 ? t.section_name : "No section";
    f.branch = seed_branch_name(MockSeed::branch_id_of(t.branch));
    const Json* total = row.find("total_amount");
    f.revenue = total != nullptr && total->is_number() ? static_cast<int64_t>(total->as_double().value_or(0)) : 0;
    f.at = *at;
    const CivilTime wall = civil(MockClock::wall(*at));
    f.hour = (wall.hour < 10 ? "0" : "") + std::to_string(wall.hour) + ":00";
    f.day = MockClock::cairo_date(*at);
    f.guests = sitting->second.guests;
    f.dwell_minutes = static_cast<double>(
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::minutes>(*at - sitting->second.seated_at).count()));
    out.push_back(std::move(f));
  }
  return out;
}

Json ops_table_measures(const std::vector<const TableFact*>& facts) {
  const auto turns = static_cast<int64_t>(facts.size());
  std::set<std::string> table_days, tables;
  int64_t covers = 0, revenue = 0;
  double dwell = 0;
  for (const TableFact* f : facts) {
    table_days.insert(f->table_id + "|" + f->day);
    tables.insert(f->table_id);
    covers += f->guests;
    revenue += f->revenue;
    dwell += f->dwell_minutes;
  }
  const auto active = static_cast<int64_t>(tables.size());
  Json m = Json::object();
  m.add("turns", turns);
  m.add("turns_per_day", table_days.empty() ? Json()
                                            : Json(round_to(2, static_cast<double>(turns) /
                                                                   static_cast<double>(table_days.size()))));
  m.add("covers", covers);
  m.add("table_revenue", revenue);
  m.add("revenue_per_table",
        active == 0 ? int64_t{0} : static_cast<int64_t>(std::llround(static_cast<double>(revenue) / static_cast<double>(active))));
  m.add("revenue_per_cover",
        covers == 0 ? int64_t{0} : static_cast<int64_t>(std::llround(static_cast<double>(revenue) / static_cast<double>(covers))));
  m.add("avg_dwell_minutes", turns == 0 ? 0.0 : round_to(1, dwell / static_cast<double>(turns)));
  m.add("active_tables", active);
  return m;
}

std::variant<Json, std::string> ops_tables_widget(const Json& spec, const std::vector<TableFact>& facts,
                                                  const Json& period) {
  const Json* dataset = spec.find("dataset");
  if (dataset == nullptr || !dataset->is_string() || dataset->text() != "tables")
    return "Unknown dataset '" + (dataset == nullptr ? std::string("null") : panel_text(*dataset)) + "'";
  std::vector<std::string> dims, measures;
  if (const Json* d = spec.find("dimensions"); d != nullptr && d->is_array())
    for (const Json& v : d->items()) dims.push_back(panel_text(v));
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
    limit = static_cast<int64_t>(std::trunc(l->as_double().value_or(200)));
  limit = std::clamp<int64_t>(limit, 1, 5000);

  auto value_of = [](const TableFact& f, const std::string& dim) -> std::string {
    if (dim == "table") return f.table;
    if (dim == "section") return f.section;
    if (dim == "branch") return f.branch;
    if (dim == "hour") return f.hour;
    if (dim == "day") return f.day;
    return "";  // a weekday has no value of its own here
  };
  struct Group {
    std::string key;
    std::vector<std::string> values;
    std::vector<const TableFact*> facts;
  };
  std::vector<Group> groups;
  if (dims.empty()) {
    groups.push_back({"", {}, {}});
    for (const auto& f : facts) groups.front().facts.push_back(&f);
  } else {
    std::map<std::string, size_t> index;
    for (const auto& f : facts) {
      std::vector<std::string> values;
      std::string key;
      for (size_t i = 0; i < dims.size(); ++i) {
        values.push_back(value_of(f, dims[i]));
        key += (i == 0 ? "" : std::string(1, '\0')) + values.back();
      }
      auto [at, fresh] = index.emplace(key, groups.size());
      if (fresh) groups.push_back({key, values, {}});
      groups[at->second].facts.push_back(&f);
    }
  }
  std::vector<std::pair<const Group*, Json>> rows;
  for (const auto& g : groups) rows.emplace_back(&g, ops_table_measures(g.facts));
  const Json* sort = spec.find("sort");
  const Json* sort_measure = sort != nullptr && sort->is_object() ? sort->find("measure") : nullptr;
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
      if (x != y) return asc ? x < y : x > y;
      return a.first->key < b.first->key;
    });
  } else if (!dims.empty()) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first->values[0] < b.first->values[0]; });
  }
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
  for (const auto& d : dims) series = series || d == "hour" || d == "day" || d == "weekday";
  Json period_info = Json::object();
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

void register_tables_metrics_mock(MockServer& server) {
  server.on("POST", "/metrics/query", [](MockRequest& r) {
    r.require_cap(cap::reports_read);
    const Json body = r.json();
    const Json* widgets = body.find("widgets");
    const size_t count = widgets != nullptr && widgets->is_array() ? widgets->items().size() : 0;
    if (count == 0) r.bad_request("no widgets requested");
    if (count > 24) r.bad_request("too many widgets in one request (max 24)");

    const std::string org = r.org_id().value_or("");
    std::vector<std::string> candidates;
    std::map<std::string, std::string> names;
    if (r.db->has_table("branches")) {
      for (const Row& row : r.db->table("branches").view()) {
        if (text_of(row, "org_id") != org) continue;
        const Json* deleted = row.find("deleted_at");
        if (deleted != nullptr && !deleted->is_null()) continue;
        const std::string id = text_of(row, "id").value_or("");
        if (!persona_sees_branch(r.persona, id)) continue;
        candidates.push_back(id);
        names[id] = text_of(row, "name").value_or(seed_branch_name(id));
      }
    }
    const auto header = r.branch_header();
    std::vector<std::string> scope = candidates;
    bool one = false;
    if (header && *header != kTablesAllBranches &&
        std::find(candidates.begin(), candidates.end(), *header) != candidates.end()) {
      scope = {*header};
      one = true;
    }
    Json period = Json::object();
    if (const Json* p = body.find("period"); p != nullptr && p->is_object()) period = *p;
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
      if (spec == nullptr || spec->is_null()) {
        result = Json::object().add("status", "error").add("error", "widget has no spec");
      } else {
        auto outcome = ops_tables_widget(*spec, facts, period);
        if (auto* text = std::get_if<std::string>(&outcome))
          result = Json::object().add("status", "error").add("error", *text);
        else
          result = std::get<Json>(std::move(outcome));
      }
      if (Json* existing = results.find(key)) *existing = std::move(result);
      else results.add(key, std::move(result));
    }
    Json branch_names = Json::array();
    for (const auto& id : scope) branch_names.push(names.count(id) ? names[id] : seed_branch_name(id));
    std::string label;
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

}  // namespace palvo::app::mock
