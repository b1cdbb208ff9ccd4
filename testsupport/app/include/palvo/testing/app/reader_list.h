#pragma once
// What a screen reader is handed of a list of records, read through Qt's
// accessibility interfaces as the bus bridge reads them: the list's role and
// name, and the name of every row under it that reads as `row_role`, in the
// order a reader meets them.
//
//   const auto read = palvo::app::testing::read_list(view.find("today-waste"));
//   EXPECT_EQ(read.role, QAccessible::List);
//   EXPECT_EQ(read.rows, expected);

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

namespace palvo::app::testing {

struct ReadList {
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QStringList rows;
};

inline ReadList read_list(QQuickItem* list, QAccessible::Role row_role = QAccessible::ListItem) {
  ReadList out;
  QAccessibleInterface* at = list ? QAccessible::queryAccessibleInterface(list) : nullptr;
  if (at == nullptr) return out;
  out.role = at->role();
  out.name = at->text(QAccessible::Name);
  // A row's own controls (its buttons) are not rows of the list.
  const std::function<void(QAccessibleInterface*, int)> rows = [&](QAccessibleInterface* node, int depth) {
    for (int i = 0, n = node->childCount(); i < n && depth < 40; ++i) {
      QAccessibleInterface* child = node->child(i);
      if (child == nullptr) continue;
      if (child->role() == row_role)
        out.rows << child->text(QAccessible::Name);
      else
        rows(child, depth + 1);
    }
  };
  rows(at, 0);
  return out;
}

// What a reader's review of a part of the window meets, in reading order:
// each heading, label, field and control with its role and name, and a
// field's value, as the bus bridge hands them; what is hidden is left out.
struct ReadNode {
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QString value;
  QAccessible::State state;
};

inline std::vector<ReadNode> read_panel(QQuickItem* panel) {
  std::vector<ReadNode> out;
  static const std::set<QAccessible::Role> read = {
      QAccessible::Heading,     QAccessible::StaticText, QAccessible::EditableText, QAccessible::Button,
      QAccessible::CheckBox,    QAccessible::RadioButton, QAccessible::ComboBox,    QAccessible::Link,
      QAccessible::AlertMessage, QAccessible::ProgressBar};
  // Read from the window down, as a reader meets it, keeping what stands in the panel.
  const auto inside = [panel](QAccessibleInterface* node) {
    for (auto* item = qobject_cast<QQuickItem*>(node->object()); item != nullptr; item = item->parentItem())
      if (item == panel) return true;
    return false;
  };
  const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
    if (node == nullptr || !node->isValid() || node->state().invisible || depth > 200) return;
    if (read.count(node->role()) > 0 && inside(node)) {
      ReadNode n{node->role(), node->text(QAccessible::Name), node->text(QAccessible::Value), node->state()};
      if (n.value.isEmpty() && node->textInterface() != nullptr)
        n.value = node->textInterface()->text(0, node->textInterface()->characterCount());
      out.push_back(n);
    }
    for (int i = 0, count = node->childCount(); i < count; ++i) walk(node->child(i), depth + 1);
  };
  walk(panel && panel->window() ? QAccessible::queryAccessibleInterface(panel->window()) : nullptr, 0);
  return out;
}

// How a control that shows or hides a part of the window reads: "expanded"
// or "collapsed", as a disclosure does, else what it reads as instead (a
// check box that says checked, a button with no state), for a test's message.
inline QString disclosure_state(QQuickItem* item) {
  QAccessibleInterface* at = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  if (at == nullptr) return QStringLiteral("nothing a reader is handed");
  const QAccessible::State s = at->state();
  const QString role = QString::fromLatin1(
      QAccessible::staticMetaObject.enumerator(QAccessible::staticMetaObject.indexOfEnumerator("Role")).valueToKey(at->role()));
  if (s.checkable) return QStringLiteral("a checkable ") + role;
  if (at->role() != QAccessible::Button) return QStringLiteral("a ") + role;
  if (s.expandable && s.expanded && !s.collapsed) return QStringLiteral("expanded");
  if (s.expandable && s.collapsed && !s.expanded) return QStringLiteral("collapsed");
  return QStringLiteral("a Button of no state");
}

inline const QRegularExpression& direction_marks() {
  static const QRegularExpression marks(
      QStringLiteral("[\\x{061C}\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
  return marks;
}

// Whether a name is plain words: none of the marks that keep a text's
// direction on screen, which a reader is handed as characters.
inline bool plain_words(const QString& name) {
  return !name.contains(direction_marks());
}

// A text as it shows, in the words a reader is handed: without those marks.
inline QString shown_words(QString shown) {
  return shown.remove(direction_marks());
}

}  // namespace palvo::app::testing
