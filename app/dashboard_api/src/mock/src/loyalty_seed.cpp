/*
 * Builds the loyalty programme's settings and the stamp ledger of each enrolled customer. The
 * ledger is worked out, not stored: orders after enrolment are replayed in time order into earn,
 * reversal and reward rows, and a manual row then closes any gap to the balance the customer
 * holds. Members and customers are read from their tables, which must exist first, while branches,
 * menu items and orders fall back to the seed. Times are taken from the data and the seed's now,
 * so the same data gives the same ledger.
 */
#include "palvo/app/mock/loyalty_seed.h"

#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace palvo::app::mock {

namespace {

// The rows of another area's table where it exists, else the shared seed's
// (so reading them creates no table).
template <typename F>
void each_row(MockDb& db, const char* table, const std::vector<Json>& seeded, F f) {
  if (!db.has_table(table)) {
    for (const Json& row : seeded) f(row);
    return;
  }
  for (const Row& row : db.table(table).view()) f(row);
}

}  // namespace


// The first row has no branch_id and stands for the whole organisation; the second is Zamalek's
// own. That one asks five stamps instead of six, needs no code and has no birthday reward, so the
// amount key is left out of it.
std::vector<Row> loyalty_programme_rows() {
  std::vector<Row> out;
  for (const bool zamalek : {false, true}) {
    Row r = Json::object();
    r.add("org_id", SeedIds::cafe_org());
    if (zamalek) r.add("branch_id", SeedIds::zamalek());
    r.add("enabled", true);
    r.add("mode", "visits");
    r.add("default_reward_cost", zamalek ? 5 : 6);
    r.add("effective_balance_cap", zamalek ? 5 : 6);
    r.add("balance_cap_enabled", false);
    r.add("allow_negative_balance", false);
    r.add("earn_piastres_per_point", 1000);
    r.add("earn_include_tax", true);
    r.add("earn_on_discounted", true);
    r.add("max_rewards_per_order", 1);
    r.add("geofenced_branches", 2);
    r.add("require_otp", !zamalek);
    r.add("reward_any_item", false);
    r.add("stamp_per_line_item", false);
    r.add("winback_enabled", false);
    r.add("birthday_enabled", !zamalek);
    if (!zamalek) r.add("birthday_reward_amount", 1);
    r.add("program_name", zamalek ? "Nile Roasters Stamps — Zamalek" : "Nile Roasters Stamps");
    r.add("program_name_ar", zamalek ? "طوابع نايل روسترز — الزمالك" : "طوابع نايل روسترز");
    r.add("terms", zamalek ? "One stamp per order. Five stamps buy any regular hot drink."
                           : "One stamp per order. Six stamps buy any regular hot drink.");
    if (!zamalek) r.add("terms_ar", "طابع واحد لكل طلب. ستة طوابع تساوي أي مشروب ساخن بالحجم العادي.");
    out.push_back(std::move(r));
  }
  return out;
}

// Each member's stamp history after enrolment, adding up to the stamps the
// member holds: a stamp per order (taken back when the order did not
// complete), a reward every sixth stamp, and manual rows for what the
// history does not explain.
std::vector<Row> loyalty_ledger_rows(MockDb& db) {
  using std::chrono::hours;
  using std::chrono::seconds;
  const MockSeed& seed = db.seed();
  // A member whose enrolment time can't be read is left out here and so gets no ledger rows at
  // all.
  std::map<std::string, Instant> enrolled;
  for (const Row& m : db.table("loyalty_members").view()) {
    if (const auto at = parse_iso(text_of(m, "enrolled_at").value_or(""))) enrolled[text_of(m, "id").value_or("")] = *at;
  }
  std::map<std::string, std::string> branch_names;
  each_row(db, "branches", seed.all_branches(),
           [&](const Json& b) { branch_names[text_of(b, "id").value_or("")] = text_of(b, "name").value_or(""); });
  // This map and the order lists keep pointers to rows, not copies, so those rows must not be
  // moved or replaced until the ledger is done.
  std::map<std::string, const Json*> menu;
  each_row(db, "menu_items", seed.menu_items(), [&](const Json& m) { menu[text_of(m, "id").value_or("")] = &m; });
  std::map<std::string, std::vector<const Json*>> orders_of;
  each_row(db, "orders", seed.orders(), [&](const Json& o) {
    const auto c = text_of(o, "customer_id");
    if (c && enrolled.count(*c)) orders_of[*c].push_back(&o);
  });
  const Instant now = seed.now();
  const std::string owner = persona_user_id(Persona::owner);
  const auto owner_name = text_of(persona_user(db, Persona::owner), "name");
  static constexpr const char* kRewards[] = {"espresso", "americano", "cappuccino", "latte"};
  int64_t redeemed = 0;  // across every member, choosing the reward
  std::vector<Row> out;
  const auto& customers = db.table("customers").view();
  for (size_t i = 0; i < customers.size(); ++i) {
    const Row& c = customers[i];
    const std::string id = text_of(c, "id").value_or("");
    const auto en = enrolled.find(id);
    if (en == enrolled.end()) continue;
    int n = 0;
    std::vector<Row> mine;
    // Starts a ledger row with the fields all kinds share. Ids are numbered in the order of these
    // calls and not by final position, so a new call placed early changes the ids of the member's
    // later rows. Without a branch the first cafe branch is used.
    const auto row = [&](const char* kind, const char* source, int64_t points, const std::string& at,
                         const std::optional<std::string>& branch) -> Row {
      Row r = Json::object();
      r.add("id", mock_uuid("ledger:" + id + ":" + std::to_string(n++)));
      const std::string b = branch.value_or(SeedIds::cafe_branches().front());
      r.add("branch_id", b);
      if (const auto name = branch_names.find(b); name != branch_names.end()) r.add("branch_name", name->second);
      r.add("created_at", at);
      r.add("currency", "visits");
      r.add("customer_id", id);
      r.add("kind", kind);
      r.add("points", points);
      r.add("source", source);
      return r;
    };
    const auto by_owner = [&](Row& r, const char* note) {
      r.add("created_by", owner);
      if (owner_name) r.add("created_by_name", *owner_name);
      r.add("note", note);
    };
    std::vector<const Json*> orders;
    for (const Json* o : orders_of[id]) {
      const auto at = parse_iso(text_of(*o, "created_at").value_or(""));
      // Only orders strictly after enrolment earn, and an order without a readable time is
      // dropped. The parse of the same text further down relies on that.
      if (at && *at > en->second) orders.push_back(o);
    }
    // Compares the times as text, which gives time order as long as they are all UTC stamps of the
    // same form.
    std::stable_sort(orders.begin(), orders.end(), [](const Json* a, const Json* b) {
      return text_of(*a, "created_at").value_or("") < text_of(*b, "created_at").value_or("");
    });
    // Stamps held since the last reward; it stays between 0 and 5 through the loop.
    int64_t stamps = 0;
    for (const Json* o : orders) {
      const std::string at = text_of(*o, "created_at").value_or("");
      const auto branch = text_of(*o, "branch_id");
      Row earn = row("earn", "sale", 1, at, branch);
      earn.add("order_id", text_of(*o, "id").value_or(""));
      if (const auto t = text_of(*o, "teller_id")) earn.add("created_by", *t);
      if (const auto t = text_of(*o, "teller_name")) earn.add("created_by_name", *t);
      const std::string earn_id = text_of(earn, "id").value_or("");
      mine.push_back(std::move(earn));
      // An order that did not complete earns 1 and gives 1 back, so it leaves the running count
      // alone. The reversal carries the voiding time, or the order's own time where none can be
      // read.
      if (text_of(*o, "status") != std::optional<std::string>("completed")) {
        const auto voided = parse_iso(text_of(*o, "voided_at").value_or(""));
        Row back = row("reverse_earn", "void", -1, voided ? iso(*voided) : at, branch);
        // The order it takes back, as the customer's sheet links it.
        back.add("order_id", text_of(*o, "id").value_or(""));
        if (const auto t = text_of(*o, "voided_by")) back.add("created_by", *t);
        back.add("reverses_id", earn_id);
        mine.push_back(std::move(back));
        continue;
      }
      // With 5 stamps held, this order's earn row makes 6, and the reward row below takes 6 off,
      // back to 0. Fewer than that just adds one.
      if (stamps + 1 < 6) {
        ++stamps;
        continue;
      }
      // A minute after the order, so the reward falls after the stamp that paid for it when rows
      // are sorted by time.
      Row redeem = row("redeem", "redemption", -6, iso(*parse_iso(at) + seconds(60)), branch);
      redeem.add("order_id", text_of(*o, "id").value_or(""));
      if (const auto t = text_of(*o, "teller_id")) redeem.add("created_by", *t);
      if (const auto t = text_of(*o, "teller_name")) redeem.add("created_by_name", *t);
      // Rewards rotate across all members, not within one: the first redeemed is an espresso, and
      // with five already redeemed, 5 % 4 = 1 gives an americano.
      const std::string reward = MockSeed::menu_item_id(kRewards[redeemed % 4]);
      if (const auto m = menu.find(reward); m != menu.end()) {
        redeem.add("reward_menu_item_id", reward);
        redeem.add("reward_name", text_of(*m->second, "name").value_or(""));
        redeem.add("reward_value_minor", int_of(*m->second, "base_price"));
      }
      mine.push_back(std::move(redeem));
      stamps = 0;
      ++redeemed;
    }
    // Only the first customer in the table gets this row, and only if enrolled. The stamp is
    // counted at once, so the gap below doesn't make up for it a second time.
    if (i == 0) {
      Row missed = row("adjust", "manual", 1, iso(now - hours(74)), std::nullopt);
      by_owner(missed, "Stamp missed on 12 Sep order");
      mine.push_back(std::move(missed));
      ++stamps;
    }
    // Makes the rows add up to the stored balance. A balance of 4 with 2 replayed gives a +2 row
    // at enrolment, placed first; a balance of 1 with 3 replayed gives a -2 row dated 25 hours
    // before now. Equal numbers add no row.
    const int64_t gap = int_of(c, "visits_balance") - stamps;
    if (gap > 0) {
      Row carried = row("adjust", "manual", gap, iso(en->second), std::nullopt);
      by_owner(carried, "Stamps carried over from the paper card");
      mine.insert(mine.begin(), std::move(carried));
    } else if (gap < 0) {
      Row corrected = row("adjust", "manual", gap, iso(now - hours(25)), std::nullopt);
      by_owner(corrected, "Balance corrected after the till count");
      mine.push_back(std::move(corrected));
    }
    // Rows stay grouped by member in the order of the customers table; nothing sorts them by time
    // across members.
    for (Row& r : mine) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace palvo::app::mock
