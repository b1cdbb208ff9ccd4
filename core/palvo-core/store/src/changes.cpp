/*
 * Fans change notices out to subscribers and maps operation and sync type names to the table names
 * those notices carry. A `TableChanges` shares one channel that holds weak references to the state
 * of its receivers; `emit` turns the names into one sorted set and appends it to the queue of each
 * live receiver, which takes it out with `try_recv`. Queues are bounded, so a slow reader loses
 * its oldest notices and is told how many. The channel and each receiver state have a mutex of
 * their own, and `emit` never holds two of them at once.
 */
#include "palvo/store/changes.h"

#include "palvo/sync.h"

#include <algorithm>

namespace palvo::store {

// The receiver holds the lasting strong reference and the channel only a weak one, so destroying a
// `ChangeReceiver` is all it takes to unsubscribe.
struct ChangeReceiver::State {
  Mutex mutex;
  std::deque<ChangeNotice> queue GUARDED_BY(mutex);
  uint64_t missed GUARDED_BY(mutex) = 0;
};

namespace detail {
struct ChangeChannel {
  mutable Mutex mutex;
  std::vector<std::weak_ptr<ChangeReceiver::State>> receivers GUARDED_BY(mutex);

  // Drops receivers that went away; answers the live ones.
  std::vector<std::shared_ptr<ChangeReceiver::State>> live() REQUIRES(mutex) {
    std::vector<std::shared_ptr<ChangeReceiver::State>> out;
    // Testing and taking the reference are one `lock()` call, so a receiver cannot expire between
    // being judged live and being returned.
    std::erase_if(receivers, [&](const auto& w) {
      auto s = w.lock();
      if (!s) return true;
      out.push_back(std::move(s));
      return false;
    });
    return out;
  }
};
}  // namespace detail

ChangeReceiver::~ChangeReceiver() = default;

// Never blocks. A loss is reported before the queued notices, because what was dropped is older
// than what is still queued, and reporting it resets the count. After kCapacity + 3 emits without
// a read, the first call gives a missed count of 3 with no notice, and the next kCapacity calls
// give the remaining notices.
std::optional<ChangeReceiver::Item> ChangeReceiver::try_recv() {
  MutexLock lock(state_->mutex);
  if (state_->missed > 0) {
    Item item{std::nullopt, state_->missed};
    state_->missed = 0;
    return item;
  }
  if (state_->queue.empty()) return std::nullopt;
  Item item{std::move(state_->queue.front()), 0};
  state_->queue.pop_front();
  return item;
}

TableChanges::TableChanges() : channel_(std::make_shared<detail::ChangeChannel>()) {}
TableChanges::~TableChanges() = default;

namespace {
ChangeNotice sorted_set(ChangeNotice names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}
}  // namespace

// One call makes at most one notice per receiver: {"tills", "orders", "tills"} arrives as
// {"orders", "tills"}, and an empty list sends nothing.
void TableChanges::emit(std::span<const std::string> names) const {
  ChangeNotice set = sorted_set(ChangeNotice(names.begin(), names.end()));
  if (set.empty()) return;
  std::vector<std::shared_ptr<ChangeReceiver::State>> targets;
  {
    // The channel lock covers only the collecting of targets. The strong references keep each
    // state valid while it is filled below, even if its receiver is destroyed meanwhile.
    MutexLock lock(channel_->mutex);
    targets = channel_->live();
  }
  for (auto& r : targets) {
    MutexLock lock(r->mutex);
    if (r->queue.size() >= kCapacity) {
      r->queue.pop_front();
      ++r->missed;
    }
    r->queue.push_back(set);
  }
}

void TableChanges::emit(std::initializer_list<std::string_view> names) const {
  std::vector<std::string> owned(names.begin(), names.end());
  emit(std::span<const std::string>(owned));
}

// A new receiver starts with an empty queue and gets nothing that was emitted before it was
// registered.
std::unique_ptr<ChangeReceiver> TableChanges::subscribe() const {
  auto state = std::make_shared<ChangeReceiver::State>();
  {
    MutexLock lock(channel_->mutex);
    channel_->receivers.push_back(state);
  }
  return std::unique_ptr<ChangeReceiver>(new ChangeReceiver(std::move(state)));
}

// Counting goes through `live()`, so it also removes the expired entries.
size_t TableChanges::receiver_count() const {
  MutexLock lock(channel_->mutex);
  return channel_->live().size();
}

namespace changes {

// Names the tables whose readers should refresh after `op` is queued. "outbox" is in each answer,
// and an op not listed here gives just that: "refund_order" gives outbox, refunds, orders and
// tills. Both the older shift names and the till names are accepted.
std::vector<std::string> tables_for_op(std::string_view op) {
  std::vector<std::string> out{"outbox"};
  auto add = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) out.emplace_back(n);
  };
  if (op == "open_till" || op == "open_shift" || op == "close_till" || op == "close_shift" ||
      op == "spot_report_view") {
    add({"tills"});
  } else if (op == "create_order" || op == "void_order") {
    add({"orders", "tills"});
  } else if (op == "refund_order") {
    add({"refunds", "orders", "tills"});
  } else if (op == "cash_movement") {
    add({"cash_movements", "tills"});
  } else if (op == "record_staff_drink" || op == "attach_customer") {
    add({"orders"});
  } else if (op == "open_ticket" || op == "void_ticket" || op == "ticket_add_round" || op == "void_ticket_line") {
    add({"open_tickets", "floor", "kitchen"});
  } else if (op == "settle_open_ticket") {
    add({"open_tickets", "orders", "tills", "floor"});
  } else if (op == "set_ticket_customer") {
    add({"open_tickets"});
  } else if (op == "hold_table" || op == "swap_tables" || op == "clear_table" || op == "release_table" ||
             op == "create_table_transfer" || op == "cancel_table_transfer" || op == "fulfill_table_transfer") {
    add({"floor"});
  } else if (op == "seat_booking" || op == "no_show_booking") {
    add({"bookings", "floor"});
  } else if (op == "bump_kitchen" || op == "unbump_kitchen") {
    add({"kitchen"});
  } else if (op == "lan_mirror") {
    add({"open_tickets", "kitchen", "floor", "orders", "tills", "cash_movements", "refunds"});
  }
  return out;
}

// Several sync types share one table, and a type not listed here falls through to "catalog", so a
// new type that belongs elsewhere needs its own line.
std::string_view table_for_sync_type(std::string_view t) {
  if (t == "till") return "tills";
  if (t == "order" || t == "staff_drink") return "orders";
  if (t == "refund") return "refunds";
  if (t == "cash_movement") return "cash_movements";
  if (t == "booking") return "bookings";
  if (t == "delivery") return "delivery";
  if (t == "open_ticket") return "open_tickets";
  if (t == "kitchen_ticket") return "kitchen";
  if (t == "floor_table" || t == "floor_section" || t == "table_transfer" || t == "table_occupancy") return "floor";
  if (t == "payment_method" || t == "payment_availability") return "payment_methods";
  return "catalog";
}

}  // namespace changes
}  // namespace palvo::store
