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

// Moves, at any depth of a row: every instant text ("2026-10-06T08:30:00Z",
// with or without a fraction), every date text ("2026-10-08") and every
// display number that carries its day ("MD-261006-T1-0031").
void move_to_present(Json& row, std::chrono::days shift);
// A copy of seed rows, moved.
std::vector<Json> moved_rows(const std::vector<Json>& rows, std::chrono::days shift);

}  // namespace palvo::app::mock
