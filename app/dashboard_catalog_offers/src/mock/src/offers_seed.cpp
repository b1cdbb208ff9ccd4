// The offers area's starting data for the first demo organisation: its combo
// settings, the unit cost of every size of the demo menu, six combos (a menu
// item row of kind "combo" plus its slots and sale windows), five deals and
// seven discounts.
#include "palvo/app/catalog_offers/offers_mocks.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace palvo::app::mock {

namespace OffersSeed {
// Both rows a combo produces call this with the same key, and that shared id is what joins the
// menu item to its slots and windows. The "combo:" prefix keeps the hashed text apart from a deal
// or discount with the same key.
std::string combo_id(std::string_view key) {
  return mock_uuid("combo:" + std::string(key));
}
// The combo key is part of the text because slot keys repeat between combos: "cookie" is a slot of
// both coffee-cookie and kids-cocoa.
std::string slot_id(std::string_view combo, std::string_view slot) {
  return mock_uuid("combo-slot:" + std::string(combo) + ":" + std::string(slot));
}
std::string deal_id(std::string_view key) {
  return mock_uuid("deal:" + std::string(key));
}
std::string discount_id(std::string_view key) {
  return mock_uuid("discount:" + std::string(key));
}
}  // namespace OffersSeed

// Turns a rate into a whole number, rounding halves away from zero: 0.15 gives 15, 0.125 gives
// 12.5 and then 13, and 2500 stays 2500. It is not told the discount type, so the size of the
// number alone decides whether it is scaled. The result has to fit in int64_t.
int64_t legacy_discount_value(double rate) {
  // The upper bound is inclusive, so a rate of exactly 1 becomes 100. Zero and negative rates are
  // not scaled.
  const double scaled = rate > 0 && rate <= 1 ? rate * 100 : rate;
  // Rounding works on the magnitude and the sign comes back on the next line. Adding 0.5 directly
  // to -12.5 and flooring would give -12, while this gives -13.
  const double r = std::floor(std::fabs(scaled) + 0.5);
  return static_cast<int64_t>(scaled < 0 ? -r : r);
}

namespace {

// Seed times are fixed dates at 09:00 and not read from the clock, so they do not shift between
// runs.
std::string at9(int y, int m, int d) {
  return iso(utc(y, m, d, 9));
}

// An absent string becomes a default Json value, while a present but empty string stays a string.
Json nullable(const std::optional<std::string>& s) {
  return s ? Json(*s) : Json();
}

// Looks the key up in the seed menu and returns the English name first, then the Arabic. A key
// that is not on the menu throws, so a mistyped item choice stops the load when its combo is
// turned into JSON.
std::pair<std::string, std::string> item_names(std::string_view key) {
  for (const auto& i : seed_items()) {
    if (key == i.key) return {i.name_en, i.name_ar};
  }
  throw std::invalid_argument("unknown menu item " + std::string(key));
}

std::pair<std::string, std::string> category_names(std::string_view key) {
  for (const auto& c : seed_categories()) {
    if (key == c.key) return {c.name_en, c.name_ar};
  }
  throw std::invalid_argument("unknown category " + std::string(key));
}

// Maps the short branch keys used in the tables below to seeded branch ids. A new branch needs a
// line here before a window or override can name it, otherwise the throw is reached.
std::string branch(std::string_view key) {
  if (key == "heliopolis") return SeedIds::heliopolis();
  if (key == "maadi") return SeedIds::maadi();
  if (key == "new-cairo") return SeedIds::new_cairo();
  if (key == "zamalek") return SeedIds::zamalek();
  throw std::invalid_argument("unknown branch " + std::string(key));
}

// One sale window, shared by combos and deals. Arguments are positional: weekdays, start and end
// time, first and last date, branch. Reaching a later one means passing nullopt for those skipped.
// The constructor is explicit, so the tables must write SeedWindow{...} and not bare braces.
struct SeedWindow {
  using Opt = std::optional<std::string>;
  explicit SeedWindow(int64_t days, Opt s = std::nullopt, Opt e = std::nullopt, Opt f = std::nullopt,
                      Opt t = std::nullopt, Opt b = std::nullopt)
      : weekdays(days), starts(std::move(s)), ends(std::move(e)), from(std::move(f)), to(std::move(t)),
        branch_key(std::move(b)) {}
  int64_t weekdays = 127;
  Opt starts, ends, from, to, branch_key;
  // The caller supplies the id because a window knows neither its owner nor its position. Absent
  // fields are still added, so each window has the same set of keys. The order of the times is not
  // checked: 22:00 to 03:00 is written as it stands.
  Json to_json(const std::string& id) const {
    Json w = Json::object();
    w.add("id", id);
    w.add("branch_id", branch_key ? Json(branch(*branch_key)) : Json());
    w.add("weekdays", weekdays);
    w.add("starts_at", nullable(starts));
    w.add("ends_at", nullable(ends));
    w.add("valid_from", nullable(from));
    w.add("valid_to", nullable(to));
    return w;
  }
};

// One option of a slot. The category flag decides whether key names a category or a menu item. The
// tables fill these structs by position, so moving a field changes what their values mean.
struct SeedChoice {
  std::string key;
  bool category = false;
  int64_t surcharge = 0;
  std::optional<std::string> included_size;
  std::vector<std::pair<std::string, int64_t>> size_surcharges{};
};

// One step of a combo, with min and max as its pick counts: brunch-for-two uses 2 and 2 for its
// mains. The default item is not compared with the choices, and it may sit beside a category
// alone, as "latte" does with "hot".
struct SeedSlot {
  std::string key, en, ar;
  int64_t min = 1, max = 1;
  std::optional<std::string> default_item;
  std::vector<SeedChoice> choices;

  // The owning combo's key is passed in because slot and choice ids are built from it. The sort
  // value is the slot's index in the combo.
  Json to_json(const std::string& combo, int64_t sort) const {
    Json s = Json::object();
    s.add("id", OffersSeed::slot_id(combo, key));
    s.add("name", en);
    s.add("name_translations", MockSeed::tr(en, ar));
    s.add("sort", sort);
    s.add("min", min);
    s.add("max", max);
    s.add("default_item_id", default_item ? Json(MockSeed::menu_item_id(*default_item)) : Json());
    s.add("default_size_label", Json());
    Json list = Json::array();
    int64_t j = 0;
    for (const auto& c : choices) {
      Json o = Json::object();
      // The id depends on the choice's position: almond_croissant hashes
      // "combo-choice:morning-croissant:pastry:1". Appending a choice leaves the earlier ids
      // alone, while inserting or reordering moves ids to other choices.
      o.add("id", mock_uuid("combo-choice:" + combo + ":" + key + ":" + std::to_string(j)));
      // One of the next two ids is filled and the other left empty, depending on the category
      // flag.
      o.add("menu_item_id", c.category ? Json() : Json(MockSeed::menu_item_id(c.key)));
      o.add("category_id", c.category ? Json(MockSeed::category_id(c.key)) : Json());
      // Names are copied from the seed menu, not typed in the combo table, and an unknown key
      // throws here.
      const auto names = c.category ? category_names(c.key) : item_names(c.key);
      o.add("name", names.first);
      o.add("name_translations", MockSeed::tr(names.first, names.second));
      o.add("surcharge", c.surcharge);
      o.add("included_size_label", nullable(c.included_size));
      // A choice without size surcharges gets an empty array here, not a missing key.
      Json ss = Json::array();
      for (const auto& [label, amount] : c.size_surcharges) {
        Json e = Json::object();
        e.add("size_label", label);
        e.add("surcharge", amount);
        ss.push(std::move(e));
      }
      o.add("size_surcharges", std::move(ss));
      // The increment has to come after the id above is built, so that the id and the sort value
      // use the same j.
      o.add("sort", j++);
      list.push(std::move(o));
    }
    s.add("choices", std::move(list));
    return s;
  }
};

// One definition yields two rows: menu_item_json gives the sellable item with its price, spec_json
// the slots and windows. Keeping both on one struct keeps their ids in step.
struct SeedCombo {
  std::string key, en, ar;
  std::optional<std::string> category;
  // Money is held in hundredths, so 16500 is 165.00. The deal titled "for 150" is stored as 15000
  // in the same way.
  int64_t price = 0;
  std::optional<std::string> desc_en, desc_ar;
  bool active = true;
  std::string created;
  std::vector<SeedSlot> slots;
  std::vector<SeedWindow> windows;

  Json menu_item_json() const {
    Json r = Json::object();
    r.add("id", OffersSeed::combo_id(key));
    r.add("org_id", SeedIds::cafe_org());
    r.add("category_id", category ? Json(MockSeed::category_id(*category)) : Json());
    r.add("name", en);
    r.add("name_translations", MockSeed::tr(en, ar));
    r.add("description", nullable(desc_en));
    // Only the languages that exist are added, so a combo without descriptions gets an empty
    // object here and an empty description above.
    Json d = Json::object();
    if (desc_en) d.add("en", *desc_en);
    if (desc_ar) d.add("ar", *desc_ar);
    r.add("description_translations", std::move(d));
    r.add("base_price", price);
    r.add("is_active", active);
    r.add("kind", "combo");
    r.add("image_url", Json());
    r.add("default_milk_addon_id", Json());
    r.add("deleted_at", Json());
    r.add("created_at", created);
    // A fixed date later than the creation date of each seeded combo. A combo created after it
    // would appear to be updated before it existed.
    r.add("updated_at", at9(2026, 9, 1));
    return r;
  }
  Json spec_json() const {
    Json r = Json::object();
    r.add("id", OffersSeed::combo_id(key));
    Json s = Json::array();
    for (size_t i = 0; i < slots.size(); ++i) s.push(slots[i].to_json(key, static_cast<int64_t>(i)));
    r.add("slots", std::move(s));
    Json w = Json::array();
    for (size_t i = 0; i < windows.size(); ++i) {
      // Deals build their window ids with the same "sale-window:" prefix, so a deal and a combo
      // that both have windows must not share a key. The index makes the id depend on the window's
      // position.
      w.push(windows[i].to_json(mock_uuid("sale-window:" + key + ":" + std::to_string(i))));
    }
    r.add("windows", std::move(w));
    return r;
  }
};

// Builds a menu item choice. The surcharge is in hundredths, so item("almond_croissant", 2000)
// adds 20.00.
SeedChoice item(std::string key, int64_t surcharge = 0) {
  return SeedChoice{std::move(key), false, surcharge, std::nullopt};
}
SeedChoice category(std::string key) {
  return SeedChoice{std::move(key), true, 0, std::nullopt};
}

// The list is built once, on the first call, and later calls return the same object. Item,
// category and branch keys in it are looked up only when the rows are made, not here.
const std::vector<SeedCombo>& combos() {
  static const std::vector<SeedCombo> list = [] {
    // This copy charges 15.00 more for Large and is used by morning-croissant. Brunch-for-two
    // makes its own category("hot"), which carries no size surcharge.
    SeedChoice hot = category("hot");
    hot.size_surcharges = {{"Large", 1500}};
    // The included size is set on this copy only. Choices made by item() or category() leave it
    // empty.
    SeedChoice americano = item("americano");
    americano.included_size = "Regular";
    SeedWindow brunch(96, "09:00", "13:00", std::nullopt, std::nullopt, "zamalek");
    SeedWindow iced(127, "15:00", "19:00");
    // This window runs past midnight, so its end time is earlier than its start. The dates limit
    // it to one season, and its combo is seeded as inactive as well.
    SeedWindow suhoor(127, "22:00", "03:00", "2026-02-18", "2026-03-19");
    SeedWindow kids(96, "10:00", "18:00");
    return std::vector<SeedCombo>{
        {"morning-croissant", "Morning Croissant Combo", "كومبو كرواسون الصباح", "bakery", 16500,
         "A fresh croissant and any hot coffee.", "كرواسون طازج مع أي قهوة ساخنة.", true, at9(2026, 3, 2),
         {{"pastry", "Pastry", "مخبوزات", 1, 1, "croissant",
           {item("croissant"), item("almond_croissant", 2000), item("pain_choc", 1500)}},
          {"coffee", "Coffee", "قهوة", 1, 1, "latte", {hot}}},
         {}},
        {"coffee-cookie", "Coffee & Cookie", "قهوة وكوكيز", std::nullopt, 12000, std::nullopt, std::nullopt, true,
         at9(2026, 3, 9),
         {{"coffee", "Coffee", "قهوة", 1, 1, std::nullopt, {americano}},
          {"cookie", "Cookie", "كوكيز", 1, 1, std::nullopt, {item("cookie")}}},
         {}},
        {"brunch-for-two", "Brunch for Two", "برانش لشخصين", "breakfast", 52000, "Two breakfast plates and two drinks.",
         "طبقا فطور ومشروبان.", true, at9(2026, 4, 14),
         {{"mains", "Mains", "أطباق رئيسية", 2, 2, "halloumi", {category("breakfast")}},
          {"drinks", "Drinks", "مشروبات", 2, 2, "cappuccino", {category("hot"), category("juice")}}},
         {brunch}},
        {"iced-afternoon", "Iced Afternoon", "عصرية مثلجة", "iced", 23000, std::nullopt, std::nullopt, true,
         at9(2026, 5, 20),
         {{"iced", "Iced coffee", "قهوة مثلجة", 1, 1, "iced_latte", {category("iced")}},
          {"sweet", "Something sweet", "شيء حلو", 1, 1, "fudge",
           {item("fudge"), item("cheesecake", 1500), item("lemon_tart")}}},
         {iced}},
        {"suhoor-box", "Ramadan Suhoor Box", "صندوق السحور", "breakfast", 27000, std::nullopt, std::nullopt, false,
         at9(2026, 2, 10),
         {{"main", "Main", "الطبق الرئيسي", 1, 1, "shakshuka", {item("shakshuka"), item("turkey_croissant")}},
          {"pastry", "Pastry", "مخبوزات", 1, 1, "croissant", {category("bakery")}},
          {"drink", "Drink", "مشروب", 1, 1, "hibiscus", {item("hibiscus"), item("mint_lemonade"), item("green_tea")}}},
         {suhoor}},
        {"kids-cocoa", "Kids' Cocoa & Cookie", "كاكاو وكوكيز للأطفال", "dessert", 15000, std::nullopt, std::nullopt,
         true, at9(2026, 6, 1),
         {{"cocoa", "Hot chocolate", "شوكولاتة ساخنة", 1, 1, std::nullopt, {item("hot_choc")}},
          {"cookie", "Cookie", "كوكيز", 1, 1, std::nullopt, {item("cookie")}}},
         {kids}},
    };
  }();
  return list;
}

// Flattens the table into one row per item and size: latte gives two rows, Regular at 3800 and
// Large at 4600. Items with a single cost use the label "one_size".
std::vector<Row> item_costs() {
  const std::vector<std::pair<const char*, std::vector<std::pair<const char*, int64_t>>>> table = {
      {"espresso", {{"Single", 900}, {"Double", 1400}}},
      {"americano", {{"Regular", 1500}, {"Large", 1900}}},
      {"cortado", {{"one_size", 2100}}},
      {"flatwhite", {{"one_size", 2700}}},
      {"cappuccino", {{"Regular", 3200}, {"Large", 3900}}},
      {"latte", {{"Regular", 3800}, {"Large", 4600}}},
      {"spanish", {{"Regular", 4300}, {"Large", 5100}}},
      {"mocha", {{"Regular", 4500}, {"Large", 5300}}},
      {"pistachio_latte", {{"Regular", 5200}, {"Large", 6000}}},
      {"v60", {{"one_size", 2400}}},
      {"turkish", {{"Single", 800}, {"Double", 1200}}},
      {"iced_americano", {{"Regular", 1900}, {"Large", 2300}}},
      {"iced_latte", {{"Regular", 4200}, {"Large", 5000}}},
      {"iced_spanish", {{"Regular", 5000}, {"Large", 5800}}},
      {"iced_mocha", {{"Regular", 5200}, {"Large", 6000}}},
      {"cold_brew", {{"Regular", 2600}, {"Large", 3100}}},
      {"frappe", {{"Regular", 5800}, {"Large", 6600}}},
      {"iced_matcha", {{"Regular", 6100}, {"Large", 6900}}},
      {"matcha", {{"Regular", 5600}, {"Large", 6400}}},
      {"chai", {{"Regular", 3400}, {"Large", 4000}}},
      {"hot_choc", {{"one_size", 3100}}},
      {"mint_lemonade", {{"one_size", 1700}}},
      {"hibiscus", {{"one_size", 900}}},
      {"green_tea", {{"one_size", 600}}},
      {"orange", {{"one_size", 3000}}},
      {"mango", {{"one_size", 4200}}},
      {"strawberry", {{"one_size", 3800}}},
      {"croissant", {{"one_size", 2600}}},
      {"almond_croissant", {{"one_size", 3400}}},
      {"pain_choc", {{"one_size", 3100}}},
      {"cinnamon", {{"one_size", 2900}}},
      {"cookie", {{"one_size", 1800}}},
      {"cheesecake", {{"one_size", 7200}}},
      {"fudge", {{"one_size", 5600}}},
      {"banana_bread", {{"one_size", 2500}}},
      {"lemon_tart", {{"one_size", 4800}}},
      {"turkey_croissant", {{"one_size", 7400}}},
      {"shakshuka", {{"one_size", 5200}}},
  };
  std::vector<Row> rows;
  for (const auto& [key, sizes] : table) {
    const std::string id = MockSeed::menu_item_id(key);
    for (const auto& [label, cost] : sizes) {
      Json r = Json::object();
      // An item can have several rows, so its id alone would not be unique. Adding the label makes
      // it so, which requires labels not to repeat within an item.
      r.add("id", id + "|" + label);
      r.add("menu_item_id", id);
      r.add("size_label", label);
      r.add("cost", cost);
      rows.push_back(std::move(r));
    }
  }
  return rows;
}

// Callers pass either an item key or a category key and nullopt for the other; the function does
// not enforce this. The size is optional, and only the iced latte deal sets it.
Json pool_entry(const std::optional<std::string>& item_key, const std::optional<std::string>& category_key,
                const std::optional<std::string>& size = std::nullopt) {
  Json p = Json::object();
  p.add("menu_item_id", item_key ? Json(MockSeed::menu_item_id(*item_key)) : Json());
  p.add("category_id", category_key ? Json(MockSeed::category_id(*category_key)) : Json());
  p.add("size_label", nullable(size));
  return p;
}

// Holds both kinds of deal. An "n_for_price" deal fills price, while a "buy_get" deal fills
// get_qty and get_percent; fields that do not apply stay unset. Percentages here are whole
// numbers, 100 for free and 50 for half price, unlike the fractions used by discounts.
struct SeedDeal {
  std::string key, en, ar, kind;
  int64_t qty = 1;
  std::optional<int64_t> price, get_qty, get_percent, max_per_order;
  bool active = true;
  int64_t sort = 0;
  std::string created;
  std::vector<Json> pool, reward_pool;
  std::vector<SeedWindow> windows;
  // Pairs of branch key and on/off state, independent of the deal's own active flag:
  // coffee-cookie-free is active but off in zamalek, and juice-trio is inactive yet on in two
  // branches.
  std::vector<std::pair<std::string, bool>> overrides;

  // Pool entries are copied because the method is const, while arrays built here are moved into
  // the row. Empty lists become empty arrays. An unknown branch key in a window or override
  // throws.
  Row row() const {
    auto num = [](const std::optional<int64_t>& v) { return v ? Json(*v) : Json(); };
    Json r = Json::object();
    r.add("id", OffersSeed::deal_id(key));
    r.add("name", en);
    r.add("name_translations", MockSeed::tr(en, ar));
    r.add("kind", kind);
    r.add("qty", qty);
    r.add("price", num(price));
    r.add("get_qty", num(get_qty));
    r.add("get_percent", num(get_percent));
    r.add("max_per_order", num(max_per_order));
    r.add("is_active", active);
    r.add("sort", sort);
    Json p = Json::array(), rp = Json::array(), w = Json::array(), o = Json::array();
    for (const auto& e : pool) p.push(e);
    for (const auto& e : reward_pool) rp.push(e);
    for (size_t i = 0; i < windows.size(); ++i) {
      w.push(windows[i].to_json(mock_uuid("sale-window:" + key + ":" + std::to_string(i))));
    }
    for (const auto& [b, on] : overrides) {
      Json e = Json::object();
      e.add("branch_id", branch(b));
      e.add("is_active", on);
      o.push(std::move(e));
    }
    r.add("pool", std::move(p));
    r.add("reward_pool", std::move(rp));
    r.add("windows", std::move(w));
    r.add("branch_overrides", std::move(o));
    r.add("created_at", created);
    r.add("updated_at", at9(2026, 9, 1));
    return r;
  }
};

std::vector<Row> deals() {
  const auto none = std::nullopt;
  // After kind come qty, price, get_qty, get_percent, max_per_order, active and sort.
  // Coffee-cookie-free therefore reads: buy 2, no price, get 1 at 100 percent, at most 2 per
  // order, active, sorted at 1. Sort is typed by hand, so inserting a deal means renumbering those
  // after it.
  std::vector<SeedDeal> list = {
      {"pastry-pair", "Any 2 pastries for 150", "أي قطعتين مخبوزات بـ 150", "n_for_price", 2, 15000, none, none, none,
       true, 0, at9(2026, 3, 1), {pool_entry(none, "bakery")}, {}, {}, {}},
      {"coffee-cookie-free", "Buy 2 coffees, get a cookie free", "اشترِ قهوتين واحصل على كوكيز مجانًا", "buy_get", 2,
       none, 1, 100, 2, true, 1, at9(2026, 3, 15), {pool_entry(none, "hot")}, {pool_entry("cookie", none)}, {},
       {{"zamalek", false}}},
      {"iced-latte-half", "Second iced latte half price", "اللاتيه المثلج الثاني بنصف السعر", "buy_get", 1, none, 1,
       50, none, true, 2, at9(2026, 5, 4), {pool_entry("iced_latte", none, "Large")}, {},
       {SeedWindow{62, "12:00", "16:00"}}, {}},
      {"juice-trio", "Juice trio for 270", "ثلاثة عصائر بـ 270", "n_for_price", 3, 27000, none, none, none, false, 3,
       at9(2026, 5, 25), {pool_entry(none, "juice")}, {},
       {SeedWindow{127, none, none, "2026-06-01", "2026-08-31"}}, {{"heliopolis", true}, {"maadi", true}}},
      {"weekend-breakfast", "Weekend breakfast pair for 330", "فطور نهاية الأسبوع لشخصين بـ 330", "n_for_price", 2,
       33000, none, none, 1, true, 4, at9(2026, 7, 2), {pool_entry(none, "breakfast")}, {},
       {SeedWindow{96, "08:00", "12:00"}, SeedWindow{1, "09:00", "11:00", none, none, "zamalek"}}, {}},
  };
  std::vector<Row> rows;
  for (const auto& d : list) rows.push_back(d.row());
  return rows;
}

std::vector<Row> discounts() {
  struct D {
    const char* key;
    const char* en;
    const char* ar;
    const char* dtype;
    // Kept as Json because it holds either a fraction, as 0.15 for a percentage, or a whole amount
    // in hundredths, as 2500 for a fixed discount.
    Json rate;
    bool active;
    std::string created;
  };
  const std::vector<D> list = {
      {"staff-meal", "Staff Meal", "وجبة الموظفين", "percentage", Json(0.5), true, at9(2025, 12, 2)},
      {"student", "Student Discount", "خصم الطلاب", "percentage", Json(0.15), true, at9(2026, 1, 12)},
      {"loyalty-welcome", "Loyalty Welcome", "ترحيب برنامج الولاء", "fixed", Json(int64_t{2500}), true,
       at9(2026, 2, 3)},
      {"manager-comp", "Manager Comp", "ضيافة المدير", "percentage", Json(int64_t{1}), true, at9(2025, 12, 2)},
      {"opening-week", "Opening Week", "أسبوع الافتتاح", "percentage", Json(0.2), false, at9(2025, 12, 1)},
      {"late-order", "Late Order Apology", "اعتذار عن تأخر الطلب", "fixed", Json(int64_t{5000}), true,
       at9(2026, 4, 8)},
      {"corporate-nile-insurance", "Nile Insurance Staff", "موظفو النيل للتأمين", "percentage", Json(0.125), true,
       at9(2026, 6, 15)},
  };
  std::vector<Row> rows;
  for (const auto& d : list) {
    Json r = Json::object();
    r.add("id", OffersSeed::discount_id(d.key));
    r.add("org_id", SeedIds::cafe_org());
    r.add("name", d.en);
    // Only the Arabic name is added here; the English one is in the name field alone.
    Json tr = Json::object();
    tr.add("ar", d.ar);
    r.add("name_translations", std::move(tr));
    r.add("dtype", d.dtype);
    // The rounded number loses detail that value_rate keeps: 0.125 is stored as 13 here and as
    // 0.125 there. A rate that yields no double counts as 0.
    r.add("value", legacy_discount_value(d.rate.as_double().value_or(0)));
    r.add("value_rate", d.rate);
    r.add("is_active", d.active);
    r.add("created_at", d.created);
    // Discounts reuse the creation time, so they look unedited, while combos and deals carry a
    // later fixed update time.
    r.add("updated_at", d.created);
    rows.push_back(std::move(r));
  }
  return rows;
}

// The shared menu rows the combo economics read, when no other area put them there.
void ensure_menu_tables(MockDb& db) {
  // The builders below copy this pointer, so they do not depend on this function's locals if they
  // run after it returns. The seed object itself must still exist then.
  const MockSeed* seed = &db.seed();
  // A table that is already registered is left as it is, so these builders do not replace rows set
  // up elsewhere.
  if (!db.has_table("categories")) db.lazy_table("categories", [seed] { return seed->categories(); });
  if (!db.has_table("menu_items")) db.lazy_table("menu_items", [seed] { return seed->menu_items(); });
  if (!db.has_table("item_sizes")) {
    db.lazy_table("item_sizes", [] {
      std::vector<Row> rows;
      for (const auto& item : seed_items()) {
        // Items with fewer than two sizes get no size rows at all.
        if (item.sizes.size() < 2) continue;
        for (const auto& s : item.sizes) {
          Json r = Json::object();
          r.add("id", MockSeed::size_id(item.key, s.label));
          r.add("menu_item_id", MockSeed::menu_item_id(item.key));
          r.add("label", s.label);
          // The price is widened to 64 bits before the multiplication, and the seed's whole units
          // become hundredths: 75 is stored as 7500.
          r.add("price_override", int64_t{s.price} * 100);
          r.add("is_active", true);
          rows.push_back(std::move(r));
        }
      }
      return rows;
    });
  }
}

}  // namespace

// The menu tables must be set up first, because combos are added to menu_items further down.
void OffersSeed::load_into(MockDb& db) {
  ensure_menu_tables(db);
  auto& settings = db.table("offers_org_settings");
  // The settings row marks the organisation as seeded. On a later call it is found and nothing
  // below runs, so changes made to the seeded rows since then are kept.
  if (settings.find(SeedIds::cafe_org())) return;
  Json s = Json::object();
  // The row's id is the organisation id itself, which is what the lookup above searches for.
  s.add("id", SeedIds::cafe_org());
  // The margin is stored as text with four decimals, not as a number.
  s.add("combo_min_margin", "0.5500");
  settings.insert(s, false);
  auto& costs = db.table("offers_item_costs");
  for (const auto& r : item_costs()) costs.insert(r, false);
  auto& items = db.table("menu_items");
  auto& specs = db.table("combo_specs");
  // Each combo is written to both tables in the same pass, so no menu row of kind "combo" from
  // this list is left without its slots.
  for (const auto& c : combos()) {
    items.put(c.menu_item_json());
    specs.put(c.spec_json());
  }
  db.table("deals").insert_all(deals());
  db.table("discounts").insert_all(discounts());
}

}  // namespace palvo::app::mock
