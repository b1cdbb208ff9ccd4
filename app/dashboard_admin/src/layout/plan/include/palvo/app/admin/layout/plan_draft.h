#pragma once
// The plan being edited, with its undo history, the saved plan and version the
// edits start from (the expected version of the next save) and the latest plan
// and version the service has reported.
//
// An unedited plan follows the service's latest plan. Edits are never
// overwritten: when someone else's newer version arrives the edits stay and
// `overtaken` asks the user what to do. That also holds when the user has
// undone back to the saved plan: the history is kept and the draft does not
// jump to the other version on its own (only discard() moves it there).

#include "palvo/app/admin/layout/plan_model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace palvo::app::admin::layout {

inline constexpr size_t kUndoDepth = 100;

template <typename T>
struct UndoHistory {
  std::vector<T> past;    // oldest first
  std::vector<T> future;  // next redo first
};

template <typename T>
UndoHistory<T> push_history(const UndoHistory<T>& h, T item) {
  UndoHistory<T> out;
  out.past = h.past;
  out.past.push_back(std::move(item));
  if (out.past.size() > kUndoDepth) out.past.erase(out.past.begin(), out.past.end() - kUndoDepth);
  return out;
}

template <typename T>
std::optional<std::pair<UndoHistory<T>, T>> apply_undo(const UndoHistory<T>& h, T current) {
  if (h.past.empty()) return std::nullopt;
  UndoHistory<T> out;
  out.past.assign(h.past.begin(), h.past.end() - 1);
  out.future.reserve(h.future.size() + 1);
  out.future.push_back(std::move(current));
  out.future.insert(out.future.end(), h.future.begin(), h.future.end());
  return std::make_pair(std::move(out), h.past.back());
}

template <typename T>
std::optional<std::pair<UndoHistory<T>, T>> apply_redo(const UndoHistory<T>& h, T current) {
  if (h.future.empty()) return std::nullopt;
  UndoHistory<T> out;
  out.past = h.past;
  out.past.push_back(std::move(current));
  out.future.assign(h.future.begin() + 1, h.future.end());
  return std::make_pair(std::move(out), h.future.front());
}

struct PlanBase {
  PlanPtr plan;
  int64_t version = 0;
};

using PlanEdit = std::function<PlanPtr(const PlanPtr&)>;

class PlanDraft {
 public:
  using Listener = std::function<void()>;
  void set_listener(Listener listener) { listener_ = std::move(listener); }

  const PlanPtr& plan() const { return plan_; }
  const std::optional<PlanBase>& base() const { return base_; }
  const UndoHistory<PlanPtr>& history() const { return history_; }
  const PlanPtr& server() const { return server_; }
  std::optional<int64_t> server_version() const { return server_version_; }

  bool dirty() const;
  // Another version has arrived while this draft holds edits or a history.
  bool overtaken() const;
  bool can_undo() const { return !history_.past.empty(); }
  bool can_redo() const { return !history_.future.empty(); }

  // One undo step, unless the edit answers its input object.
  void change(const PlanEdit& edit);
  void undo();
  void redo();
  // Records the plan before a drag as one undo step; live() moves without steps.
  void begin_gesture();
  void live(const PlanEdit& edit);
  void replace(PlanPtr plan);
  // A freshly saved plan and version become the base; the history empties.
  void adopt(PlanPtr plan, int64_t version);
  void receive(PlanPtr plan, int64_t version);
  // Drops every edit and the history; shows the service's latest plan.
  void discard();

 private:
  void set(PlanPtr plan);
  void follow();
  void notify() const {
    if (listener_) listener_();
  }

  PlanPtr plan_;
  std::optional<PlanBase> base_;
  UndoHistory<PlanPtr> history_;
  PlanPtr server_;
  std::optional<int64_t> server_version_;
  Listener listener_;
};

}  // namespace palvo::app::admin::layout
