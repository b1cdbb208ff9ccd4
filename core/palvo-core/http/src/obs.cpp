/*
 * Collects error events, scrubs them and writes them as Sentry envelopes for a background thread
 * to upload. init reads the DSN from the environment, creates the process-wide Reporter and
 * installs a terminate handler; until then the free capture functions return at once.
 * Reporter::capture_from is where the reporting paths meet: it adds stack, thread, machine and
 * scope data, runs before_send, then serializes and queues the result. That order must hold,
 * because serialize_envelope writes what it is given and scrubs nothing.
 */
#include "palvo/http/obs.h"
#include "palvo/numbers.h"

#include <openssl/rand.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "palvo/http/http_client.h"
#include "palvo/text.h"

namespace palvo::http::obs {

namespace {

// Fragments looked for anywhere inside a key, so "tel" also hides "hotel_id". They must be lower
// case, since is_denied_key lowers only the key. The array size must match the list: a spare slot
// would be an empty fragment, which is found in every key.
constexpr std::array<std::string_view, 68> kDenied = {
    "name",     "customer", "contact",     "person",      "employee",       "staff",     "teller",
    "email",    "phone",    "mobile",      "tel",         "whatsapp",       "dob",       "birth",
    "gender",   "national", "passport",    "ssn",         "address",        "street",    "building",
    "apartment", "apt",     "floor",       "unit_number", "landmark",       "district",  "zone_note",
    "latitude", "longitude", "lat",        "lng",         "lon",            "geo",       "coords",
    "coordinate", "pin",    "password",    "passwd",      "secret",         "token",     "bearer",
    "auth",     "key",      "credential",  "otp",         "signature",      "hmac",      "cookie",
    "session",  "card",     "pan",         "cvv",         "iban",           "account_number", "wallet",
    "note",     "notes",    "comment",     "remark",      "instruction",    "reason_text", "salary",
    "wage",     "payroll",  "payslip",     "deduction_note", "bank"};

constexpr std::string_view kRedacted = "[redacted]";
constexpr std::string_view kVersion = "0.1.0";

// Length of the white-space character at s[i] (Unicode White_Space), or 0.
size_t space_at(std::string_view s, size_t i) {
  // Reading past the end gives 0, so a multi-byte character cut off at the end of the text does
  // not match and nothing is read out of bounds.
  const auto b = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned c = b(i);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  // U+0085 and U+00A0, the white space encoded in two bytes.
  if (c == 0xC2 && (b(i + 1) == 0x85 || b(i + 1) == 0xA0)) return 2;
  if (c == 0xE1 && b(i + 1) == 0x9A && b(i + 2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && b(i + 1) == 0x80) {
    const unsigned d = b(i + 2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;  // U+2000..200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && b(i + 1) == 0x81 && b(i + 2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && b(i + 1) == 0x80 && b(i + 2) == 0x80) return 3;  // U+3000
  return 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The characters of hex, base64 and base64url text; scrub_secrets measures runs of them.
bool is_run_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=' || c == '_' || c == '-';
}
// Wider than is_run_char by '.' and '~', so a dotted token after "Bearer" is taken as one piece.
bool is_token_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '+' ||
         c == '/' || c == '=';
}
// The prefix p must be given in lower case, because only the text is lowered before the
// comparison.
bool iprefix(std::string_view s, size_t at, std::string_view p) {
  if (at + p.size() > s.size()) return false;
  for (size_t k = 0; k < p.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(s[at + k])) != p[k]) return false;
  }
  return true;
}

// Drops the query string of every http(s) URL in the text.
std::string strip_url_queries(std::string_view s, bool& changed) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (iprefix(s, i, "http://") || iprefix(s, i, "https://")) {
      // The URL runs up to white space, a quote or an angle bracket, so a link quoted inside a
      // message ends where the quote does.
      size_t end = i;
      while (end < s.size() && space_at(s, end) == 0 && s[end] != '"' && s[end] != '\'' && s[end] != '<' &&
             s[end] != '>')
        ++end;
      const std::string_view url = s.substr(i, end - i);
      const size_t q = url.find('?');
      if (q == std::string_view::npos) {
        out.append(url);
      } else {
        // A fragment after the query is kept: "/x?y=1#z" becomes "/x#z".
        changed = true;
        out.append(url.substr(0, q));
        const size_t hash = url.find('#', q);
        if (hash != std::string_view::npos) out.append(url.substr(hash));
      }
      i = end;
      continue;
    }
    out.push_back(s[i++]);
  }
  return out;
}

// Sixteen bytes give the 32 hex digits that Sentry expects as an event id.
std::string hex_id() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    for (auto& b : bytes) b = static_cast<unsigned char>(std::rand());
  }
  return text::hex_lower(bytes);
}

std::string rfc3339_ms(int64_t ms) {
  // Rounds down, also before 1970: -1 ms gives second -1, and the millisecond part below gives
  // 999, so the two still add up to -1.
  const std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(((ms % 1000) + 1000) % 1000));
  return buf;
}

std::string_view level_name(int level) {
  switch (level) {
    case kLevelDebug: return "debug";
    case kLevelInfo: return "info";
    case kLevelWarning: return "warning";
    case kLevelFatal: return "fatal";
    // Levels without a case of their own are reported as errors.
    default: return "error";
  }
}

// Both passes return nullopt when they have nothing to replace, and the text is then left as it
// was.
void scrub_in_place(std::string& text) {
  if (auto t = scrub_text(text)) text = std::move(*t);
  if (auto t = scrub_secrets(text)) text = std::move(*t);
}

// A file's path, one folder at a time: the whole path read as one run of
// letters and digits looked like a key wherever a folder held a capital and a
// digit ("/tmp/ciA1/…"), and the file went unnamed.
void scrub_path_in_place(std::string& path) {
  std::string out;
  out.reserve(path.size());
  size_t start = 0;
  // The comparison includes the size so that a trailing slash survives: "/a/" is read as "", "a"
  // and "", and joins up to "/a/" again. An empty path makes one pass and stays empty.
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    std::string part = path.substr(start, slash - start);
    scrub_in_place(part);
    out += part;
    if (slash == path.size()) break;
    out += '/';
    start = slash + 1;
  }
  path = std::move(out);
}

// The secrets pass over every string of a JSON value.
void scrub_secrets_value(json::Value& v) {
  // Works on the values only; object keys are left as they are.
  if (v.is_string()) {
    if (auto t = scrub_secrets(v.text())) v = json::Value(std::move(*t));
  } else if (v.is_array()) {
    for (auto& item : v.items()) scrub_secrets_value(item);
  } else if (v.is_object()) {
    for (auto& [key, member] : v.members()) scrub_secrets_value(member);
  }
}

void redact_map(json::Value& map) {
  // A value that is not an object has no keys to judge, so it is replaced by an empty object
  // rather than passed on.
  if (!map.is_object()) {
    map = json::Value::object();
    return;
  }
  for (auto& [key, value] : map.members()) {
    if (is_denied_key(key)) {
      // A denied key loses its whole value, including nested objects and arrays.
      value = json::Value(std::string(kRedacted));
    } else {
      // redact_value handles denied keys, e-mail addresses and numbers but does not look for
      // secrets, hence the second walk over the same value.
      redact_value(value);
      scrub_secrets_value(value);
    }
  }
}

std::string address_text(uint64_t address) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // The loop runs at least once so that address 0 gives "0x0" and not a bare "0x".
  do {
    out.insert(out.begin(), kDigits[address & 0xF]);
    address >>= 4;
  } while (address != 0);
  return "0x" + out;
}

json::Value stacktrace_json(const std::vector<StackFrame>& frames) {
  json::Value list = json::Value::array();
  for (const StackFrame& f : frames) {
    json::Value frame = json::Value::object();
    frame.add("instruction_addr", address_text(f.instruction_addr));
    // Empty names and a zero image address are left out of the frame instead of being sent as if
    // they were known.
    if (!f.function.empty()) frame.add("function", f.function);
    if (!f.package.empty()) frame.add("package", f.package);
    if (f.image_addr != 0) frame.add("image_addr", address_text(f.image_addr));
    list.push(std::move(frame));
  }
  json::Value out = json::Value::object();
  out.add("frames", std::move(list));
  // Every frame's address is a return address, the first one's too.
  out.add("instruction_addr_adjustment", "all");
  return out;
}

}  // namespace

bool is_denied_key(std::string_view key) {
  // Works on a lowered copy, and only for ASCII letters, so the result does not depend on the
  // locale.
  std::string lower(key);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view fragment : kDenied) {
    if (lower.find(fragment) != std::string::npos) return true;
  }
  return false;
}

std::optional<std::string> scrub_text(std::string_view text) {
  bool candidate = text.find('@') != std::string_view::npos;
  for (size_t i = 0, run = 0; !candidate && i < text.size(); ++i) {
    run = is_digit(text[i]) ? run + 1 : 0;
    candidate = run >= 7;
  }
  // nullopt means that no copy was made. A returned string is not proof of a change: text that
  // passes the first look may come back the same.
  if (!candidate) return std::nullopt;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // White space is copied byte for byte, so the layout of the message survives and only whole
    // words are replaced.
    if (const size_t n = space_at(text, i)) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    size_t end = i;
    while (end < text.size() && space_at(text, end) == 0) ++end;
    const std::string_view word = text.substr(i, end - i);
    size_t digits = 0;
    // A word counts as a number only if it is made of digits and the punctuation of phone numbers.
    // "+(555)1234567" has ten digits and is replaced, while "id1234567" holds letters and stays.
    bool numberish = true;
    for (char c : word) {
      if (is_digit(c)) {
        ++digits;
      } else if (c != ' ' && c != '(' && c != ')' && c != '+' && c != '-' && c != '.') {
        numberish = false;
      }
    }
    // The whole word goes, with any bracket or comma attached to it. An '@' without a dot, as in
    // "user@host", is not taken for an e-mail address.
    if (word.find('@') != std::string_view::npos && word.find('.') != std::string_view::npos) {
      out.append("[redacted-email]");
    } else if (digits >= 7 && numberish) {
      out.append("[redacted-number]");
    } else {
      out.append(word);
    }
    i = end;
  }
  return out;
}

std::optional<std::string> scrub_secrets(std::string_view text) {
  bool changed = false;
  // Queries are cut first, so the passes below work on the shortened text; both steps share the
  // changed flag.
  const std::string s = strip_url_queries(text, changed);
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // "Bearer <token>": keep the word, drop the token.
    if (iprefix(s, i, "bearer") && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]))) &&
        i + 6 < s.size() && (s[i + 6] == ' ' || s[i + 6] == '\t')) {
      size_t j = i + 6;
      while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
      // Runs over the characters a token may have; if there are none, the word "bearer" is handled
      // like other text below.
      size_t end = j;
      while (end < s.size() && is_token_char(s[end])) ++end;
      if (end > j) {
        // Copies the word and the blanks after it as written, so the original case and spacing
        // stay.
        out.append(s, i, j - i);
        out.append(kRedacted);
        i = end;
        changed = true;
        continue;
      }
    }
    if (is_run_char(s[i])) {
      size_t end = i;
      // The flags describe the whole run and are judged only once its end is known.
      bool hex = true, digit = false, upper = false, lower = false;
      while (end < s.size() && is_run_char(s[end])) {
        const char c = s[end];
        hex = hex && is_hex(c);
        digit = digit || is_digit(c);
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
        ++end;
      }
      const size_t len = end - i;
      // Hex is replaced from 32 characters on. Other runs need 40 characters with a digit, an
      // upper-case and a lower-case letter, which spares long plain words. A UUID with dashes is
      // not pure hex and has 36 characters, so it stays.
      if ((hex && len >= 32) || (len >= 40 && digit && upper && lower)) {
        out.append("[redacted-secret]");
        changed = true;
      } else {
        out.append(s, i, len);
      }
      i = end;
      continue;
    }
    out.push_back(s[i++]);
  }
  // Lets callers keep their own string when nothing was replaced.
  if (!changed) return std::nullopt;
  return out;
}

// Walks the value in place. Strings go through scrub_text, a denied key's value is replaced whole,
// and numbers, booleans and null outside denied keys stay as they are.
void redact_value(json::Value& value) {
  if (value.is_string()) {
    if (auto t = scrub_text(value.text())) value = json::Value(std::move(*t));
  } else if (value.is_array()) {
    for (auto& item : value.items()) redact_value(item);
  } else if (value.is_object()) {
    for (auto& [key, member] : value.members()) {
      if (is_denied_key(key)) {
        member = json::Value(std::string(kRedacted));
      } else {
        redact_value(member);
      }
    }
  }
}

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The last step before an event is serialized; it changes the event in place. What is added to the
// event afterwards would leave unscrubbed.
void before_send(Event& event) {
  if (event.user) {
    // Only the user's id is left to be sent.
    event.user->email.reset();
    event.user->username.reset();
    event.user->ip_address.reset();
    event.user->other = json::Value::object();
  }
  redact_map(event.extra);
  // A tag's key decides first: a denied key loses its value entirely, while other values are
  // scrubbed as text.
  for (auto& [key, value] : event.tags) {
    if (is_denied_key(key)) {
      value = std::string(kRedacted);
    } else {
      scrub_in_place(value);
    }
  }
  for (auto& crumb : event.breadcrumbs) {
    scrub_in_place(crumb.message);
    redact_map(crumb.data);
  }
  if (event.message) scrub_in_place(*event.message);
  for (auto& ex : event.exceptions) scrub_in_place(ex.value);
  // A function's name or a file's path leaves no more than a message would.
  for (auto& frame : event.stacktrace) {
    scrub_in_place(frame.function);
    scrub_path_in_place(frame.package);
  }
  for (auto& image : event.debug_images) scrub_path_in_place(image.code_file);
  if (event.thread) scrub_in_place(event.thread->name);
  // A fixed name takes the place of whatever was set, so the machine's own host name does not go
  // out in this field.
  event.server_name = "palvo-pos-terminal";
  event.tags["pii.scrubbed"] = "true";
  event.request = json::Value();  // request data and bodies never leave
}

std::string Dsn::endpoint() const {
  std::string out = scheme + "://" + host;
  if (port) out += ":" + *port;
  // Relies on path beginning and ending with '/', as parse_dsn leaves it: path "/" and project 42
  // give "/api/42/envelope/".
  out += path + "api/" + project_id + "/envelope/";
  return out;
}

std::string Dsn::auth_header(double timestamp_seconds) const {
  // Seconds with three decimals, so milliseconds are kept.
  const std::string ts = palvo::numbers::fixed_text(timestamp_seconds, 3);
  std::string out = "Sentry sentry_key=" + public_key + ", sentry_version=7, sentry_timestamp=" + ts +
                    ", sentry_client=" + std::string(kUserAgent);
  if (secret_key) out += ", sentry_secret=" + *secret_key;
  return out;
}

// Takes the DSN apart from left to right: scheme, key with an optional secret, host with an
// optional port, path, and the project id as the last path segment. The first part that does not
// fit ends the parse with a validation error.
Result<Dsn> parse_dsn(std::string_view text) {
  const auto invalid = [](std::string why) { return CoreError::validation("PALVO_SENTRY_DSN", std::move(why)); };
  Dsn dsn;
  const size_t scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) return invalid("not an address");
  dsn.scheme = palvo::text::ascii_lower(text.substr(0, scheme_end));
  std::string_view rest = text.substr(scheme_end + 3);
  const size_t at = rest.find('@');
  if (at == std::string_view::npos || at == 0) return invalid("no public key");
  const std::string_view credentials = rest.substr(0, at);
  rest.remove_prefix(at + 1);
  // The form "key:secret" is accepted too; auth_header sends the secret only when it is present.
  if (const size_t colon = credentials.find(':'); colon != std::string_view::npos) {
    dsn.public_key = std::string(credentials.substr(0, colon));
    dsn.secret_key = std::string(credentials.substr(colon + 1));
  } else {
    dsn.public_key = std::string(credentials);
  }
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return invalid("no project id");
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = rest.substr(slash);
  if (authority.empty()) return invalid("no host");
  const size_t port_colon = authority.rfind(':');
  // A ']' after the last colon means that the colon belongs to an IPv6 address: "[::1]" has no
  // port, while "[::1]:9000" has port 9000.
  if (port_colon != std::string_view::npos && authority.find(']', port_colon) == std::string_view::npos) {
    dsn.port = std::string(authority.substr(port_colon + 1));
    authority = authority.substr(0, port_colon);
    if (dsn.port->empty() || dsn.port->find_first_not_of("0123456789") != std::string::npos) return invalid("bad port");
  }
  dsn.host = std::string(authority);
  // The query and trailing slashes go first, or the last segment would not be the project id.
  // "/sentry/42/?a=b" ends as path "/sentry/" and project "42".
  if (const size_t q = path.find_first_of("?#"); q != std::string_view::npos) path = path.substr(0, q);
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t last = path.rfind('/');
  dsn.project_id = std::string(path.substr(last + 1));
  dsn.path = std::string(path.substr(0, last + 1));
  if (dsn.project_id.empty()) return invalid("no project id");
  // These parts end up in the upload address and the key also in the auth header, where a comma
  // separates fields and a control character would break the line.
  for (const std::string* part : {&dsn.public_key, &dsn.host, &dsn.project_id}) {
    for (char c : *part) {
      if (static_cast<unsigned char>(c) <= 32 || c == 127 || c == ',' || c == '"') return invalid("bad character");
    }
  }
  // The same transport rule as the API: https, or plain http to loopback.
  const std::string check = dsn.scheme + "://" + dsn.host + (dsn.port ? ":" + *dsn.port : "") + "/";
  if (auto ok = check_url(check, "PALVO_SENTRY_DSN"); !ok) return invalid(ok.error().detail());
  return dsn;
}

// Optional parts are left out when they are empty, so the payload holds no blank sections. The
// event must have been through before_send already.
std::string serialize_envelope(const Event& event) {
  json::Value payload = json::Value::object();
  payload.add("event_id", event.event_id);
  // Sentry takes seconds with a fraction: 1500 ms is written as 1.5.
  payload.add("timestamp", static_cast<double>(event.timestamp_ms) / 1000.0);
  payload.add("platform", "native");
  payload.add("level", std::string(level_name(event.level)));
  if (!event.logger.empty()) payload.add("logger", event.logger);
  if (event.message) {
    json::Value message = json::Value::object();
    message.add("formatted", *event.message);
    payload.add("message", std::move(message));
  }
  if (!event.fingerprint.empty()) {
    json::Value fp = json::Value::array();
    for (const auto& f : event.fingerprint) fp.push(f);
    payload.add("fingerprint", std::move(fp));
  }
  json::Value tags = json::Value::object();
  for (const auto& [k, v] : event.tags) tags.add(k, v);
  payload.add("tags", std::move(tags));
  if (event.extra.is_object() && !event.extra.members().empty()) payload.add("extra", event.extra);
  // A user without an id is left out altogether; the other user fields are not written here.
  if (event.user && event.user->id) {
    json::Value user = json::Value::object();
    user.add("id", *event.user->id);
    payload.add("user", std::move(user));
  }
  if (!event.breadcrumbs.empty()) {
    json::Value values = json::Value::array();
    for (const auto& c : event.breadcrumbs) {
      json::Value crumb = json::Value::object();
      crumb.add("message", c.message);
      if (!c.category.empty()) crumb.add("category", c.category);
      if (c.data.is_object() && !c.data.members().empty()) crumb.add("data", c.data);
      values.push(std::move(crumb));
    }
    json::Value wrap = json::Value::object();
    wrap.add("values", std::move(values));
    payload.add("breadcrumbs", std::move(wrap));
  }
  // The frames go with the last exception when there is one (it was raised
  // where they lead), else with the capturing thread.
  const bool has_stack = !event.stacktrace.empty();
  if (!event.exceptions.empty()) {
    json::Value values = json::Value::array();
    for (size_t i = 0; i < event.exceptions.size(); ++i) {
      const auto& e = event.exceptions[i];
      json::Value ex = json::Value::object();
      ex.add("type", e.type);
      ex.add("value", e.value);
      if (i + 1 == event.exceptions.size()) {
        if (has_stack) ex.add("stacktrace", stacktrace_json(event.stacktrace));
        // Links the exception to the entry with the same id in the threads section below.
        if (event.thread) ex.add("thread_id", static_cast<int64_t>(event.thread->id));
      }
      values.push(std::move(ex));
    }
    json::Value wrap = json::Value::object();
    wrap.add("values", std::move(values));
    payload.add("exception", std::move(wrap));
  }
  if (event.thread) {
    json::Value thread = json::Value::object();
    thread.add("id", static_cast<int64_t>(event.thread->id));
    if (!event.thread->name.empty()) thread.add("name", event.thread->name);
    thread.add("current", true);
    thread.add("crashed", event.level == kLevelFatal);
    // The stack is written in one place only: here if there is no exception, otherwise with the
    // last one above.
    if (has_stack && event.exceptions.empty()) thread.add("stacktrace", stacktrace_json(event.stacktrace));
    json::Value values = json::Value::array();
    values.push(std::move(thread));
    json::Value wrap = json::Value::object();
    wrap.add("values", std::move(values));
    payload.add("threads", std::move(wrap));
  }
  if (!event.debug_images.empty()) {
    json::Value images = json::Value::array();
    for (const DebugImage& d : event.debug_images) {
      json::Value image = json::Value::object();
      image.add("type", "elf");
      image.add("code_file", d.code_file);
      image.add("image_addr", address_text(d.image_addr));
      image.add("image_size", static_cast<int64_t>(d.image_size));
      if (!d.code_id.empty()) image.add("code_id", d.code_id);
      if (!d.debug_id.empty()) image.add("debug_id", d.debug_id);
      images.push(std::move(image));
    }
    json::Value meta = json::Value::object();
    meta.add("images", std::move(images));
    payload.add("debug_meta", std::move(meta));
  }
  payload.add("server_name", event.server_name);
  payload.add("release", event.release);
  payload.add("environment", event.environment);
  if (event.contexts.is_object() && !event.contexts.members().empty()) payload.add("contexts", event.contexts);
  json::Value sdk = json::Value::object();
  sdk.add("name", "palvo-core");
  sdk.add("version", std::string(kVersion));
  payload.add("sdk", std::move(sdk));
  // The payload is written before the item header because that header states its length in bytes.
  const std::string body = json::write(payload);

  json::Value header = json::Value::object();
  header.add("event_id", event.event_id);
  header.add("sent_at", rfc3339_ms(now_ms()));
  json::Value item = json::Value::object();
  item.add("type", "event");
  item.add("length", static_cast<int64_t>(body.size()));
  item.add("content_type", "application/json");
  // An envelope is the header, the item header and the payload, each ended by a newline. The
  // closing newline is not part of the stated length.
  return json::write(header) + "\n" + json::write(item) + "\n" + body + "\n";
}

Reporter::Reporter(std::shared_ptr<store::Store> store, Dsn dsn, ReporterOptions options)
    : store_(std::move(store)), dsn_(std::move(dsn)), options_(std::move(options)) {
  // The clock must be in place before the upload target is built below, since its timestamp is
  // read from it.
  if (!options_.clock) options_.clock = system_clock();
  scope_tags_["core.version"] = std::string(kVersion);
  // The tag tells only the kind of storage; the path of the database is not put into it.
  scope_tags_["core.storage"] = options_.db_path.empty() ? "memory" : "file";
  // Comes before the early return, so events can be queued even when no worker is started.
  transport_ = std::make_unique<SqliteTransport>(channel_, store_);
  if (!options_.start_worker) return;
  UploadTarget target{dsn_.endpoint(), dsn_.auth_header(static_cast<double>(options_.clock->wall_ms()) / 1000.0)};
  try {
    // The thread takes copies of what it needs and not this, so it can go on after detach_worker
    // without depending on the Reporter object.
    worker_ = std::thread([channel = channel_, store = store_, target, clock = options_.clock] {
      // Linux allows 15 characters for a thread name; a longer one would be refused.
      pthread_setname_np(pthread_self(), "palvo-sentry");
      auto uploader = build_uploader();
      if (!uploader) {
        channel->close();  // nobody will receive: envelopes are dropped from now on
        return;
      }
      ReportWorker worker(channel, store, target, uploader, clock);
      worker.run();
    });
  } catch (const std::exception&) {
    // No thread: reporting stays on, envelopes find no receiver.
  }
}

Reporter::~Reporter() {
  // Closing comes before joining, so the worker's channel is already shut when this thread starts
  // to wait for it.
  channel_->close();
  if (worker_.joinable()) worker_.join();
}

// After this the worker is no longer joinable, and the destructor closes the channel without
// waiting.
void Reporter::detach_worker() {
  if (worker_.joinable()) worker_.detach();
}

// Not inlined: each takes the return address of its own call, where the
// event's frames start.
[[gnu::noinline]] void Reporter::capture(Event event) { capture_from(std::move(event), __builtin_return_address(0)); }

[[gnu::noinline]] void Reporter::capture_bg(std::string_view site, int level, std::string_view message) {
  capture_bg_from(site, level, message, __builtin_return_address(0));
}

// Fills only the gaps in stack, thread, images, contexts, id and time, so a caller may supply its
// own. Release, environment and server name are set here in any case.
void Reporter::capture_from(Event event, const void* from) {
  // The thread's frames and the machine, before the hook scrubs what leaves.
  if (event.stacktrace.empty()) event.stacktrace = current_stack(from);
  if (!event.thread) event.thread = current_thread();
  if (event.debug_images.empty()) event.debug_images = images_of(event.stacktrace);
  if (!event.contexts.is_object()) event.contexts = json::Value::object();
  // Machine data is added key by key, and a context the event already has under that name wins.
  for (const auto& [key, value] : machine_contexts().members()) {
    if (event.contexts.find(key) == nullptr) event.contexts.add(key, value);
  }
  if (event.event_id.empty()) event.event_id = hex_id();
  if (event.timestamp_ms == 0) event.timestamp_ms = options_.clock->wall_ms();
  // emplace does not replace an existing key, so a tag set on the event wins over the scope tag.
  for (const auto& [k, v] : scope_tags_) event.tags.emplace(k, v);
  event.release = "palvo-core@" + std::string(kVersion);
  event.environment = options_.environment;
  event.server_name = "palvo-pos-terminal";
  // Drops from the front and keeps the last kMaxBreadcrumbs entries.
  if (event.breadcrumbs.size() > kMaxBreadcrumbs)
    event.breadcrumbs.erase(event.breadcrumbs.begin(),
                            event.breadcrumbs.end() - static_cast<std::ptrdiff_t>(kMaxBreadcrumbs));
  // Must stay after everything added above and before the serializing below, or the added data
  // would go out unscrubbed.
  before_send(event);
  transport_->queue(serialize_envelope(event));
}

// Reports a site at most once per kSiteIntervalMs, so a failing loop cannot flood the queue. Calls
// inside the interval are dropped, not saved for later.
void Reporter::capture_bg_from(std::string_view site, int level, std::string_view message, const void* from) {
  {
    MutexLock lock(last_seen_mutex_);
    const int64_t now = options_.clock->wall_ms();
    auto it = last_seen_.find(site);
    if (it != last_seen_.end()) {
      int64_t since = 0;
      // If the difference does not fit in 64 bits, it is pinned to the largest or smallest value,
      // which keeps its sign and avoids signed overflow.
      if (__builtin_sub_overflow(now, it->second, &since)) since = now > it->second ? INT64_MAX : INT64_MIN;
      if (since < kSiteIntervalMs) return;
      // The time moves only when an event is let through; dropped calls do not lengthen the wait.
      it->second = now;
    } else {
      last_seen_.emplace(std::string(site), now);
    }
  }
  // The lock has been released by now, so the stack walk, scrubbing and serializing do not hold up
  // other sites.
  Event event;
  event.level = level;
  event.message = std::string(site) + ": " + std::string(message);
  // Groups events by site alone, however much the message varies.
  event.fingerprint = {std::string(site)};
  event.logger = "palvo-core.background";
  event.tags["bg.site"] = std::string(site);
  // The part before the first dot: "sync.push" gives "sync". A site without a dot gets no such
  // tag.
  if (const size_t dot = site.find('.'); dot != std::string_view::npos)
    event.tags["bg.subsystem"] = std::string(site.substr(0, dot));
  capture_from(std::move(event), from);
}

namespace {

// Orders starts against each other. The reporter is published to the
// capturing threads by g_enabled, which is set after it.
Mutex g_mutex;
Reporter* g_reporter = nullptr;  // set once, never released: reporting lives as long as the process
std::atomic<bool> g_enabled{false};
// The handler that was installed before ours; report_terminate passes control on to it.
std::terminate_handler g_previous_terminate = nullptr;

// A fatal event for a panic, then the queue given at most 2 s to take it
// (the process may be about to end).
void report_fatal(Reporter& r, const char* logger, const char* type, std::string what, const void* from) {
  Event event;
  event.level = kLevelFatal;
  event.logger = logger;
  // Stored as an exception so that serialize_envelope attaches the frames to it.
  event.exceptions.push_back(ExceptionInfo{type, std::move(what)});
  r.capture_from(std::move(event), from);
  (void)r.transport().flush(std::chrono::seconds(2));
}

void report_terminate() {
  if (Reporter* r = g_reporter) {
    std::string what = "terminate called";
    // There may be no active exception, for example when std::terminate was called directly; the
    // plain text then stays as it is.
    if (auto current = std::current_exception()) {
      try {
        // Rethrowing is the way to reach the message behind an exception_ptr. Both handlers catch
        // it again, so it does not leave this function.
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        what += ": ";
        what += e.what();
      } catch (...) {
        what += ": unknown exception";
      }
    }
    report_fatal(*r, "palvo-core.terminate", "terminate", std::move(what), __builtin_return_address(0));
  }
  // A terminate handler must not return. The abort below covers the case that there is no earlier
  // handler or that it comes back.
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

}  // namespace

bool init(std::shared_ptr<store::Store> store, std::string_view environment, std::string_view db_path) {
  MutexLock lock(g_mutex);
  // A later call changes nothing and returns the current state, ignoring its arguments. After a
  // failed start the pointer is still null, so init can be tried again.
  if (g_reporter != nullptr) return g_enabled.load();
  const char* raw = std::getenv("PALVO_SENTRY_DSN");
  // A missing variable, bytes that are not UTF-8, or no store leave reporting off; the caller only
  // sees false.
  if (raw == nullptr || !json::is_valid_utf8(raw) || !store) return false;
  std::string_view text = raw;
  text = palvo::text::trim_ascii(text);
  if (text.empty()) return false;
  auto dsn = parse_dsn(text);
  if (!dsn) return false;
  ReporterOptions options;
  options.environment = std::string(environment);
  options.db_path = std::string(db_path);
  g_reporter = new Reporter(std::move(store), std::move(*dsn), std::move(options));
  g_reporter->detach_worker();
  // The flag goes up after the pointer is set: a thread that reads true can use g_reporter without
  // taking the mutex.
  g_enabled = true;
  // Comes last, so the handler cannot run before the reporter it uses is complete.
  g_previous_terminate = std::set_terminate(report_terminate);
  return true;
}

bool enabled() { return g_enabled.load(); }

[[gnu::noinline]] void capture_bg(std::string_view site, int level, std::string_view message) {
  if (!g_enabled.load()) return;
  // Passes its own return address on. Going through Reporter::capture_bg would record a place
  // inside this function instead of the caller.
  g_reporter->capture_bg_from(site, level, message, __builtin_return_address(0));
}

[[gnu::noinline]] void capture_bg_warning(std::string_view site, std::string message) {
  if (!g_enabled.load()) return;
  // Same path as capture_bg with the level fixed, so the limit per site applies here too.
  g_reporter->capture_bg_from(site, kLevelWarning, message, __builtin_return_address(0));
}

// Being noexcept, it would end the process if an exception got out, hence the catch-all. Panics
// have no limit per site, and the caller may wait for the flush in report_fatal.
[[gnu::noinline]] void capture_panic(std::string_view what) noexcept {
  if (!g_enabled.load()) return;
  try {
    report_fatal(*g_reporter, "palvo-core.panic", "panic",
                 what.empty() ? std::string("a native operation failed without a message") : std::string(what),
                 __builtin_return_address(0));
  } catch (...) {
    // Reporting never fails its caller.
  }
}

}  // namespace palvo::http::obs
