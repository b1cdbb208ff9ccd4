#include "palvo/http/derive.h"

#include <gtest/gtest.h>

namespace palvo::http::derive {
namespace {

using Pairs = std::vector<ApiPair>;

Want want_of(Kind kind, Pairs query, std::optional<std::string> zone = std::nullopt) {
  auto range = range_of(kind, query);
  EXPECT_TRUE(range.has_value());
  return Want{range.value_or(Range{}), std::move(query), std::move(zone)};
}

TEST(Derive, PathsAndRanges) {
  EXPECT_EQ(deriver_for("/reports/branches/b1/sales/timeseries")->shape, Shape::Series);
  EXPECT_EQ(deriver_for("/reports/branches/b1/tills")->field, "opened_at");
  EXPECT_EQ(deriver_for("/staff-pool/drinks/summary")->source, "/staff-pool/drinks");
  EXPECT_EQ(deriver_for("/reports/branches//tills"), nullptr);
  EXPECT_EQ(deriver_for("/reports/branches/a/b/tills"), nullptr);
  EXPECT_EQ(deriver_for("/staff/attendance/x"), nullptr);

  EXPECT_FALSE(range_of(Kind::Dates, {{"from", "2024-05-01"}, {"from", "2024-05-02"}, {"to", "2024-05-03"}}));
  EXPECT_FALSE(range_of(Kind::Dates, {{"from", "2024-05-01"}}));
  EXPECT_FALSE(range_of(Kind::Dates, {{"from", "2024-05-02"}, {"to", "2024-05-01"}}));
  EXPECT_FALSE(range_of(Kind::Dates, {{"from", "2024-5-01"}, {"to", "2024-05-01"}}));
  EXPECT_TRUE(range_of(Kind::Dates, {{"from", "2024-13-45"}, {"to", "2024-14-01"}})) << "no calendar check";
  EXPECT_FALSE(range_of(Kind::Instants, {{"from", "2024-05-01"}, {"to", "2024-05-02"}}));
  EXPECT_TRUE(range_of(Kind::Instants, {{"from", "2024-05-01T00:00:00+03:00"}, {"to", "2024-04-30T21:00:00Z"}}));
}

TEST(Derive, CoverageNeedsTheSameOtherParameters) {
  const Pairs wide = {{"from", "2024-05-01"}, {"to", "2024-05-31"}, {"branch_id", "b1"}};
  EXPECT_TRUE(covers(Kind::Dates, wide, want_of(Kind::Dates, {{"branch_id", "b1"}, {"to", "2024-05-12"}, {"from", "2024-05-10"}})));
  EXPECT_FALSE(covers(Kind::Dates, wide, want_of(Kind::Dates, {{"from", "2024-05-10"}, {"to", "2024-05-12"}})));
  EXPECT_FALSE(covers(Kind::Dates, {{"from", "2024-05-01"}, {"to", "2024-05-31"}},
                      want_of(Kind::Dates, {{"from", "2024-05-10"}, {"to", "2024-05-12"}, {"branch_id", "b1"}})));
  EXPECT_FALSE(covers(Kind::Dates, wide, want_of(Kind::Dates, {{"from", "2024-04-30"}, {"to", "2024-05-12"}, {"branch_id", "b1"}})));
}

TEST(Derive, FilterKeepsElementTextsByteForByte) {
  const std::string body = R"([ {"id":"a", "opened_at":"2024-05-09T23:00:00+03:00"} ,
    {"id" : "b","opened_at":"2024-05-10T00:00:00+03:00"},{"id":"c","opened_at":"2024-05-12T23:59:59.999+03:00","x":[1, 2]},
    {"id":"d","opened_at":"2024-05-13T00:00:00+03:00"}])";
  const auto& tills = *deriver_for("/reports/branches/b1/tills");
  const auto want = want_of(Kind::Instants, {{"from", "2024-05-10T00:00:00+03:00"}, {"to", "2024-05-12T23:59:59.999+03:00"}});
  EXPECT_TRUE(covers(Kind::Instants, {{"from", "2024-05-01T00:00:00+03:00"}, {"to", "2024-05-31T23:59:59.999+03:00"}}, want));
  EXPECT_EQ(derive(tills, body, want),
            R"([{"id" : "b","opened_at":"2024-05-10T00:00:00+03:00"},{"id":"c","opened_at":"2024-05-12T23:59:59.999+03:00","x":[1, 2]}])");

  const auto& attendance = *deriver_for("/staff/attendance");
  const auto days = want_of(Kind::Dates, {{"from", "2024-05-10"}, {"to", "2024-05-12"}});
  EXPECT_EQ(derive(attendance, R"([{"business_date":"2024-05-10"},{"business_date":"2024-5-11"}])", days), std::nullopt);
  EXPECT_EQ(derive(attendance, R"([{"business_date":"2024-05-10"},{"business_date":7}])", days), std::nullopt);
  EXPECT_EQ(derive(attendance, R"({"data":[]})", days), std::nullopt);
  EXPECT_EQ(derive(attendance, R"([{"business_date":"2024-05-10"})", days), std::nullopt);  // truncated
  EXPECT_EQ(derive(attendance, "[]", days), "[]");
  EXPECT_EQ(derive(attendance, R"([{"business_date":"2024-05-09"},{"business_date":"2024-05-12","n":"\"]"}])", days),
            R"([{"business_date":"2024-05-12","n":"\"]"}])");
}

TEST(Derive, SeriesNeedsWholeLocalDays) {
  const auto& series = *deriver_for("/reports/branches/b1/sales/timeseries");
  const std::string body =
      R"([{"period":"2024-03-01","revenue":1},{"period":"2024-03-02T10:00","revenue":2},{"period":"2024-03-03","revenue":3}])";
  const std::string cairo = "Africa/Cairo";  // +02:00 in March 2024
  struct Case {
    Pairs query;
    std::optional<std::string> zone;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {{{"from", "2024-03-01T22:00:00Z"}, {"to", "2024-03-03T21:59:59.999Z"}}, cairo,
       R"([{"period":"2024-03-02T10:00","revenue":2},{"period":"2024-03-03","revenue":3}])"},
      {{{"from", "2024-03-01T22:00:00Z"}, {"to", "2024-03-03T21:59:59Z"}}, cairo, std::nullopt},  // a second short
      {{{"from", "2024-03-02T00:00:00Z"}, {"to", "2024-03-03T21:59:59.999Z"}}, cairo, std::nullopt},  // UTC midnight
      {{{"from", "2024-03-01T22:00:00Z"}, {"to", "2024-03-03T21:59:59.999Z"}}, std::nullopt, std::nullopt},
      {{{"from", "2024-03-01T22:00:00Z"}, {"to", "2024-03-03T21:59:59.999Z"}}, "Nowhere/Else", std::nullopt},
      {{{"from", "2024-03-01T22:00:00Z"}, {"to", "2024-03-03T21:59:59.999Z"}, {"granularity", "weekly"}}, cairo, std::nullopt},
      {{{"from", "2024-03-01T22:00:00Z"}, {"to", "2024-03-02T21:59:59.999Z"}, {"granularity", "hourly"}}, cairo,
       R"([{"period":"2024-03-02T10:00","revenue":2}])"},
  };
  for (const auto& c : cases) {
    const auto want = want_of(Kind::Instants, c.query, c.zone);
    EXPECT_EQ(derive(series, body, want), c.want) << c.query[0].value << " " << c.query[1].value;
  }
  // London moves to +01:00 on 31 March 2024: that day is 23 hours long.
  const auto dst = want_of(Kind::Instants, {{"from", "2024-03-31T00:00:00Z"}, {"to", "2024-03-31T22:59:59.999Z"}},
                           std::string("Europe/London"));
  EXPECT_EQ(derive(series, R"([{"period":"2024-03-31"},{"period":"2024-04-01"}])", dst), R"([{"period":"2024-03-31"}])");
  // A period whose 11th byte continues a character cannot be cut there.
  const auto one_day = want_of(Kind::Instants, {{"from", "2024-03-01T22:00:00Z"}, {"to", "2024-03-02T21:59:59.999Z"}}, cairo);
  EXPECT_EQ(derive(series, "[{\"period\":\"2024-03-0\xD9\x82\"}]", one_day), std::nullopt);
}

TEST(Derive, DrinksSummary) {
  const auto& summary = *deriver_for("/staff-pool/drinks/summary");
  const auto want = want_of(Kind::Dates, {{"from", "2024-05-10"}, {"to", "2024-05-11"}});
  EXPECT_EQ(derive(summary, R"([{"business_date":"2024-05-01","quantity":3}])", want),
            R"({"comp_minor":0,"comp_mismatches":0,"cost_minor":0,"drinks":0,"extras_minor":0,"overspent":0,"quantity":0,"unpriced":0})");
  const std::string drinks = R"([
    {"business_date":"2024-05-10","quantity":2,"comp_minor":150.0,"comp_minor_reported":150,"extras_minor":5,"cost_minor":40,"overspent":true},
    {"business_date":"2024-05-11","quantity":1.9,"comp_minor":null,"comp_minor_reported":100,"cost_minor":-2.7,"overspent":"yes"},
    {"business_date":"2024-05-11","quantity":1,"comp_minor":200,"comp_minor_reported":199},
    {"business_date":"2024-05-12","quantity":100,"comp_minor":1}])";
  EXPECT_EQ(derive(summary, drinks, want),
            R"({"comp_minor":350,"comp_mismatches":2,"cost_minor":38,"drinks":3,"extras_minor":5,"overspent":1,"quantity":4,"unpriced":1})");
  // Sums saturate instead of overflowing.
  const std::string huge = R"([{"business_date":"2024-05-10","quantity":9223372036854775807},
    {"business_date":"2024-05-10","quantity":99999999999999999999},{"business_date":"2024-05-10","quantity":-1e300,"cost_minor":-99999999999999999999}])";
  EXPECT_EQ(derive(summary, huge, want),
            R"({"comp_minor":0,"comp_mismatches":0,"cost_minor":-9223372036854775808,"drinks":3,"extras_minor":0,"overspent":0,"quantity":-1,"unpriced":3})");
}

}  // namespace
}  // namespace palvo::http::derive
