#pragma once
// The platform's organisations: the list, changing one, and retiring one,
// which asks for its short name typed out.

#include "shared/admin_helpers.h"
#include "shared/access_data.h"

#include "palvo/api/orgs_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantMap>

namespace palvo::app::admin {

extern FutureProvider<std::vector<api::Org>> adminOrgsProvider;

// Typed percent text ("14", "12.5") as a fraction; none when it does not read as a number.
std::optional<double> percent_text_to_fraction(const std::string& text);
// A fraction as percent text without trailing zeros (0.14: "14").
std::string fraction_to_percent_text(double fraction);

class OrgsPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(int total READ total NOTIFY listChanged)
  Q_PROPERTY(int active READ active NOTIFY listChanged)
  Q_PROPERTY(bool platform READ platform NOTIFY permissionsChanged)
  Q_PROPERTY(QString deleteTyped READ deleteTyped WRITE setDeleteTyped NOTIFY deleteChanged)
  Q_PROPERTY(QString deleteSlug READ deleteSlug NOTIFY deleteChanged)
  Q_PROPERTY(bool deleteReady READ deleteReady NOTIFY deleteChanged)

 public:
  explicit OrgsPageModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  int total() const { return static_cast<int>(list_.size()); }
  int active() const;
  bool platform() const;
  QString deleteTyped() const { return QString::fromStdString(typed_); }
  void setDeleteTyped(const QString& text);
  QString deleteSlug() const { return QString::fromStdString(deleting_slug_); }
  // The typed text is exactly the organisation's short name (or its name when it has none).
  bool deleteReady() const { return !deleting_.empty() && typed_ == deleting_slug_; }

  Q_INVOKABLE QVariantMap org(const QString& id) const;
  // What the location's "edit" opens: "new" (the provisioning wizard) or an
  // organisation id. {"subject": ...} when it may open now (for the platform
  // only); empty while the organisation is not in the list.
  Q_INVOKABLE QVariantMap dialogFor(const QString& value) const;
  Q_INVOKABLE void askDelete(const QString& id);
  // Retires the organisation asked about, only once its short name was typed.
  Q_INVOKABLE void confirmDelete();

 signals:
  void listChanged();
  void deleteChanged();

 protected:
  void reload() override;

 private:
  RecordListModel rows_;
  std::vector<api::Org> list_;
  std::string deleting_, deleting_slug_, typed_;
};

class OrgDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY formChanged)
  Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY formChanged)
  Q_PROPERTY(QString taxRate READ taxRate WRITE setTaxRate NOTIFY formChanged)
  Q_PROPERTY(QString serviceCharge READ serviceCharge WRITE setServiceCharge NOTIFY formChanged)
  Q_PROPERTY(QString receiptFooter READ receiptFooter WRITE setReceiptFooter NOTIFY formChanged)
  Q_PROPERTY(bool taxInclusive READ taxInclusive WRITE setTaxInclusive NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)

 public:
  explicit OrgDialogModel(QObject* parent = nullptr) : FormModel(parent) { use_failure_words(&org_error_words); }
  Q_INVOKABLE void start(const QVariantMap& org);
  Q_INVOKABLE void save();
  bool check();

#define PALVO_ORG_TEXT(Get, Set, member)                        \
  QString Get() const { return QString::fromStdString(member); } \
  void Set(const QString& v) {                                  \
    member = v.toStdString();                                   \
    changed();                                                  \
  }
  PALVO_ORG_TEXT(name, setName, name_)
  PALVO_ORG_TEXT(slug, setSlug, slug_)
  PALVO_ORG_TEXT(currency, setCurrency, currency_)
  PALVO_ORG_TEXT(taxRate, setTaxRate, tax_rate_)
  PALVO_ORG_TEXT(serviceCharge, setServiceCharge, service_charge_)
  PALVO_ORG_TEXT(receiptFooter, setReceiptFooter, footer_)
#undef PALVO_ORG_TEXT
  bool taxInclusive() const { return tax_inclusive_; }
  void setTaxInclusive(bool on) {
    tax_inclusive_ = on;
    changed();
  }
  bool active() const { return active_; }
  void setActive(bool on) {
    active_ = on;
    changed();
  }

 signals:
  void formChanged();
  void saved();

 private:
  void changed();
  std::string problem(const std::string& field) const;
  std::string id_, name_, slug_, currency_, tax_rate_, service_charge_, footer_;
  bool tax_inclusive_ = false, active_ = true;
};

extern FutureProvider<std::vector<api::OrgTemplate>> orgTemplatesProvider;

// "Blue Door Cafe" -> "blue-door-cafe"; a name in Arabic script gives "".
std::string slugify(const std::string& text);
// A typed percent: empty (after trimming) reads as 0; none when it is not a plain decimal.
std::optional<double> parse_percent_input(const std::string& text);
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
  std::vector<std::string> zones_;
};

}  // namespace palvo::app::admin
