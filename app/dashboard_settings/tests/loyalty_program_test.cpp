// The loyalty programme's form rules as tables: settings to form values and
// back, hidden fields, validation, and a save that sends no message for a
// gift switched off.
#include "loyalty/loyalty_program.h"

#include "loyalty/loyalty_members_model.h"

#include <gtest/gtest.h>

namespace palvo::app::settings {
namespace {

// The starting point of the programme tests: each changes one or a few form values from here and
// checks the result. The expectations lean on these numbers, such as 150 piastres shown as "1.5"
// and a birthday amount of 0 shown as empty, so a change here has to be followed through the tests
// below. The initialisers must stay in the order the struct declares its members.
api::LoyaltySettings loaded() {
  return {.birthday_enabled = true,
          .birthday_message = "Happy birthday {name}",
          .birthday_reward_amount = 0,
          .default_reward_cost = 100,
          .earn_include_tax = false,
          .earn_on_discounted = true,
          .earn_piastres_per_point = 150,
          .enabled = true,
          .geofenced_branches = 3,
          .mode = "points",
          .org_id = "o1",
          .program_name = "Beans",
          .require_otp = false,
          .terms_ar = "شروط"};
}

TEST(LoyaltyProgram, FromTheWire) {
  // A pound is 100 piastres. Trailing zeros are dropped, so 150 gives "1.5" and not "1.50", while
  // 5 keeps its leading zero as "0.05".
  EXPECT_EQ(piastres_as_pounds(150), "1.5");
  EXPECT_EQ(piastres_as_pounds(100), "1");
  EXPECT_EQ(piastres_as_pounds(5), "0.05");
  const ProgramValues v = program_from_wire(loaded());
  EXPECT_EQ(v.text("earn_egp_per_point"), "1.5");
  EXPECT_EQ(v.text("birthday_reward_amount"), "");  // a stored 0 is no gift
  EXPECT_EQ(v.text("default_reward_cost"), "100");
  // loaded() never sets this one; it still reads as a plain false.
  EXPECT_FALSE(v.flag("stamp_per_line_item"));
  // Pins how many values the form holds; adding or dropping a form field means changing this
  // count.
  EXPECT_EQ(v.values().size(), 22u);
  // Two separate conversions of equal settings compare equal, so equality goes by content.
  EXPECT_EQ(program_from_wire(loaded()), v);
}

TEST(LoyaltyProgram, Validation) {
  struct Case {
    const char* key;
    const char* text;
    const char* error;  // nullptr: valid
  };
  // The earn rate is accepted from 0.01 to 1000000, both included. The reward cost is judged by
  // the number it reads as, so "1.5E1" passes as 15 while "2.5e0" fails as 2.5. The cap on rewards
  // per order is stricter about writing: spaces around the digits pass, but a plus or an exponent
  // does not, and it stops at the 32-bit maximum, 2147483647.
  const Case cases[] = {
      {"earn_egp_per_point", "0.009", "loyalty.errors.earnRate"},
      {"earn_egp_per_point", "0.01", nullptr},
      {"earn_egp_per_point", "1000000", nullptr},
      {"earn_egp_per_point", "1000000.01", "loyalty.errors.earnRate"},
      {"earn_egp_per_point", "", "loyalty.errors.earnRate"},
      {"earn_egp_per_point", "1e1", nullptr},
      {"earn_egp_per_point", "1.5E-1", nullptr},
      {"earn_egp_per_point", "1e7", "loyalty.errors.earnRate"},
      {"default_reward_cost", "0", "loyalty.errors.positiveInt"},
      {"default_reward_cost", "2.5", "loyalty.errors.positiveInt"},
      {"default_reward_cost", "three", "loyalty.errors.positiveInt"},
      {"default_reward_cost", "3.0", nullptr},
      // A real written with an exponent, or a plus, is the number it reads as.
      {"default_reward_cost", "1e3", nullptr},
      {"default_reward_cost", " 1.5E1 ", nullptr},
      {"default_reward_cost", "+7", nullptr},
      {"default_reward_cost", "2.5e0", "loyalty.errors.positiveInt"},
      {"default_reward_cost", "-1e3", "loyalty.errors.positiveInt"},
      {"default_reward_cost", "1e", "loyalty.errors.positiveInt"},
      // A whole number past what the service's integer holds.
      {"default_reward_cost", "1e20", "loyalty.errors.costTooLarge"},
      {"default_reward_cost", "9223372036854775807", nullptr},
      {"default_reward_cost", "9223372036854775808", "loyalty.errors.costTooLarge"},
      {"default_reward_cost", "1e18", nullptr},
      {"max_rewards_per_order", " 7 ", nullptr},
      {"max_rewards_per_order", "2147483647", nullptr},
      {"max_rewards_per_order", "2147483648", "loyalty.errors.optionalPositiveInt"},
      {"max_rewards_per_order", "+5", "loyalty.errors.optionalPositiveInt"},
      {"max_rewards_per_order", "1e3", "loyalty.errors.optionalPositiveInt"},
      {"max_rewards_per_order", "0", "loyalty.errors.optionalPositiveInt"},
      {"program_name", "   ", "loyalty.errors.nameRequired"},
  };
  for (const auto& c : cases) {
    // set() hands back a changed copy, so every case starts from fresh settings and differs from
    // them in one field only.
    const auto errors = validate_program(program_from_wire(loaded()).set(c.key, std::string(c.text)));
    const auto it = errors.find(c.key);
    if (c.error) {
      // An assertion and not an expectation, because the next line dereferences the iterator.
      ASSERT_NE(it, errors.end()) << c.key << "=" << c.text;
      EXPECT_EQ(it->second, c.error) << c.key << "=" << c.text;
    } else {
      EXPECT_EQ(it, errors.end()) << c.key << "=" << c.text;
    }
  }
  // A rate left invalid before switching to stamps is not held against the user.
  const ProgramValues visits = program_from_wire(loaded()).set("earn_egp_per_point", std::string("x")).set("mode", std::string("visits"));
  // The programme now counts visits, so the rate "x" is a hidden field, and taking the visible
  // values first is what keeps it out of validation.
  const ProgramValues visible = program_visible_values(visits, loaded());
  EXPECT_TRUE(validate_program(visible).empty());
  // What is sent is the rate as loaded, 150, and nothing made from "x".
  EXPECT_EQ(program_to_wire(visible, std::nullopt, "o1", loaded()).earn_piastres_per_point, 150);
  // A hidden cap never counts.
  const ProgramValues cap = program_from_wire(loaded()).set("balance_cap", std::string("nope"));
  EXPECT_TRUE(validate_program(program_visible_values(cap, loaded())).empty());
}

TEST(LoyaltyProgram, ToTheWire) {
  const ProgramValues v = program_from_wire(loaded());
  // 0.125 pounds is 12.5 piastres, and the half rounds up to 13.
  EXPECT_EQ(program_to_wire(v.set("earn_egp_per_point", std::string("0.125")), std::nullopt, "o1", loaded())
                .earn_piastres_per_point,
            13);
  // 1.005 has no exact double: times 100 it comes to just under 100.5, so it rounds to 100 where
  // exact decimals would give 101.
  EXPECT_EQ(program_to_wire(v.set("earn_egp_per_point", std::string("1.005")), std::nullopt, "o1", loaded())
                .earn_piastres_per_point,
            100);
  const ProgramValues exponents =
      v.set("default_reward_cost", std::string(" 1e3 ")).set("earn_egp_per_point", std::string("1.5e0"));
  EXPECT_EQ(program_to_wire(exponents, std::nullopt, "o1", loaded()).default_reward_cost, 1000);
  // A cost past a double's exact integers goes as typed, not as the nearest double.
  const ProgramValues exact = v.set("default_reward_cost", std::string("9007199254740993"));
  // This is 2^53 + 1. Passing through a double would turn it into 9007199254740992.
  EXPECT_EQ(program_to_wire(exact, std::nullopt, "o1", loaded()).default_reward_cost, 9007199254740993LL);
  EXPECT_EQ(program_to_wire(exponents, std::nullopt, "o1", loaded()).earn_piastres_per_point, 150);
  // The second argument ends up as the body's branch_id, though the loaded settings name no
  // branch.
  const api::LoyaltySettings body = program_to_wire(v, std::string("b1"), "o1", loaded());
  const Json json = body.to_json();
  EXPECT_EQ(json.members().size(), 28u);  // every key, null where the form has nothing
  // The stored 0 became an empty text in the form, and that goes back as null, not as 0.
  EXPECT_TRUE(json.find("birthday_reward_amount")->is_null());
  EXPECT_EQ(body.terms_ar, "شروط");  // not edited here: sent back as loaded
  EXPECT_EQ(body.geofenced_branches, 3);
  EXPECT_EQ(body.branch_id, "b1");
  // The text is read as a number first, so "4.0" is 4. Zero gives no value, just as a fraction
  // does.
  EXPECT_EQ(int_or_null("4.0"), 4);
  EXPECT_EQ(int_or_null("0"), std::nullopt);
  EXPECT_EQ(int_or_null("2.5"), std::nullopt);
}

// A gift switched off travels without its message and amount (null, not left
// out); switched on, its texts go as typed and an empty one as null.
TEST(LoyaltyProgram, AGiftSwitchedOffSendsNoMessage) {
  struct Case {
    const char* name;
    bool birthday, winback;
  };
  // The texts are the same in all three cases and only the switches differ; turning on one gift at
  // a time shows that neither switch affects the other's fields.
  for (const Case& k : {Case{"both off", false, false}, Case{"birthday on", true, false}, Case{"win-back on", false, true}}) {
    const ProgramValues v = program_from_wire(loaded())
                                .set("birthday_enabled", k.birthday)
                                .set("birthday_message_ar", std::string(""))
                                .set("birthday_reward_amount", std::string("2"))
                                .set("winback_enabled", k.winback)
                                .set("winback_message", std::string("We miss you"))
                                .set("winback_reward_amount", std::string("3"));
    // Visible values first, then the body: the test covers the two calls together.
    const api::LoyaltySettings body = program_to_wire(program_visible_values(v, loaded()), std::nullopt, "o1", loaded());
    const Json json = body.to_json();
    EXPECT_EQ(body.birthday_message, k.birthday ? std::optional<std::string>("Happy birthday {name}") : std::nullopt)
        << k.name;
    EXPECT_EQ(body.birthday_reward_amount, k.birthday ? std::optional<int64_t>(2) : std::nullopt) << k.name;
    EXPECT_EQ(body.winback_message, k.winback ? std::optional<std::string>("We miss you") : std::nullopt) << k.name;
    EXPECT_EQ(body.winback_reward_amount, k.winback ? std::optional<int64_t>(3) : std::nullopt) << k.name;
    for (const char* key : {"birthday_message", "birthday_message_ar", "winback_message"}) {
      // A null pointer here would mean the key was left out, which is different from a key written
      // with a null value.
      ASSERT_NE(json.find(key), nullptr) << k.name << ": " << key << " is written";
      // rfind with position 0 tests for a prefix, which picks the switch the key belongs to.
      const bool on = std::string(key).rfind("birthday", 0) == 0 ? k.birthday : k.winback;
      // The Arabic birthday message is null in every case: either its gift is off, or it is on and
      // the text is empty.
      EXPECT_EQ(json.find(key)->is_null(), !on || std::string(key) == "birthday_message_ar") << k.name << ": " << key;
    }
  }
}

TEST(LoyaltyProgram, Inheritance) {
  api::LoyaltySettings org = loaded();
  // Settings count as inherited when a branch is asked for and the row that came back names no
  // branch. Asking for the organisation itself is never inheritance.
  EXPECT_FALSE(settings_inherited(org, std::nullopt));
  EXPECT_TRUE(settings_inherited(org, std::string("b1")));
  org.branch_id = "b1";
  EXPECT_FALSE(settings_inherited(org, std::string("b1")));
}

}  // namespace
// A movement's colour family and label, first match winning; amounts with their sign.
TEST(LoyaltyLedger, TonesLabelsAndAmounts) {
  // The order of the rules shows where two could apply: a reversed manual redemption is a
  // reversal, not manual, and a birthday earn is a gift, not a plain earn. Refunds and voids get a
  // label that also depends on which kind was reversed.
  const struct {
    const char* kind;
    const char* source;
    const char* tone;
    const char* label;
  } cases[] = {
      {"earn", "sale", "earn", "loyalty.ledger.sale"},
      {"redeem", "redemption", "spend", "loyalty.ledger.redemption"},
      {"redeem", "manual", "manual", "loyalty.ledger.manual"},
      {"reverse_redeem", "manual", "reversal", "loyalty.ledger.reversal"},
      {"earn", "birthday", "gift", "loyalty.ledger.birthday"},
      {"earn", "winback", "gift", "loyalty.ledger.winback"},
      {"reverse_earn", "refund", "reversal", "loyalty.ledger.refundEarn"},
      {"reverse_redeem", "refund", "reversal", "loyalty.ledger.refundRedeem"},
      {"reverse_adjust", "void", "reversal", "loyalty.ledger.voidAdjust"},
      {"reverse_earn", "void", "reversal", "loyalty.ledger.voidEarn"},
      {"bonus", "promo", "earn", ""},  // an unknown source shows the raw kind
  };
  for (const auto& c : cases) {
    api::LedgerEntry e;
    e.kind = c.kind;
    e.source = c.source;
    EXPECT_EQ(ledger_tone(e), c.tone) << c.kind << " " << c.source;
    EXPECT_EQ(ledger_label_key(e), c.label) << c.kind << " " << c.source;
  }
  EXPECT_EQ(signed_amount(0), "0");
  EXPECT_EQ(signed_amount(12), "+12");
  // The sign is the true minus, U+2212, not the keyboard hyphen. The escape takes exactly four hex
  // digits, so the 15 after it is the amount.
  EXPECT_EQ(signed_amount(-15), "\u221215");
}

}  // namespace palvo::app::settings
