// The pay rules page end to end, offscreen: the real boot and corelink against
// the local demo service. Open the rules, make the ladder's second tier a fixed
// amount and save the business's first rules, then change an overtime rate,
// confirm and read both back from the service's own table.

#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed_ids.h"
#include "payrules/rules_page_model.h"

#include "running_app.h"
#include "team_e2e.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace palvo::app {
namespace payrules_e2e {

using team_e2e::Running;

// The business's stored rules, as the demo service keeps them.
Json stored_rules(mock::DemoService& service) {
  return service.with_server([](mock::MockServer& s) {
    for (const auto& row : s.db().table("attendance_settings").rows()) {
      const Json* branch = row.find("branch_id");
      const Json* org = row.find("org_id");
      if ((branch == nullptr || branch->is_null()) && org && org->is_string() && org->text() == mock::SeedIds::cafe_org())
        return Json(row);
    }
    return Json();
  });
}

TEST(PayRulesEndToEnd, SaveTheFirstRulesThenAConfirmedChange) {
  mock::DemoService service(team_e2e::demo_options());
  team_e2e::forget_attendance_rules(service);
  Running app;
  ASSERT_NO_FATAL_FAILURE(team_e2e::open_staff(service, app));
  ASSERT_TRUE(app.wait([&] { return app.control("nav-/staff/rules") && app.control("nav-/staff/rules")->isVisible(); }));
  app.click("nav-/staff/rules");
  ASSERT_TRUE(app.wait([&] { return app.control("rulesPage") != nullptr; }));
  auto* rules = app.control("rulesPage")->findChild<team::RulesPageModel*>();
  ASSERT_TRUE(rules);
  ASSERT_TRUE(app.wait([&] { return rules->phase() == "form"; }));
  ASSERT_TRUE(app.wait([&] { return app.control("rules-save") && app.control("rules-save")->isVisible(); }));
  ASSERT_GE(rules->values().tiers.size(), 2u);

  rules->setTier(1, "kind", "piastres");
  rules->setTier(1, "amount", 75.5);
  app.click("rules-save");
  ASSERT_TRUE(app.wait([&] {
    const Json row = stored_rules(service);
    const Json* saved = row.is_object() ? row.find("rules_saved_at") : nullptr;
    return saved && !saved->is_null();
  }));
  {
    const Json row = stored_rules(service);
    const Json& second = row.find("late_deduction_tiers")->items()[1];
    EXPECT_EQ(second.find("kind")->text(), "piastres");
    EXPECT_EQ(second.find("value")->as_double(), 7550);
  }

  // Saved rules: a change is confirmed before it goes.
  ASSERT_TRUE(app.wait([&] { return !rules->dirty() && !rules->saving() && !rules->firstTime(); }));
  int asked = 0;
  QObject::connect(rules, &team::RulesPageModel::confirmRequested, [&asked] { ++asked; });
  rules->setKelmo("overtime_night_multiplier", 1.9);
  app.click("rules-save");
  ASSERT_TRUE(app.wait([&] { return asked == 1; }));
  EXPECT_FALSE(rules->confirmRows().isEmpty());
  rules->confirmSave();
  ASSERT_TRUE(app.wait([&] {
    const Json row = stored_rules(service);
    const Json* rate = row.is_object() ? row.find("overtime_night_multiplier") : nullptr;
    return rate && rate->as_double() == 1.9;
  }));
}

}  // namespace payrules_e2e
}  // namespace palvo::app
