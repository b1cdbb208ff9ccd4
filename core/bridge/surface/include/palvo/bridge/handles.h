#pragma once
// Opaque handles: the two kinds of native object that App holds (PalvoBridge,
// OfflineCache) never cross as data, only as ids into one pool per kind.
//
// A pool entry holds the handle's reference count (the holders outside native
// operations: App's wrappers and handles in flight inside argument buffers) and
// one shared pointer to the object's cell. A call that names a handle takes a
// BorrowedHandle, which consumes the reference the sender added for the call
// and gives it back when the call ends, after the object's lock.
//
// Locking: each pool has one process-wide read-write lock, held only for a map
// access (shared for look-ups, exclusive for wrap/increment/decrement/release),
// never while an operation runs; an object is destroyed only after the pool
// lock has been released. Each cell has its own read-write lock that every
// operation takes in shared mode for its whole run (admits up to 2^29 - 1
// holders, far beyond what a process reaches).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "palvo/bridge/codec.h"

namespace palvo::bridge {

// One process-wide lock-order counter for cells of either kind.
uint64_t next_lock_order_key();

template <typename T>
struct OpaqueCell {
  explicit OpaqueCell(std::shared_ptr<T> obj) : object(std::move(obj)), order_key(next_lock_order_key()) {}
  std::shared_ptr<T> object;
  std::shared_mutex lock;
  uint64_t order_key;
};

inline constexpr uint64_t kLastHandleId = 2'147'483'600;

template <typename T>
class HandlePool {
 public:
  static HandlePool& instance() {
    static HandlePool pool;
    return pool;
  }

  // Wraps a new object; the entry starts with the one reference that belongs
  // to the receiver of the result message.
  uint64_t wrap(std::shared_ptr<T> object) {
    auto cell = std::make_shared<OpaqueCell<T>>(std::move(object));
    std::unique_lock lock(mutex_);
    uint64_t id = next_id_;
    next_id_ = next_id_ < kLastHandleId ? next_id_ + 1 : 1;
    auto [it, inserted] = entries_.try_emplace(id, Entry{1, std::move(cell)});
    (void)it;
    if (!inserted) throw BridgePanic("handle id " + std::to_string(id) + " is still in use");
    return id;
  }

  // Shared pointer to the cell of a live handle; the count is not changed.
  std::shared_ptr<OpaqueCell<T>> look_up(uint64_t id) const {
    std::shared_lock lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) {
      throw BridgePanic("called `Option::unwrap()` on a `None` value: no live handle " + std::to_string(id));
    }
    return it->second.cell;
  }

  // Adds one reference; an id the pool does not hold is ignored.
  void increment(uint64_t id) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(id);
    if (it != entries_.end()) ++it->second.count;
  }

  // Gives back one reference; at zero the entry goes and its cell is dropped
  // after the pool lock is released. An unknown id is ignored.
  void decrement(uint64_t id) {
    std::shared_ptr<OpaqueCell<T>> dropped;
    {
      std::unique_lock lock(mutex_);
      auto it = entries_.find(id);
      if (it == entries_.end()) return;
      if (--it->second.count <= 0) {
        dropped = std::move(it->second.cell);
        entries_.erase(it);
      }
    }
  }

  // Observers for tests: the count of an id (-1 when absent), the entries.
  int32_t count_of(uint64_t id) const {
    std::shared_lock lock(mutex_);
    auto it = entries_.find(id);
    return it == entries_.end() ? -1 : it->second.count;
  }
  size_t size() const {
    std::shared_lock lock(mutex_);
    return entries_.size();
  }
  void set_next_id_for_testing(uint64_t id) {
    std::unique_lock lock(mutex_);
    next_id_ = id;
  }

 private:
  struct Entry {
    int32_t count;
    std::shared_ptr<OpaqueCell<T>> cell;
  };
  HandlePool() = default;
  mutable std::shared_mutex mutex_;
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t next_id_ = 1;
};

// A call's hold on one handle reference (consumed from the sender) and on the
// object's cell. Giving it back releases the reference; the object lives on
// while any cell pointer remains, so an operation on an object that App let go
// finishes normally.
template <typename T>
class BorrowedHandle {
 public:
  BorrowedHandle(uint64_t id, std::shared_ptr<OpaqueCell<T>> cell) : id_(id), cell_(std::move(cell)) {}
  BorrowedHandle(BorrowedHandle&& o) noexcept : id_(o.id_), cell_(std::move(o.cell_)) { o.id_ = 0; }
  BorrowedHandle& operator=(BorrowedHandle&&) = delete;
  BorrowedHandle(const BorrowedHandle&) = delete;
  ~BorrowedHandle() {
    if (id_ != 0) HandlePool<T>::instance().decrement(id_);
    cell_.reset();
  }

  // Shared access for the operation's whole run; destroy it before the handle.
  std::shared_lock<std::shared_mutex> lock_shared() const { return std::shared_lock(cell_->lock); }
  T& object() const { return *cell_->object; }
  uint64_t id() const { return id_; }

 private:
  uint64_t id_;
  std::shared_ptr<OpaqueCell<T>> cell_;
};

// Reads a borrowed handle (8-byte id) and looks it up; an id the pool does not
// hold is a panic of the call and leaves the pool unchanged.
template <typename T>
BorrowedHandle<T> take_handle(BridgeReader& r) {
  uint64_t id = 0;
  r.read(id);
  return BorrowedHandle<T>(id, HandlePool<T>::instance().look_up(id));
}

// Writes an owned handle for a result: the 8-byte id and the int32 size hint.
template <typename T>
void write_owned_handle(BridgeWriter& w, std::shared_ptr<T> object) {
  uint64_t id = HandlePool<T>::instance().wrap(std::move(object));
  w.write(id);
  w.write(static_cast<int32_t>(sizeof(OpaqueCell<T>)));
}

}  // namespace palvo::bridge
