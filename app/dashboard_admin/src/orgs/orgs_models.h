#pragma once
// The platform's organisations: the list, changing one, and retiring one,
// which asks for its short name typed out.

#include "shared/access_data.h"
#include "shared/admin_helpers.h"
#include "shared/admin_list_page.h"

#include "palvo/api/orgs_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantMap>

#include <functional>
#include <map>
#include <variant>

namespace palvo::app {
struct ExcelConfig;
}

namespace palvo::app::admin {

extern FutureProvider<std::vector<api::Org>> adminOrgsProvider;

// The organisations as a workbook: name, short name, currency, tax as a percent and status.
ExcelConfig orgs_workbook(const std::function<std::string(const std::string&)>& text, const std::vector<api::Org>& orgs,
                          const std::optional<std::string>& logo);
// The mean tax rate as the stat card shows it ("14%"); "—" without organisations.
std::string average_tax_text(const std::vector<api::Org>& orgs);

// Typed percent text ("14", "12.5") as a fraction; none when it does not read as a number.
std::optional<double> percent_text_to_fraction(const std::string& text);
// A fraction as percent text without trailing zeros (0.14: "14").
std::string fraction_to_percent_text(double fraction);

class OrgsPageModel : public AdminListPage {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(int total READ total NOTIFY listChanged)
  Q_PROPERTY(int active READ active NOTIFY listChanged)
  Q_PROPERTY(int inactive READ inactive NOTIFY listChanged)
  Q_PROPERTY(QString averageTax READ averageTax NOTIFY listChanged)
  Q_PROPERTY(bool platform READ platform NOTIFY permissionsChanged)
  Q_PROPERTY(QString deleteName READ deleteName NOTIFY deleteChanged)
  Q_PROPERTY(bool deleteReady READ deleteReady NOTIFY deleteChanged)

 public:
  explicit OrgsPageModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  int total() const { return static_cast<int>(list_.size()); }
  int active() const;
  int inactive() const { return total() - active(); }
  QString averageTax() const { return QString::fromStdString(average_tax_text(list_)); }
  bool platform() const;
  Q_INVOKABLE void retry();
  Q_INVOKABLE void exportAll();
  // Warms what the editors read: the time zones, and for the wizard its templates too.
  Q_INVOKABLE void warmEditor(bool wizard);
  // Warms the brand whose logo the workbook carries.
  Q_INVOKABLE void warmExport();
  QString deleteName() const { return QString::fromStdString(deleting_name_); }
  // An organisation of the list was asked about and not yet answered.
  bool deleteReady() const { return !deleting_.empty(); }

  Q_INVOKABLE QVariantMap org(const QString& id) const;
  // What the location's "edit" opens: "new" (the provisioning wizard) or an
  // organisation id. {"subject": ...} when it may open now (for the platform
  // only); empty while the organisation is not in the list.
  Q_INVOKABLE QVariantMap dialogFor(const QString& value) const;
  Q_INVOKABLE void askDelete(const QString& id);
  // Retires the organisation asked about, once the user has confirmed.
  Q_INVOKABLE void confirmDelete();

 signals:
  void listChanged();
  void deleteChanged();

 protected:
  void reload() override;

 private:
  RecordListModel rows_;
  std::vector<api::Org> list_;
  std::string deleting_, deleting_name_;
};

// The social platforms an organisation may link, in the order the dialog shows them.
const std::vector<std::string>& org_social_keys();
// The stored links as the form holds them: every platform, "" where nothing text is stored.
std::map<std::string, std::string> social_links_to_form(const Json& stored);
// No whitespace anywhere, an https scheme (any case) and a host.
bool is_https_url(const std::string& text);
// What a save sends: every filled link (trimmed), and "" for a stored link the form emptied.
Json social_links_patch(const std::map<std::string, std::string>& form, const Json& stored);
// The content type a picture's file name claims ("application/octet-stream" for the unknown).
std::string org_logo_mime(const std::string& file_name);
// A picked logo as the file part that travels, or the key of why it is refused
// (over 5 MiB, or a name or bytes that are not a PNG, JPEG or WebP picture).
std::variant<api::ApiFilePart, std::string> org_logo_part(const std::string& file_name, std::string bytes);
// Out of range or unreadable percent text: "orgs.taxRateRange"; "" when it reads as 0 to 100.
std::string percent_problem(const std::string& text);
// A percent field's typed or pasted text as kept: digits in Latin forms,
// nothing dropped (a dropped letter or comma made another percent of it).
QString percent_input_filter(const QString& text);

class OrgDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY formChanged)
  Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY formChanged)
  Q_PROPERTY(QString taxRate READ taxRate WRITE setTaxRate NOTIFY formChanged)
  Q_PROPERTY(QString serviceCharge READ serviceCharge WRITE setServiceCharge NOTIFY formChanged)
  Q_PROPERTY(QString receiptFooter READ receiptFooter WRITE setReceiptFooter NOTIFY formChanged)
  Q_PROPERTY(QString timezone READ timezone WRITE setTimezone NOTIFY formChanged)
  Q_PROPERTY(bool taxInclusive READ taxInclusive WRITE setTaxInclusive NOTIFY formChanged)
  Q_PROPERTY(bool serviceChargeTaxable READ serviceChargeTaxable WRITE setServiceChargeTaxable NOTIFY formChanged)
  Q_PROPERTY(bool requireTable READ requireTable WRITE setRequireTable NOTIFY formChanged)
  Q_PROPERTY(bool customBranding READ customBranding WRITE setCustomBranding NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  // {key, icon, placeholder} per platform, in the shown order; the typed links by key.
  Q_PROPERTY(QVariantList socialPlatforms READ socialPlatforms CONSTANT)
  Q_PROPERTY(QVariantMap socialValues READ socialValues NOTIFY formChanged)
  Q_PROPERTY(QVariantList timezones READ timezones NOTIFY choicesChanged)
  // The freshest record's logo; the upload and removal are written at once.
  Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY logoChanged)
  Q_PROPERTY(bool logoBusy READ logoBusy NOTIFY logoChanged)
  Q_PROPERTY(QString logoError READ logoError NOTIFY logoChanged)

 public:
  explicit OrgDialogModel(QObject* parent = nullptr) : FormModel(parent) { use_failure_words(&org_error_words); }
  // Seeds the form from the listed organisation (by its id).
  Q_INVOKABLE void start(const QVariantMap& org);
  Q_INVOKABLE void save();
  Q_INVOKABLE void setSocial(const QString& key, const QString& value);
  Q_INVOKABLE void pickLogo();
  Q_INVOKABLE void removeLogo();
  // Sends a picked picture as the logo; false (and the words under the picture) when it is refused first.
  bool upload_logo(const std::string& file_name, std::string bytes);
  bool check();

#define PALVO_ORG_TEXT(Get, Set, member)                        \
  QString Get() const { return QString::fromStdString(member); } \
  void Set(const QString& v) {                                  \
    member = v.toStdString();                                   \
    changed();                                                  \
  }
  PALVO_ORG_TEXT(name, setName, name_)
  PALVO_ORG_TEXT(slug, setSlug, slug_)
  PALVO_ORG_TEXT(receiptFooter, setReceiptFooter, footer_)
  PALVO_ORG_TEXT(timezone, setTimezone, timezone_)
#undef PALVO_ORG_TEXT
  // Percent fields keep only the characters a number is written with.
  QString taxRate() const { return QString::fromStdString(tax_rate_); }
  void setTaxRate(const QString& v) {
    tax_rate_ = percent_input_filter(v).toStdString();
    changed();
  }
  QString serviceCharge() const { return QString::fromStdString(service_charge_); }
  void setServiceCharge(const QString& v) {
    service_charge_ = percent_input_filter(v).toStdString();
    changed();
  }
  QString currency() const { return QString::fromStdString(currency_); }
  // Typed letters are kept in capitals.
  void setCurrency(const QString& v) {
    currency_ = v.toUpper().toStdString();
    changed();
  }
#define PALVO_ORG_FLAG(Get, Set, member) \
  bool Get() const { return member; }    \
  void Set(bool on) {                    \
    member = on;                         \
    changed();                           \
  }
  PALVO_ORG_FLAG(taxInclusive, setTaxInclusive, tax_inclusive_)
  PALVO_ORG_FLAG(serviceChargeTaxable, setServiceChargeTaxable, service_charge_taxable_)
  PALVO_ORG_FLAG(requireTable, setRequireTable, require_table_)
  PALVO_ORG_FLAG(customBranding, setCustomBranding, custom_branding_)
  PALVO_ORG_FLAG(active, setActive, active_)
#undef PALVO_ORG_FLAG
  QVariantList socialPlatforms() const;
  QVariantMap socialValues() const;
  QVariantList timezones() const;
  QString logoUrl() const { return QString::fromStdString(logo_url_); }
  bool logoBusy() const { return logo_busy_; }
  QString logoError() const { return logo_error_; }
  api::UpdateOrgRequest request() const;

 signals:
  void formChanged();
  void choicesChanged();
  void logoChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void seed(const api::Org& org);
  void changed();
  void validate();
  std::string problem(const std::string& field) const;
  std::string id_, name_, slug_, currency_, tax_rate_, service_charge_, footer_, timezone_, logo_url_;
  bool tax_inclusive_ = false, service_charge_taxable_ = false, require_table_ = false, custom_branding_ = false,
       active_ = true;
  bool show_errors_ = false, logo_busy_ = false;
  QString logo_error_;
  std::map<std::string, std::string> social_;
  Json stored_social_ = Json::object();
  std::optional<api::Org> seeded_;
  std::vector<std::string> zones_;
};

extern FutureProvider<std::vector<api::OrgTemplate>> orgTemplatesProvider;

// "Blue Door Cafe" -> "blue-door-cafe"; a name in Arabic script gives "".
std::string slugify(const std::string& text);
// The owner's e-mail as typed (not trimmed).
bool provision_email_valid(const std::string& text);

// A new organisation in one request: the business, its first branch and its
// owner, typed in three steps, each checked before the next opens. A taken
// short name or e-mail sends the user back to its field.
class ProvisionModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap values READ values NOTIFY formChanged)
  Q_PROPERTY(int step READ step NOTIFY formChanged)
  Q_PROPERTY(QVariantList templates READ templates NOTIFY choicesChanged)
  Q_PROPERTY(QString templatesError READ templatesError NOTIFY choicesChanged)
  Q_PROPERTY(QVariantList timezones READ timezones NOTIFY choicesChanged)
  // The typed tax rate as the summary shows it ("14").
  Q_PROPERTY(QString summaryRate READ summaryRate NOTIFY formChanged)
  // The picked logo, kept until the organisation exists (a data address to preview it).
  Q_PROPERTY(QString logoPreview READ logoPreview NOTIFY logoChanged)
  Q_PROPERTY(QString logoError READ logoError NOTIFY logoChanged)

 public:
  explicit ProvisionModel(QObject* parent = nullptr) : FormModel(parent) { use_failure_words(&org_error_words); }
  // Fields: name, slug, template, currency, timezone, taxRate (step 0); branchName,
  // address, phone (step 1); ownerName, email, password, pin (step 2).
  QVariantMap values() const { return values_; }
  int step() const { return step_; }
  QVariantList templates() const;
  QString templatesError() const { return templates_error_; }
  QVariantList timezones() const;
  QString summaryRate() const;
  Q_INVOKABLE void start();
  Q_INVOKABLE void set(const QString& field, const QString& value);
  Q_INVOKABLE void pickLogo();
  Q_INVOKABLE void forgetLogo();
  // Holds a picked picture for after the creation; false (and the words) when it is refused.
  bool hold_logo(const std::string& file_name, std::string bytes);
  QString logoPreview() const { return logo_preview_; }
  QString logoError() const { return logo_error_; }
  // Checks the step shown and opens the next one when it passes.
  Q_INVOKABLE void next();
  Q_INVOKABLE void back();
  // Checks every step and sends the request.
  Q_INVOKABLE void save();
  // The text key of a field's problem ("" for none).
  std::string problem(const std::string& field) const;
  api::ProvisionOrgRequest request() const;
  static const std::vector<std::vector<const char*>>& step_fields();

 signals:
  void formChanged();
  void choicesChanged();
  void logoChanged();
  void saved(const QString& orgId);

 protected:
  void reload() override;

 private:
  std::string v(const char* field) const { return values_.value(field).toString().toStdString(); }
  // Checks one step's fields: its errors replace the step's old ones; true when it has none.
  bool check_step(int step);
  QVariantMap values_;
  int step_ = 0;
  bool show_errors_ = false;
  std::vector<api::OrgTemplate> templates_;
  QString templates_error_;
  std::optional<api::ApiFilePart> logo_;
  QString logo_preview_, logo_error_;
  std::vector<std::string> zones_;
};

}  // namespace palvo::app::admin
