#pragma once
// The attendance and pay rules as the rules page edits them: a plain copy of
// the service's settings (numbers may be emptied, so they are optional reals
// and not-a-number), compared by value for the unsaved state, checked field by
// field, and turned back into the body of the settings write, either the
// whole rules of the business or the partial body of one branch.

#include "palvo/api/staff_api.h"
#include "palvo/json.h"

#include "../setup/team_setup.h"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::team::payrules {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class TierKind { minutes, piastres, day_fraction };
const char* wire_of(TierKind kind);
// Any other text reads as minutes.
TierKind kind_from_wire(const std::string& text);

// One rung of the late-arrival ladder. A missing or unreadable number is
// not-a-number, which equals nothing (so the form stays unsaved until fixed).
struct RuleTier {
  double from = kNaN;
  std::optional<double> to;
  TierKind kind = TierKind::minutes;
  double value = kNaN;

  static RuleTier from_json(const Json& object);
  static RuleTier from_late_tier(const api::LateTier& tier);
  Json to_wire() const;
  friend bool operator==(const RuleTier&, const RuleTier&) = default;
};

struct KelmoRules {
  std::string overtime_mode = "off";
  std::optional<double> ot_day = 1.35;
  std::optional<double> ot_night = 1.7;
  std::optional<double> holiday_mult = 2;
  std::optional<double> advance_cap = 50;
  std::optional<double> period_start_day = 1;
  std::string half_day = "half_shift";
  std::string night_start = "22:00";
  std::string night_end = "06:00";
  std::string gender_mode = "off";
  std::optional<double> limit_day = 8;
  std::optional<double> limit_week = 48;
  std::optional<double> limit_presence = 10;
  std::optional<double> limit_rest = 12;
  std::optional<double> limit_ot_day = 2;
  std::optional<double> orders_per_staff = 12;
  std::string cover_pay_mode = "minute_rate";

  static KelmoRules from(const api::AttendanceSettings& settings);
  friend bool operator==(const KelmoRules&, const KelmoRules&) = default;
};

struct RulesValues {
  std::vector<RuleTier> tiers;
  std::optional<double> absence_days = 1;
  std::optional<double> working_days = 30;
  std::optional<double> auto_buffer = 120;
  bool excused_paid = true;
  KelmoRules kelmo;

  // `suggest`: an empty ladder of never-saved rules takes the service's suggested tiers.
  static RulesValues from(const api::AttendanceSettings& settings, bool suggest = false);
  friend bool operator==(const RulesValues&, const RulesValues&) = default;
};

// The stored ladder: objects of a list become tiers, anything else is skipped.
std::vector<RuleTier> stored_tiers(const api::AttendanceSettings& settings);
// "08:30:00" -> "08:30"; shorter texts unchanged.
std::string hhmm(const std::string& time);

// ---- checks ------------------------------------------------------------------------------------

enum class RulesField { tiers, working_days, absence_days, auto_buffer, kelmo };
inline constexpr RulesField kRulesFields[] = {RulesField::tiers, RulesField::working_days, RulesField::absence_days,
                                              RulesField::auto_buffer, RulesField::kelmo};

struct Problem {
  std::string key;
  std::optional<double> n;  // the start minute of an overlapping tier
  friend bool operator==(const Problem&, const Problem&) = default;
};

// At most one problem per field, in field order.
using Problems = std::vector<std::pair<RulesField, Problem>>;
Problems rules_problems(const RulesValues& values);
std::optional<Problem> find_problem(const Problems& problems, RulesField field);
std::optional<Problem> tier_problem(const std::vector<RuleTier>& tiers);
// The row (in the given order) the ladder's problem is about: the first that
// does not read or is out of range, or the later of two that overlap.
std::optional<size_t> tier_problem_row(const std::vector<RuleTier>& tiers);

// The attendance product's part of the body, or the key of its first failed check.
struct KelmoPart {
  std::optional<std::string> error;
  Json body = Json::object();
};
KelmoPart rules_request(const KelmoRules& kelmo, bool with_gender_mode);

// The whole body; none when the attendance product's checks fail.
std::optional<Json> full_body(const RulesValues& values, bool with_gender_mode);
// A branch's partial body: changed keys (business-only keys never), "branch_id",
// and "inherit" when rules go back to the business; none when nothing is to be sent.
std::optional<Json> branch_body(const std::string& branch_id, const RulesValues& form, const RulesValues& loaded,
                                const std::vector<std::string>& inherit, const std::vector<std::string>& force);
bool is_business_only(const std::string& key);

// A whole finite number below 1e15 in size as an integer, else a real.
Json wire_num(double x);
// Lists in order, objects by key, numbers numerically (2 equals 2.0).
bool deep_equal(const Json& a, const Json& b);
// The body as the request record reads it; none when it cannot (a tier minute not whole).
std::optional<api::PutAttendanceSettingsRequest> to_request(const Json& body);

// ---- change confirmation -----------------------------------------------------------------------

using Translate = std::function<std::string(const std::string& key, const Json& args)>;
// A problem's words, its start minute written in.
std::string problem_text(const Problem& problem, const Translate& tr);

struct Change {
  std::string name;
  Json before;
  Json after;
};
// The keys whose wire values differ; empty when either side fails its checks.
std::vector<Change> changed_rules(const RulesValues& form, const RulesValues& loaded, bool with_gender_mode);
std::string rule_label(const std::string& key, const Translate& tr);
const char* read_arrow(const std::string& language);
// "before → after"; `wire_time` writes a wire time of day as the formatter does.
std::string describe_change(const Change& change, const Translate& tr, const std::string& language,
                            const std::function<std::string(const std::string&)>& wire_time);

// ---- ladder and preview ------------------------------------------------------------------------

RuleTier next_tier(const std::vector<RuleTier>& tiers);
// The first starting amount of a kind (minutes 15, a fixed 5000 piastres, a quarter day).
double starting_value(TierKind kind);
// The piastres a tier takes from the example employee; not-a-number when the rule gives none.
double tier_piastres(const RuleTier& tier, const PayExample& example);
// The tier of the ladder (its index) that a lateness falls into, through the native rule.
std::optional<size_t> select_tier(const std::vector<RuleTier>& tiers, double minutes_late);
// "1–15 min → 15 min of pay"; `money` writes piastres.
std::string describe_tier(const RuleTier& tier, const Translate& tr, const std::string& language,
                          const std::function<std::string(double)>& money);

}  // namespace palvo::app::team::payrules
