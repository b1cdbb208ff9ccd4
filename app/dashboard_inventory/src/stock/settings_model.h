#pragma once
// The organisation's stock settings: the variance threshold of stock counts
// and the ingredient categories (add, mark as packaging, delete with their
// ingredients moved to another category).

#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/query_cache.h"

#include <QVariantList>
#include <optional>

namespace palvo::app::inventory {

class InventorySettingsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString threshold READ threshold WRITE setThreshold NOTIFY settingsChanged)
  Q_PROPERTY(QString thresholdError READ thresholdError NOTIFY settingsChanged)
  Q_PROPERTY(palvo::app::RecordListModel* categories READ categories CONSTANT)
  Q_PROPERTY(QVariantList targets READ targets NOTIFY settingsChanged)
  Q_PROPERTY(bool canAdjust READ canAdjust NOTIFY permissionsChanged)
  // Deleting a category is the ingredient deleter's: without the right its button is off and says why.
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)
  // The settings read: still awaited, or failed with nothing to show (the field is then disabled).
  Q_PROPERTY(bool settingsPending READ settingsPending NOTIFY settingsChanged)
  Q_PROPERTY(bool categoriesAwaiting READ categoriesAwaiting NOTIFY settingsChanged)
  Q_PROPERTY(bool categoriesFailed READ categoriesFailed NOTIFY settingsChanged)
  Q_PROPERTY(bool categoriesLoading READ categoriesLoading NOTIFY settingsChanged)
  // The one category being renamed ("" for none), its name as typed, and whether it is being saved.
  Q_PROPERTY(QString renameId READ renameId NOTIFY settingsChanged)
  Q_PROPERTY(QString renameName READ renameName WRITE setRenameName NOTIFY settingsChanged)
  Q_PROPERTY(bool renaming READ renaming NOTIFY settingsChanged)
  Q_PROPERTY(bool adding READ adding NOTIFY settingsChanged)

 public:
  explicit InventorySettingsModel(QObject* parent = nullptr);
  QString threshold() const;
  void setThreshold(const QString& text);
  QString thresholdError() const { return QString::fromStdString(threshold_error_); }
  RecordListModel* categories() { return &categories_; }
  QVariantList targets() const { return targets_; }
  bool canAdjust() const { return can("inventory.adjust"); }
  bool canDelete() const { return can("inventory.items.delete"); }
  Q_INVOKABLE void saveThreshold();
  Q_INVOKABLE void addCategory(const QString& name);
  Q_INVOKABLE void setPackaging(const QString& id, bool packaging);
  // `reassignTo` takes the category's ingredients ("" when it has none).
  Q_INVOKABLE void deleteCategory(const QString& id, const QString& reassignTo);
  bool settingsPending() const { return awaiting_first(settings_) || failed_first(settings_); }
  bool categoriesAwaiting() const { return awaiting_first(cats_); }
  bool categoriesFailed() const { return failed_first(cats_); }
  bool categoriesLoading() const { return cats_.loading; }
  Q_INVOKABLE void retryCategories();
  QString renameId() const { return QString::fromStdString(rename_id_); }
  QString renameName() const { return QString::fromStdString(rename_name_); }
  void setRenameName(const QString& v);
  // Puts one category in rename mode (any other leaves it unsaved); "" leaves it.
  Q_INVOKABLE void startRename(const QString& id);
  // Saves the typed name (trimmed; a blank one does nothing).
  Q_INVOKABLE void saveRename();
  bool renaming() const { return renaming_; }
  bool adding() const { return adding_; }

 signals:
  // A category was deleted (the dialog closes).
  void categoryDeleted();
  // A category was added (the name typed for it is cleared).
  void categoryAdded();

  void settingsChanged();

 protected:
  void reload() override;

 private:
  AsyncValue<api::OrgInventorySettings> settings_;
  AsyncValue<std::vector<api::IngredientCategory>> cats_;
  std::string rename_id_, rename_name_;
  bool renaming_ = false;
  bool adding_ = false;
  std::optional<double> saved_;
  std::optional<std::string> typed_;
  bool just_saved_ = false;  // a save went through; the typed text goes once the read refreshes
  std::string threshold_error_;
  RecordListModel categories_;
  QVariantList targets_;
};

}  // namespace palvo::app::inventory
