/*
 * Holds the sidebar and settings menus as fixed tables and answers questions about them: which
 * rows a user sees, which row is lit for a location, and which shortcuts the bottom bar offers.
 * The tables are built once, on first use, and handed out by const reference. The visibility
 * functions return filtered copies that keep the table order. Highlighting works on the full table
 * instead, so it does not depend on the user's rights. Rights come in either as a predicate over
 * leaves or as an Authz.
 */
#include "palvo/app/shell/nav.h"

#include "palvo/app/shell/routes.h"

#include <algorithm>
#include <map>

namespace palvo::app::shell {

namespace {

NavEntry leaf(std::string key, std::string label, std::string icon, std::string path,
              std::vector<std::string> capabilities = {}) {
  return NavEntry{NavLeaf{std::move(key), std::move(label), std::move(icon), std::move(path), std::move(capabilities)},
                  {}};
}
NavLeaf child(std::string key, std::string label, std::string icon, std::string path,
              std::vector<std::string> capabilities) {
  return NavLeaf{std::move(key), std::move(label), std::move(icon), std::move(path), std::move(capabilities)};
}
// A parent row carries no capabilities of its own, so leaf_visible() would accept its leaf for
// anyone. Whether it appears is decided from its children in visible_nav_groups().
NavEntry parent(std::string key, std::string label, std::string icon, std::string path, std::vector<NavLeaf> children) {
  return NavEntry{NavLeaf{std::move(key), std::move(label), std::move(icon), std::move(path), {}}, std::move(children)};
}

// The order here is the order of the results built from this table, and bottom_shortcuts() depends
// on it when it picks the first visible report. A capability list means any one of its names is
// enough, and an empty list means no capability is needed.
std::vector<NavGroup> make_groups() {
  NavEntry orgs = leaf("nav.orgs", "Organizations", "building.2", "/orgs");
  orgs.leaf.platform_only = true;
  // The flags are set on named locals because the helpers take no argument for them. This row
  // needs both hr.rules.edit and a set-up in progress.
  NavLeaf staff_setup = child("nav.staffSetup", "Set-up", "list.bullet", "/staff/setup", {"hr.rules.edit"});
  staff_setup.setup_only = true;
  // Users, Roles & Permissions and Review are the tabs of one page.
  NavEntry users = leaf("nav.usersPermissions", "Users & Permissions", "person.2", "/access/users",
                        {"staff.users.read", "staff.permissions.read"});
  // The entry's own path is /access/users, so its sibling tabs are not below it. The section gives
  // nav_active() the wider prefix that keeps this row lit on them.
  users.leaf.section = "/access";
  return {
      {"nav.overview", "Overview", {leaf("nav.dashboard", "Dashboard", "square.grid.2x2", "/")}},
      {"nav.sell",
       "Sell",
       {leaf("nav.orders", "Orders", "receipt", "/orders", {"orders.read"}),
        leaf("nav.floor", "Floor", "table", "/floor", {"floor.layout.read"}),
        leaf("nav.bookings", "Bookings", "calendar", "/bookings", {"bookings.read"}),
        leaf("nav.tills", "Tills", "wallet", "/tills", {"till.read"}),
        leaf("nav.customers", "Customers", "person.fill", "/customers", {"customers.view"})}},
      {"nav.catalog",
       "Catalog",
       {parent("nav.menu", "Menu", "fork.knife", "/menu",
               {child("nav.items", "Items", "cat.drink", "/menu/items", {"menu.items.read"}),
                child("nav.choiceGroups", "Choice groups", "list.bullet", "/menu/groups", {"menu.items.read"}),
                child("nav.combos", "Combos", "cat.lunch", "/menu/combos", {"menu.items.read"}),
                child("nav.deals", "Deals", "percent", "/menu/deals", {"menu.items.read"}),
                child("nav.pricingAvailability", "Pricing & Availability", "slider.horizontal.3", "/menu/pricing",
                      {"menu.items.edit"}),
                child("nav.recipeBases", "Recipe bases", "layers", "/menu/bases", {"menu.items.read"}),
                child("nav.packagingRules", "Packaging rules", "shippingbox", "/menu/packaging", {"menu.items.read"})}),
        leaf("nav.discounts", "Discounts", "percent", "/discounts", {"discounts.read"})}},
      {"nav.talira", "Talira", {leaf("nav.taliraAsk", "Ask", "sparkles", "/talira", {"reports.read"})}},
      {"nav.reports",
       "Reports",
       {leaf("nav.reportsOperations", "Operations", "arrow.up.right", "/reports/operations", {"orders.read"}),
        leaf("nav.reportsFinancial", "Financial", "banknote", "/reports/financial",
             {"orders.read", "inventory.read", "purchasing.orders.read"}),
        leaf("nav.reportsInventory", "Inventory", "chart.pie", "/reports/inventory", {"inventory.read"}),
        leaf("nav.reportsLegal", "Legal", "building.columns", "/reports/legal", {"reports.legal"}),
        leaf("nav.reportsLoyalty", "Loyalty", "star", "/reports/loyalty", {"loyalty.members.list"}),
        leaf("nav.reportsBundles", "Bundles", "square.grid.2x2.fill", "/reports/bundles", {"reports.bundles"}),
        leaf("nav.reportsStaff", "Staff", "person", "/reports/staff", {"hr.attendance.read"}),
        leaf("nav.reportsStaffPool", "Staff drinks", "cat.drink", "/reports/staff-pool", {"orders.staff_drink.record"}),
        leaf("nav.reportsTills", "Tills", "wallet", "/reports/tills", {"till.read.branch"})}},
      {"nav.inventory",
       "Inventory",
       {parent("nav.inventory", "Inventory", "shippingbox", "/inventory",
               {child("nav.invToday", "Today", "house", "/inventory/today", {"inventory.read"}),
                child("nav.invCounts", "Stock counts", "list.bullet.rectangle", "/inventory/counts",
                      {"inventory.counts.read"}),
                child("nav.ingredients", "Ingredients", "shippingbox", "/inventory/ingredients", {"inventory.read"}),
                child("nav.invPurchasing", "Purchasing", "cart", "/inventory/purchasing",
                      {"purchasing.orders.read", "purchasing.suppliers.read"}),
                child("nav.invWaste", "Waste", "trash", "/inventory/waste", {"inventory.waste.read"}),
                child("nav.invTransfers", "Transfers", "arrow.up.arrow.down", "/inventory/transfers",
                      {"inventory.transfers.read"}),
                child("nav.invSettings", "Settings", "gearshape", "/inventory/settings", {"inventory.adjust"})})}},
      {"nav.setup",
       "Setup",
       {leaf("nav.settings", "Settings", "gearshape", "/settings"),
        leaf("nav.branchSetup", "Branch setup", "network", "/branch-setup", {"kitchen.stations.edit"}),
        leaf("nav.loyalty", "Loyalty", "star", "/settings/loyalty", {"loyalty.use", "loyalty.members.list"}),
        leaf("nav.staffPool", "Staff drinks", "cat.drink", "/settings/staff-pool",
             {"org.settings.read", "org.settings.edit"})}},
      {"nav.team",
       "Team",
       {parent("nav.staff", "Staff", "person", "/staff",
               {staff_setup, child("nav.employees", "Employees", "person", "/staff/employees", {"hr.staff.read"}),
                child("nav.attendance", "Attendance", "calendar", "/staff/attendance", {"hr.attendance.read"}),
                child("nav.workShifts", "Work shifts", "calendar.days", "/staff/shifts", {"hr.schedule.read"}),
                child("nav.team", "Team", "person.2", "/staff/team", {"hr.attendance.read"}),
                child("nav.approvals", "Approvals", "list.bullet", "/staff/approvals",
                      {"hr.leave.edit", "hr.attendance.edit", "hr.advances.decide", "hr.schedule.edit",
                       "hr.shift_cover.confirm", "hr.overtime.approve", "hr.payroll.run"}),
                child("nav.schedule", "Schedule", "calendar", "/staff/schedule", {"hr.schedule.read"}),
                child("nav.requests", "Requests", "tray", "/staff/requests", {"hr.leave.read"}),
                child("nav.payroll", "Payroll", "banknote", "/staff/payroll", {"hr.payroll.read", "hr.payroll.run"}),
                child("nav.staffReports", "Reports", "chart.pie", "/staff/reports",
                      {"hr.attendance.read", "hr.payroll.read"}),
                child("nav.attendanceRules", "Rules", "building.columns", "/staff/rules",
                      {"hr.rules.edit", "hr.rules.view"})})}},
      {"nav.admin",
       "Administration",
       {orgs, leaf("nav.branches", "Branches", "storefront", "/branches", {"branches.read"}),
        leaf("nav.devices", "Devices", "iphone", "/devices", {"branches.edit", "till.open"}), users}},
  };
}

// The slash added before the prefix test makes whole segments count: /staff holds /staff/team but
// not /staffing. For the path "/" the prefix becomes "//", so the root does not hold other
// normalised locations.
bool under(const std::string& location, const std::string& path) {
  return location == path || location.starts_with(path + "/");
}

}  // namespace

const std::vector<NavGroup>& nav_groups() {
  static const std::vector<NavGroup> groups = make_groups();
  return groups;
}

// The flags are tested before the capabilities, and the order matters. A set-up leaf without
// capabilities stays hidden, whereas an ordinary leaf without them is open to everyone. For a
// platform-only leaf the capability list is not consulted at all.
bool leaf_visible(const NavLeaf& leaf, const Authz& authz, bool setup_in_progress) {
  if (leaf.setup_only) return setup_in_progress && !leaf.capabilities.empty() && authz.can_any(leaf.capabilities);
  if (leaf.platform_only) return authz.platform();
  if (leaf.capabilities.empty()) return true;
  return authz.can_any(leaf.capabilities);
}

// A plain entry is kept when its own leaf passes, a parent when at least one child passes. Groups
// left with no entries are dropped, so a caller never gets a bare heading.
std::vector<NavGroup> visible_nav_groups(const LeafPredicate& visible) {
  std::vector<NavGroup> out;
  for (const auto& group : nav_groups()) {
    NavGroup g{group.label_key, group.default_label, {}};
    for (const auto& entry : group.entries) {
      if (entry.is_parent()) {
        for (const auto& c : entry.children) {
          if (visible(c)) {
            // The parent is copied with all its children, including those the predicate refuses,
            // so whoever lists the children has to test each one again. Stopping at the first
            // visible child keeps the parent from being added twice.
            g.entries.push_back(entry);
            break;
          }
        }
      } else if (visible(entry.leaf)) {
        g.entries.push_back(entry);
      }
    }
    if (!g.entries.empty()) out.push_back(std::move(g));
  }
  return out;
}

// Flattens the groups into the rows that open a page, in table order. A parent contributes its
// children but not itself, so /menu, /inventory and /staff are absent from the result.
std::vector<NavLeaf> nav_leaves(const std::vector<NavGroup>& groups) {
  std::vector<NavLeaf> out;
  for (const auto& g : groups) {
    for (const auto& e : g.entries) {
      if (e.is_parent())
        out.insert(out.end(), e.children.begin(), e.children.end());
      else
        out.push_back(e.leaf);
    }
  }
  return out;
}

// Lists the paths of all leaves whatever the user may see. As nav_active() compares against this
// list, a hidden leaf still takes the highlight away from a shorter path above it.
const std::vector<std::string>& nav_targets() {
  static const std::vector<std::string> targets = [] {
    std::vector<std::string> t;
    for (const auto& l : nav_leaves()) t.push_back(l.path);
    return t;
  }();
  return targets;
}

// Gives the label key of the group that tells apart rows sharing a default label. "Staff drinks"
// occurs twice, so /reports/staff-pool yields nav.reports and /settings/staff-pool yields
// nav.setup. The result is empty for a path whose label is unique and for an unknown path.
std::string nav_naming_group(const std::string& path) {
  static const std::map<std::string, std::string> groups = [] {
    std::map<std::string, int> uses;
    const auto each_row = [](const auto& visit) {
      for (const auto& g : nav_groups())
        for (const auto& e : g.entries) {
          visit(g, e.leaf);
          for (const auto& c : e.children) visit(g, c);
        }
    };
    // Counting needs a full pass of its own, since a row early in the table cannot know that its
    // label returns later. Parents are counted too: the Staff parent makes the Staff report
    // ambiguous.
    each_row([&](const NavGroup&, const NavLeaf& l) { ++uses[l.default_label]; });
    std::map<std::string, std::string> out;
    each_row([&](const NavGroup& g, const NavLeaf& l) {
      // A group named like the row would add nothing, so /inventory in the Inventory group gets no
      // entry, while /reports/inventory gets nav.reports.
      if (uses[l.default_label] > 1 && g.default_label != l.default_label) out.emplace(l.path, g.label_key);
    });
    return out;
  }();
  const auto it = groups.find(path);
  return it == groups.end() ? std::string() : it->second;
}

// The longest leaf that holds the location wins. At /settings/loyalty both /settings and
// /settings/loyalty hold it, and just the latter is lit; at /settings/brand no longer sidebar leaf
// matches, so Settings is lit. A parent path such as /menu is lit at /menu itself but gives way to
// its child at /menu/items.
bool nav_active(const std::string& path, const std::string& raw_location) {
  const std::string location = normalize_path(raw_location);
  if (path == "/") return location == "/";
  // Comparing lengths is enough to find the more specific leaf, because two paths that both hold
  // one location must be prefixes of each other.
  const auto longer_leaf_holds = [&](const std::string& than) {
    for (const auto& other : nav_targets()) {
      if (other.size() > than.size() && other != "/" && under(location, other)) return true;
    }
    return false;
  };
  if (under(location, path)) return !longer_leaf_holds(path);
  // A tab of the entry's page that is a route of its own: lit unless another
  // leaf holds the location.
  static const std::vector<NavLeaf> leaves = nav_leaves();
  // Reached when the location lies outside the entry's own path. For /access/users and the
  // location /access/roles, the section /access holds it and no leaf longer than /access does, so
  // the entry is lit.
  for (const auto& leaf : leaves) {
    if (leaf.path != path || leaf.section.empty()) continue;
    return under(location, leaf.section) && !longer_leaf_holds(leaf.section);
  }
  return false;
}

// Moves the scroll offset just far enough to show the row from top to bottom. With offset 0,
// viewport 100, content 300 and a row from 150 to 180, the result is 80. A row already in view
// leaves an in-range offset unchanged.
double reveal_offset(double offset, double viewport, double top, double bottom, double content) {
  double next = offset;
  if (bottom > next + viewport) next = bottom - viewport;
  // Testing the top second lets it win when the row is taller than the viewport, so its beginning
  // is shown.
  if (top < next) next = top;
  // The inner max keeps the upper bound from going below zero when the content is shorter than the
  // viewport; std::clamp requires ordered bounds.
  return std::clamp(next, 0.0, std::max(0.0, content - viewport));
}

// Home is present for everyone, while Orders and Reports depend on the predicate, so the result
// holds one to three shortcuts.
std::vector<BottomShortcut> bottom_shortcuts(const LeafPredicate& visible, const std::string& raw_location) {
  const std::string location = normalize_path(raw_location);
  std::vector<BottomShortcut> out;
  out.push_back({"home", "/", "shell.home", "Home", "house", location == "/"});
  for (const auto& l : nav_leaves()) {
    if (l.path == "/orders" && visible(l)) {
      out.push_back({"orders", "/orders", l.label_key, l.default_label, l.icon, nav_active("/orders", location)});
      break;
    }
  }
  for (const auto& g : nav_groups()) {
    if (g.label_key != "nav.reports") continue;
    const auto leaves = nav_leaves({g});
    for (const auto& l : leaves) {
      // The shortcut opens the first report the user may see. With hr.attendance.read as the sole
      // capability that is /reports/staff, and with no visible report there is no shortcut.
      if (!visible(l)) continue;
      bool active = false;
      // All leaves of the group are checked, not just the one being opened, so the shortcut stays
      // lit when the user moves on to another report.
      for (const auto& any : leaves) active = active || nav_active(any.path, location);
      out.push_back({"reports", l.path, g.label_key, g.default_label, "bar-chart-3", active});
      break;
    }
    break;
  }
  return out;
}

namespace {

SettingsNavLeaf setting(std::string path, std::string key, std::string title, std::string icon,
                        std::vector<std::string> capabilities = {}) {
  return SettingsNavLeaf{std::move(path), std::move(key), std::move(title), std::move(icon), std::move(capabilities)};
}

// Loyalty and Staff drinks are also sidebar rows with the same paths and capabilities, written out
// separately, so a change here does not reach make_groups(). Some label keys are shared as well:
// nav.bookings names /settings/bookings here and /bookings in the sidebar, each with its own
// capability.
std::vector<SettingsNavGroup> make_settings_groups() {
  SettingsNavLeaf whatsapp = setting("/settings/whatsapp", "nav.whatsapp", "WhatsApp", "message-circle");
  whatsapp.platform_only = true;
  return {
      {"settings.groupThisApp",
       "This app",
       {setting("/settings", "settings.appearance", "Appearance", "palette"),
        setting("/settings/brand", "settings.brand", "Brand", "image"),
        setting("/settings/links", "settings.linksPage", "Links page", "link-2", {"org.settings.read"})}},
      {"settings.groupChannels",
       "Ways to sell",
       {setting("/settings/delivery", "nav.delivery", "Delivery", "truck", {"delivery.settings.read"}),
        setting("/settings/bookings", "nav.bookings", "Bookings", "utensils", {"bookings.edit"}),
        setting("/settings/loyalty", "nav.loyalty", "Loyalty", "star", {"loyalty.use", "loyalty.members.list"}),
        setting("/settings/qr", "nav.qr", "QR codes", "qr-code")}},
      {"settings.groupMenu",
       "Menu",
       {setting("/settings/combos", "nav.combosSettings", "Combos and deals", "sandwich",
                {"org.settings.read", "menu.combos.edit"})}},
      {"settings.groupTakingMoney",
       "Taking money",
       {setting("/settings/payment-methods", "nav.paymentMethods", "Payment methods", "credit-card",
                {"payment_methods.edit"}),
        setting("/settings/staff-pool", "nav.staffPool", "Staff drinks", "cup-soda",
                {"org.settings.read", "org.settings.edit"})}},
      {"settings.groupKitchen",
       "Kitchen",
       {setting("/settings/kitchen-stations", "nav.kitchenStations", "Stations", "chef-hat", {"kitchen.stations.edit"}),
        setting("/settings/kitchen-routing", "nav.kitchenRouting", "Order routing", "layers",
                {"kitchen.stations.edit"})}},
      {"settings.groupSystem",
       "System",
       {setting("/settings/integrations", "nav.integrations", "Integrations", "plug", {"integrations.read"}),
        whatsapp}},
  };
}

}  // namespace

const std::vector<SettingsNavGroup>& settings_nav_groups() {
  static const std::vector<SettingsNavGroup> groups = make_settings_groups();
  return groups;
}

// Follows the same rule as leaf_visible() without the set-up case: the platform flag decides
// alone, otherwise any one listed capability is enough.
bool setting_visible(const SettingsNavLeaf& leaf, const Authz& authz) {
  if (leaf.platform_only) return authz.platform();
  if (leaf.capabilities.empty()) return true;
  return authz.can_any(leaf.capabilities);
}

std::vector<SettingsNavLeaf> visible_setting_items(const SettingsNavGroup& group, const Authz& authz) {
  std::vector<SettingsNavLeaf> out;
  for (const auto& leaf : group.leaves) {
    if (setting_visible(leaf, authz)) out.push_back(leaf);
  }
  return out;
}

std::vector<SettingsNavGroup> visible_settings(const Authz& authz) {
  std::vector<SettingsNavGroup> out;
  for (const auto& group : settings_nav_groups()) {
    auto leaves = visible_setting_items(group, authz);
    // Groups with nothing visible are left out. "This app" remains for every user, because
    // Appearance and Brand ask for no capability.
    if (!leaves.empty()) out.push_back({group.label_key, group.default_label, std::move(leaves)});
  }
  return out;
}

}  // namespace palvo::app::shell
