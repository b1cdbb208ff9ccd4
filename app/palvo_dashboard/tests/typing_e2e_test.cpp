// Typing keeps the focus, everywhere: the real program offscreen against the
// local demo service, signed in as the owner of the first demo business, in
// one language a case. It opens every page of the route table in that one
// boot, and on each the dialogs and rows its add buttons open; in every text
// field it finds it types a few characters with real key presses, and each
// field must keep the focus and hold what was typed (or, for a field that
// filters what it takes, what the table below says it keeps). Nothing may be
// logged at warning level on the way. Every box of figures is then typed
// each text of figure_set() in turn ("1,500", "12.5 EGP", "1e3", "+5",
// "10.0", "٣", "20 g", "0", "-3", "4a2"): it shows what was typed, or what
// the reader it names keeps of it as it is typed, or the same number in
// Latin digits; once left it says in words at the field that it is no number
// exactly where that reader, as its rule is written (verdicts_of), reads
// none, never where it reads one, and a kit number box holds what it reads,
// rounded to its places. In English, each dialog is then opened
// again the way it was (its button pressed again): closed without saving, it
// must open as it first did, every field holding its opening value; and each
// sheet or dialog a row opens is opened for another row after one was typed
// and chosen in: every field and choice holds that row's own values. A
// phone field typed "4a2" and an e-mail field typed a text without "@" must
// say so at the field, never in silence. Every dialog opened shows exactly
// one close mark, and in English a press on it closes the dialog opened
// again. Each dialog with fields of figures is then opened once more and
// saved with each text of the set typed into all of them in turn (and so is
// each page's own form, last on the page), and the writes the demo service
// took are read back: a save that wrote carries the number each box showed,
// as its reader reads it, and leaves out none it showed and could not read;
// a save that wrote nothing says why at its fields; and no write carries a
// number nobody typed (42 for "4a2", 150 for "1,500"). A count is started
// and the week's coverage grid shown, and their boxes typed as the page's own
// (of the grid, its first two); what a count's rows save by
// themselves a pause after typing is held as a save. The boxes of figures
// it could not type into are listed with why, and fail unless excused. A
// walk of its own, with every write refused, types letters into every box of
// one line (and every box whose Enter sends) and presses Enter: no box may
// then read as refusing a key it never refused (a chat's question sent and
// emptied).

#include "palvo/app/catalog_offers/offers_mocks.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/numbers.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/kept_work.h"
#include "palvo/app/scaffold/leave_guards.h"
#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/shell/routes.h"

#include "page_walk.h"
#include "press_walk.h"
#include "running_app.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <algorithm>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

constexpr const char* kOwner = "mona@nile-roasters.example";
// Typed into every field: a digit, a letter, a digit. Every field holds it
// as typed; a field of figures says it is no number (dropping the letter
// made 42, a number nobody typed).
constexpr const char* kTyped = "4a2";

// What every box of figures is typed next, in turn, and then saved with: a
// comma that groups thousands, a unit after the number, an exponent, a sign
// of plus, a needless fraction, an Arabic-Indic digit, a quantity with its
// unit, nothing, a number below nothing and a letter among digits.
const std::vector<QString>& figure_set() {
  static const std::vector<QString> set = {
      QStringLiteral("1,500"), QStringLiteral("12.5 EGP"), QStringLiteral("1e3"), QStringLiteral("+5"),
      QStringLiteral("10.0"),  QString::fromUtf8("\u0663"), QStringLiteral("20 g"),  QStringLiteral("0"),
      QStringLiteral("-3"),    QStringLiteral("4a2")};
  return set;
}

// What each reader a box can name (Kit.NumberReader, in its order) makes of
// each text of figure_set(), as its rule is written: the number it reads, or
// none where it reads none and its field must say so in words. Written out
// here, not asked of the program: a box whose words or whose save disagree
// with it reads otherwise than the reader it names. A reader that cleans the
// text as it is typed, or whose box shows the number it holds, shows `shown`
// (else the text stays as typed).
struct Verdicts {
  std::vector<std::optional<double>> read;
  std::vector<QString> shown{};
};
const Verdicts& verdicts_of(int reader) {
  const std::nullopt_t no = std::nullopt;
  // The kit's (dash_parse_number), and the readers built on it.
  static const Verdicts kit{{1500, no, no, no, 10, 3, no, 0, -3, no}};
  // The whole text as a script's Number() reads it (js_number, whole_number, money_in).
  static const Verdicts whole{{no, no, 1000, 5, 10, 3, no, 0, -3, no}};
  // The number a text starts with (js_parse_float, parse_count, egp_text_to_piastres):
  // "1" of "1,500" and "4" of "4a2" are not the numbers meant.
  static const Verdicts leading{{no, 12.5, 1000, 5, 10, 3, 20, 0, -3, no}};
  // Cleaned as typed (clean_decimal), then read whole.
  static const Verdicts cleaned{{1.5, 12.5, 13, 5, 10, 3, 20, 0, 3, 42},
                                {"1.500", "12.5", "13", "5", "10.0", "3", "20", "0", "3", "42"}};
  // Pounds (read_pounds): commas dropped, a sign and an exponent read.
  static const Verdicts pounds{{1500, no, 1000, 5, 10, 3, no, 0, -3, no}};
  // A decimal text whole (parse_seats).
  static const Verdicts decimal{{no, no, 1000, 5, 10, 3, no, 0, -3, no}};
  // A decimal text whole held to 0..200 (read_coverage_cell), 0 and below
  // being no count: its box shows the count it holds, empty for none.
  static const Verdicts coverage{{no, no, 200, 5, 10, 3, no, 0, 0, no},
                                 {"1,500", "12.5 EGP", "200", "+5", "10.0", "\u0663", "20 g", "", "", "4a2"}};
  // A port's leading digits (parse_port).
  static const Verdicts port{{no, no, no, 5, no, 3, 20, 0, -3, no}};
  switch (reader) {
    case 1: case 12: case 13: return whole;
    case 2: case 6: case 10: return leading;
    case 3: return cleaned;
    case 4: return pounds;
    case 5: return coverage;
    case 14: return decimal;
    case 15: return port;
    default: return kit;
  }
}

// Saved after being typed into every field of figures of a dialog, in this
// order (the refusals first, since a save that goes through closes the
// dialog), each with the numbers a field that dropped or misread a character
// would store (a letter or a comma dropped, the text read up to it, the sign
// lost), also in minor units or as a fraction: none of them may reach the
// demo service, unless the dialog showed it before or after it was typed, or
// another of the saves stored it in the same place (a number of the record's
// own, a weekday). Each save is also held to the readers' verdicts above.
struct SavedTyping {
  QString typed;
  std::vector<double> never;
};
const std::vector<SavedTyping>& saved_typings() {
  static const std::vector<SavedTyping> table = {
      {QStringLiteral("20 g"), {2, 200}},
      {QStringLiteral("4a2"), {42, 4200, 0.42, 4, 400}},
      {QStringLiteral("1,500"), {150}},
      {QStringLiteral("1e3"), {13, 1300, 1, 100}},
      {QStringLiteral("-3"), {3, 300}},
      {QStringLiteral("12.5 EGP"), {125, 12500, 12, 1200}},
      {QStringLiteral("+5"), {}},
      {QStringLiteral("10.0"), {100, 10000}},
      {QString::fromUtf8("\u0663"), {}},
      {QStringLiteral("0"), {}},
  };
  return table;
}

// Where the text stands in figure_set().
int figure_index(const QString& typed) {
  const auto& set = figure_set();
  return static_cast<int>(std::find(set.begin(), set.end(), typed) - set.begin());
}

// Boxes of figures a person cannot type into where the walk meets them, by a
// holder's objectName or its start, each with why no Part lets it be reached
// there. Every other such box shown but not editable fails the walk.
struct Unreached {
  const char* holder;
  const char* why;
};
const std::vector<Unreached>& unreached_fields() {
  static const std::vector<Unreached> table = {
  };
  return table;
}

// Boxes of figures a save may leave out of what it writes, each with why: a
// box that works the form's other fields (a calculator, a scale factor) or
// whose number is written in another form than any the walk reads back.
const std::vector<Unreached>& unwritten_fields() {
  static const std::vector<Unreached> table = {
  };
  return table;
}

// Grids of alike boxes, by the start of their objectNames, of which the walk
// types the first `typed` alone, each with why: every box of the grid names
// one reader and goes out with one save.
struct Sampled {
  const char* prefix;
  int typed;
  const char* why;
};
const std::vector<Sampled>& sampled_grids() {
  static const std::vector<Sampled> table = {
      // Each key typed in one redraws all 126 (the grid is one value): typed
      // in all, they took the walk ten minutes; seven, half a minute.
      {"coverage-", 2, "the coverage grid's first hour of its first two weekdays, one delegate's boxes"},
  };
  return table;
}

// Boxes that save themselves a pause after they are typed in, with no save
// to press (a count's rows), by a holder's objectName or its start: the walk
// waits for what they send and holds it as it holds a save.
const std::vector<const char*>& self_saving() {
  static const std::vector<const char*> table = {"count-input-"};
  return table;
}

// Choices a person presses among those a dialog offers, which no field or
// choice holds (a booking's offered times): the walk presses one before it
// types, and reads what the dialog says was chosen beside its fields.
struct PressedChoice {
  const char* prefix;  // the offered choices' objectNames start so
  const char* said;    // the objectName of what says which was chosen
};
const std::vector<PressedChoice>& pressed_choices() {
  static const std::vector<PressedChoice> table = {{"slot-", "booking-chosen-time"}};
  return table;
}

// Fields the walk must type in (by a holder's objectName or its start): those
// that lost the focus at every key before, so that a walk that stops
// reaching them fails rather than passing on fewer fields.
const std::vector<const char*>& must_reach() {
  static const std::vector<const char*> table = {
      "social-talabat", "social-website", "social-whatsapp", "social-tiktok",  // brand and links pages
      "recipe-qty-",                                                          // the new item's recipe
      "hours-open",                                                           // a branch's booking hours
      "bookingOpen-",                                                         // the booking rules' hours
      "windowEnds",                                                           // a combo's sale window
      "count-input-",                                                         // a count's rows, once started
      "coverage-",                                                            // the week's coverage grid
  };
  return table;
}

// The sheets and dialogs a row opens, by the start of their buttons'
// objectNames: opened for row B, then for row A and typed and chosen in, then
// for row B again, they must hold B's values as at first.
struct RowOpener {
  const char* route;
  const char* prefix;
};
const std::vector<RowOpener>& row_openers() {
  static const std::vector<RowOpener> table = {
      {"/access/users", "user-access-"},   // a person's permissions, their branch and reason
      {"/access/users", "user-edit-"},
      {"/access/users", "user-branches-"},
      {"/branches", "branch-edit-"},
      {"/devices", "device-edit-"},
      {"/settings/payment-methods", "pm-edit-"},
      {"/settings/delivery-zones", "zoneEdit-"},
      {"/menu/bases", "baseEdit-"},
      {"/menu/packaging", "ruleEdit-"},
      {"/staff/shifts", "shift-edit-"},
      {"/staff/schedule", "prefs-of-"},
  };
  return table;
}

// Fields that take a typed letter between digits, or an e-mail without "@",
// without saying so at the field, each with why it is still so. Every other
// number, money, phone and e-mail field must mark itself or show its message.
struct Unrefused {
  const char* holder;  // a holder's objectName or its start
  const char* why;
};
const std::vector<Unrefused>& unrefused_fields() {
  static const std::vector<Unrefused> table = {
  };
  return table;
}

// The dialogs a page opens from buttons other than its add buttons, by the
// objectNames of what to press; and the boxes a page shows in place once
// pressed, in the item named `shows` (a count started, the coverage grid
// shown), which hold no dialog for the walks that keep or send one.
struct Opener {
  const char* route;
  std::vector<std::string> steps;
  const char* shows = nullptr;
};
const std::vector<Opener>& openers() {
  static const std::vector<Opener> table = {
      {"/bookings", {"bookings-settings"}},
      {"/settings/bookings", {"pick:bookingBranch", "bookingEditRules"}},
      {"/settings/payment-methods", {"pm-edit-"}},
      {"/settings/loyalty", {"loyaltySignUpShow"}},
      {"/settings/links", {"linksQr"}},
      {"/menu/bases", {"baseEdit-"}},
      {"/menu/packaging", {"ruleEdit-"}},
      {"/staff/employees", {"employeesDepartments"}},
      {"/staff/employees", {"employeesImport"}},
      {"/staff/shifts", {"shift-edit-"}},
      {"/staff/team", {"team-pay-line"}},
      {"/staff/team", {"team-expense"}},
      {"/staff/schedule", {"prefs-of-"}},
      {"/branches", {"branch-edit-"}},
      {"/access/users", {"user-branches-"}},
      {"/access/roles", {"role-rename"}},
      {"/access/roles", {"limits-"}},
      // A full count of the branch, its rows in the count editor.
      {"/inventory/counts", {"counts-start", "count-scope-start"}, "count-table"},
      // The week's coverage grid, a box a weekday and hour.
      {"/staff/schedule", {"schedule-coverage-toggle"}, "coverage-card"},
  };
  return table;
}

// Dialogs that may stand without a close mark, by an item they hold, each
// with why. Every other dialog the walk opens has exactly one (the kit's
// dialog draws it), and a press on it closes the dialog.
struct Unmarked {
  const char* holds;  // the objectName of an item the dialog shows
  const char* why;
};
const std::vector<Unmarked>& unmarked_dialogs() {
  static const std::vector<Unmarked> table = {
      {"confirmButton", "a yes/no question: its answer or Cancel closes it, as the kit's confirmation is laid out"},
  };
  return table;
}

// A turn of the event loop as the running program takes it: what was posted,
// and the deletions asked for.
void turn(int times = 3) {
  for (int i = 0; i < times; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return palvo::testing::wait_until(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done();
      },
      limit);
}

QString kit_type(const QObject* o) {
  QString name = QString::fromLatin1(o->metaObject()->className());
  const int cut = name.indexOf(QLatin1String("_QML"));
  return cut >= 0 ? name.left(cut) : name;
}

void each_item(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
  if (!item) return;
  f(item);
  for (const auto children = item->childItems(); QQuickItem* child : children) each_item(child, f);
}

bool shown(QQuickItem* i) { return i && i->isVisible() && i->window() != nullptr; }

// Still loading: a skeleton or a spinner on screen.
bool loading(QQuickItem* under) {
  bool found = false;
  each_item(under, [&](QQuickItem* i) {
    if (found || !i->isVisible()) return;
    const QString t = kit_type(i);
    found = t.startsWith(QLatin1String("DashSkeleton")) || t.startsWith(QLatin1String("DashListSkeletonRow")) ||
            t.contains(QLatin1String("Spinner"));
  });
  return found;
}

bool editable(QQuickItem* i) {
  if (!i->inherits("QQuickTextEdit") && !i->inherits("QQuickTextInput")) return false;
  return shown(i) && i->isEnabled() && !i->property("readOnly").toBool() && i->width() > 0 && i->height() > 0;
}

// What a report names a field by: its holders' names and kit types, nearest first.
struct Holders {
  QStringList names;  // objectNames and kit types, nearest first
  QString label;
};
Holders holders_of(QQuickItem* field) {
  Holders h;
  for (QQuickItem* i = field->parentItem(); i; i = i->parentItem()) {
    if (!i->objectName().isEmpty()) h.names << i->objectName();
    const QString t = kit_type(i);
    if (t.startsWith(QLatin1String("Dash"))) h.names << t;
    if (h.label.isEmpty()) {
      for (const char* p : {"semanticLabel", "label", "placeholder"}) {
        const QVariant v = i->property(p);
        if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) {
          h.label = v.toString();
          break;
        }
      }
    }
    if (h.names.size() >= 6) break;
  }
  return h;
}

bool among(double x, const std::vector<double>& values) {
  return std::any_of(values.begin(), values.end(), [x](double v) { return std::abs(v - x) <= 1e-9 * std::max(1.0, std::abs(v)); });
}

bool of_figures(QQuickItem* field) {
  return (field->property("inputMethodHints").toInt() & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly)) != 0;
}

// The kit number box a field stands in, if it stands in one.
QQuickItem* number_box_of(QQuickItem* field) {
  int up = 0;
  for (QQuickItem* i = field->parentItem(); i && up < 6; i = i->parentItem(), ++up)
    if (kit_type(i).startsWith(QLatin1String("DashNumberInput"))) return i;
  return nullptr;
}

// The reader the text box holding `field` reads its figures with (the kit's
// NumberReader: 0 its strict rule, else the whole text with a sign or an
// exponent, or the number the text starts with), as its owner reads them.
int reader_of(QQuickItem* field) {
  int up = 0;
  for (QQuickItem* i = field->parentItem(); i && up < 6; i = i->parentItem(), ++up)
    if (i->property("figureWords").isValid()) return i->property("reader").toInt();  // a kit text box, or one built on it
  return 0;
}

QString text_of(QQuickItem* field) { return field->property("text").toString(); }

// What a box of figures shows of `typed` while typed in: what was typed, or
// what its reader keeps of it as it is typed.
QString shown_of(QQuickItem* field, const QString& typed) {
  const Verdicts& v = verdicts_of(reader_of(field));
  const int at = figure_index(typed);
  return !v.shown.empty() && at < static_cast<int>(v.shown.size()) ? v.shown[static_cast<size_t>(at)] : typed;
}

// What the field may hold once kTyped is typed in: what was typed, or, in a
// box of figures that cleans it, what it keeps.
QStringList expected_for(QQuickItem* field) {
  const QString typed = QString::fromLatin1(kTyped);
  return {of_figures(field) ? shown_of(field, typed) : typed};
}

// A number as a save may write it: as it reads, in minor units, as a
// fraction of a hundred, or (a distance in kilometres) in metres.
bool written_as(double value, double x) {
  return among(x, {value, value * 100, value / 100, value * 1000});
}

// Every number in a request body, with where it stands ("lines[0].price"):
// a JSON number, or decimal text of one (a rate the service keeps exactly).
void numbers_in(const Json& v, const std::string& at, std::vector<std::pair<std::string, double>>& out) {
  if (v.is_number()) {
    if (const auto d = v.as_double()) out.emplace_back(at, *d);
  } else if (v.is_string()) {
    if (const auto d = palvo::numbers::read_real(v.text())) out.emplace_back(at, *d);
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.items().size(); ++i) numbers_in(v.items()[i], at + "[" + std::to_string(i) + "]", out);
  } else if (v.is_object()) {
    for (const auto& [key, member] : v.members()) numbers_in(member, at.empty() ? key : at + "." + key, out);
  }
}

// The numbers a shown text holds ("1,250.50" as 1250.5, 1 and 250.5 too).
std::vector<double> numbers_shown(const QString& text) {
  std::vector<double> out;
  static const QRegularExpression run(QStringLiteral("-?[0-9][0-9,]*(\\.[0-9]+)?"));
  for (auto it = run.globalMatch(text); it.hasNext();) {
    const QString found = it.next().captured(0);
    for (const QString& part : found.split(',') + QStringList{QString(found).remove(',')}) {
      bool ok = false;
      const double d = QLocale::c().toDouble(part, &ok);
      if (ok) out.push_back(d);
    }
  }
  return out;
}

// The requests that ask the service for an answer and store nothing: the
// birthday message worded for its preview, asked a pause after typing, which
// on a loaded machine comes in while a save is under way. It carries the
// programme as the page read it (the points priced as the service holds
// them), not a number to store.
bool stores_nothing(const mock::DemoService::Write& w) { return w.method == "POST" && w.path == "/loyalty/birthday-preview"; }


struct Walk {
  explicit Walk(testing::RunningApp& running) : app(running) {}
  testing::RunningApp& app;
  std::vector<QPointer<QQuickItem>> typed_in;  // every field is typed in once
  QStringList faults;
  int refusable = 0;        // number, money, phone and e-mail fields typed in
  QStringList rows_walked;  // the row openers opened for two rows
  QStringList reached;  // the dialogs opened
  QStringList holders;  // the holders' names of every field typed in
  int fields = 0;

  QQuickWindow* window() const { return app.harness.window(); }
  // Each dialog is opened again after it was typed in and closed.
  bool reopen = false;
  // Enter is pressed in every box of one line (and every box whose Enter
  // sends) after letters are typed in it, and nothing else is typed.
  bool enter_pass = false;
  int entered = 0;  // boxes Enter was pressed in
  // What a close mark is named in the walk's language.
  QString close_word;

  // The close marks a dialog shows: its glyph buttons named as closing it.
  std::vector<QQuickItem*> close_marks(QQuickItem* dialog) const {
    std::vector<QQuickItem*> out;
    each_item(dialog, [&](QQuickItem* i) {
      if (shown(i) && i->inherits("palvo::kit::DashIconButtonItem") && i->property("label").toString() == close_word)
        out.push_back(i);
    });
    return out;
  }

  // A popover beside its trigger (a menu, a picker, a small form) is no dialog:
  // a press outside or Escape closes it.
  static bool is_popover(QQuickItem* popup_item) {
    for (const QMetaObject* m = popup_item->parent() ? popup_item->parent()->metaObject() : nullptr; m; m = m->superClass())
      if (QByteArray(m->className()).startsWith("DashPopover")) return true;
    return false;
  }

  // Exactly one close mark, unless the dialog is of a kind that stands without one.
  void check_close_mark(QQuickItem* dialog, const QString& in) {
    if (is_popover(dialog)) return;
    const auto found = close_marks(dialog);
    const size_t marks = found.size();
    if (marks == 1) {
      if (const QString over = covered_by(dialog, found.front()); !over.isEmpty())
        faults << in + ": its close mark stands over \"" + over + "\"";
      return;
    }
    if (marks == 0) {
      bool allowed = false;
      each_item(dialog, [&](QQuickItem* i) {
        for (const Unmarked& u : unmarked_dialogs()) allowed = allowed || (shown(i) && i->objectName() == QLatin1String(u.holds));
      });
      if (allowed) return;
    }
    faults << in + ": shows " + QString::number(marks) + " close marks, not one (" +
                  testing::walk_detail::type_name(dialog->parent() ? dialog->parent() : dialog) + ")";
  }

  // What the mark is drawn over: the first shown text, field or button of the
  // dialog whose drawn box meets the mark's (a title running under it).
  QString covered_by(QQuickItem* dialog, QQuickItem* mark) const {
    const QRectF m = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height())).adjusted(2, 2, -2, -2);
    QString hit;
    each_item(dialog, [&](QQuickItem* i) {
      if (!hit.isEmpty() || i == mark || !shown(i) || mark->isAncestorOf(i) || i->isAncestorOf(mark)) return;
      QRectF box;
      if (i->inherits("QQuickText")) {
        const QString text = i->property("text").toString();
        if (text.trimmed().isEmpty()) return;
        const qreal w = i->property("contentWidth").toReal();  // what is drawn, also past a box too narrow
        const int align = i->property("effectiveHorizontalAlignment").toInt();
        const qreal x = align == Qt::AlignRight ? i->width() - w : align == Qt::AlignHCenter ? (i->width() - w) / 2 : 0;
        box = QRectF(x, 0, w, std::min(i->height(), i->property("contentHeight").toReal()));
        if (m.intersects(i->mapRectToScene(box))) hit = text;
      } else if (i->inherits("QQuickTextInput") || i->inherits("palvo::kit::DashButtonItem")) {
        box = QRectF(0, 0, i->width(), i->height());
        if (m.intersects(i->mapRectToScene(box))) hit = kit_type(i) + "/" + i->objectName();
      }
    });
    return hit;
  }

  // Closes the dialog on top with a press on its close mark, as a person
  // does: it must be gone after it, back to `before`.
  void close_by_mark(QQuickItem* dialog, QQuickItem* before, const QString& in) {
    const auto marks = close_marks(dialog);
    if (marks.size() != 1) return;
    QQuickItem* mark = marks.front();
    // Pressed where it stands once the dialog has come in, as a person sees
    // it: while it still grows into place (long on a busy machine) the mark
    // moves under the point taken.
    QPointF at(-1, -1);
    int still = 0;
    wait_for(
        [&] {
          const QPointF now = mark->mapToScene(QPointF(mark->width() / 2, mark->height() / 2));
          still = now == at ? still + 1 : 0;
          at = now;
          QTest::qWait(20);
          return still >= 3;
        },
        std::chrono::seconds(3));
    QTest::mouseClick(window(), Qt::LeftButton, {}, at.toPoint());
    if (!wait_for([&] { return top_popup() == before; }, std::chrono::seconds(3))) faults << in + ": its close mark does not close it";
  }

  // The frame's own view-models (sidebar, top bar), made before the walk:
  // what a page shows is read by the page's.
  std::vector<QPointer<ViewModel>> frame_models;

  std::vector<ViewModel*> page_models() const {
    QList<ViewModel*> all = app.root->findChildren<ViewModel*>();
    all += window()->findChildren<ViewModel*>();
    std::vector<ViewModel*> out;
    for (ViewModel* m : all)
      if (std::find(frame_models.begin(), frame_models.end(), m) == frame_models.end()) out.push_back(m);
    return out;
  }

  // What is shown has its data: no view-model of the page reading and no
  // skeleton or spinner under `under` (bounded: a page that never settles is
  // typed in as it stands).
  void settle(QQuickItem* under) {
    const auto busy = [&] {
      for (ViewModel* m : page_models())
        if (m->loading()) return true;
      return loading(under);
    };
    turn();
    wait_for([&] { return !busy(); }, std::chrono::seconds(5));
    turn();
  }

  // Of each grid of alike boxes, the holders' names of those the walk types,
  // the first it meets; it passes over the others.
  mutable std::map<std::string, QStringList> grid_typed;
  bool passed_over(QQuickItem* field) const {
    const Holders h = holders_of(field);
    for (const Sampled& g : sampled_grids()) {
      const auto n = std::find_if(h.names.begin(), h.names.end(), [&](const QString& x) { return x.startsWith(QLatin1String(g.prefix)); });
      if (n == h.names.end()) continue;
      QStringList& taken = grid_typed[g.prefix];
      if (taken.contains(*n)) return false;
      if (taken.size() >= g.typed) return true;
      taken << *n;
      return false;
    }
    return false;
  }

  std::vector<QPointer<QQuickItem>> fields_under(QQuickItem* under, const QString& where = QString()) {
    std::vector<QPointer<QQuickItem>> out;
    each_item(under, [&](QQuickItem* i) {
      if (!editable(i)) {
        if (!where.isEmpty()) note_unreached(i, where);
      } else if (std::find(typed_in.begin(), typed_in.end(), i) == typed_in.end() && !passed_over(i)) {
        out.emplace_back(i);
      }
    });
    return out;
  }

  // The boxes of figures shown where the walk could not type, each once by
  // its name, with why.
  QStringList unreached;
  void note_unreached(QQuickItem* i, const QString& where, const char* why = nullptr) {
    if (!(i->inherits("QQuickTextEdit") || i->inherits("QQuickTextInput")) || !shown(i) || !of_figures(i)) return;
    if (i->width() <= 0 || i->height() <= 0) return;
    const Holders h = holders_of(i);
    const QString reason = why ? QString::fromLatin1(why)
                           : !i->isEnabled()              ? QStringLiteral("disabled")
                           : i->property("readOnly").toBool() ? QStringLiteral("read only")
                                                               : QStringLiteral("not editable");
    const QString line = where + " › " + h.names.mid(0, 3).join('/') + (h.label.isEmpty() ? "" : " «" + h.label + "»") +
                         ": " + reason;
    if (!unreached.contains(line)) unreached << line;
  }

  // Types kTyped into the field (everything in it chosen first, as a person
  // replacing a value does) and checks what happened.
  void type_into(QQuickItem* target, const QString& where) {
    QPointer<QQuickItem> field = target;
    typed_in.emplace_back(target);
    if (!editable(field)) return;
    if (enter_pass) {
      enter_into(field, where);
      return;
    }
    const Holders h = holders_of(field);
    const QString name = where + " › " + h.names.mid(0, 3).join('/') + (h.label.isEmpty() ? "" : " «" + h.label + "»");
    field->forceActiveFocus(Qt::TabFocusReason);
    turn();
    if (!field || !field->hasActiveFocus()) {  // a field that does not take the focus here
      if (field) note_unreached(field, where, "does not take the keyboard");
      return;
    }
    ++fields;
    holders += h.names;
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    turn();
    for (const char* c = kTyped; *c; ++c) {
      if (!field) break;
      QTest::keyClick(window(), *c);
      turn();
    }
    turn();
    if (!field) {
      faults << name + ": the field was made anew while typed in";
      return;
    }
    const QStringList expected = expected_for(field);
    if (!field->hasActiveFocus()) {
      QQuickItem* now = window()->activeFocusItem();
      faults << name + ": lost the focus (to " + (now ? kit_type(now) + "/" + now->objectName() : QString("nothing")) +
                    "), holds \"" + text_of(field) + "\"";
    } else if (!expected.contains(text_of(field))) {
      faults << name + ": holds \"" + text_of(field) + "\", not \"" + expected.join("\" or \"") + "\"";
    } else {
      check_refused(field, h, name);
      if (field && of_figures(field)) type_numbers(field, h, name);
    }
  }

  // The kit's text box a field stands in, if it stands in one.
  static QQuickItem* text_box_of(QQuickItem* field) {
    int up = 0;
    for (QQuickItem* i = field->parentItem(); i && up < 4; i = i->parentItem(), ++up)
      if (i->property("refusedKey").isValid() && i->property("enterSubmits").isValid()) return i;
    return nullptr;
  }

  // Letters typed into a box that takes any text, then Enter (which may send
  // the box's form or question, and the program empty the box): the box must
  // not read as refusing a key it never refused.
  void enter_into(const QPointer<QQuickItem>& field, const QString& where) {
    QPointer<QQuickItem> box = text_box_of(field);
    if (!box) return;
    const int hints = field->property("inputMethodHints").toInt();
    const int kinds = Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly | Qt::ImhDialableCharactersOnly |
                      Qt::ImhEmailCharactersOnly;
    const bool one_line = !box->property("multiLine").toBool() || box->property("enterSubmits").toBool();
    if (!one_line || (hints & kinds) || box->property("keepsTyped").toBool() || !box->property("allowedCharacters").isNull())
      return;
    const Holders h = holders_of(field);
    const QString name = where + " › " + h.names.mid(0, 3).join('/') + (h.label.isEmpty() ? "" : " «" + h.label + "»");
    type_over(field, "latte");
    if (!field || !box || !field->hasActiveFocus() || box->property("refused").toBool()) return;
    ++entered;
    QTest::keyClick(window(), Qt::Key_Return);
    turn();
    settle(app.root);
    if (field && box && box->property("refused").toBool())
      faults << name + ": reads as refusing a key after Enter (holds \"" + text_of(field) + "\")";
  }

  // Everything in the field chosen, then `text` typed over it with real key
  // presses (a character beyond ASCII as the key that types it).
  void type_over(const QPointer<QQuickItem>& field, const QString& text) {
    field->forceActiveFocus(Qt::TabFocusReason);
    turn();
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    turn();
    for (const QChar c : text) {
      if (!field) break;
      if (c.unicode() < 0x80) QTest::keyClick(window(), static_cast<char>(c.unicode()));
      else QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
      turn();
    }
    turn();
  }
  void type_over(const QPointer<QQuickItem>& field, const char* text) { type_over(field, QString::fromUtf8(text)); }

  bool exempt(const Holders& h) const {
    for (const Unrefused& u : unrefused_fields())
      if (std::any_of(h.names.begin(), h.names.end(), [&](const QString& n) { return n.startsWith(QLatin1String(u.holder)); }))
        return true;
    return false;
  }

  // The box shows the same number in another form than typed, which the
  // person sees (its digits made Latin, its grouping commas dropped), or it
  // refused a key and says so.
  static bool same_number_shown(QQuickItem* field, const QString& typed) {
    const QString now = text_of(field);
    if (now == palvo::kit::latinDigits(typed) || now == QString(typed).remove(u',')) return true;
    if (QQuickItem* box = text_box_of(field)) return box->property("refusedKey").toBool();
    return false;
  }

  // A field of figures typed each of figure_set() in turn: it shows what was
  // typed (or what its reader keeps of it as typed), and once left it says
  // in words that it is no number exactly where the reader it names reads
  // none; where its reader reads one, no words say it is none, and a kit
  // number box holds it rounded to its places.
  void type_numbers(const QPointer<QQuickItem>& field, const Holders& h, const QString& name) {
    for (const QString& typed : figure_set()) {
      if (!field || !editable(field)) return;
      type_over(field, typed);
      if (!field) return;
      const QString shown = shown_of(field, typed);
      if (text_of(field) != shown && !same_number_shown(field, typed) &&
          !(typed.startsWith(text_of(field)) && refused_at(field))) {  // a key refused, and marked so
        faults << name + ": typed \"" + typed + "\", holds \"" + text_of(field) + "\", not \"" + shown + "\"";
        continue;
      }
      QQuickItem* box = number_box_of(field);
      const int reader = box ? 0 : reader_of(field);
      const std::optional<double> reads = verdicts_of(reader).read[static_cast<size_t>(figure_index(typed))];
      field->setFocus(false);  // leaves the field, as a person moving on does
      turn();
      if (!field) return;
      // Every field of figures says why in words at the field once left (a
      // mark alone told nobody why): a kit number box under its box, another
      // in its form field's message or a line of its own beside it.
      const bool said = said_at(field);
      if (!reads) {
        if (!said && !exempt(h)) faults << name + ": takes \"" + typed + "\" without words at the field";
        continue;
      }
      if (!box) {
        // Its own words say no number stands there: read otherwise than its
        // reader reads it (a box showing its reader's nothing empty says none).
        const bool empty_for_none = *reads == 0 && shown.isEmpty() && text_of(field).isEmpty();
        if (!empty_for_none && !palvo::kit::readNumberAs(text_of(field), static_cast<palvo::kit::NumberReader>(reader)).read())
          faults << name + ": says \"" + typed + "\" is no number, where its reader (" + QString::number(reader) +
                        ") reads " + QString::number(*reads);
        continue;
      }
      // A number box rounds to its places, halves away from zero, and shows
      // what it holds once left; out of its range, it says so.
      const double means = palvo::kit::roundTo(box->property("places").toInt(), *reads);
      const QVariant read = box->property("emitted");
      bool number = false;
      const double value = read.toDouble(&number);
      if (!number || std::isnan(value))
        faults << name + ": reads no number in \"" + typed + "\", where its reader reads " + QString::number(means);
      else if (value != means)
        faults << name + ": reads \"" + typed + "\" as " + read.toString() + ", not " + QString::number(means);
      else if (!said && palvo::kit::parseNumber(text_of(field)) != std::optional<double>(means))
        faults << name + ": holds " + QString::number(means) + " of \"" + typed + "\" but shows \"" + text_of(field) + "\"";
    }
  }

  // A field of figures, a phone or an e-mail holding kTyped (a letter between
  // digits, no "@") says at the field that it is none, at once or once left.
  void check_refused(const QPointer<QQuickItem>& field, const Holders& h, const QString& name) {
    const int hints = field->property("inputMethodHints").toInt();
    const int kinds = Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly | Qt::ImhDialableCharactersOnly |
                      Qt::ImhEmailCharactersOnly;
    if (!(hints & kinds)) return;
    ++refusable;
    // A box that cleans what is typed shows a number it reads ("4a2" stands as 42).
    if (of_figures(field) && shown_of(field, QString::fromLatin1(kTyped)) != QString::fromLatin1(kTyped)) return;
    // A field of figures says it in words once left; a phone or an e-mail
    // may say it by its mark.
    const bool figures = of_figures(field);
    if (!figures && refused_at(field)) return;
    field->setFocus(false);  // leaves the field, as a person moving on does
    turn();
    if (field && (figures ? said_at(field) : refused_at(field))) return;
    for (const Unrefused& u : unrefused_fields())
      if (std::any_of(h.names.begin(), h.names.end(), [&](const QString& n) { return n.startsWith(QLatin1String(u.holder)); }))
        return;
    faults << name + ": takes \"" + QString::fromLatin1(kTyped) + "\" without a word (holds \"" +
                  (field ? text_of(field) : QString()) + "\")";
  }

  // Words shown at the field: the error of the kit number box it stands in,
  // else a visible error line of the kit's in its labelled frame (its
  // message) or standing beside it (a line its owner keeps for it), looked
  // for no further out than what holds this field alone. A cell of a grid,
  // in no frame and with no line of its own, marks itself.
  static bool said_at(QQuickItem* field) {
    if (QQuickItem* box = number_box_of(field)) return !box->property("error").toString().isEmpty();
    if (!framed(field)) return refused_at(field);
    int up = 0;
    for (QQuickItem* i = field->parentItem(); i && up < 8; i = i->parentItem(), ++up) {
      bool found = false;
      int fields = 0;
      each_item(i, [&](QQuickItem* e) {
        if (e->inherits("QQuickTextEdit") || e->inherits("QQuickTextInput")) ++fields;
        if (!found && e->property("kitFieldError").toBool() && e->property("showing").toBool() && e->isVisible())
          found = true;
      });
      if (fields > 1) break;  // words from here out may be another field's
      if (found) return true;
      if (kit_type(i).startsWith(QLatin1String("DashFormField")) || kit_type(i).startsWith(QLatin1String("DashTextField")))
        break;  // the field's own frame: words further out are another field's
    }
    return false;
  }

  // The field stands in a labelled frame of the kit's (a form field).
  static bool framed(QQuickItem* field) {
    int up = 0;
    for (QQuickItem* i = field->parentItem(); i && up < 8; i = i->parentItem(), ++up)
      if (kit_type(i).startsWith(QLatin1String("DashFormField")) || kit_type(i).startsWith(QLatin1String("DashTextField")))
        return true;
    return false;
  }

  // Marked (its box drawn as refused) or a message shown by the field or its
  // labelled frame.
  static bool refused_at(QQuickItem* field) {
    int up = 0;
    for (QQuickItem* i = field->parentItem(); i && up < 8; i = i->parentItem(), ++up) {
      if (i->property("marked").toBool()) return true;
      for (const char* p : {"error", "errorText"}) {
        const QVariant v = i->property(p);
        if (v.typeId() == QMetaType::QString && !v.toString().isEmpty() && i->isVisible()) return true;
      }
      if (kit_type(i).startsWith(QLatin1String("DashFormField")) || kit_type(i).startsWith(QLatin1String("DashTextField")))
        break;  // the field's own frame: a message further out is another field's
    }
    return false;
  }

  void type_everywhere(QQuickItem* under, const QString& where) {
    for (const auto& f : fields_under(under, where))
      if (f) type_into(f, where);
  }

  // The dialog or panel on top, if any: the last visible popup of the overlay layer.
  QQuickItem* top_popup() const { return testing::walk_detail::top_working_layer(window()); }

  // Escape, as a person leaves a dialog, until `below` is on top again (the
  // dialog a nested one was opened from, or none); one that stays (it asks
  // first) is closed.
  void close_popups(QQuickItem* below = nullptr) {
    const auto done = [&] { return top_popup() == below; };
    for (int i = 0; i < 3 && !done(); ++i) {
      QTest::keyClick(window(), Qt::Key_Escape);
      wait_for(done, std::chrono::seconds(2));
    }
    if (done() || below) return;
    QList<QPointer<QObject>> all;
    for (QObject* o : window()->findChildren<QObject*>() + app.root->findChildren<QObject*>()) all << o;
    // Closing one may take others with it.
    for (const QPointer<QObject>& o : all)
      if (o && o->inherits("QQuickPopup") && o->property("visible").toBool()) QMetaObject::invokeMethod(o, "close");
    wait_for(done, std::chrono::seconds(2));
  }

  // Once what was opened from the page has closed, a real press of the mouse
  // still reaches the window's controls.
  void mouse_still_lands(const QString& in) {
    if (top_popup() != nullptr) return;
    if (const std::string words = testing::mouse_lands(window(), window()->contentItem(), in.toStdString()); !words.empty())
      faults << QString::fromStdString(words);
  }

  // The add buttons ("New …", "Add …") shown under `under`: a kit button
  // whose glyph is a plus sign (plus, plus-circle, user-round-plus, …), or a
  // pressable that shows one.
  std::vector<QPointer<QQuickItem>> add_buttons(QQuickItem* under) {
    std::vector<QPointer<QQuickItem>> out;
    each_item(under, [&](QQuickItem* i) {
      if (!shown(i) || !i->isEnabled()) return;
      if (i->inherits("palvo::kit::DashButtonItem")) {
        auto* icon = i->property("icon").value<QObject*>();
        if (icon && icon->property("name").toString().contains(QLatin1String("plus"))) out.emplace_back(i);
      } else if (kit_type(i) != QLatin1String("DashStepButton") && i->metaObject()->indexOfSignal("activated()") >= 0 &&
                 i->property("interactive").toBool()) {
        bool plus = false;
        each_item(i, [&](QQuickItem* glyph) {
          plus = plus || (shown(glyph) && kit_type(glyph) == QLatin1String("DashIcon") &&
                          glyph->property("name").toString() == QLatin1String("plus"));
        });
        if (plus) out.emplace_back(i);
      }
    });
    return out;
  }

  QString button_name(QQuickItem* b) const {
    const QString text = b->property("text").toString();
    return text.isEmpty() ? b->property("label").toString() : text;
  }

  // Presses a button as a person does and types in what it brings: the
  // fields of a dialog it opens (whose own add buttons are pressed too, one
  // level down), which is then closed, or the rows it adds in place. False
  // when the press led to another page (the route table's walk covers it).
  bool press(QQuickItem* button, QQuickItem* under, const QString& where, int depth) {
    const QPointer<QQuickItem> again = button;
    const QString path = app.shell()->path();
    QQuickItem* before = top_popup();
    const QString in = where + " › " + button_name(button);
    const QString key = button_key(button);  // the press may take the button away
    QMetaObject::invokeMethod(button, "clicked");
    turn();
    if (app.shell()->path() != path) {
      reached << in + " (goes to " + app.shell()->path() + ")";
      return false;
    }
    QQuickItem* dialog = top_popup();
    if (kept && dialog && dialog != before) {
      reached << in;
      // One level: a dialog opened from another is not opened again alone. A
      // popover beside its trigger is no dialog or sheet.
      if (is_popover(dialog)) popovers << in;
      else if (depth == 0) keeps_typing(dialog, in, [this, key] { return find_button(key); });
      close_popups(before);
      if (!before) mouse_still_lands(in);
      return true;
    }
    if (kept) return true;  // rows added in place: nothing of a dialog to keep
    if (dialog && dialog != before) {
      reached << in;
      settle(dialog);
      check_close_mark(dialog, in);
      const auto opening = values_under(dialog);
      const QStringList choices = reopen ? choices_under(dialog) : QStringList();
      const QPointer<QQuickItem> still = dialog;
      type_everywhere(dialog, in);
      if (enter_pass) {
        // Enter may have opened a list over it (a time box's), or closed it.
        if (still && top_popup() != dialog) close_popups(dialog);
        if (!still || top_popup() != dialog) {
          close_popups(before);
          return true;
        }
      }
      if (reopen && depth == 0) change_choices(dialog);
      if (depth == 0) press_add_buttons(dialog, in, depth + 1);
      close_popups(before);
      if (!before) mouse_still_lands(in);
      if (reopen) reopens_fresh(again, before, opening, choices, in);
      const bool figures = std::any_of(opening.begin(), opening.end(), [](const auto& v) { return v.first && of_figures(v.first); });
      if (figures && !enter_pass) saves_what_was_typed(again, before, in);
    } else {
      settle(under);
      type_everywhere(under, in);
    }
    return true;
  }

  // What the demo service stored of what was typed: its writes are kept and
  // read after each save the walk presses.
  mock::DemoService* service = nullptr;
  int saves = 0;        // saves pressed
  int saved_typed = 0;  // writes that carried a number as typed

  // Until no write of the program's is in flight.
  void writes_end() {
    turn();
    wait_for([&] {
      QList<ScreenModel*> models = app.root->findChildren<ScreenModel*>();
      models += window()->findChildren<ScreenModel*>();
      // A model of its own that says it saves (a modelling editor's), or a
      // button still showing its save under way, is a write in flight too.
      bool button_busy = false;
      each_item(window()->contentItem(), [&](QQuickItem* i) {
        button_busy = button_busy || (shown(i) && i->inherits("palvo::kit::DashButtonItem") && i->property("loading").toBool());
      });
      return !button_busy && std::none_of(models.begin(), models.end(), [](ScreenModel* m) {
        const auto* form = qobject_cast<FormModel*>(m);
        return m->busy() || (form && form->saving()) || m->property("saving").toBool();
      });
    });
    turn();
  }

  // The dialog's save: its last shown kit button named as saving or
  // submitting, else its last primary button that adds nothing.
  static bool named_save(QQuickItem* i) {
    if (!i->inherits("palvo::kit::DashButtonItem")) return false;
    const QString n = i->objectName().toLower();
    // ("unsavedDiscard", the unsaved bar's other button, throws the changes away.)
    return (n.contains(QLatin1String("save")) || n.contains(QLatin1String("submit"))) &&
           !n.contains(QLatin1String("cancel")) && !n.contains(QLatin1String("discard"));
  }

  QQuickItem* save_button(QQuickItem* dialog) const {
    QQuickItem* named = nullptr;
    QQuickItem* primary = nullptr;
    each_item(dialog, [&](QQuickItem* i) {
      if (!shown(i) || !i->inherits("palvo::kit::DashButtonItem")) return;
      if (named_save(i)) named = i;
      auto* icon = i->property("icon").value<QObject*>();
      const bool adds = icon && icon->property("name").toString().contains(QLatin1String("plus"));
      if (i->property("variant").toInt() == 0 && !adds) primary = i;
    });
    return named ? named : primary;
  }

  // Opens the dialog again with its button and fills it for a save: every
  // field of figures typed `typed`, every empty plain field the walk's text
  // (a name it needs); the rest as it opens. The numbers it shows before and
  // after are added to `held`. None when it does not open.
  QQuickItem* fill_for_save(const QPointer<QQuickItem>& button, QQuickItem* before, const QString& typed,
                            std::vector<double>& held) {
    if (!button || !shown(button) || !button->isEnabled()) return nullptr;
    writes_end();
    QQuickItem* dialog = press_for_popup(button, before);
    if (!dialog) return nullptr;
    std::vector<QPointer<QQuickItem>> fields;
    each_item(dialog, [&](QQuickItem* i) {
      if (editable(i)) fields.emplace_back(i);
    });
    held = numbers_under(dialog);
    const int kinds = Qt::ImhDialableCharactersOnly | Qt::ImhEmailCharactersOnly;
    for (const auto& f : fields) {
      if (!f || !editable(f)) continue;
      if (of_figures(f)) {
        type_over(f, typed);
      } else if (text_of(f).isEmpty() && !(f->property("inputMethodHints").toInt() & kinds)) {
        type_over(f, kTyped);
      }
      if (f) f->setFocus(false);  // leaves the field, as a person moving on does
      turn();
    }
    return dialog;
  }

  // A number a save asked the service to store, other than one a field showed.
  struct Stored {
    const SavedTyping* entry;
    std::string where;  // the write and the place in its body
    double x;
    bool held;  // shown before the walk typed, or after, or written as a box showed it
  };

  // A box of figures as the save found it: what it showed, by what reader.
  struct Showing {
    QPointer<QQuickItem> field;
    QString name;
    int reader = 0;
    QString text;
  };
  std::vector<Showing> showing(QQuickItem* under) const {
    std::vector<Showing> out;
    for (const auto& f : fields_of_figures(under)) {
      const Holders h = holders_of(f);
      out.push_back({f, h.names.mid(0, 3).join('/') + (h.label.isEmpty() ? "" : " «" + h.label + "»"),
                     number_box_of(f) ? 0 : reader_of(f), text_of(f)});
    }
    return out;
  }

  static bool excused(const std::vector<Unreached>& table, const QString& name) {
    return std::any_of(table.begin(), table.end(), [&](const Unreached& u) { return name.contains(QLatin1String(u.holder)); });
  }

  // The toasts of the kit's stack drawn as errors (their octagon mark), by their ids.
  std::vector<int> error_toasts() const {
    std::vector<int> out;
    each_item(window()->contentItem(), [&](QQuickItem* e) {
      if (shown(e) && e->objectName().startsWith(QLatin1String("toast")) &&
          e->property("glyph").toString() == QLatin1String("octagon-x"))
        out.push_back(e->property("toastId").toInt());
    });
    return out;
  }

  // Words shown anywhere under `under` that hold a save: a field's message,
  // a marked box or a kit error line; or a message of the window's saying
  // what the form's checks refused (a studio's first problem), other than
  // the error toasts `before` (shown before the save, of another).
  bool says_why(QQuickItem* under, const std::vector<int>& before = {}) const {
    bool found = false;
    for (const int id : error_toasts()) found = found || std::find(before.begin(), before.end(), id) == before.end();
    each_item(under, [&](QQuickItem* e) {
      if (found || !shown(e)) return;
      if (e->property("marked").toBool()) found = true;
      if (e->property("kitFieldError").toBool() && e->property("showing").toBool()) found = true;
      for (const char* p : {"error", "errorText"}) {
        const QVariant v = e->property(p);
        if (v.typeId() == QMetaType::QString && !v.toString().trimmed().isEmpty()) found = true;
      }
    });
    return found;
  }

  // Presses `save` and answers yes to a question it asks, then holds what it
  // did to what its boxes of figures showed (`boxes`): a save that wrote
  // carries the number each box showed, as its reader reads it, and leaves
  // none out it could not read; one that wrote nothing said why at its
  // fields. The numbers its writes carry that no box showed go to `stored`.
  void save_and_read(QQuickItem* save, QQuickItem* under, const SavedTyping& entry, const std::vector<double>& held,
                     const std::vector<Showing>& boxes, const QString& in, std::vector<Stored>& stored) {
    writes_end();
    service->take_writes();
    ++saves;
    const QString save_name = save->objectName();
    const std::vector<int> toasts_before = error_toasts();
    QMetaObject::invokeMethod(save, "clicked");
    writes_end();
    // A question before the save (the kit's confirmation): answered yes.
    if (QQuickItem* asked = top_popup(); asked && asked != under && !asked->isAncestorOf(save)) {
      QQuickItem* yes = nullptr;
      each_item(asked, [&](QQuickItem* i) {
        if (!yes && shown(i) && i->objectName() == QLatin1String("confirmButton")) yes = i;
      });
      if (yes) {
        QMetaObject::invokeMethod(yes, "clicked");
        writes_end();
      }
    }
    hold_writes(service->take_writes(), under, entry, held, boxes, in, " and pressed " + save_name, stored, toasts_before);
  }

  // The writes of a save (pressed, or that the boxes made by themselves),
  // held to what its boxes of figures showed, as save_and_read says; `how`
  // the save was made, for the report.
  void hold_writes(const std::vector<mock::DemoService::Write>& writes_now, QQuickItem* under, const SavedTyping& entry,
                   const std::vector<double>& held, const std::vector<Showing>& boxes, const QString& in,
                   const QString& how, std::vector<Stored>& stored, const std::vector<int>& toasts_before) {
    const size_t at = static_cast<size_t>(figure_index(entry.typed));
    const auto a_box_showed = [&](double x) {
      return std::any_of(boxes.begin(), boxes.end(), [&](const Showing& b) {
        const std::optional<double> reads = verdicts_of(b.reader).read[at];
        return reads && written_as(*reads, x);
      });
    };
    std::vector<double> written;
    bool wrote = false;
    // A write the service refused stored nothing: its words must be shown.
    std::string refused;
    bool accepted = false;
    for (const mock::DemoService::Write& w : writes_now) {
      if (stores_nothing(w)) continue;
      wrote = true;
      if (w.status >= 400 && refused.empty()) refused = w.method + " " + w.path + " (" + std::to_string(w.status) + ")";
      accepted = accepted || w.status < 400;
      std::vector<std::pair<std::string, double>> numbers;
      numbers_in(w.body, "", numbers);
      for (const auto& [where, x] : numbers) {
        written.push_back(x);
        stored.push_back({&entry, w.method + " " + w.path + " stored " + where, x, among(x, held) || a_box_showed(x)});
      }
    }
    const QString typed = "\"" + entry.typed + "\"";
    if (!wrote) {
      // Held: said at its fields, unless it closed with nothing to save.
      const bool open = top_popup() == under || (!under && !top_popup());
      if (open && !says_why(under ? under : app.root, toasts_before)) {
        QStringList showed;
        for (const Showing& b : boxes) showed << b.name + " \"" + (b.field ? text_of(b.field) : QString()) + "\"";
        faults << in + ": typed " + typed + how + ": nothing was written and no field says why (" +
                      showed.join(", ") + ")";
      }
      return;
    }
    if (!refused.empty() && !says_why(under && top_popup() == under ? under : app.root, toasts_before))
      faults << in + ": typed " + typed + how + ": the service refused " +
                    QString::fromStdString(refused) + " and nothing says so";
    // Every write refused (a name the service already holds): the save stored
    // nothing and says so. One that stored a part must have stored it all.
    if (!refused.empty() && !accepted) return;
    for (const Showing& b : boxes) {
      if (excused(unwritten_fields(), b.name)) continue;
      const std::optional<double> reads = verdicts_of(b.reader).read[at];
      if (!reads) {
        faults << in + " › " + b.name + ": typed " + typed + " and saved while it showed \"" + b.text +
                      "\", which its reader reads as no number";
        continue;
      }
      if (*reads == 0) continue;  // nothing may be written for nothing
      if (std::any_of(written.begin(), written.end(), [&](double x) { return written_as(*reads, x); })) {
        ++saved_typed;
        continue;
      }
      faults << in + " › " + b.name + ": typed " + typed + " and saved without the " + QString::number(*reads) +
                    " it showed (\"" + b.text + "\")";
    }
  }

  // A number that a dropped or misread character makes, neither shown before
  // nor stored in the same place by a save of another entry.
  void report_untyped(const std::vector<Stored>& stored, const QString& in) {
    for (const Stored& s : stored) {
      if (s.held || !among(s.x, s.entry->never)) continue;
      const bool own = std::any_of(stored.begin(), stored.end(), [&](const Stored& o) {
        return o.entry != s.entry && o.where == s.where && among(o.x, {s.x});
      });
      if (!own)
        faults << in + ": typed \"" + s.entry->typed + "\" and saved, " + QString::fromStdString(s.where + " = ") +
                      QString::number(s.x) + ", a number nobody typed";
    }
  }

  // Back on `path` after a save that went on to what it made.
  bool back_on(const QString& path) {
    if (app.shell()->path() == path) return false;
    app.shell()->navigate(path);
    wait_for([&] { return app.shell()->path() == path; });
    settle(app.root);
    return true;
  }

  // The dialog saved with each of saved_typings() in its fields of figures in
  // turn (opened again after a save that closed it): each save is held to
  // what its boxes showed, and every number the demo service was asked to
  // store is one that was typed, shown or held before, never one a dropped
  // or misread character makes.
  void saves_what_was_typed(const QPointer<QQuickItem>& button, QQuickItem* before, const QString& in) {
    if (!service) return;
    const QString path = app.shell()->path();
    QQuickItem* dialog = nullptr;
    std::vector<double> held;
    std::vector<Stored> stored;
    for (const SavedTyping& entry : saved_typings()) {
      if (!dialog || top_popup() != dialog) {
        close_popups(before);
        held.clear();
        dialog = fill_for_save(button, before, entry.typed, held);
        if (!dialog) break;
      } else {
        type_figures(dialog, entry.typed);
      }
      const std::vector<double> after = numbers_under(dialog);
      held.insert(held.end(), after.begin(), after.end());
      QQuickItem* save = save_button(dialog);
      if (!save || !save->isEnabled()) continue;  // refused at the form: nothing can be stored
      save_and_read(save, dialog, entry, held, showing(dialog), in, stored);
      if (back_on(path)) dialog = nullptr;
      // Then, with boxes of several readers, the text in the boxes of one
      // reader at a time, every other holding a number each reads: a box
      // that refuses the text cannot then hide, by holding the save, a box
      // whose save leaves out what it showed.
      for (const int kind : kinds_under(dialog && top_popup() == dialog ? dialog : nullptr)) {
        if (!dialog || top_popup() != dialog) {
          close_popups(before);
          held.clear();
          dialog = fill_for_save(button, before, entry.typed, held);
          if (!dialog) break;
        }
        const std::vector<Showing> boxes = type_one_kind(dialog, entry.typed, kind);
        const std::vector<double> now = numbers_under(dialog);
        held.insert(held.end(), now.begin(), now.end());
        save = save_button(dialog);
        if (!save || !save->isEnabled()) continue;
        save_and_read(save, dialog, entry, held, boxes, in, stored);
        if (back_on(path)) dialog = nullptr;
      }
    }
    close_popups(before);
    report_untyped(stored, in);
  }

  // The readers the boxes of figures under `under` name, when more than one.
  std::vector<int> kinds_under(QQuickItem* under) const {
    std::vector<int> kinds;
    if (!under) return kinds;
    for (const auto& f : fields_of_figures(under)) {
      const int k = number_box_of(f) ? 0 : reader_of(f);
      if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
    }
    if (kinds.size() < 2) kinds.clear();
    return kinds;
  }

  // `typed` into the boxes of figures of one reader, "3" (which every reader
  // reads) into the others; the boxes typed, as they show it.
  std::vector<Showing> type_one_kind(QQuickItem* under, const QString& typed, int kind) {
    for (const auto& f : fields_of_figures(under)) {
      if (!f || !editable(f)) continue;
      type_over(f, (number_box_of(f) ? 0 : reader_of(f)) == kind ? typed : QStringLiteral("3"));
      if (f) f->setFocus(false);
      turn();
    }
    std::vector<Showing> out;
    for (const Showing& b : showing(under))
      if (b.reader == kind) out.push_back(b);
    return out;
  }

  // The page's own saves (its shown buttons named as saving), pressed with
  // each of saved_typings() in its fields of figures in turn; `held`: the
  // numbers it showed before the walk typed.
  void page_saves_what_was_typed(std::vector<double> held, const QString& where) {
    if (!service || fields_of_figures(app.root).empty()) return;
    // The walk's text typed into every plain field made them alike (three
    // sizes of one name): each is told apart, as a person names what they
    // add, so that the form's own checks leave its figures to be judged.
    int n = 0;
    const int kinds = Qt::ImhDialableCharactersOnly | Qt::ImhEmailCharactersOnly;
    std::vector<QPointer<QQuickItem>> plain;
    each_item(app.root, [&](QQuickItem* i) {
      if (editable(i) && !of_figures(i) && !(i->property("inputMethodHints").toInt() & kinds) &&
          text_of(i) == QLatin1String(kTyped))
        plain.emplace_back(i);
    });
    for (const auto& f : plain) {
      if (!f || !editable(f)) continue;
      type_over(f, QString::fromLatin1(kTyped) + " " + QString::number(++n));
      if (f) f->setFocus(false);
      turn();
    }
    std::vector<Stored> stored;
    for (const SavedTyping& entry : saved_typings()) {
      const bool self_saves = !self_saving_under(app.root).empty();
      if (self_saves) {  // what they send is what this typing makes
        writes_end();
        service->take_writes();
      }
      type_figures(app.root, entry.typed);
      const std::vector<double> after = numbers_under(app.root);
      held.insert(held.end(), after.begin(), after.end());
      const std::vector<Showing> boxes = showing(app.root);
      if (self_saves) saved_by_themselves(entry, held, where, stored);
      QStringList pressed;
      for (;;) {
        QQuickItem* save = nullptr;
        each_item(app.root, [&](QQuickItem* i) {
          if (!save && shown(i) && i->isEnabled() && named_save(i) && !pressed.contains(i->objectName())) save = i;
        });
        if (!save) break;
        pressed << save->objectName();
        save_and_read(save, nullptr, entry, held, boxes, where, stored);
        close_popups();
        if (back_on(where)) break;
      }
      // One reader's boxes at a time, as a dialog's are.
      for (const int kind : kinds_under(app.root)) {
        if (app.shell()->path() != where) break;
        const std::vector<Showing> some = type_one_kind(app.root, entry.typed, kind);
        const std::vector<double> now = numbers_under(app.root);
        held.insert(held.end(), now.begin(), now.end());
        QQuickItem* save = nullptr;
        bool offered = false;
        each_item(app.root, [&](QQuickItem* i) {
          offered = offered || (shown(i) && named_save(i));
          if (!save && shown(i) && i->isEnabled() && named_save(i)) save = i;
        });
        if (!save) {
          // A page that saves, its boxes showing what was typed, that offers
          // no save at all takes what they show for nothing changed: it is
          // left out unseen.
          // (A text every reader reads as the 3 the others hold may leave it unchanged.)
          if (!pressed.isEmpty() && !offered && verdicts_of(kind).read[static_cast<size_t>(figure_index(entry.typed))] != 3.0)
            for (const Showing& b : some)
              faults << where + " › " + b.name + ": typed \"" + entry.typed + "\", shows \"" + b.text +
                            "\", and the page offers no save: what it shows is left out";
          break;
        }
        save_and_read(save, nullptr, entry, held, some, where, stored);
        close_popups();
        if (back_on(where)) break;
      }
    }
    report_untyped(stored, where);
  }

  // The boxes of figures under `under` that save themselves, as they show.
  std::vector<Showing> self_saving_under(QQuickItem* under) const {
    std::vector<Showing> out;
    for (const Showing& b : showing(under))
      if (b.field && std::any_of(self_saving().begin(), self_saving().end(), [&](const char* prefix) {
            const QStringList names = holders_of(b.field).names;
            return std::any_of(names.begin(), names.end(), [&](const QString& n) { return n.startsWith(QLatin1String(prefix)); });
          }))
        out.push_back(b);
    return out;
  }

  // The boxes that save themselves, typed and left: what they send a pause
  // after the last key is held as a save's writes are. A text their readers
  // read as a number must go out; one they read as none must not, in the
  // pause it would have taken.
  void saved_by_themselves(const SavedTyping& entry, const std::vector<double>& held, const QString& where,
                           std::vector<Stored>& stored) {
    const std::vector<Showing> own = self_saving_under(app.root);
    const size_t at = static_cast<size_t>(figure_index(entry.typed));
    const bool sends = std::any_of(own.begin(), own.end(), [&](const Showing& b) {
      const std::optional<double> reads = verdicts_of(b.reader).read[at];
      return reads && *reads != 0;
    });
    std::vector<mock::DemoService::Write> writes;
    const auto took = [&] {
      for (auto& w : service->take_writes()) writes.push_back(std::move(w));
      return !writes.empty();
    };
    wait_for(took, sends ? std::chrono::milliseconds(10000) : std::chrono::milliseconds(2500));
    writes_end();
    took();
    ++saves;
    hold_writes(writes, nullptr, entry, held, own, where, QStringLiteral(" and left it to save itself"), stored, {});
  }

  void type_figures(QQuickItem* under, const QString& typed) {
    for (const auto& f : fields_of_figures(under)) {
      if (!f || !editable(f)) continue;
      type_over(f, typed);
      if (f) f->setFocus(false);  // leaves the field, as a person moving on does
      turn();
    }
  }

  // The numbers shown under `under`, in its fields and texts.
  std::vector<double> numbers_under(QQuickItem* under) const {
    std::vector<double> out;
    each_item(under, [&](QQuickItem* i) {
      if (!shown(i) || !(editable(i) || i->inherits("QQuickText"))) return;
      for (double d : numbers_shown(i->property("text").toString())) out.push_back(d);
    });
    return out;
  }

  std::vector<QPointer<QQuickItem>> fields_of_figures(QQuickItem* under) const {
    std::vector<QPointer<QQuickItem>> out;
    each_item(under, [&](QQuickItem* i) {
      if (editable(i) && of_figures(i) && !passed_over(i)) out.emplace_back(i);
    });
    return out;
  }

  using Values = std::vector<std::pair<QPointer<QQuickItem>, QString>>;
  Values values_under(QQuickItem* under) {
    Values out;
    each_item(under, [&](QQuickItem* i) {
      if (editable(i)) out.emplace_back(i, text_of(i));
    });
    return out;
  }

  // Presses the button again once its dialog was typed in and closed without
  // saving: the dialog opens from its record or its defaults, every field
  // holding what it held at the first opening.
  void reopens_fresh(const QPointer<QQuickItem>& button, QQuickItem* before, const Values& opening,
                     const QStringList& choices, const QString& in) {
    if (!button || !shown(button) || !button->isEnabled()) return;
    // A write the walk started (an add pressed inside the dialog) finishes with
    // what was entered before its form lets go of it: reopen once it has ended.
    wait_for([&] {
      QList<FormModel*> forms = app.root->findChildren<FormModel*>();
      forms += window()->findChildren<FormModel*>();
      return std::none_of(forms.begin(), forms.end(), [](FormModel* f) { return f->saving(); });
    });
    QMetaObject::invokeMethod(button, "clicked");
    turn();
    QQuickItem* dialog = top_popup();
    if (!dialog || dialog == before) return;
    settle(dialog);
    for (const auto& [field, text] : opening) {
      if (!field || !editable(field) || text_of(field) == text) continue;
      const Holders h = holders_of(field);
      faults << in + " › " + h.names.mid(0, 3).join('/') + (h.label.isEmpty() ? "" : " «" + h.label + "»") +
                    ": opens again holding \"" + text_of(field) + "\", not \"" + text + "\"";
    }
    const QStringList now = choices_under(dialog);
    if (now != choices)
      faults << in + ": opens again with the choices\n    " + now.join("\n    ") + "\n  not\n    " + choices.join("\n    ");
    close_by_mark(dialog, before, in);
    close_popups(before);
  }

  // The choices shown under `under`, in order.
  QStringList choices_under(QQuickItem* under) const {
    QStringList out;
    each_item(under, [&](QQuickItem* i) {
      if (is_select(i)) out << i->objectName() + ": " + i->property("value").toString();
    });
    return out;
  }

  // Picks another option of every choice, as a person changing their mind does.
  void change_choices(QQuickItem* dialog) {
    std::vector<QPointer<QQuickItem>> selects;
    each_item(dialog, [&](QQuickItem* i) {
      if (is_select(i)) selects.emplace_back(i);
    });
    for (const auto& sel : selects) {
      if (!sel || !shown(sel)) continue;
      const QVariantList options = sel->property("options").toList();
      const QString now = sel->property("value").toString();
      for (auto it = options.rbegin(); it != options.rend(); ++it) {
        const QVariant v = it->toMap().value("value");
        if (v.toString() == now || it->toMap().value("disabled").toBool()) continue;
        QMetaObject::invokeMethod(sel, "changed", Q_ARG(QVariant, v));
        turn();
        break;
      }
    }
    settle(dialog);
  }

  // Each add button once (by its name and label: a press may make the
  // others anew, so they are looked for again after each).
  void press_add_buttons(QQuickItem* under, const QString& where, int depth) {
    QStringList pressed;
    for (;;) {
      QQuickItem* next = nullptr;
      for (const auto& button : add_buttons(under)) {
        if (button && !pressed.contains(button->objectName() + '|' + button_name(button))) {
          next = button;
          break;
        }
      }
      if (!next) return;
      pressed << next->objectName() + '|' + button_name(next);
      if (!press(next, under, where, depth)) return;
    }
  }

  // The first shown item under the window whose objectName starts with `prefix`.
  QQuickItem* named(const QString& prefix) const {
    QQuickItem* hit = nullptr;
    each_item(window()->contentItem(), [&](QQuickItem* i) {
      if (!hit && shown(i) && i->objectName().startsWith(prefix)) hit = i;
    });
    return hit;
  }

  // A page's own way to a dialog its add buttons do not open: the items to
  // press in turn ("pick:" chooses the first option of a select from the
  // keyboard first).
  // "pick:<field>": the first option of the select of a field, chosen from
  // the keyboard; false when there is no such select.
  bool pick_first(const QString& step) {
    QQuickItem* field = nullptr;
    wait_for([&] {
      field = named(step.mid(5));
      return field != nullptr;
    }, std::chrono::seconds(5));
    QObject* select = field ? field->property("select").value<QObject*>() : nullptr;
    if (!select) return false;
    QMetaObject::invokeMethod(select, "openList");
    turn();
    QTest::keyClick(window(), Qt::Key_Down);
    QTest::keyClick(window(), Qt::Key_Return);
    wait_for([&] { return top_popup() == nullptr; });
    turn();
    return true;
  }

  // The shown item named so (or so at its start) once it can be pressed; none
  // when it cannot be, bounded.
  QQuickItem* pressable(const QString& name) const {
    QQuickItem* button = nullptr;
    wait_for([&] {
      button = named(name);
      return button && button->isEnabled();
    });
    return button && button->isEnabled() ? button : nullptr;
  }

  void open_by(const std::vector<std::string>& steps, const QString& where) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const QString step = QString::fromStdString(steps[i]);
      if (step.startsWith(QLatin1String("pick:"))) {
        if (!pick_first(step)) {
          faults << where + ": no select " + step.mid(5);
          return;
        }
        continue;
      }
      QQuickItem* button = pressable(step);
      if (!button) {
        faults << where + ": no " + step + " to press";
        return;
      }
      if (i + 1 < steps.size()) {
        QMetaObject::invokeMethod(button, "clicked");
        turn();
      } else {
        // Opened again after a sign-in the way it was: the steps before the
        // last pressed again.
        opener_steps = std::vector<std::string>(steps.begin(), steps.end() - 1);
        press(button, app.root, where, 0);
        opener_steps.clear();
      }
    }
  }

  // Boxes the page shows in place once its items are pressed in turn (a
  // count started from its dialog, a grid shown by its toggle), typed in as
  // the page's own once what the presses sent has come back; pressed only
  // while the page does not show them yet (a toggle left on stays on).
  void open_in_place(const Opener& o, const QString& where) {
    close_popups();
    QString in = where;
    const QString shows = QString::fromLatin1(o.shows);
    if (!named(shows)) {
      for (const std::string& s : o.steps) {
        const QString step = QString::fromStdString(s);
        QQuickItem* button = pressable(step);
        if (!button) {
          faults << in + ": no " + step + " to press";
          return;
        }
        in += " › " + button_name(button);
        QMetaObject::invokeMethod(button, "clicked");
        turn();
      }
      writes_end();
    }
    // (Its rows may be made a frame after it shows, those in sight alone.)
    if (!wait_for([&] { return top_popup() == nullptr && named(shows) && !fields_of_figures(named(shows)).empty(); })) {
      faults << in + ": shows no box of figures in " + shows;
      return;
    }
    reached << in;
    settle(app.root);
    // Its boxes first, then the page's others, of which a search typed in
    // hides the rows it does not match; it is cleared after.
    type_everywhere(named(shows), in);
    type_everywhere(app.root, in);
    clear_table_searches();
  }

  // The shown, enabled items whose objectName starts with `prefix`, one per name.
  QStringList names_starting(const QString& prefix) const {
    QStringList out;
    each_item(window()->contentItem(), [&](QQuickItem* i) {
      if (shown(i) && i->isEnabled() && i->objectName().startsWith(prefix) && i->objectName() != prefix &&
          !out.contains(i->objectName()))
        out << i->objectName();
    });
    return out;
  }

  static bool is_select(QQuickItem* i) {
    return kit_type(i) == QLatin1String("DashSelect") && i->property("options").isValid() && shown(i) && i->isEnabled();
  }

  // What a person sees in the fields and choices under `under`, in order,
  // then what it says was pressed among its offered choices.
  QStringList snapshot(QQuickItem* under) const {
    QStringList out;
    each_item(under, [&](QQuickItem* i) {
      if (editable(i)) {
        const Holders h = holders_of(i);
        out << h.names.mid(0, 2).join('/') + " «" + h.label + "»: \"" + text_of(i) + "\"";
      } else if (is_select(i)) {
        out << i->objectName() + " (choice): " + i->property("value").toString();
      }
    });
    for (const PressedChoice& c : pressed_choices()) {
      each_item(under, [&](QQuickItem* i) {
        if (shown(i) && i->objectName() == QLatin1String(c.said))
          out << i->objectName() + " (pressed): " + i->property("text").toString();
      });
    }
    return out;
  }

  // Of each kind of offered choice under `dialog`, the last one that can be
  // pressed and is not chosen (late in the list, an offered time still ahead).
  void press_offered_choices(QQuickItem* dialog) {
    for (const PressedChoice& c : pressed_choices()) {
      QQuickItem* last = nullptr;
      each_item(dialog, [&](QQuickItem* i) {
        if (shown(i) && i->isEnabled() && i->objectName().startsWith(QLatin1String(c.prefix)) &&
            !i->property("selected").toBool() && i->metaObject()->indexOfSignal("clicked()") >= 0)
          last = i;
      });
      if (!last) continue;
      QMetaObject::invokeMethod(last, "clicked");
      turn();
    }
  }

  // Presses the row's button and waits for the sheet or dialog it opens.
  QQuickItem* open_row(const QString& name, QQuickItem* before) {
    QQuickItem* button = nullptr;
    // A list read again after the last sheet closed makes its rows anew.
    wait_for([&] {
      button = nullptr;
      each_item(window()->contentItem(), [&](QQuickItem* i) {
        if (!button && shown(i) && i->objectName() == name) button = i;
      });
      return button != nullptr;
    }, std::chrono::seconds(5));
    if (!button) return nullptr;
    return press_for_popup(button, before);
  }

  // Presses `button` and waits for the sheet or dialog it opens over `before`,
  // laid out; none when nothing opened.
  QQuickItem* press_for_popup(QQuickItem* button, QQuickItem* before) {
    QMetaObject::invokeMethod(button, "clicked");
    turn();
    wait_for([&] { return top_popup() != before; }, std::chrono::seconds(3));
    QQuickItem* dialog = top_popup();
    if (!dialog || dialog == before) return nullptr;
    settle(dialog);
    return dialog;
  }

  // Types into every field and picks another option of every choice, as a
  // person who then changes their mind does.
  void change_everything(QQuickItem* dialog) {
    // Pressed first: what is typed next may take the offered choices away.
    press_offered_choices(dialog);
    std::vector<QPointer<QQuickItem>> fields;
    each_item(dialog, [&](QQuickItem* i) {
      if (editable(i)) fields.emplace_back(i);
    });
    for (const auto& f : fields) {
      if (!f) continue;
      f->forceActiveFocus(Qt::TabFocusReason);
      turn();
      if (!f || !f->hasActiveFocus()) continue;
      QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
      for (const char* c = kTyped; *c; ++c) QTest::keyClick(window(), *c);
      turn();
    }
    change_choices(dialog);
  }

  // Opened for row B, then for row A and changed, then for row B again: the
  // sheet or dialog holds B's own values, as at first.
  void rows_open_fresh(const QString& prefix, const QString& where) {
    // A table makes its rows' cells between frames: wait for two rows.
    wait_for([&] { return names_starting(prefix).size() >= 2; }, std::chrono::seconds(5));
    const QStringList rows = names_starting(prefix);
    if (rows.size() < 2) return;
    const QString a = rows[0], b = rows[1];
    QQuickItem* before = top_popup();
    const QString in = where + " › " + prefix + "…";
    QQuickItem* dialog = open_row(b, before);
    if (!dialog) {
      faults << in + ": " + b + " opens nothing";
      return;
    }
    check_close_mark(dialog, in);
    const QStringList first = snapshot(dialog);
    close_popups(before);
    dialog = open_row(a, before);
    if (!dialog) {
      faults << in + ": " + a + " opens nothing";
      return;
    }
    change_everything(dialog);
    close_popups(before);
    wait_for([&] {
      QList<FormModel*> forms = app.root->findChildren<FormModel*>();
      forms += window()->findChildren<FormModel*>();
      return std::none_of(forms.begin(), forms.end(), [](FormModel* f) { return f->saving(); });
    });
    dialog = open_row(b, before);
    if (!dialog) {
      faults << in + ": " + b + " opens nothing the second time";
      return;
    }
    const QStringList again = snapshot(dialog);
    close_popups(before);
    rows_walked << prefix;
    if (again == first) return;
    QStringList changed;
    for (qsizetype i = 0; i < std::max(first.size(), again.size()); ++i) {
      const QString was = i < first.size() ? first[i] : QString("—");
      const QString now = i < again.size() ? again[i] : QString("—");
      if (was != now) changed << "    " + now + " (at first " + was + ")";
    }
    faults << in + ": opened for " + b + " after " + a + " was changed, it holds\n" + changed.join('\n');
  }

  // What was typed in a table's search filters its rows, and a page that
  // follows its address keeps it while its dialogs open: the searches are
  // emptied before the rows' own buttons are looked for.
  void clear_table_searches() {
    each_item(app.root, [](QQuickItem* i) {
      if (kit_type(i) == QLatin1String("DashDataTable") && !i->property("query").toString().isEmpty())
        i->setProperty("query", QString());
      // A search box the page's model keeps (the table follows the model).
      if (kit_type(i) == QLatin1String("DashSearchInput") && !i->property("value").toString().isEmpty())
        QMetaObject::invokeMethod(i, "searched", Q_ARG(QString, QString()));
    });
    turn();
  }

  void clear_leave_guards() {
    for (QObject* o : app.root->findChildren<QObject*>())
      if (auto* guard = qobject_cast<LeaveGuard*>(o)) guard->setDirty(false);
  }

  // ---- What was typed kept through a sign-out the service forced ----------------------------

  // Each dialog and sheet is typed into and chosen in, the service forgets
  // every sign-in (as when it restarts), the next read ends the session, the
  // owner signs in again and opens it the same way: every field and choice
  // holds what it did, and a notice says so.
  bool kept = false;
  // Ends the session as the service does, signs in again and comes back to
  // the page (its branch in scope again); false when it could not.
  std::function<bool(const QString& where)> sign_in_again;
  std::vector<std::string> opener_steps;  // the steps before the last of an opener being walked
  int kept_dialogs = 0;  // dialogs opened again with what was typed
  QStringList kept_names;   // those dialogs, as the walk names them
  QStringList untyped;      // dialogs that held nothing other than their opening once typed into
  QStringList not_offered;  // dialogs whose opener the page no longer offers after the sign-in
  QStringList popovers;     // small forms beside their trigger, no dialogs

  QString button_key(QQuickItem* b) const { return b->objectName() + '|' + button_name(b); }

  // A shown, enabled button by its key: the opener's steps first, if any.
  QQuickItem* find_button(const QString& key) {
    for (const std::string& step : opener_steps) {
      if (QString::fromStdString(step).startsWith(QLatin1String("pick:"))) {
        if (!pick_first(QString::fromStdString(step))) return nullptr;
        continue;
      }
      QQuickItem* first = nullptr;
      wait_for([&] {
        first = named(QString::fromStdString(step));
        return first && first->isEnabled();
      });
      if (!first) return nullptr;
      QMetaObject::invokeMethod(first, "clicked");
      turn();
    }
    QQuickItem* hit = nullptr;
    wait_for([&] {
      hit = nullptr;
      each_item(window()->contentItem(), [&](QQuickItem* i) {
        if (!hit && shown(i) && i->isEnabled() && i->metaObject()->indexOfSignal("clicked()") >= 0 && button_key(i) == key)
          hit = i;
      });
      return hit != nullptr;
    });
    return hit;
  }

  bool says_kept_back() const {
    bool found = false;
    each_item(window()->contentItem(), [&](QQuickItem* i) {
      found = found || (shown(i) && i->property("text").toString().contains(kept_back_words));
    });
    return found;
  }
  QString kept_back_words = QStringLiteral("What you typed before you were signed out is back");

  // A field of a secret, which is never kept: a password field, or one its
  // holders name for a PIN, a passcode or a token.
  static bool secret(QQuickItem* field) {
    if (field->inherits("QQuickTextInput") && field->property("echoMode").toInt() != 0) return true;
    int up = 0;
    for (QQuickItem* i = field; i && up < 6; i = i->parentItem(), ++up)
      if (!i->objectName().isEmpty() && names_a_secret(i->objectName().toLatin1().constData())) return true;
    return false;
  }

  // What the fields and choices under `under` hold, in order; a secret's as
  // `opening` had it (it is never kept).
  QStringList kept_snapshot(QQuickItem* under, const QStringList& opening = {}) const {
    QStringList out = snapshot(under);
    qsizetype at = 0;
    each_item(under, [&](QQuickItem* i) {
      if (!editable(i) && !is_select(i)) return;
      if (editable(i) && secret(i) && at < opening.size()) out[at] = opening[at];
      ++at;
    });
    return out;
  }

  // Where two snapshots of one dialog differ, each line as it is now with
  // what it was.
  static QStringList changed_lines(const QStringList& was, const QStringList& now, const char* as) {
    QStringList out;
    for (qsizetype i = 0; i < std::max(was.size(), now.size()); ++i) {
      const QString before = i < was.size() ? was[i] : QString("—");
      const QString after = i < now.size() ? now[i] : QString("—");
      if (before != after) out << "    " + after + " (" + as + ": " + before + ")";
    }
    return out;
  }

  void keeps_typing(QQuickItem* dialog, const QString& in, const std::function<QQuickItem*()>& open_again) {
    settle(dialog);
    const QStringList opening = snapshot(dialog);
    change_everything(dialog);
    // What was typed and chosen, as the fields took it: what the person
    // must find again, whatever the dialog does after.
    const QStringList typed = kept_snapshot(dialog, opening);
    if (typed == opening) {
      // Nothing typed into stands: no field, or none that takes typing.
      untyped << in;
      close_popups();
      return;
    }
    settle(dialog);
    // The dialog settles once more after the typing, as its timer does when
    // a loaded machine runs it late: what was typed stays the person's.
    if (QObject* popup = dialog->parent(); popup && popup->metaObject()->indexOfMethod("settle()") >= 0) {
      QMetaObject::invokeMethod(popup, "settle");
      settle(dialog);
    }
    if (const QStringList settled = kept_snapshot(dialog, opening); settled != typed) {
      faults << in + ": once typed into, it settled and holds\n" + changed_lines(typed, settled, "typed").join('\n');
      close_popups();
      return;
    }
    const QString where = app.shell()->path();
    if (!sign_in_again(where)) {
      faults << in + ": not back on " + where + " after signing in again (at " + app.shell()->location() + ")";
      return;
    }
    QQuickItem* button = open_again();
    if (!button) {
      // What opened it is not offered any more now that the page has read
      // everything (a till already open): nothing to open again.
      not_offered << in;
      return;
    }
    QQuickItem* again = button ? press_for_popup(button, nullptr) : nullptr;
    // What it brings back may open a field's own list for a moment: the
    // dialog is the kit's surface under it.
    wait_for([&] {
      again = top_popup();
      return again && !is_popover(again);
    }, std::chrono::seconds(3));
    if (again && is_popover(again)) again = nullptr;
    if (!again) {
      faults << in + ": does not open again after signing in again";
      return;
    }
    settle(again);
    wait_for([&] { return snapshot(again) == typed && says_kept_back(); }, std::chrono::seconds(5));
    const QStringList back = snapshot(again);
    if (back != typed) {
      faults << in + ": opened again after the sign-in, it holds\n" + changed_lines(typed, back, "typed").join('\n');
    } else if (!says_kept_back()) {
      faults << in + ": what was typed is back, unsaid";
    } else {
      ++kept_dialogs;
      kept_names << in;
    }
    close_popups();
  }

  // A sheet or dialog a row opens, typed into and opened again for the same row.
  void rows_keep_typing(const QString& prefix, const QString& where) {
    wait_for([&] { return !names_starting(prefix).isEmpty(); }, std::chrono::seconds(5));
    const QStringList rows = names_starting(prefix);
    if (rows.isEmpty()) {
      faults << where + ": no row of " + prefix + " to open";
      return;
    }
    const QString row = rows.front();
    QQuickItem* dialog = open_row(row, nullptr);
    if (!dialog) {
      faults << where + " › " + row + ": opens nothing";
      return;
    }
    reached << where + " › " + row;
    rows_walked << prefix;
    keeps_typing(dialog, where + " › " + row, [this, row]() -> QQuickItem* {
      QQuickItem* button = nullptr;
      wait_for([&] {
        button = named(row);
        return button && button->objectName() == row;
      }, std::chrono::seconds(5));
      return button && button->objectName() == row ? button : nullptr;
    });
  }

  void page(const std::string& location) {
    close_popups();
    clear_leave_guards();
    const QString where = QString::fromStdString(location);
    app.shell()->navigate(where);
    if (!wait_for([&] { return app.shell()->location() == where || app.shell()->path() == where; })) {
      faults << where + ": not reached (at " + app.shell()->location() + ")";
      return;
    }
    settle(app.root);
    if (kept) {
      // The dialogs and sheets only: a page's own form keeps its work as a form.
      press_add_buttons(app.root, where, 0);
      clear_table_searches();
      for (const Opener& o : openers()) {
        if (app.shell()->path() != where) break;
        if (where == QLatin1String(o.route) && !o.shows) open_by(o.steps, where);
      }
      for (const RowOpener& o : row_openers()) {
        if (app.shell()->path() != where) break;
        if (where == QLatin1String(o.route)) {
          close_popups();
          rows_keep_typing(QString::fromLatin1(o.prefix), where);
        }
      }
      close_popups();
      return;
    }
    const std::vector<double> shown_before = numbers_under(app.root);
    type_everywhere(app.root, where);
    press_add_buttons(app.root, where, 0);
    clear_table_searches();
    for (const Opener& o : openers()) {
      if (app.shell()->path() != where) break;
      if (where != QLatin1String(o.route)) continue;
      if (!o.shows) open_by(o.steps, where);
      else if (!enter_pass) open_in_place(o, where);
    }
    if (reopen) {
      for (const RowOpener& o : row_openers()) {
        if (app.shell()->path() != where) break;
        if (where == QLatin1String(o.route)) {
          close_popups();
          rows_open_fresh(QString::fromLatin1(o.prefix), where);
        }
      }
    }
    // Last, so that what the page stores does not change what it opens.
    close_popups();
    if (app.shell()->path() == where && !enter_pass) page_saves_what_was_typed(shown_before, where);
  }
};

// The route table's pages, with an id of the demo's own where a page needs one
// (PALVO_WALK_ONLY=<location>[,<location>…]: those pages alone).
std::vector<std::string> locations() {
  std::vector<std::string> out;
  for (const QString& location : qEnvironmentVariable("PALVO_WALK_ONLY").split(u',', Qt::SkipEmptyParts))
    out.push_back(location.toStdString());
  if (!out.empty()) return out;
  for (const auto& [path, route] : shell::flatten_routes(shell::dash_areas())) {
    if (path == "/login") continue;
    if (path == "/menu/items/:itemId") {
      out.push_back("/menu/items/" + mock::MockSeed::menu_item_id("latte"));
    } else if (path == "/menu/combos/:comboId") {
      out.push_back("/menu/combos/new");
      out.push_back("/menu/combos/" + mock::OffersSeed::combo_id("coffee-cookie"));
    } else {
      out.push_back(path);
    }
  }
  return out;
}

void walk_in(const std::string& language) {
  // Nothing may be logged at warning level while the walk types and opens
  // dialogs (a script error, a binding loop), as on the page walk.
  testing::LoggedWarnings warnings;
  auto demo = testing::start_demo_now();
  ASSERT_TRUE(demo);
  mock::DemoService& service = *demo;

  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url(), [&](BootDeps& deps) {
    deps.preferred_languages = [language] { return std::vector<std::string>{language}; };
    deps.locale_name = [language] { return language == "ar" ? std::string("ar_EG") : std::string("en_US"); };
  }));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();

  // A branch in scope: the pages of one branch (bookings, floor, tills) show
  // their fields rather than asking for one.
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());

  Walk walk(app);
  walk.service = &service;
  service.keep_writes(true);
  walk.reopen = language == "en";
  walk.close_word = language == "ar" ? QString::fromUtf8("\u0625\u063a\u0644\u0627\u0642") : QStringLiteral("Close");
  for (ViewModel* m : app.root->findChildren<ViewModel*>()) walk.frame_models.emplace_back(m);
  for (const std::string& location : locations()) walk.page(location);
  std::cout << "fields typed in: " << walk.fields << " (" << walk.refusable << " of figures, phones or e-mails)\n";
  std::cout << "saves pressed: " << walk.saves << ", numbers stored as their boxes showed them: " << walk.saved_typed
            << "\n";
  for (const QString& d : walk.reached) std::cout << "reached: " << d.toStdString() << "\n";
  // The boxes of figures it could not type into, each with why; one no
  // table excuses fails.
  for (const QString& u : walk.unreached) {
    std::cout << "not reached: " << u.toStdString() << "\n";
    if (!Walk::excused(unreached_fields(), u)) walk.faults << u + " (not reached, and no Part keeps it so)";
  }
  EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join('\n').toStdString();
  // The saves reach the service: a walk that stops saving fails rather than
  // passing on nothing stored.
  EXPECT_GT(walk.saved_typed, 0) << "no save stored a number as typed";
  // (A walk of some pages alone reaches what they hold.)
  const bool every_page = qEnvironmentVariableIsEmpty("PALVO_WALK_ONLY");
  for (const char* name : every_page ? must_reach() : std::vector<const char*>{}) {
    EXPECT_TRUE(std::any_of(walk.holders.begin(), walk.holders.end(),
                            [&](const QString& h) { return h.startsWith(QLatin1String(name)); }))
        << "no field of " << name << " was typed in";
  }
  // Each row opener was walked with two rows: a page that stops showing them fails here.
  if (walk.reopen && every_page) {
    for (const RowOpener& o : row_openers())
      EXPECT_TRUE(walk.rows_walked.contains(QLatin1String(o.prefix)))
          << o.route << ": fewer than two rows of " << o.prefix << " to open";
  }
  const QStringList logged = testing::unreviewed(warnings.take());
  EXPECT_TRUE(logged.isEmpty()) << "logged while typing:\n  " << logged.join("\n  ").toStdString();
}

// The dialogs and sheets the kept-typing walk must open, type into and find
// keeping it through the sign-out, as the walk names them (the page, then
// the button or row that opens it), "*" standing for a record's id or a
// person's name.
std::vector<const char*> must_keep() {
  return {
      "/bookings › New booking",
      "/bookings › Booking settings",
      "/customers › Add customer",
      "/menu/items › New item",
      "/menu/items/* › New category",
      "/menu/items/* › New group",
      "/menu/groups › New group",
      "/menu/bases › New base",
      "/menu/bases › Edit",
      "/menu/bases › baseEdit-*",
      "/menu/packaging › New rule",
      "/menu/packaging › Edit",
      "/menu/packaging › ruleEdit-*",
      "/menu/deals › New deal",
      "/discounts › New discount",
      "/inventory/counts › Start count",
      "/inventory/ingredients › New ingredient",
      "/inventory/purchasing › New purchase order",
      "/inventory/transfers › New transfer",
      "/staff/employees › Add employee",
      "/staff/employees › Departments",
      "/staff/employees › Import people",
      "/staff/attendance › Add record",
      "/staff/shifts › New shift",
      "/staff/shifts › Edit",
      "/staff/shifts › shift-edit-*",
      "/staff/team › Add employee",
      "/staff/team › Add pay line",
      "/staff/team › Log expense advance",
      "/staff/schedule › *'s preferences",
      "/staff/schedule › prefs-of-*",
      "/staff/requests › New request",
      "/settings/delivery-zones › New zone",
      "/settings/delivery-zones › zoneEdit-*",
      "/settings/bookings › Edit booking rules",
      "/settings/payment-methods › Add",
      "/settings/payment-methods › Edit",
      "/settings/payment-methods › pm-edit-*",
      "/settings/kitchen-stations › New station",
      "/branches › New",
      "/branches › Edit",
      "/branches › branch-edit-*",
      "/devices › Issue code",
      "/devices › device-edit-*",
      "/access/users › New",
      "/access/users › user-access-*",
      "/access/users › user-edit-*",
      "/access/roles › New role",
      "/access/roles › Rename"
  };
}

// Whether one of `names` is the dialog `pattern` names.
bool names_one_of(const QStringList& names, const char* pattern) {
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
      QString::fromUtf8(pattern), QRegularExpression::UnanchoredWildcardConversion));
  const QRegularExpression whole(QStringLiteral("^(?:%1)$").arg(re.pattern()));
  return std::any_of(names.begin(), names.end(), [&](const QString& n) { return whole.match(n).hasMatch(); });
}

// Every dialog and sheet the walk opens keeps what was typed and chosen in it
// through a sign-out the service forced (it forgot every sign-in, as when it
// restarts): signed in again, the owner opens it the same way and finds it
// there, told so.
TEST(TypingEndToEnd, EveryDialogKeepsWhatWasTypedThroughASignOutTheServiceForced) {
  testing::LoggedWarnings warnings;
  auto demo = testing::start_demo_now();
  ASSERT_TRUE(demo);
  mock::DemoService& service = *demo;
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  const QString branch = app.shell()->branches().front().toMap().value("id").toString();
  app.shell()->setBranch(branch);

  Walk walk(app);
  walk.kept = true;
  walk.service = &service;
  walk.close_word = QStringLiteral("Close");
  for (ViewModel* m : app.root->findChildren<ViewModel*>()) walk.frame_models.emplace_back(m);
  int sign_ins = 0;
  walk.sign_in_again = [&](const QString& where) {
    service.forget_sign_ins();
    // A refresh still under way when pressed is joined, not begun again: no
    // read of it need meet the refusal. Said with the fault, as are the reads
    // still out when the wait ended, so that a late sign-in page names why.
    const bool joined = app.shell()->refreshing();
    app.shell()->refresh();
    if (!wait_for([&] { return app.find("signInPage") != nullptr; })) {
      walk.faults << where + ": the sign-in page did not come once the service forgot the sign-in (" +
                         (joined ? QStringLiteral("a refresh was under way at the press") : QStringLiteral("refreshed")) +
                         QStringLiteral(", %1 reads still out, the refresh %2)")
                             .arg(app.container->read(queryCacheProvider)->reads_in_flight())
                             .arg(app.shell()->refreshing() ? QStringLiteral("still under way") : QStringLiteral("over"));
      return false;
    }
    app.sign_in(kOwner, service.access_code());
    ++sign_ins;
    if (!wait_for([&] { return app.find("signInPage") == nullptr && app.shell() && app.shell()->path() == where; })) {
      walk.faults << where + ": signed in again, the page did not come back (at " + app.shell()->location() +
                         (app.find("signInPage") ? QStringLiteral(", the sign-in page shown)") : QStringLiteral(")"));
      return false;
    }
    // Signing out let go of the branch in scope: the owner picks it again,
    // once the page has come back.
    walk.settle(app.root);
    const auto in_scope = [&] { return app.container->read(scopeProvider).branch_id == branch.toStdString(); };
    for (int tries = 0; tries < 3 && !in_scope(); ++tries) {
      wait_for([&] { return !app.shell()->branches().isEmpty(); });
      app.shell()->setBranch(branch);
      wait_for(in_scope, std::chrono::seconds(5));
      walk.settle(app.root);
    }
    if (!in_scope())
      walk.faults << where + ": signed in again, the branch in scope is not " + branch + " after three choices";
    return in_scope();
  };
  for (const std::string& location : locations()) walk.page(location);
  std::cout << "dialogs kept through a sign-out: " << walk.kept_dialogs << " (" << sign_ins << " sign-ins)\n";
  for (const QString& d : walk.reached) std::cout << "reached: " << d.toStdString() << "\n";
  for (const QString& d : walk.kept_names) std::cout << "kept: " << d.toStdString() << "\n";
  for (const QString& d : walk.not_offered) std::cout << "not offered again after the sign-in: " << d.toStdString() << "\n";
  for (const QString& d : walk.untyped) std::cout << "nothing typed stood in: " << d.toStdString() << "\n";
  for (const QString& d : walk.popovers) std::cout << "a popover, not a dialog: " << d.toStdString() << "\n";
  EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join('\n').toStdString();
  // Each dialog of the list is opened, typed into, opened again and found
  // keeping it: one whose opener is gone after the sign-in, or whose typing
  // did not stand, or that was never reached, fails rather than dropping out.
  for (const char* name : must_keep()) {
    if (names_one_of(walk.kept_names, name)) continue;
    if (names_one_of(walk.not_offered, name)) ADD_FAILURE() << name << ": not offered again after the sign-in";
    else if (names_one_of(walk.untyped, name))
      ADD_FAILURE() << name << ": what was typed in it did not stand (it holds what it opened with)";
    else if (!names_one_of(walk.reached, name)) ADD_FAILURE() << name << ": never opened";
    else ADD_FAILURE() << name << ": did not keep what was typed";
  }
  for (const RowOpener& o : row_openers())
    EXPECT_TRUE(walk.rows_walked.contains(QLatin1String(o.prefix))) << o.route << ": no row of " << o.prefix << " opened";
  const QStringList logged = testing::unreviewed(warnings.take());
  EXPECT_TRUE(logged.isEmpty()) << "logged while walking:\n  " << logged.join("\n  ").toStdString();
}

// Enter in every box of one line of every page and of every dialog its
// buttons open, letters typed first, while the demo service takes no write
// (each refused and kept): a box its program empties once sent, or that
// stands in a form Enter sends, never reads as refusing a key it did not.
TEST(TypingEndToEnd, EnterInEveryBoxOfOneLineLeavesItUnrefused) {
  testing::LoggedWarnings warnings;
  auto demo = testing::start_demo_now();
  ASSERT_TRUE(demo);
  mock::DemoService& service = *demo;
  testing::RunningApp app;
  ASSERT_TRUE(app.boot(service.base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service.access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; })) << app.shell()->location().toStdString();
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());
  service.with_server([](mock::MockServer& s) { s.hold_writes(true); });
  Walk walk(app);
  walk.enter_pass = true;
  walk.close_word = QStringLiteral("Close");
  for (ViewModel* m : app.root->findChildren<ViewModel*>()) walk.frame_models.emplace_back(m);
  for (const std::string& location : locations()) walk.page(location);
  std::cout << "boxes Enter was pressed in: " << walk.entered << "\n";
  EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join('\n').toStdString();
  // A walk that stops reaching the boxes fails rather than passing on none.
  EXPECT_GT(walk.entered, 50);
  const QStringList logged = testing::unreviewed(warnings.take());
  EXPECT_TRUE(logged.isEmpty()) << "logged while pressing Enter:\n  " << logged.join("\n  ").toStdString();
}

TEST(TypingEndToEnd, EveryFieldOfEveryPageKeepsTheFocusInEnglish) { walk_in("en"); }
TEST(TypingEndToEnd, EveryFieldOfEveryPageKeepsTheFocusInArabic) { walk_in("ar"); }

}  // namespace
}  // namespace palvo::app
