#pragma once
// The cart's stored records: a line with its add-ons, optional fields, staff
// mark and combo picks; the cart's meta, owner and manual discount; deal
// applications; and manager approvals.
//
// Readers take a parsed JSON value (text is parsed first with duplicate
// members refused). Member names match exactly; unknown members are skipped;
// integers must be JSON integers within int64; a missing required member fails
// naming the first one missing. An array reads positionally in declaration
// order. Writers give compact text in declaration order (`to_json` builds the
// same members as a value). Failures are CoreError::json.
//
// These are the cart's own stored forms, not the service's records, so they
// keep readers of their own: a line keeps the names and prices the order
// request leaves out, and an approval keeps its approver's name, which the
// service's replayable approval does not carry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/core_error.h"
#include "palvo/json.h"

namespace palvo::cart {

struct ApprovalView {
  std::string id;
  std::string capability;
  std::string approver_id;
  std::string approver_name;
  std::optional<int64_t> amount_minor;
  std::optional<int64_t> value_minor;
  std::optional<int64_t> percent_bps;
  friend bool operator==(const ApprovalView&, const ApprovalView&) = default;
  static Result<ApprovalView> read(const json::Value& v);
  json::Value to_json() const;
};

namespace approvals {
// The service's form: id, capability, approver_id and the three numbers (null when absent).
json::Value approval_wire(const ApprovalView& a);
// Sets the body's "approval" when the body is an object and an approval is given.
json::Value with_approval(json::Value body, std::optional<json::Value> approval);
}  // namespace approvals

struct StoredAddon {
  std::string addon_item_id;
  std::string name;
  int64_t price_modifier_minor = 0;
  int64_t qty = 0;
  friend bool operator==(const StoredAddon&, const StoredAddon&) = default;
};

struct StoredOptional {
  std::string optional_field_id;
  std::string name;
  int64_t price_minor = 0;
  friend bool operator==(const StoredOptional&, const StoredOptional&) = default;
};

struct StoredPick {
  std::string slot_id;
  std::string slot_name;
  std::string item_id;
  std::string name;
  std::optional<std::string> size_label;
  int64_t qty = 0;
  int64_t unit_price_minor = 0;
  int64_t share_minor = 0;
  int64_t surcharge_minor = 0;
  std::vector<StoredAddon> addons;
  std::vector<StoredOptional> optionals;
  std::optional<std::string> notes;
  friend bool operator==(const StoredPick&, const StoredPick&) = default;
};

struct StoredCombo {
  std::vector<StoredPick> picks;
  friend bool operator==(const StoredCombo&, const StoredCombo&) = default;
};

struct StoredStaffMark {
  std::string id;
  std::string note;
  std::optional<ApprovalView> approval;
  int64_t free_per_unit_minor = 0;
  friend bool operator==(const StoredStaffMark&, const StoredStaffMark&) = default;
};

struct StoredLine {
  std::string item_id;
  std::string name;
  int64_t unit_price_minor = 0;
  int64_t qty = 0;
  std::optional<std::string> size_label;
  std::vector<StoredAddon> addons;
  std::vector<StoredOptional> optionals;
  std::optional<std::string> notes;
  std::optional<StoredStaffMark> staff_drink;
  std::optional<StoredCombo> combo;
  int64_t deal_cut = 0;
  std::optional<std::string> deal_name;
  friend bool operator==(const StoredLine&, const StoredLine&) = default;

  static Result<StoredLine> read(const json::Value& v);
  json::Value to_json() const;  // members in declaration order
};

// A list of lines from text (exactly one array, white space around it) or a value.
Result<std::vector<StoredLine>> read_lines_text(std::string_view text);
Result<std::vector<StoredLine>> read_lines(const json::Value& array);
std::string write_lines(const std::vector<StoredLine>& lines);
// The same members as a value whose objects list them by name.
json::Value lines_value(const std::vector<StoredLine>& lines);

struct CartMeta {
  std::string name;
  std::optional<std::string> draft_id;
  std::optional<std::string> booking_id;
  std::optional<std::string> table_label;
  std::optional<std::string> guest_name;
  std::optional<std::string> started_at;
  std::optional<int32_t> covers;
  std::optional<std::string> customer_id;
  friend bool operator==(const CartMeta&, const CartMeta&) = default;
  static Result<CartMeta> read(const json::Value& v);
  json::Value to_json() const;
};

struct CartOwner {
  std::string user_id;
  std::string name;
  std::optional<ApprovalView> approval;
  friend bool operator==(const CartOwner&, const CartOwner&) = default;
  static Result<CartOwner> read(const json::Value& v);
  json::Value to_json() const;
};

struct ManualDiscount {
  std::string kind;
  std::optional<int64_t> amount_minor;
  std::optional<int64_t> percent_bps;
  friend bool operator==(const ManualDiscount&, const ManualDiscount&) = default;
  static Result<ManualDiscount> read(const json::Value& v);
};

struct StoredAppLine {
  std::string key;
  int64_t units = 0;
  int64_t discount = 0;
  friend bool operator==(const StoredAppLine&, const StoredAppLine&) = default;
};

struct StoredApp {
  std::string id;
  std::string deal_id;
  std::string name;
  int64_t times = 0;
  int64_t discount = 0;
  std::vector<StoredAppLine> lines;
  friend bool operator==(const StoredApp&, const StoredApp&) = default;
};
Result<std::vector<StoredApp>> read_apps(const json::Value& array);
json::Value apps_value(const std::vector<StoredApp>& apps);

// Parses text as exactly one JSON value with duplicate members refused.
Result<json::Value> parse_strict(std::string_view text);

}  // namespace palvo::cart
