#pragma once
// The service's answer to closing a till (kept as text in the store), its
// last-till warning, and the staff-drink mark of an order item line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/models/till.h"
#include "palvo/records/models/till_reconciliation_line.h"
#include "palvo/records/record.h"

namespace palvo::records::models {

struct LastTillWarning {
  bool is_last_open_till = false;
  int64_t open_bills_amount = 0;  // piastres
  int64_t open_bills_count = 0;
  int64_t seated_tables_count = 0;
  friend bool operator==(const LastTillWarning&, const LastTillWarning&) = default;
};

struct CloseTillResponse {
  ThreeState<LastTillWarning> last_till_warning;
  std::vector<TillReconciliationLine> reconciliation;
  Till till;
  friend bool operator==(const CloseTillResponse&, const CloseTillResponse&) = default;
};

struct StaffDrinkLine {
  ThreeState<int32_t> comp_minor;  // piastres given free
  Uuid id;                         // the service's item carries it back as `staff_drink_id`
  std::string note;                // required, may be empty
  ThreeState<bool> overspent;
  friend bool operator==(const StaffDrinkLine&, const StaffDrinkLine&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::LastTillWarning> {
  using R = models::LastTillWarning;
  static constexpr std::string_view name = "LastTillWarning";
  static constexpr auto fields = std::tuple{
      Field<&R::is_last_open_till>{"is_last_open_till"},
      Field<&R::open_bills_amount>{"open_bills_amount"},
      Field<&R::open_bills_count>{"open_bills_count"},
      Field<&R::seated_tables_count>{"seated_tables_count"},
  };
};

template <>
struct RecordInfo<models::CloseTillResponse> {
  using R = models::CloseTillResponse;
  static constexpr std::string_view name = "CloseTillResponse";
  static constexpr auto fields = std::tuple{
      Field<&R::last_till_warning>{"last_till_warning"},
      Field<&R::reconciliation>{"reconciliation"},
      Field<&R::till>{"till"},
  };
};

template <>
struct RecordInfo<models::StaffDrinkLine> {
  using R = models::StaffDrinkLine;
  static constexpr std::string_view name = "StaffDrinkLine";
  static constexpr auto fields = std::tuple{
      Field<&R::comp_minor>{"comp_minor"},
      Field<&R::id>{"id"},
      Field<&R::note>{"note"},
      Field<&R::overspent>{"overspent"},
  };
};

}  // namespace palvo::records
