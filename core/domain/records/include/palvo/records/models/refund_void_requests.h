/*
 * Defines the bodies for refunding and voiding an order, and the two enums for reasons with their
 * texts. Both requests can carry a ReplayApproval from the payment records. The enums are separate
 * types with separate text tables: a refund uses RefundReason, and VoidReason is used by the
 * open-ticket void.
 */
#pragma once
// Refunding an order and voiding an order, with the closed sets of refund
// and void reasons (the void of an order carries its reason as free text; the
// void of an open ticket uses `VoidReason`).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/models/payment_records.h"
#include "palvo/records/record.h"

namespace palvo::records::models {

enum class RefundReason : uint8_t {
  CustomerRequest,
  WrongOrder,
  QualityIssue,
  Overcharged,
  LateOrUndelivered,
  Goodwill,
  Other
};
// Shares its first three values with RefundReason but not the last: Other is 3 here and 6 there,
// where 3 is Overcharged. Convert by name, never by casting the number.
enum class VoidReason : uint8_t { CustomerRequest, WrongOrder, QualityIssue, Other };

struct RefundLineInput {
  int32_t amount = 0;
  Uuid order_item_id;
  int32_t quantity = 0;
  friend bool operator==(const RefundLineInput&, const RefundLineInput&) = default;
};

// The refund amount stands beside the optional lines, which have amounts of their own. The record
// does not check that they add up, so whoever fills it keeps them in step.
struct CreateRefundRequest {
  int32_t amount = 0;
  ThreeState<Uuid> client_ref;
  ThreeState<Uuid> device_id;
  ThreeState<Timestamp> issued_at;
  // No list and an empty list compare as unequal.
  std::optional<std::vector<RefundLineInput>> lines;
  ThreeState<ReplayApproval> live_approval;
  std::string method;  // free text
  ThreeState<std::string> note;
  Uuid order_id;
  // CustomerRequest is also value 0, so a reason nobody set looks the same as one that was chosen.
  // Set it explicitly.
  RefundReason reason = RefundReason::CustomerRequest;
  ThreeState<Uuid> till_id;
  friend bool operator==(const CreateRefundRequest&, const CreateRefundRequest&) = default;
};

struct VoidOrderRequest {
  ThreeState<ReplayApproval> live_approval;
  ThreeState<std::string> note;
  std::string reason;  // free text, the empty text included
  // Can go without a value, which is a different answer from false; do not collapse the two when
  // copying.
  ThreeState<bool> restore_inventory;
  ThreeState<Timestamp> voided_at;
  friend bool operator==(const VoidOrderRequest&, const VoidOrderRequest&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct EnumInfo<models::RefundReason> {
  // Indexed in enumerator order: LateOrUndelivered is value 4 and texts[4] is
  // "late_or_undelivered". Insert a new reason at the same place in both lists and raise the
  // count.
  static constexpr std::array<std::string_view, 7> texts{
      "customer_request", "wrong_order", "quality_issue", "overcharged", "late_or_undelivered", "goodwill", "other"};
};
template <>
struct EnumInfo<models::VoidReason> {
  // Other is value 3 and texts[3] is "other". The count has to grow with the enum.
  static constexpr std::array<std::string_view, 4> texts{"customer_request", "wrong_order", "quality_issue", "other"};
};

template <>
struct RecordInfo<models::RefundLineInput> {
  using R = models::RefundLineInput;
  static constexpr std::string_view name = "RefundLineInput";
  static constexpr auto fields = std::tuple{
      Field<&R::amount>{"amount"},
      Field<&R::order_item_id>{"order_item_id"},
      Field<&R::quantity>{"quantity"},
  };
};

template <>
struct RecordInfo<models::CreateRefundRequest> {
  using R = models::CreateRefundRequest;
  static constexpr std::string_view name = "CreateRefundRequest";
  // Only `lines` carries kOptional, being the one std::optional member.
  static constexpr auto fields = std::tuple{
      Field<&R::amount>{"amount"},
      Field<&R::client_ref>{"client_ref"},
      Field<&R::device_id>{"device_id"},
      Field<&R::issued_at>{"issued_at"},
      Field<&R::lines, kOptional>{"lines"},
      Field<&R::live_approval>{"live_approval"},
      Field<&R::method>{"method"},
      Field<&R::note>{"note"},
      Field<&R::order_id>{"order_id"},
      Field<&R::reason>{"reason"},
      Field<&R::till_id>{"till_id"},
  };
};

template <>
struct RecordInfo<models::VoidOrderRequest> {
  using R = models::VoidOrderRequest;
  static constexpr std::string_view name = "VoidOrderRequest";
  static constexpr auto fields = std::tuple{
      Field<&R::live_approval>{"live_approval"},
      Field<&R::note>{"note"},
      Field<&R::reason>{"reason"},
      Field<&R::restore_inventory>{"restore_inventory"},
      Field<&R::voided_at>{"voided_at"},
  };
};

}  // namespace palvo::records
