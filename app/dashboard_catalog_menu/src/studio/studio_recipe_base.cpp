// Which recipe base the saved sizes take over, and changing it for all of them.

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

#include <deque>
#include <set>

namespace palvo::app::menu {

// The sizes the base picker acts on: the draft's sizes that have been saved (a
// size added here has no id until the sizes are saved), in the draft's order,
// each with the base it had when it was loaded.
std::vector<const GridBlock*> StudioModel::base_sizes() const {
  std::vector<const GridBlock*> out;
  for (const auto& s : sizes_) {
    if (s.block.id && !s.block.id->empty()) out.push_back(&s.block);
  }
  return out;
}

QString StudioModel::baseValue() const {
  if (!record_) return "__none";
  std::set<std::optional<std::string>> distinct;
  for (const auto* s : base_sizes()) distinct.insert(s->base_id);
  if (distinct.empty()) return "__none";
  if (distinct.size() > 1) return "__mixed";
  return distinct.begin()->has_value() ? q(**distinct.begin()) : QString("__none");
}

QVariantList StudioModel::baseOptions() const {
  QVariantList out{QVariantMap{{"value", "__none"}, {"label", qtext("modeling.base.none")}}};
  if (baseValue() == "__mixed") {
    out.push_back(QVariantMap{{"value", "__mixed"}, {"label", qtext("modeling.base.mixed")}, {"disabled", true}});
  }
  std::set<std::string> used;
  for (const auto* s : base_sizes()) {
    if (s->base_id) used.insert(*s->base_id);
  }
  for (const auto& b : bases_) {
    if (b.is_active || used.contains(b.id)) out.push_back(QVariantMap{{"value", q(b.id)}, {"label", q(base_name(b, lang()))}});
  }
  return out;
}

void StudioModel::applyBase(const QString& value) {
  if (!record_ || base_busy_ || !attached() || !can(caps::kItemsEdit) || sizesDirty()) return;
  if (value == "__mixed" || value == baseValue()) return;
  const std::optional<std::string> base =
      value == "__none" ? std::nullopt : std::optional<std::string>(value.toStdString());
  auto ids = std::make_shared<std::deque<std::string>>();
  for (const auto* s : base_sizes()) ids->push_back(*s->id);
  if (ids->empty()) return;
  const int64_t count = static_cast<int64_t>(ids->size());
  base_busy_ = true;
  emit loadChanged();
  auto api = api_ptr();
  auto next = std::make_shared<std::function<void()>>();
  *next = [this, g = guard(), api, ids, base, count, next, inv = menu_invalidate(*container())] {
    if (ids->empty()) {
      const auto self = std::move(*next);
      inv.studio();
      if (!g.alive()) return;
      base_busy_ = false;
      emit loadChanged();
      Json args = Json::object();
      args.add("count", count);
      notify_success(base ? "modeling.base.applied" : "modeling.base.cleared", args);
      return;
    }
    const std::string id = ids->front();
    ids->pop_front();
    api::PutSizeBaseRequest body{.base_id = base};
    body.explicit_nulls = {"base_id"};
    api->menu().put_size_base(body, id).on_complete([this, g, next, inv](const Future<api::SizeBaseResult>& f) {
      if (!f.has_error()) {
        (*next)();
        return;
      }
      // The remaining sizes are not sent.
      const auto end = std::move(*next);
      inv.studio();
      if (!g.alive()) return;
      base_busy_ = false;
      emit loadChanged();
      notify_error(f.error());
    });
  };
  (*next)();
}

}  // namespace palvo::app::menu
