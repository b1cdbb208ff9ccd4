/*
 * Moves the pay rules between three shapes: the settings as loaded, the optional numbers and texts
 * a form edits, and the JSON a save sends. Loading turns unreadable tier numbers into
 * not-a-number, so the checks find them later instead of seeing a zero. The checks give message
 * keys, and the body builders lean on them: a whole body comes first, and the branch body and the
 * list of changes are both made by comparing two whole bodies key by key. The last part describes
 * changes and tiers in words and picks the tier for a given lateness.
 */
#include "rules_form.h"
#include "palvo/numbers.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/team/team_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace palvo::app::team::payrules {

namespace {

// Missing, null and non-number values all become NaN. A zero here would pass the tier checks as a
// real start or value.
double number_or_nan(const Json* v) {
  if (v == nullptr || !v->is_number()) return kNaN;
  return v->as_double().value_or(kNaN);
}

// Infinity and NaN fail as well as fractions: 28 passes, 28.5 does not.
bool is_whole(double x) { return std::isfinite(x) && x == std::round(x); }
// An empty field can be read in two ways. or_zero() makes it a 0 that may be valid, while or_nan()
// makes it a NaN that fails every range test written as a negated comparison.
double or_zero(const std::optional<double>& v) { return v.value_or(0); }
double or_nan(const std::optional<double>& v) { return v.value_or(kNaN); }

std::string one_of(const std::string& v, std::initializer_list<const char*> known, const char* fallback) {
  for (const char* k : known)
    if (v == k) return v;
  return fallback;
}

// Looks at the first five characters only, so "22:00" and "22:00:00" both pass. The size test must
// stay first because it guards the indexes, and the casts are needed because isdigit() is
// undefined for negative char values.
bool is_time_text(const std::string& t) {
  return t.size() >= 5 && std::isdigit(static_cast<unsigned char>(t[0])) &&
         std::isdigit(static_cast<unsigned char>(t[1])) && t[2] == ':' &&
         std::isdigit(static_cast<unsigned char>(t[3])) && std::isdigit(static_cast<unsigned char>(t[4]));
}

// An empty field and a number that to_units() cannot convert both end as 0.
int64_t as_int(const std::optional<double>& v) {
  const double x = or_zero(v);
  return palvo::numbers::to_units(x).value_or(0);
}

// The "n" argument is added only when the problem carries a number; among the checks here that is
// the tier overlap, which names the start at fault.
Json with_n(const Problem& p) {
  Json args = Json::object();
  if (p.n) args.add("n", js_number(*p.n));
  return args;
}

}  // namespace

const char* wire_of(TierKind kind) {
  switch (kind) {
    case TierKind::piastres:
      return "piastres";
    case TierKind::day_fraction:
      return "day_fraction";
    case TierKind::minutes:
      break;
  }
  return "minutes";
}

// Reverses wire_of() for its three words. Any other text, the empty one included, reads as
// minutes.
TierKind kind_from_wire(const std::string& text) {
  if (text == "piastres") return TierKind::piastres;
  if (text == "day_fraction") return TierKind::day_fraction;
  return TierKind::minutes;
}

// A missing or null end leaves `to` empty, which means an open-ended tier. A kind that is missing
// or not a string is passed on as empty text and so becomes minutes.
RuleTier RuleTier::from_json(const Json& o) {
  RuleTier t;
  t.from = number_or_nan(o.find("from_minutes"));
  // A present end that is not a number reads as not-a-number (and fails the check), never as open-ended.
  if (const Json* to = o.find("to_minutes"); to != nullptr && !to->is_null()) t.to = number_or_nan(to);
  const Json* kind = o.find("kind");
  t.kind = kind_from_wire(kind != nullptr && kind->is_string() ? kind->text() : std::string());
  t.value = number_or_nan(o.find("value"));
  return t;
}

RuleTier RuleTier::from_late_tier(const api::LateTier& lt) {
  RuleTier t;
  t.from = static_cast<double>(lt.from_minutes);
  if (lt.to_minutes) t.to = static_cast<double>(*lt.to_minutes);
  t.kind = kind_from_wire(lt.kind.wire());
  t.value = lt.value_;
  return t;
}

Json RuleTier::to_wire() const {
  Json o = Json::object();
  o.add("from_minutes", wire_num(from));
  // An open end is written as an explicit null, which from_json() reads back as open-ended.
  o.add("to_minutes", to ? wire_num(*to) : Json());
  o.add("kind", wire_of(kind));
  o.add("value", wire_num(value));
  return o;
}

std::string hhmm(const std::string& time) { return time.size() >= 5 ? time.substr(0, 5) : time; }

// Texts outside the known choices fall back to a default, so the form never holds a mode it has no
// name for. The two-way choices work likewise: whatever is not "whole_day" reads as "half_shift",
// and whatever is not "full_block" as "minute_rate".
KelmoRules KelmoRules::from(const api::AttendanceSettings& s) {
  KelmoRules k;
  k.overtime_mode = one_of(s.overtime_mode, {"off", "automatic", "approval"}, "off");
  k.ot_day = s.overtime_day_multiplier;
  k.ot_night = s.overtime_night_multiplier;
  k.holiday_mult = s.holiday_multiplier;
  k.advance_cap = s.advance_cap_percent;
  k.period_start_day = static_cast<double>(s.period_start_day);
  k.half_day = s.half_day_leave_counts == "whole_day" ? "whole_day" : "half_shift";
  k.night_start = hhmm(s.night_start);
  k.night_end = hhmm(s.night_end);
  k.gender_mode = one_of(s.gender_mode, {"off", "soft", "hard"}, "off");
  k.limit_day = s.limit_day_hours;
  k.limit_week = s.limit_week_hours;
  k.limit_presence = s.limit_presence_hours;
  k.limit_rest = s.limit_rest_hours;
  k.limit_ot_day = s.limit_overtime_day_hours;
  k.orders_per_staff = static_cast<double>(s.orders_per_staff);
  k.cover_pay_mode = s.cover_pay_mode == "full_block" ? "full_block" : "minute_rate";
  return k;
}

std::vector<RuleTier> stored_tiers(const api::AttendanceSettings& s) {
  std::vector<RuleTier> out;
  // Settings whose ladder is not an array give no tiers, and elements that are not objects are
  // skipped, so the result can be shorter than the stored list.
  if (!s.late_deduction_tiers.is_array()) return out;
  for (const Json& e : s.late_deduction_tiers.items())
    if (e.is_object()) out.push_back(RuleTier::from_json(e));
  return out;
}

RulesValues RulesValues::from(const api::AttendanceSettings& s, bool suggest) {
  RulesValues v;
  v.tiers = stored_tiers(s);
  // Suggested tiers fill the form only when the caller asks, the rules were never saved and no
  // tier is stored. The saved mark matters: a ladder saved empty on purpose must not fill up
  // again.
  if (suggest && !s.rules_saved_at && v.tiers.empty() && s.suggested_tiers)
    for (const auto& t : *s.suggested_tiers) v.tiers.push_back(RuleTier::from_late_tier(t));
  v.absence_days = s.absence_deduction_days;
  v.working_days = s.working_days_per_month;
  v.auto_buffer = static_cast<double>(s.auto_checkout_buffer_minutes);
  v.excused_paid = s.excused_time_paid_default;
  v.kelmo = KelmoRules::from(s);
  return v;
}

// ---- checks ------------------------------------------------------------------------------------

std::optional<Problem> tier_problem(const std::vector<RuleTier>& tiers) {
  // Sorting a copy lets each tier be compared with just the one before it, and leaves the caller's
  // rows in the order they were typed.
  std::vector<RuleTier> sorted = tiers;
  // Not-a-number starts compare as equal to everything; a stable sort keeps them where they were.
  std::stable_sort(sorted.begin(), sorted.end(), [](const RuleTier& a, const RuleTier& b) {
    const double d = a.from - b.from;
    return !std::isnan(d) && d < 0;
  });
  std::optional<double> previous_end;
  for (const RuleTier& t : sorted) {
    // The not-a-number tests come first because comparisons with NaN are false, so the negative
    // and inverted tests below would let it through.
    if (!std::isfinite(t.from)) return Problem{"staff.tierNotANumber", std::nullopt};
    if (t.to && !std::isfinite(*t.to)) return Problem{"staff.tierNotANumber", std::nullopt};
    if (t.from < 0) return Problem{"staff.tierNegative", std::nullopt};
    if (t.to && *t.to < t.from) return Problem{"staff.tierInverted", std::nullopt};
    if (!std::isfinite(t.value) || t.value < 0) return Problem{"staff.tierNegativeValue", std::nullopt};
    // Both ends of a tier belong to it, so the next must start strictly later: 1-15 followed by
    // 15-30 is an overlap reported with n = 15, while 16-30 passes. Gaps between tiers are
    // allowed.
    if (previous_end && !(t.from > *previous_end)) return Problem{"staff.tierOverlap", t.from};
    // An open-ended tier counts as ending at the largest double, so any tier sorted after it is an
    // overlap.
    previous_end = t.to ? *t.to : std::numeric_limits<double>::max();
  }
  return std::nullopt;
}

// Returns the row's place in the caller's list, not in sorted order, which is why indexes are
// sorted here instead of tiers. The conditions and their order must change together with
// tier_problem(), or the marked row and the message shown will not belong together.
std::optional<size_t> tier_problem_row(const std::vector<RuleTier>& tiers) {
  // The same walk as tier_problem(), over the rows' places.
  std::vector<size_t> order(tiers.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const double d = tiers[a].from - tiers[b].from;
    return !std::isnan(d) && d < 0;
  });
  std::optional<double> previous_end;
  for (const size_t i : order) {
    const RuleTier& t = tiers[i];
    if (!std::isfinite(t.from) || (t.to && !std::isfinite(*t.to)) || t.from < 0 || (t.to && *t.to < t.from) ||
        !std::isfinite(t.value) || t.value < 0 || (previous_end && !(t.from > *previous_end)))
      return i;
    previous_end = t.to ? *t.to : std::numeric_limits<double>::max();
  }
  return std::nullopt;
}

// Stops at the first rule that fails and returns its key with the body still empty, since nothing
// is added before every check has passed. Callers must look at `error` before using the body.
KelmoPart rules_request(const KelmoRules& k, bool with_gender_mode) {
  KelmoPart part;
  const auto fail = [&part](const char* key) {
    part.error = key;
    return part;
  };
  // Written as !(v >= 1) so that NaN fails too. An empty rate counts as 0 and is refused.
  const auto below_one = [](const std::optional<double>& v) { return !(or_zero(v) >= 1); };
  if (below_one(k.ot_day) || below_one(k.ot_night) || below_one(k.holiday_mult)) return fail("kelmo.rulesRateLow");
  // An empty cap also counts as 0, but 0 is inside the range, so a cleared cap passes and is sent
  // as 0.
  const double cap = or_zero(k.advance_cap);
  if (!(cap >= 0 && cap <= 100)) return fail("kelmo.rulesCapRange");
  const double start = or_zero(k.period_start_day);
  if (!is_whole(start) || start < 1 || start > 28) return fail("kelmo.rulesStartDay");
  for (const auto& limit : {k.limit_day, k.limit_week, k.limit_presence, k.limit_rest, k.limit_ot_day}) {
    const double h = or_zero(limit);
    // Zero is refused and 168 is accepted. An empty limit reads as 0 and therefore fails.
    if (!(h > 0 && h <= 168)) return fail("kelmo.rulesLimitRange");
  }
  const double orders = or_zero(k.orders_per_staff);
  if (!is_whole(orders) || orders < 1) return fail("kelmo.rulesOrdersPerStaff");
  if (!is_time_text(k.night_start) || !is_time_text(k.night_end)) return fail("kelmo.rulesNight");

  // "22:00" goes out as "22:00:00"; a text of any other length is left as it is.
  const auto wire_time = [](const std::string& t) { return t.size() == 5 ? t + ":00" : t; };
  Json& b = part.body;
  b.add("overtime_mode", k.overtime_mode);
  b.add("overtime_day_multiplier", wire_num(or_zero(k.ot_day)));
  b.add("overtime_night_multiplier", wire_num(or_zero(k.ot_night)));
  b.add("holiday_multiplier", wire_num(or_zero(k.holiday_mult)));
  b.add("advance_cap_percent", wire_num(or_zero(k.advance_cap)));
  // as_int() loses nothing here, because the start day was found whole and between 1 and 28 above.
  b.add("period_start_day", as_int(k.period_start_day));
  b.add("half_day_leave_counts", k.half_day);
  b.add("night_start", wire_time(k.night_start));
  b.add("night_end", wire_time(k.night_end));
  b.add("limit_day_hours", wire_num(or_zero(k.limit_day)));
  b.add("limit_week_hours", wire_num(or_zero(k.limit_week)));
  b.add("limit_presence_hours", wire_num(or_zero(k.limit_presence)));
  b.add("limit_rest_hours", wire_num(or_zero(k.limit_rest)));
  b.add("limit_overtime_day_hours", wire_num(or_zero(k.limit_ot_day)));
  b.add("orders_per_staff", as_int(k.orders_per_staff));
  b.add("cover_pay_mode", k.cover_pay_mode);
  if (with_gender_mode) b.add("gender_mode", k.gender_mode);
  return part;
}

// Reports one problem per field, so several fields can be marked at once, but the kelmo group
// gives just its first failure. Empty numbers are read with or_nan() here: an absence of 0 days is
// valid, while an empty one is a problem.
Problems rules_problems(const RulesValues& v) {
  Problems out;
  if (auto p = tier_problem(v.tiers)) out.emplace_back(RulesField::tiers, *p);
  if (!(or_nan(v.working_days) > 0)) out.emplace_back(RulesField::working_days, Problem{"staff.workingDaysPositive", {}});
  if (!(or_nan(v.absence_days) >= 0)) out.emplace_back(RulesField::absence_days, Problem{"staff.absenceDaysRange", {}});
  const double buffer = or_nan(v.auto_buffer);
  if (!is_whole(buffer) || buffer < 0) out.emplace_back(RulesField::auto_buffer, Problem{"staff.autoBufferRange", {}});
  // The gender mode is left out because rules_request() has no check on it; the flag would change
  // the body and not the error.
  if (auto e = rules_request(v.kelmo, false).error) out.emplace_back(RulesField::kelmo, Problem{*e, {}});
  return out;
}

std::optional<Problem> find_problem(const Problems& problems, RulesField field) {
  for (const auto& [f, p] : problems)
    if (f == field) return p;
  return std::nullopt;
}

// Gives nothing only when rules_request() refuses. The tiers, day counts and buffer are written
// unchecked, with empty numbers as 0, so rules_problems() has to be consulted before the result is
// sent.
std::optional<Json> full_body(const RulesValues& v, bool with_gender_mode) {
  KelmoPart part = rules_request(v.kelmo, with_gender_mode);
  if (part.error) return std::nullopt;
  Json b = std::move(part.body);
  Json tiers = Json::array();
  for (const RuleTier& t : v.tiers) tiers.push(t.to_wire());
  b.add("late_deduction_tiers", std::move(tiers));
  b.add("absence_deduction_days", wire_num(or_zero(v.absence_days)));
  b.add("working_days_per_month", wire_num(or_zero(v.working_days)));
  b.add("auto_checkout_buffer_minutes", as_int(v.auto_buffer));
  b.add("excused_time_paid_default", v.excused_paid);
  return b;
}

// branch_body() skips these keys even when they differ or are listed in `force`.
bool is_business_only(const std::string& key) {
  return key == "period_start_day" || key == "advance_cap_percent" || key == "gender_mode";
}

// Builds a partial body for one branch: keys that differ from the loaded values, keys in `force`
// even if equal, and the `inherit` list. If only the day multiplier went from 1.25 to 1.5, the
// body is that key and branch_id. Nothing is returned when either side fails the checks or when
// there is nothing to send.
std::optional<Json> branch_body(const std::string& branch_id, const RulesValues& form, const RulesValues& loaded,
                                const std::vector<std::string>& inherit, const std::vector<std::string>& force) {
  const auto a = full_body(form, false);
  const auto b = full_body(loaded, false);
  if (!a || !b) return std::nullopt;
  const auto holds = [](const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
  };
  Json body = Json::object();
  bool any = false;
  for (const auto& [key, value] : a->members()) {
    // Inherited keys are dropped before `force` is looked at, so a key in both lists is inherited
    // and its value is not sent.
    if (is_business_only(key) || holds(inherit, key)) continue;
    const Json* before = b->find(key);
    if (before != nullptr && deep_equal(value, *before) && !holds(force, key)) continue;
    body.add(key, value);
    any = true;
  }
  if (!any && inherit.empty()) return std::nullopt;
  // The branch id is added after the test for an empty body, because it is not a change in itself.
  body.add("branch_id", branch_id);
  if (!inherit.empty()) {
    Json list = Json::array();
    for (const auto& k : inherit) list.push(k);
    body.add("inherit", std::move(list));
  }
  return body;
}

// Whole numbers become JSON integers: 15.0 is written as 15, and 1.25 stays a double. to_request()
// depends on this, since it refuses tier minutes that are not integers. Below 1e15 a double holds
// whole numbers exactly and the conversion fits int64_t.
Json wire_num(double x) {
  if (std::isfinite(x) && x == std::round(x) && std::fabs(x) < 1e15) return Json(palvo::numbers::whole_number<int64_t>(x, palvo::numbers::Round::TowardZero));
  return Json(x);
}

bool deep_equal(const Json& a, const Json& b) {
  // Numbers are compared by value before the types are compared, so an integer 1 equals a double
  // 1.0 and does not show up as a change.
  if (a.is_number() && b.is_number()) return a.as_double() == b.as_double();
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (size_t i = 0; i < a.items().size(); ++i)
      if (!deep_equal(a.items()[i], b.items()[i])) return false;
    return true;
  }
  if (a.is_object()) {
    if (a.members().size() != b.members().size()) return false;
    // With equal member counts, finding each key of `a` in `b` is enough, so the order of keys
    // does not matter. In arrays the order does count, and two swapped tiers are a change.
    for (const auto& [key, value] : a.members()) {
      const Json* other = b.find(key);
      if (other == nullptr || !deep_equal(value, *other)) return false;
    }
    return true;
  }
  return a == b;
}

std::optional<api::PutAttendanceSettingsRequest> to_request(const Json& body) {
  // The record keeps tier minutes as integers: a fractional minute cannot travel.
  if (const Json* tiers = body.find("late_deduction_tiers"); tiers != nullptr && tiers->is_array())
    for (const Json& t : tiers->items())
      for (const char* key : {"from_minutes", "to_minutes"})
        if (const Json* m = t.find(key); m != nullptr && !m->is_null() && !m->is_integer()) return std::nullopt;
  // A body that the request type cannot read gives nullopt, the same answer as a fractional
  // minute, so callers have one failure to handle and no exception.
  try {
    return api::PutAttendanceSettingsRequest::from_json(body);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// ---- change confirmation -----------------------------------------------------------------------

std::vector<Change> changed_rules(const RulesValues& form, const RulesValues& loaded, bool with_gender_mode) {
  // Both sides go through full_body(), so they are compared in wire form and with the same keys.
  // If either is refused the list is empty, so an empty list alone does not prove that nothing
  // changed.
  const auto a = full_body(form, with_gender_mode);
  const auto b = full_body(loaded, with_gender_mode);
  std::vector<Change> out;
  if (!a || !b) return out;
  for (const auto& [key, value] : a->members()) {
    const Json* before = b->find(key);
    const Json before_value = before != nullptr ? *before : Json();
    if (!deep_equal(value, before_value)) out.push_back(Change{key, before_value, value});
  }
  return out;
}

std::string rule_label(const std::string& key, const Translate& tr) {
  static const std::map<std::string, const char*> labels = {
      {"late_deduction_tiers", "staff.lateLadder"},
      {"absence_deduction_days", "staff.absenceDays"},
      {"default_overtime_multiplier", "staff.otMultiplierLegacy"},
      {"auto_checkout_buffer_minutes", "staff.autoBuffer"},
      {"working_days_per_month", "staff.workingDays"},
      {"excused_time_paid_default", "staff.excusedPaid"},
      {"overtime_mode", "kelmo.overtime"},
      {"overtime_day_multiplier", "kelmo.otDay"},
      {"overtime_night_multiplier", "kelmo.otNight"},
      {"holiday_multiplier", "kelmo.holidayRate"},
      {"half_day_leave_counts", "kelmo.halfDayLeave"},
      {"night_start", "kelmo.nightStart"},
      {"night_end", "kelmo.nightEnd"},
      {"limit_day_hours", "kelmo.limitDay"},
      {"limit_week_hours", "kelmo.limitWeek"},
      {"limit_presence_hours", "kelmo.limitPresence"},
      {"limit_rest_hours", "kelmo.limitRest"},
      {"limit_overtime_day_hours", "kelmo.limitOtDay"},
      {"orders_per_staff", "kelmo.ordersPerStaff"},
      {"cover_pay_mode", "kelmo.coverPay"},
      {"advance_cap_percent", "kelmo.advanceCap"},
      {"period_start_day", "kelmo.periodStartDay"},
      {"gender_mode", "kelmo.genderTitle"}};
  // A key missing from the table is shown as it stands, without translation.
  const auto it = labels.find(key);
  return it == labels.end() ? key : tr(it->second, Json::object());
}

const char* read_arrow(const std::string& language) { return language == "ar" ? "\u2190" : "\u2192"; }

std::string describe_change(const Change& c, const Translate& tr, const std::string& language,
                            const std::function<std::string(const std::string&)>& wire_time) {
  // Keyed by rule and value together, because "off" belongs to both overtime_mode and gender_mode
  // and has a different text in each.
  static const std::map<std::pair<std::string, std::string>, const char*> choices = {
      {{"overtime_mode", "off"}, "kelmo.otOff"},
      {{"overtime_mode", "automatic"}, "kelmo.otAutomatic"},
      {{"overtime_mode", "approval"}, "kelmo.otApproval"},
      {{"half_day_leave_counts", "half_shift"}, "kelmo.halfShift"},
      {{"half_day_leave_counts", "whole_day"}, "kelmo.wholeDay"},
      {{"cover_pay_mode", "minute_rate"}, "kelmo.coverPayMinute"},
      {{"cover_pay_mode", "full_block"}, "kelmo.coverPayBlock"},
      {{"gender_mode", "off"}, "kelmo.genderOff"},
      {{"gender_mode", "soft"}, "kelmo.genderSoft"},
      {{"gender_mode", "hard"}, "kelmo.genderHard"}};
  // Turns one side of a change into words. Null and empty text count as "none", and an array is
  // shown by its count alone. A known choice is looked up before the text is tried as a time.
  const auto side = [&](const Json& v) -> std::string {
    if (v.is_null() || (v.is_string() && v.text().empty())) return tr("staff.changeNone", Json::object());
    if (v.is_bool()) return tr(v.as_bool() ? "common.yes" : "common.no", Json::object());
    if (v.is_array())
      return tr("staff.changeRungs", Json::object().add("count", static_cast<int64_t>(v.items().size())));
    if (v.is_string()) {
      if (auto it = choices.find({c.name, v.text()}); it != choices.end()) return tr(it->second, Json::object());
      const std::string& t = v.text();
      // Only "HH:MM" and "HH:MM:SS" shapes count as times; is_time_text() by itself would also
      // accept longer text that merely begins like one. The length is tested before the characters
      // at 5, 6 and 7 are read.
      const bool time = (t.size() == 5 || (t.size() == 8 && t[5] == ':' && std::isdigit(static_cast<unsigned char>(t[6])) &&
                                           std::isdigit(static_cast<unsigned char>(t[7])))) &&
                        is_time_text(t);
      return time ? wire_time(t) : t;
    }
    if (v.is_number()) return js_number(v.as_double().value_or(kNaN));
    return json::write(v);
  };
  std::string line = side(c.before) + " " + read_arrow(language) + " " + side(c.after);
  // A ladder with as many tiers as before would show the same count on both sides of the arrow, so
  // a note is added to say that its content was edited.
  if (c.before.is_array() && c.after.is_array() && c.before.items().size() == c.after.items().size())
    line += " (" + tr("staff.changeEdited", Json::object()) + ")";
  return line;
}

// ---- ladder and preview ------------------------------------------------------------------------

RuleTier next_tier(const std::vector<RuleTier>& tiers) {
  // A new tier starts one minute after the last row's end, since equal ends overlap. After a tier
  // ending at 15 it covers 16 to 30; with an empty ladder it covers 1 to 15.
  double start = 1;
  if (!tiers.empty() && tiers.back().to && std::isfinite(*tiers.back().to)) start = *tiers.back().to + 1;
  RuleTier t;
  t.from = start;
  t.to = start + 14;
  t.kind = TierKind::minutes;
  t.value = 15;
  return t;
}

// The minutes value equals the one next_tier() sets, so keep the two in step.
double starting_value(TierKind kind) {
  switch (kind) {
    case TierKind::piastres:
      return 5000;
    case TierKind::day_fraction:
      return 0.25;
    case TierKind::minutes:
      break;
  }
  return 15;
}

double tier_piastres(const RuleTier& tier, const PayExample& example) {
  return rung_piastres(wire_of(tier.kind), example, tier.value);
}

// Returns a place in `tiers`. Rows without usable numbers are skipped, which shifts the rungs, and
// `index` maps them back: if row 0 has no valid start, row 1 becomes rung 0 and index[0] is 1.
std::optional<size_t> select_tier(const std::vector<RuleTier>& tiers, double minutes_late) {
  std::vector<port::LadderRung> rungs;
  std::vector<size_t> index;
  for (size_t i = 0; i < tiers.size(); ++i) {
    const RuleTier& t = tiers[i];
    if (!std::isfinite(t.from) || (t.to && !std::isfinite(*t.to))) continue;
    port::LadderRung r;
    // A negative start counts as 0; minutes beyond the rule's range are clamped to it.
    const double start = std::clamp(std::ceil(t.from), 0.0, 4.0e9);
    r.start_minutes = palvo::numbers::whole_number<uint32_t>(start, palvo::numbers::Round::TowardZero);
    if (t.to) r.end_minutes = palvo::numbers::whole_number<int32_t>(*t.to, palvo::numbers::Round::Down);
    rungs.push_back(r);
    index.push_back(i);
  }
  // Lateness counts in completed minutes, so 7.9 is 7, and a value that is not finite counts as 0.
  // The clamp in the next statement keeps the conversion to int64_t in range.
  const double m = std::isfinite(minutes_late) ? std::floor(minutes_late) : 0;
  const auto hit = rules::select_late_tier(rungs, palvo::numbers::whole_number<int64_t>(std::clamp(m, -1.0e12, 1.0e12), palvo::numbers::Round::TowardZero));
  if (!hit || *hit >= index.size()) return std::nullopt;
  return index[*hit];
}

// Joins the range and its cost with the arrow of the language. Piastres go through the caller's
// `money` formatter, while minutes and day fractions are put into translated texts as plain
// numbers.
std::string describe_tier(const RuleTier& t, const Translate& tr, const std::string& language,
                          const std::function<std::string(double)>& money) {
  const std::string range =
      t.to ? tr("staff.tierRange", Json::object().add("from", js_number(t.from)).add("to", js_number(*t.to)))
           : tr("staff.tierFromOnly", Json::object().add("from", js_number(t.from)));
  std::string cost;
  switch (t.kind) {
    case TierKind::minutes:
      cost = tr("staff.tierCostMinutes", Json::object().add("n", js_number(t.value)));
      break;
    case TierKind::piastres:
      cost = money(t.value);
      break;
    case TierKind::day_fraction:
      cost = tr("staff.tierCostDay", Json::object().add("n", js_number(t.value)));
      break;
  }
  return range + " " + read_arrow(language) + " " + cost;
}

std::string problem_text(const Problem& p, const Translate& tr) { return tr(p.key, with_n(p)); }

}  // namespace palvo::app::team::payrules
