/*
 * Turns cached reads that may arrive in any order into one editable draft of a modifier group, and
 * sends that draft once its checks pass. start() clears what belonged to the previous group, and
 * reload() subscribes to the reads whose callbacks store their results. The group and category
 * callbacks then call seed(), which builds the draft as soon as enough has arrived. seed() leaves
 * an edited draft alone, so a late or repeated read can't overwrite the user's work. save() does
 * nothing until a draft exists.
 */
#include "groups/group_editor_model.h"
#include "groups/group_usage_model.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/services/query_cache.h"

namespace palvo::app::menu {

namespace {

// The menu's editor: cards keyed "new-1", "new-2", ...; a price keeps its last
// good text when an edit would make it unreadable.
GroupEditorSettings menu_editor_settings() {
  return GroupEditorSettings{.key_prefix = "new-",
                             .first_key = 1,
                             .messages = group_message_keys()};
}

}  // namespace

GroupEditorModel::GroupEditorModel(QObject* parent)
    : GroupDraftEditor(menu_editor_settings(), parent), caps_(new MenuCaps(this)) {}

void GroupEditorModel::setGroupId(const QString& id) {
  // Writing the id already held keeps the current draft; start() resets even for the same id.
  if (id.toStdString() == group_id_) return;
  start(id);
}

void GroupEditorModel::start(const QString& id, const QString& passed) {
  // While a save runs the call is dropped, not queued: group_id_ keeps its value and
  // groupIdChanged is not emitted.
  if (saving()) return;
  group_id_ = id.toStdString();
  passed_.reset();
  if (!group_id_.empty() && !passed.isEmpty()) {
    // Only a readable copy of this very group stands in for it.
    if (auto parsed = json::parse(passed.toStdString())) {
      // A record that from_json rejects leaves passed_ empty, so it counts as no copy at all.
      try {
        auto group = api::GroupOut::from_json(parsed.value());
        if (group.id == group_id_) passed_ = std::move(group);
      } catch (const std::exception&) {
      }
    }
  }
  draft_.reset();
  baseline_ = std::make_shared<GroupSaveBaseline>();
  seeded_sig_.clear();
  submitted_ = false;
  missing_ = false;
  used_on_.reset();
  clear_errors();
  clear_edited();
  restart_steps();
  emit groupIdChanged();
  emit draftChanged();
  refresh_reads();
  // The group lists and categories survive a restart, so a reopened editor can get its draft here
  // without waiting for another callback.
  seed();
}

// Joins the labels in the order of usage_items_, skipping empty ones, repeats and items whose
// record is not read yet. Items with S, M and M, L give S, M, L.
QStringList GroupEditorModel::sizeLabels() const {
  QStringList out;
  for (const auto& item : usage_items_) {
    const auto it = item_labels_.find(item);
    if (it == item_labels_.end()) continue;
    for (const auto& l : it->second) {
      if (!l.empty() && !out.contains(QString::fromStdString(l))) out.push_back(QString::fromStdString(l));
    }
  }
  return out;
}

std::vector<std::string> GroupEditorModel::item_sizes() const {
  std::vector<std::string> sizes;
  for (const auto& l : sizeLabels()) sizes.push_back(l.toStdString());
  return sizes;
}

// ---- Reads and seeding --------------------------------------------------------------------------

void GroupEditorModel::reload() {
  if (org().empty()) return;
  usage_items_.clear();
  item_labels_.clear();
  // Must be cleared together with the labels: an id left here would make follow_item_sizes() skip
  // the follow that fills item_labels_ again.
  followed_items_.clear();
  watch(modifierGroupsProvider, GroupListKey{.include_inactive = true, .org_id = org()},
        [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
          if (!v.has_value()) return;
          all_groups_ = *v.value;
          seed();
        });
  follow(modifierGroupsProvider, GroupListKey{.org_id = org()},
         [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
           if (!v.has_value()) return;
           active_groups_ = *v.value;
           seed();
         });
  follow(ingredientCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
    if (!v.has_value()) return;
    take_ingredients(*v.value);
    emit_once_read(&GroupEditorModel::readsChanged);
    emit_once_read(&GroupEditorModel::draftChanged);
  });
  follow(ingredientCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::IngredientCategory>>& v) {
    if (v.has_value()) {
      categories_ = *v.value;
      take_categories(*categories_);
    } else if (v.has_error() && !categories_) {
      categories_failed_ = true;  // seeding goes on without a category
    }
    emit_once_read(&GroupEditorModel::readsChanged);
    seed();
  });
  // A new group has no usage to read, so usedOn() stays -1 and sizeLabels() stays empty.
  if (!editing()) return;
  follow(groupUsageProvider, group_id_, [this](const AsyncValue<std::vector<api::GroupUsageItem>>& v) {
    if (!v.has_value()) return;
    used_on_ = v.value->size();
    follow_item_sizes(*v.value);
    emit_once_read(&GroupEditorModel::readsChanged);
  });
}

// Each item is followed once, however often the usage is read. An item that drops out keeps its
// entry in item_labels_, but sizeLabels() walks usage_items_ and so no longer shows it.
void GroupEditorModel::follow_item_sizes(const std::vector<api::GroupUsageItem>& usage) {
  usage_items_.clear();
  for (const auto& u : usage) {
    usage_items_.push_back(u.item_id);
    if (!followed_items_.insert(u.item_id).second) continue;
    follow(menuItemFullProvider, u.item_id, [this, id = u.item_id](const AsyncValue<api::MenuItemFull>& v) {
      if (!v.has_value()) return;
      std::vector<std::string> labels;
      for (const auto& s : v.value->sizes) labels.push_back(s.label);
      item_labels_[id] = labels;
      emit_once_read(&GroupEditorModel::readsChanged);
      emit_once_read(&GroupEditorModel::draftChanged);
    });
  }
}

void GroupEditorModel::seed() {
  if (draft_ && edited()) return;
  const api::GroupOut* group = nullptr;
  if (editing()) {
    // The full list's copy; while that list is not read or lacks the group,
    // the opener's own copy; else the one the active list still holds.
    if (all_groups_) {
      for (const auto& g : *all_groups_) {
        if (g.id == group_id_) group = &g;
      }
    }
    if (!group && passed_) group = &*passed_;
    // Until the full list is read, not finding the group proves nothing, so the editor waits and
    // missing_ stays unset.
    if (!group && !all_groups_) return;
    for (const auto& g : active_groups_) {
      if (!group && g.id == group_id_) group = &g;
    }
    if (!group) {
      // Gone from both lists with nothing seeded: say so rather than wait.
      if (!draft_ && !missing_) {
        missing_ = true;
        emit_once_read(&GroupEditorModel::draftChanged);
      }
      return;
    }
    if (missing_) {
      missing_ = false;
      emit_once_read(&GroupEditorModel::draftChanged);
    }
  }
  // The record's JSON text tells whether the group changed since the last seeding. An unchanged
  // record keeps the draft, a changed one replaces a draft without edits, and the constant "new"
  // lets a new group be seeded just once.
  const std::string sig = group ? json::write(group->to_json()) : std::string("new");
  if (draft_ && sig == seeded_sig_) return;
  static const std::vector<api::IngredientCategory> kNone;
  // Null stands for categories neither read nor failed. A failure gives the empty list, and a list
  // read later wins over the failure flag.
  const auto* categories = categories_ ? &*categories_ : (categories_failed_ ? &kNone : nullptr);
  auto seeded = seed_group_draft(group, categories);
  // seeded_sig_ is still the old one here, so the next callback tries again.
  if (!seeded) return;
  draft_ = std::move(seeded);
  // Reads the draft moved in just above, so the two lines can't swap. A new object is made, which
  // leaves the old baseline unchanged for whoever still holds it.
  baseline_ = std::make_shared<GroupSaveBaseline>(GroupSaveBaseline::seeded(group, draft_));
  seeded_sig_ = sig;
  recheck();
  emit_once_read(&GroupEditorModel::draftChanged);
}

void GroupEditorModel::retry() {
  if (!container() || org().empty()) return;
  // The full and the active list are separate cache entries, so each key is invalidated.
  container()->invalidate(modifierGroupsProvider, GroupListKey{.include_inactive = true, .org_id = org()}.key_text());
  container()->invalidate(modifierGroupsProvider, GroupListKey{.org_id = org()}.key_text());
}

// ---- Save ---------------------------------------------------------------------------------------

void GroupEditorModel::save() {
  if (!draft_ || saving() || readOnly() || !attached()) return;
  const GroupErrors errors = submit();
  if (!errors.empty()) {
    emit reveal(QString::fromStdString(errors.front().first));
    return;
  }
  Invalidates changed = catalog();
  changed.push_back(api::menu_paths::list_groups);
  send("save", active_groups_, std::move(changed));
}

// Uses the same provider and key as GroupUsageModel::reload(), so the read is already under way
// when that list opens.
void GroupEditorModel::warmItems() {
  if (attached() && !org().empty()) prefetch(*container(), groupOrgItemsProvider, org());
}

}  // namespace palvo::app::menu
