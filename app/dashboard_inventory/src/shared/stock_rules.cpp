/*
 * Turns typed text into bounded numbers, writes numbers back as text, and sorts stock rows, orders
 * and waste records into the groups the screens show. The functions are free and keep no state
 * between calls. Text is read in layers: the kit's readers decide what counts as a number, the
 * parse functions add the limits, and the read functions separate blank, unreadable and negative.
 * Money stays in piastres throughout and is divided by 100 only when it becomes text.
 */
#include "shared/stock_rules.h"
#include "palvo/numbers.h"
#include "palvo/app/format/number.h"
#include "palvo/app/kit/kit_inputs.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace palvo::app::inventory {

namespace {

std::string trimmed(std::string_view s) {
  // Without the early return, text of blanks alone would pass npos to substr, which throws. The
  // result only decides blankness; the readers get the untrimmed text.
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return "";
  return std::string(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

// Negative numbers are mirrored before rounding, so -2.5 gives -3; a plain floor(x + 0.5) would
// give -2.
double half_away(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

}  // namespace

std::optional<double> parse_decimal(std::string_view text, bool signed_ok, double at_most) {
  const auto v = kit::dash_parse_number(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // The finite check stands apart from the limit because a caller may pass infinity as at_most,
  // which no value exceeds.
  if (!v || !std::isfinite(*v) || (*v < 0 && !signed_ok) || *v > at_most) return std::nullopt;
  return v;
}

std::optional<double> parse_count(std::string_view text) {
  const auto v = kit::parse_count(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  if (!v || *v > kMaxQuantity) return std::nullopt;
  return v;
}

CountText read_count(std::string_view text) {
  CountText out;
  out.blank = trimmed(text).empty();
  // Blank text leaves invalid and negative false, so usable() holds although value is none; a
  // caller that needs a number must look at value too.
  if (out.blank) return out;
  out.value = parse_count(text);
  out.invalid = !out.value;
  // A negative number keeps its value: "-3" gives value -3 with negative set and invalid clear.
  out.negative = out.value && *out.value < 0;
  return out;
}

CountText read_quantity(std::string_view text) {
  CountText out;
  out.blank = trimmed(text).empty();
  if (out.blank) return out;
  out.value = parse_decimal(text, true);
  out.invalid = !out.value;
  out.negative = out.value && *out.value < 0;
  return out;
}

std::optional<double> pounds_to_piastres(std::string_view text) {
  const auto p = kit::cost_input_to_piastres(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // The limit is in pounds and the parsed cost in piastres, hence the factor of 100.
  if (!p || *p > kMaxQuantity * 100) return std::nullopt;
  return p;
}

std::string number_text(double v) {
  return js_number_text(v);
}

std::string cost_text(const std::optional<double>& piastres) {
  return piastres ? number_text(*piastres / 100) : std::string();
}

bool variance_flagged(double book, double counted, double threshold_pct) {
  const double b = half_away(book * 1000), c = half_away(counted * 1000), t = half_away(threshold_pct * 1000);
  // The book is tested after rounding, so 0.0004 counts as zero. Without this case the right side
  // below would be 0 and even a zero count would be flagged.
  if (b == 0) return c != 0;
  // This is |c - b| / |b| * 100 >= threshold, multiplied out to avoid dividing; the extra 1000
  // offsets the scaling of t. Book 10, counted 9.5, threshold 5: 500 * 100000 equals 5000 * 10000,
  // so a difference exactly at the threshold is flagged.
  return std::fabs(c - b) * 100000 >= t * std::fabs(b);
}

std::map<std::string, api::BranchStockRow> stock_by_ingredient(const std::vector<api::BranchStockRow>& rows) {
  std::map<std::string, api::BranchStockRow> out;
  // When an ingredient appears twice, the later row wins.
  for (const auto& r : rows) out.insert_or_assign(r.org_ingredient_id, r);
  return out;
}

StockStatus stock_status(const api::BranchStockRow* row) {
  // Never counted outranks low: a row below par without a count date reports never_counted.
  if (row == nullptr || !row->last_counted_at) return StockStatus::never_counted;
  return row->below_par ? StockStatus::low : StockStatus::ok;
}

std::vector<api::OrgIngredient> filter_ingredients(const std::vector<api::OrgIngredient>& rows,
                                                   const std::map<std::string, api::BranchStockRow>& stock,
                                                   IngredientFilter filter, bool has_branch) {
  // Stock belongs to a branch, so with none chosen the filter is ignored and the whole list
  // returned.
  if (!has_branch || filter == IngredientFilter::all) return rows;
  std::vector<api::OrgIngredient> out;
  for (const auto& r : rows) {
    const auto s = stock.find(r.id);
    const api::BranchStockRow* row = s == stock.end() ? nullptr : &s->second;
    // The filters overlap, unlike stock_status: a row below par and never counted passes both. An
    // ingredient without a stock row is uncounted, never low.
    if (filter == IngredientFilter::low ? (row && row->below_par) : (!row || !row->last_counted_at)) out.push_back(r);
  }
  return out;
}

bool is_below_zero(double v) { return std::isfinite(v) && v < 0; }

namespace {
// The formatter's minus (a hyphen, after a left-to-right mark in Arabic) as U+2212.
std::string true_minus(std::string n) {
  const size_t at = n.find('-');
  // The left-to-right mark takes three bytes in UTF-8, so a leading minus sits at byte 0 or 3; a
  // hyphen further in is left alone.
  if (at != std::string::npos && at <= 3) n.replace(at, 1, "\xe2\x88\x92");
  return n;
}
}  // namespace

std::string qty_with_unit(const DashFormat& f, double quantity, const std::string& unit) {
  return f.fmt_quantity(quantity, unit);
}

std::string signed_qty_with_unit(const DashFormat& f, double quantity, const std::string& unit) {
  NumberOptions shown;
  shown.sign = SignDisplay::ExceptZero;
  return f.fmt_quantity(quantity, unit, shown);
}

std::string format_unit_cost(const DashFormat& f, double piastres) {
  return true_minus(f.fmt_number(piastres / 100, {.min_dp = 2, .max_dp = 6, .sign = SignDisplay::Auto}));
}

bool is_open_stocktake(const std::string& status) { return status == "in_progress" || status == "draft"; }

}  // namespace palvo::app::inventory

namespace palvo::app::inventory {

namespace {
int64_t whole_ms(api::DateTime t) {
  // Rounded toward minus infinity, so a microsecond before an instant is a millisecond earlier.
  return std::chrono::floor<std::chrono::milliseconds>(t).time_since_epoch().count();
}
}  // namespace

std::string waste_source(const std::optional<std::string>& source_type, const std::optional<std::string>& source) {
  if (source && (*source == "pos" || *source == "order" || *source == "refund" || *source == "dashboard")) return *source;
  if (source_type == "refund") return "refund";
  if (source_type == "order") return "order";
  return "dashboard";
}

std::optional<api::DateTime> waste_received_late(api::DateTime created, const std::optional<api::DateTime>& occurred,
                                                 const std::optional<api::DateTime>& received) {
  if (!occurred) return std::nullopt;
  const api::DateTime got = received.value_or(created);
  const int64_t gap = whole_ms(got) - whole_ms(*occurred);
  // A gap of exactly 300000 ms is still on time.
  if (gap > 300000 || gap < -300000) return got;
  return std::nullopt;
}

int counts_due(const std::vector<std::optional<api::DateTime>>& last_counted, api::DateTime now) {
  constexpr int64_t kFortnight = 14LL * 24 * 3600 * 1000;
  int due = 0;
  // A count dated after now gives a negative age and is not due.
  for (const auto& at : last_counted)
    if (!at || whole_ms(now) - whole_ms(*at) > kFortnight) ++due;
  return due;
}

bool needs_first_count(const std::vector<api::Stocktake>& stocktakes) {
  for (const auto& s : stocktakes)
    if (s.status == "finalized") return false;
  return true;
}

std::vector<api::PurchaseOrder> arriving_orders(const std::vector<api::PurchaseOrder>& orders) {
  std::vector<api::PurchaseOrder> out;
  for (const auto& o : orders)
    if (o.status == "ordered" || o.status == "partially_received") out.push_back(o);
  return out;
}

std::vector<api::StockMovement> waste_since(const std::vector<api::StockMovement>& movements, api::DateTime from) {
  std::vector<api::StockMovement> out;
  for (const auto& m : movements)
    if (m.created_at >= from) out.push_back(m);
  return out;
}

bool low_critical(double on_hand) { return !std::isnan(on_hand) && on_hand <= 0; }

int64_t reorder_quantity(double suggested) {
  // Infinity and NaN also give 1; they must not reach the integer conversion.
  if (!std::isfinite(suggested) || suggested <= 1) return 1;
  // The cap keeps the conversion within int64_t; below it, 2.1 becomes 3.
  if (suggested >= 1e15) return static_cast<int64_t>(1e15);
  return palvo::numbers::whole_number<int64_t>(suggested, palvo::numbers::Round::Up);
}

std::optional<std::pair<int64_t, int64_t>> today_bounds(const ZoneRules& rules, const std::string& zone,
                                                        int64_t now_ms) {
  std::string used = zone;
  auto parts = rules.local_parts(used, now_ms);
  if (!parts) {
    used = kFallbackZone;
    parts = rules.local_parts(used, now_ms);
  }
  if (!parts) return std::nullopt;
  auto bounds = rules.day_bounds(used, parts->date);
  // The fallback zone's bounds are taken for the date already found, not for a date worked out
  // again.
  if (!bounds) bounds = rules.day_bounds(kFallbackZone, parts->date);
  if (!bounds) return std::nullopt;
  // The second bound is where the next day starts, so one millisecond less makes the range
  // inclusive.
  return std::make_pair(bounds->first, bounds->second - 1);
}

std::string short_order_id(const std::string& id) {
  return "#" + (id.size() < 18 ? id.substr(0, id.size() / 2) : id.substr(0, 8));
}

std::vector<ReasonTotal> waste_by_reason(const std::vector<api::WasteReportRow>& rows) {
  std::vector<ReasonTotal> out;
  for (const auto& r : rows) {
    auto it = std::find_if(out.begin(), out.end(), [&](const ReasonTotal& t) { return t.reason == r.reason; });
    if (it == out.end()) {
      out.push_back(ReasonTotal{r.reason, 0, false});
      // push_back may move the elements, so the iterator is taken afresh.
      it = out.end() - 1;
    }
    // A reason whose rows all lack a value is still listed, with value 0 and has_value false,
    // which tells unknown from a true zero.
    if (r.waste_value) {
      it->value += *r.waste_value;
      it->has_value = true;
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const ReasonTotal& a, const ReasonTotal& b) { return a.value > b.value; });
  return out;
}

int64_t waste_total(const std::vector<api::WasteReportRow>& rows) {
  int64_t total = 0;
  // Rows without a value add nothing, so a total of 0 may also mean that no row had one.
  for (const auto& r : rows) total += r.waste_value.value_or(0);
  return total;
}

}  // namespace palvo::app::inventory
