#pragma once
// The kitchen stations of the branch in scope: the searchable table with each
// station's printer and status, deleting one, the branch's routing mode with
// the mode in effect, and the dialog that creates or edits a station.

#include "palvo/api/kitchen_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/list_screen_model.h"

#include "palvo/app/listmem/list_memory.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>

namespace palvo::app::settings {

// A branch's stations, in the service's order (keyed by branch id).
extern FutureProvider<std::vector<api::KitchenStation>> kitchenStationsProvider;
// A branch's stored routing mode and the mode in effect (keyed by branch id).
extern FutureProvider<api::RoutingModeResponse> kitchenRoutingModeProvider;
// A branch's category and dish routes (keyed by branch id).
extern FutureProvider<api::StationRoutes> kitchenRoutesProvider;
// The organisation's menu categories (keyed by organisation id).
extern FutureProvider<std::vector<api::Category>> kitchenCategoriesProvider;

// What the station form sends for its printer: no printer clears all three;
// the address without surrounding spaces (none when empty), whatever its shape
// (a dotted address or a host name, as the printer is reached); the port as a
// whole number from 1 to 65535 (none when empty). A port outside that range
// or not a number is refused with the key of the message to show.
struct StationPrinter {
  std::optional<api::PrinterBrand> brand;
  std::optional<std::string> address;
  std::optional<int64_t> port;
  std::string port_error;
};
StationPrinter station_printer(const std::string& brand, const std::string& address, const std::string& port);

class KitchenStationsPageModel : public ListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY stationsChanged)
  // The stored mode ("auto" when none) and the mode in effect ("" until known).
  Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
  Q_PROPERTY(QString effective READ effective NOTIFY modeChanged)
  // The mode's read failed with nothing read before: its words ("" else).
  Q_PROPERTY(QString modeError READ modeError NOTIFY modeChanged)
  Q_PROPERTY(bool modeRetrying READ modeRetrying NOTIFY modeChanged)

 public:
  explicit KitchenStationsPageModel(QObject* parent = nullptr);

  bool hasBranch() const { return !branch().empty(); }
  bool loaded() const { return loaded_; }
  QString mode() const { return QString::fromStdString(mode_); }
  QString effective() const { return QString::fromStdString(effective_); }
  QString modeError() const { return mode_error_; }
  bool modeRetrying() const { return mode_retrying_; }

  // The station as the dialog starts from ({} for an id not listed).
  Q_INVOKABLE QVariantMap station(const QString& id) const;
  Q_INVOKABLE QString stationName(const QString& id) const;
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void setMode(const QString& mode);
  Q_INVOKABLE void retry();
  // Reads the branch's routing mode again.
  Q_INVOKABLE void retryMode();

 signals:
  void stationsChanged();
  void modeChanged();

 protected:
  void reload() override;
  void query_changed() override { rebuild(); }

 private:
  void rebuild();
  std::vector<api::KitchenStation> list_;
  bool loaded_ = false;
  std::string mode_ = "auto", effective_;
  QString mode_error_;
  bool mode_retrying_ = false;
};

// One page of the organisation's dishes for the routing page: 1-based, 50 a page.
struct KitchenCatalogKey {
  std::string org_id{};
  int64_t page = 1;
  std::optional<std::string> search{};
  std::string key_text() const;
  auto key() const { return FamilyKey<KitchenCatalogKey>(*this); }
  friend bool operator==(const KitchenCatalogKey&, const KitchenCatalogKey&) = default;
};
extern FutureFamily<KitchenCatalogKey, api::PaginatedMenuItems> kitchenCatalogProvider;

// A branch's routing as the page reads it: only active stations count, so a
// route to a station that is off or gone names no station (yet it is still a
// route: the dish shows as having its own).
class KitchenRouting {
 public:
  KitchenRouting(const std::vector<api::KitchenStation>& stations, const std::optional<api::StationRoutes>& routes);
  std::optional<std::string> station_name(const std::optional<std::string>& station_id) const;
  // The station of the dish's category (none without a category).
  std::optional<std::string> inherited(const std::optional<std::string>& category_id) const;
  std::optional<std::string> override_of(const std::string& item_id) const;
  bool has_own_route(const std::string& item_id) const { return items_.count(item_id) > 0; }
  std::optional<std::string> category_route(const std::string& category_id) const;
  std::optional<std::string> item_route(const std::string& item_id) const;
  // "__none__" for no route; the id itself for an active station; none for one that is not.
  std::optional<std::string> select_value(const std::optional<std::string>& station_id) const;
  const std::vector<const api::KitchenStation*>& active() const { return active_; }

 private:
  std::vector<const api::KitchenStation*> active_;
  std::map<std::string, std::string> categories_, items_;
};

// A name in the chosen language: the Arabic translation when Arabic is chosen and one is stored.
std::string kitchen_name(const std::string& name, const Json& translations, const std::string& language);

// Which station receives each menu category of the organisation in the
// branch in scope, and each dish that has a route of its own (it overrides
// its category's). Tab, search and page are remembered for the session.
class KitchenRoutingModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  // {id, name, station}: station is "__none__", an active station's id, or "" for a route to one that is not.
  Q_PROPERTY(QVariantList categories READ categories NOTIFY routingChanged)
  Q_PROPERTY(bool categoriesLoaded READ categoriesLoaded NOTIFY routingChanged)
  // The choices of every select: no route, then the active stations.
  Q_PROPERTY(QVariantList choices READ choices NOTIFY routingChanged)
  Q_PROPERTY(bool hasActiveStation READ hasActiveStation NOTIFY routingChanged)
  // "categories" or "items".
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY routingChanged)
  Q_PROPERTY(QString itemSearch READ itemSearch WRITE setItemSearch NOTIFY routingChanged)
  Q_PROPERTY(int itemPage READ itemPage WRITE setItemPage NOTIFY routingChanged)
  Q_PROPERTY(int itemPageCount READ itemPageCount NOTIFY routingChanged)
  // Dishes at hand (the page shown, or the last one while the next loads).
  Q_PROPERTY(bool itemsLoaded READ itemsLoaded NOTIFY routingChanged)
  // The dishes' read failed with nothing to show: its message ("" otherwise).
  Q_PROPERTY(QString itemsError READ itemsError NOTIFY routingChanged)
  Q_PROPERTY(bool itemsRetrying READ itemsRetrying NOTIFY routingChanged)
  // The dishes of the page: {id, name, meta, station}; station "__none__" follows the category.
  Q_PROPERTY(QVariantList items READ items NOTIFY routingChanged)
  // The choices of a dish's select: follow the category, then the active stations.
  Q_PROPERTY(QVariantList itemChoices READ itemChoices NOTIFY routingChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY routingChanged)

 public:
  explicit KitchenRoutingModel(QObject* parent = nullptr);
  ~KitchenRoutingModel() override;
  QString tab() const { return tab_; }
  void setTab(const QString& t);
  QString itemSearch() const { return search_; }
  void setItemSearch(const QString& t);
  int itemPage() const { return page_; }
  void setItemPage(int p);
  int itemPageCount() const;
  bool itemsLoaded() const { return at_hand() != nullptr; }
  QString itemsError() const { return items_error_; }
  bool itemsRetrying() const { return items_retrying_; }
  QVariantList items() const;
  QVariantList itemChoices() const;
  bool exporting() const { return exporting_; }
  bool categoriesLoaded() const { return categories_loaded_; }
  // "__none__" hands the dish back to its category's station.
  Q_INVOKABLE void setItemRoute(const QString& item_id, const QString& station);
  bool hasBranch() const { return !branch().empty(); }
  QVariantList categories() const;
  QVariantList choices() const;
  bool hasActiveStation() const;
  // "__none__" removes the category's route.
  Q_INVOKABLE void setRoute(const QString& category_id, const QString& station);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void retryItems();
  // Starts reading a page of dishes ahead (0-based), as the pointer rests on the way to it.
  Q_INVOKABLE void warmItems(int page);
  // Every category and every dish (of the search), with the station each goes to, as a workbook.
  Q_INVOKABLE void exportRouting();

 signals:
  void routingChanged();

 protected:
  void reload() override;
  void attached_once(Container& container) override;
  void scope_changed(bool organisation) override;

 private:
  std::optional<KitchenCatalogKey> catalog_key(int page) const;
  void follow_catalog();
  void change(const std::function<void()>& apply);
  const api::PaginatedMenuItems* at_hand() const;

  std::vector<api::KitchenStation> stations_;
  std::vector<api::Category> categories_;
  bool categories_loaded_ = false;
  std::optional<api::StationRoutes> routes_;
  std::optional<api::PaginatedMenuItems> catalog_, last_page_;
  QString items_error_;
  bool items_retrying_ = false, exporting_ = false;
  QString tab_ = QStringLiteral("categories"), search_;
  int page_ = 0;
  Subscription catalog_sub_;
  std::unique_ptr<RememberedState> remembered_;
};

class StationDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isNew READ isNew NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString brand READ brand WRITE setBrand NOTIFY formChanged)
  Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY formChanged)
  Q_PROPERTY(QString port READ port WRITE setPort NOTIFY formChanged)
  Q_PROPERTY(bool isDefault READ isDefault WRITE setIsDefault NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  // The printer brands to choose from; a stored brand the list does not know is kept.
  Q_PROPERTY(QVariantList brands READ brands NOTIFY formChanged)

 public:
  explicit StationDialogModel(QObject* parent = nullptr) : FormModel(parent) {}

  // From a station as the page gives it ({} for a new one).
  Q_INVOKABLE void start(const QVariantMap& station);
  Q_INVOKABLE void save();

  bool isNew() const { return id_.empty(); }
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString brand() const { return QString::fromStdString(brand_); }
  void setBrand(const QString& v);
  QString address() const { return QString::fromStdString(address_); }
  void setAddress(const QString& v);
  QString port() const { return QString::fromStdString(port_); }
  void setPort(const QString& v);
  bool isDefault() const { return default_; }
  void setIsDefault(bool v);
  bool active() const { return active_; }
  void setActive(bool v);
  QVariantList brands() const;

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void changed();
  void check();
  void fill(const QVariantMap& s);

  std::string id_, filled_at_;
  bool attempted_ = false;
  std::string name_, brand_ = "none", address_, port_ = "9100";
  bool default_ = false, active_ = true;
};

}  // namespace palvo::app::settings
