#pragma once
// Change notices of the store: writers name the views of local data they
// touched ("outbox", "orders", "tills", …) and every listener receives one
// notice per write, the names sorted in byte order and each once.
//
// Thread-safety: every member of TableChanges and Receiver may be called from
// any thread. `emit` never blocks on a slow receiver and never takes the
// store's connection lock; writers call it after releasing that lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::store {

using ChangeNotice = std::vector<std::string>;

namespace detail {
struct ChangeChannel;
}

// One listener. Receives every notice sent after it subscribed. When it falls
// more than the channel's capacity behind, the oldest notices are dropped and
// the next read reports how many were missed.
class ChangeReceiver {
 public:
  struct Item {
    std::optional<ChangeNotice> notice;  // none when only a lag is reported
    uint64_t missed = 0;                 // notices dropped before this read
  };
  ~ChangeReceiver();
  ChangeReceiver(const ChangeReceiver&) = delete;
  ChangeReceiver& operator=(const ChangeReceiver&) = delete;

  // The next notice, or none when nothing is waiting. A lag is reported first,
  // on its own, as {none, n}.
  std::optional<Item> try_recv();

  struct State;  // shared with the channel; opaque to users

 private:
  friend class TableChanges;
  explicit ChangeReceiver(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

class TableChanges {
 public:
  static constexpr size_t kCapacity = 512;

  TableChanges();
  ~TableChanges();
  TableChanges(const TableChanges&) = delete;
  TableChanges& operator=(const TableChanges&) = delete;

  // Sorts and de-duplicates the names; sends nothing for an empty set or when
  // no receiver exists. Never fails.
  void emit(std::span<const std::string> names) const;
  void emit(std::initializer_list<std::string_view> names) const;
  void emit(std::string_view name) const { emit({name}); }

  std::unique_ptr<ChangeReceiver> subscribe() const;
  size_t receiver_count() const;

 private:
  std::shared_ptr<detail::ChangeChannel> channel_;
};

namespace changes {
// The views a queued command of this kind changes: "outbox" first, then the
// kind's own names; "outbox" alone for an unknown kind. Exact, case-sensitive.
std::vector<std::string> tables_for_op(std::string_view op_type);
// The view a change-feed row of this type feeds; "catalog" for unknown types.
std::string_view table_for_sync_type(std::string_view row_type);
}  // namespace changes

}  // namespace palvo::store
