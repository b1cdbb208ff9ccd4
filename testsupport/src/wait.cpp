#include "palvo/testing/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace palvo::testing {

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QDeadlineTimer deadline(limit);
  QElapsedTimer turn;
  while (!done() && !deadline.hasExpired()) {
    turn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A turn that found nothing to do yields the core for a moment rather
    // than asking again at once: a wait that spins holds a core the tests
    // running beside it need, while what it waits for (another thread's
    // reply, a timer) is seen within half a millisecond of its coming.
    if (turn.nsecsElapsed() < 100'000) QThread::usleep(500);
  }
  return done();
}

}  // namespace palvo::testing
