/*
 * Turns a settled bill or a checkout payload into an order's JSON, and replays queued closes and
 * voids over rows already stored. A checkout goes from raw text through CheckoutCommand::read,
 * which checks its shape, to order_json; a settlement takes its amounts from a BillTotals, which
 * bill_from_json can fill, and becomes JSON in settle_json. Both builders give the order payment
 * legs whose cash flag comes from the same catalogue lookup. reapply_pending reads the outbox in
 * sequence and passes each close or void to close_fields or void_fields before writing the row
 * back. The builders touch no database; reapply_pending works through the connection it is given.
 */
#include <cctype>
#include <cmath>
#include <cstdio>

#include "palvo/ledger/ledger.h"
#include "palvo/ledger/till.h"
#include "palvo/records/models/create_order_request.h"
#include "palvo/text.h"

namespace palvo::ledger::local {

using store::Statement;

// The first catalogue entry with the exact name decides. A name the catalogue lacks counts as cash
// only when it is literally "cash", so an empty catalogue still classes "cash" as cash and "card"
// as not.
bool is_cash_of(const std::vector<Method>& catalogue, std::string_view method) {
  for (const auto& m : catalogue) {
    if (m.name == method) return m.is_cash;
  }
  return method == "cash";
}

namespace {

// Accepts a null pointer and a value that is not an object, giving null for both, so callers can
// look up a key without testing the parent first.
const json::Value* member(const json::Value* obj, std::string_view key) {
  if (obj == nullptr || !obj->is_object()) return nullptr;
  return obj->find(key);
}

// A missing rate and one that is not a number both read as 0.0.
double rate_of(const json::Value* bill, std::string_view key) {
  const json::Value* v = member(bill, key);
  if (v == nullptr || !v->is_number()) return 0.0;
  return v->as_double().value_or(0.0);
}

// JSON has no spelling for NaN or infinity, so such a rate is stored as null.
json::Value finite_or_null(double d) {
  return std::isfinite(d) ? json::Value(d) : json::Value();
}

json::Value opt_text(const std::optional<std::string>& t) {
  return t ? json::Value(*t) : json::Value();
}

}  // namespace

// The total argument always wins over the total inside the bill. With no bill at all, subtotal and
// total both take it and the other fields keep their defaults. waived_service_charge is not read
// from the bill in either case.
BillTotals bill_from_json(const json::Value* bill, int64_t total) {
  BillTotals b;
  if (bill == nullptr) {
    b.subtotal = total;
    b.total = total;
    return b;
  }
  auto int_of = [&](std::string_view key) -> int64_t {
    const json::Value* v = member(bill, key);
    return v ? v->as_i64().value_or(0) : 0;
  };
  const json::Value* bt = member(bill, "total");
  // The component amounts are taken only when the bill's own total equals the amount settled,
  // because they explain that total and no other. With a bill total of 1150 and a settled total of
  // 1000, discount, service charge and tax stay at their defaults, while the subtotal and the
  // rates are still read.
  const bool match = bt != nullptr && bt->as_i64() && *bt->as_i64() == total;
  b.subtotal = int_of("subtotal");
  if (match) {
    b.discount = int_of("discount_amount");
    b.service_charge = int_of("service_charge_amount");
    b.tax = int_of("tax_amount");
  }
  b.total = total;
  b.tax_rate = rate_of(bill, "tax_rate");
  b.service_charge_rate = rate_of(bill, "service_charge_rate");
  const json::Value* ti = member(bill, "tax_inclusive");
  // The two flags default in opposite directions: a missing or non-boolean tax_inclusive is false,
  // while a missing or non-boolean service_charge_taxable is true.
  b.tax_inclusive = ti && ti->is_bool() ? ti->as_bool() : false;
  const json::Value* sct = member(bill, "service_charge_taxable");
  b.service_charge_taxable = sct && sct->is_bool() ? sct->as_bool() : true;
  return b;
}

namespace {
json::Value leg(std::string_view method, int64_t amount, bool is_cash) {
  json::Value l = json::Value::object();
  l.add("method", std::string(method));
  l.add("amount", amount);
  l.add("is_cash", is_cash);
  return l;
}
}  // namespace

// Builds the order row for a settled ticket. One key serves as order id, idempotency key and open
// ticket id, so the three agree. The presence of waived_by, not its text, marks the service charge
// as waived.
json::Value settle_json(std::string_view key, std::string_view branch_id, std::string_view till_id,
                        std::string_view teller_id, std::string_view teller_name, std::string_view payment_method,
                        const std::vector<Split>& splits, const BillTotals& bill,
                        const std::optional<std::string>& waived_by, int64_t tip_amount,
                        const std::optional<std::string>& tip_payment_method, std::string_view created_at,
                        const std::vector<Method>& catalogue) {
  const bool waived = waived_by.has_value();
  json::Value legs = json::Value::array();
  // Without splits the whole bill total becomes a single leg under payment_method. With splits,
  // their amounts are used as given and are not compared with the total here.
  if (!splits.empty()) {
    for (const auto& sp : splits) legs.push(leg(sp.method, sp.amount, is_cash_of(catalogue, sp.method)));
  } else {
    legs.push(leg(payment_method, bill.total, is_cash_of(catalogue, payment_method)));
  }
  json::Value o = json::Value::object();
  o.add("id", std::string(key));
  o.add("idempotency_key", std::string(key));
  o.add("open_ticket_id", std::string(key));
  o.add("branch_id", std::string(branch_id));
  o.add("till_id", std::string(till_id));
  // The till's id is written under both names, so a reader that looks for either key finds it.
  o.add("shift_id", std::string(till_id));
  o.add("teller_id", std::string(teller_id));
  o.add("teller_name", std::string(teller_name));
  o.add("status", "completed");
  o.add("order_type", "dine_in");
  o.add("subtotal", bill.subtotal);
  o.add("discount_amount", bill.discount);
  o.add("service_charge_amount", bill.service_charge);
  o.add("tax_amount", bill.tax);
  o.add("tax_inclusive", bill.tax_inclusive);
  o.add("tax_rate_applied", finite_or_null(bill.tax_rate));
  // A waived charge was applied at rate 0, whatever rate the bill carries; the amount given up is
  // kept apart in service_charge_waived_amount.
  o.add("service_charge_rate_applied", waived ? json::Value(0.0) : finite_or_null(bill.service_charge_rate));
  o.add("service_charge_taxable_applied", bill.service_charge_taxable);
  o.add("service_charge_waived_by", opt_text(waived_by));
  // The time of the waiver is the order's own created_at, and null when nothing was waived.
  o.add("service_charge_waived_at", waived ? json::Value(std::string(created_at)) : json::Value());
  o.add("service_charge_waived_amount", bill.waived_service_charge);
  o.add("total_amount", bill.total);
  o.add("tip_amount", tip_amount);
  o.add("tip_payment_method", opt_text(tip_payment_method));
  // Null means there was no tip to class. A tip without a method of its own is taken to have been
  // paid the way the bill was, so a tip of 50 on a "cash" bill is a cash tip unless the catalogue
  // says otherwise.
  o.add("tip_is_cash",
        tip_amount > 0
            ? json::Value(is_cash_of(catalogue, tip_payment_method ? *tip_payment_method : std::string(payment_method)))
            : json::Value());
  o.add("payment_method", std::string(payment_method));
  o.add("payment_legs", std::move(legs));
  o.add("price_flagged", false);
  o.add("created_at", std::string(created_at));
  o.add("items", json::Value::array());
  return o;
}

// --- The create-order payload

namespace {

// A UUID in its hyphenated lower-case form, or none.
std::optional<std::string> uuid_text(std::string_view t) { return text::canonical_uuid(t); }

// The length test comes first, so a range that runs past the end gives false and no character
// outside the text is read.
bool digits(std::string_view t, size_t at, size_t n) {
  if (at + n > t.size()) return false;
  for (size_t k = at; k < at + n; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  }
  return true;
}

// RFC 3339 with its own offset, written back with "+00:00" for Z and the
// fewest of 3, 6 or 9 fraction digits (none when zero).
std::optional<std::string> rfc3339_text(std::string_view t) {
  // The fixed part takes 19 characters and a zone needs at least one more, hence 20. The
  // conditions run left to right, so the length is known before any single position such as t[4]
  // or t[16] is read.
  if (!digits(t, 0, 4) || t.size() < 20 || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' || !digits(t, 8, 2) ||
      (t[10] != 'T' && t[10] != 't') || !digits(t, 11, 2) || t[13] != ':' || !digits(t, 14, 2) || t[16] != ':' ||
      !digits(t, 17, 2)) {
    return std::nullopt;
  }
  size_t p = 19;
  std::string frac;
  if (p < t.size() && t[p] == '.') {
    ++p;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) frac += t[p++];
    // A dot needs one to nine digits after it; nine digits reach the nanosecond, the finest this
    // form can write back.
    if (frac.empty() || frac.size() > 9) return std::nullopt;
  }
  std::string offset;
  if (p < t.size() && (t[p] == 'Z' || t[p] == 'z')) {
    offset = "+00:00";
    ++p;
  } else if (p < t.size() && (t[p] == '+' || t[p] == '-') && digits(t, p + 1, 2) && p + 3 < t.size() &&
             t[p + 3] == ':' && digits(t, p + 4, 2)) {
    // The sign, two digits, colon and two digits make six characters, copied as they stand:
    // "+03:00" stays "+03:00", and the time is not moved to UTC.
    offset = std::string(t.substr(p, 6));
    p += 6;
  } else {
    return std::nullopt;
  }
  // Text left over after the zone refuses the whole value.
  if (p != t.size()) return std::nullopt;
  std::string out(t.substr(0, 19));
  // The separator may have been a lower-case t; the written form uses T.
  out[10] = 'T';
  while (frac.size() < 9) frac += '0';
  // The fraction has been padded to nine digits, so groups of zeros can be tested from the right.
  // ".12" becomes "120000000", whose last six are zeros, and is written ".120"; ".1234" becomes
  // "123400000" and is written ".123400"; ".000" is dropped.
  if (frac != "000000000") {
    size_t keep = frac.substr(3) == "000000" ? 3 : frac.substr(6) == "000" ? 6 : 9;
    out += "." + frac.substr(0, keep);
  }
  return out + offset;
}

CoreError read_error(std::string msg) {
  return CoreError::json(std::move(msg));
}

// A key that is present but holds null counts as not given, the same as an absent key.
bool set(const json::Value* v) {
  return v != nullptr && !v->is_null();
}

}  // namespace

// Stops at the first thing wrong and returns it as a JSON error, so no half-read command comes
// out. The request is required; device, started_by and approval may each be absent or null, and
// are then left unset.
Result<CheckoutCommand> CheckoutCommand::read(std::string_view payload) {
  auto parsed = json::parse(payload);
  if (!parsed) return read_error(parsed.error().to_string());
  const json::Value& root = parsed.value();
  if (!root.is_object()) return read_error("invalid type: expected struct CheckoutCommand");
  CheckoutCommand cmd;
  const json::Value* req = root.find("request");
  if (req == nullptr) return read_error("missing field `request`");
  // Read by the create-order request's own record, through the till's earlier
  // key ("shift_id" becomes "till_id" unless that is present).
  auto request = till::legacy_request_through<records::models::CreateOrderRequest>(*req);
  // The error of the record's own reading is passed on unchanged, so a bad request field is
  // reported in that record's words.
  if (!request) return request.error();
  cmd.request = std::move(*request);
  // A device is all or nothing: once it is given, its four members must all be there with the
  // right type. An order number without the device code, for example, is an error and not a
  // partial device.
  if (const json::Value* d = root.find("device"); set(d)) {
    if (!d->is_object()) return read_error("invalid type for `device`");
    Device dev;
    // The list fixes the order of the checks, and so which missing or ill-typed member gets named
    // when several are wrong.
    for (const char* key : {"device_id", "device_code", "order_number", "verification"}) {
      const json::Value* v = d->find(key);
      if (v == nullptr) return read_error("missing field `" + std::string(key) + "`");
      if (std::string_view(key) == "order_number") {
        if (!v->as_i64()) return read_error("invalid type for `order_number`");
        dev.order_number = *v->as_i64();
      } else {
        if (!v->is_string()) return read_error("invalid type for `" + std::string(key) + "`");
        if (std::string_view(key) == "device_id") dev.device_id = v->text();
        if (std::string_view(key) == "device_code") dev.device_code = v->text();
        if (std::string_view(key) == "verification") dev.verification = v->text();
      }
    }
    cmd.device = std::move(dev);
  }
  if (const json::Value* sb = root.find("started_by"); set(sb)) {
    if (!sb->is_string()) return read_error("invalid type for `started_by`");
    cmd.started_by = sb->text();
  }
  // The approval is kept as raw JSON with no check of its shape.
  if (const json::Value* ap = root.find("approval"); set(ap)) cmd.approval = *ap;
  return cmd;
}

// Builds the order row for a checkout made on this device. Amounts are copied from the request and
// not worked out again, so the row shows what was charged. The key becomes both id and
// idempotency_key.
json::Value order_json(const CheckoutCommand& cmd, std::string_view key, std::string_view teller_id,
                       std::string_view teller_name, const std::vector<Method>& catalogue) {
  const json::Value& r = cmd.request;
  // The other lookups go through this one, so a member holding null takes the same default as a
  // missing one.
  auto get = [&](std::string_view k) -> const json::Value* {
    const json::Value* v = r.find(k);
    return set(v) ? v : nullptr;
  };
  auto or_null = [&](std::string_view k) { return get(k) ? *get(k) : json::Value(); };
  // Only absence gives 0; a value that is present is copied as it is, whatever its JSON type.
  auto or_zero = [&](std::string_view k) { return get(k) ? *get(k) : json::Value(0); };
  // Text that is a UUID is written in its canonical form, so ids compare equal however they were
  // spelled. Other text is kept as given and not dropped.
  auto uuid_or_null = [&](std::string_view k) {
    const json::Value* v = get(k);
    if (!v) return json::Value();
    return json::Value(uuid_text(v->text()).value_or(v->text()));
  };
  const std::string payment_method = get("payment_method") ? get("payment_method")->text() : std::string();
  const int64_t total = get("total_amount") ? get("total_amount")->as_i64().value_or(0) : 0;
  const int64_t tip = get("tip_amount") ? get("tip_amount")->as_i64().value_or(0) : 0;

  json::Value legs = json::Value::array();
  // Any payment_splits value that is not null decides the legs by itself, so an empty array gives
  // no legs. The single leg for the whole total is made only when the member is absent or null. A
  // split without a method or amount contributes an empty name or 0.
  if (const json::Value* sp = get("payment_splits")) {
    for (const auto& split : sp->items()) {
      std::string m = split.find("method") ? split.find("method")->text() : std::string();
      int64_t a = split.find("amount") ? split.find("amount")->as_i64().value_or(0) : 0;
      legs.push(leg(m, a, is_cash_of(catalogue, m)));
    }
  } else {
    legs.push(leg(payment_method, total, is_cash_of(catalogue, payment_method)));
  }

  json::Value o = json::Value::object();
  o.add("id", std::string(key));
  o.add("idempotency_key", std::string(key));
  o.add("branch_id", uuid_or_null("branch_id"));
  o.add("till_id", uuid_or_null("till_id"));
  o.add("shift_id", uuid_or_null("till_id"));
  o.add("teller_id", std::string(teller_id));
  o.add("teller_name", std::string(teller_name));
  if (cmd.device) {
    o.add("order_number", cmd.device->order_number);
    o.add("device_code", cmd.device->device_code);
    // The number shown to people joins code and number: device "A2" with order 17 gives "A2-17".
    // Without a code it is just "17".
    o.add("display_number", cmd.device->device_code.empty()
                                ? std::to_string(cmd.device->order_number)
                                : cmd.device->device_code + "-" + std::to_string(cmd.device->order_number));
    o.add("verification", cmd.device->verification);
  } else {
    // Without a device the number can still come from the request, but there is no code to build a
    // display number from, so that is an empty string.
    o.add("order_number", or_null("order_number"));
    o.add("device_code", json::Value());
    o.add("display_number", "");
    o.add("verification", json::Value());
  }
  o.add("order_ref", or_null("order_ref"));
  o.add("status", "completed");
  o.add("order_type", "takeaway");
  o.add("subtotal", or_zero("subtotal"));
  o.add("discount_type", or_null("discount_type"));
  o.add("discount_amount", or_zero("discount_amount"));
  o.add("discount_id", uuid_or_null("discount_id"));
  o.add("discount_kind", or_null("discount_kind"));
  o.add("discount_percent_bps", or_null("discount_percent_bps"));
  o.add("discount_applied_by", uuid_or_null("discount_applied_by"));
  o.add("discount_approval_id", uuid_or_null("discount_approval_id"));
  o.add("tax_amount", or_zero("tax_amount"));
  o.add("service_charge_amount", 0);
  o.add("delivery_fee", 0);
  o.add("total_amount", or_zero("total_amount"));
  o.add("amount_tendered", or_null("amount_tendered"));
  o.add("change_given", or_null("change_given"));
  o.add("tip_amount", or_zero("tip_amount"));
  o.add("tip_payment_method", or_null("tip_payment_method"));
  // The cash flag is worked out only for a positive tip; otherwise it is null, meaning there was
  // nothing to class. The tip's method falls back to the order's payment method.
  if (tip > 0) {
    std::string tm = get("tip_payment_method") ? get("tip_payment_method")->text() : payment_method;
    o.add("tip_is_cash", is_cash_of(catalogue, tm));
  } else {
    o.add("tip_is_cash", json::Value());
  }
  o.add("payment_method", payment_method);
  o.add("payment_legs", std::move(legs));
  o.add("customer_name", or_null("customer_name"));
  o.add("customer_id", uuid_or_null("customer_id"));
  o.add("note", or_null("notes"));
  o.add("price_flagged", false);
  if (const json::Value* ca = get("created_at")) {
    // A time that cannot be read as RFC 3339 is stored as it was sent, so the row still carries
    // what the request said.
    o.add("created_at", rfc3339_text(ca->text()).value_or(ca->text()));
  } else {
    o.add("created_at", json::Value());
  }
  o.add("items", json::Value::array());
  // The request's lines go under local_items, while items stays an empty array, so the two shapes
  // are not mixed under one key.
  o.add("local_items", get("items") ? *get("items") : json::Value());
  return o;
}

// --- Queued closes and voids over a rewritten row

void close_fields(json::Value& raw, std::string_view closed_at, int64_t closing_cash_declared,
                  const json::Value& request) {
  if (!raw.is_object()) return;
  // The counts of held orders are copied only when the request carries them; a close without them
  // leaves whatever the row already holds.
  for (const char* k : {"held_orders_left_open", "held_orders_left_open_total"}) {
    const json::Value* v = request.is_object() ? request.find(k) : nullptr;
    if (v != nullptr && !v->is_null()) set_member(raw, k, *v);
  }
  set_member(raw, "status", "closed");
  // A closing time already on the row is kept, so applying the same close twice, or over a row
  // that already has its time, does not move it. The declared cash below has no such guard: the
  // latest close sets it.
  const json::Value* existing = raw.find("closed_at");
  if (existing == nullptr || existing->is_null()) set_member(raw, "closed_at", std::string(closed_at));
  set_member(raw, "closing_cash_declared", closing_cash_declared);
}

// Unlike a close, a void overwrites the fields it sets, including voided_at, and a missing note is
// written as null. Replaying the same command gives the same row. A row that is not an object is
// left alone.
void void_fields(json::Value& raw, std::string_view voided_at, std::string_view reason,
                 const std::optional<std::string>& note) {
  if (!raw.is_object()) return;
  set_member(raw, "status", "voided");
  set_member(raw, "voided_at", std::string(voided_at));
  set_member(raw, "void_reason", std::string(reason));
  set_member(raw, "void_note", note ? json::Value(*note) : json::Value());
}

// Puts this device's queued closes and voids back on top of a row that has been replaced, which
// would otherwise lose them. Commands are applied one by one in queue order; the first database
// error ends the run, leaving earlier commands applied unless the caller holds a transaction.
Status reapply_pending(Connection& c, std::string_view entity_type, std::string_view entity_id) {
  struct Cmd {
    std::string op_type, payload, event_at;
  };
  // The queue is read to its end before any row is written, so the select is no longer stepping
  // while the ledger changes.
  std::vector<Cmd> cmds;
  {
    // Dead commands are replayed together with waiting ones, so an action taken here still shows
    // on the row although its command is no longer pending. seq gives the order in which they
    // apply.
    auto st = c.prepare(
        "SELECT op_type, payload, event_at FROM outbox\n"
        "              WHERE entity_type=?1 AND entity_id=?2 AND status IN ('pending','inflight','dead') ORDER BY seq");
    if (!st) return st.error();
    st->bind(1, entity_type).bind(2, entity_id);
    for (;;) {
      auto r = st->step();
      if (!r) return r.error();
      if (!*r) break;
      auto a = st->text(0);
      auto b = st->text(1);
      auto d = st->text(2);
      if (!a || !b || !d) {
        CoreError e = !a ? a.error() : !b ? b.error() : d.error();
        st->reset();
        return e;
      }
      cmds.push_back({*a, *b, *d});
    }
  }
  for (const auto& cmd : cmds) {
    // The command must fit the entity: a void_order counts only for an order, and either close
    // name only for a till. Anything else in the queue is passed over.
    const bool close = entity_type == "till" && (cmd.op_type == "close_till" || cmd.op_type == "close_shift");
    const bool voided = entity_type == "order" && cmd.op_type == "void_order";
    if (!close && !voided) continue;
    json::Value payload = parse_or_null(cmd.payload);
    json::Value request = payload.is_object() && payload.find("request") ? *payload.find("request") : json::Value();
    // The row is read afresh for every command, because the previous turn of the loop may have
    // rewritten it; a copy taken before the loop would undo that change.
    auto st = stored(c, entity_type, entity_id);
    if (!st) return st.error();
    if (!*st) continue;
    const Stored& row = **st;
    json::Value changed = row.raw;
    if (close) {
      // A payload without its own time falls back to the time the outbox recorded for the event.
      // The same holds for a void, whose missing reason becomes "other".
      std::string closed_at = s(request, "closed_at").value_or(cmd.event_at);
      const json::Value* ccd = request.is_object() ? request.find("closing_cash_declared") : nullptr;
      int64_t declared = ccd ? ccd->as_i64().value_or(0) : 0;
      close_fields(changed, closed_at, declared, request);
    } else {
      void_fields(changed, s(request, "voided_at").value_or(cmd.event_at), s(request, "reason").value_or("other"),
                  s(request, "note"));
    }
    // carry holds the server's copy of the row, so the local change does not replace it. A srv_raw
    // already kept is passed on. If there is none and the row came from the server, its raw is
    // that copy, since nothing has been laid over it yet.
    std::optional<json::Value> carry;
    LedgerSource source = LedgerSource::Server;
    int64_t seq = 0;
    bool by_origin = true;
    if (row.srv_raw) {
      carry = row.srv_raw;
    } else if (row.origin == "server") {
      carry = row.raw;
      source = LedgerSource::Server;
      by_origin = false;
    }
    // The rewritten row keeps the source it had, so a till received from a peer stays a peer row
    // after a local close. An origin other than "peer" or "local" is treated as the server's.
    if (by_origin) {
      if (row.origin == "peer") {
        source = LedgerSource::Peer;
        auto meta = stored_meta(c, entity_type, entity_id);
        if (!meta) return meta.error();
        // The peer's sequence is carried over from the row's metadata, with 0 where none is
        // recorded.
        seq = *meta && (*meta)->peer_seq ? *(*meta)->peer_seq : 0;
      } else if (row.origin == "local") {
        source = LedgerSource::Local;
      } else {
        source = LedgerSource::Server;
      }
    }
    auto key = write_row(c, entity_type, entity_id, changed, source, seq, carry);
    if (!key) return key.error();
    auto t = table_of(entity_type);
    // A table name cannot be bound as an SQL parameter, so the text is joined from table_of. The
    // entity type is "till" or "order" by this point, as the filter above lets nothing else
    // through.
    auto up = c.prepare_uncached("UPDATE " + std::string(t->table) + " SET acked=?1 WHERE " +
                                 std::string(t->key_column) + "=?2");
    if (!up) return up.error();
    // The flag is put back from the row as it was read before the rewrite: applying a queued
    // command says nothing about whether the service has acknowledged the row.
    up->bind(1, int64_t{row.acked ? 1 : 0}).bind(2, *key);
    if (auto r = up->run(); !r) return r;
  }
  return ok_status();
}

}  // namespace palvo::ledger::local
