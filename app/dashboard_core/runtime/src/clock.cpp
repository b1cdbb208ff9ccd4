/*
 * Supplies the time and one-shot timers, either from Qt with an optional shift read from the
 * environment, or from a hand-driven clock that moves only in advance(). In both, a timer and its
 * handle share a live flag, which is cleared before the callback runs so that a timer fires at
 * most once.
 */
#include "palvo/app/state/clock.h"

#include <QDateTime>
#include <QTimer>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace palvo::app {

namespace {
int64_t shift_ms() {
  static const int64_t shift = [] {
    const char* text = std::getenv(SystemClock::kShiftVariable);
    if (text == nullptr) return int64_t{0};
    int64_t value = 0;
    const char* end = text + std::strlen(text);
    // The whole text must be a number: "1500" shifts by 1500 ms, while "1500ms" stops early and
    // gives 0.
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end ? value : int64_t{0};
  }();
  return shift;
}
}  // namespace

int64_t SystemClock::now_ms() const {
  return QDateTime::currentMSecsSinceEpoch() + shift_ms();
}

TimerHandle SystemClock::schedule(int64_t delay_ms, std::function<void()> callback) {
  auto live = std::make_shared<bool>(true);
  const int delay = static_cast<int>(std::clamp<int64_t>(delay_ms, 0, INT32_MAX));
  QTimer::singleShot(delay, Qt::PreciseTimer, [live, callback = std::move(callback)] {
    if (!*live) return;
    *live = false;
    callback();
  });
  return TimerHandle(live);
}

TimerHandle ManualClock::schedule(int64_t delay_ms, std::function<void()> callback) {
  auto live = std::make_shared<bool>(true);
  // The sequence number keeps timers due at the same millisecond in the order they were scheduled.
  timers_.emplace(std::make_pair(now_ + std::max<int64_t>(delay_ms, 0), seq_++), Entry{live, std::move(callback)});
  return TimerHandle(live);
}

void ManualClock::advance(int64_t ms) {
  const int64_t target = now_ + std::max<int64_t>(ms, 0);
  while (!timers_.empty() && timers_.begin()->first.first <= target) {
    auto node = timers_.extract(timers_.begin());
    // The callback sees its own due time as now, so what it schedules counts from there and still
    // fires in this loop if due by the target.
    now_ = std::max(now_, node.key().first);
    if (!*node.mapped().live) continue;
    *node.mapped().live = false;
    node.mapped().callback();
  }
  now_ = target;
}

size_t ManualClock::pending_count() const {
  size_t n = 0;
  for (const auto& [key, entry] : timers_) n += *entry.live ? 1 : 0;
  return n;
}

int64_t ManualClock::next_due() const {
  for (const auto& [key, entry] : timers_) {
    if (*entry.live) return key.first;
  }
  return -1;
}

}  // namespace palvo::app
