#pragma once
// The shared demo seed: two organisations, their branches, staff, menu, and
// thirty days of generated sales (orders, tills, order lines), two hundred
// customers and the table sittings of the dine-in orders.
//
// Everything depends only on the seed's instant (`now`): the same instant
// gives the same records, ids and totals on every machine. Collections are
// built on first read (thread-safe) and never change afterwards.

#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_data.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace palvo::app::mock {

struct SeedLine {
  int item = 0;               // menu item row
  int size = 0;               // 0 or 1
  int quantity = 1;           // 1 or 2
  std::optional<int> milk;    // milk option index
  std::optional<int> extra;   // extras option index
};

struct SeedCustomerAgg {
  int64_t count = 0;
  int64_t total = 0;
  std::optional<Instant> last_at;
};

struct SeedSitting {
  int table = 0;  // floor table row
  Instant seated_at;
  int guests = 1;
};

// Counter 1 of each branch changes hands at 15:00 (Cairo): the morning's
// till closes in the minute after, the evening's opens in the next, and
// nothing is rung on the counter in the two minutes from 15:00.
inline constexpr std::chrono::minutes kCounterOneHandover{15 * 60};
inline constexpr std::chrono::minutes kCounterOneHandoverGap{2};

struct SeedHistory {
  std::vector<Json> orders;  // ascending by created_at
  std::vector<Json> tills;   // ascending by opened_at
  std::unordered_map<std::string, std::vector<SeedLine>> lines;
  std::map<int, SeedCustomerAgg> customer_stats;
};

class MockSeed {
 public:
  explicit MockSeed(Instant now = MockClock::default_now());
  // The process-wide seed at the default demo instant.
  static const MockSeed& instance();

  Instant now() const { return now_; }
  static Instant org_created();
  static Instant menu_created();
  static Instant config_updated();

  static std::string branch_id_of(std::string_view key);  // std::invalid_argument "Unknown branch <key>"
  // Who runs the first organisation's branch's counter 1 in the morning (its
  // teller on the roster's morning shift); std::invalid_argument for another key.
  static const SeedPerson& morning_teller(std::string_view branch_key);
  // Who runs it in the evening, from the hand-over at 15:00 (its teller on the
  // roster's evening shift); std::invalid_argument for another key.
  static const SeedPerson& evening_teller(std::string_view branch_key);
  // The standing week of a person on the roster (everyone but the owners), on
  // the seed's own calendar, whose today is a Thursday: their weekly day off
  // (0 Sunday .. 6 Saturday) and their shift. The team's roster is this one.
  // std::invalid_argument for someone off the roster.
  static int weekly_day_off(std::string_view person_key);
  static std::string_view rostered_shift(std::string_view person_key);  // "morning" or "evening"
  // Whether `days_before` the seed's today is a working day of the person's.
  static bool works_on(std::string_view person_key, int days_before);
  // The crew table's exceptions: a shift of a branch's counter 1, `days_before`
  // the seed's today, that someone other than its rostered teller worked (seed
  // person keys): a colleague who stood in for a teller absent that day, on
  // planned leave, on their weekly day off, or moved to the other shift to
  // stand in there. The sales history rings that till in the name of who
  // worked it, and the attendance gives that person the shift (a cover of it,
  // when it is not their own) and the teller no record at work on it (a leave
  // its leave). Every day off of the sales history's days is here.
  struct TillCover {
    std::string_view branch;
    int days_before;
    std::string_view shift;  // "morning" or "evening"
    std::string_view covered;
    std::string_view by;
    std::string_view why;  // "absent", "leave", "day_off" or "moved"
  };
  static std::span<const TillCover> till_covers();
  // Who ran a branch's counter 1 on that shift `days_before` today: the
  // rostered teller, or who covered the shift.
  static const SeedPerson& teller_on(std::string_view branch_key, int days_before, std::string_view shift);
  // When the seeded analytics chat asks about last month, as written for the
  // default demo instant; the demo's whole-day shift moves it with the days.
  static Instant chat_asks_about_last_month() { return MockClock::from_cairo(2026, 10, 6, 18, 20); }
  // The Zamalek waiter on the roster's morning shift (who serves its mornings).
  static constexpr std::string_view kZamalekMorningWaiter = "amr";
  static std::string category_id(std::string_view key) { return mock_uuid("category:" + std::string(key)); }
  static std::string menu_item_id(std::string_view key) { return mock_uuid("menu-item:" + std::string(key)); }
  static std::string group_id(std::string_view key) { return mock_uuid("group:" + std::string(key)); }
  static std::string option_id(std::string_view g, std::string_view o) {
    return mock_uuid("option:" + std::string(g) + ":" + std::string(o));
  }
  static std::string size_id(std::string_view item, std::string_view label) {
    return mock_uuid("size:" + std::string(item) + ":" + std::string(label));
  }
  static std::string addon_item_id(std::string_view g, std::string_view o) {
    return mock_uuid("addon:" + std::string(g) + ":" + std::string(o));
  }
  static std::string customer_id(int number) { return mock_uuid("customer:" + std::to_string(number)); }
  static std::string till_id(std::string_view a, std::string_view b, std::string_view c) {
    return mock_uuid("till:" + std::string(a) + ":" + std::string(b) + ":" + std::string(c));
  }
  static std::string floor_table_id(std::string_view branch, std::string_view table) {
    return mock_uuid("floor-table:" + std::string(branch) + ":" + std::string(table));
  }
  static Json tr(std::string_view en, std::string_view ar);

  const Json& org() const { return org_; }
  const Json& bakehouse_org() const { return bakehouse_org_; }
  const std::vector<Json>& branches() const { return branches_; }
  const std::vector<Json>& kelmo_branches() const { return kelmo_branches_; }
  const std::vector<Json>& all_branches() const { return all_branches_; }
  const std::vector<Json>& employees() const { return employees_; }
  const std::vector<Json>& categories() const { return categories_; }
  const std::vector<Json>& menu_items() const { return menu_items_; }
  // The branch record; std::logic_error when no seed branch has the id.
  const Json& branch_by_id(std::string_view id) const;
  const Json* find_branch(std::string_view id) const;
  Json onboarding(std::string_view org_id) const;

  // Sales history.
  const SeedHistory& history() const;
  const std::vector<Json>& orders() const { return history().orders; }
  const std::vector<Json>& tills() const { return history().tills; }
  const Json* order_by_id(std::string_view id) const;
  std::vector<Json> order_items(std::string_view order_id) const;
  std::optional<Json> order_full(std::string_view order_id) const;

  // The seed's refunds as this start finds them: each on the order its
  // reference names, issued twelve minutes after the sale (or before, while
  // the sale's till was still open, when it closed sooner), by who ran that
  // till. A refund whose order the history does not hold is left out.
  struct IssuedRefund {
    const SeedRefund* spec;
    const Json* order;
    const Json* till;
    Instant issued_at;
    std::string issued_by;  // the till's teller (a user id)
  };
  std::vector<IssuedRefund> refunds() const;

  // Customers and sittings.
  struct Person {
    std::string name;
    std::string phone;
  };
  const std::vector<Person>& customer_people() const;
  const std::vector<Json>& customers() const;
  const std::map<std::string, SeedSitting>& sittings() const;
  static std::optional<Instant> retired_at(int floor_table_row);

 private:
  SeedHistory build_history() const;
  std::vector<Json> build_customers() const;

  Instant now_;
  Json org_;
  Json bakehouse_org_;
  std::vector<Json> branches_;
  std::vector<Json> kelmo_branches_;
  std::vector<Json> all_branches_;
  std::vector<Json> employees_;
  std::vector<Json> categories_;
  std::vector<Json> menu_items_;

  mutable std::once_flag history_once_, orders_index_once_, people_once_, customers_once_, sittings_once_;
  mutable SeedHistory history_;
  mutable std::unordered_map<std::string, size_t> orders_by_id_;
  mutable std::vector<Person> people_;
  mutable std::vector<Json> customers_;
  mutable std::map<std::string, SeedSitting> sittings_;
};

}  // namespace palvo::app::mock
