#pragma once
// A rectangle of the floor plan in world units: left, top, width, height.
// A marquee may have a negative width or height until it is normalised.
// Equal only when all four reals are equal (so a NaN is never equal).

#include <string>

namespace palvo::app::sell {

struct FloorRect {
  double left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const FloorRect&, const FloorRect&) = default;
};

// "FloorRect(left, top, width, height)", for diagnostics.
std::string to_string(const FloorRect& r);

}  // namespace palvo::app::sell
