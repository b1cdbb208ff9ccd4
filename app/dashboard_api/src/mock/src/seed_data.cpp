/*
 * Supplies the fixed demo data behind the mock dashboard as read-only tables, each built inside
 * its accessor on first use and handed out by const reference. Tables refer to one another by
 * plain text keys: an item names a category and its option groups, while people and floor tables
 * name a branch. Nothing here checks those links, so renaming a key means updating the rows that
 * use it. Suppliers and ingredients also have a lookup by key, which scans the table and throws
 * when nothing matches. Absent text is written as nullptr and absent numbers as std::nullopt, so
 * readers must test for both.
 */
#include "palvo/app/mock/seed_data.h"

#include <stdexcept>

namespace palvo::app::mock {

// Branch keys such as "new-cairo" are repeated in seed_people() and seed_floor_tables(), so a key
// changed here must change there too. These rows carry more values than the ones in
// seed_bakehouse_branches(), which use a separate row type.
const std::vector<SeedBranch>& seed_branches() {
  // A function-local static is built once, when control first reaches it, and the language makes
  // concurrent first callers wait until it is complete. Building on first use also lets static
  // initialisers in other source files call this without depending on initialisation order. The
  // other tables rely on the same pattern.
  static const std::vector<SeedBranch> rows = {
      {"heliopolis", "Heliopolis", "مصر الجديدة", "HL", "Baghdad St, Korba, Heliopolis", 30.0911, 31.326, 52,
       "+20 2 2415 7710"},
      {"maadi", "Maadi", "المعادي", "MD", "Road 9, Maadi, Cairo", 29.9602, 31.2569, 63, "+20 2 2358 4420"},
      {"new-cairo", "New Cairo", "القاهرة الجديدة", "NC", "90th St, Fifth Settlement, New Cairo", 30.0179, 31.471, 88,
       "+20 2 2812 3390"},
      {"zamalek", "Zamalek", "الزمالك", "ZM", "26 July St, Zamalek, Cairo", 30.0626, 31.2197, 74, "+20 2 2736 1185"},
  };
  // The reference stays valid until static objects are destroyed at program exit, so callers can
  // keep references to rows without copying the table.
  return rows;
}

// The second set of branches, with no keys in common with seed_branches(). People rows may point
// at either set, so resolving a person's branch means looking in both: "zamalek" is found in the
// first table and "dokki" only in this one.
const std::vector<SeedBranchB>& seed_bakehouse_branches() {
  // The number pair after the address is latitude, then longitude. Around Cairo these are close to
  // 30 and 31, so a swapped pair still looks plausible and is easy to miss.
  static const std::vector<SeedBranchB> rows = {
      {"dokki", "Dokki", "Tahrir St, Dokki, Giza", 30.0385, 31.212},
      {"nasr-city", "Nasr City", "Abbas El Akkad St, Nasr City", 30.0561, 31.33},
  };
  return rows;
}

// The keys here are what the second value of each seed_items() row refers to. Each category has at
// least one item, so removing a category would leave items pointing at nothing.
const std::vector<SeedCategory>& seed_categories() {
  // The key does not tell whether a drink is hot or cold: "tea" holds hot chocolate and green tea
  // as well as iced hibiscus and mint lemonade.
  static const std::vector<SeedCategory> rows = {
      {"hot", "Hot Coffee", "قهوة ساخنة"},     {"iced", "Iced Coffee", "قهوة مثلجة"},
      {"tea", "Tea & More", "شاي وأكثر"},       {"juice", "Fresh Juice", "عصائر طازجة"},
      {"bakery", "Bakery", "مخبوزات"},          {"dessert", "Desserts", "حلويات"},
      {"breakfast", "Breakfast", "فطور"},
  };
  return rows;
}

// Each row joins a category key, a list of sizes and a list of option group keys that match
// seed_groups(). Item keys are unique only within this table: "matcha", "chai", "hibiscus" and
// "green_tea" are also ingredient keys, so a key has to be read together with the table it came
// from.
const std::vector<SeedItem>& seed_items() {
  using G = std::vector<std::string>;
  // Keep the single braces here. With double braces the two literals would be taken as an iterator
  // pair for building one string, which is undefined behaviour, instead of as two elements.
  const G me = {"milk", "extras"};
  const G e = {"extras"};
  // These three helper lists are ordinary locals, so they are constructed on every call, yet they
  // are read only during the first one, when the static table below is initialised.
  const G none;
  // Sizes are label and number pairs; the latte has Regular 115 and Large 135. An item without a
  // choice still gets one entry labelled "One size", so every row has at least one size and code
  // can take the first without a special case. The description at the end is nullptr for all but
  // three items, and building a std::string from that null pointer would be undefined behaviour.
  static const std::vector<SeedItem> rows = {
      {"espresso", "hot", "Espresso", "إسبريسو", {{"Single", 70}, {"Double", 90}}, 5, e,
       "A short, intense shot of our house blend."},
      {"americano", "hot", "Americano", "أمريكانو", {{"Regular", 85}, {"Large", 100}}, 7, e, nullptr},
      {"cortado", "hot", "Cortado", "كورتادو", {{"One size", 95}}, 4, me, nullptr},
      {"flatwhite", "hot", "Flat White", "فلات وايت", {{"One size", 115}}, 6, me, nullptr},
      {"cappuccino", "hot", "Cappuccino", "كابتشينو", {{"Regular", 110}, {"Large", 130}}, 9, me,
       "Espresso with steamed milk and a thick layer of foam."},
      {"latte", "hot", "Caffè Latte", "لاتيه", {{"Regular", 115}, {"Large", 135}}, 10, me, nullptr},
      {"spanish", "hot", "Spanish Latte", "سبانش لاتيه", {{"Regular", 130}, {"Large", 150}}, 11, me,
       "Our best seller: espresso, milk and condensed milk."},
      {"mocha", "hot", "Mocha", "موكا", {{"Regular", 135}, {"Large", 155}}, 5, me, nullptr},
      {"pistachio_latte", "hot", "Pistachio Latte", "لاتيه فستق", {{"Regular", 145}, {"Large", 165}}, 5, me, nullptr},
      {"v60", "hot", "V60 Pour Over", "قهوة مقطّرة V60", {{"One size", 120}}, 3, none, nullptr},
      {"turkish", "hot", "Turkish Coffee", "قهوة تركي", {{"Single", 60}, {"Double", 80}}, 4, none, nullptr},
      {"iced_americano", "iced", "Iced Americano", "آيس أمريكانو", {{"Regular", 95}, {"Large", 110}}, 6, e, nullptr},
      {"iced_latte", "iced", "Iced Latte", "آيس لاتيه", {{"Regular", 130}, {"Large", 150}}, 10, me, nullptr},
      {"iced_spanish", "iced", "Iced Spanish Latte", "آيس سبانش لاتيه", {{"Regular", 145}, {"Large", 165}}, 12, me,
       nullptr},
      {"iced_mocha", "iced", "Iced Mocha", "آيس موكا", {{"Regular", 150}, {"Large", 170}}, 5, me, nullptr},
      {"cold_brew", "iced", "Cold Brew", "كولد برو", {{"Regular", 120}, {"Large", 140}}, 5, e, nullptr},
      {"frappe", "iced", "Caramel Frappé", "فرابيه كراميل", {{"Regular", 155}, {"Large", 175}}, 6, me, nullptr},
      {"iced_matcha", "iced", "Iced Matcha", "آيس ماتشا", {{"Regular", 150}, {"Large", 170}}, 4, me, nullptr},
      {"matcha", "tea", "Matcha Latte", "ماتشا لاتيه", {{"Regular", 140}, {"Large", 160}}, 6, me, nullptr},
      {"chai", "tea", "Chai Latte", "تشاي لاتيه", {{"Regular", 125}, {"Large", 145}}, 3, me, nullptr},
      {"hot_choc", "tea", "Hot Chocolate", "هوت شوكليت", {{"One size", 120}}, 4, me, nullptr},
      {"mint_lemonade", "tea", "Mint Lemonade", "ليمون بالنعناع", {{"One size", 95}}, 6, none, nullptr},
      {"hibiscus", "tea", "Iced Hibiscus", "كركديه مثلج", {{"One size", 70}}, 3, none, nullptr},
      {"green_tea", "tea", "Green Tea", "شاي أخضر", {{"One size", 60}}, 3, none, nullptr},
      {"orange", "juice", "Orange Juice", "عصير برتقال", {{"One size", 90}}, 4, none, nullptr},
      {"mango", "juice", "Mango Juice", "عصير مانجو", {{"One size", 110}}, 4, none, nullptr},
      {"strawberry", "juice", "Strawberry Juice", "عصير فراولة", {{"One size", 100}}, 3, none, nullptr},
      {"croissant", "bakery", "Butter Croissant", "كرواسون زبدة", {{"One size", 75}}, 9, none, nullptr},
      {"almond_croissant", "bakery", "Almond Croissant", "كرواسون لوز", {{"One size", 95}}, 5, none, nullptr},
      {"pain_choc", "bakery", "Pain au Chocolat", "بان أو شوكولا", {{"One size", 90}}, 5, none, nullptr},
      {"cinnamon", "bakery", "Cinnamon Roll", "سينامون رول", {{"One size", 85}}, 4, none, nullptr},
      {"cookie", "bakery", "Chocolate Chip Cookie", "كوكيز بالشوكولاتة", {{"One size", 55}}, 5, none, nullptr},
      {"cheesecake", "dessert", "San Sebastián Cheesecake", "تشيز كيك سان سيباستيان", {{"One size", 165}}, 6, none,
       nullptr},
      {"fudge", "dessert", "Chocolate Fudge Cake", "كيكة شوكولاتة", {{"One size", 150}}, 4, none, nullptr},
      {"banana_bread", "dessert", "Banana Bread", "بنانا بريد", {{"One size", 85}}, 3, none, nullptr},
      {"lemon_tart", "dessert", "Lemon Tart", "تارت الليمون", {{"One size", 120}}, 3, none, nullptr},
      {"halloumi", "breakfast", "Halloumi Sandwich", "ساندوتش حلومي", {{"One size", 185}}, 4, none, nullptr},
      {"turkey_croissant", "breakfast", "Turkey & Cheese Croissant", "كرواسون تركي وجبن", {{"One size", 195}}, 4, none,
       nullptr},
      {"avocado", "breakfast", "Avocado Toast", "توست أفوكادو", {{"One size", 210}}, 3, none, nullptr},
      {"shakshuka", "breakfast", "Shakshuka", "شكشوكة", {{"One size", 165}}, 3, none, nullptr},
  };
  return rows;
}

// People from both branch sets share this one table. The two org_admin rows have no branch and no
// amount, while every other row has both. Each branch in seed_branches() has exactly one
// branch_manager row; the branches in seed_bakehouse_branches() have only "manual" and "app" rows.
const std::vector<SeedPerson>& seed_people() {
  // Which optional texts are present varies by row: branch managers have an email but no six-digit
  // string, most tellers have the reverse, and "manual" and "app" rows have neither. Code that
  // needs one of them must test for null instead of inferring it from the role. The closing dates
  // are written year first with zero padding, so comparing them as text gives chronological order.
  static const std::vector<SeedPerson> rows = {
      {"mona", "Mona Hassan", "org_admin", nullptr, "mona@nile-roasters.example", "428613", "+201001110001", "f",
       "Owner", std::nullopt, "2024-02-01"},
      {"karim", "Karim Adel", "branch_manager", "zamalek", "karim@nile-roasters.example", nullptr, "+201001110002", "m",
       "Branch manager", 18000, "2024-03-10"},
      {"nour", "Nour El-Sayed", "branch_manager", "new-cairo", "nour@nile-roasters.example", nullptr, "+201001110003",
       "f", "Branch manager", 18000, "2024-06-01"},
      {"omar", "Omar Fathy", "branch_manager", "maadi", "omar@nile-roasters.example", nullptr, "+201001110004", "m",
       "Branch manager", 17000, "2024-09-15"},
      {"salma", "Salma Nabil", "branch_manager", "heliopolis", "salma@nile-roasters.example", nullptr, "+201001110005",
       "f", "Branch manager", 16500, "2025-01-05"},
      {"yasmin", "Yasmin Khaled", "teller", "zamalek", nullptr, "517204", "+201001110006", "f", "Barista", 9500,
       "2024-04-01"},
      {"ahmed", "Ahmed Samir", "teller", "zamalek", nullptr, "630958", "+201001110007", "m", "Barista", 9000,
       "2024-08-20"},
      {"farida", "Farida Mostafa", "teller", "new-cairo", nullptr, "742315", "+201001110008", "f", "Barista", 9500,
       "2024-07-01"},
      {"youssef", "Youssef Tarek", "teller", "new-cairo", nullptr, "859062", "+201001110009", "m", "Cashier", 8500,
       "2025-02-11"},
      {"laila", "Laila Ibrahim", "teller", "maadi", "laila@nile-roasters.example", "961427", "+201001110010", "f",
       "Barista", 9000, "2024-10-01"},
      {"hassan", "Hassan Mahmoud", "teller", "maadi", nullptr, "273840", "+201001110011", "m", "Cashier", 8500,
       "2025-03-01"},
      {"mostafa", "Mostafa Ali", "teller", "heliopolis", nullptr, "385196", "+201001110012", "m", "Barista", 9000,
       "2025-01-15"},
      {"heba", "Heba Ragab", "teller", "heliopolis", nullptr, "496573", "+201001110013", "f", "Cashier", 8500,
       "2025-05-01"},
      {"dina", "Dina Sherif", "waiter", "zamalek", nullptr, "508619", "+201001110014", "f", "Waiter", 7500,
       "2025-04-01"},
      {"amr", "Amr Gamal", "waiter", "zamalek", nullptr, "619742", "+201001110015", "m", "Waiter", 7500, "2025-06-10"},
      {"tamer", "Tamer Saleh", "kitchen", "zamalek", nullptr, "720385", "+201001110016", "m", "Chef", 11000,
       "2024-05-01"},
      {"rania", "Rania Fouad", "org_admin", nullptr, "rania@crumb-house.example", nullptr, "+201221110017", "f",
       "Owner", std::nullopt, "2023-11-01"},
      {"sherif", "Sherif Hamdy", "manual", "dokki", nullptr, nullptr, "+201221110018", "m", "Head baker", 14000,
       "2024-01-10"},
      {"mariam", "Mariam Lotfy", "app", "dokki", nullptr, nullptr, "+201221110019", "f", "Cashier", 8000, "2024-05-20"},
      {"khaled", "Khaled Zaki", "app", "dokki", nullptr, nullptr, "+201221110020", "m", "Baker", 9000, "2024-09-01"},
      {"aya", "Aya Mansour", "app", "nasr-city", nullptr, nullptr, "+201221110021", "f", "Cashier", 8000,
       "2025-02-01"},
      {"walid", "Walid Sabry", "manual", "nasr-city", nullptr, nullptr, "+201221110022", "m", "Baker", 9000,
       "2025-03-15"},
      {"hana", "Hana Kamal", "app", "nasr-city", nullptr, nullptr, "+201221110023", "f", "Shift lead", 11000,
       "2024-12-01"},
  };
  return rows;
}

// Option groups that seed_items() attaches by key. An item listing "milk" and "extras" gets both
// groups, one listing only "extras" gets no milk choice, and an empty list means no options at
// all.
const std::vector<SeedGroup>& seed_groups() {
  // The "single" group has 1 where the "multi" group has std::nullopt, so that value must be
  // tested before it is read. The fractions closing each option also behave differently: the milk
  // ones add up to 1 (0.6 + 0.08 + 0.17 + 0.07 + 0.04 + 0.04), whereas the extras reach only 0.36
  // and cannot be treated as a complete split. Exactly one milk option has its flag set, and no
  // extra does.
  static const std::vector<SeedGroup> rows = {
      {"milk",
       "Milk",
       "اللبن",
       "single",
       0,
       1,
       "milk_type",
       "swaps",
       {{"full", "Full cream", "كامل الدسم", 0, true, 0.6},
        {"skimmed", "Skimmed", "خالي الدسم", 0, false, 0.08},
        {"oat", "Oat milk", "حليب الشوفان", 25, false, 0.17},
        {"almond", "Almond milk", "حليب اللوز", 30, false, 0.07},
        {"coconut", "Coconut milk", "حليب جوز الهند", 30, false, 0.04},
        {"lactose_free", "Lactose-free", "خالي اللاكتوز", 15, false, 0.04}}},
      {"extras",
       "Extras",
       "إضافات",
       "multi",
       0,
       std::nullopt,
       "extra",
       "adds",
       {{"shot", "Extra shot", "شوت إضافي", 30, false, 0.13},
        {"vanilla", "Vanilla syrup", "سيروب فانيليا", 20, false, 0.07},
        {"caramel", "Caramel syrup", "سيروب كراميل", 20, false, 0.06},
        {"hazelnut", "Hazelnut syrup", "سيروب بندق", 20, false, 0.05},
        {"cream", "Whipped cream", "كريمة", 15, false, 0.05}}},
  };
  return rows;
}

// Supplier keys are written with hyphens and are matched exactly by seed_supplier(), so callers
// must spell them the same way. The closing flag is false for one row only, which gives the data
// both cases.
const std::vector<SeedSupplier>& seed_suppliers() {
  static const std::vector<SeedSupplier> rows = {
      {"bean-house", "Bean House Roasters", "Tarek Mansour", "+201005550101", "orders@beanhouse.example", true},
      {"milk-farm", "Delta Milk Farm", "Rania Fawzy", "+201005550102", "sales@deltamilk.example", true},
      {"grand-depot", "Grand Depot Wholesale", "Sherif Gamal", "+201005550103", "orders@granddepot.example", true},
      {"oven-works", "Oven Works Bakery", "Mai Lotfy", "+201005550104", "orders@ovenworks.example", true},
      {"wrap-works", "Wrap Works Packaging", "Hany Saber", "+201005550105", "sales@wrapworks.example", true},
      {"green-basket", "Green Basket Produce", "Aya Samy", "+201005550106", "hello@greenbasket.example", false},
  };
  return rows;
}

// Returns a reference into the static table, never a copy, so the result outlives the call. An
// unknown key throws std::out_of_range, which makes a mistyped key in seeding code fail at once
// instead of yielding an empty row.
const SeedSupplier& seed_supplier(std::string_view key) {
  // This depends on seed_suppliers() returning a reference. If it returned the vector by value,
  // the row handed back would belong to a temporary destroyed on return. The scan is linear and
  // the first match wins, so a later row with a duplicate key could never be reached.
  for (const SeedSupplier& s : seed_suppliers())
    if (key == s.key) return s;
  // The explicit std::string is needed because a string literal and a std::string_view cannot be
  // joined with +. The key in the message shows which lookup failed.
  throw std::out_of_range("no seeded supplier " + std::string(key));
}

// The last value is the unit for the ingredient, one of "g", "ml" or "pcs". Quantities for
// different ingredients are therefore not comparable without looking at it: full cream milk is in
// ml, but condensed milk is in g.
const std::vector<SeedIngredient>& seed_ingredients() {
  // Keys mix underscores and hyphens, as in "whipped_cream" but "heavy-cream", so copy them
  // exactly. They also differ from the option keys in seed_groups(): the milk option "oat"
  // corresponds to "oat_milk" here, and "vanilla" to "vanilla_syrup".
  static const std::vector<SeedIngredient> rows = {
      {"house_blend", "House Blend Beans", "g"},
      {"ethiopia", "Ethiopia Single Origin Beans", "g"},
      {"decaf", "Decaf Beans", "g"},
      {"turkish_coffee", "Turkish Coffee Ground", "g"},
      {"full_milk", "Full Cream Milk", "ml"},
      {"skimmed_milk", "Skimmed Milk", "ml"},
      {"oat_milk", "Oat Milk", "ml"},
      {"almond_milk", "Almond Milk", "ml"},
      {"soy", "Soy Milk", "ml"},
      {"coconut_milk", "Coconut milk", "ml"},
      {"lactose_free_milk", "Lactose-free milk", "ml"},
      {"condensed_milk", "Condensed milk", "g"},
      {"heavy-cream", "Heavy Cream", "ml"},
      {"whipped_cream", "Whipped Cream", "g"},
      {"ice-cream", "Vanilla Ice Cream", "g"},
      {"vanilla_syrup", "Vanilla Syrup", "ml"},
      {"caramel_syrup", "Caramel Syrup", "ml"},
      {"hazelnut_syrup", "Hazelnut Syrup", "ml"},
      {"chocolate_sauce", "Chocolate Sauce", "g"},
      {"pistachio_paste", "Pistachio paste", "g"},
      {"vanilla_powder", "Vanilla powder", "g"},
      {"matcha", "Matcha Powder", "g"},
      {"chai", "Chai Concentrate", "ml"},
      {"hibiscus", "Dried Hibiscus", "g"},
      {"green_tea", "Green tea leaves", "g"},
      {"mint", "Fresh mint", "g"},
      {"cocoa", "Cocoa Powder", "g"},
      {"sugar", "Sugar", "g"},
      {"ice", "Ice Cubes", "g"},
      {"oranges", "Oranges", "g"},
      {"mangoes", "Mangoes", "g"},
      {"strawberries", "Strawberries", "g"},
      {"lemons", "Lemons", "g"},
      {"croissant_dough", "Croissant Dough", "pcs"},
      {"pain_choc_dough", "Pain au chocolat (frozen)", "pcs"},
      {"almond_cream", "Almond cream", "g"},
      {"blueberry-muffin", "Blueberry Muffin", "pcs"},
      {"cup_8oz", "8oz paper cup", "pcs"},
      {"cup_12oz", "Paper Cup 12oz", "pcs"},
      {"cup_16oz", "16oz paper cup", "pcs"},
      {"hot_lid", "Cup Lid", "pcs"},
      {"sleeve", "Cup sleeve", "pcs"},
      {"cup_16oz_clear", "16oz clear cup", "pcs"},
      {"dome_lid", "Dome lid", "pcs"},
      {"straw", "Paper straw", "pcs"},
  };
  return rows;
}

// Works like seed_supplier(), with exact matching on the key and a reference into the static
// table. For example, "heavy-cream" returns its row, while "heavy_cream" runs through the whole
// list and throws.
const SeedIngredient& seed_ingredient(std::string_view key) {
  // Because key is a std::string_view, the comparison is on characters and not on pointer values,
  // so a key assembled at run time matches just as a literal does.
  for (const SeedIngredient& i : seed_ingredients())
    if (key == i.key) return i;
  throw std::out_of_range("no seeded ingredient " + std::string(key));
}

// Row order is the order callers see when they iterate, and nothing here sorts it.
const std::vector<SeedPaymentMethod>& seed_payment_methods() {
  // The fractions add up to 1 over the table: 0.42 + 0.36 + 0.14 + 0.08, with two rows at 0.0. To
  // keep that total, a new row with a non-zero fraction must be balanced by lowering another. A
  // zero fraction does not imply that the closing flag is false: "mixed" has 0.0 with true, and
  // the last row has 0.0 with false.
  static const std::vector<SeedPaymentMethod> rows = {
      {"cash", "Cash", "نقدي", "emerald", "payments_outlined", true, 0.42, true},
      {"card", "Card", "بطاقة", "blue", "credit_card_rounded", false, 0.36, true},
      {"digital_wallet", "Digital Wallet", "محفظة رقمية", "purple", "account_balance_wallet_rounded", false, 0.14, true},
      {"mixed", "Mixed", "مختلط", "amber", "pie_chart_rounded", false, 0.0, true},
      {"talabat_online", "Talabat Online", "طلبات أونلاين", "orange", "delivery_dining_rounded", false, 0.08, true},
      {"talabat_cash", "Talabat Cash", "طلبات كاش", "orange", "delivery_dining_rounded", true, 0.0, false},
  };
  return rows;
}

// Table labels start again in each branch but run on across its sections, so Heliopolis has T1 to
// T6 in the main hall and T7 to T9 on the terrace. A label identifies a table only together with
// its branch. Section keys need the branch as well, since "main" occurs in both Heliopolis and
// Zamalek.
const std::vector<SeedFloorTable>& seed_floor_tables() {
  // Rows are kept together by branch and then by section, so code that starts a new group whenever
  // the key changes works only while that order holds. "Bar 1" belongs to no section and has
  // nullptr as its section key, which must be tested before any text comparison. Tables for 2 are
  // all "circle" and larger ones all "rect". The last value is nullptr except in one row, which
  // holds a date and time as text.
  static const std::vector<SeedFloorTable> rows = {
      {"heliopolis", "main", "Main hall", "T1", 4, "rect", true, nullptr},
      {"heliopolis", "main", "Main hall", "T2", 4, "rect", true, nullptr},
      {"heliopolis", "main", "Main hall", "T3", 2, "circle", true, nullptr},
      {"heliopolis", "main", "Main hall", "T4", 2, "circle", true, nullptr},
      {"heliopolis", "main", "Main hall", "T5", 6, "rect", true, nullptr},
      {"heliopolis", "main", "Main hall", "T6", 4, "rect", true, nullptr},
      {"heliopolis", "terrace", "Terrace", "T7", 2, "circle", true, nullptr},
      {"heliopolis", "terrace", "Terrace", "T8", 2, "circle", true, nullptr},
      {"heliopolis", "terrace", "Terrace", "T9", 4, "rect", false, nullptr},
      {"maadi", "indoor", "Indoor", "T1", 2, "circle", true, nullptr},
      {"maadi", "indoor", "Indoor", "T2", 4, "rect", true, nullptr},
      {"maadi", "indoor", "Indoor", "T3", 4, "rect", true, nullptr},
      {"maadi", "indoor", "Indoor", "T4", 6, "rect", true, nullptr},
      {"maadi", "garden", "Garden", "T5", 4, "rect", true, nullptr},
      {"maadi", "garden", "Garden", "T6", 4, "rect", true, nullptr},
      {"maadi", "garden", "Garden", "T7", 2, "circle", true, nullptr},
      {"maadi", "garden", "Garden", "T8", 2, "circle", true, nullptr},
      {"new-cairo", "ground", "Ground floor", "T1", 4, "rect", true, nullptr},
      {"new-cairo", "ground", "Ground floor", "T2", 4, "rect", true, nullptr},
      {"new-cairo", "ground", "Ground floor", "T3", 2, "circle", true, nullptr},
      {"new-cairo", "ground", "Ground floor", "T4", 2, "circle", true, nullptr},
      {"new-cairo", "ground", "Ground floor", "T5", 6, "rect", true, nullptr},
      {"new-cairo", "ground", "Ground floor", "T6", 4, "rect", true, nullptr},
      {"new-cairo", "mezzanine", "Mezzanine", "T7", 2, "circle", true, nullptr},
      {"new-cairo", "mezzanine", "Mezzanine", "T8", 2, "circle", true, nullptr},
      {"new-cairo", "mezzanine", "Mezzanine", "T9", 4, "rect", true, nullptr},
      {"new-cairo", "outdoor", "Outdoor", "T10", 4, "rect", true, nullptr},
      {"new-cairo", "outdoor", "Outdoor", "T11", 4, "rect", true, nullptr},
      {"new-cairo", "outdoor", "Outdoor", "T12", 8, "rect", true, nullptr},
      {"zamalek", "main", "Main hall", "T1", 2, "circle", true, nullptr},
      {"zamalek", "main", "Main hall", "T2", 4, "rect", true, nullptr},
      {"zamalek", "main", "Main hall", "T3", 4, "rect", true, nullptr},
      {"zamalek", "main", "Main hall", "T4", 2, "circle", true, nullptr},
      {"zamalek", "main", "Main hall", "T5", 6, "rect", true, nullptr},
      {"zamalek", "nile", "Nile terrace", "T6", 2, "circle", true, nullptr},
      {"zamalek", "nile", "Nile terrace", "T7", 2, "circle", true, nullptr},
      {"zamalek", "nile", "Nile terrace", "T8", 4, "rect", true, nullptr},
      {"zamalek", "nile", "Nile terrace", "T9", 4, "rect", true, nullptr},
      {"zamalek", "nile", "Nile terrace", "T10", 4, "rect", true, "2026-09-26 08:00"},
      {"zamalek", nullptr, "", "Bar 1", 2, "circle", true, nullptr},
  };
  return rows;
}

// First names to be paired with seed_customer_family_names(). The 30 entries here and 22 there
// allow 660 combinations. Advancing both lists with one shared counter, each wrapped at its own
// length, would repeat after 330, because 30 and 22 share the factor 2.
const std::vector<std::string>& seed_customer_first_names() {
  // The first 15 names are usually male and the next 15 usually female, but no entry is marked.
  // Inserting or reordering names changes which one a given index yields.
  static const std::vector<std::string> rows = {
      "Ahmed", "Mohamed", "Mahmoud", "Mostafa", "Omar", "Youssef", "Karim", "Hassan", "Tarek", "Amr",
      "Khaled", "Sherif", "Hany", "Ali", "Ibrahim", "Mona", "Sara", "Nour", "Salma", "Mariam",
      "Yasmin", "Laila", "Dina", "Heba", "Rana", "Aya", "Farida", "Habiba", "Malak", "Reem"};
  return rows;
}

// Some entries, such as "Hassan" and "Sherif", are also in the first-name list, so a pairing can
// produce the same word twice. Generated full names should not be used as unique identifiers.
const std::vector<std::string>& seed_customer_family_names() {
  static const std::vector<std::string> rows = {
      "Hassan", "Mahmoud", "Ibrahim", "El-Sayed", "Abdelrahman", "Mostafa", "Fathy", "Nabil", "Samir", "Adel", "Gamal",
      "Saleh", "Mansour", "Fouad", "Hamdy", "Lotfy", "Zaki", "Sabry", "Kamal", "Ragab", "Sherif", "Tawfik"};
  return rows;
}

}  // namespace palvo::app::mock
