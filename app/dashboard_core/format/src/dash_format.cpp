/*
 * Turns amounts, numbers, instants and durations into display text for one language, currency and
 * time zone. Money is formatted from its absolute amount, and money_shape then adds the sign, the
 * label and the isolates. Date methods read a loose value into an instant, convert it to local
 * fields with in_zone, and build the text from month_name and clock12. The methods change no
 * member, so a formatter for another zone or other unit words is a new copy holding the same rules
 * object. The free functions at the end serve lines of several parts, spreadsheets and day
 * boundaries.
 */
#include "palvo/app/format/dash_format.h"
#include "palvo/text.h"
#include "palvo/numbers.h"
#include "palvo/app/format/text_cut.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace palvo::app {
namespace {

constexpr const char* kMissing = "—";
constexpr const char* kMinus = "−";

const std::array<const char*, 12> kMonthsEn = {"Jan", "Feb", "Mar",  "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};
const std::array<const char*, 12> kMonthsAr = {"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                                               "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};

// Pads to at least two digits and never cuts: 7 gives "07", 123 gives "123".
std::string two(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Continuing after the inserted text keeps a replacement from being searched again. `from`
    // must hold at least one character; the callers here pass "-".
    at += to.size();
  }
  return text;
}

// The zero padding puts a four-digit year in the first four characters, which fmt_stamp compares
// as text.
std::string day_key(const WallClock& w) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", w.year, w.month, w.day);
  return buf;
}

[[noreturn]] void invalid_time() {
  throw std::range_error("Invalid time value");
}

}  // namespace

DashFormat::DashFormat(std::shared_ptr<const ZoneRules> rules, std::string language, std::string time_zone,
                       std::string currency, NowFn clock)
    : rules_(std::move(rules)),
      language_(std::move(language)),
      time_zone_(std::move(time_zone)),
      currency_(std::move(currency)),
      clock_(std::move(clock)) {}

bool DashFormat::is_arabic() const {
  // With start position 0, rfind tests only the beginning of the text, so "ar" and "ar-EG" both
  // count as Arabic.
  return language_.rfind("ar", 0) == 0;
}
std::string DashFormat::icu_locale() const {
  return is_arabic() ? "ar-EG" : "en-GB";
}
std::string DashFormat::comma() const {
  return is_arabic() ? "،" : ",";
}

DashFormat DashFormat::copy_with(const std::string& time_zone) const {
  DashFormat copy(rules_, language_, time_zone, currency_, clock_);
  // The constructor takes no unit words, so they are carried over by hand; without this the copy
  // would fall back to fmt_unit's labels.
  copy.unit_words_ = unit_words_;
  return copy;
}

DashFormat DashFormat::with_unit_words(UnitWords words) const {
  DashFormat copy = *this;
  copy.unit_words_ = std::move(words);
  return copy;
}

Instant DashFormat::now() const {
  // An injected clock replaces the system clock for today, cairo_now, fmt_stamp and open-ended
  // durations alike.
  if (clock_) return clock_();
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::string DashFormat::currency_label() const {
  if (!is_arabic()) return currency_;
  static const std::map<std::string, std::string> kLabels = {{"EGP", "ج.م"}, {"SAR", "ر.س"}, {"AED", "د.إ"},
                                                             {"KWD", "د.ك"}, {"QAR", "ر.ق"}, {"BHD", "د.ب"},
                                                             {"OMR", "ر.ع"}, {"JOD", "د.أ"}};
  auto it = kLabels.find(currency_);
  // A currency without an Arabic label shows its code.
  return it == kLabels.end() ? currency_ : it->second;
}

namespace {
// Sign and digits shaped with the currency label (or without it).
std::string money_shape(const DashFormat& f, const std::string& sign, const std::string& digits, bool currency) {
  // Only "-" is swapped for the minus shown to users; "+" and the empty sign pass through.
  const std::string shown_sign = sign == "-" ? kMinus : sign;
  if (currency) {
    // Sign and digits share one left-to-right isolate, so the sign stays left of the number inside
    // Arabic text while the label follows outside it. In English the sign comes before the label:
    // "−EGP 1,250.50".
    if (f.is_arabic()) return ltr(shown_sign + digits) + " " + f.currency_label();
    return shown_sign + f.currency_label() + " " + digits;
  }
  return f.is_arabic() ? ltr(shown_sign + digits) : shown_sign + digits;
}
}  // namespace

std::string DashFormat::fmt_money(std::optional<double> piastres, const MoneyOptions& options) const {
  if (!piastres || !std::isfinite(*piastres)) return kMissing;
  const double amount = *piastres / 100;
  int min = options.fraction_digits.value_or(2);
  const int max = options.max_fraction_digits.value_or(std::max(min, 2));
  // The maximum wins when the two disagree: with only max_fraction_digits = 0 given, min starts at
  // 2 and drops to 0, so no decimals show. With only fraction_digits = 3, max rises to 3.
  min = std::min(min, max);
  // Formatting the absolute amount under an English locale keeps signs and direction marks out of
  // the digits; the sign is chosen below and placed by money_shape.
  const std::string digits = icu_decimal("en-US", std::fabs(amount), NumberOptions{min, max, SignDisplay::Auto});
  std::string sign;
  // Zero when every digit shown is 0: an amount that rounds to nothing carries no sign.
  if (digits.find_first_not_of("0.,") == std::string::npos) {
    // For example, -0.4 piastres is -0.004 pounds, which shows as "0.00" and so gets no minus.
    sign = "";
  } else if (amount < 0) {
    sign = "-";
  } else if (options.signed_) {
    sign = "+";
  }
  return money_shape(*this, sign, digits, options.currency);
}

std::string DashFormat::fmt_money_signed(std::optional<double> piastres) const {
  MoneyOptions o;
  o.signed_ = true;
  return fmt_money(piastres, o);
}

std::string DashFormat::fmt_money_compact(std::optional<double> piastres) const {
  if (!piastres || !std::isfinite(*piastres)) return kMissing;
  const double amount = *piastres / 100;
  const std::string compact = icu_compact(std::fabs(amount));
  // The minus depends on the rounded text as well, so a small negative amount that shows as "0"
  // stays unsigned.
  const std::string sign = amount < 0 && compact != "0" ? "-" : "";
  return money_shape(*this, sign, compact, true);
}

std::string DashFormat::fmt_number(std::optional<double> value, const NumberOptions& options) const {
  // The hyphen occurs in a formatted number only as its sign, so replacing it cannot touch the
  // digits. No value is written as 0 here, unlike fmt_money, which gives the dash.
  return replace_all(icu_decimal(icu_locale(), value.value_or(0), options), "-", kMinus);
}

std::string DashFormat::unit_label(const std::optional<std::string>& code) const {
  if (!code || code->empty()) return "";
  if (unit_words_) {
    std::string word = unit_words_(*code);
    // An empty word means the tables have no name for this code, so the label falls through to
    // fmt_unit.
    if (!word.empty()) return word;
  }
  return fmt_unit(code);
}

std::string DashFormat::fmt_quantity(std::optional<double> quantity, const std::optional<std::string>& unit,
                                     const NumberOptions& options) const {
  const std::string number = fmt_number(quantity, options);
  const std::string label = unit_label(unit);
  if (!is_arabic()) return label.empty() ? number : number + " " + label;
  return label.empty() ? number : rtl(ltr(number) + " " + label);
}

std::string DashFormat::fmt_percent(double ratio) const {
  return replace_all(icu_percent(icu_locale(), ratio), "-", kMinus);
}

std::string DashFormat::fmt_share(double part, int64_t total) const {
  // A zero total counts as a ratio of 0 instead of dividing by zero; 1 of 8 is 0.125, shown as
  // "12.5%".
  return fmt_percent(total == 0 ? 0 : part / static_cast<double>(total));
}

std::optional<Instant> DashFormat::instant(const LooseValue& v) const {
  // Missing and unreadable stay apart: none is returned just for no value and empty text, and
  // callers turn it into their own missing text. Anything else that yields no instant throws.
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(&v); s && s->empty()) return std::nullopt;
  auto t = parse_js_date(v);
  if (!t) invalid_time();
  return t;
}

std::string DashFormat::month_name(int month) const {
  // The range check keeps month - 1 within the twelve table entries.
  if (month < 1 || month > 12) return "";
  return is_arabic() ? kMonthsAr[static_cast<size_t>(month - 1)] : kMonthsEn[static_cast<size_t>(month - 1)];
}

std::string DashFormat::clock12(int hour, int minute) const {
  // Hours 0 and 12 both show as 12, and the mark tells them apart: 0 gives "12:00 AM", 12 gives
  // "12:00 PM" and 13 gives "01:00 PM".
  const int h12 = hour % 12 == 0 ? 12 : hour % 12;
  const std::string mark = hour < 12 ? (is_arabic() ? "ص" : "AM") : (is_arabic() ? "م" : "PM");
  return two(h12) + ":" + two(minute) + " " + mark;
}

std::string DashFormat::fmt_date(const LooseValue& v) const {
  auto t = instant(v);
  if (!t) return kMissing;
  const WallClock w = in_zone(*rules_, *t, time_zone_);
  return two(w.day) + " " + month_name(w.month) + " " + std::to_string(w.year);
}

std::string DashFormat::fmt_time(const LooseValue& v, const std::optional<std::string>& zone) const {
  auto t = instant(v);
  if (!t) return kMissing;
  // A zone passed in replaces the formatter's own for this call only.
  const WallClock w = in_zone(*rules_, *t, zone.value_or(time_zone_));
  return clock12(w.hour, w.minute);
}

std::string DashFormat::fmt_date_time(const LooseValue& v, const std::optional<std::string>& zone) const {
  auto t = instant(v);
  if (!t) return kMissing;
  const WallClock w = in_zone(*rules_, *t, zone.value_or(time_zone_));
  return two(w.day) + " " + month_name(w.month) + comma() + " " + clock12(w.hour, w.minute);
}

std::string DashFormat::fmt_date_time_full(const LooseValue& v) const {
  auto t = instant(v);
  if (!t) return kMissing;
  const WallClock w = in_zone(*rules_, *t, time_zone_);
  return two(w.day) + " " + month_name(w.month) + " " + std::to_string(w.year) + comma() + " " +
         clock12(w.hour, w.minute);
}

std::string DashFormat::fmt_stamp(const LooseValue& v, std::optional<Instant> now_at) const {
  std::optional<Instant> t;
  try {
    t = instant(v);
  } catch (const std::range_error&) {
    return kMissing;
  }
  if (!t) return kMissing;
  const WallClock w = in_zone(*rules_, *t, time_zone_);
  // Both readings use the same zone, so "same day" means the same local day there, not the same
  // UTC day or the last 24 hours.
  const WallClock n = in_zone(*rules_, now_at.value_or(now()), time_zone_);
  const std::string clock = clock12(w.hour, w.minute);
  const std::string key = day_key(w);
  const std::string now_key = day_key(n);
  if (key == now_key) return clock;
  const std::string sep = " · ";
  // The stamp grows with distance from now: the time alone today, "5 Mar · 09:30 AM" within the
  // year, and "5 Mar 2025 · 09:30 AM" in another year.
  if (key.substr(0, 4) == now_key.substr(0, 4)) return std::to_string(w.day) + " " + month_name(w.month) + sep + clock;
  return std::to_string(w.day) + " " + month_name(w.month) + " " + std::to_string(w.year) + sep + clock;
}

std::string DashFormat::fmt_wire_time(const std::string& text) const {
  const auto clock = palvo::text::leading_clock(text);
  if (!clock) return text;
  const auto [hour, minute] = *clock;
  // A reading outside the day is returned as it came. A valid one gets no zone conversion, because
  // it is already a wall-clock time: hour 14 and minute 5 give "02:05 PM".
  if (hour > 23 || minute >= 60) return text;
  return clock12(hour, minute);
}

std::string DashFormat::fmt_hour(int64_t hour) const {
  // Adding 24 after the first remainder brings negative hours into 0..23: -1 becomes 23, "11:00
  // PM", and 25 becomes 1, "01:00 AM".
  return clock12(static_cast<int>((hour % 24 + 24) % 24), 0);
}

std::string DashFormat::fmt_period(const LooseValue& v, PeriodGranularity granularity) const {
  auto t = parse_js_date(v);
  // A period has no missing form: a value that yields no instant throws instead of giving the
  // dash.
  if (!t) invalid_time();
  const WallClock w = in_zone(*rules_, *t, time_zone_);
  switch (granularity) {
    case PeriodGranularity::Hourly:
      return std::to_string(w.day) + " " + month_name(w.month) + comma() + " " + clock12(w.hour, w.minute);
    case PeriodGranularity::Monthly:
      return month_name(w.month) + " " + std::to_string(w.year);
    // These three share the day and month text after the switch; only hourly and monthly periods
    // need another form.
    case PeriodGranularity::Daily:
    case PeriodGranularity::PeakHours:
    case PeriodGranularity::PeakDays:
      break;
  }
  return std::to_string(w.day) + " " + month_name(w.month);
}

std::string DashFormat::fmt_period_named(const LooseValue& v, const std::string& granularity) const {
  // Daily is also the result for a name that matches none of those below.
  PeriodGranularity g = PeriodGranularity::Daily;
  if (granularity == "hourly")
    g = PeriodGranularity::Hourly;
  else if (granularity == "monthly")
    g = PeriodGranularity::Monthly;
  else if (granularity == "peak_hours")
    g = PeriodGranularity::PeakHours;
  else if (granularity == "peak_days")
    g = PeriodGranularity::PeakDays;
  return fmt_period(v, g);
}

std::string DashFormat::fmt_duration(const LooseValue& start, const LooseValue& end) const {
  if (const auto* s = std::get_if<std::string>(&start); s && s->empty()) return kMissing;
  try {
    auto from = parse_js_date(start);
    // No end means the span is still running, so it is measured up to now().
    auto to = std::holds_alternative<std::monostate>(end) ? std::optional<Instant>(now()) : parse_js_date(end);
    if (!from || !to) return kMissing;
    return fmt_elapsed_ms(unix_ms(*to) - unix_ms(*from));
  } catch (const std::range_error&) {
    return kMissing;
  }
}

std::string DashFormat::fmt_elapsed_ms(int64_t ms) const {
  // A start later than its end reads as zero length, "0m", not as a negative time.
  if (ms < 0) ms = 0;
  // Part minutes are dropped, so 59,999 ms is still 0 minutes.
  const int64_t minutes = ms / 60'000;
  const int64_t days = minutes / 1440;
  const int64_t hours = minutes % 1440 / 60;
  const int64_t mins = minutes % 60;
  const bool ar = is_arabic();
  const std::string gap = ar ? " " : "";
  const std::string d = ar ? "ي" : "d";
  const std::string h = ar ? "س" : "h";
  const std::string m = ar ? "د" : "m";
  std::string text;
  // Only the two largest units show, the second padded to two digits. 93,784,000 ms is 1563
  // minutes, or 1 day, 2 hours and 3 minutes, and gives "1d 02h"; 65 minutes gives "1h 05m".
  if (days >= 1) {
    text = std::to_string(days) + gap + d + " " + two(hours) + gap + h;
  } else if (hours == 0) {
    text = std::to_string(mins) + gap + m;
  } else {
    text = std::to_string(hours) + gap + h + " " + two(mins) + gap + m;
  }
  // The isolate keeps numbers and unit letters in right-to-left order even inside a left-to-right
  // line.
  return ar ? rtl(text) : text;
}

std::string DashFormat::fmt_day_key(const LooseValue& v) const {
  const auto t = instant(v);
  if (!t) return "";
  return day_key(in_zone(*rules_, *t, time_zone_));
}

std::string DashFormat::today() const {
  return day_key(in_zone(*rules_, now(), time_zone_));
}

BusinessDate DashFormat::cairo_parts(const LooseValue& v) const {
  auto t = parse_js_date(v);
  if (!t) invalid_time();
  const int64_t ms = unix_ms(*t);
  auto date = rules_->business_date(time_zone_, ms);
  // The fallback zone is asked only when the rules do not know the formatter's zone; if that fails
  // too there is no date to give, so the call throws.
  if (!date) date = rules_->business_date(kFallbackZone, ms);
  if (!date) throw std::runtime_error("missing value: the time rules do not know Africa/Cairo");
  BusinessDate b;
  if (std::sscanf(date->c_str(), "%d-%d-%d", &b.year, &b.month0, &b.day) != 3) {
    throw std::runtime_error("malformed business date from the time rules");
  }
  // The text's month was read into month0 as 1..12 and becomes zero-based here: "2026-03-05" gives
  // month0 = 2.
  b.month0 -= 1;
  return b;
}

WallClock DashFormat::cairo_now() const {
  return in_zone(*rules_, now(), time_zone_);
}

std::string DashFormat::cairo_date_iso(int year, int month0, int day, bool end_of_day) const {
  return day_boundary_iso(*rules_, time_zone_, year, month0, day, end_of_day);
}

double piastres_to_egp(double piastres) {
  return piastres / 100;
}
double js_round(double x) {
  // Halves go up towards positive infinity, so 2.5 gives 3 but -2.5 gives -2, where std::round
  // would give -3.
  return std::floor(x + 0.5);
}
std::optional<int64_t> egp_to_piastres(double amount) {
  return palvo::numbers::to_piastres(amount);
}

double rate_of(const std::string& kind, int64_t value, std::optional<double> rate) {
  // An explicit rate wins over the stored value. Otherwise a percentage is divided by 100, so 1250
  // gives 12.5, and other kinds keep their value.
  if (rate) return *rate;
  if (kind == "percentage") return static_cast<double>(value) / 100;
  return static_cast<double>(value);
}

std::string ltr(const std::string& text) {
  return "\u2066" + text + "\u2069";
}
std::string rtl(const std::string& text) {
  return "\u2067" + text + "\u2069";
}
std::string isolate(const std::string& text) {
  // U+2068 takes the direction from the text's own first strong character, so it suits names whose
  // script is not known beforehand. ltr and rtl force the direction instead.
  return "\u2068" + text + "\u2069";
}

std::string joined_line(const std::vector<std::string>& parts, bool rtl, const std::string& separator) {
  std::string out;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    // An empty `out` marks the first part kept, not the first in the list, so leading empty parts
    // leave no stray separator behind the direction mark.
    out += (out.empty() ? (rtl ? "\u200F" : "\u200E") : separator) + isolate(part);
  }
  return out;
}

std::string without_direction_marks(const std::string& text) {
  // Each mark is three bytes in UTF-8: E2 80 8E/8F, E2 80 AA..AE, E2 81 A6..A9,
  // or D8 9C for the Arabic letter mark.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    // The length test comes before the second and third bytes are read; a sequence cut off at the
    // end of the text is copied as it stands.
    if (i + 2 < text.size() && b(0) == 0xE2) {
      const bool mark = (b(1) == 0x80 && (b(2) == 0x8E || b(2) == 0x8F || (b(2) >= 0xAA && b(2) <= 0xAE))) ||
                        (b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9);
      if (mark) {
        // Skips two bytes here, and the loop's own step passes the third.
        i += 2;
        continue;
      }
    }
    if (i + 1 < text.size() && b(0) == 0xD8 && b(1) == 0x9C) {
      ++i;
      continue;
    }
    // Other bytes are copied one by one. 0xE2 and 0xD8 only ever begin a character in valid UTF-8,
    // so the tests above cannot match in the middle of one.
    out += text[i];
  }
  return out;
}

std::string spoken_line(const std::vector<std::string>& parts, bool rtl) {
  std::string out;
  for (const auto& part : parts) {
    // Marks go before trimming, since a mark at the edge would shield the blanks behind it. A part
    // made only of marks and blanks then counts as empty.
    std::string words = without_direction_marks(part);
    const auto first = words.find_first_not_of(" \t\n");
    if (first == std::string::npos) continue;
    words = words.substr(first, words.find_last_not_of(" \t\n") - first + 1);
    if (!out.empty()) out += rtl ? "\u060C " : ", ";
    out += words;
  }
  return out;
}

std::string reading_arrow(bool rtl) {
  return rtl ? " \u2190 " : " \u2192 ";
}

std::string initials(const std::string& name) {
  // simplified() trims the ends and turns each run of whitespace into one blank, so splitting on a
  // single blank finds the words. The first two count: "main north branch" gives "MN".
  const QStringList parts = QString::fromStdString(name).simplified().split(' ', Qt::SkipEmptyParts);
  QString out;
  for (qsizetype i = 0; i < parts.size() && i < 2; ++i) {
    out += first_character(parts[i]).toUpper();
  }
  return out.toStdString();
}

std::string fmt_unit(const std::optional<std::string>& code) {
  if (!code || code->empty()) return "";
  if (*code == "l") return "L";
  return *code;  // "g", "kg", "ml", "pcs" and unknown codes show themselves
}

double to_excel_date_serial(const ZoneRules& rules, Instant t, const std::string& zone) {
  const WallClock w = in_zone(rules, t, zone);
  // The local fields are reread as if they were UTC, so the serial carries the zone's wall clock
  // rather than the instant. A local 1970-01-01 00:00 gives 25569, and noon that day 25569.5.
  const Instant as_utc = wall_clock_as_utc(w);
  return static_cast<double>(unix_ms(as_utc)) / 86'400'000.0 + 25569;
}

std::string day_boundary_iso(const ZoneRules& rules, const std::string& zone, int year, int month0, int day,
                             bool end_of_day) {
  // Normalising first lets callers step over month ends: month0 12 is January of the next year,
  // and day 0 the last day of the month before.
  const std::string date = normalised_date(year, month0, day);
  auto bounds = rules.day_bounds(zone, date);
  if (!bounds) bounds = rules.day_bounds(kFallbackZone, date);
  if (!bounds) throw std::runtime_error("missing value: the time rules do not know Africa/Cairo");
  // The bounds exclude their end, so the last millisecond of the day is one less. Taking the end
  // from the rules, not from start plus 24 hours, keeps it right on days when the clocks change.
  return iso_string(from_unix_ms(end_of_day ? bounds->second - 1 : bounds->first));
}

double share_bar(double value, double max) {
  // Written as a negation so that a NaN maximum also gives 0, as zero and negative ones do.
  if (!(max > 0)) return 0;
  // A negative or NaN value counts as 0 before the floor applies. With max 500 the floor is 10, so
  // 3 gives 10 and 200 stays 200; a value above max is not capped.
  return std::max(value > 0 ? value : 0.0, 0.02 * max);
}

}  // namespace palvo::app
