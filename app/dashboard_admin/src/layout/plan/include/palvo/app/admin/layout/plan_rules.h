#pragma once
// The rules over a whole plan: the mapping to and from the service's record,
// the kitchen routing mode a plan implies, the checks before a save, the setup
// templates, the differences shown in the review, and the guard that every
// plan from the service passes before the builder shows it.

#include "palvo/api/branch_plan_api.h"
#include "palvo/app/admin/layout/plan_model.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::admin::layout {

// Leading and trailing Unicode white space (and U+FEFF) removed.
std::string trim_text(std::string_view text);

// Names trimmed; a network printer goes with its trimmed address (none when
// blank), port 9100 by default and no host; any other goes without address or
// port. The builder's own plan keeps what the wire record drops.
api::BranchPlan to_wire(const BuilderPlan& plan);
BuilderPlan from_wire(const api::BranchPlan& record);

// "off", "till", "kds" or "both".
std::string routing_mode_for(const BuilderPlan& plan);

// The service's English default printer names in the user's language; the same
// object when no name changes.
PlanPtr localize_server_names(const PlanPtr& plan, const std::string& receipt_name,
                              const std::function<std::string(const std::string&)>& section_printer_name);

// The names localize_server_names gave, printer id to the service's own name,
// for every printer whose name it changed.
std::map<std::string, std::string> localized_names(const BuilderPlan& service, const BuilderPlan& localized);
// The service's own names back on the printers whose name is still one the
// builder gave them (`given`: printer id to the names given in any language
// and the service's name); a name the user typed stays. The same object when
// nothing changes.
struct GivenName {
  std::string service;
  std::set<std::string> given;
};
PlanPtr restore_server_names(const PlanPtr& plan, const std::map<std::string, GivenName>& given);

// Limits on what the canvas takes from the service.
inline constexpr size_t kMaxPieces = 2000;
inline constexpr double kMaxCoordinate = 1.0e6;
// A plan from the service made safe for the canvas: non-finite positions become
// 0 and far ones are held within kMaxCoordinate; links that name no piece of
// the right kind are dropped. Throws PlanFormatError for a plan larger than
// kMaxPieces, which the builder refuses to open rather than cut.
BuilderPlan guard_service_plan(BuilderPlan plan);

enum class ProblemCode {
  sectionNoName,
  sectionDuplicateName,
  sectionNoOutput,
  noDefaultSection,
  pieceNoName,
  printerNoAddress,
  printerNoHost,
  kitchenPrinterUnused,
  posNoReceiptPrinter,
  screenNoSection,
  noPos,
};

struct Problem {
  ProblemCode code = ProblemCode::noPos;
  bool blocking = false;
  std::optional<PieceRef> piece;
  friend bool operator==(const Problem&, const Problem&) = default;
};

// Blocking findings first, then warnings, each group in the order found.
std::vector<Problem> check_plan(const BuilderPlan& plan);
// The text key of a finding and whether it takes the piece's name.
const char* problem_key(ProblemCode code);
bool problem_names_piece(ProblemCode code);
size_t blocking_count(const std::vector<Problem>& problems);

// The trimmed name of a piece, empty when the plan lacks it.
std::string piece_name(const BuilderPlan& plan, const std::optional<PieceRef>& ref);

enum class Setup { till, tillPrinter, tillScreen, sections };
std::string_view setup_name(Setup setup);

struct SetupNames {
  std::string till_name;
  std::string receipt_printer_name;
  std::string section_name;
  std::string kitchen_printer_name;
  std::string screen_name;
  std::string first_section_name;
  std::string second_section_name;
  std::string first_screen_name;
  std::string second_screen_name;
};

BuilderPlan plan_for_setup(Setup setup, const SetupNames& names, const std::vector<std::string>& category_ids);
std::optional<Setup> setup_of(const BuilderPlan& plan);

struct PlanDiff {
  std::vector<PieceRef> added;
  std::vector<PieceRef> changed;  // moves alone do not count
  std::vector<PieceRef> removed;
};
PlanDiff diff_plans(const BuilderPlan& before, const BuilderPlan& after);

enum class Presence { online, offline, unclaimed };
// Offline when last seen more than ten minutes before `now`.
Presence presence_of(const std::optional<std::string>& device_id,
                     const std::map<std::string, api::PlanRegisteredDevice>& registered, const api::DateTime& now);

}  // namespace palvo::app::admin::layout
