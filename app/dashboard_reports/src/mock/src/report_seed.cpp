/*
 * Holds the fixed stock data of the demo and works out from it what a branch has on hand. The
 * supplier and ingredient lists are built on first use and then handed out by reference, so
 * readers share the same entries. Ingredients refer to suppliers by key, and the lookups fall back
 * to the first entry. On-hand amounts come from an ingredient's par, the branch's scale and a
 * random draw seeded by branch and ingredient, so a repeated question gets the same answer.
 */
#include "report_seed.h"

#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <cmath>

namespace palvo::app::mock {

// The order matters in one place: report_supplier answers an unknown key with the first entry,
// here the main bean supplier.
const std::vector<ReportSupplier>& report_suppliers() {
  // The suppliers the stock buys from, by the stock's names; the two that only
  // quote a cheaper price are not among them.
  static const std::vector<ReportSupplier> list = {
      {"beans_main", seed_supplier("bean-house").name, 2.5},
      {"beans_alt", "Delta Coffee Traders", 4.0},
      {"milk_main", seed_supplier("milk-farm").name, 1.0},
      {"milk_alt", "Green Valley Farm", 1.5},
      {"fruit_main", seed_supplier("green-basket").name, 1.0},
      {"sauce_main", seed_supplier("grand-depot").name, 3.0},
      {"bakery_main", seed_supplier("oven-works").name, 2.0},
      {"disposables_main", seed_supplier("wrap-works").name, 5.0},
  };
  return list;
}

// Entries are filled by position, so they follow the order of the struct's fields. Whole milk goes
// from 3800 to 4300 piastres, about 13% up, and its offer of 3900 is 400 below today's price. Chai
// has no prices at all: check for an empty history before taking the last one.
const std::vector<ReportIngredient>& report_ingredients() {
  // Whole milk and avocados rise as the ledger's cost spikes say they do.
  static const std::vector<ReportIngredient> list = {
      {"espresso_beans", "Espresso beans (house blend)", "بن إسبريسو (خلطة البيت)", "coffee", "kg", "beans_main",
       {128000, 132000, 138000, 144000}, 6.0, 2.4, ReportOffer{"beans_alt", 136000}, "house-blend"},
      {"decaf_beans", "Decaf beans", "بن منزوع الكافيين", "coffee", "kg", "beans_main", {152000, 152000}, 1.0, 0.2,
       std::nullopt, "decaf"},
      {"whole_milk", "Whole milk", "حليب كامل الدسم", "dairy", "L", "milk_main", {3800, 3950, 4100, 4300}, 40.0, 22.0,
       ReportOffer{"milk_alt", 3900}, "full-cream"},
      {"oat_milk", "Oat milk", "حليب الشوفان", "dairy", "L", "milk_main", {11500, 11500, 11000}, 8.0, 3.0, std::nullopt,
       "oat"},
      {"cream", "Whipping cream", "كريمة خفق", "dairy", "L", "milk_main", {18500, 19000}, 4.0, 1.2, std::nullopt,
       "heavy-cream"},
      {"halloumi", "Halloumi", "جبنة حلومي", "dairy", "kg", "milk_main", {42000}, 3.0, 0.8, std::nullopt, nullptr},
      {"vanilla_syrup", "Vanilla syrup", "شراب الفانيليا", "syrups", "L", "sauce_main", {42000, 42000}, 3.0, 0.6,
       std::nullopt, "vanilla-syrup"},
      {"caramel_sauce", "Caramel sauce", "صوص الكراميل", "syrups", "kg", "sauce_main", {38000, 39500}, 3.0, 0.5,
       std::nullopt, "caramel-syrup"},
      {"chocolate_sauce", "Chocolate sauce", "صوص الشوكولاتة", "syrups", "kg", "sauce_main", {41000}, 3.0, 0.7,
       std::nullopt, "chocolate-sauce"},
      {"matcha", "Matcha powder", "مسحوق الماتشا", "tea", "kg", "bakery_main", {520000, 545000}, 1.0, 0.15,
       std::nullopt, "matcha"},
      {"chai", "Chai concentrate", "مركز التشاي", "tea", "L", "sauce_main", {}, 3.0, 0.5, std::nullopt, "chai"},
      {"oranges", "Oranges", "برتقال", "produce", "kg", "fruit_main", {1800, 2000, 2300}, 25.0, 9.0, std::nullopt,
       nullptr},
      {"strawberries", "Strawberries", "فراولة", "produce", "kg", "fruit_main", {6000, 6500}, 6.0, 2.0, std::nullopt,
       nullptr},
      {"avocados", "Avocados", "أفوكادو", "produce", "pcs", "fruit_main", {3500, 3600, 3800, 4100}, 20.0, 7.0,
       std::nullopt, nullptr},
      {"butter", "Butter", "زبدة", "bakery", "kg", "bakery_main", {52000, 53500}, 4.0, 1.0, std::nullopt, nullptr},
      {"croissant_dough", "Croissant dough", "عجينة كرواسون", "bakery", "pcs", "bakery_main", {900, 950}, 60.0, 30.0,
       std::nullopt, "croissant"},
      {"cups_12oz", "Cups 12 oz", "أكواب 12 أونصة", "packaging", "pcs", "disposables_main", {140, 150}, 400.0, 70.0,
       std::nullopt, "paper-cup-12"},
      {"lids", "Cup lids", "أغطية أكواب", "packaging", "pcs", "disposables_main", {60}, 400.0, 70.0, std::nullopt,
       "cup-lid"},
  };
  return list;
}

// A linear search, with the first ingredient, the espresso beans, for a key that is not in the
// list.
const ReportIngredient& report_ingredient(std::string_view key) {
  for (const auto& i : report_ingredients()) {
    if (key == i.key) return i;
  }
  return report_ingredients().front();
}

const ReportSupplier& report_supplier(std::string_view key) {
  for (const auto& s : report_suppliers()) {
    if (key == s.key) return s;
  }
  return report_suppliers().front();
}

// Heliopolis gives 52 / 69.25, about 0.75, and New Cairo 88 / 69.25, about 1.27.
double report_branch_scale(const std::string& branch_id) {
  // The daily order bases of heliopolis, maadi, new-cairo and zamalek; their mean is 69.25.
  static const double bases[] = {52, 63, 88, 74};
  const auto& branches = SeedIds::cafe_branches();
  // Bases and branches are matched by position, so cafe_branches() has to keep the order named
  // above. A branch past the fourth has no base and gets 1.
  for (size_t i = 0; i < branches.size() && i < 4; ++i) {
    if (branches[i] == branch_id) return bases[i] / 69.25;
  }
  return 1.0;
}

// Three pairs of branch and ingredient have set amounts that show a shortage; the rest are drawn.
double report_on_hand(const std::string& branch_id, const ReportIngredient& i) {
  const std::string_view key = i.key;
  // Stock may be below zero, so readers must not take it for an amount that can be divided or
  // valued without a check.
  if (branch_id == SeedIds::maadi() && key == "oat_milk") return -2.0;
  if (branch_id == SeedIds::zamalek() && key == "strawberries") return 0.0;
  // Short but not out: the par for this branch is 40 * 1.27, about 51 litres.
  if (branch_id == SeedIds::new_cairo() && key == "whole_milk") return 31.0;
  // A fresh generator for each branch and ingredient, so the result does not depend on what was
  // asked before. Changing the scope text changes the drawn amounts.
  MockRandom rng = MockRandom::for_scope("reports:stock:" + branch_id + ":" + std::string(key));
  // For draws from 0 up to 1 this is 1.1 to 2.6 times the branch's par, so drawn amounts stay
  // above it. Whole milk in Heliopolis has a par of about 30 litres and lands between 33.0 and
  // 78.1.
  return std::round(i.par * report_branch_scale(branch_id) * (1.1 + 1.5 * rng.next_double()) * 10) / 10;
}

}  // namespace palvo::app::mock
