// The financial report's pure rules: the ledger key, the row filter, where a
// signal is fixed, the decision it records, and the ledger's sheet.
#include "financial/fin_export.h"
#include "palvo/app/reports/fin_data.h"

#include <gtest/gtest.h>

#include <map>

namespace palvo::app::reports {
namespace {

// Builds a ledger row from the few things a test varies. The id doubles as the item name, and
// whatever isn't set here keeps its default, so the margin stays unset until a test assigns one.
// Each kind becomes a flag with the same link and empty params, in the order given.
api::MarginLedgerRow row(const char* id, std::optional<std::string> cls, std::vector<std::string> kinds) {
  api::MarginLedgerRow r{};
  r.menu_item_id = id;
  r.item_name = id;
  r.size_label = "one_size";
  r.class_ = std::move(cls);
  for (const auto& k : kinds) r.flags.push_back({.kind = k, .link = "pricing", .params = Json::object()});
  return r;
}

// Keeps the rows' order and any duplicates, so comparing two id lists checks the order as well as
// which rows are there.
std::vector<std::string> ids(const std::vector<api::MarginLedgerRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.menu_item_id);
  return out;
}

TEST(FinData, TheLedgerKeyReadsBackWhatItWrote) {
  // The timestamps hold colons, dashes and dots of their own, so the written key has to carry them
  // whole for the parsed one to compare equal.
  const LedgerKey k{"b1", true, "2026-09-08T21:00:00.000Z", "2026-10-08T20:59:59.999Z"};
  EXPECT_EQ(LedgerKey::parse(k.str()), k);
  // Text that is no key still parses, without throwing, and falls back to every branch.
  EXPECT_EQ(LedgerKey::parse("junk").branch_id, kAllBranches);
}

TEST(FinData, RowsFilterBySignalsAndClassInTheirOrder) {
  // "c" has a flag but no class: the flagged filter must keep it, while a class filter must drop
  // it.
  const std::vector<api::MarginLedgerRow> rows = {row("a", "star", {}), row("b", "dog", {"below_cost"}),
                                                  row("c", std::nullopt, {"recipe_incomplete"}),
                                                  row("d", "star", {"below_target", "cost_spike"})};
  struct Case {
    const char* name;
    bool flagged;
    std::optional<std::string> cls;
    std::vector<std::string> want;
  };
  // An absent class means no class filter, not "rows without a class". Both filters must hold
  // together: flagged leaves b, c, d and "star" leaves a, d, so flagged stars is d alone.
  for (const auto& c : std::vector<Case>{{"everything", false, std::nullopt, {"a", "b", "c", "d"}},
                                         {"flagged", true, std::nullopt, {"b", "c", "d"}},
                                         {"stars", false, "star", {"a", "d"}},
                                         {"flagged stars", true, "star", {"d"}},
                                         {"a class nobody has", false, "workhorse", {}}}) {
    EXPECT_EQ(ids(fin_filter_rows(rows, c.flagged, c.cls)), c.want) << c.name;
  }
}

TEST(FinData, SignalsAreFixedWhereTheirLinkPoints) {
  // The space in the id shows that the path carries the id as it is, without percent-encoding.
  const auto r = row("m 1", std::nullopt, {});
  struct Case {
    const char* link;
    const char* want;
  };
  // Only "pricing" leads to a page that ignores the item. A link the rule doesn't know ends at the
  // item's own page, the same as "studio".
  for (const auto& c : std::vector<Case>{{"pricing", "/menu/pricing"},
                                         {"studio_recipe", "/menu/items/m 1?tab=recipe"},
                                         {"studio", "/menu/items/m 1"},
                                         {"elsewhere", "/menu/items/m 1"}}) {
    EXPECT_EQ(fix_path(r, {.kind = "k", .link = c.link, .params = Json::object()}), c.want) << c.link;
  }
}

TEST(FinData, ADecisionWithEveryBranchInScopeNamesItsBranchAsNull) {
  auto r = row("m1", std::nullopt, {});
  r.size_label = "Large";
  Json params = Json::object();
  params.add("margin_pct", 58.3);
  const api::Signal s{.kind = "below_target", .link = "pricing", .params = params};
  // The whole text is compared, so this also pins the alphabetical key order, the signal's params
  // going out as "detail", and a missing branch being written as null instead of left out.
  EXPECT_EQ(json::write(decision_of(r, s, "dismissed", std::nullopt).to_json()),
            R"({"action":"dismissed","branch_id":null,"detail":{"margin_pct":58.3},"menu_item_id":"m1",)"
            R"("signal_kind":"below_target","size_label":"Large"})");
  EXPECT_EQ(json::write(decision_of(r, s, "snoozed", std::string("b1")).to_json()).find(R"("branch_id":"b1")") !=
                std::string::npos,
            true);
}

// The sheet says what the ledger's rows say: the size and the signals as the
// service sends them (one size too), the class under the class column's own
// heading (by its words, a class without words as sent, nothing for a row
// without one); units sold are whole, the margin percentage a number to the
// tenth, halves away from zero; no subtitle of its own.
TEST(FinData, TheLedgerSheetWritesTheScreensWordsAndFiguresInTheRowsOrder) {
  // The ids run "b", "a", "c" on purpose: a sheet that sorted its rows would fail the first-column
  // checks.
  auto a = row("b", "dog", {"below_cost", "cost_spike"});
  a.margin = -500;
  // -2.25 and 74.25 are exact in binary, so they are true halves: rounding half to even would give
  // -2.2 and 74.2.
  a.margin_pct = -2.25;  // -2.3, not -2.2
  a.quantity_sold = 185;
  auto b = row("a", "seasonal", {"recipe_incomplete", "made_up"});
  b.margin_pct = 74.25;  // 74.3
  auto c = row("c", std::nullopt, {});
  c.size_label = "Large";
  // Some entries are here to be left unused: the one-size words, the signal labels and "All
  // classes" would show up in the cells or the heading if the sheet looked them up. "seasonal" and
  // "made_up" have no entry at all.
  const std::map<std::string, std::string> en = {
      {"insights.class.dog", "Dog"},           {"insights.class.all", "All classes"},
      {"insights.columns.class", "Class"},     {"insights.oneSize", "One size"},
      {"insights.signals.label.below_cost", "Below cost"}, {"insights.signals.label.cost_spike", "Cost went up"},
      {"insights.signals.label.recipe_incomplete", "Recipe incomplete"},
      {"insights.profitability.title", "Menu profitability"}};
  // A key without words comes back as itself, so the sheet has to notice that and write
  // "seasonal", not "insights.class.seasonal".
  const TextFn words = [&](const std::string& key) {
    const auto at = en.find(key);
    return at == en.end() ? key : at->second;
  };
  const ExcelSheet sheet = ledger_sheet({a, b, c}, words);
  // Stops the test here on a wrong count, since the checks below index rows 0 to 2 directly.
  ASSERT_EQ(sheet.row_count(), 3u);
  EXPECT_EQ(sheet.title, "Menu profitability");
  EXPECT_EQ(sheet.subtitle, std::nullopt);
  EXPECT_EQ(sheet.columns[2].header, "Class");
  // std::get throws if the cell holds another type, so a text cell with nothing to say must be an
  // empty string, unlike the figures, which are left as monostate.
  const auto text = [&](size_t r, size_t col) { return std::get<std::string>(sheet.raw_rows[r][col]); };
  struct Cell {
    size_t row, column;
    const char* want;
  };
  for (const Cell& cell : std::vector<Cell>{{0, 0, "b"},
                                            {0, 1, "one_size"},  // as sent, never its words
                                            {2, 1, "Large"},
                                            {0, 2, "Dog"},
                                            {1, 2, "seasonal"},  // a class without words, as sent
                                            {2, 2, ""},          // no class
                                            {0, 8, "below_cost, cost_spike"},  // kinds, never their labels
                                            {1, 8, "recipe_incomplete, made_up"},
                                            {2, 8, ""}})
    EXPECT_EQ(text(cell.row, cell.column), cell.want) << cell.row << "," << cell.column;
  EXPECT_EQ(std::get<int64_t>(sheet.raw_rows[0][3]), 185);
  EXPECT_EQ(std::get<int64_t>(sheet.raw_rows[0][6]), -500);
  EXPECT_DOUBLE_EQ(std::get<double>(sheet.raw_rows[0][7]), -2.3);
  EXPECT_DOUBLE_EQ(std::get<double>(sheet.raw_rows[1][7]), 74.3);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.raw_rows[2][6]));  // no margin: an empty cell
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.raw_rows[2][7]));
  using T = ExcelColumnType;
  // One entry per column, by the same indexes as the cells above: 3 is units sold, 6 the margin, 7
  // its percentage, 8 the signals. The margin's cell holds a plain int64_t; only the column's type
  // makes it money.
  const std::vector<std::optional<T>> kinds = {T::Text,  T::Text,  T::Text,    T::Integer, T::Money,
                                               T::Money, T::Money, T::Number, T::Text};
  EXPECT_EQ(sheet.column_types(), kinds);
}

TEST(FinData, ExportNamesLoseSeparatorsAndControlCharacters) {
  struct Case {
    const char* typed;
    const char* want;
  };
  // Separators and control characters are dropped, not replaced, while dots, spaces and hyphens
  // stay: "../../etc/passwd" loses its four slashes and keeps its four dots.
  for (const auto& c : std::vector<Case>{{"Palvo-Menu profitability", "Palvo-Menu profitability"},
                                         {"../../etc/passwd", "....etcpasswd"},
                                         {"a\\b:c\td\ne", "abcde"}}) {
    EXPECT_EQ(safe_file_name(c.typed), c.want) << c.typed;
  }
}

}  // namespace
}  // namespace palvo::app::reports

namespace palvo::app::reports {
namespace {

// The margin is the total over all units of the row, not per unit; nullopt stands for a row
// without one.
api::MarginLedgerRow sold(const char* id, std::optional<std::string> cls, int64_t units, std::optional<int64_t> margin) {
  api::MarginLedgerRow r{};
  r.menu_item_id = id;
  r.item_name = id;
  r.size_label = "one_size";
  r.class_ = std::move(cls);
  r.quantity_sold = units;
  r.margin = margin;
  return r;
}

TEST(FinQuadrantRules, PointsAndSplitsComeFromTheSoldRowsWithAMargin) {
  struct Case {
    const char* name;
    std::vector<api::MarginLedgerRow> rows;
    int placed;
    double popularity_split, margin_split;
  };
  // The popularity split is 70 % of an even share: 70 for one row, 35 for two, 17.5 for four. The
  // margin split is total margin over total units, so 1000 over 4 units gives 250. Rows with no
  // units or no margin are left out first, and with none remaining both splits are 0 instead of a
  // division by zero.
  const std::vector<Case> cases = {
      {"nothing considered", {sold("a", "star", 0, 500), sold("b", "dog", 3, std::nullopt)}, 0, 0, 0},
      {"one row", {sold("a", "star", 4, 1000)}, 1, 70, 250},
      // Units 3 and 1, margins 900 and -300: 600 over 4 units.
      {"a row below cost", {sold("a", "star", 3, 900), sold("b", "dog", 1, -300)}, 2, 35, 150},
      // A row without a class counts in the splits but is no point.
      {"a row without a class", {sold("a", "star", 1, 100), sold("b", std::nullopt, 1, 100), sold("c", "dog", 1, 100),
                                 sold("d", "workhorse", 1, 100)}, 3, 17.5, 100},
  };
  for (const auto& c : cases) {
    const FinQuadrant q = fin_quadrant(c.rows);
    EXPECT_EQ(q.placed, c.placed) << c.name;
    EXPECT_DOUBLE_EQ(q.popularity_split, c.popularity_split) << c.name;
    EXPECT_DOUBLE_EQ(q.margin_split, c.margin_split) << c.name;
  }
  // Taken by position, so the "below cost" case must stay third in the list. Its star sold 3 of 4
  // units, hence x = 75; its dog's y is the margin per unit, -300 over 1. The star's group is at
  // index 0 and the dog's at index 3.
  const FinQuadrant below = fin_quadrant(cases[2].rows);
  ASSERT_EQ(below.count("dog"), 1);
  EXPECT_DOUBLE_EQ(below.points[3].second[0].y, -300);
  EXPECT_DOUBLE_EQ(below.points[0].second[0].x, 75);
  // The value axis reaches below 0 for a point below cost.
  EXPECT_EQ(quadrant_bounds({-300, 300, 150}), (std::pair<double, double>{-500, 500}));
}

TEST(FinQuadrantRules, AxesEndOnNiceNumbers) {
  struct Case {
    double x, want;
  };
  // The ends step through 1, 2, 2.5, 5 and 10 times a power of ten: 250 is already one, 251 goes
  // up to 500, and 120 to 200. Zero and negatives give 1.
  for (const auto& c : std::vector<Case>{{0, 1}, {-4, 1}, {200, 200}, {250, 250}, {251, 500}, {0.3, 0.5}, {9, 10}, {120, 200}})
    EXPECT_DOUBLE_EQ(nice_ceil(c.x), c.want) << c.x;
  // With the flag set the lower end stays at 0 even though a value lies below it.
  EXPECT_EQ(quadrant_bounds({-20, 80}, true), (std::pair<double, double>{0, 100}));
  // No values give an empty range, so code that divides by the span has to allow for zero.
  EXPECT_EQ(quadrant_bounds({}), (std::pair<double, double>{0, 0}));
}

}  // namespace
}  // namespace palvo::app::reports
