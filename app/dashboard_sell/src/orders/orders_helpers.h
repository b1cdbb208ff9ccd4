#pragma once
// The small helpers the orders view-models share (the page, the sheet, the
// workbook and the export), kept once here so that the area's sources can be
// compiled together.

#include "palvo/api/api_codec.h"
#include "palvo/app/services/area_openers.h"

#include <QString>

#include <charconv>
#include <optional>
#include <string>

namespace palvo::app::sell {

// A delivery's channel in words: the mall's own couriers, or anyone outside.
inline const char* channel_text_key(const std::string& channel) {
  return channel == "in_mall" ? "delivery.channelInMall" : "orders.deliveryOutside";
}

inline std::optional<std::string> non_empty(const std::string& s) {
  if (s.empty()) return std::nullopt;
  return s;
}

inline DateTime instant_of(const std::string& iso) {
  return *parse_iso_date_time(iso);
}

inline std::string coordinate_digits(double x) {
  // Plain digits, never an exponent ("3e+01" is no coordinate), as few as read back the same.
  char buf[400];  // room for the largest double written out
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("nan");
}

// The customer sheet's QML address, as the customers area set it.
inline QString customer_sheet_view_of(Container* container) {
  if (container == nullptr) return {};
  return QString::fromStdString(container->read(areaOpenersProvider).customer_sheet_view);
}

}  // namespace palvo::app::sell
