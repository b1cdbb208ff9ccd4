// The sales seed: the floor plan of the four branches, the tickets running at
// their tables at the demo instant and the table transfers asked for.

#include "palvo/app/mock/sell_seed.h"

#include "palvo/app/mock/bookings_seed.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace palvo::app::mock {

namespace SellIds {
// The four id makers below derive each id from its text, so the rows that refer to a section,
// table, ticket or transfer can rebuild the id instead of looking it up. The prefix keeps kinds
// apart: a ticket and a table may share branch and label.
std::string section(std::string_view branch, std::string_view section_key) {
  return mock_uuid("floor-section:" + std::string(branch) + ":" + std::string(section_key));
}
std::string table(std::string_view branch, std::string_view label) { return MockSeed::floor_table_id(branch, label); }
std::string ticket(std::string_view branch, std::string_view label) {
  return mock_uuid("open-ticket:" + std::string(branch) + ":" + std::string(label));
}
std::string transfer(std::string_view branch, int number) {
  return mock_uuid("floor-transfer:" + std::string(branch) + ":" + std::to_string(number));
}
// The text holds the Cairo date, so this id changes with the demo day, while the ids of tickets
// and transfers stay the same from day to day.
std::string seated_booking(const MockSeed& seed) {
  return mock_uuid("booking:heliopolis:" + MockClock::cairo_date(seed.now()) + ":2");
}
}  // namespace SellIds

namespace {

using std::chrono::minutes;

const char* const kLayoutCreated = "2026-02-01T08:00:00.000Z";
// The first table placed carries this time and each later one a minute more, unless someone is
// seated at it.
const Instant kLayoutUpdated = utc(2026, 9, 20, 8);

// The demo day split into numbers, with the instant kept beside them, so that a written hour and
// minute can be turned into an instant of that day.
struct Day {
  int y, m, d;
  Instant now;

  // The Cairo date of the seed's instant.
  static Day of(const MockSeed& seed) {
    // The cuts rely on a date written as YYYY-MM-DD: "2026-10-08" gives 2026, 10 and 8.
    const std::string date = MockClock::cairo_date(seed.now());
    return {std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)), seed.now()};
  }
  // The floor's morning is written up to 10:00; a demo started earlier in the
  // day finds it run since the branches opened, all of it behind it, and one
  // started before they opened finds all of it still ahead (a day later than
  // written: never reached by this start).
  Instant at(int hour, int minute) const {
    const Instant written = MockClock::from_cairo(y, m, d, hour, minute);
    // A missing answer becomes a day later instead of an error, so callers need no case of their
    // own: their test against the seed's instant leaves the entry out.
    return sell_morning_at(now, written).value_or(written + std::chrono::hours(24));
  }
};

// Who opens the morning's tickets at a branch: who runs its counter 1 this
// morning (the crew table's), at zamalek its waiter on the morning shift.
const SeedPerson& opener_of(std::string_view branch) {
  // Zamalek is the one branch whose opener is looked up by a person's key; the others take the
  // first counter's teller.
  if (branch != "zamalek") return MockSeed::teller_on(branch, 0, "morning");
  for (const SeedPerson& p : seed_people()) {
    if (std::string_view(p.key) == MockSeed::kZamalekMorningWaiter) return p;
  }
  // Reached when no seeded person has the waiter's key. Throwing stops the seed here rather than
  // leaving tickets without an opener.
  throw std::logic_error("no one opens tickets at " + std::string(branch));
}

// The branch's short code goes into ticket references. The key must match a seeded branch exactly,
// otherwise this throws.
std::string code_of(std::string_view branch) {
  for (const SeedBranch& b : seed_branches()) {
    if (branch == b.key) return b.code;
  }
  throw std::logic_error("unknown branch " + std::string(branch));
}

// The position is checked by at(), so a plan naming a customer beyond the seeded list throws.
const Json& customer_at(const MockSeed& seed, size_t position) { return seed.customers().at(position); }

double rotation_of(std::string_view branch, std::string_view label) {
  if (branch == "zamalek" && label == "T5") return 90;
  if (branch == "zamalek" && label == "T8") return 45;
  return 0;
}

// Tax already inside a price: the 14% share of it, halves away from zero.
int64_t included_tax(int64_t subtotal) {
  // A price of 114 parts holds 14 parts of tax. Integer division cuts toward zero, so half of 114
  // is added with the sign of the amount first: 10000 gives (140000 + 57) / 114 = 1228, and -10000
  // gives -1228.
  const int64_t scaled = subtotal * 14;
  return (scaled + (scaled >= 0 ? 57 : -57)) / 114;
}

// Each row reads branch, table label, opening hour and minute, customer position if known, guests,
// and whether it is ready. A row's place sets the number in its ticket reference, so a new row put
// in the middle renumbers those after it. An opening before 06:58 also needs the bounds in
// sell_morning_at changed.
const SellTicketPlan kTickets[] = {
    {"heliopolis", "T1", 9, 32, 0, 3, false},          {"heliopolis", "T2", 6, 58, std::nullopt, 2, true},
    {"maadi", "T2", 9, 40, 7, 4, false},               {"new-cairo", "T1", 8, 15, 3, 2, false},
    {"new-cairo", "T3", 9, 50, std::nullopt, 2, false}, {"zamalek", "T1", 9, 5, 12, 2, false},
};

// One line of a ticket: a single piece of the item in its first size, so the unit price and the
// line total are equal. The item must have at least one size.
Json ticket_item(const std::string& ticket_id, int round, int position, const SeedItem& item, Instant fired) {
  const int64_t price = int64_t{item.sizes.front().price} * 100;
  Json names = Json::object();
  names.add("en", item.name_en);
  names.add("ar", item.name_ar);
  Json line = Json::object();
  line.add("item_name", item.name_en);
  line.add("name_translations", std::move(names));
  // A label tells sizes apart, so an item sold in one size gets null here.
  line.add("size_label", item.sizes.size() >= 2 ? Json(std::string(item.sizes.front().label)) : Json());
  line.add("quantity", int64_t{1});
  line.add("unit_price", price);
  line.add("line_total", price);
  Json row = Json::object();
  // Round and position are part of the id because the same menu item can be drawn twice for one
  // ticket.
  row.add("id", mock_uuid("open-ticket-item:" + ticket_id + ":" + std::to_string(round) + ":" + std::to_string(position)));
  row.add("menu_item_id", MockSeed::menu_item_id(item.key));
  row.add("round_number", int64_t{round});
  row.add("round_fired_at", iso(fired));
  row.add("line_total", price);
  row.add("voided", false);
  row.add("line", std::move(line));
  return row;
}

// Builds a whole ticket from one plan row: the lines are drawn first, because the subtotal they
// add up to is needed by both the bill and the ticket itself. n is the row's place in the plan,
// counted from 0.
Json ticket_row(const MockSeed& seed, const Day& d, const SellTicketPlan& e, int n) {
  const Instant opened = d.at(e.hour, e.minute);
  const std::string id = SellIds::ticket(e.branch, e.label);
  const auto& items = seed_items();
  // Each ticket has a generator of its own, scoped by branch and label, so adding a ticket to the
  // plan does not change what the others ordered.
  auto rng = MockRandom::for_scope("sell-ticket:" + std::string(e.branch) + ":" + e.label);
  Json lines = Json::array();
  int64_t subtotal = 0;
  // Each guest gets one line a round. Three guests make two rounds and six lines; two guests make
  // one round and two lines.
  const int rounds = e.guests > 2 ? 2 : 1;
  for (int round = 1; round <= rounds; ++round) {
    // The rounds fire 1 and 26 minutes after opening: a ticket opened at 09:32 fires at 09:33 and
    // 09:58. The 26 is repeated in sell_morning_at and has to change with this formula.
    const Instant fired = opened + minutes(25 * (round - 1) + 1);
    for (int position = 0; position < e.guests; ++position) {
      const SeedItem& item = items.at(static_cast<size_t>(rng.next_int(static_cast<int64_t>(items.size()))));
      Json row = ticket_item(id, round, position, item, fired);
      subtotal += int_of(row, "line_total");
      lines.push(std::move(row));
    }
  }
  char ref[32];
  // For the first plan row on 8 October 2026 this writes "-261008-0001", which follows "T-" and
  // the branch's code.
  std::snprintf(ref, sizeof ref, "-%02d%02d%02d-%04d", d.y % 100, d.m, d.d, n + 1);
  const SeedPerson& opener = opener_of(e.branch);

  Json bill = Json::object();
  bill.add("subtotal", subtotal);
  // The total equals the subtotal because the tax is already inside the prices. The tax amount
  // below states that share and is not added on top.
  bill.add("total", subtotal);
  bill.add("tax_inclusive", true);
  bill.add("tax_rate", 0.14);
  bill.add("tax_amount", included_tax(subtotal));
  bill.add("discount_amount", int64_t{0});
  bill.add("service_charge_amount", int64_t{0});
  bill.add("service_charge_rate", 0.0);

  Json t = Json::object();
  t.add("id", id);
  t.add("branch_id", MockSeed::branch_id_of(e.branch));
  t.add("table_id", SellIds::table(e.branch, e.label));
  t.add("ticket_ref", "T-" + code_of(e.branch) + ref);
  t.add("opened_at", iso(opened));
  t.add("opened_by", SeedIds::user(opener.key));
  t.add("opened_by_name", opener.name);
  t.add("guest_count", e.guests);
  // This asks whether a position is given, not whether it is nonzero: position 0 is a real
  // customer and is used by the first ticket.
  if (e.customer) {
    const Json& c = customer_at(seed, *e.customer);
    t.add("customer_id", text_of(c, "id").value_or(""));
    t.add("customer_name", text_of(c, "name").value_or(""));
  }
  // This one ticket belongs to guests who came with a booking, and carries that booking's id.
  if (std::string_view(e.branch) == "heliopolis" && std::string_view(e.label) == "T1") {
    t.add("booking_id", SellIds::seated_booking(seed));
  }
  t.add("status", e.ready ? "ready" : "open");
  t.add("ready", e.ready);
  if (e.ready) t.add("ready_at", iso(opened + minutes(14)));
  t.add("items", std::move(lines));
  t.add("subtotal", subtotal);
  t.add("bill", std::move(bill));
  t.add("timezone", "Africa/Cairo");
  return t;
}

// A transfer as written in the table below. The number must be unique within its branch, since the
// id is made from the two, and the times are Cairo wall-clock times passed through Day::at.
struct TransferEntry {
  const char* branch;
  int number;
  const char* ticket_of;  // the table whose ticket moves
  const char* from;
  const char* status;
  const char* target_table;    // nullptr: none
  const char* target_section;  // nullptr: none
  int created_h, created_m, updated_h, updated_m;
  bool resolved;
  const char* note;                 // nullptr: none
  std::optional<size_t> occupant;   // shared customer named as the occupant
  const char* fulfilled_at;         // table the party moved to, or nullptr
};

// The third row is a finished move: the party now on T2's ticket sat at T7, asked at 07:12 and was
// moved to T2 at 07:20. The other three still wait, for a section, for a named table, or with no
// target given.
const TransferEntry kTransfers[] = {
    {"heliopolis", 1, "T2", "T2", "waiting", nullptr, "terrace", 9, 48, 9, 48, false,
     "They would like to sit outside now that it is cooler.", std::nullopt, nullptr},
    {"heliopolis", 2, "T1", "T1", "waiting", "T5", nullptr, 9, 55, 9, 55, false, "Two more friends are joining.", 0,
     nullptr},
    {"heliopolis", 3, "T2", "T7", "fulfilled", nullptr, nullptr, 7, 12, 7, 20, true, nullptr, std::nullopt, "T2"},
    {"zamalek", 1, "T1", "T1", "waiting", nullptr, nullptr, 9, 41, 9, 41, false, nullptr, 12, nullptr},
};

// Members without a value are left out of the row rather than written as null.
Json transfer_row(const MockSeed& seed, const Day& d, const TransferEntry& e) {
  Json t = Json::object();
  t.add("id", SellIds::transfer(e.branch, e.number));
  t.add("branch_id", MockSeed::branch_id_of(e.branch));
  t.add("occupant_kind", "open_ticket");
  // The ticket's id is rebuilt from branch and label, which is why the SellSeed constructor first
  // checks that this ticket exists.
  t.add("occupant_id", SellIds::ticket(e.branch, e.ticket_of));
  t.add("from_table_id", SellIds::table(e.branch, e.from));
  t.add("status", e.status);
  if (e.target_table) t.add("target_table_id", SellIds::table(e.branch, e.target_table));
  if (e.target_section) t.add("target_section_id", SellIds::section(e.branch, e.target_section));
  if (e.fulfilled_at) t.add("fulfilled_table_id", SellIds::table(e.branch, e.fulfilled_at));
  t.add("created_at", iso(d.at(e.created_h, e.created_m)));
  t.add("updated_at", iso(d.at(e.updated_h, e.updated_m)));
  // A resolved transfer has no time of its own for this: the moment of its last update is used.
  if (e.resolved) t.add("resolved_at", iso(d.at(e.updated_h, e.updated_m)));
  if (e.note) t.add("note", e.note);
  if (e.occupant) t.add("occupant_label", text_of(customer_at(seed, *e.occupant), "name").value_or(""));
  t.add("requested_by", SeedIds::user(opener_of(e.branch).key));
  return t;
}

// The booking a table expects next: the first active booking on it (in the
// bookings' order) that has not ended and starts within a day.
std::optional<Json> next_booking_of(const std::vector<Json>& bookings, const std::string& table_id, Instant now) {
  for (const Json& b : bookings) {
    const auto st = text_of(b, "status");
    // Bookings in other states, or with no status at all, do not hold a table.
    if (st != std::optional<std::string>("confirmed") && st != std::optional<std::string>("seated")) continue;
    const Json* ids = member(b, "table_ids");
    // A booking without a list of tables cannot be on this one.
    if (ids == nullptr || !ids->is_array()) continue;
    bool on_table = false;
    for (const Json& v : ids->items()) on_table = on_table || (v.is_string() && v.text() == table_id);
    if (!on_table) continue;
    // A missing time is read as empty text, and a booking whose start or end does not parse is
    // passed over below.
    const auto starts = parse_iso(text_of(b, "starts_at").value_or(""));
    const auto ends = parse_iso(text_of(b, "ends_at").value_or(""));
    // Both ends are strict: a booking ending exactly now is over, and one starting exactly 24
    // hours from now is too far off. One that has started but not ended still counts.
    if (!starts || !ends || !(*ends > now) || !(*starts < now + std::chrono::hours(24))) continue;
    Json hint = Json::object();
    hint.add("booking_id", text_of(b, "id").value_or(""));
    // Just the members the booking has are copied, so the hint may hold fewer than these.
    for (const char* k : {"starts_at", "ends_at", "held_from", "guest_name", "party_size", "status"}) {
      if (const Json* v = member(b, k)) hint.add(k, *v);
    }
    return hint;
  }
  return std::nullopt;
}

}  // namespace

std::span<const SellTicketPlan> sell_ticket_plan() { return kTickets; }

// Gives the instant at which a written moment of the morning is shown, or nothing if it has not
// come yet. Day::at sends every written time of the floor through here, so tickets, rounds and
// transfers shift by the same rule.
std::optional<Instant> sell_morning_at(Instant now, Instant written) {
  // The first ticket is written at 06:58, a round fired at most 26 minutes
  // after a ticket opened.
  static constexpr MorningScenes kFloor{std::chrono::minutes(10 * 60), std::chrono::minutes(10 * 60),
                                        std::chrono::minutes(6 * 60 + 58), std::chrono::minutes(26)};
  return morning_scene_at(now, written, kFloor);
}

// The order of the three parts matters: transfers are kept by looking at the tickets, and a
// table's status is read from the ticket on it, so the tickets must be complete first.
SellSeed::SellSeed(const MockSeed& seed) {
  const Day day = Day::of(seed);
  // n follows the plan and not the tickets kept, so a ticket has the same reference number even
  // when an earlier row is left out.
  for (int n = 0; n < static_cast<int>(std::size(kTickets)); ++n) {
    const SellTicketPlan& e = kTickets[n];
    if (day.at(e.hour, e.minute) <= seed.now()) tickets_.push_back(ticket_row(seed, day, e, n));
  }
  for (const TransferEntry& e : kTransfers) {
    const std::string occupant = SellIds::ticket(e.branch, e.ticket_of);
    // Without its ticket the transfer would name an occupant that is not on the floor.
    const bool party_here = std::any_of(tickets_.begin(), tickets_.end(), [&](const Json& t) {
      return text_of(t, "id") == std::optional<std::string>(occupant);
    });
    // The update time is tested, not the creation time, so a fulfilled move appears once it is
    // done and not while it would still be waiting.
    if (party_here && day.at(e.updated_h, e.updated_m) <= seed.now()) transfers_.push_back(transfer_row(seed, day, e));
  }

  // Section definitions in branch order; the unkeyed bar seat counts as one.
  std::map<std::string, int> section_pos;     // "branch:section" to its place in the branch
  std::map<std::string, int> sections_in;     // branch to definitions so far
  std::map<std::string, int> keyed_in;        // branch to keyed sections so far
  std::map<std::string, int> tables_in;       // "branch:section" to tables so far
  int index = 0;
  for (const SeedFloorTable& def : seed_floor_tables()) {
    if (def.retired) continue;  // taken off the floor before the demo day
    const std::string branch = def.branch;
    // Tables without a section share the key "branch:" with nothing after the colon.
    const std::string key = branch + ":" + (def.section ? def.section : "");
    if (!section_pos.contains(key)) {
      section_pos[key] = sections_in[branch]++;
      if (def.section) {
        Json s = Json::object();
        s.add("id", SellIds::section(branch, def.section));
        s.add("org_id", SeedIds::cafe_org());
        s.add("branch_id", MockSeed::branch_id_of(branch));
        s.add("name", def.section_name);
        // This counts the sections that get a row, while section_pos also counts the group without
        // one. The two numbers can differ when that group comes before a section.
        s.add("ordering", int64_t{keyed_in[branch]++});
        s.add("canvas_w", int64_t{1000});
        s.add("canvas_h", int64_t{700});
        s.add("created_at", kLayoutCreated);
        s.add("updated_at", iso(kLayoutUpdated));
        sections_.push_back(std::move(s));
      }
    }
    const int s = section_pos[key];
    const int i = tables_in[key]++;
    const bool circle = std::string_view(def.shape) == "circle";
    // A circle has one size whatever its seats. Other shapes grow with 6 and 8 seats, and any
    // other count gets the smallest.
    const double width = circle ? 90 : def.seats == 6 ? 160 : def.seats == 8 ? 200 : 120;
    const double height = circle ? 90 : def.seats == 8 ? 100 : def.seats == 6 ? 90 : 80;
    // Tables fill rows of three, 180 apart across and 140 down, and each section starts 620
    // further right. The fifth table of a branch's second section (s = 1, i = 4) lands at 40 + 620
    // + 180 = 840 across and 40 + 140 = 180 down.
    const double x = def.section ? 40.0 + 620.0 * s + 180.0 * (i % 3) : 620.0;
    const double y = def.section ? 40.0 + 140.0 * (i / 3) : 420.0;
    const std::string id = SellIds::table(branch, def.label);

    Json t = Json::object();
    t.add("id", id);
    t.add("org_id", SeedIds::cafe_org());
    t.add("branch_id", MockSeed::branch_id_of(branch));
    if (def.section) t.add("section_id", SellIds::section(branch, def.section));
    t.add("label", def.label);
    t.add("seats", int64_t{def.seats});
    t.add("shape", def.shape);
    // An inactive table still gets a row with this flag down, unlike a retired one, which is
    // skipped above.
    t.add("is_active", def.active);
    t.add("rotation", rotation_of(branch, def.label));
    t.add("width", width);
    t.add("height", height);
    t.add("pos_x", x);
    t.add("pos_y", y);

    // The pointer goes into tickets_, which no longer changes at this point, so it stays valid for
    // the rest of the pass.
    const Json* ticket = nullptr;
    for (const Json& tk : tickets_) {
      if (text_of(tk, "table_id") == std::optional<std::string>(id)) ticket = &tk;
    }
    const bool zamalek_t3 = branch == "zamalek" && std::string_view(def.label) == "T3";
    // Set in both seated cases and then used again for updated_at, so a seated table was last
    // changed when its party sat down.
    std::optional<std::string> seated_at;
    if (ticket != nullptr) {
      seated_at = text_of(*ticket, "opened_at");
      t.add("status", "seated");
      t.add("seated_at", *seated_at);
      t.add("party_size", int_of(*ticket, "guest_count"));
    } else if (zamalek_t3 && day.at(9, 20) <= seed.now()) {
      // A party seated without a ticket yet.
      seated_at = iso(day.at(9, 20));
      t.add("status", "seated");
      t.add("seated_at", *seated_at);
      t.add("party_size", int64_t{3});
    } else {
      // One fixed table in each branch waits to be cleared. A ticket on a table wins over this, as
      // this branch runs for tables nobody sits at.
      const std::string_view label = def.label;
      const bool dirty = (branch == "heliopolis" && label == "T5") || (branch == "maadi" && label == "T4") ||
                         (branch == "new-cairo" && label == "T6") || (branch == "zamalek" && label == "T4");
      t.add("status", dirty ? "dirty" : "free");
    }
    t.add("created_at", kLayoutCreated);
    t.add("updated_at", seated_at ? *seated_at : iso(kLayoutUpdated + minutes(index)));
    tables_.push_back(std::move(t));
    ++index;
  }
}

// Keeps one seed for each instant, built on first use under the lock. Entries are not removed, so
// the returned reference stays valid until the program ends.
const SellSeed& SellSeed::of(const MockSeed& seed) {
  static std::mutex lock;
  static std::map<Instant, std::unique_ptr<const SellSeed>> made;
  const std::lock_guard<std::mutex> hold(lock);
  auto& slot = made[seed.now()];
  if (!slot) slot = std::make_unique<const SellSeed>(seed);
  return *slot;
}

void load_sell_seed(MockDb& db) {
  // The floor's own table marks the work as done, so a second call changes nothing.
  if (db.has_table("floor_tables")) return;
  const SellSeed& seed = SellSeed::of(db.seed());
  db.table("floor_sections").insert_all(seed.sections());
  const std::vector<Json> bookings = mock_seeded_bookings(db.seed());
  std::vector<Json> tables;
  tables.reserve(seed.tables().size());
  for (const Json& t : seed.tables()) {
    // The seed is shared by all databases of the same instant, so the hint is added to a copy.
    Json row = t;
    if (auto hint = next_booking_of(bookings, text_of(t, "id").value_or(""), db.seed().now())) {
      row.add("next_booking", std::move(*hint));
    }
    tables.push_back(std::move(row));
  }
  db.table("floor_tables").insert_all(tables);
  // Bookings, tickets and transfers already in the database are kept; the seed fills just an empty
  // table.
  if (db.table("bookings").is_empty()) db.table("bookings").insert_all(bookings);
  mock_put_booking_settings(db);
  if (db.table("open_tickets").is_empty()) db.table("open_tickets").insert_all(seed.open_tickets());
  if (db.table("floor_transfers").is_empty()) db.table("floor_transfers").insert_all(seed.transfers());
}

}  // namespace palvo::app::mock
