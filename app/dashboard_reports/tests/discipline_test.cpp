// The staff discipline report: rows grouped by department in their order, the
// view-model over the demo, the reload on return after 30 seconds, and the
// page offscreen with screenshots.
#include "loyalty_inventory_staff/discipline_model.h"
#include "palvo/app/design/theme.h"
#include "shared/report_notices.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "reports_world.h"
#include "palvo/app/display/display_providers.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>

#include <map>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

// Four rows make three groups: Bar with A and C, no department with B, and front with D. A group
// stands where its first row stood, so C joins Bar although B lies between them.
TEST(DisciplineGroups, DepartmentsInTheirFirstOrderRowsUnsorted) {
  std::vector<api::DisciplineRow> rows(4);
  rows[0].department_id = "bar";
  rows[0].department_name = "Bar";
  rows[0].employee_name = "A";
  rows[1].employee_name = "B";  // no department
  rows[2].department_id = "bar";
  rows[2].department_name = "Bar";
  rows[2].employee_name = "C";
  rows[3].department_id = "front";
  rows[3].employee_name = "D";
  const auto groups = group_by_department(rows);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].name, "Bar");
  EXPECT_EQ(groups[0].rows.size(), 2u);
  EXPECT_EQ(groups[0].rows[1]->employee_name, "C");
  // Having no department and having one without a name are different cases: B's group has no id,
  // while D's group has one and only its name is empty.
  EXPECT_FALSE(groups[1].id.has_value());
  EXPECT_EQ(groups[2].name, "");
}

// Counts the log of sent requests by path, each match adding one. Tests compare two counts, so the
// reads made before do not matter.
size_t reads_of(const ReportsWorld& w) {
  size_t n = 0;
  for (const auto& r : w.transport->sent) n += r.path == "/staff/discipline-report";
  return n;
}

TEST(DisciplineModel, ReadsTheOrganisationAndReloadsOnReturnAfterThirtySeconds) {
  ReportsWorld w;
  StaffDisciplineModel m;
  m.attach(w.container);
  w.clock.run_pending();
  ASSERT_FALSE(m.awaitingFirst());
  EXPECT_GT(m.groups().size(), 1);
  // The newest request is taken as the report's own, so nothing else may be sent between the first
  // read and this line.
  const ApiRequest& read = w.transport->sent.back();
  // No branch in the query means that the whole organisation is asked for.
  EXPECT_EQ(read.query.find("branch_id"), nullptr);
  const size_t before = reads_of(w);
  // 29 seconds after the read a return sends nothing. One second more makes exactly 30 and
  // reloads, so the limit itself counts as due, and the return at 29 must not have started the
  // count again.
  w.clock.advance(29'000);
  m.resumed();
  w.clock.run_pending();
  EXPECT_EQ(reads_of(w), before);
  w.clock.advance(1'000);
  m.resumed();
  w.clock.run_pending();
  EXPECT_EQ(reads_of(w), before + 1);
}

// A row's time late reads as every duration of the program does, hours and
// minutes ("3 س 16 د", "3h 16m"), not as a count of minutes.
TEST(DisciplineModel, TheTimeLateReadsInHoursAndMinutes) {
  for (const char* lang : {"en", "ar"}) {
    ReportsWorld w(lang);
    StaffDisciplineModel m;
    m.attach(w.container);
    w.clock.run_pending();
    ASSERT_FALSE(m.groups().isEmpty()) << lang;
    const DashFormat f = w.container->read(formatProvider);
    // Guards against groups without rows, where the inner loop would check nothing.
    int rows = 0;
    for (const QVariant& g : m.groups()) {
      for (const QVariant& r : g.toMap().value("rows").toList()) {
        const QString summary = r.toMap().value("summary").toString();
        ++rows;
        // The duration closes on its unit: "…16m late"; in Arabic its own isolate, then "تأخير".
        EXPECT_TRUE(summary.endsWith(std::string(lang) == "ar" ? QStringLiteral("\u062F\u2069 \u062A\u0623\u062E\u064A\u0631")
                                                               : QStringLiteral("m late")))
            << summary.toStdString();
        EXPECT_FALSE(summary.endsWith(QStringLiteral("min late"))) << summary.toStdString();
      }
    }
    EXPECT_GT(rows, 0) << lang;
    // 196 minutes are 3 × 60 + 16, so 3h 16m. The Arabic text is wrapped in a right-to-left
    // isolate, whose closing mark is also what the row's summary is searched for above.
    EXPECT_EQ(f.fmt_elapsed_ms(196 * 60'000), std::string(lang) == "ar" ? "\u20673 \u0633 16 \u062F\u2069" : "3h 16m");
  }
}

// Failed refreshes keep the report and raise one notice per kind: a second
// general failure replaces the first one's notice, a 429 adds its own.
class KeptNotices final : public ReportNotices {
 public:
  // The notices still on screen by id. Both begin and settle add through keep, and only withdraw
  // takes one away.
  std::map<int, std::string> shown;
  int begin(const QString& text) override { return keep(NoticeKind::Info, text); }
  void settle(int, NoticeKind kind, const QString& text) override { keep(kind, text); }
  int keep(NoticeKind, const QString& text) override {
    shown[next] = text.toStdString();
    return next++;
  }
  void withdraw(int id) override { shown.erase(id); }

 private:
  // Ids only go up and are not used twice, so a notice's id tells whether it is older or newer
  // than another.
  int next = 1;
};

TEST(DisciplineModel, FailedRefreshesKeepTheReportWithOneNoticePerKind) {
  ReportsWorld w;
  auto notices = std::make_shared<KeptNotices>();
  // Put in place before attach, so that the model's notices land in the map.
  w.container->override_value(reportNoticesProvider, std::shared_ptr<ReportNotices>(notices));
  StaffDisciplineModel m;
  m.attach(w.container);
  w.clock.run_pending();
  const int groups = static_cast<int>(m.groups().size());
  ASSERT_GT(groups, 0);
  // The handler holds this by reference, so changing it later changes the answer without
  // registering a new handler. The handler itself comes after the first read, which leaves a
  // loaded report to keep.
  int status = 500;
  w.server->on("GET", "/staff/discipline-report", [&status](mock::MockRequest&) -> mock::MockResponse {
    return mock::MockResponse::error(status, status == 429 ? "Slow down" : "Down for a moment");
  });
  const auto refresh = [&] {
    m.refresh();
    w.clock.run_pending();
    // Four steps of 8 seconds make 32, well past the 2 + 4 + 8 = 14 seconds of waiting, so the
    // final failure has been told when this returns.
    for (int i = 0; i < 4; ++i) {  // past the query cache's retries (429: after 2, 4 and 8 s)
      w.clock.advance(8'000);
      w.clock.run_pending();
    }
  };
  refresh();
  EXPECT_EQ(static_cast<int>(m.groups().size()), groups);
  EXPECT_FALSE(m.failedFirst());
  ASSERT_EQ(notices->shown.size(), 1u);
  refresh();
  ASSERT_EQ(notices->shown.size(), 1u) << "the newer failure replaces the older notice";
  // Ids begin at 1. Had the first notice stayed and the second been dropped, the count would also
  // be one, but the lowest id would still be 1.
  EXPECT_GT(notices->shown.begin()->first, 1);
  status = 429;
  refresh();
  // The general notice stays beside the new one, since a 429 is a kind of its own.
  EXPECT_EQ(notices->shown.size(), 2u);
  EXPECT_EQ(refresh_failure_kind(std::make_exception_ptr(ApiException(429, std::nullopt, "x"))), "kelmo-refresh-429");
  // An exception that is not an ApiException falls under the general kind.
  EXPECT_EQ(refresh_failure_kind(std::make_exception_ptr(std::runtime_error("x"))), "kelmo-refresh-failed");
}

// Runs the world's clock through a reference, so the world must be declared before the view and
// outlive it.
class DisciplineView : public app::testing::PageView {
 public:
  explicit DisciplineView(ReportsWorld& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}) {}
  QQuickItem* load(int width, int height) {
    return PageView::load(surface("import Palvo.Reports", "StaffDisciplinePage { anchors.fill: parent }"), width,
                          height, 8);
  }
};

// Each department reads to a screen reader as a list named by the
// department, each of its people an item read with the rank, the name and
// every line of figures the row shows, in plain words in either language;
// no row is a keyboard stop.
TEST(DisciplinePage, EachDepartmentReadsAsAListOfItsPeople) {
  using testing::holds_direction_marks;
  using testing::without_direction_marks;
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    ReportsWorld w(lang);
    DisciplineView view(w);
    ASSERT_TRUE(view.load(1280, 1100));
    view.pump(4);
    // The expected texts come from the page's own model, so the test follows the demo's data and
    // the language.
    const QVariantList groups = view.find("staffDisciplinePage")->property("model").value<QObject*>()->property("groups").toList();
    ASSERT_GE(groups.size(), 2);
    bool covers = false;
    for (const QVariant& g : groups) {
      const QVariantMap group = g.toMap();
      // A group's key is also the name under which its card is found.
      QQuickItem* card = view.find(group.value("key").toString());
      ASSERT_TRUE(card);
      QQuickItem* people = palvo::testing::find_item(card, QStringLiteral("departmentPeople"));
      ASSERT_TRUE(people);
      QAccessibleInterface* list = QAccessible::queryAccessibleInterface(people);
      ASSERT_TRUE(list);
      EXPECT_EQ(list->role(), QAccessible::List);
      EXPECT_EQ(list->text(QAccessible::Name), group.value("title").toString());
      const QVariantList rows = group.value("rows").toList();
      // Must match exactly before the loop, which pairs child i with row i.
      ASSERT_EQ(list->childCount(), rows.size());
      for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows[i].toMap();
        QAccessibleInterface* item = list->child(i);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        // Being in the accessibility tree must not make a row a stop for the Tab key.
        EXPECT_FALSE(item->state().focusable);
        const QString said = item->text(QAccessible::Name);
        EXPECT_FALSE(holds_direction_marks(said)) << said.toStdString();
        // The name may carry direction marks for the screen; they are removed before comparing,
        // because the spoken text has none.
        EXPECT_TRUE(said.startsWith(row.value("rank").toString() + " " + without_direction_marks(row.value("name").toString())))
            << said.toStdString();
        for (const char* line : {"summary", "covers", "covered"}) {
          const QString shown = without_direction_marks(row.value(line).toString());
          EXPECT_TRUE(said.contains(shown)) << said.toStdString() << " lacks " << shown.toStdString();
          // An empty line is contained in any text, so the check above passes for rows without
          // covers. This remembers whether a cover line with text was met at all.
          covers = covers || (std::string(line) != "summary" && !shown.isEmpty());
        }
      }
    }
    EXPECT_TRUE(covers) << "no row of the demo shows a cover";
    EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
  }
}

// Runs each theme in each language with a new world and view, giving four pictures.
TEST(DisciplinePage, DepartmentsAndScreenshots) {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      DisciplineView view(w);
      ASSERT_TRUE(view.load(1280, 1100));
      // The mode is changed on a loaded page, so the frames pumped next let it take the new
      // colours before the picture.
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump(4);
      EXPECT_TRUE(view.find("staffDepartments") && view.find("staffDepartments")->isVisible());
      // Framed by the kit's page scaffold: its header with the title, the
      // period and the one refresh action, the body inset 32 at this width.
      ASSERT_TRUE(view.find("pageTitle") && view.find("staffRefresh") && view.find("reportPeriodSubtitle"));
      // Asserted to exist above, since a null here would crash the run instead of failing it.
      EXPECT_FALSE(view.find("pageTitle")->property("text").toString().isEmpty());
      EXPECT_TRUE(view.find("staffRefresh")->isVisible());
      EXPECT_TRUE(view.find("reportPeriodSubtitle")->isVisible());
      // Measured from the left edge of the scene in both languages, so the mirrored Arabic page
      // must keep the same inset there.
      EXPECT_DOUBLE_EQ(view.find("staffDepartments")->mapToScene(QPointF(0, 0)).x(), 32);
      view.harness.save_png(dir + QStringLiteral("/staff-discipline-%1-%2.png").arg(dark ? "dark" : "light", lang));
      EXPECT_TRUE(view.harness.errors().isEmpty()) << view.harness.errors().toStdString();
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
