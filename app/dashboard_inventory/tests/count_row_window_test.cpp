// The rows in sight of a long count table over a list of all of them: which
// rows it holds for a sight, where each row's top edge is, what a change of one
// row changes, and how often rows are measured.
#include "counts/count_row_window.h"

#include "palvo/app/scaffold/record_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace palvo::app::inventory {
namespace {

// Rows of height `h` each, except those given; a row's shape is its height.
std::vector<QVariantMap> rows(int n, const std::map<int, int>& tall = {}, int h = 10) {
  std::vector<QVariantMap> out;
  for (int i = 0; i < n; ++i) {
    const int height = tall.contains(i) ? tall.at(i) : h;
    out.push_back({{"id", QString("r%1").arg(i)}, {"h", height}, {"shape", QString::number(height)}, {"label", ""}});
  }
  return out;
}

struct Fixture {
  QJSEngine engine;
  RecordListModel source{{"id", "h", "shape", "label"}, "id"};
  CountRowWindow* window = new CountRowWindow(&source);
  std::unique_ptr<QAbstractItemModelTester> tester;

  explicit Fixture(std::vector<QVariantMap> list) {
    source.setRows(std::move(list));
    engine.newQObject(window);  // the window's measure runs in this engine
    QJSEngine::setObjectOwnership(window, QJSEngine::CppOwnership);
    engine.globalObject().setProperty("calls", 0);
    tester = std::make_unique<QAbstractItemModelTester>(window, QAbstractItemModelTester::FailureReportingMode::Fatal);
    window->setShapeRole("shape");
    window->setSource(&source);
    window->setMeasure(engine.evaluate("(function (r) { calls++; return r.h })"));
  }
  int calls() { return engine.globalObject().property("calls").toInt(); }
  int role(const char* name) const { return window->roleNames().key(name); }
  // The source rows the window holds, in order.
  std::vector<int> held() const {
    std::vector<int> out;
    for (int i = 0; i < window->rowCount(); ++i) out.push_back(window->data(window->index(i), role("sourceRow")).toInt());
    return out;
  }
};

TEST(CountRowWindow, HoldsTheRowsThatReachIntoTheSightAndPlacesThem) {
  Fixture f(rows(100, {{5, 30}}));
  EXPECT_EQ(f.window->contentHeight(), 99 * 10 + 30);
  EXPECT_EQ(f.window->rowCount(), 0);  // no sight yet
  struct Case {
    double top, bottom;
    std::vector<int> held;
  };
  const std::vector<Case> cases = {
      {0, 45, {0, 1, 2, 3, 4}},          // the fifth row reaches into it
      {0, 50, {0, 1, 2, 3, 4}},          // a row whose top is the sight's bottom is out of it
      {95, 140, {7, 8, 9, 10, 11}},      // under the tall row (50 to 80)
      {60, 85, {5, 6}},                  // inside the tall row and the next
      {1010, 1100, {99}},                // the last row, the sight running past the end
      {2000, 2100, {}},                  // beyond the rows
      {0, std::numeric_limits<double>::infinity(), {}},  // filled in below
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    f.window->setSight(cases[c].top, cases[c].bottom);
    std::vector<int> want = cases[c].held;
    if (std::isinf(cases[c].bottom))
      for (int i = 0; i < 100; ++i) want.push_back(i);
    EXPECT_EQ(f.held(), want) << c;
    for (int i = 0; i < f.window->rowCount(); ++i) {
      const int r = f.held()[static_cast<size_t>(i)];
      const double top = r <= 5 ? r * 10 : 80 + (r - 6) * 10;
      EXPECT_EQ(f.window->data(f.window->index(i), f.role("rowTop")).toDouble(), top) << r;
      EXPECT_EQ(f.window->data(f.window->index(i), f.role("id")).toString(), QString("r%1").arg(r));
    }
  }
}

// Scrolling a little adds and drops rows at the ends: the rows still in sight stay.
TEST(CountRowWindow, FollowsTheSightAtItsEnds) {
  Fixture f(rows(100));
  f.window->setSight(0, 95);
  QSignalSpy resets(f.window, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(f.window, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(f.window, &QAbstractItemModel::rowsRemoved);
  f.window->setSight(25, 120);
  EXPECT_EQ(f.held(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 0);
  EXPECT_EQ(removed[0][2].toInt(), 1);
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 8);
  EXPECT_EQ(inserted[0][2].toInt(), 9);
  // A jump far away holds other rows altogether.
  f.window->setSight(800, 830);
  EXPECT_EQ(f.held(), (std::vector<int>{80, 81, 82}));
  EXPECT_EQ(resets.count(), 0);
}

TEST(CountRowWindow, AChangedRowChangesItselfAndMovesOnlyTheRowsUnderIt) {
  Fixture f(rows(100));
  f.window->setSight(0, 95);
  const int measured = f.calls();
  QSignalSpy changed(f.window, &QAbstractItemModel::dataChanged);
  QSignalSpy resets(f.window, &QAbstractItemModel::modelReset);
  QSignalSpy height(f.window, &CountRowWindow::contentHeightChanged);

  // Another value of the same shape: that row alone, nothing measured.
  std::vector<QVariantMap> next = rows(100);
  next[3].insert("label", "counted");
  f.source.setRows(next);
  EXPECT_EQ(f.calls(), measured);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 3);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 3);
  EXPECT_EQ(height.count(), 0);

  // A taller row: measured once, the rows under it in sight move, the end moves.
  changed.clear();
  next[3].insert("h", 40);
  next[3].insert("shape", "40");
  f.source.setRows(next);
  EXPECT_EQ(f.calls(), measured + 1);
  EXPECT_EQ(f.window->contentHeight(), 99 * 10 + 40);
  EXPECT_EQ(height.count(), 1);
  EXPECT_EQ(resets.count(), 0);
  // Rows 0 to 6 in sight now: row 3 itself, then rows 4 to 6 moved down.
  EXPECT_EQ(f.held(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 3);
  EXPECT_EQ(changed[1][0].toModelIndex().row(), 4);
  EXPECT_EQ(f.window->data(f.window->index(4), f.role("rowTop")).toDouble(), 70);
}

TEST(CountRowWindow, MeasuresEachShapeOnceUntilToldToMeasureAgain) {
  Fixture f(rows(300, {{7, 25}, {70, 25}, {150, 40}}));
  EXPECT_EQ(f.calls(), 3);  // the shapes 10, 25 and 40
  EXPECT_EQ(f.window->contentHeight(), 297 * 10 + 25 + 25 + 40);
  // A search narrows the rows (the source resets): known shapes are not measured again.
  f.source.setRows(rows(50, {{7, 25}}));
  EXPECT_EQ(f.calls(), 3);
  EXPECT_EQ(f.window->contentHeight(), 49 * 10 + 25);
  f.window->remeasure();
  EXPECT_EQ(f.calls(), 5);
  // A new function measures every shape with it.
  f.window->setMeasure(f.engine.evaluate("(function (r) { calls++; return 2 * r.h })"));
  EXPECT_EQ(f.calls(), 7);
  EXPECT_EQ(f.window->contentHeight(), 2 * (49 * 10 + 25));
  EXPECT_EQ(f.window->topOf(8), 2 * (7 * 10 + 25));
  EXPECT_EQ(f.window->heightOf(7), 50);
}

}  // namespace
}  // namespace palvo::app::inventory
