// The attendance and pay rules of the demo: the business's rules, the fields a
// branch overrides, their checks, and the effective rules of a branch.

#include "palvo/api/staff_api.h"
#include "palvo/app/format/number.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/capabilities.h"
#include "payroll_guards.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace palvo::app::mock {

using namespace payroll;

namespace {

// One rule setting: its JSON key, whether a branch may hold its own value, and the value used when
// neither the branch nor the business has one.
struct RuleField {
  const char* name;
  bool branch;
  Json fallback;
};

// This table drives the seeding, the effective rules, the list of overridden names and the saving
// of both kinds of row. A new setting added here passes through all of them, but its range or
// allowed words have to be added in setting_refusal separately. The order here is also the order
// of the keys in the answers.
const std::vector<RuleField>& rule_fields() {
  static const std::vector<RuleField> kFields = {
      {"late_deduction_tiers", true, Json::array()},
      {"absence_deduction_days", true, Json(1.0)},
      {"default_overtime_multiplier", true, Json(1.5)},
      {"auto_checkout_buffer_minutes", true, Json(120)},
      {"working_days_per_month", true, Json(30.0)},
      {"require_geofence", true, Json(true)},
      {"excused_time_paid_default", true, Json(true)},
      // The demo's payroll months are calendar months (its seeded history is):
      // a business that never set its pay period is paid by those.
      {"period_start_day", false, Json(1)},
      {"overtime_mode", true, Json("off")},
      {"overtime_day_multiplier", true, Json(1.35)},
      {"overtime_night_multiplier", true, Json(1.7)},
      {"holiday_multiplier", true, Json(2.0)},
      {"advance_cap_percent", false, Json(50.0)},
      {"half_day_leave_counts", true, Json("half_shift")},
      {"night_start", true, Json("22:00:00")},
      {"night_end", true, Json("06:00:00")},
      {"gender_mode", false, Json("soft")},
      {"limit_day_hours", true, Json(8.0)},
      {"limit_week_hours", true, Json(48.0)},
      {"limit_presence_hours", true, Json(10.0)},
      {"limit_rest_hours", true, Json(12.0)},
      {"limit_overtime_day_hours", true, Json(2.0)},
      {"orders_per_staff", true, Json(12)},
      {"cover_pay_mode", true, Json("minute_rate")},
  };
  return kFields;
}

// An unknown name and a business-only name such as period_start_day both give false, so put_rules
// refuses either one in its inherit list.
bool is_branch_field(const std::string& name) {
  for (const auto& f : rule_fields())
    if (f.branch && name == f.name) return true;
  return false;
}

// Stands in as the id in the effective rules when the row they come from is missing or has no id,
// so the key is still present.
const char* const kZeroId = "00000000-0000-0000-0000-000000000000";

// A tier without to_minutes is open-ended and counts as ending at INT_MAX. The result is 64-bit,
// so valid_ladder can add 1 to it without overflow.
int64_t end_of(const Json& tier) {
  const Json* to = member(tier, "to_minutes");
  return is_none(to) ? INT_MAX : whole(to);
}

// Repairs a stored ladder rather than refusing it: entries that are not objects are dropped, and a
// tier starting at or before the previous end is moved to the minute after it. Both ends are
// inclusive, so 0 to 15 followed by 15 to 30 becomes 0 to 15 and 16 to 30. The tiers are taken in
// their stored order, without sorting.
Json valid_ladder(const Json& list) {
  Json out = Json::array();
  std::optional<int64_t> previous_end;
  for (const Json& t : list.items()) {
    if (!t.is_object()) continue;
    Json copy = t;
    if (previous_end && whole_of(copy, "from_minutes") <= *previous_end) set_member(copy, "from_minutes", *previous_end + 1);
    previous_end = end_of(copy);
    out.push(std::move(copy));
  }
  return out;
}

// Returns the message for the first broken rule, or nothing when the ladder is acceptable. Unlike
// valid_ladder it changes nothing, and it checks a sorted copy, so the sender may list tiers in
// any order.
std::optional<std::string> tier_refusal(const Json& list) {
  std::vector<Json> tiers;
  for (const Json& t : list.items())
    if (t.is_object()) tiers.push_back(t);
  std::stable_sort(tiers.begin(), tiers.end(), [](const Json& a, const Json& b) {
    return real_of(member(a, "from_minutes")).value_or(0) < real_of(member(b, "from_minutes")).value_or(0);
  });
  std::optional<int64_t> previous_end;
  for (const Json& t : tiers) {
    const int64_t from = whole_of(t, "from_minutes");
    if (from < 0) return "Late tier from_minutes cannot be negative";
    const Json* to = member(t, "to_minutes");
    if (!is_none(to) && whole(to) < from)
      return "Late tier " + std::to_string(from) + "–" + std::to_string(whole(to)) + " ends before it starts";
    if (real_of(member(t, "value")).value_or(0) < 0) return "Late tier value cannot be negative";
    // Ends are inclusive, so 1 to 15 followed by 15 to 30 is refused as overlapping at 15, while
    // 16 to 30 passes. An open-ended tier ends at INT_MAX, so a tier sorted after it is refused
    // too unless it starts beyond that. Gaps between tiers are allowed.
    if (previous_end && from <= *previous_end) return "Late tiers overlap at " + std::to_string(from) + " minutes";
    previous_end = end_of(t);
  }
  return std::nullopt;
}

std::string number_text(double v) {
  return js_number_text(v);
}

// Checks the numeric ranges first and then the fixed choices, and fails the request at the first
// bad value. Fields that are absent are skipped, so a partial update is judged on what it sends.
void setting_refusal(const MockRequest& r, const Json& body) {
  struct Range {
    const char* field;
    double min;
    bool min_inclusive;
    double max;
    bool max_inclusive;
  };
  static const Range kRanges[] = {
      {"overtime_day_multiplier", 1, true, 100, false},     {"overtime_night_multiplier", 1, true, 100, false},
      {"holiday_multiplier", 1, true, 100, false},          {"default_overtime_multiplier", 1, true, 100, false},
      {"advance_cap_percent", 0, true, 100, true},          {"absence_deduction_days", 0, true, 31, true},
      {"working_days_per_month", 0, false, 31, true},       {"limit_day_hours", 0, false, 168, true},
      {"limit_week_hours", 0, false, 168, true},            {"limit_presence_hours", 0, false, 168, true},
      {"limit_rest_hours", 0, true, 168, true},             {"limit_overtime_day_hours", 0, true, 168, true},
      {"auto_checkout_buffer_minutes", 0, true, 1440, true}, {"orders_per_staff", 1, true, 1000, true},
      {"period_start_day", 1, true, 28, true}};
  for (const auto& range : kRanges) {
    const auto v = real_of(member(body, range.field));
    if (!v) continue;
    // The inclusive flags decide whether the bound itself passes. For working_days_per_month the
    // minimum 0 is exclusive, so 0 is refused and 0.5 passes; for holiday_multiplier the maximum
    // 100 is exclusive, so 99.9 passes and 100 is refused.
    const bool low = range.min_inclusive ? *v < range.min : *v <= range.min;
    const bool high = range.max_inclusive ? *v > range.max : *v >= range.max;
    if (!low && !high) continue;
    Json vars = Json::object();
    // The bounds go out as whole numbers, which loses nothing while each bound in the table is
    // whole. A fractional bound would be cut here but not in the message text.
    vars.add("min", static_cast<int64_t>(range.min));
    vars.add("max", static_cast<int64_t>(range.max));
    // These two fields send their bounds without the inclusive flags; both of their bounds are
    // inclusive.
    const bool plain = std::string(range.field) == "orders_per_staff" || std::string(range.field) == "period_start_day";
    if (!plain) {
      vars.add("min_inclusive", range.min_inclusive);
      vars.add("max_inclusive", range.max_inclusive);
    }
    vars.add("field", range.field);
    r.fail(MockResponse::error(400,
                               std::string(range.field) + " must be " + (range.min_inclusive ? "from" : "above") + " " +
                                   number_text(range.min) + " and " + (range.max_inclusive ? "up to" : "below") + " " +
                                   number_text(range.max),
                               coded_extras("SETTING_OUT_OF_RANGE", vars)));
  }
  struct Choice {
    const char* field;
    std::vector<std::string> allowed;
  };
  static const Choice kChoices[] = {{"cover_pay_mode", {"minute_rate", "full_block"}},
                                    {"overtime_mode", {"off", "automatic", "approval"}},
                                    {"half_day_leave_counts", {"half_shift", "whole_day"}},
                                    {"gender_mode", {"off", "soft", "hard"}}};
  for (const auto& c : kChoices) {
    const Json* v = member(body, c.field);
    // Only text is compared with the allowed words; a value of another type is passed over here.
    if (v == nullptr || !v->is_string()) continue;
    if (std::find(c.allowed.begin(), c.allowed.end(), v->text()) != c.allowed.end()) continue;
    std::string joined;
    Json allowed = Json::array();
    for (const auto& a : c.allowed) {
      joined += (joined.empty() ? "" : ", ") + a;
      allowed.push(a);
    }
    Json vars = Json::object();
    vars.add("allowed", allowed);
    vars.add("field", c.field);
    r.fail(MockResponse::error(400, std::string(c.field) + " is one of " + joined,
                               coded_extras("SETTING_OUT_OF_RANGE", vars)));
  }
}

// The business's own row is the one without a branch_id. Null means the business has no settings
// row yet, and callers handle that.
Row* business_row(MockDb& db, const std::string& org) {
  return db.table("attendance_settings").first_where([&](const Row& r) {
    return text_of(r, "org_id") == org && is_none(member(r, "branch_id"));
  });
}

// Null means the branch has no row of its own, so it takes everything from the business.
Row* branch_row(MockDb& db, const std::string& org, const std::string& branch) {
  return db.table("attendance_branch_rules").first_where([&](const Row& r) {
    return text_of(r, "org_id") == org && text_of(r, "branch_id") == branch;
  });
}

// Brings a five-character time to the form with seconds: "22:00" becomes "22:00:00". Other values
// pass unchanged.
Json wire_time(const Json& v) {
  if (v.is_string() && v.text().size() == 5) return Json(v.text() + ":00");
  return v;
}

// A null field in a branch row means "inherit", so a row can exist and still give an empty list.
Json overridden_of(const Row* over) {
  Json out = Json::array();
  if (over == nullptr) return out;
  for (const auto& f : rule_fields())
    if (f.branch && !is_none(member(*over, f.name))) out.push(f.name);
  return out;
}

Json tier(int64_t from, std::optional<int64_t> to, const char* kind, Json value) {
  Json t = Json::object();
  t.add("from_minutes", from);
  t.add("to_minutes", to ? Json(*to) : Json());
  t.add("kind", kind);
  t.add("value", std::move(value));
  return t;
}

// The lateness ladder the rules page offers a business that has none.
Json suggested_tiers() {
  // Each tier starts one minute after the previous one ends (15 then 16, 30 then 31, 60 then 61)
  // and the last is open-ended, so a business can send this ladder back and tier_refusal accepts
  // it.
  Json suggested = Json::array();
  suggested.push(tier(1, 15, "minutes", Json(15)));
  suggested.push(tier(16, 30, "day_fraction", Json(0.25)));
  suggested.push(tier(31, 60, "day_fraction", Json(0.5)));
  suggested.push(tier(61, std::nullopt, "day_fraction", Json(1)));
  return suggested;
}

// Resolves each setting on its own: the branch's value if it has one, then the business's, then
// the fallback. With limit_day_hours 10 on the branch and limit_week_hours null there, the answer
// mixes the branch's 10 with the business's weekly limit.
Json effective_rules(MockDb& db, const std::string& org, const std::optional<std::string>& branch) {
  const Row* base = business_row(db, org);
  const Row* over = branch ? branch_row(db, org, *branch) : nullptr;
  // For the id and timestamps the source is one whole row: the branch's if it exists, otherwise
  // the business's. There is no field-by-field fallback here, so a branch without a row shows the
  // business row's id.
  auto pick = [&](const char* k) -> const Json* {
    if (over) return member(*over, k);
    return base ? member(*base, k) : nullptr;
  };
  Json out = Json::object();
  const Json* id = pick("id");
  out.add("id", id ? *id : Json(kZeroId));
  out.add("org_id", org);
  out.add("branch_id", branch ? Json(*branch) : Json());
  for (const auto& f : rule_fields()) {
    const Json* v = nullptr;
    if (over && f.branch && !is_none(member(*over, f.name))) v = member(*over, f.name);
    else if (base && !is_none(member(*base, f.name))) v = member(*base, f.name);
    Json value = v ? *v : f.fallback;
    if (std::string(f.name) == "night_start" || std::string(f.name) == "night_end") value = wire_time(value);
    out.add(f.name, std::move(value));
  }
  // Read from the business row even when a branch is asked for, because put_rules stamps it only
  // there.
  const Json* saved = base ? member(*base, "rules_saved_at") : nullptr;
  out.add("rules_saved_at", saved ? *saved : Json());
  for (const char* k : {"created_at", "updated_at"}) {
    const Json* v = pick(k);
    out.add(k, v && !is_none(v) ? *v : Json(db.now_iso()));
  }
  out.add("overridden", overridden_of(over));
  out.add("suggested_tiers", suggested_tiers());
  return out;
}

// A missing branch, a deleted one and another business's branch get the same answer. not_found
// must not return, since the pointer is dereferenced right after it.
const Row& rules_branch_of(const MockRequest& r, const std::string& org, const std::string& id) {
  const Row* b = r.db->table("branches").find(id);
  if (b == nullptr || text_of(*b, "org_id") != org || !is_none(member(*b, "deleted_at"))) r.not_found("Branch not found");
  return *b;
}

void seed_rules(MockDb& db) {
  // The branch rules table marks the seeding as done. Running again would repair ladders and put
  // the demo override back over later edits, so this test must come before the table is first
  // asked for.
  if (db.has_table("attendance_branch_rules")) return;
  auto& overrides = db.table("attendance_branch_rules");
  for (Row& row : db.table("attendance_settings").rows())
    if (const Json* t = member(row, "late_deduction_tiers"); t && t->is_array()) set_member(row, "late_deduction_tiers", valid_ladder(*t));
  const std::chrono::days shift = demo_shift(db);
  const std::string set_up_at = iso(shifted(MockClock::from_cairo(2026, 9, 15, 11), shift));
  // The first business has set its rules (its staff punch from the board at
  // once), with the suggested lateness ladder; the second has not yet, so a
  // business meeting the rules page for the first time can be seen too.
  if (business_row(db, SeedIds::cafe_org()) == nullptr) {
    // Every field starts at its fallback, then two are replaced: the empty ladder by the suggested
    // one, and orders_per_staff goes from 12 to 25.
    Json rules = Json::object();
    rules.add("org_id", SeedIds::cafe_org());
    for (const auto& f : rule_fields()) rules.add(f.name, f.fallback);
    set_member(rules, "late_deduction_tiers", suggested_tiers());
    set_member(rules, "orders_per_staff", Json(25));  // the staffing ratio coverage reads without a row
    rules.add("rules_saved_at", set_up_at);
    rules.add("created_at", set_up_at);
    rules.add("updated_at", set_up_at);
    db.table("attendance_settings").insert(rules, false);
  }
  const Row* zamalek = db.table("branches").find(SeedIds::zamalek());
  if (zamalek == nullptr) return;
  Json row = Json::object();
  row.add("id", db.new_id("attendance_branch_rules"));
  row.add("org_id", text_of(*zamalek, "org_id").value_or(""));
  row.add("branch_id", SeedIds::zamalek());
  for (const auto& f : rule_fields()) {
    if (!f.branch) continue;
    const std::string name = f.name;
    // The seeded branch overrides two fields, a 10-hour day and a 90-minute buffer. The rest are
    // stored as null and follow the business.
    row.add(f.name, name == "limit_day_hours" ? Json(10.0) : name == "auto_checkout_buffer_minutes" ? Json(90) : Json());
  }
  row.add("created_at", set_up_at);
  row.add("updated_at", set_up_at);
  overrides.put(row);
}

MockResponse get_rules(MockRequest& r) {
  const std::string org = org_of(r);
  r.require_cap(cap::hr_rules_view);
  const auto branch = r.q("branch_id");
  if (branch) {
    // Assignment is checked before the branch is looked up, so a persona who does not see the
    // branch is refused without learning whether it exists.
    if (!persona_sees_branch(r.persona, *branch)) r.fail(MockResponse::forbidden("Not assigned to this branch"));
    rules_branch_of(r, org, *branch);
  }
  return MockResponse::ok(effective_rules(*r.db, org, branch));
}

MockResponse list_branch_rules(MockRequest& r) {
  const std::string org = org_of(r);
  r.require_cap(cap::hr_rules_view);
  MockDb& db = *r.db;
  // These pointers lead into the branches table, so nothing may be added to or removed from it
  // until the answer is built.
  std::vector<const Row*> branches;
  for (const Row& b : db.table("branches").view()) {
    if (text_of(b, "org_id") != org || !is_none(member(b, "deleted_at"))) continue;
    if (!persona_sees_branch(r.persona, text_of(b, "id").value_or(""))) continue;
    branches.push_back(&b);
  }
  auto lower = [](std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of non-English names can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::stable_sort(branches.begin(), branches.end(), [&](const Row* a, const Row* b) {
    const auto na = lower(text_of(*a, "name").value_or("")), nb = lower(text_of(*b, "name").value_or(""));
    if (na != nb) return na < nb;
    // Branches whose names differ only in letter case fall back to the id, which keeps the list
    // order stable.
    return text_of(*a, "id").value_or("") < text_of(*b, "id").value_or("");
  });
  Json out = Json::array();
  for (const Row* b : branches) {
    const std::string id = text_of(*b, "id").value_or("");
    const Row* over = branch_row(db, org, id);
    Json x = Json::object();
    x.add("branch_id", id);
    x.add("branch_name", text_of(*b, "name").value_or(""));
    x.add("overridden", overridden_of(over));
    if (over) {
      const auto at = text_of(*over, "updated_at");
      const auto instant = at ? parse_iso(*at) : std::nullopt;
      // A readable time is rewritten in the common form, an unreadable one is passed through as
      // stored. A branch without its own row has no updated_at key at all.
      x.add("updated_at", instant ? Json(iso(*instant)) : (at ? Json(*at) : Json()));
    }
    out.push(std::move(x));
  }
  return MockResponse::ok(out);
}

// All checks run before the first write, so a refused request leaves the stored rules as they
// were. A null field counts as not sent; to clear a branch's value, its name goes in the inherit
// list.
MockResponse put_rules(MockRequest& r) {
  const std::string org = org_of(r);
  require_everywhere(r, cap::hr_rules_edit);
  (void)r.body_as(api::PutAttendanceSettingsRequest::from_json);
  MockDb& db = *r.db;
  const Json body = r.json();
  const auto branch = text_of(body, "branch_id");
  if (branch) rules_branch_of(r, org, *branch);
  if (const Json* t = member(body, "late_deduction_tiers"); t && t->is_array())
    if (auto refusal = tier_refusal(*t)) r.bad_request(*refusal);
  setting_refusal(r, body);
  // Changing gender_mode needs a second capability on top of the one for editing rules.
  if (!is_none(member(body, "gender_mode"))) require_everywhere(r, cap::hr_roster_settings);
  std::vector<std::string> inherit;
  if (const Json* list = member(body, "inherit"); list && list->is_array())
    for (const Json& v : list->items()) inherit.push_back(v.is_string() ? v.text() : text_form(v));
  // A branch may neither set a business-only field nor inherit one. For the business itself an
  // empty inherit list is accepted, but a name in it is refused because there is nothing above to
  // go back to.
  if (branch) {
    for (const auto& f : rule_fields())
      if (!f.branch && !is_none(member(body, f.name)))
        r.bad_request(std::string(f.name) + " is the business's setting, not a branch's");
    for (const auto& entry : inherit)
      if (!is_branch_field(entry)) r.bad_request("'" + entry + "' is not a rule a branch can override");
  } else if (!inherit.empty()) {
    r.bad_request("Only a branch can go back to the business's rules");
  }
  const std::string now = db.now_iso();
  Row* row = nullptr;
  if (!branch) {
    row = business_row(db, org);
    if (row == nullptr) {
      Json fresh = Json::object();
      fresh.add("org_id", org);
      // A new business row is filled with the fallbacks, while a new branch row below is filled
      // with nulls. Nulls let the branch keep following later changes to the business's rules;
      // copied values would count as overrides.
      for (const auto& f : rule_fields()) fresh.add(f.name, f.fallback);
      fresh.add("rules_saved_at", Json());
      row = &db.table("attendance_settings").insert(fresh);
    }
    for (const auto& f : rule_fields())
      if (!is_none(member(body, f.name))) set_member(*row, f.name, *member(body, f.name));
    // Stamped once, by the first request that carries both the lateness ladder and the absence
    // deduction. Sending one of them alone leaves it null, and later saves keep the first time.
    if (!is_none(member(body, "late_deduction_tiers")) && !is_none(member(body, "absence_deduction_days")) &&
        is_none(member(*row, "rules_saved_at")))
      set_member(*row, "rules_saved_at", now);
  } else {
    row = branch_row(db, org, *branch);
    if (row == nullptr) {
      Json fresh = Json::object();
      fresh.add("org_id", org);
      fresh.add("branch_id", *branch);
      for (const auto& f : rule_fields())
        if (f.branch) fresh.add(f.name, Json());
      row = &db.table("attendance_branch_rules").insert(fresh);
    }
    for (const auto& f : rule_fields()) {
      if (!f.branch) continue;
      // Inherit wins over a value in the same request: sending limit_day_hours 9 and also listing
      // it in inherit stores null, so the business's value applies.
      if (std::find(inherit.begin(), inherit.end(), f.name) != inherit.end()) set_member(*row, f.name, Json());
      else if (!is_none(member(body, f.name))) set_member(*row, f.name, *member(body, f.name));
    }
  }
  set_member(*row, "updated_at", now);
  return MockResponse::ok(effective_rules(db, org, branch));
}

MockResponse delete_branch_rules(MockRequest& r) {
  const std::string org = org_of(r);
  require_everywhere(r, cap::hr_rules_edit);
  const std::string branch = r.param("branch_id");
  rules_branch_of(r, org, branch);
  // Removing the row returns every rule of the branch to the business's value at once. A branch
  // that had no row gets the same empty success, so repeating the call is harmless.
  r.db->table("attendance_branch_rules").remove_where([&](const Row& row) {
    return text_of(row, "org_id") == org && text_of(row, "branch_id") == branch;
  });
  return MockResponse::empty();
}

}  // namespace

void register_rules_mocks(MockServer& server, MockDb& db) {
  // Seeding comes before the routes, so the first request already finds the demo rules.
  seed_rules(db);
  server.on("GET", "/staff/attendance/settings", get_rules);
  server.on("GET", "/staff/attendance/settings/branches", list_branch_rules);
  server.on("PUT", "/staff/attendance/settings", put_rules);
  // The name in braces must match the one delete_branch_rules reads with param.
  server.on("DELETE", "/staff/attendance/settings/branches/{branch_id}", delete_branch_rules);
}

}  // namespace palvo::app::mock
