// The demo's whole-day seed shift (see demo_clock.h).
#include "palvo/app/mock/demo_clock.h"

#include "palvo/app/mock/seed.h"

#include <algorithm>
#include <cstdio>

namespace palvo::app::mock {

namespace {

using std::chrono::days;

// The length is checked first, so a short text gives false and is never read past its end.
bool digits(std::string_view s, size_t at, size_t n) {
  if (at + n > s.size()) return false;
  for (size_t i = at; i < at + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}
// "YYYY-MM-DD" at the start of the text.
bool starts_with_date(std::string_view s) {
  return digits(s, 0, 4) && s.size() > 7 && s[4] == '-' && digits(s, 5, 2) && s[7] == '-' && digits(s, 8, 2);
}
// "YYYY-MM-DDTHH:MM:SS", an optional fraction, "Z".
bool is_instant_text(std::string_view s) {
  if (s.size() < 20 || !starts_with_date(s) || s[10] != 'T' || !digits(s, 11, 2) || s[13] != ':' ||
      !digits(s, 14, 2) || s[16] != ':' || !digits(s, 17, 2) || s.back() != 'Z')
    return false;
  if (s.size() == 20) return true;
  // The digits between the point and the Z: a text of 24 characters has 24 - 21 = 3 of them. A
  // point with no digits is refused.
  return s[19] == '.' && s.size() > 21 && digits(s, 20, s.size() - 21);
}
// "AB-YYMMDD-…": a branch code, the day, then the rest of the number.
bool is_day_number(std::string_view s) {
  return s.size() > 10 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= 'A' && s[1] <= 'Z' && s[2] == '-' &&
         digits(s, 3, 6) && s[9] == '-';
}

std::string date_of(const CivilTime& c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buf;
}

// Goes by the text's form and not by its key, so any string of one of the three forms is moved.
// All other text, such as a note that mentions a day, stays as it is.
void move_text(std::string& text, days shift) {
  if (text.size() == 10 && starts_with_date(text)) {
    text = shifted_date(text, shift);
  } else if (is_instant_text(text)) {
    const auto t = parse_iso(text);
    if (!t) return;
    const Instant moved = shifted(*t, shift);
    if (text.size() > 20) {
      text = iso(moved);
      return;
    }
    // Written without a fraction: a whole-day move keeps it so.
    const CivilTime c = civil(moved);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    text = buf;
  } else if (is_day_number(text)) {
    char date[16];
    // Reads the two-digit year as 20xx: AB-260930-0007 moved by one day goes through 2026-09-30
    // and 2026-10-01 to AB-261001-0007.
    std::snprintf(date, sizeof date, "20%c%c-%c%c-%c%c", text[3], text[4], text[5], text[6], text[7], text[8]);
    const std::string moved = shifted_date(date, shift);
    // An impossible date comes back unchanged from shifted_date. Leaving here keeps the next step
    // from using a failed parse.
    if (moved == date) return;
    const CivilTime c = civil(*parse_iso(moved));
    char day[32];
    std::snprintf(day, sizeof day, "%02d%02d%02d", c.year % 100, c.month, c.day);
    text.replace(3, 6, day);
  }
}

}  // namespace

// Compares Cairo wall clocks, so a clock change between the two moments can't cost a day. Part
// days are dropped: 2 days and 23 hours ahead gives 2. A start at or before the default moves
// nothing.
days demo_shift(Instant start) {
  const auto ahead = MockClock::wall(start) - MockClock::wall(MockClock::default_now());
  if (ahead <= Instant::duration::zero()) return days(0);
  return std::chrono::floor<days>(ahead);
}

days demo_shift(const MockDb& db) { return demo_shift(db.seed().now()); }

// Moves the wall clock and not the elapsed time, so 09:00 in Cairo stays 09:00 across a clock
// change. from_cairo takes whole seconds, so the fraction is put aside and added back.
Instant shifted(Instant t, days shift) {
  if (shift.count() == 0) return t;
  const Instant wall = MockClock::wall(t) + shift;
  const CivilTime c = civil(wall);
  const auto within_second = wall - utc(c.year, c.month, c.day, c.hour, c.minute, c.second);
  return MockClock::from_cairo(c.year, c.month, c.day, c.hour, c.minute, c.second) + within_second;
}

std::string shifted_date(std::string_view date, days shift) {
  if (shift.count() == 0) return std::string(date);
  const auto t = parse_iso(date);
  if (!t) return std::string(date);
  return date_of(civil(*t + shift));
}

// Counts calendar months crossed, not lengths of 30 days: a one-day shift over a month's end gives
// 1.
int demo_month_shift(days shift) {
  const CivilTime from = civil(MockClock::wall(MockClock::default_now()));
  const CivilTime to = civil(MockClock::wall(shifted(MockClock::default_now(), shift)));
  return (to.year * 12 + to.month) - (from.year * 12 + from.month);
}

// Counts months from zero so years carry over: 2026, month 11, plus 3 gives index 24325, which is
// 2027-02-01.
std::string month_start(int year, int month, int months) {
  const int index = year * 12 + (month - 1) + months;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-01", index / 12, index % 12 + 1);
  return buf;
}

std::optional<Instant> morning_scene_at(Instant now, Instant written, const MorningScenes& scenes) {
  const Instant midnight = MockClock::start_of_cairo_day(now);
  const Instant until = midnight + scenes.written_until;
  const Instant open = midnight + kBranchesOpen;
  if (now >= midnight + scenes.as_written_from) return written;
  const auto early = until - now;
  // Slides the whole morning earlier by one amount while its first scene still falls after
  // opening. If scenes run until 10:00 and now is 09:40, one written at 09:30 lands at 09:10.
  if (midnight + scenes.earliest - early >= open) return written - early;
  const Instant end = now - scenes.tail;
  if (end <= open) return std::nullopt;
  if (written <= open) return written;
  // Whole milliseconds: the scenes keep their order and end by `end`.
  using std::chrono::milliseconds;
  const auto span = std::chrono::duration_cast<milliseconds>(until - open).count();
  const auto room = std::chrono::duration_cast<milliseconds>(end - open).count();
  const auto from_open = std::chrono::duration_cast<milliseconds>(std::min(written, until) - open).count();
  // Squeezes the scenes into the time there is: with 180 minutes written and 60 available, a scene
  // 90 minutes after opening lands 30 minutes after it. Multiplying before dividing keeps the
  // proportion exact to the millisecond.
  return open + milliseconds(from_open * room / span);
}

// Walks arrays and objects to any depth and changes values only; object keys stay as they are.
void move_to_present(Json& row, days shift) {
  if (shift.count() == 0) return;
  if (row.is_string()) {
    std::string text = row.text();
    move_text(text, shift);
    if (text != row.text()) row = Json(std::move(text));
  } else if (row.is_array()) {
    for (Json& v : row.items()) move_to_present(v, shift);
  } else if (row.is_object()) {
    for (auto& [key, v] : row.members()) move_to_present(v, shift);
  }
}

std::vector<Json> moved_rows(const std::vector<Json>& rows, days shift) {
  std::vector<Json> out = rows;
  for (Json& r : out) move_to_present(r, shift);
  return out;
}

}  // namespace palvo::app::mock
