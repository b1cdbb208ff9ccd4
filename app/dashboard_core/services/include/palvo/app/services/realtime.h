#pragma once
// Live updates: one event stream per branch in scope, turned into API path
// prefixes to invalidate; each query watches a counter for its own path.

#include "palvo/app/services/core_transport.h"
#include "palvo/app/state/clock.h"
#include "palvo/app/state/container.h"
#include "palvo/app/state/stream.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app {

// The path prefixes an event kind invalidates (first matching rule wins).
std::vector<std::string> invalidations_for(const std::string& event_kind);

class RealtimeBus {
 public:
  // Broadcasts the frame's invalidations (when any), then the frame.
  void dispatch(const RealtimeFrame& frame);
  void invalidate(const std::vector<std::string>& prefixes) { invalidations_.add(prefixes); }
  Broadcast<std::vector<std::string>>& invalidations() { return invalidations_; }
  Broadcast<RealtimeFrame>& frames() { return frames_; }
  void dispose() {
    frames_.close();
    invalidations_.close();
  }

 private:
  Broadcast<RealtimeFrame> frames_;
  Broadcast<std::vector<std::string>> invalidations_;
};

// The counter of one API path (family key): rises when an invalidated prefix covers the path.
class EpochNotifier final : public Notifier<int> {
 public:
  int build(Ref& ref) override;
};

// One live connection for one branch, reconnecting after 1, 2, 5, 10, 30, 30… s.
class BranchRealtime : public std::enable_shared_from_this<BranchRealtime> {
 public:
  BranchRealtime(std::shared_ptr<RealtimeGateway> gateway, std::string branch_id, std::shared_ptr<RealtimeBus> bus,
                 Clock& clock)
      : gateway_(std::move(gateway)), branch_id_(std::move(branch_id)), bus_(std::move(bus)), clock_(&clock) {}
  static constexpr std::array<int64_t, 5> kReconnectDelaysMs = {1000, 2000, 5000, 10000, 30000};

  void start();
  void stop();
  void hold();
  void release();

  const std::string& branch_id() const { return branch_id_; }
  bool stopped() const { return stopped_; }
  int holds() const { return holds_; }
  int attempt() const { return attempt_; }
  const std::optional<std::string>& last_event_id() const { return last_event_id_; }
  bool subscribed() const { return static_cast<bool>(subscription_); }

 private:
  void connect(uint64_t generation);
  void schedule_reconnect(uint64_t generation);
  std::shared_ptr<RealtimeGateway> gateway_;
  std::string branch_id_;
  std::shared_ptr<RealtimeBus> bus_;
  Clock* clock_;
  int attempt_ = 0;
  bool stopped_ = false;
  uint64_t generation_ = 0;
  TimerHandle retry_;
  Subscription subscription_;
  std::optional<std::string> last_event_id_;
  int holds_ = 0;
};

// The connection of the branch in scope, or none without a session or branch.
extern Provider<std::shared_ptr<BranchRealtime>> branchRealtimeProvider;

}  // namespace palvo::app
