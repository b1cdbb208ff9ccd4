// The stock reports' demo: waste, shrinkage and consumption of a period from
// seeded loss lists (read from the stock ledger instead where the stock area
// keeps one, so the reports and the stock pages tell one story), the purchase lead time
// per supplier from the seeded deliveries, and what is at or under its
// reorder point now. Everything derives from the report seed of eighteen
// ingredients and eight suppliers, counted back from the demo's default "now".
#include "palvo/api/reports_demo.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "report_seed.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace palvo::app::mock {

namespace {

// The po-lead-time route compares its branch_id with this value; on a match it asks for the
// capability without naming a branch.
constexpr const char* kLossAllBranches = "00000000-0000-0000-0000-000000000000";

using LossSupplier = ReportSupplier;
using LossIngredient = ReportIngredient;

const std::vector<LossIngredient>& loss_ingredients() { return report_ingredients(); }
const LossIngredient& loss_ingredient(std::string_view key) { return report_ingredient(key); }
const LossSupplier& loss_supplier(std::string_view key) { return report_supplier(key); }
// The last price counts as the current one: received_purchase_orders dates the delivery of the
// last index closest to day zero. An ingredient without prices has no cost, and the reports then
// leave the value field out instead of writing 0.
std::optional<int64_t> loss_unit_cost(const LossIngredient& i) {
  return i.prices.empty() ? std::nullopt : std::optional<int64_t>(i.prices.back());
}
// The seeded rows of waste, shrinkage, consumption and low stock all take their ingredient id from
// here, so the same key can be matched between those reports. A changed prefix would change the
// ids in all of them at once.
std::string loss_ingredient_id(std::string_view key) { return mock_uuid("reports:ingredient:" + std::string(key)); }
std::string loss_supplier_id(std::string_view key) { return mock_uuid("reports:supplier:" + std::string(key)); }

// Halves away from zero.
double loss_round(double x, int decimals = 1) {
  // Scales, rounds and scales back: 2.25 at one decimal becomes 22.5, then 23, then 2.3. The
  // product is binary, so a decimal half can land just below the half: 1.005 at two decimals gives
  // 1.0, not 1.01.
  const double f = std::pow(10.0, decimals);
  return std::round(x * f) / f;
}

double loss_branch_scale(const std::string& branch_id) { return report_branch_scale(branch_id); }
double loss_on_hand(const std::string& branch_id, const LossIngredient& i) { return report_on_hand(branch_id, i); }

// One seeded loss. The ingredient field holds the report key, not the id, and the quantity is a
// positive amount in that ingredient's unit. An empty reason means none was recorded; each report
// puts its own word in its place.
struct StockLoss {
  std::string branch_id;
  std::string ingredient;
  std::optional<std::string> reason;
  Instant at;
  double quantity;
};

// The lists below are built once for each seed instant (the demo's "now" the
// seed counts back from) and kept.
template <typename T>
const T& loss_cached(std::map<int64_t, T>& cache, Instant seed_now, const std::function<T(Instant)>& build) {
  // The key is the exact instant in milliseconds, while the builder only sees the start of that
  // instant's Cairo day. Entries are never removed and a std::map does not move its elements on
  // insert, so the returned reference, and pointers into the list behind it, stay valid while
  // later instants are added.
  const int64_t key = std::chrono::duration_cast<std::chrono::milliseconds>(seed_now.time_since_epoch()).count();
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, build(MockClock::start_of_cairo_day(seed_now))).first;
  return it->second;
}

// Builds the waste list for each seed branch. The draws come from generators scoped by name, not
// from one shared stream, so adding a branch or an entry leaves the quantities and times of the
// others as they were.
const std::vector<StockLoss>& inventory_waste(Instant seed_now) {
  static std::map<int64_t, std::vector<StockLoss>> cache;
  return loss_cached<std::vector<StockLoss>>(cache, seed_now, [](Instant day_zero) {
    struct Entry {
      const char* key;
      const char* reason;
      double base;
    };
    // The base is the typical amount of one loss at a branch scale of 1. The keys must exist among
    // the report ingredients, because group_losses looks each of them up again.
    static const Entry entries[] = {{"whole_milk", "expired", 1.5},      {"strawberries", "spoiled", 0.8},
                                    {"croissant_dough", "overproduction", 6.0}, {"cups_12oz", "damaged", 12.0},
                                    {"espresso_beans", "order_cancelled", 0.12}, {"oat_milk", "refund", 0.6},
                                    {"avocados", "spoiled", 3.0},       {"chai", "expired", 0.5},
                                    {"cream", "other", 0.4},            {"butter", "theft", 0.25}};
    std::vector<StockLoss> out;
    for (const auto& branch : SeedIds::cafe_branches()) {
      const double scale = loss_branch_scale(branch);
      for (const Entry& e : entries) {
        // The scope string names the generator, and the draws below are taken in a fixed order:
        // the count first, then day, hour, minute and size for each loss. Reordering them or
        // changing the string gives different demo data.
        MockRandom rng = MockRandom::for_scope("reports:waste:" + branch + ":" + e.key + ":" + e.reason);
        const auto n = palvo::numbers::whole_number<int64_t>(rng.next_double() * 3, palvo::numbers::Round::Down);
        // The bound is inclusive, so with draws below 1 the count n is 0, 1 or 2 and an entry
        // yields one to three losses, never none.
        for (int64_t k = 0; k <= n; ++k) {
          const auto c = palvo::numbers::whole_number<int64_t>(rng.next_double() * 27, palvo::numbers::Round::Down);
          const auto h = palvo::numbers::whole_number<int64_t>(rng.next_double() * 12, palvo::numbers::Round::Down);
          const auto m = palvo::numbers::whole_number<int64_t>(rng.next_double() * 60, palvo::numbers::Round::Down);
          const double r = rng.next_double();
          // The day offset runs from 1 to 27, so no loss falls on the current day, and the hour
          // from 8 to 19. With c = 0, h = 11 and m = 59 the loss is at 19:59 yesterday.
          const Instant at = day_zero - std::chrono::hours(24 * (c + 1)) + std::chrono::hours(h + 8) +
                             std::chrono::minutes(m);
          // The factor runs from 0.6 up to 1.4, so whole milk with a base of 1.5 comes out between
          // 0.9 and 2.1 at a branch of scale 1.
          out.push_back({branch, e.key, std::string(e.reason), at, loss_round(e.base * scale * (0.6 + 0.8 * r), 2)});
        }
      }
    }
    return out;
  });
}

// Builds the shortfalls of four stock counts per seed branch. Unlike waste, the losses of one
// count share a single instant, and an ingredient may be missing from a count.
const std::vector<StockLoss>& inventory_shrinkage(Instant seed_now) {
  static std::map<int64_t, std::vector<StockLoss>> cache;
  return loss_cached<std::vector<StockLoss>>(cache, seed_now, [](Instant day_zero) {
    struct Entry {
      const char* key;
      const char* reason;  // null: none recorded
      double base;
    };
    static const Entry entries[] = {{"espresso_beans", "miscount", 0.3}, {"whole_milk", "spoilage", 2.0},
                                    {"cups_12oz", "breakage", 15.0},     {"vanilla_syrup", nullptr, 0.2},
                                    {"chocolate_sauce", "theft", 0.15},  {"oranges", "supplier_short", 1.5},
                                    {"lids", "transfer_error", 20.0},    {"chai", nullptr, 0.3}};
    std::vector<StockLoss> out;
    for (const auto& branch : SeedIds::cafe_branches()) {
      const double scale = loss_branch_scale(branch);
      for (const int a : {3, 10, 17, 24}) {
        // Counts are placed at 22 hours after the start of the day, 3, 10, 17 and 24 days back, so
        // a window of seven whole days holds one count.
        const Instant at = day_zero - std::chrono::hours(24 * a) + std::chrono::hours(22);
        for (const Entry& e : entries) {
          // The scope leaves out the reason, which works because each ingredient appears once in
          // the list above. A second entry for the same key would draw the same numbers as the
          // first.
          MockRandom rng = MockRandom::for_scope("reports:count:" + branch + ":" + std::to_string(a) + ":" + e.key);
          // The first draw decides whether the count found anything missing, about half the time.
          // The size is drawn only afterwards.
          if (rng.next_double() >= 0.5) continue;
          const double r = rng.next_double();
          // A null reason has to become an empty optional here, since a std::string cannot be
          // built from a null pointer. The size factor runs from 0.5 up to 1.5: cups with a base
          // of 15 lose between 7.5 and 22.5 at scale 1.
          out.push_back({branch, e.key, e.reason ? std::optional<std::string>(e.reason) : std::nullopt, at,
                         loss_round(e.base * scale * (r + 0.5), 2)});
        }
      }
    }
    return out;
  });
}

// Both ends are inclusive and a missing bound leaves that side open, so a loss exactly at the end
// of the window still counts.
bool loss_within(Instant at, std::optional<Instant> from, std::optional<Instant> to) {
  return (!from || at >= *from) && (!to || at <= *to);
}
bool loss_in(const std::vector<std::string>& branches, const std::string& id) {
  return std::find(branches.begin(), branches.end(), id) != branches.end();
}

// A total for one reason and ingredient. The ingredient is a pointer into the report seed's list
// and is not owned; the value stays empty when the ingredient has no price.
struct GroupedLoss {
  std::string reason;
  const LossIngredient* ingredient;
  double quantity;
  std::optional<int64_t> value;
};

// Sums the losses per pair of reason and ingredient, so one ingredient can fill several rows. The
// caller's function supplies the word for a missing reason, which lets waste and shrinkage share
// this code. Groups start in the order they are first met, and the stable sort keeps that order
// between equal quantities.
std::vector<GroupedLoss> group_losses(const std::vector<const StockLoss*>& losses,
                                      const std::function<std::string(const StockLoss&)>& reason_of) {
  std::vector<std::pair<std::pair<std::string, std::string>, double>> groups;
  for (const StockLoss* l : losses) {
    const std::pair<std::string, std::string> key{reason_of(*l), l->ingredient};
    auto it = std::find_if(groups.begin(), groups.end(), [&key](const auto& g) { return g.first == key; });
    if (it == groups.end()) {
      groups.push_back({key, 0.0});
      // The push can move the vector's storage and invalidate the old iterator, so it is taken
      // again from the new end.
      it = groups.end() - 1;
    }
    it->second += l->quantity;
  }
  std::vector<GroupedLoss> out;
  for (const auto& [key, total] : groups) {
    const LossIngredient& i = loss_ingredient(key.second);
    const auto cost = loss_unit_cost(i);
    // The summed losses already have two decimals, so this rounding only clears binary noise: 0.1
    // + 0.2 is shown as 0.3. The value uses the sum before that rounding.
    out.push_back({key.first, &i, loss_round(total, 2),
                   cost ? std::optional<int64_t>(palvo::numbers::whole_number<long long>(total * static_cast<double>(*cost))) : std::nullopt});
  }
  std::stable_sort(out.begin(), out.end(), [](const GroupedLoss& a, const GroupedLoss& b) { return a.quantity > b.quantity; });
  return out;
}

// Returns pointers into the given list, which must outlive the result. The callers pass the cached
// lists, which are kept for the life of the program.
std::vector<const StockLoss*> losses_of(const std::vector<StockLoss>& all, const std::vector<std::string>& branches,
                                        std::optional<Instant> from, std::optional<Instant> to) {
  std::vector<const StockLoss*> out;
  for (const auto& l : all) {
    if (loss_in(branches, l.branch_id) && loss_within(l.at, from, to)) out.push_back(&l);
  }
  return out;
}

// The flag moves only the unit: before the quantity when true, after the value when false. The
// reason is the third field either way. The value field is left out, not written as null, when the
// cost is unknown.
Json loss_rows(const std::vector<GroupedLoss>& groups, const char* qty_key, const char* value_key, bool reason_first) {
  Json out = Json::array();
  for (const auto& g : groups) {
    Json row = Json::object();
    row.add("ingredient_name", g.ingredient->name);
    row.add("org_ingredient_id", loss_ingredient_id(g.ingredient->key));
    row.add("reason", g.reason);
    if (reason_first) {
      row.add("unit", g.ingredient->unit);
      row.add(qty_key, g.quantity);
      if (g.value) row.add(value_key, *g.value);
    } else {
      row.add(qty_key, g.quantity);
      if (g.value) row.add(value_key, *g.value);
      row.add("unit", g.ingredient->unit);
    }
    out.push(std::move(row));
  }
  return out;
}

// One purchase order after its deliveries are merged: created_at is the earliest order time among
// them and received_at the latest arrival.
struct ReceivedPo {
  std::string branch_id, id, supplier;
  Instant created_at, received_at;
};

// The deliveries of each price of each ingredient to the four seed branches,
// grouped into their purchase orders (one supplier, one branch, one day).
const std::vector<ReceivedPo>& received_purchase_orders(Instant seed_now) {
  static std::map<int64_t, std::vector<ReceivedPo>> cache;
  return loss_cached<std::vector<ReceivedPo>>(cache, seed_now, [](Instant d0) {
    struct Delivery {
      std::string po_id, branch, supplier;
      Instant ordered, received;
    };
    std::vector<Delivery> deliveries;
    for (const auto& i : loss_ingredients()) {
      const auto n = static_cast<int64_t>(i.prices.size());
      const LossSupplier& s = loss_supplier(i.supplier);
      for (int64_t j = 0; j < n; ++j) {
        // Spreads the n prices over 28 days, with the newest always 2 days back. With four prices
        // the deliveries are 23, 16, 9 and 2 days back.
        const int64_t back = palvo::numbers::whole_number<long long>(static_cast<double>(n - j - 1) * 28.0 / static_cast<double>(n)) + 2;
        for (const auto& b : SeedIds::cafe_branches()) {
          MockRandom rng = MockRandom::for_scope("reports:po:" + std::string(i.key) + ":" + b + ":" + std::to_string(j));
          const Instant day = d0 - std::chrono::hours(24 * back);
          // Orders are placed within the two hours from 9:00, between 0 and 119 minutes after it.
          const auto e = palvo::numbers::whole_number<int64_t>(rng.next_double() * 120, palvo::numbers::Round::Down);
          const Instant ordered = day + std::chrono::hours(9) + std::chrono::minutes(e);
          // The lead is 80 to 120 percent of the supplier's usual one, in whole minutes. A
          // supplier with 2 lead days delivers after about 2304 to 3456 minutes.
          const int64_t lead = palvo::numbers::whole_number<long long>((0.8 + 0.4 * rng.next_double()) * s.lead_days * 24 * 60);
          // The order id depends on supplier, branch and days back but not on the ingredient.
          // Ingredients of one supplier that fall on the same day therefore share an id, and the
          // loop below merges them, though each drew its own times.
          deliveries.push_back({mock_uuid("reports:po:" + std::string(s.key) + ":" + b + ":" + std::to_string(back)), b,
                                s.key, ordered, ordered + std::chrono::minutes(lead)});
        }
      }
    }
    // Sorting before the merge fixes the order of the result: purchase orders appear by their
    // earliest arriving delivery, and that order settles ties in the lead time report.
    std::stable_sort(deliveries.begin(), deliveries.end(),
                     [](const Delivery& a, const Delivery& b) { return a.received < b.received; });
    std::vector<ReceivedPo> out;
    for (const auto& d : deliveries) {
      auto it = std::find_if(out.begin(), out.end(), [&d](const ReceivedPo& p) { return p.id == d.po_id; });
      if (it == out.end()) {
        out.push_back({d.branch, d.po_id, d.supplier, d.ordered, d.received});
      } else {
        // Widens the span of the order: deliveries ordered at 9:10 and 9:40 give an order created
        // at 9:10, and it counts as received only when the last of them has arrived.
        it->created_at = std::min(it->created_at, d.ordered);
        it->received_at = std::max(it->received_at, d.received);
      }
    }
    return out;
  });
}

// Keeps the fraction of a day: 129600 seconds are 1.5 days.
double lead_days(const ReceivedPo& p) {
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(p.received_at - p.created_at).count();
  return static_cast<double>(secs) / 86400.0;
}

// The ids of every branch row of an organisation, in table order.
std::vector<std::string> loss_org_branch_ids(MockDb& db, const std::string& org_id) {
  std::vector<std::string> out;
  for (const Row& b : db.table("branches").view()) {
    if (text_of(b, "org_id") == org_id) {
      // A branch row without a readable id is skipped, so the list never holds an empty id from a
      // missing field.
      if (const auto id = text_of(b, "id")) out.push_back(*id);
    }
  }
  return out;
}

}  // namespace

// Filters the cached list by branch and time, then groups it. Losses without a reason are joined
// with those recorded as "other".
Json inventory_waste_report(Instant seed_now, const std::vector<std::string>& branches, std::optional<Instant> from,
                            std::optional<Instant> to) {
  const auto groups = group_losses(losses_of(inventory_waste(seed_now), branches, from, to),
                                   [](const StockLoss& l) { return l.reason.value_or("other"); });
  return loss_rows(groups, "waste_qty", "waste_value", true);
}

// Works as the waste report does, but a missing reason becomes "unexplained", and the unit comes
// last in a row.
Json inventory_shrinkage_report(Instant seed_now, const std::vector<std::string>& branches, std::optional<Instant> from,
                                std::optional<Instant> to) {
  const auto groups = group_losses(losses_of(inventory_shrinkage(seed_now), branches, from, to),
                                   [](const StockLoss& l) { return l.reason.value_or("unexplained"); });
  return loss_rows(groups, "shrinkage_qty", "shrinkage_value", false);
}

// Length of the window in days, cut to the 30 days that end at the seed's now. A start before that
// span or an end after now has no effect. From 10 days ago to 3 days ago gives 10080 minutes, so
// 7.0; a reversed or empty window gives 0.
double inventory_selling_days(Instant seed_now, std::optional<Instant> from, std::optional<Instant> to) {
  const Instant now = seed_now;
  Instant start = now - std::chrono::hours(24 * 30);
  if (from && *from >= start) start = *from;
  Instant end = now;
  if (to && *to <= now) end = *to;
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(end - start).count();
  return minutes > 0 ? static_cast<double>(minutes) / 1440.0 : 0.0;
}

// Estimates use as each ingredient's daily amount, times branch scale, times days in the window,
// plus the seeded waste. The waste is filtered by the raw window rather than the cut one, which
// stays consistent because seeded waste is at most 27 days old and never from today.
Json inventory_consumption(Instant seed_now, const std::vector<std::string>& branches, std::optional<Instant> from,
                           std::optional<Instant> to) {
  const double days = inventory_selling_days(seed_now, from, to);
  struct Use {
    const LossIngredient* ingredient;
    double quantity;
  };
  std::vector<Use> uses;
  for (const auto& i : loss_ingredients()) {
    double total = 0;
    for (const auto& b : branches) total += loss_branch_scale(b) * i.daily * days;
    for (const auto& l : inventory_waste(seed_now)) {
      if (l.ingredient == i.key && loss_in(branches, l.branch_id) && loss_within(l.at, from, to)) total += l.quantity;
    }
    // Rounding comes before the test, so an ingredient whose use rounds to 0.00 gets no row. An
    // empty branch list gives an empty array.
    const double rounded = loss_round(total, 2);
    if (rounded <= 0) continue;
    uses.push_back({&i, rounded});
  }
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.quantity > b.quantity; });
  Json out = Json::array();
  for (const auto& u : uses) {
    Json row = Json::object();
    row.add("consumed_qty", u.quantity);
    // Here the value is taken from the rounded quantity, so it agrees with the number shown: 1.234
    // at a cost of 500 is reported as 1.23 and valued at 615.
    if (const auto cost = loss_unit_cost(*u.ingredient))
      row.add("consumed_value", palvo::numbers::whole_number<int64_t>(static_cast<double>(*cost) * u.quantity));
    row.add("ingredient_name", u.ingredient->name);
    row.add("org_ingredient_id", loss_ingredient_id(u.ingredient->key));
    row.add("unit", u.ingredient->unit);
    out.push(std::move(row));
  }
  return out;
}

// Averages the time from order to arrival, per supplier and overall. An order belongs to the
// window by the day it was received, so one placed before the window still counts if it arrived
// inside it.
Json inventory_po_lead_time(Instant seed_now, const std::vector<std::string>& branches, std::optional<Instant> from,
                            std::optional<Instant> to) {
  std::vector<const ReceivedPo*> kept;
  for (const auto& p : received_purchase_orders(seed_now)) {
    if (loss_in(branches, p.branch_id) && loss_within(p.received_at, from, to)) kept.push_back(&p);
  }
  std::vector<std::pair<std::string, std::vector<double>>> groups;
  double all = 0;
  for (const ReceivedPo* p : kept) {
    auto it = std::find_if(groups.begin(), groups.end(), [p](const auto& g) { return g.first == p->supplier; });
    if (it == groups.end()) {
      groups.push_back({p->supplier, {}});
      it = groups.end() - 1;
    }
    it->second.push_back(lead_days(*p));
    all += lead_days(*p);
  }
  struct Line {
    std::string supplier;
    double avg;
    int64_t count;
  };
  std::vector<Line> lines;
  for (const auto& [supplier, days] : groups) {
    double sum = 0;
    for (double d : days) sum += d;
    // The division cannot be by zero, as a group is only created together with its first order.
    lines.push_back({supplier, sum / static_cast<double>(days.size()), static_cast<int64_t>(days.size())});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.avg > b.avg; });
  Json by_supplier = Json::array();
  for (const auto& l : lines) {
    Json row = Json::object();
    row.add("avg_lead_time_days", l.avg);
    row.add("orders_received", l.count);
    row.add("supplier_id", loss_supplier_id(l.supplier));
    row.add("supplier_name", loss_supplier(l.supplier).name);
    by_supplier.push(std::move(row));
  }
  Json out = Json::object();
  out.add("by_supplier", std::move(by_supplier));
  if (from) out.add("from", iso(*from));
  // The overall figure weighs every order alike and is not the mean of the supplier averages: one
  // order of 4 days and three of 2 days give 10 / 4 = 2.5, not 3. Without orders it is 0.
  out.add("overall_avg_days", kept.empty() ? 0.0 : all / static_cast<double>(kept.size()));
  if (to) out.add("to", iso(*to));
  return out;
}

// Lists the ingredients at or under their reorder point for the given branches. It has no time
// window, and the amounts come from the report seed even where a stock ledger exists.
Json inventory_low_stock(MockDb& db, const std::vector<std::string>& branches) {
  // The branch name is kept beside the row because it is the first sort key.
  struct Low {
    std::string branch_name;
    Json row;
  };
  std::vector<Low> rows;
  for (const auto& branch : branches) {
    std::string branch_name;
    if (const Row* b = db.table("branches").find(branch)) {
      // The name stays empty when the branch row is not found or its name is null; such rows sort
      // first. A name that is not a string is turned into text.
      if (const Json* n = member(*b, "name"); n && !n->is_null()) branch_name = n->is_string() ? n->text() : text_form(*n);
    }
    const double scale = loss_branch_scale(branch);
    for (const auto& i : loss_ingredients()) {
      const double par_min = loss_round(scale * i.par);
      const double on_hand = loss_on_hand(branch, i);
      // Stock exactly at the reorder point counts as low. A reorder point that rounds to 0 means
      // the ingredient is not watched at this branch, even when nothing is on hand.
      if (!(par_min > 0 && on_hand <= par_min)) continue;
      // Rounded on its own instead of tripling the rounded minimum: a par of 1.25 at scale 1 gives
      // a minimum of 1.3 and a maximum of 3.8, not 3.9.
      const double par_max = loss_round(i.par * 3 * scale);
      const LossSupplier& s = loss_supplier(i.supplier);
      Json row = Json::object();
      row.add("branch_id", branch);
      row.add("branch_name", branch_name);
      row.add("ingredient_name", i.name);
      row.add("on_hand", on_hand);
      row.add("org_ingredient_id", loss_ingredient_id(i.key));
      row.add("par_max", par_max);
      row.add("par_min", par_min);
      // Suggests filling up to the maximum: with 3.8 as the maximum and 0.9 on hand it proposes
      // 2.9. The second rounding clears the noise of the subtraction.
      row.add("suggested_qty", loss_round(std::max(0.0, par_max - on_hand)));
      row.add("supplier_id", loss_supplier_id(s.key));
      row.add("supplier_name", s.name);
      row.add("unit", i.unit);
      rows.push_back({branch_name, std::move(row)});
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Low& a, const Low& b) {
    if (a.branch_name != b.branch_name) return a.branch_name < b.branch_name;
    return text_of(a.row, "ingredient_name").value_or("") < text_of(b.row, "ingredient_name").value_or("");
  });
  Json out = Json::array();
  // The rows can be moved out only now, since the sort above still reads the ingredient name from
  // them.
  for (auto& l : rows) out.push(std::move(l.row));
  return out;
}

namespace {

// What the branches used, read from their own stock movements when the stock
// area keeps them: every sale and waste movement in the window, under the
// stock catalogue's name and unit, valued at each movement's own unit cost
// (its exact one where it keeps it).
Json recorded_consumption(MockDb& db, const std::vector<std::string>& branches, std::optional<Instant> from,
                          std::optional<Instant> to) {
  // Running totals for one ingredient id. Once a movement without a cost is met, costed stays
  // false and the ingredient's value is left out altogether, because a partial sum would look
  // complete.
  struct Use {
    std::string id, name, unit;
    double quantity = 0;
    double value = 0;
    bool costed = true;
  };
  std::vector<Use> uses;
  for (const Row& m : db.table("stock_movements").view()) {
    const std::string type = text_of(m, "movement_type").value_or("");
    if (type != "sale" && type != "waste") continue;
    if (!loss_in(branches, text_of(m, "branch_id").value_or(""))) continue;
    const auto at = parse_iso(text_of(m, "created_at").value_or(""));
    // A movement whose time is missing or cannot be parsed is dropped, even when the window is
    // open on both sides.
    if (!at || !loss_within(*at, from, to)) continue;
    const Json* q = member(m, "quantity");
    // Stock that leaves is stored as a negative quantity, so the sign is turned: -18 is a use of
    // 18. Movements of zero, with a positive quantity or without a number are passed over.
    const double used = q && q->is_number() ? -q->as_double().value_or(0) : 0;
    if (used <= 0) continue;
    const std::string id = text_of(m, "org_ingredient_id").value_or("");
    auto it = std::find_if(uses.begin(), uses.end(), [&](const Use& u) { return u.id == id; });
    if (it == uses.end()) {
      // The name and unit are looked up once, at the ingredient's first movement. When the
      // catalogue has no such row, the movement's own copies are used.
      const Row* ingredient = db.has_table("org_ingredients") ? db.table("org_ingredients").find(id) : nullptr;
      Use u;
      u.id = id;
      u.name = ingredient ? text_of(*ingredient, "name").value_or("") : text_of(m, "ingredient_name").value_or("");
      u.unit = ingredient ? text_of(*ingredient, "unit").value_or("") : text_of(m, "unit").value_or("");
      it = uses.insert(uses.end(), std::move(u));
    }
    it->quantity += used;
    // The exact cost where the movement keeps one: a cost below a piastre
    // (ice at a tenth of a piastre a gram) is no cost rounded to 0.
    const Json* exact = member(m, "unit_cost_exact");
    const Json* whole = member(m, "unit_cost");
    const Json* cost = exact && exact->is_number() ? exact : whole && whole->is_number() ? whole : nullptr;
    if (cost) it->value += used * cost->as_double().value_or(0);
    else it->costed = false;
  }
  // Sorted by the full sums; rounding follows, and a total such as 0.004 is dropped because it
  // would show as 0.
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.quantity > b.quantity; });
  Json out = Json::array();
  for (const auto& u : uses) {
    const double quantity = loss_round(u.quantity, 2);
    if (quantity <= 0) continue;
    Json row = Json::object();
    row.add("consumed_qty", quantity);
    if (u.costed) row.add("consumed_value", palvo::numbers::whole_number<int64_t>(u.value));
    row.add("ingredient_name", u.name);
    row.add("org_ingredient_id", u.id);
    row.add("unit", u.unit);
    out.push(std::move(row));
  }
  return out;
}

// What the stock counts found missing, read from the counts' own adjustments
// when the stock area keeps them: every count movement that lowered stock in
// the window, by reason ("unexplained" without one) and ingredient, under the
// stock catalogue's name and unit, valued at the movement's own unit cost.
Json recorded_shrinkage(MockDb& db, const std::vector<std::string>& branches, std::optional<Instant> from,
                        std::optional<Instant> to) {
  struct Loss {
    std::string reason, id, name, unit;
    double quantity = 0;
    double value = 0;
    bool costed = true;
  };
  std::vector<Loss> losses;
  for (const Row& m : db.table("stock_movements").view()) {
    if (text_of(m, "movement_type") != std::optional<std::string>("stock_count")) continue;
    if (!loss_in(branches, text_of(m, "branch_id").value_or(""))) continue;
    const auto at = parse_iso(text_of(m, "created_at").value_or(""));
    if (!at || !loss_within(*at, from, to)) continue;
    const Json* q = member(m, "quantity");
    // Only counts that lowered stock pass: -4 is 4 missing, while a count that found more than
    // expected is skipped and does not offset a shortfall.
    const double missing = q && q->is_number() ? -q->as_double().value_or(0) : 0;
    if (!(missing > 0)) continue;
    std::string reason = text_of(m, "reason").value_or("");
    // A missing and an empty reason end in the same group.
    if (reason.empty()) reason = "unexplained";
    const std::string id = text_of(m, "org_ingredient_id").value_or("");
    auto it =
        std::find_if(losses.begin(), losses.end(), [&](const Loss& l) { return l.reason == reason && l.id == id; });
    if (it == losses.end()) {
      const Row* ingredient = db.has_table("org_ingredients") ? db.table("org_ingredients").find(id) : nullptr;
      Loss l;
      l.reason = reason;
      l.id = id;
      l.name = ingredient ? text_of(*ingredient, "name").value_or("") : text_of(m, "ingredient_name").value_or("");
      l.unit = ingredient ? text_of(*ingredient, "unit").value_or("") : text_of(m, "unit").value_or("");
      it = losses.insert(losses.end(), std::move(l));
    }
    it->quantity += missing;
    const Json* cost = member(m, "unit_cost");
    if (cost && cost->is_number())
      it->value += missing * cost->as_double().value_or(0);
    else
      it->costed = false;
  }
  // Compares the rounded quantities, so rows that show the same number keep the order in which
  // they were first met: 1.231 and 1.234 are both 1.23 and count as a tie.
  std::stable_sort(losses.begin(), losses.end(),
                   [](const Loss& a, const Loss& b) { return loss_round(a.quantity, 2) > loss_round(b.quantity, 2); });
  Json out = Json::array();
  for (const auto& l : losses) {
    Json row = Json::object();
    row.add("ingredient_name", l.name);
    row.add("org_ingredient_id", l.id);
    row.add("reason", l.reason);
    row.add("shrinkage_qty", loss_round(l.quantity, 2));
    if (l.costed) row.add("shrinkage_value", palvo::numbers::whole_number<int64_t>(l.value));
    row.add("unit", l.unit);
    out.push(std::move(row));
  }
  return out;
}

// What was thrown away, read from the stock area's waste entries when it keeps
// a ledger, as its own branch waste report reads them: by reason ("other"
// without one) and ingredient, the quantity in the ingredient's unit, the value
// from each entry's unit cost (unknown once an entry has none), largest first.
Json recorded_waste_report(MockDb& db, const std::vector<std::string>& branches, std::optional<Instant> from,
                           std::optional<Instant> to) {
  // The name and unit are kept as the Json values found on the movement, so they are passed on in
  // whatever form they had there.
  struct Loss {
    std::string reason, id;
    Json name, unit;
    double quantity = 0;
    double amount = 0;
    bool costed = true;
  };
  std::vector<Loss> losses;
  for (const Row& m : db.table("stock_movements").view()) {
    if (text_of(m, "movement_type") != std::optional<std::string>("waste")) continue;
    if (!loss_in(branches, text_of(m, "branch_id").value_or(""))) continue;
    const auto at = parse_iso(text_of(m, "created_at").value_or(""));
    if (!at || !loss_within(*at, from, to)) continue;
    // Only a missing reason becomes "other" here; an empty string keeps a group of its own.
    const std::string reason = text_of(m, "reason").value_or("other");
    const std::string id = text_of(m, "org_ingredient_id").value_or("");
    auto it =
        std::find_if(losses.begin(), losses.end(), [&](const Loss& l) { return l.reason == reason && l.id == id; });
    if (it == losses.end()) {
      Loss l;
      l.reason = reason;
      l.id = id;
      // Taken from the first movement of the group, not from the catalogue; later movements with
      // another name or unit do not change it.
      l.name = member(m, "ingredient_name") ? *member(m, "ingredient_name") : Json();
      l.unit = member(m, "unit") ? *member(m, "unit") : Json();
      it = losses.insert(losses.end(), std::move(l));
    }
    const Json* q = member(m, "quantity");
    // There is no test of the sign: a waste movement with a positive quantity lowers the total, so
    // -5 and 2 leave 3. One without a numeric quantity adds 0, but its group still gets a row.
    const double wasted = q && q->is_number() ? -q->as_double().value_or(0) : 0;
    it->quantity += wasted;
    const Json* exact = member(m, "unit_cost_exact");
    const Json* whole = member(m, "unit_cost");
    const Json* cost = exact && exact->is_number() ? exact : whole && whole->is_number() ? whole : nullptr;
    // The first movement without a cost settles it: later costs are no longer added, and the row
    // reports no amount.
    if (it->costed && cost)
      it->amount += wasted * cost->as_double().value_or(0);
    else
      it->costed = false;
  }
  std::stable_sort(losses.begin(), losses.end(), [](const Loss& a, const Loss& b) { return a.quantity > b.quantity; });
  Json out = Json::array();
  for (const auto& l : losses) {
    Json row = Json::object();
    row.add("reason", l.reason);
    row.add("org_ingredient_id", l.id);
    row.add("ingredient_name", l.name);
    row.add("unit", l.unit);
    row.add("waste_qty", l.quantity);
    // The field is always present; with an unknown cost it holds a default Json value instead of
    // being left out as in the other reports. A known amount is rounded half up, so 12.5 becomes
    // 13.
    row.add("waste_value", l.costed ? Json(palvo::numbers::whole_number<int64_t>(l.amount, palvo::numbers::Round::HalfUp)) : Json());
    out.push(std::move(row));
  }
  return out;
}

}  // namespace

// Each route except the lead times is built from two parts: a scope that turns the path into
// branch ids and a report that turns those ids into Json. The handlers work on the request's own
// database, not on the one passed here.
void register_inventory_report_mocks(MockServer& server, MockDb& /*db*/) {
  using Report = std::function<Json(MockRequest&, const std::vector<std::string>&)>;
  // The path's branch id is resolved by report_branch_ids, which may return several branches for
  // one id; that is why the reports take a list.
  const auto branch_scope = [](MockRequest& r) { return report_branch_ids(r, *r.db, r.param("branch_id")); };
  const auto org_scope = [](MockRequest& r) {
    const std::string org = r.param("org_id");
    report_require_org(r, org);
    // Every branch of the organisation, whoever the route's capability lets
    // read it (only the lead time keeps to the person's branches).
    return loss_org_branch_ids(*r.db, org);
  };
  // Joins a scope and a report into a handler. The capability is required before the scope is
  // resolved or any data is read. Both parts are captured by copy because the handler runs long
  // after this function has returned.
  const auto read = [](auto scope, Report report) {
    return [scope, report](MockRequest& r) {
      r.require_cap(cap::inventory_read);
      const auto branches = scope(r);
      return MockResponse::ok(report(r, branches));
    };
  };
  const Report consumption = [](MockRequest& r, const std::vector<std::string>& b) {
    // The source is chosen on each request. An existing but empty ledger still gives the seeded
    // figures, and the first movement of any kind switches the whole report to recorded data.
    if (r.db->has_table("stock_movements") && !r.db->table("stock_movements").is_empty())
      return recorded_consumption(*r.db, b, r.q_date_time("from"), r.q_date_time("to"));
    return inventory_consumption(r.db->seed().now(), b, r.q_date_time("from"), r.q_date_time("to"));
  };
  const Report shrinkage = [](MockRequest& r, const std::vector<std::string>& b) {
    if (r.db->has_table("stock_movements") && !r.db->table("stock_movements").is_empty())
      return recorded_shrinkage(*r.db, b, r.q_date_time("from"), r.q_date_time("to"));
    return inventory_shrinkage_report(r.db->seed().now(), b, r.q_date_time("from"), r.q_date_time("to"));
  };
  const Report waste = [](MockRequest& r, const std::vector<std::string>& b) {
    // The same choice as for consumption and shrinkage, so the three reports change source
    // together.
    if (r.db->has_table("stock_movements") && !r.db->table("stock_movements").is_empty())
      return recorded_waste_report(*r.db, b, r.q_date_time("from"), r.q_date_time("to"));
    return inventory_waste_report(r.db->seed().now(), b, r.q_date_time("from"), r.q_date_time("to"));
  };
  const Report low = [](MockRequest& r, const std::vector<std::string>& b) { return inventory_low_stock(*r.db, b); };
  server.on("GET", "/reports/branches/{branch_id}/consumption", read(branch_scope, consumption));
  server.on("GET", "/reports/orgs/{org_id}/consumption", read(org_scope, consumption));
  server.on("GET", "/reports/branches/{branch_id}/shrinkage", read(branch_scope, shrinkage));
  server.on("GET", "/reports/orgs/{org_id}/shrinkage", read(org_scope, shrinkage));
  // The stock area's own waste report and low-stock list answer where it is installed.
  if (!server.handles("GET", "/reports/branches/{branch_id}/waste-report"))
    server.on("GET", "/reports/branches/{branch_id}/waste-report", read(branch_scope, waste));
  // The question is asked while registering, so only routes added before this call are noticed;
  // the stock area has to register first for its own handlers to be kept.
  if (!server.handles("GET", "/reports/orgs/{org_id}/waste-report"))
    server.on("GET", "/reports/orgs/{org_id}/waste-report", read(org_scope, waste));
  if (!server.handles("GET", "/reports/branches/{branch_id}/low-stock"))
    server.on("GET", "/reports/branches/{branch_id}/low-stock", read(branch_scope, low));
  if (!server.handles("GET", "/reports/orgs/{org_id}/low-stock"))
    server.on("GET", "/reports/orgs/{org_id}/low-stock", read(org_scope, low));
  server.on("GET", "/reports/branches/{branch_id}/po-lead-time", [](MockRequest& r) {
    const std::string id = r.param("branch_id");
    // For a single branch the capability must hold at that branch, so it is checked with the id.
    r.require_cap(cap::purchasing_orders_read, id == kLossAllBranches ? std::nullopt : std::optional<std::string>(id));
    const auto branches = report_branch_ids(r, *r.db, id);
    return MockResponse::ok(inventory_po_lead_time(r.db->seed().now(), branches, r.q_date_time("from"), r.q_date_time("to")));
  });
  server.on("GET", "/reports/orgs/{org_id}/po-lead-time", [](MockRequest& r) {
    r.require_cap(cap::purchasing_orders_read);
    const std::string org = r.param("org_id");
    report_require_org(r, org);
    std::vector<std::string> branches;
    // The seeded purchase orders exist only for the cafe's branches. Another organisation keeps an
    // empty list and gets a valid answer with no suppliers and an average of 0.
    if (org == SeedIds::cafe_org()) {
      for (const auto& b : loss_org_branch_ids(*r.db, org)) {
        // Branches the persona may not see are left out silently, so two people can get different
        // averages for the same organisation.
        if (persona_sees_branch(r.persona, b)) branches.push_back(b);
      }
    }
    return MockResponse::ok(inventory_po_lead_time(r.db->seed().now(), branches, r.q_date_time("from"), r.q_date_time("to")));
  });
}

}  // namespace palvo::app::mock
