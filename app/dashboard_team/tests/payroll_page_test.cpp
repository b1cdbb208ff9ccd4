// The payroll page loaded offscreen over the team demo: the open month with
// its steps and payslips, then approved with its mark-paid and override
// dialogs; screenshots in both themes and both languages.
#include "team_world.h"

#include "payroll/payroll_page_model.h"
#include "palvo/app/kit/kit_accessible.h"
#include "palvo/app/design/theme.h"
#include "palvo/app/kit/kit_focus.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/reader_list.h"
#include "palvo/testing/qml_harness.h"

#include "palvo/app/services/scope.h"

#include <gtest/gtest.h>

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <optional>
#include <vector>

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

// An item of the page or of a dialog or side panel over it (those stand in the window's overlay).
QQuickItem* in_window(const PayrollView& view, const char* name) {
  QQuickItem* top = view.root && view.root->window() ? view.root->window()->contentItem() : view.root;
  return palvo::testing::find_item(top, QString::fromLatin1(name));
}

// The first shown item whose name starts with `prefix` (and has more after it).
QQuickItem* shown_with_prefix(QQuickItem* item, const QString& prefix) {
  if (item == nullptr) return nullptr;
  if (item->isVisible() && item->objectName().startsWith(prefix) && item->objectName().size() > prefix.size()) return item;
  for (const auto children = item->childItems(); QQuickItem* child : children)
    if (QQuickItem* hit = shown_with_prefix(child, prefix)) return hit;
  return nullptr;
}

// A screen reader on the window: the words of each notification it is shown.
class Heard {
 public:
  Heard() {
    current_ = this;
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    below_ = QAccessible::installUpdateHandler(&handle);
  }
  ~Heard() {
    QAccessible::installUpdateHandler(below_);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    current_ = nullptr;
  }
  Heard(const Heard&) = delete;
  Heard& operator=(const Heard&) = delete;
  QStringList said() const {
    QStringList out;
    for (QAccessible::Id id : shown_)
      if (QAccessibleInterface* iface = QAccessible::accessibleInterface(id)) out << iface->text(QAccessible::Name);
    return out;
  }

 private:
  static void handle(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (current_ && event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification)
      current_->shown_.push_back(QAccessible::uniqueId(iface));
    if (current_ && current_->below_) current_->below_(event);
  }
  static inline Heard* current_ = nullptr;
  QAccessible::UpdateHandler below_ = nullptr;
  std::vector<QAccessible::Id> shown_;
};

QString payroll_shots() {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

// The first-run banner of the pages that pay and roster by the rules: there
// while the business never saved its rules, gone once it did.
TEST(RulesFirstBannerView, ShowsOnlyWhileTheRulesWereNeverSaved) {
  for (const char* page : {"PayrollPage", "SchedulePage", "TeamBoardPage"}) {
    for (const bool saved : {false, true}) {
      SCOPED_TRACE(std::string(page) + (saved ? " saved" : " never saved"));
      TeamWorld w;
      // The demo's first business has its rules saved; the other case takes them away.
      if (!saved) {
        w.db->table("attendance_settings").remove_where(
            [](const mock::Row& r) { return mock::text_of(r, "org_id") == mock::SeedIds::cafe_org(); });
      }
      PayrollView view(w);
      ASSERT_TRUE(view.PageView::load(
          view.surface("import Palvo.Kit\nimport Palvo.Team",
                       QByteArray("DashOverlayMirroring {} ") + page + " { anchors.fill: parent }"),
          1440, 1000));
      QQuickItem* banner = view.find("rulesFirstBanner");
      ASSERT_TRUE(banner);
      EXPECT_EQ(banner->isVisible(), !saved);
    }
  }
  // How it reads in both languages, over the schedule: a screen reader is
  // told it as it appears, in the page's language.
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    TeamWorld w(mock::Persona::owner, lang);
    w.db->table("attendance_settings").remove_where(
        [](const mock::Row& r) { return mock::text_of(r, "org_id") == mock::SeedIds::cafe_org(); });
    Heard heard;
    PayrollView view(w);
    ASSERT_TRUE(view.PageView::load(
        view.surface("import Palvo.Kit\nimport Palvo.Team", "DashOverlayMirroring {} SchedulePage { anchors.fill: parent }"),
        1440, 1000));
    QQuickItem* banner = view.find("rulesFirstBanner");
    ASSERT_TRUE(banner && banner->isVisible());
    const QString words = QAccessible::queryAccessibleInterface(banner)->text(QAccessible::Name);
    ASSERT_FALSE(words.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.said().contains(words); }, 8000))
        << "the banner is not said as it appears; said: " << heard.said().join(" | ").toStdString();
    EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/rules-first-" + lang + ".png"));
  }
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

// Approved from the keyboard, the month leaves the keyboard on its next step,
// the pay lists that now stand where Approve stood, not on Reopen, which
// undoes what was just done.
TEST(PayrollPageView, ApprovingLeavesTheKeyboardOnThePayListsNotOnReopen) {
  TeamWorld w;
  PayrollView view(w);
  ASSERT_TRUE(view.load());
  QQuickWindow* window = view.root->window();
  palvo::kit::keepFocus(window);  // as the program's window keeps it
  QQuickItem* approve = view.find("payrollApprove");
  ASSERT_TRUE(approve && approve->isVisible());
  approve->forceActiveFocus(Qt::TabFocusReason);
  view.pump();
  QTest::keyClick(window, Qt::Key_Return);
  view.pump();
  auto* confirm = qobject_cast<QQuickItem*>(view.root->findChild<QObject*>("confirmButton"));
  ASSERT_TRUE(confirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isVisible(); }, 5000));
  confirm->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    view.pump();
    return !approve->isVisible() && view.find("payrollReopen")->isVisible();
  }, 8000));
  const auto on = [&] { return window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString(); };
  EXPECT_TRUE(QTest::qWaitFor([&] {
    view.pump();
    return on() == "payrollPayLists";
  }, 5000)) << "the keyboard is on " << on().toStdString();
  EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payroll-approved-keyboard-en.png"));
}

// In a laptop's window (1366 × 768: the page 1110 wide beside the sidebar,
// under the header) an approved month's payslips stand whole in their table:
// no row scrolls sideways, every "Mark paid" stands inside the table's
// frame, and no name or figure is cut.
TEST(PayrollPageView, AnApprovedMonthsPayslipsStandWholeInALaptopsWindow) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    PayrollView view(w);
    ASSERT_TRUE(view.load(1110, 712));
    QMetaObject::invokeMethod(view.find("payrollApprove"), "clicked");
    view.pump();
    QMetaObject::invokeMethod(view.root->findChild<QObject*>("confirmButton"), "activated");
    ASSERT_TRUE(QTest::qWaitFor([&] {
      view.pump();
      return view.find("payrollReopen") && view.find("payrollReopen")->isVisible();
    }, 8000)) << lang;
    view.pump();
    EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payroll-approved-laptop-" + lang + ".png"));
    QQuickItem* grid = palvo::testing::find_item(view.find("payslipsTable"), QStringLiteral("tableGrid"));
    ASSERT_TRUE(grid) << lang;
    EXPECT_TRUE(grid->property("fits").toBool()) << lang << ": the payslips scroll sideways, "
                                                 << grid->property("contentWidth").toReal() << " wide in "
                                                 << grid->width();
    const QRectF frame = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
    int buttons = 0;
    QStringList cut;
    std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->objectName().startsWith(QLatin1String("markPaid-"))) {
        ++buttons;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (box.left() < frame.left() - 0.5 || box.right() > frame.right() + 0.5) cut << item->objectName();
      }
      if (item->inherits("QQuickText") && item->property("truncated").toBool()) cut << item->property("text").toString();
      for (QQuickItem* child : item->childItems()) look(child);
    };
    look(grid);
    EXPECT_GT(buttons, 0) << lang;
    EXPECT_TRUE(cut.isEmpty()) << lang << ": cut by the table: " << cut.join(" | ").toStdString();
  }
}

// A toast (an approval's, a payment's) stands clear of the month's steps, in
// a laptop's window too: the step it moved stays in sight.
TEST(PayrollPageView, AToastLeavesTheMonthsStepsInSight) {
  TeamWorld w;
  PayrollView view(w);
  ASSERT_TRUE(view.PageView::load(
      app::testing::PageView::surface("import Palvo.Kit\nimport Palvo.Team",
                                      QByteArray("DashOverlayMirroring {} PayrollPage { anchors.fill: parent } DashToastStack {}")),
      1110, 712));
  view.pump();
  QQuickItem* steps = view.find("payrollSteps");
  ASSERT_TRUE(steps && steps->isVisible());
  QObject* sink = view.harness.engine().singletonInstance<QObject*>(qmlTypeId("Palvo.Kit", 1, 0, "Toasts"));
  ASSERT_TRUE(sink);
  QMetaObject::invokeMethod(sink, "success", Q_ARG(QString, QStringLiteral("Payroll approved")));
  view.pump();
  QQuickItem* toasts = in_window(view, "toastColumn");
  ASSERT_TRUE(toasts && toasts->isVisible());
  const QRectF toast = toasts->mapRectToScene(QRectF(0, 0, toasts->width(), toasts->height()));
  const QRectF shown = steps->mapRectToScene(QRectF(0, 0, steps->width(), steps->height()));
  EXPECT_FALSE(toast.intersects(shown)) << "the toast (" << toast.y() << " to " << toast.bottom()
                                        << ") stands over the steps (" << shown.y() << " to " << shown.bottom() << ")";
}

// With a branch chosen the page says, above the month, that its payroll
// lists every branch's people; with none chosen it says nothing.
TEST(PayrollPageView, WithABranchChosenItSaysTheMonthIsEveryBranchs) {
  for (const char* lang : {"en", "ar"}) {
    TeamWorld w(mock::Persona::owner, lang);
    PayrollView view(w);
    ASSERT_TRUE(view.load());
    ASSERT_TRUE(view.find("payrollEveryBranch"));
    EXPECT_FALSE(view.find("payrollEveryBranch")->isVisible());
    w.container->notifier(scopeProvider).set_branch(mock::SeedIds::zamalek());
    view.pump();
    EXPECT_TRUE(view.find("payrollEveryBranch")->isVisible());
    EXPECT_FALSE(view.find("payrollEveryBranch")->property("title").toString().isEmpty());
    // A note of how the page reads, no alert: it stands above every tab, and
    // a reader is told it once, as it comes, not as an alert on each tab.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(view.find("payrollEveryBranch"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), view.find("payrollEveryBranch")->property("title").toString());
    EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payroll-every-branch-" + lang + ".png"));
  }
}

// A payslip whose deductions exceed its pay shows what carries to next month as
// a badge after its net; a person without a salary shows a warning badge.
TEST(PayrollPageView, NetCellCarriesBadgeAndSalaryCellWarns) {
  TeamWorld w;
  PayrollView view(w);
  ASSERT_TRUE(view.load());
  auto* pay = qobject_cast<PayrollPageModel*>(view.root->findChild<QObject*>("payrollModel"));
  ASSERT_TRUE(pay);
  ASSERT_GT(pay->slips()->rowCount(), 0);
  const QVariantMap first = pay->slips()->get(0);
  const QString id = first["id"].toString();
  EXPECT_FALSE(shown_with_prefix(view.root, "carries-"));
  ASSERT_TRUE(pay->addPayLine(QVariantMap{{"employeeId", id}, {"kind", "deduction"}, {"mode", "amount"}, {"amount", "90000000"},
                                          {"reason", "Broken oven"}, {"month", pay->payLineMonth()}, {"recurring", false}})
                  .isEmpty());
  w.settle();
  view.pump();
  auto* badge = in_window(view, ("carries-" + id).toLatin1().constData());
  ASSERT_TRUE(badge);
  EXPECT_TRUE(badge->isVisible());
  EXPECT_EQ(badge->property("label").toString(), pay->slips()->get(pay->slips()->indexOfId(id))["carries"].toString());
  EXPECT_FALSE(badge->property("label").toString().isEmpty());
  // Whoever has no salary set shows the warning badge in the salary column.
  for (int row = 0; row < std::min(10, pay->slips()->rowCount()); ++row) {
    const QVariantMap r = pay->slips()->get(row);
    auto* notSet = in_window(view, ("notSet-" + r["id"].toString()).toLatin1().constData());
    ASSERT_TRUE(notSet) << row;
    EXPECT_EQ(notSet->isVisible(), r["salaryMissing"].toBool()) << row;
  }
  EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payroll-carries-light-en.png"));
}

// A pay line's amount is typed as every money field of the payroll takes it:
// a lone comma is the decimal mark unless it could group thousands (then it
// is refused, not guessed), and halves of a piastre round away from zero.
TEST(PayrollPageView, APayLinesAmountIsReadAsTheMoneyFieldReadsIt) {
  TeamWorld w;
  PayrollView view(w);
  ASSERT_TRUE(view.load());
  QQuickWindow* window = view.root->window();
  palvo::kit::keepFocus(window);
  auto* dialogs = view.root->findChild<QObject*>("payrollDialogs");
  ASSERT_TRUE(dialogs);
  const QString person = QString::fromStdString(mock::SeedIds::employee("A16"));
  struct Case {
    const char* typed;
    std::optional<int64_t> piastres;  // none: refused, nothing sent
  };
  const Case cases[] = {{"7.5", 750}, {"12.345", 1235}, {"1,250.5", 125050}, {"1,234", 123400}, {"7,5", std::nullopt}, {"0.004", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QMetaObject::invokeMethod(dialogs, "openPayLine", Q_ARG(QVariant, person), Q_ARG(QVariant, true));
    view.pump();
    auto* dialog = view.root->findChild<QObject*>("payLineDialog");
    ASSERT_TRUE(dialog && dialog->property("visible").toBool());
    dialog->setProperty("reason", "Covered a shift");
    QQuickItem* box = palvo::testing::find_item(in_window(view, "payLineAmount"), QStringLiteral("textField"));
    ASSERT_TRUE(box);
    box->forceActiveFocus(Qt::TabFocusReason);
    view.pump();
    for (const char* at = c.typed; *at != 0; ++at) QTest::keyClick(window, *at);
    view.pump();
    const size_t before = w.db->table("adjustments").length();
    QMetaObject::invokeMethod(dialog, "save");
    w.settle();
    view.pump();
    const size_t added = w.db->table("adjustments").length() - before;
    const auto saved = [&] { return mock::int_of(w.db->table("adjustments").view().back(), "amount_piastres"); };
    if (!c.piastres) {
      ASSERT_EQ(added, 0u) << "saved as " << saved() << " piastres";
      ASSERT_TRUE(dialog->property("visible").toBool());
      EXPECT_FALSE(in_window(view, "payLineAmount")->property("error").toString().isEmpty());
      QMetaObject::invokeMethod(dialog, "close");
      view.pump();
      continue;
    }
    ASSERT_EQ(added, 1u) << "refused: " << in_window(view, "payLineAmount")->property("error").toString().toStdString();
    EXPECT_EQ(saved(), *c.piastres);
    EXPECT_TRUE(QTest::qWaitFor([&] { view.pump(); return !dialog->property("visible").toBool(); }, 5000));
  }
}

// The page loaded and its month approved: its model, or none when either failed.
PayrollPageModel* approved_month(TeamWorld& w, PayrollView& view) {
  if (!view.load()) return nullptr;
  auto* pay = qobject_cast<PayrollPageModel*>(view.root->findChild<QObject*>("payrollModel"));
  if (pay == nullptr) return nullptr;
  pay->approve();
  w.settle();
  view.pump();
  return pay->phase() == "approved" ? pay : nullptr;
}

// The mark-paid dialog pays the month it was opened for: the page turned to
// another month under it keeps its person, and its press pays that month.
TEST(PayrollPageView, MarkPaidPaysTheMonthItWasOpenedFor) {
  TeamWorld w;
  PayrollView view(w);
  auto* pay = approved_month(w, view);
  ASSERT_TRUE(pay);
  const std::string a8 = mock::SeedIds::employee("A8");
  const QString month = pay->slip(QString::fromStdString(a8))["periodId"].toString();
  QString other;
  for (const QVariant& v : pay->history())
    if (v.toMap()["id"].toString() != month) other = v.toMap()["id"].toString();
  ASSERT_FALSE(other.isEmpty());
  auto* dialogs = view.root->findChild<QObject*>("payrollDialogs");
  QMetaObject::invokeMethod(dialogs, "openMarkPaid", Q_ARG(QVariant, QString::fromStdString(a8)));
  view.pump();
  auto* dialog = view.root->findChild<QObject*>("markPaidDialog");
  ASSERT_TRUE(dialog && dialog->property("visible").toBool());
  const QString heading = dialog->property("heading").toString();
  pay->openMonth(other);
  w.settle();
  view.pump();
  EXPECT_EQ(dialog->property("heading").toString(), heading);
  QMetaObject::invokeMethod(dialog, "confirmed");
  w.settle();
  view.pump();
  const auto paid = [&](const QString& period) {
    for (const mock::Row& s : w.db->table("payslips").view())
      if (mock::text_of(s, "payroll_period_id") == period.toStdString() && mock::text_of(s, "employee_id") == a8)
        return !mock::is_none(mock::member(s, "paid_at"));
    return false;
  };
  EXPECT_TRUE(paid(month)) << "the month the dialog was opened for is not paid";
}

// The month of an open mark-paid dialog reopened elsewhere: its press says
// why it pays nothing, in the dialog, with the way of paying still the one
// chosen; the payslip stays unpaid and nothing is sent.
TEST(PayrollPageView, MarkPaidOnAMonthReopenedElsewhereSaysWhyAndKeepsTheChoice) {
  const std::pair<const char*, const char*> said[] = {
      {"en", "This month was reopened since, so it isn't approved any more: approve it again, then mark the payslip paid."},
      {"ar", "الشهر ده اتفتح تاني من وقتها فمبقاش معتمد: اعتمده تاني وبعدين سجّل الصرف."}};
  for (const auto& [lang, why] : said) {
    SCOPED_TRACE(lang);
    TeamWorld w(mock::Persona::owner, lang);
    PayrollView view(w);
    auto* pay = approved_month(w, view);
    ASSERT_TRUE(pay);
    const std::string a8 = mock::SeedIds::employee("A8");
    const QString month = pay->slip(QString::fromStdString(a8))["periodId"].toString();
    auto* dialogs = view.root->findChild<QObject*>("payrollDialogs");
    QMetaObject::invokeMethod(dialogs, "openMarkPaid", Q_ARG(QVariant, QString::fromStdString(a8)));
    view.pump();
    auto* dialog = view.root->findChild<QObject*>("markPaidDialog");
    ASSERT_TRUE(dialog && dialog->property("visible").toBool());
    const QString chosen = dialog->property("method").toString() == "bank" ? "wallet" : "bank";
    auto* methods = in_window(view, "markPaidMethod");
    ASSERT_TRUE(methods);
    QMetaObject::invokeMethod(methods, "changed", Q_ARG(QVariant, chosen));
    view.pump();
    ASSERT_EQ(dialog->property("method").toString(), chosen);
    // Someone else reopens the month; the page follows it back to an estimate.
    ApiRequest reopen{"PATCH", "/staff/payroll/periods/" + month.toStdString() + "/status", {},
                            json::parse(R"({"status":"draft","reason":"A late correction"})").value(), {}, {}};
    ASSERT_EQ(w.server->dispatch(reopen, mock::Persona::owner).status, 200);
    pay->refetch();
    w.settle();
    view.pump();
    ASSERT_EQ(pay->phase(), "open");
    const size_t errors = w.notices->errors.size();
    QMetaObject::invokeMethod(dialog, "confirmed");
    w.settle();
    view.pump();
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("error").toString().toStdString(), why);
    auto* said = palvo::testing::find_item(dialog->property("contentItem").value<QQuickItem*>(), "payrollDialogError");
    ASSERT_TRUE(said);
    EXPECT_TRUE(said->isVisible());
    EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/mark-paid-reopened-" + lang + ".png"));
    EXPECT_EQ(dialog->property("method").toString(), chosen);
    // Nothing went to the service, which would have refused it with a toast.
    EXPECT_EQ(w.notices->errors.size(), errors);
    for (const mock::Row& s : w.db->table("payslips").view())
      if (mock::text_of(s, "employee_id") == a8 && mock::text_of(s, "payroll_period_id") == month.toStdString())
        EXPECT_TRUE(mock::is_none(mock::member(s, "paid_at")));
    // Opened again, the dialog starts without the word it said.
    QMetaObject::invokeMethod(dialog, "close");
    QMetaObject::invokeMethod(dialogs, "openMarkPaid", Q_ARG(QVariant, QString::fromStdString(a8)));
    view.pump();
    EXPECT_TRUE(dialog->property("error").toString().isEmpty());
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
      // Opened as a press on the person's row opens it: the sheet is made on its first opening.
      const QVariantMap person{{"id", QString::fromStdString(mock::SeedIds::employee("A8"))}};
      QMetaObject::invokeMethod(view.find("payslipsTable"), "rowTapped", Q_ARG(int, 0), Q_ARG(QVariant, person));
      view.pump();
      auto* sheet = view.root->findChild<QObject*>("payslipSheet");
      ASSERT_TRUE(sheet);
      EXPECT_TRUE(sheet->property("visible").toBool());
      EXPECT_FALSE(in_window(view, "payslipHint")->property("text").toString().isEmpty());
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payslip-" + tag + ".png"));
      // Changing a rule-made deduction opens on its current amount, as a positive figure.
      auto* change = shown_with_prefix(view.root->window()->contentItem(), "correct-");
      ASSERT_TRUE(change);
      QMetaObject::invokeMethod(change, "clicked");
      view.pump();
      auto* overrideDialog = view.root->findChild<QObject*>("overrideDialog");
      ASSERT_TRUE(overrideDialog);
      EXPECT_TRUE(overrideDialog->property("visible").toBool());
      const double current = overrideDialog->property("amount").toDouble();
      EXPECT_GT(current, 0);
      EXPECT_FALSE(overrideDialog->property("touched").toBool());
      // A money dialog as wide as the others: 512 on a wide window (it was narrower, 440).
      const qreal overrideWidth = overrideDialog->property("width").toReal();
      EXPECT_EQ(overrideWidth, 512);
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payslip-override-" + tag + ".png"));
      // The amount follows the month until a field first has the focus, then keeps what is there.
      auto* amountBox = palvo::testing::find_item(in_window(view, "overrideAmount"), QStringLiteral("numberBox"));
      ASSERT_TRUE(amountBox);
      amountBox->forceActiveFocus();
      view.pump();
      EXPECT_TRUE(overrideDialog->property("touched").toBool());
      // Saving with the amount and the reason emptied shows each problem under its field.
      overrideDialog->setProperty("amount", QVariant());
      QMetaObject::invokeMethod(overrideDialog, "save");
      view.pump();
      EXPECT_FALSE(in_window(view, "overrideAmount")->property("error").toString().isEmpty());
      EXPECT_FALSE(in_window(view, "overrideReason")->property("error").toString().isEmpty());
      EXPECT_TRUE(overrideDialog->property("visible").toBool());
      QMetaObject::invokeMethod(overrideDialog, "close");
      view.pump();
      auto* waive = shown_with_prefix(view.root->window()->contentItem(), "waive-");
      ASSERT_TRUE(waive);
      QMetaObject::invokeMethod(waive, "clicked");
      view.pump();
      auto* reasonDialog = view.root->findChild<QObject*>("lineReasonDialog");
      EXPECT_EQ(reasonDialog->property("mode").toString(), "waive");
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payslip-waive-" + tag + ".png"));
      // Without a reason the reason field says so, and the dialog stays.
      QMetaObject::invokeMethod(reasonDialog, "confirmed");
      view.pump();
      EXPECT_FALSE(in_window(view, "lineReasonField")->property("error").toString().isEmpty());
      EXPECT_TRUE(reasonDialog->property("visible").toBool());
      QMetaObject::invokeMethod(reasonDialog, "close");
      view.pump();
      // A deduction for this person: the dialog has no person field.
      ASSERT_TRUE(in_window(view, "payslipAddDeduction"));
      EXPECT_TRUE(in_window(view, "payslipAddBonus")->isVisible());
      QMetaObject::invokeMethod(in_window(view, "payslipAddDeduction"), "clicked");
      view.pump();
      auto* line = view.root->findChild<QObject*>("payLineDialog");
      EXPECT_TRUE(line->property("visible").toBool());
      // A screen reader meets the dialog named by its heading.
      QQuickItem* lineFrame = line->property("background").value<QQuickItem*>()->parentItem();
      EXPECT_EQ(QAccessible::queryAccessibleInterface(lineFrame)->text(QAccessible::Name),
                line->property("heading").toString());
      EXPECT_EQ(line->property("kind").toString(), "deduction");
      EXPECT_EQ(line->property("width").toReal(), overrideWidth);
      EXPECT_FALSE(in_window(view, "payLinePerson")->isVisible());
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/payslip-add-deduction-" + tag + ".png"));
      QMetaObject::invokeMethod(line, "close");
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
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("payrollDialogs"), "openPayLine", Q_ARG(QVariant, QString()),
                                Q_ARG(QVariant, true));
      view.pump();
      auto* dialog = view.root->findChild<QObject*>("payLineDialog");
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(in_window(view, "payLinePerson")->isVisible());
      EXPECT_TRUE(in_window(view, "payLineMode")->isVisible());
      EXPECT_TRUE(in_window(view, "payLineAmount")->isVisible());
      EXPECT_FALSE(in_window(view, "payLinePercent")->isVisible());
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/pay-line-add-" + tag + ".png"));
      // A percent of the salary keeps the typed figure; the month moves by its buttons.
      dialog->setProperty("amount", 12.5);
      dialog->setProperty("mode", "percent");
      view.pump();
      EXPECT_FALSE(in_window(view, "payLineAmount")->isVisible());
      EXPECT_TRUE(in_window(view, "payLinePercent")->isVisible());
      EXPECT_EQ(dialog->property("month").toString(), "2026-10");
      const QString october = in_window(view, "payLineMonthTitle")->property("text").toString();
      QMetaObject::invokeMethod(in_window(view, "payLineMonthNext"), "activated");
      view.pump();
      EXPECT_EQ(dialog->property("month").toString(), "2026-11");
      EXPECT_NE(in_window(view, "payLineMonthTitle")->property("text").toString(), october);
      // Saving without a person or reason shows each field's own problem; nothing is sent.
      QMetaObject::invokeMethod(dialog, "save");
      view.pump();
      EXPECT_TRUE(dialog->property("visible").toBool());
      EXPECT_EQ(in_window(view, "payLineReason")->property("error").toString(), QString::fromStdString(w.container->read(wordsProvider)->text("kelmo.reasonRequired", "")));
      EXPECT_EQ(in_window(view, "payLinePerson")->property("error").toString(), QString::fromStdString(w.container->read(wordsProvider)->text("staff.pickEmployee", "")));
      EXPECT_TRUE(in_window(view, "payLinePercent")->property("error").toString().isEmpty());
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/pay-line-percent-" + tag + ".png"));
      // A deduction is an amount only: the mode switch goes, the figure stays.
      dialog->setProperty("kind", "deduction");
      view.pump();
      EXPECT_FALSE(in_window(view, "payLineMode")->isVisible());
      EXPECT_TRUE(in_window(view, "payLineAmount")->isVisible());
      EXPECT_EQ(dialog->property("amount").toDouble(), 12.5);
      QMetaObject::invokeMethod(dialog, "close");
      view.pump();
      // Approving from the row: the line leaves the pending state.
      QMetaObject::invokeMethod(approve, "clicked");
      view.pump();
      // Its approve button is gone (a line's actions are made only where it has them).
      const QQuickItem* approved = view.find(QString::fromStdString("approve-" + pending));
      EXPECT_TRUE(approved == nullptr || !approved->isVisible());
    }
  }
}

// The pay lines read to a screen reader as a list, each line an item with
// every word it shows (whose it is, its badges, why and when, its amount and
// where it stands), in plain words, whether or not it has actions to take,
// in both languages.
TEST(PayrollPageView, ThePayLinesReadAsAListOfTheirWords) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    TeamWorld w(mock::Persona::owner, lang);
    PayrollView view(w);
    ASSERT_TRUE(view.load());
    auto* model = view.root->findChild<QObject*>("payrollModel");
    ASSERT_TRUE(model);
    model->setProperty("tab", "lines");
    view.pump();
    const QVariantList lines = model->property("payLines").toList();
    ASSERT_GE(lines.size(), 3);
    const auto read = app::testing::read_list(view.find("payLinesList"));
    EXPECT_EQ(read.role, QAccessible::List);
    EXPECT_EQ(read.name.toStdString(), w.container->read(wordsProvider)->text("kelmo.payLines", ""));
    ASSERT_EQ(read.rows.size(), lines.size()) << read.rows.join(" | ").toStdString();
    const QString separator = std::string(lang) == "ar" ? QStringLiteral("\u060C ") : QStringLiteral(", ");
    bool with_actions = false, without = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QVariantMap line = lines[i].toMap();
      QStringList shown{line.value("title").toString()};
      shown += line.value("badges").toStringList();
      for (const char* key : {"meta", "figure", "statusLabel"})
        if (const QString t = line.value(key).toString(); !t.isEmpty()) shown << app::testing::shown_words(t);
      EXPECT_EQ(read.rows[i], shown.join(separator));
      EXPECT_TRUE(app::testing::plain_words(read.rows[i])) << read.rows[i].toStdString();
      (line.value("canApprove").toBool() || line.value("canStop").toBool() ? with_actions : without) = true;
    }
    EXPECT_TRUE(with_actions && without) << "lines with and without actions both read";
  }
}

// The salary advances tab with its cap notes and the review dialog, and the
// expense advances tab with the log and correct-tag dialogs.
TEST(PayrollPageView, AdvancesAndExpensesInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      PayrollView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      auto* model = view.root->findChild<QObject*>("payrollModel");
      ASSERT_TRUE(model);
      model->setProperty("tab", "advances");
      view.pump();
      const QString a9 = QString::fromStdString(mock::TeamSeedIds::advance(mock::SeedIds::person_key("A9")));
      ASSERT_TRUE(in_window(view, ("capNote-" + a9).toLatin1().constData()));
      EXPECT_TRUE(in_window(view, ("capNote-" + a9).toLatin1().constData())->isVisible());
      auto* review = in_window(view, ("review-" + a9).toLatin1().constData());
      ASSERT_TRUE(review);
      EXPECT_TRUE(review->isVisible());
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/advances-" + tag + ".png"));
      QMetaObject::invokeMethod(review, "clicked");
      view.pump();
      auto* dialog = view.root->findChild<QObject*>("reviewAdvanceDialog");
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(dialog->property("visible").toBool());
      // The request's figures are shown to start from.
      EXPECT_EQ(dialog->property("amount").toDouble(), 300000);
      EXPECT_EQ(dialog->property("count").toInt(), 3);
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/advance-review-" + tag + ".png"));
      // Focusing the note alone stops the figures following the request, as the amount does.
      EXPECT_FALSE(dialog->property("touched").toBool());
      auto* noteBox = palvo::testing::find_item(in_window(view, "reviewNote"), QStringLiteral("textField"));
      ASSERT_TRUE(noteBox);
      noteBox->forceActiveFocus();
      view.pump();
      EXPECT_TRUE(dialog->property("touched").toBool());
      QMetaObject::invokeMethod(dialog, "close");
      view.pump();

      model->setProperty("tab", "expenses");
      view.pump();
      const QString milk = QString::fromStdString(mock::TeamSeedIds::expense_advance(mock::SeedIds::person_key("A2") + "-milk"));
      auto* correct = in_window(view, ("correctTag-" + milk).toLatin1().constData());
      ASSERT_TRUE(correct);
      // Read with the advance it corrects, not its word alone on every row.
      const QString correctName = QAccessible::queryAccessibleInterface(correct)->text(QAccessible::Name);
      EXPECT_TRUE(correctName.startsWith(correct->property("text").toString()) &&
                  correctName.size() > correct->property("text").toString().size() + 2)
          << correctName.toStdString();
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/expenses-" + tag + ".png"));
      QMetaObject::invokeMethod(correct, "clicked");
      view.pump();
      auto* tagDialog = view.root->findChild<QObject*>("correctTagDialog");
      ASSERT_TRUE(tagDialog);
      EXPECT_TRUE(tagDialog->property("visible").toBool());
      EXPECT_TRUE(tagDialog->property("heading").toString().contains("Karim Adel")) << tagDialog->property("heading").toString().toStdString();
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/expense-correct-" + tag + ".png"));
      // Clearing needs no person: the person field goes.
      tagDialog->setProperty("mode", "clear");
      view.pump();
      EXPECT_FALSE(in_window(view, "correctTagPerson")->isVisible());
      QMetaObject::invokeMethod(tagDialog, "close");
      view.pump();
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("payrollDialogs"), "openExpense");
      view.pump();
      EXPECT_TRUE(in_window(view, "expenseBranch")->isVisible());
      EXPECT_FALSE(view.root->findChild<QObject*>("expenseDialog")->property("givenOn").toString().isEmpty());
      // Saving it empty marks each field with its own problem; nothing is sent.
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("expenseDialog"), "confirmed");
      view.pump();
      for (const char* field : {"expensePerson", "expenseAmount", "expensePurpose", "expenseBranch"})
        EXPECT_FALSE(in_window(view, field)->property("error").toString().isEmpty()) << field;
      EXPECT_TRUE(in_window(view, "expenseGivenOn")->property("error").toString().isEmpty());
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/expense-dialog-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("expenseDialog"), "close");
      view.pump();
      // Recording an advance saves under the common word, and every person
      // pick of the money dialogs is a plain list.
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("payrollDialogs"), "openAdvance");
      view.pump();
      auto* record = view.root->findChild<QObject*>("advanceDialog");
      ASSERT_TRUE(record);
      EXPECT_TRUE(record->property("visible").toBool());
      EXPECT_EQ(record->property("confirmLabel").toString(),
                QString::fromStdString(w.container->read(wordsProvider)->text("common.save", "")));
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/advance-record-" + tag + ".png"));
      for (const char* field : {"advancePerson", "expensePerson", "correctTagPerson", "payLinePerson"})
        EXPECT_FALSE(view.root->findChild<QObject*>(field)->property("searchable").toBool()) << field;
      // Enter in the installments saves: with nobody picked the person is asked for.
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("advanceInstallments"), "submitted", Q_ARG(QVariant, 2));
      view.pump();
      EXPECT_FALSE(in_window(view, "advancePerson")->property("error").toString().isEmpty());
      QMetaObject::invokeMethod(record, "close");
      view.pump();
      // The money dialogs' labels are the shared words.
      const auto words = w.container->read(wordsProvider);
      const auto word = [&](const char* key) { return QString::fromStdString(words->text(key, "")); };
      EXPECT_EQ(view.root->findChild<QObject*>("expenseDialog")->property("confirmLabel").toString(), word("common.save"));
      const std::vector<std::pair<const char*, const char*>> labels{
          {"reviewNote", "staff.note"}, {"correctTagReason", "staff.reason"}, {"payLineReason", "staff.reason"}};
      for (const auto& [field, key] : labels)
        EXPECT_EQ(view.root->findChild<QObject*>(field)->property("label").toString(), word(key)) << field;
      // Every text of the money dialogs takes up to 500 characters.
      for (const char* field : {"expensePurpose", "advanceReason", "reviewNote", "correctTagReason", "payLineReason"})
        EXPECT_EQ(view.root->findChild<QObject*>(field)->property("maxLength").toInt(), 500) << field;
    }
  }
}

// A settled month of the history opens its payslips in a read-only sheet.
TEST(PayrollPageView, HistorySheetInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      PayrollView view(w);
      ASSERT_TRUE(view.load());
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* model = view.root->findChild<QObject*>("payrollModel");
      ASSERT_TRUE(model);
      model->setProperty("tab", "history");
      view.pump();
      QString settled;
      for (const QVariant& v : model->property("history").toList()) {
        const QVariantMap month = v.toMap();
        if (!month["unsettled"].toBool()) settled = month["id"].toString();
        // Each month reads as it shows: its name in the user's language, its total and where it stands.
        const QString title = month["title"].toString();
        if (QString(lang) == "ar")
          EXPECT_TRUE(title.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]")))) << title.toStdString();
        auto* shown = in_window(view, ("history-" + month["id"].toString()).toLatin1().constData());
        ASSERT_TRUE(shown);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(shown);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text(QAccessible::Name),
                  palvo::kit::plainWords(
                      QStringList({title, month["net"].toString(), month["phaseLabel"].toString()}).join(", ")))
            << lang;
      }
      ASSERT_FALSE(settled.isEmpty());
      auto* row = in_window(view, ("history-" + settled).toLatin1().constData());
      ASSERT_TRUE(row);
      QMetaObject::invokeMethod(row, "clicked");
      view.pump();
      auto* sheet = view.root->findChild<QObject*>("historySheet");
      ASSERT_TRUE(sheet);
      EXPECT_TRUE(sheet->property("visible").toBool());
      EXPECT_FALSE(in_window(view, "historySheetHint")->property("text").toString().isEmpty());
      // The sheet is titled as its row is.
      for (const QVariant& v : model->property("history").toList())
        if (v.toMap()["id"].toString() == settled)
          EXPECT_EQ(model->property("historySheet").toMap()["title"].toString(), v.toMap()["title"].toString()) << lang;
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(payroll_shots() + "/history-sheet-" + tag + ".png"));
      // The page stays on the current month.
      EXPECT_FALSE(in_window(view, "payrollApprove") == nullptr);
    }
  }
}

}  // namespace payroll_view_test
}  // namespace palvo::app::team
