// Every page of the route table walked in the real program offscreen, as the
// owner with a branch in scope, while the demo service takes no write (each
// refused and kept): what a table's rows offer, and the panel its first row
// opens, is pressed as a person presses it. A step that one control takes
// only through its confirmation is never sent at once by another.

#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/personas.h"

#include "page_walk.h"
#include "press_walk.h"
#include "running_app.h"

#include <gtest/gtest.h>

#include <iostream>

namespace palvo::app {
namespace {

TEST(Steps, NoPressSendsAtOnceAStepAskedAboutElsewhere) {
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(mock::persona_email(mock::Persona::owner), service->access_code());
  ASSERT_TRUE(app.wait([&] {
    return app.shell()->view() == shell::ShellModel::View::Page && app.control(QStringLiteral("pageHost")) != nullptr;
  }));
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  testing::StepLedger ledger;
  // Every page with the first branch in scope; then, with each other branch,
  // the pages that offered steps: a step is offered where the branch takes
  // part in it (a transfer is sent by its source, received by its destination).
  // PALVO_STEPS_ONLY=<location> walks that page alone.
  const QVariantList branches = app.shell()->branches();
  std::vector<std::string> locations;
  for (const QVariant& branch : branches) {
    app.shell()->setBranch(branch.toMap().value("id").toString());
    testing::PageWalk walk(app, "owner/steps/" + branch.toMap().value("name").toString().toStdString());
    if (qEnvironmentVariableIsSet("PALVO_STEPS_ONLY")) locations = {qEnvironmentVariable("PALVO_STEPS_ONLY").toStdString()};
    else if (locations.empty()) locations = walk.reachable_locations();
    walk.walk(locations, {testing::takes_no_step_unconfirmed(app, *service, ledger)});
    std::cout << "[steps] " << walk.stops() << " stops in " << walk.seconds() << " s" << std::endl;
    if (!qEnvironmentVariableIsSet("PALVO_STEPS_ONLY"))
      locations.assign(ledger.pressed_on.begin(), ledger.pressed_on.end());
  }
  for (const auto& write : ledger.confirmed) std::cout << "[steps] confirmed: " << write << std::endl;
  for (const auto& [write, where] : ledger.direct) std::cout << "[steps] at once: " << write << " (" << where << ")" << std::endl;
  EXPECT_FALSE(ledger.confirmed.empty()) << "no confirmation was met: the check pressed nothing that asks";
}

}  // namespace
}  // namespace palvo::app
