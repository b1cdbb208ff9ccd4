// The schedule page loaded offscreen over the team demo on the seeded first
// week of October at Zamalek: the week bar, the grid with its pinned names,
// open shifts and legend, the holidays panel; the write controls follow the
// rights; a language switch keeps the shown week; screenshots in both themes
// and both languages, with the publish confirmation and an open shift's menu.
#include "team_world.h"
#include "schedule/schedule_page_model.h"

#include "palvo/app/design/theme.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/reader_list.h"
#include "palvo/testing/qml_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QRegularExpression>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace palvo::app::team::schedule_page {
namespace {

using team::testing::TeamWorld;

constexpr int64_t kDemoNow = 1'791'442'800'000;  // 2026-10-08 07:00 UTC

struct ScheduleWorld : TeamWorld {
  explicit ScheduleWorld(mock::Persona p = mock::Persona::owner, const std::string& lang = "en") : TeamWorld(p, lang) {
    clock.set_now(kDemoNow);
    container->override_value(zoneRulesProvider, app::testing::native_rules());
    container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
    settle();
  }
};

class ScheduleView : public app::testing::PageView {
 public:
  explicit ScheduleView(TeamWorld& w)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team}) {}
  QQuickItem* load(int width = 1440, int height = 1500) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team",
                                  QByteArray("DashOverlayMirroring {} SchedulePage { anchors.fill: parent }")),
                          width, height);
  }
};

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

QString id_of(const char* label) { return QString::fromStdString(mock::SeedIds::employee(label)); }

TEST(SchedulePageView, ShowsTheWeekAndItsControlsByRights) {
  {
    ScheduleWorld w;
    ScheduleView view(w);
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.find("schedule-grid"));
    EXPECT_TRUE(view.find("schedule-grid")->isVisible());
    // The day editor, the preferences and the open shifts' menu wait for their first opening.
    for (const char* closed : {"dayEditor", "preferencesDialog", "open-post-menu"})
      EXPECT_FALSE(view.root->findChild<QObject*>(closed)) << closed;
    EXPECT_TRUE(view.find("schedule-week-bar")->isVisible());
    EXPECT_TRUE(view.find("schedule-row-" + id_of("A7")));
    EXPECT_TRUE(view.find("schedule-holidays")->isVisible());
    EXPECT_TRUE(view.find("holiday-make-2026-10-06")->isVisible());
    EXPECT_FALSE(view.find("schedule-publish")->isVisible());  // published already
    EXPECT_TRUE(view.find("schedule-edit-pattern")->isVisible());
    {
      // The link to the shift patterns is reached from the keyboard; Enter opens them.
      std::vector<std::string> went;
      w.container->notifier(routerLocationProvider).set_navigator(&went, [&](const std::string& to) { went.push_back(to); });
      QQuickItem* link = view.find("schedule-edit-pattern");
      // Its words are underlined body text in the primary text colour.
      QQuickItem* words = link->property("contentItem").value<QQuickItem*>();
      ASSERT_TRUE(words);
      EXPECT_EQ(words->property("color").value<QColor>(), view.theme()->property("textPrimary").value<QColor>());
      EXPECT_TRUE(words->property("font").value<QFont>().underline());
      link->forceActiveFocus(Qt::TabFocusReason);
      EXPECT_TRUE(link->hasActiveFocus());
      QTest::keyClick(link->window(), Qt::Key_Return);
      view.pump();
      w.container->notifier(routerLocationProvider).clear_navigator(&went);
      EXPECT_EQ(went, std::vector<std::string>{"/staff/shifts"});
    }
    // A week ahead is a draft with its publish button.
    QMetaObject::invokeMethod(view.find("schedule-next-week"), "clicked");
    view.pump();
    EXPECT_TRUE(view.find("schedule-publish")->isVisible());
    EXPECT_TRUE(view.find("schedule-this-week")->isVisible());
  }
  {
    ScheduleWorld w(mock::Persona::manager);
    ScheduleView view(w);
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.find("schedule-grid"));
    EXPECT_FALSE(view.find("holiday-make-2026-10-06")->isVisible());
  }
}

TEST(SchedulePageView, ALanguageSwitchKeepsTheShownWeek) {
  ScheduleWorld w;
  ScheduleView view(w);
  ASSERT_TRUE(view.load());
  QMetaObject::invokeMethod(view.find("schedule-next-week"), "clicked");
  view.pump();
  const QString range = view.find("schedule-range")->property("text").toString();
  w.container->notifier(localeProvider).set("ar");
  view.pump();
  EXPECT_TRUE(view.find("schedule-grid")->isVisible());
  EXPECT_TRUE(view.find("schedule-publish")->isVisible());
  EXPECT_NE(view.find("schedule-range")->property("text").toString(), range);  // the same week, in Arabic
  EXPECT_TRUE(view.find("schedule-this-week")->isVisible());
}

TEST(SchedulePageView, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ScheduleWorld w(mock::Persona::owner, lang);
      ScheduleView view(w);
      // Tall enough for the whole page: suggestions, holidays and the fairness card under the grid.
      ASSERT_TRUE(view.load(1440, 2700));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.find("fairness-card") && view.find("fairness-card")->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/schedule-" + tag + ".png"));

      auto* post = view.find("open-post-2026-10-09");
      ASSERT_TRUE(post);
      QMetaObject::invokeMethod(post, "clicked");
      auto* menu = view.root->findChild<QObject*>("open-post-menu");
      ASSERT_TRUE(menu);
      ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 3000));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/schedule-post-open-" + tag + ".png"));
      QMetaObject::invokeMethod(menu, "close");
      view.pump();

      // The chef's preferences with their history.
      ASSERT_TRUE(view.find("prefs-of-" + id_of("A16")));
      QMetaObject::invokeMethod(view.find("prefs-of-" + id_of("A16")), "clicked");
      view.pump();
      auto* prefsDialog = view.root->findChild<QObject*>("preferencesDialog");
      ASSERT_TRUE(prefsDialog);
      ASSERT_TRUE(prefsDialog->property("visible").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/schedule-prefs-" + tag + ".png"));
      QMetaObject::invokeMethod(prefsDialog, "close");
      view.pump();

      // The coverage card, switched on.
      QMetaObject::invokeMethod(view.find("schedule-coverage-toggle"), "clicked");
      view.pump();
      EXPECT_TRUE(view.find("coverage-card") && view.find("coverage-card")->isVisible());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/schedule-coverage-" + tag + ".png"));
      QMetaObject::invokeMethod(view.find("schedule-coverage-toggle"), "clicked");
      view.pump();

      // A7's double shift in the day editor, the evening's times open.
      ASSERT_TRUE(view.find("schedule-cell-" + id_of("A7") + "|2026-10-05"));
      QMetaObject::invokeMethod(view.find("schedule-cell-" + id_of("A7") + "|2026-10-05"), "opened");
      view.pump();
      auto* editor = view.root->findChild<QObject*>("dayEditor");
      ASSERT_TRUE(editor);
      ASSERT_TRUE(editor->property("visible").toBool());
      auto* day = editor->findChild<QObject*>();
      for (QObject* o : editor->findChildren<QObject*>())
        if (std::string(o->metaObject()->className()).find("DayEditorModel") != std::string::npos) day = o;
      ASSERT_TRUE(day);
      QMetaObject::invokeMethod(day, "openTimes", Q_ARG(QString, QString::fromStdString(mock::TeamSeedIds::work_shift("cafe", "evening"))));
      QMetaObject::invokeMethod(day, "setTimes", Q_ARG(QString, QStringLiteral("14:00")), Q_ARG(QString, QStringLiteral("22:00")));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/schedule-day-" + tag + ".png"));
      // The morning's hand-over panel, a colleague picked.
      QMetaObject::invokeMethod(day, "openMove", Q_ARG(QString, QString::fromStdString(mock::TeamSeedIds::work_shift("cafe", "morning"))));
      view.pump();
      const QVariantList colleagues = day->property("moveOptions").toList();
      ASSERT_FALSE(colleagues.isEmpty());
      day->setProperty("moveTarget", colleagues.front().toMap().value("value"));
      view.pump();
      EXPECT_FALSE(day->property("moveFor").toString().isEmpty());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/schedule-day-move-" + tag + ".png"));
      // The panel's close mark is the one way out on screen (no worded Close
      // button beside the day's actions); Escape closes it as well.
      auto* editor_item = qobject_cast<QQuickItem*>(editor->property("contentItem").value<QObject*>());
      ASSERT_TRUE(editor_item);
      QObject* close_mark = editor->property("header").value<QQuickItem*>()->findChild<QObject*>("dialogClose");
      ASSERT_TRUE(close_mark);
      const QString close_word = close_mark->property("label").toString();
      EXPECT_FALSE(close_word.isEmpty());
      for (QQuickItem* b : editor_item->findChildren<QQuickItem*>())
        if (std::string(b->metaObject()->className()).find("DashButton") != std::string::npos)
          EXPECT_NE(b->property("text").toString(), close_word) << tag.toStdString();
      for (const bool by_escape : {false, true}) {
        if (by_escape) {
          QMetaObject::invokeMethod(editor, "openFor", Q_ARG(QVariant, id_of("A7")), Q_ARG(QVariant, QStringLiteral("2026-10-05")),
                                    Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::zamalek())));
          view.pump();
          ASSERT_TRUE(editor->property("visible").toBool());
          QTest::keyClick(view.harness.window(), Qt::Key_Escape);
        } else {
          EXPECT_TRUE(close_mark->property("visible").toBool());
          QMetaObject::invokeMethod(close_mark, "clicked");
        }
        view.pump();
        EXPECT_FALSE(editor->property("visible").toBool()) << (by_escape ? "Escape" : "close mark") << " " << tag.toStdString();
      }

      QMetaObject::invokeMethod(view.find("schedule-next-week"), "clicked");
      view.pump();
      QMetaObject::invokeMethod(view.find("schedule-publish"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/schedule-publish-" + tag + ".png"));
    }
  }
}

// In a short window most rows stand below the page's sight: the rows in sight
// show the next week with its first frame, the others take it soon after, and
// a row scrolled into view shows it at once.
TEST(SchedulePageView, RowsOutOfSightTakeTheNextWeekToo) {
  ScheduleWorld w;
  ScheduleView view(w);
  ASSERT_TRUE(view.load(1440, 640));
  QObject* vm = nullptr;
  for (QObject* o : view.root->findChildren<QObject*>())
    if (std::string(o->metaObject()->className()).find("SchedulePageModel") != std::string::npos) vm = o;
  ASSERT_TRUE(vm);
  auto* rows = vm->property("rows").value<QObject*>();
  ASSERT_TRUE(rows);
  const int count = rows->property("count").toInt();
  ASSERT_GT(count, 6);
  const auto row_id = [&](int i) {
    return rows->property("count").toInt() > i
               ? qobject_cast<QAbstractItemModel*>(rows)->index(i, 0).data(Qt::UserRole + 1).toString()
               : QString();
  };
  const auto shows = [&](int i, const QString& week) { return view.find("schedule-cell-" + row_id(i) + "|" + week) != nullptr; };
  const QString first_week = vm->property("week").toString();
  EXPECT_TRUE(shows(0, first_week));
  EXPECT_TRUE(shows(count - 1, first_week));

  QMetaObject::invokeMethod(view.find("schedule-next-week"), "clicked");
  view.pump();
  const QString next_week = vm->property("week").toString();
  ASSERT_NE(next_week, first_week);
  EXPECT_TRUE(shows(0, next_week));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows(count - 1, next_week); }, 3000));
  for (int i = 0; i < count; ++i) EXPECT_TRUE(shows(i, next_week)) << i;

  // Back a week with the page scrolled to its last row: that row shows it at once.
  auto* page = qobject_cast<QQuickItem*>(view.find("schedulePage"));
  ASSERT_TRUE(page);
  QQuickItem* last = view.find("schedule-row-" + row_id(count - 1));
  ASSERT_TRUE(last);
  QMetaObject::invokeMethod(view.find("schedule-prev-week"), "clicked");
  view.pump();
  page->setProperty("contentY", last->mapToItem(page->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y());
  EXPECT_TRUE(shows(count - 1, first_week));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows(0, first_week); }, 3000));
}

// A person's row is as tall as the days it shows now: going to a week of
// fewer shifts a row grows shorter again, and coming back it grows.
TEST(SchedulePageView, ARowTakesTheHeightOfTheWeekItShows) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    const bool dark = std::string(lang) == "ar";
    ScheduleWorld w(mock::Persona::owner, lang);
    ScheduleView view(w);
    ASSERT_TRUE(view.load(1440, 1500));
    if (dark) view.theme()->setMode(design::Theme::Mode::Dark);
    const auto rows_now = [&] {
      std::map<QString, qreal> heights;
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->objectName().startsWith("schedule-row-")) {
          qreal tallest = 0;
          std::function<void(QQuickItem*)> cells = [&](QQuickItem* c) {
            if (c->objectName().startsWith("schedule-cell-")) tallest = std::max(tallest, c->implicitHeight());
            for (const auto children = c->childItems(); QQuickItem* child : children) cells(child);
          };
          cells(item);
          EXPECT_DOUBLE_EQ(item->height(), std::max(item->property("base").toReal(), tallest + 8))
              << item->objectName().toStdString();
          heights[item->objectName()] = item->height();
        }
        for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
      };
      walk(view.root);
      return heights;
    };
    const auto first = rows_now();
    ASSERT_FALSE(first.empty());
    QMetaObject::invokeMethod(view.find("schedule-next-week"), "clicked");
    view.pump();
    const auto next = rows_now();
    EXPECT_TRUE(view.harness.save_png(
        shots_dir() + QStringLiteral("/schedule-next-week-%1-%2.png").arg(dark ? "dark" : "light", lang)));
    QMetaObject::invokeMethod(view.find("schedule-prev-week"), "clicked");
    view.pump();
    const auto again = rows_now();
    EXPECT_EQ(again, first);
    int changed = 0;
    for (const auto& [row, height] : first) changed += next.count(row) && next.at(row) != height;
    EXPECT_GT(changed, 0) << "some row is taller one week than the other";
  }
}

QQuickItem* focused(ScheduleView& view) { return view.harness.window()->activeFocusItem(); }

// The keyboard reaches what the pointer presses: Tab goes from a person's
// preferences button on to their days in date order, each with its ring,
// and Enter opens the day; in an open shift's menu Tab reaches each shift
// of the day and Enter posts it.
TEST(SchedulePageView, TheKeyboardOpensADayAndPostsAnOpenShift) {
  ScheduleWorld w;
  ScheduleView view(w);
  ASSERT_TRUE(view.load());
  QQuickWindow* window = view.harness.window();
  QQuickItem* prefs = view.find("prefs-of-" + id_of("A7"));
  ASSERT_TRUE(prefs);
  prefs->forceActiveFocus(Qt::TabFocusReason);
  for (const char* date : {"2026-10-03", "2026-10-04"}) {
    QTest::keyClick(window, Qt::Key_Tab);
    view.pump();
    ASSERT_TRUE(focused(view));
    EXPECT_EQ(focused(view)->objectName(), "schedule-cell-" + id_of("A7") + "|" + date);
    auto* ring = focused(view)->property("ring").value<QQuickItem*>();
    ASSERT_TRUE(ring) << date;
    EXPECT_TRUE(ring->isVisible()) << date;
  }
  auto* editor = view.root->findChild<QObject*>("dayEditor");
  EXPECT_FALSE(editor && editor->property("visible").toBool());
  QTest::keyClick(window, Qt::Key_Return);
  view.pump();
  editor = view.root->findChild<QObject*>("dayEditor");
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->property("visible").toBool());
  QTest::keyClick(window, Qt::Key_Escape);
  view.pump();
  EXPECT_FALSE(editor->property("visible").toBool());

  QQuickItem* day = view.find("schedule-open-2026-10-09");
  ASSERT_TRUE(day);
  const auto chips = [&] {
    int n = 0;
    for (const auto children = day->childItems(); QQuickItem* i : children)
      if (i->isVisible() && i->objectName().startsWith("open-chip-")) ++n;
    return n;
  };
  const int before = chips();
  QMetaObject::invokeMethod(view.find("open-post-2026-10-09"), "clicked");
  auto* menu = view.root->findChild<QObject*>("open-post-menu");
  ASSERT_TRUE(menu);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 3000));
  view.pump();
  for (int i = 0; i < 6 && !(focused(view) && focused(view)->objectName().startsWith("offer-")); ++i) {
    QTest::keyClick(window, Qt::Key_Tab);
    view.pump();
  }
  ASSERT_TRUE(focused(view));
  ASSERT_TRUE(focused(view)->objectName().startsWith("offer-")) << focused(view)->objectName().toStdString();
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("opened").toBool(); }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { view.pump(); return chips() == before + 1; }, 3000)) << chips() << " after " << before;
  EXPECT_EQ(w.notices->successes.back(), "Open shift posted");
}

// The pointer lights the day under it (and no other) and a click opens that
// person's day, in either reading direction; between two days nothing is lit
// and a click opens nothing.
TEST(SchedulePageView, ThePointerLightsAndOpensTheDayUnderIt) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ScheduleWorld w(mock::Persona::owner, lang);
    ScheduleView view(w);
    ASSERT_TRUE(view.load());
    QQuickWindow* window = view.harness.window();
    const QString row = id_of("A7");
    QQuickItem* cell = view.find("schedule-cell-" + row + "|2026-10-05");
    QQuickItem* before = view.find("schedule-cell-" + row + "|2026-10-04");
    QQuickItem* after = view.find("schedule-cell-" + row + "|2026-10-06");
    ASSERT_TRUE(cell && before && after);
    const QColor lit = view.theme()->property("surfaceSunken").value<QColor>();
    const auto is_lit = [&](QQuickItem* c) { return c->property("color").value<QColor>() == lit; };

    // Between two days, in the gap at the cell's reading-start edge.
    const QRectF c = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
    const QPointF gap(std::string(lang) == "ar" ? c.right() + 2 : c.left() - 2, c.center().y());
    QTest::mouseMove(window, gap.toPoint());
    view.pump();
    EXPECT_FALSE(is_lit(cell) || is_lit(before) || is_lit(after));
    QTest::mouseClick(window, Qt::LeftButton, {}, gap.toPoint());
    view.pump();
    auto* editor = view.root->findChild<QObject*>("dayEditor");
    EXPECT_FALSE(editor && editor->property("visible").toBool());

    QTest::mouseMove(window, c.center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return is_lit(cell); }, 3000));
    EXPECT_FALSE(is_lit(before) || is_lit(after));
    QTest::mouseClick(window, Qt::LeftButton, {}, c.center().toPoint());
    view.pump();
    editor = view.root->findChild<QObject*>("dayEditor");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->property("visible").toBool());
    QObject* day = nullptr;
    for (QObject* o : editor->findChildren<QObject*>())
      if (std::string(o->metaObject()->className()).find("DayEditorModel") != std::string::npos) day = o;
    ASSERT_TRUE(day);
    EXPECT_EQ(day->property("employeeId").toString(), row);
    EXPECT_EQ(day->property("date").toString(), QStringLiteral("2026-10-05"));
  }
}

// Right to left the week's controls start 16 from the bar's right edge, as
// they start 16 from its left in English, and the pinned column's texts
// stand at its right side, names in any script included.
TEST(SchedulePageView, InArabicTheWeekAndTheNamesStartAtTheRight) {
  for (const char* lang : {"en", "ar"}) {
    const bool rtl = std::string(lang) == "ar";
    ScheduleWorld w(mock::Persona::owner, lang);
    ScheduleView view(w);
    ASSERT_TRUE(view.load());
    QQuickItem* bar = view.find("schedule-week-bar");
    QQuickItem* group = view.find("schedule-week-group");
    ASSERT_TRUE(bar && group);
    const QRectF g = group->mapRectToItem(bar, QRectF(0, 0, group->width(), group->height()));
    if (rtl) EXPECT_NEAR(bar->width() - g.right(), 16, 0.5) << lang;
    else EXPECT_NEAR(g.left(), 16, 0.5) << lang;
    QQuickItem* grid = view.find("schedule-grid");
    QQuickItem* head = view.find("schedule-name-head");
    QQuickItem* name = view.find("schedule-name-" + id_of("A7"));
    ASSERT_TRUE(grid && head && name);
    const QRectF h = head->mapRectToItem(grid, QRectF(0, 0, head->width(), head->height()));
    if (rtl) EXPECT_NEAR(grid->width() - h.right(), 16, 0.5) << lang;
    else EXPECT_NEAR(h.left(), 16, 0.5) << lang;
    EXPECT_EQ(name->property("effectiveHorizontalAlignment").toInt(), rtl ? Qt::AlignRight : Qt::AlignLeft) << lang;
  }
}

// A shift's words stand inside its cell with room at both edges, in a
// narrow window (where a column is at its least) and a wide one, in both
// languages: a 12-hour run ("07:00 ص – 03:00 م") goes onto a second line
// after its dash rather than running from edge to edge of the cell, and no
// words are cut short.
TEST(SchedulePageView, AShiftsWordsStandInsideItsCell) {
  for (const char* lang : {"en", "ar"}) {
    for (const int width : {600, 1440}) {
      for (const bool dark : {false, true}) {
        SCOPED_TRACE(std::string(lang) + " " + std::to_string(width) + (dark ? " dark" : " light"));
        ScheduleWorld w(mock::Persona::owner, lang);
        ScheduleView view(w);
        ASSERT_TRUE(view.load(width, 1500));
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump();
        int texts = 0, wrapped = 0;
        std::function<void(QQuickItem*, QQuickItem*)> walk = [&](QQuickItem* item, QQuickItem* cell) {
          if (!item->isVisible()) return;
          if (item->objectName().startsWith("schedule-cell-")) cell = item;
          if (cell != nullptr && item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
            const QRectF r = item->mapRectToItem(cell, QRectF(0, 0, item->width(), item->height()));
            const qreal painted = item->property("contentWidth").toReal();
            const qreal left = r.left() + (item->width() - std::min(painted, item->width())) / 2;
            const QString words = item->property("text").toString();
            EXPECT_LE(painted, item->width() + 0.5) << words.toStdString();
            // Nothing of it is cut: no run elided ("07:00 ص – …") or past its last line.
            EXPECT_FALSE(item->property("truncated").toBool()) << "cut: " << words.toStdString();
            EXPECT_GE(left, 4) << words.toStdString();
            EXPECT_LE(left + std::min(painted, item->width()), cell->width() - 4) << words.toStdString();
            ++texts;
            if (item->property("lineCount").toInt() > 1) ++wrapped;
          }
          for (const auto children = item->childItems(); QQuickItem* child : children) walk(child, cell);
        };
        walk(view.root, nullptr);
        EXPECT_GT(texts, 0);
        // The narrow Arabic week has runs too long for one line of their cell.
        if (width == 600 && std::string(lang) == "ar") EXPECT_GT(wrapped, 0);
        if (width == 600)
          EXPECT_TRUE(view.harness.save_png(
              shots_dir() + QStringLiteral("/schedule-cells-narrow-%1-%2.png").arg(dark ? "dark" : "light", lang)));
      }
    }
  }
}

// Words as a reader hears them: the marks and isolates that order them on
// screen left out, plain spaces for the unbreaking ones.
QString plain(QString shown) {
  shown.remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u2066-\u2069]")));
  shown.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
  return shown;
}

// Each day button keeps its name ("Edit Ahmed Samir's day, 02 Jan 2027") and
// says what the day holds as its description: each shift with its times (and
// leave, another branch, the next day), else that there is none or a day off,
// in the plain words of the page's language.
TEST(SchedulePageView, EachDayButtonSaysWhatTheDayHolds) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ScheduleWorld w(mock::Persona::owner, lang);
    ScheduleView view(w);
    ASSERT_TRUE(view.load());
    const auto words = w.container->read(wordsProvider);
    const QString on_leave = QString::fromStdString(words->text("kelmoOps.onLeave", ""));
    int cells = 0, with_shift = 0, without = 0;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->objectName().startsWith("schedule-cell-")) {
        ++cells;
        const QVariantMap day = item->property("day").toMap();
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(read);
        const QString name = read->text(QAccessible::Name), description = read->text(QAccessible::Description);
        const std::string where = item->objectName().toStdString() + ": " + description.toStdString();
        EXPECT_EQ(name, day.value("label").toString()) << where;
        EXPECT_FALSE(description.isEmpty()) << where;
        EXPECT_EQ(description, plain(description)) << where;
        const QString empty = day.value("empty").toString();
        if (!empty.isEmpty()) {
          ++without;
          EXPECT_TRUE(description.startsWith(empty)) << where;
        }
        const QVariantList entries = day.value("entries").toList();
        if (!entries.isEmpty()) ++with_shift;
        for (const QVariant& e : entries) {
          const QVariantMap shift = e.toMap();
          EXPECT_TRUE(description.contains(shift.value("name").toString())) << where;
          EXPECT_TRUE(description.contains(plain(shift.value("times").toString()))) << where;
          if (shift.value("leave").toBool()) EXPECT_TRUE(description.contains(on_leave)) << where;
        }
        return;
      }
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(view.find("schedule-grid"));
    EXPECT_GT(cells, 7);
    EXPECT_GT(with_shift, 0);
    EXPECT_GT(without, 0);
  }
}

// The week bar's date field is named for what it picks; it holds no day, so
// its placeholder is no value to read after the name ("Go to a date: Go to a
// date").
TEST(SchedulePageView, GoToADateReadsAsWhatItPicks) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ScheduleWorld w(mock::Persona::owner, lang);
    ScheduleView view(w);
    ASSERT_TRUE(view.load());
    QQuickItem* field = view.find("schedule-go-to-date");
    ASSERT_TRUE(field);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(palvo::testing::find_item(field, "dateTrigger"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::ComboBox);
    EXPECT_EQ(read->text(QAccessible::Name).toStdString(), w.container->read(wordsProvider)->text("kelmoOps.goToDate", ""));
  }
}

// The fairness card's tables read as tables, cell by cell: by gender, and by
// branch with a head over each of its five columns (the state's too, which
// shows no words over its pills), and under them every branch's name, gap,
// accepted and by-default figures as they show (without their marks), and
// its state as its pills say it, or even.
TEST(SchedulePageView, TheFairnessTablesReadCellByCell) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ScheduleWorld w(mock::Persona::owner, lang);
    ScheduleView view(w);
    ASSERT_TRUE(view.load(1440, 2400));
    QQuickItem* branches = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      view.pump();
      branches = view.find("fairness-branches");
      return branches && branches->isVisible() && branches->childItems().size() > 2;
    }, 5000));
    const auto words = w.container->read(wordsProvider);
    const QString even = QString::fromStdString(words->text("kelmo.fair", ""));
    const QString uneven = QString::fromStdString(words->text("kelmo.flagged", ""));
    // What the bus holds under the group: each cell's role and name, in order.
    QStringList heads, cells;
    std::function<void(QAccessibleInterface*)> read = [&](QAccessibleInterface* at) {
      for (int i = 0; i < at->childCount(); ++i) {
        QAccessibleInterface* c = at->child(i);
        if (c == nullptr) continue;
        if (c->role() == QAccessible::ColumnHeader) heads << c->text(QAccessible::Name);
        else if (c->role() == QAccessible::Cell) cells << c->text(QAccessible::Name);
        else read(c);
      }
    };
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(branches);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->role(), QAccessible::Table);
    EXPECT_EQ(group->text(QAccessible::Name).toStdString(), words->text("kelmo.byBranch", ""));
    read(group);
    EXPECT_EQ(heads.size(), 5) << heads.join(" | ").toStdString();
    EXPECT_EQ(heads.value(4).toStdString(), words->text("kelmo.state", ""));
    for (const QString& h : heads) EXPECT_FALSE(h.isEmpty());
    QAccessibleInterface* genders = QAccessible::queryAccessibleInterface(view.find("fairness-genders"));
    ASSERT_TRUE(genders);
    EXPECT_EQ(genders->role(), QAccessible::Table) << "the gender grid reads as no table";
    EXPECT_EQ(genders->text(QAccessible::Name).toStdString(), words->text("kelmo.byGender", ""));
    // The rows as drawn: every text of a branch's row and its state.
    QStringList drawn;
    int rows = 0;
    for (QQuickItem* row : branches->childItems()) {
      const QVariantMap data = row->property("modelData").toMap();
      if (data.isEmpty()) continue;
      ++rows;
      for (const QVariant& cell : data.value("cells").toList()) drawn << plain(cell.toString());
      QStringList state;
      if (data.value("flagged").toBool()) state << uneven;
      if (data.value("frozen").toBool()) state << QString::fromStdString(words->text("kelmo.frozen", ""));
      drawn << (state.isEmpty() ? even : state.join(std::string(lang) == "ar" ? QStringLiteral("\u060C ") : QStringLiteral(", ")));
    }
    ASSERT_GT(rows, 0);
    EXPECT_EQ(cells.join(" | ").toStdString(), drawn.join(" | ").toStdString());
    for (const QString& c : cells) EXPECT_EQ(c, plain(c));
  }
}

// The week's open shifts and the roster's suggestions read to a screen
// reader as lists: each open shift with its words and its day (the chip
// stands in the day's column, which a reader does not see), each suggestion
// with every word its row shows, in plain words, in both languages.
TEST(SchedulePageView, TheOpenShiftsAndTheSuggestionsReadAsLists) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ScheduleWorld w(mock::Persona::owner, lang);
    ScheduleView view(w);
    ASSERT_TRUE(view.load(1440, 2400));
    auto* vm = view.find("schedulePage")->findChild<SchedulePageModel*>();
    ASSERT_TRUE(vm);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          view.pump();
          return vm->suggestionsState() == "list" && view.find("schedule-open-row");
        },
        5000));
    const auto words = w.container->read(wordsProvider);
    const QString separator = std::string(lang) == "ar" ? QStringLiteral("\u060C ") : QStringLiteral(", ");
    // Open shifts: every chip of the week, day by day.
    QStringList open;
    for (const QVariant& day : vm->openRow())
      for (const QVariant& chip : day.toMap().value("chips").toList())
        open << plain(chip.toMap().value("label").toString());
    ASSERT_GE(open.size(), 1) << "the demo's week holds an open shift";
    const auto chips = app::testing::read_list(view.find("schedule-open-row"));
    EXPECT_EQ(chips.role, QAccessible::List);
    EXPECT_EQ(chips.name.toStdString(), words->text("kelmo.openShifts", ""));
    ASSERT_EQ(chips.rows.size(), open.size()) << chips.rows.join(" | ").toStdString();
    for (qsizetype i = 0; i < open.size(); ++i) {
      EXPECT_TRUE(chips.rows[i].startsWith(open[i] + separator)) << chips.rows[i].toStdString();
      EXPECT_GT(chips.rows[i].size(), open[i].size() + separator.size()) << "with its day";
      EXPECT_TRUE(app::testing::plain_words(chips.rows[i])) << chips.rows[i].toStdString();
    }
    // Suggestions: a row takes no press (its buttons do), and reads as its words.
    const QVariantList suggested = vm->suggestions();
    ASSERT_GE(suggested.size(), 2);
    const auto read = app::testing::read_list(view.find("schedule-suggestion-list"), QAccessible::StaticText);
    EXPECT_EQ(read.role, QAccessible::List);
    EXPECT_EQ(read.name.toStdString(), words->text("kelmo.suggestions", ""));
    ASSERT_EQ(read.rows.size(), suggested.size()) << read.rows.join(" | ").toStdString();
    for (qsizetype i = 0; i < suggested.size(); ++i) {
      const QVariantMap row = suggested[i].toMap();
      EXPECT_EQ(read.rows[i],
                QStringList({plain(row.value("title").toString()), plain(row.value("subtitle").toString()),
                             plain(row.value("confidence").toString())})
                    .join(separator));
      EXPECT_TRUE(app::testing::plain_words(read.rows[i])) << read.rows[i].toStdString();
    }
  }
}

// A narrow window scrolls the dates sideways under the pinned names, and a
// suggestion's buttons go under its texts, at the end side (the left in Arabic).
TEST(SchedulePageView, ANarrowWindowInArabic) {
  ScheduleWorld w(mock::Persona::owner, "ar");
  ScheduleView view(w);
  ASSERT_TRUE(view.load(600, 2400));
  EXPECT_TRUE(view.find("schedule-grid")->isVisible());
  std::function<QQuickItem*(QQuickItem*, const QString&)> first = [&](QQuickItem* item, const QString& prefix) -> QQuickItem* {
    if (item == nullptr) return nullptr;
    if (item->isVisible() && item->objectName().startsWith(prefix)) return item;
    for (const auto children = item->childItems(); QQuickItem* child : children)
      if (QQuickItem* found = first(child, prefix)) return found;
    return nullptr;
  };
  QQuickItem* accept = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { view.pump(); return (accept = first(view.root, "suggestion-accept-")) != nullptr; }, 3000));
  QQuickItem* row = first(view.root, "suggestion-");
  ASSERT_TRUE(row);
  const QRectF a = accept->mapRectToItem(row, QRectF(0, 0, accept->width(), accept->height()));
  EXPECT_GT(a.top(), 40) << "under the tile and texts";
  EXPECT_LT(a.left(), row->width() / 2) << "at the end side";
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/schedule-narrow-ar.png"));
}

}  // namespace
}  // namespace palvo::app::team::schedule_page
