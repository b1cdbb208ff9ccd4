#pragma once
// The floor editor's geometry store: an overlay of changed table geometry over
// the tables the service gave, its undo history (one step per gesture), and
// the saving of changed tables 600 ms after the last change. Saves go out one
// at a time: a change while a save is under way waits for its answer, so each
// request carries the versions the previous one brought back and no save
// races another into the service's conflict.

#include "floor_util.h"
#include "palvo/app/state/clock.h"
#include "palvo/app/state/future.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace palvo::app::people {

enum class FloorSaveState { idle, pending, saving, saved, conflict, error };
const char* save_state_name(FloorSaveState s);

class FloorGeometry : public std::enable_shared_from_this<FloorGeometry> {
 public:
  using SaveFn = std::function<Future<std::vector<api::FloorTable>>(const api::SaveLayoutRequest&)>;
  using FailedFn = std::function<void(std::exception_ptr, bool conflict)>;
  static constexpr int64_t kSaveDelayMs = 600;

  // `failed` and `saved` serve the open page; `late_failure` reports a save
  // that failed after the page closed (it must not capture the page).
  FloorGeometry(Clock& clock, std::string branch_id, FailedFn failed, std::function<void()> saved, SaveFn save,
                std::function<void(std::exception_ptr)> late_failure = {});
  ~FloorGeometry();
  FloorGeometry(const FloorGeometry&) = delete;
  FloorGeometry& operator=(const FloorGeometry&) = delete;

  void set_listener(std::function<void()> changed) { changed_ = std::move(changed); }

  GeoItem geo_of(const api::FloorTable& t) const;
  void set_geo(const std::vector<GeoItem>& items);
  void begin_gesture();
  void undo();
  void redo();
  bool can_undo() const { return !history_.past.empty(); }
  bool can_redo() const { return !history_.future.empty(); }
  void flush();
  void reload();
  void sync_tables(const std::vector<api::FloorTable>& tables);
  void adopt_token(const std::string& id, api::DateTime at) { tokens_[id] = at; }
  // Sends what waits and stops notifying; a save under way or started here
  // still ends (a store held by a shared pointer keeps itself until then).
  void dispose();

  FloorSaveState save_state() const { return state_; }
  const GeoOverlay& overlay() const { return overlay_; }
  const UndoHistory& history() const { return history_; }
  const std::vector<std::string>& dirty() const { return dirty_; }
  bool save_in_flight() const { return in_flight_; }

 private:
  void schedule();
  void save();
  void notify();
  void step(bool undo);
  void mark_dirty(const std::string& id);

  Clock& clock_;
  std::string branch_;
  FailedFn failed_;
  std::function<void()> saved_;
  SaveFn save_fn_;
  std::function<void(std::exception_ptr)> late_failure_;
  std::function<void()> changed_;
  std::vector<api::FloorTable> tables_;
  GeoOverlay overlay_;
  UndoHistory history_;
  FloorSaveState state_ = FloorSaveState::idle;
  std::map<std::string, api::DateTime> tokens_;
  std::vector<std::string> dirty_;
  TimerHandle timer_;
  bool in_flight_ = false;
  bool again_ = false;  // a save was asked for while one was under way
  bool disposed_ = false;
  std::shared_ptr<FloorGeometry> keep_;  // set by dispose() while saves remain
  // Lets an answer that arrives after the store is gone do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace palvo::app::people
