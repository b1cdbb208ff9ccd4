// The customers page end to end, offscreen: the real boot and corelink against
// the local demo service on a free port, the shell over the booted container.
// Sign in, open Customers, find a customer by part of their phone and open
// their sheet with its saved addresses.

#include "customers_models.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"

#include "running_app.h"

#include <QQuickItem>

#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace palvo::app
