// Every report page that needs a right asks for it itself, before it reads
// anything (the shell opens their routes for anyone): without it the page's
// title over the refusal and no report read; while the permissions load,
// nothing (or, for the staff-drinks and bundles reports, their own waiting
// state); after a failed load, the failure with a retry that asks again.
#include "reports_world.h"

#include "palvo/api/authz_api.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/service_records.h"

#include <gtest/gtest.h>

#include <QDir>

#include <set>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_REPORTS_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

struct GatedPage {
  const char* qml;
  const char* title_key;
  const char* capability;
  bool blank_while_waiting;
};

const GatedPage kPages[] = {
    {"InventoryReportsPage", "inventory.reports.title", "inventory.read", true},
    {"LoyaltyReportPage", "reports.loyalty.title", "loyalty.members.list", true},
    {"StaffDisciplinePage", "reports.staff.title", "hr.attendance.read", true},
    {"LegalReportPage", "reports.legal.title", "reports.legal", true},
    {"TillsReportPage", "reports.tills.title", "till.read.branch", true},
    {"StaffPoolReportPage", "staffPool.reportTitle", "orders.staff_drink.record", false},
    {"BundlesReportPage", "reports.bundles.title", "reports.bundles", false},
};

class GateView : public app::testing::PageView {
 public:
  // With a branch in scope: the staff drinks report reads only a branch's.
  GateView(ReportsWorld& w, const GatedPage& page)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_reports}),
        page_(page) {
    w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
  }
  QQuickItem* load() {
    return PageView::load(
        surface("import Palvo.Reports", QByteArray(page_.qml) + " { objectName: \"gatedPage\"; anchors.fill: parent }"),
        1280, 900, 8);
  }
  bool shown(const char* name) const {
    QQuickItem* item = find(QString::fromLatin1(name));
    return item && item->isVisible();
  }
  // Whether the page's own content is out for the reader and the eye.
  bool content_shown() const {
    auto* flickable = find(QStringLiteral("gatedPage"));
    auto* content = flickable ? flickable->property("contentItem").value<QQuickItem*>() : nullptr;
    return content && content->isVisible();
  }

 private:
  const GatedPage& page_;
};

// The permissions the demo answers: these rights alone.
void grant(ReportsWorld& w, std::vector<std::string> capabilities) {
  Json caps = Json::array();
  for (const auto& c : capabilities) caps.push(c);
  Json partial = Json::object();
  partial.add("capabilities", std::move(caps));
  partial.add("user_id", mock::persona_user_id(mock::Persona::owner));
  const Json record = app::testing::full_record_value<api::MyAuthz>(partial);
  w.server->on("GET", "/authz/me", [record](mock::MockRequest&) { return mock::MockResponse::ok(record); });
}

// What was read beside the permissions and the scope's branches.
std::set<std::string> asked(const ReportsWorld& w) {
  std::set<std::string> out;
  for (const auto& r : w.transport->sent)
    if (r.path != "/authz/me" && r.path != "/branches") out.insert(r.path);
  return out;
}

TEST(ReportGate, WithoutItsRightAPageSaysSoUnderItsTitleAndReadsNothing) {
  for (const GatedPage& page : kPages) {
    SCOPED_TRACE(page.qml);
    // What the page reads with its right.
    std::set<std::string> reads;
    {
      ReportsWorld w;
      grant(w, {page.capability});
      GateView view(w, page);
      ASSERT_TRUE(view.load());
      EXPECT_FALSE(view.shown("reportGate"));
      EXPECT_TRUE(view.content_shown());
      reads = asked(w);
    }
    EXPECT_FALSE(reads.empty());
    ReportsWorld w;
    grant(w, {"orders.read"});
    GateView view(w, page);
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.shown("reportGateRestricted"));
    EXPECT_FALSE(view.content_shown());
    EXPECT_EQ(view.find("reportGateHeading")->property("text").toString(),
              QString::fromStdString(w.container->read(wordsProvider)->text(page.title_key, "")));
    EXPECT_EQ(view.find("reportGateRestricted")->property("message").toString(),
              "You don't have access to this report.");
    for (const auto& path : asked(w)) EXPECT_EQ(reads.count(path), 0u) << path << " was read without the right";
  }
}

TEST(ReportGate, WhilePermissionsLoadNothingIsReadAndAFailureOffersARetry) {
  for (const GatedPage& page : kPages) {
    SCOPED_TRACE(page.qml);
    ReportsWorld w;
    w.transport->hold = [](const ApiRequest& r) { return r.path == "/authz/me"; };
    GateView view(w, page);
    ASSERT_TRUE(view.load());
    ASSERT_FALSE(w.transport->held.empty());
    EXPECT_TRUE(asked(w).empty());
    EXPECT_FALSE(view.shown("reportGateRestricted"));
    EXPECT_FALSE(view.shown("reportGateError"));
    // Blank, or the page's own waiting state.
    EXPECT_EQ(view.content_shown(), !page.blank_while_waiting);
    w.transport->fail(std::make_exception_ptr(ApiException(500, std::nullopt, "Access list down")));
    view.pump();
    ASSERT_TRUE(view.shown("reportGateError"));
    EXPECT_EQ(view.find("reportGateError")->property("message").toString(), "Access list down");
    EXPECT_FALSE(view.content_shown());
    EXPECT_TRUE(asked(w).empty());
    // The retry asks again; with the right the page opens and reads.
    w.transport->hold = nullptr;
    grant(w, {page.capability});
    QMetaObject::invokeMethod(view.find("reportGateError"), "retry");
    view.pump();
    EXPECT_FALSE(view.shown("reportGate"));
    EXPECT_TRUE(view.content_shown());
    EXPECT_FALSE(asked(w).empty());
  }
}

TEST(ReportGate, ScreenshotsOfTheRefusalInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      ReportsWorld w(lang);
      grant(w, {"orders.read"});
      GateView view(w, kPages[1]);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      ASSERT_TRUE(view.shown("reportGateRestricted"));
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/report-restricted-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::reports
