/*
 * Describes the bodies of four open-ticket commands as plain values, each with a RecordInfo that
 * maps its members to keys. Opening a ticket and adding a round share OrderItemInput for their
 * lines, while settling takes its splits, redemptions and approval from the payment records, and
 * voiding takes its reason from the closed VoidReason set. The structs only carry data: totals,
 * change and discounts are plain fields that whoever fills the record has to work out first.
 */
#pragma once
// Opening an open ticket with its first round, adding a round, settling the
// ticket and voiding it (or one of its lines), as queued commands carry them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/models/order_item_input.h"
#include "palvo/records/models/payment_records.h"
#include "palvo/records/models/refund_void_requests.h"
#include "palvo/records/record.h"

namespace palvo::records::models {

struct CreateOpenTicketRequest {
  ThreeState<Uuid> booking_id;
  Uuid branch_id;
  ThreeState<Uuid> customer_id;
  ThreeState<std::string> customer_name;
  ThreeState<Uuid> discount_id;
  ThreeState<std::string> discount_type;
  ThreeState<double> discount_value;
  ThreeState<int32_t> guest_count;
  // Belongs to the ticket, while round_idempotency_key below belongs to the first round sent with
  // it. An idempotency key serves its purpose only when a repeated send carries the same value, so
  // a queued command keeps its keys across retries.
  ThreeState<Uuid> idempotency_key;
  std::vector<OrderItemInput> items;
  ThreeState<std::string> notes;
  ThreeState<Uuid> round_idempotency_key;
  ThreeState<Uuid> table_id;
  friend bool operator==(const CreateOpenTicketRequest&, const CreateOpenTicketRequest&) = default;
};

// Here idempotency_key is the round's own key, the counterpart of round_idempotency_key in
// CreateOpenTicketRequest and not of that record's idempotency_key. Copying by equal name would
// mix up the two.
struct AddRoundRequest {
  ThreeState<Uuid> idempotency_key;
  std::vector<OrderItemInput> items;
  friend bool operator==(const AddRoundRequest&, const AddRoundRequest&) = default;
};

// Only payment_method and till_id are plain members; the others can go without a value. An empty
// payment_method is still a string value, so the type does not tell a forgotten method from an
// empty one.
struct SettleOpenTicketRequest {
  ThreeState<int32_t> amount_tendered;
  ThreeState<int32_t> change_given;
  ThreeState<Uuid> customer_id;
  ThreeState<int32_t> discount_amount;
  ThreeState<Uuid> discount_applied_by;
  ThreeState<Uuid> discount_approval_id;
  ThreeState<Uuid> discount_id;
  ThreeState<std::string> discount_kind;
  ThreeState<int32_t> discount_percent_bps;
  ThreeState<std::string> discount_type;
  ThreeState<double> discount_value;
  ThreeState<ReplayApproval> live_approval;
  ThreeState<Uuid> loyalty_customer_id;
  // No list and an empty list are different values here: == finds them unequal, so code that
  // compares or rebuilds a request must not turn one into the other.
  std::optional<std::vector<LoyaltyRedemptionInput>> loyalty_redemptions;
  std::string payment_method;  // free text
  ThreeState<std::vector<PaymentSplitInput>> payment_splits;
  ThreeState<Timestamp> settled_at;
  Uuid till_id;
  ThreeState<int32_t> tip_amount;
  ThreeState<std::string> tip_payment_method;
  // The amounts in this record are 32-bit, with a highest value of 2,147,483,647. Add them up in
  // 64 bits, as signed overflow is undefined.
  ThreeState<int32_t> total_amount;
  std::optional<bool> waive_service_charge;
  friend bool operator==(const SettleOpenTicketRequest&, const SettleOpenTicketRequest&) = default;
};

// Unlike VoidOrderRequest, whose reason is free text, this takes a VoidReason, and both of its
// fields can go without a value.
struct VoidOpenTicketRequest {
  ThreeState<std::string> note;
  ThreeState<VoidReason> reason;
  friend bool operator==(const VoidOpenTicketRequest&, const VoidOpenTicketRequest&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

// The specializations stand in palvo::records, since a template cannot be specialized from inside
// the nested models namespace. Each must also be declared before code that would instantiate it.
template <>
struct RecordInfo<models::CreateOpenTicketRequest> {
  using R = models::CreateOpenTicketRequest;
  static constexpr std::string_view name = "CreateOpenTicketRequest";
  static constexpr auto fields = std::tuple{
      Field<&R::booking_id>{"booking_id"},
      Field<&R::branch_id>{"branch_id"},
      Field<&R::customer_id>{"customer_id"},
      Field<&R::customer_name>{"customer_name"},
      Field<&R::discount_id>{"discount_id"},
      Field<&R::discount_type>{"discount_type"},
      Field<&R::discount_value>{"discount_value"},
      Field<&R::guest_count>{"guest_count"},
      Field<&R::idempotency_key>{"idempotency_key"},
      Field<&R::items>{"items"},
      Field<&R::notes>{"notes"},
      Field<&R::round_idempotency_key>{"round_idempotency_key"},
      Field<&R::table_id>{"table_id"},
  };
};

template <>
struct RecordInfo<models::AddRoundRequest> {
  using R = models::AddRoundRequest;
  static constexpr std::string_view name = "AddRoundRequest";
  static constexpr auto fields = std::tuple{
      Field<&R::idempotency_key>{"idempotency_key"},
      Field<&R::items>{"items"},
  };
};

template <>
struct RecordInfo<models::SettleOpenTicketRequest> {
  using R = models::SettleOpenTicketRequest;
  static constexpr std::string_view name = "SettleOpenTicketRequest";
  // The two std::optional members carry kOptional and the ThreeState members carry no flag. A new
  // field needs the flag that fits its member type.
  static constexpr auto fields = std::tuple{
      Field<&R::amount_tendered>{"amount_tendered"},
      Field<&R::change_given>{"change_given"},
      Field<&R::customer_id>{"customer_id"},
      Field<&R::discount_amount>{"discount_amount"},
      Field<&R::discount_applied_by>{"discount_applied_by"},
      Field<&R::discount_approval_id>{"discount_approval_id"},
      Field<&R::discount_id>{"discount_id"},
      Field<&R::discount_kind>{"discount_kind"},
      Field<&R::discount_percent_bps>{"discount_percent_bps"},
      Field<&R::discount_type>{"discount_type"},
      Field<&R::discount_value>{"discount_value"},
      Field<&R::live_approval>{"live_approval"},
      Field<&R::loyalty_customer_id>{"loyalty_customer_id"},
      Field<&R::loyalty_redemptions, kOptional>{"loyalty_redemptions"},
      Field<&R::payment_method>{"payment_method"},
      Field<&R::payment_splits>{"payment_splits"},
      Field<&R::settled_at>{"settled_at"},
      Field<&R::till_id>{"till_id"},
      Field<&R::tip_amount>{"tip_amount"},
      Field<&R::tip_payment_method>{"tip_payment_method"},
      Field<&R::total_amount>{"total_amount"},
      Field<&R::waive_service_charge, kOptional>{"waive_service_charge"},
  };
};

template <>
struct RecordInfo<models::VoidOpenTicketRequest> {
  using R = models::VoidOpenTicketRequest;
  static constexpr std::string_view name = "VoidOpenTicketRequest";
  static constexpr auto fields = std::tuple{
      Field<&R::note>{"note"},
      Field<&R::reason>{"reason"},
  };
};

}  // namespace palvo::records
