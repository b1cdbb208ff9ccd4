#pragma once
// A check of the page walk that what the service answered is what the page
// shows. The walk's demo service keeps every answer it sends
// (DemoService::keep_answers): each record of each list in them (a report's
// rows, a breakdown's lines, a roster's people) with the words a person reads
// of it (answered_words.h). On each page and tab every view that holds
// records the service sent (the kit's table, a repeater of rows or cards, by
// a list or by a count) is judged against them: each row it holds is drawn
// inside the view's box, with a word of its record (a name as sent) among
// what it draws, and, in the window's sight (scrolled to), is handed to a
// screen reader (Qt's accessibility interfaces, as accessible_walk.h reads
// them). A view hidden whole while the stop's reads brought its records
// fails, as does a row of it left undrawn. The kit's painted charts paint
// something on their box (their image differs from its background) and stand
// in the window once scrolled to; a chart of labelled bars draws its first
// label. An empty state stands only where the answer held no row: one beside
// a view that holds rows fails (a table's own too, beside what stands in the
// same block of the page), and so does one whose view the stop's reads sent
// records for that no view of the page shows (a view hidden beside it holds
// them, or the read is named as the view is: "attendance-table" and
// /staff/attendance). Every figure (a stat card, each drawn cell of a money
// or count column, a legend line, an amount a card or a sheet draws) and
// every empty state is held to the field its row of the figures' table
// names (held_figures.h, figure_rows.h). A view hidden by design is not judged
// so: a part made ahead for later (a DashLater not needed yet), a part shown
// in turn with another of another kind in its place (a wizard's steps, not
// the second of two lists side by side), one whose records another list of
// the page shows, or the views of a page that asks for an organisation in
// their place. A sheet is judged as a page is (opens_rows_in_own_branch).
//
//   ReaderPresent reader;                     // before boot
//   walk.walk(locations, {ends_every_wait(), draws_what_was_answered(app, service), ...});
//
// A row is paired with its record by what its own data (its model's values,
// its properties, its texts) shares with one: an id, a name few records
// hold, or the words the program writes for a code the record holds ("cash"
// as "Cash"). A view none of whose rows pairs with a record (a list of
// settings, of days, of marks) is judged as drawn only.

#include "answered_words.h"
#include "figure_rows.h"
#include "page_walk.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/i18n/translator.h"
#include "palvo/app/kit/painted_face.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QRectF>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <iostream>
#include <string>
#include <vector>

namespace palvo::app::testing {

// A screen reader present for as long as this is held (as when one runs
// beside the program): the accessibility the window hands it is active.
// Held from before the program boots, its pages are made for a reader (the
// plain texts of a list's rows on the bus with them), as a person's are.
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

// Every item under `root`, shown or not (a view hidden whole is judged too).
inline void each_item(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
  if (item == nullptr) return;
  visit(item);
  for (const auto children = item->childItems(); QQuickItem* child : children) each_item(child, visit);
}

// The texts a value holds: a string, or those of a record it is.
inline void strings_of(const QVariant& value, QStringList& out, int depth = 0) {
  if (depth > 3 || !value.isValid()) return;
  if (value.canConvert<QJSValue>() && value.typeId() == qMetaTypeId<QJSValue>()) {
    const QJSValue js = value.value<QJSValue>();
    if (js.isString()) out << js.toString();
    else if (js.isObject() && !js.isQObject() && !js.isCallable()) strings_of(js.toVariant(), out, depth);
    return;
  }
  switch (value.typeId()) {
    case QMetaType::QString:
      if (const QString s = value.toString().trimmed(); !s.isEmpty()) out << s;
      return;
    case QMetaType::QStringList:
      for (const QString& s : value.toStringList()) out << s;
      return;
    case QMetaType::QVariantMap: {
      const QVariantMap map = value.toMap();
      for (auto it = map.cbegin(); it != map.cend(); ++it) strings_of(it.value(), out, depth + 1);
      return;
    }
    default:
      // Not the lists a record holds (its lines, the choices of a field):
      // their words are other records'.
      return;
  }
}

// The texts of the properties an item's QML declares (a delegate's record,
// its title, the row it reads by its place), not those of its C++ base.
inline QStringList declared_strings(const QObject* item) {
  QStringList out;
  for (const QMetaObject* m = item->metaObject(); m != nullptr; m = m->superClass()) {
    if (!QByteArray(m->className()).contains("_QML")) break;
    for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
      const QMetaProperty p = m->property(i);
      const int type = p.metaType().id();
      if (type == QMetaType::QString || type == QMetaType::QVariant || type == QMetaType::QVariantMap ||
          type == qMetaTypeId<QJSValue>())
        strings_of(p.read(item), out);
    }
  }
  return out;
}

inline bool is_text_item(const QQuickItem* i) {
  return i->inherits("QQuickText") || i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit");
}

// Every text under `item`, drawn or not.
inline QStringList all_texts(QQuickItem* item) {
  QStringList out;
  each_item(item, [&](QQuickItem* i) {
    if (is_text_item(i))
      if (const QString t = i->property("text").toString().trimmed(); !t.isEmpty()) out << t;
  });
  return out;
}

// Whether `item` is made with texts at all (a row its holder paints, of
// marks alone, is not), drawn or not, empty or not.
inline bool made_of_texts(QQuickItem* item) {
  bool found = false;
  each_item(item, [&](QQuickItem* i) { found = found || is_text_item(i); });
  return found;
}

// Whether one of `words` is among `texts` (drawn or not).
inline bool holds_one_of(const QStringList& texts, const QStringList& words) {
  return std::any_of(texts.begin(), texts.end(), [&](const QString& t) {
    const QString f = folded_words(t);
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return f.contains(w); });
  });
}

// The texts of `item` wholly in the window's sight.
inline std::vector<Drawn> texts_in_sight(QQuickItem* item) {
  std::vector<Drawn> out;
  for (const Drawn& t : drawn_texts(item, true))
    if (!t.part.isEmpty() && t.part.width() >= t.box.width() - 1 && t.part.height() >= t.box.height() - 1) out.push_back(t);
  return out;
}

// The values of row `row` of a list model, every role's.
inline QStringList row_strings(const QAbstractItemModel* model, int row) {
  QStringList out;
  if (!model || row < 0 || row >= model->rowCount()) return out;
  const QModelIndex at = model->index(row, 0);
  const auto roles = model->roleNames();
  for (auto it = roles.cbegin(); it != roles.cend(); ++it) strings_of(model->data(at, it.key()), out);
  return out;
}

// The item that hides `item` (its own `visible` false, or faded to nothing),
// nearest the page; none when it is not hidden so.
inline QQuickItem* hiding_of(QQuickItem* item, const QQuickItem* page) {
  QQuickItem* hiding = nullptr;
  for (QQuickItem* p = item; p != nullptr && p != page; p = p->parentItem())
    if (!p->isVisible() || p->opacity() <= 0) hiding = p;
  return hiding;
}

// Why an item is not shown: the item that hides it, or its want of a size.
inline QString why_hidden(QQuickItem* item, const QQuickItem* page) {
  const QQuickItem* hiding = hiding_of(item, page);
  if (!hiding) {
    if (item->width() <= 0 || item->height() <= 0)
      return QStringLiteral("it stands at no size (%1×%2)").arg(item->width()).arg(item->height());
    return QStringLiteral("it is shown");
  }
  return walk_detail::describe(hiding) + (hiding == item ? QStringLiteral(" is ") : QStringLiteral(", which holds it, is ")) +
         (hiding->isVisible() ? QStringLiteral("faded to nothing") : QStringLiteral("not visible"));
}

// Whether `item` stands in a part made ahead of being asked for and not
// asked for yet (a DashLater holding another tab or a folded part, hidden
// until it is needed): what it holds is not on show, by design.
inline bool made_ahead(const QQuickItem* item, const QQuickItem* page) {
  for (const QQuickItem* p = item; p != nullptr && p != page; p = p->parentItem())
    if (!p->isVisible() && walk_detail::is_a(p, "DashLater") && !p->property("needed").toBool()) return true;
  return false;
}

// The parts of a name in lower case, split at "_" and where a capital starts
// ("totalAmount", "total_amount": total, amount).
inline QStringList name_parts(const QString& name) {
  QString spaced;
  for (const QChar c : name) {
    if (c.isUpper() && !spaced.isEmpty()) spaced += u' ';
    spaced += c == u'_' ? QChar(u' ') : c.toLower();
  }
  return spaced.split(u' ', Qt::SkipEmptyParts);
}

// The words a view is named by (its objectName), its general ones apart:
// "attendance-table" is attendance.
inline QStringList view_words(const QQuickItem* view) {
  static const QStringList general{"table", "list", "empty", "page", "home", "card", "view", "state", "box", "loading", "none", "no"};
  QStringList out;
  QString name = view->objectName();
  name.replace(u'-', u'_');
  for (const QString& p : name_parts(name))
    if (p.size() >= 4 && !general.contains(p)) out << p;
  return out;
}

// Whether a read's path (not its query) names each of `words` ("/staff/attendance"
// attendance; "/customers" customer, as one or many; not ".../stock" the
// stock low today, a part of it).
inline bool read_named_as(const QString& read, const QStringList& words) {
  QString path = read.section(u'?', 0, 0);
  path.replace(u'-', u'_').replace(u'/', u'_');
  const QStringList parts = name_parts(path);
  const auto stem = [](const QString& w) { return w.endsWith(u's') ? w.chopped(1) : w; };
  return !words.isEmpty() && std::all_of(words.begin(), words.end(), [&](const QString& w) {
    return std::any_of(parts.begin(), parts.end(), [&](const QString& p) { return p.size() >= 4 && stem(p) == stem(w); });
  });
}

// What a page shows in place of its content when it asks first (a request
// to pick an organisation, or a scope), or nothing.
inline QString asks_in_place(QQuickItem* page) {
  QString found;
  walk_detail::each_shown(page, [&](QQuickItem* item) {
    if (!found.isEmpty() || !walk_detail::shown(item)) return;
    if (item->objectName().endsWith(QLatin1String("PickOrg")) || walk_detail::is_a(item, "InventoryNoScope"))
      found = walk_detail::describe(item);
  });
  return found;
}

// Whether one of `words` is among the drawn texts.
inline bool draws_one_of(const std::vector<Drawn>& drawn, const QStringList& words) {
  return std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) {
    const QString text = folded_words(d.text);
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return text.contains(w); });
  });
}

// The words a row must draw of the record it shows: those it shares with
// the record (its own data holds them too), its names among them if any.
inline QStringList owed_words(const AnsweredRecord& record, const QStringList& held) {
  QStringList mine;
  for (const QString& h : held) mine << folded_words(h);
  const auto shared = [&](const QStringList& words) {
    QStringList out;
    for (const QString& w : words)
      if (std::any_of(mine.begin(), mine.end(), [&](const QString& m) { return m.contains(w); })) out << w;
    return out;
  };
  const QStringList names = shared(record.names);
  return names.isEmpty() ? shared(record.words) : names;
}

// The texts drawn on the page on a row's line (a pinned column's name beside
// the days of its row).
inline std::vector<Drawn> drawn_on_line(QQuickItem* page, QQuickItem* row) {
  const QRectF line = scene_box(row);
  std::vector<Drawn> out;
  for (const Drawn& t : drawn_texts(page, false))
    if (t.box.center().y() >= line.top() && t.box.center().y() <= line.bottom()) out.push_back(t);
  return out;
}

// Of the records a view's rows pair with, those of the read most of them
// came from, when that read holds at least half the rows (two at least, of
// a list of more than one): a list shows one list's records, and a row that
// shares a word with a record of another read (a tile's sample naming a
// category, a link's address a customer's) shares it by chance.
template <typename Rows>
inline void keep_one_read(Rows& rows, const ServiceAnswers& answers) {
  std::map<QString, int> by_read;
  for (const auto& r : rows)
    if (r.record) ++by_read[answers.list(r.record->list).read.section(u'?', 0, 0)];
  const auto most = std::max_element(by_read.begin(), by_read.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  const bool one = most != by_read.end() && most->second * 2 >= static_cast<int>(rows.size()) &&
                   (rows.size() < 2 || most->second >= 2);
  for (auto& r : rows)
    if (r.record && (!one || answers.list(r.record->list).read.section(u'?', 0, 0) != most->first)) r.record = nullptr;
}

// Whether a text is written in Arabic letters.
inline bool in_arabic(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// Whether `drawn` shows one of the record's words owed. In Arabic a word
// the service sent in Latin letters alone may be drawn as the program's own
// translation of it ("Cash" as its word for cash): the row then draws words
// in Arabic.
inline bool draws_owed(const std::vector<Drawn>& drawn, const QStringList& owed, bool arabic) {
  if (draws_one_of(drawn, owed)) return true;
  if (!arabic || std::any_of(owed.begin(), owed.end(), [](const QString& w) { return in_arabic(w); })) return false;
  return std::any_of(drawn.begin(), drawn.end(), [](const Drawn& d) { return in_arabic(d.text); });
}

// The block of the page an item stands in: a part of the page's column (a
// card, a row of cards, a tab's column), as the page's body holds them, or
// as the one column the body holds does.
inline QQuickItem* block_of(QQuickItem* item, QQuickItem* page) {
  std::vector<QQuickItem*> chain;
  for (QQuickItem* p = item; p != nullptr && p != page; p = p->parentItem()) chain.push_back(p);
  std::reverse(chain.begin(), chain.end());
  const auto body = std::find_if(chain.begin(), chain.end(),
                                 [](QQuickItem* p) { return p->objectName() == QLatin1String("pageBody"); });
  if (body == chain.end() || body + 1 == chain.end()) return page;
  const auto parts = [](QQuickItem* holder) {
    int n = 0;
    for (const auto children = holder->childItems(); QQuickItem* c : children)
      if (c->isVisible() && c->width() > 0 && c->height() > 0) ++n;
    return n;
  };
  const auto column = body + 1;
  if (parts(*body) > 1 || column + 1 == chain.end()) return *column;
  return *(column + 1);
}

// What a painted item paints where it stands: how many of its pixels differ
// from the colour most of them have (its background), or -1 when the image
// never came.
inline int painted_pixels(RunningApp& app, QQuickItem* item) {
  const auto grab = item->grabToImage();
  if (!grab) return -1;
  bool ready = false;
  QObject::connect(grab.data(), &QQuickItemGrabResult::ready, item, [&ready] { ready = true; });
  app.wait_on_work([&] { return ready; }, std::chrono::seconds(5));
  if (!ready) return -1;
  const QImage image = grab->image().convertToFormat(QImage::Format_ARGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  if (counts.empty()) return 0;
  const QRgb ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                      })->first;
  const auto apart = [ground](QRgb c) {
    return std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) + std::abs(qBlue(c) - qBlue(ground)) +
               std::abs(qAlpha(c) - qAlpha(ground)) >
           24;
  };
  int differ = 0;
  for (const auto& [colour, n] : counts)
    if (apart(colour)) differ += n;
  return differ;
}

}  // namespace answered_detail


// The service's records the walk's reads brought, taken from `service` as
// each stop is judged (the reads the stop made, and those of the stops
// before it, which a page may show again without reading them).
inline WalkCheck draws_what_was_answered(RunningApp& app, mock::DemoService& service, FigureLedger* ledger = nullptr) {
  service.keep_answers(true);
  // The program's texts by the code their key ends in, in each language
  // shown (its own where it has one, else the English it falls back to).
  auto code_texts = std::make_shared<std::map<std::string, QHash<QString, QStringList>>>();
  const auto code_words = [&app, code_texts](const QString& code) {
    const Translator& t = app.container->read(tProvider);
    auto [at, made] = code_texts->try_emplace(t.language());
    if (made && t.strings()) {
      const auto& tables = t.strings()->tables();
      std::vector<std::string> languages{Strings::kFallbackLanguage};
      if (language_base(t.language()) != languages.front()) languages.push_back(language_base(t.language()));
      for (const std::string& language : languages) {
        const auto table = tables.find(language);
        if (table == tables.end()) continue;
        std::map<QString, QStringList> mine;
        for (const auto& [key, text] : table->second) {
          const auto dot = key.rfind('.');
          if (dot == std::string::npos || text.find("{{") != std::string::npos) continue;
          mine[QString::fromStdString(key.substr(dot + 1))] << QString::fromStdString(text);
        }
        for (auto& [c, texts] : mine) {
          // The language's own texts in place of the English ones.
          if (language != Strings::kFallbackLanguage) at->second[c] = texts;
          else at->second[c] << texts;
        }
      }
    }
    return at->second.value(code);
  };
  auto answers = std::make_shared<ServiceAnswers>(
      [&app](double piastres) {
        MoneyOptions bare;
        bare.currency = false;
        return QString::fromStdString(app.container->read(formatProvider).fmt_money(piastres, bare));
      },
      code_words);
  auto stops = std::make_shared<int>(0);
  auto reads = std::make_shared<AnsweredReads>();
  auto judge = std::make_shared<FigureJudge>(FigureJudge{
      figure_rows(), *reads,
      [&app](double piastres) {
        MoneyOptions bare;
        bare.currency = false;
        return QString::fromStdString(app.container->read(formatProvider).fmt_money(piastres, bare));
      },
      [&app](double n) { return QString::fromStdString(app.container->read(formatProvider).fmt_number(n)); }, ledger});
  return [&app, &service, answers, reads, judge, stops](const WalkStop& stop) {
    using namespace answered_detail;
    const int here = ++*stops;
    {
      const auto taken = service.take_answers();
      answers->take(taken, here);
      reads->take(taken, here);
    }
    QQuickWindow* window = app.harness.window();
    if (!stop.page || !window) return;
    // What a reader is handed is read as one is, made for it (see ReaderPresent).
    if (!QAccessible::isActive()) {
      ADD_FAILURE() << stop.where() << ": no screen reader is present, so what one is handed cannot be read";
      return;
    }
    QPointer<QQuickItem> page = stop.page;
    const bool arabic = app.container->read(localeProvider) == "ar";
    // A page that asks for what it needs in place of what it holds (an
    // organisation to be picked, a scope): its views stand hidden behind
    // the request, by design.
    const QString asking = asks_in_place(page);
    QStringList faults, unread;
    std::vector<QQuickItem*> views_with_rows;  // for the empty states beside them
    std::vector<QPointer<QQuickItem>> empty_tables;
    // The records of views hidden whole (by the view), and those the shown
    // charts draw: with `listed`, what tells an empty state's list apart.
    std::vector<std::pair<QPointer<QQuickItem>, const AnsweredRecord*>> held_hidden;
    std::vector<const AnsweredRecord*> charted;
    // The views hidden whole while the stop's reads brought their records,
    // and the records the page's shown tables and lists hold: a part folded
    // away (a branch's copy of the list above it) shows what stands shown
    // elsewhere on the page; a chart of them is no list of them.
    struct Hidden {
      QString fault;
      std::vector<const AnsweredRecord*> records;
      QPointer<QQuickItem> hiding;  // what hides it, nearest the page
    };
    std::vector<Hidden> hidden;
    std::vector<const AnsweredRecord*> listed;
    struct Empty {
      QPointer<QQuickItem> item;
      QString said;
    };
    std::vector<Empty> empties;
    std::vector<QPointer<QQuickItem>> lists_shown;  // the tables and lists (not charts) shown with rows
    std::vector<ShownFigure> figures;  // the tables' columns and empty states, as drawn
    const auto quoted = [&](const AnsweredRecord& r) {
      return QStringLiteral("\"%1\" of %2").arg(r.said, answers->list(r.list).read);
    };
    const auto brought_here = [&](const AnsweredRecord& r) { return answers->list(r.list).stop == here; };
    const auto texts_said = [](const std::vector<Drawn>& texts) {
      QStringList out;
      for (const Drawn& t : texts)
        if (out.size() < 4) out << "\"" + t.text + "\"";
      return out.isEmpty() ? QStringLiteral("nothing") : out.join(QStringLiteral(", "));
    };

    // The tables: those whose rows hold the service's records and are hidden
    // whole fail; those shown are brought into sight in turn (their rows are
    // made only there), each row they make judged, then the page put back.
    std::vector<QPointer<QQuickItem>> tables;
    each_item(page, [&](QQuickItem* item) {
      if (walk_detail::is_a(item, "DashDataTable")) tables.emplace_back(item);
    });
    for (const auto& table : tables) {
      if (!table || !page) continue;
      if (table->property("loading").toBool() || table->property("showError").toBool()) continue;
      QObject* state = table->property("state_").value<QObject*>();
      auto* source = table->property("source").value<QAbstractItemModel*>();
      const int held_rows = source ? source->rowCount() : 0;
      const int shown_rows = state ? state->property("shownCount").toInt() : 0;
      const QString what = name_of(table);
      // The service's record each row holds, by its row in the source.
      std::map<int, const AnsweredRecord*> records;
      {
        struct Paired {
          int row;
          const AnsweredRecord* record;
        };
        std::vector<Paired> paired;
        for (int r = 0; r < std::min(held_rows, 60); ++r) paired.push_back({r, answers->record_for(row_strings(source, r), here)});
        keep_one_read(paired, *answers);
        for (const Paired& p : paired)
          if (p.record) records[p.row] = p.record;
      }
      if (!walk_detail::shown(table)) {
        for (const auto& [r, rec] : records) held_hidden.emplace_back(table, rec);
        const auto brought =
            std::find_if(records.begin(), records.end(), [&](const auto& e) { return brought_here(*e.second); });
        if (brought != records.end() && !made_ahead(table, page)) {
          Hidden h{what + " holds " + QString::number(held_rows) + " rows of what the stop read (the first " +
                       quoted(*brought->second) + ") and is not shown: " + why_hidden(table, page),
                   {},
                   nullptr};
          for (const auto& [r, rec] : records) h.records.push_back(rec);
          h.hiding = hiding_of(table, page);
          hidden.push_back(std::move(h));
        }
        continue;
      }
      if (held_rows == 0) {
        if (!state || state->property("query").toString().isEmpty())
          figures.push_back({"empty " + figures_detail::as_written(table->objectName()), table->property("emptyTitle").toString(), table.data(), nullptr,
                             nullptr, -1, true});
        if (!state || state->property("query").toString().isEmpty()) empty_tables.emplace_back(table);
        continue;
      }
      views_with_rows.push_back(table);
      for (const auto& [r, rec] : records) listed.push_back(rec);
      lists_shown.emplace_back(table);
      if (shown_rows == 0) {
        if (state && state->property("query").toString().isEmpty())
          faults << what + " shows its empty state while it holds " + QString::number(held_rows) + " rows" +
                        (records.empty() ? QString() : " (the first " + quoted(*records.begin()->second) + ")");
        continue;
      }
      if (table->property("phone").toBool()) continue;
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
      // Its columns of figures, as each drawn row draws them (each cell once).
      const QVariantList columns = [&] {
        const QVariant v = table->property("columns");
        return v.canConvert<QJSValue>() ? v.value<QJSValue>().toVariant().toList() : v.toList();
      }();
      std::set<std::pair<int, int>> gathered;
      const auto gather = [&](const std::vector<QQuickItem*>& cells) {
        for (QQuickItem* cell : cells) {
          const int at = cell->property("logicalColumn").toInt();
          const int from = cell->property("sourceRow").toInt();
          if (!gathered.insert({at, from}).second) continue;
          const QVariantMap column = at >= 0 && at < columns.size() ? columns[at].toMap() : QVariantMap();
          QString drawn;
          for (const Drawn& t : drawn_texts(cell, false)) drawn += t.text + u' ';
          if (column.value(QStringLiteral("numeric")).toBool() && figures_detail::is_figure_text(drawn))
            figures.push_back({"column " + figures_detail::as_written(table->objectName()) + "/" +
                                   column.value(QStringLiteral("id")).toString(),
                               figures_detail::bare(drawn), cell, nullptr, source, from, false});
        }
      };
      // Every row it made: the first ones in sight, the others as far as the
      // window shows them (those below it are made as it scrolls).
      for (int r = 0; r < std::min(shown_rows, 60); ++r) {
        const auto cells = cells_of_row(grid, r);
        const QString row = what + " row " + QString::number(r + 1);
        if (cells.empty()) {
          if (r < rows)
            faults << what + " draws no row " + QString::number(r + 1) + " of the " + QString::number(shown_rows) +
                          " it holds (its grid " + where_of(scene_box(grid)) + ", the table " +
                          where_of(scene_box(table)) + ")";
          break;
        }
        std::vector<Drawn> texts;
        for (QQuickItem* cell : cells) {
          const auto in_cell = drawn_texts(cell, true);
          texts.insert(texts.end(), in_cell.begin(), in_cell.end());
        }
        gather(cells);
        // Its record's words, as the service sent them.
        const int from = cells.front()->property("sourceRow").toInt();
        const auto found = records.find(from);
        const QStringList held = row_strings(source, from);
        const AnsweredRecord* record = found != records.end() ? found->second : nullptr;
        if (record) {
          const QStringList owed = owed_words(*record, held);
          if (!owed.isEmpty() && !draws_owed(texts, owed, arabic))
            faults << row + " draws " + texts_said(texts) + " and no word of its record " + quoted(*record);
        }
        if (texts.empty()) continue;  // a row of marks and controls alone
        const Drawn& first = texts.front();
        const bool in_sight = !first.part.isEmpty();
        if (r >= rows && !in_sight) continue;  // below the window: read as it scrolls
        if (!in_sight) {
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
            if (!t.part.isEmpty() && !centre_inside(t.part, box))
              faults << row + ": \"" + t.text + "\" is drawn " + where_of(t.box) + ", outside the table's box " +
                            where_of(box);
        const bool read = std::any_of(texts.begin(), texts.end(), [&](const Drawn& t) {
          return centre_inside(t.part, box) && read_on_bus(bus, t.text, global_box(table, box));
        });
        if (!read) unread << row + ": \"" + first.text + "\" is drawn and no reader is handed it";
      }
      // The columns past the table's width are made as it scrolls across:
      // each part of the row brought into the grid's sight in turn, its
      // first rows' cells read as drawn, then the grid put back.
      if (!fits && table && grid) {
        const qreal was_x = grid->property("contentX").toReal();
        const qreal shown = grid->width(), across = grid->property("contentWidth").toReal();
        for (qreal x = 0; shown > 0 && x < across; x += std::max<qreal>(shown * 0.8, 40)) {
          const qreal to = std::min(x, std::max<qreal>(0, across - shown));
          grid->setProperty("contentX", to);
          int calm = 0;
          app.wait_on_work(
              [&] {
                QTest::qWait(20);
                calm = QQuickTest::qIsPolishScheduled(window) ? 0 : calm + 1;
                return calm >= 2 || !grid;
              },
              std::chrono::seconds(2));
          if (!grid) break;
          for (int r = 0; r < rows; ++r) gather(cells_of_row(grid, r));
          if (to >= across - shown) break;
        }
        if (grid) grid->setProperty("contentX", was_x);
      }
      if (view && table) view->setProperty("contentY", was);
    }

    // Painted charts (the kit's trend and shares, a report's bars): each that
    // holds points is brought into sight, stands in the window there, paints
    // on its box, and reads its first point.
    std::vector<QQuickItem*> painted;
    std::vector<QPointer<QQuickItem>> faces;
    each_item(page, [&](QQuickItem* item) {
      if (item->inherits("palvo::kit::PaintedFace")) faces.emplace_back(item);
    });
    for (const auto& face : faces) {
      QQuickItem* item = face.data();
      if (!item || !page) continue;
      const QStringList labels = item->property("labels").toStringList();
      const QVariantList slices = item->property("slices").toList();
      QString first;
      QStringList named;
      qsizetype points = 0;
      if (!labels.isEmpty()) {
        // A trend answers its categories with series over them; bars their values.
        const QVariant series = item->property("series");
        const QVariant values = item->property("values");
        if (series.isValid() && series.toList().isEmpty()) continue;
        if (values.isValid() && values.toList().isEmpty()) continue;
        first = labels.front();
        named = labels;
        points = labels.size();
      } else if (!slices.isEmpty()) {
        first = slices.front().toMap().value(QStringLiteral("label")).toString();
        for (const QVariant& s : slices) named << s.toMap().value(QStringLiteral("label")).toString();
        points = slices.size();
      } else {
        continue;
      }
      painted.push_back(item);
      const QString what = name_of(item);
      if (!walk_detail::shown(item)) {
        // Hidden whole while the stop's reads brought what it names.
        const AnsweredRecord* record = nullptr;
        for (const QString& label : named)
          if (const auto* r = answers->record_for({label}, here); r && brought_here(*r)) {
            record = r;
            held_hidden.emplace_back(item, r);
          }
        if (record && !made_ahead(item, page) && asking.isEmpty())
          faults << what + " holds " + QString::number(points) + " points of what the stop read (" + quoted(*record) +
                        ") and is not shown: " + why_hidden(item, page);
        continue;
      }
      views_with_rows.push_back(item);
      for (const QString& label : named)
        if (const auto* r = answers->record_for({label}, here)) charted.push_back(r);
      const auto back = into_sight(app, window, item, scene_box(item));
      const QRectF box = scene_box(item);
      const QRectF seen = drawn_part(item, true);
      if (seen.width() * seen.height() < 0.5 * box.width() * box.height() || seen.width() < 8 || seen.height() < 8) {
        faults << what + " holds " + QString::number(points) + " points and stands " + where_of(box) +
                      ", of which the window shows " + (seen.isEmpty() ? QStringLiteral("nothing") : where_of(seen));
        back();
        continue;
      }
      const int marks = painted_pixels(app, item);
      const int least = std::max(16, static_cast<int>(box.width() * box.height() / 1000));
      if (marks < 0)
        faults << what + ": its picture was asked for and never came";
      else if (marks < least)
        faults << what + " holds " + QString::number(points) + " points and paints nothing on its box " +
                      where_of(box) + " (" + QString::number(marks) + " pixels apart from its background)";
      if (!first.trimmed().isEmpty()) {
        // The kit's charts read as charts of their points; any other is read
        // where it stands.
        QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(item);
        const bool chart = reading && reading->role() == QAccessible::Chart && reading->childCount() > 0;
        const QString said = chart && reading->child(0) ? reading->child(0)->text(QAccessible::Name) : QString();
        bool read = chart && words_of(said).contains(words_of(first));
        if (!chart) read = read_on_bus(bus_of(window), first.trimmed(), global_box(item, box));
        if (!read)
          unread << what + ": its first point \"" + first + "\" is drawn and no reader is handed it" +
                        (chart ? " (its first point reads \"" + said + "\")" : QString());
      }
      back();
    }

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
        faults << what + " holds " + QString::number(entries.size()) + " bars and draws no \"" + label + "\"";
        return;
      }
      if (!centre_inside(drawn->part, box)) {
        faults << what + ": \"" + label + "\" is drawn " + where_of(drawn->box) + ", outside the chart's box " +
                      where_of(box);
        return;
      }
      const auto back = into_sight(app, window, item, scene_box(item));
      const QRectF whole = scene_box(item);
      const QRectF seen = drawn_part(item, true);
      if (seen.width() * seen.height() < 0.5 * whole.width() * whole.height())
        faults << what + " stands " + where_of(whole) + ", of which the window shows " +
                      (seen.isEmpty() ? QStringLiteral("nothing") : where_of(seen));
      else if (!read_on_bus(bus_of(window), label, global_box(item, whole)))
        unread << what + ": \"" + label + "\" is drawn and no reader is handed it";
      back();
    });

    // Lists of records: the rows of a repeater (over a list, or by a count,
    // each reading its own by its place) that hold the service's records.
    // Each is drawn, with a word of its record, inside the box the list
    // stands in; those in the window's sight once the list is scrolled to
    // are read. A list none of whose rows is drawn fails when the stop's
    // reads brought its records.
    std::vector<QPointer<QQuickItem>> repeaters;
    each_item(page, [&](QQuickItem* item) {
      if (item->inherits("QQuickRepeater")) repeaters.emplace_back(item);
    });
    for (const auto& repeater : repeaters) {
      if (!repeater || !page) continue;
      QQuickItem* holder = repeater->parentItem();
      if (!holder) continue;
      // The kit's table draws its own (its loading rows, its phone cards).
      bool in_table = false;
      for (QQuickItem* p = holder; p != nullptr && p != page && !in_table; p = p->parentItem())
        in_table = walk_detail::is_a(p, "DashDataTable");
      if (in_table) continue;
      const int count = repeater->property("count").toInt();
      if (count == 0) continue;
      const QVariant model = repeater->property("model");
      auto* list_model = model.value<QAbstractItemModel*>();
      QVariantList entries;
      if (!list_model) {
        if (model.canConvert<QJSValue>() && model.value<QJSValue>().isArray())
          entries = model.value<QJSValue>().toVariant().toList();
        else if (model.typeId() == QMetaType::QVariantList)
          entries = model.toList();
      }
      // A row's data (its model's values, its properties) and what it holds
      // with its texts, drawn or not, by which it pairs with its record.
      struct Row {
        QPointer<QQuickItem> item;
        const AnsweredRecord* record = nullptr;
        QStringList data, held;
      };
      const bool read_as_list =
          list_model != nullptr || (!entries.isEmpty() && entries.front().toMap().contains(QStringLiteral("id")));
      std::vector<Row> rows;
      const AnsweredRecord* brought = nullptr;
      for (int i = 0; i < std::min(count, 60); ++i) {
        Row row;
        row.item = made_at(repeater, i);
        if (list_model) row.data = row_strings(list_model, i);
        else if (i < entries.size()) strings_of(entries[i], row.data);
        if (row.item) row.data << declared_strings(row.item);
        // The row's own keys pair by an id only; its words and what it draws
        // pair as words.
        QStringList keys;
        for (const QString& d : row.data) (ServiceAnswers::key_shaped(d) ? keys : row.held) << d;
        if (row.item) row.held << all_texts(row.item);
        row.record = answers->record_for(row.held, here, keys);
        rows.push_back(std::move(row));
      }
      keep_one_read(rows, *answers);
      for (const Row& row : rows)
        if (row.record && !brought && brought_here(*row.record)) brought = row.record;
      if (std::none_of(rows.begin(), rows.end(), [](const Row& r) { return r.record != nullptr; })) continue;
      const QString what = name_of(holder);
      // A row not made yet (below the fold, made between frames) is not judged.
      const auto waiting = [](const QQuickItem* item) {
        return item && walk_detail::is_a(item, "DashLater") && item->property("item").value<QObject*>() == nullptr;
      };
      const bool any_shown = std::any_of(rows.begin(), rows.end(), [](const Row& r) {
        return r.record && r.item && walk_detail::shown(r.item);
      });
      // A list made to show its records' words (not a column of figures laid
      // out unseen to measure them).
      const bool shows_words = std::any_of(rows.begin(), rows.end(), [](const Row& r) {
        return r.record && r.item && holds_one_of(all_texts(r.item), owed_words(*r.record, r.data));
      });
      if (!any_shown) {
        for (const Row& r : rows)
          if (r.record) held_hidden.emplace_back(holder, r.record);
        if (brought && shows_words && !made_ahead(holder, page) &&
            std::none_of(rows.begin(), rows.end(), [&](const Row& r) { return waiting(r.item); })) {
          Hidden h{what + " holds " + QString::number(count) + " rows of what the stop read (the first " +
                       quoted(*brought) + ") and draws none: " +
                       why_hidden(rows.front().item ? rows.front().item.data() : holder, page),
                   {},
                   nullptr};
          for (const Row& r : rows)
            if (r.record) h.records.push_back(r.record);
          h.hiding = hiding_of(rows.front().item ? rows.front().item.data() : holder, page);
          hidden.push_back(std::move(h));
        }
        continue;
      }
      views_with_rows.push_back(repeater);
      // A list (not a chart's bars) whose rows stand drawn.
      const bool of_a_chart = [&] {
        for (QQuickItem* p = holder; p != nullptr && p != page; p = p->parentItem())
          if (p->property("bars").isValid() || p->inherits("palvo::kit::PaintedFace")) return true;
        return false;
      }();
      // (Those that draw the words they owe: a card whose lines are hidden
      // lists nothing of them.)
      if (!of_a_chart) lists_shown.emplace_back(repeater);
      if (!of_a_chart)
        for (const Row& r : rows)
          if (r.record && r.item && walk_detail::shown(r.item)) {
            const QStringList owed = owed_words(*r.record, r.data);
            if (!owed.isEmpty() && draws_owed(drawn_texts(r.item, false), owed, arabic)) listed.push_back(r.record);
          }
      // The first rows in sight, as a person reads them.
      QRectF band;
      for (size_t i = 0; i < std::min<size_t>(rows.size(), kFirstRows); ++i)
        if (rows[i].item && walk_detail::shown(rows[i].item)) band |= scene_box(rows[i].item);
      const auto back = band.isEmpty() ? std::function<void()>([] {}) : into_sight(app, window, holder, band);
      const std::vector<BusNode> bus = bus_of(window);
      const QRectF box = drawn_part(holder, false);
      for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (!row.record) continue;
        const QString which = what + " row " + QString::number(i + 1) + " of " + QString::number(count) + " (" +
                              quoted(*row.record) + ")";
        if (!row.item || !walk_detail::shown(row.item)) {
          if (!waiting(row.item))
            faults << which + " is not drawn: " + (row.item ? why_hidden(row.item, page) : QStringLiteral("never made"));
          continue;
        }
        if (waiting(row.item)) continue;
        const auto texts = drawn_texts(row.item, false);
        const QStringList owed = owed_words(*row.record, row.data);
        if (!owed.isEmpty() && made_of_texts(row.item) && !draws_owed(texts, owed, arabic) &&
            !draws_owed(drawn_on_line(page, row.item), owed, arabic)) {
          faults << which + " draws " + texts_said(texts) + " and no word of its record";
          continue;
        }
        if (texts.empty()) continue;
        const auto inside =
            std::find_if(texts.begin(), texts.end(), [&](const Drawn& t) { return centre_inside(t.part, box); });
        if (inside == texts.end()) {
          faults << which + ": \"" + texts.front().text + "\" is drawn " + where_of(texts.front().box) +
                        ", outside the list's box " + where_of(box);
          continue;
        }
        // The first rows of a list of records of their own (a list model's,
        // or entries that carry an id) are read where they stand wholly in
        // the window's sight.
        if (!read_as_list || i >= static_cast<size_t>(kFirstRows)) continue;
        const auto seen = texts_in_sight(row.item);
        if (seen.empty()) continue;
        const bool read = std::any_of(seen.begin(), seen.end(), [&](const Drawn& t) {
          return centre_inside(t.part, box) && read_on_bus(bus, t.text, global_box(holder, scene_box(holder)));
        });
        if (!read)
          unread << which + ": \"" + seen.front().text + "\" is drawn " + where_of(seen.front().box) +
                        " and no reader is handed it";
      }
      back();
    }

    const auto same = [](const AnsweredRecord* a, const AnsweredRecord* b) {
      return a == b || (!a->ids.isEmpty() && a->ids == b->ids) || (a->ids.isEmpty() && a->words == b->words);
    };
    // A part shown in turn with others in its place (a wizard's steps, a
    // page's tabs made as one) waits for its turn while another stands shown
    // there: one with a list of its own, or another part of the page's own
    // making as it is (a step beside the step shown).
    const auto own_part = [](const QQuickItem* item) {
      const QString type = walk_detail::type_name(item);
      return QByteArray(item->metaObject()->className()).contains("_QML") && !type.startsWith(u'Q') &&
             !type.startsWith(QLatin1String("Dash"));
    };
    const auto in_turn = [&](const Hidden& h) {
      QQuickItem* holder = h.hiding ? h.hiding->parentItem() : nullptr;
      if (!holder) return false;
      for (const auto children = holder->childItems(); QQuickItem* other : children) {
        if (other == h.hiding || !walk_detail::shown(other)) continue;
        // Another of its own kind beside it (the other of a pair of lists)
        // is shown with it, not in its place.
        if (QByteArray(other->metaObject()->className()) == h.hiding->metaObject()->className()) continue;
        if (own_part(h.hiding) && own_part(other)) return true;
        if (std::any_of(lists_shown.begin(), lists_shown.end(),
                        [&](const QPointer<QQuickItem>& l) { return l && within(l, other); }))
          return true;
      }
      return false;
    };
    for (const Hidden& h : hidden) {
      const bool shown_elsewhere = std::any_of(h.records.begin(), h.records.end(), [&](const AnsweredRecord* r) {
        return std::any_of(listed.begin(), listed.end(), [&](const AnsweredRecord* l) { return same(r, l); });
      });
      if (!shown_elsewhere && !in_turn(h) && asking.isEmpty()) faults << h.fault;
    }

    // An empty state only where the answer was empty: none beside a view
    // that holds rows. A list's own beside the views of what holds it; a
    // table's, which stands in the table's own frame, beside what stands in
    // the same block of the page (a tab's chart over its table).
    const auto beside = [&](QQuickItem* empty, QQuickItem* holder, const QString& said) {
      const auto stands_by = [&](QQuickItem* view) {
        return view != holder && !within(view, empty) && within(view, holder);
      };
      for (QQuickItem* view : views_with_rows) {
        // The outermost view only (a chart, not its bars' repeater too).
        const bool inner = std::any_of(views_with_rows.begin(), views_with_rows.end(), [&](QQuickItem* other) {
          return other != view && stands_by(other) && within(view, other);
        });
        if (stands_by(view) && !inner)
          faults << "the empty state \"" + said + "\" of " + name_of(empty) + " shows beside " + name_of(view) +
                        ", which holds rows";
      }
    };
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
      const QString title = item->property("title").toString();
      const QString said = title.isEmpty() ? item->property("message").toString() : title;
      beside(item, holder, said);
      empties.push_back({item, said});
    });
    for (const auto& table : empty_tables)
      if (table && page) {
        beside(table, block_of(table, page), table->property("emptyTitle").toString());
        empties.push_back({table, table->property("emptyTitle").toString()});
      }

    // An empty state says the service sent nothing to show there: none where
    // the stop's reads brought records that no view of the page shows, and
    // which are the empty view's (a view hidden beside it holds them, or the
    // read is named as the view is).
    std::set<int> seen_lists;
    for (const auto* r : listed) seen_lists.insert(r->list);
    for (const auto* r : charted) seen_lists.insert(r->list);
    const auto unseen = [&](int list) {
      const AnsweredList& l = answers->list(list);
      return l.stop == here && !l.replaced && l.records > 0 && !seen_lists.count(list);
    };
    for (const Empty& e : empties) {
      if (!e.item || !page) continue;
      QQuickItem* block = block_of(e.item, page);
      const AnsweredRecord* found = nullptr;
      QString how;
      for (const auto& [view, record] : held_hidden)
        if (!found && view && within(view, block) && !within(view, e.item) && unseen(record->list)) {
          found = answers->first_of(record->list);
          how = ", which " + name_of(view) + " beside it holds hidden";
        }
      if (!found) {
        // A read whose path ends in the view's name first (".../attendance"
        // before ".../attendance/summary").
        const QStringList mine = view_words(e.item);
        for (const bool last : {true, false})
          for (int l = 0; l < answers->list_count() && !found; ++l) {
            const QString read = answers->list(l).read.section(u'?', 0, 0);
            if (unseen(l) && read_named_as(last ? read.section(u'/', -1) : read, mine)) found = answers->first_of(l);
          }
      }
      if (!found) continue;
      const AnsweredList& l = answers->list(found->list);
      faults << name_of(e.item) + " shows its empty state \"" + e.said + "\" while the service sent " +
                    QString::number(l.records) + " records to " + l.read + " (the first \"" + found->said + "\")" + how;
    }

    // Each figure held to the field its row names.
    if (page) {
      const auto more = figures_shown(page);
      figures.insert(figures.end(), more.begin(), more.end());
      if (qEnvironmentVariableIsSet("PALVO_FIGURE_CENSUS"))
        for (const ShownFigure& f : figures)
          std::cout << "[census] " << figures_detail::page_of(stop.location, stop.tab) << " | " << f.figure.toStdString() << " | "
                    << f.text.toStdString() << " | "
                    << (app.shell()->orgId().isEmpty() ? "none" : app.shell()->branchId().isEmpty() ? "business" : "branch") << " | "
                    << (f.empty ? QString() : fields_drawn_as(*reads, f, judge->money, judge->count).join(QStringLiteral("; "))).toStdString()
                    << (f.line ? " | line " + walk_detail::describe(f.line).toStdString() : std::string()) << "\n";
      const int scope = app.shell()->orgId().isEmpty()          ? InScopeNoOrganisation
                        : app.shell()->branchId().isEmpty() ? InScopeBusiness
                                                            : InScopeBranch;
      faults << judge->judge(stop.location, stop.tab, figures, scope, arabic ? "ar" : "en");
    }
    faults << unread;
    faults.removeDuplicates();
    if (!faults.isEmpty())
      ADD_FAILURE() << stop.where() << " does not show what was answered:\n  " << faults.join("\n  ").toStdString();
  };
}

}  // namespace palvo::app::testing
