/*
 * Reads the rows of one report tab from the service and lays them out as sheets for a file. The
 * tab's name picks the request; when its result arrives, a list of typed columns pairs each
 * heading with a function that takes the cell's value from a row. Headings and sheet names come
 * through the caller's text function. The result is a future, so the callbacks hold copies of what
 * they need and do not refer back to the scope.
 */
#include "operations/ops_export.h"

#include "operations/ops_data.h"

#include <map>

namespace palvo::app::reports {

namespace {
using TextOf = std::function<std::string(const std::string&, const Json&)>;
// The heading of a column and the name of a sheet, by their short names.
std::string col(const TextOf& text, const char* key) {
  // A new column needs its short name here first: at() throws std::out_of_range for a name the map
  // lacks, and that happens only when the sheet is built, after the read has come back. The map is
  // static, so it is built once.
  static const std::map<std::string, std::string> keys = {
      {"aov", "analytics.aov"},           {"items", "analytics.itemsSold"},   {"itemsPerOrder", "analytics.itemsPerOrder"},
      {"name", "common.name"},            {"orders", "dashboard.orders"},     {"sold", "analytics.sold"},
      {"totalSold", "analytics.totalSold"}, {"voidRate", "analytics.voidRate"}, {"voided", "orders.voided"},
      {"teller", "tills.teller"},         {"waiter", "tills.waiter"},         {"branch", "nav.branches"},
      {"tills", "nav.tills"}};
  return text(keys.at(key), Json::object());
}
// Looks up like col() and throws the same way for an unknown name. The sheets below use the result
// twice, as the first two arguments of ExcelSheet::of.
std::string sheet_name(const TextOf& text, const char* key) {
  static const std::map<std::string, std::string> keys = {{"addons", "analytics.addonSales"},
                                                          {"branches", "analytics.branchDetails"},
                                                          {"items", "analytics.tabs.items"},
                                                          {"tellers", "analytics.tellerDetails"},
                                                          {"waiters", "analytics.waiterDetails"}};
  return text(keys.at(key), Json::object());
}
}  // namespace

Future<std::vector<ExcelSheet>> ops_export_sheets(std::shared_ptr<api::DashboardApi> api, const OpsExportScope& scope,
                                                  const std::string& tab, TextOf text) {
  // Worded once up front because the four layouts below all have a revenue column; its key is not
  // in the map of col().
  const std::string revenue = text("dashboard.revenue", Json::object());
  if (tab == "items") {
    using I = api::CombinedItemSalesRow;
    using A = api::AddonSalesRow;
    // Copied out of the scope, which is taken by reference and may be gone by the time the column
    // functions run.
    const std::string lang = scope.language;
    // Started before the items are asked for and awaited inside their callback, so neither request
    // waits for the other to finish before it is sent. Both use the export's own limit instead of
    // the smaller-purpose limits of the tab's providers.
    auto addons = api->reports().branch_addon_sales(scope.branch_id, scope.from, scope.to, kOpsExportLimit);
    return api->reports()
        .branch_combined_item_sales(scope.branch_id, scope.from, scope.to, kOpsExportLimit)
        .then([addons, text, lang, revenue](const std::vector<I>& items) {
          // The items are captured by value, since the outer callback has returned by the time the
          // add-ons arrive.
          return addons.then([items, text, lang, revenue](const std::vector<A>& adds) {
            // Cells hold the raw quantity with a column type, not the formatted text the tab's
            // table shows, so the sheet keeps numbers as numbers. Names follow the same
            // translation rule as on the screen.
            const std::vector<ExcelColumn<I>> item_columns = {
                {col(text, "name"),
                 [lang](const I& r) { return LooseValue(ops_name(r.item_name, r.item_name_translations, lang)); },
                 ExcelColumnType::Text, 32.0, false},
                {col(text, "totalSold"), [](const I& r) { return LooseValue(r.total_qty); }, ExcelColumnType::Integer,
                 14.0, true}};
            const std::vector<ExcelColumn<A>> addon_columns = {
                {col(text, "name"),
                 [lang](const A& r) { return LooseValue(ops_name(r.addon_name, r.addon_name_translations, lang)); },
                 ExcelColumnType::Text, 32.0, false},
                {col(text, "sold"), [](const A& r) { return LooseValue(r.quantity_sold); }, ExcelColumnType::Integer,
                 14.0, true},
                {revenue, [](const A& r) { return LooseValue(r.revenue); }, ExcelColumnType::Money, 16.0, true}};
            // The items sheet comes first and the add-ons second; both are made even when one of
            // the lists has no rows.
            return std::vector<ExcelSheet>{
                ExcelSheet::of(sheet_name(text, "items"), sheet_name(text, "items"), item_columns, items, {}, true),
                ExcelSheet::of(sheet_name(text, "addons"), sheet_name(text, "addons"), addon_columns, adds, {}, true)};
          });
        });
  }
  if (tab == "tellers") {
    using T = api::TellerStats;
    return api->reports()
        .branch_teller_stats(scope.branch_id, scope.from, scope.to, kOpsExportLimit)
        .then([text, revenue](const std::vector<T>& rows) {
          // The last flag of a column is true for figures that can be added up across tellers
          // (orders, revenue, voided, tills) and false for the name and the average order value,
          // whose sum would mean nothing. A new column should follow the same split.
          const std::vector<ExcelColumn<T>> columns = {
              {col(text, "teller"), [](const T& r) { return LooseValue(r.teller_name); }, ExcelColumnType::Text, 26.0,
               false},
              {col(text, "orders"), [](const T& r) { return LooseValue(r.orders); }, ExcelColumnType::Integer, 12.0,
               true},
              {revenue, [](const T& r) { return LooseValue(r.revenue); }, ExcelColumnType::Money, 16.0, true},
              {col(text, "aov"), [](const T& r) { return LooseValue(r.avg_order_value); }, ExcelColumnType::Money, 14.0,
               false},
              {col(text, "voided"), [](const T& r) { return LooseValue(r.voided); }, ExcelColumnType::Integer, 12.0,
               true},
              {col(text, "tills"), [](const T& r) { return LooseValue(r.shifts); }, ExcelColumnType::Integer, 12.0,
               true}};
          return std::vector<ExcelSheet>{
              ExcelSheet::of(sheet_name(text, "tellers"), sheet_name(text, "tellers"), columns, rows, {}, true)};
        });
  }
  if (tab == "waiters") {
    using W = api::WaiterStats;
    return api->reports()
        .branch_waiter_stats(scope.branch_id, scope.from, scope.to, kOpsExportLimit)
        .then([text, revenue](const api::WaiterStatsReport& report) {
          // The flag splits as for the tellers: the two averages, order value and items per order,
          // are false while the counts and the revenue are true. Items per order goes through
          // shown_figure before it reaches its cell.
          const std::vector<ExcelColumn<W>> columns = {
              {col(text, "waiter"), [](const W& r) { return LooseValue(r.waiter_name); }, ExcelColumnType::Text, 26.0,
               false},
              {col(text, "orders"), [](const W& r) { return LooseValue(r.orders); }, ExcelColumnType::Integer, 12.0,
               true},
              {revenue, [](const W& r) { return LooseValue(r.revenue); }, ExcelColumnType::Money, 16.0, true},
              {col(text, "aov"), [](const W& r) { return LooseValue(r.avg_order_value); }, ExcelColumnType::Money, 14.0,
               false},
              {col(text, "items"), [](const W& r) { return LooseValue(r.line_items); }, ExcelColumnType::Integer, 14.0,
               true},
              {col(text, "itemsPerOrder"), [](const W& r) { return LooseValue(shown_figure(r.avg_items_per_order, 1)); },
               ExcelColumnType::Number, 14.0, false},
              {col(text, "voided"), [](const W& r) { return LooseValue(r.voided); }, ExcelColumnType::Integer, 12.0,
               true}};
          // The counts of attributed and of all orders are passed as text to the coverage words,
          // so 1200 arrives as "1200" without grouping. The note goes with the sheet because the
          // rows are per waiter, while the totals belong to the report as a whole.
          Json args = Json::object();
          args.add("attributed", std::to_string(report.attributed_orders));
          args.add("total", std::to_string(report.total_orders));
          return std::vector<ExcelSheet>{ExcelSheet::of(sheet_name(text, "waiters"), sheet_name(text, "waiters"),
                                                        columns, report.waiters, {}, true,
                                                        text("analytics.waiterCoverage", args))};
        });
  }
  using B = api::BranchComparison;
  // Reached when no tab above matched. This request takes the organisation id where the others
  // take the branch id, so the branch chosen in the scope plays no part in it.
  return api->reports()
      .org_branch_comparison(scope.org_id, scope.from, scope.to, kOpsExportLimit)
      .then([text, revenue](const api::OrgComparisonReport& report) {
        // The average and the void rate carry a false flag, as they cannot be added up across
        // branches. The rate is divided by 100 to suit its percent column: 25 becomes 0.25.
        const std::vector<ExcelColumn<B>> columns = {
            {col(text, "branch"), [](const B& r) { return LooseValue(r.branch_name); }, ExcelColumnType::Text, 26.0,
             false},
            {col(text, "orders"), [](const B& r) { return LooseValue(r.total_orders); }, ExcelColumnType::Integer, 12.0,
             true},
            {revenue, [](const B& r) { return LooseValue(r.total_revenue); }, ExcelColumnType::Money, 16.0, true},
            {col(text, "aov"), [](const B& r) { return LooseValue(r.avg_order_value); }, ExcelColumnType::Money, 14.0,
             false},
            // The service sends a percentage; a percent cell holds the ratio.
            {col(text, "voidRate"), [](const B& r) { return LooseValue(r.void_rate_pct / 100); },
             ExcelColumnType::Percent, 12.0, false}};
        return std::vector<ExcelSheet>{ExcelSheet::of(sheet_name(text, "branches"), sheet_name(text, "branches"),
                                                      columns, report.branches, {}, true)};
      });
}

}  // namespace palvo::app::reports
