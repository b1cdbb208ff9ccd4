#pragma once
// The clock of slow, endless motion: a mark's orbit and pulse, a panel's
// turning rings. Such motion moves about a pixel in an eighth of a second
// (the sidebar mark's satellite, the sign-in orbit's outer pills), yet an
// animation on the display's clock would draw the whole window again at the
// display's rate, and without a graphics card that is cores' worth of work
// for a still page. A `MotionClock` instead moves its phase on one shared
// ticker, eight times a second, so every slow motion in the program steps
// about a pixel at a time, all of it in the same frame: a window with such
// motion draws eight frames a second at most.
//
//   MotionClock { id: orbit; period: 8000; running: mark.visible && !Theme.reducedMotion }
//   BrandMarkFace { orbit: orbit.phase }
//
// Stopped, it holds its phase; started again, it goes on from there.

#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace palvo::design {

class MotionClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Milliseconds of one round of the phase from 0 to 1.
  Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
  Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
  // 0 up to 1, then from 0 again.
  Q_PROPERTY(qreal phase READ phase NOTIFY phaseChanged)

 public:
  // The shared ticker's interval: eight steps a second.
  static constexpr int kTickMs = 125;

  explicit MotionClock(QObject* parent = nullptr);
  ~MotionClock() override;

  int period() const { return period_; }
  void setPeriod(int ms);
  bool running() const { return running_; }
  void setRunning(bool on);
  qreal phase() const { return phase_; }

  // The ticker's turn: the phase moved on by the time since the last one.
  void advance(qint64 now_ms);

 signals:
  void periodChanged();
  void runningChanged();
  void phaseChanged();

 private:
  int period_ = 1000;
  bool running_ = false;
  qint64 elapsed_ms_ = 0;  // time run, stops included as no time
  qint64 last_ms_ = 0;     // the ticker's time of the last advance
  qreal phase_ = 0;
};

}  // namespace palvo::design
