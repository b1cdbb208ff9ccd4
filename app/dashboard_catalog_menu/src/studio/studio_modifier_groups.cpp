// The modifier groups attached to the item: attaching, detaching and each attachment's choices.

#include "studio/studio_model.h"

#include "items/item_dialog_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/recipe_rules.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/numbers.h"
#include "studio/step_animation.h"

#include "palvo/api/uploads_api.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/json.h"
#include "palvo/picture.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::menu {

// Turns the item's draft attachments into rows for the view and applies the edits made to them.
// The edits change attachments_ in memory and then call changed(); only attachCreatedGroup() asks
// the service for something first. Rows are addressed by their position in attachments_, so an
// index holds only until a row before it is detached. A minimum or maximum that cannot be read as
// a count is kept as typed beside the last good number, and attachments() shows the typed text
// first.
QVariantList StudioModel::attachments() const {
  QVariantList out;
  for (const auto& a : attachments_) {
    QVariantList chips, details;
    bool any_lines = false;
    for (const auto& o : a.options) {
      chips.push_back(QVariantMap{{"id", q(o.id)},
                                  {"name", q(o.name)},
                                  {"price", static_cast<qlonglong>(o.price)},
                                  {"selected", a.offers(o.id)}});
      any_lines = any_lines || !o.lines.empty();
    }
    // One option with stock lines is enough to list details for every option; those without lines
    // then show the "no stock" text. With no lines at all, details stays empty.
    if (any_lines) {
      for (const auto& o : a.options) {
        QStringList stock;
        for (const auto& l : o.lines) {
          const double n = js_number(l.quantity);
          stock << q(l.name + " \u2066" + (std::isfinite(n) ? js_number_text(n) : l.quantity) + "\u2069 ") +
                       unit_text(l.unit);
        }
        QVariantMap d{{"name", q(o.name)},
                      {"price", static_cast<qlonglong>(o.price)},
                      {"stock", stock.isEmpty() ? qtext("menu.groups.studio.noStock") : stock.join(QStringLiteral(" · "))},
                      {"costIncomplete", o.cost_incomplete}};
        // An unknown cost leaves the key out instead of giving 0, which would read as free.
        if (o.cost_piastres) d["cost"] = static_cast<qlonglong>(*o.cost_piastres);
        details.push_back(d);
      }
    }
    out.push_back(QVariantMap{
        {"groupId", q(a.group_id)},
        {"name", q(a.name)},
        {"kind", qtext(a.selection_type == "single" ? "menu.studio.modifiers.single" : "menu.studio.modifiers.multi")},
        {"legacyType", a.legacy_addon_type && !a.legacy_addon_type->empty()
                           ? q(humanize_addon_type(*a.legacy_addon_type)) : QString()},
        {"required", a.is_required},
        {"min", a.min_typed ? QString::fromStdString(*a.min_typed) : QString::number(a.min)},
        {"max", a.max_typed ? QString::fromStdString(*a.max_typed) : a.max ? QString::number(*a.max) : QString()},
        {"options", chips},
        {"details", details}});
  }
  return out;
}

QVariantList StudioModel::attachableGroups() const {
  QVariantList out;
  for (const auto& g : groups_) {
    // An unset is_item_options counts as false, so such a group is still offered.
    if (!g.is_active || g.is_item_options.value_or(false)) continue;
    const bool attached = std::any_of(attachments_.begin(), attachments_.end(),
                                      [&](const AttachDraft& a) { return a.group_id == g.id; });
    if (attached) continue;
    const std::string type = g.legacy_addon_type.value_or("");
    out.push_back(QVariantMap{{"value", q(g.id)},
                              {"label", q(g.name)},
                              {"description", type.empty() ? qtext("menu.studio.modifiers.option")
                                                           : q(humanize_addon_type(type))}});
  }
  return out;
}

// The group is looked up in groups_, the list attachableGroups() offers from. An id not found
// there changes nothing and does not call changed().
void StudioModel::attachGroup(const QString& groupId) {
  for (const auto& g : groups_) {
    if (g.id != groupId.toStdString()) continue;
    attachments_.push_back(attach_from_group(g));
    changed();
    return;
  }
}

void StudioModel::attachCreatedGroup(const QString& groupId) {
  if (!attached()) return;
  // The new group is not in the list yet: read the list again and attach it from there.
  const std::string id = groupId.toStdString();
  // The id is captured by value because the answer may come after this method has returned. A
  // failed read attaches nothing.
  api().menu().list_groups(org(), std::nullopt).on_complete(guarded([this, id](const Future<std::vector<api::GroupOut>>& f) {
    if (f.has_error()) return;
    for (const auto& g : f.get()) {
      if (g.id == id) {
        attachments_.push_back(attach_from_group(g));
        changed();
      }
    }
  }));
  menu_invalidate(*container()).studio();
}

void StudioModel::detachGroup(int index) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  // Later rows move down by one: after detaching index 0, the group that was at 1 answers to 0.
  attachments_.erase(attachments_.begin() + index);
  changed();
}

void StudioModel::toggleGroupOption(int index, const QString& optionId) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  auto& a = attachments_[static_cast<size_t>(index)];
  // toggle() hands back the draft to keep, so its result has to be assigned over the row.
  a = a.toggle(optionId.toStdString());
  changed();
}

void StudioModel::setGroupRequired(int index, bool required) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  attachments_[static_cast<size_t>(index)].is_required = required;
  changed();
}

namespace {
// A whole count of 0 or more by the kit's rule; none for anything else.
std::optional<int64_t> count_of(const QString& text) {
  const auto d = ::palvo::kit::readDecimal(text.trimmed());
  // "3" gives 3, while "-1" and "2.5" give none.
  if (!d || d->negative || d->places() != 0) return std::nullopt;
  const auto n = d->scaled(0);
  // A count above kMaxFieldQuantity is refused in the same way as text that is no number.
  if (!n || *n > palvo::numbers::kMaxFieldQuantity) return std::nullopt;
  return n;
}
}  // namespace

void StudioModel::setGroupMin(int index, const QString& text) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  auto& a = attachments_[static_cast<size_t>(index)];
  // A blank minimum means 0, unlike a blank maximum, which means no maximum is set.
  const auto n = count_of(text.trimmed().isEmpty() ? QStringLiteral("0") : text);
  if (n) {
    a.min = *n;
    a.min_typed.reset();
  } else {
    // min itself keeps its last good value. With min at 2 and "x" typed, min stays 2 and
    // attachments() shows "x".
    a.min_typed = text.toStdString();
  }
  changed();
}

void StudioModel::setGroupMax(int index, const QString& text) {
  if (index < 0 || static_cast<size_t>(index) >= attachments_.size()) return;
  auto& a = attachments_[static_cast<size_t>(index)];
  // Cleared first, so that both a blank and a good count drop earlier unreadable text; only the
  // last branch sets it again, and there max keeps its previous number.
  a.max_typed.reset();
  if (text.trimmed().isEmpty()) {
    a.max.reset();
  } else if (const auto n = count_of(text)) {
    a.max = *n;
  } else {
    a.max_typed = text.toStdString();
  }
  changed();
}

}  // namespace palvo::app::menu
