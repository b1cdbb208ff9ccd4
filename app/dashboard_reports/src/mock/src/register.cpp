/*
 * Answers the financial report routes from demo data and registers the report areas on the mock
 * server. Each handler checks a capability first, then the branch or organisation and the input,
 * and only then asks one shared FinancialFigures object, whose JSON it turns into the answer.
 * Decisions and margin targets are rows in the mock database, so what one request stores the next
 * one reads. Marked exports of the channel breakdown pass through a counter per persona and
 * minute, which can refuse them. register_reports_demo ties the areas together, and the order of
 * its calls decides which handler answers a shared route.
 */
#include "palvo/api/insights_api.h"
#include "palvo/api/insights_demo.h"
#include "palvo/api/reports_demo.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/margin_targets.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <memory>

namespace palvo::app::mock {

namespace {

// The signal kinds create_decision accepts, compared as exact text; a value outside the list is
// refused as a bad request.
constexpr const char* kSignalKinds[] = {"below_cost",      "below_target",      "cost_spike",
                                        "price_candidate", "removal_candidate", "recipe_incomplete"};
constexpr const char* kActions[] = {"acted", "dismissed", "snoozed"};

// For routes that take no organisation in the query (ledger and repricing): the caller's own, or
// the café's when the caller has none. Decisions and targets use named_org instead, which has no
// such fallback.
std::string org_of(const MockRequest& r) {
  return r.org_id().value_or(SeedIds::cafe_org());
}

// The organisation a decisions or targets route names: required, and the caller's own.
std::string named_org(const MockRequest& r, const std::optional<std::string>& org_id) {
  // An empty value counts as missing. The lines below dereference the optional, so the refusal has
  // to end the request here.
  if (!org_id || org_id->empty()) r.bad_request("Query deserialize error: missing field `org_id`");
  r.require_same_org(*org_id);
  return *org_id;
}

// The organisation's seed branches (none for an organisation without sales).
std::vector<std::string> org_branches(const std::string& org_id) {
  return org_id == SeedIds::cafe_org() ? SeedIds::cafe_branches() : std::vector<std::string>{};
}

// Seed items carry keys, not ids, so the id of each is derived again and compared. Null when no
// seed item has that id; create_decision turns that into a 404.
const SeedItem* seed_item_of(const std::string& menu_item_id) {
  for (const auto& item : seed_items()) {
    if (MockSeed::menu_item_id(item.key) == menu_item_id) return &item;
  }
  return nullptr;
}

// A stored decision as the service answers it: its keys but the organisation,
// then what followed it (once a day has passed) and whether that window is whole.
api::DecisionOut decision_out(FinancialFigures& fin, MockDb& db, const Row& row) {
  // A missing or unreadable created_at falls back to now, which leaves the decision not yet
  // started: impact null, impact_complete false.
  const Instant now = db.clock.now;
  const Instant created = parse_iso(text_of(row, "created_at").value_or("")).value_or(now);
  const auto branch = text_of(row, "branch_id");
  const std::vector<std::string> branches =
      branch ? std::vector<std::string>{*branch} : org_branches(text_of(row, "org_id").value_or(""));
  // The impact window runs 28 days from the decision. One made on 1 March at 10:00 has a null
  // impact until 2 March 10:00 has passed, then a growing one, and is complete from 29 March
  // 10:00.
  const Instant end = created + std::chrono::hours(24 * 28);
  Json out = Json::object();
  for (const auto& [k, v] : row.members()) {
    if (k != "org_id") out.add(k, v);
  }
  const bool started = now > created + std::chrono::hours(24);
  // The fallback is the same "one_size" that create_decision stores, so both sides look up the
  // same sales.
  const Sku sku{text_of(row, "menu_item_id").value_or(""), text_of(row, "size_label").value_or("one_size")};
  // The window stops at now while it is still running, so a part-grown impact covers only the days
  // that have passed.
  out.add("impact", started ? fin.window(db, branches, sku, created, std::min(end, now)) : Json());
  out.add("impact_complete", now >= end);
  return api::DecisionOut::from_json(out);
}

}  // namespace

// Counts one export against the persona's budget for the current minute and refuses the request
// once that is spent. It returns at once, counting nothing, for a request whose X-Palvo-Export
// header is absent or other than "1".
void count_report_export(MockRequest& r) {
  const std::string* mark = r.headers.find("X-Palvo-Export");
  if (mark == nullptr) mark = r.headers.find("x-palvo-export");
  if (mark == nullptr || *mark != "1") return;
  // Whole minutes since the epoch, so the budget starts afresh on the minute and does not slide:
  // 10:00:59 and 10:01:00 fall in different rows.
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(r.now().time_since_epoch()).count();
  const std::string id = persona_name(r.persona) + ":" + std::to_string(minutes);
  MockTable& budget = r.db->table("mock_export_budget");
  Row* row = budget.find(id);
  if (row == nullptr) {
    // A new row starts at zero, so the first export goes through the same increment as the later
    // ones.
    Row fresh = Json::object();
    fresh.add("id", id);
    fresh.add("count", 0);
    row = &budget.put(fresh);
  }
  const int64_t count = int_of(*row, "count") + 1;
  // Written before the limit is tested, so refused exports are counted as well.
  set_member(*row, "count", count);
  // The count stands even when this export is refused, here or later for its dates.
  r.db->keep_when_refused("mock_export_budget");
  // The tenth export in a minute still passes and the eleventh gets the 429. Sixty seconds is the
  // longest wait until the next minute's row begins.
  if (count > 10) {
    ErrorExtras extras;
    extras.code = "EXPORT_RATE_LIMITED";
    extras.retry_after_seconds = 60;
    r.fail(MockResponse::error(429, "Too many exports just now. Try again in a minute.", extras));
  }
}

// Sets up the tables before the routes. The handlers that need figures hold the same shared
// pointer, so the object lives as long as any of them does.
void register_financial_mocks(MockServer& server, MockDb& db) {
  load_core_tables(db);
  // The orders table is filled later than this call, so its callback keeps a pointer to the seed:
  // the database's seed has to be there still when the table is first read.
  const MockSeed* seed = &db.seed();
  // Skipped when another area has already set up the orders, so that table is left as it is.
  if (!db.has_table("orders")) db.lazy_table("orders", [seed] { return seed->orders(); });
  auto fin = std::make_shared<FinancialFigures>(std::make_shared<OrderFigures>(*seed));

  api::insights_demo::menu_margin_ledger(
      server, [fin](MockRequest& r, const std::string& branch_id, const api::insights_demo::MenuMarginLedgerQuery& q) {
        r.require_cap(cap::orders_read);
        const std::string basis = q.cost_basis().value_or("");
        // An absent or empty basis is accepted and works as "snapshot", since only "current" turns
        // the flag below on.
        if (!basis.empty() && basis != "snapshot" && basis != "current")
          r.bad_request("cost_basis must be 'snapshot' or 'current', got '" + basis + "'");
        const auto branches = report_branch_ids(r, *r.db, branch_id);
        return api::MarginLedgerReport::from_json(
            fin->ledger(*r.db, branch_id, branches, basis == "current", q.from(), org_of(r), q.to()));
      });
  api::insights_demo::repricing(server, [fin](MockRequest& r, const std::string& branch_id) {
    r.require_cap(cap::orders_read);
    // The ids this returns are not used here: the figures get the branch value from the path
    // itself.
    report_branch_ids(r, *r.db, branch_id);
    return api::RepricingReport::from_json(fin->repricing(*r.db, branch_id, org_of(r)));
  });
  api::insights_demo::list_decisions(server, [fin](MockRequest& r, const api::insights_demo::ListDecisionsQuery& q) {
    r.require_cap(cap::orders_read);
    const std::string org = named_org(r, q.org_id());
    // 50 when absent, otherwise held to 1 to 100: a limit of 0 gives one decision and 500 gives a
    // hundred.
    const int64_t limit = std::clamp<int64_t>(r.q_int("limit").value_or(50), 1, 100);
    const std::optional<std::string> branch = q.branch_id();
    // These point into the decisions table itself, so no row may be added to or removed from it
    // until the last one has been answered.
    std::vector<const Row*> rows;
    for (const Row& row : fin->decisions(*r.db).view()) {
      if (text_of(row, "org_id") != org) continue;
      // With a branch filter, decisions stored for the whole organisation (null branch) drop out
      // too, since they match no branch.
      if (branch && text_of(row, "branch_id") != *branch) continue;
      rows.push_back(&row);
    }
    // Newest first. The times are compared as ISO text, which sorts like the times themselves
    // because create_decision writes them all with iso(); equal times keep the table's order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return text_of(*a, "created_at").value_or("") > text_of(*b, "created_at").value_or("");
    });
    std::vector<api::DecisionOut> out;
    for (const Row* row : rows) {
      // The limit is applied after the sort, so the newest are kept, and an impact is worked out
      // only for rows that are answered.
      if (static_cast<int64_t>(out.size()) == limit) break;
      out.push_back(decision_out(*fin, *r.db, *row));
    }
    return out;
  });
  api::insights_demo::create_decision(server, [fin](MockRequest& r, const api::insights_demo::CreateDecisionQuery& q,
                                                    const Body<api::CreateDecisionRequest>& request)
                                                    -> Answer<api::DecisionOut> {
    // Recording a decision needs the menu edit capability, while listing decisions needs only the
    // right to read orders.
    r.require_cap(cap::menu_items_edit);
    const std::string org = named_org(r, q.org_id());
    const api::CreateDecisionRequest& body = *request;
    if (std::find(std::begin(kSignalKinds), std::end(kSignalKinds), body.signal_kind) == std::end(kSignalKinds))
      r.bad_request("unknown signal_kind '" + body.signal_kind + "'");
    if (std::find(std::begin(kActions), std::end(kActions), body.action) == std::end(kActions))
      r.bad_request("action must be 'acted', 'dismissed' or 'snoozed'");
    const SeedItem* item = seed_item_of(body.menu_item_id);
    if (item == nullptr) r.not_found("Menu item not found");
    const std::string size = body.size_label.value_or("one_size");
    // The same scope rule as in decision_out: the named branch, or all the organisation's.
    // Baseline and impact can be compared only while the two agree.
    const std::vector<std::string> branches =
        body.branch_id ? std::vector<std::string>{*body.branch_id} : org_branches(org);
    const Instant now = r.now();
    Row row = Json::object();
    row.add("org_id", org);
    row.add("branch_id", body.branch_id ? Json(*body.branch_id) : Json());
    row.add("menu_item_id", body.menu_item_id);
    row.add("size_label", size);
    row.add("item_name", item->name_en);
    row.add("signal_kind", body.signal_kind);
    row.add("action", body.action);
    // Anything but a JSON object, or no detail at all, is stored as an empty object.
    row.add("detail", body.detail && body.detail->is_object() ? *body.detail : Json::object());
    // The 28 days up to the decision, worked out once and stored; the impact covers the days after
    // it and is worked out at each reading.
    row.add("baseline",
            fin->window(*r.db, branches, {body.menu_item_id, size}, now - std::chrono::hours(24 * 28), now));
    row.add("created_by", persona_user_id(r.persona));
    row.add("created_at", iso(now));
    // The row brings its own created_at, the instant that ends the baseline. Answered through
    // decision_out, a new decision starts with a null impact.
    const Row& stored = fin->decisions(*r.db).insert(row, /*timestamps=*/false);
    return Answer<api::DecisionOut>::created(decision_out(*fin, *r.db, stored));
  });
  api::insights_demo::get_margin_targets(server, [](MockRequest& r, const api::insights_demo::GetMarginTargetsQuery& q) {
    r.require_cap(cap::orders_read);
    return api::MarginTargets::from_json(margin_targets_of(*r.db, named_org(r, q.org_id())));
  });
  api::insights_demo::put_margin_target(server, [](MockRequest& r, const api::insights_demo::PutMarginTargetQuery& q,
                                                   const Body<api::PutTargetRequest>& request) {
    r.require_cap(cap::menu_items_edit);
    const std::string org = named_org(r, q.org_id());
    const api::PutTargetRequest& body = *request;
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // along with 0 and 100.
    if (!(body.target_pct > 0 && body.target_pct < 100))
      r.bad_request("target_pct must be between 0 and 100 (exclusive)");
    Row row = Json::object();
    // The id comes from the scope, so a second target for the same branch, or for the organisation
    // as a whole, names the same row.
    row.add("id", body.branch_id ? "branch:" + *body.branch_id : "org:" + org);
    row.add("org_id", org);
    row.add("branch_id", body.branch_id ? Json(*body.branch_id) : Json());
    row.add("target_pct", body.target_pct);
    margin_targets(*r.db).put(row);
    return api::MarginTargets::from_json(margin_targets_of(*r.db, org));
  });
  api::reports_demo::branch_sales_peak_days(
      server, [fin](MockRequest& r, const std::string& branch_id, const api::reports_demo::BranchSalesPeakDaysQuery& q) {
        r.require_cap(cap::orders_read);
        const auto branches = report_branch_ids(r, *r.db, branch_id);
        // Each end falls back on its own: no `to` means now, no `from` means 30 days before now.
        const Instant to = q.to().value_or(r.now());
        const Instant from = q.from().value_or(r.now() - std::chrono::hours(24 * 30));
        std::vector<api::PeakDayPoint> out;
        // Held in a named value so that the figures outlive the loop over their items.
        const Json days = fin->peak_days(*r.db, branches, from, to);
        for (const Json& p : days.items()) out.push_back(api::PeakDayPoint::from_json(p));
        return out;
      });
  // The home's sales curve is this one too: registered after the home, it answers both.
  server.on("GET", api::reports_paths::branch_sales_timeseries_route, [fin](MockRequest& r) {
    r.require_cap(cap::orders_read);
    const auto branches = report_branch_ids(r, *r.db, r.param("branch_id"));
    // Unlike the peak reports, no 30-day default is filled in here: the ends go to the figures as
    // they were read.
    const auto from = r.q_date_time("from");
    const auto to = r.q_date_time("to");
    return MockResponse::ok(fin->timeseries(*r.db, branches, from, r.q("granularity").value_or("daily"), to));
  });
  api::reports_demo::branch_sales_peak_hours(
      server, [fin](MockRequest& r, const std::string& branch_id, const api::reports_demo::BranchSalesPeakHoursQuery& q) {
        r.require_cap(cap::orders_read);
        const auto branches = report_branch_ids(r, *r.db, branch_id);
        const Instant to = q.to().value_or(r.now());
        const Instant from = q.from().value_or(r.now() - std::chrono::hours(24 * 30));
        std::vector<api::PeakHourPoint> out;
        const Json hours = fin->peak_hours(*r.db, branches, from, to);
        for (const Json& p : hours.items()) out.push_back(api::PeakHourPoint::from_json(p));
        return out;
      });
  // The export is counted before the period is read: a refused period still spends it.
  server.on("GET", api::reports_paths::branch_channel_breakdown_route, [fin](MockRequest& r) {
    r.require_cap(cap::orders_read);
    const auto branches = report_branch_ids(r, *r.db, r.param("branch_id"));
    // Comes after the capability and branch checks, so a request refused by those spends nothing.
    count_report_export(r);
    const auto from = r.q_date_time("from");
    const auto to = r.q_date_time("to");
    return MockResponse::ok(fin->channels(*r.db, branches, from, to));
  });
  register_stock_cost_mocks(server, db);
}

// The areas share one server and one database, so a table set up by an earlier call is there for
// the later ones.
void register_reports_demo(MockServer& server, MockDb& db) {
  // In this order: where two areas register the same route, the later one answers.
  register_operations_mocks(server, db);
  register_financial_mocks(server, db);
  register_legal_report_mocks(server, db);
  register_talira_mocks(server, db);
  register_tills_report_mocks(server, db);
  register_staff_pool_report_mocks(server, db);
  register_bundles_report_mocks(server, db);
  register_loyalty_report_mocks(server, db);
  register_inventory_report_mocks(server, db);
  register_discipline_mocks(server, db);
}

}  // namespace palvo::app::mock
