/*
 * Answers a request from the body of an earlier, wider one: a stored JSON array is cut down to the
 * wanted range of dates or instants, or its records are summed into totals. A path selects a
 * constant descriptor, a stored query is tested for containing the wanted range with otherwise
 * equal parameters, and the body is then parsed and its records picked by position. Picked
 * elements are copied as raw text, so their numbers and key order stay as stored. A record whose
 * date cannot be read yields an empty optional, not a partial answer. Nothing here keeps state
 * between calls.
 */
#include "palvo/http/derive.h"
#include "palvo/numbers.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "palvo/domain/business_time.h"

namespace palvo::http::derive {

namespace {

constexpr Deriver kSeries{Shape::Series, "period", Kind::Instants, std::nullopt};
constexpr Deriver kTills{Shape::Filter, "opened_at", Kind::Instants, std::nullopt};
constexpr Deriver kDrinks{Shape::Filter, "business_date", Kind::Dates, std::nullopt};
// The last member names the path that kDrinks answers for: the summary branch of derive reads
// single drink records, not a ready summary.
constexpr Deriver kDrinksSummary{Shape::DrinksSummary, "business_date", Kind::Dates, "/staff-pool/drinks"};
constexpr Deriver kAttendance{Shape::Filter, "business_date", Kind::Dates, std::nullopt};

// "/reports/branches/{id}/<rest>" with a non-empty id free of "/".
bool branch_path(std::string_view path, std::string_view rest) {
  constexpr std::string_view kHead = "/reports/branches/";
  if (path.substr(0, kHead.size()) != kHead) return false;
  path.remove_prefix(kHead.size());
  // Only the first slash splits, so rest may hold slashes itself.
  // "/reports/branches/7/sales/timeseries" leaves "7/sales/timeseries": the id is "7" and the
  // remainder must equal "sales/timeseries" exactly.
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos || slash == 0) return false;
  return path.substr(slash + 1) == rest;
}

bool date_form(std::string_view s) {
  // Checks the shape only, so "2024-99-99" passes. The fixed width and zero padding are what let
  // the callers compare dates as plain strings.
  if (s.size() != 10) return false;
  for (size_t i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? s[i] != '-' : (s[i] < '0' || s[i] > '9')) return false;
  }
  return true;
}

// The exact text of each element of a JSON array that is known to be valid.
std::vector<std::string_view> element_texts(std::string_view body) {
  // The views point into body and live no longer than it does. For [{"a":[1,2]}, 3] the result is
  // {"a":[1,2]} and 3, without the blanks around them.
  std::vector<std::string_view> out;
  size_t i = 0;
  const auto ws = [&] {
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r')) ++i;
  };
  ws();
  ++i;  // '['
  ws();
  if (i < body.size() && body[i] == ']') return out;
  while (i < body.size()) {
    const size_t start = i;
    int depth = 0;
    bool in_string = false;
    for (; i < body.size(); ++i) {
      const char c = body[i];
      if (in_string) {
        if (c == '\\') {
          // Steps over the escaped character as well, so that \" does not end the string.
          ++i;
        } else if (c == '"') {
          in_string = false;
        }
        continue;
      }
      if (c == '"') {
        in_string = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        // A closing bracket at depth 0 belongs to the outer array, so the element ended just
        // before it.
        if (depth == 0) break;
        --depth;
      } else if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
        // At depth 0 a comma or blank ends the element; deeper ones are part of its text.
        break;
      }
    }
    out.push_back(body.substr(start, i - start));
    ws();
    if (i < body.size() && body[i] == ',') {
      ++i;
      ws();
      continue;
    }
    break;  // ']'
  }
  return out;
}

int64_t saturating_add(int64_t a, int64_t b) {
  int64_t r = 0;
  // Two addends can only overflow when they have the same sign, so the sign of b alone tells which
  // limit was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

// A record field read as a signed 64-bit integer.
int64_t integer_of(const json::Value* v) {
  // A missing or non-numeric field counts as 0, so it adds nothing to a sum.
  if (v == nullptr || !v->is_number()) return 0;
  if (v->is_integer()) {
    // An integer literal outside the 64-bit range has no as_i64 value; its leading minus sign
    // picks the limit to clamp to.
    if (auto i = v->as_i64()) return *i;
    return v->text().front() == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  const double d = v->as_double().value_or(0.0);
  if (std::isnan(d)) return 0;
  // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
  const double t = std::trunc(d);
  // As a double this constant rounds up to 2^63, which is already out of range for int64_t. Hence
  // >= and not >: casting such a value would be undefined behaviour.
  if (t >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (t <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(t);
}

std::string format_day(date::year_month_day d) {
  char buf[16];
  // Yields the same ten-character shape that date_form accepts, so the result can be compared as
  // text with the dates in the records.
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

// Positions index texts, and their order is kept. No positions give "[]".
std::string join_selected(const std::vector<std::string_view>& texts, const std::vector<size_t>& positions) {
  std::string out = "[";
  for (size_t k = 0; k < positions.size(); ++k) {
    if (k > 0) out.push_back(',');
    out.append(texts[positions[k]]);
  }
  out.push_back(']');
  return out;
}

}  // namespace

// The result points to a constant with static lifetime, so the caller never frees it. Null means
// that the path has no descriptor.
const Deriver* deriver_for(std::string_view path) {
  if (branch_path(path, "sales/timeseries")) return &kSeries;
  if (branch_path(path, "tills")) return &kTills;
  if (path == "/staff-pool/drinks") return &kDrinks;
  if (path == "/staff-pool/drinks/summary") return &kDrinksSummary;
  if (path == "/staff/attendance") return &kAttendance;
  return nullptr;
}

std::optional<Range> range_of(Kind kind, const std::vector<ApiPair>& pairs) {
  const std::string* from = nullptr;
  const std::string* to = nullptr;
  int froms = 0, tos = 0;
  for (const auto& p : pairs) {
    if (p.name == "from") {
      ++froms;
      from = &p.value;
    } else if (p.name == "to") {
      ++tos;
      to = &p.value;
    }
  }
  // Both bounds must occur exactly once. A repeated "from" is ambiguous and a missing one leaves
  // the range open, so neither gives a range. Past this line both pointers are set.
  if (froms != 1 || tos != 1) return std::nullopt;
  Range r;
  r.kind = kind;
  if (kind == Kind::Instants) {
    auto f = net::parse_rfc3339(*from);
    auto t = net::parse_rfc3339(*to);
    // Equal bounds are accepted, since both ends belong to the range.
    if (!f || !t || *f > *t) return std::nullopt;
    r.from_instant = *f;
    r.to_instant = *t;
  } else {
    if (!date_form(*from) || !date_form(*to) || *from > *to) return std::nullopt;
    r.from_date = *from;
    r.to_date = *to;
  }
  return r;
}

std::map<std::string, std::vector<std::string>> others(const std::vector<ApiPair>& pairs) {
  // Parameters are grouped by name, so a=1&b=2 equals b=2&a=1. Values under one name keep their
  // order, so a=1&a=2 differs from a=2&a=1.
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& p : pairs) {
    if (p.name != "from" && p.name != "to") out[p.name].push_back(p.value);
  }
  return out;
}

bool covers(Kind kind, const std::vector<ApiPair>& stored, const Want& want) {
  const auto have = range_of(kind, stored);
  if (!have || others(stored) != others(want.query)) return false;
  // Only the pair of bounds matching the kind is filled in, so ranges of different kinds must not
  // reach the comparisons below.
  if (have->kind != want.range.kind) return false;
  if (have->kind == Kind::Instants)
    return have->from_instant <= want.range.from_instant && want.range.to_instant <= have->to_instant;
  // Stored 2024-03-01 to 2024-03-31 covers 2024-03-05 to 2024-03-31, but not a range ending on
  // 2024-04-01.
  return have->from_date <= want.range.from_date && want.range.to_date <= have->to_date;
}

std::optional<std::vector<size_t>> in_range(const json::Array& records, std::string_view field, const Range& range,
                                            bool dates) {
  // Holds ascending indexes into records. One unreadable record voids the whole result, even if it
  // might lie outside the range, because nobody could tell whether it belongs.
  std::vector<size_t> out;
  for (size_t i = 0; i < records.size(); ++i) {
    const json::Value* v = records[i].find(field);
    if (!records[i].is_object() || v == nullptr || !v->is_string()) return std::nullopt;
    const std::string& text = v->text();
    if (dates) {
      if (range.kind != Kind::Dates || !date_form(text)) return std::nullopt;
      if (range.from_date <= text && text <= range.to_date) out.push_back(i);
    } else {
      if (range.kind != Kind::Instants) return std::nullopt;
      auto at = net::parse_rfc3339(text);
      if (!at) return std::nullopt;
      if (range.from_instant <= *at && *at <= range.to_instant) out.push_back(i);
    }
  }
  return out;
}

std::optional<std::pair<std::string, std::string>> whole_local_days(const std::optional<std::string>& zone_name,
                                                                    const Range& range) {
  using namespace std::chrono;
  if (!zone_name || range.kind != Kind::Instants) return std::nullopt;
  const date::time_zone* zone = business_time::find_zone(*zone_name);
  if (zone == nullptr) return std::nullopt;
  const auto as_instant = [](const net::Instant& i) {
    // Drops anything finer than a millisecond, which is why starts_day looks at the untouched
    // nanos instead of this value.
    return business_time::Instant(milliseconds(i.seconds * 1000 + i.nanos / 1000000));
  };
  const auto starts_day = [](const net::Instant& i, date::sys_seconds start) {
    return i.nanos == 0 && i.seconds == start.time_since_epoch().count();
  };
  const net::Instant from = range.from_instant;
  if (!business_time::instant_in_range(as_instant(from))) return std::nullopt;
  const auto first = business_time::business_date_of(*zone, as_instant(from));
  if (!first) return std::nullopt;
  const auto first_bounds = business_time::day_bounds(*zone, *first);
  // The start of the day comes from the zone's own bounds, not from counting 86400 seconds, so
  // days of 23 or 25 hours at a clock change are handled too.
  if (!first_bounds || !starts_day(from, first_bounds->first)) return std::nullopt;

  // The range end is inclusive, so a whole last day ends one millisecond before the next begins.
  // With to at 23:59:59.999, nanos go from 999000000 to 1000000000, carry into seconds and become
  // 0: exactly midnight. An end of 23:59:59 fails the test below.
  net::Instant after = range.to_instant;  // to + 1 ms
  after.nanos += 1000000;
  if (after.nanos >= 1000000000) {
    after.nanos -= 1000000000;
    after.seconds += 1;
  }
  if (!business_time::instant_in_range(as_instant(after))) return std::nullopt;
  const auto next = business_time::business_date_of(*zone, as_instant(after));
  if (!next) return std::nullopt;
  const auto next_bounds = business_time::day_bounds(*zone, *next);
  if (!next_bounds || !starts_day(after, next_bounds->first)) return std::nullopt;
  // The instant after the range starts the day that is no longer included, so the last included
  // day is the one before it.
  const date::year_month_day last{date::sys_days(*next) - date::days(1)};
  if (date::sys_days(last) < date::sys_days(*first)) return std::nullopt;
  return std::make_pair(format_day(*first), format_day(last));
}

std::optional<std::string> derive(const Deriver& deriver, std::string_view body, const Want& want) {
  json::ParseOptions options;
  // Repeated keys inside a record do not make the body unusable here.
  options.reject_duplicate_keys = false;
  auto parsed = json::parse(body, options);
  if (!parsed.ok() || !parsed.value().is_array() || !json::is_valid_utf8(body)) return std::nullopt;
  const json::Array& records = parsed.value().items();
  const std::vector<std::string_view> texts = element_texts(body);
  // Positions found in the parsed records are used to index the raw texts, so both readings must
  // agree on the number of elements.
  if (texts.size() != records.size()) return std::nullopt;

  switch (deriver.shape) {
    case Shape::Filter: {
      auto positions = in_range(records, deriver.field, want.range, deriver.kind == Kind::Dates);
      if (!positions) return std::nullopt;
      return join_selected(texts, *positions);
    }
    case Shape::Series: {
      // Only the first granularity parameter is looked at. None at all is accepted; a value other
      // than daily or hourly is refused.
      for (const auto& p : want.query) {
        if (p.name == "granularity") {
          if (p.value != "daily" && p.value != "hourly") return std::nullopt;
          break;
        }
      }
      // Periods are compared by their local date below, which is exact only if the range consists
      // of whole local days.
      const auto days = whole_local_days(want.zone, want.range);
      if (!days) return std::nullopt;
      std::vector<size_t> positions;
      for (size_t i = 0; i < records.size(); ++i) {
        const json::Value* period = records[i].find("period");
        if (!records[i].is_object() || period == nullptr || !period->is_string()) return std::nullopt;
        const std::string& text = period->text();
        // The first ten characters must be a date; an hourly period may carry more text after it.
        if (text.size() < 10 || !date_form(std::string_view(text).substr(0, 10))) return std::nullopt;
        // A byte of the form 10xxxxxx at index 10 continues a UTF-8 character, so the cut after
        // ten bytes would fall inside it.
        if (text.size() > 10 && (static_cast<unsigned char>(text[10]) & 0xC0) == 0x80) return std::nullopt;
        const std::string_view day = std::string_view(text).substr(0, 10);
        if (days->first <= day && day <= days->second) positions.push_back(i);
      }
      return join_selected(texts, positions);
    }
    case Shape::DrinksSummary: {
      auto positions = in_range(records, "business_date", want.range, true);
      if (!positions) return std::nullopt;
      int64_t drinks = 0, quantity = 0, comp = 0, extras = 0, cost = 0, overspent = 0, mismatches = 0, unpriced = 0;
      for (size_t i : *positions) {
        const json::Value& r = records[i];
        drinks = saturating_add(drinks, 1);
        quantity = saturating_add(quantity, integer_of(r.find("quantity")));
        comp = saturating_add(comp, integer_of(r.find("comp_minor")));
        extras = saturating_add(extras, integer_of(r.find("extras_minor")));
        cost = saturating_add(cost, integer_of(r.find("cost_minor")));
        if (const json::Value* o = r.find("overspent"); o != nullptr && o->is_bool() && o->as_bool()) ++overspent;
        const json::Value* c = r.find("comp_minor");
        // A comp_minor that is missing or null adds 0 to the sum and is counted as unpriced
        // instead.
        const bool priced = c != nullptr && !c->is_null();
        if (!priced) ++unpriced;
        if (const json::Value* rep = r.find("comp_minor_reported"); rep != nullptr && !rep->is_null()) {
          // A reported amount without a computed one to set against it stays a mismatch.
          bool differs = true;
          if (priced) {
            if (rep->is_number() && c->is_number()) {
              // Numbers are compared as doubles, so 5 and 5.0 agree although they are written
              // differently.
              differs = rep->as_double() != c->as_double();
            } else {
              differs = !(*rep == *c);
            }
          }
          if (differs) ++mismatches;
        }
      }
      json::Value out = json::Value::object();
      out.add("comp_minor", comp);
      out.add("comp_mismatches", mismatches);
      out.add("cost_minor", cost);
      out.add("drinks", drinks);
      out.add("extras_minor", extras);
      out.add("overspent", overspent);
      out.add("quantity", quantity);
      out.add("unpriced", unpriced);
      return json::write(out);
    }
  }
  // Reached only if shape holds none of the values handled above.
  return std::nullopt;
}

}  // namespace palvo::http::derive
