#pragma once
// Creates an account or edits one: name, role (only the roles the signed-in
// person may give), phone, PIN, e-mail, password and, when editing, whether
// the account is active. A password, when typed, has at least 8 characters.
// An edit sends only what the person changed, once the service still holds
// the account the form was filled from: saved elsewhere meanwhile, the fields
// left alone show the saved values and the dialog says so.

#include "shared/admin_helpers.h"
#include "shared/access_data.h"

#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/saved_elsewhere.h"

#include <QVariantList>

namespace palvo::app::admin {

class UserDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString role READ role WRITE setRole NOTIFY formChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
  Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY formChanged)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  Q_PROPERTY(bool tillRole READ tillRole NOTIFY formChanged)
  Q_PROPERTY(bool suggesting READ suggesting NOTIFY formChanged)
  Q_PROPERTY(QVariantList roleOptions READ roleOptions NOTIFY formChanged)
  // The platform picks the organisation of a new account.
  Q_PROPERTY(bool orgChoice READ orgChoice NOTIFY formChanged)
  Q_PROPERTY(QString chosenOrg READ chosenOrg WRITE setChosenOrg NOTIFY formChanged)
  Q_PROPERTY(QVariantList orgOptions READ orgOptions NOTIFY formChanged)
  // Words for a save held back because the account was saved elsewhere
  // after the form was filled; "" otherwise.
  Q_PROPERTY(QString changedElsewhere READ changedElsewhere NOTIFY formChanged)
  // The keys of the fields ("name", "role", "phone", "email", "active") that
  // a save held back found changed by someone else.
  Q_PROPERTY(QStringList changedHere READ changedHere NOTIFY formChanged)

 public:
  explicit UserDialogModel(QObject* parent = nullptr) : FormModel(parent) { use_failure_words(&org_error_words); }

  // Fills the form from an account ({id, name, email, phone, role, active}); an empty map: a new account.
  Q_INVOKABLE void start(const QVariantMap& user);

  bool editing() const { return !user_id_.empty(); }
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v) { set_text(name_, v, "name"); }
  QString role() const { return QString::fromStdString(role_); }
  // A role outside the options offered is refused.
  void setRole(const QString& v);
  QString phone() const { return QString::fromStdString(phone_); }
  void setPhone(const QString& v) { set_text(phone_, v, "phone"); }
  QString pin() const { return QString::fromStdString(pin_); }
  // Digits only, at most six.
  void setPin(const QString& v);
  QString email() const { return QString::fromStdString(email_); }
  void setEmail(const QString& v) { set_text(email_, v, "email"); }
  QString password() const { return QString::fromStdString(password_); }
  void setPassword(const QString& v) { set_text(password_, v, "password"); }
  bool active() const { return active_; }
  void setActive(bool on);
  bool tillRole() const { return is_till_role(role_.empty() ? account_role_ : role_); }
  bool suggesting() const { return suggesting_; }
  QVariantList roleOptions() const;
  std::vector<std::string> offered_roles() const;
  bool orgChoice() const;
  QString chosenOrg() const { return QString::fromStdString(chosen_org_); }
  void setChosenOrg(const QString& id);
  QVariantList orgOptions() const { return org_options_; }
  QString changedElsewhere() const { return changed_elsewhere_; }
  QStringList changedHere() const { return basis_.changed_here(); }

  Q_INVOKABLE void suggestPin();
  Q_INVOKABLE void save();
  // The checks of every field; true when none has a message.
  bool check();

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void set_text(std::string& field, const QString& v, const std::string& error_field);
  std::string problem(const std::string& field) const;
  // The account's stored fields as the form shows them.
  FormFields shown() const;
  void changed_meanwhile(const api::UserPublic& now);

  std::string user_id_;
  std::string name_, role_ = "teller", phone_, pin_, email_, password_;
  // The edited account's own role: kept and sent unchanged while no offered role is picked.
  std::string account_role_;
  bool active_ = true;
  bool suggesting_ = false;
  std::string chosen_org_;
  QVariantList org_options_;
  // The edited account's fields as the form was filled with them.
  RecordBasis basis_;
  QString changed_elsewhere_;
};

}  // namespace palvo::app::admin
