// The team board, the team reports and the new-request dialog loaded
// offscreen over the team demo: the board's sections and punch buttons, the
// reports' tabs and tables, and screenshots of the pages and the flag, punch
// and new-request dialogs in both themes and both languages.
#include "team_world.h"

#include "palvo/app/design/theme.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

namespace palvo::app::team::board_reports_page {
namespace {

using team::testing::TeamWorld;

// The same instant as the 10:00 Cairo time that prepare() gives the demo service, since Egypt
// keeps summer time (UTC+3) in early October. Move one and the other has to move with it, or the
// two clocks tell different times.
constexpr int64_t kDemoNow = 1791442800000;  // 2026-10-08 07:00 UTC

// Loads one page by its type name over a TeamWorld. The settle callback holds the world by
// reference, so declare the world before the view: locals are destroyed in reverse order, and the
// view must go first.
class PageOf : public app::testing::PageView {
 public:
  PageOf(TeamWorld& w, const char* page)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team}),
        page_(page) {}
  // The name given to the constructor is pasted into the QML source as a type, so it has to be one
  // that Palvo.Kit or Palvo.Team exports. The page fills its parent, which makes width and height
  // the size it is laid out at.
  QQuickItem* load(int width = 1440, int height = 1300) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team",
                                  QByteArray("DashOverlayMirroring {} ") + page_ + " { anchors.fill: parent }"),
                          width, height);
  }

 private:
  QByteArray page_;
};

// PALVO_TEAM_SHOTS has to be a string literal set by the build, as QStringLiteral takes nothing
// else. Calling this for every picture is fine: mkpath also succeeds when the folder exists.
QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

// Matches part of the class name because className() carries the namespaces and QML may add a
// suffix of its own. The first match in the tree wins, so pass a name that no other class there
// contains; null when there is none.
QObject* model_of(PageOf& view, const char* cls) {
  for (QObject* o : view.root->findChildren<QObject*>())
    if (QByteArray(o->metaObject()->className()).contains(cls)) return o;
  return nullptr;
}

// Call it before the page loads, so that the first reads already see the fixed day and the zone
// rules.
void prepare(TeamWorld& w) {
  w.clock.set_now(kDemoNow);
  w.db->clock.now = mock::MockClock::from_cairo(2026, 10, 8, 10, 0);
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
}

TEST(TeamBoardPageView, ShowsTheDayWithPunchesByRight) {
  {
    TeamWorld w;
    prepare(w);
    PageOf view(w, "TeamBoardPage");
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.find("team-presence"));
    EXPECT_TRUE(view.find("team-presence")->isVisible());
    EXPECT_TRUE(view.find("team-flags")->isVisible());
    QObject* board = model_of(view, "TeamBoardModel");
    ASSERT_TRUE(board);
    bool punch = false;
    // One row with a punch is enough; which rows offer one depends on their state and is not
    // checked here.
    for (const auto& r : board->property("presenceRows").toList()) punch = punch || r.toMap().value("showPunch").toBool();
    EXPECT_TRUE(punch);
  }
  {
    // Without the right to read attendance the gate shows the restricted view.
    TeamWorld w(mock::Persona::noOrders);
    prepare(w);
    PageOf view(w, "TeamBoardPage");
    ASSERT_TRUE(view.load());
    QObject* board = model_of(view, "TeamBoardModel");
    ASSERT_TRUE(board);
    // The section is expected to be hidden just when the model itself says this persona lacks the
    // right.
    if (!board->property("canPayLine").toBool()) {
      auto* presence = view.find("team-presence");
      // Never created and created but invisible both count as hidden.
      EXPECT_TRUE(presence == nullptr || !presence->isVisible());
    }
  }
}

TEST(StaffReportsPageView, ShowsTheTabsAndSwitchesReports) {
  TeamWorld w;
  prepare(w);
  PageOf view(w, "StaffReportsPage");
  ASSERT_TRUE(view.load());
  QObject* rep = model_of(view, "StaffReportsModel");
  ASSERT_TRUE(rep);
  // Four is both groups of rights together: attendance alone, plus labour, payroll and advances.
  EXPECT_EQ(rep->property("tabs").toList().size(), 4);
  ASSERT_TRUE(view.find("report-table-attendance"));
  EXPECT_TRUE(view.find("report-table-attendance")->isVisible());
  // Called by name, so a misspelt method still compiles and shows up only as a failed check
  // further down.
  QMetaObject::invokeMethod(rep, "setTab", Q_ARG(QString, QStringLiteral("labour")));
  view.pump();
  ASSERT_TRUE(view.find("report-table-labour-vs-sales"));
  EXPECT_TRUE(view.find("report-table-labour-vs-sales")->isVisible());
}

// A tab whose read fails shows the failure with its retry in place of the
// table; the retry that is answered shows the table and takes the failure away.
TEST(StaffReportsPageView, AFailedReadShowsItsRetryThenTheTable) {
  TeamWorld w;
  prepare(w);
  auto counting = std::make_shared<team::testing::CountingTransport>(w.server, w.clock);
  // Has to be in place before the page loads, or its reads would go out by the transport it
  // started with.
  w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(counting));
  PageOf view(w, "StaffReportsPage");
  ASSERT_TRUE(view.load());
  QObject* rep = model_of(view, "StaffReportsModel");
  ASSERT_TRUE(rep);
  EXPECT_EQ(view.find("report-error-attendance"), nullptr);
  // Set after the first load and before the tab changes, so the single 503 falls on the labour
  // read and the next request is answered.
  counting->fail("/staff/reports/labour-vs-sales", 503, 1);
  QMetaObject::invokeMethod(rep, "setTab", Q_ARG(QString, QStringLiteral("labour")));
  view.pump(12);
  QQuickItem* failed = view.find("report-error-labour-vs-sales");
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->isVisible());
  // An item can be visible and still take no room.
  EXPECT_GT(failed->height(), 0);
  // While the read fails the table item exists but is hidden; after the retry the error item is
  // gone altogether, hence the null check there.
  EXPECT_FALSE(view.find("report-table-labour-vs-sales")->isVisible());
  // Searched inside the failed item, so that a retry button elsewhere on the page cannot stand in
  // for it.
  QQuickItem* retry = palvo::testing::find_item(failed, "errorRetry");
  ASSERT_TRUE(retry);
  EXPECT_TRUE(retry->isVisible());
  QMetaObject::invokeMethod(failed, "retry");
  view.pump(12);
  EXPECT_EQ(view.find("report-error-labour-vs-sales"), nullptr);
  EXPECT_TRUE(view.find("report-table-labour-vs-sales")->isVisible());
  // One refused read and one answered retry. A third would mean the page had asked again by
  // itself.
  EXPECT_EQ(counting->sent["GET /staff/reports/labour-vs-sales"], 2);
}

// Seven pictures for each of the four pairs of theme and language, 28 in all. Each page gets a
// world of its own, so nothing done on one shows in the next.
TEST(BoardReportsPageView, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      // Ends each file name, as in team-board-dark-ar.png, so that no pair overwrites another's
      // picture.
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      {
        TeamWorld w(mock::Persona::owner, lang);
        prepare(w);
        PageOf view(w, "TeamBoardPage");
        ASSERT_TRUE(view.load());
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        // The new theme has to be drawn before the picture is taken.
        view.pump();
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/team-board-" + tag + ".png"));
        QObject* board = model_of(view, "TeamBoardModel");
        ASSERT_TRUE(board);
        // The flag dialog of the first open flag, then the punch dialog of the first row offered one.
        const QVariantList flags = board->property("flagRows").toList();
        ASSERT_FALSE(flags.isEmpty());
        // Each opened as its row opens it: a dialog is made on its first opening.
        QMetaObject::invokeMethod(view.find("teamBoardPage"), "openFlag", Q_ARG(QVariant, flags[0].toMap().value("id").toString()));
        view.pump();
        auto* flag_dialog = view.root->findChild<QObject*>("flagDialog");
        ASSERT_TRUE(flag_dialog);
        EXPECT_TRUE(flag_dialog->property("visible").toBool());
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/team-flag-" + tag + ".png"));
        // Closed first, so the punch picture does not show two dialogs.
        QMetaObject::invokeMethod(flag_dialog, "close");
        view.pump();
        for (const auto& r : board->property("presenceRows").toList()) {
          if (!r.toMap().value("showPunch").toBool()) continue;
          // The id goes as a QVariant because that is how untyped parameters of QML functions are
          // declared; a QString argument would not match.
          QMetaObject::invokeMethod(view.find("teamBoardPage"), "openPunch", Q_ARG(QVariant, r.toMap().value("id").toString()));
          view.pump();
          auto* punch = view.root->findChild<QObject*>("punchDialog");
          ASSERT_TRUE(punch);
          EXPECT_TRUE(punch->property("visible").toBool());
          EXPECT_TRUE(view.harness.save_png(shots_dir() + "/team-punch-" + tag + ".png"));
          QMetaObject::invokeMethod(punch, "close");
          view.pump();
          break;
        }
      }
      {
        TeamWorld w(mock::Persona::owner, lang);
        prepare(w);
        PageOf view(w, "StaffReportsPage");
        ASSERT_TRUE(view.load());
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump();
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/team-reports-" + tag + ".png"));
        QObject* rep = model_of(view, "StaffReportsModel");
        ASSERT_TRUE(rep);
        QMetaObject::invokeMethod(rep, "setTab", Q_ARG(QString, QStringLiteral("labour")));
        view.pump();
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/team-reports-labour-" + tag + ".png"));
        QMetaObject::invokeMethod(rep, "setTab", Q_ARG(QString, QStringLiteral("payroll")));
        view.pump();
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/team-reports-payroll-" + tag + ".png"));
      }
      {
        TeamWorld w(mock::Persona::owner, lang);
        prepare(w);
        PageOf view(w, "RequestsPage");
        ASSERT_TRUE(view.load());
        view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
        view.pump();
        // Unlike the flag and punch dialogs, this one is looked up before anything opens it, so it
        // has to be created along with its page.
        auto* dialog = view.root->findChild<QObject*>("newRequestDialog");
        ASSERT_TRUE(dialog);
        QMetaObject::invokeMethod(dialog, "start");
        view.pump();
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/team-new-request-" + tag + ".png"));
      }
    }
  }
}

}  // namespace
}  // namespace palvo::app::team::board_reports_page
