#pragma once
// The one modifier-group form: the draft of a group (names, effect, pick rule,
// options with prices, swap ingredients, defaults, ingredient lines and their
// per-size grids), its checks and its step-by-step save. The menu's group
// editor and the onboarding's group step are this form with their own
// settings: how a new option card is keyed, how the price field takes an edit,
// the words of the checks, and which item sizes a grid starts from.
//
// A save retried after a failed step resumes with what the failed attempt
// created: never a second group, never a second option.

#include "palvo/app/catalog/group_model.h"
#include "palvo/app/catalog/group_save.h"
#include "palvo/app/scaffold/form_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::menu {

struct GroupEditorSettings {
  // A new option card's key is the prefix and a number counted from `first_key`.
  std::string key_prefix;
  int first_key = 0;
  // The text keys of the checks.
  GroupMessages messages;
};

class GroupDraftEditor : public FormModel {
  Q_OBJECT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY draftChanged)
  // "none", "adds" or "swaps".
  Q_PROPERTY(QString effect READ effect WRITE setEffect NOTIFY draftChanged)
  // "exactlyOne", "upTo" or "any".
  Q_PROPERTY(QString pick READ pick WRITE setPick NOTIFY draftChanged)
  Q_PROPERTY(QString upTo READ upTo WRITE setUpTo NOTIFY draftChanged)
  Q_PROPERTY(QString swapCategoryId READ swapCategoryId WRITE setSwapCategoryId NOTIFY draftChanged)
  // One map per option card: key, name, nameAr, price, isActive, isDefault,
  // swapIngredientId, labelled (per size), lines [{ingredientId, quantity,
  // unit, unitWord, ingredientError, quantityError}], grid {columns, rows,
  // addable} when per size, cost, and the errors nameError, priceError,
  // swapError, gridError.
  Q_PROPERTY(QVariantList options READ options NOTIFY draftChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY readsChanged)
  Q_PROPERTY(QVariantList ingredientOptions READ ingredientOptions NOTIFY readsChanged)
  Q_PROPERTY(QVariantList swapIngredientOptions READ swapIngredientOptions NOTIFY draftChanged)
  // The note over the options of a swap group ("" for none).
  Q_PROPERTY(QString swapOptionsNote READ swapOptionsNote NOTIFY draftChanged)

 public:
  GroupDraftEditor(GroupEditorSettings settings, QObject* parent);

  QString name() const;
  void setName(const QString& v);
  QString nameAr() const;
  void setNameAr(const QString& v);
  QString effect() const;
  void setEffect(const QString& v);
  QString pick() const;
  void setPick(const QString& v);
  QString upTo() const;
  // Only the digits are kept ("1a2" is 12), as the field's input rule lets in.
  void setUpTo(const QString& v);
  QString swapCategoryId() const;
  // Choosing the category chooses the swap effect too.
  void setSwapCategoryId(const QString& v);
  QVariantList options() const;
  QVariantList categoryOptions() const { return category_options_; }
  QVariantList ingredientOptions() const { return ingredient_options_; }
  QVariantList swapIngredientOptions() const;
  QString swapOptionsNote() const;

  // Options and their lines.
  Q_INVOKABLE void addOption();
  Q_INVOKABLE void removeOption(int index);
  // field: "name", "nameAr", "price", "isActive", "swapIngredientId".
  Q_INVOKABLE void setOptionField(int index, const QString& field, const QVariant& value);
  Q_INVOKABLE void setOptionDefault(int index, bool flag);
  Q_INVOKABLE void addLine(int option);
  Q_INVOKABLE void setLineIngredient(int option, int line, const QString& ingredientId);
  Q_INVOKABLE void setLineQuantity(int option, int line, const QString& text);
  Q_INVOKABLE void removeLine(int option, int line);
  Q_INVOKABLE void setPerSize(int option, bool on);
  // The option's grid by size label.
  Q_INVOKABLE void gridSetCell(int option, const QString& blockKey, const QString& ingredientId, const QString& text);
  Q_INVOKABLE void gridAddRow(int option, const QString& ingredientId);
  Q_INVOKABLE void gridRemoveRow(int option, const QString& ingredientId);
  Q_INVOKABLE void gridAddLabel(int option, const QString& label);
  Q_INVOKABLE void gridRemoveLabel(int option, const QString& key);

  // For tests: what the save knows was written.
  const GroupSaveBaseline& baseline() const { return *baseline_; }

 signals:
  void draftChanged();
  void readsChanged();
  // The group was saved: the dialog closes with its id.
  void saved(const QString& groupId);

 protected:
  // Edits are refused (the form is read only).
  virtual bool locked() const { return false; }
  // The sizes of the items the group is on: a per-size grid starts with their columns.
  virtual std::vector<std::string> item_sizes() const { return {}; }

  // The organisation's ingredients and ingredient categories as read.
  void take_ingredients(const std::vector<api::OrgIngredient>& ingredients);
  void take_categories(const std::vector<api::IngredientCategory>& categories);
  QString unit_text(const std::string& unit) const;
  // The checks' errors shown again (only once a save was asked for).
  void recheck();
  // A save asked for: the errors are shown from now on; none when the draft may be sent.
  GroupErrors submit();
  // Writes the draft as the one step `step` with the organisation's active
  // groups, reads `changed` again, then says `saved`.
  void send(const std::string& step, std::vector<api::GroupOut> active_groups, Invalidates changed);

  std::optional<GroupDraft> draft_;
  std::shared_ptr<GroupSaveBaseline> baseline_ = std::make_shared<GroupSaveBaseline>();
  bool submitted_ = false;
  std::optional<std::vector<api::OrgIngredient>> ingredients_;
  std::map<std::string, api::OrgIngredient> ingredients_by_id_;
  QVariantList category_options_;
  QVariantList ingredient_options_;

 private:
  template <typename F>
  void edit(F change);
  template <typename F>
  void edit_option(int index, F change);
  // The option's grid blocks changed by `change` (blocks -> blocks).
  template <typename F>
  void edit_grid(int option, F change);
  std::string all_sizes_text() const;
  std::optional<std::string> unit_of(const std::string& ingredient_id) const;
  QVariantMap option_view(size_t i) const;
  QVariantMap grid_view(const OptionDraft& o) const;

  GroupEditorSettings settings_;
  int next_key_ = 0;
};

}  // namespace palvo::app::menu
