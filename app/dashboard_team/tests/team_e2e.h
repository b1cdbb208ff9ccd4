#pragma once
// The staff pages end to end: the local demo service on a free port, the real
// program booted against it at desktop size, the owner signed in and the staff
// group of the navigation opened.
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed_ids.h"

#include "running_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace palvo::app::team_e2e {

constexpr const char* kOwner = "mona@nile-roasters.example";

struct Running : testing::ExportingApp {
  bool boot(const std::string& base_url) { return ExportingApp::boot(base_url, 1440, 900); }
};

inline mock::DemoServiceOptions demo_options() {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = std::chrono::milliseconds(200);
  return options;
}

// The demo's first business has its attendance rules set; a test of the
// first-time path takes them away, so that business has never saved any.
inline void forget_attendance_rules(mock::DemoService& service) {
  service.with_server([](mock::MockServer& s) {
    s.db().table("attendance_settings").remove_where(
        [](const mock::Row& r) { return mock::text_of(r, "org_id") == mock::SeedIds::cafe_org(); });
  });
}

// Starts the service, boots the program and signs the owner in, then opens the
// staff group; run it under ASSERT_NO_FATAL_FAILURE.
inline void open_staff(mock::DemoService& service, Running& app) {
  ASSERT_TRUE(service.start());

  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.control("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.control("homePage") != nullptr; }));
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff") != nullptr; }));
  app.click("nav-/staff");
}

}  // namespace palvo::app::team_e2e
