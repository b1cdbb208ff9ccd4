#pragma once
// The device's own settings (branch, station, receipt printer and a few
// receipt options), kept as one JSON text under the key-value entry
// "device_config".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace palvo::device {

struct DeviceConfig {
  std::optional<std::string> branch_id;
  std::optional<std::string> branch_name;
  std::optional<std::string> station_id;
  std::optional<std::string> printer_host;
  std::optional<uint16_t> printer_port;
  std::optional<std::string> printer_brand;
  std::optional<std::string> printer_transport;
  std::optional<std::string> printer_bt_address;
  std::optional<std::string> printer_bt_name;
  std::optional<uint32_t> printer_paper_dots;
  bool reconfiguring = false;
  std::optional<std::string> lan_hub;
  std::optional<std::string> scan_camera;
  bool hide_receipt_stub = false;
  bool hide_receipt_get_palvo = false;

  friend bool operator==(const DeviceConfig&, const DeviceConfig&) = default;
};

// Compact JSON, all fifteen keys in field order, absent values as null.
std::string to_json(const DeviceConfig& config);
// Reads an object (missing keys take defaults, null reads as absent, unknown
// keys are ignored, a repeated key fails) or an array of the values in field
// order. Only white space may follow the value. Empty on any fault.
std::optional<DeviceConfig> from_json(std::string_view text);

// A copy that keeps only the printer and receipt settings.
DeviceConfig printer_only(const DeviceConfig& config);

// The marker file's content: {"printer": DeviceConfig} or [DeviceConfig].
std::optional<DeviceConfig> kept_from_json(std::string_view text);

}  // namespace palvo::device
