// Fuzz target for the branch layout plan's stored JSON, as the demo backend
// keeps a plan and the builder reads it back: whatever the text, it reads to
// a plan or one PlanFormatError; a plan read writes itself back to the same
// plan; and the guard every plan from the service passes gives a plan the
// canvas can take (no more pieces than its limit, finite positions within
// it, links only to pieces of the right kind) that the builder's rules and
// the wire form take without fault.
//
// The input is the stored text.

#include <cmath>
#include <cstdlib>
#include <string>

#include "palvo/app/admin/layout/plan_rules.h"

namespace {

using namespace palvo::app::admin::layout;

bool placed(double x, double y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate;
}

void check_guarded(const BuilderPlan& plan) {
  if (plan.piece_count() > kMaxPieces) std::abort();
  for (const auto& d : plan.devices) {
    if (!placed(d.x, d.y)) std::abort();
    if (d.receipt_printer_id && plan.printer(*d.receipt_printer_id) == nullptr) std::abort();
  }
  for (const auto& p : plan.printers) {
    if (!placed(p.x, p.y)) std::abort();
    if (p.host_device_id && plan.device(*p.host_device_id) == nullptr) std::abort();
  }
  for (const auto& s : plan.sections) {
    if (!placed(s.x, s.y)) std::abort();
    for (const auto& id : s.screen_ids) {
      if (plan.device(id) == nullptr) std::abort();
    }
    for (const auto& id : s.printer_ids) {
      if (plan.printer(id) == nullptr) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto parsed = palvo::json::parse(text);
  if (!parsed || !parsed.value().is_object()) return 0;
  BuilderPlan plan;
  try {
    plan = BuilderPlan::from_json(parsed.value());
  } catch (const PlanFormatError& e) {
    if (std::string(e.what()).empty()) std::abort();
    return 0;
  }
  if (!(BuilderPlan::from_json(plan.to_json()) == plan)) std::abort();

  BuilderPlan guarded;
  try {
    guarded = guard_service_plan(plan);
  } catch (const PlanFormatError&) {
    if (plan.piece_count() <= kMaxPieces) std::abort();  // only a plan too large is refused
    return 0;
  }
  check_guarded(guarded);
  const auto problems = check_plan(guarded);
  for (const auto& problem : problems) {
    if (problem.piece) (void)piece_name(guarded, problem.piece);
    (void)problem_key(problem.code);
  }
  (void)blocking_count(problems);
  (void)routing_mode_for(guarded);
  (void)setup_of(guarded);
  (void)diff_plans(plan, guarded);
  (void)from_wire(to_wire(guarded));
  for (const auto& d : guarded.devices) (void)PieceRef::parse(piece_key(PieceKind::device, d.id)).key();
  return 0;
}
