/*
 * Keeps moved, resized and turned tables as an overlay over the last synced tables and sends the
 * changed ones to the service. A change, an undo or a redo lands in the overlay, marks its ids
 * dirty and restarts the one timer; when that fires, save() turns the dirty ids into a single
 * request, and the answer refreshes the version tokens sent with the next one. begin_gesture() has
 * to run before set_geo(), because it stores the overlay as it was before the change. A change to
 * a table can only be saved once sync_tables() has supplied that table.
 */
#include "floor_geometry.h"

#include "palvo/api/api_model.h"

#include <algorithm>

namespace palvo::app::people {

const char* save_state_name(FloorSaveState s) {
  switch (s) {
    case FloorSaveState::pending: return "pending";
    case FloorSaveState::saving: return "saving";
    case FloorSaveState::saved: return "saved";
    case FloorSaveState::conflict: return "conflict";
    case FloorSaveState::error: return "error";
    case FloorSaveState::idle: break;
  }
  return "idle";
}

FloorGeometry::FloorGeometry(Clock& clock, std::string branch_id, FailedFn failed, std::function<void()> saved,
                             SaveFn save, std::function<void(std::exception_ptr)> late_failure)
    : clock_(clock),
      branch_(std::move(branch_id)),
      failed_(std::move(failed)),
      saved_(std::move(saved)),
      save_fn_(std::move(save)),
      late_failure_(std::move(late_failure)) {}

FloorGeometry::~FloorGeometry() {
  timer_.cancel();
  *alive_ = false;
}

GeoItem FloorGeometry::geo_of(const api::FloorTable& t) const {
  const auto it = overlay_.find(t.id);
  return it != overlay_.end() ? it->second : geo_of_table(t);
}

void FloorGeometry::mark_dirty(const std::string& id) {
  if (std::find(dirty_.begin(), dirty_.end(), id) == dirty_.end()) dirty_.push_back(id);
}

void FloorGeometry::set_geo(const std::vector<GeoItem>& items) {
  if (items.empty()) return;
  for (const auto& item : items) {
    if (overlay_.contains(item.id)) continue;
    const auto t = std::find_if(tables_.begin(), tables_.end(), [&](const auto& x) { return x.id == item.id; });
    if (t == tables_.end()) continue;
    // The table's first change: every stored state learns where the service
    // had it, so undoing past this change puts it back there.
    const GeoItem own = geo_of_table(*t);
    // save() skips a dirty id that the overlay lacks. Without this seeding, undoing a table's
    // first move would restore a state without it, nothing would be sent, and the service would
    // keep the moved position. emplace leaves states that already know the table as they are.
    for (auto* list : {&history_.past, &history_.future}) {
      for (auto& state : *list) state.emplace(item.id, own);
    }
  }
  GeoOverlay next = overlay_;
  for (const auto& item : items) next[item.id] = item;
  overlay_ = std::move(next);
  for (const auto& item : items) mark_dirty(item.id);
  schedule();
}

void FloorGeometry::begin_gesture() {
  // As push_history, in place: the store owns its history, so the hundred
  // kept states are not copied on every gesture.
  history_.past.push_back(overlay_);
  if (history_.past.size() > kHistoryCap)
    history_.past.erase(history_.past.begin(), history_.past.end() - static_cast<std::ptrdiff_t>(kHistoryCap));
  // A new gesture starts from the present overlay, so states undone before it can no longer follow
  // on and redo ends here.
  history_.future.clear();
  notify();
}

void FloorGeometry::undo() {
  step(true);
}

void FloorGeometry::redo() {
  step(false);
}

void FloorGeometry::step(bool undo) {
  // As apply_undo and apply_redo, in place.
  auto& source = undo ? history_.past : history_.future;
  if (source.empty()) return;
  GeoOverlay restored;
  if (undo) {
    restored = std::move(source.back());
    source.pop_back();
    // past keeps its nearest state at the back, future at the front. Undo therefore inserts at the
    // front and redo takes from there, which lets a run of undos be redone in reverse order.
    history_.future.insert(history_.future.begin(), overlay_);
  } else {
    restored = std::move(source.front());
    source.erase(source.begin());
    history_.past.push_back(overlay_);
  }
  for (const auto& [id, g] : restored) mark_dirty(id);
  for (const auto& [id, g] : overlay_) mark_dirty(id);
  overlay_ = std::move(restored);
  schedule();
}

void FloorGeometry::schedule() {
  state_ = FloorSaveState::pending;
  timer_.cancel();
  std::weak_ptr<bool> alive = alive_;
  timer_ = clock_.schedule(kSaveDelayMs, [this, alive] {
    if (auto a = alive.lock(); a && *a) save();
  });
  notify();
}

void FloorGeometry::flush() {
  timer_.cancel();
  save();
}

void FloorGeometry::save() {
  if (in_flight_) {
    // One request at a time: this one goes out with the answer's versions.
    again_ = true;
    return;
  }
  std::vector<std::string> taken;
  // Changes made while the request is out collect in a fresh dirty_, and taken remembers what to
  // put back if the request fails.
  taken.swap(dirty_);
  api::SaveLayoutRequest req;
  req.branch_id = branch_;
  std::vector<std::string> sent;
  for (const auto& id : taken) {
    const auto g = overlay_.find(id);
    if (g == overlay_.end()) continue;
    const auto t = std::find_if(tables_.begin(), tables_.end(), [&](const auto& x) { return x.id == id; });
    if (t == tables_.end()) continue;
    api::TablePosition p;
    p.id = id;
    p.section_id = t->section_id;
    if (!t->section_id) p.explicit_nulls.insert("section_id");
    p.pos_x = g->second.x;
    p.pos_y = g->second.y;
    p.width = g->second.w;
    p.height = g->second.h;
    p.rotation = g->second.rot;
    const auto tok = tokens_.find(id);
    // The token from the latest answer wins over the table's own time, since the synced list may
    // have been read before that answer.
    p.expected_updated_at = tok != tokens_.end() ? tok->second : t->updated_at;
    req.tables.push_back(std::move(p));
    sent.push_back(id);
  }
  if (req.tables.empty()) {
    // Only a pending state falls back to idle; a flush with nothing to send leaves saved, conflict
    // or error showing.
    if (state_ == FloorSaveState::pending) state_ = FloorSaveState::idle;
    notify();
    return;
  }
  state_ = FloorSaveState::saving;
  in_flight_ = true;
  notify();
  Future<std::vector<api::FloorTable>> call;
  try {
    call = save_fn_(req);
  } catch (...) {
    // A throw while starting the call becomes a failed future, so in_flight_ is cleared and the
    // ids are put back by the same path as any other failure.
    call = Future<std::vector<api::FloorTable>>::failed(std::current_exception());
  }
  std::weak_ptr<bool> alive = alive_;
  auto late = late_failure_;
  call.on_complete([this, alive, taken, late](const Future<std::vector<api::FloorTable>>& f) {
    const auto a = alive.lock();
    if (!a || !*a) {
      if (f.has_error() && late) late(f.error());
      return;
    }
    in_flight_ = false;
    // A disposed store lets itself go once nothing is left to send.
    std::shared_ptr<FloorGeometry> hold;
    // keep_ may be the last owner. This copy holds the object until the callback returns, so
    // resetting keep_ below does not destroy it in the middle of its own work.
    if (disposed_) hold = keep_;
    if (f.has_error()) {
      // The ids go back, in front of any changed since, to go out with the next save.
      std::vector<std::string> back = taken;
      for (const auto& id : dirty_) {
        if (std::find(back.begin(), back.end(), id) == back.end()) back.push_back(id);
      }
      dirty_ = std::move(back);
      const ApiException* e = as_api_exception(f.error());
      const bool conflict = e != nullptr && e->status() == 409;
      state_ = conflict ? FloorSaveState::conflict : FloorSaveState::error;
      // A failure starts no retry by itself; the ids wait for the next change, undo, redo or
      // flush.
      again_ = false;
      if (!disposed_) {
        if (failed_) failed_(f.error(), conflict);
      } else if (late) {
        late(f.error());
      }
      notify();
      if (disposed_) keep_.reset();
      return;
    }
    // The tokens are stored before the follow-up save() below, which has to carry these versions.
    for (const auto& t : f.get()) tokens_[t.id] = t.updated_at;
    state_ = FloorSaveState::saved;
    if (saved_) saved_();
    notify();
    if (again_ || (disposed_ && !dirty_.empty())) {
      again_ = false;
      save();
    }
    if (disposed_ && !in_flight_) keep_.reset();
  });
}

void FloorGeometry::reload() {
  dirty_.clear();
  overlay_.clear();
  tokens_.clear();
  state_ = FloorSaveState::idle;
  notify();
}

void FloorGeometry::sync_tables(const std::vector<api::FloorTable>& tables) {
  tables_ = tables;
  for (const auto& t : tables_) tokens_.try_emplace(t.id, t.updated_at);
}

void FloorGeometry::dispose() {
  if (disposed_) return;
  disposed_ = true;
  timer_.cancel();
  changed_ = nullptr;
  // Saving comes before keep_ is set, because in_flight_ then tells whether an answer is still to
  // come. With a request already out, this call only sets again_.
  if (!dirty_.empty()) save();
  if (in_flight_) keep_ = weak_from_this().lock();
}

void FloorGeometry::notify() {
  if (!disposed_ && changed_) changed_();
}

}  // namespace palvo::app::people
