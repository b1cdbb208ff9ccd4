#include "time_range.h"
#include "palvo/text.h"

#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/team/team_text.h"

#include <cstdio>

namespace palvo::app::team {

std::optional<int> minutes_of(const std::string& text) {
  const auto clock = palvo::text::leading_clock(text);
  if (!clock) return std::nullopt;
  const auto [h, mi] = *clock;
  if (h > 23 || mi > 59) return std::nullopt;
  return h * 60 + mi;
}

std::string hhmm_of(int minutes) {
  const int m = ((minutes % 1440) + 1440) % 1440;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", m / 60, m % 60);
  return buf;
}

std::optional<int> span_minutes(const std::string& start, const std::string& end) {
  const auto s = minutes_of(start), e = minutes_of(end);
  if (!s || !e) return std::nullopt;
  if (*e == *s) return 0;
  return *e > *s ? *e - *s : *e - *s + 1440;
}

bool ends_next_day(const std::string& start, const std::string& end) {
  const auto s = minutes_of(start), e = minutes_of(end);
  return s && e && *e < *s;
}

std::optional<std::string> suggest_end(const std::string& start, const std::string& end) {
  const auto s = minutes_of(start), e = minutes_of(end);
  if (!s || !e || *e >= *s) return std::nullopt;
  if (*e - *s + 1440 <= 840 || *e + 720 >= 1440) return std::nullopt;
  return hhmm_of(*e + 720);
}

std::string time_run(const std::string& start, const std::string& end) {
  return "\u200E" + start + " \u2013 " + end + "\u200E";
}

std::string clock_run(const std::optional<DashFormat>& format, const std::string& start, const std::string& end) {
  const auto clock = [&format](const std::string& t) {
    return format ? format->fmt_wire_time(t) : t.substr(0, std::min<size_t>(5, t.size()));
  };
  // Each time isolated with its own AM/PM mark, the start first in the
  // reading direction (a 12-hour Arabic time has a letter of its own, which a
  // left-to-right run tore from its digits).
  return joined_line({clock(start), clock(end)}, format && format->is_arabic(), " \u2013 ");
}

TimeRangeModel::TimeRangeModel(QObject* parent) : ScreenModel(parent) {
  connect(this, &ScreenModel::languageChanged, this, &TimeRangeModel::rangeChanged);
}

void TimeRangeModel::setStart(const QString& v) {
  if (v.toStdString() == start_) return;
  start_ = v.toStdString();
  emit rangeChanged();
}

void TimeRangeModel::setEnd(const QString& v) {
  if (v.toStdString() == end_) return;
  end_ = v.toStdString();
  emit rangeChanged();
}

QString TimeRangeModel::span() const {
  const auto m = span_minutes(start_, end_);
  if (!m || *m == 0) return {};
  return QString::fromStdString(format_span(*m, lang()));
}

QString TimeRangeModel::suggestionShown() const {
  return kit::timeofday::twelveHour(suggestion(), lang() == "ar");
}

int TimeRangeModel::endOpensAt() const {
  const auto s = minutes_of(start_);
  return s ? (*s + 480) % 1440 : -1;
}

QString TimeRangeModel::describeEnd(const QString& choice) const {
  const std::string c = choice.toStdString();
  const auto m = span_minutes(start_, c);
  if (!m || *m == 0) return {};
  std::string out = format_span(*m, lang());
  if (ends_next_day(start_, c)) out += " · " + text("inputs.nextDayShort");
  return QString::fromStdString(out);
}

}  // namespace palvo::app::team
