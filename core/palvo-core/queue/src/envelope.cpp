/*
 * Builds the JSON body sent for a queued row and says how a 404 or 409 answer to it is to be read.
 * replay_envelope() chooses a branch by op_type, reads the payload, moves the times written by the
 * device clock, puts the service's ids in place of local ones where the store knows them, and adds
 * the teller. A payload it cannot use comes back as text, which the sender takes as a rejection.
 * The time helpers work on the written wall clock, so a moved time keeps its zone. Bodies are
 * built anew at each send and so use the ids and skew known then.
 */
#include "palvo/queue/envelope.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "palvo/cart/checkout.h"
#include "palvo/cart/floor_commands.h"
#include "palvo/cart/order_commands.h"
#include "palvo/ledger/ledger.h"
#include "palvo/ledger/till.h"
#include "palvo/records/models/till_requests.h"
#include "palvo/rfc3339.h"
#include "palvo/store/store.h"

namespace palvo::queue {

namespace {

using json::Value;

// ---- times

int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day at its end: January and February
  // belong to the year before.
  y -= m <= 2;
  // Division that rounds down for negative years too: y = -1 gives era -1, where plain division
  // would give 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months run from March = 0 to February = 11, and (153 * n + 2) / 5 is the number of days before
  // month n: for April, n = 1 gives 31. The -3 wraps in unsigned arithmetic and still comes out
  // right.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The last term makes 1970-01-01 day 0. For that date era is 4, yoe 369, doy 306 and doe 135080,
  // and 4 * 146097 + 135080 is 719468.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of days_from_civil(), again with years that start in March. Day 0 gives doe 135080,
// yoe 369, doy 306 and mp 10, which is January 1, and the last line turns 1969 into 1970.
void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365, so the last day of a leap year does not spill
  // into the next one.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// February 30 fails on the table and February 29 on the leap test outside leap years. Second 60 is
// refused, so a time written with a leap second counts as unreadable.
bool valid_fields(const rfc3339::Fields& f) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested first because it indexes the table.
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > kDays[static_cast<size_t>(f.month - 1)]) return false;
  const bool leap = (f.year % 4 == 0 && f.year % 100 != 0) || f.year % 400 == 0;
  if (f.month == 2 && f.day == 29 && !leap) return false;
  return f.hour <= 23 && f.minute <= 59 && f.second <= 59;
}

// Local seconds of the written wall clock (not UTC) and the fields.
std::optional<std::pair<int64_t, rfc3339::Fields>> local_seconds(std::string_view text) {
  auto f = rfc3339::scan(text);
  if (!f || !valid_fields(*f)) return std::nullopt;
  const int64_t days = days_from_civil(f->year, static_cast<unsigned>(f->month), static_cast<unsigned>(f->day));
  // The offset is left in: 1970-01-01T02:00:00+02:00 gives 7200, though its instant is 0.
  // instant_of() takes the offset off; rebase_dopt() leaves it, so that it can write the same zone
  // back.
  return std::pair{days * 86400 + f->hour * 3600 + f->minute * 60 + f->second, *f};
}

std::string format_local(int64_t local_secs, int32_t nanos, std::string_view zone) {
  int64_t days = local_secs / 86400;
  int64_t rem = local_secs % 86400;
  // Keeps the time of day in 0..86399 before 1970: -1 becomes day -1 with 86399 s, written
  // 1969-12-31T23:59:59.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  int64_t y = 0;
  unsigned m = 0, d = 0;
  civil_from_days(days, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                static_cast<long long>(rem / 3600), static_cast<long long>(rem / 60 % 60),
                static_cast<long long>(rem % 60));
  std::string out = buf;
  // The fraction takes 3, 6 or 9 digits, the fewest that lose nothing: 500000000 is ".500", 1000
  // is ".000001" and 1500 is ".000001500". Zero writes none, even if the queued text had one.
  if (nanos != 0) {
    char frac[16];
    std::snprintf(frac, sizeof frac, "%09d", nanos);
    std::string f = frac;
    if (nanos % 1000000 == 0)
      f.resize(3);
    else if (nanos % 1000 == 0)
      f.resize(6);
    out += "." + f;
  }
  out += zone;
  return out;
}

// Expects text that local_seconds() has accepted: without a closing Z, the last six characters are
// taken as the offset, as in "+02:00". A small z becomes "Z".
std::string zone_of(std::string_view text) {
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) return "Z";
  return std::string(text.substr(text.size() - 6));
}

// Stops at the limits of int64_t instead of overflowing, which would be undefined for signed
// numbers.
int64_t sat_mul_1000(int64_t v) {
  int64_t out = 0;
  if (__builtin_mul_overflow(v, int64_t{1000}, &out))
    return v < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return out;
}

// The sign of b tells which limit was passed: only taking away a negative number can overflow
// upwards.
int64_t sat_sub(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out))
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return out;
}

// ---- JSON helpers

Value* member(Value& obj, std::string_view key) {
  return obj.is_object() ? obj.find(key) : nullptr;
}

// A member already present keeps its place and gets the new value; otherwise it goes to the end.
void put(Value& obj, std::string_view key, Value v) {
  if (Value* m = obj.find(key)) {
    *m = std::move(v);
    return;
  }
  obj.add(std::string(key), std::move(v));
}

// An object with its members in ascending byte order of the keys.
Value sorted(Value obj) {
  // Only this level is ordered; objects inside, such as "request", keep the order they have.
  auto& ms = obj.members();
  std::stable_sort(ms.begin(), ms.end(),
                   [](const json::Member& a, const json::Member& b) { return a.first < b.first; });
  return obj;
}

// A type of its own, so that an error message in the variant cannot be confused with a JSON value.
struct PayloadError {
  std::string message;
};

// The payload as one JSON value (whole text, duplicate keys refused).
std::variant<Value, PayloadError> parse_payload(std::string_view payload) {
  auto parsed = json::parse(payload);
  if (!parsed) return PayloadError{"payload: " + parsed.error().to_string()};
  return std::move(parsed.value());
}

// Reads the payload as an object whose listed members are required.
std::variant<Value, PayloadError> parse_record(std::string_view payload,
                                               std::initializer_list<std::string_view> required,
                                               std::initializer_list<std::string_view> texts = {}) {
  auto v = parse_payload(payload);
  if (auto* e = std::get_if<PayloadError>(&v)) return *e;
  Value& obj = std::get<Value>(v);
  if (!obj.is_object()) return PayloadError{"payload: invalid type: expected a JSON object"};
  // Tests presence only: a null member passes. To require a string, a name must stand in both
  // lists, as "branch_id" does for open_till.
  for (std::string_view r : required) {
    if (obj.find(r) == nullptr) return PayloadError{"payload: missing field `" + std::string(r) + "`"};
  }
  // A member that is absent passes; one that is null or of another type is refused.
  for (std::string_view t : texts) {
    const Value* m = obj.find(t);
    if (m != nullptr && !m->is_string())
      return PayloadError{"payload: invalid type: expected a string for `" + std::string(t) + "`"};
  }
  return std::move(obj);
}

// Absent, null and of another type all read as empty, which lets a caller use one test before it
// takes a default.
std::string text_or_empty(const Value& obj, std::string_view key) {
  const Value* m = obj.find(key);
  return m != nullptr && m->is_string() ? m->text() : std::string();
}

// Treats null like an absent member, so defaults are filled in for both.
bool has_value(const Value& obj, std::string_view key) {
  const Value* m = obj.find(key);
  return m != nullptr && !m->is_null();
}

std::optional<std::string> canonical_uuid(std::string_view s) {
  std::string hex;
  for (char c : s) {
    if (c == '-' || c == '{' || c == '}') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    hex.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (s.rfind("urn:uuid:", 0) == 0) return canonical_uuid(s.substr(9));
  // Hyphens and braces were dropped wherever they stood, so the count of 32 hex digits decides.
  // The result is in small letters, grouped 8-4-4-4-12.
  if (hex.size() != 32) return std::nullopt;
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

// First column of the first row. No row, a NULL and a store error all give nullopt, and the
// callers then go on with the id they hold.
std::optional<std::string> lookup_text(store::Store& s, std::string_view sql, std::string_view key) {
  auto r = s.with_conn([&](store::Connection& c) -> Result<std::optional<std::string>> {
    auto st = c.prepare(sql);
    if (!st) return st.error();
    st->bind(1, key);
    auto step = st->step();
    if (!step) return step.error();
    if (!*step || st->is_null(0)) {
      st->reset();
      return std::optional<std::string>{};
    }
    // Copied into a string of its own before the statement is reset.
    std::string v = st->as_text(0);
    st->reset();
    return std::optional<std::string>(std::move(v));
  });
  if (!r) return std::nullopt;
  return *r;
}

// The mapping is written when the ticket's open_ticket row is acknowledged. Without one the id
// goes out as given.
std::string server_ticket_id(QueueHost& host, const std::string& id) {
  auto r = host.store().id_map_get("open_ticket", id);
  if (r && r->has_value()) return **r;
  return id;
}

// A null approval is left out of the body, not sent as null.
void with_approval(Value& body, const Value& cmd) {
  if (const Value* a = cmd.find("approval"); a != nullptr && !a->is_null() && body.is_object())
    put(body, "approval", *a);
}

// The latest usable "opened_at" of the stored till row, as an instant and its text.
std::optional<std::pair<Instant, std::string>> till_opened_at(QueueHost& host, const std::string& till_id) {
  auto r = host.store().with_conn([&](store::Connection& c) { return ledger::stored(c, "till", till_id); });
  if (!r || !r->has_value()) return std::nullopt;
  std::optional<std::pair<Instant, std::string>> best;
  // Looks at the stored row and, if there is one, at its srv_raw copy. The later time wins; an
  // unreadable one is passed over.
  auto consider = [&](const Value& v) {
    const Value* at = v.is_object() ? v.find("opened_at") : nullptr;
    if (at == nullptr || !at->is_string()) return;
    auto ns = instant_of(at->text());
    if (!ns) return;
    if (!best || *ns > best->first) best = std::pair{*ns, at->text()};
  };
  consider((*r)->raw);
  if ((*r)->srv_raw) consider(*(*r)->srv_raw);
  return best;
}

using Built = std::variant<Envelope, std::string>;

Built fail(const PayloadError& e) {
  return e.message;
}

// A command its own reader refused: "payload: " and what the reader said.
std::string payload_failure(const CoreError& e) {
  // Drops the reader's own prefix, so "json: missing x" becomes "payload: missing x", in line with
  // the messages of parse_payload().
  std::string_view why = e.detail();
  if (why.substr(0, 6) == "json: ") why.remove_prefix(6);
  return "payload: " + std::string(why);
}

}  // namespace

// The offset is subtracted: 10:00:00+02:00 and 08:00:00Z are the same instant. Offsets are whole
// seconds here, so the fraction stays as it is.
std::optional<Instant> instant_of(std::string_view text) {
  auto local = local_seconds(text);
  if (!local) return std::nullopt;
  return Instant{local->first - local->second.offset_seconds, local->second.nanos};
}

// The skew known now less the offset kept with the row: a skew of 120 s and a stored offset of
// 30000 ms give a shift of 90000 ms. A row without an offset is not shifted at all.
int64_t clock_shift_ms(int64_t skew_seconds, const std::optional<int64_t>& clock_offset_ms) {
  if (!clock_offset_ms) return 0;
  return sat_sub(sat_mul_1000(skew_seconds), *clock_offset_ms);
}

// Moves one time member by shift_ms. A missing, non-string or unreadable member is left alone, and
// a shift of 0 returns before anything is rewritten, so the queued text stays exactly as it was.
void rebase_dopt(json::Value& object, std::string_view key, int64_t shift_ms) {
  if (shift_ms == 0) return;
  Value* m = member(object, key);
  if (m == nullptr || !m->is_string()) return;
  auto local = local_seconds(m->text());
  if (!local) return;
  // Floor division: -1500 ms is -2 s and +500 ms.
  int64_t secs = shift_ms / 1000;
  int64_t ms = shift_ms % 1000;
  if (ms < 0) {
    ms += 1000;
    --secs;
  }
  // Both parts are below one second, so the carry is 0 or 1: 0.7 s plus 500 ms gives carry 1 and
  // 200000000 ns.
  int64_t nanos = local->second.nanos + ms * 1000000;
  int64_t carry = nanos / 1000000000;
  nanos %= 1000000000;
  int64_t moved = 0;
  // Together with the range test below, this leaves the text untouched when the shift is extreme,
  // as it is after clock_shift_ms() has hit a limit.
  if (__builtin_add_overflow(local->first, secs, &moved) || __builtin_add_overflow(moved, carry, &moved)) return;
  // Years 1..9999 only; anything else stays as queued.
  static const int64_t kMin = days_from_civil(1, 1, 1) * 86400;
  static const int64_t kMax = days_from_civil(10000, 1, 1) * 86400;
  if (moved < kMin || moved >= kMax) return;
  *m = Value(format_local(moved, static_cast<int32_t>(nanos), zone_of(m->text())));
}

// A page of HTML, an empty body, an array and a bare number all give nullopt. send_one() uses this
// to tell an answer to the command from some other body.
std::optional<json::Value> replay_backend_object(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed || !parsed.value().is_object()) return std::nullopt;
  return std::move(parsed.value());
}

std::variant<Envelope, std::string> replay_envelope(QueueHost& host, const store::OutboxItem& row) {
  const int64_t shift = clock_shift_ms(host.clock_skew_seconds(), row.clock_offset_ms);
  // Checked before op_type, so no kind of row goes out without a teller, not even one whose body
  // does not name them.
  if (!row.user_id) return std::string("queued op has no teller attribution");
  const Value teller(*row.user_id);
  const std::string& op = row.op_type;

  // Sorts the members, so the order in which the branches below add them does not matter.
  auto envelope = [](Value body, ReplayReading reading) -> Built {
    return Envelope{body.is_object() ? sorted(std::move(body)) : std::move(body), reading};
  };

  if (op == "open_till" || op == "open_shift") {
    auto p =
        parse_record(row.payload, {"request", "branch_id"}, {"branch_id", "device_code", "verification", "device_id"});
    if (auto* e = std::get_if<PayloadError>(&p)) return fail(*e);
    Value& cmd = std::get<Value>(p);
    // Passes the request through its model, so one that does not fit is turned down here and is
    // never sent.
    auto opening = till::request_through<records::models::OpenTillRequest>(*cmd.find("request"));
    if (!opening) return payload_failure(opening.error());
    Value request = std::move(*opening);
    std::string device_id = text_or_empty(cmd, "device_id");
    // The command's own value comes first; this device's is used only when the command has none.
    if (device_id.empty()) device_id = host.lan_device_id();
    std::string device_code = text_or_empty(cmd, "device_code");
    if (device_code.empty()) device_code = checkout::device_code_or_default(host.store());
    std::string verification = text_or_empty(cmd, "verification");
    if (verification.empty()) verification = "unverified";
    if (!has_value(request, "device_id")) {
      // The request takes a device id only as a UUID. If it is not one, an empty "device_id"
      // member is removed rather than sent as null, while the body below still carries the text as
      // it stands.
      if (auto uuid = canonical_uuid(device_id))
        put(request, "device_id", Value(*uuid));
      else if (Value* m = request.find("device_id")) {
        auto& ms = request.members();
        ms.erase(std::remove_if(ms.begin(), ms.end(), [](const json::Member& x) { return x.first == "device_id"; }),
                 ms.end());
        (void)m;
      }
    }
    if (!has_value(request, "verification")) {
      // A word outside these four is sent in the request as "unverified". One the request already
      // holds is not touched.
      const bool known =
          verification == "server" || verification == "lan" || verification == "unverified" || verification == "legacy";
      put(request, "verification", Value(known ? verification : std::string("unverified")));
    }
    rebase_dopt(request, "opened_at", shift);
    Value body = Value::object();
    body.add("branch_id", *cmd.find("branch_id"));
    body.add("device_code", Value(device_code));
    body.add("device_id", Value(device_id));
    body.add("op", Value("open_till"));
    body.add("request", std::move(request));
    body.add("teller_id", teller);
    body.add("verification", Value(verification));
    return envelope(std::move(body), ReplayReading::Plain);
  }

  if (op == "close_till" || op == "close_shift" || op == "cash_movement") {
    // "shift_id" is the till's earlier name for the same member.
    const bool close = op != "cash_movement";
    auto cmd = till::TillCommand::read(
        row.payload, close ? till::TillCommand::Request::Close : till::TillCommand::Request::CashMovement);
    if (!cmd) return payload_failure(cmd.error());
    const std::string& till_id = cmd->till_id;
    Value request = cmd->request;
    if (close) {
      rebase_dopt(request, "closed_at", shift);
      if (const Value* closed = request.find("closed_at"); closed != nullptr && closed->is_string()) {
        auto closed_ns = instant_of(closed->text());
        auto opened = till_opened_at(host, till_id);
        // Compared after the shift, since moving the time can put the close before the opening. A
        // till opened at 09:00:00Z whose close comes out at 08:59:58Z is sent with the opening's
        // own text as "closed_at".
        if (closed_ns && opened && *closed_ns < opened->first) put(request, "closed_at", Value(opened->second));
      }
      // Absent or null, the reconciliation goes out as an empty list.
      if (!has_value(request, "reconciliation")) put(request, "reconciliation", Value::array());
    } else {
      rebase_dopt(request, "created_at", shift);
    }
    Value body = Value::object();
    body.add("device_id", Value(cmd->device_id ? *cmd->device_id : host.lan_device_id()));
    body.add("op", Value(close ? "close_till" : "cash_movement"));
    body.add("request", std::move(request));
    body.add("teller_id", teller);
    body.add("till_id", Value(till_id));
    // With this reading a 404 means that something the command needs is not there yet, and a 409
    // that it was applied before.
    return envelope(std::move(body), ReplayReading::Dependent);
  }

  if (op == "spot_report_view") {
    auto p = parse_record(row.payload, {"till_id", "request"}, {"till_id"});
    if (auto* e = std::get_if<PayloadError>(&p)) return fail(*e);
    Value& cmd = std::get<Value>(p);
    // An optional device: null is none.
    const Value* dev = cmd.find("device_id");
    // Tested by hand because the string list of parse_record() would refuse null.
    if (dev != nullptr && !dev->is_null() && !dev->is_string())
      return std::string("payload: invalid type: expected a string for `device_id`");
    Value body = Value::object();
    body.add("device_id", dev != nullptr && dev->is_string() ? *dev : Value(host.lan_device_id()));
    body.add("op", Value("spot_report_view"));
    body.add("request", *cmd.find("request"));
    body.add("teller_id", teller);
    body.add("till_id", *cmd.find("till_id"));
    with_approval(body, cmd);
    return envelope(std::move(body), ReplayReading::Dependent);
  }

  if (op == "create_order") {
    auto p = parse_record(row.payload, {"request"});
    if (auto* e = std::get_if<PayloadError>(&p)) return fail(*e);
    Value& cmd = std::get<Value>(p);
    Value request = *cmd.find("request");
    if (!request.is_object()) return std::string("payload: invalid type: expected an object for `request`");
    // A correction never moves an order onto another business day, unless
    // the queued time lies so far ahead of the corrected clock that the
    // device clock was plainly wrong when the order was rung up.
    const Value* queued = request.find("created_at");
    // The text is copied before the shift, because `queued` points into the member that
    // rebase_dopt() overwrites.
    const std::optional<std::string> t0 =
        queued != nullptr && queued->is_string() ? std::optional<std::string>(queued->text()) : std::nullopt;
    rebase_dopt(request, "created_at", shift);
    if (t0) {
      const auto t0_at = instant_of(*t0);
      const Value* moved = request.find("created_at");
      const auto moved_at = moved != nullptr && moved->is_string() ? instant_of(moved->text()) : std::nullopt;
      using namespace std::chrono;
      const int64_t corrected_s =
          duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + host.clock_skew_seconds();
      // More than 240 s ahead of the corrected clock. With that clock at 10:05:00, an order
      // written 10:10:00 keeps its shifted time whatever the day; one written 10:08:00 goes
      // through the day test.
      const bool far_ahead = t0_at && *t0_at > Instant{corrected_s + 240, 0};
      if (!far_ahead && t0_at && moved_at) {
        auto tp = [](const Instant& at) { return system_clock::time_point(seconds(at.seconds)); };
        // An order moved from 00:01 to 23:58 gets its queued time back if the host counts the two
        // as different business days.
        if (host.crosses_branch_day(tp(*t0_at), tp(*moved_at))) put(request, "created_at", Value(*t0));
      }
    }
    *cmd.find("request") = request;
    // The command was updated first, so a handler that builds its own body sees the corrected
    // time.
    const KindHandler* kind = handler_for(host.kinds(), op);
    // A handler's result replaces the standard body below: text is a failure, a value is the body.
    // Nothing returned means the standard body is built.
    if (auto own = kind != nullptr && kind->envelope ? kind->envelope(cmd, teller) : std::nullopt) {
      if (auto* failure = std::get_if<std::string>(&*own)) return *failure;
      return envelope(std::move(std::get<Value>(*own)), ReplayReading::Plain);
    }
    Value body = Value::object();
    if (const Value* d = cmd.find("device"); d != nullptr && !d->is_null()) body.add("device", *d);
    body.add("op", Value("create_order"));
    body.add("origin_device_id", Value(host.lan_device_id()));
    body.add("request", std::move(request));
    if (const Value* s = cmd.find("started_by"); s != nullptr && !s->is_null()) body.add("started_by", *s);
    body.add("teller_id", teller);
    with_approval(body, cmd);
    return envelope(std::move(body), ReplayReading::Plain);
  }

  if (op == "void_order") {
    auto cmd = order_commands::read(op, row.payload);
    if (!cmd) return payload_failure(cmd.error());
    std::string order_id = cmd->ids.find("order_id")->second;
    // Uses the service's id for the order when the ledger has one that differs from the local key;
    // otherwise the queued id is sent.
    if (auto sid = lookup_text(host.store(),
                               "SELECT server_id FROM ledger_orders WHERE okey=?1 AND server_id IS NOT NULL AND "
                               "server_id<>okey",
                               order_id))
      order_id = *sid;
    Value request = cmd->request;
    rebase_dopt(request, "voided_at", shift);
    Value body = Value::object();
    body.add("op", Value("void_order"));
    body.add("order_id", Value(order_id));
    body.add("request", std::move(request));
    body.add("teller_id", teller);
    if (cmd->approval) body.add("approval", *cmd->approval);
    // The command acts on the order itself, so a 404 is read as the order not being on the
    // service, not as something still to come.
    return envelope(std::move(body), ReplayReading::OrderTarget);
  }

  if (op == "refund_order") {
    // Read through the earlier till key: a refund queued with "shift_id"
    // goes with its till as "till_id".
    auto cmd = order_commands::read(op, row.payload);
    if (!cmd) return payload_failure(cmd.error());
    Value body = Value::object();
    body.add("op", Value("refund_order"));
    body.add("request", cmd->request);
    body.add("teller_id", teller);
    if (cmd->approval) body.add("approval", *cmd->approval);
    return envelope(std::move(body), ReplayReading::Dependent);
  }

  if (op == "attach_customer") {
    // The empty list only demands that the payload is an object.
    auto p = parse_record(row.payload, {});
    if (auto* e = std::get_if<PayloadError>(&p)) return fail(*e);
    Value& cmd = std::get<Value>(p);
    std::string order_id = text_or_empty(cmd, "order_id");
    if (auto sid = lookup_text(host.store(),
                               "SELECT server_id FROM ledger_orders WHERE okey=?1 AND server_id IS NOT NULL", order_id))
      order_id = *sid;
    const Value* customer = cmd.find("customer_id");
    Value body = Value::object();
    // The member is sent in every case; a command without a customer gets a default Value.
    body.add("customer_id", customer != nullptr ? *customer : Value());
    body.add("op", Value("attach_customer"));
    body.add("order_id", Value(order_id));
    body.add("teller_id", teller);
    return envelope(std::move(body), ReplayReading::Dependent);
  }

  if (op == "create_customer") {
    // The whole payload is the request here, not an object that holds one.
    auto p = parse_payload(row.payload);
    if (auto* e = std::get_if<PayloadError>(&p)) return fail(*e);
    Value body = Value::object();
    body.add("op", Value("create_customer"));
    body.add("request", std::move(std::get<Value>(p)));
    body.add("teller_id", teller);
    return envelope(std::move(body), ReplayReading::Dependent);
  }

  if (op == "award_loyalty_points") {
    auto p = parse_record(row.payload, {"request"});
    if (auto* e = std::get_if<PayloadError>(&p)) return fail(*e);
    Value request = *std::get<Value>(p).find("request");
    rebase_dopt(request, "requested_at", shift);
    Value body = Value::object();
    body.add("op", Value("award_loyalty_points"));
    body.add("request", std::move(request));
    body.add("teller_id", teller);
    return envelope(std::move(body), ReplayReading::Dependent);
  }

  if (op == "record_staff_drink" || op == "record_waste") {
    auto p = parse_payload(row.payload);
    if (auto* e = std::get_if<PayloadError>(&p)) return fail(*e);
    Value& cmd = std::get<Value>(p);
    const Value* req = cmd.is_object() ? cmd.find("request") : nullptr;
    if (req == nullptr) return std::string("payload: no request");
    Value request = *req;
    const bool drink = op == "record_staff_drink";
    // The two kinds keep their time under different names; shifting the wrong one would leave the
    // record uncorrected.
    rebase_dopt(request, drink ? "recorded_at" : "occurred_at", shift);
    Value body = Value::object();
    if (const Value* a = cmd.find("approval"); a != nullptr && !a->is_null()) body.add("approval", *a);
    body.add("op", Value(drink ? "record_staff_drink" : "record_waste"));
    body.add("request", std::move(request));
    body.add("teller_id", teller);
    // Only the drink may wait on something else; a 404 or 409 for waste is read like any other
    // refusal.
    return envelope(std::move(body), drink ? ReplayReading::Dependent : ReplayReading::Plain);
  }

  // Open tickets.
  if (op == "open_ticket" || op == "ticket_add_round" || op == "void_ticket" || op == "void_ticket_line" ||
      op == "settle_open_ticket") {
    auto cmd = order_commands::read(op, row.payload);
    if (!cmd) return payload_failure(cmd.error());
    Value body = Value::object();
    // Looked up at send time, so a ticket opened offline is named by the service's id once its
    // opening has been acknowledged.
    const std::string ticket = server_ticket_id(host, cmd->ids.find("ticket_id")->second);
    if (op == "open_ticket") {
      // The queue and the service use different names for some commands: "open_ticket" goes out as
      // "fire_open_ticket", "ticket_add_round" as "add_ticket_round" and "void_ticket" as
      // "void_open_ticket".
      body.add("op", Value("fire_open_ticket"));
      body.add("origin_device_id", Value(host.lan_device_id()));
      body.add("request", cmd->request);
      body.add("teller_id", teller);
      return envelope(std::move(body), ReplayReading::Dependent);
    }
    if (op == "ticket_add_round") {
      body.add("op", Value("add_ticket_round"));
      body.add("origin_device_id", Value(host.lan_device_id()));
      body.add("request", cmd->request);
      body.add("teller_id", teller);
      body.add("ticket_id", Value(ticket));
      return envelope(std::move(body), ReplayReading::Plain);
    }
    if (op == "void_ticket_line") body.add("item_id", Value(cmd->ids.find("item_id")->second));
    if (cmd->approval) body.add("approval", *cmd->approval);
    body.add("op", Value(op == "void_ticket" ? "void_open_ticket" : op));
    body.add("request", cmd->request);
    body.add("teller_id", teller);
    body.add("ticket_id", Value(ticket));
    // A settle is not read as waiting for its ticket: a 404 or 409 counts as a plain refusal. The
    // voids are Dependent.
    return envelope(std::move(body), op == "settle_open_ticket" ? ReplayReading::Plain : ReplayReading::Dependent);
  }

  if (op == "set_ticket_customer") {
    auto p = parse_record(row.payload, {});
    if (auto* e = std::get_if<PayloadError>(&p)) return fail(*e);
    Value& cmd = std::get<Value>(p);
    const Value* customer = cmd.find("customer_id");
    Value body = Value::object();
    body.add("customer_id", customer != nullptr ? *customer : Value());
    body.add("op", Value("set_ticket_customer"));
    body.add("teller_id", teller);
    body.add("ticket_id", Value(server_ticket_id(host, text_or_empty(cmd, "ticket_id"))));
    return envelope(std::move(body), ReplayReading::Dependent);
  }

  // The floor, bookings and the kitchen: the command is read as the floor
  // logic reads it (its request required, even where it is not sent), and
  // its members are copied as it holds them.
  struct Floor {
    // The first name is the one in the queue, the second the one sent. id_sent and request_sent
    // say which of the two go into the body.
    std::string_view op_type;
    std::string_view op;
    bool id_sent;
    bool request_sent;
    ReplayReading reading;
  };
  static constexpr std::array<Floor, 11> kFloor = {{
      {"hold_table", "hold_table", true, true, ReplayReading::Dependent},
      {"release_table", "release_table", true, true, ReplayReading::Dependent},
      {"clear_table", "clear_table", true, true, ReplayReading::Dependent},
      {"swap_tables", "swap_tables", false, true, ReplayReading::Plain},
      {"create_table_transfer", "create_table_transfer", false, true, ReplayReading::Dependent},
      {"cancel_table_transfer", "cancel_table_transfer", true, false, ReplayReading::Dependent},
      {"fulfill_table_transfer", "fulfill_table_transfer", true, true, ReplayReading::Dependent},
      {"seat_booking", "seat_booking", true, true, ReplayReading::Dependent},
      {"no_show_booking", "no_show_booking", true, false, ReplayReading::Dependent},
      {"bump_kitchen", "bump_kitchen_item", true, false, ReplayReading::Dependent},
      {"unbump_kitchen", "unbump_kitchen_item", true, false, ReplayReading::Dependent},
  }};
  for (const Floor& f : kFloor) {
    if (op != f.op_type) continue;
    auto cmd = floor_commands::read(op, row.payload);
    if (!cmd) return payload_failure(cmd.error());
    Value body = Value::object();
    // The member's name comes from the command's shape, so a table entry with id_sent needs a
    // shape with an id member in floor_commands.
    if (f.id_sent) body.add(std::string(*floor_commands::shape_of(op)->id_member), Value(cmd->id));
    body.add("op", Value(f.op));
    // Where the request is not sent, it was still checked by the read above.
    if (f.request_sent) body.add("request", cmd->request.value_or(Value()));
    body.add("teller_id", teller);
    return envelope(std::move(body), f.reading);
  }

  if (op == "lan_mirror") {
    auto p = parse_payload(row.payload);
    if (auto* e = std::get_if<PayloadError>(&p)) return fail(*e);
    // Goes out exactly as parsed: not sorted and with no teller added, unlike the bodies of the
    // other branches.
    return Envelope{std::move(std::get<Value>(p)), ReplayReading::Dependent};
  }

  // The text makes send_one() return Rejected, so a row of an unknown kind goes dead instead of
  // being tried again.
  return "unknown op_type " + op;
}

}  // namespace palvo::queue
