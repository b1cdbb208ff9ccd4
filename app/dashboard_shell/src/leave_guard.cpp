/*
 * Ties a page's unsaved-edits flag to the shared leave guards. Registration hands over two
 * callbacks, one that reports whether there are edits and one that emits the question and returns
 * a future, which answer() or the destructor later completes. Both callbacks hold their own copy
 * of the alive_ pointer and test it first, so a call after destruction never reaches the members.
 */
#include "leave_guard.h"

#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/shell/router.h"

namespace palvo::app::shell {

LeaveGuard::LeaveGuard(QObject* parent) : QObject(parent) {}

LeaveGuard::~LeaveGuard() {
  *alive_ = false;
  unregister();
  // A question still open when the page goes answers "stay": nothing is dropped unasked.
  if (question_ && !question_->is_complete()) question_->complete(false);
}

void LeaveGuard::setDirty(bool dirty) {
  if (dirty == dirty_) return;
  dirty_ = dirty;
  emit dirtyChanged();
}

void LeaveGuard::componentComplete() {
  AppServices* services = AppServices::find(this);
  if (!services || !services->container()) return;
  Container& c = *services->container();
  attach(c.read(dashLeaveGuardsProvider), QString::fromStdString(c.read(shellPathProvider)));
}

void LeaveGuard::attach(std::shared_ptr<DashLeaveGuards> guards, const QString& page_key) {
  unregister();
  guards_ = guards;
  page_key_ = page_key;
  auto alive = alive_;
  id_ = guards->add(
      page_key.toStdString(), [this, alive] { return *alive && dirty_; },
      [this, alive]() -> Future<bool> {
        if (!*alive) return Future<bool>::ready(true);
        if (question_ && !question_->is_complete()) return question_->future();  // one question at a time
        question_ = Promise<bool>();
        emit confirmRequested();
        return question_->future();
      });
  emit pageKeyChanged();
}

void LeaveGuard::answer(bool leave) {
  if (!question_ || question_->is_complete()) return;
  // Completing through a local copy keeps the promise usable even if the continuation destroys
  // this object and question_ with it.
  auto question = *question_;
  question.complete(leave);
}

void LeaveGuard::unregister() {
  if (auto guards = guards_.lock(); guards && id_ != 0) guards->remove(id_);
  id_ = 0;
}

}  // namespace palvo::app::shell
