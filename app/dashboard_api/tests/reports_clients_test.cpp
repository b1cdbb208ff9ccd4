// The reports, insights, metrics and analytics chat clients against a scripted
// transport: what every operation sends and how its answer reads, the records'
// optional and explicitly-null keys, open enumerations and the unions.

#include "client_cases.h"
#include "palvo/api/ai_api.h"
#include "palvo/api/api_samples.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/insights_api.h"
#include "palvo/api/metrics_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/testing/app/fakes.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <chrono>

namespace palvo::api {
namespace {

// The client tables' helpers; these three are named again so that they win over
// the library's own `detail` namespace and its `parse` and `text_of`.
using namespace testing;
using testing::detail;
using testing::parse;
using testing::text_of;

// Gives these tests a suite name of their own; `transport` and `api`, which the tests below use,
// come from the base fixture. GoogleTest builds a new fixture object for each TEST_F, so nothing
// kept in the object passes from one test to the next.
struct ReportClients : testing::ClientTest {};

// 2025-03-01T08:00:00Z and a day later.
const DateTime kFrom = DateTime(std::chrono::seconds(1740816000));
// Built from kFrom, so it must stay below it: constants at namespace scope in one file are
// initialised in the order of their definitions. The window ends at 1740816000 + 86400 =
// 1740902400 seconds.
const DateTime kTo = kFrom + std::chrono::hours(24);
// The query text expected for kFrom and kTo: UTC, three digits of milliseconds, colons left as
// they are. It is spelled out by hand and not computed from the two constants, so a change to
// either of them has to be made here as well.
const std::string kWindow = "from=2025-03-01T08:00:00.000Z&to=2025-03-02T08:00:00.000Z";

// A well-formed answer of a record: the generated full sample of it.
std::string sample(const std::string& record) {
  // Filled once, on the first call in the process, and reused by later calls. The list holds cases
  // and not finished texts; the text is built anew for each request in the loop below.
  static const std::vector<samples::Case> cases = [] {
    std::vector<samples::Case> all;
    // The braces hold plain function pointers, which works because the four functions share one
    // signature. Their order matters if two areas ever name a record alike, since the search below
    // stops at the first match.
    for (auto area : {samples::reports_cases, samples::insights_cases, samples::metrics_cases, samples::ai_cases})
      for (auto& c : area()) all.push_back(std::move(c));
    return all;
  }();
  for (const auto& c : cases)
    if (c.record == record) return text_of(c.full());
  // A non-fatal failure, because the fatal macros need a function that returns void. The test is
  // marked as failed with the record's name and goes on with "{}", which still parses as JSON and
  // so does not hide the message behind a parse error.
  ADD_FAILURE() << "no sample of " << record;
  return "{}";
}
// The answer of an operation that returns a list: an array with the one full sample in it, for the
// cases marked Result::list.
std::string reports_list_of(const std::string& record) {
  return "[" + sample(record) + "]";
}

// ---- Sales, staff and comparison -------------------------------------------------------------

TEST_F(ReportClients, SalesAndStaffOperations) {
  // The lambdas in the table capture nothing: kFrom and kTo are at namespace scope, and `w` is
  // used just to build the expected queries, outside the lambdas.
  const std::string w = kWindow;
  // A case reads: label, scripted answer, call, expected request as method, path, query and body,
  // kind of result, and the operation's name. The first case uses an id with a space, so "b 1" has
  // to arrive as "b%201" in the path. It also leaves out the excluded items, and its query is then
  // the bare window; the second passes "i1,i2" and expects exclude_items after the window with its
  // comma unescaped.
  check_operations(
      *transport, api,
      {
          {"sales", sample("BranchSalesReport"), [](auto& a) { await(a.reports().branch_sales("b 1", kFrom, kTo)); },
           {"GET", "/reports/branches/b%201/sales", w, ""}, Result::record, "branch_sales"},
          {"sales without two items", sample("BranchSalesReport"),
           [](auto& a) { await(a.reports().branch_sales("b1", kFrom, kTo, std::string("i1,i2"))); },
           {"GET", "/reports/branches/b1/sales", w + "&exclude_items=i1,i2", ""}, Result::record, "branch_sales"},
          {"series", reports_list_of("TimeseriesPoint"),
           [](auto& a) { await(a.reports().branch_sales_timeseries("b1", kFrom, kTo, "hourly")); },
           {"GET", "/reports/branches/b1/sales/timeseries", w + "&granularity=hourly", ""}, Result::list,
           "branch_sales_timeseries"},
          {"peak days", reports_list_of("PeakDayPoint"),
           [](auto& a) { await(a.reports().branch_sales_peak_days("b1", kFrom, kTo)); },
           {"GET", "/reports/branches/b1/sales/peak-days", w, ""}, Result::list, "branch_sales_peak_days"},
          {"peak hours", reports_list_of("PeakHourPoint"),
           [](auto& a) { await(a.reports().branch_sales_peak_hours("b1", kFrom, kTo)); },
           {"GET", "/reports/branches/b1/sales/peak-hours", w, ""}, Result::list, "branch_sales_peak_hours"},
          {"channels", reports_list_of("ChannelBreakdownRow"),
           [](auto& a) { await(a.reports().branch_channel_breakdown("b1", kFrom, kTo)); },
           {"GET", "/reports/branches/b1/channel-breakdown", w, ""}, Result::list, "branch_channel_breakdown"},
          {"delivery", sample("DeliverySalesReport"),
           [](auto& a) { await(a.reports().branch_delivery_sales("b1", kFrom, kTo)); },
           {"GET", "/reports/branches/b1/delivery-sales", w, ""}, Result::record, "branch_delivery_sales"},
          {"waiters", sample("WaiterStatsReport"),
           [](auto& a) { await(a.reports().branch_waiter_stats("b1", kFrom, kTo)); },
           {"GET", "/reports/branches/b1/waiters", w, ""}, Result::record, "branch_waiter_stats"},
          {"tellers", reports_list_of("TellerStats"),
           [](auto& a) { await(a.reports().branch_teller_stats("b1", kFrom, kTo, 50)); },
           {"GET", "/reports/branches/b1/tellers", w + "&limit=50", ""}, Result::list, "branch_teller_stats"},
          {"add-ons", reports_list_of("AddonSalesRow"),
           [](auto& a) { await(a.reports().branch_addon_sales("b1", kFrom, kTo, 20)); },
           {"GET", "/reports/branches/b1/addons", w + "&limit=20", ""}, Result::list, "branch_addon_sales"},
          {"items", reports_list_of("CombinedItemSalesRow"),
           [](auto& a) { await(a.reports().branch_combined_item_sales("b1", kFrom, kTo, 1000)); },
           {"GET", "/reports/branches/b1/items-combined", w + "&limit=1000", ""}, Result::list,
           "branch_combined_item_sales"},
          {"comparison", sample("OrgComparisonReport"),
           [](auto& a) { await(a.reports().org_branch_comparison("o1", kFrom, kTo)); },
           {"GET", "/reports/orgs/o1/comparison", w, ""}, Result::record, "org_branch_comparison"},
      });
}

// ---- Tills and bundles -----------------------------------------------------------------------

TEST_F(ReportClients, TillAndBundleOperations) {
  // The slash in "t/1" has to be sent as "%2F", or the id would split into two path segments.
  // Bundle reports take plain date strings where the other windowed reports take instants, so
  // kWindow does not fit them. Their query also has an order of its own: the branch is the last
  // argument of bundles_report, yet branch_id is expected before kind.
  check_operations(
      *transport, api,
      {
          {"till sessions", reports_list_of("TillSessionRow"),
           [](auto& a) { await(a.reports().branch_till_sessions("b1", kFrom, kTo)); },
           {"GET", "/reports/branches/b1/tills", kWindow, ""}, Result::list, "branch_till_sessions"},
          {"till summary", sample("ShiftSummary"), [](auto& a) { await(a.reports().till_summary("t/1")); },
           {"GET", "/reports/tills/t%2F1/summary", "", ""}, Result::record, "till_summary"},
          {"till deductions", reports_list_of("DeductionLogRow"), [](auto& a) { await(a.reports().till_deductions("t1")); },
           {"GET", "/reports/tills/t1/deductions", "", ""}, Result::list, "till_deductions"},
          {"bundles, all branches", sample("BundlesReport"),
           [](auto& a) { await(a.reports().bundles_report("2025-03-01", "2025-03-31", "combo")); },
           {"GET", "/reports/bundles", "from=2025-03-01&to=2025-03-31&kind=combo", ""}, Result::record,
           "bundles_report"},
          {"bundles, one branch", sample("BundlesReport"),
           [](auto& a) { await(a.reports().bundles_report("2025-03-01", "2025-03-31", "deal", std::string("b1"))); },
           {"GET", "/reports/bundles", "from=2025-03-01&to=2025-03-31&branch_id=b1&kind=deal", ""}, Result::record,
           "bundles_report"},
          {"combo mix", sample("ComboMix"),
           [](auto& a) { await(a.reports().combo_mix("c1", "2025-03-01", "2025-03-31", std::string("b1"))); },
           {"GET", "/reports/bundles/combos/c1/mix", "from=2025-03-01&to=2025-03-31&branch_id=b1", ""},
           Result::record, "combo_mix"},
      });
}

// ---- Stock, purchasing, audits and tax -------------------------------------------------------

TEST_F(ReportClients, StockAuditAndTaxOperations) {
  const std::string w = kWindow;
  // A named vector and not a list written in the call, because the audits are appended to it
  // below. Most reports here come in a pair, one for the organisation and one for the branch, with
  // the same record and a different path. Valuation and low stock take no window and expect an
  // empty query. The all-zero branch id is expected in the path like any other id, not treated as
  // a missing one.
  std::vector<OperationCase> cases = {
      {"org cost trend", reports_list_of("MaterialCostTrendRow"),
       [](auto& a) { await(a.reports().org_material_cost_trend("o1", kFrom, kTo)); },
       {"GET", "/reports/orgs/o1/material-cost-trend", w, ""}, Result::list, "org_material_cost_trend"},
      {"branch cost trend", reports_list_of("MaterialCostTrendRow"),
       [](auto& a) { await(a.reports().branch_material_cost_trend("b1", kFrom, kTo)); },
       {"GET", "/reports/branches/b1/material-cost-trend", w, ""}, Result::list, "branch_material_cost_trend"},
      {"org supplier spend", reports_list_of("SupplierSpendRow"),
       [](auto& a) { await(a.reports().org_supplier_spend("o1", kFrom, kTo)); },
       {"GET", "/reports/orgs/o1/supplier-spend", w, ""}, Result::list, "org_supplier_spend"},
      {"branch supplier spend", reports_list_of("SupplierSpendRow"),
       [](auto& a) { await(a.reports().branch_supplier_spend("b1", kFrom, kTo)); },
       {"GET", "/reports/branches/b1/supplier-spend", w, ""}, Result::list, "branch_supplier_spend"},
      {"org valuation", sample("InventoryValuationReport"),
       [](auto& a) { await(a.reports().org_inventory_valuation("o1")); },
       {"GET", "/reports/orgs/o1/inventory-valuation", "", ""}, Result::record, "org_inventory_valuation"},
      {"branch valuation, nil branch", sample("InventoryValuationReport"),
       [](auto& a) { await(a.reports().branch_inventory_valuation("00000000-0000-0000-0000-000000000000")); },
       {"GET", "/reports/branches/00000000-0000-0000-0000-000000000000/inventory-valuation", "", ""},
       Result::record, "branch_inventory_valuation"},
      {"org low stock", reports_list_of("LowStockRow"), [](auto& a) { await(a.reports().org_low_stock("o1")); },
       {"GET", "/reports/orgs/o1/low-stock", "", ""}, Result::list, "org_low_stock"},
      {"branch low stock", reports_list_of("LowStockRow"), [](auto& a) { await(a.reports().branch_low_stock("b1")); },
       {"GET", "/reports/branches/b1/low-stock", "", ""}, Result::list, "branch_low_stock"},
      {"org lead time", sample("PoLeadTimeReport"),
       [](auto& a) { await(a.reports().org_po_lead_time("o1", kFrom, kTo)); },
       {"GET", "/reports/orgs/o1/po-lead-time", w, ""}, Result::record, "org_po_lead_time"},
      {"branch lead time", sample("PoLeadTimeReport"),
       [](auto& a) { await(a.reports().branch_po_lead_time("b1", kFrom, kTo)); },
       {"GET", "/reports/branches/b1/po-lead-time", w, ""}, Result::record, "branch_po_lead_time"},
      {"org waste", reports_list_of("WasteReportRow"), [](auto& a) { await(a.reports().org_waste_report("o1", kFrom, kTo)); },
       {"GET", "/reports/orgs/o1/waste-report", w, ""}, Result::list, "org_waste_report"},
      {"branch waste", reports_list_of("WasteReportRow"),
       [](auto& a) { await(a.reports().branch_waste_report("b1", kFrom, kTo)); },
       {"GET", "/reports/branches/b1/waste-report", w, ""}, Result::list, "branch_waste_report"},
      {"org shrinkage", reports_list_of("ShrinkageRow"), [](auto& a) { await(a.reports().org_shrinkage("o1", kFrom, kTo)); },
       {"GET", "/reports/orgs/o1/shrinkage", w, ""}, Result::list, "org_shrinkage"},
      {"branch shrinkage", reports_list_of("ShrinkageRow"),
       [](auto& a) { await(a.reports().branch_shrinkage("b1", kFrom, kTo)); },
       {"GET", "/reports/branches/b1/shrinkage", w, ""}, Result::list, "branch_shrinkage"},
      {"org consumption", reports_list_of("ConsumptionRow"),
       [](auto& a) { await(a.reports().org_consumption("o1", kFrom, kTo)); },
       {"GET", "/reports/orgs/o1/consumption", w, ""}, Result::list, "org_consumption"},
      {"branch consumption", reports_list_of("ConsumptionRow"),
       [](auto& a) { await(a.reports().branch_consumption("b1", kFrom, kTo)); },
       {"GET", "/reports/branches/b1/consumption", w, ""}, Result::list, "branch_consumption"},
      {"tax", sample("TaxReport"), [](auto& a) { await(a.reports().org_tax_report("o1", kFrom, kTo)); },
       {"GET", "/reports/orgs/o1/tax", w, ""}, Result::record, "org_tax_report"},
  };
  // The nine audits share one record and one shape of call.
  struct Audit {
    // The last segment of the URL; it has the same words as `id`, joined by hyphens where `id` has
    // underscores.
    const char* path;
    // Used twice for each case, as its label and as the name of the operation.
    const char* id;
    // A pointer to a const member function of ReportsApi. An audit whose parameters or result
    // differ from this signature does not compile in the table and needs a case of its own.
    // Default arguments do not pass through such a pointer, so the call below gives all three.
    Future<AuditReport> (ReportsApi::*call)(const std::string&, DateTime, DateTime) const;
  };
  static const Audit audits[] = {
      {"refunds-audit", "refunds_audit", &ReportsApi::refunds_audit},
      {"voids-audit", "voids_audit", &ReportsApi::voids_audit},
      {"discounts-audit", "discounts_audit", &ReportsApi::discounts_audit},
      {"waivers-audit", "waivers_audit", &ReportsApi::waivers_audit},
      {"price-overrides", "price_overrides", &ReportsApi::price_overrides},
      {"manual-deductions-audit", "manual_deductions_audit", &ReportsApi::manual_deductions_audit},
      {"deduction-overrides-audit", "deduction_overrides_audit", &ReportsApi::deduction_overrides_audit},
      {"loyalty-adjustments-audit", "loyalty_adjustments_audit", &ReportsApi::loyalty_adjustments_audit},
      {"attendance-corrections-audit", "attendance_corrections_audit", &ReportsApi::attendance_corrections_audit},
  };
  for (const Audit& audit : audits) {
    // The pointer is copied out so that the lambda holds a value of its own: the case is called
    // after this loop has ended, when `audit` is out of scope.
    const auto call = audit.call;
    // The parentheses around `a.reports().*call` are needed, since a function call binds tighter
    // than `.*`. The first row, for example, becomes a GET of /reports/orgs/o1/refunds-audit with
    // the window as its query.
    cases.push_back({audit.id, sample("AuditReport"),
                     [call](auto& a) { await((a.reports().*call)("o1", kFrom, kTo)); },
                     {"GET", std::string("/reports/orgs/o1/") + audit.path, w, ""}, Result::record, audit.id});
  }
  // Runs the 17 cases written out above and the 9 audits together, 26 in all, so the audits get
  // the same checks as the rest.
  check_operations(*transport, api, cases);
}

// ---- Insights, metrics and the chat ----------------------------------------------------------

TEST_F(ReportClients, InsightsMetricsAndChatOperations) {
  const std::string w = kWindow;
  // Argument order and query order differ here too: menu_margin_ledger takes the cost basis before
  // the window, but cost_basis is expected after it, and std::nullopt leaves the key out.
  // list_conversations() is called without arguments and still expects limit=30, the client's own
  // default. Rename and delete are scripted with an empty answer and Result::none, so they carry
  // no operation name.
  check_operations(
      *transport, api,
      {
          {"ledger, default costs", sample("MarginLedgerReport"),
           [](auto& a) { await(a.insights().menu_margin_ledger("b1", std::nullopt, kFrom, kTo)); },
           {"GET", "/insights/branches/b1/menu-margin", w, ""}, Result::record, "menu_margin_ledger"},
          {"ledger, current costs", sample("MarginLedgerReport"),
           [](auto& a) { await(a.insights().menu_margin_ledger("b1", std::string("current"), kFrom, kTo)); },
           {"GET", "/insights/branches/b1/menu-margin", w + "&cost_basis=current", ""}, Result::record,
           "menu_margin_ledger"},
          {"margin watch", sample("MarginWatch"), [](auto& a) { await(a.insights().margin_watch("b1", kFrom, kTo)); },
           {"GET", "/insights/branches/b1/margin-watch", w, ""}, Result::record, "margin_watch"},
          {"targets", sample("MarginTargets"), [](auto& a) { await(a.insights().get_margin_targets("o1")); },
           {"GET", "/insights/margin-target", "org_id=o1", ""}, Result::record, "get_margin_targets"},
          {"set the organisation's target", sample("MarginTargets"),
           [](auto& a) { await(a.insights().put_margin_target({.target_pct = 62.5}, "o1")); },
           {"PUT", "/insights/margin-target", "org_id=o1", R"({"target_pct":62.5})"}, Result::record,
           "put_margin_target"},
          {"repricing", sample("RepricingReport"), [](auto& a) { await(a.insights().repricing("b1")); },
           {"GET", "/insights/branches/b1/repricing", "", ""}, Result::record, "repricing"},
          {"decisions, organisation", reports_list_of("DecisionOut"), [](auto& a) { await(a.insights().list_decisions("o1")); },
           {"GET", "/insights/decisions", "org_id=o1", ""}, Result::list, "list_decisions"},
          {"decisions, branch", reports_list_of("DecisionOut"),
           [](auto& a) { await(a.insights().list_decisions("o1", std::string("b1"))); },
           {"GET", "/insights/decisions", "org_id=o1&branch_id=b1", ""}, Result::list, "list_decisions"},
          {"decide, all branches", sample("DecisionOut"),
           [](auto& a) {
             // branch_id is left unset here. An unset branch_id is normally dropped from the body,
             // which would not tell the service that the decision is meant for all branches.
             CreateDecisionRequest r{.action = "dismissed", .menu_item_id = "m1", .signal_kind = "below_target"};
             // Naming the key here makes the writer put "branch_id":null into the body, which the
             // expected text below requires.
             r.explicit_nulls.insert("branch_id");
             await(a.insights().create_decision(r, "o1"));
           },
           {"POST", "/insights/decisions", "org_id=o1",
            R"({"action":"dismissed","branch_id":null,"menu_item_id":"m1","signal_kind":"below_target"})"},
           Result::record, "create_decision"},
          {"metrics query", sample("MetricsQueryResponse"),
           [](auto& a) {
             // The braces nest as the JSON does: a period, then a list with one widget, whose spec
             // has a dataset and one measure. The spec's other members stay unset and must not
             // appear in the body. The expected text is two raw strings that the compiler joins
             // with nothing between them, so the comma at the end of the first is part of the
             // JSON.
             await(a.metrics().run_metrics_query(
                 {.locale = "en",
                  .period = {.from = "2025-03-01", .to = "2025-03-31"},
                  .widgets = {{.key = "summary", .spec = {.dataset = "tables", .measures = {{"turns"}}}}}}));
           },
           {"POST", "/metrics/query", "",
            R"({"locale":"en","period":{"from":"2025-03-01","to":"2025-03-31"},)"
            R"("widgets":[{"key":"summary","spec":{"dataset":"tables","measures":["turns"]}}]})"},
           Result::record, "run_metrics_query"},
          {"conversations", sample("ConversationList"), [](auto& a) { await(a.ai().list_conversations()); },
           {"GET", "/ai/conversations", "limit=30", ""}, Result::record, "list_conversations"},
          {"conversation", sample("ConversationDetail"), [](auto& a) { await(a.ai().get_conversation("c 1")); },
           {"GET", "/ai/conversations/c%201", "", ""}, Result::record, "get_conversation"},
          {"rename", "", [](auto& a) { await(a.ai().rename_conversation({.title = "Mornings"}, "c1")); },
           {"PATCH", "/ai/conversations/c1", "", R"({"title":"Mornings"})"}, Result::none, ""},
          {"delete", "", [](auto& a) { await(a.ai().delete_conversation("c1")); },
           {"DELETE", "/ai/conversations/c1", "", ""}, Result::none, ""},
      });
}

TEST_F(ReportClients, ChatStreamHandsTheTransportsStreamOver) {
  // The stream is neither read nor awaited before the checks below, so they also show that the
  // request goes out as soon as chat_stream is called.
  auto stream = api.ai().chat_stream({.locale = "ar", .question = "Best day?"});
  // Fatal, because back() on an empty list is undefined. A count of one also shows that nothing
  // was sent before this call and that it is not sent twice.
  ASSERT_EQ(transport->sent.size(), 1u);
  const auto& r = transport->sent.back();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/ai/chat/stream");
  // The chat request's unset members are left out of the body; just the two that were given are
  // written.
  EXPECT_EQ(text_of(*r.body), R"({"locale":"ar","question":"Best day?"})");
}

// ---- Answers read and written ----------------------------------------------------------------

TEST_F(ReportClients, OptionalFiguresAreLeftOutAndAnyValuesWrittenAsNull) {
  // Holds the keys a sales report cannot do without. The category list, the top items, the revenue
  // by method and the cash tips are absent, and each kind of absence is checked below.
  const std::string sales =
      R"({"branch_id":"b1","branch_name":"Zamalek","subtotal":100,"total_discount":0,"total_orders":2,)"
      R"("total_revenue":114,"total_tax":14,"voided_orders":0})";
  const auto report = BranchSalesReport::from_json(parse(sales));
  // An absent list reads as an empty one, so callers can loop over it without asking whether it
  // was sent.
  EXPECT_TRUE(report.by_category.empty());
  // An absent optional figure stays without a value and is not read as zero, so "not reported" and
  // "no tips" remain apart.
  EXPECT_FALSE(report.cash_tips.has_value());
  // The text written is not the text read. The two absent lists come back as [], revenue_by_method
  // comes back as null, and cash_tips is left out. Whoever compares a report before and after a
  // round trip has to allow for these keys.
  EXPECT_EQ(text_of(report.to_json()),
            R"({"branch_id":"b1","branch_name":"Zamalek","by_category":[],"revenue_by_method":null,"subtotal":100,)"
            R"("top_items":[],"total_discount":0,"total_orders":2,"total_revenue":114,"total_tax":14,"voided_orders":0})");
  // An audit that does not carry a list differs from one that carries it empty.
  const auto audit = AuditReport::from_json(parse(R"({"history":[],"total_amount_minor":0,"total_count":0})"));
  // by_kind was not in the answer, so it has no value; by_issuer and by_reason were absent as
  // well, but the text written below shows them as empty lists.
  EXPECT_FALSE(audit.by_kind.has_value());
  // history was sent as [], so it has a value and that value is empty. The && makes sure the value
  // is looked at just when there is one.
  EXPECT_TRUE(audit.history.has_value() && audit.history->empty());
  // by_kind is left out because it has no value, and history is written because it has one, even
  // though it is empty. A member that must keep "absent" and "empty" apart therefore has to be an
  // optional list, not a plain one.
  EXPECT_EQ(text_of(audit.to_json()),
            R"({"by_issuer":[],"by_reason":[],"history":[],"total_amount_minor":0,"total_count":0})");
  // Whole reals read as integers and integers as reals.
  const auto peak = PeakDayPoint::from_json(parse(with(sample("PeakDayPoint"), "avg_orders_per_day", "3")));
  EXPECT_EQ(peak.avg_orders_per_day, 3.0);
  // "7.0" is accepted for an integer because its fraction is zero. A real fraction is refused: the
  // supplier spend case further down sends 3.5 orders and expects a failure.
  EXPECT_EQ(PeakDayPoint::from_json(parse(with(sample("PeakDayPoint"), "orders", "7.0"))).orders, 7);
  // A decision request built for every branch names its branch as null; read back, it does not.
  CreateDecisionRequest all{.action = "acted", .menu_item_id = "m1", .signal_kind = "cost_spike"};
  all.explicit_nulls.insert("branch_id");
  const Json written = all.to_json();
  // find() gives a pointer to the value, or nullptr when the key is absent. A key holding null
  // therefore still gives a pointer, which is what tells an explicit null from a missing key.
  EXPECT_NE(written.find("branch_id"), nullptr);
  // Reading takes a null branch as no branch and does not fill explicit_nulls again. A request
  // that has been through from_json loses its null on the next write, and has to have the key
  // inserted again to keep it.
  EXPECT_EQ(CreateDecisionRequest::from_json(written).to_json().find("branch_id"), nullptr);
  // Each row is a label, the tree written and the text expected of it. The target was given as the
  // integer 60 but is a real number, so it is written as 60.0. The other three rows show that
  // unset members are left out and not written as null.
  check_written({
      {"target for the organisation", PutTargetRequest{.target_pct = 60}.to_json(), R"({"target_pct":60.0})"},
      {"spec with a dataset only", QuerySpec{.dataset = "tables"}.to_json(), R"({"dataset":"tables"})"},
      {"sort without direction", Sort{.measure = "turns"}.to_json(), R"({"measure":"turns"})"},
      {"request without history", AiChatRequest{.locale = "en", .question = "q"}.to_json(),
       R"({"locale":"en","question":"q"})"},
  });
}

TEST_F(ReportClients, BrokenAnswersNameTheirFirstBadKey) {
  // A case gives a label, a scripted answer, the call, the place the error must name and what it
  // must say was expected there. with() puts a new value under one key of a sample, or takes the
  // key out when given nullptr. A removed key and a value of the wrong kind are reported alike:
  // both an absent tax and 3.5 orders ask for "an integer". The place is the innermost record, so
  // a flag broken inside a ledger row is reported as Signal.params. When the whole answer has the
  // wrong shape, the operation's name stands there instead, as in "list_decisions".
  check_decode_failures(
      *transport, api,
      {
          {"peak day without tax", "[" + with(sample("PeakDayPoint"), "tax", nullptr) + "]",
           [](auto& a) { await(a.reports().branch_sales_peak_days("b1", kFrom, kTo)); }, "PeakDayPoint.tax",
           "an integer"},
          {"period as a number", "[" + with(sample("TimeseriesPoint"), "period", "5") + "]",
           [](auto& a) { await(a.reports().branch_sales_timeseries("b1", kFrom, kTo, "daily")); },
           "TimeseriesPoint.period", "a string"},
          {"waiter without voids",
           R"({"attributed_orders":1,"total_orders":1,"waiters":[)" + with(sample("WaiterStats"), "voided", nullptr) +
               "]}",
           [](auto& a) { await(a.reports().branch_waiter_stats("b1", kFrom, kTo)); }, "WaiterStats.voided",
           "an integer"},
          {"add-on names null", "[" + with(sample("AddonSalesRow"), "addon_name_translations", "null") + "]",
           [](auto& a) { await(a.reports().branch_addon_sales("b1", kFrom, kTo)); },
           "AddonSalesRow.addon_name_translations", "an object"},
          {"bundles without totals", with(sample("BundlesReport"), "totals", nullptr),
           [](auto& a) { await(a.reports().bundles_report("2025-03-01", "2025-03-31", "combo")); },
           "BundlesReport.totals", "an object"},
          {"bundle margin as a number",
           with(sample("BundlesReport"), "rows", ("[" + with(sample("BundlesRow"), "margin", "0.42") + "]").c_str()),
           [](auto& a) { await(a.reports().bundles_report("2025-03-01", "2025-03-31", "combo")); },
           "BundlesRow.margin", "a string"},
          {"summary without the overlap flag", with(sample("ShiftSummary"), "opened_while_another_open", nullptr),
           [](auto& a) { await(a.reports().till_summary("t1")); }, "ShiftSummary.opened_while_another_open",
           "true or false"},
          {"spend with a fractional order count", "[" + with(sample("SupplierSpendRow"), "orders", "3.5") + "]",
           [](auto& a) { await(a.reports().org_supplier_spend("o1", kFrom, kTo)); }, "SupplierSpendRow.orders",
           "an integer"},
          {"tax without the net due", with(sample("TaxReport"), "net_tax_due", nullptr),
           [](auto& a) { await(a.reports().org_tax_report("o1", kFrom, kTo)); }, "TaxReport.net_tax_due",
           "an integer"},
          {"signal without params",
           with(sample("MarginLedgerReport"), "rows",
                ("[" + with(sample("MarginLedgerRow"), "flags", R"([{"kind":"below_cost","link":"pricing"}])") + "]")
                    .c_str()),
           [](auto& a) { await(a.insights().menu_margin_ledger("b1", std::nullopt, kFrom, kTo)); }, "Signal.params",
           "an object"},
          {"decisions as an object", "{}", [](auto& a) { await(a.insights().list_decisions("o1")); },
           "list_decisions", "a list"},
          {"repricing suggestion without uplift",
           with(sample("RepricingReport"), "suggestions",
                ("[" + with(sample("RepricingSuggestion"), "uplift", nullptr) + "]").c_str()),
           [](auto& a) { await(a.insights().repricing("b1")); }, "RepricingSuggestion.uplift", "an integer"},
          {"column kind as a number",
           R"({"results":{"a":{"status":"ok","columns":[{"key":"k","kind":3,"label":"K"}],"grain":"table",)"
           R"("period":{},"row_count":0,"truncated":false,"viz":"table"}},)"
           R"("scope":{"all_branches":true,"label":"All"},"timezone":"Africa/Cairo"})",
           [](auto& a) { await(a.metrics().run_metrics_query({.locale = "en", .period = {}})); }, "Column.kind",
           "a string"},
          {"error outcome without its message",
           R"({"results":{"a":{"status":"error"}},"scope":{"all_branches":true,"label":"All"},"timezone":"UTC"})",
           [](auto& a) { await(a.metrics().run_metrics_query({.locale = "en", .period = {}})); },
           "WidgetOutcomeError.error", "a string"},
      });
}

// A result row the service left as null reads as an empty row, whether the
// answer is read from its text (as the client does) or from a tree; the rest
// of the rows and the answer stand.
TEST_F(ReportClients, ANullResultRowReadsAsAnEmptyRow) {
  const std::string answer =
      R"({"results":{"byTable":{"status":"ok","columns":[{"key":"turns","kind":"count","label":"Turns"}],)"
      R"("grain":"table","period":{},"row_count":2,"rows":[null,{"turns":3}],"truncated":false,"viz":"table"}},)"
      R"("scope":{"all_branches":true,"label":"All"},"timezone":"Africa/Cairo"})";
  // Scripts the reply before the call, since the transport has to have an answer ready when the
  // client sends the query.
  transport->answer(200, answer);
  const MetricsQueryResponse read = await(api.metrics().run_metrics_query({.locale = "en", .period = {}}));
  // The second way of reading: the same text is first parsed into a tree and the record is then
  // built from the tree. The two ways have to agree, so both results go through the same checks.
  const MetricsQueryResponse tree = MetricsQueryResponse::from_json(parse(answer));
  // Pointers let one loop run over both results without copying them.
  for (const MetricsQueryResponse* r : {&read, &tree}) {
    // std::get throws unless the outcome was read as a successful one, so this line also checks
    // that the null row did not turn the widget into an error or an unknown outcome. The key must
    // be present, as find() gives a pointer that is used here at once.
    const auto& ok = std::get<WidgetOutcomeOk>(r->results.find("byTable")->value);
    // Two rows mean that the null one was kept and not skipped, so later rows keep their
    // positions. The check is fatal because both rows are indexed below.
    ASSERT_EQ(ok.rows.size(), 2u);
    // The row must be an empty object and not null, so that code looking up a column in it finds
    // nothing instead of meeting a value of another kind.
    EXPECT_TRUE(ok.rows[0].is_object());
    EXPECT_TRUE(ok.rows[0].members().empty());
    // The cell was sent as the integer 3 and is read as a real. as_double() gives an optional, so
    // the expected value is wrapped in one as well.
    EXPECT_EQ(ok.rows[1].find("turns")->as_double(), std::optional<double>(3));
  }
  // ResultBlock is a record apart from the widget outcome, with its own scope and spec, so the
  // same treatment of null rows is checked on it separately.
  const ResultBlock block = ResultBlock::from_json(parse(
      R"({"columns":[],"grain":"table","row_count":1,"rows":[null],"scope":{"all_branches":true,"label":"All"},)"
      R"("spec":{"dataset":"tables"},"truncated":false,"viz":"table"})"));
  ASSERT_EQ(block.rows.size(), 1u);
  EXPECT_TRUE(block.rows[0].is_object());
  // A row that is neither an object nor null still fails, naming its place.
  EXPECT_THROW(ResultBlock::from_json(parse(
                   R"({"columns":[],"grain":"table","row_count":1,"rows":[3],"scope":{"all_branches":true,"label":"All"},)"
                   R"("spec":{"dataset":"tables"},"truncated":false,"viz":"table"})")),
               ApiException);
}

TEST_F(ReportClients, OpenEnumerationsAndUnionsKeepWhatTheyDoNotKnow) {
  // Three outcomes in one answer: "a" has a status the client does not know, "b" has no status,
  // and "c" is a known one whose viz is a word the client does not know. None of them may make the
  // whole answer fail, so a service that adds a status or a chart does not break older clients.
  const auto response = MetricsQueryResponse::from_json(parse(
      R"({"results":{"a":{"status":"later","x":1},"b":{"x":2},"c":{"status":"ok","columns":[],"grain":"series",)"
      R"("period":{"from":"2025-03-01"},"row_count":1,"rows":[{"v":1}],"truncated":false,"viz":"sankey"}},)"
      R"("scope":{"all_branches":false,"branches":["b1"],"label":"Zamalek"},"timezone":"Africa/Cairo"})"));
  const auto& results = response.results;
  // Fatal, because the lines below use the pointer without asking again.
  ASSERT_NE(results.find("a"), nullptr);
  EXPECT_TRUE(results.find("a")->is_unknown());
  // An unknown outcome is written back as it came, including "x", a key no record here declares.
  EXPECT_EQ(text_of(results.find("a")->to_json()), R"({"status":"later","x":1})");
  // An absent status is treated like an unknown one and not as a broken answer, unlike a known
  // status whose own keys are absent.
  EXPECT_TRUE(results.find("b")->is_unknown());
  const auto& ok = std::get<WidgetOutcomeOk>(results.find("c")->value);
  // The unknown word itself is kept, so it can be shown, logged or written back.
  EXPECT_EQ(ok.viz.wire(), "sankey");
  EXPECT_FALSE(ok.viz.is_known());
  // Two unknown values with the same word are equal, so equality cannot rest on a shared "unknown"
  // marker alone.
  EXPECT_EQ(ok.viz, Viz::from_json("sankey"));
  EXPECT_EQ(Viz::from_json("bar"), Viz::bar);
  // rfind with position 0 tries just the start of the text, so a result of 0 means that the text
  // begins with the status. Once written, the tag comes before the outcome's other keys.
  EXPECT_EQ(text_of(results.find("c")->to_json()).rfind(R"({"status":"ok",)", 0), 0u);

  // Chat frames and answers: known kinds pick their variant, others are kept whole.
  const auto started = ChatFrame::from_json(parse(R"({"event":"started"})"));
  // Ties the "started" event to the first alternative of the variant, so changing the order of the
  // alternatives fails here. It is fatal because std::get below would throw on another
  // alternative.
  ASSERT_EQ(started.value.index(), 0u);
  // A stream may start without naming its conversation; that reads as no value and not as a
  // failure.
  EXPECT_FALSE(std::get<ChatFrameStarted>(started.value).conversation_id.has_value());
  const auto later = ChatFrame::from_json(parse(R"({"event":"later","n":1})"));
  EXPECT_TRUE(later.is_unknown());
  const auto clarify = AiChatResponse::from_json(
      parse(R"({"kind":"clarify","provider":"p","question":"Which branch?","timezone":"Africa/Cairo"})"));
  EXPECT_EQ(std::get<AiChatKindClarify>(clarify.value).question, "Which branch?");
  // An answer writes its kind's keys first, then the conversation, the engine and the zone.
  EXPECT_EQ(text_of(clarify.to_json()),
            R"({"kind":"clarify","question":"Which branch?","provider":"p","timezone":"Africa/Cairo"})");
  // The keys are shuffled on purpose, with "kind" last, so the variant cannot be chosen by reading
  // the first key alone.
  const auto answer = AiChatResponse::from_json(parse(
      R"({"timezone":"Africa/Cairo","provider":"p","conversation_id":"c1","text":"Done","results":[],"kind":"answer"})"));
  // The order written is fixed and does not follow the order read. conversation_id is written here
  // because it was sent; the clarify answer above had none and leaves the key out.
  EXPECT_EQ(text_of(answer.to_json()),
            R"({"kind":"answer","results":[],"text":"Done","conversation_id":"c1","provider":"p","timezone":"Africa/Cairo"})");
  // A stored turn without its queries writes them as null; an object in their place is taken unchecked.
  const auto turn = StoredTurn::from_json(parse(
      R"({"created_at":"2025-03-01T08:00:00Z","id":"t1","kind":"answer","question":"q","seq":1,"specs":{"a":1}})"));
  EXPECT_TRUE(turn.specs.is_object());
  const auto bare = StoredTurn::from_json(
      parse(R"({"created_at":"2025-03-01T08:00:00Z","id":"t1","kind":"answer","question":"q","seq":1})"));
  // Just a part of the text is searched for, so this checks that the key is present with null and
  // says nothing of the other keys or their order.
  EXPECT_NE(text_of(bare.to_json()).find(R"("specs":null)"), std::string::npos);
  // A conversation's own keys follow the summary's, condensed text after the turn count.
  const auto detail_json = parse(sample("ConversationDetail"));
  std::vector<std::string> keys;
  // Collects the keys in the order in which the parsed tree keeps them, so the check below is
  // about order as well as presence.
  for (const auto& [k, v] : detail_json.members()) keys.push_back(k);
  // The order is not alphabetical: "condensed" comes after "turn_count" because the summary's six
  // keys are written first. The extra parentheses keep the macro from splitting the braced list at
  // its commas.
  EXPECT_EQ(keys, (std::vector<std::string>{"compacted", "created_at", "id", "last_turn_at", "title", "turn_count",
                                            "condensed", "turns"}));
}

}  // namespace
}  // namespace palvo::api
