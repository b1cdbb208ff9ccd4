#pragma once
// A walk check for a person tied to one branch (a branch manager, a
// cashier): they may not choose a branch, so no page may ask them to choose
// one, and what a page lists is of their branch alone. Order numbers carry
// their branch's code ("ZM-261229-T1-0040"), and a row of another branch
// names that branch: neither may show.
//
//   checks.push_back(works_in_own_branch(mock::Persona::manager));

#include "page_walk.h"

#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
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
// objectName) whose texts may name other branches, each with its reason.
struct OwnBranchAllowance {
  QString inside;
  const char* why;
};

inline std::vector<OwnBranchAllowance> own_branch_allowances() {
  return {
      // A transfer's route names both ends, and the other end of a transfer
      // of theirs is another branch ("Maadi → Zamalek").
      {QStringLiteral("transfers-table"), "a transfer's route names its other end"},
  };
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
  QStringList others;
  for (const auto& b : mock::seed_branches()) {
    if (&b == own) continue;
    others << QString::fromUtf8(b.name_en) << QString::fromUtf8(b.name_ar);
  }
  const QString code = QString::fromUtf8(own->code);
  return [others, code, allowed = std::move(allowed)](const WalkStop& stop) {
    if (!stop.page) return;
    static const QRegularExpression order_number(QStringLiteral("\\b([A-Z]{2})-[0-9]{6}-T[0-9]+-[0-9]+"));
    QStringList asked, foreign;
    for (const auto& shown : shown_texts(stop.page)) {
      if (asks_for_a_branch(shown.text) && shown.names.value(0) != QLatin1String("fieldLabel"))
        asked.push_back(QStringLiteral("\"%1\" (%2)").arg(shown.text, shown.where));
      for (auto it = order_number.globalMatch(shown.text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) != code) foreign.push_back(QStringLiteral("\"%1\" (%2)").arg(m.captured(0), shown.where));
      }
      const bool allowed_here = std::any_of(allowed.begin(), allowed.end(),
                                            [&](const OwnBranchAllowance& a) { return shown.names.contains(a.inside); });
      if (others.contains(shown.text) && !allowed_here)
        foreign.push_back(QStringLiteral("\"%1\" (%2)").arg(shown.text, shown.where));
    }
    asked.removeDuplicates();
    foreign.removeDuplicates();
    if (!asked.isEmpty())
      ADD_FAILURE() << stop.where() << " asks to choose a branch: " << asked.join(QStringLiteral("; ")).toStdString();
    if (!foreign.isEmpty())
      ADD_FAILURE() << stop.where() << " shows another branch's: " << foreign.join(QStringLiteral("; ")).toStdString();
  };
}

}  // namespace palvo::app::testing
