// Administration end to end: the real corelink, through App's bridge, against
// the demo service on a free loopback port, as the platform persona and as an
// owner.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/admin/layout/plan_edits.h"
#include "palvo/app/admin/layout/plan_rules.h"
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::app::mock {
namespace {

// Handles this thread's Qt events in passes of up to 50 ms until the condition holds or 20 seconds
// have gone by. Sleeping instead would leave events queued for this thread undelivered. The clock
// is checked only between passes, so a slow handler can stretch the wait.
bool wait_for(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Asked once more after the loop, so a condition met during the last pass still counts as
  // success.
  return done();
}

// Turns an asynchronous bridge call into a plain value, which lets the tests read as a sequence of
// steps. A timeout is recorded as a test failure at the wait, before the value is taken.
template <typename T>
T await(const Future<T>& f) {
  EXPECT_TRUE(wait_for([&] { return f.is_ready(); }));
  return f.get();
}

// Sends one request through the bridge and returns the parsed reply. An empty reply gives a
// default Json, and a reply that is not JSON fails the test with its text shown. A request the
// service refuses leaves here as an exception, which the layout test below relies on.
Json call(PalvoBridgeImpl& bridge, const std::string& method, const std::string& path, const std::string& body = "",
          std::vector<port::ApiPair> query = {}) {
  port::ApiCall c{method, path, std::move(query), {}, std::nullopt, {}, {}};
  // Assigned only for non-empty text, so the GET calls leave the body at its initial value.
  if (!body.empty()) c.body = body;
  const port::ApiReply reply = await(bridge.api_request(c));
  if (reply.body.empty()) return Json();
  auto parsed = json::parse(reply.body);
  EXPECT_TRUE(parsed.ok()) << reply.body;
  return parsed.ok() ? parsed.value() : Json();
}

// Each step feeds the next: the new branch's id goes into the activation code, the assignment and
// the first explain query, and the role's id into its grants and the assignment.
TEST(AdminDemoServiceLive, ThePlatformAndAnOwnerSetUpABranchARoleAndAPerson) {
  DemoServiceOptions options;
  // Port 0 lets the system pick the port, so base_url() is read only after start().
  options.port = 0;
  DemoService service(options);
  ASSERT_TRUE(service.start());
  // Declared before the bridges, so it is destroyed after them and their database files keep their
  // directory while in use.
  testing::TempDir dir;

  {
    // The platform persona sees every organisation and provisions one.
    port::PalvoConfig config{service.base_url(), "test", (dir / "platform.db").string(), "en", std::nullopt};
    // Lives only in this block and has its own database file, apart from the one the owner's
    // bridge uses later.
    PalvoBridgeImpl platform = await(start_core(config));
    await(platform.dashboard_sign_in("platform@demo.example", service.access_code(), std::nullopt));
    ASSERT_TRUE(platform.is_authenticated());
    EXPECT_EQ(call(platform, "GET", "/orgs").items().size(), 4u);
    const Json made = call(platform, "POST", "/orgs/provision",
                           R"({"name":"Sea Salt","slug":"sea-salt","template":"cafe","branch":{"name":"Corniche"},
                               "owner":{"name":"Nada","email":"nada@sea-salt.example","password":"longenough"}})");
    EXPECT_EQ(text_of(*made.find("org"), "slug"), "sea-salt");
    // Read again from the service: the 4 organisations counted before, plus the new one.
    EXPECT_EQ(call(platform, "GET", "/orgs").items().size(), 5u);
  }

  port::PalvoConfig config{service.base_url(), "test", (dir / "owner.db").string(), "en", std::nullopt};
  PalvoBridgeImpl owner = await(start_core(config));
  await(owner.dashboard_sign_in("mona@nile-roasters.example", service.access_code(), std::nullopt));
  ASSERT_TRUE(owner.is_authenticated());
  const std::string org = SeedIds::cafe_org();

  // A branch, a device's activation code for it.
  const Json branch = call(owner, "POST", "/branches", R"({"org_id":")" + org + R"(","name":"Dokki Corner"})");
  const std::string branch_id = text_of(branch, "id").value_or("");
  // Stops here on a missing id, which would otherwise be joined into the later bodies as an empty
  // string.
  ASSERT_FALSE(branch_id.empty());
  // Ids are joined into the JSON as raw text without escaping, so this suits only ids free of
  // quotes and backslashes.
  const Json code = call(owner, "POST", "/devices/activation-codes", R"({"branch_id":")" + branch_id + R"(","kind":"pos"})");
  // The service gives the bare eight characters; the space seen on the devices page comes from
  // grouping them for display.
  EXPECT_EQ(text_of(code, "code").value_or("").size(), 8u);
  EXPECT_EQ(text_of(code, "state"), "free");

  // A role with three capabilities and a limit.
  const Json role = call(owner, "POST", "/authz/roles", R"({"kind":"waiter","name_en":"Floor lead","name_ar":"قائد الصالة"})");
  const std::string role_id = text_of(role, "id").value_or("");
  for (const char* grant : {R"({"capability":"reports.read","granted":true})", R"({"capability":"orders.void","granted":true})",
                            R"({"capability":"refunds.create","granted":true,"limits":{"max_amount":20000}})"}) {
    call(owner, "PUT", "/authz/roles/" + role_id + "/grants", grant);
  }

  // A person who holds that role at the new branch only.
  const Json user = call(owner, "POST", "/users",
                         R"({"org_id":")" + org + R"(","name":"Sara Fouad","role":"waiter","pin":"246810"})");
  // This reply nests the record under "user", while the branch and role replies carry their id at
  // the top level.
  const std::string user_id = text_of(*user.find("user"), "id").value_or("");
  const Json access = call(owner, "PUT", "/authz/users/" + user_id + "/assignments",
                           R"({"assignments":[{"role_id":")" + role_id + R"(","all_branches":false,"branch_ids":[")" +
                               branch_id + R"("]}]})");
  EXPECT_EQ(text_of(access.find("assignments")->items()[0], "role_name_en"), "Floor lead");

  // The review explains it: granted at the branch, not elsewhere.
  const Json here = call(owner, "GET", "/authz/explain", "",
                         {{"user_id", user_id}, {"capability", "refunds.create"}, {"branch_id", branch_id}});
  // Both explain queries name the same person and capability and differ only in the branch, so the
  // assignment's branch list is what separates the two answers.
  EXPECT_TRUE(member(here, "effective")->as_bool());
  EXPECT_EQ(text_of(here.find("steps")->items()[0], "role_name"), "Floor lead");
  const Json elsewhere = call(owner, "GET", "/authz/explain", "",
                              {{"user_id", user_id}, {"capability", "refunds.create"}, {"branch_id", SeedIds::zamalek()}});
  EXPECT_FALSE(member(elsewhere, "effective")->as_bool());
  EXPECT_TRUE(member(elsewhere, "ask_manager")->as_bool());
}


// A new branch's layout through corelink: empty at first, a setup template
// with a printer added and linked, saved as version 1, then a save on the old
// version refused, and the saved version listed.
TEST(AdminDemoServiceLive, AnOwnerSetsUpANewBranchsLayout) {
  DemoServiceOptions options;
  options.port = 0;
  DemoService service(options);
  ASSERT_TRUE(service.start());
  testing::TempDir dir;
  port::PalvoConfig config{service.base_url(), "test", (dir / "owner.db").string(), "en", std::nullopt};
  PalvoBridgeImpl owner = await(start_core(config));
  await(owner.dashboard_sign_in("mona@nile-roasters.example", service.access_code(), std::nullopt));
  ASSERT_TRUE(owner.is_authenticated());
  const Json branch =
      call(owner, "POST", "/branches", R"({"org_id":")" + SeedIds::cafe_org() + R"(","name":"Garden City"})");
  const std::string branch_id = text_of(branch, "id").value_or("");
  ASSERT_FALSE(branch_id.empty());

  // A branch with no saved plan answers with version 0, and the first save must name that same
  // number as the one it expects.
  const Json empty = call(owner, "GET", "/branch-plan", "", {{"branch_id", branch_id}});
  EXPECT_EQ(int_of(empty, "version"), 0);
  namespace layout = admin::layout;
  layout::BuilderPlan first = layout::BuilderPlan::from_json(*empty.find("plan"));
  EXPECT_TRUE(first.devices.empty());

  std::vector<std::string> categories;
  for (const Json& c : empty.find("categories")->items()) categories.push_back(text_of(c, "id").value_or(""));
  layout::PlanPtr plan = layout::share(layout::plan_for_setup(
      layout::Setup::tillScreen, {"Till 1", "Receipt", "Kitchen", "Kitchen printer", "Screen", "Hot", "Cold", "A", "B"},
      categories));
  // A kitchen printer, linked to the section.
  layout::BuilderPlan with_printer = *plan;
  layout::BuilderPrinter printer;
  // The id is set before linking because the link, and the lookup after saving, refer to the
  // printer by it.
  printer.id = layout::new_piece_id();
  printer.role = "kitchen";
  printer.name = "Grill printer";
  printer.connection = "network";
  printer.ip = "192.168.4.20";
  printer.x = 680;
  printer.y = 200;
  with_printer.printers.push_back(printer);
  plan = layout::add_link(layout::share(with_printer), {layout::PieceKind::section, plan->sections[0].id},
                          {layout::PieceKind::printer, printer.id});
  ASSERT_EQ(layout::blocking_count(layout::check_plan(*plan)), 0u);

  // Captures the plan by reference, so both saves send the same content and differ only in the
  // expected version.
  auto save = [&](int64_t expected) {
    Json body = Json::object();
    body.add("branch_id", branch_id);
    body.add("expected_version", expected);
    body.add("plan", layout::to_wire(*plan).to_json());
    return call(owner, "PUT", "/branch-plan", json::write(body));
  };
  const Json saved = save(0);
  EXPECT_EQ(int_of(saved, "version"), 1);
  EXPECT_EQ(text_of(saved, "routing_mode"), "kds");
  // Built from the service's reply rather than the local plan, so the checks below cover the whole
  // round trip.
  const layout::BuilderPlan back = layout::BuilderPlan::from_json(*saved.find("plan"));
  // One printer came with the template and one was added above.
  EXPECT_EQ(back.printers.size(), 2u);
  EXPECT_EQ(back.sections[0].printer_ids.size(), 1u);
  // The test never sets a port, so 9100 is a default filled in along the way.
  EXPECT_EQ(back.printer(printer.id)->port, 9100);

  // Saving again on version 0 is refused (409 PLAN_CHANGED) and changes nothing.
  std::string refusal;
  try {
    // The stored version is 1 by now, so expecting 0 no longer matches.
    save(0);
  } catch (const std::exception& e) {
    refusal = e.what();
  }
  // If nothing was thrown, the text is still empty and the search fails, so a save wrongly
  // accepted is caught here too.
  EXPECT_NE(refusal.find("Someone saved this branch's plan"), std::string::npos) << refusal;
  const Json versions = call(owner, "GET", "/branch-plan/versions", "", {{"branch_id", branch_id}});
  // A single entry shows that the refused save added no version and that the initial version 0 is
  // not listed.
  ASSERT_EQ(versions.items().size(), 1u);
  EXPECT_EQ(int_of(versions.items()[0], "version"), 1);
}

}  // namespace
}  // namespace palvo::app::mock
