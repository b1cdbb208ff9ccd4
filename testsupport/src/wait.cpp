#include "palvo/testing/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace palvo::testing {

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QDeadlineTimer deadline(limit);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

}  // namespace palvo::testing
