/*
 * Builds the demo data set in memory. The constructor makes the organisations, branches, employees
 * and menu at once, while customers, sales history, order index and table sittings are built on
 * first use, each under its own once flag. The history draws on the customer people; customer
 * records, refunds, order lookups and sittings in turn read the history. Random values come from
 * generators opened by a scope name, so within one scope the sequence of draws decides the result,
 * and an added or removed draw shifts those after it.
 */
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/numbers.h"

#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace palvo::app::mock {

namespace {

// A well-formed Egyptian IBAN for the seeded person at `index`: bank and
// branch codes, a 17-digit account, check digits by ISO 7064 mod 97-10.
std::string seed_iban(size_t index) {
  char account[32];
  // Each index moves the account by 7919, so people get different numbers: index 1 gives
  // 1000263187919, padded with zeros to 17 digits. With the eight leading digits the text is 25
  // digits long.
  std::snprintf(account, sizeof account, "00190005%017llu", 1000263180000ULL + static_cast<unsigned long long>(index) * 7919);
  const std::string bban = account;
  int rest = 0;
  // "141600" is E as 14, G as 16 and 00 in place of the check digits. The remainder is carried
  // digit by digit because the 31-digit number fits no built-in integer.
  for (const char ch : bban + "141600") rest = (rest * 10 + (ch - '0')) % 97;
  char out[40];
  // The remainder lies in 0 to 96, so the check value lies in 2 to 98 and %02d keeps it at two
  // digits.
  std::snprintf(out, sizeof out, "EG%02d%s", 98 - rest, bban.c_str());
  return out;
}

}  // namespace

namespace {
using namespace std::chrono;

int64_t round_half_away(double x) { return palvo::numbers::whole_number<int64_t>(x); }

Json opt(const std::optional<std::string>& v) { return v ? Json(*v) : Json(); }

// Pads with leading zeros and never cuts: pad(7, 3) gives "007", while pad(1234, 3) stays "1234".
std::string pad(int64_t v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

// The row must be a valid index into seed_people; the crew table relies on the order of that list.
const SeedPerson& person(int row) { return seed_people()[static_cast<size_t>(row)]; }

// The first organisation's branch inputs of the history: manager, morning and
// evening teller rows. Each counter 1 till is run by the branch's teller whom
// the roster puts on that shift (the second of the branch's two tellers on the
// morning, the first on the evening), so the board and the tills tell one day.
struct BranchCrew {
  // Rows of seed_people, so inserting a person before one of them changes who runs the tills.
  int manager, morning, evening;
};
// Entries follow the order of seed_branches: a branch's place there picks its crew here.
// build_history reads an entry for each seed branch, so a new branch needs one too.
constexpr BranchCrew kCrew[] = {{4, 12, 11}, {3, 10, 9}, {2, 8, 7}, {1, 6, 5}};

// The index drawn from these weights is added to 7 to get the hour. The last slot is 22, so sales
// end before 23:00, ahead of the evening till's earliest closing time.
constexpr double kHourWeights[] = {2, 7, 9, 8, 6, 6, 7, 7, 6, 6, 7, 8, 9, 9, 7, 5};  // 07:00 .. 22:00
// Indexed directly by the weekday number that civil returns; a factor of 0 would give a day
// without orders.
constexpr double kWeekdayFactor[] = {0, 0.93, 0.95, 1.0, 1.12, 1.24, 1.16, 0.97};
}  // namespace

// Gives the standing teller whatever the day; teller_on puts days off and other covers on top of
// this. A key that is not in seed_branches throws.
const SeedPerson& MockSeed::morning_teller(std::string_view branch_key) {
  for (size_t bi = 0; bi < seed_branches().size() && bi < std::size(kCrew); ++bi)
    if (branch_key == seed_branches()[bi].key) return person(kCrew[bi].morning);
  throw std::invalid_argument("Unknown branch " + std::string(branch_key));
}

const SeedPerson& MockSeed::evening_teller(std::string_view branch_key) {
  for (size_t bi = 0; bi < seed_branches().size() && bi < std::size(kCrew); ++bi)
    if (branch_key == seed_branches()[bi].key) return person(kCrew[bi].evening);
  throw std::invalid_argument("Unknown branch " + std::string(branch_key));
}

namespace {

// The roster's standing week of each seed person (none for the owners):
// every fifth of an organisation's people from its third is off on Fridays,
// the others in turn on the days of kDayOffCycle; the branch managers and
// every other person from the organisation's first work mornings.
struct Standing {
  // Counted from Sunday as 0, so 5 is Friday, in step with the arithmetic in works_on.
  int day_off;
  bool morning;
};
// Computed once from seed_people and then only read. The map's keys are views of the keys in that
// list, which therefore has to outlive the map.
const std::map<std::string_view, Standing>& standing_week() {
  static const std::map<std::string_view, Standing> week = [] {
    static constexpr int kDayOffCycle[] = {5, 1, 3, 0, 2, 4};
    std::map<std::string_view, Standing> out;
    size_t on_roster = 0;
    for (size_t row = 0; row < seed_people().size(); ++row) {
      const SeedPerson& p = seed_people()[row];
      if (std::string_view(p.role) == "org_admin") continue;
      // Place within the person's own organisation: the first sixteen rows are one organisation,
      // so row 16 starts again at 0. The constructor splits the list at the same row.
      const size_t i = row < 16 ? row : row - 16;
      // People given Friday by the first rule still advance on_roster, so the cycle passes over
      // one of its days there. The count also runs on from the first organisation into the second,
      // unlike i.
      const int day_off = i % 5 == 2 ? 5 : kDayOffCycle[on_roster % 6];
      // A branch manager works mornings even with an odd i.
      out.emplace(p.key, Standing{day_off, std::string_view(p.role) == "branch_manager" || i % 2 == 0});
      ++on_roster;
    }
    return out;
  }();
  return week;
}

// Throws for an owner as well as for an unknown key, since standing_week leaves owners out.
// weekly_day_off, rostered_shift and works_on pass that exception on to their callers.
const Standing& standing_of(std::string_view person_key) {
  const auto found = standing_week().find(person_key);
  if (found == standing_week().end()) throw std::invalid_argument("Not on the roster: " + std::string(person_key));
  return found->second;
}

// Serves keys written in the cover tables, so a miss means the seed contradicts itself and throws
// logic_error rather than invalid_argument.
const SeedPerson& seed_person(std::string_view key) {
  for (const SeedPerson& p : seed_people()) {
    if (key == p.key) return p;
  }
  throw std::logic_error("no seed person " + std::string(key));
}

// Who stands in at a branch's counter 1 for the shift's teller on their day
// off: a colleague on that shift free of a till (Zamalek's manager runs its
// counter 2), else one on a day off of their own that day. Heliopolis's
// manager runs its counter 2 from noon to the evening and its tellers work a
// shift each: a colleague of another branch comes in on their own day off.
// Nobody works two shifts in a day, nor holds two tills at once.
struct StandIn {
  // One fixed substitute for a branch and shift is enough, because each teller has a single weekly
  // day off. Without an entry here, teller_on would return the teller on that day off.
  std::string_view branch, shift, by;
};
constexpr StandIn kStandIns[] = {
    {"heliopolis", "morning", "dina"},  {"heliopolis", "evening", "yasmin"}, {"maadi", "morning", "omar"},
    {"maadi", "evening", "omar"},        {"new-cairo", "morning", "nour"},    {"new-cairo", "evening", "nour"},
    {"zamalek", "morning", "amr"},       {"zamalek", "evening", "dina"},
};
// The days of the sales history the crew table covers (its thirty days, and
// the days before them it reaches back to near a month's end).
constexpr int kCrewDays = 62;

}  // namespace

int MockSeed::weekly_day_off(std::string_view person_key) { return standing_of(person_key).day_off; }

std::string_view MockSeed::rostered_shift(std::string_view person_key) {
  return standing_of(person_key).morning ? "morning" : "evening";
}

// The remainder of a negative number is negative in C++, hence the added 7 and the second modulo.
// Five days back gives 4 - 5 = -1, then 6, a Saturday.
bool MockSeed::works_on(std::string_view person_key, int days_before) {
  // The seed's today, 8 October 2026, is a Thursday (4).
  return ((4 - days_before) % 7 + 7) % 7 != weekly_day_off(person_key);
}

// Lists the departures from the standing crew, with days counted back from today. The list is
// built once and not changed afterwards, so the returned span stays valid for the rest of the
// program.
std::span<const MockSeed::TillCover> MockSeed::till_covers() {
  static const std::vector<TillCover> covers = [] {
    // These written covers stand before the generated ones because teller_on takes the first
    // match; on the same branch, day and shift the written one wins.
    std::vector<TillCover> out = {
        // Yesterday evening Zamalek's chef, on his day off, stood in for its evening teller.
        {"zamalek", 1, "evening", "yasmin", "tamer", "absent"},
        // Maadi's evening teller took a day's leave a week ago: its morning
        // teller moved to the evening, its manager ran the morning's counter.
        {"maadi", 7, "evening", "laila", "hassan", "leave"},
        {"maadi", 7, "morning", "hassan", "omar", "moved"},
    };
    // n = 0 is today. Days further back than this loop reaches have no day-off covers and show the
    // standing tellers.
    for (int n = 0; n < kCrewDays; ++n) {
      for (const StandIn& s : kStandIns) {
        const SeedPerson& teller = s.shift == "morning" ? morning_teller(s.branch) : evening_teller(s.branch);
        if (!works_on(teller.key, n)) out.push_back({s.branch, n, s.shift, teller.key, s.by, "day_off"});
      }
    }
    return out;
  }();
  return covers;
}

// Looks for a cover first and falls back to the standing teller. Any shift other than "morning"
// falls back to the evening teller, and an unknown branch throws there.
const SeedPerson& MockSeed::teller_on(std::string_view branch_key, int days_before, std::string_view shift) {
  for (const TillCover& c : till_covers()) {
    if (c.branch == branch_key && c.days_before == days_before && c.shift == shift) return seed_person(c.by);
  }
  return shift == "morning" ? morning_teller(branch_key) : evening_teller(branch_key);
}

Instant MockSeed::org_created() { return utc(2025, 12, 1, 9); }
Instant MockSeed::menu_created() { return utc(2026, 1, 10, 9); }
Instant MockSeed::config_updated() { return utc(2026, 9, 1, 9); }

// Created by the first call, and only once even when several threads arrive together. Its lazily
// built parts stay empty until they are asked for.
const MockSeed& MockSeed::instance() {
  static const MockSeed seed;
  return seed;
}

// Knows the branches of both organisations, unlike morning_teller and evening_teller, which search
// seed_branches alone.
std::string MockSeed::branch_id_of(std::string_view key) {
  if (key == "heliopolis") return SeedIds::heliopolis();
  if (key == "maadi") return SeedIds::maadi();
  if (key == "new-cairo") return SeedIds::new_cairo();
  if (key == "zamalek") return SeedIds::zamalek();
  if (key == "dokki") return SeedIds::dokki();
  if (key == "nasr-city") return SeedIds::nasr_city();
  throw std::invalid_argument("Unknown branch " + std::string(key));
}

Json MockSeed::tr(std::string_view en, std::string_view ar) {
  Json m = Json::object();
  m.add("en", std::string(en));
  m.add("ar", std::string(ar));
  return m;
}

// Here now is only stored; it later bounds the sales history, the refunds and the customers'
// creation times. The records built here take their times from the fixed dates above.
MockSeed::MockSeed(Instant now) : now_(now) {
  const std::string updated = iso(config_updated());
  const std::string footer = "Thank you for stopping by. See you tomorrow morning!";

  org_ = Json::object();
  org_.add("id", SeedIds::cafe_org());
  org_.add("name", kCafeName);
  org_.add("slug", kCafeSlug);
  org_.add("brand_accent", "#C2410C");
  org_.add("brand_background", "#FFF7ED");
  org_.add("brand_foreground", "#431407");
  org_.add("brand_logo_is_mark", true);
  org_.add("currency_code", "EGP");
  org_.add("custom_branding", true);
  org_.add("is_active", true);
  org_.add("receipt_footer", footer);
  org_.add("require_table_for_orders", false);
  org_.add("service_charge_rate", 0);
  org_.add("service_charge_taxable", true);
  Json social = Json::object();
  social.add("instagram", "https://instagram.com/nileroasters");
  social.add("facebook", "https://facebook.com/nileroasters");
  social.add("whatsapp", "https://wa.me/201001110001");
  org_.add("social_links", std::move(social));
  // Prices already contain the tax. build_history takes it out with its own 14 / 114 and writes
  // its own rate on each order, so a new rate has to be set there as well.
  org_.add("tax_inclusive", true);
  org_.add("tax_rate", 0.14);
  org_.add("timezone", "Africa/Cairo");

  bakehouse_org_ = Json::object();
  bakehouse_org_.add("id", SeedIds::bakehouse_org());
  bakehouse_org_.add("name", kBakehouseName);
  bakehouse_org_.add("slug", "crumb-house");
  bakehouse_org_.add("currency_code", "EGP");
  // The terms every organisation record carries, at a new organisation's defaults.
  bakehouse_org_.add("custom_branding", false);
  bakehouse_org_.add("is_active", true);
  bakehouse_org_.add("require_table_for_orders", false);
  bakehouse_org_.add("service_charge_rate", 0);
  bakehouse_org_.add("service_charge_taxable", false);
  bakehouse_org_.add("social_links", Json::object());
  bakehouse_org_.add("tax_inclusive", true);
  bakehouse_org_.add("tax_rate", 0.14);
  bakehouse_org_.add("timezone", "Africa/Cairo");

  int k = 0;
  for (const auto& b : seed_branches()) {
    Json r = Json::object();
    r.add("address", b.address);
    r.add("code", b.code);
    // Spaces the branches 40 days apart in list order: the first is created on 4 December 2025,
    // the second on 13 January 2026.
    r.add("created_at", iso(org_created() + days(3) + days(40 * k)));
    r.add("geo_radius_meters", 200);
    r.add("id", branch_id_of(b.key));
    r.add("is_active", true);
    r.add("kind", "branch");
    r.add("latitude", b.latitude);
    r.add("longitude", b.longitude);
    r.add("name", b.name_en);
    r.add("old_bill_hours", 3);
    r.add("org_id", SeedIds::cafe_org());
    r.add("org_receipt_footer", footer);
    r.add("phone", b.phone);
    r.add("printer_brand", "epson");
    r.add("printer_ip", "192.168.1." + std::to_string(40 + k));
    r.add("printer_port", 9100);
    r.add("require_table_for_orders", false);
    r.add("service_charge_rate", 0.0);
    r.add("service_charge_taxable", true);
    // The same amount that build_history writes as a till's opening cash and adds to its expected
    // closing cash.
    r.add("standard_float", 100000);
    r.add("tax_inclusive", true);
    r.add("tax_rate", 0.14);
    r.add("timezone", "Africa/Cairo");
    r.add("updated_at", updated);
    branches_.push_back(std::move(r));
    ++k;
  }
  for (const auto& b : seed_bakehouse_branches()) {
    Json r = Json::object();
    r.add("address", b.address);
    r.add("code", std::string_view(b.key) == "dokki" ? "DK" : "NS");
    r.add("created_at", iso(org_created() + days(20)));
    r.add("geo_radius_meters", 150);
    r.add("id", branch_id_of(b.key));
    r.add("is_active", true);
    r.add("kind", "branch");
    r.add("latitude", b.latitude);
    r.add("longitude", b.longitude);
    r.add("name", b.name);
    r.add("old_bill_hours", 3);
    r.add("org_id", SeedIds::bakehouse_org());
    r.add("timezone", "Africa/Cairo");
    r.add("updated_at", updated);
    kelmo_branches_.push_back(std::move(r));
  }
  // Holds copies of both lists, made once these are complete. find_branch hands out pointers into
  // this vector, so it must not grow or be reordered after construction.
  all_branches_ = branches_;
  all_branches_.insert(all_branches_.end(), kelmo_branches_.begin(), kelmo_branches_.end());

  const auto& people = seed_people();
  for (size_t row = 0; row < people.size(); ++row) {
    const auto& p = people[row];
    const bool first = row < 16;
    const int i = static_cast<int>(first ? row : row - 16);
    const std::string role = p.role;
    // For the roles "manual" and "app" the employee gets neither user_id nor role; the role text
    // goes into kind instead.
    const bool linked = role != "manual" && role != "app";
    Json e = Json::object();
    e.add("id", SeedIds::employee(p.key));
    if (linked) e.add("user_id", SeedIds::user(p.key));
    e.add("org_id", first ? SeedIds::cafe_org() : SeedIds::bakehouse_org());
    e.add("name", p.name);
    e.add("phone", p.phone);
    if (p.email) e.add("email", p.email);
    e.add("job_title", p.job_title);
    e.add("gender", p.gender);
    e.add("hire_date", p.hire_date);
    if (linked) e.add("role", role);
    e.add("kind", linked ? std::string("linked") : role);
    // Numbering restarts with each organisation: row 0 becomes CF-001 and row 16 becomes BK-001.
    e.add("employee_code", std::string(first ? "CF" : "BK") + "-" + pad(i + 1, 3));
    Json branch_ids = Json::array();
    if (p.branch) {
      branch_ids.push(branch_id_of(p.branch));
    } else {
      // A person without a branch of their own is assigned to all branches of their organisation.
      for (const auto& id : first ? SeedIds::cafe_branches() : SeedIds::bakehouse_branches()) branch_ids.push(id);
    }
    e.add("branch_ids", std::move(branch_ids));
    e.add("app_access", role != "manual");
    e.add("on_payroll", role != "org_admin");
    e.add("salary_set", p.salary.has_value());
    // Salaries are seeded in whole pounds and stored in piastres, so 6500 becomes 650000. Without
    // a salary the field is absent, and salary_set says so.
    if (p.salary) e.add("base_salary_piastres", int64_t{*p.salary} * 100);
    e.add("pay_method", role == "branch_manager" ? "bank" : "cash");
    // Paid by bank transfer: the pay list's bank sheet needs the account.
    if (role == "branch_manager") e.add("pay_account", seed_iban(row));
    e.add("advance_within_cap", true);
    e.add("employment_status", "active");
    Json cant = Json::array();
    // The same test as in standing_week, with 5 for Friday, so that these people's weekly day off
    // agrees with the day they cannot work.
    if (i % 5 == 2) cant.push(5);
    e.add("cant_work_days", std::move(cant));
    // Only a preference: a branch manager with an odd i prefers evenings here but is still
    // rostered in the morning by standing_week.
    e.add("pref_time", i % 2 == 1 ? "evening" : "morning");
    e.add("created_at", iso(org_created() + days(i + 5)));
    e.add("updated_at", updated);
    employees_.push_back(std::move(e));
  }

  int c = 0;
  for (const auto& cat : seed_categories()) {
    Json r = Json::object();
    r.add("id", category_id(cat.key));
    r.add("org_id", SeedIds::cafe_org());
    r.add("name", cat.name_en);
    r.add("name_translations", tr(cat.name_en, cat.name_ar));
    r.add("display_order", c++);
    r.add("is_active", true);
    r.add("created_at", iso(menu_created()));
    r.add("updated_at", updated);
    categories_.push_back(std::move(r));
  }

  int m = 0;
  for (const auto& item : seed_items()) {
    // Stops the seed at once, because base_price below reads the first size and build_history
    // indexes the sizes of whichever item it draws.
    if (item.sizes.empty()) throw std::logic_error(std::string("seed item without sizes: ") + item.key);
    Json r = Json::object();
    r.add("id", menu_item_id(item.key));
    r.add("org_id", SeedIds::cafe_org());
    r.add("category_id", category_id(item.category));
    r.add("kind", "item");
    r.add("is_active", true);
    r.add("name", item.name_en);
    r.add("name_translations", tr(item.name_en, item.name_ar));
    Json desc = Json::object();
    if (item.description) {
      r.add("description", item.description);
      desc.add("en", item.description);
    }
    r.add("description_translations", std::move(desc));
    // The first size sets the base price, turned from pounds into piastres: 45 becomes 4500.
    r.add("base_price", int64_t{item.sizes.front().price} * 100);
    // Items are created one minute apart, so sorting by creation time keeps the order of the seed
    // list.
    r.add("created_at", iso(menu_created() + minutes(m++)));
    r.add("updated_at", updated);
    menu_items_.push_back(std::move(r));
  }
}

// Searches the branches of both organisations. The pointer leads into all_branches_ and is valid
// as long as this object; an unknown id gives null.
const Json* MockSeed::find_branch(std::string_view id) const {
  for (const auto& b : all_branches_) {
    if (const auto bid = text_of(b, "id"); bid && *bid == id) return &b;
  }
  return nullptr;
}

// For ids that must exist: where find_branch returns null, this throws.
const Json& MockSeed::branch_by_id(std::string_view id) const {
  if (const Json* b = find_branch(id)) return *b;
  throw std::logic_error("No seed branch " + std::string(id));
}

// Only the first organisation counts as set up. Any other id, even an unknown one, gets the same
// steps with zero counts, nothing done and no completed_at.
Json MockSeed::onboarding(std::string_view org_id) const {
  const bool complete = org_id == SeedIds::cafe_org();
  Json steps = Json::array();
  auto step = [&](const char* key, int64_t count, bool required) {
    Json s = Json::object();
    s.add("key", key);
    s.add("count", complete ? count : 0);
    s.add("done", complete);
    s.add("required", required);
    steps.push(std::move(s));
  };
  step("branches", 4, true);
  step("categories", static_cast<int64_t>(categories_.size()), true);
  step("menu_items", static_cast<int64_t>(menu_items_.size()), true);
  step("staff", 15, true);
  step("payment_methods", 5, false);
  step("recipes", 34, false);
  Json o = Json::object();
  o.add("org_id", std::string(org_id));
  o.add("completed", complete);
  o.add("can_complete", complete);
  if (complete) o.add("completed_at", iso(utc(2026, 1, 12, 10)));
  o.add("recipe_coverage", complete ? 0.85 : 0.0);
  o.add("steps", std::move(steps));
  return o;
}

// ---- Customers people ------------------------------------------------------------------------------------

const std::vector<MockSeed::Person>& MockSeed::customer_people() const {
  std::call_once(people_once_, [this] {
    auto rng = MockRandom::for_scope("cafe-customers");
    std::set<std::string> used;
    // The place in this list is the customer's identity: customer_id, customer_stats and
    // build_customers all use the same index. Index 0 is fixed and takes no draw.
    people_.push_back({kFirstCustomerName, kFirstCustomerPhone});
    used.insert(kFirstCustomerPhone);
    const auto& first = seed_customer_first_names();
    const auto& family = seed_customer_family_names();
    static const char* kSecond[] = {"0", "1", "2", "5"};
    // Brings the list to 200 people, a size that the customer draw in build_history and the loop
    // in build_customers both count on.
    for (int a = 1; a < 200; ++a) {
      // The bounds 30 and 22 must not exceed the lengths of the two name lists. Names may repeat;
      // only phone numbers are kept unique.
      std::string name = first[static_cast<size_t>(rng.next_int(30))];
      name += " " + family[static_cast<size_t>(rng.next_int(22))];
      std::string phone;
      // Draws a whole new eleven-digit number until one is unused. Each retry takes further draws,
      // so a clash also changes the people who follow.
      do {
        phone = "01";
        phone += kSecond[rng.next_int(4)];
        for (int d = 0; d < 8; ++d) phone += static_cast<char>('0' + rng.next_int(10));
      } while (used.count(phone) != 0);
      used.insert(phone);
      people_.push_back({std::move(name), std::move(phone)});
    }
  });
  return people_;
}

// ---- Sales history ---------------------------------------------------------------------------------------

const SeedHistory& MockSeed::history() const {
  // build_history must not call history(), since entering the same once flag again from inside
  // would block. It may call customer_people(), which has a flag of its own.
  std::call_once(history_once_, [this] { history_ = build_history(); });
  return history_;
}

// Walks each branch from its oldest day to today: it draws the sale times, opens two tills, turns
// the times into orders, closes the tills, and at the end sorts everything across branches. A new
// generator is opened for each branch and date, so changed draws on one day leave the other days
// alone. Within a day, every conditional draw moves the values that follow.
SeedHistory MockSeed::build_history() const {
  SeedHistory h;
  const auto& people = customer_people();
  const auto& items = seed_items();
  // Milk must be the first group and extras the second; order_items reads them by the same
  // positions.
  const auto& milk = seed_groups()[0].options;
  const auto& extras = seed_groups()[1].options;
  std::vector<double> item_weights, milk_weights, extra_weights;
  for (const auto& i : items) item_weights.push_back(i.weight);
  for (const auto& o : milk) milk_weights.push_back(o.weight);
  for (const auto& o : extras) extra_weights.push_back(o.weight);
  struct Method {
    std::string key;
    bool cash;
    double share;
  };
  // Filled in step with method_weights, so that a drawn index picks the method in the same place.
  // Methods with no share appear in neither list.
  std::vector<Method> methods;
  std::vector<double> method_weights;
  for (const auto& pm : seed_payment_methods()) {
    if (pm.share > 0) {
      methods.push_back({pm.key, pm.cash, pm.share});
      method_weights.push_back(pm.share);
    }
  }
  // Weights for one, two and three lines; the drawn index is raised by one below.
  const double line_weights[] = {55, 30, 15};
  const std::vector<std::string> void_reasons = {"customer_request", "wrong_order", "quality_issue", "other"};

  const Instant now = now_;
  const Instant today_start = MockClock::start_of_cairo_day(now);
  // Thirty days, reaching back at least to the 15th of the month before the
  // one the seeded chat asks about last month in (moved by the demo's whole
  // days, it is asked up to two days and sixteen hours before now: on the
  // 3rd before the seed's own hour it asks on the last day of the month
  // before), so that its answer finds most of that month sold. Near a
  // month's end the thirty days miss that month, and the history starts on
  // its first day.
  const int history_days = [&] {
    const Instant asked_at = shifted(chat_asks_about_last_month(), demo_shift(now));
    // Capped at now, so that the question is never taken to be asked in the future.
    const CivilTime asked = civil(MockClock::wall(std::min(asked_at, now)));
    const CivilTime today = civil(MockClock::wall(now));
    // January looks back to December of the year before: asked in January 2027, the month is 12
    // and the year below is 2026.
    const int back = asked.month == 1 ? 12 : asked.month - 1;
    const auto first = std::chrono::sys_days(std::chrono::year(asked.month == 1 ? asked.year - 1 : asked.year) /
                                             std::chrono::month(static_cast<unsigned>(back)) / std::chrono::day(1));
    const auto day = std::chrono::sys_days(std::chrono::year(today.year) /
                                           std::chrono::month(static_cast<unsigned>(today.month)) /
                                           std::chrono::day(static_cast<unsigned>(today.day)));
    // On 8 October, with the question asked in that month, 29 days back is 9 September, no later
    // than the 15th, so thirty days do. On 20 October it is 21 September, too late.
    if (day - std::chrono::days(29) <= first + std::chrono::days(14)) return 30;
    // Both ends count, hence the added one: from 1 September to 20 October there are 49 days
    // between the dates, and the history has 50.
    return static_cast<int>((day - first).count()) + 1;
  }();

  for (size_t bi = 0; bi < seed_branches().size(); ++bi) {
    const SeedBranch& branch = seed_branches()[bi];
    const BranchCrew crew = kCrew[bi];
    const std::string branch_id = branch_id_of(branch.key);
    // One device for all days, so every till and order of the branch's counter 1 carries the same
    // device id.
    const std::string device_id = mock_uuid("device:" + std::string(branch.key) + ":T1");
    const SeedPerson& manager = person(crew.manager);
    const std::string manager_id = SeedIds::user(manager.key);

    // n counts days back from today and is passed to teller_on as days_before, so both must keep
    // the same meaning.
    for (int n = history_days - 1; n >= 0; --n) {
      // The Cairo midnight of the day: n whole days of 24 hours would land an
      // hour off on the days across a change of summer time, where the
      // evening till would then open after the evening's first sales.
      const Instant day_start = MockClock::start_of_cairo_day(today_start - hours(24 * n) + hours(12));
      // Noon stands for the day when its date and weekday are read, since a clock change of an
      // hour cannot carry it into another day.
      const Instant noon = day_start + hours(12);
      const std::string date = MockClock::cairo_date(noon);
      // Shortens the date for order references: 2026-10-08 becomes 261008.
      std::string short_date = date.substr(2);
      std::erase(short_date, '-');
      auto rng = MockRandom::for_scope("orders:" + std::string(branch.key) + ":" + date);

      const int weekday = civil(noon + MockClock::offset_at(noon)).weekday;
      // The draw spreads the volume from 0.92 to about 1.08. With a volume of 100, a factor of
      // 1.12 and a draw of 0.5 the day gets 112 orders.
      const int64_t count =
          round_half_away(kWeekdayFactor[weekday] * branch.volume * (rng.next_double() * 0.16 + 0.92));

      std::vector<Instant> times;
      for (int64_t i = 0; i < count; ++i) {
        const int hour = 7 + static_cast<int>(rng.weighted_index(kHourWeights));
        const int minute = palvo::numbers::whole_number<int>(rng.next_double() * 60, palvo::numbers::Round::Down);
        const int second = palvo::numbers::whole_number<int>(rng.next_double() * 60, palvo::numbers::Round::Down);
        times.push_back(day_start + hours(hour) + minutes(minute) + seconds(second));
      }
      std::sort(times.begin(), times.end());
      // Counter 1 changes hands at 15:00: the morning's till closes in the
      // minute after, the evening's opens in the next, and nothing is rung
      // in between (a sale drawn into those two minutes comes after them).
      const Instant handover = day_start + kCounterOneHandover;
      for (Instant& t : times) {
        if (t >= handover && t < handover + kCounterOneHandoverGap) t += kCounterOneHandoverGap;
      }
      // A moved sale may now lie behind others drawn just after the gap. The order loop needs
      // ascending times, both for its numbering and because it stops at the first time after now.
      std::sort(times.begin(), times.end());

      // A till has an id only once it has opened; both loops below skip one without. The order
      // count and cash build up while orders are made and are read when the till closes.
      struct DayTill {
        std::string shift;
        const SeedPerson* teller;
        std::optional<std::string> id;
        Instant opens_at;
        int64_t order_count = 0;
        int64_t cash = 0;
      };
      DayTill tills[2] = {{"morning", &teller_on(branch.key, n, "morning"), {}, {}, 0, 0},
                          {"evening", &teller_on(branch.key, n, "evening"), {}, {}, 0, 0}};
      for (int s = 0; s < 2; ++s) {
        // Drawn even for a till that has not opened yet, so that the draws after it do not depend
        // on whether it has.
        const int m = palvo::numbers::whole_number<int>(rng.next_double() * 9, palvo::numbers::Round::Down);
        // The morning's till opens between 06:50 and 06:58, the evening's
        // between 15:01:00 and 15:01:48, once the morning's has closed.
        const Instant opens = s == 0 ? day_start + hours(6) + minutes(50 + m) : handover + minutes(1) + seconds(6 * m);
        // Early in the day today's evening till, or both tills, may still lie ahead of now; such a
        // till gets no id and no record.
        if (opens <= now) {
          tills[s].id = mock_uuid("till:" + std::string(branch.key) + ":" + date + ":" + tills[s].shift);
          tills[s].opens_at = opens;
        }
      }

      int64_t seq = 0;
      for (const Instant t : times) {
        if (t > now) break;
        DayTill& till = tills[t >= handover ? 1 : 0];
        if (!till.id) continue;
        // This number restarts with each till, while seq runs through the branch's whole day.
        // After 40 morning orders the first evening order shows T1-1, but its reference ends in
        // 0041.
        const int64_t order_number = ++till.order_count;
        ++seq;
        const std::string id = mock_uuid("order:" + std::string(branch.key) + ":" + date + ":" + std::to_string(seq));

        std::vector<SeedLine> lines;
        const int line_count = 1 + static_cast<int>(rng.weighted_index(line_weights));
        for (int l = 0; l < line_count; ++l) {
          SeedLine line;
          line.item = static_cast<int>(rng.weighted_index(item_weights));
          const SeedItem& item = items[static_cast<size_t>(line.item)];
          // Only items with exactly two sizes draw one, taking the second in 35 of 100 cases. The
          // rest keep the default size and use no draw.
          if (item.sizes.size() == 2) line.size = rng.next_double() < 0.35 ? 1 : 0;
          line.quantity = rng.next_double() >= 0.9 ? 2 : 1;
          const bool has_milk = std::find(item.groups.begin(), item.groups.end(), "milk") != item.groups.end();
          const bool has_extras = std::find(item.groups.begin(), item.groups.end(), "extras") != item.groups.end();
          // An empty choice means that none was taken. The test for the group comes first, so
          // items without milk use up no draw here.
          if (has_milk && rng.next_double() < 0.4) line.milk = static_cast<int>(rng.weighted_index(milk_weights));
          if (has_extras && rng.next_double() < 0.22) {
            line.extra = static_cast<int>(rng.weighted_index(extra_weights));
          }
          lines.push_back(line);
        }

        int64_t subtotal = 0;
        for (const auto& line : lines) {
          const SeedItem& item = items[static_cast<size_t>(line.item)];
          int64_t unit = item.sizes[static_cast<size_t>(line.size)].price;
          if (line.milk) unit += milk[static_cast<size_t>(*line.milk)].price;
          // Seed prices are in pounds, sums in piastres: a size at 60 with milk at 15 and an extra
          // at 10 gives 7500 + 1000 = 8500, and two of them 17000. order_items works out the same
          // line totals again, so the two must change together.
          unit = unit * 100 + (line.extra ? int64_t{extras[static_cast<size_t>(*line.extra)].price} * 100 : 0);
          subtotal += unit * line.quantity;
        }
        const bool discounted = rng.next_double() < 0.05;
        const int64_t discount = discounted ? round_half_away(static_cast<double>(subtotal) * 0.1) : 0;
        const int64_t total = subtotal - discount;
        // Takes the tax out of a price that contains it: a total of 11400 holds 1400 of tax.
        const int64_t tax = round_half_away(static_cast<double>(total) * 14 / 114);

        const Method& method = methods[rng.weighted_index(method_weights)];
        const bool card = method.key == "card";
        // The draw happens only for card payments, so the payment method affects how many draws
        // the order uses.
        const bool split = card && rng.next_double() < 0.06;
        std::string order_type;
        if (method.key.starts_with("talabat")) order_type = "delivery";
        else order_type = rng.next_double() < 0.4 ? "dine_in" : "takeaway";
        const bool voided = rng.next_double() < 0.015;
        std::optional<int64_t> tip;
        if (card && !voided && rng.next_double() < 0.1) {
          // Gives 1000, 1500 or 2000 piastres.
          tip = palvo::numbers::whole_number<int64_t>(rng.next_double() * 3, palvo::numbers::Round::Down) * 500 + 1000;
        }
        Json legs = Json::array();
        int64_t cash_taken = 0;
        // Records one part of the payment and adds cash parts to cash_taken, which reaches the
        // till only if the order is not voided.
        auto leg = [&](int64_t amount, bool is_cash, const std::string& m) {
          Json l = Json::object();
          l.add("amount", amount);
          l.add("is_cash", is_cash);
          l.add("method", m);
          legs.push(std::move(l));
          if (is_cash) cash_taken += amount;
        };
        if (split) {
          // About half in cash, rounded down to whole pounds, and the card takes the rest, so the
          // legs always add up to the total: 12350 splits into 6100 and 6250.
          const int64_t cash_part = (total / 200) * 100;
          leg(cash_part, true, "cash");
          leg(total - cash_part, false, "card");
        } else {
          leg(total, method.cash, method.key);
        }
        const std::string payment_method = split ? "mixed" : method.key;
        std::optional<int64_t> tendered, change;
        if (payment_method == "cash") {
          const int64_t step = total <= 20000 ? 5000 : 10000;
          // Either the exact sum or the next multiple of the step: 17000 uses steps of 5000, so
          // 20000 is handed over and 3000 comes back. Split payments are "mixed" and carry neither
          // figure.
          tendered = rng.next_double() < 0.4 ? total : (total + step - 1) / step * step;
          change = *tendered - total;
        }
        std::optional<int> customer;
        if (rng.next_double() < 0.24) {
          // More than half of the orders with a customer draw from the first 40 people, which
          // makes those the regulars.
          const int range = rng.next_double() < 0.55 ? 40 : 200;
          customer = palvo::numbers::whole_number<int>(rng.next_double() * range, palvo::numbers::Round::Down);
        }
        std::optional<std::string> void_reason, voided_at;
        // A voided order stays in the history with its legs and customer, but adds neither to the
        // till's cash nor to the customer's count, total and last visit.
        if (!voided) {
          till.cash += cash_taken;
          if (customer) {
            auto& agg = h.customer_stats[*customer];
            agg.count += 1;
            agg.total += total;
            // Branches are walked one after another, so a later pass can bring an earlier time;
            // the comparison keeps the newest.
            if (!agg.last_at || *agg.last_at < t) agg.last_at = t;
          }
        } else {
          void_reason = void_reasons[static_cast<size_t>(rng.next_int(4))];
          // Between 3 and 14 minutes after the sale.
          voided_at = iso(t + minutes(palvo::numbers::whole_number<int>(rng.next_double() * 12, palvo::numbers::Round::Down) + 3));
        }

        const std::string teller_id = SeedIds::user(till.teller->key);
        Json o = Json::object();
        o.add("id", id);
        o.add("branch_id", branch_id);
        o.add("created_at", iso(t));
        o.add("order_number", order_number);
        o.add("display_number", "T1-" + std::to_string(order_number));
        o.add("order_ref", std::string(branch.code) + "-" + short_date + "-T1-" + pad(seq, 4));
        o.add("order_type", order_type);
        o.add("delivery_channel", order_type == "delivery" ? Json("outside") : Json());
        o.add("delivery_fee", 0);
        o.add("device_code", "T1");
        o.add("device_id", device_id);
        o.add("till_id", *till.id);
        // The shift carries the till's own id, so the two fields must stay equal.
        o.add("shift_id", *till.id);
        o.add("teller_id", teller_id);
        o.add("teller_name", till.teller->name);
        o.add("subtotal", subtotal);
        o.add("discount_amount", discount);
        o.add("discount_type", discounted ? Json("percentage") : Json());
        o.add("discount_kind", discounted ? Json("manual_percent") : Json());
        o.add("discount_percent_bps", discounted ? Json(1000) : Json());
        o.add("discount_value", discounted ? 10 : 0);
        o.add("discount_applied_by", discounted ? Json(manager_id) : Json());
        o.add("discount_applied_by_name", discounted ? Json(manager.name) : Json());
        o.add("total_amount", total);
        o.add("tax_amount", tax);
        o.add("tax_inclusive", true);
        o.add("tax_rate_applied", 0.14);
        o.add("service_charge_amount", 0);
        o.add("payment_method", payment_method);
        o.add("payment_legs", std::move(legs));
        o.add("amount_tendered", tendered ? Json(*tendered) : Json());
        o.add("change_given", change ? Json(*change) : Json());
        o.add("tip_amount", tip ? Json(*tip) : Json());
        o.add("tip_payment_method", tip ? Json("card") : Json());
        o.add("customer_id", customer ? Json(customer_id(*customer)) : Json());
        o.add("customer_name", customer ? Json(people[static_cast<size_t>(*customer)].name) : Json());
        o.add("status", voided ? "voided" : "completed");
        o.add("void_reason", opt(void_reason));
        o.add("voided_at", opt(voided_at));
        o.add("voided_by", voided ? Json(manager_id) : Json());
        o.add("timezone", "Africa/Cairo");
        o.add("verification", "server");
        // The lines are stored beside the order as bare picks; order_items expands them into full
        // records when asked. They are moved away here, after the subtotal has been worked out.
        h.lines.emplace(id, std::move(lines));
        h.orders.push_back(std::move(o));
      }

      for (int s = 0; s < 2; ++s) {
        DayTill& till = tills[s];
        if (!till.id) continue;
        const int kk = palvo::numbers::whole_number<int>(rng.next_double() * 10, palvo::numbers::Round::Down);
        // The morning's till closes between 15:00:00 and 15:00:54, the evening's between 23:05 and 23:14.
        const Instant closes = s == 0 ? handover + seconds(6 * kk) : day_start + hours(23) + minutes(5) + minutes(kk);
        const bool open = now < closes;
        const double x = rng.next_double();
        // Eight in ten tills balance. One in ten is short by 500 to 3000 piastres, and one in ten
        // is over by 500 to 2000, in steps of 100.
        int64_t difference = 0;
        if (x >= 0.8 && x < 0.9) {
          difference = -(palvo::numbers::whole_number<int64_t>(rng.next_double() * 26, palvo::numbers::Round::Down) * 100 + 500);
        } else if (x >= 0.9) {
          difference = palvo::numbers::whole_number<int64_t>(rng.next_double() * 16, palvo::numbers::Round::Down) * 100 + 500;
        }
        // Picks a single till, Maadi's evening one twelve days back. The manager closes it and
        // nobody counts it, so its three cash figures stay null.
        const bool force_closed = !open && std::string_view(branch.key) == "maadi" && n == 12 && s == 1;
        // The legs hold the amount due, not the amount tendered, so change needs no deduction
        // here. Card tips are not included.
        const int64_t expected = 100000 + till.cash;
        const std::string teller_id = SeedIds::user(till.teller->key);
        Json r = Json::object();
        r.add("id", *till.id);
        r.add("branch_id", branch_id);
        r.add("branch_name", branch.name_en);
        r.add("device_code", "T1");
        r.add("device_id", device_id);
        r.add("device_label", "Counter 1");
        r.add("teller_id", teller_id);
        r.add("teller_name", till.teller->name);
        r.add("opened_at", iso(till.opens_at));
        r.add("opening_cash", 100000);
        r.add("opening_cash_was_edited", false);
        r.add("opened_while_another_open", false);
        r.add("disagreement_count", 0);
        r.add("status", open ? "open" : (force_closed ? "force_closed" : "closed"));
        r.add("closed_at", open ? Json() : Json(iso(closes)));
        r.add("closed_by", open ? Json() : Json(force_closed ? manager_id : teller_id));
        const bool counted = !open && !force_closed;
        r.add("closing_cash_system", counted ? Json(expected) : Json());
        r.add("closing_cash_declared", counted ? Json(expected + difference) : Json());
        r.add("cash_discrepancy", counted ? Json(difference) : Json());
        r.add("open_bills_at_close", open ? Json() : Json(0));
        r.add("old_bills_at_close", open ? Json() : Json(0));
        r.add("force_closed_at", force_closed ? Json(iso(closes)) : Json());
        r.add("force_closed_by", force_closed ? Json(manager_id) : Json());
        r.add("force_close_reason", force_closed ? Json("Teller left without closing the drawer.") : Json());
        r.add("timezone", "Africa/Cairo");
        r.add("verification", "server");
        h.tills.push_back(std::move(r));
      }
    }
  }
  // The texts are fixed-width ISO instants, so text order is time order.
  std::stable_sort(h.orders.begin(), h.orders.end(), [](const Json& a, const Json& b) {
    // Every order above gets a created_at, so the lookup finds one. The sort is stable: sales of
    // the same instant keep the order of the branches.
    return a.find("created_at")->text() < b.find("created_at")->text();
  });
  std::stable_sort(h.tills.begin(), h.tills.end(), [](const Json& a, const Json& b) {
    return a.find("opened_at")->text() < b.find("opened_at")->text();
  });
  return h;
}

// Matches each seeded refund with its order and till, and leaves it out if either is not in the
// history. The list is made anew on each call, and its entries point into kSeedRefunds and the
// history, so they must not outlive this object.
std::vector<MockSeed::IssuedRefund> MockSeed::refunds() const {
  std::vector<IssuedRefund> out;
  for (const SeedRefund& spec : kSeedRefunds) {
    Json ref(std::string(spec.order_ref));
    // An order reference contains the day of sale, so the written one has to be moved by the
    // demo's shift before it can equal a reference in the history.
    move_to_present(ref, demo_shift(now_));
    const auto& orders = history().orders;
    const auto order = std::find_if(orders.begin(), orders.end(), [&](const Json& o) {
      const Json* r = o.find("order_ref");
      return r != nullptr && r->is_string() && r->text() == ref.text();
    });
    if (order == orders.end()) continue;
    const Json* till_id = order->find("till_id");
    const auto till = std::find_if(history().tills.begin(), history().tills.end(), [&](const Json& t) {
      return till_id != nullptr && t.find("id") != nullptr && t.find("id")->text() == till_id->text();
    });
    if (till == history().tills.end()) continue;
    const Instant sold = *parse_iso(order->find("created_at")->text());
    Instant issued = sold + minutes(12);
    if (const Json* closed = till->find("closed_at"); closed != nullptr && closed->is_string()) {
      const Instant closes = *parse_iso(closed->text());
      // A refund must fall before its till closes. A sale at 14:55:00 on a till closing at
      // 15:00:30 would be refunded at 15:07:00, so the midpoint 14:57:45 is taken instead.
      if (!(issued < closes)) issued = sold + (closes - sold) / 2;
    }
    // A till that is still open has no closing time, so only this cap keeps a recent sale's refund
    // from lying in the future.
    issued = std::min(issued, now_);
    out.push_back({&spec, &*order, &*till, issued, till->find("teller_id")->text()});
  }
  return out;
}

const Json* MockSeed::order_by_id(std::string_view id) const {
  const auto& orders = history().orders;
  // Maps each id to its position. This holds because the history is already sorted and does not
  // change once history() has returned it.
  std::call_once(orders_index_once_, [&] {
    for (size_t i = 0; i < orders.size(); ++i) orders_by_id_.emplace(orders[i].find("id")->text(), i);
  });
  auto it = orders_by_id_.find(std::string(id));
  return it == orders_by_id_.end() ? nullptr : &orders[it->second];
}

// Expands the stored picks of an order into full line records, made anew on each call. An unknown
// order gives an empty list.
std::vector<Json> MockSeed::order_items(std::string_view order_id) const {
  std::vector<Json> out;
  const auto& lines = history().lines;
  auto it = lines.find(std::string(order_id));
  if (it == lines.end()) return out;
  const auto& items = seed_items();
  const SeedGroup* groups[2] = {&seed_groups()[0], &seed_groups()[1]};
  for (size_t i = 0; i < it->second.size(); ++i) {
    const SeedLine& line = it->second[i];
    const SeedItem& item = items[static_cast<size_t>(line.item)];
    // Built from the order id and the line's place, so reordering the stored lines would give them
    // other ids.
    const std::string item_id = mock_uuid("order-item:" + std::string(order_id) + ":" + std::to_string(i));
    Json addons = Json::array();
    int64_t addon_units = 0;
    const std::optional<int> picks[2] = {line.milk, line.extra};
    for (int g = 0; g < 2; ++g) {
      if (!picks[g]) continue;
      const SeedOption& o = groups[g]->options[static_cast<size_t>(*picks[g])];
      const int64_t unit = int64_t{o.price} * 100;
      Json a = Json::object();
      a.add("id", mock_uuid("order-item-addon:" + item_id + ":" + groups[g]->key));
      a.add("addon_item_id", addon_item_id(groups[g]->key, o.key));
      a.add("addon_name", o.name_en);
      a.add("name_translations", tr(o.name_en, o.name_ar));
      a.add("quantity", line.quantity);
      a.add("unit_price", unit);
      a.add("line_total", unit * line.quantity);
      a.add("order_item_id", item_id);
      addons.push(std::move(a));
      addon_units += unit;
    }
    const SeedSize& size = item.sizes[static_cast<size_t>(line.size)];
    const int64_t unit_price = int64_t{size.price} * 100;
    Json r = Json::object();
    r.add("id", item_id);
    r.add("order_id", std::string(order_id));
    r.add("menu_item_id", menu_item_id(item.key));
    r.add("item_name", item.name_en);
    r.add("name_translations", tr(item.name_en, item.name_ar));
    // Only items with two sizes show a label, the same condition under which build_history draws a
    // size.
    r.add("size_label", item.sizes.size() == 2 ? Json(size.label) : Json());
    r.add("quantity", line.quantity);
    r.add("unit_price", unit_price);
    // Already includes the add-ons, so their own totals must not be added again: 6000 with milk at
    // 1500, taken twice, gives 15000, of which the add-on's line_total is 3000.
    r.add("line_total", (unit_price + addon_units) * line.quantity);
    r.add("addons", std::move(addons));
    r.add("cost_missing", false);
    r.add("deductions_snapshot", Json::array());
    r.add("optionals", Json::array());
    out.push_back(std::move(r));
  }
  return out;
}

// Adds the items to a copy, so the shared order in the history stays without them. An unknown id
// gives nullopt.
std::optional<Json> MockSeed::order_full(std::string_view order_id) const {
  const Json* order = order_by_id(order_id);
  if (order == nullptr) return std::nullopt;
  Json full = *order;
  Json items = Json::array();
  for (auto& i : order_items(order_id)) items.push(std::move(i));
  full.add("items", std::move(items));
  return full;
}

// ---- Customers -------------------------------------------------------------------------------------------------

const std::vector<Json>& MockSeed::customers() const {
  std::call_once(customers_once_, [this] { customers_ = build_customers(); });
  return customers_;
}

// Joins the customer people with the order figures gathered in build_history. Customer 0 has a
// fixed membership, source and visit count and skips those draws, while the other customers share
// one generator, so each one's values depend on the draws before.
std::vector<Json> MockSeed::build_customers() const {
  static const char* kNotes[] = {"Prefers oat milk.", "Allergic to nuts — check the pastry.",
                                 "Orders for the office every Thursday.", "Likes the window table."};
  auto rng = MockRandom::for_scope("cafe-customer-details");
  const auto& people = customer_people();
  const auto& stats = history().customer_stats;
  const std::vector<std::string> sources = {"pos", "loyalty", "order_now"};
  const double source_weights[] = {7, 2, 1};
  std::vector<Json> out;
  for (int a = 0; a < 200; ++a) {
    const bool member = a == 0 ? true : rng.next_double() < 0.6;
    const int64_t day_count = rng.next_int(300);
    const int64_t minute_count = rng.next_int(600);
    // Puts every customer's creation at least 31 days before now.
    const Instant created = now_ - (days(day_count + 31) + minutes(minute_count));
    const bool birthday = rng.next_double() < 0.4;
    const std::string locale = rng.next_double() < 0.55 ? "ar" : "en";
    const std::string source = a == 0 ? std::string("loyalty") : rng.weighted(sources, source_weights);
    std::optional<int64_t> visits;
    // Only members have a visit balance; for others it stays null rather than 0.
    if (member) visits = a == 0 ? 6 : rng.next_int(8);
    const bool opt_out = rng.next_double() < 0.08;
    std::optional<int64_t> birth_day, birth_month;
    if (birthday) {
      // Stops at 28 so that the day exists in every month.
      birth_day = rng.next_int(28) + 1;
      birth_month = rng.next_int(12) + 1;
    }
    // A customer without any order that counted has no entry; they get zeros and no last order.
    const auto st = stats.find(a);
    const std::optional<Instant> last = st != stats.end() ? st->second.last_at : std::nullopt;
    Json c = Json::object();
    c.add("id", customer_id(a));
    c.add("name", people[static_cast<size_t>(a)].name);
    c.add("phone", people[static_cast<size_t>(a)].phone);
    c.add("is_member", member);
    c.add("loyalty_customer_id", member ? Json(mock_uuid("loyalty-member:" + std::to_string(a))) : Json());
    c.add("visits_balance", visits ? Json(*visits) : Json());
    c.add("points_balance", Json());
    c.add("source", source);
    c.add("locale", locale);
    c.add("marketing_opt_out", opt_out);
    c.add("birth_day", birth_day ? Json(*birth_day) : Json());
    c.add("birth_month", birth_month ? Json(*birth_month) : Json());
    // Gives a note to six customers, 5, 42, 79, 116, 153 and 190, running through the four texts
    // in turn and starting over at the fifth.
    c.add("notes", a % 37 == 5 ? Json(kNotes[(a / 37) % 4]) : Json());
    c.add("orders_count", st != stats.end() ? st->second.count : 0);
    c.add("total_spent", st != stats.end() ? st->second.total : 0);
    c.add("last_order_at", last ? Json(iso(*last)) : Json());
    c.add("created_at", iso(created));
    c.add("updated_at", iso(last ? *last : created));
    out.push_back(std::move(c));
  }
  return out;
}

// Reads a local Cairo time from the table's text and returns nothing for a table that has none.
std::optional<Instant> MockSeed::retired_at(int row) {
  const char* text = seed_floor_tables()[static_cast<size_t>(row)].retired;
  if (text == nullptr) return std::nullopt;
  int v[5] = {0, 0, 0, 0, 0};
  int idx = 0;
  // Each separator moves on to the next number, so "2026-09-15 14:30" becomes 2026, 9, 15, 14, 30.
  // Parts that are missing stay 0, and anything but digits and the three separators would spoil
  // the number.
  for (const char* p = text; *p != '\0' && idx < 5; ++p) {
    if (*p == '-' || *p == ' ' || *p == ':') {
      ++idx;
    } else {
      v[idx] = v[idx] * 10 + (*p - '0');
    }
  }
  return MockClock::from_cairo(v[0], v[1], v[2], v[3], v[4]);
}

// Gives dine-in orders a table, a number of guests and a time of sitting down, keyed by order id.
// An order whose branch has no usable table gets no entry, so a caller has to allow for a miss.
const std::map<std::string, SeedSitting>& MockSeed::sittings() const {
  std::call_once(sittings_once_, [this] {
    const auto& tables = seed_floor_tables();
    std::map<std::string, std::vector<int>> active;
    for (size_t i = 0; i < tables.size(); ++i) {
      if (tables[i].active) active[tables[i].branch].push_back(static_cast<int>(i));
    }
    // Orders name their branch by id and tables by key, so this leads from the one to the other.
    std::map<std::string, std::string> key_of_branch;
    for (const auto& b : seed_branches()) key_of_branch[branch_id_of(b.key)] = b.key;
    const std::vector<int> parties = {1, 2, 3, 4, 5, 6};
    const double party_weights[] = {18, 40, 16, 16, 5, 5};
    for (const auto& order : orders()) {
      if (text_of(order, "order_type") != std::optional<std::string>("dine_in")) continue;
      const auto kb = key_of_branch.find(order.find("branch_id")->text());
      if (kb == key_of_branch.end()) continue;
      const auto at = active.find(kb->second);
      if (at == active.end()) continue;
      const std::string id = order.find("id")->text();
      const Instant created = *parse_iso(order.find("created_at")->text());
      // A generator for each order keeps its sitting independent of how many other orders the
      // history holds.
      auto rng = MockRandom::for_scope("floor-sitting:" + id);
      std::vector<int> candidates;
      std::vector<double> weights;
      for (int row : at->second) {
        const auto retired = retired_at(row);
        // A table retired at or before the time of sale can no longer be chosen, though it still
        // serves earlier orders.
        if (retired && *retired <= created) continue;
        candidates.push_back(row);
        // Tables that belong to no section are chosen less often, at 0.6 to 1.
        weights.push_back(tables[static_cast<size_t>(row)].section ? 1.0 : 0.6);
      }
      if (candidates.empty()) continue;
      const int table = rng.weighted(candidates, weights);
      const int party = rng.weighted(parties, party_weights);
      // A party larger than the table is cut to its seats: five people at a table for four become
      // four guests.
      const int guests = std::min(party, tables[static_cast<size_t>(table)].seats);
      const int d = palvo::numbers::whole_number<int>(rng.next_double() * 38, palvo::numbers::Round::Down);
      const int e = palvo::numbers::whole_number<int>(rng.next_double() * 9, palvo::numbers::Round::Down);
      // The sitting starts before the sale, and earlier for more guests: with d = 10, e = 3 and
      // two guests it begins 10 + 22 + 2 * 9 = 50 minutes ahead.
      sittings_[id] = SeedSitting{table, created - minutes(d + 22 + guests * (e + 6)), guests};
    }
  });
  return sittings_;
}

}  // namespace palvo::app::mock
