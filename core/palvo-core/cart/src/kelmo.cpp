/*
 * Turns clock readings, queued staff requests and refusal codes into forms the rest of the program
 * can use. The small readers i() and s() take members out of JSON leniently, giving zero or empty
 * text where a member is missing or of another kind, and read_queued builds on them.
 * refusal_sentence sorts a code into one of several wordings and leaves the filling of figures to
 * the functions of kelmo_words. Times in those sentences need a zone, which tz_for can find from
 * the mirrored staff tables read through read_table.
 */
#include "palvo/cart/kelmo.h"
#include "palvo/numbers.h"

#include <time.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

#include <date/tz.h>

#include "palvo/cart/kelmo_words.h"
#include "palvo/domain/payroll.h"
#include "palvo/i18n/i18n.h"
#include "palvo/json.h"

namespace palvo::kelmo {

std::string Anchor::to_json_text() const {
  json::Value o = json::Value::object();
  o.add("server_ms", server_ms);
  o.add("boot_ms", boot_ms);
  o.add("wall_ms", wall_ms);
  // Without a signature the member is still written, as null, so the text has the same four
  // members either way.
  o.add("sig", sig ? json::Value(*sig) : json::Value());
  return json::write(o);
}

int64_t boot_ms() {
  timespec ts{};
  if (clock_gettime(CLOCK_MONOTONIC, &ts) == 0) {
    return static_cast<int64_t>(ts.tv_sec) * 1000 + static_cast<int64_t>(ts.tv_nsec) / 1000000;
  }
  // Without the monotonic clock: the time since the first such reading.
  using namespace std::chrono;
  static const steady_clock::time_point first = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - first).count();
}

namespace {

// Halves away from zero, then truncated to a whole number, saturating; NaN is 0.
int64_t whole(double d) {
  // NaN has to go first: it fails both range tests below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(d)) return 0;
  const double r = std::round(d);
  // This literal is 2^63, one past the largest int64_t, so equality must saturate too. The lower
  // bound, -2^63, does fit, hence the strict comparison there. Inside the range, 2.5 gives 3 and
  // -2.5 gives -3.
  if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (r < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

std::optional<double> decimal_text(std::string_view t) {
  // from_chars takes no leading plus, so one is cut off here. The check after it refuses "+-5",
  // which would otherwise read as -5.
  if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
    if (!t.empty() && t.front() == '-') return std::nullopt;
  }
  if (t.empty()) return std::nullopt;
  double d = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  // The whole text must be a number: "12 " or "12px" gives no value. This test can precede the
  // range check because from_chars also moves its end pointer past a number that is out of range.
  if (end != t.data() + t.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large in magnitude saturates; too small is zero.
    const bool negative = t.front() == '-';
    const auto e = t.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && t.find('-', e) != std::string_view::npos;
    if (tiny) return 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ec != std::errc()) return std::nullopt;
  return d;
}

}  // namespace

// Reads a member as a whole number, from a JSON number or from numeric text: "2.5" gives 3. A
// missing member, another kind of value or unreadable text all give 0, so callers can't tell these
// from a real zero.
int64_t i(const json::Value& object, std::string_view name) {
  const json::Value* v = object.is_object() ? object.find(name) : nullptr;
  if (v == nullptr) return 0;
  if (v->is_number()) {
    // Integers take the same route through double. The largest int64_t becomes 2^63 on the way,
    // and whole() brings it back to the maximum.
    if (auto n = v->as_i64()) return whole(static_cast<double>(*n));
    if (auto n = v->as_u64()) return whole(static_cast<double>(*n));
    return whole(v->as_double().value_or(0));
  }
  if (v->is_string()) {
    auto d = decimal_text(v->text());
    return d ? whole(*d) : 0;
  }
  return 0;
}

std::string s(const json::Value& object, std::string_view name) {
  const json::Value* v = object.is_object() ? object.find(name) : nullptr;
  return v != nullptr && v->is_string() ? v->text() : std::string();
}

// Two refusals have their own sentence when leaving: "OUTSIDE_FENCE" on the check-out path becomes
// "OUTSIDE_FENCE_OUT". The path must match exactly; any other pair keeps its code.
std::string punch_key(std::string_view path, std::string_view code) {
  if (path == "/staff/me/check-out" && (code == "LOCATION_REQUIRED" || code == "OUTSIDE_FENCE")) {
    return std::string(code) + "_OUT";
  }
  return std::string(code);
}

// The queued envelope is this device's own (path, body, queue time); its
// body goes to the service as it was queued, so it is kept as a tree.
Result<QueuedRequest> read_queued(std::string_view payload, int64_t now_ms) {
  auto parsed = json::parse(payload);
  if (!parsed) return CoreError::validation("payload", parsed.error().to_string());
  const json::Value& p = parsed.value();
  QueuedRequest out;
  if (const json::Value* b = p.is_object() ? p.find("body") : nullptr) out.body = *b;
  // Waited longer than 30 s: the service is told when it was really made.
  const int64_t queued = i(p, "queued_ms");
  // The first test keeps queued + 30000 from overflowing. With queued at 1000, a now_ms of 31000
  // is not yet late and 31001 is. A missing queued_ms reads as 0 and so counts as late once now_ms
  // passes 30000.
  const bool late = queued <= std::numeric_limits<int64_t>::max() - 30000 && now_ms > queued + 30000;
  if (late) {
    const json::Value* stamp = p.is_object() ? p.find("offline") : nullptr;
    json::Value offline = stamp != nullptr ? *stamp : json::Value();
    // A late request needs an object to hold the stamp, so an absent or null body becomes an empty
    // one. Any other non-object is refused, though only when late; on time it passes through
    // unchanged.
    if (out.body.is_null()) out.body = json::Value::object();
    if (!out.body.is_object()) return CoreError::validation("payload", "body is not an object");
    // An "offline" member already in the body is overwritten in place, so the body doesn't get a
    // second one. If the envelope has no stamp, the member is set to null.
    if (json::Value* held = out.body.find("offline")) {
      *held = std::move(offline);
    } else {
      out.body.add("offline", std::move(offline));
    }
  }
  out.path = s(p, "path");
  return out;
}

namespace {

// Codes whose sentence takes no figures: the key is "staff.err_" plus the code in lower case, and
// the detail is not used.
constexpr std::string_view kOwnWordCodes[] = {
    "SWAP_STALE",        "SHIFT_EMPTY",        "SWAP_EXISTS",        "NOT_ROSTERED",          "SWAP_STARTED",
    "SHIFT_STARTED",     "SHIFT_INACTIVE",     "SHIFTS_OVERLAP",     "ALREADY_CLAIMED",       "SHIFT_NOT_ON_DAY",
    "ALREADY_ROSTERED",  "SUGGESTION_STALE",   "NO_PENDING_CLAIM",   "SHIFT_DAYS_IN_USE",     "SWAP_OTHER_BRANCH",
    "SHIFT_OTHER_BRANCH", "WEEK_NOT_PUBLISHED", "CLAIM_ALREADY_DECIDED", "EMPLOYEE_NOT_AT_BRANCH"};
// Codes whose sentence may carry figures from the answer's body, with times worded in the given
// zone.
constexpr std::string_view kPunchCodes[] = {
    "SHIFT_ENDED",       "OUTSIDE_FENCE",     "SHIFT_COVERED",      "NOT_CLOCKED_IN",
    "NOT_AN_EMPLOYEE",   "NOT_YOUR_BRANCH",   "BRANCH_OTHER_ORG",   "CHECKIN_TOO_EARLY",
    "LOCATION_REQUIRED", "BRANCH_NO_LOCATION", "ALREADY_CHECKED_IN", "EMPLOYMENT_NOT_ACTIVE"};

template <size_t N>
bool listed(const std::string_view (&list)[N], std::string_view code) {
  return std::find(std::begin(list), std::end(list), code) != std::end(list);
}

// Changes ASCII letters alone, whatever the C locale, since the result becomes part of a
// translation key: "SWAP_STALE" gives "swap_stale".
std::string lower(std::string_view code) {
  std::string out(code);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string refusal_sentence(std::string_view locale, std::string_view path, std::string_view code,
                             std::string_view detail, const date::time_zone* zone) {
  if (listed(kOwnWordCodes, code)) return i18n::tr(locale, "staff.err_" + lower(code));
  // The list is searched with the plain code and punch_key applied afterwards, because the "_OUT"
  // forms are not in the list.
  if (listed(kPunchCodes, code)) return punch_words(locale, punch_key(path, code), detail, zone);
  if (code == "SALARY_MISSING" || code == "ADVANCE_OVER_CAP") return money_words(locale, code, detail);
  // A code in none of the groups shows the detail itself, without its leading error class.
  return plain_sentence(detail);
}

Anchor build_anchor(const std::optional<StampSeen>& seen, int64_t corrected_now_ms, int64_t boot_now_ms,
                    int64_t wall_now_ms) {
  if (seen) {
    if (auto parts = payroll::stamp::parse_anchor(seen->stamp)) {
      // The stamp's server time is paired with the clock readings taken when it was seen, not with
      // the current ones; mixing them would shift the anchor by the time passed since. An
      // unreadable stamp falls through to the unsigned anchor below.
      return Anchor{parts->server_ms, seen->boot_ms, seen->wall_ms, seen->stamp};
    }
  }
  return Anchor{corrected_now_ms, boot_now_ms, wall_now_ms, std::nullopt};
}

void store_anchor(store::Store& st, const Anchor& a) { (void)st.kv_put("kelmo:anchor", a.to_json_text()); }

Result<std::vector<json::Value>> read_table(store::Connection& c, std::string_view table) {
  // The name goes into the statement text: only a plain identifier is taken.
  if (table.empty() || table.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string_view::npos) {
    return CoreError::internal("db: no such table: " + std::string(table));
  }
  // A table name can't be a bound parameter, so it is joined into the text. The rowid order
  // matters to tz_for, which falls back on the first branch.
  auto st = c.prepare_uncached("SELECT data FROM " + std::string(table) + " ORDER BY rowid");
  if (!st) return st.error();
  std::vector<json::Value> out;
  for (;;) {
    auto r = st->step();
    if (!r || !*r) break;
    auto text = st->text(0);
    // Rows without text or with unreadable JSON are left out, so the result can be shorter than
    // the table.
    if (!text) continue;
    auto parsed = json::parse(*text);
    if (parsed) out.push_back(std::move(parsed.value()));
  }
  return out;
}

namespace {
// Branch and people rows of the staff mirror (no typed record): a row with a
// missing or odd member is passed over rather than losing the whole table.
const date::time_zone* zone_named(const json::Value& row) {
  const json::Value* tz = row.is_object() ? row.find("timezone") : nullptr;
  if (tz == nullptr || !tz->is_string()) return nullptr;
  // locate_zone throws on a name it doesn't know; here that becomes null, meaning no usable zone.
  // A zone it returns belongs to the date library and must not be freed.
  try {
    return date::locate_zone(tz->text());
  } catch (const std::exception&) {
    return nullptr;
  }
}
std::string text_member(const json::Value& row, std::string_view key) {
  const json::Value* m = row.is_object() ? row.find(key) : nullptr;
  return m != nullptr && m->is_string() ? m->text() : std::string();
}
}  // namespace

// Looks for a zone in order: the person's branches as listed, the first branch row, then
// Africa/Cairo. The result is null if even that can't be located, and time_in words a null zone as
// UTC.
const date::time_zone* tz_for(store::Store& st, std::string_view me) {
  std::vector<json::Value> branches;
  std::vector<json::Value> people;
  st.with_conn([&](store::Connection& c) {
    auto b = read_table(c, "kelmo_branches");
    if (!b) return;
    auto p = read_table(c, "kelmo_people");
    if (!p) return;
    // Both lists are moved out only once both tables were read, so a failure of either leaves both
    // empty and the fallback applies.
    branches = std::move(*b);
    people = std::move(*p);
  });
  const date::time_zone* fallback = nullptr;
  try {
    fallback = date::locate_zone("Africa/Cairo");
  } catch (const std::exception&) {
  }
  for (const auto& person : people) {
    if (text_member(person, "employee_id") != me) continue;
    const json::Value* ids = person.find("branch_ids");
    if (ids != nullptr && ids->is_array()) {
      for (const auto& id : ids->items()) {
        if (!id.is_string()) continue;
        for (const auto& b : branches) {
          if (text_member(b, "id") != id.text()) continue;
          if (const auto* z = zone_named(b)) return z;
          // The branch was found but has no usable zone: go on to the person's next branch id.
          break;
        }
      }
    }
    break;
  }
  if (!branches.empty()) {
    if (const auto* z = zone_named(branches.front())) return z;
  }
  return fallback;
}

}  // namespace palvo::kelmo
