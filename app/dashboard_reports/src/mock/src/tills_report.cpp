/*
 * Answers the mock server's till sessions route with one JSON row for each till, the latest
 * opening first. The capability, the branches in scope and the time bounds are settled before any
 * till is read; then the tills are filtered, orders and cash movements are grouped by till id, and
 * each till is folded with its own groups into a row. The Row pointers gathered on the way point
 * into the database's tables, so nothing may change those tables until the rows are built.
 * Registration has to come before the first request: it sees to the tills and orders tables and
 * then binds the route.
 */
#include "palvo/api/reports_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace palvo::app::mock {

namespace {

// Compared with the number of tills left after filtering: 5000 still pass, 5001 are refused.
constexpr size_t kMaxTillSessions = 5000;

// A missing member and a value that is not a boolean, such as the text "true", both read as false.
bool is_true(const Json* v) { return v != nullptr && v->is_bool() && v->as_bool(); }

// The day the till was opened on its branch's wall clock, whenever it was closed. The zone is the
// branch's own, else its organisation's, else Cairo's. An opening at 22:30 UTC in January is 00:30
// in Cairo, so it belongs to the next day.
std::string business_date_of(MockDb& db, const Row& till) {
  const std::string branch_id = text_of(till, "branch_id").value_or("");
  std::optional<std::string> zone;
  if (const Row* b = db.table("branches").find(branch_id)) {
    zone = text_of(*b, "timezone");
    if (!zone) {
      if (const auto org = text_of(*b, "org_id")) {
        if (const Row* o = db.table("orgs").find(*org)) zone = text_of(*o, "timezone");
      }
    }
  }
  const Instant opened = parse_iso(text_of(till, "opened_at").value_or("")).value_or(Instant{});
  auto wall = demo_zone_wall(zone.value_or("Africa/Cairo"), opened);
  // A zone name that yields no wall time falls back to Cairo, so an odd name in the data still
  // gives a date.
  if (!wall) wall = demo_zone_wall("Africa/Cairo", opened);
  char text[24];
  std::snprintf(text, sizeof text, "%d-%02d-%02d", wall->year, wall->month, wall->day);
  return text;
}

}  // namespace

// The caller passes the movements and orders of this till only; till_id is not checked here.
Json till_session_row(MockDb& db, const Row& till, const std::vector<const Row*>& movements,
                      const std::vector<const Row*>& orders) {
  int64_t count = 0, sales = 0, cash = 0;
  for (const Row* o : orders) {
    const std::string status = text_of(*o, "status").value_or("");
    // A voided order adds nothing at all. A refunded one stays out of the count and the net sales,
    // but its payment and tip still go through the cash sums below.
    if (status == "voided") continue;
    if (status != "refunded") {
      ++count;
      sales += int_of(*o, "total_amount");
    }
    const Json* legs = member(*o, "payment_legs");
    // With at least one leg the legs alone decide and the order's payment_method is ignored: 4000
    // in cash and 6000 by card add 4000. An empty list counts as no legs.
    if (legs && legs->is_array() && !legs->items().empty()) {
      for (const Json& leg : legs->items()) {
        if (!leg.is_object()) continue;
        const Json* is_cash = member(leg, "is_cash");
        // A set is_cash wins over the method's name, even when it is false on a leg called cash;
        // the name is asked only when the flag has no value.
        const bool counts = is_none(is_cash) ? text_of(leg, "method") == std::optional<std::string>("cash")
                                             : is_true(is_cash);
        if (counts) cash += int_of(leg, "amount");
      }
    } else if (text_of(*o, "payment_method") == std::optional<std::string>("cash")) {
      cash += int_of(*o, "total_amount");
    }
    const Json* tip_is_cash = member(*o, "tip_is_cash");
    bool cash_tip = is_true(tip_is_cash);
    // The tip may be paid differently from the order. Its own flag comes first, then its own
    // method, then the order's: a card order with a cash tip of 500 adds just the 500.
    if (is_none(tip_is_cash)) {
      const Json* tip_method = member(*o, "tip_payment_method");
      const auto method = is_none(tip_method) ? text_of(*o, "payment_method") : text_of(*o, "tip_payment_method");
      cash_tip = method == std::optional<std::string>("cash");
    }
    if (cash_tip) cash += int_of(*o, "tip_amount");
  }
  // Gathered in a pass of its own, because a correction may stand in the list before the movement
  // it corrects.
  std::map<std::string, std::string> kinds;
  for (const Row* m : movements) kinds[text_of(*m, "id").value_or("")] = text_of(*m, "kind").value_or("");
  std::map<std::string, int64_t> bucket;
  for (const Row* m : movements) {
    std::string kind = text_of(*m, "kind").value_or("");
    if (kind == "correction") {
      // A correction is booked under the kind it corrects: a pay_in of 5000 corrected by -1000
      // gives pay_ins of 4000. Only one step is followed, so a correction of a correction, or of a
      // movement not in this list, stays an adjustment.
      if (const auto target = text_of(*m, "corrects_id"); target && kinds.count(*target)) kind = kinds[*target];
    }
    bucket[kind] += int_of(*m, "amount");
  }
  // Signs are turned so that a pay_out stored as -3000 shows as 3000. A kind without movements
  // reads as 0, since indexing the map creates it.
  const int64_t pay_ins = bucket["pay_in"], pay_outs = -bucket["pay_out"], drops = -bucket["safe_drop"],
                adjustments = bucket["correction"];
  const std::string branch_id = text_of(till, "branch_id").value_or("");
  const Row* branch = db.table("branches").find(branch_id);
  const auto stored = [&till](const char* key) { return is_none(member(till, key)) ? Json() : *member(till, key); };
  Json system = stored("closing_cash_system");
  // Only a force-closed till lacking a stored figure gets a computed one; an open till keeps null.
  // Opening 10000, cash 25000, pay-ins 2000, pay-outs 3000 and drops 15000 give 19000.
  if (system.is_null() && text_of(till, "status") == std::optional<std::string>("force_closed")) {
    system = Json(int_of(till, "opening_cash") + cash + pay_ins - pay_outs - drops + adjustments);
  }
  Json row = Json::object();
  row.add("till_id", text_of(till, "id").value_or(""));
  row.add("business_date", business_date_of(db, till));
  row.add("branch_id", branch_id);
  row.add("branch_name", (branch ? text_of(*branch, "name") : std::nullopt)
                             .value_or(text_of(till, "branch_name").value_or("")));
  row.add("branch_code", (branch ? text_of(*branch, "code") : std::nullopt).value_or(""));
  row.add("teller_id", text_of(till, "teller_id").value_or(""));
  row.add("teller_name", text_of(till, "teller_name").value_or(""));
  row.add("opened_at", text_of(till, "opened_at").value_or(""));
  row.add("status", text_of(till, "status").value_or(""));
  row.add("opening_cash", int_of(till, "opening_cash"));
  row.add("net_cash_payment", cash);
  row.add("pay_ins", pay_ins);
  row.add("pay_outs", pay_outs);
  row.add("cash_drops", drops);
  row.add("cash_adjustments", adjustments);
  row.add("closing_cash_declared", stored("closing_cash_declared"));
  row.add("closing_cash_system", system);
  row.add("cash_discrepancy", stored("cash_discrepancy"));
  row.add("closed_at", stored("closed_at"));
  row.add("orders_count", count);
  row.add("net_sales", sales);
  return row;
}

Json till_sessions_report(MockRequest& r, const std::string& branch_id) {
  r.require_cap(cap::till_read);
  MockDb& db = *r.db;
  const std::vector<std::string> branches = report_branch_ids(r, db, branch_id);
  const auto from = r.q_date_time("from");
  const auto to = r.q_date_time("to");
  // Each bound is optional and inclusive, and equal bounds are accepted.
  if (from && to && *to < *from) r.bad_request("`to` is before `from`");
  const bool wide = persona_can(r.persona, cap::till_read_branch);
  const std::string& me = persona_user_id(r.persona);
  std::vector<const Row*> kept;
  for (const Row& till_row : db.table("tills").view()) {
    const Row* till = &till_row;
    const std::string b = text_of(*till, "branch_id").value_or("");
    if (std::find(branches.begin(), branches.end(), b) == branches.end()) continue;
    // Without the branch-wide capability a persona sees just the tills it was the teller of.
    if (!wide && text_of(*till, "teller_id") != std::optional<std::string>(me)) continue;
    const auto opened = parse_iso(text_of(*till, "opened_at").value_or(""));
    // Dropping tills with an unreadable opening time here is what lets the row loop below
    // dereference parse_iso unchecked.
    if (!opened || (from && *opened < *from) || (to && *opened > *to)) continue;
    kept.push_back(till);
  }
  if (kept.size() > kMaxTillSessions) r.bad_request("More than 5000 till sessions in this range; narrow `from`/`to`");
  std::unordered_map<std::string, std::vector<const Row*>> orders, moves;
  // Grouped once, so that building the rows does not scan both tables again for each till.
  for (const Row& o : db.table("orders").view()) orders[text_of(o, "till_id").value_or("")].push_back(&o);
  for (const Row& m : db.table("till_cash_movements").view()) moves[text_of(m, "till_id").value_or("")].push_back(&m);
  std::vector<std::pair<Instant, Json>> rows;
  for (const Row* till : kept) {
    const std::string id = text_of(*till, "id").value_or("");
    rows.emplace_back(*parse_iso(text_of(*till, "opened_at").value_or("")),
                      till_session_row(db, *till, moves[id], orders[id]));
  }
  // Tills opened at the same instant go by till_id, which makes the order independent of the
  // table's. The id can be read unchecked because till_session_row puts it in each row.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second.find("till_id")->text() < b.second.find("till_id")->text();
  });
  Json out = Json::array();
  for (auto& [at, row] : rows) out.push(std::move(row));
  return out;
}

void register_tills_report_mocks(MockServer& server, MockDb& db) {
  // The seed's tills and orders, unless another area's registrar loaded them.
  load_core_tables(db);
  // The loaders may run long after this function returns, so they capture a pointer to the
  // database's seed and not a local.
  const MockSeed* seed = &db.seed();
  if (!db.has_table("orders")) db.lazy_table("orders", [seed] { return seed->orders(); });
  if (!db.has_table("tills")) db.lazy_table("tills", [seed] { return seed->tills(); });
  server.on("GET", api::reports_paths::branch_till_sessions_route,
            [](MockRequest& r) { return MockResponse::ok(till_sessions_report(r, r.param("branch_id"))); });
}

}  // namespace palvo::app::mock
