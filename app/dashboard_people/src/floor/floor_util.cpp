/*
 * Computes the floor editor's geometry, history, clipboard text, labels and table states from its
 * arguments and returns new values, keeping no state between calls. Bounds, alignment,
 * distribution and the marquee share one rotation-proof square per table, while the clipboard and
 * the spawn place work from unrotated corners. The caller holds the current overlay and passes it
 * to the history functions, which hand back the history to keep and the state to show. What
 * serialize_tables writes, parse_clipboard reads back, checking ranges since the text may come
 * from elsewhere. Tones, clearing and capacity rest on is_table_taken, so they agree on which
 * tables are occupied.
 */
#include "floor_util.h"
#include "palvo/numbers.h"

#include "palvo/json.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <limits>

namespace palvo::app::people {

namespace {

// A centre and a half side; the edges are derived, so they cannot disagree. A table of 30 by 40
// has a diagonal of 50, so r is 25 and the square is 50 wide.
struct FloorSquare {
  double cx, cy, r;
  double left() const { return cx - r; }
  double right() const { return cx + r; }
  double top() const { return cy - r; }
  double bottom() const { return cy + r; }
};

// The square around a table at any rotation: centred, half the diagonal wide each way.
FloorSquare floor_square_of(const GeoItem& g) {
  return {g.x + g.w / 2, g.y + g.h / 2, std::sqrt(g.w * g.w + g.h * g.h) / 2};
}

// Writes whole values as integers, so 120.0 goes out as a whole number. The 9.0e15 limit lies
// below 2^53, where doubles still hold whole numbers exactly, and keeps the conversion within
// int64_t.
json::Value floor_number(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 9.0e15) return json::Value(palvo::numbers::whole_number<int64_t>(v, palvo::numbers::Round::TowardZero));
  return json::Value(v);
}

// Both ends are included. NaN and the infinities fail, so callers can turn an unreadable number
// into NaN and let this check reject it.
bool floor_finite_in(double v, double lo, double hi) {
  return std::isfinite(v) && v >= lo && v <= hi;
}

}  // namespace

const char* tone_name(TableTone tone) {
  switch (tone) {
    case TableTone::held: return "held";
    case TableTone::seated: return "seated";
    case TableTone::dirty: return "dirty";
    case TableTone::available: break;
  }
  // Sits outside the switch so that a value matching no case also gets a name.
  return "available";
}

// The result's future stays empty: a new edit ends the chance to redo what was undone before it.
// Beyond kHistoryCap the oldest states go first, so a 101st push drops one from the front.
UndoHistory push_history(const UndoHistory& h, const GeoOverlay& state) {
  UndoHistory out;
  out.past = h.past;
  out.past.push_back(state);
  if (out.past.size() > kHistoryCap) out.past.erase(out.past.begin(), out.past.end() - kHistoryCap);
  return out;
}

// The current state moves to the front of the future, and the newest past state is returned as the
// one to show. With past [A, B] and current C, the result is past [A], future [C] and state B;
// apply_redo on that, given B, restores past [A, B] and returns C.
std::optional<std::pair<UndoHistory, GeoOverlay>> apply_undo(const UndoHistory& h, const GeoOverlay& current) {
  if (h.past.empty()) return std::nullopt;
  UndoHistory out;
  out.past.assign(h.past.begin(), h.past.end() - 1);
  out.future.reserve(h.future.size() + 1);
  out.future.push_back(current);
  out.future.insert(out.future.end(), h.future.begin(), h.future.end());
  return std::make_pair(std::move(out), h.past.back());
}

// Mirror of apply_undo: the current state joins the end of the past and the front of the future is
// returned. None when there is nothing to redo.
std::optional<std::pair<UndoHistory, GeoOverlay>> apply_redo(const UndoHistory& h, const GeoOverlay& current) {
  if (h.future.empty()) return std::nullopt;
  UndoHistory out;
  out.past = h.past;
  out.past.push_back(current);
  out.future.assign(h.future.begin() + 1, h.future.end());
  return std::make_pair(std::move(out), h.future.front());
}

GeoItem geo_of_table(const api::FloorTable& t) {
  return {t.id, t.pos_x, t.pos_y, t.width, t.height, t.rotation};
}

double snap_to(bool snap, double v) {
  // Adding a half before floor sends ties upwards on both sides of zero: 15 snaps to 20, and -15
  // to -10. With snapping off, the value is still rounded to a whole unit.
  return snap ? std::floor(v / 10 + 0.5) * 10 : std::floor(v + 0.5);
}

FloorRect bounds_of(const std::vector<GeoItem>& geos) {
  // An empty floor gets a fixed area, since the infinities below would otherwise yield a
  // meaningless rectangle.
  if (geos.empty()) return {0, 0, 1000, 700};
  double l = std::numeric_limits<double>::infinity(), t = l, r = -l, b = -l;
  for (const auto& g : geos) {
    const FloorSquare s = floor_square_of(g);
    l = std::min(l, s.left());
    t = std::min(t, s.top());
    r = std::max(r, s.right());
    b = std::max(b, s.bottom());
  }
  return {l, t, r - l, b - t};
}

// Returns just the tables that have to move, so an empty result means nothing to change; fewer
// than two tables have nothing to align to. The target edges come from the whole group: with
// squares spanning 0 to 50 and 100 to 200, aligning right moves the first by 150 and leaves the
// second out.
std::vector<GeoItem> align_items(const std::vector<GeoItem>& geos, FloorAlignment mode) {
  std::vector<GeoItem> out;
  if (geos.size() < 2) return out;
  double L = std::numeric_limits<double>::infinity(), T = L, R = -L, B = -L;
  for (const auto& g : geos) {
    const FloorSquare s = floor_square_of(g);
    L = std::min(L, s.left());
    R = std::max(R, s.right());
    T = std::min(T, s.top());
    B = std::max(B, s.bottom());
  }
  for (const auto& g : geos) {
    const FloorSquare s = floor_square_of(g);
    double dx = 0, dy = 0;
    switch (mode) {
      case FloorAlignment::left: dx = L - s.left(); break;
      case FloorAlignment::hcenter: dx = (L + R) / 2 - s.cx; break;
      case FloorAlignment::right: dx = R - s.right(); break;
      case FloorAlignment::top: dy = T - s.top(); break;
      case FloorAlignment::vcenter: dy = (T + B) / 2 - s.cy; break;
      case FloorAlignment::bottom: dy = B - s.bottom(); break;
    }
    if (dx == 0 && dy == 0) continue;
    GeoItem moved = g;
    // The square's centre keeps a fixed distance from the table's corner, so shifting the corner
    // shifts the square by the same amount.
    moved.x += dx;
    moved.y += dy;
    out.push_back(moved);
  }
  return out;
}

// Evens out the horizontal gaps between squares, keeping the first and last in place and returning
// the inner ones that move. Squares 50 wide with left edges at 0, 60 and 250 span 300, which
// leaves 150 for two gaps of 75, so the middle one moves to 125.
std::vector<GeoItem> distribute_items(const std::vector<GeoItem>& geos) {
  std::vector<GeoItem> out;
  if (geos.size() < 3) return out;
  std::vector<GeoItem> sorted = geos;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const GeoItem& a, const GeoItem& b) { return floor_square_of(a).left() < floor_square_of(b).left(); });
  const double span = floor_square_of(sorted.back()).right() - floor_square_of(sorted.front()).left();
  double widths = 0;
  for (const auto& g : sorted) widths += 2 * floor_square_of(g).r;
  // Negative when the squares are together wider than the span; the tables then overlap by equal
  // amounts. The check for three tables keeps the divisor above zero.
  const double gap = (span - widths) / static_cast<double>(sorted.size() - 1);
  double cursor = floor_square_of(sorted.front()).right() + gap;
  for (size_t i = 1; i + 1 < sorted.size(); ++i) {
    const FloorSquare s = floor_square_of(sorted[i]);
    if (s.left() != cursor) {
      GeoItem moved = sorted[i];
      moved.x += cursor - s.left();
      out.push_back(moved);
    }
    // Advances from the planned place, not the old one, so a table already in position still
    // counts towards the next.
    cursor += 2 * s.r + gap;
  }
  return out;
}

double normalize_angle(double a) {
  const double m = std::fmod(a, 360.0);
  // fmod keeps the sign of its input, so a turn is added and the remainder taken again: -90
  // becomes 270, 450 becomes 90, and 360 becomes 0. A NaN or infinite angle comes out as NaN.
  const double r = std::fmod(m + 360.0, 360.0);
  return r == 0 ? 0.0 : r;  // no negative zero
}

// A drag to the left or upwards has a negative size. Left 100 with width -30 becomes left 70 with
// width 30, covering the same area.
FloorRect normalized_rect(const FloorRect& r) {
  FloorRect out = r;
  if (out.width < 0) {
    out.left += out.width;
    out.width = -out.width;
  }
  if (out.height < 0) {
    out.top += out.height;
    out.height = -out.height;
  }
  return out;
}

std::vector<std::string> marquee_hits(const FloorRect& rect, const std::vector<GeoItem>& geos) {
  const FloorRect r = normalized_rect(rect);
  std::vector<std::string> out;
  for (const auto& g : geos) {
    const FloorSquare s = floor_square_of(g);
    // The comparisons are strict, so squares that merely touch the marquee are not hit. The test
    // uses the square, so a marquee can hit a table just outside its drawn outline.
    if (r.left < s.right() && r.left + r.width > s.left() && r.top < s.bottom() && r.top + r.height > s.top())
      out.push_back(g.id);
  }
  return out;
}

// Rows and geometries are paired by index, and the longer list's surplus is not written. Places
// are stored relative to the smallest x and y of the geometries, so tables at x 200 and 350 get dx
// 0 and 150 and can be pasted anywhere.
std::string serialize_tables(const std::vector<CopyRow>& rows, const std::vector<GeoItem>& geos) {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  for (const auto& g : geos) {
    min_x = std::min(min_x, g.x);
    min_y = std::min(min_y, g.y);
  }
  json::Value list = json::Value::array();
  for (size_t i = 0; i < rows.size() && i < geos.size(); ++i) {
    json::Value e = json::Value::object();
    e.add("label", rows[i].label);
    e.add("seats", rows[i].seats);
    e.add("shape", rows[i].shape);
    e.add("w", floor_number(geos[i].w));
    e.add("h", floor_number(geos[i].h));
    e.add("rot", floor_number(geos[i].rot));
    e.add("dx", floor_number(geos[i].x - min_x));
    e.add("dy", floor_number(geos[i].y - min_y));
    list.push(std::move(e));
  }
  json::Value v = json::Value::object();
  v.add("kind", "palvo.floor.tables.v1");
  v.add("tables", std::move(list));
  return json::write(v);
}

// Reads a floor clipboard. Anything that is not one is no floor clipboard;
// one whose tables hold a place or size the canvas cannot draw (a side not
// finite, not positive or too long, an offset too far) or a seat count no
// whole number holds is refused as a whole. Labels and seat counts are the
// service's to judge, as each table is created.
ClipboardRead parse_clipboard(const std::string& text) {
  ClipboardRead out;
  // Drops tables already read, so a refusal never carries part of a paste; floor stays true, which
  // tells it apart from foreign text.
  const auto refuse = [&out](const char* why) {
    out.tables.clear();
    out.refusal = why;
    return out;
  };
  if (text.empty()) return out;
  const auto parsed = json::parse(text);
  if (!parsed.ok()) return out;
  const json::Value& v = parsed.value();
  if (!v.is_object()) return out;
  const json::Value* kind = v.find("kind");
  const json::Value* tables = v.find("tables");
  if (!kind || !kind->is_string() || kind->text() != "palvo.floor.tables.v1") return out;
  if (!tables || !tables->is_array() || tables->items().empty()) return out;
  out.floor = true;
  for (const json::Value& e : tables->items()) {
    if (!e.is_object()) continue;
    const json::Value* dx = e.find("dx");
    const json::Value* dy = e.find("dy");
    const json::Value* w = e.find("w");
    // An entry without a numeric offset or width is skipped, unlike one with a number out of
    // range, which refuses the whole text.
    if (!dx || !dy || !w || !dx->is_number() || !dy->is_number() || !w->is_number()) continue;
    ClipboardTable t;
    if (const json::Value* l = e.find("label"); l && !l->is_null()) t.label = l->is_string() ? l->text() : json::write(*l);
    if (const json::Value* s = e.find("seats"); s && s->is_number()) {
      const double d = s->as_double().value_or(std::nan(""));
      // Checked before the cast, because converting a double that int64_t cannot hold is
      // undefined. A fraction within range is cut, so 4.7 seats become 4.
      if (!floor_finite_in(d, -kMaxSeatCount, kMaxSeatCount)) return refuse("seats");
      t.seats = static_cast<int64_t>(d);
    }
    if (const json::Value* s = e.find("shape"); s && s->is_string()) t.shape = s->text();
    if (t.shape != "rect" && t.shape != "circle") t.shape = "rect";
    t.w = w->as_double().value_or(std::nan(""));
    t.dx = dx->as_double().value_or(std::nan(""));
    t.dy = dy->as_double().value_or(std::nan(""));
    const json::Value* h = e.find("h");
    // A missing height falls back to the width, and a missing rotation to 0.
    t.h = h && h->is_number() ? h->as_double().value_or(std::nan("")) : t.w;
    const json::Value* rot = e.find("rot");
    t.rot = rot && rot->is_number() ? rot->as_double().value_or(std::nan("")) : 0;
    if (!floor_finite_in(t.w, 1e-9, kMaxTableSide) || !floor_finite_in(t.h, 1e-9, kMaxTableSide) ||
        !floor_finite_in(t.dx, -kMaxOffset, kMaxOffset) || !floor_finite_in(t.dy, -kMaxOffset, kMaxOffset) ||
        !std::isfinite(t.rot))
      return refuse("size");
    t.rot = normalize_angle(t.rot);
    out.tables.push_back(std::move(t));
  }
  // If each entry was skipped, the text counts as no floor clipboard at all.
  if (out.tables.empty()) out.floor = false;
  return out;
}

std::string unique_label(const std::string& label, const std::set<std::string>& taken) {
  // One trailing " (n)" is dropped: "T3 (2)" is T3 again, "T3(2)" stays itself.
  std::string base = label;
  if (base.size() >= 4 && base.back() == ')') {
    size_t i = base.size() - 1;
    size_t d = i;
    while (d > 0 && base[d - 1] >= '0' && base[d - 1] <= '9') --d;
    if (d < i && d > 0 && base[d - 1] == '(') {
      // For "T3 (2)" the bracket is at 3 and the space before it at 2, so the label is cut to
      // "T3". Without whitespace before the bracket, nothing is cut.
      size_t sp = d - 1;
      size_t k = sp;
      while (k > 0 && std::isspace(static_cast<unsigned char>(base[k - 1]))) --k;
      if (k < sp) base.resize(k);
    }
  }
  if (!taken.contains(base)) return base;
  // Numbering starts at 2 because the bare label counts as the first. With "T3" and "T3 (2)"
  // taken, a copy of either becomes "T3 (3)".
  for (int n = 2; n <= 998; ++n) {
    std::string c = base + " (" + std::to_string(n) + ")";
    if (!taken.contains(c)) return c;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return base + " " + std::to_string(ms.count());
}

// Proposes one above the highest number among labels made of T or t and digits, ignoring
// surrounding blanks. " t12 ", "T7" and "Bar 3" give "T13"; with no such label it is "T1".
std::string suggest_label(const std::vector<std::string>& labels) {
  int64_t best = 0;
  bool any = false;
  for (const auto& raw : labels) {
    const auto b = raw.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) continue;
    const auto e = raw.find_last_not_of(" \t\r\n");
    const std::string s = raw.substr(b, e - b + 1);
    if (s.size() < 2 || (s[0] != 'T' && s[0] != 't')) continue;
    if (!std::all_of(s.begin() + 1, s.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    if (s.size() - 1 > 18) continue;  // more digits than a whole number holds: skipped
    const int64_t n = std::stoll(s.substr(1));
    if (!any || n > best) best = n;
    any = true;
  }
  return "T" + std::to_string(any ? best + 1 : 1);
}

// Places a new table 20 below the lowest unrotated bottom edge, stepping 30 to the right with the
// table count and starting over after five. With 7 tables, a smallest x of 40 and a bottom of 305,
// the column is 2 and the result (100, 330).
std::pair<double, double> spawn_position(const std::vector<GeoItem>& rows) {
  if (rows.empty()) return {0, 0};
  double min_x = std::numeric_limits<double>::infinity(), bottom = -min_x;
  for (const auto& r : rows) {
    min_x = std::min(min_x, r.x);
    bottom = std::max(bottom, r.y + r.h);
  }
  const auto column = static_cast<double>(rows.size() % 5);
  return {snap_to(true, min_x + column * 30), snap_to(true, bottom + 20)};
}

std::pair<double, double> default_table_size(const std::string& shape) {
  return shape == "circle" ? std::pair<double, double>{90, 90} : std::pair<double, double>{120, 80};
}

bool is_table_taken(const std::string& status, const std::optional<std::string>& occupant) {
  // An occupant is enough, whatever the status says; an empty occupant string counts as none.
  return status == "seated" || (occupant && !occupant->empty());
}

bool needs_clearing(const std::string& status, const std::optional<std::string>& occupant) {
  return status == "dirty" && !is_table_taken(status, occupant);
}

// Order decides: taken wins over dirty, and dirty over held, so a hold shows just on a table that
// is neither.
TableTone tone_for(const std::string& status, const std::optional<std::string>& occupant, bool held) {
  if (is_table_taken(status, occupant)) return TableTone::seated;
  if (needs_clearing(status, occupant)) return TableTone::dirty;
  return held ? TableTone::held : TableTone::available;
}

// Seats of dirty tables stay in the free count, while clearing counts tables, not seats. Rows of 4
// seated, 6 dirty and 2 free seats give total 12, free 8 and clearing 1.
Capacity capacity_of(const std::vector<CapacityRow>& rows) {
  Capacity c;
  int64_t taken = 0;
  for (const auto& r : rows) {
    c.total += r.seats;
    if (is_table_taken(r.status, r.occupant))
      taken += r.seats;
    else if (r.status == "dirty")
      ++c.clearing;
  }
  c.free = c.total - taken;
  return c;
}

std::vector<api::FloorTable> transfer_candidates(const api::TransferView& transfer,
                                                 const std::vector<api::FloorTable>& tables) {
  std::vector<api::FloorTable> out;
  for (const auto& t : tables) {
    if (t.status != "free" || !t.is_active) continue;
    // A target table takes precedence over a target section; with neither, each free and active
    // table qualifies. A target table that is not free gives an empty list.
    if (transfer.target_table_id) {
      if (t.id == *transfer.target_table_id) out.push_back(t);
    } else if (transfer.target_section_id) {
      if (t.section_id == transfer.target_section_id) out.push_back(t);
    } else {
      out.push_back(t);
    }
  }
  return out;
}

FloorView fit_view(const FloorRect& rect, double width, double height) {
  // The 160 leaves 80 world units of margin on each side and keeps the divisor above zero for an
  // empty rectangle. A 1000 by 700 area at the origin in an 1160 by 860 window gives zoom 1 and a
  // view corner of (-80, -80).
  const double z = std::clamp(std::min(width / (rect.width + 160), height / (rect.height + 160)), 0.1, 4.0);
  return {rect.left + rect.width / 2 - width / (2 * z), rect.top + rect.height / 2 - height / (2 * z), z};
}

// Keeps the world point (fx, fy) at the same place on screen. From x 0 and zoom 1, a factor of 2
// around fx 100 gives x 50: the point was 100 from the left and still is, as (100 - 50) * 2.
FloorView zoom_at(const FloorView& view, double factor, double fx, double fy) {
  const double z = std::clamp(view.zoom * factor, 0.1, 4.0);
  // At a zoom limit the view is returned as it is, so repeated zooming there cannot shift it by
  // rounding.
  if (z == view.zoom) return view;
  return {fx - (fx - view.x) * view.zoom / z, fy - (fy - view.y) * view.zoom / z, z};
}

}  // namespace palvo::app::people
