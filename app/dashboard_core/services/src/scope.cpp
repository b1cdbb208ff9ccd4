/*
 * Holds what the dashboard is looking at: organisation, branch and period, with the timezone and
 * theme beside them. The organisation comes from the session, or from SelectedOrgNotifier for a
 * platform user; ScopeNotifier rebuilds when it changes, restores the remembered branch and hands
 * both to the session gateway. The branch list depends on a transport that reads this scope, so a
 * build looks at the list only if it is already there and follows it from a later turn through
 * heal(). A branch change goes to the gateway first, then to the state, then to the preferences.
 */
#include "palvo/app/services/scope.h"

#include "palvo/api/api_codec.h"
#include "palvo/app/services/core_api.h"
#include "palvo/app/services/offline.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include "optional_json.h"

#include <algorithm>
#include <cctype>

namespace palvo::app {

namespace {
// A value of another type counts as absent, so an odd stored preference reads as nothing stored.
std::optional<std::string> text_member(const Json& o, const char* key) {
  const Json* v = o.find(key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->text();
}
// The branch is stored with the organisation it belongs to, and ScopeNotifier::build uses it only
// while that organisation is current.
Future<Done> write_branch_pref(PreferencesGateway& prefs, const std::optional<std::string>& org,
                               const std::optional<std::string>& branch) {
  Json v = Json::object();
  v.add("org", opt_json(org));
  v.add("branch", opt_json(branch));
  return prefs.set_json("palvo.scope.branch", v);
}
}  // namespace

BranchRecord BranchRecord::from_json(const Json& o) {
  BranchRecord b;
  b.id = dec_string(o.find("id"), "Branch.id");
  b.name = dec_string_n(o.find("name"), "Branch.name").value_or("");
  b.is_active = dec_bool_n(o.find("is_active"), "Branch.is_active").value_or(true);
  b.kind = dec_string_n(o.find("kind"), "Branch.kind").value_or("");
  b.timezone = dec_string_n(o.find("timezone"), "Branch.timezone");
  b.latitude = dec_double_n(o.find("latitude"), "Branch.latitude");
  b.longitude = dec_double_n(o.find("longitude"), "Branch.longitude");
  b.geo_radius_meters = dec_double_n(o.find("geo_radius_meters"), "Branch.geo_radius_meters");
  return b;
}

OrgRecord OrgRecord::from_json(const Json& o) {
  OrgRecord r;
  r.id = dec_string(o.find("id"), "Org.id");
  r.name = dec_string_n(o.find("name"), "Org.name").value_or("");
  r.timezone = dec_string_n(o.find("timezone"), "Org.timezone");
  r.is_active = dec_bool_n(o.find("is_active"), "Org.is_active").value_or(true);
  r.slug = dec_string_n(o.find("slug"), "Org.slug");
  return r;
}

// The word custom is not among these: its two dates live only in the state, so a scope built from
// the stored word starts at last30Days.
bool is_known_preset(const std::string& wire) {
  return wire == "today" || wire == "yesterday" || wire == "last7Days" || wire == "last30Days" || wire == "monthToDate";
}

// ---- Selected organisation (platform users) ------------------------------------------------------

std::optional<std::string> SelectedOrgNotifier::build(Ref& ref) {
  auto session = ref.watch(currentSessionProvider);
  if (!session || !session->is_platform()) return std::nullopt;
  auto stored = ref.read(preferencesProvider)->get_json("palvo.scope.org");
  if (!stored || !stored->is_object()) return std::nullopt;
  return text_member(*stored, "id");
}

// Switching to another organisation writes the empty branch record before the state changes,
// because that change rebuilds ScopeNotifier, which reads the record. The gateway gets the new
// scope before the state too, so reads started by the change already go out under it. A failure in
// either step stops the chain and leaves the state and the stored organisation as they were.
Future<Done> SelectedOrgNotifier::select(const std::string& org_id, const std::optional<std::string>& logo) {
  Container& c = container();
  auto prefs = c.read(preferencesProvider);
  const bool changed = !state() || *state() != org_id;
  Future<Done> step = Future<Done>::ready(Done{});
  if (changed) step = write_branch_pref(*prefs, org_id, std::nullopt);
  auto alive = ref().alive_flag();
  return step
      .then([&c, prefs, org_id, changed](const Done&) {
        std::optional<std::string> branch;
        // Selecting the same organisation again keeps its branch: it is read back from the stored
        // record rather than sent as none.
        if (!changed) {
          if (auto b = prefs->get_json("palvo.scope.branch"); b && b->is_object()) branch = text_member(*b, "branch");
        }
        return c.read(sessionGatewayProvider)->apply_scope(branch, org_id);
      })
      .then([this, alive, prefs, org_id, logo](const Done&) {
        if (*alive) set_state(org_id);
        Json v = Json::object();
        v.add("id", org_id);
        v.add("logo", opt_json(logo));
        return prefs->set_json("palvo.scope.org", v);
      });
}

// ---- Scope -----------------------------------------------------------------------------------------

ScopeState ScopeNotifier::build(Ref& ref) {
  const auto org = ref.watch(orgIdProvider);
  const auto own = ref.watch(ownScopeBranchProvider);
  auto prefs = ref.read(preferencesProvider);
  std::optional<std::string> branch;
  auto stored = prefs->get_json("palvo.scope.branch");
  // Two absent organisations also count as the same: a record with org null fits a user with no
  // organisation in scope. A record for org A met under org B is replaced by one for B with no
  // branch.
  const Json* stored_org = stored && stored->is_object() ? stored->find("org") : nullptr;
  const bool same_org =
      stored_org && ((stored_org->is_string() && org && stored_org->text() == *org) || (stored_org->is_null() && !org));
  if (same_org) {
    branch = text_member(*stored, "branch");
  } else if (org) {
    write_branch_pref(*prefs, org, std::nullopt);
  }
  // A person tied to a branch works in it; what is remembered does not move them.
  if (own) {
    branch = own;
    parked_.reset();
  }
  // A remembered branch that the loaded list no longer holds (or holds inactive) is dropped.
  if (branch && !own) {
    // Looks the list up without watching it, and skips the check when it is not loaded or has
    // failed; heal() judges the branch once a list arrives. The cast must name the provider's
    // exact value type, or any_cast throws.
    if (auto* e = ref.container().find(branchesProvider); e && !e->error() && e->value().has_value()) {
      const auto& list = std::any_cast<const AsyncValue<std::optional<std::vector<BranchRecord>>>&>(e->value());
      if (list.value && *list.value) {
        bool found = false;
        bool warehouse = false;
        for (const auto& b : **list.value) {
          found = found || (b.id == *branch && b.is_active && b.selling());
          warehouse = warehouse || (b.id == *branch && b.is_active && !b.selling());
        }
        // An active warehouse is valid only while the shell is in the inventory section. The path
        // is read, not watched: a move between sections reaches this notifier through
        // activeBranchesProvider and heal(), without a rebuild.
        if (warehouse && ref.read(warehouseScopeProvider)) found = true;
        if (!found) {
          // A warehouse is set aside in parked_, in memory only, as the stored record is cleared
          // next. A branch that is gone or inactive is not parked.
          parked_ = warehouse ? branch : std::nullopt;
          branch.reset();
          write_branch_pref(*prefs, org, std::nullopt);
        }
      }
    }
  }
  // The branch list is read through the transport chain, which reads this
  // scope: listen from the next turn, once this build has its state.
  Element* self = &ref.element();
  const auto build = self->build_count();
  ref.clock().post([this, &ref, self, build, alive = ref.alive_flag()] {
    // The alive flag is tested before self and ref are touched, as both belong to an element that
    // may be gone by now. The build count drops a post left by an earlier build, so a quick
    // rebuild does not end up with two listeners.
    if (!*alive || self->build_count() != build) return;
    // Heal with the list as it is now, then with every new one.
    ref.keep(ref.container().listen(
        activeBranchesProvider, std::string(),
        [this](const std::optional<std::vector<BranchRecord>>& active) { heal(active); }, /*fire_now=*/true));
  });
  ScopeState s;
  s.branch_id = branch;
  const auto preset = prefs->get_string("palvo.scope.preset");
  s.preset = preset && is_known_preset(*preset) ? *preset : "last30Days";
  sync_headers(org, branch);
  return s;
}

// Tells a warehouse that was merely filtered out of the active list from a branch that is gone or
// inactive. A list that is not loaded or has failed gives false, so nothing is parked on a guess.
bool ScopeNotifier::active_warehouse(const std::string& id) {
  Container& c = container();
  auto* e = c.find(branchesProvider);
  if (!e || e->error() || !e->value().has_value()) return false;
  const auto& list = std::any_cast<const AsyncValue<std::optional<std::vector<BranchRecord>>>&>(e->value());
  if (!list.value || !*list.value) return false;
  for (const auto& b : **list.value) {
    if (b.id == id && b.is_active && !b.selling()) return true;
  }
  return false;
}

// A null list means not known yet and changes nothing, whereas an empty list drops the branch.
// Example: warehouse W is picked under /inventory, then the user opens /bookings. The list now
// comes without W, so W is parked and the branch cleared; back under /inventory the list holds W
// again and it is set.
void ScopeNotifier::heal(const std::optional<std::vector<BranchRecord>>& active) {
  if (!active || !has_state()) return;
  // An own branch is the service's to judge: the list does not take it away.
  if (container().read(ownScopeBranchProvider)) return;
  if (const auto& branch = state().branch_id) {
    for (const auto& b : *active) {
      if (b.id == *branch) return;
    }
    parked_ = active_warehouse(*branch) ? branch : std::nullopt;
    set(std::nullopt);
    return;
  }
  if (parked_ && container().read(warehouseScopeProvider)) {
    // Copied out first, because the parked value is given up whether or not the list still holds
    // it.
    const auto id = *parked_;
    parked_.reset();
    for (const auto& b : *active) {
      if (b.id == id) {
        set(id);
        return;
      }
    }
  }
}

// For a branch manager or teller who has a branch, that branch replaces the one passed in, so the
// gateway keeps it even while the scope has none.
void ScopeNotifier::sync_headers(const std::optional<std::string>& org_id,
                                 const std::optional<std::string>& branch_id) {
  Container& c = container();
  auto session = c.read(currentSessionProvider);
  if (!session) return;
  auto branch = branch_id;
  const auto& role = session->user.role;
  if ((role == "branch_manager" || role == "teller") && session->user.branch_id) branch = session->user.branch_id;
  c.read(sessionGatewayProvider)->apply_scope(branch, org_id);
}

// An own branch overrides whatever was asked for. The gateway is told before the state changes, so
// reads that the change sets off already carry the new branch.
Future<Done> ScopeNotifier::set(const std::optional<std::string>& asked) {
  Container& c = container();
  const auto org = c.read(orgIdProvider);
  const auto own = c.read(ownScopeBranchProvider);
  const auto branch_id = own ? own : asked;
  sync_headers(org, branch_id);
  auto s = state();
  s.branch_id = branch_id;
  set_state(s);
  return write_branch_pref(*c.read(preferencesProvider), org, branch_id);
}

Future<Done> ScopeNotifier::set_branch(const std::optional<std::string>& branch_id) {
  // An explicit pick ends the wait for a parked warehouse; otherwise heal() could bring it back
  // once the picked branch is cleared. heal() itself calls set(), since it manages parked_ on its
  // own.
  if (branch_id) parked_.reset();
  return set(branch_id);
}

Future<Done> ScopeNotifier::set_preset(const std::string& wire) {
  auto s = state();
  s.preset = wire;
  s.custom.reset();
  set_state(s);
  return container().read(preferencesProvider)->set_string("palvo.scope.preset", wire);
}

Future<Done> ScopeNotifier::set_custom_range(const std::string& from, const std::string& to) {
  auto s = state();
  s.preset = "custom";
  s.custom = std::make_pair(from, to);
  set_state(s);
  return container().read(preferencesProvider)->set_string("palvo.scope.preset", "custom");
}

std::string ThemePrefNotifier::build(Ref& ref) {
  const auto stored = ref.read(preferencesProvider)->get_string("palvo.theme");
  if (stored && (*stored == "light" || *stored == "dark" || *stored == "system")) return *stored;
  return "system";
}

Future<Done> ThemePrefNotifier::set(const std::string& theme) {
  set_state(theme);
  return container().read(preferencesProvider)->set_string("palvo.theme", theme);
}

// Case is ignored at first and used only to break a tie, so beta, alpha, Alpha come out as Alpha,
// alpha, beta. Names that are fully equal keep the order they arrived in.
std::vector<OrgRecord> sorted_orgs(std::vector<OrgRecord> orgs) {
  auto lower = [](std::string s) {
    // tolower is undefined for a negative value, which a plain char can hold for bytes outside
    // ASCII; hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  std::stable_sort(orgs.begin(), orgs.end(), [&](const OrgRecord& a, const OrgRecord& b) {
    const auto la = lower(a.name), lb = lower(b.name);
    if (la != lb) return la < lb;
    return a.name < b.name;
  });
  return orgs;
}

// ---- Providers -------------------------------------------------------------------------------------

NotifierProvider<ScopeNotifier> scopeProvider("scopeProvider", [] { return std::make_shared<ScopeNotifier>(); });
NotifierProvider<SelectedOrgNotifier> selectedOrgProvider("selectedOrgProvider",
                                                          [] { return std::make_shared<SelectedOrgNotifier>(); });

// Only a platform user depends on the selected organisation; for anyone else it comes with the
// session.
Provider<std::optional<std::string>> orgIdProvider("orgIdProvider", [](Ref& ref) -> std::optional<std::string> {
  auto session = ref.watch(currentSessionProvider);
  if (!session) return std::nullopt;
  if (!session->is_platform()) return session->user.org_id;
  return ref.watch(selectedOrgProvider);
});

Provider<int> offlineReconnectsProvider("offlineReconnectsProvider",
                                        [](Ref& ref) { return ref.watch(offlineProvider).reconnects; });

FutureProvider<std::optional<std::vector<BranchRecord>>> branchesProvider(
    "branchesProvider",
    [](Ref& ref) -> Future<std::optional<std::vector<BranchRecord>>> {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, "/branches");
      const auto org = ref.watch(orgIdProvider);
      // Null stands for no organisation to ask about, which differs from an organisation whose
      // list is empty; activeBranchesProvider passes the difference on to heal().
      if (!org) return Future<std::optional<std::vector<BranchRecord>>>::ready(std::nullopt);
      return ref.read(coreApiProvider)->list_branches(*org).then([](const std::vector<BranchRecord>& list) {
        return std::optional<std::vector<BranchRecord>>(list);
      });
    },
    /*auto_dispose=*/true);

FutureProvider<std::optional<OrgRecord>> currentOrgProvider(
    "currentOrgProvider",
    [](Ref& ref) -> Future<std::optional<OrgRecord>> {
      web_cache(ref);
      const auto org = ref.watch(orgIdProvider);
      // Without the right to read organisation settings no request is made and the value is null.
      if (!org || !ref.watch(canReadOrgSettingsProvider)) return Future<std::optional<OrgRecord>>::ready(std::nullopt);
      return ref.read(coreApiProvider)->get_org(*org).then([](const OrgRecord& o) {
        return std::optional<OrgRecord>(o);
      });
    },
    /*auto_dispose=*/true);

namespace {
// The branch, organisation and current-organisation reads do not retry by themselves.
const bool kScopeReadsOptOut = [] {
  // This runs during static initialisation, where the globals of one file are built from top to
  // bottom. It has to stay below the two providers, or it would touch objects that are not yet
  // constructed.
  auto never = [](int, std::exception_ptr) -> std::optional<int64_t> { return std::nullopt; };
  branchesProvider.set_retry(never);
  currentOrgProvider.set_retry(never);
  return true;
}();
}  // namespace

}  // namespace palvo::app

namespace palvo::app {

NotifierProvider<ShellPathNotifier> shellPathProvider("shellPathProvider",
                                                      [] { return std::make_shared<ShellPathNotifier>(); });
NotifierProvider<ThemePrefNotifier> themePrefProvider("themePrefProvider",
                                                      [] { return std::make_shared<ThemePrefNotifier>(); });

Provider<bool> warehouseScopeProvider("warehouseScopeProvider", [](Ref& ref) {
  const auto path = ref.watch(shellPathProvider);
  // The slash in the second test keeps a path such as /inventory-log out.
  return path == "/inventory" || path.rfind("/inventory/", 0) == 0;
});

Provider<std::optional<std::vector<BranchRecord>>> activeBranchesProvider(
    "activeBranchesProvider", [](Ref& ref) -> std::optional<std::vector<BranchRecord>> {
      const auto list = ref.watch(branchesProvider);
      if (!list.value || !*list.value) return std::nullopt;
      const bool warehouses = ref.watch(warehouseScopeProvider);
      std::vector<BranchRecord> out;
      for (const auto& b : **list.value) {
        if (b.is_active && (warehouses || b.selling())) out.push_back(b);
      }
      return out;
    });

FutureProvider<std::vector<OrgRecord>> orgsProvider(
    "orgsProvider",
    [](Ref& ref) -> Future<std::vector<OrgRecord>> {
      web_cache(ref);
      const auto session = ref.watch(currentSessionProvider);
      if (!session || !session->is_platform()) return Future<std::vector<OrgRecord>>::ready({});
      return ref.read(coreApiProvider)->list_orgs().then([](const std::vector<OrgRecord>& orgs) {
        return sorted_orgs(orgs);
      });
    },
    /*auto_dispose=*/true);

Provider<std::function<bool(const std::string&)>> zoneKnownProvider(
    "zoneKnownProvider", [](Ref&) -> std::function<bool(const std::string&)> {
      return [](const std::string& zone) { return !zone.empty(); };
    });

Provider<bool> canPickBranchProvider("canPickBranchProvider", [](Ref& ref) {
  const Authz authz = ref.watch(authzProvider);
  return authz.platform() || authz.owner();
});

Provider<std::optional<std::string>> ownScopeBranchProvider(
    "ownScopeBranchProvider", [](Ref& ref) -> std::optional<std::string> {
      const auto session = ref.watch(currentSessionProvider);
      if (!session || session->is_platform()) return std::nullopt;
      const auto& own = session->user.branch_id;
      // The permissions are asked only of a person with a branch of their own.
      if (!own || own->empty() || ref.watch(canPickBranchProvider)) return std::nullopt;
      // Until the permissions are known, the roles whose requests carry their
      // branch already (see sync_headers) work in it; anyone else waits for them.
      const auto& role = session->user.role;
      // An owner who also has a branch thus gets null both before and after the permissions load,
      // instead of being tied to that branch for a moment.
      if (role != "branch_manager" && role != "teller" && !ref.watch(authzProvider).loaded()) return std::nullopt;
      return own;
    });

Provider<bool> canReadOrgSettingsProvider("canReadOrgSettingsProvider",
                                          [](Ref& ref) { return ref.watch(authzProvider).can("org.settings.read"); });

// The order of choice is the selected branch's zone, the organisation's, the first branch zone
// found when the organisation may not be read, then the fallback. Example without the right to
// read the organisation: selected branch b1 has no zone and b2 has Europe/Rome, so the result is
// Europe/Rome.
Provider<std::string> activeTimezoneProvider("activeTimezoneProvider", [](Ref& ref) -> std::string {
  static const std::string kFallback = "Africa/Cairo";
  auto prefs = ref.read(preferencesProvider);
  const auto branch = ref.watch(scopeProvider).branch_id;
  const auto branches = ref.watch(branchesProvider);
  const bool can_read_org = ref.watch(canReadOrgSettingsProvider);
  std::optional<OrgRecord> org;
  // The organisation is watched only when no branch is selected, so a selected branch does not set
  // off that read.
  if (!branch && can_read_org) {
    const auto current = ref.watch(currentOrgProvider);
    if (current.value && *current.value) org = **current.value;
  }
  const bool branches_loaded = branches.value && *branches.value;
  std::string zone;
  // With neither source at hand the zone remembered from earlier stands in, and nothing is written
  // back.
  if (!branches_loaded && !org) {
    const auto stored = prefs->get_string("palvo.scope.tz");
    return stored && ref.watch(zoneKnownProvider)(*stored) ? *stored : kFallback;
  }
  if (branch && branches_loaded) {
    for (const auto& b : **branches.value) {
      if (b.id == *branch && b.timezone && !b.timezone->empty()) zone = *b.timezone;
    }
  }
  if (zone.empty() && org && org->timezone) zone = *org->timezone;
  if (zone.empty() && !can_read_org && branches_loaded) {
    for (const auto& b : **branches.value) {
      if (b.timezone && !b.timezone->empty()) {
        zone = *b.timezone;
        break;
      }
    }
  }
  if (zone.empty()) zone = kFallback;
  // A zone that was never stored compares unequal and is written; an unchanged one is not, so a
  // rebuild alone causes no write.
  if (prefs->get_string("palvo.scope.tz") != zone) prefs->set_string("palvo.scope.tz", zone);
  return zone;
});

}  // namespace palvo::app
