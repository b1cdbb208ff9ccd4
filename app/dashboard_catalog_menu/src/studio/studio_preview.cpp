// The order preview: the picks, the service's priced answer and what it shows.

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

#include <algorithm>
#include <map>

namespace palvo::app::menu {

namespace {
// Keeps the picks of a trial order, asks the service to price it and turns the answer into rows
// for the view. The pick methods change their own pv_ field and call schedule_preview(), which
// runs follow_preview() at once or after a pause. follow_preview() listens under a key made of the
// item and the request body, and the answer fills pv_answer_ and pv_defaults_. The defaults feed
// the option ids of the next request, so new defaults schedule another round. preview() only reads
// this state and may be called at any point.
struct PreviewGroup {
  std::string id, name;
  bool single = false, required = false;
  std::optional<int64_t> max;
  // These point into the aggregate given to preview_groups(), so a PreviewGroup must not outlive
  // it or be kept across a change to it.
  std::vector<const api::ModifierOptionOut*> options;
};

std::vector<PreviewGroup> preview_groups(const api::StudioAggregate& r) {
  std::vector<const api::ModifierGroupOut*> groups;
  for (const auto& g : r.modifier_groups) groups.push_back(&g);
  // A stable sort keeps groups with equal sort values in the order of the record.
  std::stable_sort(groups.begin(), groups.end(), [](auto* a, auto* b) { return a->sort < b->sort; });
  std::vector<PreviewGroup> out;
  for (const auto* g : groups) {
    // The limits count as well as the type: a group of another type with max 1 and min 1 is
    // treated as single and required.
    PreviewGroup p{g->group_id, g->name, g->selection_type == "single" || g->max == 1, g->is_required || g->min > 0,
                   g->max, {}};
    for (const auto& o : g->options) {
      if (o.included && o.is_active) p.options.push_back(&o);
    }
    // A group with no included, active option left is dropped, and its picks and defaults are then
    // not sent either.
    if (!p.options.empty()) out.push_back(std::move(p));
  }
  return out;
}
}  // namespace

std::vector<std::string> StudioModel::preview_option_ids() const {
  std::vector<std::string> ids;
  if (!record_) return ids;
  for (const auto& g : preview_groups(*record_)) {
    // A pick entry wins over the default even when it is empty. If the default is "a" and the user
    // clears it, the entry is an empty list and nothing is sent for that group; without an entry
    // "a" is sent.
    if (const auto it = pv_picks_.find(g.id); it != pv_picks_.end()) {
      ids.insert(ids.end(), it->second.begin(), it->second.end());
    } else if (const auto d = pv_defaults_.find(g.id); d != pv_defaults_.end()) {
      ids.push_back(d->second);
    }
  }
  ids.insert(ids.end(), pv_optionals_.begin(), pv_optionals_.end());
  return ids;
}

void StudioModel::previewSize(const QString& label) {
  // An empty label unsets the size, which leaves the choice to the service.
  pv_size_ = label.isEmpty() ? std::nullopt : std::optional<std::string>(label.toStdString());
  schedule_preview();
}

void StudioModel::previewToggle(const QString& groupId, const QString& optionId) {
  if (!record_) return;
  const std::string gid = groupId.toStdString();
  const std::string oid = optionId.toStdString();
  for (const auto& g : preview_groups(*record_)) {
    if (g.id != gid) continue;
    std::vector<std::string> picked;
    // The first toggle starts from the default, since that is what preview() shows as selected.
    // Starting from nothing would drop the default from a multiple choice when a second option is
    // added.
    if (const auto it = pv_picks_.find(gid); it != pv_picks_.end()) {
      picked = it->second;
    } else if (const auto d = pv_defaults_.find(gid); d != pv_defaults_.end()) {
      picked = {d->second};
    }
    const bool has = std::find(picked.begin(), picked.end(), oid) != picked.end();
    if (!g.single) {
      if (has) {
        std::erase(picked, oid);
      } else if (!g.max || static_cast<int64_t>(picked.size()) < *g.max) {
        picked.push_back(oid);
      }
    } else if (!has) {
      picked = {oid};
    } else if (!g.required) {
      picked.clear();
    }
    // Stored even when empty, because the entry's presence is what overrides the default.
    pv_picks_[gid] = picked;
  }
  schedule_preview();
}

void StudioModel::previewToggleOptional(const QString& optionId) {
  const std::string id = optionId.toStdString();
  if (std::find(pv_optionals_.begin(), pv_optionals_.end(), id) != pv_optionals_.end()) {
    std::erase(pv_optionals_, id);
  } else {
    pv_optionals_.push_back(id);
  }
  schedule_preview();
}

void StudioModel::previewService(const QString& mode) {
  // Every mode other than "dine_in" becomes "takeaway".
  pv_service_ = mode == "dine_in" ? "dine_in" : "takeaway";
  schedule_preview();
}

void StudioModel::previewQuantity(int quantity) {
  pv_quantity_ = std::max(quantity, 1);
  schedule_preview();
}

void StudioModel::schedule_preview() {
  // Comes before the checks below, so a pick reaches the view even when no request may be sent.
  emit_once_read(&StudioModel::previewChanged);
  // Dropping the pending timer makes a run of quick changes end in one request, sent after the
  // last of them.
  preview_timer_.cancel();
  if (!attached() || !record_ || !canReadMenu()) return;
  // The first request of an item goes out at once; later changes wait for a pause.
  if (pv_key_.empty()) {
    follow_preview();
    return;
  }
  // The timer may fire after the model is gone, so the guard is asked before the model is touched.
  preview_timer_ = container()->clock().schedule(kPreviewPauseMs, [this, g = guard()] {
    if (g.alive()) follow_preview();
  });
}

void StudioModel::follow_preview() {
  api::PreviewRequest body;
  body.option_ids = preview_option_ids();
  body.quantity = pv_quantity_ > 0 ? pv_quantity_ : 1;
  body.service_mode = pv_service_;
  body.size_label = pv_size_;
  // The item id is part of the key because two items can have equal bodies.
  const std::string key = item_id_ + "\n" + json::write(body.to_json());
  // The same body again sends nothing.
  if (key == pv_key_) return;
  // Set before listening, so that a schedule_preview() called from the listener finds a key and
  // takes the delayed path instead of starting over at once.
  pv_key_ = key;
  // The old subscription ends first, so an answer to an earlier body cannot replace the one now
  // awaited.
  preview_sub_.cancel();
  pv_loading_ = true;
  preview_sub_ = container()->listen(
      studioPreviewProvider, key,
      [this](const AsyncValue<api::PreviewResponse>& v) {
        if (v.has_value()) {
          pv_answer_ = *v.value;
          // A value can arrive while a newer one is still loading, so the flag is taken from v and
          // not simply cleared.
          pv_loading_ = v.loading;
          pv_error_.clear();
          std::map<std::string, std::string> defaults;
          for (const auto& [k, d] : v.value->defaults) defaults[k] = d;
          // This comparison ends the loop of request and answer: changed defaults alter the option
          // ids and so need a new price, while the same defaults again schedule nothing.
          if (defaults != pv_defaults_) {
            pv_defaults_ = std::move(defaults);
            schedule_preview();
          }
        } else if (v.has_error()) {
          // pv_answer_ is left alone, so preview() goes on showing the last priced order.
          pv_loading_ = false;
          pv_error_ = error_text(v.error);
        }
        emit previewChanged();
      },
      true);
}

QVariantMap StudioModel::preview() const {
  QVariantMap out;
  if (!record_ || !container()) return out;
  const DashFormat& format = container()->read(formatProvider);
  // Amounts of the order: whole pounds without decimals, no currency label.
  const auto amount = [&format](int64_t piastres, bool signed_ = false) {
    MoneyOptions o;
    o.currency = false;
    o.fraction_digits = 0;
    o.signed_ = signed_;
    return format.fmt_money(static_cast<double>(piastres), o);
  };
  // The size the service priced: the one picked, else the one it chose.
  std::optional<std::string> shown_size = pv_size_;
  if (!shown_size && pv_answer_ && pv_answer_->size_label) shown_size = pv_answer_->size_label;
  std::vector<const api::SizeOut*> active;
  for (const auto& s : record_->sizes) {
    // The "one_size" label is not offered as a choice, so an item with that size alone gets an
    // empty list.
    if (s.is_active && s.label != "one_size") active.push_back(&s);
  }
  std::stable_sort(active.begin(), active.end(), [](auto* a, auto* b) { return a->sort < b->sort; });
  QVariantList sizes;
  for (const auto* s : active) {
    sizes.push_back(QVariantMap{{"label", q(s->label)}, {"selected", shown_size == s->label}});
  }
  QVariantList groups;
  // The same ids that go into the request mark the selected options, which keeps the view and the
  // priced order in step.
  const auto ids = preview_option_ids();
  const std::string default_word = text("modeling.preview.default");
  for (const auto& g : preview_groups(*record_)) {
    const auto d = pv_defaults_.find(g.id);
    QVariantList opts;
    for (const auto* o : g.options) {
      const bool is_default = d != pv_defaults_.end() && d->second == o->id;
      std::string label = o->name;
      if (o->price != 0) label += " " + amount(o->price, true);
      if (is_default) label += " " + default_word;
      opts.push_back(QVariantMap{{"id", q(o->id)},
                                 {"name", q(o->name)},
                                 {"label", q(label)},
                                 {"price", static_cast<qlonglong>(o->price)},
                                 {"isDefault", is_default},
                                 {"selected", std::find(ids.begin(), ids.end(), o->id) != ids.end()}});
    }
    groups.push_back(QVariantMap{{"groupId", q(g.id)}, {"name", q(g.name)}, {"required", g.required}, {"options", opts}});
  }
  QVariantList optionals;
  for (const auto& o : record_->options) {
    if (!o.is_active) continue;
    const bool on = std::find(pv_optionals_.begin(), pv_optionals_.end(), o.id) != pv_optionals_.end();
    const std::string label = o.price != 0 ? o.name + " " + amount(o.price, true) : o.name;
    optionals.push_back(QVariantMap{{"id", q(o.id)},
                                    {"name", q(o.name)},
                                    {"label", q(label)},
                                    {"price", static_cast<qlonglong>(o.price)},
                                    {"selected", on}});
  }
  out["sizes"] = sizes;
  out["groups"] = groups;
  out["optionals"] = optionals;
  out["service"] = q(pv_service_);
  out["quantity"] = static_cast<int>(pv_quantity_);
  out["loading"] = pv_loading_;
  // Only a failure before any answer is shown; later ones keep the last answer.
  out["failedFirst"] = !pv_answer_ && !pv_error_.isEmpty();
  out["error"] = pv_answer_ ? QString() : pv_error_;
  // Without an answer exactly one of failedFirst and awaiting is true; once there is an answer
  // both are false.
  out["awaiting"] = !pv_answer_ && pv_error_.isEmpty();
  // The keys set from here on exist only after a first answer.
  if (pv_answer_) {
    const auto& a = *pv_answer_;
    out["priceLine"] = q(studio_price_line(a.price, a.quantity, [&](int64_t v) { return amount(v); }));
    out["total"] = static_cast<qlonglong>(a.price.total);
    out["cost"] = static_cast<qlonglong>(a.cost.total);
    out["costMissing"] = a.cost.cost_missing;
    std::string cost = format.fmt_money(static_cast<double>(a.cost.total));
    if (a.cost.cost_missing) cost += " (" + text("modeling.preview.costPartial") + ")";
    if (a.cost.margin_pct) {
      cost += " \u00b7 " + text("modeling.preview.margin",
                                 Json::object().add("pct", format.fmt_percent(*a.cost.margin_pct)));
    }
    out["costLine"] = q(cost);
    QVariantList deductions;
    for (const auto& d : a.deductions) {
      NumberOptions n;
      n.max_dp = 3;
      std::string qty = format.fmt_number(d.quantity, n);
      // Each hyphen becomes a true minus sign, so "-12.5" reads "−12.5". The sign's bytes contain
      // no hyphen, so searching again from the same place cannot find it twice.
      for (size_t at = qty.find('-'); at != std::string::npos; at = qty.find('-', at)) qty.replace(at, 1, "\u2212");
      std::string detail = d.source;
      if (!d.source.empty()) {
        const std::string key = "modeling.preview.source." + d.source;
        const std::string shown = text(key);
        // An empty text, or the key itself coming back, counts as no translation, and the source's
        // own name is shown instead.
        if (!shown.empty() && shown != key) detail = shown;
      }
      if (d.note && !d.note->empty()) detail += (detail.empty() ? "" : " \u00b7 ") + *d.note;
      deductions.push_back(QVariantMap{
          {"line", q(d.name + " \u00b7 \u2066" + qty + "\u2069 ") + unit_text(d.unit)},
          {"detail", q(detail)},
          {"skipped", d.skipped}});
    }
    out["deductions"] = deductions;
    QVariantList warnings;
    for (const auto& w : a.warnings) warnings.push_back(QVariantMap{{"rule", q(w.rule)}, {"message", q(w.message)}});
    out["warnings"] = warnings;
  }
  return out;
}

}  // namespace palvo::app::menu
