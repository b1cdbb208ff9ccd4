#include "delivery/delivery_models.h"
#include "shared/settings_text.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/number.h"
#include "palvo/numbers.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/words.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace palvo::app::settings {

namespace {

constexpr int kDeliveryPageSize = 10;
const char* kDeliverySettingsPath = "/delivery/settings";
const char* kZonesPath = "/delivery/zones";
const char* kKeys[] = {"inMall", "outside", "umbrella", "pickup"};
const char* kDeliveryIcons[] = {"store", "bike", "umbrella", "shopping-bag"};

// A number field's value: none for an empty field (undefined or null); NaN for text that is
// not a number, which every check refuses.
std::optional<double> number_of(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) return std::nan("");
  return d;
}

QVariant variant_of(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// "09:30:00" as the time field shows it.
QString shown_time(const std::optional<std::string>& t) { return t ? qs(t->substr(0, 5)) : QString(); }

std::optional<std::string> opt_text(const std::optional<std::string>& t) {
  if (!t || t->empty()) return std::nullopt;
  return t;
}

std::string zone_failure_words(const std::exception_ptr& error, const Words& words) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const api::ApiException& e) {
    if (e.status() == 409) return words.text("delivery.errZoneDistanceExists", "delivery.errZoneDistanceExists");
  } catch (...) {
  }
  return error_message(error, words);
}

}  // namespace

// A checked whole number of a value the form's checks bounded already (0 for
// one beyond 64 bits, which they never let through).
int64_t round_half_away(double v) { return palvo::numbers::to_whole(v).value_or(0); }

FutureProvider<api::BranchDeliverySettings> deliverySettingsProvider("deliverySettingsProvider", [](Ref& ref) {
  const std::string branch = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kDeliverySettingsPath));
  return ref.read(apiProvider)->delivery().get_branch_settings(branch);
});

FutureProvider<std::vector<api::DeliveryZone>> deliveryZonesProvider("deliveryZonesProvider", [](Ref& ref) {
  const std::string branch = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kZonesPath));
  return ref.read(apiProvider)->delivery().list_zones(branch);
});

FutureProvider<std::vector<api::Discount>> deliveryDiscountsProvider("deliveryDiscountsProvider", [](Ref& ref) {
  const std::string org = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::discounts_paths::list_discounts));
  return ref.read(apiProvider)->discounts().list_discounts(org);
});

// ---- The settings form -----------------------------------------------------------------------

DeliveryForm DeliveryForm::from(const api::BranchDeliverySettings& s) {
  DeliveryForm f;
  f.channels[0] = {s.in_mall_enabled, s.in_mall_open_time, s.in_mall_close_time, s.in_mall_fee / 100.0, s.in_mall_discount_id};
  f.channels[1] = {s.outside_enabled, s.outside_open_time, s.outside_close_time, std::nullopt, s.outside_discount_id};
  f.channels[2] = {s.umbrella_enabled, s.umbrella_open_time, s.umbrella_close_time, s.umbrella_fee / 100.0,
                   s.umbrella_discount_id};
  f.channels[3] = {s.pickup_enabled, s.pickup_open_time, s.pickup_close_time, s.pickup_fee / 100.0, s.pickup_discount_id};
  if (s.max_road_distance_meters) f.distance = static_cast<double>(*s.max_road_distance_meters);
  f.otp = s.otp_required;
  f.require_location = s.in_mall_require_location;
  f.prep = static_cast<double>(s.prep_time_minutes);
  f.auto_reject = s.auto_reject_minutes;
  return f;
}

api::BranchSettingsInput DeliveryForm::to_input(const std::string& branch) const {
  auto piastres = [](const Channel& c) { return round_half_away(c.fee.value_or(0) * 100); };
  api::BranchSettingsInput in{.auto_reject_minutes = auto_reject,
                              .branch_id = branch,
                              .in_mall_close_time = channels[0].close,
                              .in_mall_discount_id = channels[0].discount,
                              .in_mall_enabled = channels[0].enabled,
                              .in_mall_fee = piastres(channels[0]),
                              .in_mall_open_time = channels[0].open,
                              .in_mall_require_location = require_location,
                              .otp_required = otp,
                              .outside_close_time = channels[1].close,
                              .outside_discount_id = channels[1].discount,
                              .outside_enabled = channels[1].enabled,
                              .outside_open_time = channels[1].open,
                              .pickup_close_time = channels[3].close,
                              .pickup_discount_id = channels[3].discount,
                              .pickup_enabled = channels[3].enabled,
                              .pickup_fee = piastres(channels[3]),
                              .pickup_open_time = channels[3].open,
                              .prep_time_minutes = round_half_away(prep.value_or(0)),
                              .umbrella_close_time = channels[2].close,
                              .umbrella_discount_id = channels[2].discount,
                              .umbrella_enabled = channels[2].enabled,
                              .umbrella_fee = piastres(channels[2]),
                              .umbrella_open_time = channels[2].open};
  if (distance) in.max_road_distance_meters = round_half_away(*distance);
  // The service replaces the settings as a whole: an empty time, discount or distance is sent as null.
  for (const char* prefix : kWire) {
    for (const char* field : {"_open_time", "_close_time", "_discount_id"}) in.explicit_nulls.insert(std::string(prefix) + field);
  }
  in.explicit_nulls.insert("max_road_distance_meters");
  return in;
}

namespace {
// A fee is at most what a money field holds; false for NaN.
bool fee_ok(const std::optional<double>& fee) {
  return !fee || (*fee >= 0 && *fee <= static_cast<double>(palvo::numbers::kMaxFieldPiastres) / 100);
}
// None is accepted only while the user has not touched the field (a branch that never had a distance).
bool distance_ok(const DeliveryForm& f) {
  return f.distance ? *f.distance > 0 && *f.distance <= static_cast<double>(palvo::numbers::kMaxFieldQuantity)
                    : !f.distance_edited;
}
}  // namespace

std::string DeliveryForm::hidden_problem() const {
  for (size_t i = 0; i < channels.size(); ++i) {
    if (!channels[i].enabled && i != kOutside && !fee_ok(channels[i].fee)) return "delivery.errFeeNonNeg";
  }
  if (!channels[kOutside].enabled && !distance_ok(*this)) return "delivery.errDistancePositive";
  return {};
}

std::optional<std::string> time_from_field(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text.toStdString() + ":00";
}

std::string discount_label(const api::Discount& d, const std::string& language, const std::string& money_text) {
  std::string name = d.name;
  if (language.rfind("ar", 0) == 0 && d.name_translations.is_object()) {
    if (const Json* ar = d.name_translations.find("ar"); ar && ar->is_string()) name = ar->text();
  }
  const std::string value = d.dtype == "percentage" ? std::to_string(d.value_) + "%" : money_text;
  return name + " \xC2\xB7 " + value;
}

void DeliverySettingsModel::reload() {
  // A change of language keeps the working copy; another branch starts afresh.
  if (branch() != form_branch_) {
    form_.reset();
    attempted_ = false;
    clear_errors();
    clear_edited();
    form_branch_ = branch();
  }
  discounts_.clear();
  emit_once_read(&DeliverySettingsModel::formChanged);
  emit_once_read(&DeliverySettingsModel::discountsChanged);
  if (branch().empty()) return;
  watch(deliverySettingsProvider, branch(), [this](const AsyncValue<api::BranchDeliverySettings>& v) {
    if (!v.has_value() || v.has_error()) return;
    // A refetch replaces a clean working copy and never overwrites unsaved edits.
    if (form_ && FormModel::edited()) return;
    form_ = DeliveryForm::from(*v.value);
    emit_once_read(&DeliverySettingsModel::formChanged);
  });
  if (!org().empty()) {
    follow(deliveryDiscountsProvider, org(), [this](const AsyncValue<std::vector<api::Discount>>& v) {
      discounts_ = v.has_value() && !v.has_error() ? *v.value : std::vector<api::Discount>{};
      emit_once_read(&DeliverySettingsModel::discountsChanged);
    });
  }
}

QVariantList DeliverySettingsModel::channels() const {
  QVariantList out;
  if (!form_) return out;
  for (size_t i = 0; i < form_->channels.size(); ++i) {
    const auto& c = form_->channels[i];
    out.push_back(QVariantMap{{"key", QString(kKeys[i])},
                              {"wire", QString(DeliveryForm::kWire[i])},
                              {"icon", QString(kDeliveryIcons[i])},
                              {"enabled", c.enabled},
                              {"open", shown_time(c.open)},
                              {"close", shown_time(c.close)},
                              {"fee", variant_of(c.fee)},
                              {"hasFee", i != DeliveryForm::kOutside},
                              {"discount", qs(c.discount.value_or(""))},
                              {"feeError", errorOf(QStringLiteral("fee.") + kKeys[i])}});
  }
  return out;
}

QVariant DeliverySettingsModel::distance() const { return form_ ? variant_of(form_->distance) : QVariant(); }
QVariant DeliverySettingsModel::prepTime() const { return form_ ? variant_of(form_->prep) : QVariant(); }

QVariantList DeliverySettingsModel::discountOptions() const {
  QVariantList out{QVariantMap{{"value", QString()}, {"label", qtext("delivery.noDiscount")}}};
  std::optional<DashFormat> format;
  try {
    format = container()->read(formatProvider);
  } catch (...) {
  }
  for (const auto& d : discounts_) {
    const std::string money = format ? format->fmt_money(static_cast<double>(d.value_)) : std::to_string(d.value_);
    out.push_back(QVariantMap{{"value", qs(d.id)}, {"label", qs(discount_label(d, lang(), money))}});
  }
  return out;
}

template <typename F>
void DeliverySettingsModel::edit(F change) {
  if (!form_) return;
  mark_edited();
  change(*form_);
  if (attempted_) check();
  emit formChanged();
}

void DeliverySettingsModel::setEnabled(int i, bool on) {
  if (i >= 0 && i < 4) edit([&](DeliveryForm& f) { f.channels[i].enabled = on; });
}
void DeliverySettingsModel::setOpenTime(int i, const QString& t) {
  if (i >= 0 && i < 4) edit([&](DeliveryForm& f) { f.channels[i].open = time_from_field(t); });
}
void DeliverySettingsModel::setCloseTime(int i, const QString& t) {
  if (i >= 0 && i < 4) edit([&](DeliveryForm& f) { f.channels[i].close = time_from_field(t); });
}
void DeliverySettingsModel::setFee(int i, const QVariant& v) {
  if (i >= 0 && i < 4 && i != static_cast<int>(DeliveryForm::kOutside)) {
    edit([&](DeliveryForm& f) { f.channels[i].fee = number_of(v); });
  }
}
void DeliverySettingsModel::setDiscount(int i, const QString& id) {
  if (i >= 0 && i < 4) edit([&](DeliveryForm& f) { f.channels[i].discount = opt_text(id.toStdString()); });
}
void DeliverySettingsModel::setDistance(const QVariant& v) {
  edit([&](DeliveryForm& f) {
    f.distance = number_of(v);
    f.distance_edited = true;
  });
}
void DeliverySettingsModel::setOtpRequired(bool on) { edit([&](DeliveryForm& f) { f.otp = on; }); }
void DeliverySettingsModel::setRequireLocation(bool on) { edit([&](DeliveryForm& f) { f.require_location = on; }); }
void DeliverySettingsModel::setPrepTime(const QVariant& v) { edit([&](DeliveryForm& f) { f.prep = number_of(v); }); }

// The fields on screen; the switched-off channels' are checked apart.
bool DeliverySettingsModel::check() {
  clear_errors();
  for (size_t i = 0; i < form_->channels.size(); ++i) {
    const auto& c = form_->channels[i];
    if (c.enabled && i != DeliveryForm::kOutside && !fee_ok(c.fee)) set_error(std::string("fee.") + kKeys[i], "delivery.errFeeNonNeg");
  }
  if (form_->channels[DeliveryForm::kOutside].enabled && !distance_ok(*form_)) {
    set_error("distance", "delivery.errDistancePositive");
  }
  if (form_->prep && !(*form_->prep >= 0)) set_error("prep", "delivery.errPrepNonNeg");
  return !has_errors();
}

void DeliverySettingsModel::save() {
  if (saving() || !form_ || branch().empty()) return;
  attempted_ = true;
  const bool ok = check();
  emit formChanged();
  if (!ok) return;
  if (const std::string problem = form_->hidden_problem(); !problem.empty()) {
    notify(NoticeKind::Error, qtext(problem));
    return;
  }
  const api::BranchSettingsInput body = form_->to_input(branch());
  run_steps({{"save",
              [this, body] {
                return api().delivery().put_branch_settings(body).then([](const api::BranchDeliverySettings&) { return Done{}; });
              },
              {kDeliverySettingsPath}}},
            [this] {
              // The refetched record then replaces the working copy.
              clear_edited();
              attempted_ = false;
              emit formChanged();
            },
            WriteNotice{"delivery.branchSettingsSaved"});
}

void DeliverySettingsModel::retry() { invalidate({kDeliverySettingsPath}); }

// ---- Zones -----------------------------------------------------------------------------------

std::vector<std::pair<int, api::DeliveryZone>> number_zones(const std::vector<api::DeliveryZone>& zones) {
  std::vector<api::DeliveryZone> sorted = zones;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.max_road_distance_meters < b.max_road_distance_meters;
  });
  std::vector<std::pair<int, api::DeliveryZone>> out;
  for (size_t i = 0; i < sorted.size(); ++i) out.emplace_back(static_cast<int>(i + 1), sorted[i]);
  return out;
}

double default_zone_km(const std::vector<api::DeliveryZone>& zones) {
  if (zones.empty()) return 1;
  int64_t farthest = 0;
  for (const auto& z : zones) farthest = std::max(farthest, z.max_road_distance_meters);
  return static_cast<double>(farthest) / 1000.0 + 1;
}

DeliveryZonesModel::DeliveryZonesModel(QObject* parent)
    : ListScreenModel("", {}, {"id", "number", "label", "name", "title", "distance", "fee", "active", "statusText"}, "id",
                      parent) {}

void DeliveryZonesModel::reload() {
  list_.clear();
  loaded_ = false;
  rebuild();
  if (branch().empty()) return;
  watch(deliveryZonesProvider, branch(), [this](const AsyncValue<std::vector<api::DeliveryZone>>& v) {
    if (!v.has_value() || v.is_loading()) return;
    list_ = *v.value;
    loaded_ = true;
    rebuild();
  });
}

void DeliveryZonesModel::rebuild() {
  std::optional<DashFormat> format;
  if (attached()) {
    try {
      format = container()->read(formatProvider);
    } catch (...) {
    }
  }
  const auto numbered = number_zones(list_);
  const int pages = std::max(1, static_cast<int>((numbered.size() + kDeliveryPageSize - 1) / kDeliveryPageSize));
  const int shown = std::min(page(), pages - 1);
  std::vector<QVariantMap> rows;
  for (size_t i = static_cast<size_t>(shown) * kDeliveryPageSize;
       i < numbered.size() && i < static_cast<size_t>(shown + 1) * kDeliveryPageSize; ++i) {
    const auto& [n, z] = numbered[i];
    const QString label = qtext("delivery.zoneWord") + " " + QString::number(n);
    const double km = static_cast<double>(z.max_road_distance_meters) / 1000.0;
    const QString km_text =
        format ? qs(format->fmt_number(km, {.min_dp = std::nullopt, .max_dp = 1, .sign = SignDisplay::Auto}))
               : QString::fromStdString(plain_decimal(km));
    // A stored name other than the zone's number is shown beside it.
    const QString name = qs(z.name) == label ? QString() : qs(z.name);
    rows.push_back({{"id", qs(z.id)},
                    {"number", n},
                    {"label", label},
                    {"name", name},
                    {"title", name.isEmpty() ? label : label + QStringLiteral(" · ") + name},
                    {"distance", km_text + " " + qtext("delivery.kmUnit")},
                    {"fee", format ? qs(format->fmt_money(static_cast<double>(z.fee))) : QString::number(z.fee)},
                    {"active", z.is_active},
                    {"statusText", qtext(z.is_active ? "common.active" : "common.inactive")}});
  }
  show_page(std::move(rows), static_cast<int64_t>(numbered.size()), pages);
  emit_once_read(&DeliveryZonesModel::zonesChanged);
}

QVariantMap DeliveryZonesModel::zone(const QString& id) const {
  for (const auto& z : list_) {
    if (qs(z.id) != id) continue;
    return {{"id", qs(z.id)},
            {"name", qs(z.name)},
            {"translations", qs(json::write(z.name_translations))},
            {"metres", QVariant::fromValue<qlonglong>(z.max_road_distance_meters)},
            {"fee", QVariant::fromValue<qlonglong>(z.fee)},
            {"active", z.is_active}};
  }
  return {};
}

QString DeliveryZonesModel::zoneName(const QString& id) const { return zone(id).value("name").toString(); }

void DeliveryZonesModel::remove(const QString& qid) {
  if (branch().empty()) return;
  const std::string id = qid.toStdString(), b = branch();
  write<Done>([b, id](api::DashboardApi& a) { return a.delivery().delete_zone(b, id); }, {kZonesPath}, {},
              WriteNotice{"delivery.zoneDeleted"});
}

void DeliveryZonesModel::retry() { invalidate({kZonesPath}); }

// ---- The zone dialog -------------------------------------------------------------------------

void ZoneDialogModel::start(const QVariantMap& z) {
  use_failure_words(&zone_failure_words);
  id_ = z.value("id").toString().toStdString();
  const auto parsed = json::parse(z.value("translations").toString().toStdString());
  translations_ = parsed && parsed.value().is_object() ? parsed.value() : Json::object();
  attempted_ = false;
  followed_.clear();
  clear_errors();
  clear_edited();
  restart_steps();
  if (!isNew()) {
    name_ = z.value("name").toString().toStdString();
    km_ = z.value("metres").toDouble() / 1000.0;
    fee_ = z.value("fee").toDouble() / 100.0;
    active_ = z.value("active").toBool();
  }
  refresh_reads();
  take(zones_);
}

void ZoneDialogModel::reload() {
  if (branch().empty()) return;
  // Until the user edits anything the dialog follows fresh data.
  follow(deliveryZonesProvider, branch(), [this](const AsyncValue<std::vector<api::DeliveryZone>>& v) {
    if (!v.has_value() || v.has_error()) return;
    zones_ = *v.value;
    take(zones_);
  });
}

void ZoneDialogModel::take(const std::vector<api::DeliveryZone>& zones) {
  if (FormModel::edited() || saving()) {
    emit_once_read(&ZoneDialogModel::formChanged);
    return;
  }
  std::string key;
  const api::DeliveryZone* found = nullptr;
  if (isNew()) {
    key = "new|" + std::to_string(default_zone_km(zones));
  } else {
    for (const auto& z : zones) {
      if (z.id == id_) found = &z;
    }
    if (found) key = json::write(found->to_json());
  }
  if (key.empty() || key == followed_) {
    emit_once_read(&ZoneDialogModel::formChanged);
    return;
  }
  followed_ = key;
  if (isNew()) {
    name_.clear();
    km_ = default_zone_km(zones);
    fee_ = 0;
    active_ = true;
  } else {
    name_ = found->name;
    km_ = static_cast<double>(found->max_road_distance_meters) / 1000.0;
    fee_ = static_cast<double>(found->fee) / 100.0;
    active_ = found->is_active;
    translations_ = found->name_translations.is_object() ? found->name_translations : Json::object();
  }
  emit_once_read(&ZoneDialogModel::formChanged);
}

QString ZoneDialogModel::defaultName() const {
  return qtext("delivery.zoneWord") + " " + QString::number(static_cast<qlonglong>(zones_.size()) + 1);
}

void ZoneDialogModel::changed() {
  mark_edited();
  if (attempted_) check();
  emit formChanged();
}
void ZoneDialogModel::setName(const QString& v) {
  name_ = v.toStdString();
  changed();
}
void ZoneDialogModel::setDistanceKm(const QVariant& v) {
  km_ = number_of(v);
  changed();
}
void ZoneDialogModel::setFee(const QVariant& v) {
  fee_ = number_of(v);
  changed();
}
void ZoneDialogModel::setActive(bool v) {
  active_ = v;
  changed();
}

bool ZoneDialogModel::check() {
  // Metres and piastres both within what one stored value may hold.
  const double most_km = static_cast<double>(palvo::numbers::kMaxFieldQuantity) / 1000;
  set_error("distance", km_ && *km_ > 0 && *km_ <= most_km ? "" : "delivery.errDistancePositive");
  set_error("fee", fee_ && !fee_ok(fee_) ? "delivery.errFeeNonNeg" : "");
  return !has_errors();
}

void ZoneDialogModel::save() {
  if (saving() || !attached() || branch().empty()) return;
  attempted_ = true;
  const bool ok = check();
  emit formChanged();
  if (!ok) return;
  const bool created = isNew();
  const QString trimmed = QString::fromStdString(name_).trimmed();
  api::ZoneInput in{.branch_id = branch(),
                    .fee = round_half_away(fee_.value_or(0) * 100),
                    .is_active = active_,
                    .max_road_distance_meters = round_half_away(km_.value_or(0) * 1000),
                    .name = (trimmed.isEmpty() ? defaultName() : trimmed).toStdString(),
                    .name_translations = created ? Json::object() : translations_};
  const std::string id = id_;
  run_steps({{"save",
              [this, in, id, created] {
                if (created) return api().delivery().create_zone(in).then([](const api::DeliveryZone&) { return Done{}; });
                return api().delivery().update_zone(in, id).then([](const api::DeliveryZone&) { return Done{}; });
              },
              {kZonesPath}}},
            [this] { emit saved(); }, WriteNotice{created ? "delivery.zoneCreated" : "delivery.zoneUpdated"});
}

}  // namespace palvo::app::settings
