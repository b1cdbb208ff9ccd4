// Personas, their capabilities and the access guards.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_request.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

// Pins the size of each persona's capability set, then probes single keys. The platform set is as
// long as the whole list, 199 keys, while owner stops two short at 197, so the first assertion and
// the platform row have to change together when a key is added.
TEST(Personas, CapabilitySets) {
  ASSERT_EQ(mock_capabilities().size(), 199u);
  struct Count {
    Persona p;
    size_t keys;
  };
  for (auto c : {Count{Persona::owner, 197}, Count{Persona::manager, 102}, Count{Persona::limited, 8},
                 Count{Persona::platform, 199}, Count{Persona::kelmoOnly, 197}, Count{Persona::voider, 42},
                 Count{Persona::noOrders, 7}}) {
    EXPECT_EQ(persona_capabilities(c.p).size(), c.keys) << persona_name(c.p);
  }
  struct Can {
    Persona p;
    const char* key;
    bool can;
  };
  // Sizes alone would not notice one key swapped for another, so these rows fix who holds which.
  // The platform persona is granted even a made-up key, while owner is refused the same one.
  const Can cases[] = {
      {Persona::voider, "orders.void", true},           {Persona::manager, "orders.void", true},
      {Persona::limited, "orders.void", false},         {Persona::noOrders, "orders.void", false},
      {Persona::owner, "platform.orgs.create", false},  {Persona::platform, "platform.orgs.create", true},
      {Persona::platform, "not.a.key", true},           {Persona::owner, "not.a.key", false},
      {Persona::manager, "legacy.addon_groups.read", false},
      {Persona::manager, "kitchen.stations.read", true}, {Persona::voider, "kitchen.stations.read", false},
      {Persona::noOrders, "orders.read", false},        {Persona::limited, "orders.read", true},
  };
  for (const auto& c : cases) EXPECT_EQ(persona_can(c.p, c.key), c.can) << persona_name(c.p) << " " << c.key;
}

TEST(Personas, BranchesUsersAndLookups) {
  struct Sees {
    Persona p;
    std::string branch;
    bool sees;
  };
  // These answers leave organisations out: kelmoOnly sees zamalek here, while require_branch
  // refuses the same pair with 403 further down.
  const Sees cases[] = {
      {Persona::manager, SeedIds::maadi(), false},  {Persona::manager, SeedIds::zamalek(), true},
      {Persona::limited, SeedIds::maadi(), true},   {Persona::owner, SeedIds::maadi(), true},
      {Persona::platform, SeedIds::dokki(), true},  {Persona::kelmoOnly, SeedIds::zamalek(), true},
  };
  for (const auto& c : cases) EXPECT_EQ(persona_sees_branch(c.p, c.branch), c.sees) << persona_name(c.p);
  EXPECT_EQ(persona_by_user_id(SeedIds::manager()), Persona::manager);
  // An id that belongs to none of the personas gives an empty optional, not a default persona.
  EXPECT_EQ(persona_by_user_id(SeedIds::user("yasmin")), std::nullopt);
  EXPECT_EQ(persona_user_id(Persona::voider), SeedIds::user("A7"));
  EXPECT_EQ(persona_user_id(Persona::noOrders), SeedIds::user("A11"));
  EXPECT_EQ(persona_user_id(Persona::platform), mock_uuid("user:palvo-support"));
  // The round trip also needs the addresses to be distinct: if two personas shared one, the lookup
  // could return only one of them and the other would fail here.
  for (Persona p : kAllPersonas) EXPECT_EQ(persona_by_email(persona_email(p)), p) << persona_name(p);
  // The lookup ignores letter case.
  EXPECT_EQ(persona_by_email("MONA@nile-roasters.example"), Persona::owner);
  EXPECT_EQ(persona_by_email("someone@else.example"), std::nullopt);
}

TEST(Personas, GuardsIncludingTheBranchOrganisation) {
  MockDb db;
  load_core_tables(db);
  struct Case {
    Persona p;
    std::string branch;
    int status;  // 0: passes
  };
  // The manager row fails on assignment and the kelmoOnly row for zamalek on organisation, yet
  // both must give the same status and body. A branch id the tables do not hold passes for owner.
  const Case cases[] = {
      {Persona::owner, SeedIds::zamalek(), 0},
      // Seeing "every branch" is every branch of the persona's organisation.
      {Persona::owner, SeedIds::dokki(), 403},
      {Persona::kelmoOnly, SeedIds::zamalek(), 403},
      {Persona::kelmoOnly, SeedIds::dokki(), 0},
      {Persona::platform, SeedIds::dokki(), 0},
      {Persona::manager, SeedIds::maadi(), 403},
      {Persona::owner, "unknown-branch", 0},
  };
  for (const auto& c : cases) {
    MockRequest r;
    r.db = &db;
    r.persona = c.p;
    try {
      // A guard that returns must belong to a row with 0; one that throws is compared with the
      // row's status, so a wrongly refused 0 row fails as well.
      r.require_branch(c.branch);
      EXPECT_EQ(c.status, 0) << persona_name(c.p) << " " << c.branch;
    } catch (const MockHttpError& e) {
      EXPECT_EQ(e.response.status, c.status) << persona_name(c.p) << " " << c.branch;
      EXPECT_EQ(e.response.body, R"({"error":"Forbidden: Not assigned to this branch"})");
    }
  }
  MockRequest r;
  r.db = &db;
  r.persona = Persona::limited;
  // The capability comes first: a missing capability is denied even for an unseen branch.
  try {
    r.require_cap("orders.void", SeedIds::zamalek());
    // Reached only when the guard lets the request through, which would otherwise count as a pass.
    ADD_FAILURE();
  } catch (const MockHttpError& e) {
    EXPECT_NE(e.response.body.find("(orders.void)"), std::string::npos);
  }
  r.persona = Persona::kelmoOnly;
  EXPECT_THROW(r.require_same_org(SeedIds::cafe_org()), MockHttpError);
  EXPECT_THROW(r.require_platform(), MockHttpError);
  // An empty list of keys is a caller's mistake, so it raises invalid_argument and not an HTTP
  // error.
  EXPECT_THROW(r.require_any_cap({}), std::invalid_argument);
  EXPECT_NO_THROW(r.require_any_cap({"platform.orgs.create", "orders.read"}));
}

}  // namespace
}  // namespace palvo::app::mock
