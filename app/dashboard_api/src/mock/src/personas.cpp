/*
 * Answers who each demo persona is and what it may do and see: user id, organisation, role, pinned
 * branches and capabilities. Capabilities are computed once for all personas from one table of
 * rows and then served as a list or a set, while organisation, role and branches come from
 * switches over the persona. Names, user ids and capabilities sit in arrays indexed by the enum's
 * value. The SeedIds part turns keys into ids through mock_uuid, first mapping the various names
 * for a person to one seed key so that they lead to the same id.
 */
#include "palvo/app/mock/personas.h"

#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <array>

namespace palvo::app::mock {

// The include sits inside the initialiser, so it must expand to a comma-separated list of
// MockCapability values.
const std::vector<MockCapability>& mock_capabilities() {
  static const std::vector<MockCapability> rows = {
#include "mock_capabilities.inc"
  };
  return rows;
}

// An unknown key is returned as its own label, so the caller always has a text to show.
std::string capability_label(std::string_view key) {
  for (const auto& c : mock_capabilities()) {
    if (key == c.key) return c.label_en;
  }
  return std::string(key);
}

namespace {
// The enum's values must run from 0 to 6 in the order of the arrays in persona_name and
// persona_user_id. Adding or moving a persona means changing those arrays and the array size in
// caps_of too.
size_t index_of(Persona p) { return static_cast<size_t>(p); }

// Persona limited gets exactly these keys; noOrders gets the same ones without orders.read.
constexpr std::array<const char*, 8> kLimited = {"branches.read", "orders.read",  "menu.categories.read",
                                                 "menu.items.read", "menu.addons.read", "customers.view",
                                                 "reports.read",  "till.read"};

bool has_role(const MockCapability& c, const char* role) {
  return std::find(c.role_kinds.begin(), c.role_kinds.end(), role) != c.role_kinds.end();
}

// Walks the capability rows and keeps those the persona qualifies for, in row order. limited and
// noOrders match no case in the switch and are filled from kLimited after the loop.
std::vector<std::string> compute(Persona p) {
  std::vector<std::string> keys;
  for (const auto& c : mock_capabilities()) {
    const std::string key = c.key;
    // Legacy rows are withheld from manager and voider only; owner, kelmoOnly and platform still
    // receive them.
    const bool legacy = std::string_view(c.tier) == "legacy";
    switch (p) {
      case Persona::owner:
      case Persona::kelmoOnly:
        if (!key.starts_with("platform.")) keys.push_back(key);
        break;
      case Persona::platform:
        keys.push_back(key);
        break;
      case Persona::manager:
        if (!legacy && has_role(c, "branch_manager")) keys.push_back(key);
        break;
      case Persona::voider:
        if (!legacy && has_role(c, "teller")) keys.push_back(key);
        break;
      default:
        break;
    }
  }
  // The voider is a teller who can also void. The key is added only if the rows did not already
  // grant it, so it is not listed twice.
  if (p == Persona::voider && std::find(keys.begin(), keys.end(), "orders.void") == keys.end()) {
    keys.emplace_back("orders.void");
  }
  if (p == Persona::limited || p == Persona::noOrders) {
    for (const char* k : kLimited) {
      if (p == Persona::noOrders && std::string_view(k) == "orders.read") continue;
      keys.emplace_back(k);
    }
  }
  return keys;
}

// The same keys held twice: the list keeps the order of the rows, the set serves lookups.
struct Caps {
  std::vector<std::string> list;
  std::set<std::string> set;
};

// Fills the entries for all personas on first use and returns references into that static array,
// so they stay valid for the rest of the run. Each entry is placed by the persona's value, not by
// its position in kAllPersonas.
const Caps& caps_of(Persona p) {
  static const std::array<Caps, 7> all = [] {
    std::array<Caps, 7> out;
    for (Persona q : kAllPersonas) {
      auto& c = out[index_of(q)];
      c.list = compute(q);
      c.set = {c.list.begin(), c.list.end()};
    }
    return out;
  }();
  return all[index_of(p)];
}
}  // namespace

std::string persona_name(Persona p) {
  static constexpr std::array<const char*, 7> names = {"owner",     "manager", "limited", "platform",
                                                       "kelmoOnly", "voider",  "noOrders"};
  return names[index_of(p)];
}

// The match is exact, including case; an unknown name gives nothing and not a default persona.
std::optional<Persona> persona_from_name(std::string_view name) {
  for (Persona p : kAllPersonas) {
    if (persona_name(p) == name) return p;
  }
  return std::nullopt;
}

// The ids stand in enum order. The last two, for voider and noOrders, are people 6 and 10, whom
// person_key lists as a Zamalek and a Maadi teller, in line with the branches persona_branch_ids
// pins them to.
const std::string& persona_user_id(Persona p) {
  static const std::array<std::string, 7> ids = {
      SeedIds::owner(),       SeedIds::manager(), SeedIds::limited(), SeedIds::platform(), SeedIds::kelmo_owner(),
      SeedIds::user(seed_people()[6].key), SeedIds::user(seed_people()[10].key)};
  return ids[index_of(p)];
}

// The platform persona belongs to no organisation, so callers must handle an empty result.
std::optional<std::string> persona_org_id(Persona p) {
  switch (p) {
    case Persona::platform:
      return std::nullopt;
    case Persona::kelmoOnly:
      return SeedIds::bakehouse_org();
    default:
      return SeedIds::cafe_org();
  }
}

// The default covers limited, voider and noOrders, which are all tellers and differ only in their
// capabilities and branches.
std::string persona_role(Persona p) {
  switch (p) {
    case Persona::owner:
    case Persona::kelmoOnly:
      return "org_admin";
    case Persona::manager:
      return "branch_manager";
    case Persona::platform:
      return "super_admin";
    default:
      return "teller";
  }
}

// The platform persona reports the kind "org_admin" here although persona_role calls it
// "super_admin"; for all others the two agree.
std::vector<std::string> persona_role_kinds(Persona p) {
  return {p == Persona::platform ? std::string("org_admin") : persona_role(p)};
}

// No value means unrestricted. An empty list would mean the opposite, no branch at all, so the two
// must not be interchanged.
std::optional<std::vector<std::string>> persona_branch_ids(Persona p) {
  switch (p) {
    case Persona::manager:
    case Persona::voider:
      return std::vector<std::string>{SeedIds::zamalek()};
    case Persona::limited:
    case Persona::noOrders:
      return std::vector<std::string>{SeedIds::maadi()};
    default:
      return std::nullopt;
  }
}

const std::vector<std::string>& persona_capability_list(Persona p) { return caps_of(p).list; }
const std::set<std::string>& persona_capabilities(Persona p) { return caps_of(p).set; }

// The platform persona passes for any key, even one the capability rows do not hold. The others
// need the key in their set.
bool persona_can(Persona p, std::string_view key) {
  if (p == Persona::platform) return true;
  const auto& set = caps_of(p).set;
  return set.find(std::string(key)) != set.end();
}

// Checks the pinning only: an unpinned persona gets true for any id. The organisation has to be
// checked separately, as report_branches does.
bool persona_sees_branch(Persona p, std::string_view branch_id) {
  const auto pinned = persona_branch_ids(p);
  if (!pinned) return true;
  return std::find(pinned->begin(), pinned->end(), branch_id) != pinned->end();
}

std::optional<Persona> persona_by_user_id(std::string_view user_id) {
  for (Persona p : kAllPersonas) {
    if (persona_user_id(p) == user_id) return p;
  }
  return std::nullopt;
}

// ---- SeedIds -------------------------------------------------------------------------------------

namespace SeedIds {

// Accepts a role name, a team label or a seed key and returns the seed key. Anything unrecognised
// comes back unchanged, which is how seed keys themselves and keys outside the people list pass
// through.
std::string person_key(std::string_view key) {
  // The administration seed names the first organisation's people by role.
  static constexpr std::pair<const char*, int> kByRole[] = {
      {"owner", 0},
      {"zamalek-manager", 1},
      {"new-cairo-manager", 2},
      {"maadi-manager", 3},
      {"heliopolis-manager", 4},
      {"zamalek-teller-1", 5},
      {"zamalek-teller-2", 6},
      {"new-cairo-teller-1", 7},
      {"new-cairo-teller-2", 8},
      {"maadi-teller-1", 9},
      {"maadi-teller-2", 10},
      {"heliopolis-teller-1", 11},
      {"heliopolis-teller-2", 12},
      {"zamalek-waiter-1", 13},
      {"zamalek-waiter-2", 14},
      {"zamalek-kitchen", 15},
  };
  for (const auto& [role_key, row] : kByRole) {
    if (key == role_key) return seed_people()[static_cast<size_t>(row)].key;
  }
  // The team seed labels them A1..A16 and B1..B7.
  if (key.size() >= 2 && key.size() <= 3 && (key[0] == 'A' || key[0] == 'B')) {
    int n = 0;
    bool digits = true;
    for (size_t i = 1; i < key.size(); ++i) {
      if (key[i] < '0' || key[i] > '9') digits = false;
      else n = n * 10 + (key[i] - '0');
    }
    // The A people fill rows 0 to 15 and the B people follow from row 16. "A16" gives 0 + 16 - 1 =
    // 15 and "B3" gives 16 + 3 - 1 = 18, while "A0" and "B8" are out of range and stay as they
    // are.
    const int first = key[0] == 'A' ? 0 : 16;
    const int count = key[0] == 'A' ? 16 : 7;
    if (digits && n >= 1 && n <= count) return seed_people()[static_cast<size_t>(first + n - 1)].key;
  }
  return std::string(key);
}

// "zamalek-manager" and "A2" both lead to person 1 and so to one id. The prefix keeps a person's
// user id and employee id apart.
std::string user(std::string_view key) { return mock_uuid("user:" + person_key(key)); }
std::string employee(std::string_view key) { return mock_uuid("employee:" + person_key(key)); }
std::string role(std::string_view kind) { return mock_uuid("role:main:" + std::string(kind)); }
std::string user_branch(std::string_view user_id, std::string_view branch_id) {
  return mock_uuid("user-branch:" + std::string(user_id) + ":" + std::string(branch_id));
}

// Each id is built on the first call, not at program start, so one id may use another or
// seed_people() without depending on the order in which globals are initialised.
#define PALVO_SEED_ID(name, text)            \
  const std::string& name() {                \
    static const std::string id = (text);    \
    return id;                               \
  }
PALVO_SEED_ID(cafe_org, mock_uuid("org:cafe"))
PALVO_SEED_ID(bakehouse_org, mock_uuid("org:bakehouse"))
PALVO_SEED_ID(heliopolis, mock_uuid("branch:heliopolis"))
PALVO_SEED_ID(maadi, mock_uuid("branch:maadi"))
PALVO_SEED_ID(new_cairo, mock_uuid("branch:new-cairo"))
PALVO_SEED_ID(zamalek, mock_uuid("branch:zamalek"))
PALVO_SEED_ID(dokki, mock_uuid("branch:bakehouse-dokki"))
PALVO_SEED_ID(nasr_city, mock_uuid("branch:bakehouse-nasr-city"))
PALVO_SEED_ID(owner, user(seed_people()[0].key))
PALVO_SEED_ID(manager, user(seed_people()[1].key))
PALVO_SEED_ID(limited, user(seed_people()[9].key))
PALVO_SEED_ID(kelmo_owner, user(seed_people()[16].key))
PALVO_SEED_ID(platform, user("palvo-support"))
#undef PALVO_SEED_ID

const std::vector<std::string>& cafe_branches() {
  static const std::vector<std::string> ids = {heliopolis(), maadi(), new_cairo(), zamalek()};
  return ids;
}
const std::vector<std::string>& bakehouse_branches() {
  static const std::vector<std::string> ids = {dokki(), nasr_city()};
  return ids;
}

}  // namespace SeedIds

}  // namespace palvo::app::mock
