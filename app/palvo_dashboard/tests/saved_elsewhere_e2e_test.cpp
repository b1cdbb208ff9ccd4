// Two people saving one record, in the running program against the local demo
// service: signed in as the owner, a person opens an edit dialog and types a
// new name; meanwhile another session, signed in as the owner too, saves
// another field of the same record. The person's save must not erase what the
// other saved: it is held back, says so in the person's words, and the field
// the person left alone shows the other's value; saved again, the person's
// name is stored beside the other's value. One case a dialog, a process each.
// Pictures of the dialog holding its save back go to PALVO_WALK_SHOTS, shown
// as PALVO_EDITS_SHOWN_AS asks ("ar", "dark", "ar/dark"; English words are
// read only in English).

#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/services/scope.h"

#include "running_app.h"

#include <httplib.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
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
  // The other's save of another field, and where that field is stored.
  std::function<int(Other&, const std::string& id)> theirs;
  const char* their_key;
  std::string their_value;
  // The value that field shows in the dialog's model.
  std::function<QString(QObject* model)> shown;
  const char* notice;
  const char* save;
  const char* words;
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

// An object by its objectName among the page tree and the window's overlay.
QObject* object_named(testing::RunningApp& app, const char* name) {
  if (QObject* hit = app.root->findChild<QObject*>(QString::fromLatin1(name))) return hit;
  if (auto* w = app.harness.window()) return w->contentItem()->findChild<QObject*>(QString::fromLatin1(name));
  return nullptr;
}

// The dialog's view-model (its class named so).
QObject* model_of(QObject* dialog) {
  if (!dialog) return nullptr;
  for (QObject* o : dialog->findChildren<QObject*>()) {
    if (QString::fromLatin1(o->metaObject()->className()).endsWith(QLatin1String("DialogModel"))) return o;
  }
  return nullptr;
}

const std::vector<Edit>& edits() {
  static const std::vector<Edit> table = {
      {"employee",
       [](Other& other) {
         return first_id(other.get("/staff/employees"), [](const Json& e) {
           return text_at(e, "employment_status") == std::optional<std::string>("active") && !text_at(e, "device_model");
         });
       },
       [](testing::RunningApp& app, const std::string& id) {
         app.shell()->navigate(QStringLiteral("/staff/employees"));
         ASSERT_TRUE(app.wait([&] { return app.control("employeesPage") != nullptr; }));
         QMetaObject::invokeMethod(app.control("employeesPage"), "openEmployee", Q_ARG(QVariant, QString::fromStdString(id)));
       },
       "employeeDialog",
       {"employeeName", true, QStringLiteral("Salma From Here")},
       "employees",
       "name",
       // The service takes the whole employee: the other sends it back with a new job title.
       [](Other& other, const std::string& id) {
         Json body = Json::object();
         const Json list = other.get("/staff/employees");
         for (const auto& e : list.items()) {
           if (text_at(e, "id") != id) continue;
           for (const char* key : {"app_access", "branch_ids", "department_id", "emergency_contact_name",
                                   "emergency_contact_phone", "employee_code", "employment_status", "gender", "hire_date",
                                   "name", "national_id", "notes", "on_payroll", "pay_account", "pay_method", "phone"}) {
             if (const Json* v = e.find(key); v && !v->is_null()) body.add(key, *v);
           }
         }
         body.add("job_title", "Head of the bar");
         return other.send("PUT", "/staff/employees/" + id, body);
       },
       "job_title",
       "Head of the bar",
       [](QObject* m) { return m->property("values").toMap().value("jobTitle").toString(); },
       "employee-changed-elsewhere",
       "employeeSave",
       "Someone else saved this employee after you opened it (Job title changed). The fields you left alone now show "
       "what they saved; press Save again to save your changes.",
       true},
      {"booking",
       // A booking still to come at any hour the test runs (two days on in
       // UTC is after the business's today), found on its service day.
       [](Other& other) -> std::string {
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
       [](testing::RunningApp& app, const std::string& picked) {
         const std::string id = picked.substr(0, picked.find('@'));
         const std::string day = picked.substr(picked.find('@') + 1);
         app.shell()->navigate(QString::fromStdString("/bookings?branchId=" + mock::SeedIds::heliopolis() + "&date=" + day +
                                                      "&booking=" + id));
       },
       "bookingDialog",
       {"booking-name", true, QStringLiteral("Guest From Here")},
       "bookings",
       "guest_name",
       [](Other& other, const std::string& picked) {
         Json body = Json::object();
         body.add("notes", "Birthday cake at nine");
         return other.send("PATCH", "/bookings/" + picked.substr(0, picked.find('@')), body);
       },
       "notes",
       "Birthday cake at nine",
       [](QObject* m) { return m->property("notes").toString(); },
       "booking-changed-elsewhere",
       "booking-submit",
       "Someone else saved this booking after you opened it (Notes changed). The fields you left alone now show what "
       "they saved; press Save again to save your changes."},
      {"account",
       [](Other& other) {
         return first_id(other.get("/users?org_id=" + mock::SeedIds::cafe_org()), [](const Json& u) {
           return text_at(u, "email") != std::optional<std::string>(kOwner) && is_true(u, "is_active") &&
                  text_at(u, "role") == std::optional<std::string>("teller");
         });
       },
       [](testing::RunningApp& app, const std::string& id) {
         app.shell()->navigate(QStringLiteral("/access/users"));
         ASSERT_TRUE(app.wait([&] { return app.control("adminUsersPage") != nullptr; }));
         ASSERT_TRUE(app.wait([&] { return object_named(app, "adminUserDialog") != nullptr; }));
         QMetaObject::invokeMethod(app.control("adminUsersPage"), "openUser", Q_ARG(QVariant, QString::fromStdString(id)));
       },
       "adminUserDialog",
       {"user-name", false, QStringLiteral("Account From Here")},
       "users",
       "name",
       [](Other& other, const std::string& id) {
         Json body = Json::object();
         body.add("phone", "+201005556677");
         return other.send("PATCH", "/users/" + id, body);
       },
       "phone",
       "+201005556677",
       [](QObject* m) { return m->property("phone").toString(); },
       "user-changed-elsewhere",
       "user-submit",
       "Someone else saved this account after you opened it (Phone changed). The fields you left alone now show what "
       "they saved; press Save changes again to save your changes."},
      {"supplier",
       [](Other& other) {
         return first_id(other.get("/purchasing/orgs/" + mock::SeedIds::cafe_org() + "/suppliers"),
                         [](const Json& s) { return is_true(s, "is_active"); });
       },
       [](testing::RunningApp& app, const std::string& id) {
         app.shell()->navigate(QStringLiteral("/inventory/purchasing"));
         ASSERT_TRUE(app.wait([&] { return app.control("purchasing-tabs") != nullptr; }));
         QMetaObject::invokeMethod(app.control("purchasing-tabs"), "select", Q_ARG(QVariant, QStringLiteral("suppliers")));
         QQuickItem* page = app.control("inventoryPurchasingPage");
         ASSERT_TRUE(page);
         // Offered once the page's list holds the supplier.
         ASSERT_TRUE(app.wait([&] {
           const QVariantMap rec{{QStringLiteral("id"), QString::fromStdString(id)}};
           QMetaObject::invokeMethod(page, "supplierAction", Q_ARG(QVariant, QStringLiteral("edit")), Q_ARG(QVariant, rec));
           QQuickItem* name = app.control("supplier-name");
           return name && name->isVisible();
         }));
       },
       "inventorySupplierDialog",
       {"supplier-name", false, QStringLiteral("Supplier From Here")},
       "suppliers",
       "name",
       [](Other& other, const std::string& id) {
         Json body = Json::object();
         const Json list = other.get("/purchasing/orgs/" + mock::SeedIds::cafe_org() + "/suppliers");
         for (const auto& s : list.items()) {
           if (text_at(s, "id") != id) continue;
           body.add("name", *s.find("name"));
           body.add("is_active", *s.find("is_active"));
         }
         body.add("contact_name", "Hany Samir");
         return other.send("PATCH", "/purchasing/suppliers/" + id, body);
       },
       "contact_name",
       "Hany Samir",
       [](QObject* m) { return m->property("contact").toString(); },
       "supplier-changed-elsewhere",
       "supplier-save",
       "Someone else saved this supplier after you opened it (Contact changed). The fields you left alone now show what "
       "they saved; press Save again to save your changes."},
  };
  return table;
}

class SavedElsewhereMeanwhile : public ::testing::TestWithParam<size_t> {};

TEST_P(SavedElsewhereMeanwhile, IsSaidSoAndTheSecondSaveKeepsBoth) {
  const Edit& c = edits()[GetParam()];
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  Other other(*service);
  const std::string picked = c.pick(other);
  ASSERT_FALSE(picked.empty()) << c.area << ": no record to edit";
  const std::string id = picked.substr(0, picked.find('@'));
  const auto stored = [&](const char* key) {
    return service->with_server([&](mock::MockServer& s) {
      const mock::Row* row = s.db().table(c.table).find(id);
      return row ? mock::text_of(*row, key) : std::nullopt;
    });
  };

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signin-email") != nullptr; }));
  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.shell() && app.control("signin-email") == nullptr && !app.shell()->path().isEmpty(); }));
  const QString shown_as = qEnvironmentVariable("PALVO_EDITS_SHOWN_AS");
  const bool english = !shown_as.contains(QStringLiteral("ar"));
  if (!english) (void)app.container->notifier(localeProvider).set("ar");
  if (shown_as.contains(QStringLiteral("dark"))) app.container->notifier(themePrefProvider).set("dark");
  c.open(app, picked);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // Open on the record as stored, then typed into.
  const QString control = QString::fromLatin1(c.mine.control);
  ASSERT_TRUE(app.wait([&] {
    QQuickItem* field = app.control(control);
    return field && field->isVisible() && !field->property("value").toString().isEmpty();
  })) << c.area << ": the dialog opened on the record";
  QMetaObject::invokeMethod(app.control(control), c.mine.field ? "changed" : "edited", Q_ARG(QString, c.mine.text));
  QObject* model = model_of(object_named(app, c.dialog));
  ASSERT_TRUE(model) << c.area;

  // The other session saves another field meanwhile.
  ASSERT_EQ(c.theirs(other, picked), 200) << c.area;
  ASSERT_EQ(stored(c.their_key), std::optional<std::string>(c.their_value)) << c.area;

  // This save does not write over it: it is held back and says why, and
  // nothing of it reaches the service.
  service->keep_writes(true);
  app.click(QString::fromLatin1(c.save));
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  app.wait([&] { return !model->property("changedElsewhere").toString().isEmpty() || stored(c.my_key) == c.mine.text.toStdString(); });
  EXPECT_EQ(stored(c.their_key), std::optional<std::string>(c.their_value)) << c.area << ": the other's save was erased";
  if (english) {
    ASSERT_EQ(model->property("changedElsewhere").toString().toStdString(), c.words) << c.area;
  } else {
    ASSERT_FALSE(model->property("changedElsewhere").toString().isEmpty()) << c.area;
  }
  QQuickItem* notice = app.control(QString::fromLatin1(c.notice));
  ASSERT_TRUE(notice) << c.area;
  EXPECT_TRUE(notice->isVisible()) << c.area;
  EXPECT_NE(stored(c.my_key), std::optional<std::string>(c.mine.text.toStdString())) << c.area;
  for (const auto& w : service->take_writes())
    EXPECT_FALSE(w.path.ends_with("/" + id)) << c.area << ": the save held back sent " << w.method << " " << w.path;
  // The field left alone shows what the other saved; the name typed stays.
  EXPECT_EQ(c.shown(model).toStdString(), c.their_value) << c.area;
  EXPECT_EQ(app.control(control)->property("value").toString(), c.mine.text) << c.area;
  if (const QString dir = qEnvironmentVariable("PALVO_WALK_SHOTS"); !dir.isEmpty()) {
    QString as = shown_as;
    as.replace(u'/', u'-');
    app.wait_on_work([] { return false; }, std::chrono::milliseconds(300));
    app.harness.save_png(dir + "/" + c.area + "-changed-elsewhere" + (as.isEmpty() ? QString() : "-" + as) + ".png");
  }

  // Saved again: the name goes, and the other's value stays.
  service->keep_writes(true);
  app.click(QString::fromLatin1(c.save));
  ASSERT_TRUE(app.wait([&] { return stored(c.my_key) == std::optional<std::string>(c.mine.text.toStdString()); })) << c.area;
  // What reached the service: the one write of the record, holding the name
  // typed; an edit the service takes in parts sends none of the field the
  // other saved (what the person left alone is not theirs to send), one it
  // takes whole sends it as the copy just read holds it.
  std::vector<mock::DemoService::Write> mine;
  for (auto& w : service->take_writes())
    if (w.path.ends_with("/" + id)) mine.push_back(std::move(w));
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
  EXPECT_EQ(stored(c.their_key), std::optional<std::string>(c.their_value)) << c.area;
  EXPECT_TRUE(app.wait([&] {
    QQuickItem* save = app.control(QString::fromLatin1(c.save));
    return save == nullptr || !save->isVisible();
  })) << c.area << ": the dialog closes once saved";
}

// The person's own save whose answer never came is no other's: the service
// carried it out, and sent again it is not held back as saved elsewhere.
TEST(SavedElsewhereOwnSave, AnEditWhoseAnswerNeverCameIsNotTakenForAnothers) {
  const auto at = std::find_if(edits().begin(), edits().end(), [](const Edit& e) { return std::string(e.area) == "supplier"; });
  ASSERT_NE(at, edits().end());
  const Edit& c = *at;
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  Other other(*service);
  const std::string id = c.pick(other);
  ASSERT_FALSE(id.empty());
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signin-email") != nullptr; }));
  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.shell() && app.control("signin-email") == nullptr && !app.shell()->path().isEmpty(); }));
  c.open(app, id);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const QString control = QString::fromLatin1(c.mine.control);
  ASSERT_TRUE(app.wait([&] { return app.control(control) && !app.control(control)->property("value").toString().isEmpty(); }));
  QMetaObject::invokeMethod(app.control(control), "edited", Q_ARG(QString, c.mine.text));
  QObject* model = model_of(object_named(app, c.dialog));
  ASSERT_TRUE(model);

  // The first answer of the edit is held past the program's time limit.
  const std::string path = "/purchasing/suppliers/" + id;
  auto first = std::make_shared<bool>(true);
  service->hold_answers([path, first](const std::string& method, const std::string& p) {
    return method == "PATCH" && p == path && std::exchange(*first, false);
  });
  app.click(QString::fromLatin1(c.save));
  ASSERT_TRUE(palvo::testing::wait_until([&] { return !model->property("saveUnconfirmed").toString().isEmpty(); },
                                         std::chrono::seconds(90)));
  ASSERT_TRUE(app.wait([&] {
    return service->with_server([&](mock::MockServer& s) {
      const mock::Row* row = s.db().table(c.table).find(id);
      return row && mock::text_of(*row, c.my_key) == std::optional<std::string>(c.mine.text.toStdString());
    });
  })) << "the service carried it out";

  app.click(QString::fromLatin1(c.save));
  ASSERT_TRUE(app.wait([&] {
    QQuickItem* save = app.control(QString::fromLatin1(c.save));
    return save == nullptr || !save->isVisible() || !model->property("changedElsewhere").toString().isEmpty();
  }));
  EXPECT_TRUE(model->property("changedElsewhere").toString().isEmpty())
      << model->property("changedElsewhere").toString().toStdString();
  service->release_answers();
}

INSTANTIATE_TEST_SUITE_P(EveryEditDialog, SavedElsewhereMeanwhile, ::testing::Range(size_t{0}, edits().size()),
                         [](const ::testing::TestParamInfo<size_t>& which) { return std::string(edits()[which.param].area); });

}  // namespace
}  // namespace palvo::app
