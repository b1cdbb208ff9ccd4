// What a till holds and owes, and the reconciliation lines of its close; and
// the scenario that gives the seeded tills movements, spot checks and checks.

#include "tills_cash.h"

#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::mock {
namespace sell {

// Works out what a till should hold, turns that into reconciliation lines at its close, and fills
// the demo's tills with scenes. The order helpers are the base: the method totals and the cash
// figure both read orders through orders_of, sold and legs_of, so they agree on what counts. At a
// close, plan_lines builds the lines or refuses by throwing, without writing; store_lines then
// saves them and sets the till's status, and lines_of reads them back against the sales as they
// now stand. The scenario loader uses the same path, after its movements and corrections are in.
// Amounts are whole numbers, 5000 being EGP 50.
void put(Json& row, const std::string& key, Json value) {
  if (Json* slot = row.find(key))
    *slot = std::move(value);
  else
    row.add(key, std::move(value));
}

ErrorExtras coded(const std::optional<std::string>& code, std::optional<Json> till) {
  ErrorExtras x;
  x.code = code;
  x.till = std::move(till);
  return x;
}

// A text of nothing but blanks gives an empty string, which lets callers treat a blank note as no
// note. For " card " the first and last kept positions are 1 and 4, so four characters are copied.
std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// The pointers lead into the orders table itself, in table order; use them before anything adds or
// removes orders.
std::vector<const Row*> orders_of(MockDb& db, const std::string& till_id) {
  std::vector<const Row*> out;
  // Every till's figures are read from the whole orders table (thousands of
  // rows in a month): compared in place, not copied out of each row.
  for (const Row& o : db.table("orders").rows()) {
    const Json* till = o.find("till_id");
    if (till != nullptr && till->is_string() && till->text() == till_id) out.push_back(&o);
  }
  return out;
}

// Only these two statuses rule an order out. An order with no status compares unequal to both and
// counts as sold.
bool sold(const Row& order) {
  const auto s = text_of(order, "status");
  return s != std::optional<std::string>("voided") && s != std::optional<std::string>("refunded");
}

// Gives the parts an order was paid in. The payment_legs list is used when it has entries;
// otherwise the whole total becomes one leg, so a 12000 card order without legs gives a single
// card leg of 12000.
std::vector<Leg> legs_of(const Row& order) {
  std::vector<Leg> out;
  if (const Json* legs = order.find("payment_legs"); legs && legs->is_array() && !legs->items().empty()) {
    for (const Json& leg : legs->items()) {
      const std::string method = text_of(leg, "method").value_or("");
      const Json* is_cash = leg.find("is_cash");
      // An explicit is_cash flag decides; the method's name is the fallback when the flag is
      // missing or not a boolean.
      out.push_back(
          {int_of(leg, "amount"), is_cash && is_cash->is_bool() ? is_cash->as_bool() : method == "cash", method});
    }
    return out;
  }
  // An order that names no method is treated as cash, and so counts towards the drawer.
  const std::string method = text_of(order, "payment_method").value_or("cash");
  out.push_back({int_of(order, "total_amount"), method == "cash", method});
  return out;
}

// Sums the sold orders' legs by method. The map keeps the methods in name order, which
// close_methods passes on to its list.
std::map<std::string, MethodGroup> method_groups(MockDb& db, const std::string& till_id) {
  std::map<std::string, MethodGroup> groups;
  for (const Row* o : orders_of(db, till_id)) {
    if (!sold(*o)) continue;
    const std::string id = text_of(*o, "id").value_or("");
    for (const Leg& leg : legs_of(*o)) {
      MethodGroup& g = groups[leg.method];
      // One cash leg is enough to mark the whole group as cash, and the mark stays.
      g.cash = g.cash || leg.cash;
      // Order ids are collected, not counted, so an order with two legs of the same method counts
      // once there.
      g.orders.insert(id);
      g.total += leg.amount;
    }
  }
  return groups;
}

// Gives the id of the first method with this name, or none when the table or the name is not
// there; callers pass the gap on to their line.
std::optional<std::string> payment_method_id(MockDb& db, const std::string& name) {
  if (!db.has_table("payment_methods")) return std::nullopt;
  for (const Row& m : db.table("payment_methods").rows()) {
    if (text_of(m, "name") == name) return text_of(m, "id");
  }
  return std::nullopt;
}

// Lists what has to be reconciled, with cash first even when no cash was taken, since the drawer
// is still counted. plan_lines depends on that place. The cash total comes from the caller because
// it holds the opening float and the movements as well as the sales.
std::vector<api::CloseTillMethod> close_methods(MockDb& db, const Row& till, int64_t cash_total) {
  const auto groups = method_groups(db, text_of(till, "id").value_or(""));
  int64_t cash_orders = 0;
  for (const auto& [m, g] : groups) {
    if (g.cash) cash_orders += static_cast<int64_t>(g.orders.size());
  }
  std::vector<api::CloseTillMethod> out;
  out.push_back({.is_cash = true,
                 .method = "cash",
                 .order_count = cash_orders,
                 .payment_method_id = payment_method_id(db, "cash"),
                 .system_total = cash_total});
  for (const auto& [m, g] : groups) {
    // Groups marked as cash are already part of the first entry; listing them again would count
    // their sales twice.
    if (g.cash) continue;
    out.push_back({.is_cash = false,
                   .method = m,
                   .order_count = static_cast<int64_t>(g.orders.size()),
                   .payment_method_id = payment_method_id(db, m),
                   .system_total = g.total});
  }
  return out;
}

// Returns the till's movements oldest first, as pointers into the table; a demo without that table
// has none.
std::vector<Row*> moves_of(MockDb& db, const std::string& till_id) {
  std::vector<Row*> out;
  if (!db.has_table("till_cash_movements")) return out;
  for (Row& m : db.table("till_cash_movements").rows()) {
    if (text_of(m, "till_id") == till_id) out.push_back(&m);
  }
  std::stable_sort(out.begin(), out.end(), [](const Row* a, const Row* b) {
    return text_of(*a, "created_at").value_or("") < text_of(*b, "created_at").value_or("");
  });
  return out;
}

// Builds one line for cash, one for each other method sold, and one for each further method the
// inputs name. It writes nothing, so a refusal leaves the tables as they were. The request may be
// null, as when the scenario calls it.
std::vector<api::TillReconciliationLine> plan_lines(MockDb& db, const MockRequest* r, const Row& till, Instant at,
                                                    const std::optional<std::string>& closed_by,
                                                    const std::optional<std::string>& cash_note, int64_t declared,
                                                    const std::vector<api::ReconciliationInput>& inputs,
                                                    int64_t system) {
  // Must not return: the code after each call relies on the refused case being gone. With a
  // request the refusal goes through its fail; without one the throw below does the work.
  auto refuse = [&](int status, const std::string& error, const std::optional<std::string>& code) {
    MockResponse resp = MockResponse::error(status, error, coded(code));
    if (r != nullptr) r->fail(resp);
    throw MockHttpError(resp);
  };
  const auto methods = close_methods(db, till, system);
  const api::CloseTillMethod& cash = methods.front();
  std::optional<std::string> note;
  if (cash_note && !trim(*cash_note).empty()) note = trim(*cash_note);
  std::vector<api::TillReconciliationLine> lines;
  // The cash line's status follows from the count alone: 61500 declared against 61500 is
  // "checked", 61000 is "disagreed". A difference in cash is accepted without a note.
  lines.push_back({.changed_after_close = false,
                   .current_system_total = system,
                   .declared_amount = declared,
                   .is_cash = true,
                   .method = cash.method,
                   .note = note,
                   .order_count = cash.order_count,
                   .payment_method_id = cash.payment_method_id,
                   .reconciled_at = at,
                   .reconciled_by = closed_by,
                   .status = declared == system ? "checked" : "disagreed",
                   .system_total = system});
  // Starts as "unreviewed" and stays so when no input names the method; an input then has to move
  // it to one of two states.
  auto line = [&](const api::CloseTillMethod& entry, const api::ReconciliationInput* input) {
    api::TillReconciliationLine l{.changed_after_close = false,
                                  .current_system_total = entry.system_total,
                                  .is_cash = false,
                                  .method = entry.method,
                                  .order_count = entry.order_count,
                                  .payment_method_id = entry.payment_method_id,
                                  .reconciled_at = at,
                                  .reconciled_by = closed_by,
                                  .status = "unreviewed",
                                  .system_total = entry.system_total};
    if (input == nullptr) return l;
    const std::string status = trim(input->status);
    const std::optional<std::string> input_note =
        input->note && !trim(*input->note).empty() ? std::optional<std::string>(trim(*input->note)) : std::nullopt;
    // A checked line takes the system's figure as it is, so its declared amount stays unset even
    // if the input brought one.
    if (status == "checked") {
      l.status = "checked";
      l.note = input_note;
    } else if (status == "disagreed") {
      // A disagreement needs both the amount seen and a note. The amount is tested first, so when
      // both are missing the answer speaks of the amount.
      if (!input->declared_amount) {
        refuse(400, "RECONCILIATION_AMOUNT_REQUIRED: enter the amount you see for " + entry.method,
               "RECONCILIATION_AMOUNT_REQUIRED");
      }
      if (!input_note) {
        refuse(400, "RECONCILIATION_NOTE_REQUIRED: add a note for the difference on " + entry.method,
               "RECONCILIATION_NOTE_REQUIRED");
      }
      l.status = "disagreed";
      l.declared_amount = input->declared_amount;
      l.note = input_note;
    } else {
      // Any other status, an empty one included, is refused with a message but no code.
      refuse(400, "Bad request: Invalid reconciliation status '" + input->status + "' for " + entry.method,
             std::nullopt);
    }
    return l;
  };
  // Starts at 1 because entry 0 is cash, whose line is already in.
  for (size_t i = 1; i < methods.size(); ++i) {
    const api::ReconciliationInput* found = nullptr;
    for (const auto& in : inputs) {
      // The input's method is trimmed before the comparison, and the first input that matches is
      // the one used.
      if (trim(in.method) == methods[i].method) {
        found = &in;
        break;
      }
    }
    lines.push_back(line(methods[i], found));
  }
  // Catches inputs for methods with no sales on this till. A card input on a till without card
  // sales gets a line with a system total of 0 and no orders, so money seen there can still be
  // declared. Blank methods, cash and the methods handled above are passed over.
  for (const auto& in : inputs) {
    const std::string m = trim(in.method);
    if (m.empty() || m == cash.method) continue;
    if (std::any_of(methods.begin(), methods.end(), [&](const auto& e) { return e.method == m; })) continue;
    lines.push_back(line({.is_cash = false, .method = m, .order_count = 0, .system_total = 0}, &in));
  }
  return lines;
}

// Saves the lines under ids made of till and method, such as the till's id followed by ":card", so
// storing again replaces a method's line and adds no second one.
void store_lines(MockDb& db, const std::string& till_id, const std::vector<api::TillReconciliationLine>& lines) {
  MockTable& table = db.table("till_reconciliations");
  int64_t disagreed = 0;
  bool unreviewed = false;
  for (const auto& l : lines) {
    Json row = Json::object();
    row.add("id", till_id + ":" + l.method);
    row.add("till_id", till_id);
    const Json written = l.to_json();
    for (const auto& [k, v] : written.members()) row.add(k, v);
    if (Row* existing = table.find(till_id + ":" + l.method))
      *existing = row;
    else
      table.insert(row, false);
    if (l.status == "disagreed") ++disagreed;
    if (l.status == "unreviewed") unreviewed = true;
  }
  Row* till = db.table("tills").find(till_id);
  if (till == nullptr) throw MockHttpError(MockResponse::not_found("Till not found"));
  // The worst line decides: one disagreement outweighs any number of unreviewed lines, and "clean"
  // needs every line given to be neither. One disagreed card line among checked ones gives
  // "disagreed" with a count of 1.
  put(*till, "reconciliation_status", disagreed > 0 ? "disagreed" : (unreviewed ? "unreviewed" : "clean"));
  put(*till, "disagreement_count", disagreed);
}

std::vector<api::TillReconciliationLine> lines_of(MockDb& db, const std::string& till_id) {
  std::vector<api::TillReconciliationLine> out;
  if (!db.has_table("till_reconciliations")) return out;
  // A line keeps the figure it was checked against; the till's sales can move
  // after the close (an order voided later), and then the line says what the
  // method's sales come to now, as the till report's payments do.
  const auto groups = method_groups(db, till_id);
  for (const Row& row : db.table("till_reconciliations").rows()) {
    if (text_of(row, "till_id") != till_id) continue;
    Json copy = Json::object();
    for (const auto& [k, v] : row.members()) {
      // These two keys were added by store_lines and are not part of a line, so they are taken off
      // before the line is read back.
      if (k != "till_id" && k != "id") copy.add(k, v);
    }
    auto line = api::TillReconciliationLine::from_json(copy);
    // Cash is left as stored: its figure includes the opening and the movements, which the method
    // totals do not hold.
    if (!line.is_cash) {
      const auto g = groups.find(line.method);
      // A method whose sales have all been voided has no group left and comes to 0. A card line
      // checked at 40000 with a 12000 order voided later now shows 28000 and is marked as changed,
      // while its system_total stays 40000.
      line.current_system_total = g != groups.end() && !g->second.cash ? g->second.total : 0;
      line.changed_after_close = line.current_system_total != line.system_total;
    }
    out.push_back(std::move(line));
  }
  // Puts cash first and the rest by name, as a fresh plan does for methods with sales, whatever
  // order the table holds.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (a.is_cash != b.is_cash) return a.is_cash;
    return a.method < b.method;
  });
  return out;
}

}  // namespace sell

using namespace sell;

// Adds the opening cash, the cash legs of sold orders and the movements, which carry their own
// sign. An opening of 50000, cash sales of 30000, 20000 paid in and 8500 paid out give 91500. Card
// legs of a split order stay out.
int64_t till_system_cash(MockDb& db, const Json& till) {
  const std::string id = text_of(till, "id").value_or("");
  int64_t cash = int_of(till, "opening_cash");
  for (const Row* o : orders_of(db, id)) {
    if (!sold(*o)) continue;
    for (const Leg& leg : legs_of(*o)) {
      if (leg.cash) cash += leg.amount;
    }
  }
  for (const Row* m : moves_of(db, id)) cash += int_of(*m, "amount");
  return cash;
}

// A stored closing figure wins, so a closed till keeps what it was counted against even if its
// orders change later. A till without one is worked out afresh.
int64_t till_expected_cash(MockDb& db, const Json& till) {
  const Json* stored = till.find("closing_cash_system");
  if (stored != nullptr && stored->is_number()) return int_of(till, "closing_cash_system");
  return till_system_cash(db, till);
}

// ---- The scenario ----------------------------------------------------------------------------------

namespace {

std::string day(int n, Instant now = MockClock::default_now()) {
  return MockClock::cairo_date(now - std::chrono::hours(24 * n));
}

// Picks the Cairo calendar date first and sets the clock time on it, so the result does not depend
// on the hour of now. The cuts at 0, 5 and 8 expect a date written as YYYY-MM-DD.
Instant sell_at(Instant now, int days_ago, int hour, int minute) {
  const Instant t = now - std::chrono::hours(24 * days_ago);
  const std::string date = MockClock::cairo_date(t);
  return MockClock::from_cairo(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)),
                               hour, minute);
}

// Finds the nth person, counted from 0, with this role at this branch. It returns a reference, so
// having no match has to throw.
const SeedPerson& staff(std::string_view role, std::string_view branch, int nth = 0) {
  int seen = 0;
  for (const auto& p : seed_people()) {
    // The counter sits last in the chain so that it moves only for people who match both role and
    // branch.
    if (role == p.role && p.branch != nullptr && branch == p.branch && seen++ == nth) return p;
  }
  throw std::logic_error("no such staff member");
}

}  // namespace

// Counts days from the default clock, so these ids fit a demo started at that instant; the loader
// has its own version that follows the seed's clock.
std::string TillIds::seeded(std::string_view branch_key, int days_ago, std::string_view slot) {
  return MockSeed::till_id(branch_key, day(days_ago), slot);
}
std::string TillIds::helio_morning() {
  return seeded("heliopolis", 0, "morning");
}
// This till is made by the scenario, not the seed, so its id comes from a fixed text and holds for
// any start day.
std::string TillIds::helio_second() {
  return mock_uuid("till:heliopolis:second");
}
std::string TillIds::zamalek_last_evening() {
  return seeded("zamalek", 1, "evening");
}
std::string TillIds::new_cairo_last_morning() {
  return seeded("new-cairo", 1, "morning");
}
std::string TillIds::empty_till() {
  return mock_uuid("till:new-cairo:empty");
}

// Adds the scenes in an order that matters: movements and corrections first, then the closed
// tills' cash figures brought into line with them, then yesterday's reconciliations, which read
// those figures.
void load_tills_scenario(MockDb& db) {
  // The days are the seed's own: a demo started at another instant than the
  // default one still finds the tills its seed made.
  const Instant now = db.seed().now();
  // Today's scenario is written up to 10:00; a demo started earlier in the
  // day finds it run since the branches opened, all of it behind it, and one
  // started before they opened finds none of today's scenes (see below).
  static constexpr MorningScenes kScenes{std::chrono::minutes(10 * 60), std::chrono::minutes(10 * 60),
                                         std::chrono::minutes(7 * 60 + 35),
                                         std::chrono::minutes(1)};
  // Only today's times are fitted to the start of the demo; earlier days are wholly past and keep
  // the hour they were given.
  auto at = [now](int days_ago, int hour, int minute) {
    const Instant t = sell_at(now, days_ago, hour, minute);
    return days_ago == 0 ? morning_scene_at(now, t, kScenes).value_or(t) : t;
  };
  auto seeded = [now](std::string_view branch, int days_ago, std::string_view slot) {
    return MockSeed::till_id(branch, day(days_ago, now), slot);
  };
  MockTable& marker = db.table("_sell_tills_scenario");
  // The marker row makes a second call return at once; without it the movements would be added
  // again and the opening corrected twice.
  if (marker.find("loaded") != nullptr) return;
  Json mark = Json::object();
  mark.add("id", "loaded");
  marker.insert(mark, false);
  MockTable& tills = db.table("tills");
  MockTable& moves = db.table("till_cash_movements");
  MockTable& spots = db.table("till_spot_views");
  // The result is not used; the call is for the table itself, which store_lines fills at the end.
  db.table("till_reconciliations");

  // The sign of the amount says which way the cash went, and till_system_cash simply adds it. The
  // running number from the table's length keeps the ids of two movements on one till apart.
  auto move = [&](const std::string& till, int64_t amount, const char* kind, const char* note, const SeedPerson& by,
                  Instant when) {
    const std::string n = std::to_string(moves.length() + 1);
    Json row = Json::object();
    row.add("id", mock_uuid("till-movement:" + till + ":" + n));
    row.add("amount", amount);
    row.add("kind", kind);
    row.add("note", note);
    row.add("moved_by", SeedIds::user(by.key));
    row.add("moved_by_name", by.name);
    row.add("created_at", iso(when));
    row.add("till_id", till);
    row.add("shift_id", till);
    moves.insert(row, false);
  };
  // Records one look at a till's figures. The approval fields are written only when an approver is
  // given, and printed_at, 20 seconds after the look, only when it was printed.
  auto spot = [&](const std::string& till_id, const SeedPerson& viewer, Instant when, const SeedPerson* approver,
                  bool printed) {
    const Row& till = tills.get(till_id, std::string("Till"));
    const std::string n = std::to_string(spots.length() + 1);
    Json row = Json::object();
    row.add("id", mock_uuid("till-spot-view:" + till_id + ":" + n));
    row.add("till_id", till_id);
    row.add("branch_id", text_of(till, "branch_id").value_or(""));
    if (const auto device = text_of(till, "device_id")) row.add("device_id", *device);
    row.add("viewed_by", SeedIds::user(viewer.key));
    row.add("viewed_by_name", viewer.name);
    row.add("viewed_at", iso(when));
    row.add("created_at", iso(when));
    row.add("printed", printed);
    if (printed) row.add("printed_at", iso(when + std::chrono::seconds(20)));
    if (approver != nullptr) {
      row.add("approval_id", mock_uuid("approval:" + till_id + ":" + n));
      row.add("approved_by", SeedIds::user(approver->key));
      row.add("approved_by_name", approver->name);
    }
    spots.insert(row, false);
  };

  const SeedPerson& helio_manager = staff("branch_manager", "heliopolis");
  const SeedPerson& zamalek_manager = staff("branch_manager", "zamalek");
  const std::string helio = seeded("heliopolis", 0, "morning");
  // Today's scenes wait for the branches to open (a start before then has no
  // Heliopolis till yet); last night's and the earlier days' are there at any hour.
  const bool today_opened =
      tills.find(helio) != nullptr &&
      morning_scene_at(now, MockClock::start_of_cairo_day(now) + kBranchesOpen + std::chrono::minutes(1), kScenes);
  if (today_opened) {
    const Row& helio_row = tills.get(helio, std::string("Till"));
    const SeedPerson* helio_teller = nullptr;
    // The till row holds only a user id, while the scenes need the person's key and name, so the
    // seed's people are searched for the match.
    for (const auto& p : seed_people()) {
      if (SeedIds::user(p.key) == text_of(helio_row, "teller_id")) helio_teller = &p;
    }
    if (helio_teller == nullptr) throw std::logic_error("the Heliopolis till has no seeded teller");

    move(helio, 20000, "pay_in", "Change float from the safe", helio_manager, at(0, 7, 35));
    // Together with the 20000 paid in, this leaves 11500 more in the drawer than the opening and
    // sales alone.
    move(helio, -8500, "pay_out", "Milk top-up from the corner shop", *helio_teller, at(0, 8, 40));
    spot(helio, helio_manager, at(0, 8, 30), nullptr, true);
    // The teller's look carries the manager's approval; the manager's own look above has none.
    spot(helio, *helio_teller, at(0, 9, 40), &helio_manager, false);

    Json second = Json::object();
    second.add("id", TillIds::helio_second());
    second.add("branch_id", MockSeed::branch_id_of("heliopolis"));
    second.add("branch_name", text_of(helio_row, "branch_name").value_or(""));
    second.add("teller_id", text_of(helio_row, "teller_id").value_or(""));
    second.add("teller_name", text_of(helio_row, "teller_name").value_or(""));
    second.add("device_code", "T3");
    second.add("device_id", mock_uuid("device:heliopolis:T3"));
    second.add("device_label", "Counter 3");
    second.add("opened_at", iso(at(0, 8, 12)));
    second.add("flagged_at", iso(at(0, 8, 14)));
    second.add("opened_while_another_open", true);
    // Points back at the morning till, the one that was already open when this one was started.
    second.add("other_till_id", helio);
    second.add("opening_cash", 50000);
    second.add("opening_cash_was_edited", false);
    // Its teller leaves with the morning till: once that is closed, so is this
    // one, a few minutes before, by the same hand (nothing was rung on it).
    const auto morning_closed = parse_iso(text_of(helio_row, "closed_at").value_or(""));
    // A closing time still ahead of the demo's clock does not count, so the second till stays open
    // with the first.
    if (morning_closed && *morning_closed <= now) {
      const std::string teller = text_of(helio_row, "teller_id").value_or("");
      second.add("status", "closed");
      second.add("closed_at", iso(*morning_closed - std::chrono::minutes(3)));
      second.add("closed_by", teller);
      // With no sales and no movements the drawer still holds its opening 50000. All three figures
      // agree, so the cash adjustment below finds nothing to move.
      second.add("closing_cash_system", 50000);
      second.add("closing_cash_declared", 50000);
      second.add("cash_discrepancy", 0);
      second.add("open_bills_at_close", 0);
      second.add("old_bills_at_close", 0);
    } else {
      second.add("status", "open");
    }
    second.add("verification", "lan");
    second.add("timezone", "Africa/Cairo");
    second.add("disagreement_count", 0);
    // Inserted last, once the values read through helio_row are in, as that reference points into
    // this same table.
    tills.insert(second, false);
  }

  const std::string zamalek = seeded("zamalek", 1, "evening");
  const Row* last_evening = tills.find(zamalek);
  // The scene is a drop before closing and a look at the end of the evening, so it is added only
  // if the seed made that till and it is closed.
  if (last_evening != nullptr && text_of(*last_evening, "status") == std::optional<std::string>("closed")) {
    move(zamalek, -100000, "safe_drop", "Safe drop before closing", zamalek_manager, at(1, 21, 30));
    {
      Row& z = tills.get(zamalek, std::string("Till"));
      // Read before it is overwritten, as both the kept original and the corrected figure come
      // from it: 50000 would become 55000 with 50000 as the original.
      const int64_t opening = int_of(z, "opening_cash");
      put(z, "opening_cash_original", opening);
      put(z, "opening_cash", opening + 5000);
      put(z, "opening_cash_was_edited", true);
      put(z, "opening_cash_edit_reason", "Found EGP 50 left in the drawer from the morning till.");
      put(z, "held_orders_left_open", 1);
      put(z, "held_orders_left_open_total", 8500);
    }
    spot(zamalek, zamalek_manager, at(1, 22, 50), nullptr, true);
  }

  if (Row* last_morning = tills.find(seeded("new-cairo", 1, "morning"))) put(*last_morning, "verification", "unverified");

  // The evening's teller: the morning's holds counter 1 until 15:00 that day.
  const SeedPerson& nc_teller = MockSeed::evening_teller("new-cairo");
  // A till opened for five minutes with nothing sold. Its opening, declared and system figures are
  // all 100000, so the adjustment below leaves it alone, and its close three days back keeps it
  // out of yesterday's reconciliations.
  Json empty = Json::object();
  empty.add("id", TillIds::empty_till());
  empty.add("branch_id", MockSeed::branch_id_of("new-cairo"));
  empty.add("branch_name", "New Cairo");
  empty.add("teller_id", SeedIds::user(nc_teller.key));
  empty.add("teller_name", nc_teller.name);
  empty.add("device_code", "T2");
  empty.add("device_id", mock_uuid("device:new-cairo:T2"));
  empty.add("device_label", "Counter 2");
  empty.add("opened_at", iso(at(3, 13, 58)));
  empty.add("closed_at", iso(at(3, 14, 3)));
  empty.add("closed_by", SeedIds::user(nc_teller.key));
  empty.add("opening_cash", 100000);
  empty.add("closing_cash_declared", 100000);
  empty.add("closing_cash_system", 100000);
  empty.add("cash_discrepancy", 0);
  empty.add("open_bills_at_close", 0);
  empty.add("old_bills_at_close", 0);
  empty.add("opened_while_another_open", false);
  empty.add("opening_cash_was_edited", false);
  empty.add("status", "closed");
  empty.add("verification", "server");
  empty.add("timezone", "Africa/Cairo");
  empty.add("disagreement_count", 0);
  tills.insert(empty, false);

  // A closed till was counted against what its lines add up to: the opening,
  // the cash sales and the movements the scenes above gave it (a corrected
  // opening among them). Its drawer held what it held with them, so its count
  // moves with the figure and keeps its difference.
  for (Row& t : tills.rows()) {
    const Json* stored = t.find("closing_cash_system");
    // An open till has no stored figure to correct and is passed over.
    if (stored == nullptr || !stored->is_number()) continue;
    // For the Zamalek till the scenes added 5000 to the opening and took out 100000, so a stored
    // figure that matched its sales before moves by -95000.
    const int64_t moved = till_system_cash(db, t) - int_of(t, "closing_cash_system");
    if (moved == 0) continue;
    put(t, "closing_cash_system", int_of(t, "closing_cash_system") + moved);
    // The declared count moves by the same amount, so a till that was 500 short is still 500
    // short, and cash_discrepancy needs no change.
    if (const Json* declared = t.find("closing_cash_declared"); declared != nullptr && declared->is_number())
      put(t, "closing_cash_declared", int_of(t, "closing_cash_declared") + moved);
  }

  const std::string yesterday = day(1, now);
  // The loop works on copies because store_lines writes to the till rows as it goes. They are
  // taken after the adjustment above, so they hold the corrected cash figures.
  std::vector<Row> copy(tills.rows().begin(), tills.rows().end());
  for (const Row& t : copy) {
    if (text_of(t, "status") != std::optional<std::string>("closed")) continue;
    const auto closed = parse_iso(text_of(t, "closed_at").value_or(""));
    // Compares Cairo dates, so a till counts as yesterday's by when it closed, not by when it
    // opened.
    if (!closed || MockClock::cairo_date(*closed) != yesterday) continue;
    const std::string id = *text_of(t, "id");
    const auto methods = close_methods(db, t, int_of(t, "closing_cash_system"));
    std::vector<api::ReconciliationInput> inputs;
    // Skips the cash entry; plan_lines settles that one from the declared count.
    for (size_t i = 1; i < methods.size(); ++i) {
      if (id == zamalek && methods[i].method == "card") {
        // Declares 15000 less than the system has, so card sales of 90000 would be declared as
        // 75000. The amount and the note are both needed, or plan_lines would refuse the line.
        inputs.push_back({.declared_amount = methods[i].system_total - 15000,
                          .method = "card",
                          .note = "One card slip is missing from the batch.",
                          .status = "disagreed"});
      } else {
        inputs.push_back({.method = methods[i].method, .status = "checked"});
      }
    }
    // No request is behind this call, so the first argument is null. The till's own closing time,
    // closer and notes are used, which makes the lines read as if written at the close.
    const auto lines = plan_lines(db, nullptr, t, *closed, text_of(t, "closed_by"), text_of(t, "notes"),
                                  int_of(t, "closing_cash_declared"), inputs, int_of(t, "closing_cash_system"));
    store_lines(db, id, lines);
  }
}

}  // namespace palvo::app::mock
