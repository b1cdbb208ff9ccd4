/*
 * Models a sale as one flat value, with its items, deals, redemptions and payment splits as nested
 * lists. The struct holds the data and the field table below names the JSON key of each member for
 * the generic readers and writers. Nothing here checks that the amounts agree with one another, so
 * the type accepts a total that differs from its parts.
 */
#pragma once
// The create-order request of a queued sale, read back from the queue and
// replayed to the service. Amounts are 32-bit piastres.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/models/order_item_input.h"
#include "palvo/records/models/payment_records.h"
#include "palvo/records/record.h"

namespace palvo::records::models {

struct CreateOrderRequest {
  // A signed 32-bit amount ends at 2,147,483,647 piastres, so sums over several of these fields
  // need a wider type.
  ThreeState<int32_t> amount_tendered;
  Uuid branch_id;
  ThreeState<int32_t> change_given;
  ThreeState<Timestamp> created_at;
  ThreeState<Uuid> customer_id;
  ThreeState<std::string> customer_name;
  // A missing list and an empty one are different values here, and the comparison below tells them
  // apart. The kOptional flag in the table goes with this std::optional type; loyalty_redemptions
  // is built the same way.
  std::optional<std::vector<DealApplicationInput>> deals;
  ThreeState<std::string> device_code;
  ThreeState<Uuid> device_id;
  ThreeState<int32_t> discount_amount;
  ThreeState<Uuid> discount_applied_by;
  ThreeState<Uuid> discount_approval_id;
  ThreeState<Uuid> discount_id;
  ThreeState<std::string> discount_kind;
  ThreeState<int32_t> discount_percent_bps;
  ThreeState<std::string> discount_type;
  ThreeState<double> discount_value;
  // Being part of the record, the key is stored with the queued sale, so a replay can carry the
  // same key as the first attempt.
  ThreeState<Uuid> idempotency_key;
  // A plain member, like branch_id, payment_method and till_id: it has no state for a missing
  // value, only an empty list.
  std::vector<OrderItemInput> items;
  ThreeState<ReplayApproval> live_approval;
  ThreeState<Uuid> loyalty_customer_id;
  std::optional<std::vector<LoyaltyRedemptionInput>> loyalty_redemptions;
  ThreeState<std::string> notes;
  ThreeState<int32_t> order_number;
  ThreeState<std::string> order_ref;
  std::string payment_method;  // free text
  // Unlike deals, this list is wrapped in ThreeState, and so its table entry carries no flag.
  ThreeState<std::vector<PaymentSplitInput>> payment_splits;
  ThreeState<std::string> service_mode;
  ThreeState<Uuid> started_by;
  ThreeState<int32_t> subtotal;
  ThreeState<int32_t> tax_amount;
  Uuid till_id;
  ThreeState<int32_t> tip_amount;
  ThreeState<std::string> tip_payment_method;
  ThreeState<int32_t> total_amount;
  ThreeState<std::string> verification;  // free text
  // Covers the nested lists too, where the order of the elements counts: the same items in another
  // order make an unequal request.
  friend bool operator==(const CreateOrderRequest&, const CreateOrderRequest&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::CreateOrderRequest> {
  using R = models::CreateOrderRequest;
  static constexpr std::string_view name = "CreateOrderRequest";
  // Keep an entry here for each member above. The flag must suit the member's type: the two
  // std::optional lists are marked kOptional and the other entries use the default.
  static constexpr auto fields = std::tuple{
      Field<&R::amount_tendered>{"amount_tendered"},
      Field<&R::branch_id>{"branch_id"},
      Field<&R::change_given>{"change_given"},
      Field<&R::created_at>{"created_at"},
      Field<&R::customer_id>{"customer_id"},
      Field<&R::customer_name>{"customer_name"},
      Field<&R::deals, kOptional>{"deals"},
      Field<&R::device_code>{"device_code"},
      Field<&R::device_id>{"device_id"},
      Field<&R::discount_amount>{"discount_amount"},
      Field<&R::discount_applied_by>{"discount_applied_by"},
      Field<&R::discount_approval_id>{"discount_approval_id"},
      Field<&R::discount_id>{"discount_id"},
      Field<&R::discount_kind>{"discount_kind"},
      Field<&R::discount_percent_bps>{"discount_percent_bps"},
      Field<&R::discount_type>{"discount_type"},
      Field<&R::discount_value>{"discount_value"},
      Field<&R::idempotency_key>{"idempotency_key"},
      Field<&R::items>{"items"},
      Field<&R::live_approval>{"live_approval"},
      Field<&R::loyalty_customer_id>{"loyalty_customer_id"},
      Field<&R::loyalty_redemptions, kOptional>{"loyalty_redemptions"},
      Field<&R::notes>{"notes"},
      Field<&R::order_number>{"order_number"},
      Field<&R::order_ref>{"order_ref"},
      Field<&R::payment_method>{"payment_method"},
      Field<&R::payment_splits>{"payment_splits"},
      Field<&R::service_mode>{"service_mode"},
      Field<&R::started_by>{"started_by"},
      Field<&R::subtotal>{"subtotal"},
      Field<&R::tax_amount>{"tax_amount"},
      Field<&R::till_id>{"till_id"},
      Field<&R::tip_amount>{"tip_amount"},
      Field<&R::tip_payment_method>{"tip_payment_method"},
      Field<&R::total_amount>{"total_amount"},
      Field<&R::verification>{"verification"},
  };
};

}  // namespace palvo::records
