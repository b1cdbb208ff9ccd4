/*
 * Models the report as one record that nests the till itself, its reconciliation lines, cash
 * movements, payment rows and spot views, each decoded through its own field table. A failure in a
 * nested record fails the whole report. Figures are only carried: reading does not recompute a
 * total or compare it with the rows beside it. Members come in three sorts, and the sort decides
 * what an absent or null key means: plain ones must be present, `std::optional` ones may be
 * absent, and `ThreeState` ones also remember an explicit null.
 */
#pragma once
// The service's report on one till, as fetched and as kept in the store: the
// figures exactly as the service computed them. Its keys are written in two
// runs (the report's figures, then `as_of_seq` to `till`), each in byte order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/models/order_number_range.h"
#include "palvo/records/models/till.h"
#include "palvo/records/models/till_reconciliation_line.h"
#include "palvo/records/models/till_spot_view.h"
#include "palvo/records/record.h"

namespace palvo::records::models {

// `payment_method` is plain text, so a method unknown to this code still reads. Each of the four
// keys is required in every row.
struct PaymentSummaryRow {
  bool is_cash = false;
  int64_t order_count = 0;
  std::string payment_method;
  int64_t total = 0;
  friend bool operator==(const PaymentSummaryRow&, const PaymentSummaryRow&) = default;
};

struct TillReportResponse {
  int64_t cash_adjustments = 0;
  // Null and absent both read as no value, and the writer then leaves the key out, so a null
  // received here does not survive being written back.
  std::optional<int64_t> cash_in_refunded_sales;
  std::vector<CashMovementSummaryRow> cash_movements;
  // The totals are 64-bit, unlike the amounts inside `till`: 3000000000 reads here but would be
  // refused as an `opening_cash`.
  int64_t cash_movements_in = 0;
  int64_t cash_movements_net = 0;
  int64_t cash_movements_out = 0;
  int64_t cash_tips = 0;
  int64_t expected_cash = 0;
  int64_t net_payments = 0;
  int64_t non_cash_tips = 0;
  std::vector<PaymentSummaryRow> payment_summary;
  Timestamp printed_at;
  std::optional<int64_t> refunds_issued_amount;
  std::optional<int64_t> refunds_issued_cash;
  std::optional<int64_t> refunds_issued_count;
  std::optional<int64_t> refunds_issued_service_charge;
  std::optional<int64_t> refunds_issued_tax;
  int64_t safe_drops = 0;
  std::optional<int64_t> service_charge_waived_amount;
  std::optional<int64_t> service_charge_waived_count;
  // No value and an empty list stay distinct: the first leaves the key out, the second is written
  // as `[]`. `cash_movements` has no such choice and is written even when empty.
  std::optional<std::vector<TillSpotView>> spot_views;
  std::optional<int64_t> staff_drinks_count;
  std::optional<int64_t> staff_drinks_overspent_count;
  std::optional<int64_t> standard_float;
  std::optional<int64_t> suggested_safe_drop;
  std::optional<std::string> timezone;
  int64_t total_payments = 0;
  std::optional<int64_t> total_service_charge;
  std::optional<int64_t> total_tax;
  int64_t total_tips = 0;
  int64_t voided_amount = 0;
  std::optional<int64_t> as_of_seq;
  // These four keys also occur inside `till`. The two sets are read separately and not compared,
  // so they may differ.
  ThreeState<int32_t> held_orders_left_open;
  ThreeState<int32_t> held_orders_left_open_total;
  ThreeState<int32_t> old_bills_at_close;
  ThreeState<int32_t> open_bills_at_close;
  OrderNumberRange order_number_range;
  std::vector<TillReconciliationLine> reconciliation;
  // An error in here names only the inner key, such as "missing field `status`", without saying
  // that it belongs to the till. When read from text, the line and column point at the till
  // object.
  Till till;
  friend bool operator==(const TillReportResponse&, const TillReportResponse&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::PaymentSummaryRow> {
  using R = models::PaymentSummaryRow;
  static constexpr std::string_view name = "PaymentSummaryRow";
  static constexpr auto fields = std::tuple{
      Field<&R::is_cash>{"is_cash"},
      Field<&R::order_count>{"order_count"},
      Field<&R::payment_method>{"payment_method"},
      Field<&R::total>{"total"},
  };
};

template <>
struct RecordInfo<models::TillReportResponse> {
  using R = models::TillReportResponse;
  static constexpr std::string_view name = "TillReportResponse";
  // `kOptional` has to be spelled out on each `std::optional` member, because the presence chosen
  // by default for anything but a `ThreeState` is `kRequired`. Without it an absent key would fail
  // the read and an empty member would be written as null. The array form allows no shortening at
  // these fields: 31 values stop at `as_of_seq` with "invalid length 31".
  static constexpr auto fields = std::tuple{
      Field<&R::cash_adjustments>{"cash_adjustments"},
      Field<&R::cash_in_refunded_sales, kOptional>{"cash_in_refunded_sales"},
      Field<&R::cash_movements>{"cash_movements"},
      Field<&R::cash_movements_in>{"cash_movements_in"},
      Field<&R::cash_movements_net>{"cash_movements_net"},
      Field<&R::cash_movements_out>{"cash_movements_out"},
      Field<&R::cash_tips>{"cash_tips"},
      Field<&R::expected_cash>{"expected_cash"},
      Field<&R::net_payments>{"net_payments"},
      Field<&R::non_cash_tips>{"non_cash_tips"},
      Field<&R::payment_summary>{"payment_summary"},
      Field<&R::printed_at>{"printed_at"},
      Field<&R::refunds_issued_amount, kOptional>{"refunds_issued_amount"},
      Field<&R::refunds_issued_cash, kOptional>{"refunds_issued_cash"},
      Field<&R::refunds_issued_count, kOptional>{"refunds_issued_count"},
      Field<&R::refunds_issued_service_charge, kOptional>{"refunds_issued_service_charge"},
      Field<&R::refunds_issued_tax, kOptional>{"refunds_issued_tax"},
      Field<&R::safe_drops>{"safe_drops"},
      Field<&R::service_charge_waived_amount, kOptional>{"service_charge_waived_amount"},
      Field<&R::service_charge_waived_count, kOptional>{"service_charge_waived_count"},
      Field<&R::spot_views, kOptional>{"spot_views"},
      Field<&R::staff_drinks_count, kOptional>{"staff_drinks_count"},
      Field<&R::staff_drinks_overspent_count, kOptional>{"staff_drinks_overspent_count"},
      Field<&R::standard_float, kOptional>{"standard_float"},
      Field<&R::suggested_safe_drop, kOptional>{"suggested_safe_drop"},
      Field<&R::timezone, kOptional>{"timezone"},
      Field<&R::total_payments>{"total_payments"},
      Field<&R::total_service_charge, kOptional>{"total_service_charge"},
      Field<&R::total_tax, kOptional>{"total_tax"},
      Field<&R::total_tips>{"total_tips"},
      Field<&R::voided_amount>{"voided_amount"},
      Field<&R::as_of_seq, kOptional>{"as_of_seq"},
      Field<&R::held_orders_left_open>{"held_orders_left_open"},
      Field<&R::held_orders_left_open_total>{"held_orders_left_open_total"},
      Field<&R::old_bills_at_close>{"old_bills_at_close"},
      Field<&R::open_bills_at_close>{"open_bills_at_close"},
      Field<&R::order_number_range>{"order_number_range"},
      Field<&R::reconciliation>{"reconciliation"},
      Field<&R::till>{"till"},
  };
};

}  // namespace palvo::records
