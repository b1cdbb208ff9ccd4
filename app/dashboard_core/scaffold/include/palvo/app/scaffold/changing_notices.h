#pragma once
// Notices a screen changes after showing them: a busy notice that later
// turns into its outcome (or is taken back), and a failure notice that the
// next failure of its kind replaces. In the program they are the window's
// toasts (the kit's Toasts of the screen's engine); where the container has a
// notice sink of its own, they become that sink's plain notices.

#include "palvo/app/scaffold/notices.h"
#include "palvo/app/state/container.h"

#include <QObject>
#include <QString>

#include <memory>

namespace palvo::app {

class ChangingNotices {
 public:
  virtual ~ChangingNotices() = default;
  // Shows a busy notice; its id (-1 when none is kept).
  virtual int begin(const QString& text) = 0;
  // Turns the busy notice into the outcome; shows the outcome alone when the
  // busy notice has gone meanwhile.
  virtual void settle(int id, NoticeKind kind, const QString& text) = 0;
  // Shows a notice that withdraw() may take back; its id (-1 when none is kept).
  virtual int keep(NoticeKind kind, const QString& text) = 0;
  virtual void withdraw(int id) = 0;
};

// Set in tests that watch these notices; none by default.
extern Provider<std::shared_ptr<ChangingNotices>> changingNoticesProvider;

// The notices for a screen: the container's own, else its notice sink's,
// else the toasts of the screen's engine; nullptr when there are none.
std::shared_ptr<ChangingNotices> changing_notices_for(const QObject* screen, Container* container);

}  // namespace palvo::app
