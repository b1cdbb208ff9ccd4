#pragma once
// A check of the page walk that what the service answered is what the page
// shows. On each page and tab, every data table, chart and list of records
// whose read answered rows draws them: its first rows stand on screen, their
// text inside the view's box (not cut away by what it stands in, nor drawn
// past its edges), and a screen reader is handed the same text (Qt's
// accessibility interfaces, as accessible_walk.h reads them). An empty state
// stands only where the answer held no row: a table showing its empty state
// over rows it holds, or an empty state beside a list of rows, fails.
//
//   walk.walk(locations, {ends_every_wait(), draws_what_was_answered(app), ...});
//
// The views it knows: the kit's table (its rows are made as they come into
// sight, so a table below the fold is scrolled to and the page put back
// where it stood), the kit's trend and share charts (read as charts of their
// points), a chart of labelled bars (`bars`), and a repeater over records
// (a list model, or a list of records that carry an id), the cards and rows
// of a page's own lists.

#include "page_walk.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace palvo::app::testing {

namespace answered_detail {

// One node of what the accessibility bus is handed: its name and where it
// stands (global coordinates).
struct BusNode {
  QString name;
  QRect rect;
};

inline void read_bus(QAccessibleInterface* iface, std::vector<BusNode>& out, int depth = 0) {
  if (iface == nullptr || !iface->isValid() || depth > 200) return;
  if (iface->state().invisible) return;
  const QString name = iface->text(QAccessible::Name).trimmed();
  if (!name.isEmpty()) out.push_back({name, iface->rect()});
  for (int i = 0, n = iface->childCount(); i < n; ++i) read_bus(iface->child(i), out, depth + 1);
}

inline std::vector<BusNode> bus_of(QQuickWindow* window) {
  std::vector<BusNode> out;
  read_bus(QAccessible::queryAccessibleInterface(window), out);
  return out;
}

// A text as words, without the marks that keep its direction.
inline QString words_of(QString text) {
  text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
  return text.simplified();
}

// Whether the bus reads `text` (within a node's name) on a node standing in `box`.
inline bool read_on_bus(const std::vector<BusNode>& bus, const QString& text, const QRect& box) {
  const QString words = words_of(text);
  return std::any_of(bus.begin(), bus.end(), [&](const BusNode& n) {
    return words_of(n.name).contains(words) && n.rect.intersects(box.adjusted(-1, -1, 1, 1));
  });
}

inline QRectF scene_box(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

inline QRect global_box(const QQuickItem* item, const QRectF& scene) {
  const QPoint at = item->window() ? item->window()->position() : QPoint();
  return scene.toAlignedRect().translated(at);
}

// What of `item` is drawn: its box, cut to every clipping item it stands in,
// up to the page's scrolling view (a view below the fold is still the page's
// to show), or up to the window when `in_sight`.
inline QRectF drawn_part(const QQuickItem* item, bool in_sight) {
  QRectF box = scene_box(item);
  for (const QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem()) {
    if (!in_sight && p->inherits("QQuickFlickable")) break;
    if (p->clip()) box = box.intersected(scene_box(p));
  }
  if (in_sight && item->window()) box = box.intersected(QRectF(QPointF(0, 0), item->window()->size()));
  return box;
}

// A text drawn under a view: what it reads and the part of its box drawn.
struct Drawn {
  QString text;
  QRectF part;
  QRectF box;
};

inline std::vector<Drawn> drawn_texts(QQuickItem* root, bool in_sight) {
  std::vector<Drawn> out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!walk_detail::shown(item)) return;
    if (!item->inherits("QQuickText") && !item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit"))
      return;
    const QString text = item->property("text").toString().trimmed();
    if (text.isEmpty()) return;
    out.push_back({text, drawn_part(item, in_sight), scene_box(item)});
  });
  return out;
}

inline bool centre_inside(const QRectF& part, const QRectF& box) {
  return !part.isEmpty() && box.adjusted(-1, -1, 1, 1).contains(part.center());
}

inline QString where_of(const QRectF& r) {
  return QStringLiteral("(%1, %2, %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// How many records a repeater's model holds: a list model's rows, or the
// entries of a list whose entries are records (maps that carry an id); none
// for a count, a list of settings or of words.
inline int records_in(const QVariant& model) {
  if (auto* list = model.value<QAbstractItemModel*>()) return list->rowCount();
  QVariantList entries;
  if (model.canConvert<QJSValue>() && model.value<QJSValue>().isArray())
    entries = model.value<QJSValue>().toVariant().toList();
  else if (model.typeId() == QMetaType::QVariantList)
    entries = model.toList();
  else
    return 0;
  if (entries.isEmpty()) return 0;
  const QVariantMap first = entries.front().toMap();
  return first.contains(QStringLiteral("id")) ? static_cast<int>(entries.size()) : 0;
}

// The item a repeater made for entry `i`, or none.
inline QQuickItem* made_at(QQuickItem* repeater, int i) {
  QQuickItem* made = nullptr;
  QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, made), Q_ARG(int, i));
  return made;
}

inline bool within(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem())
    if (p == ancestor) return true;
  return false;
}

// An empty state: the kit's, the design system's, or a page's own quiet one
// (a type named for it).
inline bool is_empty_state(const QObject* item) {
  for (const QMetaObject* m = item->metaObject(); m != nullptr; m = m->superClass()) {
    QString name = QString::fromLatin1(m->className());
    if (const qsizetype cut = name.indexOf(QStringLiteral("_QML")); cut > 0) name = name.left(cut);
    if (name.endsWith(QLatin1String("EmptyState")) || name.endsWith(QLatin1String("Empty"))) return true;
  }
  return false;
}

inline QString name_of(const QQuickItem* view) {
  return walk_detail::describe(view);
}

inline QQuickItem* child_named(QQuickItem* root, const char* name) {
  QQuickItem* found = nullptr;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!found && item->objectName() == QLatin1String(name)) found = item;
  });
  return found;
}

// The cells of the grid standing in row `row` (as shown), in their columns' order.
inline std::vector<QQuickItem*> cells_of_row(QQuickItem* grid, int row) {
  std::vector<QQuickItem*> out;
  if (!grid) return out;
  walk_detail::each_shown(grid, [&](QQuickItem* item) {
    if (item->inherits("palvo::kit::DashTableCellItem") && walk_detail::shown(item) &&
        item->property("shownRow").toInt() == row)
      out.push_back(item);
  });
  std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
    return a->property("logicalColumn").toInt() < b->property("logicalColumn").toInt();
  });
  return out;
}

// A screen reader present for as long as this is held (as when one runs
// beside the program): the accessibility the window hands it is active.
struct ReaderPresent {
  QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
  bool was = QAccessible::isActive();
  ReaderPresent() {
    if (platform) platform->setActive(true);
  }
  ~ReaderPresent() {
    if (platform) platform->setActive(was);
  }
  ReaderPresent(const ReaderPresent&) = delete;
  ReaderPresent& operator=(const ReaderPresent&) = delete;
};

// How many of the first rows are judged: enough to see the rows go on past
// the first, few enough to stand in sight together.
inline constexpr int kFirstRows = 3;

// Scrolls the page's view so that `band` (in the window) stands in the part of
// it the window shows, as a person scrolls to what they read: a reader is
// handed an item where it shows, none below the fold. Answers what puts the
// view back where it stood.
inline std::function<void()> into_sight(RunningApp& app, QQuickWindow* window, QQuickItem* item, const QRectF& band) {
  QQuickItem* view = nullptr;
  for (QQuickItem* p = item->parentItem(); p != nullptr && !view; p = p->parentItem())
    if (p->inherits("QQuickFlickable") && p->property("contentHeight").toReal() > p->height() + 1) view = p;
  if (!view) return [] {};
  const QRectF sight = scene_box(view).intersected(QRectF(QPointF(0, 0), window->size()));
  if (band.top() >= sight.top() && band.bottom() <= sight.bottom()) return [] {};
  const qreal was = view->property("contentY").toReal();
  const qreal content = view->property("contentHeight").toReal();
  const qreal to = std::clamp(was + band.top() - sight.top() - 24, 0.0, std::max<qreal>(0, content - view->height()));
  view->setProperty("contentY", to);
  int still = 0;
  app.wait_on_work(
      [&] {
        QTest::qWait(20);
        still = QQuickTest::qIsPolishScheduled(window) ? 0 : still + 1;
        return still >= 2;
      },
      std::chrono::seconds(2));
  return [held = QPointer<QQuickItem>(view), was] {
    if (held) held->setProperty("contentY", was);
  };
}

}  // namespace answered_detail

inline WalkCheck draws_what_was_answered(RunningApp& app) {
  return [&app](const WalkStop& stop) {
    using namespace answered_detail;
    QQuickWindow* window = app.harness.window();
    if (!stop.page || !window) return;
    // Read as a screen reader is handed the window: with a reader present,
    // the plain texts of a list's rows are on the bus too.
    const ReaderPresent reader;
    QPointer<QQuickItem> page = stop.page;
    QStringList faults, unread;
    std::vector<QQuickItem*> views_with_rows;  // for the empty states beside them

    // The tables: those whose source holds rows, each brought into sight in
    // turn (its rows are made only there), then the page put back.
    std::vector<QPointer<QQuickItem>> tables;
    walk_detail::each_shown(page, [&](QQuickItem* item) {
      if (walk_detail::is_a(item, "DashDataTable") && walk_detail::shown(item)) tables.emplace_back(item);
    });
    for (const auto& table : tables) {
      if (!table || !page) continue;
      if (table->property("loading").toBool() || table->property("showError").toBool()) continue;
      QObject* state = table->property("state_").value<QObject*>();
      auto* source = table->property("source").value<QAbstractItemModel*>();
      const int answered = source ? source->rowCount() : 0;
      const int shown_rows = state ? state->property("shownCount").toInt() : 0;
      const QString what = name_of(table);
      if (answered > 0) views_with_rows.push_back(table);
      if (answered > 0 && shown_rows == 0) {
        if (state && state->property("query").toString().isEmpty())
          faults << what + " shows its empty state while its read answered " + QString::number(answered) + " rows";
        continue;
      }
      if (shown_rows == 0 || table->property("phone").toBool()) continue;
      QQuickItem* grid = child_named(table, "tableGrid");
      QQuickItem* body = grid ? grid->parentItem() : nullptr;
      if (!grid || !body) {
        faults << what + " holds " + QString::number(shown_rows) + " rows and no grid to draw them in";
        continue;
      }
      // The rows are made once the table's top stands in sight.
      QQuickItem* view = nullptr;
      for (QQuickItem* p = table->parentItem(); p != nullptr && !view; p = p->parentItem())
        if (p->inherits("QQuickFlickable")) view = p;
      const qreal was = view ? view->property("contentY").toReal() : 0;
      const int rows = std::min(shown_rows, kFirstRows);
      // Brings the first rows into the part of the view a person sees (the
      // view, cut to the window); false when they stand there.
      const auto scroll_to_rows = [&] {
        if (!view || !table || !body) return false;
        const QRectF sight = scene_box(view).intersected(QRectF(QPointF(0, 0), window->size()));
        const QRectF band = body->mapRectToScene(QRectF(0, 0, body->width(), 45 + rows * 57));
        if (band.top() >= sight.top() && band.bottom() <= sight.bottom()) return false;
        const qreal at = view->property("contentY").toReal();
        const qreal content = view->property("contentHeight").toReal();
        const qreal to =
            std::clamp(at + band.top() - sight.top() - 24, 0.0, std::max<qreal>(0, content - view->height()));
        if (std::abs(to - at) < 1) return false;
        view->setProperty("contentY", to);
        return true;
      };
      // Made and laid out: the table takes the height of its rows a turn
      // after they come.
      int still = 0;
      const auto made = [&] {
        if (!table || !grid) return true;
        bool all = !QQuickTest::qIsPolishScheduled(window);
        for (int r = 0; r < rows && all; ++r) all = !cells_of_row(grid, r).empty();
        still = all ? still + 1 : 0;
        return still >= 3;
      };
      // The page grows as the rows come (a table makes those in sight only):
      // scrolled again until they stand in sight or the page goes no further.
      for (int round = 0; round < 3; ++round) {
        const bool moved = scroll_to_rows();
        if (round > 0 && !moved) break;
        still = 0;
        app.wait_on_work(
            [&] {
              QTest::qWait(20);
              return made();
            },
            std::chrono::seconds(3));
      }
      if (!table || !grid) continue;
      const QRectF box = drawn_part(table, true);
      const std::vector<BusNode> bus = bus_of(window);
      const bool fits = grid->property("fits").toBool();
      for (int r = 0; r < rows; ++r) {
        const auto cells = cells_of_row(grid, r);
        const QString row = what + " row " + QString::number(r + 1);
        if (cells.empty()) {
          faults << what + " draws no row " + QString::number(r + 1) + " of the " + QString::number(shown_rows) +
                        " its read answered (its grid " + where_of(scene_box(grid)) + ", the table " +
                        where_of(scene_box(table)) + ")";
          break;
        }
        // Its first text (the row's start, whatever column draws one):
        // inside the table's box and read on the bus.
        std::vector<Drawn> texts;
        for (QQuickItem* cell : cells) {
          const auto in_cell = drawn_texts(cell, true);
          texts.insert(texts.end(), in_cell.begin(), in_cell.end());
        }
        if (texts.empty()) continue;  // a row of marks and controls alone
        const Drawn& first = texts.front();
        if (first.part.isEmpty()) {
          faults << row + ": \"" + first.text + "\" stands " + where_of(first.box) +
                        " and is cut away by what it stands in (the grid " + where_of(scene_box(grid)) + ")";
          continue;
        }
        if (!centre_inside(first.part, box)) {
          faults << row + ": \"" + first.text + "\" is drawn " + where_of(first.box) + ", outside the table's box " +
                        where_of(box);
          continue;
        }
        if (fits)
          for (const Drawn& t : texts)
            if (!centre_inside(t.part, box))
              faults << row + ": \"" + t.text + "\" is drawn " + where_of(t.box) + ", outside the table's box " +
                            where_of(box);
        const bool read = std::any_of(texts.begin(), texts.end(), [&](const Drawn& t) {
          return centre_inside(t.part, box) && read_on_bus(bus, t.text, global_box(table, box));
        });
        if (!read) unread << row + ": \"" + first.text + "\" is drawn and no reader is handed it";
      }
      if (view && table) view->setProperty("contentY", was);
    }

    // Painted charts (the kit's trend and shares, a report's bars): the
    // first of what they answered is drawn in their box, and read.
    std::vector<QQuickItem*> painted;
    walk_detail::each_shown(page, [&](QQuickItem* item) {
      if (!item->inherits("palvo::kit::PaintedFace")) return;
      const QStringList labels = item->property("labels").toStringList();
      const QVariantList slices = item->property("slices").toList();
      QString first;
      qsizetype points = 0;
      if (!labels.isEmpty()) {
        // A trend answers its categories with series over them; bars their values.
        const QVariant series = item->property("series");
        const QVariant values = item->property("values");
        if (series.isValid() && series.toList().isEmpty()) return;
        if (values.isValid() && values.toList().isEmpty()) return;
        first = labels.front();
        points = labels.size();
      } else if (!slices.isEmpty()) {
        first = slices.front().toMap().value(QStringLiteral("label")).toString();
        points = slices.size();
      } else {
        return;
      }
      painted.push_back(item);
      views_with_rows.push_back(item);
      const QString what = name_of(item);
      const QRectF part = drawn_part(item, false);
      if (!walk_detail::shown(item) || part.width() < 8 || part.height() < 8) {
        faults << what + " answered " + QString::number(points) + " points and is not drawn (it stands " +
                      where_of(scene_box(item)) + ", drawn " + where_of(part) + ")";
        return;
      }
      if (first.trimmed().isEmpty()) return;
      // The kit's charts read as charts of their points; any other is read
      // where it stands.
      QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(item);
      const bool chart = reading && reading->role() == QAccessible::Chart && reading->childCount() > 0;
      const QString said = chart && reading->child(0) ? reading->child(0)->text(QAccessible::Name) : QString();
      bool read = chart && words_of(said).contains(words_of(first));
      if (!chart) {
        const auto back = into_sight(app, window, item, scene_box(item));
        read = read_on_bus(bus_of(window), first.trimmed(), global_box(item, scene_box(item)));
        back();
      }
      if (!read)
        unread << what + ": its first point \"" + first + "\" is drawn and no reader is handed it" +
                      (chart ? " (its first point reads \"" + said + "\")" : QString());
    });

    // Charts of labelled bars drawn as items of their own.
    walk_detail::each_shown(page, [&](QQuickItem* item) {
      if (!walk_detail::shown(item)) return;
      const QVariant bars = item->property("bars");
      if (!bars.isValid()) return;
      if (std::any_of(painted.begin(), painted.end(), [&](QQuickItem* p) { return within(p, item); })) return;
      const QVariantList entries =
          bars.canConvert<QJSValue>() ? bars.value<QJSValue>().toVariant().toList() : bars.toList();
      if (entries.isEmpty()) return;
      const QString label = entries.front().toMap().value(QStringLiteral("label")).toString().trimmed();
      if (label.isEmpty()) return;
      views_with_rows.push_back(item);
      const QString what = name_of(item);
      const QRectF box = drawn_part(item, false);
      const auto texts = drawn_texts(item, false);
      const auto drawn =
          std::find_if(texts.begin(), texts.end(), [&](const Drawn& t) { return t.text.contains(label); });
      if (drawn == texts.end()) {
        faults << what + " answered " + QString::number(entries.size()) + " bars and draws no \"" + label + "\"";
        return;
      }
      if (!centre_inside(drawn->part, box))
        faults << what + ": \"" + label + "\" is drawn " + where_of(drawn->box) + ", outside the chart's box " +
                      where_of(box);
      else {
        const auto back = into_sight(app, window, item, scene_box(item));
        const bool read = read_on_bus(bus_of(window), label, global_box(item, scene_box(item)));
        back();
        if (!read) unread << what + ": \"" + label + "\" is drawn and no reader is handed it";
      }
    });

    // Lists of records: a repeater's first rows, each drawn with its text
    // inside the box the list stands in, and read.
    walk_detail::each_shown(page, [&](QQuickItem* item) {
      if (!item->inherits("QQuickRepeater")) return;
      QQuickItem* holder = item->parentItem();
      // A holder shown at no size is judged too: rows that all fail to draw
      // leave their column at nothing.
      if (!holder || !holder->isVisible()) return;
      for (const QQuickItem* p = holder; p != nullptr; p = p->parentItem())
        if (p->opacity() <= 0) return;
      // The kit's table draws its own (its loading rows, its phone cards).
      for (QQuickItem* p = holder; p != nullptr && p != page; p = p->parentItem())
        if (walk_detail::is_a(p, "DashDataTable")) return;
      const int records = records_in(item->property("model"));
      const int count = item->property("count").toInt();
      if (records == 0 || count == 0) return;
      views_with_rows.push_back(item);
      const QString what = name_of(holder);
      // The first rows in sight, as a person reads them.
      QRectF band;
      for (int i = 0; i < std::min(count, kFirstRows); ++i)
        if (QQuickItem* row = made_at(item, i); row && walk_detail::shown(row)) band |= scene_box(row);
      const auto back = band.isEmpty() ? std::function<void()>([] {}) : into_sight(app, window, holder, band);
      const std::vector<BusNode> bus = bus_of(window);
      const QRectF box = drawn_part(holder, false);
      for (int i = 0; i < std::min(count, kFirstRows); ++i) {
        QQuickItem* row = made_at(item, i);
        const QString which = what + " row " + QString::number(i + 1) + " of " + QString::number(records);
        if (!row || !walk_detail::shown(row)) {
          // A row of a list shown in part (its first few, or those of a
          // filter) may be left out; the first never is.
          if (i == 0) faults << which + " is not drawn";
          continue;
        }
        const auto texts = drawn_texts(row, false);
        if (texts.empty()) continue;
        const auto inside =
            std::find_if(texts.begin(), texts.end(), [&](const Drawn& t) { return centre_inside(t.part, box); });
        if (inside == texts.end()) {
          faults << which + ": \"" + texts.front().text + "\" is drawn " + where_of(texts.front().box) +
                        ", outside the list's box " + where_of(box);
          continue;
        }
        const bool read = std::any_of(texts.begin(), texts.end(), [&](const Drawn& t) {
          return centre_inside(t.part, box) && read_on_bus(bus, t.text, global_box(holder, scene_box(holder)));
        });
        if (!read) unread << which + ": \"" + inside->text + "\" is drawn and no reader is handed it";
      }
      back();
    });

    // An empty state only where the answer was empty: none beside a view
    // that holds rows (the kit's table judges its own above).
    walk_detail::each_shown(page, [&](QQuickItem* item) {
      if (!is_empty_state(item) || !walk_detail::shown(item)) return;
      // Only the outermost of an empty state made of another.
      for (QQuickItem* p = item->parentItem(); p != nullptr && p != page; p = p->parentItem())
        if (is_empty_state(p)) return;
      for (QQuickItem* p = item; p != nullptr && p != page; p = p->parentItem())
        if (walk_detail::is_a(p, "DashDataTable")) return;
      QQuickItem* holder = item->parentItem();
      if (holder && holder->inherits("QQuickLoader")) holder = holder->parentItem();
      if (!holder) return;
      for (QQuickItem* view : views_with_rows)
        if (view != holder && within(view, holder))
          faults << "the empty state \"" +
                        (item->property("title").toString().isEmpty() ? item->property("message").toString()
                                                                      : item->property("title").toString()) +
                        "\" shows beside " + name_of(view) + ", which holds the rows its read answered";
    });

    faults << unread;
    faults.removeDuplicates();
    if (!faults.isEmpty())
      ADD_FAILURE() << stop.where() << " does not show what was answered:\n  " << faults.join("\n  ").toStdString();
  };
}

}  // namespace palvo::app::testing
