#pragma once
// The local record of one till, kept as the raw JSON of its ledger row, its
// storage through the ledger (queued till commands stay applied over it), the
// payloads of queued close and cash-movement commands, and the one-time move
// of the legacy "current_shift" record into the ledger.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "palvo/records/models/till.h"
#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/store/store.h"

namespace palvo::till {

struct TillRecord {
  std::string id;
  std::string branch_id;
  std::optional<std::string> branch_name;
  std::string teller_id;
  std::string teller_name;
  std::string status = "open";
  int64_t opening_cash = 0;
  std::optional<int64_t> opening_cash_original;
  bool opening_cash_was_edited = false;
  std::optional<std::string> opening_cash_edit_reason;
  std::optional<int64_t> closing_cash_declared;
  std::optional<int64_t> closing_cash_system;
  std::optional<int64_t> cash_discrepancy;
  std::string opened_at;
  std::optional<std::string> closed_at;
  std::optional<std::string> force_closed_at;
  std::optional<std::string> timezone;
  std::optional<std::string> device_id;
  std::optional<std::string> device_code;
  std::optional<std::string> device_label;
  std::optional<std::string> verification;
  bool opened_while_another_open = false;
  std::optional<std::string> other_till_id;
  std::optional<std::string> reconciliation_status;
  int64_t disagreement_count = 0;
  std::optional<int64_t> open_bills_at_close;
  std::optional<int64_t> old_bills_at_close;
  friend bool operator==(const TillRecord&, const TillRecord&) = default;

  // The service's record of the till, field by field (money and counts
  // widened with their sign, times in the offset the service gave).
  static TillRecord from_api(const records::models::Till& till);
  // Only "id" is required; a repeated member or a wrong type fails the read.
  static Result<TillRecord> read(const json::Value& v);
  static Result<TillRecord> read_text(std::string_view text);
  // All 27 members, none left out (absent values as null).
  json::Value to_json() const;
};

std::string open_status();
std::string close_result_key(std::string_view till_id);

// A queued close-till or cash-movement command: its till ("shift_id" in older
// payloads), device and the request for the service.
struct TillCommand {
  enum class Request { Close, CashMovement };
  std::string till_id;
  std::optional<std::string> device_id;
  // The request as its own record reads it (types and bounds checked), written
  // back: only the members that record holds.
  json::Value request;
  static Result<TillCommand> read(std::string_view payload, Request kind);
};

// Moves "shift_id" of a request object to "till_id" unless one is there.
json::Value de_legacy_till_request(json::Value request);

// A queued command's nested request read by its own record R (types, bounds
// and required members checked) and written back as the service gets it:
// only the members R holds. A failure carries the record's reader message.
template <class R>
Result<json::Value> request_through(json::Value request) {
  auto read = records::read_value<R>(std::move(request));
  if (!read.ok()) return CoreError::json("request: " + read.error().to_string());
  return records::write_value(read.value());
}
// The same for a request that may name its till by the earlier key.
template <class R>
Result<json::Value> legacy_request_through(json::Value request) {
  return request_through<R>(de_legacy_till_request(std::move(request)));
}

Status update_record(store::Store& st, const TillRecord& r);
Status save(store::Store& st, const TillRecord& r);
std::optional<TillRecord> record(store::Store& st, std::string_view till_id);
Status migrate_legacy_current(store::Store& st);

}  // namespace palvo::till
