/*
 * Carries edits, undo steps and service plans into the plan on show. change(), undo(), redo() and
 * live() end in set(), which stores the plan, lets follow() line it up with the service's plan and
 * then calls the listener. adopt() and discard() empty the history and write the base themselves,
 * without follow().
 */
#include "palvo/app/admin/layout/plan_draft.h"

namespace palvo::app::admin::layout {

bool PlanDraft::dirty() const { return plan_ && base_ && !same_plan(plan_, base_->plan); }

bool PlanDraft::overtaken() const {
  if (!base_ || !server_version_ || *server_version_ == base_->version) return false;
  return dirty() || can_undo() || can_redo();
}

void PlanDraft::change(const PlanEdit& edit) {
  if (!plan_) return;
  PlanPtr next = edit(plan_);
  if (!next || next == plan_) return;
  history_ = push_history(history_, plan_);
  set(std::move(next));
}

void PlanDraft::undo() {
  if (!plan_) return;
  auto step = apply_undo(history_, plan_);
  if (!step) return;
  // The history goes in before set(), because follow() reads it: undoing the only step leaves a
  // redo entry, and that entry keeps the draft from jumping to a newer version.
  history_ = std::move(step->first);
  set(std::move(step->second));
}

void PlanDraft::redo() {
  if (!plan_) return;
  auto step = apply_redo(history_, plan_);
  if (!step) return;
  history_ = std::move(step->first);
  set(std::move(step->second));
}

void PlanDraft::begin_gesture() {
  if (plan_) history_ = push_history(history_, plan_);
}

void PlanDraft::live(const PlanEdit& edit) {
  if (!plan_) return;
  PlanPtr next = edit(plan_);
  if (next) set(std::move(next));
}

void PlanDraft::replace(PlanPtr plan) {
  change([p = std::move(plan)](const PlanPtr&) { return p; });
}

void PlanDraft::adopt(PlanPtr plan, int64_t version) {
  history_ = {};
  base_ = PlanBase{plan, version};
  plan_ = plan;
  server_ = std::move(plan);
  server_version_ = version;
  notify();
}

void PlanDraft::receive(PlanPtr plan, int64_t version) {
  server_ = std::move(plan);
  server_version_ = version;
  follow();
}

void PlanDraft::discard() {
  history_ = {};
  if (server_ && server_version_) {
    base_ = PlanBase{server_, *server_version_};
    plan_ = server_;
  }
  notify();
}

void PlanDraft::set(PlanPtr plan) {
  plan_ = std::move(plan);
  follow();
  notify();
}

void PlanDraft::follow() {
  if (!server_ || !server_version_) return;
  if (dirty()) return;
  if (base_ && *server_version_ != base_->version) {
    // Undoing back to the saved plan must not carry the user onto somebody
    // else's newer plan and throw the history away: keep both and let the
    // overtaken banner ask.
    if (can_undo() || can_redo()) return;
    history_ = {};
  }
  // Also reached by the first plan to arrive, since dirty() is false without a base. At an
  // unchanged version the history stays and only the pointers move to the service's object.
  base_ = PlanBase{server_, *server_version_};
  plan_ = server_;
}

}  // namespace palvo::app::admin::layout
