/*
 * Converts a DeviceConfig to and from JSON text. Writing produces an object with named members,
 * while reading accepts that object or an array of values by position. Both reading forms go
 * through read_field, which picks the target field and its type check by index, and one bad value
 * rejects the whole config. printer_only and kept_from_json deal with the reduced config that is
 * kept apart from the branch and station fields.
 */
#include "palvo/core/device_config.h"

#include "palvo/json.h"

#include <array>
#include <limits>

namespace palvo::device {
namespace {

using json::Value;

// The position of a key is its index in read_field's switch and its slot in the array form.
// Reordering this list or inserting in the middle would send values to the wrong fields, so a new
// key needs a matching case and an entry in to_json.
constexpr std::array<std::string_view, 15> kKeys = {
    "branch_id",          "branch_name",     "station_id",         "printer_host",
    "printer_port",       "printer_brand",   "printer_transport",  "printer_bt_address",
    "printer_bt_name",    "printer_paper_dots", "reconfiguring",   "lan_hub",
    "scan_camera",        "hide_receipt_stub", "hide_receipt_get_palvo"};

Value opt_text(const std::optional<std::string>& v) { return v ? Value(*v) : Value(); }

// Null counts as valid and leaves the field untouched, which is how an unset value written by
// opt_text reads back as unset.
bool read_text(const Value& v, std::optional<std::string>& out) {
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  out = v.text();
  return true;
}

template <typename T>
bool read_unsigned(const Value& v, std::optional<T>& out) {
  if (v.is_null()) return true;
  auto n = v.as_u64();
  // The range is checked before the cast, so a number too large for T fails instead of wrapping.
  // For a 16-bit T, 70000 is refused rather than stored as 4464.
  if (!n || *n > std::numeric_limits<T>::max()) return false;
  out = static_cast<T>(*n);
  return true;
}

bool read_flag(const Value& v, bool& out) {
  // A flag has no unset state, so null is refused here, unlike in the text and number readers.
  if (!v.is_bool()) return false;
  out = v.as_bool();
  return true;
}

bool read_field(size_t index, const Value& v, DeviceConfig& c) {
  switch (index) {
    case 0: return read_text(v, c.branch_id);
    case 1: return read_text(v, c.branch_name);
    case 2: return read_text(v, c.station_id);
    case 3: return read_text(v, c.printer_host);
    case 4: return read_unsigned(v, c.printer_port);
    case 5: return read_text(v, c.printer_brand);
    case 6: return read_text(v, c.printer_transport);
    case 7: return read_text(v, c.printer_bt_address);
    case 8: return read_text(v, c.printer_bt_name);
    case 9: return read_unsigned(v, c.printer_paper_dots);
    case 10: return read_flag(v, c.reconfiguring);
    case 11: return read_text(v, c.lan_hub);
    case 12: return read_text(v, c.scan_camera);
    case 13: return read_flag(v, c.hide_receipt_stub);
    case 14: return read_flag(v, c.hide_receipt_get_palvo);
  }
  return false;
}

std::optional<DeviceConfig> from_value(const Value& v) {
  DeviceConfig c;
  if (v.is_object()) {
    for (const auto& [key, value] : v.members()) {
      for (size_t i = 0; i < kKeys.size(); ++i) {
        // Keys not in kKeys are ignored, and fields whose key is absent keep their defaults.
        if (kKeys[i] == key && !read_field(i, value, c)) return std::nullopt;
      }
    }
    return c;
  }
  if (v.is_array()) {
    const auto& items = v.items();
    // A shorter array is accepted: three items fill branch_id, branch_name and station_id, and the
    // rest keep their defaults. More items than keys is an error.
    if (items.size() > kKeys.size()) return std::nullopt;
    for (size_t i = 0; i < items.size(); ++i) {
      if (!read_field(i, items[i], c)) return std::nullopt;
    }
    return c;
  }
  return std::nullopt;
}

}  // namespace

std::string to_json(const DeviceConfig& c) {
  Value v = Value::object();
  v.add("branch_id", opt_text(c.branch_id))
      .add("branch_name", opt_text(c.branch_name))
      .add("station_id", opt_text(c.station_id))
      .add("printer_host", opt_text(c.printer_host))
      .add("printer_port", c.printer_port ? Value(static_cast<int64_t>(*c.printer_port)) : Value())
      .add("printer_brand", opt_text(c.printer_brand))
      .add("printer_transport", opt_text(c.printer_transport))
      .add("printer_bt_address", opt_text(c.printer_bt_address))
      .add("printer_bt_name", opt_text(c.printer_bt_name))
      .add("printer_paper_dots",
           c.printer_paper_dots ? Value(static_cast<int64_t>(*c.printer_paper_dots)) : Value())
      .add("reconfiguring", c.reconfiguring)
      .add("lan_hub", opt_text(c.lan_hub))
      .add("scan_camera", opt_text(c.scan_camera))
      .add("hide_receipt_stub", c.hide_receipt_stub)
      .add("hide_receipt_get_palvo", c.hide_receipt_get_palvo);
  return json::write(v);
}

std::optional<DeviceConfig> from_json(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed) return std::nullopt;
  return from_value(parsed.value());
}

DeviceConfig printer_only(const DeviceConfig& c) {
  // Starts from a default config, so branch_id, branch_name, station_id, reconfiguring and lan_hub
  // are dropped. A new field is dropped as well unless it is copied here.
  DeviceConfig kept;
  kept.printer_host = c.printer_host;
  kept.printer_port = c.printer_port;
  kept.printer_brand = c.printer_brand;
  kept.printer_transport = c.printer_transport;
  kept.printer_bt_address = c.printer_bt_address;
  kept.printer_bt_name = c.printer_bt_name;
  kept.printer_paper_dots = c.printer_paper_dots;
  kept.scan_camera = c.scan_camera;
  kept.hide_receipt_stub = c.hide_receipt_stub;
  kept.hide_receipt_get_palvo = c.hide_receipt_get_palvo;
  return kept;
}

std::optional<DeviceConfig> kept_from_json(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed) return std::nullopt;
  const Value& v = parsed.value();
  if (v.is_object()) {
    // The config sits one level down, under "printer" or as the sole element of an array. A null
    // there gives nullopt, because from_value takes only objects and arrays.
    const Value* printer = v.find("printer");
    if (!printer) return std::nullopt;
    return from_value(*printer);
  }
  if (v.is_array() && v.items().size() == 1) return from_value(v.items()[0]);
  return std::nullopt;
}

}  // namespace palvo::device
