// Every text check behind the sign-in, customer, employee, supplier and
// settings forms takes 100,000 characters of what a person can paste and
// answers at once: a check that backtracked by recursion (std::regex) ran out
// of stack on a 31,000-character e-mail and took the program down.

#include "employees/employee_fields.h"
#include "loyalty/loyalty_program.h"
#include "payments/pm_data.h"
#include "setup/team_setup.h"
#include "shared/stock_rules.h"
#include "sign_in_model.h"

#include "palvo/app/format/zone.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/team/team_text.h"
#include "palvo/numbers.h"
#include "palvo/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace palvo::app {
namespace {

constexpr size_t kLong = 100000;

TEST(LongText, EveryFormCheckAnswersAHundredThousandCharactersAtOnce) {
  const std::string letters(kLong, 'a');
  const std::string digits(kLong, '7');
  const std::vector<std::string> pasted = {
      letters + "@b.c",                         // the shape of an address, far too long for one
      std::string(kLong, '@'),                  //
      digits,                                   // a "number" no count holds
      "+20" + digits,                           // a "phone"
      digits + "." + digits,                    // a "decimal"
      "-" + digits + "e" + digits,              // an "exponent"
      std::string(kLong, ' ') + "1.5",          // blanks before a number
      digits + ":" + digits,                    // a "time"
      std::string(kLong, '{') + "{x}}",         // template braces
      "geo:" + digits + "," + digits,           // a "pin"
      "https://maps.example/?q=" + std::string(kLong, '-'),
  };
  struct Check {
    const char* form;
    std::function<void(const std::string&)> run;
  };
  const std::vector<Check> checks = {
      {"sign-in e-mail",
       [](const std::string& t) { EXPECT_EQ(shell::validate_email(t).key, "auth.errors.invalidEmail"); }},
      {"sign-in password", [](const std::string& t) { EXPECT_TRUE(shell::validate_password(t).empty()); }},
      {"customer phone", [](const std::string& t) { EXPECT_FALSE(sell::is_valid_phone(t)); }},
      {"customer phone shown", [](const std::string& t) { (void)sell::format_phone_display(t); }},
      {"employee phone", [](const std::string& t) { EXPECT_TRUE(team::phone_problem(t).has_value()); }},
      {"employee salary", [](const std::string& t) { (void)team::pay_piastres(t); }},
      {"employee digits", [](const std::string& t) { EXPECT_EQ(team::latin_digits(t).size(), t.size()); }},
      {"team setup pin", [](const std::string& t) { EXPECT_FALSE(team::parse_pin(t).pin.has_value()); }},
      {"supplier e-mail", [](const std::string& t) { (void)palvo::text::is_email_shape(t); }},
      {"stock quantity", [](const std::string& t) { (void)inventory::parse_decimal(t, true); }},
      {"stock count", [](const std::string& t) { (void)inventory::parse_count(t); }},
      {"stock cost", [](const std::string& t) { (void)inventory::pounds_to_piastres(t); }},
      {"settings payment method id", [](const std::string& t) { (void)settings::pm_identifier_valid(t); }},
      {"settings loyalty programme",
       [](const std::string& t) {
         settings::ProgramValues v;
         for (const char* key : {"program_name", "earn_egp_per_point", "default_reward_cost", "balance_cap",
                                 "max_rewards_per_order", "birthday_reward_amount", "winback_reward_amount"})
           v = v.set(key, t);
         v = v.set("balance_cap_enabled", true);
         (void)settings::validate_program(v);
       }},
      {"a date or time from a field", [](const std::string& t) { EXPECT_EQ(parse_js_date(LooseValue(t)), std::nullopt); }},
      {"decimal text", [](const std::string& t) { (void)palvo::numbers::read_real(t); }},
  };
  for (const auto& c : checks)
    for (const auto& t : pasted) {
      SCOPED_TRACE(std::string(c.form) + " on " + t.substr(0, 24) + "…");
      c.run(t);
    }
  // What each answers for the pasted address and number.
  EXPECT_TRUE(palvo::text::is_email_shape(pasted[0]));  // the shape holds; the sign-in's cap refuses it
  EXPECT_EQ(team::pay_piastres(digits), std::nullopt);
  EXPECT_EQ(inventory::parse_decimal(digits, true), std::nullopt);
  EXPECT_EQ(inventory::pounds_to_piastres(digits), std::nullopt);
  EXPECT_EQ(palvo::numbers::read_real(digits), std::nullopt);
  EXPECT_EQ(palvo::numbers::read_real(std::string(kLong, '0') + "1.5"), 1.5);
}

}  // namespace
}  // namespace palvo::app
