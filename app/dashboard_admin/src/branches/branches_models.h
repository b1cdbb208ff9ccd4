#pragma once
// The branches page (branches and warehouses of the organisation, their
// counts, deleting one) and the branch dialog that creates or edits one.

#include "shared/access_data.h"
#include "shared/admin_helpers.h"
#include "shared/admin_list_page.h"

#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace palvo::app {
struct ExcelConfig;
}

namespace palvo::app::admin {

extern FutureProvider<std::vector<std::string>> branchTimezonesProvider;

// A printer brand as shown: its wire value with a capital first letter ("star": "Star").
std::string printer_brand_label(const std::string& wire);
// "192.168.1.100:9100"; either side empty when absent (":" without both).
std::string printer_address(const api::Branch& branch);
// The workbook's printer cell: "—" without a brand, else "star @ 192.168.1.100:9100".
std::string printer_export_cell(const api::Branch& branch);
// Every branch and warehouse as a workbook: name, address, phone, time zone, printer and status.
ExcelConfig branches_workbook(const std::function<std::string(const std::string&)>& text,
                              const std::vector<api::Branch>& branches, const std::optional<std::string>& logo);

class BranchesPageModel : public AdminListPage {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(int total READ total NOTIFY listChanged)
  Q_PROPERTY(int active READ active NOTIFY listChanged)
  Q_PROPERTY(int warehouses READ warehouses NOTIFY listChanged)
  Q_PROPERTY(int inactive READ inactive NOTIFY listChanged)
  // Phones and printers are searched only when the first row has one.
  Q_PROPERTY(bool phoneSearchable READ phoneSearchable NOTIFY listChanged)
  Q_PROPERTY(bool printerSearchable READ printerSearchable NOTIFY listChanged)
  // What the person may do here, as the service decides it: add, change and
  // delete branches; nothing they may not do is offered.
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)

 public:
  explicit BranchesPageModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  int total() const { return static_cast<int>(list_.size()); }
  int active() const;
  int warehouses() const;
  int inactive() const { return total() - active(); }
  bool phoneSearchable() const { return !list_.empty() && list_.front().phone && !list_.front().phone->empty(); }
  bool printerSearchable() const { return !list_.empty() && list_.front().printer_brand.has_value(); }
  const std::vector<api::Branch>& list() const { return list_; }
  bool canCreate() const { return can("branches.create"); }
  bool canEdit() const { return can("branches.edit"); }
  bool canDelete() const { return can("branches.delete"); }

  Q_INVOKABLE QVariantMap branch(const QString& id) const;
  // What the location's "edit" opens: "new" (a branch), "new-warehouse", or a
  // branch id. {"subject": ...} when it may open now; empty while the branch is
  // not in the list, and for a dialog whose save the person may not make.
  Q_INVOKABLE QVariantMap dialogFor(const QString& value) const;
  Q_INVOKABLE void deleteBranch(const QString& id);
  Q_INVOKABLE void warm();
  Q_INVOKABLE void retry();
  // The whole list as a workbook, whatever the table's search shows.
  Q_INVOKABLE void exportAll();

 signals:
  void listChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  RecordListModel rows_;
  std::vector<api::Branch> list_;
};

// The typed standard float (pounds) in piastres; none when empty or not a number.
std::optional<int64_t> float_piastres(const std::string& text);

// The field a refused save of a branch is about, with the key of its words:
// a name another branch of the business has, a printer address the service
// cannot store (in the database's words it may use); none for any other.
std::optional<std::pair<std::string, std::string>> branch_refusal(const std::exception_ptr& error);
// A refused save's words: the field's for one branch_refusal() names, else the area's.
std::string branch_error_words(const std::exception_ptr& error, const Words& words);

class BranchDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
  // The kind stored on the branch being edited ("" when creating).
  Q_PROPERTY(QString storedKind READ storedKind NOTIFY formChanged)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
  Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY formChanged)
  Q_PROPERTY(QString timezone READ timezone WRITE setTimezone NOTIFY formChanged)
  Q_PROPERTY(QString oldBillHours READ oldBillHours WRITE setOldBillHours NOTIFY formChanged)
  Q_PROPERTY(QString standardFloat READ standardFloat WRITE setStandardFloat NOTIFY formChanged)
  Q_PROPERTY(QString printer READ printer WRITE setPrinter NOTIFY formChanged)
  Q_PROPERTY(QString printerIp READ printerIp WRITE setPrinterIp NOTIFY formChanged)
  Q_PROPERTY(QString printerPort READ printerPort WRITE setPrinterPort NOTIFY formChanged)
  Q_PROPERTY(QString latitude READ latitude WRITE setLatitude NOTIFY formChanged)
  Q_PROPERTY(QString longitude READ longitude WRITE setLongitude NOTIFY formChanged)
  Q_PROPERTY(QString radius READ radius WRITE setRadius NOTIFY formChanged)
  // The branch's own tax terms: the platform's to see and set.
  Q_PROPERTY(bool platform READ platform NOTIFY permissionsChanged)
  Q_PROPERTY(bool taxOverride READ taxOverride WRITE setTaxOverride NOTIFY formChanged)
  Q_PROPERTY(QString taxRate READ taxRate WRITE setTaxRate NOTIFY formChanged)
  Q_PROPERTY(QString serviceCharge READ serviceCharge WRITE setServiceCharge NOTIFY formChanged)
  Q_PROPERTY(bool taxInclusive READ taxInclusive WRITE setTaxInclusive NOTIFY formChanged)
  Q_PROPERTY(bool serviceChargeTaxable READ serviceChargeTaxable WRITE setServiceChargeTaxable NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  Q_PROPERTY(QVariantList timezones READ timezones NOTIFY formChanged)

 public:
  explicit BranchDialogModel(QObject* parent = nullptr) : FormModel(parent) { use_failure_words(&branch_error_words); }

  // From a branch ({id, kind} at least: the listed record is the seed), or {kind} for a new one.
  Q_INVOKABLE void start(const QVariantMap& branch);
  Q_INVOKABLE void save();
  bool check();
  // The words under a field: its range in the kit's words ("Between 1 and 168"), else its error.
  Q_INVOKABLE QString fieldError(const QString& field) const;

  bool editing() const { return record_.has_value(); }
  QString storedKind() const { return record_ ? QString::fromStdString(record_->kind.wire()) : QString(); }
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
  PALVO_TEXT_FIELD(standardFloat, setStandardFloat, standard_float_)
  PALVO_TEXT_FIELD(printerIp, setPrinterIp, printer_ip_)
  PALVO_TEXT_FIELD(latitude, setLatitude, latitude_)
  PALVO_TEXT_FIELD(longitude, setLongitude, longitude_)
  PALVO_TEXT_FIELD(radius, setRadius, radius_)
  PALVO_TEXT_FIELD(taxRate, setTaxRate, tax_rate_)
  PALVO_TEXT_FIELD(serviceCharge, setServiceCharge, service_charge_)
#undef PALVO_TEXT_FIELD
  QString printerPort() const { return QString::fromStdString(printer_port_); }
  // The port takes digits only.
  void setPrinterPort(const QString& v);
  QString printer() const { return QString::fromStdString(printer_); }
  void setPrinter(const QString& v);
#define PALVO_FLAG_FIELD(Get, Set, member) \
  bool Get() const { return member; }      \
  void Set(bool on) {                      \
    member = on;                           \
    changed();                             \
  }
  PALVO_FLAG_FIELD(active, setActive, active_)
  PALVO_FLAG_FIELD(taxOverride, setTaxOverride, tax_override_)
  PALVO_FLAG_FIELD(taxInclusive, setTaxInclusive, tax_inclusive_)
  PALVO_FLAG_FIELD(serviceChargeTaxable, setServiceChargeTaxable, service_charge_taxable_)
#undef PALVO_FLAG_FIELD
  bool platform() const;
  QVariantList timezones() const;

  // The requests a save sends (public for the tests).
  api::CreateBranchRequest create_request(const std::string& org_id) const;
  api::UpdateBranchRequest tills_update() const;
  api::UpdateBranchRequest full_update() const;

 signals:
  void formChanged();
  void saved();
  // The branch being edited was deleted elsewhere: the dialog closes.
  void vanished();

 protected:
  void reload() override;

 private:
  void changed();
  void seed(const api::Branch* branch);
  void reload_follow();
  std::string problem(const std::string& field) const;
  struct Tax {
    std::optional<double> rate, charge;
    std::optional<bool> inclusive, taxable;
  };
  Tax tax() const;
  void put_printer(std::optional<api::PrinterBrand>& brand, std::optional<std::string>& ip,
                   std::optional<int64_t>& port) const;

  std::optional<api::Branch> record_;
  std::string start_id_, created_id_, created_kind_;
  std::string kind_ = "branch";
  std::string name_, phone_, address_, timezone_ = "Africa/Cairo", old_bill_hours_ = "3", standard_float_;
  std::string printer_ = "none", printer_ip_, printer_port_ = "9100";
  std::string latitude_, longitude_, radius_ = "200", tax_rate_ = "0", service_charge_ = "0";
  bool active_ = true, tax_override_ = false, tax_inclusive_ = false, service_charge_taxable_ = true;
  bool closed_ = false;
  std::vector<std::string> zones_;
};

}  // namespace palvo::app::admin
