#pragma once
// The seeded bookings of the week around the seed's day and each branch's
// booking rules: the floor's seed places them at its tables, and the bookings
// routes read and change them.

#include "palvo/api/bookings_api.h"
#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed.h"

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::mock {

// The rules of a branch that never saved its own: switched off, 12:00 to 23:00.
api::BookingSettings mock_default_booking_settings(const std::string& branch_id);
// The seeded bookings of the week around the seed's day, by start.
std::vector<Json> mock_seeded_bookings(const MockSeed& seed);
// Each branch's booking rules; a branch's row another demo module stored
// first keeps what it says and gains the rules it lacks.
void mock_put_booking_settings(MockDb& db);

// ---- Reading booking rows ----------------------------------------------------------------------------

struct BookingDate {
  int y = 0, m = 0, d = 0;
};
// Four digits, two, two, and a date the calendar can read (a 30th of February rolls over).
std::optional<BookingDate> read_booking_date(const std::string& text);
// A row's instant; the epoch when it is missing or unreadable.
Instant booking_instant(const Json& row, const char* key);
// The texts of a row's list (other entries skipped; none when it is not a list).
std::vector<std::string> booking_texts(const Json& row, const char* key);
Json booking_text_list(const std::vector<std::string>& xs);

}  // namespace palvo::app::mock
