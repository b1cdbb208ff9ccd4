/*
 * Turns one metrics query into the tables tab of the operations report, and a table's sitting
 * history into its sheet. The tab's reload() takes the period and scope, then watches a cached
 * provider under a newline-joined key; the answer is kept whole and show() rebuilds rows,
 * sections, bars and ticks from it, so choosing a section needs no new read. The sheet works in
 * two steps: the branch's floor tables give the id behind a label, and that id keys the history.
 * Keys are split by position, so whoever builds one must keep the order its provider reads.
 */
#include "operations/tables_model.h"
#include "palvo/numbers.h"
#include "operations/ops_sheets.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/prefetch.h"

#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace palvo::app::reports {

namespace {

// These names must match the map keys that show() fills in for a row; "key" is also the field the
// list model is told to identify rows by.
const QList<QByteArray> kTableFields = {"key",         "table",   "section", "branch", "turns",
                                        "turnsPerDay", "covers",  "revenue", "perCover", "dwell"};

// Splits on newlines and keeps empty parts, so a key for every branch, "\nA\nen\nB", gives "",
// "A", "en", "B" and the later parts stay in their places.
std::vector<std::string> split_key(const std::string& key) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const auto cut = key.find('\n', start);
    parts.push_back(key.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  // Pads or cuts to exactly four parts, so that callers can index 0 to 3 without a check; a
  // three-part key reads with an empty fourth.
  parts.resize(4);
  return parts;
}

// A missing field and one that is not text both read as the empty string, which is how a row
// without a section or a branch dimension comes out.
std::string text_in(const Json& row, const char* key) {
  const Json* v = row.find(key);
  return v != nullptr && v->is_string() ? v->text() : std::string();
}

// Goes through QString because its lower-casing knows Unicode, where a byte-wise one would leave
// accented letters in UTF-8 as they are.
std::string lower(const std::string& s) {
  return QString::fromStdString(s).toLower().toStdString();
}

}  // namespace

FutureProvider<api::MetricsQueryResponse> opsTablesProvider(
    "opsTablesProvider", [](Ref& ref) -> Future<api::MetricsQueryResponse> {
      // No live counter: the figures move only on a new key, a retry or the
      // page's refresh, never under the reader's eyes while the tab is open.
      web_cache(ref);
      // The order is that of OpsTablesModel::key(): branch, from, locale, to. Here the branch part
      // decides which dimensions the tables are grouped by.
      const auto p = split_key(ref.key());
      api::MetricsQueryRequest request;
      request.locale = p[2];
      request.period.from = p[1];
      request.period.to = p[3];
      request.widgets = tables_widgets(!p[0].empty());
      return ref.read(apiProvider)->metrics().run_metrics_query(request);
    });

FutureProvider<std::vector<api::FloorTable>> opsFloorTablesProvider(
    "opsFloorTablesProvider", [](Ref& ref) -> Future<std::vector<api::FloorTable>> {
      web_cache(ref);
      return ref.read(apiProvider)->reservations().list_floor_tables(ref.key());
    });

FutureProvider<api::TableHistory> opsTableHistoryProvider(
    "opsTableHistoryProvider", [](Ref& ref) -> Future<api::TableHistory> {
      web_cache(ref);
      auto p = split_key(ref.key());
      // The key is "from\nid\nto".
      const std::string from_text = p[0], id = p[1], to_text = p[2];
      // Unlike the figures of the tab, a history follows the live counter of its own table, so it
      // is tied to the table id and not to the period.
      ref.watch(realtimeEpochProvider, api::floor_paths::table_history_key(id));
      const auto from = parse_iso_date_time(from_text);
      const auto to = parse_iso_date_time(to_text);
      // A bad date comes back as a failed future, not as a throw, so it reaches the sheet the same
      // way as a failed request does.
      if (!from || !to)
        return Future<api::TableHistory>::failed_with(ApiException(
            0, std::string("bad_period"), "The period " + from_text + " to " + to_text + " is not a date range."));
      return ref.read(apiProvider)->floor().table_history(id, *from, *to);
    });

std::string fmt_stay(const DashFormat& format, int64_t minutes) {
  return minutes > 0 ? format.fmt_elapsed_ms(minutes * 60000) : "—";
}

// The widget keys are the names that show() and strip() later look up in the response, and the
// measures are the field names read from its rows. Renaming one here without the other leaves the
// figures at 0 or the panel empty.
std::vector<api::WidgetRequest> tables_widgets(bool has_branch) {
  auto widget = [](const char* key, std::vector<std::string> dims, std::vector<std::string> measures) {
    api::WidgetRequest w;
    w.key = key;
    w.spec.dataset = "tables";
    // Dimensions stay unset, not set to an empty list, for the summary; strip() takes the first
    // row of that panel as the totals.
    if (!dims.empty()) w.spec.dimensions = std::move(dims);
    w.spec.measures = std::move(measures);
    return w;
  };
  api::WidgetRequest summary =
      widget("summary", {},
             {"turns", "turns_per_day", "covers", "table_revenue", "revenue_per_cover", "avg_dwell_minutes",
              "active_tables", "revenue_per_table"});
  api::WidgetRequest by_table =
      widget("byTable", has_branch ? std::vector<std::string>{"section", "table"} : std::vector<std::string>{"branch", "table"},
             {"turns", "turns_per_day", "covers", "table_revenue", "revenue_per_cover", "avg_dwell_minutes"});
  // At most 500 tables are asked for, those with the most turns first. The table, the list of
  // sections and the revenue bars all come from these rows, so a table outside them appears in
  // none of the three.
  by_table.spec.limit = 500;
  by_table.spec.sort = api::Sort{.dir = api::Dir::desc, .measure = "turns"};
  api::WidgetRequest by_hour = widget("byHour", {"hour"}, {"turns", "covers"});
  // One row for each hour of the day is the most this grouping needs.
  by_hour.spec.limit = 24;
  return {summary, by_table, by_hour};
}

// Reading bad values as 0 keeps NaN and infinity out of the axis maxima, the sorting and the bar
// shares, where one such value would spoil the whole chart.
double ops_wire_num(const Json* value) {
  if (value == nullptr || !value->is_number()) return 0;
  const auto d = value->as_double();
  return d && std::isfinite(*d) ? *d : 0;
}

// A dimension that was not asked for is left empty. With a branch in scope the branch text is
// empty, so the row key looks like "|Terrace|T2"; without one the section is empty instead.
OpsTableRow OpsTableRow::from_wire(const Json& row) {
  OpsTableRow r;
  r.branch = text_in(row, "branch");
  r.section = text_in(row, "section");
  r.table = text_in(row, "table");
  r.turns = ops_wire_num(row.find("turns"));
  r.turns_per_day = ops_wire_num(row.find("turns_per_day"));
  r.covers = ops_wire_num(row.find("covers"));
  r.table_revenue = ops_wire_num(row.find("table_revenue"));
  r.revenue_per_cover = ops_wire_num(row.find("revenue_per_cover"));
  r.avg_dwell_minutes = ops_wire_num(row.find("avg_dwell_minutes"));
  return r;
}

// Null means the panel is absent or was answered with an error; a panel that was answered without
// rows gives a pointer to an empty vector. The pointer refers into the response and is good only
// while that response lives unchanged.
const std::vector<Json>* ops_outcome_rows(const api::MetricsQueryResponse& response, const std::string& name) {
  const api::WidgetOutcome* outcome = response.results.find(name);
  if (outcome == nullptr) return nullptr;
  const auto* ok = std::get_if<api::WidgetOutcomeOk>(&outcome->value);
  return ok == nullptr ? nullptr : &ok->rows;
}

std::string fmt_dwell(double minutes, bool arabic) {
  // Rounding comes before the split into hours and minutes, so 59.6 becomes 60 and reads "1h", not
  // "60m".
  const auto m = palvo::numbers::whole_number<int64_t>(minutes, palvo::numbers::Round::HalfUp);
  if (m < 1) return "—";
  const std::string gap = arabic ? " " : "", hour = arabic ? "س" : "h", minute = arabic ? "د" : "m";
  std::string text;
  if (m < 60) {
    text = std::to_string(m) + gap + minute;
  } else {
    const int64_t h = m / 60, r = m % 60;
    text = std::to_string(h) + gap + hour;
    // The minutes are padded only after an hour: 125 splits into 2 and 5 and reads "2h 05m", while
    // 120 leaves no remainder and stops at "2h".
    if (r != 0) text += " " + std::string(r < 10 ? "0" : "") + std::to_string(r) + gap + minute;
  }
  return arabic ? rtl(text) : text;
}

// Fills the gaps between the first and last hour present: rows for "11:00" and "14:00" give four
// points, with 12 and 13 at 0. The range follows the clock, not the business day, so sittings at
// "00:00" and "23:00" span all 24 hours.
std::vector<std::pair<std::string, double>> ops_hour_series(const std::vector<Json>* rows) {
  std::vector<std::pair<std::string, double>> out;
  if (rows == nullptr) return out;
  std::map<std::string, const Json*> by_hour;
  // The map puts the labels in time order because they are zero-padded text. Should an hour come
  // twice, the later row wins.
  for (const Json& row : *rows) by_hour[text_in(row, "hour")] = &row;
  // Rows without an hour text were all filed under the empty label. It sorts first, so it has to
  // go before begin() is taken as the first hour.
  by_hour.erase("");
  if (by_hour.empty()) return out;
  // Reads the two leading digits; a label without them falls back to the edge of the day, 0 for
  // the start and 23 for the end.
  auto hour_of = [](const std::string& text, int fallback) {
    if (text.size() < 2 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        !std::isdigit(static_cast<unsigned char>(text[1])))
      return fallback;
    return (text[0] - '0') * 10 + (text[1] - '0');
  };
  const int start = hour_of(by_hour.begin()->first, 0);
  const int end = hour_of(by_hour.rbegin()->first, 23);
  for (int h = start; h <= end; ++h) {
    const std::string label = (h < 10 ? "0" : "") + std::to_string(h) + ":00";
    const auto at = by_hour.find(label);
    out.emplace_back(label, at == by_hour.end() ? 0.0 : ops_wire_num(at->second->find("turns")));
  }
  return out;
}

// The set removes duplicates by exact text, so "Bar" and "bar" both stay; their lower-case forms
// are equal and the descending tie-break puts "bar" first. Over every branch the rows carry no
// section, which leaves a single empty entry.
std::vector<std::string> ops_sections_of(const std::vector<OpsTableRow>& rows) {
  std::set<std::string> seen;
  for (const auto& r : rows) seen.insert(r.section);
  std::vector<std::string> out(seen.begin(), seen.end());
  std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    const std::string la = lower(a), lb = lower(b);
    if (la != lb) return la < lb;
    return a > b;
  });
  return out;
}

OpsTablesModel::OpsTablesModel(QObject* parent) : ScreenModel(parent), rows_(kTableFields, "key", this) {
  use_failure_words(ops_error_text);
  // The floor's tables, and the figures themselves, are read only with the
  // rights to them, known a moment after the page opens.
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    // Reads again in two cases: the floor tables have become readable but are not loaded yet, or
    // the right to the figures no longer matches what the last reload() acted on. The second also
    // covers a right that is withdrawn, since reload() then clears the tab.
    if (container() && ((canOpenTables() && !floor_ && !branch().empty()) || allowed() != metrics_read_)) refresh_reads();
  });
}

void OpsTablesModel::attached_once(Container& container) {
  remembered_ = std::make_unique<RememberedState>(
      "reports.operations.tables", [this] { return MemoValues{{"section", section_}}; },
      [this](const DashMemo& m) {
        // A memory without a section means every section. show() follows because the restored
        // choice changes which rows and bars are on screen.
        section_ = m.get_or<std::string>("section", "__all__");
        show();
      });
  try {
    remembered_->init(container.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    remembered_.reset();  // no memory in this container: every section
  }
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

void OpsTablesModel::scope_changed(bool organisation) {
  // A change of branch keeps the chosen section, since effective_section() already shows every
  // section where the new branch lacks it. Another organisation starts afresh.
  if (!organisation) return;
  if (remembered_) {
    remembered_->organisation_changed();
  } else {
    section_ = "__all__";
  }
}

// The parts are in the order opsTablesProvider splits them. from_ and to_ are set by reload(), so
// the key stands for the period last loaded, and retry() addresses the same entry that is being
// watched.
std::string OpsTablesModel::key() const {
  return branch() + "\n" + from_ + "\n" + lang() + "\n" + to_;
}

// There are two ways to fail: the read itself, or an answer in which at least one panel holds an
// error. In the second case the panels that were answered are still shown.
bool OpsTablesModel::failed() const {
  if (read_failed_ && status() == Status::Error) return true;
  if (!answer_) return false;
  for (const auto& [name, outcome] : answer_->results) {
    if (std::holds_alternative<api::WidgetOutcomeError>(outcome.value)) return true;
  }
  return false;
}

// Depends on sections_, so show() must rebuild that list before asking. section_ itself is left
// alone, and the choice comes back once an answer has the section again.
std::string OpsTablesModel::effective_section() const {
  if (section_ == "__all__" || std::find(sections_.begin(), sections_.end(), section_) != sections_.end())
    return section_;
  return "__all__";
}

void OpsTablesModel::setSection(const QString& section) {
  const std::string s = section.toStdString();
  // Compared with the stored choice, not the one in effect: picking "__all__" while a stored
  // section is missing from the answer does replace the stored one.
  if (s == section_) return;
  section_ = s;
  if (remembered_) remembered_->remember_now();
  show();
}

QVariantList OpsTablesModel::sectionOptions() const {
  // With one section or none there is nothing to choose between, so no options are offered; this
  // is also the case over every branch.
  if (sections_.size() < 2) return {};
  QVariantList out{QVariantMap{{"value", "__all__"}, {"label", qtext("tablesInsights.allSections")}}};
  for (const auto& s : sections_) out.push_back(QVariantMap{{"value", QString::fromStdString(s)}, {"label", QString::fromStdString(s)}});
  return out;
}

QVariantList OpsTablesModel::strip() const {
  if (!container()) return {};
  const DashFormat f = container()->read(formatProvider);
  const std::vector<Json>* summary_rows = answer_ ? ops_outcome_rows(*answer_, "summary") : nullptr;
  const Json* s = summary_rows != nullptr && !summary_rows->empty() ? &summary_rows->front() : nullptr;
  // No summary row gives no value, and the money and count texts stay blank; a row that lacks the
  // measure gives 0, which is formatted as a figure.
  auto value = [&](const char* key) { return s ? std::optional<double>(ops_wire_num(s->find(key))) : std::nullopt; };
  auto money = [&](const char* key) {
    const auto v = value(key);
    return v ? QString::fromStdString(f.fmt_money(*v)) : QString();
  };
  auto count = [&](const char* key) {
    const auto v = value(key);
    return v ? QString::fromStdString(ops_num(f, *v)) : QString();
  };
  // A figure's amount (none without a summary) and kind go with its text, so
  // that the card can shorten a figure that does not fit rather than cut it.
  auto item = [&](const char* id, const char* label, const QString& text, const char* icon, const QString& hint,
                  const char* amount_key = nullptr, const char* format = nullptr) {
    QVariantMap m{{"id", id}, {"label", qtext(label)}, {"value", text}, {"icon", icon}, {"hint", hint},
                  {"loading", awaiting()}};
    if (amount_key != nullptr) {
      const auto v = value(amount_key);
      m.insert("amount", v ? QVariant(*v) : QVariant());
      m.insert("format", format);
    }
    return m;
  };
  const QString per_day = qtext("tablesInsights.perDay",
                                Json::object().add("value", ops_num(f, value("turns_per_day").value_or(0), 2)));
  const QString used =
      qtext("tablesInsights.tablesUsed", Json::object().add("count", static_cast<int64_t>(value("active_tables").value_or(0))));
  // The dwell card passes no amount key, so it carries neither amount nor format: its text is a
  // duration, not a number or a sum of money.
  return {item("turns", "tablesInsights.turns", count("turns"), "rotate-ccw", per_day, "turns", "number"),
          item("covers", "tablesInsights.covers", count("covers"), "users", {}, "covers", "number"),
          item("revenue", "tablesInsights.revenue", money("table_revenue"), "coins", {}, "table_revenue", "money"),
          item("per_table", "tablesInsights.revenuePerTable", money("revenue_per_table"), "armchair", used,
               "revenue_per_table", "money"),
          item("per_cover", "tablesInsights.revenuePerCover", money("revenue_per_cover"), "user-round", {},
               "revenue_per_cover", "money"),
          item("dwell", "tablesInsights.avgDwell", QString::fromStdString(fmt_dwell(value("avg_dwell_minutes").value_or(0), f.is_arabic())),
               "clock", {})};
}

// Rebuilds everything on screen from answer_ and the section. It runs on each answer, on a change
// of section and at the start of reload(), where the answer is already gone and the lists come out
// empty.
void OpsTablesModel::show() {
  all_.clear();
  sections_.clear();
  hour_bars_.clear();
  hour_ticks_.clear();
  top_bars_.clear();
  top_ticks_.clear();
  if (!container()) return;
  const DashFormat f = container()->read(formatProvider);
  if (answer_) {
    if (const auto* rows = ops_outcome_rows(*answer_, "byTable"))
      for (const Json& row : *rows) all_.push_back(OpsTableRow::from_wire(row));
  }
  sections_ = ops_sections_of(all_);
  const std::string chosen = effective_section();
  // Holds pointers into all_, which must not grow or be cleared while shown and top are in use.
  std::vector<const OpsTableRow*> shown;
  for (const auto& r : all_)
    if (chosen == "__all__" || r.section == chosen) shown.push_back(&r);

  std::vector<QVariantMap> maps;
  for (const OpsTableRow* r : shown) {
    maps.push_back({{"key", QString::fromStdString(r->key())},
                    {"table", QString::fromStdString(r->table)},
                    {"section", QString::fromStdString(r->section)},
                    {"branch", QString::fromStdString(r->branch)},
                    {"turns", QString::fromStdString(ops_num(f, r->turns))},
                    {"turnsPerDay", QString::fromStdString(ops_num(f, r->turns_per_day, 2))},
                    {"covers", QString::fromStdString(ops_num(f, r->covers))},
                    {"revenue", QString::fromStdString(f.fmt_money(r->table_revenue))},
                    {"perCover", QString::fromStdString(f.fmt_money(r->revenue_per_cover))},
                    {"dwell", QString::fromStdString(fmt_dwell(r->avg_dwell_minutes, f.is_arabic()))}});
  }
  rows_.setRows(std::move(maps));

  // Busiest hours: turns by hour on a whole-number axis.
  const auto hours = ops_hour_series(answer_ ? ops_outcome_rows(*answer_, "byHour") : nullptr);
  // The hours come from a panel of their own without a section, so choosing a section does not
  // narrow this chart.
  double most = 0;
  for (const auto& [label, turns] : hours) most = std::max(most, turns);
  // The axis is four equal steps, which gives the five ticks below. If its top is 8, the ticks are
  // 0, 2, 4, 6 and 8, and an hour with 6 turns gets a share of 0.75.
  const double hour_axis = 4 * ops_nice_step(most, true);
  for (const auto& [label, turns] : hours) {
    hour_bars_.push_back(QVariantMap{{"label", QString::fromStdString(f.fmt_wire_time(label))},
                                     {"value", QString::fromStdString(ops_num(f, turns))},
                                     {"share", hour_axis > 0 ? turns / hour_axis : 0.0},
                                     {"tip", qtext("tablesInsights.turns") + ": " + QString::fromStdString(ops_num(f, turns))}});
  }
  for (int t = 0; t <= 4; ++t) hour_ticks_ << QString::fromStdString(ops_num(f, hour_axis * t / 4));

  // The tables that took the most money, of the section shown.
  std::vector<const OpsTableRow*> top = shown;
  // Sorts a copy, so the table above keeps the service's order. Being stable, it leaves tables
  // with equal revenue in that same order.
  std::stable_sort(top.begin(), top.end(),
                   [](const OpsTableRow* a, const OpsTableRow* b) { return a->table_revenue > b->table_revenue; });
  if (top.size() > 12) top.resize(12);
  double largest = 0;
  for (const OpsTableRow* r : top) largest = std::max(largest, r->table_revenue);
  const double money_axis = 4 * ops_nice_step(largest);
  for (const OpsTableRow* r : top) {
    const QString money = QString::fromStdString(f.fmt_money(r->table_revenue));
    // Over every branch, table names repeat from branch to branch ("T2" in
    // each): the bar names its branch under the table, so no two read alike.
    const std::string label = branch().empty() && !r->branch.empty() ? r->table + "\n" + r->branch : r->table;
    top_bars_.push_back(QVariantMap{{"label", QString::fromStdString(label)},
                                    {"value", money},
                                    {"share", money_axis > 0 ? r->table_revenue / money_axis : 0.0},
                                    {"tip", qtext("tablesInsights.revenue") + ": " + money}});
  }
  for (int t = 0; t <= 4; ++t) top_ticks_ << QString::fromStdString(f.fmt_money_compact(money_axis * t / 4));
  // Comes last, so that whoever reads the properties on this signal finds rows, bars, ticks and
  // sections from the same answer.
  emit_once_read(&OpsTablesModel::tablesChanged);
}

void OpsTablesModel::reload() {
  // A new scope or period drops the old answer at once, so that its figures are not shown under
  // the new heading. A retry does not pass through here and leaves them in place.
  answer_.reset();
  read_failed_ = false;
  const PeriodRange range = container()->read(periodRangeProvider);
  from_ = range.from;
  to_ = range.to;
  floor_.reset();
  // Recorded so that the permission handler can tell whether the right has changed since this read
  // was decided.
  metrics_read_ = !org().empty() && allowed();
  show();
  if (!metrics_read_) return;
  watch(opsTablesProvider, key(), [this](const AsyncValue<api::MetricsQueryResponse>& v) {
    // A reload keeps the previous answer on screen until the new one arrives.
    if (v.has_value()) answer_ = *v.value;
    // An error that comes while a new attempt is loading does not count, so after a retry the tab
    // goes back to awaiting instead of still showing the failure.
    read_failed_ = v.has_error() && !v.is_loading();
    show();
  });
  // Not shown here: kept loaded for the table sheet and for a row's warm-up.
  if (!branch().empty() && canOpenTables())
    follow(opsFloorTablesProvider, branch(), [this](const AsyncValue<std::vector<api::FloorTable>>& v) {
      // Left unset on an error, which differs from a branch with an empty list of tables:
      // warmTable() does nothing while it is unset, and a change of rights may ask again.
      if (v.has_value()) floor_ = *v.value;
    });
}

void OpsTablesModel::warmTable(const QString& label) {
  if (!container() || branch().empty() || !floor_) return;
  const std::string wanted = label.toStdString();
  for (const auto& t : *floor_) {
    if (t.label != wanted) continue;
    // The key must equal the one the sheet builds from the same period and id, or the warmed
    // history would not be the one it reads.
    dash_warm(*container(), opsTableHistoryProvider, from_ + "\n" + t.id + "\n" + to_);
    return;
  }
}

OpsTableSheetModel::OpsTableSheetModel(QObject* parent) : ScreenModel(parent) {}

void OpsTableSheetModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

void OpsTableSheetModel::setTable(const QString& table) {
  const std::string t = table.toStdString();
  if (t == table_) return;
  // The name is announced before the read, so the sheet can show its title while the history is
  // loading.
  table_ = t;
  emit sheetChanged();
  refresh_reads();
}

void OpsTableSheetModel::reload() {
  figures_.clear();
  sittings_.clear();
  const PeriodRange range = container()->read(periodRangeProvider);
  from_ = range.from;
  to_ = range.to;
  // Labels are looked up among the floor tables of one branch, so without a branch in scope the
  // sheet asks for one and reads nothing.
  if (branch().empty()) {
    state_ = "pickBranch";
    emit_once_read(&OpsTableSheetModel::sheetChanged);
    return;
  }
  state_ = "loading";
  emit_once_read(&OpsTableSheetModel::sheetChanged);
  // Without a table the sheet stays at "loading"; setTable() runs this again once there is a
  // label.
  if (table_.empty()) return;
  watch(opsFloorTablesProvider, branch(), [this](const AsyncValue<std::vector<api::FloorTable>>& v) {
    if (!v.has_value()) {
      if (v.has_error()) {
        state_ = "gone";
        emit_once_read(&OpsTableSheetModel::sheetChanged);
      }
      return;
    }
    // The table of the row by its label: one renamed or taken off the floor since is gone.
    const api::FloorTable* found = nullptr;
    for (const auto& t : *v.value) {
      if (t.label == table_) {
        found = &t;
        break;
      }
    }
    if (found == nullptr) {
      state_ = "gone";
      emit_once_read(&OpsTableSheetModel::sheetChanged);
      return;
    }
    follow(opsTableHistoryProvider, from_ + "\n" + found->id + "\n" + to_,
           [this](const AsyncValue<api::TableHistory>& h) {
             if (h.has_value()) {
               // A history that is present wins over an error, so sittings already loaded stay on
               // screen if a later read fails.
               show_history(*h.value);
             } else if (h.has_error() && !h.is_loading()) {
               state_ = "failed";
               emit_once_read(&OpsTableSheetModel::sheetChanged);
             }
           });
  });
}

void OpsTableSheetModel::show_history(const api::TableHistory& history) {
  const DashFormat f = container()->read(formatProvider);
  figures_ = {QVariantMap{{"label", qtext("floor.history.takings")},
                          {"value", QString::fromStdString(f.fmt_money(static_cast<double>(history.total_minor)))}},
              QVariantMap{{"label", qtext("floor.history.avgBill")},
                          {"value", QString::fromStdString(f.fmt_money(static_cast<double>(history.average_bill_minor)))}},
              QVariantMap{{"label", qtext("floor.history.avgStay")},
                          {"value", QString::fromStdString(fmt_stay(f, history.average_minutes))}},
              QVariantMap{{"label", qtext("floor.history.turns")},
                          {"value", QString::fromStdString(
                                        ops_num(f, static_cast<double>(history.turns_per_day_x100) / 100, 1, 1))}}};
  // A live update can call this again without a reload() in between, so the old sittings are
  // cleared here too.
  sittings_.clear();
  for (const auto& s : history.sittings) {
    std::string name = s.customer_name.value_or("");
    // A name of spaces alone is erased whole, and the next line then finds nothing (npos + 1 is 0)
    // and leaves it empty, so the label falls back to the ticket reference.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    const std::string ref = s.ticket_ref.value_or("");
    const std::string label = !name.empty() ? name : !ref.empty() ? ref : "—";
    QString second = QString::fromStdString(fmt_stay(f, s.minutes));
    if (s.guest_count.value_or(0) > 0)
      second += " · " + qtext("floor.history.covers", Json::object().add("count", *s.guest_count));
    QVariantMap row{{"key", QString::fromStdString(s.open_ticket_id)},
                    {"label", QString::fromStdString(label)},
                    // Only a named guest with a record can be opened.
                    {"customerId", QString::fromStdString(!name.empty() ? s.customer_id.value_or("") : "")},
                    {"detail", second},
                    {"total", s.total_amount ? QString::fromStdString(f.fmt_money(static_cast<double>(*s.total_amount)))
                                             : QString()}};
    // Without a total the row carries a pill in its place: still open, or voided for any other
    // status.
    if (!s.total_amount) {
      const bool open = s.status == "open";
      row.insert("pill", qtext(open ? "floor.history.stillOpen" : "floor.history.voided"));
      row.insert("pillTone", open ? "accent" : "danger");
    }
    sittings_.push_back(row);
  }
  // Only the sittings decide the state; the figures above are filled in for an empty history as
  // well.
  state_ = history.sittings.empty() ? "empty" : "ready";
  emit_once_read(&OpsTableSheetModel::sheetChanged);
}

bool OpsTableSheetModel::openCustomer(const QString& customerId) {
  if (!container() || customerId.isEmpty()) return false;
  const AreaOpeners openers = container()->read(areaOpenersProvider);
  if (!openers.customer_sheet) return false;
  openers.customer_sheet->open(*container(), customerId.toStdString(), true, std::nullopt);
  return true;
}

// Makes the same choice as openCustomer(), so that what is warmed belongs to the sheet that will
// open: the application's if it offers one, otherwise the page's own.
void OpsTableSheetModel::warmCustomer(const QString& customerId) {
  if (!container() || customerId.isEmpty()) return;
  const AreaOpeners openers = container()->read(areaOpenersProvider);
  if (openers.customer_sheet) {
    openers.customer_sheet->warm(*container(), customerId.toStdString(), std::nullopt);
  } else {
    dash_warm(*container(), opsCustomerProvider, customerId.toStdString());
  }
}

void OpsTablesModel::retry() {
  // Drops just the cached figures of the current key; the watch set up in reload() brings the new
  // answer to show(). The floor tables are not read again.
  if (container() && !org().empty()) container()->invalidate(opsTablesProvider, key());
}

}  // namespace palvo::app::reports
