#pragma once
// The sidebar's navigation table and the rules that turn it into what one
// user sees, and which entry is active for a location. Pure functions.

#include "palvo/app/services/permissions.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::shell {

struct NavLeaf {
  std::string label_key;
  std::string default_label;
  std::string icon;
  std::string path;
  std::vector<std::string> capabilities;  // any one is enough; empty: every signed-in user
  bool platform_only = false;
  bool setup_only = false;
  // A page whose tabs are routes of their own beside its path ("/access/roles"
  // next to "/access/users"): the entry stays lit on all of them.
  std::string section{};
};

// A leaf, or a parent that opens and closes its children.
struct NavEntry {
  NavLeaf leaf;                   // a parent's own label, icon and common path
  std::vector<NavLeaf> children;  // empty for a leaf
  bool is_parent() const { return !children.empty(); }
};

struct NavGroup {
  std::string label_key;
  std::string default_label;
  std::vector<NavEntry> entries;
};

using LeafPredicate = std::function<bool(const NavLeaf&)>;

const std::vector<NavGroup>& nav_groups();
bool leaf_visible(const NavLeaf& leaf, const Authz& authz, bool setup_in_progress);
// The groups with the entries the predicate lets through; a parent stays with
// all its children when any child passes; empty groups are dropped.
std::vector<NavGroup> visible_nav_groups(const LeafPredicate& visible);
// Every leaf of the groups in order, parents replaced by their children.
std::vector<NavLeaf> nav_leaves(const std::vector<NavGroup>& groups = nav_groups());
// The paths of every leaf of the whole table, in order.
const std::vector<std::string>& nav_targets();
// The key of the group a reader hears a row's label with: that of a row whose
// label another row of the table bears too ("Inventory" of the reports beside
// the stock's own), unless its group bears that label itself; empty for any
// other row.
std::string nav_naming_group(const std::string& path);
// Whether the entry of `path` is the active one for `location` (a path).
bool nav_active(const std::string& path, const std::string& location);

// The scroll offset that brings a row spanning [top, bottom) of a scrolling
// column fully into a viewport of the given height, scrolling as little as
// possible: first so that its end shows, then so that its start shows (a row
// taller than the viewport keeps its start in view). The result stays within
// the column's scroll range.
double reveal_offset(double offset, double viewport, double top, double bottom, double content);

struct BottomShortcut {
  std::string id;
  std::string path;
  std::string label_key;
  std::string default_label;
  std::string icon;
  bool active = false;
};
std::vector<BottomShortcut> bottom_shortcuts(const LeafPredicate& visible, const std::string& location);

// The settings area's rail: groups of pages, each entry shown by the same
// rules as a sidebar leaf (no set-up-only entries here).
struct SettingsNavLeaf {
  std::string path;
  std::string title_key;
  std::string default_title;
  std::string icon;
  std::vector<std::string> capabilities;  // any one is enough; empty: everyone
  bool platform_only = false;
};
struct SettingsNavGroup {
  std::string label_key;
  std::string default_label;
  std::vector<SettingsNavLeaf> leaves;
};

const std::vector<SettingsNavGroup>& settings_nav_groups();
bool setting_visible(const SettingsNavLeaf& leaf, const Authz& authz);
// The entries of one group the user may see, in table order.
std::vector<SettingsNavLeaf> visible_setting_items(const SettingsNavGroup& group, const Authz& authz);
// The rail as one user sees it: groups left empty are dropped.
std::vector<SettingsNavGroup> visible_settings(const Authz& authz);

}  // namespace palvo::app::shell
