/*
 * Keeps, for one organisation at a time, what list pages held: their values, route queries, page
 * buckets and the location a detail page was opened from. Reads and writes of DashListMemory go
 * through current() first, which empties everything once the organisation differs. Values and
 * queries carry the branch they were written in, so a reader learns whether it still matches.
 * RememberedState ties a page to one key: init restores it, set_state changes and saves it, and a
 * change of organisation or branch restores it again with less.
 */
#include "palvo/app/listmem/list_memory.h"

#include "palvo/app/services/scope.h"

#include <algorithm>
#include <stdexcept>

namespace palvo::app {
namespace {
// With neither mark present the whole text is kept; "/sell/orders?page=2" gives "/sell/orders".
std::string path_of(const std::string& location) {
  return location.substr(0, location.find_first_of("?#"));
}
}  // namespace

std::optional<std::string> DashMemo::string(const std::string& key) const {
  auto text = get<std::string>(key);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::optional<InventoryScope> DashMemo::enum_or_null(const std::string& key) const {
  auto text = get<std::string>(key);
  if (!text) return std::nullopt;
  if (*text == "branch") return InventoryScope::Branch;
  if (*text == "org") return InventoryScope::Org;
  return std::nullopt;
}

// An unknown list makes nothing stale, but a known empty list makes any selection stale.
bool dash_stale(const std::optional<std::string>& selected, const std::optional<std::vector<std::string>>& current) {
  if (!selected || !current) return false;
  return std::find(current->begin(), current->end(), *selected) == current->end();
}

// Must run before a map is touched: it may clear them all, which would lose a new entry or leave a
// reference into lists_ dangling. A branch change clears nothing.
std::optional<std::string> DashListMemory::current() {
  const ScopeNow now = scope_();
  if (bound_ && now.org_id == org_) return now.branch_id;
  clear();
  org_ = now.org_id;
  bound_ = true;
  return now.branch_id;
}

void DashListMemory::remember(const std::string& key, const MemoValues& values) {
  auto branch = current();
  lists_[key] = Remembered{values, std::move(branch)};
}

// Several states can share a key, so only owned names are erased first. With owned {filter,
// section} and values {filter}, section goes and another state's tab stays. The last writer sets
// the branch for the whole entry.
void DashListMemory::remember_part(const std::string& key, const std::set<std::string>& owned,
                                   const MemoValues& values) {
  auto branch = current();
  Remembered& entry = lists_[key];
  for (const auto& name : owned) entry.values.erase(name);
  for (const auto& [name, value] : values) entry.values[name] = value;
  entry.branch = std::move(branch);
}

DashMemo DashListMemory::recall(const std::string& key) {
  auto branch = current();
  auto it = lists_.find(key);
  if (it == lists_.end()) return DashMemo::empty();
  return DashMemo(it->second.values, it->second.branch == branch);
}

void DashListMemory::remember_query(const std::string& path, const std::map<std::string, std::string>& query) {
  auto branch = current();
  MemoValues values;
  for (const auto& [k, v] : query) values.emplace(k, v);
  queries_[path] = Remembered{std::move(values), std::move(branch)};
}

std::optional<std::pair<std::map<std::string, std::string>, bool>> DashListMemory::recall_query(
    const std::string& path) {
  auto branch = current();
  auto it = queries_.find(path);
  if (it == queries_.end()) return std::nullopt;
  std::map<std::string, std::string> query;
  for (const auto& [k, v] : it->second.values) {
    if (const auto* s = std::get_if<std::string>(&v)) query.emplace(k, *s);
  }
  return std::make_pair(std::move(query), it->second.branch == branch);
}

std::shared_ptr<PageBucket> DashListMemory::bucket_for(const std::string& path) {
  current();
  auto& bucket = buckets_[path];
  if (!bucket) bucket = std::make_shared<PageBucket>();
  return bucket;
}

// Chains collapse as they are recorded: going from a list to order 9 to customer 4 copies order
// 9's entry to customer 4, so back leads to the list.
void DashListMemory::opened_from(const std::string& detail_path, const std::string& location) {
  current();
  const std::string here = path_of(location);
  if (here == detail_path) return;
  auto earlier = opened_from_.find(here);
  opened_from_[detail_path] = earlier != opened_from_.end() ? earlier->second : location;
}

std::string DashListMemory::back_target(const std::string& detail_path, const std::string& fallback) {
  current();
  auto it = opened_from_.find(detail_path);
  return it != opened_from_.end() ? it->second : fallback;
}

void DashListMemory::clear() {
  lists_.clear();
  queries_.clear();
  buckets_.clear();
  opened_from_.clear();
}

Provider<std::shared_ptr<DashListMemory>> dashListMemoryProvider("dashListMemoryProvider", [](Ref& ref) {
  // Uses read, not watch: watching would rebuild this provider on a scope change and replace the
  // memory, losing values that should outlive a branch change.
  Container* container = &ref.container();
  return std::make_shared<DashListMemory>([container] {
    ScopeNow now;
    now.branch_id = container->read(scopeProvider).branch_id;
    now.org_id = container->read(orgIdProvider);
    return now;
  });
});

NotifierProvider<RouterLocationNotifier> routerLocationProvider("routerLocationProvider", [] {
  return std::make_shared<RouterLocationNotifier>();
});

void dash_opened_from(Container& container, const std::string& target_location) {
  const std::string here = container.read(routerLocationProvider);
  if (here.empty()) return;
  container.read(dashListMemoryProvider)->opened_from(path_of(target_location), here);
}

std::string dash_back_target(Container& container, const std::string& detail_path, const std::string& fallback) {
  return container.read(dashListMemoryProvider)->back_target(path_of(detail_path), fallback);
}

RememberedState::RememberedState(std::string memory_key, std::function<MemoValues()> remembered_values,
                                 std::function<void(const DashMemo&)> restore_remembered)
    : key_(std::move(memory_key)), values_(std::move(remembered_values)), restore_(std::move(restore_remembered)) {}

// Callbacks share the flag, so one that still runs after this object is gone sees false and
// returns before using this.
RememberedState::~RememberedState() {
  *alive_ = false;
  for (auto& s : subscriptions_) s.cancel();
}

void RememberedState::init(std::shared_ptr<DashListMemory> memory) {
  if (memory_) throw std::logic_error("the remembered state of " + key_ + " is already initialised");
  memory_ = std::move(memory);
  restore_(memory_->recall(key_));
}

void RememberedState::init(Container& container) {
  init(container.read(dashListMemoryProvider));
  auto alive = alive_;
  auto org = std::make_shared<std::optional<std::string>>(container.read(orgIdProvider));
  subscriptions_.push_back(container.listen(orgIdProvider, [this, alive, org](const std::optional<std::string>& now) {
    if (!*alive || now == *org) return;
    *org = now;
    organisation_changed();
  }));
  // Holds the last branch seen, so a scope notification with the same branch does not make the
  // page drop its selection.
  auto branch = std::make_shared<std::optional<std::string>>(container.read(scopeProvider).branch_id);
  subscriptions_.push_back(container.listen(scopeProvider, [this, alive, branch](const ScopeState& now) {
    if (!*alive || now.branch_id == *branch) return;
    *branch = now.branch_id;
    branch_changed();
  }));
}

void RememberedState::set_state(const std::function<void()>& change) {
  change();
  remember_now();
}

// owned_ gathers the names this object has written so far, so one written earlier and absent now
// is erased.
void RememberedState::remember_now() {
  if (!memory_) throw std::logic_error("the remembered state of " + key_ + " is not initialised");
  MemoValues values = values_();
  for (const auto& [name, value] : values) owned_.insert(name);
  memory_->remember_part(key_, owned_, values);
}

void RememberedState::organisation_changed() {
  set_state([this] { restore_(DashMemo::empty()); });
}

// values_() runs before restore_ alters the fields. The false flag tells the page to keep only
// what suits any branch, and the save then records the result under the current one.
void RememberedState::branch_changed() {
  set_state([this] { restore_(DashMemo(values_(), false)); });
}

}  // namespace palvo::app
