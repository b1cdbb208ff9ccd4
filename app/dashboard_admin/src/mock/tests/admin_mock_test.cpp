// The administration demo's routes through MockServer: answers, refusals, and
// that a refusal writes nothing.
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::mock {
namespace {

// What a test sees of one answer. `body` stays a default Json when the server sent no text, as
// with a 204, so a test reads fields from it only after checking the status or knowing that a body
// comes.
struct Reply {
  int status = 0;
  Json body;
  // Falls back to an empty string when the body has no `error` text. That lets a case table
  // compare every row with plain strings, and shows a refusal without a text as "".
  std::string error() const { return text_of(body, "error").value_or(""); }
};

// Turns a literal into a request body. It throws on text that does not parse, so a typo in a
// test's JSON stops that test instead of sending some other body and passing on an unrelated
// refusal.
Json obj(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) throw std::runtime_error("bad test JSON");
  return parsed.value();
}

// Base of all the fixtures here. GoogleTest builds a new object for each TEST_F, so each test
// starts from a freshly seeded database and may delete or retire seeded rows without putting them
// back.
class AdminDemo : public ::testing::Test {
 protected:
  // The core routes go in first and the admin ones on top, both over the same MockDb. The tests
  // hold that database too, so they can plant rows or read tables behind the server's back.
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_admin_mocks(*server, *db);
  }
  // Sends one request straight to the server's dispatch and waits for no network. The persona is
  // given per call, so one test can try the same request as owner, manager and platform against
  // the same data. Without a persona it is the owner.
  Reply call(const std::string& method, const std::string& path, std::optional<Json> body = std::nullopt,
             Persona as = Persona::owner) {
    // The request carries no query and no files. Tests that need either build an ApiRequest
    // themselves, because a `?name=value` put in `path` would stay part of the path here.
    ApiRequest r{method, path, {}, std::move(body), {}, {}};
    const MockResponse m = server->dispatch(r, as);
    Reply out{m.status, Json()};
    if (!m.body.empty()) {
      auto parsed = json::parse(m.body);
      // Text that does not parse leaves `body` at its default, and the status still comes back for
      // the test to check.
      if (parsed.ok()) out.body = parsed.value();
    }
    return out;
  }
  // Capabilities in the order the role holds them, which the grant tests rely on when they look at
  // the last one. The role must have a `grants` list: the result of find is used without a check.
  std::vector<std::string> grants_of(const Json& role) {
    std::vector<std::string> out;
    for (const Json& g : role.find("grants")->items()) out.push_back(text_of(g, "capability").value_or(""));
    return out;
  }
  // Flattens a table to one string of its rows' JSON. Tests take it before and after a set of
  // refused calls: a changed value, an added or lost row or a changed order all make the two
  // strings differ.
  std::string table_text(const char* name) {
    std::string out;
    for (const Row& r : db->table(name).view()) out += json::write(r);
    return out;
  }
  // The organisation the owner persona belongs to; most request bodies and paths below are built
  // from it.
  const std::string org = SeedIds::cafe_org();
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

// Names and member counts are collected in the order of the reply and compared as whole lists, so
// a role out of place fails as surely as a missing one.
TEST_F(AdminDemo, SeedListsBuiltInRolesFirstWithTheirMembers) {
  const Reply roles = call("GET", "/authz/roles");
  ASSERT_EQ(roles.status, 200);
  std::vector<std::string> names;
  std::vector<int64_t> members;
  for (const Json& r : roles.body.items()) {
    names.push_back(text_of(r, "name_en").value_or(""));
    members.push_back(int_of(r, "members"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Owner", "Branch manager", "Cashier", "Waiter", "Kitchen",
                                             "Senior cashier"}));
  // Counts run parallel to the names above: 1 + 4 + 8 + 2 + 1 + 0 = 16, the number of people GET
  // /users lists for the owner in the users tests. Seeding another person changes both
  // expectations.
  EXPECT_EQ(members, (std::vector<int64_t>{1, 4, 8, 2, 1, 0}));
  // The custom role is the last item, after the five built-in ones. The reference points into
  // `roles`, which lives to the end of the test.
  const Json& senior = roles.body.items().back();
  EXPECT_EQ(text_of(senior, "key"), "senior_cashier_5c1e7a");
  const auto caps = grants_of(senior);
  EXPECT_NE(std::find(caps.begin(), caps.end(), "orders.void"), caps.end());
  for (const Json& g : senior.find("grants")->items()) {
    if (text_of(g, "capability") == "refunds.create") {
      EXPECT_EQ(int_of(*g.find("limits"), "max_amount"), 100000);
    }
  }
  // The limited persona reads no roles.
  EXPECT_EQ(call("GET", "/authz/roles", std::nullopt, Persona::limited).status, 403);
}

// Reading the policy is open to the manager, while changing it is not: the first case below sends
// a sound change as the manager and gets 403.
TEST_F(AdminDemo, PolicyListsTheApprovalCapabilities) {
  const Reply p = call("GET", "/authz/policy", std::nullopt, Persona::manager);
  ASSERT_EQ(p.status, 200);
  ASSERT_EQ(p.body.items().size(), 15u);
  EXPECT_EQ(text_of(p.body.items().front(), "capability"), "inventory.waste.record");
  std::vector<std::string> asking;
  for (const Json& e : p.body.items()) {
    // Keeps just the capabilities with `ask_manager` on. `tickets.void` is not among them, which
    // is what makes the accepted change at the end of this test visible.
    if (member(e, "ask_manager")->as_bool()) asking.push_back(text_of(e, "capability").value_or(""));
  }
  EXPECT_EQ(asking, (std::vector<std::string>{"orders.void", "refunds.create", "orders.discount.manual_percent"}));

  // One refused change. An empty `error` means that the status alone is checked, for refusals
  // whose wording is not pinned down here.
  struct Case {
    Persona as;
    const char* body;
    int status;
    const char* error;
  } cases[] = {
      {Persona::manager, R"({"ask_manager":true,"capability":"tickets.void"})", 403, ""},
      {Persona::owner, R"({"ask_manager":true,"capability":"menu.items.edit"})", 400,
       "Bad request: menu.items.edit cannot be approved by a manager"},
      {Persona::owner, R"({"ask_manager":true,"capability":"nope.nope"})", 400, "Bad request: Unknown capability nope.nope"},
      {Persona::owner, R"({"capability":"tickets.void"})", 400, ""},
  };
  // Taken before the whole loop, so a single comparison afterwards covers every refused case.
  const std::string before = table_text("authz_policy");
  for (const auto& c : cases) {
    const Reply r = call("PUT", "/authz/policy", obj(c.body), c.as);
    EXPECT_EQ(r.status, c.status) << c.body;
    // Tests the first character of the literal; for "" that is the terminating zero, and the text
    // is not compared.
    if (*c.error) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  EXPECT_EQ(table_text("authz_policy"), before);
  // The very body the manager was refused with. Sent by the owner it goes through, so the 403 came
  // from the persona and not from the body.
  const Reply set = call("PUT", "/authz/policy", obj(R"({"ask_manager":true,"capability":"tickets.void"})"));
  ASSERT_EQ(set.status, 200);
  // The reply to a change is the policy list again, and `tickets.void` sits at index 3 of it. A
  // capability added before it in the list shifts this index, as well as the count of 15 above.
  EXPECT_TRUE(member(set.body.items()[3], "ask_manager")->as_bool());
}

// `n` Arabic letters, two bytes each.
std::string arabic(int n) {
  std::string out;
  // The letter U+0643 takes two bytes in UTF-8, so the string's size() is 2 * n. The name limit
  // tests need that gap between bytes and characters.
  for (int i = 0; i < n; ++i) out += "\u0643";
  return out;
}

// Goes from refusals that must leave the roles table alone to three roles that are made: one with
// a long Arabic name, one from a template and one copied from another role.
TEST_F(AdminDemo, CreatingARoleChecksKindNamesAndWhatTheCreatorHolds) {
  struct Case {
    Persona as;
    std::string body;
    int status;
    std::string error;
  } cases[] = {
      {Persona::owner, R"({"kind":"org_admin","name_en":"Boss","name_ar":"رئيس"})", 400,
       "Bad request: kind must be branch_manager, teller, waiter or kitchen"},
      {Persona::owner, R"({"kind":"teller","name_en":"  ","name_ar":"رئيس"})", 400,
       "Bad request: A role needs an English and an Arabic name"},
      {Persona::owner, R"({"kind":"teller","name_en":")" + std::string(81, 'a') + R"(","name_ar":"x"})", 400,
       "Bad request: `name_en` is at most 80 characters"},
      // Characters are counted, not bytes: 81 Arabic letters are too many, 44 are not.
      {Persona::owner, R"({"kind":"teller","name_en":"A","name_ar":")" + arabic(81) + R"("})", 400,
       "Bad request: `name_ar` is at most 80 characters"},
      {Persona::owner, R"({"kind":"teller","name_en":"A","name_ar":"x","copy_from":"missing"})", 404,
       "Not found: Role not found"},
      {Persona::owner, R"({"kind":"teller","name_ar":"x"})", 400, ""},
      {Persona::manager, R"({"kind":"teller","name_en":"A","name_ar":"x"})", 403, ""},
  };
  // No role has been created yet, so this is the seeded table; the successful calls come after the
  // comparison.
  const std::string before = table_text("roles");
  for (const auto& c : cases) {
    const Reply r = call("POST", "/authz/roles", obj(c.body), c.as);
    EXPECT_EQ(r.status, c.status) << c.body;
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  // Seven refusals in, the table must still read the same, including after the case that fails
  // late, on a `copy_from` that does not exist.
  EXPECT_EQ(table_text("roles"), before);
  // A refused name says which one it is, for the dialog to mark.
  const Reply blank = call("POST", "/authz/roles", obj(R"({"kind":"teller","name_en":"A","name_ar":" "})"));
  ASSERT_EQ(blank.status, 400);
  // An ASSERT, because the next line dereferences the same find; the body is printed to show what
  // came instead.
  ASSERT_NE(blank.body.find("vars"), nullptr) << json::write(blank.body);
  EXPECT_EQ(text_of(*blank.body.find("vars"), "field"), "name_ar");
  const Reply long_arabic =
      call("POST", "/authz/roles", obj(R"({"kind":"teller","name_en":"A","name_ar":")" + arabic(81) + R"("})"));
  // The length refusal carries a code beside its text, so a client can tell it apart without
  // matching the English sentence.
  EXPECT_EQ(text_of(long_arabic.body, "code"), "TEXT_TOO_LONG");
  ASSERT_NE(long_arabic.body.find("vars"), nullptr) << json::write(long_arabic.body);
  EXPECT_EQ(text_of(*long_arabic.body.find("vars"), "field"), "name_ar");
  const Reply forty_four =
      call("POST", "/authz/roles", obj(R"({"kind":"teller","name_en":"A","name_ar":")" + arabic(44) + R"("})"));
  // 44 letters are 88 bytes: over 80 if bytes were counted, well under it in characters. Together
  // with the refused 81 letters (162 bytes) this fixes the limit as one on characters.
  ASSERT_EQ(forty_four.status, 201) << forty_four.error();
  // The name comes back letter for letter, so it was not cut at a byte limit on the way in.
  EXPECT_EQ(text_of(forty_four.body, "name_ar"), arabic(44));

  // Spaces around the name and a `!` inside it show two different treatments: the stored name is
  // only trimmed, while the key is built from lowercase words joined by underscores.
  const Reply made = call("POST", "/authz/roles",
                          obj(R"({"kind":"waiter","name_en":" Floor Lead! ","name_ar":"قائد الصالة"})"));
  ASSERT_EQ(made.status, 201);
  const std::string key = text_of(made.body, "key").value_or("");
  EXPECT_EQ(key.substr(0, 11), "floor_lead_");
  // 11 characters of `floor_lead_` and a suffix of 6 make 17. The suffix itself is not compared,
  // only its length; the seeded `senior_cashier_5c1e7a` has the same form.
  EXPECT_EQ(key.size(), 17u);
  EXPECT_EQ(text_of(made.body, "name_en"), "Floor Lead!");
  EXPECT_EQ(int_of(made.body, "members"), 0);
  // The reply must not carry the role's `org_id`.
  EXPECT_EQ(made.body.find("org_id"), nullptr);
  // The waiter template leaves out what a waiter always holds at a branch.
  const auto caps = grants_of(made.body);
  // Checked first, since an empty list would also lack `pos.sign_in` and let the next line pass
  // for the wrong reason.
  EXPECT_FALSE(caps.empty());
  EXPECT_EQ(std::find(caps.begin(), caps.end(), "pos.sign_in"), caps.end());

  // Copies a cashier role into a role of another kind, kitchen. The grants come along in full
  // number, but each with empty limits.
  const Reply copy = call("POST", "/authz/roles",
                          obj(R"({"kind":"kitchen","name_en":"Copy","name_ar":"نسخة","copy_from":")" +
                              AdminSeed::senior_cashier() + R"("})"));
  ASSERT_EQ(copy.status, 201);
  // Index 5 is the senior cashier, first after the five built-in roles. Three more roles have been
  // made by now, so this also needs new roles to be listed behind it.
  EXPECT_EQ(grants_of(copy.body).size(), grants_of(call("GET", "/authz/roles").body.items()[5]).size());
  // The seeded limit on `refunds.create` is one that must not travel with the copy.
  for (const Json& g : copy.body.find("grants")->items()) EXPECT_TRUE(g.find("limits")->members().empty());
}

// The refusals come first, against one snapshot of the roles table, and then the grants that do
// change a role. The order matters: the later steps start from the seeded grants.
TEST_F(AdminDemo, GrantChangesFollowTheRoleKindAndTheGrantersOwnAccess) {
  const std::string senior = "/authz/roles/" + AdminSeed::senior_cashier() + "/grants";
  const std::string owner_role = "/authz/roles/" + AdminSeed::role_id("org_admin") + "/grants";
  const std::string teller_role = "/authz/roles/" + AdminSeed::role_id("teller") + "/grants";
  // Each row names its own path, because the answer depends on the role as well as on the
  // capability: the same `orders.void` is 409 on the owner role, 404 on a role that does not exist
  // and 403 for a manager.
  struct Case {
    std::string path;
    Persona as;
    const char* body;
    int status;
    const char* error;
  } cases[] = {
      {senior, Persona::owner, R"({"capability":"orders.read","granted":false})", 403,
       "Forbidden: orders.read is always on for this role and can't be removed"},
      {senior, Persona::owner, R"({"capability":"legacy.orders.update","granted":true})", 400,
       "Bad request: legacy.orders.update is kept for older tablets and cannot be changed"},
      {senior, Persona::owner, R"({"capability":"what.ever","granted":true})", 400,
       "Bad request: Unknown capability what.ever"},
      {owner_role, Persona::owner, R"({"capability":"orders.void","granted":false})", 409,
       "Conflict: The owner role holds everything and cannot be edited"},
      {"/authz/roles/nope/grants", Persona::owner, R"({"capability":"orders.void","granted":true})", 404,
       "Not found: Role not found"},
      {senior, Persona::manager, R"({"capability":"orders.void","granted":true})", 403, ""},
      {senior, Persona::owner, R"({"capability":"orders.void"})", 400, ""},
  };
  // Covers all roles, so a grant written to the wrong role would show too.
  const std::string before = table_text("roles");
  for (const auto& c : cases) {
    const Reply r = call("PUT", c.path, obj(c.body), c.as);
    EXPECT_EQ(r.status, c.status) << c.body;
    if (*c.error) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  EXPECT_EQ(table_text("roles"), before);

  // A platform persona may hand out anything; the grant moves to the end with the limits it accepts.
  const Reply limited = call("PUT", senior, obj(R"({"capability":"orders.void","granted":true,
      "limits":{"max_age_minutes":30,"max_amount":5,"own":true}})"));
  // `orders.void` is already among this role's seeded grants, so this replaces a grant instead of
  // adding one.
  ASSERT_EQ(limited.status, 200);
  const Json& last = limited.body.find("grants")->items().back();
  EXPECT_EQ(text_of(last, "capability"), "orders.void");
  // Three limits were sent and two are kept: `max_amount` is not one that `orders.void` takes, so
  // it is dropped without an error. The comparison is on the written JSON, so the order of the two
  // members counts as well.
  EXPECT_EQ(json::write(*last.find("limits")), R"({"max_age_minutes":30,"own":true})");

  // A core capability granted without limits leaves the role as it was.
  const std::string unchanged = table_text("roles");
  // Answers 200 like a real change. The snapshot was taken after the `orders.void` grant above, so
  // that change is not counted against this call.
  EXPECT_EQ(call("PUT", senior, obj(R"({"capability":"orders.read","granted":true})")).status, 200);
  EXPECT_EQ(table_text("roles"), unchanged);
  // Removing a grant the role lacks is fine.
  EXPECT_EQ(call("PUT", teller_role, obj(R"({"capability":"reports.read","granted":false})")).status, 200);
  // The opposite of the call before, on the same role: the capability it lacked is now appended,
  // hence last in the list.
  const Reply added = call("PUT", teller_role, obj(R"({"capability":"reports.read","granted":true})"));
  // Fails as well if the capability was added anywhere but at the end, or if the reply shows the
  // role as it was before the change.
  EXPECT_EQ(grants_of(added.body).back(), "reports.read");
}

// Walks one role through each obstacle in turn: built-in, still held, wrong persona, and then
// gone.
TEST_F(AdminDemo, DeletingARoleNeedsItEmptyAndCustom) {
  EXPECT_EQ(call("DELETE", "/authz/roles/" + AdminSeed::role_id("teller")).error(),
            "Conflict: Built-in roles cannot be deleted");
  // Someone holds the senior cashier role: refused until the assignment is gone.
  Json a = Json::object();
  // The assignment is written straight into the table, not through the users routes, so this test
  // depends on nothing but the check for holders.
  a.add("user_id", SeedIds::user("maadi-teller-2"));
  a.add("role_id", AdminSeed::senior_cashier());
  a.add("kind", "teller");
  db->table("role_assignments").insert(a, false);
  // Sent as the owner, who may delete custom roles, so the 409 can only come from the assignment
  // just planted.
  const Reply held = call("DELETE", "/authz/roles/" + AdminSeed::senior_cashier());
  EXPECT_EQ(held.status, 409);
  EXPECT_EQ(held.error(), "Conflict: People still hold this role. Move them to another role first.");
  // Clears every holder of this role directly in the table. The next two calls then differ in
  // persona alone.
  db->table("role_assignments").remove_where([](const Row& r) {
    return text_of(r, "role_id") == AdminSeed::senior_cashier();
  });
  // By now nothing but the persona stands in the way, and the manager is still refused; the
  // owner's identical call on the next line succeeds.
  EXPECT_EQ(call("DELETE", "/authz/roles/" + AdminSeed::senior_cashier(), std::nullopt, Persona::manager).status, 403);
  EXPECT_EQ(call("DELETE", "/authz/roles/" + AdminSeed::senior_cashier()).status, 204);
  // Six seeded roles less the one deleted leaves the five built-in ones.
  EXPECT_EQ(call("GET", "/authz/roles").body.items().size(), 5u);
}

// A name left out keeps its value, while a name sent blank is refused. The two must stay apart:
// treating a blank as "not sent" would hide a mistake made in the form.
TEST_F(AdminDemo, RenamingKeepsNamesNotSent) {
  const std::string path = "/authz/roles/" + AdminSeed::senior_cashier();
  // With nothing to change the call still answers 200.
  EXPECT_EQ(call("PATCH", path, obj("{}")).status, 200);
  EXPECT_EQ(call("PATCH", path, obj(R"({"name_en":" "})")).error(), "Bad request: A role needs an English and an Arabic name");
  const Reply r = call("PATCH", path, obj(R"({"name_en":"Head cashier"})"));
  EXPECT_EQ(text_of(r.body, "name_en"), "Head cashier");
  // Only the English name was sent, so the Arabic one must be the seeded text.
  EXPECT_EQ(text_of(r.body, "name_ar"), "كاشير أول");
}

// Two branches are made first, to show the defaults, then the refusals run against a table that
// already holds them.
TEST_F(AdminDemo, CreatingABranchDerivesItsCodeAndDefaults) {
  const Reply made = call("POST", "/branches", obj(R"({"org_id":")" + org + R"(","name":"Dokki West 2!"})"));
  ASSERT_EQ(made.status, 201);
  // Without spaces and the `!`, and in capitals, the name reads DOKKIWEST2; its first six
  // characters are the code.
  EXPECT_EQ(text_of(made.body, "code"), "DOKKIW");
  EXPECT_EQ(text_of(made.body, "timezone"), "Africa/Cairo");
  // This and the printer port were not sent, so they come from the route's defaults.
  EXPECT_EQ(int_of(made.body, "old_bill_hours"), 3);
  EXPECT_EQ(int_of(made.body, "printer_port"), 9100);
  // Inside this test the name `arabic` is this reply and hides the helper function of the same
  // name.
  const Reply arabic = call("POST", "/branches", obj(R"({"org_id":")" + org + R"(","name":"الدقي"})"));
  ASSERT_EQ(arabic.status, 201);
  // An Arabic name gives no Latin letters to build a code from. The code then starts with B and
  // still has six characters; the other five are left open here.
  EXPECT_EQ(text_of(arabic.body, "code").value_or("").substr(0, 1), "B");
  EXPECT_EQ(text_of(arabic.body, "code").value_or("").size(), 6u);

  // Three rows show the limits of a printer address: 256 is too large for one part, `01` has a
  // leading zero, and an empty string is not the same as none. A dotted number that is no valid
  // address is refused, not taken for a host name.
  struct Case {
    std::string body;
    int status;
    std::string error;
  } cases[] = {
      {R"({"org_id":")" + org + R"(","name":"Zamalek"})", 409,
       "Database error: error returned from database: duplicate key value violates unique constraint "
       "\"uq_branches_org_name\""},
      {R"({"org_id":")" + org + R"(","name":"X","timezone":"Asia/Tokyo"})", 400,
       "Bad request: Unknown timezone 'Asia/Tokyo'"},
      {R"({"org_id":")" + org + R"(","name":"X","printer_ip":"256.1.1.1"})", 400,
       "Database error: error returned from database: invalid input syntax for type inet: \"256.1.1.1\""},
      {R"({"org_id":")" + org + R"(","name":"X","printer_ip":"01.2.3.4"})", 400, ""},
      {R"({"org_id":")" + org + R"(","name":"X","printer_ip":""})", 400, ""},
      {R"({"org_id":")" + org + R"(","name":"X","printer_ip":"printer one"})", 400, ""},
      {R"({"org_id":")" + SeedIds::bakehouse_org() + R"(","name":"X"})", 403,
       "Forbidden: Access to this org is not allowed"},
      {R"({"org_id":")" + org + R"("})", 400, ""},
  };
  // Includes the two branches created above, which the refused cases must leave alone.
  const std::string before = table_text("branches");
  for (const auto& c : cases) {
    const Reply r = call("POST", "/branches", obj(c.body));
    EXPECT_EQ(r.status, c.status) << c.body;
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  // The same request would be sound from the owner: the name X was refused each time for something
  // else, so it is still free. The manager is turned away for the persona.
  EXPECT_EQ(call("POST", "/branches", obj(R"({"org_id":")" + org + R"(","name":"X"})"), Persona::manager).status, 403);
  EXPECT_EQ(table_text("branches"), before);
  // A printer reached by its name on the network is taken, as a kitchen station's is.
  for (const char* ip : {"192.168.1.50", "10.0.0.0/24", "fe80::1", "receipt-printer.local", "printer-2"}) {
    // The address is put in the name as well. Five branches with one name would meet the unique
    // name rule, and all after the first would answer 409 instead of 201.
    EXPECT_EQ(call("POST", "/branches",
                   obj(R"({"org_id":")" + org + R"(","name":"P )" + ip + R"(","printer_ip":")" + ip + R"("})"))
                  .status,
              201)
        << ip;
  }
}

// The first half sends bad values and compares the table, the second listens on the branch's
// channel to see which changes are announced.
TEST_F(AdminDemo, ChangingABranchValidatesFirstAndAnnouncesBillSettings) {
  const std::string path = "/branches/" + SeedIds::zamalek();
  // No status is kept here, only the text. The name case shows that a branch can't be renamed to a
  // name another branch of the organisation has.
  struct Case {
    const char* body;
    std::string error;
  } cases[] = {
      {R"({"tax_rate":14})", "Bad request: tax_rate is a fraction between 0 and 1, not a percentage — 0.14 means 14%"},
      {R"({"old_bill_hours":0})", "Bad request: old_bill_hours must be between 1 and 168"},
      {R"({"standard_float":-1})", "Bad request: standard_float must be zero or more (minor units)"},
      {R"({"name":"Maadi"})",
       "Database error: error returned from database: duplicate key value violates unique constraint "
       "\"uq_branches_org_name\""},
      {R"({"timezone":"Mars/Base"})", "Bad request: Unknown timezone 'Mars/Base'"},
  };
  const std::string before = table_text("branches");
  // A rate of 14 would mean 1400%, which is why the first message spells out the fraction.
  for (const auto& c : cases) EXPECT_EQ(call("PATCH", path, obj(c.body)).error(), c.error) << c.body;
  EXPECT_EQ(table_text("branches"), before);

  // Filled by the subscriber below, which holds a reference to it, so it has to be declared first
  // and stay alive for as long as requests are sent.
  std::vector<std::string> events;
  // The subscription is for this one branch's channel. It starts after the refused cases, so an
  // announcement from one of those would not be seen here.
  server->subscribe(MockServer::realtime_channel(SeedIds::zamalek()), [&](const std::string& e) { events.push_back(e); });
  // Three fields that are not bill settings: a new name, an empty timezone and a null printer
  // address. All are accepted and none is announced.
  EXPECT_EQ(call("PATCH", path, obj(R"({"name":"Zamalek Riverside","timezone":"","printer_ip":null})")).status, 200);
  EXPECT_TRUE(events.empty());
  // Two bill settings in one request, with the tax rate at 1, the top of the allowed range.
  const Reply r = call("PATCH", path, obj(R"({"standard_float":50000,"tax_rate":1})"));
  ASSERT_EQ(r.status, 200);
  // The name from the earlier request is still there, so a change that does not send it does not
  // reset it.
  EXPECT_EQ(text_of(r.body, "name"), "Zamalek Riverside");
  // One event for the request, not one for each of its two settings. The ASSERT also guards the
  // index on the next line.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("branch.settings_changed"), std::string::npos);
}

// First a branch with work under way, which must survive the attempt, then a new and empty one
// that can go.
TEST_F(AdminDemo, DeletingABranchNamesWhatIsStillLive) {
  const std::string branch = SeedIds::heliopolis();
  // A till with a null `closed_at` counts as open. The row is planted directly, with no more than
  // the fields set here.
  Json till = Json::object();
  till.add("branch_id", branch);
  till.add("closed_at", Json());
  db->table("tills").insert(till, false);
  // Two tickets, so that the count in the message can be told from a fixed text.
  for (int i = 0; i < 2; ++i) {
    Json t = Json::object();
    t.add("branch_id", branch);
    t.add("status", "open");
    db->table("open_tickets").insert(t, false);
  }
  const Reply r = call("DELETE", "/branches/" + branch);
  EXPECT_EQ(r.status, 409);
  // Just parts of the sentence are compared, so whatever else it lists between them does not
  // matter to this test.
  EXPECT_NE(r.error().find("This branch still has "), std::string::npos);
  EXPECT_NE(r.error().find("2 unsettled tickets"), std::string::npos);
  // The refused branch is looked up in the table itself, not through a route.
  EXPECT_NE(db->table("branches").find(branch), nullptr);

  // A branch made a moment ago has no tills or tickets, so nothing but the persona can hold up its
  // deletion.
  const Reply made = call("POST", "/branches", obj(R"({"org_id":")" + SeedIds::cafe_org() + R"(","name":"Pop-up"})"));
  const std::string id = text_of(made.body, "id").value_or("");
  EXPECT_EQ(call("DELETE", "/branches/" + id, std::nullopt, Persona::manager).status, 403);
  EXPECT_EQ(call("DELETE", "/branches/" + id).status, 204);
  // Deleting it a second time answers as for an unknown branch, not with another 204.
  EXPECT_EQ(call("DELETE", "/branches/" + id).error(), "Not found: Branch not found");
}

// SetUp has already registered the admin routes once, so the call in the middle is the second.
// Seeding must notice rows that are there: adding them again would raise both lengths.
TEST_F(AdminDemo, RegisteringTwiceKeepsOneSeed) {
  const size_t roles = db->table("roles").length();
  const size_t policy = db->table("authz_policy").length();
  register_admin_mocks(*server, *db);
  EXPECT_EQ(db->table("roles").length(), roles);
  EXPECT_EQ(db->table("authz_policy").length(), policy);
}

// The role list belongs to the people's routes; the roles' own routes add the
// seeded custom role even to a roles table that existed before the seed.
TEST(AdminDemoRoutes, TheRoleListComesWithThePeopleAndTheCustomRoleIsAlwaysSeeded) {
  // Built by hand instead of through the fixture, whose SetUp would have registered all the admin
  // routes and seeded the role before the first check.
  auto db = std::make_shared<MockDb>();
  MockServer server(db, Persona::owner);
  register_core_mocks(server, *db);
  // The result is not used. The call is made so that a roles table exists before the routes that
  // seed it are registered.
  db->table("roles");
  register_users_mocks(server, *db);
  ApiRequest list{"GET", "/authz/roles", {}, std::nullopt, {}, {}};
  EXPECT_EQ(server.dispatch(list, Persona::owner).status, 200);
  // Listing roles works with the people's routes alone, but the custom role is not there yet. This
  // makes sure that the next call is what adds it.
  EXPECT_EQ(db->table("roles").find(AdminSeed::senior_cashier()), nullptr);
  register_roles_mocks(server, *db);
  // Points at a row in the table, and is read before the roles' routes are registered again.
  const Row* senior = db->table("roles").find(AdminSeed::senior_cashier());
  ASSERT_NE(senior, nullptr);
  EXPECT_EQ(text_of(*senior, "kind"), "teller");
  // Measured after the first registration; the second one must find the custom role and add
  // nothing.
  const size_t roles = db->table("roles").length();
  register_roles_mocks(server, *db);
  EXPECT_EQ(db->table("roles").length(), roles);
  // The same request object as before the roles' routes came in. The list still answers, and now
  // includes the custom role.
  const MockResponse answer = server.dispatch(list, Persona::owner);
  ASSERT_EQ(answer.status, 200);
  EXPECT_NE(answer.body.find("Senior cashier"), std::string::npos);
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

// Adds nothing to the fixture; it gives the tests about people their own suite name over the same
// seeded server.
class UsersDemo : public AdminDemo {};

// The owner sees the whole organisation, 16 people. The manager sees a part of it: itself and the
// kitchen of its own branch, but neither the owner nor a cashier of another branch.
TEST_F(UsersDemo, TheManagerListsItselfAndThePeopleItSharesABranchWith) {
  const Reply all = call("GET", "/users");
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(all.body.items().size(), 16u);
  const Reply mine = call("GET", "/users", std::nullopt, Persona::manager);
  ASSERT_EQ(mine.status, 200);
  std::set<std::string> ids;
  // Collected as a set, because the order of the list is of no interest here.
  for (const Json& u : mine.body.items()) ids.insert(text_of(u, "id").value_or(""));
  EXPECT_TRUE(ids.count(SeedIds::user("zamalek-manager")));
  EXPECT_TRUE(ids.count(SeedIds::user("zamalek-kitchen")));
  EXPECT_FALSE(ids.count(SeedIds::user("owner")));
  EXPECT_FALSE(ids.count(SeedIds::user("maadi-teller-1")));
}

TEST_F(UsersDemo, CreatingAUserChecksPinsPasswordsAndEmails) {
  // Belongs to a seeded person, which makes the case that uses it a clash and not a badly formed
  // PIN.
  const std::string pin_of_yasmin = "517204";
  // Each body breaks one rule and is sound otherwise, hence the different free PINs in the later
  // rows. The email and name rows also show that case does not tell two people apart, and that
  // spaces around an email do not count.
  struct Case {
    Persona as;
    std::string body;
    int status;
    std::string error;
  } cases[] = {
      {Persona::owner, R"({"org_id":")" + org + R"(","name":"T","role":"teller"})", 400,
       "Bad request: Tellers, waiters and kitchen users require a PIN"},
      {Persona::owner, R"({"org_id":")" + org + R"(","name":"T","role":"teller","pin":"12345"})", 400,
       "Bad request: A new PIN must be 6 digits"},
      {Persona::owner, R"({"org_id":")" + org + R"(","name":"T","role":"teller","pin":")" + pin_of_yasmin + R"("})",
       409, "Conflict: Someone in this organization already uses that PIN"},
      {Persona::owner, R"({"org_id":")" + org + R"(","name":"M","role":"branch_manager","email":"m@x.example"})", 400,
       "Bad request: Admins and managers require a password"},
      {Persona::owner, R"({"org_id":")" + org + R"(","name":"M","role":"branch_manager","password":"long enough"})",
       400, "Bad request: Admins and managers require an email"},
      {Persona::owner,
       R"({"org_id":")" + org + R"(","name":"M","role":"branch_manager","password":"long enough","email":" MONA@nile-roasters.example "})",
       409, "Conflict: Email already in use"},
      {Persona::owner, R"({"org_id":")" + org + R"(","name":"yasmin khaled","role":"teller","pin":"100001"})", 409,
       "Conflict: A teller, waiter or kitchen user with this name already exists in this organization"},
      {Persona::manager, R"({"org_id":")" + org + R"(","name":"M2","role":"branch_manager","password":"x","email":"a@b.example"})",
       403, "Forbidden: You cannot manage a user with this role"},
      {Persona::manager,
       R"({"org_id":")" + org + R"(","name":"T2","role":"teller","pin":"100002","branch_ids":[")" + SeedIds::maadi() + R"("]})",
       403, "Forbidden: You cannot assign a user to branch " + SeedIds::maadi() + " because it is not assigned to you"},
      {Persona::owner, R"({"org_id":")" + org + R"(","name":"T","role":"teller","pin":"100003","branch_ids":["nope"]})",
       400, "Bad request: Every branch must belong to the user's organization"},
  };
  // Creating a person touches more than one table, so the three are compared together. A person
  // written before a later check refused the request would show here.
  const std::string before = table_text("users") + table_text("role_assignments") + table_text("user_pins");
  for (const auto& c : cases) {
    const Reply r = call("POST", "/users", obj(c.body), c.as);
    EXPECT_EQ(r.status, c.status) << c.body;
    // Compared without a test for "", since every row of this table names its text.
    EXPECT_EQ(r.error(), c.error) << c.body;
  }
  EXPECT_EQ(table_text("users") + table_text("role_assignments") + table_text("user_pins"), before);

  // The manager may create a cashier as long as the branch is its own. The refused row above
  // differs in naming a branch it is not assigned to.
  const Reply made = call("POST", "/users",
                          obj(R"({"org_id":")" + org + R"(","name":"Rana","role":"teller","pin":"100004","branch_ids":[")" +
                              SeedIds::zamalek() + R"("]})"),
                          Persona::manager);
  ASSERT_EQ(made.status, 201);
  const std::string id = text_of(*made.body.find("user"), "id").value_or("");
  // Read back through the branches route, as the owner, to show that the assignment was stored and
  // not merely accepted.
  const Reply branches = call("GET", "/users/" + id + "/branches");
  ASSERT_EQ(branches.body.items().size(), 1u);
  EXPECT_EQ(text_of(branches.body.items()[0], "branch_name"), "Zamalek");
}

// The suggestion is the same for the same data, so fixed values can be expected. Giving the first
// one to somebody must move the next suggestion on.
TEST_F(UsersDemo, ThePinSuggestionSkipsTakenPins) {
  const Reply first = call("GET", "/users/pin-suggestion");
  EXPECT_EQ(text_of(first.body, "pin"), "715086");
  // An ASSERT, because without this change the PIN would not be taken and the last check would
  // have nothing to show.
  ASSERT_EQ(call("PATCH", "/users/" + SeedIds::user("zamalek-waiter-1"), obj(R"({"pin":"715086"})")).status, 200);
  EXPECT_EQ(text_of(call("GET", "/users/pin-suggestion").body, "pin"), "819815");
}

// Two rules protect the owner, and the persona decides which one answers. The owner meets the rule
// about itself; the platform persona is someone else and gets as far as the rule about the last
// owner.
TEST_F(UsersDemo, TheLastActiveOwnerStaysAnOwner) {
  const std::string owner = "/users/" + SeedIds::user("owner");
  EXPECT_EQ(call("PATCH", owner, obj(R"({"is_active":false})")).error(),
            "Forbidden: You cannot change your own role or deactivate yourself");
  EXPECT_EQ(call("PATCH", owner, obj(R"({"is_active":false})"), Persona::platform).error(),
            "Conflict: This is the organization's last active owner. Add another owner first.");
  const auto self = call("DELETE", owner);
  EXPECT_EQ(self.error(), "Forbidden: You cannot delete yourself");
  // Coded, so the dashboard says why in the user's language rather than "no permission".
  EXPECT_EQ(text_of(self.body, "code").value_or(""), "USER_DELETE_SELF");
  // From here on an ordinary person, whom neither owner rule covers.
  const std::string teller = "/users/" + SeedIds::user("maadi-teller-1");
  // Deleting people is the owner's: a manager is refused before anything else.
  EXPECT_EQ(call("DELETE", teller, std::nullopt, Persona::manager).status, 403);
  EXPECT_EQ(call("DELETE", teller).status, 204);
  // After deletion the person's own address answers 404 even for the owner.
  EXPECT_EQ(call("GET", teller).status, 404);
}

// The roles page counts whoever Users lists under a role: a role changed in the
// user dialog moves the person's assignment, and an inactive person still counts.
TEST_F(UsersDemo, ARoleChangedOnThePersonIsCountedUnderTheNewRole) {
  // Asks the server anew on each call, so it sees the state after the latest change. A role that
  // is not listed gives -1, which can't be mistaken for a role without members; its type is
  // spelled out because both returns of the lambda must have the same one.
  auto members_of = [&](const char* name) {
    const Reply roles = call("GET", "/authz/roles");
    for (const Json& r : roles.body.items()) {
      if (text_of(r, "name_en") == name) return int_of(r, "members");
    }
    return int64_t{-1};
  };
  // Counts the same people from the other side, by the role shown on each person in the users
  // list.
  auto listed_as = [&](const char* role) {
    int64_t n = 0;
    const Reply users = call("GET", "/users");
    for (const Json& u : users.body.items()) n += text_of(u, "role") == role ? 1 : 0;
    return n;
  };
  const std::string teller = "/users/" + SeedIds::user("maadi-teller-1");
  // Changes the role and deactivates the person in a single request. Managers go from 4 to 5 and
  // cashiers from 8 to 7, so an inactive person still counts under the new role.
  ASSERT_EQ(call("PATCH", teller, obj(R"({"role":"branch_manager","is_active":false})")).status, 200);
  EXPECT_EQ(members_of("Branch manager"), 5);
  EXPECT_EQ(members_of("Branch manager"), listed_as("branch_manager"));
  EXPECT_EQ(members_of("Cashier"), 7);
  // The same role sent again moves nothing.
  ASSERT_EQ(call("PATCH", teller, obj(R"({"role":"branch_manager"})")).status, 200);
  EXPECT_EQ(members_of("Branch manager"), 5);
}

// One table of questions about who may do what and where, each with the answer and the `source`
// that explains it, followed by the rules on one's own access.
TEST_F(UsersDemo, AccessResolvesOverridesRolesAndCoreCapabilities) {
  const std::string voider = SeedIds::user("zamalek-teller-2");
  // Returns the entry by value. It has to: the caller passes a temporary document, and a reference
  // into it would dangle after that statement. A capability that is not listed gives a default
  // Json.
  auto cap = [&](const Json& access, const std::string& key) {
    for (const Json& c : access.find("capabilities")->items()) {
      if (text_of(c, "capability") == key) return c;
    }
    return Json();
  };
  // An empty `branch` asks without naming one. The first three rows put one question about one
  // person in three ways: denied at the branch with the override, not granted at a branch the role
  // does not cover, and granted by the role when no branch is named.
  struct Case {
    std::string user;
    std::string key;
    std::string branch;
    bool effective;
    std::string source;
  } cases[] = {
      {voider, "orders.void", SeedIds::zamalek(), false, "deny"},
      // At a branch the role does not cover, nothing grants it.
      {voider, "orders.void", SeedIds::maadi(), false, "none"},
      {voider, "orders.void", "", true, "role"},
      {voider, "orders.read", SeedIds::zamalek(), true, "core"},
      {voider, "reports.read", "", false, "none"},
      {SeedIds::user("new-cairo-teller-2"), "refunds.create", SeedIds::zamalek(), true, "allow"},
      {SeedIds::user("owner"), "staff.roles.manage", "", true, "owner"},
      {SeedIds::user("zamalek-waiter-1"), "orders.void", "", false, "none"},
  };
  for (const auto& c : cases) {
    // Serves the failure messages only; the request below passes the branch as a query value.
    const std::string path = "/authz/users/" + c.user + (c.branch.empty() ? "" : "?branch_id=" + c.branch);
    ApiRequest req{"GET", "/authz/users/" + c.user, {}, std::nullopt, {}, {}};
    if (!c.branch.empty()) req.query.set("branch_id", {c.branch});
    const MockResponse m = server->dispatch(req, Persona::owner);
    ASSERT_EQ(m.status, 200) << path;
    const Json c_access = cap(json::parse(m.body).value(), c.key);
    EXPECT_EQ(member(c_access, "effective")->as_bool(), c.effective) << c.key << " " << path;
    EXPECT_EQ(text_of(c_access, "source"), c.source) << c.key << " " << path;
  }
  // The manager may not touch another manager, nobody may touch themselves.
  const Reply self = call("GET", "/authz/users/" + SeedIds::user("zamalek-manager"), std::nullopt, Persona::manager);
  // The manager persona is this very user, so its own page opens but says that it is locked, and
  // why.
  EXPECT_EQ(text_of(self.body, "locked_reason"), "self");
  EXPECT_EQ(call("PUT", "/authz/users/" + SeedIds::user("owner") + "/overrides",
                 obj(R"({"capability":"reports.read","effect":"deny"})"))
                .error(),
            "Forbidden: You cannot change your own access");
}

// Follows one cashier through refused overrides, an accepted one, a new role for a single branch
// and the explanation that results.
TEST_F(UsersDemo, OverridesAndAssignmentsChangeAccessAndExplainIt) {
  const std::string user = SeedIds::user("maadi-teller-2");
  const std::string base = "/authz/users/" + user;
  // One refused override. They fail for different reasons: a core capability, a retired one, an
  // unknown effect and an unknown branch.
  struct Case {
    const char* body;
    int status;
    const char* error;
  } refused[] = {
      {R"({"capability":"orders.read","effect":"deny"})", 403,
       "Forbidden: orders.read is always on for this role and can't be removed"},
      {R"({"capability":"legacy.orders.update","effect":"allow"})", 400,
       "Bad request: legacy.orders.update is kept for older tablets and cannot be changed"},
      {R"({"capability":"reports.read","effect":"maybe"})", 400, "Bad request: effect must be inherit, allow or deny"},
      {R"({"capability":"reports.read","effect":"allow","branch_id":"nope"})", 400, "Bad request: Unknown branch"},
  };
  const std::string before = table_text("user_overrides");
  for (const auto& c : refused) {
    const Reply r = call("PUT", base + "/overrides", obj(c.body));
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.error(), c.error) << c.body;
  }
  EXPECT_EQ(table_text("user_overrides"), before);

  // Sends one limit that `refunds.create` accepts and one, `max_percent`, that it does not.
  ASSERT_EQ(call("PUT", base + "/overrides",
                 obj(R"({"capability":"refunds.create","effect":"allow","limits":{"max_amount":2000,"max_percent":5}})"))
                .status,
            200);
  const auto& rows = db->table("user_overrides").view();
  // The override just written is the last row, and it holds the accepted limit alone. As with role
  // grants, a limit that does not fit is dropped and the request still succeeds.
  EXPECT_EQ(json::write(*rows.back().find("limits")), R"({"max_amount":2000})");

  // A new role with three capabilities and a limit, given for one branch.
  const Reply role = call("POST", "/authz/roles", obj(R"({"kind":"teller","name_en":"Shift lead","name_ar":"قائد الوردية"})"));
  ASSERT_EQ(role.status, 201);
  const std::string role_id = text_of(role.body, "id").value_or("");
  // Gives the new role for one branch: `all_branches` is false and the list names Maadi. The
  // question further down is about Zamalek, which this leaves out.
  const Reply assigned = call("PUT", base + "/assignments",
                              obj(R"({"assignments":[{"role_id":")" + role_id + R"(","all_branches":false,"branch_ids":[")" +
                                  SeedIds::maadi() + R"("]}]})"));
  ASSERT_EQ(assigned.status, 200);
  EXPECT_EQ(text_of(assigned.body.find("assignments")->items()[0], "role_name_en"), "Shift lead");

  // Built by hand for its query. The person, the capability and the branch all go in as query
  // values.
  ApiRequest req{"GET", "/authz/explain", {}, std::nullopt, {}, {}};
  req.query.set("user_id", {user});
  req.query.set("capability", {"orders.void"});
  req.query.set("branch_id", {SeedIds::zamalek()});
  const Json why = json::parse(server->dispatch(req, Persona::owner).body).value();
  // The role covers Maadi and the question is about Zamalek, so the capability is not held there.
  // `ask_manager` is still true, because `orders.void` is one of the three capabilities the seeded
  // policy turns it on for.
  EXPECT_FALSE(member(why, "effective")->as_bool());
  EXPECT_TRUE(member(why, "ask_manager")->as_bool());
  std::vector<std::string> kinds;
  for (const Json& s : why.find("steps")->items()) kinds.push_back(text_of(s, "kind").value_or(""));
  // The steps are compared in order: first the assignment that was looked at, then the way through
  // a manager, and last the verdict.
  EXPECT_EQ(kinds, (std::vector<std::string>{"assignment", "ask_manager", "not_held"}));
  // An empty list would take away the person's last role, so it is refused as a whole.
  EXPECT_EQ(call("PUT", base + "/assignments", obj(R"({"assignments":[]})")).error(),
            "Bad request: A person needs at least one role");
  // With no query at all, the message names `user_id` as the missing field.
  EXPECT_EQ(call("GET", "/authz/explain").error(), "Bad request: Query deserialize error: missing field `user_id`");
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

// Same fixture under a suite name of its own, for the organisation routes.
class OrgsDemo : public AdminDemo {};

// Calls the check itself, without the server. The order shows where a name breaks several rules:
// two spaces are also shorter than three characters, but the answer is about being empty.
TEST_F(OrgsDemo, ShortNamesAreCheckedInOrder) {
  struct Case {
    const char* slug;
    const char* problem;  // "" when fine
  } cases[] = {
      {"  ", "That short name cannot be empty."},
      {"ab", "That short name has to be at least three characters."},
      {"-abc", "That short name cannot start or end with a hyphen."},
      {"abc-", "That short name cannot start or end with a hyphen."},
      {"xn--abc", "That short name cannot start with \"xn--\"."},
      {"12345", "That short name cannot be only numbers."},
      {"Abc", "That short name may only use lowercase letters, numbers and hyphens."},
      {"www", "That short name is reserved."},
      {"a-1", ""},
  };
  // No problem comes back as an empty optional, which value_or turns into the "" of the last row.
  // That row, `a-1`, is the shortest length allowed and has its hyphen in the middle.
  for (const auto& c : cases) EXPECT_EQ(slug_problem(c.slug).value_or(""), c.problem) << c.slug;
}

// Refusals first, as the platform persona so that no row fails for lack of rights, then what the
// owner may and may not change.
TEST_F(OrgsDemo, ChangingAnOrganisationValidatesBeforeWriting) {
  const std::string path = "/orgs/" + org;
  struct Case {
    const char* body;
    int status;
    std::string error;
  } cases[] = {
      {R"({"slug":"crumb-house"})", 409, "Conflict: Slug 'crumb-house' is already taken"},
      {R"({"tax_rate":1.01})", 400, "Bad request: tax_rate is a fraction between 0 and 1, not a percentage — 0.14 means 14%"},
      {R"({"service_charge_rate":-0.01})", 400,
       "Bad request: service_charge_rate is a fraction between 0 and 1, not a percentage — 0.14 means 14%"},
      {R"({"timezone":"Asia/Tokyo"})", 400, "Bad request: Unknown timezone 'Asia/Tokyo'"},
      {R"({"social_links":{"website":"http://x.example"}})", 400,
       "Bad request: The website link has to be a full https:// address"},
      {R"({"social_links":{"website":"https://x .example"}})", 400,
       "Bad request: The website link has to be a full https:// address"},
      {R"({"social_links":{"myspace":"https://x.example"}})", 400,
       "Bad request: \"myspace\" is not somewhere we can link to"},
      {R"({"social_links":[]})", 400, "Bad request: Social links should be a set of named links"},
  };
  const std::string before = table_text("orgs");
  for (const auto& c : cases) {
    // Business terms are the platform's to change; links the owner's too.
    const Reply r = call("PATCH", path, obj(c.body), Persona::platform);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.error(), c.error) << c.body;
  }
  EXPECT_EQ(table_text("orgs"), before);
  // The value is valid, as the platform's call below shows; the owner is refused for the field,
  // not for the number.
  EXPECT_EQ(call("PATCH", path, obj(R"({"tax_rate":1})")).error(), "Forbidden: Super admin access required");
  // A rate of exactly 1 passes where 1.01 did not. A link sent as blanks is taken as no link.
  const Reply ok = call("PATCH", path, obj(R"({"tax_rate":1,"receipt_footer":null,"social_links":{"website":"  "}})"),
                        Persona::platform);
  ASSERT_EQ(ok.status, 200);
  // The blank website was left out of the stored set, not kept as an empty address.
  EXPECT_TRUE(ok.body.find("social_links")->members().empty());
  // Even an empty set of links is refused when the organisation is not the owner's.
  EXPECT_EQ(call("PATCH", "/orgs/" + SeedIds::bakehouse_org(), obj(R"({"social_links":{}})")).status, 403);
  EXPECT_EQ(call("PATCH", path, obj(R"({"social_links":{"instagram":"https://instagram.example/nile"}})")).status, 200);
}

// One request has to write to several tables, so the refusals are checked against all of them
// before the sound request goes in.
TEST_F(OrgsDemo, ProvisioningMakesTheOrganisationItsBranchAndOwner) {
  // Spaces around the name and capitals in the email are there on purpose: the checks further down
  // expect a trimmed name and a lowercase address.
  const std::string good =
      R"({"name":" Sea Salt ","slug":"sea-salt","template":"cafe","branch":{"name":"Corniche"},
          "owner":{"name":"Nada","email":"Nada@Sea.example","password":"longenough"}})";
  EXPECT_EQ(call("POST", "/orgs/provision", obj(good)).status, 403);  // the platform's alone
  // Apart from the one fault each row is about, the bodies are complete, so the message names that
  // fault.
  struct Case {
    std::string body;
    std::string error;
  } cases[] = {
      {R"({"name":"S","slug":"sea-salt","template":"bar","branch":{"name":"C"},"owner":{"name":"N","email":"n@s.example","password":"longenough"}})",
       "Bad request: template must be one of: cafe, restaurant"},
      {R"({"name":"S","slug":"sea-salt","template":"cafe","branch":{"name":"C"},"owner":{"name":"N","email":"n@s.example","password":"short"}})",
       "Bad request: owner.password must be at least 8 characters"},
      {R"({"name":"S","slug":"sea-salt","template":"cafe","branch":{"name":" "},"owner":{"name":"N","email":"n@s.example","password":"longenough"}})",
       "Bad request: branch.name is required"},
      {R"({"name":"S","slug":"nile-roasters","template":"cafe","branch":{"name":"C"},"owner":{"name":"N","email":"n@s.example","password":"longenough"}})",
       "Conflict: Slug 'nile-roasters' is already taken"},
      {R"({"name":"S","slug":"sea-salt","template":"cafe","timezone":"Asia/Tokyo","branch":{"name":"C"},"owner":{"name":"N","email":"n@s.example","password":"longenough"}})",
       "Bad request: Unknown timezone 'Asia/Tokyo'"},
  };
  // Organisations, branches and users in one string: a request refused at its last check must not
  // leave an organisation without a branch or owner.
  const std::string before = table_text("orgs") + table_text("branches") + table_text("users");
  for (const auto& c : cases) EXPECT_EQ(call("POST", "/orgs/provision", obj(c.body), Persona::platform).error(), c.error);
  EXPECT_EQ(table_text("orgs") + table_text("branches") + table_text("users"), before);

  const Reply made = call("POST", "/orgs/provision", obj(good), Persona::platform);
  ASSERT_EQ(made.status, 201);
  const Json& o = *made.body.find("org");
  EXPECT_EQ(text_of(o, "name"), "Sea Salt");
  EXPECT_EQ(text_of(o, "timezone"), "Africa/Cairo");
  const std::string owner = text_of(made.body, "owner_id").value_or("");
  // Read from the users table by the id in the reply, so this also proves that the owner was
  // stored under that id.
  EXPECT_EQ(text_of(*db->table("users").find(owner), "email"), "nada@sea.example");
  const std::string id = text_of(o, "id").value_or("");
  // Retires the organisation; the same call again finds none, though its short name remains taken.
  EXPECT_EQ(call("DELETE", "/orgs/" + id, std::nullopt, Persona::platform).status, 204);
  EXPECT_EQ(call("DELETE", "/orgs/" + id, std::nullopt, Persona::platform).error(), "Not found: Org not found");
  // A retired organisation still holds its short name.
  EXPECT_EQ(call("POST", "/orgs/provision", obj(good), Persona::platform).error(),
            "Conflict: Slug 'sea-salt' is already taken");
  size_t listed = call("GET", "/orgs", std::nullopt, Persona::platform).body.items().size();
  EXPECT_EQ(listed, 4u);
  // Only the platform lists the organisations.
  for (const Persona p : {Persona::owner, Persona::kelmoOnly, Persona::manager}) {
    // Each of the three personas is tried for both the status and the text, and the persona's name
    // is printed if one fails.
    EXPECT_EQ(call("GET", "/orgs", std::nullopt, p).status, 403) << persona_name(p);
    EXPECT_EQ(call("GET", "/orgs", std::nullopt, p).error(), "Forbidden: Super admin access required");
  }
}

// The kind of picture is decided by its bytes. Name and declared type are set to disagree with
// them in both directions: a document called a PNG, and a PNG called a GIF.
TEST_F(OrgsDemo, TheLogoIsStoredAsThePictureItsBytesAreAndRefusalsWriteNothing) {
  // The eight bytes that open a PNG file, then filler. An upload with no real picture data after
  // them is accepted, so the opening bytes are what is looked at.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest-of-a-picture";
  // Stands in for `call`, which can't send a file. The part is taken by value and moved into the
  // request, so the caller's copy in the case table is left as it was.
  auto upload = [&](const std::string& org_id, ApiFilePart part, Persona as) {
    ApiRequest r{"PUT", "/orgs/" + org_id + "/logo", {}, std::nullopt, {std::move(part)}, {}};
    const MockResponse m = server->dispatch(r, as);
    return Reply{m.status, m.body.empty() ? Json() : json::parse(m.body).value()};
  };
  // Retires the other organisation before the cases run. The platform then gets 404 for it while
  // the owner gets 403, so the right to an organisation is checked before whether it is still
  // there.
  ASSERT_EQ(call("DELETE", "/orgs/" + SeedIds::bakehouse_org(), std::nullopt, Persona::platform).status, 204);
  // `what` says in words which case failed, since the file contents make a poor label.
  struct Case {
    const char* what;
    std::string org_id;
    ApiFilePart part;
    Persona as;
    int status;
    std::string error;
  } cases[] = {
      {"without the right", org, {"logo", "a.png", png, "image/png"}, Persona::limited, 403, ""},
      {"another organisation's", SeedIds::bakehouse_org(), {"logo", "a.png", png, "image/png"}, Persona::owner, 403,
       "Forbidden: You can only change your own organisation's logo"},
      {"a retired organisation", SeedIds::bakehouse_org(), {"logo", "a.png", png, "image/png"}, Persona::platform, 404,
       "Not found: Org not found"},
      {"under another field", org, {"image", "a.png", png, "image/png"}, Persona::owner, 400,
       "Bad request: No logo file received in field 'logo'"},
      {"a document called a picture", org, {"logo", "a.png", "%PDF-1.7", "image/png"}, Persona::owner, 400,
       "Bad request: The file is not a PNG, JPEG, WebP, GIF or SVG picture"},
  };
  // Taken after the retirement above, which is itself a change to this table.
  const std::string before = table_text("orgs");
  for (const auto& c : cases) {
    const Reply r = upload(c.org_id, c.part, c.as);
    EXPECT_EQ(r.status, c.status) << c.what;
    if (!c.error.empty()) EXPECT_EQ(r.error(), c.error) << c.what;
  }
  EXPECT_EQ(table_text("orgs"), before);

  // PNG bytes under a GIF name and a GIF type.
  const Reply first = upload(org, {"logo", "logo.gif", png, "image/gif"}, Persona::owner);
  ASSERT_EQ(first.status, 200) << first.error();
  // rfind with position 0 can match at the start alone, so this asks whether the address begins
  // with the PNG prefix. The sender's GIF type has been overruled.
  EXPECT_EQ(text_of(first.body, "logo_url").value_or("").rfind("data:image/png;base64,", 0), 0u);
  EXPECT_EQ(text_of(first.body, "status"), "processing");
  EXPECT_EQ(first.body.find("deleted_at"), nullptr);
  // The stored row and the reply carry the same address.
  EXPECT_EQ(text_of(*db->table("orgs").find(org), "logo_url"), text_of(first.body, "logo_url"));
  const Reply second = upload(org, {"logo", "logo.png", png, "image/png"}, Persona::platform);
  ASSERT_EQ(second.status, 200) << second.error();
  // The same bytes uploaded again still start a new job, with an id of its own.
  EXPECT_NE(text_of(first.body, "asset_job_id"), text_of(second.body, "asset_job_id"));
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

// Adds a reader for routes that take the branch as a query value, which `call` can't pass.
class DevicesDemo : public AdminDemo {
 protected:
  // An empty `branch` leaves the query value out altogether, which is how the tests ask about a
  // missing `branch_id`. Any text that does come back has to be JSON.
  Reply get(const std::string& path, const std::string& branch, Persona as = Persona::owner) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    if (!branch.empty()) r.query.set("branch_id", {branch});
    const MockResponse m = server->dispatch(r, as);
    return Reply{m.status, m.body.empty() ? Json() : json::parse(m.body).value()};
  }
};

// Besides the lists themselves, this fixes three different refusals for the branch: not sent, not
// a UUID, and a branch the manager is not assigned to.
TEST_F(DevicesDemo, ListsShowConflictsAndRetiredDevicesLast) {
  const Reply nc = get("/devices", SeedIds::new_cairo());
  ASSERT_EQ(nc.status, 200);
  // An ASSERT, because the next line reads the second device by index.
  ASSERT_EQ(nc.body.items().size(), 3u);
  EXPECT_TRUE(member(nc.body.items()[1], "code_conflict")->as_bool());
  const Reply maadi = get("/devices", SeedIds::maadi());
  // The retired device closes the list.
  EXPECT_EQ(text_of(maadi.body.items().back(), "code"), "T9");
  EXPECT_EQ(get("/devices", "").error(), "Bad request: Query deserialize error: missing field `branch_id`");
  EXPECT_EQ(get("/devices", "zamalek").error(),
            "Bad request: Query deserialize error: branch_id: UUID parsing failed: invalid character");
  EXPECT_EQ(get("/devices", SeedIds::maadi(), Persona::manager).error(), "Forbidden: Not assigned to this branch");
}

// Codes are checked after being put in capitals: `t2` clashes with the T2 at the same branch, and
// ` t7 ` is stored as T7. `ABCDEFG` is one character over the limit of six.
TEST_F(DevicesDemo, ChangingADeviceChecksItsCode) {
  const std::string t1 = "/devices/" + AdminSeed::device_id("zamalek", "T1");
  struct Case {
    const char* body;
    int status;
    const char* error;
  } cases[] = {
      {R"({"code":"T-1"})", 400, "Bad request: Device code must be 1-6 letters or digits"},
      {R"({"code":"ABCDEFG"})", 400, "Bad request: Device code must be 1-6 letters or digits"},
      {R"({"code":"t2"})", 409, "Another device at this branch uses that code"},
  };
  const std::string before = table_text("devices");
  for (const auto& c : cases) {
    const Reply r = call("PATCH", t1, obj(c.body));
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.error(), c.error) << c.body;
  }
  EXPECT_EQ(table_text("devices"), before);
  const Reply ok = call("PATCH", t1, obj(R"({"code":" t7 ","label":"   ","retired":true})"));
  ASSERT_EQ(ok.status, 200);
  EXPECT_EQ(text_of(ok.body, "code"), "T7");
  // A label of nothing but spaces is stored as no label.
  EXPECT_TRUE(is_none(member(ok.body, "label")));
  const std::string first = text_of(ok.body, "retired_at").value_or("");
  EXPECT_FALSE(first.empty());
  // Retiring a device that is already retired keeps the first time, so a repeated request does not
  // move the date.
  EXPECT_EQ(text_of(call("PATCH", t1, obj(R"({"retired":true})")).body, "retired_at"), first);
}

// Follows activation codes through their states: the four seeded ones, then a new one that is
// made, revoked and revoked again.
TEST_F(DevicesDemo, ActivationCodesAreRandomFreshAndRevocable) {
  const Reply listed = get("/devices/activation-codes", SeedIds::zamalek());
  ASSERT_EQ(listed.status, 200);
  std::vector<std::string> states;
  for (const Json& c : listed.body.items()) states.push_back(text_of(c, "state").value_or(""));
  // One seeded code for each state, in the order of the list.
  EXPECT_EQ(states, (std::vector<std::string>{"free", "expired", "revoked", "used"}));

  const std::string body = R"({"branch_id":")" + SeedIds::zamalek() + R"(","kind":"waiter","label":"Patio"})";
  const Reply a = call("POST", "/devices/activation-codes", obj(body));
  // The same body again; it must give a different code, as the comparison below checks.
  const Reply b = call("POST", "/devices/activation-codes", obj(body));
  ASSERT_EQ(a.status, 201);
  const std::string code = text_of(a.body, "code").value_or("");
  EXPECT_EQ(code.size(), 8u);
  // npos means that no character other than a digit was found. The code is text, so a leading zero
  // counts towards its eight characters.
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_NE(code, text_of(b.body, "code").value_or(""));
  EXPECT_EQ(text_of(a.body, "state"), "free");
  EXPECT_EQ(call("POST", "/devices/activation-codes",
                 obj(R"({"branch_id":")" + SeedIds::zamalek() + R"(","kind":"printer"})"))
                .error(),
            "Bad request: kind must be pos, kds or waiter");
  EXPECT_EQ(call("POST", "/devices/activation-codes", obj(body), Persona::manager).status, 403);

  const std::string id = text_of(a.body, "id").value_or("");
  const Reply revoked = call("POST", "/devices/activation-codes/" + id + "/revoke");
  EXPECT_EQ(text_of(revoked.body, "state"), "revoked");
  // A second revocation is accepted but keeps the time of the first.
  EXPECT_EQ(text_of(call("POST", "/devices/activation-codes/" + id + "/revoke").body, "revoked_at"),
            text_of(revoked.body, "revoked_at"));
  // The id is worked out from the seeded code's label, the same way each time, so the test needs
  // no lookup to find the used code.
  const std::string used = mock_uuid("activation-code:97215380");
  EXPECT_EQ(call("POST", "/devices/activation-codes/" + used + "/revoke").error(),
            "This code was already used; deactivate the device instead");
}

// Three views of one table: legacy clients in the default window, all clients in that window, and
// legacy clients in a longer one.
TEST_F(DevicesDemo, ClientVersionsShowRecentLegacyClients) {
  const Reply legacy = get("/devices/client-versions", "");
  ASSERT_EQ(legacy.status, 200);
  EXPECT_EQ(legacy.body.items().size(), 3u);
  ApiRequest r{"GET", "/devices/client-versions", {}, std::nullopt, {}, {}};
  // Turns the filter off, which is on when nothing is sent: the list grows from 3 to 12.
  r.query.set("legacy_only", {"false"});
  // Every device in service, and the client that never said which device it is.
  const Json seen = json::parse(server->dispatch(r, Persona::owner).body).value();
  ASSERT_EQ(seen.items().size(), 12u);
  EXPECT_EQ(std::count_if(seen.items().begin(), seen.items().end(),
                          [](const Json& c) { return text_of(c, "client") == "Tarnu/3.9 (tarnu:io)"; }),
            1);
  // The old terminal's legacy call is six weeks old: only a longer window shows it.
  ApiRequest old{"GET", "/devices/client-versions", {}, std::nullopt, {}, {}};
  // Six weeks are 42 days, inside 60 but outside the default window. The legacy list grows from 3
  // to 4, with the old client last.
  old.query.set("days", {"60"});
  const Json longer = json::parse(server->dispatch(old, Persona::owner).body).value();
  ASSERT_EQ(longer.items().size(), 4u);
  EXPECT_EQ(text_of(longer.items().back(), "client"), "palvo-pos/0.9.1 (android)");
  EXPECT_TRUE(is_none(member(longer.items().back(), "device_code")));
  // The 12 clients seen in the default window and the one old terminal make up the 13 rows.
  EXPECT_EQ(db->table("client_versions").length(), 13u);
  // Reuses the request from above; a window of no days is refused rather than answered with an
  // empty list.
  r.query.set("days", {"0"});
  EXPECT_EQ(server->dispatch(r, Persona::owner).status, 400);
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

// Adds a counter for the flag list, which the tests read before and after each step.
class ReviewDemo : public AdminDemo {
 protected:
  // A null pointer leaves the query value out, which is different from sending one. The reply is
  // taken to be a list, so it serves for personas that may read flags; it asks as the owner.
  size_t listed(const char* include_reviewed) {
    ApiRequest r{"GET", "/authz/flags", {}, std::nullopt, {}, {}};
    if (include_reviewed) r.query.set("include_reviewed", {include_reviewed});
    return json::parse(server->dispatch(r, Persona::owner).body).value().items().size();
  }
};

// Starts from 6 open flags and 8 in all, so two are already reviewed in the seed. `true` and `1`
// bring those in; `yes` is not an error but counts as no.
TEST_F(ReviewDemo, ListsOpenFlagsAndReviewsThemOnceEach) {
  EXPECT_EQ(listed(nullptr), 6u);
  EXPECT_EQ(listed("true"), 8u);
  EXPECT_EQ(listed("1"), 8u);
  EXPECT_EQ(listed("yes"), 6u);
  EXPECT_EQ(call("POST", "/authz/flags/1/review").status, 200);
  // The flag exists but is no longer open, and the answer is the same as for one that was never
  // there.
  EXPECT_EQ(call("POST", "/authz/flags/1/review").error(), "Not found: No such open flag");
  // Ids that are no usable number: letters, a negative, a digit with a letter after it, and one
  // too long for 64 bits. All must end as "no such flag", not as a parse error or as flag 2.
  for (const char* id : {"abc", "-2", "2x", "99999999999999999999999"}) {
    EXPECT_EQ(call("POST", std::string("/authz/flags/") + id + "/review").error(), "Not found: No such open flag") << id;
  }
  EXPECT_EQ(call("GET", "/authz/flags", std::nullopt, Persona::manager).status, 403);

  const Reply bulk = call("POST", "/authz/flags/bulk-review", obj(R"({"flag_ids":[2,2,99,7],"note":"checked"})"));
  ASSERT_EQ(bulk.status, 200);
  // The reply keeps the order and the duplicate of the request: 2 is listed twice, and 99 goes to
  // the pending list with a reason.
  EXPECT_EQ(json::write(*bulk.body.find("resolved")), "[2,2,7]");
  EXPECT_EQ(json::write(*bulk.body.find("pending")), R"([{"id":99,"reason":"no such open flag in this org"}])");
  EXPECT_EQ(call("POST", "/authz/flags/bulk-review", obj("{}")).error(),
            "Bad request: Json deserialize error: missing field `flag_ids`");
  // Six open, less flag 1, is five; the bulk call takes that to four. So of flags 2 and 7 one was
  // reviewed already, and a flag in that state still counts as resolved here, unlike in the single
  // route.
  EXPECT_EQ(listed(nullptr), 4u);
}

}  // namespace
}  // namespace palvo::app::mock

namespace palvo::app::mock {
namespace {

// Plain fixture again, for the onboarding routes.
class OnboardingDemo : public AdminDemo {};

// Provisions an organisation first, because the seeded one already counts as completed and could
// not show the refusal.
TEST_F(OnboardingDemo, AFreshOrganisationCannotCompleteUntilItsRequiredStepsAreDone) {
  const Reply made = call("POST", "/orgs/provision",
                          obj(R"({"name":"Sea Salt","slug":"sea-salt","template":"cafe","branch":{"name":"Corniche"},
                                  "owner":{"name":"Nada","email":"nada@sea.example","password":"longenough"}})"),
                          Persona::platform);
  ASSERT_EQ(made.status, 201);
  const std::string id = text_of(*made.body.find("org"), "id").value_or("");
  // Asked as the platform persona: the new organisation is not the owner persona's, as the last
  // check of this test confirms.
  const Reply status = call("GET", "/orgs/" + id + "/onboarding", std::nullopt, Persona::platform);
  ASSERT_EQ(status.status, 200);
  EXPECT_FALSE(member(status.body, "can_complete")->as_bool());
  EXPECT_FALSE(member(status.body, "completed")->as_bool());
  // Provisioning made one branch, so that step already has a count of 1 and is absent from the
  // missing steps below.
  EXPECT_EQ(int_of(status.body.find("steps")->items()[1], "count"), 1);  // the branch
  const Reply refused = call("POST", "/orgs/" + id + "/onboarding/complete", std::nullopt, Persona::platform);
  // The refusal names each required step that is still open, in order, so the text changes as soon
  // as provisioning fills one of them.
  EXPECT_EQ(refused.error(),
            "Conflict: Onboarding cannot be completed: required steps missing (payment_methods, categories, menu_items)");
  // The seeded organisation counts as completed from the start, and another's is not the owner's to read.
  const Reply cafe = call("GET", "/orgs/" + org + "/onboarding");
  EXPECT_TRUE(member(cafe.body, "completed")->as_bool());
  // The new organisation exists and the platform has just read it, so the 403 is about whose it
  // is.
  EXPECT_EQ(call("GET", "/orgs/" + id + "/onboarding").status, 403);
}

}  // namespace
}  // namespace palvo::app::mock
