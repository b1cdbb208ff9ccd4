#include "palvo/testing/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace palvo::testing {

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QDeadlineTimer deadline(limit);
  QElapsedTimer turn;
  QElapsedTimer asked;
  for (;;) {
    asked.start();
    if (done()) return true;
    const qint64 asking = asked.nsecsElapsed();
    if (deadline.hasExpired()) return done();
    turn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A turn that found nothing to do yields the core for a moment rather
    // than asking again at once: a wait that spins holds a core the tests
    // running beside it need, while what it waits for (another thread's
    // reply, a timer) is seen soon after it comes. A condition that is
    // costly to ask (a walk over every item on screen) is asked less often,
    // so that asking takes about a tenth of the wait, and at least every
    // 20 ms.
    if (turn.nsecsElapsed() < 100'000) {
      const qint64 rest_ns = std::clamp<qint64>(asking * 9, 500'000, 20'000'000);
      QThread::usleep(static_cast<unsigned long>(rest_ns / 1000));
    }
  }
}

}  // namespace palvo::testing
