#include "palvo/app/design/motion_clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace palvo::design {
namespace {

// One timer for every running clock (all on the GUI thread), so that the
// motion of several items lands in one frame; it runs only while a clock does.
class MotionTicker final : public QObject {
 public:
  static MotionTicker& instance() {
    if (!held()) held() = new MotionTicker(QCoreApplication::instance());
    return *held();
  }
  // None once the application (its owner) has gone.
  static MotionTicker* existing() { return held().data(); }

  qint64 now_ms() const { return since_.elapsed(); }

  void add(MotionClock* clock) {
    if (std::find(clocks_.begin(), clocks_.end(), clock) == clocks_.end()) clocks_.emplace_back(clock);
    if (!timer_.isActive()) timer_.start();
  }
  void remove(MotionClock* clock) {
    clocks_.erase(std::remove_if(clocks_.begin(), clocks_.end(),
                                 [clock](const QPointer<MotionClock>& c) { return c.isNull() || c == clock; }),
                  clocks_.end());
    if (clocks_.empty()) timer_.stop();
  }

 private:
  explicit MotionTicker(QObject* parent) : QObject(parent) {
    since_.start();
    timer_.setInterval(MotionClock::kTickMs);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &MotionTicker::tick);
  }

  void tick() {
    const qint64 now = now_ms();
    // A phase change may stop (or delete) another clock: walk a copy.
    const auto clocks = clocks_;
    for (const auto& clock : clocks) {
      if (clock && clock->running()) clock->advance(now);
    }
  }

  static QPointer<MotionTicker>& held() {
    // Owned by the application, so its timer goes while the event loop is there.
    static QPointer<MotionTicker> ticker;
    return ticker;
  }

  QElapsedTimer since_;
  QTimer timer_;
  std::vector<QPointer<MotionClock>> clocks_;
};

}  // namespace

MotionClock::MotionClock(QObject* parent) : QObject(parent) {}

MotionClock::~MotionClock() {
  if (MotionTicker* ticker = MotionTicker::existing()) ticker->remove(this);
}

void MotionClock::setPeriod(int ms) {
  ms = std::max(1, ms);
  if (ms == period_) return;
  period_ = ms;
  emit periodChanged();
}

void MotionClock::setRunning(bool on) {
  if (on == running_) return;
  running_ = on;
  MotionTicker& ticker = MotionTicker::instance();
  if (on) {
    last_ms_ = ticker.now_ms();
    ticker.add(this);
  } else {
    ticker.remove(this);
  }
  emit runningChanged();
}

void MotionClock::advance(qint64 now_ms) {
  elapsed_ms_ += std::max<qint64>(0, now_ms - last_ms_);
  last_ms_ = now_ms;
  const qreal phase = static_cast<qreal>(elapsed_ms_ % period_) / period_;
  if (phase == phase_) return;
  phase_ = phase;
  emit phaseChanged();
}

}  // namespace palvo::design
