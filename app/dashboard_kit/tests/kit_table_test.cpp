// The data table's widths, search, sorting, paging and remembered record.
#include "palvo/app/kit/kit_table.h"

#include <gtest/gtest.h>

namespace palvo::kit {
namespace {

// The two kinds of column in the cases below. flex(f, min) has no width of its own: it takes f
// parts of the free width, but not less than min. fixed(w) gets its w however little room there
// is.
TableColumnSize flex(int f, double min) { return {std::nullopt, f, min}; }
TableColumnSize fixed(double w) { return {w, 1, 0}; }

// Columns laid out in a view `available` wide, and the widths they get.
struct WidthCase {
  const char* name;
  std::vector<TableColumnSize> columns;
  double available;
  std::optional<double> trailing;
  std::vector<double> widths;
};

TEST(TableWidthsTest, SharesTheFreeWidthAndTakesOutColumnsBelowTheirMinimum) {
  // Where the columns fit, their widths add up to the available width less 16 and less the
  // trailing slot: 1000 - 16 - 200 leaves 784, so 392 each. In the second case 484 shared 3 to 1
  // would give the last column 121, under its 200, so it is held at 200 and the first takes the
  // other 284. In the cascade, 600 shared 1:1:2 leaves the first at 150; held at 300, it leaves
  // 300 for the others, 100 and 200.
  const WidthCase cases[] = {
      {"two flexible and a fixed", {flex(1, 100), flex(1, 100), fixed(200)}, 1000, std::nullopt, {392, 392, 200}},
      {"narrow share leaves", {flex(3, 120), flex(1, 200)}, 500, std::nullopt, {284, 200}},
      {"fixed wider than the window", {fixed(500), fixed(400), flex(1, 96), flex(2, 150)}, 600, std::nullopt,
       {500, 400, 96, 150}},
      {"trailing slot reserved", {flex(1, 50), flex(1, 50)}, 416, 100.0, {150, 150}},
      {"cascade of minimums", {flex(1, 300), flex(1, 10), flex(2, 10)}, 616, std::nullopt, {300, 100, 200}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(columnWidths(c.columns, c.available, c.trailing), c.widths) << c.name;
  }
  // 500 + 400 + 16: the flexible column's minimum of 96 is not counted, only fixed widths and the
  // constant 16.
  EXPECT_DOUBLE_EQ(reservedWidth({fixed(500), fixed(400), flex(1, 96)}, std::nullopt), 916);
}

// A grid wider than its view: the columns that fit from the row's start fill
// the view, so the next one starts at its edge, none cut through.
TEST(TableWidthsTest, AGridWiderThanItsViewShowsWholeColumnsAtItsStart) {
  // The same 16 comes off here, so 315 gives the view of 299. With fixed(120) the first two
  // columns take 220, and the 79 left and the extra pixel go to the flexible one: 100 + 80 = 180.
  // When not even the first column fits (500 in a view of 300), there is nothing to widen and the
  // widths stay.
  const WidthCase cases[] = {
      // A view of 299 takes A (100) and B (100) whole; C would be cut after
      // 99. The 99 left and the pixel past the edge go to A and B by flex, C
      // starts just past the edge.
      {"flexible columns widened", {flex(3, 100), flex(1, 100), flex(1, 150)}, 315, std::nullopt, {175, 125, 150}},
      {"a fixed column keeps its width", {fixed(120), flex(1, 100), flex(1, 150)}, 315, std::nullopt,
       {120, 180, 150}},
      // Every column fits and only the row's actions reach past the edge: they
      // stay partly in sight rather than pushed out of it.
      {"only the trailing slot past the edge", {flex(1, 100), flex(1, 100)}, 265, 88.0, {100, 100}},
      {"a grid that fits is as it was", {flex(1, 100), flex(1, 100)}, 516, std::nullopt, {250, 250}},
      {"a first column wider than the view", {fixed(500), flex(1, 96)}, 316, std::nullopt, {500, 96}},
  };
  for (const auto& c : cases) {
    // widthsInView adjusts what columnWidths returned, so both calls need the same columns,
    // available width and trailing slot.
    EXPECT_EQ(widthsInView(c.columns, columnWidths(c.columns, c.available, c.trailing), c.available, c.trailing),
              c.widths)
        << c.name;
  }
}

TEST(TableSearchTest, MatchesTrimmedLowerCasedQueriesInSearchableTexts) {
  EXPECT_TRUE(rowMatches({"Latte", "45"}, "  LAT "));
  // A blank query matches even a row without searchable texts, while the same row fails any real
  // query such as "x" below.
  EXPECT_TRUE(rowMatches({}, ""));
  EXPECT_FALSE(rowMatches({"Latte"}, "mocha"));
  EXPECT_FALSE(rowMatches({}, "x"));
  EXPECT_TRUE(rowMatches({QString::fromUtf8("قهوة تركي")}, QString::fromUtf8("تركي")));
}

TEST(TableSortTest, NaturalOrderWithMissingValuesLastInBothDirections) {
  // Runs of digits compare as numbers and letters without regard to case, so 2 comes before 10 and
  // leading zeros don't count (007 equals 7).
  EXPECT_LT(naturalCompare("item 2", "Item 10"), 0);
  EXPECT_GT(naturalCompare("b", "A"), 0);
  EXPECT_EQ(naturalCompare("a007", "A7"), 0);
  // These 23 digits overflow a 64-bit integer and lie too close together for a double to tell
  // apart, so digit runs can't be compared by converting them.
  EXPECT_LT(naturalCompare("99999999999999999999998", "99999999999999999999999"), 0);
  const std::vector<std::optional<QString>> values = {"Item 10", std::nullopt, "item 2", "apple", std::nullopt};
  // The result holds indexes into values, not the values. The empty ones, 1 and 4, stay last and
  // in their given order when the direction turns, so descending is not simply the ascending list
  // reversed.
  EXPECT_EQ(sortedOrder(values, false), (std::vector<int>{3, 2, 0, 1, 4}));
  EXPECT_EQ(sortedOrder(values, true), (std::vector<int>{0, 2, 3, 1, 4}));
  EXPECT_EQ(nextSort(std::nullopt, "a"), (TableSort{"a", false}));
  EXPECT_EQ(nextSort(TableSort{"a", false}, "a"), (TableSort{"a", true}));
  EXPECT_EQ(nextSort(TableSort{"a", true}, "a"), (TableSort{"a", false}));
  EXPECT_EQ(nextSort(TableSort{"b", false}, "a"), (TableSort{"a", false}));
}

TEST(TablePagingTest, ClientServerAndLoadMorePages) {
  auto p = tablePage(PagingMode::Client, 25, 10, 0, std::nullopt, std::nullopt);
  EXPECT_EQ(p.pageCount, 3);
  // Pages count from 0: 25 rows make pages 0 to 2, so page 5 is brought back to 2, which starts at
  // row 20 and holds the last 5.
  p = tablePage(PagingMode::Client, 25, 10, 5, std::nullopt, std::nullopt);  // a restored page past the end
  EXPECT_EQ(p.page, 2);
  EXPECT_EQ(p.first, 20);
  EXPECT_EQ(p.count, 5);
  p = tablePage(PagingMode::Client, 4, 10, 2, std::nullopt, std::nullopt);
  EXPECT_EQ(p.pageCount, 1);
  EXPECT_EQ(p.page, 0);
  p = tablePage(PagingMode::Client, 0, 10, 0, std::nullopt, std::nullopt);
  EXPECT_EQ(p.pageCount, 1);
  EXPECT_EQ(p.count, 0);
  // In server mode the rows given are already one page: the server's page 4 of 9 wins over the
  // local page 3, and all 20 rows show although the page size is 10.
  p = tablePage(PagingMode::Server, 20, 10, 3, 4, 9);
  EXPECT_EQ(p.page, 4);
  EXPECT_EQ(p.pageCount, 9);
  EXPECT_EQ(p.count, 20);
  p = tablePage(PagingMode::Server, 20, 10, 3, std::nullopt, std::nullopt);
  EXPECT_EQ(p.page, 0);
  EXPECT_EQ(p.pageCount, 1);
  // Load-more has no pages to step through, so the count is 0 and the 30 rows loaded so far all
  // show.
  p = tablePage(PagingMode::LoadMore, 30, 10, 2, std::nullopt, std::nullopt);
  EXPECT_EQ(p.pageCount, 0);
  EXPECT_EQ(p.count, 30);
  EXPECT_EQ(skeletonRows(20), 6);
  EXPECT_EQ(skeletonRows(4), 4);
}

TEST(TableMemoryTest, RoundTripsAndRefusesASortOfAnUnknownColumn) {
  const QStringList ids = {"name", "price"};
  // The column ids are part of the key, so tables with different columns don't share a memory.
  EXPECT_EQ(tableMemoryKey(ids), "dash.table:name,price");
  TableMemory m;
  m.hidden = {"price"};
  m.query = "lat";
  m.page = 2;
  m.sort = TableSort{"price", true};
  const auto back = decodeTableMemory(encodeTableMemory(m), ids);
  EXPECT_EQ(back.hidden, m.hidden);
  EXPECT_EQ(back.query, m.query);
  EXPECT_EQ(back.page, 2);
  EXPECT_EQ(back.sort, m.sort);
  // The sort is checked against the ids passed in: with "price" gone it is dropped, not applied to
  // a missing column.
  EXPECT_FALSE(decodeTableMemory(encodeTableMemory(m), {"name"}).sort.has_value());
  // Values of the wrong type are ignored one by one, each falling back to its default; the text
  // "3" is not converted to page 3.
  app::MemoValues junk{{"page", std::string("3")}, {"hidden", int64_t{4}}, {"query", true}};
  const auto j = decodeTableMemory(junk, ids);
  EXPECT_EQ(j.page, 0);
  EXPECT_TRUE(j.hidden.isEmpty());
  EXPECT_TRUE(j.query.isEmpty());
}

}  // namespace
}  // namespace palvo::kit

namespace palvo::kit {
namespace {

TEST(TableSkeletonTest, BarIsAShareOfTheInnerWidthCappedAndNeverNegative) {
  struct Case {
    double width;
    bool first;
    double bar;
  };
  // The inner width is the width less 24; the first column's bar takes 0.75 of it, the others'
  // 0.5, up to 160. So 100 gives 76 * 0.75 = 57, 124 gives 100 * 0.5 = 50, and 20 would give a
  // negative bar but stops at 0.
  const Case cases[] = {{100, true, 57}, {400, false, 160}, {20, true, 0}, {20, false, 0}, {124, false, 50},
                        {24, true, 0},   {400, true, 160}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(skeletonBarWidth(c.width, c.first), c.bar) << c.width << (c.first ? " first" : " other");
  }
}

TEST(TablePhoneCardTest, TitleAndDetailsFollowThePhoneRoles) {
  using R = PhoneRole;
  struct Case {
    const char* name;
    std::vector<PhoneRole> roles;
    std::optional<int> title;
    std::vector<int> details;
  };
  // An explicit Title wins over an earlier Auto column; without one, the first column not hidden
  // is the title. The rest that are not hidden become details in column order, a second Title
  // among them.
  const Case cases[] = {
      {"all auto: first is the title", {R::Auto, R::Auto, R::Auto}, 0, {1, 2}},
      {"explicit title later", {R::Auto, R::Title, R::Auto}, 1, {0, 2}},
      {"first of two titles", {R::Title, R::Title}, 0, {1}},
      {"hidden first column skipped", {R::Hidden, R::Auto, R::Auto}, 1, {2}},
      {"all hidden", {R::Hidden, R::Hidden}, std::nullopt, {}},
      {"no columns", {}, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    const auto layout = phoneCardLayout(c.roles);
    EXPECT_EQ(layout.title, c.title) << c.name;
    EXPECT_EQ(layout.details, c.details) << c.name;
  }
  EXPECT_EQ(parsePhoneRole("title"), R::Title);
  EXPECT_EQ(parsePhoneRole("hidden"), R::Hidden);
  EXPECT_EQ(parsePhoneRole(""), R::Auto);
  EXPECT_EQ(parsePhoneRole("bogus"), R::Auto);
}

}  // namespace
}  // namespace palvo::kit
