#include "groups/groups_page_model.h"
#include "groups/group_usage_model.h"

#include "palvo/app/catalog/group_model.h"
#include "palvo/app/catalog/menu_text.h"

#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QVariantMap>

#include <functional>
#include <memory>

namespace palvo::app::menu {

namespace {
Json count_args(int64_t n) {
  Json a = Json::object();
  a.add("count", n);
  return a;
}
}  // namespace

GroupsPageModel::GroupsPageModel(QObject* parent) : MenuScreenModel(parent) {
  connect(this, &ScreenModel::languageChanged, this, &GroupsPageModel::rebuild);
}

const std::vector<api::GroupOut>& GroupsPageModel::shown() const {
  static const std::vector<api::GroupOut> kNone;
  if (optimistic_) return *optimistic_;
  return loaded_ ? *loaded_ : kNone;
}

void GroupsPageModel::reload() {
  used_.clear();
  followed_.clear();
  if (org().empty()) return;
  watch(modifierGroupsProvider, GroupListKey{.include_inactive = true, .org_id = org()},
        [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
          if (!v.has_value()) return;
          loaded_ = shared_groups(*v.value);
          // A reloaded list replaces the order shown once no reorder is being written.
          if (!reordering_) optimistic_.reset();
          for (const auto& g : *loaded_) {
            if (!followed_.insert(g.id).second) continue;
            follow(groupUsageProvider, g.id, [this, id = g.id](const AsyncValue<std::vector<api::GroupUsageItem>>& u) {
              if (!u.has_value()) return;
              used_[id] = u.value->size();
              rebuild();
            });
          }
          rebuild();
        });
}

void GroupsPageModel::rebuild() {
  rows_.clear();
  const auto& list = shown();
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& g = list[i];
    const auto [pick_key, pick_count] = pick_badge(g);
    const auto used = used_.find(g.id);
    QVariantMap row{
        {"id", QString::fromStdString(g.id)},
        {"name", QString::fromStdString(g.name)},
        {"nameAr", QString::fromStdString(ar_of(&g.name_translations))},
        {"pick", qtext(pick_key, pick_count ? count_args(*pick_count) : Json::object())},
        {"effect", qtext(effect_badge_key(g))},
        {"effectFilled", group_swaps(g)},
        {"optionCount", qtext("menu.groups.optionCount", count_args(static_cast<int64_t>(g.options.size())))},
        {"active", g.is_active},
        {"usedOn", used == used_.end() ? QString() : qtext("menu.groups.usedOn", count_args(static_cast<int64_t>(used->second)))},
        {"first", i == 0},
        {"last", i + 1 == list.size()}};
    rows_.push_back(row);
  }
  emit_once_read(&GroupsPageModel::rowsChanged);
}

QString GroupsPageModel::groupRecord(const QString& id) const {
  for (const auto& g : shown()) {
    if (g.id == id.toStdString()) return QString::fromStdString(json::write(g.to_json()));
  }
  return {};
}

QString GroupsPageModel::shownNameOf(const QString& id) const {
  for (const auto& g : shown()) {
    if (g.id == id.toStdString()) return QString::fromStdString(shown_name(g.name, &g.name_translations, lang()));
  }
  return {};
}

namespace {

// The order writes of one reorder, one at a time. The walk holds no page: when
// the page closes while it runs, the remaining writes still go out and the
// list is still read again at the end.
struct SortWalk : std::enable_shared_from_this<SortWalk> {
  std::shared_ptr<api::DashboardApi> api;
  std::vector<api::GroupOut> order;
  size_t index = 0;
  std::function<void(std::exception_ptr)> done;

  void next() {
    // A group already at its place is not sent; groups not shown keep their sort.
    while (index < order.size() && order[index].sort == static_cast<int64_t>(index)) ++index;
    if (index == order.size()) {
      finish(nullptr);
      return;
    }
    Future<api::GroupOut> call;
    try {
      call = api->menu().patch_group(api::PatchGroupRequest{.sort = static_cast<int64_t>(index)}, order[index].id);
    } catch (...) {
      call = Future<api::GroupOut>::failed(std::current_exception());
    }
    call.on_complete([self = shared_from_this()](const Future<api::GroupOut>& f) {
      // A failure stops the walk; the writes already answered stay written.
      if (f.has_error()) {
        self->finish(f.error());
        return;
      }
      ++self->index;
      self->next();
    });
  }

  void finish(std::exception_ptr error) {
    auto d = std::move(done);
    done = nullptr;
    if (d) d(error);
  }
};

}  // namespace

void GroupsPageModel::move(int from, int to) {
  const auto& list = shown();
  const int n = static_cast<int>(list.size());
  if (reordering_ || !canEdit() || from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  std::vector<api::GroupOut> order = list;
  api::GroupOut moved = order[static_cast<size_t>(from)];
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, moved);
  optimistic_ = order;
  reordering_ = true;
  begin_write();
  rebuild();

  auto walk = std::make_shared<SortWalk>();
  walk->api = api_ptr();
  walk->order = std::move(order);
  // What the end needs is taken now: the page may be gone by then.
  Invalidates changed = catalog();
  changed.push_back(api::menu_paths::list_groups);
  auto report = write_done({}, WriteNotice());
  std::shared_ptr<RealtimeBus> bus = container()->read(realtimeBusProvider);
  walk->done = [this, g = guard(), report, bus, changed](std::exception_ptr error) {
    if (g.alive()) {
      reordering_ = false;
      end_write();
      if (error) optimistic_.reset();
    }
    report(error);
    // In every case the list is read again: the service's order comes back
    // with it, and until then a successful new order stays shown.
    if (bus) bus->invalidate(changed);
    if (g.alive()) rebuild();
  };
  walk->next();
}

void GroupsPageModel::remove(const QString& id) {
  if (!canEdit()) return;
  Invalidates changed = catalog();
  changed.push_back(api::menu_paths::list_groups);
  write<Done>([&](api::DashboardApi& a) { return a.menu().delete_group(id.toStdString()); }, changed);
}

void GroupsPageModel::retry() {
  invalidate({api::menu_paths::list_groups});
}

void GroupsPageModel::warmEditor(const QString& groupId) {
  if (!attached() || org().empty()) return;
  Container& c = *container();
  prefetch(c, ingredientCatalogProvider, org());
  prefetch(c, modifierGroupsProvider, GroupListKey{.include_inactive = false, .org_id = org()});
  prefetch(c, ingredientCategoriesProvider, org());
  if (groupId.isEmpty()) return;
  // Only a where-used list already read: its items' records give the size labels.
  const auto usage = c.read(groupUsageProvider, groupId.toStdString());
  if (!usage.has_value()) return;
  for (const auto& u : *usage.value) prefetch(c, menuStudioProvider, u.item_id);
}

void GroupsPageModel::warmUsage() {
  if (attached() && !org().empty()) prefetch(*container(), groupOrgItemsProvider, org());
}

}  // namespace palvo::app::menu
