#pragma once
// The offline ledger's row operations: the keyed tables ledger_tills,
// ledger_orders (with ledger_payments), ledger_cash and ledger_refunds, the
// spot views derived from till rows, key resolution, and the re-application
// of queued commands over a rewritten row.
//
// Every operation runs on the connection the caller passes, while the caller
// holds the store's connection lock; none opens a transaction (the caller's
// transaction decides what survives a failure). SQLite failures are
// CoreError::db. Type words other than the four ledger types are refused with
// the internal error "ledger type".

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/store/sqlite.h"

namespace palvo::ledger {

using store::Connection;

enum class LedgerSource { Feed, Server, Acknowledged, Local, Peer };

struct TableInfo {
  std::string_view table;
  std::string_view key_column;
};
// "till", "order", "refund", "cash_movement"; none for any other word.
std::optional<TableInfo> table_of(std::string_view type);

// A member as a whole number: the value of an integer within the signed
// 64-bit range, else 0 (fractions, exponents, strings, missing).
int64_t i(const json::Value& row, std::string_view field);
// A member as a non-empty text, else none.
std::optional<std::string> s(const json::Value& row, std::string_view field);
// The row's ledger key: the client reference ("idempotency_key" of an order,
// "client_ref" of a refund or cash movement) when non-empty, else its "id".
std::optional<std::string> key_of(std::string_view type, const json::Value& row);

// Parses stored or legacy JSON text leniently: text that does not parse is null.
json::Value parse_or_null(std::string_view text);
// Compact JSON with the members of every object in ascending byte order.
std::string write_sorted(const json::Value& v);

struct Stored {
  json::Value raw;                     // null when the text does not parse
  std::optional<json::Value> srv_raw;  // none when NULL or unparsable
  int64_t srv_seq = 0;
  std::string origin;
  bool acked = false;
};

struct StoredMeta {
  int64_t srv_seq = 0;
  std::string origin;
  bool acked = false;
  std::optional<int64_t> ack_seq;
  std::optional<int64_t> peer_seq;
};

Result<std::optional<Stored>> stored(Connection& c, std::string_view type, std::string_view key);
Result<std::optional<StoredMeta>> stored_meta(Connection& c, std::string_view type, std::string_view key);

// Resolves the key, then inserts or updates the one row; answers the key under
// which the row now lies. `seq` matters for Feed (srv_seq) and Peer (peer_seq).
Result<std::string> write_row(Connection& c, std::string_view type, std::string_view key, const json::Value& row,
                              LedgerSource source, int64_t seq = 0,
                              const std::optional<json::Value>& srv_version = std::nullopt);

// The row's "id" when it is a non-empty text and the source is not Local.
std::optional<std::string> server_id_of(const json::Value& row, LedgerSource source);

// Keeps the service's version beside a row that a queued command holds: srv_raw
// takes the row, srv_seq the larger of the stored and the given sequence.
Status shadow(Connection& c, std::string_view type, std::string_view key, const json::Value& row, int64_t seq);
// Raises ack_seq of an acknowledged row the feed has not confirmed yet; any
// other type word does nothing.
Status set_ack_seq(Connection& c, std::string_view type, std::string_view key, int64_t seq);
// Rows deleted (0 or 1); an order's payment legs go with it.
Result<int64_t> delete_row(Connection& c, std::string_view type, std::string_view key);
// The branch's change-feed cursor (kv "sync:next:<branch>"), 0 when absent or
// not a plain signed decimal.
Result<int64_t> cursor_of(Connection& c, std::string_view branch_id);
// A signed 64-bit decimal: optional '+' or '-', then digits and nothing else.
std::optional<int64_t> parse_decimal(std::string_view text);
// An RFC 3339 text as an instant (Unix seconds, nanoseconds; offset applied),
// comparable as a pair; none when it does not parse.
using Instant = std::pair<int64_t, int32_t>;
std::optional<Instant> instant_ns(std::string_view text);

// Finds every row of the entity the row describes, keeps one key, merges the
// others into it and moves queued commands onto it. Tills are never re-keyed.
Result<std::string> resolve_key(Connection& c, std::string_view type, const json::Value& row, std::string_view key);
// True while a queued command of the entity is pending, inflight or dead.
Result<bool> is_protected(Connection& c, std::string_view type, std::string_view key);
// The okey of the order whose key or server id is `id`.
Result<std::optional<std::string>> order_key_for(Connection& c, std::string_view id);

namespace spot {
// Copies a till row's "spot_views" into ledger_spot_views (origin "server").
Status from_till_row(Connection& c, const json::Value& till_row);
Status upsert(Connection& c, const json::Value& view, std::string_view origin);

// One spot view as a till report shows it.
struct SpotRow {
  std::string id;
  std::string viewed_by_name;
  std::optional<std::string> approved_by_name;
  std::string viewed_at;
  bool printed = false;
  bool pending = false;  // a queued command still holds the view
  friend bool operator==(const SpotRow&, const SpotRow&) = default;
};
// The till's spot views, oldest first (unparsable dates first, ties by id).
Result<std::vector<SpotRow>> for_till(Connection& c, std::string_view till_id);
}  // namespace spot

namespace staff_drinks {
// Writes one staff drink; a drink without id, branch or business date is skipped.
Status upsert(Connection& c, const json::Value& drink, std::string_view origin);
// The stored JSON of one drink; none when missing or unparsable.
Result<std::optional<json::Value>> raw(Connection& c, std::string_view id);
}  // namespace staff_drinks

// A payment method of the branch's catalogue.
struct Method {
  std::string id;
  std::string name;
  std::optional<std::string> created_at;
  bool is_cash = false;
  bool is_active = true;
  // None unless "id" and "name" are non-empty texts.
  static std::optional<Method> from_json(const json::Value& v);
};

namespace local {

// The first catalogue entry named exactly `method` decides; without one, only
// "cash" is cash.
bool is_cash_of(const std::vector<Method>& catalogue, std::string_view method);

struct BillTotals {
  int64_t subtotal = 0;
  int64_t discount = 0;
  int64_t service_charge = 0;
  int64_t tax = 0;
  int64_t total = 0;
  double tax_rate = 0.0;
  double service_charge_rate = 0.0;
  int64_t waived_service_charge = 0;
  bool tax_inclusive = false;
  bool service_charge_taxable = true;
};
BillTotals bill_from_json(const json::Value* bill, int64_t total);

struct Split {
  std::string method;
  int64_t amount = 0;
};

// The local order row of a settled open ticket.
json::Value settle_json(std::string_view key, std::string_view branch_id, std::string_view till_id,
                        std::string_view teller_id, std::string_view teller_name, std::string_view payment_method,
                        const std::vector<Split>& splits, const BillTotals& bill,
                        const std::optional<std::string>& waived_by, int64_t tip_amount,
                        const std::optional<std::string>& tip_payment_method, std::string_view created_at,
                        const std::vector<Method>& catalogue);

// The payload of a queued create-order command, as far as the ledger needs it.
struct CheckoutCommand {
  // The create-order request as its record reads it ("shift_id" moved to
  // "till_id"), written back: only the members the record holds.
  json::Value request;
  struct Device {
    std::string device_id;
    std::string device_code;
    int64_t order_number = 0;
    std::string verification;
  };
  std::optional<Device> device;
  std::optional<std::string> started_by;
  std::optional<json::Value> approval;  // any JSON value; null is none
  // Reads the payload text; a failure names what is wrong.
  static Result<CheckoutCommand> read(std::string_view payload);
};

// The local order row of a queued create-order command.
json::Value order_json(const CheckoutCommand& cmd, std::string_view key, std::string_view teller_id,
                       std::string_view teller_name, const std::vector<Method>& catalogue);

void close_fields(json::Value& raw, std::string_view closed_at, int64_t closing_cash_declared,
                  const json::Value& request);
void void_fields(json::Value& raw, std::string_view voided_at, std::string_view reason,
                 const std::optional<std::string>& note);

// Replays the entity's queued closes (tills) and voids (orders) over its row.
Status reapply_pending(Connection& c, std::string_view entity_type, std::string_view entity_id);

}  // namespace local

// Sets or replaces an object member (appends when missing).
void set_member(json::Value& obj, std::string_view key, json::Value v);

}  // namespace palvo::ledger
