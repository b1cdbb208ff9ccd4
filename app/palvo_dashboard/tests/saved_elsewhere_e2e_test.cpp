// Two people saving one record, in the running program against the local demo
// service: signed in as the owner, a person opens an edit dialog and types a
// new name; meanwhile another session, signed in as the owner too, saves
// another field of the same record. The person's save must not erase what the
// other saved: it is held back, says so in the person's words, and the field
// the person left alone shows the other's value; saved again, the person's
// name is stored beside the other's value. The other may save the very field
// the person types in, before or after the person began, and the dialog may
// take the other's copy (a live event of the change) while nothing was typed:
// the other's value is never written over unseen, and a value that changed
// under the person says so at its field. One case a dialog, a process each.
// Pictures of the dialog holding its save back go to PALVO_WALK_SHOTS, shown
// as PALVO_EDITS_SHOWN_AS asks ("ar", "dark", "ar/dark"; English words are
// read only in English).

#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"

#include "running_app.h"

#include <httplib.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";

// The other session: the owner signed in from elsewhere, speaking to the
// service directly.
struct Other {
  httplib::Client client;
  explicit Other(mock::DemoService& service) : client(service.base_url()) {
    Json login = Json::object();
    login.add("email", kOwner);
    login.add("password", service.access_code());
    auto signed_in = client.Post("/auth/login", json::write(login), "application/json");
    if (signed_in && signed_in->status == 200)
      client.set_bearer_token_auth(json::parse(signed_in->body).value().find("token")->text());
  }
  Json get(const std::string& path) {
    auto answer = client.Get(path.c_str());
    if (!answer || answer->status != 200) return Json();
    return json::parse(answer->body).value();
  }
  int send(const std::string& method, const std::string& path, const Json& body) {
    const std::string text = json::write(body);
    auto answer = method == "PUT" ? client.Put(path.c_str(), text, "application/json")
                                  : client.Patch(path.c_str(), text, "application/json");
    return answer ? answer->status : 0;
  }
};

// What a person types: into a text input (its "edited" signal) or a labelled text field ("changed").
struct Typed {
  const char* control;
  bool field;
  QString text;
};

struct Edit {
  const char* area;
  // The record edited, picked through the other session (empty: none fits).
  std::function<std::string(Other&)> pick;
  // Takes the program to the dialog open on it.
  std::function<void(testing::RunningApp&, const std::string& id)> open;
  const char* dialog;  // the dialog's objectName
  Typed mine;          // this person's new name
  const char* table;   // the demo table holding the record
  const char* my_key;  // where the name is stored
  // The other's save of one field of the record (stored under `key`).
  std::function<int(Other&, const std::string& id, const char* key, const std::string& value)> save_there;
  // Another field the other saves, where it is stored and the control that shows it.
  const char* their_key;
  std::string their_value;
  const char* their_control;
  // The value that field shows in the dialog's model.
  std::function<QString(QObject* model)> shown;
  const char* notice;
  const char* save;
  const char* words;
  // The other saves the name too: what, and the words of the save held back.
  std::string their_name;
  const char* name_words;
  // What a live event of the record's change declares stale.
  std::vector<std::string> live;
  // The dialog takes a newer copy of the record while nothing was typed.
  bool follows = true;
  // The service takes the record whole (the form goes whole, over the copy
  // just read), else in parts (only what the person changed goes).
  bool whole = false;
};

// The first record of a list answer that `fits`, by its id.
std::string first_id(const Json& list, const std::function<bool(const Json&)>& fits) {
  if (!list.is_array()) return {};
  for (const auto& row : list.items()) {
    if (fits(row)) return row.find("id") ? row.find("id")->text() : std::string();
  }
  return {};
}

// The date `ms` falls on in UTC, written YYYY-MM-DD.
std::string utc_date(int64_t ms) {
  const auto day = std::chrono::floor<std::chrono::days>(std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms)));
  const std::chrono::year_month_day ymd(day);
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return out;
}

bool is_true(const Json& row, const char* key) {
  const Json* v = row.find(key);
  return v && v->is_bool() && v->as_bool();
}

std::optional<std::string> text_at(const Json& row, const char* key) {
  const Json* v = row.find(key);
  return v && v->is_string() ? std::optional<std::string>(v->text()) : std::nullopt;
}

// An object by its objectName among the page tree and the window's overlay:
// of a dialog made twice (the customer's, to add and to edit), the one shown.
QObject* object_named(testing::RunningApp& app, const char* name) {
  QList<QObject*> all = app.root->findChildren<QObject*>(QString::fromLatin1(name));
  if (auto* w = app.harness.window()) all += w->contentItem()->findChildren<QObject*>(QString::fromLatin1(name));
  for (QObject* o : all)
    if (o->property("visible").toBool()) return o;
  return all.value(0);
}

// The dialog's view-model (its class named so).
QObject* model_of(QObject* dialog) {
  if (!dialog) return nullptr;
  for (QObject* o : dialog->findChildren<QObject*>()) {
    if (QString::fromLatin1(o->metaObject()->className()).endsWith(QLatin1String("DialogModel"))) return o;
  }
  return nullptr;
}

// A PATCH of one field.
int patch_one(Other& other, const std::string& path, const char* key, const std::string& value) {
  Json body = Json::object();
  body.add(key, value);
  return other.send("PATCH", path, body);
}

const std::vector<Edit>& edits() {
  static const std::vector<Edit> table = {
      {.area = "employee",
       .pick =
           [](Other& other) {
             return first_id(other.get("/staff/employees"), [](const Json& e) {
               return text_at(e, "employment_status") == std::optional<std::string>("active") &&
                      !text_at(e, "device_model");
             });
           },
       .open =
           [](testing::RunningApp& app, const std::string& id) {
             app.shell()->navigate(QStringLiteral("/staff/employees"));
             ASSERT_TRUE(app.wait([&] { return app.control("employeesPage") != nullptr; }));
             QMetaObject::invokeMethod(app.control("employeesPage"), "openEmployee",
                                       Q_ARG(QVariant, QString::fromStdString(id)));
           },
       .dialog = "employeeDialog",
       .mine = {"employeeName", true, QStringLiteral("Salma From Here")},
       .table = "employees",
       .my_key = "name",
       // The service takes the whole employee: the other sends it back with one field changed.
       .save_there =
           [](Other& other, const std::string& id, const char* key, const std::string& value) {
             Json body = Json::object();
             const Json list = other.get("/staff/employees");
             for (const auto& e : list.items()) {
               if (text_at(e, "id") != id) continue;
               for (const char* kept : {"app_access", "branch_ids", "department_id", "emergency_contact_name",
                                        "emergency_contact_phone", "employee_code", "employment_status", "gender",
                                        "hire_date", "job_title", "name", "national_id", "notes", "on_payroll",
                                        "pay_account", "pay_method", "phone"}) {
                 if (std::string(kept) == key) continue;
                 if (const Json* v = e.find(kept); v && !v->is_null()) body.add(kept, *v);
               }
             }
             body.add(key, value);
             return other.send("PUT", "/staff/employees/" + id, body);
           },
       .their_key = "job_title",
       .their_value = "Head of the bar",
       .their_control = "employeeJobTitle",
       .shown = [](QObject* m) { return m->property("values").toMap().value("jobTitle").toString(); },
       .notice = "employee-changed-elsewhere",
       .save = "employeeSave",
       .words = "Someone else saved this employee after you opened it (Job title changed). The fields you left alone "
                "now show what they saved; press Save again to save your changes.",
       .their_name = "Salma From There",
       .name_words = "Someone else saved this employee after you opened it (Name changed). The fields you left alone "
                     "now show what they saved; press Save again to save your changes.",
       .live = {"/staff/employees"},
       .whole = true},
      {.area = "booking",
       // A booking still to come at any hour the test runs (two days on in
       // UTC is after the business's today), found on its service day.
       .pick = [](Other& other) -> std::string {
         const std::string branch = mock::SeedIds::heliopolis();
         const int64_t now = SystemClock().now_ms();
         for (int ahead = 2; ahead <= 6; ++ahead) {
           const std::string day = utc_date(now + ahead * 86400000LL);
           const std::string id = first_id(other.get("/bookings?branch_id=" + branch + "&date=" + day), [](const Json& b) {
             // At tables of its own: a save elsewhere keeps them (one without is given tables by any save).
             const Json* tables = b.find("table_ids");
             return text_at(b, "status") == std::optional<std::string>("confirmed") && !is_true(b, "needs_table") &&
                    tables && tables->is_array() && !tables->items().empty();
           });
           if (!id.empty()) return id + "@" + day;
         }
         return {};
       },
       .open =
           [](testing::RunningApp& app, const std::string& picked) {
             const std::string id = picked.substr(0, picked.find('@'));
             const std::string day = picked.substr(picked.find('@') + 1);
             app.shell()->navigate(QString::fromStdString("/bookings?branchId=" + mock::SeedIds::heliopolis() +
                                                          "&date=" + day + "&booking=" + id));
           },
       .dialog = "bookingDialog",
       .mine = {"booking-name", true, QStringLiteral("Guest From Here")},
       .table = "bookings",
       .my_key = "guest_name",
       .save_there =
           [](Other& other, const std::string& picked, const char* key, const std::string& value) {
             return patch_one(other, "/bookings/" + picked.substr(0, picked.find('@')), key, value);
           },
       .their_key = "notes",
       .their_value = "Birthday cake at nine",
       .their_control = "booking-notes",
       .shown = [](QObject* m) { return m->property("notes").toString(); },
       .notice = "booking-changed-elsewhere",
       .save = "booking-submit",
       .words = "Someone else saved this booking after you opened it (Notes changed). The fields you left alone now "
                "show what they saved; press Save again to save your changes.",
       .their_name = "Guest From There",
       .name_words = "Someone else saved this booking after you opened it (Guest name changed). The fields you left "
                     "alone now show what they saved; press Save again to save your changes.",
       .live = {"/bookings"}},
      {.area = "account",
       .pick =
           [](Other& other) {
             return first_id(other.get("/users?org_id=" + mock::SeedIds::cafe_org()), [](const Json& u) {
               return text_at(u, "email") != std::optional<std::string>(kOwner) && is_true(u, "is_active") &&
                      text_at(u, "role") == std::optional<std::string>("teller");
             });
           },
       .open =
           [](testing::RunningApp& app, const std::string& id) {
             app.shell()->navigate(QStringLiteral("/access/users"));
             ASSERT_TRUE(app.wait([&] { return app.control("adminUsersPage") != nullptr; }));
             ASSERT_TRUE(app.wait([&] { return object_named(app, "adminUserDialog") != nullptr; }));
             QMetaObject::invokeMethod(app.control("adminUsersPage"), "openUser",
                                       Q_ARG(QVariant, QString::fromStdString(id)));
           },
       .dialog = "adminUserDialog",
       .mine = {"user-name", false, QStringLiteral("Account From Here")},
       .table = "users",
       .my_key = "name",
       .save_there =
           [](Other& other, const std::string& id, const char* key, const std::string& value) {
             return patch_one(other, "/users/" + id, key, value);
           },
       .their_key = "phone",
       .their_value = "+201005556677",
       .their_control = "user-phone",
       .shown = [](QObject* m) { return m->property("phone").toString(); },
       .notice = "user-changed-elsewhere",
       .save = "user-submit",
       .words = "Someone else saved this account after you opened it (Phone changed). The fields you left alone now "
                "show what they saved; press Save changes again to save your changes.",
       .their_name = "Account From There",
       .name_words = "Someone else saved this account after you opened it (Full name changed). The fields you left "
                     "alone now show what they saved; press Save changes again to save your changes.",
       .live = {"/users"},
       // The account dialog stays on the row it was opened from.
       .follows = false},
      {.area = "supplier",
       .pick =
           [](Other& other) {
             return first_id(other.get("/purchasing/orgs/" + mock::SeedIds::cafe_org() + "/suppliers"),
                             [](const Json& s) { return is_true(s, "is_active"); });
           },
       .open =
           [](testing::RunningApp& app, const std::string& id) {
             app.shell()->navigate(QStringLiteral("/inventory/purchasing"));
             ASSERT_TRUE(app.wait([&] { return app.control("purchasing-tabs") != nullptr; }));
             QMetaObject::invokeMethod(app.control("purchasing-tabs"), "select",
                                       Q_ARG(QVariant, QStringLiteral("suppliers")));
             QQuickItem* page = app.control("inventoryPurchasingPage");
             ASSERT_TRUE(page);
             // Offered once the page's list holds the supplier.
             ASSERT_TRUE(app.wait([&] {
               const QVariantMap rec{{QStringLiteral("id"), QString::fromStdString(id)}};
               QMetaObject::invokeMethod(page, "supplierAction", Q_ARG(QVariant, QStringLiteral("edit")),
                                         Q_ARG(QVariant, rec));
               QQuickItem* name = app.control("supplier-name");
               return name && name->isVisible();
             }));
           },
       .dialog = "inventorySupplierDialog",
       .mine = {"supplier-name", false, QStringLiteral("Supplier From Here")},
       .table = "suppliers",
       .my_key = "name",
       // The service takes the name and the active flag with every update.
       .save_there =
           [](Other& other, const std::string& id, const char* key, const std::string& value) {
             Json body = Json::object();
             const Json list = other.get("/purchasing/orgs/" + mock::SeedIds::cafe_org() + "/suppliers");
             for (const auto& s : list.items()) {
               if (text_at(s, "id") != id) continue;
               if (std::string(key) != "name") body.add("name", *s.find("name"));
               body.add("is_active", *s.find("is_active"));
             }
             body.add(key, value);
             return other.send("PATCH", "/purchasing/suppliers/" + id, body);
           },
       .their_key = "contact_name",
       .their_value = "Hany Samir",
       .their_control = "supplier-contact",
       .shown = [](QObject* m) { return m->property("contact").toString(); },
       .notice = "supplier-changed-elsewhere",
       .save = "supplier-save",
       .words = "Someone else saved this supplier after you opened it (Contact changed). The fields you left alone now "
                "show what they saved; press Save again to save your changes.",
       .their_name = "Supplier From There",
       .name_words = "Someone else saved this supplier after you opened it (Supplier changed). The fields you left "
                     "alone now show what they saved; press Save again to save your changes.",
       .live = {"/purchasing"}},
      {.area = "customer",
       .pick =
           [](Other& other) {
             return first_id(other.get("/customers?member=false&limit=500"),
                             [](const Json& c) { return !text_at(c, "notes") && text_at(c, "name"); });
           },
       .open =
           [](testing::RunningApp& app, const std::string& id) {
             app.shell()->navigate(QStringLiteral("/customers"));
             ASSERT_TRUE(app.wait([&] { return app.control("customersPage") != nullptr; }));
             QMetaObject::invokeMethod(app.control("customersPage"), "open", Q_ARG(QVariant, QString::fromStdString(id)));
             app.click(QStringLiteral("customerEdit"));
           },
       .dialog = "customerDialog",
       .mine = {"customer-name", true, QStringLiteral("Hala From Here")},
       .table = "customers",
       .my_key = "name",
       .save_there =
           [](Other& other, const std::string& id, const char* key, const std::string& value) {
             return patch_one(other, "/customers/" + id, key, value);
           },
       .their_key = "notes",
       .their_value = "Allergic to nuts",
       .their_control = "customer-notes",
       .shown = [](QObject* m) { return m->property("notes").toString(); },
       .notice = "customer-changed-elsewhere",
       .save = "customer-save",
       .words = "Someone else saved this customer after you opened it (Notes changed). The fields you left alone now "
                "show what they saved; press Save again to save your changes.",
       .their_name = "Hala From There",
       .name_words = "Someone else saved this customer after you opened it (Name changed). The fields you left alone "
                     "now show what they saved; press Save again to save your changes.",
       .live = {"/customers"}},
  };
  return table;
}

// What the line under a field says (its kit frame's message line), and what
// the input it frames reads as its description to a screen reader.
struct AtField {
  QString shown;
  QString read;
};
AtField at_field(QQuickItem* control) {
  AtField out;
  QQuickItem* frame = control;
  while (frame && !frame->property("kitFormField").toBool()) frame = frame->parentItem();
  if (frame)
    if (auto* line = frame->findChild<QQuickItem*>(QStringLiteral("fieldMessage")); line && line->isVisible())
      out.shown = line->property("text").toString();
  if (auto* input = control ? control->findChild<QQuickItem*>(QStringLiteral("textField")) : nullptr)
    if (QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(input))
      out.read = reading->text(QAccessible::Description);
  return out;
}

constexpr const char* kChangedHere = "Someone else changed this field after you opened it.";

// The program signed in as the owner, the dialog open on the record as stored.
struct Opened {
  std::unique_ptr<mock::DemoService> service;
  std::unique_ptr<Other> other;
  std::string picked, id;
  std::unique_ptr<testing::RunningApp> app;
  QObject* model = nullptr;
  bool english = true;
  std::optional<std::string> stored(const Edit& c, const char* key) const {
    return service->with_server([&](mock::MockServer& s) {
      const mock::Row* row = s.db().table(c.table).find(id);
      return row ? mock::text_of(*row, key) : std::nullopt;
    });
  }
  void type_mine(const Edit& c) const {
    QMetaObject::invokeMethod(app->control(QString::fromLatin1(c.mine.control)), c.mine.field ? "changed" : "edited",
                              Q_ARG(QString, c.mine.text));
  }
  // The dialog is gone once its save went (its Save no longer shown).
  bool closes_once_saved(const Edit& c) const {
    return app->wait([&] {
      QQuickItem* save = app->control(QString::fromLatin1(c.save));
      return save == nullptr || !save->isVisible();
    });
  }
  // The writes of the record that reached the service since `keep_writes`.
  std::vector<mock::DemoService::Write> writes_of_record() const {
    std::vector<mock::DemoService::Write> out;
    for (auto& w : service->take_writes())
      if (w.path.ends_with("/" + id)) out.push_back(std::move(w));
    return out;
  }
};

void open_on_record(const Edit& c, Opened& o) {
  o.service = testing::start_demo_now();
  ASSERT_TRUE(o.service);
  o.other = std::make_unique<Other>(*o.service);
  o.picked = c.pick(*o.other);
  ASSERT_FALSE(o.picked.empty()) << c.area << ": no record to edit";
  o.id = o.picked.substr(0, o.picked.find('@'));
  o.app = std::make_unique<testing::RunningApp>();
  testing::RunningApp& app = *o.app;
  ASSERT_TRUE(app.boot(o.service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signin-email") != nullptr; }));
  app.sign_in(kOwner, o.service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.shell() && app.control("signin-email") == nullptr && !app.shell()->path().isEmpty(); }));
  const QString shown_as = qEnvironmentVariable("PALVO_EDITS_SHOWN_AS");
  o.english = !shown_as.contains(QStringLiteral("ar"));
  if (!o.english) (void)app.container->notifier(localeProvider).set("ar");
  if (shown_as.contains(QStringLiteral("dark"))) app.container->notifier(themePrefProvider).set("dark");
  c.open(app, o.picked);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const QString control = QString::fromLatin1(c.mine.control);
  ASSERT_TRUE(app.wait([&] {
    QQuickItem* field = app.control(control);
    return field && field->isVisible() && !field->property("value").toString().isEmpty();
  })) << c.area << ": the dialog opened on the record";
  // Come into place, as a person waits for it before typing.
  QObject* dialog = object_named(app, c.dialog);
  ASSERT_TRUE(dialog) << c.area;
  ASSERT_TRUE(app.wait([&] { return dialog->property("opened").toBool(); })) << c.area;
  o.model = model_of(dialog);
  ASSERT_TRUE(o.model) << c.area;
}

class SavedElsewhereMeanwhile : public ::testing::TestWithParam<size_t> {};

TEST_P(SavedElsewhereMeanwhile, IsSaidSoAndTheSecondSaveKeepsBoth) {
  const Edit& c = edits()[GetParam()];
  Opened o;
  open_on_record(c, o);
  ASSERT_FALSE(HasFatalFailure());
  testing::RunningApp& app = *o.app;
  QObject* model = o.model;
  const QString control = QString::fromLatin1(c.mine.control);
  // Typed into.
  o.type_mine(c);

  // The other session saves another field meanwhile.
  ASSERT_EQ(c.save_there(*o.other, o.picked, c.their_key, c.their_value), 200) << c.area;
  ASSERT_EQ(o.stored(c, c.their_key), std::optional<std::string>(c.their_value)) << c.area;

  // This save does not write over it: it is held back and says why, and
  // nothing of it reaches the service.
  o.service->keep_writes(true);
  app.click(QString::fromLatin1(c.save));
  ASSERT_FALSE(HasFatalFailure());
  app.wait([&] {
    return !model->property("changedElsewhere").toString().isEmpty() || o.stored(c, c.my_key) == c.mine.text.toStdString();
  });
  EXPECT_EQ(o.stored(c, c.their_key), std::optional<std::string>(c.their_value)) << c.area << ": the other's save was erased";
  if (o.english) {
    ASSERT_EQ(model->property("changedElsewhere").toString().toStdString(), c.words) << c.area;
  } else {
    ASSERT_FALSE(model->property("changedElsewhere").toString().isEmpty()) << c.area;
  }
  QQuickItem* notice = app.control(QString::fromLatin1(c.notice));
  ASSERT_TRUE(notice) << c.area;
  EXPECT_TRUE(notice->isVisible()) << c.area;
  EXPECT_NE(o.stored(c, c.my_key), std::optional<std::string>(c.mine.text.toStdString())) << c.area;
  for (const auto& w : o.writes_of_record())
    ADD_FAILURE() << c.area << ": the save held back sent " << w.method << " " << w.path;
  // The field left alone shows what the other saved, and says so where it
  // stands, also to a screen reader; the name typed stays, and says nothing.
  EXPECT_EQ(c.shown(o.model).toStdString(), c.their_value) << c.area;
  EXPECT_EQ(app.control(control)->property("value").toString(), c.mine.text) << c.area;
  const AtField theirs = at_field(app.control(QString::fromLatin1(c.their_control)));
  if (o.english) EXPECT_EQ(theirs.shown.toStdString(), kChangedHere) << c.area;
  EXPECT_FALSE(theirs.shown.isEmpty()) << c.area;
  EXPECT_TRUE(theirs.read.contains(theirs.shown)) << c.area << ": " << theirs.read.toStdString();
  EXPECT_TRUE(at_field(app.control(control)).shown.isEmpty()) << c.area;
  if (const QString dir = qEnvironmentVariable("PALVO_WALK_SHOTS"); !dir.isEmpty()) {
    QString as = qEnvironmentVariable("PALVO_EDITS_SHOWN_AS");
    as.replace(u'/', u'-');
    app.wait_on_work([] { return false; }, std::chrono::milliseconds(300));
    app.harness.save_png(dir + "/" + c.area + "-changed-elsewhere" + (as.isEmpty() ? QString() : "-" + as) + ".png");
  }

  // Saved again: the name goes, and the other's value stays.
  o.service->keep_writes(true);
  app.click(QString::fromLatin1(c.save));
  ASSERT_TRUE(app.wait([&] { return o.stored(c, c.my_key) == std::optional<std::string>(c.mine.text.toStdString()); }))
      << c.area;
  // What reached the service: the one write of the record, holding the name
  // typed; an edit the service takes in parts sends none of the field the
  // other saved (what the person left alone is not theirs to send), one it
  // takes whole sends it as the copy just read holds it.
  const std::vector<mock::DemoService::Write> mine = o.writes_of_record();
  ASSERT_EQ(mine.size(), 1u) << c.area << ": the second save is one write of the record";
  const Json& sent = mine.front().body;
  ASSERT_TRUE(sent.is_object()) << c.area << ": " << json::write(sent);
  EXPECT_EQ(text_at(sent, c.my_key), std::optional<std::string>(c.mine.text.toStdString())) << json::write(sent);
  if (c.whole)
    EXPECT_EQ(text_at(sent, c.their_key), std::optional<std::string>(c.their_value))
        << c.area << ": the whole record goes over the copy just read, with what the other saved: " << json::write(sent);
  else
    EXPECT_EQ(sent.find(c.their_key), nullptr)
        << c.area << ": only what the person changed is sent, and it sends " << c.their_key << ": " << json::write(sent);
  EXPECT_EQ(o.stored(c, c.their_key), std::optional<std::string>(c.their_value)) << c.area;
  EXPECT_TRUE(o.closes_once_saved(c)) << c.area << ": the dialog closes once saved";
}

// When the other saved, against what the person does.
enum class Meanwhile {
  // The person typed the name first, then the other saved a name.
  NameTypedFirst,
  // The other saved a name, the dialog took that copy while nothing was typed
  // (a live event of the change), then the person typed their name over it.
  NameShownFirst,
  // As NameShownFirst, the other saving another field.
  OtherFieldShownFirst,
};

const char* name_of(Meanwhile when) {
  return when == Meanwhile::NameTypedFirst   ? "NameTypedFirst"
         : when == Meanwhile::NameShownFirst ? "NameShownFirst"
                                             : "OtherFieldShownFirst";
}
void PrintTo(Meanwhile when, std::ostream* out) { *out << name_of(when); }

class SavedElsewhereOverAField : public ::testing::TestWithParam<std::tuple<size_t, Meanwhile>> {};

TEST_P(SavedElsewhereOverAField, IsNeverWrittenOverUnseen) {
  const auto [which, when] = GetParam();
  const Edit& c = edits()[which];
  Opened o;
  open_on_record(c, o);
  ASSERT_FALSE(HasFatalFailure());
  testing::RunningApp& app = *o.app;
  QObject* model = o.model;
  const bool same = when != Meanwhile::OtherFieldShownFirst;
  const char* key = same ? c.my_key : c.their_key;
  const std::string value = same ? c.their_name : c.their_value;
  const QString control = QString::fromLatin1(same ? c.mine.control : c.their_control);
  const std::string typed = c.mine.text.toStdString();

  if (when == Meanwhile::NameTypedFirst) o.type_mine(c);
  ASSERT_EQ(c.save_there(*o.other, o.picked, key, value), 200) << c.area;
  ASSERT_EQ(o.stored(c, key), std::optional<std::string>(value)) << c.area;
  if (when != Meanwhile::NameTypedFirst) {
    app.container->read(realtimeBusProvider)->invalidate(c.live);
    if (c.follows) {
      // Nothing typed yet: the dialog shows the newer value, and says at the
      // field that it changed while the dialog was open, also to a reader.
      ASSERT_TRUE(app.wait([&] { return app.control(control)->property("value").toString().toStdString() == value; }))
          << c.area << ": the dialog shows the newer copy";
      const AtField there = at_field(app.control(control));
      if (o.english) EXPECT_EQ(there.shown.toStdString(), kChangedHere) << c.area;
      EXPECT_FALSE(there.shown.isEmpty()) << c.area << ": the value changed under the person unsaid";
      EXPECT_TRUE(!there.shown.isEmpty() && there.read.contains(there.shown)) << c.area << ": " << there.read.toStdString();
    } else {
      // The dialog stays on the copy it opened from.
      app.wait_on_work([] { return false; }, std::chrono::milliseconds(300));
      EXPECT_NE(app.control(control)->property("value").toString().toStdString(), value) << c.area;
    }
    o.type_mine(c);
  }

  o.service->keep_writes(true);
  app.click(QString::fromLatin1(c.save));
  ASSERT_FALSE(HasFatalFailure());
  if (when == Meanwhile::OtherFieldShownFirst && c.follows) {
    // The form showed the other's value before the person typed: their save
    // loses nothing of it, and goes at once.
    ASSERT_TRUE(app.wait([&] { return o.stored(c, c.my_key) == std::optional<std::string>(typed); }))
        << c.area << ": " << model->property("changedElsewhere").toString().toStdString();
    EXPECT_TRUE(model->property("changedElsewhere").toString().isEmpty()) << c.area;
    EXPECT_EQ(o.stored(c, c.their_key), std::optional<std::string>(c.their_value)) << c.area;
    const std::vector<mock::DemoService::Write> sent = o.writes_of_record();
    ASSERT_EQ(sent.size(), 1u) << c.area;
    if (!c.whole) EXPECT_EQ(sent.front().body.find(c.their_key), nullptr) << c.area << ": " << json::write(sent.front().body);
    EXPECT_TRUE(o.closes_once_saved(c)) << c.area << ": the dialog closes once saved";
    return;
  }

  // Held back, naming the field, before the other's value is written over.
  app.wait([&] { return !model->property("changedElsewhere").toString().isEmpty() || o.stored(c, c.my_key) == typed; });
  ASSERT_EQ(o.stored(c, key), std::optional<std::string>(value)) << c.area << ": the other's value was written over";
  if (o.english) {
    EXPECT_EQ(model->property("changedElsewhere").toString().toStdString(), same ? c.name_words : c.words) << c.area;
  } else {
    EXPECT_FALSE(model->property("changedElsewhere").toString().isEmpty()) << c.area;
  }
  for (const auto& w : o.writes_of_record())
    ADD_FAILURE() << c.area << ": the save held back sent " << w.method << " " << w.path;
  // The name typed stays as typed; the field the other saved says so where it stands.
  EXPECT_EQ(app.control(QString::fromLatin1(c.mine.control))->property("value").toString(), c.mine.text) << c.area;
  const AtField there = at_field(app.control(control));
  if (o.english) EXPECT_EQ(there.shown.toStdString(), kChangedHere) << c.area;
  EXPECT_FALSE(there.shown.isEmpty()) << c.area;
  EXPECT_TRUE(!there.shown.isEmpty() && there.read.contains(there.shown)) << c.area << ": " << there.read.toStdString();

  // Saved again, once told: the name typed goes.
  o.service->keep_writes(true);
  app.click(QString::fromLatin1(c.save));
  ASSERT_TRUE(app.wait([&] { return o.stored(c, c.my_key) == std::optional<std::string>(typed); })) << c.area;
  EXPECT_EQ(o.writes_of_record().size(), 1u) << c.area;
  if (!same) EXPECT_EQ(o.stored(c, c.their_key), std::optional<std::string>(c.their_value)) << c.area;
  EXPECT_TRUE(o.closes_once_saved(c)) << c.area << ": the dialog closes once saved";
}

// The person's own save whose answer never came is no other's: the service
// carried it out, and sent again it is not held back as saved elsewhere.
TEST(SavedElsewhereOwnSave, AnEditWhoseAnswerNeverCameIsNotTakenForAnothers) {
  const auto at = std::find_if(edits().begin(), edits().end(), [](const Edit& e) { return std::string(e.area) == "supplier"; });
  ASSERT_NE(at, edits().end());
  const Edit& c = *at;
  Opened o;
  open_on_record(c, o);
  ASSERT_FALSE(HasFatalFailure());
  testing::RunningApp& app = *o.app;
  QObject* model = o.model;
  o.type_mine(c);

  // The first answer of the edit is held past the program's time limit.
  const std::string path = "/purchasing/suppliers/" + o.id;
  auto first = std::make_shared<bool>(true);
  o.service->hold_answers([path, first](const std::string& method, const std::string& p) {
    return method == "PATCH" && p == path && std::exchange(*first, false);
  });
  app.click(QString::fromLatin1(c.save));
  ASSERT_TRUE(palvo::testing::wait_until([&] { return !model->property("saveUnconfirmed").toString().isEmpty(); },
                                         std::chrono::seconds(90)));
  ASSERT_TRUE(app.wait([&] { return o.stored(c, c.my_key) == std::optional<std::string>(c.mine.text.toStdString()); }))
      << "the service carried it out";

  app.click(QString::fromLatin1(c.save));
  ASSERT_TRUE(app.wait([&] {
    QQuickItem* save = app.control(QString::fromLatin1(c.save));
    return save == nullptr || !save->isVisible() || !model->property("changedElsewhere").toString().isEmpty();
  }));
  EXPECT_TRUE(model->property("changedElsewhere").toString().isEmpty())
      << model->property("changedElsewhere").toString().toStdString();
  o.service->release_answers();
}

INSTANTIATE_TEST_SUITE_P(EveryEditDialog, SavedElsewhereMeanwhile, ::testing::Range(size_t{0}, edits().size()),
                         [](const ::testing::TestParamInfo<size_t>& which) { return std::string(edits()[which.param].area); });

INSTANTIATE_TEST_SUITE_P(
    EveryEditDialog, SavedElsewhereOverAField,
    ::testing::Combine(::testing::Range(size_t{0}, edits().size()),
                       ::testing::Values(Meanwhile::NameTypedFirst, Meanwhile::NameShownFirst, Meanwhile::OtherFieldShownFirst)),
    [](const ::testing::TestParamInfo<std::tuple<size_t, Meanwhile>>& which) {
      return std::string(edits()[std::get<0>(which.param)].area) + "_" + name_of(std::get<1>(which.param));
    });

}  // namespace
}  // namespace palvo::app
