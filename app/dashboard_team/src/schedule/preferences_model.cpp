/*
 * Holds the form for one person's scheduling preferences and the history of their changes. openFor
 * has to come first: it names the person and week and empties the form, after which reload watches
 * that week's roster and the person's log. Roster answers fill the form through seed until a
 * setter calls edit, which sets dirty_ and so protects what was entered. save checks the note,
 * sends the form as one write and emits saved when it succeeds.
 */
#include "preferences_model.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"
#include "palvo/utf8.h"
#include "../shifts/shift_form.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace palvo::app::team {

FutureFamily<EmployeeKey, std::vector<api::PreferenceChange>> schedulePreferenceLogProvider(
    "schedulePreferenceLogProvider", [](Ref& ref, const EmployeeKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/employees/" + k.employee_id + "/preferences/log");
      return ref.read(apiProvider)->staff().preference_log(k.employee_id);
    });

namespace {

// Indexed by weekday number with 0 for Sunday. Numbers from outside must be checked against 0 to 6
// before they are used here.
const char* const kDayKeys[] = {"staff.sun", "staff.mon", "staff.tue", "staff.wed", "staff.thu", "staff.fri", "staff.sat"};

// An unset preference equals neither literal, so it falls through to the last line together with
// any unknown value.
std::string pref_key(const std::optional<std::string>& pref) {
  if (pref == "morning") return "kelmo.prefers_morning";
  if (pref == "evening") return "kelmo.prefers_evening";
  return "kelmo.noPreference";
}

}  // namespace

PreferencesModel::PreferencesModel(QObject* parent) : ScreenModel(parent) { use_failure_words_of(team_failure_words); }

void PreferencesModel::openFor(const QString& employeeId, const QString& weekStart) {
  employee_ = employeeId.toStdString();
  week_ = weekStart.toStdString();
  // The reset comes before refresh_reads so that the first answer finds dirty_ false and may fill
  // the form. last_seen_ has to go too, or current could still return the previous person.
  seeded_from_.clear();
  last_seen_.reset();
  pref_ = "none";
  days_.clear();
  note_.clear();
  dirty_ = tried_ = saving_ = false;
  refresh_reads();
  emit prefsChanged();
}

void PreferencesModel::reload() {
  roster_.reset();
  log_.reset();
  log_error_.clear();
  if (container() == nullptr || employee_.empty() || week_.empty() || branch().empty()) return;
  // Both ends of the range count: a week starting 2025-03-01 is read up to 2025-03-07.
  watch(scheduleRosterProvider, RosterKey{branch(), week_, add_days(week_, 6)}, [this](const AsyncValue<api::RosterView>& v) {
    if (v.has_value()) {
      roster_ = *v.value;
      for (const auto& p : roster_->staff)
        if (p.employee_id == employee_) last_seen_ = p;
      // Until the first edit the form follows each new answer.
      if (!dirty_) seed();
    }
    emit_once_read(&PreferencesModel::prefsChanged);
  });
  watch(schedulePreferenceLogProvider, EmployeeKey{employee_}, [this](const AsyncValue<std::vector<api::PreferenceChange>>& v) {
    if (v.has_value()) log_ = *v.value;
    // A failed refresh keeps the entries already held, and logState goes on saying "ready"; the
    // error shows only when no log has arrived.
    log_error_.clear();
    if (v.has_error() && !v.has_value() && !v.retrying) log_error_ = q(team_error_text(v.error, container()));
    emit_once_read(&PreferencesModel::prefsChanged);
  });
}

// The pointer leads into roster_ or last_seen_, so use it at once and do not keep it past the next
// roster answer or openFor.
const api::RosterPerson* PreferencesModel::current() const {
  if (roster_)
    for (const auto& p : roster_->staff)
      if (p.employee_id == employee_) return &p;
  return last_seen_ ? &*last_seen_ : nullptr;
}

// A person not found leaves the fields as they are. The note starts empty each time because it
// belongs to a single change, not to the person.
void PreferencesModel::seed() {
  const auto* p = current();
  if (p == nullptr) return;
  // The value is read only after one of the comparisons has matched, so an unset preference is
  // never dereferenced; it becomes "none".
  pref_ = p->pref_time == "morning" || p->pref_time == "evening" ? *p->pref_time : "none";
  days_.clear();
  for (int64_t d : p->cant_work_days) days_.insert(static_cast<int>(d));
  note_.clear();
}

QString PreferencesModel::title() const {
  const auto* p = current();
  return qtext("kelmo.prefsTitle", Json::object().add("name", isolate(p ? p->name : "")));
}

QString PreferencesModel::subtitle() const {
  const auto* p = current();
  return qtext(p && p->prefs_set_by == "manager" ? "kelmo.prefsByManager" : "kelmo.prefsByEmployee");
}

QVariantList PreferencesModel::prefOptions() const {
  return {QVariantMap{{"value", "none"}, {"label", qtext("kelmo.noPreference")}},
          QVariantMap{{"value", "morning"}, {"label", qtext("kelmo.prefers_morning")}},
          QVariantMap{{"value", "evening"}, {"label", qtext("kelmo.prefers_evening")}}};
}

QVariantList PreferencesModel::days() const {
  QVariantList out;
  // Only the display order starts at Saturday; "day" keeps the Sunday-based number that toggleDay
  // expects.
  for (int d : kWeekFromSaturday) out.append(QVariantMap{{"day", d}, {"label", qtext(kDayKeys[d])}, {"on", days_.count(d) > 0}});
  return out;
}

QString PreferencesModel::noteError() const {
  // The error stays hidden until the first attempt to save and then follows the typing. The length
  // is not taken in bytes: 300 Arabic letters fill 600 bytes and still pass.
  if (!tried_ || utf8::length(note_) <= 300) return {};
  return qtext("kelmo.errNoteLong");
}

void PreferencesModel::edit() {
  dirty_ = true;
  emit prefsChanged();
}

void PreferencesModel::setPref(const QString& pref) {
  const std::string p = pref.toStdString();
  if (p != "none" && p != "morning" && p != "evening") return;
  pref_ = p;
  edit();
}

void PreferencesModel::toggleDay(int day) {
  if (day < 0 || day > 6) return;
  // erase returns 0 when the day was not in the set, and only then is it added.
  if (!days_.erase(day)) days_.insert(day);
  edit();
}

void PreferencesModel::setNote(const QString& note) {
  note_ = note.toStdString();
  edit();
}

void PreferencesModel::save() {
  // saving_ turns away a second call while the first write is still pending.
  if (saving_ || container() == nullptr || employee_.empty()) return;
  // Must be set before noteError is asked, since that answers with nothing until a save has been
  // tried.
  tried_ = true;
  if (!noteError().isEmpty()) {
    emit prefsChanged();
    return;
  }
  api::Preferences body;
  body.cant_work_days.assign(days_.begin(), days_.end());
  const std::string note = trim(note_);
  if (!note.empty()) body.note = note;
  if (pref_ != "none") body.pref_time = pref_;
  // A blank note and the choice "none" leave their fields unset above; naming both here marks them
  // as nulls to send, so choosing no preference can clear an earlier one.
  body.explicit_nulls = {"note", "pref_time"};
  saving_ = true;
  emit prefsChanged();
  // Both outcomes must clear saving_, or the form would refuse every later save. dirty_ stays set,
  // so the form keeps the entered values until openFor is called again.
  write<Done>(worded(api().staff().put_employee_preferences(body, employee_), team_words(container())), {kStaffPath},
              [this](const Done&) {
                saving_ = false;
                emit prefsChanged();
                emit saved();
              },
              WriteNotice{"kelmo.prefsSaved"}, [this](std::exception_ptr) {
                saving_ = false;
                emit prefsChanged();
              });
}

QString PreferencesModel::logState() const {
  if (log_) return QStringLiteral("ready");
  return log_error_.isEmpty() ? QStringLiteral("loading") : QStringLiteral("error");
}

QVariantList PreferencesModel::log() const {
  QVariantList out;
  if (!log_) return out;
  std::optional<DashFormat> format;
  // If the formatter cannot be read, the entries are still listed, with a dash in place of the
  // date.
  try {
    if (container() != nullptr) format = container()->read(formatProvider);
  } catch (const std::exception&) {
  }
  for (const auto& c : *log_) {
    const std::string who = c.source == "manager" ? text("kelmo.prefsChangedBy", Json::object().add("name", c.changed_by_name.value_or("")))
                                                   : text("kelmo.prefsChangedByEmployee");
    std::vector<std::string> parts{text(pref_key(c.pref_time))};
    // Day numbers outside 0 to 6 are skipped, as they would index past kDayKeys.
    std::string names;
    for (int64_t d : c.cant_work_days)
      if (d >= 0 && d <= 6) names += (names.empty() ? "" : " ") + text(kDayKeys[d]);
    if (!names.empty()) parts.push_back(names);
    if (c.note && !c.note->empty()) parts.push_back(*c.note);
    // The preference always comes first, so the line is never without a part. A morning preference
    // with Sunday and Monday blocked and the note "exam" gives three parts, the two day names
    // sharing one.
    std::string line;
    for (const auto& p : parts) line += (line.empty() ? "" : " \u00b7 ") + p;
    // The business day of the change.
    const std::string when = format ? format->fmt_date(LooseValue(c.created_at)) : std::string("—");
    out.append(QVariantMap{{"who", q(who)}, {"when", q(when)}, {"line", q(line)}});
  }
  return out;
}

}  // namespace palvo::app::team
