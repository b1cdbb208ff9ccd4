#include "people_sheet.h"
#include "palvo/numbers.h"

#include "../shared/team_trim.h"
#include "palvo/app/format/number.h"
#include "palvo/app/team/team_text.h"
#include "palvo/utf8.h"
#include "palvo/text.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace palvo::app::team {

namespace {

size_t import_code_points(const std::string& s) {
  return utf8::length(s);
}

std::string import_lower(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const std::vector<std::vector<std::string>>& aliases() {
  static const std::vector<std::vector<std::string>> a = {
      {"name", "full name", "employee", "الاسم", "اسم الموظف"},
      {"whatsapp", "phone", "mobile", "whatsapp number", "رقم الواتساب", "الموبايل", "الهاتف", "رقم الهاتف"},
      {"branch", "الفرع"},
      {"salary", "monthly salary", "الراتب", "المرتب"}};
  return a;
}

}  // namespace

Rows read_csv(const std::string& input, char separator) {
  std::string text = input;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = text.substr(3);
  Rows rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cell += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      row.push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n' || c == '\r') {
      row.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(row));
      row.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cell += c;
    }
  }
  if (!cell.empty() || !row.empty()) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

Rows read_pasted(const std::string& text) {
  const std::string first = text.substr(0, text.find_first_of("\r\n"));
  const char sep = first.find('\t') != std::string::npos && first.find(',') == std::string::npos ? '\t' : ',';
  return read_csv(text, sep);
}

bool looks_like_xlsx(const QByteArray& bytes) {
  return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4;
}

std::string cell_text(const palvo::json::Value& cell) {
  if (cell.is_null()) return "";
  if (cell.is_string()) return cell.text();
  if (cell.is_bool()) return cell.as_bool() ? "true" : "false";
  if (cell.is_number()) {
    const double v = cell.as_double().value_or(0);
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 1e21) {
      const std::string buf = palvo::numbers::fixed_text(v, 0);
      return buf;
    }
    // From 10^21 on, the shortest text that reads back as the same number
    // takes an exponent ("1e+308"), as a number's own text does: written out
    // whole, a huge salary was refused as a cell longer than any the import
    // takes, rather than as no salary.
    if (std::isfinite(v) && std::fabs(v) >= 1e21) {
      char buf[32];
      const auto written = std::to_chars(buf, buf + sizeof buf, v);
      return std::string(buf, written.ptr);
    }
    // Below it, the shortest text that reads back as the same number, never an exponent.
    if (std::isfinite(v)) return plain_decimal(v);
  }
  return palvo::json::write(cell);
}

Rows rows_of(const std::vector<SheetData>& sheets) {
  Rows rows;
  if (sheets.empty()) return rows;
  for (const auto& r : sheets.front().rows) {
    std::vector<std::string> row;
    row.reserve(r.size());
    for (const auto& cell : r) row.push_back(cell_text(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string column_letters(size_t index) {
  // A, B, … Z, AA, AB, … as a spreadsheet names its columns.
  std::string out;
  for (size_t n = index + 1; n > 0; n = (n - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
  return out;
}

ParsedPeople parse_people(const Rows& rows, const std::vector<std::pair<std::string, std::string>>& branches,
                          const std::function<std::optional<std::string>(const std::string&)>& canonical) {
  ParsedPeople out;
  if (rows.empty()) {
    out.refusal = "importNoRows";
    return out;
  }
  // A sheet past the limit is refused whole rather than cut: a silent cut would drop people.
  size_t data_rows = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    bool blank = true;
    for (const auto& c : rows[i]) blank = blank && trim(c).empty();
    if (!blank) ++data_rows;
  }
  if (data_rows > kMaxRows) {
    out.refusal = "importTooManyRows";
    return out;
  }
  if (data_rows == 0) {
    out.refusal = "importNoRows";
    return out;
  }
  int columns[4] = {-1, -1, -1, -1};
  for (size_t f = 0; f < 4; ++f) {
    for (size_t c = 0; c < rows[0].size(); ++c) {
      const std::string h = import_lower(trim(rows[0][c]));
      bool hit = false;
      for (const auto& a : aliases()[f]) hit = hit || h == a;
      if (hit) {
        columns[f] = static_cast<int>(c);
        break;
      }
    }
  }
  std::map<std::string, std::string> by_name;
  for (const auto& [id, name] : branches) by_name[import_lower(trim(name))] = id;
  const std::optional<std::string> default_branch =
      branches.size() == 1 ? std::optional<std::string>(branches.front().first) : std::nullopt;
  std::set<std::string> taken;
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& r = rows[i];
    const int number = static_cast<int>(i) + 1;
    bool blank = true;
    for (const auto& c : r) blank = blank && trim(c).empty();
    if (blank) continue;
    auto cell = [&](int field) -> std::string {
      const int col = columns[field];
      if (col < 0 || static_cast<size_t>(col) >= r.size()) return "";
      return trim(r[static_cast<size_t>(col)]);
    };
    const std::string name = cell(0), phone = cell(1), branch = cell(2), salary = cell(3);
    auto refuse = [&](const char* reason, std::optional<std::string> value) {
      out.errors.push_back({number, reason, std::move(value), std::nullopt});
    };
    // The first cell too long is named: by its field when the import reads
    // it, else by the sheet's own header of its column (its letter when the
    // header is blank or itself long), so that it can be found in the sheet.
    static constexpr const char* kFields[4] = {"name", "phone", "branch", "salary"};
    std::optional<size_t> too_long;
    for (size_t c = 0; c < r.size() && !too_long; ++c)
      if (import_code_points(r[c]) > kMaxCell) too_long = c;
    if (too_long) {
      std::optional<std::string> field;
      for (size_t f = 0; f < 4 && !field; ++f)
        if (columns[f] == static_cast<int>(*too_long)) field = kFields[f];
      std::string header = *too_long < rows[0].size() ? trim(rows[0][*too_long]) : std::string();
      if (header.empty() || import_code_points(header) > kMaxHeaderName ||
          palvo::text::holds_stray_control(header, false))
        header = column_letters(*too_long);
      out.errors.push_back({number, "importCellTooLong", std::move(header), std::move(field)});
      continue;
    }
    // The cells the import reads, as it reads them (without the blanks around
    // them), held to the one-line rule the service holds every name to: the
    // first that breaks it is named by its field, and said for what it holds
    // (a line break, or a character no field keeps).
    const std::string cells[4] = {name, phone, branch, salary};
    std::optional<size_t> stray;
    for (size_t f = 0; f < 4 && !stray; ++f)
      if (palvo::text::holds_stray_control(cells[f], false)) stray = f;
    if (stray) {
      const std::string& c = cells[*stray];
      const bool controls = palvo::text::holds_stray_control(c, true) || c.find('\t') != std::string::npos;
      out.errors.push_back({number, controls ? "importControls" : "importLineBreak", std::nullopt,
                            std::string(kFields[*stray])});
      continue;
    }
    if (name.empty()) {
      refuse("importNoName", std::nullopt);
      continue;
    }
    const auto canon = phone.empty() ? std::nullopt : canonical(phone);
    if (!canon) {
      refuse("importBadPhone", phone);
      continue;
    }
    if (taken.count(*canon)) {
      refuse("importDuplicatePhone", phone);
      continue;
    }
    std::optional<std::string> branch_id;
    if (branch.empty()) {
      branch_id = default_branch;
    } else if (auto it = by_name.find(import_lower(branch)); it != by_name.end()) {
      branch_id = it->second;
    }
    if (!branch_id) {
      refuse("importNoBranch", branch);
      continue;
    }
    std::optional<int64_t> piastres;
    std::string digits;
    for (char c : salary)
      if (c != ',') digits += c;
    if (!digits.empty()) {
      const std::string t = trim(digits);
      // Pounds read whatever the locale, whose piastres a 64-bit count holds
      // (past it the amount would wrap to a negative one), and at least one
      // piastre: a fraction of a piastre is no salary.
      const auto v = palvo::numbers::read_real(t);
      if (v && *v > 0) piastres = palvo::numbers::to_piastres(*v);
      if (!piastres || *piastres <= 0) {
        refuse("importBadSalary", salary);
        continue;
      }
    }
    taken.insert(*canon);
    out.people.push_back({number, name, *canon, *branch_id, piastres});
  }
  return out;
}

}  // namespace palvo::app::team
