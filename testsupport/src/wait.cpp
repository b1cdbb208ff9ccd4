#include "palvo/testing/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <ctime>

namespace palvo::testing {

namespace {

// Runs the event loop for about `span`: a turn that found nothing to do
// yields the core for a moment rather than turning again at once, so that a
// wait does not spin on a core the tests running beside it need. The moment
// starts at half a millisecond, so that what a short wait waits for
// (another thread's reply, a timer) is taken at once, and doubles with each
// idle turn in a row up to 4 ms: a wait of seconds (a press that must send
// nothing) then looks 250 times a second rather than 2,000. `idle` carries
// the moment from one call to the next of one wait.
void run_events_for(std::chrono::nanoseconds span, std::chrono::microseconds& idle) {
  using namespace std::chrono_literals;
  const QDeadlineTimer until(span, Qt::PreciseTimer);
  QElapsedTimer turn;
  do {
    turn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (turn.nsecsElapsed() < 100'000) {
      QThread::usleep(static_cast<unsigned long>(idle.count()));
      idle = std::min<std::chrono::microseconds>(idle * 2, 4ms);
    } else {
      idle = 500us;
    }
  } while (!until.hasExpired());
}

// The processor time of the whole process (every thread: the program's, the
// demo service's, the native core's).
std::chrono::nanoseconds process_cpu_time() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace

bool wait_while_working(const std::function<bool()>& done, const std::function<bool()>& working,
                        std::chrono::milliseconds idle_limit, std::chrono::milliseconds cap) {
  using namespace std::chrono_literals;
  QElapsedTimer wall;
  wall.start();
  QElapsedTimer asked;
  std::chrono::microseconds idle_sleep = 500us;
  std::chrono::nanoseconds idle{0};
  // The stretch being measured: whether it was work is decided at its end,
  // once it is long enough for the processor time to say.
  std::chrono::nanoseconds stretch_from(wall.nsecsElapsed());
  std::chrono::nanoseconds cpu_from = process_cpu_time();
  bool worked = false;
  for (;;) {
    asked.start();
    if (done()) return true;
    const std::chrono::nanoseconds asking(asked.nsecsElapsed());
    if (idle >= idle_limit || std::chrono::nanoseconds(wall.nsecsElapsed()) >= cap) return done();
    run_events_for(std::clamp<std::chrono::nanoseconds>(asking * 9, 0ns, 20ms), idle_sleep);
    worked = worked || (working && working());
    const std::chrono::nanoseconds now(wall.nsecsElapsed());
    const std::chrono::nanoseconds span = now - stretch_from;
    if (span < 100ms) continue;
    const std::chrono::nanoseconds cpu = process_cpu_time();
    if (!worked && (cpu - cpu_from) * 4 < span) idle += span;
    stretch_from = now;
    cpu_from = cpu;
    worked = false;
  }
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  using namespace std::chrono_literals;
  QDeadlineTimer deadline(limit);
  QElapsedTimer asked;
  std::chrono::microseconds idle = 500us;
  for (;;) {
    asked.start();
    if (done()) return true;
    const std::chrono::nanoseconds asking(asked.nsecsElapsed());
    if (deadline.hasExpired()) return done();
    // A condition that is costly to ask (a walk over every item on screen)
    // is asked again only after the events of about nine times as long, so
    // that asking takes about a tenth of the wait, and at least every 20 ms;
    // a cheap one after every turn of the loop.
    run_events_for(std::clamp<std::chrono::nanoseconds>(asking * 9, 0ns, 20ms), idle);
  }
}

}  // namespace palvo::testing
