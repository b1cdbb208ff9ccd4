#pragma once
// A business of the kit tests' own, unlike the kit's standard rules: weeks
// from Monday, pay periods from the 10th whatever start day is asked for,
// and one day (5 June 2024) that it does not read.

#include "palvo/app/format/zone.h"
#include "palvo/app/kit/kit_inputs.h"

namespace palvo::kit::testing {

class OtherRules final : public app::ZoneRules {
 public:
  std::optional<app::ZoneLocalParts> local_parts(const std::string&, int64_t) const override { return {}; }
  std::optional<int64_t> local_instant(const std::string&, const std::string&, int, int) const override { return {}; }
  std::optional<std::string> business_date(const std::string&, int64_t) const override { return {}; }
  std::optional<std::pair<int64_t, int64_t>> day_bounds(const std::string&, const std::string&) const override {
    return {};
  }
  std::optional<std::string> week_start(const std::string& date) const override {
    if (date == "2024-06-05") return std::nullopt;
    const QDate d = *parseYmd(QString::fromStdString(date));
    return ymd(d.addDays(1 - d.dayOfWeek())).toStdString();
  }
  std::optional<std::pair<std::string, std::string>> pay_period(const std::string& date, int64_t) const override {
    if (date == "2024-06-05") return std::nullopt;
    QDate start = *parseYmd(QString::fromStdString(date));
    start = QDate(start.year(), start.month(), 10).addMonths(start.day() < 10 ? -1 : 0);
    return std::make_pair(ymd(start).toStdString(), ymd(start.addMonths(1).addDays(-1)).toStdString());
  }
};

}  // namespace palvo::kit::testing
