// `--palvo-cairo-time=HH:MM` (or `=YYYY-MM-DDTHH:MM`) of the Qt tests' main
// (qt_test_main.cpp): the program runs with its own clock moved to that time
// of today (or of that day) on Cairo's wall clock, which then runs on from
// there. The program's clock and so the demo service started from it
// (palvo::app::SystemClock) read the move from the environment, set here
// before anything has read the time; the system's clock, the steady clock
// the event loop times its waits by and the sanitizers' runtime are left as
// they are. The test command runs the programs whose demo follows the hour
// once more at a fixed hour, so a test that depends on the hour it runs at
// fails every day rather than on some hours of some days. Apart from the
// main, so that a program with a main of its own that links the test support
// never takes this one.
#include "palvo/testing/fixed_hour.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr const char kCairoTime[] = "--palvo-cairo-time=";
// The move the program's clock reads (palvo::app::SystemClock::kShiftVariable;
// the test support does not link the application's runtime).
constexpr const char kShiftVariable[] = "PALVO_CLOCK_SHIFT_MS";

// The milliseconds from now to `when` on Cairo's wall clock: "HH:MM" of
// today, or "YYYY-MM-DDTHH:MM" of that day (a date that falls on the first of
// a month or on a change of the clocks holds what no hour of today can show);
// none when the text is neither.
std::optional<qint64> ms_to_cairo_time(const char* when) {
  const QString text = QString::fromLatin1(when);
  const QTimeZone cairo("Africa/Cairo");
  if (!cairo.isValid()) return std::nullopt;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QDate date = now.toTimeZone(cairo).date();
  QString hh_mm = text;
  if (text.size() == 16 && text[10] == u'T') {
    date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    hh_mm = text.mid(11);
  }
  const QTime time = QTime::fromString(hh_mm, QStringLiteral("HH:mm"));
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  const QDateTime target(date, time, cairo);
  if (!target.isValid()) return std::nullopt;
  return now.msecsTo(target);
}

std::optional<std::string>& asked() {
  static std::optional<std::string> when;
  return when;
}

}  // namespace

namespace palvo::testing {

std::optional<int> run_at_cairo_time_if_asked(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kCairoTime, sizeof kCairoTime - 1) != 0) continue;
    const char* when = argv[i] + sizeof kCairoTime - 1;
    const auto shift = ms_to_cairo_time(when);
    if (!shift) {
      std::fprintf(stderr, "%s takes a time HH:MM or YYYY-MM-DDTHH:MM of Cairo's wall clock (and the tz data of Africa/Cairo), not '%s'\n", kCairoTime, when);
      return 2;
    }
    setenv(kShiftVariable, std::to_string(*shift).c_str(), 1);
    asked() = when;
  }
  // The option is this main's own: the tests' options parser is not given it.
  int kept = 1;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kCairoTime, sizeof kCairoTime - 1) != 0) argv[kept++] = argv[i];
  argv[kept] = nullptr;
  argc = kept;
  return std::nullopt;
}

std::optional<std::string> asked_cairo_time() { return asked(); }

}  // namespace palvo::testing
