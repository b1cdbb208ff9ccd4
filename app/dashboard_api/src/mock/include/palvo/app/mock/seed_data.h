#pragma once
// The constant rows the demo seed is built from: branches, menu, staff,
// modifier options, payment methods, suppliers and floor tables.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

struct SeedBranch {
  const char* key;
  const char* name_en;
  const char* name_ar;
  const char* code;
  const char* address;
  double latitude;
  double longitude;
  int volume;
  const char* phone;
};

struct SeedBranchB {  // the second organisation's branches
  const char* key;
  const char* name;
  const char* address;
  double latitude;
  double longitude;
};

struct SeedCategory {
  const char* key;
  const char* name_en;
  const char* name_ar;
};

struct SeedSize {
  const char* label;
  int price;  // whole pounds
};

struct SeedItem {
  const char* key;
  const char* category;
  const char* name_en;
  const char* name_ar;
  std::vector<SeedSize> sizes;
  int weight;
  std::vector<std::string> groups;
  const char* description;  // nullptr: none
};

struct SeedPerson {
  const char* key;
  const char* name;
  const char* role;     // org_admin, branch_manager, teller, waiter, kitchen, manual, app
  const char* branch;   // nullptr: none
  const char* email;    // nullptr: none
  const char* pin;      // nullptr: none
  const char* phone;
  const char* gender;
  const char* job_title;
  std::optional<int> salary;  // whole pounds a month
  const char* hire_date;
};

struct SeedOption {
  const char* key;
  const char* name_en;
  const char* name_ar;
  int price;  // whole pounds
  bool is_default;
  double weight;
};

struct SeedGroup {
  const char* key;
  const char* name_en;
  const char* name_ar;
  const char* selection;
  int min;
  std::optional<int> max;
  const char* kind;
  const char* effect;
  std::vector<SeedOption> options;
};

// A supplier of the first organisation: the stock buys from it and the reports
// name it so.
struct SeedSupplier {
  const char* key;
  const char* name;
  const char* contact;
  const char* phone;
  const char* email;
  bool active;
};

// An ingredient of the first organisation's one catalogue: the menu's recipes,
// the stock a sold line takes and the stock area all name it so. Its id is
// mock_uuid("ingredient:" + key); a stock seed key goes through
// shared_ingredient_key first.
struct SeedIngredient {
  const char* key;
  const char* name;
  const char* unit;
};

struct SeedPaymentMethod {
  const char* key;
  const char* name_en;
  const char* name_ar;
  const char* colour;
  const char* icon;
  bool cash;
  double share;
  bool flag;
};

struct SeedFloorTable {
  const char* branch;
  const char* section;  // nullptr for the bar seat
  const char* section_name;
  const char* label;
  int seats;
  const char* shape;
  bool active;
  const char* retired;  // Cairo wall time "YYYY-MM-DD HH:MM", or nullptr
};

const std::vector<SeedBranch>& seed_branches();
const std::vector<SeedBranchB>& seed_bakehouse_branches();
const std::vector<SeedCategory>& seed_categories();
const std::vector<SeedItem>& seed_items();
const std::vector<SeedPerson>& seed_people();  // 23 rows: 16 of the first organisation, then 7
const std::vector<SeedGroup>& seed_groups();   // milk, extras
const std::vector<SeedPaymentMethod>& seed_payment_methods();
const std::vector<SeedSupplier>& seed_suppliers();
// The supplier of a key ("milk-farm"); throws std::out_of_range for another key.
const SeedSupplier& seed_supplier(std::string_view key);
const std::vector<SeedIngredient>& seed_ingredients();
// The catalogue's ingredient of a key ("full_milk"); throws std::out_of_range for another key.
const SeedIngredient& seed_ingredient(std::string_view key);
const std::vector<SeedFloorTable>& seed_floor_tables();
const std::vector<std::string>& seed_customer_first_names();   // 30
const std::vector<std::string>& seed_customer_family_names();  // 22

// A refund of the seed's days, as the demo's areas all read it: the stock
// counts what the returned drink threw away, the legal report the money given
// back. The order is named by its reference, as at the seed's own day (a later
// start moves it with the days); the refund is issued a few minutes after that
// sale, on the till it was rung on, by who ran it (MockSeed::refunds).
// `written_at` is where the stock's ledger, made once for every start, first
// places it.
struct SeedRefund {
  const char* branch;
  const char* order_ref;
  const char* written_at;
  const char* reason;
  const char* ingredient;  // what the drink threw away, in the stock's units
  double wasted;
};
inline constexpr SeedRefund kSeedRefunds[] = {
    {"maadi", "MD-261006-T1-0031", "2026-10-06T11:15:00Z", "Customer returned the drink", "oat", 200},
};

// The businesses' names and mail domains.
inline constexpr const char* kCafeName = "Nile Roasters";
inline constexpr const char* kCafeSlug = "nile-roasters";
inline constexpr const char* kBakehouseName = "Crumb House";
inline constexpr const char* kFirstCustomerName = "Mariam Adel";
inline constexpr const char* kFirstCustomerPhone = "01001234567";

}  // namespace palvo::app::mock
