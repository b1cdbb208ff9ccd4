/*
 * Counts how often staff paths are declared stale and makes the shared team reads follow those
 * counts. A declaration goes through bump(), which raises a count in the notifier's state and then
 * tells the realtime bus; what others put on the bus arrives through the listener set up in
 * build(). A read calls watch_staff_path() in its body, so a higher sum for its path runs it
 * again. The remaining functions decide when a returning page is due for a reload and how a failed
 * one is told, with a log of recent toasts kept in the container.
 */
#include "team_reads.h"
#include "team_calls.h"
#include "palvo/app/team/team_text.h"

#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/offline.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/json.h"

namespace palvo::app::team {

bool key_under(const std::string& path, const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    if (path == k) return true;
    // The size test comes first so that path[k.size()] exists; the slash then keeps
    // "/staff/employees" from covering "/staff/employees2".
    if (path.size() > k.size() && path.compare(0, k.size(), k) == 0 && path[k.size()] == '/') return true;
  }
  return false;
}

// With "/staff" counted once as a prefix and "/staff/employees" twice as a key, the employees path
// sums to 3 and "/staff/departments" to 1.
int64_t StaffRevisions::revision_of(const std::string& path) const {
  int64_t sum = 0;
  for (const auto& [prefix, count] : prefixes)
    if (path.rfind(prefix, 0) == 0) sum += count;
  for (const auto& [key, count] : keys)
    if (key_under(path, {key})) sum += count;
  return sum;
}

StaffRevisions StaffRevisionsNotifier::build(Ref& ref) {
  // Declarations made elsewhere (a screen's write, a live event) reach the bus
  // only: they count here as prefixes, so the team reads follow them through
  // their revision alone and never fetch twice for one declaration.
  if (auto bus = ref.watch(realtimeBusProvider)) {
    ref.keep(bus->invalidations().listen([this](const std::vector<std::string>& prefixes) {
      // bump() has already counted what it puts on the bus itself, so its own echo is dropped
      // here; otherwise one declaration would raise the revision twice.
      if (telling_bus_ || !has_state()) return;
      // All prefixes of one event go into one copy, so the state is set once per event.
      StaffRevisions next = state();
      for (const auto& p : prefixes) ++next.prefixes[p];
      set_state(std::move(next));
    }));
  }
  return {};
}

void StaffRevisionsNotifier::refetch(const std::vector<std::string>& paths) {
  if (paths.empty()) {
    bump(kStaffPath, true);
    return;
  }
  for (const auto& p : paths) bump(p, true);
}

void StaffRevisionsNotifier::invalidate_prefix(const std::string& prefix) { bump(prefix, false); }

void StaffRevisionsNotifier::bump(const std::string& path, bool exact) {
  if (!has_state()) return;
  StaffRevisions next = state();
  ++(exact ? next.keys : next.prefixes)[path];
  set_state(std::move(next));
  // Reads outside these revisions that key on the same path read again too.
  telling_bus_ = true;
  // A std::exception from the bus stops here, so that the flag still comes down afterwards; left
  // up, it would make the listener ignore what others declare later.
  try {
    if (auto bus = container().read(realtimeBusProvider)) bus->invalidate({path});
  } catch (const std::exception&) {
  }
  telling_bus_ = false;
}

NotifierProvider<StaffRevisionsNotifier> staffRevisionsProvider(
    "staffRevisionsProvider", [] { return std::make_shared<StaffRevisionsNotifier>(); }, /*auto_dispose=*/false);

Provider<int64_t> staffPathRevisionProvider(
    "staffPathRevisionProvider",
    [](Ref& ref) -> int64_t { return ref.watch(staffRevisionsProvider).revision_of(ref.key()); },
    /*auto_dispose=*/true);

int64_t watch_staff_path(Ref& ref, const std::string& path) { return ref.watch(staffPathRevisionProvider, path); }

bool due_on_return(Container* container, std::optional<int64_t>& loaded_at_ms) {
  if (container == nullptr || !loaded_at_ms) return false;
  const int64_t now = container->clock().now_ms();
  if (now - *loaded_at_ms < 30'000) return false;
  // The stamp moves on before any reload has answered: after a load at 0 ms, a return at 30,000 is
  // due and one at 45,000 is not.
  loaded_at_ms = now;
  return true;
}

// Two errors are the same when they point to the same exception object, so a second throw with
// equal content counts as new. The error is stored before the tests: one first seen during a retry
// is no longer new when it is reported again afterwards. A null error clears the memory.
bool RefreshFailureWatch::is_new_failure(const std::exception_ptr& error, bool has_value, bool retrying) {
  const std::exception_ptr before = last_;
  last_ = error;
  if (!error || !has_value || retrying) return false;
  return error != before;
}

std::string refresh_failure_kind(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiException& e) {
    if (e.status() == 429) return "kelmo-refresh-429";
  } catch (...) {
  }
  return "kelmo-refresh-failed";
}

namespace {
struct ShownToast {
  int handle = 0;
  int64_t at_ms = 0;
};
using ToastLog = std::map<std::string, ShownToast>;
// The log belongs to the container rather than to a screen, so a failure on one screen can replace
// the toast another one raised.
Provider<std::shared_ptr<ToastLog>> refreshToastLogProvider("refreshToastLogProvider",
                                                            [](Ref&) { return std::make_shared<ToastLog>(); });
constexpr int64_t kToastMs = 4000;  // how long a toast stays by itself
}  // namespace

void show_refresh_failure(const QObject* screen, Container* container, RefreshFailureWatch& watch,
                          const std::exception_ptr& error, bool has_value, bool retrying) {
  // is_new_failure() has to run first, because it also records the error, even when there is no
  // container to show it with.
  if (!watch.is_new_failure(error, has_value, retrying) || container == nullptr) return;
  auto sink = notice_sink_for(screen, container);
  if (!sink) return;
  auto log = container->read(refreshToastLogProvider);
  const std::string kind = refresh_failure_kind(error);
  const int64_t now = container->clock().now_ms();
  if (auto it = log->find(kind); it != log->end()) {
    // An older toast has already left by itself, so only its log entry is dropped.
    if (now - it->second.at_ms < kToastMs) sink->dismiss(it->second.handle);
    log->erase(it);
  }
  const int handle = sink->shown(NoticeKind::Error, QString::fromStdString(team_error_text(error, container)));
  (*log)[kind] = ShownToast{handle, now};
}

bool failure_shown(bool has_value, bool has_error, bool retrying, const std::exception_ptr& error) {
  return has_error && !retrying && !(has_value && is_offline_error(error));
}

std::string EmployeesKey::key_text() const {
  json::Value v = json::Value::object();
  // An absent filter is written as an empty json::Value, not as an empty text, so "no department"
  // and a department with an empty id keep separate keys.
  v.add("department_id", department_id ? json::Value(*department_id) : json::Value());
  v.add("org_id", org_id);
  v.add("status", status ? json::Value(*status) : json::Value());
  return json::write(v);
}

// The organisation is not passed to the call; it is in the key so that the lists of two
// organisations are never held as one.
FutureFamily<EmployeesKey, std::vector<api::Employee>> employeesListProvider(
    "employeesListProvider", [](Ref& ref, const EmployeesKey& k) {
      web_cache(ref);
      watch_staff_path(ref, kEmployeesPath);
      return ref.read(apiProvider)->staff().list_employees(k.department_id, k.status);
    });

FutureFamily<OrgKey, std::vector<api::Department>> staffDepartmentsProvider(
    "staffDepartmentsProvider", [](Ref& ref, const OrgKey& /*org*/) {
      web_cache(ref);
      watch_staff_path(ref, kDepartmentsPath);
      return ref.read(apiProvider)->staff().list_departments();
    });

void warm_employees(Container& container, const std::string& org_id) {
  if (org_id.empty()) return;
  // Both filters stay empty, since any other key would warm a different list.
  prefetch(container, employeesListProvider, EmployeesKey{.org_id = org_id, .department_id = {}, .status = {}});
  prefetch(container, staffDepartmentsProvider, OrgKey{org_id});
}

}  // namespace palvo::app::team
