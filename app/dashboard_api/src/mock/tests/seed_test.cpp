// The shared seed and its generated sales history, customers and sittings.
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace palvo::app::mock {
namespace {

// Condensed picture of one seed. The defaulted equality compares all counters and the per-branch
// map at once, so two seeds can be checked with a single assertion.
struct Totals {
  size_t orders = 0, voided = 0, dine_in = 0, takeaway = 0, delivery = 0, tills = 0, open_tills = 0;
  int64_t revenue = 0, tax = 0;
  std::map<std::string, int> tills_per_branch;
  bool operator==(const Totals&) const = default;
};

// Reads each row through find() without a null check, so every order must carry its type and
// status, and every till its status and branch.
Totals totals_of(const MockSeed& seed) {
  Totals t;
  for (const auto& o : seed.orders()) {
    ++t.orders;
    const std::string type = o.find("order_type")->text();
    if (o.find("status")->text() == "voided") ++t.voided;
    t.dine_in += type == "dine_in";
    t.takeaway += type == "takeaway";
    t.delivery += type == "delivery";
    // Voided orders are added to revenue and tax as well; the sums serve to compare seeds, not to
    // report sales.
    t.revenue += int_of(o, "total_amount");
    t.tax += int_of(o, "tax_amount");
  }
  for (const auto& till : seed.tills()) {
    ++t.tills;
    t.open_tills += till.find("status")->text() == "open";
    ++t.tills_per_branch[till.find("branch_id")->text()];
  }
  return t;
}

// The figures support each other: 3053 + 4774 + 678 order types make the 8505 orders, and 4
// branches with 59 tills each make the 236. A change to the generator usually moves several of
// them together.
TEST(MockSeed, HistoryHasThePlannedShapeAtTheDemoInstant) {
  const MockSeed& seed = MockSeed::instance();
  const Totals t = totals_of(seed);
  EXPECT_EQ(t.orders, 8505u);
  EXPECT_EQ(t.voided, 116u);
  EXPECT_EQ(t.dine_in, 3053u);
  EXPECT_EQ(t.takeaway, 4774u);
  EXPECT_EQ(t.delivery, 678u);
  EXPECT_EQ(t.tills, 236u);
  EXPECT_EQ(t.open_tills, 4u);
  // at() throws for a branch without tills, where operator[] would quietly add a zero.
  for (const auto& id : SeedIds::cafe_branches()) EXPECT_EQ(t.tills_per_branch.at(id), 59);
  int with_orders = 0;
  for (const auto& c : seed.customers()) with_orders += int_of(c, "orders_count") > 0;
  EXPECT_EQ(with_orders, 198);
  // As many sittings as dine-in orders.
  EXPECT_EQ(seed.sittings().size(), 3053u);
}

TEST(MockSeed, TotalsAreStableFromRunToRunAndUnderAnotherZone) {
  // Taken before the zone changes, so the shared instance has already been built under the
  // original zone.
  const Totals first = totals_of(MockSeed::instance());
  const char* saved = std::getenv("TZ");
  setenv("TZ", "America/New_York", 1);
  // Makes the C library read TZ again; until then local-time conversions may keep the old zone.
  tzset();
  const MockSeed again;  // built from scratch under another zone
  const Totals second = totals_of(again);
  // An unset TZ has to be unset again, since an empty value is not the same as none. Later tests
  // in this process depend on the restored zone.
  if (saved) setenv("TZ", saved, 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_EQ(first, second);
  ASSERT_EQ(MockSeed::instance().orders().size(), again.orders().size());
  // Equal totals can hide orders that differ in detail, so every 97th one is compared as full JSON
  // text. With 8505 orders that is 88 comparisons, from index 0 to 8439.
  for (size_t i = 0; i < again.orders().size(); i += 97) {
    EXPECT_EQ(json::write(MockSeed::instance().orders()[i]), json::write(again.orders()[i]));
  }
}

TEST(MockSeed, OrdersTillsAndItemsHoldTogether) {
  const MockSeed& seed = MockSeed::instance();
  // Holds pointers into the seed's own till rows, which stay valid because the shared instance
  // outlives the test.
  std::map<std::string, const Json*> tills;
  for (const auto& till : seed.tills()) tills[till.find("id")->text()] = &till;
  int force_closed = 0;
  for (const auto& till : seed.tills()) {
    const std::string status = till.find("status")->text();
    // A till still open carries its closing fields as null. The keys themselves must exist, since
    // find() is dereferenced at once.
    if (status == "open") {
      EXPECT_TRUE(till.find("closed_at")->is_null());
      EXPECT_TRUE(till.find("open_bills_at_close")->is_null());
    } else if (status == "force_closed") {
      ++force_closed;
      EXPECT_EQ(till.find("branch_id")->text(), SeedIds::maadi());
      EXPECT_TRUE(till.find("closing_cash_system")->is_null());
    }
  }
  EXPECT_EQ(force_closed, 1);

  // Empty text sorts before any timestamp, so the first order passes. Timestamps written in one
  // fixed ISO form sort as text in time order.
  std::string previous;
  int checked = 0;
  for (const auto& o : seed.orders()) {
    const std::string created = o.find("created_at")->text();
    EXPECT_LE(previous, created);
    previous = created;
    ASSERT_TRUE(tills.count(o.find("till_id")->text()));
    const bool voided = o.find("status")->text() == "voided";
    // Holds in both directions: a voided order names who voided it, and no other order does.
    EXPECT_EQ(voided, !o.find("voided_by")->is_null());
    if (o.find("order_type")->text() == "delivery") {
      EXPECT_EQ(o.find("payment_method")->text(), "talabat_online");
      EXPECT_EQ(o.find("delivery_channel")->text(), "outside");
    }
    // Where a discount is recorded, its amount is a tenth of the subtotal, so 7000 gives 700.
    if (const Json* discount = o.find("discount_percent_bps"); !discount->is_null()) {
      EXPECT_EQ(int_of(o, "discount_amount"), std::llround(int_of(o, "subtotal") * 0.1));
    }
    // The total already contains 14 percent tax, so the tax is 14/114 of it: a total of 11400
    // holds 1400.
    EXPECT_EQ(int_of(o, "tax_amount"), std::llround(int_of(o, "total_amount") * 14.0 / 114.0));
    // Summing the lines is done for one order in 13, 655 of the 8505, while the cheaper checks
    // above run for each.
    if (checked++ % 13 == 0) {
      int64_t lines = 0;
      for (const auto& item : seed.order_items(o.find("id")->text())) {
        lines += int_of(item, "line_total");
        if (item.find("size_label")->is_string()) {
          // The marker one_size must not reach an order line. A line without a size has a label
          // that is not a string and is skipped.
          EXPECT_NE(item.find("size_label")->text(), "one_size");
        }
      }
      EXPECT_EQ(lines, int_of(o, "subtotal")) << "the line totals add up to the subtotal";
    }
  }
  // Unknown order ids give an empty result, unlike branch_by_id, which throws.
  EXPECT_TRUE(seed.order_items("no-such-order").empty());
  EXPECT_FALSE(seed.order_full("no-such-order").has_value());
  const auto full = seed.order_full(seed.orders().front().find("id")->text());
  ASSERT_TRUE(full.has_value());
  EXPECT_TRUE(full->find("items")->is_array());
}

TEST(MockSeed, BranchesStaffAndOnboarding) {
  const MockSeed& seed = MockSeed::instance();
  EXPECT_EQ(MockSeed::branch_id_of("dokki"), SeedIds::dokki());
  // The id is derived from the longer label with the bakehouse prefix, so hashing the short name
  // would give an id that matches no row.
  EXPECT_EQ(SeedIds::dokki(), mock_uuid("branch:bakehouse-dokki"));
  EXPECT_NE(SeedIds::dokki(), mock_uuid("branch:dokki"));
  for (const char* bad : {"MD", "cairo", ""}) {
    try {
      MockSeed::branch_id_of(bad);
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Unknown branch ") + bad);
    }
  }
  EXPECT_EQ(text_of(seed.branch_by_id(SeedIds::nasr_city()), "org_id"), SeedIds::bakehouse_org());
  EXPECT_THROW(seed.branch_by_id("nope"), std::logic_error);
  EXPECT_EQ(text_of(seed.branches()[0], "created_at"), "2025-12-04T09:00:00.000Z");
  EXPECT_EQ(text_of(seed.branches()[3], "created_at"), "2026-04-03T09:00:00.000Z");

  // Rows are addressed by position, so their order is part of what is checked. Labels count from
  // one: A7 is row 6, A16 is row 15 and B7 is row 22.
  const auto& e = seed.employees();
  ASSERT_EQ(e.size(), 23u);
  EXPECT_EQ(e[0].find("branch_ids")->items().size(), 4u);
  EXPECT_FALSE(e[0].find("on_payroll")->as_bool());
  EXPECT_EQ(e[16].find("employee_code")->text(), "BK-001");
  EXPECT_EQ(e[16].find("branch_ids")->items().size(), 2u);
  // Without a login the user_id key is absent, not null. The kind then tells apart staff who have
  // app access from those entered by hand.
  for (int row : {17, 21}) {
    EXPECT_EQ(e[row].find("user_id"), nullptr);
    EXPECT_FALSE(e[row].find("app_access")->as_bool());
    EXPECT_EQ(e[row].find("kind")->text(), "manual");
  }
  for (int row : {18, 19, 20, 22}) {
    EXPECT_EQ(e[row].find("user_id"), nullptr);
    EXPECT_TRUE(e[row].find("app_access")->as_bool());
    EXPECT_EQ(e[row].find("kind")->text(), "app");
  }
  for (int row = 0; row < 23; ++row) {
    const bool five = row == 2 || row == 7 || row == 12 || row == 18;
    EXPECT_EQ(e[row].find("cant_work_days")->items().size(), five ? 1u : 0u) << row;
  }
  // Everyone paid by bank transfer has the account the transfer goes to: an
  // Egyptian IBAN of 29 characters whose check digits hold (mod 97 is 1).
  int banked = 0;
  for (const Json& person : e) {
    if (text_of(person, "pay_method") != std::optional<std::string>("bank")) continue;
    ++banked;
    const std::string iban = text_of(person, "pay_account").value_or("");
    ASSERT_EQ(iban.size(), 29u) << iban;
    EXPECT_EQ(iban.substr(0, 2), "EG");
    int rest = 0;
    // The check moves the first four characters to the end and turns letters into numbers, E to 14
    // and G to 16, hence 1416. The result has 31 digits, too many for an integer, so the remainder
    // is carried digit by digit and never exceeds 969 before the modulo.
    for (const char ch : iban.substr(4) + "1416" + iban.substr(2, 2)) rest = (rest * 10 + (ch - '0')) % 97;
    EXPECT_EQ(rest, 1) << iban;
  }
  // Without this the loop would also pass if nobody were paid through a bank.
  EXPECT_GT(banked, 0);
  // The other seeds' labels name the same people.
  EXPECT_EQ(SeedIds::user("A1"), SeedIds::owner());
  EXPECT_EQ(SeedIds::user("A2"), SeedIds::manager());
  EXPECT_EQ(SeedIds::user("A10"), SeedIds::limited());
  EXPECT_EQ(SeedIds::user("B1"), SeedIds::kelmo_owner());
  EXPECT_EQ(SeedIds::employee("A7"), text_of(e[6], "id"));
  EXPECT_EQ(SeedIds::person_key("A17"), "A17");
  struct Alias {
    const char* name;
    int row;
  };
  // Role-style names and short keys must lead to the same user id as the key in the given row.
  for (auto a : {Alias{"owner", 0}, Alias{"zamalek-manager", 1}, Alias{"maadi-teller-1", 9},
                 Alias{"zamalek-teller-2", 6}, Alias{"maadi-teller-2", 10}, Alias{"zamalek-kitchen", 15},
                 Alias{"A16", 15}, Alias{"B7", 22}}) {
    EXPECT_EQ(SeedIds::user(a.name), SeedIds::user(seed_people()[static_cast<size_t>(a.row)].key)) << a.name;
  }
  EXPECT_EQ(seed.menu_items()[0].find("base_price")->as_i64(), 7000);
  EXPECT_EQ(seed.menu_items()[9].find("base_price")->as_i64(), 12000);

  const Json other = seed.onboarding(SeedIds::bakehouse_org());
  EXPECT_FALSE(other.find("can_complete")->as_bool());
  for (const auto& s : other.find("steps")->items()) EXPECT_EQ(s.find("count")->as_i64(), 0);
  EXPECT_TRUE(seed.onboarding(SeedIds::cafe_org()).find("completed")->as_bool());
}

TEST(MockSeed, CustomersAndSittings) {
  const MockSeed& seed = MockSeed::instance();
  const auto& customers = seed.customers();
  ASSERT_EQ(customers.size(), 200u);
  EXPECT_TRUE(customers[0].find("is_member")->as_bool());
  EXPECT_EQ(customers[0].find("visits_balance")->as_i64(), 6);
  EXPECT_EQ(customers[0].find("source")->text(), "loyalty");
  // A set drops duplicates, so its final size of 200 proves that no two customers share a phone.
  std::set<std::string> phones;
  for (size_t a = 0; a < customers.size(); ++a) {
    const auto& c = customers[a];
    phones.insert(c.find("phone")->text());
    const Instant created = *parse_iso(c.find("created_at")->text());
    // Customers joined between 31 and 330 days before the seed's clock, plus up to 9 hours 59
    // minutes for the time of day.
    EXPECT_GE(seed.now() - created, std::chrono::days(31));
    EXPECT_LE(seed.now() - created, std::chrono::days(330) + std::chrono::minutes(599));
    // With no orders, nothing has touched the record since it was created.
    if (int_of(c, "orders_count") == 0) {
      EXPECT_EQ(c.find("updated_at")->text(), c.find("created_at")->text());
    }
    // True for rows 5, 42, 79, 116, 153 and 190, six customers in all.
    EXPECT_EQ(c.find("notes")->is_string(), a % 37 == 5);
  }
  EXPECT_EQ(phones.size(), 200u);
  // The same instant is the upper bound for orders at table T10 in zamalek below; a table that was
  // not retired gives an empty optional.
  EXPECT_EQ(MockSeed::retired_at(38), utc(2026, 9, 26, 5));
  EXPECT_FALSE(MockSeed::retired_at(0).has_value());
  const auto& tables = seed_floor_tables();
  for (const auto& [order_id, sitting] : seed.sittings()) {
    const auto& table = tables[static_cast<size_t>(sitting.table)];
    EXPECT_TRUE(table.active);
    EXPECT_LE(sitting.guests, table.seats);
    const Json* order = seed.order_by_id(order_id);
    ASSERT_NE(order, nullptr);
    const Instant created = *parse_iso(order->find("created_at")->text());
    if (std::string_view(table.label) == "T10" && std::string_view(table.branch) == "zamalek") {
      EXPECT_LT(created, utc(2026, 9, 26, 5));
    }
    // The shortest stay is one guest with d and e at 0: 22 + 6 = 28 minutes. The longest for four
    // guests is 37 + 22 + 4 x 14 = 115.
    EXPECT_GE(created - sitting.seated_at, std::chrono::minutes(28));
    // d + 22 + guests x (e + 6) minutes, d < 38, e < 9.
    EXPECT_LE(created - sitting.seated_at, std::chrono::minutes(37 + 22 + sitting.guests * 14));
  }
}

}  // namespace
}  // namespace palvo::app::mock
