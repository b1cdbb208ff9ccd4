#pragma once
// The payment methods page (counts, the searchable table, switching a method
// on and off, the workbook export), the dialog that creates or edits a method
// (opened by the address: "edit" = "new" or a method id), and the
// availability tab that narrows which methods a branch, each of its tellers
// and each of its devices may take.

#include "payments/pm_data.h"

#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/edit_list_screen_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>

namespace palvo::app::settings {

class PaymentMethodsPageModel : public EditListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
  Q_PROPERTY(int activeCount READ activeCount NOTIFY countsChanged)
  Q_PROPERTY(int inactiveCount READ inactiveCount NOTIFY countsChanged)
  Q_PROPERTY(int systemCount READ systemCount NOTIFY countsChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY countsChanged)
  Q_PROPERTY(bool hasOrg READ hasOrg NOTIFY scopeChanged)
  // The dialog to show: "new", the id of a listed method, or "".
  Q_PROPERTY(QString editing READ editing NOTIFY editingChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit PaymentMethodsPageModel(QObject* parent = nullptr);

  int totalCount() const { return static_cast<int>(list_.size()); }
  int activeCount() const;
  int inactiveCount() const { return totalCount() - activeCount(); }
  int systemCount() const;
  bool loaded() const { return loaded_; }
  bool hasOrg() const { return !org().empty(); }
  QString editing() const { return QString::fromStdString(editing_); }
  bool exporting() const { return exporting_; }

  // Puts "edit" into the address ("" removes it); the address opens the dialog.
  Q_INVOKABLE void setEdit(const QString& value) { set_edit(value.toStdString()); }
  // The dialog closed: "edit" leaves the address when it is still there.
  Q_INVOKABLE void dialogClosed() { close_edit(); }
  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void exportList();
  // Starts the availability tab's reads before it is opened.
  Q_INVOKABLE void warmAvailability();

  const std::vector<api::OrgPaymentMethod>& methods() const { return list_; }

 signals:
  void countsChanged();
  void editingChanged();
  void exportingChanged();

 protected:
  void reload() override;
  void query_changed() override { rebuild(); }
  void sync_edit() override;

 private:
  void take(const std::vector<api::OrgPaymentMethod>& list);
  void rebuild();

  std::vector<api::OrgPaymentMethod> list_;
  bool loaded_ = false;
  bool exporting_ = false;
  std::string editing_;
};

class PaymentMethodDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  // "new" or the id of the method edited.
  Q_PROPERTY(QString methodId READ methodId WRITE setMethodId NOTIFY formChanged)
  Q_PROPERTY(bool locked READ locked NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  // The identifier as last typed had characters the field turned into "_".
  Q_PROPERTY(bool nameReplaced READ nameReplaced NOTIFY formChanged)
  Q_PROPERTY(QString labelEn READ labelEn WRITE setLabelEn NOTIFY formChanged)
  Q_PROPERTY(QString labelAr READ labelAr WRITE setLabelAr NOTIFY formChanged)
  Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY formChanged)
  Q_PROPERTY(QString color READ color WRITE setColor NOTIFY formChanged)
  Q_PROPERTY(bool isCash READ isCash WRITE setIsCash NOTIFY formChanged)
  Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY formChanged)
  Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY formChanged)
  Q_PROPERTY(QVariantList icons READ icons NOTIFY formChanged)
  // {value, name} per colour offered, in order: named for a screen reader.
  Q_PROPERTY(QVariantList swatches READ swatches NOTIFY languageChanged)

 public:
  explicit PaymentMethodDialogModel(QObject* parent = nullptr) : FormModel(parent) {}

  QString methodId() const { return QString::fromStdString(id_); }
  void setMethodId(const QString& id);
  bool locked() const { return !id_.empty() && id_ != "new"; }
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  bool nameReplaced() const { return name_replaced_; }
  QString labelEn() const { return QString::fromStdString(label_en_); }
  void setLabelEn(const QString& v);
  QString labelAr() const { return QString::fromStdString(label_ar_); }
  void setLabelAr(const QString& v);
  QString icon() const { return QString::fromStdString(icon_); }
  void setIcon(const QString& v);
  QString color() const { return QString::fromStdString(color_); }
  void setColor(const QString& v);
  bool isCash() const { return cash_; }
  void setIsCash(bool v);
  bool isActive() const { return active_; }
  void setIsActive(bool v);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  QVariantList icons() const;
  QVariantList swatches() const;

  Q_INVOKABLE void save();

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void seed(const api::OrgPaymentMethod* method);
  void edited();
  void check();

  std::string id_;
  bool attempted_ = false;
  bool name_replaced_ = false;
  std::string name_, label_en_, label_ar_, icon_ = "money", color_ = "#10B981";
  bool cash_ = false, active_ = true, visible_ = true;
};

class PmAvailabilityModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  // The branch's editor, then one per teller and one per device.
  Q_PROPERTY(QVariantMap branchEditor READ branchEditor NOTIFY editorsChanged)
  Q_PROPERTY(QVariantList tellerEditors READ tellerEditors NOTIFY editorsChanged)
  Q_PROPERTY(QVariantList deviceEditors READ deviceEditors NOTIFY editorsChanged)
  // "loading", "error" or "ready" for the tellers' and the devices' reads.
  Q_PROPERTY(QString tellersState READ tellersState NOTIFY editorsChanged)
  Q_PROPERTY(QString devicesState READ devicesState NOTIFY editorsChanged)
  Q_PROPERTY(QString tellersError READ tellersError NOTIFY editorsChanged)
  Q_PROPERTY(QString devicesError READ devicesError NOTIFY editorsChanged)
  // A save is in flight: every editor's save waits.
  Q_PROPERTY(bool saving READ busy NOTIFY busyChanged)

 public:
  explicit PmAvailabilityModel(QObject* parent = nullptr) : ScreenModel(parent) {}

  bool hasBranch() const { return !branch().empty(); }
  QVariantMap branchEditor() const;
  QVariantList tellerEditors() const;
  QVariantList deviceEditors() const;
  QString tellersState() const { return QString::fromStdString(users_state_); }
  QString devicesState() const { return QString::fromStdString(devices_state_); }
  QString tellersError() const { return users_error_; }
  QString devicesError() const { return devices_error_; }

  // Editors are named "branch", "user:<id>" or "device:<id>".
  Q_INVOKABLE void setRestricted(const QString& editor, bool on);
  Q_INVOKABLE void toggleChoice(const QString& editor, const QString& method_id);
  Q_INVOKABLE void save(const QString& editor);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void retryTellers();
  Q_INVOKABLE void retryDevices();

 signals:
  void editorsChanged();

 protected:
  void reload() override;

 private:
  struct Editor {
    api::AllowList stored;
    bool restricted = false;
    std::vector<std::string> ids;
    bool attempted = false;
  };
  void reset_editors();
  Editor& editor(const std::string& key) const;
  QVariantMap describe(const std::string& key, const QString& title, bool mono,
                       const std::vector<std::pair<std::string, std::string>>& choices) const;
  std::vector<std::pair<std::string, std::string>> branch_choices() const;
  std::vector<std::pair<std::string, std::string>> people_choices() const;

  std::optional<api::PaymentMethodAvailability> availability_;
  std::vector<api::OrgPaymentMethod> methods_;
  std::vector<api::UserPublic> tellers_;
  std::vector<api::Device> devices_;
  std::string users_state_ = "loading", devices_state_ = "loading";
  QString users_error_, devices_error_;
  // Made from the stored lists on first use after each new answer.
  mutable std::map<std::string, Editor> editors_;
};

}  // namespace palvo::app::settings
