/*
 * Decides whether a page with unsaved edits may be left. A LeaveGuard registers two callbacks with
 * the shared DashLeaveGuards under its page's path; leave calls dirty first and ask only if there
 * are edits. Asking emits confirmRequested and returns a future that answer completes.
 */
#include "palvo/app/scaffold/leave_guards.h"

#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/scope.h"

namespace palvo::app {

Provider<std::shared_ptr<DashLeaveGuards>> dashLeaveGuardsProvider("dashLeaveGuardsProvider", [](Ref&) {
  return std::make_shared<DashLeaveGuards>();
});

uint64_t DashLeaveGuards::add(const std::string& page_key, std::function<bool()> dirty,
                              std::function<Future<bool>()> ask) {
  const uint64_t id = next_++;
  // A second guard for the same page replaces the first. Removal goes by id, so the replaced
  // guard's later remove finds nothing and leaves its successor in place.
  guards_[page_key] = Guard{id, std::move(dirty), std::move(ask)};
  return id;
}

void DashLeaveGuards::remove(uint64_t id) {
  for (auto it = guards_.begin(); it != guards_.end(); ++it) {
    if (it->second.id == id) {
      guards_.erase(it);
      return;
    }
  }
}

Future<bool> DashLeaveGuards::leave(const std::string& page_key) {
  auto it = guards_.find(page_key);
  // A page with no guard, or with nothing edited, may be left at once and no question is asked.
  if (it == guards_.end() || !it->second.dirty || !it->second.dirty()) return Future<bool>::ready(true);
  // A question that fails keeps the page: unsaved edits are never dropped by an error.
  return it->second.ask().recover([](std::exception_ptr) { return false; });
}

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
  // The callbacks hold their own share of the flag and test it before they touch this, because the
  // registry may still hold a copy of them when the guard is gone.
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
  // Completing a copy keeps the promise valid even if the answer leads to this guard, and
  // question_ with it, being destroyed.
  auto question = *question_;
  question.complete(leave);
}

void LeaveGuard::unregister() {
  // The registry is held weakly and may have gone first. An id of 0 means not registered, which
  // makes a repeated call harmless.
  if (auto guards = guards_.lock(); guards && id_ != 0) guards->remove(id_);
  id_ = 0;
}

}  // namespace palvo::app
