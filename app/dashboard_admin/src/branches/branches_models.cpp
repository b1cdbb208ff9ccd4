#include "branches/branches_models.h"
#include "shared/admin_helpers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <cmath>

namespace palvo::app::admin {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::optional<std::string> present(const std::string& s) {
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}
std::optional<double> number_of(const std::string& s) {
  bool ok = false;
  const double x = QString::fromStdString(s).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(x)) return std::nullopt;
  return x;
}
}  // namespace

FutureProvider<std::vector<std::string>> branchTimezonesProvider("branchTimezonesProvider", [](Ref& ref) {
  web_cache(ref);
  return ref.read(apiProvider)->branches().list_timezones();
});

BranchesPageModel::BranchesPageModel(QObject* parent)
    : ScreenModel(parent), rows_({"id", "name", "address", "phone", "warehouse", "active", "printer"}, "id") {
  use_failure_words(&org_error_words);
}

void BranchesPageModel::setSearch(const QString& text) {
  search_ = text.trimmed().toLower().toStdString();
  rebuild();
}

int BranchesPageModel::active() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const api::Branch& b) { return b.is_active; }));
}

int BranchesPageModel::warehouses() const {
  return static_cast<int>(
      std::count_if(list_.begin(), list_.end(), [](const api::Branch& b) { return b.kind.wire() == "warehouse"; }));
}

void BranchesPageModel::reload() {
  if (org().empty()) return;
  watch(adminBranchesProvider, org(), [this](const AsyncValue<std::vector<api::Branch>>& v) {
    if (!v.has_value() || v.has_error()) return;
    list_ = *v.value;
    rebuild();
  });
}

void BranchesPageModel::rebuild() {
  std::vector<QVariantMap> rows;
  for (const auto& b : list_) {
    const QString hay = qs(b.name + " " + b.address.value_or("") + " " + b.phone.value_or("")).toLower();
    if (!search_.empty() && !hay.contains(qs(search_))) continue;
    std::string printer;
    if (b.printer_brand) {
      std::string brand = b.printer_brand->wire();
      if (!brand.empty()) brand[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(brand[0])));
      printer = brand + " · " + b.printer_ip.value_or("") + ":" +
                (b.printer_port ? std::to_string(*b.printer_port) : std::string());
    }
    rows.push_back({{"id", qs(b.id)},
                    {"name", qs(b.name)},
                    {"address", qs(b.address.value_or(""))},
                    {"phone", qs(b.phone.value_or(""))},
                    {"warehouse", b.kind.wire() == "warehouse"},
                    {"active", b.is_active},
                    {"printer", qs(printer)}});
  }
  rows_.setRows(std::move(rows));
  emit listChanged();
}

QVariantMap BranchesPageModel::dialogFor(const QString& value) const {
  if (value == "new" || value == "new-warehouse") {
    if (!canCreate()) return {};
    return {{"subject", QVariantMap{{"kind", value == "new" ? "branch" : "warehouse"}}}};
  }
  if (value.isEmpty() || !canEdit()) return {};
  QVariantMap found = branch(value);
  if (found.isEmpty()) return {};
  return {{"subject", found}};
}

QVariantMap BranchesPageModel::branch(const QString& id) const {
  for (const auto& b : list_) {
    if (qs(b.id) != id) continue;
    return {{"id", qs(b.id)},
            {"name", qs(b.name)},
            {"kind", qs(b.kind.wire())},
            {"phone", qs(b.phone.value_or(""))},
            {"address", qs(b.address.value_or(""))},
            {"timezone", qs(b.timezone)},
            {"oldBillHours", QString::number(b.old_bill_hours)},
            {"printer", b.printer_brand ? qs(b.printer_brand->wire()) : QString("none")},
            {"printerIp", qs(b.printer_ip.value_or(""))},
            {"printerPort", QString::number(b.printer_port.value_or(9100))},
            {"active", b.is_active}};
  }
  return {};
}

void BranchesPageModel::deleteBranch(const QString& id) {
  if (!canDelete()) return;
  const std::string branch = id.toStdString();
  write<Done>([branch](api::DashboardApi& a) { return a.branches().delete_branch(branch); },
              {api::branches_prefixes::branches}, {}, WriteNotice{"branches.deletedToast"});
}

void BranchesPageModel::warm() {
  if (container()) prefetch(*container(), branchTimezonesProvider);
}

// ---- Dialog ----

void BranchDialogModel::start(const QVariantMap& b) {
  id_ = b.value("id").toString().toStdString();
  created_id_.clear();
  kind_ = b.value("kind").toString() == "warehouse" ? "warehouse" : "branch";
  name_ = b.value("name").toString().toStdString();
  phone_ = b.value("phone").toString().toStdString();
  address_ = b.value("address").toString().toStdString();
  timezone_ = b.value("timezone").toString().isEmpty() ? "Africa/Cairo" : b.value("timezone").toString().toStdString();
  old_bill_hours_ = b.value("oldBillHours").toString().isEmpty() ? "3" : b.value("oldBillHours").toString().toStdString();
  const std::string printer = b.value("printer").toString().toStdString();
  printer_ = printer == "star" || printer == "epson" ? printer : "none";
  printer_ip_ = b.value("printerIp").toString().toStdString();
  printer_port_ = b.value("printerPort").toString().isEmpty() ? "9100" : b.value("printerPort").toString().toStdString();
  active_ = b.contains("active") ? b.value("active").toBool() : true;
  clear_errors();
  clear_edited();
  restart_steps();
  emit formChanged();
}

void BranchDialogModel::changed() {
  mark_edited();
  for (const char* field : {"name", "oldBillHours", "printerPort"}) {
    if (!errorKey(field).isEmpty()) set_error(field, problem(field));
  }
  emit formChanged();
}

void BranchDialogModel::setKind(const QString& v) {
  if (v != "branch" && v != "warehouse") return;
  kind_ = v.toStdString();
  changed();
}

void BranchDialogModel::setPrinter(const QString& v) {
  if (v != "none" && v != "star" && v != "epson") return;
  printer_ = v.toStdString();
  changed();
}

QVariantList BranchDialogModel::timezones() const {
  QVariantList out;
  bool current = false;
  for (const auto& z : zones_) {
    out.push_back(QVariantMap{{"value", qs(z)}, {"label", qs(z)}});
    current = current || z == timezone_;
  }
  // The branch's own zone is always offered.
  if (!current) out.push_front(QVariantMap{{"value", qs(timezone_)}, {"label", qs(timezone_)}});
  return out;
}

void BranchDialogModel::reload() {
  follow(branchTimezonesProvider, std::string(), [this](const AsyncValue<std::vector<std::string>>& v) {
    if (!v.has_value() || v.has_error()) return;
    zones_ = *v.value;
    emit formChanged();
  });
}

std::string BranchDialogModel::problem(const std::string& field) const {
  if (field == "name") return name_.empty() ? "common.requiredField" : "";
  if (field == "oldBillHours" && kind_ == "branch") {
    const auto h = number_of(old_bill_hours_);
    return h && *h >= 1 && *h <= 168 && std::floor(*h) == *h ? "" : "branches.hoursRange";
  }
  if (field == "printerPort" && printer_ != "none" && !printer_port_.empty()) {
    const auto p = number_of(printer_port_);
    return p && *p >= 1 && *p <= 65535 ? "" : "branches.portRange";
  }
  return "";
}

bool BranchDialogModel::check() {
  for (const char* field : {"name", "oldBillHours", "printerPort"}) set_error(field, problem(field));
  return !has_errors();
}

api::UpdateBranchRequest BranchDialogModel::full_update() const {
  api::UpdateBranchRequest u;
  u.name = name_;
  u.kind = api::BranchKind::from_json(kind_);
  u.timezone = timezone_;
  u.address = present(address_);
  u.phone = present(phone_);
  u.is_active = active_;
  const bool printer = printer_ != "none" && kind_ == "branch";
  if (printer) {
    u.printer_brand = api::PrinterBrand::from_json(printer_);
    u.printer_ip = present(printer_ip_);
    if (const auto p = number_of(printer_port_)) u.printer_port = static_cast<int64_t>(std::llround(*p));
  }
  if (kind_ == "branch") {
    if (const auto h = number_of(old_bill_hours_)) u.old_bill_hours = static_cast<int64_t>(std::llround(*h));
  }
  // A printer switched off is cleared at the service.
  u.explicit_nulls = {"address", "phone", "printer_brand", "printer_ip", "printer_port"};
  return u;
}

void BranchDialogModel::save() {
  if (saving() || !attached() || !check()) return;
  const api::UpdateBranchRequest update = full_update();
  std::vector<Step> steps;
  if (!editing()) {
    if (org().empty()) return;
    api::CreateBranchRequest create;
    create.org_id = org();
    create.name = name_;
    create.kind = api::BranchKind::from_json(kind_);
    create.timezone = timezone_;
    create.address = present(address_);
    create.phone = present(phone_);
    if (update.printer_brand) {
      create.printer_brand = update.printer_brand;
      create.printer_ip = update.printer_ip;
      create.printer_port = update.printer_port;
    }
    steps.push_back({"create",
                     [this, create] {
                       return api().branches().create_branch(create).then([this](const api::Branch& b) {
                         created_id_ = b.id;
                         return Done{};
                       });
                     },
                     {api::branches_prefixes::branches}});
    // The till settings (old bills) are set on the branch once it exists.
    steps.push_back({"tills",
                     [this, update] {
                       return api().branches().patch_branch(update, created_id_).then([](const api::Branch&) { return Done{}; });
                     },
                     {api::branches_prefixes::branches}});
  } else {
    const std::string id = id_;
    steps.push_back({"update",
                     [this, update, id] {
                       return api().branches().patch_branch(update, id).then([](const api::Branch&) { return Done{}; });
                     },
                     {api::branches_prefixes::branches}});
  }
  const std::string notice = editing() ? "branches.updatedToast"
                             : kind_ == "warehouse" ? "branches.warehouseCreatedToast"
                                                    : "branches.createdToast";
  run_steps(std::move(steps), [this] { emit saved(); }, WriteNotice{notice});
}

}  // namespace palvo::app::admin
