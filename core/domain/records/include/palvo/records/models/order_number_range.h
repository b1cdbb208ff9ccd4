/*
 * Carries the first and last order number with a device code, and maps the three to their keys.
 */
#pragma once
// The range of order numbers that a till report covers.

#include <cstdint>
#include <string>
#include <string_view>

#include "palvo/records/record.h"

namespace palvo::records::models {

struct OrderNumberRange {
  ThreeState<std::string> device_code;
  // Either end can go without a value, and the record puts no order between them, so check both
  // before counting last - first + 1.
  ThreeState<int32_t> first;
  ThreeState<int32_t> last;
  friend bool operator==(const OrderNumberRange&, const OrderNumberRange&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::OrderNumberRange> {
  using R = models::OrderNumberRange;
  static constexpr std::string_view name = "OrderNumberRange";
  static constexpr auto fields = std::tuple{
      Field<&R::device_code>{"device_code"},
      Field<&R::first>{"first"},
      Field<&R::last>{"last"},
  };
};

}  // namespace palvo::records
