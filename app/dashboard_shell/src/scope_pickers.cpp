#include "palvo/app/shell/scope_pickers.h"

#include "palvo/app/format/period.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"

namespace palvo::app::shell {

Provider<bool> canPickBranchProvider("canPickBranchProvider", [](Ref& ref) {
  const Authz authz = ref.watch(authzProvider);
  return authz.platform() || authz.owner();
});

bool SidebarCollapsedNotifier::build(Ref& ref) {
  return ref.read(preferencesProvider)->get_string(kPreference) == std::optional<std::string>("true");
}

Future<Done> SidebarCollapsedNotifier::set(bool collapsed) {
  set_state(collapsed);
  auto prefs = container().read(preferencesProvider);
  return prefs->set_string(kPreference, collapsed ? std::optional<std::string>("true") : std::nullopt)
      .recover([](std::exception_ptr) { return Done{}; });
}

NotifierProvider<SidebarCollapsedNotifier> sidebarCollapsedProvider("sidebarCollapsedProvider", [] {
  return std::make_shared<SidebarCollapsedNotifier>();
});

std::optional<std::string> preset_of_query(const std::string& value) {
  if (value == "7d") return preset_wire(ScopePreset::Last7Days);
  if (value == "30d") return preset_wire(ScopePreset::Last30Days);
  if (value == "mtd") return preset_wire(ScopePreset::MonthToDate);
  if (auto p = preset_from_wire(value)) return preset_wire(*p);
  return std::nullopt;
}

bool carries_scope(const Location& location) {
  return location.param("branchId").has_value() || location.param("preset").has_value();
}

void apply_scope_from_location(Container& c, const Location& location) {
  auto& scope = c.notifier(scopeProvider);
  if (auto branch = location.param("branchId")) {
    std::optional<std::string> id;
    if (!branch->empty()) id = *branch;
    if (id != c.read(scopeProvider).branch_id) scope.set_branch(id);
  }
  const auto raw = location.param("preset");
  if (!raw) return;
  const auto preset = preset_of_query(*raw);
  if (!preset) return;
  if (*preset == preset_wire(ScopePreset::Custom)) {
    const auto from = location.param("from");
    const auto to = location.param("to");
    if (from && to) scope.set_custom_range(*from, *to);
    return;
  }
  if (*preset != c.read(scopeProvider).preset) scope.set_preset(*preset);
}

}  // namespace palvo::app::shell
