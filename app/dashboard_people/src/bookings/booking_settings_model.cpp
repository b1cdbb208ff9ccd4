/*
 * Holds a working JSON copy of one branch's booking settings, which the form reads and edits, and
 * sends it back on save. A read fills the copy only while nothing has been edited; from the first
 * edit on, later reads leave it alone until the entries are discarded. Edits go through set(),
 * which replaces one top-level key, marks the form as touched and signals the change. Text that is
 * no valid number stays in the copy as a string, and that blocks saving until it is corrected. The
 * typed settings object is built from the copy only at the moment of saving.
 */
#include "booking_settings_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/numbers.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"

#include <QLocale>

#include <algorithm>
#include <charconv>

namespace palvo::app::people {

namespace {

// Numbers that may be unset: an emptied field becomes null here, where the other numbers become 0.
// to_send() goes through the same list to mark the unset ones.
const char* const kOptional[] = {"auto_no_show_minutes", "reminder_lead_minutes", "max_covers_per_slot"};

bool optional_number(const std::string& key) {
  return std::any_of(std::begin(kOptional), std::end(kOptional), [&](const char* k) { return key == k; });
}

// Points into the object itself, so set() can overwrite the value in place; null means the key is
// absent and has to be added.
Json* slot_of(Json& object, const std::string& key) {
  return object.find(key);
}

}  // namespace

BookingSettingsModel::BookingSettingsModel(QObject* parent) : FormModel(parent) {
  use_failure_words(&sell::sell_error_text);
  // Nothing is read without the right to read bookings: read once the rights arrive or change.
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
}

// Also the list of keys setNumber() accepts, and the one numbers() and numberErrors() walk.
// numberFields() keeps its own table of the same keys, so a new number must be added to both.
QStringList BookingSettingsModel::numberKeys() const {
  return {"default_duration_minutes", "min_party",    "max_party",           "lead_time_minutes",
          "horizon_days",             "hold_minutes", "auto_no_show_minutes", "reminder_lead_minutes",
          "max_covers_per_slot"};
}

QVariantList BookingSettingsModel::numberFields() const {
  // Each number's label, and the hint of those that need one.
  static const std::pair<const char*, std::pair<const char*, const char*>> kTexts[] = {
      {"default_duration_minutes", {"bookings.defaultDuration", nullptr}},
      {"min_party", {"bookings.minParty", nullptr}},
      {"max_party", {"bookings.maxParty", "bookings.maxPartyHint"}},
      {"lead_time_minutes", {"bookings.leadTime", "bookings.leadTimeHint"}},
      {"horizon_days", {"bookings.horizon", nullptr}},
      {"hold_minutes", {"bookings.hold", "bookings.holdHint"}},
      {"auto_no_show_minutes", {"bookings.autoNoShow", "bookings.autoNoShowHint"}},
      {"reminder_lead_minutes", {"bookings.reminder", "bookings.reminderHint"}},
      {"max_covers_per_slot", {"bookings.coversCap", "bookings.coversCapHint"}},
  };
  QVariantList out;
  for (const auto& [key, texts] : kTexts) {
    // Only the text keys are static; the words are looked up on each call.
    out.push_back(QVariantMap{{"key", QString(key)},
                              {"label", qtext(texts.first)},
                              {"hint", texts.second ? qtext(texts.second) : QString()}});
  }
  return out;
}

bool BookingSettingsModel::canSave() const {
  return working_.has_value() && !busy() && numberErrors().isEmpty();
}

QString BookingSettingsModel::today() const {
  if (!container()) return {};
  return QString::fromStdString(service_today(*container()->read(zoneRulesProvider),
                                              container()->read(formatProvider).now(),
                                              container()->read(activeTimezoneProvider)));
}

void BookingSettingsModel::reload() {
  if (branch().empty() || !can(cap::bookings_read)) return;
  watch(bookingSettingsProvider, branch(), [this](const AsyncValue<api::BookingSettings>& v) {
    // An error is told only when there is nothing else to show: no value, no read under way and no
    // working copy. A failed refresh behind a filled form stays silent.
    load_error_ = v.has_error() && !v.has_value() && !v.is_loading() && !working_ ? error_text(v.error) : QString();
    if (v.has_value() && !touched_) {
      const Json j = v.value->to_json();
      const std::string text = json::write(j);
      // The same settings delivered again leave the working copy as it is; only a different text
      // replaces it.
      if (text != loaded_text_) {
        loaded_text_ = text;
        working_ = j;
      }
    }
    emit_once_read(&BookingSettingsModel::formChanged);
  });
}

// Clearing loaded_text_ matters as much as clearing working_: if the next read brought the same
// settings, their text would match the old one and the form would stay empty.
void BookingSettingsModel::discard_entries() {
  touched_ = false;
  working_.reset();
  loaded_text_.reset();
  picked_.clear();
  emit formChanged();
  refresh_reads();
}

void BookingSettingsModel::retry() {
  if (container() && !branch().empty()) container()->invalidate(bookingSettingsProvider, branch());
}

bool BookingSettingsModel::flag(const char* key) const {
  if (!working_) return false;
  const Json* v = working_->find(key);
  return v && v->is_bool() && v->as_bool();
}

int BookingSettingsModel::slotMinutes() const {
  if (!working_) return 0;
  const Json* v = working_->find("slot_minutes");
  return v && v->is_number() ? static_cast<int>(v->as_i64().value_or(0)) : 0;
}

QVariantMap BookingSettingsModel::numbers() const {
  QVariantMap out;
  for (const auto& k : numberKeys()) {
    const Json* v = working_ ? working_->find(k.toStdString()) : nullptr;
    // Strings are shown too, so that a rejected entry such as "12x" stays in its field as typed.
    out.insert(k, v && (v->is_number() || v->is_string()) ? QString::fromStdString(v->text()) : QString());
  }
  return out;
}

QVariantMap BookingSettingsModel::numberErrors() const {
  QVariantMap out;
  for (const auto& k : numberKeys()) {
    const Json* v = working_ ? working_->find(k.toStdString()) : nullptr;
    // setNumber() stores accepted entries as numbers, so only a value still held as a string can
    // be in error. It is read again here by the same rule to get the words in the current
    // language.
    if (v == nullptr || !v->is_string()) continue;
    const QString words =
        kit::readTypedField(QString::fromStdString(v->text()), {0, std::nullopt, 0, true}, {}, language()).words;
    if (!words.isEmpty()) out.insert(k, words);
  }
  return out;
}

// Does nothing before the first read has filled the copy. Setting touched_ is what keeps a later
// read from overwriting the edit.
void BookingSettingsModel::set(const std::string& key, Json value) {
  if (!working_) return;
  touched_ = true;
  if (Json* slot = slot_of(*working_, key))
    *slot = std::move(value);
  else
    working_->add(key, std::move(value));
  emit formChanged();
}

void BookingSettingsModel::setFlag(const QString& key, bool on) {
  if (key == "enabled" || key == "require_otp") set(key.toStdString(), on);
}

void BookingSettingsModel::setNumber(const QString& key, const QString& text) {
  const std::string k = key.toStdString();
  if (!numberKeys().contains(key)) return;
  const std::string t = text.trimmed().toStdString();
  // Clearing "reminder_lead_minutes" stores null, while clearing "min_party" stores 0.
  if (t.empty()) {
    set(k, optional_number(k) ? Json() : Json(0));
    return;
  }
  // A whole number of 0 or more by the kit's rule; any other text stays as
  // typed, and its field says why it is none.
  const kit::TypedField read = kit::readTypedField(text, {0, std::nullopt, 0, true}, {}, language());
  if (!read.taken() || !read.value) {
    set(k, Json(t));
    return;
  }
  set(k, Json(*palvo::numbers::to_units(*read.value)));
}

void BookingSettingsModel::setSlot(int minutes) {
  set("slot_minutes", Json(static_cast<int64_t>(minutes)));
}

std::vector<Json> BookingSettingsModel::hour_entries() const {
  std::vector<Json> out;
  const Json* v = working_ ? working_->find("hours") : nullptr;
  if (v && v->is_array()) {
    for (const Json& e : v->items()) out.push_back(e);
  }
  return out;
}

// Drops every entry of that day, duplicates included, then adds the new one if given; without one
// the day is closed. With days 1, 3 and 5 stored, replacing 3 gives 1, 5, 3, which the sort turns
// back into 1, 3, 5.
void BookingSettingsModel::set_hours(int dow, std::optional<Json> entry) {
  std::vector<Json> list;
  for (const Json& e : hour_entries()) {
    const Json* d = e.find("dow");
    if (!(d && d->as_i64() == dow)) list.push_back(e);
  }
  if (entry) {
    list.push_back(*entry);
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      const Json* da = a.find("dow");
      const Json* db = b.find("dow");
      return (da ? da->as_i64().value_or(0) : 0) < (db ? db->as_i64().value_or(0) : 0);
    });
  }
  Json arr = Json::array();
  for (auto& e : list) arr.push(std::move(e));
  set("hours", std::move(arr));
}

QVariantList BookingSettingsModel::hours() const {
  QVariantList out;
  const QLocale locale(lang() == "ar" ? QStringLiteral("ar") : QStringLiteral("en_GB"));
  // Kept in a local because the entry pointer below points into this copy.
  const auto entries = hour_entries();
  for (int dow = 0; dow < 7; ++dow) {
    const Json* entry = nullptr;
    for (const Json& e : entries) {
      const Json* d = e.find("dow");
      if (d && d->as_i64() == dow) entry = &e;  // the last one when several have it
    }
    auto text = [&](const char* k) {
      const Json* v = entry ? entry->find(k) : nullptr;
      return v && v->is_string() ? QString::fromStdString(v->text()) : QString();
    };
    // Days here run from 0 for Sunday to 6, while QLocale counts Monday as 1 and Sunday as 7, so 0
    // is passed as 7. A day counts as open when it has an entry at all.
    out.push_back(QVariantMap{{"dow", dow},
                              {"name", locale.dayName(dow == 0 ? 7 : dow, QLocale::LongFormat)},
                              {"open", entry != nullptr},
                              {"opens", text("open")},
                              {"closes", text("close")}});
  }
  return out;
}

// Closing removes the entry and its times with it, so a day opened again starts from 12:00 to
// 23:00.
void BookingSettingsModel::setDayOpen(int dow, bool open) {
  if (dow < 0 || dow > 6) return;
  if (!open) {
    set_hours(dow, std::nullopt);
    return;
  }
  Json e = Json::object();
  e.add("dow", dow);
  e.add("open", "12:00");
  e.add("close", "23:00");
  set_hours(dow, e);
}

// Replaces the whole entry, so giving times to a closed day also opens it.
void BookingSettingsModel::setDayTimes(int dow, const QString& open, const QString& close) {
  if (dow < 0 || dow > 6) return;
  Json e = Json::object();
  e.add("dow", dow);
  e.add("open", open.toStdString());
  e.add("close", close.toStdString());
  set_hours(dow, e);
}

QStringList BookingSettingsModel::blackouts() const {
  QStringList out;
  const Json* v = working_ ? working_->find("blackout_dates") : nullptr;
  if (v && v->is_array()) {
    for (const Json& e : v->items()) {
      if (e.is_string()) out << QString::fromStdString(e.text());
    }
  }
  return out;
}

void BookingSettingsModel::setPickedDate(const QString& d) {
  // Days before the service day cannot be picked.
  if (!d.isEmpty() && (!is_booking_ymd(d.toStdString()) || d < today())) return;
  picked_ = d.toStdString();
  emit formChanged();
}

bool BookingSettingsModel::canAddBlackout() const {
  return working_ && !picked_.empty() && !blackouts().contains(QString::fromStdString(picked_));
}

void BookingSettingsModel::addBlackout() {
  if (!canAddBlackout()) return;
  QStringList list = blackouts();
  list << QString::fromStdString(picked_);
  list.sort();
  Json arr = Json::array();
  for (const auto& d : list) arr.push(d.toStdString());
  // Cleared before set(), whose signal makes the view read the pick again.
  picked_.clear();
  set("blackout_dates", std::move(arr));
}

void BookingSettingsModel::removeBlackout(const QString& date) {
  QStringList list = blackouts();
  list.removeAll(date);
  Json arr = Json::array();
  for (const auto& d : list) arr.push(d.toStdString());
  set("blackout_dates", std::move(arr));
}

api::BookingSettings BookingSettingsModel::to_send() const {
  // Throws the reader's refusal when a value has the wrong type.
  api::BookingSettings s = api::BookingSettings::from_json(*working_);
  for (const char* k : kOptional) {
    const Json* v = working_->find(k);
    // An absent key and a null one are treated alike: both mean the number is unset.
    if (v == nullptr || v->is_null()) s.explicit_nulls.insert(k);
  }
  return s;
}

void BookingSettingsModel::save() {
  if (!canSave()) return;
  Future<api::BookingSettings> call;
  // to_send() can throw before any request exists. Turning that into a failed future lets write()
  // handle it the same way as a refused request.
  try {
    const api::BookingSettings s = to_send();
    call = api().bookings().put_booking_settings(s);
  } catch (...) {
    call = Future<api::BookingSettings>::failed(std::current_exception());
  }
  write<api::BookingSettings>(std::move(call), booking_prefixes(), [this](const api::BookingSettings&) { emit saved(); },
                              WriteNotice{"common.savedChanges", Json::object()});
  // canSave() depends on busy(), so it has to be read again once the write has been handed over.
  emit formChanged();
}

}  // namespace palvo::app::people
