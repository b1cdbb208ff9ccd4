#pragma once
// Reading many people at once from a sheet: CSV text (comma separated,
// double-quoted cells, any line ends) or rows a workbook gave, checked row by
// row before anything is sent. A sheet is bounded: at most kMaxRows people
// rows and kMaxCell characters a cell, each refusal with its own message, so a
// huge paste cannot stall the screen. Pure functions.

#include "palvo/app/export/gateways.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::team {

inline constexpr size_t kMaxRows = 5000;
inline constexpr size_t kMaxCell = 200;
// A sheet's header longer than this names its column by its letter instead.
inline constexpr size_t kMaxHeaderName = 40;
// A column's letters as a spreadsheet shows them: 0 is "A", 26 is "AA".
std::string column_letters(size_t index);

using Rows = std::vector<std::vector<std::string>>;

struct NewPerson {
  int row = 0;
  std::string name;
  std::string phone;  // canonical digits
  std::string branch_id;
  std::optional<int64_t> salary_piastres;
};

struct RowError {
  int row = 0;
  // importNoName, importBadPhone, importDuplicatePhone, importNoBranch,
  // importBadSalary, importCellTooLong, importControls, importLineBreak
  std::string reason;
  std::optional<std::string> value;
  // The field whose cell was refused ("name", "phone", "branch", "salary":
  // importControls, importLineBreak); none for a refusal of the row's values.
  std::optional<std::string> field;
};

struct ParsedPeople {
  std::vector<RowError> errors;
  std::vector<NewPerson> people;
  // Set when the sheet as a whole is refused (too many rows, or none under
  // its header): nothing in it is taken.
  std::optional<std::string> refusal;
};

// Splits CSV text; `separator` is the comma for files.
Rows read_csv(const std::string& text, char separator = ',');
// A sheet pasted as text: tab separated when its first line holds a tab and no
// comma (as copied from a spreadsheet), else comma separated.
Rows read_pasted(const std::string& text);
// True for bytes that open a zip archive, as a workbook does.
bool looks_like_xlsx(const QByteArray& bytes);
// A workbook cell as text: none is empty, a whole number has no decimal point.
std::string cell_text(const palvo::json::Value& cell);

// Checks the rows against the branches (id, name); `canonical` gives a phone's
// canonical digits. A cell the import reads is held, as it reads it, to the rule
// the service holds the field it fills to: one line of plain text (no tab, no
// line break of any kind), without the control characters, direction marks and
// invisible spaces a field never keeps (palvo::text::holds_stray_control), so a
// right-to-left override, a bell or a line separator never reaches a name; such
// a row is refused, its field named. Text
// that looks like a formula or markup is a name like any other: it is shown
// and stored as plain text, and the workbook writer writes it as text.
ParsedPeople parse_people(const Rows& rows, const std::vector<std::pair<std::string, std::string>>& branches,
                          const std::function<std::optional<std::string>(const std::string&)>& canonical);
// A workbook's first sheet as rows of cell texts (no rows without a sheet).
Rows rows_of(const std::vector<SheetData>& sheets);

}  // namespace palvo::app::team
