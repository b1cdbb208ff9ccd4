// Where the keyboard stands as a dialog or a sheet opens, and once what had
// it goes, in the real program offscreen against the demo service, as the
// owner with a branch in scope, pressed with the keyboard as a person who
// uses no pointer does.
//
// Every page of the route table, and every tab of each, with the service
// taking no write (each refused and kept): each dialog and sheet that the
// page's buttons, its first table row, that row's buttons and the buttons of
// the row's panel open must open with the keyboard inside it, on its first
// field, else on a control that removes or undoes nothing. The walk spends
// most of its time waiting for presses that open nothing, so it runs as a
// few shards side by side, each a process with every fourth page.
//
// Then the ways a person goes on from a dialog or a control that goes: a
// customer added opens their sheet with the keyboard in it; an item of the
// price list opened with Enter keeps the keyboard on its head; a question
// asked from the chat's suggestions leaves the keyboard on a control that
// shows, not on the suggestion gone with the welcome.

#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"

#include "dialog_focus_walk.h"
#include "page_walk.h"
#include "running_app.h"
#include "window_fit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

constexpr int kShards = 4;

// Booted in a laptop's window.
bool boot_at_laptop(testing::ExportingApp& app, const std::string& url) {
  return app.boot(url, testing::kLaptopWidth, testing::kLaptopHeight);
}
bool boot_at_laptop(testing::RunningApp& app, const std::string& url) {
  return app.boot(url, {}, testing::kLaptopWidth, testing::kLaptopHeight);
}

// Exports go to the test's own save panel, as a person's go to theirs.
template <typename App>
bool signed_in_with_branch(App& app, const mock::DemoService& service) {
  if (!boot_at_laptop(app, service.base_url()) || !app.wait([&] { return app.find("signInPage") != nullptr; }))
    return false;
  app.sign_in(mock::persona_email(mock::Persona::owner), service.access_code());
  if (!app.wait([&] {
        return app.shell()->view() == shell::ShellModel::View::Page && app.control(QStringLiteral("pageHost")) != nullptr;
      }))
    return false;
  if (!app.wait([&] { return !app.shell()->branches().isEmpty(); })) return false;
  app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());
  return true;
}

// Dialogs and sheets the walk must open from the keyboard, as "<page>:
// <title>": one that stops opening from the keyboard (or whose opener goes)
// fails rather than leaving nothing to judge.
const std::vector<std::string>& must_open() {
  static const std::vector<std::string> dialogs = {
      "/access/roles: New role", "/access/users: New user", "/access/users: Edit user", "/bookings: New booking",
      "/bookings: Booking rules", "/branches: New branch", "/branches: Edit branch", "/branches: New warehouse",
      "/customers: Add a customer", "/customers: Merge customers", "/devices: Issue an activation code",
      "/devices: Edit device", "/discounts: New discount", "/discounts: Edit discount", "/inventory/counts: What to count",
      "/inventory/ingredients: New ingredient", "/inventory/ingredients: Edit ingredient",
      "/inventory/purchasing: New purchase order", "/inventory/purchasing: New supplier", "/inventory/transfers: Send stock",
      "/inventory/transfers: Edit transfer", "/inventory/waste: Record waste", "/menu/bases: New base",
      "/menu/bases: Edit base", "/menu/deals: New deal", "/menu/groups: New choice group", "/menu/items: New item",
      "/menu/items: Paste rows", "/menu/packaging: New rule", "/menu/packaging: Edit rule", "/orders: Export orders",
      "/settings/delivery-zones: New zone", "/settings/delivery-zones: Edit zone", "/settings/kitchen-stations: New station",
      "/settings/kitchen-stations: Edit station", "/settings/links: Links page QR code",
      "/settings/loyalty: Join the loyalty programme", "/settings/payment-methods: New payment method",
      "/settings/payment-methods: Edit payment method", "/staff/attendance: Add record", "/staff/employees: Add employee",
      "/staff/employees: Departments", "/staff/employees: Import people", "/staff/requests: New request",
      "/staff/requests: Approve request", "/staff/shifts: New shift", "/staff/shifts: Edit shift",
      "/staff/team: Add employee", "/staff/team: Import people", "/tills: Till report",
  };
  return dialogs;
}

class EveryDialog : public ::testing::TestWithParam<int> {};

TEST_P(EveryDialog, OpensOnItsFirstFieldOrOnAControlThatRemovesNothing) {
  const int shard = GetParam();
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::ExportingApp app;
  ASSERT_TRUE(signed_in_with_branch(app, *service));
  // PALVO_DIALOGS_ARABIC=1 walks them in Arabic, for a person to read their pictures.
  const bool arabic = qEnvironmentVariableIsSet("PALVO_DIALOGS_ARABIC");
  if (arabic) {
    (void)app.container->notifier(localeProvider).set("ar");
    ASSERT_TRUE(app.wait([&] { return app.container->read(localeProvider) == "ar"; }));
  }
  testing::PageWalk walk(app, arabic ? "owner/dialogs/ar" : "owner/dialogs");
  // PALVO_DIALOGS_ONLY=<location> walks that page alone.
  std::vector<std::string> mine;
  const auto every = walk.reachable_locations();
  if (qEnvironmentVariableIsSet("PALVO_DIALOGS_ONLY")) {
    if (shard == 0) mine = {qEnvironmentVariable("PALVO_DIALOGS_ONLY").toStdString()};
  } else {
    for (size_t i = static_cast<size_t>(shard); i < every.size(); i += kShards) mine.push_back(every[i]);
  }
  testing::DialogLedger ledger;
  // Each dialog and sheet, opened in a laptop's window, shows itself and its
  // confirming button whole, and cuts none of its controls at a side
  // (PALVO_WALK_SHOTS=<folder> keeps a picture of each).
  const QByteArray shots = qgetenv("PALVO_WALK_SHOTS");
  int shot = 0;
  const auto fits = [&](const testing::WalkStop& at, QQuickItem* face) {
    const QString title = face->parent()->property("title").toString();
    const QStringList hidden = testing::out_of_sight(face);
    if (!hidden.isEmpty())
      ADD_FAILURE() << at.where() << ": «" << title.toStdString() << "» in a window of " << testing::kLaptopWidth << "×"
                    << testing::kLaptopHeight << ":\n  " << hidden.join(QStringLiteral("\n  ")).toStdString();
    if (!shots.isEmpty()) {
      QString name = QString::fromStdString(at.location) + "-" + QString::number(++shot) + "-" + title;
      name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
      QDir().mkpath(QString::fromLocal8Bit(shots));
      app.harness.save_png(QString::fromLocal8Bit(shots) + "/dialog" + name + ".png");
    }
  };
  walk.walk(mine, {testing::opens_on_a_safe_stop(app, *service, ledger, fits)});
  for (const auto& d : ledger.opened) std::cout << "[dialogs] opened: " << d << std::endl;
  for (const auto& u : ledger.untried) std::cout << "[dialogs] left untried: " << u << std::endl;
  std::cout << "[dialogs] shard " << shard << ": " << ledger.presses_opening << " dialogs and sheets opened on "
            << walk.stops() << " stops in " << walk.seconds() << " s" << std::endl;
  // The must-list names the dialogs by their English titles.
  if (qEnvironmentVariableIsSet("PALVO_DIALOGS_ONLY") || arabic) return;
  for (const std::string& dialog : must_open()) {
    const std::string page = dialog.substr(0, dialog.find(": "));
    if (std::find(every.begin(), every.end(), page) == every.end()) {
      if (shard == 0) ADD_FAILURE() << dialog << ": the owner is not let into " << page;
      continue;
    }
    if (std::find(mine.begin(), mine.end(), page) == mine.end()) continue;
    EXPECT_TRUE(ledger.opened.count(dialog)) << dialog << ": not opened from the keyboard";
  }
}

INSTANTIATE_TEST_SUITE_P(Shard, EveryDialog, ::testing::Range(0, kShards));

// The program signed in as the owner with a branch in scope, on a page.
struct OnPage {
  std::unique_ptr<mock::DemoService> service = testing::start_demo_now();
  testing::RunningApp app;
  bool open(const std::string& location) {
    if (!service || !signed_in_with_branch(app, *service)) return false;
    testing::PageWalk(app, "owner").open(location);
    return true;
  }
};

QQuickItem* focused(testing::RunningApp& app) { return app.harness.window()->activeFocusItem(); }

QString focus_name(testing::RunningApp& app) {
  QQuickItem* now = focused(app);
  return now ? testing::walk_detail::describe(now) : QStringLiteral("nothing");
}

void press_keys(testing::RunningApp& app, QQuickItem* control, Qt::Key key) {
  control->forceActiveFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  QTest::keyClick(app.harness.window(), key);
}

void type_text(testing::RunningApp& app, const QString& text) {
  for (const QChar c : text) QTest::keyClick(app.harness.window(), c.toLatin1());
}

TEST(FocusGoesOn, ACustomerAddedOpensTheirSheetWithTheKeyboardInIt) {
  OnPage on;
  ASSERT_TRUE(on.open("/customers"));
  testing::RunningApp& app = on.app;
  QQuickItem* add = app.control(QStringLiteral("customers-add"));
  ASSERT_TRUE(add);
  press_keys(app, add, Qt::Key_Space);
  ASSERT_TRUE(app.wait([&] {
    QQuickItem* name = app.control(QStringLiteral("customer-name"));
    return name && testing::dialog_focus_detail::within(focused(app), name);
  })) << "the add dialog opens with the keyboard on " << focus_name(app).toStdString();
  type_text(app, QStringLiteral("Salma Nabil"));
  QQuickItem* save = app.control(QStringLiteral("customer-save"));
  ASSERT_TRUE(app.wait([&] { return save->isEnabled(); }));
  // Enter in the field sends the form, as a person typing does.
  QTest::keyClick(app.harness.window(), Qt::Key_Return);
  QQuickItem* sheet = nullptr;
  ASSERT_TRUE(app.wait([&] {
    sheet = nullptr;
    for (QQuickItem* face : testing::dialog_focus_detail::dialogs(app.harness.window()))
      if (face->parent()->objectName() == QLatin1String("customerSheet")) sheet = face;
    return sheet != nullptr;
  })) << "no sheet opened for the customer added";
  EXPECT_EQ(testing::opening_focus_fault(app.harness.window(), sheet), QString());
}

TEST(FocusGoesOn, AnItemOfThePriceListOpenedWithEnterKeepsTheKeyboard) {
  OnPage on;
  ASSERT_TRUE(on.open("/menu/pricing"));
  testing::RunningApp& app = on.app;
  QQuickItem* head = nullptr;
  ASSERT_TRUE(app.wait([&] {
    testing::walk_detail::each_shown(app.root, [&](QQuickItem* item) {
      if (!head && item->objectName().startsWith(QLatin1String("pricing-head-")) && testing::walk_detail::shown(item))
        head = item;
    });
    return head != nullptr;
  }));
  const QString name = head->objectName();
  for (const char* turn : {"opened", "closed"}) {
    QQuickItem* now = app.control(name);
    ASSERT_TRUE(now) << turn;
    press_keys(app, now, Qt::Key_Return);
    QTest::qWait(300);
    EXPECT_TRUE(app.wait([&] {
      QQuickItem* at = focused(app);
      return at && at->objectName() == name && at->isVisible();
    })) << turn << ": the keyboard is on " << focus_name(app).toStdString();
  }
}

TEST(FocusGoesOn, AQuestionAskedFromASuggestionLeavesTheKeyboardOnAControlThatShows) {
  OnPage on;
  ASSERT_TRUE(on.open("/talira"));
  testing::RunningApp& app = on.app;
  QQuickItem* starter = nullptr;
  ASSERT_TRUE(app.wait([&] {
    starter = app.control(QStringLiteral("starter-topProducts"));
    return starter && testing::walk_detail::shown(starter);
  }));
  press_keys(app, starter, Qt::Key_Space);
  ASSERT_TRUE(app.wait([&] { return !testing::walk_detail::shown(starter); })) << "the suggestions stay";
  EXPECT_TRUE(app.wait([&] {
    QQuickItem* at = focused(app);
    return at && at != starter && at->activeFocusOnTab() && testing::walk_detail::shown(at) &&
           testing::dialog_focus_detail::within(at, app.control(QStringLiteral("pageHost")));
  })) << "the keyboard is on " << focus_name(app).toStdString();
}

}  // namespace
}  // namespace palvo::app
