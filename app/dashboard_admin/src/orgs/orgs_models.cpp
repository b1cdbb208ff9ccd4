#include "orgs/orgs_models.h"

#include "shared/admin_helpers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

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

void ProvisionModel::start() {
  values_ = {{"name", ""},     {"slug", ""},       {"template", "cafe"}, {"currency", "EGP"}, {"timezone", "Africa/Cairo"},
             {"taxRate", "14"}, {"branchName", ""}, {"address", ""},      {"phone", ""},       {"ownerName", ""},
             {"email", ""},     {"password", ""},   {"pin", ""}};
  clear_errors();
  clear_edited();
  restart_steps();
  emit formChanged();
}

void ProvisionModel::set(const QString& field, const QString& value) {
  if (!values_.contains(field)) return;
  values_.insert(field, value);
  mark_edited();
  const std::string f = field.toStdString();
  if (!errorKey(f).isEmpty()) set_error(f, problem(f));
  emit formChanged();
}

std::string ProvisionModel::problem(const std::string& field) const {
  const std::string value = v(field.c_str());
  const QString trimmed = QString::fromStdString(value).trimmed();
  if (field == "name" || field == "slug" || field == "branchName" || field == "ownerName" || field == "currency") {
    return trimmed.isEmpty() ? "common.requiredField" : "";
  }
  if (field == "taxRate") {
    const auto f = percent_text_to_fraction(value);
    return f && *f >= 0 && *f <= 1 ? "" : "orgs.percentRange";
  }
  if (field == "email") return trimmed.contains('@') ? "" : "common.invalidEmail";
  if (field == "password") return QString::fromStdString(value).size() < 8 ? "users.passwordMin" : "";
  if (field == "pin") {
    if (value.empty()) return "";
    return value.size() == 6 && value.find_first_not_of("0123456789") == std::string::npos ? "" : "users.pinError6";
  }
  return "";
}

bool ProvisionModel::check() {
  for (const char* f : {"name", "slug", "currency", "taxRate", "branchName", "ownerName", "email", "password", "pin"}) {
    set_error(f, problem(f));
  }
  return !has_errors();
}

void ProvisionModel::save() {
  if (saving() || !attached() || !check()) return;
  api::ProvisionOrgRequest body;
  body.name = v("name");
  body.slug = v("slug");
  body.template_ = v("template");
  body.currency_code = v("currency");
  body.timezone = v("timezone");
  body.tax_rate = percent_text_to_fraction(v("taxRate")).value_or(0);
  body.branch.name = v("branchName");
  if (!v("address").empty()) body.branch.address = v("address");
  if (!v("phone").empty()) body.branch.phone = v("phone");
  body.owner.name = v("ownerName");
  body.owner.email = v("email");
  body.owner.password = v("password");
  if (!v("pin").empty()) body.owner.pin = v("pin");
  auto made = std::make_shared<std::string>();
  run_steps({{"provision",
              [this, body, made] {
                return api().orgs().provision_org(body).then([made](const api::ProvisionedOrg& p) {
                  *made = p.org.id;
                  return Done{};
                });
              },
              {api::orgs_prefixes::orgs}}},
            [this, made] { emit saved(QString::fromStdString(*made)); }, WriteNotice{"orgs.createdToast"});
}

}  // namespace palvo::app::admin
