/*
 * Turns what the service sends and what the team screens compute into display text: refusals,
 * amounts, durations, dates and weekday lists. An error enters through approvals_error_text(),
 * which tries a few variants of its own, or directly through attendance_error_text(), which hands
 * an ApiException to text_of_refusal(). There the refusal's variables are put into words first,
 * then the text is looked up by variant, by code and last by HTTP status. The date helpers all
 * rest on day_of(), which throws on text that is not a date. Nothing here keeps state between
 * calls.
 */
#include "palvo/app/team/team_text.h"
#include "palvo/numbers.h"
#include "palvo/text.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/format/number.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/json.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

namespace palvo::app::team {

namespace {

// A string gives its bare text, without the quotes json::write() would put around it; any other
// value gives its JSON.
std::string value_text(const Json& v) { return v.is_string() ? v.text() : palvo::json::write(v); }

// Numbers are cut toward zero, so 2.9 gives 2. A string has to be an integer to its last
// character: "3" gives 3, while "3x" and "3.0" give nothing.
std::optional<int64_t> whole_of(const Json& v) {
  if (v.is_number()) {
    const auto d = v.as_double();
    // None as well for what no 64-bit count holds: a cast of it would be undefined.
    if (d && std::isfinite(*d)) return palvo::numbers::to_units(std::trunc(*d));
    return std::nullopt;
  }
  if (v.is_string()) {
    try {
      size_t used = 0;
      // stoll throws on text without a number and on one too large for the type; both end in the
      // empty result below.
      const long long n = std::stoll(v.text(), &used);
      if (used == v.text().size()) return n;
    } catch (...) {
    }
  }
  return std::nullopt;
}

// The position is the weekday number, with Sunday at 0 and Saturday at 6, so the order must not
// change.
const char* const kWeekdays[] = {"staff.sun", "staff.mon", "staff.tue", "staff.wed",
                                 "staff.thu", "staff.fri", "staff.sat"};

std::string weekday_text(const Json& v, const Words& words) {
  const auto n = whole_of(v);
  // The range test guards the array index; a number outside 0 to 6 is shown as it came.
  if (n && *n >= 0 && *n <= 6) return words.text(kWeekdays[*n], value_text(v));
  return value_text(v);
}

// A date or time the service named, shown in the business zone; as it came
// when there is no format or it does not read as one.
std::string when_text(const std::string& value, const DashFormat* format,
                      std::string (*shown)(const DashFormat&, const std::string&)) {
  if (format == nullptr) return value;
  try {
    return shown(*format, value);
  } catch (const std::exception&) {
    return value;
  }
}

// The name must have something before the suffix, so "_at" alone does not count.
bool ends_with_at(const std::string& name) { return name.size() > 3 && name.compare(name.size() - 3, 3, "_at") == 0; }

// Picks the wording by the variable's name and type. Every variable is copied to the result under
// its own name, and one that fits no case keeps its value, so a text's placeholders still find it.
Json coded_vars(const Json& raw, const Words& words, const DashFormat* format) {
  const std::string sep = words.text("common.listSeparator", ", ");
  Json out = Json::object();
  for (const auto& [name, value] : raw.members()) {
    Json coded = value;
    if (name == "days" && value.is_array()) {
      std::string joined;
      for (const Json& d : value.items()) joined += (joined.empty() ? "" : sep) + weekday_text(d, words);
      coded = joined;
    } else if (name == "day_of_week" && value.is_number()) {
      coded = weekday_text(value, words);
    } else if (name == "status" && value.is_string()) {
      // The status "approved" looks for "staff.req_approved"; a status without such words stays as
      // the raw code.
      const std::string key = "staff.req_" + value.text();
      if (words.exists(key)) coded = words.text(key, value.text());
    } else if (name == "names" && value.is_array()) {
      std::string joined;
      for (const Json& d : value.items()) joined += (joined.empty() ? "" : sep) + value_text(d);
      coded = joined;
    } else if ((name == "date" || name.ends_with("_date")) && value.is_string()) {
      coded = when_text(value.text(), format, [](const DashFormat& f, const std::string& v) { return f.fmt_date(v); });
    } else if (name == "at" && value.is_string()) {
      // Plain "at" shows date and time, while a longer name such as "start_at" falls to the case
      // below and shows the time alone.
      coded = when_text(value.text(), format,
                        [](const DashFormat& f, const std::string& v) { return f.fmt_date_time_full(v); });
    } else if (ends_with_at(name) && value.is_string()) {
      coded = when_text(value.text(), format, [](const DashFormat& f, const std::string& v) { return f.fmt_time(v); });
    }
    out.add(name, std::move(coded));
  }
  return out;
}

const Json* var(const Json& vars, const char* key) { return vars.find(key); }
bool is_text(const Json* v) { return v != nullptr && v->is_string(); }

std::string without_kind(const std::string& message) {
  // The transport's kind prefix, when there is one.
  for (const std::string_view kind : {"Unauthorized", "Forbidden", "Not found", "Bad request", "Conflict",
                                     "Service unavailable", "Database error"}) {
    // The size test leaves room for the two characters after the kind. "Not found: shift 12"
    // becomes "shift 12", while "Not found" alone stays whole.
    if (message.size() > kind.size() + 1 && message.compare(0, kind.size(), kind) == 0 &&
        message.compare(kind.size(), 2, ": ") == 0)
      return message.substr(kind.size() + 2);
  }
  return message;
}

}  // namespace

namespace {
// Settles the variables before any lookup, because the chosen text is filled from them. The most
// specific text wins: the variant's, then the code's, then one for the status or the message
// itself.
std::string text_of_refusal(const ApiException* e, const Words& words, const DashFormat* format,
                            const FieldLabel& field_label) {
  // The variables as sent are kept beside the worded ones: coded_vars() may already have replaced
  // a status by its words, and the comparisons further down need the code.
  Json raw = Json::object();
  if (e->details() && e->details()->is_object()) {
    if (const Json* v = e->details()->find("vars"); v != nullptr && v->is_object()) raw = *v;
  }
  Json vars = coded_vars(raw, words, format);
  const std::string code = e->code().value_or("");
  // Overwrites a variable in place when it exists, so that no name ends up in the object twice.
  auto set_var = [&](const std::string& key, Json value) {
    for (auto& [k, v] : vars.members())
      if (k == key) {
        v = std::move(value);
        return;
      }
    vars.add(key, std::move(value));
  };
  // Pay periods have status words of their own. They are looked up from the raw values and replace
  // what coded_vars() chose for "status"; "from" and "to" get the same words, so "draft" reads as
  // kelmo.phase_open in all three.
  if (code.rfind("PERIOD_", 0) == 0) {
    static const std::map<std::string, std::string> phases = {{"draft", "kelmo.phase_open"},
                                                              {"generated", "kelmo.phase_approved"},
                                                              {"paid", "kelmo.phase_paid"},
                                                              {"closed", "kelmo.phase_closed"}};
    for (const char* k : {"status", "from", "to"}) {
      const Json* v = raw.find(k);
      if (!is_text(v)) continue;
      auto it = phases.find(v->text());
      if (it != phases.end()) set_var(k, words.text(it->second, v->text()));
    }
  }
  // The setting is looked up while "field" still holds the service's name for it; the next block
  // may replace that name by a label.
  std::optional<std::string> setting_key;
  if (code == "SHIFT_SETTING_INVALID" && is_text(var(vars, "field"))) {
    static const std::map<std::string, std::string> settings = {
        {"grace_minutes", "staff.graceMinutes"},
        {"break_minutes", "staff.breakMinutes"},
        {"overtime_threshold_minutes", "staff.otThreshold"},
        {"checkin_window_minutes", "staff.checkinWindow"},
        {"half_day_threshold_minutes", "staff.halfDayThreshold"},
        {"overtime_multiplier", "staff.otMultiplier"},
        {"ot_day_multiplier", "staff.otDayMultiplier"},
        {"ot_night_multiplier", "staff.otNightMultiplier"}};
    auto it = settings.find(var(vars, "field")->text());
    if (it != settings.end()) setting_key = it->second;
  }
  if (is_text(var(vars, "field"))) {
    const std::string field = var(vars, "field")->text();
    // The caller's label comes first, then the settings table; with neither, the field keeps the
    // name the service sent.
    std::optional<std::string> label = field_label ? field_label(field) : std::nullopt;
    if (!label && setting_key) label = words.text(*setting_key, field);
    if (label) set_var("field", *label);
  }

  std::optional<std::string> variant;
  const Json* raw_status = raw.find("status");
  if (!code.empty()) {
    // Only these statuses have a variant. An OPEN_SHIFT_CLOSED refusal with any other status falls
    // through to the plain code.
    const bool status_variant =
        is_text(raw_status) && ((code == "CANCEL_REASON_REQUIRED" && raw_status->text() == "approved") ||
                                (code == "OPEN_SHIFT_CLOSED" &&
                                 (raw_status->text() == "filled" || raw_status->text() == "cancelled")));
    const Json* paid = var(vars, "paid");
    if (status_variant) {
      // Written out whole, so that every variant a refusal can ask for is
      // found in the sources (the texts check reads them).
      const std::string& st = raw_status->text();
      if (code == "CANCEL_REASON_REQUIRED") variant = "CANCEL_REASON_REQUIRED_approved";
      else variant = st == "filled" ? "OPEN_SHIFT_CLOSED_filled" : "OPEN_SHIFT_CLOSED_cancelled";
    } else if (code == "PERIOD_CLOSED" && paid != nullptr && paid->is_bool() && paid->as_bool()) {
      variant = "PERIOD_CLOSED_paid";
    } else if (code == "SETTING_OUT_OF_RANGE") {
      const Json* allowed = var(vars, "allowed");
      const Json* min_in = var(vars, "min_inclusive");
      const Json* max_in = var(vars, "max_inclusive");
      // A list of allowed values outranks the bounds. Otherwise a bound explicitly marked as not
      // inclusive picks "above" or "below", the lower one first; when the flags are missing or
      // true, the plain code is used.
      if (allowed != nullptr && allowed->is_array()) variant = "SETTING_OUT_OF_RANGE_choice";
      else if (min_in != nullptr && min_in->is_bool() && !min_in->as_bool()) variant = "SETTING_OUT_OF_RANGE_above";
      else if (max_in != nullptr && max_in->is_bool() && !max_in->as_bool()) variant = "SETTING_OUT_OF_RANGE_below";
      else variant = code;
    } else if (code == "ALREADY_ROSTERED" && is_text(var(vars, "name"))) {
      variant = "ALREADY_ROSTERED_named";
    } else if (code == "SHIFT_DAYS_IN_USE" && is_text(var(vars, "name"))) {
      variant = "SHIFT_DAYS_IN_USE_named";
    } else if (code == "SHIFTS_OVERLAP" && is_text(var(vars, "a"))) {
      variant = "SHIFTS_OVERLAP_named";
      // A clash within one day names that day alone: both shifts are on it.
      if (const Json* day = var(vars, "date"); is_text(day)) {
        if (var(vars, "a_date") == nullptr) set_var("a_date", *day);
        if (var(vars, "b_date") == nullptr) set_var("b_date", *day);
      }
    } else {
      variant = code;
    }
  }
  // The text is asked for only after exists() confirms it, so a variant without words can still
  // fall back to its code.
  if (variant && words.exists("errors.codes." + *variant)) return words.text("errors.codes." + *variant, *variant, vars);
  // A variant without words of its own reads as its code does.
  if (!code.empty() && variant != code && words.exists("errors.codes." + code))
    return words.text("errors.codes." + code, code, vars);

  const int status = e->status();
  const bool has_code = !code.empty();
  // A database's or a decoder's words are said by the status instead.
  const bool machine = palvo::text::is_machine_words(e->message());
  // The body's own "error" text counts only when the message does not read as machine words.
  const bool body_error = !machine && e->details() && e->details()->is_object() && is_text(e->details()->find("error"));
  // Without a code, 429 and 403 are answered before the body's message is considered, so the
  // service's own wording is not shown for them.
  if (status == 429 && !has_code) return words.text("errors.tooManyRequests", "Too many requests.");
  if (status == 403 && !has_code) return words.text("errors.unauthorized", "You are not allowed to do this.");
  // A decode failure (an answer that could not be read) is not a lost connection.
  if (status == 0 && code == "decode") return words.text("errors.decode", "The server sent something unexpected.");
  if (status == 0) return words.text("errors.networkError", "Network error — please check your connection.");
  // From here a readable message in the body goes before the general text of its status; a 404
  // with such a message shows the message without its kind prefix.
  if (body_error) return without_kind(e->message());
  if (status == 401) return words.text("errors.sessionExpired", "Your session expired.");
  if (status == 403) return words.text("errors.unauthorized", "You are not allowed to do this.");
  if (status == 404) return words.text("errors.notFound", "Not found.");
  if (status == 409) return words.text("errors.conflict", "Conflict.");
  // A 400 with a readable message is not caught here: it goes on to the last line and shows that
  // message.
  if (status == 422 || (status == 400 && machine)) return words.text("errors.validation", "Check the entries.");
  if (status >= 500) return words.text("errors.server", "Server error.");
  if (e->message().empty() || machine) return words.text("errors.unknown", "An unexpected error occurred.");
  return without_kind(e->message());
}
}  // namespace

// Rethrowing is how the type behind the pointer is found. A WordedFailure already carries its
// final text and is returned as it is; a null pointer and any other type end in the general text.
std::string attendance_error_text(const std::exception_ptr& error, const Words& words, const DashFormat* format,
                                  const FieldLabel& field_label) {
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const WordedFailure& e) {
      return e.message();
    } catch (const ApiException& e) {
      return text_of_refusal(&e, words, format, field_label);
    } catch (...) {
    }
  }
  return words.text("errors.unknown", "An unexpected error occurred.");
}

// Tries the approval variants first and leaves everything else, including errors that are not an
// ApiException, to attendance_error_text(). The error can be rethrown there because the pointer
// keeps the exception alive.
std::string approvals_error_text(const std::exception_ptr& error, const Words& words, const DashFormat* format) {
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const ApiException& e) {
      const Json* vars = nullptr;
      if (e.details() && e.details()->is_object())
        if (const Json* v = e.details()->find("vars"); v != nullptr && v->is_object()) vars = v;
      const std::string code = e.code().value_or("");
      const Json* status = vars != nullptr ? vars->find("status") : nullptr;
      const Json* more = vars != nullptr ? vars->find("more_egp") : nullptr;
      const Json* over = vars != nullptr ? vars->find("over_cap") : nullptr;
      std::optional<std::string> variant;
      // The owner variant needs over_cap to be true and more_egp to be missing or null; with an
      // amount in more_egp the code goes the ordinary way.
      if (code == "ADVANCE_OVER_CAP" && (more == nullptr || more->is_null()) && over != nullptr && over->is_bool() &&
          over->as_bool()) {
        variant = "ADVANCE_OVER_CAP_owner";
      } else if (code == "CANCEL_REASON_REQUIRED" && is_text(status) && status->text() == "approved") {
        variant = "CANCEL_REASON_REQUIRED_approved";
      } else if (code == "OPEN_SHIFT_CLOSED" && is_text(status) &&
                 (status->text() == "filled" || status->text() == "cancelled")) {
        variant = "OPEN_SHIFT_CLOSED_" + status->text();
      }
      if (variant && words.exists("errors.codes." + *variant)) return words.text("errors.codes." + *variant, *variant);
    } catch (...) {
    }
  }
  return attendance_error_text(error, words, format);
}

// Replaces Arabic-Indic and Persian digits by ASCII ones and copies other bytes unchanged. Both
// kinds take two bytes in UTF-8, so the bytes D9 A3 become "3". D9 and DB only ever begin a
// character in valid UTF-8, so a match cannot start in the middle of another one.
std::string latin_digits(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A lead byte at the very end has no partner to look at and is copied as it is.
    if (i + 1 < text.size()) {
      const auto n = static_cast<unsigned char>(text[i + 1]);
      if (c == 0xD9 && n >= 0xA0 && n <= 0xA9) {  // U+0660..U+0669
        out += static_cast<char>('0' + (n - 0xA0));
        ++i;
        continue;
      }
      if (c == 0xDB && n >= 0xB0 && n <= 0xB9) {  // U+06F0..U+06F9
        out += static_cast<char>('0' + (n - 0xB0));
        ++i;
        continue;
      }
    }
    out += static_cast<char>(c);
  }
  return out;
}

std::optional<int64_t> pay_piastres(const std::string& text) {
  const auto p = ::palvo::kit::read_pounds(QString::fromStdString(text));
  // Unreadable text and an amount above the field's limit give the same empty result; the limit
  // itself is accepted.
  if (!p || *p > palvo::numbers::kMaxFieldPiastres) return std::nullopt;
  return p;
}

std::string js_number(double value) {
  return js_number_text(value);
}

// There are 100 piastres to the pound, so 12550 is written from 125.5.
std::string egp_text(int64_t piastres) { return js_number(static_cast<double>(piastres) / 100.0); }

// A zero part is left out: 90 gives "1h 30m", 60 gives "1h" and 0 gives "0m". The sign is taken
// off before dividing and put back as a true minus sign, U+2212, so -90 carries one sign in front
// of the whole text.
std::string fmt_hours(const std::string& language, int64_t minutes) {
  const bool ar = language == "ar";
  const int64_t a = minutes < 0 ? -minutes : minutes;
  const int64_t h = a / 60, m = a % 60;
  const std::string hu = ar ? " س" : "h", mu = ar ? " د" : "m";
  std::string out;
  if (h == 0) out = std::to_string(m) + mu;
  else if (m == 0) out = std::to_string(h) + hu;
  else out = std::to_string(h) + hu + " " + std::to_string(m) + mu;
  if (minutes < 0) out = "\xE2\x88\x92" + out;
  // The isolate marks go on last, so the minus sign lies inside them and keeps its place in a line
  // of the other direction.
  if (ar) out = "\xE2\x81\xA7" + out + "\xE2\x81\xA9";
  return out;
}

std::string fmt_minutes(const DashFormat* format, const std::string& language, int64_t minutes) {
  if (format == nullptr) return fmt_hours(language, minutes);
  // The format gets the length without its sign, in milliseconds: -90 minutes is passed as
  // 5,400,000 and the minus is added afterwards.
  const std::string text = format->fmt_elapsed_ms((minutes < 0 ? -minutes : minutes) * 60'000);
  return minutes < 0 ? "\xE2\x88\x92" + text : text;
}

namespace {
// Reads the first three numbers of the text and ignores what follows them, so a date with a time
// behind it works too. Fewer than three numbers throw std::invalid_argument, which reaches the
// callers of the date helpers below.
std::chrono::sys_days day_of(const std::string& date) {
  int y = 0, m = 0, d = 0;
  if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) != 3) throw std::invalid_argument("not a date: " + date);
  using namespace std::chrono;
  // Day numbers past the month's end roll into the next month, as calendar arithmetic does.
  const year_month ym = year(y) / January + months(m - 1);
  // Counting from the first of the month makes "2024-02-30" the 1st of March: 1 February plus 29
  // days in a leap year.
  return sys_days(ym / 1) + days(d - 1);
}
}  // namespace

// Works on whole calendar days, with no time zone or clock change involved: "2024-02-28" plus 2
// gives "2024-03-01", and a negative count goes back.
std::string add_days(const std::string& date, int64_t n) {
  using namespace std::chrono;
  const year_month_day ymd(day_of(date) + days(n));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

// Sunday is 0 and Saturday 6, the numbering the other weekday code here uses.
int weekday_of(const std::string& date) {
  return static_cast<int>(std::chrono::weekday(day_of(date)).c_encoding());
}

// The first of the seven days is the given date itself; it is not moved to the start of its week.
std::vector<std::string> week_days(const std::string& start) {
  std::vector<std::string> out;
  for (int i = 0; i < 7; ++i) out.push_back(add_days(start, i));
  return out;
}

std::optional<std::string> week_start_of(const std::string& date) { return rules::week_start(date); }

// The result is negative for past weeks: a start 7 days before this week's gives -1, and one 14
// days after it gives 2. It is 0 as well when today's week cannot be found, so 0 alone does not
// prove that it is the current week.
int64_t weeks_from_now(const std::string& week_start, const std::string& today) {
  const auto this_week = week_start_of(today);
  if (!this_week) return 0;
  const auto days = (day_of(week_start) - day_of(*this_week)).count();
  return palvo::numbers::whole_number<int64_t>(static_cast<double>(days) / 7.0);
}

std::string summarize_days(const std::vector<int>& days, const std::string& language,
                           const std::vector<std::string>& names, const std::string& every_day,
                           const std::string& no_days) {
  bool present[7] = {};
  int count = 0;
  for (int d : days)
    if (d >= 0 && d <= 6 && !present[d]) present[d] = true, ++count;
  if (count == 7) return every_day;
  if (count == 0) return no_days;
  // The list is read from Saturday on. A run grows only while the day number rises by one, so
  // Saturday, 6, stands as a run of its own in front of Sunday, 0.
  static constexpr int kOrder[] = {6, 0, 1, 2, 3, 4, 5};
  std::vector<std::vector<int>> runs;
  for (int d : kOrder) {
    if (!present[d]) continue;
    if (!runs.empty() && runs.back().back() + 1 == d) runs.back().push_back(d);
    else runs.push_back({d});
  }
  // A day without a name in the list is shown by its number.
  auto name = [&](int d) { return static_cast<size_t>(d) < names.size() ? names[static_cast<size_t>(d)] : std::to_string(d); };
  const std::string sep = language == "ar" ? "\xD8\x8C " : ", ";
  std::string out;
  for (const auto& run : runs) {
    std::string text;
    // Three days or more in a row become a range and shorter runs are listed: days 1, 2, 3 and 5
    // give "Mon – Wed, Fri" when the names are the English short ones.
    if (run.size() >= 3) {
      text = name(run.front()) + " \xE2\x80\x93 " + name(run.back());
    } else {
      for (size_t i = 0; i < run.size(); ++i) text += (i ? sep : "") + name(run[i]);
    }
    out += (out.empty() ? "" : sep) + text;
  }
  return out;
}

// Negative lengths and values that are not finite count as 0, which reads "0 min". Unlike
// fmt_hours() it puts a space before the unit: 90 gives "1 h 30 min" and 60 gives "1 h".
std::string format_span(double minutes, const std::string& language) {
  int64_t m = std::isfinite(minutes) ? palvo::numbers::whole_number<int64_t>(minutes) : 0;
  if (m < 0) m = 0;
  const bool ar = language == "ar";
  const std::string hu = ar ? "س" : "h", mu = ar ? "د" : "min";
  const int64_t h = m / 60, r = m % 60;
  if (h == 0) return std::to_string(r) + " " + mu;
  if (r == 0) return std::to_string(h) + " " + hu;
  return std::to_string(h) + " " + hu + " " + std::to_string(r) + " " + mu;
}

// Gives the name on the first record that covers the employee on that date, so the order of the
// records decides when several match. Empty means nobody covers.
std::optional<std::string> covered_by(const std::vector<api::AttendanceRecord>& records, const std::string& employee_id,
                                      const std::string& date,
                                      const std::optional<std::optional<std::string>>& work_shift_id) {
  for (const auto& r : records) {
    if (r.covered_employee_id != std::optional<std::string>(employee_id)) continue;
    // An employee's own record is never taken as cover for that same employee.
    if (r.employee_id == employee_id || r.business_date != date) continue;
    if (r.cover_status != std::optional<std::string>("pending") && r.cover_status != std::optional<std::string>("confirmed"))
      continue;
    // The outer optional says whether to compare shifts at all. Left empty, any shift matches;
    // holding an empty inner value, it matches only records without a shift.
    if (work_shift_id && r.work_shift_id != *work_shift_id) continue;
    // A record without a name still counts as cover and gives a dash, since an empty result would
    // read as not covered.
    return r.employee_name.value_or("—");
  }
  return std::nullopt;
}

}  // namespace palvo::app::team
