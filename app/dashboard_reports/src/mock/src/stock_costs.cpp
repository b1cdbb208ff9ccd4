// The stock cost pages' demo: the value of the stock on hand, the spend per
// supplier and the ingredients whose purchase price keeps rising, computed from
// the report seed (eighteen ingredients, eight suppliers) and the deliveries of
// each price to the four seed branches over the last month, and named as the
// stock area's catalogue and supplier list name them when it is in the demo.
#include "palvo/api/reports_demo.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/quantities.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "report_seed.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

// Stands for every branch at once in a path that takes a branch id. branch_set compares against it
// so that the capability is then asked for without a branch, since this id names none.
constexpr const char* kStockAllBranches = "00000000-0000-0000-0000-000000000000";

// One shelf of the catalogue: key is what a report ingredient's category field holds and what
// stock_catalog sends as the slug, name is what the page shows.
struct StockCategory {
  const char* key;
  const char* name;
};
const StockCategory kCategories[] = {
    {"coffee", "Coffee"},         {"dairy", "Dairy"},   {"syrups", "Syrups & sauces"},         {"tea", "Tea & powders"},
    {"produce", "Fruit & produce"}, {"bakery", "Bakery supplies"}, {"packaging", "Packaging"},
};

// Rows and the lookup table in StockNames both get their supplier ids here. Changing the prefix in
// one place only would stop the renaming to stock suppliers from matching.
std::string supplier_id(std::string_view key) {
  return mock_uuid("reports:supplier:" + std::string(key));
}
// A linear search over the short table. A category missing from kCategories gives an empty name
// rather than an error, so a new category needs its row there too.
const char* category_name(std::string_view key) {
  for (const auto& c : kCategories) {
    if (key == c.key) return c.name;
  }
  return "";
}

// Rounds to one decimal, halves away from zero: 2.25 becomes 22.5, then 23, then 2.3.
double stock_round1(double x) {
  return std::round(x * 10) / 10;
}

// One ingredient arriving at one branch at one price. Several of these can belong to the same
// purchase order.
struct Delivery {
  std::string po_id;
  // Points into the list report_ingredients() returns and is compared by address in
  // stock_cost_trend, so that list has to stay in place and must not be copied per call.
  const ReportIngredient* ingredient;
  std::string branch_id;
  Instant ordered_at;
  Instant delivered_at;
  double quantity;
  int64_t unit_cost;
};

// Every ingredient's prices delivered to each seed branch, the oldest price
// about a month ago and today's two days ago, earliest delivery first.
std::vector<Delivery> deliveries(Instant now) {
  std::vector<Delivery> out;
  // Counting from the start of the day, not from now, keeps the order times fixed however often
  // the pages are read within one day.
  const Instant day_start = MockClock::start_of_cairo_day(now);
  const auto& branches = SeedIds::cafe_branches();
  for (const auto& i : report_ingredients()) {
    const auto n = static_cast<int64_t>(i.prices.size());
    const ReportSupplier& s = report_supplier(i.supplier);
    for (int64_t j = 0; j < n; ++j) {
      for (size_t b = 0; b < branches.size(); ++b) {
        // Days before today, spreading the n prices evenly over 28 days and ending two days ago.
        // With four prices, j = 0 gives 3 * 28 / 4 + 2 = 23, and the next ones give 16, 9 and 2.
        const int64_t d = palvo::numbers::whole_number<long long>(static_cast<double>(n - j - 1) * 28.0 / static_cast<double>(n)) + 2;
        // The scope names the ingredient, the branch and the price's index, so adding an
        // ingredient or a branch does not shift the draws of the others. The order of the two
        // draws matters: the first sets the order time, the second the lead time.
        MockRandom rng =
            MockRandom::for_scope("reports:po:" + std::string(i.key) + ":" + branches[b] + ":" + std::to_string(j));
        const double r = rng.next_double();
        const double r2 = rng.next_double();
        // Orders go out from 09:00 on, up to two hours later: a draw of 0.5 adds 60 minutes and
        // gives 10:00.
        const Instant ordered = day_start - std::chrono::hours(24 * d) + std::chrono::hours(9) +
                                std::chrono::minutes(palvo::numbers::whole_number<int64_t>(r * 120, palvo::numbers::Round::Down));
        // The supplier's lead time, stretched or shortened by up to a fifth. With two lead days
        // and a draw of 0.5 the factor is 1.0, so the goods arrive 2880 minutes after the order.
        const Instant delivered =
            ordered + std::chrono::minutes(palvo::numbers::whole_number<long long>((0.8 + 0.4 * r2) * s.lead_days * 1440));
        // The order's id is made from supplier, branch and days ago, without the ingredient, so
        // what one supplier brings a branch for the same day shares one order. Two ingredients
        // with four prices each make four orders per branch, not eight. Prices are read oldest
        // first.
        out.push_back({mock_uuid("reports:po:" + std::string(s.key) + ":" + branches[b] + ":" + std::to_string(d)), &i,
                       branches[b], ordered, delivered, stock_round1(i.par * 3 * report_branch_scale(branches[b])), i.prices[static_cast<size_t>(j)]});
      }
    }
  }
  // stock_cost_trend reads rises from this order, so it must be by arrival, not by order time.
  // Equal times keep the order of the loops above.
  std::stable_sort(out.begin(), out.end(),
                   [](const Delivery& a, const Delivery& b) { return a.delivered_at < b.delivered_at; });
  return out;
}

// Narrows the full list to some branches and a period of arrival times. Both ends are included,
// and an end that is not given leaves that side open. An empty branch list gives no deliveries.
std::vector<Delivery> deliveries_in(Instant now, const std::vector<std::string>& branches, std::optional<Instant> from,
                                    std::optional<Instant> to) {
  std::vector<Delivery> out;
  for (auto& d : deliveries(now)) {
    if (std::find(branches.begin(), branches.end(), d.branch_id) == branches.end()) continue;
    if (from && d.delivered_at < *from) continue;
    if (to && d.delivered_at > *to) continue;
    out.push_back(std::move(d));
  }
  return out;
}

// Only the café organisation has seeded branches. Any other gets an empty list, which the reports
// turn into empty rows and zero totals.
std::vector<std::string> org_seed_branches(const std::string& org_id) {
  return org_id == SeedIds::cafe_org() ? SeedIds::cafe_branches() : std::vector<std::string>{};
}

// The organisation's branches the persona is pinned to (all of them when it is not pinned).
std::vector<std::string> seen_branches(const MockRequest& r, const std::string& org_id) {
  std::vector<std::string> out;
  for (const auto& b : org_seed_branches(org_id)) {
    if (persona_sees_branch(r.persona, b)) out.push_back(b);
  }
  return out;
}

// The stock area's supplier for each report supplier: the same business on
// every page (the two that only make cheaper offers are the wholesaler's).
const std::pair<const char*, const char*> kStockSuppliers[] = {
    {"beans_main", "bean-house"},    {"beans_alt", "grand-depot"},    {"milk_main", "milk-farm"},
    {"milk_alt", "grand-depot"},     {"fruit_main", "green-basket"},  {"sauce_main", "grand-depot"},
    {"bakery_main", "oven-works"},   {"disposables_main", "wrap-works"},
};

// Ingredients with a catalogue key get their id in the stock catalogue's scope, the rest in the
// report's own scope. The two scopes keep equal keys from meeting in one id.
std::string stock_ingredient_id_of(const ReportIngredient& i) {
  return i.catalogue_key != nullptr ? mock_uuid("ingredient:" + std::string(i.catalogue_key))
                                    : mock_uuid("reports:ingredient:" + std::string(i.key));
}

// Rewrites a report's rows to the names and ids of the stock tables when the
// stock area is in the demo, so a page never names one supplier or one
// ingredient two ways: suppliers from "suppliers", ingredients from
// "org_ingredients". Rows the stock tables do not hold keep the report's own.
class StockNames {
 public:
  // Both maps are filled once per report and then only read. Ingredients without a catalogue key
  // are left out and are later looked up under the id they already carry.
  explicit StockNames(MockDb& db) : db_(db) {
    for (const auto& i : report_ingredients()) {
      if (i.catalogue_key == nullptr) continue;
      const std::string shared = mock_uuid("ingredient:" + std::string(shared_ingredient_key(i.catalogue_key)));
      // Rows arrive with either of two ids: the trend uses the report's own scope, the valuation
      // uses stock_ingredient_id. Both lead to the shared catalogue id, so neither report needs to
      // know which one it carries.
      ingredient_ids_[mock_uuid("reports:ingredient:" + std::string(i.key))] = shared;
      ingredient_ids_[stock_ingredient_id_of(i)] = shared;
    }
    for (const auto& [report, stock] : kStockSuppliers) supplier_ids_[supplier_id(report)] = mock_uuid("supplier:" + std::string(stock));
  }

  // False when the catalogue is there and does not hold the row's ingredient.
  bool ingredient(Json& row, const char* id_key, const char* name_key) const {
    // A row without a usable id, or a demo without the catalogue, counts as held: the row stays as
    // it is and trend_named does not drop it.
    const Json* id = row.find(id_key);
    if (id == nullptr || !id->is_string() || !db_.has_table("org_ingredients")) return true;
    const auto mapped = ingredient_ids_.find(id->text());
    const std::string stock_id = mapped == ingredient_ids_.end() ? id->text() : mapped->second;
    const Row* stock = db_.table("org_ingredients").find(stock_id);
    // The row is still untouched at this point, so a caller that ignores the result keeps the
    // report's id and name.
    if (stock == nullptr) return false;
    set_member(row, id_key, Json(stock_id));
    set_member(row, name_key, Json(text_of(*stock, "name").value_or("")));
    return true;
  }

  // Changes id and name together or neither. A missing id is normal here: trend rows without a
  // cheaper offer have no cheaper supplier fields, and none must be added to them.
  void supplier(Json& row, const char* id_key, const char* name_key) const {
    const Json* id = row.find(id_key);
    if (id == nullptr || !id->is_string() || !db_.has_table("suppliers")) return;
    const auto mapped = supplier_ids_.find(id->text());
    if (mapped == supplier_ids_.end()) return;
    const Row* stock = db_.table("suppliers").find(mapped->second);
    if (stock == nullptr) return;
    set_member(row, id_key, Json(mapped->second));
    set_member(row, name_key, Json(text_of(*stock, "name").value_or("")));
  }

 private:
  // A reference, so the object must not outlive the database. The functions below each build one
  // for a single call.
  MockDb& db_;
  std::map<std::string, std::string> ingredient_ids_, supplier_ids_;
};

// Works on its own copy of the report and changes only ids and names, so the values and the total
// still agree. The result of ingredient() is not used: stock that is off the catalogue is still on
// hand and stays in the valuation.
Json valuation_named(MockDb& db, Json report) {
  const StockNames names(db);
  if (Json* items = report.find("items"); items && items->is_array()) {
    for (Json& row : items->items()) names.ingredient(row, "org_ingredient_id", "ingredient_name");
  }
  return report;
}

// Two report suppliers that are one business in the stock tables make one row.
Json spend_named(MockDb& db, const Json& rows) {
  const StockNames names(db);
  std::vector<Json> out;
  for (Json row : rows.items()) {
    // Renaming has to come before the search, because only the stock id shows that two rows are
    // one business: beans_alt, milk_alt and sauce_main all become grand-depot. Without a suppliers
    // table the ids stay apart and nothing merges.
    names.supplier(row, "supplier_id", "supplier_name");
    auto same = std::find_if(out.begin(), out.end(), [&](const Json& r) {
      return text_of(r, "supplier_id") == text_of(row, "supplier_id");
    });
    if (same == out.end()) {
      out.push_back(std::move(row));
      continue;
    }
    // Adding the counts does not count an order twice, since each order's id contains the report
    // supplier's key and so belongs to one of the merged rows only.
    set_member(*same, "orders", Json(int_of(*same, "orders") + int_of(row, "orders")));
    set_member(*same, "total_spend", Json(int_of(*same, "total_spend") + int_of(row, "total_spend")));
  }
  // Merging can lift a row past those above it: totals of 500, 300 and 300, the last two one
  // business, become 600 and 500.
  std::stable_sort(out.begin(), out.end(),
                   [](const Json& a, const Json& b) { return int_of(a, "total_spend") > int_of(b, "total_spend"); });
  return Json(json::Array(out.begin(), out.end()));
}

// An ingredient the catalogue does not hold is not one of the business's to trend.
Json trend_named(MockDb& db, const Json& rows) {
  const StockNames names(db);
  Json out = Json::array();
  for (Json row : rows.items()) {
    // Skipped before the suppliers are looked at, so a dropped ingredient leaves nothing behind in
    // the result.
    if (!names.ingredient(row, "org_ingredient_id", "ingredient_name")) continue;
    names.supplier(row, "current_supplier_id", "current_supplier_name");
    names.supplier(row, "cheaper_supplier_id", "cheaper_supplier_name");
    out.push(std::move(row));
  }
  return out;
}

}  // namespace

// A key that no report ingredient has still gets an id, in the report's own scope, the same form
// used for an ingredient without a catalogue key.
std::string stock_ingredient_id(const std::string& key) {
  for (const auto& i : report_ingredients()) {
    if (key == i.key) return stock_ingredient_id_of(i);
  }
  return mock_uuid("reports:ingredient:" + key);
}

// Adds up what the given branches hold of each ingredient and values it at the latest price. Rows
// without a value are listed and counted as unknown instead of being taken as zero.
Json stock_valuation(const std::vector<std::string>& branches) {
  Json out = Json::object();
  // Without this early return each ingredient would be listed with nothing on hand.
  if (branches.empty()) {
    out.add("items", Json::array());
    out.add("total_value", 0);
    out.add("unknown_cost_count", 0);
    return out;
  }
  std::vector<Json> rows;
  for (const auto& i : report_ingredients()) {
    double held = 0;
    for (const auto& b : branches) held += report_on_hand(b, i);
    // Rounded after adding, so that small parts are not lost per branch: 1.04 and 1.04 give 2.1,
    // where rounding each first would give 2.0.
    held = stock_round1(held);
    Json row = Json::object();
    // The last price is today's, as the list runs from oldest to newest. With no prices both cost
    // and value are left out of the row, which is what marks it unknown below.
    const std::optional<int64_t> cost = i.prices.empty() ? std::nullopt : std::optional<int64_t>(i.prices.back());
    if (cost) row.add("cost_per_unit", *cost);
    row.add("ingredient_name", i.name);
    row.add("on_hand", held);
    row.add("org_ingredient_id", stock_ingredient_id(i.key));
    row.add("unit", i.unit);
    if (cost) row.add("value", palvo::numbers::whole_number<int64_t>(static_cast<double>(*cost) * held));
    rows.push_back(std::move(row));
  }
  // An ingredient taken off the catalogue that branch 1 still holds.
  if (std::find(branches.begin(), branches.end(), SeedIds::cafe_branches().front()) != branches.end()) {
    // Written by hand, so the value must be kept in step with the other two: 39000 * 1.5 = 58500.
    // It is added before the sort, which puts it in its place by name.
    Json row = Json::object();
    row.add("cost_per_unit", 39000);
    row.add("ingredient_name", "Hazelnut syrup");
    row.add("on_hand", 1.5);
    row.add("org_ingredient_id", mock_uuid("reports:ingredient:hazelnut_syrup"));
    row.add("unit", "L");
    row.add("value", 58500);
    rows.push_back(std::move(row));
  }
  // The names are read without a check, so any row added above must carry ingredient_name.
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    return a.find("ingredient_name")->text() < b.find("ingredient_name")->text();
  });
  int64_t total = 0;
  int64_t unknown = 0;
  Json items = Json::array();
  for (auto& row : rows) {
    Json* v = row.find("value");
    // Empty both when the row has no value and when adding it would overflow, so one branch
    // handles the two. Values of 100, none and 50 give a total of 150 and one unknown.
    const auto sum = v ? palvo::numbers::checked_add(total, v->as_i64().value_or(0)) : std::nullopt;
    if (sum) {
      total = *sum;
    } else {
      // A value the total cannot carry reads as unknown, never wrapped.
      if (v) *v = Json();
      ++unknown;
    }
    items.push(std::move(row));
  }
  out.add("items", std::move(items));
  out.add("total_value", total);
  out.add("unknown_cost_count", unknown);
  return out;
}

// Lists the report ingredients as catalogue rows, under the same ids the valuation gives them so
// the two can be joined. An organisation other than the café gets an empty list.
Json stock_catalog(const std::string& org_id) {
  Json out = Json::array();
  if (org_id != SeedIds::cafe_org()) return out;
  for (const auto& i : report_ingredients()) {
    Json row = Json::object();
    row.add("category_id", mock_uuid("reports:catalog-category:" + std::string(i.category)));
    row.add("category_name", category_name(i.category));
    row.add("category_slug", i.category);
    if (!i.prices.empty()) row.add("cost_per_unit", static_cast<double>(i.prices.back()));
    row.add("created_at", "2026-01-12T09:00:00.000Z");
    row.add("id", stock_ingredient_id(i.key));
    row.add("is_active", true);
    row.add("name", i.name);
    row.add("org_id", org_id);
    row.add("supplier_id", supplier_id(i.supplier));
    row.add("supplier_name", report_supplier(i.supplier).name);
    row.add("unit", i.unit);
    row.add("updated_at", "2026-01-12T09:00:00.000Z");
    out.push(std::move(row));
  }
  return out;
}

// Groups the period's deliveries by supplier, largest spend first. Suppliers with equal spend stay
// in the order of their first delivery, which is why a vector is searched here instead of using a
// map.
Json stock_supplier_spend(Instant now, const std::vector<std::string>& branches, std::optional<Instant> from,
                          std::optional<Instant> to) {
  struct Spend {
    std::string key;
    double spend = 0;
    // A set, because one order brings several ingredients and so turns up in several deliveries
    // but counts once.
    std::set<std::string> orders;
  };
  std::vector<Spend> seen;
  for (const auto& d : deliveries_in(now, branches, from, to)) {
    const std::string key = d.ingredient->supplier;
    auto at = std::find_if(seen.begin(), seen.end(), [&](const Spend& s) { return s.key == key; });
    // insert returns the new element's place, which is needed because growing the vector can move
    // its contents and leave the old iterator invalid.
    if (at == seen.end()) at = seen.insert(seen.end(), Spend{key, 0, {}});
    // Each delivery is rounded to a whole amount before it is added, so the sum holds no fraction
    // for the cast to int64_t below to cut off.
    at->spend += static_cast<double>(palvo::numbers::whole_number<long long>(d.quantity * static_cast<double>(d.unit_cost)));
    at->orders.insert(d.po_id);
  }
  std::stable_sort(seen.begin(), seen.end(), [](const Spend& a, const Spend& b) { return a.spend > b.spend; });
  Json out = Json::array();
  for (const auto& s : seen) {
    Json row = Json::object();
    row.add("orders", static_cast<int64_t>(s.orders.size()));
    row.add("supplier_id", supplier_id(s.key));
    row.add("supplier_name", report_supplier(s.key).name);
    row.add("total_spend", static_cast<int64_t>(s.spend));
    out.push(std::move(row));
  }
  return out;
}

// Finds the ingredients whose price rose at least three times in a row up to the latest delivery,
// the steepest rise first.
Json stock_cost_trend(Instant now, const std::vector<std::string>& branches, std::optional<Instant> from,
                      std::optional<Instant> to) {
  const auto delivered = deliveries_in(now, branches, from, to);
  std::vector<std::pair<double, Json>> rows;
  for (const auto& i : report_ingredients()) {
    // A price delivered to every branch within two days counts once.
    std::vector<int64_t> series;
    std::optional<Instant> last;
    for (const auto& d : delivered) {
      if (d.ingredient != &i) continue;
      // Measured from the delivery last kept, not the one last skipped. Whole hours are compared,
      // so 48 hours 59 minutes is skipped and 49 hours is kept: arrivals at hours 0, 5, 20 and 49
      // make two entries. Without this a price repeated at the next branch would end the streak.
      if (last && std::chrono::duration_cast<std::chrono::hours>(d.delivered_at - *last).count() < 49) continue;
      series.push_back(d.unit_cost);
      last = d.delivered_at;
    }
    int64_t streak = 0;
    // Walks back from the newest price while each one is strictly higher than the one before. 100,
    // 110, 120, 130 gives 3, while 100, 120, 110, 130, 140 stops at the drop and gives 2. Fewer
    // than two prices give 0.
    for (size_t k = series.size(); k >= 2 && series[k - 2] < series[k - 1]; --k) ++streak;
    if (streak <= 2) continue;
    // The price just before the first rise. With four prices and a streak of 3 the index is 4 - 1
    // - 3 = 0, and it cannot go below that because a series has at most one rise fewer than
    // prices.
    const int64_t base = series[series.size() - 1 - static_cast<size_t>(streak)];
    const int64_t current = series.back();
    // From 100 to 130 is 30.0 percent, measured over the whole streak and not per step.
    const double pct = stock_round1(static_cast<double>(current - base) / static_cast<double>(base) * 100);
    Json row = Json::object();
    row.add("base_cost", base);
    // An offer at the same price or above is not shown, and the row then lacks all three cheaper
    // fields.
    const bool cheaper = i.cheaper && i.cheaper->price < current;
    if (cheaper) {
      row.add("cheaper_cost", i.cheaper->price);
      row.add("cheaper_supplier_id", supplier_id(i.cheaper->supplier));
      row.add("cheaper_supplier_name", report_supplier(i.cheaper->supplier).name);
    }
    row.add("current_cost", current);
    row.add("current_supplier_id", supplier_id(i.supplier));
    row.add("current_supplier_name", report_supplier(i.supplier).name);
    row.add("ingredient_name", i.name);
    // The report seed's own id: the trend reads the seeded deliveries, not the stock catalogue.
    row.add("org_ingredient_id", mock_uuid("reports:ingredient:" + std::string(i.key)));
    row.add("pct_increase", pct);
    row.add("streak_length", streak);
    rows.emplace_back(pct, std::move(row));
  }
  // Ingredients with equal percentages stay in the order of the report seed.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  Json out = Json::array();
  for (auto& [pct, row] : rows) out.push(std::move(row));
  return out;
}

// The handlers use the request's database rather than the one passed in, and look for the stock
// tables on each request, so those tables may be added after this call.
void register_stock_cost_mocks(MockServer& server, MockDb& /*db*/) {
  namespace demo = api::reports_demo;
  // Turns each row into the typed record that reader returns. The handlers keep copies of this and
  // of branch_set, since they run after this function has returned.
  auto list_of = [](const Json& rows, auto reader) {
    std::vector<decltype(reader(Json()))> out;
    for (const Json& row : rows.items()) out.push_back(reader(row));
    return out;
  };
  demo::branch_inventory_valuation(server, [](MockRequest& r, const std::string& branch_id) {
    r.require_cap(cap::inventory_read);
    return api::InventoryValuationReport::from_json(
        valuation_named(*r.db, stock_valuation(report_branch_ids(r, *r.db, branch_id))));
  });
  demo::org_inventory_valuation(server, [](MockRequest& r, const std::string& org_id) {
    r.require_cap(cap::inventory_read);
    report_require_org(r, org_id);
    return api::InventoryValuationReport::from_json(valuation_named(*r.db, stock_valuation(org_seed_branches(org_id))));
  });
  // The pinned persona's own branch only; the all-branches id is checked branch by branch.
  auto branch_set = [](MockRequest& r, const std::string& branch_id) {
    r.require_cap(cap::purchasing_orders_read, branch_id == kStockAllBranches ? std::nullopt : std::optional(branch_id));
    return report_branch_ids(r, *r.db, branch_id);
  };
  demo::branch_supplier_spend(
      server, [branch_set, list_of](MockRequest& r, const std::string& branch_id, const demo::BranchSupplierSpendQuery& q) {
        const auto branches = branch_set(r, branch_id);
        // Counted only after the permission checks, so a refused request does not add to the
        // exports.
        count_report_export(r);
        return list_of(spend_named(*r.db, stock_supplier_spend(r.now(), branches, q.from(), q.to())),
                       api::SupplierSpendRow::from_json);
      });
  demo::org_supplier_spend(
      server, [list_of](MockRequest& r, const std::string& org_id, const demo::OrgSupplierSpendQuery& q) {
        r.require_cap(cap::purchasing_orders_read);
        report_require_org(r, org_id);
        count_report_export(r);
        // A persona pinned to some branches gets the spend of those alone, even on the
        // organisation's page.
        return list_of(spend_named(*r.db, stock_supplier_spend(r.now(), seen_branches(r, org_id), q.from(), q.to())),
                       api::SupplierSpendRow::from_json);
      });
  demo::branch_material_cost_trend(
      server,
      [branch_set, list_of](MockRequest& r, const std::string& branch_id, const demo::BranchMaterialCostTrendQuery& q) {
        const auto branches = branch_set(r, branch_id);
        count_report_export(r);
        return list_of(trend_named(*r.db, stock_cost_trend(r.now(), branches, q.from(), q.to())),
                       api::MaterialCostTrendRow::from_json);
      });
  demo::org_material_cost_trend(
      server, [list_of](MockRequest& r, const std::string& org_id, const demo::OrgMaterialCostTrendQuery& q) {
        r.require_cap(cap::purchasing_orders_read);
        report_require_org(r, org_id);
        count_report_export(r);
        // The branches seen also shape the streaks, as deliveries to the other branches never
        // enter the series.
        return list_of(trend_named(*r.db, stock_cost_trend(r.now(), seen_branches(r, org_id), q.from(), q.to())),
                       api::MaterialCostTrendRow::from_json);
      });
  // The stock area's catalogue answers in the whole demo; this one serves the
  // reports on their own.
  if (!server.handles("GET", "/inventory/orgs/{org_id}/catalog")) {
    // The check above sees only routes that are already registered, so the stock area has to
    // register first for its own catalogue to take the place of this one.
    server.on("GET", "/inventory/orgs/{org_id}/catalog", [](MockRequest& r) {
      r.require_cap(cap::inventory_read);
      report_require_org(r, r.param("org_id"));
      return MockResponse::ok(stock_catalog(r.param("org_id")));
    });
  }
}

}  // namespace palvo::app::mock
