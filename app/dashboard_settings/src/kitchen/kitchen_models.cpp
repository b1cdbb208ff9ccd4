/*
 * Holds the logic behind the kitchen settings: a paged list of a branch's stations, the routing of
 * categories and dishes to them with its Excel export, and the form that creates or edits a
 * station. Data comes in through cached providers keyed by branch, organisation or catalogue page;
 * the models copy each answer into members and signal the view. Writes do not touch those members:
 * they name the paths they make stale, and the new state arrives through the same reads.
 * KitchenRouting turns stations and routes into answers such as which station a dish inherits, and
 * the screen and the workbook both use it.
 */
#include "kitchen/kitchen_models.h"
#include "shared/settings_text.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/number_readers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/scaffold/export_run.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

namespace palvo::app::settings {

namespace {

constexpr int kPageSize = 10;
constexpr int64_t kCatalogPageSize = 50;
// A branch's stations, routes and mode are also its plan's sections and the
// routing it derives, so Branch setup and the mode in effect read them again.
Invalidates stations_changed() { return {api::kitchen_prefixes::kitchen_stations, "/kitchen/routing-mode", "/branch-plan"}; }
// Writing a route or the mode leaves the stations as they are, so their list is not named here.
// Station writes use the set above, which does include it.
Invalidates routing_changed() { return {"/kitchen/routes", "/kitchen/routing-mode", "/branch-plan"}; }

// Raises only the first byte, so "abc" becomes "Abc". The cast to unsigned char matters because
// toupper is undefined for negative values, which a plain char may hold.
std::string brand_label(const std::string& wire) {
  if (wire.empty()) return wire;
  std::string out = wire;
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace

FutureProvider<std::vector<api::KitchenStation>> kitchenStationsProvider("kitchenStationsProvider", [](Ref& ref) {
  // The provider's key is the branch id, so branches do not share a result. The watched epoch's
  // value is not used; the watch is there for the dependency alone, under the path this read
  // belongs to.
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
  // Keyed by organisation and not by branch, unlike the three reads above, because categories
  // belong to the menu.
  const std::string org = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::menu_paths::list_categories));
  return ref.read(apiProvider)->menu().list_categories(org);
});

// Turns the form's three texts into what is sent, for both the check and the save, so the two
// cannot disagree. Without a brand the address and port are ignored, even a malformed port, and
// all fields stay unset.
StationPrinter station_printer(const std::string& brand, const std::string& address, const std::string& port) {
  StationPrinter p;
  if (brand.empty() || brand == "none") return p;
  p.brand = api::PrinterBrand::from_json(brand);
  const QString ip = QString::fromStdString(address).trimmed();
  if (!ip.isEmpty()) p.address = ip.toStdString();
  const QString digits = QString::fromStdString(port).trimmed();
  if (!digits.isEmpty()) {
    // A whole number, by the kit's reader.
    const auto n = ::palvo::kit::dash_parse_number(digits);
    // Accepts whole numbers from 1 to 65535: "9100" becomes 9100, while "0", "70000" and "91.5"
    // are refused. A refused port stays unset and only the error key tells it from an empty one,
    // so port_error has to be looked at before the result is used.
    if (!n || *n != std::floor(*n) || *n < 1 || *n > 65535) {
      p.port_error = "branches.portRange";
    } else {
      p.port = static_cast<int64_t>(*n);
    }
  }
  return p;
}

// ---- The page ------------------------------------------------------------------------------------

KitchenStationsPageModel::KitchenStationsPageModel(QObject* parent)
    : ListScreenModel("", {}, {"id", "name", "isDefault", "printer", "brandLabel", "address", "active", "statusText"}, "id", parent) {}

// Empties the list and puts the mode back to "auto" before any new read, so nothing from the
// previous branch stays on screen while the next one loads. Without a branch the page stays in
// that empty state.
void KitchenStationsPageModel::reload() {
  list_.clear();
  loaded_ = false;
  mode_ = "auto";
  effective_.clear();
  emit_once_read(&KitchenStationsPageModel::modeChanged);
  rebuild();
  if (branch().empty()) return;
  watch(kitchenStationsProvider, branch(), [this](const AsyncValue<std::vector<api::KitchenStation>>& v) {
    // A value still marked as loading is skipped, so the rows on screen stay until the refreshed
    // list has arrived.
    if (!v.has_value() || v.is_loading()) return;
    list_ = *v.value;
    loaded_ = true;
    rebuild();
  });
  // A failed refresh after an earlier success enters neither branch below, so the mode last read
  // stays in place. A missing mode in an answer means "auto", the counterpart of the null that
  // setMode sends.
  follow(kitchenRoutingModeProvider, branch(), [this](const AsyncValue<api::RoutingModeResponse>& v) {
    // A pending read shows "auto" and no mode in effect; a failed one with
    // nothing read before says so with its retry, in place of a mode it
    // never read (and could have been changed from).
    if (v.has_value() && !v.has_error()) {
      mode_ = v.value->mode.value_or("auto");
      effective_ = v.value->effective;
    } else if (!v.has_value()) {
      mode_ = "auto";
      effective_.clear();
    }
    // Must be set before the next line, which reads it: a load counts as a retry when it follows a
    // failure whose message is still shown.
    mode_error_ = !v.has_value() && v.has_error() && !v.retrying ? error_text(v.error) : QString();
    mode_retrying_ = v.retrying || (v.is_loading() && !mode_error_.isEmpty());
    emit_once_read(&KitchenStationsPageModel::modeChanged);
  });
}

void KitchenStationsPageModel::retryMode() {
  if (branch().empty() || container() == nullptr) return;
  container()->invalidate(kitchenRoutingModeProvider, branch());
}

// Filters and pages the list held in memory, without a new read. It runs after each change of
// list_, and the pointers in `hits` point into that list, so list_ must not be altered before the
// rows are built.
void KitchenStationsPageModel::rebuild() {
  const QString needle = search().trimmed().toLower();
  std::vector<const api::KitchenStation*> hits;
  for (const auto& s : list_) {
    // The search covers the name and the brand in its wire form, joined by a space; the printer's
    // address is not searched.
    const QString hay = (qs(s.name) + " " + qs(s.printer_brand ? s.printer_brand->wire() : "")).toLower();
    if (needle.isEmpty() || hay.contains(needle)) hits.push_back(&s);
  }
  // Rounds up: 21 hits give (21 + 9) / 10 = 3 pages. No hits still count as one page, so the clamp
  // below never yields a negative index.
  const int pages = std::max(1, static_cast<int>((hits.size() + kPageSize - 1) / kPageSize));
  // The requested page may lie past the end once a search or a deletion shortened the list. Page
  // index 4 of 3 pages then shows index 2.
  const int shown = std::min(page(), pages - 1);
  std::vector<QVariantMap> rows;
  for (size_t i = static_cast<size_t>(shown) * kPageSize;
       i < hits.size() && i < static_cast<size_t>(shown + 1) * kPageSize; ++i) {
    const auto& s = *hits[i];
    QString printer = QStringLiteral("—");
    const QString brand = s.printer_brand ? qs(brand_label(s.printer_brand->wire())) : QString();
    if (s.printer_brand) {
      printer = brand;
      if (s.printer_ip && !s.printer_ip->empty()) printer += QStringLiteral(" · ") + qs(*s.printer_ip);
    }
    rows.push_back({{"id", qs(s.id)},
                    {"name", qs(s.name)},
                    {"isDefault", s.is_default},
                    {"printer", printer},
                    {"brandLabel", brand},
                    {"address", qs(s.printer_ip.value_or(""))},
                    {"active", s.is_active},
                    {"statusText", qtext(s.is_active ? "common.active" : "common.inactive")}});
  }
  show_page(std::move(rows), static_cast<int64_t>(hits.size()), pages);
  emit_once_read(&KitchenStationsPageModel::stationsChanged);
}

// Looks through the whole list and not just the visible page, so a station hidden by the search is
// found too. The keys are the ones StationDialogModel::fill reads, with "none" and "9100" for an
// absent printer brand and port. An unknown id gives an empty map, which fill treats as a new
// station.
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
  // Sent for every user: a refusal of the service comes back as its toast.
  const std::string id = qid.toStdString();
  write<Done>([id](api::DashboardApi& a) { return a.kitchen().delete_station(id); }, stations_changed(), {},
              WriteNotice{"kitchen.stationDeleted"});
}

// The shown mode is not changed here. It follows when the routing mode is read again after the
// write, so a refused change leaves the old mode on screen.
void KitchenStationsPageModel::setMode(const QString& value) {
  if (branch().empty()) return;
  api::SetRoutingModeRequest body{.branch_id = branch()};
  if (value != "auto") body.mode = value.toStdString();
  // "auto" is sent as an explicit null: the service then decides the mode itself.
  body.explicit_nulls.insert("mode");
  write<api::RoutingModeResponse>([body](api::DashboardApi& a) { return a.kitchen().set_routing_mode(body); },
                                  routing_changed(), {}, WriteNotice{"kitchen.modeUpdated"});
}

void KitchenStationsPageModel::retry() { invalidate(stations_changed()); }

// ---- Routing -------------------------------------------------------------------------------------

std::string KitchenCatalogKey::key_text() const {
  // The "q:" keeps a search for "-" apart from no search at all: "q:-" against "-". Page 2 of
  // organisation "o1" searched for "tea" has the key "o1|2|q:tea".
  return org_id + "|" + std::to_string(page) + "|" + (search ? "q:" + *search : std::string("-"));
}

FutureFamily<KitchenCatalogKey, api::PaginatedMenuItems> kitchenCatalogProvider(
    "kitchenCatalogProvider", [](Ref& ref, const KitchenCatalogKey& k) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string(api::menu_paths::list_menu_catalog));
      return ref.read(apiProvider)->menu().list_menu_catalog(k.org_id, kCatalogPageSize, std::nullopt, k.search, k.page,
                                                             std::nullopt);
    });

std::string kitchen_name(const std::string& name, const Json& translations, const std::string& language) {
  // Compares only the beginning, so "ar-EG" takes the Arabic name as well as "ar". A missing
  // translation, or one that is not a string, falls back to the plain name.
  if (language.rfind("ar", 0) == 0 && translations.is_object()) {
    if (const Json* ar = translations.find("ar"); ar && ar->is_string()) return ar->text();
  }
  return name;
}

// Keeps pointers to the active stations, not copies, so the vector passed in must outlive this
// object and must not be changed meanwhile. Routes are copied into maps. Without routes the maps
// stay empty and nothing counts as routed.
KitchenRouting::KitchenRouting(const std::vector<api::KitchenStation>& stations,
                               const std::optional<api::StationRoutes>& routes) {
  for (const auto& s : stations) {
    if (s.is_active) active_.push_back(&s);
  }
  if (!routes) return;
  // A later route of the same category or dish replaces an earlier one.
  for (const auto& r : routes->categories) categories_[r.category_id] = r.station_id;
  for (const auto& r : routes->items) items_[r.menu_item_id] = r.station_id;
}

// Searches the active stations only. A route that points to a station switched off therefore has
// no name here, and inherited and override_of treat it as no route.
std::optional<std::string> KitchenRouting::station_name(const std::optional<std::string>& id) const {
  if (!id) return std::nullopt;
  for (const auto* s : active_) {
    if (s->id == *id) return s->name;
  }
  return std::nullopt;
}

std::optional<std::string> KitchenRouting::category_route(const std::string& category_id) const {
  const auto it = categories_.find(category_id);
  return it == categories_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> KitchenRouting::item_route(const std::string& item_id) const {
  const auto it = items_.find(item_id);
  return it == items_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// Goes from the dish's category to its route and on to the station's name, and gives nothing if
// any of the three steps is missing.
std::optional<std::string> KitchenRouting::inherited(const std::optional<std::string>& category_id) const {
  if (!category_id) return std::nullopt;
  return station_name(category_route(*category_id));
}

std::optional<std::string> KitchenRouting::override_of(const std::string& item_id) const {
  return station_name(item_route(item_id));
}

// Three outcomes: no route gives "__none__", a route to an active station gives its id, and a
// route to any other station gives nothing. The last case lets the select appear empty instead of
// claiming that no route is set.
std::optional<std::string> KitchenRouting::select_value(const std::optional<std::string>& id) const {
  if (!id) return std::string("__none__");
  if (station_name(id)) return id;
  return std::nullopt;
}

KitchenRoutingModel::KitchenRoutingModel(QObject* parent) : ScreenModel(parent) {}

// This class opened the catalogue subscription itself with listen, so it also ends it itself
// before its members go away.
KitchenRoutingModel::~KitchenRoutingModel() { catalog_sub_.cancel(); }

// Ties the tab, the search and the page to a memory that outlasts this object. Values read back
// are brought into range: any tab other than "items" becomes "categories", and a negative page
// becomes 0.
void KitchenRoutingModel::attached_once(Container& c) {
  remembered_ = std::make_unique<RememberedState>(
      "setup.kitchen.routing",
      [this] {
        return MemoValues{{"tab", tab_.toStdString()}, {"search", search_.toStdString()}, {"page", int64_t{page_}}};
      },
      [this](const DashMemo& m) {
        tab_ = m.get_or<std::string>("tab", "categories") == "items" ? QStringLiteral("items")
                                                                      : QStringLiteral("categories");
        search_ = QString::fromStdString(m.get_or<std::string>("search", ""));
        page_ = static_cast<int>(std::max<int64_t>(0, m.get_or<int64_t>("page", 0)));
      });
  try {
    remembered_->init(c.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    remembered_.reset();  // no list memory in this container: the page starts from its defaults
  }
}

// Changes to the tab, search or page go through here, so they reach the memory when there is one.
// A member set directly would take effect but not be remembered.
void KitchenRoutingModel::change(const std::function<void()>& apply) {
  if (remembered_) {
    remembered_->set_state(apply);
  } else {
    apply();
  }
}

void KitchenRoutingModel::scope_changed(bool organisation) {
  // Another organisation starts from the defaults; another branch from its first page.
  change([this, organisation] {
    if (organisation) {
      tab_ = QStringLiteral("categories");
      search_.clear();
    }
    page_ = 0;
  });
  catalog_.reset();
  // Without this, at_hand would go on showing the dishes of the earlier organisation or branch
  // until the new ones arrive.
  last_page_.reset();
}

// Starts the reads of a newly chosen branch. The three answers may arrive in any order, and each
// one signals the view, which then computes its lists from whatever is there so far.
void KitchenRoutingModel::reload() {
  stations_.clear();
  categories_.clear();
  categories_loaded_ = false;
  routes_.reset();
  emit_once_read(&KitchenRoutingModel::routingChanged);
  if (branch().empty()) {
    // An open catalogue subscription would otherwise keep delivering dishes to a page that has no
    // branch.
    catalog_sub_.cancel();
    return;
  }
  watch(kitchenStationsProvider, branch(), [this](const AsyncValue<std::vector<api::KitchenStation>>& v) {
    if (!v.has_value()) return;
    stations_ = *v.value;
    emit_once_read(&KitchenRoutingModel::routingChanged);
  });
  if (!org().empty()) {
    watch(kitchenCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
      if (!v.has_value()) return;
      categories_ = *v.value;
      // Set only by a real answer, so an empty list of categories can be told from one not yet
      // read.
      categories_loaded_ = true;
      emit_once_read(&KitchenRoutingModel::routingChanged);
    });
  }
  watch(kitchenRoutesProvider, branch(), [this](const AsyncValue<api::StationRoutes>& v) {
    if (!v.has_value()) return;
    routes_ = *v.value;
    emit_once_read(&KitchenRoutingModel::routingChanged);
  });
  follow_catalog();
}

// The page is counted from 0 in this model and from 1 in the request, so page 0 asks for page 1.
// Without an organisation there is no key, and callers then do nothing.
std::optional<KitchenCatalogKey> KitchenRoutingModel::catalog_key(int page) const {
  if (org().empty()) return std::nullopt;
  KitchenCatalogKey k{.org_id = org(), .page = page + 1};
  if (!search_.isEmpty()) k.search = search_.toStdString();
  return k;
}

// The dishes are read only on the dishes tab, one page of the search at a time.
void KitchenRoutingModel::follow_catalog() {
  // The old subscription ends before the state is cleared, so a late answer for the previous page
  // or search cannot overwrite the new one. last_page_ is kept on purpose, as at_hand falls back
  // to it while the next page loads.
  catalog_sub_.cancel();
  catalog_.reset();
  items_error_.clear();
  items_retrying_ = false;
  const auto key = catalog_key(page_);
  if (!attached() || branch().empty() || tab_ != "items" || !key) return;
  catalog_sub_ = container()->listen(
      kitchenCatalogProvider, key->key(),
      guarded([this](const AsyncValue<api::PaginatedMenuItems>& v) {
        // catalog_ mirrors the current read and may be empty, while last_page_ changes only when
        // there is a value. A failed read thus leaves the rows of the previous page available.
        catalog_ = v.value;
        if (v.has_value()) last_page_ = *v.value;
        items_error_ = failed_first(v) ? error_text(v.error) : QString();
        items_retrying_ = v.is_loading() && v.has_error();
        emit_once_read(&KitchenRoutingModel::routingChanged);
      }),
      true);
  emit_once_read(&KitchenRoutingModel::routingChanged);
}

// The pointer refers to a member and stays valid only until the next answer or reset, so callers
// use it at once and do not store it.
const api::PaginatedMenuItems* KitchenRoutingModel::at_hand() const {
  if (catalog_) return &*catalog_;
  return last_page_ ? &*last_page_ : nullptr;
}

void KitchenRoutingModel::setTab(const QString& t) {
  const QString next = t == "items" ? QStringLiteral("items") : QStringLiteral("categories");
  if (next == tab_) return;
  change([&] { tab_ = next; });
  // Follows the change, because follow_catalog looks at tab_ to decide whether dishes are read at
  // all. The same order holds in the search and page setters below.
  follow_catalog();
  emit routingChanged();
}

void KitchenRoutingModel::setItemSearch(const QString& t) {
  const QString next = t.trimmed();
  if (next == search_) return;
  change([&] {
    search_ = next;
    // Back to the first page, since the new search may have fewer pages than the current index.
    page_ = 0;
  });
  follow_catalog();
  emit routingChanged();
}

void KitchenRoutingModel::setItemPage(int p) {
  // Only the lower bound is enforced here; the upper one is known only from the answer, through
  // itemPageCount.
  const int next = std::max(0, p);
  if (next == page_) return;
  change([&] { page_ = next; });
  follow_catalog();
  emit routingChanged();
}

// Before any answer, or when the answer reports none, this gives 1, so a pager always has a page
// to show.
int KitchenRoutingModel::itemPageCount() const {
  const auto* rows = at_hand();
  return rows ? static_cast<int>(std::max<int64_t>(1, rows->total_pages)) : 1;
}

void KitchenRoutingModel::retryItems() {
  // Built from the same page and search as in follow_catalog, so the key names exactly the read
  // that is being listened to.
  if (const auto key = catalog_key(page_); key && attached()) container()->invalidate(kitchenCatalogProvider, key->key());
}

// Reads a page ahead under the key follow_catalog will use for it. This works only for the current
// search, as the key contains it.
void KitchenRoutingModel::warmItems(int page) {
  if (const auto key = catalog_key(std::max(0, page)); key && attached()) {
    prefetch(*container(), kitchenCatalogProvider, key->key());
  }
}

// For a dish "__none__" means that it follows its category, hence the different label from
// choices(), where the same value means unassigned.
QVariantList KitchenRoutingModel::itemChoices() const {
  QVariantList out{QVariantMap{{"value", QStringLiteral("__none__")}, {"label", qtext("kitchen.inheritCategory")}}};
  for (const auto& s : stations_) {
    if (s.is_active) out.push_back(QVariantMap{{"value", qs(s.id)}, {"label", qs(s.name)}});
  }
  return out;
}

QVariantList KitchenRoutingModel::items() const {
  QVariantList out;
  const auto* rows = at_hand();
  if (!rows) return out;
  // Built anew on each call from the current members, and dropped before stations_ can change,
  // which keeps its pointers valid.
  const KitchenRouting routing(stations_, routes_);
  for (const auto& m : rows->data) {
    QString meta;
    // The dish's own route is looked at first, since it takes precedence over the category's. Only
    // a dish without one shows the inherited station or the lack of it.
    if (routing.has_own_route(m.id)) {
      meta = qtext("kitchen.overridden");
    } else if (const auto from = routing.inherited(m.category_id)) {
      Json args = Json::object();
      args.add("station", *from);
      meta = qtext("kitchen.inheritsStation", args);
    } else {
      meta = qtext("kitchen.noInheritedStation");
    }
    // An empty string stands for a route to a station that is no longer active, as opposed to
    // "__none__" for no route.
    const auto value = routing.select_value(routing.item_route(m.id));
    out.push_back(QVariantMap{{"id", qs(m.id)},
                              {"name", qs(kitchen_name(m.name, m.name_translations, lang()))},
                              {"meta", meta},
                              {"station", value ? qs(*value) : QString()}});
  }
  return out;
}

void KitchenRoutingModel::setItemRoute(const QString& item, const QString& station) {
  // The empty value that items() uses for an inactive station is ignored here, so a select that
  // reports it back cannot send a write.
  if (branch().empty() || item.isEmpty() || station.isEmpty()) return;
  const std::string b = branch(), i = item.toStdString(), s = station.toStdString();
  // Taking the override away is a deletion and not a route to a special station, so "__none__"
  // never reaches the service as an id.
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
  QVariantList out{QVariantMap{{"value", QStringLiteral("__none__")}, {"label", qtext("kitchen.unassigned")}}};
  for (const auto& s : stations_) {
    if (s.is_active) out.push_back(QVariantMap{{"value", qs(s.id)}, {"label", qs(s.name)}});
  }
  return out;
}

QVariantList KitchenRoutingModel::categories() const {
  const KitchenRouting routing(stations_, routes_);
  QVariantList out;
  for (const auto& c : categories_) {
    // A category has no level above it to inherit from, so its own route alone decides what the
    // select shows.
    const auto value = routing.select_value(routing.category_route(c.id));
    out.push_back(QVariantMap{{"id", qs(c.id)},
                              {"name", qs(kitchen_name(c.name, c.name_translations, lang()))},
                              {"station", value ? qs(*value) : QString()}});
  }
  return out;
}

void KitchenRoutingModel::setRoute(const QString& category, const QString& station) {
  if (branch().empty() || category.isEmpty() || station.isEmpty()) return;
  const std::string b = branch(), c = category.toStdString(), s = station.toStdString();
  // The select itself shows the new route once the routes are read again: no toast.
  if (s == "__none__") {
    write<Done>([b, c](api::DashboardApi& a) { return a.kitchen().delete_category_route(b, c); }, routing_changed(), {},
                WriteNotice::none());
    return;
  }
  write<Done>([b, c, s](api::DashboardApi& a) {
    return a.kitchen().put_category_route({.branch_id = b, .category_id = c, .station_id = s});
  }, routing_changed(), {}, WriteNotice::none());
}

// Repeats the three reads the routing is built from. The dishes have their own retry in
// retryItems.
void KitchenRoutingModel::retry() {
  if (!attached()) return;
  if (!branch().empty()) {
    container()->invalidate(kitchenStationsProvider, branch());
    container()->invalidate(kitchenRoutesProvider, branch());
  }
  if (!org().empty()) container()->invalidate(kitchenCategoriesProvider, org());
}

void KitchenRoutingModel::exportRouting() {
  if (exporting_ || !attached() || org().empty() || branch().empty() || !hasActiveStation()) return;
  std::shared_ptr<DashExporter> exporter;
  std::shared_ptr<api::DashboardApi> exports;
  std::optional<Translator> t;
  // These reads may throw, so they come before exporting_ is set. An early return then cannot
  // leave the page marked as busy.
  try {
    exporter = container()->read(exporterProvider);
    exports = api_with_headers(container()->read(transportProvider));
    t = container()->read(tProvider);
  } catch (...) {
    notify_error(std::current_exception());
    return;
  }
  const std::string org_id = org();
  // The dishes sheet covers the search in force at the start, across all its pages; the categories
  // sheet is not filtered by it.
  std::optional<std::string> search;
  if (!search_.isEmpty()) search = search_.toStdString();
  exporting_ = true;
  emit routingChanged();
  // The helper counts in offsets and the service in pages: offset 100 with a limit of 50 asks for
  // page 3. This holds because the offsets are expected to be multiples of the limit.
  fetch_all_pages<api::MenuItemWithCosts>([exports, org_id, search](int64_t offset, int limit) {
    return exports->menu()
        .list_menu_catalog(org_id, limit, std::nullopt, search, offset / limit + 1, std::nullopt)
        .then([](api::PaginatedMenuItems&& page) {
          return ExportPage<api::MenuItemWithCosts>{std::move(page.data), page.total};
        });
  }).on_complete(guarded([this, exporter, t, search](const Future<std::vector<api::MenuItemWithCosts>>& f) {
    // Has to run however the export ends, or exporting_ would stay set and block the next one. The
    // failure path calls it directly, and otherwise it is handed on with the end of the export.
    const auto finish = [this] {
      exporting_ = false;
      emit routingChanged();
    };
    if (f.has_error()) {
      notify_export_failure(f.error(), *t);
      finish();
      return;
    }
    // Taken now, so the workbook shows the routing the user sees.
    const auto stations = std::make_shared<std::vector<api::KitchenStation>>(stations_);
    const auto routing = std::make_shared<KitchenRouting>(*stations, routes_);
    const std::string language = lang(), unassigned = text("kitchen.unassigned"), dash = "—";
    const std::vector<ExcelColumn<api::Category>> by_category = {
        {text("kitchen.category"),
         [language](const api::Category& c) { return LooseValue(kitchen_name(c.name, c.name_translations, language)); },
         ExcelColumnType::Text, 30},
        {text("kitchen.station"),
         [routing, stations, unassigned](const api::Category& c) {
           return LooseValue(routing->station_name(routing->category_route(c.id)).value_or(unassigned));
         },
         ExcelColumnType::Text, 26}};
    const std::vector<ExcelColumn<api::MenuItemWithCosts>> by_item = {
        {text("kitchen.item"),
         [language](const api::MenuItemWithCosts& m) {
           return LooseValue(kitchen_name(m.name, m.name_translations, language));
         },
         ExcelColumnType::Text, 32},
        {text("kitchen.inheritedStation"),
         [routing, stations, dash](const api::MenuItemWithCosts& m) {
           return LooseValue(routing->inherited(m.category_id).value_or(dash));
         },
         ExcelColumnType::Text, 24},
        {text("kitchen.overrideStation"),
         [routing, stations, dash](const api::MenuItemWithCosts& m) {
           return LooseValue(routing->override_of(m.id).value_or(dash));
         },
         ExcelColumnType::Text, 24},
        {text("kitchen.routedTo"),
         [routing, stations, unassigned](const api::MenuItemWithCosts& m) {
           // The override wins, then the category's station, then the text for unassigned. With
           // the category on "Grill" and the dish on "Bar" this gives "Bar"; if "Bar" is switched
           // off, override_of gives nothing and the result is "Grill".
           return LooseValue(routing->override_of(m.id).value_or(routing->inherited(m.category_id).value_or(unassigned)));
         },
         ExcelColumnType::Text, 26}};
    ExcelConfig config;
    config.file_base_name = "Palvo-Order-Routing";
    const std::string title = text("kitchen.routingTitle");
    config.sheets.push_back(ExcelSheet::of(text("kitchen.byCategory"), title, by_category, categories_, {}, false,
                                           text("kitchen.byCategory")));
    config.sheets.push_back(ExcelSheet::of(text("kitchen.byItem"), title, by_item, f.get(), {}, false,
                                           search.value_or(text("kitchen.byItem"))));
    const auto& brand = container()->read(publicBrandProvider, org());
    // The provider may have no value yet, or a value that holds no brand, so both levels are
    // tested. In either case the workbook is made without a logo.
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
    when_export_ends(exporter->export_to_excel(config), t, busy_export_end(*t, finish));
  }));
}

// ---- The dialog ----------------------------------------------------------------------------------

void StationDialogModel::fill(const QVariantMap& s) {
  name_ = s.value("name").toString().toStdString();
  brand_ = s.value("brand").toString().isEmpty() ? "none" : s.value("brand").toString().toStdString();
  address_ = s.value("address").toString().toStdString();
  port_ = s.value("port").toString().isEmpty() ? "9100" : s.value("port").toString().toStdString();
  default_ = s.value("isDefault").toBool();
  active_ = s.contains("active") ? s.value("active").toBool() : true;
  filled_at_ = s.value("updatedAt").toString().toStdString();
  emit_once_read(&StationDialogModel::formChanged);
}

// Prepares the dialog for a new use, since leftovers such as errors or finished steps could
// otherwise belong to the station edited before. The id and the stamp are set before
// refresh_reads, as reload compares incoming stations with both.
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
    // The user's own input goes before the newer data, so a form that was edited or is being saved
    // is left alone.
    if (!v.has_value() || FormModel::edited() || saving()) return;
    for (const auto& s : *v.value) {
      if (s.id != id_) continue;
      const Json whole = s.to_json();  // kept: `at` points into it
      const Json* at = whole.find("updated_at");
      const std::string stamp = json::write(at ? *at : Json());
      // The list is also read again for changes to other stations. An equal stamp means this one
      // did not change, and the form need not be filled again.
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
  // Errors are kept up to date only after the first attempt to save, so a new form does not
  // complain about a name while it is being typed.
  if (attempted_) check();
  emit formChanged();
}

void StationDialogModel::check() {
  // A name of only spaces would be stored empty: it counts as no name.
  set_error("name", QString::fromStdString(name_).trimmed().isEmpty() ? "common.requiredField" : "");
  const StationPrinter printer = station_printer(brand_, address_, port_);
  // Set on each run, so a port error goes away once the port is corrected or the brand is set to
  // "none", for which station_printer does not look at the port.
  set_error("port", printer.port_error);
}

void StationDialogModel::setName(const QString& v) {
  name_ = v.toStdString();
  changed();
}
void StationDialogModel::setBrand(const QString& v) {
  // The address and port stay in the form when the brand becomes "none" and are left out only by
  // station_printer. Choosing a brand again brings them back.
  brand_ = v.isEmpty() ? "none" : v.toStdString();
  changed();
}
void StationDialogModel::setAddress(const QString& v) {
  address_ = v.toStdString();
  changed();
}
void StationDialogModel::setPort(const QString& v) {
  // Kept as typed (digits in Latin forms): a letter dropped made "4a2" port 42.
  port_ = ::palvo::kit::latinDigits(v).toStdString();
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

// Checks the form, then sends either a creation or an update as a single step. A second call while
// one is running does nothing, so a double click cannot create two stations.
void StationDialogModel::save() {
  if (saving() || !attached()) return;
  attempted_ = true;
  check();
  emit formChanged();
  if (has_errors() || branch().empty()) return;
  const StationPrinter printer = station_printer(brand_, address_, port_);
  const std::string name = QString::fromStdString(name_).trimmed().toStdString();
  // Fixed before the request starts, so the request and the notice agree on whether the station
  // was new.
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
                // A station whose printer was taken away sends three nulls. Without these names
                // the unset fields could not be told from fields the form did not mean to change.
                body.explicit_nulls = {"printer_brand", "printer_ip", "printer_port"};
                return api().kitchen().update_station(body, id_).then([](const api::KitchenStation&) { return Done{}; });
              },
              stations_changed()}},
            [this] { emit saved(); }, WriteNotice{created ? "kitchen.stationCreated" : "kitchen.stationUpdated"});
}

}  // namespace palvo::app::settings
