// The sales figures' view of the seed menu: item lookups, unit costs and the
// menu's (item, size) catalogue; and their time helpers.
#include "palvo/app/mock/order_facts.h"
#include "palvo/numbers.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace palvo::app::mock {

namespace {
// Built on first use and kept. The values point into seed_items(), so that list must not move or
// be rebuilt afterwards.
const std::unordered_map<std::string, const SeedItem*>& items_by_id() {
  static const auto map = [] {
    std::unordered_map<std::string, const SeedItem*> m;
    for (const auto& item : seed_items()) m.emplace(MockSeed::menu_item_id(item.key), &item);
    return m;
  }();
  return map;
}

// Items on this list have no recipe, so home_unit_cost gives no cost for them and
// home_items_with_recipes leaves them out.
bool has_recipe(std::string_view key) {
  for (const char* none : {"v60", "turkish", "hibiscus", "green_tea", "lemon_tart", "turkey_croissant"}) {
    if (key == none) return false;
  }
  return true;
}

// The item's own ratio wins over its category's, so "avocado" costs 0.58 of its price whatever
// category it is in. A category not in the table falls to 0.3.
double cost_ratio(const SeedItem& item) {
  static const std::pair<const char*, double> by_item[] = {
      {"pistachio_latte", 0.47}, {"avocado", 0.58}, {"shakshuka", 0.52}, {"almond_croissant", 0.44}};
  for (const auto& [k, r] : by_item) {
    if (std::string_view(item.key) == k) return r;
  }
  static const std::pair<const char*, double> by_category[] = {{"hot", 0.24},    {"iced", 0.27},   {"tea", 0.22},
                                                               {"juice", 0.36},  {"bakery", 0.34}, {"dessert", 0.33},
                                                               {"breakfast", 0.38}};
  for (const auto& [k, r] : by_category) {
    if (std::string_view(item.category) == k) return r;
  }
  return 0.3;
}
}  // namespace

const SeedItem* home_item(const std::string& menu_item_id) {
  auto it = items_by_id().find(menu_item_id);
  return it == items_by_id().end() ? nullptr : it->second;
}

const SeedCategory* home_category_of(const std::string& category_id) {
  for (const auto& c : seed_categories()) {
    if (MockSeed::category_id(c.key) == category_id) return &c;
  }
  return nullptr;
}

Json home_item_names(const std::string& menu_item_id) {
  const SeedItem* item = home_item(menu_item_id);
  return item ? MockSeed::tr(item->name_en, item->name_ar) : Json::object();
}

// Cost is the size's price times 100 times the ratio: a price of 60 in category "hot" gives 6000 *
// 0.24 = 1440. An unknown item, one without a recipe or a label that matches no size gives
// nothing, which is distinct from a cost of zero.
std::optional<int64_t> home_unit_cost(const std::string& menu_item_id, const std::string& size_label) {
  const SeedItem* item = home_item(menu_item_id);
  if (item == nullptr || !has_recipe(item->key)) return std::nullopt;
  const double ratio = cost_ratio(*item);
  for (const auto& size : item->sizes) {
    const std::string label = item->sizes.size() == 2 ? size.label : "one_size";
    if (label == size_label) return palvo::numbers::whole_number<long long>(size.price * 100 * ratio);
  }
  return std::nullopt;
}

// Two-size items give a pair for each size and all others a single "one_size" pair, the same
// labels that lines_of writes, so the pairs can be matched with sold lines.
const std::vector<std::pair<std::string, std::string>>& home_catalog() {
  static const auto pairs = [] {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& item : seed_items()) {
      const std::string id = MockSeed::menu_item_id(item.key);
      if (item.sizes.size() == 2) {
        for (const auto& s : item.sizes) out.emplace_back(id, s.label);
      } else {
        out.emplace_back(id, "one_size");
      }
    }
    return out;
  }();
  return pairs;
}

int64_t home_items_with_recipes() {
  int64_t n = 0;
  for (const auto& item : seed_items()) n += has_recipe(item.key);
  return n;
}

// Only the two UTC names are read as UTC. Any other zone name gets the demo clock's wall time,
// whichever zone it names.
std::optional<CivilTime> demo_zone_wall(const std::string& zone, Instant at) {
  if (zone == "UTC" || zone == "Etc/UTC") return civil(at);
  return civil(MockClock::wall(at));
}

// Names the period an instant falls in by its local start. 14:35 on 9 March 2024 gives
// "2024-03-09T14:00:00" hourly, "2024-03-01T00:00:00" monthly and "2024-03-09T00:00:00" for any
// other granularity. The zero padding makes text order follow time order.
std::string period_of(Instant at, const std::string& granularity, const std::string& zone, const ZoneWall& wall) {
  // Tries the asked zone, then Cairo, then the demo clock. wall may be an empty function, hence
  // the test before each call.
  auto w = wall ? wall(zone, at) : std::nullopt;
  if (!w && wall) w = wall("Africa/Cairo", at);
  if (!w) w = civil(MockClock::wall(at));
  char buf[40];
  if (granularity == "hourly") {
    std::snprintf(buf, sizeof buf, "%d-%02d-%02dT%02d:00:00", w->year, w->month, w->day, w->hour);
  } else if (granularity == "monthly") {
    std::snprintf(buf, sizeof buf, "%d-%02d-01T00:00:00", w->year, w->month);
  } else {
    std::snprintf(buf, sizeof buf, "%d-%02d-%02dT00:00:00", w->year, w->month, w->day);
  }
  return buf;
}

// Gives the window of equal length that ends where this one starts: from day 10 to day 17 yields
// day 3 to day 10. Without a start, or with an end not after it, there is nothing to compare with.
std::optional<std::pair<Instant, Instant>> previous_window(std::optional<Instant> from, std::optional<Instant> to,
                                                            Instant now) {
  if (!from) return std::nullopt;
  const Instant end = to.value_or(now);
  if (!(end > *from)) return std::nullopt;
  return std::make_pair(*from - (end - *from), *from);
}

}  // namespace palvo::app::mock
