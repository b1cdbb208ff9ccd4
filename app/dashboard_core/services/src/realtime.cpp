/*
 * Turns server events into rebuilds of the data they touch, over a live stream for the branch in
 * scope. A frame from the stream goes through RealtimeBus::dispatch, which publishes path prefixes
 * and then the frame itself; an EpochNotifier whose path starts with one of the prefixes raises
 * its counter for whoever watches it. BranchRealtime opens the stream, reconnects when it fails or
 * ends, and uses generation_ as the shared guard: stop() raises it, and a callback carrying an
 * older number does nothing.
 */
#include "palvo/app/services/realtime.h"

#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"

namespace palvo::app {

namespace {
bool starts_with(const std::string& s, const char* p) {
  return s.rfind(p, 0) == 0;
}
}  // namespace

std::vector<std::string> invalidations_for(const std::string& kind) {
  if (kind == "resync") return {"/"};
  if (starts_with(kind, "booking.")) return {"/bookings", "/floor"};
  if (starts_with(kind, "floor.") || starts_with(kind, "table.") || starts_with(kind, "transfer.")) return {"/floor"};
  // Has to stay above the "ticket." test, which also matches this kind and would put /open-tickets
  // first.
  if (kind == "ticket.table_changed") return {"/floor", "/open-tickets"};
  if (starts_with(kind, "ticket.")) return {"/open-tickets", "/floor"};
  if (starts_with(kind, "delivery.")) return {"/delivery-orders"};
  if (starts_with(kind, "kitchen.")) return {"/kitchen"};
  if (starts_with(kind, "till.")) return {"/tills", "/reports"};
  if (kind == "payment_methods.availability_changed") return {"/payment-methods"};
  if (kind == "branch.settings_changed") return {"/branches"};
  if (kind == "branch.plan_changed") return {"/branch-plan", "/kitchen"};
  return {};
}

// A kind without a mapping, for which the prefixes are empty, still reaches the frame listeners.
void RealtimeBus::dispatch(const RealtimeFrame& frame) {
  auto prefixes = invalidations_for(frame.event);
  if (!prefixes.empty()) invalidations_.add(prefixes);
  frames_.add(frame);
}

// The key is the path being watched. With path /floor/12 a booking event brings /bookings and
// /floor: the second matches and the counter goes up once, since the loop returns at the first
// hit. A resync sends /, which matches any path that begins with a slash.
int EpochNotifier::build(Ref& ref) {
  auto bus = ref.watch(realtimeBusProvider);
  const std::string path = ref.key();
  ref.keep(bus->invalidations().listen([this, path](const std::vector<std::string>& prefixes) {
    for (const auto& p : prefixes) {
      if (path.rfind(p, 0) == 0) {
        set_state(state() + 1);
        return;
      }
    }
  }));
  return 0;
}

void BranchRealtime::start() {
  connect(generation_);
}

// Cancelling alone does not cover an open that is still under way: its completion finds the newer
// generation and drops the stream it was given.
void BranchRealtime::stop() {
  stopped_ = true;
  ++generation_;
  retry_.cancel();
  subscription_.cancel();
  subscription_ = Subscription();
}

// Only a stopped object is started again; further holds just count. The attempt count returns to 0
// so that retries begin with the first delay.
void BranchRealtime::hold() {
  ++holds_;
  if (stopped_) {
    stopped_ = false;
    attempt_ = 0;
    start();
  }
}

void BranchRealtime::release() {
  --holds_;
  if (holds_ <= 0) {
    holds_ = 0;
    stop();
  }
}

void BranchRealtime::connect(uint64_t generation) {
  if (generation != generation_) return;
  std::weak_ptr<BranchRealtime> weak = weak_from_this();
  Future<Stream<RealtimeFrame>> opened;
  try {
    opened = gateway_->connect(branch_id_, last_event_id_, kRealtimeTopics);
  } catch (...) {
    opened = Future<Stream<RealtimeFrame>>::failed(std::current_exception());
  }
  opened.on_complete([weak, generation](const Future<Stream<RealtimeFrame>>& done) {
    auto self = weak.lock();
    if (!self || generation != self->generation_) return;
    if (done.has_error()) return self->schedule_reconnect(generation);  // not reported anywhere
    self->attempt_ = 0;
    auto ended = [weak, generation] {
      auto s = weak.lock();
      if (!s || generation != s->generation_) return;
      s->subscription_ = Subscription();
      s->schedule_reconnect(generation);
    };
    self->subscription_ = done.get().listen(
        [weak, generation](const RealtimeFrame& frame) {
          auto s = weak.lock();
          if (!s || generation != s->generation_) return;
          // A frame without an id leaves the last known one in place, and the next connect passes
          // that one to the gateway.
          if (frame.id) s->last_event_id_ = frame.id;
          s->bus_->dispatch(frame);
        },
        [weak, ended](std::exception_ptr) {
          // The subscription ends on the first error.
          if (auto s = weak.lock()) s->subscription_.cancel();
          ended();
        },
        ended);
  });
}

void BranchRealtime::schedule_reconnect(uint64_t generation) {
  if (generation != generation_) return;
  // The index is the number of reconnects scheduled since the last successful open, capped at 4:
  // the first retry uses entry 0, the fifth and later ones entry 4.
  const auto delay = kReconnectDelaysMs[static_cast<size_t>(std::min(attempt_, 4))];
  ++attempt_;
  std::weak_ptr<BranchRealtime> weak = weak_from_this();
  retry_ = clock_->schedule(delay, [weak, generation] {
    if (auto s = weak.lock()) s->connect(generation);
  });
}

namespace {
// The scope's branch alone, so that a change of period does not reconnect.
Provider<std::optional<std::string>> scopeBranchIdProvider("scopeBranchIdProvider",
                                                           [](Ref& ref) { return ref.watch(scopeProvider).branch_id; });
}  // namespace

Provider<std::shared_ptr<BranchRealtime>> branchRealtimeProvider("branchRealtimeProvider",
                                                                 [](Ref& ref) -> std::shared_ptr<BranchRealtime> {
                                                                   auto session = ref.watch(currentSessionProvider);
                                                                   const auto branch = ref.watch(scopeBranchIdProvider);
                                                                   if (!session || !branch) return nullptr;
                                                                   auto gateway = ref.watch(realtimeGatewayProvider);
                                                                   auto bus = ref.watch(realtimeBusProvider);
                                                                   auto live = std::make_shared<BranchRealtime>(
                                                                       gateway, *branch, bus, ref.clock());
                                                                   // start() relies on weak_from_this(), so the object
                                                                   // must already be owned by a shared_ptr here.
                                                                   live->start();
                                                                   ref.on_dispose([live] { live->stop(); });
                                                                   return live;
                                                                 });

}  // namespace palvo::app
