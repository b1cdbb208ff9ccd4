/*
 * Works out, shows and saves which slot of which combo a menu item fills. The reads followed by
 * reload() land in callbacks that store their value; most then run recompute(), which puts the
 * item and combo to the native rules as JSON and keeps the admitting slots and the price delta.
 * Picks stay local until apply() writes them, and busy_ blocks further picks while that write
 * runs. The link last taken from the service is remembered, so that reading the same item again
 * does not undo a pick.
 */
#include "studio/meal_model.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"

#include <algorithm>

namespace palvo::app::menu {

namespace meal_detail {

std::shared_ptr<api::DashboardApi> meal_api(Ref& ref) {
  return ref.read(apiProvider);
}

// Gives null for a value that is no object, so a rules answer can be probed without checking its
// shape first. The pointer leads into `v` and lives no longer than it.
const Json* meal_member(const Json& v, std::string_view key) {
  return v.is_object() ? v.find(key) : nullptr;
}

std::optional<std::string> meal_text(const Json& v, std::string_view key) {
  const Json* m = meal_member(v, key);
  if (m == nullptr || !m->is_string()) return std::nullopt;
  return m->text();
}

// comboValue() in the header spells out the same text; the two must stay equal, or an empty
// pairing would match no option.
const char* const kNone = "__none__";

}  // namespace meal_detail

Json MealItem::view() const {
  Json sizes_json = Json::array();
  for (const auto& s : sizes) {
    Json row = Json::object();
    row.add("label", s.label);
    row.add("price", s.price);
    // A constant is enough, as meal_items_of() has already dropped the inactive sizes.
    row.add("is_active", true);
    sizes_json.push(std::move(row));
  }
  Json item = Json::object();
  item.add("id", id);
  item.add("sizes", std::move(sizes_json));
  Json out = Json::object();
  out.add("item", std::move(item));
  return out;
}

std::map<std::string, MealItem> meal_items_of(const std::vector<api::MenuItemFull>& items) {
  std::map<std::string, MealItem> out;
  for (const auto& item : items) {
    if (item.kind == std::optional<std::string>("combo") || item.deleted_at) continue;
    // The full size list wins when it is present and not empty. Either list still goes through the
    // active filter below.
    const std::vector<api::ItemSize>& sizes =
        item.all_sizes && !item.all_sizes->empty() ? *item.all_sizes : item.sizes;
    MealItem m{item.id, item.category_id, {}};
    for (const auto& s : sizes) {
      if (s.is_active) m.sizes.push_back({s.label, s.price_override});
    }
    // An item with a base price of 500 whose two sizes are both inactive ends up with the single
    // size one_size at 500.
    if (m.sizes.empty()) m.sizes.push_back({"one_size", item.base_price});
    // When an id occurs twice, the later item replaces the earlier one.
    out.insert_or_assign(item.id, std::move(m));
  }
  return out;
}

std::string meal_combo_json(const api::Combo& combo) {
  Json v = combo.to_json();
  // The key stays, with an empty array as its value; only the content is dropped.
  if (Json* windows = v.find("windows")) *windows = Json::array();
  return json::write(v);
}

std::vector<api::ComboSlot> slots_admitting(const api::Combo& combo, const std::string& item_id,
                                            const std::optional<std::string>& category_id) {
  // The rules answer with ids alone. Filtering the combo's own slots by them yields whole slots in
  // the combo's order, and drops an id the combo does not hold.
  const std::vector<std::string> ids = rules::combo_slots_for(meal_combo_json(combo), item_id, category_id);
  std::vector<api::ComboSlot> out;
  for (const auto& slot : combo.slots_) {
    if (std::find(ids.begin(), ids.end(), slot.id) != ids.end()) out.push_back(slot);
  }
  return out;
}

// The order of `picks` is kept in the JSON list, because meal_delta() finds its item in the answer
// by position.
std::optional<Json> meal_quote(const api::Combo& combo, const std::vector<MealPick>& picks) {
  Json list = Json::array();
  for (const auto& p : picks) {
    Json pick = Json::object();
    pick.add("slot_id", p.slot_id);
    pick.add("view", p.item.view());
    pick.add("category_id", p.item.category_id ? Json(*p.item.category_id) : Json());
    Json selection = Json::object();
    selection.add("size_label", p.size_label ? Json(*p.size_label) : Json());
    pick.add("selection", std::move(selection));
    pick.add("quantity", p.quantity);
    list.push(std::move(pick));
  }
  const auto answer = json::parse(rules::combo_quote(meal_combo_json(combo), json::write(list), 1));
  if (!answer) return std::nullopt;
  // Only an object under "Ok" counts as a quote. An answer that does not parse, or has any other
  // shape, gives none.
  const Json* ok = meal_detail::meal_member(answer.value(), "Ok");
  if (ok == nullptr || !ok->is_object()) return std::nullopt;
  return *ok;
}

std::optional<int64_t> meal_delta(const api::Combo& combo, const std::string& slot_id, const MealItem& item,
                                  const MealLookup& lookup) {
  // The item must be the first pick: the loop over the parts below looks for pick_index 0 to find
  // its price.
  std::vector<MealPick> picks{MealPick{item, 1, std::nullopt, slot_id}};
  for (const auto& slot : combo.slots_) {
    // The item itself fills one place of its own slot.
    const int64_t count = slot.min - (slot.id == slot_id ? 1 : 0);
    // With min 1 the item's own slot needs 1 - 1 = 0 more and is skipped; with min 2 one place is
    // left for the slot's default. Another slot with min 0 is optional and adds nothing.
    if (count <= 0) continue;
    std::optional<std::string> pick_id = slot.default_item_id;
    if (!pick_id) {
      // Without a default, the first choice that names an item stands in; choices without an item
      // id are passed over.
      for (const auto& choice : slot.choices) {
        if (choice.menu_item_id) {
          pick_id = choice.menu_item_id;
          break;
        }
      }
    }
    const MealItem* found = pick_id && lookup ? lookup(*pick_id) : nullptr;
    // One required slot that cannot be filled makes the whole delta unknown, as a partial meal
    // would give a price that is too low.
    if (found == nullptr) return std::nullopt;
    picks.push_back(MealPick{*found, count, slot.default_size_label, slot.id});
  }
  const auto quote = meal_quote(combo, picks);
  if (!quote) return std::nullopt;
  const Json* total = meal_detail::meal_member(*quote, "unit_total");
  const Json* parts = meal_detail::meal_member(*quote, "parts");
  if (total == nullptr || !total->as_i64() || parts == nullptr || !parts->is_array()) return std::nullopt;
  for (const Json& part : parts->items()) {
    const Json* index = meal_detail::meal_member(part, "pick_index");
    if (index == nullptr || index->as_i64() != std::optional<int64_t>(0)) continue;
    const Json* own = meal_detail::meal_member(part, "unit_price");
    if (own == nullptr || !own->as_i64()) return std::nullopt;
    // A unit_total of 1200 with the item's own part at 900 gives 300. The result is negative when
    // the meal costs less than the item alone.
    return *total->as_i64() - *own->as_i64();
  }
  return std::nullopt;
}

FutureProvider<api::PaginatedCombos> studioCombosProvider("studioCombosProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/combos");
  return meal_detail::meal_api(ref)->menu().list_combos(200);
});

FutureProvider<api::Combo> studioComboProvider("studioComboProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/combos/" + ref.key());
  return meal_detail::meal_api(ref)->menu().get_combo(ref.key());
});

FutureProvider<std::vector<api::MenuItemFull>> studioMenuOptionsProvider("studioMenuOptionsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_menu_path(ref, "/menu-items");
  ApiRequest request{"GET", "/menu-items", {}, std::nullopt, {}, {}};
  request.query.set("org_id", {ref.key()});
  request.query.set("full", {"true"});
  return ref.read(transportProvider)->send(request).then([](const ApiResponse& response) {
    std::vector<api::MenuItemFull> out;
    // An empty body means no items, while a body that does not parse or is no array throws a
    // decode error.
    if (response.body.empty()) return out;
    const std::optional<Json> body = response_json(response, "list_menu_items");
    if (!body || !body->is_array()) {
      throw ApiException(response.status, "decode", "Unexpected server data for list_menu_items.");
    }
    for (const Json& element : body->items()) {
      if (element.is_object()) out.push_back(api::MenuItemFull::from_json(element));
    }
    return out;
  });
});

// ---- The section's view-model --------------------------------------------------------------------

StudioMealModel::StudioMealModel(QObject* parent) : MenuScreenModel(parent) {
  // canEdit, canApply and slotEnabled depend on permissions but notify through mealChanged, so a
  // permission change has to be passed on.
  connect(this, &ScreenModel::permissionsChanged, this, &StudioMealModel::mealChanged);
}

void StudioMealModel::setItemId(const QString& id) {
  if (id.toStdString() == item_id_) return;
  item_id_ = id.toStdString();
  item_.reset();
  // Without this, a new item with the same link as the last one would be taken as already
  // followed, and its picks would stay empty.
  followed_ = false;
  picked_combo_.clear();
  picked_slot_.clear();
  emit inputChanged();
  refresh_reads();
}

// An empty id means no category. The reads do not depend on the category, so a recompute is
// enough.
void StudioMealModel::setCategoryId(const QString& id) {
  const std::optional<std::string> next =
      id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
  if (next == category_id_) return;
  category_id_ = next;
  emit inputChanged();
  recompute();
}

void StudioMealModel::reload() {
  if (item_id_.empty()) return;
  follow(menuItemFullProvider, item_id_, [this](const AsyncValue<api::MenuItemFull>& v) {
    // While loading or after a failure the item read earlier stays in use.
    if (!v.has_value()) return;
    item_ = *v.value;
    follow_link(item_->meal);
    recompute();
  });
  if (!org().empty()) {
    follow(studioCombosProvider, org(), [this](const AsyncValue<api::PaginatedCombos>& v) {
      if (!v.has_value()) return;
      combos_ = v.value->data;
      emit_once_read(&StudioMealModel::mealChanged);
    });
    follow(studioMenuOptionsProvider, org(), [this](const AsyncValue<std::vector<api::MenuItemFull>>& v) {
      if (!v.has_value()) return;
      meal_items_ = meal_items_of(*v.value);
      recompute();
    });
  }
  if (!picked_combo_.empty()) {
    const std::string id = picked_combo_;
    // The value held before a reload or a failure stays in use.
    if (combo_ && combo_->id != id) combo_.reset();
    // Set before follow(), so that a callback run from inside it has the last word.
    combo_loading_ = true;
    follow(studioComboProvider, id, [this, id](const AsyncValue<api::Combo>& v) {
      // The pick may have moved on since this read began; a late answer for the former combo must
      // not replace the current one.
      if (id != picked_combo_) return;
      // A failure ends the loading too, or the slot placeholder would go on saying so.
      combo_loading_ = !v.has_value() && !v.has_error();
      if (v.has_value()) combo_ = *v.value;
      recompute();
    });
  }
}

// Takes over the saved link only when it differs from the one last taken. With c1 saved and c2
// picked, a re-read that still says c1 leaves c2 alone; one that says c3 replaces the pick.
void StudioMealModel::follow_link(const std::optional<api::MealLink>& link) {
  std::pair<std::optional<std::string>, std::optional<std::string>> next;
  if (link) next = {link->combo_id, link->slot_id};
  // An item without a link equals the initial followed_link_, so followed_ is what tells "no link"
  // from "nothing followed yet".
  if (followed_ && next == followed_link_) return;
  followed_ = true;
  followed_link_ = next;
  // Compared before the pick is overwritten on the next line.
  const bool combo_changed = next.first.value_or("") != picked_combo_;
  picked_combo_ = next.first.value_or("");
  picked_slot_ = next.second.value_or("");
  // Called from inside a read's callback: the reads are made again once it has returned.
  if (combo_changed) QMetaObject::invokeMethod(this, [this] { refresh_reads(); }, Qt::QueuedConnection);
}

void StudioMealModel::recompute() {
  // Cleared first, so that nothing from a former combo or item remains when the inputs below are
  // incomplete.
  admitting_.clear();
  delta_.reset();
  // combo_ can still hold the combo of an earlier pick, so its id is checked before it is used.
  const bool have_combo = combo_ && !picked_combo_.empty() && combo_->id == picked_combo_;
  if (have_combo) {
    admitting_ = slots_admitting(*combo_, item_id_, category_id_);
    // A sole admitting slot is taken without asking, replacing any other pick. With several, the
    // choice stays with the user.
    if (admitting_.size() == 1) picked_slot_ = admitting_.front().id;
    const auto own = meal_items_.find(item_id_);
    if (!picked_slot_.empty() && own != meal_items_.end()) {
      // The lookup hands out pointers into meal_items_; meal_delta() copies what it needs before
      // returning.
      delta_ = meal_delta(*combo_, picked_slot_, own->second, [this](const std::string& id) -> const MealItem* {
        const auto it = meal_items_.find(id);
        return it == meal_items_.end() ? nullptr : &it->second;
      });
    }
  }
  emit_once_read(&StudioMealModel::mealChanged);
}

QString StudioMealModel::mode() const {
  // Tested first, so a combo keeps its own mode even when the list of combos is empty.
  if (item_ && item_->kind == std::optional<std::string>("combo")) return "combo";
  // Until the combos have been read, combos_ has no value and the mode is "form", not "noCombos".
  if (combos_ && combos_->empty()) return "noCombos";
  return "form";
}

std::string StudioMealModel::shown_name(const std::string& name, const Json& translations) const {
  return translated_name(name, &translations, lang());
}

QVariantList StudioMealModel::comboOptions() const {
  QVariantList out;
  out.push_back(QVariantMap{{"value", meal_detail::kNone}, {"label", qtext("combos.meal.none")}});
  for (const auto& c : combos_.value_or(std::vector<api::ComboSummary>{})) {
    out.push_back(QVariantMap{{"value", q(c.id)}, {"label", q(shown_name(c.name, c.name_translations))}});
  }
  return out;
}

QVariantList StudioMealModel::slotOptions() const {
  QVariantList out;
  for (const auto& s : admitting_) {
    out.push_back(QVariantMap{{"value", q(s.id)}, {"label", q(shown_name(s.name, s.name_translations))}});
  }
  return out;
}

QString StudioMealModel::slotPlaceholder() const {
  const bool known = combo_ && combo_->id == picked_combo_;
  return qtext(combo_loading_ && !known ? "common.loading" : "combos.meal.pickSlot");
}

QString StudioMealModel::slotError() const {
  const bool known = combo_ && combo_->id == picked_combo_;
  // admitting_ is also empty while the combo is loading, hence the test that the held combo is the
  // picked one.
  return known && !picked_combo_.empty() && admitting_.empty() ? qtext("errors.codes.MEAL_TARGET_INVALID") : QString();
}

QString StudioMealModel::deltaText() const {
  if (!delta_ || !attached()) return {};
  MoneyOptions options;
  // The delta can go below zero, so the text carries its sign.
  options.signed_ = true;
  const std::string money = container()->read(formatProvider).fmt_money(static_cast<double>(*delta_), options);
  Json args = Json::object();
  args.add("delta", money);
  return qtext("combos.meal.preview", args);
}

bool StudioMealModel::canEdit() const {
  return can("menu.combos.edit");
}

bool StudioMealModel::dirty() const {
  // A missing link reads as two empty strings, the same form the picks take when nothing is
  // chosen, so an unpaired item starts out unchanged.
  const std::string saved_combo = item_ && item_->meal ? item_->meal->combo_id : std::string();
  const std::string saved_slot = item_ && item_->meal ? item_->meal->slot_id : std::string();
  return saved_combo != picked_combo_ || saved_slot != picked_slot_;
}

QString StudioMealModel::applyLabel() const {
  return qtext(picked_combo_.empty() ? "combos.meal.turnOff" : "combos.meal.apply");
}

// A combo without a slot cannot be applied. No combo at all can, since that clears a saved
// pairing.
bool StudioMealModel::canApply() const {
  return canEdit() && dirty() && !busy_ && !(!picked_combo_.empty() && picked_slot_.empty());
}

void StudioMealModel::pickCombo(const QString& value) {
  if (busy_ || !canEdit()) return;
  const std::string next = value == meal_detail::kNone ? std::string() : value.toStdString();
  if (next == picked_combo_) return;
  picked_combo_ = next;
  // A slot id belongs to one combo and means nothing in the next.
  picked_slot_.clear();
  refresh_reads();
  // Drops the former combo's slots and delta at once, without waiting for the new combo to arrive.
  recompute();
}

void StudioMealModel::pickSlot(const QString& id) {
  if (busy_ || !canEdit()) return;
  picked_slot_ = id.toStdString();
  recompute();
}

void StudioMealModel::discard() {
  if (busy_) return;
  const std::string combo = item_ && item_->meal ? item_->meal->combo_id : std::string();
  // Both picks are back in place before the reads start again, so a recompute from one of them
  // sees the saved pair.
  picked_slot_ = item_ && item_->meal ? item_->meal->slot_id : std::string();
  if (combo != picked_combo_) {
    picked_combo_ = combo;
    refresh_reads();
  }
  recompute();
}

void StudioMealModel::apply() {
  if (!canApply() || item_id_.empty()) return;
  api::MealLinkWrite body;
  const bool set = !picked_combo_.empty() && !picked_slot_.empty();
  if (set) {
    body.combo_id = picked_combo_;
    body.slot_id = picked_slot_;
  } else {
    // Clearing leaves both ids unset and names them here instead.
    body.explicit_nulls = {"combo_id", "slot_id"};
  }
  // Set before the write starts, so canApply() refuses a second one and the picks cannot change
  // under it.
  busy_ = true;
  emit mealChanged();
  // Copied, so the write and its invalidation keep to this item even if itemId changes in the
  // meantime.
  const std::string id = item_id_;
  write<Done>([body, id](api::DashboardApi& a) { return a.menu().put_meal(body, id); },
              Invalidates{MenuPaths::menu_item(id)},
              [this](const Done&) {
                // item_ is not touched here: dirty() compares with the old link until the
                // invalidated item has been read again.
                busy_ = false;
                emit mealChanged();
              },
              WriteNotice{set ? "combos.meal.saved" : "combos.meal.cleared"},
              [this](std::exception_ptr) {
                // The picks survive a failure, so the same pairing can be applied again.
                busy_ = false;
                emit mealChanged();
              });
}

void StudioMealModel::warmCombo(const QString& value) {
  if (!attached() || value.isEmpty() || value == meal_detail::kNone) return;
  // Uses the provider and key that reload() follows, so a later pick of this combo can use the
  // same read.
  prefetch(*container(), studioComboProvider, value.toStdString());
}

// An item that is itself a combo, say c1, leads to /menu/combos/c1; other items lead to the list
// of combos.
std::string StudioMealModel::link_path() const {
  return mode() == "combo" ? "/menu/combos/" + item_id_ : std::string("/menu/combos");
}

void StudioMealModel::openLink() {
  if (attached()) container()->notifier(routerLocationProvider).go(link_path());
}

// Shares link_path() with openLink(), so the route warmed is the one that opens.
void StudioMealModel::warmLink() {
  if (attached()) warm_route(*container(), link_path());
}

}  // namespace palvo::app::menu
