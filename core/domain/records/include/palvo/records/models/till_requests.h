/*
 * Gives each till request a struct and a field table, so that one definition serves both writing a
 * command and reading it back. The `ThreeState` members name no presence in the tables and so
 * default to `kDefault`: left unset, they are not written, and they come back unset.
 */
#pragma once
// The requests that open and close a till and move cash in or out of it, as
// queued commands carry them and the queue replays them. Amounts are piastres.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/models/till.h"
#include "palvo/records/record.h"

namespace palvo::records::models {

// A closed list here, whereas the `kind` of a report's cash movement row is free text.
enum class CashMovementKind : uint8_t { PayIn, PayOut, SafeDrop, Correction };

// Only `opening_cash` is required. With just that set to 5000 the text is `{"opening_cash":5000}`,
// and reading it leaves the other members unset.
struct OpenTillRequest {
  ThreeState<Uuid> device_id;
  ThreeState<std::string> edit_reason;
  ThreeState<Uuid> id;
  ThreeState<Timestamp> opened_at;
  int32_t opening_cash = 0;
  ThreeState<bool> opening_cash_edited;
  // Unset when not given; it does not fall back to Server as the member of Till does.
  ThreeState<TillVerification> verification;
  friend bool operator==(const OpenTillRequest&, const OpenTillRequest&) = default;
};

struct ReconciliationInput {
  // Zero is a declared amount like any other; null or unset stands for none.
  ThreeState<int32_t> declared_amount;
  std::string method;
  ThreeState<std::string> note;
  std::string status;  // free text: "checked" or "disagreed" from the application
  friend bool operator==(const ReconciliationInput&, const ReconciliationInput&) = default;
};

struct CloseTillRequest {
  ThreeState<std::string> cash_note;
  ThreeState<Timestamp> closed_at;
  int32_t closing_cash_declared = 0;
  ThreeState<Uuid> device_id;
  ThreeState<int32_t> held_orders_left_open;
  ThreeState<int32_t> held_orders_left_open_total;
  // Unset, null and an empty list are three different requests: no key, `null` and `[]`.
  ThreeState<std::vector<ReconciliationInput>> reconciliation;
  friend bool operator==(const CloseTillRequest&, const CloseTillRequest&) = default;
};

struct CashMovementRequest {
  // The sign is not checked against `kind` on reading, so whoever fills the request sets both to
  // agree.
  int32_t amount = 0;  // negative for money taken out
  ThreeState<Uuid> client_ref;
  ThreeState<Uuid> corrects_id;
  ThreeState<Timestamp> created_at;
  ThreeState<Uuid> device_id;
  ThreeState<Uuid> expense_advance_to;
  ThreeState<CashMovementKind> kind;
  std::string note;  // required, may be empty
  friend bool operator==(const CashMovementRequest&, const CashMovementRequest&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct EnumInfo<models::CashMovementKind> {
  static constexpr std::array<std::string_view, 4> texts{"pay_in", "pay_out", "safe_drop", "correction"};
};

template <>
struct RecordInfo<models::OpenTillRequest> {
  using R = models::OpenTillRequest;
  static constexpr std::string_view name = "OpenTillRequest";
  // In the array form `opening_cash` sits fifth, so five values are enough and the last two
  // members stay unset; four fail with "invalid length 4".
  static constexpr auto fields = std::tuple{
      Field<&R::device_id>{"device_id"},
      Field<&R::edit_reason>{"edit_reason"},
      Field<&R::id>{"id"},
      Field<&R::opened_at>{"opened_at"},
      Field<&R::opening_cash>{"opening_cash"},
      Field<&R::opening_cash_edited>{"opening_cash_edited"},
      Field<&R::verification>{"verification"},
  };
};

template <>
struct RecordInfo<models::ReconciliationInput> {
  using R = models::ReconciliationInput;
  static constexpr std::string_view name = "ReconciliationInput";
  static constexpr auto fields = std::tuple{
      Field<&R::declared_amount>{"declared_amount"},
      Field<&R::method>{"method"},
      Field<&R::note>{"note"},
      Field<&R::status>{"status"},
  };
};

template <>
struct RecordInfo<models::CloseTillRequest> {
  using R = models::CloseTillRequest;
  static constexpr std::string_view name = "CloseTillRequest";
  static constexpr auto fields = std::tuple{
      Field<&R::cash_note>{"cash_note"},
      Field<&R::closed_at>{"closed_at"},
      Field<&R::closing_cash_declared>{"closing_cash_declared"},
      Field<&R::device_id>{"device_id"},
      Field<&R::held_orders_left_open>{"held_orders_left_open"},
      Field<&R::held_orders_left_open_total>{"held_orders_left_open_total"},
      Field<&R::reconciliation>{"reconciliation"},
  };
};

template <>
struct RecordInfo<models::CashMovementRequest> {
  using R = models::CashMovementRequest;
  static constexpr std::string_view name = "CashMovementRequest";
  static constexpr auto fields = std::tuple{
      Field<&R::amount>{"amount"},
      Field<&R::client_ref>{"client_ref"},
      Field<&R::corrects_id>{"corrects_id"},
      Field<&R::created_at>{"created_at"},
      Field<&R::device_id>{"device_id"},
      Field<&R::expense_advance_to>{"expense_advance_to"},
      Field<&R::kind>{"kind"},
      Field<&R::note>{"note"},
  };
};

}  // namespace palvo::records
