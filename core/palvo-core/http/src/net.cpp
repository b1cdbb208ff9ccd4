/*
 * Turns the failures of an HTTP call into CoreError kinds, and checks or parses header values and
 * timestamps. map_api_error takes the failure variant apart: transport and IO errors are judged by
 * stage and errno, while an error status goes to status_to_error, which looks for a known code in
 * the JSON body before it falls back to the status number. is_connectivity_failure reads the
 * finished CoreError again, so the kinds and the "decode:" prefix chosen here are a contract
 * between the two. The date parsers share the same calendar arithmetic and give nullopt for dates
 * that do not exist. Nothing here keeps state between calls.
 */
#include "palvo/http/net.h"

#include <cerrno>
#include <cctype>
#include <limits>

#include "palvo/json.h"
#include "palvo/rfc3339.h"
#include "palvo/text.h"

namespace palvo::http::net {

namespace {

// A code in this list decides the kind of error before the general status rules run:
// unauthenticated on a 401, forbidden on another status.
constexpr std::string_view kAccessCodes[] = {
    "TILL_ONLY",     "OWNER_ONLY",      "TOKEN_EXPIRED",     "ORG_SUSPENDED",        "DEVICE_REVOKED",
    "STAFF_APP_ONLY", "NO_TILL_SESSION", "EMPLOYEE_INACTIVE", "PRIVACY_NOT_ACCEPTED", "MANAGER_ACCOUNT_NEEDED"};
// Codes of this list and of the roster list keep the server's status and code, with the message or
// the status text as detail.
constexpr std::string_view kDecisionCodes[] = {
    "OWN_DECISION",        "FLAG_HANDLED",           "PERIOD_CLOSED",           "ALREADY_DECIDED",
    "REASON_REQUIRED",     "OVERLAPPING_REQUEST",    "REQUEST_ALREADY_DECIDED", "FLAG_COVER_CONFIRM_OR_REJECT"};
constexpr std::string_view kRosterCodes[] = {
    "SWAP_STALE",         "SHIFT_EMPTY",         "SWAP_EXISTS",          "NOT_ROSTERED",      "SWAP_STARTED",
    "SHIFT_STARTED",      "SHIFT_INACTIVE",      "SHIFTS_OVERLAP",       "ALREADY_CLAIMED",   "SHIFT_NOT_ON_DAY",
    "ALREADY_ROSTERED",   "SUGGESTION_STALE",    "NO_PENDING_CLAIM",     "SHIFT_DAYS_IN_USE", "SWAP_OTHER_BRANCH",
    "SHIFT_OTHER_BRANCH", "WEEK_NOT_PUBLISHED",  "CLAIM_ALREADY_DECIDED", "EMPLOYEE_NOT_AT_BRANCH"};
// For these the detail is the whole response body, not just its message, so other members of the
// body stay readable.
constexpr std::string_view kAttendanceCodes[] = {
    "SHIFT_ENDED",        "OUTSIDE_FENCE",      "SHIFT_COVERED",      "NOT_CLOCKED_IN",
    "NOT_AN_EMPLOYEE",    "NOT_YOUR_BRANCH",    "BRANCH_OTHER_ORG",   "CHECKIN_TOO_EARLY",
    "LOCATION_REQUIRED",  "BRANCH_NO_LOCATION", "ALREADY_CHECKED_IN", "EMPLOYMENT_NOT_ACTIVE",
    "SALARY_MISSING",     "ADVANCE_OVER_CAP"};
// Looked up only for a 403 that has a message; other codes outside the lists above are reported
// there as "api".
constexpr std::string_view kPinCodes[] = {"OWNER_PIN_NEEDS_UPDATE", "PIN_WRONG_BRANCH"};

// Exact, case-sensitive match; the array length is deduced, so a list can grow without a count to
// update.
template <size_t N>
bool in(const std::string_view (&list)[N], std::string_view code) {
  for (auto c : list) {
    if (c == code) return true;
  }
  return false;
}

// A body that repeats a key still yields its code and message. Text that is not JSON, such as an
// HTML page, gives nullopt.
std::optional<json::Value> parse_body(std::string_view body) {
  json::ParseOptions options;
  options.reject_duplicate_keys = false;
  auto parsed = json::parse(body, options);
  if (!parsed.ok()) return std::nullopt;
  return std::move(parsed.value());
}


// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day last; January and February therefore
  // belong to the year before.
  y -= m <= 2;
  // Rounds down for negative years too: -1 becomes -400 / 400 = -1, where plain division would
  // give 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 =
  // 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 moves day 0 to 1970-01-01. For that date
  // the era is 4, yoe 369 and doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Needs m in 1..12, as it indexes the table with m - 1; both callers test the month first and
  // rely on short-circuit evaluation.
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Reads exactly n ASCII digits, with no sign or blank allowed. On failure out keeps its old value.
// The callers ask for four digits at most, so the sum stays far inside an int.
bool digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

constexpr auto iequal = text::iequals_ascii;

}  // namespace

// Only a string member at the top level counts; a numeric or nested code gives nullopt.
std::optional<std::string> extract_error_code(std::string_view body) {
  auto v = parse_body(body);
  if (!v || !v->is_object()) return std::nullopt;
  const json::Value* code = v->find("code");
  if (code == nullptr || !code->is_string()) return std::nullopt;
  return code->text();
}

std::optional<std::string> extract_error_message(std::string_view body) {
  auto v = parse_body(body);
  if (!v || !v->is_object()) return std::nullopt;
  // The first key that holds a string wins. An "error" that is an object is passed over and
  // "message" is tried next.
  for (const char* key : {"error", "message", "detail"}) {
    const json::Value* m = v->find(key);
    if (m != nullptr && m->is_string()) return m->text();
  }
  return std::nullopt;
}

std::string reason(uint16_t status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "error";
  }
}

CoreError payment_method_unavailable() {
  return CoreError::validation("payment_method", "payment method not available here");
}

// The order of the tests matters: known codes in the body come first, because the same status can
// carry quite different meanings, and the bare status decides only when no code matched.
CoreError status_to_error(uint16_t status, std::string_view body) {
  const auto code = extract_error_code(body);
  const auto message = extract_error_message(body);
  const std::string detail = message ? *message : reason(status);
  const std::string_view c = code ? std::string_view(*code) : std::string_view();

  // This code wins whatever the status is, and the fixed text replaces the server's message.
  if (code && c == "PAYMENT_METHOD_UNAVAILABLE") return payment_method_unavailable();
  if (status == 429 && code && c == "PIN_THROTTLED") {
    // The wait travels as text in the detail. A retry_after_seconds of 30 gives "30"; a missing,
    // non-numeric, zero or negative one leaves "1", so a reader gets at least one second.
    int64_t seconds = 1;
    if (auto v = parse_body(body); v && v->is_object()) {
      if (const json::Value* r = v->find("retry_after_seconds"); r != nullptr && r->is_number()) {
        if (auto n = r->as_i64(); n && *n > 0) seconds = *n;
      }
    }
    return CoreError::server(429, "PIN_THROTTLED", std::to_string(seconds));
  }
  if (code && in(kAccessCodes, c)) {
    if (status == 401) return CoreError::unauthenticated(*code);
    // Without a message the detail stays empty here, unlike the other branches, which fall back to
    // the status text.
    return CoreError::forbidden(*code, message ? *message : std::string());
  }
  if (code && (in(kDecisionCodes, c) || in(kRosterCodes, c))) return CoreError::server(status, *code, detail);
  if (code && in(kAttendanceCodes, c)) return CoreError::server(status, *code, std::string(body));

  if (status == 400 || status == 422) return CoreError::validation("", detail);
  if (status == 401) {
    // A 401 with a message is taken as the API's own answer. Without one it is treated as coming
    // from something in between, such as a captive portal, and becomes offline, so it does not
    // look like a lost login.
    if (message) return CoreError::unauthenticated(detail);
    return CoreError::offline(std::string(kCaptivePortalPrefix) + detail);
  }
  if (status == 403) {
    // The same split as for 401: a 403 without a message counts as blocked on the way and is
    // reported as offline.
    if (message) return CoreError::forbidden(code && in(kPinCodes, c) ? *code : std::string("api"), detail);
    return CoreError::offline(std::string(kBlockedUpstream));
  }
  // Takes the statuses below 500 that no rule above caught and keeps the number, which
  // is_connectivity_failure needs to recognise 407 and 408.
  if (status < 500) return CoreError::server(status, reason(status), detail);
  return CoreError::transient(detail);
}

bool io_is_connectivity(int os_errno) {
  switch (os_errno) {
    case ECONNREFUSED:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOTCONN:
    case EPIPE:
    case ETIMEDOUT:
      return true;
    default:
      return false;
  }
}

CoreError classify_transport_error(const TransportError& error) {
  using Stage = TransportError::Stage;
  // In these stages the failure is put down to the connection, even when no errno was recorded.
  bool offline = error.stage == Stage::Connect || error.stage == Stage::Timeout || error.stage == Stage::Send;
  // A body cut short (the peer closed before the announced end) is an
  // unexpected end of file: the connection was lost.
  if (error.stage == Stage::Receive && (error.curl_code == 18 /* PARTIAL_FILE */ || error.curl_code == 52 /* GOT_NOTHING */))
    offline = true;
  if (error.os_errno != 0 && io_is_connectivity(error.os_errno)) offline = true;
  // When the request had gone out and the failure came while waiting for the answer, the server
  // may already have acted on it. The prefix keeps that case apart from a request that did not get
  // through, which matters before repeating it.
  const bool waited = error.stage == Stage::Timeout || error.stage == Stage::Receive;
  if (offline && error.sent && waited) return CoreError::offline(std::string(kNoAnswerPrefix) + error.text);
  if (offline) return CoreError::offline(error.text);
  return CoreError::transient(error.text);
}

CoreError map_api_error(const ApiCallError& error) {
  if (const auto* t = std::get_if<TransportError>(&error)) return classify_transport_error(*t);
  // The prefix must stay as it is: is_connectivity_failure matches its first characters.
  if (const auto* d = std::get_if<DecodeFailure>(&error)) return CoreError::internal("decode: " + d->text);
  if (const auto* io = std::get_if<IoFailure>(&error)) {
    if (io_is_connectivity(io->os_errno)) return CoreError::offline(io->text);
    return CoreError::transient(io->text);
  }
  // The other alternatives returned above, so the variant holds a StatusFailure here; std::get
  // would throw for a new alternative added without its own branch.
  const auto& s = std::get<StatusFailure>(error);
  return status_to_error(s.status, s.body);
}

bool is_connectivity_failure(const CoreError& error) {
  switch (error.kind()) {
    case CoreError::Kind::Offline:
    case CoreError::Kind::Transient:
      return true;
    case CoreError::Kind::Server:
      return error.status() == 407 || error.status() == 408 || error.status() == 511;
    case CoreError::Kind::Internal:
      // rfind with position 0 tests only the start of the string. An undecodable answer counts as
      // a connectivity failure, while other internal errors do not.
      return error.detail().rfind("decode:", 0) == 0;
    default:
      return false;
  }
}

// Refuses control characters except tab, so a CR or LF cannot end the header early. Bytes from 128
// up pass, and so does an empty value.
bool is_valid_header_value(std::string_view value) {
  for (unsigned char c : value) {
    if ((c < 32 && c != '\t') || c == 127) return false;
  }
  return true;
}

// Stricter than is_valid_header_value: bytes above 126 are refused as well.
bool is_visible_ascii(std::string_view value) {
  for (unsigned char c : value) {
    if (c != '\t' && (c < 32 || c > 126)) return false;
  }
  return true;
}

// The token alphabet of HTTP, as used for header names; an empty string is not a token. The
// unsigned char keeps the argument of isalnum in its valid range.
bool is_token(std::string_view value) {
  if (value.empty()) return false;
  for (unsigned char c : value) {
    if (std::isalnum(c)) continue;
    if (std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos) return false;
  }
  return true;
}

std::optional<int64_t> parse_http_date(std::string_view text) {
  std::string_view s = palvo::text::trim_ascii(text);
  // The order matters: the index found here is compared with the day count modulo 7, and day 0 is
  // a Thursday.
  static constexpr std::string_view kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};  // 1970-01-01 was a Thursday
  static constexpr std::string_view kLongDays[] = {"Thursday", "Friday", "Saturday", "Sunday",
                                                   "Monday",   "Tuesday", "Wednesday"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const size_t comma = s.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view day_name = s.substr(0, comma);
  int weekday = -1;
  for (int i = 0; i < 7; ++i) {
    if (iequal(day_name, kDays[i]) || iequal(day_name, kLongDays[i])) weekday = i;
  }
  if (weekday < 0) return std::nullopt;
  // Positions now count from the blank after the comma: in " 06 Nov 1994 08:49:37 GMT" the day is
  // at 1, the month at 4, the year at 8 and the hour at 13.
  s.remove_prefix(comma + 1);
  // " DD Mon YYYY HH:MM:SS GMT"
  if (s.size() != 25 || s[0] != ' ' || s[3] != ' ' || s[7] != ' ' || s[12] != ' ' || s[15] != ':' || s[18] != ':' ||
      s.substr(21) != " GMT")
    return std::nullopt;
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!digits(s, 1, 2, day) || !digits(s, 8, 4, year) || !digits(s, 13, 2, hour) || !digits(s, 16, 2, minute) ||
      !digits(s, 19, 2, second))
    return std::nullopt;
  int month = 0;
  for (int i = 0; i < 12; ++i) {
    if (iequal(s.substr(4, 3), kMonths[i])) month = i + 1;
  }
  // Second 60 is let through as a leap second. The month is tested first because days_in_month
  // cannot take 0.
  if (month == 0 || day < 1 || static_cast<unsigned>(day) > days_in_month(year, static_cast<unsigned>(month)) ||
      hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  const int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // Adding 7 keeps the remainder positive before 1970: day -1 gives 6, which is Wednesday.
  if (((days % 7) + 7) % 7 != weekday) return std::nullopt;  // a weekday that contradicts the date
  // A leap second is folded into the second before it, so 23:59:60 and 23:59:59 give the same
  // result.
  return days * 86400 + hour * 3600 + minute * 60 + std::min(second, 59);
}

// Limits a clock difference to two days either way, so 200000 becomes 172800.
int64_t clamp_skew(int64_t seconds) {
  constexpr int64_t kLimit = 172800;
  if (seconds < -kLimit) return -kLimit;
  if (seconds > kLimit) return kLimit;
  return seconds;
}

std::optional<Instant> parse_rfc3339(std::string_view s) {
  const auto f = rfc3339::scan(s);
  if (!f) return std::nullopt;
  // Stricter than the scan: the date must exist and a leap second is refused.
  if (f->month < 1 || f->month > 12 || f->day < 1 ||
      static_cast<unsigned>(f->day) > days_in_month(f->year, static_cast<unsigned>(f->month)) || f->hour > 23 ||
      f->minute > 59 || f->second > 59)
    return std::nullopt;
  const int64_t days = days_from_civil(f->year, static_cast<unsigned>(f->month), static_cast<unsigned>(f->day));
  // The offset is subtracted to reach UTC: 02:00:00 with an offset of 7200 seconds becomes
  // 00:00:00. Nanoseconds are kept beside the seconds and need no shift.
  return Instant{days * 86400 + f->hour * 3600 + f->minute * 60 + f->second - int64_t{f->offset_seconds}, f->nanos};
}

std::optional<int64_t> parse_rfc3339_ms(std::string_view text) {
  auto i = parse_rfc3339(text);
  if (!i) return std::nullopt;
  return i->millis();
}

}  // namespace palvo::http::net
