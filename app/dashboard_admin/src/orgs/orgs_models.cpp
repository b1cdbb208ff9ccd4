#include "orgs/orgs_models.h"

#include "branches/branches_models.h"
#include "shared/admin_helpers.h"

#include "palvo/app/kit/kit_inputs.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace palvo::app::admin {

namespace {
QString qo(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

FutureProvider<std::vector<api::Org>> adminOrgsProvider("adminOrgsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::orgs_prefixes::orgs);
  return ref.read(apiProvider)->orgs().list_orgs();
});

std::optional<double> percent_text_to_fraction(const std::string& text) {
  bool ok = false;
  const double x = QString::fromStdString(text).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(x)) return std::nullopt;
  return percent_to_fraction(x);
}

std::string fraction_to_percent_text(double fraction) { return js_number(fraction_to_percent(fraction)); }

OrgsPageModel::OrgsPageModel(QObject* parent)
    : ScreenModel(parent), rows_({"id", "name", "slug", "currency", "taxText", "active"}, "id") {
  use_failure_words(&org_error_words);
}

int OrgsPageModel::active() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const api::Org& o) { return o.is_active; }));
}

bool OrgsPageModel::platform() const { return container() && container()->read(authzProvider).platform(); }

void OrgsPageModel::reload() {
  watch(adminOrgsProvider, std::string(), [this](const AsyncValue<std::vector<api::Org>>& v) {
    if (!v.has_value() || v.has_error()) return;
    list_ = *v.value;
    std::vector<QVariantMap> rows;
    for (const auto& o : list_) {
      rows.push_back({{"id", qo(o.id)},
                      {"name", qo(o.name)},
                      {"slug", qo(o.slug.value_or(""))},
                      {"currency", qo(o.currency_code)},
                      {"taxText", qo(fraction_to_percent_text(o.tax_rate) + "%")},
                      {"active", o.is_active}});
    }
    rows_.setRows(std::move(rows));
    emit listChanged();
  });
}

QVariantMap OrgsPageModel::dialogFor(const QString& value) const {
  if (value.isEmpty() || !platform()) return {};
  if (value == "new") return {{"subject", QVariantMap()}};
  QVariantMap found = org(value);
  if (found.isEmpty()) return {};
  return {{"subject", found}};
}

QVariantMap OrgsPageModel::org(const QString& id) const {
  for (const auto& o : list_) {
    if (qo(o.id) != id) continue;
    return {{"id", qo(o.id)},
            {"name", qo(o.name)},
            {"slug", qo(o.slug.value_or(""))},
            {"currency", qo(o.currency_code)},
            {"taxRate", qo(fraction_to_percent_text(o.tax_rate))},
            {"serviceCharge", qo(fraction_to_percent_text(o.service_charge_rate))},
            {"receiptFooter", qo(o.receipt_footer.value_or(""))},
            {"taxInclusive", o.tax_inclusive},
            {"active", o.is_active}};
  }
  return {};
}

void OrgsPageModel::askDelete(const QString& id) {
  deleting_.clear();
  deleting_slug_.clear();
  typed_.clear();
  for (const auto& o : list_) {
    if (qo(o.id) != id) continue;
    deleting_ = o.id;
    const std::string slug = o.slug.value_or("");
    deleting_slug_ = slug.empty() ? o.name : slug;
  }
  emit deleteChanged();
}

void OrgsPageModel::setDeleteTyped(const QString& text) {
  typed_ = text.toStdString();
  emit deleteChanged();
}

void OrgsPageModel::confirmDelete() {
  if (!deleteReady() || !platform()) return;
  const std::string id = deleting_;
  deleting_.clear();
  typed_.clear();
  emit deleteChanged();
  write<Done>([id](api::DashboardApi& a) { return a.orgs().delete_org(id); }, {api::orgs_prefixes::orgs}, {},
              WriteNotice{"orgs.deletedToast"});
}

void OrgDialogModel::start(const QVariantMap& o) {
  id_ = o.value("id").toString().toStdString();
  name_ = o.value("name").toString().toStdString();
  slug_ = o.value("slug").toString().toStdString();
  currency_ = o.value("currency").toString().toStdString();
  tax_rate_ = o.value("taxRate").toString().toStdString();
  service_charge_ = o.value("serviceCharge").toString().toStdString();
  footer_ = o.value("receiptFooter").toString().toStdString();
  tax_inclusive_ = o.value("taxInclusive").toBool();
  active_ = o.contains("active") ? o.value("active").toBool() : true;
  clear_errors();
  clear_edited();
  restart_steps();
  emit formChanged();
}

void OrgDialogModel::changed() {
  mark_edited();
  for (const char* f : {"name", "slug", "currency", "taxRate", "serviceCharge"}) {
    if (!errorKey(f).isEmpty()) set_error(f, problem(f));
  }
  emit formChanged();
}

std::string OrgDialogModel::problem(const std::string& field) const {
  if (field == "name") return name_.empty() ? "common.requiredField" : "";
  if (field == "slug") return slug_.empty() ? "common.requiredField" : "";
  if (field == "currency") return currency_.empty() ? "common.requiredField" : "";
  const std::string& text = field == "taxRate" ? tax_rate_ : service_charge_;
  if (text.empty()) return "";
  const auto f = percent_text_to_fraction(text);
  return f && *f >= 0 && *f <= 1 ? "" : "orgs.percentRange";
}

bool OrgDialogModel::check() {
  for (const char* f : {"name", "slug", "currency", "taxRate", "serviceCharge"}) set_error(f, problem(f));
  return !has_errors();
}

void OrgDialogModel::save() {
  if (saving() || !attached() || id_.empty() || !check()) return;
  api::UpdateOrgRequest body;
  body.name = name_;
  body.slug = slug_;
  body.currency_code = currency_;
  body.tax_rate = percent_text_to_fraction(tax_rate_).value_or(0);
  body.service_charge_rate = percent_text_to_fraction(service_charge_).value_or(0);
  body.tax_inclusive = tax_inclusive_;
  body.is_active = active_;
  if (!footer_.empty()) body.receipt_footer = footer_;
  body.explicit_nulls = {"receipt_footer"};
  const std::string id = id_;
  run_steps({{"update",
              [this, body, id] { return api().orgs().update_org(body, id).then([](const api::Org&) { return Done{}; }); },
              {api::orgs_prefixes::orgs}}},
            [this] { emit saved(); }, WriteNotice{"orgs.updatedToast"});
}

FutureProvider<std::vector<api::OrgTemplate>> orgTemplatesProvider("orgTemplatesProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/orgs/templates"));
  return ref.read(apiProvider)->orgs().list_templates();
});

std::string slugify(const std::string& text) {
  const QString lowered = QString::fromStdString(text).toLower().trimmed();
  std::string dashed;
  bool in_blank = false;
  for (const QChar c : lowered) {
    if (c.isSpace()) {
      if (!in_blank) dashed += '-';
      in_blank = true;
      continue;
    }
    in_blank = false;
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-') dashed += static_cast<char>(u);
  }
  return dashed;
}

std::optional<double> parse_percent_input(const std::string& text) {
  const QString t = QString::fromStdString(text).trimmed();
  if (t.isEmpty()) return 0.0;
  return ::palvo::kit::parseNumber(t);
}

bool provision_email_valid(const std::string& text) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(?!\.)(?!.*\.\.)([A-Za-z0-9_'+\-\.]*)[A-Za-z0-9_+-]@([A-Za-z0-9][A-Za-z0-9\-]*\.)+[A-Za-z]{2,}$)"));
  return pattern.match(QString::fromStdString(text)).hasMatch();
}

const std::vector<std::vector<const char*>>& ProvisionModel::step_fields() {
  static const std::vector<std::vector<const char*>> fields = {
      {"name", "slug", "template", "currency", "timezone", "taxRate"},
      {"branchName", "address", "phone"},
      {"ownerName", "email", "password", "pin"}};
  return fields;
}

void ProvisionModel::start() {
  values_ = {{"name", ""},       {"slug", ""},      {"template", ""},  {"currency", "EGP"}, {"timezone", "Africa/Cairo"},
             {"taxRate", "0"},   {"branchName", ""}, {"address", ""},  {"phone", ""},       {"ownerName", ""},
             {"email", ""},      {"password", ""},  {"pin", ""}};
  step_ = 0;
  show_errors_ = false;
  clear_errors();
  clear_edited();
  restart_steps();
  emit formChanged();
}

void ProvisionModel::reload() {
  follow(orgTemplatesProvider, std::string(), [this](const AsyncValue<std::vector<api::OrgTemplate>>& v) {
    if (v.has_value()) {
      templates_ = *v.value;
      templates_error_.clear();
    } else if (v.has_error() && !v.retrying) {
      templates_error_ = error_text(v.error);
    }
    emit choicesChanged();
  });
  follow(branchTimezonesProvider, std::string(), [this](const AsyncValue<std::vector<std::string>>& v) {
    if (!v.has_value()) return;
    zones_ = *v.value;
    emit choicesChanged();
  });
}

QVariantList ProvisionModel::templates() const {
  QVariantList out;
  for (const auto& t : templates_) {
    const std::string hint = t.key == "restaurant" ? text("orgs.wizard.restaurantHint")
                             : t.key == "cafe"     ? text("orgs.wizard.cafeHint")
                                                   : std::string();
    out.push_back(QVariantMap{{"key", QString::fromStdString(t.key)},
                              {"name", QString::fromStdString(lang() == "ar" ? t.name_ar : t.name_en)},
                              {"hint", QString::fromStdString(hint)}});
  }
  return out;
}

QVariantList ProvisionModel::timezones() const {
  QVariantList out;
  for (const auto& z : zones_) out.push_back(QVariantMap{{"value", QString::fromStdString(z)}, {"label", QString::fromStdString(z)}});
  return out;
}

QString ProvisionModel::summaryRate() const {
  const auto rate = parse_percent_input(v("taxRate"));
  return QString::fromStdString(js_number(rate && !std::isnan(*rate) ? *rate : 0.0));
}

void ProvisionModel::set(const QString& field, const QString& value) {
  if (!values_.contains(field)) return;
  // The currency is kept in capitals; typing a name always rewrites the short name.
  values_.insert(field, field == "currency" ? value.toUpper() : value);
  if (field == "name") values_.insert("slug", QString::fromStdString(slugify(value.toStdString())));
  mark_edited();
  // After the first attempt to create, an edited field checks itself again.
  if (show_errors_) {
    const std::string f = field.toStdString();
    set_error(f, problem(f));
    if (field == "name") set_error("slug", problem("slug"));
  }
  emit formChanged();
}

std::string ProvisionModel::problem(const std::string& field) const {
  const std::string value = v(field.c_str());
  const QString trimmed = QString::fromStdString(value).trimmed();
  if (field == "name" || field == "slug" || field == "branchName" || field == "ownerName" || field == "currency") {
    return trimmed.isEmpty() ? "common.requiredField" : "";
  }
  if (field == "template") return value.empty() ? "orgs.wizard.templateRequired" : "";
  if (field == "timezone") return value.empty() ? "common.requiredField" : "";
  if (field == "taxRate") {
    const auto p = parse_percent_input(value);
    return p && !std::isnan(*p) && *p >= 0 && *p <= 100 ? "" : "orgs.taxRateRange";
  }
  if (field == "email") return provision_email_valid(value) ? "" : "orgs.wizard.emailInvalid";
  // Eight characters as typed, blanks included.
  if (field == "password") return QString::fromStdString(value).size() < 8 ? "orgs.wizard.passwordMin" : "";
  if (field == "pin") {
    if (value.empty()) return "";
    return value.size() == 6 && value.find_first_not_of("0123456789") == std::string::npos ? "" : "orgs.wizard.pinInvalid";
  }
  return "";
}

bool ProvisionModel::check_step(int step) {
  bool clean = true;
  for (const char* f : step_fields()[static_cast<size_t>(step)]) {
    const std::string key = problem(f);
    set_error(f, key);
    if (!key.empty()) clean = false;
  }
  return clean;
}

void ProvisionModel::next() {
  if (busy()) return;
  if (!check_step(step_)) {
    emit formChanged();
    return;
  }
  step_ = std::min(step_ + 1, 2);
  emit formChanged();
}

void ProvisionModel::back() {
  if (busy()) return;
  step_ = std::max(step_ - 1, 0);
  emit formChanged();
}

api::ProvisionOrgRequest ProvisionModel::request() const {
  const auto trimmed = [this](const char* f) { return QString::fromStdString(v(f)).trimmed().toStdString(); };
  api::ProvisionOrgRequest body;
  body.name = trimmed("name");
  body.slug = trimmed("slug");
  body.template_ = v("template");
  body.currency_code = QString::fromStdString(trimmed("currency")).toUpper().toStdString();
  body.timezone = v("timezone");
  const auto rate = parse_percent_input(v("taxRate"));
  body.tax_rate = percent_to_fraction(rate && !std::isnan(*rate) ? *rate : 0.0);
  body.branch.name = trimmed("branchName");
  if (!trimmed("address").empty()) body.branch.address = trimmed("address");
  if (!trimmed("phone").empty()) body.branch.phone = trimmed("phone");
  body.owner.name = trimmed("ownerName");
  body.owner.email = trimmed("email");
  body.owner.password = v("password");
  if (!trimmed("pin").empty()) body.owner.pin = trimmed("pin");
  return body;
}

void ProvisionModel::save() {
  if (busy() || !attached()) return;
  show_errors_ = true;
  bool clean = true;
  for (int s = 0; s < 3; ++s) clean = check_step(s) && clean;
  emit formChanged();
  if (!clean) return;
  const api::ProvisionOrgRequest body = request();
  // A refusal that names the short name or the e-mail is shown at its field,
  // on its step; any other is the toast's.
  WriteNotice notice{"orgs.createdToast"};
  notice.report_failure = false;
  write<api::ProvisionedOrg>(
      [body](api::DashboardApi& a) { return a.orgs().provision_org(body); }, {api::orgs_prefixes::orgs},
      [this](const api::ProvisionedOrg& p) { emit saved(QString::fromStdString(p.org.id)); }, notice,
      [this](const std::exception_ptr& error) {
        const auto target = provision_conflict_target(error, BuiltInWords());
        if (!target) {
          notify_error(error);
          emit formChanged();
          return;
        }
        step_ = target->step;
        set_error(target->field, error_text(error).toStdString());
        emit formChanged();
      });
}

}  // namespace palvo::app::admin
