/*
 * Words the service's refusals for the user, in Arabic or English style, from a code and the
 * answer's body. punch_words and money_words share one path: the body is parsed, each member of
 * its "vars" is worded as a figure, and the figures are filled into the translated sentence. They
 * differ in how a figure is worded, as a clock time or as an amount, and in one extra fallback for
 * money. When no complete sentence can be made, the body's own error text or the raw body is
 * returned.
 */
#include "palvo/cart/kelmo_words.h"
#include "palvo/numbers.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include <date/tz.h>

#include "palvo/i18n/i18n.h"
#include "palvo/rfc3339.h"

namespace palvo::kelmo {

namespace {

// Compares the language part alone: "ar", "ar-EG" and "ar_EG" all match. The comparison is
// case-sensitive.
bool arabic_locale(std::string_view locale) {
  const auto cut = locale.find_first_of("_-");
  return locale.substr(0, cut) == "ar";
}

// Unreadable JSON becomes a null value, which fails the is_object() tests later on and so leads
// words() to its last fallback, the raw text.
json::Value parse_body(std::string_view body) {
  auto p = json::parse(body);
  return p ? std::move(p.value()) : json::Value();
}

std::string json_form(const json::Value& v) { return json::write(v); }

std::string array_wording(const json::Value& v, bool arabic) {
  std::string out;
  for (size_t n = 0; n < v.items().size(); ++n) {
    if (n != 0) out += arabic ? "\xD8\x8C " : ", ";  // "، " in Arabic
    const json::Value& e = v.items()[n];
    out += e.is_string() ? e.text() : json_form(e);
  }
  return out;
}

// Words a timestamp as a 12-hour time. With a null zone, "2024-05-01T14:05:00+02:00" is 12:05 in
// UTC and gives "12:05 PM". The flag lets the caller tell text that is no timestamp from a worded
// one.
std::string time_in(std::string_view text, const date::time_zone* zone, bool arabic, bool* ok) {
  *ok = false;
  auto f = rfc3339::scan(text);
  if (!f) return {};
  const date::year_month_day ymd{date::year{f->year}, date::month{static_cast<unsigned>(f->month)},
                                 date::day{static_cast<unsigned>(f->day)}};
  // Second 60 is let through for leap seconds; the sum below carries it into the next minute.
  if (!ymd.ok() || f->hour > 23 || f->minute > 59 || f->second > 60) return {};
  using namespace std::chrono;
  const sys_seconds utc = date::sys_days{ymd} + hours{f->hour} + minutes{f->minute} + seconds{f->second} -
                          seconds{f->offset_seconds};
  int64_t secs_of_day = 0;
  if (zone != nullptr) {
    const auto local = zone->to_local(utc);
    // floor rounds towards earlier days, so the remainder stays between 0 and 86399 even for dates
    // before 1970.
    secs_of_day = (local - date::floor<date::days>(local)).count();
  } else {
    secs_of_day = (utc - date::floor<date::days>(utc)).count();
  }
  const int64_t h24 = secs_of_day / 3600;
  const int64_t minute = secs_of_day % 3600 / 60;
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int64_t h12 = h24 % 12 == 0 ? 12 : h24 % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld ", static_cast<long long>(h12), static_cast<long long>(minute));
  std::string out = buf;
  if (arabic) {
    out += secs_of_day < 43200 ? "\xD8\xB5" : "\xD9\x85";  // ص / م
  } else {
    out += h24 < 12 ? "AM" : "PM";
  }
  *ok = true;
  return out;
}

// Text that reads as a timestamp becomes a time and other text stays as it is. Numbers are shown
// whole, so 12.5 gives "13"; anything else, arrays included, appears as JSON.
std::string punch_wording(const json::Value& v, const date::time_zone* zone, bool arabic) {
  if (v.is_string()) {
    bool ok = false;
    std::string t = time_in(v.text(), zone, arabic, &ok);
    return ok ? t : v.text();
  }
  if (v.is_number()) {
    if (auto i = v.as_i64()) return std::to_string(*i);
    const double d = v.as_double().value_or(0);
    if (std::isnan(d)) return "0";
    const double r = std::round(d);  // halves away from zero
    // Both limits are 2^63 in magnitude as doubles. Clamping comes before the conversion because a
    // double outside the range has no int64_t value.
    if (r >= 9.2233720368547758e18) return std::to_string(std::numeric_limits<int64_t>::max());
    if (r <= -9.2233720368547758e18) return std::to_string(std::numeric_limits<int64_t>::min());
    return std::to_string(palvo::numbers::whole_number<int64_t>(r, palvo::numbers::Round::TowardZero));
  }
  return json_form(v);
}

std::string money_wording(const std::string& name, const json::Value& v, bool arabic) {
  if (v.is_string()) return v.text();
  if (v.is_number()) {
    // The member's name decides the unit: 150000 under a name ending in "_piastres" gives "EGP
    // 1,500.00" in English, while the same number under another name stays "150000".
    if (name.size() >= 9 && name.ends_with("_piastres")) {
      if (auto i = v.as_i64()) return egp(*i, arabic);
    }
    return json_form(v);
  }
  if (v.is_array()) return array_wording(v, arabic);
  return json_form(v);
}

// The error answer is read member by member, not as the typed error body: a
// body without its "error" text, or no JSON at all, must still be worded.
Figures figures_of(const json::Value& body, const std::function<std::string(const std::string&, const json::Value&)>& word_of) {
  Figures out;
  const json::Value* vars = body.is_object() ? body.find("vars") : nullptr;
  // No "vars" object means no figures, which is not a failure: a sentence without slots can still
  // be used.
  if (vars == nullptr || !vars->is_object()) return out;
  for (const auto& [k, v] : vars->members()) out[k] = word_of(k, v);
  return out;
}

// "ADVANCE_OVER_CAP" gives "staff.err_advance_over_cap"; the translations must use this lower-case
// form.
std::string sentence_key(std::string_view code) {
  std::string key = "staff.err_";
  for (char c : code) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

std::string words(std::string_view locale, std::string_view code, std::string_view body_text,
                  const std::function<std::string(const std::string&, const json::Value&)>& word_of, bool money) {
  const json::Value body = parse_body(body_text);
  const Figures figures = figures_of(body, word_of);
  const std::string key = sentence_key(code);
  const std::string text = i18n::tr_counted(locale, key, figures);
  const std::string filled = fill(text, figures);
  // A lookup that returns the key itself means there is no such sentence. A brace left after
  // filling means a slot had no figure, and the sentence is dropped rather than shown with a hole.
  // A figure that itself contains "{", such as an object worded as JSON, has the same effect.
  if (text != key && filled.find('{') == std::string::npos) return filled;
  if (money && body.is_object()) {
    // Money sentences may have a second version without amounts, tried when the figures don't fill
    // the first. It must be free of slots itself.
    const std::string nf_key = key + "_no_figures";
    const std::string nf = i18n::tr(locale, nf_key);
    if (nf != nf_key && nf.find('{') == std::string::npos) return nf;
  }
  const json::Value* err = body.is_object() ? body.find("error") : nullptr;
  if (err != nullptr && err->is_string()) return err->text();
  return std::string(body_text);
}

}  // namespace

// True for text made wholly of ASCII capitals, digits and underscores: "SHIFT_ENDED" passes, "Not
// found" and empty text don't.
bool is_code(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Cuts one leading error class, matched with its exact case: "Conflict: Shift taken" gives "Shift
// taken".
std::string plain_sentence(std::string_view s) {
  for (std::string_view prefix : {"Conflict: ", "Bad request: ", "Not found: ", "Forbidden: "}) {
    if (s.starts_with(prefix)) return std::string(s.substr(prefix.size()));
  }
  return std::string(s);
}

std::string fill(std::string text, const Figures& figures) {
  for (const auto& [name, value] : figures) {
    const std::string slot = "{" + name + "}";
    // The search resumes after the inserted value, so a value containing its own slot can't loop
    // forever. Slots without a figure stay in the text, which words() relies on to notice them.
    for (size_t at = text.find(slot); at != std::string::npos; at = text.find(slot, at + value.size())) {
      text.replace(at, slot.size(), value);
    }
  }
  return text;
}

std::string egp(int64_t piastres, bool arabic) {
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t, whose
  // negation would overflow as a signed number.
  const uint64_t a = piastres < 0 ? 0 - static_cast<uint64_t>(piastres) : static_cast<uint64_t>(piastres);
  const uint64_t whole = a / 100;
  const uint64_t cents = a % 100;
  std::string digits = std::to_string(whole);
  std::string grouped;
  for (size_t n = 0; n < digits.size(); ++n) {
    // A comma goes in wherever the digits still to come are a multiple of three: "1234567" gets
    // one before the 2 and one before the 5.
    if (n != 0 && (digits.size() - n) % 3 == 0) grouped += ',';
    grouped += digits[n];
  }
  char c[4];
  std::snprintf(c, sizeof c, "%02llu", static_cast<unsigned long long>(cents));
  const std::string number = grouped + "." + c;
  const std::string sign = piastres < 0 ? "-" : "";
  // The sign goes before the currency: -123456789 gives "-EGP 1,234,567.89". In Arabic the
  // currency follows the number.
  return arabic ? sign + number + " \xD8\xAC.\xD9\x85" : sign + "EGP " + number;
}

std::string reason_required_key(std::string_view method, std::string_view path) {
  // The query is cut off first, or the exact and "/stop" comparisons would miss a path that
  // carries one.
  path = path.substr(0, path.find('?'));
  if (method == "POST") {
    if (path == "/staff/adjustments") return "staff.err_reason_required_add";
    if (path.starts_with("/staff/adjustments/") && path.ends_with("/stop")) return "staff.err_reason_required_stop";
    if (path == "/staff/attendance/punch") return "staff.err_reason_required_punch";
  }
  // Outside the POST block, so this one holds for every method.
  if (path.starts_with("/staff/expense-advances/")) return "staff.err_reason_required_expense";
  return "staff.err_reason_required";
}

std::string general_wording(const json::Value& v, bool arabic) {
  if (v.is_string()) return v.text();
  if (v.is_array()) return array_wording(v, arabic);
  return json_form(v);
}

// The prefix must bring its own separator, since the two parts are simply joined. A value with no
// translation is shown as it is.
std::string word(std::string_view locale, std::string_view prefix, std::string_view value) {
  const std::string key = std::string(prefix) + std::string(value);
  const std::string t = i18n::tr(locale, key);
  return t != key ? t : std::string(value);
}

std::string punch_words(std::string_view locale, std::string_view code, std::string_view body,
                        const date::time_zone* zone) {
  const bool arabic = arabic_locale(locale);
  return words(locale, code, body,
               [&](const std::string&, const json::Value& v) { return punch_wording(v, zone, arabic); }, false);
}

std::string money_words(std::string_view locale, std::string_view code, std::string_view body) {
  const bool arabic = arabic_locale(locale);
  // Unlike punch figures, these need the member's name, which money_wording uses to recognise
  // piastres.
  return words(locale, code, body,
               [&](const std::string& name, const json::Value& v) { return money_wording(name, v, arabic); }, true);
}

}  // namespace palvo::kelmo
