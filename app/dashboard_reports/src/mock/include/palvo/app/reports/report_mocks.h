#pragma once
// The financial report's demo answers: the menu profitability ledger of a
// branch (or of all branches) with its margin signals, the margin targets, the
// decisions taken on signals, repricing suggestions and the weekday peaks,
// computed on each request from the demo's orders and the seeded order lines.

#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/order_facts.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace palvo::app::mock {

// A menu item in one size: (menu item id, size label; "one_size" for an item of one size).
using Sku = std::pair<std::string, std::string>;

// Demo cost of one unit of a SKU in piastres, a multiple of 25; none without a recipe.
std::optional<int64_t> fin_unit_cost(const std::string& menu_item_id, const std::string& size_label);
// The seed menu's SKUs in menu order, without the one size that is off the menu.
const std::vector<Sku>& fin_catalog_skus();
// The rise of an ingredient's latest purchase price over its last run of rises, percent.
double streak_pct(const std::vector<int64_t>& prices);
// A part of a whole in percent to one decimal, the quotient taken to tenths of a
// percent in one step: 23 of 80 is 28.75 % and reads 28.8, where rounding the
// percent (28.749999...) again would give 28.7.
double pct_tenths(double part, double whole);

struct SkuAgg {
  int64_t quantity = 0;
  int64_t revenue = 0;
  std::optional<int64_t> cost = 0;
};


class FinancialFigures {
 public:
  explicit FinancialFigures(std::shared_ptr<OrderFigures> figures) : figures_(std::move(figures)) {}
  OrderFigures& orders() { return *figures_; }

  // Sales of each SKU over the window, in first-seen order; `current` prices at today's costs.
  std::vector<std::pair<Sku, SkuAgg>> sku_sales(MockDb& db, const std::vector<std::string>& branch_ids,
                                                std::optional<Instant> from, std::optional<Instant> to,
                                                bool current = false);
  // One SKU's figures over a window: days, quantity, revenue, cost, margin, margin %, units per day.
  Json window(MockDb& db, const std::vector<std::string>& branch_ids, const Sku& sku, Instant from, Instant to);
  // The decisions table, seeded with five decisions on first use.
  MockTable& decisions(MockDb& db);
  // The decisions that apply to a ledger of the organisation and branch (none: organisation-wide only).
  std::vector<const Row*> suppressions(MockDb& db, const std::string& org_id, const std::optional<std::string>& branch);

  Json ledger(MockDb& db, const std::string& branch_id, const std::vector<std::string>& branch_ids, bool current,
              std::optional<Instant> from, const std::string& org_id, std::optional<Instant> to);
  Json repricing(MockDb& db, const std::string& branch_id, const std::string& org_id);
  Json peak_days(MockDb& db, const std::vector<std::string>& branch_ids, Instant from, Instant to);
  Json peak_hours(MockDb& db, const std::vector<std::string>& branch_ids, Instant from, Instant to);
  // The sales of each period ("hourly", "monthly", anything else daily) on
  // Cairo's wall clock, in time order; periods without orders are left out.
  Json timeseries(MockDb& db, const std::vector<std::string>& branch_ids, std::optional<Instant> from,
                  const std::string& granularity, std::optional<Instant> to);
  // Sales by order type (the sales channel), largest revenue first.
  Json channels(MockDb& db, const std::vector<std::string>& branch_ids, std::optional<Instant> from,
                std::optional<Instant> to);

 private:
  std::shared_ptr<OrderFigures> figures_;
};

// The branches a report request covers. A named branch that is missing or
// deleted is refused first (404), then one of another organisation (403) for
// every persona but the platform's, and only then a branch the persona is not
// assigned to; the all-branches id covers the live branches the persona sees.
std::vector<std::string> report_branch_ids(const MockRequest& request, MockDb& db, const std::string& branch_id);
// The orders of those branches whose "created_at" reads as an instant within
// [from, to], table order. The bounds hold to the whole millisecond (an order
// a few microseconds past "to" is still in), and a row whose date does not
// read is in no period, not even an open one.
OrderSet report_orders(OrderFigures& figures, MockDb& db, const std::vector<std::string>& branch_ids,
                       std::optional<Instant> from, std::optional<Instant> to);
// What the sold orders took by payment method, methods in first-seen order and
// keyed as stored: a leg or order without a method counts under "null".
Json report_revenue_by_method(const OrderSet& orders);
// An organisation-wide report: the platform persona reads any organisation,
// every other persona only its own (else 403 "Not your org").
void report_require_org(const MockRequest& request, const std::optional<std::string>& org_id);

// The financial routes on the server, reading `db`.
void register_financial_mocks(MockServer& server, MockDb& db);
// An export read (marked by the export header) counts against the persona's
// budget of ten a minute; the eleventh in a minute is refused with 429.
void count_report_export(MockRequest& r);

// The stock cost pages: the value of the stock on hand of a set of branches
// (an ingredient without a price has no value), the organisation's ingredient
// catalogue, and, over deliveries in [from, to], the spend per supplier
// (largest first) and the ingredients whose price rose more than twice in a row.
std::string stock_ingredient_id(const std::string& key);
Json stock_valuation(const std::vector<std::string>& branches);
Json stock_catalog(const std::string& org_id);
Json stock_supplier_spend(Instant now, const std::vector<std::string>& branches, std::optional<Instant> from,
                          std::optional<Instant> to);
Json stock_cost_trend(Instant now, const std::vector<std::string>& branches, std::optional<Instant> from,
                      std::optional<Instant> to);
// Their routes; the catalogue only where no other demo serves it.
void register_stock_cost_mocks(MockServer& server, MockDb& db);

// The stock reports of a period over the losses and deliveries seeded back
// from the seed's instant (`seed_now`, the demo's "now"): waste
// and shrinkage by reason and ingredient (largest first), consumption (daily
// use over the selling days in the last 30, plus the waste), purchase lead
// time per supplier, and what is at or under its reorder point now.
Json inventory_waste_report(Instant seed_now, const std::vector<std::string>& branches, std::optional<Instant> from,
                            std::optional<Instant> to);
Json inventory_shrinkage_report(Instant seed_now, const std::vector<std::string>& branches, std::optional<Instant> from,
                                std::optional<Instant> to);
double inventory_selling_days(Instant seed_now, std::optional<Instant> from, std::optional<Instant> to);
Json inventory_consumption(Instant seed_now, const std::vector<std::string>& branches, std::optional<Instant> from,
                           std::optional<Instant> to);
Json inventory_po_lead_time(Instant seed_now, const std::vector<std::string>& branches, std::optional<Instant> from,
                            std::optional<Instant> to);
Json inventory_low_stock(MockDb& db, const std::vector<std::string>& branches);
// Their routes for a branch (or all branches) and for the organisation; the
// waste report and the low-stock list only where no other demo serves them.
void register_inventory_report_mocks(MockServer& server, MockDb& db);

// The waiter the demo credits with an order: dine-in orders only, none for
// the others and for the orders no waiter was drawn for.
struct OpsWaiter {
  std::string id;
  std::string name;
};
std::optional<OpsWaiter> ops_waiter_of(const OrderFacts& order);
// Tellers of the orders (grouped by the orders' teller, largest revenue first)
// and waiters with how many sold orders a waiter could be credited with.
Json ops_teller_stats(MockDb& db, const OrderSet& orders);
Json ops_waiter_stats(OrderFigures& figures, const OrderSet& orders);
// Every menu item sold in the orders (by quantity, then name) and every add-on
// (by quantity, then revenue, then name); neither is cut to a limit.
Json ops_combined_items(OrderFigures& figures, const OrderSet& orders);
Json ops_addon_sales(MockDb& db, const OrderSet& orders);
// The English name of the seeded branch with that id; the empty text when none has it.
std::string ops_seed_branch_name(const std::string& branch_id);
// One sold dine-in order at a floor table: the table (its id, label, section
// and branch name), the order's takings, when it was closed (and its Cairo
// hour "HH:00" and date), the party's size and the minutes it sat.
struct TableFact {
  std::string table_id, table, section, branch;
  int64_t revenue = 0;
  Instant at;
  std::string hour, day;
  int64_t guests = 0;
  double dwell_minutes = 0;
};
std::vector<TableFact> ops_table_facts(MockDb& db, const std::vector<std::string>& branch_ids,
                                       std::optional<Instant> from, std::optional<Instant> to);
// The eight table measures of some facts, in their order.
Json ops_table_measures(const std::vector<const TableFact*>& facts);
// One panel of a metrics query over the tables: its outcome, or the error text that fails it.
std::variant<Json, std::string> ops_tables_widget(const Json& spec, const std::vector<TableFact>& facts,
                                                  const Json& period);
// The floor tables of a branch by label: the database's once it holds any, else
// the seeded ones (retired ones left out); and the sittings of one table in
// [from, to) with the figures of its settled bills.
Json ops_floor_rows(MockDb& db, const std::string& branch_id);
// A seating of guests at a seeded floor table: a dine-in order of the seed's
// history, or one of the tickets still open at the seed's present (no order).
struct OpsSitting {
  std::string id, ticket_ref;
  size_t table = 0;  // row of the seeded floor tables
  Instant seated;
  int64_t guests = 0;
  std::optional<std::string> order_id, customer_id, customer_name;
};
// Every seating, earliest seated first.
std::vector<OpsSitting> ops_sittings(const MockSeed& seed);
Json ops_table_history(MockDb& db, const std::string& table_id, Instant from, Instant to, Instant now);
// The floor list and a table's history, where no other demo serves them.
void register_floor_fallbacks(MockServer& server);
// POST /metrics/query over the tables of the request's branch, or of every branch it sees.
void register_tables_metrics_mock(MockServer& server);

// The operations report's routes: the tables analysis, the branch sales, items,
// add-ons, tellers and waiters of a branch or of every branch, the branch
// comparison, and the floor, menu item, customer and order reads where no
// other demo serves them.
void register_operations_mocks(MockServer& server, MockDb& db);
// Whether a GET route of the same shape as `path` is registered (parameter names aside).
bool ops_handles_shape(const MockServer& server, const std::string& path);
// The menu items, customer and order reads, each only where no GET route of
// the same shape is registered yet (parameter names aside).
void register_operations_fallbacks(MockServer& server);

// The menu items left out of the items-sold count ("exclude_items": ids joined
// by ","; blanks and empty parts skipped), in lower case; a part that is not a
// UUID is refused with 400.
std::set<std::string> ops_excluded_items(const MockRequest& r);
// A branch's sales: totals of the sold orders, every item ranked by quantity,
// then revenue, then name (the first `limit`, held to 1..1000, as the top
// items), and every ranked item in its seeded category, categories by name.
// Excluded items leave only the items-sold count.
Json ops_branch_sales(OrderFigures& figures, const std::string& branch_id, const std::string& branch_name,
                      const std::set<std::string>& excluded, std::optional<Instant> from, int64_t limit,
                      const OrderSet& orders, std::optional<Instant> to);
// One branch of an organisation's comparison over its orders.
Json ops_branch_comparison(const Row& branch, const OrderSet& orders);

// Exports made by the dashboard (marked by the export header) read whole
// reports again: a persona gets ten in any sixty seconds of the demo clock;
// the eleventh is refused with 429 and not counted. Other requests pass.
class OpsExportThrottle {
 public:
  void check(MockRequest& r);

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<Instant>> by_persona_;
};

// One till session of the tills report: its cash from the orders' cash legs
// and tips (refunds included, voids not), its movements by kind (a correction
// counts with the movement it corrects), and the expected drawer of a
// force-closed session that has none stored.
Json till_session_row(MockDb& db, const Row& till, const std::vector<const Row*>& movements,
                      const std::vector<const Row*>& orders);
// The till sessions of a branch (or of every branch the persona sees), newest first.
Json till_sessions_report(MockRequest& r, const std::string& branch_id);
void register_tills_report_mocks(MockServer& server, MockDb& db);

// The analytics chat's demo: the conversation routes and the streamed (and
// plain) chat, answering each question with a plan picked from keywords.
void register_talira_mocks(MockServer& server, MockDb& db);
// The plan of a question asked now by a persona: {kind, text, results}.
Json talira_plan_json(MockDb& db, const std::string& question, const std::string& language, Persona persona);
// A conversation's title from its first question: at most 80 characters, cut at a space when that keeps over 40.
std::string talira_title_from(const std::string& text);

// What a test drives the chat demo of a server with: frame lists streamed in
// place of the next planned answers (each frame a text sent as it is, or any
// other JSON value sent written out; nothing is stored for them), and the
// count of streamed answers that delivered their last frame or ended early.
class TaliraScript {
 public:
  virtual ~TaliraScript() = default;
  virtual void script(std::vector<Json> frames) = 0;
  // The same, but the stream stays open after its frames (an answer held
  // mid-way) until the listener leaves, which counts as aborted.
  virtual void script_held(std::vector<Json> frames) = 0;
  // One entry per live stream waiting; each unscripted streamed answer drops one.
  virtual void add_live_stream() = 0;
  // The same, and the planned answer that takes it calls `before(event)` before
  // it makes each frame (a test holds the answer there, say until its client has left).
  virtual void add_live_stream(std::function<void(const std::string& event)> before) = 0;
  virtual size_t live_streams() const = 0;
  virtual int64_t completed() const = 0;
  virtual int64_t aborted() const = 0;
};
// The chat demo registered on `server`, or nullptr.
TaliraScript* talira_script(const MockServer& server);

// One drawn attendance day of an employee; with `covers`, a shift covered for an absent colleague.
struct AttendanceDraw {
  std::string branch_id, date, employee_id, status;
  int64_t late_minutes = 0;
  std::optional<std::string> covers, cover_status;
};
// 90 days of attendance for the organisation's active staff on payroll, drawn from a seeded stream.
std::vector<AttendanceDraw> discipline_attendance(MockDb& db, const std::string& org_id);
// Each employee's days, minutes and covers in [from, to] and their rank in the department.
Json discipline_rows(MockDb& db, const std::optional<std::vector<std::string>>& branches, const std::string& from,
                     const std::string& org_id, const std::string& to);
void register_discipline_mocks(MockServer& server, MockDb& db);

// The loyalty report's demo programme, a stamp card: the members of an
// organisation (only the first demo organisation has any), their stamps from
// the demo's sold orders (+1 an order, −7 a minute after every seventh) and
// the win-back and birthday messages sent to them.
struct LoyaltyMember {
  std::string id;
  Instant enrolled;
  std::optional<int64_t> birth_month, birth_day;
};
struct LoyaltyTxn {
  std::string member_id, branch_id;
  Instant at;
  std::string kind;  // "earn" or "redeem"
  int64_t points = 0;
};
struct LoyaltyNudge {
  std::string campaign;  // "winback" or "birthday"
  std::string member_id;
  Instant sent_at;
};
std::vector<LoyaltyMember> loyalty_members(MockDb& db, const std::string& org_id);
std::vector<LoyaltyTxn> loyalty_ledger(MockDb& db, const std::vector<LoyaltyMember>& members);
std::vector<LoyaltyNudge> loyalty_nudges(const MockDb& db, const std::vector<LoyaltyMember>& members);
// The zone the weeks are cut in: the branch's, else its organisation's, else Cairo.
std::string loyalty_scope_zone(MockDb& db, const std::optional<std::string>& branch_id, const std::string& org_id);
// The loyalty report's behaviour, campaigns and weekly stamp balance over a period.
void register_loyalty_report_mocks(MockServer& server, MockDb& db);

// The legal report's audit summaries: rows grouped by a label (with the first
// code met for it), most rows first, then by label; and the summary of a
// trail: its period, count, total and the groups by reason and by issuer.
struct LegalKey {
  std::string label;
  std::optional<std::string> code;
};
using LegalKeyFn = std::function<LegalKey(const Row&)>;
using LegalAmountFn = std::function<int64_t(const Row&)>;
using LegalActorFn = std::function<std::optional<std::string>(const Row&)>;
Json legal_group(const std::vector<const Row*>& rows, const LegalKeyFn& key, const LegalAmountFn& amount,
                 std::optional<size_t> limit);
Json legal_report_json(std::optional<Instant> from, std::optional<Instant> to, const std::vector<const Row*>& rows,
                       const LegalAmountFn& amount, const LegalActorFn& actor, const LegalKeyFn& reason,
                       std::optional<size_t> reason_limit);
// The legal report's tax position and audit trails of the organisation over a
// period, from the demo's orders and the seeded staff and loyalty histories.
void register_legal_report_mocks(MockServer& server, MockDb& db);

// The staff drinks of the first organisation's branches, 1 September to 8
// October 2026, and the takeaway orders that recorded them (built once).
struct StaffDrinkHistory {
  std::vector<Row> drinks, orders;
};
const StaffDrinkHistory& staff_drink_history();
// The staff pool reads: a branch's pool of a day under the settings in force
// (the branch's own row, else the organisation's, else none), and the staff
// drinks of a branch over days (today when no day is named) with their summary.
void register_staff_pool_report_mocks(MockServer& server, MockDb& db);

// The bundles report over the seeded sales in "reports_bundle_sales": per
// bundle of a kind (or both, combos first) its sales in the branches and
// days [from, to], largest revenue first, with the totals; and the items
// picked in each slot of a combo (none: no such combo).
Json bundles_report_json(MockDb& db, const std::vector<std::string>& branches, const std::string& from,
                         const std::optional<std::string>& kind, const std::string& to);
std::optional<Json> bundles_mix_json(MockDb& db, const std::vector<std::string>& branches, const std::string& from,
                                     const std::string& combo_id, const std::string& to);
// Its routes, with the sales seeded once on first use.
void register_bundles_report_mocks(MockServer& server, MockDb& db);
// What the bundles report and the staff pool reads ask of a query: an id of
// the hyphenated UUID form; a branch of the report seed (the first
// organisation's four; the second's two for that organisation only, else 403;
// any other 404 "Branch not found"); and a date "YYYY-MM-DD" that is a day of
// the calendar (else 400), none when absent or empty unless required (400 naming it).
bool report_uuid_form(const std::string& text);
void report_known_branch(const MockRequest& r, const std::string& branch_id);
std::optional<std::string> report_date_param(const MockRequest& r, const std::string& name, bool required = false);

// What the demo service registers: the reports area's routes.
void register_reports_demo(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock
