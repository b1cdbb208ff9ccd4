// The stock demo's seed: eight ingredient categories, six suppliers, 26
// ingredients, and for Zamalek, Maadi and New Cairo a month of sales, stock
// counts and deliveries walked back from today's stock, so every movement's
// balance chains up to the present on-hand figure.
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/quantities.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace palvo::app::mock {

namespace InvIds {
// The stock seed names its ingredients by keys of its own; an ingredient the
// menu's catalogue also has goes by the menu's key (shared_ingredient_key).
std::string_view catalogue_key(std::string_view key) { return shared_ingredient_key(key); }
// The id is hashed from the catalogue key, so an ingredient shared with the menu comes out with
// one id from either side. The other keyed strings here, such as the branch stock id and the event
// key, take the stock's own key as it stands, so the two must not be swapped.
std::string ingredient(std::string_view key) { return mock_uuid("ingredient:" + std::string(catalogue_key(key))); }
std::string category(std::string_view slug) { return mock_uuid("inv-category:" + std::string(slug)); }
std::string supplier(std::string_view key) { return mock_uuid("supplier:" + std::string(key)); }
std::string branch_stock(std::string_view b, std::string_view i) {
  return mock_uuid("branch-stock:" + std::string(b) + ":" + std::string(i));
}
std::string stocktake(std::string_view key) { return mock_uuid("stocktake:" + std::string(key)); }
// Zamalek has no test of its own: it is the answer for any key not matched above, so a mistyped
// branch key in the tables yields Zamalek's id rather than an error.
std::string branch(std::string_view key) {
  if (key == "heliopolis") return SeedIds::heliopolis();
  if (key == "maadi") return SeedIds::maadi();
  if (key == "new-cairo") return SeedIds::new_cairo();
  return SeedIds::zamalek();
}
}  // namespace InvIds

namespace {

struct CategorySpec {
  const char* slug;
  const char* name;
  bool packaging;
};
// The order of the rows is the order shown: categories() numbers them 0, 1, 2 as it goes. A slug
// here is what an ingredient's category must match exactly, or category_of throws while the seed
// is built.
const CategorySpec kCategories[] = {
    {"general", "General", false},       {"coffee_bean", "Coffee Beans", false}, {"milk", "Milk", false},
    {"dairy", "Dairy & Eggs", false},    {"syrup", "Syrups & Sauces", false},    {"dry_goods", "Dry Goods", false},
    {"bakery", "Bakery", false},         {"packaging", "Packaging", true},
};

// The suppliers are the shared seed's: the reports name them too.
using SupplierSpec = SeedSupplier;

// The stock's part of the organisation's one catalogue: seed_ingredients gives
// each its name and unit.
struct IngredientSpec {
  const char* key;
  // Piastres per base unit, not per pack: house-blend at 90 is the 90000 per kg that the purchase
  // orders pay, divided by 1000. Empty means the cost is not known, and values worked out from it
  // become null rather than zero.
  std::optional<double> cost;
  const char* category;
  const char* supplier;  // nullptr: none
  const char* pack_unit;
  std::optional<double> pack_size;
  std::optional<double> density;
  const char* description;
  // The par levels are for a branch of scale 1.0 and are multiplied by the branch's scale wherever
  // they are used. An ingredient without them, such as ice, falls back to multiples of its daily
  // use in on_hand and walk, and its stock row shows null.
  std::optional<double> par_min;
  std::optional<double> par_max;
  // Mean use per day in base units at scale 1.0. Zero, as for soy, means that no sales are
  // generated.
  double daily;
  // An inactive ingredient keeps its catalogue row and counts towards its category's total, but
  // stocks() and scope() both leave it out, so it has no stock, movements or count lines.
  bool active;
  const char* added;  // nullptr: the catalogue base time

  const char* name() const { return seed_ingredient(InvIds::catalogue_key(key)).name; }
  const char* unit() const { return seed_ingredient(InvIds::catalogue_key(key)).unit; }
};
constexpr std::nullopt_t no = std::nullopt;
const IngredientSpec kIngredients[] = {
    {"house-blend", 90, "coffee_bean", "bean-house", "bag", 1000, no, "Medium roast espresso blend", 3000, 7000, 1400, true, nullptr},
    {"ethiopia", 140, "coffee_bean", "bean-house", "bag", 1000, no, "Yirgacheffe, washed, light roast", 500, 1500, 250, true, nullptr},
    {"decaf", 110, "coffee_bean", "bean-house", "bag", 1000, no, "Swiss-water decaf", 300, 1000, 120, true, nullptr},
    {"turkish", 60, "coffee_bean", "bean-house", "bag", 500, no, "Extra-fine grind", 600, 1500, 300, true, nullptr},
    {"full-cream", 4.5, "milk", "milk-farm", "carton", 1000, 1.03, "3% fat", 28000, 70000, 14000, true, nullptr},
    {"skimmed", 4.2, "milk", "milk-farm", "carton", 1000, 1.03, nullptr, 5000, 12000, 2500, true, nullptr},
    {"oat", 12, "milk", "grand-depot", "carton", 1000, 1.02, "Barista edition", 4000, 9000, 1800, true, nullptr},
    {"almond", 14, "milk", "grand-depot", "carton", 1000, 1.02, "Unsweetened", 2000, 5000, 900, true, nullptr},
    {"soy", 11, "milk", "grand-depot", "carton", 1000, 1.02, "Discontinued \xe2\x80\x94 kept for history", no, no, 0, false, nullptr},
    {"heavy-cream", 16, "dairy", "milk-farm", "carton", 1000, 1.01, "35% fat", 1500, 3000, 600, true, nullptr},
    {"whipped-cream", 20, "dairy", "milk-farm", "can", 500, no, nullptr, 500, 1500, 250, true, nullptr},
    {"ice-cream", 18, "dairy", "milk-farm", "tub", 5000, no, nullptr, 1500, 5000, 700, true, nullptr},
    {"vanilla-syrup", 30, "syrup", "grand-depot", "bottle", 750, 1.3, nullptr, 1500, 3000, 450, true, nullptr},
    {"caramel-syrup", 30, "syrup", "grand-depot", "bottle", 750, 1.3, nullptr, 1500, 3000, 380, true, nullptr},
    {"hazelnut-syrup", 32, "syrup", "grand-depot", "bottle", 750, 1.3, nullptr, 750, 1500, 200, true, "2026-09-25"},
    {"chocolate-sauce", 22, "syrup", "grand-depot", "bottle", 1000, no, nullptr, 1000, 2000, 300, true, nullptr},
    {"sugar", 3.5, "dry_goods", "grand-depot", "sack", 10000, no, "White granulated", 3000, 10000, 1500, true, nullptr},
    {"cocoa", 25, "dry_goods", "grand-depot", "bag", 1000, no, nullptr, 300, 1000, 150, true, nullptr},
    {"matcha", 250, "dry_goods", "grand-depot", "tin", 100, no, "Ceremonial grade", 150, 400, 45, true, nullptr},
    {"chai", 10, "dry_goods", "grand-depot", "bottle", 500, no, nullptr, 200, 500, 80, true, "2026-09-25"},
    {"hibiscus", no, "dry_goods", "green-basket", "bag", 1000, no, "Cost pending from supplier", 500, 1000, 200, true, nullptr},
    {"croissant", 900, "bakery", "oven-works", "box", 48, no, "Frozen, bake-off", 30, 96, 22, true, nullptr},
    {"blueberry-muffin", 1200, "bakery", "oven-works", "box", 12, no, nullptr, 12, 36, 10, true, nullptr},
    {"paper-cup-12", 180, "packaging", "wrap-works", "sleeve", 50, no, nullptr, 200, 600, 90, true, nullptr},
    {"cup-lid", 60, "packaging", "wrap-works", "sleeve", 100, no, nullptr, 300, 1000, 140, true, nullptr},
    {"ice", 0.1, "general", nullptr, nullptr, no, no, nullptr, no, no, 9000, true, nullptr},
};

// The size of a branch against the figures of kIngredients. Full-cream at 14000 a day becomes
// 12600 in Maadi, at 0.9, and 16800 in New Cairo, at 1.2; par levels stretch the same way.
struct Scale {
  const char* branch;
  double scale;
};
// A branch gets sales, a ledger and stock rows by being listed here, and it needs an entry in
// exclusions() as well. Heliopolis is in neither, so the cancelled order po-1038 is all the tables
// here hold for it.
const Scale kScales[] = {{"zamalek", 1.0}, {"maadi", 0.9}, {"new-cairo", 1.2}};

// What a branch does not carry. A branch that carries everything still needs its empty entry, as
// Zamalek has, because stocks() takes a branch missing from this map to stock nothing at all.
const std::map<std::string, std::set<std::string>>& exclusions() {
  static const std::map<std::string, std::set<std::string>> m = {
      {"zamalek", {}}, {"maadi", {"blueberry-muffin", "matcha"}}, {"new-cairo", {"hibiscus"}}};
  return m;
}
// Costs a branch holds that differ from the catalogue's, keyed "branch|ingredient". The one entry
// has a fraction on purpose to be kept: 92.4 shows as 92 in a movement's unit_cost and in full in
// unit_cost_exact.
const std::map<std::string, double>& cost_overrides() {
  static const std::map<std::string, double> m = {{"zamalek|house-blend", 92.4}};
  return m;
}
// Today's stock where the demo needs an exact figure: short, empty or below zero. These are final
// base-unit amounts, neither scaled nor rounded afterwards, and the whole ledger of the pair is
// walked back from them, so changing one changes all its balances.
const std::map<std::string, double>& on_hand_overrides() {
  static const std::map<std::string, double> m = {
      {"zamalek|oat", -350},         {"zamalek|vanilla-syrup", 600}, {"zamalek|paper-cup-12", 120},
      {"zamalek|croissant", 0},      {"zamalek|matcha", 80},         {"zamalek|full-cream", 30000},
      {"maadi|almond", 600},         {"maadi|cup-lid", 90},          {"maadi|full-cream", 26000},
      {"new-cairo|sugar", 1800},     {"new-cairo|house-blend", 2400}};
  return m;
}

// One stock count, with its outcome given as fractions instead of quantities. The quantities
// follow from the balance that walk() finds at the count's time, so a count stays in line with the
// ledger when sales or stock figures change.
struct CountSpec {
  const char* key;
  const char* branch;
  const char* status;
  const char* start;
  const char* counter;
  // When present, the moment the count corrects the stock; count_events places the event here and
  // not at the start. A count marked finalized needs it, and the others are placed at their start.
  const char* finalised;  // nullptr: none
  const char* category;   // nullptr: none
  // Empty means no limit by item. Together with category it decides the scope kind written out: a
  // category wins, then items, and with neither the count is a full one.
  std::vector<std::string> items;
  // Counted against book as a fraction of the book: -0.08 means 8% less was found than expected.
  // An ingredient in scope but not listed here was counted exactly as booked.
  std::map<std::string, double> variances;
  // Reasons by ingredient key. In the finalized counts each variance beyond 5%, the threshold that
  // settings() writes, has one, and the smaller ones have none; keep to that when adding a count.
  std::map<std::string, std::string> reasons;
  // Absent means everything in scope has been counted. A set means that just these have been, and
  // the remaining lines are written with a null count, which is how a count still under way shows
  // its progress.
  std::optional<std::set<std::string>> counted;
  const char* note;
};
const std::vector<CountSpec>& counts() {
  static const std::vector<CountSpec> c = {
      {"zamalek-0920", "zamalek", "finalized", "2026-09-20T18:40:00Z", "karim", "2026-09-20T19:30:00Z", nullptr, {},
       {{"oat", -0.08}, {"matcha", -0.12}, {"croissant", -0.07}, {"sugar", 0.02}, {"house-blend", -0.03}, {"full-cream", 0.01}},
       {{"oat", "spoilage"}, {"matcha", "theft"}, {"croissant", "miscount"}}, std::nullopt, "End-of-month full count"},
      {"zamalek-0927", "zamalek", "cancelled", "2026-09-27T19:00:00Z", "karim", nullptr, "bakery", {},
       {{"croissant", -0.05}}, {}, std::set<std::string>{"croissant"}, "Started by mistake"},
      {"zamalek-1004", "zamalek", "finalized", "2026-10-04T19:50:00Z", "karim", "2026-10-04T20:10:00Z", "milk", {},
       {{"full-cream", -0.06}, {"oat", 0.04}}, {{"full-cream", "spoilage"}}, std::nullopt, nullptr},
      {"maadi-0902", "maadi", "finalized", "2026-09-02T19:30:00Z", "omar", "2026-09-02T19:45:00Z", nullptr,
       {"full-cream", "heavy-cream"}, {{"full-cream", -0.02}}, {}, std::nullopt, "Dairy spot check"},
      {"maadi-0930", "maadi", "finalized", "2026-09-30T20:00:00Z", "omar", "2026-09-30T20:45:00Z", nullptr, {},
       {{"heavy-cream", -0.09}, {"cocoa", 0.06}, {"turkish", -0.01}},
       {{"heavy-cream", "spoilage"}, {"cocoa", "miscount"}}, std::nullopt, nullptr},
      {"new-cairo-0912", "new-cairo", "finalized", "2026-09-12T20:15:00Z", "nour", "2026-09-12T21:00:00Z", nullptr, {},
       {{"sugar", -0.1}, {"vanilla-syrup", -0.06}, {"house-blend", 0.02}},
       {{"sugar", "breakage"}, {"vanilla-syrup", "spoilage"}}, std::nullopt, nullptr},
      {"new-cairo-1008", "new-cairo", "in_progress", "2026-10-08T05:15:00Z", "nour", nullptr, nullptr, {},
       {{"house-blend", -0.125}, {"croissant", -0.23}, {"oat", 0.02}, {"cup-lid", 0.01}}, {{"house-blend", "miscount"}},
       std::set<std::string>{"house-blend", "croissant", "full-cream", "skimmed", "oat", "sugar", "paper-cup-12",
                             "cup-lid", "vanilla-syrup"},
       nullptr},
  };
  return c;
}

// Unwraps the result with no check, so it is for the well-formed times written in the tables above
// and not for text from outside.
Instant parse(const char* text) { return *parse_iso(text); }
Instant base_time() { return utc(2026, 1, 12, 9); }
// The fixed day the tables are written for, at midnight UTC. It is not the clock's day: the tables
// are built once, and load_into moves the dates of its copies by a number of whole days, so hours
// of the day here are kept.
Instant today() { return utc(2026, 10, 8); }
// A date in the table counts from 09:00 UTC. The 18:00 sale of that same day is therefore the
// ingredient's first, and a count started earlier leaves the ingredient out of its scope.
Instant added_of(const IngredientSpec& i) {
  return i.added ? parse((std::string(i.added) + "T09:00:00Z").c_str()) : base_time();
}
// Rounds halves away from zero on both sides, so that an amount and its negative round to the same
// size: 2.5 gives 3 and -2.5 gives -3, where floor(x + 0.5) alone would give -2.
double half_away(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }
Json opt(const std::optional<double>& v) { return v ? Json(*v) : Json(); }
// Separate from the optional overload so that a null pointer in a table becomes a JSON null;
// building a std::string from a null pointer is not allowed.
Json opt(const char* v) { return v ? Json(std::string(v)) : Json(); }
const CategorySpec& category_of(const IngredientSpec& i) {
  for (const auto& c : kCategories)
    if (std::string_view(c.slug) == i.category) return c;
  throw std::logic_error("inventory seed: unknown category");
}
std::string branch_name(std::string_view key) {
  for (const auto& b : seed_branches())
    if (key == b.key) return b.name_en;
  return std::string(key);
}
// The one test of whether a pair has stock: the branch is known, the ingredient active and not
// excluded. sales(), walk() and stocktakes() all ask it, so they agree on which pairs have a
// ledger. The date an ingredient was added is not looked at here.
bool stocks(std::string_view branch, const IngredientSpec& i) {
  const auto e = exclusions().find(std::string(branch));
  return e != exclusions().end() && i.active && !e->second.contains(i.key);
}

// One thing that happened to one ingredient in one branch. The methods before walk() collect these
// in any order, and walk() sorts them and gives each movement its balance.
struct Event {
  Instant at;
  // Also transfer_out, transfer_in and purchase_in. walk() treats snapshot and count specially and
  // lets a sale trigger a generated delivery; the rest differ only in the row they bring.
  std::string type;  // sale, count, snapshot, waste
  // Signed from the stock's side: negative leaves, positive arrives. Counts and snapshots carry 0,
  // since a count's adjustment is not known until walk() has the balance.
  double quantity = 0;
  // Set for counts and snapshots. It points into the static vector of counts(), which is not
  // changed after it is built, so it stays valid for as long as the builder needs it.
  const CountSpec* count = nullptr;
  std::optional<Json> row;  // the prepared ledger row of a waste entry
};

struct WasteSpec {
  const char* branch;
  const char* ingredient;
  // Written as a positive amount in base units; waste() turns the sign for the ledger.
  double quantity;
  const char* reason;
  const char* source;
  // The time the ledger goes by: it places the event and becomes created_at. An earlier occurred
  // time is shown beside it but moves nothing.
  const char* received;
  const char* occurred;  // nullptr: none
  const char* reporter;
  const char* note;
  const char* approver;
  const char* order;
  // The menu item thrown away, when it was not a bare ingredient. Such waste takes one row per
  // ingredient: the two Medium Lattes are a house-blend row of 36 and a full-cream row of 440,
  // both naming the same item and count.
  const char* item;
  const char* size;
  int count;
};
const WasteSpec kWaste[] = {
    {"zamalek", "full-cream", 500, "expired", "dashboard", "2026-10-08T05:40:00Z", nullptr, "karim", "Two cartons past their date", nullptr, nullptr, nullptr, nullptr, 0},
    {"zamalek", "croissant", 4, "damaged", "pos", "2026-10-08T06:12:00Z", "2026-10-08T06:10:00Z", "yasmin", nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"zamalek", "house-blend", 36, "spoiled", "pos", "2026-10-08T06:30:00Z", "2026-10-08T06:29:00Z", "ahmed", nullptr, "karim", nullptr, "Latte", "Medium", 2},
    {"zamalek", "full-cream", 440, "spoiled", "pos", "2026-10-08T06:30:00Z", "2026-10-08T06:29:00Z", "ahmed", nullptr, "karim", nullptr, "Latte", "Medium", 2},
    {"zamalek", "whipped-cream", 250, "expired", "pos", "2026-10-07T07:05:00Z", "2026-10-06T16:20:00Z", "yasmin", nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    // What the refunded drink threw away: the refund the legal report lists too.
    // Its time and who reported it are the refund's, as each start finds it (load_into).
    {kSeedRefunds[0].branch, kSeedRefunds[0].ingredient, kSeedRefunds[0].wasted, "refund", "refund",
     kSeedRefunds[0].written_at, nullptr, nullptr, nullptr, nullptr, kSeedRefunds[0].order_ref, nullptr, nullptr, 0},
    {"new-cairo", "blueberry-muffin", 1, "order_cancelled", "order", "2026-10-05T09:40:00Z", nullptr, "farida", nullptr, nullptr, "NC-261005-T1-0057", nullptr, nullptr, 0},
    {"maadi", "heavy-cream", 1000, "spoiled", "dashboard", "2026-10-03T08:20:00Z", nullptr, "omar", "Fridge door left open overnight", nullptr, nullptr, nullptr, nullptr, 0},
    {"new-cairo", "sugar", 500, "damaged", "dashboard", "2026-10-01T10:05:00Z", nullptr, "nour", "Sack torn on delivery", nullptr, nullptr, nullptr, nullptr, 0},
    {"zamalek", "matcha", 20, "theft", "dashboard", "2026-09-29T12:30:00Z", nullptr, "karim", "Missing from the bar shelf", nullptr, nullptr, nullptr, nullptr, 0},
    {"zamalek", "ice-cream", 500, "expired", "dashboard", "2026-09-25T09:00:00Z", nullptr, "karim", nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"maadi", "full-cream", 1000, "expired", "dashboard", "2026-09-22T08:45:00Z", nullptr, "omar", nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"new-cairo", "croissant", 6, "overproduction", "pos", "2026-09-18T15:30:00Z", "2026-09-18T15:28:00Z", "youssef", nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {"zamalek", "cocoa", 100, "other", "dashboard", "2026-09-15T11:10:00Z", nullptr, "karim", "Spilled during restock", nullptr, nullptr, nullptr, nullptr, 0},
};

// One ingredient moved between two branches. The quantity is positive, in base units, and becomes
// a movement out of one ledger and one into the other, so both branches should stock the
// ingredient; walk() does not read events of a pair that is not stocked.
struct TransferSpec {
  const char* key;
  const char* from;
  const char* to;
  const char* ingredient;
  double quantity;
  const char* at;
  const char* by;
  const char* note;
};
const TransferSpec kTransfers[] = {
    {"t1", "maadi", "zamalek", "oat", 2000, "2026-10-06T08:30:00Z", "omar", "Zamalek ran short over the weekend"},
    {"t2", "new-cairo", "maadi", "house-blend", 1000, "2026-10-03T07:50:00Z", "nour", nullptr},
    {"t3", "zamalek", "new-cairo", "paper-cup-12", 100, "2026-09-30T09:15:00Z", "karim",
     "Cups for the New Cairo pop-up stand"},
    {"t4", "new-cairo", "zamalek", "vanilla-syrup", 750, "2026-09-24T08:00:00Z", "mona", nullptr},
    {"t5", "maadi", "new-cairo", "croissant", 12, "2026-09-19T07:40:00Z", "omar", nullptr},
};


struct PoLineSpec {
  const char* ingredient;
  const char* purchase_unit;
  // Ordered and received are in purchase units, while the receipts below use base units. The 36
  // litres received on po-1041 are the 36000 of receipt r-1041-a; the two are written by hand and
  // nothing compares them.
  double ordered;
  int64_t unit_cost;  // whole piastres per purchase unit
  double received;
};
struct PoSpec {
  const char* key;
  const char* branch;
  const char* supplier;
  const char* status;
  const char* created;
  const char* creator;
  const char* reference;  // nullptr: none
  const char* expected;
  const char* received;
  const char* receiver;
  const char* note;
  std::vector<PoLineSpec> lines;
};
const std::vector<PoSpec>& purchase_orders() {
  static const std::vector<PoSpec> p = {
      {"po-1044", "zamalek", "milk-farm", "ordered", "2026-10-06T10:20:00Z", "karim", nullptr, "2026-10-08T20:59:59.999Z",
       nullptr, nullptr, nullptr, {{"full-cream", "l", 48, 4500, 0}, {"skimmed", "l", 12, 4200, 0}}},
      {"po-1043", "new-cairo", "bean-house", "ordered", "2026-10-07T12:00:00Z", "nour", "PO-1043",
       "2026-10-10T20:59:59.999Z", nullptr, nullptr, nullptr,
       {{"house-blend", "kg", 10, 90000, 0}, {"decaf", "kg", 2, 110000, 0}}},
      {"po-1042", "zamalek", "bean-house", "ordered", "2026-10-05T09:00:00Z", "karim", "PO-1042",
       "2026-10-08T20:59:59.999Z", nullptr, nullptr, "Weekly beans",
       {{"house-blend", "kg", 5, 90000, 0}, {"ethiopia", "kg", 1, 140000, 0}}},
      {"po-1041", "maadi", "milk-farm", "partially_received", "2026-10-04T11:30:00Z", "omar", "PO-1041",
       "2026-10-07T20:59:59.999Z", nullptr, nullptr, nullptr,
       {{"full-cream", "l", 60, 4500, 36}, {"heavy-cream", "l", 2, 16000, 2}}},
      {"po-1040", "new-cairo", "grand-depot", "draft", "2026-10-07T15:10:00Z", "nour", "PO-1040", nullptr, nullptr,
       nullptr, "Syrups for the weekend", {{"vanilla-syrup", "l", 6, 30000, 0}, {"caramel-syrup", "l", 3, 30000, 0}}},
      {"po-1039", "zamalek", "wrap-works", "received", "2026-09-29T10:00:00Z", "karim", "PO-1039",
       "2026-10-02T20:59:59.999Z", "2026-10-02T09:10:00Z", "karim", nullptr,
       {{"paper-cup-12", "pcs", 500, 180, 500}, {"cup-lid", "pcs", 1000, 60, 1000}}},
      {"po-1038", "heliopolis", "oven-works", "cancelled", "2026-09-26T13:00:00Z", "salma", "PO-1038", nullptr, nullptr,
       nullptr, "Supplier closed for the holiday", {{"croissant", "pcs", 96, 900, 0}}},
      {"po-1037", "new-cairo", "bean-house", "received", "2026-09-26T09:30:00Z", "nour", "PO-1037",
       "2026-09-29T20:59:59.999Z", "2026-09-29T08:15:00Z", "nour", nullptr, {{"house-blend", "kg", 8, 90000, 8}}},
      {"po-1036", "maadi", "oven-works", "received", "2026-10-02T14:00:00Z", "omar", "PO-1036",
       "2026-10-05T20:59:59.999Z", "2026-10-05T06:30:00Z", "omar", nullptr, {{"croissant", "pcs", 48, 900, 48}}},
  };
  return p;
}

// Part of a receipt, for one line of the order. The cost is for the whole line: 36 litres at 4500
// make 162000. For a return both quantity and cost are negative, so their quotient, -3000 / -50 =
// 60, is still a positive unit cost.
struct ReceiptLineSpec {
  size_t line;      // index of the order's line
  double quantity;  // base units
  int64_t cost;     // whole piastres
};
struct ReceiptSpec {
  const char* key;
  // Must be the key of an order in purchase_orders(), or order_spec throws during the build. The
  // branch and supplier of the receipt are taken from that order.
  const char* order;
  const char* at;
  const char* receiver;
  std::vector<ReceiptLineSpec> lines;
  bool is_return;
  const char* note;
};
const std::vector<ReceiptSpec>& receipts() {
  static const std::vector<ReceiptSpec> r = {
      {"r-1041-a", "po-1041", "2026-10-07T08:40:00Z", "omar", {{0, 36000, 162000}, {1, 2000, 32000}}, false, nullptr},
      {"r-1039-a", "po-1039", "2026-10-02T09:10:00Z", "karim", {{0, 500, 90000}, {1, 1000, 60000}}, false, nullptr},
      {"r-1039-b", "po-1039", "2026-10-03T07:30:00Z", "karim", {{1, -50, -3000}}, true,
       "Crushed sleeve returned to the driver"},
      {"r-1037-a", "po-1037", "2026-09-29T08:15:00Z", "nour", {{0, 8000, 720000}}, false, nullptr},
      {"r-1036-a", "po-1036", "2026-10-05T06:30:00Z", "omar", {{0, 48, 43200}}, false, nullptr},
  };
  return r;
}

// Builds the seed tables in two passes. The first turns the specs into rows and into events per
// branch and ingredient; the second, walk(), goes through each pair's events from today backwards,
// which fixes the balances and what each stock count found. It is good for one build, as build()
// moves the tables out.
class Builder {
 public:
  // The order of the calls matters. Everything that adds events runs before walk(), which would
  // otherwise leave them out of the balances, and stocktakes() comes after it because its lines
  // are read from the records walk() leaves behind.
  std::vector<std::pair<std::string, std::vector<Json>>> build() {
    // All tables are created first, since table() throws for a name not listed here. The vector
    // does not grow after this loop, so a reference from table() stays good through the rest of
    // the build.
    for (const char* name : {"ingredient_categories", "suppliers", "org_ingredients", "branch_stock", "stock_movements",
                             "stock_transfers", "stocktakes", "stocktake_items", "purchase_orders",
                             "purchase_order_lines", "goods_receipts", "inventory_settings"}) {
      tables_.emplace_back(name, std::vector<Json>{});
    }
    settings();
    categories();
    suppliers();
    catalog();
    sales();
    waste();
    transfers();
    purchasing();
    count_events();
    walk();
    stocktakes();
    auto& moves = table("stock_movements");
    // The walk leaves each pair's rows newest first, one pair after another; this puts the whole
    // ledger in time order. Comparing text works as comparing time because movement() writes each
    // created_at through iso(), in one form.
    std::stable_sort(moves.begin(), moves.end(), [](const Json& a, const Json& b) {
      return text_of(a, "created_at").value_or("") < text_of(b, "created_at").value_or("");
    });
    return std::move(tables_);
  }

 private:
  std::vector<Json>& table(std::string_view name) {
    for (auto& [n, rows] : tables_)
      if (n == name) return rows;
    throw std::logic_error("inventory seed: no table");
  }
  void settings() {
    Json r = Json::object();
    r.add("id", org_);
    // The organisation's id serves as the row's own id too, which makes it one settings row per
    // organisation.
    r.add("org_id", org_);
    r.add("stocktake_variance_threshold_pct", 5.0);
    table("inventory_settings").push_back(std::move(r));
  }
  void categories() {
    int64_t order = 0;
    for (const auto& c : kCategories) {
      int64_t n = 0;
      // Inactive ingredients are counted as well: milk comes to 5 with the discontinued soy among
      // them.
      for (const auto& i : kIngredients) n += std::string_view(i.category) == c.slug ? 1 : 0;
      Json r = Json::object();
      r.add("id", InvIds::category(c.slug));
      r.add("org_id", org_);
      r.add("slug", c.slug);
      r.add("name", c.name);
      r.add("sort_order", order++);
      r.add("is_packaging", c.packaging);
      r.add("ingredient_count", n);
      r.add("created_at", iso(base_time()));
      r.add("updated_at", iso(base_time()));
      table("ingredient_categories").push_back(std::move(r));
    }
  }
  void suppliers() {
    for (const auto& s : seed_suppliers()) {
      Json r = Json::object();
      r.add("id", InvIds::supplier(s.key));
      r.add("org_id", org_);
      r.add("name", s.name);
      r.add("contact_name", s.contact);
      r.add("email", s.email);
      r.add("phone", s.phone);
      r.add("is_active", s.active);
      r.add("created_at", iso(base_time()));
      r.add("updated_at", iso(s.active ? base_time() : utc(2026, 8, 30, 10)));
      table("suppliers").push_back(std::move(r));
    }
  }
  void catalog() {
    for (const auto& i : kIngredients) {
      const auto& c = category_of(i);
      // Stays null for an ingredient without a supplier, such as ice, and both supplier fields are
      // then null. The test of i.supplier has to come before the comparison, which would otherwise
      // read through a null pointer.
      const SupplierSpec* s = nullptr;
      for (const auto& x : seed_suppliers())
        if (i.supplier && std::string_view(x.key) == i.supplier) s = &x;
      Json r = Json::object();
      r.add("id", InvIds::ingredient(i.key));
      r.add("org_id", org_);
      r.add("name", i.name());
      r.add("unit", i.unit());
      r.add("category_id", InvIds::category(c.slug));
      r.add("category_slug", c.slug);
      r.add("category_name", c.name);
      r.add("cost_per_unit", opt(i.cost));
      r.add("density_g_per_ml", opt(i.density));
      r.add("description", opt(i.description));
      r.add("is_active", i.active);
      r.add("pack_size", opt(i.pack_size));
      r.add("pack_unit", opt(i.pack_unit));
      r.add("supplier_id", s ? Json(InvIds::supplier(s->key)) : Json());
      r.add("supplier_name", s ? Json(std::string(s->name)) : Json());
      r.add("yield_pct", Json());
      r.add("created_at", iso(added_of(i)));
      // An inactive ingredient gets a later update time than its creation, as the day it was taken
      // out of use.
      r.add("updated_at", iso(i.active ? added_of(i) : utc(2026, 8, 1, 9)));
      table("org_ingredients").push_back(std::move(r));
    }
  }
  static std::string key_of(std::string_view b, std::string_view i) { return std::string(b) + "|" + std::string(i); }
  // A month of each stocked ingredient's daily use, drawn around its own
  // figure: the stock's sales are not the demo's orders (this seed is made
  // once for every demo database, the orders by each database's clock, and
  // the sold lines' recipes take other ingredients), so the consumption
  // report names an ingredient as the orders export does but counts its own.
  void sales() {
    for (const auto& [b, s] : kScales) {
      for (const auto& i : kIngredients) {
        if (!stocks(b, i) || i.daily <= 0) continue;
        // The random stream is named after the branch and ingredient, so each pair draws its own
        // figures and adding an ingredient to the table leaves the sales of the others as they
        // were.
        auto rng = MockRandom::for_scope(std::string("inventory-sales:") + b + ":" + i.key);
        auto& list = events_[key_of(b, i.key)];
        // One sale for each of the 29 days before today, 9 September to 7 October, at 18:00 UTC.
        // Today is not in the loop, as it is only partly over and gets its own smaller figure
        // below.
        for (int n = 29; n >= 1; --n) {
          const Instant t = today() - std::chrono::days(n) + std::chrono::hours(18);
          if (t < added_of(i)) continue;
          // The factor runs from 0.75 to 1.25. House-blend in New Cairo uses 1400 * 1.2 = 1680 a
          // day, so its days fall between 1260 and 2100 before rounding.
          const double q = InventorySeed::round_to(i.unit(), i.daily * s * (rng.next_double() * 0.5 + 0.75));
          // A small use can round to nothing, and a sale of zero would be an empty ledger row. The
          // sign turns here because a sale takes stock away.
          if (q > 0) list.push_back({t, "sale", -q, nullptr, std::nullopt});
        }
        // Today's sales so far, 22% of a day at 06:45 with no chance in it: full-cream in Zamalek
        // sells 14000 * 0.22 = 3080.
        const double q = InventorySeed::round_to(i.unit(), i.daily * s * 0.22);
        if (q > 0) list.push_back({today() + std::chrono::hours(6) + std::chrono::minutes(45), "sale", -q, nullptr, std::nullopt});
      }
    }
  }
  void waste() {
    for (const auto& w : kWaste) {
      // Each waste row must name a key of kIngredients, since the pointer found here is read
      // without a further test.
      const IngredientSpec* g = nullptr;
      for (const auto& i : kIngredients)
        if (std::string_view(i.key) == w.ingredient) g = &i;
      const auto cost = InventorySeed::branch_cost(w.branch, w.ingredient);
      Json r = movement(w.received, w.branch, *g, -w.quantity, w.source, "waste", w.reporter, std::string(w.reason),
                        w.note);
      // Takes the place of the id movement() gave. The received time is part of it because one
      // ingredient can be wasted more than once in a branch, as full-cream is in Zamalek at 05:40
      // and 06:30 on the same day.
      set_member(r, "id", mock_uuid("waste:" + std::string(w.branch) + ":" + w.ingredient + ":" + w.received));
      r.add("occurred_at", w.occurred ? Json(iso(parse(w.occurred))) : Json());
      // Filled only when the row also says when the waste occurred. Otherwise there is a single
      // time, and created_at already holds it.
      r.add("received_at", w.occurred ? Json(iso(parse(w.received))) : Json());
      r.add("waste_source", w.source);
      // Whole piastres from the exact branch cost, rounded once at the end: 36 of Zamalek's
      // house-blend at 92.4 is 3326.4, stored as 3326. Starting from the rounded unit cost of 92
      // would give 3312. With no known cost the value is null, not zero.
      r.add("waste_value_minor", cost ? Json(palvo::numbers::whole_number<int64_t>(*cost * w.quantity, palvo::numbers::Round::HalfUp)) : Json());
      r.add("approved_by_name", w.approver ? Json(InventorySeed::person_name(w.approver)) : Json());
      // Waste entered at the till names the till. The device id is made from the branch alone, so
      // all such rows of a branch point to the same device.
      const bool pos = std::string_view(w.source) == "pos";
      r.add("device_id", pos ? Json(mock_uuid("device:" + std::string(w.branch) + ":T1")) : Json());
      r.add("device_name", pos ? Json("Counter 1") : Json());
      r.add("order_display_number", opt(w.order));
      r.add("waste_subject_kind", w.item ? "menu_item" : "ingredient");
      r.add("waste_subject_name", w.item ? w.item : g->name());
      r.add("waste_size_label", opt(w.size));
      // What staff threw away, as they would say it: 2 pcs of a Latte, while the row's quantity
      // still holds the -440 of milk taken from stock.
      r.add("waste_quantity", w.item ? static_cast<double>(w.count) : w.quantity);
      r.add("waste_unit", w.item ? "pcs" : g->unit());
      events_[key_of(w.branch, w.ingredient)].push_back({parse(w.received), "waste", -w.quantity, nullptr, std::move(r)});
    }
  }
  // One-ingredient rows of the weeks before; the transfers demo completes them
  // into full transfers when it registers.
  void transfers() {
    for (const auto& t : kTransfers) {
      const IngredientSpec* g = nullptr;
      for (const auto& i : kIngredients)
        if (std::string_view(i.key) == t.ingredient) g = &i;
      const std::string id = mock_uuid("transfer:" + std::string(t.key));
      Json r = Json::object();
      r.add("id", id);
      r.add("org_id", org_);
      r.add("org_ingredient_id", InvIds::ingredient(g->key));
      r.add("ingredient_name", g->name());
      r.add("unit", g->unit());
      r.add("quantity", t.quantity);
      r.add("source_branch_id", InvIds::branch(t.from));
      r.add("source_branch_name", branch_name(t.from));
      r.add("destination_branch_id", InvIds::branch(t.to));
      r.add("destination_branch_name", branch_name(t.to));
      r.add("initiated_at", t.at);
      r.add("initiated_by", SeedIds::user(t.by));
      r.add("initiated_by_name", InventorySeed::person_name(t.by));
      r.add("note", opt(t.note));
      table("stock_transfers").push_back(std::move(r));
      // Both sides come from one quantity with opposite signs and carry the transfer's id as their
      // source, so stock is neither made nor lost between branches. Each movement is costed at its
      // own branch's cost, which can differ through cost_overrides.
      for (const auto& [b, q, type] : {std::tuple{t.from, -t.quantity, "transfer_out"},
                                       std::tuple{t.to, t.quantity, "transfer_in"}}) {
        Json m = movement(t.at, b, *g, q, "transfer", type, t.by, std::nullopt, t.note, id);
        events_[key_of(b, g->key)].push_back({parse(t.at), type, q, nullptr, std::move(m)});
      }
    }
  }
  // Orders of the weeks before in every state, and the receipts of those
  // delivered; a receipt line joins the stock history as a purchase, a
  // return as a negative one.
  static const IngredientSpec& ingredient_of(std::string_view key) {
    for (const auto& i : kIngredients)
      if (key == i.key) return i;
    throw std::logic_error("inventory seed: unknown ingredient");
  }
  static const PoSpec& order_spec(std::string_view key) {
    for (const auto& o : purchase_orders())
      if (key == o.key) return o;
    throw std::logic_error("inventory seed: unknown order");
  }
  // Base units in one purchase unit: 1000 for kg and l, and 1 for any other word, such as pcs.
  static double per_purchase_unit(std::string_view purchase_unit) {
    return purchase_unit == "kg" || purchase_unit == "l" ? 1000 : 1;
  }
  // An order alone moves no stock, whatever its status says; only the receipts in the second loop
  // add events. Marking an order received without giving it a receipt would leave the ledger
  // unchanged.
  void purchasing() {
    for (const auto& o : purchase_orders()) {
      const std::string id = mock_uuid("purchase-order:" + std::string(o.key));
      const SupplierSpec* s = nullptr;
      for (const auto& x : seed_suppliers())
        if (std::string_view(x.key) == o.supplier) s = &x;
      Json r = Json::object();
      r.add("id", id);
      r.add("org_id", org_);
      r.add("branch_id", InvIds::branch(o.branch));
      r.add("branch_name", branch_name(o.branch));
      r.add("supplier_id", InvIds::supplier(o.supplier));
      r.add("supplier_name", s ? s->name : "");
      r.add("status", o.status);
      r.add("reference", opt(o.reference));
      r.add("note", opt(o.note));
      r.add("expected_at", opt(o.expected));
      r.add("received_at", opt(o.received));
      r.add("received_by", o.receiver ? Json(SeedIds::user(o.receiver)) : Json());
      r.add("created_by", SeedIds::user(o.creator));
      r.add("created_at", o.created);
      r.add("updated_at", o.received ? o.received : o.created);
      table("purchase_orders").push_back(std::move(r));
      for (size_t j = 0; j < o.lines.size(); ++j) {
        const PoLineSpec& l = o.lines[j];
        const IngredientSpec& g = ingredient_of(l.ingredient);
        Json line = Json::object();
        // The line's position in the order is part of its id, and receipts rebuild the same id
        // from their line index. Reordering an order's lines therefore changes which ingredient a
        // receipt refers to.
        line.add("id", mock_uuid("purchase-order:" + std::string(o.key) + ":line:" + std::to_string(j)));
        line.add("purchase_order_id", id);
        line.add("org_ingredient_id", InvIds::ingredient(g.key));
        line.add("ingredient_name", g.name());
        line.add("unit", g.unit());
        line.add("purchase_unit", l.purchase_unit);
        line.add("units_per_purchase_unit", per_purchase_unit(l.purchase_unit));
        line.add("quantity_ordered", l.ordered);
        line.add("quantity_received", l.received);
        line.add("unit_cost", l.unit_cost);
        line.add("unit_cost_exact", static_cast<double>(l.unit_cost));
        // For the quantity ordered, not received, and both factors are per purchase unit: 48
        // litres at 4500 make 216000.
        line.add("line_cost", palvo::numbers::whole_number<int64_t>(l.ordered * static_cast<double>(l.unit_cost)));
        table("purchase_order_lines").push_back(std::move(line));
      }
    }
    for (const auto& rc : receipts()) {
      const PoSpec& o = order_spec(rc.order);
      const std::string id = mock_uuid("goods-receipt:" + std::string(rc.key));
      Json lines = Json::array();
      for (const auto& rl : rc.lines) {
        // The checked access makes a receipt that names a line the order does not have fail the
        // build with an exception.
        const IngredientSpec& g = ingredient_of(o.lines.at(rl.line).ingredient);
        const std::string index = std::to_string(rl.line);
        // Back to a price per base unit: 162000 / 36000 = 4.5. The whole-number unit_cost below
        // rounds that up to 5, which is why the exact figure is kept next to it. The quantity must
        // not be zero.
        const double exact = static_cast<double>(rl.cost) / rl.quantity;
        Json l = Json::object();
        l.add("id", mock_uuid("goods-receipt:" + std::string(rc.key) + ":line:" + index));
        l.add("purchase_order_line_id", mock_uuid("purchase-order:" + std::string(o.key) + ":line:" + index));
        l.add("org_ingredient_id", InvIds::ingredient(g.key));
        l.add("ingredient_name", g.name());
        l.add("quantity", rl.quantity);
        l.add("line_cost", rl.cost);
        l.add("unit_cost", palvo::numbers::whole_number<int64_t>(exact, palvo::numbers::Round::HalfUp));
        l.add("unit_cost_exact", exact);
        lines.push(std::move(l));
        // The receipt's id is the source of the movement. The cost in the movement is the branch's
        // present cost from branch_cost, not the price paid on this receipt.
        Json m = movement(rc.at, o.branch, g, rl.quantity, "goods_receipt", "purchase_in", rc.receiver, std::nullopt,
                          rc.note, id);
        events_[key_of(o.branch, g.key)].push_back({parse(rc.at), "purchase_in", rl.quantity, nullptr, std::move(m)});
      }
      const SupplierSpec* s = nullptr;
      for (const auto& x : seed_suppliers())
        if (std::string_view(x.key) == o.supplier) s = &x;
      Json r = Json::object();
      r.add("id", id);
      r.add("branch_id", InvIds::branch(o.branch));
      r.add("purchase_order_id", mock_uuid("purchase-order:" + std::string(o.key)));
      r.add("supplier_id", InvIds::supplier(o.supplier));
      r.add("supplier_name", s ? s->name : "");
      r.add("reference", opt(o.reference));
      r.add("note", opt(rc.note));
      r.add("is_return", rc.is_return);
      r.add("received_at", rc.at);
      r.add("received_by", SeedIds::user(rc.receiver));
      r.add("received_by_name", InventorySeed::person_name(rc.receiver));
      r.add("lines", std::move(lines));
      table("goods_receipts").push_back(std::move(r));
    }
  }
  // The ingredients a count covers: active, already added when it started, and within its items
  // and category. It does not ask whether the branch stocks them, so Maadi's full count also lists
  // matcha, which stocktakes() marks as new. count_events() and stocktakes() share this so that
  // events and lines match.
  static std::vector<const IngredientSpec*> scope(const CountSpec& c) {
    std::vector<const IngredientSpec*> out;
    const Instant start = parse(c.start);
    for (const auto& i : kIngredients) {
      if (!i.active || added_of(i) > start) continue;
      if (!c.items.empty() && std::find(c.items.begin(), c.items.end(), i.key) == c.items.end()) continue;
      if (c.category && std::string_view(c.category) != i.category) continue;
      out.push_back(&i);
    }
    return out;
  }
  void count_events() {
    for (const auto& c : counts()) {
      const bool final = std::string_view(c.status) == "finalized";
      for (const auto* i : scope(c)) {
        // A finalized count is an event that corrects the balance. A cancelled one or one in
        // progress is a snapshot, which records the balance at its start and changes nothing.
        events_[key_of(c.branch, i->key)].push_back(
            {parse(c.finalised ? c.finalised : c.start), final ? "count" : "snapshot", 0, &c, std::nullopt});
      }
    }
  }
  // Today's stock: the fixed figure if there is one, else a draw between 1.3 times the scaled
  // par_min and 0.9 times the scaled par_max. For ethiopia in Zamalek that is 650 to 1350, so a
  // branch without an override looks well stocked.
  static double on_hand(std::string_view b, double s, const IngredientSpec& i) {
    if (auto o = on_hand_overrides().find(key_of(b, i.key)); o != on_hand_overrides().end()) return o->second;
    auto rng = MockRandom::for_scope("inventory-on-hand:" + std::string(b) + ":" + i.key);
    const double low = i.par_min.value_or(i.daily * 1.2) * s * 1.3;
    const double high = i.par_max.value_or(i.daily * 4) * s * 0.9;
    return InventorySeed::round_to(i.unit(), low + (high - low) * rng.next_double());
  }
  // The common shape of a ledger row, whatever caused it. The balance fields are placeholders
  // until walk() calls set_balance, and callers may add fields or replace the id. Without a
  // person, as for generated sales and deliveries, the creator fields are null.
  Json movement(const std::string& at, std::string_view b, const IngredientSpec& i, double q, const char* source_type,
                const char* type, const char* by = nullptr, const std::optional<std::string>& reason = std::nullopt,
                const char* note = nullptr, const std::optional<std::string>& source_id = std::nullopt) {
    const auto cost = InventorySeed::branch_cost(b, i.key);
    Json r = Json::object();
    // Branch, ingredient, type and time make the id, so two movements of one type for the same
    // pair need different times to have different ids.
    r.add("id", mock_uuid("movement:" + std::string(b) + ":" + i.key + ":" + type + ":" + at));
    r.add("branch_id", InvIds::branch(b));
    r.add("branch_name", branch_name(b));
    r.add("branch_stock_id", InvIds::branch_stock(b, i.key));
    r.add("org_ingredient_id", InvIds::ingredient(i.key));
    r.add("ingredient_name", i.name());
    r.add("unit", i.unit());
    r.add("movement_type", type);
    r.add("quantity", q);
    r.add("balance_after", 0.0);
    r.add("below_zero", false);
    r.add("unit_cost", cost ? Json(palvo::numbers::whole_number<int64_t>(*cost, palvo::numbers::Round::HalfUp)) : Json());
    // The cost as the branch holds it, for what is valued from the movement
    // (ice at a tenth of a piastre a gram rounds to no cost at all).
    r.add("unit_cost_exact", opt(cost));
    r.add("reason", reason ? Json(*reason) : Json());
    r.add("note", opt(note));
    r.add("source_type", source_type);
    r.add("source_id", source_id ? Json(*source_id) : Json());
    r.add("created_at", iso(*parse_iso(at)));
    r.add("created_by", by ? Json(SeedIds::user(by)) : Json());
    r.add("created_by_name", by ? Json(InventorySeed::person_name(by)) : Json());
    return r;
  }
  // Sets both fields together so that the flag always follows the figure. A balance of exactly 0,
  // as for Zamalek's croissants, is not below zero.
  static void set_balance(Json& row, double f) {
    set_member(row, "balance_after", f);
    set_member(row, "below_zero", f < 0);
  }
  // Replays each pair's events backwards from today. f is the balance just after the event in
  // hand; the row takes it, then undoing the event gives the balance before. Zamalek's full-cream
  // ends at 30000: the 06:45 sale of 3080 gets 30000, the 06:30 waste of 440 gets 33080 and the
  // 05:40 waste of 500 gets 33520. So the newest balance equals on_hand by construction.
  void walk() {
    for (const auto& [b, s] : kScales) {
      for (const auto& i : kIngredients) {
        if (!stocks(b, i)) continue;
        auto list = events_[key_of(b, i.key)];
        // Newest first, as the balance is known only for today. Events at the same instant keep
        // the order in which they were added.
        std::stable_sort(list.begin(), list.end(), [](const Event& x, const Event& y) { return x.at > y.at; });
        const double now_qty = on_hand(b, s, i);
        // Upper and lower levels for the generated deliveries, with five and two days' use
        // standing in for missing par levels. Neither includes the branch's scale yet; it is
        // applied where they are used.
        const double P = i.par_max.value_or(i.daily * 5), p = i.par_min.value_or(i.daily * 2);
        auto rng = MockRandom::for_scope("inventory-deliveries:" + std::string(b) + ":" + i.key);
        double f = now_qty;
        // The walk starts at the newest event, so the first value written to each of these is the
        // latest and later passes must not overwrite it. A snapshot sets neither.
        std::optional<Instant> last_count, last_move;
        std::vector<Json> ledger;
        // What real receipts and transfers in bring during the week before an
        // instant: a generated delivery leaves room for them, so the balances
        // before them stay above zero.
        const auto pending_before = [&list](Instant t) {
          double sum = 0;
          for (const Event& e : list)
            if (e.row && e.quantity > 0 && e.at < t && e.at >= t - std::chrono::days(7)) sum += e.quantity;
          return sum;
        };
        for (const Event& e : list) {
          if (e.type == "snapshot") {
            // A count in progress is compared with the stock of now, any other snapshot with the
            // stock at its start. In New Cairo house-blend stands at 2400, and 370 were sold after
            // the count began: opening 2770, book 2400, and with a variance of -0.125 the counted
            // figure is 2100.
            const bool open = std::string_view(e.count->status) == "in_progress";
            std::optional<double> counted;
            if (!e.count->counted || e.count->counted->contains(i.key)) {
              const double v = e.count->variances.contains(i.key) ? e.count->variances.at(i.key) : 0.0;
              counted = InventorySeed::round_to(i.unit(), (open ? now_qty : f) * (1 + v));
            }
            records_[std::string(e.count->key) + "|" + i.key] = {f, open ? now_qty : f, counted};
            // Leaves without touching f or the ledger, since an unfinished count has not corrected
            // any stock.
            continue;
          }
          if (e.type == "count") {
            const double v = e.count->variances.contains(i.key) ? e.count->variances.at(i.key) : 0.0;
            const double step = std::string_view(i.unit()) == "pcs" ? 1 : 10;
            // Here f is the counted amount and the book has to be found, so the variance is solved
            // backwards: a = f * v / (1 + v). With f = 920 and v = -0.08 the adjustment is -80 and
            // the book 1000. It is rounded to the unit's step, so a small one can become 0. A
            // variance of -1 would divide by zero.
            const double a = half_away(f * v / (v + 1) / step) * step;
            records_[std::string(e.count->key) + "|" + i.key] = {f - a, f - a, f};
            // Set even when the adjustment is zero: a count that finds the stock exact is still a
            // count, though it leaves no movement.
            if (!last_count) last_count = e.at;
            if (a != 0) {
              const auto r = e.count->reasons.find(i.key);
              Json m = movement(iso(e.at), b, i, a, "stocktake", "stock_count", e.count->counter,
                                r != e.count->reasons.end() ? std::optional<std::string>(r->second) : std::nullopt,
                                nullptr, InvIds::stocktake(e.count->key));
              set_balance(m, f);
              ledger.push_back(std::move(m));
              if (!last_move) last_move = e.at;
            }
            f -= a;
            continue;
          }
          // Waste, transfers and receipts bring the row prepared earlier, copied because the event
          // list is const here. A sale has none and gets its row made now.
          Json m = e.row ? *e.row : movement(iso(e.at), b, i, e.quantity, "order", "sale");
          set_balance(m, f);
          ledger.push_back(std::move(m));
          if (!last_move) last_move = e.at;
          // Must follow set_balance: the row needs the balance after the event, and from here on f
          // is the balance before it. Subtracting a sale's negative quantity raises f.
          f -= e.quantity;
          // Going back through sales, the balance only climbs unless something was delivered. Once
          // it passes 105% of the scaled upper level, a delivery is put in before this sale to
          // explain where the stock came from.
          if (e.type == "sale" && f > P * s * 1.05) {
            // Sized so that the balance before the delivery is 1.1 to 1.4 times the scaled lower
            // level, plus what is still to be undone. In Zamalek, full-cream passes 73500; at
            // 75000 with a draw of 0.5 and nothing pending, the delivery is 40000 and leaves 28000
            // * 1.25 = 35000.
            const double E =
                InventorySeed::round_to(i.unit(), f - p * s * (rng.next_double() * 0.3 + 1.1) - pending_before(e.at));
            // What is pending can use up the whole amount. Then no delivery is made and the walk
            // goes on with the high balance, rather than writing a delivery of nothing or less.
            if (E > 0) {
              // Dated half an hour before the sale, so that in time order the goods arrive first.
              // It has no source id or receiver, as no purchase order or receipt stands behind it.
              Json d = movement(iso(e.at - std::chrono::minutes(30)), b, i, E, "goods_receipt", "purchase_in", nullptr,
                                std::nullopt, "Supplier delivery");
              set_balance(d, f);
              ledger.push_back(std::move(d));
              f -= E;
            }
          }
        }
        auto& moves = table("stock_movements");
        for (auto& m : ledger) moves.push_back(std::move(m));
        const auto cost = InventorySeed::branch_cost(b, i.key);
        Json r = Json::object();
        r.add("id", InvIds::branch_stock(b, i.key));
        r.add("branch_id", InvIds::branch(b));
        r.add("org_ingredient_id", InvIds::ingredient(i.key));
        // The very figure the walk began from, so the stock row and the newest movement's balance
        // agree.
        r.add("on_hand", now_qty);
        // Scaled for the branch and rounded like a quantity: full-cream in Maadi has 28000 * 0.9 =
        // 25200, just under its 26000 on hand.
        r.add("par_min", i.par_min ? Json(InventorySeed::round_to(i.unit(), *i.par_min * s)) : Json());
        r.add("par_max", i.par_max ? Json(InventorySeed::round_to(i.unit(), *i.par_max * s)) : Json());
        r.add("cost_per_unit", opt(cost));
        r.add("last_counted_at", last_count ? Json(iso(*last_count)) : Json());
        r.add("last_movement_at", last_move ? Json(iso(*last_move)) : Json());
        table("branch_stock").push_back(std::move(r));
      }
    }
  }
  void stocktakes() {
    for (const auto& c : counts()) {
      const std::string id = InvIds::stocktake(c.key);
      const bool final = std::string_view(c.status) == "finalized";
      Json scope_json = Json::object();
      // The same precedence as the fields of the spec: a category first, then a list of items, and
      // a full count when there is neither.
      if (c.category) {
        scope_json.add("kind", "category");
        scope_json.add("category_id", InvIds::category(c.category));
      } else if (!c.items.empty()) {
        scope_json.add("kind", "items");
        Json ids = Json::array();
        for (const auto& k : c.items) ids.push(InvIds::ingredient(k));
        scope_json.add("org_ingredient_ids", std::move(ids));
      } else {
        scope_json.add("kind", "full");
      }
      Json r = Json::object();
      r.add("id", id);
      r.add("org_id", org_);
      r.add("branch_id", InvIds::branch(c.branch));
      r.add("branch_name", branch_name(c.branch));
      r.add("status", c.status);
      r.add("note", opt(c.note));
      r.add("scope", std::move(scope_json));
      r.add("started_at", c.start);
      r.add("started_by", SeedIds::user(c.counter));
      r.add("started_by_name", InventorySeed::person_name(c.counter));
      r.add("finalized_at", opt(c.finalised));
      r.add("finalized_by", final ? Json(SeedIds::user(c.counter)) : Json());
      r.add("created_at", c.start);
      table("stocktakes").push_back(std::move(r));
      for (const auto* i : scope(c)) {
        const auto rec = records_.find(std::string(c.key) + "|" + i->key);
        // An ingredient the branch does not stock was skipped by walk() and has no record. Its
        // line still appears, with zero opening and book, no count, and is_new set.
        const bool stocked = stocks(c.branch, *i);
        std::optional<double> counted;
        if (stocked && rec != records_.end()) counted = rec->second.counted;
        const auto reason = c.reasons.find(i->key);
        const auto cost = InventorySeed::branch_cost(c.branch, i->key);
        const auto& cat = category_of(*i);
        const double opening = rec != records_.end() ? rec->second.opening : 0.0;
        const double book = rec != records_.end() ? rec->second.book : 0.0;
        Json item = Json::object();
        item.add("id", mock_uuid("stocktake-item:" + std::string(c.key) + ":" + i->key));
        item.add("stocktake_id", id);
        item.add("org_ingredient_id", InvIds::ingredient(i->key));
        item.add("ingredient_name", i->name());
        item.add("unit", i->unit());
        item.add("category_id", InvIds::category(cat.slug));
        item.add("category_name", cat.name);
        item.add("opening_qty", opening);
        item.add("book_qty", book);
        item.add("counted_qty", opt(counted));
        // Null while nothing is counted, so that an open line does not look like a loss of the
        // whole book. New Cairo's house-blend gives 2100 - 2400 = -300.
        item.add("variance", counted ? Json(*counted - book) : Json());
        // A reason is shown only next to a counted figure, even if the spec gives one for an item
        // not yet counted.
        item.add("variance_reason",
                 counted && reason != c.reasons.end() ? Json(reason->second) : Json());
        item.add("unit_cost", cost ? Json(palvo::numbers::whole_number<int64_t>(*cost, palvo::numbers::Round::HalfUp)) : Json());
        item.add("is_new", !stocked);
        item.add("counted_by", counted ? Json(SeedIds::user(c.counter)) : Json());
        item.add("note", Json());
        item.add("created_at", c.start);
        table("stocktake_items").push_back(std::move(item));
      }
    }
  }

  // What walk() found for one line of a count, all in base units. For a finalized count opening
  // and book are the same; they differ when a count in progress has had sales since it began.
  struct Record {
    double opening = 0;
    double book = 0;
    std::optional<double> counted;
  };
  std::string org_ = SeedIds::cafe_org();
  std::vector<std::pair<std::string, std::vector<Json>>> tables_;
  // Keyed by key_of, "branch|ingredient". Entries can exist for pairs a branch does not stock, and
  // walk() passes over them.
  std::map<std::string, std::vector<Event>> events_;
  // Keyed "count|ingredient" with the spec keys. Written by walk() and read by stocktakes(), so
  // both must build the key in the same way.
  std::map<std::string, Record> records_;
};

}  // namespace

namespace InventorySeed {

// Whole pieces for pcs and tens for other units, as nobody counts stock to the gram: 1347 becomes
// 1350, and anything under 5 becomes 0. Callers that must not write empty rows test the result.
double round_to(std::string_view unit, double quantity) {
  const double step = unit == "pcs" ? 1 : 10;
  return half_away(quantity / step) * step;
}

// The branch's own cost if it has one, else the catalogue's, per base unit. An empty result means
// either that the cost is not known, as for hibiscus, or that the key is not one of the stock's.
std::optional<double> branch_cost(std::string_view branch_key, std::string_view ingredient_key) {
  if (auto o = cost_overrides().find(std::string(branch_key) + "|" + std::string(ingredient_key));
      o != cost_overrides().end()) {
    return o->second;
  }
  for (const auto& i : kIngredients)
    if (ingredient_key == i.key) return i.cost;
  return std::nullopt;
}

std::string person_name(std::string_view key) {
  for (const auto& p : seed_people())
    if (key == p.key) return p.name;
  return std::string(key);
}

// Built on the first call and shared from then on; a static local is initialised once even if
// several threads arrive together. The rows are const, and load_into gives each database its own
// copies.
const std::vector<std::pair<std::string, std::vector<Json>>>& tables() {
  static const auto t = Builder().build();
  return t;
}

namespace {

// What a refunded drink threw away is thrown away as the refund is issued, by
// who issued it: its ledger row takes the refund's time, a few hours from the
// one the ledger was walked at, on the same day (the day's other movements of
// the drink's milk come before and after both).
void place_refund_waste(MockDb& db, const MockSeed::IssuedRefund& refund) {
  // The order reference is the link: the waste row took it from kSeedRefunds as its order number.
  // A refund that threw nothing away has no such row, and the function returns without a change.
  const auto ref = text_of(*refund.order, "order_ref");
  Row* waste = db.table("stock_movements").first_where([&](const Row& m) {
    return text_of(m, "waste_source") == std::optional<std::string>("refund") && text_of(m, "order_display_number") == ref;
  });
  if (waste == nullptr) return;
  // Only the time and the person change. The balance stays as walked, which holds as long as no
  // other movement of that ingredient falls between the old time and the new one.
  set_member(*waste, "created_at", iso(refund.issued_at));
  set_member(*waste, "created_by", refund.issued_by);
  set_member(*waste, "created_by_name", text_of(*refund.till, "teller_name").value_or(""));
}

}  // namespace

void load_into(MockDb& db) {
  // Rows in branch_stock mean the seed is already in, so a second call does nothing and later
  // changes to the data are kept.
  if (db.has_table("branch_stock") && !db.table("branch_stock").is_empty()) return;
  // One shift for all rows, so the gaps between sales, counts and orders stay as written and the
  // balances still follow each other.
  const std::chrono::days shift = demo_shift(db);
  // Another area may already have filled the catalogue of this organisation
  // (the menu's own ingredients): a seed category whose key the organisation
  // already uses is not added twice; its ingredients join the existing one.
  std::map<std::string, const Json*> existing;
  if (db.has_table("ingredient_categories")) {
    for (const Row& c : db.table("ingredient_categories").view()) {
      // Only this organisation's categories count, matched by slug. The pointers are good just
      // until rows are added to the table, which the loop further down does.
      if (text_of(c, "org_id") == SeedIds::cafe_org()) existing[text_of(c, "slug").value_or("")] = &c;
    }
  }
  std::map<std::string, std::pair<std::string, std::string>> remap;  // seed id -> (id, name)
  for (const auto& c : kCategories) {
    if (auto e = existing.find(c.slug); e != existing.end()) {
      // Copies the id and name out as strings for that reason: they are still needed once the
      // category table has been passed and its rows may have moved.
      remap[InvIds::category(c.slug)] = {text_of(*e->second, "id").value_or(""),
                                         text_of(*e->second, "name").value_or("")};
    }
  }
  for (const auto& [name, rows] : tables()) {
    std::vector<Row> copies;
    copies.reserve(rows.size());
    for (const Json& r : rows) {
      Json copy = r;  // a deep copy: handlers change rows and their scope maps freely
      if (name == "ingredient_categories" && remap.contains(text_of(r, "id").value_or(""))) continue;
      // Catalogue rows and count lines name their category by id, so with the seed's category left
      // out they must point to the one already there. The name is replaced only in rows that carry
      // one, so that both read alike; the slug matched and needs no change.
      if (auto id = text_of(r, "category_id"); id && remap.contains(*id)) {
        set_member(copy, "category_id", remap[*id].first);
        if (member(copy, "category_name")) set_member(copy, "category_name", remap[*id].second);
      }
      // A count limited to a category keeps the id inside its scope, where the step above does not
      // reach. Without this, such a count would name a category that was not added.
      if (name == "stocktakes") {
        if (Json* scope = copy.find("scope"); scope && scope->find("category_id")) {
          if (auto id = text_of(*scope, "category_id"); id && remap.contains(*id))
            set_member(*scope, "category_id", remap[*id].first);
        }
      }
      // Done on the copy. The shared tables stay at their fixed dates, so each database can apply
      // its own shift.
      move_to_present(copy, shift);
      copies.push_back(std::move(copy));
    }
    db.table(name).insert_all(copies);
  }
  // Comes last, since it looks up rows that have to be in the database, and because the time it
  // writes is the refund's own and must not be shifted with the rest.
  for (const MockSeed::IssuedRefund& refund : db.seed().refunds()) place_refund_waste(db, refund);
}

}  // namespace InventorySeed

}  // namespace palvo::app::mock
