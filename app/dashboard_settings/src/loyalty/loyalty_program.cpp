/*
 * Turns the service's loyalty settings into a flat map of text and flags that a form can edit, and
 * back into a request body. program_from_wire fills the form, program_visible_values neutralises
 * what the current switches hide, validate_program reports message keys, and program_to_wire
 * builds the body. The last one replaces unreadable figures with 0 or null instead of failing, so
 * it must be given values that have passed the first two steps. Nothing here keeps state: each
 * function works on its arguments and returns a new value.
 */
#include "loyalty_program.h"
#include "palvo/text.h"
#include "palvo/numbers.h"
#include "palvo/app/format/number.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/number_readers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace palvo::app::settings {

namespace {

// Strips spaces, tabs and line ends from both ends, keeping inner ones. A text of nothing else
// comes back empty, which callers take as "not filled in".
std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const auto b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The whole text read as a number, as the programme's figures are read
// (kit::js_number: a sign, a fraction and an exponent, "1e3" is 1000; a blank
// text is 0); none when it is no finite number.
std::optional<double> real_of(const std::string& text) {
  const double v = ::palvo::kit::js_number(QString::fromStdString(text));
  // Text that is no number may arrive as NaN and a huge exponent as infinity; both would slip
  // through later comparisons or casts, so they stop here.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// The whole number a figure's text names: digits (with an optional sign) read
// exactly, so that a cost beyond a double's exact integers stays as typed;
// any other number by real_of, when it is whole. None when it is neither, or
// when the service's integer cannot hold it.
std::optional<int64_t> whole_of(const std::string& text) {
  std::string_view digits = text;
  // std::from_chars accepts a minus sign but no plus, so a leading plus is taken off first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (!digits.empty() && palvo::text::is_ascii_digits(std::string(digits))) {
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Digits alone that overflow end here and never fall through to real_of, which would round
    // them: "9007199254740993" is kept exactly, while "99999999999999999999" gives none.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
  }
  const auto real = real_of(text);
  // "1e3" passes as 1000 and "12.0" as 12, while "12.5" is refused.
  if (!real || std::floor(*real) != *real) return std::nullopt;
  return palvo::numbers::to_units(*real);
}

// A limit of 0 or less is shown as a blank field, which validate_program accepts as "no limit".
std::string positive_text(const std::optional<int64_t>& n) {
  return n && *n >= 1 ? std::to_string(*n) : std::string();
}

// Unlike positive_text, keeps a negative number visible: -5 becomes "-5", which validate_program
// then refuses while its field is shown, instead of the value vanishing silently.
std::string nonzero_text(const std::optional<int64_t>& n) {
  return n && *n != 0 ? std::to_string(*n) : std::string();
}

std::optional<std::string> unless_empty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

// A missing key and a key that holds a flag both read as empty text, so callers need no check for
// either.
std::string ProgramValues::text(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return "";
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return "";
}

// A missing key or one holding text reads as off; nothing is thrown.
bool ProgramValues::flag(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return false;
  const auto* b = std::get_if<bool>(&it->second);
  return b != nullptr && *b;
}

// Copies the whole map and changes the copy. The original stays as it was, so a form can keep an
// older set of values and compare it with the current one by ==.
ProgramValues ProgramValues::set(const std::string& key, Value value) const {
  ProgramValues out = *this;
  out.values_[key] = std::move(value);
  return out;
}

std::string piastres_as_pounds(int64_t p) {
  return scaled_decimal(p, 2);
}

// Fills every key the form knows, so that two forms made from equal settings compare equal. Absent
// optionals become empty text or an off flag, and any mode other than "visits" becomes "points".
ProgramValues program_from_wire(const api::LoyaltySettings& s) {
  ProgramValues v;
  v = v.set("enabled", s.enabled)
          .set("program_name", s.program_name)
          .set("program_name_ar", s.program_name_ar.value_or(""))
          .set("mode", std::string(s.mode == "visits" ? "visits" : "points"))
          .set("earn_egp_per_point", piastres_as_pounds(s.earn_piastres_per_point))
          .set("earn_on_discounted", s.earn_on_discounted)
          .set("earn_include_tax", s.earn_include_tax)
          .set("stamp_per_line_item", s.stamp_per_line_item.value_or(false))
          .set("default_reward_cost", std::to_string(s.default_reward_cost))
          .set("reward_any_item", s.reward_any_item.value_or(false))
          .set("balance_cap_enabled", s.balance_cap_enabled.value_or(false))
          .set("balance_cap", s.balance_cap ? std::to_string(*s.balance_cap) : std::string())
          .set("max_rewards_per_order", positive_text(s.max_rewards_per_order))
          .set("require_otp", s.require_otp)
          .set("birthday_enabled", s.birthday_enabled.value_or(false))
          .set("birthday_reward_amount", nonzero_text(s.birthday_reward_amount))
          .set("birthday_message", s.birthday_message.value_or(""))
          .set("birthday_message_ar", s.birthday_message_ar.value_or(""))
          .set("winback_enabled", s.winback_enabled.value_or(false))
          .set("winback_message", s.winback_message.value_or(""))
          .set("winback_reward_amount", nonzero_text(s.winback_reward_amount))
          .set("terms", s.terms.value_or(""));
  return v;
}

// Lists the fields whose switch or mode makes them irrelevant. The messages of birthday and
// win-back are not listed; program_to_wire drops those itself.
std::vector<std::string> program_hidden_fields(const ProgramValues& v) {
  std::vector<std::string> out;
  if (v.mode() != "points") out.push_back("earn_egp_per_point");
  if (!v.flag("balance_cap_enabled")) out.push_back("balance_cap");
  if (!v.flag("birthday_enabled")) out.push_back("birthday_reward_amount");
  if (!v.flag("winback_enabled")) out.push_back("winback_reward_amount");
  return out;
}

// Makes sure a field the user cannot see never blocks a save. Hidden amounts are blanked, which
// validation skips and int_or_null turns into none.
ProgramValues program_visible_values(const ProgramValues& values, const api::LoyaltySettings& loaded) {
  ProgramValues out = values;
  for (const auto& key : program_hidden_fields(values)) {
    if (key == "earn_egp_per_point") {
      // The hidden earning rate cannot be blanked, since validation requires one even in visits
      // mode. A valid typed rate is kept; an invalid one, such as "abc", gives way to the loaded
      // rate.
      if (validate_program(values).count(key) == 0) continue;
      out = out.set(key, piastres_as_pounds(loaded.earn_piastres_per_point));
    } else {
      out = out.set(key, std::string());
    }
  }
  return out;
}

// Checks all fields in one pass and keeps at most one message per field. It does not know which
// fields are hidden, so callers who care pass the result of program_visible_values.
std::map<std::string, std::string> validate_program(const ProgramValues& v) {
  std::map<std::string, std::string> errors;
  if (trim(v.text("program_name")).empty()) errors["program_name"] = "loyalty.errors.nameRequired";
  {
    const std::string t = trim(v.text("earn_egp_per_point"));
    // A blank rate counts as 0 and so fails the lower bound. Both bounds are allowed: 0.01 pounds
    // is the smallest rate that still makes 1 piastre.
    const auto rate = t.empty() ? std::optional<double>(0.0) : real_of(t);
    if (!rate || *rate < 0.01 || *rate > 1000000) errors["earn_egp_per_point"] = "loyalty.errors.earnRate";
  }
  {
    const std::string t = trim(v.text("default_reward_cost"));
    const auto cost = t.empty() ? std::optional<double>(0.0) : real_of(t);
    // Blank, fractional, zero and negative costs share this message. Only a positive whole number
    // gets as far as the size check below.
    if (!cost || std::floor(*cost) != *cost || *cost <= 0) errors["default_reward_cost"] = "loyalty.errors.positiveInt";
    // A whole number the service's integer cannot hold is refused, never sent as another.
    else if (!whole_of(t)) errors["default_reward_cost"] = "loyalty.errors.costTooLarge";
  }
  // These fields may stay blank. When filled they take plain digits only, so "1e3" and "+5" are
  // refused here although real_of can read them.
  for (const char* key : {"balance_cap", "max_rewards_per_order", "birthday_reward_amount", "winback_reward_amount"}) {
    const std::string t = trim(v.text(key));
    if (t.empty()) continue;
    // The length limit comes before std::stoll, which would throw on a number too long for it. Ten
    // digits always fit, and the range is checked afterwards: "2147483648" passes here and fails
    // there.
    bool ok = palvo::text::is_ascii_digits(t) && t.size() <= 10;
    if (ok) {
      const long long n = std::stoll(t);
      ok = n >= 1 && n <= 2147483647LL;
    }
    if (!ok) errors[key] = "loyalty.errors.optionalPositiveInt";
  }
  return errors;
}

bool program_number_field(const std::string& key) {
  return key == "earn_egp_per_point" || key == "default_reward_cost" || key == "balance_cap" ||
         key == "max_rewards_per_order";
}

std::string number_typing(const std::string& typed) {
  return ::palvo::kit::latinDigits(QString::fromStdString(typed)).toStdString();
}

// Reads as leniently as real_of but never reports an error: blank, "0", "-3" and "2.5" all give
// none.
std::optional<int64_t> int_or_null(const std::string& text) {
  const auto v = real_of(trim(text));
  // The upper bound lies below the largest int64_t, about 9.22e18, because casting a double
  // outside the range is undefined behaviour.
  if (!v || std::floor(*v) != *v || *v <= 0 || *v > 9.0e18) return std::nullopt;
  return static_cast<int64_t>(*v);
}

api::LoyaltySettings program_to_wire(const ProgramValues& v, const std::optional<std::string>& branch_id,
                                     const std::string& org_id, const api::LoyaltySettings& loaded) {
  api::LoyaltySettings out;
  const bool birthday = v.flag("birthday_enabled");
  const bool winback = v.flag("winback_enabled");
  // Settings the form does not show (this one, the effective cap, the geofenced branches and the
  // Arabic terms) are carried over from the loaded programme, so that a save does not wipe them.
  out.allow_negative_balance = loaded.allow_negative_balance;
  // Tied to the switch as well as to the text, so a cap left behind by a switched-off field is not
  // sent.
  out.balance_cap = v.flag("balance_cap_enabled") ? int_or_null(v.text("balance_cap")) : std::nullopt;
  out.balance_cap_enabled = v.flag("balance_cap_enabled");
  out.birthday_enabled = birthday;
  // A gift switched off sends no message: the service keeps none for it.
  out.birthday_message = birthday ? unless_empty(v.text("birthday_message")) : std::nullopt;
  out.birthday_message_ar = birthday ? unless_empty(v.text("birthday_message_ar")) : std::nullopt;
  out.birthday_reward_amount = birthday ? int_or_null(v.text("birthday_reward_amount")) : std::nullopt;
  // None addresses the organisation's own programme, an id that of one branch.
  out.branch_id = branch_id;
  // The fallback to 0 is reached only by text that validation refuses.
  out.default_reward_cost = whole_of(trim(v.text("default_reward_cost"))).value_or(0);
  out.earn_include_tax = v.flag("earn_include_tax");
  out.earn_on_discounted = v.flag("earn_on_discounted");
  // The real × 100 to the nearest whole piastre, halves away from zero; checked, never wrapped.
  out.earn_piastres_per_point =
      palvo::numbers::to_units(real_of(trim(v.text("earn_egp_per_point"))).value_or(0) * 100).value_or(0);
  out.effective_balance_cap = loaded.effective_balance_cap;
  out.enabled = v.flag("enabled");
  out.geofenced_branches = loaded.geofenced_branches;
  out.max_rewards_per_order = int_or_null(v.text("max_rewards_per_order"));
  out.mode = v.mode();
  out.org_id = org_id;
  out.program_name = trim(v.text("program_name"));
  out.program_name_ar = unless_empty(trim(v.text("program_name_ar")));
  out.require_otp = v.flag("require_otp");
  out.reward_any_item = v.flag("reward_any_item");
  out.stamp_per_line_item = v.flag("stamp_per_line_item");
  out.terms = unless_empty(v.text("terms"));
  out.terms_ar = loaded.terms_ar;
  out.winback_enabled = winback;
  out.winback_message = winback ? unless_empty(v.text("winback_message")) : std::nullopt;
  out.winback_reward_amount = winback ? int_or_null(v.text("winback_reward_amount")) : std::nullopt;
  // Names the optional keys that travel as null when they hold nothing. A new optional setting
  // needs its name here too, or clearing it in the form will not reach the service.
  out.explicit_nulls = {"allow_negative_balance", "balance_cap", "balance_cap_enabled", "birthday_enabled",
                        "birthday_message", "birthday_message_ar", "birthday_reward_amount", "branch_id",
                        "effective_balance_cap", "geofenced_branches", "max_rewards_per_order", "program_name_ar",
                        "reward_any_item", "stamp_per_line_item", "terms", "terms_ar", "winback_enabled",
                        "winback_message", "winback_reward_amount"};
  return out;
}

std::optional<api::LoyaltySettings> birthday_preview_of(const ProgramValues& v, const api::LoyaltySettings& settings) {
  if (!v.flag("birthday_enabled")) return std::nullopt;
  // Starts from a separate copy made through JSON, so the loaded settings are not touched and
  // whatever the preview does not override keeps its stored value.
  api::LoyaltySettings out = api::LoyaltySettings::from_json(settings.to_json());
  const std::string name = v.text("program_name");
  // An emptied name falls back to the stored one, so the preview still has a programme to name
  // while the user is retyping it.
  out.program_name = name.empty() ? settings.program_name : name;
  out.mode = v.mode();
  out.birthday_reward_amount = int_or_null(v.text("birthday_reward_amount"));
  out.birthday_message = unless_empty(v.text("birthday_message"));
  out.birthday_message_ar = unless_empty(v.text("birthday_message_ar"));
  return out;
}

std::string birthday_preview_key(const api::LoyaltySettings& s) {
  const auto text = [](const std::optional<std::string>& t) { return t ? *t : std::string("null"); };
  std::string key = text(s.birthday_message);
  // The separator keeps neighbouring texts apart: "ab" with "c" and "a" with "bc" would otherwise
  // give the same key, and a changed message would not be previewed again.
  key += '\0';
  key += text(s.birthday_message_ar);
  key += '\0';
  key += s.birthday_reward_amount ? std::to_string(*s.birthday_reward_amount) : std::string("null");
  key += '\0';
  key += s.mode;
  key += '\0';
  key += s.program_name;
  return key;
}

// Settings are inherited when a branch was asked for but the answer carries another branch id or
// none. Without a branch the organisation's own programme is shown, so nothing can be inherited.
bool settings_inherited(const api::LoyaltySettings& settings, const std::optional<std::string>& branch_id) {
  if (!branch_id) return false;
  return settings.branch_id != branch_id;
}

}  // namespace palvo::app::settings
