/*
 * Holds the rules for a layout plan: converting it to and from the service's form, cleaning what
 * the service sends, checking it for problems, building starter plans and telling two plans apart.
 * Pieces refer to each other by id, so most functions first collect ids into sets or maps and then
 * walk the pieces against them. Functions that rename printers copy the shared plan only when a
 * name really changes and otherwise hand back the same pointer. Names are trimmed where they are
 * checked, shown or sent, while the plan keeps them as typed.
 */
#include "palvo/app/admin/layout/plan_rules.h"
#include "palvo/text.h"

#include <QString>

#include "palvo/app/admin/layout/plan_edits.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace palvo::app::admin::layout {

namespace {

// Works on decoded code points rather than bytes, so the no-break space (0xA0) and the ideographic
// space (0x3000) are trimmed like an ordinary space.
bool white(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

// Decodes the code point starting at `i`; its byte length in `len` (1 for a stray byte).
uint32_t decode_at(std::string_view s, size_t i, size_t& len) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte give the sequence length. For the bytes C2 A0 the length is 2,
  // and the code point is (0x02 << 6) | 0x20 = 0xA0.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text is read as one byte, which keeps the loop below
  // inside the string. The caller must pass an index below the size.
  if (i + n > s.size()) n = 1;
  uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  len = n;
  return c;
}

std::string lower_text(const std::string& s) {
  // Unicode lower-casing, whatever the user's language: "Ğrill" and "ğrill"
  // are one name (Arabic has no case and stays as written).
  return QString::fromStdString(s).toLower().toStdString();
}

}  // namespace

std::string trim_text(std::string_view s) {
  size_t start = 0;
  while (start < s.size()) {
    size_t len = 1;
    if (!white(decode_at(s, start, len))) break;
    start += len;
  }
  // The end is found by walking forward and noting the position after each non-white character,
  // because decode_at can only start from a first byte. " Bar 2 " gives start 1 and end 6, so the
  // inner space stays. Text that is all white leaves end equal to start and gives an empty string.
  size_t end = start;
  size_t i = start;
  while (i < s.size()) {
    size_t len = 1;
    const bool w = white(decode_at(s, i, len));
    i += len;
    if (!w) end = i;
  }
  return std::string(s.substr(start, end - start));
}

api::BranchPlan to_wire(const BuilderPlan& plan) {
  api::BranchPlan out;
  std::vector<api::PlanDevice> devices;
  for (const auto& d : plan.devices) {
    api::PlanDevice w;
    w.id = d.id;
    w.kind = d.kind;
    w.name = trim_text(d.name);
    w.receipt_printer_id = d.receipt_printer_id;
    w.device_id = d.device_id;
    w.x = d.x;
    w.y = d.y;
    devices.push_back(std::move(w));
  }
  std::vector<api::PlanPrinter> printers;
  for (const auto& p : plan.printers) {
    api::PlanPrinter w;
    w.id = p.id;
    w.role = p.role;
    w.name = trim_text(p.name);
    w.connection = p.connection;
    if (p.brand) w.brand = api::PrinterBrand::from_json(*p.brand);
    w.paper_mm = p.paper_mm;
    // Only the fields that fit the connection are sent: a network printer gets address and port,
    // another one its host device. Values left over from before a switch of connection stay in the
    // builder plan but do not reach the service.
    if (p.network()) {
      const std::string ip = trim_text(p.ip.value_or(""));
      // A blank address is left unset rather than sent as an empty string. The port, in contrast,
      // falls back to 9100 when none was given.
      if (!ip.empty()) w.ip = ip;
      w.port = p.port.value_or(9100);
    } else {
      w.host_device_id = p.host_device_id;
    }
    w.x = p.x;
    w.y = p.y;
    printers.push_back(std::move(w));
  }
  std::vector<api::PlanSection> sections;
  for (const auto& s : plan.sections) {
    api::PlanSection w;
    w.id = s.id;
    w.name = trim_text(s.name);
    w.is_default = s.is_default;
    w.category_ids = s.category_ids;
    w.screen_ids = s.screen_ids;
    w.printer_ids = s.printer_ids;
    w.x = s.x;
    w.y = s.y;
    sections.push_back(std::move(w));
  }
  out.devices = std::move(devices);
  out.printers = std::move(printers);
  out.sections = std::move(sections);
  out.till_prints_kitchen = plan.till_prints_kitchen;
  return out;
}

// Goes through JSON so that the service's record passes the same type checks as any other plan. It
// can therefore throw PlanFormatError, and the record's JSON keys must match those BuilderPlan
// reads.
BuilderPlan from_wire(const api::BranchPlan& record) { return BuilderPlan::from_json(record.to_json()); }

// One section with a screen is enough to make the mode "kds", or "both" when the till prints too.
// With sections that have no screens the answer is "till" whatever the flag says; the flag chooses
// between "till" and "off" only when there are no sections.
std::string routing_mode_for(const BuilderPlan& plan) {
  if (plan.sections.empty()) return plan.till_prints_kitchen ? "till" : "off";
  const bool screens =
      std::any_of(plan.sections.begin(), plan.sections.end(), [](const auto& s) { return !s.screen_ids.empty(); });
  if (screens) return plan.till_prints_kitchen ? "both" : "kds";
  return "till";
}

// Replaces the service's English default names with local ones. A name counts as a default only on
// an exact match, such as "Bar printer" for a kitchen printer listed by section "Bar", so a name
// somebody chose is kept. The plan must not be null here, unlike in restore_server_names.
PlanPtr localize_server_names(const PlanPtr& plan, const std::string& receipt_name,
                              const std::function<std::string(const std::string&)>& section_printer_name) {
  std::map<std::string, std::string> section_of;
  for (const auto& s : plan->sections) {
    // emplace keeps the first entry, so a printer listed by several sections is matched against
    // the name of the first one only.
    for (const auto& id : s.printer_ids) section_of.emplace(id, s.name);
  }
  std::optional<BuilderPlan> next;
  for (size_t i = 0; i < plan->printers.size(); ++i) {
    const auto& p = plan->printers[i];
    std::optional<std::string> name;
    if (p.role == "receipt" && p.name == "Receipt printer") {
      name = receipt_name;
    } else if (p.role == "kitchen") {
      auto it = section_of.find(p.id);
      if (it != section_of.end() && p.name == it->second + " printer") name = section_printer_name(it->second);
    }
    if (!name || *name == p.name) continue;
    // The copy is made at the first real change. It has the same printers in the same order, so
    // index i is valid in both, and a plan with nothing to rename comes back as the same pointer,
    // which same_plan recognises at once.
    if (!next) next = *plan;
    next->printers[i].name = *name;
  }
  return next ? share(std::move(*next)) : plan;
}

// Maps printer id to local name for those whose name differs between the two plans. A printer that
// the service plan does not have is left out.
std::map<std::string, std::string> localized_names(const BuilderPlan& service, const BuilderPlan& localized) {
  std::map<std::string, std::string> out;
  for (const auto& p : localized.printers) {
    const auto* own = service.printer(p.id);
    if (own && own->name != p.name) out.emplace(p.id, p.name);
  }
  return out;
}

PlanPtr restore_server_names(const PlanPtr& plan, const std::map<std::string, GivenName>& given) {
  if (!plan) return plan;
  std::optional<BuilderPlan> next;
  for (size_t i = 0; i < plan->printers.size(); ++i) {
    const auto& p = plan->printers[i];
    const auto it = given.find(p.id);
    // The service's name is put back only while the printer still carries one of the names given
    // to it. If "Bar printer" was shown under a local name and the user then typed "Back bar",
    // that text is not among the given names and stays.
    if (it == given.end() || p.name == it->second.service || !it->second.given.count(p.name)) continue;
    if (!next) next = *plan;
    next->printers[i].name = it->second.service;
  }
  return next ? share(std::move(*next)) : plan;
}

// Makes a plan from the service fit to show. Too many pieces is an error, while bad positions and
// references to pieces that are not in the plan are repaired quietly.
BuilderPlan guard_service_plan(BuilderPlan plan) {
  if (plan.piece_count() > kMaxPieces) throw PlanFormatError("the plan holds too many pieces to show");
  auto place = [](double& v) {
    // This must come before the clamp, since std::clamp hands a NaN back unchanged. An infinite
    // value also becomes 0 instead of landing on the far edge.
    if (!std::isfinite(v)) v = 0;
    v = std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
  };
  std::set<std::string> devices, screens, printers, receipt_printers, kitchen_printers;
  for (auto& d : plan.devices) {
    place(d.x);
    place(d.y);
    devices.insert(d.id);
    if (d.kind == "kitchen") screens.insert(d.id);
  }
  for (auto& p : plan.printers) {
    place(p.x);
    place(p.y);
    printers.insert(p.id);
    (p.role == "receipt" ? receipt_printers : kitchen_printers).insert(p.id);
  }
  // References are checked only after both loops above have gathered the ids, because devices and
  // printers point at each other. A till whose printer is gone becomes a till without one, which
  // check_plan then reports as a warning.
  for (auto& d : plan.devices) {
    if (d.receipt_printer_id && !printers.count(*d.receipt_printer_id)) d.receipt_printer_id.reset();
  }
  for (auto& p : plan.printers) {
    if (p.host_device_id && !devices.count(*p.host_device_id)) p.host_device_id.reset();
  }
  for (auto& s : plan.sections) {
    place(s.x);
    place(s.y);
    // Removing unknown ids can leave a section with no screens and no printers. The section itself
    // is kept, and check_plan reports it as having no output.
    std::erase_if(s.screen_ids, [&](const std::string& id) { return !devices.count(id); });
    std::erase_if(s.printer_ids, [&](const std::string& id) { return !printers.count(id); });
  }
  return plan;
}

const char* problem_key(ProblemCode code) {
  switch (code) {
    case ProblemCode::sectionNoName: return "builder.problem.sectionNoName";
    case ProblemCode::sectionDuplicateName: return "builder.problem.sectionDuplicate";
    case ProblemCode::sectionNoOutput: return "builder.problem.sectionNoOutput";
    case ProblemCode::noDefaultSection: return "builder.problem.noDefault";
    case ProblemCode::pieceNoName: return "builder.problem.pieceNoName";
    case ProblemCode::printerNoAddress: return "builder.problem.printerNoAddress";
    case ProblemCode::printerNoHost: return "builder.problem.printerNoHost";
    case ProblemCode::kitchenPrinterUnused: return "builder.problem.printerUnused";
    case ProblemCode::posNoReceiptPrinter: return "builder.problem.posNoReceipt";
    case ProblemCode::screenNoSection: return "builder.problem.screenNoSection";
    case ProblemCode::noPos: return "builder.problem.noPos";
  }
  return "";
}

// False for problems with no name to put in the message: two of them are about a piece whose name
// is blank, and the other two are raised with no piece at all.
bool problem_names_piece(ProblemCode code) {
  return code != ProblemCode::sectionNoName && code != ProblemCode::noDefaultSection &&
         code != ProblemCode::pieceNoName && code != ProblemCode::noPos;
}

size_t blocking_count(const std::vector<Problem>& problems) {
  return static_cast<size_t>(std::count_if(problems.begin(), problems.end(), [](const Problem& p) { return p.blocking; }));
}

// Returns blocking problems first and warnings after them, each group in the order sections,
// printers, devices. One piece can appear several times, for instance a section with neither a
// name nor an output.
std::vector<Problem> check_plan(const BuilderPlan& plan) {
  std::vector<Problem> blocking, warnings;
  auto block = [&](ProblemCode c, std::optional<PieceRef> piece) { blocking.push_back({c, true, std::move(piece)}); };
  auto warn = [&](ProblemCode c, std::optional<PieceRef> piece) { warnings.push_back({c, false, std::move(piece)}); };

  // Names are counted before any section is judged, so that each section sharing a name is
  // reported and not just the later ones. "Bar" and " bar " count as the same name. Blank names
  // are not counted, so two unnamed sections are reported as unnamed, not as duplicates.
  std::map<std::string, int> names;
  for (const auto& s : plan.sections) {
    const std::string n = lower_text(trim_text(s.name));
    if (!n.empty()) ++names[n];
  }
  std::set<std::string> listed_printers, listed_screens;
  for (const auto& s : plan.sections) {
    listed_printers.insert(s.printer_ids.begin(), s.printer_ids.end());
    listed_screens.insert(s.screen_ids.begin(), s.screen_ids.end());
  }
  for (const auto& s : plan.sections) {
    const PieceRef ref{PieceKind::section, s.id};
    const std::string n = lower_text(trim_text(s.name));
    if (n.empty()) {
      block(ProblemCode::sectionNoName, ref);
    } else if (names[n] > 1) {
      block(ProblemCode::sectionDuplicateName, ref);
    }
    if (s.screen_ids.empty() && s.printer_ids.empty()) block(ProblemCode::sectionNoOutput, ref);
  }
  // Exactly one default is required once there are sections, so none and two raise the same
  // problem. It belongs to no single section, hence no piece.
  if (!plan.sections.empty() &&
      std::count_if(plan.sections.begin(), plan.sections.end(), [](const auto& s) { return s.is_default; }) != 1) {
    block(ProblemCode::noDefaultSection, std::nullopt);
  }
  for (const auto& p : plan.printers) {
    const PieceRef ref{PieceKind::printer, p.id};
    if (trim_text(p.name).empty()) block(ProblemCode::pieceNoName, ref);
    if (p.network()) {
      // A host name is an address: the station and branch dialogs keep one as typed.
      if (!p.ip || !palvo::text::is_network_address(trim_text(*p.ip))) block(ProblemCode::printerNoAddress, ref);
    } else if (!p.host_device_id) {
      block(ProblemCode::printerNoHost, ref);
    }
    if (p.role == "kitchen" && !listed_printers.count(p.id)) warn(ProblemCode::kitchenPrinterUnused, ref);
  }
  bool has_pos = false;
  for (const auto& d : plan.devices) {
    const PieceRef ref{PieceKind::device, d.id};
    if (trim_text(d.name).empty()) block(ProblemCode::pieceNoName, ref);
    if (d.kind == "pos") {
      has_pos = true;
      if (!d.receipt_printer_id) warn(ProblemCode::posNoReceiptPrinter, ref);
    }
    if (d.kind == "kitchen" && !listed_screens.count(d.id)) warn(ProblemCode::screenNoSection, ref);
  }
  // A missing till is worth a warning only once there are printers or sections. An empty plan, or
  // one holding just devices, stays quiet.
  if (!has_pos && (!plan.printers.empty() || !plan.sections.empty())) warn(ProblemCode::noPos, std::nullopt);
  blocking.insert(blocking.end(), warnings.begin(), warnings.end());
  return blocking;
}

// Gives an empty string when there is no reference or when its piece is no longer in the plan, so
// a problem list older than the plan can still be shown.
std::string piece_name(const BuilderPlan& plan, const std::optional<PieceRef>& ref) {
  if (!ref) return {};
  switch (ref->kind) {
    case PieceKind::device:
      if (const auto* d = plan.device(ref->id)) return trim_text(d->name);
      break;
    case PieceKind::printer:
      if (const auto* p = plan.printer(ref->id)) return trim_text(p->name);
      break;
    case PieceKind::section:
      if (const auto* s = plan.section(ref->id)) return trim_text(s->name);
      break;
  }
  return {};
}

std::string_view setup_name(Setup setup) {
  switch (setup) {
    case Setup::till: return "till";
    case Setup::tillPrinter: return "tillPrinter";
    case Setup::tillScreen: return "tillScreen";
    case Setup::sections: return "sections";
  }
  return "till";
}

// Builds a starter plan with fresh ids on each call. Positions form columns: till and receipt
// printer at x 0, sections at 340, kitchen screens and printers at 680, with rows 180 apart.
BuilderPlan plan_for_setup(Setup setup, const SetupNames& names, const std::vector<std::string>& category_ids) {
  BuilderPlan plan;
  BuilderDevice till{new_piece_id(), "pos", names.till_name, std::nullopt, std::nullopt, 0, 0};
  BuilderPrinter receipt;
  receipt.id = new_piece_id();
  receipt.role = "receipt";
  receipt.name = names.receipt_printer_name;
  receipt.connection = "usb";
  receipt.paper_mm = 80;
  receipt.host_device_id = till.id;
  receipt.x = 0;
  receipt.y = 180;
  // The till and its receipt printer point at each other, so both ids must exist first. This link
  // has to be set before the push_back calls, which store copies that later changes to the local
  // variables would not reach.
  till.receipt_printer_id = receipt.id;
  plan.devices.push_back(till);
  plan.printers.push_back(receipt);
  switch (setup) {
    case Setup::till:
      // With no sections in the plan, this flag is what makes routing_mode_for answer "till"
      // rather than "off".
      plan.till_prints_kitchen = true;
      break;
    case Setup::tillPrinter: {
      BuilderPrinter kitchen;
      kitchen.id = new_piece_id();
      kitchen.role = "kitchen";
      kitchen.name = names.kitchen_printer_name;
      kitchen.connection = "network";
      // The port is filled in but no address is, since that depends on the user's own network.
      kitchen.port = 9100;
      kitchen.paper_mm = 80;
      kitchen.x = 680;
      plan.printers.push_back(kitchen);
      plan.sections.push_back({new_piece_id(), names.section_name, true, category_ids, {}, {kitchen.id}, 340, 0});
      break;
    }
    case Setup::tillScreen: {
      BuilderDevice screen{new_piece_id(), "kitchen", names.screen_name, std::nullopt, std::nullopt, 680, 0};
      plan.devices.push_back(screen);
      plan.sections.push_back({new_piece_id(), names.section_name, true, category_ids, {screen.id}, {}, 340, 0});
      break;
    }
    case Setup::sections: {
      BuilderDevice first{new_piece_id(), "kitchen", names.first_screen_name, std::nullopt, std::nullopt, 680, 0};
      BuilderDevice second{new_piece_id(), "kitchen", names.second_screen_name, std::nullopt, std::nullopt, 680, 180};
      plan.devices.push_back(first);
      plan.devices.push_back(second);
      // The first section is the default and takes all the categories. The second starts with
      // none, so no category is listed twice.
      plan.sections.push_back({new_piece_id(), names.first_section_name, true, category_ids, {first.id}, {}, 340, 0});
      plan.sections.push_back({new_piece_id(), names.second_section_name, false, {}, {second.id}, {}, 340, 180});
      break;
    }
  }
  return plan;
}

// Reads the setup back from a plan's shape. The order of tests matters: front() is valid only once
// the empty case has returned. A single section with both screens and printers, or with neither,
// fits no simpler setup and counts as sections.
std::optional<Setup> setup_of(const BuilderPlan& plan) {
  if (plan.is_empty()) return std::nullopt;
  if (plan.sections.empty()) return Setup::till;
  if (plan.sections.size() >= 2) return Setup::sections;
  const auto& s = plan.sections.front();
  if (!s.screen_ids.empty() && s.printer_ids.empty()) return Setup::tillScreen;
  if (!s.printer_ids.empty() && s.screen_ids.empty()) return Setup::tillPrinter;
  return Setup::sections;
}

namespace {

template <typename T>
void diff_kind(PieceKind kind, const std::vector<T>& before, const std::vector<T>& after, PlanDiff& out) {
  // Both sides are compared with their position set to zero, so dragging a piece does not count as
  // a change.
  auto unmoved = [](const T& piece) {
    T copy = piece;
    copy.x = 0;
    copy.y = 0;
    return copy;
  };
  // The maps hold pointers into the two lists, which stay untouched during the call. If an id
  // occurs twice, the last piece wins in both maps, and the seen set makes sure the id is reported
  // once, at its first place in the list.
  std::map<std::string, const T*> old_by_id, new_by_id;
  for (const auto& p : before) old_by_id[p.id] = &p;
  for (const auto& p : after) new_by_id[p.id] = &p;
  std::set<std::string> seen;
  for (const auto& p : after) {
    if (!seen.insert(p.id).second) continue;
    auto it = old_by_id.find(p.id);
    if (it == old_by_id.end()) {
      out.added.push_back({kind, p.id});
    } else if (!(unmoved(*it->second) == unmoved(*new_by_id[p.id]))) {
      out.changed.push_back({kind, p.id});
    }
  }
  seen.clear();
  for (const auto& p : before) {
    if (!seen.insert(p.id).second) continue;
    if (!new_by_id.count(p.id)) out.removed.push_back({kind, p.id});
  }
}

}  // namespace

// The three calls append to the same result, so added, changed and removed each list devices
// first, then printers, then sections.
PlanDiff diff_plans(const BuilderPlan& before, const BuilderPlan& after) {
  PlanDiff out;
  diff_kind(PieceKind::device, before.devices, after.devices, out);
  diff_kind(PieceKind::printer, before.printers, after.printers, out);
  diff_kind(PieceKind::section, before.sections, after.sections, out);
  return out;
}

// Unclaimed covers both a piece with no device id and an id that is not among the registered
// devices. The caller passes the current time in.
Presence presence_of(const std::optional<std::string>& device_id,
                     const std::map<std::string, api::PlanRegisteredDevice>& registered, const api::DateTime& now) {
  if (!device_id) return Presence::unclaimed;
  auto it = registered.find(*device_id);
  if (it == registered.end()) return Presence::unclaimed;
  // The limit itself still counts as online: at 10:00:00 a device last seen at 9:50:00 is online,
  // and one last seen at 9:49:59 is offline. A last-seen time ahead of now gives a negative
  // difference and so reads as online.
  return now - it->second.last_seen_at > std::chrono::minutes(10) ? Presence::offline : Presence::online;
}

}  // namespace palvo::app::admin::layout
