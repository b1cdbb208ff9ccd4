#pragma once
// The capability catalogue as the access screens describe it: labels, hints,
// areas, tiers, which role kinds hold a capability by default or always at a
// branch, which limits it may carry and whether a manager may approve it.
// Constant data shared by the administration screens and their demo handlers;
// the service decides what a person may do, this only describes and groups.

#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::admin {

struct CapabilityMeta {
  int id;
  const char* key;
  const char* legacy_permission;  // "resource:action", or nullptr
  const char* area;
  const char* tier;         // core, configurable, advanced, legacy
  const char* sensitivity;  // normal, money, pii, admin
  std::vector<std::string> default_role_kinds;
  std::vector<std::string> branch_role_kinds;  // always on at a branch for these kinds
  bool approval;
  std::vector<std::string> limit_kinds;
  bool terminal;
  bool owner_level;
  const char* label_en;
  const char* label_ar;
  const char* hint_en;  // nullptr: none
  const char* hint_ar;

  bool legacy() const;
  std::string label(std::string_view language) const;
  std::string hint(std::string_view language) const;  // "" when none
};

struct CapabilityGroup {
  const char* area;
  const char* label_en;
  const char* label_ar;
  std::string label(std::string_view language) const;
};

struct CatalogGroup {
  const CapabilityGroup* group;
  std::vector<const CapabilityMeta*> main;      // core and configurable rows
  std::vector<const CapabilityMeta*> advanced;  // advanced rows
  bool empty() const { return main.empty() && advanced.empty(); }
};

// The 199 rows, ascending id.
const std::vector<CapabilityMeta>& capability_catalog();
// The 13 areas in display order.
const std::vector<CapabilityGroup>& capability_groups();
// The row of a key, or nullptr for a key the table does not know.
const CapabilityMeta* capability_meta(std::string_view key);
// True for "ar", "ar-EG", "ar_EG".
bool is_arabic(std::string_view language);
std::string bilingual(std::string_view en, std::string_view ar, std::string_view language);
// Approval rows that are not legacy, in table order.
std::vector<const CapabilityMeta*> approval_capabilities();
// Whether the kind is always given the capability at a branch (false for an empty kind).
bool is_core_for(const CapabilityMeta& meta, std::string_view role_kind);
// The granted keys plus every key the kind holds at a branch whatever its grants.
std::vector<std::string> role_holds(const std::vector<std::string>& granted, std::string_view role_kind);
// The non-empty groups in display order; legacy rows belong to none.
std::vector<CatalogGroup> catalog_groups();
// The starting grants of a new role of a kind: not legacy, not platform, held
// by the kind by default and not always on for it, in table order.
std::vector<const CapabilityMeta*> role_template(std::string_view role_kind);

}  // namespace palvo::app::admin
