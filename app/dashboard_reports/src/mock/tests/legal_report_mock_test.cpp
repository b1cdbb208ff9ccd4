// The legal report's demo routes: the summary's grouping, the staff and
// loyalty trails over their seeded histories, the sales trails and the tax
// position over the demo's orders (with a refund added), and the refusals.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

// Checks the legal report at two levels. The LegalGroup tests call legal_group and
// legal_report_json directly on handmade rows, which pins down ordering, ties, limits and absent
// members without any seed. The LegalReport tests send requests through a mock server over the
// seeded database and read the JSON back. Expected figures are partly literals tied to the seed
// and partly counted from the orders table or compared between two reads. The fixture keeps the
// database the handlers answer from, so a test can add a row and ask again.
class LegalReport : public ::testing::Test {
 protected:
  // Runs before each test, so a refund one test inserts cannot shift the counts another expects.
  // The database comes first because the server and both register calls take it.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  // Returns the raw response with no status check, so refusals can be tested through it as well.
  // The period sets both bounds or neither, and its strings go through unparsed, which lets a test
  // send a malformed one.
  MockResponse call(const std::string& tail, Persona as = Persona::owner, const std::string& org = SeedIds::cafe_org(),
                    std::optional<std::pair<std::string, std::string>> period = std::nullopt) {
    ApiRequest r{"GET", "/reports/orgs/" + org + "/" + tail, {}, std::nullopt, {}, {}};
    if (period) {
      r.query.set("from", {period->first});
      r.query.set("to", {period->second});
    }
    return server->dispatch(r, as);
  }
  // For calls that must succeed. A wrong status is reported with the response body but does not
  // stop the test, since gtest's ASSERT macros cannot be used in a function that returns a value.
  Json body(const std::string& tail, Persona as = Persona::owner) {
    const MockResponse r = call(tail, as);
    EXPECT_EQ(r.status, 200) << tail << " " << r.body;
    auto parsed = json::parse(r.body);
    return parsed ? parsed.value() : Json::object();
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// Keeps the report's own order, so comparing the result with a list checks the sorting as well as
// the counts. The report must hold the key.
std::vector<std::pair<std::string, int64_t>> reasons_of(const Json& report, const char* key = "by_reason") {
  std::vector<std::pair<std::string, int64_t>> out;
  for (const Json& e : report.find(key)->items()) out.emplace_back(text_of(e, "label").value_or(""), int_of(e, "count"));
  return out;
}

TEST(LegalGroup, FirstCodeStaysMostRowsFirstTiesByLabelAndTheLimit) {
  const auto row = [](const char* label, const char* code, int64_t amount) {
    Json r = Json::object();
    r.add("label", label);
    // A row without a code carries an explicit JSON null, not a missing member.
    r.add("code", code ? Json(code) : Json());
    r.add("amount", amount);
    return r;
  };
  // b has 3 rows worth 100 + 200 + 300 = 600, while z and a have 2 rows each, worth 901 and 10.
  // Sorting by amount would put z first, and sorting by count with ties in input order would put z
  // before a.
  const std::vector<Json> rows = {row("b", nullptr, 100), row("b", "B1", 200), row("b", "B2", 300),
                                  row("z", nullptr, 900), row("a", nullptr, 5),  row("a", nullptr, 5),
                                  row("z", nullptr, 1)};
  // These pointers refer to elements of rows, which must outlive them and must not grow
  // afterwards.
  std::vector<const Row*> ptrs;
  for (const Json& r : rows) ptrs.push_back(&r);
  const LegalKeyFn key = [](const Row& r) { return LegalKey{*text_of(r, "label"), text_of(r, "code")}; };
  const LegalAmountFn amount = [](const Row& r) { return int_of(r, "amount"); };
  const Json all = legal_group(ptrs, key, amount, std::nullopt);
  ASSERT_EQ(all.items().size(), 3u);
  EXPECT_EQ(text_of(all.items()[0], "label"), "b");
  // The first b row has no code and does not settle the matter: the group takes the first code
  // that appears, B1, and the later B2 does not replace it.
  EXPECT_EQ(text_of(all.items()[0], "code"), "B1");
  EXPECT_EQ(int_of(all.items()[0], "amount_minor"), 600);
  // Equal counts by label, whatever the amounts.
  EXPECT_EQ(text_of(all.items()[1], "label"), "a");
  EXPECT_EQ(text_of(all.items()[2], "label"), "z");
  // member tells an absent member (nullptr) from one written as null, so this shows that a group
  // without a code leaves the field out.
  EXPECT_EQ(member(all.items()[1], "code"), nullptr);
  EXPECT_EQ(legal_group(ptrs, key, amount, size_t{1}).items().size(), 1u);

  // No rows: zeros and empty groups, the period as given.
  const Json empty = legal_report_json(std::nullopt, std::nullopt, {}, amount,
                                       [](const Row&) { return std::optional<std::string>(); }, key, std::nullopt);
  EXPECT_TRUE(member(empty, "from")->is_null());
  EXPECT_EQ(int_of(empty, "total_count"), 0);
  EXPECT_TRUE(empty.find("by_issuer")->items().empty());
}

TEST(LegalGroup, IssuersAreTheTenWithMostRowsAndRowsWithoutOneStayInTheTotals) {
  std::vector<Json> rows;
  for (int i = 0; i < 12; ++i) {
    // P0 to P9 get two rows each, P10 and P11 one each.
    for (int k = 0; k <= (i < 10 ? 1 : 0); ++k) {
      Json r = Json::object();
      r.add("who", "P" + std::to_string(i));
      rows.push_back(r);
    }
  }
  rows.push_back(Json::object());  // no issuer
  // Taken only after the last push_back, because growth of the vector would leave earlier pointers
  // dangling.
  std::vector<const Row*> ptrs;
  for (const Json& r : rows) ptrs.push_back(&r);
  const Json report = legal_report_json(
      std::nullopt, std::nullopt, ptrs, [](const Row&) { return int64_t{1}; },
      [](const Row& r) { return text_of(r, "who"); }, [](const Row&) { return LegalKey{"x", std::nullopt}; },
      std::nullopt);
  // 10 × 2 + 2 × 1 + 1 without an issuer = 23, so the total also counts rows that the issuer list
  // leaves out.
  EXPECT_EQ(int_of(report, "total_count"), 23);
  const auto issuers = reasons_of(report, "by_issuer");
  ASSERT_EQ(issuers.size(), 10u);
  for (const auto& [name, count] : issuers) EXPECT_EQ(count, 2) << name;
}

TEST_F(LegalReport, TheStaffAndLoyaltyTrailsOverTheSeededHistories) {
  const Json manual = body("manual-deductions-audit");
  EXPECT_EQ(int_of(manual, "total_count"), 7);
  EXPECT_EQ(int_of(manual, "total_amount_minor"), 60000);
  EXPECT_EQ(reasons_of(manual), (std::vector<std::pair<std::string, int64_t>>{{"Cash shortage at close", 3},
                                                                              {"Broken glassware", 2},
                                                                              {"Late for opening, third time this month", 1},
                                                                              {"Uniform not returned", 1}}));
  EXPECT_EQ(int_of(manual.find("by_reason")->items()[0], "amount_minor"), 22500);
  EXPECT_FALSE(manual.find("by_issuer")->items().empty());  // the owner made them all

  const Json overrides = body("deduction-overrides-audit");
  // The total is 3 overridden + 2 waived = 5, while the history below has 7 entries: it also lists
  // actions such as unwaive that the total does not count.
  EXPECT_EQ(int_of(overrides, "total_count"), 5);
  EXPECT_EQ(int_of(overrides, "total_amount_minor"), 33500);
  EXPECT_EQ(reasons_of(overrides), (std::vector<std::pair<std::string, int64_t>>{{"overridden", 3}, {"waived", 2}}));
  EXPECT_EQ(int_of(overrides.find("by_reason")->items()[0], "amount_minor"), 26500);
  const auto& history = overrides.find("history")->items();
  ASSERT_EQ(history.size(), 7u);
  // Newest first, equal times allowed. Comparing the text works because ISO timestamps of one
  // format sort in time order.
  for (size_t i = 1; i < history.size(); ++i)
    EXPECT_GE(text_of(history[i - 1], "at").value_or(""), text_of(history[i], "at").value_or(""));
  const auto unwaive = std::find_if(history.begin(), history.end(),
                                    [](const Json& e) { return text_of(e, "action") == "unwaive"; });
  ASSERT_NE(unwaive, history.end());
  // Undoing a waiver takes the amount from 0 back up to 5000.
  EXPECT_EQ(int_of(*unwaive, "amount_before_piastres"), 0);
  EXPECT_EQ(int_of(*unwaive, "amount_after_piastres"), 5000);
  EXPECT_EQ(text_of(*unwaive, "source"), "late_penalty");
  EXPECT_EQ(text_of(*unwaive, "effective_date"), "2026-09-18");

  const Json attendance = body("attendance-corrections-audit");
  EXPECT_EQ(int_of(attendance, "total_count"), 11);
  EXPECT_EQ(int_of(attendance, "total_amount_minor"), 0);
  // Equal counts follow byte order, so "unspecified" with its small u comes after "Written".
  EXPECT_EQ(reasons_of(attendance), (std::vector<std::pair<std::string, int64_t>>{
                                        {"Approved punch correction request", 3},
                                        {"Auto-closed: no checkout recorded", 2},
                                        {"Phone battery died at check-in", 2},
                                        {"Forgot to clock out after closing", 1},
                                        {"Marked automatically: no check-in", 1},
                                        {"Written by an approved punch correction", 1},
                                        {"unspecified", 1}}));
  EXPECT_EQ(text_of(attendance.find("by_reason")->items()[0], "code"), "correction_request");

  const Json loyalty = body("loyalty-adjustments-audit");
  EXPECT_EQ(int_of(loyalty, "total_count"), 8);
  EXPECT_EQ(int_of(loyalty, "total_amount_minor"), 345);
  const auto groups = reasons_of(loyalty);
  EXPECT_NE(std::find(groups.begin(), groups.end(), std::pair<std::string, int64_t>{"unspecified", 1}), groups.end());

  // A period narrows every trail by its own date field, both ends included.
  const MockResponse sept = call("manual-deductions-audit", Persona::owner, SeedIds::cafe_org(),
                                 std::pair<std::string, std::string>{"2026-09-14T13:20:00.000Z", "2026-09-22T20:40:00.000Z"});
  ASSERT_EQ(sept.status, 200) << sept.body;
  // Cairo is three hours ahead of UTC here, so 13:20Z is 16:20. The bounds fall on the two rows'
  // own times, and treating either end as exclusive would drop a row.
  EXPECT_EQ(int_of(json::parse(sept.body).value(), "total_count"), 2);  // 09-14 16:20 and 09-22 23:40 Cairo
}

TEST_F(LegalReport, TheSalesTrailsAndTheTaxPositionReadTheOrders) {
  // The seed's one refund: the drink the stock's waste says came back.
  const Json refunds = body("refunds-audit");
  EXPECT_EQ(int_of(refunds, "total_count"), 1);
  EXPECT_EQ(reasons_of(refunds), (std::vector<std::pair<std::string, int64_t>>{{"Customer returned the drink", 1}}));
  EXPECT_TRUE(member(refunds, "from")->is_null());

  const Json voids = body("voids-audit");
  int64_t voided = 0;
  // Counted from the table instead of written as a literal, but across all organisations, so it
  // matches only while every voided order belongs to the one asked for.
  for (const Row& o : db->table("orders").view()) voided += text_of(o, "status") == "voided" ? 1 : 0;
  EXPECT_EQ(int_of(voids, "total_count"), voided);
  const Json tax = body("tax");
  EXPECT_EQ(int_of(tax, "voided_orders"), voided);
  EXPECT_EQ(int_of(tax, "net_tax_due"), int_of(tax, "tax_collected") - int_of(tax, "refunded_tax"));
  EXPECT_EQ(member(tax, "from"), nullptr);  // no period: no bounds written

  const Json discounts = body("discounts-audit");
  int64_t kinds = 0;
  for (const Json& e : discounts.find("by_kind")->items()) kinds += int_of(e, "count");
  EXPECT_EQ(kinds, int_of(discounts, "total_count"));
  // The entries stop at 200 while the total keeps counting: 230 discounts would give 200 entries
  // and a total of 230.
  EXPECT_EQ(static_cast<int64_t>(discounts.find("entries")->items().size()),
            std::min<int64_t>(200, int_of(discounts, "total_count")));

  // A partial refund of a sold order lowers the revenue and the tax due.
  const Row* sold = db->table("orders").first_where([](const Row& o) { return text_of(o, "status") == "completed"; });
  ASSERT_NE(sold, nullptr);
  Row refund = Json::object();
  refund.add("id", "r1").add("order_id", *text_of(*sold, "id")).add("branch_id", *text_of(*sold, "branch_id"));
  refund.add("amount", 1000).add("tax", 123).add("reason", "Cold drink").add("issued_by", SeedIds::owner());
  refund.add("issued_at", *text_of(*sold, "created_at"));
  // Must come after the first tax read, which serves as the baseline, and before the second.
  db->table("legal_refunds").put(refund);
  const Json after = body("tax");
  // Revenue falls by the refund's whole amount, 1000, not by 1000 - 123 = 877; the tax due falls
  // by the 123 alone.
  EXPECT_EQ(int_of(after, "net_revenue"), int_of(tax, "net_revenue") - 1000);
  EXPECT_EQ(int_of(after, "net_tax_due"), int_of(tax, "net_tax_due") - 123);
  const Json refunded = body("refunds-audit");
  EXPECT_EQ(reasons_of(refunded),
            (std::vector<std::pair<std::string, int64_t>>{{"Cold drink", 1}, {"Customer returned the drink", 1}}));
  // The added refund is issued by the owner and the seeded one by someone else, hence two groups.
  EXPECT_EQ(reasons_of(refunded, "by_issuer").size(), 2u);
}

TEST_F(LegalReport, Refusals) {
  EXPECT_EQ(call("tax", Persona::owner, SeedIds::bakehouse_org()).status, 403);
  // An unknown organisation gives 404 to the platform persona, whereas an existing one outside the
  // owner's reach gives 403 above.
  EXPECT_EQ(call("tax", Persona::platform, "no-such-org").status, 404);
  EXPECT_EQ(call("tax", Persona::owner, SeedIds::cafe_org(), std::pair<std::string, std::string>{"yesterday", "now"}).status,
            400);
  for (const Persona p : kAllPersonas) {
    if (p == Persona::platform || persona_org_id(p) != std::optional<std::string>(SeedIds::cafe_org())) continue;
    // Comparing two booleans checks both directions: a persona with both capabilities must get
    // 200, and one lacking either must not. The exact refusal status is left open.
    EXPECT_EQ(call("manual-deductions-audit", p).status == 200,
              persona_can(p, "reports.legal") && persona_can(p, "hr.payroll.read"))
        << persona_name(p);
    // The loyalty trail needs no payroll capability, unlike the deductions.
    EXPECT_EQ(call("loyalty-adjustments-audit", p).status == 200, persona_can(p, "reports.legal")) << persona_name(p);
  }
}

}  // namespace
}  // namespace palvo::app::mock
