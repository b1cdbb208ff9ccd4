#pragma once
// A branch's setup plan as the layout builder edits it: device slots, printers
// and kitchen sections placed on a canvas, and the links between them.
//
// Plans are immutable values shared through PlanPtr: an edit builds a new plan
// and never changes one that exists, so the undo history keeps whole plans and
// "did this edit change anything" is a pointer comparison. The JSON form below
// is also how the demo backend stores a plan, so its keys and order are fixed.

#include "palvo/json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::admin::layout {

using Json = palvo::json::Value;

enum class PieceKind { device, printer, section };
std::string_view kind_name(PieceKind kind);

// A reader met a missing key or a value of the wrong type: the whole read fails.
class PlanFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BuilderDevice {
  std::string id;
  std::string kind;  // "pos", "waiter" or "kitchen"; fixed for the slot's life
  std::string name;
  std::optional<std::string> receipt_printer_id;  // the receipt link
  std::optional<std::string> device_id;           // the registered device that claimed the slot
  double x = 0;
  double y = 0;

  bool front() const { return kind == "pos" || kind == "waiter"; }
  Json to_json() const;
  static BuilderDevice from_json(const Json& object);
  friend bool operator==(const BuilderDevice&, const BuilderDevice&) = default;
};

struct BuilderPrinter {
  std::string id;
  std::string role;        // "receipt" or "kitchen"
  std::string name;
  std::string connection;  // "network", "usb" or "bluetooth"
  std::optional<std::string> brand;
  std::optional<std::string> ip;
  std::optional<int64_t> port;
  int64_t paper_mm = 80;
  std::optional<std::string> host_device_id;  // the host link of a usb or bluetooth printer
  double x = 0;
  double y = 0;

  bool network() const { return connection == "network"; }
  Json to_json() const;
  static BuilderPrinter from_json(const Json& object);
  friend bool operator==(const BuilderPrinter&, const BuilderPrinter&) = default;
};

struct BuilderSection {
  std::string id;
  std::string name;
  bool is_default = false;
  std::vector<std::string> category_ids;  // in routing order
  std::vector<std::string> screen_ids;    // the shows links
  std::vector<std::string> printer_ids;   // the prints links
  double x = 0;
  double y = 0;

  Json to_json() const;
  static BuilderSection from_json(const Json& object);
  friend bool operator==(const BuilderSection&, const BuilderSection&) = default;
};

struct BuilderPlan;
using PlanPtr = std::shared_ptr<const BuilderPlan>;

struct BuilderPlan {
  std::vector<BuilderDevice> devices;
  std::vector<BuilderPrinter> printers;
  std::vector<BuilderSection> sections;
  bool till_prints_kitchen = false;

  const BuilderDevice* device(std::string_view id) const;
  const BuilderPrinter* printer(std::string_view id) const;
  const BuilderSection* section(std::string_view id) const;
  bool is_empty() const { return devices.empty() && printers.empty() && sections.empty(); }
  size_t piece_count() const { return devices.size() + printers.size() + sections.size(); }

  Json to_json() const;
  static BuilderPlan from_json(const Json& object);
  friend bool operator==(const BuilderPlan&, const BuilderPlan&) = default;
};

PlanPtr share(BuilderPlan plan);
const PlanPtr& empty_plan();

// Same object, or equal content (order and positions count).
bool same_plan(const PlanPtr& a, const PlanPtr& b);

// "device:<id>", "printer:<id>", "section:<id>": keys of boxes, selections and positions.
std::string piece_key(PieceKind kind, std::string_view id);

struct PieceRef {
  PieceKind kind = PieceKind::device;
  std::string id;

  std::string key() const { return piece_key(kind, id); }
  // Splits at the first colon; PlanFormatError without a colon or a known kind.
  static PieceRef parse(std::string_view text);
  friend bool operator==(const PieceRef&, const PieceRef&) = default;
};

enum class LinkKind { shows, prints, receipt, host };
std::string_view link_name(LinkKind kind);

// from -> to: shows section->kitchen screen, prints section->kitchen printer,
// receipt device->receipt printer, host printer->device.
struct PlanLink {
  LinkKind kind = LinkKind::shows;
  PieceRef from;
  PieceRef to;
  // Ids are unique across pieces, so the ends' kinds are not compared.
  friend bool operator==(const PlanLink& a, const PlanLink& b) {
    return a.kind == b.kind && a.from.id == b.from.id && a.to.id == b.to.id;
  }
};

}  // namespace palvo::app::admin::layout
