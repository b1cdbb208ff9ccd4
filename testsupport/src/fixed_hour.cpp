// `--palvo-cairo-time=HH:MM` (or `=YYYY-MM-DDTHH:MM`) of the Qt tests' main
// (qt_test_main.cpp): the program runs with its clock moved to that time of
// today (or of that day) on Cairo's wall clock, through faketime, which lets
// the clock run on from there. The test command runs the programs whose demo
// follows the hour once more at a fixed hour, so a test that depends on the
// hour it runs at fails every day rather than on some hours of some days.
// Apart from the main, so that a program with a main of its own that links
// the test support never takes this one.
#include "palvo/testing/fixed_hour.h"

#include <QDateTime>
#include <QTimeZone>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char kCairoTime[] = "--palvo-cairo-time=";

// The seconds from now to `when` on Cairo's wall clock: "HH:MM" of today, or
// "YYYY-MM-DDTHH:MM" of that day (a date that falls on the first of a month
// or on a change of the clocks holds what no hour of today can show); none
// when the text is neither.
std::optional<qint64> seconds_to_cairo_time(const char* when) {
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
  return now.secsTo(target);
}

// Runs this program again under faketime at the Cairo time the option names,
// without the option; returns only when it cannot.
int run_at_cairo_time(int argc, char** argv, const char* hh_mm) {
  const auto offset = seconds_to_cairo_time(hh_mm);
  if (!offset) {
    std::fprintf(stderr, "%s takes a time HH:MM or YYYY-MM-DDTHH:MM of Cairo's wall clock (and the tz data of Africa/Cairo), not '%s'\n", kCairoTime, hh_mm);
    return 2;
  }
  const std::string shift = (*offset < 0 ? "" : "+") + std::to_string(*offset);
  // This program's own file: /proc/self/exe would name faketime by the time
  // faketime runs it.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    std::perror("readlink /proc/self/exe");
    return 2;
  }
  self[length] = '\0';
  // Only the wall clock moves: the steady clock the event loop times its
  // waits by runs on as it is (libfaketime's shifted steady clock loses
  // timed waits of the threads).
  std::vector<std::string> args = {"faketime", "-m", "--exclude-monotonic", "-f", shift, self};
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kCairoTime, sizeof kCairoTime - 1) != 0) args.emplace_back(argv[i]);
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  std::fflush(nullptr);
  execvp("faketime", raw.data());
  std::perror("faketime (the faketime package; scripts/install-deps installs it)");
  return 2;
}

}  // namespace

namespace palvo::testing {

std::optional<int> run_at_cairo_time_if_asked(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kCairoTime, sizeof kCairoTime - 1) != 0) continue;
    // Under faketime already (FAKETIME is its setting): the clock is moved.
    if (std::getenv("FAKETIME") == nullptr) return run_at_cairo_time(argc, argv, argv[i] + sizeof kCairoTime - 1);
  }
  // The option is this main's own: the tests' options parser is not given it.
  int kept = 1;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kCairoTime, sizeof kCairoTime - 1) != 0) argv[kept++] = argv[i];
  argv[kept] = nullptr;
  argc = kept;
  return std::nullopt;
}

}  // namespace palvo::testing
