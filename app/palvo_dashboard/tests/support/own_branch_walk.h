#pragma once
// A walk check for a person tied to one branch (a branch manager, a
// cashier): they may not choose a branch, so no page may ask them to choose
// one, and what a page lists is of their branch alone. Order numbers carry
// their branch's code ("ZM-261229-T1-0040"), and a row of another branch
// names that branch: neither may show.
//
//   checks.push_back(works_in_own_branch(mock::Persona::manager));
//   checks.push_back(opens_rows_in_own_branch(app, mock::Persona::manager));

#include "page_walk.h"
#include "press_walk.h"

#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::testing {

// The seed branch a persona is tied to; none for one who sees every branch.
inline const mock::SeedBranch* own_seed_branch(mock::Persona persona) {
  const auto pinned = mock::persona_branch_ids(persona);
  if (!pinned || pinned->size() != 1) return nullptr;
  const std::vector<std::pair<const char*, const std::string*>> ids = {
      {"heliopolis", &mock::SeedIds::heliopolis()},
      {"maadi", &mock::SeedIds::maadi()},
      {"new-cairo", &mock::SeedIds::new_cairo()},
      {"zamalek", &mock::SeedIds::zamalek()}};
  for (const auto& [key, id] : ids) {
    if (*id != pinned->front()) continue;
    for (const auto& b : mock::seed_branches()) {
      if (std::string(b.key) == key) return &b;
    }
  }
  return nullptr;
}

// A page's invitation to choose a branch, in either language.
inline bool asks_for_a_branch(const QString& text) {
  static const QRegularExpression asks(
      QStringLiteral("^(Choose a branch|Pick a branch)|^(اختر فرعًا|اختر الفرع|اختار فرع)"));
  return asks.match(text).hasMatch();
}

// Where another branch's name is the person's own business: items (by
// objectName) whose texts may name other branches and their order numbers,
// each with its reason.
struct OwnBranchAllowance {
  QString inside;
  const char* why;
};

inline std::vector<OwnBranchAllowance> own_branch_allowances() {
  return {
      // A transfer's route names both ends, and the other end of a transfer
      // of theirs is another branch ("Maadi → Zamalek").
      {QStringLiteral("transfers-table"), "a transfer's route names its other end"},
      // A customer's history is the organisation's: the customer sheet's
      // recent orders and the member's ledger list every branch, each row
      // naming its branch (and another branch's order is not offered to open).
      {QStringLiteral("customerOrders"), "a customer's recent orders are of every branch"},
      {QStringLiteral("memberLedger"), "a member's ledger is of every branch"},
  };
}

// What under `root` is not of the person's own branch: texts asking to
// choose a branch, and another branch's order numbers and names. A stock
// report's organisation-wide scope is offered to everyone: it sums the
// organisation's figures without naming another branch.
inline void own_branch_problems(QQuickItem* root, const QStringList& others, const QString& code,
                                const std::vector<OwnBranchAllowance>& allowed, QStringList& asked,
                                QStringList& foreign) {
  static const QRegularExpression order_number(QStringLiteral("\\b([A-Z]{2})-[0-9]{6}-T[0-9]+-[0-9]+"));
  for (const auto& shown : shown_texts(root)) {
    if (asks_for_a_branch(shown.text) && shown.names.value(0) != QLatin1String("fieldLabel"))
      asked.push_back(QStringLiteral("\"%1\" (%2)").arg(shown.text, shown.where));
    const bool allowed_here = std::any_of(allowed.begin(), allowed.end(),
                                          [&](const OwnBranchAllowance& a) { return shown.names.contains(a.inside); });
    for (auto it = order_number.globalMatch(shown.text); it.hasNext() && !allowed_here;) {
      const auto m = it.next();
      if (m.captured(1) != code) foreign.push_back(QStringLiteral("\"%1\" (%2)").arg(m.captured(0), shown.where));
    }
    if (others.contains(shown.text) && !allowed_here)
      foreign.push_back(QStringLiteral("\"%1\" (%2)").arg(shown.text, shown.where));
  }
  asked.removeDuplicates();
  foreign.removeDuplicates();
}

// The names of the branches other than the person's own, in both languages.
inline QStringList other_branch_names(const mock::SeedBranch* own) {
  QStringList others;
  for (const auto& b : mock::seed_branches()) {
    if (&b == own) continue;
    others << QString::fromUtf8(b.name_en) << QString::fromUtf8(b.name_ar);
  }
  return others;
}

// On every stop: no text asks to choose a branch (a field's own label, which
// names the field above the branch it shows, aside), no order number is
// another branch's, and no text is another branch's name alone (a row's
// branch column) outside the allowances. Passes any stop for a person who
// sees every branch.
inline WalkCheck works_in_own_branch(mock::Persona persona,
                                     std::vector<OwnBranchAllowance> allowed = own_branch_allowances()) {
  const mock::SeedBranch* own = own_seed_branch(persona);
  if (own == nullptr) return [](const WalkStop&) {};
  const QStringList others = other_branch_names(own);
  const QString code = QString::fromUtf8(own->code);
  return [others, code, allowed = std::move(allowed)](const WalkStop& stop) {
    if (!stop.page) return;
    QStringList asked, foreign;
    own_branch_problems(stop.page, others, code, allowed, asked, foreign);
    if (!asked.isEmpty())
      ADD_FAILURE() << stop.where() << " asks to choose a branch: " << asked.join(QStringLiteral("; ")).toStdString();
    if (!foreign.isEmpty())
      ADD_FAILURE() << stop.where() << " shows another branch's: " << foreign.join(QStringLiteral("; ")).toStdString();
  };
}

// The pages whose rows open a sheet of a record the person may see, and
// how many of their first rows the check opens (a record's other branches
// show only on some of them): each of those rows must open its sheet, so a
// page whose rows stop opening fails the check rather than quieting it.
inline const std::vector<std::pair<std::string, int>>& pages_with_sheets() {
  static const std::vector<std::pair<std::string, int>> pages = {
      {"/customers", 6}, {"/orders", 2}, {"/tills", 2}, {"/staff/employees", 3}};
  return pages;
}

// On the pages whose rows open a sheet (customers, orders, tills,
// employees): each of the first rows opened, as a person presses it, shows
// in its sheet nothing of another branch (the same test as the pages'), and
// closes on Escape. Passes any stop for a person who sees every branch.
// `sheet_check`, when given, judges each sheet a row opens as a stop of its
// own: what the sheet shows against what its reads answered.
inline WalkCheck opens_rows_in_own_branch(RunningApp& app, mock::Persona persona,
                                          std::vector<OwnBranchAllowance> allowed = own_branch_allowances(),
                                          WalkCheck sheet_check = {}) {
  const mock::SeedBranch* own = own_seed_branch(persona);
  if (own == nullptr) return [](const WalkStop&) {};
  const QStringList others = other_branch_names(own);
  const QString code = QString::fromUtf8(own->code);
  return [&app, others, code, allowed = std::move(allowed), sheet_check](const WalkStop& stop) {
    using namespace press_detail;
    QQuickWindow* w = app.harness.window();
    if (!stop.page || !w || !stop.tab.isEmpty()) return;
    // A page the walk came to with a query (a filter of its own in the address) is the same page.
    const std::string path = QString::fromStdString(stop.location).section(u'?', 0, 0).toStdString();
    const auto page = std::find_if(pages_with_sheets().begin(), pages_with_sheets().end(),
                                   [&](const auto& p) { return p.first == path; });
    if (page == pages_with_sheets().end()) return;
    const size_t base = panels(w).size();
    const auto opened = [&] { return panels(w).size() > base; };
    const auto shut = [&] { return panels(w).size() <= base; };
    const QString location = app.shell()->location();
    int sheets = 0;
    for (int row = 0; row < page->second; ++row) {
      QPointer<QQuickItem> cell;
      const auto find_cell = [&] {
        QPointer<QQuickItem> before;
        walk_detail::each_shown(stop.page, [&](QQuickItem* item) {
          if (cell || !item->inherits("palvo::kit::DashTableCellItem") || !walk_detail::shown(item)) return;
          if (item->property("logicalColumn").toInt() != 0) return;
          if (item->property("shownRow").toInt() == row - 1) before = item;
          if (item->property("shownRow").toInt() != row) return;
          // A row below the fold, or under the table's scroll bar, is scrolled to first.
          if (!pressable(item)) bring_into_sight(item);
          if (pressable(item)) cell = item;
        });
        // A table inside a page's scrolling view makes only the rows the view
        // shows: the row after one just brought to the view's foot is not made
        // until the page scrolls on, by a row past the one before it.
        if (!cell && before) bring_into_sight(before, 24 + 2 * before->height());
        return cell != nullptr;
      };
      // The rows may still be drawn in when the page has settled (a list made
      // in steps, or made again once the last row's sheet has shut): each row
      // is given the same while, which a sanitizer build on a loaded machine needs.
      if (!soon(find_cell)) {
        // What stands where the row's first cell would be pressed, if it is there at all.
        std::string seen = "no such row shown";
        walk_detail::each_shown(stop.page, [&](QQuickItem* item) {
          if (!item->inherits("palvo::kit::DashTableCellItem") || item->property("shownRow").toInt() != row ||
              item->property("logicalColumn").toInt() != 0)
            return;
          seen = "its cell is there but takes no press" + met_at(w, centre_of(item));
        });
        ADD_FAILURE() << stop.where() << ": no row " << row + 1 << " to press, of the " << page->second
                      << " whose sheets are looked at (" << seen << ")";
        break;
      }
      press(w, settled_centre(cell));
      // A row opens its sheet in the overlay, or the record's own page.
      const auto moved = [&] { return app.shell()->location() != location; };
      if (!soon([&] { return opened() || moved(); })) {
        ADD_FAILURE() << stop.where() << ", row " << row + 1 << ": a press on it opens nothing";
        continue;
      }
      ++sheets;
      // What the sheet reads comes in after it opens: it is judged once its
      // sections' waits have ended and no read of it is in flight (another
      // branch's records would come with the last one), however long a
      // loaded machine or a sanitizer build keeps it at work.
      const bool loaded = app.wait_on_work([&] {
        QTest::qWait(50);
        // Laid out too: a loaded machine leaves the sheet's columns unplaced
        // (no height yet) for a while after its reads have come.
        if (app.reading() || QQuickTest::qIsPolishScheduled(w)) return false;
        if (moved()) return waiting_indicators(w->contentItem()).isEmpty();
        for (QQuickItem* panel : panels(w))
          if (!waiting_indicators(panel).isEmpty()) return false;
        return true;
      }, std::chrono::seconds(10));
      if (!loaded) {
        QStringList waiting;
        for (QQuickItem* panel : panels(w)) waiting += waiting_indicators(panel);
        ADD_FAILURE() << stop.where() << ", row " << row + 1 << "'s sheet never finished loading, so it is not judged: "
                      << waiting.join(QStringLiteral("; ")).toStdString();
      }
      if (loaded && sheet_check) {
        WalkStop sheet = stop;
        sheet.location = stop.location + ", row " + std::to_string(row + 1) + "'s sheet";
        // The sheet itself among what opened with it (the dimmed layer under it):
        // the panel that holds the most.
        const auto open = panels(w);
        const auto size_of = [](QQuickItem* root) {
          int n = 0;
          walk_detail::each_shown(root, [&](QQuickItem*) { ++n; });
          return n;
        };
        int most = 0;
        for (size_t i = base; i < open.size(); ++i)
          if (const int n = size_of(open[i]); n > most) {
            most = n;
            sheet.page = open[i];
          }
        if (sheet.page != stop.page) sheet_check(sheet);
      }
      QStringList asked, foreign;
      if (loaded && moved()) own_branch_problems(w->contentItem(), others, code, allowed, asked, foreign);
      if (loaded)
        for (QQuickItem* panel : panels(w)) own_branch_problems(panel, others, code, allowed, asked, foreign);
      if (!asked.isEmpty())
        ADD_FAILURE() << stop.where() << ", row " << row + 1 << "'s sheet asks to choose a branch: "
                      << asked.join(QStringLiteral("; ")).toStdString();
      if (!foreign.isEmpty())
        ADD_FAILURE() << stop.where() << ", row " << row + 1 << "'s sheet shows another branch's: "
                      << foreign.join(QStringLiteral("; ")).toStdString();
      for (int i = 0; i < 3 && !shut(); ++i) {
        QTest::keyClick(w, Qt::Key_Escape);
        soon(shut, std::chrono::seconds(2));
      }
      if (app.shell()->location() != location) {
        app.shell()->navigate(location);
        soon([&] { return app.shell()->location() == location; });
      }
    }
    std::cout << "[own branch] " << stop.where() << ": " << sheets << " sheets opened\n";
  };
}

}  // namespace palvo::app::testing
