#pragma once
// The quick ingredient creation of the recipe editor: a name, a category, a
// unit and a cost per unit, added to the organisation's ingredient catalogue.

#include "shared/menu_screen_model.h"

#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace palvo::app::menu {

class CreateIngredientModel : public MenuFormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  // The chosen category, else the "general" one, else the first.
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY formChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY formChanged)
  Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY formChanged)
  Q_PROPERTY(QStringList units READ units CONSTANT)
  Q_PROPERTY(QString costText READ costText WRITE setCostText NOTIFY formChanged)
  // Why the cost typed is no cost per unit (the number its text starts with), or "".
  Q_PROPERTY(QString costError READ costError NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  // Why Save is not offered while the form is otherwise fine (no name yet), or "".
  Q_PROPERTY(QString saveBlockedReason READ saveBlockedReason NOTIFY formChanged)
  // The categories' first read: its placeholder while it runs, and its failure.
  Q_PROPERTY(QString categoryPlaceholder READ categoryPlaceholder NOTIFY formChanged)
  Q_PROPERTY(bool categoriesFailed READ categoriesFailed NOTIFY formChanged)
  Q_PROPERTY(QString categoriesError READ categoriesError NOTIFY formChanged)
  Q_PROPERTY(bool categoriesRetrying READ categoriesRetrying NOTIFY formChanged)

 public:
  explicit CreateIngredientModel(QObject* parent = nullptr) : MenuFormModel(parent) {
    connect(this, &FormModel::savingChanged, this, &CreateIngredientModel::formChanged);
  }

  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString categoryId() const { return QString::fromStdString(category_id().value_or("")); }
  void setCategoryId(const QString& id);
  QVariantList categoryOptions() const;
  QString unit() const { return QString::fromStdString(unit_); }
  void setUnit(const QString& v);
  QStringList units() const { return {"g", "kg", "ml", "l", "pcs"}; }
  QString costText() const { return QString::fromStdString(cost_text_); }
  void setCostText(const QString& v);
  QString costError() const;
  QString saveBlockedReason() const;
  bool canSave() const;
  QString categoryPlaceholder() const;
  bool categoriesFailed() const { return categories_failed_; }
  QString categoriesError() const { return categories_error_; }
  bool categoriesRetrying() const { return categories_retrying_; }

  // Starts afresh (the dialog opens again).
  Q_INVOKABLE void reset();
  Q_INVOKABLE void save();
  Q_INVOKABLE void retryCategories();

 signals:
  void formChanged();
  // The ingredient was made: the dialog closes and the editor adds a line for it.
  void created(const QString& id, const QString& name, const QString& unit);

 protected:
  void reload() override;

 private:
  std::optional<std::string> category_id() const;
  std::string trimmed_name() const;

  std::string name_;
  std::optional<std::string> chosen_category_;
  std::string unit_ = "g";
  std::string cost_text_;
  std::vector<api::IngredientCategory> categories_;
  bool categories_loading_ = false;
  bool categories_failed_ = false;
  bool categories_retrying_ = false;
  QString categories_error_;
};

}  // namespace palvo::app::menu
