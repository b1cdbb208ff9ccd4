#pragma once
// The lines of a till's reconciliation at close and the cash movement rows of
// a till report. Both travel only as lists inside the till answers. Amounts
// are piastres.

#include <cstdint>
#include <string>
#include <string_view>

#include "palvo/records/record.h"

namespace palvo::records::models {

struct TillReconciliationLine {
  bool changed_after_close = false;
  int32_t current_system_total = 0;
  ThreeState<int32_t> declared_amount;
  bool is_cash = false;
  std::string method;
  ThreeState<std::string> note;
  int32_t order_count = 0;
  ThreeState<Uuid> payment_method_id;
  Timestamp reconciled_at;
  ThreeState<Uuid> reconciled_by;
  std::string status;  // free text: "checked", "disagreed", …
  int32_t system_total = 0;
  friend bool operator==(const TillReconciliationLine&, const TillReconciliationLine&) = default;
};

struct CashMovementSummaryRow {
  int32_t amount = 0;
  ThreeState<Uuid> corrects_id;
  ThreeState<std::string> corrects_kind;  // free text
  Timestamp created_at;
  Uuid id;
  std::string kind;  // free text, written back unchanged
  std::string moved_by_name;
  std::string note;  // required, may be empty
  friend bool operator==(const CashMovementSummaryRow&, const CashMovementSummaryRow&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::TillReconciliationLine> {
  using R = models::TillReconciliationLine;
  static constexpr std::string_view name = "TillReconciliationLine";
  static constexpr auto fields = std::tuple{
      Field<&R::changed_after_close>{"changed_after_close"},
      Field<&R::current_system_total>{"current_system_total"},
      Field<&R::declared_amount>{"declared_amount"},
      Field<&R::is_cash>{"is_cash"},
      Field<&R::method>{"method"},
      Field<&R::note>{"note"},
      Field<&R::order_count>{"order_count"},
      Field<&R::payment_method_id>{"payment_method_id"},
      Field<&R::reconciled_at>{"reconciled_at"},
      Field<&R::reconciled_by>{"reconciled_by"},
      Field<&R::status>{"status"},
      Field<&R::system_total>{"system_total"},
  };
};

template <>
struct RecordInfo<models::CashMovementSummaryRow> {
  using R = models::CashMovementSummaryRow;
  static constexpr std::string_view name = "CashMovementSummaryRow";
  static constexpr auto fields = std::tuple{
      Field<&R::amount>{"amount"},
      Field<&R::corrects_id>{"corrects_id"},
      Field<&R::corrects_kind>{"corrects_kind"},
      Field<&R::created_at>{"created_at"},
      Field<&R::id>{"id"},
      Field<&R::kind>{"kind"},
      Field<&R::moved_by_name>{"moved_by_name"},
      Field<&R::note>{"note"},
  };
};

}  // namespace palvo::records
