/*
 * Sends the store's queued commands to the service one at a time and records on each row what
 * became of it. drain() walks the due rows, marks each in flight, hands it to send_one() and turns
 * the SendOutcome into an acknowledgement, a dead row or a later due time. send_one() gets the
 * body from replay_envelope() and leaves the answer, its sequence number and any error body in a
 * SendReport for acknowledge() and the refusal text. Kind handlers and host hooks may be unset.
 * One mutex covers a whole drain; acknowledge() opens its transaction only once the answer is in.
 */
#include "palvo/queue/drain.h"

#include <chrono>
#include <utility>
#include <variant>

#include "palvo/records/models/close_till_response.h"
#include "palvo/cart/checkout.h"
#include "palvo/http/api_client.h"
#include "palvo/ledger/till.h"
#include "palvo/queue/envelope.h"
#include "palvo/store/integrity.h"
#include "palvo/store/store.h"

namespace palvo::queue {

// Wall-clock time as the device has it, with no skew applied; it jumps when the device clock is
// set.
int64_t QueueHost::device_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Result<std::vector<std::string>> QueueHost::fold_acknowledged(store::Connection& c, const store::OutboxItem& row,
                                                              const std::optional<json::Value>& answer,
                                                              std::optional<int64_t> ack_seq) const {
  // An unset hook counts as a fold that touched no table, so acknowledge() still commits.
  if (!hooks_.fold_acknowledged) return std::vector<std::string>{};
  return hooks_.fold_acknowledged(c, row, answer, ack_seq);
}

Status QueueHost::set_ack_seq(store::Connection& c, std::string_view entity_type, std::string_view entity_id,
                              int64_t ack_seq) const {
  if (!hooks_.set_ack_seq) return ok_status();
  return hooks_.set_ack_seq(c, entity_type, entity_id, ack_seq);
}

// Without a capability, drain() marks a refused row dead in the plain way instead of through
// mark_dead_refused().
std::optional<std::string> QueueHost::capability_for_op(std::string_view op_type, std::string_view payload) const {
  if (!hooks_.capability_for_op) return std::nullopt;
  return hooks_.capability_for_op(op_type, payload);
}

// An exact key wins; otherwise the longest matching key that ends in "*". With "ab_*" and "*" in
// the table, "ab_x" gets the first and "cd" the second. The pointer leads into the table, so it is
// good only while that entry stays; null means no handler.
const KindHandler* handler_for(const KindTable& table, std::string_view op_type) {
  if (auto it = table.find(op_type); it != table.end()) return &it->second;
  const KindHandler* best = nullptr;
  size_t best_len = 0;
  for (const auto& [key, handler] : table) {
    if (key.empty() || key.back() != '*') continue;
    const std::string_view prefix = std::string_view(key).substr(0, key.size() - 1);
    // The null test is what lets a bare "*" match: its prefix has length 0, which is never greater
    // than the starting best_len of 0.
    if (op_type.substr(0, prefix.size()) == prefix && (best == nullptr || prefix.size() > best_len)) {
      best = &handler;
      best_len = prefix.size();
    }
  }
  return best;
}

namespace {

constexpr int64_t kAckedKeepMs = 172800000;  // 48 hours
// Used after Offline and after SessionExpired; neither counts an attempt.
constexpr int64_t kOfflineWaitMs = 15000;
// Both the paced row's own delay and the delay of the nudge that starts the next drain, so the row
// is due when that drain comes.
constexpr int64_t kPacedWaitMs = 2000;
constexpr int64_t kWaitsMs = 300000;

bool blank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}
// Rows with this prefix skip the envelope and the replay endpoint, and never die from used-up
// retries.
bool is_attendance(std::string_view op) {
  return op.size() >= 6 && op.substr(0, 6) == "kelmo_";
}

// A missing member and one of another type both give nullopt, but an empty string comes back as it
// is; callers that mind test for it.
std::optional<std::string> string_member(const json::Value& obj, std::string_view key) {
  const json::Value* v = obj.find(key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->text();
}

// The command itself went through; only its points were refused. The reason is kept under the
// command's id, and a failure to store it does not stop the acknowledgement.
void note_loyalty_refusal(QueueHost& host, const std::string& command_id, const json::Value& answer) {
  auto text = string_member(answer, "loyalty_redemption_refused");
  if (!text || text->empty()) return;
  (void)host.store().kv_put("loyalty_refused:" + command_id, *text);
  host.push_diag("warn", "reward recorded without points: " + *text);
}

// A 2xx answer that is not what the service answers to the command (a
// captive portal's page, a proxy's notice, an object without the command's
// "id") does not tell whether the service holds the command: it is taken as
// the service not being reached. The row is due again shortly, no attempt is
// counted (a sale the service may hold is never given up on), and the drain
// stops, as every row behind it would meet the same road.
SendOutcome not_from_service() {
  return Offline{};
}

}  // namespace

Drainer::Drainer(QueueHost& host) : host_(host) {}

SendOutcome Drainer::send_one(const store::OutboxItem& row, SendReport& report) {
  const KindHandler* kind = handler_for(host_.kinds(), row.op_type);
  if (is_attendance(row.op_type)) {
    const auto user = host_.session_user();
    // A row without a user is held back for nobody. The `false` keeps the drain going for the rows
    // behind this one.
    if (row.user_id && (!user || *user != *row.user_id)) return Paced{"waits for its own person to sign in", false};
    // No handler, no send callback and a callback that returns nothing all end alike: the row
    // waits and no attempt is counted.
    auto sent = kind != nullptr && kind->send ? kind->send(row) : std::nullopt;
    if (!sent) return Waits{"attendance service not available"};
    if (sent->ok()) {
      report.answer = std::move(sent->value());
      return Acked{};
    }
    const CoreError& err = sent->error();
    // Trying again sooner cannot help until the person has acted, so this is a wait and not a
    // counted retry.
    if (err.is_forbidden() && err.resource() == "PRIVACY_NOT_ACCEPTED") return Waits{err.action()};
    if (kind != nullptr && kind->refusal) return kind->refusal(row, err);
    return classify_send(err, ReplayReading::Plain);
  }

  auto built = replay_envelope(host_, row);
  // Nothing was sent and report.error_answer stays empty, so drain() stores this text itself as
  // the row's last error.
  if (auto* failure = std::get_if<std::string>(&built)) return Rejected{*failure};
  Envelope& env = std::get<Envelope>(built);

  // The key lets the service recognise a command it already applied when an
  // answer was lost and the row is sent again.
  http::HeaderList extra;
  // A row without a key of its own falls back on its id, which is the same at every send.
  extra.emplace_back(std::string(kIdempotencyHeader), row.idempotency_key.empty() ? row.id : row.idempotency_key);
  auto outcome = host_.api().post_json_seq_raw("/sync/replay", env.body, extra);
  if (auto* failure = std::get_if<http::CallFailure>(&outcome)) {
    // A refused employee advance: the movement goes once more without it.
    if (auto rewritten = kind != nullptr && kind->resend_refused ? kind->resend_refused(row, failure->error)
                                                                  : std::nullopt) {
      // The rewritten row gets a freshly built body but goes out under the same key header. Its
      // result is final for this send: a second failure is classified, not rewritten again.
      auto again = replay_envelope(host_, *rewritten);
      if (auto* f = std::get_if<std::string>(&again)) return Rejected{*f};
      Envelope& env2 = std::get<Envelope>(again);
      auto second = host_.api().post_json_seq_raw("/sync/replay", env2.body, extra);
      if (auto* failure2 = std::get_if<http::CallFailure>(&second)) {
        if (failure2->status) report.error_answer = std::pair{*failure2->status, failure2->body};
        return classify_send(std::move(failure2->error), env2.reading);
      }
      auto& answer2 = std::get<http::SeqAnswer>(second);
      report.ack_seq = answer2.sync_seq;
      auto obj2 = replay_backend_object(answer2.body);
      if (!obj2) return not_from_service();
      report.answer = *obj2;
      return Acked{};
    }
    // Without a status there was no answer to quote, and drain() then falls back on the outcome's
    // reason.
    if (failure->status) report.error_answer = std::pair{*failure->status, failure->body};
    return classify_send(std::move(failure->error), env.reading);
  }
  auto& answer = std::get<http::SeqAnswer>(outcome);
  report.ack_seq = answer.sync_seq;
  const std::string& op = row.op_type;

  // An empty body or any JSON object will do here. report.answer stays unset, so the fold hook
  // gets no answer to work from.
  if (op == "lan_mirror") {
    if (blank(answer.body) || replay_backend_object(answer.body)) return Acked{};
    return not_from_service();
  }
  // These commands are answered with an empty body; any text at all is taken as coming from
  // somewhere else.
  if (op == "bump_kitchen" || op == "unbump_kitchen") {
    if (blank(answer.body)) return Acked{};
    return not_from_service();
  }
  auto object = replay_backend_object(answer.body);
  if (!object) return not_from_service();
  report.answer = *object;
  const json::Value& obj = *object;

  Acked acked;
  if (op == "open_till" || op == "open_shift") {
    // For tills the id is optional: without one the row is still acknowledged, only with no server
    // id.
    if (auto id = string_member(obj, "id"); id && !id->empty()) acked.server_id = *id;
  } else if (op == "close_till" || op == "close_shift") {
    // Kept only when it reads as the service's close answer, under the
    // till's id in its one standard form.
    if (auto closed = records::read_value<records::models::CloseTillResponse>(obj)) {
      (void)host_.store().kv_put(till::close_result_key(closed->till.id.to_string()), records::write_text(closed.value()));
    }
  } else if (op == "create_order" || op == "open_ticket" || op == "settle_open_ticket" || op == "void_ticket" ||
             op == "ticket_add_round") {
    // Here the id is required: an object without a string "id" returns before anything is written
    // to the store.
    auto id = string_member(obj, "id");
    if (!id) return not_from_service();
    // The mappings tie the row's id to the service's. The one for "open_ticket" is what
    // replay_envelope() looks up for later commands on that ticket. A settle yields an order, so
    // its mapping goes under "order".
    if (op == "create_order") {
      (void)host_.store().id_map_put("order", row.id, *id);
      if (row.till_id) {
        if (const json::Value* n = obj.find("order_number"); n != nullptr && n->is_number()) {
          if (auto v = n->as_i64()) checkout::bump_order_base(host_.store(), *row.till_id, *v);
        }
      }
      note_loyalty_refusal(host_, row.id, obj);
    } else if (op == "open_ticket") {
      (void)host_.store().id_map_put("open_ticket", row.id, *id);
    } else if (op == "settle_open_ticket") {
      (void)host_.store().id_map_put("order", row.id, *id);
      note_loyalty_refusal(host_, row.id, obj);
    }
    acked.server_id = *id;
  }
  // What the kind's owner does with it (staff drinks of an order, a ticket's
  // customer, ...).
  if (kind != nullptr && kind->acked) kind->acked(row, obj, acked.server_id, report.ack_seq);
  return acked;
}

// Marks the row, folds the answer and stores the sequence in one transaction. `any` is set only
// after the commit, so a failure at any step leaves it as it was.
Status Drainer::acknowledge(const store::OutboxItem& row, const Acked& acked, const SendReport& report, bool& any) {
  host_.note_connectivity(true);
  // Runs before the store guard is taken, so its work is not part of the transaction below.
  host_.prepare_fold();
  store::Store& store = host_.store();
  std::vector<std::string> touched;
  {
    store::Store::Guard guard(store);
    auto tx = guard->begin(store::TxKind::Deferred);
    if (!tx) return tx.error();
    if (auto s = store::mark_acked_on(guard.conn(), row.seq, acked.server_id); !s) return s;
    // The acknowledgement and the ledger's fold of it stand or fall together:
    // a fold that fails undoes the acknowledgement too, so the row is sent
    // again by a later drain (the service knows it by its idempotency key)
    // rather than left acknowledged with a ledger that never saw it.
    auto folded = host_.fold_acknowledged(guard.conn(), row, report.answer, report.ack_seq);
    if (!folded) return folded.error();
    // The sequence is kept per entity, so it needs both halves of the entity's name as well as a
    // number from the service.
    if (row.entity_type && row.entity_id && report.ack_seq) {
      if (auto s = host_.set_ack_seq(guard.conn(), *row.entity_type, *row.entity_id, *report.ack_seq); !s) return s;
    }
    touched = std::move(*folded);
    if (auto c = tx->commit(); !c) return c.error();
  }
  // Listeners are told after the commit and outside the guard's scope, so they hear only of
  // changes that stand.
  touched.emplace_back("outbox");
  store.emit_changes(touched);
  any = true;
  return ok_status();
}

// An error status means the store failed; running offline, pausing and pacing all return ok. A
// store error can leave its row marked in flight, which is why recovery comes before the due rows
// are read.
Status Drainer::drain() {
  MutexLock drain_lock(drain_mutex_);
  store::Store& store = host_.store();
  (void)store.recover_inflight();
  (void)store.purge_acked_older_than(host_.now_ms() - kAckedKeepMs);
  host_.prune_stale_caches();
  if (host_.sync_paused()) return ok_status();
  // With nobody signed in there is nothing to pause; a session without a bearer token pauses the
  // sync.
  if (!host_.api().has_bearer()) {
    if (host_.session_user()) host_.pause_sync();
    return ok_status();
  }

  bool any = false;
  // The list is taken once. Rows queued or released while it is worked through are left to a later
  // drain.
  auto due = store.due_for_sync(host_.now_ms(), std::nullopt);
  if (!due) return due.error();
  for (const store::OutboxItem& row : *due) {
    // Asked again for each row, so the answer can reflect what became of the rows before it in
    // this pass.
    auto wait = store.must_wait(row);
    if (!wait) return wait.error();
    if (*wait) continue;
    if (auto s = store.mark_inflight(row.seq); !s) return s;
    sent_.fetch_add(1);

    SendReport report;
    SendOutcome outcome = send_one(row, report);
    // Read after the send, so that waits count from the answer. A send that took 20 s would
    // otherwise have used up a 15 s wait already.
    const int64_t now = host_.now_ms();

    if (auto* acked = std::get_if<Acked>(&outcome)) {
      if (auto s = acknowledge(row, *acked, report, any); !s) return s;
      continue;
    }
    if (std::holds_alternative<Rejected>(outcome) || std::holds_alternative<Refused>(outcome)) {
      const bool refused = std::holds_alternative<Refused>(outcome);
      const std::string& reason = refused ? std::get<Refused>(outcome).reason : std::get<Rejected>(outcome).reason;
      if (row.op_type == "set_ticket_customer") {
        // The bill's customer is set again with the settle; nothing to keep.
        if (auto s = store.mark_dead(row.seq, reason); !s) return s;
        if (auto d = store.discard_dead(row.id); !d) return d.error();
        store.emit_changes(store::changes::tables_for_op(row.op_type));
        host_.push_diag("info", "the bill's customer waits for the settle: " + reason);
        continue;
      }
      // With an answer from the service the user gets a worded sentence, otherwise the raw reason.
      // The diagnostic below carries the raw reason in both cases.
      const std::string dead_text =
          report.error_answer
              ? words::refusal(host_.locale(), row.op_type, report.error_answer->first, report.error_answer->second)
              : reason;
      // Asked for Refused only; a Rejected row is not tied to a capability.
      std::optional<std::string> cap = refused ? host_.capability_for_op(row.op_type, row.payload) : std::nullopt;
      Status s = cap ? store.mark_dead_refused(row.seq, dead_text, *cap) : store.mark_dead(row.seq, dead_text);
      if (!s) return s;
      store.emit_changes(store::changes::tables_for_op(row.op_type));
      host_.push_diag("error", row.op_type + (refused ? " refused: " : " rejected: ") + reason);
      continue;
    }
    if (std::holds_alternative<SessionExpired>(outcome)) {
      if (auto s = store.mark_retry_no_count(row.seq, now + kOfflineWaitMs); !s) return s;
      if (host_.token_borrowed()) {
        host_.invalidate_borrowed_token();  // also pauses
      } else {
        host_.pause_sync();
      }
      host_.push_diag("warn", "sync paused — session expired; sign in again to resume");
      return ok_status();
    }
    if (std::holds_alternative<Offline>(outcome)) {
      host_.note_connectivity(false);
      if (auto s = store.mark_retry_no_count(row.seq, now + kOfflineWaitMs); !s) return s;
      return ok_status();
    }
    if (auto* retry = std::get_if<Retry>(&outcome)) {
      // Counts this failure too: a row with 6 earlier attempts makes 7 and is retried, one with 7
      // makes 8 and dies if limited.
      const int64_t attempt = row.attempts + 1;
      if (retry->limited && attempt > kMaxLimitedAttempts && !is_attendance(row.op_type)) {
        if (auto s = store.mark_dead(row.seq, retry->reason); !s) return s;
        continue;
      }
      if (auto s = store.mark_retry(row.seq, retry->reason, now + compute_backoff_ms(attempt, row.seq)); !s) return s;
      // An unlimited retry points to the network or the service, so the host is told, yet the next
      // row is still tried.
      if (!retry->limited) host_.note_connectivity(false);
      continue;
    }
    if (auto* paced = std::get_if<Paced>(&outcome)) {
      if (auto s = store.mark_retry_no_count(row.seq, now + kPacedWaitMs); !s) return s;
      if (!paced->whole_queue) continue;  // only this row waits; the rest goes on
      host_.nudge_sync_after(std::chrono::milliseconds(kPacedWaitMs));
      if (any) store.emit_changes("outbox");
      host_.push_diag("warn", "sync paced by the server: " + paced->reason);
      return ok_status();
    }
    // The last alternative left. A new one in SendOutcome must be handled above this line, or
    // std::get throws.
    const auto& waits = std::get<Waits>(outcome);
    if (auto s = store.mark_retry_no_count(row.seq, now + kWaitsMs); !s) return s;
    host_.push_diag("info", row.op_type + " waits: " + waits.reason);
  }

  // Reached only when no row stopped the drain. The borrowed token is kept while rows are pending,
  // since they still need it to be sent.
  if (host_.token_borrowed()) {
    auto left = store.pending_count();
    if (!left) return left.error();
    if (*left == 0) {
      host_.invalidate_borrowed_token();
      host_.push_diag("warn", "offline backlog flushed under a previous teller's session — sign in again to continue");
    }
  }
  // An acknowledgement may free rows that had to wait for it, so another drain is asked for.
  if (any) {
    host_.nudge_sync();
    if (!store.in_memory()) store::integrity::remove_exports_if_drained(store, store.path());
  }
  return ok_status();
}

}  // namespace palvo::queue
