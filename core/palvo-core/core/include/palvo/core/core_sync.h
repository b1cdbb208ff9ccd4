#pragma once
// The core object's outbound command queue and change-feed pull: sending the
// due commands, pulling the feed, the mirrors and permissions rebuilt from it,
// the start-up repair of the queue and the telling of other terminals; and
// what the drain and the pull cycle ask of the core, answered from its store,
// HTTP client, session and context. Owned by the core object and never
// outlives it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/ledger/ledger.h"
#include "palvo/queue/drain.h"
#include "palvo/queue/host.h"
#include "palvo/sync.h"
#include "palvo/sync/pull.h"
#include "palvo/sync/lan.h"
#include "palvo/sync/realtime.h"
#include "palvo/sync/scheduler.h"

#include <atomic>

namespace palvo {

class PalvoCore;

class CoreSync final : public queue::QueueHost, public sync::PullHost {
 public:
  explicit CoreSync(PalvoCore& core);
  // Stops the scheduler, then the live stream, before anything they call goes.
  ~CoreSync() override;
  CoreSync(const CoreSync&) = delete;
  CoreSync& operator=(const CoreSync&) = delete;

  Status drain() { return drainer_.drain(); }
  Result<uint32_t> pull(bool full) { return puller_.pull(full); }
  // A drain and a pull soon, one pass per burst.
  void nudge() { scheduler_->nudge(); }
  // The health check, then a refused session brought back, the queue
  // drained, the feed pulled and missing permissions loaded; whether the
  // core is online.
  bool refresh_connectivity();
  // The start-up repair of carts and the held-table mirror; run once by the
  // core's construction.
  void heal_queue();
  // The stamp of a new outbox row: who queued it and the clock offset in
  // force (the skew in milliseconds, saturating).
  struct OutboxStamp {
    std::optional<std::string> user_id;
    int64_t clock_offset_ms = 0;
  };
  OutboxStamp outbox_meta() const;
  // Drains the queue in a detached task, then tells the branch's other
  // terminals about each of the commands that is still unsent.
  void send_in_background(std::vector<std::string> ids);
  // The telling step of that task, run in place: for each still-queued
  // command of a published kind, records the event in the local-network log
  // and publishes it through the running relay. Silent on every failure.
  void publish_queued(const std::vector<std::string>& ids);
  // The running local-network relay, if any.
  const std::shared_ptr<lan::RelaySlot>& relay_slot() const { return relay_slot_; }
  // Whether a complete snapshot of the branch's feed has landed.
  bool pull_feed_complete(std::string_view branch_id);
  // --- The live event stream of the branch
  // The receiver of live events that the embedding program registers (none
  // drops it). No receiver is registered in this program, so no stream opens.
  void set_event_listener(std::shared_ptr<sync::realtime::EventListener> listener) EXCLUDES(listener_mutex_);
  // Once per core, after a pull that succeeded: with the topics of the
  // session's kind of work, a registered receiver and a branch, opens the
  // stream (replacing one that runs); without topics, goes without it (the
  // stream stopped, the live flag cleared, "sync" told, the fallback poll on).
  void reconcile_live() override EXCLUDES(listener_mutex_, stream_mutex_);
  // Stops the stream, if one runs, and clears the live flag (sign-out).
  void unsubscribe_realtime() EXCLUDES(stream_mutex_);
  // The stream is connected.
  bool realtime_live() const { return live_->load(); }
  // The stream in place, running or ended on its own (tests).
  bool stream_open() const EXCLUDES(stream_mutex_);
  // The fallback poll runs.
  bool fallback_polling() const { return scheduler_->polling(); }

  // Rebuilds the offline mirrors (catalogue lists, floor, transfer queue,
  // delivery time), the session's permissions and its tax policy from the
  // branch's feed rows. Each step stands alone; never fails.
  void project_pull_mirrors(const std::string& branch_id);
  // The signed-in teller's feed row as the session's permission list and
  // grants, with a verified snapshot at least as new overriding the grants.
  // Only rows the cloud sent count: a row a local-network peer passed on is
  // unsigned and never decides permissions.
  void adopt_feed_permissions(const std::string& branch_id);

  // Shared by both.
  store::Store& store() override;
  http::ApiClient& api() override;
  std::string lan_device_id() override;
  void note_connectivity(bool answered) override;

  // The queue.
  std::optional<std::string> session_user() override;
  std::string locale() override;
  int64_t clock_skew_seconds() override;
  bool crosses_branch_day(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) override;
  void push_diag(std::string level, std::string message) override;

  // The pull.
  std::optional<std::string> sync_branch() override;
  void warn(std::string category, std::string message) override;
  void after_pull(const std::string& branch_id, uint32_t total,
                  const std::optional<records::models::AssetBundleRef>& bundle) override;

 private:
  // The queue's hooks: the session's gate on sending, the ledger's fold and
  // the command kinds whose follow-ups belong to the cart, the tills and
  // attendance. Filled once by the constructor, read-only afterwards.
  void fill_hooks();

  PalvoCore& core_;
  std::shared_ptr<lan::RelaySlot> relay_slot_ = std::make_shared<lan::RelaySlot>();
  // The cached payment methods the fold reads; only the draining thread
  // (under the drain lock) touches them.
  std::vector<ledger::Method> fold_methods_;
  queue::Drainer drainer_;
  std::unique_ptr<sync::LedgerSink> ledger_;
  sync::Puller puller_;
  // The live stream: the registered receiver, the running supervisor, the
  // flag its connection sets, and whether the reconciliation has run.
  void open_stream(const std::string& branch_id, const std::vector<std::string>& topics,
                   std::shared_ptr<sync::realtime::EventListener> listener) EXCLUDES(stream_mutex_);
  Mutex listener_mutex_;
  std::shared_ptr<sync::realtime::EventListener> listener_ GUARDED_BY(listener_mutex_);
  mutable Mutex stream_mutex_;
  std::unique_ptr<sync::realtime::Supervisor> stream_ GUARDED_BY(stream_mutex_);
  std::shared_ptr<std::atomic<bool>> live_ = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> reconciled_{false};
  // Stopped first by the destructor, so that its worker ends before anything it calls goes away.
  std::unique_ptr<sync::Scheduler> scheduler_;
};

}  // namespace palvo
