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
// A name says which one: no two controls of one kind (two buttons, two
// fields) in one part of the window (the frame around the page, the page,
// what stands over it, an empty list's state) share a name unless they stand
// in one row (one list delegate, repeated card or table row: a row's own
// button and its "Edit" may both name the row's record) or side by side in
// one line (a switch and its pressable label); a reader says a control's
// kind with its name and reads the frame's navigation apart from the page,
// so the sidebar's "Discounts" and a report's tab "Discounts" are told
// apart. No field is named by its placeholder (a search box may go by a hint
// that says what it searches), by a dash or by a raw code ("one_size"), and
// no control reads as a colour's code.
//
// PALVO_WALK_A11Y_TABLE=1 prints each stop's count of controls, how many are
// named, how many names more than one row shares, and their roles.

#include "page_walk.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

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
  QString region;       // the part of the window it stands in
  QString row;          // the row it stands in (empty: none)
  QString line;         // the line of controls it stands in (empty: none)
  QString placeholder;  // a field's placeholder text
  bool search_box;      // the kit's search box of a list or table
};

// Whether `item` is one a repeater beside it made (one of its delegates).
inline bool made_by_repeater(const QQuickItem* item) {
  const QQuickItem* parent = item->parentItem();
  if (parent == nullptr) return false;
  for (const auto children = parent->childItems(); const QQuickItem* sibling : children) {
    if (!sibling->inherits("QQuickRepeater")) continue;
    const int count = sibling->property("count").toInt();
    for (int i = 0; i < count; ++i) {
      QQuickItem* made = nullptr;
      QMetaObject::invokeMethod(const_cast<QQuickItem*>(sibling), "itemAt", Q_RETURN_ARG(QQuickItem*, made),
                                Q_ARG(int, i));
      if (made == item) return true;
    }
  }
  return false;
}

// The row an item stands in, from the item tree: the nearest delegate a
// list, grid or repeater made above it (a list's row, a repeated card), or
// for a cell of the kit's table the table's row.
inline QString row_of(const QQuickItem* item) {
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem()) {
    const QQuickItem* parent = p->parentItem();
    if (p->inherits("palvo::kit::DashTableCellItem") && parent != nullptr)
      return QStringLiteral("table %1 row %2")
          .arg(reinterpret_cast<quintptr>(parent->parentItem()))
          .arg(p->property("shownRow").toInt());
    const QQuickItem* view = parent ? parent->parentItem() : nullptr;
    if ((view != nullptr && view->inherits("QQuickItemView")) || made_by_repeater(p))
      return QStringLiteral("delegate %1").arg(reinterpret_cast<quintptr>(p));
  }
  return {};
}

// The line of controls an item stands in: the nearest row positioner just
// above it (a card's switch beside its own label), or none.
inline QString line_of(const QQuickItem* item) {
  int depth = 0;
  for (const QQuickItem* p = item ? item->parentItem() : nullptr; p != nullptr && depth < 3;
       p = p->parentItem(), ++depth)
    if (p->inherits("QQuickRow")) return QStringLiteral("line %1").arg(reinterpret_cast<quintptr>(p));
  return {};
}

// The part of the window an item stands in: the page, a panel over the
// window (a dialog, a sheet, a menu) or the frame around the page. An empty
// list's state is a part of its own: its button repeats the page's own
// ("New combo" where the first combo would stand).
inline QString region_of(const QQuickItem* item) {
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem()) {
    if (walk_detail::is_a(p, "DashEmptyState"))
      return QStringLiteral("empty state %1").arg(reinterpret_cast<quintptr>(p));
    if (p->objectName() == QLatin1String("pageHost")) return QStringLiteral("page");
    const QQuickItem* up = p->parentItem();
    if (up != nullptr && QByteArray(up->metaObject()->className()) == "QQuickOverlay")
      return QStringLiteral("panel %1").arg(reinterpret_cast<quintptr>(p));
  }
  return QStringLiteral("frame");
}

// A field's placeholder: the text it shows while empty, on it or the kit
// input it stands in.
// (None where the field is given a label of its own in the same words: a
// date field whose placeholder shows the name it is given is named by it.)
inline QString placeholder_of(const QQuickItem* item) {
  int depth = 0;
  for (const QQuickItem* p = item; p != nullptr && depth < 4; p = p->parentItem(), ++depth) {
    for (const char* property : {"placeholder", "placeholderText"}) {
      const QString text = p->property(property).toString().trimmed();
      if (text.isEmpty()) continue;
      if (p->property("semanticLabel").toString().trimmed() == text) return {};
      return text;
    }
  }
  return {};
}

inline bool in_search_box(const QQuickItem* item) {
  int depth = 0;
  for (const QQuickItem* p = item; p != nullptr && depth < 8; p = p->parentItem(), ++depth)
    if (walk_detail::is_a(p, "DashSearchInput")) return true;
  return false;
}

inline bool is_field(QAccessible::Role role) {
  return role == QAccessible::EditableText || role == QAccessible::SpinBox || role == QAccessible::ComboBox;
}

// A code a person is not meant to read: a word in snake case ("one_size",
// "below_target"), as the service and the demo spell their codes.
inline QString raw_code_in(const QString& name) {
  static const QRegularExpression code(QStringLiteral("(?<![\\w@.])[a-z][a-z0-9]*(_[a-z0-9]+)+(?![\\w@])"));
  const auto match = code.match(name);
  return match.hasMatch() ? match.captured(0) : QString();
}

inline bool reads_as_colour_code(const QString& name) {
  static const QRegularExpression hex(QStringLiteral("#[0-9A-Fa-f]{6}\\b|^#?[0-9A-Fa-f]{6}$"));
  return hex.match(name).hasMatch();
}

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
                   in_tab_list, object ? object->objectName() : QString(), item ? region_of(item) : QString(),
                   item ? row_of(item) : QString(), item ? line_of(item) : QString(),
                   item && is_field(role) ? placeholder_of(item) : QString(), item && in_search_box(item)});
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

// The names more than one row shares among the controls of one kind in one
// part of the window, each with the controls (role and objectName) that read
// it: two controls of one row may share one.
inline std::map<QString, QStringList> names_shared_across_rows(const std::vector<ReadControl>& controls) {
  std::map<std::tuple<QString, QString, int>, std::vector<const ReadControl*>> by_name;
  for (const auto& c : controls)
    if (!c.name.isEmpty()) by_name[{c.name, c.region, static_cast<int>(c.role)}].push_back(&c);
  std::map<QString, QStringList> out;
  for (const auto& [key, group] : by_name) {
    const QString& name = std::get<0>(key);
    // Named again for the lambda: clang 14 cannot capture a structured binding.
    const std::vector<const ReadControl*>& readers = group;
    if (readers.size() < 2) continue;
    const auto all_share = [&](QString ReadControl::*part) {
      const QString& first = readers.front()->*part;
      return !first.isEmpty() &&
             std::all_of(readers.begin(), readers.end(), [&](const ReadControl* c) { return c->*part == first; });
    };
    if (all_share(&ReadControl::row) || all_share(&ReadControl::line)) continue;
    QStringList who;
    for (const ReadControl* c : readers)
      who << role_name(c->role) + (c->object_name.isEmpty() ? QString() : " #" + c->object_name);
    who.removeDuplicates();
    out[name] += who;
  }
  return out;
}

// What makes a field's name say nothing of it: a dash, or its placeholder (an
// example of what to type, which a reader reads in place of what the field
// is). A search box may go by its hint when the hint says what it searches
// ("Search combos"), never by the bare word.
inline QString field_name_fault(const ReadControl& c) {
  static const QRegularExpression letter_or_digit(QStringLiteral("[\\p{L}\\p{N}]"));
  if (!is_field(c.role) || c.name.isEmpty()) return {};
  if (!c.name.contains(letter_or_digit)) return QStringLiteral("a dash");
  if (c.placeholder.isEmpty() || c.name != c.placeholder) return {};
  if (c.search_box && c.name.simplified().contains(u' ')) return {};
  return c.search_box ? QStringLiteral("a bare search hint") : QStringLiteral("its placeholder");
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
      // A table's row takes the focus at its first cell, which reads as a cell.
      if (control_roles().count(c.role) == 0 && c.role != QAccessible::Cell)
        faults << what + " \"" + c.name + "\" takes the focus but reads as " + role_name(c.role);
      if ((c.role == QAccessible::CheckBox || c.role == QAccessible::RadioButton) && !c.state.checkable)
        faults << what + " \"" + c.name + "\" does not say it can be checked";
      if (c.role == QAccessible::PageTab && !c.in_tab_list)
        faults << what + " \"" + c.name + "\" stands in no tab list";
      if (c.role == QAccessible::ProgressBar && !c.has_value) faults << what + " \"" + c.name + "\" gives no value";
      if (const QString fault = field_name_fault(c); !fault.isEmpty())
        faults << what + " \"" + c.name + "\" is named by " + fault;
      if (const QString code = raw_code_in(c.name); !code.isEmpty())
        faults << what + " \"" + c.name + "\" reads a raw code \"" + code + "\"";
      if (reads_as_colour_code(c.name)) faults << what + " \"" + c.name + "\" reads as a colour's code";
    }
    const auto shared = names_shared_across_rows(controls);
    for (const auto& [name, who] : shared)
      faults << "\"" + name + "\" names controls of more than one row: " + who.join(", ");
    faults.removeDuplicates();
    if (!faults.isEmpty())
      ADD_FAILURE() << stop.where() << " reads to a screen reader:\n  " << faults.join("\n  ").toStdString();
    if (table) {
      QStringList parts;
      for (const auto& [role, count] : roles) parts << QStringLiteral("%1 %2").arg(role).arg(count);
      std::cout << "[a11y] " << stop.where() << ": " << named << " of " << controls.size() << " controls named; "
                << shared.size() << " names shared; " << parts.join(", ").toStdString() << std::endl;
    }
  };
}

}  // namespace palvo::app::testing
