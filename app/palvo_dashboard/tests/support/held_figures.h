#pragma once
// Each figure a page draws, held to the one field of the one read that gives
// it. The figures' table (figure_rows.h) names, for every stat card, every
// money and count column, every legend line and every amount a sheet or a
// card draws, and every empty state, the page it stands on, the read whose
// answer gives it and the field of that answer, and the shape the page writes
// it in (an amount of money, a count). The page walk meets each figure as it
// is drawn (a card's figure as a reader is handed it, a column's cell as its
// text, a line's amount), looks its row up, and holds what it draws to what
// the service sent in that field, written as the page writes it: a card bound
// to another read's revenue, a column that draws the tax under "Total", a
// legend whose every line shows the sum fail, whatever other answer holds a
// number of the same name. A figure the walk meets that no row names fails as
// unjudged, and a row of a page the walk reached that it never met fails too,
// so the table and the pages cannot drift apart. An empty state is judged by
// its row as well: shown while its read brought records, it fails.
//
// How the walk names a figure, by the objectNames the page gives its items:
//   "card <holder>/<card>"     a stat card (a ledger strip's cards by their id)
//   "column <table>/<column>"  a table's column, each drawn row held to its record
//   "text <holder>/<name>"     an amount drawn by a text item of that name in
//                              the named item holding it, one of a list's
//                              lines held to the record it shows
//   "empty <name>"             an empty state (a table's own by the table's name)
// A text or an empty state of no name of its own is named "~" (an empty
// state by the nearest named item holding it, "<holder>/~").

#include "answered_words.h"
#include "page_walk.h"

#include "palvo/app/mock/demo_service.h"
#include "palvo/json.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::testing {

// How a page writes a figure: an amount of money (sent in piastres), a count.
enum class Shape { money, count };

// One figure of one page, as the Parts give it.
struct FigureRow {
  // The route's path ("/orders", "/" for the home page, "{}" for an id),
  // and after a "#" the tab chosen on it when the figure is of that tab
  // alone (a figure of the page's without one, whatever its tab).
  std::string_view page;
  std::string_view figure;  // how the walk names it (see above)
  std::string_view read;    // the path of the read that gives it; "{}" stands for one segment
  // Where the answer holds it: members joined by "."; "name[]" a list (a
  // row is paired with the record whose `by` it holds; with no `by`, the
  // line is any of its records), "name[kind=a|b]" those of its records
  // whose member says so, "name{}" an object of amounts by code (a line
  // with the member of its code); "sum(…)", "count(…)", "a / b", "a - b";
  // "a | b" where the texts of one name in one card each draw one of them.
  // An empty state's field is the list whose records it stands in place
  // of. A field that starts with "=" is a figure the page works out from
  // what is typed or chosen on it, which no read gives: it is listed, so
  // that the walk knows it, and not held to an answer.
  std::string_view field;
  Shape shape = Shape::money;
  // What a drawn row and its record share: "id" (its model's id, the
  // record's id), "id=item_id" (its id, the record's item_id), or nothing.
  std::string_view by = "id";
  // Where it stands: with a branch in scope, with the whole business, or
  // both; or with no organisation in scope at all (the platform's own staff
  // before they pick one), where nothing is read: its read is then empty and
  // its field the figure the page stands at.
  int scope = 0;  // InScopeAny, InScopeBranch, InScopeBusiness, InScopeNoOrganisation
  // Shown at some hours of the demo's day and not at others (an empty state
  // of what the hour brings): judged where met, and not looked for.
  bool sometimes = false;
};

inline constexpr int InScopeAny = 0;
inline constexpr int InScopeBranch = 1;
inline constexpr int InScopeBusiness = 2;
inline constexpr int InScopeNoOrganisation = 3;

namespace figures_detail {

// What a reading of a figure is compared by: the amounts and counts a text
// writes, without the marks that keep its direction.
inline QString bare(QString text) {
  static const QRegularExpression marks(QStringLiteral("[\\x{061C}\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
  text.remove(marks);
  return text.simplified();
}

// The amounts of money a text writes ("1,250.00").
inline QStringList amounts_of(const QString& text) {
  static const QRegularExpression amount(QStringLiteral("(?<![\\d.,])\\d{1,3}(?:,\\d{3})*\\.\\d{2}(?![\\d])"));
  QStringList out;
  for (auto it = amount.globalMatch(bare(text)); it.hasNext();) out << it.next().captured();
  return out;
}

// The whole numbers a text writes ("1,204"), not those of an amount or a
// time, a date or a share.
inline QStringList counts_of(const QString& text) {
  static const QRegularExpression count(QStringLiteral("(?<![\\d.,:/%])\\d{1,3}(?:,\\d{3})*(?![\\d.,:/%])|(?<![\\d.,:/])\\d+(?![\\d.,:/%])"));
  QStringList out;
  for (auto it = count.globalMatch(bare(text)); it.hasNext();) out << it.next().captured();
  return out;
}

// Whether a text is a figure and nothing else: an amount with its currency,
// a count, a signed one.
inline bool is_figure_text(const QString& text) {
  static const QRegularExpression figure(QStringLiteral(
      "^(?:[+\\x{2212}-]?\\s*(?:EGP|ج\\.م\\.?|ج\\.م)?\\s*[+\\x{2212}-]?\\d{1,3}(?:,\\d{3})*(?:\\.\\d{2})?\\s*(?:EGP|ج\\.م\\.?|ج\\.م)?)$"));
  return figure.match(bare(text)).hasMatch();
}

inline bool is_money_text(const QString& text) { return !amounts_of(text).isEmpty(); }

// A name as the table writes it: a record's id in it (a list's rows are
// named by their records) as "{}".
inline QString as_written(QString name) {
  static const QRegularExpression id(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
  name.replace(id, QStringLiteral("{}"));
  return name;
}

// The nearest item holding `item` (not itself) with an objectName, and that name.
inline QString holder_name(const QQuickItem* item, const QQuickItem* stop_at = nullptr) {
  for (const QQuickItem* p = item->parentItem(); p != nullptr && p != stop_at; p = p->parentItem()) {
    const QString name = p->objectName();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("ledger:"))) return as_written(name);
  }
  return QStringLiteral("?");
}

inline QString own_name(const QQuickItem* item) {
  QString name = item->objectName();
  if (name.startsWith(QLatin1String("ledger:"))) name = name.mid(7);
  return as_written(name);
}

// A stat card's figure as a reader is handed it (its whole figure, not the
// short form a narrow card draws): its name less its label.
inline QString card_figure(QQuickItem* card) {
  QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(card);
  QString name = reading ? reading->text(QAccessible::Name) : QString();
  const QString label = card->property("label").toString();
  if (!label.isEmpty() && name.startsWith(label + QStringLiteral(": "))) name = name.mid(label.size() + 2);
  return bare(name);
}

inline bool within(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* p = item; p != nullptr; p = p->parentItem())
    if (p == ancestor) return true;
  return false;
}

inline bool in_kind(const QQuickItem* item, const QQuickItem* root, const std::function<bool(const QQuickItem*)>& kind) {
  for (const QQuickItem* p = item; p != nullptr && p != root; p = p->parentItem())
    if (kind(p)) return true;
  return false;
}

inline bool is_card(const QQuickItem* i) { return i->inherits("palvo::kit::DashStatCardItem"); }
inline bool is_table(const QQuickItem* i) { return walk_detail::is_a(i, "DashDataTable"); }
inline bool is_text(const QQuickItem* i) {
  return i->inherits("QQuickText") || i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit");
}
// What a person types in: its words are theirs, not a figure the page draws.
inline bool is_field(const QQuickItem* i) { return i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit"); }

// The empty states of the kit, the design system and a page's own quiet ones.
inline bool is_empty_state(const QObject* item) {
  for (const QMetaObject* m = item->metaObject(); m != nullptr; m = m->superClass()) {
    QString name = QString::fromLatin1(m->className());
    if (const qsizetype cut = name.indexOf(QStringLiteral("_QML")); cut > 0) name = name.left(cut);
    if (name.endsWith(QLatin1String("EmptyState")) || name.endsWith(QLatin1String("Empty"))) return true;
  }
  return false;
}

// A state that stands in place of what a page holds and says why, not that
// a read brought nothing: a request to choose an organisation or a branch
// first, or the person's want of the right to it.
inline bool asks_instead(const QQuickItem* item) {
  static const QRegularExpression asking(
      QStringLiteral("pick-?(org|branch)|no-?(org|scope|branch|access)|restricted|forbidden"), QRegularExpression::CaseInsensitiveOption);
  return asking.match(item->objectName()).hasMatch() || walk_detail::is_a(item, "InventoryNoScope") ||
         walk_detail::is_a(item, "DashRefusedState");
}

// The item a repeater made that `item` stands in (a list's line), if any.
inline QQuickItem* line_of(QQuickItem* item, const QQuickItem* root) {
  for (QQuickItem* p = item; p != nullptr && p != root; p = p->parentItem()) {
    QQuickItem* holder = p->parentItem();
    if (!holder) break;
    for (const auto siblings = holder->childItems(); QQuickItem* s : siblings) {
      if (!s->inherits("QQuickRepeater")) continue;
      const int count = s->property("count").toInt();
      for (int i = 0; i < count; ++i) {
        QQuickItem* made = nullptr;
        QMetaObject::invokeMethod(s, "itemAt", Q_RETURN_ARG(QQuickItem*, made), Q_ARG(int, i));
        if (made == p) return p;
      }
    }
  }
  return nullptr;
}

// What a list's line holds under `by` (its record's id, its method): a
// property of its own of that name, or its model's.
inline QString line_key(QQuickItem* line, std::string_view by) {
  if (!line) return {};
  const QByteArray name(by.data(), static_cast<qsizetype>(by.size()));
  const auto text_of = [](const QVariant& v) -> QString {
    if (v.canConvert<QJSValue>() && v.typeId() == qMetaTypeId<QJSValue>()) {
      const QJSValue js = v.value<QJSValue>();
      return js.isUndefined() || js.isNull() ? QString() : js.toString();
    }
    return v.isValid() ? v.toString() : QString();
  };
  if (const QVariant own = line->property(name.constData()); own.isValid() && !text_of(own).isEmpty()) return text_of(own);
  for (const char* model : {"modelData", "model", "row", "record", "entry"}) {
    const QVariant v = line->property(model);
    if (!v.isValid()) continue;
    if (v.canConvert<QJSValue>() && v.typeId() == qMetaTypeId<QJSValue>()) {
      const QJSValue js = v.value<QJSValue>().property(QString::fromUtf8(name));
      if (!js.isUndefined() && !js.isNull()) return js.toString();
      continue;
    }
    if (QObject* o = v.value<QObject*>()) {
      if (const QVariant p = o->property(name.constData()); p.isValid()) return text_of(p);
      continue;
    }
    const QVariantMap map = v.toMap();
    if (map.contains(QString::fromUtf8(name))) return text_of(map.value(QString::fromUtf8(name)));
  }
  return {};
}

}  // namespace figures_detail

// The service's answers to the walk's reads, by path: the newest answer of
// each query asked, parsed, with the stop whose reads brought it.
class AnsweredReads {
 public:
  struct Kept {
    std::string path;
    std::string query;
    json::Value body;
    int stop = 0;
    uint64_t order = 0;  // the later, the larger
  };

  void take(const std::vector<mock::DemoService::Answer>& answers, int stop) {
    for (const auto& a : answers) {
      auto parsed = json::parse(a.body);
      if (!parsed.ok()) continue;
      Kept& k = kept_[a.path + "?" + a.query];
      k.path = a.path;
      k.query = a.query;
      k.body = parsed.value();
      k.stop = stop;
      k.order = ++order_;
    }
  }

  // The answers of the reads whose path `pattern` names ("{}" one segment
  // of any text), the newest first.
  std::vector<const Kept*> of(std::string_view pattern) const {
    std::vector<const Kept*> out;
    for (const auto& [key, k] : kept_)
      if (path_matches(pattern, k.path)) out.push_back(&k);
    std::sort(out.begin(), out.end(), [](const Kept* a, const Kept* b) { return a->order > b->order; });
    return out;
  }

  std::vector<const Kept*> all() const {
    std::vector<const Kept*> out;
    for (const auto& [key, k] : kept_) out.push_back(&k);
    std::sort(out.begin(), out.end(), [](const Kept* a, const Kept* b) { return a->order > b->order; });
    return out;
  }

  static bool path_matches(std::string_view pattern, std::string_view path) {
    while (!pattern.empty() || !path.empty()) {
      if (pattern.empty() || path.empty()) return false;
      const auto cut = [](std::string_view& s) {
        const size_t slash = s.find('/', 1);
        const std::string_view part = s.substr(0, slash);
        s = slash == std::string_view::npos ? std::string_view() : s.substr(slash);
        return part;
      };
      const std::string_view want = cut(pattern), have = cut(path);
      if (want != "/{}" && want != have) return false;
      if (want == "/{}" && have.size() < 2) return false;
    }
    return true;
  }

 private:
  std::map<std::string, Kept> kept_;
  uint64_t order_ = 0;
};

namespace figures_detail {

// A field of an answer (see FigureRow) read for one drawn figure: its
// number, or none when the answer does not hold it. `key` is what a drawn
// row holds under the row's `by` (a list's record is the one that holds it
// too; an object of amounts gives the member of that name). Within
// "sum(…)" every record of a list is added up; "count(…)" counts a list's
// records; "a / b" is a ÷ b rounded to a whole number, "a - b" and "a + b"
// what they say.
inline std::optional<double> field_of(const json::Value& answer, std::string_view field, const QString& key,
                                      std::string_view by);

inline std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

inline QString text_of(const json::Value& v) {
  if (v.is_string() || v.is_number()) return QString::fromStdString(v.text());
  if (v.is_bool()) return v.as_bool() ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}

// Where a path's next step ends: at a "." outside a record's pick.
inline size_t next_dot(std::string_view path) {
  int depth = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '[') ++depth;
    else if (path[i] == ']') --depth;
    else if (path[i] == '.' && depth == 0) return i;
  }
  return std::string_view::npos;
}

// Whether a list's record is one `pick` ("member=value|value", empty for
// every one) picks.
inline bool picked(const json::Value& item, std::string_view pick) {
  if (pick.empty()) return true;
  const size_t eq = pick.find('=');
  if (eq == std::string_view::npos) return true;
  const json::Value* member = item.find(pick.substr(0, eq));
  const QString have = member ? text_of(*member) : QString();
  for (const QString& one : QString::fromUtf8(pick.data() + eq + 1, static_cast<qsizetype>(pick.size() - eq - 1)).split(u'|'))
    if (have == one) return true;
  return false;
}

// Follows `path` ("a.b[].c") from `v`, adding what it reaches into `out`;
// false when a step is missing.
inline bool follow(const json::Value& v, std::string_view path, const QString& key, std::string_view by, bool summing,
                   std::vector<double>& out) {
  if (path.empty()) {
    if (!v.is_number()) return false;
    out.push_back(v.as_double().value_or(0));
    return true;
  }
  const size_t dot = next_dot(path);
  std::string_view step = path.substr(0, dot);
  const std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  const bool by_code = step.ends_with("{}");
  // A list, and what picks its records: "[]" every one, "[kind=owner]"
  // those whose member says so, "[kind=owner|manager]" either.
  const size_t open = step.find('[');
  const bool list = open != std::string_view::npos && step.ends_with("]");
  const std::string_view pick = list ? step.substr(open + 1, step.size() - open - 2) : std::string_view();
  if (list) step = step.substr(0, open);
  if (by_code) step.remove_suffix(2);
  const json::Value* at = step.empty() ? &v : v.find(step);
  if (!at) return false;
  if (by_code) {
    if (!at->is_object()) return false;
    const json::Value* member = at->find(key.toStdString());
    return member && follow(*member, rest, key, by, summing, out);
  }
  if (!list) return follow(*at, rest, key, by, summing, out);
  if (!at->is_array()) return false;
  bool any = false;
  for (const json::Value& item : at->items()) {
    if (!picked(item, pick)) continue;
    if (!summing && !by.empty()) {
      const json::Value* own = item.find(by);
      if (!own || text_of(*own) != key) continue;
      return follow(item, rest, key, by, summing, out);
    }
    any = follow(item, rest, key, by, summing, out) || any;
  }
  return any || summing;
}

// How many records the last list of `path` ("a[].b[kind=x]") holds, over
// every record of the lists before it; false when a step is missing.
inline bool count_records(const json::Value& v, std::string_view path, size_t& n) {
  if (path.empty()) return false;
  const size_t dot = next_dot(path);
  std::string_view step = path.substr(0, dot);
  const std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  const size_t open = step.find('[');
  const bool list = open != std::string_view::npos && step.ends_with("]");
  const std::string_view pick = list ? step.substr(open + 1, step.size() - open - 2) : std::string_view();
  if (list) step = step.substr(0, open);
  const json::Value* at = step.empty() ? &v : v.find(step);
  if (!at) return false;
  if (!list) return count_records(*at, rest, n);
  if (!at->is_array()) return false;
  for (const json::Value& item : at->items()) {
    if (!picked(item, pick)) continue;
    if (rest.empty()) ++n;
    else (void)count_records(item, rest, n);
  }
  return true;
}

inline std::optional<double> field_of(const json::Value& answer, std::string_view field, const QString& key,
                                      std::string_view by) {
  field = trimmed(field);
  // The last sum or difference first, then a ratio: "a - b / c" is a less b ÷ c.
  for (const std::string_view op : {" - ", " + "})
    if (const size_t at = field.rfind(op); at != std::string_view::npos) {
      const auto a = field_of(answer, field.substr(0, at), key, by);
      const auto b = field_of(answer, field.substr(at + 3), key, by);
      if (!a || !b) return std::nullopt;
      return op == " - " ? *a - *b : *a + *b;
    }
  if (const size_t slash = field.find(" / "); slash != std::string_view::npos) {
    const auto a = field_of(answer, field.substr(0, slash), key, by);
    const auto b = field_of(answer, field.substr(slash + 3), key, by);
    if (!a || !b) return std::nullopt;
    return *b < 1 ? 0.0 : std::floor(*a / *b + 0.5);
  }
  const auto inside = [&](std::string_view fn) -> std::optional<std::string_view> {
    if (field.starts_with(fn) && field.ends_with(")")) return field.substr(fn.size(), field.size() - fn.size() - 1);
    return std::nullopt;
  };
  if (const auto counted = inside("count(")) {
    size_t n = 0;
    if (!count_records(answer, *counted, n)) return std::nullopt;
    return static_cast<double>(n);
  }
  std::vector<double> found;
  const auto summed = inside("sum(");
  if (!follow(answer, summed ? *summed : field, key, by, summed.has_value(), found)) return std::nullopt;
  double total = 0;
  for (double d : found) total += d;
  return total;
}

// Every value a field reads for one drawn figure: one, or, for a list read
// with no `by` (a list whose lines carry nothing that names their record),
// the field of each of its records, any of which the line may be.
inline std::vector<double> values_of(const json::Value& answer, std::string_view field, const QString& key,
                                     std::string_view by) {
  field = trimmed(field);
  // "a | b": the texts of one name drawn in one card, each one of these.
  if (const size_t bar = field.find(" | "); bar != std::string_view::npos) {
    std::vector<double> out = values_of(answer, field.substr(0, bar), key, by);
    const std::vector<double> more = values_of(answer, field.substr(bar + 3), key, by);
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }
  const bool each = by.empty() && field.find('[') != std::string_view::npos && field.find("sum(") == std::string_view::npos &&
                    field.find("count(") == std::string_view::npos && field.find(" / ") == std::string_view::npos &&
                    field.find(" - ") == std::string_view::npos && field.find(" + ") == std::string_view::npos;
  if (!each) {
    if (const auto one = field_of(answer, field, key, by)) return {*one};
    return {};
  }
  std::vector<double> out;
  (void)follow(answer, field, key, by, false, out);
  return out;
}

// The records of the list an empty state stands in place of, or none when
// the answer holds no such list.
inline std::optional<size_t> records_of(const json::Value& answer, std::string_view field) {
  size_t n = 0;
  if (!count_records(answer, trimmed(field), n)) return std::nullopt;
  return n;
}

}  // namespace figures_detail

// A figure as the walk met it: its name, what it draws, the item that draws
// it and, for a list's line, that line.
struct ShownFigure {
  QString figure;
  QString text;
  QPointer<QQuickItem> item;
  QPointer<QQuickItem> line;
  // A column's row: the table's model and the row of it the cell draws.
  QPointer<QAbstractItemModel> source;
  int source_row = -1;
  bool empty = false;
};

// The cards, texts of amounts and empty states shown under `root` (the
// tables' columns are met as their rows are drawn).
inline std::vector<ShownFigure> figures_shown(QQuickItem* root) {
  using namespace figures_detail;
  std::vector<ShownFigure> out;
  if (!root) return out;
  walk_detail::each_shown(root, [&](QQuickItem* item) {
    if (!walk_detail::shown(item)) return;
    if (is_card(item)) {
      if (item->property("loading").toBool() || item->property("refused").toBool()) return;
      // A figure, or a ready-made text that writes one (a count and its word, an amount).
      const QString ready = item->property("text").toString();
      if (!item->property("hasValue").toBool() && !is_money_text(ready) && counts_of(ready).isEmpty()) return;
      const QString name = own_name(item);
      out.push_back({"card " + holder_name(item, root) + "/" + (name.isEmpty() ? "?" + item->property("label").toString() : name),
                     card_figure(item), item, nullptr, nullptr, -1, false});
      return;
    }
    if (is_empty_state(item)) {
      for (QQuickItem* p = item->parentItem(); p != nullptr && p != root; p = p->parentItem())
        if (is_empty_state(p)) return;  // the outermost of one made of another
      if (asks_instead(item)) return;
      if (in_kind(item, root, is_table)) return;  // a table's own: met with the table
      const QString name = own_name(item);
      const QString title = item->property("title").toString();
      ShownFigure f{"empty " + (name.isEmpty() ? holder_name(item, root) + "/~" : name),
                    title.isEmpty() ? item->property("message").toString() : title, item, nullptr, nullptr, -1, false};
      f.empty = true;
      out.push_back(std::move(f));
      return;
    }
    if (!is_text(item) || is_field(item)) return;
    if (in_kind(item, root, is_card) || in_kind(item, root, is_table)) return;
    const QString text = item->property("text").toString();
    if (!is_money_text(text)) return;
    const QString name = own_name(item);
    out.push_back({"text " + holder_name(item, root) + "/" + (name.isEmpty() ? QStringLiteral("~") : name), bare(text), item,
                   line_of(item, root), nullptr, -1, false});
  });
  return out;
}


// What the walk met of the figures' table: for each row (by its page and
// figure) the languages it was met in, and for each page the languages and
// scopes it was reached in.
struct FigureLedger {
  std::map<std::string, std::set<std::string>> met;
  std::map<std::string, std::set<std::string>> reached;  // "page|scope" -> languages
};

namespace figures_detail {

inline std::string row_name(const FigureRow& r) {
  static const char* const scopes[] = {"", " with a branch in scope", " for the whole business", " with no organisation in scope"};
  return std::string(r.page) + " " + std::string(r.figure) + scopes[std::clamp(r.scope, 0, 3)];
}

// A stop's page as the table names it: the route's path, an id as "{}",
// and the tab chosen on it after a "#" (none for the page as it opens).
inline std::string page_of(const std::string& location, const QString& tab = {}) {
  std::string page = QString::fromStdString(location).section(u'?', 0, 0).section(u',', 0, 0).toStdString();
  for (size_t at; (at = page.find(kMissingRecordId)) != std::string::npos;)
    page.replace(at, std::string_view(kMissingRecordId).size(), "{}");
  return tab.isEmpty() ? page : page + "#" + tab.toStdString();
}

// What a drawn figure holds under `by`: its row's value in the table's model,
// or its line's.
inline QString key_of(const ShownFigure& f, std::string_view by) {
  if (f.source) {
    const QByteArray name(by.data(), static_cast<qsizetype>(by.size()));
    const auto roles = f.source->roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
      if (it.value() == name) return f.source->data(f.source->index(f.source_row, 0), it.key()).toString();
    return {};
  }
  return line_key(f.line, by);
}

inline bool keyed(std::string_view field, std::string_view by) {
  if (field.find("{}") != std::string_view::npos) return true;
  if (by.empty()) return false;
  return field.find('[') != std::string_view::npos && field.find("sum(") == std::string_view::npos &&
         field.find("count(") == std::string_view::npos;
}

}  // namespace figures_detail

// For the figures' table as it is written: the reads and fields whose value,
// written as the page writes it, is what a figure draws (a list's member by
// the record its row holds, when it holds an id). PALVO_FIGURE_CENSUS=1
// prints them beside each figure the walk meets.
inline QStringList fields_drawn_as(const AnsweredReads& reads, const ShownFigure& f,
                                   const std::function<QString(double)>& money, const std::function<QString(double)>& count) {
  using namespace figures_detail;
  QStringList out;
  const QStringList amounts = amounts_of(f.text), counts = counts_of(f.text);
  const QString id = f.source ? key_of(f, "id") : f.line ? line_key(f.line, "id") : QString();
  const auto templated = [](const std::string& path) {
    QStringList parts = QString::fromStdString(path).split(u'/');
    for (QString& p : parts)
      if (p.size() >= 16 && p.count(u'-') >= 3) p = QStringLiteral("{}");
    return parts.join(u'/');
  };
  std::function<void(const json::Value&, const QString&, const QString&, bool)> walk =
      [&](const json::Value& v, const QString& path, const QString& read, bool in_row) {
        if (out.size() > 12) return;
        if (v.is_number()) {
          if (!id.isEmpty() && !in_row) return;
          const double d = std::abs(v.as_double().value_or(0));
          if (!amounts.isEmpty() && amounts.contains(bare(money(d)))) out << read + " " + path + " (money)";
          else if (amounts.isEmpty() && counts.contains(bare(count(d)))) out << read + " " + path + " (count)";
          return;
        }
        if (v.is_object()) {
          for (const auto& [k, m] : v.members())
            walk(m, path.isEmpty() ? QString::fromStdString(k) : path + "." + QString::fromStdString(k), read, in_row);
          return;
        }
        if (v.is_array())
          for (const json::Value& item : v.items()) {
            bool mine = in_row;
            if (!id.isEmpty() && item.is_object())
              if (const json::Value* own = item.find("id")) mine = mine || text_of(*own) == id;
            if (!id.isEmpty() && !mine && !in_row) {
              // The row's record may stand deeper (an order's lines).
              walk(item, path + "[]", read, false);
              continue;
            }
            walk(item, path + "[]", read, mine);
          }
      };
  for (const auto* a : reads.all()) walk(a->body, QString(), templated(a->path), false);
  out.removeDuplicates();
  return out;
}

// Holds the figures a stop draws to the table's rows: the faults, each said
// as a person would check it. `money` and `count` write a value as the page
// does (without the currency: the figures are the same in both languages).
struct FigureJudge {
  const std::vector<FigureRow>& rows;
  const AnsweredReads& reads;
  std::function<QString(double)> money;
  std::function<QString(double)> count;
  FigureLedger* ledger = nullptr;

  QStringList judge(const std::string& location, const QString& tab, const std::vector<ShownFigure>& shown, int scope,
                    const std::string& language) const {
    using namespace figures_detail;
    QStringList faults;
    const std::string page = page_of(location, tab);
    const std::string path = page_of(location);
    if (ledger) {
      ledger->reached[page + "|" + std::to_string(scope)].insert(language);
      ledger->reached[path + "|" + std::to_string(scope)].insert(language);
    }
    std::set<QString> unjudged;
    for (const ShownFigure& f : shown) {
      // The rows of the tab shown, else those of the page whatever its tab.
      std::vector<const FigureRow*> mine;
      bool other_scope = false;
      for (const std::string& where : {page, path}) {
        for (const FigureRow& r : rows) {
          if (r.page != where || QString::fromUtf8(r.figure.data(), static_cast<qsizetype>(r.figure.size())) != f.figure) continue;
          if (r.scope == scope || (r.scope == InScopeAny && scope != InScopeNoOrganisation)) mine.push_back(&r);
          else other_scope = true;
        }
        if (!mine.empty() || where == path) break;
      }
      if (mine.empty()) {
        if (unjudged.insert(f.figure).second)
          faults << f.figure + " draws \"" + f.text + "\" and no row of the figures' table judges it on " +
                        QString::fromStdString(page) +
                        (other_scope ? scope == InScopeBranch     ? " with a branch in scope"
                                       : scope == InScopeBusiness ? " for the whole business"
                                                                  : " with no organisation in scope"
                                     : QString());
        continue;
      }
      for (const FigureRow* r : mine) {
        if (ledger) ledger->met[row_name(*r)].insert(language);
        if (const QString fault = judge_one(*r, f); !fault.isEmpty()) faults << fault;
      }
    }
    faults.removeDuplicates();
    return faults;
  }

 private:
  QString judge_one(const FigureRow& r, const ShownFigure& f) const {
    using namespace figures_detail;
    const auto answers = reads.of(r.read);
    const QString read = QString::fromUtf8(r.read.data(), static_cast<qsizetype>(r.read.size()));
    const QString field = QString::fromUtf8(r.field.data(), static_cast<qsizetype>(r.field.size()));
    const QString said = f.figure + " (\"" + f.text + "\")";
    if (!r.field.empty() && r.field.front() == '=') return {};  // worked out on the page (see the row)
    if (r.read.empty()) {
      // Nothing read: an empty state says so, a figure stands at its field.
      if (f.empty) return {};
      const QString written = is_money_text(f.text) ? money(field.toDouble()) : count(field.toDouble());
      const QStringList drawn = is_money_text(f.text) ? amounts_of(f.text) : counts_of(f.text);
      return drawn.contains(bare(written)) ? QString() : said + " is drawn where nothing is read, for " + bare(written);
    }
    if (answers.empty()) return said + " is drawn, and its read " + read + " was never answered";
    if (f.empty) {
      const auto held = records_of(answers.front()->body, r.field);
      if (held && *held > 0)
        return "the empty state " + said + " shows while the service sent " + QString::number(*held) + " records to " +
               QString::fromStdString(answers.front()->path) + " (" + field + ")";
      return {};
    }
    // "id=item_id": the drawn row's id is its record's item_id.
    const size_t eq = r.by.find('=');
    const std::string_view own_by = eq == std::string_view::npos ? r.by : r.by.substr(0, eq);
    const std::string_view record_by = eq == std::string_view::npos ? r.by : r.by.substr(eq + 1);
    QString key;
    // A row that holds no id of its own (a report's lines) is any of its
    // list's records; one named to pair by another member must hold it.
    std::string_view pair_by = record_by;
    if (keyed(r.field, r.by)) {
      key = key_of(f, own_by);
      if (key.isEmpty() && r.by == "id") pair_by = {};
      else if (key.isEmpty())
        return said + " is drawn by a row that holds no " + QString::fromUtf8(r.by.data(), static_cast<qsizetype>(r.by.size())) +
               " to find its record by";
    }
    QStringList expected;
    const QStringList drawn = r.shape == Shape::money ? amounts_of(f.text) : counts_of(f.text);
    const bool minus = f.text.contains(QChar(0x2212)) || f.text.contains(u'-');
    for (const auto* a : answers)
      for (const double value : values_of(a->body, r.field, key, pair_by)) {
        const QString written = r.shape == Shape::money ? money(std::abs(value)) : count(std::abs(value));
        if (drawn.contains(bare(written)) && (value >= 0 || minus || value > -0.5)) return {};
        expected << (value < 0 ? QStringLiteral("\u2212") : QString()) + bare(written);
      }
    expected.removeDuplicates();
    const QString of = key.isEmpty() ? QString() : " of the record whose " + QString::fromUtf8(record_by.data(), static_cast<qsizetype>(record_by.size())) + " is " + key;
    if (expected.isEmpty())
      return said + " is drawn, and no answer of " + read + " holds " + field + of;
    return said + " shows what the service did not send: " + read + " sent " + field + of + " " +
           expected.mid(0, 3).join(QStringLiteral(" or "));
  }
};

// The rows of the pages a walk reached (in the scope the row names) that it
// never met there, in a language it reached them in: a figure a page no
// longer draws, or draws under another name.
inline QStringList rows_never_met(const std::vector<FigureRow>& rows, const FigureLedger& ledger) {
  using namespace figures_detail;
  QStringList out;
  for (const FigureRow& r : rows) {
    if (r.sometimes) continue;
    std::set<std::string> languages;
    for (const int scope : {InScopeBranch, InScopeBusiness, InScopeNoOrganisation})
      if (r.scope == scope || (r.scope == InScopeAny && scope != InScopeNoOrganisation))
        if (const auto at = ledger.reached.find(std::string(r.page) + "|" + std::to_string(scope)); at != ledger.reached.end())
          languages.insert(at->second.begin(), at->second.end());
    const auto met = ledger.met.find(row_name(r));
    for (const std::string& language : languages)
      if (met == ledger.met.end() || !met->second.count(language))
        out << QString::fromStdString(row_name(r) + " (" + language + ")");
  }
  return out;
}

}  // namespace palvo::app::testing
