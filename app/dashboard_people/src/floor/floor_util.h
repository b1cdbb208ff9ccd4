#pragma once
// The floor editor's arithmetic: table geometry and its undo history, grid
// snapping, bounds, alignment and distribution, the marquee hit test, the
// clipboard format of copied tables (read back with range checks), labels,
// where a new table goes, the seat reading, the tones and capacity of tables,
// transfer candidates and the view's fit and zoom. Pure functions.

#include "palvo/api/floor_transfers_api.h"
#include "palvo/api/reservations_api.h"
#include "palvo/app/sales/floor_rect.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::people {

// One table's geometry in world units: the unrotated top-left corner, the
// size and the rotation in degrees about the centre (clockwise on screen).
struct GeoItem {
  std::string id;
  double x = 0, y = 0, w = 0, h = 0, rot = 0;
  friend bool operator==(const GeoItem&, const GeoItem&) = default;
};

using GeoOverlay = std::map<std::string, GeoItem>;

// Past (oldest first) and future (next redo first) states.
struct UndoHistory {
  std::vector<GeoOverlay> past, future;
};
inline constexpr size_t kHistoryCap = 100;
UndoHistory push_history(const UndoHistory& h, const GeoOverlay& state);
std::optional<std::pair<UndoHistory, GeoOverlay>> apply_undo(const UndoHistory& h, const GeoOverlay& current);
std::optional<std::pair<UndoHistory, GeoOverlay>> apply_redo(const UndoHistory& h, const GeoOverlay& current);

// The sales screens' floor rectangle.
using sell::FloorRect;

struct FloorView {
  double x = 0, y = 0, zoom = 1;
  friend bool operator==(const FloorView&, const FloorView&) = default;
};

enum class FloorAlignment { left, hcenter, right, top, vcenter, bottom };
enum class TableTone { available, held, seated, dirty };
const char* tone_name(TableTone tone);

GeoItem geo_of_table(const api::FloorTable& t);
double snap_to(bool snap, double v);
FloorRect bounds_of(const std::vector<GeoItem>& geos);
std::vector<GeoItem> align_items(const std::vector<GeoItem>& geos, FloorAlignment mode);
std::vector<GeoItem> distribute_items(const std::vector<GeoItem>& geos);
double normalize_angle(double degrees);
FloorRect normalized_rect(const FloorRect& r);
std::vector<std::string> marquee_hits(const FloorRect& rect, const std::vector<GeoItem>& geos);

// Clipboard: one copied table (label, seats, shape) with its geometry.
struct CopyRow {
  std::string label;
  int64_t seats = 2;
  std::string shape = "rect";
};
struct ClipboardTable {
  std::string label;
  int64_t seats = 2;
  std::string shape = "rect";
  double w = 0, h = 0, rot = 0, dx = 0, dy = 0;
};
// What reading a clipboard text gave: nothing (not a floor clipboard),
// tables, or a refusal (a floor clipboard holding values out of range).
struct ClipboardRead {
  std::vector<ClipboardTable> tables;
  std::string refusal;  // empty unless refused
  bool floor = false;   // the text was a floor clipboard
};
// The limits pasted geometry is held to: what the canvas can place and draw.
// A seat count is held only to what a whole number can hold.
inline constexpr double kMaxSeatCount = 9.0e15;
inline constexpr double kMaxTableSide = 2000;
inline constexpr double kMaxOffset = 100000;
std::string serialize_tables(const std::vector<CopyRow>& rows, const std::vector<GeoItem>& geos);
ClipboardRead parse_clipboard(const std::string& text);

std::string unique_label(const std::string& label, const std::set<std::string>& taken);
std::string suggest_label(const std::vector<std::string>& labels);
std::pair<double, double> spawn_position(const std::vector<GeoItem>& rows);  // (x, y)
std::pair<double, double> default_table_size(const std::string& shape);     // (w, h)

bool is_table_taken(const std::string& status, const std::optional<std::string>& occupant);
bool needs_clearing(const std::string& status, const std::optional<std::string>& occupant);
TableTone tone_for(const std::string& status, const std::optional<std::string>& occupant, bool held);
struct CapacityRow {
  std::optional<std::string> occupant;
  int64_t seats = 0;
  std::string status;
};
struct Capacity {
  int64_t clearing = 0, free = 0, total = 0;
};
Capacity capacity_of(const std::vector<CapacityRow>& rows);

std::vector<api::FloorTable> transfer_candidates(const api::TransferView& transfer,
                                                 const std::vector<api::FloorTable>& tables);

FloorView fit_view(const FloorRect& rect, double width, double height);
FloorView zoom_at(const FloorView& view, double factor, double fx, double fy);

}  // namespace palvo::app::people
