// The counter-2 sales of the demo: a month of delivery orders with the sales
// they made, and one morning of sales that each show a case the order sheet
// must handle (a combo with a deal, a loyalty reward given and one refused, a
// staff drink, a replayed offline sale with a price flag, a void, a split
// payment with a waiter and a tip, deliveries to a mall and to a street), with
// the counter-2 till of each branch and day they were rung up on. Everything
// follows from the demo clock: the same instant gives the same rows.

#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/mock/sell_seed.h"
#include "palvo/app/sell/sell_mocks.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace palvo::app::mock {

namespace {

using std::chrono::hours;
using std::chrono::minutes;

Json tr_ar(const char* ar) {
  Json t = Json::object();
  t.add("ar", ar);
  return t;
}

// An existing key has its value replaced in place and a new one is appended, so a row never ends
// up with two values under one key through here.
void set(Json& row, const std::string& key, Json value) {
  if (Json* slot = row.find(key))
    *slot = std::move(value);
  else
    row.add(key, std::move(value));
}

// Values in extra win over those already in the row. line() and sale() rely on this: they fill in
// ordinary defaults first and let the caller's fields replace them. Anything that is not an object
// leaves the row as it was.
void merge(Json& row, const Json& extra) {
  if (!extra.is_object()) return;
  for (const auto& [k, v] : extra.members()) set(row, k, v);
}

// A missing or non-numeric field counts as 0, so sums over lines and legs can run without checking
// each row. A fraction is cut off, not rounded.
int64_t orders_seed_whole(const Json& row, const char* key) {
  const Json* v = row.find(key);
  if (v == nullptr || !v->is_number()) return 0;
  return palvo::numbers::whole_number<int64_t>(v->as_double().value_or(0), palvo::numbers::Round::TowardZero);
}

// A key that is not in the seed is a mistake in the seed data, so this throws instead of returning
// a placeholder. item_of() and branch_of() behave the same way.
const SeedPerson& person(std::string_view key) {
  for (const auto& p : seed_people()) {
    if (key == p.key) return p;
  }
  throw std::logic_error("no seeded person " + std::string(key));
}

// Who runs counter 2: the branch's manager, since both tellers hold counter 1
// (one the morning, one the evening) and one person holds one till at a time.
const SeedPerson& counter_two_teller(std::string_view branch);
// Today that is the manager's morning shift (07:00 to 15:00): counter 2
// closes before its end, while the manager is still in (the punch-out comes
// a few minutes either side of the shift's end).
constexpr std::chrono::minutes kCounterTwoClosesToday{14 * 60 + 50};

// The staff of a role at a branch, in the seed's order.
std::vector<const SeedPerson*> staff_of(std::string_view role, std::string_view branch) {
  // People without a branch are passed over. The result is never empty, because an empty match
  // throws, which is what lets callers take element 0 directly.
  std::vector<const SeedPerson*> out;
  for (const auto& p : seed_people()) {
    if (role == p.role && p.branch != nullptr && branch == p.branch) out.push_back(&p);
  }
  if (out.empty()) throw std::logic_error("no " + std::string(role) + " at " + std::string(branch));
  return out;
}

const SeedPerson& counter_two_teller(std::string_view branch) { return *staff_of("branch_manager", branch)[0]; }

const SeedItem& item_of(std::string_view key) {
  for (const auto& i : seed_items()) {
    if (key == i.key) return i;
  }
  throw std::logic_error("no seeded menu item " + std::string(key));
}

const SeedBranch& branch_of(std::string_view key) {
  for (const auto& b : seed_branches()) {
    if (key == b.key) return b;
  }
  throw std::logic_error("no seeded branch " + std::string(key));
}

// Half away from zero, on whole numbers.
int64_t tax_in(int64_t gross) {
  // The gross already contains 14% tax, so the tax share is 14/114 of it. Adding 57, half of 114,
  // before the division rounds to nearest: 200 gives 2800, then 2857 / 114 = 25, where plain
  // division would give 24. Negative amounts are negated first so that -200 gives exactly -25.
  const int64_t q = gross * 14;
  return q >= 0 ? (q + 57) / 114 : -((-q + 57) / 114);
}

std::string pad4(int64_t v) {
  // Pads on the left only, so 7 becomes 0007, while a number of five digits or more is kept whole.
  std::string s = std::to_string(v);
  while (s.size() < 4) s.insert(s.begin(), '0');
  return s;
}

// One street destination. The distance and coordinates are copied onto the delivery order, but the
// zone is written only into the sale's delivery details.
struct Address {
  const char* street;
  const char* landmark;
  const char* zone;
  int64_t metres;
  double lat;
  double lng;
};

// Position matters: delivery() picks one of the first three entries for Heliopolis and index 3 for
// Zamalek. An entry inserted before the last would send Zamalek orders to the wrong district.
const Address kAddresses[] = {
    {"14 El-Merghany Street", "Next to the pharmacy", "Heliopolis — Zone A", 2100, 30.0915, 31.3189},
    {"7 Baghdad Street", "Opposite the bakery", "Heliopolis — Zone B", 3400, 30.0868, 31.3302},
    {"22 El-Ahram Street", "Above the flower shop", "Heliopolis — Zone A", 2700, 30.0997, 31.3305},
    {"5 Brazil Street", "Facing the club gate", "Zamalek — Island", 1600, 30.0581, 31.2196},
};
constexpr const char* kMall = "Heliopolis Galleria";
constexpr const char* kNoPhone = "01000000000";

// The optional parts of a sale and of a delivery.
struct SaleArgs {
  // In the same hundredths as line prices. It is added to the order's total but kept out of the
  // subtotal and the tax.
  int64_t delivery_fee = 0;
  // Merged over the order_details row, whereas extra is merged over the order row itself.
  Json details = Json::object();
  Json extra = Json::object();
  // When unset, sale() makes a single leg for the full amount. A caller that sets it must make the
  // legs add up to subtotal plus delivery fee, since sale() does not check them.
  std::optional<Json> legs;
  std::string order_type = "dine_in";
  std::string status = "completed";
};

struct DeliveryArgs {
  bool contact_override = false;
  // A negative index lets delivery() pick a customer from the day and the order's number.
  int customer_index = -1;
  std::string method = "card";
  // Expected to be one of the stages listed in delivery(), or "cancelled". Any other text gets no
  // stage times and no sale.
  std::string status = "delivered";
};

// The day's showcase (see load_orders_seed): written for a start at 10:00
// (one delivery then still on its way), all done by 10:15, its first step at
// 07:55 (counter 2 opens), a delivery's course at most 34 minutes after its order.
constexpr MorningScenes kShowcase{std::chrono::minutes(10 * 60), std::chrono::minutes(10 * 60 + 15),
                                  std::chrono::minutes(7 * 60 + 55), std::chrono::minutes(34)};

// Collects the sales in memory first and writes them to the orders table in ring(), because an
// order's number depends on all the sales of its till. The order_details and delivery_orders rows
// do not depend on that number and are stored at once.
struct OrdersSeed {
  MockDb& db;
  Instant now;
  Instant today;  // the Cairo midnight that begins the demo clock's day
  std::vector<Json> sales;

  // A moment of today's showcase as this start finds it (only called once
  // the branches have opened).
  Instant scene_at(Instant written) const {
    return morning_scene_at(now, written, kShowcase).value_or(written);
  }

  // The id depends on nothing but the sale and the line's position, so combo parts, deals and
  // add-ons can name a line without holding it. The index given here must match the one passed to
  // line().
  static std::string line_id(const std::string& sale, int index) {
    return mock_uuid("order-item:" + sale + ":" + std::to_string(index));
  }

  // Builds one order line at the seeded menu price, then lays extra over it. Replacing line_total
  // through extra changes what the sale charges, while unit_price keeps the menu price unless it
  // is replaced too.
  Json line(const std::string& sale, int index, std::string_view key, const Json& extra = Json::object(),
            int qty = 1, int size = 0) const {
    const SeedItem& item = item_of(key);
    // An out-of-range size falls back to the nearest one, so asking for index 1 of a drink with
    // one size gives that size. The item must have at least one size.
    const auto& s = item.sizes[static_cast<size_t>(std::clamp(size, 0, static_cast<int>(item.sizes.size()) - 1))];
    // Seed prices are in whole pounds and rows hold hundredths, so a price of 110 is stored as
    // 11000.
    const int64_t price = static_cast<int64_t>(s.price) * 100;
    Json l = Json::object();
    l.add("id", line_id(sale, index));
    l.add("order_id", sale);
    l.add("menu_item_id", MockSeed::menu_item_id(item.key));
    l.add("item_name", item.name_en);
    l.add("name_translations", tr_ar(item.name_ar));
    l.add("quantity", qty);
    l.add("unit_price", price);
    l.add("line_total", price * qty);
    if (item.sizes.size() >= 2) l.add("size_label", s.label);
    l.add("cost_missing", false);
    l.add("deductions_snapshot", Json::array());
    l.add("addons", Json::array());
    l.add("optionals", Json::array());
    merge(l, extra);
    // Runs after the merge so that it works on the finished line, including any overridden fields.
    return with_deductions(l);
  }

  // What a line adds to the bill: its own total plus those of its add-ons. For the staff drink
  // that is 0 for the drink, 2500 for the oat milk and 0 for the shot, so 2500. Optionals are not
  // counted.
  static int64_t line_sum(const Json& l) {
    int64_t sum = orders_seed_whole(l, "line_total");
    if (const Json* addons = l.find("addons"); addons && addons->is_array()) {
      for (const Json& a : addons->items()) sum += orders_seed_whole(a, "line_total");
    }
    return sum;
  }

  // Once the customers table exists it is the only source: a customer missing from it gives an
  // empty object and the seed list is not consulted. Callers must cope with that, as delivery()
  // does with "Guest" and a fallback phone number.
  Json customer(int k) const {
    const std::string id = MockSeed::customer_id(k);
    if (db.has_table("customers")) {
      if (const Row* c = db.table("customers").find(id)) return *c;
      return Json::object();
    }
    for (const Json& c : db.seed().customers()) {
      if (text_of(c, "id") == id) return c;
    }
    return Json::object();
  }

  // Queues the order row for ring() and stores its order_details row under the same id. The lines
  // must already carry this id as their order_id. The branch and the Cairo date of the time decide
  // which till the sale belongs to.
  void sale(Instant time, std::string_view branch, const std::string& id, const Json& lines, const std::string& method,
            SaleArgs a = {}) {
    const std::string date = MockClock::cairo_date(time);
    const SeedPerson& teller = counter_two_teller(branch);
    int64_t subtotal = 0;
    for (const Json& l : lines.items()) {
      // A combo's header line is skipped, since its parts carry the money. The breakfast sale sums
      // 11000 + 9000 for the parts and 10000 for the cappuccino, giving 30000.
      if (text_of(l, "line_kind") != std::optional<std::string>("combo")) subtotal += line_sum(l);
    }
    Json legs = Json::array();
    if (a.legs) {
      legs = *a.legs;
    } else {
      Json leg = Json::object();
      leg.add("amount", a.delivery_fee + subtotal);
      leg.add("is_cash", method == "cash");
      leg.add("method", method);
      legs.push(std::move(leg));
    }
    Json o = Json::object();
    o.add("id", id);
    o.add("branch_id", MockSeed::branch_id_of(branch));
    o.add("created_at", iso(time));
    o.add("delivery_fee", a.delivery_fee);
    o.add("device_code", "T2");
    o.add("device_id", mock_uuid("device:" + std::string(branch) + ":T2"));
    o.add("discount_amount", 0);
    o.add("discount_value", 0);
    // A placeholder: ring() puts the real number here once the till's sales are in time order.
    o.add("order_number", 0);
    o.add("order_type", a.order_type);
    o.add("payment_legs", std::move(legs));
    o.add("payment_method", method);
    o.add("service_charge_amount", 0);
    // Derived from branch and Cairo date, so the day's counter-2 sales at a branch share one id.
    // ring() groups by it, and shift_id repeats it.
    const std::string till = MockSeed::till_id(branch, date, "counter2");
    o.add("shift_id", till);
    o.add("till_id", till);
    o.add("status", a.status);
    o.add("subtotal", subtotal);
    // The tax is already inside the subtotal, so it is reported here and not added to the total
    // below. A subtotal of 30000 holds 3684 of tax.
    o.add("tax_amount", tax_in(subtotal));
    o.add("tax_inclusive", true);
    o.add("tax_rate_applied", 0.14);
    o.add("teller_id", SeedIds::user(teller.key));
    o.add("teller_name", teller.name);
    o.add("timezone", "Africa/Cairo");
    o.add("total_amount", a.delivery_fee + subtotal);
    o.add("verification", "server");
    // Merged last, so a scene can replace a default set above, as the replayed sales do with
    // "verification".
    merge(o, a.extra);
    sales.push_back(std::move(o));
    Json d = Json::object();
    d.add("id", id);
    d.add("items", lines);
    merge(d, a.details);
    db.table("order_details").insert(d, false);
  }

  // Returns the stored delivery order.
  Row& delivery(Instant time, std::string_view branch, const std::string& channel, const std::string& date, int day,
                int n, DeliveryArgs a = {}) {
    // The delivery and its sale both take their ids from branch, date and n, so n must not repeat
    // within a branch's day. The daily orders use 1 to 3 and the showcase uses 7 and 8.
    const std::string key = std::string(branch) + ":" + date + ":" + std::to_string(n);
    const std::string id = mock_uuid("delivery-order:" + key);
    const std::string sale_id = mock_uuid("order:delivery:" + key);
    // Gives an index from 5 to 64: day 29 with n 1 makes 88 % 60 + 5 = 33. The showcase's own
    // customers, 0 to 3, are therefore never picked here.
    const int k = a.customer_index >= 0 ? a.customer_index : (n + 3 * day) % 60 + 5;
    const Json cust = customer(k);
    const std::string name = text_of(cust, "name").value_or("Guest");
    const std::string phone = text_of(cust, "phone").value_or(kNoPhone);
    const bool zamalek = branch == "zamalek";
    const Address& addr = kAddresses[zamalek ? 3 : (day + n) % 3];
    const bool outside = channel == "outside";

    static const char* kDrinks[] = {"spanish", "latte", "cappuccino", "mocha", "americano", "flatwhite"};
    Json lines = Json::array();
    // The drink, quantity and size rotate with the day instead of being random, so a given day
    // looks the same each time. Days divisible by three sell two drinks, and odd days ask for the
    // second size.
    lines.push(line(sale_id, 0, kDrinks[(day + n) % 6], Json::object(), day % 3 == 0 ? 2 : 1, day % 2));
    lines.push(line(sale_id, 1, "croissant"));
    int64_t subtotal = 0;
    for (const Json& l : lines.items()) subtotal += line_sum(l);
    const int64_t fee = outside ? 2500 : 1000;

    static const std::vector<std::string> kStages = {"received",  "confirmed",        "preparing",
                                                     "ready",     "out_for_delivery", "delivered"};
    const auto pos = std::find(kStages.begin(), kStages.end(), a.status);
    // The position in kStages serves as a rank for the comparisons below, so the list must stay in
    // the order a delivery goes through. "cancelled" is not in it and gets -1, which leaves out
    // the stage times.
    const int stage = pos == kStages.end() ? -1 : static_cast<int>(pos - kStages.begin());
    const bool cancelled = a.status == "cancelled";
    // A sale exists from "ready" onwards. An order still being prepared, or cancelled, has no
    // order_id and puts nothing on the till.
    const bool linked = !cancelled && stage > 2;
    // The year is left out: within the thirty days seeded, month, day, branch letter and n still
    // tell the references apart.
    const std::string ref = "DLV-" + date.substr(5, 2) + date.substr(8, 2) + (zamalek ? "Z" : "H") + std::to_string(n);

    auto at = [&](int m) { return iso(time + minutes(m)); };
    Json row = Json::object();
    row.add("id", id);
    row.add("branch_id", MockSeed::branch_id_of(branch));
    row.add("org_id", SeedIds::cafe_org());
    row.add("channel", channel);
    row.add("status", a.status);
    row.add("payment_method", a.method);
    row.add("created_at", iso(time));
    if (stage >= 1) row.add("confirmed_at", at(2));
    if (stage >= 2) row.add("preparing_at", at(4));
    if (stage >= 3) row.add("ready_at", at(12));
    // Mall orders have no such step, even when delivered, and their handover comes at 18 minutes
    // instead of 34.
    if (outside && stage >= 4) row.add("out_for_delivery_at", at(15));
    if (stage >= 5) row.add("delivered_at", at(outside ? 34 : 18));
    if (cancelled) {
      row.add("cancelled_at", at(9));
      row.add("cancel_reason", "Customer unreachable");
    }
    // Last changed at the end of its course, or, for one still under way
    // (the morning's showcase), at the last stage it has reached.
    std::string updated = at(34);
    // Without this an unfinished delivery would claim a change in the future. An order placed at
    // 09:40 and seen at 10:00 while out for delivery has its latest stamp at 09:55, so that
    // becomes updated_at. The comparison relies on iso() giving text that sorts in time order.
    if (time + minutes(34) > now) {
      updated = iso(time);
      for (const char* stage_at : {"confirmed_at", "preparing_at", "ready_at", "out_for_delivery_at", "delivered_at",
                                   "cancelled_at"}) {
        if (const auto t = text_of(row, stage_at); t && *t > updated) updated = *t;
      }
    }
    row.add("updated_at", updated);
    if (const auto cid = text_of(cust, "id")) row.add("customer_id", *cid);
    row.add("customer_name", name);
    row.add("customer_phone", phone);
    if (outside) {
      row.add("address_line", addr.street);
      row.add("landmark", addr.landmark);
      row.add("road_distance_meters", addr.metres);
      row.add("customer_lat", addr.lat);
      row.add("customer_lng", addr.lng);
      row.add("floor", std::to_string(n + 3));
      row.add("unit_number", std::to_string(day % 6 + 8));
      if (n == 2) row.add("delivery_notes", "Ring twice, the bell is weak.");
    } else {
      row.add("place_name", kMall);
      row.add("floor", "2");
      row.add("unit_number", "2" + std::to_string(n + 10));
      row.add("delivery_notes", "Leave it at the shop counter.");
    }
    row.add("delivery_fee", fee);
    row.add("subtotal", subtotal);
    row.add("total", subtotal + fee);
    row.add("delivery_ref", ref);
    if (linked) row.add("order_id", sale_id);
    row.add("cart", Json::object());
    row.add("contact_override", a.contact_override);
    row.add("extra_prep_minutes", 0);
    row.add("otp_verified", false);
    Row& stored = db.table("delivery_orders").insert(row, false);

    if (linked) {
      Json info = Json::object();
      // Fields the order lacks are skipped, so a mall sale has no address_line and a street sale
      // no place_name. These are copies, so later changes to the stored delivery do not reach the
      // sale.
      for (const char* k2 : {"address_line", "channel", "customer_phone", "delivery_notes", "delivery_ref", "floor",
                             "landmark", "place_name", "unit_number"}) {
        if (const Json* v = row.find(k2)) info.add(k2, *v);
      }
      if (outside) {
        info.add("road_distance_meters", addr.metres);
        info.add("zone_name", addr.zone);
      }
      SaleArgs s;
      s.order_type = "delivery";
      s.delivery_fee = fee;
      s.extra.add("delivery_channel", channel);
      s.extra.add("delivery_order_id", id);
      // An explicit null when no customer was found, whereas the delivery row above leaves the
      // field out.
      s.extra.add("customer_id", cust.find("id") ? *cust.find("id") : Json());
      s.extra.add("customer_name", name);
      s.extra.add("delivery_lat", outside ? Json(addr.lat) : Json());
      s.extra.add("delivery_lng", outside ? Json(addr.lng) : Json());
      s.details.add("delivery", std::move(info));
      // Rung up at 12 minutes, the same moment as ready_at. The sale is "completed" from then on,
      // even if the delivery is still on its way.
      sale(time + minutes(12), branch, sale_id, lines, a.method, std::move(s));
    }
    // Lets the caller adjust the delivery after its sale has been recorded, which showcase() uses
    // to change the contact.
    return stored;
  }

  void deliveries() {
    // Runs from the oldest day to today, thirty days in all.
    for (int day = 29; day >= 0; --day) {
      // The day's own Cairo midnight, also across a change of summer time.
      const Instant midnight = MockClock::start_of_cairo_day(today - hours(24 * day) + hours(12));
      // Noon is far from both midnights, so an hour gained or lost at a clock change cannot push
      // the moment into a neighbouring day. The same reasoning gives the date here.
      const std::string date = MockClock::cairo_date(midnight + hours(12));
      struct Daily {
        const char* branch;
        const char* channel;
        int hh, mm, n;
        const char* status;
      };
      // Today can hold the 12:30 and 13:10 orders at most: their sales, at 12:42 and 13:22, come
      // before counter 2 closes at 14:50, while the 19:15 order's would come at 19:27.
      std::vector<Daily> daily = {{"heliopolis", "in_mall", 12, 30, 1, "delivered"},
                                  {"heliopolis", "outside", 19, 15, 2, "delivered"},
                                  {"zamalek", "outside", 13, 10, 1, "delivered"}};
      // Happens on days 3, 9, 15, 21 and 27. A cancelled order makes no sale, so it does not
      // affect the till.
      if (day % 6 == 3) daily.push_back({"heliopolis", "outside", 20, 0, 3, "cancelled"});
      for (const Daily& d : daily) {
        const Instant at = midnight + hours(d.hh) + minutes(d.mm);
        // A day's delivery is in the seed once its whole course has run by now.
        if (at + minutes(34) > now) continue;
        // Today's counter 2 closes with its manager's morning shift; nothing
        // is rung on it after that (its sale comes twelve minutes after the order).
        if (day == 0 && at + minutes(12) > today + kCounterTwoClosesToday) continue;
        DeliveryArgs a;
        a.status = d.status;
        delivery(at, d.branch, d.channel, date, day, d.n, a);
      }
    }
  }

  void showcase() {
    // Times in the scenes are the written ones and pass through scene_at(), so a scene should take
    // its moments from here and not from today directly.
    auto at = [&](int hh, int mm) { return scene_at(today + hours(hh) + minutes(mm)); };
    auto sid = [](const char* name) { return mock_uuid(std::string("order:showcase:") + name); };
    // Links a sale to a customer and to the same person's loyalty card. If the customer is
    // missing, the four fields are null.
    auto customer_extra = [&](int k) {
      const Json c = customer(k);
      Json x = Json::object();
      const Json id = c.find("id") ? *c.find("id") : Json();
      const Json name = c.find("name") ? *c.find("name") : Json();
      x.add("customer_id", id);
      x.add("customer_name", name);
      x.add("loyalty_customer_id", id);
      x.add("loyalty_member_name", name);
      return x;
    };
    auto obj = [] { return Json::object(); };

    {  // A breakfast box with a deal on the coffee beside it.
      const std::string id = sid("combo");
      // Built by hand because the box is not a menu item, so line() would throw on it. Its id is
      // that of index 0, which both parts name as their combo_line_id.
      Json header = obj();
      header.add("id", line_id(id, 0));
      header.add("order_id", id);
      header.add("item_name", "Breakfast Box");
      header.add("name_translations", tr_ar("بوكس الفطور"));
      header.add("quantity", 1);
      header.add("unit_price", 0);
      header.add("line_total", 0);
      header.add("line_kind", "combo");
      // The parts must add up to this plus any surcharge: 18500 + 1500 for the pastry = 20000,
      // which is 11000 + 9000.
      header.add("combo_unit_price", 18500);
      header.add("notes", "Croissant warmed, please");
      header.add("cost_missing", false);
      header.add("line_cost", 0);
      header.add("deductions_snapshot", Json::array());
      header.add("addons", Json::array());
      header.add("optionals", Json::array());
      Json part1 = obj();
      part1.add("line_kind", "combo_part");
      part1.add("combo_line_id", line_id(id, 0));
      part1.add("combo_slot_name", "Hot drink");
      part1.add("combo_slot_name_translations", tr_ar("مشروب ساخن"));
      part1.add("unit_price", 11000);
      part1.add("line_total", 11000);
      Json part2 = obj();
      part2.add("line_kind", "combo_part");
      part2.add("combo_line_id", line_id(id, 0));
      part2.add("combo_slot_name", "Pastry");
      part2.add("combo_slot_name_translations", tr_ar("معجنات"));
      part2.add("combo_surcharge", 1500);
      part2.add("unit_price", 9000);
      part2.add("line_total", 9000);
      Json dealt = obj();
      // The line total is already net of the deal. The same 1000 appears again in the deal and its
      // line below, tied to index 3, and these must agree. The order's own discount_amount stays
      // 0.
      dealt.add("deal_minor", 1000);
      dealt.add("line_total", 10000);
      Json lines = Json::array();
      lines.push(std::move(header));
      lines.push(line(id, 1, "latte", part1));
      lines.push(line(id, 2, "croissant", part2));
      lines.push(line(id, 3, "cappuccino", dealt));
      Json deal_line = obj();
      deal_line.add("discount", 1000);
      deal_line.add("order_item_id", line_id(id, 3));
      deal_line.add("units", 1);
      Json deal = obj();
      deal.add("id", mock_uuid("order-deal:" + id));
      deal.add("deal_rule_id", mock_uuid("deal-rule:morning-duo"));
      deal.add("name", "Morning Duo");
      deal.add("name_translations", tr_ar("ثنائي الصباح"));
      deal.add("times", 1);
      deal.add("discount", 1000);
      Json deal_lines = Json::array();
      deal_lines.push(std::move(deal_line));
      deal.add("lines", std::move(deal_lines));
      SaleArgs a;
      Json deals = Json::array();
      deals.push(std::move(deal));
      a.details.add("deals", std::move(deals));
      sale(at(8, 5), "heliopolis", id, lines, "cash", std::move(a));
    }
    // A reward sets the line total to 0 and keeps the unit price, with the amount given away in
    // reward_covered.
    auto reward = [&](int64_t covered) {
      Json x = obj();
      x.add("is_reward", true);
      x.add("reward_covered", covered);
      x.add("reward_units", 1);
      x.add("line_total", 0);
      return x;
    };
    {  // A loyalty reward given.
      const std::string id = sid("reward");
      Json lines = Json::array();
      lines.push(line(id, 0, "latte", reward(11500)));
      lines.push(line(id, 1, "croissant"));
      SaleArgs a;
      a.extra = customer_extra(0);
      sale(at(8, 20), "heliopolis", id, lines, "cash", std::move(a));
    }
    {  // A reward the card could not pay for, replayed from the till.
      const std::string id = sid("refused");
      Json lines = Json::array();
      lines.push(line(id, 0, "spanish", reward(13000)));
      lines.push(line(id, 1, "americano"));
      SaleArgs a;
      a.extra = customer_extra(1);
      a.extra.add("verification", "replayed");
      // The refusal is only recorded in the details. The reward line still totals 0, so this sale
      // charges for the americano alone.
      a.details.add("loyalty_redemption_refused", "Not enough stamps: the card holds 3 and the reward needs 6.");
      sale(at(8, 40), "heliopolis", id, lines, "card", std::move(a));
    }
    {  // A staff drink: the drink and its free shot given, the oat milk charged.
      const std::string id = sid("staff");
      // Taken at the menu price first and changed afterwards, because the add-ons need the line's
      // id.
      Json l = line(id, 0, "spanish");
      const std::string lid = line_id(id, 0);
      set(l, "line_total", Json(0));
      set(l, "staff_comp_minor", Json(16000));
      set(l, "staff_drink_id", Json(mock_uuid("staff-drink:" + id)));
      set(l, "notes", Json("For Mostafa, end of shift"));
      Json oat = obj();
      oat.add("id", mock_uuid("order-item-addon:" + lid + ":milk"));
      oat.add("addon_item_id", MockSeed::addon_item_id("milk", "oat"));
      oat.add("addon_name", "Oat milk");
      oat.add("name_translations", tr_ar("حليب الشوفان"));
      oat.add("order_item_id", lid);
      oat.add("quantity", 1);
      oat.add("unit_price", 2500);
      oat.add("line_total", 2500);
      Json shot = obj();
      shot.add("id", mock_uuid("order-item-addon:" + lid + ":extras"));
      shot.add("addon_item_id", MockSeed::addon_item_id("extras", "shot"));
      shot.add("addon_name", "Extra shot");
      shot.add("name_translations", tr_ar("شوت إضافي"));
      shot.add("order_item_id", lid);
      shot.add("quantity", 1);
      shot.add("unit_price", 0);
      shot.add("line_total", 0);
      shot.add("staff_comp_minor", 3000);
      Json addons = Json::array();
      addons.push(std::move(oat));
      addons.push(std::move(shot));
      set(l, "addons", std::move(addons));
      Json sugar = obj();
      sugar.add("id", mock_uuid("order-item-optional:" + lid + ":sugar"));
      sugar.add("field_name", "Less sugar");
      sugar.add("name_translations", tr_ar("سكر أقل"));
      sugar.add("order_item_id", lid);
      sugar.add("price", 0);
      Json optionals = Json::array();
      optionals.push(std::move(sugar));
      set(l, "optionals", std::move(optionals));
      Json lines = Json::array();
      lines.push(std::move(l));
      sale(at(9, 0), "heliopolis", id, lines, "cash");
    }
    {  // Rung up offline and replayed, at prices that had changed meanwhile.
      const std::string id = sid("offline");
      Json lines = Json::array();
      lines.push(line(id, 0, "mocha", obj(), 1, 1));
      lines.push(line(id, 1, "cappuccino"));
      SaleArgs a;
      a.extra.add("price_flagged", true);
      // Kept beside the sale for comparison. The sale's own total still comes from its lines.
      a.extra.add("price_expected_total", 27000);
      a.extra.add("verification", "replayed");
      sale(at(9, 15), "heliopolis", id, lines, "card", std::move(a));
    }
    {  // Voided by the manager.
      const std::string id = sid("voided");
      Json lines = Json::array();
      lines.push(line(id, 0, "iced_latte"));
      lines.push(line(id, 1, "croissant"));
      SaleArgs a;
      a.status = "voided";
      a.extra.add("void_reason", "other");
      a.extra.add("void_note", "Guest left before it was ready");
      // Must come after the sale's own time, six minutes earlier in the script.
      a.extra.add("voided_at", iso(at(9, 31)));
      a.extra.add("voided_by", SeedIds::user(staff_of("branch_manager", "heliopolis")[0]->key));
      sale(at(9, 25), "heliopolis", id, lines, "cash", std::move(a));
    }
    {  // Paid partly in cash, partly by card, served by a waiter, with a tip.
      const std::string id = sid("split");
      Json lines = Json::array();
      lines.push(line(id, 0, "flatwhite", obj(), 2));
      lines.push(line(id, 1, "cheesecake"));
      lines.push(line(id, 2, "orange"));
      // Summed the same way as in sale(), so the card leg takes exactly what the 30000 in cash
      // leaves. The lines must come to more than 30000 for that leg to stay positive.
      int64_t total = 0;
      for (const Json& l : lines.items()) total += line_sum(l);
      Json legs = Json::array();
      Json cash = obj();
      cash.add("amount", 30000);
      cash.add("is_cash", true);
      cash.add("method", "cash");
      Json card = obj();
      card.add("amount", total - 30000);
      card.add("is_cash", false);
      card.add("method", "card");
      legs.push(std::move(cash));
      legs.push(std::move(card));
      const SeedPerson& waiter = person(MockSeed::kZamalekMorningWaiter);
      // The person who began the order. teller_id still names the branch manager, who runs counter
      // 2.
      const SeedPerson& starter = MockSeed::teller_on("zamalek", 0, "morning");
      SaleArgs a;
      a.legs = std::move(legs);
      a.extra.add("waiter_id", SeedIds::user(waiter.key));
      a.extra.add("waiter_name", waiter.name);
      a.extra.add("started_by", SeedIds::user(starter.key));
      a.extra.add("started_by_name", starter.name);
      // Held apart from the bill: neither the total nor the payment legs include it.
      a.extra.add("tip_amount", 2000);
      a.extra.add("tip_payment_method", "card");
      sale(at(9, 30), "zamalek", id, lines, "mixed", std::move(a));
    }
    const std::string date = MockClock::cairo_date(today + hours(12));
    {
      DeliveryArgs a;
      a.customer_index = 3;
      a.method = "cash";
      delivery(at(9, 10), "heliopolis", "in_mall", date, 0, 7, a);
    }
    {
      DeliveryArgs a;
      a.customer_index = 2;
      a.method = "cash";
      a.status = "out_for_delivery";
      a.contact_override = true;
      // Changed through the returned reference after the sale has been queued, so only the
      // delivery order shows the new contact.
      Row& d = delivery(at(9, 40), "heliopolis", "outside", date, 0, 8, a);
      // Someone else takes the delivery at the door; the sale keeps the customer.
      set(d, "customer_name", Json("Nadia Fawzy"));
      set(d, "customer_phone", Json("01155550123"));
    }
  }

  // Numbers the sales of each till, stores them, and writes one till row per group. It must run
  // after all sales are queued: the groups hold pointers into sales, which another push_back could
  // invalidate, and a late sale would miss its number. A day without sales gets no till.
  void ring() {
    // Remembers the order in which tills first appear, since the map would hand them back sorted
    // by id.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Json*>> groups;
    for (Json& s : sales) {
      const std::string till = text_of(s, "till_id").value_or("");
      if (!groups.contains(till)) order.push_back(till);
      groups[till].push_back(&s);
    }
    MockTable& orders = db.table("orders");
    MockTable& tills = db.table("tills");
    for (const std::string& till : order) {
      auto& group = groups[till];
      // Sales are not queued in time order. The 09:10 mall order's sale falls at 09:22 but is
      // queued after the 09:25 one that was voided, and must still get the lower number. Sales at
      // the same instant keep their queued order.
      std::stable_sort(group.begin(), group.end(), [](const Json* a, const Json* b) {
        return text_of(*a, "created_at").value_or("") < text_of(*b, "created_at").value_or("");
      });
      const Json& first = *group.front();
      const std::string branch_id = text_of(first, "branch_id").value_or("");
      const Json& branch_row = db.seed().branch_by_id(branch_id);
      // Found by matching ids, as the sale row holds no key. If none matched, branch_of() would
      // throw on the empty key.
      std::string branch_key;
      for (const auto& b : seed_branches()) {
        if (MockSeed::branch_id_of(b.key) == branch_id) branch_key = b.key;
      }
      const SeedBranch& branch = branch_of(branch_key);
      const Instant first_at = parse_iso(text_of(first, "created_at").value_or("")).value_or(now);
      const std::string date = MockClock::cairo_date(first_at);
      const std::string yymmdd = date.substr(2, 2) + date.substr(5, 2) + date.substr(8, 2);
      int64_t cash = 0;
      int64_t k = 0;
      for (Json* s : group) {
        ++k;
        set(*s, "order_number", Json(k));
        set(*s, "display_number", Json("T2-" + std::to_string(k)));
        set(*s, "order_ref", Json(std::string(branch.code) + "-" + yymmdd + "-T2-" + pad4(k)));
        // Stored before the check for voids, so a voided sale keeps its place in the numbering
        // while its payment is left out of the drawer's cash.
        orders.put(*s);
        if (text_of(*s, "status") == std::optional<std::string>("voided")) continue;
        if (const Json* legs = s->find("payment_legs"); legs && legs->is_array()) {
          for (const Json& leg : legs->items()) {
            const Json* c = leg.find("is_cash");
            if (c && c->is_bool() && c->as_bool()) cash += orders_seed_whole(leg, "amount");
          }
        }
      }
      const Instant midnight = MockClock::start_of_cairo_day(first_at);
      // Today's counter 2 stays open through its manager's morning shift; a
      // demo started after that finds it closed at the shift's end.
      const bool is_today = midnight == today && now < midnight + kCounterTwoClosesToday;
      // is_today really means "still open": it is also false for today from 14:50 on, and the till
      // is then closed at 14:50. On earlier days 21:10 leaves room for the last sale at 19:27.
      const Instant closes_at = midnight == today ? midnight + kCounterTwoClosesToday : midnight + hours(21) + minutes(10);
      const SeedPerson& teller = counter_two_teller(branch_key);
      Json t = Json::object();
      t.add("id", till);
      t.add("branch_id", branch_id);
      t.add("branch_name", text_of(branch_row, "name").value_or(branch.name_en));
      t.add("status", is_today ? "open" : "closed");
      const bool zamalek = branch_key == "zamalek";
      // Earlier days open at 11:50, ahead of their first sale at 12:42. Today opens before the
      // morning scenes, an hour later in Zamalek, where the first one is at 09:30.
      t.add("opened_at", iso(midnight == today ? scene_at(midnight + hours(zamalek ? 8 : 7) + minutes(55))
                                               : midnight + hours(11) + minutes(50)));
      t.add("opening_cash", 100000);
      if (!is_today) {
        t.add("closed_at", iso(closes_at));
        t.add("closed_by", SeedIds::user(teller.key));
        // Declared and expected cash are the same sum, so the discrepancy below is 0. Today's
        // Zamalek till, once closed, has the opening 100000 plus the split sale's 30000 in cash,
        // giving 130000. Earlier days took only card payments and close at 100000.
        t.add("closing_cash_declared", 100000 + cash);
        t.add("closing_cash_system", 100000 + cash);
        t.add("cash_discrepancy", 0);
        t.add("old_bills_at_close", 0);
        t.add("open_bills_at_close", 0);
      }
      t.add("teller_id", SeedIds::user(teller.key));
      t.add("teller_name", teller.name);
      t.add("device_code", "T2");
      t.add("device_id", mock_uuid("device:" + branch_key + ":T2"));
      t.add("device_label", "Counter 2");
      t.add("disagreement_count", 0);
      t.add("opened_while_another_open", false);
      t.add("opening_cash_was_edited", false);
      t.add("timezone", "Africa/Cairo");
      t.add("verification", "server");
      tills.put(t);
    }
  }
};

}  // namespace

void load_orders_seed(MockDb& db) {
  // This table stands for the whole seed: if it is there, a second call does nothing and the
  // orders are not queued or numbered again.
  if (db.has_table("order_details")) return;
  load_sell_seed(db);
  load_sell_tables(db);
  db.table("order_details");
  db.table("delivery_orders");
  // Filled by position, so the values must follow the order of the struct's fields.
  OrdersSeed seed{db, db.clock.now, MockClock::start_of_cairo_day(db.clock.now), {}};
  seed.deliveries();
  // The showcase is written for a start at 10:00, its last step at 10:14 (a
  // delivery handed over); a demo started earlier finds it all done since the
  // branches opened, and one started before they opened finds none of it.
  if (morning_scene_at(seed.now, seed.today + kBranchesOpen + minutes(1), kShowcase)) seed.showcase();
  // Comes last and runs even without the showcase, since the deliveries also need their numbers
  // and tills.
  seed.ring();
}

}  // namespace palvo::app::mock
