// Two reports of one till that the tills screens read: its shift summary (the
// sales, tips, tax and cash figures of its orders) and the stock its sales
// used, line by line, with what a void gave back.

#include "tills_cash.h"
#include "palvo/numbers.h"

#include "palvo/api/reports_api.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace palvo::app::mock {

using namespace sell;

namespace {

// Answers two GET routes about one till, both rebuilt from the tables on each request and neither
// stored. Both find the till through shift_of, which settles that it exists and that its branch
// may be read. The summary folds the till's orders into totals and copies the till's own figures
// beside them. The stock report takes a longer path: uses_of turns an order's lines into
// ingredients, catalogued puts each one under the catalogue's id, name and unit, and
// till_deductions writes a sale row for it and, for a voided order, a second row with the quantity
// negated.
struct Use {
  std::string key;
  std::string name;
  double quantity;
  std::string unit;
};

const Use kBeans{"beans", "Espresso beans", 18, "g"};
// The name here is reused by milk() and by the "Full cream" choice in uses_of, so plain milk reads
// the same by either route.
const Use kMilk{"milk", "Full-cream milk", 180, "ml"};

// The fixed key "milk" is what uses_of looks for when a customer chose another milk; a recipe that
// spelt it otherwise would keep the default.
Use milk(double ml) {
  return {"milk", kMilk.name, ml, "ml"};
}

// One unit of a drink: its ingredients, then its cup.
std::vector<Use> till_reports_recipe(const std::string& key, bool iced) {
  std::vector<Use> out;
  auto is = [&](std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
  };
  if (is({"espresso", "americano", "iced_americano"})) {
    out = {kBeans};
  } else if (is({"cortado"})) {
    out = {kBeans, milk(60)};
  } else if (is({"flatwhite"})) {
    out = {kBeans, milk(120)};
  } else if (is({"cappuccino"})) {
    out = {kBeans, milk(150)};
  } else if (is({"latte", "iced_latte"})) {
    // Hot and iced versions share one recipe; the iced flag changes only the cup added at the end.
    out = {kBeans, milk(200)};
  } else if (is({"spanish", "iced_spanish"})) {
    out = {kBeans, milk(160), {"condensed", "Condensed milk", 30, "ml"}};
  } else if (is({"mocha", "iced_mocha"})) {
    out = {kBeans, milk(160), {"chocolate", "Chocolate sauce", 30, "ml"}};
  } else if (is({"pistachio_latte"})) {
    out = {kBeans, milk(170), {"pistachio", "Pistachio paste", 20, "g"}};
  } else if (is({"frappe"})) {
    out = {kBeans, milk(150), {"caramel", "Caramel syrup", 25, "ml"}};
  } else if (is({"v60"})) {
    out = {{"single-origin", "Single-origin beans", 15, "g"}};
  } else if (is({"turkish"})) {
    out = {{"turkish", "Turkish coffee", 10, "g"}};
  } else if (is({"cold_brew"})) {
    // The 120 ml is the drink's measure; catalogued turns it into 30 g of beans when the catalogue
    // row is kept in grams.
    out = {{"cold-brew", "Cold brew concentrate", 120, "ml"}};
  } else if (is({"matcha", "iced_matcha"})) {
    out = {{"matcha", "Matcha powder", 4, "g"}, milk(200)};
  } else if (is({"chai"})) {
    out = {{"chai", "Chai concentrate", 60, "ml"}, milk(180)};
  } else if (is({"hot_choc"})) {
    out = {{"chocolate", "Chocolate sauce", 40, "ml"}, milk(200)};
  } else if (is({"mint_lemonade"})) {
    // Fruit is in kilograms here, and in_unit brings it to the catalogue's unit: 0.15 kg becomes
    // 150 g on a row kept in grams.
    out = {{"lemons", "Lemons", 0.15, "kg"}, {"mint", "Fresh mint", 8, "g"}};
  } else if (is({"hibiscus"})) {
    out = {{"hibiscus", "Dried hibiscus", 8, "g"}};
  } else if (is({"green_tea"})) {
    out = {{"green-tea", "Green tea bags", 1, "pcs"}};
  } else if (is({"orange"})) {
    out = {{"oranges", "Oranges", 0.4, "kg"}};
  } else if (is({"mango"})) {
    out = {{"mangoes", "Mangoes", 0.3, "kg"}};
  } else if (is({"strawberry"})) {
    out = {{"strawberries", "Strawberries", 0.25, "kg"}};
  }
  // Added after the chain, so the cup is the last entry of a recipe, and the only one for a key
  // that no branch matches.
  out.push_back(iced ? Use{"cup-cold", "Clear cup 16oz", 1, "pcs"} : Use{"cup-hot", "Paper cup 12oz", 1, "pcs"});
  return out;
}

// Names are matched exactly. A milk choice gives nullopt, which is right because uses_of has
// already put it in place of the recipe's milk. "Extra shot" uses the key "beans", so its 9 g land
// on the same catalogue row as the drink's own 18 g, as a separate entry.
std::optional<Use> addon_use(const std::string& name) {
  if (name == "Extra shot") return Use{"beans", "Espresso beans", 9, "g"};
  if (name == "Vanilla syrup") return Use{"vanilla", "Vanilla syrup", 15, "ml"};
  if (name == "Caramel syrup") return Use{"caramel", "Caramel syrup", 15, "ml"};
  if (name == "Hazelnut syrup") return Use{"hazelnut", "Hazelnut syrup", 15, "ml"};
  if (name == "Whipped cream") return Use{"cream", "Whipping cream", 20, "g"};
  return std::nullopt;
}

// Order lines carry a menu item id, not the seed key that the recipes go by. The index is built on
// the first call and kept, and it stores pointers into seed_items(), so that list must outlive it
// and stay unmoved. An unknown id gives null.
const SeedItem* menu_item_by_id(const std::string& id) {
  static const auto index = [] {
    std::unordered_map<std::string, const SeedItem*> m;
    for (const SeedItem& item : seed_items()) m.emplace(MockSeed::menu_item_id(item.key), &item);
    return m;
  }();
  const auto it = index.find(id);
  return it == index.end() ? nullptr : it->second;
}

bool ends_with(const std::string& s, std::string_view tail) {
  // The length test has to come first: with a tail longer than s the unsigned subtraction would
  // wrap round.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The ingredients one order's lines took, in line order.
std::vector<Use> uses_of(const MockSeed& seed, const std::string& order_id) {
  std::vector<Use> out;
  for (const Json& line : seed.order_items(order_id)) {
    const SeedItem* item = menu_item_by_id(text_of(line, "menu_item_id").value_or(""));
    // A line whose item is not in the seed is left out whole, its add-ons included.
    if (item == nullptr) continue;
    const double qty = static_cast<double>(int_of(line, "quantity"));
    const Json* addons = line.find("addons");
    std::optional<std::string> choice;
    if (addons != nullptr && addons->is_array()) {
      for (const Json& a : addons->items()) {
        const std::string name = text_of(a, "addon_name").value_or("");
        // The milk choices come in two forms: names ending in " milk", such as "Oat milk", and the
        // two that lack the word. The first match on the line wins.
        if (ends_with(name, " milk") || name == "Skimmed" || name == "Full cream") {
          choice = name;
          break;
        }
      }
    }
    for (Use u : till_reports_recipe(item->key, std::string_view(item->category) == "iced")) {
      // Only a milk entry is swapped, so a milk choice on a drink without milk changes nothing.
      // The recipe's volume stays: a latte with oat milk still takes 200 ml.
      if (u.key == "milk" && choice) {
        std::string key = *choice;
        // Builds the key that kCatalogueKeys lists: "Oat milk" becomes "oat-milk", then
        // "milk-oat-milk". The parameter is unsigned char because std::tolower is undefined for
        // negative values.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
          return c == ' ' ? '-' : static_cast<char>(std::tolower(c));
        });
        u.key = "milk-" + key;
        u.name = *choice == "Skimmed" ? "Skimmed milk" : *choice == "Full cream" ? kMilk.name : *choice;
        u.unit = "ml";
      }
      // Recipes are for one unit, so two lattes take 36 g of beans and 400 ml of milk.
      u.quantity *= qty;
      out.push_back(std::move(u));
    }
    if (addons != nullptr && addons->is_array()) {
      for (const Json& a : addons->items()) {
        if (auto u = addon_use(text_of(a, "addon_name").value_or(""))) {
          // Add-ons go by the line's quantity too: an extra shot on a line of two takes 18 g.
          u->quantity *= qty;
          out.push_back(std::move(*u));
        }
      }
    }
  }
  return out;
}

// The catalogue's key for each ingredient of the recipe table, so a till's
// deductions name the catalogue's own row (one id, one name, one unit).
const std::pair<const char*, const char*> kCatalogueKeys[] = {
    {"beans", "house_blend"},           {"milk", "full_milk"},
    {"milk-full-cream", "full_milk"},   {"milk-skimmed", "skimmed_milk"},
    {"milk-oat-milk", "oat_milk"},      {"milk-almond-milk", "almond_milk"},
    {"milk-coconut-milk", "coconut_milk"}, {"milk-lactose-free-milk", "lactose_free_milk"},
    {"condensed", "condensed_milk"},    {"chocolate", "chocolate_sauce"},
    {"pistachio", "pistachio_paste"},   {"caramel", "caramel_syrup"},
    {"vanilla", "vanilla_syrup"},       {"hazelnut", "hazelnut_syrup"},
    {"cream", "whipped_cream"},         {"single-origin", "ethiopia"},
    {"turkish", "turkish_coffee"},      {"matcha", "matcha"},
    {"chai", "chai"},                   {"lemons", "lemons"},
    {"mint", "mint"},                   {"hibiscus", "hibiscus"},
    {"green-tea", "green_tea"},         {"oranges", "oranges"},
    {"mangoes", "mangoes"},             {"strawberries", "strawberries"},
    {"cup-cold", "cup_16oz_clear"},     {"cup-hot", "cup_12oz"},
    {"cold-brew", "ethiopia"},
};

// A quantity in the recipe's unit, in the catalogue's unit (none when they do
// not convert): kilograms and litres to grams and millilitres, volume to mass
// through the row's density (1 g/ml when it has none), a tea bag as 2 g.
std::optional<double> in_unit(double quantity, const std::string& from, const std::string& to, const Row& row) {
  if (from == to) return quantity;
  if ((from == "kg" && to == "g") || (from == "L" && to == "ml")) return quantity * 1000;
  const Json* d = member(row, "density_g_per_ml");
  // A density that is missing, not a number, zero or negative counts as 1, which also keeps the
  // division below away from zero.
  const double density = d && d->is_number() && d->as_double().value_or(0) > 0 ? *d->as_double() : 1.0;
  if (from == "ml" && to == "g") return quantity * density;
  if (from == "g" && to == "ml") return quantity / density;
  if (from == "pcs" && to == "g") return quantity * 2;
  // Any other pair, such as pcs to ml, has no conversion; catalogued then keeps the recipe's own
  // figures.
  return std::nullopt;
}

// The use as the catalogue holds it, when the catalogue is in the demo.
Use catalogued(MockDb& db, Use u, std::string& id) {
  // Set before anything can return, so the caller gets an id even when the catalogue has no row to
  // offer.
  id = mock_uuid("ingredient:" + u.key);
  if (!db.has_table("org_ingredients")) return u;
  for (const auto& [key, shared] : kCatalogueKeys) {
    if (u.key != key) continue;
    const std::string shared_id = mock_uuid("ingredient:" + std::string(shared));
    const Row* row = db.table("org_ingredients").find(shared_id);
    // Without the shared row the use keeps its recipe name, unit, quantity and id.
    if (row == nullptr) break;
    const std::string unit = text_of(*row, "unit").value_or(u.unit);
    // The menu brews a cold brew's 120 ml from 30 g of single-origin beans.
    const auto quantity = u.key == "cold-brew" && unit == "g" ? std::optional<double>(u.quantity / 4)
                                                               : in_unit(u.quantity, u.unit, unit, *row);
    // Id, name, unit and quantity change together and only after the conversion worked; otherwise
    // a row could show one ingredient's name with another's unit.
    if (!quantity) break;
    id = shared_id;
    u.name = text_of(*row, "name").value_or(u.name);
    u.unit = unit;
    // Rounds to three decimals, which drops the noise of floating-point products.
    u.quantity = std::round(*quantity * 1000) / 1000;
    break;
  }
  return u;
}

// The row comes first because the branch to check is read from it. not_found must leave by
// throwing, as the pointer is dereferenced right after. The result refers to the table's own row,
// not to a copy.
const Row& shift_of(const MockRequest& r) {
  const Row* t = r.db->table("tills").find(r.param("till_id"));
  if (t == nullptr) r.not_found("Shift not found");
  r.require_branch(text_of(*t, "branch_id").value_or(""));
  return *t;
}

}  // namespace

// Amounts are whole numbers in the smallest money unit. Voided and refunded orders add nothing to
// the sums; a voided one is counted apart, a refunded one in neither count.
Json till_shift_summary(MockDb& db, const Json& till) {
  const std::string id = text_of(till, "id").value_or("");
  const auto orders = orders_of(db, id);
  Json by_method = Json::object();
  int64_t cash_tips = 0, revenue = 0, discount = 0, tax = 0, service = 0, fees = 0, tips = 0, sold_count = 0,
          voided = 0;
  for (const Row* o : orders) {
    // Counted before the sold() test, which would skip the order.
    if (text_of(*o, "status") == std::optional<std::string>("voided")) ++voided;
    if (!sold(*o)) continue;
    ++sold_count;
    for (const Leg& leg : legs_of(*o)) {
      // An order paid in parts adds to one entry per leg: 3000 in cash and 2000 by card raise two
      // methods, while total_orders goes up by one.
      if (Json* slot = by_method.find(leg.method))
        *slot = Json(palvo::numbers::whole_number<int64_t>(slot->as_double().value_or(0), palvo::numbers::Round::TowardZero) + leg.amount);
      else
        by_method.add(leg.method, leg.amount);
    }
    const int64_t tip = int_of(*o, "tip_amount");
    // A tip with no method of its own is taken to be paid as the order was. This decides only
    // whether it joins cash_tips; total_tips takes it either way.
    const std::string tip_method = text_of(*o, "tip_payment_method").value_or(text_of(*o, "payment_method").value_or(""));
    if (tip_method == "cash") cash_tips += tip;
    revenue += int_of(*o, "total_amount");
    discount += int_of(*o, "discount_amount");
    tax += int_of(*o, "tax_amount");
    service += int_of(*o, "service_charge_amount");
    fees += int_of(*o, "delivery_fee");
    tips += tip;
  }
  Json s = Json::object();
  // A key that is absent or null on the till is left out of the reply, not sent as null.
  auto copy = [&](const char* key) {
    if (const Json* v = till.find(key); v && !v->is_null()) s.add(key, *v);
  };
  // A shift and its till are one record here, so both keys carry the same id.
  s.add("shift_id", id);
  s.add("till_id", id);
  copy("branch_id");
  s.add("branch_name", text_of(till, "branch_name").value_or(""));
  copy("teller_id");
  copy("teller_name");
  copy("status");
  copy("device_code");
  copy("opened_at");
  copy("closed_at");
  const Json* other = till.find("opened_while_another_open");
  // Written even when the till lacks the flag, as false, unlike the copied keys.
  s.add("opened_while_another_open", other && other->is_bool() && other->as_bool());
  copy("reconciliation_status");
  copy("opening_cash");
  copy("closing_cash_declared");
  copy("closing_cash_system");
  copy("cash_discrepancy");
  s.add("cash_tips", cash_tips);
  s.add("gross_sales", revenue);
  s.add("total_revenue", revenue);
  s.add("total_discount", discount);
  s.add("total_tax", tax);
  s.add("total_service_charge", service);
  s.add("total_delivery_fees", fees);
  s.add("total_tips", tips);
  s.add("total_orders", sold_count);
  s.add("voided_orders", voided);
  s.add("revenue_by_method", std::move(by_method));
  for (const char* k : {"refunded_amount", "refunds_issued_amount", "refunds_issued_cash", "refunds_issued_count"}) {
    s.add(k, 0);
  }
  return s;
}

// Lists each order of the till, oldest first, with no sold() filter: a voided order still shows
// its sale, followed by what came back.
Json till_deductions(MockDb& db, const std::string& till_id) {
  auto orders = orders_of(db, till_id);
  // The times are compared as text, which follows time order as long as they share one ISO form
  // and offset. Orders with equal times keep their table order.
  std::stable_sort(orders.begin(), orders.end(), [](const Row* a, const Row* b) {
    return text_of(*a, "created_at").value_or("") < text_of(*b, "created_at").value_or("");
  });
  Json out = Json::array();
  for (const Row* o : orders) {
    const std::string id = text_of(*o, "id").value_or("");
    const auto created = parse_iso(text_of(*o, "created_at").value_or(""));
    const auto voided = parse_iso(text_of(*o, "voided_at").value_or(""));
    const auto uses = uses_of(db.seed(), id);
    for (size_t j = 0; j < uses.size(); ++j) {
      std::string ingredient_id;
      const Use u = catalogued(db, uses[j], ingredient_id);
      // The id is made from the order, the position in uses_of and the tail, so two entries for
      // the same ingredient stay distinct. Changing the order of uses_of moves these ids to other
      // ingredients.
      auto row = [&](const char* tail, double quantity, const char* source, std::optional<Instant> at) {
        Json d = Json::object();
        d.add("id", mock_uuid("deduction:" + id + ":" + std::to_string(j) + ":" + tail));
        d.add("inventory_item_id", ingredient_id);
        d.add("item_name", u.name);
        d.add("order_id", id);
        d.add("quantity_deducted", quantity);
        d.add("unit", u.unit);
        d.add("source", source);
        d.add("created_at", at ? Json(iso(*at)) : Json());
        out.push(std::move(d));
      };
      row("sale", u.quantity, "sale", created);
      // A voided order's 200 ml of milk gives 200 at the sale and -200 at the void, so the rows
      // add up to zero, each at its own time.
      if (voided) row("void", -u.quantity, "void_restock", voided);
    }
  }
  return out;
}

void register_till_reports_mocks(MockServer& server) {
  server.on("GET", api::reports_paths::till_summary_route, [](MockRequest& r) {
    // The capability is asked for before the till is looked up, so a caller without it is refused
    // whether or not the till exists.
    r.require_cap(cap::till_read);
    return MockResponse::ok(till_shift_summary(*r.db, shift_of(r)));
  });
  server.on("GET", api::reports_paths::till_deductions_route, [](MockRequest& r) {
    // This report is about stock, so it asks for the inventory capability and not the till one.
    r.require_cap(cap::inventory_read);
    const Row& till = shift_of(r);
    return MockResponse::ok(till_deductions(*r.db, text_of(till, "id").value_or("")));
  });
}

}  // namespace palvo::app::mock
