// A save whose answer never came, in the running program against the local
// demo service: signed in as the owner, a person fills in a new record of one
// area and presses Save; the service carries the write out but its answer is
// held past the program's time limit (as when the service freezes). The
// program must not say the person is offline, nor that nothing was saved: it
// says it could not confirm the save. The answer still held, Save is pressed
// again: the dialog closes as saved, and the service holds exactly one record,
// however many times the save went out. One case an area, a process each.

#include "palvo/api/authz_api.h"
#include "palvo/api/customers_api.h"
#include "palvo/api/discounts_api.h"
#include "palvo/api/kitchen_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/inventory_api.h"
#include "palvo/api/purchasing_api.h"
#include "palvo/api/staff_api.h"
#include "palvo/api/tills_api.h"
#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"

#include "running_app.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";
constexpr const char* kUnconfirmed = "We couldn't confirm this was saved";
// All the program says of it, in the dialog's own note: what happened, and
// that a second save makes no second record.
constexpr const char* kUnconfirmedWords =
    "We couldn't confirm this was saved: the connection was lost before the answer came. Check the list before saving "
    "again, or save again: it won't be saved twice.";
// What a save whose answer never came is never told as, nor its retry: the
// person offline, a failure of no known cause, a session ended, a write
// refused as one sent before.
constexpr const char* kNeverSaid[] = {"You're offline", "An unexpected error occurred", "Your session ended",
                                      "This was saved already", "Something went wrong"};

// What a person does in a dialog, by the control's objectName.
struct Act {
  enum Kind { press, type, type_field, choose, tab, keys } kind;
  QString control;
  QVariant value;
};
Act press(const char* name) { return {Act::press, QString::fromLatin1(name), {}}; }
// Into a text input (its "edited" signal), or a labelled text field ("changed").
Act type(const char* name, const QString& text) { return {Act::type, QString::fromLatin1(name), text}; }
Act type_field(const char* name, const QString& text) { return {Act::type_field, QString::fromLatin1(name), text}; }
// Typed with key presses into the field under a control, as a person types.
Act keys(const char* name, const QString& text) { return {Act::keys, QString::fromLatin1(name), text}; }
// A tab of a strip (its "select" signal with the tab's value).
Act choose_tab(const char* name, const char* value) { return {Act::tab, QString::fromLatin1(name), QString::fromLatin1(value)}; }
// A choice of a select (its "changed" signal with the option's value).
Act choose(const char* name, const QVariant& value) { return {Act::choose, QString::fromLatin1(name), value}; }

struct Create {
  const char* area;
  const char* route;
  bool in_branch;  // with the first demo branch in scope
  std::vector<Act> open;  // from the page to the dialog's first field
  // The fields filled in, in turn (a later field may come with an earlier choice).
  std::function<std::vector<Act>(testing::RunningApp&)> fill;
  const char* save;
  std::string path;  // where the create is sent (its answer is held)
  QString probe;     // the new record's name, which the test counts
  // How many records the save made (by default: the most rows of one demo
  // table holding the probe), and whether the save is seen done (by default:
  // its dialog closed), for the creates that differ.
  std::function<size_t(mock::DemoService&)> made = {};
  std::function<bool(testing::RunningApp&)> done = {};
  std::string who = kOwner;
  // What else the program reads while the first answer is held, before the
  // save is pressed again (a list the dialog shows, read again once the
  // first save's record is in the service).
  std::function<void(testing::RunningApp&)> meanwhile = {};
};

void act(testing::RunningApp& app, const Act& a) {
  if (a.kind == Act::press) return app.click(a.control);
  ASSERT_TRUE(app.wait([&] { return app.control(a.control) && app.control(a.control)->isVisible(); }))
      << a.control.toStdString();
  QQuickItem* item = app.control(a.control);
  switch (a.kind) {
    case Act::type:
      QMetaObject::invokeMethod(item, "edited", Q_ARG(QString, a.value.toString()));
      break;
    case Act::type_field:
      QMetaObject::invokeMethod(item, "changed", Q_ARG(QString, a.value.toString()));
      break;
    case Act::choose:
      QMetaObject::invokeMethod(item, "changed", Q_ARG(QVariant, a.value));
      break;
    case Act::tab:
      QMetaObject::invokeMethod(item, "select", Q_ARG(QVariant, a.value));
      break;
    case Act::keys: {
      QQuickItem* field = nullptr;
      const auto find = [&](const auto& self, QQuickItem* i) -> void {
        if (field) return;
        if (i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit")) field = i;
        for (QQuickItem* child : i->childItems()) self(self, child);
      };
      find(find, item);
      ASSERT_TRUE(field) << a.control.toStdString() << ": no field to type in";
      // A person reads what opened before typing into it.
      palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(300));
      field->forceActiveFocus(Qt::TabFocusReason);
      for (const QChar ch : a.value.toString()) QTest::keyClick(app.harness.window(), ch.toLatin1());
      break;
    }
    case Act::press:
      break;
  }
}

// Whether some text on screen (the page, its dialogs, the notices) holds `words`.
bool shows(QQuickItem* item, const QString& words) {
  if (item == nullptr || !item->isVisible()) return false;
  const QVariant text = item->property("text");
  if (text.isValid() && text.toString().contains(words)) return true;
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    if (shows(child, words)) return true;
  }
  return false;
}

// The note a dialog shows in itself, under what it holds, when it says
// `words`: none when no dialog shows it.
QQuickItem* dialog_note(QQuickItem* item, const QString& words) {
  if (item == nullptr || !item->isVisible()) return nullptr;
  if (item->objectName() == QLatin1String("dialogUnconfirmedNote") && shows(item, words)) return item;
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    if (QQuickItem* hit = dialog_note(child, words)) return hit;
  }
  return nullptr;
}

// Whether a toast says `words` (the window's toasts, not a dialog's note).
bool toast_says(QQuickItem* item, const QString& words) {
  if (item == nullptr || !item->isVisible()) return false;
  if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("DashToastStack")))
    return shows(item, words);
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    if (toast_says(child, words)) return true;
  }
  return false;
}

// The texts on screen, for a failure's message.
void collect_texts(QQuickItem* item, QStringList& out) {
  if (item == nullptr || !item->isVisible()) return;
  const QString text = item->property("text").toString();
  if (!text.trimmed().isEmpty() && !out.contains(text)) out.push_back(text);
  for (const auto children = item->childItems(); QQuickItem* child : children) collect_texts(child, out);
}
std::string texts_on(QQuickItem* item) {
  QStringList out;
  collect_texts(item, out);
  return out.join(QStringLiteral(" | ")).toStdString();
}

// Whether `value` holds `text` at any depth.
bool holds_text(const Json& value, const std::string& text) {
  if (value.is_string()) return value.text() == text;
  if (value.is_array()) {
    for (const auto& item : value.items()) {
      if (holds_text(item, text)) return true;
    }
  }
  if (value.is_object()) {
    for (const auto& [key, member] : value.members()) {
      if (holds_text(member, text)) return true;
    }
  }
  return false;
}

// The most rows any one demo table holds with `probe` among their texts.
size_t most_rows_named(mock::DemoService& service, const QString& probe) {
  const std::string name = probe.toStdString();
  return service.with_server([&](mock::MockServer& s) {
    size_t most = 0;
    for (const auto& table : s.db().table_names()) {
      size_t n = 0;
      for (const auto& row : s.db().table(table).view()) n += holds_text(row, name) ? 1 : 0;
      most = std::max(most, n);
    }
    return most;
  });
}

// The first size's key of the new item's dialog (its price field is named by it).
QString first_size_key(testing::RunningApp& app) {
  QObject* dialog = app.root->findChild<QObject*>(QStringLiteral("menuItemDialog"));
  if (dialog == nullptr && app.harness.window())
    dialog = app.harness.window()->contentItem()->findChild<QObject*>(QStringLiteral("menuItemDialog"));
  if (dialog == nullptr) return {};
  for (QObject* o : dialog->findChildren<QObject*>()) {
    if (!o->inherits("palvo::app::FormModel")) continue;
    const QVariantList sizes = o->property("sizes").toList();
    if (!sizes.isEmpty()) return sizes.front().toMap().value("key").toString();
  }
  return {};
}

// The owner's open tills at the first demo branch.
size_t owners_open_tills(mock::DemoService& service) {
  return service.with_server([](mock::MockServer& s) {
    size_t n = 0;
    for (const auto& t : s.db().table("tills").view()) {
      n += mock::text_of(t, "teller_id") == mock::SeedIds::owner() &&
                   mock::text_of(t, "branch_id") == mock::SeedIds::zamalek() &&
                   mock::text_of(t, "status") == std::optional<std::string>("open")
               ? 1
               : 0;
    }
    return n;
  });
}

const std::vector<Create>& creates() {
  static const std::vector<Create> table = {
      {"menu",
       "/menu/items",
       false,
       {press("menuNewItem")},
       [](testing::RunningApp& app) {
         act(app, type("itemName", QStringLiteral("DupProbe")));
         act(app, choose("itemCategory", QString::fromStdString(mock::MenuSeedIds::category("hot"))));
         app.wait([&] { return !first_size_key(app).isEmpty(); });
         return std::vector<Act>{type(("sizePrice-" + first_size_key(app).toStdString()).c_str(), QStringLiteral("42.50"))};
       },
       "itemSave",
       api::menu_paths::create_menu_item,
       QStringLiteral("DupProbe")},
      {"offers",
       "/discounts",
       false,
       {press("discountsNew")},
       [](testing::RunningApp&) {
         return std::vector<Act>{type("discountName", QStringLiteral("DupProbe discount")),
                                 type("discountValue", QStringLiteral("12.5"))};
       },
       "discountSave",
       api::discounts_paths::create_discount,
       QStringLiteral("DupProbe discount")},
      {"people",
       "/customers",
       false,
       {press("customers-add")},
       [](testing::RunningApp&) {
         return std::vector<Act>{type_field("customer-name", QStringLiteral("DupProbe customer"))};
       },
       "customer-save",
       api::customers_paths::create_customer,
       QStringLiteral("DupProbe customer")},
      {"settings",
       "/settings/kitchen-stations",
       true,
       {press("kitchenNewStation")},
       [](testing::RunningApp&) {
         return std::vector<Act>{type("stationName", QStringLiteral("DupProbe station"))};
       },
       "stationSave",
       api::kitchen_paths::create_station,
       QStringLiteral("DupProbe station")},
      {"admin",
       "/access/roles",
       false,
       {press("roles-new")},
       [](testing::RunningApp&) {
         return std::vector<Act>{type("role-name-en", QStringLiteral("DupProbe role")),
                                 type("role-name-ar", QStringLiteral("دور التجربة"))};
       },
       "role-submit",
       api::authz_paths::create_role,
       QStringLiteral("DupProbe role")},
      {"inventory",
       "/inventory/purchasing",
       false,
       {choose_tab("purchasing-tabs", "suppliers"), press("purchasing-new-supplier")},
       [](testing::RunningApp&) {
         return std::vector<Act>{type("supplier-name", QStringLiteral("DupProbe supplier"))};
       },
       "supplier-save",
       api::purchasing_paths::create_supplier(mock::SeedIds::cafe_org()),
       QStringLiteral("DupProbe supplier")},
      {"team",
       "/staff/employees",
       false,
       {press("employeesDepartments")},
       [](testing::RunningApp&) {
         return std::vector<Act>{type_field("departmentName", QStringLiteral("DupProbe department"))};
       },
       "departmentAdd",
       api::staff_paths::create_department,
       QStringLiteral("DupProbe department"),
       {},
       // The list of departments stays open: the name is taken in and the field empties.
       [](testing::RunningApp& app) {
         QQuickItem* name = app.control(QStringLiteral("departmentName"));
         return name && name->property("value").toString().isEmpty();
       }},
      {"sell",
       "/tills",
       true,
       {press("open-till")},
       // The opening cash comes filled in with the last close's.
       [](testing::RunningApp&) { return std::vector<Act>{}; },
       "open-till-submit",
       api::tills_paths::open_till(mock::SeedIds::zamalek()),
       QString(),
       owners_open_tills},
      {"onboarding",
       nullptr,
       false,
       {press("onb-nav-ingredients"), press("onbAdd")},
       [](testing::RunningApp&) {
         return std::vector<Act>{type_field("quickName", QStringLiteral("DupProbe ingredient")),
                                 type_field("quickCost", QStringLiteral("0.05"))};
       },
       "quickSave",
       api::inventory_paths::create_catalog_item(mock::SeedIds::bakehouse_org()),
       QStringLiteral("DupProbe ingredient"),
       {},
       {},
       mock::persona_email(mock::Persona::kelmoOnly),
       // The new business has no ingredient category yet: the first save,
       // sent with none, made "General", and the dialog's list of categories,
       // read again, now offers it.
       [](testing::RunningApp& app) {
         app.container->read(realtimeBusProvider)
             ->invalidate({menu::MenuPaths::ingredient_categories(mock::SeedIds::bakehouse_org())});
         ASSERT_TRUE(app.wait([&] {
           QQuickItem* category = app.control("quickCategory");
           return category && !category->property("options").toList().isEmpty();
         })) << "the categories read again";
       }},
  };
  return table;
}

class UnconfirmedSave : public ::testing::TestWithParam<size_t> {};

TEST_P(UnconfirmedSave, IsSaidSoAndItsRetryMakesOneRecord) {
  const Create& c = creates()[GetParam()];
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  const auto made = [&] { return c.made ? c.made(*service) : most_rows_named(*service, c.probe); };
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signin-email") != nullptr; }));
  app.sign_in(c.who, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.shell() && app.control("signin-email") == nullptr && !app.shell()->path().isEmpty(); }));
  if (c.in_branch) {
    ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
    app.shell()->setBranch(QString::fromStdString(mock::SeedIds::zamalek()));
  }
  if (c.route) app.shell()->navigate(QString::fromLatin1(c.route));
  for (const Act& a : c.open) act(app, a);
  for (const Act& a : c.fill(app)) act(app, a);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  const std::string path = c.path;
  // The first answer of the create is held; the ones after it go out.
  auto first = std::make_shared<bool>(true);
  service->hold_answers([path, first](const std::string& method, const std::string& p) {
    return method == "POST" && p == path && std::exchange(*first, false);
  });
  app.click(QString::fromLatin1(c.save));
  // The program gives up waiting after its own time limit; the words come then.
  QQuickItem* window = app.harness.window() ? app.harness.window()->contentItem() : app.root;
  ASSERT_TRUE(palvo::testing::wait_until([&] { return shows(window, QString::fromLatin1(kUnconfirmed)); },
                                         std::chrono::seconds(90)))
      << c.area << ": the words of a save whose answer never came; on screen: " << texts_on(window);
  for (const char* words : kNeverSaid)
    EXPECT_FALSE(shows(window, QString::fromLatin1(words))) << c.area << ": it is told \"" << words << "\"; on screen: "
                                                             << texts_on(window);
  EXPECT_EQ(service->answers_held(), 1u) << c.area;
  EXPECT_EQ(made(), 1u) << c.area << ": the service carried it out";
  ASSERT_TRUE(app.control(QString::fromLatin1(c.save)) && app.control(QString::fromLatin1(c.save))->isVisible())
      << c.area << ": the dialog stays, with what was typed";
  // The dialog itself says so, in all the words, also once the toast has gone.
  QQuickItem* note = dialog_note(window, QString::fromLatin1(kUnconfirmed));
  EXPECT_TRUE(note) << c.area << ": the dialog says nothing of it";
  if (note) EXPECT_TRUE(shows(note, QString::fromLatin1(kUnconfirmedWords))) << c.area << ": the dialog says " << texts_on(note);
  EXPECT_TRUE(palvo::testing::wait_until([&] { return !toast_says(window, QString::fromLatin1(kUnconfirmed)); },
                                         std::chrono::seconds(20)));
  EXPECT_TRUE(dialog_note(window, QString::fromLatin1(kUnconfirmed)))
      << c.area << ": the dialog no longer says it once the toast has gone";
  if (c.meanwhile) c.meanwhile(app);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // Saved again, while the first answer is still held: the service knows the
  // write by its key and answers it as the first time.
  app.click(QString::fromLatin1(c.save));
  ASSERT_TRUE(app.wait([&] {
    if (c.done) return c.done(app);
    QQuickItem* save = app.control(QString::fromLatin1(c.save));
    return save == nullptr || !save->isVisible();
  })) << c.area << ": the save is done; on screen: " << texts_on(window);
  EXPECT_EQ(made(), 1u) << c.area << ": one record, however often it was sent";
  EXPECT_FALSE(dialog_note(window, QString::fromLatin1(kUnconfirmed))) << c.area << ": saved, and still said unconfirmed";
  for (const char* words : kNeverSaid)
    EXPECT_FALSE(shows(window, QString::fromLatin1(words))) << c.area << ": saved again, it is told \"" << words
                                                             << "\"; on screen: " << texts_on(window);
  service->release_answers();
}

// Closed instead of saved again, the dialog lets go of what it said: opened
// again, it starts afresh and says nothing of the last save.
TEST(UnconfirmedSaveNote, GoesWithTheDialogThatClosed) {
  const auto at = std::find_if(creates().begin(), creates().end(), [](const Create& c) { return std::string(c.area) == "people"; });
  ASSERT_NE(at, creates().end());
  const Create& c = *at;
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signin-email") != nullptr; }));
  app.sign_in(c.who, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.shell() && app.control("signin-email") == nullptr && !app.shell()->path().isEmpty(); }));
  app.shell()->navigate(QString::fromLatin1(c.route));
  for (const Act& a : c.open) act(app, a);
  for (const Act& a : c.fill(app)) act(app, a);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const std::string path = c.path;
  service->hold_answers([path](const std::string& method, const std::string& p) { return method == "POST" && p == path; });
  app.click(QString::fromLatin1(c.save));
  QQuickItem* window = app.harness.window() ? app.harness.window()->contentItem() : app.root;
  ASSERT_TRUE(palvo::testing::wait_until([&] { return dialog_note(window, QString::fromLatin1(kUnconfirmed)) != nullptr; },
                                         std::chrono::seconds(90)))
      << "on screen: " << texts_on(window);
  app.click(QStringLiteral("customer-cancel"));
  ASSERT_TRUE(app.wait([&] { return app.control(QString::fromLatin1(c.save)) == nullptr || !app.control(QString::fromLatin1(c.save))->isVisible(); }));
  EXPECT_FALSE(dialog_note(window, QString::fromLatin1(kUnconfirmed))) << "closed, and still said";
  for (const Act& a : c.open) act(app, a);
  ASSERT_TRUE(app.wait([&] { return app.control(QString::fromLatin1(c.save)) && app.control(QString::fromLatin1(c.save))->isVisible(); }));
  EXPECT_FALSE(dialog_note(window, QString::fromLatin1(kUnconfirmed))) << "opened again, it says the last save's note";
  // The held answer let go, it comes to a program whose dialog closed: the
  // dialog opened since says nothing of it once the program has taken it in
  // and has nothing more on its way.
  service->release_answers();
  ASSERT_TRUE(app.wait([&] { return service->answers_held() == 0; }));
  EXPECT_TRUE(app.wait_on_work([&] { return !app.reading(); }, std::chrono::seconds(10)));
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialog_note(window, QString::fromLatin1(kUnconfirmed)))
      << "the last save's answer came, and the dialog opened since says its note";
  EXPECT_TRUE(app.control(QString::fromLatin1(c.save)) && app.control(QString::fromLatin1(c.save))->isVisible())
      << "the dialog opened again went with the last save's answer";
}

// The service restarts while a dialog is being typed in (its sign-ins are
// gone with it): the save is refused in the program's words for an ended
// session, the session ends and the person signs in again. Opening the same
// dialog again, what was typed and chosen is back, and a notice says so,
// whatever view-model the dialog stands on (a form that keeps its own work,
// the menu's new item, or not, the new customer).
struct Kept {
  const char* area;
  const char* route;
  Act open;
  std::vector<Act> fill;
  const char* save;
  // What must hold it again: a control and the value it shows.
  std::vector<std::pair<const char*, QVariant>> back;
};

const std::vector<Kept>& kept_cases() {
  static const std::vector<Kept> table = {
      {"menu",
       "/menu/items",
       press("menuNewItem"),
       {type("itemName", QStringLiteral("KeptProbe")),
        choose("itemCategory", QString::fromStdString(mock::MenuSeedIds::category("hot")))},
       "itemSave",
       {{"itemName", QStringLiteral("KeptProbe")},
        {"itemCategory", QString::fromStdString(mock::MenuSeedIds::category("hot"))}}},
      {"people",
       "/customers",
       press("customers-add"),
       {keys("customer-name", QStringLiteral("Kept Probe")),
        keys("customer-phone", QStringLiteral("01001234567")),
        keys("customer-notes", QStringLiteral("Likes the window seat"))},
       "customer-save",
       {{"customer-name", QStringLiteral("Kept Probe")},
        {"customer-phone", QStringLiteral("01001234567")},
        {"customer-notes", QStringLiteral("Likes the window seat")}}},
  };
  return table;
}

class ServiceRestart : public ::testing::TestWithParam<size_t> {};

TEST_P(ServiceRestart, WhatWasTypedComesBackAfterTheSignInThatFollows) {
  const Kept& c = kept_cases()[GetParam()];
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signin-email") != nullptr; }));
  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.shell() && app.control("signin-email") == nullptr && !app.shell()->path().isEmpty(); }));
  app.shell()->navigate(QString::fromLatin1(c.route));
  act(app, c.open);
  for (const Act& a : c.fill) act(app, a);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // The service stops and a new one starts in its place, knowing no one.
  const int port = service->port();
  service->stop();
  mock::DemoServiceOptions options;
  options.port = port;
  options.heartbeat = std::chrono::milliseconds(200);
  options.now = from_unix_ms(SystemClock().now_ms());
  mock::DemoService restarted(options);
  ASSERT_TRUE(restarted.start());
  app.click(QString::fromLatin1(c.save));
  QQuickItem* window = app.harness.window() ? app.harness.window()->contentItem() : app.root;
  ASSERT_TRUE(app.wait([&] { return app.control("signin-email") != nullptr; })) << c.area << ": the session ended";
  EXPECT_TRUE(app.wait([&] { return shows(window, QStringLiteral("Your session ended — sign in again.")); }))
      << c.area << ": on screen: " << texts_on(window);
  EXPECT_FALSE(shows(window, QStringLiteral("sign in first"))) << c.area << ": the service's own words";

  app.sign_in(kOwner, restarted.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("signin-email") == nullptr && app.control(c.open.control) != nullptr; }))
      << app.shell()->location().toStdString();
  act(app, c.open);
  for (const auto& back : c.back) {
    const char* control = back.first;
    const QVariant value = back.second;
    EXPECT_TRUE(app.wait([&] {
      QQuickItem* item = app.control(QString::fromLatin1(control));
      return item && item->property("value") == value;
    })) << c.area << ": " << control << " holds \""
        << (app.control(QString::fromLatin1(control)) ? app.control(QString::fromLatin1(control))->property("value").toString().toStdString() : "")
        << "\", not what was typed";
  }
  EXPECT_TRUE(app.wait([&] { return shows(window, QStringLiteral("What you typed before you were signed out is back")); }))
      << c.area;
  restarted.stop();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ServiceRestart, ::testing::Range(size_t{0}, kept_cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& which) { return std::string(kept_cases()[which.param].area); });

INSTANTIATE_TEST_SUITE_P(EveryArea, UnconfirmedSave, ::testing::Range(size_t{0}, creates().size()),
                         [](const ::testing::TestParamInfo<size_t>& which) { return std::string(creates()[which.param].area); });

}  // namespace
}  // namespace palvo::app
