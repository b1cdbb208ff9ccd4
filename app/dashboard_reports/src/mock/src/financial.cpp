/*
 * Computes the demo's financial reports: a margin ledger with advice flags, repricing suggestions,
 * peak days and hours, a time series, and sales by channel and payment method. Most of them start
 * from `report_orders`, which picks the dated orders of a window; `sku_sales` folds their lines
 * per item and size and attaches a cost derived from the seed's menu price. The ledger joins those
 * sales with the catalogue, the margin target and the stored decisions, which can hide a flag.
 * Repricing works from menu prices and today's costs without looking at sales. Money is in
 * piastres, while the seed's prices are in pounds and are multiplied by 100 on the way in.
 */
#include "palvo/app/mock/margin_targets.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

constexpr const char* kAllBranches = "00000000-0000-0000-0000-000000000000";
constexpr int64_t kDay = 86400;

double round1(double x) {
  return std::round(x * 10) / 10;
}
// Up to the next whole pound. A price that meets a target exactly (3200 / 0.32)
// comes out of the division a hair above the pound; that hair must not add one.
double ceil_pound(double piastres) {
  // Takes and returns piastres: 10,001 becomes 10,100, while 10,000 stays as it is.
  return std::ceil(piastres / 100 - 1e-9) * 100;
}
int64_t seconds_between(Instant a, Instant b) {
  return std::chrono::duration_cast<std::chrono::seconds>(b - a).count();
}
// The floor of 0.01 day, 864 seconds, lets callers divide by the result even when the window is
// empty or runs backwards.
double days_between(Instant a, Instant b) {
  return std::max(static_cast<double>(seconds_between(a, b)) / kDay, 0.01);
}
const SeedItem* item_of(const std::string& menu_item_id) {
  return home_item(menu_item_id);
}

// Today's cost: hot and iced drinks cost 6 % more than when the seed was laid
// down, the avocado item 12 % more; rounded to 25 piastres.
int64_t current_cost(const std::string& menu_item_id, int64_t unit) {
  const SeedItem* item = item_of(menu_item_id);
  // An item the seed doesn't know keeps its cost apart from the rounding.
  double f = 1;
  if (item != nullptr) {
    const std::string_view category = item->category;
    if (category == "hot" || category == "iced") f = 1.06;
    else if (std::string_view(item->key) == "avocado") f = 1.12;
  }
  // A hot drink at 900 becomes 954, which is 38.16 steps of 25 and so 950.
  return palvo::numbers::whole_number<long long>(static_cast<double>(unit) * f / 25) * 25;
}

// Ingredient price histories behind the two cost spikes the ledger reports.
const std::vector<int64_t> kAvocadoPrices = {3500, 3600, 3800, 4100};
const std::vector<int64_t> kWholeMilkPrices = {3800, 3950, 4100, 4300};

// Gives the ingredient and its rise for the two sizes tied to a price history, and nothing for
// others. Avocados go from 3500 to 4100, a rise of 17.1 %, and whole milk from 3800 to 4300, or
// 13.2 %.
std::optional<Json> cost_spike(const Sku& sku) {
  const SeedItem* item = item_of(sku.first);
  if (item == nullptr) return std::nullopt;
  const std::string_view key = item->key;
  auto spike = [](const char* ingredient, const std::vector<int64_t>& prices) {
    Json p = Json::object();
    p.add("ingredient", ingredient);
    p.add("pct", round1(streak_pct(prices)));
    return p;
  };
  if (key == "avocado" && sku.second == "one_size") return spike("Avocados", kAvocadoPrices);
  if (key == "latte" && sku.second == "Regular") return spike("Whole milk", kWholeMilkPrices);
  return std::nullopt;
}

Json signal(const char* kind, const char* link, Json params) {
  Json s = Json::object();
  s.add("kind", kind);
  s.add("link", link);
  s.add("params", std::move(params));
  return s;
}

}  // namespace

// A percentage with one decimal: 1 of 3 gives 333.3, rounded to 333 and so 33.3. `whole` must not
// be zero; the callers here make sure of that before they call.
double pct_tenths(double part, double whole) { return std::round(part / whole * 1000) / 10; }

// The cost of one unit in piastres, or nothing when the item is unknown, has no recipe, or has
// several sizes and none carries this label. Callers must keep "unknown" apart from zero, since a
// zero cost would show up as pure margin.
std::optional<int64_t> fin_unit_cost(const std::string& menu_item_id, const std::string& size_label) {
  const SeedItem* item = item_of(menu_item_id);
  if (item == nullptr) return std::nullopt;
  const std::string_view key = item->key;
  if (key == "v60" || key == "shakshuka") return std::nullopt;  // no recipe yet
  const SeedSize* size = nullptr;
  if (item->sizes.size() == 1) {
    size = &item->sizes.front();  // one size whatever the label says
  } else {
    for (const SeedSize& s : item->sizes) {
      if (size_label == s.label) {
        size = &s;
        break;
      }
    }
  }
  if (size == nullptr) return std::nullopt;
  static const std::pair<const char*, double> ratios[] = {{"hot", 0.24},    {"iced", 0.27},    {"tea", 0.22},
                                                          {"juice", 0.36},  {"bakery", 0.38},  {"dessert", 0.33},
                                                          {"breakfast", 0.41}};
  // Used for a category that isn't in the table.
  double ratio = 0.3;
  for (const auto& [category, r] : ratios) {
    if (std::string_view(item->category) == category) ratio = r;
  }
  // A hot drink at 65 pounds costs 6500 * 0.24 = 1560, which is 62.4 steps of 25 and so 1550.
  return palvo::numbers::whole_number<long long>(static_cast<double>(size->price) * 100 * ratio / 25) * 25;
}

// Built on the first call and then shared. It keeps the catalogue's order, which is also the order
// in which the ledger and repricing leave rows that tie.
const std::vector<Sku>& fin_catalog_skus() {
  // The double Turkish coffee is no longer on the menu: the ledger shows it
  // only when it sold, and repricing leaves it out.
  static const std::vector<Sku> skus = [] {
    std::vector<Sku> out;
    const Sku off_menu{MockSeed::menu_item_id("turkish"), "Double"};
    for (const auto& sku : home_catalog()) {
      if (sku != off_menu) out.push_back(sku);
    }
    return out;
  }();
  return skus;
}

// The percentage rise over the unbroken run of increases that ends at the last price. For 4000,
// 3900, 4000, 4400 the run starts at 3900 and gives 12.8 %. An equal or lower last price ends the
// run at once and gives 0, as do lists of fewer than two prices.
double streak_pct(const std::vector<int64_t>& p) {
  const size_t n = p.size();
  size_t j = 0;
  for (size_t i = n; i-- > 1;) {
    if (p[i - 1] >= p[i]) break;
    ++j;
  }
  if (j == 0) return 0;
  // `j` counts the steps of the run, so this is the price just before its first increase.
  const auto base = static_cast<double>(p[n - 1 - j]);
  return (static_cast<double>(p[n - 1]) - base) / base * 100;
}

OrderSet report_orders(OrderFigures& figures, MockDb& db, const std::vector<std::string>& branch_ids,
                       std::optional<Instant> from, std::optional<Instant> to) {
  OrderSet out;
  // The orders are fetched without bounds and the window is applied below, so both ends are
  // compared in the same whole milliseconds.
  for (const OrderFacts* order : figures.orders_in(db, branch_ids, std::nullopt, std::nullopt)) {
    if (!order->dated) continue;
    // Whole milliseconds, an instant before the epoch going to the earlier one.
    const int64_t at = epoch_ms(order->created_at);
    // Both ends are included, and a missing bound leaves that side open.
    if ((from && at < epoch_ms(*from)) || (to && at > epoch_ms(*to))) continue;
    out.push_back(order);
  }
  return out;
}

// Adds up payments per method over counted orders. An order paid in two ways adds each part to its
// own method, and methods stay in the order in which they first appear.
Json report_revenue_by_method(const OrderSet& orders) {
  std::vector<std::pair<std::string, int64_t>> by;
  for (const OrderFacts* order : orders) {
    if (!order->counted) continue;
    for (const auto& leg : order->by_stored_method) {
      auto it = std::find_if(by.begin(), by.end(), [&](const auto& e) { return e.first == leg.first; });
      if (it == by.end()) it = by.insert(by.end(), {leg.first, 0});
      it->second += leg.second;
    }
  }
  Json out = Json::object();
  for (const auto& [method, amount] : by) out.add(method, amount);
  return out;
}

// Checks a single branch before the list is built: it must exist, not be deleted and, unless the
// persona is the platform, belong to the request's organisation. `kAllBranches` skips these checks
// and goes straight to `report_branches`.
std::vector<std::string> report_branch_ids(const MockRequest& request, MockDb& db, const std::string& branch_id) {
  if (branch_id != kAllBranches) {
    const Row* row = db.table("branches").find(branch_id);
    if (row == nullptr || !is_none(member(*row, "deleted_at"))) request.not_found("Branch not found");
    if (request.persona != Persona::platform && text_of(*row, "org_id") != request.org_id())
      request.fail(MockResponse::forbidden("Branch belongs to a different org"));
  }
  return report_branches(request, db, branch_id);
}

// The platform persona may ask for any organisation, others only for their own.
void report_require_org(const MockRequest& request, const std::optional<std::string>& org_id) {
  if (request.persona != Persona::platform && persona_org_id(request.persona) != org_id)
    request.fail(MockResponse::forbidden("Not your org"));
}

std::vector<std::pair<Sku, SkuAgg>> FinancialFigures::sku_sales(MockDb& db, const std::vector<std::string>& branch_ids,
                                                                 std::optional<Instant> from, std::optional<Instant> to,
                                                                 bool current) {
  std::vector<std::pair<Sku, SkuAgg>> out;
  // Maps a size to its index in `out`, which keeps the order of first sale. An index stays valid
  // while the vector grows; a pointer would not.
  std::map<Sku, size_t> at;
  for (const OrderFacts* order : report_orders(*figures_, db, branch_ids, from, to)) {
    if (!order->counted) continue;
    for (const HomeLine& line : figures_->lines_of(order->id)) {
      Sku sku{line.menu_item_id, line.size_label};
      // `out.size()` is the index the new entry is about to get; for a size already seen, emplace
      // leaves the stored index alone.
      auto [it, fresh] = at.emplace(sku, out.size());
      if (fresh) out.push_back({std::move(sku), SkuAgg{}});
      SkuAgg& agg = out[it->second].second;
      agg.quantity += line.quantity;
      agg.revenue += line.line_total;
    }
  }
  for (auto& [sku, agg] : out) {
    // The cost is worked out once per size, after the quantities are complete. Without a unit cost
    // it stays unset instead of becoming zero.
    auto unit = fin_unit_cost(sku.first, sku.second);
    if (unit && current) unit = current_cost(sku.first, *unit);
    agg.cost = unit ? std::optional<int64_t>(agg.quantity * *unit) : std::nullopt;
  }
  return out;
}

Json FinancialFigures::window(MockDb& db, const std::vector<std::string>& branch_ids, const Sku& sku, Instant from,
                              Instant to) {
  // A size that didn't sell keeps zero quantity and revenue and an unset cost, so cost and margin
  // come out as null.
  SkuAgg agg;
  for (auto& [s, a] : sku_sales(db, branch_ids, from, to)) {
    if (s == sku) agg = a;
  }
  const double days = days_between(from, to);
  // Plain flags and values rather than optionals keep the arithmetic readable.
  const bool has_cost = agg.cost.has_value();
  const int64_t cost = agg.cost.value_or(0);
  const int64_t margin = agg.revenue - cost;
  Json w = Json::object();
  w.add("window_days", round1(days));
  w.add("quantity", agg.quantity);
  w.add("revenue", agg.revenue);
  w.add("cost", has_cost ? Json(cost) : Json());
  w.add("margin", has_cost ? Json(margin) : Json());
  w.add("margin_pct", has_cost && agg.revenue > 0
                          ? Json(pct_tenths(static_cast<double>(margin), static_cast<double>(agg.revenue)))
                          : Json());
  // Two decimals: 45 sold in 28 days gives 1.61.
  w.add("qty_per_day", std::round(static_cast<double>(agg.quantity) / days * 100) / 100);
  return w;
}

// Registers the table on first use; its rows come from the function below, which holds `this` and
// the database pointer, so both must outlive the table. `window` doesn't read this table, so the
// baselines can be computed while the rows are being built.
MockTable& FinancialFigures::decisions(MockDb& db) {
  if (!db.has_table("insights_decisions")) {
    MockDb* database = &db;
    db.lazy_table("insights_decisions", [this, database] {
      // One decision to seed. `hours` is its age, and an unset `branch` makes it count for the
      // whole organisation.
      struct Seeded {
        const char* key;
        const char* item;
        int hours;
        const char* kind;
        const char* action;
        std::string by;
        std::optional<std::string> branch;
        Json detail;
      };
      auto detail = [](std::initializer_list<std::pair<const char*, Json>> kv) {
        Json d = Json::object();
        for (const auto& [k, v] : kv) d.add(k, v);
        return d;
      };
      const std::vector<Seeded> seeded = {
          {"avocado-spike", "avocado", 698, "cost_spike", "acted", SeedIds::owner(), std::nullopt,
           detail({{"ingredient", Json("Avocados")}, {"pct", Json(9.4)}})},
          {"croissant-target", "croissant", 507, "below_target", "acted", SeedIds::owner(), std::nullopt,
           detail({{"margin_pct", Json(58.3)}, {"target_pct", Json(68.0)}})},
          {"hibiscus-removal", "hibiscus", 293, "removal_candidate", "dismissed", SeedIds::manager(),
           SeedIds::zamalek(), Json::object()},
          {"banana-target", "banana_bread", 52, "below_target", "snoozed", SeedIds::user("heliopolis-manager"),
           std::nullopt, detail({{"margin_pct", Json(66.9)}, {"target_pct", Json(68.0)}})},
          {"tart-target", "lemon_tart", 5, "below_target", "snoozed", SeedIds::owner(), std::nullopt,
           detail({{"margin_pct", Json(66.7)}, {"target_pct", Json(68.0)}})},
      };
      std::vector<Row> rows;
      for (const auto& s : seeded) {
        const std::string id = MockSeed::menu_item_id(s.item);
        const SeedItem* item = item_of(id);
        const Sku sku{id, "one_size"};
        // Counted back from the seed's own time, not from `db.clock.now`: 698 hours is 29 days and
        // 2 hours before it.
        const Instant created = database->seed().now() - std::chrono::hours(s.hours);
        const std::vector<std::string> branches =
            s.branch ? std::vector<std::string>{*s.branch} : SeedIds::cafe_branches();
        Row r = Json::object();
        r.add("id", mock_uuid(std::string("insights:decision:") + s.key));
        r.add("org_id", SeedIds::cafe_org());
        r.add("branch_id", s.branch ? Json(*s.branch) : Json());
        r.add("menu_item_id", id);
        r.add("size_label", "one_size");
        r.add("item_name", item != nullptr ? item->name_en : "");
        r.add("signal_kind", s.kind);
        r.add("action", s.action);
        r.add("detail", s.detail);
        // The baseline is the item's sales over the 28 days that end at the decision.
        r.add("baseline", window(*database, branches, sku, created - std::chrono::hours(24 * 28), created));
        r.add("created_by", s.by);
        r.add("created_at", iso(created));
        rows.push_back(std::move(r));
      }
      return rows;
    });
  }
  return db.table("insights_decisions");
}

// Picks the decisions that apply to a report: those for the whole organisation, plus those of the
// requested branch. The dismissed hibiscus decision at one branch therefore hides nothing when all
// branches are asked for. The pointers lead into the table and are meant for immediate use.
std::vector<const Row*> FinancialFigures::suppressions(MockDb& db, const std::string& org_id,
                                                       const std::optional<std::string>& branch) {
  std::vector<const Row*> out;
  for (const Row& row : decisions(db).view()) {
    if (text_of(row, "org_id") != org_id) continue;
    const auto b = text_of(row, "branch_id");
    if (!b || (branch && *b == *branch)) out.push_back(&row);
  }
  return out;
}

Json FinancialFigures::ledger(MockDb& db, const std::string& branch_id, const std::vector<std::string>& branch_ids,
                              bool current, std::optional<Instant> from, const std::string& org_id,
                              std::optional<Instant> to) {
  const Instant now = db.clock.now;
  const std::optional<std::string> target_branch =
      branch_id == kAllBranches ? std::nullopt : std::optional<std::string>(branch_id);
  const auto [t, source] = resolve_margin_target(db, org_id, target_branch);
  // Sales and catalogue are read for this organisation only; any other gets a ledger with no rows
  // and zero totals.
  const bool seeded_org = org_id == SeedIds::cafe_org();
  const auto cur = seeded_org ? sku_sales(db, branch_ids, from, to, current) : decltype(sku_sales(db, {}, {}, {})){};
  std::vector<std::pair<Sku, SkuAgg>> prev;
  // The comparison period has the same length and ends where this one starts, so a week is set
  // against the week before. Without both bounds there is none, and the previous figures stay
  // empty.
  if (seeded_org && from && to && *to > *from) prev = sku_sales(db, branch_ids, *from - (*to - *from), *from);
  std::optional<double> days;
  // An open end counts up to now. Without a start `days` stays unset, which rules out the modelled
  // price below.
  if (from) days = days_between(*from, to.value_or(now));

  auto find = [](const auto& list, const Sku& sku) -> const SkuAgg* {
    for (const auto& [s, a] : list) {
      if (s == sku) return &a;
    }
    return nullptr;
  };
  std::vector<Sku> skus;
  std::set<Sku> known;
  if (seeded_org) {
    for (const Sku& sku : fin_catalog_skus()) {
      skus.push_back(sku);
      known.insert(sku);
    }
  }
  // Copied before the sold sizes are added to `known`, because it answers later whether a size is
  // on the menu.
  std::set<Sku> catalog(known);
  for (const auto& [sku, a] : cur) {
    // A size that sold but isn't in the catalogue still gets a row, after the catalogue's own.
    if (known.insert(sku).second) skus.push_back(sku);
  }

  // One ledger row in progress. An unset optional means "not known" and leaves its key out of the
  // output, so it can't be mistaken for zero.
  struct Working {
    Sku sku;
    bool on_menu = true;
    int64_t quantity = 0, revenue = 0, prev_quantity = 0;
    std::optional<int64_t> cost, margin, prev_margin;
    std::optional<double> margin_pct, share, popularity;
    std::optional<std::string> cls;
    Json flags = Json::array();
  };
  std::vector<Working> rows;
  for (const Sku& sku : skus) {
    Working w;
    w.sku = sku;
    w.on_menu = catalog.count(sku) != 0;
    const SkuAgg* a = find(cur, sku);
    const SkuAgg* p = find(prev, sku);
    if (a != nullptr) {
      w.quantity = a->quantity;
      w.revenue = a->revenue;
      w.cost = a->cost;
      if (w.cost) {
        w.margin = w.revenue - *w.cost;
        // Left unrounded, so the comparisons with the target use the exact value; the flags round
        // it for display.
        if (w.revenue > 0) w.margin_pct = static_cast<double>(*w.margin) / static_cast<double>(w.revenue) * 100;
      }
    }
    if (p != nullptr) {
      w.prev_quantity = p->quantity;
      if (p->cost) w.prev_margin = p->revenue - *p->cost;
    }
    rows.push_back(std::move(w));
  }

  std::vector<int64_t> sold;
  for (const auto& w : rows) {
    if (w.quantity > 0) sold.push_back(w.quantity);
  }
  std::sort(sold.begin(), sold.end());
  // The lower upper quartile of what sold; when nothing sold, no quantity reaches it.
  const bool has_threshold = !sold.empty();
  // Quantities 2, 4, 6, 8, 20 give index 3 * 4 / 4 = 3, so the threshold is 8.
  const int64_t threshold = has_threshold ? sold[3 * (sold.size() - 1) / 4] : 0;

  const auto decided = suppressions(db, org_id, target_branch);
  // A decision hides a flag of the same kind on the same item and size, whatever its action and
  // however old it is.
  auto suppressed = [&](const Working& w, const char* kind) {
    for (const Row* d : decided) {
      if (text_of(*d, "menu_item_id") == w.sku.first && text_of(*d, "size_label") == w.sku.second &&
          text_of(*d, "signal_kind") == kind)
        return true;
    }
    return false;
  };
  // True when someone acted on this item and size more than 24 hours ago, whichever signal it was
  // about. It selects the modelled price below.
  auto worked_before = [&](const Working& w) {
    for (const Row* d : decided) {
      if (text_of(*d, "menu_item_id") != w.sku.first || text_of(*d, "size_label") != w.sku.second) continue;
      if (text_of(*d, "action") != "acted") continue;
      const auto at = parse_iso(text_of(*d, "created_at").value_or(""));
      if (at && *at + std::chrono::hours(24) < now) return true;
    }
    return false;
  };

  for (auto& w : rows) {
    auto add = [&](const char* kind, const char* link, Json params) {
      if (!suppressed(w, kind)) w.flags.push(signal(kind, link, std::move(params)));
    };
    // A loss is reported from the first unit sold and takes the place of the below-target flag,
    // which needs five sales.
    if (w.margin && w.quantity >= 1 && *w.margin < 0) {
      Json p = Json::object();
      p.add("margin", *w.margin);
      p.add("revenue", w.revenue);
      p.add("cost", *w.cost);
      add("below_cost", "pricing", std::move(p));
    } else if (w.margin_pct && *w.margin_pct < t && w.quantity >= 5) {
      Json p = Json::object();
      p.add("margin_pct", round1(*w.margin_pct));
      p.add("target_pct", t);
      add("below_target", "pricing", std::move(p));
    }
    // Independent of the two flags above, so it can join them. It wants a strong seller, at or
    // above the quartile and with at least five sold, whose margin is more than 5 points under the
    // target.
    if (w.margin_pct && has_threshold && w.quantity >= threshold && *w.margin_pct < t - 5 && w.cost && w.quantity >= 5) {
      const auto q = static_cast<double>(w.quantity);
      const double u = static_cast<double>(*w.cost) / q;
      // The price at which the unit cost leaves exactly the target margin: a cost of 1600 with a
      // target of 68 needs 1600 / 0.32 = 5000.
      double v = u / (1 - t / 100);
      Json p = Json::object();
      p.add("margin_pct", round1(*w.margin_pct));
      p.add("target_pct", t);
      if (worked_before(w) && days && w.revenue > 0) {
        // `A` is the average price paid, `C` the units sold per day and `D` the margin earned per
        // day at that price.
        const double A = static_cast<double>(w.revenue) / q;
        const double C = q / *days;
        const double D = (A - u) * C;
        double B = A + 100;
        v = std::max(v, B);
        // The search stops at the target price or at 25 % above today's, whichever is lower. The
        // small addition keeps a candidate that lands exactly on the limit from being lost to
        // rounding.
        const double E = std::min(1.25 * A, v) + 0.001;
        // Starts from today's price, so if no step earns more, the suggestion is that price
        // rounded up to a pound and the expected gain is 0.
        double best_price = ceil_pound(A), best_margin = D;
        for (; B <= E; B += 100) {
          // The margin per day at price `B`, with demand falling as the price rises. From 5000
          // with a unit cost of 2000 and 10 sold a day, a step to 5100 keeps about 97.7 % of the
          // sales and earns 30,272 instead of 30,000.
          const double I = (B - u) * C * std::pow(B / A, -1.2);
          if (I > best_margin) {
            best_price = ceil_pound(B);
            best_margin = I;
          }
        }
        p.add("suggested_price", palvo::numbers::whole_number<int64_t>(best_price, palvo::numbers::Round::TowardZero));
        p.add("last_worked", true);
        p.add("elasticity", -1.2);
        p.add("expected_margin_per_day_delta", palvo::numbers::whole_number<int64_t>(best_margin - D));
      } else {
        // With no earlier action to build on, the target price itself is suggested and no gain is
        // forecast.
        p.add("suggested_price", static_cast<int64_t>(ceil_pound(v)));
        p.add("last_worked", Json());
      }
      add("price_candidate", "pricing", std::move(p));
    }
    // Needs a start date and a size that is still on the menu; no sales in an open-ended period
    // raise no flag.
    if (w.on_menu && w.quantity == 0 && from) add("removal_candidate", "studio", Json::object());
    if (w.on_menu && !fin_unit_cost(w.sku.first, w.sku.second)) add("recipe_incomplete", "studio_recipe", Json::object());
    if (w.quantity > 0) {
      if (auto spike = cost_spike(w.sku)) add("cost_spike", "studio_recipe", std::move(*spike));
    }
  }

  int64_t revenue = 0, cost_known = 0, margin_known = 0, revenue_known = 0, revenue_unknown = 0, prev_revenue = 0,
          prev_margin = 0, gap = 0, cost_unknown_rows = 0;
  for (const auto& w : rows) {
    revenue += w.revenue;
    cost_known += w.cost.value_or(0);
    margin_known += w.margin.value_or(0);
    if (w.cost) revenue_known += w.revenue;
    // Revenue without a known cost is kept apart, so it doesn't distort the overall margin
    // percentage.
    if (w.quantity > 0 && !w.cost) {
      revenue_unknown += w.revenue;
      ++cost_unknown_rows;
    }
    prev_margin += w.prev_margin.value_or(0);
    // The gap is the margin missing to reach the target, summed over the rows below it: revenue
    // 10,000 at a target of 68 with a margin of 6000 adds 800. Rows above the target don't offset
    // it.
    if (w.margin && w.margin_pct && *w.margin_pct < t)
      gap += palvo::numbers::whole_number<int64_t>(t / 100 * static_cast<double>(w.revenue) - static_cast<double>(*w.margin), palvo::numbers::Round::TowardZero);
  }
  for (const auto& [s, a] : prev) prev_revenue += a.revenue;
  // Shares are given only when the known margins add up to more than zero. This has to follow the
  // loop above, which completes the sum.
  if (margin_known > 0) {
    for (auto& w : rows) {
      if (w.margin) w.share = pct_tenths(static_cast<double>(*w.margin), static_cast<double>(margin_known));
    }
  }
  // Rows that sold and have a known margin form the group for the classes: `n` rows, `Q` units and
  // `S` margin. Others get no class.
  int64_t n = 0, Q = 0, S = 0;
  for (const auto& w : rows) {
    if (w.quantity > 0 && w.margin) {
      ++n;
      Q += w.quantity;
      S += *w.margin;
    }
  }
  if (n > 0) {
    const double avg = Q >= 1 ? static_cast<double>(S) / static_cast<double>(Q) : 0;
    for (auto& w : rows) {
      if (w.quantity <= 0 || !w.margin) continue;
      const double share = static_cast<double>(w.quantity) / static_cast<double>(std::max<int64_t>(Q, 1));
      w.popularity = pct_tenths(static_cast<double>(w.quantity), static_cast<double>(std::max<int64_t>(Q, 1)));
      // Popular means at least 70 % of an even share: with 10 rows an even share is 10 %, so 7 %
      // is enough. Profitable means a margin per unit no lower than the group's average.
      const bool popular = share >= 0.7 / static_cast<double>(n);
      const bool profitable = static_cast<double>(*w.margin) / static_cast<double>(w.quantity) >= avg;
      w.cls = popular ? (profitable ? "star" : "workhorse") : (profitable ? "challenge" : "dog");
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Working& x, const Working& y) {
    // Rows with a known margin come first, highest margin on top; the rest follow by revenue.
    // Comparing presence first keeps a missing margin from being read.
    if (x.margin.has_value() != y.margin.has_value()) return x.margin.has_value();
    if (x.margin) return *x.margin > *y.margin;
    return x.revenue > y.revenue;
  });

  Json out_rows = Json::array();
  for (auto& w : rows) {
    const SeedItem* item = item_of(w.sku.first);
    Json r = Json::object();
    if (item != nullptr) r.add("category_id", MockSeed::category_id(item->category));
    if (w.cls) r.add("class", *w.cls);
    if (w.cost) r.add("cost", *w.cost);
    r.add("flags", std::move(w.flags));
    r.add("item_name", item != nullptr ? item->name_en : "");
    if (w.margin) r.add("margin", *w.margin);
    if (w.margin_pct) r.add("margin_pct", *w.margin_pct);
    if (w.share) r.add("margin_share_pct", *w.share);
    r.add("menu_item_id", w.sku.first);
    r.add("on_menu", w.on_menu);
    if (w.popularity) r.add("popularity_pct", *w.popularity);
    if (w.prev_margin) r.add("prev_margin", *w.prev_margin);
    r.add("prev_quantity", w.prev_quantity);
    r.add("quantity_sold", w.quantity);
    r.add("revenue", w.revenue);
    r.add("size_label", w.sku.second);
    out_rows.push(std::move(r));
  }
  Json totals = Json::object();
  totals.add("below_target_gap", gap);
  totals.add("cost_known", cost_known);
  totals.add("margin_known", margin_known);
  // Divides by the revenue of rows with a known cost only, and leaves the key out when there is
  // none.
  if (revenue_known >= 1)
    totals.add("margin_pct", static_cast<double>(margin_known) / static_cast<double>(revenue_known) * 100);
  totals.add("prev_margin_known", prev_margin);
  totals.add("prev_revenue", prev_revenue);
  totals.add("revenue", revenue);
  totals.add("revenue_cost_unknown", revenue_unknown);

  Json out = Json::object();
  out.add("branch_id", branch_id);
  out.add("cost_basis", current ? "current" : "snapshot");
  if (from) out.add("from", iso(*from));
  out.add("rows", std::move(out_rows));
  out.add("rows_cost_unknown", cost_unknown_rows);
  out.add("target_pct", t);
  out.add("target_source", source);
  if (to) out.add("to", iso(*to));
  out.add("totals", std::move(totals));
  return out;
}

// Suggests a new price for each menu size whose margin, at its menu price and today's cost, is
// under the target. Sizes without a cost are counted as considered and as unknown but get no
// suggestion.
Json FinancialFigures::repricing(MockDb& db, const std::string& branch_id, const std::string& org_id) {
  const std::optional<std::string> target_branch =
      branch_id == kAllBranches ? std::nullopt : std::optional<std::string>(branch_id);
  const auto [t, source] = resolve_margin_target(db, org_id, target_branch);
  int64_t considered = 0, unknown = 0;
  std::vector<std::pair<int64_t, Json>> suggestions;
  if (org_id == SeedIds::cafe_org()) {
    for (const Sku& sku : fin_catalog_skus()) {
      const SeedItem* item = item_of(sku.first);
      if (item == nullptr || item->sizes.empty()) continue;
      // The first size stands in when no label matches.
      const SeedSize* size = &item->sizes.front();
      if (item->sizes.size() > 1) {
        for (const auto& s : item->sizes) {
          if (sku.second == s.label) size = &s;
        }
      }
      const int64_t price = static_cast<int64_t>(size->price) * 100;
      if (price <= 0) continue;
      ++considered;
      const auto unit = fin_unit_cost(sku.first, sku.second);
      if (!unit) {
        ++unknown;
        continue;
      }
      const int64_t cost = current_cost(sku.first, *unit);
      const double pct = static_cast<double>(price - cost) * 100 / static_cast<double>(price);
      if (pct >= t) continue;
      // At a target of 68, a cost of 1600 and a price of 4500 leave 64.4 %, so 5000 is suggested,
      // an uplift of 500. `ceil_pound` absorbs the tiny division error that would otherwise turn
      // this into 5100.
      const auto suggested =
          palvo::numbers::whole_number<int64_t>(ceil_pound(static_cast<double>(cost) / (1 - t / 100)), palvo::numbers::Round::TowardZero);
      Json s = Json::object();
      s.add("below_cost", price < cost);
      s.add("cost", cost);
      s.add("current_price", price);
      s.add("item_name", item->name_en);
      s.add("margin_pct", round1(pct));
      s.add("menu_item_id", sku.first);
      s.add("size_label", sku.second);
      s.add("suggested_price", suggested);
      s.add("target_pct", t);
      s.add("uplift", suggested - price);
      suggestions.emplace_back(suggested - price, std::move(s));
    }
  }
  // The largest uplift comes first, and ties keep the catalogue's order.
  std::stable_sort(suggestions.begin(), suggestions.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  Json list = Json::array();
  for (auto& [u, s] : suggestions) list.push(std::move(s));
  Json out = Json::object();
  out.add("branch_id", branch_id);
  out.add("skus_considered", considered);
  out.add("skus_cost_unknown", unknown);
  out.add("suggestions", std::move(list));
  out.add("target_pct", t);
  out.add("target_source", source);
  return out;
}

namespace {

// The sales of a set of orders folded into one slot of the week or the day.
struct Bucket {
  // `voided` counts voided orders, and the other sums come from counted orders only. `line_items`
  // adds up quantities, not lines.
  int64_t orders = 0, revenue = 0, voided = 0, discount = 0, tax = 0, line_items = 0, addons = 0;
};

// One point per slot: the sums, the averages per calendar day the slot occurred
// on, and the slot's shares of the whole.
Json peak_points(const std::vector<Bucket>& buckets, const std::vector<int64_t>& days, const char* slot_key) {
  int64_t total_revenue = 0, total_orders = 0;
  for (const Bucket& b : buckets) {
    total_revenue += b.revenue;
    total_orders += b.orders;
  }
  auto share = [](int64_t part, int64_t whole) {
    return whole == 0 ? 0.0 : pct_tenths(static_cast<double>(part), static_cast<double>(whole));
  };
  Json out = Json::array();
  for (size_t i = 0; i < buckets.size(); ++i) {
    const Bucket& b = buckets[i];
    // A slot that didn't occur in the window has 0 days; using 1 avoids dividing by zero. `days`
    // must have an entry for each bucket.
    const auto n = static_cast<double>(std::max<int64_t>(days[i], 1));
    Json p = Json::object();
    p.add("addons", b.addons);
    p.add("avg_orders_per_day", std::round(static_cast<double>(b.orders) / n * 100) / 100);
    p.add("avg_revenue_per_day", palvo::numbers::whole_number<int64_t>(static_cast<double>(b.revenue) / n));
    // The slot's key goes where it falls alphabetically: "day_of_week" before "discount", "hour"
    // after it.
    const bool day_first = std::string_view(slot_key) == "day_of_week";
    if (day_first) p.add(slot_key, static_cast<int64_t>(i));
    p.add("discount", b.discount);
    if (!day_first) p.add(slot_key, static_cast<int64_t>(i));
    p.add("line_items", b.line_items);
    p.add("orders", b.orders);
    p.add("orders_pct", share(b.orders, total_orders));
    p.add("revenue", b.revenue);
    p.add("revenue_pct", share(b.revenue, total_revenue));
    p.add("tax", b.tax);
    p.add("voided", b.voided);
    out.push(std::move(p));
  }
  return out;
}

// Cairo's wall date of an instant, as whole days since the epoch.
int64_t wall_day(Instant at) {
  // Rounds down instead of towards zero, so a time before the epoch belongs to the earlier day.
  return std::chrono::floor<std::chrono::days>(MockClock::wall(at)).time_since_epoch().count();
}

}  // namespace

// Folds the orders of the window into the slot `slot_of` gives each order.
template <typename SlotOf>
static std::vector<Bucket> fold(OrderFigures& figures, MockDb& db, const std::vector<std::string>& branch_ids,
                                Instant from, Instant to, size_t slots, SlotOf slot_of) {
  std::vector<Bucket> buckets(slots);
  for (const OrderFacts* order : report_orders(figures, db, branch_ids, from, to)) {
    // The index isn't checked, so `slot_of` must return less than `slots`.
    Bucket& b = buckets[slot_of(order->created_at)];
    // Tested before `counted`, so a voided order is tallied whatever that flag says, and it adds
    // nothing to the money sums.
    if (order->status == "voided") {
      ++b.voided;
      continue;
    }
    if (!order->counted) continue;
    ++b.orders;
    b.revenue += order->total;
    b.discount += order->discount;
    b.tax += order->tax;
    for (const HomeLine& line : figures.lines_of(order->id)) {
      b.line_items += line.quantity;
      b.addons += line.addons;
    }
  }
  return buckets;
}

Json FinancialFigures::peak_days(MockDb& db, const std::vector<std::string>& branch_ids, Instant from, Instant to) {
  // Sunday 0 … Saturday 6, on Cairo's wall clock.
  auto day_of = [](Instant at) { return static_cast<size_t>(civil(MockClock::wall(at)).weekday % 7); };
  const auto buckets = fold(*figures_, db, branch_ids, from, to, 7, day_of);
  // How often each weekday occurs among the wall dates of the window, both ends included
  // (1970-01-01 was a Thursday).
  std::vector<int64_t> counts(7, 0);
  // Day 0 gives 11 % 7 = 4, Thursday, and day -1 gives 10 % 7 = 3, Wednesday. Adding 7 keeps the
  // index from going negative.
  for (int64_t d = wall_day(from); d <= wall_day(to); ++d) ++counts[static_cast<size_t>(((d % 7) + 7 + 4) % 7)];
  return peak_points(buckets, counts, "day_of_week");
}

Json FinancialFigures::peak_hours(MockDb& db, const std::vector<std::string>& branch_ids, Instant from, Instant to) {
  auto hour_of = [](Instant at) { return static_cast<size_t>(civil(MockClock::wall(at)).hour); };
  const auto buckets = fold(*figures_, db, branch_ids, from, to, 24, hour_of);
  // Each hour is averaged over all wall dates the window touches, both ends included: the 1st to
  // the 7th makes 7 days. A window within one date counts as 1.
  const int64_t apart = wall_day(to) - wall_day(from);
  return peak_points(buckets, std::vector<int64_t>(24, apart > 0 ? apart + 1 : 1), "hour");
}

Json FinancialFigures::timeseries(MockDb& db, const std::vector<std::string>& branch_ids, std::optional<Instant> from,
                                  const std::string& granularity, std::optional<Instant> to) {
  // Any other granularity falls back to daily.
  const std::string g = granularity == "hourly" || granularity == "monthly" ? granularity : "daily";
  // Periods on Cairo's wall clock; the key's text order is time order.
  std::map<std::string, OrderSet> periods;
  // Orders are grouped without testing `counted`, so `period_series` receives uncounted ones too.
  // A period without orders gets no entry here.
  for (const OrderFacts* order : report_orders(*figures_, db, branch_ids, from, to))
    periods[period_of(order->created_at, g, "Africa/Cairo", ZoneWall{})].push_back(order);
  return figures_->period_series(periods);
}

Json FinancialFigures::channels(MockDb& db, const std::vector<std::string>& branch_ids, std::optional<Instant> from,
                                std::optional<Instant> to) {
  // A list instead of a map keeps the types in order of first sale, which decides ties in the
  // stable sort below.
  std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> by_type;  // type -> (orders, revenue)
  for (const OrderFacts* order : report_orders(*figures_, db, branch_ids, from, to)) {
    if (!order->counted) continue;
    auto it = std::find_if(by_type.begin(), by_type.end(), [&](const auto& e) { return e.first == order->order_type; });
    if (it == by_type.end()) it = by_type.insert(by_type.end(), {order->order_type, {0, 0}});
    ++it->second.first;
    it->second.second += order->total;
  }
  std::stable_sort(by_type.begin(), by_type.end(),
                   [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
  Json out = Json::array();
  for (const auto& [type, figures] : by_type) {
    Json row = Json::object();
    // Integer division drops the fraction: 1000 over 3 orders gives 333.
    row.add("avg_order_value", figures.first > 0 ? figures.second / figures.first : 0);
    row.add("channel", type);
    row.add("orders", figures.first);
    row.add("revenue", figures.second);
    out.push(std::move(row));
  }
  return out;
}

}  // namespace palvo::app::mock
