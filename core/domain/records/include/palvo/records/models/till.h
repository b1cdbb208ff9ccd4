/*
 * Declares three plain structs and, for each, a compile-time table that ties its members to JSON
 * keys; the reader and writer in record.h work from those tables. Reading an object looks each key
 * up in the table and decodes the value by the member's type, so an unknown key is passed over
 * while a value of the wrong type fails the whole read. The enum text tables serve the `status`
 * and `verification` members in the same way. A new member needs a table entry as well, or it is
 * neither read nor written.
 */
#pragma once
// The service's till record, its brief form in the sign-in answer, and a page
// of tills. Cash amounts are piastres.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/records/record.h"

namespace palvo::records::models {

// The numeric value is the index into `EnumInfo<TillStatus>::texts`: ForceClosed is 2 and is
// written as "force_closed". Reorder enumerators and texts together.
enum class TillStatus : uint8_t { Open, Closed, ForceClosed };
enum class TillVerification : uint8_t { Server, Lan, Unverified, Legacy };

// The `ThreeState` members keep an absent key apart from a null one: `"closed_at":null` is written
// back as null, while an absent `closed_at` stays out of the output.
struct Till {
  Uuid branch_id;
  ThreeState<std::string> branch_name;
  ThreeState<int32_t> cash_discrepancy;
  ThreeState<Timestamp> closed_at;
  ThreeState<Uuid> closed_by;
  ThreeState<int32_t> closing_cash_declared;
  ThreeState<int32_t> closing_cash_system;
  ThreeState<std::string> device_code;
  ThreeState<Uuid> device_id;
  ThreeState<std::string> device_label;
  int64_t disagreement_count = 0;
  ThreeState<Timestamp> flagged_at;
  ThreeState<std::string> force_close_reason;
  ThreeState<Timestamp> force_closed_at;
  ThreeState<Uuid> force_closed_by;
  ThreeState<int32_t> held_orders_left_open;
  ThreeState<int32_t> held_orders_left_open_total;
  Uuid id;
  ThreeState<std::string> notes;
  ThreeState<int32_t> old_bills_at_close;
  ThreeState<int32_t> open_bills_at_close;
  Timestamp opened_at;
  bool opened_while_another_open = false;
  // Read as a 32-bit integer: 2147483647 fits, 2147483648 is refused with "expected i32".
  int32_t opening_cash = 0;
  ThreeState<std::string> opening_cash_edit_reason;
  ThreeState<int32_t> opening_cash_original;
  bool opening_cash_was_edited = false;
  ThreeState<Uuid> other_till_id;
  ThreeState<std::string> reconciliation_status;  // free text
  // This default holds only for a Till built in code. The key is required on reading, so a text
  // without it fails with "missing field `status`" and is not taken as open.
  TillStatus status = TillStatus::Open;
  Uuid teller_id;
  std::string teller_name;
  ThreeState<std::string> timezone;
  TillVerification verification = TillVerification::Server;
  friend bool operator==(const Till&, const Till&) = default;
};

// Its keys are a subset of Till's with the same member types, so a full till object also reads as
// a brief. The reverse fails at `disagreement_count`, the first required key the brief lacks.
struct TillBrief {
  Uuid branch_id;
  ThreeState<std::string> device_code;
  ThreeState<Uuid> device_id;
  ThreeState<std::string> device_label;
  Uuid id;
  Timestamp opened_at;
  bool opened_while_another_open = false;
  TillStatus status = TillStatus::Open;
  Uuid teller_id;
  std::string teller_name;
  TillVerification verification = TillVerification::Server;
  friend bool operator==(const TillBrief&, const TillBrief&) = default;
};

// The five keys are all required; an empty page has `"data":[]`, not null. One till that cannot be
// read fails the whole page.
struct PaginatedTills {
  std::vector<Till> data;
  int64_t page = 0;
  int64_t per_page = 0;
  int64_t total = 0;
  int64_t total_pages = 0;
  friend bool operator==(const PaginatedTills&, const PaginatedTills&) = default;
};

}  // namespace palvo::records::models

namespace palvo::records {

template <>
struct EnumInfo<models::TillStatus> {
  // Keep the array size equal to the number of enumerators: `text_of` indexes it with no bounds
  // check.
  static constexpr std::array<std::string_view, 3> texts{"open", "closed", "force_closed"};
};
template <>
struct EnumInfo<models::TillVerification> {
  static constexpr std::array<std::string_view, 4> texts{"server", "lan", "unverified", "legacy"};
};

template <>
struct RecordInfo<models::Till> {
  using R = models::Till;
  static constexpr std::string_view name = "Till";
  // The order here is both the order keys are written in and the position of each value in the
  // array form. `verification`, the last of 34 entries, is required, so an array of 33 values
  // fails with "invalid length 33, expected struct Till with 34 elements".
  static constexpr auto fields = std::tuple{
      Field<&R::branch_id>{"branch_id"},
      Field<&R::branch_name, kDefault>{"branch_name"},
      Field<&R::cash_discrepancy, kDefault>{"cash_discrepancy"},
      Field<&R::closed_at, kDefault>{"closed_at"},
      Field<&R::closed_by, kDefault>{"closed_by"},
      Field<&R::closing_cash_declared, kDefault>{"closing_cash_declared"},
      Field<&R::closing_cash_system, kDefault>{"closing_cash_system"},
      Field<&R::device_code, kDefault>{"device_code"},
      Field<&R::device_id, kDefault>{"device_id"},
      Field<&R::device_label, kDefault>{"device_label"},
      Field<&R::disagreement_count>{"disagreement_count"},
      Field<&R::flagged_at, kDefault>{"flagged_at"},
      Field<&R::force_close_reason, kDefault>{"force_close_reason"},
      Field<&R::force_closed_at, kDefault>{"force_closed_at"},
      Field<&R::force_closed_by, kDefault>{"force_closed_by"},
      Field<&R::held_orders_left_open, kDefault>{"held_orders_left_open"},
      Field<&R::held_orders_left_open_total, kDefault>{"held_orders_left_open_total"},
      Field<&R::id>{"id"},
      Field<&R::notes, kDefault>{"notes"},
      Field<&R::old_bills_at_close, kDefault>{"old_bills_at_close"},
      Field<&R::open_bills_at_close, kDefault>{"open_bills_at_close"},
      Field<&R::opened_at>{"opened_at"},
      Field<&R::opened_while_another_open>{"opened_while_another_open"},
      Field<&R::opening_cash>{"opening_cash"},
      Field<&R::opening_cash_edit_reason, kDefault>{"opening_cash_edit_reason"},
      Field<&R::opening_cash_original, kDefault>{"opening_cash_original"},
      Field<&R::opening_cash_was_edited>{"opening_cash_was_edited"},
      Field<&R::other_till_id, kDefault>{"other_till_id"},
      Field<&R::reconciliation_status, kDefault>{"reconciliation_status"},
      Field<&R::status>{"status"},
      Field<&R::teller_id>{"teller_id"},
      Field<&R::teller_name>{"teller_name"},
      Field<&R::timezone, kDefault>{"timezone"},
      Field<&R::verification>{"verification"},
  };
};

template <>
struct RecordInfo<models::TillBrief> {
  using R = models::TillBrief;
  static constexpr std::string_view name = "TillBrief";
  static constexpr auto fields = std::tuple{
      Field<&R::branch_id>{"branch_id"},
      Field<&R::device_code, kDefault>{"device_code"},
      Field<&R::device_id, kDefault>{"device_id"},
      Field<&R::device_label, kDefault>{"device_label"},
      Field<&R::id>{"id"},
      Field<&R::opened_at>{"opened_at"},
      Field<&R::opened_while_another_open>{"opened_while_another_open"},
      Field<&R::status>{"status"},
      Field<&R::teller_id>{"teller_id"},
      Field<&R::teller_name>{"teller_name"},
      Field<&R::verification>{"verification"},
  };
};

template <>
struct RecordInfo<models::PaginatedTills> {
  using R = models::PaginatedTills;
  static constexpr std::string_view name = "PaginatedTills";
  static constexpr auto fields = std::tuple{
      Field<&R::data>{"data"},
      Field<&R::page>{"page"},
      Field<&R::per_page>{"per_page"},
      Field<&R::total>{"total"},
      Field<&R::total_pages>{"total_pages"},
  };
};

}  // namespace palvo::records
