#pragma once
// The overlays' logic: where a popover panel goes, the side panel's width,
// and the toast layer (newest first, at most three, timers from an injected
// clock). UI thread only for the toast layer; the rest is pure.

#include "palvo/app/state/clock.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace palvo::kit {

enum class PopoverAlign { Start, Center, End };

struct PopoverQuery {
  QRectF trigger;          // in window coordinates
  QSizeF window;
  QRectF overlay;          // the hosting overlay (the window when unknown)
  double safeTop = 0;
  double safeBottom = 0;   // the larger of the safe inset and the keyboard
  std::optional<double> width;  // 288 when none
  bool atLeastTriggerWidth = false;
  PopoverAlign align = PopoverAlign::Start;
  bool rightToLeft = false;
  double maxHeight = std::numeric_limits<double>::infinity();
};
struct PopoverPlace {
  double x = 0;
  double width = 0;
  double heightLimit = 0;
  double spaceAbove = 0;
  double spaceBelow = 0;
};
PopoverPlace placePopover(const PopoverQuery& query);
// Top of a panel of height `contentHeight`: above the trigger when it does not
// fit below and either fits above or has more room there.
double popoverTop(const PopoverQuery& query, const PopoverPlace& place, double contentHeight);

// The side panel: the asked width, never wider than 90 % of the window.
double sidePanelWidth(double asked, double windowWidth);

enum class ToastKind { Message, Success, Info, Warning, Error, Loading };

struct ToastEntry {
  uint64_t id = 0;
  ToastKind kind = ToastKind::Message;
  QString title;
  QString description;
  QString actionLabel;
  std::function<void()> action;
  app::TimerHandle timer;
};

// The toasts of one overlay, newest first. A loading toast has no timer; any
// other closes after its duration (4 s unless given), and an update re-arms it
// for 4 s. `changed` runs after every change (the view repaints).
class ToastLayer {
 public:
  static constexpr int kMaxToasts = 3;
  static constexpr int64_t kDefaultMs = 4000;

  explicit ToastLayer(std::shared_ptr<app::Clock> clock) : clock_(std::move(clock)) {}
  ~ToastLayer();
  ToastLayer(const ToastLayer&) = delete;
  ToastLayer& operator=(const ToastLayer&) = delete;

  uint64_t show(ToastKind kind, const QString& title, const QString& description = {},
                std::optional<int64_t> durationMs = std::nullopt, const QString& actionLabel = {},
                std::function<void()> action = {});
  // Kind and title changed, description cleared, timer re-armed; false when gone.
  bool update(uint64_t id, ToastKind kind, const QString& title);
  // Removes the toast at once; nothing when it is already gone.
  void dismiss(uint64_t id);
  // Runs the toast's action, then removes it.
  void activate(uint64_t id);

  const std::vector<ToastEntry>& entries() const { return entries_; }
  std::function<void()> changed;

 private:
  void arm(ToastEntry& entry, std::optional<int64_t> durationMs);
  void notify();

  std::shared_ptr<app::Clock> clock_;
  std::vector<ToastEntry> entries_;
  uint64_t next_id_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace palvo::kit
