/*
 * Turns booking dates, opening hours and booking records into the values the bookings screens
 * draw. Dates travel as text: they are split, carried over month ends where needed, and the
 * weekday found that way picks the day's opening window. Hour marks and timeline bars are both
 * placed in percent of a window, so they line up when given the same one. The status helpers
 * compare literal status words.
 */
#include "bookings_util.h"
#include "palvo/text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace palvo::app::people {

namespace {

// The month is as written, January being 1; callers subtract one for normalised_date and
// wall_clock, which count from 0.
struct Ymd {
  int year = 0, month = 0, day = 0;
};

// The date split at "-"; a text without three integer parts is a caller's fault.
Ymd parts(const std::string& date) {
  Ymd out;
  if (std::sscanf(date.c_str(), "%d-%d-%d", &out.year, &out.month, &out.day) != 3)
    throw std::invalid_argument("not a booking date: " + date);
  return out;
}

std::chrono::sys_days days_of(const std::string& date) {
  // Normalised first, since std::chrono gives no defined day for a month of 13: 2024-13-01 becomes
  // 2025-01-01 before the conversion.
  const std::string n = normalised_date(parts(date).year, parts(date).month - 1, parts(date).day);
  const Ymd p = parts(n);
  return std::chrono::sys_days(std::chrono::year(p.year) / std::chrono::month(static_cast<unsigned>(p.month)) /
                               std::chrono::day(static_cast<unsigned>(p.day)));
}

// Despite the name, the whole trimmed text must be digits: " 7 " gives 7, while "7pm" and "-7"
// give nothing. At most nine digits are taken, which keeps std::stoi within a 32-bit int.
std::optional<int> leading_int(const std::string& text) {
  const auto b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  const auto e = text.find_last_not_of(" \t");
  const std::string t = text.substr(b, e - b + 1);
  if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(t);
}

}  // namespace

std::string booking_ymd(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string service_today(const ZoneRules& rules, Instant now, const std::string& zone) {
  const WallClock w = in_zone(rules, now, zone);
  return booking_ymd(w.year, w.month, w.day);
}

bool is_booking_ymd(const std::optional<std::string>& text) {
  return text && palvo::text::matches_shape(*text, "9999-99-99");
}

std::string add_booking_days(const std::string& date, int days) {
  // 2024-01-31 plus 1 is passed on as month 0, day 32; normalised_date does the carrying.
  const Ymd p = parts(date);
  return normalised_date(p.year, p.month - 1, p.day + days);
}

int booking_weekday(const std::string& date) {
  return static_cast<int>(std::chrono::weekday(days_of(date)).c_encoding());
}

int minutes_of(const std::string& hhmm) {
  const auto colon = hhmm.find(':');
  // "18:30:00" gives 18 * 60 + 30 = 1110, the seconds being cut off below; "18" without a colon
  // gives 1080.
  int minutes = leading_int(hhmm.substr(0, colon)).value_or(0) * 60;
  if (colon != std::string::npos) {
    std::string rest = hhmm.substr(colon + 1);
    rest = rest.substr(0, rest.find(':'));
    if (const auto m = leading_int(rest)) minutes += *m;
  }
  return minutes;
}

DayWindow day_window(const api::BookingSettings* settings, const std::string& date) {
  if (settings == nullptr) return {};
  const int weekday = booking_weekday(date);
  for (const auto& h : settings->hours) {
    // The first entry for the weekday wins, and its dow must count from Sunday as 0. No entry,
    // like no settings, gives the default window.
    if (h.dow != weekday) continue;
    // 18:00 to 02:00 reads as 1080 and 120, which the next test turns into 0 to 1440.
    const int open = minutes_of(h.open), close = minutes_of(h.close);
    // Hours that pass midnight, or an empty span: the whole day.
    if (open >= close) return {0, 1440};
    return {open, close};
  }
  return {};
}

const std::vector<std::string>& booking_filters() {
  static const std::vector<std::string> filters = {"active",    "all",     "confirmed", "seated",
                                                   "completed", "no_show", "cancelled"};
  return filters;
}

bool is_booking_filter(const std::string& text) {
  return std::find(booking_filters().begin(), booking_filters().end(), text) != booking_filters().end();
}

bool is_active_booking(const std::string& status) {
  return status == "confirmed" || status == "seated";
}

std::vector<api::BookingView> filter_bookings(const std::vector<api::BookingView>& bookings, const std::string& filter) {
  if (filter == "all") return bookings;
  std::vector<api::BookingView> out;
  for (const auto& b : bookings) {
    if (filter == "active" ? is_active_booking(b.status) : b.status == filter) out.push_back(b);
  }
  return out;
}

std::string booking_filter_key(const std::string& filter) {
  if (filter == "active") return "bookings.filterActive";
  if (filter == "all") return "common.all";
  return "bookings.status." + filter;
}

bool is_held_booking(const api::BookingView& b, Instant now) {
  return b.status == "confirmed" && b.held_from <= now;
}

// A booking that starts exactly now is not late yet, while is_held_booking counts one held from
// exactly now.
bool is_late_booking(const api::BookingView& b, Instant now) {
  return b.status == "confirmed" && b.starts_at < now;
}

std::vector<HourTick> hour_ticks(DayWindow window, const std::function<std::string(int)>& format_hour) {
  std::vector<HourTick> out;
  if (window.end <= window.start) return out;
  // Rounds up to the next full hour: a start of 750 gives 809 / 60 * 60 = 780, while 720 stays
  // 720. The end is included, so a window closing at 1440 gets a last mark for hour 0 at 100
  // percent.
  const int first = (window.start + 59) / 60 * 60;
  for (int m = first; m <= window.end; m += 60) {
    out.push_back({format_hour((m / 60) % 24),
                   static_cast<double>(m - window.start) / (window.end - window.start) * 100.0});
  }
  return out;
}

TimelineSpan timeline_span(const ZoneRules& rules, Instant starts_at, Instant ends_at, const std::string& date,
                           DayWindow window, const std::string& zone) {
  const Ymd p = parts(date);
  const Instant day_start = wall_clock(rules, zone, p.year, p.month - 1, p.day);
  auto minutes = [&](Instant t) {
    return static_cast<double>(unix_ms(t) - unix_ms(day_start)) / 60000.0;
  };
  const double s = std::max(minutes(starts_at), static_cast<double>(window.start));
  const double e = std::min(minutes(ends_at), static_cast<double>(window.end));
  // Divisor for both the left and the width, so the window must not be empty.
  const double span = window.end - window.start;
  const double raw_left = (s - window.start) / span * 100.0;
  TimelineSpan out;
  out.left = std::clamp(raw_left, 0.0, 100.0);
  // The floor comes before the cut at the window's end, so the cut wins: in a 720 to 1440 window,
  // 1435 to 1440 is 0.69 percent, raised to 1.5, then cut back to the 0.69 that is left.
  out.width = std::max((e - s) / span * 100.0, 1.5);
  out.width = std::min(out.width, 100.0 - std::max(raw_left, 0.0));
  return out;
}

std::string booking_tables_text(const api::BookingView& b, const std::string& needs_table_text) {
  if (b.needs_table) return needs_table_text;
  if (b.table_labels.empty()) return "\xE2\x80\x94";
  std::string out;
  for (const auto& l : b.table_labels) out += (out.empty() ? "" : " + ") + l;
  return out;
}

DayTotals DayTotals::of(const std::vector<api::BookingView>& bookings) {
  DayTotals t;
  t.bookings = static_cast<int64_t>(bookings.size());
  for (const auto& b : bookings) {
    // Covers add up people, the other figures count bookings: a seated party of 4 and a completed
    // party of 2 give 6 covers and 1 seated.
    if (b.status == "seated" || b.status == "completed") t.covers += b.party_size;
    if (b.status == "seated") ++t.seated;
    if (b.status == "no_show") ++t.no_shows;
  }
  return t;
}

std::string local_hhmm(const ZoneRules& rules, Instant t, const std::string& zone) {
  const WallClock w = in_zone(rules, t, zone);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", w.hour, w.minute);
  return buf;
}

Instant local_instant(const ZoneRules& rules, const std::string& day, const std::string& hhmm,
                      const std::string& zone) {
  const Ymd p = parts(day);
  const auto colon = hhmm.find(':');
  // std::stoi throws on a text without a leading number, where minutes_of would read 0. An hour of
  // 25 goes to wall_clock as it is.
  const int hour = std::stoi(hhmm.substr(0, colon));
  const int minute = colon == std::string::npos ? 0 : std::stoi(hhmm.substr(colon + 1));
  return wall_clock(rules, zone, p.year, p.month - 1, p.day, hour, minute);
}

bool is_custom_time(const std::string& text) {
  if (!palvo::text::matches_shape(text, "9:99") && !palvo::text::matches_shape(text, "99:99")) return false;
  // Past midnight a late service day runs on: "25:00" is one o'clock of the
  // next day, up to "29:59". Minutes stay a clock's: "25:99" is no time.
  const size_t colon = text.find(':');
  const int hour = std::stoi(text.substr(0, colon));
  const int minute = std::stoi(text.substr(colon + 1));
  return hour <= 29 && minute <= 59;
}

std::vector<api::FloorTable> active_tables_by_label(const std::vector<api::FloorTable>& tables) {
  std::vector<api::FloorTable> out;
  for (const auto& t : tables) {
    if (t.is_active) out.push_back(t);
  }
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  // Stable, so labels that differ in case alone keep their given order. The comparison is by text:
  // T10 comes before T2.
  std::stable_sort(out.begin(), out.end(),
                   [&](const api::FloorTable& a, const api::FloorTable& b) { return lower(a.label) < lower(b.label); });
  return out;
}

}  // namespace palvo::app::people
