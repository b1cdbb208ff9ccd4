/*
 * Builds the JSON envelope of a create_order command and keeps two small values in the kv table:
 * the highest order number per till and the device code. order_envelope touches no store.
 * bump_order_base and device_code_or_default each read and write within a single with_conn call,
 * and kv_on and put_on take the connection given there so that both steps share it.
 */
#include "palvo/cart/checkout.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdlib>

namespace palvo::checkout {

namespace {

void set(json::Value& obj, std::string_view key, json::Value v) {
  if (json::Value* m = obj.find(key)) {
    *m = std::move(v);
  } else {
    obj.add(std::string(key), std::move(v));
  }
}

Result<std::optional<std::string>> kv_on(store::Connection& c, std::string_view key) {
  auto q = c.prepare("SELECT v FROM kv WHERE k=?1");
  if (!q) return q.error();
  q->bind(1, key);
  auto r = q->step();
  if (!r) return r.error();
  std::optional<std::string> out;
  if (*r) out = q->as_text(0);
  q->reset();
  return out;
}

Status put_on(store::Connection& c, std::string_view key, std::string_view value) {
  auto q = c.prepare(
      "INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, strftime('%Y-%m-%dT%H:%M:%fZ','now'))\n"
      "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at");
  if (!q) return q.error();
  q->bind(1, key).bind(2, value);
  return q->run();
}

}  // namespace

json::Value order_envelope(const ledger::local::CheckoutCommand& cmd, std::string_view teller_id,
                           std::string_view own_device_id) {
  json::Value request = cmd.request;
  // A request that is not an object goes into the envelope without these members; when it is one,
  // they overwrite members of the same name already in it.
  if (request.is_object()) {
    if (cmd.device) {
      set(request, "device_id", json::Value(cmd.device->device_id));
      set(request, "device_code", json::Value(cmd.device->device_code));
      set(request, "order_number", json::Value(cmd.device->order_number));
      set(request, "verification", json::Value(cmd.device->verification));
    } else {
      set(request, "device_id", json::Value(std::string(own_device_id)));
    }
    if (cmd.started_by) set(request, "started_by", json::Value(*cmd.started_by));
  }
  json::Value env = json::Value::object();
  if (cmd.approval) env.add("approval", *cmd.approval);
  // Without a device in the command, device_code is null while device_id falls back to this
  // device's own.
  env.add("device_code", cmd.device ? json::Value(cmd.device->device_code) : json::Value());
  env.add("device_id", json::Value(cmd.device ? cmd.device->device_id : std::string(own_device_id)));
  env.add("op", "create_order");
  env.add("request", json::sorted_keys(request));
  env.add("teller_id", json::Value(std::string(teller_id)));
  return env;
}

void bump_order_base(store::Store& st, std::string_view till_id, int64_t number) {
  const std::string key = "order_base:" + std::string(till_id);
  // One hold of the store lock: of two acknowledgements of a till arriving
  // together, the larger number is the one kept.
  st.with_conn([&](store::Connection& c) {
    auto cur = kv_on(c, key);
    // A missing, unreadable or non-decimal value counts as 0, and then only a number above 0 is
    // stored. With "41" stored, 40 returns early and 42 replaces it.
    const int64_t base = cur && *cur ? ledger::parse_decimal(**cur).value_or(0) : 0;
    if (number <= base) return;
    (void)put_on(c, key, std::to_string(number));
  });
}

std::string device_code_or_default(store::Store& st) {
  return st.with_conn([&](store::Connection& c) {
    auto cur = kv_on(c, "device_code");
    if (cur && *cur && !(*cur)->empty()) return **cur;
    unsigned char b[2];
    if (RAND_bytes(b, sizeof b) != 1) std::abort();  // no entropy: nothing is safe
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Three of the four random hex digits are used: bytes 0x3F and 0xA2 give "3FA".
    std::string code{kHex[b[0] >> 4], kHex[b[0] & 0xF], kHex[b[1] >> 4]};
    (void)put_on(c, "device_code", code);
    return code;
  });
}

}  // namespace palvo::checkout
