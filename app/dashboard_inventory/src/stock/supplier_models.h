#pragma once
// The organisation's suppliers (they belong to no branch): the list with edit
// and delete, and the dialog that creates or edits one.

#include "palvo/api/purchasing_api.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/saved_elsewhere.h"
#include "palvo/app/scaffold/screen_model.h"

#include <string>
#include <vector>

namespace palvo::app::inventory {

class SuppliersModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)

 public:
  explicit SuppliersModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  bool canCreate() const { return can("purchasing.suppliers.create"); }
  bool canEdit() const { return can("purchasing.suppliers.edit"); }
  bool canDelete() const { return can("purchasing.suppliers.delete"); }
  Q_INVOKABLE void remove(const QString& id);
  // Reads the list again after a failed read.
  Q_INVOKABLE void retry();

 protected:
  void reload() override;

 private:
  RecordListModel rows_;
};

class SupplierDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString supplierId READ supplierId WRITE setSupplierId NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY formChanged)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  // Words for a save held back because the supplier was saved elsewhere
  // after the form was filled; "" otherwise.
  Q_PROPERTY(QString changedElsewhere READ changedElsewhere NOTIFY formChanged)
  // The keys of the fields ("name", "contact", "email", "phone", "active")
  // that changed under the person while the dialog stood open.
  Q_PROPERTY(QStringList changedHere READ changedHere NOTIFY formChanged)

 public:
  explicit SupplierDialogModel(QObject* parent = nullptr);
  // Empty: a new supplier; else the one to edit, its fields filled from the
  // list, and filled again from a newer copy until the user changes a field.
  QString supplierId() const { return QString::fromStdString(id_); }
  void setSupplierId(const QString& id);
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString contact() const { return QString::fromStdString(contact_); }
  void setContact(const QString& v);
  QString email() const { return QString::fromStdString(email_); }
  void setEmail(const QString& v);
  QString phone() const { return QString::fromStdString(phone_); }
  void setPhone(const QString& v);
  bool active() const { return active_; }
  void setActive(bool v);
  bool canSave() const;
  QString changedElsewhere() const { return changed_elsewhere_; }
  QStringList changedHere() const { return basis_.changed_here(); }
  // Creates, or saves the fields the person changed once the service still
  // holds the supplier the form was filled from: saved elsewhere meanwhile,
  // the fields left alone take the saved values and the form says so.
  Q_INVOKABLE void save();

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void fill();
  void touch();
  // The form's fields as they stand.
  FormFields shown() const;
  void changed_meanwhile(const api::Supplier& now);
  std::vector<api::Supplier> list_;
  bool touched_ = false;
  std::string seed_;  // the stored supplier the form was filled from, as its record writes it
  RecordBasis basis_;  // its fields
  QString changed_elsewhere_;
  std::string id_, name_, contact_, email_, phone_;
  bool active_ = true;
};

}  // namespace palvo::app::inventory
