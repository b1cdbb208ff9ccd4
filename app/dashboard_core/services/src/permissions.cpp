/*
 * Works out what the signed-in person may do, and turns service errors into words to show them.
 * AuthzNotifier rebuilds on every session change: it answers at once from the copy kept in the
 * preferences, then posts a load that replaces that answer with the service's. MyAuthz is the
 * record as it travels and is stored; Authz is the shared, read-only view the checks are asked of.
 * The onboarding providers build on the same session and decide whether an org_admin is sent to
 * the setup steps. The refused_read functions let a provider fail with a 403 of its own before
 * asking the service.
 */
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/disk_full.h"

#include "palvo/api/api_codec.h"
#include "palvo/api/orgs_api.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/core_api.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/text.h"

#include <algorithm>
#include <mutex>
#include <sstream>

namespace palvo::app {

namespace {
// One capability key with the roles that hold it by default, as one text parted by commas;
// defaults_for splits it.
struct RoleDefault {
  const char* key;
  const char* roles;
};
constexpr RoleDefault kRoleDefaults[] = {
#include "role_defaults.inc"
};

std::vector<std::string> texts(const Json* v, const std::string& path) {
  return dec_list(v, path, [](const Json* e, const std::string& p) { return dec_string(e, p); });
}
Json text_list(const std::vector<std::string>& v) {
  Json a = Json::array();
  for (const auto& s : v) a.push(s);
  return a;
}
}  // namespace

// Reads both the service's answer and the copy to_json stored, so the two must keep the same field
// names. A missing number reads as 0, a missing flag as false and a missing user_id as empty.
MyAuthz MyAuthz::from_json(const Json& o) {
  MyAuthz r;
  r.ask_manager = texts(o.find("ask_manager"), "MyAuthz.ask_manager");
  r.branch_id = dec_string_n(o.find("branch_id"), "MyAuthz.branch_id");
  r.capabilities = texts(o.find("capabilities"), "MyAuthz.capabilities");
  r.epoch = dec_int_n(o.find("epoch"), "MyAuthz.epoch").value_or(0);
  // Absent and empty differ here. Without a list, can_everywhere falls back to can(); with an
  // empty list it refuses every key unless the platform flag is set.
  if (!is_none(o.find("everywhere"))) r.everywhere = texts(o.find("everywhere"), "MyAuthz.everywhere");
  if (const Json* l = dec_json_map_n(o.find("limits"), "MyAuthz.limits")) r.limits = *l;
  r.owner = dec_bool_n(o.find("owner"), "MyAuthz.owner").value_or(false);
  r.platform = dec_bool_n(o.find("platform"), "MyAuthz.platform").value_or(false);
  r.role_kinds = texts(o.find("role_kinds"), "MyAuthz.role_kinds");
  r.spec_version = dec_int_n(o.find("spec_version"), "MyAuthz.spec_version").value_or(0);
  r.user_id = dec_string_n(o.find("user_id"), "MyAuthz.user_id").value_or("");
  return r;
}

// The inverse of from_json, used for the stored copy. An absent branch_id or everywhere is written
// as null, which reads back as absent, so the difference between no list and an empty one survives
// the round trip.
Json MyAuthz::to_json() const {
  Json o = Json::object();
  o.add("ask_manager", text_list(ask_manager));
  o.add("branch_id", branch_id ? Json(*branch_id) : Json());
  o.add("capabilities", text_list(capabilities));
  o.add("epoch", epoch);
  o.add("everywhere", everywhere ? text_list(*everywhere) : Json());
  o.add("limits", limits);
  o.add("owner", owner);
  o.add("platform", platform);
  o.add("role_kinds", text_list(role_kinds));
  o.add("spec_version", spec_version);
  o.add("user_id", user_id);
  return o;
}

// Default objects share one immutable empty State, built on first use, so an Authz without grants
// costs no allocation of its own and its checks need no null test.
Authz::Authz() {
  static const auto none = std::make_shared<const State>();
  s_ = none;
}

// Without a record the state carries just the error, and loaded is left unset: callers can tell
// "not known" from "known to hold nothing".
Authz Authz::from(std::optional<MyAuthz> record, std::exception_ptr error) {
  auto s = std::make_shared<State>();
  s->error = std::move(error);
  if (record) {
    s->loaded = true;
    s->platform = record->platform;
    // The platform flag implies owner, so code that asks only about ownership need not test both.
    s->owner = record->owner || s->platform;
    s->role_kinds = record->role_kinds;
    s->capabilities = {record->capabilities.begin(), record->capabilities.end()};
    s->ask = {record->ask_manager.begin(), record->ask_manager.end()};
    if (record->everywhere) s->everywhere = std::set<std::string>(record->everywhere->begin(), record->everywhere->end());
    s->limits = record->limits;
    // Moved last, because the lines above still read from the record.
    s->record = std::move(record);
  }
  return Authz(std::move(s));
}

// The state for a platform session, made without asking the service. It lists no capabilities: the
// checks below answer from the platform flag before they look at any set.
Authz Authz::platform_permissions() {
  auto s = std::make_shared<State>();
  s->loaded = true;
  s->platform = true;
  s->owner = true;
  s->role_kinds = {"org_admin"};
  return Authz(std::move(s));
}

// An empty list of keys gives false, which refused_read_unless_any turns into a refusal.
bool Authz::can_any(const std::vector<std::string>& keys) const {
  return std::any_of(keys.begin(), keys.end(), [this](const std::string& k) { return can(k); });
}

// The order matters: the platform flag wins, then the everywhere list if there is one, and only
// without that list the ordinary capability. A key held in capabilities but missing from a present
// list is therefore false here.
bool Authz::can_everywhere(const std::string& key) const {
  if (s_->platform) return true;
  if (s_->everywhere) return s_->everywhere->count(key) != 0;
  return can(key);
}

// Asking a manager is offered only to someone who can't do it directly: holding the capability, or
// being platform, gives false even when the ask list names it.
bool Authz::can_ask() const {
  if (s_->capabilities.count("hr.deductions.create")) return false;
  if (s_->platform) return false;
  return s_->ask.count("hr.deductions.create") != 0;
}

// No value means that no limit is recorded for this capability, or that the person is platform,
// for whom limits are not looked up at all.
std::optional<Json> Authz::limits_of() const {
  if (s_->platform) return std::nullopt;
  if (const Json* l = s_->limits.find("hr.deductions.create")) return *l;
  return std::nullopt;
}

// Stands in for the service's record when load gets a 404. It collects each key whose roles name
// this role exactly; names are not trimmed, so "a,b" grants to "b" while "a, b" does not. No
// limits, ask list or everywhere list are filled in, and an empty role gives no record.
std::optional<MyAuthz> defaults_for(const std::string& role, const std::string& user_id) {
  if (role.empty()) return std::nullopt;
  MyAuthz r;
  for (const auto& entry : kRoleDefaults) {
    std::stringstream roles(entry.roles);
    std::string one;
    while (std::getline(roles, one, ',')) {
      if (one == role) {
        r.capabilities.emplace_back(entry.key);
        // One match is enough; going on could add the same key twice.
        break;
      }
    }
  }
  r.owner = role == "org_admin";
  r.role_kinds = {role};
  r.user_id = user_id;
  return r;
}

Authz AuthzNotifier::build(Ref& ref) {
  // Each build takes a new number and load compares it before it sets anything, so an answer asked
  // for under an earlier session can't overwrite the grants of the present one.
  const uint64_t generation = ++generation_;
  auto session = ref.watch(currentSessionProvider);
  if (!session) return Authz::none();
  if (session->is_platform()) return Authz::platform_permissions();
  const std::string user_id = session->user.id;
  const std::string role = session->user.role;
  auto alive = ref.alive_flag();
  // Posted so that the load, which sets the state, runs after this build has returned its own. The
  // alive flag is tested first because the notifier may be gone by then.
  ref.clock().post([this, alive, user_id, role, generation] {
    if (*alive) load(user_id, role, generation);
  });
  // The key holds the user id, so two people using the same machine don't read each other's
  // grants.
  auto stored = ref.read(preferencesProvider)->get_json("palvo.authz." + user_id);
  if (stored && stored->is_object()) {
    try {
      return Authz::from(MyAuthz::from_json(*stored));
    } catch (const ApiException&) {
      // A stored copy that does not read is ignored.
    }
  }
  return Authz::none();
}

// Asks the service and puts the outcome in the state. Success is also stored for the next build; a
// 404 falls back to the role's defaults, which are not stored; other failures leave a state with
// the error and no grants. The returned future ends normally in each of these cases.
Future<Done> AuthzNotifier::load(const std::string& user_id, const std::string& role, uint64_t generation) {
  auto alive = ref().alive_flag();
  Container& c = container();
  Future<MyAuthz> answer;
  try {
    answer = c.read(coreApiProvider)->get_my_authz();
  } catch (...) {
    // A call that throws straight away becomes a failed future, so it takes the same way through
    // recover as a failure that comes later.
    answer = Future<MyAuthz>::failed(std::current_exception());
  }
  return answer
      .then([this, alive, &c, user_id, generation](const MyAuthz& record) {
        // Checked again on arrival: the session may have changed, or the notifier ended, while the
        // request was out.
        if (!*alive || generation != generation_) return;
        set_state(Authz::from(record));
        c.read(preferencesProvider)->set_json("palvo.authz." + user_id, record.to_json());
      })
      .recover([this, alive, user_id, role, generation](std::exception_ptr e) {
        if (!*alive || generation != generation_) return Done{};
        const auto* api = as_api_exception(e);
        if (api && api->status() == 404) {
          set_state(Authz::from(defaults_for(role, user_id)));
        } else {
          set_state(Authz::from(std::nullopt, e));
        }
        return Done{};
      });
}

// Loads again under the present generation instead of taking a new one, so a load already out
// stays valid and the later answer wins. No session and a platform session have nothing to ask
// for.
Future<Done> AuthzNotifier::refresh() {
  auto session = container().read(currentSessionProvider);
  if (!session || session->is_platform()) return Future<Done>::ready(Done{});
  return load(session->user.id, session->user.role, generation_);
}

NotifierProvider<AuthzNotifier> authzProvider("authzProvider", [] { return std::make_shared<AuthzNotifier>(); });

// Grants at one branch, with the branch id as key; an empty key asks without a branch. Answers are
// kept through web_cache and count as fresh for 60 seconds.
FutureProvider<Authz> authzAtProvider(
    "authzAtProvider",
    [](Ref& ref) -> Future<Authz> {
      web_cache(ref, 60'000);
      const auto session = ref.watch(currentSessionProvider);
      if (!session) return Future<Authz>::ready(Authz::none());
      if (session->is_platform()) return Future<Authz>::ready(Authz::platform_permissions());
      std::optional<std::string> branch;
      if (!ref.key().empty()) branch = ref.key();
      // A branch that is not one of the person's (the other end of a transfer)
      // grants them nothing: the service refuses to say what they hold there.
      if (branch) {
        const auto mine = ref.watch(branchesProvider);
        // Refused here only once the person's branches are known. Until then the request goes to
        // the service, and the watch builds this again when the list arrives.
        if (mine.value && *mine.value &&
            std::none_of((*mine.value)->begin(), (*mine.value)->end(), [&](const BranchRecord& b) { return b.id == *branch; }))
          return Future<Authz>::ready(Authz::none());
      }
      return ref.read(coreApiProvider)->get_my_authz(branch).then([](const MyAuthz& r) { return Authz::from(r); });
    },
    /*auto_dispose=*/true);

// Watching the user id ties the skip to one person: when someone else signs in, the build runs
// again and the skip is back to false.
bool OnboardingSkipNotifier::build(Ref& ref) {
  ref.watch(currentSessionUserIdProvider);
  return false;
}

NotifierProvider<OnboardingSkipNotifier> onboardingSkippedProvider("onboardingSkippedProvider", [] {
  return std::make_shared<OnboardingSkipNotifier>();
});

// Optional steps count on neither side. With three steps, two of them required and one of those
// done, the result is 1 of 2, whether or not the optional step is done.
OnboardingProgress onboarding_progress(const palvo::api::OnboardingStatus& status) {
  OnboardingProgress p;
  for (const auto& step : status.steps) {
    if (!step.required) continue;
    ++p.required;
    if (step.done) ++p.done;
  }
  return p;
}

// The key is the org id. Watching the epoch of the org's onboarding path makes a change of that
// epoch read the status again.
FutureProvider<palvo::api::OnboardingStatus> onboardingStatusProvider(
    "onboardingStatusProvider",
    [](Ref& ref) -> Future<palvo::api::OnboardingStatus> {
      web_cache(ref);
      const std::string org = ref.key();
      ref.watch(realtimeEpochProvider, "/orgs/" + org + "/onboarding");
      return ref.read(apiProvider)->orgs().get_onboarding(org);
    },
    /*auto_dispose=*/true);

// Three answers: true, false, or none when the question doesn't arise (no org, no session, another
// role, skipped) or the status isn't known. The early return comes before the status is watched,
// so those cases send no request.
Provider<std::optional<bool>> onboardingCompletedProvider("onboardingCompletedProvider",
                                                          [](Ref& ref) -> std::optional<bool> {
                                                            const auto org = ref.watch(orgIdProvider);
                                                            const auto session = ref.watch(currentSessionProvider);
                                                            if (!org || !session || session->user.role != "org_admin" ||
                                                                ref.watch(onboardingSkippedProvider))
                                                              return std::nullopt;
                                                            const auto status =
                                                                ref.watch(onboardingStatusProvider, *org);
                                                            if (!status.value || status.error) return std::nullopt;
                                                            return status.value->completed;
                                                          });

// Only a definite false sends the person to onboarding. None is not equal to false, so a status
// that is loading or failed keeps them where they are.
Provider<bool> sendsToOnboardingProvider("sendsToOnboardingProvider", [](Ref& ref) {
  const auto session = ref.watch(currentSessionProvider);
  if (!session || session->user.role != "org_admin" || ref.watch(onboardingSkippedProvider)) return false;
  return ref.watch(onboardingCompletedProvider) == std::optional<bool>(false);
});

namespace {
// Runs during static initialisation and must stay below both providers: objects in one source file
// are built in the order they are written. Giving no delay means no retry.
const bool kPerBranchAndOnboardingOptOut = [] {
  auto never = [](int, std::exception_ptr) -> std::optional<int64_t> { return std::nullopt; };
  authzAtProvider.set_retry(never);
  onboardingStatusProvider.set_retry(never);
  return true;
}();
}  // namespace

// The hook is needed for authzProvider because its build, unlike those that call web_cache,
// doesn't watch the reconnects.
void register_permissions(Container& c) {
  // Back online: the grants and the onboarding state are read again.
  c.read(backOnlineHooksProvider)->hooks.push_back([](Container& container) {
    // Tested first so that coming back online refreshes only a notifier already in use.
    if (container.exists(authzProvider)) container.notifier(authzProvider).refresh();
    container.invalidate(onboardingCompletedProvider);
  });
}

// Goes from the most exact wording to the least: full disk, a worded code, a 403 without code, the
// service's own message, then the status. A machine message with a status not listed, such as 418,
// ends at the general sentence, as does an error that is not an ApiException.
std::string error_message(const std::exception_ptr& error, const Words& words) {
  if (is_disk_full(error)) return words.text("errors.diskFull", "The disk is full, so this couldn't be saved.");
  if (const auto* e = as_api_exception(error)) {
    // A refusal the tables word reads in the user's language, filled with the
    // values the service sent with it; the service's own sentence is English.
    if (e->code() && !e->code()->empty() && words.exists("errors.codes." + *e->code())) {
      // Stays an empty object unless the details hold a vars object, so the wording receives an
      // object in either case.
      Json vars = Json::object();
      if (e->details() && e->details()->is_object()) {
        if (const Json* v = e->details()->find("vars"); v != nullptr && v->is_object()) vars = *v;
      }
      return words.text("errors.codes." + *e->code(), *e->code(), vars);
    }
    // A refusal for lack of a right without a code says only that ("Not
    // assigned to this branch" is the service's English).
    if (e->status() == 403 && (!e->code() || e->code()->empty()))
      return words.text("errors.unauthorized", "You don't have permission to do this.");
    const bool machine = palvo::text::is_machine_words(e->message());
    if (!e->message().empty() && !machine) return e->message();
    // A database's or a decoder's words are said by the status instead.
    if (machine) {
      const int status = e->status();
      if (status == 400 || status == 422) return words.text("errors.validation", "Check the entries.");
      if (status == 404) return words.text("errors.notFound", "Not found.");
      if (status == 409) return words.text("errors.conflict", "Conflict.");
      if (status >= 500) return words.text("errors.server", "Server error.");
    }
  }
  return words.text("errors.unknown", "An unexpected error occurred.");
}

// Goes by the status alone, so it also holds for the exceptions refused_read_unless_any makes.
bool is_refused_by_right(const std::exception_ptr& error) {
  const auto* e = as_api_exception(error);
  return e && e->status() == 403;
}

namespace {
// Guards the watcher below. Both live in functions, so they are built on first use and don't
// depend on the order in which source files are initialised.
std::mutex& refused_reads_mutex() {
  static std::mutex m;
  return m;
}
RefusedReadWatcher& refused_reads_watcher() {
  static RefusedReadWatcher w;
  return w;
}
}  // namespace

// Replaces the one watcher there is; an empty function turns the telling off.
void watch_refused_reads(RefusedReadWatcher watcher) {
  std::lock_guard lock(refused_reads_mutex());
  refused_reads_watcher() = std::move(watcher);
}

// Returns the refusal for the caller to fail with, or nothing when the read may go ahead. Before
// the grants are loaded nothing is refused, and the service decides. Watching authzProvider makes
// the caller build again when the grants change.
std::optional<std::exception_ptr> refused_read_unless_any(Ref& ref, const std::vector<std::string>& capabilities) {
  const Authz authz = ref.watch(authzProvider);
  if (!authz.loaded() || authz.can_any(capabilities)) return std::nullopt;
  // With several capabilities only the first is named, to the watcher and in the message.
  const std::string key = capabilities.empty() ? std::string() : capabilities.front();
  {
    std::lock_guard lock(refused_reads_mutex());
    // Called with the mutex held, and std::mutex can't be locked twice by one thread: a watcher
    // must not call watch_refused_reads or cause another refused read.
    if (refused_reads_watcher()) refused_reads_watcher()(key);
  }
  return std::make_exception_ptr(ApiException(403, std::nullopt, "Forbidden: this read needs " + key));
}

std::optional<std::exception_ptr> refused_read(Ref& ref, const std::string& capability) {
  return refused_read_unless_any(ref, {capability});
}

// True when the service refused with one of these codes, which say that the thing acted on has
// already been decided, taken or changed. It goes by the code, whatever the status.
bool is_stale_refusal(const std::exception_ptr& error) {
  static const std::set<std::string> codes = {
      "REQUEST_ALREADY_DECIDED", "ALREADY_DECIDED",     "FLAG_HANDLED",         "ALREADY_CLAIMED",
      "CLAIM_ALREADY_DECIDED",   "NO_PENDING_CLAIM",    "SWAP_STALE",           "SUGGESTION_STALE",
      "NO_CLAIM_WAITING",        "NO_SWAP_WAITING",     "NO_SWAP_TO_CANCEL",    "OPEN_SHIFT_CLOSED",
      "NO_COVER_WAITING",        "NO_OVERTIME_WAITING", "PAYSLIP_ALREADY_PAID", "TRANSFER_CHANGED",
      "TRANSFER_STEP_NOT_OPEN"};
  const auto* e = as_api_exception(error);
  return e && e->code() && codes.count(*e->code()) != 0;
}

}  // namespace palvo::app
