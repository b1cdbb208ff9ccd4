#include "kitchen/kitchen_models.h"
#include "shared/settings_text.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "staffpool/staff_pool_model.h"

#include <QString>

#include <algorithm>
#include <map>

namespace palvo::app::settings {

namespace {

constexpr int kPageSize = 10;
Invalidates stations_changed() { return {api::kitchen_prefixes::kitchen_stations}; }
Invalidates routing_changed() { return {"/kitchen/routes", "/kitchen/routing-mode"}; }

std::string brand_label(const std::string& wire) {
  if (wire.empty()) return wire;
  std::string out = wire;
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace

FutureProvider<std::vector<api::KitchenStation>> kitchenStationsProvider("kitchenStationsProvider", [](Ref& ref) {
  const std::string branch = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::kitchen_prefixes::kitchen_stations));
  return ref.read(apiProvider)->kitchen().list_stations(branch);
});

FutureProvider<api::RoutingModeResponse> kitchenRoutingModeProvider("kitchenRoutingModeProvider", [](Ref& ref) {
  const std::string branch = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/kitchen/routing-mode"));
  return ref.read(apiProvider)->kitchen().get_routing_mode(branch);
});

FutureProvider<api::StationRoutes> kitchenRoutesProvider("kitchenRoutesProvider", [](Ref& ref) {
  const std::string branch = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::kitchen_prefixes::kitchen_routes));
  return ref.read(apiProvider)->kitchen().list_routes(branch);
});

FutureProvider<std::vector<api::Category>> kitchenCategoriesProvider("kitchenCategoriesProvider", [](Ref& ref) {
  const std::string org = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::menu_paths::list_categories));
  return ref.read(apiProvider)->menu().list_categories(org);
});

StationPrinter station_printer(const std::string& brand, const std::string& address, const std::string& port) {
  StationPrinter p;
  if (brand.empty() || brand == "none") return p;
  p.brand = api::PrinterBrand::from_json(brand);
  const QString ip = QString::fromStdString(address).trimmed();
  if (!ip.isEmpty()) p.address = ip.toStdString();
  const QString digits = QString::fromStdString(port).trimmed();
  if (!digits.isEmpty()) {
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok || n < 1 || n > 65535) {
      p.port_error = "branches.portRange";
    } else {
      p.port = n;
    }
  }
  return p;
}

// ---- The page ------------------------------------------------------------------------------------

KitchenStationsPageModel::KitchenStationsPageModel(QObject* parent)
    : ListScreenModel("", {}, {"id", "name", "isDefault", "printer", "address", "active", "statusText"}, "id", parent) {}

void KitchenStationsPageModel::reload() {
  list_.clear();
  loaded_ = false;
  mode_ = "auto";
  effective_.clear();
  emit modeChanged();
  rebuild();
  if (branch().empty()) return;
  watch(kitchenStationsProvider, branch(), [this](const AsyncValue<std::vector<api::KitchenStation>>& v) {
    if (!v.has_value() || v.is_loading()) return;
    list_ = *v.value;
    loaded_ = true;
    rebuild();
  });
  follow(kitchenRoutingModeProvider, branch(), [this](const AsyncValue<api::RoutingModeResponse>& v) {
    // A failed or pending read shows "auto" and no mode in effect, without a message.
    if (v.has_value() && !v.has_error()) {
      mode_ = v.value->mode.value_or("auto");
      effective_ = v.value->effective;
    } else if (!v.has_value()) {
      mode_ = "auto";
      effective_.clear();
    }
    emit modeChanged();
  });
}

void KitchenStationsPageModel::rebuild() {
  const QString needle = search().trimmed().toLower();
  std::vector<const api::KitchenStation*> hits;
  for (const auto& s : list_) {
    const QString hay = (qs(s.name) + " " + qs(s.printer_brand ? s.printer_brand->wire() : "")).toLower();
    if (needle.isEmpty() || hay.contains(needle)) hits.push_back(&s);
  }
  const int pages = std::max(1, static_cast<int>((hits.size() + kPageSize - 1) / kPageSize));
  const int shown = std::min(page(), pages - 1);
  std::vector<QVariantMap> rows;
  for (size_t i = static_cast<size_t>(shown) * kPageSize;
       i < hits.size() && i < static_cast<size_t>(shown + 1) * kPageSize; ++i) {
    const auto& s = *hits[i];
    QString printer = QStringLiteral("—");
    if (s.printer_brand) {
      printer = qs(brand_label(s.printer_brand->wire()));
      if (s.printer_ip && !s.printer_ip->empty()) printer += QStringLiteral(" · ") + qs(*s.printer_ip);
    }
    rows.push_back({{"id", qs(s.id)},
                    {"name", qs(s.name)},
                    {"isDefault", s.is_default},
                    {"printer", printer},
                    {"address", qs(s.printer_ip.value_or(""))},
                    {"active", s.is_active},
                    {"statusText", qtext(s.is_active ? "common.active" : "common.inactive")}});
  }
  show_page(std::move(rows), static_cast<int64_t>(hits.size()), pages);
  emit stationsChanged();
}

QVariantMap KitchenStationsPageModel::station(const QString& id) const {
  for (const auto& s : list_) {
    if (qs(s.id) != id) continue;
    return {{"id", qs(s.id)},
            {"name", qs(s.name)},
            {"brand", s.printer_brand ? qs(s.printer_brand->wire()) : QStringLiteral("none")},
            {"address", qs(s.printer_ip.value_or(""))},
            {"port", s.printer_port ? QString::number(*s.printer_port) : QStringLiteral("9100")},
            {"isDefault", s.is_default},
            {"active", s.is_active},
            {"branchId", qs(s.branch_id)},
            {"updatedAt", qs(json::write(s.to_json().find("updated_at") ? *s.to_json().find("updated_at") : Json()))}};
  }
  return {};
}

QString KitchenStationsPageModel::stationName(const QString& id) const { return station(id).value("name").toString(); }

void KitchenStationsPageModel::remove(const QString& qid) {
  if (!can("kitchen.stations.delete")) return;
  const std::string id = qid.toStdString();
  write<Done>([id](api::DashboardApi& a) { return a.kitchen().delete_station(id); }, stations_changed(), {},
              WriteNotice{"kitchen.stationDeleted"});
}

void KitchenStationsPageModel::setMode(const QString& value) {
  if (branch().empty() || !can("kitchen.stations.edit")) return;
  api::SetRoutingModeRequest body{.branch_id = branch()};
  if (value != "auto") body.mode = value.toStdString();
  // "auto" is sent as an explicit null: the service then decides the mode itself.
  body.explicit_nulls.insert("mode");
  write<api::RoutingModeResponse>([body](api::DashboardApi& a) { return a.kitchen().set_routing_mode(body); },
                                  routing_changed(), {}, WriteNotice{"kitchen.modeUpdated"});
}

void KitchenStationsPageModel::retry() { invalidate(stations_changed()); }

// ---- Routing -------------------------------------------------------------------------------------

void KitchenRoutingModel::reload() {
  stations_.clear();
  categories_.clear();
  routes_.reset();
  emit routingChanged();
  if (branch().empty() || org().empty()) return;
  watch(kitchenStationsProvider, branch(), [this](const AsyncValue<std::vector<api::KitchenStation>>& v) {
    if (!v.has_value()) return;
    stations_ = *v.value;
    emit routingChanged();
  });
  watch(kitchenCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    if (!v.has_value()) return;
    categories_ = *v.value;
    emit routingChanged();
  });
  watch(kitchenRoutesProvider, branch(), [this](const AsyncValue<api::StationRoutes>& v) {
    if (!v.has_value()) return;
    routes_ = *v.value;
    emit routingChanged();
  });
  // The dishes: every menu item of the organisation, searched and paged here.
  follow(staffPoolMenuProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
    if (!v.has_value() || v.has_error()) return;
    menu_ = *v.value;
    items_loaded_ = true;
    emit routingChanged();
  });
}

void KitchenRoutingModel::setTab(const QString& t) {
  tab_ = t == "items" ? QStringLiteral("items") : QStringLiteral("categories");
  emit routingChanged();
}

void KitchenRoutingModel::setItemSearch(const QString& t) {
  search_ = t.trimmed();
  page_ = 0;
  emit routingChanged();
}

void KitchenRoutingModel::setItemPage(int p) {
  page_ = std::clamp(p, 0, itemPageCount() - 1);
  emit routingChanged();
}

std::vector<const api::MenuItem*> KitchenRoutingModel::matching() const {
  std::vector<const api::MenuItem*> out;
  const QString needle = search_.toLower();
  for (const auto& m : menu_) {
    if (m.deleted_at) continue;
    QString hay = qs(m.name).toLower();
    if (const Json* ar = m.name_translations.is_object() ? m.name_translations.find("ar") : nullptr; ar && ar->is_string()) {
      hay += " " + qs(ar->text()).toLower();
    }
    if (needle.isEmpty() || hay.contains(needle)) out.push_back(&m);
  }
  return out;
}

int KitchenRoutingModel::itemPageCount() const {
  return std::max(1, static_cast<int>((matching().size() + kPageSize - 1) / kPageSize));
}

// An active station's name; "" for none, or for one switched off or gone.
QString KitchenRoutingModel::station_name(const std::string& id) const {
  for (const auto& s : stations_) {
    if (s.is_active && s.id == id) return qs(s.name);
  }
  return {};
}

QVariantList KitchenRoutingModel::itemChoices() const {
  QVariantList out{QVariantMap{{"value", QStringLiteral("__none__")}, {"label", qtext("kitchen.inheritCategory")}}};
  for (const auto& s : stations_) {
    if (s.is_active) out.push_back(QVariantMap{{"value", qs(s.id)}, {"label", qs(s.name)}});
  }
  return out;
}

QVariantList KitchenRoutingModel::items() const {
  std::map<std::string, std::string> by_category, by_item;
  if (routes_) {
    for (const auto& r : routes_->categories) by_category[r.category_id] = r.station_id;
    for (const auto& r : routes_->items) by_item[r.menu_item_id] = r.station_id;
  }
  const auto hits = matching();
  QVariantList out;
  for (size_t i = static_cast<size_t>(page_) * kPageSize; i < hits.size() && i < static_cast<size_t>(page_ + 1) * kPageSize; ++i) {
    const auto& m = *hits[i];
    std::string name = m.name;
    if (lang() == "ar" && m.name_translations.is_object()) {
      if (const Json* ar = m.name_translations.find("ar"); ar && ar->is_string() && !ar->text().empty()) name = ar->text();
    }
    QString meta, station = QStringLiteral("__none__");
    if (auto it = by_item.find(m.id); it != by_item.end()) {
      meta = qtext("kitchen.overridden");
      station = station_name(it->second).isEmpty() ? QString() : qs(it->second);
    } else if (m.category_id && by_category.count(*m.category_id) && !station_name(by_category[*m.category_id]).isEmpty()) {
      Json args = Json::object();
      args.add("station", station_name(by_category[*m.category_id]).toStdString());
      meta = qtext("kitchen.inheritsStation", args);
    } else {
      meta = qtext("kitchen.noInheritedStation");
    }
    out.push_back(QVariantMap{{"id", qs(m.id)}, {"name", qs(name)}, {"meta", meta}, {"station", station}});
  }
  return out;
}

void KitchenRoutingModel::setItemRoute(const QString& item, const QString& station) {
  if (branch().empty() || item.isEmpty() || station.isEmpty() || !can("kitchen.stations.edit")) return;
  const std::string b = branch(), i = item.toStdString(), s = station.toStdString();
  if (s == "__none__") {
    write<Done>([b, i](api::DashboardApi& a) { return a.kitchen().delete_item_route(b, i); }, routing_changed(), {},
                WriteNotice::none());
    return;
  }
  write<Done>([b, i, s](api::DashboardApi& a) {
    return a.kitchen().put_item_route({.branch_id = b, .menu_item_id = i, .station_id = s});
  }, routing_changed(), {}, WriteNotice::none());
}

bool KitchenRoutingModel::hasActiveStation() const {
  return std::any_of(stations_.begin(), stations_.end(), [](const auto& s) { return s.is_active; });
}

QVariantList KitchenRoutingModel::choices() const {
  QVariantList out{QVariantMap{{"value", QStringLiteral("__none__")}, {"label", qtext("kitchen.noRoute")}}};
  for (const auto& s : stations_) {
    if (s.is_active) out.push_back(QVariantMap{{"value", qs(s.id)}, {"label", qs(s.name)}});
  }
  return out;
}

QVariantList KitchenRoutingModel::categories() const {
  std::map<std::string, std::string> routed;
  if (routes_) {
    for (const auto& r : routes_->categories) routed[r.category_id] = r.station_id;
  }
  QVariantList out;
  for (const auto& c : categories_) {
    QString station = QStringLiteral("__none__");
    if (auto it = routed.find(c.id); it != routed.end()) {
      const bool active = std::any_of(stations_.begin(), stations_.end(),
                                      [&](const auto& s) { return s.is_active && s.id == it->second; });
      station = active ? qs(it->second) : QString();
    }
    std::string name = c.name;
    if (lang() == "ar" && c.name_translations.is_object()) {
      if (const Json* ar = c.name_translations.find("ar"); ar && ar->is_string() && !ar->text().empty()) name = ar->text();
    }
    out.push_back(QVariantMap{{"id", qs(c.id)}, {"name", qs(name)}, {"station", station}});
  }
  return out;
}

void KitchenRoutingModel::setRoute(const QString& category, const QString& station) {
  if (branch().empty() || category.isEmpty() || station.isEmpty() || !can("kitchen.stations.edit")) return;
  const std::string b = branch(), c = category.toStdString(), s = station.toStdString();
  if (s == "__none__") {
    write<Done>([b, c](api::DashboardApi& a) { return a.kitchen().delete_category_route(b, c); }, routing_changed(), {},
                WriteNotice{"kitchen.routeSaved"});
    return;
  }
  write<Done>([b, c, s](api::DashboardApi& a) {
    return a.kitchen().put_category_route({.branch_id = b, .category_id = c, .station_id = s});
  }, routing_changed(), {}, WriteNotice{"kitchen.routeSaved"});
}

void KitchenRoutingModel::retry() { invalidate({api::kitchen_prefixes::kitchen_stations, "/kitchen/routes", "/categories"}); }

// ---- The dialog ----------------------------------------------------------------------------------

void StationDialogModel::fill(const QVariantMap& s) {
  name_ = s.value("name").toString().toStdString();
  brand_ = s.value("brand").toString().isEmpty() ? "none" : s.value("brand").toString().toStdString();
  address_ = s.value("address").toString().toStdString();
  port_ = s.value("port").toString().isEmpty() ? "9100" : s.value("port").toString().toStdString();
  default_ = s.value("isDefault").toBool();
  active_ = s.contains("active") ? s.value("active").toBool() : true;
  filled_at_ = s.value("updatedAt").toString().toStdString();
  emit formChanged();
}

void StationDialogModel::start(const QVariantMap& s) {
  id_ = s.value("id").toString().toStdString();
  attempted_ = false;
  clear_errors();
  clear_edited();
  restart_steps();
  fill(s);
  refresh_reads();
}

void StationDialogModel::reload() {
  if (isNew() || branch().empty()) return;
  // Another user's edit refills an untouched form.
  follow(kitchenStationsProvider, branch(), [this](const AsyncValue<std::vector<api::KitchenStation>>& v) {
    if (!v.has_value() || FormModel::edited() || saving()) return;
    for (const auto& s : *v.value) {
      if (s.id != id_) continue;
      const Json* at = s.to_json().find("updated_at");
      const std::string stamp = json::write(at ? *at : Json());
      if (stamp == filled_at_) return;
      fill({{"id", qs(s.id)},
            {"name", qs(s.name)},
            {"brand", s.printer_brand ? qs(s.printer_brand->wire()) : QStringLiteral("none")},
            {"address", qs(s.printer_ip.value_or(""))},
            {"port", s.printer_port ? QString::number(*s.printer_port) : QStringLiteral("9100")},
            {"isDefault", s.is_default},
            {"active", s.is_active},
            {"updatedAt", qs(stamp)}});
    }
  });
}

void StationDialogModel::changed() {
  mark_edited();
  if (attempted_) check();
  emit formChanged();
}

void StationDialogModel::check() {
  // A name of only spaces would be stored empty: it counts as no name.
  set_error("name", QString::fromStdString(name_).trimmed().isEmpty() ? "common.requiredField" : "");
  set_error("port", station_printer(brand_, address_, port_).port_error);
}

void StationDialogModel::setName(const QString& v) {
  name_ = v.toStdString();
  changed();
}
void StationDialogModel::setBrand(const QString& v) {
  brand_ = v.isEmpty() ? "none" : v.toStdString();
  changed();
}
void StationDialogModel::setAddress(const QString& v) {
  address_ = v.toStdString();
  changed();
}
void StationDialogModel::setPort(const QString& v) {
  QString digits;
  for (const QChar c : v) {
    if (c.isDigit()) digits += c;
  }
  port_ = digits.toStdString();
  changed();
}
void StationDialogModel::setIsDefault(bool v) {
  default_ = v;
  changed();
}
void StationDialogModel::setActive(bool v) {
  active_ = v;
  changed();
}

QVariantList StationDialogModel::brands() const {
  QVariantList out{QVariantMap{{"value", QStringLiteral("none")}, {"label", qtext("branches.brands.none")}}};
  // A brand is shown by its own name.
  for (const char* b : {"star", "epson"}) out.push_back(QVariantMap{{"value", QString(b)}, {"label", qs(brand_label(b))}});
  return out;
}

void StationDialogModel::save() {
  if (saving() || !attached()) return;
  attempted_ = true;
  check();
  emit formChanged();
  if (has_errors() || branch().empty()) return;
  if (!can(isNew() ? "kitchen.stations.create" : "kitchen.stations.edit")) return;
  const StationPrinter printer = station_printer(brand_, address_, port_);
  const std::string name = QString::fromStdString(name_).trimmed().toStdString();
  const bool created = isNew();
  run_steps({{"save",
              [this, printer, name, created] {
                if (created) {
                  api::CreateStationRequest body{.branch_id = branch(), .is_active = active_, .is_default = default_,
                                                 .name = name, .printer_brand = printer.brand,
                                                 .printer_ip = printer.address, .printer_port = printer.port};
                  // The printer's three keys are always written, null when empty.
                  body.explicit_nulls = {"printer_brand", "printer_ip", "printer_port"};
                  return api().kitchen().create_station(body).then([](const api::KitchenStation&) { return Done{}; });
                }
                api::UpdateStationRequest body{.is_active = active_, .is_default = default_, .name = name,
                                               .printer_brand = printer.brand, .printer_ip = printer.address,
                                               .printer_port = printer.port};
                body.explicit_nulls = {"printer_brand", "printer_ip", "printer_port"};
                return api().kitchen().update_station(body, id_).then([](const api::KitchenStation&) { return Done{}; });
              },
              stations_changed()}},
            [this] { emit saved(); }, WriteNotice{created ? "kitchen.stationCreated" : "kitchen.stationUpdated"});
}

}  // namespace palvo::app::settings
