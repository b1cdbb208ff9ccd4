#pragma once
// The bookings demo: the floor a branch books on (tables with their seats and
// sections), a week of seeded bookings around the demo day, each branch's
// booking rules, and the booking routes (the day's list, availability with the
// choice of tables, create and edit, seat, complete, no-show, cancel, the
// booking rules).
//
// Active bookings ("confirmed", "seated") hold their tables for their whole
// time; a table already held is refused, even when forced.
//
// One caller at a time, as the rest of the demo backend.

#include "palvo/api/bookings_api.h"
#include "palvo/app/mock/bookings_seed.h"
#include "palvo/app/mock/mock_server.h"
#include "palvo/app/mock/seed.h"

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::mock {

// One active table as the choice of tables sees it.
struct MockTableEntry {
  std::string id;
  std::string label;
  int64_t seats = 0;
  std::optional<std::string> section;
};

// The bookable starts of a day (Cairo wall time): none on a blackout date or a
// day without hours; a closing time not after the opening one is the next day's.
std::vector<Instant> mock_slot_starts(const api::BookingSettings& settings, const std::string& date);
// The smallest table that seats the party (the asked section first), else the
// pair of one section that wastes fewest seats; none when nothing fits.
std::optional<std::vector<std::string>> mock_best_fit(const std::vector<MockTableEntry>& candidates, int64_t party,
                                                      const std::optional<std::string>& section);

void register_bookings_mocks(MockServer& server, MockDb& db);
// The floor's writes (sections, tables, layout saves with their version check),
// the open tickets at the tables and the table transfers, with their seed.
void register_floor_mocks(MockServer& server, MockDb& db);
// Who sat at a floor table in [from, to) and what it earned: its live tickets
// and the dine-in orders seated there, newest first, with the window's totals.
Json floor_table_history(MockDb& db, const std::string& table_id, Instant from, Instant now, Instant to);

}  // namespace palvo::app::mock
