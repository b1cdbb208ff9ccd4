#pragma once
// The onboarding's choice group editor: creates one modifier group with its
// options (names, extra prices, active and default switches, and by the
// group's effect either the ingredient each option swaps in or the
// ingredient lines it deducts, per size label when asked). It only creates.
// The draft, its checks and the save are the menu's own group model and save
// sequence; the onboarding's differences are its texts (the price messages),
// its card keys and that it knows no item sizes: a per-size grid starts with
// the all-sizes column and the labels the user adds.
//
// The save goes one request at a time. A save retried after a failed step
// resumes with what the failed attempt created: never a second group, never
// a second option.

#include "palvo/app/catalog_menu/group_model.h"
#include "palvo/app/catalog_menu/group_save.h"
#include "palvo/app/scaffold/form_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::onboarding {

class OnbGroupEditorModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY draftChanged)
  // "none", "adds" or "swaps".
  Q_PROPERTY(QString effect READ effect WRITE setEffect NOTIFY draftChanged)
  // "exactlyOne", "upTo" or "any".
  Q_PROPERTY(QString pick READ pick WRITE setPick NOTIFY draftChanged)
  Q_PROPERTY(QString upTo READ upTo WRITE setUpTo NOTIFY draftChanged)
  Q_PROPERTY(QString swapCategoryId READ swapCategoryId WRITE setSwapCategoryId NOTIFY draftChanged)
  // One map per option card: key, name, nameAr, price, isActive, isDefault,
  // swapIngredientId, perSize, lines [{ingredientId, quantity, unit,
  // ingredientError, quantityError}], grid {columns, rows, addable}, cost, and
  // the errors nameError, priceError, swapError, gridError.
  Q_PROPERTY(QVariantList options READ options NOTIFY draftChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY readsChanged)
  Q_PROPERTY(QVariantList ingredientOptions READ ingredientOptions NOTIFY readsChanged)
  Q_PROPERTY(QVariantList swapIngredientOptions READ swapIngredientOptions NOTIFY draftChanged)
  // The warning over the options of a swap group ("" for none).
  Q_PROPERTY(QString swapOptionsNote READ swapOptionsNote NOTIFY draftChanged)

 public:
  explicit OnbGroupEditorModel(QObject* parent = nullptr) : FormModel(parent) {}

  // The texts of the checks (text keys).
  static menu::GroupMessages message_keys();

  QString name() const { return QString::fromStdString(draft_.name); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(draft_.name_ar); }
  void setNameAr(const QString& v);
  QString effect() const { return menu::effect_name(draft_.effect); }
  void setEffect(const QString& v);
  QString pick() const;
  void setPick(const QString& v);
  QString upTo() const { return QString::fromStdString(draft_.up_to); }
  void setUpTo(const QString& v);
  QString swapCategoryId() const { return QString::fromStdString(draft_.swap_category_id); }
  void setSwapCategoryId(const QString& v);
  QVariantList options() const;
  QVariantList categoryOptions() const { return category_options_; }
  QVariantList ingredientOptions() const { return ingredient_options_; }
  QVariantList swapIngredientOptions() const;
  QString swapOptionsNote() const;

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
  Q_INVOKABLE void gridSetCell(int option, const QString& blockKey, const QString& ingredientId, const QString& text);
  Q_INVOKABLE void gridAddRow(int option, const QString& ingredientId);
  Q_INVOKABLE void gridRemoveRow(int option, const QString& ingredientId);
  Q_INVOKABLE void gridAddLabel(int option, const QString& label);
  Q_INVOKABLE void gridRemoveLabel(int option, const QString& key);

  Q_INVOKABLE void save();

  // For tests: the draft and what the save knows it wrote.
  const menu::GroupDraft& draft() const { return draft_; }
  const menu::GroupSaveBaseline& baseline() const { return *baseline_; }

 signals:
  void draftChanged();
  void readsChanged();
  // The group was created (with its options): the dialog closes with its id.
  void saved(const QString& groupId);

 protected:
  void reload() override;

 private:
  template <typename F>
  void edit(F change);
  template <typename F>
  void edit_option(int index, F change);
  void recheck();
  std::string all_sizes_text() const;
  QString unit_text(const std::string& unit) const;
  std::optional<std::string> unit_of(const std::string& ingredient_id) const;
  QVariantMap option_view(size_t i) const;
  QVariantMap grid_view(const menu::OptionDraft& o) const;

  menu::GroupDraft draft_;
  std::shared_ptr<menu::GroupSaveBaseline> baseline_ = std::make_shared<menu::GroupSaveBaseline>();
  bool submitted_ = false;
  int option_seq_ = 0;
  std::optional<std::vector<api::OrgIngredient>> ingredients_;
  std::map<std::string, api::OrgIngredient> ingredients_by_id_;
  std::vector<api::GroupOut> groups_;
  QVariantList category_options_;
  QVariantList ingredient_options_;
};

}  // namespace palvo::app::onboarding
