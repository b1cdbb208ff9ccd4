/*
 * Reads one service day of a branch and turns it into what the bookings page shows: figures,
 * filtered rows, a timeline of tables and the row actions, plus an Excel export. The providers at
 * the top fetch by branch, day or availability key; reload() subscribes to the day, the settings
 * and the tables, and their callbacks store the answers in members from which show_rows() and
 * build_timeline() derive the display. A change of date reads again, while a change of filter or
 * view works on what is held. Row actions go through act(), which names the path prefixes a
 * booking write touches. Date, view and filter are kept through RememberedState, so edits of them
 * pass through change().
 */
#include "bookings_models.h"

#include "booking_dialog_model.h"

#include "customers_models.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/sales/booking_status.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"
#include "palvo/app/scaffold/export_run.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <map>

namespace palvo::app::people {

namespace {

QString qstr(const std::string& s) {
  return QString::fromStdString(s);
}

// The theme's tone order: neutral, accent, success, warning, danger, info.
enum Tone { kNeutral = 0, kAccent = 1, kSuccess = 2, kWarning = 3, kDanger = 4, kInfo = 5 };

}  // namespace

// The key as JSON text. retry() hands this same text to invalidate(), so it must come out the same
// for equal keys: the fields are added in a fixed order.
std::string BookingDayKey::key_text() const {
  json::Value v = json::Value::object();
  v.add("branch", branch_id);
  v.add("date", date);
  return json::write(v);
}

// The fields are added in a fixed order here too, so that equal requests give one text and a
// prefetched answer can be found again by the dialog.
std::string AvailabilityKey::key_text() const {
  json::Value v = json::Value::object();
  v.add("branch", branch_id);
  v.add("date", date);
  // An absent id is written as JSON null and not left out, so "nothing excluded" stays distinct
  // from an id that is an empty string.
  v.add("exclude", exclude_booking_id ? json::Value(*exclude_booking_id) : json::Value());
  v.add("party", party_size);
  v.add("section", section_id ? json::Value(*section_id) : json::Value());
  return json::write(v);
}

// The read watches the realtime epoch for "/bookings", which ties the cached day to changes
// announced under that path; the api itself is only read, not watched. The providers below follow
// the same pattern with their own paths.
FutureFamily<BookingDayKey, std::vector<api::BookingView>> bookingDayProvider(
    "bookingDayProvider", [](Ref& ref, const BookingDayKey& k) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/bookings"));
      return ref.read(apiProvider)->bookings().list_bookings(k.branch_id, k.date);
    });

FutureFamily<AvailabilityKey, api::AvailabilityResponse> bookingAvailabilityProvider(
    "bookingAvailabilityProvider", [](Ref& ref, const AvailabilityKey& k) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/bookings/availability"));
      return ref.read(apiProvider)->bookings().booking_availability(k.branch_id, k.date, k.party_size, k.section_id,
                                                                     k.exclude_booking_id);
    });

// ref.key() is the branch id, so each branch has its own entry; the tables and sections below are
// keyed likewise.
FutureProvider<api::BookingSettings> bookingSettingsProvider("bookingSettingsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/bookings/settings"));
  return ref.read(apiProvider)->bookings().get_booking_settings(ref.key());
});

FutureProvider<std::vector<api::FloorTable>> floorTablesProvider("floorTablesProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/floor/tables"));
  return ref.read(apiProvider)->reservations().list_floor_tables(ref.key());
});

FutureProvider<std::vector<api::FloorSection>> floorSectionsProvider("floorSectionsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/floor/sections"));
  return ref.read(apiProvider)->reservations().list_sections(ref.key());
});

// Built once on first use and returned by reference, which stays valid for the life of the
// program. "/floor" is in the list because a booking write can also alter the state of the tables.
const std::vector<std::string>& booking_prefixes() {
  static const std::vector<std::string> prefixes = {"/bookings", "/floor"};
  return prefixes;
}

// ---- The page ----------------------------------------------------------------------------------------

BookingsPageModel::BookingsPageModel(QObject* parent)
    : ScreenModel(parent),
      rows_({"id", "time", "until", "guest", "party", "tables", "needsTable", "status", "statusLabel", "statusTone",
             "online", "late", "dueNow", "phone", "notes", "noteLine", "active", "customerId"},
            "id") {
  use_failure_words(&sell::sell_error_text);
  // reload() reads nothing while bookings_read is not granted. Without this connection a page that
  // loaded before its permissions arrived would stay empty.
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
}

BookingsPageModel::~BookingsPageModel() = default;

// The stored instant comes first, so the late and due marks, the timeline and today() agree with
// each other between two ticks. The live clock serves only until one has been stored, and without
// a container a default Instant is given.
Instant BookingsPageModel::now() const {
  if (now_) return *now_;
  return container() ? container()->read(formatProvider).now() : Instant{};
}

// The service day is worked out in the active timezone, not that of the device. It is empty while
// there is no container.
QString BookingsPageModel::today() const {
  if (!container()) return {};
  return qstr(service_today(*container()->read(zoneRulesProvider), now(), container()->read(activeTimezoneProvider)));
}

// What is remembered of the page. The three names must match those restore() looks up, or a stored
// choice is dropped for its default.
MemoValues BookingsPageModel::values() const {
  return {{"date", date_}, {"view", view_}, {"filter", filter_}};
}

// Sets date, view and filter from the memory, replacing whatever does not pass its check with a
// default. An empty memo therefore gives the linked day or today, "list" and "active".
void BookingsPageModel::restore(const DashMemo& memo) {
  const auto remembered = memo.string("date");
  // A date named by the address wins over the remembered one, so a link followed before the page
  // was attached is not overwritten here.
  if (link_date_)
    date_ = *link_date_;
  else if (is_booking_ymd(remembered))
    date_ = *remembered;
  else
    date_ = today().toStdString();
  // Any remembered text but "timeline", and none at all, gives "list".
  view_ = memo.string("view") == std::optional<std::string>("timeline") ? "timeline" : "list";
  const auto f = memo.string("filter");
  filter_ = f && is_booking_filter(*f) ? *f : "active";
  emit dayChanged();
  emit viewChanged();
  emit filterChanged();
}

// Runs an edit of the remembered fields. With a memory in place the edit goes through set_state(),
// so that it is noted; without one it is applied directly. Assigning date_, view_ or filter_
// elsewhere would bypass the memory.
void BookingsPageModel::change(const std::function<void()>& f) {
  if (remembered_)
    remembered_->set_state(f);
  else
    f();
}

void BookingsPageModel::attached_once(Container& c) {
  // The clock is taken before the memory is set up, because restore() may need today(), which
  // depends on now().
  now_ = c.read(formatProvider).now();
  remembered_ = std::make_unique<RememberedState>(
      "sell.bookings", [this] { return values(); }, [this](const DashMemo& m) { restore(m); });
  try {
    remembered_->init(c.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    // The page must work without its memory: the state is dropped, so change() writes the fields
    // directly and scope_changed() does nothing, and the defaults are set by hand.
    remembered_.reset();
    restore(DashMemo::empty());
  }
}

void BookingsPageModel::scope_changed(bool organisation) {
  if (!remembered_) return;
  if (organisation)
    remembered_->organisation_changed();
  else
    remembered_->branch_changed();
}

void BookingsPageModel::setDate(const QString& date) {
  const std::string d = date.toStdString();
  // A malformed date leaves the shown day as it is, and the same date causes no new read.
  if (!is_booking_ymd(d) || d == date_) return;
  // date_ must be set before the signal and the read: dayBefore and dayNext are computed from it,
  // and so is the key that reload() watches.
  change([&] { date_ = d; });
  emit dayChanged();
  refresh_reads();
}

// Only tells the page which view to show. Rows and timeline are both kept built from the same
// answers, so a switch needs no read and no rebuild.
void BookingsPageModel::setView(const QString& view) {
  const std::string v = view == "timeline" ? "timeline" : "list";
  if (v == view_) return;
  change([&] { view_ = v; });
  emit viewChanged();
}

void BookingsPageModel::setFilter(const QString& filter) {
  const std::string f = filter.toStdString();
  if (!is_booking_filter(f) || f == filter_) return;
  change([&] { filter_ = f; });
  emit filterChanged();
  // The filter works on the bookings already held, so the rows are rebuilt without a read. Figures
  // and timeline do not depend on it.
  show_rows();
}

QString BookingsPageModel::dayAfter(int days) const {
  // Before restore() has set a date there is nothing to count from, so the answer is empty.
  return date_.empty() ? QString() : qstr(add_booking_days(date_, days));
}

QString BookingsPageModel::queryOf(const QString& location, const QString& key) const {
  return location_query(location, key);
}

QString BookingsPageModel::locationWithout(const QString& location, const QStringList& keys) const {
  return location_without(location, keys);
}

void BookingsPageModel::previousDay() {
  if (!date_.empty()) setDate(qstr(add_booking_days(date_, -1)));
}

void BookingsPageModel::nextDay() {
  if (!date_.empty()) setDate(qstr(add_booking_days(date_, 1)));
}

void BookingsPageModel::goToday() {
  // today() rests on the stored instant, so the day reached is the one of the last tick().
  setDate(today());
}

void BookingsPageModel::warmDay(const QString& date) {
  if (!container() || !hasBranch() || !is_booking_ymd(date.toStdString())) return;
  prefetch(*container(), bookingDayProvider, BookingDayKey{branch(), date.toStdString()});
}

void BookingsPageModel::warmSettings() {
  if (container() && hasBranch()) prefetch(*container(), bookingSettingsProvider, branch());
}

void BookingsPageModel::warmNew() {
  warm_dialog(nullptr);
}

void BookingsPageModel::warmBooking(const QString& id) {
  // An id that is not in the shown day warms nothing, since find() searches only the bookings
  // held.
  if (const api::BookingView* b = find(id)) warm_dialog(b);
}

// Starts the reads the dialog needs before it opens; a null booking means a new one. Nothing is
// kept here: the answers stay with the providers, and the dialog benefits only if it asks with
// equal keys.
void BookingsPageModel::warm_dialog(const api::BookingView* booking) {
  if (!container() || !hasBranch()) return;
  Container& c = *container();
  prefetch(c, bookingSettingsProvider, branch());
  prefetch(c, floorTablesProvider, branch());
  prefetch(c, floorSectionsProvider, branch());
  if (booking) prefetch(c, bookingDayProvider, day_key());
  // The very key the dialog opens with, so that its slots are at hand.
  const AvailabilityKey key =
      booking_dialog_open_key(branch(), date_, booking, *c.read(zoneRulesProvider), c.read(activeTimezoneProvider));
  // A party of 0 or less has no slots to ask for, so the other reads are warmed and this one is
  // left out.
  if (key.party_size > 0) prefetch(c, bookingAvailabilityProvider, key);
}

void BookingsPageModel::tick() {
  if (!container()) return;
  // The instant is renewed before dayChanged, or the page would read the old today() again. The
  // day is then read anew, and its callback rebuilds the rows and timeline with the new instant,
  // so a booking can turn late without any change to its data.
  now_ = container()->read(formatProvider).now();
  emit dayChanged();
  retry();
}

void BookingsPageModel::retry() {
  // Only the entry of the shown day in this branch is dropped; other days, the settings and the
  // tables keep theirs.
  if (container() && hasBranch()) container()->invalidate(bookingDayProvider, day_key().key_text());
}

void BookingsPageModel::retryTables() {
  if (container() && hasBranch()) container()->invalidate(floorTablesProvider, branch());
}

// A malformed date counts as none, and an empty id as no booking. With only an id given, the
// booking is looked for in the day already shown.
void BookingsPageModel::followLink(const QString& date, const QString& bookingId) {
  const std::string d = date.toStdString();
  link_date_ = is_booking_ymd(d) ? std::optional<std::string>(d) : std::nullopt;
  link_booking_ = bookingId.isEmpty() ? std::nullopt : std::optional<std::string>(bookingId.toStdString());
  // Moving to another day starts a read whose callback ends in follow_link_if_ready(), so the
  // booking is opened from there. On the same day no read may follow, so it is tried at once.
  if (link_date_ && *link_date_ != date_) {
    setDate(qstr(*link_date_));
  } else {
    follow_link_if_ready();
  }
}

// Opens the linked booking as soon as its day is there. It is called after every answer for the
// day, so each of its conditions must let a too early or repeated call pass without effect.
void BookingsPageModel::follow_link_if_ready() {
  // A link is followed once: without last_link_ each refresh of the day would open the dialog
  // again after the user closed it.
  if (!link_booking_ || link_booking_ == last_link_) return;
  // day_loaded_ is also true after a failed first read, so the error is tested too; a later
  // successful retry can then still open the link.
  if (!day_loaded_ || !day_error_.isEmpty()) return;
  // The user may have moved to another day while the linked one was loading.
  if (link_date_ && *link_date_ != date_) return;
  // Noted before the search, so a booking that is missing from the day is given up rather than
  // tried again at each answer.
  last_link_ = link_booking_;
  const QString id = qstr(*link_booking_);
  if (find(id) == nullptr) return;
  // The booking may have a status the current filter hides, for example a cancelled one under
  // "active"; with "all" its row is visible behind the dialog.
  setFilter("all");
  emit openBooking(id);
}

bool BookingsPageModel::refused() const {
  // Until the permissions are loaded, can() says nothing final, so the page waits instead of
  // announcing a refusal.
  return container() && container()->read(authzProvider).loaded() && !can(cap::bookings_read);
}

// Starts over for the current branch and date. Everything held is cleared first, so that bookings,
// rules or tables of the former scope are not shown under the new one.
void BookingsPageModel::reload() {
  bookings_.clear();
  settings_.reset();
  tables_.reset();
  day_loaded_ = tables_loaded_ = false;
  day_loading_ = true;
  day_error_.clear();
  tables_error_.clear();
  // With no branch, no date or no permission nothing is asked. Loading is ended by hand, since no
  // callback will do it, and the empty state is still shown and signalled; day_loaded_ stays
  // false.
  if (!hasBranch() || date_.empty() || !can(cap::bookings_read)) {
    day_loading_ = false;
    show_rows();
    emit_once_read(&BookingsPageModel::bookingsChanged);
    emit_once_read(&BookingsPageModel::settingsChanged);
    build_timeline();
    return;
  }
  watch(bookingDayProvider, day_key(), [this](const AsyncValue<std::vector<api::BookingView>>& v) {
    day_loading_ = v.is_loading();
    // A value is taken whatever else the answer says, so a refresh that fails or is under way
    // keeps the last known day on the page.
    if (v.has_value()) {
      bookings_ = *v.value;
      day_loaded_ = true;
    }
    // An error is told only when there is nothing else to show. A first read that fails sets the
    // text; a failed refresh with an earlier value leaves it empty, and so does a retry under way.
    day_error_ = v.has_error() && !v.has_value() && !v.is_loading() ? error_text(v.error) : QString();
    // A first answer that failed shows the figures of an empty day.
    if (v.has_error() && !v.has_value() && !v.is_loading()) day_loaded_ = true;
    show_rows();
    build_timeline();
    emit_once_read(&BookingsPageModel::bookingsChanged);
    follow_link_if_ready();
  });
  // A failed settings read is passed over: onlineOff() stays false and the timeline is built
  // without settings. When they arrive the hours may differ, so the timeline is built again.
  follow(bookingSettingsProvider, branch(), [this](const AsyncValue<api::BookingSettings>& v) {
    if (!v.has_value()) return;
    settings_ = *v.value;
    emit_once_read(&BookingsPageModel::settingsChanged);
    build_timeline();
  });
  follow(floorTablesProvider, branch(), [this](const AsyncValue<std::vector<api::FloorTable>>& v) {
    if (v.has_value()) {
      tables_ = *v.value;
      tables_loaded_ = true;
    }
    tables_error_ = v.has_error() && !v.has_value() && !v.is_loading() ? error_text(v.error) : QString();
    // A failure ends the waiting as well, so the page can show the error in place of the lanes.
    // build_timeline() then emits the signal for both members.
    if (!tables_error_.isEmpty()) tables_loaded_ = true;
    build_timeline();
  });
}

QVariantList BookingsPageModel::stats() const {
  // Counted over the whole day held, not over the filtered rows, so the figures stay the same when
  // the filter changes.
  const DayTotals t = DayTotals::of(bookings_);
  const bool loading = !day_loaded_;
  auto card = [&](const char* key, const char* icon, int64_t value, int tone) {
    return QVariantMap{{"key", key},   {"label", qtext(std::string("bookings.") + key)},
                       {"icon", icon}, {"value", static_cast<qlonglong>(value)},
                       {"tone", tone}, {"loading", loading}, {"failed", !day_error_.isEmpty()}};
  };
  return {card("statBookings", "calendar-days", t.bookings, kNeutral), card("statCovers", "users", t.covers, kNeutral),
          card("statSeated", "armchair", t.seated, kNeutral),
          card("statNoShow", "user-x", t.no_shows, t.no_shows > 0 ? kDanger : kNeutral)};
}

// The bookings marked needs_table, whatever the filter, each with a label joined from its start
// time, guest and party size.
QVariantList BookingsPageModel::unplaced() const {
  QVariantList out;
  if (!container()) return out;
  const DashFormat& format = container()->read(formatProvider);
  for (const auto& b : bookings_) {
    if (!b.needs_table) continue;
    const std::string label = joined_line(
        {format.fmt_time(LooseValue(b.starts_at)), b.guest_name, std::to_string(b.party_size)}, format.is_arabic());
    out.push_back(QVariantMap{{"id", qstr(b.id)}, {"label", qstr(label)}});
  }
  return out;
}

QVariantList BookingsPageModel::filters() const {
  QVariantList out;
  for (const auto& f : booking_filters())
    out.push_back(QVariantMap{{"value", qstr(f)}, {"label", qtext(booking_filter_key(f))}});
  return out;
}

void BookingsPageModel::show_rows() {
  std::vector<QVariantMap> rows;
  // Without a container there is no format or language, and the list is set empty.
  if (container()) {
    const DashFormat& format = container()->read(formatProvider);
    const Instant at = now();
    const std::string needs = text("bookings.needsTable");
    for (const auto& b : filter_bookings(bookings_, filter_)) {
      // Late takes precedence: a booking that is both late and held has "late" true and "dueNow"
      // false, so a row carries at most one of the two marks.
      const bool late = is_late_booking(b, at);
      rows.push_back({{"id", qstr(b.id)},
                      {"time", qstr(format.fmt_time(LooseValue(b.starts_at)))},
                      {"until", qtext("bookings.until",
                                      Json::object().add("time", format.fmt_time(LooseValue(b.ends_at))))},
                      {"guest", qstr(b.guest_name)},
                      {"party", qstr(std::to_string(b.party_size))},
                      {"tables", qstr(booking_tables_text(b, needs))},
                      {"needsTable", b.needs_table},
                      {"status", qstr(b.status)},
                      {"statusLabel", qstr(sell::booking_status_label(*this, b.status))},
                      {"statusTone", sell::booking_status_tone(b.status)},
                      {"online", b.source == "public"},
                      {"late", late},
                      {"dueNow", !late && is_held_booking(b, at)},
                      {"phone", qstr(sell::format_phone_display(b.guest_phone))},
                      {"notes", qstr(b.notes.value_or(""))},
                      // The separator at the reading start, the note isolated: a Latin
                      // note in an Arabic line no longer pulls the "·" to the far end.
                      {"noteLine", b.notes && !b.notes->empty()
                                       ? qstr((rightToLeft() ? "\u200F" : "\u200E") + std::string("· ") + isolate(*b.notes))
                                       : QString()},
                      {"active", is_active_booking(b.status)},
                      {"customerId", qstr(b.customer_id.value_or(""))}});
    }
  }
  rows_.setRows(std::move(rows));
}

// Builds the hour ticks and one lane per active table from the members alone, so any callback may
// call it in whatever order the answers come; parts not yet there are left out until the next
// call.
void BookingsPageModel::build_timeline() {
  lanes_.clear();
  ticks_.clear();
  if (container() && !date_.empty()) {
    const DashFormat& format = container()->read(formatProvider);
    const ZoneRules& rules = *container()->read(zoneRulesProvider);
    const std::string zone = container()->read(activeTimezoneProvider);
    // Without settings a null goes in and day_window() decides the hours. Ticks and blocks must
    // share this one window, or the blocks would not line up with the hours.
    const DayWindow window = day_window(settings_ ? &*settings_ : nullptr, date_);
    for (const auto& t : hour_ticks(window, [&](int h) { return format.fmt_hour(h); }))
      ticks_.push_back(QVariantMap{{"label", qstr(t.label)}, {"left", t.left}});
    std::vector<api::BookingView> shown;
    for (const auto& b : bookings_) {
      // Only active bookings are drawn, and the page's status filter plays no part here.
      if (is_active_booking(b.status)) shown.push_back(b);
    }
    const Instant at = now();
    auto block = [&](const api::BookingView& b) {
      const TimelineSpan s = timeline_span(rules, b.starts_at, b.ends_at, date_, window, zone);
      const std::string label = joined_line({b.guest_name, std::to_string(b.party_size),
                                             format.fmt_time(LooseValue(b.starts_at)) + "\xE2\x80\x93" +
                                                 format.fmt_time(LooseValue(b.ends_at))},
                                            format.is_arabic());
      return QVariantMap{{"id", qstr(b.id)},
                         {"left", s.left},
                         // A booking that starts after the window has closed is not drawn.
                         {"width", std::max(s.width, 0.0)},
                         {"shown", s.width > 0},
                         {"seated", b.status == "seated"},
                         {"held", is_held_booking(b, at)},
                         {"guest", qstr(b.guest_name + " · " + std::to_string(b.party_size))},
                         {"label", qstr(label)}};
    };
    if (tables_) {
      for (const auto& t : active_tables_by_label(*tables_)) {
        QVariantList items;
        for (const auto& b : shown) {
          // A booking that holds two tables gets a block in both lanes, with the same id.
          if (std::find(b.table_ids.begin(), b.table_ids.end(), t.id) != b.table_ids.end()) items.push_back(block(b));
        }
        lanes_.push_back(QVariantMap{{"key", qstr(t.id)},
                                     {"label", qstr(t.label + " · " + std::to_string(t.seats))},
                                     {"items", items}});
      }
      // The extra lane comes after the table lanes and only if there are some. It gathers the
      // active bookings without any table id, and its key "__none" stands where the others have a
      // table id.
      if (!lanes_.isEmpty()) {
        QVariantList none;
        for (const auto& b : shown) {
          if (b.table_ids.empty()) none.push_back(block(b));
        }
        if (!none.isEmpty())
          lanes_.push_back(
              QVariantMap{{"key", "__none"}, {"label", qtext("bookings.needsTable")}, {"items", none}});
      }
    }
  }
  // Sent also when nothing was built, since the lanes were cleared and the tables' loaded and
  // error states are told by the same signal.
  emit_once_read(&BookingsPageModel::timelineChanged);
}

// The pointer leads into bookings_, so it holds only until the next answer or reload() replaces
// the list: use it at once and do not store it. Null means the id is not in the shown day.
const api::BookingView* BookingsPageModel::find(const QString& id) const {
  const std::string s = id.toStdString();
  for (const auto& b : bookings_) {
    if (b.id == s) return &b;
  }
  return nullptr;
}

bool BookingsPageModel::isActive(const QString& id) const {
  const auto* b = find(id);
  return b && is_active_booking(b->status);
}

QString BookingsPageModel::guestName(const QString& id) const {
  const auto* b = find(id);
  return b ? qstr(b->guest_name) : QString();
}

QVariantList BookingsPageModel::actionsFor(const QString& id) const {
  QVariantList out;
  const auto* b = find(id);
  if (!b) return out;
  auto item = [&](const char* action, const std::string& key, const char* icon, bool danger = false) {
    return QVariantMap{{"action", action}, {"label", qtext(key)}, {"icon", icon}, {"danger", danger},
                       {"enabled", true}};
  };
  // A booking that is over offers no action; the menu holds one disabled line with its status.
  if (!is_active_booking(b->status)) {
    out.push_back(QVariantMap{{"action", ""}, {"label", qstr(sell::booking_status_label(*this, b->status))}, {"enabled", false}});
    return out;
  }
  // The order here is the order of the menu. A confirmed booking gets edit, seat, noShow, a
  // divider and cancel; a seated one gets edit, complete, a divider and cancel.
  out.push_back(item("edit", "common.edit", "pencil"));
  if (b->status == "confirmed") out.push_back(item("seat", "bookings.seat", "armchair"));
  if (b->status == "seated") out.push_back(item("complete", "bookings.complete", "check"));
  if (b->status == "confirmed") out.push_back(item("noShow", "bookings.noShow", "user-x"));
  out.push_back(QVariantMap{{"divider", true}});
  out.push_back(item("cancel", "bookings.cancelBooking", "x-circle", true));
  return out;
}

void BookingsPageModel::act(const QString& id,
                            const std::function<Future<api::BookingView>(api::DashboardApi&, const std::string&)>& call,
                            const std::string& done_key) {
  // Sent for anyone who reaches the page: the service decides, and its refusal shows as a toast.
  if (!container() || id.isEmpty()) return;
  // The id is copied into the request, which therefore does not depend on the row or on bookings_
  // still being there when it runs.
  const std::string s = id.toStdString();
  write<api::BookingView>([call, s](api::DashboardApi& a) { return call(a, s); }, booking_prefixes(), {},
                          WriteNotice{done_key, Json::object()});
}

ExcelConfig bookings_workbook(const std::vector<api::BookingView>& bookings, const std::string& date,
                              const std::string& filter, const std::function<std::string(const std::string&)>& text) {
  using B = api::BookingView;
  // The texts are looked up once and captured by value, because the column functions are stored in
  // the config and outlive this call.
  const std::string needs = text("bookings.needsTable");
  const std::string online = text("bookings.online");
  const std::string by_phone = text("bookings.byPhone");
  std::map<std::string, std::string> statuses;
  for (const char* s : {"confirmed", "seated", "completed", "no_show", "cancelled"})
    statuses[s] = text(std::string("bookings.status.") + s);
  const std::vector<ExcelColumn<B>> columns = {
      {text("bookings.time"), [](const B& b) { return LooseValue(b.starts_at); }, ExcelColumnType::DateTime,
       22.0, false},
      {text("bookings.endsAt"), [](const B& b) { return LooseValue(b.ends_at); }, ExcelColumnType::DateTime,
       22.0, false},
      {text("bookings.guest"), [](const B& b) { return LooseValue(b.guest_name); }, ExcelColumnType::Text, 24.0,
       false},
      {text("bookings.phone"), [](const B& b) { return LooseValue(sell::format_phone_display(b.guest_phone)); },
       ExcelColumnType::Text, 18.0, false},
      {text("bookings.party"), [](const B& b) { return LooseValue(b.party_size); }, ExcelColumnType::Integer,
       10.0, false},
      {text("bookings.tables"), [needs](const B& b) { return LooseValue(booking_tables_text(b, needs)); },
       ExcelColumnType::Text, 20.0, false},
      {text("common.status"),
       [statuses](const B& b) {
         // A status without a text of its own appears in the sheet as the service wrote it.
         const auto it = statuses.find(b.status);
         return LooseValue(it == statuses.end() ? b.status : it->second);
       },
       ExcelColumnType::Text, 16.0, false},
      {text("bookings.source"),
       [online, by_phone](const B& b) { return LooseValue(b.source == "public" ? online : by_phone); },
       ExcelColumnType::Text, 14.0, false},
      {text("bookings.notes"), [](const B& b) { return LooseValue(b.notes.value_or("")); },
       ExcelColumnType::Text, 36.0, false},
  };
  ExcelConfig c;
  c.file_base_name = "Palvo-Bookings-" + date;
  c.subtitle = date;
  // The filter is applied here, so the caller passes the whole day; the filter's label goes along
  // to tell which part the sheet holds.
  c.sheets.push_back(ExcelSheet::of(text("bookings.title"), text("bookings.title"), columns, filter_bookings(bookings, filter),
                                    {}, false, text(booking_filter_key(filter))));
  return c;
}

void BookingsPageModel::exportDay() {
  // One export at a time, and none for a day shown empty. exporting_ is set before any work starts
  // and must be cleared at the end of each path, or the export stays blocked.
  if (exporting_ || !container() || !hasBranch() || bookings_.empty()) return;
  exporting_ = true;
  emit exportingChanged();
  auto exporter = container()->read(exporterProvider);
  // The workbook is built after the answer comes, maybe once the page is gone: its texts are taken now.
  std::map<std::string, std::string> words;
  // Must list the keys bookings_workbook() asks for, the filter's label included: the lookup below
  // returns a key it does not find as it is, and that key would stand in the sheet.
  for (const char* key :
       {"bookings.title", "bookings.time", "bookings.endsAt", "bookings.guest",
        "bookings.phone", "bookings.party", "bookings.tables", "common.status",
        "bookings.source", "bookings.notes", "bookings.needsTable", "bookings.online",
        "bookings.byPhone", "bookings.status.confirmed", "bookings.status.seated",
        "bookings.status.completed", "bookings.status.no_show", "bookings.status.cancelled",
        "bookings.filterActive", "common.all"})
    words[key] = text(key);
  auto tr = [words](const std::string& key) {
    const auto it = words.find(key);
    return it == words.end() ? key : it->second;
  };
  // Date and filter are copied, so changing either while the answer is on its way does not alter
  // the workbook.
  const std::string date = date_, filter = filter_;
  std::optional<std::string> logo;
  const auto& brand = container()->read(publicBrandProvider, org());
  // The logo is used only if the brand has already been read; the export does not wait for it.
  if (brand.value && *brand.value) logo = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  Future<ExportOutcome> run;
  try {
    run = api_with_headers(container()->read(transportProvider))
              ->bookings()
              .list_bookings(branch(), date)
              .then([exporter, date, filter, tr, logo](const std::vector<api::BookingView>& day) {
                ExcelConfig config = bookings_workbook(day, date, filter, tr);
                config.logo_url = logo;
                return exporter->export_to_excel(config);
              });
  } catch (...) {
    // An exception thrown while the request is set up becomes a failed future, so it ends through
    // when_export_ends() like a failed answer and exporting_ is cleared there.
    run = Future<ExportOutcome>::failed(std::current_exception());
  }
  // "Generating…" turns into the exporter's own words for the outcome.
  const Translator t = container()->read(tProvider);
  ExportEnd end = busy_export_end(t, [this] {
    exporting_ = false;
    emit exportingChanged();
  });
  // The page may be gone when the export ends, so the guard is asked before the signal. A path is
  // announced only for an export that is done and has one.
  end.answered = [this, g = guard()](const ExportOutcome& out) {
    if (g.alive() && out.kind == ExportOutcome::Kind::Done && out.path) emit exported(qstr(*out.path));
  };
  when_export_ends(run, t, std::move(end));
}

// This and the three actions below differ only in the api call and the text shown on success; the
// sending itself is in act().
void BookingsPageModel::seat(const QString& id) {
  act(id, [](api::DashboardApi& a, const std::string& s) { return a.bookings().seat_booking(s); },
      "bookings.seated");
}

void BookingsPageModel::complete(const QString& id) {
  act(id, [](api::DashboardApi& a, const std::string& s) { return a.bookings().complete_booking(s); },
      "bookings.completed");
}

void BookingsPageModel::noShow(const QString& id) {
  act(id, [](api::DashboardApi& a, const std::string& s) { return a.bookings().no_show_booking(s); },
      "bookings.noShowDone");
}

void BookingsPageModel::cancel(const QString& id) {
  act(id, [](api::DashboardApi& a, const std::string& s) { return a.bookings().cancel_booking(s); },
      "bookings.cancelled");
}

}  // namespace palvo::app::people
