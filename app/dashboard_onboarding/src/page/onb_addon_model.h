#pragma once
// The add-ons step's dialog: one add-on, that is an option with a price in
// one of the organisation's add-on groups (the choice groups that carry an
// add-on type). A new group can be made on the spot with the group editor.
// The checks show after the first press of Save and then follow every edit.

#include "palvo/app/scaffold/form_model.h"

#include <QVariantList>

#include <map>
#include <string>

namespace palvo::app::onboarding {

class OnbAddonModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY formChanged)
  Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY formChanged)
  // The price as typed, cleaned (digits and the first point).
  Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY formChanged)
  Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY formChanged)
  // The add-on groups {value, label}, in the service's order.
  Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
  // May open the group editor.
  Q_PROPERTY(bool canNewGroup READ canNewGroup NOTIFY permissionsChanged)

 public:
  explicit OnbAddonModel(QObject* parent = nullptr) : FormModel(parent) {}

  using Errors = std::map<std::string, std::string>;
  // Field ("name", "group_id", "default_price") to the text key of its error.
  static Errors validate_addon(const std::string& group_id, const std::string& name, const std::string& price);
  // The piastres of a checked price: floor(amount x 100 + 0.5); 0 for blank text.
  static int64_t price_piastres(const std::string& price);

  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(name_ar_); }
  void setNameAr(const QString& v);
  QString groupId() const { return QString::fromStdString(group_id_); }
  void setGroupId(const QString& v);
  QString price() const { return QString::fromStdString(price_); }
  void setPrice(const QString& v);
  bool isActive() const { return is_active_; }
  void setIsActive(bool v);
  QVariantList groups() const { return groups_; }
  bool canNewGroup() const;

  // The group editor made a group: the list reads again and the new group is chosen.
  Q_INVOKABLE void groupCreated(const QString& id);
  Q_INVOKABLE void save();

  const std::string& created_option() const { return created_id_; }

 signals:
  void formChanged();
  void groupsChanged();
  // The add-on was created: the dialog closes.
  void saved();

 protected:
  void reload() override;

 private:
  void edit();
  void recheck();
  std::string name_, name_ar_, group_id_, price_ = "0";
  bool is_active_ = true;
  bool submitted_ = false;
  QVariantList groups_;
  // What the save created, kept so that a second press never creates it twice.
  std::string created_id_;
};

}  // namespace palvo::app::onboarding
