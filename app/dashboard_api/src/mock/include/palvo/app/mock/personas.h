#pragma once
// The seven demo identities and the demo copy of the capability catalogue.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

enum class Persona { owner, manager, limited, platform, kelmoOnly, voider, noOrders };

inline constexpr Persona kAllPersonas[] = {Persona::owner,     Persona::manager, Persona::limited, Persona::platform,
                                           Persona::kelmoOnly, Persona::voider,  Persona::noOrders};

struct MockCapability {
  const char* key;
  const char* area;
  const char* tier;         // core, configurable, advanced, legacy
  const char* sensitivity;  // normal, money, pii, admin
  std::vector<std::string> role_kinds;
  std::vector<std::string> branch_role_kinds;
  const char* label_en;
  const char* label_ar;
  const char* legacy_resource;  // the (resource, action) pair of the older permission list
  const char* legacy_action;
};

// The 199 rows, in catalogue order.
const std::vector<MockCapability>& mock_capabilities();
// The English label of a key; the key itself when it is not in the catalogue.
std::string capability_label(std::string_view key);

std::string persona_name(Persona p);  // "owner", "kelmoOnly", ...
std::optional<Persona> persona_from_name(std::string_view name);
const std::string& persona_user_id(Persona p);
std::optional<std::string> persona_org_id(Persona p);
std::string persona_role(Persona p);
std::vector<std::string> persona_role_kinds(Persona p);
// Pinned branches; none: every branch.
std::optional<std::vector<std::string>> persona_branch_ids(Persona p);
// Keys in catalogue order (the platform persona holds every key).
const std::vector<std::string>& persona_capability_list(Persona p);
const std::set<std::string>& persona_capabilities(Persona p);
bool persona_can(Persona p, std::string_view key);
bool persona_sees_branch(Persona p, std::string_view branch_id);
std::optional<Persona> persona_by_user_id(std::string_view user_id);

}  // namespace palvo::app::mock
