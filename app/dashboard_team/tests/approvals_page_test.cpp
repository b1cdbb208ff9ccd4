// The approvals page loaded offscreen over the team demo: the waiting items
// with their controls, and screenshots of the page and its dialogs in both
// themes and both languages.
#include "team_world.h"

#include "palvo/app/design/theme.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_team.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/app/native_rules.h"
#include "palvo/app/display/display_providers.h"

#include <gtest/gtest.h>

#include "palvo/app/kit/kit_focus.h"

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace palvo::app::team::approvals_page {
namespace {

using team::testing::TeamWorld;

// Each test sets its world's clock to this instant before loading the page, so the seeded items
// and the screenshots don't depend on the day the tests run.
constexpr int64_t kDemoNow = 1791442800000;  // 2026-10-08 07:00 UTC

// Loads one of the team's pages over a TeamWorld and gives the base class a way to settle that
// world. The callback holds the world by reference, so the world must outlive the view: each test
// declares it first, and reverse destruction then takes the view down before it.
class StaffPageView : public app::testing::PageView {
 public:
  explicit StaffPageView(TeamWorld& w)
      : PageView(w.container, [&w] { w.settle(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_team}) {}
  // The page name is pasted into QML source, so it must be a type that one of the two imports
  // provides. The page fills the surface, which lets the width passed here decide between the wide
  // and the narrow layout.
  QQuickItem* load(int width = 1280, int height = 1300, const QByteArray& page = "ApprovalsPage") {
    return PageView::load(surface("import Palvo.Kit\nimport Palvo.Team",
                                  "DashOverlayMirroring {} " + page + " { anchors.fill: parent }"),
                          width, height);
  }
};

// The macro must expand to a string literal, since QStringLiteral takes nothing else. mkpath
// creates missing parents and also succeeds on an existing folder, so this can be called again for
// each screenshot.
QString shots_dir() {
  const QString dir = QStringLiteral(PALVO_TEAM_SHOTS);
  QDir().mkpath(dir);
  return dir;
}

// The first shown item whose name starts with the prefix, in drawing order.
QQuickItem* first_shown(QQuickItem* root, const QString& prefix) {
  // An item's visibility in Qt Quick includes that of its ancestors, so a hidden item ends the
  // search of its whole branch: nothing below it can be shown.
  if (root == nullptr || !root->isVisible()) return nullptr;
  if (root->objectName().startsWith(prefix)) return root;
  // Depth first: an item is tested before its children, and the first branch with a match ends the
  // search. With several rows on the page this gives the earliest shown one.
  for (const auto children = root->childItems(); QQuickItem* child : children)
    if (QQuickItem* hit = first_shown(child, prefix)) return hit;
  return nullptr;
}

// Finds the page's model among the root's QObject descendants by its class name. The name is
// matched in part because a meta-object's class name carries its namespace. The result is null
// when the loaded page has no such model.
QObject* queue_of(StaffPageView& view) {
  for (QObject* o : view.root->findChildren<QObject*>())
    if (QByteArray(o->metaObject()->className()).contains("ApprovalsPageModel")) return o;
  return nullptr;
}

// A requested salary advance opens the review dialog on the page itself,
// starting from the request's amount.
TEST(ApprovalsPageView, AnAdvanceIsReviewedInPlace) {
  TeamWorld w;
  // The clock and the zone rules go in before the page is loaded, so that its first reads already
  // see the demo day.
  w.clock.set_now(kDemoNow);
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  StaffPageView view(w);
  ASSERT_TRUE(view.load());
  QObject* queue = queue_of(view);
  ASSERT_TRUE(queue);
  QVariantMap advance;
  // The isEmpty test keeps the first match: the loop runs on through the list, but later advances
  // no longer replace it.
  for (const QVariant& v : queue->property("items").toList())
    if (v.toMap()["mode"].toString() == "review" && advance.isEmpty()) advance = v.toMap();
  ASSERT_FALSE(advance.isEmpty());
  EXPECT_FALSE(advance["id"].toString().isEmpty());
  QObject* page = view.root->findChild<QObject*>("approvalsPage");
  ASSERT_TRUE(page);
  // The page's function is called by name with the item as a QVariant, the type a QML function's
  // untyped parameter takes. A wrong name would not fail here but at the dialog lookup below.
  QMetaObject::invokeMethod(page, "approveItem", Q_ARG(QVariant, advance));
  view.pump(12);
  auto* dialog = view.root->findChild<QObject*>("reviewAdvanceDialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->property("visible").toBool());
  // Checks only that some amount was filled in, so a change to the seeded figures doesn't break
  // the test.
  EXPECT_GT(dialog->property("amount").toDouble(), 0);
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/approvals-review-light-en.png"));
}

// A rejection the service refuses keeps its reason dialog open with the note
// typed, ready to be sent again; the next answer closes it. Both pages that
// reject a request with a note use the one dialog.
TEST(ApprovalsPageView, ARefusedRejectionKeepsItsDialogOpenWithTheNote) {
  // Each page gets a world of its own, so the request rejected on the first page is still pending
  // on the second.
  for (const char* name : {"ApprovalsPage", "RequestsPage"}) {
    const QByteArray page_name(name);
    TeamWorld w;
    w.clock.set_now(kDemoNow);
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    // The counting transport wraps the demo server and must be in place before the view loads, so
    // that the page's requests pass through it, where they can be counted and made to fail.
    auto counting = std::make_shared<team::testing::CountingTransport>(w.server, w.clock);
    w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(counting));
    StaffPageView view(w);
    ASSERT_TRUE(view.load(1280, 1300, page_name));
    QObject* page = view.root->findChild<QObject*>(page_name == "ApprovalsPage" ? "approvalsPage" : "requestsPage");
    ASSERT_TRUE(page);
    QString id;
    if (page_name == "ApprovalsPage") {
      QVariantMap request;
      for (const QVariant& v : queue_of(view)->property("items").toList())
        if (v.toMap()["type"].toString() == "request" && request.isEmpty()) request = v.toMap();
      ASSERT_FALSE(request.isEmpty());
      id = request["id"].toString();
      QMetaObject::invokeMethod(page, "rejectItem", Q_ARG(QVariant, request));
    } else {
      // This page is driven through its first visible reject button instead of a queue item. The
      // request's id is read back from the button's name, as the text after the prefix.
      QQuickItem* reject = first_shown(view.root, "request-reject-");
      ASSERT_TRUE(reject);
      id = reject->objectName().mid(QStringLiteral("request-reject-").size());
      // Raises the button's signal directly, so the test doesn't depend on where the button is
      // drawn.
      QMetaObject::invokeMethod(reject, "clicked");
    }
    view.pump();
    auto* dialog = view.root->findChild<QObject*>("approvalsRejectDialog");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->property("opened").toBool()) << page_name.constData();
    // The note is optional, seen by the person, and worded so.
    EXPECT_TRUE(dialog->property("optional").toBool());
    // Set up only now because the path contains the id of the request just chosen. The first save
    // is answered with 409, and the second one gets through.
    counting->fail("/staff/requests/" + id.toStdString() + "/decision", 409, 1, "PATCH");
    // The spaces around the note are deliberate: the comparison after the refusal shows that the
    // field keeps exactly what was typed, not a trimmed copy.
    dialog->setProperty("note", QStringLiteral("  Not this week  "));
    QMetaObject::invokeMethod(dialog, "save");
    view.pump(12);
    EXPECT_TRUE(dialog->property("opened").toBool()) << page_name.constData();
    EXPECT_FALSE(dialog->property("busy").toBool());
    EXPECT_EQ(dialog->property("note").toString(), QStringLiteral("  Not this week  "));
    EXPECT_FALSE(w.notices->errors.empty()) << page_name.constData();
    QMetaObject::invokeMethod(dialog, "save");
    view.pump(12);
    EXPECT_FALSE(dialog->property("opened").toBool()) << page_name.constData();
    // Two sends in all, the refused one and the accepted one: the page neither repeats a refused
    // decision by itself nor drops the second save.
    EXPECT_EQ(counting->sent["PATCH /staff/requests/" + id.toStdString() + "/decision"], 2);
  }
}

// A money item's reason is required: an empty one is said at the field and
// nothing is sent.
TEST(ApprovalsPageView, AMoneyRejectionNeedsItsReason) {
  TeamWorld w;
  w.clock.set_now(kDemoNow);
  w.container->override_value(zoneRulesProvider, app::testing::native_rules());
  StaffPageView view(w);
  ASSERT_TRUE(view.load());
  QVariantMap money;
  // Takes the first item that demands a reason, whatever its source, so the test isn't tied to one
  // kind of money item.
  for (const QVariant& v : queue_of(view)->property("items").toList())
    if (v.toMap()["needsReason"].toBool() && money.isEmpty()) money = v.toMap();
  ASSERT_FALSE(money.isEmpty());
  QMetaObject::invokeMethod(view.root->findChild<QObject*>("approvalsPage"), "rejectItem", Q_ARG(QVariant, money));
  view.pump();
  auto* dialog = view.root->findChild<QObject*>("approvalsRejectDialog");
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->property("optional").toBool());
  // Spaces alone must count as no reason, so this is a stricter case than an empty field.
  dialog->setProperty("note", QStringLiteral("   "));
  QMetaObject::invokeMethod(dialog, "save");
  view.pump();
  EXPECT_TRUE(dialog->property("opened").toBool());
  EXPECT_FALSE(dialog->property("busy").toBool());
  EXPECT_FALSE(dialog->property("problem").toString().isEmpty());
  // Searched from the window's content item, not from the page, because an open dialog's items are
  // placed in the window's overlay, outside the page's own item tree.
  QQuickItem* field = palvo::testing::find_item(view.harness.window()->contentItem(), "reject-note");
  ASSERT_TRUE(field);
  // The field stops at the same length the models accept for a note: 500 characters pass there and
  // 501 are refused.
  EXPECT_EQ(field->property("maxLength").toInt(), 500);
}

// Four worlds, one for each theme and language. Both dialogs are opened, pictured and closed
// without confirming, so no item is decided and the queue stays whole for the next picture.
TEST(ApprovalsPageView, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      w.clock.set_now(kDemoNow);
      w.container->override_value(zoneRulesProvider, app::testing::native_rules());
      StaffPageView view(w);
      ASSERT_TRUE(view.load());
      // The theme changes on a page already loaded, so its colours have to follow live. The pump
      // after it lets them do so before the picture is taken.
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      ASSERT_TRUE(view.find("approvals-list"));
      EXPECT_TRUE(view.find("approvals-list")->isVisible());
      // Names the picture by theme and language: dark with Arabic gives "dark-ar", saved as
      // approvals-dark-ar.png.
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/approvals-" + tag + ".png"));

      QObject* queue = queue_of(view);
      ASSERT_TRUE(queue);
      QVariantMap leave;
      for (const QVariant& v : queue->property("items").toList()) {
        const QVariantMap item = v.toMap();
        if (item["mode"].toString() == "withPay" && leave.isEmpty()) leave = item;
      }
      ASSERT_FALSE(leave.isEmpty());
      // The dialog is made the first time it opens.
      EXPECT_FALSE(view.root->findChild<QObject*>("approveWithPayDialog"));
      // An item in the withPay mode isn't approved at once: approving it opens the pay dialog,
      // which still has to be confirmed.
      QMetaObject::invokeMethod(view.find("approvalsPage"), "approveItem", Q_ARG(QVariant, leave));
      view.pump();
      auto* pay = view.root->findChild<QObject*>("approveWithPayDialog");
      ASSERT_TRUE(pay);
      EXPECT_TRUE(pay->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/approve-with-pay-" + tag + ".png"));
      // Closed and pumped before the batch's question opens, so the two dialogs never overlap in a
      // picture.
      QMetaObject::invokeMethod(pay, "close");
      view.pump();
      // The batch's question, its names isolated in the sentence's order.
      QMetaObject::invokeMethod(queue, "pickAll", Q_ARG(bool, true));
      view.pump();
      // The batch button only asks. The picked items would be approved by the question's own
      // confirm button, which this test leaves alone.
      QMetaObject::invokeMethod(view.find("approvals-approve-picked"), "clicked");
      view.pump();
      auto* bulk = view.root->findChild<QObject*>("approvals-bulk-confirm");
      ASSERT_TRUE(bulk);
      EXPECT_TRUE(bulk->property("opened").toBool());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/approvals-bulk-" + tag + ".png"));
      QMetaObject::invokeMethod(bulk, "close");
      view.pump();
    }
  }
}

// Approving the picked items from the keyboard leaves it on a control that
// decides nothing (the batch bar's select-all while the bar stays, else the
// sections above the list), never on the next item's approve or reject.
TEST(ApprovalsPageView, ABatchApprovedFromTheKeyboardLeavesItOnAControlThatDecidesNothing) {
  // Every item picked (the bar goes: too few are left to batch), or two (it stays).
  for (const bool all : {true, false}) {
    SCOPED_TRACE(all ? "all picked" : "two picked");
    TeamWorld w;
    w.clock.set_now(kDemoNow);
    w.container->override_value(zoneRulesProvider, app::testing::native_rules());
    StaffPageView view(w);
    ASSERT_TRUE(view.load());
    QQuickWindow* window = view.root->window();
    palvo::kit::keepFocus(window);
    QObject* queue = queue_of(view);
    ASSERT_TRUE(queue);
    if (all) {
      QMetaObject::invokeMethod(queue, "pickAll", Q_ARG(bool, true));
    } else {
      int n = 0;
      // The counter moves only for pickable items, because && stops at the first false test. With
      // pickable, not pickable, pickable, pickable, the first and third are picked and the fourth
      // is not.
      for (const QVariant& v : queue->property("items").toList())
        if (v.toMap()["pickable"].toBool() && n++ < 2)
          QMetaObject::invokeMethod(queue, "pick", Q_ARG(QString, v.toMap()["key"].toString()), Q_ARG(bool, true));
    }
    view.pump();
    // Read before the approval, which brings the count down to 0; the failure message below still
    // needs the number.
    const int picked = queue->property("picked").toInt();
    ASSERT_GE(picked, 2);
    QQuickItem* approve = view.find("approvals-approve-picked");
    ASSERT_TRUE(approve && approve->isVisible());
    // Focus is given with the Tab reason, as if reached from the keyboard, and Return then goes to
    // whichever item holds it. A mouse click here would test a different path.
    approve->forceActiveFocus(Qt::TabFocusReason);
    view.pump();
    QTest::keyClick(window, Qt::Key_Return);
    view.pump();
    auto* bulk = view.root->findChild<QObject*>("approvals-bulk-confirm");
    ASSERT_TRUE(bulk && bulk->property("opened").toBool());
    auto* confirm = palvo::testing::find_item(window->contentItem(), QStringLiteral("confirmButton"));
    ASSERT_TRUE(confirm);
    confirm->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    // The approvals finish over several rounds, so each try settles the world and pumps the view,
    // for up to 8 seconds. Three things must hold together: no item is busy, none is picked, and
    // the question is no longer visible. Looking at the focus sooner could find it still inside
    // the dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      w.settle();
      view.pump();
      return queue->property("busyKey").toString().isEmpty() && queue->property("picked").toInt() == 0 &&
             !bulk->property("visible").toBool();
    }, 8000));
    view.pump(4);
    EXPECT_EQ(view.find("approvals-batch")->isVisible(), !all);
    QQuickItem* at = window->activeFocusItem();
    ASSERT_TRUE(at);
    // Walks up from the focused item, since focus may sit on an inner part of the named control
    // and not on the control itself.
    const auto within = [&](const char* name) {
      for (const QQuickItem* p = at; p != nullptr; p = p->parentItem())
        if (p->objectName() == QLatin1String(name)) return true;
      return false;
    };
    // The text after the check is built only on failure, so the accessible name is looked up just
    // when it is needed to tell which control took the focus.
    EXPECT_TRUE(within(all ? "approvals-sections" : "approvals-select-all"))
        << "after approving " << picked << " the keyboard is on \"" << at->objectName().toStdString() << "\" ("
        << QAccessible::queryAccessibleInterface(at)->text(QAccessible::Name).toStdString() << ")";
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/approvals-batch-keyboard-" + (all ? "all" : "two") + "-en.png"));
  }
}

// A waiting item's actions end its row on a wide window and go under its
// text on a narrow one; below 640 reject is the bare mark with its tooltip.
TEST(ApprovalsPageView, OnANarrowWindowTheActionsGoUnderTheText) {
  struct Case {
    int width;
    bool under;
    bool worded_reject;
  };
  // One width on each side of both limits: 1280 keeps the actions in the row, 700 moves them under
  // the text but keeps the worded reject, and 600 is also below 640, where only the mark is left.
  for (const Case c : {Case{1280, false, true}, Case{700, true, true}, Case{600, true, false}}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      w.clock.set_now(kDemoNow);
      w.container->override_value(zoneRulesProvider, app::testing::native_rules());
      StaffPageView view(w);
      ASSERT_TRUE(view.load(c.width, 1300));
      view.pump();
      QQuickItem* actions = first_shown(view.root, "actions-");
      ASSERT_TRUE(actions) << c.width;
      // y is measured from the top of the item's parent. Beside the text the actions start within
      // the first 30 pixels, under it they start lower. Mirroring moves things sideways only, so
      // both languages expect the same answer.
      EXPECT_EQ(actions->y() > 30, c.under) << c.width << " " << lang;
      const QString key = actions->objectName().mid(QStringLiteral("actions-").size());
      // Both forms of reject must exist at every width. Only their visibility changes, and the two
      // checks below require that exactly one of them is shown.
      ASSERT_TRUE(view.find("reject-" + key) && view.find("rejectMark-" + key)) << key.toStdString();
      EXPECT_EQ(view.find("reject-" + key)->isVisible(), c.worded_reject) << c.width;
      EXPECT_EQ(view.find("rejectMark-" + key)->isVisible(), !c.worded_reject) << c.width;
      EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/approvals-%1-%2.png").arg(c.width).arg(lang)));
    }
  }
}

// The same four combinations as for the queue, on the requests page. It checks that the list is
// shown and takes the picture, without opening a dialog.
TEST(RequestsPageView, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      w.clock.set_now(kDemoNow);
      w.container->override_value(zoneRulesProvider, app::testing::native_rules());
      StaffPageView view(w);
      ASSERT_TRUE(view.load(1280, 1000, "RequestsPage"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      ASSERT_TRUE(view.find("requests-list"));
      EXPECT_TRUE(view.find("requests-list")->isVisible());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/requests-" + tag + ".png"));
    }
  }
}

// A request's controls follow its text on a wide window and take a line of
// their own under it on a narrow one; the row's inset shrinks below 640.
TEST(RequestsPageView, OnANarrowWindowTheControlsGoUnderTheText) {
  struct Case {
    int width;
    bool under;
    qreal inset;
  };
  // 700 and 600 both put the controls under the text, but only 600 is below 640, so the inset
  // drops from 20 to 16 there alone.
  for (const Case c : {Case{1280, false, 20}, Case{700, true, 20}, Case{600, true, 16}}) {
    for (const char* lang : {"en", "ar"}) {
      TeamWorld w(mock::Persona::owner, lang);
      w.clock.set_now(kDemoNow);
      w.container->override_value(zoneRulesProvider, app::testing::native_rules());
      StaffPageView view(w);
      ASSERT_TRUE(view.load(c.width, 1000, "RequestsPage"));
      view.pump();
      QQuickItem* controls = first_shown(view.root, "request-controls-");
      ASSERT_TRUE(controls) << c.width;
      EXPECT_EQ(controls->y() > 30, c.under) << c.width << " " << lang;
      // The inset is read as the x of the controls' parent, and the same number is expected in
      // both languages.
      EXPECT_EQ(controls->parentItem()->x(), c.inset) << c.width;
      EXPECT_TRUE(view.harness.save_png(shots_dir() + QStringLiteral("/requests-%1-%2.png").arg(c.width).arg(lang)));
    }
  }
}

}  // namespace
}  // namespace palvo::app::team::approvals_page
