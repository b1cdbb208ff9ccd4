#pragma once
// What both people-import fuzz targets check of the rows a sheet gave:
// whatever the sheet, the check answers, a sheet refused whole takes nobody,
// every error names a row of the sheet, and every person taken has a name,
// a phone held by no one else taken, one of the branches and, when a salary
// was given, a salary above zero; no name holds a character a field of one line never keeps.

#include <cstdlib>
#include <set>

#include "import/people_sheet.h"
#include "palvo/text.h"
#include "palvo/domain/ids.h"

namespace palvo::app::team::fuzz {

inline void check_people(const Rows& rows) {
  static const std::vector<std::pair<std::string, std::string>> branches = {{"b1", "Zamalek"}, {"b2", "Maadi"}};
  const ParsedPeople p = parse_people(rows, branches, [](const std::string& phone) {
    return palvo::rules::phone_canonical(phone);  // the native rule the program runs
  });
  if (p.refusal && (!p.people.empty() || !p.errors.empty())) std::abort();
  for (const auto& e : p.errors) {
    if (e.row < 2 || static_cast<size_t>(e.row) > rows.size() || e.reason.empty()) std::abort();
  }
  std::set<std::string> phones;
  for (const auto& person : p.people) {
    if (person.row < 2 || static_cast<size_t>(person.row) > rows.size()) std::abort();
    if (person.name.empty() || person.phone.empty() || !phones.insert(person.phone).second) std::abort();
    if (palvo::text::holds_stray_control(person.name, false)) std::abort();
    if (person.branch_id != "b1" && person.branch_id != "b2") std::abort();
    if (person.salary_piastres && *person.salary_piastres <= 0) std::abort();
  }
}

}  // namespace palvo::app::team::fuzz
