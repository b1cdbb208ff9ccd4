#pragma once
// The ingredient dialog: creates an ingredient of the organisation's catalogue
// or edits one. Numbers are read exactly from the decimal text typed; a number
// that cannot be read (or is out of range) blocks the save and is shown as
// invalid, so a typo never erases a stored cost, pack size, yield or density.
// A field emptied on purpose clears the stored value.

#include "shared/stock_rules.h"

#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <string>
#include <optional>
#include <vector>

namespace palvo::app::inventory {

class IngredientDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString ingredientId READ ingredientId WRITE setIngredientId NOTIFY formChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY formChanged)
  Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY formChanged)
  Q_PROPERTY(QString cost READ cost WRITE setCost NOTIFY formChanged)
  Q_PROPERTY(QString supplierId READ supplierId WRITE setSupplierId NOTIFY formChanged)
  Q_PROPERTY(QString packUnit READ packUnit WRITE setPackUnit NOTIFY formChanged)
  Q_PROPERTY(QString packSize READ packSize WRITE setPackSize NOTIFY formChanged)
  Q_PROPERTY(QString yieldPct READ yieldPct WRITE setYieldPct NOTIFY formChanged)
  Q_PROPERTY(QString density READ density WRITE setDensity NOTIFY formChanged)
  Q_PROPERTY(QStringList invalidFields READ invalidFields NOTIFY formChanged)
  // Field name -> what is wrong with it, in the words shown under the field.
  Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  // Why Save is not offered while no field is in error (a name, or a new
  // category's name, not typed yet), or "".
  Q_PROPERTY(QString saveBlockedReason READ saveBlockedReason NOTIFY formChanged)
  Q_PROPERTY(bool unitChanged READ unitChanged NOTIFY formChanged)
  Q_PROPERTY(QVariantList categories READ categories NOTIFY listsChanged)
  Q_PROPERTY(QVariantList suppliers READ suppliers NOTIFY listsChanged)
  Q_PROPERTY(QVariantList units READ units NOTIFY formChanged)
  // The chosen unit as the screens name it (under the branches' levels).
  Q_PROPERTY(QString unitLabel READ unitLabel NOTIFY formChanged)
  // The category shown: the chosen one, else for a new ingredient "general" or the first.
  Q_PROPERTY(QString shownCategoryId READ shownCategoryId NOTIFY formChanged)
  Q_PROPERTY(bool newCategory READ newCategory NOTIFY formChanged)
  Q_PROPERTY(QString newCategoryName READ newCategoryName WRITE setNewCategoryName NOTIFY formChanged)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY formChanged)
  Q_PROPERTY(bool advanced READ advanced WRITE setAdvanced NOTIFY formChanged)
  // A new ingredient's reorder levels per active branch: {id, name, min, max,
  // error}: what is wrong with them, or the service's refusal of them.
  Q_PROPERTY(QVariantList branchPars READ branchPars NOTIFY formChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY formChanged)

 public:
  explicit IngredientDialogModel(QObject* parent = nullptr);
  QString ingredientId() const { return QString::fromStdString(item_ ? item_->id : std::string()); }
  // "" for a new ingredient; an id seeds the form from the catalogue.
  void setIngredientId(const QString& id);
  bool editing() const { return item_.has_value(); }
  QString name() const { return s(name_); }
  void setName(const QString& v) { edit(name_, v); }
  QString categoryId() const { return s(category_); }
  void setCategoryId(const QString& v) { edit(category_, v); }
  QString unit() const { return s(unit_); }
  void setUnit(const QString& v) { edit(unit_, v); }
  QString cost() const { return s(cost_); }
  void setCost(const QString& v) { edit(cost_, v); }
  QString supplierId() const { return s(supplier_); }
  void setSupplierId(const QString& v) { edit(supplier_, v); }
  QString packUnit() const { return s(pack_unit_); }
  void setPackUnit(const QString& v) { edit(pack_unit_, v); }
  QString packSize() const { return s(pack_size_); }
  void setPackSize(const QString& v) { edit(pack_size_, v); }
  QString yieldPct() const { return s(yield_); }
  void setYieldPct(const QString& v) { edit(yield_, v); }
  QString density() const { return s(density_); }
  void setDensity(const QString& v) { edit(density_, v); }
  // "cost", "packSize", "yieldPct", "density": typed but not a number in range.
  QStringList invalidFields() const;
  QVariantMap fieldErrors() const;
  bool canSave() const;
  QString saveBlockedReason() const;
  bool unitChanged() const { return item_ && unit_ != item_->unit; }
  QVariantList categories() const { return categories_; }
  QVariantList suppliers() const { return suppliers_; }
  QVariantList units() const;
  QString unitLabel() const;
  QString shownCategoryId() const;
  bool newCategory() const { return category_ == kNewCategory; }
  QString newCategoryName() const { return s(new_category_); }
  void setNewCategoryName(const QString& v) { edit(new_category_, v); }
  QString description() const { return s(description_); }
  void setDescription(const QString& v) { edit(description_, v); }
  bool advanced() const { return advanced_; }
  void setAdvanced(bool on);
  QVariantList branchPars() const;
  // One branch's typed level ("min" or "max").
  Q_INVOKABLE void setPar(const QString& branchId, const QString& which, const QString& text);
  bool saving() const { return saving_; }
  Q_INVOKABLE void save();

  // The choice that creates a category with the name typed under it.
  static constexpr const char* kNewCategory = "__new__";
  // What a save would send now (for tests): the update of the edited (or an
  // already created) ingredient.
  api::UpdateCatalogItemRequest update_request() const;

 signals:
  void formChanged();
  void listsChanged();
  void saved(const QString& id);

 protected:
  void reload() override;

 private:
  static QString s(const std::string& v) { return QString::fromStdString(v); }
  void edit(std::string& field, const QString& v);
  void seed(const std::optional<api::OrgIngredient>& item);
  std::optional<double> cost_value() const;
  std::string unit_label_of(const std::string& unit) const;
  std::optional<std::string> effective_category() const;
  api::UpdateCatalogItemRequest update_for(const api::OrgIngredient& x, const std::optional<std::string>& category) const;
  void run_category();
  void run_item(const std::optional<std::string>& category);
  void run_update(const api::OrgIngredient& x, const std::optional<std::string>& category, std::function<void()> next);
  void run_pars(size_t from);
  void finish();
  void failed(std::exception_ptr error);
  // What is wrong with one branch's typed levels, as the text shown under
  // them ("" when they can be sent): a level that is not a number or below
  // zero, or a minimum above the maximum.
  QString par_problem(const std::pair<std::string, std::string>& typed) const;

  std::string wanted_id_;
  std::optional<api::OrgIngredient> item_;
  bool touched_ = false;
  std::string name_, category_, unit_ = "g", cost_, supplier_, pack_unit_, pack_size_, yield_, density_;
  std::string seeded_cost_;
  std::string new_category_, description_;
  bool advanced_ = false, saving_ = false;
  bool pars_checked_ = false;  // a save was refused for the levels: their problems show until mended
  std::map<std::string, std::pair<std::string, std::string>> pars_;  // branch -> (min, max) as typed
  // The service's words refusing a branch's levels once the ingredient was
  // made, said under them until they are edited.
  std::map<std::string, QString> par_refusals_;
  std::vector<std::pair<std::string, std::string>> branches_;        // active branches: id, name
  std::vector<api::IngredientCategory> category_rows_;
  // What this dialog already created, so a press after a failure goes on without duplicates.
  std::optional<std::pair<std::string, std::string>> created_category_;  // id, name
  std::optional<api::OrgIngredient> created_;
  QVariantList categories_, suppliers_;
};

}  // namespace palvo::app::inventory
