#pragma once
// DashFormat: the one formatter for money, numbers, percentages, dates, times,
// periods and durations, in the interface language (Arabic or English) and the
// business time zone of the scope. Western digits, "," between thousands and
// "." before decimals in both languages; the language changes only the words,
// the AM/PM marks, the comma, the currency label, the direction isolates and
// the order of label and amount. "—" stands for a missing value and "−"
// (U+2212) is the minus shown to users.
//
// An immutable value; cheap to copy. The time rules it holds are shared and
// must outlive every copy. UI thread only (the rules are synchronous bridge calls).

#include "palvo/app/format/number.h"
#include "palvo/app/format/zone.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app {

enum class PeriodGranularity { Hourly, Daily, Monthly, PeakHours, PeakDays };

struct MoneyOptions {
  bool currency = true;
  std::optional<int> fraction_digits;
  std::optional<int> max_fraction_digits;
  bool signed_ = false;
};

// A business date: year, zero-based month, day.
struct BusinessDate {
  int year = 1970;
  int month0 = 0;
  int day = 1;
  friend bool operator==(const BusinessDate&, const BusinessDate&) = default;
};

class DashFormat {
 public:
  using NowFn = std::function<Instant()>;
  // The word of a quantity unit code in the interface language, "" when the
  // tables have none (the format provider hands in their "units." words).
  using UnitWords = std::function<std::string(const std::string& code)>;

  DashFormat(std::shared_ptr<const ZoneRules> rules, std::string language, std::string time_zone,
             std::string currency = "EGP", NowFn clock = {});

  const std::string& language() const { return language_; }
  const std::string& time_zone() const { return time_zone_; }
  const std::string& currency() const { return currency_; }
  bool is_arabic() const;
  // "ar-EG" in Arabic, else "en-GB".
  std::string icu_locale() const;
  DashFormat copy_with(const std::string& time_zone) const;
  // A copy that names quantity units with `words`.
  DashFormat with_unit_words(UnitWords words) const;

  std::string fmt_money(std::optional<double> piastres, const MoneyOptions& options = {}) const;
  std::string fmt_money_signed(std::optional<double> piastres) const;
  std::string fmt_money_compact(std::optional<double> piastres) const;
  std::string currency_label() const;
  std::string fmt_number(std::optional<double> value, const NumberOptions& options = {}) const;
  // A quantity unit as the person reads it, one name wherever it shows: its
  // word in the interface language ("جم" for "g" in Arabic) when the unit
  // words have one, else fmt_unit's label ("g", "L"); "" for no code.
  std::string unit_label(const std::optional<std::string>& code) const;
  // A quantity with its unit: fmt_number of the quantity (with `options`), a
  // blank and unit_label; the number alone (as fmt_number writes it) when the
  // unit has no label. In Arabic the number is isolated left to right and the
  // whole right to left, so "5 جم" reads from the right in any line.
  std::string fmt_quantity(std::optional<double> quantity, const std::optional<std::string>& unit,
                           const NumberOptions& options = {}) const;
  std::string fmt_percent(double ratio) const;
  std::string fmt_share(double part, int64_t total) const;

  // Date and time operations: "—" for no value or empty text; text or numbers
  // that cannot be read throw std::range_error("Invalid time value").
  std::string fmt_date(const LooseValue& v) const;
  std::string fmt_time(const LooseValue& v, const std::optional<std::string>& zone = std::nullopt) const;
  std::string fmt_date_time(const LooseValue& v, const std::optional<std::string>& zone = std::nullopt) const;
  std::string fmt_date_time_full(const LooseValue& v) const;
  // Never throws: unreadable values give "—".
  std::string fmt_stamp(const LooseValue& v, std::optional<Instant> now = std::nullopt) const;
  std::string fmt_wire_time(const std::string& text) const;
  std::string fmt_hour(int64_t hour) const;
  std::string fmt_period(const LooseValue& v, PeriodGranularity granularity) const;
  std::string fmt_period_named(const LooseValue& v, const std::string& granularity) const;
  std::string fmt_duration(const LooseValue& start, const LooseValue& end = std::monostate{}) const;
  std::string fmt_elapsed_ms(int64_t ms) const;
  // The wall-clock day of v in the zone, "YYYY-MM-DD": the business day that
  // a file name, a date field or a day list names. "" for no value; throws on
  // unreadable values as fmt_date does.
  std::string fmt_day_key(const LooseValue& v) const;
  // The business day of now.
  std::string today() const;

  BusinessDate cairo_parts(const LooseValue& v) const;
  WallClock cairo_now() const;
  std::string cairo_date_iso(int year, int month0, int day, bool end_of_day = false) const;

  Instant now() const;
  const ZoneRules& rules() const { return *rules_; }

 private:
  std::optional<Instant> instant(const LooseValue& v) const;  // throws on unreadable
  std::string month_name(int month) const;
  std::string clock12(int hour, int minute) const;
  std::string comma() const;

  std::shared_ptr<const ZoneRules> rules_;
  std::string language_;
  std::string time_zone_;
  std::string currency_;
  NowFn clock_;
  UnitWords unit_words_;
};

double piastres_to_egp(double piastres);
// Pounds as whole piastres, half away from zero on the amount's decimal value;
// none for NaN, the infinities and an amount whose piastres do not fit int64.
std::optional<int64_t> egp_to_piastres(double amount);
double js_round(double x);
double rate_of(const std::string& kind, int64_t value, std::optional<double> rate = std::nullopt);
std::string ltr(const std::string& text);
std::string rtl(const std::string& text);
std::string isolate(const std::string& text);
// The parts of one line, joined by `separator`, as the interface language
// reads them: each part isolated, so a name in one script beside a date or a
// time in the other keeps its own order and takes no digit or mark of its
// neighbour across the separator; and the line led by the language's
// direction mark, so its first part stands at the language's start (the
// right in Arabic) even when every part is written in the other script.
// Empty parts are left out; no part gives "".
std::string joined_line(const std::vector<std::string>& parts, bool rtl, const std::string& separator = " \u00B7 ");
// A text as a screen reader is handed it: without the marks that keep its
// direction on screen (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069), which a reader is given as characters of the words it speaks.
std::string without_direction_marks(const std::string& text);
// The parts a row shows, as the one name a screen reader reads it by: each
// part without its direction marks and trimmed, empty parts left out, joined
// by the language's list separator (", ", or the Arabic comma and a space right to left).
std::string spoken_line(const std::vector<std::string>& parts, bool rtl);
// The arrow from one part of a line to the next in the reading direction:
// " \u2190 " in a right-to-left language, " \u2192 " otherwise.
std::string reading_arrow(bool rtl);
std::string initials(const std::string& name);
std::string fmt_unit(const std::optional<std::string>& code);
double to_excel_date_serial(const ZoneRules& rules, Instant t, const std::string& zone);
std::string day_boundary_iso(const ZoneRules& rules, const std::string& zone, int year, int month0, int day,
                             bool end_of_day = false);

// The length of a share's bar out of `max`: at least 2 % of it, so that a
// small share (none too) stays in sight beside the largest.
double share_bar(double value, double max);

}  // namespace palvo::app
