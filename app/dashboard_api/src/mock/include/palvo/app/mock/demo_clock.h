#pragma once
// The demo's one clock for its seeds. Every dated seed is written as the
// business reads at the demo instant (MockClock::default_now()); a demo that
// starts later moves all of them forward by the same whole number of days, so
// at any start date the seed reads as it does at the demo instant. The days
// are counted on Cairo's wall clock and a moved time keeps its wall-clock
// reading (a 09:00 punch stays a 09:00 punch across a change of summer time).
// Nothing moves at the demo instant, nor for a start before it.

#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/mock_ids.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace palvo::app::mock {

// The whole Cairo days from the demo instant to `start` (0 when not later).
std::chrono::days demo_shift(Instant start);
// The shift of a database's shared seed.
std::chrono::days demo_shift(const MockDb& db);

// An instant moved by whole days on the Cairo wall clock.
Instant shifted(Instant t, std::chrono::days shift);
// A "YYYY-MM-DD" date moved by whole days.
std::string shifted_date(std::string_view date, std::chrono::days shift);

// The calendar months from the demo instant's month to the month of its
// shifted day (monthly seeds, such as paid payroll months, move by these).
int demo_month_shift(std::chrono::days shift);
// "YYYY-MM-01" of the month `months` after the given year and month.
std::string month_start(int year, int month, int months);

// The hour the branches open their doors (their first tills open a few
// minutes before it): nothing is sold, served or counted today before it.
inline constexpr std::chrono::hours kBranchesOpen{7};

// Today's morning scenes: as written for a start from `as_written_from` on
// (minutes after Cairo midnight), all of them behind a start at
// `written_until`, their first moment at `earliest` and nothing of them more
// than `tail` after a written moment (a sale twelve minutes after its order).
struct MorningScenes {
  std::chrono::minutes as_written_from, written_until, earliest, tail;
};

// When a moment of today's morning scenes lies for a demo started at `now`:
// where it was written from `as_written_from` on; on an earlier start the
// scenes run that much earlier, all of them behind the start, as long as the
// first one stays after the branches open; on a start earlier still, the
// scenes written after the opening are pressed, in their order, between the
// opening and `tail` before now (one written before the opening keeps its
// time). None while that leaves no room: today has no scenes yet.
std::optional<Instant> morning_scene_at(Instant now, Instant written, const MorningScenes& scenes);

// Moves, at any depth of a row: every instant text ("2026-10-06T08:30:00Z",
// with or without a fraction), every date text ("2026-10-08") and every
// display number that carries its day ("MD-261006-T1-0031").
void move_to_present(Json& row, std::chrono::days shift);
// A copy of seed rows, moved.
std::vector<Json> moved_rows(const std::vector<Json>& rows, std::chrono::days shift);

}  // namespace palvo::app::mock
