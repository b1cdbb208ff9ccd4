/*
 * Records which customer was chosen for a ticket or order as small JSON values in kv, and queues
 * attach_customer commands in the outbox. A choice has three states, nothing stored, no customer,
 * or an id, which record_text writes and kv_choice reads back. queue_attach changes the outbox and
 * the order's record in one transaction and signals listeners only after it;
 * reconcile_settled_customer calls it when a settle answer lacks the stored customer.
 */
#include "palvo/cart/customers.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "palvo/store/changes.h"
#include "palvo/store/outbox.h"

namespace palvo::customers {

namespace {

// NothingStored would come out as a null customer_id, the same as NoCustomer, so callers holding a
// stored choice return early on NothingStored before they get here.
std::string record_text(const Choice& c, std::optional<int64_t> sent_seq) {
  json::Value o = json::Value::object();
  if (const auto* id = std::get_if<std::string>(&c)) {
    o.add("customer_id", *id);
  } else {
    o.add("customer_id", json::Value());
  }
  if (sent_seq) o.add("sent_seq", *sent_seq);
  return json::write(o);
}

Status put_on(store::Connection& c, std::string_view key, std::string_view value, std::string_view at) {
  auto q = c.prepare(
      "INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, ?3)\n"
      "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at");
  if (!q) return q.error();
  q->bind(1, key).bind(2, value).bind(3, at);
  return q->run();
}

std::string random_uuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) std::abort();  // no entropy: nothing is safe
  // These two masks set the UUID version to 4 and the variant bits to 10: 0xFF becomes 0x4F in
  // byte 6 and 0xBF in byte 8.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

Choice read_choice(store::Store& st, const std::string& key) {
  auto v = st.kv_get(key);
  return kv_choice(v ? *v : std::nullopt);
}

}  // namespace

// Absent or unparsable text means nothing is stored, while any JSON that parses but has no string
// customer_id means a deliberate "no customer". So {"customer_id":null} gives NoCustomer and a
// cut-off "{" gives NothingStored.
Choice kv_choice(const std::optional<std::string>& stored) {
  if (!stored) return NothingStored{};
  json::ParseOptions opts;
  opts.reject_duplicate_keys = false;
  auto parsed = json::parse(*stored, opts);
  if (!parsed) return NothingStored{};
  const json::Value& v = parsed.value();
  const json::Value* id = v.is_object() ? v.find("customer_id") : nullptr;
  if (id != nullptr && id->is_string()) return id->text();
  return NoCustomer{};
}

void note_ticket_customer_sent(store::Store& st, std::string_view payload, std::optional<int64_t> sync_seq) {
  auto parsed = json::parse(payload);
  if (!parsed) return;
  const json::Value* ticket = parsed.value().is_object() ? parsed.value().find("ticket_id") : nullptr;
  if (ticket == nullptr || !ticket->is_string()) return;
  const std::string key = "ticket_customer:" + ticket->text();
  const Choice stored = read_choice(st, key);
  if (std::holds_alternative<NothingStored>(stored)) return;
  const json::Value* sent = parsed.value().find("customer_id");
  // A payload with no string customer_id counts as NoCustomer, so it matches a stored null and the
  // record still gets its sent_seq, which is 0 when no sequence was given.
  const Choice in_payload = sent != nullptr && sent->is_string() ? Choice(sent->text()) : Choice(NoCustomer{});
  if (!(in_payload == stored)) return;  // another customer was chosen after this command was queued
  (void)st.kv_put(key, record_text(stored, sync_seq.value_or(0)));
}

void rekey_ticket_customer(store::Store& st, const Services& svc, std::string_view old_id, std::string_view new_id,
                           std::optional<int64_t> sync_seq) {
  const std::string old_key = "ticket_customer:" + std::string(old_id);
  const Choice stored = read_choice(st, old_key);
  if (std::holds_alternative<NothingStored>(stored)) return;
  const std::string at = svc.now_text ? svc.now_text() : std::string();
  // Delete and insert share one transaction, so a failure leaves the choice under the old key
  // instead of under neither.
  auto done = st.with_tx([&](store::Connection& c) -> Status {
    auto del = c.prepare("DELETE FROM kv WHERE k=?1");
    if (!del) return del.error();
    del->bind(1, old_key);
    if (auto r = del->run(); !r) return r;
    return put_on(c, "ticket_customer:" + std::string(new_id), record_text(stored, sync_seq.value_or(0)), at);
  });
  if (!done && svc.report) svc.report("customers.rekey_ticket_customer", done.error().to_string());
}

Result<bool> queue_attach(store::Store& st, const Services& svc, std::string_view ticket_id,
                          std::optional<std::string_view> customer_id) {
  const std::string attach_id = "attach:" + std::string(ticket_id);
  std::optional<int64_t> depends;
  // The attach must follow the ticket's own command, its settle, and the command for the customer
  // if one is named. The highest sequence found wins: 12 and 15 give a dependency on 15.
  std::vector<std::string> waits{std::string(ticket_id), std::string(ticket_id) + ":settle"};
  if (customer_id) waits.push_back("customer:" + std::string(*customer_id));
  for (const auto& id : waits) {
    auto seq = st.live_seq_of(id);
    if (!seq) return seq.error();
    if (*seq && (!depends || **seq > *depends)) depends = **seq;
  }
  json::Value payload = json::Value::object();
  payload.add("customer_id", customer_id ? json::Value(std::string(*customer_id)) : json::Value());
  payload.add("order_id", std::string(ticket_id));
  const std::string payload_text = json::write(payload);
  const std::string event_at = svc.corrected_now_text ? svc.corrected_now_text() : std::string();
  std::vector<std::string> tables = store::changes::tables_for_op("attach_customer");
  std::string queued_id;
  auto done = st.with_tx([&](store::Connection& c) -> Status {
    {
      // The UPDATE further down matches only pending and dead rows, so an acked row left under
      // this id would not take the new payload.
      auto del = c.prepare("DELETE FROM outbox WHERE id=?1 AND status='acked'");
      if (!del) return del.error();
      del->bind(1, attach_id);
      if (auto r = del->run(); !r) return r;
    }
    std::optional<int64_t> inflight;
    {
      auto q = c.prepare("SELECT seq FROM outbox WHERE id=?1 AND status='inflight'");
      if (!q) return q.error();
      q->bind(1, attach_id);
      auto r = q->step();
      if (!r) return r.error();
      if (*r) inflight = q->as_int64(0);
      q->reset();
    }
    store::NewOutboxOp op;
    op.op_type = "attach_customer";
    op.payload = payload_text;
    op.event_at = event_at;
    op.user_id = svc.user_id;
    op.clock_offset_ms = svc.clock_offset_ms;
    op.entity_type = "order_customer";
    op.entity_id = std::string(ticket_id);
    if (inflight) {
      // The command in flight may carry the old customer: a follower waits for it.
      op.id = attach_id + ":" + random_uuid();
      op.idempotency_key = op.id;
      // The follower waits for whichever comes later: with 20 in flight and a dependency on 15 it
      // depends on 20.
      op.depends_on_seq = depends ? std::max(*depends, *inflight) : *inflight;
      queued_id = op.id;
      auto s = store::enqueue_on(c, op);
      if (!s) return s.error();
    } else {
      op.id = attach_id;
      op.idempotency_key = attach_id;
      op.depends_on_seq = depends;
      queued_id = op.id;
      auto s = store::enqueue_on(c, op);
      if (!s) return s.error();
      // Puts the newest choice into a row already waiting under this id, and gives a dead one a
      // fresh start with its attempts and error cleared.
      auto up = c.prepare(
          "UPDATE outbox SET payload=?2, event_at=?3, depends_on_seq=?4, status='pending',\n"
          "attempts=0, next_attempt_at=0, last_error=NULL\n"
          "WHERE id=?1 AND status IN ('pending','dead')");
      if (!up) return up.error();
      up->bind(1, attach_id).bind(2, payload_text).bind(3, event_at).bind(4, depends);
      if (auto r = up->run(); !r) return r;
    }
    // Written without sent_seq, in the same transaction as the command, so the local record and
    // the queue cannot disagree about the choice.
    return put_on(c, "order_customer:" + std::string(ticket_id),
                  record_text(customer_id ? Choice(std::string(*customer_id)) : Choice(NoCustomer{}), std::nullopt),
                  event_at);
  });
  if (!done) return done.error();
  st.emit_changes(tables);
  if (svc.send_in_background) svc.send_in_background({queued_id});
  // The result tells whether the plain attach id is live, even when the command just queued is a
  // follower with a longer id.
  auto live = st.live_seq_of(attach_id);
  if (!live) return live.error();
  return live->has_value();
}

void reconcile_settled_customer(store::Store& st, const Services& svc, std::string_view ticket_id,
                                const json::Value& answer) {
  const Choice stored = read_choice(st, "order_customer:" + std::string(ticket_id));
  const auto* customer = std::get_if<std::string>(&stored);
  if (customer == nullptr) return;
  // The settle answer is an order, which the core has no typed record of.
  const json::Value* has = answer.is_object() ? answer.find("customer_id") : nullptr;
  if (has != nullptr && has->is_string()) return;
  // A live attach will already deliver a customer, so nothing more is queued. A failed lookup does
  // not stop the attach from being queued.
  auto live = st.live_seq_of("attach:" + std::string(ticket_id));
  if (live && *live) return;
  auto r = queue_attach(st, svc, ticket_id, *customer);
  if (!r && svc.report) svc.report("customers.reconcile_settle", r.error().to_string());
}

}  // namespace palvo::customers
