#pragma once
// The customers screens' reads and view-models: the page of customers with its
// search, source and members filters and its load-more paging, and the
// customer sheet (figures, identity, saved addresses, bookings, recent orders).

#include "palvo/api/bookings_api.h"
#include "palvo/api/customers_api.h"
#include "palvo/api/loyalty_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/scaffold/list_screen_model.h"
#include "palvo/app/scaffold/saved_elsewhere.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/state/container.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::people {

// What the signed-in user may do on the customers screens, in one record: each
// screen reads its gates here rather than asking for capability keys itself.
// A platform user has every flag; a user whose permissions are not loaded yet has none.
struct PeopleAccess {
  bool loaded = false;
  bool canView = false;
  bool canCreate = false;
  bool canEdit = false;
  bool canMerge = false;
  bool canErase = false;
  bool canViewAddresses = false;
  bool canReadLoyalty = false;
  bool canListMembers = false;
  // Either loyalty key: the sheet's loyalty block, member reads and their read-ahead.
  bool canSeeMembers = false;
  bool canAdjustPoints = false;
  bool canDeleteMembers = false;
  // Platform staff may look into a member's wallet pass.
  bool isPlatform = false;
  bool canReadBookings = false;
  static PeopleAccess of(const Authz& authz);
  friend bool operator==(const PeopleAccess&, const PeopleAccess&) = default;
};
// Follows the permissions for the program's life; an equal record does not notify.
extern Provider<PeopleAccess> peopleAccessProvider;

// How the programme counts: "visits" when its settings say so, else "points".
std::string loyalty_mode_of(const api::LoyaltySettings& settings);
// True exactly for a 409 refusal of the service with this code; never throws.
bool refused_with(const std::exception_ptr& error, std::string_view code);
// The phone belongs to another customer.
bool is_phone_taken(const std::exception_ptr& error);

// Rows a page of the list adds, and the most the list ever shows: further
// customers are reached by searching or filtering.
inline constexpr int64_t kCustomersPageRows = 50;
inline constexpr int64_t kCustomersMaxRows = 500;

// One read of the list: the rows up to `limit`, filtered.
struct CustomersKey {
  int64_t limit = kCustomersPageRows;
  bool member = false;  // members only; false: every customer
  std::string q;
  std::optional<std::string> source;
  std::string key_text() const;
  friend bool operator==(const CustomersKey&, const CustomersKey&) = default;
};

struct CustomerBookingsKey {
  std::string id;
  int64_t limit = 10;
  std::string key_text() const;
  friend bool operator==(const CustomerBookingsKey&, const CustomerBookingsKey&) = default;
};

extern FutureFamily<CustomersKey, std::vector<api::Customer>> customersListProvider;
// Keyed by the customer id.
extern FutureProvider<api::CustomerDetail> customerDetailProvider;
extern FutureProvider<std::vector<api::CustomerAddress>> customerAddressesProvider;
extern FutureFamily<CustomerBookingsKey, std::vector<api::BookingView>> customerBookingsProvider;
// The merge picker's candidates, keyed by the search text: at most 20
// customers whose name or phone matches (any 20 for an empty text).
extern FutureProvider<std::vector<api::Customer>> mergePickProvider;

// A loyalty member with their ledger, read under the settings of a branch
// (none: the organisation's own programme).
struct LoyaltyMemberKey {
  std::optional<std::string> branchId;
  std::string id;
  std::string key_text() const;
  friend bool operator==(const LoyaltyMemberKey&, const LoyaltyMemberKey&) = default;
};
// A failed member read is not retried on its own: it stays failed until the
// screen's retry or a write invalidates it.
extern FutureFamily<LoyaltyMemberKey, api::MemberDetail> loyaltyMemberProvider;

// A ledger row's reading. Entries another entry undoes (their id is its `reverses_id`).
std::set<std::string> reversed_ids(const std::vector<api::LedgerEntry>& entries);
// "+3", "0", "−3" (a minus sign, not a hyphen); no grouping.
std::string signed_amount(int64_t n);
// Who made the movement: the named user, "System" without a user, a dash for a user without a name.
std::string ledger_actor(const api::LedgerEntry& e, const std::function<std::string(const std::string&, const Json&)>& text);
// The pill's tone: "success" earn, "accent" spend, "danger" reversal, "warning" gift, "neutral" manual.
std::string ledger_tone(const api::LedgerEntry& e);
// The movement's label; a kind and source this dashboard does not know show the kind itself.
std::string ledger_label(const api::LedgerEntry& e, const std::function<std::string(const std::string&)>& text);

// The seven ways a customer is first captured, in the order the filter lists them.
const std::vector<std::string>& customer_sources();
bool is_customer_source(const std::optional<std::string>& text);
// An order's short reference: its own, else its id when short, else the id's first 8 characters.
std::string order_ref8(const std::optional<std::string>& order_ref, const std::string& id);
// The birthday as day and month in the language's digits and month name; none without both.
std::optional<std::string> format_birthday(std::optional<int64_t> month, std::optional<int64_t> day,
                                           const std::string& language);
// One line of a saved address: place, unit, floor, street line and landmark that are given.
// `text` gives the unit's and floor's words with the value in their "n" placeholder.
std::string address_line(const api::CustomerAddress& a,
                         const std::function<std::string(const std::string&, const Json&)>& text);

// The customers page's address that opens one customer's sheet.
std::string customer_sheet_location(const std::string& id, bool read_only);

// One query value of an in-app location ("" when absent), and the location
// without some query keys: how a page follows a link that names what to open.
QString location_query(const QString& location, const QString& key);
QString location_without(const QString& location, const QStringList& keys);

// The workbook of the customers listed: with the loyalty balance and its
// unit when the programme is on (`mode` "visits" or "points"), else without.
ExcelConfig customers_workbook(const std::vector<api::Customer>& customers, const std::optional<std::string>& mode,
                               const std::string& search, const std::function<std::string(const std::string&)>& text);

// The customers page: the list and what the user may do on it.
class CustomersPageModel : public ListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool accessKnown READ accessKnown NOTIFY permissionsChanged)
  Q_PROPERTY(bool canView READ canView NOTIFY permissionsChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool membersOnly READ membersOnly WRITE setMembersOnly NOTIFY queryChanged)
  Q_PROPERTY(bool filtered READ filtered NOTIFY queryChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY rowsShown)
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY rowsShown)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY rowsShown)
  Q_PROPERTY(int limit READ limit NOTIFY queryChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  // Platform staff may look into a member's wallet pass from the row.
  Q_PROPERTY(bool canInspectWallet READ canInspectWallet NOTIFY permissionsChanged)
  // The members' balance column: for one who may read the programme, while it is on.
  Q_PROPERTY(bool balanceShown READ balanceShown NOTIFY balanceShownChanged)

 public:
  explicit CustomersPageModel(QObject* parent = nullptr);
  bool accessKnown() const;
  bool canView() const;
  bool canCreate() const;
  bool membersOnly() const { return filter("member") == "true"; }
  void setMembersOnly(bool on);
  bool filtered() const;
  bool hasMore() const { return has_more_; }
  bool firstLoad() const { return first_load_; }
  bool loadingMore() const { return loading_more_; }
  int limit() const { return static_cast<int>(key().limit); }
  bool exporting() const { return exporting_; }
  bool canInspectWallet() const;
  bool balanceShown() const { return mode_.has_value(); }
  // Every customer of the current search and filters (not only the rows shown), as a workbook.
  Q_INVOKABLE void exportAll();

  // One more page of rows (50), up to 500.
  Q_INVOKABLE void loadMore();
  // Reads ahead what the next press of load-more, a source or the switch would show.
  Q_INVOKABLE void warmMore();
  Q_INVOKABLE void warmSource(const QString& source);
  Q_INVOKABLE void warmMembersOnly();
  // A row's sheet read ahead: the customer and, for a member, their membership.
  Q_INVOKABLE void warmCustomer(const QString& id, bool member = false);
  Q_INVOKABLE void retry();
  Q_INVOKABLE QStringList sources() const;
  Q_INVOKABLE QString queryOf(const QString& location, const QString& key) const { return location_query(location, key); }
  Q_INVOKABLE QString locationWithout(const QString& location, const QStringList& keys) const {
    return location_without(location, keys);
  }

  CustomersKey key() const { return key_at(page(), membersOnly(), filter_value("source")); }
  CustomersKey key_at(int page_index, bool members, const std::optional<std::string>& source) const;

 signals:
  void rowsShown();
  void exportingChanged();
  void exported(const QString& path);
  void balanceShownChanged();

 protected:
  void reload() override;

 private:
  void show_customers();
  std::optional<std::vector<api::Customer>> customers_;
  std::optional<std::string> mode_;  // "points" or "visits" while the programme is on
  bool exporting_ = false;
  bool has_more_ = false;
  bool first_load_ = true;
  bool loading_more_ = false;
  std::vector<QVariantMap> last_rows_;
};

// The organisation's loyalty programme (keyed by the organisation id): its
// counting mode names the members' balances in the list.
extern FutureProvider<api::LoyaltySettings> customersLoyaltyProvider;

// One customer's sheet.
class CustomerSheetModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY customerIdChanged)
  // The branch the sheet was opened for: the membership is read under its programme.
  Q_PROPERTY(QString branchId READ branchId WRITE setBranchId NOTIFY branchIdChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY customerChanged)
  Q_PROPERTY(QVariantMap customer READ customer NOTIFY customerChanged)
  Q_PROPERTY(QVariantList stats READ stats NOTIFY customerChanged)
  // For a person who works in their own branches (not the owner): the figures
  // and the orders listed count every branch. Empty otherwise.
  Q_PROPERTY(QString statsNote READ statsNote NOTIFY customerChanged)
  Q_PROPERTY(QVariantList identity READ identity NOTIFY customerChanged)
  Q_PROPERTY(QVariantList orders READ orders NOTIFY customerChanged)
  Q_PROPERTY(bool canViewAddresses READ canViewAddresses NOTIFY permissionsChanged)
  Q_PROPERTY(QVariantList addresses READ addresses NOTIFY addressesChanged)
  Q_PROPERTY(bool addressesLoaded READ addressesLoaded NOTIFY addressesChanged)
  Q_PROPERTY(QString addressesError READ addressesError NOTIFY addressesChanged)
  // The addresses are being read again after a failure: the retry spins.
  Q_PROPERTY(bool addressesLoading READ addressesLoading NOTIFY addressesChanged)
  Q_PROPERTY(QVariantList bookings READ bookings NOTIFY bookingsChanged)
  Q_PROPERTY(bool bookingsLoaded READ bookingsLoaded NOTIFY bookingsChanged)
  Q_PROPERTY(QString bookingsError READ bookingsError NOTIFY bookingsChanged)
  Q_PROPERTY(bool moreBookings READ moreBookings NOTIFY bookingsChanged)
  // The loyalty membership, read only: its figures and its ledger, newest first.
  Q_PROPERTY(bool memberShown READ memberShown NOTIFY memberChanged)
  // "customers.view": the customer record; without it, loyalty access shows the member alone.
  Q_PROPERTY(bool canView READ canView NOTIFY permissionsChanged)
  Q_PROPERTY(bool canSeeMembers READ canSeeMembers NOTIFY permissionsChanged)
  Q_PROPERTY(QVariantMap member READ member NOTIFY memberChanged)
  Q_PROPERTY(QVariantList ledger READ ledger NOTIFY memberChanged)
  Q_PROPERTY(QString memberError READ memberError NOTIFY memberChanged)
  // The member's card is being read (a retry after a failure included).
  Q_PROPERTY(bool memberLoading READ memberLoading NOTIFY memberChanged)
  Q_PROPERTY(bool bookingsLoading READ bookingsLoading NOTIFY bookingsChanged)
  // Opened from another area: nothing that changes the customer is offered.
  Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canErase READ canErase NOTIFY permissionsChanged)
  Q_PROPERTY(bool erasing READ erasing NOTIFY erasingChanged)
  // Platform staff may look into a member's wallet pass.
  Q_PROPERTY(bool canInspectWallet READ canInspectWallet NOTIFY permissionsChanged)
  // The member section's actions, none on a read-only sheet.
  Q_PROPERTY(bool canAdjustPoints READ canAdjustPoints NOTIFY permissionsChanged)
  Q_PROPERTY(bool canLeave READ canLeave NOTIFY permissionsChanged)
  // The member's four figures ({label, value}) and the line under them.
  Q_PROPERTY(QVariantList memberStats READ memberStats NOTIFY memberChanged)
  Q_PROPERTY(QString memberJoined READ memberJoined NOTIFY memberChanged)
  // The service sends at most 200 movements: a ledger that long may be cut.
  Q_PROPERTY(bool ledgerTruncated READ ledgerTruncated NOTIFY memberChanged)

 public:
  // Ledger lengths from which the service may have left older movements out.
  static constexpr int kLedgerCut = 200;
  explicit CustomerSheetModel(QObject* parent = nullptr);
  QString customerId() const { return QString::fromStdString(id_); }
  void setCustomerId(const QString& id);
  QString branchId() const { return QString::fromStdString(branch_id_.value_or("")); }
  void setBranchId(const QString& id);
  PeopleAccess access() const;
  bool canAdjustPoints() const { return !read_only_ && access().canAdjustPoints; }
  bool canLeave() const { return !read_only_ && access().canDeleteMembers; }
  QVariantList memberStats() const { return member_stats_; }
  QString memberJoined() const { return member_joined_; }
  bool ledgerTruncated() const { return ledger_.size() >= kLedgerCut; }
  LoyaltyMemberKey member_key() const;
  bool loaded() const { return !customer_.isEmpty(); }
  QVariantMap customer() const { return customer_; }
  QVariantList stats() const { return stats_; }
  QString statsNote() const;
  QVariantList identity() const { return identity_; }
  QVariantList orders() const { return orders_; }
  bool canViewAddresses() const;
  QVariantList addresses() const { return addresses_; }
  bool addressesLoaded() const { return addresses_loaded_; }
  QString addressesError() const { return addresses_error_; }
  bool addressesLoading() const { return addresses_loading_; }
  QVariantList bookings() const { return bookings_; }
  bool bookingsLoaded() const { return bookings_loaded_; }
  QString bookingsError() const { return bookings_error_; }
  bool moreBookings() const { return more_bookings_; }
  bool bookingsLoading() const { return bookings_loading_; }
  int bookingsLimit() const { return static_cast<int>(bookings_limit_); }
  bool memberShown() const { return member_wanted_; }
  bool canView() const;
  bool canSeeMembers() const;
  QVariantMap member() const { return member_; }
  QVariantList ledger() const { return ledger_; }
  QString memberError() const { return member_error_; }
  bool memberLoading() const { return member_loading_; }

  bool readOnly() const { return read_only_; }
  void setReadOnly(bool on);
  bool canEdit() const;
  bool canErase() const;
  bool erasing() const { return erasing_; }
  bool canInspectWallet() const;

  // Erases the customer and everything merged into it (asked first by the sheet).
  Q_INVOKABLE void erase();
  // Ten more bookings, and their read-ahead when the button is about to be pressed.
  Q_INVOKABLE void loadMoreBookings();
  Q_INVOKABLE void warmMoreBookings();
  // One of the recent orders in its own sheet (the orders area's opener), and its read-ahead.
  Q_INVOKABLE void openOrder(const QString& id);
  Q_INVOKABLE void warmOrder(const QString& id);
  // The order sheet's QML address, opened over the current screen; empty when
  // the orders area did not set it (openOrder() then takes the user to it).
  Q_INVOKABLE QString orderSheetView() const;
  Q_INVOKABLE void retry();
  Q_INVOKABLE void retryAddresses();
  Q_INVOKABLE void retryBookings();
  Q_INVOKABLE void retryMember();

 signals:
  void customerIdChanged();
  void branchIdChanged();
  void customerChanged();
  void addressesChanged();
  void bookingsChanged();
  void memberChanged();
  void erasingChanged();
  // The customer is gone: the sheet closes.
  void erased();

 protected:
  void reload() override;

 private:
  void show(const api::CustomerDetail& d);
  bool read_only_ = false;
  bool erasing_ = false;
  void watch_bookings();
  void watch_member();
  void show_member(const api::MemberDetail& d);
  QVariantList ledger_rows(const std::vector<api::LedgerEntry>& entries) const;
  // Whether an order at this branch is the person's to open (its sheet is read).
  bool opens_orders_at(const std::string& branch_id) const;
  // The unit's word for a count, without the count ("stamps", "point").
  std::string unit_word(bool visits, int64_t count) const;
  std::string id_;
  std::optional<std::string> branch_id_;
  QVariantList member_stats_;
  QString member_joined_;
  int64_t bookings_limit_ = 10;
  QVariantMap customer_;
  QVariantList stats_, identity_, orders_, addresses_, bookings_;
  bool addresses_loaded_ = false, addresses_loading_ = false, bookings_loaded_ = false, more_bookings_ = false, bookings_loading_ = false;
  QString addresses_error_, bookings_error_;
  bool member_wanted_ = false;
  QVariantMap member_;
  QVariantList ledger_;
  QString member_error_;
  bool member_loading_ = false;
};

// Adding a customer or editing one: name, phone and notes. The fields follow
// the stored customer until the user types; a phone another customer has is
// refused on the phone field itself. An edit sends only the fields the person
// changed, and only once the service's copy is still the one the dialog was
// filled from: when someone else saved the customer meanwhile, the dialog
// shows what they changed in the fields left alone, says so, and the next
// save sends the person's changes over theirs.
class CustomerDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool editing READ editing NOTIFY started)
  Q_PROPERTY(bool allowed READ allowed NOTIFY permissionsChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
  Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY fieldsChanged)
  Q_PROPERTY(QString phoneError READ phoneError NOTIFY fieldsChanged)
  Q_PROPERTY(QString notesError READ notesError NOTIFY fieldsChanged)
  // Words for a save held back because the customer was saved elsewhere
  // after the dialog was filled; "" otherwise.
  Q_PROPERTY(QString changedElsewhere READ changedElsewhere NOTIFY fieldsChanged)
  // The keys of the fields ("name", "phone", "notes") that changed under the
  // person while the dialog stood open.
  Q_PROPERTY(QStringList changedHere READ changedHere NOTIFY fieldsChanged)

 public:
  static constexpr int kNameMax = 120;
  static constexpr int kNotesMax = 2000;
  explicit CustomerDialogModel(QObject* parent = nullptr);
  bool editing() const { return !id_.empty(); }
  bool allowed() const;
  QString name() const { return name_; }
  QString phone() const { return phone_; }
  QString notes() const { return notes_; }
  void setName(const QString& v);
  void setPhone(const QString& v);
  void setNotes(const QString& v);
  QString nameError() const;
  QString phoneError() const;
  QString notesError() const;
  QString changedElsewhere() const { return changed_elsewhere_; }
  QStringList changedHere() const { return basis_.changed_here(); }

  // Starts afresh: a new customer (empty id) or the customer with this id.
  Q_INVOKABLE void start(const QString& customerId);
  Q_INVOKABLE void submit();

 signals:
  void started();
  void fieldsChanged();
  // The saved customer's id (a new customer's sheet opens with it).
  void saved(const QString& id);
  // The service refused the phone as another customer's: the phone field takes the focus.
  void phoneTaken();

 protected:
  void reload() override;

 private:
  void apply(const api::CustomerDetail& d);
  // The service's copy differs from the basis: the fields left alone take it
  // and the dialog says what changed.
  void changed_meanwhile(const api::CustomerDetail& now);
  std::string id_;
  QString name_, phone_, notes_;
  // The fields as the service held them when the dialog was filled.
  RecordBasis basis_;
  QString changed_elsewhere_;
  bool edited_ = false;
  // The errors show once a save was tried, then follow the typing.
  bool checked_ = false;
  QString phone_refusal_;
  std::string applied_;
};

}  // namespace palvo::app::people
