// The payroll page loaded offscreen over the team demo: the open month with
// its steps and payslips, then approved with its mark-paid and override
// dialogs; screenshots in both themes and both languages.
#include "team_world.h"

#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

namespace palvo::app::team {
namespace payroll_view_test {

using testing::TeamWorld;

class PayrollView : public app::testing::PageView {
 public:
  explicit PayrollView(TeamWorld& w)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team}) {}
  QQuickItem* load(int width = 1440, int height = 1000) {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team",
                                  QByteArray("DashOverlayMirroring {} PayrollPage { anchors.fill: parent }")),
                          width, height);
  }
};

QString payroll_shots() {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

TEST(PayrollPageView, ControlsFollowThePhaseAndPermissions) {
  {
    TeamWorld w;
    PayrollView view(w);
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.find("payslipsTable"));
    EXPECT_TRUE(view.find("payslipsTable")->isVisible());
    EXPECT_TRUE(view.find("payrollApprove")->isVisible());
    EXPECT_FALSE(view.find("payrollPayLists")->isVisible());
    EXPECT_TRUE(view.find("payrollSteps")->isVisible());
  }
  {
    TeamWorld w(mock::Persona::limited);
    PayrollView view(w);
    ASSERT_TRUE(view.load());
    EXPECT_FALSE(view.find("payrollApprove")->isVisible());
  }
}

TEST(PayrollPageView, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      PayrollView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payroll-open-" + tag + ".png"));

      // The payslip of someone with a late deduction, with its correction dialog.
      auto* sheet = view.root->findChild<QObject*>("payslipSheet");
      ASSERT_TRUE(sheet);
      QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::employee("A8"))));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payslip-" + tag + ".png"));
      QMetaObject::invokeMethod(sheet, "close");
      view.pump();

      // Approve, then the mark-paid dialog.
      QMetaObject::invokeMethod(view.find("payrollApprove"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payroll-approve-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("confirmButton"), "activated");
      view.pump();
      EXPECT_TRUE(view.find("payrollPayLists")->isVisible());
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payroll-approved-" + tag + ".png"));
      auto* dialogs = view.root->findChild<QObject*>("payrollDialogs");
      ASSERT_TRUE(dialogs);
      QMetaObject::invokeMethod(dialogs, "openMarkPaid", Q_ARG(QVariant, QString::fromStdString(mock::SeedIds::employee("A8"))));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/mark-paid-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("markPaidDialog"), "close");
      view.pump();
      QMetaObject::invokeMethod(dialogs, "openAdvance");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/advance-dialog-" + tag + ".png"));
    }
  }
}

// The pay lines tab: the month's bonuses and deductions, a pending one with its
// decision buttons, and the reject dialog; in both themes and languages.
TEST(PayrollPageView, PayLinesTabInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      PayrollView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* model = view.root->findChild<QObject*>("payrollModel");
      ASSERT_TRUE(model);
      model->setProperty("tab", "lines");
      view.pump();
      ASSERT_TRUE(view.find("payLinesTab"));
      EXPECT_TRUE(view.find("payLinesTab")->isVisible());
      EXPECT_FALSE(view.find("payslipsTable")->isVisible());
      const std::string pending =
          "payline-bonus-" + mock::TeamSeedIds::adjustment(mock::SeedIds::person_key("A16") + "-bonus");
      auto* row = view.find(QString::fromStdString(pending));
      ASSERT_TRUE(row);
      auto* approve = view.find(QString::fromStdString("approve-" + pending));
      ASSERT_TRUE(approve);
      EXPECT_TRUE(approve->isVisible());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/pay-lines-" + tag + ".png"));
      auto* reject = view.find(QString::fromStdString("reject-" + pending));
      ASSERT_TRUE(reject);
      QMetaObject::invokeMethod(reject, "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/pay-line-reject-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("lineReasonDialog"), "close");
      view.pump();
      // Adding a line.
      ASSERT_TRUE(view.find("payrollAddPayLine"));
      EXPECT_TRUE(view.find("payrollAddPayLine")->isVisible());
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("payrollDialogs"), "openPayLine");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/pay-line-add-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("payLineDialog"), "close");
      view.pump();
      // Approving from the row: the line leaves the pending state.
      QMetaObject::invokeMethod(approve, "clicked");
      view.pump();
      EXPECT_FALSE(view.find(QString::fromStdString("approve-" + pending))->isVisible());
    }
  }
}

}  // namespace payroll_view_test
}  // namespace palvo::app::team
