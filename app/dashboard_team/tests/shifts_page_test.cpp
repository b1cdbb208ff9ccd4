// The work shifts page loaded offscreen over the team demo: the seeded shifts
// and the weekly roster show, the write controls follow the rights, and
// screenshots of the page, its dialog and a cell's menu are saved in both
// themes and both languages.
#include "team_world.h"

#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/reader_list.h"
#include "palvo/testing/qml_harness.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QTest>
#include <QQuickItem>

namespace palvo::app::team::shifts_page {
namespace {

using team::testing::TeamWorld;

class ShiftsView : public app::testing::PageView {
 public:
  explicit ShiftsView(TeamWorld& w)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team}) {}
  QQuickItem* load(int width = 1440, int height = 1400) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team",
                                  QByteArray("DashOverlayMirroring {} WorkShiftsPage { anchors.fill: parent }")),
                          width, height);
  }
};

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

std::string first_person() { return mock::text_of(mock::team_roster().front().employee, "id").value_or(""); }

TEST(WorkShiftsPageView, ShowsTheShiftsAndTheRosterWithControlsByRights) {
  {
    TeamWorld w;
    ShiftsView view(w);
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.find("shifts-list"));
    EXPECT_TRUE(view.find("shifts-list")->isVisible());
    EXPECT_TRUE(view.find("shifts-new")->isVisible());
    const std::string morning = mock::TeamSeedIds::work_shift("cafe", "morning");
    EXPECT_TRUE(view.find(QString::fromStdString("shift-edit-" + morning))->isVisible());
    EXPECT_TRUE(view.find("roster-table")->isVisible());
    EXPECT_TRUE(view.find(QString::fromStdString("roster-" + first_person() + "-all")));
  }
  {
    TeamWorld w(mock::Persona::manager);
    ShiftsView view(w);
    ASSERT_TRUE(view.load());
    EXPECT_FALSE(view.find("shifts-new")->isVisible());
    const std::string morning = mock::TeamSeedIds::work_shift("cafe", "morning");
    EXPECT_FALSE(view.find(QString::fromStdString("shift-edit-" + morning))->isVisible());
  }
}

// The roster's people read to a screen reader as a list of its rows, each
// named by its person as the names column shows them (a day's cell names the
// person and the day), in both languages.
TEST(WorkShiftsPageView, TheRostersPeopleReadAsAListOfItsRows) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    TeamWorld w(mock::Persona::owner, lang);
    ShiftsView view(w);
    ASSERT_TRUE(view.load());
    QQuickItem* people = view.find("roster-people");
    ASSERT_TRUE(people);
    QStringList shown;
    for (const QQuickItem* row : people->childItems())
      if (const QString name = row->property("name").toString(); !name.isEmpty()) shown << name;
    ASSERT_GE(shown.size(), 3);
    const auto read = app::testing::read_list(people);
    EXPECT_EQ(read.role, QAccessible::List);
    EXPECT_EQ(read.name.toStdString(), w.container->read(wordsProvider)->text("staff.roster", ""));
    EXPECT_EQ(read.rows, shown);
  }
}

// An inactive shift's pill stands at the row's end on a wide window and wraps
// under the row on a phone-sized one.
TEST(WorkShiftsPageView, PillsWrapUnderTheRowOnAPhone) {
  const std::string morning = mock::TeamSeedIds::work_shift("cafe", "morning");
  for (const int width : {1440, 600}) {
    TeamWorld w(mock::Persona::owner, width == 600 ? "ar" : "en");
    mock::set_member(*w.db->table("work_shifts").find(morning), "is_active", palvo::json::Value(false));
    ShiftsView view(w);
    ASSERT_TRUE(view.load(width, 1400));
    QQuickItem* pills = view.find(QString::fromStdString("shift-pills-" + morning));
    ASSERT_TRUE(pills);
    EXPECT_EQ(pills->isVisible(), width == 600) << width;
    if (width == 600) {
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/shifts-phone-light-ar.png"));
    }
  }
}

// The every-day and clear shortcuts stand 12 beside the day chips, or 8 under
// them when the dialog is too narrow for both on one line.
TEST(WorkShiftsPageView, TheDayShortcutsStandBesideTheChipsOrEightBelow) {
  for (const int width : {1440, 420}) {
    TeamWorld w(mock::Persona::owner, width == 420 ? "ar" : "en");
    ShiftsView view(w);
    ASSERT_TRUE(view.load(width, 1400));
    // Opened as a person does, by the new-shift button: the dialog is made then.
    QMetaObject::invokeMethod(view.find("shifts-new"), "clicked");
    view.pump();
    auto* dialog = view.root->findChild<QObject*>("workShiftDialog");
    ASSERT_TRUE(dialog);
    auto* chips = view.root->findChild<QQuickItem*>("weekdayChips");
    auto* shortcuts = view.root->findChild<QQuickItem*>("weekdayShortcuts");
    ASSERT_TRUE(chips && shortcuts);
    if (width == 1440) {
      EXPECT_FALSE(shortcuts->parentItem()->property("shortcutsWrapped").toBool());
      EXPECT_NEAR(shortcuts->x(), chips->x() + chips->width() + 12, 0.5);
    } else {
      EXPECT_TRUE(shortcuts->parentItem()->property("shortcutsWrapped").toBool());
      EXPECT_NEAR(shortcuts->y(), chips->y() + chips->height() + 8, 0.5);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/shift-new-phone-light-ar.png"));
    }
  }
}

// The grid's one pointer handler and its keys: the pointer over a cell shows
// it pressable, and a press, Space or Enter on a cell opens the menu at it.
TEST(WorkShiftsPageView, ACellOpensItsMenuByPointerAndByKeys) {
  for (const char* how : {"press", "space", "enter"}) {
    SCOPED_TRACE(how);
    TeamWorld w;
    ShiftsView view(w);
    ASSERT_TRUE(view.load());
    auto* cell = view.find(QString::fromStdString("roster-" + first_person() + "-all"));
    auto* menu = view.root->findChild<QObject*>("rosterMenu");
    ASSERT_TRUE(cell && menu);
    // A rest day, shown without a fill until the pointer is over it.
    ASSERT_NE(cell->property("kind").toString(), QStringLiteral("own"));
    const QPoint at = cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint();
    if (std::string(how) == "press") {
      QTest::mouseMove(view.harness.window(), at);
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return cell->property("color").value<QColor>() == view.theme()->property("surfaceSunken").value<QColor>(); },
          3000));
      QTest::mouseClick(view.harness.window(), Qt::LeftButton, {}, at);
    } else {
      cell->forceActiveFocus();
      ASSERT_TRUE(cell->hasActiveFocus());
      QTest::keyClick(view.harness.window(), std::string(how) == "space" ? Qt::Key_Space : Qt::Key_Return);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 3000));
    EXPECT_EQ(menu->property("anchor").value<QQuickItem*>(), cell);
    // It offers the shifts the person may work, each to pick.
    const QString morning = QString::fromStdString("assign-" + mock::TeamSeedIds::work_shift("cafe", "morning"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return palvo::testing::find_item(view.harness.window()->contentItem(), morning) != nullptr; }, 3000));
  }
}

TEST(WorkShiftsPageView, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      ShiftsView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/shifts-" + tag + ".png"));

      // A new shift with a problem shown and its own times on one day.
      QMetaObject::invokeMethod(view.find("shifts-new"), "clicked");
      view.pump();
      auto* dialog = view.root->findChild<QObject*>("workShiftDialog");
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/shift-new-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("shift-save"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/shift-problems-" + tag + ".png"));
      QMetaObject::invokeMethod(dialog, "close");
      view.pump();

      // Editing the seeded Morning.
      const std::string morning = mock::TeamSeedIds::work_shift("cafe", "morning");
      QMetaObject::invokeMethod(dialog, "openFor", Q_ARG(QVariant, QString::fromStdString(morning)));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/shift-edit-" + tag + ".png"));
      QMetaObject::invokeMethod(dialog, "close");
      view.pump();

      // A cell's menu in the weekly roster.
      auto* cell = view.find(QString::fromStdString("roster-" + first_person() + "-1"));
      ASSERT_TRUE(cell);
      auto* menu = view.root->findChild<QObject*>("rosterMenu");
      ASSERT_TRUE(menu);
      QMetaObject::invokeMethod(cell, "openMenu");
      ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 3000));
      EXPECT_EQ(menu->property("anchor").value<QQuickItem*>(), cell);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/roster-menu-" + tag + ".png"));
      QMetaObject::invokeMethod(menu, "close");
      view.pump();
    }
  }
}

}  // namespace
}  // namespace palvo::app::team::shifts_page
