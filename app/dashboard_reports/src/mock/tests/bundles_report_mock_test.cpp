// The bundles report's demo routes: totals in step with the rows, a branch's
// share, a combo's mix, and refusals.
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_ids.h"

#include "reports_demo_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace palvo::app::mock {
namespace {

// Adds nothing to the shared fixture, which supplies call() and db; it gives these tests their
// suite name.
class BundlesReport : public testing::ReportsDemoTest {
};

// Works through the routes alone. Each kind is asked for separately, so its totals are held
// against the rows of that kind only.
TEST_F(BundlesReport, TotalsAddUpAndACombosMixAnswers) {
  for (const char* kind : {"combo", "deal"}) {
    const MockResponse r = call("/reports/bundles", {{"from", "2026-09-01"}, {"to", "2026-09-30"}, {"kind", kind}});
    ASSERT_EQ(r.status, 200) << r.body;
    const Json body = json::parse(r.body).value();
    int64_t sold = 0, revenue = 0;
    for (const Json& row : body.find("rows")->items()) {
      EXPECT_EQ(text_of(row, "kind"), std::optional<std::string>(kind));
      sold += int_of(row, "sold");
      revenue += int_of(row, "revenue");
    }
    // Without this, an empty report would pass the two comparisons below with sums of 0.
    EXPECT_GT(sold, 0) << kind;
    EXPECT_EQ(int_of(*body.find("totals"), "sold"), sold);
    EXPECT_EQ(int_of(*body.find("totals"), "revenue"), revenue);
  }
  const Json combos = json::parse(call("/reports/bundles", {{"from", "2026-09-01"}, {"to", "2026-09-30"}, {"kind", "combo"}}).body).value();
  // The id comes from a row of the report, so the test takes the same path as a reader going from
  // the report to a combo's mix.
  const std::string id = text_of(combos.find("rows")->items().front(), "id").value_or("");
  const MockResponse mix = call("/reports/bundles/combos/" + id + "/mix", {{"from", "2026-09-01"}, {"to", "2026-09-30"}});
  ASSERT_EQ(mix.status, 200) << mix.body;
  EXPECT_FALSE(json::parse(mix.body).value().find("slots")->items().empty());
  // An unknown combo is a 404, whereas a known one without sales answers with an empty list of
  // slots, as a later test shows.
  EXPECT_EQ(call("/reports/bundles/combos/nope/mix", {{"from", "2026-09-01"}, {"to", "2026-09-30"}}).status, 404);
}

// Returns a copy, because callers also pass a report that is gone at the end of the statement. The
// first row of that name wins.
std::optional<Json> bundle_row(const Json& report, const std::string& name) {
  for (const Json& row : report.find("rows")->items()) {
    if (text_of(row, "name") == name) return row;
  }
  return std::nullopt;
}

// Goes through the seeded sales one by one rather than through the report, so a broken rule points
// at the sale that broke it.
TEST_F(BundlesReport, TheSeededSalesFollowTheirSellingRules) {
  const auto& sales = db->table("reports_bundle_sales").view();
  ASSERT_FALSE(sales.empty());
  bool pastry_surcharge = false;
  for (const Row& s : sales) {
    const std::string key = text_of(s, "bundle_key").value_or("");
    // Neither of these two bundles may have a sale on any day or in any branch.
    EXPECT_NE(key, "suhoor-box");
    EXPECT_NE(key, "juice-trio");
    const std::string date = text_of(s, "business_date").value_or("");
    const std::string branch = text_of(s, "branch_id").value_or("");
    if (date == "2026-10-08") {
      EXPECT_EQ(key, "morning-croissant");
    }
    // The two branch rules run in opposite directions: the brunch sells in Zamalek alone, the free
    // cookie deal everywhere but there.
    if (key == "brunch-for-two") {
      EXPECT_EQ(branch, SeedIds::zamalek());
    }
    if (key == "coffee-cookie-free") {
      EXPECT_NE(branch, SeedIds::zamalek());
    }
    // A deal that saves nothing is dropped; every kept one saves.
    if (text_of(s, "kind") == "deal") {
      EXPECT_LT(int_of(s, "revenue"), int_of(s, "list_value")) << key;
    }
    // The combo has a fixed price of 16500, and the surcharges of its picks come on top: a pick at
    // 1500 extra makes the revenue 18000.
    if (key == "morning-croissant") {
      int64_t surcharge = 0;
      for (const Json& p : member(s, "picks")->items()) surcharge += int_of(p, "surcharge");
      pastry_surcharge |= surcharge > 0;
      EXPECT_EQ(int_of(s, "revenue"), 16500 + surcharge);
    }
  }
  // If no sale carried a surcharge, the revenue check above would have proved the fixed price
  // only.
  EXPECT_TRUE(pastry_surcharge);
  // The same rows, ids and order ids in another demo.
  auto other = std::make_shared<MockDb>();
  // This server has a database of its own, so equal rows can only come from the seeding being
  // repeatable.
  MockServer second(other, Persona::owner);
  register_core_mocks(second, *other);
  register_reports_demo(second, *other);
  ASSERT_EQ(other->table("reports_bundle_sales").view().size(), sales.size());
  // The sizes agree by now; the last row is written out in full as a sample of the rest.
  EXPECT_EQ(json::write(other->table("reports_bundle_sales").view().back()), json::write(sales.back()));
}

// Calls the report builders directly, without the server, over all the café's branches.
TEST_F(BundlesReport, RowsSumTheirSalesAndTheMixCountsEachPick) {
  const auto all = SeedIds::cafe_branches();
  // The kind stands between the two dates, and leaving it empty takes combos and deals together.
  const Json both = bundles_report_json(*db, all, "2026-09-01", std::nullopt, "2026-10-08");
  const auto& rows = both.find("rows")->items();
  ASSERT_FALSE(rows.empty());
  // Combos before deals, each kind by revenue.
  bool deals = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Stays true from the first deal on, so a combo listed after a deal fails.
    deals |= text_of(rows[i], "kind") == "deal";
    if (deals) {
      EXPECT_EQ(text_of(rows[i], "kind"), "deal");
    }
    EXPECT_EQ(int_of(rows[i], "saving"), int_of(rows[i], "list_value") - int_of(rows[i], "revenue"));
    // One order can hold the same bundle twice, which makes 1 order and 2 sold; the reverse cannot
    // happen.
    EXPECT_LE(int_of(rows[i], "orders"), int_of(rows[i], "sold"));
    if (i > 0 && text_of(rows[i], "kind") == text_of(rows[i - 1], "kind")) {
      EXPECT_LE(int_of(rows[i], "revenue"), int_of(rows[i - 1], "revenue"));
    }
  }
  const auto brunch = bundle_row(both, "Brunch for Two");
  ASSERT_TRUE(brunch.has_value());
  // The translations are an object keyed by language, so text_of finds no text at this level and
  // the name is read one level down.
  EXPECT_EQ(text_of(*brunch, "name_translations").has_value(), false);
  EXPECT_EQ(text_of(*member(*brunch, "name_translations"), "ar"), "برانش لشخصين");
  // Shakshuka has no recipe: its brunches carry a missing cost.
  EXPECT_TRUE(member(*brunch, "cost_missing")->as_bool());
  const std::string margin = text_of(*brunch, "margin").value_or("");
  // The margin is sent as text with four digits after the point: "0.6125" has 6 characters with
  // the point at index 1, and 6 - 1 - 1 is 4.
  EXPECT_EQ(margin.size() - margin.find('.') - 1, 4u) << margin;

  // An empty period: no rows, totals of nothing.
  const Json empty = bundles_report_json(*db, all, "2026-08-01", std::string("deal"), "2026-08-02");
  EXPECT_TRUE(empty.find("rows")->items().empty());
  EXPECT_EQ(int_of(*empty.find("totals"), "sold"), 0);

  // A combo's id is made from its key with the "combo:" prefix, so the test can name one without
  // looking it up.
  const auto mix = bundles_mix_json(*db, all, "2026-09-01", mock_uuid("combo:morning-croissant"), "2026-10-08");
  ASSERT_TRUE(mix.has_value());
  const auto& slots = mix->find("slots")->items();
  ASSERT_EQ(slots.size(), 2u);
  int64_t pastries = 0;
  std::set<std::pair<std::string, std::string>> seen;
  for (const Json& p : slots[0].find("picks")->items()) {
    pastries += int_of(p, "count");
    EXPECT_EQ(text_of(p, "size_label"), "one_size");
  }
  // Uses the mix's branches and period; with any others the two counts could not be compared.
  const auto morning = bundle_row(bundles_report_json(*db, all, "2026-09-01", std::string("combo"), "2026-10-08"),
                                  "Morning Croissant Combo");
  ASSERT_TRUE(morning.has_value());
  EXPECT_EQ(pastries, int_of(*morning, "sold"));  // one pastry a combo
  // The insert reports false for a pair already in the set, so an item and size split over two
  // picks fails here.
  for (const Json& p : slots[1].find("picks")->items())
    EXPECT_TRUE(seen.insert({*text_of(p, "menu_item_id"), *text_of(p, "size_label")}).second) << "one pick an item and size";
  EXPECT_EQ(seen.size(), 9u);  // every coffee choice, three of them in both sizes
  // The suhoor box never sold: no slots.
  const auto suhoor = bundles_mix_json(*db, all, "2026-09-01", mock_uuid("combo:suhoor-box"), "2026-10-08");
  // Having a value means the combo is known; having no slots means only that it did not sell.
  ASSERT_TRUE(suhoor.has_value());
  EXPECT_TRUE(suhoor->find("slots")->items().empty());
}

TEST_F(BundlesReport, BadPeriodsAndKindsAreRefused) {
  EXPECT_EQ(call("/reports/bundles", {{"from", "2026-09-30"}, {"to", "2026-09-01"}, {"kind", "combo"}}).status, 400);
  EXPECT_EQ(call("/reports/bundles", {{"from", "2026-09-01"}, {"to", "2026-09-30"}, {"kind", "menu"}}).status, 400);
  // With no kind given, the refusal comes from the missing start: the one-day period two lines
  // below also has no kind and is accepted.
  EXPECT_EQ(call("/reports/bundles", {{"to", "2026-09-30"}}).status, 400);
  EXPECT_EQ(call("/reports/bundles", {{"from", "2026-09-32"}, {"to", "2026-09-30"}}).status, 400);
  EXPECT_EQ(call("/reports/bundles", {{"from", "2026-09-01"}, {"to", "2026-09-01"}}).status, 200);
  // The 32 digits of a UUID without its hyphens, which the route refuses as unreadable instead of
  // looking the branch up.
  const std::string bare = "1bd2fe3ac4b74f0a8a1d2e3f4a5b6c7d";
  const MockResponse id = call("/reports/bundles", {{"from", "2026-09-01"}, {"to", "2026-09-30"}, {"branch_id", bare}});
  EXPECT_EQ(id.status, 400);
  EXPECT_NE(id.body.find("UUID parsing failed"), std::string::npos);
  // This id is well formed, so it passes the parsing and is refused only because no such branch is
  // found.
  EXPECT_EQ(call("/reports/bundles", {{"from", "2026-09-01"}, {"to", "2026-09-30"},
                                      {"branch_id", "11111111-2222-4333-8444-555555555555"}})
                .status,
            404);
}

}  // namespace
}  // namespace palvo::app::mock
