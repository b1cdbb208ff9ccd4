// The analytics chat's demo backend: conversations and turns kept in two demo
// tables (six conversations seeded), and every question answered by a canned
// bilingual plan picked from keywords and computed from the demo's orders.
// It never calls an outside model.
#include "palvo/app/format/dash_format.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"
#include "palvo/utf8.h"
#include "report_seed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>

namespace palvo::app::mock {

namespace {

// Lower-cases byte by byte, so the result has the same length as the input and an offset found in
// it also fits the original text; scope_of relies on that. The parameter is unsigned char because
// std::tolower is undefined for negative values, which the bytes of Arabic text would be where
// char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
// Plain substring match with no word boundaries, so a stem such as "wast" finds "waste" and
// "wasted" alike. It also means a short keyword can hit inside a longer word, which is why the
// order of the tests in plan() matters.
bool has(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }
// Limits on titles and questions are counted in code points, not bytes, so an Arabic text, whose
// letters take two bytes each in UTF-8, gets the same allowance as an English one.
size_t code_points(const std::string& s) {
  return utf8::length(s);
}
std::string first_code_points(const std::string& s, size_t n) {
  return std::string(utf8::cut(s, n));
}
// Strips only the four ASCII blanks listed. A text made of nothing else gives an empty string,
// which callers test for to refuse blank questions and titles.
std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
// Shared conversion from a computed double to whole piastres, minutes or tenths. It takes the
// default rounding of whole_number, whereas the waste simulation asks for Round::Down by name
// where it needs an index.
int64_t round_half_away(double x) { return palvo::numbers::whole_number<int64_t>(x); }

}  // namespace

// Makes a conversation title from a question or a renamed title. Up to 80 code points pass
// unchanged after trimming; a longer text is cut to 80 and gets an ellipsis, so the result has at
// most 81.
std::string talira_title_from(const std::string& text) {
  const std::string t = trim(text);
  if (code_points(t) <= 80) return t;
  std::string cut = first_code_points(t, 80);
  const auto space = cut.rfind(' ');
  // Backs up to the last space so that a word is not split, but only if more than 40 code points
  // remain. With the last space after 75 points the title ends there; with the only space after
  // 30, the cut stays at 80, inside the word. Searching by byte is fine, since a space byte cannot
  // occur inside a UTF-8 sequence.
  if (space != std::string::npos && code_points(cut.substr(0, space)) > 40) cut = cut.substr(0, space);
  return cut + "…";
}

// One question with all a planner needs to answer it. The instant is fixed once per turn, so the
// period, the figures and the stored timestamps agree. No conversation_id means a new conversation
// is to be made; header_branch is set only to a branch that is also in visible.
struct TaliraTurn {
  std::string question, language, user_id, org_id;
  std::optional<std::string> conversation_id, header_branch;
  std::vector<std::string> visible;
  Instant now;
  bool ar() const { return language == "ar"; }
};

// What a planner hands back. The kind decides which fields count: "clarify" carries its sentence
// in question and has no results, while "answer" and "incomplete" use text and results. Code that
// reads a plan must check kind before choosing between text and question.
struct TaliraPlan {
  std::string kind = "answer", text, question;
  std::vector<Json> results;
};

namespace {

// The branches a question is about, in two forms: ids drive the order queries, json is the
// description sent with each result block. named is filled only when the question itself names a
// branch, not when the branch comes from the header.
struct Scope {
  std::vector<std::string> ids;
  Json json;
  std::optional<std::string> named;
};
// A time range with the preset name reported in the spec. Both ends belong to the range, as the
// waste filter shows by dropping only what lies before from or after to.
struct Period {
  Instant from, to;
  std::string preset;
};

// Branch ids and seed branches are two parallel lists matched by position, so reordering one
// without the other would give branches each other's names. The loop stops at the shorter list,
// and an id without a partner gives null.
const SeedBranch* branch_seed(const std::string& id) {
  const auto& ids = SeedIds::cafe_branches();
  for (size_t i = 0; i < ids.size() && i < seed_branches().size(); ++i)
    if (ids[i] == id) return &seed_branches()[i];
  return nullptr;
}
// An id with no seed entry is shown as the id itself, so a row still has a label.
std::string branch_name(const std::string& id, bool ar) {
  const SeedBranch* b = branch_seed(id);
  return b ? (ar ? b->name_ar : b->name_en) : id;
}

// Describes one column of a result. The key must equal the key the planner uses in its row
// objects, since that is what ties a cell to its heading; the label follows the language of the
// turn, and the key does not.
Json col(const char* key, const TaliraTurn& t, const char* en, const char* ar, const char* kind) {
  Json c = Json::object();
  c.add("key", key);
  c.add("label", t.ar() ? ar : en);
  c.add("kind", kind);
  return c;
}

// Start of the Cairo calendar day that lies days_back days before the given instant. It counts in
// calendar dates and converts to an instant last, so the result is a local midnight rather than
// the instant minus a multiple of 24 hours. For 2 March 2026 and three days back it gives 27
// February.
Instant cairo_midnight(Instant at, int days_back = 0) {
  const std::string d = MockClock::cairo_date(at);
  int y = 0, m = 0, day = 0;
  std::sscanf(d.c_str(), "%d-%d-%d", &y, &m, &day);
  // The day `days_back` before, across month and year ends.
  const std::chrono::year_month_day back{std::chrono::sys_days{std::chrono::year{y} / m / day} -
                                         std::chrono::days{days_back}};
  return MockClock::from_cairo(static_cast<int>(back.year()), static_cast<int>(static_cast<unsigned>(back.month())),
                               static_cast<int>(static_cast<unsigned>(back.day())));
}
Period today(const TaliraTurn& t) { return {cairo_midnight(t.now), t.now, "today"}; }
// The n calendar days ending with today, hence n - 1 days back. Asked on 7 October, seven days
// start at midnight on 1 October and end at the moment of the question, so the last day is a
// partial one.
Period last_days(const TaliraTurn& t, int n) {
  return {cairo_midnight(t.now, n - 1), t.now, "last_" + std::to_string(n) + "_days"};
}
// From the first of the Cairo month up to the moment of the question, not to the end of the month.
Period this_month(const TaliraTurn& t) {
  int y = 0, m = 0, d = 0;
  std::sscanf(MockClock::cairo_date(t.now).c_str(), "%d-%d-%d", &y, &m, &d);
  return {MockClock::from_cairo(y, m, 1), t.now, "this_month"};
}
// The name of the Cairo month an instant falls in.
std::string month_name(Instant at, bool ar) {
  static const char* const en[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
  static const char* const arabic[] = {"يناير", "فبراير", "مارس",  "أبريل", "مايو",  "يونيو",
                                       "يوليو", "أغسطس", "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};
  int y = 0, m = 0, d = 0;
  std::sscanf(MockClock::cairo_date(at).c_str(), "%d-%d-%d", &y, &m, &d);
  // The clamp keeps the index inside the tables: if the date could not be read, m stays 0 and is
  // taken as 1.
  const auto i = static_cast<size_t>(std::clamp(m, 1, 12) - 1);
  return ar ? arabic[i] : en[i];
}
// A business day "YYYY-MM-DD" as the dashboard writes a date: "11 September 2026".
std::string day_text(const std::string& day, bool ar) {
  int y = 0, m = 0, d = 0;
  // Text that does not hold three numbers in date form is returned as it came, instead of being
  // shown as a made-up date.
  if (std::sscanf(day.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return day;
  char dd[8];
  std::snprintf(dd, sizeof dd, "%02d", d);
  // The first of the month is enough to look up the month name, and using it avoids building an
  // instant from an arbitrary day number.
  return std::string(dd) + " " + month_name(MockClock::from_cairo(y, m, 1), ar) + " " + std::to_string(y);
}
Period last_month(const TaliraTurn& t) {
  int y = 0, m = 0, d = 0;
  std::sscanf(MockClock::cairo_date(t.now).c_str(), "%d-%d-%d", &y, &m, &d);
  const Instant start_this = MockClock::from_cairo(y, m, 1);
  // January has to step back into December of the year before; with m - 1 alone the month would be
  // 0.
  const Instant start_last = m == 1 ? MockClock::from_cairo(y - 1, 12, 1) : MockClock::from_cairo(y, m - 1, 1);
  // The end is one millisecond before this month starts, because a period includes its end.
  // Without the subtraction, something stamped exactly at midnight on the first would belong to
  // both months.
  return {start_last, start_this - std::chrono::milliseconds(1), "last_month"};
}

// Decides which branches a question covers, in order of priority: visible branches named in the
// question, then the branch chosen by the header, then all visible branches. Each planner starts
// here, so a change affects the figures and the scope label of every kind of answer.
Scope scope_of(const TaliraTurn& t) {
  Scope s;
  const std::string q = lower(t.question);
  std::vector<std::string> names;
  const auto& ids = SeedIds::cafe_branches();
  for (size_t i = 0; i < ids.size() && i < seed_branches().size(); ++i) {
    // Branches the caller may not see are passed over before their names are compared, so naming
    // one in the question does not bring its figures into the answer.
    if (std::find(t.visible.begin(), t.visible.end(), ids[i]) == t.visible.end()) continue;
    const SeedBranch& b = seed_branches()[i];
    // English names are compared without regard to case. The Arabic name is looked for in the text
    // as typed, since lower-casing has no purpose there.
    if (has(q, lower(b.name_en)) || has(t.question, b.name_ar)) {
      s.ids.push_back(ids[i]);
      names.push_back(b.name_en);
    }
  }
  // Returning here is what lets a named branch override the header. Two named branches give a
  // label with both names joined by a comma, and the same label becomes named.
  if (!names.empty()) {
    std::string label;
    Json list = Json::array();
    for (const auto& n : names) {
      label += (label.empty() ? "" : ", ") + n;
      list.push(n);
    }
    s.json = Json::object();
    s.json.add("all_branches", false);
    s.json.add("branches", list);
    s.json.add("label", label);
    s.named = label;
    return s;
  }
  std::optional<std::string> unmatched;
  // Reached only when no visible branch was named. These places are recognised just to tell the
  // caller that the name did not match; the scope still falls back to the header or to all
  // branches. The search stops at the first place in list order, not in question order.
  for (const char* place : {"Alexandria", "Dokki", "Nasr City", "Sheikh Zayed", "الإسكندرية", "الدقي", "مدينة نصر", "الشيخ زايد"}) {
    const std::string p = lower(place);
    if (const auto at = q.find(p); at != std::string::npos) {
      // The match is found in the lower-cased text but copied from the original, so "sales in
      // Dokki" reports "Dokki" as it was typed. The offset carries over because lower() keeps the
      // length.
      unmatched = t.question.substr(at, p.size());
      break;
    }
  }
  s.json = Json::object();
  // Without a header branch the scope is everything visible. The label tells the three cases
  // apart: none gives "No branches", one gives its name, four give "All branches (4)". Names in
  // the scope are English whatever the language of the turn, unlike those in the rows.
  if (!t.header_branch) {
    s.ids = t.visible;
    Json list = Json::array();
    for (const auto& id : s.ids) list.push(branch_name(id, false));
    s.json.add("all_branches", true);
    s.json.add("branches", list);
    s.json.add("label", s.ids.empty() ? std::string("No branches")
                        : s.ids.size() == 1 ? branch_name(s.ids[0], false)
                                            : "All branches (" + std::to_string(s.ids.size()) + ")");
  } else {
    s.ids = {*t.header_branch};
    Json list = Json::array();
    list.push(branch_name(*t.header_branch, false));
    s.json.add("all_branches", false);
    s.json.add("branches", list);
    s.json.add("label", branch_name(*t.header_branch, false));
  }
  // Added to either fallback, so the reader can see that the figures are for a wider scope than
  // the place that was asked about.
  if (unmatched) s.json.add("unmatched_branch", *unmatched);
  return s;
}

// Builds the result object that each planner returns and that stored_query and the stream read
// back. Those readers dereference title, spec, columns, rows and the rest without a check, so a
// key dropped here breaks them. The spec is taken by value because period, branch and viz are
// added to it for this block.
Json block(const char* title, std::optional<const char*> preset, Json spec, const Scope& scope, const Period& period,
           const char* grain, const char* viz, Json columns, Json rows, std::optional<int64_t> row_count = std::nullopt,
           bool truncated = false) {
  Json p = Json::object();
  p.add("preset", period.preset);
  spec.add("period", p);
  if (scope.named) spec.add("branch", *scope.named);
  spec.add("viz", viz);
  Json b = Json::object();
  b.add("title", title);
  // The preset is optional: the order list has none, and stored_query writes null in its place.
  if (preset) b.add("preset_id", *preset);
  b.add("spec", spec);
  b.add("columns", columns);
  // The count is normally the number of rows. The caller can override it, as today_sales does to
  // report 0 while still sending one row of zeros.
  const int64_t n = row_count.value_or(static_cast<int64_t>(rows.items().size()));
  b.add("rows", rows);
  b.add("row_count", n);
  b.add("truncated", truncated);
  b.add("grain", grain);
  b.add("viz", viz);
  b.add("scope", scope.json);
  b.add("period_from", iso(period.from));
  b.add("period_to", iso(period.to));
  return b;
}

Json list(std::initializer_list<const char*> items) {
  Json a = Json::array();
  for (const char* i : items) a.push(i);
  return a;
}
Json columns(std::initializer_list<Json> items) {
  Json a = Json::array();
  for (const Json& i : items) a.push(i);
  return a;
}

}  // namespace

// Answers questions and serves the conversation routes. plan() turns a prepared turn into figures
// without writing anything, and finish() stores the outcome; keeping the two apart lets the stream
// show results first and save only at the end. It holds references to the server and database,
// which must outlive any request it handles.
class TaliraDemo final : public TaliraScript {
 public:
  TaliraDemo(MockServer& server, MockDb& db) : server_(server), db_(db), figures_(db.seed()) {}

  // Made anew for each call because the language belongs to the turn, not to the demo; time zone
  // and currency are fixed.
  DashFormat fmt(const TaliraTurn& t) const { return DashFormat(nullptr, t.language, "Africa/Cairo", "EGP"); }
  // Amounts stay whole piastres through all the sums and are formatted only for the sentence. The
  // rows carry the raw number.
  std::string money(const TaliraTurn& t, int64_t piastres) const { return fmt(t).fmt_money(static_cast<double>(piastres)); }
  std::string count(const TaliraTurn& t, int64_t n) const { return fmt(t).fmt_number(static_cast<double>(n)); }

  // The orders that count as sales in a scope and period. Planners that report revenue or order
  // counts go through here, so they share one notion of a sale; refunds() reads report_orders
  // directly because it selects by status instead.
  OrderSet sold(const Scope& s, const Period& p) {
    OrderSet out;
    for (const OrderFacts* o : report_orders(figures_, db_, s.ids, p.from, p.to))
      if (o->counted) out.push_back(o);
    return out;
  }

  TaliraPlan today_sales(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = today(t);
    const OrderSet orders = sold(s, p);
    int64_t revenue = 0;
    for (const auto* o : orders) revenue += o->total;
    const int64_t n = static_cast<int64_t>(orders.size());
    // With no orders the average is set to 0 rather than dividing by zero. Otherwise 100000
    // piastres over 8 orders give 12500.
    const int64_t aov = n == 0 ? 0 : round_half_away(static_cast<double>(revenue) / static_cast<double>(n));
    TaliraPlan plan;
    plan.text = n == 0 ? (t.ar() ? "لا توجد طلبات اليوم حتى الآن." : "No orders yet today.")
                : t.ar() ? "اليوم حتى الآن: " + money(t, revenue) + " من " + count(t, n) + " طلبًا، بمتوسط فاتورة " + money(t, aov) + "."
                         : "Today so far: " + money(t, revenue) + " from " + count(t, n) + " orders, an average ticket of " +
                               money(t, aov) + ".";
    Json row = Json::object();
    row.add("revenue", revenue);
    row.add("orders", n);
    row.add("avg_ticket", aov);
    Json rows = Json::array();
    rows.push(row);
    Json spec = Json::object();
    spec.add("dataset", "sales");
    spec.add("measures", list({"revenue", "orders", "avg_ticket"}));
    // The row is sent even on a day without orders, with zeros in it, while the row count is given
    // as 0 so that a reader can tell it holds no sales.
    plan.results.push_back(block(t.ar() ? "اليوم حتى الآن" : "Today so far", "sales_today", spec, s, p, "scalar", "kpi",
                                 columns({col("revenue", t, "Revenue", "الإيراد", "money"),
                                          col("orders", t, "Orders", "الطلبات", "count"),
                                          col("avg_ticket", t, "Average ticket", "متوسط الفاتورة", "money")}),
                                 rows, n > 0 ? 1 : 0));
    return plan;
  }

  // Returns the sentence and the block separately because two answers use it: a branch comparison
  // takes both, and the payroll reply takes the block under a sentence of its own.
  std::pair<std::string, Json> branch_revenue(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = this_month(t);
    struct R {
      std::string name;
      int64_t revenue = 0, orders = 0;
    };
    std::vector<R> rows;
    for (const auto& id : s.ids) {
      R r{branch_name(id, t.ar())};
      // Each branch is queried through a copy of the scope narrowed to its id. The original scope
      // stays whole, since the block below describes all the branches together.
      Scope one = s;
      one.ids = {id};
      for (const auto* o : sold(one, p)) {
        r.revenue += o->total;
        ++r.orders;
      }
      // A branch without sales is kept with zeros, so a comparison shows it and it can be named as
      // the lowest.
      rows.push_back(r);
    }
    // The sentence takes the first row as the leader and the last as the lowest, so the sort has
    // to come before it. Being stable, it leaves branches with equal revenue in scope order.
    std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) { return a.revenue > b.revenue; });
    std::string text;
    if (rows.empty()) {
      text = t.ar() ? "لا توجد فروع في نطاقك." : "There are no branches in scope.";
    } else if (rows.size() == 1) {
      // A single branch has no one to be compared with, so it gets a sentence without a leader and
      // a lowest.
      text = t.ar() ? "حقق " + rows[0].name + " " + money(t, rows[0].revenue) + " من " + count(t, rows[0].orders) + " طلبًا هذا الشهر."
                    : rows[0].name + " took " + money(t, rows[0].revenue) + " from " + count(t, rows[0].orders) + " orders this month.";
    } else {
      const R& a = rows.front();
      const R& z = rows.back();
      text = t.ar() ? "يتصدّر " + a.name + " هذا الشهر بإيراد " + money(t, a.revenue) + " من " + count(t, a.orders) +
                          " طلبًا، وأقلها " + z.name + " بإيراد " + money(t, z.revenue) + "."
                    : a.name + " is ahead this month with " + money(t, a.revenue) + " from " + count(t, a.orders) +
                          " orders; " + z.name + " is lowest at " + money(t, z.revenue) + ".";
    }
    Json out = Json::array();
    for (const R& r : rows) {
      Json j = Json::object();
      j.add("branch", r.name);
      j.add("revenue", r.revenue);
      j.add("orders", r.orders);
      out.push(j);
    }
    Json spec = Json::object();
    spec.add("dataset", "sales");
    spec.add("dimensions", list({"branch"}));
    spec.add("measures", list({"revenue", "orders"}));
    Json sort = Json::object();
    sort.add("measure", "revenue");
    sort.add("dir", "desc");
    spec.add("sort", sort);
    return {text, block(t.ar() ? "الإيراد حسب الفرع" : "Revenue by branch", "branch_comparison", spec, s, p, "categorical", "bar",
                        columns({col("branch", t, "Branch", "الفرع", "label"), col("revenue", t, "Revenue", "الإيراد", "money"),
                                 col("orders", t, "Orders", "الطلبات", "count")}),
                        out)};
  }

  // Best-selling items by revenue for the previous calendar month, whichever period the question
  // mentions. The number in the question sets how many are listed, ten if there is none.
  TaliraPlan top_products(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = last_month(t);
    int64_t n = 10;
    // The first number of one or two digits standing as a word of its own ("top 5", "best 12 items").
    const std::string& q = t.question;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto word = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    for (size_t i = 0; i < q.size(); ++i) {
      // A digit that follows a letter, a digit or an underscore is part of a longer word, as in
      // "v2", and does not start a number.
      if (!digit(q[i]) || (i > 0 && word(q[i - 1]))) continue;
      size_t j = i;
      while (j < q.size() && digit(q[j])) ++j;
      // At most two digits, with no word character after them. In "best 12 items" the run covers
      // positions 5 and 6 and the next character is a space, so n is 12. "2026" is too long and
      // "3rd" is followed by a letter, so both are passed over. The length limit also keeps stoll
      // from overflowing.
      if (j - i <= 2 && (j == q.size() || !word(q[j]))) {
        n = std::stoll(q.substr(i, j - i));
        break;
      }
      // Jumps past the rejected run so that its later digits are not tried as numbers of their
      // own. The loop's increment then skips one more character, which is known not to be a digit.
      i = j;
    }
    // Holds the list between 1 and 20 items: "top 0" gives one and "top 50" gives twenty. The
    // clamped value is also what the spec reports as its limit.
    n = std::clamp<int64_t>(n, 1, 20);
    std::vector<std::string> keys;
    std::map<std::string, std::pair<int64_t, int64_t>> agg;  // quantity, revenue
    for (const auto* o : sold(s, p)) {
      for (const HomeLine& l : figures_.lines_of(o->id)) {
        const std::string key = l.menu_item_id;
        // keys remembers the order in which items first appear, while the map is ordered by id.
        // Together with the stable sort this gives items of equal revenue a fixed order. The test
        // must come before agg[key] is touched, since that access creates the entry.
        if (!agg.count(key)) keys.push_back(key);
        agg[key].first += l.quantity;
        agg[key].second += l.line_total;
      }
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) { return agg[a].second > agg[b].second; });
    // Cut after sorting, so the items dropped are those with the least revenue.
    if (static_cast<int64_t>(keys.size()) > n) keys.resize(static_cast<size_t>(n));
    const auto name_of = [&](const std::string& id) {
      const SeedItem* item = home_item(id);
      return item ? std::string(t.ar() ? item->name_ar : item->name_en) : id;
    };
    Json rows = Json::array();
    for (const auto& k : keys) {
      Json r = Json::object();
      r.add("item", name_of(k));
      r.add("revenue", agg[k].second);
      r.add("quantity", agg[k].first);
      rows.push(r);
    }
    TaliraPlan plan;
    // The month the answer covers: the one before the month of the question.
    const std::string month = month_name(p.from, t.ar());
    if (keys.empty()) {
      plan.text = t.ar() ? "لم تُسجَّل مبيعات في " + month + "." : "Nothing was sold in " + month + ".";
    } else {
      const auto& a = keys[0];
      plan.text = t.ar() ? "تصدّر " + name_of(a) + " مبيعات " + month + " بإيراد " + money(t, agg[a].second) + " من " +
                               count(t, agg[a].first) + " قطعة"
                         : name_of(a) + " led " + month + " with " + money(t, agg[a].second) + " from " +
                               count(t, agg[a].first) + " sold";
      // The runner-up is mentioned only if there is one, which also depends on n: "top 1" leaves a
      // single key. The full stop is added afterwards for both forms.
      if (keys.size() > 1) {
        const auto& b = keys[1];
        plan.text += (t.ar() ? "، يليه " : ", ahead of ") + name_of(b) + " (" + money(t, agg[b].second) + ")";
      }
      plan.text += ".";
    }
    Json spec = Json::object();
    spec.add("dataset", "sales_items");
    spec.add("dimensions", list({"item"}));
    spec.add("measures", list({"revenue", "quantity"}));
    Json filters = Json::object();
    filters.add("status", "completed");
    spec.add("filters", filters);
    Json sort = Json::object();
    sort.add("measure", "revenue");
    sort.add("dir", "desc");
    spec.add("sort", sort);
    spec.add("limit", n);
    plan.results.push_back(block(t.ar() ? "الأصناف الأعلى مبيعًا" : "Top products", "top_products", spec, s, p, "categorical",
                                 "row",
                                 columns({col("item", t, "Item", "الصنف", "label"), col("revenue", t, "Revenue", "الإيراد", "money"),
                                          col("quantity", t, "Qty sold", "الكمية المباعة", "count")}),
                                 rows));
    return plan;
  }

  // Daily revenue over 30 calendar days, today included. Days without sales still get a row, so
  // the chart has no missing dates.
  TaliraPlan trend(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = last_days(t, 30);
    std::map<std::string, int64_t> by_day;
    // Grouped by the Cairo date of each order, written by the same function that names the days in
    // the loop below. The lookup depends on both sides producing the same text.
    for (const auto* o : sold(s, p)) by_day[MockClock::cairo_date(o->created_at)] += o->total;
    Json rows = Json::array();
    int64_t total = 0, days = 0, best = 0;
    std::string best_day;
    for (Instant at = p.from; at <= p.to; at += std::chrono::hours(24)) {
      const std::string day = MockClock::cairo_date(at);
      Json r = Json::object();
      r.add("day", day);
      const auto it = by_day.find(day);
      if (it == by_day.end()) {
        // A day without sales is sent as null, not 0, so a reader can tell no sales from sales
        // that came to nothing.
        r.add("revenue", Json());
      } else {
        r.add("revenue", it->second);
        total += it->second;
        ++days;
        // The test for an empty best_day accepts the first day that has sales, whatever its
        // amount. After that only a strictly higher amount replaces it, so the earlier of two
        // equal days is named.
        if (best_day.empty() || it->second > best) {
          best = it->second;
          best_day = day;
        }
      }
      rows.push(r);
    }
    TaliraPlan plan;
    if (days == 0) {
      plan.text = t.ar() ? "لا توجد مبيعات في آخر 30 يومًا." : "There were no sales in the last 30 days.";
    } else {
      // The average is over days that had sales, not over all 30. A total of 280000 piastres on 28
      // such days gives 10000 a day. The branch above has already dealt with zero days.
      const int64_t avg = round_half_away(static_cast<double>(total) / static_cast<double>(days));
      plan.text = t.ar() ? "بلغ متوسط الإيراد اليومي " + money(t, avg) + " في آخر 30 يومًا، وأفضل يوم كان " +
                               day_text(best_day, true) + " بإيراد " + money(t, best) + "."
                         : "Revenue averaged " + money(t, avg) + " a day over the last 30 days; the best day was " +
                               day_text(best_day, false) + " at " + money(t, best) + ".";
    }
    Json spec = Json::object();
    spec.add("dataset", "sales");
    spec.add("dimensions", list({"day"}));
    spec.add("measures", list({"revenue"}));
    plan.results.push_back(block(t.ar() ? "الإيراد اليومي" : "Daily revenue", "daily_revenue", spec, s, p, "series", "area",
                                 columns({col("day", t, "Day", "اليوم", "date"), col("revenue", t, "Revenue", "الإيراد", "money")}),
                                 rows));
    return plan;
  }

  // Splits revenue by the payment method stored with the order. One order can add to several
  // methods, because its amounts are walked entry by entry.
  TaliraPlan payments(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = last_days(t, 30);
    std::vector<std::pair<std::string, int64_t>> totals;
    for (const auto* o : sold(s, p)) {
      for (const auto& entry : o->by_stored_method) {
        // Named apart: a lambda may not capture a structured binding in clang 14.
        const auto& method = entry.first;
        const auto& amount = entry.second;
        // A linear search in a vector instead of a map keeps the methods in the order they were
        // first met, and the stable sort below uses that order for ties.
        auto it = std::find_if(totals.begin(), totals.end(), [&](const auto& e) { return e.first == method; });
        if (it == totals.end()) totals.emplace_back(method, amount);
        else it->second += amount;
      }
    }
    // Methods whose sum is zero or negative are removed before the total is taken, so the rows and
    // the share in the sentence rest on the same positive amounts and the first row exists
    // whenever the list is not empty.
    std::erase_if(totals, [](const auto& e) { return e.second <= 0; });
    std::stable_sort(totals.begin(), totals.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Turns a stored key into the method's name in the language of the turn, and shows the key
    // itself if no seeded method has it.
    const auto name_of = [&](const std::string& key) {
      for (const auto& m : seed_payment_methods())
        if (key == m.key) return std::string(t.ar() ? m.name_ar : m.name_en);
      return key;
    };
    int64_t total = 0;
    Json rows = Json::array();
    for (const auto& [k, v] : totals) {
      total += v;
      Json r = Json::object();
      r.add("method", name_of(k));
      r.add("revenue", v);
      rows.push(r);
    }
    TaliraPlan plan;
    if (totals.empty()) {
      plan.text = t.ar() ? "لا توجد مدفوعات في آخر 30 يومًا." : "No payments in the last 30 days.";
    } else {
      // The leading method's part of the total of the methods listed. With 600 and 400 left in the
      // list, the share is worked out from 600 of 1000.
      const std::string share = fmt(t).fmt_share(static_cast<double>(totals[0].second), total);
      plan.text = t.ar() ? "استحوذ " + name_of(totals[0].first) + " على " + share + " من الإيراد في آخر 30 يومًا."
                         : name_of(totals[0].first) + " took " + share + " of revenue over the last 30 days.";
    }
    Json spec = Json::object();
    spec.add("dataset", "payments");
    spec.add("dimensions", list({"method"}));
    spec.add("measures", list({"revenue"}));
    plan.results.push_back(block(t.ar() ? "الإيراد حسب طريقة الدفع" : "Revenue by payment method", "payment_mix", spec, s, p,
                                 "categorical", "donut",
                                 columns({col("method", t, "Payment method", "طريقة الدفع", "label"),
                                          col("revenue", t, "Revenue", "الإيراد", "money")}),
                                 rows));
    return plan;
  }

  // Preparation times are fixed demo figures per branch, not computed from orders. The scope still
  // decides which branches appear.
  TaliraPlan prep(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = last_days(t, 7);
    // One pair per branch, average and longest wait in minutes, matched by the branch's position
    // in cafe_branches().
    static const double kPrep[4][2] = {{6.4, 38.0}, {8.2, 52.0}, {12.6, 75.0}, {9.5, 47.0}};
    struct R {
      std::string name;
      double avg, max;
    };
    std::vector<R> rows;
    const auto& ids = SeedIds::cafe_branches();
    for (const auto& id : s.ids) {
      const auto at = std::find(ids.begin(), ids.end(), id);
      // The table covers four branches; a branch beyond those, or an unknown id, is left out
      // instead of reading past the end.
      if (at == ids.end() || at - ids.begin() >= 4) continue;
      const auto i = static_cast<size_t>(at - ids.begin());
      rows.push_back({branch_name(id, t.ar()), kPrep[i][0], kPrep[i][1]});
    }
    // Slowest first, because the sentence names the first row. Over all four branches that is the
    // third one, with 12.6.
    std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) { return a.avg > b.avg; });
    TaliraPlan plan;
    if (rows.empty()) {
      plan.text = t.ar() ? "لا توجد تذاكر في آخر 7 أيام." : "No tickets in the last 7 days.";
    } else {
      // The sentence gives whole minutes, while the rows keep the decimal.
      const std::string minutes = std::to_string(round_half_away(rows[0].avg));
      // The answer names the period it read, whatever the question asked for.
      plan.text = t.ar() ? "أبطأ فرع في آخر 7 أيام هو " + rows[0].name + " بمتوسط " + minutes + " دقيقة من الطلب حتى التجهيز."
                         : rows[0].name + " is slowest over the last 7 days, averaging " + minutes + " minutes from order to ready.";
    }
    Json out = Json::array();
    for (const R& r : rows) {
      Json j = Json::object();
      j.add("branch", r.name);
      j.add("avg_prep", r.avg);
      j.add("max_wait", r.max);
      out.push(j);
    }
    Json spec = Json::object();
    spec.add("dataset", "tickets");
    spec.add("dimensions", list({"branch"}));
    spec.add("measures", list({"avg_prep", "max_wait"}));
    plan.results.push_back(block(t.ar() ? "وقت التحضير حسب الفرع" : "Prep time by branch", "prep_time", spec, s, p,
                                 "categorical", "row",
                                 columns({col("branch", t, "Branch", "الفرع", "label"),
                                          col("avg_prep", t, "Avg prep", "متوسط التحضير", "minutes"),
                                          col("max_wait", t, "Longest wait", "أطول انتظار", "minutes")}),
                                 out));
    return plan;
  }

  // Counts and sums refunded orders branch by branch, so the branch need not be looked up from
  // each order. Rows follow scope order and are not sorted by amount.
  TaliraPlan refunds(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = last_days(t, 30);
    Json rows = Json::array();
    int64_t all = 0;
    for (const auto& id : s.ids) {
      int64_t n = 0, amount = 0;
      for (const auto* o : report_orders(figures_, db_, {id}, p.from, p.to)) {
        // Selects by status over all reported orders rather than through sold(), whose counted
        // flag answers a different question.
        if (o->status != "refunded") continue;
        ++n;
        amount += o->total;
      }
      // Branches without refunds are left out. If all are, the table is empty and the sentence
      // says that nothing was refunded.
      if (n == 0) continue;
      all += n;
      Json r = Json::object();
      r.add("branch", branch_name(id, t.ar()));
      r.add("refunds", n);
      r.add("refund_amount", amount);
      rows.push(r);
    }
    TaliraPlan plan;
    plan.text = all == 0 ? (t.ar() ? "لم يُسترجع أي طلب في آخر 30 يومًا." : "No orders were refunded in the last 30 days.")
                : t.ar() ? "استُرجع " + count(t, all) + " طلبًا في آخر 30 يومًا."
                         : count(t, all) + " orders were refunded in the last 30 days.";
    Json spec = Json::object();
    spec.add("dataset", "refunds");
    spec.add("dimensions", list({"branch"}));
    spec.add("measures", list({"refunds", "refund_amount"}));
    Json filters = Json::object();
    filters.add("status", "refunded");
    spec.add("filters", filters);
    plan.results.push_back(block(t.ar() ? "المرتجعات حسب الفرع" : "Refunds by branch", "refunds", spec, s, p, "categorical",
                                 "bar",
                                 columns({col("branch", t, "Branch", "الفرع", "label"),
                                          col("refunds", t, "Refunds", "المرتجعات", "count"),
                                          col("refund_amount", t, "Amount", "المبلغ", "money")}),
                                 rows));
    return plan;
  }

  // Counts orders per weekday and hour in Cairo time and names the fullest cell. Only cells with
  // orders become rows, so a reader has to treat a missing pair as zero.
  TaliraPlan peak(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = last_days(t, 30);
    static const char* kEn[] = {"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
    static const char* kAr[] = {"السبت", "الأحد", "الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة"};
    int counts[7][24] = {};
    bool hour_seen[24] = {};
    for (const auto* o : sold(s, p)) {
      const CivilTime w = *demo_zone_wall("Africa/Cairo", o->created_at);
      // Shifts the weekday so that the week starts on Saturday, as the name tables do: 6 becomes 0
      // for Saturday, and 0 becomes 1 for Sunday. The tables and this shift must change together.
      const int day = (w.weekday + 1) % 7;
      ++counts[day][w.hour];
      hour_seen[w.hour] = true;
    }
    Json rows = Json::array();
    int best = 0, best_day = 0, best_hour = 0;
    for (int d = 0; d < 7; ++d) {
      for (int h = 0; h < 24; ++h) {
        if (!hour_seen[h] || counts[d][h] == 0) continue;
        char hour[4];
        std::snprintf(hour, sizeof hour, "%02d", h);
        Json r = Json::object();
        r.add("weekday", t.ar() ? kAr[d] : kEn[d]);
        r.add("hour", hour);
        r.add("orders", static_cast<int64_t>(counts[d][h]));
        rows.push(r);
        // The strict comparison keeps the first of equal cells, which is the one earlier in the
        // Saturday-based week and, within a day, the earlier hour.
        if (counts[d][h] > best) {
          best = counts[d][h];
          best_day = d;
          best_hour = h;
        }
      }
    }
    TaliraPlan plan;
    char hh[12];  // room for any int, though an hour has two digits
    std::snprintf(hh, sizeof hh, "%02d", best_hour);
    plan.text = best == 0 ? (t.ar() ? "لا توجد طلبات في آخر 30 يومًا." : "There were no orders in the last 30 days.")
                : t.ar() ? std::string("أكثر ساعة ازدحامًا هي ") + kAr[best_day] + " الساعة " + hh + ":00، بعدد " + count(t, best) +
                               " طلبًا في آخر 30 يومًا."
                         : std::string("Your busiest hour is ") + kEn[best_day] + " at " + hh + ":00, with " + count(t, best) +
                               " orders over the last 30 days.";
    Json spec = Json::object();
    spec.add("dataset", "orders");
    spec.add("dimensions", list({"weekday", "hour"}));
    spec.add("measures", list({"orders"}));
    plan.results.push_back(block(t.ar() ? "الطلبات حسب اليوم والساعة" : "Orders by day and hour", "peak_hours", spec, s, p,
                                 "table", "heatmap",
                                 columns({col("weekday", t, "Day", "اليوم", "label"), col("hour", t, "Hour", "الساعة", "label"),
                                          col("orders", t, "Orders", "الطلبات", "count")}),
                                 rows));
    return plan;
  }

  // Lists today's orders one per row, at most 50, while the sentence gives the full number.
  TaliraPlan order_list(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = today(t);
    OrderSet orders = sold(s, p);
    // The sentence promises newest first, so the set from sold() is turned round before the cut to
    // 50; cutting first would keep the wrong end of the day.
    std::reverse(orders.begin(), orders.end());
    Json rows = Json::array();
    MockTable& table = db_.table("orders");
    for (size_t i = 0; i < orders.size() && i < 50; ++i) {
      const OrderFacts* o = orders[i];
      const Row* row = table.find(o->id);
      const CivilTime w = *demo_zone_wall("Africa/Cairo", o->created_at);
      // Converts to the twelve-hour clock, where 0 and 12 are both written as 12: hour 0 becomes
      // 12 AM, 12 becomes 12 PM and 13 becomes 01 PM.
      const int h12 = w.hour % 12 == 0 ? 12 : w.hour % 12;
      char time[24];
      std::snprintf(time, sizeof time, "%02d:%02d %s", h12, w.minute, w.hour < 12 ? (t.ar() ? "ص" : "AM") : (t.ar() ? "م" : "PM"));
      Json r = Json::object();
      // The reference comes from the orders table, since the figures carry only the id. If the row
      // or its reference is absent, the id is shown instead.
      r.add("order_ref", (row ? text_of(*row, "order_ref") : std::nullopt).value_or(o->id));
      r.add("branch", branch_name(o->branch_id, t.ar()));
      r.add("time", time);
      r.add("total", o->total);
      rows.push(r);
    }
    const int64_t n = static_cast<int64_t>(orders.size());
    TaliraPlan plan;
    plan.text = t.ar() ? "هذه طلبات اليوم، الأحدث أولًا (" + count(t, n) + " طلبًا)."
                       : "Here are today's orders, newest first (" + count(t, n) + " in all).";
    Json spec = Json::object();
    spec.add("dataset", "orders");
    spec.add("dimensions", list({"order_ref", "branch", "time"}));
    spec.add("measures", list({"total"}));
    Json filters = Json::object();
    filters.add("status", "completed");
    spec.add("filters", filters);
    spec.add("limit", int64_t{50});
    // With 63 orders the table has 50 rows and a row count of 50, is marked as truncated, and the
    // sentence says 63. No preset is given for this list.
    plan.results.push_back(block(t.ar() ? "طلبات اليوم" : "Today's orders", std::nullopt, spec, s, p, "table", "table",
                                 columns({col("order_ref", t, "Order", "الطلب", "label"), col("branch", t, "Branch", "الفرع", "label"),
                                          col("time", t, "Time", "الوقت", "label"), col("total", t, "Total", "الإجمالي", "money")}),
                                 rows, std::nullopt, n > 50));
    return plan;
  }

  // Waste as the stock area recorded it, where it keeps a ledger: every waste
  // movement of the scope's branches in the period, by ingredient and reason,
  // under the stock catalogue's names, valued as each entry was; so the chat
  // tells what the stock pages and the waste report tell.
  struct WasteLine {
    // Names and reason are already in the language of the turn, so waste_answer can print a line
    // the same way whether it came from the ledger or from the simulation. The cost is in whole
    // piastres.
    std::string ingredient, reason, unit;
    double quantity = 0;
    int64_t cost = 0;
  };
  std::vector<WasteLine> recorded_waste(const TaliraTurn& t, const Scope& s, const Period& p) {
    static const std::map<std::string, std::pair<const char*, const char*>> kReasons = {
        {"expired", {"Expired", "منتهي الصلاحية"}},
        {"spoiled", {"Spoiled", "تالف"}},
        {"damaged", {"Damaged", "معطوب"}},
        {"overproduction", {"Overproduction", "إنتاج زائد"}},
        {"order_cancelled", {"Order cancelled", "طلب ملغى"}},
        {"theft", {"Theft", "سرقة"}},
        {"refund", {"Refund", "استرداد"}},
        {"other", {"Other", "أخرى"}}};
    // A sum being built for one ingredient and one reason. exact gathers the cost with its
    // fractions, and line.cost is filled from it at the end.
    struct Group {
      std::string id, reason;
      WasteLine line;
      double exact = 0;
    };
    std::vector<Group> groups;
    for (const Row& m : db_.table("stock_movements").view()) {
      if (text_of(m, "movement_type") != std::optional<std::string>("waste")) continue;
      const std::string branch = text_of(m, "branch_id").value_or("");
      if (std::find(s.ids.begin(), s.ids.end(), branch) == s.ids.end()) continue;
      const auto at = parse_iso(text_of(m, "created_at").value_or(""));
      // An entry whose time cannot be read is left out, as it cannot be placed in the period.
      if (!at || *at < p.from || *at > p.to) continue;
      const Json* q = member(m, "quantity");
      // Waste takes stock away, so the ledger holds it as a negative quantity: -2.5 becomes 2.5
      // wasted. A missing or non-numeric quantity counts as 0 and falls to the test below.
      const double wasted = q && q->is_number() ? -q->as_double().value_or(0) : 0;
      // Written as a negated comparison so that a NaN is dropped along with zero and entries that
      // add stock.
      if (!(wasted > 0)) continue;
      const std::string id = text_of(m, "org_ingredient_id").value_or("");
      std::string reason = text_of(m, "reason").value_or("");
      // A reason the table does not know joins the "other" group. This must come before the search
      // for a group, and it also ensures that the at() call further down finds its key.
      if (!kReasons.contains(reason)) reason = "other";
      auto g =
          std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.id == id && x.reason == reason; });
      if (g == groups.end()) {
        // The catalogue's name and unit are preferred, so an ingredient renamed later appears
        // under its present name. If the table or the ingredient is gone, the text kept on the
        // movement itself is used.
        const Row* ingredient = db_.has_table("org_ingredients") ? db_.table("org_ingredients").find(id) : nullptr;
        Group n;
        n.id = id;
        n.reason = reason;
        n.line.ingredient = text_of(ingredient ? *ingredient : m, ingredient ? "name" : "ingredient_name").value_or("");
        n.line.unit = text_of(ingredient ? *ingredient : m, "unit").value_or("");
        const auto& words = kReasons.at(reason);
        n.line.reason = t.ar() ? words.second : words.first;
        // insert returns an iterator to the new group. The old one cannot be kept, because growing
        // the vector may move its contents.
        g = groups.insert(groups.end(), std::move(n));
      }
      g->line.quantity += wasted;
      // The entry's own value, else what its unit cost makes of it.
      if (const Json* v = member(m, "waste_value_minor"); v && v->is_number()) {
        g->exact += v->as_double().value_or(0);
      } else if (const Json* c = member(m, "unit_cost_exact"); c && c->is_number()) {
        g->exact += wasted * c->as_double().value_or(0);
      } else if (const Json* c2 = member(m, "unit_cost"); c2 && c2->is_number()) {
        // An entry with none of the three values adds nothing to the cost, but its quantity has
        // already been counted.
        g->exact += wasted * c2->as_double().value_or(0);
      }
    }
    std::vector<WasteLine> out;
    for (auto& g : groups) {
      g.line.quantity = static_cast<double>(round_half_away(g.line.quantity * 10.0)) / 10.0;
      // Rounded once per group, not per entry: three entries of 0.4 piastres add up to 1.2 and
      // give 1, where rounding each would give 0.
      g.line.cost = round_half_away(g.exact);
      out.push_back(std::move(g.line));
    }
    return out;
  }

  // Chooses the source of the waste lines and leaves wording and layout to waste_answer, so both
  // sources give the same kind of answer. A ledger with entries but no waste in the period gives
  // an answer of no waste, not the simulated figures.
  TaliraPlan waste(const TaliraTurn& t) {
    const Scope s = scope_of(t);
    const Period p = last_days(t, 30);
    if (db_.has_table("stock_movements") && !db_.table("stock_movements").is_empty())
      return waste_answer(t, s, p, recorded_waste(t, s, p));
    // Without a stock ledger, waste is simulated from the report seed: each
    // ingredient loses its own fixed share (1 % to 5 %) of what the branches in
    // scope use in 30 days, at today's price, with one reason drawn for it. The
    // draws depend only on the ingredient, so the same question gives the same
    // figures every time.
    static const char* kReasonsEn[] = {"Expired", "Spilled", "Damaged", "Prep error"};
    static const char* kReasonsAr[] = {"منتهي الصلاحية", "انسكاب", "تالف", "خطأ في التحضير"};
    const auto tenth = [](double x) { return static_cast<double>(round_half_away(x * 10.0)) / 10.0; };
    std::vector<WasteLine> lines;
    for (const auto& ing : report_ingredients()) {
      // An ingredient without a price is skipped; the cost below reads the last price, which an
      // empty list does not have.
      if (ing.prices.empty()) continue;
      // Each ingredient gets its own generator, seeded from its key, so adding or removing one
      // does not change the figures of the others. The final OR makes the seed odd and therefore
      // not zero.
      MockRandom rng(fnv(std::string("talira:waste:") + ing.key, 0x2545F4914F6CDD1DULL) | 1ULL);
      // The first draw sets the share and the second, further down, the reason. Swapping them
      // would change the figures. A draw of 0.5 gives 0.01 + 0.02, which is 3 %.
      const double share = 0.01 + 0.04 * rng.next_double();
      double wasted = 0;
      // The 30-day use is rounded to a tenth per branch before the share is applied. A daily use
      // of 2 at scale 1 makes 60, and a 3 % share of it is 1.8. Several branches in scope add up
      // into one line.
      for (const auto& branch : s.ids) wasted += tenth(ing.daily * report_branch_scale(branch) * 30.0) * share;
      const double quantity = tenth(wasted);
      if (!(quantity > 0)) continue;
      const int64_t cost = round_half_away(static_cast<double>(ing.prices.back()) * quantity);
      // Maps the draw to one of four reasons by rounding down: 0.6 times 4 is 2.4, so index 2. The
      // upper bound of 3 keeps the index inside the tables even for a draw of 1.
      const int reason = std::min(3, palvo::numbers::whole_number<int>(rng.next_double() * 4, palvo::numbers::Round::Down));
      lines.push_back({t.ar() ? ing.name_ar : ing.name, t.ar() ? kReasonsAr[reason] : kReasonsEn[reason], ing.unit,
                       quantity, cost});
    }
    return waste_answer(t, s, p, std::move(lines));
  }

  // Gives two blocks, a total and a table by ingredient. Sorting comes first because both the
  // biggest line in the sentence and the choice of table rows depend on the order by cost.
  TaliraPlan waste_answer(const TaliraTurn& t, const Scope& s, const Period& p, std::vector<WasteLine> lines) {
    std::stable_sort(lines.begin(), lines.end(),
                     [](const WasteLine& a, const WasteLine& b) { return a.cost > b.cost; });
    int64_t total = 0;
    // The total takes in all lines, including those the table leaves out, so it can be more than
    // the sum of the rows shown.
    for (const auto& l : lines) total += l.cost;

    TaliraPlan plan;
    if (lines.empty()) {
      plan.text = t.ar() ? "لم يُسجَّل هدر في آخر 30 يومًا." : "No waste was logged in the last 30 days.";
    } else {
      const WasteLine& top = lines.front();
      plan.text = t.ar() ? "بلغت تكلفة الهدر " + money(t, total) + " في آخر 30 يومًا. أكبر بند هو " + top.ingredient +
                               " بتكلفة " + money(t, top.cost) + "."
                         : "Waste cost " + money(t, total) + " over the last 30 days. " + top.ingredient +
                               " is the biggest line at " + money(t, top.cost) + ".";
    }

    Json totals = Json::object();
    totals.add("waste_cost", total);
    totals.add("items", static_cast<int64_t>(lines.size()));
    Json total_rows = Json::array();
    total_rows.push(totals);
    Json total_spec = Json::object();
    total_spec.add("dataset", "waste");
    total_spec.add("measures", list({"waste_cost", "items"}));
    plan.results.push_back(block(t.ar() ? "الهدر، آخر 30 يومًا" : "Waste, last 30 days", "waste_total", total_spec, s, p,
                                 "scalar", "kpi",
                                 columns({col("waste_cost", t, "Waste cost", "تكلفة الهدر", "money"),
                                          col("items", t, "Ingredients wasted", "مكوّنات مهدرة", "count")}),
                                 total_rows));

    Json rows = Json::array();
    // Only the eight most expensive lines are listed; the spec below states the same limit, and
    // the two numbers have to stay equal.
    for (size_t i = 0; i < lines.size() && i < 8; ++i) {
      const WasteLine& l = lines[i];
      Json r = Json::object();
      r.add("ingredient", l.ingredient);
      r.add("reason", l.reason);
      r.add("quantity", l.quantity);
      r.add("unit", l.unit);
      r.add("waste_cost", l.cost);
      rows.push(r);
    }
    Json spec = Json::object();
    spec.add("dataset", "waste");
    spec.add("dimensions", list({"ingredient", "reason"}));
    spec.add("measures", list({"quantity", "waste_cost"}));
    Json sort = Json::object();
    sort.add("measure", "waste_cost");
    sort.add("dir", "desc");
    spec.add("sort", sort);
    spec.add("limit", int64_t{8});
    plan.results.push_back(block(t.ar() ? "الهدر حسب المكوّن" : "Waste by ingredient", "waste_by_ingredient", spec, s, p,
                                 "table", "table",
                                 columns({col("ingredient", t, "Ingredient", "المكوّن", "label"),
                                          col("reason", t, "Reason", "السبب", "label"), col("unit", t, "Unit", "الوحدة", "label"),
                                          col("quantity", t, "Quantity", "الكمية", "number"),
                                          col("waste_cost", t, "Cost", "التكلفة", "money")}),
                                 rows));
    return plan;
  }

  // Picks a planner by keyword, and the first match wins, so the order of the tests is part of the
  // behaviour. "How much did we waste" also contains "how much", and must reach waste before the
  // sales test; "Show the daily revenue trend" must reach trend before "revenue" does.
  TaliraPlan plan(const TaliraTurn& t) {
    const std::string q = lower(t.question);
    const auto any = [&](std::initializer_list<const char*> words) {
      return std::any_of(words.begin(), words.end(), [&](const char* w) { return has(q, w); });
    };
    // Tested first because "payroll" contains "pay" and would otherwise be answered as a question
    // about payment methods. The reply is of kind "incomplete": it declines the subject and offers
    // revenue by branch instead.
    if (any({"payroll", "salary", "salaries", "wages", "رواتب", "مرتبات"})) {
      auto [text, b] = branch_revenue(t);
      TaliraPlan p;
      p.kind = "incomplete";
      p.text = t.ar() ? "لا أستطيع قراءة الرواتب — تاليرا تقرأ المبيعات والطلبات والقائمة والمخزون فقط. إليك الإيراد حسب الفرع لهذا الشهر بدلًا منها."
                      : "I can't read payroll — Talira reads sales, orders, menu and stock only. Here is revenue by branch for this month instead.";
      p.results.push_back(b);
      return p;
    }
    if (any({"wast", "هدر", "نخسر", "الهالك"})) return waste(t);
    if (any({"busiest", "peak", "rush", "الذروة", "زحمة", "الزحمة"})) return peak(t);
    if (any({"refund", "استرجاع", "مرتجع"})) return refunds(t);
    if (any({"every order", "all orders", "list orders", "كل الطلبات"})) return order_list(t);
    if (any({"prep", "how long", "wait", "التحضير", "الانتظار"})) return prep(t);
    if (any({"pay", "cash", "card", "الدفع", "كاش", "نقد"})) return payments(t);
    if (any({"trend", "daily", "per day", "over time", "اتجاه", "يومي"})) return trend(t);
    if (any({"sold best", "best sell", "best-sell", "top", "popular", "أكثر"})) return top_products(t);
    if (any({"compare", "branches", "قارن", "الفروع", "بالفروع"})) {
      auto [text, b] = branch_revenue(t);
      TaliraPlan p;
      p.text = text;
      p.results.push_back(b);
      return p;
    }
    // The broadest words come last, since they also turn up in questions the tests above answer
    // more precisely.
    if (any({"revenue", "sales", "how much", "today", "إيراد", "مبيعات", "اليوم"})) return today_sales(t);
    // No keyword matched, so the plan asks back. The sentence goes into question, and text and
    // results stay empty.
    TaliraPlan p;
    p.kind = "clarify";
    p.question = t.ar() ? "تقصد المبيعات أم الطلبات أم المخزون؟ وعن أي فترة؟"
                        : "Do you mean sales, orders or stock — and over which period?";
    return p;
  }

  // --- conversations -------------------------------------------------------

  static Json stored_query(const Json& b, const std::string& at, bool snapshot) {
    Json q = Json::object();
    q.add("title", *b.find("title"));
    q.add("preset_id", b.find("preset_id") ? *b.find("preset_id") : Json());
    q.add("spec", *b.find("spec"));
    if (!snapshot) return q;
    q.add("captured_at", at);
    Json s = Json::object();
    s.add("columns", *b.find("columns"));
    Json rows = Json::array();
    const auto all = b.find("rows")->items();
    // A stored snapshot holds at most 200 rows. The row count is copied unchanged, and truncated
    // is set if the block was already cut or this limit cuts it, so 250 rows are stored as 200
    // with a count of 250.
    for (size_t i = 0; i < all.size() && i < 200; ++i) rows.push(all[i]);
    s.add("rows", rows);
    s.add("row_count", *b.find("row_count"));
    s.add("truncated", b.find("truncated")->as_bool() || all.size() > 200);
    s.add("grain", *b.find("grain"));
    s.add("viz", *b.find("viz"));
    s.add("facet_by", Json());
    s.add("scope", *b.find("scope"));
    s.add("period_from", *b.find("period_from"));
    s.add("period_to", *b.find("period_to"));
    q.add("snapshot", s);
    return q;
  }

  // The reply has one of two shapes: a clarify reply has question and no results key at all, the
  // others have text and results. The conversation id is in both, so that a client can continue a
  // conversation that this turn created.
  Json response(const TaliraPlan& p, const std::string& conversation_id) const {
    Json r = Json::object();
    r.add("kind", p.kind);
    if (p.kind == "clarify") {
      r.add("question", p.question);
    } else {
      r.add("text", p.text);
      Json results = Json::array();
      for (const Json& b : p.results) results.push(b);
      r.add("results", results);
    }
    r.add("conversation_id", conversation_id);
    r.add("provider", "gemini");
    r.add("timezone", "Africa/Cairo");
    return r;
  }

  // Stores the turn (a new conversation for a first question) and gives the chat response.
  Json finish(const TaliraTurn& t, const TaliraPlan& p) {
    const std::string at = iso(t.now);
    MockTable& conversations = db_.table("ai_conversations");
    // A conversation deleted between prepare() and this point, as can happen during a stream, is
    // not found here. The turn then starts a new conversation, and the response carries the new
    // id.
    Row* row = t.conversation_id ? conversations.find(*t.conversation_id) : nullptr;
    if (row == nullptr) {
      Json c = Json::object();
      c.add("id", db_.new_id("ai_conversations"));
      c.add("org_id", t.org_id);
      c.add("user_id", t.user_id);
      c.add("title", talira_title_from(t.question));
      c.add("locale", t.language);
      // Starts at 0 because the first turn is numbered below like any other, by adding one to the
      // count.
      c.add("turn_count", int64_t{0});
      c.add("compacted", false);
      c.add("created_at", at);
      c.add("updated_at", at);
      row = &conversations.insert(c, false);
    }
    // The id is read from the row at once, and the later update goes by id, so the row pointer is
    // not needed after the turn count has been taken.
    const std::string id = text_of(*row, "id").value_or("");
    const int64_t seq = int_of(*row, "turn_count") + 1;
    Json turn = Json::object();
    turn.add("id", db_.new_id("ai_turns"));
    turn.add("conversation_id", id);
    turn.add("seq", seq);
    turn.add("question", t.question);
    turn.add("answer", p.kind == "clarify" ? p.question : p.text);
    turn.add("kind", p.kind);
    Json specs = Json::array();
    for (const Json& b : p.results) specs.push(stored_query(b, at, true));
    turn.add("specs", specs);
    turn.add("provider", "gemini");
    turn.add("created_at", at);
    turn.add("updated_at", at);
    db_.table("ai_turns").insert(turn, false);
    // The count is raised after the turn is inserted and equals its seq, so the next turn
    // continues the numbering without a gap. Changing last_turn_at also moves the conversation to
    // the top of the list.
    Json patch = Json::object();
    patch.add("turn_count", seq);
    patch.add("last_turn_at", at);
    patch.add("updated_at", at);
    conversations.update(id, patch);
    return response(p, id);
  }

  // Gatekeeper for the routes: checks the reports capability, then that the persona belongs to an
  // organization, and gives the user id. The platform persona is refused because conversations
  // belong to a user within an organization.
  std::string caller(const MockRequest& r) const {
    r.require_cap(cap::reports_read);
    if (r.persona == Persona::platform || !persona_org_id(r.persona))
      r.fail(MockResponse::forbidden("AI analytics requires an organization-scoped account"));
    return persona_user_id(r.persona);
  }

  // A conversation of another user gets the same reply as one that does not exist, so the reply
  // does not reveal that the id is in use. The dereference after the check depends on not_found
  // not returning.
  Row& owned(const MockRequest& r, const std::string& id, const std::string& user) {
    Row* row = db_.table("ai_conversations").find(id);
    if (row == nullptr || text_of(*row, "user_id") != std::optional<std::string>(user)) r.not_found("Conversation not found");
    return *row;
  }

  static Json summary(const Row& c) {
    Json s = Json::object();
    s.add("id", text_of(c, "id").value_or(""));
    s.add("title", text_of(c, "title").value_or(""));
    s.add("turn_count", int_of(c, "turn_count"));
    // A conversation without turns has no last_turn_at, and the key is then absent instead of
    // empty.
    if (const auto last = text_of(c, "last_turn_at")) s.add("last_turn_at", *last);
    s.add("created_at", text_of(c, "created_at").value_or(""));
    const Json* compacted = member(c, "compacted");
    s.add("compacted", compacted && compacted->is_bool() && compacted->as_bool());
    return s;
  }

  // Checks a chat request and turns it into a turn, for the plain and the streaming route alike.
  // Everything that can be refused is refused here, before anything is planned or stored.
  TaliraTurn prepare(MockRequest& r) {
    TaliraTurn t;
    t.user_id = caller(r);
    const Json body = r.json();
    const Json* q = body.find("question");
    if (q == nullptr || !q->is_string()) r.bad_request("Json deserialize error: missing field `question` at line 1 column 2");
    t.question = trim(q->text());
    // Checked after trimming, so a question of blanks is refused as empty, and blanks around the
    // text do not count towards the 1000 code points.
    if (t.question.empty()) r.bad_request("question cannot be empty");
    if (code_points(t.question) > 1000) r.bad_request("question is too long (max 1000 characters)");
    if (const Json* c = body.find("conversation_id"); c && c->is_string()) {
      // Called for its check alone: a turn cannot be added to a conversation that is missing or
      // belongs to someone else. Without it the id from the body would be taken as it is.
      owned(r, c->text(), t.user_id);
      t.conversation_id = c->text();
    }
    const Json* locale = body.find("locale");
    // Anything other than the exact text "ar", including a missing or non-text locale, is treated
    // as English.
    t.language = locale && locale->is_string() && locale->text() == "ar" ? "ar" : "en";
    for (const auto& id : SeedIds::cafe_branches())
      if (persona_sees_branch(r.persona, id)) t.visible.push_back(id);
    // A header naming a branch the persona cannot see is ignored, not refused, so the scope
    // becomes all visible branches.
    if (const auto h = r.branch_header(); h && std::find(t.visible.begin(), t.visible.end(), *h) != t.visible.end())
      t.header_branch = h;
    t.org_id = r.org_id().value_or(SeedIds::cafe_org());
    t.now = r.now();
    return t;
  }

  // Builds the demo conversations by running their questions through the real planner, so the
  // stored answers agree with the demo's orders. It fills two vectors instead of calling finish(),
  // because it runs while the conversation tables are being loaded and must not go back to them;
  // it also needs fixed ids where finish() makes new ones.
  void seed() {
    struct SeededTurn {
      std::string question, language;
      int month, day, hour, minute;
      // Whether the result data is kept with the turn or only the query. The waste conversation is
      // stored without data, so the demo has both forms.
      bool snapshot;
    };
    struct Seeded {
      std::string key;
      Persona owner;
      // A pinned conversation belongs to someone who sees one branch. Its scope is then the fourth
      // branch alone, the same one its question names.
      bool pinned;
      std::vector<SeededTurn> turns;
    };
    const auto& ids = SeedIds::cafe_branches();
    const std::string b2 = seed_branches().size() > 1 ? seed_branches()[1].name_en : "";
    const std::string b4 = seed_branches().size() > 3 ? seed_branches()[3].name_en : "";
    const std::string k2 = seed_branches().size() > 1 ? seed_branches()[1].key : "";
    const std::string k4 = seed_branches().size() > 3 ? seed_branches()[3].key : "";
    const std::vector<Seeded> seeded = {
        {"top-products", Persona::owner, false,
         {{"Top 5 products last month", "en", 10, 6, 18, 20, true},
          {"And how are the branches doing this month?", "en", 10, 6, 18, 24, true}}},
        {k2 + "-" + k4, Persona::owner, false, {{"Compare " + b2 + " and " + b4 + " this month", "en", 10, 3, 9, 12, true}}},
        {"waste-september", Persona::owner, false, {{"How much did we waste in the last 30 days?", "en", 9, 27, 21, 5, false}}},
        {"peak-ar", Persona::owner, false, {{"متى تكون ساعات الذروة لدينا؟", "ar", 9, 20, 11, 40, true}}},
        {"daily-revenue", Persona::owner, false, {{"Show the daily revenue trend", "en", 9, 15, 16, 2, true}}},
        {k4 + "-prep", Persona::manager, true, {{"How long is prep taking at " + b4 + "?", "en", 10, 7, 14, 30, true}}}};
    std::vector<Row> conversations, turns;
    for (const Seeded& s : seeded) {
      // Ids are derived from a key, so a conversation has the same id on each run and a link or
      // test can refer to it.
      const std::string id = mock_uuid("talira:conversation:" + s.key);
      std::string first_at, last_at;
      for (size_t i = 0; i < s.turns.size(); ++i) {
        const SeededTurn& st = s.turns[i];
        TaliraTurn t;
        t.question = st.question;
        t.language = st.language;
        t.user_id = persona_user_id(s.owner);
        t.org_id = SeedIds::cafe_org();
        t.visible = s.pinned && ids.size() > 3 ? std::vector<std::string>{ids[3]} : ids;
        // Asked at the seed's time, moved with the demo's days, so the answer
        // reads the sales the seed holds for that time.
        t.now = shifted(MockClock::from_cairo(2026, st.month, st.day, st.hour, st.minute), demo_shift(db_));
        t.conversation_id = id;
        const TaliraPlan p = plan(t);
        const std::string at = iso(t.now);
        // created_at is the time of the first turn, and last_turn_at and updated_at are that of
        // the last, so the turns must be listed in order of time.
        if (i == 0) first_at = at;
        last_at = at;
        Json turn = Json::object();
        turn.add("id", mock_uuid("talira:turn:" + s.key + ":" + std::to_string(i)));
        turn.add("conversation_id", id);
        turn.add("seq", static_cast<int64_t>(i + 1));
        turn.add("question", st.question);
        turn.add("answer", p.kind == "clarify" ? p.question : p.text);
        turn.add("kind", p.kind);
        Json specs = Json::array();
        for (const Json& b : p.results) specs.push(stored_query(b, at, st.snapshot));
        turn.add("specs", specs);
        turn.add("provider", "gemini");
        turn.add("created_at", at);
        turns.push_back(turn);
      }
      Json c = Json::object();
      c.add("id", id);
      c.add("org_id", SeedIds::cafe_org());
      c.add("user_id", persona_user_id(s.owner));
      c.add("title", talira_title_from(s.turns[0].question));
      c.add("locale", s.turns[0].language);
      c.add("turn_count", static_cast<int64_t>(s.turns.size()));
      c.add("last_turn_at", last_at);
      c.add("compacted", false);
      c.add("created_at", first_at);
      c.add("updated_at", last_at);
      conversations.push_back(c);
    }
    seeded_conversations_ = std::move(conversations);
    seeded_turns_ = std::move(turns);
  }

  // Registers tables and routes. Nothing is computed yet: the conversation tables are lazy, so
  // their answers are planned when one of them is first read. The handlers keep the plain address
  // of this object, which therefore must not move or be destroyed while the server can call them.
  void install() {
    load_core_tables(db_);
    const MockSeed* seed_data = &db_.seed();
    // Registered only if nobody else has done so, because order_list reads this table.
    if (!db_.has_table("orders")) db_.lazy_table("orders", [seed_data] { return seed_data->orders(); });
    auto self = this;
    db_.lazy_table("ai_conversations", [self] {
      // seed() fills both vectors at once, so whichever table is read first does the work and the
      // other finds it done. An empty vector is the sign that it has not run yet.
      if (self->seeded_conversations_.empty()) self->seed();
      return self->seeded_conversations_;
    });
    db_.lazy_table("ai_turns", [self] {
      if (self->seeded_turns_.empty()) self->seed();
      return self->seeded_turns_;
    });
    server_.on("GET", "/ai/conversations", [self](MockRequest& r) {
      const std::string user = self->caller(r);
      // Out-of-range paging values are brought into range instead of refused: a limit of 500
      // becomes 100 and a negative offset becomes 0. The upper bound on the offset keeps offset
      // plus limit far from overflowing.
      const int64_t limit = std::clamp<int64_t>(r.q_int("limit").value_or(30), 1, 100);
      const int64_t offset = std::clamp<int64_t>(r.q_int("offset").value_or(0), 0, 2147483648LL);
      std::vector<const Row*> mine;
      for (const Row& c : self->db_.table("ai_conversations").view())
        if (text_of(c, "user_id") == std::optional<std::string>(user)) mine.push_back(&c);
      // Time of last use, or of creation where there has been no turn. The timestamps are compared
      // as text, which puts them in time order as long as they share one ISO format.
      const auto used = [](const Row* c) { return text_of(*c, "last_turn_at").value_or(text_of(*c, "created_at").value_or("")); };
      std::stable_sort(mine.begin(), mine.end(), [&](const Row* a, const Row* b) { return used(a) > used(b); });
      Json list = Json::array();
      for (int64_t i = offset; i < static_cast<int64_t>(mine.size()) && i < offset + limit; ++i)
        list.push(summary(*mine[static_cast<size_t>(i)]));
      Json out = Json::object();
      out.add("conversations", list);
      return MockResponse::ok(out);
    });
    server_.on("GET", "/ai/conversations/{id}", [self](MockRequest& r) {
      const std::string user = self->caller(r);
      const Row& c = self->owned(r, r.param("id"), user);
      const int64_t limit = std::clamp<int64_t>(r.q_int("limit").value_or(50), 1, 200);
      std::vector<const Row*> turns;
      for (const Row& t : self->db_.table("ai_turns").view())
        if (text_of(t, "conversation_id") == text_of(c, "id")) turns.push_back(&t);
      std::stable_sort(turns.begin(), turns.end(), [](const Row* a, const Row* b) { return int_of(*a, "seq") < int_of(*b, "seq"); });
      // Drops turns from the front, so the most recent ones remain: of 60 turns with a limit of
      // 50, those numbered 11 to 60 are returned, oldest first. This needs the sort above.
      if (static_cast<int64_t>(turns.size()) > limit) turns.erase(turns.begin(), turns.end() - limit);
      Json d = summary(c);
      if (const auto s = text_of(c, "summary")) d.add("condensed", *s);
      Json list = Json::array();
      for (const Row* t : turns) {
        Json j = Json::object();
        // Only the listed fields leave the table, and null values are dropped. specs is the
        // exception: it is added as an empty array if absent, so a reader can loop over it
        // unconditionally.
        for (const char* k : {"id", "seq", "question", "answer", "kind", "specs", "provider", "created_at"})
          if (const Json* v = member(*t, k); v && !v->is_null()) j.add(k, *v);
        if (!j.find("specs")) j.add("specs", Json::array());
        list.push(j);
      }
      d.add("turns", list);
      return MockResponse::ok(d);
    });
    server_.on("PATCH", "/ai/conversations/{id}", [self](MockRequest& r) {
      const std::string user = self->caller(r);
      const Json body = r.json();
      const Json* title = body.find("title");
      if (title == nullptr || !title->is_string()) r.bad_request("Json deserialize error: missing field `title` at line 1 column 2");
      // Ownership is checked before the title is tested for blanks, so an unknown conversation
      // gives not found even with a blank title. A missing title field is refused earlier.
      self->owned(r, r.param("id"), user);
      if (trim(title->text()).empty()) r.bad_request("title cannot be empty");
      Json patch = Json::object();
      // A renamed title goes through the same trimming and shortening as one made from a question.
      patch.add("title", talira_title_from(title->text()));
      patch.add("updated_at", iso(r.now()));
      self->db_.table("ai_conversations").update(r.param("id"), patch);
      return MockResponse::empty();
    });
    server_.on("DELETE", "/ai/conversations/{id}", [self](MockRequest& r) {
      const std::string user = self->caller(r);
      const std::string id = r.param("id");
      self->owned(r, id, user);
      // Turns are removed along with the conversation, since they refer to it by id and could not
      // be reached without it. The id is copied from the request first and used for both tables.
      self->db_.table("ai_turns").remove_where(
          [&id](const Row& t) { return text_of(t, "conversation_id") == std::optional<std::string>(id); });
      self->db_.table("ai_conversations").remove(id);
      return MockResponse::empty();
    });
    server_.on("POST", "/ai/chat", [self](MockRequest& r) {
      const TaliraTurn t = self->prepare(r);
      return MockResponse::ok(self->finish(t, self->plan(t)));
    });
    server_.on_stream("POST", "/ai/chat/stream", [self](MockRequest& r) {
      // Checked before any queued script or live hook is taken, so a refused request does not use
      // one up.
      const TaliraTurn t = self->prepare(r);
      // Scripts take precedence over live answers, and each serves one request in the order
      // queued. The fields are moved out before the entry is popped.
      if (!self->scripted_.empty()) {
        Scripted next = std::move(self->scripted_.front());
        self->scripted_.pop_front();
        return self->stream_scripted(std::move(next.frames), next.held);
      }
      std::function<void(const std::string&)> before;
      // An entry in this queue lets the test act just before each frame. When the queue is empty
      // the stream runs the same way without a hook.
      if (!self->live_.empty()) {
        before = std::move(self->live_.front());
        self->live_.pop_front();
      }
      // The answer is planned when the request arrives, not when a listener subscribes. The
      // listener below works on its own copies of turn and plan.
      const TaliraPlan p = self->plan(t);
      // The frames follow one another as the listener takes them; the turn is
      // stored only when the answer frame is produced, so a listener that
      // cancels before it leaves nothing stored.
      StreamController<std::string> out;
      out.set_on_listen([self, out, t, p, before] {
        const auto hold = [&out, &before](const char* event) {
          if (before && !out.is_cancelled()) before(event);
        };
        // Tests for cancellation before and after adding, because the listener may cancel while it
        // handles the frame. A false result has already been counted as aborted, so callers must
        // return at once; going on would count the stream twice.
        const auto send = [&out, self](const Json& frame) {
          if (!out.is_cancelled()) out.add(json::write(frame));
          if (!out.is_cancelled()) return true;
          ++self->aborted_;
          return false;
        };
        Json started = Json::object();
        started.add("event", "started");
        // Null for a first question: the conversation does not exist until finish() makes it, and
        // its id comes with the answer frame.
        started.add("conversation_id", t.conversation_id ? Json(*t.conversation_id) : Json());
        hold("started");
        if (!send(started)) return;
        int64_t step = 1;
        Json thinking = Json::object();
        thinking.add("event", "thinking");
        thinking.add("step", step);
        hold("thinking");
        if (!send(thinking)) return;
        for (size_t i = 0; i < p.results.size(); ++i) {
          const Json& b = p.results[i];
          // The first result shares the thinking frame sent above, and each later one is preceded
          // by its own. A waste answer has two results and gives started, thinking 1, querying,
          // result, thinking 2, querying, result, answer. A clarify plan goes from thinking
          // straight to answer.
          if (i > 0) {
            Json again = Json::object();
            again.add("event", "thinking");
            again.add("step", ++step);
            hold("thinking");
            if (!send(again)) return;
          }
          Json querying = Json::object();
          querying.add("event", "querying");
          if (const Json* title = b.find("title"); title && title->is_string()) querying.add("title", *title);
          querying.add("dataset", *b.find("spec")->find("dataset"));
          hold("querying");
          if (!send(querying)) return;
          Json result = Json::object();
          result.add("event", "result");
          result.add("block", b);
          hold("result");
          if (!send(result)) return;
        }
        // Held before the answer is made, not after: a listener gone by then
        // finds nothing stored.
        hold("answer");
        if (out.is_cancelled()) {
          ++self->aborted_;
          return;
        }
        Json answer = Json::object();
        answer.add("event", "answer");
        // The turn is stored at this moment, while the frame is being built. A listener that
        // cancels on receiving this frame leaves the turn stored, although the stream counts as
        // aborted.
        answer.add("response", self->finish(t, p));
        if (!send(answer)) return;
        ++self->completed_;
        out.close();
      });
      return out.stream();
    });
  }

  void script(std::vector<Json> frames) override { scripted_.push_back({std::move(frames), false}); }
  void script_held(std::vector<Json> frames) override { scripted_.push_back({std::move(frames), true}); }
  // Queues an empty hook: the stream runs as usual, and the entry only shows in live_streams()
  // until a request takes it.
  void add_live_stream() override { live_.emplace_back(); }
  void add_live_stream(std::function<void(const std::string& event)> before) override {
    live_.push_back(std::move(before));
  }
  // Number of queued entries not yet taken by a request, not the number of streams running.
  size_t live_streams() const override { return live_.size(); }
  int64_t completed() const override { return completed_; }
  int64_t aborted() const override { return aborted_; }
  const MockServer& server() const { return server_; }

  // Built for tests: the plan of a question asked by a persona now.
  TaliraPlan plan_for(const std::string& question, const std::string& language, Persona persona) {
    TaliraTurn t;
    t.question = question;
    t.language = language;
    t.user_id = persona_user_id(persona);
    t.org_id = SeedIds::cafe_org();
    for (const auto& id : SeedIds::cafe_branches())
      if (persona_sees_branch(persona, id)) t.visible.push_back(id);
    t.now = db_.clock.now;
    return plan(t);
  }

 private:
  // A scripted frame list, streamed as the listener takes it; nothing stored.
  // Held: it stays open after its frames until the listener cancels.
  Stream<std::string> stream_scripted(std::vector<Json> frames, bool held) {
    StreamController<std::string> out;
    out.set_on_listen([this, out, held, frames = std::move(frames)] {
      for (const Json& f : frames) {
        // A frame given as a string is sent as it stands, which lets a test send text that is not
        // valid JSON. Other values are written out as JSON.
        if (!out.is_cancelled()) out.add(f.is_string() ? f.text() : json::write(f));
        if (out.is_cancelled()) {
          ++aborted_;
          return;
        }
      }
      if (held) {
        // Set only after all frames have gone out. A cancellation during the frames is counted in
        // the loop, which then returns, so no stream is counted twice.
        out.set_on_cancel([this] { ++aborted_; });
        return;
      }
      ++completed_;
      out.close();
    });
    return out.stream();
  }

  MockServer& server_;
  MockDb& db_;
  OrderFigures figures_;
  // Filled by seed() and used as the starting contents of the two conversation tables. Later
  // changes go to the tables, not to these.
  std::vector<Row> seeded_conversations_, seeded_turns_;
  struct Scripted {
    std::vector<Json> frames;
    bool held = false;
  };
  std::deque<Scripted> scripted_;
  std::deque<std::function<void(const std::string&)>> live_;
  int64_t completed_ = 0, aborted_ = 0;
};

namespace {
// A function-local static is created on first use, so registration does not depend on the order in
// which globals are initialised.
std::vector<std::shared_ptr<TaliraDemo>>& demos() {
  static std::vector<std::shared_ptr<TaliraDemo>> all;
  return all;
}
}  // namespace

void register_talira_mocks(MockServer& server, MockDb& db) {
  auto demo = std::make_shared<TaliraDemo>(server, db);
  demo->install();
  // The routes hold the demo by address: it lives as long as the program.
  demos().push_back(demo);
}

// Finds the demo that belongs to a server so that a test can queue streams on it. Servers are
// compared by address. The pointer is not owned by the caller, and it is null if nothing was
// registered for that server.
TaliraScript* talira_script(const MockServer& server) {
  // Newest first: a server made where an ended one stood has the same address,
  // and the ended one's demo is still in the list.
  const auto& all = demos();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (&(*it)->server() == &server) return it->get();
  return nullptr;
}

// Plans one question without a route or a stored turn. install() is not called, so the
// conversation tables are not registered or seeded by this demo.
Json talira_plan_json(MockDb& db, const std::string& question, const std::string& language, Persona persona) {
  // The server is needed only because the demo takes one. The shared pointer has a deleter that
  // does nothing, since the database belongs to the caller and must survive this function.
  MockServer scratch(std::shared_ptr<MockDb>(&db, [](MockDb*) {}), persona);
  TaliraDemo demo(scratch, db);
  const TaliraPlan p = demo.plan_for(question, language, persona);
  Json out = Json::object();
  out.add("kind", p.kind);
  // Unlike the chat response, the output has the same keys for each kind: a clarify question is
  // put under text, with an empty results list.
  out.add("text", p.kind == "clarify" ? p.question : p.text);
  Json results = Json::array();
  for (const Json& b : p.results) results.push(b);
  out.add("results", results);
  return out;
}

}  // namespace palvo::app::mock
