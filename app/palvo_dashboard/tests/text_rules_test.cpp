// The rules every text of the program keeps, read from the checkout's
// sources (PALVO_SOURCE_DIR) of App, the native core and the host; test
// folders and the tests-only sample area are left out.
//
// - Text is cut by characters. A text's start is never taken by bytes or
//   UTF-16 units (`substr(0, n)`, `left(n)`, `truncate(n)`, JavaScript's
//   `substring(0, n)`...), which ends an Arabic name in half a letter or an
//   emoji in half a pair: the cut goes through the one helper, palvo/utf8.h
//   (palvo/app/format/text_cut.h for a QString, KitLogic.cutText in QML). No
//   hand-made walk over UTF-8 bytes counts or cuts beside it.
// - Numbers are written exactly. No floating value goes through a stream's
//   `<<`, `std::to_string`, `QString::number` or `QString::arg` with their
//   six digits, nor a printf "%g": 1,234,567.89 would read "1.23457e+06".
// - Text from outside is plain. A QML Text, Label or TextEdit that shows
//   anything but a translated literal says `textFormat: Text.PlainText` (Qt
//   reads a text that looks like markup as rich text otherwise).
//
// A use that keeps a rule in a way the test cannot see is reviewed below,
// with why; an entry that no longer matches anything fails too, so the lists
// stay what they say.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path source_dir() {
  const char* dir = std::getenv("PALVO_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(PALVO_SOURCE_DIR_FALLBACK);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

enum class Lang { Cpp, Qml };

// The source with its comments blanked and its string literals' contents
// replaced by '_' (the quotes kept), so a pattern never matches inside either
// and offsets and lines stay where they were.
std::string code_only(const std::string& text, Lang lang) {
  std::string out = text;
  const size_t n = text.size();
  const auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  const auto fill = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k)
      if (out[k] != '\n') out[k] = '_';
  };
  char last = 0;  // the last character of code, for telling a regular expression from a division
  for (size_t i = 0; i < n;) {
    const char c = text[i];
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      blank(i, end == std::string::npos ? n : end);
      i = end == std::string::npos ? n : end;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? n : end + 2;
      blank(i, stop);
      i = stop;
      continue;
    }
    if (lang == Lang::Cpp && c == 'R' && i + 1 < n && text[i + 1] == '"' &&
        (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
      const size_t open = text.find('(', i + 2);
      if (open != std::string::npos) {
        const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
        const size_t end = text.find(close, open);
        const size_t stop = end == std::string::npos ? n : end + close.size();
        fill(i + 2, stop - 1);
        i = stop;
        last = '"';
        continue;
      }
    }
    const bool digit_separator =
        c == '\'' && lang == Lang::Cpp && i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) != 0;
    const bool regex =
        lang == Lang::Qml && c == '/' && std::string_view("(,=:[!&|?{};").find(last) != std::string_view::npos;
    if ((c == '"' || (c == '\'' && !digit_separator) || (lang == Lang::Qml && c == '`') || regex)) {
      size_t k = i + 1;
      bool in_class = false;
      while (k < n && (text[k] != c || (regex && in_class))) {
        if (text[k] == '\\')
          ++k;
        else if (regex && text[k] == '[')
          in_class = true;
        else if (regex && text[k] == ']')
          in_class = false;
        else if (text[k] == '\n' && c != '`')
          break;  // an unclosed quote ends with its line
        ++k;
      }
      fill(i + 1, k);
      i = k + 1;
      last = '"';
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) last = c;
    ++i;
  }
  return out;
}

struct Source {
  std::string file;  // relative to the checkout
  std::string text;  // as written
  std::string code;  // code_only of the text
};

// Every file under the roots with one of the extensions; test folders and
// the tests-only sample area left out.
const std::vector<Source>& sources(Lang lang) {
  static std::map<Lang, std::vector<Source>> cache;
  auto& out = cache[lang];
  if (!out.empty()) return out;
  const std::set<std::string> extensions =
      lang == Lang::Cpp ? std::set<std::string>{".cpp", ".h"} : std::set<std::string>{".qml", ".js"};
  for (const char* root : {"app", "core", "host"}) {
    const fs::path top = source_dir() / root;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = it->path().filename().string();
      if (it->is_directory() && (name == "tests" || name == "dashboard_sample")) {
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file() || !extensions.contains(it->path().extension().string())) continue;
      std::string text = read_file(it->path());
      std::string code = code_only(text, lang);
      out.push_back({fs::relative(it->path(), source_dir()).generic_string(), std::move(text), std::move(code)});
    }
  }
  std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.file < b.file; });
  return out;
}

int line_of(const std::string& text, size_t pos) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

std::string squeezed(std::string_view s) {
  std::string out;
  bool space = false;
  for (const char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

bool word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The arguments of the call whose "(" is just before `open`, split at the
// top-level commas, and where the call ends (just past its ")").
struct Call {
  std::vector<std::string> args;
  size_t end = 0;
};
Call call_at(const std::string& code, size_t open) {
  Call call;
  std::string current;
  int depth = 0;
  for (size_t i = open; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) {
        call.args.push_back(squeezed(current));
        call.end = i + 1;
        break;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      call.args.push_back(squeezed(current));
      current.clear();
      continue;
    }
    current += c;
  }
  if (call.args.size() == 1 && call.args[0].empty()) call.args.clear();
  return call;
}

// Where the expression whose member is called at `dot` begins: names, "::",
// ".", "->", "*" and whole bracketed parts, read backwards.
size_t receiver_start(const std::string& code, size_t dot) {
  size_t i = dot;
  while (i > 0) {
    const char c = code[i - 1];
    if (word_char(c) || c == '.' || c == ':' || c == '"') {
      --i;
    } else if (c == '>' && i >= 2 && code[i - 2] == '-') {
      i -= 2;
    } else if (c == ')' || c == ']') {
      const char open = c == ')' ? '(' : '[';
      int depth = 0;
      size_t k = i - 1;
      for (;; --k) {
        if (code[k] == c) ++depth;
        if (code[k] == open && --depth == 0) break;
        if (k == 0) return 0;
      }
      i = k;
    } else {
      break;
    }
  }
  return i;
}

std::string_view trimmed_end(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool ends_with_any(std::string_view s, std::initializer_list<std::string_view> ends) {
  return std::any_of(ends.begin(), ends.end(), [&](std::string_view e) { return s.ends_with(e); });
}

bool starts_with_any(std::string_view s, std::initializer_list<std::string_view> starts) {
  return std::any_of(starts.begin(), starts.end(), [&](std::string_view e) { return s.starts_with(e); });
}

// Every place `name(` is called in `code` with `name` a whole word; the
// offset of the name.
std::vector<size_t> calls_of(const std::string& code, std::string_view name) {
  std::vector<size_t> out;
  for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
    if (at > 0 && word_char(code[at - 1])) continue;
    size_t k = at + name.size();
    while (k < code.size() && code[k] == ' ') ++k;
    if (k < code.size() && code[k] == '(') out.push_back(at);
  }
  return out;
}

// A reviewed use: the file, the use as written (white space squeezed) and why
// it keeps the rule.
struct Reviewed {
  const char* file;
  const char* use;
  const char* why;
};

// Uses the rule refuses that no reviewed entry names, and reviewed entries
// that match nothing any more.
struct Verdict {
  std::vector<std::string> refused;
  std::vector<std::string> stale;
};

Verdict judge(const std::vector<std::pair<std::string, std::string>>& found_at, const std::vector<std::string>& where,
              const std::vector<Reviewed>& reviewed) {
  Verdict v;
  std::vector<bool> used(reviewed.size(), false);
  for (size_t i = 0; i < found_at.size(); ++i) {
    bool ok = false;
    for (size_t r = 0; r < reviewed.size(); ++r) {
      if (found_at[i].first == reviewed[r].file && found_at[i].second == reviewed[r].use) {
        ok = true;
        used[r] = true;
      }
    }
    if (!ok) v.refused.push_back(where[i] + ": " + found_at[i].second);
  }
  for (size_t r = 0; r < reviewed.size(); ++r) {
    if (!used[r]) v.stale.push_back(std::string(reviewed[r].file) + ": " + reviewed[r].use);
  }
  return v;
}

std::string listed(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

// ---- Text is cut by characters ----------------------------------------------

constexpr std::string_view kSearches[] = {
    "find",    "rfind",       "find_first_of", "find_last_of", "find_first_not_of", "find_last_not_of",
    "indexOf", "lastIndexOf", "npos",          "search"};

bool mentions_search(std::string_view s) {
  for (const auto name : kSearches) {
    for (size_t at = s.find(name); at != std::string_view::npos; at = s.find(name, at + 1)) {
      const bool start = at == 0 || !word_char(s[at - 1]);
      const bool end = at + name.size() >= s.size() || !word_char(s[at + name.size()]);
      if (start && end) return true;
    }
  }
  return false;
}

std::set<std::string> words_of(std::string_view s) {
  std::set<std::string> out;
  for (size_t i = 0; i < s.size();) {
    if (word_char(s[i]) && !std::isdigit(static_cast<unsigned char>(s[i]))) {
      size_t k = i;
      while (k < s.size() && word_char(s[k])) ++k;
      out.insert(std::string(s.substr(i, k - i)));
      i = k;
    } else {
      ++i;
    }
  }
  return out;
}

// Names given the result of a search in this source ("const auto at =
// s.find(':')"): a cut at such a place falls between two characters, since a
// UTF-8 (or UTF-16) sequence never holds the start of another.
std::set<std::string> searched_names(const std::string& code, Lang lang) {
  std::set<std::string> out;
  // C++ and JavaScript give a name its value with "="; a QML property with ":".
  const char* gives = lang == Lang::Qml ? "=:" : "=";
  for (const auto name : kSearches) {
    for (const size_t at : calls_of(code, name)) {
      size_t start = code.find_last_of(";{}", at);
      start = start == std::string::npos ? 0 : start + 1;
      const std::string statement = code.substr(start, at - start);
      // The names on the left of a single "=" (or a "," of several declarations).
      for (size_t eq = statement.find_first_of(gives); eq != std::string::npos;
           eq = statement.find_first_of(gives, eq + 1)) {
        if ((eq + 1 < statement.size() && (statement[eq + 1] == '=' || statement[eq + 1] == ':')) ||
            (eq > 0 && std::string_view("=!<>:").find(statement[eq - 1]) != std::string_view::npos))
          continue;
        size_t k = eq;
        while (k > 0 && std::isspace(static_cast<unsigned char>(statement[k - 1]))) --k;
        size_t b = k;
        while (b > 0 && word_char(statement[b - 1])) --b;
        if (b < k) out.insert(statement.substr(b, k - b));
      }
    }
  }
  return out;
}

struct Cut {
  std::string file, where, use;
};

// The calls that take a text's start or end by a count of bytes or UTF-16
// units: substr(0, n), mid(0, n), sliced(0, n), left(n), first(n),
// truncate(n), chopped(n), chop(n), right(n), last(n); for QML substring(0,
// n), substr(0, n) and slice(0, n). A cut at a searched place, a cut that is
// only compared or read as a number shows no text and passes.
std::vector<Cut> cuts(Lang lang) {
  const std::vector<std::string_view> two_args = lang == Lang::Cpp
                                                     ? std::vector<std::string_view>{"substr", "mid", "sliced"}
                                                     : std::vector<std::string_view>{"substring", "substr", "slice"};
  const std::vector<std::string_view> one_arg =
      lang == Lang::Cpp ? std::vector<std::string_view>{"left", "first", "truncate", "chopped", "chop", "right", "last"}
                        : std::vector<std::string_view>{};
  std::vector<Cut> out;
  for (const auto& src : sources(lang)) {
    const std::string& code = src.code;
    const std::set<std::string> searched = searched_names(code, lang);
    const auto scan = [&](std::string_view name, bool two) {
      for (const size_t at : calls_of(code, name)) {
        if (at == 0 || (code[at - 1] != '.' && !(code[at - 1] == '>' && at >= 2 && code[at - 2] == '-'))) continue;
        const size_t dot = code[at - 1] == '.' ? at - 1 : at - 2;
        const Call call = call_at(code, code.find('(', at) + 1);
        std::string length;
        if (two) {
          if (call.args.size() != 2 || call.args[0] != "0") continue;
          length = call.args[1];
        } else {
          if (call.args.size() != 1) continue;
          length = call.args[0];
        }
        const std::set<std::string> names = words_of(length);
        if (mentions_search(length) ||
            std::any_of(names.begin(), names.end(), [&](const std::string& w) { return searched.contains(w); }))
          continue;
        const size_t start = receiver_start(code, dot);
        const std::string_view before = trimmed_end(std::string_view(code).substr(0, start));
        std::string_view after = std::string_view(code).substr(call.end);
        while (!after.empty() && std::isspace(static_cast<unsigned char>(after.front()))) after.remove_prefix(1);
        // Compared with a prefix or read as a number: nothing of it is shown.
        if (starts_with_any(after, {"==", "!=", ".toInt(", ".toUInt(", ".toLongLong(", ".toDouble("}) ||
            ends_with_any(before, {"==", "!=", "stoi(", "stol(", "stoll(", "stoul(", "stod(", "atoi(", "parseInt("}))
          continue;
        const std::string use = squeezed(std::string_view(code).substr(start, call.end - start));
        out.push_back({src.file, src.file + ":" + std::to_string(line_of(code, at)), use});
      }
    };
    for (const auto name : two_args) scan(name, true);
    for (const auto name : one_arg) scan(name, false);
  }
  return out;
}

// Fixed-width parts of texts that are ASCII by their format: the cut cannot
// fall inside a character, and no person's text is cut.
constexpr const char* kWireDate = "the date part (yyyy-mm-dd) of an ASCII wire date or date-time";
constexpr const char* kWireMonth = "the year or year-month of an ASCII wire date";
constexpr const char* kWireTime = "hours and minutes (HH:mm) of an ASCII wire time of day";
constexpr const char* kShortId = "the first characters of an ASCII identifier, shown as its short reference";
constexpr const char* kHex = "a group of hexadecimal digits";
constexpr const char* kDigits = "ASCII digits of a number being written or read";
constexpr const char* kAsciiCode = "a code made of ASCII letters and digits only";

const std::vector<Reviewed>& reviewed_cuts() {
  static const std::vector<Reviewed> list = {
      {"app/bridge/src/wire.cpp", "held_.first(reinterpret_cast<const void*>(static_cast<uintptr_t>(held_.second)))",
       "calls the function held in a pair's first member; no text"},
      {"app/dashboard_admin/src/devices/devices_model.cpp", "code.substr(0, 4)", kAsciiCode},
      {"app/dashboard_admin/src/mock/src/roles_mock.cpp", "id.substr(0, 6)", kShortId},
      {"app/dashboard_catalog_menu/src/mock/src/menu_seed.cpp", "digest.substr(0, 8)", kHex},
      {"app/dashboard_catalog_offers/src/mock/src/combos_mock.cpp", "t->substr(0, 5)", kWireTime},
      {"app/dashboard_catalog_offers/src/mock/src/deals_mock.cpp", "t->substr(0, 5)", kWireTime},
      {"app/dashboard_kit/src/kit_forms.cpp", "lines.mid(0, limits.rows)", "the first rows of a list of lines"},
      {"app/dashboard_reports/fuzz/chat_frames_fuzz.cpp", "whole.substr(0, cut)",
       "a received frame split at any byte, as the network splits it, to feed the joiner both pieces"},
      {"app/dashboard_team/src/mock/src/request_filing_mock.cpp", "t->substr(0, 5)", kWireTime},
      {"app/dashboard_team/src/mock/src/team_scope.cpp", "created->substr(0, 10)", kWireDate},
      {"app/dashboard_team/src/payroll/payroll_expenses.cpp", "day.substr(0, 7)", kWireMonth},
      {"core/palvo-core/http/src/http_client.cpp", "url.substr(0, 8)", "compared with \"https://\", ASCII case folded"},
      {"app/dashboard_core/catalog/src/menu_text.cpp", "text.substr(0, end)",
       "the digits of a number literal read so far (end counts ASCII digits, a sign and a point)"},
      {"app/dashboard_core/format/src/number.cpp", "digits.substr(0, static_cast<size_t>(keep))", kDigits},
      {"app/dashboard_core/format/src/number.cpp", "digits.substr(0, static_cast<size_t>(exponent))", kDigits},
      {"app/dashboard_kit/src/kit_inputs.cpp", "fraction.substr(0, static_cast<size_t>(places()))", kDigits},
      {"app/dashboard_core/format/src/zone.cpp", "p->fraction.substr(0, 6)", "up to six digits of a second's fraction"},
      {"app/dashboard_core/i18n/src/translator.cpp", "prefix.substr(0, prefix.size() - 1)",
       "drops the \".\" that ends a key prefix"},
      {"app/dashboard_inventory/src/mock/src/inv_handlers.cpp", "out.substr(0, 64)",
       "a slug made of a-z, 0-9 and \"_\" only"},
      {"app/dashboard_inventory/src/shared/stock_rules.cpp", "id.substr(0, id.size() / 2)", kShortId},
      {"app/dashboard_inventory/src/shared/stock_rules.cpp", "id.substr(0, 8)", kShortId},
      {"app/dashboard_inventory/src/stock/purchasing_models.cpp", "id.substr(0, std::min<size_t>(8, id.size()))",
       kShortId},
      {"app/dashboard_kit/src/kit_forms.cpp", "text.chop(1)", "drops the ASCII \"0\" just checked at its end"},
      {"app/dashboard_kit/src/kit_forms.cpp", "bytes.left(16)", "the first bytes of a file, for its type; no text"},
      {"app/dashboard_kit/src/kit_inputs.cpp", "s.chop(1)", "drops the ASCII point a pattern just found at its end"},
      {"app/dashboard_kit/src/number_readers.cpp", "t.left(from)", "the ASCII sign just checked at its start"},
      {"app/dashboard_people/src/customers_models.cpp", "id.substr(0, 8)", kShortId},
      {"app/dashboard_people/src/customers_models.cpp", "out.chop(1)", "drops the ASCII \"?\" just checked at its end"},
      {"app/dashboard_reports/src/legal/legal_model.cpp",
       "e.order_id.substr(0, std::min<size_t>(8, e.order_id.size()))", kShortId},
      {"app/dashboard_reports/src/loyalty_inventory_staff/discipline_model.cpp",
       "iso.substr(0, std::min<size_t>(10, iso.size()))", kWireDate},
      {"app/dashboard_reports/src/operations/ops_sheets.cpp", "o.id.substr(0, 8)", kShortId},
      {"app/dashboard_reports/src/shared/report_helpers.cpp", "text.substr(0, d.bytes)",
       "one whole code point as decoded (or a stray byte kept as it stood), never part of one"},
      {"app/dashboard_reports/src/staff_pool_bundles/bundles_model.cpp",
       "iso.substr(0, std::min<size_t>(10, iso.size()))", kWireDate},
      {"app/dashboard_reports/src/staff_pool_bundles/staff_pool_model.cpp",
       "iso.substr(0, std::min<size_t>(10, iso.size()))", kWireDate},
      {"app/dashboard_reports/src/talira/talira_blocks.cpp", "text.substr(0, std::min<size_t>(10, text.size()))",
       kWireDate},
      {"app/dashboard_sell/src/mock/src/orders_mock.cpp", "id.substr(0, 6)", kShortId},
      {"app/dashboard_settings/src/delivery/delivery_models.cpp", "t->substr(0, 5)", kWireTime},
      {"app/dashboard_settings/src/integrations/handoff.cpp", "folded.left(40)",
       "a slug made of a-z, 0-9 and \"-\" only by the step before"},
      {"app/dashboard_team/src/approvals/approvals_helpers.h", "t.substr(0, 5)", kWireTime},
      {"app/dashboard_team/src/attendance/attendance_data.cpp", "time.substr(0, 5)", kWireTime},
      {"app/dashboard_team/src/payroll/payroll_logic.cpp", "today.substr(0, 7)", kWireMonth},
      {"app/dashboard_team/src/payroll/payroll_logic.cpp", "period->end_date.substr(0, 7)", kWireMonth},
      {"app/dashboard_team/src/payroll/payroll_logic.cpp", "month.substr(0, 7)", kWireMonth},
      {"app/dashboard_team/src/payrules/rules_form.cpp", "time.substr(0, 5)", kWireTime},
      {"app/dashboard_team/src/payrules/rules_page_model.cpp", "t.substr(0, 5)", kWireTime},
      {"app/dashboard_team/src/mock/src/payroll_mock.cpp", "end.substr(0, 4)", kWireMonth},
      {"app/dashboard_team/src/schedule/day_editor_model.cpp", "t.substr(0, std::min<size_t>(5, t.size()))", kWireTime},
      {"app/dashboard_team/src/schedule/day_editor_model.cpp", "date.left(10)", kWireDate},
      {"app/dashboard_team/src/schedule/schedule_data.cpp", "date.substr(0, std::min<size_t>(8, date.size()))",
       "the year-month and dash of an ASCII wire date"},
      {"app/dashboard_team/src/schedule/schedule_data.cpp", "t.substr(0, std::min<size_t>(5, t.size()))", kWireTime},
      {"app/dashboard_team/src/schedule/schedule_page_model.cpp", "date.left(10)", kWireDate},
      {"app/dashboard_team/src/setup/setup_wizard_model.cpp", "t.substr(0, 5)", kWireTime},
      {"app/dashboard_team/src/shared/time_range.cpp", "t.substr(0, std::min<size_t>(5, t.size()))", kWireTime},
      {"app/dashboard_team/src/setup/team_setup.cpp", "t.substr(0, 5)", kWireTime},
      {"app/dashboard_team/src/shifts/shift_form.cpp", "text.substr(0, 5)", kWireTime},
      {"app/demo_service/demo_service.cpp", "raw.substr(0, 4)", "a group of an ASCII access code"},
      {"core/domain/records/src/call_frame.cpp", "iso.substr(0, 10)", kWireDate},
      {"core/foundation/src/text.cpp", "hex.substr(0, 8)", kHex},
      {"core/palvo-core/core/src/secret_store.cpp", "text::hex_lower(random_key()).substr(0, 16)", kHex},
      {"core/palvo-core/http/src/derive.cpp", "std::string_view(text).substr(0, 10)", kWireDate},
      {"core/palvo-core/ledger/src/local.cpp", "t.substr(0, 19)", "the date and time of an ASCII wire date-time"},
      {"core/palvo-core/ledger/src/local.cpp", "frac.substr(0, keep)", "digits of a second's fraction"},
      {"core/palvo-core/queue/src/drain.cpp", "std::string_view(key).substr(0, key.size() - 1)",
       "drops the ASCII \"*\" that ends a key pattern"},
      {"core/palvo-core/queue/src/envelope.cpp", "hex.substr(0, 8)", kHex},
      {"core/palvo-core/sync/src/assets.cpp", "header.substr(0, 100)",
       "a tar header's name field, 100 bytes wide by the format, read as text after"},
      {"core/palvo-core/sync/src/realtime.cpp",
       "chunk.substr(0, kMaxErrorBody - std::min(kMaxErrorBody, error_body.size()))",
       "the first 64 KiB of a refused stream's error body, for a diagnostic line; never shown"},
      {"core/palvo-core/workbook/src/writer.cpp", "side.substr(0, digit)",
       "the part of a formula's cell reference before its row number, read as ASCII column letters or refused"},
  };
  return list;
}

const std::vector<Reviewed>& reviewed_qml_cuts() {
  static const std::vector<Reviewed> list = {
      {"app/dashboard_reports/src/qml/OpsTableSheet.qml", "sheet.figures.slice(0, 2)", "a list of figures, not a text"},
      {"app/dashboard_reports/src/qml/StaffDisciplinePage.qml", "departments.heights.slice(0, count)",
       "a list of heights, not a text"},
      {"app/dashboard_reports/src/qml/TillSalesTab.qml", "model.ranking.slice(0, 20)", "a list of rows, not a text"},
      {"app/dashboard_sell/src/qml/TillReportPanel.qml", "report.sections.slice(0, 1)",
       "a list of sections, not a text"},
      {"app/dashboard_team/src/attendance/AttendanceDateTimeField.qml", "(value.split(\"_\")[1] || \"\").slice(0, 5)",
       kWireTime},
      {"app/dashboard_team/src/qml/TeamDateField.qml", "field.value.substring(0, 10)", kWireDate},
  };
  return list;
}

TEST(TextRules, TextIsCutByCharactersThroughTheOneHelper) {
  std::vector<std::pair<std::string, std::string>> found;
  std::vector<std::string> where;
  for (const auto& c : cuts(Lang::Cpp)) {
    found.emplace_back(c.file, c.use);
    where.push_back(c.where);
  }
  // The walk reached the code it guards: the helper's own cut is found.
  ASSERT_TRUE(std::any_of(found.begin(), found.end(), [](const auto& f) {
    return f.first == "core/foundation/src/utf8.cpp";
  })) << "the helper's own cuts were not seen";
  // The helper itself cuts only at the places it has found between characters.
  std::vector<std::pair<std::string, std::string>> outside;
  std::vector<std::string> outside_where;
  for (size_t i = 0; i < found.size(); ++i) {
    if (found[i].first == "core/foundation/src/utf8.cpp") continue;
    outside.push_back(found[i]);
    outside_where.push_back(where[i]);
  }
  const Verdict v = judge(outside, outside_where, reviewed_cuts());
  EXPECT_TRUE(v.refused.empty()) << "cut by bytes or UTF-16 units; cut through palvo/utf8.h or text_cut.h, or review:"
                                 << listed(v.refused);
  EXPECT_TRUE(v.stale.empty()) << "reviewed cuts that are no longer there:" << listed(v.stale);
}

TEST(TextRules, QmlCutsTextThroughTheKit) {
  std::vector<std::pair<std::string, std::string>> found;
  std::vector<std::string> where;
  for (const auto& c : cuts(Lang::Qml)) {
    found.emplace_back(c.file, c.use);
    where.push_back(c.where);
  }
  const Verdict v = judge(found, where, reviewed_qml_cuts());
  EXPECT_TRUE(v.refused.empty()) << "JavaScript counts UTF-16 units: cut with KitLogic.cutText, or review:"
                                 << listed(v.refused);
  EXPECT_TRUE(v.stale.empty()) << "reviewed cuts that are no longer there:" << listed(v.stale);
}

// A byte-by-byte walk over UTF-8 ("(c & 0xC0) != 0x80") outside the helper is
// a counter or a cut of its own; the readers that decode code points to look
// at them are reviewed.
TEST(TextRules, NoHandMadeUtf8WalkBesideTheHelper) {
  const std::vector<Reviewed> reviewed = {
      {"app/dashboard_api/src/api_model.cpp", "", "decodes a reply's text to replace malformed sequences"},
      {"app/dashboard_api/src/mock/src/phone.cpp", "", "decodes code points to find the digits of a phone number"},
      {"app/dashboard_admin/src/mock/src/roles_mock.cpp", "",
       "turns each non-ASCII character of a name into \"_\" of a role key, as the demo's rule says"},
      {"core/domain/ids/src/ids.cpp", "", "decodes code points to find the digits of a phone number"},
      {"core/domain/rules/src/rules_common.cpp", "", "decodes code points to trim Unicode white space"},
      {"core/foundation/src/json.cpp", "", "the JSON reader's own decoding of strings"},
      {"core/foundation/src/text.cpp", "", "decodes code points to find control characters and direction marks"},
      {"core/foundation/src/utf8.cpp", "", "the helper itself"},
      {"core/palvo-core/http/src/derive.cpp", "", "refuses a date whose tenth byte continues a character"},
      {"core/palvo-core/ledger/src/ledger.cpp", "", "keeps a date's ten ASCII bytes only when they end a character"},
      {"core/palvo-core/workbook/src/utf8.cpp", "", "the workbook readers' decoding to code points"},
      {"core/palvo-core/workbook/src/writer.cpp", "", "drops a colour's alpha only on a character boundary"},
  };
  std::vector<std::pair<std::string, std::string>> found;
  std::vector<std::string> where;
  for (const auto& src : sources(Lang::Cpp)) {
    std::string lower = src.code;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::set<std::string> seen;
    for (const char* walk : {"0xc0) != 0x80", "0xc0) == 0x80"}) {
      for (size_t at = lower.find(walk); at != std::string::npos; at = lower.find(walk, at + 1)) {
        if (!seen.insert(src.file).second) continue;
        found.emplace_back(src.file, "");
        where.push_back(src.file + ":" + std::to_string(line_of(src.code, at)));
      }
    }
  }
  const Verdict v = judge(found, where, reviewed);
  EXPECT_TRUE(v.refused.empty()) << "count and cut with palvo/utf8.h:" << listed(v.refused);
  EXPECT_TRUE(v.stale.empty()) << "reviewed walks that are no longer there:" << listed(v.stale);
}

// ---- Numbers are written exactly ---------------------------------------------

bool digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A literal such as 0.5, .5, 1e-6 or 2.f (not 12 nor a name with digits).
bool has_floating_literal(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (!digit(s[i]) && !(s[i] == '.' && i + 1 < s.size() && digit(s[i + 1]))) continue;
    if (i > 0 && (word_char(s[i - 1]) || s[i - 1] == '.')) {
      while (i < s.size() && (word_char(s[i]) || s[i] == '.')) ++i;
      continue;
    }
    size_t k = i;
    bool floating = false;
    if (s[k] == '0' && k + 1 < s.size() && (s[k + 1] == 'x' || s[k + 1] == 'X')) {
      while (k < s.size() && word_char(s[k])) ++k;
      i = k;
      continue;
    }
    while (k < s.size() && (digit(s[k]) || s[k] == '\'')) ++k;
    if (k < s.size() && s[k] == '.') {
      floating = true;
      ++k;
      while (k < s.size() && digit(s[k])) ++k;
    }
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E') && k + 1 < s.size() &&
        (digit(s[k + 1]) || ((s[k + 1] == '-' || s[k + 1] == '+') && k + 2 < s.size() && digit(s[k + 2]))))
      floating = true;
    if (floating) return true;
    i = k;
  }
  return false;
}

// The names declared in `code` with one of the types ("double x", "const
// float& y", "std::optional<double> z").
std::set<std::string> declared(const std::string& code, std::initializer_list<std::string_view> types) {
  std::set<std::string> out;
  for (const auto type : types) {
    for (size_t at = code.find(type); at != std::string::npos; at = code.find(type, at + 1)) {
      if ((at > 0 && word_char(code[at - 1])) || (at + type.size() < code.size() && word_char(code[at + type.size()])))
        continue;
      size_t k = at + type.size();
      while (k < code.size() &&
             (std::isspace(static_cast<unsigned char>(code[k])) || code[k] == '>' || code[k] == '&' || code[k] == '*'))
        ++k;
      size_t e = k;
      while (e < code.size() && word_char(code[e])) ++e;
      if (e == k) continue;
      size_t after = e;
      while (after < code.size() && code[after] == ' ') ++after;
      // A declaration, not a function's return type.
      if (after < code.size() && code[after] == '(') continue;
      out.insert(code.substr(k, e - k));
    }
  }
  return out;
}

const std::initializer_list<std::string_view> kFloating = {"double", "float"};
const std::initializer_list<std::string_view> kIntegral = {"int",       "int64_t", "int32_t",  "uint64_t",  "uint32_t",
                                                           "size_t",    "long",    "qint64",   "qsizetype", "unsigned",
                                                           "qlonglong", "int16_t", "uint16_t", "uint8_t",   "char"};

// Names of members declared floating in some header of the program and
// integral in none.
const std::set<std::string>& floating_members() {
  static const std::set<std::string> names = [] {
    std::set<std::string> f, i;
    for (const auto& src : sources(Lang::Cpp)) {
      if (!src.file.ends_with(".h")) continue;
      f.merge(declared(src.code, kFloating));
      i.merge(declared(src.code, kIntegral));
    }
    std::set<std::string> out;
    std::set_difference(f.begin(), f.end(), i.begin(), i.end(), std::inserter(out, out.end()));
    return out;
  }();
  return names;
}

// Whether an argument is a floating value as far as its text shows: a
// floating literal, a floating cast or a call that gives one, or a name
// declared floating (here, or as a member in a header) and not integral.
bool floating_value(std::string_view arg, const std::set<std::string>& locals) {
  const std::string a = squeezed(arg);
  if (a.empty()) return false;
  if (starts_with_any(
          a, {"static_cast<int", "static_cast<long", "static_cast<unsigned", "static_cast<size_t", "static_cast<qint",
              "static_cast<qsizetype", "static_cast<uint", "std::llround(", "std::lround(", "llround(", "lround("}))
    return false;
  if (a.ends_with(".size()") || a.ends_with(".count()") || a.ends_with(".length()")) return false;
  if (has_floating_literal(a)) return true;
  for (const std::string_view call :
       {"static_cast<double>", "static_cast<float>", "double(", "std::round(", "std::floor(", "std::ceil(",
        "std::trunc(", "std::fabs(", "std::pow(", "std::sqrt(", "std::fmod(", "std::hypot(", "std::log", "std::exp(",
        "toDouble(", "as_double(", "toFloat("}) {
    if (a.find(call) != std::string::npos) return true;
  }
  // A name, maybe through "*", "->", "." and value()/value_or(...).
  std::string name = a;
  if (name.starts_with("*")) name.erase(0, 1);
  for (const std::string_view tail : {".value()", "->value()"}) {
    if (name.ends_with(tail)) name.erase(name.size() - tail.size());
  }
  if (const size_t v = name.find(".value_or("); v != std::string::npos && name.ends_with(")")) name.erase(v);
  if (!std::all_of(name.begin(), name.end(), [](char c) { return word_char(c) || c == '.' || c == '>' || c == '-'; }))
    return false;
  const size_t cut = std::max(name.rfind('.') == std::string::npos ? 0 : name.rfind('.') + 1,
                              name.rfind("->") == std::string::npos ? 0 : name.rfind("->") + 2);
  const std::string last = name.substr(cut);
  if (cut == 0) return locals.contains(last);
  return floating_members().contains(last);
}

// The string streams a source writes into, by name.
std::set<std::string> string_streams(const std::string& code) {
  std::set<std::string> out;
  for (const std::string_view type : {"std::ostringstream", "std::stringstream", "QTextStream"}) {
    for (size_t at = code.find(type); at != std::string::npos; at = code.find(type, at + 1)) {
      size_t k = at + type.size();
      while (k < code.size() && code[k] == ' ') ++k;
      size_t e = k;
      while (e < code.size() && word_char(code[e])) ++e;
      if (e > k) out.insert(code.substr(k, e - k));
    }
  }
  return out;
}

// The operands of a "<<" chain that starts after `from`, up to its ";".
std::vector<std::string> shifted(const std::string& code, size_t from) {
  std::vector<std::string> out;
  const size_t end = code.find(';', from);
  const std::string chain = code.substr(from, end == std::string::npos ? std::string::npos : end - from);
  int depth = 0;
  std::string current;
  for (size_t i = 0; i < chain.size(); ++i) {
    const char c = chain[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    if (depth == 0 && c == '<' && i + 1 < chain.size() && chain[i + 1] == '<') {
      if (!squeezed(current).empty()) out.push_back(squeezed(current));
      current.clear();
      ++i;
      continue;
    }
    current += c;
  }
  if (!squeezed(current).empty()) out.push_back(squeezed(current));
  return out;
}

// The printf conversions of a format literal that write a floating value in
// a form of their own choosing: %g, %e and %a in any precision, %f without one.
bool loose_float_conversion(std::string_view literal) {
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] != '%') continue;
    size_t k = i + 1;
    if (k < literal.size() && literal[k] == '%') {
      i = k;
      continue;
    }
    while (k < literal.size() && std::string_view("-+ #0").find(literal[k]) != std::string_view::npos) ++k;
    while (k < literal.size() && (digit(literal[k]) || literal[k] == '*')) ++k;
    bool precision = false;
    if (k < literal.size() && literal[k] == '.') {
      precision = true;
      ++k;
      while (k < literal.size() && (digit(literal[k]) || literal[k] == '*')) ++k;
    }
    while (k < literal.size() && std::string_view("hlLqjzt").find(literal[k]) != std::string_view::npos) ++k;
    if (k >= literal.size()) break;
    const char conv = literal[k];
    if (std::string_view("gGeEaA").find(conv) != std::string_view::npos) return true;
    if ((conv == 'f' || conv == 'F') && !precision) return true;
    i = k;
  }
  return false;
}

struct NumberUse {
  std::string file, where, use;
};

std::vector<NumberUse> loose_numbers() {
  std::vector<NumberUse> out;
  for (const auto& src : sources(Lang::Cpp)) {
    const std::string& code = src.code;
    std::set<std::string> locals = declared(code, kFloating);
    for (const auto& n : declared(code, kIntegral)) locals.erase(n);
    const auto add = [&](size_t at, size_t end) {
      out.push_back({src.file, src.file + ":" + std::to_string(line_of(code, at)),
                     squeezed(std::string_view(code).substr(at, end - at))});
    };
    for (const size_t at : calls_of(code, "to_string")) {
      const Call call = call_at(code, code.find('(', at) + 1);
      if (call.args.size() == 1 && floating_value(call.args[0], locals)) add(at, call.end);
    }
    for (const size_t at : calls_of(code, "number")) {
      if (at < 9 || code.compare(at - 9, 9, "QString::") != 0) continue;
      const size_t open = code.find('(', at) + 1;
      const Call call = call_at(code, open);
      // No format (six significant digits), or one that may write an exponent.
      const Call raw = call_at(src.text, open);
      const bool loose =
          call.args.size() == 1 ||
          (raw.args.size() >= 2 && std::set<std::string>{"'g'", "'G'", "'e'", "'E'"}.contains(raw.args[1]));
      if (loose && !call.args.empty() && floating_value(call.args[0], locals)) add(at - 9, call.end);
    }
    for (const size_t at : calls_of(code, "arg")) {
      if (at == 0 || code[at - 1] != '.') continue;
      const Call call = call_at(code, code.find('(', at) + 1);
      if (!call.args.empty() && call.args.size() <= 2 && floating_value(call.args[0], locals)) add(at - 1, call.end);
    }
    for (const auto& stream : string_streams(code)) {
      for (size_t at = code.find(stream); at != std::string::npos; at = code.find(stream, at + 1)) {
        if ((at > 0 && word_char(code[at - 1])) || word_char(code[at + stream.size()])) continue;
        size_t k = at + stream.size();
        while (k < code.size() && code[k] == ' ') ++k;
        if (code.compare(k, 2, "<<") != 0) continue;
        for (const auto& operand : shifted(code, k)) {
          if (floating_value(operand, locals)) {
            out.push_back({src.file, src.file + ":" + std::to_string(line_of(code, at)), stream + " << " + operand});
          }
        }
      }
    }
    for (const std::string_view printf : {"snprintf", "sprintf", "printf", "fprintf"}) {
      for (const size_t at : calls_of(code, printf)) {
        const size_t open = code.find('(', at) + 1;
        const size_t quote = code.find('"', open);
        const size_t close = quote == std::string::npos ? quote : code.find('"', quote + 1);
        if (close == std::string::npos || code.find(';', open) < quote) continue;
        if (loose_float_conversion(std::string_view(src.text).substr(quote + 1, close - quote - 1))) {
          out.push_back({src.file, src.file + ":" + std::to_string(line_of(code, at)),
                         std::string(printf) + " \"" + src.text.substr(quote + 1, close - quote - 1) + "\""});
        }
      }
    }
  }
  return out;
}

const std::vector<Reviewed>& reviewed_numbers() {
  static const std::vector<Reviewed> list = {
      {"app/dashboard_core/export/src/export_builder.cpp", "to_string(x)",
       "the int64_t alternative of a cell, in a branch of its own (the double one goes through js_number_text)"},
      {"app/dashboard_core/sales/src/booking_status.cpp", "out << r.left", "a rectangle printed for a test's message"},
      {"app/dashboard_core/sales/src/booking_status.cpp", "out << r.top", "a rectangle printed for a test's message"},
      {"app/dashboard_settings/src/delivery/delivery_models.cpp", "QString::number(z.fee)",
       "a fee in integer piastres (the record's int64_t), shown only without a formatter"},
      {"app/design_system/src/glyphs.cpp", "QString::number(v, '_', QLocale::FloatingPointShortest)",
       "the shortest digits of a glyph's path numbers, read by the path parser; never shown"},
  };
  return list;
}

TEST(TextRules, NumbersAreWrittenExactly) {
  std::vector<std::pair<std::string, std::string>> found;
  std::vector<std::string> where;
  for (const auto& n : loose_numbers()) {
    found.emplace_back(n.file, n.use);
    where.push_back(n.where);
  }
  const Verdict v = judge(found, where, reviewed_numbers());
  EXPECT_TRUE(v.refused.empty()) << "a floating value in six digits or an exponent; write it with plain_decimal "
                                    "(palvo/app/format/number.h), or review:"
                                 << listed(v.refused);
  EXPECT_TRUE(v.stale.empty()) << "reviewed number texts that are no longer there:" << listed(v.stale);
}

// The reader itself: what it takes for floating and what not.
TEST(TextRules, TheNumberReaderTellsFloatingFromIntegral) {
  const std::set<std::string> locals = {"ratio"};
  for (const char* floating :
       {"0.5", "x * 1e-6", "static_cast<double>(n) / 100", "ratio", "*ratio", "ratio.value_or(0)", "std::round(x)"}) {
    EXPECT_TRUE(floating_value(floating, locals)) << floating;
  }
  for (const char* integral :
       {"n", "12", "rows.size()", "static_cast<int64_t>(ratio)", "std::llround(x * 100)", "v1", "0x1F", "1'000"}) {
    EXPECT_FALSE(floating_value(integral, locals)) << integral;
  }
  EXPECT_TRUE(loose_float_conversion("%g"));
  EXPECT_TRUE(loose_float_conversion("%.*g"));
  EXPECT_TRUE(loose_float_conversion("x=%f"));
  EXPECT_FALSE(loose_float_conversion("%.2f %d %s 100%%"));
}

// ---- Text from outside is plain -----------------------------------------------

// A text binding that is a translated literal or a plain literal (or a choice
// between such): the program's own words, never markup from outside.
bool translated_literal(std::string e) {
  e = squeezed(e);
  while (e.size() >= 2 && e.front() == '(' && e.back() == ')') {
    // Only when the parentheses enclose the whole.
    int depth = 0;
    bool whole = true;
    for (size_t i = 0; i + 1 < e.size(); ++i) {
      if (e[i] == '(') ++depth;
      if (e[i] == ')' && --depth == 0) whole = false;
    }
    if (!whole) break;
    e = squeezed(e.substr(1, e.size() - 2));
  }
  const auto quoted = [](std::string_view s) {
    return s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front() &&
           std::all_of(s.begin() + 1, s.end() - 1, [](char c) { return c == '_'; });
  };
  if (quoted(e)) return true;
  // A translation of a literal key (or of a choice between such), with no
  // default text and nothing filled in.
  for (const std::string_view call : {"Tr.lang.t(", "Kit.lang.text("}) {
    if (!e.starts_with(call) || !e.ends_with(")")) continue;
    const Call c = call_at(e, call.size());
    if (c.end != e.size() || c.args.empty()) continue;
    const bool bare = (c.args.size() < 2 || c.args[1] == "\"\"") && (c.args.size() < 3 || c.args[2] == "{}");
    if (bare && c.args.size() <= 3 && translated_literal(c.args[0])) return true;
  }
  // condition ? a : b
  int depth = 0;
  for (size_t i = 0; i < e.size(); ++i) {
    const char c = e[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    if (depth == 0 && c == '?' && (i + 1 >= e.size() || (e[i + 1] != '?' && e[i + 1] != '.'))) {
      int nested = 0, d = 0;
      for (size_t k = i + 1; k < e.size(); ++k) {
        const char ck = e[k];
        if (ck == '(' || ck == '[' || ck == '{') ++d;
        if (ck == ')' || ck == ']' || ck == '}') --d;
        if (d != 0) continue;
        if (ck == '?') ++nested;
        if (ck == ':') {
          if (nested-- > 0) continue;
          return translated_literal(e.substr(i + 1, k - i - 1)) && translated_literal(e.substr(k + 1));
        }
      }
      return false;
    }
  }
  return false;
}

struct TextElement {
  std::string file, where, type;
  bool root = false;
  bool plain_by_default = false;
  std::optional<std::string> text;    // the text binding
  std::optional<std::string> format;  // the textFormat binding
};

// The value bound to `name` at the element's own level (nested elements and
// blocks blanked as "{}"), up to the end of its line or its ";".
std::optional<std::string> binding(const std::string& own, std::string_view name) {
  for (size_t at = own.find(name); at != std::string::npos; at = own.find(name, at + 1)) {
    if (at > 0 && (word_char(own[at - 1]) || own[at - 1] == '.')) continue;
    size_t k = at + name.size();
    while (k < own.size() && own[k] == ' ') ++k;
    if (k >= own.size() || own[k] != ':') continue;
    // The statement starts a line or follows "{" or ";".
    size_t b = at;
    while (b > 0 && (own[b - 1] == ' ' || own[b - 1] == '\t')) --b;
    if (b > 0 && own[b - 1] != '\n' && own[b - 1] != ';' && own[b - 1] != '{') continue;
    std::string value;
    int depth = 0;
    for (size_t i = k + 1; i < own.size(); ++i) {
      const char c = own[i];
      if (c == '(' || c == '[') ++depth;
      if (c == ')' || c == ']') --depth;
      if (depth <= 0 && (c == '\n' || c == ';')) break;
      value += c;
    }
    value = squeezed(value);
    // An expression that goes on to the next line is no literal.
    if (!value.empty() && std::string_view("+?:(,&|").find(value.back()) != std::string_view::npos) value += " …";
    return value;
  }
  return std::nullopt;
}

std::vector<TextElement> text_elements() {
  std::vector<TextElement> out;
  for (const auto& src : sources(Lang::Qml)) {
    if (!src.file.ends_with(".qml")) continue;
    const std::string& code = src.code;
    size_t first_element = std::string::npos;
    for (size_t i = 0; i < code.size(); ++i) {
      if (code[i] != '{') continue;
      // The type before the brace: a name, maybe qualified by an import's alias.
      size_t e = i;
      while (e > 0 && code[e - 1] == ' ') --e;
      size_t b = e;
      while (b > 0 && (word_char(code[b - 1]) || code[b - 1] == '.')) --b;
      const std::string type = code.substr(b, e - b);
      if (type.empty() || !std::isupper(static_cast<unsigned char>(type[0]))) continue;
      if (first_element == std::string::npos) first_element = i;
      const std::string base = type.substr(type.rfind('.') == std::string::npos ? 0 : type.rfind('.') + 1);
      // The design system's own texts are plain unless told otherwise.
      const bool plain_by_default = base == "PalvoFitText" || base == "PalvoClippedText";
      if (base != "Text" && base != "Label" && base != "TextEdit" && base != "TextArea" && !plain_by_default) continue;
      // The element's own level: its nested elements and blocks as "{}".
      std::string own;
      int depth = 0;
      for (size_t k = i + 1; k < code.size(); ++k) {
        const char c = code[k];
        if (c == '{') {
          if (depth++ == 0) own += "{}";
          continue;
        }
        if (c == '}') {
          if (depth-- == 0) break;
          continue;
        }
        if (depth == 0) own += c;
      }
      TextElement t;
      t.file = src.file;
      t.where = src.file + ":" + std::to_string(line_of(code, i));
      t.type = type;
      t.root = i == first_element;
      t.plain_by_default = plain_by_default;
      t.text = binding(own, "text");
      t.format = binding(own, "textFormat");
      out.push_back(std::move(t));
    }
  }
  return out;
}

bool plain(const std::optional<std::string>& format) {
  return format && (*format == "Text.PlainText" || *format == "TextEdit.PlainText" || *format == "Label.PlainText");
}

// Texts shown as rich or styled text on purpose: the program writes the
// markup itself and escapes what it puts in from outside.
const std::vector<Reviewed>& reviewed_rich_texts() {
  static const std::vector<Reviewed> list = {
      {"app/dashboard_settings/src/qml/LoyaltyMembersPane.qml", "textFormat: known ? Text.StyledText : Text.PlainText",
       "sets the figures of a balance in the monospaced face; the balance text is escaped first"},
      {"app/dashboard_team/src/payrules/RulesPage.qml", "textFormat: Text.StyledText",
       "bolds the docked part of the preview; both texts are escaped first"},
      {"app/dashboard_team/src/schedule/SchedulePage.qml", "textFormat: Text.StyledText",
       "bolds the title of a hint made of two translated texts"},
  };
  return list;
}

TEST(TextRules, TextFromOutsideIsShownAsPlainText) {
  std::vector<std::pair<std::string, std::string>> found;
  std::vector<std::string> where;
  size_t seen = 0;
  for (const auto& t : text_elements()) {
    ++seen;
    if (plain(t.format) || (t.plain_by_default && !t.format)) continue;
    std::string use;
    if (t.format) {
      use = "textFormat: " + *t.format;
    } else if (t.root) {
      use = t.type + " as the root of a component";
    } else if (t.text && !translated_literal(*t.text)) {
      use = "text: " + *t.text;
    } else {
      continue;
    }
    found.emplace_back(t.file, use);
    where.push_back(t.where);
  }
  ASSERT_GT(seen, 0u);
  const Verdict v = judge(found, where, reviewed_rich_texts());
  EXPECT_TRUE(v.refused.empty()) << "shown as rich text if it looks like markup: add textFormat: Text.PlainText, "
                                    "or review:"
                                 << listed(v.refused);
  EXPECT_TRUE(v.stale.empty()) << "reviewed rich texts that are no longer there:" << listed(v.stale);
}

TEST(TextRules, TheQmlReaderTellsTranslatedLiteralsFromTheRest) {
  for (const char* literal :
       {"\"__\"", "''", "Tr.lang.t(\"____\")", "Kit.lang.text(\"___\")", "Tr.lang.t(a ? \"__\" : \"___\")",
        "Tr.lang.t(\"__\", \"\", {})", "form.editing ? Tr.lang.t(\"__\") : Tr.lang.t(\"___\")",
        "(a ? \"_\" : b ? \"_\" : \"\")"}) {
    EXPECT_TRUE(translated_literal(literal)) << literal;
  }
  for (const char* bound : {"modelData.label", "Tr.lang.t(modelData.key)", "Tr.lang.t(\"__\", { name: person.name })",
                            "Tr.lang.t(\"__\") + \" \" + row.name", "a ? \"_\" : row.name", "{}",
                            "Tr.lang.t(\"__\", \"\", {}, count)", "Tr.lang.t(\"__\" + key)"}) {
    EXPECT_FALSE(translated_literal(bound)) << bound;
  }
}

// A tone's colour comes from a method of the theme, which a binding does not
// follow: called on `Theme` itself it keeps the colour of the theme it was
// first drawn in (a dark fill on a dark card after a switch). Called through
// `Theme.colors`, which notifies on every palette change, it follows.
TEST(ThemeRules, ToneColoursAreReadThroughThePaletteThatNotifies) {
  std::vector<std::string> refused;
  size_t seen = 0;
  for (const auto& src : sources(Lang::Qml)) {
    for (const std::string_view name : {"toneForeground", "toneSoft", "toneStrong"}) {
      for (size_t at : calls_of(src.code, name)) {
        ++seen;
        const size_t dot = at == 0 ? 0 : at - 1;
        const std::string_view before = std::string_view(src.code).substr(0, dot + 1);
        if (before.ends_with("Theme.colors.")) continue;
        refused.push_back(src.file + ":" + std::to_string(line_of(src.text, at)) + ": " + std::string(name));
      }
    }
  }
  ASSERT_GT(seen, 0u);
  EXPECT_TRUE(refused.empty()) << "call the tone through Theme.colors so it follows a theme switch:" << listed(refused);
}

}  // namespace
