/*
 * Holds the answers of three sales reports as value trees with their key maps. A BranchSalesReport
 * contains categories, which contain items, and uses the same ItemSales type again for its top
 * items; an OrgComparisonReport holds one BranchComparison per branch. Figures that an answer may
 * leave out are std::optional with kOptional, so "not given" stays apart from zero. The records do
 * no arithmetic: totals are kept as received and not checked against their parts.
 */
#pragma once
// The sales reports the service answers: a branch's sales time series, its
// sales report with categories, items and service modes, and the comparison
// of an organisation's branches. Read only; amounts are 64-bit piastres.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/record.h"

namespace palvo::records::models {

// One bucket of the time series. The counts and amounts share the type int64_t, so the compiler
// will not notice if orders and revenue are swapped.
struct TimeseriesPoint {
  int64_t addons = 0;
  int64_t discount = 0;
  int64_t line_items = 0;
  int64_t orders = 0;
  std::string period;  // the service's bucket label, not parsed
  // No value means the answer gave no figure, which differs from a refund total of 0.
  // Dereferencing an empty optional is undefined, so use has_value or value_or.
  std::optional<int64_t> refunded;
  int64_t revenue = 0;
  std::optional<json::Value> revenue_by_method;  // key required, null gives none
  int64_t tax = 0;
  int64_t voided = 0;
  friend bool operator==(const TimeseriesPoint&, const TimeseriesPoint&) = default;
};

// Used both in a category's items and in a report's top items, so the same item can occur twice in
// one report; adding up both lists would count it twice.
struct ItemSales {
  std::string item_name;
  json::Value item_name_translations;  // by language code; null kept as null
  Uuid menu_item_id;
  int64_t quantity_sold = 0;
  int64_t revenue = 0;
  friend bool operator==(const ItemSales&, const ItemSales&) = default;
};

// Both the id and the name can go without a value, so neither can be relied on as a key for the
// category.
struct CategorySales {
  ThreeState<Uuid> category_id;
  ThreeState<std::string> category_name;
  // A null stays a null value here, as in ItemSales; check that it is an object before looking up
  // a language.
  json::Value category_name_translations;
  int64_t item_count = 0;
  std::vector<ItemSales> items;
  int64_t quantity_sold = 0;
  int64_t revenue = 0;
  friend bool operator==(const CategorySales&, const CategorySales&) = default;
};

struct ServiceModeSales {
  int64_t orders = 0;
  int64_t revenue = 0;
  std::string service_mode;  // free text
  friend bool operator==(const ServiceModeSales&, const ServiceModeSales&) = default;
};

// Groups one branch's totals for the span from `from` to `to`, either of which can go without a
// value. The plain totals start at 0, and the optional ones start empty.
struct BranchSalesReport {
  Uuid branch_id;
  std::string branch_name;
  std::vector<CategorySales> by_category;
  // Missing and empty differ: no value says the breakdown was not given, an empty list says it was
  // given without entries.
  std::optional<std::vector<ServiceModeSales>> by_service_mode;
  std::optional<int64_t> cash_tips;
  ThreeState<Timestamp> from;
  std::optional<int64_t> gross_sales;
  std::optional<int64_t> refunded_amount;
  std::optional<json::Value> revenue_by_method;  // key required, null gives none
  std::optional<int64_t> service_charge_waived_amount;
  // A count, unlike service_charge_waived_amount just above, which is in piastres.
  std::optional<int64_t> service_charge_waived_count;
  int64_t subtotal = 0;
  ThreeState<Timestamp> to;
  std::vector<ItemSales> top_items;
  std::optional<int64_t> total_delivery_fees;
  int64_t total_discount = 0;
  std::optional<int64_t> total_line_items;
  int64_t total_orders = 0;
  // 64 bits leave room for sums: a 32-bit total would end at 2,147,483,647 piastres, about 21.5
  // million of the main unit at 100 piastres each.
  int64_t total_revenue = 0;
  std::optional<int64_t> total_service_charge;
  int64_t total_tax = 0;
  std::optional<int64_t> total_tips;
  int64_t voided_orders = 0;
  friend bool operator==(const BranchSalesReport&, const BranchSalesReport&) = default;
};

// Repeats several BranchSalesReport figures under the same names, but as a separate type with its
// own key map, so a renamed key has to be changed in both.
struct BranchComparison {
  // Whole piastres, so a fraction cannot be kept: 1,000 over 3 orders is 333.33 and does not fit.
  // Multiplying back by total_orders need not give total_revenue.
  int64_t avg_order_value = 0;
  Uuid branch_id;
  std::string branch_name;
  std::optional<int64_t> cash_tips;
  std::optional<int64_t> gross_sales;
  std::optional<int64_t> refunded_amount;
  std::optional<json::Value> revenue_by_method;  // key required, null gives none
  int64_t total_orders = 0;
  int64_t total_revenue = 0;
  std::optional<int64_t> total_tips;
  // A double, so the defaulted == compares it exactly; two rates that differ by rounding make the
  // whole records unequal.
  double void_rate_pct = 0;
  int64_t voided_orders = 0;
  friend bool operator==(const BranchComparison&, const BranchComparison&) = default;
};

// The span applies to the report as a whole; the branch entries carry no dates of their own.
struct OrgComparisonReport {
  std::vector<BranchComparison> branches;
  ThreeState<Timestamp> from;
  Uuid org_id;
  ThreeState<Timestamp> to;
  friend bool operator==(const OrgComparisonReport&, const OrgComparisonReport&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::TimeseriesPoint> {
  using R = models::TimeseriesPoint;
  static constexpr std::string_view name = "TimeseriesPoint";
  // revenue_by_method is a std::optional without kOptional, on purpose for its rule: the key has
  // to be there and a null gives no value. Adding the flag would let the key be absent.
  static constexpr auto fields = std::tuple{
      Field<&R::addons>{"addons"},
      Field<&R::discount>{"discount"},
      Field<&R::line_items>{"line_items"},
      Field<&R::orders>{"orders"},
      Field<&R::period>{"period"},
      Field<&R::refunded, kOptional>{"refunded"},
      Field<&R::revenue>{"revenue"},
      Field<&R::revenue_by_method>{"revenue_by_method"},
      Field<&R::tax>{"tax"},
      Field<&R::voided>{"voided"},
  };
};

template <>
struct RecordInfo<models::ItemSales> {
  using R = models::ItemSales;
  static constexpr std::string_view name = "ItemSales";
  static constexpr auto fields = std::tuple{
      Field<&R::item_name>{"item_name"},
      Field<&R::item_name_translations>{"item_name_translations"},
      Field<&R::menu_item_id>{"menu_item_id"},
      Field<&R::quantity_sold>{"quantity_sold"},
      Field<&R::revenue>{"revenue"},
  };
};

template <>
struct RecordInfo<models::CategorySales> {
  using R = models::CategorySales;
  static constexpr std::string_view name = "CategorySales";
  // No field has a flag: the id and name rely on ThreeState, and the translations on a JSON value
  // that can itself be null.
  static constexpr auto fields = std::tuple{
      Field<&R::category_id>{"category_id"},
      Field<&R::category_name>{"category_name"},
      Field<&R::category_name_translations>{"category_name_translations"},
      Field<&R::item_count>{"item_count"},
      Field<&R::items>{"items"},
      Field<&R::quantity_sold>{"quantity_sold"},
      Field<&R::revenue>{"revenue"},
  };
};

template <>
struct RecordInfo<models::ServiceModeSales> {
  using R = models::ServiceModeSales;
  static constexpr std::string_view name = "ServiceModeSales";
  static constexpr auto fields = std::tuple{
      Field<&R::orders>{"orders"},
      Field<&R::revenue>{"revenue"},
      Field<&R::service_mode>{"service_mode"},
  };
};

template <>
struct RecordInfo<models::BranchSalesReport> {
  using R = models::BranchSalesReport;
  static constexpr std::string_view name = "BranchSalesReport";
  // The kOptional entries match the std::optional members, except revenue_by_method, which follows
  // the same required-key rule as in TimeseriesPoint. Check flag and member type together when a
  // field is added.
  static constexpr auto fields = std::tuple{
      Field<&R::branch_id>{"branch_id"},
      Field<&R::branch_name>{"branch_name"},
      Field<&R::by_category>{"by_category"},
      Field<&R::by_service_mode, kOptional>{"by_service_mode"},
      Field<&R::cash_tips, kOptional>{"cash_tips"},
      Field<&R::from>{"from"},
      Field<&R::gross_sales, kOptional>{"gross_sales"},
      Field<&R::refunded_amount, kOptional>{"refunded_amount"},
      Field<&R::revenue_by_method>{"revenue_by_method"},
      Field<&R::service_charge_waived_amount, kOptional>{"service_charge_waived_amount"},
      Field<&R::service_charge_waived_count, kOptional>{"service_charge_waived_count"},
      Field<&R::subtotal>{"subtotal"},
      Field<&R::to>{"to"},
      Field<&R::top_items>{"top_items"},
      Field<&R::total_delivery_fees, kOptional>{"total_delivery_fees"},
      Field<&R::total_discount>{"total_discount"},
      Field<&R::total_line_items, kOptional>{"total_line_items"},
      Field<&R::total_orders>{"total_orders"},
      Field<&R::total_revenue>{"total_revenue"},
      Field<&R::total_service_charge, kOptional>{"total_service_charge"},
      Field<&R::total_tax>{"total_tax"},
      Field<&R::total_tips, kOptional>{"total_tips"},
      Field<&R::voided_orders>{"voided_orders"},
  };
};

template <>
struct RecordInfo<models::BranchComparison> {
  using R = models::BranchComparison;
  static constexpr std::string_view name = "BranchComparison";
  // Here too revenue_by_method stands without the flag, while the other std::optional members have
  // it.
  static constexpr auto fields = std::tuple{
      Field<&R::avg_order_value>{"avg_order_value"},
      Field<&R::branch_id>{"branch_id"},
      Field<&R::branch_name>{"branch_name"},
      Field<&R::cash_tips, kOptional>{"cash_tips"},
      Field<&R::gross_sales, kOptional>{"gross_sales"},
      Field<&R::refunded_amount, kOptional>{"refunded_amount"},
      Field<&R::revenue_by_method>{"revenue_by_method"},
      Field<&R::total_orders>{"total_orders"},
      Field<&R::total_revenue>{"total_revenue"},
      Field<&R::total_tips, kOptional>{"total_tips"},
      Field<&R::void_rate_pct>{"void_rate_pct"},
      Field<&R::voided_orders>{"voided_orders"},
  };
};

template <>
struct RecordInfo<models::OrgComparisonReport> {
  using R = models::OrgComparisonReport;
  static constexpr std::string_view name = "OrgComparisonReport";
  // The entries under `branches` are described by the RecordInfo of BranchComparison, which
  // therefore stands above this one.
  static constexpr auto fields = std::tuple{
      Field<&R::branches>{"branches"},
      Field<&R::from>{"from"},
      Field<&R::org_id>{"org_id"},
      Field<&R::to>{"to"},
  };
};

}  // namespace palvo::records
