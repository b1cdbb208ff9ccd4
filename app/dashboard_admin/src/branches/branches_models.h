#pragma once
// The branches page (branches and warehouses of the organisation, their
// counts, deleting one) and the branch dialog that creates or edits one.

#include "shared/admin_helpers.h"
#include "shared/access_data.h"

#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>

namespace palvo::app::admin {

extern FutureProvider<std::vector<std::string>> branchTimezonesProvider;

class BranchesPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
  Q_PROPERTY(int total READ total NOTIFY listChanged)
  Q_PROPERTY(int active READ active NOTIFY listChanged)
  Q_PROPERTY(int warehouses READ warehouses NOTIFY listChanged)
  Q_PROPERTY(int inactive READ inactive NOTIFY listChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)

 public:
  explicit BranchesPageModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  QString search() const { return QString::fromStdString(search_); }
  void setSearch(const QString& text);
  int total() const { return static_cast<int>(list_.size()); }
  int active() const;
  int warehouses() const;
  int inactive() const { return total() - active(); }
  bool canCreate() const { return can("branches.create"); }
  bool canEdit() const { return can("branches.edit"); }
  bool canDelete() const { return can("branches.delete"); }
  const std::vector<api::Branch>& list() const { return list_; }

  Q_INVOKABLE QVariantMap branch(const QString& id) const;
  // What the location's "edit" opens: "new" (a branch), "new-warehouse", or a
  // branch id. {"subject": ...} when it may open now; empty while the branch is
  // not in the list or when the signed-in person may not create or edit.
  Q_INVOKABLE QVariantMap dialogFor(const QString& value) const;
  Q_INVOKABLE void deleteBranch(const QString& id);
  Q_INVOKABLE void warm();

 signals:
  void listChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  RecordListModel rows_;
  std::vector<api::Branch> list_;
  std::string search_;
};

class BranchDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
  Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY formChanged)
  Q_PROPERTY(QString timezone READ timezone WRITE setTimezone NOTIFY formChanged)
  Q_PROPERTY(QString oldBillHours READ oldBillHours WRITE setOldBillHours NOTIFY formChanged)
  Q_PROPERTY(QString printer READ printer WRITE setPrinter NOTIFY formChanged)
  Q_PROPERTY(QString printerIp READ printerIp WRITE setPrinterIp NOTIFY formChanged)
  Q_PROPERTY(QString printerPort READ printerPort WRITE setPrinterPort NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  Q_PROPERTY(QVariantList timezones READ timezones NOTIFY formChanged)

 public:
  explicit BranchDialogModel(QObject* parent = nullptr) : FormModel(parent) { use_failure_words(&org_error_words); }

  // From a branch ({id, name, kind, ...} as the page gives it), or {kind} for a new one.
  Q_INVOKABLE void start(const QVariantMap& branch);
  Q_INVOKABLE void save();
  bool check();

  bool editing() const { return !id_.empty(); }
  QString kind() const { return QString::fromStdString(kind_); }
  void setKind(const QString& v);
#define PALVO_TEXT_FIELD(Get, Set, member)                 \
  QString Get() const { return QString::fromStdString(member); } \
  void Set(const QString& v) {                             \
    member = v.toStdString();                              \
    changed();                                             \
  }
  PALVO_TEXT_FIELD(name, setName, name_)
  PALVO_TEXT_FIELD(phone, setPhone, phone_)
  PALVO_TEXT_FIELD(address, setAddress, address_)
  PALVO_TEXT_FIELD(timezone, setTimezone, timezone_)
  PALVO_TEXT_FIELD(oldBillHours, setOldBillHours, old_bill_hours_)
  PALVO_TEXT_FIELD(printerIp, setPrinterIp, printer_ip_)
  PALVO_TEXT_FIELD(printerPort, setPrinterPort, printer_port_)
#undef PALVO_TEXT_FIELD
  QString printer() const { return QString::fromStdString(printer_); }
  void setPrinter(const QString& v);
  bool active() const { return active_; }
  void setActive(bool on) {
    active_ = on;
    changed();
  }
  QVariantList timezones() const;

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void changed();
  std::string problem(const std::string& field) const;
  api::UpdateBranchRequest full_update() const;

  std::string id_, created_id_;
  std::string kind_ = "branch";
  std::string name_, phone_, address_, timezone_ = "Africa/Cairo", old_bill_hours_ = "3";
  std::string printer_ = "none", printer_ip_, printer_port_ = "9100";
  bool active_ = true;
  std::vector<std::string> zones_;
};

}  // namespace palvo::app::admin
