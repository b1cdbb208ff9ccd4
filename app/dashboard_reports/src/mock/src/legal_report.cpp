// The legal report's demo: the organisation's tax position and its nine
// audit trails over a period. The sales trails read the demo's orders (and
// whatever refunds, discount flags and presets the demo tables hold); the
// staff and loyalty trails read four seeded histories of payroll deductions,
// their audit log, manual loyalty adjustments and edited attendance records,
// dated late August to early October 2026.
#include "palvo/api/reports_demo.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace palvo::app::mock {

// ---- summary and grouping ----------------------------------------------------------------------

Json legal_group(const std::vector<const Row*>& rows, const LegalKeyFn& key, const LegalAmountFn& amount,
                 std::optional<size_t> limit) {
  // One group being built. The rows' label is the only thing that tells groups apart, so rows with
  // equal labels merge even when their codes differ.
  struct Entry {
    std::string label;
    std::optional<std::string> code;
    int64_t amount = 0, count = 0;
  };
  std::vector<Entry> entries;
  // Groups are found by a linear search, which suits the handful of distinct labels a report has.
  // Each row adds its amount and one to the count of its group, so a row whose amount is 0 still
  // counts.
  for (const Row* row : rows) {
    const LegalKey k = key(*row);
    auto it = std::find_if(entries.begin(), entries.end(), [&k](const Entry& e) { return e.label == k.label; });
    if (it == entries.end()) {
      entries.push_back(Entry{k.label, std::nullopt, 0, 0});
      it = entries.end() - 1;
    }
    it->amount += amount(*row);
    ++it->count;
    // The first code met for a label stays.
    if (!it->code) it->code = k.code;
  }
  // The row count ranks the groups, not the money, and the label breaks ties, so the order doesn't
  // depend on the order of the rows. Over all seven manual deductions of the first organisation,
  // "Cash shortage at close" (3 rows, 22500) comes before "Broken glassware" (2 rows, 12500), and
  // that before "Uniform not returned" (1 row, 25000).
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.label < b.label;
  });
  // The cut has to follow the sort, so that the smallest groups are the ones that go. They are
  // dropped without a remainder group, so a limited list can add up to less than the report's
  // totals.
  if (limit && entries.size() > *limit) entries.resize(*limit);
  Json out = Json::array();
  for (const Entry& e : entries) {
    Json j = Json::object();
    j.add("amount_minor", e.amount);
    // The code is left out when no row of the group had one, rather than written as null.
    if (e.code) j.add("code", *e.code);
    j.add("count", e.count);
    j.add("label", e.label);
    out.push(std::move(j));
  }
  return out;
}

// Builds the shape shared by the audit trails. The totals run over all the rows given, before any
// grouping or limit. The caller has already chosen the rows: the period is only echoed here and
// filters nothing, and an open end is written as null.
Json legal_report_json(std::optional<Instant> from, std::optional<Instant> to, const std::vector<const Row*>& rows,
                       const LegalAmountFn& amount, const LegalActorFn& actor, const LegalKeyFn& reason,
                       std::optional<size_t> reason_limit) {
  int64_t total = 0;
  std::vector<const Row*> with_actor;
  for (const Row* row : rows) {
    total += amount(*row);
    // Rows without a known actor stay in the totals and in the reasons but are kept out of
    // by_issuer, whose counts can therefore add up to less than total_count.
    if (actor(*row)) with_actor.push_back(row);
  }
  Json out = Json::object();
  out.add("from", from ? Json(iso(*from)) : Json());
  out.add("to", to ? Json(iso(*to)) : Json());
  out.add("total_count", static_cast<int64_t>(rows.size()));
  out.add("total_amount_minor", total);
  out.add("by_reason", legal_group(rows, reason, amount, reason_limit));
  // The key function dereferences the actor unchecked, which relies on with_actor holding only
  // rows that have one and on the actor function giving the same answer when it is called a second
  // time. Grouping is by name, so two people with the same name share one entry.
  out.add("by_issuer",
          legal_group(with_actor, [&actor](const Row& row) { return LegalKey{*actor(row), std::nullopt}; }, amount,
                      size_t{10}));
  return out;
}

namespace {

// ---- seeded histories ---------------------------------------------------------------------------

// A wall-clock time of 2026 on the demo's Cairo clock, as stored.
std::string legal_cairo(int month, int day, int hour, int minute = 0) {
  return iso(MockClock::from_cairo(2026, month, day, hour, minute));
}


// Branches 1 to 4 are the first organisation's, 5 and 6 the attendance-only one's.
std::string legal_branch(int n) {
  // The number starts at 1, so 4 is index 3 of the first list and 5 is index 0 of the second. The
  // loyalty seed's 0 for "no branch" must be handled before the call, since 0 - 1 cast to size_t
  // becomes a huge index.
  return n <= 4 ? SeedIds::cafe_branches()[static_cast<size_t>(n - 1)]
                : SeedIds::bakehouse_branches()[static_cast<size_t>(n - 5)];
}
const std::string& legal_org(bool first) { return first ? SeedIds::cafe_org() : SeedIds::bakehouse_org(); }

// Seeds the edited attendance records. Each id is made from the record's key, so a key must not be
// used twice, and renumbering a record changes its id.
std::vector<Row> legal_attendance_rows() {
  struct Rec {
    int key;
    bool first;
    int branch;
    const char* employee;
    const char* editor;  // null: a system edit
    const char* reason;  // null: none given
    int month, day, hour, minute;
  };
  // Several reasons are matched word for word by legal_edit_code, so rewording one here loses its
  // code in the report. Record 4 has no reason and is reported as "unspecified"; record 12 has no
  // editor and is left out of the corrections trail.
  static const Rec recs[] = {
      {1, true, 4, "A6", "A2", "Forgot to clock out after closing", 9, 15, 10, 0},
      {2, true, 4, "A7", "A2", "Approved punch correction request", 9, 23, 9, 30},
      {3, true, 4, "A14", "A2", "Auto-closed: no checkout recorded", 9, 29, 11, 0},
      {4, true, 4, "A15", "A2", nullptr, 10, 2, 15, 0},
      {5, true, 4, "A16", "A2", "Written by an approved punch correction", 10, 6, 12, 20},
      {6, true, 2, "A10", "A4", "Approved punch correction request", 9, 17, 10, 10},
      {7, true, 2, "A11", "A4", "Phone battery died at check-in", 10, 1, 9, 5},
      {8, true, 3, "A9", "A3", "Marked automatically: no check-in", 9, 21, 16, 0},
      {9, true, 3, "A8", "A3", "Auto-closed: no checkout recorded", 10, 5, 8, 50},
      {10, true, 1, "A12", "A5", "Phone battery died at check-in", 9, 26, 7, 55},
      {11, true, 1, "A13", "A5", "Approved punch correction request", 10, 7, 18, 0},
      {12, true, 2, "A11", nullptr, "Auto-closed: no checkout recorded", 9, 30, 3, 0},
      {13, false, 5, "B3", "B1", "Approved punch correction request", 9, 20, 9, 0},
      {14, false, 6, "B6", "B1", "Bakery door sensor was down", 10, 4, 7, 30},
      {15, false, 6, "B7", "B1", "Auto-closed: no checkout recorded", 9, 30, 10, 0},
  };
  std::vector<Row> out;
  for (const Rec& r : recs) {
    Row row = Json::object();
    row.add("id", mock_uuid("legal:attendance:" + std::to_string(r.key)));
    row.add("org_id", legal_org(r.first));
    row.add("branch_id", legal_branch(r.branch));
    row.add("employee_id", SeedIds::employee(r.employee));
    row.add("edited_by", r.editor ? Json(SeedIds::user(r.editor)) : Json());
    row.add("edit_reason", r.reason ? Json(r.reason) : Json());
    row.add("updated_at", legal_cairo(r.month, r.day, r.hour, r.minute));
    out.push_back(std::move(row));
  }
  return out;
}

// Seeds the loyalty history for the first organisation only. The second one has no rows here, so
// its loyalty trail has no entries from this seed.
std::vector<Row> legal_loyalty_rows() {
  struct Tx {
    int key;
    int branch;  // 0: none
    int64_t points;
    int month, day, hour, minute;
    const char* by;
    int customer;
    const char* kind;
    const char* source;
  };
  // Not every row belongs in the audit: 8 comes from "birthday" and 9 is an "earn", and the
  // handler passes over both. Row 3 takes points away, and row 6 belongs to no branch, so only a
  // persona who isn't pinned to branches sees it.
  static const Tx txs[] = {
      {1, 4, 50, 9, 12, 18, 30, "A2", 3, "adjust", "manual"},
      {2, 4, 30, 9, 27, 11, 5, "A2", 12, "adjust", "manual"},
      {3, 2, -40, 9, 19, 20, 10, "A4", 7, "reverse_adjust", "manual"},
      {4, 1, 25, 10, 3, 9, 40, "A5", 21, "adjust", "manual"},
      {5, 3, 60, 9, 30, 17, 15, "A3", 5, "adjust", "manual"},
      {6, 0, 100, 9, 16, 13, 0, "A1", 0, "adjust", "manual"},
      {7, 4, 20, 10, 7, 19, 45, "A2", 30, "adjust", "manual"},
      {8, 1, 50, 9, 24, 8, 0, "A1", 9, "adjust", "birthday"},
      {9, 2, 12, 9, 25, 9, 0, "A10", 2, "earn", "pos"},
      {10, 2, 20, 8, 30, 12, 0, "A4", 14, "adjust", "manual"},
  };
  std::vector<Row> out;
  for (const Tx& t : txs) {
    Row row = Json::object();
    row.add("id", mock_uuid("legal:loyalty:" + std::to_string(t.key)));
    row.add("org_id", SeedIds::cafe_org());
    // The test for 0 keeps legal_branch within its range and leaves a null that the loyalty
    // handler later reports as "unspecified".
    row.add("branch_id", t.branch ? Json(legal_branch(t.branch)) : Json());
    row.add("customer_id", MockSeed::customer_id(t.customer));
    row.add("kind", t.kind);
    row.add("source", t.source);
    row.add("points", t.points);
    row.add("created_by", SeedIds::user(t.by));
    row.add("created_at", legal_cairo(t.month, t.day, t.hour, t.minute));
    out.push_back(std::move(row));
  }
  return out;
}

// A month, day, hour and minute in the seeds' year, written in the tables as {9, 18, 23, 59} for
// 18 September at 23:59 Cairo time.
struct LegalWhen {
  int month = 0, day = 0, hour = 0, minute = 0;
  std::string iso() const { return legal_cairo(month, day, hour, minute); }
};

// Seeds the payroll deductions. The audit log is written separately and refers to these rows by
// key, so a change to a key, an amount or a waiver or override time has to be made in both lists.
std::vector<Row> legal_deduction_rows() {
  struct Ded {
    const char* key;
    bool first;
    const char* employee;
    const char* source;
    const char* reason;
    const char* code;
    // The amount is what stands now and the original is what was first charged. An override lowers
    // only the first: a2 went from 20000 to 10000. A waiver leaves both as they were: a3 keeps
    // 3000 and 3000.
    std::optional<int64_t> amount, original;
    const char* by;
    LegalWhen created;
    const char* effective;  // null: the Cairo date of the creation
    std::optional<LegalWhen> waived, overridden;
  };
  // Stands for "did not happen" in the last two columns, where the waiver comes first and the
  // override second.
  const std::optional<LegalWhen> none;
  // The m rows were entered by hand and the a rows come from attendance. Row a1 shows no waiver
  // because its waiver was taken back; only the log remembers it. Row m5 has no amount at all.
  const Ded deds[] = {
      {"m1", true, "A7", "manual", "Broken glassware", nullptr, 7500, 7500, "A1", {9, 14, 16, 20}, nullptr, none, none},
      {"m2", true, "A11", "manual", "Cash shortage at close", nullptr, 12000, 12000, "A1", {9, 22, 23, 40}, nullptr, none, none},
      {"m3", true, "A9", "manual", "Cash shortage at close", nullptr, 4500, 4500, "A1", {10, 1, 23, 25}, nullptr, none, none},
      {"m4", true, "A13", "manual", "Uniform not returned", nullptr, 25000, 25000, "A1", {9, 29, 12, 0}, nullptr, none, none},
      {"m5", true, "A15", "manual", "Late for opening, third time this month", nullptr, std::nullopt, std::nullopt, "A1",
       {10, 4, 10, 15}, nullptr, none, none},
      {"m6", true, "A6", "manual", "Broken glassware", nullptr, 5000, 5000, "A1", {10, 6, 18, 5}, nullptr, none, none},
      {"m7", true, "A12", "manual", "Cash shortage at close", nullptr, 6000, 6000, "A1", {8, 25, 23, 10}, nullptr, none, none},
      {"m8", false, "B6", "manual", "Damaged baking trays", nullptr, 15000, 15000, "B1", {9, 18, 14, 0}, nullptr, none, none},
      {"m9", false, "B3", "manual", "Cash shortage at close", nullptr, 3500, 3500, "B1", {10, 3, 21, 30}, nullptr, none, none},
      {"a1", true, "A7", "late_penalty", "Late check-in (25 min)", "late", 5000, 5000, "A1", {9, 18, 23, 59}, "2026-09-18", none, none},
      {"a2", true, "A6", "absence", "Absent, no check-in", "absent_no_punch", 10000, 20000, "A1", {9, 19, 23, 59}, "2026-09-19",
       none, LegalWhen{9, 21, 12, 0}},
      {"a3", true, "A12", "late_penalty", "Late check-in (15 min)", "late", 3000, 3000, "A1", {10, 1, 23, 59}, "2026-10-01",
       LegalWhen{10, 2, 11, 30}, none},
      {"a4", true, "A8", "absence", "Absent, no check-in", "absent_no_punch", 15000, 30000, "A1", {9, 27, 23, 59}, "2026-09-27",
       none, LegalWhen{9, 28, 16, 0}},
      {"a5", true, "A9", "late_penalty", "Late check-in (20 min)", "late", 4000, 4000, "A1", {10, 4, 23, 59}, "2026-10-04",
       LegalWhen{10, 5, 9, 45}, none},
      {"a6", true, "A10", "late_penalty", "Late check-in (20 min)", "late", 1000, 2500, "A1", {10, 6, 23, 59}, "2026-10-06",
       none, LegalWhen{10, 7, 13, 10}},
      {"a7", false, "B4", "late_penalty", "Late check-in (30 min)", "late", 4000, 4000, "B1", {9, 24, 23, 59}, "2026-09-24",
       LegalWhen{9, 25, 10, 0}, none},
      {"a8", false, "B5", "absence", "Absent, no check-in", "absent_no_punch", 9000, 18000, "B1", {10, 1, 23, 59}, "2026-10-01",
       none, LegalWhen{10, 2, 15, 0}},
  };
  std::vector<Row> out;
  for (const Ded& d : deds) {
    const std::string by = SeedIds::user(d.by);
    // A missing amount stays null in the row instead of becoming 0. The reports read it through
    // legal_int, so m5 adds one to the count and nothing to the total.
    const auto int_or_null = [](std::optional<int64_t> v) { return v ? Json(*v) : Json(); };
    Row row = Json::object();
    // The audit log builds its entity_id from this same prefix and key, and that is what joins the
    // two tables.
    row.add("id", mock_uuid(std::string("legal:deduction:") + d.key));
    row.add("org_id", legal_org(d.first));
    row.add("employee_id", SeedIds::employee(d.employee));
    row.add("source", d.source);
    row.add("reason", d.reason);
    row.add("reason_code", d.code ? Json(d.code) : Json());
    row.add("amount_piastres", int_or_null(d.amount));
    row.add("original_amount_piastres", int_or_null(d.original));
    row.add("created_by", by);
    row.add("created_at", d.created.iso());
    // Without a fixed date the deduction takes effect on the Cairo calendar day it was created:
    // m2, made on 22 September at 23:40, counts for 22 September.
    row.add("effective_date",
            d.effective ? std::string(d.effective)
                        : MockClock::cairo_date(MockClock::from_cairo(2026, d.created.month, d.created.day,
                                                                      d.created.hour, d.created.minute)));
    row.add("waived_at", d.waived ? Json(d.waived->iso()) : Json());
    // The person who created the deduction is also recorded as the one who waived or overrode it,
    // and only where that event has a time, so the time and the person are null together.
    row.add("waived_by", d.waived ? Json(by) : Json());
    row.add("overridden_at", d.overridden ? Json(d.overridden->iso()) : Json());
    row.add("overridden_by", d.overridden ? Json(by) : Json());
    out.push_back(std::move(row));
  }
  return out;
}

// Seeds the log of waivers, reversals and overrides. It keeps every step, while a deduction row
// shows only its present state: a1 has a waive and then an unwaive here, and no waived_at there.
std::vector<Row> legal_payroll_log_rows() {
  struct Log {
    int key;
    bool first;
    // The key of a row in legal_deduction_rows. A key without a match would still give a history
    // entry, but without effective date, reason code or source.
    const char* deduction;
    const char* employee;
    const char* verb;
    const char* actor;
    LegalWhen at;
    const char* reason;
    int64_t a, b;  // waive and unwaive: the amount; override: from and to
  };
  static const Log logs[] = {
      {1, true, "a1", "A7", "waive", "A1", {9, 20, 9, 0}, "Traffic accident on the ring road", 5000, 0},
      {2, true, "a1", "A7", "unwaive", "A1", {9, 22, 10, 0}, "Waived by mistake: he was late on another day", 5000, 0},
      {3, true, "a2", "A6", "override", "A1", {9, 21, 12, 0}, "Half of it: she called in sick late", 20000, 10000},
      {4, true, "a4", "A8", "override", "A1", {9, 28, 16, 0}, "Doctor's note for the second half of the shift", 30000, 15000},
      {5, true, "a3", "A12", "waive", "A1", {10, 2, 11, 30}, "Metro outage on line 3", 3000, 0},
      {6, true, "a5", "A9", "waive", "A1", {10, 5, 9, 45}, "Covered a colleague's closing the night before", 4000, 0},
      {7, true, "a6", "A10", "override", "A1", {10, 7, 13, 10}, "Five minutes late, not twenty: the clock was fast", 2500, 1000},
      {8, false, "a7", "B4", "waive", "B1", {9, 25, 10, 0}, "Power cut in Dokki that morning", 4000, 0},
      {9, false, "a8", "B5", "override", "B1", {10, 2, 15, 0}, "Left at noon with permission", 18000, 9000},
  };
  std::vector<Row> out;
  for (const Log& l : logs) {
    Json details = Json::object();
    // The string_view makes this a comparison of text; two const char pointers compared directly
    // would compare addresses.
    if (std::string_view(l.verb) == "override") {
      details.add("from_piastres", l.a);
      details.add("to_piastres", l.b);
    } else {
      // Waive and unwaive carry a single amount, and the direction comes from the verb when the
      // history is built. The second number of such a row isn't used.
      details.add("amount_piastres", l.a);
    }
    Row row = Json::object();
    row.add("id", mock_uuid("legal:payroll-log:" + std::to_string(l.key)));
    row.add("org_id", legal_org(l.first));
    row.add("entity", "payroll_deductions");
    row.add("entity_id", mock_uuid(std::string("legal:deduction:") + l.deduction));
    row.add("employee_id", SeedIds::employee(l.employee));
    row.add("action", std::string("deduction.") + l.verb);
    row.add("actor_id", SeedIds::user(l.actor));
    row.add("created_at", l.at.iso());
    row.add("reason", l.reason);
    row.add("details", std::move(details));
    out.push_back(std::move(row));
  }
  return out;
}

// ---- scope and lookups --------------------------------------------------------------------------

struct LegalScope {
  // What one request may look at. The handlers get it from legal_scope, which runs the access
  // checks, so they start with that call before reading rows.
  std::string org_id;
  // The branches of this organisation that the persona may see. Since it holds no other
  // organisation's branches, a row whose branch is in the set needs no separate test of its
  // organisation.
  std::set<std::string> branch_ids;
  std::optional<Instant> from, to;
  // True when the persona isn't pinned to branches. It is more than a full branch_ids: it also
  // lets through rows that have no branch, or whose employee can't be tied to one.
  bool all_branches = true;

  // Both ends of the period are included, and an end that is absent doesn't limit. A missing or
  // unreadable time fails even when both ends are open, so a row without its date never enters a
  // report.
  bool within(const Json* v) const {
    if (v == nullptr || !v->is_string()) return false;
    const auto at = parse_iso(v->text());
    if (!at) return false;
    return (!from || *at >= *from) && (!to || *at <= *to);
  }
  bool within(const Row& row, std::string_view key) const { return within(member(row, key)); }
};

// Reads the period, runs the checks and collects the visible branches. The results of the checks
// aren't looked at here, so a check that fails can stop the request only by throwing.
LegalScope legal_scope(MockRequest& r, const char* also = nullptr) {
  LegalScope s;
  s.org_id = r.param("org_id");
  s.from = r.q_date_time("from");
  s.to = r.q_date_time("to");
  r.require_cap(cap::reports_legal);
  r.require_same_org(s.org_id);
  r.db->table("orgs").get(s.org_id, std::string("Organization not found"));
  // The staff trails name a second capability here, needed on top of the one for legal reports.
  if (also) r.require_cap(also);
  // No value means the persona isn't tied to branches; an empty list means tied to none, which
  // leaves branch_ids empty and the branch-based reports without rows.
  const auto pinned = persona_branch_ids(r.persona);
  for (const Row& b : r.db->table("branches").view()) {
    const auto id = text_of(b, "id");
    if (!id || text_of(b, "org_id") != s.org_id) continue;
    if (pinned && std::find(pinned->begin(), pinned->end(), *id) == pinned->end()) continue;
    s.branch_ids.insert(*id);
  }
  // Taken from the pinning and not from a count of branches: a persona pinned to each branch of
  // the organisation is still limited, and doesn't see loyalty adjustments made for no branch.
  s.all_branches = !pinned.has_value();
  return s;
}

// The integer value of a field: a number's integer part, 0 for anything else.
int64_t legal_int(const Row& row, std::string_view key) {
  const Json* v = member(row, key);
  return v && v->is_number() ? palvo::numbers::whole_number<int64_t>(*v->as_double(), palvo::numbers::Round::TowardZero) : 0;
}

// A person's name from the users table, else from the shared seed's people
// (a demo without the team area has no users table).
std::optional<std::string> legal_user_name(MockDb& db, const Json* id) {
  if (id == nullptr || !id->is_string()) return std::nullopt;
  if (db.has_table("users")) {
    // A user found here settles the answer, even without a name. Only an id the table doesn't know
    // goes on to the seeded people.
    if (const Row* u = db.table("users").find(id->text())) {
      if (const auto name = text_of(*u, "name")) return name;
      return std::nullopt;
    }
  }
  for (const auto& p : seed_people()) {
    if (SeedIds::user(p.key) == id->text()) return std::string(p.name);
  }
  return std::nullopt;
}

// Gives no name when the id is null or unknown, and the history entry then leaves the field out.
std::optional<std::string> legal_employee_name(MockDb& db, const Json* id) {
  if (id == nullptr || !id->is_string()) return std::nullopt;
  if (const Row* e = db.table("employees").find(id->text())) return text_of(*e, "name");
  return std::nullopt;
}

// An unknown branch gives an empty text and not a missing value, because callers use the result
// directly as a label or field.
std::string legal_branch_name(MockDb& db, const Json* id) {
  if (id == nullptr || !id->is_string()) return "";
  if (const Row* b = db.table("branches").find(id->text())) return text_of(*b, "name").value_or("");
  return "";
}

// Tells whether one of the employee's branches is visible; a single shared branch is enough. For
// an unpinned persona it says yes without looking at the employee, so callers must compare the
// row's organisation themselves, as both payroll handlers do.
bool legal_employee_in_scope(MockDb& db, const LegalScope& s, const Json* id) {
  if (s.all_branches) return true;
  if (id == nullptr || !id->is_string()) return false;
  const Row* e = db.table("employees").find(id->text());
  if (e == nullptr) return false;
  const Json* ids = member(*e, "branch_ids");
  if (ids == nullptr || !ids->is_array()) return false;
  for (const Json& b : ids->items()) {
    if (b.is_string() && s.branch_ids.count(b.text())) return true;
  }
  return false;
}

// Collects the visible orders that pass the caller's test. The result points into the orders
// table, so it is good only while that table's rows stay in place. An order without a branch is
// left out for everyone, unpinned personas included.
std::vector<const Row*> legal_orders(MockDb& db, const LegalScope& s, const std::function<bool(const Row&)>& keep) {
  std::vector<const Row*> out;
  for (const Row& o : db.table("orders").view()) {
    const auto branch = text_of(o, "branch_id");
    if (!branch || !s.branch_ids.count(*branch)) continue;
    if (keep(o)) out.push_back(&o);
  }
  return out;
}

// Anything not voided or refunded counts as sold, an order without a status too. The discount,
// waiver and price trails use it to pass over sales that were undone.
bool legal_sold(const Row& o) {
  const auto status = text_of(o, "status").value_or("");
  return status != "voided" && status != "refunded";
}

// Looks in the shared discounts table first and then in the report's own presets. A preset found
// without a name doesn't end the search, unlike a nameless user in legal_user_name.
std::optional<std::string> legal_preset_name(MockDb& db, const Json* id) {
  if (id == nullptr || !id->is_string()) return std::nullopt;
  for (const char* table : {"discounts", "legal_discount_presets"}) {
    if (!db.has_table(table)) continue;
    if (const Row* p = db.table(table).find(id->text())) {
      if (const auto name = text_of(*p, "name")) return name;
    }
  }
  return std::nullopt;
}

// For reasons typed as free text: a missing one gets an empty label, and there is no code.
LegalKey legal_plain(const std::optional<std::string>& label) { return LegalKey{label.value_or(""), std::nullopt}; }
// For reasons stored as codes: the code is used as the label too, and a missing one becomes
// "unspecified" in both places.
LegalKey legal_coded(const std::optional<std::string>& code) {
  return LegalKey{code.value_or("unspecified"), code.value_or("unspecified")};
}

// The common ending of the simpler trails. Without a limit it lists all the reasons; the issuers
// are cut to ten either way.
MockResponse legal_answer(const LegalScope& s, const std::vector<const Row*>& rows, const LegalAmountFn& amount,
                          const LegalActorFn& actor, const LegalKeyFn& reason,
                          std::optional<size_t> reason_limit = std::nullopt) {
  return MockResponse::ok(legal_report_json(s.from, s.to, rows, amount, actor, reason, reason_limit));
}

// ---- handlers -----------------------------------------------------------------------------------

MockResponse legal_tax(MockRequest& r) {
  // Computes the tax position from the orders created in the period, then takes refunds off tax
  // and revenue separately.
  const LegalScope s = legal_scope(r);
  MockDb& db = *r.db;
  const Row& org = db.table("orgs").get(s.org_id, std::string("Organization not found"));
  const Json* rate_v = member(org, "tax_rate");
  // The rate is only passed on in the answer. The tax figures are sums of what the orders and
  // refunds recorded, so a missing rate shows as 0 without changing them.
  const double rate = rate_v && rate_v->is_number() ? *rate_v->as_double() : 0.0;
  // Refunded amount and tax by order, with several refunds of one order added up. No period is
  // applied: a refund counts in the period its order was created in, even if it was issued later.
  std::map<std::string, std::pair<int64_t, int64_t>> refunds;
  for (const Row& f : db.table("legal_refunds").view()) {
    auto& sum = refunds[text_of(f, "order_id").value_or("")];
    sum.first += legal_int(f, "amount");
    sum.second += legal_int(f, "tax");
  }
  int64_t orders = 0, voided = 0, subtotal = 0, discount = 0, revenue = 0;
  int64_t tax = 0, refunded_tax = 0, refunded = 0, service = 0;
  for (const Row* o : legal_orders(db, s, [&s](const Row& o) { return s.within(o, "created_at"); })) {
    const std::string status = text_of(*o, "status").value_or("");
    // A voided order is only counted. It leaves before the sums, so neither its tax nor its money
    // appears.
    if (status == "voided") {
      ++voided;
      continue;
    }
    const auto it = refunds.find(text_of(*o, "id").value_or(""));
    // Tax is added before refunded orders are skipped, so both the tax and its refund stay
    // visible. An order with 1400 of tax, wholly refunded, adds 1400 to tax_collected and 1400 to
    // refunded_tax, and nothing to net_tax_due.
    tax += legal_int(*o, "tax_amount");
    if (it != refunds.end()) refunded_tax += it->second.second;
    // From here on refunded orders count on neither side: their total isn't in revenue, so their
    // refund must not be subtracted either. For an order that is only partly refunded, both the
    // total and the refund are added.
    if (status == "refunded") continue;
    ++orders;
    subtotal += legal_int(*o, "subtotal");
    discount += legal_int(*o, "discount_amount");
    revenue += legal_int(*o, "total_amount");
    if (it != refunds.end()) refunded += it->second.first;
    service += legal_int(*o, "service_charge_amount");
  }
  Json out = Json::object();
  out.add("discount_amount", discount);
  // Here an open end is left out of the answer, where the audit trails write null.
  if (s.from) out.add("from", iso(*s.from));
  out.add("net_revenue", revenue - refunded);
  out.add("net_tax_due", tax - refunded_tax);
  out.add("order_count", orders);
  out.add("org_tax_rate", rate);
  out.add("refunded_tax", refunded_tax);
  out.add("service_charge_amount", service);
  out.add("subtotal", subtotal);
  out.add("tax_collected", tax);
  if (s.to) out.add("to", iso(*s.to));
  out.add("voided_orders", voided);
  return MockResponse::ok(out);
}

// Answers with the usual audit report, a second grouping by kind, and a list of single discounts.
// The three lambdas are named because the totals, the groupings and the list share them.
MockResponse legal_discounts(MockRequest& r) {
  const LegalScope s = legal_scope(r);
  MockDb& db = *r.db;
  const auto rows = legal_orders(db, s, [&s](const Row& o) {
    const Json* d = member(o, "discount_amount");
    return legal_sold(o) && d && d->is_number() && legal_int(o, "discount_amount") > 0 && s.within(o, "created_at");
  });
  const LegalAmountFn amount = [](const Row& o) { return legal_int(o, "discount_amount"); };
  const LegalActorFn applied_by = [&db](const Row& o) {
    const Json* by = member(o, "discount_applied_by");
    // A discount with no recorded giver is put down to the order's teller.
    return legal_user_name(db, is_none(by) ? member(o, "teller_id") : by);
  };
  const LegalKeyFn reason = [&db](const Row& o) {
    // The preset's name is the best label. Without one the discount type serves, as label and
    // code, and then "unspecified".
    if (const auto name = legal_preset_name(db, member(o, "discount_id"))) return LegalKey{*name, std::nullopt};
    return legal_coded(text_of(o, "discount_type"));
  };
  Json out = legal_report_json(s.from, s.to, rows, amount, applied_by, reason, size_t{10});
  out.add("by_kind", legal_group(
                         rows, [](const Row& o) { return LegalKey{text_of(o, "discount_kind").value_or("unattributed"), std::nullopt}; },
                         amount, std::nullopt));
  std::set<std::string> flagged;
  for (const Row& f : db.table("legal_discount_flags").view()) {
    // A flag's id is the id of the flagged order, which is why it can be looked up by order id
    // below.
    if (const auto id = text_of(f, "id")) flagged.insert(*id);
  }
  std::vector<const Row*> newest = rows;
  // Newest first, by comparing the stored texts. That follows time only while the stored times
  // share one format and one offset.
  std::stable_sort(newest.begin(), newest.end(), [](const Row* a, const Row* b) {
    return text_of(*a, "created_at").value_or("") > text_of(*b, "created_at").value_or("");
  });
  // Only the list of entries is cut to 200; the totals and groupings above already covered all the
  // rows.
  if (newest.size() > 200) newest.resize(200);
  Json entries = Json::array();
  for (const Row* o : newest) {
    Json e = Json::object();
    e.add("amount_minor", legal_int(*o, "discount_amount"));
    if (const auto name = applied_by(*o)) e.add("applied_by_name", *name);
    if (const auto v = text_of(*o, "discount_approval_id")) e.add("approval_id", *v);
    if (const auto v = text_of(*o, "discount_approved_by_name")) e.add("approved_by_name", *v);
    e.add("branch_name", legal_branch_name(db, member(*o, "branch_id")));
    // The fallback isn't expected to be used, since a row gets here only after within has parsed
    // this same field. Parsing and writing again gives the time the same form as the rest of the
    // answer.
    e.add("created_at", iso(parse_iso(text_of(*o, "created_at").value_or("")).value_or(Instant{})));
    const std::string id = text_of(*o, "id").value_or("");
    e.add("flagged", flagged.count(id) > 0);
    if (const auto v = text_of(*o, "discount_kind")) e.add("kind", *v);
    e.add("order_id", id);
    if (const auto v = text_of(*o, "order_ref")) e.add("order_ref", *v);
    // The test comes first because legal_int would turn a missing percentage into 0, and a
    // discount by fixed amount would look like one of 0 percent.
    if (const Json* bps = member(*o, "discount_percent_bps"); bps && bps->is_number())
      e.add("percent_bps", legal_int(*o, "discount_percent_bps"));
    if (const auto v = text_of(*o, "discount_id")) e.add("preset_id", *v);
    if (const auto v = legal_preset_name(db, member(*o, "discount_id"))) e.add("preset_name", *v);
    entries.push(std::move(e));
  }
  out.add("entries", std::move(entries));
  return MockResponse::ok(out);
}

// What a waiver or an override forgave: a waiver its whole base, an override
// the base less what stays (never below nothing).
int64_t legal_forgiven(const Row& d) {
  const Json* original = member(d, "original_amount_piastres");
  // Rows without an original amount fall back on the present one, so an override of such a row
  // forgives 0.
  const int64_t base = is_none(original) ? legal_int(d, "amount_piastres") : legal_int(d, "original_amount_piastres");
  // The waiver is looked at first and wins over an override. Waived a3 forgives its 3000;
  // overridden a6, cut from 2500 to 1000, forgives 1500.
  if (!is_none(member(d, "waived_at"))) return base;
  return std::max<int64_t>(0, base - legal_int(d, "amount_piastres"));
}

// Reports two things that can differ: the deductions that now stand waived or overridden, and the
// history of steps from the log. Over the whole seed an unpinned persona of the first organisation
// gets 5 deductions and 33500 forgiven, but 7 history entries.
MockResponse legal_deduction_overrides(MockRequest& r) {
  const LegalScope s = legal_scope(r, cap::hr_payroll_read);
  MockDb& db = *r.db;
  std::vector<const Row*> rows;
  std::map<std::string, const Row*> by_id;
  for (const Row& d : db.table("legal_payroll_deductions").view()) {
    // Filled before any filter, so the history can find a deduction that isn't in the report, such
    // as a1, whose waiver was taken back. Moved below the tests, it would lose those entries'
    // date, code and source.
    if (const auto id = text_of(d, "id")) by_id.emplace(*id, &d);
    if (text_of(d, "org_id") != s.org_id) continue;
    const bool waived = !is_none(member(d, "waived_at"));
    if (!waived && is_none(member(d, "overridden_at"))) continue;
    if (!legal_employee_in_scope(db, s, member(d, "employee_id"))) continue;
    // The period is matched against the time of the decision, not of the deduction. One created
    // before the period but waived within it is included.
    if (!s.within(d, waived ? "waived_at" : "overridden_at")) continue;
    rows.push_back(&d);
  }
  Json out = legal_report_json(
      s.from, s.to, rows, legal_forgiven,
      [&db](const Row& d) {
        // The person must follow the same rule as the amount and the reason: when there is a
        // waiver, it decides, even if the row was also overridden.
        const Json* waived = member(d, "waived_by");
        return legal_user_name(db, is_none(member(d, "waived_at")) ? member(d, "overridden_by") : waived);
      },
      [](const Row& d) { return LegalKey{is_none(member(d, "waived_at")) ? "overridden" : "waived", std::nullopt}; },
      std::nullopt);
  std::vector<const Row*> logs;
  for (const Row& l : db.table("legal_payroll_audit_log").view()) {
    if (text_of(l, "org_id") != s.org_id || text_of(l, "entity") != std::optional<std::string>("payroll_deductions"))
      continue;
    // Log entries are dated by their own time, so a step taken in the period is shown even when
    // the deduction's present state falls outside it.
    if (!legal_employee_in_scope(db, s, member(l, "employee_id")) || !s.within(l, "created_at")) continue;
    logs.push_back(&l);
  }
  std::stable_sort(logs.begin(), logs.end(), [](const Row* a, const Row* b) {
    return text_of(*a, "created_at").value_or("") > text_of(*b, "created_at").value_or("");
  });
  // Cut after the newest-first sort, so the oldest steps are the ones dropped.
  if (logs.size() > 500) logs.resize(500);
  Json history = Json::array();
  for (const Row* l : logs) {
    const std::string action_text = text_of(*l, "action").value_or("");
    const auto dot = action_text.rfind('.');
    // Keeps what follows the last dot, so "deduction.waive" becomes "waive". An action without a
    // dot is used whole.
    const std::string action = dot == std::string::npos ? action_text : action_text.substr(dot + 1);
    const Json* details_v = member(*l, "details");
    // An empty object stands in for missing details, and the amounts below then read as 0.
    const Json details = details_v && details_v->is_object() ? *details_v : Json::object();
    const auto it = by_id.find(text_of(*l, "entity_id").value_or(""));
    const Row* ded = it == by_id.end() ? nullptr : it->second;
    Json e = Json::object();
    e.add("action", action);
    if (const auto v = text_of(*l, "actor_id")) e.add("actor_id", *v);
    if (const auto v = legal_user_name(db, member(*l, "actor_id"))) e.add("actor_name", *v);
    // The amount is rebuilt from the verb: an override of a2 goes from 20000 to 10000, the waiver
    // of a1 from 5000 to 0, and its unwaive from 0 back to 5000. An action that is none of these
    // shows 0 on both sides.
    e.add("amount_after_piastres", action == "override"  ? legal_int(details, "to_piastres")
                                   : action == "unwaive" ? legal_int(details, "amount_piastres")
                                                         : 0);
    e.add("amount_before_piastres", action == "override" ? legal_int(details, "from_piastres")
                                    : action == "waive"  ? legal_int(details, "amount_piastres")
                                                         : 0);
    e.add("at", iso(parse_iso(text_of(*l, "created_at").value_or("")).value_or(Instant{})));
    e.add("deduction_id", text_of(*l, "entity_id").value_or(""));
    // The deduction may be absent from the table; the entry then still appears, without the fields
    // only the deduction holds.
    if (ded) {
      if (const auto v = text_of(*ded, "effective_date")) e.add("effective_date", *v);
    }
    if (const auto v = text_of(*l, "employee_id")) e.add("employee_id", *v);
    if (const auto v = legal_employee_name(db, member(*l, "employee_id"))) e.add("employee_name", *v);
    if (const auto v = text_of(*l, "reason")) e.add("reason", *v);
    if (ded) {
      if (const auto v = text_of(*ded, "reason_code")) e.add("reason_code", *v);
      if (const auto v = text_of(*ded, "source")) e.add("source", *v);
    }
    history.push(std::move(e));
  }
  out.add("history", std::move(history));
  return MockResponse::ok(out);
}

// Gives a code to the reasons the seeds use as standard texts, by exact match. Free text gets
// none, which leaves the code out of its group, while a missing reason is coded "unspecified".
std::optional<std::string> legal_edit_code(const std::optional<std::string>& reason) {
  if (!reason) return std::string("unspecified");
  if (*reason == "Approved punch correction request" || *reason == "Written by an approved punch correction")
    return std::string("correction_request");
  if (*reason == "Auto-closed: no checkout recorded") return std::string("auto_closed");
  if (*reason == "Marked automatically: no check-in") return std::string("marked_absent");
  return std::nullopt;
}

// Turns the seed's issued refunds into rows with an amount and its share of tax, which both the
// refunds trail and the tax report read.
std::vector<Row> legal_refund_rows(MockDb& db, const MockSeed& seed) {
  std::vector<Row> out;
  for (const MockSeed::IssuedRefund& issued : seed.refunds()) {
    const SeedRefund& f = *issued.spec;
    const std::string order_id = text_of(*issued.order, "id").value_or("");
    // The order is taken from the orders table, the one the reports read, and not from the seed. A
    // refund whose order isn't there is skipped, so a refund row always has its order.
    const Row* order = db.table("orders").find(order_id);
    if (order == nullptr) continue;
    const std::string ref = text_of(*order, "order_ref").value_or("");
    Row r = Json::object();
    r.add("order_ref", ref);
    r.add("issued_at", iso(issued.issued_at));
    // The drink that came back: the line that took the ingredient's milk, else the first.
    const std::vector<Json> lines = seed.order_items(order_id);
    const Json* line = lines.empty() ? nullptr : &lines.front();
    for (const Json& l : lines) {
      const Json* addons = member(l, "addons");
      if (addons == nullptr || !addons->is_array()) continue;
      for (const Json& a : addons->items()) {
        // The search goes on after a match, so with several such lines the last one is taken. The
        // pointer refers into lines, which must live until the amount has been read.
        if (text_of(a, "addon_name").value_or("").find("Oat") != std::string::npos) line = &l;
      }
    }
    int64_t amount = int_of(*order, "total_amount");
    // With a single line the whole order total is given back. With more, it is the line's total,
    // but never above what the order came to, which a discount can make smaller than the line.
    if (line != nullptr && lines.size() > 1) amount = std::min(int_of(*line, "line_total"), amount);
    r.add("id", mock_uuid("legal-refund:" + ref));
    r.add("order_id", order_id);
    r.add("branch_id", MockSeed::branch_id_of(f.branch));
    r.add("amount", amount);
    // The tax inside a price: 14% of it, halves away from zero.
    r.add("tax", (amount * 14 + 57) / 114);
    r.add("reason", f.reason);
    r.add("issued_by", issued.issued_by);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

// Sets up the tables and then the ten routes. The table functions and some lambdas keep pointers
// to the database and its seed, so the database has to outlive them.
void register_legal_report_mocks(MockServer& server, MockDb& database) {
  load_core_tables(database);
  const MockSeed* seed = &database.seed();
  // Orders and employees are shared with other areas, so they are added only if no one has done
  // so; replacing them would part this report from the data the others show.
  if (!database.has_table("orders")) database.lazy_table("orders", [seed] { return seed->orders(); });
  if (!database.has_table("employees")) database.lazy_table("employees", [seed] {
      return std::vector<Row>(seed->employees().begin(), seed->employees().end());
    });
  // One shift is used for all four histories, so they move together and a waiver keeps the same
  // time in the deduction and in the log.
  const std::chrono::days shift = demo_shift(database);
  database.lazy_table("legal_payroll_deductions", [shift] { return moved_rows(legal_deduction_rows(), shift); });
  database.lazy_table("legal_payroll_audit_log", [shift] { return moved_rows(legal_payroll_log_rows(), shift); });
  database.lazy_table("legal_loyalty_transactions", [shift] { return moved_rows(legal_loyalty_rows(), shift); });
  database.lazy_table("legal_attendance_records", [shift] { return moved_rows(legal_attendance_rows(), shift); });
  // The seed's refunds, the same the stock's waste records: the order looked up
  // by its reference, the money the line of the drink that came back.
  database.lazy_table("legal_refunds", [d = &database, seed] { return legal_refund_rows(*d, *seed); });
  // These calls only make sure of the tables and add no rows. The discounts handler reads the
  // flags table without asking whether it exists.
  database.table("legal_discount_flags");
  database.table("legal_discount_presets");

  server.on("GET", "/reports/orgs/{org_id}/tax", legal_tax);
  server.on("GET", "/reports/orgs/{org_id}/refunds-audit", [](MockRequest& r) {
    const LegalScope s = legal_scope(r);
    MockDb& db = *r.db;
    std::vector<const Row*> rows;
    for (const Row& f : db.table("legal_refunds").view()) {
      const auto branch = text_of(f, "branch_id");
      // Refunds are dated by when they were issued. The tax report dates them by their order
      // instead, so the two can differ for the same period.
      if (branch && s.branch_ids.count(*branch) && s.within(f, "issued_at")) rows.push_back(&f);
    }
    return legal_answer(
        s, rows, [](const Row& f) { return legal_int(f, "amount"); },
        [&db](const Row& f) { return legal_user_name(db, member(f, "issued_by")); },
        [](const Row& f) { return legal_plain(text_of(f, "reason")); });
  });
  server.on("GET", "/reports/orgs/{org_id}/voids-audit", [](MockRequest& r) {
    const LegalScope s = legal_scope(r);
    MockDb& db = *r.db;
    const auto rows = legal_orders(db, s, [&s](const Row& o) {
      // The time of the void decides, so an order created before the period and voided within it
      // is listed here.
      return text_of(o, "status") == std::optional<std::string>("voided") && s.within(o, "voided_at");
    });
    return legal_answer(
        s, rows, [](const Row& o) { return legal_int(o, "total_amount"); },
        [&db](const Row& o) { return legal_user_name(db, member(o, "voided_by")); },
        [](const Row& o) { return legal_coded(text_of(o, "void_reason")); });
  });
  server.on("GET", "/reports/orgs/{org_id}/discounts-audit", legal_discounts);
  server.on("GET", "/reports/orgs/{org_id}/waivers-audit", [](MockRequest& r) {
    const LegalScope s = legal_scope(r);
    MockDb& db = *r.db;
    const auto rows = legal_orders(db, s, [&s](const Row& o) {
      // The waiver's own time is used, not the order's. The trail has no stored reason, so the
      // branch's name takes that place in by_reason.
      return legal_sold(o) && !is_none(member(o, "service_charge_waived_by")) && s.within(o, "service_charge_waived_at");
    });
    return legal_answer(
        s, rows, [](const Row& o) { return legal_int(o, "service_charge_waived_amount"); },
        [&db](const Row& o) { return legal_user_name(db, member(o, "service_charge_waived_by")); },
        [&db](const Row& o) { return LegalKey{legal_branch_name(db, member(o, "branch_id")), std::nullopt}; });
  });
  server.on("GET", "/reports/orgs/{org_id}/price-overrides", [](MockRequest& r) {
    const LegalScope s = legal_scope(r);
    MockDb& db = *r.db;
    const auto rows = legal_orders(db, s, [&s](const Row& o) {
      // A missing flag, or one that isn't a boolean, counts as not flagged. The amount reported is
      // the order's whole total, not the difference the changed price made.
      const Json* f = member(o, "price_flagged");
      return legal_sold(o) && f && f->is_bool() && f->as_bool() && s.within(o, "created_at");
    });
    return legal_answer(
        s, rows, [](const Row& o) { return legal_int(o, "total_amount"); },
        [&db](const Row& o) { return legal_user_name(db, member(o, "teller_id")); },
        [&db](const Row& o) { return LegalKey{legal_branch_name(db, member(o, "branch_id")), std::nullopt}; });
  });
  server.on("GET", "/reports/orgs/{org_id}/manual-deductions-audit", [](MockRequest& r) {
    const LegalScope s = legal_scope(r, cap::hr_payroll_read);
    MockDb& db = *r.db;
    std::vector<const Row*> rows;
    for (const Row& d : db.table("legal_payroll_deductions").view()) {
      // The organisation is tested here because legal_employee_in_scope doesn't look at it for an
      // unpinned persona.
      if (text_of(d, "org_id") != s.org_id || text_of(d, "source") != std::optional<std::string>("manual")) continue;
      if (legal_employee_in_scope(db, s, member(d, "employee_id")) && s.within(d, "created_at")) rows.push_back(&d);
    }
    return legal_answer(
        s, rows, [](const Row& d) { return legal_int(d, "amount_piastres"); },
        [&db](const Row& d) { return legal_user_name(db, member(d, "created_by")); },
        [](const Row& d) { return legal_plain(text_of(d, "reason")); }, size_t{10});
  });
  server.on("GET", "/reports/orgs/{org_id}/deduction-overrides-audit", legal_deduction_overrides);
  server.on("GET", "/reports/orgs/{org_id}/loyalty-adjustments-audit", [](MockRequest& r) {
    const LegalScope s = legal_scope(r);
    MockDb& db = *r.db;
    std::vector<const Row*> rows;
    for (const Row& t : db.table("legal_loyalty_transactions").view()) {
      if (text_of(t, "org_id") != s.org_id) continue;
      const auto kind = text_of(t, "kind").value_or("");
      // Points that customers earned and adjustments not made by hand are left out, which drops
      // the seed's rows 8 and 9.
      if ((kind != "adjust" && kind != "reverse_adjust") || text_of(t, "source") != std::optional<std::string>("manual"))
        continue;
      const auto branch = text_of(t, "branch_id");
      // An unpinned persona sees every adjustment, those made for no branch too.
      if (!s.all_branches && !(branch && s.branch_ids.count(*branch))) continue;
      if (s.within(t, "created_at")) rows.push_back(&t);
    }
    return legal_answer(
        s, rows, [](const Row& t) { return std::abs(legal_int(t, "points")); },
        [&db](const Row& t) { return legal_user_name(db, member(t, "created_by")); },
        [&db](const Row& t) {
          return is_none(member(t, "branch_id")) ? LegalKey{"unspecified", std::nullopt}
                                                 : LegalKey{legal_branch_name(db, member(t, "branch_id")), std::nullopt};
        });
  });
  server.on("GET", "/reports/orgs/{org_id}/attendance-corrections-audit", [](MockRequest& r) {
    const LegalScope s = legal_scope(r, cap::hr_attendance_read);
    MockDb& db = *r.db;
    std::vector<const Row*> rows;
    for (const Row& a : db.table("legal_attendance_records").view()) {
      // An edit without an editor was made by the system and isn't a correction by a person, so it
      // is left out.
      if (text_of(a, "org_id") != s.org_id || is_none(member(a, "edited_by"))) continue;
      const auto branch = text_of(a, "branch_id");
      // Unlike the loyalty trail, this one requires a visible branch from everyone, unpinned
      // personas too.
      if (branch && s.branch_ids.count(*branch) && s.within(a, "updated_at")) rows.push_back(&a);
    }
    Json out = legal_report_json(
        s.from, s.to, rows, [](const Row&) { return int64_t{0}; },
        [&db](const Row& a) { return legal_user_name(db, member(a, "edited_by")); },
        [](const Row& a) {
          const auto reason = text_of(a, "edit_reason");
          // The label is the reason as written and the code is looked up from it. Two texts that
          // share "correction_request" therefore stay two groups with the same code.
          return LegalKey{reason.value_or("unspecified"), legal_edit_code(reason)};
        },
        size_t{10});
    *out.find("total_amount_minor") = Json(int64_t{0});
    return MockResponse::ok(out);
  });
}

}  // namespace palvo::app::mock
