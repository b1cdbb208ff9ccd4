#include "bookings/booking_rules_model.h"
#include "palvo/numbers.h"
#include "palvo/app/kit/number_readers.h"
#include "palvo/app/kit/number_readers.h"
#include "shared/settings_text.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace palvo::app::settings {

namespace {

const char* kBookingRulesPath = "/bookings/settings";
int64_t* whole(api::BookingSettings& s, const QString& key) {
  if (key == "default_duration_minutes") return &s.default_duration_minutes;
  if (key == "min_party") return &s.min_party;
  if (key == "max_party") return &s.max_party;
  if (key == "lead_time_minutes") return &s.lead_time_minutes;
  if (key == "horizon_days") return &s.horizon_days;
  if (key == "hold_minutes") return &s.hold_minutes;
  return nullptr;
}
std::optional<int64_t>* optional_rule(api::BookingSettings& s, const QString& key) {
  if (key == "auto_no_show_minutes") return &s.auto_no_show_minutes;
  if (key == "reminder_lead_minutes") return &s.reminder_lead_minutes;
  if (key == "max_covers_per_slot") return &s.max_covers_per_slot;
  return nullptr;
}

constexpr int64_t kMostTyped = 999999;  // six digits

}  // namespace

FutureProvider<api::BookingSettings> bookingRulesProvider("bookingRulesProvider", [](Ref& ref) {
  const std::string branch = ref.key();
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kBookingRulesPath));
  return ref.read(apiProvider)->bookings().get_booking_settings(branch);
});

void BookingBranchesModel::reload() {
  own_ = container()->read(ownScopeBranchProvider);
  // Watched: a branch list that could not be read is told, never offered empty.
  watch(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    branches_.clear();
    if (v.has_value() && *v.value) {
      for (const auto& b : **v.value) {
        if (b.selling() && (!own_ || b.id == *own_)) branches_.push_back(b);
      }
    }
    emit_once_read(&BookingBranchesModel::branchesChanged);
  });
}

QVariantList BookingBranchesModel::branches() const {
  QVariantList out;
  for (const auto& b : branches_) out.push_back(QVariantMap{{"value", qs(b.id)}, {"label", qs(b.name)}});
  return out;
}

QString BookingBranchesModel::scopeBranch() const {
  for (const auto& b : branches_)
    if (b.id == branch()) return qs(b.id);
  return {};
}

void BookingBranchesModel::warmRules(const QString& branch_id) {
  if (attached() && !branch_id.isEmpty()) prefetch(*container(), bookingRulesProvider, branch_id.toStdString());
}

void BookingRulesModel::reload() {
  working_.reset();
  unreadable_.clear();
  typed_.clear();
  clear_edited();
  emit_once_read(&BookingRulesModel::formChanged);
  if (branch().empty()) return;
  watch(bookingRulesProvider, branch(), [this](const AsyncValue<api::BookingSettings>& v) {
    if (!v.has_value() || v.has_error()) return;
    // A record that arrives after the first edit does not overwrite the edits.
    if (working_ && FormModel::edited()) return;
    working_ = *v.value;
    emit_once_read(&BookingRulesModel::formChanged);
  });
}

template <typename F>
void BookingRulesModel::edit(F change, std::initializer_list<std::string> fields) {
  if (!working_) return;
  mark_edited();
  for (const auto& f : fields) mark_edited(f);
  change(*working_);
  emit formChanged();
}

QVariantMap BookingRulesModel::numbers() const {
  QVariantMap out;
  if (!working_) return out;
  api::BookingSettings s = *working_;
  for (const char* k : {"default_duration_minutes", "min_party", "max_party", "lead_time_minutes", "horizon_days", "hold_minutes"}) {
    out.insert(k, QVariant::fromValue<qlonglong>(*whole(s, k)));
  }
  for (const char* k : {"auto_no_show_minutes", "reminder_lead_minutes", "max_covers_per_slot"}) {
    const auto* v = optional_rule(s, k);
    out.insert(k, *v ? QVariant::fromValue<qlonglong>(**v) : QVariant());
  }
  return out;
}

QVariantMap BookingRulesModel::numberTexts() const {
  QVariantMap out;
  const QVariantMap shown = numbers();
  for (auto it = shown.begin(); it != shown.end(); ++it) {
    const auto typed = typed_.find(it.key().toStdString());
    out.insert(it.key(), typed != typed_.end() ? qs(typed->second)
                         : it.value().isValid() ? QString::number(it.value().toLongLong())
                                                : QString());
  }
  return out;
}

QVariantList BookingRulesModel::hours() const {
  QVariantList out;
  for (int dow = 0; dow < 7; ++dow) {
    QVariantMap day{{"dow", dow}, {"on", false}, {"open", QString()}, {"close", QString()}};
    if (working_) {
      for (const auto& h : working_->hours) {
        if (h.dow != dow) continue;
        day = {{"dow", dow}, {"on", true}, {"open", qs(h.open)}, {"close", qs(h.close)}};
      }
    }
    out.push_back(day);
  }
  return out;
}

QStringList BookingRulesModel::blackouts() const {
  QStringList out;
  if (working_) {
    for (const auto& d : working_->blackout_dates) out << qs(d);
  }
  return out;
}

void BookingRulesModel::setSwitch(const QString& key, bool on) {
  edit([&](api::BookingSettings& s) { (key == "require_otp" ? s.require_otp : s.enabled) = on; });
}

void BookingRulesModel::setSlot(int minutes) {
  if (minutes != 15 && minutes != 30 && minutes != 60) return;
  edit([&](api::BookingSettings& s) { s.slot_minutes = minutes; });
}

void BookingRulesModel::setNumber(const QString& key, const QVariant& value) {
  const std::string typed = key.toStdString();
  if (value.typeId() == QMetaType::Double && std::isnan(value.toDouble())) {
    // The box says why at the field; the number it last read is not what it
    // shows. The rules are left as they are (a form sent back to the boxes
    // would take the draft out of the one being typed in).
    if (!working_) return;
    mark_edited();
    mark_edited(typed);
    unreadable_.insert(typed);
    set_error(typed, "bookings.errWhole");
    emit formChanged();
    return;
  }
  unreadable_.erase(typed);
  typed_.erase(typed);
  bool ok = value.isValid() && !value.isNull();
  const double d = ok ? value.toDouble(&ok) : 0;
  ok = ok && std::isfinite(d);
  const int64_t n = ok ? palvo::numbers::to_units(d).value_or(0) : 0;
  const std::string field = key.toStdString();
  // The party limits are judged together: changing one clears both marks.
  const bool party = field == "min_party" || field == "max_party";
  edit(
      [&](api::BookingSettings& s) {
        if (int64_t* w = whole(s, key)) *w = n;  // cleared: 0
        if (auto* o = optional_rule(s, key)) *o = ok ? std::optional<int64_t>(n) : std::nullopt;  // cleared: off
      },
      {field, party ? std::string("min_party") : field, party ? std::string("max_party") : field});
}

void BookingRulesModel::setDay(int dow, bool open) {
  if (dow < 0 || dow > 6) return;
  const std::string day = "hours-" + std::to_string(dow);
  edit([&](api::BookingSettings& s) {
    auto& h = s.hours;
    h.erase(std::remove_if(h.begin(), h.end(), [dow](const auto& e) { return e.dow == dow; }), h.end());
    // A day ticked again opens from noon to 11 pm, not at its earlier times.
    if (open) h.push_back({.close = "23:00", .dow = dow, .open = "12:00"});
    std::stable_sort(h.begin(), h.end(), [](const auto& a, const auto& b) { return a.dow < b.dow; });
  }, {day + "-open", day + "-close"});
}

void BookingRulesModel::setDayTime(int dow, bool closing, const QString& hhmm) {
  // The typed text is stored as it stands; the save checks the time.
  edit(
      [&](api::BookingSettings& s) {
        for (auto& e : s.hours) {
          if (e.dow == dow) (closing ? e.close : e.open) = hhmm.toStdString();
        }
      },
      {"hours-" + std::to_string(dow) + (closing ? "-close" : "-open")});
}

void BookingRulesModel::setNumberText(const QString& key, const QString& text) {
  if (text.trimmed().isEmpty()) return setNumber(key, QVariant());
  // The digits typed, by the kit's reader: a fraction, a sign below nothing
  // or a seventh digit is no rule of the box's, and rounding it (2.5 to 3)
  // would store a number nobody typed.
  const auto v = ::palvo::kit::dash_parse_number(text);
  if (!v || *v != std::floor(*v) || *v < 0 || *v > static_cast<double>(kMostTyped)) {
    if (working_) typed_[key.toStdString()] = text.toStdString();
    return setNumber(key, std::numeric_limits<double>::quiet_NaN());
  }
  setNumber(key, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(*v)));
}

QString BookingRulesModel::today() const {
  if (!attached()) return {};
  const WallClock now = container()->read(formatProvider).cairo_now();
  return QString::asprintf("%04d-%02d-%02d", now.year, now.month, now.day);
}

void BookingRulesModel::retry() {
  if (attached() && !branch().empty()) container()->invalidate(bookingRulesProvider, branch());
}

bool BookingRulesModel::addBlackout(const QString& ymd) {
  if (!working_ || ymd.size() != 10) return false;
  const std::string d = ymd.toStdString();
  auto& list = working_->blackout_dates;
  if (std::find(list.begin(), list.end(), d) != list.end()) return false;
  edit([&](api::BookingSettings& s) {
    s.blackout_dates.push_back(d);
    std::sort(s.blackout_dates.begin(), s.blackout_dates.end());
  });
  return true;
}

void BookingRulesModel::removeBlackout(const QString& ymd) {
  edit([&](api::BookingSettings& s) {
    auto& l = s.blackout_dates;
    l.erase(std::remove(l.begin(), l.end(), ymd.toStdString()), l.end());
  });
}

// A number the fields cannot hold: outside the six digits they take, or a
// text that reads as no number (the rule it showed before would be sent
// instead). Every other rule (party limits, the covers cap, the hours) is
// the service's, and its refusal is shown.
bool BookingRulesModel::check() {
  clear_errors();
  api::BookingSettings s = *working_;
  for (const char* k : {"default_duration_minutes", "min_party", "max_party", "lead_time_minutes", "horizon_days", "hold_minutes"}) {
    const int64_t v = *whole(s, k);
    if (v < 0 || v > kMostTyped) set_error(k, "bookings.errWhole");
  }
  for (const char* k : {"auto_no_show_minutes", "reminder_lead_minutes", "max_covers_per_slot"}) {
    const auto& v = *optional_rule(s, k);
    if (v && (*v < 0 || *v > kMostTyped)) set_error(k, "bookings.errWhole");
  }
  for (const auto& k : unreadable_) set_error(k, "bookings.errWhole");
  return !has_errors();
}

void BookingRulesModel::save() {
  if (saving() || !working_ || branch().empty()) return;
  if (!check()) {
    emit refused();
    return;
  }
  api::BookingSettings body = *working_;
  body.branch_id = branch();
  // The three rules that may be off are always sent, as null when off.
  body.explicit_nulls = {"auto_no_show_minutes", "reminder_lead_minutes", "max_covers_per_slot"};
  run_steps({{"save",
              [this, body] {
                return api().bookings().put_booking_settings(body).then([](const api::BookingSettings&) { return Done{}; });
              },
              {"/bookings", "/floor"}}},
            [this] {
              clear_edited();
              emit saved();
            },
            WriteNotice{});
}

}  // namespace palvo::app::settings
