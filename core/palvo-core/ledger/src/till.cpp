/*
 * Converts till records between the API model, JSON and the local ledger, and parses queued till
 * commands. from_api and read both produce a TillRecord, and to_json turns it into the row that
 * update_record stores and record later reads back through read. save adds a key that leads from a
 * teller to a till, and migrate_legacy_current moves an older single-till entry into the same
 * layout. Field names therefore have to agree across kNames, read and to_json.
 */
#include "palvo/ledger/till.h"

#include <algorithm>
#include <array>

#include "palvo/ledger/ledger.h"
#include "palvo/records/models/till_requests.h"

namespace palvo::till {

namespace {

CoreError fail(std::string msg) { return CoreError::json(msg); }

// The names that read recognises; it skips the rest before reaching its chain of branches. A new
// field needs an entry here, a branch in read and a line in to_json, and the array size must grow
// with it.
constexpr std::array<std::string_view, 27> kNames = {
    "id",           "branch_id",           "branch_name",           "teller_id",
    "teller_name",  "status",              "opening_cash",          "opening_cash_original",
    "opening_cash_was_edited", "opening_cash_edit_reason", "closing_cash_declared", "closing_cash_system",
    "cash_discrepancy", "opened_at",       "closed_at",             "force_closed_at",
    "timezone",     "device_id",           "device_code",           "device_label",
    "verification", "opened_while_another_open", "other_till_id",   "reconciliation_status",
    "disagreement_count", "open_bills_at_close", "old_bills_at_close"};

// An absent value still yields a json::Value, so to_json writes the key either way.
json::Value opt(const std::optional<std::string>& v) { return v ? json::Value(*v) : json::Value(); }
json::Value opt(const std::optional<int64_t>& v) { return v ? json::Value(*v) : json::Value(); }

// RFC 3339 in the offset given, with a numeric offset for UTC as well.
std::string time_text(const records::Timestamp& t) {
  std::string out = t.to_string();
  // For example, a time ending in 09:00:00Z comes out ending in 09:00:00+00:00. Text that already
  // has a numeric offset is returned as it is.
  if (!out.empty() && out.back() == 'Z') {
    out.pop_back();
    out += "+00:00";
  }
  return out;
}
// Every state without a value becomes nullopt here and in the three helpers' results below, so a
// TillRecord cannot tell those states apart.
std::optional<std::string> opt_text(const records::ThreeState<std::string>& v) {
  return v.has_value() ? std::optional<std::string>(v.value()) : std::nullopt;
}
std::optional<std::string> opt_uuid(const records::ThreeState<records::Uuid>& v) {
  return v.has_value() ? std::optional<std::string>(v.value().to_string()) : std::nullopt;
}
std::optional<std::string> opt_time(const records::ThreeState<records::Timestamp>& v) {
  return v.has_value() ? std::optional<std::string>(time_text(v.value())) : std::nullopt;
}
// Widens to 64 bits, the size that TillRecord and the JSON reader use for whole numbers.
std::optional<int64_t> opt_int(const records::ThreeState<int32_t>& v) {
  return v.has_value() ? std::optional<int64_t>(v.value()) : std::nullopt;
}

}  // namespace

// The retention query compares a till's status with the same literal, so the two have to stay
// equal.
std::string open_status() { return "open"; }

// Cannot fail, since the model's fields are already typed. Ids, enums and times are flattened to
// text here, which lets the rest of the code treat records from the API and from stored JSON
// alike.
TillRecord TillRecord::from_api(const records::models::Till& t) {
  TillRecord r;
  r.id = t.id.to_string();
  r.branch_id = t.branch_id.to_string();
  r.branch_name = opt_text(t.branch_name);
  r.teller_id = t.teller_id.to_string();
  r.teller_name = t.teller_name;
  r.status = std::string(records::text_of(t.status));
  r.opening_cash = t.opening_cash;
  r.opening_cash_original = opt_int(t.opening_cash_original);
  r.opening_cash_was_edited = t.opening_cash_was_edited;
  r.opening_cash_edit_reason = opt_text(t.opening_cash_edit_reason);
  r.closing_cash_declared = opt_int(t.closing_cash_declared);
  r.closing_cash_system = opt_int(t.closing_cash_system);
  r.cash_discrepancy = opt_int(t.cash_discrepancy);
  r.opened_at = time_text(t.opened_at);
  r.closed_at = opt_time(t.closed_at);
  r.force_closed_at = opt_time(t.force_closed_at);
  r.timezone = opt_text(t.timezone);
  r.device_id = opt_uuid(t.device_id);
  r.device_code = opt_text(t.device_code);
  r.device_label = opt_text(t.device_label);
  r.verification = std::string(records::text_of(t.verification));
  r.opened_while_another_open = t.opened_while_another_open;
  r.other_till_id = opt_uuid(t.other_till_id);
  r.reconciliation_status = opt_text(t.reconciliation_status);
  r.disagreement_count = t.disagreement_count;
  r.open_bills_at_close = opt_int(t.open_bills_at_close);
  r.old_bills_at_close = opt_int(t.old_bills_at_close);
  return r;
}

// Till id t1 gives the key till:close_result:t1.
std::string close_result_key(std::string_view till_id) { return "till:close_result:" + std::string(till_id); }

// Just id is required; other missing fields keep the defaults of TillRecord. Unknown names are
// skipped, so JSON with extra fields still loads. A null is accepted for the optional fields and
// is an error for the plain ones. An empty id passes, so callers that need a real one must check
// for it.
Result<TillRecord> TillRecord::read(const json::Value& v) {
  if (!v.is_object()) return fail("invalid type, expected struct TillRecord");
  TillRecord r;
  bool have_id = false;
  std::vector<std::string_view> seen;
  for (const auto& member : v.members()) {
    // Named references rather than a structured binding: the lambdas below
    // capture them, which clang before 16 does not allow for bindings.
    const auto& k = member.first;
    const auto& val = member.second;
    if (std::find(kNames.begin(), kNames.end(), k) == kNames.end()) continue;
    // Repeats are refused for known names alone, because unknown ones were skipped above.
    if (std::find(seen.begin(), seen.end(), k) != seen.end()) return fail("duplicate field `" + k + "`");
    // The views point into the names held by v, which stays unchanged for the length of the loop.
    seen.push_back(k);
    auto text = [&](std::string& out) -> Status {
      if (!val.is_string()) return fail("invalid type for `" + k + "`, expected a string");
      out = val.text();
      return ok_status();
    };
    // Hides the helper of the same name at the top. A null leaves the field untouched, while a
    // wrong type is still an error.
    auto opt_text = [&](std::optional<std::string>& out) -> Status {
      if (val.is_null()) return ok_status();
      if (!val.is_string()) return fail("invalid type for `" + k + "`, expected a string");
      out = val.text();
      return ok_status();
    };
    auto integer = [&](int64_t& out) -> Status {
      // The second test catches whole numbers that do not fit in a signed 64-bit value, such as
      // 9223372036854775808.
      if (!val.is_integer() || !val.as_i64()) return fail("invalid type for `" + k + "`, expected an integer");
      out = *val.as_i64();
      return ok_status();
    };
    auto opt_integer = [&](std::optional<int64_t>& out) -> Status {
      if (val.is_null()) return ok_status();
      int64_t n = 0;
      // Goes through integer so that the range check and the error text are the same for both
      // kinds of field.
      if (auto s = integer(n); !s) return s;
      out = n;
      return ok_status();
    };
    auto boolean = [&](bool& out) -> Status {
      if (!val.is_bool()) return fail("invalid type for `" + k + "`, expected a boolean");
      out = val.as_bool();
      return ok_status();
    };
    Status s = ok_status();
    if (k == "id") {
      s = text(r.id);
      have_id = true;
    } else if (k == "branch_id") {
      s = text(r.branch_id);
    } else if (k == "branch_name") {
      s = opt_text(r.branch_name);
    } else if (k == "teller_id") {
      s = text(r.teller_id);
    } else if (k == "teller_name") {
      s = text(r.teller_name);
    } else if (k == "status") {
      s = text(r.status);
    } else if (k == "opening_cash") {
      s = integer(r.opening_cash);
    } else if (k == "opening_cash_original") {
      s = opt_integer(r.opening_cash_original);
    } else if (k == "opening_cash_was_edited") {
      s = boolean(r.opening_cash_was_edited);
    } else if (k == "opening_cash_edit_reason") {
      s = opt_text(r.opening_cash_edit_reason);
    } else if (k == "closing_cash_declared") {
      s = opt_integer(r.closing_cash_declared);
    } else if (k == "closing_cash_system") {
      s = opt_integer(r.closing_cash_system);
    } else if (k == "cash_discrepancy") {
      s = opt_integer(r.cash_discrepancy);
    } else if (k == "opened_at") {
      s = text(r.opened_at);
    } else if (k == "closed_at") {
      s = opt_text(r.closed_at);
    } else if (k == "force_closed_at") {
      s = opt_text(r.force_closed_at);
    } else if (k == "timezone") {
      s = opt_text(r.timezone);
    } else if (k == "device_id") {
      s = opt_text(r.device_id);
    } else if (k == "device_code") {
      s = opt_text(r.device_code);
    } else if (k == "device_label") {
      s = opt_text(r.device_label);
    } else if (k == "verification") {
      // Optional when read from JSON, although from_api always fills it in.
      s = opt_text(r.verification);
    } else if (k == "opened_while_another_open") {
      s = boolean(r.opened_while_another_open);
    } else if (k == "other_till_id") {
      s = opt_text(r.other_till_id);
    } else if (k == "reconciliation_status") {
      s = opt_text(r.reconciliation_status);
    } else if (k == "disagreement_count") {
      s = integer(r.disagreement_count);
    } else if (k == "open_bills_at_close") {
      s = opt_integer(r.open_bills_at_close);
    } else if (k == "old_bills_at_close") {
      s = opt_integer(r.old_bills_at_close);
    }
    // The first bad field ends the read, so a half-filled record is not returned.
    if (!s) return s.error();
  }
  // Tested after the loop because members may come in any order.
  if (!have_id) return fail("missing field `id`");
  return r;
}

Result<TillRecord> TillRecord::read_text(std::string_view text) {
  auto parsed = json::parse(text);
  // Wrapped again through fail, so bad JSON syntax and bad fields reach the caller as the same
  // kind of error.
  if (!parsed) return fail(parsed.error().to_string());
  return read(parsed.value());
}

// Writes every name in kNames, in that order, including optionals that are not set. record passes
// stored rows back to read, so a name or type changed here must change there too.
json::Value TillRecord::to_json() const {
  json::Value o = json::Value::object();
  o.add("id", id);
  o.add("branch_id", branch_id);
  o.add("branch_name", opt(branch_name));
  o.add("teller_id", teller_id);
  o.add("teller_name", teller_name);
  o.add("status", status);
  o.add("opening_cash", opening_cash);
  o.add("opening_cash_original", opt(opening_cash_original));
  o.add("opening_cash_was_edited", opening_cash_was_edited);
  o.add("opening_cash_edit_reason", opt(opening_cash_edit_reason));
  o.add("closing_cash_declared", opt(closing_cash_declared));
  o.add("closing_cash_system", opt(closing_cash_system));
  o.add("cash_discrepancy", opt(cash_discrepancy));
  o.add("opened_at", opened_at);
  o.add("closed_at", opt(closed_at));
  o.add("force_closed_at", opt(force_closed_at));
  o.add("timezone", opt(timezone));
  o.add("device_id", opt(device_id));
  o.add("device_code", opt(device_code));
  o.add("device_label", opt(device_label));
  o.add("verification", opt(verification));
  o.add("opened_while_another_open", opened_while_another_open);
  o.add("other_till_id", opt(other_till_id));
  o.add("reconciliation_status", opt(reconciliation_status));
  o.add("disagreement_count", disagreement_count);
  o.add("open_bills_at_close", opt(open_bills_at_close));
  o.add("old_bills_at_close", opt(old_bills_at_close));
  return o;
}

// Renames shift_id to till_id in a request object. If both are present, till_id wins: shift_id "a"
// with till_id "b" leaves just till_id "b". Anything that is not an object is returned unchanged.
json::Value de_legacy_till_request(json::Value request) {
  if (!request.is_object()) return request;
  auto& ms = request.members();
  auto it = std::find_if(ms.begin(), ms.end(), [](const json::Member& m) { return m.first == "shift_id"; });
  if (it == ms.end()) return request;
  // The value is moved out first, since the erase destroys the member that holds it.
  json::Value moved = std::move(it->second);
  ms.erase(it);
  if (request.find("till_id") == nullptr) request.add("till_id", std::move(moved));
  return request;
}

// The payload does not say which request it carries, so the caller must pass the matching kind.
// Unknown members are ignored, while till_id and request are required.
Result<TillCommand> TillCommand::read(std::string_view payload, Request kind) {
  auto parsed = json::parse(payload);
  if (!parsed) return fail(parsed.error().to_string());
  const json::Value& v = parsed.value();
  if (!v.is_object()) return fail("invalid type, expected a till command");
  TillCommand cmd;
  bool have_till = false;
  bool have_request = false;
  bool have_device = false;
  for (const auto& [k, val] : v.members()) {
    // Both names fill the same field, so a payload with the two together is refused as a
    // duplicate. This is stricter than de_legacy_till_request, which drops the old name.
    if (k == "till_id" || k == "shift_id") {
      if (have_till) return fail("duplicate field `till_id`");
      if (!val.is_string()) return fail("invalid type for `till_id`, expected a string");
      cmd.till_id = val.text();
      have_till = true;
    } else if (k == "device_id") {
      if (have_device) return fail("duplicate field `device_id`");
      // Set before the null test, so a second device_id is refused even after a null one. A null
      // leaves the command's device_id as it was.
      have_device = true;
      if (val.is_null()) continue;
      if (!val.is_string()) return fail("invalid type for `device_id`, expected a string");
      cmd.device_id = val.text();
    } else if (k == "request") {
      if (have_request) return fail("duplicate field `request`");
      // Any kind other than Close is read as a cash movement, so a new kind needs its own case
      // here.
      auto request = kind == Request::Close ? request_through<records::models::CloseTillRequest>(val)
                                            : request_through<records::models::CashMovementRequest>(val);
      if (!request) return request.error();
      cmd.request = std::move(*request);
      have_request = true;
    }
  }
  if (!have_till) return fail("missing field `till_id`");
  if (!have_request) return fail("missing field `request`");
  return cmd;
}

// Stores a record as the server's view of the till without discarding local work. The protection
// check and the write share one transaction, so the answer cannot go stale between them.
Status update_record(store::Store& st, const TillRecord& r) {
  const json::Value row = r.to_json();
  auto done = st.with_tx([&](store::Connection& c) -> Status {
    auto held = ledger::is_protected(c, "till", r.id);
    if (!held) return held.error();
    if (*held) {
      auto stored = ledger::stored(c, "till", r.id);
      if (!stored) return stored.error();
      // A protected row is not overwritten. The incoming record is set aside as a shadow under the
      // srv_seq the stored row already has. If there is no stored row to protect, control falls
      // through to the normal write.
      if (*stored) return ledger::shadow(c, "till", r.id, row, (*stored)->srv_seq);
    }
    auto w = ledger::write_row(c, "till", r.id, row, ledger::LedgerSource::Server);
    if (!w) return w.error();
    // The server row has just replaced the local one, so pending local changes are put back on top
    // before the transaction ends.
    return ledger::local::reapply_pending(c, "till", *w);
  });
  if (!done) return done;
  // Sent after the transaction, and also when the record went to the shadow and the visible row
  // did not change.
  st.emit_changes("tills");
  return ok_status();
}

Status save(store::Store& st, const TillRecord& r) {
  // The row goes first, so a failed write does not leave the teller's key pointing at a till that
  // was not stored.
  if (auto s = update_record(st, r); !s) return s;
  // One key per teller, so a later save for the same teller replaces the till id. With no teller
  // there is no key to write.
  if (!r.teller_id.empty()) return st.kv_put("device_till:" + r.teller_id, r.id);
  return ok_status();
}

// A store error, a missing row and a row that read rejects all give nullopt, so callers cannot
// tell them apart.
std::optional<TillRecord> record(store::Store& st, std::string_view till_id) {
  auto row = st.with_conn([&](store::Connection& c) { return ledger::stored(c, "till", till_id); });
  if (!row || !*row) return std::nullopt;
  auto r = TillRecord::read((*row)->raw);
  if (!r) return std::nullopt;
  return std::move(*r);
}

// Moves the single current_shift entry into the ledger and the per-teller key. Once the entry is
// gone, later calls return early, so it can be called repeatedly.
Status migrate_legacy_current(store::Store& st) {
  auto v = st.kv_get("current_shift");
  if (!v) return v.error();
  if (!*v) return ok_status();
  if (**v != "null") {
    auto legacy = TillRecord::read_text(**v);
    // Text that does not parse, or that has an empty id, is not carried over; the entry is still
    // deleted below.
    if (legacy && !legacy->id.empty()) {
      // A till already in the ledger keeps its row, so the legacy copy cannot replace it; just the
      // teller's key is written.
      if (!record(st, legacy->id)) {
        if (auto s = save(st, *legacy); !s) return s;
      } else if (!legacy->teller_id.empty()) {
        if (auto s = st.kv_put("device_till:" + legacy->teller_id, legacy->id); !s) return s;
      }
    }
  }
  // Deleted last: if a save or key write above fails, the old entry is still there for the next
  // call to try again.
  return st.kv_delete("current_shift");
}

}  // namespace palvo::till
