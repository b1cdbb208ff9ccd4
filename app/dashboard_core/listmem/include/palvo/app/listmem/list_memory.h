#pragma once
// What the user had set on a list page (tab, filters, search, page, selected
// section), kept for the program's life per organisation, so that leaving a
// page and coming back restores it. Each entry remembers the branch in scope
// when it was saved, so a page can drop branch-bound choices after a branch
// change. Also keeps route queries, one page-storage bucket per route and the
// back targets of detail pages. Nothing is written to disk.
//
// UI thread only; no locking.

#include "palvo/app/state/container.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace palvo::app {

// Texts (enumeration names too), integers, booleans and reals.
using MemoValue = std::variant<std::string, int64_t, bool, double>;
using MemoValues = std::map<std::string, MemoValue>;

enum class InventoryScope { Branch, Org };

// What a page gets back from the memory.
class DashMemo {
 public:
  DashMemo() = default;
  DashMemo(MemoValues values, bool same_scope) : values_(std::move(values)), same_scope_(same_scope) {}
  static DashMemo empty() { return DashMemo(); }

  const MemoValues& values() const { return values_; }
  // True when saved under the branch in scope now, or when nothing was saved.
  bool same_scope() const { return same_scope_; }

  // The stored value when it has type T; a value of another kind counts as absent.
  template <typename T>
  std::optional<T> get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
  }
  template <typename T>
  T get_or(const std::string& key, T fallback) const {
    return get<T>(key).value_or(std::move(fallback));
  }
  // The stored text; none when absent, not a text or empty.
  std::optional<std::string> string(const std::string& key) const;
  // The value whose name equals the stored text, in the order given, else the fallback.
  template <typename E>
  E enum_or(const std::string& key, const std::vector<std::pair<E, std::string>>& named, E fallback) const {
    auto text = get<std::string>(key);
    if (!text) return fallback;
    for (const auto& [value, name] : named) {
      if (name == *text) return value;
    }
    return fallback;
  }
  std::optional<InventoryScope> enum_or_null(const std::string& key) const;

 private:
  MemoValues values_;
  bool same_scope_ = true;
};

// True when a selected id is no longer among the current ids (false when either is none).
bool dash_stale(const std::optional<std::string>& selected, const std::optional<std::vector<std::string>>& current);

// A page's scratch storage (scroll positions and the like).
struct PageBucket {
  std::map<std::string, std::any> values;
};

struct ScopeNow {
  std::optional<std::string> branch_id;
  std::optional<std::string> org_id;
};

class DashListMemory {
 public:
  using ScopeReader = std::function<ScopeNow()>;
  explicit DashListMemory(ScopeReader scope) : scope_(std::move(scope)) {}

  // Keeps a copy of the values under the key, in place of what it held.
  void remember(const std::string& key, const MemoValues& values);
  // The same for one of several view-models of a page that share its key
  // (a page's tabs and each tab's list): the names in `owned` are replaced by
  // `values` (an owned name that `values` leaves out is dropped), the names
  // the others wrote stay.
  void remember_part(const std::string& key, const std::set<std::string>& owned, const MemoValues& values);
  DashMemo recall(const std::string& key);
  void remember_query(const std::string& path, const std::map<std::string, std::string>& query);
  std::optional<std::pair<std::map<std::string, std::string>, bool>> recall_query(const std::string& path);
  std::shared_ptr<PageBucket> bucket_for(const std::string& path);
  // Records where a detail page returns to; `location` is a path with its query.
  void opened_from(const std::string& detail_path, const std::string& location);
  std::string back_target(const std::string& detail_path, const std::string& fallback);
  void clear();

 private:
  struct Remembered {
    MemoValues values;
    std::optional<std::string> branch;
  };
  // Reads the scope; forgets everything when the organisation changed.
  std::optional<std::string> current();

  ScopeReader scope_;
  std::optional<std::string> org_;
  bool bound_ = false;
  std::map<std::string, Remembered> lists_;
  std::map<std::string, Remembered> queries_;
  std::map<std::string, std::shared_ptr<PageBucket>> buckets_;
  std::map<std::string, std::string> opened_from_;
};

// The one memory of the container; its scope reader reads the branch of
// scopeProvider and orgIdProvider at each call.
extern Provider<std::shared_ptr<DashListMemory>> dashListMemoryProvider;

// Where the router is now (path and query; empty before the first page), and
// how to ask it to go elsewhere. The router keeps both current; nothing else
// sets them.
class RouterLocationNotifier final : public Notifier<std::string> {
 public:
  std::string build(Ref&) override { return {}; }
  void set(const std::string& location) { set_state(location); }
  // Installed by the router (`owner`); the latest router wins, and only the
  // router that installed the navigator takes it away again.
  void set_navigator(const void* owner, std::function<void(const std::string&)> go) {
    owner_ = owner;
    go_ = std::move(go);
  }
  void clear_navigator(const void* owner) {
    if (owner != owner_) return;
    owner_ = nullptr;
    go_ = nullptr;
  }
  // Asks the router to go to `location`; false when there is no router.
  bool go(const std::string& location) const {
    if (!go_) return false;
    go_(location);
    return true;
  }

 private:
  const void* owner_ = nullptr;
  std::function<void(const std::string&)> go_;
};
extern NotifierProvider<RouterLocationNotifier> routerLocationProvider;

// Detail pages and where they were opened from. A screen calls
// dash_opened_from just before it navigates to a detail page; the detail
// page's back action goes to dash_back_target.
// Records that the page at the target's path was opened from the router's
// current location (or from that location's own origin); nothing while the
// router has no location.
void dash_opened_from(Container& container, const std::string& target_location);
std::string dash_back_target(Container& container, const std::string& detail_path, const std::string& fallback);

// The page side: restores a page's values when it starts, saves them after
// every change, and resets them when the organisation or the branch changes.
// The owner (a view-model) supplies its key, its current values and how to
// restore from a memo; it calls init() once and routes changes through set_state().
class RememberedState {
 public:
  RememberedState(std::string memory_key, std::function<MemoValues()> remembered_values,
                  std::function<void(const DashMemo&)> restore_remembered);
  ~RememberedState();
  RememberedState(const RememberedState&) = delete;
  RememberedState& operator=(const RememberedState&) = delete;

  // Takes the memory and restores; a second call throws std::logic_error.
  void init(std::shared_ptr<DashListMemory> memory);
  // As init, with the container's memory, and listens to the organisation and branch in scope.
  void init(Container& container);
  void set_state(const std::function<void()>& change);
  void remember_now();

  // What the listeners do.
  void organisation_changed();  // every field back to its default
  void branch_changed();        // keeps filters, drops branch-bound choices

 private:
  std::string key_;
  std::function<MemoValues()> values_;
  std::function<void(const DashMemo&)> restore_;
  std::shared_ptr<DashListMemory> memory_;
  // Every name this state has written: the part of the key's entry it owns.
  std::set<std::string> owned_;
  std::vector<Subscription> subscriptions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace palvo::app
