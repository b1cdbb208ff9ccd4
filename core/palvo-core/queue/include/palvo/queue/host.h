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
#include <utility>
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

// What a host may add to the common steps: the kinds that need more, how
// sending pauses, and the follow-ups of a drain. A host fills them once,
// when it is made, and leaves them alone while the queue runs. Every member
// may be empty; an empty one does nothing, answers "no" or "none", or (the
// clock) reads the device's own.
struct QueueHooks {
  // The command kinds that need more than the common steps; a kind without
  // an entry takes the common path.
  KindTable kinds;

  // Sending is paused (a refused or expired session) until the next sign-in.
  std::function<bool()> sync_paused;
  std::function<void()> pause_sync;
  // Sending with the token of a teller who signed out.
  std::function<bool()> token_borrowed;
  // Drops the borrowed token and pauses sending until the next sign-in.
  std::function<void()> invalidate_borrowed_token;

  // Asks for another drain soon, or after a wait.
  std::function<void()> nudge_sync;
  std::function<void(std::chrono::milliseconds)> nudge_sync_after;

  // Reads what the fold needs from the store; called before the
  // acknowledgement transaction takes the store's lock.
  std::function<void()> prepare_fold;
  // Folds an acknowledged command into the offline ledger on the caller's
  // connection (inside the acknowledgement transaction), given the answer
  // and the sync sequence; answers the UI tables whose views changed.
  std::function<Result<std::vector<std::string>>(store::Connection&, const store::OutboxItem&,
                                                 const std::optional<json::Value>& answer,
                                                 std::optional<int64_t> ack_seq)>
      fold_acknowledged;
  // Records the service's sync sequence of an acknowledged entity.
  std::function<Status(store::Connection&, std::string_view entity_type, std::string_view entity_id, int64_t ack_seq)>
      set_ack_seq;
  // The capability a refused command needed, when one is known.
  std::function<std::optional<std::string>(std::string_view op_type, std::string_view payload)> capability_for_op;
  // Bounds the ledger's caches; run at the start of a drain. Errors are the
  // host's to drop.
  std::function<void()> prune_stale_caches;

  // The device clock, epoch milliseconds.
  std::function<int64_t()> now_ms;
};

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

  // The hooks, each answered as QueueHooks says of an empty one.
  const KindTable& kinds() const { return hooks_.kinds; }
  bool sync_paused() const { return hooks_.sync_paused && hooks_.sync_paused(); }
  void pause_sync() const { call(hooks_.pause_sync); }
  bool token_borrowed() const { return hooks_.token_borrowed && hooks_.token_borrowed(); }
  void invalidate_borrowed_token() const { call(hooks_.invalidate_borrowed_token); }
  void nudge_sync() const { call(hooks_.nudge_sync); }
  void nudge_sync_after(std::chrono::milliseconds delay) const { call(hooks_.nudge_sync_after, delay); }
  void prepare_fold() const { call(hooks_.prepare_fold); }
  Result<std::vector<std::string>> fold_acknowledged(store::Connection& c, const store::OutboxItem& row,
                                                     const std::optional<json::Value>& answer,
                                                     std::optional<int64_t> ack_seq) const;
  Status set_ack_seq(store::Connection& c, std::string_view entity_type, std::string_view entity_id,
                     int64_t ack_seq) const;
  std::optional<std::string> capability_for_op(std::string_view op_type, std::string_view payload) const;
  void prune_stale_caches() const { call(hooks_.prune_stale_caches); }
  int64_t now_ms() const { return hooks_.now_ms ? hooks_.now_ms() : device_now_ms(); }
  // The device's own clock, epoch milliseconds.
  static int64_t device_now_ms();

 protected:
  QueueHooks hooks_;

 private:
  template <class F, class... A>
  static void call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
  }
};

}  // namespace palvo::queue
