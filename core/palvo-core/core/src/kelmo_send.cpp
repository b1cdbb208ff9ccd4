#include "palvo/core/kelmo_send.h"

#include <algorithm>
#include <chrono>

#include "palvo/cart/kelmo.h"
#include "palvo/cart/kelmo_words.h"
#include "palvo/cart/staff_errors.h"
#include "palvo/core/palvo_core.h"
#include "palvo/http/api_client.h"
#include "palvo/http/net.h"
#include "palvo/i18n/i18n.h"
#include "palvo/store/store.h"

namespace palvo {

namespace {

int64_t wall_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Length of the Unicode white-space character that `s` starts with, or 0.
size_t space_at_front(std::string_view s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  auto is = [&](std::string_view seq) { return s.substr(0, seq.size()) == seq ? seq.size() : 0; };
  if (size_t n = is("\xC2\x85") + is("\xC2\xA0")) return n;                       // U+0085, U+00A0
  if (size_t n = is("\xE1\x9A\x80")) return n;                                     // U+1680
  if (s.size() >= 3 && c == 0xE2 && static_cast<unsigned char>(s[1]) == 0x80) {
    const auto t = static_cast<unsigned char>(s[2]);
    if (t <= 0x8A || t == 0xA8 || t == 0xA9 || t == 0xAF) return 3;                 // U+2000..200A, 2028, 2029, 202F
  }
  if (size_t n = is("\xE2\x81\x9F") + is("\xE3\x80\x80")) return n;                // U+205F, U+3000
  return 0;
}

size_t space_at_back(std::string_view s) {
  for (size_t len = 1; len <= 3 && len <= s.size(); ++len) {
    if (space_at_front(s.substr(s.size() - len)) == len) return len;
  }
  return 0;
}

std::string_view trim_unicode(std::string_view s) {
  while (size_t n = space_at_front(s)) s.remove_prefix(n);
  while (size_t n = space_at_back(s)) s.remove_suffix(n);
  return s;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

// ---- Sending

Result<std::string> AttendanceLink::kelmo_me() const {
  auto s = core_.session().current();
  if (s && !s->user_id.empty()) return s->user_id;
  return CoreError::unauthenticated("sign in again");
}

const date::time_zone* AttendanceLink::kelmo_tz() {
  auto me = kelmo_me();
  return kelmo::tz_for(core_.store(), me ? *me : std::string());
}

Result<std::string> AttendanceLink::staff_send(std::string_view method, std::string_view path,
                                          const std::optional<json::Value>& body) {
  http::TextOutcome sent = core_.api().send_json_raw(method, path, body);
  // A token renewed on the way must survive a restart.
  core_.session().keep_staff_token();
  if (auto* text = std::get_if<std::string>(&sent)) return std::move(*text);
  auto& failure = std::get<http::CallFailure>(sent);
  std::optional<std::pair<uint16_t, std::string>> answer;
  if (failure.status) answer = std::pair{*failure.status, std::move(failure.body)};
  const std::string locale = core_.context().locale();
  CoreError error = kelmo::staff_refusal(locale, std::move(failure.error), answer);
  if (error.is_server() && error.code() == "REASON_REQUIRED") {
    error = CoreError::server(error.status(), error.code(),
                              i18n::tr(locale, kelmo::reason_required_key(upper(method), path)));
  }
  return error;
}

Result<json::Value> AttendanceLink::kelmo_srv(std::string_view method, std::string_view path,
                                         const std::optional<json::Value>& body) {
  if (method.empty() || !http::net::is_token(method)) return CoreError::internal("method");
  auto sent = staff_send(method, path, body);
  if (!sent) {
    CoreError error = sent.error();
    if (error.is_offline()) {
      core_.session().note_connectivity(false);
      return error;
    }
    if (error.is_server()) {
      const std::string sentence =
          kelmo::refusal_sentence(core_.context().locale(), path, error.code(), error.detail(), kelmo_tz());
      return CoreError::server(error.status(), error.code(), sentence);
    }
    return error;
  }
  core_.session().note_connectivity(true);
  std::optional<kelmo::StampSeen> seen;
  if (auto a = core_.api().staff_anchor()) seen = kelmo::StampSeen{a->stamp, a->boot_ms, a->wall_ms};
  kelmo::store_anchor(core_.store(), kelmo::build_anchor(seen, core_.context().corrected_now_ms(), kelmo::boot_ms(), wall_now_ms()));

  const std::string_view text = trim_unicode(*sent);
  if (text.empty()) return json::Value();
  auto parsed = json::parse(text);
  return parsed ? parsed.value() : json::Value();
}

Result<json::Value> AttendanceLink::kelmo_send(const store::OutboxItem& item) {
  auto request = kelmo::read_queued(item.payload, wall_now_ms());
  if (!request) return request.error();
  return kelmo_srv("POST", request->path, std::move(request->body));
}

queue::SendOutcome AttendanceLink::kelmo_refusal(const store::OutboxItem& item, CoreError error) const {
  return kelmo::queued_refusal(core_.context().locale(), item, std::move(error));
}

// ---- Refusals of queued requests

namespace kelmo {

namespace {

constexpr std::string_view kServerMessageCodes[] = {
    "PUNCH_TOO_OLD",     "OUTSIDE_FENCE",     "SHIFT_COVERED",     "PUNCH_IN_FUTURE",
    "NOT_AN_EMPLOYEE",   "NOT_YOUR_BRANCH",   "SHIFT_ENDED",       "CHECKIN_TOO_EARLY",
    "LOCATION_REQUIRED", "BRANCH_NO_LOCATION", "BRANCH_OTHER_ORG", "EMPLOYMENT_NOT_ACTIVE"};
// Conflicts that sending again will not change, besides the detailed refusals.
constexpr std::string_view kFinalConflictCodes[] = {
    "SWAP_STALE",          "SHIFT_EMPTY",           "SWAP_EXISTS",           "NOT_ROSTERED",
    "SWAP_STARTED",        "SHIFT_STARTED",         "SHIFT_INACTIVE",        "SHIFTS_OVERLAP",
    "ALREADY_CLAIMED",     "SHIFT_NOT_ON_DAY",      "ALREADY_ROSTERED",      "SUGGESTION_STALE",
    "NO_PENDING_CLAIM",    "SHIFT_DAYS_IN_USE",     "SWAP_OTHER_BRANCH",     "SHIFT_OTHER_BRANCH",
    "WEEK_NOT_PUBLISHED",  "CLAIM_ALREADY_DECIDED", "EMPLOYEE_NOT_AT_BRANCH", "OWN_DECISION",
    "FLAG_HANDLED",        "REASON_REQUIRED",       "OVERLAPPING_REQUEST",   "REQUEST_ALREADY_DECIDED",
    "FLAG_COVER_CONFIRM_OR_REJECT"};

template <size_t N>
bool listed(const std::string_view (&list)[N], std::string_view code) {
  return std::find(std::begin(list), std::end(list), code) != std::end(list);
}

// Status, message and code of a refusal, as far as the error carries them.
struct Facts {
  std::optional<uint16_t> status;
  std::optional<std::string> message;
  std::optional<std::string> code;
};

Facts facts_of(const CoreError& e) {
  if (e.is_server()) return {e.status(), e.detail(), e.code()};
  if (e.is_forbidden()) return {uint16_t{403}, e.action(), std::nullopt};
  if (e.is_validation()) return {uint16_t{400}, e.detail(), std::nullopt};
  return {};
}

}  // namespace

std::string queued_refusal_sentence(std::string_view locale, std::string_view op_type, std::optional<uint16_t> status,
                                    const std::optional<std::string>& message) {
  if (message && status) {
    if (auto sentence = queue::words::server_sentence(locale, *status, *message)) return *sentence;
  }
  if (op_type == "kelmo_check_in") return i18n::tr(locale, "staff.err_queued_refused_in");
  if (op_type == "kelmo_check_out") return i18n::tr(locale, "staff.err_queued_refused_out");
  if (op_type == "kelmo_punch_for") return i18n::tr(locale, "staff.err_queued_refused_punch");
  if (op_type == "kelmo_cover") return i18n::tr(locale, "staff.err_queued_refused_cover");
  return i18n::tr(locale, "sync.refused");
}

queue::SendOutcome queued_refusal(std::string_view locale, const store::OutboxItem& item, CoreError error) {
  const Facts f = facts_of(error);
  const std::string_view op = item.op_type;
  const bool conflict = f.status == 409;
  auto given_up = [&] { return queue::Rejected{queued_refusal_sentence(locale, op, f.status, f.message)}; };

  if (conflict && op == "kelmo_ping") return queue::Acked{};
  if (f.code) {
    const std::string& code = *f.code;
    if (code == "PERIOD_CLOSED") return queue::Rejected{i18n::tr(locale, "staff.err_queued_period_closed")};
    if (code == "NOT_CLOCKED_IN") return queue::Rejected{i18n::tr(locale, "staff.err_already_clocked_out")};
    // These details are already the service's sentence for the person.
    if (listed(kServerMessageCodes, code)) return queue::Rejected{error.detail()};
    if (code == "ALREADY_CHECKED_IN") {
      if (conflict) return queue::Acked{};
      return queue::Rejected{error.detail()};
    }
  }
  if (conflict) {
    const std::string code = f.code.value_or(std::string());
    if (is_detailed_refusal(code) || listed(kFinalConflictCodes, code)) return given_up();
    // A conflict on a request sent before, or on a clock-out, means it is on record already.
    if (item.attempts > 0 || op == "kelmo_check_out") return queue::Acked{};
    return given_up();
  }
  queue::SendOutcome outcome = queue::classify_send(std::move(error), queue::ReplayReading::Dependent);
  if (std::holds_alternative<queue::Rejected>(outcome) || std::holds_alternative<queue::Refused>(outcome)) {
    return given_up();
  }
  return outcome;
}

}  // namespace kelmo
}  // namespace palvo
