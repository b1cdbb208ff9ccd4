#pragma once
// Pure functions that change and measure a plan. Each takes a plan and answers
// a new one, except add_link, which answers its input object when the two
// pieces may not be linked (the draft then records no undo step).

#include "palvo/app/admin/layout/plan_model.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::admin::layout {

inline constexpr double kCardWidth = 216;
inline constexpr double kCardHeight = 76;
inline constexpr double kSectionHeight = 104;

struct PieceBox {
  std::string key;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double cx() const { return x + width / 2; }
  double cy() const { return y + height / 2; }
};

struct Bounds {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

using Positions = std::map<std::string, std::pair<double, double>>;

// receipt links, then host links of non-network printers, then each section's
// shows and prints links; ids that name no piece still give a link.
std::vector<PlanLink> links_of(const BuilderPlan& plan);
std::optional<LinkKind> link_kind_for(const BuilderPlan& plan, const PieceRef& from, const PieceRef& to);
PlanPtr add_link(const PlanPtr& plan, const PieceRef& from, const PieceRef& to);
PlanPtr remove_link(const PlanPtr& plan, const PlanLink& link);
// Removes the pieces and every reference to them; keeps one default section.
PlanPtr remove_pieces(const PlanPtr& plan, const std::set<std::string>& keys);
PlanPtr move_pieces(const PlanPtr& plan, const Positions& positions);

std::vector<PieceBox> boxes_of(const BuilderPlan& plan);
// Where a new card of the given height goes: centred in the visible world
// rectangle on the grid of 10, then 20 lower while it overlaps a card (touching
// edges do not), and after 40 tries 800 below the first spot.
std::pair<double, double> free_spot(const std::vector<PieceBox>& boxes, double left, double top, double width,
                                    double height, double card_height);

// The columns a plan's cards stand in, from the start of the canvas: the tills
// and waiter devices with their receipt printers, the kitchen sections, then the
// kitchen screens with the kitchen printers; the setup templates put them 340 apart.
enum class PlanColumn { front, sections, kitchen };
inline constexpr double kColumnStep = 340;
PlanColumn column_of_device(const std::string& kind);
PlanColumn column_of_printer(const std::string& role);
// Where a new card of the given height joins its column: in line with the
// column's lowest card and below it, with the gap the templates leave (44 under
// a device or printer, 76 under a section) rounded up to the grid of 10. A
// column without cards takes the top of the nearest column that has some (the
// one nearer the start on a tie), 340 to the side for each column between. Then
// 20 lower while it overlaps a card, and after 40 tries 800 below the first
// spot. None for a plan without cards.
std::optional<std::pair<double, double>> column_spot(const BuilderPlan& plan, PlanColumn column, double card_height);

// Each box counts as the square of its diagonal around its centre; an empty
// list gives a 1000 by 700 area at the origin.
Bounds bounds_of(const std::vector<PieceBox>& boxes);

PlanPtr route_categories(const PlanPtr& plan, const std::vector<std::string>& category_ids,
                         const std::optional<std::string>& section_id);
PlanPtr route_category(const PlanPtr& plan, const std::string& category_id, const std::optional<std::string>& section_id);
PlanPtr set_default_section(const PlanPtr& plan, const std::optional<std::string>& section_id);
std::vector<std::string> unrouted_categories(const BuilderPlan& plan, const std::vector<std::string>& category_ids);

// A random (version 4) UUID from the system's secure random source.
std::string new_piece_id();

// One link drawn as a cubic curve between two cards.
struct Point {
  double x = 0;
  double y = 0;
};
struct Route {
  Point p1;  // on the source card's edge
  Point c1;
  Point c2;
  Point p2;  // on the target card's edge: the arrow's tip
  Point mid;
};
// Cards that stand side by side with at least 64 between them are joined
// side to side, so the curve keeps to the space between them and never runs
// through a card of either column; other cards are joined side to side when
// they lie more across than above each other (|dx| (heights) >= |dy| (widths) / 2),
// else top to bottom.
Route route_between(const PieceBox& from, const PieceBox& to);
Point bezier_at(const Route& route, double t);

}  // namespace palvo::app::admin::layout
