/*
 * Runs the branches page and its create-and-edit dialog. The page keeps the organisation's branch
 * list as read from the shared branches provider, turns it into table rows and a workbook, and
 * hands the dialog a subject map once permissions allow it. The dialog looks that subject up again
 * in the same provider, copies it into text fields and validates them by field name. Saving builds
 * request bodies from those fields and sends them as ordered steps; a new branch needs two,
 * because the create request does not carry its till settings. The record the form was seeded from
 * stays beside the typed text, to spot fresh server copies and to send back terms the person may
 * not change.
 */
#include "branches/branches_models.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/number_readers.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "shared/admin_helpers.h"

#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/kit/kit_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::admin {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
// Turns empty text into an absent value, so an optional request field is left unset instead of
// holding "".
std::optional<std::string> present(const std::string& s) {
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}
// A typed number by the kit's reader (kit::dash_parse_number: no exponent or
// plus; a comma only between thousands), as the dialog's number boxes read it.
std::optional<double> number_of(const std::string& s) {
  const auto x = ::palvo::kit::dash_parse_number(QString::fromStdString(s));
  // Infinity and NaN count as no number, so the range checks and the rounding further down only
  // meet finite values.
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}
}  // namespace

// The page's warm() and the dialog's reload() both go through this provider, so zones fetched
// ahead can already be there when the dialog asks.
FutureProvider<std::vector<std::string>> branchTimezonesProvider("branchTimezonesProvider", [](Ref& ref) {
  web_cache(ref);
  return ref.read(apiProvider)->branches().list_timezones();
});

std::string printer_brand_label(const std::string& wire) {
  std::string label = wire;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  // Only the first byte changes: "star" becomes "Star".
  if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  return label;
}

std::string printer_address(const api::Branch& b) {
  return b.printer_ip.value_or("") + ":" + (b.printer_port ? std::to_string(*b.printer_port) : std::string());
}

std::string printer_export_cell(const api::Branch& b) {
  if (!b.printer_brand) return "\u2014";
  return b.printer_brand->wire() + " @ " + printer_address(b);
}

// Builds the one-sheet workbook from the list it is given. `text` is called only while this runs;
// the column readers hold copies of the words they need, so they do not depend on the page.
ExcelConfig branches_workbook(const std::function<std::string(const std::string&)>& text,
                              const std::vector<api::Branch>& branches, const std::optional<std::string>& logo) {
  using B = api::Branch;
  // The words are taken now: the workbook may be written after the page is gone.
  const std::string active = text("common.active"), inactive = text("common.inactive");
  // Absent and empty text both become the dash. The column lambdas capture this helper by value
  // because they outlive this function's locals.
  const auto or_dash = [](const std::optional<std::string>& v) { return v && !v->empty() ? *v : std::string("\u2014"); };
  const std::vector<ExcelColumn<B>> columns = {
      {text("common.name"), [](const B& b) { return LooseValue(b.name); }, ExcelColumnType::Text, 28.0, false},
      {text("branches.address"), [or_dash](const B& b) { return LooseValue(or_dash(b.address)); }, ExcelColumnType::Text,
       32.0, false},
      {text("branches.phone"), [or_dash](const B& b) { return LooseValue(or_dash(b.phone)); }, ExcelColumnType::Text, 18.0,
       false},
      {text("branches.timezone"), [](const B& b) { return LooseValue(b.timezone); }, ExcelColumnType::Text, 18.0, false},
      {text("branches.printer"), [](const B& b) { return LooseValue(printer_export_cell(b)); }, ExcelColumnType::Text,
       26.0, false},
      {text("common.status"), [active, inactive](const B& b) { return LooseValue(b.is_active ? active : inactive); },
       ExcelColumnType::Text, 12.0, false}};
  ExcelConfig config;
  config.file_base_name = "Palvo-Branches";
  config.logo_url = logo;
  const std::string title = text("branches.title");
  config.sheets.push_back(ExcelSheet::of(title, title, columns, branches));
  return config;
}

// These names are the row's fields and "id" is the key. rebuild() must fill its maps with the same
// spellings.
BranchesPageModel::BranchesPageModel(QObject* parent)
    : AdminListPage(parent),
      rows_({"id", "name", "address", "phone", "warehouse", "active", "printer", "printerLabel", "printerAddress",
             "statusText"},
            "id") {}

int BranchesPageModel::active() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const api::Branch& b) { return b.is_active; }));
}

int BranchesPageModel::warehouses() const {
  return static_cast<int>(
      std::count_if(list_.begin(), list_.end(), [](const api::Branch& b) { return b.kind.wire() == "warehouse"; }));
}

void BranchesPageModel::reload() {
  if (org().empty()) return;
  // The workbook carries the brand's logo: have it ready.
  if (container()) prefetch(*container(), publicBrandProvider, org());
  // A read that take_read() turns down leaves the previous list and rows in place. The value is
  // dereferenced right after, so take_read() may only accept a read that holds one.
  watch(adminBranchesProvider, org(), [this](const AsyncValue<std::vector<api::Branch>>& v) {
    if (!take_read(v)) return;
    list_ = *v.value;
    rebuild();
  });
}

void BranchesPageModel::retry() {
  // Invalidates the provider's entry instead of reading here; the watch set up in reload() is what
  // brings the new list into the page.
  if (container() && !org().empty()) container()->invalidate(adminBranchesProvider, org());
}

// Flattens the optional fields for the table: missing text becomes an empty string, and a branch
// without a printer has an empty "printer", unlike branch(), which says "none" because the
// dialog's choice needs a value.
void BranchesPageModel::rebuild() {
  std::vector<QVariantMap> rows;
  const QString active = qtext("common.active"), inactive = qtext("common.inactive");
  for (const auto& b : list_) {
    rows.push_back({{"id", qs(b.id)},
                    {"name", qs(b.name)},
                    {"address", qs(b.address.value_or(""))},
                    {"phone", qs(b.phone.value_or(""))},
                    {"warehouse", b.kind.wire() == "warehouse"},
                    {"active", b.is_active},
                    {"printer", b.printer_brand ? qs(b.printer_brand->wire()) : QString()},
                    {"printerLabel", b.printer_brand ? qs(printer_brand_label(b.printer_brand->wire())) : QString()},
                    {"printerAddress", qs(printer_address(b))},
                    {"statusText", b.is_active ? active : inactive}});
  }
  rows_.setRows(std::move(rows));
  emit_once_read(&BranchesPageModel::listChanged);
}

void BranchesPageModel::exportAll() {
  if (list_.empty()) return;
  // The logo arrives through the callback, so the workbook is built from list_ as it stands when
  // the callback runs, not when the export was asked for.
  export_workbook(org(), true, [this](const std::optional<std::string>& logo) {
    return branches_workbook([this](const std::string& key) { return text(key); }, list_, logo);
  });
}

// Maps a location value to a dialog subject and checks the matching permission: create for the two
// "new" words, edit for an id. A new subject carries only a kind, and start() takes the missing id
// to mean a new record. An empty map means the dialog may not open, or that the id is not in the
// list yet.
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

// Gives the dialog its starting fields as text. Coordinates, radius, tax terms and float are not
// included; start() gets those from the full record it finds by id.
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
  if (id.isEmpty()) return;
  // Copied out of the QString so that the request closure owns its id.
  const std::string branch = id.toStdString();
  write<Done>([branch](api::DashboardApi& a) { return a.branches().delete_branch(branch); },
              {api::branches_prefixes::branches}, {}, WriteNotice{"branches.deletedToast"});
}

void BranchesPageModel::warm() {
  if (container()) prefetch(*container(), branchTimezonesProvider);
}

// ---- Dialog ----

namespace {
// A number rounded to a whole one, halves away from zero; none when it is none or not a number.
std::optional<int64_t> whole(const std::optional<double>& x) {
  if (!x) return std::nullopt;
  return palvo::numbers::to_units(*x);  // none as well for what no 64-bit count holds
}
std::string figure(double x) { return js_number(x); }
}  // namespace

std::optional<int64_t> float_piastres(const std::string& text) {
  const auto pounds = number_of(text);
  // Scales before rounding, so "12.5" becomes 1250 and fractions of a piastre are rounded at the
  // end. Text that is no number gives none, which tills_update() and full_update() send as null,
  // meaning no standard float.
  return pounds ? whole(*pounds * 100.0) : std::nullopt;
}

// Without a container the answer is false, so the tax boxes are not checked and tax() falls back
// to the stored terms.
bool BranchDialogModel::platform() const { return container() && container()->read(authzProvider).platform(); }

// Copies a record, or the defaults for a new one when null, into the form. It writes the fields
// directly instead of through the setters, so seeding does not mark the form as edited. `b` is
// copied into record_, so the caller's pointer need not outlive the call.
void BranchDialogModel::seed(const api::Branch* b) {
  record_ = b ? std::optional<api::Branch>(*b) : std::nullopt;
  // With no record kind_ is left alone, since start() has already set it from the subject. It must
  // therefore be set before seed(nullptr).
  if (b) kind_ = b->kind.wire();
  name_ = b ? b->name : "";
  phone_ = b ? b->phone.value_or("") : "";
  address_ = b ? b->address.value_or("") : "";
  timezone_ = b && !b->timezone.empty() ? b->timezone : "Africa/Cairo";
  active_ = b ? b->is_active : true;
  const std::string brand = b && b->printer_brand ? b->printer_brand->wire() : "";
  // The printer choice knows three values, the same ones setPrinter() accepts; any other stored
  // brand shows as "none".
  printer_ = brand == "star" || brand == "epson" ? brand : "none";
  printer_ip_ = b ? b->printer_ip.value_or("") : "";
  printer_port_ = std::to_string(b && b->printer_port ? *b->printer_port : 9100);
  latitude_ = b && b->latitude ? figure(*b->latitude) : "";
  longitude_ = b && b->longitude ? figure(*b->longitude) : "";
  radius_ = std::to_string(b && b->geo_radius_meters ? *b->geo_radius_meters : 200);
  // Tests whether the terms are present, not their values: a branch that stores only tax_inclusive
  // = false still counts as having its own terms.
  tax_override_ = b && (b->tax_rate || b->tax_inclusive || b->service_charge_rate || b->service_charge_taxable);
  tax_rate_ = figure(b ? fraction_to_percent(b->tax_rate) : 0.0);
  service_charge_ = figure(b ? fraction_to_percent(b->service_charge_rate) : 0.0);
  tax_inclusive_ = b ? b->tax_inclusive.value_or(false) : false;
  service_charge_taxable_ = b ? b->service_charge_taxable.value_or(true) : true;
  old_bill_hours_ = std::to_string(b ? b->old_bill_hours : 3);
  // Stored in piastres and shown in pounds: 12550 shows as 125.5, and float_piastres() turns it
  // back into 12550 on save.
  standard_float_ = b && b->standard_float ? figure(static_cast<double>(*b->standard_float) / 100.0) : "";
}

// Points the dialog at a new subject. What an earlier subject left behind is cleared first, above
// all created_id_: if it stayed, save() would update the previously created branch instead of
// creating another.
void BranchDialogModel::start(const QVariantMap& b) {
  start_id_ = b.value("id").toString().toStdString();
  created_id_.clear();
  created_kind_.clear();
  closed_ = false;
  kind_ = b.value("kind").toString() == "warehouse" ? "warehouse" : "branch";
  std::optional<api::Branch> found;
  if (!start_id_.empty()) {
    std::optional<std::vector<api::Branch>> list;
    if (container() && !org().empty()) list = container()->read(adminBranchesProvider, org()).value;
    if (list) {
      for (const auto& row : *list) {
        // The row is copied, so `found` stays valid after the list read here is gone.
        if (row.id == start_id_) found = row;
      }
    }
    // This partial record gets the dialog showing at once. When the real row arrives,
    // reload_follow() finds that it differs and seeds the form again, as long as nothing has been
    // edited.
    if (!found) {
      // Not listed yet: the few fields the page handed over.
      api::Branch given;
      given.id = start_id_;
      given.kind = api::BranchKind::from_json(kind_);
      given.name = b.value("name").toString().toStdString();
      given.phone = present(b.value("phone").toString().toStdString());
      given.address = present(b.value("address").toString().toStdString());
      given.timezone = b.value("timezone").toString().toStdString();
      given.is_active = b.contains("active") ? b.value("active").toBool() : true;
      found = given;
    }
  }
  seed(found ? &*found : nullptr);
  clear_errors();
  clear_edited();
  restart_steps();
  // Must come after start_id_ and the seeding, because reload_follow() uses the id to pick its row
  // and compares that row with record_.
  if (attached()) refresh_reads();
  emit formChanged();
}

// The setters end here. Only fields already showing an error are checked again, so a form not yet
// submitted stays quiet while being typed in. Switching to a warehouse also clears errors on
// till-only fields, because problem() then returns "" for them.
void BranchDialogModel::changed() {
  mark_edited();
  // After the first attempt to save, every edit checks again.
  for (const char* field : {"name", "oldBillHours", "standardFloat", "printerIp", "printerPort", "latitude", "longitude",
                            "radius", "taxRate", "serviceCharge"}) {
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

void BranchDialogModel::setPrinterPort(const QString& v) {
  // Kept as typed (digits in Latin forms): a letter dropped made "4a2" port 42.
  printer_port_ = ::palvo::kit::latinDigits(v).toStdString();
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
    // A failed read keeps the zones already held.
    if (!v.has_value() || v.has_error()) return;
    zones_ = *v.value;
    emit_once_read(&BranchDialogModel::formChanged);
  });
  reload_follow();
}

void BranchDialogModel::reload_follow() {
  if (start_id_.empty() || org().empty() || !container()) return;
  // A fresh copy of the branch shows in an untouched form; a branch deleted
  // elsewhere closes the dialog once.
  follow(adminBranchesProvider, org(), [this](const AsyncValue<std::vector<api::Branch>>& v) {
    if (!v.value || start_id_.empty()) return;
    const api::Branch* row = nullptr;
    for (const auto& b : *v.value) {
      if (b.id == start_id_) row = &b;
    }
    if (!row) {
      // The provider may report the list again while the row is still missing; closed_ keeps
      // vanished() to one signal until start() resets it.
      if (!closed_) {
        closed_ = true;
        emit vanished();
      }
      return;
    }
    // Typed changes win over a fresh copy, and record_ then keeps the older values too. An
    // identical copy is skipped, so the form is not reseeded and announced for nothing.
    if (edited() || (record_ && row->to_json() == record_->to_json())) return;
    seed(row);
    emit_once_read(&BranchDialogModel::formChanged);
  });
}

// Returns the error key for one field, or "" when it is acceptable. Fields that do not apply to
// the current kind, printer choice or role also give "", so a value the person is not using cannot
// block saving.
std::string BranchDialogModel::problem(const std::string& field) const {
  const bool branch = kind_ == "branch";
  if (field == "name") return name_.empty() ? "common.requiredField" : "";
  if (field == "oldBillHours" && branch) {
    // Whole hours: a fraction is rounded as the number box reads it, and the
    // rounded hours must lie in the range.
    const auto h = number_of(old_bill_hours_);
    // Rounds before comparing, as whole() does when the request is built: 0.5 counts as 1 and
    // 168.4 as 168, while 168.5 becomes 169 and is refused.
    return h && std::round(*h) >= 1 && std::round(*h) <= 168 ? "" : "inputs.between";
  }
  if (field == "standardFloat" && branch && !QString::fromStdString(standard_float_).trimmed().isEmpty()) {
    const auto f = number_of(standard_float_);
    return f && *f >= 0 ? "" : "inputs.atLeast";
  }
  // A printer is reached by its address or by its name on the network, as a
  // kitchen station's is; what is neither is no printer the till can reach.
  if (field == "printerIp" && branch && printer_ != "none") {
    const std::string typed = std::string(palvo::text::trim_ascii(printer_ip_));
    // An empty address is allowed even with a printer chosen. The check uses the trimmed text, and
    // put_printer() trims the same way, so what is checked is what is sent.
    return typed.empty() || palvo::text::is_network_address(typed) ? "" : "branches.printerIpInvalid";
  }
  // Only a port a printer can listen on is stored: the till could never
  // reach one outside 1 to 65535, and a long run of digits is no number.
  if (field == "printerPort" && branch && printer_ != "none" && !printer_port_.empty()) {
    const auto p = number_of(printer_port_);
    return p && *p >= 1 && *p <= 65535 ? "" : "inputs.between";
  }
  if (field == "latitude" || field == "longitude") {
    const std::string& text = field == "latitude" ? latitude_ : longitude_;
    if (QString::fromStdString(text).trimmed().isEmpty()) return "";
    const double bound = field == "latitude" ? 90 : 180;
    const auto x = number_of(text);
    // Each figure is checked alone: one given without the other is stored as
    // given, and the branch stays unpinned until both are there.
    return x && *x >= -bound && *x <= bound ? "" : "inputs.between";
  }
  if (field == "radius") {
    const auto r = number_of(radius_);
    return r && *r >= 0 ? "" : "inputs.atLeast";
  }
  if ((field == "taxRate" || field == "serviceCharge") && branch && platform() && tax_override_) {
    const std::string& text = field == "taxRate" ? tax_rate_ : service_charge_;
    // An empty rate is allowed here because tax() reads it as 0.
    if (QString::fromStdString(text).trimmed().isEmpty()) return "";
    const auto x = number_of(text);
    return x && *x >= 0 && *x <= 100 ? "" : "inputs.between";
  }
  return "";
}

QString BranchDialogModel::fieldError(const QString& field) const {
  const std::string key = errorKey(field.toStdString()).toStdString();
  // Only the two range messages need figures filled in; the other keys have fixed words.
  if (key != "inputs.between" && key != "inputs.atLeast") return errorOf(field);
  // The range words are the kit's, with the field's bounds as figures and no unit.
  struct Bounds {
    const char* field;
    double min, max;
  };
  // These bounds must match the ones in problem(), or the message would name a different range
  // from the one enforced. Fields that only have a lower limit repeat it as the maximum, which the
  // "inputs.atLeast" wording does not use.
  static constexpr Bounds bounds[] = {{"oldBillHours", 1, 168}, {"standardFloat", 0, 0}, {"printerPort", 1, 65535},
                                      {"latitude", -90, 90},    {"longitude", -180, 180}, {"radius", 0, 0},
                                      {"taxRate", 0, 100},      {"serviceCharge", 0, 100}};
  const auto figure = [](double v) {
    const std::string f = kit::KitFormats::figure(v, 2);
    return v < 0 ? kit::dashFigure(f) : f;
  };
  for (const Bounds& b : bounds) {
    if (field != QLatin1String(b.field)) continue;
    kit::TextValues values{{"min", figure(b.min)}, {"unit", std::string()}};
    if (key == "inputs.between") values["max"] = figure(b.max);
    return QString::fromStdString(kit::kitText(lang(), key, values));
  }
  return errorOf(field);
}

// Checks the whole list without stopping at the first problem, so the errors appear together.
// changed() walks the same names; a field newly handled in problem() has to be added to both
// lists.
bool BranchDialogModel::check() {
  for (const char* field : {"name", "oldBillHours", "standardFloat", "printerIp", "printerPort", "latitude", "longitude",
                            "radius", "taxRate", "serviceCharge"}) {
    set_error(field, problem(field));
  }
  return !has_errors();
}

BranchDialogModel::Tax BranchDialogModel::tax() const {
  Tax t;
  if (platform()) {
    // Leaves the four terms unset, which full_update() sends as null: switching the override off
    // removes the branch's own terms.
    if (!tax_override_) return t;
    const auto rate = number_of(tax_rate_), charge = number_of(service_charge_);
    t.rate = percent_to_fraction(rate.value_or(0.0));
    t.charge = percent_to_fraction(charge.value_or(0.0));
    t.inclusive = tax_inclusive_;
    t.taxable = service_charge_taxable_;
    return t;
  }
  // Anyone else sends the stored terms back as they are.
  if (record_) {
    // full_update() lists the tax fields as explicit nulls, so leaving them out here would erase
    // terms that this person cannot even edit.
    t.rate = record_->tax_rate;
    t.charge = record_->service_charge_rate;
    t.inclusive = record_->tax_inclusive;
    t.taxable = record_->service_charge_taxable;
  }
  return t;
}

void BranchDialogModel::put_printer(std::optional<api::PrinterBrand>& brand, std::optional<std::string>& ip,
                                    std::optional<int64_t>& port) const {
  // Leaves brand, address and port unset together. The create and full update bodies list the
  // three as explicit nulls, so choosing "none" also clears a printer stored before.
  if (printer_ == "none") return;
  brand = api::PrinterBrand::from_json(printer_);
  ip = present(std::string(palvo::text::trim_ascii(printer_ip_)));
  port = whole(number_of(printer_port_));
}

// Holds what both kinds share. Old bill hours, standard float and tax terms are not set here; for
// a branch they follow in tills_update().
api::CreateBranchRequest BranchDialogModel::create_request(const std::string& org_id) const {
  api::CreateBranchRequest c;
  c.org_id = org_id;
  c.name = name_;
  c.kind = api::BranchKind::from_json(kind_);
  c.timezone = timezone_;
  c.address = present(address_);
  c.phone = present(phone_);
  put_printer(c.printer_brand, c.printer_ip, c.printer_port);
  c.latitude = number_of(latitude_);
  c.longitude = number_of(longitude_);
  c.geo_radius_meters = whole(number_of(radius_));
  // These are always in the body, as null when empty.
  c.explicit_nulls = {"address", "phone", "printer_brand", "printer_ip", "printer_port", "latitude", "longitude",
                      "geo_radius_meters"};
  return c;
}

// The second half of creating a branch. The tax fields are set only for a platform user with the
// override on, and unlike in full_update() they are not listed as explicit nulls, so otherwise
// they are simply unset.
api::UpdateBranchRequest BranchDialogModel::tills_update() const {
  api::UpdateBranchRequest u;
  u.old_bill_hours = whole(number_of(old_bill_hours_));
  u.standard_float = float_piastres(standard_float_);
  u.explicit_nulls = {"standard_float"};
  // Without its own terms the branch follows the organisation's.
  if (platform() && tax_override_) {
    const Tax t = tax();
    u.tax_rate = t.rate;
    u.service_charge_rate = t.charge;
    u.tax_inclusive = t.inclusive;
    u.service_charge_taxable = t.taxable;
  }
  return u;
}

// The body for editing, and for finishing a branch whose first attempt stopped halfway. In that
// second case record_ is empty, so there are no stored texts to clear and the active flag is not
// sent.
api::UpdateBranchRequest BranchDialogModel::full_update() const {
  api::UpdateBranchRequest u;
  // An emptied text clears what the branch had; an empty one stays absent.
  const auto blank = [this](const std::string& typed, const std::optional<std::string>& stored) -> std::optional<std::string> {
    if (!typed.empty()) return typed;
    if (record_ && stored && !stored->empty()) return std::string();
    return std::nullopt;
  };
  u.name = name_;
  u.address = blank(address_, record_ ? record_->address : std::nullopt);
  u.phone = blank(phone_, record_ ? record_->phone : std::nullopt);
  u.timezone = timezone_;
  put_printer(u.printer_brand, u.printer_ip, u.printer_port);
  u.latitude = number_of(latitude_);
  u.longitude = number_of(longitude_);
  u.geo_radius_meters = whole(number_of(radius_));
  const Tax t = tax();
  u.tax_rate = t.rate;
  u.service_charge_rate = t.charge;
  u.tax_inclusive = t.inclusive;
  u.service_charge_taxable = t.taxable;
  u.old_bill_hours = whole(number_of(old_bill_hours_));
  u.standard_float = float_piastres(standard_float_);
  if (record_) u.is_active = active_;
  const std::string stored_kind = record_ ? record_->kind.wire() : created_kind_;
  // The kind is sent only when it differs from what the service holds. If a created branch is
  // switched to a warehouse before the retry, created_kind_ is "branch" and the change goes out.
  if (kind_ != stored_kind) u.kind = api::BranchKind::from_json(kind_);
  u.explicit_nulls = {"address",  "phone",        "printer_brand",       "printer_ip",           "printer_port",
                      "latitude", "longitude",    "geo_radius_meters",   "tax_rate",             "tax_inclusive",
                      "service_charge_rate",      "service_charge_taxable", "standard_float"};
  return u;
}

// Picks one of three step lists: a single update, a single create for a warehouse, or create
// followed by till settings for a branch. check() comes last in the guard, so errors are not
// touched while a save is running.
void BranchDialogModel::save() {
  if (saving() || !attached() || !check()) return;
  const std::string notice = editing()             ? "branches.updatedToast"
                             : kind_ == "warehouse" ? "branches.warehouseCreatedToast"
                                                    : "branches.createdToast";
  std::vector<Step> steps;
  if (editing() || !created_id_.empty()) {
    // Editing, or finishing a branch an earlier attempt created.
    const std::string id = editing() ? record_->id : created_id_;
    // Built now and captured by value, so edits made while the request is out do not change what
    // is sent.
    const api::UpdateBranchRequest update = full_update();
    steps.push_back({"update",
                     [this, update, id] {
                       return api().branches().patch_branch(update, id).then([](const api::Branch&) { return Done{}; });
                     },
                     {api::branches_prefixes::branches}});
  } else {
    if (org().empty()) return;
    const api::CreateBranchRequest create = create_request(org());
    const bool warehouse = kind_ == "warehouse";
    steps.push_back({"create",
                     [this, create, warehouse] {
                       // A branch is finished by its till settings; remembered so a
                       // failed second step does not make a second branch (while the
                       // dialog is still open: the answer may come after it closed).
                       auto remember = [this, g = guard(), warehouse](const api::Branch& b) {
                         // The guard is tested before any member is written, since the answer may
                         // outlive the dialog. A warehouse is not remembered because it has no
                         // second step left to finish.
                         if (!warehouse && g.alive()) {
                           created_id_ = b.id;
                           created_kind_ = b.kind.wire();
                         }
                         return Done{};
                       };
                       return api().branches().create_branch(create).then(remember);
                     },
                     {api::branches_prefixes::branches}});
    if (!warehouse) {
      steps.push_back({"tills",
                       [this] {
                         // The id and the settings are read when this step runs, not when it is
                         // queued: created_id_ is still empty until the create step's answer has
                         // been through `remember`.
                         return api().branches().patch_branch(tills_update(), created_id_).then([](const api::Branch&) {
                           return Done{};
                         });
                       },
                       {api::branches_prefixes::branches}});
    }
  }
  // A refusal about one field (in the database's words the service may use)
  // is shown at that field as well as said.
  run_steps(std::move(steps), [this] { emit saved(); }, WriteNotice{notice}, [this](const std::exception_ptr& error) {
    if (const auto refused = branch_refusal(error)) {
      set_error(refused->first, refused->second);
      emit formChanged();
    }
  });
}

// Matches a refusal to the field it concerns and returns the field's name with its error key. The
// names must be those used by problem() and fieldError(), since save() passes them to set_error().
std::optional<std::pair<std::string, std::string>> branch_refusal(const std::exception_ptr& error) {
  const auto* e = as_api_exception(error);
  // Only 4xx answers are read as a refusal of the input; a server failure stays a general error
  // even if its text mentions one of these words.
  if (e == nullptr || e->status() < 400 || e->status() >= 500) return std::nullopt;
  // Lowercased first, so the fragments searched for below must be written in lower case.
  const std::string sentence = palvo::text::ascii_lower(raw_server_sentence(error));
  if (sentence.find("uq_branches_org_name") != std::string::npos) return std::pair{"name", "branches.nameTaken"};
  if (sentence.find("type inet") != std::string::npos || sentence.find("printer_ip") != std::string::npos)
    return std::pair{"printerIp", "branches.printerIpInvalid"};
  return std::nullopt;
}

// Uses the same mapping as save(), so the spoken message and the one at the field agree; errors
// tied to no field get the organisation-wide words.
std::string branch_error_words(const std::exception_ptr& error, const Words& words) {
  if (const auto refused = branch_refusal(error)) return words.text(refused->second, refused->second);
  return org_error_words(error, words);
}

}  // namespace palvo::app::admin
