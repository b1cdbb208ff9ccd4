/*
 * Works the service's answer to a queued command into the ledger once the command is acknowledged.
 * fold notes the service's version waiting beside the entity, dispatch merges the answer into the
 * matching row by operation, and fold then lets the waiting version take over if it is recent
 * enough and no queued command holds the entity. Rows are written as acknowledged with sequence 0,
 * so the feed remains the source of real sequences. The result names the tables whose readers
 * should refresh.
 */
#include "palvo/ledger/fold.h"

#include <algorithm>
#include <chrono>

#include "palvo/store/changes.h"

namespace palvo::ledger::fold {

namespace {

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Gives null for a value that is not an object, so callers can look into an answer of any shape.
const json::Value* member(const json::Value& v, std::string_view key) {
  return v.is_object() ? v.find(key) : nullptr;
}

bool missing_or_null(const json::Value& v, std::string_view key) {
  const json::Value* m = member(v, key);
  return m == nullptr || m->is_null();
}

// An acknowledged write keeps the service's version that waits beside the
// row, so that the version and the row's sequence stay a pair.
Result<std::string> ack_write(Connection& c, std::string_view type, std::string_view key, const json::Value& row) {
  // The waiting version is read before the write and handed back to write_row explicitly. It is
  // empty when the entity has no row yet.
  auto st = stored(c, type, key);
  if (!st) return st.error();
  std::optional<json::Value> keep;
  if (*st) keep = (*st)->srv_raw;
  return write_row(c, type, key, row, LedgerSource::Acknowledged, 0, keep);
}

Result<std::optional<json::Value>> stored_raw(Connection& c, std::string_view type, std::string_view key) {
  auto st = stored(c, type, key);
  if (!st) return st.error();
  if (!*st) return std::optional<json::Value>{};
  return std::optional<json::Value>((*st)->raw);
}

// For answers that need no repair of their own: the answer is laid over the stored row, or stands
// alone when there is none.
Status write_overlay(Connection& c, std::string_view type, std::string_view key, const json::Value& answer) {
  auto prev = stored_raw(c, type, key);
  if (!prev) return prev.error();
  auto w = ack_write(c, type, key, merged(*prev, answer));
  if (!w) return w.error();
  return ok_status();
}

// Copies a stored row with one member changed, unless a queued command holds it.
Status set_on_unheld(Connection& c, std::string_view type, std::string_view key, std::string_view field,
                     const json::Value& value) {
  // A held row is skipped without error, since its local state includes commands not yet sent.
  auto held = is_protected(c, type, key);
  if (!held) return held.error();
  if (*held) return ok_status();
  auto prev = stored_raw(c, type, key);
  if (!prev) return prev.error();
  if (!*prev) return ok_status();
  json::Value row = **prev;
  set_member(row, field, value);
  auto w = ack_write(c, type, key, row);
  if (!w) return w.error();
  return ok_status();
}

struct Shadow {
  json::Value row;
  int64_t seq = 0;
};

Result<std::optional<Shadow>> shadow_of(Connection& c, std::string_view type, std::string_view key) {
  auto st = stored(c, type, key);
  if (!st) return st.error();
  // A waiting version counts only with a real feed sequence and an object as its row; otherwise
  // there is nothing to adopt.
  if (!*st || !(*st)->srv_raw || (*st)->srv_seq <= 0 || !(*st)->srv_raw->is_object()) return std::optional<Shadow>{};
  return std::optional<Shadow>(Shadow{*(*st)->srv_raw, (*st)->srv_seq});
}

// The shadow becomes the row once no queued command holds the entity.
Status adopt_shadow(Connection& c, std::string_view type, std::string_view key, const Shadow& sh) {
  auto held = is_protected(c, type, key);
  if (!held) return held.error();
  if (*held) return ok_status();
  auto meta = stored_meta(c, type, key);
  if (!meta) return meta.error();
  // The row may have moved on since the shadow was read. With the row at 43 a shadow of 41 is
  // dropped, while an equal sequence is still written.
  if (*meta && (*meta)->srv_seq > sh.seq) return ok_status();
  auto w = write_row(c, type, key, sh.row, LedgerSource::Feed, sh.seq);
  if (!w) return w.error();
  return ok_status();
}

void add_tables(std::vector<std::string>& out, std::initializer_list<const char*> names) {
  for (const char* n : names) out.emplace_back(n);
}

}  // namespace

// Lays the top-level members of the answer over the stored row; nested objects and lists are
// replaced whole. {"status":"open","total":5} with the answer {"total":7} gives
// {"status":"open","total":7}. If either side is not an object, the stored side is returned
// unchanged.
json::Value merged(const std::optional<json::Value>& prev, const json::Value& answer) {
  json::Value out = prev ? *prev : json::Value::object();
  if (!out.is_object()) return out;
  if (!answer.is_object()) return out;
  std::vector<const json::Member*> ms;
  for (const auto& m : answer.members()) ms.push_back(&m);
  // Sets members in name order whatever order the service sent. The stable sort keeps repeated
  // names in their sequence, so the last one is set last.
  std::stable_sort(ms.begin(), ms.end(), [](const json::Member* a, const json::Member* b) { return a->first < b->first; });
  for (const auto* m : ms) set_member(out, m->first, m->second);
  return out;
}

// Keeps the full answer under the service's order id, one row per order, and a later answer
// replaces both text and time.
Status put_order_detail(Connection& c, std::string_view order_id, const json::Value& answer) {
  auto st = c.prepare(
      "INSERT INTO order_details(order_id, raw, fetched_at) VALUES(?1, ?2, ?3)\n"
      "ON CONFLICT(order_id) DO UPDATE SET raw=excluded.raw, fetched_at=excluded.fetched_at");
  if (!st) return st.error();
  st->bind(1, order_id).bind(2, json::write(answer)).bind(3, now_ms());
  return st->run();
}

// Merges an order answer into the row under key and fills in the cash flags the answer lacks.
// Flags recorded locally come before those derived from the payment methods, so that an
// acknowledgement does not change which money counted as cash.
Status fold_order_body(Connection& c, std::string_view key, const json::Value& answer,
                       const std::vector<Method>& methods) {
  auto prev = stored_raw(c, "order", key);
  if (!prev) return prev.error();
  const json::Value local = *prev ? **prev : json::Value();
  json::Value m = merged(*prev, answer);
  // The merged row must carry the key it is stored under, whatever the answer says.
  set_member(m, "idempotency_key", json::Value(std::string(key)));

  json::Value legs = json::Value::array();
  if (const json::Value* al = member(answer, "payment_legs"); al != nullptr && al->is_array()) legs = *al;
  const json::Value* local_legs = member(local, "payment_legs");
  for (size_t idx = 0; idx < legs.items().size(); ++idx) {
    json::Value& leg = legs.items()[idx];
    if (!leg.is_object() || !missing_or_null(leg, "is_cash")) continue;
    const json::Value* mv = leg.find("method");
    const std::string method = mv != nullptr && mv->is_string() ? mv->text() : std::string();
    std::optional<bool> flag;
    // A local leg lends its flag only at the same position and with the same method. If leg 0 was
    // "card" locally and is "cash" in the answer, the flag comes from the method list instead.
    if (local_legs != nullptr && local_legs->is_array() && idx < local_legs->items().size()) {
      const json::Value& old = local_legs->items()[idx];
      auto om = s(old, "method");
      const json::Value* oc = member(old, "is_cash");
      if (om && *om == method && oc != nullptr && oc->is_bool()) flag = oc->as_bool();
    }
    set_member(leg, "is_cash", json::Value(flag.value_or(local::is_cash_of(methods, method))));
  }
  set_member(m, "payment_legs", legs);

  // The tip's cash flag is filled only for a positive tip. The order of choice is the local flag,
  // then the tip's own payment method, then the order's.
  if (m.is_object() && missing_or_null(m, "tip_is_cash")) {
    const json::Value* tip = m.find("tip_amount");
    auto amount = tip != nullptr ? tip->as_i64() : std::nullopt;
    if (amount && *amount > 0) {
      const json::Value* lt = member(local, "tip_is_cash");
      bool cash = false;
      if (lt != nullptr && lt->is_bool()) {
        cash = lt->as_bool();
      } else if (auto tm = s(m, "tip_payment_method")) {
        cash = local::is_cash_of(methods, *tm);
      } else {
        const json::Value* pm = m.find("payment_method");
        cash = local::is_cash_of(methods, pm != nullptr && pm->is_string() ? pm->text() : std::string());
      }
      set_member(m, "tip_is_cash", json::Value(cash));
    }
  }
  {
    const json::Value* ml = member(m, "payment_legs");
    const bool has_legs = ml != nullptr && ml->is_array() && !ml->items().empty();
    // The list set above is empty when the answer names no legs, and would wipe the local ones, so
    // these are put back.
    if (!has_legs) {
      if (const json::Value* ll = member(local, "payment_legs")) set_member(m, "payment_legs", *ll);
    }
  }
  auto answer_id = s(answer, "id");
  // Only an answer with an item list is kept as order detail, so a short answer cannot replace a
  // full one stored earlier.
  if (const json::Value* items = member(answer, "items"); answer_id && items != nullptr && items->is_array()) {
    if (auto r = put_order_detail(c, *answer_id, answer); !r) return r;
  }
  auto w = ack_write(c, "order", key, m);
  if (!w) return w.error();
  // Other commands may still be queued for this order, and the merge has just overwritten their
  // effect, so they are applied again.
  return local::reapply_pending(c, "order", *w);
}

namespace {
// Picks the merge by operation and returns the touched tables, "outbox" always first. Most
// branches need an id in the answer; without it even a known operation ends in the fallback, which
// only marks the row.
Result<std::vector<std::string>> dispatch(Connection& c, const store::OutboxItem& cmd,
                                          const std::optional<json::Value>& answer,
                                          const std::vector<Method>& methods) {
  const std::string entity_type = cmd.entity_type.value_or("");
  const std::optional<std::string> entity_id = cmd.entity_id;
  std::vector<std::string> out{"outbox"};
  const std::string& op = cmd.op_type;
  const std::optional<std::string> answer_id = answer ? s(*answer, "id") : std::nullopt;

  if (op == "create_order" && answer_id) {
    if (auto r = fold_order_body(c, entity_id.value_or(cmd.id), *answer, methods); !r) return r.error();
    add_tables(out, {"orders", "tills"});
    return out;
  }
  if (op == "void_order" && answer_id) {
    // A command without an entity is matched through the service's order id. If no ledger key is
    // found, no row is written, but the tables are still reported.
    std::optional<std::string> key = entity_id;
    if (!key) {
      auto found = order_key_for(c, *answer_id);
      if (found) key = *found;  // a failed look-up leaves the ledger alone
    }
    if (key) {
      if (auto r = fold_order_body(c, *key, *answer, methods); !r) return r.error();
    }
    add_tables(out, {"orders", "tills"});
    return out;
  }
  if (op == "settle_open_ticket" && answer_id) {
    // The row is keyed by the command's entity, else by the ticket the answer names, else by the
    // order's own id.
    std::string key = entity_id ? *entity_id : s(*answer, "open_ticket_id").value_or(*answer_id);
    if (auto r = fold_order_body(c, key, *answer, methods); !r) return r.error();
    add_tables(out, {"orders", "tills", "open_tickets"});
    return out;
  }
  if (op == "refund_order" && answer_id) {
    std::string key = entity_id ? *entity_id : key_of("refund", *answer).value_or(*answer_id);
    if (auto r = write_overlay(c, "refund", key, *answer); !r) return r.error();
    auto status = s(*answer, "order_status");
    auto order_id = s(*answer, "order_id");
    // A refund changes the status of its order too. An order that is not in the ledger is passed
    // over.
    if (status && order_id) {
      auto found = order_key_for(c, *order_id);
      if (!found) return found.error();
      if (*found) {
        if (auto r = set_on_unheld(c, "order", **found, "status", json::Value(*status)); !r) return r.error();
      }
    }
    add_tables(out, {"refunds", "orders", "tills"});
    return out;
  }
  if (op == "cash_movement" && answer_id) {
    std::string key = entity_id ? *entity_id : key_of("cash_movement", *answer).value_or(*answer_id);
    if (auto r = write_overlay(c, "cash_movement", key, *answer); !r) return r.error();
    add_tables(out, {"cash_movements", "tills"});
    return out;
  }
  if (op == "attach_customer" && answer && member(*answer, "customer_id") != nullptr) {
    if (entity_id) {
      auto found = order_key_for(c, *entity_id);
      if (!found) return found.error();
      // The entity may be the service's order id or already the ledger key: when no key is found
      // for it, it is used as the key itself.
      const std::string key = found->value_or(*entity_id);
      if (auto r = set_on_unheld(c, "order", key, "customer_id", *member(*answer, "customer_id")); !r) {
        return r.error();
      }
    }
    add_tables(out, {"orders"});
    return out;
  }
  if ((op == "open_till" || op == "open_shift") && answer_id) {
    auto prev = stored_raw(c, "till", *answer_id);
    if (!prev) return prev.error();
    json::Value row = merged(*prev, *answer);
    // A null verification in the answer must not wipe the one stored, so the earlier value is put
    // back.
    if (*prev && missing_or_null(row, "verification")) {
      if (const json::Value* v = member(**prev, "verification")) set_member(row, "verification", *v);
    }
    auto w = ack_write(c, "till", *answer_id, row);
    if (!w) return w.error();
    if (auto r = local::reapply_pending(c, "till", *w); !r) return r.error();
    add_tables(out, {"tills"});
    return out;
  }
  if ((op == "close_till" || op == "close_shift") && answer) {
    const json::Value* till = member(*answer, "till");
    // The till may come under the earlier name "shift". An answer with neither, or a till without
    // an id, writes nothing.
    if (till == nullptr) till = member(*answer, "shift");
    if (till != nullptr) {
      if (auto id = s(*till, "id")) {
        if (auto r = write_overlay(c, "till", *id, *till); !r) return r.error();
      }
    }
    add_tables(out, {"tills"});
    return out;
  }

  // Fallback: mark the row acknowledged when the feed has not confirmed it.
  if (!entity_id) return out;
  auto t = table_of(entity_type);
  if (!t) return out;
  // Touches only rows the feed has never confirmed. The new local_updated_at starts the grace
  // period after which apply::deletable may let an absent row go.
  auto up = c.prepare("UPDATE " + std::string(t->table) + " SET acked=1, local_updated_at=?1 WHERE " +
                      std::string(t->key_column) + "=?2 AND srv_seq=0");
  if (!up) return up.error();
  up->bind(1, now_ms()).bind(2, *entity_id);
  if (auto r = up->run(); !r) return r.error();
  for (auto& name : store::changes::tables_for_op(op)) {
    // "outbox" is already first in the list, so it is not added twice.
    if (name != "outbox") out.push_back(std::move(name));
  }
  return out;
}
}  // namespace

Result<std::vector<std::string>> fold(Connection& c, const store::OutboxItem& cmd,
                                      const std::optional<json::Value>& answer, const std::vector<Method>& methods,
                                      std::optional<int64_t> ack_seq) {
  std::optional<Shadow> sh;
  const std::string type = cmd.entity_type.value_or("");
  // Read before dispatch rewrites the row, so that version and sequence are those that stood when
  // the answer arrived.
  if (cmd.entity_id && table_of(type)) {
    auto got = shadow_of(c, type, *cmd.entity_id);
    if (!got) return got.error();
    sh = std::move(*got);
  }
  auto out = dispatch(c, cmd, answer, methods);
  if (!out) return out;
  // A waiting version older than the acknowledgement does not yet contain this command and would
  // undo it. With ack_seq 40 a shadow of 38 is left waiting and one of 41 is adopted; without an
  // ack_seq it is adopted as well.
  if (sh && (!ack_seq || sh->seq >= *ack_seq)) {
    if (auto r = adopt_shadow(c, type, *cmd.entity_id, *sh); !r) return r.error();
  }
  return out;
}

}  // namespace palvo::ledger::fold
