#pragma once
// Conventions shared by every business rule that the bridge exposes: the
// conversion of a screen's double into an exact decimal, the error answer of
// the JSON rules, calendar-date texts and the three-decimal rounding of
// quantities. Everything here is a pure function, safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <date/date.h>

#include "palvo/domain/decimal.h"
#include "palvo/json.h"

namespace palvo::rules {

// A double as the exact decimal of its shortest text (0.1 is one tenth).
// nullopt for NaN, ±infinity and magnitudes of 2^96 or more.
std::optional<decimal::Decimal> dec(double v);

// {"Err":{"detail":"<description> at line L column C","error":"bad_input"}}
std::string parse_err(const json::ParseError& e);
std::string parse_err(std::string_view detail);

// A calendar date read from "YYYY-MM-DD" (one-digit month or day accepted,
// optional sign on the year, nothing before or after). nullopt otherwise,
// including impossible dates such as 2023-02-29.
std::optional<date::year_month_day> read_date(std::string_view text);
// Four-digit year (more when needed, '-' for years before 0), two-digit month and day.
std::string write_date(date::year_month_day d);
// The supported calendar span; dates outside it read as no date.
bool date_in_range(date::sys_days d);

// The text without leading and trailing Unicode white space (UTF-8; bytes that
// are not valid UTF-8 are kept as they are).
std::string_view trim_unicode(std::string_view text);

// v × 1000 rounded half away from zero, then ÷ 1000. NaN and ±inf pass through.
double round3(double v);
// A double rounded half away from zero and converted to int64 with saturation:
// NaN gives 0, values beyond the range give the nearest limit.
int64_t saturate_i64(double v);

}  // namespace palvo::rules
