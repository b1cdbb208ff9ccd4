#pragma once
// The start-and-end time input of the staff screens: the range's length, a
// range that runs past midnight, equal ends refused, and the end read twelve
// hours later offered when it looks like a morning time typed for the evening.

#include "palvo/app/format/dash_format.h"
#include "palvo/app/scaffold/screen_model.h"

#include <optional>
#include <string>

namespace palvo::app::team {

// Minutes of a "HH:MM" text (hours up to 23, minutes up to 59), else none.
std::optional<int> minutes_of(const std::string& text);
std::string hhmm_of(int minutes);
// None when a time is missing; 0 when equal; past midnight adds a day.
std::optional<int> span_minutes(const std::string& start, const std::string& end);
bool ends_next_day(const std::string& start, const std::string& end);
std::optional<std::string> suggest_end(const std::string& start, const std::string& end);
// Two shown times joined by a dash that keep their order inside an Arabic line:
// a left-to-right mark first makes both times and the dash one left-to-right
// run (the isolating marks are not honoured by the text layout).
std::string time_run(const std::string& start, const std::string& end);
// A shift's two wire times ("07:00:00") as the clock reads everywhere else in
// the program (12-hour, with the language's AM/PM marks), joined by a dash in
// the reading direction (joined_line); without a formatter, their first five
// characters.
std::string clock_run(const std::optional<DashFormat>& format, const std::string& start, const std::string& end);

// What the field shows for its two times, in the screen's language.
class TimeRangeModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString start READ start WRITE setStart NOTIFY rangeChanged)
  Q_PROPERTY(QString end READ end WRITE setEnd NOTIFY rangeChanged)
  Q_PROPERTY(bool same READ same NOTIFY rangeChanged)
  Q_PROPERTY(bool nextDay READ nextDay NOTIFY rangeChanged)
  Q_PROPERTY(QString span READ span NOTIFY rangeChanged)
  Q_PROPERTY(QString suggestion READ suggestion NOTIFY rangeChanged)
  // The suggested end as the time fields show a time (12-hour, the language's marks).
  Q_PROPERTY(QString suggestionShown READ suggestionShown NOTIFY rangeChanged)
  // The minute the end's choices open at while it is empty (-1: the kit's own).
  Q_PROPERTY(int endOpensAt READ endOpensAt NOTIFY rangeChanged)

 public:
  explicit TimeRangeModel(QObject* parent = nullptr);
  QString start() const { return QString::fromStdString(start_); }
  void setStart(const QString& v);
  QString end() const { return QString::fromStdString(end_); }
  void setEnd(const QString& v);
  bool same() const { return span_minutes(start_, end_) == std::optional<int>(0); }
  bool nextDay() const { return ends_next_day(start_, end_); }
  QString span() const;
  QString suggestion() const { return QString::fromStdString(suggest_end(start_, end_).value_or("")); }
  QString suggestionShown() const;
  int endOpensAt() const;
  // The length a choice of end would give ("8 h · next day"), "" when none.
  Q_INVOKABLE QString describeEnd(const QString& choice) const;

 signals:
  void rangeChanged();

 private:
  std::string start_, end_;
};

}  // namespace palvo::app::team
