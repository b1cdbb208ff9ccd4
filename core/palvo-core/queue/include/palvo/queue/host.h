#pragma once
// What the outbound command queue needs of the core object. The core object
// implements it; tests implement it with a real store and a loopback API.
//
// Every member may be called from the draining thread; implementations are
// thread-safe and never hold a lock of their own across a call back into the
// queue.

#include <chrono>
#include <cstdint>
#include <optional>
#include <variant>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"
#include "palvo/queue/outcome.h"
#include "palvo/store/outbox.h"
#include "palvo/store/sqlite.h"

namespace palvo::store {
class Store;
}
namespace palvo::http {
class ApiClient;
}

namespace palvo::queue {

class QueueHost {
 public:
  virtual ~QueueHost() = default;

  virtual store::Store& store() = 0;
  virtual http::ApiClient& api() = 0;

  // The signed-in user's id, or none when nobody is signed in.
  virtual std::optional<std::string> session_user() = 0;
  virtual std::string locale() = 0;
  // Service clock minus device clock, whole seconds.
  virtual int64_t clock_skew_seconds() = 0;
  // The terminal's device id (created on first use).
  virtual std::string lan_device_id() = 0;
  // True when both instants fall on different days of the branch's zone.
  virtual bool crosses_branch_day(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) = 0;

  virtual void note_connectivity(bool answered) = 0;
  virtual void push_diag(std::string level, std::string message) = 0;
  // Sending is paused (a refused or expired session) until the next sign-in.
  virtual bool sync_paused() = 0;
  virtual void pause_sync() = 0;
  // Sending with the token of a teller who signed out.
  virtual bool token_borrowed() = 0;
  // Drops the borrowed token and pauses sending until the next sign-in.
  virtual void invalidate_borrowed_token() = 0;
  virtual void nudge_sync() {}
  virtual void nudge_sync_after(std::chrono::milliseconds) {}

  // Reads what the fold needs from the store; called before the
  // acknowledgement transaction takes the store's lock.
  virtual void prepare_fold() {}
  // Folds an acknowledged command into the offline ledger on the caller's
  // connection (inside the acknowledgement transaction); answers the UI
  // tables whose views changed.
  virtual Result<std::vector<std::string>> fold_acknowledged(store::Connection&, const store::OutboxItem&,
                                                             const std::optional<json::Value>& /*answer*/,
                                                             std::optional<int64_t> /*ack_seq*/) {
    return std::vector<std::string>{};
  }
  // Records the service's sync sequence of an acknowledged entity.
  virtual Status set_ack_seq(store::Connection&, std::string_view /*entity_type*/, std::string_view /*entity_id*/,
                             int64_t /*ack_seq*/) {
    return ok_status();
  }

  // Sends an attendance command ("kelmo_…"): the answer, or the failure.
  // Without an attendance service the command waits.
  virtual std::optional<Result<json::Value>> attendance_send(const store::OutboxItem&) { return std::nullopt; }
  // What becomes of an attendance command the service refused; a refusal for
  // the privacy notice never comes here (the queue keeps it waiting).
  virtual SendOutcome attendance_refusal(const store::OutboxItem&, CoreError error) {
    return classify_send(std::move(error), ReplayReading::Plain);
  }
  // The capability a refused command needed, when one is known.
  virtual std::optional<std::string> capability_for_op(std::string_view /*op_type*/, std::string_view /*payload*/) {
    return std::nullopt;
  }

  // The create-order replay body of the checkout that queued the command
  // (given with its request's time already corrected): the body, or the
  // failure text. None: the queue builds its own.
  virtual std::optional<std::variant<json::Value, std::string>> order_envelope(const json::Value& /*command*/,
                                                                              const json::Value& /*teller_id*/) {
    return std::nullopt;
  }
  // Bounds the ledger's caches; run at the start of a drain. Errors are the
  // host's to drop.
  virtual void prune_stale_caches() {}
  // Follow-ups of acknowledged commands; each reports nothing back.
  // A create-order with staff drinks: record them on the staff pool ledger.
  virtual void staff_drinks_acked(const store::OutboxItem&, const json::Value& /*answer*/) {}
  // An opened ticket: its queued customer attachment moves to the service's id.
  virtual void rekey_ticket_customer(std::string_view /*temp_id*/, std::string_view /*server_id*/,
                                     std::optional<int64_t> /*ack_seq*/) {}
  // A settled ticket: its customer is reconciled with the service's order.
  virtual void reconcile_settled_customer(std::string_view /*ticket_id*/, const json::Value& /*answer*/) {}
  // A ticket's customer attachment went through.
  virtual void note_ticket_customer_sent(std::string_view /*payload*/, std::optional<int64_t> /*ack_seq*/) {}
  // A cash movement whose employee advance was refused: the row without
  // its advance tag, to send once more; none for any other refusal.
  virtual std::optional<store::OutboxItem> drop_refused_advance_tag(const store::OutboxItem&, const CoreError&) {
    return std::nullopt;
  }

  // The device clock, epoch milliseconds.
  virtual int64_t now_ms();
};

}  // namespace palvo::queue
