// The customers page end to end, offscreen: the real boot and corelink against
// the local demo service on a free port, the shell over the booted container.
// Sign in, open Customers, find a customer by part of their phone, open
// their sheet with its saved addresses and add stamps to their loyalty ledger. Open Bookings, make a booking, seat it
// and complete it.

#include "bookings/booking_dialog_model.h"
#include "bookings/bookings_models.h"
#include "customers_models.h"
#include "loyalty/points_adjust_model.h"
#include "floor/floor_canvas.h"
#include "floor/floor_models.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/scope.h"

#include "running_app.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <functional>

#include <gtest/gtest.h>

#include <functional>


namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";

TEST(PeopleEndToEnd, FindACustomerAndOpenTheirSheet) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());
  const auto first = service.with_server([](mock::MockServer& s) { return s.db().table("customers").view()[0]; });
  const std::string phone = mock::text_of(first, "phone").value_or("");
  const std::string id = mock::text_of(first, "id").value_or("");
  ASSERT_GE(phone.size(), 8u);

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), [](BootDeps&) {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; })) << app.shell()->location().toStdString();

  app.shell()->navigate("/customers");
  ASSERT_TRUE(app.wait([&] { return app.control("customersPage") != nullptr; })) << app.shell()->location().toStdString();
  QQuickItem* page = app.control("customersPage");
  auto* customers = page->findChild<people::CustomersPageModel*>();
  ASSERT_TRUE(customers);
  ASSERT_TRUE(app.wait([&] { return customers->rows()->count() == 50; })) << customers->errorText().toStdString();

  // Part of the phone as typed locally (its national 0 and the next digits).
  customers->setSearch(QString::fromStdString(phone.substr(0, 8)));
  ASSERT_TRUE(app.wait([&] {
    if (customers->rows()->count() >= 50) return false;
    for (int i = 0; i < customers->rows()->count(); ++i) {
      if (customers->rows()->get(i).value("id").toString().toStdString() == id) return true;
    }
    return false;
  }));

  QMetaObject::invokeMethod(page, "open", Q_ARG(QVariant, QString::fromStdString(id)));
  auto* sheet = page->findChild<people::CustomerSheetModel*>();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(app.wait([&] { return sheet->loaded() && sheet->addressesLoaded(); })) << sheet->errorText().toStdString();
  EXPECT_EQ(sheet->customer().value("id").toString().toStdString(), id);
  EXPECT_EQ(sheet->addresses().size(), 2);

  // The first customer is a loyalty member: two stamps added show at the top of the ledger.
  ASSERT_TRUE(app.wait([&] { return sheet->memberShown() && !sheet->ledger().isEmpty(); }))
      << sheet->memberError().toStdString();
  const qsizetype entries = sheet->ledger().size();
  auto* adjust = page->findChild<people::PointsAdjustModel*>();
  ASSERT_TRUE(adjust);
  ASSERT_TRUE(adjust->allowed());
  adjust->start(QString::fromStdString(id), sheet->customer().value("name").toString(), 0, true);
  adjust->setAmount("2");
  adjust->setReason("Birthday stamps");
  if (adjust->showBranch()) {
    ASSERT_TRUE(app.wait([&] { return !adjust->branchOptions().isEmpty(); }));
    adjust->setBranchPick(adjust->branchOptions().at(0).toMap().value("value").toString());
  }
  adjust->submit();
  ASSERT_TRUE(app.wait([&] { return sheet->ledger().size() == entries + 1; }))
      << adjust->amountError().toStdString() << adjust->reasonError().toStdString();
  EXPECT_EQ(sheet->ledger().at(0).toMap().value("note").toString(), "Birthday stamps");

  // The sheet's wallet pass button opens the loyalty settings' dialog: the program has it.
  QQmlComponent wallet(&app.harness.engine(), QUrl("qrc:/qt/qml/Palvo/Settings/LoyaltyWalletPassDialog.qml"));
  EXPECT_TRUE(wallet.isReady()) << wallet.errorString().toStdString();
}

// The customers of a search, every page of them, in a workbook that reads back
// with the loyalty balance and its unit (the demo's programme counts stamps).
TEST(PeopleEndToEnd, ExportTheCustomersOfASearch) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());
  testing::ExportingApp app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  app.shell()->navigate("/customers");
  ASSERT_TRUE(app.wait([&] { return app.control("customersPage") != nullptr; }));
  auto* customers = app.control("customersPage")->findChild<people::CustomersPageModel*>();
  ASSERT_TRUE(customers);
  ASSERT_TRUE(app.wait([&] { return customers->rows()->count() == 50; }));
  customers->setMembersOnly(true);
  ASSERT_TRUE(app.wait([&] { return customers->rows()->count() > 0 && !customers->loading(); }));
  const size_t members = service.with_server([](mock::MockServer& s) {
    size_t n = 0;
    for (const auto& c : s.db().table("customers").view()) {
      const Json* m = c.find("is_member");
      n += m != nullptr && m->is_bool() && m->as_bool() ? 1 : 0;
    }
    return n;
  });

  customers->exportAll();
  ASSERT_TRUE(app.wait([&] { return !app.save_panel.saved.empty() && !customers->exporting(); }));
  EXPECT_TRUE(app.save_panel.saved.front().endsWith(".xlsx"));
  EXPECT_TRUE(app.save_panel.saved.front().contains("Palvo-Customers-"));
  QFile saved(app.save_panel.saved.front());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  std::vector<SheetData> sheets;
  bool read = false;
  app.container->read(exportGatewayProvider)->read_xlsx(saved.readAll()).on_complete([&](const Future<std::vector<SheetData>>& f) {
    ASSERT_FALSE(f.has_error());
    sheets = f.get();
    read = true;
  });
  ASSERT_TRUE(app.wait([&] { return read; }));
  ASSERT_EQ(sheets.size(), 1u);
  std::vector<std::string> cells;
  size_t header = sheets[0].rows.size();
  for (size_t i = 0; i < sheets[0].rows.size() && header == sheets[0].rows.size(); ++i) {
    const auto& row = sheets[0].rows[i];
    if (!row.empty() && row[0].is_string() && row[0].text() == "Name") header = i;
  }
  ASSERT_LT(header, sheets[0].rows.size());
  for (const auto& v : sheets[0].rows[header]) cells.push_back(v.is_string() ? v.text() : "");
  EXPECT_EQ(cells, (std::vector<std::string>{"Name", "Phone", "Member", "Balance", "Counted in", "Source", "Orders",
                                             "Total spent", "Last visit"}));
  // Every member, not only the 50 rows shown.
  EXPECT_EQ(sheets[0].rows.size() - header - 1, members);
  EXPECT_GT(members, 50u);
}

// Two copies of the program signed in as the owner edit one customer: this
// copy's edit dialog is open, typed into, when the other copy saves a new name
// and notes. This copy's save is held back and says so, its untouched notes
// now showing the other's; saved again it sends only its new name, so the
// other's notes stay, and the sheet behind shows the customer as stored.
TEST(PeopleEndToEnd, TwoCopiesSavingOneCustomerLoseNothing) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());
  const std::string id = service.with_server([](mock::MockServer& s) {
    for (const auto& c : s.db().table("customers").view()) {
      const Json* m = c.find("is_member");
      if (!(m != nullptr && m->is_bool() && m->as_bool()) && !mock::text_of(c, "notes"))
        return mock::text_of(c, "id").value_or("");
    }
    return std::string();
  });
  ASSERT_FALSE(id.empty());
  auto stored = [&](const char* key) {
    return service.with_server([&](mock::MockServer& s) {
      const mock::Row* row = s.db().table("customers").find(id);
      return row ? mock::text_of(*row, key) : std::nullopt;
    });
  };

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), [](BootDeps&) {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  app.shell()->navigate("/customers");
  ASSERT_TRUE(app.wait([&] { return app.control("customersPage") != nullptr; }));
  QQuickItem* page = app.control("customersPage");
  QMetaObject::invokeMethod(page, "open", Q_ARG(QVariant, QString::fromStdString(id)));
  auto* sheet = page->findChild<people::CustomerSheetModel*>();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(app.wait([&] { return sheet->loaded(); })) << sheet->errorText().toStdString();
  app.click("customerEdit");
  people::CustomerDialogModel* form = nullptr;
  ASSERT_TRUE(app.wait([&] {
    for (auto* f : app.root->findChildren<people::CustomerDialogModel*>())
      if (f->editing() && !f->name().isEmpty()) form = f;
    return form != nullptr;
  }));
  form->setName("Hala From Here");

  // The other copy saves a new name and notes.
  httplib::Client other(service.base_url());
  Json login = Json::object();
  login.add("email", kOwner);
  login.add("password", service.access_code());
  auto signed_in = other.Post("/auth/login", json::write(login), "application/json");
  ASSERT_TRUE(signed_in && signed_in->status == 200);
  other.set_bearer_token_auth(json::parse(signed_in->body).value().find("token")->text());
  Json edit = Json::object();
  edit.add("name", "Hala From There");
  edit.add("notes", "Allergic to nuts");
  auto saved_there = other.Patch(("/customers/" + id).c_str(), json::write(edit), "application/json");
  ASSERT_TRUE(saved_there && saved_there->status == 200);

  // This copy's save is held back, and says why, before anything is overwritten.
  app.click("customer-save");
  ASSERT_TRUE(app.wait([&] { return !form->changedElsewhere().isEmpty() && !form->busy(); }));
  EXPECT_EQ(form->changedElsewhere().toStdString(),
            "Someone else saved this customer after you opened it (Name, Notes changed). The fields you left alone now "
            "show what they saved; press Save again to save your changes.");
  QQuickItem* notice = app.control("customer-changed-elsewhere");
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(form->name(), "Hala From Here");
  EXPECT_EQ(form->notes(), "Allergic to nuts");
  EXPECT_EQ(stored("name"), std::optional<std::string>("Hala From There"));
  // The sheet behind shows what is stored now.
  ASSERT_TRUE(app.wait([&] { return sheet->customer().value("name").toString() == "Hala From There"; }));

  // Saved again: only the name goes, the other's notes stay.
  app.click("customer-save");
  ASSERT_TRUE(app.wait([&] { return stored("name") == std::optional<std::string>("Hala From Here"); }));
  EXPECT_EQ(stored("notes"), std::optional<std::string>("Allergic to nuts"));
  ASSERT_TRUE(app.wait([&] { return sheet->customer().value("name").toString() == "Hala From Here"; }));
  EXPECT_TRUE(form->changedElsewhere().isEmpty());
}

TEST(PeopleEndToEnd, MakeABookingSeatItAndCompleteIt) {
  mock::DemoServiceOptions options;
  options.port = 0;
  // As the demo program does: the seeded days end today, the day the app shows
  // (by the program's own clock, which a run at another hour moves).
  options.now = from_unix_ms(SystemClock().now_ms());
  options.heartbeat = std::chrono::milliseconds(200);
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), [](BootDeps&) {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; })) << app.shell()->location().toStdString();

  app.shell()->navigate(QString::fromStdString("/bookings?branchId=" + mock::SeedIds::heliopolis()));
  ASSERT_TRUE(app.wait([&] { return app.control("bookingsPage") != nullptr; })) << app.shell()->location().toStdString();
  QQuickItem* page = app.control("bookingsPage");
  auto* bookings = page->findChild<people::BookingsPageModel*>();
  ASSERT_TRUE(bookings);
  ASSERT_TRUE(app.wait([&] { return bookings->hasBranch() && bookings->dayLoaded() && bookings->hasBookings(); }))
      << bookings->date().toStdString() << " " << bookings->dayError().toStdString();
  // Tomorrow: today's times are all past when the test runs late in the evening.
  const QString today = bookings->date();
  bookings->nextDay();
  ASSERT_TRUE(app.wait([&] { return bookings->date() != today && bookings->dayLoaded(); }))
      << bookings->date().toStdString() << " " << bookings->dayError().toStdString();
  const QString day = bookings->date();

  QMetaObject::invokeMethod(page, "openDialog", Q_ARG(QVariant, QString()));
  auto* form = page->findChild<people::BookingDialogModel*>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(app.wait([&] { return form->slotList().size() > 0; }))
      << form->day().toStdString() << " " << form->party().toStdString();
  // The last offered time of the day that is free.
  QString start;
  for (const auto& s : form->slotList()) {
    if (!s.toMap().value("full").toBool()) start = s.toMap().value("iso").toString();
  }
  ASSERT_FALSE(start.isEmpty());
  form->chooseSlot(start);
  form->setName("Nadia Fawzy");
  form->setPhone("01009998877");
  form->submit();

  QString id;
  ASSERT_TRUE(app.wait([&] {
    for (int i = 0; i < bookings->rows()->count(); ++i) {
      const QVariantMap row = bookings->rows()->get(i);
      if (row.value("guest").toString() == "Nadia Fawzy") id = row.value("id").toString();
    }
    return !id.isEmpty();
  })) << form->formError().toStdString();
  auto status = [&] {
    const int i = bookings->rows()->indexOfId(id);
    return i < 0 ? QString() : bookings->rows()->get(i).value("status").toString();
  };
  EXPECT_EQ(status(), "confirmed");
  bookings->seat(id);
  ASSERT_TRUE(app.wait([&] { return status() == "seated"; }));
  bookings->complete(id);
  bookings->setFilter("all");
  ASSERT_TRUE(app.wait([&] { return status() == "completed"; }));
  EXPECT_EQ(bookings->date(), day);
}

TEST(PeopleEndToEnd, FloorAddMoveUndoRedoSaveAndMoveAParty) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), [](BootDeps&) {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; })) << app.shell()->location().toStdString();
  const QString floor_at = QString::fromStdString("/floor?branchId=" + mock::SeedIds::heliopolis());
  app.shell()->navigate(floor_at);
  ASSERT_TRUE(app.wait([&] { return app.control("floorPage") != nullptr; })) << app.shell()->location().toStdString();
  auto* floor = app.control("floorPage")->findChild<people::FloorPageModel*>();
  ASSERT_TRUE(floor);
  ASSERT_TRUE(app.wait([&] { return floor->tablesLoaded() && floor->shownCount() > 0; }))
      << floor->tablesError().toStdString();
  const auto find = [&](const std::string& label) -> const people::FloorVisual* {
    for (const auto& v : floor->visuals()) {
      if (v.label == label) return &v;
    }
    return nullptr;
  };

  floor->toggleEditing();
  ASSERT_TRUE(floor->editing());
  ASSERT_TRUE(floor->addTable("T77", "4", "rect", "").isEmpty());
  ASSERT_TRUE(app.wait([&] { return find("T77") != nullptr; }));
  const people::GeoItem start = find("T77")->geo;

  // Dragged on the canvas by 40 units to the right.
  auto* canvas = qobject_cast<people::FloorCanvas*>(app.control("floor-canvas"));
  ASSERT_TRUE(canvas);
  ASSERT_TRUE(app.wait([&] { return canvas->isVisible() && canvas->width() > 0; }));
  const people::FloorView v = floor->view();
  const QPointF at((start.x + start.w / 2 - v.x) * v.zoom, (start.y + start.h / 2 - v.y) * v.zoom);
  canvas->press(at, false);
  canvas->move(at + QPointF(40 * v.zoom, 0));
  canvas->release();
  const double moved = people::snap_to(true, start.x + 40);
  EXPECT_EQ(find("T77")->geo.x, moved);
  floor->undo();
  EXPECT_EQ(find("T77")->geo.x, start.x);
  floor->redo();
  EXPECT_EQ(find("T77")->geo.x, moved);
  floor->flush();
  ASSERT_TRUE(app.wait([&] { return floor->saveState() == "saved"; })) << floor->saveState().toStdString();

  // Away and back: a new page reads the floor again.
  app.shell()->navigate("/customers");
  ASSERT_TRUE(app.wait([&] { return app.control("customersPage") != nullptr; }));
  app.shell()->navigate(floor_at);
  ASSERT_TRUE(app.wait([&] { return app.control("floorPage") != nullptr; }));
  floor = app.control("floorPage")->findChild<people::FloorPageModel*>();
  ASSERT_TRUE(floor);
  ASSERT_TRUE(app.wait([&] { return floor->tablesLoaded() && find("T77") != nullptr; }));
  EXPECT_EQ(find("T77")->geo.x, moved);

  // The party at T2 that asked for the terrace goes to a free terrace table
  // from the queue; T2 is free again.
  ASSERT_TRUE(app.wait([&] { return floor->transfers().size() == 2; }));
  const QString ticket = QString::fromStdString(mock::mock_uuid("floor-transfer:heliopolis:1"));
  const QVariantList tiles = floor->candidates(ticket);
  ASSERT_FALSE(tiles.isEmpty());
  const QString to = tiles[0].toMap().value("label").toString();
  floor->fulfil(ticket, tiles[0].toMap().value("id").toString());
  ASSERT_TRUE(app.wait([&] { return floor->transfers().size() == 1; }));
  ASSERT_TRUE(app.wait([&] { return find("T2") && find("T2")->status == "free"; }));
  ASSERT_TRUE(app.wait([&] {
    const auto* t = find(to.toStdString());
    return t && t->status == "seated" && t->ticket;
  })) << to.toStdString();
  // The refetches the move started (transfers, open tickets) end before the
  // app is taken down: a request still under way then finds its transport gone.
  ASSERT_TRUE(app.wait([&] { return !floor->loading() && !floor->busy(); }));
  const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  app.wait([&] { return std::chrono::steady_clock::now() > quiet; });
}

// A customer's name on Orders, Bookings or Floor opens the customer sheet over
// that screen, and an order chosen in it opens over the same screen: on Orders
// through the page's address with the void, elsewhere without it; the user
// stays where they were. The same from other areas (Reports › Operations,
// Loyalty › Members) through the application's openers. Pictured in both languages and themes when
// PALVO_WALK_SHOTS names a folder.
TEST(PeopleEndToEnd, CustomerAndOrderSheetsOpenOverTheScreen) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  mock::DemoService service(options);
  ASSERT_TRUE(service.start());
  // An order of the demo's day at Zamalek with its customer.
  const auto picked = service.with_server([](mock::MockServer& s) {
    for (const auto& o : s.db().table("orders").view()) {
      const auto customer = mock::text_of(o, "customer_id");
      if (customer && !customer->empty() && mock::text_of(o, "branch_id") == mock::SeedIds::zamalek() &&
          s.db().table("customers").find(*customer) != nullptr) {
        return std::make_pair(*customer, mock::text_of(o, "id").value_or(""));
      }
    }
    return std::make_pair(std::string(), std::string());
  });
  ASSERT_FALSE(picked.first.empty());
  const QString customer = QString::fromStdString(picked.first);
  const QString order = QString::fromStdString(picked.second);

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), [](BootDeps&) {}, 1300, 900));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; })) << app.shell()->location().toStdString();
  app.shell()->setBranch(QString::fromStdString(mock::SeedIds::zamalek()));

  const QString shots = qEnvironmentVariable("PALVO_WALK_SHOTS");
  const auto shot = [&](const QString& name) {
    // The panel's slide has ended before the picture.
    const auto still = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    app.wait([&] { return std::chrono::steady_clock::now() > still; });
    if (shots.isEmpty()) return;
    QDir().mkpath(shots);
    EXPECT_TRUE(app.harness.save_png(shots + "/" + name + ".png"));
  };
  // The first item of that name in sight: a sheet closed earlier may keep a
  // hidden copy of the same control.
  const auto in_sight = [&](const char* name) {
    QQuickItem* hit = nullptr;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (hit != nullptr || !item->isVisible()) return;
      if (item->objectName() == QLatin1String(name)) hit = item;
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(app.harness.window()->contentItem());
    return hit;
  };
  const auto shown = [&](const char* name) { return in_sight(name) != nullptr; };
  const auto close_panels = [&] {
    // A panel's close mark is the kit dialog's own (the order sheet draws its
    // own after its void button): the one shown is pressed
    // until none is (a closed dialog keeps its hidden mark in the window).
    const auto shown_mark = [&]() -> QQuickItem* {
      QQuickItem* hit = nullptr;
      std::function<void(QQuickItem*)> look = [&](QQuickItem* i) {
        if (hit || !i->isVisible()) return;
        const QString n = i->objectName();
        if ((n == QLatin1String("dialogClose") || n == QLatin1String("order-sheet-close")) && i->isEnabled()) hit = i;
        for (const auto children = i->childItems(); QQuickItem* c : children) look(c);
      };
      look(app.harness.window()->contentItem());
      return hit;
    };
    for (int i = 0; i < 6; ++i) {
      QQuickItem* mark = shown_mark();
      if (!mark) break;
      QMetaObject::invokeMethod(mark, "clicked");
      app.wait([&] { return shown_mark() != mark; });
    }
  };

  for (const std::string theme : {"light", "dark"}) {
    for (const std::string lang : {"en", "ar"}) {
      SCOPED_TRACE(lang + "-" + theme);
      app.container->notifier(themePrefProvider).set(theme);
      (void)app.container->notifier(localeProvider).set(lang);
      ASSERT_TRUE(app.wait([&] { return app.container->read(localeProvider) == lang; }));
      const QString tag = QString::fromStdString(lang + "-" + theme);

      // Orders: the customer sheet over the list; its order in the page's address, with the void.
      app.container->notifier(scopeProvider).set_custom_range("2026-10-07T21:00:00.000Z", "2026-10-08T20:59:59.999Z");
      app.shell()->navigate("/orders");
      ASSERT_TRUE(app.wait([&] { return app.control("ordersPage") != nullptr; }));
      QQuickItem* orders = app.control("ordersPage");
      QMetaObject::invokeMethod(orders, "openCustomer", Q_ARG(QVariant, customer));
      ASSERT_TRUE(app.wait([&] { return shown("customerOrders"); }));
      EXPECT_EQ(app.shell()->path(), "/orders");
      shot("sheets-orders-customer-" + tag);
      QObject* sheet = nullptr;
      ASSERT_TRUE(app.wait([&] {
        for (QObject* o : app.harness.window()->contentItem()->findChildren<QObject*>("customerSheet")) {
          if (o->property("opened").toBool()) sheet = o;
        }
        return sheet != nullptr;
      }));
      QMetaObject::invokeMethod(sheet, "openOrder", Q_ARG(QVariant, order));
      ASSERT_TRUE(app.wait([&] { return app.shell()->location().contains("order="); }))
          << app.shell()->location().toStdString();
      EXPECT_EQ(app.shell()->path(), "/orders");
      ASSERT_TRUE(app.wait([&] { return shown("order-sheet-void"); }));
      shot("sheets-orders-order-" + tag);
      close_panels();
      ASSERT_TRUE(app.wait([&] { return app.shell()->location() == "/orders"; }))
          << app.shell()->location().toStdString();

      // Bookings and Floor: the customer sheet over the page, its order over it without the void.
      for (const char* where : {"bookings", "floor"}) {
        SCOPED_TRACE(where);
        const QString path = QStringLiteral("/") + where;
        app.shell()->navigate(path);
        const QString page_name = QString::fromLatin1(where) + "Page";
        ASSERT_TRUE(app.wait([&] { return app.control(page_name) != nullptr; }));
        QObject* own = app.control(page_name)->findChild<QObject*>("customerSheet");
        ASSERT_TRUE(own);
        QMetaObject::invokeMethod(own, "show", Q_ARG(QVariant, customer));
        ASSERT_TRUE(app.wait([&] { return shown("customerOrders"); }));
        shot("sheets-" + QString::fromLatin1(where) + "-customer-" + tag);
        QMetaObject::invokeMethod(own, "openOrder", Q_ARG(QVariant, order));
        ASSERT_TRUE(app.wait([&] { return shown("order-sheet-title") && !shown("customerOrders"); }));
        ASSERT_TRUE(app.wait([&] { return shown("order-sheet-summary"); }));
        EXPECT_FALSE(shown("order-sheet-void"));
        EXPECT_EQ(app.shell()->path(), path);
        shot("sheets-" + QString::fromLatin1(where) + "-order-" + tag);
        close_panels();
        EXPECT_EQ(app.shell()->path(), path);
      }

      // Other areas, through the application's openers: a sitting's guest in
      // Reports › Operations opens over the report, and the guest's order over
      // it, without the void; an order of a member's ledger in Loyalty ›
      // Members opens over its page. Neither page is left.
      app.shell()->navigate("/reports/operations");
      ASSERT_TRUE(app.wait([&] { return app.control("ops-tab-tables") != nullptr; }));
      QVariant made;
      QMetaObject::invokeMethod(app.control("ops-tab-tables"), "tableSheet", Q_RETURN_ARG(QVariant, made));
      QObject* table_sheet = made.value<QObject*>();
      ASSERT_TRUE(table_sheet);
      QMetaObject::invokeMethod(table_sheet, "openCustomer", Q_ARG(QVariant, customer));
      ASSERT_TRUE(app.wait([&] { return shown("customerOrders"); }));
      EXPECT_EQ(app.shell()->path(), "/reports/operations");
      shot("sheets-reports-customer-" + tag);
      QObject* guest = nullptr;
      ASSERT_TRUE(app.wait([&] {
        for (QObject* o : app.harness.window()->contentItem()->findChildren<QObject*>("customerSheet")) {
          if (o->property("opened").toBool()) guest = o;
        }
        return guest != nullptr;
      }));
      EXPECT_TRUE(guest->property("readOnly").toBool());
      QMetaObject::invokeMethod(guest, "openOrder", Q_ARG(QVariant, order));
      ASSERT_TRUE(app.wait([&] { return shown("order-sheet-summary") && !shown("customerOrders"); }));
      EXPECT_FALSE(shown("order-sheet-void"));
      EXPECT_EQ(app.shell()->path(), "/reports/operations");
      shot("sheets-reports-order-" + tag);
      close_panels();
      EXPECT_FALSE(shown("order-sheet-summary"));  // its own close answers, though the sheet that opened it has gone
      EXPECT_EQ(app.shell()->path(), "/reports/operations");

      app.shell()->navigate("/settings/loyalty");
      ASSERT_TRUE(app.wait([&] { return app.control("loyaltyPage") != nullptr; }));
      app.control("loyaltyPage")->setProperty("tab", "members");
      ASSERT_TRUE(app.wait([&] { return app.control("membersPane") != nullptr; }));
      QObject* members = nullptr;
      for (QObject* o : app.control("membersPane")->findChildren<QObject*>()) {
        if (QByteArray(o->metaObject()->className()).endsWith("LoyaltyMembersModel")) members = o;
      }
      ASSERT_TRUE(members);
      bool opened = false;
      QMetaObject::invokeMethod(members, "openOrder", Q_RETURN_ARG(bool, opened), Q_ARG(QString, order));
      EXPECT_TRUE(opened);
      ASSERT_TRUE(app.wait([&] { return shown("order-sheet-summary"); }));
      EXPECT_FALSE(shown("order-sheet-void"));
      EXPECT_EQ(app.shell()->path(), "/settings/loyalty");
      shot("sheets-loyalty-order-" + tag);
      close_panels();
      EXPECT_FALSE(shown("order-sheet-summary"));
      EXPECT_EQ(app.shell()->path(), "/settings/loyalty");
    }
  }
}

}  // namespace
}  // namespace palvo::app
