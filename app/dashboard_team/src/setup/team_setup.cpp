/*
 * Turns raw values into what the team setup wizard shows and sends: pasted map text into a branch
 * pin, attendance settings into an editable rule set, employees and shifts into summary rows.
 * Pasted text goes through parse_pin, which normalises it, turns away short links and lets
 * pin_numbers find the two coordinates; BranchPinRow then holds the pin and radius until save_body
 * writes them out. SetupRules::from and full_body are the two ends of the rules' round trip, and
 * the pay examples run on the figures example() supplies.
 */
#include "team_setup.h"
#include "palvo/numbers.h"
#include "palvo/text.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/team/team_text.h"
#include "../shared/time_range.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace palvo::app::team {

SetupStep first_open_step(const SetupProgress& p) {
  for (SetupStep step : kSetupSteps)
    if (!p.is_done(step)) return step;
  return SetupStep::rules;
}

// ---- pins ---------------------------------------------------------------------------------------------

namespace {

// The search resumes after the inserted text, so a `to` that contains `from` cannot loop. `from`
// must not be empty, since an empty one matches at every position.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The casts matter: std::isspace is undefined for negative values, which UTF-8 bytes can be where
// char is signed. All-blank text gives an empty string.
std::string setup_trim(const std::string& t) {
  size_t a = 0, b = t.size();
  while (a < b && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1]))) --b;
  return t.substr(a, b - a);
}

std::string lower(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

bool valid_utf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // `n` is the number of continuation bytes the lead byte announces, read from its high bits.
    size_t n = 0;
    if (c < 0x80) n = 0;
    else if ((c >> 5) == 0x6) n = 1;
    else if ((c >> 4) == 0xE) n = 2;
    else if ((c >> 3) == 0x1E) n = 3;
    else return false;
    // A sequence cut off by the end of the text: a two-byte lead as the last byte has i + 1 ==
    // size and is refused before s[i + k] is read.
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += n + 1;
  }
  return true;
}

// Percent-decoded, or none for a malformed escape or bytes that are not UTF-8.
std::optional<std::string> percent_decoded(const std::string& t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '%') {
      out += t[i];
      continue;
    }
    // Both hex digits are checked before std::stoi, which throws on text without digits. "%2" at
    // the end fails on length alone.
    if (i + 2 >= t.size() || !std::isxdigit(static_cast<unsigned char>(t[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(t[i + 2])))
      return std::nullopt;
    out += static_cast<char>(std::stoi(t.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  // Checked once the whole text is decoded, because one character may be spread over several
  // escapes.
  if (!valid_utf8(out)) return std::nullopt;
  return out;
}

// Rounds to six decimals, about a tenth of a metre of latitude: 30.04441961 becomes 30.04442.
// Exact halves go up, for negative values too.
double round6(double x) { return std::floor(x * 1000000.0 + 0.5) / 1000000.0; }

// Reading a pin's coordinates out of pasted text, one pass per place it can
// start: a coordinate is an optional '-', one to three digits and an
// optional fraction.
struct PinScan {
  // A borrowed view: the spans that pair() hands out point into this text and must not outlive it.
  std::string_view t;

  // Any index may be asked about; past the end the answer is false, so the scanning loops need no
  // bounds check of their own.
  bool digit(size_t i) const { return i < t.size() && t[i] >= '0' && t[i] <= '9'; }
  bool blank(size_t i) const { return i < t.size() && palvo::text::is_ascii_space(t[i]); }
  // The coordinate at `i`: its end, or none.
  std::optional<size_t> number(size_t i) const {
    if (i < t.size() && t[i] == '-') ++i;
    // Counting starts after the sign, so '-' does not use up one of the three digits. "1234" stops
    // after "123", and the separator expected next then fails on the '4'.
    const size_t start = i;
    while (i - start < 3 && digit(i)) ++i;
    if (i == start) return std::nullopt;
    // The point belongs to the number only when a digit follows; "30." ends before it.
    if (i < t.size() && t[i] == '.' && digit(i + 1)) {
      ++i;
      while (digit(i)) ++i;
    }
    return i;
  }
  // Moves `i` past the word only on a match. `i` may equal the text's length but not exceed it, as
  // string_view::compare throws beyond that.
  bool literal(size_t& i, std::string_view word) const {
    if (t.compare(i, word.size(), word) != 0) return false;
    i += word.size();
    return true;
  }
  // Two coordinates from `i`, the second after `between`; true and the pair's spans when they read.
  template <class Between>
  bool pair(size_t i, Between between, std::string_view& a, std::string_view& b, size_t* end = nullptr) const {
    // `between` gets the position after the first number and must move it to the start of the
    // second. The outputs are written only once both numbers have read, so a failed try leaves
    // them alone.
    const auto first = number(i);
    if (!first) return false;
    size_t j = *first;
    if (!between(j)) return false;
    const auto second = number(j);
    if (!second) return false;
    a = t.substr(i, *first - i);
    b = t.substr(j, *second - j);
    if (end) *end = *second;
    return true;
  }
  // Optional blanks, a ',', optional blanks.
  bool comma(size_t& j) const {
    while (blank(j)) ++j;
    if (j >= t.size() || t[j] != ',') return false;
    ++j;
    while (blank(j)) ++j;
    return true;
  }
};

// The first place the link shapes name a pin: "!3d<lat>!4d<lng>", a
// "q=", "ll=" (and the like) parameter, "geo:<lat>,<lng>", "@<lat>,<lng>",
// or the text being just "<lat>, <lng>" or "<lat> <lng>".
std::optional<std::pair<std::string_view, std::string_view>> pin_numbers(std::string_view t) {
  const PinScan s{t};
  std::string_view a, b;
  // The shapes are tried in a fixed order and the first that reads wins. A place link can carry
  // both the place after "!3d" and the map view's centre after '@', so "!3d" has to come first. A
  // marker without a pair behind it just moves the search on.
  for (size_t at = t.find("!3d"); at != std::string_view::npos; at = t.find("!3d", at + 1)) {
    if (s.pair(at + 3, [&](size_t& j) { return s.literal(j, "!4d"); }, a, b)) return std::pair{a, b};
  }
  // A key counts only directly after '?' or '&', so "ll=" is not found inside "sll=".
  for (size_t at = t.find_first_of("?&"); at != std::string_view::npos; at = t.find_first_of("?&", at + 1)) {
    for (const std::string_view key : {"q=", "query=", "ll=", "destination=", "daddr=", "center=", "sll="}) {
      size_t j = at + 1;
      if (!s.literal(j, key)) continue;
      const auto comma = [&](size_t& k) { return s.comma(k); };
      // A second cursor, because literal() moves the one it is given; `j` stays at the value's
      // start for the plain try below. This reads "q=loc:30.1,31.2".
      size_t loc = j;
      if (s.literal(loc, "loc:") && s.pair(loc, comma, a, b)) return std::pair{a, b};
      if (s.pair(j, comma, a, b)) return std::pair{a, b};
    }
  }
  // Position 4 is just past "geo:", which has to open the text.
  if (t.rfind("geo:", 0) == 0 && s.pair(4, [&](size_t& j) { return s.comma(j); }, a, b)) return std::pair{a, b};
  for (size_t at = t.find('@'); at != std::string_view::npos; at = t.find('@', at + 1)) {
    if (s.pair(at + 1, [&](size_t& j) { return s.literal(j, ","); }, a, b)) return std::pair{a, b};
  }
  size_t end = 0;
  const auto apart = [&](size_t& j) {
    // comma() skips blanks even when it then finds no ',', so it runs on a copy. For "30.1 31.2"
    // the copy fails at the '3' while `j` still stands on the blank, which then serves as the
    // separator.
    size_t k = j;
    if (s.comma(k)) {
      j = k;
      return true;
    }
    if (!s.blank(j)) return false;
    while (s.blank(j)) ++j;
    return true;
  };
  // Bare numbers must fill the whole text, so "30.1, 31.2 km" is no pin.
  if (s.pair(0, apart, a, b, &end) && end == t.size()) return std::pair{a, b};
  return std::nullopt;
}

}  // namespace

PinParse parse_pin(const std::string& raw, const MapHosts& hosts) {
  // PinScan knows only ASCII digits, ',' and '.', so Arabic forms are rewritten before anything is
  // scanned.
  std::string text = latin_digits(raw);
  text = replace_all(text, "\xD8\x8C", ",");  // Arabic comma
  text = replace_all(text, "\xD9\xAB", ".");  // Arabic decimal separator
  text = setup_trim(text);
  if (text.empty()) return {};
  // Decoding lets "q=30.1%2C31.2" show its comma. Text that does not decode is scanned as it
  // stands.
  if (auto decoded = percent_decoded(text)) text = *decoded;

  // A lower-case copy for comparing hosts only; pin_numbers reads `text`, whose case is kept.
  std::string bare = lower(text);
  if (bare.rfind("https://", 0) == 0) bare = bare.substr(8);
  else if (bare.rfind("http://", 0) == 0) bare = bare.substr(7);
  // The '/' after the host keeps a longer host name with the same beginning from matching. The
  // general short host counts only under "/maps/".
  if (bare.rfind(lower(hosts.short_maps) + "/", 0) == 0 || bare.rfind(lower(hosts.short_general) + "/maps/", 0) == 0)
    return {std::nullopt, PinProblem::short_link};

  if (const auto numbers = pin_numbers(text)) {
    // Read whatever the locale: std::stod stops at the point under a comma-decimal one.
    const double lat = palvo::numbers::read_real(numbers->first).value_or(NAN);
    // A number that cannot be read becomes NaN and is reported as out of range along with real
    // excesses such as a latitude of 200. The limits 90 and 180 themselves are accepted.
    const double lng = palvo::numbers::read_real(numbers->second).value_or(NAN);
    if (!std::isfinite(lat) || !std::isfinite(lng) || std::fabs(lat) > 90 || std::fabs(lng) > 180)
      return {std::nullopt, PinProblem::out_of_range};
    return {LatLng{round6(lat), round6(lng)}, PinProblem::none};
  }
  // No pin and no problem means that nothing was recognised; paste_error words this as
  // "kelmo.pinNone".
  return {};
}

// Five decimals for display, one fewer than parse_pin keeps, so this text is not an exact copy of
// the pin.
std::string fmt_latlng(const LatLng& pin) {
  return palvo::numbers::fixed_text(pin.latitude, 5) + ", " + palvo::numbers::fixed_text(pin.longitude, 5);
}

// "%2C" is an encoded comma; parse_pin decodes it before looking for "q=".
std::string maps_link(const LatLng& pin, const MapHosts& hosts) {
  return "https://" + hosts.web + "/maps?q=" + js_number(pin.latitude) + "%2C" + js_number(pin.longitude);
}

Provider<std::shared_ptr<SetupLocator>> setupLocatorProvider(
    "setupLocatorProvider", [](Ref&) -> std::shared_ptr<SetupLocator> { return std::make_shared<UnsupportedLocator>(); });

const char* location_failure_key(LocationFailure failure) {
  switch (failure) {
    case LocationFailure::unsupported: return "kelmo.pinNoGeo";
    case LocationFailure::denied: return "kelmo.pinDenied";
    case LocationFailure::unavailable: return "kelmo.pinUnavailable";
  }
  // Reached only by a value outside the enum.
  return "kelmo.pinNoGeo";
}

bool pin_in_home_area(const LatLng& p) {
  return p.latitude >= 21.5 && p.latitude <= 32 && p.longitude >= 24.5 && p.longitude <= 37;
}

BranchPinRow BranchPinRow::from(const BranchRecord& b) {
  BranchPinRow row;
  if (b.latitude && b.longitude) row.pin = LatLng{*b.latitude, *b.longitude};
  // A missing, zero or negative radius is shown as 200. The dereference runs only when the value
  // is present and positive.
  row.radius = b.geo_radius_meters.value_or(0) > 0 ? *b.geo_radius_meters : 200.0;
  return row;
}

bool BranchPinRow::radius_valid() const { return radius && std::isfinite(*radius) && *radius >= 10 && *radius <= 5000; }

// Anything missing on either side counts as a change, so a branch without a stored radius can be
// saved with the 200 that from() filled in. Exact comparison works because from() copies stored
// values unaltered.
bool BranchPinRow::changed(const BranchRecord& b) const {
  if (!pin || !b.latitude || !b.longitude) return true;
  if (pin->latitude != *b.latitude || pin->longitude != *b.longitude) return true;
  if (!b.geo_radius_meters || !radius) return true;
  return *radius != *b.geo_radius_meters;
}

// The pin needs its own test, as changed() answers true without one.
bool BranchPinRow::can_save(const BranchRecord& b, bool may_edit) const {
  return may_edit && pin && radius_valid() && changed(b);
}

std::optional<std::string> BranchPinRow::paste_error(const MapHosts& hosts) const {
  if (setup_trim(pasted).empty()) return std::nullopt;
  // The error is worked out from the kept text on each call, so it cannot disagree with what was
  // pasted.
  const PinParse p = parse_pin(pasted, hosts);
  if (p.pin) return std::nullopt;
  switch (p.problem) {
    case PinProblem::short_link: return "kelmo.pinShortLink";
    case PinProblem::out_of_range: return "kelmo.pinOutOfRange";
    case PinProblem::none: break;
  }
  return "kelmo.pinNone";
}

void BranchPinRow::paste(const std::string& text, const MapHosts& hosts) {
  // Set even for blank or unreadable text, which leaves the previous pin in place; from then on
  // follow() no longer replaces the row's values.
  edited = true;
  pasted = text;
  if (setup_trim(text).empty()) return;
  const PinParse p = parse_pin(text, hosts);
  if (p.pin) pin = p.pin;
}

void BranchPinRow::follow(const BranchRecord& before, const BranchRecord& now) {
  if (edited) return;
  // Only the three fields this row shows are compared, so other changes to the branch leave it
  // alone.
  if (before.latitude == now.latitude && before.longitude == now.longitude &&
      before.geo_radius_meters == now.geo_radius_meters)
    return;
  const BranchPinRow fresh = from(now);
  pin = fresh.pin;
  radius = fresh.radius;
}

api::UpdateBranchRequest BranchPinRow::save_body() const {
  api::UpdateBranchRequest body;
  // A missing radius or failed conversion gives 0, below the minimum of 10, so can_save must hold
  // before this body is sent.
  body.geo_radius_meters = palvo::numbers::to_units(radius.value_or(0)).value_or(0);
  if (pin) {
    body.latitude = pin->latitude;
    body.longitude = pin->longitude;
  }
  return body;
}

std::optional<std::string> first_unpinned(const std::vector<BranchRecord>& branches) {
  for (const auto& b : branches)
    if (!branch_pinned(b)) return b.id;
  return std::nullopt;
}

std::optional<std::string> next_unpinned(const std::vector<BranchRecord>& branches, const std::string& saved_id) {
  // The saved branch is skipped by id, even if the list still shows it unpinned. The search starts
  // at the top, so a branch passed over earlier comes up again.
  for (const auto& b : branches)
    if (b.id != saved_id && !branch_pinned(b)) return b.id;
  return std::nullopt;
}

// ---- rules --------------------------------------------------------------------------------------------

namespace {

// An entry lacking its minutes, kind or value is passed over, as other non-rungs are.
std::optional<SetupTier> tier_from_json(const Json& o) {
  if (!o.is_object()) return std::nullopt;
  const Json* from = o.find("from_minutes");
  const Json* kind = o.find("kind");
  const Json* value = o.find("value");
  if (!from || !from->is_number() || !kind || !kind->is_string() || !value || !value->is_number()) return std::nullopt;
  SetupTier t;
  // Fractions of a minute are dropped: 15.9 becomes 15. Without a numeric "to_minutes" the rung
  // stays open-ended.
  t.from_minutes = palvo::numbers::whole_number<int64_t>(from->as_double().value_or(0), palvo::numbers::Round::TowardZero);
  if (const Json* to = o.find("to_minutes"); to && to->is_number())
    t.to_minutes = palvo::numbers::whole_number<int64_t>(to->as_double().value_or(0), palvo::numbers::Round::TowardZero);
  t.kind = kind->text();
  t.value = value->as_double().value_or(0);
  return t;
}

std::string setup_one_of(const std::string& v, std::initializer_list<const char*> known, const char* fallback) {
  for (const char* k : known)
    if (v == k) return v;
  return fallback;
}

std::string setup_hhmm(const std::string& t) { return t.size() >= 5 ? t.substr(0, 5) : t; }

}  // namespace

SetupRules SetupRules::from(const api::AttendanceSettings& s) {
  SetupRules r;
  if (s.late_deduction_tiers.is_array())
    for (const Json& e : s.late_deduction_tiers.items())
      if (auto t = tier_from_json(e)) r.tiers.push_back(*t);
  r.saved = s.rules_saved_at.has_value();
  // Suggestions fill the ladder only while rules were never saved; a ladder saved empty stays
  // empty.
  if (!r.saved && r.tiers.empty() && s.suggested_tiers)
    for (const auto& t : *s.suggested_tiers)
      if (auto read = tier_from_json(t.to_json())) r.tiers.push_back(*read);
  r.absence_days = s.absence_deduction_days;
  r.working_days = s.working_days_per_month;
  r.auto_checkout_buffer = s.auto_checkout_buffer_minutes;
  r.excused_time_paid_default = s.excused_time_paid_default;
  r.overtime_mode = setup_one_of(s.overtime_mode, {"off", "automatic", "approval"}, "off");
  r.overtime_day_multiplier = s.overtime_day_multiplier;
  r.overtime_night_multiplier = s.overtime_night_multiplier;
  r.holiday_multiplier = s.holiday_multiplier;
  r.advance_cap_percent = s.advance_cap_percent;
  r.period_start_day = s.period_start_day;
  r.half_day_leave_counts = s.half_day_leave_counts == "whole_day" ? "whole_day" : "half_shift";
  r.night_start = setup_hhmm(s.night_start);
  r.night_end = setup_hhmm(s.night_end);
  r.gender_mode = setup_one_of(s.gender_mode, {"off", "soft", "hard"}, "off");
  r.limit_day_hours = s.limit_day_hours;
  r.limit_week_hours = s.limit_week_hours;
  r.limit_presence_hours = s.limit_presence_hours;
  r.limit_rest_hours = s.limit_rest_hours;
  r.limit_overtime_day_hours = s.limit_overtime_day_hours;
  r.orders_per_staff = s.orders_per_staff;
  r.cover_pay_mode = s.cover_pay_mode == "full_block" ? "full_block" : "minute_rate";
  return r;
}

std::string SetupRules::absence_days_text() const { return js_number(absence_days); }

PayExample SetupRules::example() const {
  PayExample e;
  // Only the month length follows the rules, with 30 standing in for zero; salary and shift keep
  // PayExample's defaults.
  e.working_days = working_days == 0 ? 30 : working_days;
  return e;
}

api::PutAttendanceSettingsRequest SetupRules::full_body(bool may_set_gender_mode) const {
  api::PutAttendanceSettingsRequest b;
  // Undoes setup_hhmm: "22:00" goes out as "22:00:00", and text of another length goes unchanged.
  auto wire_time = [](const std::string& t) { return t.size() == 5 ? t + ":00" : t; };
  b.absence_deduction_days = absence_days;
  b.advance_cap_percent = advance_cap_percent;
  b.auto_checkout_buffer_minutes = auto_checkout_buffer;
  b.cover_pay_mode = cover_pay_mode;
  b.excused_time_paid_default = excused_time_paid_default;
  // Left unset for a user who may not change it, while the other settings are filled in
  // regardless.
  if (may_set_gender_mode) b.gender_mode = gender_mode;
  b.half_day_leave_counts = half_day_leave_counts;
  b.holiday_multiplier = holiday_multiplier;
  std::vector<api::LateTier> ladder;
  for (const auto& t : tiers) {
    api::LateTier lt;
    lt.from_minutes = t.from_minutes;
    lt.kind = api::LateDeductionKind::from_json(t.kind);
    lt.to_minutes = t.to_minutes;
    // Naming the field here marks "no end" as a deliberate null, distinct from a field merely left
    // unset.
    if (!t.to_minutes) lt.explicit_nulls.insert("to_minutes");
    lt.value_ = t.value;
    ladder.push_back(lt);
  }
  b.late_deduction_tiers = ladder;
  b.limit_day_hours = limit_day_hours;
  b.limit_overtime_day_hours = limit_overtime_day_hours;
  b.limit_presence_hours = limit_presence_hours;
  b.limit_rest_hours = limit_rest_hours;
  b.limit_week_hours = limit_week_hours;
  b.night_end = wire_time(night_end);
  b.night_start = wire_time(night_start);
  b.orders_per_staff = orders_per_staff;
  b.overtime_day_multiplier = overtime_day_multiplier;
  b.overtime_mode = overtime_mode;
  b.overtime_night_multiplier = overtime_night_multiplier;
  b.period_start_day = period_start_day;
  b.working_days_per_month = working_days;
  return b;
}

double rung_piastres(const std::string& kind, const PayExample& e, double value) {
  const auto v = rules::late_deduction_piastres(kind, value, e.salary_piastres, e.working_days, e.shift_minutes);
  // NaN compares unequal even to itself, so callers have to test for it with std::isnan.
  return v ? static_cast<double>(*v) : std::numeric_limits<double>::quiet_NaN();
}

double day_piastres(const PayExample& e, double days) {
  const auto v = rules::absence_deduction_piastres(e.salary_piastres, e.working_days, 1.0, days);
  return v ? static_cast<double>(*v) : std::numeric_limits<double>::quiet_NaN();
}

// ---- people and shifts ----------------------------------------------------------------------------

PeopleSummary people_summary(const std::vector<api::Employee>& employees) {
  PeopleSummary s;
  for (const auto& e : employees) {
    if (e.employment_status != "active") continue;
    ++s.active;
    // With 30 active employees, 24 become chips and `more` is 6; the two together equal `active`.
    if (s.chips.size() < 24) s.chips.push_back(e.name);
    else ++s.more;
    if (!e.salary_set) ++s.without_salary;
  }
  return s;
}

std::vector<ShiftRowTexts> shift_rows(const std::vector<api::WorkShift>& shifts, const std::string& language,
                                      const std::function<std::string(const std::string&)>& wire_time) {
  std::vector<ShiftRowTexts> rows;
  for (const auto& s : shifts) {
    if (!s.is_active) continue;
    ShiftRowTexts r;
    r.id = s.id;
    r.name = s.name;
    // In Arabic a right-to-left mark first keeps the line right to left around the times' run.
    r.time = (language == "ar" ? "\u200F" : "") + time_run(wire_time(s.start_time), wire_time(s.end_time));
    const auto a = minutes_of(setup_hhmm(s.start_time));
    const auto b = minutes_of(setup_hhmm(s.end_time));
    if (a && b) {
      // An end before the start falls on the next day: 22:00 to 06:00 is 360 - 1320 + 1440 = 480
      // minutes. Equal times give 0 and so no span text.
      const int span = *b > *a ? *b - *a : *b < *a ? *b - *a + 1440 : 0;
      if (span > 0) r.span = format_span(span, language);
      r.next_day = *b < *a;
    }
    // Day numbers outside 0 to 6 are dropped, which also keeps the narrowing to int lossless.
    for (int64_t d : s.valid_days)
      if (d >= 0 && d <= 6) r.days.push_back(static_cast<int>(d));
    r.branch_id = s.branch_id;
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace palvo::app::team
