/*
 * Random ids for marks, notices for marks the cart dropped, and the follow-up once a sale with
 * staff drinks is answered come from here. An answer that prices staff drinks corrects the local
 * drink rows in place; one that doesn't gets a separate record_staff_drink operation queued per
 * drink. That queued payload holds a request and an approval, the two members the envelope builder
 * reads on replay. The builder serves waste records too, with another operation name and time
 * member. Change events go out only after the transaction that wrote the row has succeeded.
 */
#include "palvo/cart/staff_drink.h"

#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <date/date.h>

#include "palvo/domain/money.h"
#include "palvo/ledger/ledger.h"
#include "palvo/rfc3339.h"
#include "palvo/store/changes.h"
#include "palvo/text.h"

namespace palvo::staff_drink {

namespace {

// The search resumes behind the inserted text, so a replacement that itself holds the placeholder
// is not expanded again: an item named "{item}" goes in once and the loop still ends. `what` must
// not be empty, since an empty pattern is found again at each new position.
void replace_all(std::string& s, std::string_view what, std::string_view with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
  }
}

// A missing member, a non-object and a value that doesn't read as an integer all give 0, so
// callers can't tell an absent amount from a zero one.
int64_t whole(const json::Value& v, std::string_view key) {
  const json::Value* m = v.is_object() ? v.find(key) : nullptr;
  return m != nullptr ? m->as_i64().value_or(0) : 0;
}

// The time moved by `shift_ms`, written in the same offset; none when it does not read.
std::optional<std::string> shifted(std::string_view text, int64_t shift_ms) {
  auto f = rfc3339::scan(text);
  if (!f) return std::nullopt;
  using namespace std::chrono;
  const date::year_month_day ymd{date::year{f->year}, date::month{static_cast<unsigned>(f->month)},
                                 date::day{static_cast<unsigned>(f->day)}};
  // Impossible dates such as 30 February, and a second of 60, are refused here and not rolled over
  // into the next day or minute.
  if (!ymd.ok() || f->hour > 23 || f->minute > 59 || f->second > 59) return std::nullopt;
  const auto local = date::sys_days{ymd} + hours{f->hour} + minutes{f->minute} + seconds{f->second} +
                     nanoseconds{f->nanos} + milliseconds{shift_ms};
  // Rounding down, not toward zero, keeps the time of day non-negative even before 1970. The date
  // follows a shift across midnight: 2024-03-01T00:00:10 moved by -15000 ms becomes
  // 2024-02-29T23:59:55.
  const auto day = date::floor<date::days>(local);
  const date::year_month_day d{day};
  const date::hh_mm_ss<nanoseconds> t{local - day};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()),
                static_cast<long long>(t.hours().count()), static_cast<long long>(t.minutes().count()),
                static_cast<long long>(t.seconds().count()));
  std::string out = buf;
  // Half a second prints as ".500000000" and is trimmed to ".5"; a whole second gets no fraction.
  // Because ns is not zero here, the trimming loop stops at a digit before it reaches the dot.
  if (const int64_t ns = t.subseconds().count(); ns != 0) {
    std::snprintf(buf, sizeof buf, ".%09lld", static_cast<long long>(ns));
    std::string frac = buf;
    while (frac.back() == '0') frac.pop_back();
    out += frac;
  }
  // The sign is taken from the full offset, because the hours alone would lose it: -1800 divides
  // to 0 hours and must still print as "-00:30". A zero offset is written "+00:00", not "Z".
  const int off = f->offset_seconds;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", off < 0 ? '-' : '+', std::abs(off) / 3600, std::abs(off) % 3600 / 60);
  out += buf;
  return out;
}

}  // namespace

namespace detail {
// Failure is reported as an empty envelope with an error text, when the payload doesn't parse or
// has no request. The request is copied before its time is moved, and one that is not an object
// goes through unchanged.
Envelope build(std::string_view payload, std::string_view teller_id, int64_t shift_ms, std::string_view op,
               std::string_view time_member) {
  auto parsed = json::parse(payload);
  if (!parsed) return {std::nullopt, parsed.error().to_string()};
  const json::Value& p = parsed.value();
  const json::Value* req = p.is_object() ? p.find("request") : nullptr;
  if (req == nullptr) return {std::nullopt, "no request"};
  json::Value request = *req;
  // With no shift the time text stays exactly as queued, whereas shifted() would respell it. A
  // time that can't be read is also left alone and does not fail the envelope.
  if (shift_ms != 0 && request.is_object()) {
    if (json::Value* t = request.find(time_member); t != nullptr && t->is_string()) {
      if (auto moved = shifted(t->text(), shift_ms)) *t = json::Value(*moved);
    }
  }
  json::Value env = json::Value::object();
  // A null approval is left out of the envelope; staff_drinks_acked queues such a null when the
  // sale carried no fitting approval.
  if (const json::Value* a = p.find("approval"); a != nullptr && !a->is_null()) env.add("approval", *a);
  env.add("op", std::string(op));
  env.add("request", std::move(request));
  env.add("teller_id", std::string(teller_id));
  return {std::move(env), {}};
}

}  // namespace detail

std::string new_mark_id() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) std::abort();  // no entropy: nothing is safe
  // These two bytes carry the version 4 and variant bits of a random UUID, and the rest stays
  // random: 0xAB in b[6] becomes 0x4B, and 0xFF in b[8] becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // 32 hex digits, 4 dashes and the closing zero byte.
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

// Returns the notices of this call alone, while the stored list also keeps the earlier ones.
// Without a translator the key itself is the notice.
std::vector<std::string> note_staff_drops(store::Store& st, const Services& svc, const std::vector<Drop>& drops) {
  std::vector<std::string> notices;
  if (drops.empty()) return notices;
  for (const auto& d : drops) {
    const char* key = d.reason == cart::StaffMarkDrop::Table ? "staff_pool.dropped.table" : "staff_pool.dropped.not_eligible";
    std::string text = svc.tr ? svc.tr(key) : std::string(key);
    replace_all(text, "{item}", d.item_name);
    notices.push_back(std::move(text));
  }
  json::Value list = json::Value::array();
  if (auto v = st.kv_get("cart:staff_notices"); v && *v) {
    auto parsed = json::parse(**v);
    // A single entry that is not text discards the whole stored list, and the new notices then
    // start a fresh one.
    bool texts = parsed && parsed.value().is_array();
    if (texts) {
      for (const auto& e : parsed.value().items()) texts = texts && e.is_string();
    }
    if (texts) list = parsed.value();
  }
  for (const auto& n : notices) list.push(json::Value(n));
  (void)st.kv_put("cart:staff_notices", json::write(list));
  return notices;
}

// Collects the drink ids from the queued sale, then chooses between correcting rows and queueing
// operations by what the answer contains. Nothing is written when the command doesn't read, the
// sale has no usable drink id, or the answer has no lines.
void staff_drinks_acked(store::Store& st, const Services& svc, const store::OutboxItem& command,
                        const json::Value& response) {
  auto cmd = ledger::local::CheckoutCommand::read(command.payload);
  if (!cmd) return;
  // The sale's lines are read one by one rather than as the typed order
  // lines: only their drink's id matters here, and one line an older build
  // queued in another shape must not cost the other lines' drinks their order.
  std::vector<std::string> drinks;
  if (const json::Value* items = cmd->request.find("items"); items != nullptr && items->is_array()) {
    for (const auto& it : items->items()) {
      const json::Value* sd = it.is_object() ? it.find("staff_drink") : nullptr;
      if (sd == nullptr || sd->is_null()) continue;
      const json::Value* id = sd->is_object() ? sd->find("id") : nullptr;
      if (id != nullptr && id->is_string()) {
        if (auto u = text::canonical_uuid(id->text())) drinks.push_back(*u);
      }
    }
  }
  if (drinks.empty()) return;
  // The order answer is read by hand: the core has no typed record of it, and
  // a line's drink price (`staff_drink_id`, `staff_comp_minor`) comes only
  // from services that price staff drinks.
  const json::Value* ritems = response.is_object() ? response.find("items") : nullptr;
  if (ritems == nullptr || !ritems->is_array() || ritems->items().empty()) return;
  const json::Value* rid = response.find("id");
  // An answer without a text id falls back to the id of the command that was queued.
  const std::string order_id = rid != nullptr && rid->is_string() ? rid->text() : command.id;
  bool priced = false;
  // One line with a staff_comp_minor makes the whole answer count as priced; a drink without a
  // matching line then keeps its row unchanged and is not queued.
  for (const auto& it : ritems->items()) priced = priced || (it.is_object() && it.find("staff_comp_minor") != nullptr);
  const std::vector<std::string> tables = store::changes::tables_for_op("record_staff_drink");

  if (priced) {
    for (const auto& drink : drinks) {
      const json::Value* item = nullptr;
      for (const auto& it : ritems->items()) {
        const json::Value* sid = it.is_object() ? it.find("staff_drink_id") : nullptr;
        if (sid != nullptr && sid->is_string() && sid->text() == drink) {
          item = &it;
          break;
        }
      }
      if (item == nullptr) continue;
      const int64_t comp = whole(*item, "staff_comp_minor");
      bool wrote = false;
      auto done = st.with_tx([&](store::Connection& c) -> Status {
        // Reading and writing the row in one transaction keeps another write from slipping in
        // between. A missing row is no error, but `wrote` stays false so that no change event is
        // sent for it.
        auto row = ledger::staff_drinks::raw(c, drink);
        if (!row) return row.error();
        if (!*row) return ok_status();
        json::Value r = **row;
        const int64_t old_comp = whole(r, "comp_minor");
        const int64_t old_extras = whole(r, "extras_minor");
        // The sum of both amounts is kept while the server's comp replaces the local one: comp 500
        // and extras 200 with an answered comp of 450 leave extras of 250. An answered comp of 800
        // would give -100, which is held at 0. Applying the same answer again changes nothing.
        const int64_t extras = std::max<int64_t>(0, money::sat_sub(money::sat_add(old_extras, old_comp), comp));
        ledger::set_member(r, "comp_minor", json::Value(comp));
        ledger::set_member(r, "extras_minor", json::Value(extras));
        ledger::set_member(r, "order_id", json::Value(order_id));
        wrote = true;
        return ledger::staff_drinks::upsert(c, r, "local");
      });
      if (done && wrote) st.emit_changes(tables);
    }
    return;
  }

  // The sale's approval goes along only when it is an approval of this very
  // right; it is sent on as it was queued, for the service to judge.
  std::optional<json::Value> approval;
  if (cmd->approval && cmd->approval->is_object()) {
    const json::Value* cap = cmd->approval->find("capability");
    if (cap != nullptr && cap->is_string() && cap->text() == "orders.staff_drink.record") approval = cmd->approval;
  }
  for (const auto& drink : drinks) {
    auto row = st.with_conn([&](store::Connection& c) { return ledger::staff_drinks::raw(c, drink); });
    // A drink whose row can't be read or doesn't exist is passed over, and the others still go on.
    if (!row || !*row) continue;
    json::Value r = **row;
    ledger::set_member(r, "order_id", json::Value(order_id));
    json::Value request = json::Value::object();
    // These four members stay in the local row and are not sent with the request.
    for (const auto& [k, v] : r.members()) {
      if (k == "business_date" || k == "overspent_on_replay" || k == "comp_minor" || k == "extras_minor") continue;
      request.add(k, v);
    }
    json::Value payload = json::Value::object();
    payload.add("request", std::move(request));
    payload.add("approval", approval ? *approval : json::Value());
    store::NewOutboxOp op;
    // The id is derived from the drink and doubles as the idempotency key, so handling the same
    // drink twice yields the same key.
    op.id = "staff_drink:" + drink;
    op.op_type = "record_staff_drink";
    op.idempotency_key = op.id;
    op.payload = json::write(payload);
    const json::Value* rec = r.find("recorded_at");
    op.event_at = rec != nullptr && rec->is_string() ? rec->text() : command.event_at;
    op.user_id = command.user_id;
    op.till_id = command.till_id;
    op.clock_offset_ms = command.clock_offset_ms;
    op.device_id = svc.lan_device_id ? std::optional<std::string>(svc.lan_device_id()) : std::nullopt;
    op.entity_type = "record_staff_drink";
    op.entity_id = drink;
    // Queueing and row update share one transaction, so the row gets its order id only if the
    // operation that reports it was queued.
    auto done = st.with_tx([&](store::Connection& c) -> Status {
      auto s = store::enqueue_on(c, op);
      if (!s) return s.error();
      return ledger::staff_drinks::upsert(c, r, "local");
    });
    if (done) st.emit_changes(tables);
  }
  (void)st.kv_put("staff_old_server:" + command.id, "1");
  (void)st.kv_put("staff_old_server:" + order_id, "1");
  // The marker is kept under both ids, so it can be looked up by the command or by the order; they
  // coincide when the answer had no text id.
  if (svc.push_diag) svc.push_diag("warn", "this server does not price staff drinks: recorded on the pool the old way");
}

// The time moved by the shift is the request's recorded_at.
Envelope replay_envelope(std::string_view payload, std::string_view teller_id, int64_t shift_ms) {
  return detail::build(payload, teller_id, shift_ms, "record_staff_drink", "recorded_at");
}

}  // namespace palvo::staff_drink

namespace palvo::waste {
// Shares the staff drink builder, but moves occurred_at, the time member of a waste request.
palvo::staff_drink::Envelope replay_envelope(std::string_view payload, std::string_view teller_id, int64_t shift_ms) {
  return palvo::staff_drink::detail::build(payload, teller_id, shift_ms, "record_waste", "occurred_at");
}
}  // namespace palvo::waste
