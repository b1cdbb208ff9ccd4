// The overview demo's figures: sales totals, item and category sales, the
// sales curve, branch comparison, delivery sales, onboarding and margin watch.
#include "palvo/app/overview/overview_mocks.h"
#include "palvo/numbers.h"
#include "palvo/text.h"

#include "palvo/app/mock/margin_targets.h"
#include "palvo/app/mock/sales_figures.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {
// Answers the demo's overview reports by gathering the order facts of a branch scope and period
// and folding them into JSON. Sales, curve, comparison and margin requests follow one path: check
// access, resolve the branches, read the period, load the orders, then total them. Only rows
// marked as counted add to item quantities and revenue, while the totals take the whole set,
// because they report voided orders too. The margin watch is split in two: the request half loads
// the current and previous orders and the target, and the other half computes from those sets
// alone. Onboarding reads table counts instead of a period.
Json opt_instant(std::optional<Instant> t) { return t ? Json(iso(*t)) : Json(); }

// Joins item and size into one map key. The newline keeps the two parts apart, so "a" with "bc"
// and "ab" with "c" stay different products.
std::string pair_key(const std::string& id, const std::string& label) { return id + '\n' + label; }

// Rounds to one decimal for signal parameters: 54.26 becomes 542.6, then 543, then 54.3. The row's
// own margin_pct stays unrounded.
double round1(double v) { return std::round(v * 10) / 10; }

// The all-branches id has no row of its own, so it is answered before the table is asked. A branch
// without a name gives an empty label.
std::string branch_label(MockDb& db, const std::string& branch_id) {
  if (branch_id == kAllBranchesId) return "All branches";
  Row& row = db.table("branches").get(branch_id, std::string("Branch not found"));
  return text_of(row, "name").value_or("");
}

// Picks the time zone that periods are cut in: the branch's own, else its organisation's, else
// Cairo. An empty zone text counts as not set, so the search goes on to the next level.
std::string scope_zone(MockDb& db, const std::string& branch_id, const std::optional<std::string>& org_id) {
  const Row* branch = branch_id == kAllBranchesId ? nullptr : db.table("branches").find(branch_id);
  std::optional<std::string> org = org_id;
  if (branch) {
    // The branch's own organisation replaces the one passed in, so the fallback zone belongs to
    // the branch and not to whoever asks.
    if (auto o = text_of(*branch, "org_id")) org = o;
    if (auto z = text_of(*branch, "timezone"); z && !z->empty()) return *z;
  }
  if (org) {
    if (const Row* o = db.table("orgs").find(*org)) {
      if (auto z = text_of(*o, "timezone"); z && !z->empty()) return *z;
    }
  }
  return "Africa/Cairo";
}

// Shared by the top list and the category lists of the sales report, so an item has the same
// fields in both.
Json item_sales(const std::string& id, const std::string& name, int64_t quantity, int64_t revenue) {
  Json i = Json::object();
  i.add("item_name", name);
  i.add("item_name_translations", home_item_names(id));
  i.add("menu_item_id", id);
  i.add("quantity_sold", quantity);
  i.add("revenue", revenue);
  return i;
}

// The menu items the caller leaves out of the items-sold count ("exclude_items",
// ids joined by ","), in lower case; blanks and empty parts are skipped.
std::set<std::string> excluded_items(const MockRequest& r) {
  std::set<std::string> out;
  const auto v = r.q("exclude_items");
  if (!v) return out;
  size_t start = 0;
  // The bound is inclusive so that the text after the last comma is read as well. For "A, ,B" the
  // ends are 1, 3 and 5; start then becomes 6, past the size of 5, and the loop stops.
  while (start <= v->size()) {
    size_t end = v->find(',', start);
    // Without this the last part would leave end at npos, and end + 1 would wrap to 0 and start
    // the scan again from the beginning.
    if (end == std::string::npos) end = v->size();
    std::string part = v->substr(start, end - start);
    // For a part made only of blanks the search gives npos, so this erases the whole part. The
    // next line then gets npos + 1, which is 0, and erasing from 0 on an empty string does
    // nothing.
    part.erase(0, part.find_first_not_of(" \t"));
    part.erase(part.find_last_not_of(" \t") + 1);
    if (!part.empty()) {
      // The shape is checked after trimming, so blanks around an id are accepted, and the message
      // quotes the trimmed part as the caller wrote it, before lower-casing.
      if (!palvo::text::matches_shape(part, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx")) r.bad_request("exclude_items: invalid UUID `" + part + "`");
      std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      out.insert(part);
    }
    start = end + 1;
  }
  return out;
}
}  // namespace

Json OverviewFigures::branch_sales(MockRequest& r) {
  const std::string& branch_id = r.param("branch_id");
  const std::set<std::string> excluded = excluded_items(r);
  // The guards come before the rest of the query is read.
  const auto scope = report_branches(r, *r.db, branch_id);
  const std::string label = branch_label(*r.db, branch_id);
  const auto from = r.q_date_time("from");
  const auto to = r.q_date_time("to");
  const int64_t limit = r.q_int("limit").value_or(10);
  // A limit of 0 is allowed: top_items is then empty, while by_category still lists what sold. The
  // cast in the loop below relies on the limit not being negative only in meaning, as both sides
  // are compared signed.
  if (limit < 0) r.bad_request("limit must be zero or more");
  const auto rows = orders_in(*r.db, scope, from, to);
  // Totals are taken from all the rows, including those the item loop skips, because voided orders
  // are part of the answer.
  const SalesTotals totals = SalesTotals::of(rows);

  // One menu item's sales over the period, with its sizes added together, unlike the margin watch,
  // which keeps sizes apart. No category means that the seed does not know the item.
  struct Entry {
    std::string id, name;
    std::optional<std::string> category;
    int64_t quantity = 0, revenue = 0;
  };
  FirstSeenOrder<Entry> entries;
  int64_t line_items = 0;
  for (const OrderFacts* row : rows) {
    if (!row->counted) continue;
    for (const HomeLine& line : lines_of(row->id)) {
      Entry& e = entries.at(line.menu_item_id);
      // An empty id marks an entry that was just created, so the category is looked up once per
      // item and not once per line.
      if (e.id.empty()) {
        e.id = line.menu_item_id;
        if (const SeedItem* item = home_item(line.menu_item_id)) e.category = MockSeed::category_id(item->category);
      }
      e.quantity += line.quantity;
      e.revenue += line.line_total;
      // Overwritten on each line, so an item whose name differs between orders is shown under the
      // name met last.
      e.name = line.item_name;
      // Left out items still rank and count in their category.
      std::string key = line.menu_item_id;
      // The excluded ids are held in lower case, so a lower-cased copy is compared; the entry
      // keeps the id as the order line wrote it.
      std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (!excluded.count(key)) line_items += line.quantity;
    }
  }
  // Points into entries, which must not gain items from here on, or the pointers could dangle. The
  // stable sort leaves items of equal revenue in first-seen order.
  std::vector<const Entry*> sorted;
  for (const auto& [k, e] : entries.entries) sorted.push_back(&e);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->revenue > b->revenue; });

  Json top = Json::array();
  for (size_t i = 0; i < sorted.size() && static_cast<int64_t>(i) < limit; ++i) {
    top.push(item_sales(sorted[i]->id, sorted[i]->name, sorted[i]->quantity, sorted[i]->revenue));
  }
  FirstSeenOrder<std::vector<const Entry*>> groups;
  // Walking the sorted list gives both orders at once: items stay by revenue within a category,
  // and categories follow their best item. With A 500 (coffee), B 300 (tea) and C 100 (coffee),
  // the groups are coffee with A and C, then tea with B. Items without a category share the empty
  // key, written as null below.
  for (const Entry* e : sorted) groups.at(e->category.value_or("")).push_back(e);
  Json by_category = Json::array();
  for (const auto& [cat, list] : groups.entries) {
    const SeedCategory* row = cat.empty() ? nullptr : home_category_of(cat);
    Json items = Json::array();
    int64_t q = 0, rev = 0;
    for (const Entry* e : list) {
      items.push(item_sales(e->id, e->name, e->quantity, e->revenue));
      q += e->quantity;
      rev += e->revenue;
    }
    Json c = Json::object();
    c.add("category_id", cat.empty() ? Json() : Json(cat));
    c.add("category_name", row ? Json(row->name_en) : Json());
    c.add("category_name_translations", row ? MockSeed::tr(row->name_en, row->name_ar) : Json::object());
    c.add("item_count", static_cast<int64_t>(list.size()));
    c.add("items", std::move(items));
    c.add("quantity_sold", q);
    c.add("revenue", rev);
    by_category.push(std::move(c));
  }

  Json out = Json::object();
  out.add("branch_id", branch_id);
  out.add("branch_name", label);
  out.add("by_category", std::move(by_category));
  out.add("cash_tips", totals.cash_tips);
  out.add("from", opt_instant(from));
  out.add("gross_sales", totals.revenue);
  out.add("refunded_amount", 0);
  out.add("revenue_by_method", revenue_by_method(rows));
  out.add("service_charge_waived_amount", 0);
  out.add("service_charge_waived_count", 0);
  out.add("subtotal", totals.subtotal);
  out.add("to", opt_instant(to));
  out.add("top_items", std::move(top));
  out.add("total_delivery_fees", totals.delivery_fees);
  out.add("total_discount", totals.discount);
  out.add("total_line_items", line_items);
  out.add("total_orders", totals.orders);
  out.add("total_revenue", totals.revenue);
  out.add("total_service_charge", totals.service_charge);
  out.add("total_tax", totals.tax);
  out.add("total_tips", totals.tips);
  out.add("voided_orders", totals.voided);
  return out;
}

Json OverviewFigures::timeseries(MockRequest& r) {
  const std::string& branch_id = r.param("branch_id");
  const auto scope = report_branches(r, *r.db, branch_id);
  const auto from = r.q_date_time("from");
  const auto to = r.q_date_time("to");
  std::string granularity = r.q("granularity").value_or("daily");
  const auto rows = orders_in(*r.db, scope, from, to);
  // An unknown value falls back to daily instead of being refused, so "weekly" answers by day.
  if (granularity != "hourly" && granularity != "monthly") granularity = "daily";
  const std::string zone = scope_zone(*r.db, branch_id, r.org_id());
  std::map<std::string, OrderSet> periods;  // text order is time order
  // Orders are placed by local time in the scope's zone, so one created shortly before midnight
  // UTC can belong to the next day. A period gets a map entry only when an order falls into it.
  for (const OrderFacts* row : rows) periods[period_of(row->created_at, granularity, zone, wall())].push_back(row);
  return period_series(periods);
}

Json OverviewFigures::comparison(MockRequest& r) {
  const std::string& org_id = r.param("org_id");
  // The right to read orders is checked first, then the organisation: any persona except the
  // platform's may ask only for its own.
  r.require_cap("orders.read");
  if (r.persona != Persona::platform && persona_org_id(r.persona) != org_id) {
    r.fail(MockResponse::forbidden("Not your org"));
  }
  const auto from = r.q_date_time("from");
  const auto to = r.q_date_time("to");
  std::vector<Json> rows_out;
  for (const Row& branch : r.db->table("branches").view()) {
    // A branch without an organisation never equals org_id and is left out, as are deleted
    // branches.
    if (text_of(branch, "org_id") != org_id || !is_none(member(branch, "deleted_at"))) continue;
    const std::string id = text_of(branch, "id").value_or("");
    // A persona pinned to some branches compares those alone, as every
    // all-branches report answers it: the others' sales are not theirs to see.
    if (!persona_sees_branch(r.persona, id)) continue;
    const auto rows = orders_in(*r.db, {id}, from, to);
    const SalesTotals t = SalesTotals::of(rows);
    Json b = Json::object();
    // Whole-number division drops the remainder: a revenue of 1000 over 3 orders gives 333. A
    // branch without orders gives 0 instead of dividing by zero.
    b.add("avg_order_value", t.orders > 0 ? t.revenue / t.orders : 0);
    b.add("branch_id", id);
    b.add("branch_name", text_of(branch, "name").value_or(""));
    b.add("cash_tips", t.cash_tips);
    b.add("gross_sales", t.revenue);
    b.add("refunded_amount", 0);
    b.add("revenue_by_method", revenue_by_method(rows));
    b.add("total_orders", t.orders);
    b.add("total_revenue", t.revenue);
    b.add("total_tips", t.tips);
    // Voided orders are added to the base, so 3 orders and 1 voided one give 1 / 4, a rate of 25.
    const int64_t all = t.orders + t.voided;
    b.add("void_rate_pct", all == 0 ? 0.0 : static_cast<double>(t.voided) / static_cast<double>(all) * 100.0);
    b.add("voided_orders", t.voided);
    rows_out.push_back(std::move(b));
  }
  // Largest revenue first; branches with equal revenue keep their table order.
  std::stable_sort(rows_out.begin(), rows_out.end(),
                   [](const Json& a, const Json& b) { return int_of(a, "total_revenue") > int_of(b, "total_revenue"); });
  Json out = Json::object();
  out.add("branches", Json(json::Array(rows_out.begin(), rows_out.end())));
  out.add("from", opt_instant(from));
  out.add("org_id", org_id);
  out.add("to", opt_instant(to));
  return out;
}

// The same orders the orders list shows, so the report and the list agree.
Json OverviewFigures::delivery_sales(MockRequest& r) {
  const std::string& branch_id = r.param("branch_id");
  const auto scope = report_branches(r, *r.db, branch_id);
  const auto from = r.q_date_time("from");
  const auto to = r.q_date_time("to");
  return delivery_sales_of_orders(*r.db, std::set<std::string>(scope.begin(), scope.end()), from, to);
}

// Builds the checklist from what the tables hold at the time of the call, so a row added during
// the demo can complete its step on the next request.
Json OverviewFigures::onboarding(MockDb& db, const std::string& org_id) {
  Row& org = db.table("orgs").get(org_id, std::string("Organization not found"));
  std::set<std::string> branch_set;
  for (const Row& b : db.table("branches").view()) {
    if (text_of(b, "org_id") == org_id) branch_set.insert(text_of(b, "id").value_or(""));
  }
  // Counts the rows that pass the test. A table that was not loaded counts as 0, so its step is
  // open and the request still gets an answer.
  auto count = [&](const char* table, const std::function<bool(const Row&)>& keep) -> int64_t {
    if (!db.has_table(table)) return 0;
    int64_t n = 0;
    for (const Row& row : db.table(table).view()) n += keep(row);
    return n;
  };
  auto of_org = [&](const Row& row) { return text_of(row, "org_id") == org_id; };
  // Only an explicit false makes a row inactive; a missing or non-boolean is_active counts as
  // active.
  auto active = [](const Row& row) {
    const Json* a = member(row, "is_active");
    return !(a && a->is_bool() && !a->as_bool());
  };
  const int64_t menu_items =
      count("menu_items", [&](const Row& row) { return of_org(row) && active(row) && is_none(member(row, "deleted_at")); });
  const int64_t recipes = org_id == SeedIds::cafe_org() ? home_items_with_recipes() : 0;
  int64_t first_order = 0;
  for (const auto& b : branch_set) first_order += static_cast<int64_t>(order_count(db, b));
  // A step is done once its count is above 0. Only the required ones decide can_complete, so
  // missing recipes or an empty team do not block it.
  struct Step {
    const char* key;
    int64_t count;
    bool required;
  };
  const Step steps[] = {
      {"org_profile", is_none(member(org, "logo_url")) ? 0 : 1, false},
      {"branch", static_cast<int64_t>(branch_set.size()), true},
      {"payment_methods", count("payment_methods", [&](const Row& row) { return of_org(row) && active(row); }), true},
      {"categories", count("categories", of_org), true},
      {"menu_items", menu_items, true},
      {"ingredients", count("ingredients", of_org), false},
      {"recipes", recipes, false},
      {"addons", count("addon_items", [&](const Row& row) { return of_org(row) && active(row); }), false},
      {"team", count("users", [&](const Row& row) { return of_org(row) && text_of(row, "role") != std::optional<std::string>("org_admin"); }), false},
      {"first_order", first_order, false},
  };
  Json list = Json::array();
  bool can_complete = true;
  for (const auto& s : steps) {
    Json j = Json::object();
    j.add("count", s.count);
    j.add("done", s.count > 0);
    j.add("key", s.key);
    j.add("required", s.required);
    list.push(std::move(j));
    if (s.required && s.count <= 0) can_complete = false;
  }
  // Completion is a stored state taken from the seed, separate from can_complete, which follows
  // the counts. The seed's record has to carry "completed"; "completed_at" may be missing and is
  // then null.
  const Json seeded = seed().onboarding(org_id);
  Json out = Json::object();
  out.add("can_complete", can_complete);
  out.add("completed", *seeded.find("completed"));
  out.add("completed_at", seeded.find("completed_at") ? *seeded.find("completed_at") : Json());
  out.add("org_id", org_id);
  // Recipes per active menu item, a fraction and not a percentage: 30 recipes for 40 items give
  // 0.75. Without menu items it is 0.
  out.add("recipe_coverage", menu_items > 0 ? static_cast<double>(recipes) / static_cast<double>(menu_items) : 0.0);
  out.add("steps", std::move(list));
  return out;
}

// ---- Margin watch ------------------------------------------------------------------------------------------------

namespace {
// What one item and size sold in one period. The name comes from the last order line met, so it
// can differ from the catalogue's.
struct PairAgg {
  int64_t quantity = 0;
  int64_t revenue = 0;
  std::string item_name;
};
}  // namespace

Json OverviewFigures::margin_watch(MockRequest& r) {
  r.require_cap("orders.read");
  const std::string& branch_id = r.param("branch_id");
  const auto scope = report_branches(r, *r.db, branch_id);
  const auto from = r.q_date_time("from");
  const auto to = r.q_date_time("to");
  // The period to compare with. When there is none, the previous set is empty, and rows then carry
  // a previous quantity of 0 and a null previous margin.
  const auto previous = previous_window(from, to, r.now());
  const auto rows = orders_in(*r.db, scope, from, to);
  const auto prev_rows = previous ? orders_in(*r.db, scope, previous->first, previous->second) : OrderSet{};
  // The branch's target as the financial ledger resolves it (the branch's own,
  // else the organisation's, else the built-in 60), so that home and the
  // ledger judge an item against the same figure.
  const std::optional<std::string> target_branch =
      branch_id == kAllBranchesId ? std::nullopt : std::optional<std::string>(branch_id);
  const double target = resolve_margin_target(*r.db, r.org_id().value_or(SeedIds::cafe_org()), target_branch).first;
  return margin_watch_of(branch_id, from, rows, prev_rows, to, target);
}

// Runs in passes that depend on their order: sum sales by item and size, list the products to
// judge, find the quantity threshold, build rows with signals and totals, then add shares, sort
// and pick the extremes.
Json OverviewFigures::margin_watch_of(const std::string& branch_id, std::optional<Instant> from,
                                      const OrderSet& rows, const OrderSet& previous, std::optional<Instant> to,
                                      double target_pct) {
  // Keeps item and size apart, since the aggregate's map key holds them joined and the cost lookup
  // needs both.
  struct Key {
    std::string id, label;
  };
  auto sales_agg = [&](const OrderSet& list, std::vector<Key>& order) {
    FirstSeenOrder<PairAgg> agg;
    for (const OrderFacts* row : list) {
      if (!row->counted) continue;
      for (const HomeLine& l : lines_of(row->id)) {
        const std::string k = pair_key(l.menu_item_id, l.size_label);
        // Must run before at() below, which creates the entry; afterwards the key would be found
        // and the product would never reach the list.
        if (agg.find(k) == nullptr) order.push_back({l.menu_item_id, l.size_label});
        PairAgg& a = agg.at(k);
        a.quantity += l.quantity;
        a.revenue += l.line_total;
        a.item_name = l.item_name;
      }
    }
    return agg;
  };
  std::vector<Key> now_order, prev_order;
  const auto now = sales_agg(rows, now_order);
  const auto prev = sales_agg(previous, prev_order);
  const bool windowed = from.has_value();

  // The catalogue comes first, so products that did not sell get a row too and can be flagged for
  // removal. Products that sold but are no longer in the catalogue follow, with on_menu false.
  std::vector<Key> keys;
  std::set<std::string> in_catalog;
  for (const auto& [id, label] : home_catalog()) {
    keys.push_back({id, label});
    in_catalog.insert(pair_key(id, label));
  }
  for (const auto& k : now_order) {
    if (in_catalog.count(pair_key(k.id, k.label)) == 0) keys.push_back(k);
  }

  std::vector<int64_t> quantities;
  for (const auto& [k, a] : now.entries) {
    if (a.quantity > 0) quantities.push_back(a.quantity);
  }
  std::sort(quantities.begin(), quantities.end());
  // The upper quartile of what sold; when nothing sold, no quantity reaches it.
  const bool has_threshold = !quantities.empty();
  // Takes an existing quantity, without interpolation: for 2, 5, 8 and 20 the index is 3 * 3 / 4 =
  // 2, so the threshold is 8. A single quantity is its own threshold.
  const int64_t threshold = has_threshold ? quantities[(3 * (quantities.size() - 1)) / 4] : 0;

  // Keeps margin and revenue beside the finished JSON so that the sort and the shares need not
  // read them back. No margin means an unknown cost or nothing sold.
  struct LedgerRow {
    Json json;
    std::optional<int64_t> margin;
    int64_t revenue = 0;
  };
  std::vector<LedgerRow> ledger;
  int64_t open_signals = 0, cost_unknown_rows = 0;
  int64_t t_revenue = 0, t_cost = 0, t_margin = 0, t_prev_margin = 0, t_revenue_unknown = 0, t_costed_revenue = 0,
          t_gap = 0;
  for (const Key& key : keys) {
    const std::string k = pair_key(key.id, key.label);
    const PairAgg* a = now.find(k);
    const PairAgg* b = prev.find(k);
    const bool on_menu = in_catalog.count(k) != 0;
    const int64_t quantity = a ? a->quantity : 0;
    const int64_t revenue = a ? a->revenue : 0;
    const auto unit_cost = home_unit_cost(key.id, key.label);
    // Plain flags and values (not optionals) keep the arithmetic below easy to read.
    const bool has_unit = unit_cost.has_value();
    const int64_t unit = unit_cost.value_or(0);
    // Needs a sale as well as a unit cost, so an unsold product shows null for cost and margin,
    // not a margin of 0 that would rank among the real ones.
    const bool has_cost = has_unit && quantity != 0;
    const int64_t cost = has_cost ? quantity * unit : 0;
    const int64_t margin = revenue - cost;
    // A product given away has a cost but no revenue. It gets no percentage, yet its negative
    // margin can still raise the below-cost signal.
    const bool has_pct = has_cost && revenue > 0;
    const double pct = has_pct ? static_cast<double>(margin) / static_cast<double>(revenue) * 100.0 : 0.0;
    const int64_t prev_quantity = b ? b->quantity : 0;
    const bool has_prev_margin = has_unit && b != nullptr;
    // The previous quantity is priced at the same unit cost as the current one, so a change in
    // margin reflects sales and prices, not a change in cost.
    const int64_t prev_margin = has_prev_margin ? b->revenue - b->quantity * unit : 0;

    Json flags = Json::array();
    auto signal = [&](const char* kind, const char* link, Json params) {
      Json s = Json::object();
      s.add("kind", kind);
      s.add("link", link);
      s.add("params", std::move(params));
      flags.push(std::move(s));
    };
    // A loss outranks a missed target: at most one of these two signals is raised. The loss needs
    // a single sale, the target more than four, so a few sales cannot trigger it.
    if (has_cost && quantity > 0 && margin < 0) {
      Json p = Json::object();
      p.add("margin", margin);
      p.add("revenue", revenue);
      p.add("cost", cost);
      signal("below_cost", "pricing", std::move(p));
    } else if (has_pct && pct < target_pct && quantity > 4) {
      Json p = Json::object();
      p.add("margin_pct", round1(pct));
      p.add("target_pct", target_pct);
      signal("below_target", "pricing", std::move(p));
    }
    // Independent of the pair above, so a strong seller can carry this signal along with either of
    // them.
    if (has_pct && has_threshold && quantity >= threshold && pct < 55 && has_cost && quantity > 4) {
      // The price at which the unit cost is 40 percent, rounded up to the next full 100. A cost of
      // 13000 for 10 sold is 1300 each; 1300 / 0.4 is 3250, which becomes 3300.
      const double suggested = std::ceil(static_cast<double>(cost) / static_cast<double>(quantity) / 0.4 / 100.0) * 100;
      Json p = Json::object();
      p.add("margin_pct", round1(pct));
      p.add("target_pct", target_pct);
      p.add("suggested_price", palvo::numbers::whole_number<int64_t>(suggested, palvo::numbers::Round::TowardZero));
      p.add("last_worked", Json());
      signal("price_candidate", "pricing", std::move(p));
    }
    // Raised only when the period has a start; without one, no sales do not suggest removal. An
    // unsold product without a unit cost gets this signal and the next one.
    if (on_menu && quantity == 0 && windowed) signal("removal_candidate", "studio", Json::object());
    if (on_menu && !has_unit) signal("recipe_incomplete", "studio_recipe", Json::object());
    // Counted here because the flags are moved into the row further down.
    open_signals += static_cast<int64_t>(flags.items().size());

    const SeedItem* item = home_item(key.id);
    std::string name = a ? a->item_name : (item ? item->name_en : "");
    const std::optional<std::string> category_id =
        item ? std::optional(MockSeed::category_id(item->category)) : std::nullopt;
    const SeedCategory* category = category_id ? home_category_of(*category_id) : nullptr;

    Json row = Json::object();
    row.add("menu_item_id", key.id);
    row.add("size_label", key.label);
    row.add("item_name", name);
    row.add("category_id", category_id ? Json(*category_id) : Json());
    row.add("category_name", category ? Json(category->name_en) : Json());
    row.add("quantity_sold", quantity);
    row.add("revenue", revenue);
    row.add("cost", has_cost ? Json(cost) : Json());
    row.add("margin", has_cost ? Json(margin) : Json());
    row.add("margin_pct", has_pct ? Json(pct) : Json());
    row.add("margin_share_pct", Json());
    row.add("prev_quantity", prev_quantity);
    row.add("prev_margin", has_prev_margin ? Json(prev_margin) : Json());
    row.add("on_menu", on_menu);
    row.add("flags", std::move(flags));

    // Revenue is summed over all rows, but cost and margin only where the cost is known, with the
    // matching revenue kept apart for the percentage.
    t_revenue += revenue;
    if (has_cost) {
      t_cost += cost;
      t_costed_revenue += revenue;
      t_margin += margin;
    }
    if (has_prev_margin) t_prev_margin += prev_margin;
    if (!has_cost && quantity > 0) {
      t_revenue_unknown += revenue;
      ++cost_unknown_rows;
    }
    // Adds what the row lacks to reach the target: a revenue of 10000 at a target of 60 needs a
    // margin of 6000, so a margin of 4500 adds 1500. Rows above the target do not offset it.
    if (has_pct && pct < target_pct)
      t_gap += palvo::numbers::whole_number<int64_t>(static_cast<double>(revenue) * (target_pct / 100.0) - static_cast<double>(margin), palvo::numbers::Round::TowardZero);
    ledger.push_back({std::move(row), has_cost ? std::optional<int64_t>(margin) : std::nullopt, revenue});
  }
  // Summed from the previous sales themselves, since a product that sold only then and has left
  // the catalogue has no ledger row.
  int64_t prev_revenue = 0;
  for (const auto& [k, b] : prev.entries) prev_revenue += b.revenue;
  // Shares need the finished total, so they are set after the loop, and before rows are copied
  // into top and bottom. A margin of 1 in 3 gives 333 / 10 = 33.3. With a total of zero or less
  // the shares stay null.
  if (t_margin > 0) {
    for (auto& row : ledger) {
      if (row.margin) {
        set_member(row.json, "margin_share_pct",
                   std::round(static_cast<double>(*row.margin) / static_cast<double>(t_margin) * 1000) / 10);
      }
    }
  }
  // Rows with a margin come first, highest margin first; the others follow by revenue. The first
  // test also ensures that both margins exist when they are compared.
  std::stable_sort(ledger.begin(), ledger.end(), [](const LedgerRow& x, const LedgerRow& y) {
    if (x.margin.has_value() != y.margin.has_value()) return x.margin.has_value();
    if (x.margin) return *x.margin > *y.margin;
    return x.revenue > y.revenue;
  });

  // Points into the ledger, so it is filled only after the sort, which would otherwise move other
  // rows under the pointers.
  std::vector<const LedgerRow*> with_margin;
  for (const auto& row : ledger) {
    if (row.margin) with_margin.push_back(&row);
  }
  Json top = Json::array(), bottom = Json::array();
  for (size_t i = 0; i < with_margin.size() && i < 3; ++i) top.push(with_margin[i]->json);
  // Read from the end, so the lowest margin comes first. With fewer than six rows the two lists
  // overlap: of four, top holds 0, 1, 2 and bottom 3, 2, 1.
  for (size_t i = 0; i < with_margin.size() && i < 3; ++i) bottom.push(with_margin[with_margin.size() - 1 - i]->json);

  Json totals = Json::object();
  totals.add("revenue", t_revenue);
  totals.add("cost_known", t_cost);
  totals.add("margin_known", t_margin);
  // Divides by the revenue of costed rows only. With 1000 in sales, of which 600 has a known cost
  // of 240, the result is 360 / 600 = 60 percent, not 36. It is null when no costed revenue
  // exists.
  totals.add("margin_pct", t_costed_revenue >= 1 ? Json(static_cast<double>(t_margin) / static_cast<double>(t_costed_revenue) * 100.0)
                                                 : Json());
  totals.add("prev_revenue", prev_revenue);
  totals.add("prev_margin_known", t_prev_margin);
  totals.add("revenue_cost_unknown", t_revenue_unknown);
  totals.add("below_target_gap", t_gap);

  Json out = Json::object();
  out.add("branch_id", branch_id);
  out.add("from", opt_instant(from));
  out.add("to", opt_instant(to));
  out.add("top", std::move(top));
  out.add("bottom", std::move(bottom));
  out.add("open_signals", open_signals);
  out.add("rows_cost_unknown", cost_unknown_rows);
  out.add("target_pct", target_pct);
  out.add("totals", std::move(totals));
  return out;
}

}  // namespace palvo::app::mock
