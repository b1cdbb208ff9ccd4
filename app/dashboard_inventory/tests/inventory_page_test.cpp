// The stock pages loaded offscreen over the stock demo, and screenshots of
// each page and the variance report in both themes and both languages.
#include "inventory_harness.h"
#include "palvo/app/services/query_cache.h"

#include "palvo/app/design/theme.h"
#include "palvo/app/kit/kit_accessible.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_inventory.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/reader_list.h"
#include "transfers/transfer_models.h"
#include "stock/purchasing_models.h"
#include "stock/stock_models.h"
#include "stock/waste_models.h"
#include "counts/count_models.h"
#include "counts/count_row_window.h"
#include "stock/ingredient_dialog_model.h"
#include "stock/settings_model.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSet>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <functional>
#include <map>
#include <set>
#include <QQuickItem>

namespace palvo::app::inventory {
namespace {

using testing::StockWorld;

class StockView : public app::testing::PageView {
 public:
  explicit StockView(StockWorld& w)
      : PageView(w.c, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_inventory}) {}
  QQuickItem* load(const QByteArray& page, int width = 1280, int height = 900) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Inventory",
                                  "DashOverlayMirroring {} " + page + " { anchors.fill: parent }"),
                          width, height);
  }
};

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_INVENTORY_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

// The page's screens put on the first organisation and one branch, as the shell's scope would.
void scope_to(StockView& view, const std::string& branch) {
  for (ScreenModel* m : view.root->findChildren<ScreenModel*>()) {
    m->setOrgId(QString::fromStdString(mock::SeedIds::cafe_org()));
    m->setBranchId(QString::fromStdString(branch));
  }
  view.pump(10);
}

TEST(StockPage, CountsPageShowsTheOpenCountsEditor) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryCountsPage"));
  scope_to(view, mock::SeedIds::new_cairo());
  view.pump(10);
  ASSERT_TRUE(view.find("count-editor"));
  EXPECT_TRUE(view.find("count-editor")->isVisible());
  EXPECT_FALSE(view.find("counts-start")->isVisible());  // one open count per branch
  EXPECT_TRUE(view.find("count-input-" + QString::fromStdString(mock::InvIds::ingredient("almond"))));
}

// The count field keeps what is typed (a pasted "12kg" is no count of 12):
// what is no count and a count below zero are said on its row.
TEST(StockPage, TheCountFieldKeepsWhatIsTypedAndSaysWhatIsWrong) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      StockWorld w;
      w.c->notifier(localeProvider).set(lang);
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryCountsPage", 1280, 900));
      scope_to(view, mock::SeedIds::new_cairo());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(10);
      auto* counter = view.root->findChild<CountEditorModel*>();
      ASSERT_TRUE(counter);
      const QString almond = QString::fromStdString(mock::InvIds::ingredient("almond"));
      QQuickItem* cell = view.find("count-input-" + almond);
      ASSERT_TRUE(cell);
      auto* field = cell->property("input").value<QObject*>()->property("input").value<QObject*>();
      ASSERT_TRUE(field);
      const std::pair<const char*, const char*> cases[] = {
          {"12", "12"}, {"12kg", "12kg"}, {"abc", "abc"}, {"1e3", "1e3"}, {"2,75", "2,75"},
          {"\xd9\xa3\xd9\xab\xd9\xa5", "\xd9\xa3\xd9\xab\xd9\xa5"}, {"-5", "-5"}};
      for (const auto& [typed, kept] : cases) {
        field->setProperty("text", QString::fromUtf8(typed));
        view.pump(2);
        EXPECT_EQ(field->property("text").toString(), QString::fromUtf8(kept)) << typed;
        const QVariantMap row = counter->rows()->get(counter->rows()->indexOfId(almond));
        EXPECT_EQ(row.value("count").toString(), QString::fromUtf8(kept)) << typed;
      }
      // The last one, below zero: said on the row, not counted, and it holds the finalize.
      const QVariantMap row = counter->rows()->get(counter->rows()->indexOfId(almond));
      EXPECT_TRUE(row.value("negative").toBool());
      EXPECT_FALSE(row.value("counted").toBool());
      EXPECT_FALSE(view.find("count-finalize")->isEnabled());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/count-editor-below-zero-%1-%2.png").arg(dark ? "dark" : "light", lang)));
    }
  }
}

QQuickItem* scroll_area_of(QQuickItem* item) {
  for (QQuickItem* p = item; p; p = p->parentItem())
    if (p->inherits("QQuickFlickable") && p->objectName() != "count-table-scroll") return p;
  return nullptr;
}

// A long count: the footer rides on the lower edge of the visible area over
// the rows, and sits in its own place once the end of the table is in view;
// a row whose stock moved since the start shows what it was then.
TEST(StockPage, CountEditorFooterStaysInSightWhileScrolling) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryCountsPage", 1280, 720));
  scope_to(view, mock::SeedIds::new_cairo());
  view.pump(10);
  QQuickItem* footer = view.find("count-footer");
  QQuickItem* table = view.find("count-table");
  ASSERT_TRUE(footer && table && table->isVisible());
  QQuickItem* area = scroll_area_of(footer);
  ASSERT_TRUE(area);
  const auto scroll_to = [&](double y) { area->setProperty("contentY", y); };
  const auto bottom_in_area = [&] { return footer->mapToItem(area, QPointF(0, footer->height())).y(); };
  EXPECT_LT(footer->y(), -1);  // lifted over the rows
  EXPECT_NEAR(bottom_in_area(), area->height(), 1.0);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/count-editor-footer-lifted.png"));
  scroll_to(area->property("contentHeight").toDouble() - area->height());
  view.pump(10);
  EXPECT_NEAR(footer->y(), 0, 0.5);  // the end of the table in view: in its own place
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/count-editor-footer-end.png"));
  scroll_to(0);
  view.pump(10);
  EXPECT_LT(footer->y(), -1);

  // Only the large differences: a short table, the footer in its own place.
  auto* counter = view.root->findChild<CountEditorModel*>();
  ASSERT_TRUE(counter);
  counter->setFilter("flagged");
  view.pump(10);
  EXPECT_GT(counter->rows()->count(), 0);
  EXPECT_NEAR(footer->y(), 0, 0.5);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/count-editor-flagged.png"));
  // The footer says how many large differences still want a reason, in words.
  const int missing = static_cast<int>(counter->missingReasons().size());
  ASSERT_GT(missing, 0);
  QQuickItem* need = view.find("count-need-reason");
  ASSERT_TRUE(need && need->isVisible());
  EXPECT_EQ(need->property("text").toString(),
            QStringLiteral("%1 %2 a reason").arg(missing).arg(missing == 1 ? "needs" : "need"));
  // None left: the table's head and "no results" under it.
  counter->setSearch("no such ingredient");
  view.pump(10);
  ASSERT_TRUE(view.find("count-no-results"));
  EXPECT_TRUE(view.find("count-no-results")->isVisible());
  EXPECT_TRUE(view.find("count-table")->isVisible());
  counter->setSearch("");
  counter->setFilter("all");
}

// A full count at Zamalek after the catalogue grew by `extra` ingredients,
// long names and short ones; its id.
std::string long_count(StockWorld& w, int extra) {
  auto& ingredients = w.db->table("org_ingredients");
  for (int i = 0; i < extra; ++i) {
    mock::Json r = mock::Json::object();
    r.add("org_id", mock::SeedIds::cafe_org());
    r.add("name", (i % 3 == 0 ? "Extra virgin olive oil from the northern groves " : "Bay leaves ") + std::to_string(i));
    r.add("unit", "g");
    r.add("category_id", mock::InvIds::category(i % 2 == 0 ? "dry_goods" : "milk"));
    r.add("cost_per_unit", 2.5);
    r.add("is_active", true);
    ingredients.insert(r);
  }
  auto list = w.make<StocktakesModel>(mock::SeedIds::zamalek());
  list->start();
  w.settle();
  return list->openId().toStdString();
}

// The count table's rows now made, by their row among all rows.
std::map<int, QQuickItem*> made_rows(StockView& view) {
  std::map<int, QQuickItem*> out;
  for (const auto children = view.find("count-table-rows")->childItems(); QQuickItem* row : children)
    if (row->objectName().startsWith("count-row-")) out[row->property("sourceRow").toInt()] = row;
  return out;
}

// A long count makes only the rows in sight of the page, each where it would
// be among all of them and as high as the table counted it, so the page
// scrolls over the whole count; scrolling brings every row into sight in turn.
// A typed count changes its own row, and the rows under it move when it grew.
TEST(StockPage, ALongCountMakesTheRowsInSightAsThePageScrolls) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    StockWorld w;
    w.c->notifier(localeProvider).set(lang);
    ASSERT_FALSE(long_count(w, 150).empty());
    StockView view(w);
    // Narrow: the name column keeps its least width, so pills wrap under long names.
    ASSERT_TRUE(view.load("InventoryCountsPage", 700, 900));
    scope_to(view, mock::SeedIds::zamalek());
    auto* counter = view.root->findChild<CountEditorModel*>();
    ASSERT_TRUE(counter && counter->loaded());
    const int total = counter->rows()->count();
    ASSERT_GT(total, 150);
    // Large differences here and there: pills beside the names.
    for (int i = 0; i < total; i += 7) counter->setCount(counter->rows()->get(i).value("id").toString(), "5");
    view.pump(10);

    QQuickItem* body = view.find("count-table-rows");
    ASSERT_TRUE(body && body->isVisible());
    auto* table = qobject_cast<CountRowWindow*>(view.find("count-table")->property("madeRows").value<QObject*>());
    ASSERT_TRUE(table);
    QQuickItem* area = scroll_area_of(body);
    ASSERT_TRUE(area);
    QQuickItem* footer = view.find("count-footer");
    const double all = table->contentHeight();
    double sum = 0;
    std::set<double> heights;
    for (int r = 0; r < total; ++r) sum += table->heightOf(r), heights.insert(table->heightOf(r));
    EXPECT_DOUBLE_EQ(all, sum);
    EXPECT_GT(heights.size(), 1u);  // rows of more than one height
    EXPECT_DOUBLE_EQ(body->height(), all);

    std::set<int> seen;
    const double end = area->property("contentHeight").toDouble() - area->height();
    for (double y = 0;; y = std::min(end, y + 280)) {
      area->setProperty("contentY", y);
      view.pump(2);
      const double top = body->mapFromItem(area, QPointF(0, 0)).y();
      const double bottom = top + area->height();
      std::set<int> want;
      for (int r = 0; r < total; ++r)
        if (table->topOf(r) < bottom && table->topOf(r) + table->heightOf(r) > top) want.insert(r);
      const auto made = made_rows(view);
      std::set<int> have;
      for (const auto& [r, row] : made) {
        have.insert(r);
        seen.insert(r);
        EXPECT_DOUBLE_EQ(row->y(), table->topOf(r)) << r;
        EXPECT_DOUBLE_EQ(row->height(), table->heightOf(r)) << r << " " << row->objectName().toStdString();
      }
      EXPECT_EQ(have, want) << "at " << y;
      EXPECT_LT(made.size(), 30u);
      EXPECT_DOUBLE_EQ(table->contentHeight(), all);  // the page's length never moves
      // Its own place below the visible area, the footer rides on the area's lower edge.
      QQuickItem* place = footer->parentItem();
      if (place->mapToItem(area, QPointF(0, place->height())).y() > area->height() + 1)
        EXPECT_NEAR(footer->mapToItem(area, QPointF(0, footer->height())).y(), area->height(), 1.0) << y;
      else
        EXPECT_NEAR(footer->y(), 0, 0.5) << y;
      if (y >= end) break;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), total);  // every row came into sight

    // Halfway down, in both themes.
    area->setProperty("contentY", end / 2);
    view.pump(4);
    for (const bool dark : {false, true}) {
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(4);
      EXPECT_TRUE(view.harness.save_png(
          shots_dir() + QStringLiteral("/count-editor-long-%1-%2.png").arg(dark ? "dark" : "light", lang)));
    }
    view.theme()->setMode(design::Theme::Mode::Light);

    // At the top, a count far from the books on a row with a long name and no
    // pill yet: its pill wraps under the name and the row grows.
    area->setProperty("contentY", 0);
    view.pump(4);
    const QString ethiopia = QString::fromStdString(mock::InvIds::ingredient("ethiopia"));
    const int at = counter->rows()->indexOfId(ethiopia);
    auto before = made_rows(view);
    ASSERT_TRUE(before.contains(at));
    std::map<int, QPointer<QQuickItem>> kept;
    std::map<int, double> was;
    for (const auto& [r, row] : before) kept[r] = row, was[r] = row->y();
    const double grew_from = table->heightOf(at);
    QMetaObject::invokeMethod(view.find("count-input-" + ethiopia), "edited", Q_ARG(QString, QStringLiteral("99999")));
    view.pump(4);
    EXPECT_TRUE(counter->rows()->get(at).value("flagged").toBool());
    const double grew = table->heightOf(at) - grew_from;
    EXPECT_GT(grew, 0);
    const auto after = made_rows(view);
    for (const auto& [r, row] : kept) {
      if (!after.contains(r)) continue;  // pushed out of sight
      EXPECT_EQ(row.data(), after.at(r)) << "row " << r << " was made again";
      EXPECT_DOUBLE_EQ(after.at(r)->y(), was[r] + (r > at ? grew : 0)) << r;
      EXPECT_DOUBLE_EQ(after.at(r)->height(), table->heightOf(r)) << r;
    }
    EXPECT_DOUBLE_EQ(table->contentHeight(), all + grew);

    // Its reason select came with the difference: invalid until a reason is picked.
    QQuickItem* reason = view.find("count-reason-" + ethiopia);
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(reason->property("invalid").toBool());
    const int missing = counter->missingReasons().size();
    QMetaObject::invokeMethod(reason, "changed", Q_ARG(QVariant, QVariant(QStringLiteral("miscount"))));
    view.pump(2);
    EXPECT_FALSE(reason->property("invalid").toBool());
    EXPECT_EQ(counter->missingReasons().size(), missing - 1);
    // Its count emptied, the row keeps its reason and the select.
    QMetaObject::invokeMethod(view.find("count-input-" + ethiopia), "edited", Q_ARG(QString, QString()));
    view.pump(2);
    EXPECT_FALSE(counter->rows()->get(at).value("flagged").toBool());
    EXPECT_TRUE(reason->isVisible());
    // Emptied with no reason left, it is a dash again.
    QMetaObject::invokeMethod(reason, "changed", Q_ARG(QVariant, QVariant(QString())));
    view.pump(2);
    EXPECT_FALSE(reason->isVisible());

    // The other language while the page is shown: the pills take its words, and
    // every row is measured again for them.
    std::map<int, double> in_first;
    for (int r = 0; r < total; ++r) in_first[r] = table->heightOf(r);
    w.c->notifier(localeProvider).set(std::string_view(lang) == "en" ? "ar" : "en");
    view.pump(6);
    bool changed = false;
    double length = 0;
    for (int r = 0; r < total; ++r) length += table->heightOf(r), changed = changed || table->heightOf(r) != in_first[r];
    EXPECT_TRUE(changed);  // some pills wrap in one language and not in the other
    EXPECT_DOUBLE_EQ(table->contentHeight(), length);
    EXPECT_DOUBLE_EQ(body->height(), length);
    for (const auto& [r, row] : made_rows(view)) {
      EXPECT_DOUBLE_EQ(row->y(), table->topOf(r)) << r;
      EXPECT_DOUBLE_EQ(row->height(), table->heightOf(r)) << r;
    }
  }
}

// Narrower than the first column's 224 and the fixed columns, the table keeps
// its width and scrolls sideways; wider, the first column takes the rest.
TEST(StockPage, CountTableScrollsSidewaysWhenNarrow) {
  for (const char* lang : {"en", "ar"}) {
    StockWorld w;
    w.c->notifier(localeProvider).set(lang);
    for (const int width : {1280, 700}) {
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryCountsPage", width, 900));
      scope_to(view, mock::SeedIds::new_cairo());
      view.pump(10);
      QQuickItem* scroll = view.find("count-table-scroll");
      QQuickItem* table = view.find("count-table");
      ASSERT_TRUE(scroll && table);
      const double fixed = 160 + 144 + 128 + 136 + 200;
      if (table->width() < 224 + fixed) {
        EXPECT_EQ(scroll->property("contentWidth").toDouble(), 224 + fixed);
        EXPECT_TRUE(scroll->property("interactive").toBool());
        // A right-to-left table shows its first column, at the right, first.
        EXPECT_EQ(scroll->property("contentX").toDouble(),
                  std::string_view(lang) == "ar" ? 224 + fixed - scroll->width() : 0);
      } else {
        EXPECT_EQ(scroll->property("contentWidth").toDouble(), table->width());
        EXPECT_FALSE(scroll->property("interactive").toBool());
      }
      EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/count-editor-%1-%2.png").arg(width).arg(lang)));
    }
  }
}

// The variance report: the three figures, every row of the count in the
// service's order in the count table, and the error state in place of both
// when the report cannot be read.
TEST(StockPage, VarianceReportTableAndItsFailure) {
  for (const char* lang : {"en", "ar"}) {
    StockWorld w;
    w.c->notifier(localeProvider).set(lang);
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryCountsPage", 1280, 900));
    scope_to(view, mock::SeedIds::new_cairo());
    QObject* dialog = view.root->findChild<QObject*>("inventoryVarianceDialog");
    ASSERT_TRUE(dialog);
    dialog->setProperty("stocktakeId", QString::fromStdString(mock::InvIds::stocktake("new-cairo-0912")));
    QMetaObject::invokeMethod(dialog, "open");
    view.pump(10);
    const auto in_dialog = [&](const QString& name) {
      return palvo::testing::find_item(dialog->property("contentItem").value<QQuickItem*>(), name);
    };
    auto* report = dialog->findChild<VarianceModel*>();
    ASSERT_TRUE(report && report->loaded());
    QQuickItem* table = in_dialog("variance-table");
    ASSERT_TRUE(table && table->isVisible());
    EXPECT_TRUE(in_dialog("variance-kpis")->isVisible());
    EXPECT_FALSE(in_dialog("variance-loading")->isVisible());
    for (int i = 0; i < report->rows()->count(); ++i)
      EXPECT_TRUE(in_dialog("variance-row-" + report->rows()->get(i).value("id").toString())) << i;
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/variance-report-%1.png").arg(lang)));
    QMetaObject::invokeMethod(dialog, "close");
    view.pump(10);
    // On a phone the table keeps its columns and scrolls sideways.
    view.harness.window()->resize(420, 860);
    QMetaObject::invokeMethod(dialog, "open");
    view.pump(10);
    QQuickItem* scroll = in_dialog("count-table-scroll");
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->property("interactive").toBool());
    // The first column in sight: at the right in Arabic.
    EXPECT_EQ(scroll->property("contentX").toDouble(),
              std::string_view(lang) == "ar" ? scroll->property("contentWidth").toDouble() - scroll->width() : 0);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/variance-report-phone-%1.png").arg(lang)));
    QMetaObject::invokeMethod(dialog, "close");
    view.harness.window()->resize(1280, 900);
    view.pump(10);

    // A report that cannot be read: the error with retry, no figures, no subtitle.
    dialog->setProperty("stocktakeId", QStringLiteral("00000000-0000-0000-0000-00000000beef"));
    QMetaObject::invokeMethod(dialog, "open");
    view.pump(10);
    EXPECT_FALSE(report->loaded());
    EXPECT_TRUE(in_dialog("variance-error")->isVisible());
    EXPECT_FALSE(in_dialog("variance-kpis")->isVisible());
    EXPECT_FALSE(in_dialog("variance-table")->isVisible());
    EXPECT_TRUE(in_dialog("variance-report")->property("subtitle").toString().isEmpty());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/variance-report-failed-%1.png").arg(lang)));
  }
}

// The editor's own states: a count with nothing to count shows the empty state
// with the way to the ingredients, and, being a count of one category, the
// add-item select; a count that cannot be read shows the error with retry.
TEST(StockPage, CountEditorEmptyAndFailedStates) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      StockWorld w;
      w.c->notifier(localeProvider).set(lang);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      auto settings = w.make<InventorySettingsModel>();
      settings->addCategory("Empty shelf");
      w.settle();
      std::string empty_category;
      for (const auto& r : w.db->table("ingredient_categories").view())
        if (mock::text_of(r, "name") == "Empty shelf") empty_category = mock::text_of(r, "id").value_or("");
      ASSERT_FALSE(empty_category.empty());
      auto list = w.make<StocktakesModel>();
      list->start(QString::fromStdString(empty_category));
      w.settle();
      ASSERT_FALSE(list->openId().isEmpty());

      StockView view(w);
      ASSERT_TRUE(view.load("InventoryCountsPage", 1280, 900));
      scope_to(view, mock::SeedIds::zamalek());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(10);
      ASSERT_TRUE(view.find("count-empty"));
      EXPECT_TRUE(view.find("count-empty")->isVisible());
      EXPECT_FALSE(view.find("count-table")->isVisible());
      EXPECT_TRUE(view.find("count-add")->isVisible());
      EXPECT_FALSE(view.find("count-finalize")->isEnabled());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/count-editor-empty-" + tag + ".png"));

      view.find("count-editor")->setProperty("stocktakeId", QStringLiteral("00000000-0000-0000-0000-00000000beef"));
      view.pump(10);
      EXPECT_TRUE(view.find("count-error")->isVisible());
      EXPECT_FALSE(view.find("count-empty")->isVisible());
      EXPECT_FALSE(view.find("count-add")->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/count-editor-failed-" + tag + ".png"));
    }
  }
}

// A branch that never finished a count: the first-run card beside its button
// on a wide window and under it on a narrow one; nothing to export yet.
TEST(StockPage, CountsFirstRunCardAndTheHeader) {
  StockWorld w;
  for (const int width : {1280, 600}) {
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryCountsPage", width, 900));
    scope_to(view, mock::SeedIds::heliopolis());
    QQuickItem* card = view.find("counts-first-run-card");
    QQuickItem* first = view.find("counts-first-run");
    ASSERT_TRUE(card && first);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(view.find("counts-start")->isVisible());
    EXPECT_FALSE(view.find("counts-export")->isEnabled());  // no closed count
    const QPointF at = first->mapToItem(card, QPointF(0, 0));
    if (width >= 640 + 64) EXPECT_GT(at.x(), card->width() / 2) << "beside the texts";
    else EXPECT_LT(at.x(), card->width() / 2) << "under the texts";
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/counts-first-run-%1.png").arg(width)));
  }
  // A branch with finished counts: no card, export offered.
  StockView zamalek(w);
  ASSERT_TRUE(zamalek.load("InventoryCountsPage"));
  scope_to(zamalek, mock::SeedIds::zamalek());
  EXPECT_FALSE(zamalek.find("counts-first-run-card")->isVisible());
  EXPECT_TRUE(zamalek.find("counts-export")->isEnabled());
}

// Today: the sections side by side from a 1024-wide window and stacked below
// it; a branch that never finished a count starts with the first-run card; the
// whole organisation has no counts-due figure, no first-run card and no waste.
TEST(StockPage, TodayPageSectionsAndLayouts) {
  StockWorld w;
  for (const int width : {1280, 1023}) {
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryTodayPage", width, 1000));
    scope_to(view, mock::SeedIds::zamalek());
    QQuickItem* arriving = view.find("today-log-waste");
    QQuickItem* lowTable = view.find("today-low-stock");
    ASSERT_TRUE(arriving && lowTable);
    EXPECT_TRUE(arriving->isEnabled());
    EXPECT_FALSE(view.find("today-first-run"));  // made only while it shows
    // The waste button's section: beside the deliveries when wide, under them when not.
    const QPointF at = arriving->mapToItem(view.root, QPointF(0, 0));
    const QPointF deliveries = view.find("today-kpis")->mapToItem(view.root, QPointF(0, 0));
    EXPECT_GT(at.y(), deliveries.y());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/today-zamalek-%1.png").arg(width)));
    if (width == 1280) EXPECT_GT(at.x(), width / 2.0) << "beside";
    else EXPECT_GT(at.x(), width / 2.0) << "its heading's button stays at the end";
  }
  {
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryTodayPage", 1280, 1000));
    scope_to(view, mock::SeedIds::heliopolis());
    ASSERT_TRUE(view.find("today-first-run"));
    EXPECT_TRUE(view.find("today-first-run")->isVisible());
    EXPECT_TRUE(view.find("today-first-count")->isVisible());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/today-first-run.png"));
  }
  {
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryTodayPage", 1280, 1000));
    scope_to(view, "");
    EXPECT_FALSE(view.find("today-first-run"));
    EXPECT_FALSE(view.find("today-log-waste")->isEnabled());
    EXPECT_FALSE(view.find("today-waste")->isVisible());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/today-organisation.png"));
  }
}

// With its reads failing, today's figures say they could not be read, in
// both languages and themes: none of them a 0 made of nothing read (the page
// read "Stock value EGP 0.00", "Low stock 0", "Deliveries 0" and "Due for a
// count 0"), none with its hint; and once the reads come back and are made
// again, each shows its figure.
TEST(StockPage, TodaysFiguresSayTheyCouldNotBeReadWhenTheirReadsFail) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      StockWorld w;
      w.c->notifier(localeProvider).set(lang);
      w.server->fail_reads({"/"});
      StockView view(w);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      ASSERT_TRUE(view.load("InventoryTodayPage", 1280, 1000));
      scope_to(view, mock::SeedIds::zamalek());
      // Its automatic retry a second later fails too.
      w.clock.advance(2000);
      view.pump(10);
      const std::string tag = std::string(lang) + (dark ? " dark" : " light");
      for (const char* id : {"value", "low", "deliveries", "counts"}) {
        QQuickItem* card = view.find(QStringLiteral("ledger:") + id);
        ASSERT_TRUE(card) << id;
        EXPECT_TRUE(card->property("failed").toBool()) << tag << " " << id;
        EXPECT_FALSE(card->property("hasValue").toBool()) << tag << " " << id << " = " << card->property("value").toString().toStdString();
        // As drawn and as read: its label and that it could not be read.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(card);
        ASSERT_TRUE(read) << id;
        EXPECT_TRUE(read->text(QAccessible::Name)
                        .endsWith(std::string_view(lang) == "ar" ? QStringLiteral(": تعذّر التحميل")
                                                                 : QStringLiteral(": Couldn't load this")))
            << tag << " " << id << ": " << read->text(QAccessible::Name).toStdString();
        QStringList drawn;
        std::function<void(QQuickItem*)> texts = [&](QQuickItem* at) {
          if (at->isVisible() && at->inherits("QQuickText")) drawn << at->property("text").toString();
          for (QQuickItem* child : at->childItems()) texts(child);
        };
        texts(card);
        EXPECT_TRUE(drawn.contains(std::string_view(lang) == "ar" ? QStringLiteral("تعذّر التحميل")
                                                                 : QStringLiteral("Couldn't load this")))
            << tag << " " << id << ": " << drawn.join(" | ").toStdString();
        // Nothing else: no hint of a figure it has not got.
        drawn.removeAll(card->property("label").toString());
        EXPECT_EQ(drawn.size(), 1) << tag << " " << id << ": " << drawn.join(" | ").toStdString();
      }
      EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/today-reads-failed-%1-%2.png")
                                                          .arg(QString::fromLatin1(lang), dark ? "dark" : "light")));
      if (dark || std::string_view(lang) == "ar") continue;
      // Back: the reads made again bring the figures.
      w.server->fail_reads({});
      (void)w.c->read(queryCacheProvider)->refetch_active();
      view.pump(10);
      for (const char* id : {"value", "low", "deliveries", "counts"}) {
        QQuickItem* card = view.find(QStringLiteral("ledger:") + id);
        EXPECT_FALSE(card->property("failed").toBool()) << id;
        EXPECT_TRUE(card->property("hasValue").toBool()) << id;
      }
    }
  }
}

// Zamalek's today page on the demo's day: the orders due by its end arrive.
bool open_zamalek_today(StockWorld& w, StockView& view) {
  w.clock.set_now(std::chrono::duration_cast<std::chrono::milliseconds>(w.db->clock.now.time_since_epoch()).count());
  if (!view.load("InventoryTodayPage", 1280, 1000)) return false;
  scope_to(view, mock::SeedIds::zamalek());
  return true;
}

// The shown items under `root` whose names start with `prefix`, in the item
// tree's order: what rows and tables make is found there, not among the
// QObject children.
std::vector<QQuickItem*> shown_under(QQuickItem* root, const QString& prefix) {
  std::vector<QQuickItem*> found;
  std::function<void(QQuickItem*)> look = [&](QQuickItem* at) {
    if (at->objectName().startsWith(prefix) && at->isVisible()) found.push_back(at);
    for (const auto children = at->childItems(); QQuickItem* child : children) look(child);
  };
  look(root);
  return found;
}

// A reader tells today's deliveries apart by their orders: each one's
// "Receive" names its order, so two of them in view never share a name.
TEST(StockPage, TodaysDeliveriesReadByTheirOrders) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(open_zamalek_today(w, view));
  // Made by the rows' own loaders: found through the item tree.
  const std::vector<QQuickItem*> receive = shown_under(view.root, QStringLiteral("today-receive-"));
  ASSERT_GE(receive.size(), 2u) << "two deliveries show the fault";
  QSet<QString> names;
  for (QQuickItem* button : receive) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(read);
    const QString id = button->objectName().mid(int(strlen("today-receive-")));
    const QString title = view.find("today-arriving-" + id)->property("title").toString();
    // The words of the title drawn, without the marks that keep the order's number in its direction.
    EXPECT_EQ(read->text(QAccessible::Name).toStdString(), ("Receive, " + palvo::kit::plainWords(title)).toStdString());
    names.insert(read->text(QAccessible::Name));
  }
  EXPECT_EQ(names.size(), static_cast<qsizetype>(receive.size()));
}

// Today's deliveries and wastes read to a screen reader as lists named by
// their headings, each row with every word it shows (the order and supplier
// with the day it is due; the ingredient, why it was wasted and how much), in
// plain words, in both languages.
TEST(StockPage, TodaysListsReadEachRowWithItsWords) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    StockWorld w;
    w.c->notifier(localeProvider).set(lang);
    StockView view(w);
    ASSERT_TRUE(open_zamalek_today(w, view));
    auto* today = view.find("inventoryTodayPage")->findChild<TodayModel*>();
    ASSERT_TRUE(today);
    const auto words = w.c->read(wordsProvider);
    struct List {
      const char* name;
      const char* heading;
      const char* data;
      std::vector<const char*> shown;
    };
    for (const List& l :
         {List{"today-arriving", "inventory.today.arriving", "arriving", {"title", "subtitle"}},
          List{"today-waste", "inventory.today.todaysWaste", "waste", {"title", "subtitle", "value"}}}) {
      SCOPED_TRACE(l.name);
      const QVariantList rows = today->property(l.data).toList();
      ASSERT_GE(rows.size(), 2) << "two rows show the list";
      // A row takes no press: it reads as its words, in the list.
      const auto read = app::testing::read_list(view.find(l.name), QAccessible::StaticText);
      EXPECT_EQ(read.role, QAccessible::List);
      EXPECT_EQ(read.name.toStdString(), words->text(l.heading, ""));
      ASSERT_EQ(read.rows.size(), rows.size()) << read.rows.join(" | ").toStdString();
      for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString said = read.rows[i];
        EXPECT_TRUE(app::testing::plain_words(said)) << said.toStdString();
        QStringList shown;
        for (const char* key : l.shown)
          if (const QString t = rows[i].toMap().value(key).toString(); !t.isEmpty())
            shown << app::testing::shown_words(t);
        EXPECT_EQ(said, shown.join(std::string(lang) == "ar" ? QStringLiteral("\u060C ") : QStringLiteral(", ")));
      }
    }
  }
}

// The heading's "View all" is read with the list it opens, in both languages:
// alone it says not what it shows all of.
TEST(StockPage, TodaysViewAllIsReadWithItsList) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    StockWorld w;
    w.c->notifier(localeProvider).set(lang);
    StockView view(w);
    ASSERT_TRUE(open_zamalek_today(w, view));
    QQuickItem* button = view.find("today-view-all");
    ASSERT_TRUE(button);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(read);
    const auto words = w.c->read(wordsProvider);
    const std::string comma = std::string(lang) == "ar" ? "\u060C " : ", ";
    EXPECT_EQ(read->text(QAccessible::Name).toStdString(),
              words->text("inventory.today.viewAll", "") + comma + words->text("inventory.today.lowStockHeading", ""));
  }
}

// Today's buttons open their dialogs, each made the first time it opens: a
// delivery's receive on its order, the branch's waste, and a low row's
// reorder with its line.
TEST(StockPage, TodaysButtonsOpenTheirDialogs) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(open_zamalek_today(w, view));
  // The rows' buttons are made by the rows and the table: found through the item tree.
  const auto first_shown = [&](const QString& prefix) {
    const std::vector<QQuickItem*> found = shown_under(view.root, prefix);
    return found.empty() ? nullptr : found.front();
  };
  // Presses `button` and gives the dialog named `name` it shows.
  const auto opens = [&](QQuickItem* button, const char* name) -> QObject* {
    if (button == nullptr) return nullptr;
    QMetaObject::invokeMethod(button, "clicked");
    view.pump(10);
    QObject* dialog = view.root->findChild<QObject*>(name);
    return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
  };
  const auto close = [&](QObject* dialog) {
    QMetaObject::invokeMethod(dialog, "close");
    view.pump(4);
  };

  EXPECT_FALSE(view.root->findChild<QObject*>("inventoryReceiveDialog"));
  QQuickItem* receive = first_shown("today-receive-");
  ASSERT_TRUE(receive);
  QObject* receiving = opens(receive, "inventoryReceiveDialog");
  ASSERT_TRUE(receiving);
  EXPECT_EQ(receiving->property("orderId").toString(), receive->objectName().mid(int(strlen("today-receive-"))));
  close(receiving);

  QObject* waste = opens(view.find("today-log-waste"), "inventoryRecordWasteDialog");
  ASSERT_TRUE(waste);
  close(waste);

  QObject* order = opens(first_shown("today-create-po-"), "inventoryPurchaseOrderDialog");
  ASSERT_TRUE(order);
  EXPECT_EQ(order->property("branchId").toString(), QString::fromStdString(mock::SeedIds::zamalek()));
  auto* form = order->findChild<PurchaseOrderDialogModel*>();
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->lines().isEmpty());
}

// A quantity over what is on hand is said of the quantity field (as it is
// left, and as its description when a reader meets it again), not only by
// the Record waste button it holds back, which takes no Tab; a quantity on
// hand takes the words away.
TEST(StockPage, AWasteOverWhatIsOnHandIsSaidOfTheQuantityField) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryWastePage", 1280, 1000));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* dialog = view.root->findChild<QObject*>("inventoryRecordWasteDialog");
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(dialog, "open");
  view.pump(10);
  ASSERT_TRUE(dialog->property("visible").toBool());
  auto* form = dialog->findChild<RecordWasteModel*>();
  ASSERT_TRUE(form);
  for (int i = 0; i < 20 && form->ingredients().isEmpty(); ++i) view.pump(4);
  // An ingredient with some of it on hand at the branch.
  for (const QVariant& o : form->ingredients()) {
    form->start(o.toMap().value("value").toString());
    form->setQuantity(QStringLiteral("0.001"));
    view.pump(4);
    if (!form->onHandText().isEmpty() && !form->exceeds()) break;
  }
  ASSERT_FALSE(form->onHandText().isEmpty()) << form->ingredients().size();
  QQuickItem* quantity = palvo::testing::find_item(view.harness.window()->contentItem(), "waste-quantity");
  ASSERT_TRUE(quantity);
  QQuickItem* box = palvo::testing::find_item(quantity, "textField");
  ASSERT_TRUE(box);
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
  ASSERT_TRUE(read);
  struct Case {
    const char* typed;
    const char* said;
  } cases[] = {{"999999", "More than is on hand"}, {"5", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    form->setQuantity(QString::fromLatin1(c.typed));
    view.pump(4);
    EXPECT_EQ(form->exceeds(), std::string(c.said).size() > 0);
    EXPECT_EQ(read->text(QAccessible::Description).toStdString(), c.said);
  }
}

// A new ingredient's dialog: its details open and the reorder levels per branch.
TEST(StockPage, NewIngredientDialogWithBranchLevels) {
  for (const char* lang : {"en", "ar"}) {
    StockWorld w;
    w.c->notifier(localeProvider).set(lang);
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryIngredientsPage", 1280, 1000));
    scope_to(view, mock::SeedIds::zamalek());
    QObject* dialog = view.root->findChild<QObject*>("inventoryIngredientDialog");
    ASSERT_TRUE(dialog);
    dialog->setProperty("ingredientId", QString());
    QMetaObject::invokeMethod(dialog, "open");
    view.pump(10);
    auto* form = dialog->findChild<IngredientDialogModel*>();
    ASSERT_TRUE(form);
    form->setAdvanced(true);
    view.pump(10);
    auto* pars = dialog->findChild<QQuickItem*>("ingredient-pars");
    ASSERT_TRUE(pars);
    EXPECT_TRUE(pars->isVisible());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/ingredient-new-" + lang + ".png"));
    // A level that is no number, refused on save: said under its branch, in both themes.
    form->setAdvanced(false);
    form->setName("Rose Water");
    const QString first = form->branchPars()[0].toMap().value("id").toString();
    form->setPar(first, "min", "5o0");
    form->setPar(first, "max", "200");
    form->save();
    view.pump(10);
    QQuickItem* problem = palvo::testing::find_item(view.harness.window()->contentItem(), "ingredient-par-error-" + first);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->isVisible());
    EXPECT_FALSE(problem->property("text").toString().isEmpty());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/ingredient-levels-refused-light-" + lang + ".png"));
    view.theme()->setMode(design::Theme::Mode::Dark);
    view.pump(10);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/ingredient-levels-refused-dark-" + lang + ".png"));
  }
}

// Words without the marks that keep a figure's direction, which a reader
// does not speak.
QString plain_words(QString words) {
  for (const char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069', u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E'})
    words.remove(QChar(mark));
  return words;
}

// The words of the window as a reader walks them, from the window down.
QStringList spoken_words(QQuickWindow* window) {
  QStringList out;
  const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* a, int depth) {
    if (!a || depth > 80) return;
    if (!a->state().invisible) {
      const QString name = plain_words(a->text(QAccessible::Name));
      if (!name.isEmpty()) out << name;
      const QString description = plain_words(a->text(QAccessible::Description));
      if (!description.isEmpty()) out << description;
    }
    for (int i = 0; i < a->childCount(); ++i) walk(a->child(i), depth + 1);
  };
  walk(QAccessible::queryAccessibleInterface(window), 0);
  return out;
}

// What the transfer dialog says of a line (what the source has on hand, that
// an ingredient is listed twice) and the counts page's call to choose a
// branch are on the reader's tree, with the words shown.
TEST(StockPage, TheTransferDialogsNotesAndTheCountsCallAreRead) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    StockWorld w({"inventory.read", "inventory.items.create", "inventory.transfers.read", "inventory.transfers.create",
                  "inventory.counts.read", "inventory.counts.create"});
    w.c->notifier(localeProvider).set(lang);
    {
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryTransfersPage"));
      scope_to(view, mock::SeedIds::maadi());
      QObject* create = view.root->findChild<QObject*>("transfer-dialog");
      ASSERT_TRUE(create);
      auto* draft = create->findChild<TransferDialogModel*>();
      ASSERT_TRUE(draft);
      QMetaObject::invokeMethod(create, "start", Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::maadi())),
                                Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::zamalek())),
                                Q_ARG(QVariant, QVariantList()));
      view.pump(10);
      const QString blend = QString::fromStdString(mock::InvIds::ingredient("house-blend"));
      draft->setLine(0, "ingredient", blend);
      draft->setLine(0, "quantity", "1");
      draft->addLine();
      draft->setLine(1, "ingredient", blend);
      view.pump(10);
      QQuickItem* layer = view.harness.window()->contentItem();
      QQuickItem* onHand = palvo::testing::find_item(layer, "transfer-on-hand-0");
      QQuickItem* twice = palvo::testing::find_item(layer, "transfer-duplicate");
      ASSERT_TRUE(onHand && twice);
      ASSERT_TRUE(twice->isVisible()) << "the ingredient is listed twice";
      const QString held = onHand->property("text").toString();
      ASSERT_FALSE(held.isEmpty());
      const QStringList said = spoken_words(view.harness.window());
      for (const QString& words : {held, twice->property("text").toString()})
        EXPECT_TRUE(said.contains(plain_words(words))) << words.toStdString() << " is not on the reader's tree";
      QMetaObject::invokeMethod(create, "close");
      view.pump(4);
    }
    {
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryCountsPage"));
      scope_to(view, "");
      QQuickItem* call = view.find("countsPickBranch");
      ASSERT_TRUE(call && call->isVisible());
      EXPECT_TRUE(spoken_words(view.harness.window()).contains(call->property("text").toString()))
          << call->property("text").toString().toStdString() << " is not on the reader's tree";
    }
  }
}

// A filter is named with what it filters and says what is chosen once
// ("Status: All statuses"); a count's scope reads in words ("Full count, 9 of
// 25 counted"), not as its drawn mark and figures.
TEST(StockPage, AFilterAndAScopeReadInWords) {
  const struct {
    const char* lang;
    QString status, all, counted, scopes[3];
  } langs[] = {{"en", "Status", "All statuses", " counted", {"Full count", "One category", "Chosen items"}},
               {"ar", QString::fromUtf8("الحالة"), QString::fromUtf8("كل الحالات"), QString::fromUtf8(" مجرود"),
                {QString::fromUtf8("جرد كامل"), QString::fromUtf8("فئة واحدة"), QString::fromUtf8("أصناف مختارة")}}};
  for (const auto& l : langs) {
    SCOPED_TRACE(l.lang);
    StockWorld w;
    w.c->notifier(localeProvider).set(l.lang);
    {
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryPurchasingPage"));
      scope_to(view, mock::SeedIds::zamalek());
      QQuickItem* filter = view.find("po-status-filter");
      ASSERT_TRUE(filter && filter->isVisible());
      QStringList names;
      const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
        if (item->isVisible())
          if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item); a && a->role() == QAccessible::ComboBox)
            names << a->text(QAccessible::Name);
        for (QQuickItem* child : item->childItems()) look(child);
      };
      look(filter);
      ASSERT_EQ(names.size(), 1) << names.join(" | ").toStdString();
      EXPECT_EQ(names[0].toStdString(), (l.status + ": " + l.all).toStdString());
    }
    {
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryCountsPage"));
      scope_to(view, mock::SeedIds::zamalek());
      QQuickItem* table = view.find("counts-table");
      ASSERT_TRUE(table && table->isVisible());
      QStringList scopes;
      const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
        if (item->isVisible() && item->inherits("palvo::kit::DashTableCellItem"))
          if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item)) {
            const QString name = a->text(QAccessible::Name);
            for (const QString& scope : l.scopes)
              if (name.startsWith(scope) || name.contains(QChar(0x00B7))) scopes << name;
          }
        for (QQuickItem* child : item->childItems()) look(child);
      };
      look(table);
      ASSERT_FALSE(scopes.isEmpty()) << "no scope cell reads as words";
      for (const QString& name : scopes) {
        EXPECT_FALSE(name.contains(QChar(0x00B7))) << name.toStdString();
        EXPECT_FALSE(name.contains('/')) << name.toStdString();
      }
      EXPECT_TRUE(std::any_of(scopes.begin(), scopes.end(), [&](const QString& n) { return n.endsWith(l.counted); }))
          << scopes.join(" | ").toStdString();
    }
  }
}

// What a box of the receive dialog cannot take is said under that box, in
// whole words, and by the box to a screen reader: a quantity below zero under
// the quantity, an unreadable invoice total under the total, in the table and
// on a phone's cards, in both languages and themes.
TEST(StockPage, ReceiveErrorsStandWholeUnderTheirBoxes) {
  const struct {
    int width;
    bool dark;
    const char* lang;
  } shown[] = {{1440, false, "en"}, {1440, true, "en"}, {1440, false, "ar"}, {1440, true, "ar"}, {420, false, "en"},
               {420, true, "ar"}};
  for (const auto& at : shown) {
    const std::string tag = std::to_string(at.width) + "-" + (at.dark ? "dark" : "light") + "-" + at.lang;
    SCOPED_TRACE(tag);
    StockWorld w;
    w.c->notifier(localeProvider).set(at.lang);
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryPurchasingPage", at.width, 900));
    scope_to(view, mock::SeedIds::zamalek());
    view.theme()->setMode(at.dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
    QObject* receive = view.root->findChild<QObject*>("inventoryReceiveDialog");
    ASSERT_TRUE(receive);
    QMetaObject::invokeMethod(receive, "show", Q_ARG(QVariant, QString::fromStdString(mock::mock_uuid("purchase-order:po-1042"))),
                              Q_ARG(QVariant, false));
    view.pump(10);
    auto* form = receive->findChild<ReceiveOrderModel*>();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->lines().size(), 2);
    const QString first = form->lines().at(0).toMap().value("id").toString();
    const QString second = form->lines().at(1).toMap().value("id").toString();
    form->setTotal(first, "12x");
    form->setQuantity(second, "-2");
    view.pump(10);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QString::fromStdString("/receive-errors-" + tag + ".png")));
    const bool arabic = std::string_view(at.lang) == "ar";
    const struct {
      QString box, error, words;
    } said[] = {{"receive-total-" + first, "receive-total-error-" + first,
                 arabic ? QString::fromUtf8("إجمالي الفاتورة ليس رقمًا") : QStringLiteral("The invoice total is not a number")},
                {"receive-qty-" + second, "receive-qty-error-" + second,
                 arabic ? QString::fromUtf8("لا تقل عن صفر") : QStringLiteral("Must be 0 or more")}};
    QQuickItem* layer = view.harness.window()->contentItem();
    for (const auto& e : said) {
      QQuickItem* box = palvo::testing::find_item(layer, e.box);
      QQuickItem* line = palvo::testing::find_item(layer, e.error);
      ASSERT_TRUE(box && line) << e.error.toStdString();
      ASSERT_TRUE(line->isVisible()) << e.error.toStdString();
      EXPECT_EQ(line->property("text").toString().toStdString(), e.words.toStdString());
      EXPECT_FALSE(line->property("truncated").toBool()) << e.error.toStdString() << " is cut";
      const QRectF b = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
      const QRectF l = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
      EXPECT_GE(l.top(), b.bottom()) << e.error.toStdString() << " stands beside its box, not under it";
      EXPECT_GE(l.left(), b.left() - 0.5) << e.error.toStdString();
      EXPECT_LE(l.right(), b.right() + 0.5) << e.error.toStdString();
      // Every word drawn within its box's width.
      EXPECT_LE(line->property("contentWidth").toReal(), line->width() + 0.5) << e.error.toStdString();
      auto* input = box->property("input").value<QQuickItem*>();
      ASSERT_TRUE(input);
      auto* edit = input->property("input").value<QQuickItem*>();
      ASSERT_TRUE(edit);
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(edit);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->text(QAccessible::Description).toStdString(), e.words.toStdString()) << e.box.toStdString();
    }
    // A name is no box: it says nothing of either error.
    QQuickItem* firstLine = palvo::testing::find_item(layer, "receive-line-" + first);
    ASSERT_TRUE(firstLine);
    std::function<void(QQuickItem*)> none = [&](QQuickItem* item) {
      if (item->isVisible() && item->objectName().isEmpty() && item->property("text").toString() == said[0].words &&
          !item->property("kitFieldError").toBool())
        ADD_FAILURE() << "the total's error stands elsewhere in its line too";
      for (QQuickItem* child : item->childItems()) none(child);
    };
    none(firstLine);
    QMetaObject::invokeMethod(receive, "close");
    view.pump(4);
  }
}

// On a phone-sized window the receive dialog shows its lines as cards.
TEST(StockPage, ReceiveDialogCardsOnAPhone) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryPurchasingPage", 420, 900));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* receive = view.root->findChild<QObject*>("inventoryReceiveDialog");
  ASSERT_TRUE(receive);
  QMetaObject::invokeMethod(receive, "show", Q_ARG(QVariant, QString::fromStdString(mock::mock_uuid("purchase-order:po-1042"))),
                            Q_ARG(QVariant, false));
  view.pump(10);
  auto* form = receive->findChild<ReceiveOrderModel*>();
  ASSERT_TRUE(form);
  ASSERT_EQ(form->lines().size(), 2);
  const QString first = form->lines().at(0).toMap().value("id").toString();
  QQuickItem* cards = palvo::testing::find_item(view.harness.window()->contentItem(), "receive-cards");
  ASSERT_TRUE(cards);
  EXPECT_TRUE(cards->isVisible());
  EXPECT_TRUE(palvo::testing::find_item(view.harness.window()->contentItem(), "receive-qty-" + first));
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/receive-order-phone.png"));
}

// On a phone the orders are cards: reference and menu, the facts two to a
// line, the status buttons under them; without a branch every branch's orders.
TEST(StockPage, PurchaseOrdersAsCardsOnAPhone) {
  for (const char* lang : {"en", "ar"}) {
    StockWorld w;
    w.c->notifier(localeProvider).set(lang);
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryPurchasingPage", 420, 900));
    scope_to(view, mock::SeedIds::zamalek());
    view.pump(10);
    auto* purchasing = view.root->findChild<PurchasingModel*>();
    ASSERT_TRUE(purchasing);
    ASSERT_GT(purchasing->rows()->count(), 0);
    const QString first = purchasing->rows()->get(0).value("id").toString();
    QQuickItem* card = palvo::testing::find_item(view.harness.window()->contentItem(), "po-card-" + first);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(palvo::testing::find_item(view.harness.window()->contentItem(), "po-menu-" + first));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/purchasing-orders-phone-" + lang + ".png"));
  }
}

// The actions column fits the widest set of buttons among every loaded order;
// an order's menu offers cancelling only while it is a draft or ordered.
TEST(StockPage, PurchaseOrderActionsAndCancelConfirmation) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryPurchasingPage", 1280, 900));
  scope_to(view, mock::SeedIds::zamalek());
  view.pump(10);
  auto* purchasing = view.root->findChild<PurchasingModel*>();
  ASSERT_TRUE(purchasing);
  QObject* page = view.root->objectName() == "inventoryPurchasingPage"
                      ? view.root
                      : view.root->findChild<QObject*>("inventoryPurchasingPage");
  ASSERT_TRUE(page);
  const double width = page->property("actionsWidth").toDouble();
  EXPECT_GT(width, 60);
  purchasing->setStatusFilter("received");
  view.pump(10);
  ASSERT_GT(purchasing->rows()->count(), 0);
  EXPECT_EQ(page->property("actionsWidth").toDouble(), 60);  // nothing to act on: the menu alone
  const QVariantMap received = purchasing->rows()->get(0);
  EXPECT_TRUE(received.value("buttons").toStringList().isEmpty());
  QObject* menu = view.root->findChild<QObject*>("po-menu");
  ASSERT_TRUE(menu);
  QMetaObject::invokeMethod(menu, "openFor", Q_ARG(QVariant, received),
                            Q_ARG(QVariant, QVariant::fromValue<QObject*>(view.root)));
  EXPECT_EQ(menu->property("items").toList().size(), 1);
  QMetaObject::invokeMethod(menu, "close");
  purchasing->setStatusFilter("ordered");
  view.pump(10);
  ASSERT_GT(purchasing->rows()->count(), 0);
  const QVariantMap ordered = purchasing->rows()->get(0);
  QMetaObject::invokeMethod(menu, "openFor", Q_ARG(QVariant, ordered), Q_ARG(QVariant, QVariant::fromValue<QObject*>(view.root)));
  EXPECT_EQ(menu->property("items").toList().size(), 2);
  QMetaObject::invokeMethod(menu, "close");
  // Declining the confirmation sends nothing; confirming cancels.
  const auto cancels = [&] {
    int n = 0;
    for (const auto& r : w.transport->sent) n += r.path.ends_with("/cancel") ? 1 : 0;
    return n;
  };
  QMetaObject::invokeMethod(page, "orderAction", Q_ARG(QVariant, QStringLiteral("cancel")), Q_ARG(QVariant, ordered));
  view.pump(4);
  QObject* confirm = view.root->findChild<QObject*>("po-cancel-confirm");
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(confirm->property("title").toString().contains(ordered.value("reference").toString()));
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/purchase-order-cancel-en.png"));
  QMetaObject::invokeMethod(confirm, "answered", Q_ARG(bool, false));
  view.pump(4);
  EXPECT_EQ(cancels(), 0);
  QMetaObject::invokeMethod(confirm, "answered", Q_ARG(bool, true));
  view.pump(10);
  EXPECT_EQ(cancels(), 1);
}

// A purchasing number input keeps everything typed or pasted as it came, a
// letter marked, and its line reads no quantity, never a different one.
TEST(StockPage, PurchaseNumberInputsKeepWhatIsTyped) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryPurchasingPage", 1280, 900));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* order = view.root->findChild<QObject*>("inventoryPurchaseOrderDialog");
  ASSERT_TRUE(order);
  QMetaObject::invokeMethod(order, "startNew");
  view.pump(10);
  auto* form = order->findChild<PurchaseOrderDialogModel*>();
  ASSERT_TRUE(form);
  QQuickItem* qty = palvo::testing::find_item(view.harness.window()->contentItem(), "po-line-qty-0");
  ASSERT_TRUE(qty);
  auto* box = qty->property("input").value<QObject*>();
  ASSERT_TRUE(box);
  auto* field = box->property("input").value<QObject*>();
  ASSERT_TRUE(field);
  const std::pair<const char*, bool> cases[] = {
      {"12-5", false}, {"125", false}, {"1,250 ", false}, {"45o0", true}, {"\xd9\xa3\xd9\xab\xd9\xa5", false},
      {"\xe2\x88\x92" "2.5", false}};
  for (const auto& [typed, marked] : cases) {
    field->setProperty("text", QString::fromUtf8(typed));
    view.pump(2);
    EXPECT_EQ(form->lines().at(0).toMap().value("quantity").toString(), QString::fromUtf8(typed)) << typed;
    EXPECT_EQ(field->property("text").toString(), QString::fromUtf8(typed)) << typed;
    EXPECT_EQ(box->property("refused").toBool(), marked) << typed;
  }
  // A day before today is only warned about.
  form->setExpectedDay("2020-01-15");
  view.pump(2);
  QQuickItem* expected = palvo::testing::find_item(view.harness.window()->contentItem(), "po-expected");
  ASSERT_TRUE(expected);
  EXPECT_TRUE(expected->property("field").value<QObject*>()->property("inPast").toBool());
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/purchase-order-past-day-en.png"));
}

// A line's total shown from the catalogue's estimate is replaced whole when
// the box is clicked into and typed in (it was added to: "0.38350,75"); its
// unit cost shows the places it needs, and a total that reads as no amount is
// said under its box in an alert that carries the words.
TEST(StockPage, APurchaseLineTotalIsTypedOverAndItsUnitCostIsShownPlainly) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryPurchasingPage", 1280, 900));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* order = view.root->findChild<QObject*>("inventoryPurchaseOrderDialog");
  ASSERT_TRUE(order);
  const QVariantList proposed = {
      QVariantMap{{"org_ingredient_id", QString::fromStdString(mock::InvIds::ingredient("cocoa"))}, {"quantity", 2.5}}};
  QMetaObject::invokeMethod(order, "prefill", Q_ARG(QVariant, QString()), Q_ARG(QVariant, proposed));
  view.pump(10);
  auto* form = order->findChild<PurchaseOrderDialogModel*>();
  ASSERT_TRUE(form);
  const auto line = [&] { return form->lines().at(0).toMap(); };
  const QString estimate = line().value("total").toString();
  ASSERT_FALSE(estimate.isEmpty()) << "the total starts from the catalogue's cost";
  QQuickWindow* window = view.harness.window();
  QQuickItem* total = palvo::testing::find_item(window->contentItem(), "po-line-total-0");
  ASSERT_TRUE(total);
  auto* field = total->property("input").value<QQuickItem*>()->property("input").value<QQuickItem*>();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->property("text").toString(), estimate);
  (void)window->grabWindow();
  QTest::mouseClick(window, Qt::LeftButton, {}, field->mapToScene(QPointF(6, field->height() / 2)).toPoint());
  view.pump(2);
  ASSERT_TRUE(field->hasActiveFocus());
  EXPECT_EQ(field->property("selectedText").toString(), estimate);
  for (const char* k = "350.75"; *k; ++k) QTest::keyClick(window, *k);
  view.pump(2);
  EXPECT_EQ(line().value("total").toString(), "350.75");
  // 35075 piastres for 2.5: 140.30 a unit, not 140.300000.
  EXPECT_EQ(line().value("unitCost").toString(), "140.30");
  form->setLine(0, "total", "1a00");
  view.pump(4);
  QQuickItem* words = palvo::testing::find_item(window->contentItem(), "po-line-total-error-0");
  ASSERT_TRUE(words);
  EXPECT_TRUE(words->isVisible());
  QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(words);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
  EXPECT_EQ(alert->text(QAccessible::Name), "Type the line's total as an amount, such as 120.50.");
}

// A dialog's buttons stand at its end and are read in their order, Save
// last: at the right in English, at the left in Arabic (the supplier's
// dialog, and what it stands for: every stock dialog lays its footer so).
TEST(StockPage, ASuppliersButtonsStandAtTheDialogsEnd) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    const bool rtl = std::string(lang) == "ar";
    StockWorld w({"inventory.read", "purchasing.orders.read", "purchasing.suppliers.read",
                  "purchasing.suppliers.create"});
    w.c->notifier(localeProvider).set(lang);
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryPurchasingPage"));
    scope_to(view, mock::SeedIds::zamalek());
    QObject* dialog = view.root->findChild<QObject*>("inventorySupplierDialog");
    ASSERT_TRUE(dialog);
    dialog->setProperty("supplierId", QString());
    QMetaObject::invokeMethod(dialog, "open");
    view.pump(10);
    auto* save = dialog->findChild<QQuickItem*>("supplier-save");
    ASSERT_TRUE(save && save->parentItem());
    QQuickItem* cancel = nullptr;
    for (QQuickItem* sibling : save->parentItem()->childItems())
      if (sibling != save && sibling->inherits("palvo::kit::DashButtonItem")) cancel = sibling;
    ASSERT_TRUE(cancel);
    auto* face = dialog->property("background").value<QQuickItem*>();
    ASSERT_TRUE(face);
    const auto box = [](const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    const QRectF frame = box(face), saved = box(save), cancelled = box(cancel);
    if (rtl) {
      EXPECT_LT(saved.center().x(), frame.center().x()) << "Save stands at the dialog's start";
      EXPECT_LT(saved.left(), cancelled.left()) << "Save is read before Cancel";
    } else {
      EXPECT_GT(saved.center().x(), frame.center().x()) << "Save stands at the dialog's start";  // the left
      EXPECT_GT(saved.left(), cancelled.left()) << "Save is read before Cancel";
    }
  }
}

// The ingredient screens' number boxes keep what is typed or pasted; what is
// no number ("1a2", "1,250 EGP") is marked invalid, never read as another.
// A supplier's e-mail and phone are stored as typed: their boxes mark no text
// of either as wrong, since the dialog saves it all the same.
TEST(StockPage, TheSuppliersEmailAndPhoneBoxesMarkNothingTheyStore) {
  StockWorld w({"inventory.read", "purchasing.orders.read", "purchasing.suppliers.read",
                "purchasing.suppliers.create"});
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryPurchasingPage"));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* dialog = view.root->findChild<QObject*>("inventorySupplierDialog");
  ASSERT_TRUE(dialog);
  dialog->setProperty("supplierId", QString());
  QMetaObject::invokeMethod(dialog, "open");
  view.pump(10);
  const std::pair<const char*, const char*> cases[] = {
      {"supplier-email", "orders at dairy dot com"}, {"supplier-email", "orders@dairy"},
      {"supplier-phone", "ext. 12"}, {"supplier-phone", "19123"}};
  for (const auto& [name, typed] : cases) {
    SCOPED_TRACE(std::string(name) + " " + typed);
    auto* box = dialog->findChild<QQuickItem*>(name);
    ASSERT_TRUE(box);
    auto* field = box->property("input").value<QQuickItem*>();
    ASSERT_TRUE(field);
    field->forceActiveFocus();
    field->setProperty("text", QString::fromUtf8(typed));
    view.pump(2);
    dialog->findChild<QQuickItem*>("supplier-contact")->property("input").value<QQuickItem*>()->forceActiveFocus();
    view.pump(2);
    EXPECT_FALSE(box->property("refused").toBool()) << "the box is marked wrong for what the dialog stores";
  }
}

// "More details" shows or hides the dialog's further fields: a reader hears
// it as a disclosure, collapsed and then expanded, not as a check box.
TEST(StockPage, TheIngredientsMoreDetailsReadsAsADisclosure) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryIngredientsPage", 1280, 1000));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* dialog = view.root->findChild<QObject*>("inventoryIngredientDialog");
  ASSERT_TRUE(dialog);
  dialog->setProperty("ingredientId", QString());
  QMetaObject::invokeMethod(dialog, "open");
  view.pump(10);
  QQuickItem* more = palvo::testing::find_item(view.harness.window()->contentItem(), "ingredient-advanced");
  QQuickItem* description = palvo::testing::find_item(view.harness.window()->contentItem(), "ingredient-description");
  ASSERT_TRUE(more && description);
  EXPECT_EQ(app::testing::disclosure_state(more).toStdString(), "collapsed");
  QMetaObject::invokeMethod(more, "clicked");
  view.pump(2);
  EXPECT_TRUE(description->isVisible());
  EXPECT_EQ(app::testing::disclosure_state(more).toStdString(), "expanded");
}

TEST(StockPage, IngredientNumberInputsKeepWhatIsTyped) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryIngredientsPage", 1280, 1000));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* dialog = view.root->findChild<QObject*>("inventoryIngredientDialog");
  ASSERT_TRUE(dialog);
  dialog->setProperty("ingredientId", QString());
  QMetaObject::invokeMethod(dialog, "open");
  view.pump(10);
  auto* form = dialog->findChild<IngredientDialogModel*>();
  ASSERT_TRUE(form);
  // A new ingredient's name takes the first keys, at every opening (the
  // second one comes after the focus was elsewhere in the dialog).
  view.harness.window()->requestActivate();
  for (int opening = 0; opening < 2; ++opening) {
    if (opening == 1) {
      palvo::testing::find_item(view.harness.window()->contentItem(), "ingredient-cancel")->forceActiveFocus();
      QMetaObject::invokeMethod(dialog, "close");
      view.pump(10);
      QMetaObject::invokeMethod(dialog, "open");
      view.pump(10);
    }
    const std::string word = opening == 0 ? "Salt" : "Pepper";
    for (const char c : word) QTest::keyClick(view.harness.window(), c);
    view.pump(2);
    EXPECT_TRUE(form->name().endsWith(QString::fromStdString(word))) << "opening " << opening << ": " << form->name().toStdString();
  }
  QQuickItem* cost = palvo::testing::find_item(view.harness.window()->contentItem(), "ingredient-cost");
  ASSERT_TRUE(cost);
  auto* field = cost->property("input").value<QObject*>()->property("input").value<QObject*>();
  ASSERT_TRUE(field);
  const std::pair<const char*, bool> cases[] = {
      {"1a2", true}, {"12", false}, {"1,250 EGP", true}, {"12,5", true}, {"1,250", false},
      {"\xd9\xa3\xd9\xab\xd9\xa5", false}, {"\xe2\x88\x92" "2", false}, {"-2.5", false}, {"abc", true}};
  for (const auto& [typed, invalid] : cases) {
    field->setProperty("text", QString::fromUtf8(typed));
    view.pump(2);
    EXPECT_EQ(form->cost(), QString::fromUtf8(typed)) << typed;
    EXPECT_EQ(field->property("text").toString(), QString::fromUtf8(typed)) << typed;
    EXPECT_EQ(form->invalidFields().contains("cost"), invalid) << typed;
  }
  // Three and a half in Arabic-Indic digits reads as a cost; so does a minus
  // sign before a number, which the service then judges.
  form->setCost(QString::fromUtf8("\xd9\xa3\xd9\xab\xd9\xa5"));
  EXPECT_FALSE(form->invalidFields().contains("cost"));
  form->setCost(QString::fromUtf8("\xe2\x88\x92" "2"));
  EXPECT_FALSE(form->invalidFields().contains("cost"));
}

// What an ingredient's figure says of a text it cannot read is one set of
// words: under the box on screen and on the box for a screen reader, the
// reason its reader gives ("1.234,5" could be two numbers), never a bare
// "Enter a number" beside it.
TEST(StockPage, AnIngredientFigureSaysTheSameOnScreenAndToAReader) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryIngredientsPage", 1280, 1000));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* dialog = view.root->findChild<QObject*>("inventoryIngredientDialog");
  ASSERT_TRUE(dialog);
  dialog->setProperty("ingredientId", QString());
  QMetaObject::invokeMethod(dialog, "open");
  view.pump(10);
  auto* form = dialog->findChild<IngredientDialogModel*>();
  ASSERT_TRUE(form);
  form->setName("Oat milk");
  form->setAdvanced(true);
  view.pump(4);
  QQuickItem* content = view.harness.window()->contentItem();
  const struct {
    const char* box;
    const char* leave_for;
    const char* typed;
  } cases[] = {{"ingredient-pack-size", "ingredient-cost", "1.234,5"},
               {"ingredient-yield", "ingredient-cost", "12%"},
               {"ingredient-cost", "ingredient-pack-size", "1.2.3"}};
  const auto text_box = [&](const char* name) {
    QQuickItem* box = palvo::testing::find_item(content, QString::fromLatin1(name));
    return box ? box->property("input").value<QQuickItem*>()->property("input").value<QQuickItem*>() : nullptr;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QQuickItem* box = palvo::testing::find_item(content, QString::fromLatin1(c.box));
    QQuickItem* typed_in = text_box(c.box);
    QQuickItem* other = text_box(c.leave_for);
    ASSERT_TRUE(box && typed_in && other);
    typed_in->forceActiveFocus();
    typed_in->setProperty("text", QString::fromUtf8(c.typed));
    view.pump(2);
    other->forceActiveFocus();
    view.pump(4);
    QQuickItem* frame = box;  // the form field around the input carries the message
    while (frame && !frame->property("kitFormField").toBool()) frame = frame->parentItem();
    ASSERT_TRUE(frame);
    const QString shown = frame->property("message").toString();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown, box->property("refusal").toString());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(typed_in);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(QAccessible::Description), shown);
    typed_in->forceActiveFocus();
    typed_in->setProperty("text", QString());
    view.pump(2);
  }
}

// A long ingredient name is cut in the drawer's title, so the category chip
// beside it and the close mark stay in the drawer.
TEST(StockPage, ALongNameKeepsTheDrawersChipAndCloseMarkInView) {
  StockWorld w;
  const std::string oat = mock::InvIds::ingredient("oat");
  mock::Row* row = w.db->table("org_ingredients").find(oat);
  ASSERT_TRUE(row);
  w.db->table("org_ingredients").update(
      oat, mock::Json::object().add("name", "Oat milk from the small farm on the river road, barista edition, two litres"));
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryIngredientsPage", 1280, 900));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* drawer = view.root->findChild<QObject*>("ingredient-drawer");
  ASSERT_TRUE(drawer);
  QMetaObject::invokeMethod(drawer, "show", Q_ARG(QVariant, QString::fromStdString(oat)));
  view.pump(10);
  QQuickItem* content = drawer->property("contentItem").value<QQuickItem*>();
  ASSERT_TRUE(content);
  QQuickItem* title = palvo::testing::find_item(content, "ingredient-drawer-title");
  QQuickItem* chip = palvo::testing::find_item(content, "ingredient-drawer-category");
  ASSERT_TRUE(title && chip);
  EXPECT_TRUE(title->property("truncated").toBool());
  const QRectF panel = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
  const QRectF badge = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
  EXPECT_TRUE(panel.contains(badge)) << badge.right() << " > " << panel.right();
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/ingredient-drawer-long-name-en.png"));
}

// A number field refuses only text that is no number (it would clear the
// stored value) and a figure past the largest any field takes, and says so on
// its own field; any other number is the service's to judge: a yield of 250 %
// (rice swells), a pack size of 0, a density over 100, a negative figure.
TEST(StockPage, IngredientNumberFieldsSayWhatIsWrong) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryIngredientsPage", 1280, 1000));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* dialog = view.root->findChild<QObject*>("inventoryIngredientDialog");
  ASSERT_TRUE(dialog);
  dialog->setProperty("ingredientId", QString());
  QMetaObject::invokeMethod(dialog, "open");
  view.pump(10);
  auto* form = dialog->findChild<IngredientDialogModel*>();
  ASSERT_TRUE(form);
  form->setName("Oat milk");
  form->setAdvanced(true);
  view.pump(4);
  struct Case {
    const char* field;
    const char* typed;
    const char* says;  // "" when the number is taken
  };
  const char* beyond = "Enter a number between −100,000,000 and 100,000,000";
  const Case cases[] = {{"packSize", "-2", ""},
                        {"packSize", "0", ""},
                        // Past the limit is out of range, not "not a number".
                        {"packSize", "100000001", beyond},
                        // What is no number says why in its reader's words.
                        {"packSize", "1e999", "\"1e999\" isn't a number"},
                        {"packSize", "1.2.3", "\"1.2.3\" isn't a number"},
                        {"packSize", "6,000.25", ""},
                        {"packSize", "6000,25",
                         "Which number is \"6000,25\"? Write thousands without a comma (1234) and decimals with a point (1.5)"},
                        {"cost", "200000000", "Enter a cost up to 100,000,000 pounds"},
                        {"cost", "12o", "\"12o\" isn't a number"},
                        {"cost", "100000000", ""},
                        {"packSize", "12", ""},
                        {"yieldPct", "0", ""},
                        {"yieldPct", "250", ""},
                        {"yieldPct", "-200000000", beyond},
                        {"yieldPct", "12%", "\"12%\" isn't a number"},
                        {"density", "150", ""},
                        {"density", "1.03", ""}};
  const std::map<QString, QString> boxes = {
      {"packSize", "ingredient-pack-size"}, {"yieldPct", "ingredient-yield"}, {"density", "ingredient-density"},
      {"cost", "ingredient-cost"}};
  for (const auto& c : cases) {
    form->setProperty(c.field, QString::fromUtf8(c.typed));
    view.pump(2);
    EXPECT_EQ(form->fieldErrors().value(c.field).toString(), QString::fromUtf8(c.says)) << c.field << " " << c.typed;
    QQuickItem* box = palvo::testing::find_item(view.harness.window()->contentItem(), boxes.at(c.field));
    ASSERT_TRUE(box) << c.field;
    QQuickItem* frame = box;  // the form field around the input carries the message
    while (frame && !frame->property("error").isValid()) frame = frame->parentItem();
    ASSERT_TRUE(frame) << c.field;
    EXPECT_EQ(frame->property("error").toString(), QString::fromUtf8(c.says)) << c.field << " " << c.typed;
    EXPECT_EQ(form->canSave(), std::string(c.says).empty()) << c.field << " " << c.typed;
    form->setProperty(c.field, QString());
  }
  form->setYieldPct("12%");
  view.pump(2);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/ingredient-yield-range-en.png"));

  // Rice's yield, an empty pack and a dense syrup are stored as typed.
  form->setYieldPct("250");
  form->setPackSize("0");
  form->setDensity("140");
  view.pump(2);
  ASSERT_TRUE(form->canSave());
  form->save();
  view.pump(10);
  const mock::Row* made = w.db->table("org_ingredients").first_where(
      [](const mock::Row& r) { return mock::text_of(r, "name") == std::string("Oat milk"); });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(mock::member(*made, "yield_pct")->as_double(), 250);
  EXPECT_EQ(mock::member(*made, "pack_size")->as_double(), 0);
  EXPECT_EQ(mock::member(*made, "density_g_per_ml")->as_double(), 140);
}

// The cost column sorts by the cost, not by its money text (where
// "EGP 99,999.99" falls among the costs starting with 9), and an ingredient
// without a supplier sorts after every named one.
TEST(StockPage, IngredientsSortByTheirCostAndSupplier) {
  StockWorld w;
  auto& ingredients = w.db->table("org_ingredients");
  std::vector<std::string> ids;
  for (const auto& row : ingredients.rows())
    if (mock::text_of(row, "org_id") == std::optional<std::string>(mock::SeedIds::cafe_org()))
      ids.push_back(*mock::text_of(row, "id"));
  ASSERT_GE(ids.size(), 3u);
  const std::string dearest = ids[0], no_supplier = ids[1];
  ingredients.update(dearest, mock::Json::object().add("cost_per_unit", 9999999.0));
  ingredients.update(no_supplier, mock::Json::object().add("supplier_id", mock::Json()));
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryIngredientsPage", 1280, 1000));
  scope_to(view, mock::SeedIds::zamalek());
  view.pump(10);
  QQuickItem* table = view.find("ingredients-table");
  ASSERT_TRUE(table);
  auto* state = table->property("state_").value<QObject*>();
  ASSERT_TRUE(state);
  const auto first_id = [&] {
    QVariantMap row;
    QMetaObject::invokeMethod(state, "rowAt", Q_RETURN_ARG(QVariantMap, row), Q_ARG(int, 0));
    return row.value("id").toString().toStdString();
  };
  QMetaObject::invokeMethod(state, "sortBy", Q_ARG(QString, QStringLiteral("cost")));
  QMetaObject::invokeMethod(state, "sortBy", Q_ARG(QString, QStringLiteral("cost")));  // highest first
  view.pump(4);
  EXPECT_EQ(first_id(), dearest);
  // Highest supplier name first: a row without one is at the far end, never first.
  QMetaObject::invokeMethod(state, "sortBy", Q_ARG(QString, QStringLiteral("supplier")));
  QMetaObject::invokeMethod(state, "sortBy", Q_ARG(QString, QStringLiteral("supplier")));
  view.pump(4);
  EXPECT_NE(first_id(), no_supplier);
}

// The ingredients table at a branch: each stock status is a pill in its own
// tone (never counted with its dashed circle), and each category a badge.
TEST(StockPage, IngredientStatusesAndCategoriesShowAsPills) {
  StockWorld w;
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryIngredientsPage", 1280, 1000));
  scope_to(view, mock::SeedIds::zamalek());
  view.pump(10);
  const std::map<QString, std::pair<int, QString>> looks = {
      {"Never counted", {int(design::DashTone::Neutral), "circle-dashed"}},
      {"Low", {int(design::DashTone::Warning), ""}},
      {"OK", {int(design::DashTone::Success), ""}}};
  int pills = 0, badges = 0;
  std::set<QString> seen;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (item->isVisible() && item->objectName() == "ingredient-status") {
      const QString label = item->property("label").toString();
      ASSERT_TRUE(looks.count(label)) << label.toStdString();
      EXPECT_EQ(item->property("tone").toInt(), looks.at(label).first) << label.toStdString();
      EXPECT_EQ(item->property("icon").toString(), looks.at(label).second) << label.toStdString();
      seen.insert(label);
      ++pills;
    }
    if (item->isVisible() && item->objectName() == "ingredient-category") {
      EXPECT_FALSE(item->property("label").toString().isEmpty());
      ++badges;
    }
    for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
  };
  walk(view.find("ingredients-table"));
  EXPECT_GT(pills, 0);
  EXPECT_GT(badges, 0);
  EXPECT_GE(seen.size(), 2u) << "the seed holds counted and uncounted stock";
  EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
}

// Without an organisation the stock pages show their title and a prompt to choose one.
TEST(StockPage, PagesWithoutAnOrganisation) {
  for (const char* lang : {"en", "ar"}) {
    StockWorld w;
    w.c->notifier(localeProvider).set(lang);
    for (const char* page : {"InventoryTodayPage", "InventorySettingsPage", "InventoryIngredientsPage"}) {
      StockView view(w);
      ASSERT_TRUE(view.load(page));
      for (ScreenModel* m : view.root->findChildren<ScreenModel*>()) m->setOrgId(QString());
      view.pump(10);
      QQuickItem* prompt = view.find("inventoryNoOrg");
      ASSERT_TRUE(prompt) << page;
      EXPECT_TRUE(prompt->isVisible()) << page;
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/" + page + "-no-org-" + lang + ".png"));
    }
  }
}

TEST(StockPage, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      StockWorld w;
      w.c->notifier(localeProvider).set(lang);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      for (const char* page : {"InventoryTodayPage", "InventoryIngredientsPage", "InventoryCountsPage", "InventoryWastePage", "InventorySettingsPage", "InventoryPurchasingPage"}) {
        StockView view(w);
        ASSERT_TRUE(view.load(page));
        scope_to(view, mock::SeedIds::zamalek());
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump(10);
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/" + page + "-" + tag + ".png"));
        if (std::string_view(page) == "InventoryIngredientsPage") {
          QObject* edit = view.root->findChild<QObject*>("inventoryIngredientDialog");
          ASSERT_TRUE(edit);
          edit->setProperty("ingredientId", QString::fromStdString(mock::InvIds::ingredient("oat")));
          QMetaObject::invokeMethod(edit, "open");
          view.pump(10);
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/ingredient-dialog-" + tag + ".png"));
          QMetaObject::invokeMethod(edit, "close");
          QObject* drawer = view.root->findChild<QObject*>("ingredient-drawer");
          ASSERT_TRUE(drawer);
          QMetaObject::invokeMethod(drawer, "show", Q_ARG(QVariant, QString::fromStdString(mock::InvIds::ingredient("oat"))));
          view.pump(10);
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/ingredient-drawer-" + tag + ".png"));
          QMetaObject::invokeMethod(drawer, "close");
        }
        if (std::string_view(page) == "InventoryPurchasingPage") {
          // The suppliers and reorder views, then back to the orders.
          auto* purchasing = view.root->findChild<PurchasingModel*>();
          ASSERT_TRUE(purchasing);
          for (const char* shown : {"suppliers", "reorder"}) {
            purchasing->setView(shown);
            view.pump(10);
            EXPECT_TRUE(view.harness.save_png(shots_dir() + "/purchasing-" + shown + "-" + tag + ".png"));
            if (std::string_view(shown) == "reorder") {
              // Every line to reorder is short of stock: its on-hand figure is in the colour
              // of negative stock, a positive one too; the suggestion in the plain text colour.
              QList<QQuickItem*> on_hand, suggested;
              std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
                if (i->isVisible() && i->objectName() == "reorder-on-hand") on_hand.push_back(i);
                if (i->isVisible() && i->objectName() == "reorder-suggested") suggested.push_back(i);
                for (const auto children = i->childItems(); QQuickItem* child : children) walk(child);
              };
              walk(view.root);
              ASSERT_FALSE(on_hand.isEmpty());
              ASSERT_FALSE(suggested.isEmpty());
              bool positive = false;
              for (QQuickItem* cell : on_hand) {
                EXPECT_EQ(cell->property("color"), on_hand.front()->property("color"));
                positive = positive || !cell->property("text").toString().contains(QChar(0x2212));
              }
              EXPECT_TRUE(positive) << "the demo's suggestions hold a line still above zero";
              EXPECT_NE(on_hand.front()->property("color"), suggested.front()->property("color"));
            }
            if (std::string_view(shown) == "suppliers") {
              // Deleting a supplier asks first, by its name.
              QObject* confirm = view.root->findChild<QObject*>("supplier-delete-confirm");
              ASSERT_TRUE(confirm);
              confirm->setProperty("supplierName", QStringLiteral("Delta Milk Farm"));
              QMetaObject::invokeMethod(confirm, "open");
              view.pump(10);
              EXPECT_TRUE(confirm->property("title").toString().contains("Delta Milk Farm"));
              EXPECT_TRUE(view.harness.save_png(shots_dir() + "/supplier-delete-" + tag + ".png"));
              QMetaObject::invokeMethod(confirm, "close");
              view.pump(4);
            }
          }
          purchasing->setView("orders");
          view.pump(4);
          QObject* order = view.root->findChild<QObject*>("inventoryPurchaseOrderDialog");
          ASSERT_TRUE(order);
          // Prefilled as a reorder group does it: units and estimated totals from the catalogue.
          const QVariantList proposed = {
              QVariantMap{{"org_ingredient_id", QString::fromStdString(mock::InvIds::ingredient("sugar"))}, {"quantity", 10000}},
              QVariantMap{{"org_ingredient_id", QString::fromStdString(mock::InvIds::ingredient("cocoa"))}, {"quantity", 2.5}}};
          QMetaObject::invokeMethod(order, "prefill",
                                    Q_ARG(QVariant, QString::fromStdString(mock::InvIds::supplier("grand-depot"))),
                                    Q_ARG(QVariant, proposed));
          view.pump(10);
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/purchase-order-" + tag + ".png"));
          QMetaObject::invokeMethod(order, "close");
          view.pump(4);
          // Values that do not read are said at their boxes, and what the order
          // still needs beside its button; no supplier is noted.
          const QVariantList refused = {
              QVariantMap{{"org_ingredient_id", QString::fromStdString(mock::InvIds::ingredient("sugar"))}, {"quantity", -5}}};
          QMetaObject::invokeMethod(order, "prefill", Q_ARG(QVariant, QString()), Q_ARG(QVariant, refused));
          view.pump(10);
          auto* order_form = order->findChild<PurchaseOrderDialogModel*>();
          ASSERT_TRUE(order_form);
          order_form->setLine(0, "total", "1a00");
          view.pump(6);
          QQuickItem* content = view.harness.window()->contentItem();
          ASSERT_TRUE(palvo::testing::find_item(content, "po-line-qty-error-0"));
          EXPECT_TRUE(palvo::testing::find_item(content, "po-line-qty-error-0")->isVisible());
          EXPECT_TRUE(palvo::testing::find_item(content, "po-line-total-error-0")->isVisible());
          EXPECT_TRUE(palvo::testing::find_item(content, "po-blocked")->isVisible());
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/purchase-order-refused-" + tag + ".png"));
          QMetaObject::invokeMethod(order, "close");
          QObject* supplier = view.root->findChild<QObject*>("inventorySupplierDialog");
          ASSERT_TRUE(supplier);
          supplier->setProperty("supplierId", QString::fromStdString(mock::InvIds::supplier("milk-farm")));
          QMetaObject::invokeMethod(supplier, "open");
          view.pump(10);
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/supplier-dialog-" + tag + ".png"));
          QMetaObject::invokeMethod(supplier, "close");
          // Receiving part of an order with its invoice total.
          QObject* receive = view.root->findChild<QObject*>("inventoryReceiveDialog");
          ASSERT_TRUE(receive);
          QMetaObject::invokeMethod(receive, "show", Q_ARG(QVariant, QString::fromStdString(mock::mock_uuid("purchase-order:po-1042"))),
                                    Q_ARG(QVariant, false));
          view.pump(10);
          {
            auto* taking = receive->findChild<ReceiveOrderModel*>();
            ASSERT_TRUE(taking);
            ASSERT_EQ(taking->lines().size(), 2);
            const QString first = taking->lines().at(0).toMap().value("id").toString();
            taking->setQuantity(first, "3");
            taking->setTotal(first, "2700");
            // More than is left on the second line: the warning under its name.
            taking->setQuantity(taking->lines().at(1).toMap().value("id").toString(), "25000");
            view.pump(6);
            EXPECT_FALSE(taking->lines().at(1).toMap().value("over").toString().isEmpty());
            EXPECT_TRUE(view.harness.save_png(shots_dir() + "/receive-order-" + tag + ".png"));
          }
          QMetaObject::invokeMethod(receive, "close");
          view.pump(4);
          // An order's deliveries: a receipt and the return of a crushed sleeve.
          receive->setProperty("orderId", QString::fromStdString(mock::mock_uuid("purchase-order:po-1039")));
          QMetaObject::invokeMethod(receive, "open");
          view.pump(10);
          receive->setProperty("tab", "history");
          auto* form = receive->findChild<ReceiveOrderModel*>();
          ASSERT_TRUE(form);
          form->showHistory();
          view.pump(10);
          EXPECT_TRUE(palvo::testing::find_item(view.harness.window()->contentItem(),
                                                "receipt-" + QString::fromStdString(mock::mock_uuid("goods-receipt:r-1039-b"))));
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/delivery-history-" + tag + ".png"));
          QMetaObject::invokeMethod(receive, "close");
        }
        if (std::string_view(page) == "InventoryCountsPage") {
          const QString finished = QString::fromStdString(mock::InvIds::stocktake("zamalek-1004"));
          ASSERT_TRUE(view.find("counts-report-" + finished));
          EXPECT_TRUE(view.find("counts-report-" + finished)->isVisible());
          const QString cancelled = QString::fromStdString(mock::InvIds::stocktake("zamalek-0927"));
          if (QQuickItem* none = view.find("counts-report-" + cancelled)) {
            EXPECT_FALSE(none->isVisible());
          }
          QObject* start = view.root->findChild<QObject*>("count-scope-dialog");
          ASSERT_TRUE(start);
          QMetaObject::invokeMethod(start, "open");
          view.pump(4);
          auto* scope = start->findChild<StartCountModel*>();
          ASSERT_TRUE(scope);
          scope->setScope("items");
          scope->addItem(QString::fromStdString(mock::InvIds::ingredient("oat")));
          scope->addItem(QString::fromStdString(mock::InvIds::ingredient("house-blend")));
          view.pump(10);
          // Each picked item's remove mark names the item it removes.
          QStringList removes;
          const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
            if (item->inherits("palvo::kit::DashIconButtonItem") && item->isVisible() &&
                item->objectName() != QLatin1String("dialogClose"))
              if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(item)) {
                removes << read->text(QAccessible::Name);
                EXPECT_NE(removes.back(), item->property("label").toString()) << tag.toStdString() << ": a bare remove mark";
              }
            for (QQuickItem* child : item->childItems()) look(child);
          };
          look(start->property("contentItem").value<QQuickItem*>());
          EXPECT_EQ(removes.size(), 2) << removes.join(" | ").toStdString();
          EXPECT_EQ(QStringList(removes).removeDuplicates(), 0) << removes.join(" | ").toStdString();
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/start-count-" + tag + ".png"));
          QMetaObject::invokeMethod(start, "close");
        }
        if (std::string_view(page) == "InventoryWastePage") {
          QObject* record = view.root->findChild<QObject*>("inventoryRecordWasteDialog");
          ASSERT_TRUE(record);
          record->setProperty("presetIngredientId", QString::fromStdString(mock::InvIds::ingredient("oat")));
          QMetaObject::invokeMethod(record, "open");
          view.pump(10);
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/record-waste-" + tag + ".png"));
        }
      }
      // No branch: the note, and every branch's stocktakes in the history.
      {
        StockView every(w);
        ASSERT_TRUE(every.load("InventoryCountsPage"));
        scope_to(every, "");
        every.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        every.pump(10);
        ASSERT_TRUE(every.find("countsPickBranch") && every.find("counts-table"));
        EXPECT_TRUE(every.find("countsPickBranch")->isVisible());
        EXPECT_TRUE(every.find("counts-table")->isVisible());
        EXPECT_TRUE(every.harness.save_png(shots_dir() + "/counts-every-branch-" + tag + ".png"));
      }
      {
        StockView never(w);
        ASSERT_TRUE(never.load("InventoryCountsPage"));
        scope_to(never, mock::SeedIds::heliopolis());
        never.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        never.pump(10);
        EXPECT_TRUE(never.harness.save_png(shots_dir() + "/counts-first-run-" + tag + ".png"));
      }
      // The open count at New Cairo, and the report of a finished count.
      StockView counts(w);
      ASSERT_TRUE(counts.load("InventoryCountsPage"));
      scope_to(counts, mock::SeedIds::new_cairo());
      counts.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      counts.pump(10);
      EXPECT_TRUE(counts.harness.save_png(shots_dir() + "/count-editor-" + tag + ".png"));
      QObject* dialog = counts.root->findChild<QObject*>("inventoryVarianceDialog");
      ASSERT_TRUE(dialog);
      dialog->setProperty("stocktakeId", QString::fromStdString(mock::InvIds::stocktake("new-cairo-0912")));
      QMetaObject::invokeMethod(dialog, "open");
      counts.pump(10);
      EXPECT_TRUE(counts.harness.save_png(shots_dir() + "/variance-" + tag + ".png"));
    }
  }
}

// A transfer of house blend from Zamalek to Maadi, dispatched; its id.
std::string dispatched_to_maadi(StockWorld& w, const char* quantity) {
  const std::string body = R"({"source_branch_id":")" + mock::SeedIds::zamalek() + R"(","destination_branch_id":")" +
                           mock::SeedIds::maadi() + R"(","lines":[{"org_ingredient_id":")" +
                           mock::InvIds::ingredient("house-blend") + R"(","quantity":)" + quantity + "}]}";
  const auto made = w.server->dispatch(ApiRequest{"POST", "/inventory/transfers", {}, json::parse(body).value(), {}, {}},
                                       mock::Persona::owner);
  const std::string id = mock::text_of(json::parse(made.body).value(), "id").value_or("");
  w.server->dispatch(ApiRequest{"POST", "/inventory/transfers/" + id + "/dispatch", {}, std::nullopt, {}, {}},
                     mock::Persona::owner);
  return id;
}

// A supplier row's actions sit in its more menu; editing opens the dialog,
// with the active switch in its box, once the menu is gone.
TEST(StockPage, SupplierRowMenuOpensTheDialog) {
  for (const char* lang : {"en", "ar"}) {
    StockWorld w({"inventory.read", "purchasing.orders.read", "purchasing.suppliers.read",
                  "purchasing.suppliers.create", "purchasing.suppliers.edit", "purchasing.suppliers.delete"});
    w.c->notifier(localeProvider).set(lang);
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryPurchasingPage"));
    scope_to(view, mock::SeedIds::zamalek());
    auto* purchasing = view.root->findChild<PurchasingModel*>();
    ASSERT_TRUE(purchasing);
    purchasing->setView("suppliers");
    view.pump(10);
    const QString milk = QString::fromStdString(mock::InvIds::supplier("milk-farm"));
    QObject* more = view.find("supplier-more-" + milk);
    ASSERT_TRUE(more);
    QObject* menu = view.root->findChild<QObject*>("supplier-menu");
    ASSERT_TRUE(menu);
    QMetaObject::invokeMethod(more, "clicked");
    view.pump(10);
    EXPECT_TRUE(menu->property("opened").toBool());
    EXPECT_EQ(menu->property("items").toList().size(), 2);
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/supplier-menu-" + lang + ".png"));
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 0));
    view.pump(10);
    QObject* dialog = view.root->findChild<QObject*>("inventorySupplierDialog");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("opened").toBool());
    EXPECT_EQ(dialog->property("supplierId").toString(), milk);
    auto* name = dialog->findChild<QQuickItem*>("supplier-name");
    ASSERT_TRUE(name);
    auto* field = name->property("input").value<QQuickItem*>();
    ASSERT_TRUE(field);
    QQuickItem* focused = view.harness.window()->activeFocusItem();
    EXPECT_TRUE(field->hasActiveFocus()) << (focused ? focused->metaObject()->className() : "none");  // typing starts at the name
    auto* box = dialog->findChild<QQuickItem*>("supplier-active-box");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/supplier-edit-" + lang + ".png"));
  }
}

TEST(StockPage, TransfersScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      StockWorld w({"inventory.read", "inventory.items.create", "inventory.transfers.read",
                    "inventory.transfers.create", "inventory.transfers.edit", "inventory.transfers.delete"});
      w.c->notifier(localeProvider).set(lang);
      const std::string id = dispatched_to_maadi(w, "2.5");
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryTransfersPage"));
      scope_to(view, mock::SeedIds::maadi());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(10);
      // A row opens its drawer and offers no step of its own: each step asks there first.
      EXPECT_FALSE(view.find("transfer-receive-" + QString::fromStdString(id)));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/transfers-" + tag + ".png"));

      auto* list = view.root->findChild<TransfersModel*>();
      ASSERT_TRUE(list);
      QObject* receive = view.root->findChild<QObject*>("transfer-receive");
      ASSERT_TRUE(receive);
      receive->setProperty("transfer", list->transfer(QString::fromStdString(id)));
      auto* form = receive->findChild<ReceiveTransferModel*>();
      ASSERT_TRUE(form);
      const QString line = form->lines().at(0).toMap().value("id").toString();
      form->setQuantity(line, "2");
      QMetaObject::invokeMethod(receive, "open");
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/receive-transfer-" + tag + ".png"));
      QMetaObject::invokeMethod(receive, "close");

      QObject* close = view.root->findChild<QObject*>("transfer-close");
      ASSERT_TRUE(close);
      QMetaObject::invokeMethod(close, "show", Q_ARG(QVariant, list->transfer(QString::fromStdString(
                                                                 mock::mock_uuid("transfer:t6")))),
                                Q_ARG(QVariant, true));
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/decline-transfer-" + tag + ".png"));
      QMetaObject::invokeMethod(close, "close");

      QObject* create = view.root->findChild<QObject*>("transfer-dialog");
      ASSERT_TRUE(create);
      auto* draft = create->findChild<TransferDialogModel*>();
      ASSERT_TRUE(draft);
      QMetaObject::invokeMethod(create, "start", Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::maadi())),
                                Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::zamalek())),
                                Q_ARG(QVariant, QVariantList()));
      view.pump(10);
      draft->setLine(0, "ingredient", QString::fromStdString(mock::InvIds::ingredient("house-blend")));
      draft->setLine(0, "quantity", "1.5");
      draft->addLine();
      draft->setLine(1, "ingredient", QString::fromStdString(mock::InvIds::ingredient("oat")));
      draft->setLine(1, "quantity", "2");
      draft->setReceiveNow(true);
      view.pump(10);
      // The line row spans the dialog in either direction.
      QQuickItem* layer = view.harness.window()->contentItem();
      QQuickItem* row = palvo::testing::find_item(layer, "transfer-line-2");
      ASSERT_TRUE(row);
      EXPECT_GT(row->width(), 400);
      EXPECT_TRUE(palvo::testing::find_item(layer, "transfer-receive-now")->isVisible());
      EXPECT_TRUE(draft->receiveNowInEffect());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/new-transfer-" + tag + ".png"));
      QMetaObject::invokeMethod(create, "close");
      view.pump(4);
      // Zamalek's request, accepted at Maadi with the lines it will send.
      QMetaObject::invokeMethod(create, "openTransfer",
                                Q_ARG(QVariant, list->transfer(QString::fromStdString(mock::mock_uuid("transfer:t6")))),
                                Q_ARG(QVariant, QStringLiteral("accept")));
      view.pump(10);
      EXPECT_EQ(draft->mode(), "accept");
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/accept-transfer-" + tag + ".png"));
      QMetaObject::invokeMethod(create, "close");

      // The drawer of the transfer on its way to Maadi, then of one received.
      QObject* drawer = view.root->findChild<QObject*>("transfer-drawer");
      ASSERT_TRUE(drawer);
      QMetaObject::invokeMethod(drawer, "show", Q_ARG(QVariant, QString::fromStdString(id)));
      view.pump(10);
      QQuickItem* overlay = view.harness.window()->contentItem();
      QQuickItem* receive_step = palvo::testing::find_item(overlay, "transfer-step-receive");
      ASSERT_TRUE(receive_step);
      EXPECT_TRUE(receive_step->isVisible());
      EXPECT_FALSE(palvo::testing::find_item(overlay, "transfer-step-dispatch")->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/transfer-drawer-" + tag + ".png"));
      QMetaObject::invokeMethod(drawer, "close");
      view.pump(4);
      QMetaObject::invokeMethod(drawer, "show", Q_ARG(QVariant, QString::fromStdString(mock::mock_uuid("transfer:t1"))));
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/transfer-drawer-received-" + tag + ".png"));
      QMetaObject::invokeMethod(drawer, "close");

      list->setTab("differences");
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/transfer-differences-" + tag + ".png"));
    }
  }
}

// The differences of the period that could not be read say so, with a retry,
// rather than reading as a period without differences.
TEST(StockPage, TransferDifferencesThatFailToLoadSaySo) {
  for (const char* lang : {"en", "ar"}) {
    StockWorld w({"inventory.read", "inventory.transfers.read", "inventory.transfers.create"});
    w.c->notifier(localeProvider).set(lang);
    StockView view(w);
    ASSERT_TRUE(view.load("InventoryTransfersPage"));
    scope_to(view, mock::SeedIds::maadi());
    view.pump(10);
    auto* list = view.root->findChild<TransfersModel*>();
    ASSERT_TRUE(list);
    w.transport->fail_once = "/transfer-differences";
    list->setTab("differences");
    view.pump(10);
    QQuickItem* table = view.find("transfers-differences");
    ASSERT_TRUE(table);
    QQuickItem* failure = palvo::testing::find_item(table, "tableError");
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_FALSE(palvo::testing::find_item(table, "tableEmpty")->isVisible());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/transfer-differences-failed-%1.png").arg(lang)));
    // The retry reads them again: the failure gives way to the period's differences.
    QMetaObject::invokeMethod(table, "retry");
    view.pump(10);
    EXPECT_FALSE(failure->isVisible());
  }
}

QQuickItem* text_box(QQuickItem* item) {
  QQuickItem* found = nullptr;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
    if (!found && (i->inherits("QQuickTextEdit") || i->inherits("QQuickTextInput"))) found = i;
    for (const auto children = i->childItems(); auto* child : children) walk(child);
  };
  walk(item);
  return found;
}

TEST(StockPage, ReplenishDialogAtAWarehouse) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      StockWorld w({"inventory.read", "inventory.transfers.read", "inventory.transfers.create",
                    "inventory.transfers.edit", "inventory.transfers.delete"});
      mock::Json patch = mock::Json::object();
      patch.add("kind", "warehouse");
      w.db->table("branches").update(mock::SeedIds::maadi(), patch);
      w.c->notifier(localeProvider).set(lang);
      const std::string sent = dispatched_to_maadi(w, "2.5");
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryTransfersPage"));
      scope_to(view, mock::SeedIds::maadi());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(10);
      ASSERT_TRUE(view.find("transfers-replenish"));
      EXPECT_TRUE(view.find("transfers-replenish")->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/transfers-warehouse-" + tag + ".png"));
      {
        // A transfer sent to Maadi once it is a warehouse carries the glyph at that end only.
        auto* list = view.root->findChild<TransfersModel*>();
        ASSERT_TRUE(list);
        const int at = list->rows()->indexOfId(QString::fromStdString(sent));
        ASSERT_GE(at, 0);
        const QVariantMap row = list->rows()->get(at);
        EXPECT_FALSE(row.value("fromWarehouse").toBool());
        EXPECT_TRUE(row.value("toWarehouse").toBool());
      }
      QObject* dialog = view.root->findChild<QObject*>("replenish-dialog");
      ASSERT_TRUE(dialog);
      auto* model = dialog->findChild<ReplenishModel*>();
      ASSERT_TRUE(model);
      QMetaObject::invokeMethod(dialog, "open");
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/replenish-pick-" + tag + ".png"));
      model->setDestinationId(QString::fromStdString(mock::SeedIds::zamalek()));
      view.pump(10);
      ASSERT_EQ(model->state(), "ready");
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/replenish-" + tag + ".png"));

      // Typing several characters keeps the field typed in.
      const QString first = model->rows().at(0).toMap().value("id").toString();
      QQuickItem* overlay = view.harness.window()->contentItem();
      QQuickItem* field = palvo::testing::find_item(overlay, "replenish-qty-" + first);
      ASSERT_TRUE(field);
      QQuickItem* box = text_box(field);
      ASSERT_TRUE(box);
      view.harness.window()->requestActivate();
      box->forceActiveFocus();
      QTest::keyClick(view.harness.window(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(view.harness.window(), Qt::Key_1);
      QTest::keyClick(view.harness.window(), Qt::Key_2);
      QTest::keyClick(view.harness.window(), Qt::Key_5);
      view.pump();
      EXPECT_EQ(model->rows().at(0).toMap().value("quantity").toString(), "125");
      EXPECT_EQ(palvo::testing::find_item(overlay, "replenish-qty-" + first), field) << "the field stays the one typed in";
      EXPECT_TRUE(box->hasActiveFocus());
    }
  }
}

// A request seen from both its branches offers all four of its steps in one
// row at the end of the footer, withdrawing first and accepting last, in the
// order a reader and the keyboard meet them as well as the order they stand.
TEST(StockPage, ARequestsStepsStandInOneRowEndingOnAccept) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      StockWorld w({"inventory.read", "inventory.transfers.read", "inventory.transfers.create",
                    "inventory.transfers.edit", "inventory.transfers.delete"});
      w.c->notifier(localeProvider).set(lang);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      StockView view(w);
      ASSERT_TRUE(view.load("InventoryTransfersPage", 1440, 900));
      scope_to(view, mock::SeedIds::maadi());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QObject* drawer = view.root->findChild<QObject*>("transfer-drawer");
      ASSERT_TRUE(drawer);
      QMetaObject::invokeMethod(drawer, "show", Q_ARG(QVariant, QString::fromStdString(mock::mock_uuid("transfer:t6"))));
      view.pump(10);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/transfer-drawer-requested-" + tag + ".png"));
      QQuickItem* layer = view.harness.window()->contentItem();
      std::vector<QRectF> at;
      for (const char* name : {"transfer-step-cancel", "transfer-step-decline", "transfer-step-edit", "transfer-step-accept"}) {
        QQuickItem* step = palvo::testing::find_item(layer, name);
        ASSERT_TRUE(step && step->isVisible()) << name << " " << tag.toStdString();
        at.push_back(step->mapRectToScene(QRectF(0, 0, step->width(), step->height())));
      }
      const bool rtl = std::string_view(lang) == "ar";
      for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_EQ(at[i].top(), at[0].top()) << "step " << i << " stands on another row, " << tag.toStdString();
        EXPECT_TRUE(rtl ? at[i].right() <= at[i - 1].left() : at[i].left() >= at[i - 1].right())
            << "step " << i << " stands before the one it follows, " << tag.toStdString();
      }
      // The line ends at the panel's inner edge: the right in English, the left in Arabic.
      EXPECT_NEAR(rtl ? at.back().left() : at.back().right(), rtl ? 24 : 1440 - 24, 0.5) << tag.toStdString();
      // Tab meets them as they stand.
      QQuickItem* cancel = palvo::testing::find_item(layer, "transfer-step-cancel");
      view.harness.window()->requestActivate();
      cancel->forceActiveFocus(Qt::TabFocusReason);
      QStringList met;
      for (int i = 0; i < 3; ++i) {
        QTest::keyClick(view.harness.window(), Qt::Key_Tab);
        view.pump();
        QQuickItem* focus = view.harness.window()->activeFocusItem();
        met << (focus ? focus->objectName() : QString());
      }
      EXPECT_EQ(met.join(", ").toStdString(), "transfer-step-decline, transfer-step-edit, transfer-step-accept") << tag.toStdString();
    }
  }
}

TEST(StockPage, TheDrawerFollowsALanguageSwitch) {
  StockWorld w({"inventory.read", "inventory.transfers.read", "inventory.transfers.create",
                "inventory.transfers.edit", "inventory.transfers.delete"});
  StockView view(w);
  ASSERT_TRUE(view.load("InventoryTransfersPage"));
  scope_to(view, mock::SeedIds::zamalek());
  QObject* drawer = view.root->findChild<QObject*>("transfer-drawer");
  ASSERT_TRUE(drawer);
  QMetaObject::invokeMethod(drawer, "show", Q_ARG(QVariant, QString::fromStdString(mock::mock_uuid("transfer:t1"))));
  view.pump(10);
  const QString english = drawer->property("shown").toMap().value("statusLabel").toString();
  EXPECT_EQ(english, "Received");
  w.c->notifier(localeProvider).set("ar");
  view.pump(10);
  const QVariantMap arabic = drawer->property("shown").toMap();
  EXPECT_NE(arabic.value("statusLabel").toString(), english);
  EXPECT_FALSE(arabic.value("reference").toString().isEmpty());
}

TEST(StockPage, ExportButtonsOnTheListPages) {
  StockWorld w;
  for (const char* page : {"InventoryIngredientsPage", "InventoryCountsPage", "InventoryWastePage"}) {
    StockView view(w);
    ASSERT_TRUE(view.load(page));
    scope_to(view, mock::SeedIds::zamalek());
    const QString name = std::string_view(page) == "InventoryIngredientsPage" ? "ingredients-export"
                         : std::string_view(page) == "InventoryCountsPage"    ? "counts-export"
                                                                              : "waste-export";
    ASSERT_TRUE(view.find(name)) << page;
    EXPECT_TRUE(view.find(name)->isVisible()) << page;
  }
}

// What is typed on the settings page: a new category's name goes once it is
// added, and a threshold that is not a number is refused with the kit's text.
TEST(StockPage, SettingsTypedNameAndThreshold) {
  for (const char* lang : {"en", "ar"}) {
    StockWorld w({"inventory.read", "inventory.adjust", "inventory.items.create", "inventory.items.delete"});
    w.c->notifier(localeProvider).set(lang);
    StockView view(w);
    ASSERT_TRUE(view.load("InventorySettingsPage"));
    scope_to(view, mock::SeedIds::zamalek());
    auto* model = view.root->findChild<InventorySettingsModel*>();
    ASSERT_TRUE(model);
    view.harness.window()->requestActivate();
    const auto type = [&](const char* field, const char* text) {
      QQuickItem* box = text_box(view.find(field));
      ASSERT_TRUE(box) << field;
      box->forceActiveFocus();
      QTest::keyClick(view.harness.window(), Qt::Key_A, Qt::ControlModifier);
      for (const char* c = text; *c; ++c) QTest::keyClick(view.harness.window(), *c);
      view.pump();
    };

    // The packaging switch is announced with its category's name.
    QQuickItem* general = view.find("inv-category-packaging-" + QString::fromStdString(mock::InvIds::category("general")));
    ASSERT_TRUE(general);
    EXPECT_TRUE(general->property("label").toString().contains("General")) << lang;

    // The delete dialog judges the category by the list's fresh copy, not by what it was handed.
    QObject* page = view.root->objectName() == "inventorySettingsPage" ? view.root : view.root->findChild<QObject*>("inventorySettingsPage");
    QObject* dialog = view.root->findChild<QObject*>("inv-delete-category-dialog");
    ASSERT_TRUE(page && dialog);
    page->setProperty("deleting", QVariantMap{{"id", QString::fromStdString(mock::InvIds::category("bakery"))},
                                              {"name", "Bakery"},
                                              {"count", 0}});
    view.pump();
    EXPECT_TRUE(dialog->property("inUse").toBool()) << lang;
    // A category without ingredients: the question and its buttons, with no
    // room kept for the move-to choice it does not need.
    page->setProperty("deleting", QVariantMap{{"id", "no-such-category"}, {"name", "Empty"}, {"count", 0}});
    QMetaObject::invokeMethod(dialog, "open");
    view.pump();
    EXPECT_FALSE(dialog->property("inUse").toBool()) << lang;
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/settings-delete-empty-category-" + lang + ".png"));
    QMetaObject::invokeMethod(dialog, "close");
    view.pump();

    type("inv-settings-new-name", "Syrups");
    EXPECT_TRUE(view.find("inv-settings-add")->isEnabled());
    QTest::keyClick(view.harness.window(), Qt::Key_Return);
    view.pump(10);
    int named = 0;
    for (const auto& r : w.db->table("ingredient_categories").view()) named += mock::text_of(r, "name") == "Syrups";
    EXPECT_EQ(named, 1) << lang;
    EXPECT_EQ(view.find("inv-settings-new-name")->property("value").toString(), "") << lang;

    type("inv-settings-pct", "abc");
    QMetaObject::invokeMethod(view.find("inv-settings-save"), "clicked");
    view.pump(10);
    EXPECT_EQ(model->thresholdError(),
              std::string_view(lang) == "en" ? QString("\"abc\" isn't a number") : QString("\"\u2068abc\u2069\" ليس رقمًا"));
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/settings-threshold-error-" + lang + ".png"));
  }
}

}  // namespace
}  // namespace palvo::app::inventory
