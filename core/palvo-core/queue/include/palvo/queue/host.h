#pragma once
// What the outbound command queue needs of the core object. The core object
// implements it; tests implement it with a real store and a loopback API.
//
// Every member may be called from the draining thread; implementations are
// thread-safe and never hold a lock of their own across a call back into the
// queue.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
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

// What one kind of command needs besides the common steps. Every member
// may be empty.
struct KindHandler {
  // Sends the command itself instead of the replay envelope (attendance
  // commands): the answer, or the failure. None: the command waits.
  std::function<std::optional<Result<json::Value>>(const store::OutboxItem&)> send;
  // What becomes of a command `send` saw refused; a refusal for the privacy
  // notice never comes here (the queue keeps it waiting).
  std::function<SendOutcome(const store::OutboxItem&, CoreError)> refusal;
  // The replay body of the command's owner (given the command with its
  // request's time already corrected, and the teller): the body, or the
  // failure text. None: the queue builds its own.
  std::function<std::optional<std::variant<json::Value, std::string>>(const json::Value& command,
                                                                       const json::Value& teller_id)>
      envelope;
  // A refused command rewritten to go once more (a cash movement without its
  // refused employee advance); none for any other refusal.
  std::function<std::optional<store::OutboxItem>(const store::OutboxItem&, const CoreError&)> resend_refused;
  // Follow-up of an acknowledged command, with the service's answer object,
  // the id it gave (when the kind has one) and the sync sequence of the
  // answer; reports nothing back.
  std::function<void(const store::OutboxItem&, const json::Value& answer, const std::optional<std::string>& server_id,
                     std::optional<int64_t> ack_seq)>
      acked;
};

// Command kinds by their `op_type`; a key ending in "*" stands for every
// kind that begins with the rest of it ("kelmo_*").
using KindTable = std::map<std::string, KindHandler, std::less<>>;
// The handler of a kind: its own entry, else the longest matching prefix
// entry, else none.
const KindHandler* handler_for(const KindTable& table, std::string_view op_type);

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

  // The capability a refused command needed, when one is known.
  virtual std::optional<std::string> capability_for_op(std::string_view /*op_type*/, std::string_view /*payload*/) {
    return std::nullopt;
  }
  // Bounds the ledger's caches; run at the start of a drain. Errors are the
  // host's to drop.
  virtual void prune_stale_caches() {}

  // What the command kinds that need more than the common steps ask of the
  // core; a kind without an entry takes the common path.
  virtual const KindTable& kinds() {
    static const KindTable none;
    return none;
  }

  // The device clock, epoch milliseconds.
  virtual int64_t now_ms();
};

}  // namespace palvo::queue
