/*
 * Shows which of an organisation's menu items use one modifier group and turns changed marks into
 * writes. reload() follows the group list, the group's usage and the items, and rows() joins them
 * afresh on each call, so a change of state only has to emit rowsChanged. toggle() edits selected_
 * alone. apply() compares selected_ with usage_ and runs the differences as a chain of jobs, one
 * item at a time.
 */
#include "groups/group_usage_model.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace palvo::app::menu {

FutureProvider<std::vector<api::MenuItem>> groupOrgItemsProvider("groupOrgItemsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, api::menu_paths::list_menu_items);
  return ref.read(apiProvider)->menu().list_menu_items(ref.key());
});

namespace {
QString uq(const std::string& s) {
  return QString::fromStdString(s);
}
// Carries over the limits the item has now, so rewriting its list doesn't reset them to the
// group's own; only the sort is replaced by the new position.
api::GroupAttachInput attach_input(const api::ModifierGroupOut& g, int64_t position) {
  api::GroupAttachInput in;
  in.group_id = g.group_id;
  std::vector<std::string> included;
  for (const auto& o : g.options) {
    if (o.included) included.push_back(o.id);
  }
  // The ids are listed only when some option is left out: 2 of 3 included gives those 2 ids, while
  // 3 of 3, or a group without options, leaves the field unset.
  if (included.size() != g.options.size()) in.included_option_ids = std::move(included);
  in.is_required_override = g.is_required;
  in.max_override = g.max;
  in.min_override = g.min;
  in.sort = position;
  in.explicit_nulls = {"included_option_ids", "max_override"};
  return in;
}
std::string lower(std::string s) {
  // Goes through QString so that letters outside ASCII are lowered too, which a byte-by-byte pass
  // over UTF-8 would not do.
  return QString::fromStdString(s).toLower().toStdString();
}
}  // namespace

std::vector<api::GroupAttachInput> rewrite_attachments(const std::vector<api::ModifierGroupOut>& current,
                                                       const api::GroupOut& group, bool attach) {
  std::vector<const api::ModifierGroupOut*> ordered;
  for (const auto& g : current) ordered.push_back(&g);
  // A stable sort keeps groups with equal sort values in the order they came.
  std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->sort < b->sort; });
  std::vector<api::GroupAttachInput> out;
  bool had = false;
  for (const auto* g : ordered) {
    // Remembers that the item already has the group, so attaching again keeps its entry and limits
    // and adds no second one.
    had = had || g->group_id == group.id;
    if (!attach && g->group_id == group.id) continue;
    // The position is the count written so far, which closes gaps. Sorts 5 and 9 become 0 and 1,
    // and when the first is detached the second becomes 0.
    out.push_back(attach_input(*g, static_cast<int64_t>(out.size())));
  }
  if (attach && !had) {
    // A new attachment starts with the group's own limits and goes after the last one kept.
    api::GroupAttachInput in;
    in.group_id = group.id;
    in.is_required_override = group.is_required;
    in.max_override = group.max_selections;
    in.min_override = group.min_selections;
    in.sort = static_cast<int64_t>(out.size());
    in.explicit_nulls = {"included_option_ids", "max_override"};
    out.push_back(std::move(in));
  }
  return out;
}

void GroupUsageModel::start(const QString& id) {
  // items_ is kept because it belongs to the organisation and not to the group, so state() can be
  // "ready" at once for the next group.
  group_id_ = id.toStdString();
  group_.reset();
  usage_.reset();
  selected_.clear();
  query_.clear();
  applying_ = false;
  if (attached()) refresh_reads();
  emit rowsChanged();
}

void GroupUsageModel::reload() {
  if (org().empty() || group_id_.empty()) return;
  follow(modifierGroupsProvider, GroupListKey{.include_inactive = true, .org_id = org()},
         [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
           if (!v.has_value()) return;
           // A list that lacks the group leaves the earlier copy in group_.
           for (const auto& g : *v.value) {
             if (g.id == group_id_) group_ = g;
           }
           emit_once_read(&GroupUsageModel::rowsChanged);
         });
  // The marks start from the service's state, and again whenever it reloads.
  follow(groupUsageProvider, group_id_, [this](const AsyncValue<std::vector<api::GroupUsageItem>>& v) {
    if (!v.has_value()) return;
    usage_ = *v.value;
    selected_.clear();
    for (const auto& u : *usage_) selected_.push_back(u.item_id);
    emit_once_read(&GroupUsageModel::rowsChanged);
  });
  follow(groupOrgItemsProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
    // Only loading after a failure counts as a retry. items_failed_ stays set meanwhile, so
    // state() still says "failed" until items arrive.
    items_retrying_ = v.is_loading() && items_failed_;
    if (v.has_value()) {
      items_ = *v.value;
      items_failed_ = false;
    } else if (v.has_error() && !v.is_loading() && !items_) {
      items_failed_ = true;
      items_error_ = error_text(v.error);
    }
    emit_once_read(&GroupUsageModel::rowsChanged);
  });
}

void GroupUsageModel::retryItems() {
  if (!attached() || org().empty() || !items_failed_) return;
  items_retrying_ = true;
  emit rowsChanged();
  container()->invalidate(groupOrgItemsProvider, org());
}

QString GroupUsageModel::title() const {
  if (!group_) return {};
  Json args = Json::object();
  args.add("name", translated_name(group_->name, &group_->name_translations, lang()));
  return qtext("menu.groups.usage.title", args);
}

void GroupUsageModel::setQuery(const QString& q) {
  query_ = q;
  emit rowsChanged();
}

QString GroupUsageModel::state() const {
  if (items_) return "ready";
  return items_failed_ ? "failed" : "loading";
}

QVariantList GroupUsageModel::rows() const {
  QVariantList out;
  if (!items_) return out;
  struct Shown {
    const api::MenuItem* item;
    std::string name;
  };
  std::vector<Shown> shown;
  for (const auto& i : *items_) {
    if (i.deleted_at) continue;
    shown.push_back({&i, translated_name(i.name, &i.name_translations, lang())});
  }
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return lower(a.name) < lower(b.name); });
  const std::string q = lower(query_.trimmed().toStdString());
  for (const auto& s : shown) {
    // Matches the stored name as well as the translated one, so either finds the item whatever the
    // language shown.
    if (!q.empty() && lower(s.item->name).find(q) == std::string::npos && lower(s.name).find(q) == std::string::npos) {
      continue;
    }
    QString usage;
    // This text comes from the usage last read, not from the marks: a newly marked item is
    // selected but has no usage text yet.
    if (usage_) {
      for (const auto& u : *usage_) {
        if (u.item_id == s.item->id) {
          usage = qtext(u.is_required ? "menu.groups.usage.required" : "menu.groups.usage.optional");
        }
      }
    }
    out.push_back(QVariantMap{
        {"id", uq(s.item->id)},
        {"name", uq(s.name)},
        {"selected", std::find(selected_.begin(), selected_.end(), s.item->id) != selected_.end()},
        {"inactive", !s.item->is_active},
        {"usage", usage}});
  }
  return out;
}

bool GroupUsageModel::changed() const {
  std::set<std::string> attached;
  if (usage_) {
    for (const auto& u : *usage_) attached.insert(u.item_id);
  }
  if (attached.size() != selected_.size()) return true;
  // Order doesn't matter. With a and b in use, marks b, a are no change, while b, c have the same
  // size but c is not in the set.
  return std::any_of(selected_.begin(), selected_.end(), [&](const std::string& id) { return !attached.contains(id); });
}

void GroupUsageModel::toggle(const QString& itemId) {
  // Marks are frozen while applying, because apply() has already drawn up its jobs from them.
  if (readOnly() || applying_) return;
  const std::string id = itemId.toStdString();
  if (std::find(selected_.begin(), selected_.end(), id) != selected_.end()) {
    std::erase(selected_, id);
  } else {
    selected_.push_back(id);
  }
  emit rowsChanged();
}

void GroupUsageModel::apply() {
  if (readOnly() || applying_ || !group_ || !changed() || !attached()) return;
  std::set<std::string> attached_ids;
  std::vector<std::string> attached_order;
  for (const auto& u : usage_.value_or(std::vector<api::GroupUsageItem>{})) {
    attached_ids.insert(u.item_id);
    attached_order.push_back(u.item_id);
  }
  struct Job {
    std::string item_id;
    bool attach;
  };
  // Attaching jobs come first, then detaching ones. With a and b in use and b and c marked, c is
  // attached, a is detached and b is not written at all.
  auto jobs = std::make_shared<std::deque<Job>>();
  for (const auto& id : selected_) {
    if (!attached_ids.contains(id)) jobs->push_back({id, true});
  }
  for (const auto& id : attached_order) {
    if (std::find(selected_.begin(), selected_.end(), id) == selected_.end()) jobs->push_back({id, false});
  }
  applying_ = true;
  emit rowsChanged();
  auto api = api_ptr();
  auto failures = std::make_shared<int>(0);
  // The function captures the pointer to itself, which keeps the chain alive between replies. The
  // last call moves it out of *next to end that cycle, or it would never be freed.
  auto next = std::make_shared<std::function<void()>>();
  // A copy, so the jobs keep writing this group whatever group_ holds later.
  const api::GroupOut group = *group_;
  *next = [this, g = guard(), api, jobs, failures, next, group, inv = menu_invalidate(*container())] {
    if (jobs->empty()) {
      // The chain ends: this call holds it until it returns.
      const auto self = std::move(*next);
      // Runs before the check that the model is alive and also after failures, since items already
      // written make the cached reads stale either way.
      inv.catalog();
      inv.paths({"/catalog", MenuPaths::kStudioWildcard, api::menu_paths::list_groups});
      if (!g.alive()) return;
      applying_ = false;
      emit rowsChanged();
      // One failure among three jobs leaves the other two written, but applied() is not emitted
      // and the dialog is not told to close.
      if (*failures == 0) {
        notify_success("common.savedChanges");
        emit applied();
      }
      return;
    }
    // Copied before the pop, which destroys the front element.
    const Job job = jobs->front();
    jobs->pop_front();
    // One item after another: its studio record, then its whole list rewritten.
    api->menu()
        .get_studio(job.item_id)
        .then([api, job, group](const api::StudioAggregate& s) {
          // Built from the record just read, because the put replaces the item's whole list and an
          // older copy could drop groups attached since.
          api::PutModifierGroupsRequest body{.groups = rewrite_attachments(s.modifier_groups, group, job.attach)};
          return api->menu().put_modifier_groups(body, job.item_id).then([](const api::StudioAggregate&) { return Done{}; });
        })
        .on_complete([this, g, failures, next](const Future<Done>& f) {
          // A failed item is counted and the chain goes on to the next. The count is shared and
          // needs no model; the notice does, hence the check.
          if (f.has_error()) {
            ++*failures;
            if (g.alive()) notify_error(f.error());
          }
          (*next)();
        });
  };
  (*next)();
}

}  // namespace palvo::app::menu
