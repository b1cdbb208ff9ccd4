// The demo's branch plans through MockServer: the seeded Heliopolis plan and
// its versions, a first plan proposed for a branch never saved, the save with
// its checks, version token and busy sections, and what a save stores.
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/admin/branch_plan_store.h"
#include "palvo/app/admin/layout/plan_rules.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"

#include <gtest/gtest.h>

#include <functional>

namespace palvo::app::mock {
namespace {

using admin::layout::BuilderPlan;
using admin::layout::BuilderPrinter;

// One answer cut down to what the tests compare. A body that is empty or does not parse stays a
// default Json, and error() and code() give an empty string when the reply has no such text, so a
// comparison fails plainly instead of reading an empty optional.
struct PlanReply {
  int status = 0;
  Json body;
  std::string error() const { return text_of(body, "error").value_or(""); }
  std::string code() const { return text_of(body, "code").value_or(""); }
};

// GoogleTest builds a new fixture for every TEST_F, so a save made in one test cannot reach
// another. Within one test the database is shared by all calls, and the version moves on with each
// accepted save.
class BranchPlanDemo : public ::testing::Test {
 protected:
  // Builds the database first because the server and both registrations need it. Calling it again
  // by hand swaps in a new database and server, which one test does to start each loop round from
  // the seed.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_admin_mocks(*server, *db);
  }
  // Sends one request through the server's own dispatch, so routing, permission and error text are
  // exercised together. The persona is passed per call and defaults to the owner.
  PlanReply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             Persona as = Persona::owner) {
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    const auto q = path.find('?');
    // Splits the query off the path by hand: "/branch-plan?branch_id=abc" becomes path
    // "/branch-plan" and branch_id = "abc". It splits at the first '=' only and knows no '&', so a
    // path may carry one parameter, and its value is passed on undecoded.
    if (q != std::string::npos) {
      r.path = path.substr(0, q);
      const std::string query = path.substr(q + 1);
      const auto eq = query.find('=');
      // With no '=' the whole query becomes the key and its value is empty.
      r.query.set(query.substr(0, eq), {eq == std::string::npos ? "" : query.substr(eq + 1)});
    }
    const MockResponse m = server->dispatch(r, as);
    PlanReply out{m.status, Json()};
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      if (parsed.ok()) out.body = parsed.value();
    }
    return out;
  }
  PlanReply view(const std::string& branch) { return call("GET", "/branch-plan?branch_id=" + branch); }
  // Dereferences the "plan" member without a check, so the reply must be one that carries a plan.
  // A refusal has to be ruled out first.
  BuilderPlan plan_of(const PlanReply& r) { return BuilderPlan::from_json(*r.body.find("plan")); }
  // Sends the plan in its wire form together with the version the caller believes is current: 0
  // for a branch without a saved plan, otherwise the version last read.
  PlanReply save(const std::string& branch, int64_t expected, const BuilderPlan& plan, Persona as = Persona::owner) {
    Json body = Json::object();
    body.add("branch_id", branch);
    body.add("expected_version", expected);
    body.add("plan", admin::layout::to_wire(plan).to_json());
    return call("PUT", "/branch-plan", body, as);
  }
  // Writes all rows of a table into one string. Comparing two such strings shows an added,
  // removed, reordered or edited row without naming the fields.
  std::string table_text(const char* name) {
    std::string out;
    for (const Row& r : db->table(name).view()) out += json::write(r);
    return out;
  }
  // The branch ids come from the seed's naming, not from the database, so they are ready before
  // SetUp runs and stay the same when it runs again.
  const std::string heliopolis = MockSeed::branch_id_of("heliopolis");
  const std::string zamalek = MockSeed::branch_id_of("zamalek");
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(BranchPlanDemo, SeededHeliopolisPlanAndVersions) {
  const PlanReply r = view(heliopolis);
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_EQ(int_of(r.body, "version"), 2);
  EXPECT_TRUE(r.body.find("saved")->as_bool());
  EXPECT_EQ(text_of(r.body, "routing_mode"), "both");
  const BuilderPlan plan = plan_of(r);
  ASSERT_EQ(plan.devices.size(), 2u);
  EXPECT_EQ(plan.printers.size(), 3u);
  ASSERT_EQ(plan.sections.size(), 2u);
  EXPECT_EQ(plan.sections[0].name, "Bar");
  EXPECT_EQ(plan.sections[0].screen_ids.size(), 1u);
  EXPECT_TRUE(plan.till_prints_kitchen);
  // Findings that do not block are allowed here; the seeded plan must only be free of blocking
  // ones.
  EXPECT_TRUE(admin::layout::check_plan(plan).empty() ||
              admin::layout::blocking_count(admin::layout::check_plan(plan)) == 0);
  const Json& open = *r.body.find("open_items");
  ASSERT_EQ(open.items().size(), 1u);
  // These three items are the ones that later make the removal of the Bar section fail.
  EXPECT_EQ(int_of(open.items()[0], "count"), 3);

  const PlanReply v = call("GET", "/branch-plan/versions?branch_id=" + heliopolis);
  ASSERT_EQ(v.status, 200);
  ASSERT_EQ(v.body.items().size(), 2u);
  // Versions come newest first: index 0 is the version in force, index 1 the one before it.
  EXPECT_EQ(int_of(v.body.items()[0], "version"), 2);
  EXPECT_EQ(text_of(v.body.items()[0], "saved_at"), "2026-09-20T10:15:00.000Z");
  const BuilderPlan v1 = BuilderPlan::from_json(*v.body.items()[1].find("plan"));
  // Version 1 had one device and no section on a screen, while version 2 has two devices. This
  // shows that each version keeps its own plan and is not redrawn from the current one.
  EXPECT_EQ(v1.devices.size(), 1u);
  for (const auto& s : v1.sections) EXPECT_TRUE(s.screen_ids.empty());
  EXPECT_FALSE(text_of(v.body.items()[0], "saved_by_name").value_or("").empty());
}

TEST_F(BranchPlanDemo, RefusalsOfTheReads) {
  struct Case {
    std::string path;
    Persona as;
    int status;
    std::string error;
  };
  // One case for each way a read is refused: parameter absent, parameter not a UUID, persona
  // without the permission, and a well-formed id that belongs to no branch. The last gives 404 and
  // not 400 because the id passes the parse and fails at the lookup.
  const Case cases[] = {
      {"/branch-plan", Persona::owner, 400, "Bad request: Query deserialize error: missing field `branch_id`"},
      {"/branch-plan?branch_id=abc", Persona::owner, 400,
       "Bad request: Query deserialize error: branch_id: UUID parsing failed: invalid character"},
      {"/branch-plan?branch_id=" + heliopolis, Persona::limited, 403,
       "Forbidden: Permission denied: read kitchen_stations"},
      {"/branch-plan/versions?branch_id=" + mock_uuid("branch:nowhere"), Persona::owner, 404,
       "Not found: Branch not found"},
  };
  for (const auto& c : cases) {
    const PlanReply r = call("GET", c.path, std::nullopt, c.as);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
  }
}

TEST_F(BranchPlanDemo, ANeverSavedBranchGetsAProposalAndItsFirstSaveIsVersionOne) {
  const PlanReply r = view(zamalek);
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_FALSE(r.body.find("saved")->as_bool());
  // Version 0 marks a proposal that is not stored. It is also the expected version that the first
  // save must send.
  EXPECT_EQ(int_of(r.body, "version"), 0);
  const BuilderPlan proposed = plan_of(r);
  ASSERT_FALSE(proposed.devices.empty());
  // The proposal lays devices out in two columns: kitchen screens at x = 680, every other kind at
  // x = 0.
  for (const auto& d : proposed.devices) EXPECT_EQ(d.x, d.kind == "kitchen" ? 680 : 0) << d.name;
  // Two reads propose the same ids.
  EXPECT_EQ(json::write(view(zamalek).body), json::write(r.body));
  // Only active stations become sections; the default one stays default.
  ASSERT_EQ(proposed.sections.size(), 2u);
  EXPECT_TRUE(proposed.sections[0].is_default);

  // Zamalek's tickets go to its kitchen screens (no mode stored, active
  // stations): the proposal shows every section on them, so it passes as is.
  const BuilderPlan plan = proposed;
  for (const auto& s : plan.sections) EXPECT_FALSE(s.screen_ids.empty()) << s.name;
  EXPECT_FALSE(plan.till_prints_kitchen);
  // The expected 0 matches the version read above, so the save is accepted and the version becomes
  // 1.
  const PlanReply saved = save(zamalek, 0, plan);
  ASSERT_EQ(saved.status, 200) << saved.error();
  EXPECT_EQ(int_of(saved.body, "version"), 1);
  EXPECT_TRUE(saved.body.find("saved")->as_bool());
  EXPECT_EQ(plan_of(saved).devices.size(), plan.devices.size());
  const PlanReply versions = call("GET", "/branch-plan/versions?branch_id=" + zamalek);
  // The proposal was read twice before the save, yet there is one version: reading does not store
  // anything in the history.
  ASSERT_EQ(versions.body.items().size(), 1u);
}

// The station dialog keeps a printer's address as typed, a host name as well
// as a dotted one: the plan proposed from the stations is checked and saved
// with it, by the builder's check and the service's alike.
TEST_F(BranchPlanDemo, AStationsPrinterReachedByItsHostNamePassesThePlansChecks) {
  for (const char* address : {"kitchen-printer.local", "KITCHEN-2", "fe80::1"}) {
    // Each address needs a branch without a saved plan. Without this reset the first round's save
    // would leave version 1, and the next save with expected version 0 would be out of date.
    SetUp();
    Json patch = Json::object();
    patch.add("printer_ip", std::string(address));
    // The station is changed before the plan is read, because the proposal takes its printers from
    // the stations.
    db->table("kitchen_stations").update(BranchPlanSeed::station_id("zamalek", "kitchen"), patch);
    const BuilderPlan proposed = plan_of(view(zamalek));
    // Looks the printer up by its address, so the test does not depend on the order of printers. A
    // printer with no address cannot match, since an empty optional differs from a filled one.
    const auto printer = std::find_if(proposed.printers.begin(), proposed.printers.end(),
                                      [&](const BuilderPrinter& p) { return p.ip == std::optional<std::string>(address); });
    ASSERT_NE(printer, proposed.printers.end()) << address;
    // The builder's check may still report findings that do not block, whereas the service's check
    // below must return an empty list.
    for (const auto& f : admin::layout::check_plan(proposed)) EXPECT_FALSE(f.blocking) << address << ": " << static_cast<int>(f.code);
    EXPECT_EQ(server_plan_check(proposed), std::vector<std::string>{}) << address;
    const PlanReply saved = save(zamalek, 0, proposed);
    EXPECT_EQ(saved.status, 200) << address << ": " << saved.error();
  }
}

TEST_F(BranchPlanDemo, ASaveIsRefusedWhenTheVersionMovedOnAndWritesNothing) {
  const BuilderPlan plan = plan_of(view(heliopolis));
  const std::string before = table_text("branch_device_slots") + table_text("kitchen_stations");
  // The stored version is 2, so 1 stands for an editor who opened the plan before the last save.
  // The plan itself is unchanged, which leaves the version as the only ground for refusal.
  const PlanReply stale = save(heliopolis, 1, plan);
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.code(), "PLAN_CHANGED");
  EXPECT_EQ(table_text("branch_device_slots") + table_text("kitchen_stations"), before);
  // Dropping the Bar section while three items cook there.
  BuilderPlan no_bar = plan;
  // Bar is the first section. Erasing it moves the other section to index 0, and that one must
  // then take the default flag, because a plan needs exactly one default section and would
  // otherwise be refused for that.
  no_bar.sections.erase(no_bar.sections.begin());
  no_bar.sections[0].is_default = true;
  no_bar.devices.erase(no_bar.devices.begin() + 1);
  // Sends the right version, 2, so the version check passes and the refusal comes from the open
  // items.
  const PlanReply busy = save(heliopolis, 2, no_bar);
  EXPECT_EQ(busy.status, 409);
  EXPECT_EQ(busy.code(), "SECTION_HAS_OPEN_TICKETS");
  EXPECT_EQ(busy.error(),
            "Items are still cooking in 'Bar' (3). Finish or move them before removing the section.");
  EXPECT_EQ(table_text("branch_device_slots") + table_text("kitchen_stations"), before);
  // Without the permission to edit.
  EXPECT_EQ(save(heliopolis, 2, plan, Persona::limited).status, 403);
}

TEST_F(BranchPlanDemo, AnAcceptedSaveStoresThePiecesAndAnnouncesIt) {
  std::vector<std::string> events;
  // Subscribes before the save, since the event is delivered while the save is handled and the
  // list is read right after it.
  server->subscribe(MockServer::realtime_channel(heliopolis), [&](const std::string& e) { events.push_back(e); });
  BuilderPlan plan = plan_of(view(heliopolis));
  // The blanks around the name are there to be trimmed: it reads back as "Front till".
  plan.devices[0].name = "  Front till ";
  // A printer sent without a port is stored with 9100, as checked below.
  plan.printers[1].port.reset();
  plan.sections[1].name = "Grill";
  plan.devices.erase(plan.devices.begin() + 1);  // the kitchen screen
  // Bar was shown on the screen just removed, so its reference goes too and no section points at a
  // device outside the plan.
  plan.sections[0].screen_ids.clear();
  const PlanReply r = save(heliopolis, 2, plan);
  ASSERT_EQ(r.status, 200) << r.error();
  EXPECT_EQ(int_of(r.body, "version"), 3);
  const BuilderPlan back = plan_of(r);
  EXPECT_EQ(back.devices.size(), 1u);
  EXPECT_EQ(back.devices[0].name, "Front till");
  // Finds the printer by id, so the check holds whatever order the printers come back in.
  EXPECT_EQ(back.printer(plan.printers[1].id)->port, 9100);
  EXPECT_EQ(back.sections[1].name, "Grill");
  // The seeded mode was "both". With the kitchen screen gone and the till still printing, the plan
  // now implies "till".
  EXPECT_EQ(text_of(r.body, "routing_mode"), "till");
  // The slot of the removed device must be gone from the table as well, not just absent from the
  // reply.
  EXPECT_EQ(db->table("branch_device_slots").where([&](const Row& s) { return text_of(s, "branch_id") == heliopolis; }).size(),
            1u);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("branch.plan_changed"), std::string::npos);
  EXPECT_EQ(int_of(call("GET", "/branch-plan/versions?branch_id=" + heliopolis).body.items()[0], "version"), 3);
}

// The saved plan reads back the routing the kitchen pages set since: saved
// unchanged, it keeps that routing in force instead of the one of its last save.
TEST_F(BranchPlanDemo, ASavedPlanReadsBackTheRoutingInForce) {
  struct Case {
    const char* mode;
    bool till_prints;
  };
  for (const Case& c : {Case{"kds", false}, Case{"till", true}, Case{"both", true}}) {
    SCOPED_TRACE(c.mode);
    // Removes the stored mode before inserting the new one, so the branch has a single row and the
    // read cannot pick up the mode of an earlier round.
    db->table("kitchen_routing_modes").remove_where([&](const Row& r) { return text_of(r, "branch_id") == heliopolis; });
    Json mode = Json::object();
    mode.add("id", db->new_id("kitchen_routing_modes"));
    mode.add("branch_id", heliopolis);
    mode.add("mode", c.mode);
    db->table("kitchen_routing_modes").insert(mode, false);
    const PlanReply read = view(heliopolis);
    ASSERT_EQ(read.status, 200) << read.error();
    const BuilderPlan plan = plan_of(read);
    // The plan holds the till's part of the routing as one flag, so "till" and "both" read back
    // alike as true. The screens in the plan decide between them when it is saved.
    EXPECT_EQ(plan.till_prints_kitchen, c.till_prints);
    // Takes the version from the reply because each round's save raises it: the rounds send 2, 3
    // and 4.
    const PlanReply saved = save(heliopolis, int_of(read.body, "version"), plan);
    ASSERT_EQ(saved.status, 200) << saved.error();
    // Heliopolis keeps its kitchen screen, so a plan whose till prints means both.
    EXPECT_EQ(text_of(saved.body, "routing_mode"), std::string(c.till_prints ? "both" : c.mode));
  }
}

// Whatever the kitchen pages left in force, stored or derived from the
// stations, the plan read back implies it, so a plan saved unchanged keeps it.
TEST_F(BranchPlanDemo, APlanSavedUnchangedKeepsTheRoutingInForce) {
  const std::string maadi = MockSeed::branch_id_of("maadi");
  const std::string new_cairo = MockSeed::branch_id_of("new-cairo");
  // A station as the stations page adds one, with its printer (a station
  // with no screen or printer is a problem the builder asks to fix first).
  int added = 0;
  auto add_station = [&](const std::string& branch) {
    Json row = Json::object();
    row.add("org_id", text_of(db->table("branches").get(branch), "org_id").value_or(""));
    row.add("branch_id", branch);
    row.add("name", "Grill");
    row.add("name_translations", Json::object());
    row.add("sort_order", 5);
    row.add("printer_brand", "epson");
    row.add("printer_ip", "192.168.50." + std::to_string(++added));
    row.add("printer_port", 9100);
    // The branch's first station takes what no other claims.
    row.add("is_default", db->table("kitchen_stations").first_where([&](const Row& s) {
      return text_of(s, "branch_id") == branch && is_none(member(s, "deleted_at"));
    }) == nullptr);
    row.add("is_active", true);
    db->table("kitchen_stations").insert(row);
  };
  // With no stored mode left, the branch falls back to the mode derived from its stations.
  auto clear_mode = [&](const std::string& branch) {
    db->table("kitchen_routing_modes").remove_where([&](const Row& r) { return text_of(r, "branch_id") == branch; });
  };
  struct Case {
    const char* name;
    std::string branch;
    std::function<void()> before;
    const char* mode;
  };
  // The cases run in this order on one database, with no reset between them. A branch's "as
  // seeded" case must come before the cases that change it, and later cases build on earlier
  // saves: the second Zamalek case reads the plan stored by the first, and the last Heliopolis
  // case still has the added station.
  const Case cases[] = {
      {"Zamalek as seeded: screens, derived", zamalek, [] {}, "kds"},
      {"Zamalek with a station added", zamalek, [&] { add_station(zamalek); }, "kds"},
      {"New Cairo: no kitchen tickets", new_cairo, [] {}, "off"},
      {"Maadi: no stations, the till prints", maadi, [] {}, "till"},
      // Maadi has no kitchen screen: a station there prints, it shows nowhere.
      {"Maadi with a station added", maadi, [&] { add_station(maadi); }, "till"},
      {"Heliopolis as seeded", heliopolis, [] {}, "both"},
      {"Heliopolis with a station added", heliopolis, [&] { add_station(heliopolis); }, "both"},
      {"Heliopolis set back to automatic", heliopolis, [&] { clear_mode(heliopolis); }, "kds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const PlanReply read = view(c.branch);
    ASSERT_EQ(read.status, 200) << read.error();
    ASSERT_EQ(text_of(read.body, "routing_mode"), std::string(c.mode));
    const BuilderPlan plan = plan_of(read);
    // Works the mode out from the plan alone. It must agree with what the server reports before
    // the save, or an unchanged save would switch the routing.
    EXPECT_EQ(admin::layout::routing_mode_for(plan), c.mode);
    // For Zamalek this sends 0 in the first case and 1 in the second, which is why the version is
    // read each time.
    const PlanReply saved = save(c.branch, int_of(read.body, "version"), plan);
    ASSERT_EQ(saved.status, 200) << json::write(saved.body);
    EXPECT_EQ(text_of(saved.body, "routing_mode"), std::string(c.mode));
  }
}

TEST_F(BranchPlanDemo, TheServiceCheckListsEveryProblem) {
  const std::string a = mock_uuid("t:a"), b = mock_uuid("t:b"), c = mock_uuid("t:c");
  // Makes a kitchen printer with the values under test and leaves it attached to no device, so a
  // "usb" one counts as plugged into nothing.
  auto printer = [](std::string id, const char* connection, int64_t paper, std::optional<int64_t> port,
                    std::optional<std::string> ip) {
    BuilderPrinter p;
    p.id = std::move(id);
    p.role = "kitchen";
    p.name = "P";
    p.connection = connection;
    p.paper_mm = paper;
    p.port = port;
    p.ip = std::move(ip);
    return p;
  };
  struct Case {
    const char* name;
    BuilderPlan plan;
    std::vector<std::string> problems;
  };
  std::vector<Case> cases;
  {
    BuilderPlan p;
    // The names " " and "" both count as missing. The device between them raises no problem, so
    // the two equal messages are neighbours and are reported once.
    p.devices = {{a, "pos", " ", {}, {}, 0, 0}, {b, "pos", "Ok", {}, {}, 0, 0}, {c, "pos", "", {}, {}, 0, 0}};
    cases.push_back({"nameless devices", p, {"Every device needs a name"}});
    // Now the middle device has a problem of its own, which separates the two equal messages. Only
    // neighbouring repeats are merged, so the name message appears twice here.
    p.devices[1].kind = "robot";
    cases.push_back({"unknown kind between",
                     p,
                     {"Every device needs a name", "Device " + b + " has an unknown kind 'robot'",
                      "Every device needs a name"}});
  }
  {
    BuilderPlan p;
    // Breaks three rules in one printer: 57 mm paper, port 0, and an address whose last part is
    // above 255. All three are reported, in that order, so the check does not stop at the first.
    p.printers = {printer(a, "network", 57, 0, "192.168.1.256")};
    cases.push_back({"bad printer",
                     p,
                     {"'P' must use 58 or 80 mm paper", "'P' has a port outside 1-65535",
                      "'P' is on the network but has no valid network address"}});
    // The network printer sits on the accepted edge: 65535 is the highest port, and blanks around
    // the address are tolerated. Only the usb printer is reported.
    p.printers = {printer(a, "network", 80, 65535, " 10.0.0.5 "), printer(b, "usb", 58, {}, {})};
    cases.push_back({"unplugged", p, {"'P' is plugged in but not into a device in this plan"}});
    // The same pair with a host name, also surrounded by blanks, to show that a name is accepted
    // like a dotted address.
    p.printers = {printer(a, "network", 80, 9100, " kitchen-printer.local "), printer(b, "usb", 58, {}, {})};
    cases.push_back({"unplugged", p, {"'P' is plugged in but not into a device in this plan"}});
  }
  {
    BuilderPlan p;
    p.devices = {{a, "kitchen", "K", {}, {}, 0, 0}};
    // The printer reuses the kitchen screen's id. Ids must be unique across all pieces of a plan,
    // not just among pieces of one kind.
    p.printers = {printer(a, "network", 80, 9100, "10.0.0.5")};
    cases.push_back({"same id twice", p, {"Piece " + a + " appears twice in the plan"}});
  }
  {
    BuilderPlan p;
    p.devices = {{a, "kitchen", "K", {}, {}, 0, 0}};
    // Neither section is the default, so the count is zero instead of one. Both are shown on the
    // same screen, which is allowed and adds no problem.
    p.sections = {{b, "Hot", false, {}, {a}, {}, 0, 0}, {c, "Cold", false, {}, {a}, {}, 0, 0}};
    cases.push_back({"no default", p, {"Exactly one section must take the items no other section claims"}});
  }
  // Compares whole lists, so the order of the problems and their exact wording are part of the
  // check.
  for (const auto& cs : cases) EXPECT_EQ(server_plan_check(cs.plan), cs.problems) << cs.name;
  BuilderPlan bad;
  bad.sections = {{a, "S", false, {}, {}, {}, 0, 0}, {b, "T", false, {}, {}, {}, 0, 0}};
  const PlanReply r = save(heliopolis, 2, bad);
  EXPECT_EQ(r.status, 400);
  // More problems can follow this one in the same message, so the text is searched for instead of
  // compared whole.
  EXPECT_NE(r.error().find("Bad request: 'S' has no screen or printer"), std::string::npos) << r.error();
}

TEST_F(BranchPlanDemo, RoutingModeAndOpenItems) {
  EXPECT_EQ(effective_routing_mode(*db, MockSeed::branch_id_of("new-cairo")), "off");
  EXPECT_EQ(effective_routing_mode(*db, zamalek), "kds");
  EXPECT_EQ(effective_routing_mode(*db, MockSeed::branch_id_of("maadi")), "till");
  const auto open = open_items_at(*db, zamalek);
  // Zamalek has two active stations but one entry here: a station without open items is left out,
  // not listed with 0.
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].first, BranchPlanSeed::station_id("zamalek", "kitchen"));
  EXPECT_EQ(open[0].second, 2);
}

// A server with the plans but without the devices routes still issues a code
// for a slot of a saved plan, as the devices routes would.
TEST(BranchPlanWithoutDevices, IssuesACodeForASlotOfTheSavedPlan) {
  auto db = std::make_shared<MockDb>();
  MockServer server(db, Persona::owner);
  register_core_mocks(server, *db);
  // The core routes must not answer this path already; otherwise the check after the registration
  // would not show that the plan routes added it.
  ASSERT_FALSE(server.handles("POST", "/devices/activation-codes"));
  register_branch_plan_mocks(server, *db);
  ASSERT_TRUE(server.handles("POST", "/devices/activation-codes"));
  const std::string heliopolis = MockSeed::branch_id_of("heliopolis");
  const Row* kitchen = db->table("branch_device_slots").first_where([&](const Row& s) {
    return text_of(s, "branch_id") == heliopolis && text_of(s, "kind") == "kitchen";
  });
  ASSERT_NE(kitchen, nullptr);
  // Takes the body as JSON text and reads the parse result without a check, so it must be well
  // formed.
  auto issue = [&](const std::string& body) {
    ApiRequest r{"POST", "/devices/activation-codes", {}, json::parse(body).value(), {}, {}};
    const MockResponse m = server.dispatch(r, Persona::owner);
    return PlanReply{m.status, m.body.empty() ? Json() : json::parse(m.body).value()};
  };
  const std::string slot = text_of(*kitchen, "id").value_or("");
  // The request asks for a waiter code with a blank label, but it names a slot, and the slot wins:
  // its kind "kitchen" gives a "kds" code, and its name replaces the blank label.
  const PlanReply made =
      issue(R"({"branch_id":")" + heliopolis + R"(","slot_id":")" + slot + R"(","kind":"waiter","label":"  "})");
  ASSERT_EQ(made.status, 201) << made.error();
  EXPECT_EQ(text_of(made.body, "kind"), "kds");
  EXPECT_EQ(text_of(made.body, "label"), text_of(*kitchen, "name"));
  EXPECT_EQ(text_of(made.body, "state"), "free");
  EXPECT_EQ(text_of(made.body, "slot_id"), slot);
  const std::string code = text_of(made.body, "code").value_or("");
  EXPECT_EQ(code.size(), 8u);
  // Together with the length check this means exactly eight decimal digits; leading zeros are
  // allowed, which is why the code is text.
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);

  // The first body names a slot that the plan does not have. The second names no slot, so its own
  // kind counts, and "kitchen" is a slot's kind, not one a code can have.
  struct Case {
    std::string body;
    int status;
    const char* error;
  } cases[] = {
      {R"({"branch_id":")" + heliopolis + R"(","slot_id":"not-a-slot"})", 404,
       "Not found: That slot is not in this branch's plan"},
      {R"({"branch_id":")" + heliopolis + R"(","kind":"kitchen"})", 400, "Bad request: kind must be pos, kds or waiter"},
  };
  // Counted after the successful request, so its code is included and the two refusals must add
  // nothing.
  const size_t before = db->table("activation_codes").view().size();
  for (const auto& c : cases) {
    const PlanReply r = issue(c.body);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.error(), c.error) << c.body;
  }
  EXPECT_EQ(db->table("activation_codes").view().size(), before);
}

}  // namespace
}  // namespace palvo::app::mock
