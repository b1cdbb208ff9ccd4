// Fuzz target for the floor editor's clipboard: whatever text is pasted, it
// is no floor clipboard, a refusal that takes no table, or tables whose place
// and size the canvas can draw and whose seat count a whole number holds; tables read are written back (as a copy writes
// them) to a clipboard that reads to the same tables; and the labels pasted
// tables get stay unique.
//
// The input is the clipboard text.

#include <cstdlib>
#include <set>
#include <string>

#include "floor/floor_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace palvo::app::people;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ClipboardRead r = parse_clipboard(text);
  if (!r.refusal.empty() && !r.tables.empty()) std::abort();
  if (r.tables.empty()) return 0;
  if (!r.floor) std::abort();

  std::vector<CopyRow> rows;
  std::vector<GeoItem> geos;
  std::set<std::string> taken;
  for (const auto& t : r.tables) {
    if (static_cast<double>(t.seats) < -kMaxSeatCount || static_cast<double>(t.seats) > kMaxSeatCount) std::abort();
    if (!(t.w > 0 && t.w <= kMaxTableSide && t.h > 0 && t.h <= kMaxTableSide)) std::abort();
    if (!(t.rot >= 0 && t.rot < 360)) std::abort();
    if (t.shape != "rect" && t.shape != "circle") std::abort();
    const std::string label = unique_label(t.label, taken);
    if (!taken.insert(label).second) std::abort();
    rows.push_back({t.label, t.seats, t.shape});
    geos.push_back({"t" + std::to_string(geos.size()), t.dx, t.dy, t.w, t.h, t.rot});
  }
  (void)suggest_label(std::vector<std::string>(taken.begin(), taken.end()));

  // The copy of what was pasted: offsets from the group's corner, so the
  // group moves to the origin and keeps its shape.
  const ClipboardRead again = parse_clipboard(serialize_tables(rows, geos));
  if (again.tables.size() != r.tables.size() || !again.refusal.empty()) std::abort();
  double min_dx = r.tables[0].dx, min_dy = r.tables[0].dy;
  for (const auto& t : r.tables) {
    min_dx = std::min(min_dx, t.dx);
    min_dy = std::min(min_dy, t.dy);
  }
  for (size_t i = 0; i < r.tables.size(); ++i) {
    const auto& a = r.tables[i];
    const auto& b = again.tables[i];
    if (a.label != b.label || a.seats != b.seats || a.shape != b.shape || a.w != b.w || a.h != b.h || a.rot != b.rot ||
        b.dx != a.dx - min_dx || b.dy != a.dy - min_dy)
      std::abort();
  }
  return 0;
}
