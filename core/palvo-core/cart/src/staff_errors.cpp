/*
 * Refusals from the staff routes are turned into sentences in the user's language. staff_refusal
 * looks at the raw answer first: a code from the detailed list gets wording filled with the
 * answer's own figures, and anything else goes on to staff_error, which knows only fixed
 * sentences. Both derive the translation key from the code, so a code added to a list needs a
 * matching translation. The code survives the rewording of server errors, except where a throttled
 * request is given one common code.
 */
#include "palvo/cart/staff_errors.h"

#include <algorithm>

#include "palvo/cart/kelmo_words.h"
#include "palvo/i18n/i18n.h"
#include "palvo/json.h"

namespace palvo::kelmo {

namespace {

// Codes with a fixed sentence that needs no figures. Lookup is a linear search, so the order of
// entries doesn't matter.
constexpr std::string_view kGeneral[] = {
    "OWNER_ONLY",
    "OWN_DECISION",
    "FLAG_HANDLED",
    "TOKEN_EXPIRED",
    "PERIOD_CLOSED",
    "ORG_SUSPENDED",
    "DEVICE_REVOKED",
    "STAFF_APP_ONLY",
    "REASON_REQUIRED",
    "EMPLOYEE_INACTIVE",
    "LEAVE_PAY_REQUIRED",
    "OVERLAPPING_REQUEST",
    "PRIVACY_NOT_ACCEPTED",
    "MANAGER_ACCOUNT_NEEDED",
    "REQUEST_ALREADY_DECIDED",
    "FLAG_COVER_CONFIRM_OR_REJECT"};

// Codes whose sentence may use figures from the answer's vars. LEAVE_PAY_REQUIRED stands in both
// lists: with a readable answer this one wins, while staff_error still words it when there is
// none.
constexpr std::string_view kDetailed[] = {
    "PUNCH_IN_FUTURE",
    "PUNCH_TOO_OLD",
    "ABOVE_LIMIT",
    "ACCOUNT_NOT_ACTIVE",
    "ADJUSTMENT_KIND_INVALID",
    "ADJUSTMENT_NOT_FOUND",
    "ADVANCE_NOT_FOUND",
    "ALREADY_DECIDED",
    "ALREADY_EMPLOYEE",
    "AMOUNT_NOT_POSITIVE",
    "AMOUNT_OR_PERCENT_REQUIRED",
    "AMOUNT_REQUIRED",
    "APPROVE_WITH_GENERATE",
    "ASSIGNMENT_NOT_FOUND",
    "BRANCH_NOT_FOUND",
    "CANCEL_REASON_REQUIRED",
    "CHECK_OUT_BEFORE_CHECK_IN",
    "CLOCK_OUT_FIRST",
    "COORDINATES_OUT_OF_RANGE",
    "CORRECTION_APPLIED",
    "CORRECTION_TARGET_REQUIRED",
    "CORRECTION_TIME_REQUIRED",
    "CORRECTION_WAITING",
    "DATE_IN_FUTURE",
    "DAY_OFF_NO_TIMES",
    "DAY_OF_WEEK_INVALID",
    "DEDUCTION_IS_AN_AMOUNT",
    "EARLY_DEPARTURE_TIME_REQUIRED",
    "EMPLOYEE_NOT_FOUND",
    "EMPLOYEE_NO_BRANCH",
    "EMPLOYEE_REQUIRED",
    "END_BEFORE_START",
    "EXCUSE_TIMES_REQUIRED",
    "EXPENSE_VIA_INVALID",
    "FLAG_ACTION_UNKNOWN",
    "HALF_DAY_ONE_DATE",
    "HALF_DAY_WHICH_HALF",
    "HALF_ONLY_FOR_HALF_DAY",
    "LATE_ARRIVAL_TIME_REQUIRED",
    "LEAVE_PAY_REQUIRED",
    "MANAGER_REQUEST_ABOVE",
    "MISSION_TITLE_REQUIRED",
    "NOT_A_RUNNING_LINE",
    "NOT_WAIVED",
    "NO_BRANCH_YET",
    "NO_CLAIM_WAITING",
    "NO_COVER_WAITING",
    "NO_OVERTIME_WAITING",
    "NO_SWAP_TO_CANCEL",
    "NO_SWAP_WAITING",
    "OPEN_SHIFT_CLOSED",
    "OPEN_SHIFT_NOT_FOUND",
    "OTP_NONE_ACTIVE",
    "OTP_RECENTLY_SENT",
    "OTP_TOO_MANY_TRIES",
    "OTP_WRONG",
    "OVERRIDE_NOT_FOUND",
    "OWN_ADVANCE",
    "OWN_CLAIM",
    "OWN_COVER",
    "OWN_OVERTIME",
    "OWN_PAY_LINE",
    "OWN_PUNCH",
    "OWN_REQUEST",
    "OWN_SWAP",
    "PAID_BY_PAYSLIPS",
    "PAYROLL_PAID_NO_REOPEN",
    "PAYSLIP_ALREADY_PAID",
    "PAY_METHOD_INVALID",
    "PERIOD_FROZEN",
    "PERIOD_NOT_DRAFT_DELETE",
    "PERIOD_NOT_FOUND",
    "PERIOD_NOT_GENERATED",
    "PERIOD_NOT_OPENED",
    "PERIOD_OVERLAPS",
    "PERIOD_STATUS_MOVE",
    "PHONE_NOT_REGISTERED",
    "PHONE_TAKEN",
    "PICK_A_COLLEAGUE",
    "PICK_SOMEONE_ELSE",
    "PREFERENCES_INVALID",
    "PURPOSE_REQUIRED",
    "RANGE_BACKWARDS",
    "RANGE_REQUIRED",
    "RANGE_TOO_WIDE",
    "RECORD_EXISTS",
    "RECORD_NOT_FOUND",
    "RECORD_OTHER_DATE",
    "REQUEST_KIND_UNKNOWN",
    "REQUEST_NOT_FOUND",
    "RULES_NOT_SET",
    "RULE_LINE_NOT_DELETED",
    "SETTING_OUT_OF_RANGE",
    "SHIFT_ALREADY_WORKED",
    "SHIFT_DAYS_REQUIRED",
    "SHIFT_DAY_TIMES_INVALID",
    "SHIFT_DAY_TIMES_OFF_DAY",
    "SHIFT_IN_USE",
    "SHIFT_NAME_REQUIRED",
    "SHIFT_NOT_COVERABLE",
    "SHIFT_NOT_FOR_KIND",
    "SHIFT_NOT_FOUND",
    "SHIFT_NOT_STARTED",
    "SHIFT_SETTING_INVALID",
    "STATUS_UNKNOWN",
    "TIMES_BOTH_OR_NEITHER",
    "WAIVER_FINAL",
    "WINDOW_EMPTY"};

// Only ASCII capitals are lowered, independent of the process locale: "OTP_WRONG" becomes
// "staff.err_otp_wrong".
std::string key_of(std::string_view code) {
  std::string key = "staff.err_";
  for (char c : code) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

// No value means the code is not on the general list, and callers then keep the error as it came.
std::optional<std::string> general_key(std::string_view code) {
  if (std::find(std::begin(kGeneral), std::end(kGeneral), code) == std::end(kGeneral)) return std::nullopt;
  return key_of(code);
}

// The "code" member of a JSON object answer, when it is text. Error answers
// are read member by member rather than as the typed error body on purpose:
// the staff routes answer {code, vars} without the "error" text that record
// requires, and any usable member still helps word the refusal.
std::optional<std::string> extract_error_code(const std::string& text) {
  auto p = json::parse(text);
  if (!p || !p.value().is_object()) return std::nullopt;
  const json::Value* c = p.value().find("code");
  if (c == nullptr || !c->is_string()) return std::nullopt;
  return c->text();
}

// Reads 0 to 6 and tolerates one plus sign and leading zeros: "+03" gives 3, "000" gives 0, while
// "", "-1", "7" and "10" give none.
std::optional<int> day_number(const std::string& text) {
  std::string_view t = text;
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  // This must come before the zeros are stripped, so that what remains is known to be digits and
  // not empty.
  if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  while (t.size() > 1 && t[0] == '0') t.remove_prefix(1);
  if (t.size() != 1 || t[0] > '6') return std::nullopt;
  return t[0] - '0';
}

}  // namespace

bool is_detailed_refusal(std::string_view code) {
  return std::find(std::begin(kDetailed), std::end(kDetailed), code) != std::end(kDetailed);
}

// The code sits in a different place for each kind of error: the detail when unauthenticated, the
// resource when forbidden, the code for a server error. Errors with no known code come back
// unchanged.
CoreError staff_error(std::string_view locale, CoreError error) {
  if (error.is_unauthenticated()) {
    if (auto key = general_key(error.detail())) return CoreError::unauthenticated(i18n::tr(locale, *key));
    return error;
  }
  if (error.is_forbidden()) {
    if (auto key = general_key(error.resource())) return CoreError::forbidden(error.resource(), i18n::tr(locale, *key));
    return error;
  }
  if (error.is_server()) {
    // Checked before the general list, so a 429 gets the common wording even if its code is listed
    // there. PIN_THROTTLED is exempt and, being on neither list, keeps its own text.
    if (error.status() == 429 && error.code() != "PIN_THROTTLED") {
      return CoreError::server(429, "RATE_LIMITED", i18n::tr(locale, "staff.err_rate_limited"));
    }
    if (auto key = general_key(error.code())) return CoreError::server(error.status(), error.code(), i18n::tr(locale, *key));
  }
  return error;
}

// `answer` is the HTTP status with the raw body. When its code is a detailed one, the result is
// built from the answer alone and `error` is not used.
CoreError staff_refusal(std::string_view locale, CoreError error,
                        const std::optional<std::pair<uint16_t, std::string>>& answer) {
  std::optional<std::string> code = answer ? extract_error_code(answer->second) : std::nullopt;
  // Past this line `code` is set, which also means `answer` is, so both can be dereferenced below.
  if (!code || !is_detailed_refusal(*code)) return staff_error(locale, std::move(error));
  // Drops the region: "ar_EG" and "ar-EG" both give "ar", and a locale without a separator is
  // taken whole.
  const std::string_view lang = locale.substr(0, locale.find_first_of("_-"));
  const bool arabic = lang == "ar";
  json::Value body;
  if (auto p = json::parse(answer->second)) body = std::move(p.value());
  Figures figures;
  if (const json::Value* vars = body.is_object() ? body.find("vars") : nullptr; vars != nullptr && vars->is_object()) {
    for (const auto& [k, v] : vars->members()) figures[k] = general_wording(v, arabic);
  }
  std::string key = key_of(*code);
  // Copied out now because some branches overwrite figures["status"] with a translated word. The
  // count test matters, since operator[] would add an empty figure.
  const std::optional<std::string> status_word =
      figures.count("status") != 0 ? std::optional<std::string>(figures["status"]) : std::nullopt;
  const std::string& c = *code;
  if (c == "OTP_WRONG") {
    // The answer names this figure attempts_left, while the sentence is filled from attempts.
    if (figures.count("attempts_left") != 0) figures["attempts"] = figures["attempts_left"];
    key = "staff.wrong_code_tries_left";
  } else if (c == "OTP_TOO_MANY_TRIES") {
    key = "staff.too_many_tries_send_a_new";
  } else if (c == "PHONE_NOT_REGISTERED") {
    key = "staff.this_number_isn_t_registered_with";
  } else if (c == "ALREADY_DECIDED") {
    // Without a status the key stays "staff.err_already_decided", whose sentence has to do without
    // one.
    if (status_word) {
      figures["status"] = word(locale, "staff.decided_", *status_word);
      key = "staff.err_already_decided_status";
    }
  } else if (c == "PERIOD_FROZEN" || c == "PERIOD_STATUS_MOVE" || c == "PERIOD_NOT_DRAFT_DELETE") {
    // These figures hold raw period states, so each one present is swapped for its translated word
    // before the sentence is filled.
    for (const char* f : {"from", "to", "status"}) {
      if (figures.count(f) != 0) figures[f] = word(locale, "staff.period_", figures[f]);
    }
  } else if (c == "SETTING_OUT_OF_RANGE" || c == "SHIFT_SETTING_INVALID") {
    if (figures.count("field") != 0) figures["field"] = word(locale, "staff.setting_", figures["field"]);
    // Only the out-of-range code has a variant naming the allowed values:
    // "staff.err_setting_out_of_range_allowed".
    if (c == "SETTING_OUT_OF_RANGE" && figures.count("allowed") != 0) key += "_allowed";
  } else if (c == "CANCEL_REASON_REQUIRED") {
    if (status_word && *status_word == "approved") key += "_approved";
  } else if (c == "OPEN_SHIFT_CLOSED") {
    // Restricted to the two statuses that have their own key, such as
    // "staff.err_open_shift_closed_filled"; other statuses keep the plain one.
    if (status_word && (*status_word == "filled" || *status_word == "cancelled")) key += "_" + *status_word;
  } else if (c == "SHIFT_DAY_TIMES_OFF_DAY") {
    if (figures.count("day_of_week") != 0) {
      if (auto n = day_number(figures["day_of_week"])) {
        // Day names are keyed 1 to 7, so day 0 uses "staff.day_7" and days 1 to 6 keep their
        // number. If the day doesn't read, no `day` figure is set.
        figures["day"] = i18n::tr(locale, "staff.day_" + std::to_string(*n == 0 ? 7 : *n));
      }
    }
  }
  const std::string text = i18n::tr_counted(locale, key, figures);
  const std::string filled = fill(text, figures);
  std::string sentence;
  // Getting the key back means there is no translation, and a brace left after filling means a
  // figure was absent. Either way the user should not see it, so the server's own words are used.
  if (text != key && filled.find('{') == std::string::npos) {
    sentence = filled;
  } else {
    const json::Value* err = body.is_object() ? body.find("error") : nullptr;
    // The body's error text is preferred; without one the whole raw body is handed to
    // plain_sentence.
    sentence = plain_sentence(err != nullptr && err->is_string() ? err->text() : answer->second);
  }
  return CoreError::server(answer->first, *code, sentence);
}

}  // namespace palvo::kelmo
