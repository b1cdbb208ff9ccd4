/*
 * Works out where a popover stands beside its trigger and keeps the list of toasts on show. A
 * caller passes one query to placePopover for width, left edge and room, then hands that result
 * with the content height to popoverTop for the vertical side. The toast layer holds entries
 * newest first, each with its own timer, and calls its change callback after an addition, update
 * or removal.
 */
#include "palvo/app/kit/kit_overlay.h"

#include <algorithm>

namespace palvo::kit {

PopoverPlace placePopover(const PopoverQuery& q) {
  PopoverPlace p;
  double w = q.width.value_or(288);
  if (q.atLeastTriggerWidth) w = std::max(w, q.trigger.width());
  w = std::min(w, q.window.width() - 32);
  p.width = std::max(0.0, w);
  const QRectF o = q.overlay.isEmpty() ? QRectF(QPointF(0, 0), q.window) : q.overlay;
  const double topLimit = std::max(o.top(), q.safeTop);
  const double bottomLimit = std::min(o.bottom(), q.window.height() - q.safeBottom);
  // Of these 16, popoverTop spends 8 as the gap to the trigger, so content that just fits ends 8
  // short of the limit.
  p.spaceAbove = q.trigger.top() - topLimit - 16;
  p.spaceBelow = bottomLimit - q.trigger.bottom() - 16;
  p.heightLimit = std::max(120.0, std::min(q.maxHeight, std::max(p.spaceAbove, p.spaceBelow)));
  double x = 0;
  // Start means left in left-to-right and right in right-to-left; End is the reverse.
  const bool atLeft = (q.align == PopoverAlign::Start) != q.rightToLeft;
  if (q.align == PopoverAlign::Center) x = q.trigger.center().x() - p.width / 2;
  else if (atLeft) x = q.trigger.left();
  else x = q.trigger.right() - p.width;
  // The inner max keeps the upper bound from falling below 16, which std::clamp requires.
  p.x = std::clamp(x, 16.0, std::max(16.0, q.window.width() - 16 - p.width));
  return p;
}

double popoverTop(const PopoverQuery& q, const PopoverPlace& p, double c) {
  bool above = false;
  // Below wins whenever the content fits there. With 150 below and 250 above, a height of 200 goes
  // above; 300 fits neither and takes the larger side, a tie staying below.
  if (c > p.spaceBelow) {
    if (c <= p.spaceAbove) above = true;
    else above = p.spaceAbove > p.spaceBelow;
  }
  return above ? q.trigger.top() - 8 - c : q.trigger.bottom() + 8;
}

double sidePanelWidth(double asked, double windowWidth) { return std::min(asked, windowWidth * 0.9); }

ToastLayer::~ToastLayer() {
  *alive_ = false;
  for (auto& e : entries_) e.timer.cancel();
}

uint64_t ToastLayer::show(ToastKind kind, const QString& title, const QString& description,
                          std::optional<int64_t> durationMs, const QString& actionLabel,
                          std::function<void()> action) {
  ToastEntry e;
  e.id = next_id_++;
  e.kind = kind;
  e.title = title;
  e.description = description;
  e.actionLabel = actionLabel;
  e.action = std::move(action);
  entries_.insert(entries_.begin(), std::move(e));
  while (static_cast<int>(entries_.size()) > kMaxToasts) {
    entries_.back().timer.cancel();
    entries_.pop_back();
  }
  // A loading toast gets no timer, even when a duration was passed.
  arm(entries_.front(), kind == ToastKind::Loading ? std::nullopt : std::optional<int64_t>(durationMs.value_or(kDefaultMs)));
  notify();
  return entries_.front().id;
}

void ToastLayer::arm(ToastEntry& entry, std::optional<int64_t> durationMs) {
  entry.timer.cancel();
  entry.timer = {};
  if (!durationMs) return;
  // The callback holds the id, not the entry, because insertions and erasures move entries within
  // the list.
  const uint64_t id = entry.id;
  std::weak_ptr<bool> alive = alive_;
  entry.timer = clock_->schedule(*durationMs, [this, id, alive] {
    if (auto a = alive.lock(); a && *a) dismiss(id);
  });
}

bool ToastLayer::update(uint64_t id, ToastKind kind, const QString& title) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ToastEntry& e) { return e.id == id; });
  if (it == entries_.end()) return false;
  it->kind = kind;
  it->title = title;
  it->description.clear();
  arm(*it, kind == ToastKind::Loading ? std::nullopt : std::optional<int64_t>(kDefaultMs));
  notify();
  return true;
}

void ToastLayer::dismiss(uint64_t id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ToastEntry& e) { return e.id == id; });
  if (it == entries_.end()) return;
  it->timer.cancel();
  entries_.erase(it);
  notify();
}

void ToastLayer::activate(uint64_t id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ToastEntry& e) { return e.id == id; });
  if (it == entries_.end()) return;
  // Copied first, since the action may itself change the list and invalidate the iterator; dismiss
  // then searches by id again.
  auto action = it->action;
  if (action) action();
  dismiss(id);
}

void ToastLayer::notify() {
  if (changed) changed();
}

}  // namespace palvo::kit
