#pragma once
// The live floor of the first organisation's four branches at the demo
// instant: the sections and tables with their places, sizes and states, the
// six tickets running at the tables with their rounds and bills, and the four
// table-transfer requests. The bookings and the booking rules are seeded with
// them (bookings demo), as the tables' states and booking hints read them.
//
// Everything derives from the seed's instant (the fixed demo instant unless
// the demo was started at another), never from a database's clock, so every
// database seeded from one seed receives the same rows. A ticket the seed's
// instant has not reached yet (a demo started early in the morning) is left
// out, with the transfers of its party.

#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/seed.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

namespace SellIds {
std::string section(std::string_view branch, std::string_view section_key);
std::string table(std::string_view branch, std::string_view label);
std::string ticket(std::string_view branch, std::string_view label);
std::string transfer(std::string_view branch, int number);
// The party seated at heliopolis T1 on the seed's morning (bookings seed).
std::string seated_booking(const MockSeed& seed);
}  // namespace SellIds

// A ticket the floor opens on the seed's Cairo morning: its table, the time
// it opens, the seeded customer it is for (by position) and its guests.
struct SellTicketPlan {
  const char* branch;
  const char* label;
  int hour, minute;
  std::optional<size_t> customer;
  int64_t guests;
  bool ready;
};
// Every planned ticket, whether or not a seed's instant has reached it (the
// seed keeps only those it has; a report over the day may want them all).
std::span<const SellTicketPlan> sell_ticket_plan();
// When a moment of the floor's morning (written up to 10:00 Cairo on the
// seed's day) lies for a demo started at `now`: as written from 10:00 on;
// started earlier, the morning has run since the branches opened, all of it
// behind the start; none when it has not begun yet (a start before the
// branches opened). The morning's tickets and the bookings seated at them
// keep to the same times.
std::optional<Instant> sell_morning_at(Instant now, Instant written);

class SellSeed {
 public:
  // The rows of a seed, made on first use and kept for the run.
  static const SellSeed& of(const MockSeed& seed);
  static const SellSeed& instance() { return of(MockSeed::instance()); }
  explicit SellSeed(const MockSeed& seed);

  // One row per keyed section, "ordering" from 0 within its branch.
  const std::vector<Json>& sections() const { return sections_; }
  // The tables without their booking hint (that needs the bookings).
  const std::vector<Json>& tables() const { return tables_; }
  const std::vector<Json>& open_tickets() const { return tickets_; }
  const std::vector<Json>& transfers() const { return transfers_; }

 private:
  std::vector<Json> sections_, tables_, tickets_, transfers_;
};

// Once per database, whoever asks first (the floor, bookings, orders, tills
// and customers demos all do): nothing when the database already has a
// "floor_tables" table; otherwise the sections, the tables with their next
// booking, the bookings, the booking rules, the open tickets and the
// transfers, in that order.
void load_sell_seed(MockDb& db);

}  // namespace palvo::app::mock
