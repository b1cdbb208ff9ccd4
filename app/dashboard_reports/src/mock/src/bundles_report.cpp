// The bundles report's demo: the combos and deals of the offers catalogue,
// their dated sales at the first organisation's four branches from 1 September
// to 8 October 2026 (generated once, from a seeded stream per branch, into the
// table "reports_bundle_sales"), summed per bundle for a period and a branch
// scope, and the items picked in each slot of a combo.
#include "palvo/api/reports_demo.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

// A request naming this id is treated like one naming no branch: bundle_scope widens it to the
// branches the persona sees.
constexpr const char* kBundleAllBranches = "00000000-0000-0000-0000-000000000000";

// One thing a customer can pick: `item` is a seed item's key and `size` an index into its sizes,
// held to the last one. `surcharge` is in piastres, like all money here. `weight` counts only
// against the other weights of its list: in 6, 2 and 3 the first is drawn 6 times in 11.
struct BundleChoice {
  const char* item;
  int size;
  int64_t surcharge;
  double weight;
};
// `key` is written into each pick of a sale, and bundles_mix_json matches on it, so it must be
// unique within its combo.
struct BundleSlot {
  const char* key;
  const char* name;
  const char* name_ar;
  std::vector<BundleChoice> choices;
  // How many choices are drawn for one sale. Draws are independent, so a slot with two picks can
  // yield the same item twice.
  int picks;
};
// Least and most sales a day before the branch's scale; weekdays 1 (Monday) to 7.
struct BundleSelling {
  int least = 0, most = 0;
  std::vector<int> weekdays;  // empty: every day
  const char* only = nullptr;
  const char* except = nullptr;
  // `branch` is the seed key ("zamalek"), not the branch's id. With weekdays {5, 6} and `only`
  // "zamalek", a bundle sells there on Fridays and Saturdays and nowhere else.
  bool on(const std::string& branch, int weekday) const {
    if (only && branch != only) return false;
    if (except && branch == except) return false;
    return weekdays.empty() || std::find(weekdays.begin(), weekdays.end(), weekday) != weekdays.end();
  }
};
struct BundleCombo {
  const char* key;
  const char* name;
  const char* name_ar;
  int64_t price;
  std::vector<BundleSlot> slots;
  // Without a selling rule the combo gets no sales, yet it stays in the catalogue: its mix is
  // answered with no slots instead of "Combo not found".
  std::optional<BundleSelling> selling;
};
// A deal is priced in one of two ways: `fixed` is the price of the whole group, else `percent_off`
// is taken from the `get` items alone. Where `fixed` is set, `percent_off` has no effect on the
// revenue.
struct BundleDeal {
  const char* key;
  const char* name;
  const char* name_ar;
  std::vector<BundleChoice> buy;
  int buy_count;
  std::optional<int64_t> fixed;
  std::vector<BundleChoice> get;
  int get_count;
  int percent_off;
  std::optional<BundleSelling> selling;
};

// Shared by a combo and a deal, so an edit changes the draws of both. The surcharge of the larger
// size is charged only in the combo; deals ignore it and use the item's list price.
const std::vector<BundleChoice>& coffee_choices() {
  static const std::vector<BundleChoice> c = {{"americano", 0, 0, 3},  {"americano", 1, 1500, 1}, {"cappuccino", 0, 0, 4},
                                              {"cappuccino", 1, 1500, 2}, {"latte", 0, 0, 5},      {"latte", 1, 1500, 2},
                                              {"spanish", 0, 0, 3},    {"flatwhite", 0, 0, 2},   {"cortado", 0, 0, 1}};
  return c;
}
const std::vector<BundleChoice>& mains_choices() {
  static const std::vector<BundleChoice> c = {
      {"halloumi", 0, 0, 4}, {"turkey_croissant", 0, 0, 3}, {"avocado", 0, 0, 3}, {"shakshuka", 0, 0, 2}};
  return c;
}

// The order of this list is part of the seed: all bundles of a branch draw from one random stream,
// so adding, removing or moving an entry that sells changes the sales drawn after it. The same
// holds for the deals.
const std::vector<BundleCombo>& bundle_combos() {
  static const std::vector<BundleCombo> list = {
      {"morning-croissant", "Morning Croissant Combo", "كومبو كرواسون الصباح", 16500,
       {{"pastry", "Pastry", "مخبوزات", {{"croissant", 0, 0, 6}, {"almond_croissant", 0, 2000, 2}, {"pain_choc", 0, 1500, 3}}, 1},
        {"coffee", "Coffee", "قهوة", coffee_choices(), 1}},
       BundleSelling{4, 9, {}}},
      {"coffee-cookie", "Coffee & Cookie", "قهوة وكوكيز", 12000,
       {{"coffee", "Coffee", "قهوة", {{"americano", 0, 0, 1}}, 1}, {"cookie", "Cookie", "كوكيز", {{"cookie", 0, 0, 1}}, 1}},
       BundleSelling{2, 6, {}}},
      {"brunch-for-two", "Brunch for Two", "برانش لشخصين", 52000,
       {{"mains", "Mains", "أطباق رئيسية", mains_choices(), 2},
        {"drinks", "Drinks", "مشروبات",
         {{"cappuccino", 0, 0, 3}, {"latte", 0, 0, 3}, {"americano", 0, 0, 2}, {"orange", 0, 0, 2}, {"mango", 0, 0, 2}}, 2}},
       BundleSelling{2, 5, {5, 6}, "zamalek"}},
      {"iced-afternoon", "Iced Afternoon", "عصرية مثلجة", 23000,
       {{"iced", "Iced coffee", "قهوة مثلجة",
         {{"iced_latte", 0, 0, 5}, {"iced_spanish", 0, 0, 4}, {"iced_americano", 0, 0, 2}, {"cold_brew", 0, 0, 2}, {"iced_mocha", 0, 0, 2}}, 1},
        {"sweet", "Something sweet", "شيء حلو", {{"fudge", 0, 0, 4}, {"cheesecake", 0, 1500, 3}, {"lemon_tart", 0, 0, 2}}, 1}},
       BundleSelling{2, 6, {}}},
      {"suhoor-box", "Ramadan Suhoor Box", "صندوق السحور", 27000, {}, std::nullopt},
      {"kids-cocoa", "Kids' Cocoa & Cookie", "كاكاو وكوكيز للأطفال", 15000,
       {{"cocoa", "Hot chocolate", "شوكولاتة ساخنة", {{"hot_choc", 0, 0, 1}}, 1},
        {"cookie", "Cookie", "كوكيز", {{"cookie", 0, 0, 1}}, 1}},
       BundleSelling{1, 4, {5, 6}}},
  };
  return list;
}

// A deal with an empty `buy` list must have no selling rule, since bundle_draw needs at least one
// choice to pick from.
const std::vector<BundleDeal>& bundle_deals() {
  static const std::vector<BundleDeal> list = {
      {"pastry-pair", "Any 2 pastries for 150", "أي قطعتين مخبوزات بـ 150",
       {{"croissant", 0, 0, 3}, {"almond_croissant", 0, 0, 3}, {"pain_choc", 0, 0, 3}, {"cinnamon", 0, 0, 2}}, 2, 15000, {}, 0, 0,
       BundleSelling{2, 6, {}}},
      {"coffee-cookie-free", "Buy 2 coffees, get a cookie free", "اشترِ قهوتين واحصل على كوكيز مجانًا", coffee_choices(), 2,
       std::nullopt, {{"cookie", 0, 0, 1}}, 1, 100, BundleSelling{1, 4, {}, nullptr, "zamalek"}},
      {"iced-latte-half", "Second iced latte half price", "اللاتيه المثلج الثاني بنصف السعر", {{"iced_latte", 1, 0, 1}}, 1,
       std::nullopt, {{"iced_latte", 1, 0, 1}}, 1, 50, BundleSelling{1, 4, {1, 2, 3, 4, 5}}},
      {"juice-trio", "Juice trio for 270", "ثلاثة عصائر بـ 270", {}, 3, 27000, {}, 0, 0, std::nullopt},
      {"weekend-breakfast", "Weekend breakfast pair for 330", "فطور نهاية الأسبوع لشخصين بـ 330", mains_choices(), 2, 33000, {},
       0, 0, BundleSelling{1, 4, {5, 6}}},
  };
  return list;
}

// Ids are derived from the key, so renaming a key gives the bundle a new id. The prefixes keep a
// combo and a deal apart even under the same key, which matters because the report looks up both
// kinds in one map of names.
std::string bundle_combo_id(std::string_view key) { return mock_uuid("combo:" + std::string(key)); }
std::string bundle_slot_id(std::string_view combo, std::string_view slot) {
  return mock_uuid("combo-slot:" + std::string(combo) + ":" + std::string(slot));
}
std::string bundle_deal_id(std::string_view key) { return mock_uuid("deal:" + std::string(key)); }

// An unknown key yields the first seed item instead of an error, so a mistyped key in the lists
// above would silently take that item's name and price.
const SeedItem& bundle_item(std::string_view key) {
  for (const auto& i : seed_items()) {
    if (key == i.key) return i;
  }
  return seed_items().front();
}
int64_t bundle_price(const BundleChoice& c) {
  const SeedItem& i = bundle_item(c.item);
  // The size is held to the item's last one, so size 1 of an item with a single size reads that
  // size. The factor of 100 brings the seed price to piastres, the unit of surcharges, fixed
  // prices and costs.
  return static_cast<int64_t>(i.sizes[std::min<size_t>(static_cast<size_t>(c.size), i.sizes.size() - 1)].price) * 100;
}
// Must give the label the cost lookup knows: an item with fewer than two sizes goes by "one_size",
// whatever its own label says.
std::string bundle_size_label(const SeedItem& i, int size) {
  return i.sizes.size() < 2 ? "one_size" : i.sizes[std::min<size_t>(static_cast<size_t>(size), i.sizes.size() - 1)].label;
}
// None when the item has no recipe; callers then mark the sale as missing a cost instead of taking
// the cost for zero.
std::optional<int64_t> bundle_cost(const BundleChoice& c) {
  const SeedItem& i = bundle_item(c.item);
  return fin_unit_cost(MockSeed::menu_item_id(c.item), bundle_size_label(i, c.size));
}

// Returns a reference into `choices`. The sale loop keeps pointers to such results, which holds
// because the catalogue lists are static.
const BundleChoice& bundle_draw(MockRandom& rng, const std::vector<BundleChoice>& choices) {
  std::vector<double> weights;
  for (const auto& c : choices) weights.push_back(c.weight);
  return choices[rng.weighted_index(weights)];
}

// Builds the rows branch by branch and day by day, combos before deals. Every draw comes from the
// branch's stream in a set sequence, so reordering two draws, or skipping one, changes the
// remaining sales of that branch.
std::vector<Row> bundle_sales() {
  static const char* branch_keys[] = {"heliopolis", "maadi", "new-cairo", "zamalek"};
  std::vector<Row> out;
  for (const char* branch_key : branch_keys) {
    const std::string branch_id = MockSeed::branch_id_of(branch_key);
    // A stream named after the branch keeps the branches independent: a change in what one draws
    // leaves the others' sales as they were.
    MockRandom rng = MockRandom::for_scope(std::string("bundle-sales:") + branch_key);
    // 69.25 is the mean of the four branch figures (52 + 63 + 88 + 74 = 277, over 4), so the
    // scales average 1: heliopolis sells about 0.75 of the common level and new-cairo about 1.27.
    const double scale = static_cast<double>(branch_key == std::string("heliopolis")  ? 52
                                             : branch_key == std::string("maadi")     ? 63
                                             : branch_key == std::string("new-cairo") ? 88
                                                                                       : 74) /
                         69.25;
    using namespace std::chrono;
    // Both ends are included, which makes 38 days.
    for (sys_days day = sys_days{year{2026} / 9 / 1}; day <= sys_days{year{2026} / 10 / 8}; day += days{1}) {
      const year_month_day ymd{day};
      char date[16];
      // The zero padding matters: periods are matched by comparing dates as text, which follows
      // the calendar only at fixed width.
      std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                    static_cast<unsigned>(ymd.day()));
      const int weekday_number = static_cast<int>(weekday{day}.iso_encoding());
      // The last day is a partial one: only the morning combo sells, at a third of its count, and
      // no deals are made.
      const bool last = std::string(date) == "2026-10-08";
      std::optional<std::string> order;
      int counter = 0;
      // Gives the order a sale belongs to. With probability `threshold` the sale joins the day's
      // latest order, otherwise it opens a new one. The day's first sale always opens one and, as
      // `!order` is tested first, takes no random number. Combos and deals share the order, so one
      // order can hold both.
      const auto next_order = [&](double threshold) {
        if (!order || rng.next_double() >= threshold) {
          ++counter;
          order = mock_uuid(std::string("bundle-order:") + branch_key + ":" + date + ":" + std::to_string(counter));
        }
        return *order;
      };
      const auto count_of = [&](const BundleSelling& s) {
        // The + 1 makes `most` reachable. For 4 to 9 sales a draw of 0.5 gives 0.5 * 6 = 3, so 7
        // sales, and a draw of 0.99 gives 5.94, cut to 5, so 9. The branch's scale is applied
        // after that, so the final count can fall outside the range.
        return palvo::numbers::whole_number<int64_t>(static_cast<double>(s.least + palvo::numbers::whole_number<int>(rng.next_double() * (s.most - s.least + 1), palvo::numbers::Round::Down)) * scale);
      };
      // When `cost_missing` is set, `cost` holds just the part that is known.
      const auto sale_row = [&](const char* kind, const std::string& id, const char* key, const std::string& order_id,
                                int64_t revenue, int64_t list, int64_t cost, bool cost_missing, Json picks) {
        Row row = Json::object();
        row.add("kind", kind);
        row.add("bundle_id", id);
        row.add("bundle_key", key);
        row.add("branch_id", branch_id);
        row.add("business_date", date);
        row.add("order_id", order_id);
        row.add("revenue", revenue);
        row.add("list_value", list);
        row.add("cost", cost);
        row.add("cost_missing", cost_missing);
        row.add("picks", std::move(picks));
        out.push_back(std::move(row));
      };
      for (const auto& combo : bundle_combos()) {
        // A bundle that is not on sale is skipped before anything is drawn for it, so it leaves
        // the stream untouched.
        if (!combo.selling || !combo.selling->on(branch_key, weekday_number)) continue;
        if (last && std::string(combo.key) != "morning-croissant") continue;
        int64_t n = count_of(*combo.selling);
        // A third, rounded up: 7 becomes 3, 6 becomes 2, and 1 stays 1.
        if (last) n = (n + 2) / 3;
        for (int64_t k = 0; k < n; ++k) {
          Json picks = Json::array();
          int64_t surcharges = 0, list = 0, cost = 0;
          bool missing = false;
          for (const auto& slot : combo.slots) {
            for (int p = 0; p < slot.picks; ++p) {
              const BundleChoice& c = bundle_draw(rng, slot.choices);
              Json pick = Json::object();
              pick.add("slot", slot.key).add("item", c.item).add("size", c.size).add("surcharge", c.surcharge);
              picks.push(std::move(pick));
              surcharges += c.surcharge;
              // The surcharge goes into the list value as well as the revenue, so it cancels out
              // of the saving, which is the items' prices less the combo's price.
              list += bundle_price(c) + c.surcharge;
              const auto unit = bundle_cost(c);
              if (unit) cost += *unit;
              else missing = true;
            }
          }
          const std::string order_id = next_order(0.12);
          // An almond croissant (2000) with a large latte (1500) in the morning combo brings 16500
          // + 3500 = 20000.
          sale_row("combo", bundle_combo_id(combo.key), combo.key, order_id, combo.price + surcharges, list, cost, missing,
                   std::move(picks));
        }
      }
      if (last) continue;
      for (const auto& deal : bundle_deals()) {
        if (!deal.selling || !deal.selling->on(branch_key, weekday_number)) continue;
        const int64_t n = count_of(*deal.selling);
        for (int64_t k = 0; k < n; ++k) {
          std::vector<const BundleChoice*> buys, gets;
          for (int b = 0; b < deal.buy_count; ++b) buys.push_back(&bundle_draw(rng, deal.buy));
          for (int g = 0; g < deal.get_count; ++g) gets.push_back(&bundle_draw(rng, deal.get));
          // The order is drawn before it is known whether the deal saves anything. A deal dropped
          // below has therefore used its draws and may have opened an order that no row names.
          const std::string order_id = next_order(0.08);
          int64_t list = 0, cost = 0, off = 0;
          bool missing = false;
          // The list value takes in the `get` items at full price too; their reduction is counted
          // separately in `off`.
          for (const auto* group : {&buys, &gets}) {
            for (const BundleChoice* c : *group) {
              list += bundle_price(*c);
              const auto unit = bundle_cost(*c);
              if (unit) cost += *unit;
              else missing = true;
            }
          }
          // The reduction is worked out per item: at 100 percent the whole price comes off, at 50
          // half of it.
          for (const BundleChoice* c : gets)
            off += palvo::numbers::whole_number<long long>(static_cast<double>(bundle_price(*c)) * deal.percent_off / 100.0);
          // With coffees at 9000 and 10000 and a free cookie at 6000, the list value is 25000,
          // `off` is 6000 and the revenue 19000. Two pastries listed at 14000 together would not
          // be sold as a pair for 15000, and the sale is dropped.
          const int64_t revenue = deal.fixed ? *deal.fixed : list - off;
          if (revenue >= list) continue;  // no saving: the deal did not apply
          sale_row("deal", bundle_deal_id(deal.key), deal.key, order_id, revenue, list, cost, missing, Json::array());
        }
      }
    }
  }
  return out;
}

// Both dates are included. An empty branch list matches no sales; it does not stand for all
// branches.
struct BundleScope {
  std::vector<std::string> branches;
  std::string from, to;
};

// The order of the checks decides which refusal a request gets: the form of the branch id, the
// capability, the dates, and then the branch itself. The code relies on a refusal ending the
// request, as it does not return after one.
BundleScope bundle_scope(MockRequest& r) {
  const auto branch = r.q("branch_id");
  if (branch && !report_uuid_form(*branch)) r.bad_request("Query deserialize error: UUID parsing failed");
  r.require_cap(cap::reports_bundles);
  BundleScope s;
  // Safe to dereference because a required date is either returned or refused, never left out.
  s.from = *report_date_param(r, "from", true);
  s.to = *report_date_param(r, "to", true);
  // Text comparison is enough for dates of this form. Equal dates are a period of one day.
  if (s.to < s.from) r.bad_request("`to` is before `from`");
  if (!branch || *branch == kBundleAllBranches) {
    // Every branch of the business in scope the persona sees: another
    // business's (the first's, whichever was chosen) are none of its sales.
    const auto org = r.org_id();
    for (const Row& b : r.db->table("branches").view()) {
      const auto id = text_of(b, "id");
      // When the request has no organisation no branch is added, and the report comes out empty
      // with zero totals.
      if (id && org && text_of(b, "org_id") == *org && persona_sees_branch(r.persona, *id)) s.branches.push_back(*id);
    }
    return s;
  }
  // Existence comes first, so an unknown branch is answered with 404 before the persona's own
  // access to it is looked at.
  report_known_branch(r, *branch);
  r.require_branch(*branch);
  s.branches = {*branch};
  return s;
}

bool bundle_in_scope(const BundleScope& s, const Row& row) {
  const auto branch = text_of(row, "branch_id");
  // A missing date reads as empty text, which sorts before any real date, so such a row falls
  // outside a period that has a start date.
  const auto date = text_of(row, "business_date").value_or("");
  return branch && std::find(s.branches.begin(), s.branches.end(), *branch) != s.branches.end() && date >= s.from &&
         date <= s.to;
}

Json bundle_translations(const char* en, const char* ar) { return Json::object().add("en", en).add("ar", ar); }

// The margin as a fraction of the revenue with four decimals: 16500 taken at a cost of 5000 gives
// 0.69697, written "0.6970". The revenue must not be zero; the report writes null in that case
// without calling this.
std::string bundle_margin(int64_t revenue, int64_t cost) {
  const double m = static_cast<double>(revenue - cost) / static_cast<double>(revenue);
  // Rounding the absolute value and adding the sign afterwards keeps a tiny loss from reading
  // "-0.0000": at -0.00004 `n` is 0 and the sign is dropped.
  const double n = std::round(std::abs(m) * 10000.0);
  // Written with a point whatever the locale (printf's "%f" follows LC_NUMERIC).
  return (m < 0 && n > 0 ? "-" : "") + palvo::numbers::fixed_text(n / 10000.0, 4);
}

}  // namespace

bool report_uuid_form(const std::string& text) {
  return palvo::text::matches_shape(text, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx");
}

void report_known_branch(const MockRequest& r, const std::string& branch_id) {
  const auto& cafe = SeedIds::cafe_branches();
  // These branches pass without an organisation check here; bundle_scope makes its own access
  // check right after.
  if (std::find(cafe.begin(), cafe.end(), branch_id) != cafe.end()) return;
  const auto& bake = SeedIds::bakehouse_branches();
  if (std::find(bake.begin(), bake.end(), branch_id) == bake.end()) r.not_found("Branch not found");
  r.require_same_org(SeedIds::bakehouse_org());
}

std::optional<std::string> report_date_param(const MockRequest& r, const std::string& name, bool required) {
  const auto v = r.q(name);
  if (!v || v->empty()) {  // an empty value names no day
    if (required) r.bad_request("Query deserialize error: missing field `" + name + "`");
    return std::nullopt;
  }
  // The shape is tested first so that the number conversions below get digits at fixed positions.
  bool ok = palvo::text::matches_shape(*v, "9999-99-99");
  if (ok) {
    using namespace std::chrono;
    const year_month_day ymd{year{std::stoi(v->substr(0, 4))}, month{static_cast<unsigned>(std::stoi(v->substr(5, 2)))},
                             day{static_cast<unsigned>(std::stoi(v->substr(8, 2)))}};
    // Catches what the shape lets through: "2026-02-30" and "2026-13-01" look right but are not
    // days.
    ok = ymd.ok();
  }
  if (!ok) r.bad_request("Query deserialize error: input contains invalid characters");
  return v;
}

// Groups the sales in scope by bundle, sums each group into a row and adds the rows up for the
// totals. A bundle without sales in the period gets no row. The groups hold pointers into the
// table, so its rows must not change while this runs.
Json bundles_report_json(MockDb& db, const std::vector<std::string>& branches, const std::string& from,
                         const std::optional<std::string>& kind, const std::string& to) {
  const BundleScope s{branches, from, to};
  struct Name {
    std::string en, ar;
  };
  std::map<std::string, Name> names;
  for (const auto& c : bundle_combos()) names[bundle_combo_id(c.key)] = {c.name, c.name_ar};
  for (const auto& d : bundle_deals()) names[bundle_deal_id(d.key)] = {d.name, d.name_ar};
  Json rows = Json::array();
  int64_t sold_all = 0, revenue_all = 0, list_all = 0, saving_all = 0, cost_all = 0;
  // Each kind is grouped and sorted by itself, so the revenue order holds within a kind and not
  // across the whole list. A `kind` other than these two gives no rows.
  for (const char* k : {"combo", "deal"}) {
    if (kind && *kind != k) continue;
    std::vector<std::pair<std::string, std::vector<const Row*>>> groups;
    for (const Row& row : db.table("reports_bundle_sales").view()) {
      if (text_of(row, "kind") != std::optional<std::string>(k) || !bundle_in_scope(s, row)) continue;
      const std::string id = text_of(row, "bundle_id").value_or("");
      auto it = std::find_if(groups.begin(), groups.end(), [&id](const auto& g) { return g.first == id; });
      if (it == groups.end()) {
        groups.push_back({id, {}});
        it = groups.end() - 1;
      }
      it->second.push_back(&row);
    }
    std::vector<Json> kind_rows;
    for (const auto& [id, sales] : groups) {
      int64_t revenue = 0, list = 0, cost = 0;
      bool missing = false;
      std::set<std::string> orders;
      for (const Row* r : sales) {
        revenue += int_of(*r, "revenue");
        list += int_of(*r, "list_value");
        cost += int_of(*r, "cost");
        const Json* m = member(*r, "cost_missing");
        // One sale with an unknown cost marks the whole bundle; its cost is then too low and its
        // margin too high.
        missing |= m && m->is_bool() && m->as_bool();
        // A set, because several sales can share an order: three sales in two orders give 3 sold
        // and 2 orders. An order with two different bundles counts in both rows, and the totals
        // carry no order count.
        orders.insert(text_of(*r, "order_id").value_or(""));
      }
      const auto known = names.find(id);
      // A sale whose bundle has left the catalogue is still reported, with its stored key as the
      // name.
      const std::string en = known != names.end() ? known->second.en : text_of(*sales.front(), "bundle_key").value_or("");
      const std::string ar = known != names.end() ? known->second.ar : "";
      Json row = Json::object();
      row.add("kind", k);
      row.add("id", id);
      row.add("name", en);
      row.add("name_translations", Json::object().add("en", en).add("ar", ar));
      row.add("sold", static_cast<int64_t>(sales.size()));
      row.add("orders", static_cast<int64_t>(orders.size()));
      row.add("revenue", revenue);
      row.add("list_value", list);
      row.add("saving", list - revenue);
      row.add("cost", cost);
      row.add("cost_missing", missing);
      row.add("margin", revenue == 0 ? Json() : Json(bundle_margin(revenue, cost)));
      kind_rows.push_back(std::move(row));
    }
    // Name and then id settle equal revenues, so the order does not depend on how the sales are
    // stored.
    std::stable_sort(kind_rows.begin(), kind_rows.end(), [](const Json& a, const Json& b) {
      if (int_of(a, "revenue") != int_of(b, "revenue")) return int_of(a, "revenue") > int_of(b, "revenue");
      if (text_of(a, "name") != text_of(b, "name")) return text_of(a, "name") < text_of(b, "name");
      return text_of(a, "id") < text_of(b, "id");
    });
    for (auto& row : kind_rows) {
      // The sums are read before the row is moved into the result; after the move it can no longer
      // be relied on.
      sold_all += int_of(row, "sold");
      revenue_all += int_of(row, "revenue");
      list_all += int_of(row, "list_value");
      saving_all += int_of(row, "saving");
      cost_all += int_of(row, "cost");
      rows.push(std::move(row));
    }
  }
  Json out = Json::object();
  out.add("from", from);
  out.add("to", to);
  out.add("rows", std::move(rows));
  out.add("totals", Json::object()
                        .add("sold", sold_all)
                        .add("revenue", revenue_all)
                        .add("list_value", list_all)
                        .add("saving", saving_all)
                        .add("cost", cost_all));
  return out;
}

std::optional<Json> bundles_mix_json(MockDb& db, const std::vector<std::string>& branches, const std::string& from,
                                     const std::string& combo_id, const std::string& to) {
  const BundleCombo* combo = nullptr;
  for (const auto& c : bundle_combos()) {
    // Ids are not stored in the catalogue, so each combo's id is derived again and compared.
    if (bundle_combo_id(c.key) == combo_id) combo = &c;
  }
  if (!combo) return std::nullopt;
  const BundleScope s{branches, from, to};
  Json slots = Json::array();
  for (const auto& slot : combo->slots) {
    // Keyed by (item, size index), with (count, surcharge total) as the value. Two large lattes at
    // 1500 each end up under (latte, 1) as (2, 3000). Entries stay in first-met order and are not
    // ranked.
    std::vector<std::pair<std::pair<std::string, int64_t>, std::pair<int64_t, int64_t>>> tally;
    for (const Row& row : db.table("reports_bundle_sales").view()) {
      if (text_of(row, "kind") != std::optional<std::string>("combo") || text_of(row, "bundle_id") != combo_id ||
          !bundle_in_scope(s, row))
        continue;
      const Json* picks = member(row, "picks");
      if (!picks || !picks->is_array()) continue;
      for (const Json& p : picks->items()) {
        // The same item offered in another slot of the combo is counted there, not here.
        if (text_of(p, "slot") != std::optional<std::string>(slot.key)) continue;
        const std::pair<std::string, int64_t> key{text_of(p, "item").value_or(""), int_of(p, "size")};
        auto it = std::find_if(tally.begin(), tally.end(), [&key](const auto& t) { return t.first == key; });
        if (it == tally.end()) {
          tally.push_back({key, {0, 0}});
          it = tally.end() - 1;
        }
        ++it->second.first;
        it->second.second += int_of(p, "surcharge");
      }
    }
    // A slot nobody picked from in the period is left out, so a combo without sales answers with
    // an empty list.
    if (tally.empty()) continue;
    Json picks = Json::array();
    for (const auto& [key, sums] : tally) {
      const SeedItem& item = bundle_item(key.first);
      Json p = Json::object();
      p.add("menu_item_id", MockSeed::menu_item_id(key.first));
      p.add("name", item.name_en);
      p.add("name_translations", bundle_translations(item.name_en, item.name_ar));
      p.add("size_label", bundle_size_label(item, static_cast<int>(key.second)));
      p.add("count", sums.first);
      p.add("surcharge_total", sums.second);
      picks.push(std::move(p));
    }
    Json entry = Json::object();
    // The combo's key is part of the id because slot keys repeat: "coffee" and "cookie" each occur
    // in two combos.
    entry.add("slot_id", bundle_slot_id(combo->key, slot.key));
    entry.add("name", slot.name);
    entry.add("name_translations", bundle_translations(slot.name, slot.name_ar));
    entry.add("picks", std::move(picks));
    slots.push(std::move(entry));
  }
  Json out = Json::object();
  out.add("combo_id", combo_id);
  out.add("from", from);
  out.add("to", to);
  out.add("slots", std::move(slots));
  return out;
}

void register_bundles_report_mocks(MockServer& server, MockDb& db) {
  // A table that already exists is left alone, so registering again does not replace its sales.
  // The rows are generated once for the process and then passed through moved_rows with this
  // database's own shift.
  if (!db.has_table("reports_bundle_sales")) db.lazy_table("reports_bundle_sales", [shift = demo_shift(db)] {
      static const std::vector<Row> sales = bundle_sales();
      return moved_rows(sales, shift);
    });
  server.on("GET", "/reports/bundles", [](MockRequest& r) {
    const auto kind = r.q("kind");
    const BundleScope s = bundle_scope(r);
    // Checked after the scope, so a request that fails both is refused for its scope.
    if (kind && *kind != "combo" && *kind != "deal") r.bad_request("`kind` is `combo` or `deal`");
    return MockResponse::ok(bundles_report_json(*r.db, s.branches, s.from, kind, s.to));
  });
  server.on("GET", "/reports/bundles/combos/{id}/mix", [](MockRequest& r) {
    const BundleScope s = bundle_scope(r);
    auto mix = bundles_mix_json(*r.db, s.branches, s.from, r.param("id"), s.to);
    // The dereference below depends on this refusal ending the request.
    if (!mix) r.not_found("Combo not found");
    return MockResponse::ok(*mix);
  });
}

}  // namespace palvo::app::mock
