/*
 * Defines small value records, most of them nested in larger requests, and their key maps.
 * ReplayApproval is shared by settlements, refunds and order voids, so a changed key there changes
 * all three bodies. A DealApplicationInput owns its DealLineInput entries by value. AwardRequest
 * stands apart as a request of its own.
 */
#pragma once
// The small records that orders, settlements, refunds and voids carry: payment
// splits, deal applications and their lines, loyalty redemptions and the
// approval replayed with a queued request; and the loyalty award request.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/record.h"

namespace palvo::records::models {

struct PaymentSplitInput {
  // Signed 32-bit, starting at 0. Sum several splits in 64 bits: two of 2,000,000,000 already pass
  // the 32-bit limit.
  int32_t amount = 0;
  std::string method;  // free text
  ThreeState<std::string> reference;
  friend bool operator==(const PaymentSplitInput&, const PaymentSplitInput&) = default;
};

struct DealLineInput {
  // An unset index cannot be told from index 0, so fill it in for each line. The index refers to a
  // position, so it holds only while the list it points into keeps its order.
  int32_t line_index = 0;
  int32_t units = 0;
  friend bool operator==(const DealLineInput&, const DealLineInput&) = default;
};

struct DealApplicationInput {
  Uuid deal_rule_id;
  ThreeState<int32_t> discount;
  // Compared in order: the same lines listed differently make two unequal applications.
  std::vector<DealLineInput> lines;
  int32_t times = 0;
  friend bool operator==(const DealApplicationInput&, const DealApplicationInput&) = default;
};

// Can name its target by position or by ticket line id. The type allows neither or both, so the
// choice rests with the code that fills it.
struct LoyaltyRedemptionInput {
  // Unsigned, while DealLineInput::line_index is signed: a negative index converted to this type
  // turns into a very large one, -1 into 4,294,967,295.
  ThreeState<uint32_t> item_index;
  ThreeState<Uuid> ticket_line_id;
  ThreeState<int32_t> units;
  friend bool operator==(const LoyaltyRedemptionInput&, const LoyaltyRedemptionInput&) = default;
};

// The approval travels inside the request it was given for, with the approver and the capability
// named, so that a queued request still has them when it is sent later.
struct ReplayApproval {
  ThreeState<int64_t> amount_minor;
  Uuid approver_id;
  std::string capability;  // dotted capability key, "orders.void"
  Uuid id;
  // 64-bit here, but SettleOpenTicketRequest::discount_percent_bps is 32-bit, so a copy in that
  // direction narrows and needs a range check.
  ThreeState<int64_t> percent_bps;
  ThreeState<int64_t> value_minor;
  friend bool operator==(const ReplayApproval&, const ReplayApproval&) = default;
};

// Only branch_id is a plain member. The customer can be given by id or phone and the order by id
// or key, and the type does not demand any of them.
struct AwardRequest {
  Uuid branch_id;
  ThreeState<Uuid> customer_id;
  ThreeState<Uuid> order_id;
  ThreeState<Uuid> order_key;
  ThreeState<std::string> phone;
  ThreeState<Timestamp> requested_at;
  ThreeState<std::string> token;
  friend bool operator==(const AwardRequest&, const AwardRequest&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct RecordInfo<models::PaymentSplitInput> {
  using R = models::PaymentSplitInput;
  static constexpr std::string_view name = "PaymentSplitInput";
  static constexpr auto fields = std::tuple{
      Field<&R::amount>{"amount"},
      Field<&R::method>{"method"},
      Field<&R::reference>{"reference"},
  };
};

template <>
struct RecordInfo<models::DealLineInput> {
  using R = models::DealLineInput;
  static constexpr std::string_view name = "DealLineInput";
  static constexpr auto fields = std::tuple{
      Field<&R::line_index>{"line_index"},
      Field<&R::units>{"units"},
  };
};

template <>
struct RecordInfo<models::DealApplicationInput> {
  using R = models::DealApplicationInput;
  static constexpr std::string_view name = "DealApplicationInput";
  static constexpr auto fields = std::tuple{
      Field<&R::deal_rule_id>{"deal_rule_id"},
      Field<&R::discount>{"discount"},
      Field<&R::lines>{"lines"},
      Field<&R::times>{"times"},
  };
};

template <>
struct RecordInfo<models::LoyaltyRedemptionInput> {
  using R = models::LoyaltyRedemptionInput;
  static constexpr std::string_view name = "LoyaltyRedemptionInput";
  static constexpr auto fields = std::tuple{
      Field<&R::item_index>{"item_index"},
      Field<&R::ticket_line_id>{"ticket_line_id"},
      Field<&R::units>{"units"},
  };
};

template <>
struct RecordInfo<models::ReplayApproval> {
  using R = models::ReplayApproval;
  static constexpr std::string_view name = "ReplayApproval";
  static constexpr auto fields = std::tuple{
      Field<&R::amount_minor>{"amount_minor"},
      Field<&R::approver_id>{"approver_id"},
      Field<&R::capability>{"capability"},
      Field<&R::id>{"id"},
      Field<&R::percent_bps>{"percent_bps"},
      Field<&R::value_minor>{"value_minor"},
  };
};

template <>
struct RecordInfo<models::AwardRequest> {
  using R = models::AwardRequest;
  static constexpr std::string_view name = "AwardRequest";
  static constexpr auto fields = std::tuple{
      Field<&R::branch_id>{"branch_id"},
      Field<&R::customer_id>{"customer_id"},
      Field<&R::order_id>{"order_id"},
      Field<&R::order_key>{"order_key"},
      Field<&R::phone>{"phone"},
      Field<&R::requested_at>{"requested_at"},
      Field<&R::token>{"token"},
  };
};

}  // namespace palvo::records
