// The studio's preparation steps and the step library they are picked from.

#include "studio/studio_model.h"

#include "items/item_dialog_model.h"
#include "shared/menu_controls.h"
#include "palvo/app/catalog/recipe_rules.h"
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

#include <map>

namespace palvo::app::menu {

// Each draft step becomes one map, and a preset step is completed from the library by its slug.
// by_slug points into presets_, so it must not outlive this call; of two presets with the same
// slug the first is kept, since emplace does not overwrite.
QVariantList StudioModel::steps() const {
  std::map<std::string, const api::RecipeStepPreset*> by_slug;
  for (const auto& p : presets_) by_slug.emplace(p.slug, &p);
  QVariantList out;
  for (const auto& s : steps_) {
    QVariantMap m{{"kind", q(s.kind)},
                  {"title", q(s.title)},
                  {"titleAr", q(s.title_ar)},
                  {"note", q(s.note)},
                  {"noteAr", q(s.note_ar)}};
    if (s.kind == "preset") {
      const auto it = by_slug.find(s.preset_slug.value_or(""));
      const api::RecipeStepPreset* p = it == by_slug.end() ? nullptr : it->second;
      m["inLibrary"] = p != nullptr;
      // A slug missing from the library counts as retired once the presets have settled; before
      // that it may simply not have arrived, so inLibrary and retired are both false.
      m["retired"] = p == nullptr && presets_settled_;
      m["animationUrl"] = p ? q(p->animation_url) : QString();
      // Without its preset the step shows the raw slug, so it can still be told apart.
      m["presetName"] = p ? q(lang() == "ar" && !p->name_ar.empty() ? p->name_ar : p->name) : q(s.preset_slug.value_or(""));
      // In Arabic the Arabic note, else the English one.
      m["presetNote"] = p ? q(lang() == "ar" && p->note_ar && !p->note_ar->empty() ? *p->note_ar : p->note.value_or(""))
                          : QString();
      m["presetNoteEn"] = p ? q(p->note.value_or("")) : QString();
      m["presetNoteAr"] = p ? q(p->note_ar.value_or("")) : QString();
    }
    out.push_back(m);
  }
  return out;
}

QVariantList StudioModel::presetTiles() const {
  QVariantList out;
  const bool ar = lang() == "ar";
  for (const auto& p : presets_) {
    const std::string note = ar && p.note_ar && !p.note_ar->empty() ? *p.note_ar : p.note.value_or("");
    out.push_back(QVariantMap{{"slug", q(p.slug)},
                              {"name", q(ar && !p.name_ar.empty() ? p.name_ar : p.name)},
                              {"note", q(note)},
                              {"animationUrl", q(p.animation_url)}});
  }
  return out;
}

void StudioModel::retryPresets() {
  if (attached()) container()->invalidate(stepPresetsProvider, org());
}

void StudioModel::warmStepLibrary() {
  if (!attached()) return;
  prefetch(*container(), stepPresetsProvider, org());
  // The picker's tiles come up with their animations: read each one ahead.
  for (const auto& p : presets_) {
    // Just the presets already held are covered: while presets_ is empty, a call reads the library
    // ahead and no animation.
    if (!p.animation_url.empty()) prefetch(*container(), stepAnimationProvider, p.animation_url);
  }
}

void StudioModel::wantAnimation(const QString& address) {
  const std::string key = address.toStdString();
  if (!attached() || key.empty() || animations_asked_.contains(key)) return;
  // Marked before following, so a later call for the same address returns early and the address is
  // followed once.
  animations_asked_.insert(key);
  follow(stepAnimationProvider, key, [this, key](const AsyncValue<std::optional<std::string>>& v) {
    if (!v.has_value()) return;
    const std::optional<std::string>& bytes = *v.value;
    // A result without bytes is stored as an empty array, so the address has an entry either way.
    animations_[key] = bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
    ++animations_revision_;
    emit animationsChanged();
  });
}

void StudioModel::addStep(const QString& presetSlug) {
  StepDraft d;
  if (!presetSlug.isEmpty()) {
    d.kind = "preset";
    d.preset_slug = presetSlug.toStdString();
  }
  steps_.push_back(std::move(d));
  changed();
}

void StudioModel::removeStep(int index) {
  // The sign is tested first, as a negative index cast to size_t would become a huge number.
  if (index < 0 || static_cast<size_t>(index) >= steps_.size()) return;
  steps_.erase(steps_.begin() + index);
  changed();
}

void StudioModel::moveStep(int index, int to) {
  const int n = static_cast<int>(steps_.size());
  if (index < 0 || index >= n || to < 0 || to >= n || index == to) return;
  // The target is the final position. Moving 0 to 2 in A B C erases to B C, then inserts at the
  // end for B C A; as to is below n, the insert position is at most the new end.
  StepDraft moved = steps_[static_cast<size_t>(index)];
  steps_.erase(steps_.begin() + index);
  steps_.insert(steps_.begin() + to, std::move(moved));
  changed();
}

void StudioModel::setStepField(int index, const QString& field, const QString& text) {
  if (index < 0 || static_cast<size_t>(index) >= steps_.size()) return;
  auto& s = steps_[static_cast<size_t>(index)];
  const std::string v = text.toStdString();
  if (field == "title") s.title = v;
  else if (field == "titleAr") s.title_ar = v;
  else if (field == "note") s.note = v;
  else if (field == "noteAr") s.note_ar = v;
  else return;
  // An unknown field name has returned by now, so the draft is marked changed just for a real
  // assignment.
  changed();
}

}  // namespace palvo::app::menu
