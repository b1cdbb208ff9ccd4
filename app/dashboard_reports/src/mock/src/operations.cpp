/*
 * Answers the demo's operations reports: branch sales, items, add-ons, tellers, waiters and a
 * comparison of branches. A route handler checks the capability and the export throttle, gathers
 * the orders the request may see over its period, and passes them to a function that groups, sorts
 * and writes the JSON. Sales figures come from orders marked as counted, while voided ones are
 * tallied separately. The handlers share one OrderFigures and one throttle through shared
 * pointers. Plain reads of items, customers and orders are registered last, where the server has
 * no such route yet.
 */
#include "palvo/api/customers_api.h"
#include "palvo/text.h"
#include "palvo/api/orders_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

namespace palvo::app::mock {

namespace {

// The floor staff who take dine-in orders. Orders do not name their waiter, so
// the demo credits a share of each branch's dine-in orders (its coverage) to
// the people who wait on its floor, by a fixed draw on the order id.
struct WaiterShare {
  const char* person;
  // A weight among the waiters of one branch; the shares in each branch of the table below add up
  // to 1.
  double share;
};
struct BranchWaiters {
  // Kept as a function and called at each comparison, so building the list reads no ids.
  const std::string& (*branch)();
  double coverage;
  std::vector<WaiterShare> waiters;
};
const std::vector<BranchWaiters>& branch_waiters() {
  static const std::vector<BranchWaiters> list = {
      {&SeedIds::zamalek, 0.88, {{"zamalek-waiter-1", 0.55}, {"zamalek-waiter-2", 0.45}}},
      {&SeedIds::heliopolis, 0.35, {{"heliopolis-manager", 1.0}}},
      {&SeedIds::new_cairo, 0.3, {{"new-cairo-manager", 1.0}}},
      {&SeedIds::maadi, 0.25, {{"maadi-manager", 1.0}}},
  };
  return list;
}

// Returns an empty name when no seeded person has this role's key.
std::string seed_person_name(const char* role_key) {
  const std::string key = SeedIds::person_key(role_key);
  for (const SeedPerson& p : seed_people()) {
    if (key == p.key) return p.name;
  }
  return {};
}

}  // namespace

// Returns nothing for orders that are not dine-in, for branches outside the table and for the part
// of a branch's orders beyond its coverage.
std::optional<OpsWaiter> ops_waiter_of(const OrderFacts& order) {
  if (order.order_type != "dine_in") return std::nullopt;
  for (const BranchWaiters& b : branch_waiters()) {
    if (b.branch() != order.branch_id) continue;
    // Seeding by the order id credits an order to the same person in every report and on every
    // request.
    MockRandom rng = MockRandom::for_scope("reports:waiter:" + order.id);
    // With a coverage of 0.88, a draw of 0.9 leaves the order uncredited and a draw of 0.5 goes on
    // to pick a waiter.
    if (rng.next_double() >= b.coverage) return std::nullopt;
    // Built in the order of b.waiters, because the index drawn from these weights is used on that
    // list.
    std::vector<double> shares;
    for (const WaiterShare& w : b.waiters) shares.push_back(w.share);
    const WaiterShare& w = b.waiters[rng.weighted_index(shares)];
    return OpsWaiter{SeedIds::user(w.person), seed_person_name(w.person)};
  }
  return std::nullopt;  // a branch without floor staff in the demo
}

// Groups by the teller id stored on the order's row, as the teller is read from there and not from
// the order facts. Orders without a row or a teller are left out.
Json ops_teller_stats(MockDb& db, const OrderSet& orders) {
  struct Group {
    std::string id, name;
    int64_t orders = 0, revenue = 0, voided = 0;
    std::set<std::string> tills;
    bool untilled = false;
  };
  std::vector<Group> groups;
  MockTable& table = db.table("orders");
  for (const OrderFacts* order : orders) {
    const Row* row = table.find(order->id);
    if (row == nullptr) continue;
    const auto teller = text_of(*row, "teller_id");
    if (!teller) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.id == *teller; });
    // The insert may move the whole vector, so the iterator is found afresh for each order and
    // never kept.
    if (it == groups.end()) it = groups.insert(groups.end(), Group{*teller, {}, 0, 0, 0, {}, false});
    // The last order seen decides the name, so a teller whose name changed appears once, under the
    // name on that order.
    it->name = text_of(*row, "teller_name").value_or("");
    if (order->counted) {
      ++it->orders;
      it->revenue += order->total;
    }
    // Stands apart from the counted check, so a teller with nothing but voided orders is still
    // listed, with zero revenue.
    if (order->status == "voided") ++it->voided;
    if (const auto till = text_of(*row, "till_id")) {
      it->tills.insert(*till);
    } else {
      it->untilled = true;
    }
  }
  // Tellers with equal revenue stay in the order in which their first order appeared.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.revenue > b.revenue; });
  Json out = Json::array();
  for (const Group& g : groups) {
    Json t = Json::object();
    // Whole-number division: revenue of 1000 over 3 orders gives 333. The check keeps a teller
    // without counted orders from dividing by zero.
    t.add("avg_order_value", g.orders > 0 ? g.revenue / g.orders : 0);
    t.add("orders", g.orders);
    t.add("revenue", g.revenue);
    // Shifts are counted as distinct tills, and all orders without a till together make one more:
    // tills A and B plus two such orders give 3.
    t.add("shifts", static_cast<int64_t>(g.tills.size()) + (g.untilled ? 1 : 0));
    t.add("teller_id", g.id);
    t.add("teller_name", g.name);
    t.add("voided", g.voided);
    out.push(std::move(t));
  }
  return out;
}

// Credits orders through ops_waiter_of and reports how many counted orders that covers, so the
// waiters' sums can be read against the total.
Json ops_waiter_stats(OrderFigures& figures, const OrderSet& orders) {
  struct Group {
    OpsWaiter waiter;
    int64_t orders = 0, revenue = 0, lines = 0, voided = 0;
  };
  std::vector<Group> groups;
  int64_t total = 0, attributed = 0;
  for (const OrderFacts* order : orders) {
    const auto waiter = ops_waiter_of(*order);
    if (order->counted) {
      // Counted before uncredited orders are skipped, so total_orders includes takings that no
      // waiter row shows.
      ++total;
      if (waiter) ++attributed;
    }
    if (!waiter) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.waiter.id == waiter->id; });
    if (it == groups.end()) it = groups.insert(groups.end(), Group{*waiter, 0, 0, 0, 0});
    if (order->counted) {
      ++it->orders;
      it->revenue += order->total;
      // Adds units, not lines: an order with two of one item and one of another adds 3.
      for (const HomeLine& line : figures.lines_of(order->id)) it->lines += line.quantity;
    }
    if (order->status == "voided") ++it->voided;
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.revenue > b.revenue; });
  Json list = Json::array();
  for (const Group& g : groups) {
    Json w = Json::object();
    // The average of items keeps its fraction, unlike the order value below, which is cut to a
    // whole number.
    w.add("avg_items_per_order", g.orders > 0 ? static_cast<double>(g.lines) / static_cast<double>(g.orders) : 0.0);
    w.add("avg_order_value", g.orders > 0 ? g.revenue / g.orders : 0);
    w.add("line_items", g.lines);
    w.add("orders", g.orders);
    w.add("revenue", g.revenue);
    w.add("voided", g.voided);
    w.add("waiter_id", g.waiter.id);
    w.add("waiter_name", g.waiter.name);
    list.push(std::move(w));
  }
  Json out = Json::object();
  out.add("attributed_orders", attributed);
  out.add("total_orders", total);
  out.add("waiters", std::move(list));
  return out;
}

// Sums the units of each item over counted orders and lists every item sold, without a limit.
Json ops_combined_items(OrderFigures& figures, const OrderSet& orders) {
  struct Agg {
    std::string id, name;
    int64_t quantity = 0;
  };
  std::vector<Agg> items;
  for (const OrderFacts* order : orders) {
    if (!order->counted) continue;
    for (const HomeLine& line : figures.lines_of(order->id)) {
      // Lines without an item id have nothing to be grouped by; keeping them would merge unrelated
      // lines into one row.
      if (line.menu_item_id.empty()) continue;
      auto it = std::find_if(items.begin(), items.end(), [&](const Agg& a) { return a.id == line.menu_item_id; });
      if (it == items.end()) it = items.insert(items.end(), Agg{line.menu_item_id, {}, 0});
      it->name = line.item_name;
      it->quantity += line.quantity;
    }
  }
  // Sorted once the sums are complete: most units first, then by name, so equal quantities have a
  // steady order.
  std::stable_sort(items.begin(), items.end(), [](const Agg& a, const Agg& b) {
    return a.quantity != b.quantity ? a.quantity > b.quantity : a.name < b.name;
  });
  Json out = Json::array();
  for (const Agg& a : items) {
    Json row = Json::object();
    row.add("item_id", a.id);
    row.add("item_name", a.name);
    row.add("item_name_translations", home_item_names(a.id));
    // Both quantities carry the same sum, as the lines are not split by how they were sold.
    row.add("standalone_qty", a.quantity);
    row.add("total_qty", a.quantity);
    out.push(std::move(row));
  }
  return out;
}

// Works from the seed's own order history, where the chosen milk and extra are recorded, and not
// from the stored order rows.
Json ops_addon_sales(MockDb& db, const OrderSet& orders) {
  struct Agg {
    std::string id;
    // These point into the list from seed_groups(), which therefore has to outlive the aggregates.
    const SeedGroup* group;
    const SeedOption* option;
    int64_t quantity = 0, revenue = 0;
  };
  std::vector<Agg> addons;
  const auto& history = db.seed().history().lines;
  // Finds or creates the add-on's aggregate. The id is built from the group and option keys, so
  // options with the same key in two groups remain separate.
  const auto add = [&](size_t g, int o, int64_t quantity) {
    const SeedGroup& group = seed_groups()[g];
    const SeedOption& option = group.options[static_cast<size_t>(o)];
    const std::string id = MockSeed::addon_item_id(group.key, option.key);
    auto it = std::find_if(addons.begin(), addons.end(), [&](const Agg& a) { return a.id == id; });
    if (it == addons.end()) it = addons.insert(addons.end(), Agg{id, &group, &option, 0, 0});
    it->quantity += quantity;
    // The price is widened to 64 bits before multiplying, so a large quantity cannot overflow an
    // int. A price of 15 sold twice adds 15 * 100 * 2 = 3000.
    it->revenue += int64_t{option.price} * 100 * quantity;
  };
  for (const OrderFacts* order : orders) {
    if (!order->counted) continue;
    const auto found = history.find(order->id);
    // An order outside the seed's history has no recorded options and adds nothing here, though
    // other reports may count it.
    if (found == history.end()) continue;
    for (const SeedLine& line : found->second) {
      // Group 0 is taken to hold the milks and group 1 the extras, so reordering seed_groups()
      // would book sales under the wrong options. A line's quantity applies to its option too:
      // three drinks with one milk choice count three.
      if (line.milk) add(0, *line.milk, line.quantity);
      if (line.extra) add(1, *line.extra, line.quantity);
    }
  }
  std::stable_sort(addons.begin(), addons.end(), [](const Agg& a, const Agg& b) {
    if (a.quantity != b.quantity) return a.quantity > b.quantity;
    if (a.revenue != b.revenue) return a.revenue > b.revenue;
    // Building strings compares the names by their letters.
    return std::string(a.option->name_en) < std::string(b.option->name_en);
  });
  // The table is optional. Without it, or without a row or a type for the add-on, the type is
  // given as "extra".
  MockTable* types = db.has_table("addon_items") ? &db.table("addon_items") : nullptr;
  Json out = Json::array();
  for (const Agg& a : addons) {
    Json row = Json::object();
    const Row* typed = types ? types->find(a.id) : nullptr;
    Json names = Json::object();
    names.add("en", a.option->name_en);
    names.add("ar", a.option->name_ar);
    row.add("addon_item_id", a.id);
    row.add("addon_name", a.option->name_en);
    row.add("addon_name_translations", std::move(names));
    row.add("addon_type", typed ? text_of(*typed, "type").value_or("extra") : std::string("extra"));
    row.add("quantity_sold", a.quantity);
    row.add("revenue", a.revenue);
    out.push(std::move(row));
  }
  return out;
}

// ---- Branch sales ---------------------------------------------------------------------------

namespace {

// Takes each character as unsigned char because std::tolower is undefined for negative values,
// which bytes outside ASCII can be.
std::string ops_lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A branch's name as stored (a text, even an empty one), else the seed's, else
// the empty text; never a refusal.
std::string ops_branch_name(MockDb& db, const std::string& branch_id) {
  // This id covers all branches together, so it is answered before any row is looked up.
  if (branch_id == kAllBranchesId) return "All branches";
  if (const Row* row = db.table("branches").find(branch_id)) {
    if (auto name = text_of(*row, "name")) return *name;
  }
  return ops_seed_branch_name(branch_id);
}

// Returns null both for an item the seed does not know and for one whose category key matches no
// seeded category; ops_branch_sales treats the two alike.
const SeedCategory* seed_category_of_item(const std::string& menu_item_id) {
  const SeedItem* item = home_item(menu_item_id);
  if (item == nullptr) return nullptr;
  for (const SeedCategory& c : seed_categories()) {
    if (std::string_view(c.key) == item->category) return &c;
  }
  return nullptr;
}

Json sales_item(const std::string& id, const std::string& name, const Json& names, int64_t quantity,
                int64_t revenue) {
  Json i = Json::object();
  i.add("item_name", name);
  i.add("item_name_translations", names);
  i.add("menu_item_id", id);
  i.add("quantity_sold", quantity);
  i.add("revenue", revenue);
  return i;
}

}  // namespace

// Parses the comma-separated exclude_items into lower-case ids, so membership has to be tested
// with a lower-cased id. An absent or empty parameter excludes nothing.
std::set<std::string> ops_excluded_items(const MockRequest& r) {
  std::set<std::string> out;
  const auto v = r.q("exclude_items");
  if (!v || v->empty()) return out;
  size_t start = 0;
  // The `<=` still visits an empty part after a final comma. For a text of 3 characters with its
  // comma at 1, the parts start at 0 and 2, and then start becomes 4 and ends the loop.
  while (start <= v->size()) {
    size_t end = v->find(',', start);
    if (end == std::string::npos) end = v->size();
    std::string part = v->substr(start, end - start);
    const size_t first = part.find_first_not_of(" \t\r\n");
    // A part of nothing but white space becomes empty and is skipped, so "a, ,b" names two ids.
    part = first == std::string::npos ? std::string() : part.substr(first, part.find_last_not_of(" \t\r\n") - first + 1);
    if (!part.empty()) {
      // One malformed id refuses the whole request, so a typing error does not quietly leave an
      // item in the count.
      if (!palvo::text::matches_shape(part, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx")) r.bad_request("exclude_items: invalid UUID `" + part + "`");
      out.insert(ops_lower(part));
    }
    start = end + 1;
  }
  return out;
}

Json ops_branch_sales(OrderFigures& figures, const std::string& branch_id, const std::string& branch_name,
                      const std::set<std::string>& excluded, std::optional<Instant> from, int64_t limit,
                      const OrderSet& orders, std::optional<Instant> to) {
  // Totals are taken from the orders themselves, so the excluded items never lower revenue, tax or
  // discounts.
  const SalesTotals s = SalesTotals::of(orders);
  struct Agg {
    std::string id, name;
    Json names;
    int64_t quantity = 0, revenue = 0;
  };
  std::vector<Agg> items;
  // Maps an item id to its position in `items`. Positions stay right when the vector grows, where
  // pointers would not, but only until the sort below.
  std::map<std::string, size_t> index;
  int64_t line_items = 0, tips = 0, cash_tips = 0;
  for (const OrderFacts* order : orders) {
    if (!order->counted) continue;
    tips += order->tip;
    // Cash tips are a part of `tips`, not an addition to it.
    if (order->cash_tip_by_method) cash_tips += order->tip;
    for (const HomeLine& line : figures.lines_of(order->id)) {
      // Left-out items leave only the items-sold count: they still rank and
      // still count in their category.
      if (!excluded.count(ops_lower(line.menu_item_id))) line_items += line.quantity;
      // For an id already present, emplace changes nothing and returns the earlier position;
      // otherwise the new position is that of the element pushed next. Lines without an item id
      // all share one entry under the empty id.
      auto [it, fresh] = index.emplace(line.menu_item_id, items.size());
      if (fresh) items.push_back(Agg{line.menu_item_id, {}, home_item_names(line.menu_item_id), 0, 0});
      Agg& a = items[it->second];
      a.name = line.item_name;
      a.quantity += line.quantity;
      a.revenue += line.line_total;
    }
  }
  // Units come first, then revenue, then name. The same ranking serves the top list and the items
  // inside each category.
  std::stable_sort(items.begin(), items.end(), [](const Agg& a, const Agg& b) {
    if (a.quantity != b.quantity) return a.quantity > b.quantity;
    if (a.revenue != b.revenue) return a.revenue > b.revenue;
    return a.name < b.name;
  });
  // A limit of 0 or below still gives one item, and 5000 is cut to 1000. It shortens only
  // top_items; the categories list every item sold.
  const size_t n = static_cast<size_t>(std::clamp<int64_t>(limit, 1, 1000));
  Json top = Json::array();
  for (size_t i = 0; i < items.size() && i < n; ++i)
    top.push(sales_item(items[i].id, items[i].name, items[i].names, items[i].quantity, items[i].revenue));

  // Every ranked item joins its seeded category; the rest fall under "Uncategorized".
  struct Group {
    const SeedCategory* category;
    // Points into `items`, which must not be sorted or extended from here on.
    std::vector<const Agg*> items;
  };
  std::vector<Group> groups;
  for (const Agg& a : items) {
    const SeedCategory* c = seed_category_of_item(a.id);
    // A null category is compared like any other, so all items without one gather in a single
    // group.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.category == c; });
    if (it == groups.end()) it = groups.insert(groups.end(), Group{c, {}});
    it->items.push_back(&a);
  }
  const auto name_of = [](const Group& g) { return std::string(g.category ? g.category->name_en : "Uncategorized"); };
  // Sorted by the English name, with "Uncategorized" taking its alphabetical place and not the
  // last one.
  std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) { return name_of(a) < name_of(b); });
  Json by_category = Json::array();
  for (const Group& g : groups) {
    Json list = Json::array();
    int64_t quantity = 0, revenue = 0;
    for (const Agg* a : g.items) {
      list.push(sales_item(a->id, a->name, a->names, a->quantity, a->revenue));
      quantity += a->quantity;
      revenue += a->revenue;
    }
    Json c = Json::object();
    // The group without a category has no id, so the field is left out and its translations are an
    // empty object.
    if (g.category) c.add("category_id", MockSeed::category_id(g.category->key));
    c.add("category_name", name_of(g));
    c.add("category_name_translations",
          g.category ? MockSeed::tr(g.category->name_en, g.category->name_ar) : Json::object());
    // The number of different items in the category; the units are in quantity_sold.
    c.add("item_count", static_cast<int64_t>(g.items.size()));
    c.add("items", std::move(list));
    c.add("quantity_sold", quantity);
    c.add("revenue", revenue);
    by_category.push(std::move(c));
  }

  Json out = Json::object();
  out.add("branch_id", branch_id);
  out.add("branch_name", branch_name);
  out.add("by_category", std::move(by_category));
  out.add("cash_tips", cash_tips);
  // The period's ends are repeated only if the request gave them, as an open end has no date to
  // show.
  if (from) out.add("from", iso(*from));
  out.add("gross_sales", s.revenue);
  out.add("refunded_amount", 0);
  out.add("revenue_by_method", report_revenue_by_method(orders));
  out.add("service_charge_waived_amount", 0);
  out.add("service_charge_waived_count", 0);
  out.add("subtotal", s.subtotal);
  if (to) out.add("to", iso(*to));
  out.add("top_items", std::move(top));
  // The revenue is the order totals: what of them was delivery fees and service is told beside it.
  out.add("total_delivery_fees", s.delivery_fees);
  out.add("total_discount", s.discount);
  out.add("total_line_items", line_items);
  out.add("total_orders", s.orders);
  out.add("total_revenue", s.revenue);
  out.add("total_service_charge", s.service_charge);
  out.add("total_tax", s.tax);
  out.add("total_tips", tips);
  out.add("voided_orders", s.voided);
  return out;
}

// Builds one branch's row from that branch's orders alone; the caller does the filtering, as
// nothing here checks an order's branch.
Json ops_branch_comparison(const Row& branch, const OrderSet& orders) {
  const SalesTotals s = SalesTotals::of(orders);
  int64_t tips = 0, cash_tips = 0;
  for (const OrderFacts* order : orders) {
    if (!order->counted) continue;
    // Summed by the same rule as in ops_branch_sales, so both reports show the same tips for the
    // same orders.
    tips += order->tip;
    if (order->cash_tip_by_method) cash_tips += order->tip;
  }
  Json b = Json::object();
  b.add("avg_order_value", s.orders > 0 ? s.revenue / s.orders : 0);
  b.add("branch_id", text_of(branch, "id").value_or(""));
  b.add("branch_name", text_of(branch, "name").value_or(""));
  b.add("cash_tips", cash_tips);
  b.add("gross_sales", s.revenue);
  b.add("refunded_amount", 0);
  b.add("revenue_by_method", report_revenue_by_method(orders));
  b.add("total_orders", s.orders);
  b.add("total_revenue", s.revenue);
  b.add("total_tips", tips);
  const int64_t all = s.orders + s.voided;
  // With 57 orders and 3 voided, the rate is 3 / 60 * 100 = 5.0. The casts come before the
  // division, which would otherwise be cut to 0, and a branch with no orders at all reports 0.
  b.add("void_rate_pct", all == 0 ? 0.0 : static_cast<double>(s.voided) / static_cast<double>(all) * 100.0);
  b.add("voided_orders", s.voided);
  return b;
}

// ---- Export throttle -------------------------------------------------------------------------

void OpsExportThrottle::check(MockRequest& r) {
  // Looks for the mark under two spellings, in case the header arrives in lower case.
  const std::string* mark = r.headers.find("X-Palvo-Export");
  if (mark == nullptr) mark = r.headers.find("x-palvo-export");
  // Only requests marked as exports are limited; ordinary views pass without being recorded.
  if (mark == nullptr || (*mark != "1" && *mark != "true")) return;
  const Instant now = r.now();
  std::vector<Instant>* recent = nullptr;
  {
    // Dropping old entries, counting and recording happen under one lock, so two simultaneous
    // exports cannot both take the last place. It is released before the refusal is built.
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted by persona name, so all requests made as one persona share the same allowance,
    // whichever report they export.
    recent = &by_persona_[persona_name(r.persona)];
    // A sliding minute: an export exactly 60 seconds old no longer counts.
    std::erase_if(*recent, [&](Instant at) { return now - at >= std::chrono::seconds(60); });
    // A refused export is not recorded, so trying again does not lengthen the wait. After ten
    // exports at second 0, one at second 30 is refused and one at second 60 goes through.
    if (recent->size() < 10) {
      recent->push_back(now);
      return;
    }
  }
  ErrorExtras extras;
  extras.code = "EXPORT_RATE_LIMITED";
  r.fail(MockResponse::error(
      429, "That is 10 exports in a minute. Give it a moment and try again \xe2\x80\x94 each one reads the whole filtered dataset.",
      extras));
}

// ---- Fallback reads --------------------------------------------------------------------------

namespace {

// A route's shape: its method and template with every parameter written "{}".
std::string route_shape(const std::string& route) {
  // "GET /orders/{id}/items" becomes "GET /orders/{}/items", so two templates that differ only in
  // a parameter's name compare equal.
  std::string out;
  size_t pos = 0;
  while (pos < route.size()) {
    const size_t open = route.find('{', pos);
    const size_t close = open == std::string::npos ? std::string::npos : route.find('}', open + 1);
    // Without a closing brace the rest is plain text, copied unchanged after the loop.
    if (close == std::string::npos) break;
    if (close == open + 1) {  // "{}" is no parameter; copy it and go on
      out.append(route, pos, close + 1 - pos);
    } else {
      out.append(route, pos, open - pos);
      out += "{}";
    }
    pos = close + 1;
  }
  // Adds what follows the last parameter, or the entire route if it has none.
  out.append(route, std::min(pos, route.size()), std::string::npos);
  return out;
}

}  // namespace

// Tells whether a GET route of the same shape is registered at the moment of the call; routes
// added later are not foreseen.
bool ops_handles_shape(const MockServer& server, const std::string& path) {
  const std::string want = route_shape("GET " + path);
  const auto routes = server.routes();
  return std::any_of(routes.begin(), routes.end(), [&](const std::string& r) { return route_shape(r) == want; });
}

namespace {

Json customer_order(MockDb& db, const Row& order) {
  Json o = Json::object();
  const std::string branch = text_of(order, "branch_id").value_or("");
  o.add("branch_id", branch);
  o.add("branch_name", ops_branch_name(db, branch));
  const auto created = parse_iso(text_of(order, "created_at").value_or(""));
  // A readable time is written again in the common form, while an unreadable one is passed on as
  // stored.
  o.add("created_at", created ? Json(iso(*created)) : Json(text_of(order, "created_at").value_or("")));
  o.add("id", text_of(order, "id").value_or(""));
  // Left out when the order has no reference, so a reader can tell that from an empty one.
  if (const auto ref = text_of(order, "order_ref")) o.add("order_ref", *ref);
  const Json* status = member(order, "status");
  o.add("status", status ? text_form(*status) : std::string());
  o.add("total_amount", int_of(order, "total_amount"));
  return o;
}

}  // namespace

void register_operations_fallbacks(MockServer& server) {
  // The menu area registers its item list after this one in the demo service
  // and keeps an existing route: this list answers only what no route serves.
  if (!ops_handles_shape(server, "/menu-items")) {
    server.on_not_found("GET", "/menu-items", [](MockRequest& r) {
      r.require_cap(cap::menu_items_read);
      const auto org = r.q("org_id");
      if (!org) r.bad_request("Query deserialize error: missing field `org_id`");
      r.require_same_org(*org);
      // Pointers avoid copying the rows while filtering and sorting; the rows are copied only into
      // the answer.
      std::vector<const Row*> rows;
      const auto category = r.q("category_id");
      for (const Row& row : r.db->table("menu_items").view()) {
        // Deleted items are hidden, and a row without an organisation matches none.
        if (text_of(row, "org_id") != *org || !is_none(member(row, "deleted_at"))) continue;
        if (category && text_of(row, "category_id") != *category) continue;
        rows.push_back(&row);
      }
      // By name as the table query sorts: letter case does not count.
      std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
        return compare_json(member(*a, "name"), member(*b, "name")) < 0;
      });
      Json out = Json::array();
      for (const Row* row : rows) out.push(*row);
      return MockResponse::ok(out);
    });
  }
  // Registered under the same templates as the customers and orders areas use,
  // so that an area registered later replaces them rather than standing beside them.
  if (!ops_handles_shape(server, api::customers_paths::get_customer_route)) {
    server.on("GET", api::customers_paths::get_customer_route, [](MockRequest& r) {
      r.require_cap(cap::customers_view);
      const Row& customer = r.db->table("customers").get(r.param("id"), std::string("Customer not found"));
      const std::string id = text_of(customer, "id").value_or("");
      Json recent = Json::array();
      const auto& orders = r.db->table("orders").view();
      // Walks the table from its end and stops at ten matches. These are the customer's latest
      // orders as long as the table holds them oldest first.
      for (auto it = orders.rbegin(); it != orders.rend() && recent.items().size() < 10; ++it) {
        if (text_of(*it, "customer_id") == id) recent.push(customer_order(*r.db, *it));
      }
      Json out = Json::object();
      out.add("customer", customer);
      out.add("merged_from", Json::array());
      out.add("recent_orders", std::move(recent));
      return MockResponse::ok(out);
    });
  }
  if (!ops_handles_shape(server, api::orders_paths::get_order_route)) {
    server.on("GET", api::orders_paths::get_order_route, [](MockRequest& r) {
      r.require_cap(cap::orders_read);
      const Row& row = r.db->table("orders").get(r.param("id"), std::string("Order not found"));
      // The branch is known only from the row, so this check has to follow the lookup.
      r.require_branch(text_of(row, "branch_id").value_or(""));
      // Works on a copy, so the lines added below do not end up in the stored order.
      Json out = row;
      const Json* items = member(row, "items");
      // An order that already carries a list of items keeps it, even an empty one; otherwise the
      // lines come from the seed.
      if (items == nullptr || !items->is_array()) {
        Json lines = Json::array();
        for (Json& item : r.db->seed().order_items(text_of(row, "id").value_or(""))) lines.push(std::move(item));
        set_member(out, "items", std::move(lines));
      }
      return MockResponse::ok(out);
    });
  }
}

// ---- Registrar -------------------------------------------------------------------------------

void register_operations_mocks(MockServer& server, MockDb& db) {
  load_core_tables(db);
  const MockSeed* seed = &db.seed();
  // A table that already exists is left alone, which lets several registrars ask for the same one
  // in any order.
  if (!db.has_table("orders")) db.lazy_table("orders", [seed] { return seed->orders(); });
  if (!db.has_table("customers")) db.lazy_table("customers", [seed] { return seed->customers(); });
  if (!db.has_table("menu_items")) db.lazy_table("menu_items", [seed] { return seed->menu_items(); });
  auto figures = std::make_shared<OrderFigures>(*seed);
  // One export count per server and database.
  auto throttle = std::make_shared<OpsExportThrottle>();
  // The orders of the request's branch (or of every branch it may see) over its "from" and "to".
  auto scoped = [figures](MockRequest& r) {
    const auto branches = report_branch_ids(r, *r.db, r.param("branch_id"));
    return report_orders(*figures, *r.db, branches, r.q_date_time("from"), r.q_date_time("to"));
  };

  register_tables_metrics_mock(server);
  register_floor_fallbacks(server);
  server.on("GET", api::reports_paths::branch_sales_route, [figures, throttle](MockRequest& r) {
    r.require_cap(cap::orders_read);
    // Comes after the capability check, so a request refused there does not use up one of the
    // persona's exports.
    throttle->check(r);
    const std::string& branch_id = r.param("branch_id");
    const auto excluded = ops_excluded_items(r);
    const std::string name = ops_branch_name(*r.db, branch_id);
    const auto branches = report_branch_ids(r, *r.db, branch_id);
    const auto from = r.q_date_time("from");
    const auto to = r.q_date_time("to");
    const auto orders = report_orders(*figures, *r.db, branches, from, to);
    // The default is 20 items; ops_branch_sales brings any other value into its allowed range.
    const int64_t limit = r.q_int("limit").value_or(20);
    return MockResponse::ok(ops_branch_sales(*figures, branch_id, name, excluded, from, limit, orders, to));
  });
  server.on("GET", api::reports_paths::branch_combined_item_sales_route, [figures, scoped, throttle](MockRequest& r) {
    r.require_cap(cap::orders_read);
    throttle->check(r);
    return MockResponse::ok(ops_combined_items(*figures, scoped(r)));
  });
  server.on("GET", api::reports_paths::branch_addon_sales_route, [scoped, throttle](MockRequest& r) {
    r.require_cap(cap::orders_read);
    throttle->check(r);
    return MockResponse::ok(ops_addon_sales(*r.db, scoped(r)));
  });
  server.on("GET", api::reports_paths::branch_teller_stats_route, [scoped, throttle](MockRequest& r) {
    r.require_cap(cap::orders_read);
    throttle->check(r);
    return MockResponse::ok(ops_teller_stats(*r.db, scoped(r)));
  });
  server.on("GET", api::reports_paths::branch_waiter_stats_route, [figures, scoped, throttle](MockRequest& r) {
    r.require_cap(cap::orders_read);
    throttle->check(r);
    return MockResponse::ok(ops_waiter_stats(*figures, scoped(r)));
  });
  server.on("GET", api::reports_paths::org_branch_comparison_route, [figures, throttle](MockRequest& r) {
    r.require_cap(cap::orders_read);
    throttle->check(r);
    const std::string& org_id = r.param("org_id");
    report_require_org(r, org_id);
    const auto from = r.q_date_time("from");
    const auto to = r.q_date_time("to");
    std::vector<Json> rows;
    for (const Row& branch : r.db->table("branches").view()) {
      // Deleted branches are not compared, even if they had orders in the period.
      if (text_of(branch, "org_id") != org_id || !is_none(member(branch, "deleted_at"))) continue;
      const std::string id = text_of(branch, "id").value_or("");
      // A persona pinned to some branches compares those alone, as every
      // all-branches report answers it: the others' sales are not theirs to see.
      if (!persona_sees_branch(r.persona, id)) continue;
      // Each branch is queried by itself with the same period. One without orders still gets a
      // row, filled with zeros.
      rows.push_back(ops_branch_comparison(branch, report_orders(*figures, *r.db, {id}, from, to)));
    }
    // Highest revenue first; branches with equal revenue keep their table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json& a, const Json& b) { return int_of(a, "total_revenue") > int_of(b, "total_revenue"); });
    Json out = Json::object();
    out.add("branches", Json(json::Array(rows.begin(), rows.end())));
    if (from) out.add("from", iso(*from));
    out.add("org_id", org_id);
    if (to) out.add("to", iso(*to));
    return MockResponse::ok(out);
  });
  // The fallbacks look at the routes present now, so an area registered before this function keeps
  // its own.
  register_operations_fallbacks(server);
}

}  // namespace palvo::app::mock
