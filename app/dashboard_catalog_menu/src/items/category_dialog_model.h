#pragma once
// The category dialog: creates a category, or edits the name, Arabic name and
// active flag of one; an untouched edit dialog follows the refreshed list.

#include "shared/menu_screen_model.h"

namespace palvo::app::menu {

class CategoryDialogModel : public MenuFormModel {
  Q_OBJECT
  QML_ELEMENT
  // Empty for a new category.
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY formChanged)

 public:
  explicit CategoryDialogModel(QObject* parent = nullptr) : MenuFormModel(parent) {}

  QString categoryId() const { return QString::fromStdString(category_id_); }
  void setCategoryId(const QString& id);
  QString name() const { return QString::fromStdString(name_.en); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(name_.ar); }
  void setNameAr(const QString& v);
  bool active() const { return active_; }
  void setActive(bool v);
  QString nameError() const { return errorKey("name"); }
  bool editing() const { return !category_id_.empty(); }

  // Starts from a category read elsewhere (the card that was edited).
  void start_from(const api::Category& c);
  Q_INVOKABLE void save();

 signals:
  void formChanged();
  // The service's category after a successful save.
  void saved(const QString& id, const QString& name);

 protected:
  void reload() override;
  void discard_entries() override;

 private:
  void take(const api::Category& c);
  std::string category_id_;
  BilingualName name_;
  bool active_ = true;
};

}  // namespace palvo::app::menu
