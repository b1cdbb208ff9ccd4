#pragma once
// What a screen reader reads of a walk's stop, read in the process through
// Qt's accessibility interfaces (the tree its bridge hands the desktop's
// accessibility bus): every control on screen has a name in the language
// shown (no translation key), a role from the
// kit's list for what it is (a control never reads as a bare panel), and the
// state its kind carries: a check box or switch says it can be checked, a tab
// stands in a tab list, a progress bar reads its percent. A name in the other
// language is looked for only where no business's own data can stand (the
// accessibility bus test reads the sign-in and home pages for it): the demo's
// names ("Milk", "Morning") are texts of the English tables too.
//
//   walk.walk(locations, {..., reads_to_a_screen_reader()});
//
// PALVO_WALK_A11Y_TABLE=1 prints each stop's count of controls, how many are
// named and their roles.

#include "page_walk.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace palvo::app::testing {

// The roles a kit control reads as, by what it is.
inline const std::map<QAccessible::Role, const char*>& control_roles() {
  static const std::map<QAccessible::Role, const char*> roles{
      {QAccessible::Button, "button"},
      {QAccessible::CheckBox, "check box"},
      {QAccessible::RadioButton, "radio"},
      {QAccessible::ComboBox, "select"},
      {QAccessible::PageTab, "tab"},
      {QAccessible::EditableText, "text field"},
      {QAccessible::SpinBox, "spin box"},
      {QAccessible::Slider, "slider"},
      {QAccessible::Link, "link"},
      {QAccessible::MenuItem, "menu item"},
      {QAccessible::ListItem, "list item"},
      {QAccessible::ButtonMenu, "menu button"},
      {QAccessible::ButtonDropDown, "drop-down button"},
      {QAccessible::ProgressBar, "progress bar"},
  };
  return roles;
}

struct ReadControl {
  QAccessible::Role role;
  QString name;
  QAccessible::State state;
  bool has_value;  // a value interface, or its value (a percent) in its description
  bool in_tab_list;
  QString object_name;
};

// Every control on screen under `iface`, in reading order (and the headings,
// which a reader lists and jumps between: each must read by its text).
inline void read_controls(QAccessibleInterface* iface, const QRect& screen, bool in_tab_list,
                          std::vector<ReadControl>& out, QStringList& nameless_headings, int depth = 0) {
  if (iface == nullptr || !iface->isValid() || depth > 200) return;
  const QAccessible::State state = iface->state();
  if (state.invisible) return;
  const QAccessible::Role role = iface->role();
  // What Tab stops at is a control, whatever it reads as.
  const auto* item = qobject_cast<const QQuickItem*>(iface->object());
  const bool control = control_roles().count(role) > 0 || (item && item->activeFocusOnTab() && item->isEnabled());
  if (role == QAccessible::Heading && iface->rect().intersects(screen) &&
      iface->text(QAccessible::Name).trimmed().isEmpty())
    nameless_headings << (item ? item->objectName() : QString());
  if (control && iface->rect().intersects(screen)) {
    QObject* object = iface->object();
    out.push_back({role, iface->text(QAccessible::Name).trimmed(), state,
                   iface->valueInterface() != nullptr || iface->text(QAccessible::Description).contains('%'),
                   in_tab_list, object ? object->objectName() : QString()});
  }
  const bool tabs = in_tab_list || role == QAccessible::PageTabList;
  for (int i = 0, n = iface->childCount(); i < n; ++i)
    read_controls(iface->child(i), screen, tabs, out, nameless_headings, depth + 1);
}

inline QString role_name(QAccessible::Role role) {
  auto it = control_roles().find(role);
  if (it != control_roles().end()) return QString::fromLatin1(it->second);
  return QString::fromLatin1(
      QAccessible::staticMetaObject.enumerator(QAccessible::staticMetaObject.indexOfEnumerator("Role"))
          .valueToKey(role));
}

inline WalkCheck reads_to_a_screen_reader() {
  const bool table = std::getenv("PALVO_WALK_A11Y_TABLE") != nullptr;
  return [table](const WalkStop& stop) {
    if (!stop.page || !stop.page->window()) return;
    QQuickWindow* window = stop.page->window();
    std::vector<ReadControl> controls;
    QStringList nameless_headings;
    read_controls(QAccessible::queryAccessibleInterface(window), QRect(window->position(), window->size()), false,
                  controls, nameless_headings);
    QStringList faults;
    for (const auto& heading : nameless_headings)
      faults << "heading" + (heading.isEmpty() ? QString() : " #" + heading) + " without a name";
    std::map<QString, int> roles;
    int named = 0;
    for (const auto& c : controls) {
      const QString what = role_name(c.role) + (c.object_name.isEmpty() ? QString() : " #" + c.object_name);
      roles[role_name(c.role)]++;
      if (c.name.isEmpty())
        faults << what + " without a name";
      else
        ++named;
      if (looks_like_key(c.name)) faults << what + " named by a key \"" + c.name + "\"";
      if (control_roles().count(c.role) == 0)
        faults << what + " \"" + c.name + "\" takes the focus but reads as " + role_name(c.role);
      if ((c.role == QAccessible::CheckBox || c.role == QAccessible::RadioButton) && !c.state.checkable)
        faults << what + " \"" + c.name + "\" does not say it can be checked";
      if (c.role == QAccessible::PageTab && !c.in_tab_list)
        faults << what + " \"" + c.name + "\" stands in no tab list";
      if (c.role == QAccessible::ProgressBar && !c.has_value) faults << what + " \"" + c.name + "\" gives no value";
    }
    faults.removeDuplicates();
    if (!faults.isEmpty())
      ADD_FAILURE() << stop.where() << " reads to a screen reader:\n  " << faults.join("\n  ").toStdString();
    if (table) {
      QStringList parts;
      for (const auto& [role, count] : roles) parts << QStringLiteral("%1 %2").arg(role).arg(count);
      std::cout << "[a11y] " << stop.where() << ": " << named << " of " << controls.size() << " controls named; "
                << parts.join(", ").toStdString() << std::endl;
    }
  };
}

}  // namespace palvo::app::testing
