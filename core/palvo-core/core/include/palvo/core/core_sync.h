#pragma once
// The core object's side of the outbound command queue and the change-feed
// pull: what the drain and the pull cycle ask of the core, answered from its
// store, HTTP client, session and context. Owned by the core object and
// never outlives it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "palvo/ledger/ledger.h"
#include "palvo/queue/drain.h"
#include "palvo/queue/host.h"
#include "palvo/sync/pull.h"
#include "palvo/sync/scheduler.h"

namespace palvo {

class PalvoCore;

class CoreSync final : public queue::QueueHost, public sync::PullHost {
 public:
  explicit CoreSync(PalvoCore& core);

  Status drain() { return drainer_.drain(); }
  Result<uint32_t> pull(bool full) { return puller_.pull(full); }
  // A drain and a pull soon, one pass per burst.
  void nudge() { scheduler_->nudge(); }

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
  bool sync_paused() override;
  void pause_sync() override;
  bool token_borrowed() override;
  void invalidate_borrowed_token() override;
  void nudge_sync() override { nudge(); }
  void nudge_sync_after(std::chrono::milliseconds delay) override { scheduler_->nudge_after(delay); }
  void prepare_fold() override;
  Result<std::vector<std::string>> fold_acknowledged(store::Connection& c, const store::OutboxItem& row,
                                                     const std::optional<json::Value>& answer,
                                                     std::optional<int64_t> ack_seq) override;
  Status set_ack_seq(store::Connection& c, std::string_view entity_type, std::string_view entity_id,
                     int64_t ack_seq) override;
  std::optional<std::string> capability_for_op(std::string_view op_type, std::string_view payload) override;
  void prune_stale_caches() override;
  const queue::KindTable& kinds() override { return kinds_; }

  // The pull.
  std::optional<std::string> sync_branch() override;
  void warn(std::string category, std::string message) override;
  void after_pull(const std::string& branch_id, uint32_t total,
                  const std::optional<api::models::AssetBundleRef>& bundle) override;

 private:
  void fill_kinds();

  PalvoCore& core_;
  // The cached payment methods the fold reads; only the draining thread
  // (under the drain lock) touches them.
  std::vector<ledger::Method> fold_methods_;
  // The command kinds whose follow-ups belong to the cart, the tills and
  // attendance; filled once by the constructor, read-only afterwards.
  queue::KindTable kinds_;
  queue::Drainer drainer_;
  std::unique_ptr<sync::LedgerSink> ledger_;
  sync::Puller puller_;
  // Last, so that its worker stops before anything it calls goes away.
  std::unique_ptr<sync::Scheduler> scheduler_;
};

}  // namespace palvo
