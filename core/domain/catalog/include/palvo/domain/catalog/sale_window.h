#pragma once
// Sale windows of a combo: the branches, weekdays, hours and dates in which it
// is offered. They are read with the combo and carried; no rule here decides
// whether a moment falls inside one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/domain/catalog/record_reader.h"

namespace palvo::catalog::sale_window {

struct Window {
  std::optional<std::string> branch_id;  // none: every branch
  uint8_t weekdays = 127;                // bit 0 Sunday … bit 6 Saturday
  std::optional<std::string> starts_at;  // "HH:MM", not checked
  std::optional<std::string> ends_at;
  std::optional<std::string> valid_from;  // "YYYY-MM-DD", not checked
  std::optional<std::string> valid_to;
};

bool read_window(read::Reader& r, const json::Value& v, Window& out);
bool read_windows(read::Reader& r, const json::Value& v, std::vector<Window>& out);

}  // namespace palvo::catalog::sale_window
