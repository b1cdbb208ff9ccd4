// The stock cost tabs: the category totals of a valuation, the row keys of the
// spend, the texts of a rising cost, the sheets they export, and the view-model
// over the demo for a branch and for the whole organisation.
#include "financial/stock_costs_model.h"
#include "reports_world.h"

#include <gtest/gtest.h>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

// The id doubles as the ingredient's name, and a null value stands for an ingredient whose cost is
// unknown, which is different from one worth zero.
api::ValuationRow valued(const char* id, std::optional<int64_t> value) {
  api::ValuationRow r{};
  r.org_ingredient_id = id;
  r.ingredient_name = id;
  r.value_ = value;
  return r;
}
// The id set here is what ties a catalogue entry to a valuation row, through that row's
// org_ingredient_id.
api::OrgIngredient ingredient(const char* id, const char* category) {
  api::OrgIngredient i{};
  i.id = id;
  i.category_name = category;
  return i;
}

TEST(StockCosts, TheValuationGroupsByCategoryLargestFirst) {
  api::InventoryValuationReport report{};
  // The rows are deliberately out of value order, and "lost" has no catalogue entry, so both the
  // sorting and the fallback have something to act on.
  report.items = {valued("milk", 100), valued("beans", 250), valued("cream", 50), valued("lost", 30),
                  valued("no-cost", std::nullopt), valued("cups", 300)};
  const std::vector<api::OrgIngredient> catalogue = {ingredient("milk", "Dairy"), ingredient("cream", "Dairy"),
                                                     ingredient("beans", "Coffee"), ingredient("cups", "Old"),
                                                     ingredient("cups", "Packaging")};
  using Groups = std::vector<std::pair<std::string, int64_t>>;
  struct Case {
    const char* name;
    std::optional<api::InventoryValuationReport> report;
    std::optional<std::vector<api::OrgIngredient>> catalogue;
    Groups want;
  };
  // Dairy is milk 100 plus cream 50, so 150. Without a catalogue every valued row falls to the
  // fallback: 100 + 250 + 50 + 30 + 300 = 730. A missing report gives an empty list even when the
  // catalogue is there.
  const std::vector<Case> cases = {
      // The last name of a repeated id holds; an unknown ingredient goes to the fallback; no value counts nowhere.
      {"with the catalogue", report, catalogue, {{"Packaging", 300}, {"Coffee", 250}, {"Dairy", 150}, {"Other", 30}}},
      {"without a catalogue", report, std::nullopt, {{"Other", 730}}},
      {"without a report", std::nullopt, catalogue, {}},
  };
  // The groups are compared as ordered vectors, so a right sum in the wrong position fails too.
  for (const auto& c : cases) EXPECT_EQ(fin_by_category(c.report, c.catalogue, "Other"), c.want) << c.name;
}

// Two rows without an id can share a name, so the position keeps their keys apart. Once there is
// an id, it is the whole key and the position no longer matters.
TEST(StockCosts, ASupplierWithoutAnIdIsKeyedByNameAndPosition) {
  api::SupplierSpendRow a{};
  a.supplier_name = "Market";
  api::SupplierSpendRow b = a;
  b.supplier_id = "s-1";
  EXPECT_EQ(spend_row_key(a, 0), "Market-0");
  EXPECT_EQ(spend_row_key(a, 3), "Market-3");
  EXPECT_EQ(spend_row_key(b, 3), "s-1");
}

TEST(StockCosts, TheSheetsCarryEachTabsColumnsAndTheScope) {
  // Each text comes back as its own key, so the titles and subtitles below are checked without
  // depending on a language.
  const TextArgsFn words = [](const std::string& key, const Json&) { return key; };
  api::MaterialCostTrendRow whole{};
  whole.ingredient_name = "=HYPERLINK(1)";
  whole.current_supplier_name = "Dairy";
  whole.current_cost = 4300;
  whole.pct_increase = 12.0;
  api::MaterialCostTrendRow half = whole;
  half.pct_increase = 12.5;
  half.cheaper_supplier_name = "Market";
  // The three lists are the category totals, the spend rows and the trend rows; only the one
  // belonging to the named tab is filled. The flag picks the subtitle: true gives the branch text,
  // false the organisation's.
  const ExcelSheet trend = inventory_sheet(words, true, "materialCostTrend", {}, {}, {whole, half});
  EXPECT_EQ(trend.title, "reports.financial.tabs.materialCostTrend");
  EXPECT_EQ(trend.subtitle.value_or(""), "inventory.reports.branch");
  // These sizes are asserted, not just expected, because the checks below index into the rows and
  // columns.
  ASSERT_EQ(trend.row_count(), 2u);
  ASSERT_EQ(trend.columns.size(), 5u);
  // A whole percentage drops its decimals (12.0 becomes +12%) while 12.5 keeps one. A row with no
  // cheaper supplier still has its fifth cell, holding empty text.
  EXPECT_EQ(trend.raw_rows[0][3], LooseValue(std::string("+12%")));
  EXPECT_EQ(trend.raw_rows[1][3], LooseValue(std::string("+12.5%")));
  EXPECT_EQ(trend.raw_rows[0][4], LooseValue(std::string()));
  EXPECT_EQ(trend.raw_rows[1][4], LooseValue(std::string("Market")));

  const ExcelSheet valuation = inventory_sheet(words, false, "valuation", {{"Dairy", 150}}, {}, {});
  EXPECT_EQ(valuation.title, "inventory.reports.valuation");
  EXPECT_EQ(valuation.subtitle.value_or(""), "inventory.reports.org");
  EXPECT_FALSE(valuation.totals);
  ASSERT_EQ(valuation.row_count(), 1u);
  // The amount stays an integer in the sheet and is not turned into text.
  EXPECT_EQ(valuation.raw_rows[0][1], LooseValue(int64_t{150}));
  // The columns are there even when the tab has no rows to export.
  EXPECT_EQ(inventory_sheet(words, false, "supplierSpend", {}, {}, {}).columns.size(), 3u);
}

TEST(StockCosts, TheTabsReadTheBranchOrTheOrganisationOverTheDemo) {
  struct Case {
    const char* name;
    const char* tab;
    const char* inv;
    std::string path;
    // The default lets the owner's cases leave the persona out.
    mock::Persona persona = mock::Persona::owner;
  };
  const std::string org = mock::SeedIds::cafe_org();
  const std::string zamalek = mock::SeedIds::zamalek();
  const std::vector<Case> cases = {
      {"branch valuation", "valuation", "branch", "/reports/branches/" + zamalek + "/inventory-valuation"},
      {"organisation valuation", "valuation", "org", "/reports/orgs/" + org + "/inventory-valuation"},
      {"branch spend", "supplierSpend", "branch", "/reports/branches/" + zamalek + "/supplier-spend"},
      {"organisation spend", "supplierSpend", "org", "/reports/orgs/" + org + "/supplier-spend"},
      {"organisation cost trend", "materialCostTrend", "org", "/reports/orgs/" + org + "/material-cost-trend"},
      // One tied to a branch may read the organisation's stock too: the service answers it.
      {"the Zamalek manager's organisation valuation", "valuation", "org",
       "/reports/orgs/" + org + "/inventory-valuation", mock::Persona::manager},
      {"the Zamalek manager's organisation spend", "supplierSpend", "org", "/reports/orgs/" + org + "/supplier-spend",
       mock::Persona::manager},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a world of its own: a chosen scope outlives its model within one container,
    // and requests sent by an earlier case would satisfy the path check.
    ReportsWorld w("en", c.persona);
    // This is set before the model attaches, so it is already in place for whatever the model
    // reads at that point.
    if (c.persona == mock::Persona::manager)
      w.container->override_value(ownScopeBranchProvider, std::optional<std::string>(zamalek));
    StockCostsModel model;
    model.setBranchId(QString::fromStdString(zamalek));
    model.setTab(c.tab);
    model.attach(w.container);
    // The first load has to settle on the default scope before setInv, or the default could not be
    // told from the choice.
    w.clock.run_pending();
    EXPECT_EQ(model.inv(), "branch") << "a branch in scope starts on the branch";
    model.setInv(c.inv);
    w.clock.run_pending();
    EXPECT_EQ(model.inv(), c.inv);
    bool asked = false;
    // The path is looked for among all requests sent, since in the organisation cases the default
    // branch scope was loaded first.
    for (const auto& r : w.transport->sent) asked = asked || r.path == c.path;
    EXPECT_TRUE(asked);
    EXPECT_EQ(model.status(), ViewModel::Status::Ready);
    EXPECT_FALSE(model.awaiting());
  }
}

TEST(StockCosts, TheValuationShowsItsFiguresCategoriesAndTheUnknownCostTone) {
  ReportsWorld w;
  StockCostsModel model;
  model.setTab("valuation");
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(model.inv(), "org") << "no branch in scope starts on the organisation";
  const QVariantList strip = model.strip();
  ASSERT_EQ(strip.size(), 2);
  EXPECT_EQ(strip[1].toMap().value("tone").toString(), "warning") << "one ingredient has no cost";
  EXPECT_FALSE(model.categoriesAwaiting());
  const QVariantList groups = model.categories();
  // Asserted because the first group is indexed next.
  ASSERT_GE(groups.size(), 7);
  // Shares are measured against the largest group, not the total: with seven or more groups, the
  // first could not otherwise be 1.0 unless the rest were worth nothing.
  EXPECT_DOUBLE_EQ(groups[0].toMap().value("share").toDouble(), 1.0);
  bool fallback = false;
  for (const QVariant& g : groups) fallback = fallback || g.toMap().value("name").toString() == "Uncategorised";
  EXPECT_TRUE(fallback) << "the archived ingredient is outside the catalogue";
}

TEST(StockCosts, RisingCostsShowTheirStreakAndACheaperSupplierOnlyWhenNamed) {
  ReportsWorld w;
  StockCostsModel model;
  model.setTab("materialCostTrend");
  model.attach(w.container);
  w.clock.run_pending();
  // Without a row the loop below would pass without checking anything; the offered flag does the
  // same for the cheaper-supplier case.
  ASSERT_GT(model.trendRows()->count(), 0);
  bool offered = false;
  for (int i = 0; i < model.trendRows()->count(); ++i) {
    const QVariantMap r = model.trendRows()->get(i);
    EXPECT_TRUE(r.value("streak").toString().startsWith("+"));
    if (r.value("hasCheaper").toBool()) {
      offered = true;
      EXPECT_TRUE(r.value("suggestion").toString().startsWith("Switch to "));
    } else {
      EXPECT_EQ(r.value("suggestion").toString(), QStringLiteral("—"));
    }
  }
  EXPECT_TRUE(offered);

  // A hand-built row pins the exact texts: 12.345 is cut to one decimal as 12.3, and since no
  // cheaper price is set, the offer reads EGP 0.00.
  api::MaterialCostTrendRow row{};
  row.pct_increase = 12.345;
  row.streak_length = 4;
  EXPECT_EQ(model.streak_text(row), "+12.3% over 4 rises");
  row.cheaper_supplier_name = "Market";
  EXPECT_EQ(model.switch_text(row), "Switch to Market at EGP 0.00");
}

TEST(StockCosts, TheChosenScopeIsKeptForTheSession) {
  ReportsWorld w;
  {
    StockCostsModel first;
    first.setTab("valuation");
    first.attach(w.container);
    w.clock.run_pending();
    EXPECT_EQ(first.inv(), "org");
    // The first model is destroyed right after this, without running the clock again, so the
    // choice must already be stored outside the model.
    first.setInv("branch");
  }
  StockCostsModel again;
  again.setTab("valuation");
  again.attach(w.container);
  w.clock.run_pending();
  // No branch is set here, so the default would have been "org"; only the kept choice can give
  // "branch".
  EXPECT_EQ(again.inv(), "branch") << "a chosen scope wins over the default";
}

// The valuation of a branch that holds no stock row tells the tab the branch
// keeps no stock; one that holds a row (at zero on hand too), or the whole
// organisation, does not.
TEST(StockCosts, TheValuationTellsABranchThatKeepsNoStock) {
  struct Case {
    bool held;
    const char* inv;
    bool none;
  };
  for (const Case& c : {Case{false, "branch", true}, Case{false, "org", false}, Case{true, "branch", false}}) {
    SCOPED_TRACE(std::string(c.held ? "held " : "none ") + c.inv);
    ReportsWorld w;
    // The answer is installed before the model attaches, so no load can get the demo's own
    // valuation first.
    testing::answer_branch_valuation(w, c.held);
    StockCostsModel model;
    model.setBranchId(QString::fromStdString(mock::SeedIds::heliopolis()));
    model.setTab("valuation");
    model.attach(w.container);
    model.setInv(c.inv);
    w.clock.run_pending();
    // The flag is only worth checking once the valuation has been answered, so the test stops here
    // if it is still awaited.
    ASSERT_FALSE(model.awaiting());
    EXPECT_EQ(model.keepsNoStock(), c.none);
  }
}

TEST(StockCosts, ABranchScopeWithoutABranchReadsNothing) {
  ReportsWorld w;
  StockCostsModel model;
  model.setTab("supplierSpend");
  model.attach(w.container);
  w.clock.run_pending();
  // Counted after the organisation's load has settled, so any further request could only come from
  // the scope change or the retry.
  const size_t before = w.transport->sent.size();
  model.setInv("branch");
  w.clock.run_pending();
  EXPECT_EQ(w.transport->sent.size(), before);
  // With nothing to ask for, the tab must come to rest empty instead of waiting for an answer that
  // will not come.
  EXPECT_FALSE(model.awaiting());
  EXPECT_EQ(model.spendRows()->count(), 0);
  model.retry();  // nothing to retry
  w.clock.run_pending();
  EXPECT_EQ(w.transport->sent.size(), before);
}

}  // namespace
}  // namespace palvo::app::reports
