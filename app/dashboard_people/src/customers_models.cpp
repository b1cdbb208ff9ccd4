/*
 * Backs the customers list, the customer sheet and the create or edit dialog with cached reads,
 * rights and display rows. Providers read the service and tie their entries to a realtime path;
 * the models' reload methods subscribe to them and turn answers into texts for the view. A key's
 * text names a cache entry, so prefetches, reads and invalidations have to build equal keys to
 * meet. Reads depend on the organisation and the user's rights, which is why the list and the
 * sheet read again when rights change. The dialog compares its fields with the copy they were
 * filled from before it writes.
 */
#include "customers_models.h"

#include <QDate>

#include "bookings/bookings_util.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/sales/booking_status.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/session.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"
#include "palvo/app/scaffold/export_run.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <map>

namespace palvo::app::people {

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

const char* const kDash = "\xE2\x80\x94";

// Goes through QString so that Unicode white space, such as a no-break space, is cut too and not
// just the ASCII kinds.
std::string trimmed(const std::string& s) {
  return QString::fromStdString(s).trimmed().toStdString();
}

// Digits 0-9 as Arabic-Indic digits.
std::string arabic_digits(const std::string& s) {
  // U+0660 to U+0669 are the UTF-8 bytes D9 A0 to D9 A9, so '5' becomes D9 A5. Bytes of multi-byte
  // characters are never '0' to '9' and pass unchanged.
  std::string out;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      out += "\xD9";
      out += static_cast<char>(0xA0 + (c - '0'));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The text names the cache entry, so a field that changes the answer belongs in it; one left out
// would let two different lists share an entry. An absent source is written as null.
std::string CustomersKey::key_text() const {
  json::Value v = json::Value::object();
  v.add("limit", limit);
  v.add("member", member);
  v.add("q", q);
  v.add("source", source ? json::Value(*source) : json::Value());
  return json::write(v);
}

// The limit is part of the identity: the first 10 bookings and the first 20 are separate entries,
// each read whole.
std::string CustomerBookingsKey::key_text() const {
  json::Value v = json::Value::object();
  v.add("id", id);
  v.add("limit", limit);
  return json::write(v);
}

FutureFamily<CustomersKey, std::vector<api::Customer>> customersListProvider(
    "customersListProvider", [](Ref& ref, const CustomersKey& k) {
      // The search, the member flag and the source reach the service when set; member false is
      // sent as absent, so it lists everyone and not the non-members. The offset stays 0 because a
      // longer list is asked for with a larger limit.
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string(api::customers_prefixes::customers));
      return ref.read(apiProvider)
          ->customers()
          .list_customers(k.limit, k.q.empty() ? std::nullopt : std::optional<std::string>(k.q),
                          k.member ? std::optional<bool>(true) : std::nullopt, k.source, 0);
    });

FutureProvider<api::CustomerDetail> customerDetailProvider("customerDetailProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, "/customers/" + id);
  return ref.read(apiProvider)->customers().get_customer(id);
});

FutureProvider<std::vector<api::CustomerAddress>> customerAddressesProvider("customerAddressesProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, "/customers/" + id + "/addresses");
  return ref.read(apiProvider)->customers().list_customer_addresses(id);
});

FutureFamily<CustomerBookingsKey, std::vector<api::BookingView>> customerBookingsProvider(
    "customerBookingsProvider", [](Ref& ref, const CustomerBookingsKey& k) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, "/customers/" + k.id + "/bookings");
      return ref.read(apiProvider)->customers().list_customer_bookings(k.id, k.limit);
    });

FutureProvider<std::vector<api::Customer>> mergePickProvider("mergePickProvider", [](Ref& ref) {
  web_cache(ref);
  // The key is the search text itself; an empty one asks for customers without a search. The list
  // stops at 20 and has no further page here.
  const std::string q = ref.key();
  ref.watch(realtimeEpochProvider, std::string(api::customers_prefixes::customers));
  return ref.read(apiProvider)->customers().list_customers(20, q.empty() ? std::nullopt : std::optional<std::string>(q));
});

// An absent branch is written as null, so the organisation's programme and a branch's programme
// are separate entries for one customer.
std::string LoyaltyMemberKey::key_text() const {
  json::Value v = json::Value::object();
  v.add("branchId", branchId ? json::Value(*branchId) : json::Value());
  v.add("id", id);
  return json::write(v);
}

FutureFamily<LoyaltyMemberKey, api::MemberDetail> loyaltyMemberProvider(
    "loyaltyMemberProvider", [](Ref& ref, const LoyaltyMemberKey& k) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, "/loyalty/members/" + k.id);
      return ref.read(apiProvider)->loyalty().get_loyalty_member(k.id, k.branchId);
    });

namespace {
// A failed member read waits for the screen's retry: a refusal (a non-member,
// another organisation) would only be asked again to the same answer.
const bool kMemberReadsNeverRetry = [] {
  // Runs while this file's globals are set up, so it has to stay below the definition of
  // loyaltyMemberProvider: globals of one file are built in the order they are written. An empty
  // delay means no further try.
  loyaltyMemberProvider.set_retry([](int, std::exception_ptr) -> std::optional<int64_t> { return std::nullopt; });
  return true;
}();
}  // namespace

// loaded separates rights not known yet from rights refused. Seeing a member's card takes either
// of two loyalty rights; the other can-flags rest on one right each.
PeopleAccess PeopleAccess::of(const Authz& a) {
  PeopleAccess p;
  p.loaded = a.loaded();
  p.canView = a.can(std::string(cap::customers_view));
  p.canCreate = a.can(std::string(cap::customers_create));
  p.canEdit = a.can(std::string(cap::customers_edit));
  p.canMerge = a.can(std::string(cap::customers_merge));
  p.canErase = a.can(std::string(cap::customers_erase));
  p.canViewAddresses = a.can(std::string(cap::customers_addresses_view));
  p.canReadLoyalty = a.can(std::string(cap::loyalty_read));
  p.canListMembers = a.can(std::string(cap::loyalty_members_list));
  p.canSeeMembers = a.can_any({std::string(cap::loyalty_members_list), std::string(cap::loyalty_read)});
  p.canAdjustPoints = a.can(std::string(cap::loyalty_points_adjust));
  p.canDeleteMembers = a.can(std::string(cap::loyalty_members_delete));
  p.isPlatform = a.platform();
  p.canReadBookings = a.can(std::string(cap::bookings_read));
  return p;
}

Provider<PeopleAccess> peopleAccessProvider("peopleAccessProvider",
                                            [](Ref& ref) { return PeopleAccess::of(ref.watch(authzProvider)); });

std::string loyalty_mode_of(const api::LoyaltySettings& settings) {
  return settings.mode == "visits" ? "visits" : "points";
}

// Both the 409 status and the code must match. An exception thrown while the error is being
// examined becomes a plain no, so failure handlers may pass on whatever they caught.
bool refused_with(const std::exception_ptr& error, std::string_view code) {
  try {
    const ApiException* ex = as_api_exception(error);
    return ex != nullptr && ex->status() == 409 && ex->code() && *ex->code() == code;
  } catch (...) {
    return false;
  }
}

bool is_phone_taken(const std::exception_ptr& error) {
  return refused_with(error, "CUSTOMER_PHONE_EXISTS");
}

// Gathers the ids that other entries undo, which ledger_rows uses to mark the originals. A
// reversal outside the given list is not seen, so its original stays unmarked.
std::set<std::string> reversed_ids(const std::vector<api::LedgerEntry>& entries) {
  std::set<std::string> out;
  for (const auto& e : entries)
    if (e.reverses_id && !e.reverses_id->empty()) out.insert(*e.reverses_id);
  return out;
}

std::string signed_amount(int64_t n) {
  if (n == 0) return "0";
  // The magnitude as unsigned, so the smallest 64-bit value does not overflow on negation.
  const uint64_t size = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  // The minus is U+2212, the typographic sign, not the ASCII hyphen: -5 becomes "−5" and 5 becomes
  // "+5".
  return (n > 0 ? "+" : "\xE2\x88\x92") + std::to_string(size);
}

std::string ledger_actor(const api::LedgerEntry& e,
                         const std::function<std::string(const std::string&, const Json&)>& text) {
  // A name wins. Without a name, a missing created_by means the system made the entry, while an id
  // alone shows a dash, since someone did it whose name is not given.
  if (e.created_by_name && !e.created_by_name->empty())
    return text("loyalty.ledger.by", Json::object().add("name", *e.created_by_name));
  if (!e.created_by) return text("loyalty.ledger.bySystem", Json::object());
  return text("loyalty.ledger.by", Json::object().add("name", "\xE2\x80\x94"));
}

namespace {
constexpr std::string_view kReversePrefix = "reverse_";
bool is_reversal(const api::LedgerEntry& e) { return e.kind.rfind(kReversePrefix, 0) == 0; }
}  // namespace

std::string ledger_tone(const api::LedgerEntry& e) {
  // The first match decides: a reversed birthday gift is "danger" although its source is
  // "birthday", and a manual entry that is no reversal is neutral even if its kind is "redeem".
  if (is_reversal(e)) return "danger";
  if (e.source == "manual") return "neutral";
  if (e.source == "birthday" || e.source == "winback") return "warning";
  if (e.kind == "redeem") return "accent";
  return "success";
}

std::string ledger_label(const api::LedgerEntry& e, const std::function<std::string(const std::string&)>& text) {
  const std::string& source = e.source;
  if (is_reversal(e)) {
    // A kind of "reverse_redeem" leaves "redeem" here; with source "refund" it reads
    // loyalty.ledger.refundRedeem. For a refund, whatever is not a redeem is named as an earn.
    const std::string undone = e.kind.substr(kReversePrefix.size());
    if (source == "refund") return text(undone == "redeem" ? "loyalty.ledger.refundRedeem" : "loyalty.ledger.refundEarn");
    if (source == "void")
      return text(undone == "redeem"   ? "loyalty.ledger.voidRedeem"
                  : undone == "adjust" ? "loyalty.ledger.voidAdjust"
                                       : "loyalty.ledger.voidEarn");
    return text("loyalty.ledger.reversal");
  }
  // These sources double as the last part of their text keys, so renaming one means changing both.
  // A source outside the list falls through to the raw kind.
  for (const char* known : {"sale", "redemption", "birthday", "winback", "manual"})
    if (source == known) return text(std::string("loyalty.ledger.") + known);
  return e.kind;
}

// The order is the one sources() hands to the page, and the names are the ends of the
// "customers.source." text keys. A new source needs a text there too, because the rows, the sheet
// and the workbook look it up.
const std::vector<std::string>& customer_sources() {
  static const std::vector<std::string> sources = {"pos",     "online",     "loyalty",  "booking",
                                                   "table_qr", "aggregator", "dashboard"};
  return sources;
}

bool is_customer_source(const std::optional<std::string>& text) {
  return text && std::find(customer_sources().begin(), customer_sources().end(), *text) != customer_sources().end();
}

std::string order_ref8(const std::optional<std::string>& order_ref, const std::string& id) {
  // A given reference is returned whole, however long; the cut to eight characters applies to the
  // id alone.
  if (order_ref) return *order_ref;
  return id.size() <= 8 ? id : id.substr(0, 8);
}

std::optional<std::string> format_birthday(std::optional<int64_t> month, std::optional<int64_t> day,
                                           const std::string& language) {
  static const char* const kEn[] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  static const char* const kAr[] = {"يناير",  "فبراير", "مارس",   "أبريل", "مايو",   "يونيو",
                                    "يوليو", "أغسطس", "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};
  // Nothing is shown for half a birthday, a month outside 1 to 12 or a day below 1. The checks
  // come before QDate, so the month's first day used below exists.
  if (!month || !day || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
  // A leap year, so 29 February exists; a day past its month's end runs on into the next
  // months as a calendar does (31 April is 1 May) rather than being dropped.
  const QDate date = QDate(2024, static_cast<int>(*month), 1).addDays(*day - 1);
  if (!date.isValid()) return std::nullopt;
  // Taken from the date after the carry, not from the argument: month 2 with day 30 lands on 1
  // March, so index 2 is used.
  const auto m = static_cast<size_t>(date.month() - 1);
  const std::string d = std::to_string(date.day());
  // A prefix test, so "ar-EG" gets Arabic month names and digits as well.
  if (language.rfind("ar", 0) == 0) return arabic_digits(d) + " " + kAr[m];
  return d + " " + kEn[m];
}

std::string address_line(const api::CustomerAddress& a,
                         const std::function<std::string(const std::string&, const Json&)>& text) {
  std::vector<std::string> parts;
  // Blank counts as not given, so a field of spaces leaves no stray separator. With nothing given
  // the line is empty.
  auto given = [](const std::optional<std::string>& v) { return v && !trimmed(*v).empty(); };
  // The place leads: a rider looks for the building before its unit and floor.
  if (given(a.place_name)) parts.push_back(trimmed(*a.place_name));
  // The words are the language's own ("Unit 14", "وحدة 14"); the value as stored.
  if (given(a.unit_number))
    parts.push_back(trimmed(text("customers.addresses.unit", Json::object().add("n", *a.unit_number))));
  if (given(a.floor))
    parts.push_back(trimmed(text("customers.addresses.floor", Json::object().add("n", *a.floor))));
  if (given(a.address_line)) parts.push_back(trimmed(*a.address_line));
  if (given(a.landmark)) parts.push_back(trimmed(*a.landmark));
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " · ") + p;
  return out;
}

// ---- The page ----------------------------------------------------------------------------------------

FutureProvider<api::LoyaltySettings> customersLoyaltyProvider("customersLoyaltyProvider", [](Ref& ref) {
  // The key, which reload fills with the organisation, is not used in the read; it keeps the
  // entries of two organisations apart. No branch is passed, so the programme read is the
  // organisation's.
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/loyalty/settings"));
  return ref.read(apiProvider)->loyalty().get_loyalty_settings(std::nullopt);
});

// The column names are the keys show_customers fills in, "id" being the one that identifies a row;
// a renamed key must change in both places. The member filter is a switch held as text, either
// empty or "true".
CustomersPageModel::CustomersPageModel(QObject* parent)
    : ListScreenModel("sell.customers", {{"source", "", customer_sources()}, {"member", "", {"true"}}},
                      {"id", "name", "phone", "member", "source", "sourceLabel", "orders", "spent", "lastVisit",
                       "balance", "spoken"},
                      "id", parent) {
  use_failure_words(&sell::sell_error_text);
  // Nothing is read without the right to view customers: read once the rights arrive or change.
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
}

bool CustomersPageModel::accessKnown() const {
  return container() && container()->read(authzProvider).loaded();
}

bool CustomersPageModel::canView() const {
  return can(cap::customers_view);
}

bool CustomersPageModel::canCreate() const {
  return can(cap::customers_create);
}

void CustomersPageModel::setMembersOnly(bool on) {
  setFilter("member", on ? "true" : "");
}

bool CustomersPageModel::filtered() const {
  return !search_text().empty() || membersOnly() || filter_value("source").has_value();
}

QStringList CustomersPageModel::sources() const {
  QStringList out;
  for (const auto& s : customer_sources()) out << q(s);
  return out;
}

// The prefetches build their keys here, so a fetched entry and the later read can meet. The limit
// grows with the page: index 0 asks for one page of rows, index 2 for three, up to
// kCustomersMaxRows. The index is widened first, so the arithmetic is done in 64 bits.
CustomersKey CustomersPageModel::key_at(int page_index, bool members, const std::optional<std::string>& source) const {
  CustomersKey k;
  k.limit = std::clamp<int64_t>((static_cast<int64_t>(page_index) + 1) * kCustomersPageRows, 1, kCustomersMaxRows);
  k.member = members;
  k.q = trimmed(search_text());
  k.source = source;
  return k;
}

void CustomersPageModel::loadMore() {
  // Paging raises the limit and asks for the longer list from the start; it does not append. Once
  // has_more_ is false the call is ignored, so the page index stops growing.
  if (!has_more_) return;
  setPage(page() + 1);
}

void CustomersPageModel::warmMore() {
  if (has_more_ && container() && canView())
    prefetch(*container(), customersListProvider, key_at(page() + 1, membersOnly(), filter_value("source")));
}

void CustomersPageModel::warmSource(const QString& source) {
  if (!container() || !canView()) return;
  const std::string s = source.toStdString();
  // Page 0, since the prefetch is for the list as it opens under the new source. A text that is no
  // known source, an empty one included, means no source filter.
  prefetch(*container(), customersListProvider,
           key_at(0, membersOnly(), is_customer_source(s) ? std::optional<std::string>(s) : std::nullopt));
}

void CustomersPageModel::warmMembersOnly() {
  if (container() && canView())
    prefetch(*container(), customersListProvider, key_at(0, !membersOnly(), filter_value("source")));
}

void CustomersPageModel::warmCustomer(const QString& id, bool member) {
  if (id.isEmpty() || !container() || !canView()) return;
  // Both entries are the ones the sheet asks for while it has no branch set. The card is fetched
  // for members alone, as watch_member would not ask for it otherwise when the customer can be
  // viewed.
  prefetch(*container(), customerDetailProvider, id.toStdString());
  // The sheet opened from this list reads the organisation's programme.
  if (member && PeopleAccess::of(container()->read(authzProvider)).canSeeMembers)
    prefetch(*container(), loyaltyMemberProvider, LoyaltyMemberKey{std::nullopt, id.toStdString()});
}

std::string customer_sheet_location(const std::string& id, bool read_only) {
  // Percent-encoding keeps an id with "&" or "=" from splitting the query; location_query undoes
  // it when it reads the value back.
  return "/customers?customer=" + QUrl::toPercentEncoding(QString::fromStdString(id)).toStdString() +
         (read_only ? "&readOnly=1" : "");
}

QString location_query(const QString& location, const QString& key) {
  // Decoded as the last step, after the query is split, so "customer=a%26b" reads as "a&b" and not
  // as two items.
  return QUrlQuery(QUrl(location).query()).queryItemValue(key, QUrl::FullyDecoded);
}

QString location_without(const QString& location, const QStringList& keys) {
  QUrl url(location);
  QUrlQuery query(url.query());
  // Repeated keys go too. "/customers?customer=7&readOnly=1" without both keys ends as
  // "/customers": a null query drops the question mark, and the check on the end takes off one
  // that is left.
  for (const auto& k : keys) query.removeAllQueryItems(k);
  url.setQuery(query.isEmpty() ? QString() : query.query(QUrl::FullyEncoded));
  QString out = url.toString();
  if (out.endsWith('?')) out.chop(1);
  return out;
}

// Builds the sheet from rows already fetched: labels are looked up once here, and the ones the
// column functions need are copied into them. A mode adds two columns, the balance and its unit;
// without one they are left out and the others keep their order.
ExcelConfig customers_workbook(const std::vector<api::Customer>& customers, const std::optional<std::string>& mode,
                               const std::string& search, const std::function<std::string(const std::string&)>& text) {
  using C = api::Customer;
  const std::string yes = text("common.yes"), no = text("common.no");
  std::map<std::string, std::string> sources;
  for (const auto& s : customer_sources()) sources[s] = text("customers.source." + s);
  const auto is_member = [](const C& c) { return c.is_member.value_or(false); };
  std::vector<ExcelColumn<C>> columns = {
      {text("customers.name"), [](const C& c) { return LooseValue(c.name); }, ExcelColumnType::Text, 26.0,
       false},
      {text("customers.phone"), [](const C& c) { return LooseValue(sell::format_phone_display(c.phone)); },
       ExcelColumnType::Text, 20.0, false},
      {text("customers.member"), [=](const C& c) { return LooseValue(is_member(c) ? yes : no); },
       ExcelColumnType::Text, 10.0, false}};
  if (mode) {
    const bool visits = *mode == "visits";
    const std::string unit = text(visits ? "loyalty.unitOrders" : "loyalty.unitPoints");
    columns.push_back({text("loyalty.balance"),
                       [=](const C& c) {
                         // An empty cell for a non-member, so that it is not mistaken for a member
                         // with a balance of 0.
                         if (!is_member(c)) return LooseValue();
                         return LooseValue((visits ? c.visits_balance : c.points_balance).value_or(0));
                       },
                       ExcelColumnType::Integer, 12.0, false});
    columns.push_back({text("loyalty.balanceUnit"),
                       [=](const C& c) { return LooseValue(is_member(c) ? unit : std::string()); },
                       ExcelColumnType::Text, 12.0, false});
  }
  columns.push_back({text("customers.source.label"),
                     [sources](const C& c) {
                       const auto it = c.source ? sources.find(*c.source) : sources.end();
                       return LooseValue(it == sources.end() ? std::string() : it->second);
                     },
                     ExcelColumnType::Text, 16.0, false});
  columns.push_back({text("customers.orders"), [](const C& c) { return LooseValue(c.orders_count); },
                     ExcelColumnType::Integer, 10.0, false});
  columns.push_back({text("customers.totalSpent"), [](const C& c) { return LooseValue(c.total_spent); },
                     ExcelColumnType::Money, 16.0, false});
  columns.push_back({text("customers.lastVisit"),
                     [](const C& c) { return c.last_order_at ? LooseValue(*c.last_order_at) : LooseValue(); },
                     ExcelColumnType::Date, 16.0, false});
  ExcelConfig config;
  config.file_base_name = "Palvo-Customers";
  const std::string title = text("customers.title");
  if (!search.empty()) config.subtitle = search;
  config.sheets.push_back(ExcelSheet::of(title, title, columns, customers));
  return config;
}

void CustomersPageModel::exportAll() {
  // Nothing starts while a run is going, without an organisation or the right to view, or when the
  // list is known to be empty.
  if (exporting_ || !container() || org().empty() || !canView() || (rows() && rows()->rowCount() == 0)) return;
  std::shared_ptr<DashExporter> exporter;
  std::optional<Translator> t;
  std::shared_ptr<api::DashboardApi> api;
  try {
    exporter = container()->read(exporterProvider);
    t = container()->read(tProvider);
    api = api_with_headers(container()->read(transportProvider));
  } catch (...) {
    notify_error(std::current_exception());
    return;
  }
  exporting_ = true;
  emit exportingChanged();
  // The workbook is written after the answers come, maybe once the page is gone: its texts are taken now.
  std::map<std::string, std::string> words;
  for (const char* key :
       {"customers.title", "customers.name", "customers.phone", "customers.member",
        "common.yes", "common.no", "loyalty.balance", "loyalty.balanceUnit",
        "loyalty.unitOrders", "loyalty.unitPoints", "customers.source.label",
        "customers.orders", "customers.totalSpent", "customers.lastVisit"})
    words[key] = text(key);
  for (const auto& s : customer_sources()) words["customers.source." + s] = text("customers.source." + s);
  auto tr = [words](const std::string& key) {
    const auto it = words.find(key);
    return it == words.end() ? key : it->second;
  };
  // The filters are fixed at this moment; changing them during the run does not alter the file.
  // The key's limit is not used below, since the pages are asked for by offset.
  const CustomersKey k = key();
  std::optional<std::string> logo;
  const auto& brand = container()->read(publicBrandProvider, org());
  if (brand.value && *brand.value) logo = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  // The balance columns come with the programme's counting mode, when the
  // programme is on and the user may read it; a failed read leaves them out.
  Future<std::optional<std::string>> mode = Future<std::optional<std::string>>::ready(std::nullopt);
  // mode starts as a finished empty answer, so the chain below runs the same way without this
  // right. A read that throws at once or fails later also leaves it empty, and the export goes on
  // without the balance columns.
  if (can(cap::loyalty_read)) {
    try {
      mode = api->loyalty()
                 .get_loyalty_settings(std::nullopt)
                 .then([](const api::LoyaltySettings& s) {
                   return s.enabled ? std::optional<std::string>(loyalty_mode_of(s)) : std::nullopt;
                 })
                 .recover([](std::exception_ptr) { return std::optional<std::string>(); });
    } catch (...) {
    }
  }
  // No step of this chain captures the model, so it does not need the page to stay open: the
  // client and the exporter are held by shared pointers and the rest by value. The mode comes
  // first, then the pages through fetch_all_pages, then the workbook.
  Future<ExportOutcome> run = mode.then([api, k, exporter, tr, logo](const std::optional<std::string>& m) {
    return fetch_all_pages<api::Customer>([api, k](int64_t offset, int limit) {
             return api->customers()
                 .list_customers(limit, k.q.empty() ? std::nullopt : std::optional<std::string>(k.q),
                                 k.member ? std::optional<bool>(true) : std::nullopt, k.source, offset)
                 .then([](std::vector<api::Customer>&& page) {
                   return ExportPage<api::Customer>{std::move(page), std::nullopt};
                 });
           })
        .then([exporter, tr, logo, m, q = k.q](const std::vector<api::Customer>& all) {
          ExcelConfig config = customers_workbook(all, m, q, tr);
          config.logo_url = logo;
          return exporter->export_to_excel(config);
        });
  });
  // Reading every page may take a while: "Generating…" shows from the start
  // and turns into the outcome.
  ExportEnd end = busy_export_end(*t, [this] {
    exporting_ = false;
    emit exportingChanged();
  });
  // Wraps the handler that busy_export_end made: its say and broke are copied out first, because
  // end.broke is being replaced and end is moved away below.
  end.broke = [say = end.say, broke = end.broke, t](const std::exception_ptr& e) {
    if (const auto too_large = export_too_large_text(e, *t)) {
      say(NoticeKind::Error, *too_large);
    } else {
      broke(e);
    }
  };
  // The signal needs both a live model and a finished file with a path; the guard is asked when
  // the outcome comes, which may be after the page has closed.
  end.answered = [this, g = guard()](const ExportOutcome& out) {
    if (g.alive() && out.kind == ExportOutcome::Kind::Done && out.path) emit exported(QString::fromStdString(*out.path));
  };
  when_export_ends(run, t, std::move(end));
}

bool CustomersPageModel::canInspectWallet() const {
  return container() && PeopleAccess::of(container()->read(authzProvider)).isPlatform;
}

void CustomersPageModel::retry() {
  // The entry is dropped before the reads are run again; otherwise the failed answer could be
  // found in the cache and shown once more.
  if (container()) container()->invalidate(customersListProvider, key().key_text());
  refresh_reads();
}

// Subscribes to the list and, with the right to read loyalty, to the programme that decides the
// balance column. The two may answer in either order: the list's answer builds the rows, and a
// mode that changes after it builds them again.
void CustomersPageModel::reload() {
  if (org().empty() || !canView()) {
    first_load_ = false;
    has_more_ = false;
    emit_once_read(&CustomersPageModel::rowsShown);
    show_page({}, 0, 0);
    return;
  }
  // Rows shown before stay up while a new list loads, so the first-load state is for a page that
  // has no rows to keep.
  first_load_ = last_rows_.empty();
  loading_more_ = true;
  emit_once_read(&CustomersPageModel::rowsShown);
  const CustomersKey k = key();
  if (can(cap::loyalty_read)) {
    // The balance column follows the programme: shown while it is on with a known mode.
    follow(customersLoyaltyProvider, org(), [this](const AsyncValue<api::LoyaltySettings>& v) {
      if (!v.has_value()) return;
      std::optional<std::string> mode;
      if (v.value->enabled) mode = loyalty_mode_of(*v.value);
      // Nothing is redrawn when the programme comes back unchanged. When the mode did change, rows
      // already built carry the old unit and have to be made again.
      if (mode == mode_) return;
      mode_ = mode;
      emit_once_read(&CustomersPageModel::balanceShownChanged);
      if (customers_) show_customers();
    });
  } else if (mode_) {
    // Reached when the right to read loyalty is gone: a mode kept from before would leave the
    // balance column standing.
    mode_.reset();
    emit_once_read(&CustomersPageModel::balanceShownChanged);
  }
  watch(customersListProvider, k, [this, k](const AsyncValue<std::vector<api::Customer>>& v) {
    loading_more_ = v.is_loading();
    if (!v.has_value()) {
      // A failed read tried again is still loading, not an empty list.
      first_load_ = last_rows_.empty() && v.is_loading();
      emit_once_read(&CustomersPageModel::rowsShown);
      return;
    }
    customers_ = *v.value;
    // A full answer hints at more, while fewer rows than the limit mean the end. At
    // kCustomersMaxRows the list stops growing even if full, because key_at would clamp the next
    // limit to the same value.
    has_more_ = static_cast<int64_t>(v.value->size()) >= k.limit && k.limit < kCustomersMaxRows;
    show_customers();
  });
}

void CustomersPageModel::show_customers() {
  if (!customers_ || !container()) return;
  const DashFormat& format = container()->read(formatProvider);
  std::vector<QVariantMap> rows;
  for (const auto& c : *customers_) {
    const bool known = is_customer_source(c.source);
    const bool member = c.is_member.value_or(false);
    // A member's balance in the programme's unit (absent counts 0); none for the others.
    QString balance = q(kDash);
    if (member && mode_) {
      const int64_t n = (*mode_ == "visits" ? c.visits_balance : c.points_balance).value_or(0);
      // The count in the page's number format and the unit's word for it.
      balance = q(format.fmt_number(static_cast<double>(n)) + " " +
                  text(*mode_ == "visits" ? "loyalty.unitOrders" : "loyalty.unitPoints",
                       Json::object().add("count", n)));
    }
    const bool has_phone = c.phone && !c.phone->empty();
    // Which customer a row is, as a reader hears it: two of one name differ by phone.
    Json spoken = Json::object();
    spoken.add("label", c.name);
    spoken.add("name", has_phone ? sell::format_phone_display(c.phone) : std::string());
    rows.push_back({{"id", q(c.id)},
                    {"name", q(c.name)},
                    {"spoken", has_phone ? qtext("named.of", spoken) : q(c.name)},
                    {"phone", q(has_phone ? sell::format_phone_display(c.phone) : kDash)},
                    {"member", member},
                    {"source", q(c.source.value_or(""))},
                    {"sourceLabel", known ? qtext("customers.source." + *c.source) : q(kDash)},
                    {"orders", q(format.fmt_number(static_cast<double>(c.orders_count)))},
                    {"spent", q(format.fmt_money(static_cast<double>(c.total_spent)))},
                    {"lastVisit", c.last_order_at ? q(format.fmt_date(LooseValue(*c.last_order_at))) : q(kDash)},
                    {"balance", balance}});
  }
  // The count and last_rows_ are taken before rows is moved away. The list counts as a single page
  // here, as a larger limit replaces it whole.
  const auto n = static_cast<int64_t>(rows.size());
  first_load_ = false;
  last_rows_ = rows;
  emit_once_read(&CustomersPageModel::rowsShown);
  show_page(std::move(rows), n, 1);
}

// ---- The sheet ---------------------------------------------------------------------------------------

CustomerSheetModel::CustomerSheetModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words(&sell::sell_error_text);
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
}

void CustomerSheetModel::setCustomerId(const QString& id) {
  if (id.toStdString() == id_) return;
  id_ = id.toStdString();
  // Everything held about the former customer is cleared before the first signal goes out, so a
  // listener cannot see the new id beside old rows. subject_changed comes last, with the fields
  // already empty.
  bookings_limit_ = 10;
  customer_.clear();
  stats_.clear();
  identity_.clear();
  orders_.clear();
  addresses_.clear();
  bookings_.clear();
  addresses_loaded_ = addresses_loading_ = bookings_loaded_ = more_bookings_ = false;
  addresses_error_.clear();
  bookings_error_.clear();
  // Another customer's loyalty card is never shown under this one's name.
  member_.clear();
  member_stats_.clear();
  member_joined_.clear();
  ledger_.clear();
  member_error_.clear();
  emit customerIdChanged();
  emit customerChanged();
  emit addressesChanged();
  emit bookingsChanged();
  emit memberChanged();
  subject_changed();
}

void CustomerSheetModel::setBranchId(const QString& id) {
  // An empty text becomes no branch, which stands for the organisation's programme. The customer,
  // the addresses and the bookings do not depend on the branch and stay as they are; the card is
  // emptied before the signals, so the old balance is not shown under the new branch.
  std::optional<std::string> next;
  if (!id.isEmpty()) next = id.toStdString();
  if (next == branch_id_) return;
  branch_id_ = next;
  // The membership under another branch's programme is another read.
  member_.clear();
  member_stats_.clear();
  member_joined_.clear();
  ledger_.clear();
  member_error_.clear();
  emit branchIdChanged();
  emit memberChanged();
  refresh_reads();
}

PeopleAccess CustomerSheetModel::access() const {
  // From the permissions themselves: the screen hears of their change before
  // a record derived from them would be made again.
  return container() ? PeopleAccess::of(container()->read(authzProvider)) : PeopleAccess{};
}

LoyaltyMemberKey CustomerSheetModel::member_key() const {
  // The loaded customer's id (a merged-away id resolves to the survivor), else the one asked for.
  const std::string loaded = customer_.value("id").toString().toStdString();
  return LoyaltyMemberKey{branch_id_, loaded.empty() ? id_ : loaded};
}

bool CustomerSheetModel::canView() const {
  return access().canView;
}

bool CustomerSheetModel::canSeeMembers() const {
  return access().canSeeMembers;
}

void CustomerSheetModel::setReadOnly(bool on) {
  if (on == read_only_) return;
  read_only_ = on;
  // Editing, erasing and the wallet are gated by this flag as well as by rights, so their
  // listeners are told through the same signal. It also runs the sheet's reads again.
  emit permissionsChanged();
}

bool CustomerSheetModel::canEdit() const {
  return !read_only_ && access().canEdit;
}

bool CustomerSheetModel::canErase() const {
  return !read_only_ && access().canErase;
}

bool CustomerSheetModel::canInspectWallet() const {
  return !read_only_ && access().isPlatform;
}

void CustomerSheetModel::erase() {
  if (erasing_ || id_.empty() || !canErase()) return;
  erasing_ = true;
  emit erasingChanged();
  // The call works on a copy, so a change of customer meanwhile cannot turn it on someone else.
  const std::string id = id_;
  // Both endings reset erasing_; left set after a failure it would block another try. The two
  // prefixes cover the reads that could still show the customer: the list and the sheet, and the
  // loyalty card.
  write<api::Done>([id](api::DashboardApi& a) { return a.customers().erase_customer(id); }, {"/customers", "/loyalty/"},
                   [this](const api::Done&) {
                     erasing_ = false;
                     emit erasingChanged();
                     emit erased();
                   },
                   WriteNotice{"customers.erased", Json::object(), false}, [this](std::exception_ptr e) {
                     erasing_ = false;
                     emit erasingChanged();
                     notify_error(e);
                   });
}

bool CustomerSheetModel::canViewAddresses() const {
  return access().canViewAddresses;
}

void CustomerSheetModel::loadMoreBookings() {
  if (!more_bookings_) return;
  bookings_limit_ += 10;
  refresh_reads();
}

void CustomerSheetModel::warmMoreBookings() {
  // The limit has to equal what loadMoreBookings will set, bookings_limit_ + 10, for the fetched
  // entry to be used.
  if (more_bookings_ && container() && !id_.empty())
    prefetch(*container(), customerBookingsProvider, CustomerBookingsKey{id_, bookings_limit_ + 10});
}

void CustomerSheetModel::retry() {
  if (container() && !id_.empty()) {
    // Without the customer record the member is what the sheet shows.
    if (canView()) {
      container()->invalidate(customerDetailProvider, id_);
    } else if (canSeeMembers()) {
      container()->invalidate(loyaltyMemberProvider, member_key().key_text());
    }
  }
  refresh_reads();
}

void CustomerSheetModel::retryAddresses() {
  if (!container() || id_.empty() || addresses_loading_) return;
  // Set by hand before the read begins, so the view is told at once and a second call returns
  // above until an answer clears it.
  addresses_loading_ = true;
  emit addressesChanged();
  container()->invalidate(customerAddressesProvider, id_);
  refresh_reads();
}

void CustomerSheetModel::retryBookings() {
  if (container() && !id_.empty())
    container()->invalidate(customerBookingsProvider, CustomerBookingsKey{id_, bookings_limit_}.key_text());
  refresh_reads();
}

void CustomerSheetModel::reload() {
  if (id_.empty() || org().empty()) return;
  if (!canView()) {
    // Loyalty access alone: the sheet is the member, read as the screen's own value.
    watch_member();
    return;
  }
  watch(customerDetailProvider, id_, [this](const AsyncValue<api::CustomerDetail>& v) {
    if (!v.has_value()) return;
    // Both are read before show replaces customer_; afterwards the former state is gone.
    const bool was_member = customer_.value("member").toBool();
    const bool first = customer_.isEmpty();
    show(*v.value);
    // The card is read once the customer is known to be a member; read again when that changes.
    if (first || was_member != customer_.value("member").toBool()) {
      // Put off until this callback has returned, and guarded because the model may be gone by
      // then. The call at the end of reload is not enough for a new customer: customer_ may still
      // be empty there, so no membership is known.
      container()->clock().schedule(0, [this, g = guard()] {
        if (g.alive()) watch_member();
      });
    }
  });
  if (canViewAddresses()) {
    follow(customerAddressesProvider, id_, [this](const AsyncValue<std::vector<api::CustomerAddress>>& v) {
      addresses_loading_ = v.is_loading();
      if (!v.has_value()) {
        // A failure is worth a message while no addresses have been loaded; once some have, they
        // stay and a failed refresh is passed over.
        addresses_error_ = v.has_error() && !addresses_loaded_ ? error_text(v.error) : QString();
        emit_once_read(&CustomerSheetModel::addressesChanged);
        return;
      }
      const DashFormat& format = container()->read(formatProvider);
      auto tr = [this](const std::string& key, const Json& args) { return text(key, args); };
      QVariantList out;
      for (const auto& a : *v.value) {
        const std::string label = trimmed(a.label.value_or(""));
        const std::string channel_key = "customers.addresses.channel." + a.channel;
        // text gives the key back when it has no words for it, which is how a channel new to this
        // code is caught and shown by its raw name.
        const std::string channel_text = text(channel_key) == channel_key ? a.channel : text(channel_key);
        // The label leads, with the channel beside it; without a label the channel moves up to be
        // the title and its own place is left blank, so it is not said twice.
        out.push_back(QVariantMap{
            {"id", q(a.id)},
            {"title", q(label.empty() ? channel_text : label)},
            {"channel", q(label.empty() ? std::string() : channel_text)},
            {"line", q(address_line(a, tr))},
            {"notes", q(trimmed(a.delivery_notes.value_or("")))},
            {"used", qtext("customers.addresses.used",
                           Json::object().add("count", a.use_count))},
            {"lastUsed", qtext("customers.addresses.lastUsed",
                               Json::object().add("date", format.fmt_date(LooseValue(a.last_used_at))))}});
      }
      addresses_ = out;
      addresses_loaded_ = true;
      addresses_error_.clear();
      emit_once_read(&CustomerSheetModel::addressesChanged);
    });
  }
  watch_bookings();
  watch_member();
}

void CustomerSheetModel::retryMember() {
  if (container() && !id_.empty()) container()->invalidate(loyaltyMemberProvider, member_key().key_text());
  refresh_reads();
}

void CustomerSheetModel::watch_member() {
  // Only a member's card is read, and only with the right to see members.
  // Without the customer record, loyalty access alone is enough.
  const bool wanted = canSeeMembers() && (!canView() || customer_.value("member").toBool());
  // The view is told of the change before an answer exists, so it can add or drop the card at
  // once.
  if (wanted != member_wanted_) {
    member_wanted_ = wanted;
    emit_once_read(&CustomerSheetModel::memberChanged);
  }
  if (!wanted) return;
  auto on_member = [this](const AsyncValue<api::MemberDetail>& v) {
    member_loading_ = v.is_loading();
    // Without a value there are three cases: a final failure with no card is shown, a card already
    // there hides the failure, and a read still running with no card leaves the former message.
    if (!v.has_value()) {
      // While a retry runs, the failure stays shown with its button busy.
      if (v.has_error() && !v.is_loading() && member_.isEmpty()) member_error_ = error_text(v.error);
      else if (!v.is_loading() || !member_.isEmpty()) member_error_.clear();
      emit_once_read(&CustomerSheetModel::memberChanged);
      return;
    }
    member_error_.clear();
    show_member(*v.value);
  };
  const LoyaltyMemberKey key = member_key();
  // Beside the customer record the card is a side read; with loyalty rights alone it takes the
  // record's place as the value the screen waits for.
  if (canView()) {
    follow(loyaltyMemberProvider, key, std::move(on_member));
  } else {
    watch(loyaltyMemberProvider, key, std::move(on_member));
  }
}

// The member's figures, the line under them and the ledger as the sheet shows them.
void CustomerSheetModel::show_member(const api::MemberDetail& d) {
  const DashFormat& format = container()->read(formatProvider);
  const api::MemberView& m = d.member;
  const bool visits = m.mode == "visits";
  // A count and the unit word of the given unit ("6 stamps", "١٢ نقطة").
  auto amount = [&](int64_t n, bool in_visits) {
    return format.fmt_number(static_cast<double>(n)) + " " + unit_word(in_visits, n);
  };
  auto digits = [&](int64_t n) { return q(format.fmt_number(static_cast<double>(n))); };
  member_ = {{"id", q(m.id)},
             {"name", q(m.name)},
             {"phone", q(m.phone)},
             {"phoneShown", q(m.phone.empty() ? std::string() : sell::format_phone_display(m.phone))},
             {"balance", q(amount(m.balance, visits))},
             {"balanceCount", static_cast<qlonglong>(m.balance)},
             {"visits", visits}};
  member_stats_ = {QVariantMap{{"label", qtext("loyalty.balance")}, {"value", q(amount(m.balance, visits))}},
                   QVariantMap{{"label", qtext("loyalty.lifetime")},
                               {"value", digits(visits ? m.lifetime_visits : m.lifetime_points)}},
                   QVariantMap{{"label", qtext("loyalty.rewardsReady")}, {"value", digits(m.rewards_ready)}},
                   QVariantMap{{"label", qtext("loyalty.progress")},
                               {"value", q(amount(m.points_to_next_reward, visits))}}};
  // The balance a member may still hold in the programme's other unit.
  const int64_t other = visits ? m.points_balance : m.visits_balance;
  member_joined_ = qtext("loyalty.joinedOn", Json::object().add("date", format.fmt_date(LooseValue(m.enrolled_at))));
  if (other != 0)
    member_joined_ += QString::fromUtf8(" \xC2\xB7 ") +
                      qtext("loyalty.otherBalance", Json::object().add("amount", amount(other, !visits)));
  ledger_ = ledger_rows(d.ledger);
  member_error_.clear();
  emit memberChanged();
}

QVariantList CustomerSheetModel::ledger_rows(const std::vector<api::LedgerEntry>& entries) const {
  const DashFormat& format = container()->read(formatProvider);
  auto tr = [this](const std::string& key, const Json& args) { return text(key, args); };
  auto label_text = [this](const std::string& key) { return text(key, Json::object()); };
  // Collected before the loop, since a row has to know of its reversal wherever in the list that
  // stands.
  const std::set<std::string> undone = reversed_ids(entries);
  QVariantList out;
  // In the order the service sent them: newest first.
  for (const auto& e : entries) {
    const std::string reward = trimmed(e.reward_name.value_or(""));
    const std::string note = trimmed(e.note.value_or(""));
    const int64_t size = e.points < 0 ? -e.points : e.points;
    out.push_back(QVariantMap{{"id", q(e.id)},
                              {"when", q(format.fmt_date_time(LooseValue(e.created_at)))},
                              {"label", q(ledger_label(e, label_text))},
                              {"tone", q(ledger_tone(e))},
                              {"undone", undone.count(e.id) > 0},
                              {"actor", q(ledger_actor(e, tr))},
                              {"reward", q(reward)},
                              {"note", q(note)},
                              {"figure", q(signed_amount(e.points))},
                              {"unit", q(unit_word(e.currency == "visits", size))},
                              {"branch", q(e.branch_name && !e.branch_name->empty() ? *e.branch_name : kDash)},
                              {"orderId", q(e.order_id.value_or(""))},
                              {"openable", opens_orders_at(e.branch_id)}});
  }
  return out;
}

std::string CustomerSheetModel::unit_word(bool visits, int64_t count) const {
  return text(visits ? "loyalty.unitOrders" : "loyalty.unitPoints", Json::object().add("count", count));
}

void CustomerSheetModel::watch_bookings() {
  const CustomerBookingsKey k{id_, bookings_limit_};
  bookings_loading_ = true;
  emit_once_read(&CustomerSheetModel::bookingsChanged);
  // Held by a shared pointer because both callbacks below outlive this method and use the map.
  // Branch names are followed first, so names at hand are in place before the booking rows look
  // them up.
  auto branches = std::make_shared<std::map<std::string, std::string>>();
  follow(branchesProvider, std::string(), [branches](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (!v.has_value() || !v.value->has_value()) return;
    for (const auto& b : **v.value) (*branches)[b.id] = b.name;
  });
  follow(customerBookingsProvider, k, [this, k, branches](const AsyncValue<std::vector<api::BookingView>>& v) {
    bookings_loading_ = v.is_loading();
    if (!v.has_value()) {
      // A page that fails before its first value shows the failure, not the older rows.
      if (v.has_error() && !v.is_loading()) {
        bookings_error_ = error_text(v.error);
        bookings_.clear();
        more_bookings_ = false;
      }
      emit_once_read(&CustomerSheetModel::bookingsChanged);
      return;
    }
    const DashFormat& format = container()->read(formatProvider);
    const bool links = access().canReadBookings;
    QVariantList out;
    for (const auto& b : *v.value) {
      const auto name = branches->find(b.branch_id);
      // The location takes its day from the booking's own start, through service_today with
      // starts_at in place of now, so it is the local date: a start shortly after midnight opens
      // the new day.
      out.push_back(QVariantMap{
          {"id", q(b.id)},
          {"starts", q(format.fmt_date_time(LooseValue(b.starts_at)))},
          {"link", links},
          // The bookings page on the booking's own day at its branch, which opens it.
          {"location", links ? q("/bookings?branchId=" + b.branch_id + "&date=" +
                                 service_today(*container()->read(zoneRulesProvider), b.starts_at,
                                               container()->read(activeTimezoneProvider)) +
                                 "&booking=" + b.id)
                             : QString()},
          {"detail", qtext("customers.bookings.party",
                           Json::object().add("count", b.party_size)) +
                         " · " + q(name == branches->end() || name->second.empty() ? kDash : name->second)},
          {"status", q(b.status)},
          {"statusLabel", q(sell::booking_status_label(*this, b.status))}});
    }
    // As many rows as asked for hints at more: 10 of 10 offers another step, 7 of 10 does not.
    more_bookings_ = static_cast<int64_t>(out.size()) >= k.limit;
    bookings_ = out;
    bookings_loaded_ = true;
    bookings_error_.clear();
    emit_once_read(&CustomerSheetModel::bookingsChanged);
  });
}

void CustomerSheetModel::show(const api::CustomerDetail& d) {
  const DashFormat& format = container()->read(formatProvider);
  const api::Customer& c = d.customer;
  const QString not_given = qtext("customers.notGiven");
  // A missing value is replaced by the words for "not given" and flagged as such, so the view can
  // tell the two apart without comparing translated texts.
  auto row = [&](const std::string& label, const std::optional<std::string>& value, bool mono = false) {
    return QVariantMap{{"label", qtext(label)},
                       {"value", value ? q(*value) : not_given},
                       {"given", value.has_value()},
                       {"mono", mono}};
  };
  // Replaces the map whole, id included; from here on member_key uses the loaded id in place of
  // the one asked for.
  customer_ = {{"id", q(c.id)},
               {"name", q(c.name)},
               {"phone", q(c.phone.value_or(""))},
               // The header's phone in the one display form (the stored text when it has none).
               {"phoneShown", q(c.phone && !c.phone->empty() ? sell::format_phone_display(c.phone) : std::string())},
               {"member", c.is_member.value_or(false)},
               {"ordersCount", static_cast<qlonglong>(c.orders_count)},
               {"notes", q(trimmed(c.notes.value_or("")))},
               {"resolvedFrom", d.resolved_from.has_value()},
               {"mergedFrom", d.merged_from.empty() ? QString()
                                                    : qtext("customers.mergedFrom",
                                                            Json::object().add("count", static_cast<int64_t>(d.merged_from.size())))}};
  stats_ = {QVariantMap{{"label", qtext("customers.orders")},
                        {"value", q(format.fmt_number(static_cast<double>(c.orders_count)))}},
            QVariantMap{{"label", qtext("customers.totalSpent")},
                        {"value", q(format.fmt_money(static_cast<double>(c.total_spent)))}},
            QVariantMap{{"label", qtext("customers.lastVisit")},
                        {"value", c.last_order_at ? q(format.fmt_date(LooseValue(*c.last_order_at))) : q(kDash)}},
            QVariantMap{{"label", qtext("customers.since")},
                        {"value", q(format.fmt_date(LooseValue(c.created_at)))}}};
  // Just "ar" and "en" have a name here; another or an absent locale leaves language empty and the
  // row reads as not given.
  std::optional<std::string> language;
  if (c.locale == std::optional<std::string>("ar")) language = text("customers.languageAr");
  if (c.locale == std::optional<std::string>("en")) language = text("customers.languageEn");
  // An absent opt-out reads as marketing on. A phone that is present but empty is turned into an
  // absent one, so its row says "not given" instead of staying blank.
  identity_ = {row("customers.phone",
                   c.phone && !c.phone->empty() ? std::optional(sell::format_phone_display(c.phone)) : std::nullopt, true),
               row("customers.language", language),
               row("customers.birthday", format_birthday(c.birth_month, c.birth_day, lang())),
               row("customers.source.label",
                   is_customer_source(c.source) ? std::optional<std::string>(text("customers.source." + *c.source))
                                                : std::nullopt),
               row("customers.marketing", text(c.marketing_opt_out.value_or(false)
                                                          ? "customers.marketingOff"
                                                          : "customers.marketingOn"))};
  orders_.clear();
  for (const auto& o : d.recent_orders) {
    const std::string key = "orderStatus." + o.status;
    const std::string status = text(key) == key ? o.status : text(key);
    orders_.push_back(QVariantMap{{"id", q(o.id)},
                                  {"ref", q(order_ref8(o.order_ref, o.id))},
                                  {"branch", q(o.branch_name && !o.branch_name->empty() ? *o.branch_name : kDash)},
                                  {"status", q(status)},
                                  {"total", q(format.fmt_money(static_cast<double>(o.total_amount)))},
                                  {"date", q(format.fmt_date_time(LooseValue(o.created_at)))},
                                  {"openable", opens_orders_at(o.branch_id)}});
  }
  // Sent after the last field is set, so listeners find the figures, identity and orders of one
  // and the same customer.
  emit_once_read(&CustomerSheetModel::customerChanged);
}

bool CustomerSheetModel::opens_orders_at(const std::string& branch_id) const {
  // A person kept to their own branch is refused another branch's order:
  // such an order is named in the history, never offered to open.
  const auto own = container() ? container()->read(ownScopeBranchProvider) : std::nullopt;
  return !own || branch_id.empty() || branch_id == *own;
}

QString CustomerSheetModel::statsNote() const {
  // Only the owner (and the platform) reads every branch's orders.
  if (!container() || container()->read(canPickBranchProvider)) return {};
  return qtext("customers.statsEveryBranch");
}

namespace {

// Limits are in characters, as the kit's inputs cut them: an emoji counts once.
int length_of(const QString& text) {
  return static_cast<int>(char_count(text.trimmed()));
}

bool phone_valid(const QString& text) {
  return sell::is_valid_phone(text.trimmed().toStdString());
}

}  // namespace

CustomerDialogModel::CustomerDialogModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words(&sell::sell_error_text);
}

bool CustomerDialogModel::allowed() const {
  // Which right counts depends on whether a customer is being edited, so start has to announce
  // permissionsChanged when it sets the id.
  return can(editing() ? cap::customers_edit : cap::customers_create);
}

void CustomerDialogModel::setName(const QString& v) {
  // Writing back the same text is not an edit; counting it would set edited_ and shut out the
  // fresher copies apply brings in.
  if (v == name_) return;
  name_ = v;
  edited_ = true;
  emit fieldsChanged();
}

void CustomerDialogModel::setPhone(const QString& v) {
  if (v == phone_) return;
  phone_ = v;
  // The refusal was about the former number and would stand beside the new one, as phoneError
  // reports it before anything else.
  phone_refusal_.clear();
  edited_ = true;
  emit fieldsChanged();
}

void CustomerDialogModel::setNotes(const QString& v) {
  if (v == notes_) return;
  notes_ = v;
  edited_ = true;
  emit fieldsChanged();
}

QString CustomerDialogModel::nameError() const {
  // Silent until submit sets checked_, so an untouched form does not open with errors.
  if (!checked_) return {};
  const int n = length_of(name_);
  if (n == 0) return qtext("customers.errors.nameRequired", Json::object().add("max", int64_t{kNameMax}));
  if (n > kNameMax) return qtext("customers.errors.nameLong", Json::object().add("max", int64_t{kNameMax}));
  return {};
}

QString CustomerDialogModel::phoneError() const {
  if (!phone_refusal_.isEmpty()) return phone_refusal_;
  // The phone is optional, so blank passes; a text that is there must be a valid number.
  if (!checked_ || phone_.trimmed().isEmpty() || phone_valid(phone_)) return {};
  return qtext("customers.errors.phoneInvalid");
}

QString CustomerDialogModel::notesError() const {
  if (!checked_ || length_of(notes_) <= kNotesMax) return {};
  return qtext("customers.errors.notesLong", Json::object().add("max", int64_t{kNotesMax}));
}

void CustomerDialogModel::start(const QString& customerId) {
  // Resets the whole form, for a new customer as for an existing one, and then signals. With an id
  // the fields stay empty until reload brings the record; without one nothing is read.
  id_ = customerId.toStdString();
  name_.clear();
  phone_.clear();
  notes_.clear();
  edited_ = checked_ = false;
  phone_refusal_.clear();
  applied_.clear();
  basis_.clear();
  changed_elsewhere_.clear();
  emit started();
  emit permissionsChanged();
  emit fieldsChanged();
  refresh_reads();
}

void CustomerDialogModel::reload() {
  // A new customer has no record to read, and a person who may not view customers edits blind: the
  // fields stay empty and submit treats that case apart.
  if (id_.empty() || org().empty() || !can(cap::customers_view)) return;
  follow(customerDetailProvider, id_, [this](const AsyncValue<api::CustomerDetail>& v) {
    if (v.has_value()) apply(*v.value);
  });
}

namespace {

FormFields customer_fields(const api::Customer& c) {
  // Null and empty text become the same here, so an emptied field that held nothing is no change.
  // The keys are shared with kCustomerLabels and with the shown fields built in submit and
  // changed_meanwhile.
  return {{"name", c.name}, {"phone", c.phone.value_or("")}, {"notes", c.notes.value_or("")}};
}

const std::vector<NamedField> kCustomerLabels = {
    {"name", "customers.name"}, {"phone", "customers.phone"}, {"notes", "customers.notes"}};

}  // namespace

// A fresher copy of the customer replaces the fields only until the user types.
void CustomerDialogModel::apply(const api::CustomerDetail& d) {
  if (edited_) return;
  const std::string seen = json::write(d.customer.to_json());
  if (seen == applied_) return;
  applied_ = seen;
  // The basis is what submit compares with to find the changed fields, so it is filled from the
  // same copy the fields get.
  basis_.fill(customer_fields(d.customer));
  name_ = QString::fromStdString(basis_.fields().at("name"));
  phone_ = QString::fromStdString(basis_.fields().at("phone"));
  notes_ = QString::fromStdString(basis_.fields().at("notes"));
  emit_once_read(&CustomerDialogModel::fieldsChanged);
}

void CustomerDialogModel::changed_meanwhile(const api::CustomerDetail& now) {
  const FormFields is = customer_fields(now.customer);
  const FormFields shown = {{"name", name_.trimmed().toStdString()},
                            {"phone", phone_.trimmed().toStdString()},
                            {"notes", notes_.trimmed().toStdString()}};
  const SavedMeanwhile took = basis_.held_back(*this, kCustomerLabels, "customers.changedElsewhere", is, shown);
  // The fields named in take move to the saved value. A key that is neither name nor phone is
  // treated as notes, so a fourth field would need its own case here.
  for (const auto& [key, value] : took.take) {
    QString& field = key == "name" ? name_ : key == "phone" ? phone_ : notes_;
    field = QString::fromStdString(value);
  }
  // Marks the saved copy as already seen, so its arrival through the cache does not count as fresh
  // in apply.
  applied_ = json::write(now.customer.to_json());
  changed_elsewhere_ = took.words;
  emit fieldsChanged();
  // What stands behind the dialog (the list, the customer's sheet) shows the saved copy too.
  invalidate({"/customers"});
}

void CustomerDialogModel::submit() {
  if (busy() || !allowed()) return;
  phone_refusal_.clear();
  changed_elsewhere_.clear();
  // Has to come before the error checks below, which stay silent about the fields while it is
  // false. The old refusal is cleared above for a like reason: phoneError would return it and stop
  // a new try with the same number.
  checked_ = true;
  emit fieldsChanged();
  if (!nameError().isEmpty() || !phoneError().isEmpty() || !notesError().isEmpty()) return;
  const std::string name = name_.trimmed().toStdString();
  const std::string phone = phone_.trimmed().toStdString();
  const std::string notes = notes_.trimmed().toStdString();
  const bool creating = id_.empty();
  std::function<Future<api::CustomerDetail>(api::DashboardApi&)> call;
  if (creating) {
    // Blank phone and notes are sent as null.
    api::CreateCustomerRequest r;
    r.name = name;
    if (!phone.empty()) r.phone = phone; else r.explicit_nulls.insert("phone");
    if (!notes.empty()) r.notes = notes; else r.explicit_nulls.insert("notes");
    call = [r](api::DashboardApi& a) { return a.customers().create_customer(r); };
  } else {
    api::UpdateCustomerRequest r;
    if (!can(cap::customers_view)) {
      // A person who may edit customers but not read them: with nothing to
      // compare with, every field is sent, an empty one as an empty text,
      // which clears it.
      r.name = name;
      r.phone = phone;
      r.notes = notes;
      call = [r, id = id_](api::DashboardApi& a) { return a.customers().update_customer(r, id); };
    } else {
      // Only what the person changed is sent (an emptied field as an empty
      // text): a field someone else saved meanwhile, and this person left
      // alone, keeps their value. Typed into before the customer was read,
      // the check below fills what was left alone.
      const FormFields shown = {{"name", name}, {"phone", phone}, {"notes", notes}};
      const FormFields changed = basis_.changes(shown);
      if (changed.count("name")) r.name = name;
      if (changed.count("phone")) r.phone = phone;
      if (changed.count("notes")) r.notes = notes;
      // No request goes out for an unchanged form; saved is emitted by hand, as the write below
      // would have done.
      if (!r.name && !r.phone && !r.notes) {
        // Nothing to save: the dialog closes on the customer as it stands.
        emit saved(QString::fromStdString(id_));
        return;
      }
      // The service's copy is read first: saved elsewhere since the dialog
      // was filled (or typed over where a newer copy changed a field under
      // the person), the save is held back and the dialog says so.
      call = [r, id = id_, seen = basis_.judged(shown), changed, api = api_ptr()](api::DashboardApi& a) {
        return unless_saved_elsewhere(
            a.customers().get_customer(id), [](const api::CustomerDetail& now) { return customer_fields(now.customer); },
            seen, changed, [r, id, api](const api::CustomerDetail&) { return api->customers().update_customer(r, id); });
      };
    }
  }
  write<api::CustomerDetail>(
      call, {"/customers", "/loyalty/"},
      [this](const api::CustomerDetail& d) { emit saved(QString::fromStdString(d.customer.id)); },
      WriteNotice{creating ? "customers.created" : "customers.saved", Json::object(), false},
      [this](std::exception_ptr e) {
        // Tested first: this failure carries the service's present copy, from which the form is
        // brought up to date, and saved is not emitted. A taken phone is marked at its field, and
        // what is left becomes a notice.
        if (const auto now = saved_elsewhere(e)) {
          changed_meanwhile(api::CustomerDetail::from_json(*now));
          return;
        }
        if (is_phone_taken(e)) {
          phone_refusal_ = qtext("customers.errors.phoneTaken");
          emit fieldsChanged();
          emit phoneTaken();
          return;
        }
        notify_error(e);
      });
}

void CustomerSheetModel::openOrder(const QString& id) {
  if (!container() || id.isEmpty()) return;
  // The order sheet is reached through an opener looked up here; with no opener, or one without an
  // open function, the call does nothing.
  const AreaOpeners& openers = container()->read(areaOpenersProvider);
  if (openers.order_sheet && openers.order_sheet->open) openers.order_sheet->open(*container(), id.toStdString());
}

QString CustomerSheetModel::orderSheetView() const {
  if (!container()) return {};
  return QString::fromStdString(container()->read(areaOpenersProvider).order_sheet_view);
}

void CustomerSheetModel::warmOrder(const QString& id) {
  if (!container() || id.isEmpty()) return;
  const AreaOpeners& openers = container()->read(areaOpenersProvider);
  if (openers.order_sheet && openers.order_sheet->warm) openers.order_sheet->warm(*container(), id.toStdString());
}

}  // namespace palvo::app::people
