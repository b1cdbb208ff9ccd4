#pragma once
// What the screens look at: organisation, branch (none = all branches) and
// period; remembered in the preferences and pushed to the native core's
// active scope (so the native client sends the organisation and branch headers).

#include "palvo/api/api_model.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app {

// The fields of the service's branch and organisation records that scope reads.
struct BranchRecord {
  std::string id;
  std::string name;  // shown in the branch picker; may be empty
  bool is_active = true;
  std::string kind;  // "warehouse" for a warehouse
  std::optional<std::string> timezone;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> geo_radius_meters;
  bool selling() const { return kind != "warehouse"; }
  static BranchRecord from_json(const Json& object);
  friend bool operator==(const BranchRecord&, const BranchRecord&) = default;
};
struct OrgRecord {
  std::string id;
  std::string name;
  std::optional<std::string> timezone;
  bool is_active = true;               // absent reads as active
  std::optional<std::string> slug;     // a platform user may search organisations by it
  static OrgRecord from_json(const Json& object);
  friend bool operator==(const OrgRecord&, const OrgRecord&) = default;
};

// The id that stands for every branch the person sees (the whole
// organisation) where a read is keyed by a branch.
inline constexpr const char* kEveryBranchId = "00000000-0000-0000-0000-000000000000";
// The branch a read is keyed by: `branch_id`, or every branch when there is none.
inline std::string branch_or_every(const std::string& branch_id) {
  return branch_id.empty() ? std::string(kEveryBranchId) : branch_id;
}

struct ScopeState {
  std::optional<std::string> branch_id;
  std::string preset = "last30Days";                          // the preset's wire text, or "custom"
  std::optional<std::pair<std::string, std::string>> custom;  // ISO from, to
  friend bool operator==(const ScopeState&, const ScopeState&) = default;
};

class ScopeNotifier final : public Notifier<ScopeState> {
 public:
  ScopeState build(Ref& ref) override;
  Future<Done> set_branch(const std::optional<std::string>& branch_id);
  Future<Done> set_preset(const std::string& wire);
  Future<Done> set_custom_range(const std::string& from, const std::string& to);

 private:
  Future<Done> set(const std::optional<std::string>& branch_id);
  void sync_headers(const std::optional<std::string>& org_id, const std::optional<std::string>& branch_id);
  void heal(const std::optional<std::vector<BranchRecord>>& active);
  bool active_warehouse(const std::string& id);
  // A remembered active warehouse set aside while warehouses are not offered.
  std::optional<std::string> parked_;
};

// The path of the shell's current location (the shell sets it on every navigation).
class ShellPathNotifier final : public Notifier<std::string> {
 public:
  std::string build(Ref&) override { return "/"; }
  void set(const std::string& path) { set_state(path); }
};

// The theme preference: "light", "dark" or "system" (anything else reads as "system").
class ThemePrefNotifier final : public Notifier<std::string> {
 public:
  std::string build(Ref& ref) override;
  Future<Done> set(const std::string& theme);
};

class SelectedOrgNotifier final : public Notifier<std::optional<std::string>> {
 public:
  std::optional<std::string> build(Ref& ref) override;
  Future<Done> select(const std::string& org_id, const std::optional<std::string>& logo);
};

// The wire texts of the presets the scope accepts from the preferences.
bool is_known_preset(const std::string& wire);

extern NotifierProvider<ScopeNotifier> scopeProvider;
extern NotifierProvider<SelectedOrgNotifier> selectedOrgProvider;
extern Provider<std::optional<std::string>> orgIdProvider;
extern FutureProvider<std::optional<std::vector<BranchRecord>>> branchesProvider;
extern FutureProvider<std::optional<OrgRecord>> currentOrgProvider;
extern NotifierProvider<ShellPathNotifier> shellPathProvider;
extern NotifierProvider<ThemePrefNotifier> themePrefProvider;
// The shell path is "/inventory" or below it.
extern Provider<bool> warehouseScopeProvider;
// None while the branch list has no value; else the active selling branches,
// or every active branch inside the inventory area.
extern Provider<std::optional<std::vector<BranchRecord>>> activeBranchesProvider;
// A platform user's organisations sorted by name (case-insensitively, then exactly); empty for others.
extern FutureProvider<std::vector<OrgRecord>> orgsProvider;
// Whether a zone name is known to the native time rules (boot binds it).
extern Provider<std::function<bool(const std::string&)>> zoneKnownProvider;
// Who may choose the branch in scope: platform users and organisation owners.
extern Provider<bool> canPickBranchProvider;
// The branch a person who may not choose one works in: their account's own
// branch; none when they may choose, or have no branch of their own. While it
// is set it is the scope's branch, whatever is remembered or asked for, so
// that every screen reads the branch the service answers them for.
extern Provider<std::optional<std::string>> ownScopeBranchProvider;
// Whether the user may read the organisation settings (boot binds it to the permissions).
extern Provider<bool> canReadOrgSettingsProvider;
// The business time zone of the scope (see scope.cpp); "Africa/Cairo" when nothing better is known.
extern Provider<std::string> activeTimezoneProvider;
std::vector<OrgRecord> sorted_orgs(std::vector<OrgRecord> orgs);

// The offline state's reconnect count alone (queries refetch when it rises).
extern Provider<int> offlineReconnectsProvider;

}  // namespace palvo::app
