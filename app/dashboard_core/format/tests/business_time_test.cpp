// Every time a person reads is written by the formatting module's helpers
// (DashFormat and its day keys) in the business's time zone and the interface
// language. Display code never reads a time in UTC or in the computer's own
// zone, never writes one with a fixed ISO or Qt format, and never cuts a date
// or a clock out of an ISO text: each of those shows a Cairo branch the wrong
// hour, or the wrong day near midnight, and in no language.
//
// The sources are read from the checkout (PALVO_SOURCE_DIR). Left out: the
// formatting module itself (app/dashboard_core/format), the API client
// (app/dashboard_api: instants travel as UTC ISO text on the wire), the demo
// service and the areas' demo handlers (the mock folders: they stand in for
// the service, which speaks UTC), the tests-only sample area and tests.
// Comments are not read.
//
// A use that is right where it stands is listed below with the reason; a
// listed use that is gone fails too, so the list stays true.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The text with its comments blanked (line breaks kept, so lines keep their
// numbers); string literals, raw strings included, are kept as they are.
std::string without_comments(const std::string& text) {
  std::string out = text;
  size_t i = 0;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < out.size(); ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' && (i == 0 || !is_word(text[i - 1]))) {
      const size_t open = text.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const size_t end = text.find(close, open);
      i = end == std::string::npos ? text.size() : end + close.size();
    } else if (c == '"' || c == '\'' || c == '`') {
      size_t k = i + 1;
      while (k < text.size() && text[k] != c && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
      i = k + 1;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      blank(i, end == std::string::npos ? text.size() : end);
      i = end == std::string::npos ? text.size() : end;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      blank(i, end == std::string::npos ? text.size() : end + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else {
      ++i;
    }
  }
  return out;
}

struct Kind {
  const char* name;
  const char* why;  // what goes wrong
  std::regex pattern;
  bool script;  // QML and JavaScript, else C++
  // Texts of which a matching line holds one (a cheap test before the pattern).
  std::vector<std::string> needles;
  bool matches(const std::string& line) const {
    return std::any_of(needles.begin(), needles.end(), [&](const std::string& n) { return line.find(n) != std::string::npos; }) &&
           std::regex_search(line, pattern);
  }
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"utc", "reads or writes the time in UTC, not the business's zone",
       std::regex(R"(QTimeZone::utc\b|QTimeZone::UTC\b|Qt::UTC\b|Qt::OffsetFromUTC\b|toUTC\s*\(|currentDateTimeUtc\s*\()"),
       false, {"utc", "UTC", "Utc"}},
      {"iso format", "writes a date in a fixed ISO or Qt form, in no language",
       std::regex(R"(Qt::ISODate|Qt::RFC2822Date|Qt::TextDate)"), false, {"Date"}},
      {"format string", "writes a date or a time with a Qt format string, in no language",
       std::regex(R"re(toString\s*\([^;]*"[^"]*(yyyy|HH:mm|hh:mm|MMM|MM-dd|mm:ss)[^"]*")re"), false, {"toString"}},
      {"computer's zone", "reads the computer's own zone or calendar, not the business's",
       std::regex(R"(toLocalTime\s*\(|Qt::LocalTime\b|systemTimeZone|QDate::currentDate\s*\(|)"
                  R"(QDateTime::currentDateTime\s*\(|QTime::currentTime\s*\()"),
       false, {"Local", "systemTimeZone", "current"}},
      {"iso cut", "cuts a UTC date or clock out of an ISO text",
       std::regex(R"(iso_string\s*\([^;]*\)\s*\.substr\s*\(|\.substr\s*\(\s*0\s*,\s*10\s*\)|\.substr\s*\(\s*11\s*,)"),
       false, {"substr"}},
      {"utc day", "takes the UTC calendar day of an instant", std::regex(R"(floor\s*<\s*(std::chrono::)?days\s*>)"),
       false, {"floor"}},
      {"script date", "reads or writes a script date in the computer's zone",
       std::regex(R"(new\s+Date\b|Date\.now\s*\(|Qt\.formatDate|Qt\.formatTime|Qt\.formatDateTime|)"
                  R"(\.toLocale(Date|Time)?String\s*\(|\.toISOString\s*\(|\.get(UTC)?(Hours|Minutes|Date|Day|Month|FullYear)\s*\()"),
       true, {"Date", "Qt.format", "toLocale", "toISO", ".get"}},
  };
  return all;
}

struct Allowed {
  const char* path;     // from the checkout's root
  const char* snippet;  // a piece of the line
  const char* why;
};

// Uses that are right where they stand.
const std::vector<Allowed>& allowed() {
  static const std::vector<Allowed> all = {
      {"app/dashboard_kit/src/kit_logic_object.cpp", "return ymd(QDate::currentDate());",
       "the kit on its own (its tests and gallery) has no business to ask: the computer's day stands in"},
      {"app/dashboard_kit/src/kit_logic_object.cpp", "const QTime t = QTime::currentTime();",
       "the kit on its own (its tests and gallery) has no business to ask: the computer's clock stands in"},
      {"app/dashboard_kit/src/kit_inputs.cpp", "QStringLiteral(\"dd MMM yyyy\")",
       "a calendar day, already the business's (no instant, no zone), in the language's month names"},
      {"app/dashboard_kit/src/kit_inputs.cpp", "QStringLiteral(\"MMMM yyyy\")",
       "a calendar month, already the business's (no instant, no zone), in the language's month names"},
      {"app/dashboard_team/src/team_reports/team_reports_models.cpp", "QDate::fromString(QString::fromStdString(today), Qt::ISODate)",
       "reads a business day text (\"YYYY-MM-DD\") for calendar arithmetic: no instant, no zone"},
      {"app/dashboard_team/src/team_reports/team_reports_models.cpp", "return {start.toString(Qt::ISODate)",
       "writes business day texts (\"YYYY-MM-DD\") that the report requests carry: no instant, no zone"},
      {"app/dashboard_team/src/attendance/attendance_data.cpp", "!= t.substr(0, 10)",
       "the date part of a typed local date-time, checked against the calendar: already wall-clock time"},
      {"app/dashboard_settings/src/integrations/handoff.cpp", "\"Issued on  : \" + in.issued.toUTC()",
       "the credentials file for the partner's developers gives the issue instant as the API writes instants (UTC ISO)"},
      {"app/dashboard_settings/src/integrations/handoff.cpp", "const QDateTime local = made.toLocalTime();",
       "a zip entry's time is the computer's local clock, as unzip programs read it"},
      {"app/dashboard_settings/src/integrations/credentials_models.cpp",
       "QDateTime::fromMSecsSinceEpoch(now_ms, Qt::UTC).date().toString(Qt::ISODate)",
       "the hand-off archive is named by the issue instant's UTC date, the day its \"Issued on\" line reads"},
  };
  return all;
}

bool skipped_folder(const fs::path& relative) {
  const std::string p = relative.generic_string();
  if (p == "app/dashboard_core/format" || p == "app/dashboard_api" || p == "app/demo_service") return true;
  const std::string name = relative.filename().string();
  return name == "tests" || name == "mock" || name == "dashboard_sample";
}

struct Hit {
  std::string path;
  int line;
  std::string kind;
  std::string why;
  std::string text;
};

TEST(BusinessTime, DisplayCodeShowsTimesInTheBusinessZoneOnly) {
  const fs::path root = source_dir();
  std::vector<Hit> hits;
  for (auto it = fs::recursive_directory_iterator(root / "app"); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (it->is_directory() && skipped_folder(relative)) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    const std::string ext = it->path().extension().string();
    const bool script = ext == ".qml" || ext == ".js";
    if (!script && ext != ".cpp" && ext != ".h") continue;
    const std::string original = read_file(it->path());
    const std::string code = without_comments(original);
    std::istringstream lines(code), shown(original);
    std::string line, as_written;
    for (int number = 1; std::getline(lines, line) && std::getline(shown, as_written); ++number) {
      for (const Kind& k : kinds()) {
        if (k.script == script && k.matches(line))
          hits.push_back({relative.generic_string(), number, k.name, k.why, as_written});
      }
    }
  }
  ASSERT_FALSE(hits.empty() && allowed().empty()) << "no sources read under " << root;

  std::set<size_t> used;
  std::vector<std::string> refused;
  for (const Hit& h : hits) {
    bool ok = false;
    for (size_t i = 0; i < allowed().size(); ++i) {
      if (h.path == allowed()[i].path && h.text.find(allowed()[i].snippet) != std::string::npos) {
        used.insert(i);
        ok = true;
      }
    }
    if (!ok) refused.push_back(h.path + ":" + std::to_string(h.line) + ": " + h.kind + " (" + h.why + "): " + h.text);
  }
  std::string report;
  for (const auto& r : refused) report += r + "\n";
  EXPECT_TRUE(refused.empty()) << "Show times through DashFormat (fmt_time, fmt_date, fmt_stamp, fmt_day_key, today) "
                                  "in the business zone, or list a use that is right with its reason:\n"
                               << report;
  for (size_t i = 0; i < allowed().size(); ++i) {
    EXPECT_TRUE(used.contains(i)) << "listed but no longer found: " << allowed()[i].path << ": " << allowed()[i].snippet;
  }
}

// The scanner itself: the kinds it must see, and what it must not read.
TEST(BusinessTime, TheScannerSeesCodeAndSkipsComments) {
  struct Case {
    const char* text;
    bool script;
    bool found;
  };
  for (const Case& c : {
           Case{"auto t = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());", false, true},
           Case{"s = t.toString(QStringLiteral(\"HH:mm\"));", false, true},
           Case{"return iso_string(*at).substr(11, 5);", false, true},
           Case{"const auto d = std::chrono::floor<std::chrono::days>(t);", false, true},
           Case{"x = QDate::currentDate();", false, true},
           Case{"const m = new Date().getHours()", true, true},
           Case{"// toUTC() in a comment", false, false},
           Case{"/* QTimeZone::utc() */ int x = 0;", false, false},
           Case{"const char* url = \"http://a.example/b\"; // then QTimeZone::utc()", false, false},
           Case{"s = R\"(// not a comment)\" + t.toUTC().toString();", false, true},
           Case{"text: Tr.lang.t(\"bookings.time\") // new Date()", true, false},
       }) {
    const std::string line = without_comments(c.text);
    bool found = false;
    for (const Kind& k : kinds()) found = found || (k.script == c.script && k.matches(line));
    EXPECT_EQ(found, c.found) << c.text;
  }
}

}  // namespace
