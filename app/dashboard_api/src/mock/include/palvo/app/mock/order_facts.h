#pragma once
// What the demo's sales figures read of its orders: the facts of each order
// row and its seeded lines, totals over a set of orders, the seed menu's
// lookups, zones and periods. The home overview's routes and the reports'
// answers compute their figures from the same facts, kept per seed.

#include "palvo/app/mock/mock_request.h"
#include "palvo/app/mock/seed.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace palvo::app::mock {

// Stands for every live branch of the request's organisation that the persona sees.
inline constexpr const char* kAllBranchesId = "00000000-0000-0000-0000-000000000000";

// The wall-clock reading of an instant in a named zone; none for an unknown zone.
using ZoneWall = std::function<std::optional<CivilTime>(const std::string& zone, Instant at)>;
// The demo's own zone reading: Cairo's rule (MockClock) for "Africa/Cairo" and
// for any zone it does not know, UTC for "UTC" and "Etc/UTC".
std::optional<CivilTime> demo_zone_wall(const std::string& zone, Instant at);

// A map keyed by text that keeps its keys in the order they were first seen.
template <typename V>
struct FirstSeenOrder {
  std::vector<std::pair<std::string, V>> entries;
  std::unordered_map<std::string, size_t> index;
  V& at(const std::string& key) {
    auto it = index.find(key);
    if (it != index.end()) return entries[it->second].second;
    index.emplace(key, entries.size());
    entries.emplace_back(key, V{});
    return entries.back().second;
  }
  const V* find(const std::string& key) const {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second].second;
  }
};

// One order line reduced for the figures.
struct HomeLine {
  std::string menu_item_id;
  std::string size_label;  // "one_size" when the item has one size
  std::string item_name;
  int64_t quantity = 0;
  int64_t line_total = 0;
  int64_t addons = 0;  // sum of the add-ons' quantities
};

// What the figures read of one order row, read once per change of the orders
// table (numbers missing or not numeric count 0; fractions are cut).
struct OrderFacts {
  std::string id;
  std::string branch_id;
  Instant created_at;
  std::string status;
  std::string order_type;
  std::optional<std::string> delivery_channel;
  bool counted = false;  // neither voided nor refunded
  int64_t total = 0, subtotal = 0, discount = 0, tax = 0, service_charge = 0, delivery_fee = 0, tip = 0;
  bool cash_tip = false;
  std::vector<std::pair<std::string, int64_t>> by_method;  // payment legs, or the whole total
  // What the reports read besides: whether "created_at" is a readable instant,
  // the same legs keyed by the method as stored ("null" where none is), and
  // whether the tip went by cash by its method alone.
  bool dated = false;
  std::vector<std::pair<std::string, int64_t>> by_stored_method;
  bool cash_tip_by_method = false;
  static OrderFacts of(const Row& row);
};
using OrderSet = std::vector<const OrderFacts*>;

struct SalesTotals {
  int64_t orders = 0, revenue = 0, subtotal = 0, discount = 0, tax = 0, service_charge = 0, delivery_fees = 0,
          tips = 0, cash_tips = 0, voided = 0;
  static SalesTotals of(const OrderSet& rows);
};

// Seed lookups: the menu item row of an id, the category row of an id, and the
// item's names as a translation map (empty for an unknown id).
const SeedItem* home_item(const std::string& menu_item_id);
const SeedCategory* home_category_of(const std::string& category_id);
Json home_item_names(const std::string& menu_item_id);

// Unit cost in piastres of a (menu item id, size label) pair; none without a recipe.
std::optional<int64_t> home_unit_cost(const std::string& menu_item_id, const std::string& size_label);
// The seed menu's (menu item id, size label) pairs in menu order: 57 pairs.
const std::vector<std::pair<std::string, std::string>>& home_catalog();
int64_t home_items_with_recipes();
std::optional<std::pair<Instant, Instant>> previous_window(std::optional<Instant> from, std::optional<Instant> to,
                                                            Instant now);
std::string period_of(Instant at, const std::string& granularity, const std::string& zone, const ZoneWall& wall);

// The per-seed caches the figures read: each order's lines and the facts of
// every order row.
class OrderFigures {
 public:
  explicit OrderFigures(const MockSeed& seed, ZoneWall wall = demo_zone_wall) : seed_(seed), wall_(std::move(wall)) {}
  // An order's lines (each with its add-ons in its total): those the order was
  // stored with, else the seeded history's.
  const std::vector<HomeLine>& lines_of(const std::string& order_id);
  const MockSeed& seed() const { return seed_; }
  const ZoneWall& wall() const { return wall_; }
  // The facts of every "orders" row, in table order (rebuilt when the table changed).
  const std::vector<OrderFacts>& facts(MockDb& db);
  // How many orders a branch has (all of them, whatever their status).
  size_t order_count(MockDb& db, const std::string& branch_id);
  // The orders of those branches created within [from, to] (both bounds inclusive).
  OrderSet orders_in(MockDb& db, const std::vector<std::string>& branch_ids, std::optional<Instant> from,
                     std::optional<Instant> to);
  // The sales of each period (periods in time order): orders, revenue,
  // discount, tax, voided orders, items and add-ons sold, revenue by method.
  Json period_series(const std::map<std::string, OrderSet>& periods);

 private:
  const MockSeed& seed_;
  ZoneWall wall_;
  std::unordered_map<std::string, std::vector<HomeLine>> lines_;
  const Json* stored_items(const std::string& order_id) const;
  const MockTable* facts_table_ = nullptr;
  uint64_t facts_generation_ = 0;
  std::vector<OrderFacts> facts_;
  std::unordered_map<std::string, std::vector<size_t>> facts_by_branch_;  // positions in facts_, ascending
};

std::vector<std::string> report_branches(const MockRequest& request, MockDb& db, const std::string& branch_id);
Json revenue_by_method(const OrderSet& rows);

}  // namespace palvo::app::mock
