#include "booking_dialog_model.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/numbers.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace palvo::app::people {

namespace {

std::string trimmed_text(const std::string& s) {
  return QString::fromStdString(s).trimmed().toStdString();
}

// A whole number: the digits only; none when empty or too large. A party and
// a duration are whole numbers, read by the kit's rule; a party is one guest
// or more, and how many guests or minutes a branch takes is its booking
// rules' to say, and the service's refusal says it (0 minutes too).
constexpr kit::NumberBounds kPartyBounds{1, std::nullopt, 0, false};
constexpr kit::NumberBounds kDurationBounds{0, std::nullopt, 0, true};
std::optional<int64_t> whole(const std::string& text) {
  const auto v = kit::dash_parse_number(QString::fromStdString(text));
  if (!v || *v != std::floor(*v)) return std::nullopt;
  return palvo::numbers::to_units(*v);
}

// Whether the tables are ticked by hand, and which: one text that does not
// hang on the order they were ticked in.
std::string tables_field(bool manual, std::vector<std::string> ids) {
  if (!manual) return "auto";
  std::sort(ids.begin(), ids.end());
  std::string out = "manual";
  for (const auto& id : ids) out += "," + id;
  return out;
}

FormFields booking_fields(const api::BookingView& b) {
  return {{"startsAt", iso_string(b.starts_at)},
          {"duration", std::to_string(std::chrono::duration_cast<std::chrono::minutes>(b.ends_at - b.starts_at).count())},
          {"party", std::to_string(b.party_size)},
          {"section", b.section_id.value_or("")},
          {"tables", tables_field(b.needs_table || !b.table_ids.empty(), b.table_ids)},
          {"name", b.guest_name},
          {"phone", sell::format_phone_input(b.guest_phone)},
          {"notes", b.notes.value_or("")}};
}

const std::vector<NamedField> kBookingFields = {{"startsAt", "bookings.time"},   {"duration", "bookings.duration"},
                                                {"party", "bookings.party"},     {"section", "bookings.section"},
                                                {"tables", "bookings.chooseTables"}, {"name", "bookings.guestName"},
                                                {"phone", "bookings.phone"},     {"notes", "bookings.notes"}};

}  // namespace

AvailabilityKey booking_dialog_open_key(const std::string& branch_id, const std::string& date,
                                        const api::BookingView* booking, const ZoneRules& rules,
                                        const std::string& zone) {
  AvailabilityKey k;
  k.branch_id = branch_id;
  k.date = booking ? service_today(rules, booking->starts_at, zone) : date;
  if (booking) {
    k.exclude_booking_id = booking->id;
    k.party_size = booking->party_size;
    k.section_id = booking->section_id;
  }
  return k;
}

BookingDialogModel::BookingDialogModel(QObject* parent) : ScreenModel(parent) {
  // A refusal's times read as the dialog's own do: 12-hour, in the business's zone.
  use_failure_words_of([](Container& c) -> FailureText {
    std::optional<DashFormat> format;
    try {
      format = c.read(formatProvider);
    } catch (const std::exception&) {
    }
    return [format](const std::exception_ptr& error, const Words& words) {
      return sell::sell_error_text(error, words, format ? &*format : nullptr);
    };
  });
  connect(this, &BookingDialogModel::formChanged, this, &BookingDialogModel::follow_slots);
}

// The times' buttons are made again only when the times offered are others:
// each made again was a screen reader told of a whole grid of them anew, at
// every letter typed in the form and at every time chosen.
void BookingDialogModel::follow_slots() {
  QVariantList now = slotList();
  if (now == shown_slots_) return;
  QStringList keys;
  for (const QVariant& s : now) keys << s.toMap().value(QStringLiteral("key")).toString();
  shown_slots_ = std::move(now);
  const bool others = keys != shown_slot_keys_;
  if (others) shown_slot_keys_ = std::move(keys);
  emit slotListChanged();
  if (others) emit slotKeysChanged();
}

BookingDialogModel::~BookingDialogModel() {
  avail_sub_.cancel();
}

const ZoneRules& BookingDialogModel::rules() const {
  return *container()->read(zoneRulesProvider);
}

QString BookingDialogModel::today() const {
  if (!container()) return {};
  return qs(service_today(rules(), container()->read(formatProvider).now(), zone_));
}

void BookingDialogModel::touched() {
  emit formChanged();
}

void BookingDialogModel::setDay(const QString& v) {
  const std::string d = v.toStdString();
  if (d == day_ || !is_booking_ymd(d)) return;
  day_ = d;
  chosen_.reset();  // a start belongs to its day
  watch_availability();
  touched();
}

void BookingDialogModel::setParty(const QString& v) {
  if (v.toStdString() == party_) return;
  party_ = v.toStdString();
  // A party that is no count of guests ("-3", "2.5") says so as it is typed:
  // no times are asked for it, and "no times for that party" would mislead.
  party_error_ = party_words(false);
  watch_availability();
  touched();
}

QString BookingDialogModel::party_words(bool saving) const {
  const QString typed = QString::fromStdString(party_);
  if (!saving && typed.trimmed().isEmpty()) return {};
  return kit::readTypedField(typed, kPartyBounds, {}, language()).words;
}

void BookingDialogModel::setCustomTime(const QString& v) {
  custom_time_ = v.toStdString();
  // What was refused is being typed again.
  time_error_.clear();
  touched();
}

void BookingDialogModel::setDuration(const QString& v) {
  duration_ = v.toStdString();
  touched();
}

void BookingDialogModel::setSectionId(const QString& v) {
  const auto s = v.isEmpty() ? std::nullopt : std::optional<std::string>(v.toStdString());
  if (s == section_) return;
  section_ = s;
  watch_availability();
  touched();
}

void BookingDialogModel::setManualTables(bool v) {
  manual_ = v;
  touched();
}

void BookingDialogModel::setForce(bool v) {
  force_ = v;
  touched();
}

void BookingDialogModel::setSendConfirmation(bool v) {
  send_ = v;
  touched();
}

void BookingDialogModel::setName(const QString& v) {
  name_ = v.toStdString();
  touched();
}

void BookingDialogModel::setPhone(const QString& v) {
  phone_ = v.toStdString();
  touched();
}

void BookingDialogModel::setNotes(const QString& v) {
  notes_ = v.toStdString();
  touched();
}

std::string BookingDialogModel::values() const {
  std::string ids;
  for (const auto& t : table_ids_) ids += t + ",";
  return day_ + "|" + party_ + "|" + (chosen_ ? iso_string(*chosen_) : "") + "|" + custom_time_ + "|" + duration_ +
         "|" + section_.value_or("") + "|" + (manual_ ? "1" : "0") + "|" + ids + "|" + (force_ ? "1" : "0") + "|" +
         name_ + "|" + phone_ + "|" + notes_;
}

void BookingDialogModel::seed(const api::BookingView* b) {
  const AvailabilityKey k = booking_dialog_open_key(branch(), date_, b, rules(), zone_);
  // A newer copy of the booking shown is a refill; any other is a first fill.
  if (!b || !editing_ || editing_->id != b->id) basis_.clear();
  if (b) editing_ = *b; else editing_.reset();
  day_ = k.date;
  party_ = std::to_string(k.party_size);
  chosen_ = b ? std::optional<Instant>(b->starts_at) : std::nullopt;
  custom_time_ = b ? local_hhmm(rules(), b->starts_at, zone_) : "";
  duration_ = b ? std::to_string(std::chrono::duration_cast<std::chrono::minutes>(b->ends_at - b->starts_at).count())
                : "";
  section_ = k.section_id;
  manual_ = b && (b->needs_table || !b->table_ids.empty());
  table_ids_ = b ? b->table_ids : std::vector<std::string>{};
  // Forced only when the booking stands by force: without a table, or at
  // tables that seat fewer than its party. One made without it opens without.
  force_ = b != nullptr && (b->needs_table || [&] {
    int64_t seats = 0;
    for (const auto& t : floor_tables_)
      if (std::find(b->table_ids.begin(), b->table_ids.end(), t.id) != b->table_ids.end()) seats += t.seats;
    return !floor_tables_.empty() && seats < b->party_size;
  }());
  name_ = b ? b->guest_name : "";
  notes_ = b ? b->notes.value_or("") : "";
  phone_ = b ? sell::format_phone_input(b->guest_phone) : "";
  seeded_ = values();
  if (b) basis_.fill(booking_fields(*b));
  changed_elsewhere_.clear();
  form_error_.clear();
  time_error_.clear();
  name_error_.clear();
  phone_error_.clear();
  party_error_.clear();
  duration_error_.clear();
  watch_availability();
  emit_once_read(&BookingDialogModel::formChanged);
}

void BookingDialogModel::open(const QString& bookingId, const QString& date) {
  date_ = date.toStdString();
  link_id_ = bookingId.isEmpty() ? std::nullopt : std::optional<std::string>(bookingId.toStdString());
  editing_.reset();
  basis_.clear();
  if (container()) {
    zone_ = container()->read(activeTimezoneProvider);
    if (!link_id_) seed(nullptr);
  }
  refresh_reads();
}

std::optional<AvailabilityKey> BookingDialogModel::avail_key(const std::optional<std::string>& section) const {
  const auto party = whole(party_);
  if (day_.empty() || !party || *party <= 0 || branch().empty()) return std::nullopt;
  AvailabilityKey k;
  k.branch_id = branch();
  k.date = day_;
  k.exclude_booking_id = editing_ ? std::optional<std::string>(editing_->id) : std::nullopt;
  k.party_size = *party;
  k.section_id = section;
  return k;
}

void BookingDialogModel::watch_availability() {
  const auto k = avail_key(section_);
  if (k == avail_key_ && (avail_sub_ || !k)) return;
  avail_sub_.cancel();
  avail_key_ = k;
  slots_loading_ = false;
  // The last answer stays shown while the next one loads.
  if (!k || !container()) {
    slots_.clear();
    slots_seen_ = true;
    return;
  }
  slots_seen_ = false;
  avail_sub_ = container()->listen(
      bookingAvailabilityProvider, *k,
      [this](const AsyncValue<api::AvailabilityResponse>& v) {
        slots_loading_ = v.is_loading();
        if (v.has_value()) {
          slots_ = v.value->slots_;
          slots_seen_ = true;
        } else if (v.has_error() && !v.is_loading()) {
          slots_seen_ = true;
        }
        emit formChanged();
      },
      true);
}

void BookingDialogModel::reload() {
  if (branch().empty() || !container()) return;
  if (zone_.empty()) zone_ = container()->read(activeTimezoneProvider);
  follow(bookingSettingsProvider, branch(), [this](const AsyncValue<api::BookingSettings>& v) {
    if (!v.has_value()) return;
    settings_ = *v.value;
    emit_once_read(&BookingDialogModel::formChanged);
  });
  follow(floorTablesProvider, branch(), [this](const AsyncValue<std::vector<api::FloorTable>>& v) {
    if (!v.has_value()) return;
    floor_tables_ = *v.value;
    emit_once_read(&BookingDialogModel::formChanged);
  });
  follow(floorSectionsProvider, branch(), [this](const AsyncValue<std::vector<api::FloorSection>>& v) {
    if (!v.has_value()) return;
    floor_sections_ = *v.value;
    emit_once_read(&BookingDialogModel::formChanged);
  });
  if (link_id_ && !date_.empty()) {
    // An untouched edit keeps in step with the service; a touched one is never overwritten.
    watch(bookingDayProvider, BookingDayKey{branch(), date_}, [this](const AsyncValue<std::vector<api::BookingView>>& v) {
      if (!v.has_value() || busy()) return;
      for (const auto& b : *v.value) {
        if (b.id != *link_id_) continue;
        if (!editing_ || values() == seeded_) seed(&b);
        return;
      }
    });
  }
}

const api::SlotAvailability* BookingDialogModel::slot_at_chosen() const {
  if (!chosen_) return nullptr;
  for (const auto& s : slots_) {
    if (s.starts_at == *chosen_) return &s;
  }
  return nullptr;
}

QVariantList BookingDialogModel::slotList() const {
  QVariantList out;
  if (!container()) return out;
  const DashFormat& format = container()->read(formatProvider);
  // Every slot the service offers, in its order, as it reports it: one it
  // has no tables for is full (and still picked, with its warning); one whose
  // start has gone by but that it still seats is a free time like any other.
  for (const auto& s : slots_) {
    const QString iso = qs(iso_string(s.starts_at));
    const bool selected = chosen_ && *chosen_ == s.starts_at;
    out.push_back(QVariantMap{{"key", "slot-" + iso},
                              {"iso", iso},
                              {"time", qs(format.fmt_time(LooseValue(s.starts_at)))},
                              {"selected", selected},
                              {"full", !s.available},
                              {"fullText", qtext("bookings.slotFull")}});
  }
  return out;
}

void BookingDialogModel::chooseSlot(const QString& iso) {
  const auto t = parse_js_date(LooseValue(iso.toStdString()));
  if (!t) return;
  chosen_ = *t;
  // The other time no longer says what was chosen: two times never stand at once.
  custom_time_.clear();
  time_error_.clear();
  touched();
}

void BookingDialogModel::useCustomTime() {
  if (is_custom_time(custom_time_) && is_booking_ymd(day_)) {
    time_error_.clear();
    chosen_ = local_instant(rules(), day_, custom_time_, zone_);
  } else {
    time_error_ = qtext("bookings.errTime");
  }
  touched();
}

QVariantMap BookingDialogModel::keptChoices() const {
  return {{QStringLiteral("day"), qs(day_)}, {QStringLiteral("startsAt"), chosen_ ? qs(iso_string(*chosen_)) : QString()}};
}

// The day and start brought back together: the start belongs to its day.
void BookingDialogModel::setKeptChoices(const QVariantMap& v) {
  const std::string day = v.value(QStringLiteral("day")).toString().toStdString();
  const std::string start = v.value(QStringLiteral("startsAt")).toString().toStdString();
  const std::optional<Instant> t = start.empty() ? std::nullopt : parse_js_date(LooseValue(start));
  if (!is_booking_ymd(day) || (!start.empty() && !t) || (day == day_ && t == chosen_)) return;
  const bool other_day = day != day_;
  day_ = day;
  chosen_ = t;
  if (other_day) watch_availability();
  touched();
}

QString BookingDialogModel::chosenText() const {
  if (!chosen_ || !container()) return {};
  const DashFormat& format = container()->read(formatProvider);
  QString out = qtext("bookings.chosen", Json::object().add("time", format.fmt_time(LooseValue(*chosen_))));
  // A late service day runs past midnight ("25:00"): the clock alone would
  // read as the small hours of the chosen day.
  if (is_booking_ymd(day_) && format.fmt_day_key(LooseValue(*chosen_)) > day_)
    out += QStringLiteral(" · ") + qtext("bookings.chosenNextDay");
  if (!slot_at_chosen()) out += QStringLiteral(" · ") + qtext("bookings.offGrid");
  return out;
}

bool BookingDialogModel::slotFullWarning() const {
  const auto* s = slot_at_chosen();
  return s && !s->available && !manual_;
}

QString BookingDialogModel::autoHint() const {
  const auto active = active_tables_by_label(floor_tables_);
  if (manual_) {
    int64_t seats = 0;
    for (const auto& t : active) {
      if (std::find(table_ids_.begin(), table_ids_.end(), t.id) != table_ids_.end()) seats += t.seats;
    }
    // The seats' count picks the sentence's plural form.
    return qtext("bookings.chooseTablesOn",
                 Json::object().add("count", seats).add("party", whole(party_).value_or(0)));
  }
  if (const auto* s = slot_at_chosen(); s && s->available) {
    std::string labels;
    for (const auto& id : s->table_ids) {
      const auto it = std::find_if(active.begin(), active.end(), [&](const api::FloorTable& t) { return t.id == id; });
      labels += (labels.empty() ? "" : " + ") + (it == active.end() ? std::string("?") : it->label);
    }
    return qtext("bookings.autoPick", Json::object().add("tables", labels));
  }
  return qtext("bookings.autoHint");
}

QVariantList BookingDialogModel::tables() const {
  QVariantList out;
  for (const auto& t : active_tables_by_label(floor_tables_)) {
    out.push_back(QVariantMap{
        {"id", qs(t.id)},
        {"label", qs(t.label)},
        {"seats", static_cast<qlonglong>(t.seats)},
        {"ticked", std::find(table_ids_.begin(), table_ids_.end(), t.id) != table_ids_.end()}});
  }
  return out;
}

void BookingDialogModel::toggleTable(const QString& id, bool on) {
  const std::string s = id.toStdString();
  table_ids_.erase(std::remove(table_ids_.begin(), table_ids_.end(), s), table_ids_.end());
  if (on) table_ids_.push_back(s);
  touched();
}

QVariantList BookingDialogModel::sections() const {
  QVariantList out{QVariantMap{{"value", ""}, {"label", qtext("bookings.anySection")}}};
  for (const auto& s : floor_sections_) out.push_back(QVariantMap{{"value", qs(s.id)}, {"label", qs(s.name)}});
  return out;
}

void BookingDialogModel::warmSection(const QString& id) {
  const auto k = avail_key(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
  if (k && container()) prefetch(*container(), bookingAvailabilityProvider, *k);
}

QString BookingDialogModel::durationHint() const {
  return QString::number(settings_ ? settings_->default_duration_minutes : 90);
}

FormFields BookingDialogModel::shown() const {
  return {{"startsAt", chosen_ ? iso_string(*chosen_) : ""},
          {"duration", duration_},
          {"party", party_},
          {"section", section_.value_or("")},
          {"tables", tables_field(manual_, table_ids_)},
          {"name", name_},
          {"phone", phone_},
          {"notes", notes_}};
}

void BookingDialogModel::put(const FormFields& fields) {
  for (const auto& [key, value] : fields) {
    if (key == "startsAt") {
      chosen_ = parse_js_date(LooseValue(value));
      custom_time_ = chosen_ ? local_hhmm(rules(), *chosen_, zone_) : "";
      if (chosen_) day_ = service_today(rules(), *chosen_, zone_);
    } else if (key == "duration") {
      duration_ = value;
    } else if (key == "party") {
      party_ = value;
    } else if (key == "section") {
      section_ = value.empty() ? std::nullopt : std::optional<std::string>(value);
    } else if (key == "tables") {
      manual_ = value != "auto";
      table_ids_.clear();
      for (size_t at = value.find(','); at != std::string::npos;) {
        const size_t next = value.find(',', at + 1);
        table_ids_.push_back(value.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
        at = next;
      }
    } else if (key == "name") {
      name_ = value;
    } else if (key == "phone") {
      phone_ = value;
    } else if (key == "notes") {
      notes_ = value;
    }
  }
}

void BookingDialogModel::changed_meanwhile(const api::BookingView& now) {
  const FormFields is = booking_fields(now);
  const SavedMeanwhile took = basis_.held_back(*this, kBookingFields, "bookings.changedElsewhere", is, shown());
  put(took.take);
  editing_ = now;
  changed_elsewhere_ = took.words;
  watch_availability();
  emit formChanged();
  // The day behind the dialog shows the saved copy too.
  invalidate(booking_prefixes());
}

void BookingDialogModel::submit() {
  if (busy() || !container()) return;
  changed_elsewhere_.clear();
  name_error_ = trimmed_text(name_).empty() ? qtext("bookings.errName") : QString();
  const std::string phone = trimmed_text(phone_);
  const auto canonical = phone.empty() ? std::nullopt : sell::canonical_phone(phone);
  phone_error_ = phone.empty() ? qtext("bookings.errPhoneRequired")
                               : (canonical ? QString() : qtext("bookings.errPhone"));
  form_error_.clear();
  emit formChanged();
  // The party and a typed duration say at their fields what they cannot be
  // (a sign or a letter dropped made "2-3" a party of 23).
  party_error_ = party_words(true);
  duration_error_ = kit::readTypedField(QString::fromStdString(duration_), kDurationBounds, {}, language()).words;
  if (!name_error_.isEmpty() || !phone_error_.isEmpty() || !party_error_.isEmpty() || !duration_error_.isEmpty()) {
    emit formChanged();
    return;
  }
  const auto party = whole(party_);
  if (!chosen_) {
    form_error_ = qtext("bookings.errSlot");
  } else if (!party || *party <= 0) {
    form_error_ = qtext("bookings.errParty");
  }
  if (!form_error_.isEmpty()) {
    emit formChanged();
    return;
  }
  const auto duration = whole(duration_);  // empty or too large: none
  const auto tables = manual_ ? std::optional<std::vector<std::string>>(table_ids_) : std::nullopt;
  const std::string name = trimmed_text(name_);
  const std::string wire_phone = canonical.value_or(phone);
  // A refusal is told once, under the form, which keeps everything typed.
  auto failed = [this](std::exception_ptr e) {
    form_error_ = error_text(e);
    emit formChanged();
  };
  auto then = [this](const api::BookingView&) { emit done(); };
  if (!editing_) {
    api::CreateBookingRequest r;
    r.branch_id = branch();
    r.duration_minutes = duration;
    r.force = force_;
    r.guest_name = name;
    r.guest_phone = wire_phone;
    r.notes = notes_.empty() ? std::nullopt : std::optional<std::string>(notes_);
    r.party_size = *party;
    r.section_id = section_;
    r.send_confirmation = send_;
    r.starts_at = *chosen_;
    r.table_ids = tables;
    for (const char* k : {"duration_minutes", "notes", "section_id", "table_ids"}) r.explicit_nulls.insert(k);
    write<api::BookingView>([r](api::DashboardApi& a) { return a.bookings().create_booking(r); }, booking_prefixes(),
                            then, WriteNotice{"bookings.created", Json::object(), false}, failed);
  } else {
    // Only what the person changed is sent (the force, their answer, always),
    // and only while the day's list still holds the booking as the form was
    // filled from it: a field someone else saved meanwhile, and this person
    // left alone, keeps their value.
    const FormFields changed = basis_.changes(shown());
    api::UpdateBookingRequest r;
    r.force = force_;
    if (changed.count("startsAt")) r.starts_at = *chosen_;
    if (changed.count("duration")) {
      r.duration_minutes = duration;
      r.explicit_nulls.insert("duration_minutes");
    }
    if (changed.count("party")) r.party_size = *party;
    if (changed.count("section")) {
      r.section_id = section_;
      r.explicit_nulls.insert("section_id");
    }
    if (changed.count("tables")) {
      r.table_ids = tables;
      r.explicit_nulls.insert("table_ids");
    }
    if (changed.count("name")) r.guest_name = name;
    if (changed.count("phone")) r.guest_phone = wire_phone;
    if (changed.count("notes")) r.notes = notes_;
    const std::string id = editing_->id;
    auto held = [this, failed](std::exception_ptr e) {
      if (const auto now = saved_elsewhere(e)) return changed_meanwhile(api::BookingView::from_json(*now));
      failed(e);
    };
    write<api::BookingView>(
        [r, id, branch = branch(), day = date_, basis = basis_.judged(shown()), changed, api = api_ptr()](api::DashboardApi& a) {
          return unless_saved_elsewhere_in(a.bookings().list_bookings(branch, day), id, booking_fields, basis, changed,
                                           [api, r, id] { return api->bookings().update_booking(r, id); });
        },
        booking_prefixes(), then, WriteNotice{"bookings.updated", Json::object(), false}, held);
  }
  emit formChanged();
}

}  // namespace palvo::app::people
