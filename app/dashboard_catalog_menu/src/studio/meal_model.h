#pragma once
// The meal pairing of a menu item: the combo and the slot of that combo the
// item fills. Which slots admit the item and what a default meal built around
// it costs are the native combo rules' answers; the section shows the meal's
// price above the item's own and saves the pairing with one write of its own.

#include "shared/menu_screen_model.h"

#include "palvo/api/menu_api.h"
#include "palvo/json.h"

#include <QVariantList>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::menu {

// An item as the combo rules see it: its active sizes in the service's order.
struct MealItem {
  struct Size {
    std::string label;
    int64_t price = 0;
  };
  std::string id;
  std::optional<std::string> category_id;
  std::vector<Size> sizes;
  // {"item": {"id", "sizes": [{"label", "price", "is_active": true}]}}
  Json view() const;
};

// One line of a meal handed to the quote.
struct MealPick {
  MealItem item;
  int64_t quantity = 1;
  std::optional<std::string> size_label;
  std::string slot_id;
};

using MealLookup = std::function<const MealItem*(const std::string& item_id)>;

// Combos and deleted items left out; an item without an active size sells as "one_size" at its base price.
std::map<std::string, MealItem> meal_items_of(const std::vector<api::MenuItemFull>& items);
// The combo's text for the rules, sale windows left out (they play no part here).
std::string meal_combo_json(const api::Combo& combo);
// The combo's slots (in its order) that admit the item, by the item itself or by its category.
std::vector<api::ComboSlot> slots_admitting(const api::Combo& combo, const std::string& item_id,
                                            const std::optional<std::string>& category_id);
// The quote of one meal, or none when the rules refuse the picks.
std::optional<Json> meal_quote(const api::Combo& combo, const std::vector<MealPick>& picks);
// What the default meal around the item in `slot_id` costs above the item's own price;
// none when a slot's default cannot be found or the rules refuse.
std::optional<int64_t> meal_delta(const api::Combo& combo, const std::string& slot_id, const MealItem& item,
                                  const MealLookup& lookup);

// The reads of the meal section: the first 200 combos (keyed by organisation
// id), one combo by id, and every menu item of the organisation in full.
extern FutureProvider<api::PaginatedCombos> studioCombosProvider;
extern FutureProvider<api::Combo> studioComboProvider;
extern FutureProvider<std::vector<api::MenuItemFull>> studioMenuOptionsProvider;

class StudioMealModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY inputChanged)
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY inputChanged)
  // "combo" (the item is a combo), "noCombos" or "form".
  Q_PROPERTY(QString mode READ mode NOTIFY mealChanged)
  // [{value, label}], "__none__" first.
  Q_PROPERTY(QVariantList comboOptions READ comboOptions NOTIFY mealChanged)
  Q_PROPERTY(QString comboValue READ comboValue NOTIFY mealChanged)
  Q_PROPERTY(bool showSlot READ showSlot NOTIFY mealChanged)
  Q_PROPERTY(QVariantList slotOptions READ slotOptions NOTIFY mealChanged)
  Q_PROPERTY(QString slotValue READ slotValue NOTIFY mealChanged)
  Q_PROPERTY(QString slotPlaceholder READ slotPlaceholder NOTIFY mealChanged)
  Q_PROPERTY(bool slotEnabled READ slotEnabled NOTIFY mealChanged)
  // The combo is known and no slot admits the item.
  Q_PROPERTY(QString slotError READ slotError NOTIFY mealChanged)
  // The delta as signed money text; "" when unknown.
  Q_PROPERTY(QString deltaText READ deltaText NOTIFY mealChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY mealChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY mealChanged)
  Q_PROPERTY(bool applying READ applying NOTIFY mealChanged)
  Q_PROPERTY(QString applyLabel READ applyLabel NOTIFY mealChanged)
  Q_PROPERTY(bool canApply READ canApply NOTIFY mealChanged)

 public:
  explicit StudioMealModel(QObject* parent = nullptr);

  QString itemId() const { return QString::fromStdString(item_id_); }
  void setItemId(const QString& id);
  QString categoryId() const { return QString::fromStdString(category_id_.value_or("")); }
  void setCategoryId(const QString& id);

  QString mode() const;
  QVariantList comboOptions() const;
  QString comboValue() const { return picked_combo_.empty() ? QStringLiteral("__none__") : q(picked_combo_); }
  bool showSlot() const { return !picked_combo_.empty(); }
  QVariantList slotOptions() const;
  QString slotValue() const { return q(picked_slot_); }
  QString slotPlaceholder() const;
  bool slotEnabled() const { return canEdit() && !busy_ && !admitting_.empty(); }
  QString slotError() const;
  QString deltaText() const;
  bool canEdit() const;
  bool dirty() const;
  bool applying() const { return busy_; }
  QString applyLabel() const;
  bool canApply() const;

  Q_INVOKABLE void pickCombo(const QString& value);
  Q_INVOKABLE void pickSlot(const QString& id);
  // Puts the saved pairing back.
  Q_INVOKABLE void discard();
  Q_INVOKABLE void apply();
  // Starts reading a combo an option of the list points at.
  Q_INVOKABLE void warmCombo(const QString& value);
  Q_INVOKABLE void openLink();
  Q_INVOKABLE void warmLink();

  std::optional<int64_t> delta() const { return delta_; }
  const std::string& picked_combo() const { return picked_combo_; }
  const std::string& picked_slot() const { return picked_slot_; }

 signals:
  void inputChanged();
  void mealChanged();

 protected:
  void reload() override;

 private:
  static QString q(const std::string& s) { return QString::fromStdString(s); }
  void follow_link(const std::optional<api::MealLink>& link);
  // Slots, the single-slot rule and the delta, from what is known now.
  void recompute();
  std::string link_path() const;
  std::string shown_name(const std::string& name, const Json& translations) const;

  std::string item_id_;
  std::optional<std::string> category_id_;
  std::optional<api::MenuItemFull> item_;
  std::optional<std::vector<api::ComboSummary>> combos_;
  std::map<std::string, MealItem> meal_items_;
  std::optional<api::Combo> combo_;
  bool combo_loading_ = false;
  std::string combo_read_for_;
  std::vector<api::ComboSlot> admitting_;
  std::optional<int64_t> delta_;
  std::string picked_combo_;
  std::string picked_slot_;
  bool busy_ = false;
  bool followed_ = false;
  std::pair<std::optional<std::string>, std::optional<std::string>> followed_link_;
};

}  // namespace palvo::app::menu
