// The staff drinks taken from each branch's daily pool from 1 September to 8
// October 2026, generated once by a seeded walk over the days (a few over the
// allowance, some with a milk swap or a larger size paid on top, some the till
// priced differently), each with the takeaway order that recorded it.
#include "palvo/app/mock/mock_ids.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace palvo::app::mock {

namespace {

// One branch's pool: how many drinks it gives away in a day and, where the pool was stopped, the
// last day it was used.
struct PoolBranch {
  const char* key;
  // Counted in drinks, not entries: an entry with quantity 2 uses up two.
  int64_t allowance;
  const char* last_day;  // null: drinks every day
};
// These keys also name the branch in the seed and in the random scope, so a changed key gives the
// branch another history.
const PoolBranch kPoolBranches[] = {
    {"heliopolis", 4, nullptr}, {"maadi", 3, nullptr}, {"new-cairo", 3, "2026-09-30"}, {"zamalek", 5, nullptr}};

// A drink staff may pick and its share of the draw. The weights add up to 23, so an americano
// comes up in about 5 of 23 entries.
struct PoolDrinkChoice {
  const char* key;
  double weight;
};
const std::vector<PoolDrinkChoice>& pool_choices() {
  static const std::vector<PoolDrinkChoice> c = {{"americano", 5}, {"latte", 4},         {"cappuccino", 4},
                                                 {"iced_latte", 3}, {"iced_americano", 2}, {"mint_lemonade", 2},
                                                 {"green_tea", 2}, {"v60", 1}};
  return c;
}

// The draw below asks for one of 17, so that number has to change with this list. Only the first
// four have a {name} to fill in.
const char* const kPoolNotes[] = {"{name}, opening shift",
                                  "{name}, closing shift",
                                  "{name} — double shift",
                                  "{name} — بداية الشيفت",
                                  "The electrician, waiting on the fridge",
                                  "Courier from the roastery, waited for the sign-off",
                                  "Trainee barista — first day",
                                  "Manager on duty",
                                  "Cleaner, end of shift",
                                  "Owner's guest (milk supplier)",
                                  "Delivery rider waiting on a late order",
                                  "AC technician",
                                  "عامل النظافة — آخر الشيفت",
                                  "ضيف المدير",
                                  "الكاشير الجديد — تدريب",
                                  "مندوب توريد الألبان",
                                  "فني التكييف"};

// Falls back to the first seed item when the key is unknown, so a misspelt key shows up as the
// wrong drink and not as an error.
const SeedItem& pool_item(std::string_view key) {
  for (const auto& i : seed_items()) {
    if (key == i.key) return i;
  }
  return seed_items().front();
}
// The milk options are used by index further on (2 and 3), so this group needs at least four of
// them in a steady order.
const SeedGroup& pool_milk() {
  for (const auto& g : seed_groups()) {
    if (std::string_view(g.key) == "milk") return g;
  }
  return seed_groups().front();
}
// Guards the milk draw, so that drinks without a milk group never get a swap.
bool pool_has_milk(const SeedItem& i) { return std::find(i.groups.begin(), i.groups.end(), "milk") != i.groups.end(); }

// The nth person, counted from 0, with that role in that branch. `seen` goes up only for people
// who match both, since the conditions before it cut the test short. Null when there are too few.
const SeedPerson* pool_person(const char* role, const char* branch, int nth) {
  int seen = 0;
  for (const auto& p : seed_people()) {
    if (std::string_view(p.role) == role && p.branch && std::string_view(p.branch) == branch && seen++ == nth) return &p;
  }
  return nullptr;
}
// Everything before the first space, or the whole name when there is none; empty for a missing
// person.
std::string pool_first_name(const SeedPerson* p) {
  if (!p) return "";
  const std::string name = p->name;
  return name.substr(0, name.find(' '));
}

// Fills in the first placeholder only; 6 is the length of "{name}". Text without one comes back
// unchanged.
std::string pool_replace(std::string text, const std::string& name) {
  const auto at = text.find("{name}");
  if (at != std::string::npos) text.replace(at, 6, name);
  return text;
}

// Counter 1's till at a minute of the day: the morning's until the hand-over
// at 15:00, the evening's from then on.
const char* till_slot(int minute) {
  // Also picks the till an order is booked on, so the teller and the till of one drink agree as
  // long as both use this.
  return minute < static_cast<int>(kCounterOneHandover.count()) ? "morning" : "evening";
}
// Who rings a drink up at that minute, `days_before` the seed's day: the
// teller who holds that till (the crew table's, a cover included), not one who
// has gone home.
const SeedPerson* till_crew(std::string_view branch, int minute, int days_before) {
  return &MockSeed::teller_on(branch, days_before, till_slot(minute));
}

// A drink before it is priced. Drawn days and the scripted last day both produce these, and one
// loop turns them into rows.
struct PoolEntry {
  // Minutes after midnight on the branch's own clock.
  int minute;
  const SeedItem* item;
  // An index into the item's sizes: 0 is the first size, which the pool pays for, and 1 the next
  // one.
  int size;
  int64_t quantity;
  // Null when the drink keeps its usual milk.
  const SeedOption* milk;
  const SeedPerson* recorder;
  std::string note;
};

}  // namespace

// Built once, on the first call, and then shared by reference. For each branch it walks the days
// in order, collects the day's entries in time order, then prices each and writes a drink row and,
// where there is one, its order. The random draws of a branch form one sequence across all its
// days, so adding, dropping or moving a single draw changes everything after it in that branch.
const StaffDrinkHistory& staff_drink_history() {
  static const StaffDrinkHistory history = [] {
    StaffDrinkHistory h;
    using namespace std::chrono;
    const auto& milk = pool_milk();
    for (const PoolBranch& b : kPoolBranches) {
      const std::string branch_id = MockSeed::branch_id_of(b.key);
      // The two tellers of counter 1 on the seed's day, as the crew table has
      // them (a teller's day off given to who stood in): the morning's and the evening's.
      const SeedPerson* first = &MockSeed::teller_on(b.key, 0, "morning");
      // The scripted last day puts these names into its notes; on the drawn days the note takes
      // the name of whoever held the till at that minute.
      const SeedPerson* second = &MockSeed::teller_on(b.key, 0, "evening");
      const SeedPerson* manager = pool_person("branch_manager", b.key, 0);
      std::string code;
      for (const auto& sb : seed_branches()) {
        if (std::string_view(sb.key) == b.key) code = sb.code;
      }
      // Each branch has its own sequence, so a change to one leaves the others' drinks as they
      // were.
      MockRandom rng = MockRandom::for_scope(std::string("staff-drinks:") + b.key);
      // Same order as pool_choices(), because the index drawn from the weights is used to look up
      // the drink there.
      std::vector<double> weights;
      for (const auto& c : pool_choices()) weights.push_back(c.weight);
      for (sys_days day = sys_days{year{2026} / 9 / 1}; day <= sys_days{year{2026} / 10 / 8}; day += days{1}) {
        const year_month_day ymd{day};
        char date[16];
        // The fixed yyyy-mm-dd form lets dates be compared as text below and cut up by position
        // for the order reference.
        std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()));
        // The last day itself still counts: New Cairo has drinks on 30 September and none from 1
        // October.
        if (b.last_day && std::string(date) > b.last_day) continue;
        // How far back the crew table has to look: 7 for 1 October, 37 for 1 September, 0 for the
        // last day.
        const int days_before = static_cast<int>((sys_days{year{2026} / 10 / 8} - day).count());
        std::vector<PoolEntry> entries;
        if (std::string(date) != "2026-10-08") {
          // `extra` is 0, 1 or 2. Most days have allowance - 1 + extra entries, so 3 to 5 for an
          // allowance of 4; about 18% of days have allowance + extra plus 0 or 1, so 4 to 7.
          const auto extra = palvo::numbers::whole_number<int64_t>(rng.next_double() * 3, palvo::numbers::Round::Down);
          const int64_t count = rng.next_double() < 0.18
                                    ? b.allowance + extra + palvo::numbers::whole_number<int64_t>(rng.next_double() * 2, palvo::numbers::Round::Down)
                                    : b.allowance + extra - 1;
          std::vector<int> minutes;
          // Spread over 900 minutes from minute 440, that is from 07:20 to 22:19 before the
          // hand-over shift.
          for (int64_t k = 0; k < count; ++k) minutes.push_back(palvo::numbers::whole_number<int>(rng.next_double() * 900, palvo::numbers::Round::Down) + 440);
          // Nothing is rung while counter 1 changes hands.
          const int handover = static_cast<int>(kCounterOneHandover.count());
          for (int& minute : minutes) {
            // A minute inside the gap moves on by the gap's whole length, so it lands at its end
            // or after it, with the evening teller.
            if (minute >= handover && minute < handover + static_cast<int>(kCounterOneHandoverGap.count()))
              minute += static_cast<int>(kCounterOneHandoverGap.count());
          }
          // Sorted after the shift, because the running count of drinks used follows the order of
          // the entries.
          std::sort(minutes.begin(), minutes.end());
          for (const int minute : minutes) {
            const SeedItem& item = pool_item(pool_choices()[rng.weighted_index(weights)].key);
            // The size draw is made only for items with two or more sizes, so changing an item's
            // sizes also shifts the later draws.
            const int size = item.sizes.size() >= 2 && rng.next_double() < 0.2 ? 1 : 0;
            const int64_t quantity = rng.next_double() < 0.06 ? 2 : 1;
            const SeedOption* swap = nullptr;
            // About 15% of milk drinks get a swap: option 2 in 70% of those and option 3 in the
            // rest.
            if (pool_has_milk(item) && rng.next_double() < 0.15) swap = &milk.options[rng.next_double() < 0.7 ? 2 : 3];
            const SeedPerson* recorder = till_crew(b.key, minute, days_before);
            const std::string note = pool_replace(kPoolNotes[rng.next_int(17)], pool_first_name(recorder));
            entries.push_back({minute, &item, size, quantity, swap, recorder, note});
          }
        } else {
          // The last day is scripted, so its drinks and notes stay the same whatever the random
          // sequence does.
          struct Fixed {
            const char* branch;
            int hour, minute;
            const char* item;
            int size, milk;  // milk: -1 none
            std::string note;
          };
          const SeedPerson* waiter = pool_person("waiter", "zamalek", 0);
          // Heliopolis has five drinks against an allowance of 4, so its last one, the courier's,
          // is over. Within each branch the times must rise, since this list is not sorted.
          const std::vector<Fixed> fixed = {
              {"heliopolis", 7, 40, "americano", 0, -1, pool_first_name(first) + ", opening shift"},
              {"heliopolis", 8, 5, "latte", 0, 2, pool_first_name(second) + " — بداية الشيفت"},
              {"heliopolis", 8, 30, "cappuccino", 1, -1, pool_first_name(manager) + " (manager), stock count"},
              {"heliopolis", 9, 10, "iced_latte", 0, -1, "The plumber fixing the sink"},
              {"heliopolis", 9, 45, "americano", 0, -1, "Courier from the roastery"},
              {"maadi", 8, 0, "green_tea", 0, -1, pool_first_name(first) + ", opening shift"},
              {"maadi", 9, 30, "v60", 0, -1, pool_first_name(manager) + ", supplier meeting"},
              {"zamalek", 7, 35, "americano", 0, -1, pool_first_name(first) + ", opening shift"},
              {"zamalek", 8, 20, "latte", 1, 3, pool_first_name(second) + " — شيفت مزدوج"},
              {"zamalek", 9, 15, "mint_lemonade", 0, -1, pool_first_name(waiter) + " (waiter), break"},
          };
          for (const Fixed& f : fixed) {
            // The whole list is built for every branch with that branch's names in it, so the rows
            // of other branches have to be skipped.
            if (std::string_view(f.branch) != b.key) continue;
            const int minute = f.hour * 60 + f.minute;
            entries.push_back({minute, &pool_item(f.item), f.size, 1, f.milk >= 0 ? &milk.options[static_cast<size_t>(f.milk)] : nullptr,
                               till_crew(b.key, minute, days_before), f.note});
          }
        }
        int64_t used_before = 0;
        for (size_t n = 0; n < entries.size(); ++n) {
          const PoolEntry& e = entries[n];
          // The seconds vary with the position in the day (0, 7, 14 and so on, wrapping at 60), so
          // times do not all fall on the full minute.
          const Instant wall = Instant(day) + minutes(e.minute) + seconds((static_cast<int64_t>(n) * 7) % 60);
          // The wall time is turned into an instant by taking away the clock's offset. That offset
          // is looked up two hours earlier, close to the real instant, as the wall time itself is
          // ahead of it.
          const Instant at = wall - MockClock::offset_at(wall - hours(2));
          // Judged by what was used before this drink. With an allowance of 3 and 2 used, a double
          // is still within it and brings the count to 4; the next drink is over.
          const bool overspent = used_before >= b.allowance;
          // Built from branch, date and position, so the ids are the same in each run; the order's
          // id is derived from this one.
          const std::string id = mock_uuid(std::string("staff-drink:") + b.key + ":" + date + ":" + std::to_string(n));
          // Maadi's drinks before 15 September have no order: their order id, comp and extras are
          // null, and no order row is written.
          const bool has_order = !(std::string_view(b.key) == "maadi" && std::string(date) < "2026-09-15");
          const int64_t base = static_cast<int64_t>(e.item->sizes.front().price) * 100;
          const int64_t unit = static_cast<int64_t>(e.item->sizes[static_cast<size_t>(e.size)].price) * 100;
          const int64_t milk_price = e.milk ? static_cast<int64_t>(e.milk->price) * 100 : 0;
          // The pool pays for the first size only; a larger size and a milk swap are extras. With
          // prices of 60 and 75, a milk at 15 and quantity 2, comp is 12000 and extras are 3000 +
          // 3000 = 6000 in minor units.
          const int64_t comp = base * e.quantity;
          const int64_t extras = (unit - base) * e.quantity + milk_price * e.quantity;
          const bool sized = e.item->sizes.size() >= 2;
          const std::string label = sized ? e.item->sizes[static_cast<size_t>(e.size)].label : "one_size";
          const auto unit_cost = fin_unit_cost(MockSeed::menu_item_id(e.item->key), label);
          // Stays empty when the unit cost is unknown, so a missing cost is not taken for zero;
          // the order line then sets cost_missing.
          const std::optional<int64_t> cost = unit_cost ? std::optional<int64_t>(*unit_cost * e.quantity) : std::nullopt;
          std::optional<int64_t> reported;
          bool replay = false;
          if (has_order && std::string(date) != "2026-10-08") {
            // About a fifth of the drinks carry the till's own figure. Most of those equal comp;
            // about 15% are higher by 2000 a drink for sized items and 1000 for the others.
            if (rng.next_double() < 0.2) reported = comp + (rng.next_double() < 0.15 ? (sized ? 2000 : 1000) * e.quantity : 0);
            if (overspent) replay = rng.next_double() < 0.3;
          }
          const std::string order_id = mock_uuid("staff-drink-order:" + id);
          Row drink = Json::object();
          drink.add("id", id);
          drink.add("branch_id", branch_id);
          drink.add("order_id", has_order ? Json(order_id) : Json());
          drink.add("menu_item_id", MockSeed::menu_item_id(e.item->key));
          drink.add("item_name", e.item->name_en);
          // Null for items with a single size, though the cost was looked up under "one_size".
          drink.add("size_label", sized ? Json(label) : Json());
          drink.add("quantity", e.quantity);
          drink.add("note", e.note);
          drink.add("business_date", date);
          drink.add("allowance_at_record", b.allowance);
          drink.add("used_before", used_before);
          drink.add("overspent", overspent);
          drink.add("overspent_on_replay", replay);
          drink.add("cost_minor", cost ? Json(*cost) : Json());
          drink.add("recorded_by", e.recorder ? SeedIds::user(e.recorder->key) : std::string());
          drink.add("recorded_at", iso(at));
          drink.add("comp_minor", has_order ? Json(comp) : Json());
          drink.add("extras_minor", has_order ? Json(extras) : Json());
          drink.add("comp_minor_reported", reported ? Json(*reported) : Json());
          h.drinks.push_back(std::move(drink));
          if (has_order) {
            // Drawn even when there is nothing to pay, which keeps the sequence independent of the
            // price.
            const bool card = rng.next_double() < 0.4;
            // Comes to the same amount as the extras above, as comp takes off the first size's
            // price.
            const int64_t pay = unit * e.quantity + milk_price * e.quantity - comp;
            const int seq = static_cast<int>(n) + 1;
            char ref[48];
            // Takes yy, mm and dd out of the date by position: the first entry of 15 September
            // ends in -260915-T1-S01.
            std::snprintf(ref, sizeof ref, "%s-%.2s%.2s%.2s-T1-S%02d", code.c_str(), date + 2, date + 5, date + 8, seq);
            // A fully covered drink is marked as cash but has no payment leg, since a leg is added
            // only for an amount above zero.
            const std::string method = pay != 0 && card ? "card" : "cash";
            Json legs = Json::array();
            if (pay > 0) {
              Json leg = Json::object();
              leg.add("method", method).add("amount", pay).add("is_cash", method == "cash");
              legs.push(std::move(leg));
            }
            const std::string line_id = mock_uuid("order-item:" + order_id + ":0");
            Json addons = Json::array();
            if (e.milk) {
              Json a = Json::object();
              a.add("id", mock_uuid("order-item-addon:" + line_id + ":milk"));
              a.add("order_item_id", line_id);
              a.add("addon_item_id", MockSeed::addon_item_id("milk", e.milk->key));
              a.add("addon_name", e.milk->name_en);
              a.add("name_translations", Json::object().add("en", e.milk->name_en).add("ar", e.milk->name_ar));
              a.add("quantity", e.quantity);
              a.add("unit_price", milk_price);
              // The milk is charged on its own line. This total plus the drink's line_total makes
              // the order's subtotal.
              a.add("line_total", milk_price * e.quantity);
              a.add("staff_comp_minor", 0);
              addons.push(std::move(a));
            }
            Json line = Json::object();
            line.add("id", line_id);
            line.add("order_id", order_id);
            line.add("menu_item_id", MockSeed::menu_item_id(e.item->key));
            line.add("item_name", e.item->name_en);
            line.add("name_translations", Json::object().add("en", e.item->name_en).add("ar", e.item->name_ar));
            line.add("size_label", sized ? Json(label) : Json());
            line.add("quantity", e.quantity);
            line.add("unit_price", unit);
            line.add("line_total", unit * e.quantity - comp);
            line.add("line_cost", cost ? Json(*cost) : Json());
            line.add("cost_missing", !cost.has_value());
            line.add("staff_comp_minor", comp);
            line.add("staff_drink_id", id);
            line.add("deductions_snapshot", Json::array());
            line.add("addons", std::move(addons));
            line.add("optionals", Json::array());
            // Uses the same slot rule as the recorder, so the order sits on the till its teller
            // held. The id serves as till and shift alike.
            const std::string till = MockSeed::till_id(b.key, date, till_slot(e.minute));
            Row order = Json::object();
            order.add("id", order_id);
            order.add("branch_id", branch_id);
            order.add("till_id", till);
            order.add("shift_id", till);
            order.add("teller_id", e.recorder ? SeedIds::user(e.recorder->key) : std::string());
            order.add("teller_name", e.recorder ? e.recorder->name : "");
            order.add("device_code", "T1");
            order.add("display_number", "T1-" + std::to_string(500 + seq));
            order.add("order_number", 500 + seq);
            order.add("order_ref", std::string(ref));
            order.add("status", "completed");
            order.add("order_type", "takeaway");
            order.add("delivery_fee", 0);
            order.add("payment_method", method);
            order.add("payment_legs", std::move(legs));
            order.add("subtotal", pay);
            order.add("discount_amount", 0);
            order.add("discount_value", 0);
            // The price already includes 14% tax, so the tax is 14/114 of it: 11400 paid holds
            // 1400.
            order.add("tax_amount", palvo::numbers::whole_number<int64_t>(static_cast<double>(pay) * 14.0 / 114.0));
            order.add("tax_inclusive", true);
            order.add("tax_rate_applied", 0.14);
            order.add("total_amount", pay);
            order.add("timezone", "Africa/Cairo");
            order.add("verification", "server");
            order.add("created_at", iso(at));
            order.add("items", Json::array().push(std::move(line)));
            h.orders.push_back(std::move(order));
          }
          // Added after the row is written, so used_before leaves out the drink itself. The count
          // starts again at zero each day.
          used_before += e.quantity;
        }
      }
    }
    return h;
  }();
  return history;
}

}  // namespace palvo::app::mock
