#pragma once
// The modifier group editor: creates a group or edits one (names, effect on the
// recipe, pick rule, options with prices, swap ingredients, defaults and
// ingredient lines, per size when asked). Checks run before anything is sent;
// the save writes step by step and a retry after a failure resumes without
// creating anything twice. Read-only without "menu.items.edit".

#include "shared/menu_screen_model.h"

#include "palvo/app/catalog_menu/group_model.h"
#include "palvo/app/catalog_menu/group_save.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::menu {

class GroupEditorModel : public MenuFormModel {
  Q_OBJECT
  QML_ELEMENT
  // Empty for a new group.
  Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY groupIdChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY draftChanged)
  // The group edited is in neither of the organisation's group lists (deleted
  // meanwhile): there is nothing to edit or save.
  Q_PROPERTY(bool missing READ missing NOTIFY draftChanged)
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY permissionsChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY groupIdChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY draftChanged)
  // "none", "adds" or "swaps".
  Q_PROPERTY(QString effect READ effect WRITE setEffect NOTIFY draftChanged)
  // "exactlyOne", "upTo" or "any".
  Q_PROPERTY(QString pick READ pick WRITE setPick NOTIFY draftChanged)
  Q_PROPERTY(QString upTo READ upTo WRITE setUpTo NOTIFY draftChanged)
  Q_PROPERTY(QString swapCategoryId READ swapCategoryId WRITE setSwapCategoryId NOTIFY draftChanged)
  // One map per option card (see option_view in the source).
  Q_PROPERTY(QVariantList options READ options NOTIFY draftChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY readsChanged)
  Q_PROPERTY(QVariantList ingredientOptions READ ingredientOptions NOTIFY readsChanged)
  Q_PROPERTY(QVariantList swapIngredientOptions READ swapIngredientOptions NOTIFY draftChanged)
  // The note under the effect rows and the hint over the options ("" for none).
  Q_PROPERTY(QString swapOptionsNote READ swapOptionsNote NOTIFY draftChanged)
  // Items using the group; -1 while unknown or for a new group.
  Q_PROPERTY(int usedOn READ usedOn NOTIFY readsChanged)
  Q_PROPERTY(QStringList sizeLabels READ sizeLabels NOTIFY readsChanged)

 public:
  explicit GroupEditorModel(QObject* parent = nullptr) : MenuFormModel(parent) {}

  QString groupId() const { return QString::fromStdString(group_id_); }
  void setGroupId(const QString& id);
  bool ready() const { return draft_.has_value(); }
  bool missing() const { return missing_; }
  bool readOnly() const { return !can(caps::kItemsEdit); }
  bool editing() const { return !group_id_.empty(); }
  QString name() const;
  void setName(const QString& v);
  QString nameAr() const;
  void setNameAr(const QString& v);
  QString effect() const;
  void setEffect(const QString& v);
  QString pick() const;
  void setPick(const QString& v);
  QString upTo() const;
  void setUpTo(const QString& v);
  QString swapCategoryId() const;
  void setSwapCategoryId(const QString& v);
  QVariantList options() const;
  QVariantList categoryOptions() const { return category_options_; }
  QVariantList ingredientOptions() const { return ingredient_options_; }
  QVariantList swapIngredientOptions() const;
  QString swapOptionsNote() const;
  int usedOn() const { return used_on_ ? static_cast<int>(*used_on_) : -1; }
  QStringList sizeLabels() const;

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

  Q_INVOKABLE void save();
  // Intent on the manage-items link: the where-used list opens with the items read.
  Q_INVOKABLE void warmItems();
  // Starts again for the group `id` ("" for a new one): the dialog opens anew.
  Q_INVOKABLE void start(const QString& id);
  // Reads the group lists again after they failed.
  Q_INVOKABLE void retry();

  // For tests and hosts: the draft and what the save knows was written.
  const std::optional<GroupDraft>& draft() const { return draft_; }
  const GroupSaveBaseline& baseline() const { return *baseline_; }

 signals:
  void groupIdChanged();
  void draftChanged();
  void readsChanged();
  // The first field with an error, to scroll to.
  void reveal(const QString& errorKey);
  // The group was saved: the dialog closes.
  void saved(const QString& groupId);

 protected:
  void reload() override;

 private:
  template <typename F>
  void edit(F change);
  void seed();
  void recheck();
  void follow_item_sizes(const std::vector<api::GroupUsageItem>& usage);
  std::string all_sizes_text() const;
  QString unit_text(const std::string& unit) const;
  QVariantMap option_view(size_t i) const;
  QVariantMap grid_view(const OptionDraft& o) const;
  std::optional<std::string> unit_of(const std::string& ingredient_id) const;

  std::string group_id_;
  std::optional<GroupDraft> draft_;
  std::shared_ptr<GroupSaveBaseline> baseline_ = std::make_shared<GroupSaveBaseline>();
  std::string seeded_sig_;
  bool submitted_ = false;
  bool missing_ = false;
  int next_key_ = 0;

  std::optional<std::vector<api::GroupOut>> all_groups_;
  std::vector<api::GroupOut> active_groups_;
  std::optional<std::vector<api::OrgIngredient>> ingredients_;
  std::map<std::string, api::OrgIngredient> ingredients_by_id_;
  std::optional<std::vector<api::IngredientCategory>> categories_;
  bool categories_failed_ = false;
  std::optional<size_t> used_on_;
  std::vector<std::string> usage_items_;
  std::map<std::string, std::vector<std::string>> item_labels_;
  std::set<std::string> followed_items_;
  QVariantList category_options_;
  QVariantList ingredient_options_;
};

}  // namespace palvo::app::menu
