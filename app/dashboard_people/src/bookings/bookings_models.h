#pragma once
// The bookings screens' reads and view-models: one service day of a branch
// (figures, the bookings waiting for a table, the day list with its status
// filter and row actions, the timeline of tables), the booking dialog and the
// booking settings dialog.

#include "bookings_util.h"
#include "palvo/api/bookings_api.h"
#include "palvo/api/reservations_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::people {

struct BookingDayKey {
  std::string branch_id;
  std::string date;
  std::string key_text() const;
  friend bool operator==(const BookingDayKey&, const BookingDayKey&) = default;
};

struct AvailabilityKey {
  std::string branch_id;
  std::string date;
  std::optional<std::string> exclude_booking_id;
  int64_t party_size = 2;
  std::optional<std::string> section_id;
  std::string key_text() const;
  friend bool operator==(const AvailabilityKey&, const AvailabilityKey&) = default;
};

extern FutureFamily<BookingDayKey, std::vector<api::BookingView>> bookingDayProvider;
extern FutureFamily<AvailabilityKey, api::AvailabilityResponse> bookingAvailabilityProvider;
// Keyed by the branch id.
extern FutureProvider<api::BookingSettings> bookingSettingsProvider;
extern FutureProvider<std::vector<api::FloorTable>> floorTablesProvider;
extern FutureProvider<std::vector<api::FloorSection>> floorSectionsProvider;

// The workbook of a day's bookings under a filter; `text` gives the texts.
ExcelConfig bookings_workbook(const std::vector<api::BookingView>& bookings, const std::string& date,
                              const std::string& filter, const std::function<std::string(const std::string&)>& text);

// The prefixes every booking write changes.
const std::vector<std::string>& booking_prefixes();

// The bookings page: one service day of the branch in scope.
class BookingsPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  // A guest who is a customer links to their sheet for users who may view customers.
  Q_PROPERTY(bool canViewCustomers READ canViewCustomers NOTIFY permissionsChanged)
  // The permissions are known and leave bookings out: the page says so rather than wait.
  Q_PROPERTY(bool refused READ refused NOTIFY permissionsChanged)
  Q_PROPERTY(QString date READ date WRITE setDate NOTIFY dayChanged)
  Q_PROPERTY(QString today READ today NOTIFY dayChanged)
  // The days the arrows go to, told with the day shown ("" before it is set).
  Q_PROPERTY(QString dayBefore READ dayBefore NOTIFY dayChanged)
  Q_PROPERTY(QString dayNext READ dayNext NOTIFY dayChanged)
  Q_PROPERTY(QString view READ view WRITE setView NOTIFY viewChanged)
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
  Q_PROPERTY(bool dayLoaded READ dayLoaded NOTIFY bookingsChanged)
  Q_PROPERTY(bool dayLoading READ dayLoading NOTIFY bookingsChanged)
  Q_PROPERTY(QString dayError READ dayError NOTIFY bookingsChanged)
  Q_PROPERTY(QVariantList stats READ stats NOTIFY bookingsChanged)
  Q_PROPERTY(bool hasBookings READ hasBookings NOTIFY bookingsChanged)
  Q_PROPERTY(QVariantList unplaced READ unplaced NOTIFY bookingsChanged)
  Q_PROPERTY(bool onlineOff READ onlineOff NOTIFY settingsChanged)
  Q_PROPERTY(QVariantList filters READ filters NOTIFY languageChanged)
  Q_PROPERTY(RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QVariantList lanes READ lanes NOTIFY timelineChanged)
  Q_PROPERTY(QVariantList ticks READ ticks NOTIFY timelineChanged)
  Q_PROPERTY(bool tablesLoaded READ tablesLoaded NOTIFY timelineChanged)
  Q_PROPERTY(QString tablesError READ tablesError NOTIFY timelineChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit BookingsPageModel(QObject* parent = nullptr);
  ~BookingsPageModel() override;

  bool hasBranch() const { return !branch().empty(); }
  bool canViewCustomers() const { return can("customers.view"); }
  bool refused() const;
  QString date() const { return QString::fromStdString(date_); }
  void setDate(const QString& date);
  QString today() const;
  QString view() const { return QString::fromStdString(view_); }
  void setView(const QString& view);
  QString filter() const { return QString::fromStdString(filter_); }
  void setFilter(const QString& filter);
  bool dayLoaded() const { return day_loaded_; }
  bool dayLoading() const { return day_loading_; }
  QString dayError() const { return day_error_; }
  QVariantList stats() const;
  bool hasBookings() const { return !bookings_.empty(); }
  QVariantList unplaced() const;
  bool onlineOff() const { return settings_ && !settings_->enabled; }
  QVariantList filters() const;
  RecordListModel* rows() { return &rows_; }
  QVariantList lanes() const { return lanes_; }
  QVariantList ticks() const { return ticks_; }
  bool tablesLoaded() const { return tables_loaded_; }
  QString tablesError() const { return tables_error_; }
  bool exporting() const { return exporting_; }

  // A date named by the page's address: shown, and the booking opened once it is there.
  Q_INVOKABLE void followLink(const QString& date, const QString& bookingId);
  // The shown date moved by some days.
  Q_INVOKABLE QString dayAfter(int days) const;
  QString dayBefore() const { return dayAfter(-1); }
  QString dayNext() const { return dayAfter(1); }
  // A query parameter of an address, and the address without some of them.
  Q_INVOKABLE QString queryOf(const QString& location, const QString& key) const;
  Q_INVOKABLE QString locationWithout(const QString& location, const QStringList& keys) const;
  Q_INVOKABLE void previousDay();
  Q_INVOKABLE void nextDay();
  Q_INVOKABLE void goToday();
  Q_INVOKABLE void warmDay(const QString& date);
  Q_INVOKABLE void warmSettings();
  // What the booking dialog reads first (the rules, the tables, the sections
  // and the slots it opens on), read ahead: for a new booking on the shown
  // day, or for an edit of the booking with that id (also the day it is in).
  Q_INVOKABLE void warmNew();
  Q_INVOKABLE void warmBooking(const QString& id);
  // What the page's clock and the application's return do: renew "now", read the day again.
  Q_INVOKABLE void tick();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void retryTables();
  // The row menu of a booking: [{action, label, icon, danger, enabled, divider}].
  Q_INVOKABLE QVariantList actionsFor(const QString& id) const;
  Q_INVOKABLE bool isActive(const QString& id) const;
  Q_INVOKABLE QString guestName(const QString& id) const;
  Q_INVOKABLE void seat(const QString& id);
  Q_INVOKABLE void complete(const QString& id);
  Q_INVOKABLE void noShow(const QString& id);
  Q_INVOKABLE void cancel(const QString& id);
  // The shown day, read again as an export, under the status filter, as a workbook.
  Q_INVOKABLE void exportDay();

  BookingDayKey day_key() const { return {branch(), date_}; }
  const std::vector<api::BookingView>& bookings() const { return bookings_; }
  void set_now(Instant now) { now_ = now; }

 signals:
  void dayChanged();
  void viewChanged();
  void filterChanged();
  void bookingsChanged();
  void settingsChanged();
  void timelineChanged();
  void exportingChanged();
  void exported(const QString& path);
  // The page opens the booking dialog for a booking named by the address.
  void openBooking(const QString& id);

 protected:
  void reload() override;
  void attached_once(Container& container) override;
  void scope_changed(bool organisation) override;

 private:
  MemoValues values() const;
  void restore(const DashMemo& memo);
  void change(const std::function<void()>& f);
  void show_rows();
  void build_timeline();
  void act(const QString& id, const std::function<Future<api::BookingView>(api::DashboardApi&, const std::string&)>& call,
           const std::string& done_key);
  void follow_link_if_ready();
  const api::BookingView* find(const QString& id) const;
  void warm_dialog(const api::BookingView* booking);
  Instant now() const;

  std::string date_;
  std::string view_ = "list";
  std::string filter_ = "active";
  std::optional<std::string> link_date_, link_booking_, last_link_;
  std::optional<Instant> now_;
  std::vector<api::BookingView> bookings_;
  bool day_loaded_ = false, day_loading_ = true;
  QString day_error_;
  std::optional<api::BookingSettings> settings_;
  std::optional<std::vector<api::FloorTable>> tables_;
  bool tables_loaded_ = false;
  QString tables_error_;
  QVariantList lanes_, ticks_;
  bool exporting_ = false;
  RecordListModel rows_;
  std::unique_ptr<RememberedState> remembered_;
};

}  // namespace palvo::app::people
