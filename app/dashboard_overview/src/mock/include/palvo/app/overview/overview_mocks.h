#pragma once
// The home overview's demo routes: branch sales, the sales curve, the branch
// comparison, delivery sales, the margin watch, open tills and onboarding,
// computed on each request from the demo tables and the seeded order lines.

#include "palvo/app/mock/mock_server.h"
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

// The overview's per-seed caches (order lines) and its figures.
class OverviewFigures {
 public:
  explicit OverviewFigures(const MockSeed& seed, ZoneWall wall = demo_zone_wall)
      : seed_(seed), wall_(std::move(wall)) {}
  const std::vector<HomeLine>& lines_of(const std::string& order_id);
  const ZoneWall& wall() const { return wall_; }
  // The facts of every "orders" row, in table order (rebuilt when the table changed).
  const std::vector<OrderFacts>& facts(MockDb& db);
  // How many orders a branch has (all of them, whatever their status).
  size_t order_count(MockDb& db, const std::string& branch_id);
  // The orders of those branches created within [from, to] (both bounds inclusive).
  OrderSet orders_in(MockDb& db, const std::vector<std::string>& branch_ids, std::optional<Instant> from,
                     std::optional<Instant> to);

  Json branch_sales(MockRequest& r);
  Json timeseries(MockRequest& r);
  // The sales of each period (periods in time order): orders, revenue,
  // discount, tax, voided orders, items and add-ons sold, revenue by method.
  Json period_series(const std::map<std::string, OrderSet>& periods);
  Json comparison(MockRequest& r);
  Json delivery_sales(MockRequest& r);
  Json margin_watch(MockRequest& r);
  Json margin_watch_of(const std::string& branch_id, std::optional<Instant> from, const OrderSet& rows,
                       const OrderSet& previous, std::optional<Instant> to);
  Json onboarding(MockDb& db, const std::string& org_id);

 private:
  const MockSeed& seed_;
  ZoneWall wall_;
  std::unordered_map<std::string, std::vector<HomeLine>> lines_;
  const MockTable* facts_table_ = nullptr;
  uint64_t facts_generation_ = 0;
  std::vector<OrderFacts> facts_;
  std::unordered_map<std::string, std::vector<size_t>> facts_by_branch_;  // positions in facts_, ascending
};

std::vector<std::string> report_branches(const MockRequest& request, MockDb& db, const std::string& branch_id);
Json revenue_by_method(const OrderSet& rows);

// Loads the seed's orders, tills, categories and menu items into their tables
// (when absent) and registers the seven overview routes.
void register_overview_mocks(MockServer& server, MockDb& db, ZoneWall wall = demo_zone_wall);
// The same in the demo's zone: what the demo service registers.
void register_overview_demo(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock
