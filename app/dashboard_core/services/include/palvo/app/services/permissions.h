#pragma once
// What the signed-in person may see and do: capability keys, keys that need a
// manager, keys valid in every branch, limits, owner and platform flags. Read
// from the service, kept per user in the preferences, and replaced by the
// role's defaults when the service keeps no record for the user.

#include "palvo/api/api_model.h"
#include "palvo/api/orgs_api.h"
#include "palvo/app/services/words.h"
#include "palvo/app/state/container.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app {

// The service's permission record (GET "/authz/me").
struct MyAuthz {
  std::vector<std::string> ask_manager;
  std::optional<std::string> branch_id;
  std::vector<std::string> capabilities;
  int64_t epoch = 0;
  std::optional<std::vector<std::string>> everywhere;
  Json limits = Json::object();  // key -> limits of that key
  bool owner = false;
  bool platform = false;
  std::vector<std::string> role_kinds;
  int64_t spec_version = 0;
  std::string user_id;

  // Strict reading; a wrong shape is a "decode" ApiException.
  static MyAuthz from_json(const Json& object);
  Json to_json() const;
};

class Authz {
 public:
  Authz();  // not loaded, no rights
  static Authz from(std::optional<MyAuthz> record, std::exception_ptr error = nullptr);
  static Authz none() { return from(std::nullopt); }
  static Authz platform_permissions();

  bool loaded() const { return s_->loaded; }
  bool platform() const { return s_->platform; }
  bool owner() const { return s_->owner; }
  const std::vector<std::string>& role_kinds() const { return s_->role_kinds; }
  std::exception_ptr error() const { return s_->error; }
  const std::optional<MyAuthz>& record() const { return s_->record; }

  bool can(const std::string& key) const { return s_->platform || s_->capabilities.count(key) != 0; }
  bool can_any(const std::vector<std::string>& keys) const;
  bool can_everywhere(const std::string& key) const;
  bool can_ask() const;
  // The limits of "hr.deductions.create"; none for a platform user.
  std::optional<Json> limits_of() const;

  friend bool operator==(const Authz& a, const Authz& b) {
    if (a.s_ == b.s_) return true;
    const State& x = *a.s_;
    const State& y = *b.s_;
    return x.loaded == y.loaded && x.platform == y.platform && x.owner == y.owner && x.role_kinds == y.role_kinds &&
           x.capabilities == y.capabilities && x.ask == y.ask && x.everywhere == y.everywhere &&
           x.limits == y.limits && x.error == y.error;
  }

 private:
  // Made once and never changed: every screen keeps a copy of the user's
  // permissions, so a copy shares them rather than copying the sets.
  struct State {
    bool loaded = false;
    bool platform = false;
    bool owner = false;
    std::vector<std::string> role_kinds;
    std::set<std::string> capabilities;
    std::set<std::string> ask;
    std::optional<std::set<std::string>> everywhere;
    Json limits = Json::object();
    std::exception_ptr error;
    std::optional<MyAuthz> record;
  };
  explicit Authz(std::shared_ptr<const State> s) : s_(std::move(s)) {}
  std::shared_ptr<const State> s_;
};

// The role's default record (none for an empty role).
std::optional<MyAuthz> defaults_for(const std::string& role, const std::string& user_id);

class AuthzNotifier final : public Notifier<Authz> {
 public:
  Authz build(Ref& ref) override;
  // Reloads from the service (a signed-in user who is not platform staff).
  Future<Done> refresh();

 private:
  Future<Done> load(const std::string& user_id, const std::string& role, uint64_t generation);
  uint64_t generation_ = 0;
};

extern NotifierProvider<AuthzNotifier> authzProvider;
// The permissions at one branch (family keyed by branch id; "" for none), fresh for 60 s.
extern FutureProvider<Authz> authzAtProvider;

// Whether the signed-in user skipped onboarding in this run (forgotten when the user changes).
class OnboardingSkipNotifier final : public Notifier<bool> {
 public:
  bool build(Ref& ref) override;
  void skip() { set_state(true); }
};
extern NotifierProvider<OnboardingSkipNotifier> onboardingSkippedProvider;
// The organisation's onboarding status (family keyed by organisation id):
// the "completed" flag the redirect reads and the checklist's steps the home
// page's setup nudge counts, from one read.
extern FutureProvider<palvo::api::OnboardingStatus> onboardingStatusProvider;
// The checklist's progress as every screen tells it (the onboarding page's
// readiness, the home page's setup nudge): the required steps the status
// reports done, out of the required steps.
struct OnboardingProgress {
  int done = 0;
  int required = 0;
};
OnboardingProgress onboarding_progress(const palvo::api::OnboardingStatus& status);
// For an organisation admin who has not skipped: the flag; otherwise none.
extern Provider<std::optional<bool>> onboardingCompletedProvider;
// True when the router sends the user to onboarding (the flag is exactly false).
extern Provider<bool> sendsToOnboardingProvider;

// The message of an error for the user: the words of its code ("errors.codes."
// + code, filled from its "vars") when the tables have them; a 403 without a
// code as "errors.unauthorized"; else an ApiException's own message, else
// "errors.unknown".
std::string error_message(const std::exception_ptr& error, const Words& words);

// Wires the permissions into a container: their reload when the service is
// reached again after saved answers were shown. Boot calls it once per container.
void register_permissions(Container& c);
// A refusal that means the action was already taken elsewhere (reload, not fail).
bool is_stale_refusal(const std::exception_ptr& error);
// A read refused because the user lacks the right to it (403): the screen
// shows that it is not theirs to see, not a failure to retry nor a blank.
bool is_refused_by_right(const std::exception_ptr& error);

// For a read of the service that asks `capability` of the caller: the same
// refusal (403, as is_refused_by_right() reads it), made here without asking
// the service, once the signed-in person's permissions are known not to hold
// it (watched, so the read is made when they change); none while they are not
// known, or hold it. A screen shows what it shows for a refused read, and the
// service is never asked what it would refuse.
//
//   if (auto no = refused_read(ref, "inventory.waste.read")) return Future<T>::failed(*no);
std::optional<std::exception_ptr> refused_read(Ref& ref, const std::string& capability);
std::optional<std::exception_ptr> refused_read_unless_any(Ref& ref, const std::vector<std::string>& capabilities);
// Told the capability of each read refused_read() refuses, as it refuses it
// (from the thread that evaluates the read): such a read never reaches the
// service, so the service's log of refusals does not hold it. One watcher at
// a time; an empty one stops the telling.
using RefusedReadWatcher = std::function<void(const std::string& capability)>;
void watch_refused_reads(RefusedReadWatcher watcher);

}  // namespace palvo::app
