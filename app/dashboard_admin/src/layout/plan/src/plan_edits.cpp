/*
 * Builds changed copies of a plan for linking, removing, moving and routing pieces, and works out
 * where cards go and how links are drawn. The editing functions change a copy and hand it to
 * share(), so the input plan stays untouched and nothing is kept between calls. links_of() gives
 * each link in one fixed direction, which remove_link() relies on, while add_link() takes its two
 * ends in either order through link_kind_for(). The two placement functions share one overlap test
 * and the fixed card width.
 */
#include "palvo/app/admin/layout/plan_edits.h"

#include <sys/random.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace palvo::app::admin::layout {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

void erase_all(std::vector<std::string>& list, const std::string& id) {
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

}  // namespace

std::vector<PlanLink> links_of(const BuilderPlan& plan) {
  std::vector<PlanLink> out;
  for (const auto& d : plan.devices) {
    if (d.receipt_printer_id) {
      out.push_back({LinkKind::receipt, {PieceKind::device, d.id}, {PieceKind::printer, *d.receipt_printer_id}});
    }
  }
  for (const auto& p : plan.printers) {
    // A network printer may still carry a host id; the plan keeps it, but it counts as no link.
    if (!p.network() && p.host_device_id) {
      out.push_back({LinkKind::host, {PieceKind::printer, p.id}, {PieceKind::device, *p.host_device_id}});
    }
  }
  for (const auto& s : plan.sections) {
    for (const auto& id : s.screen_ids) {
      out.push_back({LinkKind::shows, {PieceKind::section, s.id}, {PieceKind::device, id}});
    }
    for (const auto& id : s.printer_ids) {
      out.push_back({LinkKind::prints, {PieceKind::section, s.id}, {PieceKind::printer, id}});
    }
  }
  return out;
}

// Accepts the ends in either order, but the order can decide the kind: from a usb receipt printer
// to a till gives host, from the till to that printer gives receipt. A network receipt printer
// gives receipt both ways. Pieces are looked up for their kind or role, except a target section,
// whose id is not checked, and the target of a host link.
std::optional<LinkKind> link_kind_for(const BuilderPlan& plan, const PieceRef& from, const PieceRef& to) {
  switch (from.kind) {
    case PieceKind::section:
      if (to.kind == PieceKind::device) {
        const auto* d = plan.device(to.id);
        if (d && d->kind == "kitchen") return LinkKind::shows;
      } else if (to.kind == PieceKind::printer) {
        const auto* p = plan.printer(to.id);
        if (p && p->role == "kitchen") return LinkKind::prints;
      }
      return std::nullopt;
    case PieceKind::printer: {
      const auto* p = plan.printer(from.id);
      if (!p) return std::nullopt;
      if (to.kind == PieceKind::device) {
        // The host row needs nothing of the device.
        if (!p->network()) return LinkKind::host;
        const auto* d = plan.device(to.id);
        if (p->role == "receipt" && d && d->front()) return LinkKind::receipt;
        return std::nullopt;
      }
      if (to.kind == PieceKind::section && p->role == "kitchen") return LinkKind::prints;
      return std::nullopt;
    }
    case PieceKind::device: {
      const auto* d = plan.device(from.id);
      if (!d) return std::nullopt;
      if (to.kind == PieceKind::printer) {
        const auto* p = plan.printer(to.id);
        if (d->front() && p && p->role == "receipt") return LinkKind::receipt;
      } else if (to.kind == PieceKind::section && d->kind == "kitchen") {
        return LinkKind::shows;
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

PlanPtr add_link(const PlanPtr& plan, const PieceRef& from, const PieceRef& to) {
  const auto kind = link_kind_for(*plan, from, to);
  if (!kind) return plan;
  // Picks each id by piece kind rather than by end, so the link is stored the same way whichever
  // end the user started from. A kind that neither end has gives an empty id, which the case for
  // that link does not read.
  auto id_of = [&](PieceKind k) -> std::string {
    if (from.kind == k) return from.id;
    if (to.kind == k) return to.id;
    return {};
  };
  const std::string section = id_of(PieceKind::section);
  const std::string device = id_of(PieceKind::device);
  const std::string printer = id_of(PieceKind::printer);
  BuilderPlan next = *plan;
  switch (*kind) {
    case LinkKind::host:
      // A printer has one host and a device one receipt printer, so a new link of these kinds
      // replaces the earlier one. Sections hold lists, which grow and take an id once.
      for (auto& p : next.printers) {
        if (p.id == printer) p.host_device_id = device;
      }
      break;
    case LinkKind::receipt:
      for (auto& d : next.devices) {
        if (d.id == device) d.receipt_printer_id = printer;
      }
      break;
    case LinkKind::prints:
      for (auto& s : next.sections) {
        if (s.id == section && !contains(s.printer_ids, printer)) s.printer_ids.push_back(printer);
      }
      break;
    case LinkKind::shows:
      for (auto& s : next.sections) {
        if (s.id == section && !contains(s.screen_ids, device)) s.screen_ids.push_back(device);
      }
      break;
  }
  return share(std::move(next));
}

// Expects the ends as links_of() orders them: the piece that stores the reference is `from`. For
// host and receipt only `from` is read, so whatever reference that piece holds is cleared, even if
// it differs from `to`.
PlanPtr remove_link(const PlanPtr& plan, const PlanLink& link) {
  BuilderPlan next = *plan;
  switch (link.kind) {
    case LinkKind::host:
      for (auto& p : next.printers) {
        if (p.id == link.from.id) p.host_device_id.reset();
      }
      break;
    case LinkKind::receipt:
      for (auto& d : next.devices) {
        if (d.id == link.from.id) d.receipt_printer_id.reset();
      }
      break;
    case LinkKind::prints:
      for (auto& s : next.sections) {
        if (s.id == link.from.id) erase_all(s.printer_ids, link.to.id);
      }
      break;
    case LinkKind::shows:
      for (auto& s : next.sections) {
        if (s.id == link.from.id) erase_all(s.screen_ids, link.to.id);
      }
      break;
  }
  return share(std::move(next));
}

PlanPtr remove_pieces(const PlanPtr& plan, const std::set<std::string>& keys) {
  auto gone = [&](PieceKind k, const std::string& id) { return keys.count(piece_key(k, id)) > 0; };
  BuilderPlan next;
  next.till_prints_kitchen = plan->till_prints_kitchen;
  for (const auto& s : plan->sections) {
    if (!gone(PieceKind::section, s.id)) next.sections.push_back(s);
  }
  // When the default section goes, the first one left takes over: removing default A from A, B, C
  // makes B the default. With no sections left there is nothing to mark.
  if (!next.sections.empty() &&
      std::none_of(next.sections.begin(), next.sections.end(), [](const auto& s) { return s.is_default; })) {
    next.sections.front().is_default = true;
  }
  for (const auto& d : plan->devices) {
    if (gone(PieceKind::device, d.id)) continue;
    BuilderDevice kept = d;
    if (kept.receipt_printer_id && gone(PieceKind::printer, *kept.receipt_printer_id)) kept.receipt_printer_id.reset();
    next.devices.push_back(std::move(kept));
  }
  for (const auto& p : plan->printers) {
    if (gone(PieceKind::printer, p.id)) continue;
    BuilderPrinter kept = p;
    if (kept.host_device_id && gone(PieceKind::device, *kept.host_device_id)) kept.host_device_id.reset();
    next.printers.push_back(std::move(kept));
  }
  // The kept sections were copied with their links, so ids of removed screens and printers are
  // swept out here; devices and printers had theirs cleared while being copied.
  for (auto& s : next.sections) {
    std::erase_if(s.screen_ids, [&](const std::string& id) { return gone(PieceKind::device, id); });
    std::erase_if(s.printer_ids, [&](const std::string& id) { return gone(PieceKind::printer, id); });
  }
  return share(std::move(next));
}

// Pieces without an entry in `positions` stay where they are, and entries that name no piece are
// ignored. The coordinates are taken as given, without snapping to the grid.
PlanPtr move_pieces(const PlanPtr& plan, const Positions& positions) {
  BuilderPlan next = *plan;
  auto place = [&](PieceKind k, auto& piece) {
    if (auto it = positions.find(piece_key(k, piece.id)); it != positions.end()) {
      piece.x = it->second.first;
      piece.y = it->second.second;
    }
  };
  for (auto& d : next.devices) place(PieceKind::device, d);
  for (auto& p : next.printers) place(PieceKind::printer, p);
  for (auto& s : next.sections) place(PieceKind::section, s);
  return share(std::move(next));
}

namespace {

// Tests a new card of the standard width at (x, y). The comparisons are strict, so a card at x 216
// does not overlap one of width 216 at x 0.
bool overlaps_any(const std::vector<PieceBox>& boxes, double x, double y, double height) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const PieceBox& b) {
    return x < b.x + b.width && b.x < x + kCardWidth && y < b.y + b.height && b.y < y + height;
  });
}

}  // namespace

std::pair<double, double> free_spot(const std::vector<PieceBox>& boxes, double left, double top, double width,
                                    double height, double card_height) {
  // Adding 0.5 before floor rounds to the nearest ten, with halves going up for negative values
  // too: a view from 0 and 1000 wide gives 500 - 108 = 392, so x is 390.
  const double x = 10 * std::floor((left + width / 2 - kCardWidth / 2) / 10 + 0.5);
  const double first = 10 * std::floor((top + height / 2 - card_height / 2) / 10 + 0.5);
  double y = first;
  for (int tries = 0; tries < 40; ++tries, y += 20) {
    if (!overlaps_any(boxes, x, y, card_height)) return {x, y};
  }
  // The tries covered first to first + 780 in steps of 20; this next spot is returned without an
  // overlap test.
  return {x, first + 800};
}

PlanColumn column_of_device(const std::string& kind) {
  return kind == "kitchen" ? PlanColumn::kitchen : PlanColumn::front;
}

PlanColumn column_of_printer(const std::string& role) {
  return role == "kitchen" ? PlanColumn::kitchen : PlanColumn::front;
}

std::optional<std::pair<double, double>> column_spot(const BuilderPlan& plan, PlanColumn column, double card_height) {
  std::vector<std::pair<PlanColumn, PieceBox>> cards;
  for (const auto& d : plan.devices) {
    cards.push_back({column_of_device(d.kind), {piece_key(PieceKind::device, d.id), d.x, d.y, kCardWidth, kCardHeight}});
  }
  for (const auto& p : plan.printers) {
    cards.push_back({column_of_printer(p.role), {piece_key(PieceKind::printer, p.id), p.x, p.y, kCardWidth, kCardHeight}});
  }
  for (const auto& s : plan.sections) {
    cards.push_back({PlanColumn::sections, {piece_key(PieceKind::section, s.id), s.x, s.y, kCardWidth, kSectionHeight}});
  }
  // Past this point at least one of the three columns has cards, which the search for a
  // neighbouring column below depends on.
  if (cards.empty()) return std::nullopt;
  auto in = [&](int c) {
    std::vector<PieceBox> out;
    for (const auto& [k, b] : cards) {
      if (static_cast<int>(k) == c) out.push_back(b);
    }
    return out;
  };
  const int want = static_cast<int>(column);
  double x = 0, first = 0;
  if (const auto own = in(want); !own.empty()) {
    // Lowest means the bottom edge, not the top: a section at y 0 ends at 104 and so lies lower
    // than a printer at y 20, which ends at 96.
    const PieceBox& low = *std::max_element(own.begin(), own.end(), [](const PieceBox& a, const PieceBox& b) {
      return a.y + a.height < b.y + b.height;
    });
    x = low.x;
    // The height tells a section (104) from a device or printer (76). A device at y 40 gives 40 +
    // 76 + 44 = 160; a section at y 45 gives 45 + 104 + 76 = 225, rounded up to 230.
    const double gap = low.height > kCardHeight ? 76 : 44;
    first = 10 * std::ceil((low.y + low.height + gap) / 10);
  } else {
    std::vector<PieceBox> near;
    int from = want;
    // Distance 1 is tried before 2, and the column nearer the start first at each distance, so an
    // empty middle column prefers the front one. No two columns are more than 2 apart, so `near`
    // is filled by the end of the loop.
    for (int d = 1; d <= 2 && near.empty(); ++d) {
      for (int c : {want - d, want + d}) {
        if (near.empty() && c >= 0 && c <= 2) {
          near = in(c);
          from = c;
        }
      }
    }
    const PieceBox& top = *std::min_element(near.begin(), near.end(), [](const PieceBox& a, const PieceBox& b) {
      return a.y < b.y;
    });
    // The offset is signed, so a column nearer the start goes to the left. From the front to the
    // kitchen column it is 2 * 340: a top card at x 43 gives 723, snapped to 720. The y of that
    // card is taken over unsnapped.
    x = 10 * std::floor((top.x + (want - from) * kColumnStep) / 10 + 0.5);
    first = top.y;
  }
  // The overlap test runs against the cards of all columns, since cards can be moved away from the
  // column they belong to.
  std::vector<PieceBox> boxes;
  boxes.reserve(cards.size());
  for (const auto& c : cards) boxes.push_back(c.second);
  double y = first;
  for (int tries = 0; tries < 40; ++tries, y += 20) {
    if (!overlaps_any(boxes, x, y, card_height)) return std::make_pair(x, y);
  }
  return std::make_pair(x, first + 800);
}

std::vector<PieceBox> boxes_of(const BuilderPlan& plan) {
  std::vector<PieceBox> out;
  out.reserve(plan.piece_count());
  for (const auto& d : plan.devices) out.push_back({piece_key(PieceKind::device, d.id), d.x, d.y, kCardWidth, kCardHeight});
  for (const auto& p : plan.printers) {
    out.push_back({piece_key(PieceKind::printer, p.id), p.x, p.y, kCardWidth, kCardHeight});
  }
  for (const auto& s : plan.sections) {
    out.push_back({piece_key(PieceKind::section, s.id), s.x, s.y, kCardWidth, kSectionHeight});
  }
  return out;
}

Bounds bounds_of(const std::vector<PieceBox>& boxes) {
  if (boxes.empty()) return {0, 0, 1000, 700};
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const auto& b : boxes) {
    // Half the diagonal is about 114.5 for a 216 by 76 card. One such card at the origin has its
    // centre at (108, 38), so the area starts near (-6.5, -76.5) and is about 229 each way.
    const double r = std::sqrt(b.width * b.width + b.height * b.height) / 2;
    left = std::min(left, b.cx() - r);
    right = std::max(right, b.cx() + r);
    top = std::min(top, b.cy() - r);
    bottom = std::max(bottom, b.cy() + r);
  }
  return {left, top, right - left, bottom - top};
}

// Takes the categories out of every section before adding them to one, so a category does not end
// up in two sections. They go to the end in the order given: routing a to the section that holds
// a, b, c leaves b, c, a. Without a section id, or with one that names no section, they stay
// unrouted.
PlanPtr route_categories(const PlanPtr& plan, const std::vector<std::string>& category_ids,
                         const std::optional<std::string>& section_id) {
  BuilderPlan next = *plan;
  for (auto& s : next.sections) {
    std::erase_if(s.category_ids, [&](const std::string& id) { return contains(category_ids, id); });
  }
  if (section_id) {
    for (auto& s : next.sections) {
      if (s.id == *section_id) {
        s.category_ids.insert(s.category_ids.end(), category_ids.begin(), category_ids.end());
        break;
      }
    }
  }
  return share(std::move(next));
}

PlanPtr route_category(const PlanPtr& plan, const std::string& category_id,
                       const std::optional<std::string>& section_id) {
  return route_categories(plan, {category_id}, section_id);
}

PlanPtr set_default_section(const PlanPtr& plan, const std::optional<std::string>& section_id) {
  BuilderPlan next = *plan;
  // At most the sections with this id stay default. No id, or an id that no section has, leaves
  // the plan without a default section.
  for (auto& s : next.sections) s.is_default = section_id && s.id == *section_id;
  return share(std::move(next));
}

// Keeps the order of `category_ids`; a category counts as routed when any section lists it.
std::vector<std::string> unrouted_categories(const BuilderPlan& plan, const std::vector<std::string>& category_ids) {
  std::set<std::string> routed;
  for (const auto& s : plan.sections) routed.insert(s.category_ids.begin(), s.category_ids.end());
  std::vector<std::string> out;
  for (const auto& id : category_ids) {
    if (!routed.count(id)) out.push_back(id);
  }
  return out;
}

std::string new_piece_id() {
  unsigned char b[16];
  size_t got = 0;
  // getrandom may return fewer bytes than asked for, so the loop goes on from `got` until all 16
  // are filled.
  while (got < sizeof b) {
    const ssize_t n = getrandom(b + got, sizeof b - got, 0);
    if (n < 0) throw std::runtime_error("no secure random source");
    got += static_cast<size_t>(n);
  }
  // The high four bits of byte 6 hold the version and the top two bits of byte 8 the variant; the
  // remaining bits stay random. For example 0xAB becomes 0x4B in byte 6, and 0xFF becomes 0xBF in
  // byte 8.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // 32 hex digits, 4 hyphens and the terminating zero.
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

Route route_between(const PieceBox& a, const PieceBox& b) {
  const double ax = a.cx(), ay = a.cy(), bx = b.cx(), by = b.cy();
  const double dx = bx - ax, dy = by - ay;
  Route r;
  // The space between the facing edges: centres 340 apart leave 340 - 216 = 124, so neighbouring
  // columns are joined side to side however far apart they are vertically.
  const bool apart = std::abs(dx) - (a.width + b.width) / 2 >= 64;
  // For two 76 high cards this compares 152 * |dx| with 216 * |dy|. Offsets of 200 across and 100
  // down give 30400 against 21600, so side to side; 100 and 100 give 15200 against 21600, so top
  // to bottom.
  if (apart || std::abs(dx) * (a.height + b.height) >= 0.5 * std::abs(dy) * (a.width + b.width)) {
    const double s = dx >= 0 ? 1 : -1;
    r.p1 = {ax + s * a.width / 2, ay};
    r.p2 = {bx - s * b.width / 2, by};
    // Control points lie half the distance out from each end, and at least 32, so the curve leaves
    // and meets the cards at a right angle even when the ends nearly touch. `s` turns them towards
    // the other card.
    const double h = std::max(std::abs(r.p2.x - r.p1.x) / 2, 32.0);
    r.c1 = {r.p1.x + s * h, r.p1.y};
    r.c2 = {r.p2.x - s * h, r.p2.y};
  } else {
    const double s = dy >= 0 ? 1 : -1;
    r.p1 = {ax, ay + s * a.height / 2};
    r.p2 = {bx, by - s * b.height / 2};
    const double h = std::max(std::abs(r.p2.y - r.p1.y) / 2, 24.0);
    r.c1 = {r.p1.x, r.p1.y + s * h};
    r.c2 = {r.p2.x, r.p2.y - s * h};
  }
  // The curve's point at t = 0.5, where the cubic weights are 1/8, 3/8, 3/8 and 1/8; the same
  // point bezier_at() gives for 0.5.
  r.mid = {(r.p1.x + 3 * r.c1.x + 3 * r.c2.x + r.p2.x) / 8, (r.p1.y + 3 * r.c1.y + 3 * r.c2.y + r.p2.y) / 8};
  return r;
}

// The four weights add up to 1, so t = 0 gives p1 and t = 1 gives p2. `t` is not clamped: values
// outside 0 to 1 run past the ends.
Point bezier_at(const Route& r, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * r.p1.x + b * r.c1.x + c * r.c2.x + d * r.p2.x, a * r.p1.y + b * r.c1.y + c * r.c2.y + d * r.p2.y};
}

}  // namespace palvo::app::admin::layout
