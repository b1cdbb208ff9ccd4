/*
 * Holds the state behind the floor page: it reads the branch's tables, sections, open tickets and
 * transfers, derives what is drawn, and turns the user's actions into service writes. The
 * callbacks set up in reload() store what arrived, and those for tables, sections and tickets then
 * call rebuild(), which filters by area, joins tickets and bookings to tables, refits the view and
 * follows the history of a single selected table. Geometry takes its own way: it goes through the
 * FloorGeometry store, whose listener calls rebuild() again. Other edits go out through write()
 * and invalidate cached paths, so fresh data returns through the same callbacks.
 */
#include "floor_models.h"
#include "palvo/numbers.h"

#include "bookings/bookings_models.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/kit/number_readers.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/capabilities.h"
#include "palvo/utf8.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace palvo::app::people {

namespace {

QString fq(const std::string& s) {
  return QString::fromStdString(s);
}

// An area that is no section: with it area_ shows the tables without a section, while an empty
// area_ shows all of them and any other value is a section's id.
const char* const kFloorUnassigned = "__unassigned__";

// Works byte by byte and is only used to compare names while sorting. The lambda takes unsigned
// char because std::tolower is undefined for negative values, which bytes of UTF-8 text can be as
// plain char.
std::string floor_lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Decides which tickets count as people at a table. rebuild() and inspector() both ask it, so a
// closed ticket neither marks a table nor names a guest.
bool ticket_live(const api::OpenTicketView& t) {
  return t.status == "open" || t.status == "ready";
}

const Invalidates& floor_prefixes() {
  static const Invalidates p = {"/floor"};
  return p;
}

// For fulfilling and cancelling transfers, which may touch tickets as well as the floor.
const Invalidates& floor_and_tickets() {
  static const Invalidates p = {"/floor", "/open-tickets"};
  return p;
}

// Rounds to a whole number with halves going up, so 80.5 reads as 81.
std::string floor_whole(double v) {
  return std::to_string(palvo::numbers::whole_number<int64_t>(v, palvo::numbers::Round::HalfUp));
}

}  // namespace

// Watching the realtime epoch of its path makes the read run again when that epoch moves. The
// providers below do the same with their own paths.
FutureProvider<api::TransfersSyncResponse> floorTransfersProvider("floorTransfersProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/floor/transfers"));
  return ref.read(apiProvider)->floor_transfers().list_floor_transfers(ref.key());
});

FutureProvider<std::vector<api::OpenTicketView>> floorOpenTicketsProvider("floorOpenTicketsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/open-tickets"));
  return ref.read(apiProvider)->open_tickets().list_open_tickets(ref.key());
});

FutureProvider<api::TableHistory> floorTableHistoryProvider("floorTableHistoryProvider", [](Ref& ref) {
  web_cache(ref);
  // The path holds the table's id, so each table's history follows its own epoch rather than that
  // of the whole floor.
  ref.watch(realtimeEpochProvider, "/floor/tables/" + ref.key() + "/history");
  return ref.read(apiProvider)->floor().table_history(ref.key(), std::nullopt, std::nullopt);
});

FloorPageModel::FloorPageModel(QObject* parent) : ScreenModel(parent) {
  // The page checks no right of its own: what the user may not do, the
  // service refuses, and the refusal's words are shown.
  use_failure_words(&sell::sell_error_text);
}

// dispose() is needed besides dropping the pointer: it sends changes still waiting for the timer,
// and from then on the store no longer calls the listener or the failure callback, both of which
// capture this page.
FloorPageModel::~FloorPageModel() {
  history_sub_.cancel();
  if (geometry_) geometry_->dispose();
}

// Returns early for an unchanged branch, so a reload() keeps unsaved geometry, the undo history,
// the selection and the editing mode. For another branch the old store sends what it still holds
// and everything tied to that branch starts anew; clearing fit_key_ makes the next rebuild() fit
// the view again.
void FloorPageModel::make_geometry() {
  if (geometry_ && geometry_branch_ == branch()) return;
  if (geometry_) geometry_->dispose();
  geometry_.reset();
  history_sub_.cancel();
  selection_.clear();
  editing_ = false;
  fit_key_.clear();
  geometry_branch_ = branch();
  if (!container() || branch().empty()) return;
  auto bus = container()->read(realtimeBusProvider);
  auto sink = container()->read(noticeSinkProvider);
  auto api = api_ptr();
  // Looked up now and captured as plain text, since the page that translates it may be gone when a
  // late failure is told.
  const QString closed = qtext("floor.notSavedClosed");
  // Nothing below but the failure callback holds the page: the store may
  // finish its last save after the page has gone, and a failure then is
  // still told to the user.
  geometry_ = std::make_shared<FloorGeometry>(
      container()->clock(), branch(), [this](std::exception_ptr e, bool conflict) { save_failed(e, conflict); },
      [bus] {
        if (bus) bus->invalidate({"/floor"});
      },
      [api](const api::SaveLayoutRequest& req) { return api->reservations().save_layout(req); },
      [sink, closed](std::exception_ptr) {
        if (sink) sink->notice(NoticeKind::Error, closed);
      });
  geometry_->set_listener([this] {
    rebuild();
    emit_once_read(&FloorPageModel::floorChanged);
  });
}

void FloorPageModel::scope_changed(bool organisation) {
  if (!remembered_) {
    area_.clear();
    return;
  }
  if (organisation)
    remembered_->organisation_changed();
  else
    remembered_->branch_changed();
}

void FloorPageModel::attached_once(Container& c) {
  remembered_ = std::make_unique<RememberedState>(
      "sell.floor", [this] { return MemoValues{{"branch", branch()}, {"section", area_}}; },
      [this](const DashMemo& memo) {
        // Only a choice made on this branch comes back; another branch's area is not this one's.
        const auto at = memo.string("branch");
        area_ = memo.same_scope() && at && *at == branch() ? memo.string("section").value_or("") : "";
      });
  try {
    remembered_->init(c.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    // Without a memory the page still works: remember_area() then sets area_ directly and
    // scope_changed() just clears it.
    remembered_.reset();
  }
}

void FloorPageModel::remember_area(const std::string& area) {
  if (remembered_)
    remembered_->set_state([&] { area_ = area; });
  else
    area_ = area;
}

// Runs for a fresh start on the current branch. The geometry store comes first because rebuild()
// hands the tables to it, and the old data is dropped before the new reads begin, so tables of
// another branch do not stay on the plane while these load.
void FloorPageModel::reload() {
  make_geometry();
  tables_.reset();
  tables_loaded_ = false;
  tables_error_.clear();
  sections_.clear();
  sections_loaded_ = false;
  tickets_.clear();
  transfers_.clear();
  if (!container() || !hasBranch()) {
    rebuild();
    emit_once_read(&FloorPageModel::floorChanged);
    return;
  }
  const std::string b = branch();
  watch(floorTablesProvider, b, [this](const AsyncValue<std::vector<api::FloorTable>>& v) {
    // A value is taken even when an error comes with it, so tables already read stay on screen.
    // The error text is set only once loading has ended, and stays through a retry until a value
    // arrives.
    if (v.has_value()) {
      tables_ = *v.value;
      tables_loaded_ = true;
      tables_error_.clear();
    } else if (v.has_error() && !v.is_loading()) {
      // A failed read is an error with retry, never an empty floor.
      tables_error_ = error_text(v.error);
    }
    rebuild();
    emit_once_read(&FloorPageModel::floorChanged);
  });
  watch(floorSectionsProvider, b, [this](const AsyncValue<std::vector<api::FloorSection>>& v) {
    if (!v.has_value()) return;
    sections_ = *v.value;
    sections_loaded_ = true;
    // Sections with equal ordering go by name without regard to case, and those equal in both keep
    // the order they were read in.
    std::stable_sort(sections_.begin(), sections_.end(), [](const auto& a, const auto& c) {
      if (a.ordering != c.ordering) return a.ordering < c.ordering;
      return floor_lower(a.name) < floor_lower(c.name);
    });
    // A remembered section that no longer exists: all areas again.
    if (!area_.empty() && area_ != "__unassigned__" &&
        std::none_of(sections_.begin(), sections_.end(), [this](const auto& x) { return x.id == area_; }))
      remember_area("");
    // A section's edit form may have been opened before its name was known; the draft picks it up
    // here.
    follow_section_draft();
    rebuild();
    emit_once_read(&FloorPageModel::floorChanged);
  });
  // A failed read of tickets, or of the transfers below, leaves the last list in place without a
  // message.
  follow(floorOpenTicketsProvider, b, [this](const AsyncValue<std::vector<api::OpenTicketView>>& v) {
    if (!v.has_value()) return;
    tickets_ = *v.value;
    rebuild();
    emit_once_read(&FloorPageModel::floorChanged);
  });
  follow(floorTransfersProvider, b, [this](const AsyncValue<api::TransfersSyncResponse>& v) {
    if (!v.has_value()) return;
    transfers_ = v.value->transfers;
    // Transfers do not enter the visuals, so this callback skips rebuild() and only tells the page
    // to read its lists again.
    emit_once_read(&FloorPageModel::floorChanged);
  });
}

// Only marks both reads as stale; their results come in through the watches set up by reload().
void FloorPageModel::retry() {
  if (!container() || !hasBranch()) return;
  container()->invalidate(floorTablesProvider, branch());
  container()->invalidate(floorSectionsProvider, branch());
}

// Empty for both all areas and the unassigned area, so callers that need to tell these two apart
// must look at area_ itself.
std::optional<std::string> FloorPageModel::active_section_id() const {
  if (area_.empty() || area_ == kFloorUnassigned) return std::nullopt;
  return area_;
}

// Searches all read tables, including inactive ones and those of other areas. The pointer leads
// into tables_ and is valid only until the next read or reload() replaces that list.
const api::FloorTable* FloorPageModel::table(const std::string& id) const {
  if (!tables_) return nullptr;
  for (const auto& t : *tables_) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// Derives shown_, visuals_, the fitted view and the history subscription from the stored data. It
// can run on every step of a drag through the geometry listener, so the fit and the subscription
// are each guarded by a key and change only when that key does.
void FloorPageModel::rebuild() {
  shown_.clear();
  visuals_.clear();
  const std::vector<api::FloorTable> none;
  const auto& all = tables_ ? *tables_ : none;
  // The store gets all tables, not just the shown ones: a table moved before the user switched
  // areas must still be found when its save goes out.
  if (geometry_) geometry_->sync_tables(all);
  // A remembered section that no longer exists falls back to all areas.
  if (sections_loaded_ && active_section_id() &&
      std::none_of(sections_.begin(), sections_.end(), [&](const auto& s) { return s.id == area_; }))
    area_.clear();
  for (const auto& t : all) {
    if (!t.is_active) continue;
    // The two area checks do not overlap. For the unassigned area active_section_id() is empty, so
    // only this line filters; for a section only the next one does; for all areas neither does.
    if (area_ == kFloorUnassigned && t.section_id) continue;
    if (active_section_id() && t.section_id != area_) continue;
    shown_.push_back(t);
  }
  std::map<std::string, std::string> tickets;
  for (const auto& tk : tickets_) {
    if (!ticket_live(tk) || !tk.table_id) continue;
    // The reference comes first, then the guest's name, then a bare mark, so a table with a live
    // ticket never looks free for want of a text. With several live tickets on one table, the last
    // in the list gives the text.
    tickets[*tk.table_id] = tk.ticket_ref ? *tk.ticket_ref : tk.customer_name ? *tk.customer_name : "#";
  }
  // Read once, so all tables are judged at the same moment.
  const Instant now = container() ? container()->read(formatProvider).now() : Instant{};
  for (const auto& t : shown_) {
    FloorVisual v;
    v.id = t.id;
    v.shape = t.shape;
    v.label = t.label;
    v.status = t.status;
    v.seats = t.seats;
    v.geo = geometry_ ? geometry_->geo_of(t) : geo_of_table(t);
    if (const auto it = tickets.find(t.id); it != tickets.end()) v.ticket = it->second;
    // Only a confirmed booking is shown; one in any other status leaves the table without booking
    // text and not held.
    if (t.next_booking && t.next_booking->status == "confirmed" && container()) {
      const DashFormat& format = container()->read(formatProvider);
      v.booking = joined_line({t.next_booking->guest_name, format.fmt_time(LooseValue(t.next_booking->starts_at))},
                              format.is_arabic());
      // The hold includes its first instant: with held_from at 18:30 the table is not held at
      // 18:29 and is held at 18:30. Nothing changes by itself when that time comes, so tick() has
      // to run rebuild() again.
      v.held = !(now < t.next_booking->held_from);
    }
    visuals_.push_back(std::move(v));
  }
  // The view fits itself when tables appear, the area changes or the count changes.
  const std::string key = (area_.empty() ? std::string("all") : area_) + ":" + std::to_string(shown_.size());
  if (!shown_.empty() && key != fit_key_) {
    fit_key_ = key;
    // No signal from here, as viewChanged goes out at the end of this method anyway.
    fit_to_shown(false);
  }
  // The history of the one selected table.
  const auto sel = selected_shown();
  // Empty unless exactly one shown table is selected; none and several both mean no history.
  const std::string want = sel.size() == 1 ? sel.front().id : std::string();
  if (want != history_for_) {
    // The old subscription ends before its results are cleared, so a late answer for the previous
    // table cannot be shown under the new one.
    history_sub_.cancel();
    history_.reset();
    history_failed_ = false;
    history_for_ = want;
    if (!want.empty() && container()) {
      history_sub_ = container()->listen(
          floorTableHistoryProvider, want,
          [this](const AsyncValue<api::TableHistory>& v) {
            if (v.has_value()) history_ = *v.value;
            // An error counts only when no new attempt is loading. On a real failure the older
            // history is dropped too, so figures that could not be refreshed are not shown as
            // current.
            history_failed_ = v.has_error() && !v.is_loading();
            if (history_failed_) history_.reset();
            emit_once_read(&FloorPageModel::floorChanged);
          },
          true);
    }
  }
  emit_once_read(&FloorPageModel::viewChanged);
}

// Leaves out selected ids that are gone or lie outside the current area, so commands built on it
// act only on tables the user can see. The result follows the order of shown_, not that of the
// selection.
std::vector<api::FloorTable> FloorPageModel::selected_shown() const {
  std::vector<api::FloorTable> out;
  for (const auto& t : shown_) {
    if (selection_.contains(t.id)) out.push_back(t);
  }
  return out;
}

QVariantList FloorPageModel::chips() const {
  QVariantList out;
  out.push_back(QVariantMap{{"id", QString()}, {"label", qtext("floor.allAreas")}, {"selected", area_.empty()}});
  for (const auto& s : sections_)
    out.push_back(QVariantMap{{"id", fq(s.id)}, {"label", fq(s.name)}, {"selected", area_ == s.id}});
  // The chip for tables without a section is offered only when at least one read table has none.
  const bool unassigned =
      tables_ && std::any_of(tables_->begin(), tables_->end(), [](const auto& t) { return !t.section_id; });
  if (unassigned)
    out.push_back(QVariantMap{
        {"id", QString(kFloorUnassigned)}, {"label", qtext("floor.unassigned")}, {"selected", area_ == kFloorUnassigned}});
  return out;
}

QVariantMap FloorPageModel::activeSection() const {
  for (const auto& s : sections_) {
    if (s.id == area_) return {{"id", fq(s.id)}, {"name", fq(s.name)}};
  }
  return {};
}

QString FloorPageModel::capacityText() const {
  if (!container()) return {};
  std::vector<CapacityRow> rows;
  // Built from the visuals, so the figures cover the current area only and change with it.
  for (const auto& v : visuals_) rows.push_back({v.ticket, v.seats, v.status});
  const Capacity c = capacity_of(rows);
  const DashFormat& format = container()->read(formatProvider);
  std::string out = text("floor.capacity", Json::object()
                                                     .add("free", format.fmt_number(static_cast<double>(c.free)))
                                                     .add("seats", format.fmt_number(static_cast<double>(c.total))));
  if (c.clearing >= 1)
    out += " \xC2\xB7 " + text("floor.needsClearingCount", Json::object().add("count", c.clearing));
  return fq(out);
}

QVariantList FloorPageModel::legend() const {
  QVariantList out;
  for (const TableTone t : {TableTone::available, TableTone::held, TableTone::seated, TableTone::dirty})
    out.push_back(QVariantMap{{"tone", QString(tone_name(t))}, {"label", qtext(std::string("floor.tone_") + tone_name(t))}});
  return out;
}

QString FloorPageModel::saveState() const {
  return geometry_ ? QString(save_state_name(geometry_->save_state())) : QStringLiteral("idle");
}

// Up to 59 minutes are given as minutes alone; from 60 on they are split, so 135 becomes 2 hours
// and 15 minutes, and 60 becomes 1 hour and 0 minutes.
QString FloorPageModel::stay_text(int64_t minutes) const {
  if (minutes < 60) return qtext("floor.history.minutes", Json::object().add("count", minutes));
  return qtext("floor.history.hours",
               Json::object().add("hours", minutes / 60).add("minutes", minutes % 60));
}

// The keys depend on "kind": "none" carries just a hint, "many" adds the count and the sum of
// seats, and only "one" has the table's own fields. A reader must look at "kind" before using the
// rest.
QVariantMap FloorPageModel::inspector() const {
  const auto sel = selected_shown();
  if (sel.empty()) return {{"kind", "none"}, {"hint", qtext(editing_ ? "floor.selectHint" : "floor.lockedHint")}};
  int64_t seats = 0;
  for (const auto& t : sel) seats += t.seats;
  // The dash for the rotation stands when several tables are selected, which need not share an
  // angle; for a single table it is replaced below.
  QVariantMap m{{"kind", sel.size() == 1 ? "one" : "many"},
                {"seatsTotal", qtext("floor.seatsTotal", Json::object().add("count", seats))},
                {"rotation", QString::fromUtf8("\xE2\x80\x94")}};
  if (sel.size() > 1) {
    m["title"] = qtext("floor.selectedCount", Json::object().add("count", static_cast<int64_t>(sel.size())));
    return m;
  }
  const auto& t = sel.front();
  // Taken from the store where there is one, so the numbers follow a drag before it is saved.
  const GeoItem g = geometry_ ? geometry_->geo_of(t) : geo_of_table(t);
  m["id"] = fq(t.id);
  m["title"] = fq(t.label);
  m["label"] = fq(t.label);
  m["seats"] = QString::number(t.seats);
  m["shape"] = fq(t.shape);
  // Position, then size, each rounded: x 120.4, y 80.5, width 90 and height 60 read as "120, 81 ·
  // 90×60".
  m["geometry"] = fq(floor_whole(g.x) + ", " + floor_whole(g.y) + " \xC2\xB7 " + floor_whole(g.w) + "\xC3\x97" + floor_whole(g.h));
  m["rotation"] = fq(floor_whole(normalize_angle(g.rot)) + "\xC2\xB0");
  QString section = qtext("floor.unassigned");
  for (const auto& s : sections_) {
    if (t.section_id == s.id) section = fq(s.name);
  }
  m["section"] = section;
  // The table's first live ticket says who sits there; one without a name shows nobody.
  for (const auto& tk : tickets_) {
    if (!ticket_live(tk) || tk.table_id != t.id) continue;
    if (tk.customer_name && !tk.customer_name->empty()) {
      m["sittingNow"] = fq(*tk.customer_name);
      m["sittingCustomerId"] = fq(tk.customer_id.value_or(""));
    }
    break;
  }
  return m;
}

// The order of the checks matters: after a failure history_ is empty as well, so testing it first
// would show a failed read as loading for ever. Without exactly one selected table the map is
// empty and has no state.
QVariantMap FloorPageModel::history() const {
  if (history_for_.empty()) return {};
  if (history_failed_) return {{"state", "failed"}};
  if (!history_) return {{"state", "loading"}};
  if (history_->sittings.empty()) return {{"state", "empty"}};
  const DashFormat& format = container()->read(formatProvider);
  const auto money = [&](int64_t v) { return fq(format.fmt_money(static_cast<double>(v))); };
  // Money values are in minor units and go through the same formatter. The turns arrive multiplied
  // by a hundred, so 240 means 2.4 turns a day.
  QVariantList figures{
      QVariantMap{{"label", qtext("floor.history.takings")}, {"value", money(history_->total_minor)}},
      QVariantMap{{"label", qtext("floor.history.avgBill")}, {"value", money(history_->average_bill_minor)}},
      QVariantMap{{"label", qtext("floor.history.avgStay")}, {"value", stay_text(history_->average_minutes)}},
      QVariantMap{{"label", qtext("floor.history.turns")},
                  {"value", fq(format.fmt_number(static_cast<double>(history_->turns_per_day_x100) / 100.0,
                                                   NumberOptions{1, 1}))}}};
  QVariantList rows;
  for (const auto& s : history_->sittings) {
    std::string name = s.customer_name.value_or("");
    const auto b = name.find_first_not_of(' ');
    // Trims spaces at both ends. For "  VIP " b is 2 and the last letter stands at 4, so three
    // characters are kept; a name of nothing but spaces becomes empty and counts as no name.
    name = b == std::string::npos ? "" : name.substr(b, name.find_last_not_of(' ') - b + 1);
    // Settled before the fallback below, so a row that shows a ticket reference or a dash in place
    // of a name is not marked as linked.
    const bool linked = !name.empty();
    if (name.empty()) name = s.ticket_ref.value_or("\xE2\x80\x94");
    QString meta = stay_text(s.minutes);
    if (s.guest_count && *s.guest_count > 0)
      meta += " \xC2\xB7 " + qtext("floor.history.covers", Json::object().add("count", *s.guest_count));
    QVariantMap row{{"name", fq(name)}, {"linked", linked}, {"customerId", fq(s.customer_id.value_or(""))},
                    {"meta", meta}};
    // A row has either an amount or a pill. Without an amount, a sitting still open or ready is
    // told as such, and one in any other status as voided.
    if (s.total_amount) {
      row["amount"] = money(*s.total_amount);
    } else {
      const bool open = s.status == "open" || s.status == "ready";
      row["pill"] = qtext(open ? "floor.history.stillOpen" : "floor.history.voided");
      row["pillTone"] = open ? 1 : 4;
    }
    rows.push_back(row);
  }
  return {{"state", "ready"}, {"figures", figures}, {"rows", rows}};
}

// Lists only waiting transfers, the longest waiting first. The pointers lead into transfers_,
// which does not change while this runs, and spare copying each transfer for the sort.
QVariantList FloorPageModel::transfers() const {
  std::vector<const api::TransferView*> waiting;
  for (const auto& t : transfers_) {
    if (t.status == "waiting") waiting.push_back(&t);
  }
  std::stable_sort(waiting.begin(), waiting.end(), [](auto* a, auto* b) { return a->created_at < b->created_at; });
  QVariantList out;
  if (!container()) return out;
  const DashFormat& format = container()->read(formatProvider);
  // Empty both for a missing id and for a table not among those read, so either case falls through
  // to the caller's next best text.
  const auto label_of = [&](const std::optional<std::string>& id) -> std::optional<std::string> {
    if (!id) return std::nullopt;
    const api::FloorTable* t = table(*id);
    return t ? std::optional<std::string>(t->label) : std::nullopt;
  };
  for (const auto* t : waiting) {
    QVariantMap m;
    m["id"] = fq(t->id);
    m["openTicket"] = t->occupant_kind == "open_ticket";
    m["kind"] = qtext(t->occupant_kind == "open_ticket" ? "floor.openTicket" : "floor.heldOrder");
    m["name"] = t->occupant_label ? fq(*t->occupant_label) : qtext("floor.unnamedParty");
    m["party"] = t->occupant_label ? fq(*t->occupant_label) : qtext("floor.aParty");
    m["from"] = fq(label_of(t->from_table_id).value_or(text("floor.noTable")));
    // The destination is named as closely as possible: the wanted table, else the wanted section,
    // else any free table. A section that is not in the list also ends as any free table.
    if (const auto l = label_of(t->target_table_id)) {
      m["toIcon"] = "armchair";
      m["to"] = fq(*l);
    } else {
      m["toIcon"] = "layout-grid";
      QString to = qtext("floor.anyFreeTable");
      for (const auto& s : sections_) {
        if (t->target_section_id == s.id) to = fq(s.name);
      }
      m["to"] = to;
    }
    // Worked out at the moment of reading, so the waiting time on screen moves on only when
    // floorChanged makes the page read this list again, as tick() does.
    m["waited"] = fq(format.fmt_duration(LooseValue(t->created_at), LooseValue(format.now())));
    m["note"] = fq(t->note.value_or(""));
    out.push_back(m);
  }
  return out;
}

QVariantList FloorPageModel::sectionOptions() const {
  QVariantList out{QVariantMap{{"value", QString()}, {"label", qtext("floor.noSection")}}};
  for (const auto& s : sections_) out.push_back(QVariantMap{{"value", fq(s.id)}, {"label", fq(s.name)}});
  return out;
}

QString FloorPageModel::suggestedLabel() const {
  std::vector<std::string> labels;
  // Uses the labels of all read tables, not just those shown, so that labels from other areas are
  // taken into account.
  if (tables_) {
    for (const auto& t : *tables_) labels.push_back(t.label);
  }
  return fq(suggest_label(labels));
}

// ---- Commands ----------------------------------------------------------------------------------------

void FloorPageModel::toggleEditing() {
  // Only the mode changes. Geometry still waiting in the store is neither sent nor dropped here
  // and goes out when its timer fires.
  editing_ = !editing_;
  emit floorChanged();
}

void FloorPageModel::setArea(const QString& area) {
  const std::string a = area.toStdString();
  if (a == area_) return;
  remember_area(a);
  rebuild();
  emit floorChanged();
}

void FloorPageModel::set_selection(std::set<std::string> ids) {
  // An unchanged selection ends here, which spares a rebuild and a signal for each repeated click
  // on the same table.
  if (ids == selection_) return;
  selection_ = std::move(ids);
  // Needed because rebuild() starts or ends the history subscription for the selected table.
  rebuild();
  emit floorChanged();
}

void FloorPageModel::selectAll() {
  std::set<std::string> ids;
  for (const auto& t : shown_) ids.insert(t.id);
  set_selection(std::move(ids));
}

void FloorPageModel::clearSelection() {
  set_selection({});
}

// Stores one undo step. A drag calls this once at its start and then set_geo() for every move, so
// a single undo takes the whole drag back. Outside editing both do nothing, which keeps a locked
// floor unchanged whatever the pointer does.
void FloorPageModel::begin_gesture() {
  if (geometry_ && editing_) geometry_->begin_gesture();
}

void FloorPageModel::set_geo(const std::vector<GeoItem>& items) {
  if (geometry_ && editing_) geometry_->set_geo(items);
}

void FloorPageModel::undo() {
  if (geometry_) geometry_->undo();
}

void FloorPageModel::redo() {
  if (geometry_) geometry_->redo();
}

// For the passing of time: a table becomes held and a transfer's waiting time grows without any
// new data arriving.
void FloorPageModel::tick() {
  if (!container() || !hasBranch()) return;
  rebuild();
  emit floorChanged();
}

void FloorPageModel::flush() {
  if (geometry_) geometry_->flush();
}

void FloorPageModel::reloadLayout() {
  if (!geometry_) return;
  geometry_->reload();
  invalidate(floor_prefixes());
}

void FloorPageModel::save_failed(std::exception_ptr error, bool conflict) {
  // A conflict goes out as its own signal with a hint to reload, because sending the same versions
  // again would not help; other failures are a plain notice. In both cases the store has already
  // put the unsaved ids back.
  if (conflict) {
    emit saveConflict(error_text(error) + QStringLiteral(" ") + qtext("floor.reloadHint"));
    emit floorChanged();
    return;
  }
  notify_error(error);
}

void FloorPageModel::nudge(int dx, int dy, bool fine) {
  const auto sel = selected_shown();
  // Checked before begin_gesture(), so a key press with nothing selected leaves no empty undo
  // step.
  if (!editing_ || sel.empty() || !geometry_) return;
  geometry_->begin_gesture();
  // dx and dy are counts of steps, not distances: dx of -1 moves ten units left, or one unit with
  // fine. Each call is an undo step of its own.
  const double step = fine ? 1 : 10;
  std::vector<GeoItem> moved;
  for (const auto& t : sel) {
    GeoItem g = geometry_->geo_of(t);
    g.x += dx * step;
    g.y += dy * step;
    moved.push_back(g);
  }
  geometry_->set_geo(moved);
}

void FloorPageModel::rotate(double degrees) {
  if (!editing_ || !geometry_) return;
  geometry_->begin_gesture();
  std::vector<GeoItem> turned;
  for (const auto& t : selected_shown()) {
    GeoItem g = geometry_->geo_of(t);
    // Each table gets the same turn added to its own angle; its position and size are left as they
    // are, so a group does not swing about a common centre.
    g.rot = normalize_angle(g.rot + degrees);
    turned.push_back(g);
  }
  geometry_->set_geo(turned);
}

void FloorPageModel::align(const QString& mode) {
  if (!editing_ || !geometry_) return;
  static const std::map<QString, FloorAlignment> modes = {
      {"left", FloorAlignment::left}, {"hcenter", FloorAlignment::hcenter}, {"right", FloorAlignment::right},
      {"top", FloorAlignment::top},   {"vcenter", FloorAlignment::vcenter}, {"bottom", FloorAlignment::bottom}};
  const auto it = modes.find(mode);
  // An unknown mode is ignored.
  if (it == modes.end()) return;
  std::vector<GeoItem> geos;
  for (const auto& t : selected_shown()) geos.push_back(geometry_->geo_of(t));
  const auto moved = align_items(geos, it->second);
  // The result is worked out before the gesture begins, so an alignment that moves nothing adds no
  // undo step and does not clear the redo states. distribute() keeps the same order.
  if (moved.empty()) return;
  geometry_->begin_gesture();
  geometry_->set_geo(moved);
}

void FloorPageModel::distribute() {
  if (!editing_ || !geometry_) return;
  std::vector<GeoItem> geos;
  for (const auto& t : selected_shown()) geos.push_back(geometry_->geo_of(t));
  const auto moved = distribute_items(geos);
  if (moved.empty()) return;
  geometry_->begin_gesture();
  geometry_->set_geo(moved);
}

// Fits the view around the shown tables, with unsaved geometry counted in. The bounds are kept in
// fitted_, so layout() can fit the same area again when the canvas changes size, until set_view()
// forgets them.
void FloorPageModel::fit_to_shown(bool notify) {
  std::vector<GeoItem> geos;
  for (const auto& t : shown_) geos.push_back(geometry_ ? geometry_->geo_of(t) : geo_of_table(t));
  const FloorRect r = bounds_of(geos);
  view_ = fit_view(r, canvas_w_, canvas_h_);
  fitted_ = r;
  ++view_revision_;
  if (notify) emit viewChanged();
}

void FloorPageModel::fit() {
  fit_to_shown(true);
}

void FloorPageModel::layout(double width, double height) {
  // Written as !(width > 0) so that NaN is refused along with zero and negative sizes. A bad size
  // would otherwise reach the divisions and the zoom of the fit.
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
  canvas_w_ = width;
  canvas_h_ = height;
  // Only a view that still stands as fitted is fitted anew; one the user has panned or zoomed
  // keeps its place and scale.
  if (fitted_) {
    view_ = fit_view(*fitted_, width, height);
    ++view_revision_;
  }
}

void FloorPageModel::set_view(const FloorView& v) {
  if (v == view_) return;
  view_ = v;
  // From here on the view is the user's own, and a resize must not fit it again.
  fitted_.reset();
  ++view_revision_;
  emit viewChanged();
}

void FloorPageModel::zoomBy(double factor) {
  // The plan point at the middle of the canvas, about which the zoom happens. With view_.x at 100,
  // a width of 800 and a zoom of 2, half the canvas covers 200 units and the point is 300.
  const double fx = view_.x + canvas_w_ / (2 * view_.zoom);
  const double fy = view_.y + canvas_h_ / (2 * view_.zoom);
  set_view(zoom_at(view_, factor, fx, fy));
}

std::optional<GeoItem> FloorPageModel::handles() const {
  // Counts the whole selection, including tables outside the current area, so handles appear only
  // when the one selected table is also shown.
  if (!editing_ || selection_.size() != 1) return std::nullopt;
  for (const auto& v : visuals_) {
    if (selection_.contains(v.id)) return v.geo;
  }
  return std::nullopt;
}

QString FloorPageModel::copyText() const {
  const auto sel = selected_shown();
  if (sel.empty()) return {};
  std::vector<CopyRow> rows;
  std::vector<GeoItem> geos;
  for (const auto& t : sel) {
    // rows and geos are filled in step: the entry at an index in one belongs to the same table as
    // in the other.
    rows.push_back({t.label, t.seats, t.shape});
    geos.push_back(geometry_ ? geometry_->geo_of(t) : geo_of_table(t));
  }
  return fq(serialize_tables(rows, geos));
}

void FloorPageModel::copy() {
  const QString text = copyText();
  if (text.isEmpty()) return;
  QClipboard* clip = QGuiApplication::clipboard();
  if (clip == nullptr) {
    notify(NoticeKind::Error, qtext("floor.clipboardFailed"));
    return;
  }
  clip->setText(text);
  notify_success("floor.copied", Json::object().add("count", static_cast<int64_t>(selected_shown().size())));
}

void FloorPageModel::paste() {
  if (!editing_) return;
  QClipboard* clip = QGuiApplication::clipboard();
  if (clip == nullptr) {
    notify(NoticeKind::Error, qtext("floor.clipboardFailed"));
    return;
  }
  pasteText(clip->text());
}

void FloorPageModel::pasteText(const QString& text) {
  if (!editing_ || !hasBranch()) return;
  const ClipboardRead read = parse_clipboard(text.toStdString());
  // A refused text creates nothing at all. The reason becomes part of the message's key, and the
  // message goes out both as a notice and as a signal.
  if (!read.refusal.empty()) {
    const QString message = qtext("floor.pasteRefused." + read.refusal);
    notify(NoticeKind::Error, message);
    emit pasteRefused(message);
    return;
  }
  if (read.tables.empty()) return;
  auto taken = std::make_shared<std::set<std::string>>();
  if (tables_) {
    for (const auto& t : *tables_) taken->insert(t.label);
  }
  // The middle of the visible plane, moved to the grid: with view_.x at 100, a width of 800 and a
  // zoom of 2 it is 300 before snapping. Each pasted table keeps its offset from this point, plus
  // 20 units right and down.
  const double ax = snap_to(true, view_.x + canvas_w_ / view_.zoom / 2);
  const double ay = snap_to(true, view_.y + canvas_h_ / view_.zoom / 2);
  auto queue = std::make_shared<std::vector<api::CreateFloorTableRequest>>();
  for (const auto& c : read.tables) {
    api::CreateFloorTableRequest r;
    r.branch_id = branch();
    r.height = c.h;
    r.label = unique_label(c.label, *taken);
    // Added at once, so two pasted tables with the same label are told apart from each other and
    // not just from the tables already there.
    taken->insert(r.label);
    r.pos_x = ax + c.dx + 20;
    r.pos_y = ay + c.dy + 20;
    r.rotation = c.rot;
    r.seats = c.seats;
    // A paste goes into the section being viewed; with all areas or the unassigned area open, the
    // tables get no section.
    r.section_id = active_section_id();
    if (!r.section_id) r.explicit_nulls.insert("section_id");
    r.shape = c.shape;
    r.width = c.w;
    queue->push_back(std::move(r));
  }
  paste_next(queue, 0, std::make_shared<std::set<std::string>>());
}

// Creates one table at a time: the next request starts only from the answer to the previous one.
// The shared pointers keep the queue and the created ids alive between these calls.
void FloorPageModel::paste_next(std::shared_ptr<std::vector<api::CreateFloorTableRequest>> queue, size_t i,
                                std::shared_ptr<std::set<std::string>> made) {
  if (i >= queue->size()) {
    invalidate(floor_prefixes());
    // Selects the new ids, perhaps before their tables have been read again; selected_shown()
    // picks them up once they are shown.
    set_selection(*made);
    return;
  }
  const api::CreateFloorTableRequest req = (*queue)[i];
  // No paths are given to invalidate here, so the floor is read again once at the end rather than
  // after each table.
  write<api::FloorTable>(
      [req](api::DashboardApi& a) { return a.reservations().create_floor_table(req); }, {},
      [this, queue, i, made](const api::FloorTable& t) {
        made->insert(t.id);
        paste_next(queue, i + 1, made);
      },
      WriteNotice::none());
}

int FloorPageModel::deletableCount() const {
  // Zero outside editing, and deleteSelection() relies on that as its guard.
  return editing_ ? static_cast<int>(selected_shown().size()) : 0;
}

void FloorPageModel::deleteSelection() {
  if (deletableCount() == 0) return;
  auto ids = std::make_shared<std::vector<std::string>>();
  // The ids are copied up front, because the selection and the shown tables may change while the
  // deletions run one after another.
  for (const auto& t : selected_shown()) ids->push_back(t.id);
  delete_next(ids, 0);
}

void FloorPageModel::delete_next(std::shared_ptr<std::vector<std::string>> ids, size_t i) {
  if (i >= ids->size()) {
    invalidate(floor_prefixes());
    set_selection({});
    return;
  }
  const std::string id = (*ids)[i];
  // Goes on only after a success. A failure ends the run, and since earlier tables may already be
  // gone, the floor is read again then as well.
  write<api::Done>([id](api::DashboardApi& a) { return a.reservations().delete_floor_table(id); }, {},
                   [this, ids, i](const api::Done&) { delete_next(ids, i + 1); }, WriteNotice::none(),
                   [this](std::exception_ptr) { invalidate(floor_prefixes()); });
}

// Empty reads as no seats, which a table may have.
QString FloorPageModel::seatsError(const QString& seats) const {
  return ::palvo::kit::parse_seats(seats) ? QString() : qtext("floor.errSeats");
}

// A label another table has is sent as typed: the service decides, as it
// holds every table of the branch and this page only those it read.
QString FloorPageModel::labelError(const QString& label) const {
  return label.trimmed().isEmpty() ? qtext("common.requiredField") : QString();
}

// Returns an empty text when the request was sent, otherwise the reason: "label", "seats" or
// "busy", checked in that order. An empty return does not mean the table exists yet; tableAdded
// tells that.
QString FloorPageModel::addTable(const QString& label, const QString& seatsText, const QString& shape,
                                 const QString& sectionId) {
  const auto seats = ::palvo::kit::parse_seats(seatsText);
  const std::string l = label.trimmed().toStdString();
  if (!labelError(label).isEmpty()) return QStringLiteral("label");
  if (!seats) return QStringLiteral("seats");
  if (!hasBranch() || busy()) return QStringLiteral("busy");
  // Any shape other than "circle" is created as "rect".
  const std::string sh = shape == "circle" ? "circle" : "rect";
  const std::optional<std::string> section =
      sectionId.isEmpty() ? std::nullopt : std::optional<std::string>(sectionId.toStdString());
  std::vector<GeoItem> rows;
  // It goes under the tables drawn with it: those of its section, or every
  // table while the floor shows all areas at once (else it would land on one).
  if (tables_) {
    for (const auto& t : *tables_) {
      if (area_.empty() || t.section_id == section) rows.push_back(geo_of_table(t));
    }
  }
  const auto [x, y] = spawn_position(rows);
  const auto [w, h] = default_table_size(sh);
  api::CreateFloorTableRequest r;
  r.branch_id = branch();
  r.height = h;
  r.label = l;
  r.pos_x = x;
  r.pos_y = y;
  r.rotation = 0.0;
  r.seats = *seats;
  r.section_id = section;
  if (!section) r.explicit_nulls.insert("section_id");
  r.shape = sh;
  r.width = w;
  write<api::FloorTable>([r](api::DashboardApi& a) { return a.reservations().create_floor_table(r); }, floor_prefixes(),
                         [this](const api::FloorTable&) { emit tableAdded(); },
                         WriteNotice{"floor.tableCreated", Json::object()});
  return {};
}

// Begins a draft for the section with this id. Its name is filled in from the sections if they are
// there, or later when they arrive; an empty id leaves the draft empty for a new section.
void FloorPageModel::startSectionDraft(const QString& id) {
  section_draft_id_ = id.toStdString();
  section_draft_.clear();
  section_draft_touched_ = false;
  follow_section_draft();
  emit sectionDraftChanged();
}

void FloorPageModel::setSectionDraft(const QString& name) {
  const std::string typed = name.toStdString();
  // Set before the comparison: typing that ends at the same text still makes the draft the user's,
  // and a later read must not overwrite it.
  section_draft_touched_ = true;
  if (typed == section_draft_) return;
  section_draft_ = typed;
  emit sectionDraftChanged();
}

void FloorPageModel::follow_section_draft() {
  // Once the user has typed, a name arriving from the service no longer replaces the draft.
  if (section_draft_touched_ || section_draft_id_.empty()) return;
  for (const auto& s : sections_) {
    if (s.id != section_draft_id_ || s.name == section_draft_) continue;
    section_draft_ = s.name;
    emit sectionDraftChanged();
  }
}

// True means the request was started, not that the section is stored; sectionSaved follows on
// success. An empty id creates a section, any other renames that one.
bool FloorPageModel::saveSection(const QString& id, const QString& name) {
  const std::string n = name.trimmed().toStdString();
  if (n.empty() || busy() || !hasBranch()) return false;
  if (id.isEmpty()) {
    api::CreateSectionRequest r;
    r.branch_id = branch();
    r.name = n;
    // Puts the new section after the existing ones when these are numbered from zero: with three
    // sections at 0, 1 and 2 it gets 3.
    r.ordering = static_cast<int64_t>(sections_.size());
    write<api::FloorSection>([r](api::DashboardApi& a) { return a.reservations().create_section(r); },
                             floor_prefixes(),
                             [this](const api::FloorSection& s) {
                               setArea(fq(s.id));
                               emit sectionSaved();
                             },
                             WriteNotice{"floor.sectionCreated", Json::object()});
    return true;
  }
  api::UpdateSectionRequest r;
  r.name = n;
  const std::string sid = id.toStdString();
  write<api::FloorSection>([r, sid](api::DashboardApi& a) { return a.reservations().update_section(r, sid); },
                           floor_prefixes(), [this](const api::FloorSection&) { emit sectionSaved(); },
                           WriteNotice{"floor.sectionUpdated", Json::object()});
  return true;
}

int FloorPageModel::sectionTableCount(const QString& id) const {
  if (!tables_) return 0;
  const std::string sid = id.toStdString();
  // Counts over all read tables, whatever area is shown. A table without a section compares
  // unequal to any id, even an empty one.
  return static_cast<int>(std::count_if(tables_->begin(), tables_->end(), [&](const auto& t) { return t.section_id == sid; }));
}

void FloorPageModel::removeSection(const QString& id) {
  if (id.isEmpty()) return;
  const std::string sid = id.toStdString();
  write<api::Done>([sid](api::DashboardApi& a) { return a.reservations().delete_section(sid); }, floor_prefixes(),
                   [this](const api::Done&) { setArea(QString()); }, WriteNotice{"floor.sectionDeleted", Json::object()});
}

void FloorPageModel::patch(const std::string& id, const api::UpdateFloorTableRequest& req) {
  // Held by the callback, so the answer reaches the store that was current when the edit was made,
  // even if the user has switched branches since.
  auto geo = geometry_;
  write<api::FloorTable>([req, id](api::DashboardApi& a) { return a.reservations().update_floor_table(req, id); },
                         floor_prefixes(),
                         [geo](const api::FloorTable& t) {
                           // The edit gives the table a new updated_at, and sync_tables() does not
                           // replace a token it already has. Without this line the next layout
                           // save would carry the old version and could end in a conflict.
                           if (geo) geo->adopt_token(t.id, t.updated_at);
                         },
                         WriteNotice::none());
}

void FloorPageModel::patchLabel(const QString& id, const QString& label) {
  const std::string l = label.trimmed().toStdString();
  const api::FloorTable* t = table(id.toStdString());
  // An empty, unknown or unchanged label sends nothing, so leaving the field untouched costs no
  // request.
  if (l.empty() || !t || l == t->label) return;
  api::UpdateFloorTableRequest r;
  r.label = l;
  patch(t->id, r);
}

bool FloorPageModel::patchSeats(const QString& id, const QString& seats) {
  // An empty field is turned away here, although parse_seats() would read it as no seats.
  if (seats.trimmed().isEmpty()) return false;
  const auto n = ::palvo::kit::parse_seats(seats);
  if (!n) return false;
  const api::FloorTable* t = table(id.toStdString());
  // Still true, because the input itself is valid and there is simply nothing to send; false is
  // kept for text that is no seat count.
  if (!t || *n == t->seats) return true;
  api::UpdateFloorTableRequest r;
  r.seats = *n;
  patch(t->id, r);
  return true;
}

void FloorPageModel::patchShape(const QString& id, const QString& shape) {
  const api::FloorTable* t = table(id.toStdString());
  // Accepts only the two known shapes, and only while editing; an unchanged shape sends no
  // request.
  if (!editing_ || !t || (shape != "rect" && shape != "circle") || t->shape == shape.toStdString()) return;
  api::UpdateFloorTableRequest r;
  r.shape = shape.toStdString();
  patch(t->id, r);
}

void FloorPageModel::warmHistory(const QString& id) {
  // Fetches with the same provider and key that rebuild() listens to, so the history may already
  // be there when the table is selected.
  if (container() && editing_ && !id.isEmpty()) prefetch(*container(), floorTableHistoryProvider, id.toStdString());
}

QVariantList FloorPageModel::candidates(const QString& transferId) const {
  QVariantList out;
  if (!tables_) return out;
  for (const auto& tr : transfers_) {
    if (tr.id != transferId.toStdString()) continue;
    // Judges all read tables, not just those of the current area, as a party may move to another
    // one.
    for (const auto& t : transfer_candidates(tr, *tables_)) {
      QString section;
      for (const auto& s : sections_) {
        if (t.section_id == s.id) section = fq(s.name);
      }
      // For a table of four in a named section the line holds the seats and then the section;
      // without a section the separator is left out too.
      QString line = fq(std::to_string(t.seats)) + " " + qtext("floor.seatsShort");
      if (!section.isEmpty()) line += QString::fromUtf8(" \xC2\xB7 ") + section;
      out.push_back(QVariantMap{{"id", fq(t.id)}, {"label", fq(t.label)}, {"line", line}});
    }
  }
  return out;
}

void FloorPageModel::fulfil(const QString& transferId, const QString& tableId) {
  // Being busy ends the call, so a second press while the first request runs does not send the
  // transfer twice.
  if (transferId.isEmpty() || tableId.isEmpty() || busy()) return;
  api::FulfillTransferRequest r;
  r.table_id = tableId.toStdString();
  const std::string id = transferId.toStdString();
  write<api::TransferView>([r, id](api::DashboardApi& a) { return a.floor_transfers().fulfill_transfer(r, id); },
                           floor_and_tickets(), [this](const api::TransferView&) { emit transferDone(); },
                           WriteNotice{"floor.transferFulfilled", Json::object()});
}

void FloorPageModel::cancelTransfer(const QString& transferId) {
  if (transferId.isEmpty()) return;
  const std::string id = transferId.toStdString();
  write<api::TransferView>([id](api::DashboardApi& a) { return a.floor_transfers().cancel_transfer(id); },
                           floor_and_tickets(), {}, WriteNotice{"floor.transferCancelled", Json::object()});
}

}  // namespace palvo::app::people
