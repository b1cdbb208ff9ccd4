/*
 * Converts a result block into a map of ready-made texts and numbers, and a table block further
 * into a list model. talira_block_view sorts the columns into dimensions and measures, settles on
 * a view the data can fill, and adds the keys that view needs. Displayed values get their text
 * from talira_cell, while plotted values come from talira_num and their axis from talira_bounds.
 * TaliraTableRows takes the finished map and relies on its cells being in the order of its
 * columns.
 */
#include "talira/talira_blocks.h"

#include "shared/report_helpers.h"
#include "palvo/numbers.h"
#include "palvo/text.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace palvo::app::reports {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
// U+2068 and U+2069 isolate the text: its first strongly directional letter sets its direction,
// and it does not reorder what stands around it.
std::string first_strong(const std::string& s) { return "\u2068" + s + "\u2069"; }
// U+2066 forces left to right inside the isolate, so a figure with its sign and unit keeps its
// order within right-to-left text.
std::string ltr(const std::string& s) { return "\u2066" + s + "\u2069"; }
}  // namespace

bool talira_is_measure(const std::string& kind) {
  return kind == "money" || kind == "count" || kind == "number" || kind == "minutes";
}

// Null, NaN and empty text all mean no value, which is distinct from 0. A value that is neither
// number nor text is written as JSON first and that text is read.
std::optional<double> talira_num(const Json& v) {
  if (v.is_null()) return std::nullopt;
  if (v.is_number()) {
    const double d = v.as_double().value_or(NAN);
    return std::isnan(d) ? std::nullopt : std::optional<double>(d);
  }
  const std::string t = v.is_string() ? v.text() : json::write(v);
  if (t.empty()) return std::nullopt;
  // Decimal text read whatever the locale; a script engine reads "  12 " as 12 too.
  return palvo::numbers::read_real(palvo::text::trim_ascii(t));
}

std::string talira_js_text(const Json& v) {
  if (v.is_string()) return v.text();
  if (v.is_number()) {
    if (auto i = v.as_i64()) return std::to_string(*i);
    const double d = v.as_double().value_or(0);
    // Whole doubles below 1e21 are written without a point or exponent, so 3.0 reads "3". From
    // 1e21 on JavaScript uses exponent notation too.
    if (std::floor(d) == d && std::abs(d) < 1e21) {
      const std::string text = palvo::numbers::fixed_text(d, 0);
      return text;
    }
  }
  return json::write(v);
}

// The kind decides the format, but null is a dash for every kind. A measure that cannot be read as
// a number is also a dash, while any other kind falls back to the value's plain text.
std::string talira_cell(const Json& value, const std::string& kind, const DashFormat& f, const TaliraText& text) {
  if (value.is_null()) return "—";
  // A business day reads as every date of the program does ("26 Dec 2026").
  if (kind == "date" && value.is_string() && palvo::text::matches_shape(value.text(), "9999-99-99")) {
    // The shape test looks at digits and dashes only; when the formatter answers with a dash, the
    // text is shown as it came.
    const std::string shown = fmt_business_date(f, value.text());
    return shown == "—" ? value.text() : shown;
  }
  if (!talira_is_measure(kind)) return talira_js_text(value);
  const auto n = talira_num(value);
  if (!n) return "—";
  if (kind == "money") return f.fmt_money(*n);
  if (kind == "count") return f.fmt_number(*n);
  if (kind == "number") {
    NumberOptions o;
    o.max_dp = 1;
    return f.fmt_number(*n, o);
  }
  // Rounding comes before the split into hours and minutes: 59.6 becomes 60 and reads as one hour,
  // and 125.4 becomes 125, that is 2 hours and 5 minutes.
  const auto whole = palvo::numbers::to_units(*n);  // halves away from zero
  if (!whole) return f.fmt_number(*n);              // no count of minutes holds it
  const int64_t m = *whole;
  Json args = Json::object();
  if (m < 60) {
    args.add("m", f.fmt_number(static_cast<double>(m)));
    return text("talira.minutesShort", args);
  }
  args.add("h", m / 60);
  if (m % 60 == 0) return text("talira.hoursShort", args);
  args.add("m", m % 60);
  return text("talira.hoursMinutesShort", args);
}

double talira_nice_ceil(double v) {
  // Written as a negated test so that NaN ends here too, along with zero and negative values.
  if (!(v > 0)) return 1;
  // p is the power of ten at or below v. For 230 it is 100, and the steps 100 and 200 are too low,
  // so the result is 250.
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  for (const double k : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    // The small tolerance absorbs rounding errors: 200.0000000001 still yields 200 and does not
    // jump to 250.
    if (k * p >= v * (1 - 1e-12)) return k * p;
  }
  return 10 * p;
}

std::pair<double, double> talira_bounds(const std::vector<std::vector<std::optional<double>>>& series) {
  // Both ends start at 0, so zero is always on the axis. Each end is rounded by itself: values
  // from -30 to 230 give 250 and -50. With no value present the axis runs from 0 to 1.
  double hi = 0, lo = 0;
  for (const auto& s : series)
    for (const auto& v : s)
      if (v) {
        hi = std::max(hi, *v);
        lo = std::min(lo, *v);
      }
  return {talira_nice_ceil(hi), lo < 0 ? -talira_nice_ceil(-lo) : 0.0};
}

std::string talira_tick(double x, const DashFormat& f) {
  // Grouped as the language writes a number, at most two decimals: 100,000 and 2.5.
  NumberOptions o;
  o.max_dp = 2;
  return f.fmt_number(x, o);
}

// The day is the one in the given zone, not in UTC: 23:30 UTC on 1 March is already 2 March in a
// zone two hours ahead. Text that does not parse is cut to its first ten characters.
std::string talira_day(const std::string& text, const ZoneRules& rules, const std::string& zone) {
  const auto at = parse_js_date(LooseValue(text));
  if (!at) return text.substr(0, std::min<size_t>(10, text.size()));
  const WallClock w = in_zone(rules, *at, zone);
  char out[24];
  std::snprintf(out, sizeof out, "%d-%02d-%02d", w.year, w.month, w.day);
  return out;
}

// The keys title, badge, viz and provenance are set for every block and note only for a truncated
// one. The others depend on the final viz, so a reader must look at viz first.
QVariantMap talira_block_view(const api::ResultBlock& b, bool stored, const DashFormat& f, const TaliraText& text) {
  const bool ar = f.is_arabic();
  // Only Arabic text needs the isolates around the names in the provenance; the title is wrapped
  // in every language.
  const auto mark = [ar](const std::string& s) { return ar ? first_strong(s) : s; };
  QVariantMap out;
  out.insert("title", b.title ? qs(first_strong(*b.title)) : QString());
  std::string badge;
  // A branch that could not be matched takes precedence over the scope's label, and a scope of all
  // branches leaves the badge empty.
  if (b.scope.unmatched_branch) {
    Json a = Json::object();
    a.add("name", *b.scope.unmatched_branch);
    badge = text("talira.unmatchedBranch", a);
  } else if (!b.scope.all_branches) {
    badge = b.scope.label;
  }
  out.insert("badge", qs(badge));

  std::vector<const api::Column*> dims, measures;
  // The pointers refer into b.columns and keep its order, so the first dimension and the first
  // measure are the first ones the service listed.
  for (const auto& c : b.columns) (talira_is_measure(c.kind.wire()) ? measures : dims).push_back(&c);
  const auto cell = [&](const Json& row, const api::Column& c) {
    const Json* v = row.is_object() ? row.find(c.key) : nullptr;
    return talira_cell(v ? *v : Json(), c.kind.wire(), f, text);
  };
  std::string viz = b.viz.wire();
  // The order of these tests matters. No rows outranks every view, and a pie or heat map lacking
  // the columns it needs becomes a table. The heat map code below relies on this when it indexes
  // dims[1] and measures[0] without a check.
  if (b.row_count == 0) viz = "empty";
  else if (viz == "line") viz = "area";
  else if ((viz == "pie" || viz == "donut") && measures.empty()) viz = "table";
  else if (viz == "heatmap" && (dims.size() < 2 || measures.empty())) viz = "table";
  else if (viz != "kpi" && viz != "area" && viz != "bar" && viz != "row" && viz != "pie" && viz != "donut" &&
           viz != "heatmap")
    viz = "table";
  out.insert("viz", qs(viz));

  if (viz == "kpi") {
    QVariantList kpis;
    // Figures are taken from the first row alone, one for each measure.
    const Json first = b.rows.empty() ? Json::object() : b.rows.front();
    for (const auto* c : measures) kpis.push_back(QVariantMap{{"label", qs(c->label)}, {"value", qs(ltr(cell(first, *c)))}});
    out.insert("kpis", kpis);
  }
  if (viz == "table") {
    QVariantList cols, rows;
    for (const auto& c : b.columns)
      cols.push_back(QVariantMap{{"key", qs(c.key)}, {"label", qs(c.label)}, {"numeric", talira_is_measure(c.kind.wire())}});
    // Cells follow b.columns, the same order as cols; setBlock pairs the two by index.
    for (const Json& r : b.rows) {
      QVariantList cells;
      for (const auto& c : b.columns) cells.push_back(qs(cell(r, c)));
      rows.push_back(cells);
    }
    out.insert("columns", cols);
    out.insert("rows", rows);
  }
  if (viz == "area" || viz == "bar" || viz == "row" || viz == "pie" || viz == "donut") {
    QVariantList labels;
    for (const Json& r : b.rows) {
      std::string l;
      // Labels come from the first dimension; with none, each row still gets an empty label so
      // that labels and values stay aligned.
      if (!dims.empty()) {
        const Json* v = r.is_object() ? r.find(dims.front()->key) : nullptr;
        l = v == nullptr || v->is_null() ? "—" : talira_cell(*v, dims.front()->kind.wire(), f, text);
      }
      labels.push_back(qs(l));
    }
    // At most two series for bars and rows, one for a pie or donut, and no cap for an area. With
    // revenue and cost in money and orders as a count between them, a bar chart draws revenue and
    // cost.
    const size_t limit = viz == "bar" || viz == "row" ? 2 : viz == "area" ? measures.size() : 1;
    // One value axis holds one kind of measure: a count beside money (orders
    // beside revenue) would be read off the money axis as pounds. The chart
    // takes the measures of the first one's kind; the others are left out.
    std::vector<const api::Column*> charted;
    for (const auto* c : measures) {
      if (charted.size() < limit && c->kind.wire() == measures.front()->kind.wire()) charted.push_back(c);
    }
    QVariantList series;
    std::vector<std::vector<std::optional<double>>> plotted;
    for (const auto* c : charted) {
      QVariantList values, texts;
      std::vector<std::optional<double>> raw;
      for (const Json& r : b.rows) {
        const Json* v = r.is_object() ? r.find(c->key) : nullptr;
        auto n = v ? talira_num(*v) : std::nullopt;
        // Money is plotted in units of a hundred, so 12550 is drawn at 125.5 and the axis reads in
        // those units. The text below is formatted from the undivided value, so the division must
        // not reach cell().
        if (n && c->kind.wire() == "money") *n /= 100;
        raw.push_back(n);
        // An empty QVariant holds the place of a missing value, which keeps values, texts and
        // labels at the same indexes and lets the area chart leave a gap.
        values.push_back(n ? QVariant(*n) : QVariant());
        texts.push_back(qs(ltr(cell(r, *c))));
      }
      plotted.push_back(raw);
      // A bar's tooltip reads a missing value as 0, in the column's own format.
      Json zero_row = Json::object();
      zero_row.add(c->key, static_cast<int64_t>(0));
      series.push_back(QVariantMap{{"label", qs(c->label)}, {"values", values}, {"texts", texts},
                                   {"zero", qs(ltr(cell(zero_row, *c)))}});
    }
    const auto [hi, lo] = talira_bounds(plotted);
    QVariantList ticks;
    // Five ticks from the bottom up, at the quarters where the area chart draws its grid. A range
    // of 0 to 250 gives 0, 62.5, 125, 187.5 and 250.
    for (int i = 0; i <= 4; ++i) ticks.push_back(qs(talira_tick(lo + (hi - lo) * i / 4, f)));
    out.insert("labels", labels);
    out.insert("series", series);
    out.insert("max", hi);
    out.insert("min", lo);
    out.insert("ticks", ticks);
  }
  if (viz == "heatmap") {
    std::vector<std::string> row_keys;
    std::set<std::string> col_set;
    std::map<std::string, double> values;
    const auto key_of = [](const Json& r, const std::string& k) {
      const Json* v = r.is_object() ? r.find(k) : nullptr;
      return v == nullptr || v->is_null() ? std::string() : talira_js_text(*v);
    };
    // Starting at 1 keeps the division below away from zero when no value is above it.
    double top = 1;
    for (const Json& r : b.rows) {
      const std::string rk = key_of(r, dims[0]->key), ck = key_of(r, dims[1]->key);
      // Rows keep the order in which they first appear, while columns come out of the set in byte
      // order, "09" before "10".
      if (std::find(row_keys.begin(), row_keys.end(), rk) == row_keys.end()) row_keys.push_back(rk);
      col_set.insert(ck);
      const Json* v = r.is_object() ? r.find(measures[0]->key) : nullptr;
      const double n = (v ? talira_num(*v) : std::nullopt).value_or(0);
      // If two rows share the same pair of keys, the later one replaces the earlier.
      values[rk + "|" + ck] = n;
    }
    for (const auto& [k, v] : values) top = std::max(top, v);
    QVariantList cols, grid;
    for (const auto& c : col_set) cols.push_back(qs(c));
    for (const auto& rk : row_keys) {
      QVariantList cells;
      for (const auto& ck : col_set) {
        const auto it = values.find(rk + "|" + ck);
        // A pair with no row is shown like a value of 0.
        const double v = it == values.end() ? 0 : it->second;
        const std::string t = talira_cell(Json(v), measures[0]->kind.wire(), f, text);
        // The value with what it counts (the measure's own label: orders, revenue).
        cells.push_back(QVariantMap{{"opacity", v == 0 ? 0.06 : v / top * 0.85 + 0.15},
                                    {"tip", qs(rk + " · " + ck + " · " + measures[0]->label + " " + t)}});
      }
      grid.push_back(QVariantMap{{"key", qs(rk)}, {"cells", cells}});
    }
    out.insert("columns", cols);
    out.insert("grid", grid);
  }
  if (b.truncated) {
    Json a = Json::object();
    // This counts the rows the block carries; the provenance line shows row_count, which can
    // differ.
    a.add("count", static_cast<int64_t>(b.rows.size()));
    out.insert("note", qs(text("talira.truncated", a)));
  }
  // Provenance: what was asked, then over what.
  std::vector<std::string> parts{mark(b.spec.dataset)};
  if (b.spec.dimensions && !b.spec.dimensions->empty()) {
    std::string dims_text;
    for (const auto& d : *b.spec.dimensions) dims_text += (dims_text.empty() ? "" : " × ") + d;
    Json a = Json::object();
    a.add("dims", mark(dims_text));
    parts.push_back(text("talira.provenanceBy", a));
  }
  if (b.spec.measures && !b.spec.measures->empty()) {
    std::string m;
    for (const auto& x : *b.spec.measures) m += (m.empty() ? "" : ", ") + x;
    parts.push_back(mark(m));
  }
  if (b.spec.filters && !b.spec.filters->empty()) {
    std::string fl;
    for (const auto& [k, v] : *b.spec.filters) fl += (fl.empty() ? "" : " ") + k + "=" + v;
    parts.push_back(mark(fl));
  }
  std::string first;
  for (const auto& p : parts) first += (first.empty() ? "" : " · ") + p;
  // Both ends are needed for a period; with one missing the text says all time.
  const std::string period =
      b.period_from && b.period_to
          ? mark(talira_day(*b.period_from, f.rules(), f.time_zone()) + " → " + talira_day(*b.period_to, f.rules(), f.time_zone()))
          : text("talira.allTime", Json::object());
  std::string second = period + " · " + mark(b.scope.label) + " · " + std::to_string(b.row_count) + " " +
                       text("talira.rows", Json::object());
  if (stored) second += " · " + text("talira.stored", Json::object());
  out.insert("provenance", QVariantList{qs(first), qs(second)});
  return out;
}

}  // namespace palvo::app::reports

namespace palvo::app::reports {

// Field names are handed to the model when it is built and depend on the number of columns, so
// each block gets a new model. Column i has the id "c" plus i, which is also the role its cells
// are stored under.
void TaliraTableRows::setBlock(const QVariantMap& block) {
  block_ = block;
  const QVariantList cols = block.value("columns").toList();
  QList<QByteArray> fields = {"rowKey"};
  columns_.clear();
  for (int i = 0; i < cols.size(); ++i) {
    const QVariantMap c = cols[i].toMap();
    const QByteArray id = "c" + QByteArray::number(i);
    fields.push_back(id);
    columns_.push_back(QVariantMap{{"id", QString::fromLatin1(id)},
                                   {"label", c.value("label")},
                                   {"numeric", c.value("numeric")},
                                   {"flex", 1},
                                   {"minWidth", 120},
                                   {"hideable", true},
                                   {"searchable", true}});
  }
  // Rows are keyed by their place in the service's answer.
  std::vector<QVariantMap> rows;
  const QVariantList list = block.value("rows").toList();
  for (int r = 0; r < list.size(); ++r) {
    const QVariantList cells = list[r].toList();
    QVariantMap row{{"rowKey", r}};
    // Cells beyond the last column are ignored, and a short row leaves its remaining roles unset.
    for (int i = 0; i < cells.size() && i < cols.size(); ++i) row.insert(QStringLiteral("c%1").arg(i), cells[i]);
    rows.push_back(std::move(row));
  }
  // The model has this object as its parent and is held by rows_ as well. It is still deleted
  // once: rows_ goes before the QObject base, and a deleted child leaves its parent's list.
  auto next = std::make_unique<RecordListModel>(fields, "rowKey", this);
  next->setRows(std::move(rows));
  rows_.swap(next);
  emit changed();
  // After the swap, next holds the former model, or nothing on the first call. It must live
  // through changed() because bindings may still point to it until they have read rows again.
  // deleteLater then takes it over, and release() keeps the unique_ptr from deleting it too.
  if (next) next->deleteLater(), next.release();
}

}  // namespace palvo::app::reports
