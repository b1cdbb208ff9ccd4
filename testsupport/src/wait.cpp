#include "palvo/testing/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace palvo::testing {

namespace {

// Runs the event loop for about `span`: a turn that found nothing to do
// yields the core for a moment rather than turning again at once, so that a
// wait does not spin on a core the tests running beside it need, while what
// it waits for (another thread's reply, a timer) is still taken within half a
// millisecond of its coming.
void run_events_for(std::chrono::nanoseconds span) {
  const QDeadlineTimer until(span, Qt::PreciseTimer);
  QElapsedTimer turn;
  do {
    turn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (turn.nsecsElapsed() < 100'000) QThread::usleep(500);
  } while (!until.hasExpired());
}

}  // namespace

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QDeadlineTimer deadline(limit);
  QElapsedTimer asked;
  for (;;) {
    asked.start();
    if (done()) return true;
    const std::chrono::nanoseconds asking(asked.nsecsElapsed());
    if (deadline.hasExpired()) return done();
    // A condition that is costly to ask (a walk over every item on screen)
    // is asked again only after the events of about nine times as long, so
    // that asking takes about a tenth of the wait, and at least every 20 ms;
    // a cheap one after every turn of the loop.
    using namespace std::chrono_literals;
    run_events_for(std::clamp<std::chrono::nanoseconds>(asking * 9, 0ns, 20ms));
  }
}

}  // namespace palvo::testing
