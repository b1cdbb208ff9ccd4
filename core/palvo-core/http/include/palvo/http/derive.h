#pragma once
// Answering a report or staff request from another answer already held, when
// the held answer's date range contains the wanted one and its other query
// parameters are the same: a narrower time series from a wider one, the
// tills, drinks or attendance records of a shorter period, and the drinks
// summary of a period from a drinks list that contains it.
//
// Pure computation over JSON texts: no state, no database, thread-safe.
// Anything that does not fit gives none; derivation never fails.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvo/http/api_types.h"
#include "palvo/http/net.h"
#include "palvo/json.h"

namespace palvo::http::derive {

enum class Shape : uint8_t { Series, Filter, DrinksSummary };
enum class Kind : uint8_t { Instants, Dates };

struct Deriver {
  Shape shape;
  std::string_view field;                  // the date field of the records
  Kind kind;
  std::optional<std::string_view> source;  // path whose answers are used instead of the request's own
};

// The deriver whose path pattern the path matches exactly, or nullptr.
const Deriver* deriver_for(std::string_view path);

struct Range {
  Kind kind = Kind::Dates;
  net::Instant from_instant, to_instant;  // Instants
  std::string from_date, to_date;         // Dates: "DDDD-DD-DD"
};

// Exactly one "from" and one "to" that form a range of the kind (from <= to).
std::optional<Range> range_of(Kind kind, const std::vector<ApiPair>& pairs);
// Every parameter other than "from" and "to", values in request order.
std::map<std::string, std::vector<std::string>> others(const std::vector<ApiPair>& pairs);

struct Want {
  Range range;
  std::vector<ApiPair> query;
  std::optional<std::string> zone;  // IANA name, for series
};

// Whether an answer obtained with `stored` can answer `want`.
bool covers(Kind kind, const std::vector<ApiPair>& stored, const Want& want);
// The derived body (JSON text), or none.
std::optional<std::string> derive(const Deriver& deriver, std::string_view body, const Want& want);

// Positions of the records whose field lies in the range; none when a record
// is not an object with a string field of the right form.
std::optional<std::vector<size_t>> in_range(const json::Array& records, std::string_view field, const Range& range,
                                            bool dates);
// First and last local day ("YYYY-MM-DD") of a range made of whole local days
// in the zone, or none.
std::optional<std::pair<std::string, std::string>> whole_local_days(const std::optional<std::string>& zone,
                                                                    const Range& range);

}  // namespace palvo::http::derive
