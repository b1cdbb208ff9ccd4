// The setup clients against a scripted transport: loyalty, payment methods,
// kitchen routing, delivery settings and zones, QR codes, integration
// credentials and the messaging gateway. What each operation sends, how its
// answers read and how its request records write.

#include "client_cases.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/delivery_api.h"
#include "palvo/api/integrations_api.h"
#include "palvo/api/kitchen_api.h"
#include "palvo/api/loyalty_api.h"
#include "palvo/api/payment_methods_api.h"
#include "palvo/api/qr_api.h"
#include "palvo/api/whatsapp_api.h"
#include "palvo/testing/app/fakes.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <chrono>

namespace palvo::api {
namespace {

using testing::await;
using testing::check_decode_failures;
using testing::check_operations;
using testing::check_written;
using testing::DecodeCase;
using testing::OperationCase;
using testing::parse;
using testing::Result;
using testing::text_of;
using testing::with;
using testing::Written;

// Empty on purpose: the base class supplies transport and api, which the tests below hand to the
// table helpers. GoogleTest builds a fresh fixture object for each TEST_F, so an answer scripted
// in one test cannot leak into the next.
struct SetupClients : testing::ClientTest {};

// 2025-03-01T08:00:00Z and a week later.
const DateTime kSetupFrom = DateTime(std::chrono::seconds(1740816000));
// Seven days of 86400 seconds, so 1741420800, which the query strings below expect as
// 2025-03-08T08:00:00.000Z. The two instants are whole seconds, yet the clients must still write
// the three millisecond digits.
const DateTime kSetupTo = DateTime(std::chrono::seconds(1740816000 + 7 * 86400));

// ---- Loyalty -----------------------------------------------------------------------------------

const std::string kSettings =
    R"({"default_reward_cost":100,"earn_include_tax":false,"earn_on_discounted":true,"earn_piastres_per_point":1000,)"
    R"("enabled":true,"mode":"points","org_id":"o1","program_name":"Beans","require_otp":false})";
// The figures agree with each other: a balance of 120 at 100 points a reward gives one reward
// ready, 20 points of progress and 80 still to go. Keep that relation when changing one of them,
// though the client only decodes the numbers and the tests do not recompute them.
const std::string kMember =
    R"({"balance":120,"can_redeem":true,"enrolled_at":"2025-03-01T08:00:00.000Z","id":"c1","lifetime_points":300,)"
    R"("lifetime_visits":4,"locale":"ar","mode":"points","name":"Mona","next_reward_cost":100,"org_id":"o1",)"
    R"("phone":"+201000000001","points_balance":120,"points_to_next_reward":80,"progress_to_next":20,)"
    R"("rewards_ready":1,"visits_balance":4})";
// Compared as text after a round trip in LoyaltyRecords, so key order and the compact form without
// spaces have to match what to_json writes.
const std::string kLedger =
    R"({"branch_id":"b1","created_at":"2025-03-01T08:00:00.000Z","currency":"points","id":"l1","kind":"earn",)"
    R"("points":12,"source":"sale"})";
const std::string kEarning = R"({"inherited":false,"items":[],"org_id":"o1"})";
// Unlike the earning list above, this one is marked inherited. Both share the same three keys, and
// the empty items list is a valid answer rather than a missing one.
const std::string kRewards = R"({"inherited":true,"items":[],"org_id":"o1"})";
// Leaves out detail and reachable, which LoyaltyRecords relies on to show that absent optional
// keys read as unset and are not written back.
const std::string kProvider = R"({"configured":false,"missing":["APNS_KEY"]})";
// Three copies of the provider text joined at start-up. Namespace-scope objects in one source file
// are initialised from top to bottom, so kProvider has to stay above this line; moved below, it
// would be read before it was constructed.
const std::string kWallet =
    R"({"apns":)" + kProvider + R"(,"apple":)" + kProvider + R"(,"google":)" + kProvider + "}";
const std::string kLiability =
    R"({"currency":"points","members_with_balance":3,"outstanding_points":400,"outstanding_visits":0})";
// Embeds kLiability, so that string must be defined first, for the same reason as with kWallet.
// The nested object is therefore decoded as part of the analytics answer too.
const std::string kAnalytics =
    R"({"earned_points":500,"from":"2025-03-01T08:00:00.000Z","liability":)" + kLiability +
    R"(,"redeemed_points":100,"redeemed_units":1,"redeemed_value_minor":4500,"redemptions":1,"refused_redemptions":0,)"
    R"("to":"2025-03-08T08:00:00.000Z","top_rewards":[]})";
// Rates are fractions, not percentages: 3 active members of 6 give 0.5, and 2 repeat members
// against 1 one-time member give about 0.66. The member counts are whole numbers, and a later case
// changes active_members to 3.5 to see it refused.
const std::string kBehavior =
    R"({"active_member_rate":0.5,"active_members":3,"from":"2025-03-01T08:00:00.000Z","members_ever_redeemed":1,)"
    R"("new_member_share":0.0,"new_members_active":0,"one_time_members":1,"redemption_rate":0.2,"redemption_ratio":0.2,)"
    R"("repeat_members":2,"repeat_visit_rate":0.66,"returning_members_active":3,"to":"2025-03-08T08:00:00.000Z",)"
    R"("total_members":6})";
const std::string kCampaigns =
    R"({"campaigns":[],"from":"2025-03-01T08:00:00.000Z","to":"2025-03-08T08:00:00.000Z"})";
const std::string kTrend =
    R"({"currency":"points","from":"2025-03-01T08:00:00.000Z","points":[],"to":"2025-03-08T08:00:00.000Z"})";
// Has no object key. The tests add one themselves, as null where it must read as unset and as a
// list where it must be refused.
const std::string kDump = R"({"expected_locations":2,"stored_locations":1})";
// The middle step carries a 404 while the report itself arrives as a normal answer, so a failed
// step is data to read and not a failed call. Each body is a JSON string, even where its text
// looks like an object.
const std::string kRefresh =
    R"({"class_locations":2,"object_locations":2,"sent_locations":2,"steps":[{"body":"{}","status":200,"step":"loyaltyClass.patch"},)"
    R"({"body":"nope","status":404,"step":"loyaltyObject.get"},{"body":"{}","status":200,"step":"loyaltyObject.insert"}]})";

// A row holds a label, the scripted answer, the call, the expected method, path, query and body,
// the kind of result and the operation name. Rows with Result::none have an empty answer and an
// empty name. Query order is part of the expectation and differs from argument order:
// list_loyalty_members(0, "b1", "mo", 50) gives branch_id, q, limit, offset. The limit of 0 is
// still sent, because zero is a value and not an unset argument. Ids are escaped in the path, so
// "c/1 x" stays one segment as c%2F1%20x.
TEST_F(SetupClients, LoyaltyOperations) {
  // Read from kSettings and then sent by the save and preview rows, whose expected body is
  // kSettings again. Those rows therefore also check that reading and writing a settings record
  // loses and adds nothing. Their lambdas capture it by reference, so it must outlive the table.
  const auto settings = LoyaltySettings::from_json(parse(kSettings));
  check_operations(
      *transport, api,
      {
          {"settings of the organisation", kSettings, [](auto& a) { await(a.loyalty().get_loyalty_settings()); },
           {"GET", "/loyalty/settings", "", ""}, Result::record, "get_loyalty_settings"},
          {"settings of a branch", kSettings, [](auto& a) { await(a.loyalty().get_loyalty_settings("b1")); },
           {"GET", "/loyalty/settings", "branch_id=b1", ""}, Result::record, "get_loyalty_settings"},
          {"save settings", kSettings, [&](auto& a) { await(a.loyalty().put_loyalty_settings(settings)); },
           {"PUT", "/loyalty/settings", "", kSettings}, Result::record, "put_loyalty_settings"},
          {"branch follows the organisation", "", [](auto& a) { await(a.loyalty().delete_loyalty_settings("b1")); },
           {"DELETE", "/loyalty/settings", "branch_id=b1", ""}, Result::none, ""},
          {"birthday preview", R"({"ar":"x","en":"y"})",
           [&](auto& a) { await(a.loyalty().preview_loyalty_birthday_message(settings)); },
           {"POST", "/loyalty/birthday-preview", "", kSettings}, Result::record, "preview_loyalty_birthday_message"},
          {"earning items", kEarning, [](auto& a) { await(a.loyalty().get_loyalty_earning_items("b1")); },
           {"GET", "/loyalty/earning-items", "branch_id=b1", ""}, Result::record, "get_loyalty_earning_items"},
          {"put earning items", kEarning,
           [](auto& a) { await(a.loyalty().put_loyalty_earning_items({.menu_item_ids = {"m1", "m2"}})); },
           {"PUT", "/loyalty/earning-items", "", R"({"branch_id":null,"menu_item_ids":["m1","m2"]})"}, Result::record,
           "put_loyalty_earning_items"},
          {"reward items", kRewards, [](auto& a) { await(a.loyalty().get_loyalty_reward_items()); },
           {"GET", "/loyalty/reward-items", "", ""}, Result::record, "get_loyalty_reward_items"},
          {"put reward items", kRewards,
           [](auto& a) {
             // The reward's cost_amount is not set and its key is left out of the body. An unset
             // branch_id in the earning items row above behaves differently: it is written as
             // null. The two kinds of unset field must not be merged into one rule.
             await(a.loyalty().put_loyalty_reward_items(
                 {.branch_id = "b1", .items = {{.cost_currency = "points", .menu_item_id = "m1"}}}));
           },
           {"PUT", "/loyalty/reward-items", "",
            R"({"branch_id":"b1","items":[{"cost_currency":"points","menu_item_id":"m1"}]})"},
           Result::record, "put_loyalty_reward_items"},
          {"members, branch and limit", R"({"members":[],"total":0})",
           [](auto& a) { await(a.loyalty().list_loyalty_members(25, "b1")); },
           {"GET", "/loyalty/members", "branch_id=b1&limit=25", ""}, Result::record, "list_loyalty_members"},
          {"members, all four in order", R"({"members":[],"total":0})",
           [](auto& a) { await(a.loyalty().list_loyalty_members(0, "b1", "mo", 50)); },
           {"GET", "/loyalty/members", "branch_id=b1&q=mo&limit=0&offset=50", ""}, Result::record,
           "list_loyalty_members"},
          {"member with an awkward id", R"({"ledger":[],"member":)" + kMember + "}",
           [](auto& a) { await(a.loyalty().get_loyalty_member("c/1 x", "b1")); },
           {"GET", "/loyalty/members/c%2F1%20x", "branch_id=b1", ""}, Result::record, "get_loyalty_member"},
          {"member leaves", "", [](auto& a) { await(a.loyalty().delete_loyalty_member("c1")); },
           {"DELETE", "/loyalty/members/c1", "", ""}, Result::none, ""},
          {"adjust", kMember,
           [](auto& a) {
             // points is signed: the minus has to reach the body as -50, taking points away from
             // the member. The answer is the member record itself, decoded as a MemberView.
             await(a.loyalty().loyalty_adjust({.branch_id = "b1", .customer_id = "c1", .note = "sorry", .points = -50}));
           },
           {"POST", "/loyalty/adjust", "", R"({"branch_id":"b1","customer_id":"c1","note":"sorry","points":-50})"},
           Result::record, "loyalty_adjust"},
          {"google object", kDump, [](auto& a) { await(a.loyalty().get_loyalty_google_object("c1")); },
           {"GET", "/loyalty/members/c1/google-object", "", ""}, Result::record, "get_loyalty_google_object"},
          {"google refresh", kRefresh, [](auto& a) { await(a.loyalty().refresh_loyalty_google_pass("c1")); },
           {"POST", "/loyalty/members/c1/google-refresh", "", ""}, Result::record, "refresh_loyalty_google_pass"},
          {"wallet status", kWallet, [](auto& a) { await(a.loyalty().get_loyalty_wallet_status()); },
           {"GET", "/loyalty/wallet-status", "", ""}, Result::record, "get_loyalty_wallet_status"},
          {"analytics", kAnalytics, [](auto& a) { await(a.loyalty().get_loyalty_analytics("b1")); },
           {"GET", "/loyalty/analytics", "branch_id=b1", ""}, Result::record, "get_loyalty_analytics"},
          {"behaviour", kBehavior, [](auto& a) { await(a.loyalty().get_loyalty_behavior(kSetupFrom, kSetupTo, "b1")); },
           {"GET", "/loyalty/behavior",
            "branch_id=b1&from=2025-03-01T08:00:00.000Z&to=2025-03-08T08:00:00.000Z", ""},
           Result::record, "get_loyalty_behavior"},
          {"campaigns", kCampaigns, [](auto& a) { await(a.loyalty().get_loyalty_campaign_effectiveness(kSetupFrom, kSetupTo)); },
           {"GET", "/loyalty/campaign-effectiveness", "from=2025-03-01T08:00:00.000Z&to=2025-03-08T08:00:00.000Z", ""},
           Result::record, "get_loyalty_campaign_effectiveness"},
          {"liability trend", kTrend, [](auto& a) { await(a.loyalty().get_loyalty_liability_trend(kSetupFrom, kSetupTo)); },
           {"GET", "/loyalty/liability-trend", "from=2025-03-01T08:00:00.000Z&to=2025-03-08T08:00:00.000Z", ""},
           Result::record, "get_loyalty_liability_trend"},
      });
  // A leaving member completes on a JSON answer as on an empty one.
  transport->answer(200, R"({"ok":true})");
  // The table above ran the same delete against an empty body. Here the body is valid JSON that
  // matches no member record, so a client that tried to decode it would throw.
  EXPECT_NO_THROW(await(api.loyalty().delete_loyalty_member("c1")));
}

// Mostly exercises the records directly through from_json and to_json, without a request. Only the
// table at the end goes through the transport, because there the failure has to surface from the
// client call.
TEST_F(SetupClients, LoyaltyRecords) {
  // What the service left out stays out when the record is written back.
  const auto read = LoyaltySettings::from_json(parse(kSettings));
  // Neither balance_cap nor birthday_reward_amount occurs in kSettings. An absent key must read as
  // unset and not as zero, since a cap of 0 would be a different setting.
  EXPECT_FALSE(read.balance_cap.has_value());
  EXPECT_FALSE(read.birthday_reward_amount.has_value());
  // Comparing the whole text catches an unset optional that is written as null, which a check of
  // single fields would miss.
  EXPECT_EQ(text_of(read.to_json()), kSettings);
  // The mode is kept as plain text, so a value that the other fixtures do not use is passed on
  // instead of failing the whole record.
  EXPECT_EQ(LoyaltySettings::from_json(parse(with(kSettings, "mode", R"("stamps")"))).mode, "stamps");

  // A settings record built to be saved names its emptied keys: they travel as null.
  LoyaltySettings save = LoyaltySettings::from_json(parse(kSettings));
  // Both keys are unset in this record, so without being listed here they would be dropped, as the
  // text comparison above shows. Listing them makes the difference between leaving a setting alone
  // and clearing it.
  save.explicit_nulls = {"birthday_reward_amount", "terms_ar"};
  const Json saved = save.to_json();
  // find returns a null pointer for a key that is not there. ASSERT stops the test at this point,
  // since the next line dereferences the result.
  ASSERT_NE(saved.find("birthday_reward_amount"), nullptr);
  EXPECT_TRUE(saved.find("birthday_reward_amount")->is_null());
  EXPECT_TRUE(saved.find("terms_ar")->is_null());

  // A number written with a zero fraction still counts as an integer: 12.0 reads as 12. The
  // failure table below holds the other side of the rule, where 2.5 is refused and not rounded.
  EXPECT_EQ(MemberView::from_json(parse(with(kMember, "points_balance", "12.0"))).points_balance, 12);
  // Both fields get words that kLedger does not use. They have to come through unchanged, so that
  // an entry of an unfamiliar kind does not make a member's ledger unreadable.
  const auto entry = LedgerEntry::from_json(
      parse(with(with(kLedger, "kind", R"("transfer")"), "source", R"("gift")")));
  EXPECT_EQ(entry.kind, "transfer");
  EXPECT_EQ(entry.source, "gift");
  EXPECT_EQ(text_of(LedgerEntry::from_json(parse(kLedger)).to_json()), kLedger);
  // A missing members list reads as an empty page, whereas a missing total is an error, as the
  // "page without total" case below shows. Lists are lenient here and counts are not.
  EXPECT_EQ(MembersPage::from_json(parse(R"({"total":0})")).members.size(), 0u);
  EXPECT_NE(MemberView::from_json(parse(kMember)).to_string().find("+201000000001"), std::string::npos);

  const auto provider = WalletProvider::from_json(parse(kProvider));
  // An unset reachable is distinct from false: it says nothing about the provider, so it must not
  // be given a default. The same holds for detail, and the text comparison two lines on confirms
  // that neither is invented on writing.
  EXPECT_FALSE(provider.detail.has_value());
  EXPECT_FALSE(provider.reachable.has_value());
  EXPECT_EQ(text_of(provider.to_json()), kProvider);
  // With no missing key the list is empty, so callers can loop over it without first testing for
  // presence.
  EXPECT_TRUE(WalletProvider::from_json(parse(R"({"configured":true})")).missing.empty());
  const auto report = GoogleRefreshReport::from_json(parse(kRefresh));
  // Has to be an ASSERT: if fewer steps were decoded, reading steps[1] below would run past the
  // end of the list.
  ASSERT_EQ(report.steps.size(), 3u);
  EXPECT_EQ(report.steps[1].status, 404);
  // For an optional object, an explicit null means the same as an absent key. A value of another
  // type does not: the "object as a list" case below must fail.
  EXPECT_FALSE(GoogleObjectDump::from_json(parse(with(kDump, "object", "null"))).object.has_value());
  // The fixture gives no valued_minor, and the written record must leave the key out altogether,
  // which is why the check is for a null pointer and not for a JSON null.
  EXPECT_EQ(PointsLiability::from_json(parse(kLiability)).to_json().find("valued_minor"), nullptr);
  // Passing nullptr to with takes the key out, while the string "null" sets it to JSON null. This
  // is the absent case, and it reads as an empty trend.
  EXPECT_TRUE(LiabilityTrend::from_json(parse(with(kTrend, "points", nullptr))).points.empty());

  // Covers the writing variants that the operations table does not send: earning items with a
  // branch, where the table has null, and a reward with cost_amount set, where the table leaves it
  // out.
  check_written({
      {"earning items of a branch", PutEarningItems{.branch_id = "b1", .menu_item_ids = {"m1"}}.to_json(),
       R"({"branch_id":"b1","menu_item_ids":["m1"]})"},
      {"reward with a cost",
       RewardItemInput{.cost_amount = 5, .cost_currency = "visits", .menu_item_id = "m1"}.to_json(),
       R"({"cost_amount":5,"cost_currency":"visits","menu_item_id":"m1"})"},
  });

  // A row gives a label, a damaged answer, the call that receives it, the Record.field the error
  // must name and the type it must say was expected. Each answer differs from a good one in one
  // place, so the named field cannot be confused with another fault. Request arguments do not
  // matter here, which is why loyalty_adjust gets an empty record. A list may be absent but not of
  // the wrong type: "many" for the trend points is refused.
  check_decode_failures(
      *transport, api,
      {
          {"no programme name", with(kSettings, "program_name", nullptr),
           [](auto& a) { await(a.loyalty().get_loyalty_settings()); }, "LoyaltySettings.program_name", "a string"},
          {"fractional rate", with(kSettings, "earn_piastres_per_point", "2.5"),
           [](auto& a) { await(a.loyalty().get_loyalty_settings()); }, "LoyaltySettings.earn_piastres_per_point",
           "an integer"},
          {"page without total", R"({"members":[]})",
           [](auto& a) { await(a.loyalty().list_loyalty_members(25)); }, "MembersPage.total", "an integer"},
          {"member without phone", with(kMember, "phone", nullptr),
           [](auto& a) { await(a.loyalty().loyalty_adjust({})); }, "MemberView.phone", "a string"},
          {"half a member", with(kBehavior, "active_members", "3.5"),
           [](auto& a) { await(a.loyalty().get_loyalty_behavior(kSetupFrom, kSetupTo)); }, "LoyaltyBehavior.active_members",
           "an integer"},
          {"trend points as text", with(kTrend, "points", R"("many")"),
           [](auto& a) { await(a.loyalty().get_loyalty_liability_trend(kSetupFrom, kSetupTo)); }, "LiabilityTrend.points",
           "a list"},
          {"object as a list", with(kDump, "object", "[]"),
           [](auto& a) { await(a.loyalty().get_loyalty_google_object("c1")); }, "GoogleObjectDump.object",
           "an object"},
          {"no google provider", with(kWallet, "google", nullptr),
           [](auto& a) { await(a.loyalty().get_loyalty_wallet_status()); }, "WalletStatus.google", "an object"},
      });
}

// ---- Payment methods ---------------------------------------------------------------------------

const std::string kMethod =
    R"({"color":"#0D6273","created_at":"2025-03-01T08:00:00.000Z","icon":"money","id":"pm1","is_active":true,)"
    R"("is_cash":true,"label_translations":{"ar":"نقدي","en":"Cash"},"name":"cash","org_id":"o1",)"
    R"("updated_at":"2025-03-01T08:00:00.000Z","visible_in_integrations":false})";
// Serves both as the answer and as the expected body of the branch list row, so that row checks
// reading and writing against one text.
const std::string kAllow = R"({"payment_method_ids":["pm1"],"restricted":true})";

// Covers the three levels at which methods are allowed: branch, teller and device share one
// request record and differ in their path. An unrestricted list is still sent with an empty
// payment_method_ids and not without the key. The update row sets a colour and nothing else, and
// its body must hold that one key, so that an update does not overwrite fields the caller did not
// mention.
TEST_F(SetupClients, PaymentMethods) {
  check_operations(
      *transport, api,
      {
          {"list", "[" + kMethod + "]", [](auto& a) { await(a.payment_methods().list_payment_methods()); },
           {"GET", "/payment-methods", "", ""}, Result::list, "list_payment_methods"},
          {"create", kMethod,
           [](auto& a) {
             // is_active and visible_in_integrations are left unset and must not appear in the
             // body. is_cash is false but is sent all the same, being one of the five keys the
             // record writes even when untouched.
             await(a.payment_methods().create_payment_method(
                 {.color = "#000000", .icon = "money", .is_cash = false, .label_translations = {{"en", "Gift"}},
                  .name = "gift_card"}));
           },
           {"POST", "/payment-methods", "",
            R"({"color":"#000000","icon":"money","is_cash":false,"label_translations":{"en":"Gift"},"name":"gift_card"})"},
           Result::record, "create_payment_method"},
          {"colour only", kMethod,
           [](auto& a) { await(a.payment_methods().update_payment_method({.color = "#111111"}, "pm 1")); },
           {"PUT", "/payment-methods/pm%201", "", R"({"color":"#111111"})"}, Result::record,
           "update_payment_method"},
          {"activate", kMethod, [](auto& a) { await(a.payment_methods().activate_payment_method("pm1")); },
           {"POST", "/payment-methods/pm1/activate", "", ""}, Result::record, "activate_payment_method"},
          {"deactivate", kMethod, [](auto& a) { await(a.payment_methods().deactivate_payment_method("pm1")); },
           {"POST", "/payment-methods/pm1/deactivate", "", ""}, Result::record, "deactivate_payment_method"},
          {"availability", R"({"branch":)" + kAllow + R"(,"branch_id":"b1","devices":[],"users":[]})",
           [](auto& a) { await(a.payment_methods().get_availability("b1")); },
           {"GET", "/payment-methods/availability", "branch_id=b1", ""}, Result::record, "get_availability"},
          {"branch list", kAllow,
           [](auto& a) {
             // The record comes first and the id second, the same order as in the teller and
             // device calls. The id ends up in the path and is not repeated in the body.
             await(a.payment_methods().put_branch_availability({.payment_method_ids = {"pm1"}, .restricted = true},
                                                               "b1"));
           },
           {"PUT", "/payment-methods/availability/branches/b1", "", kAllow}, Result::record,
           "put_branch_availability"},
          {"teller list", kAllow,
           [](auto& a) { await(a.payment_methods().put_user_availability({.restricted = false}, "u1")); },
           {"PUT", "/payment-methods/availability/users/u1", "", R"({"payment_method_ids":[],"restricted":false})"},
           Result::record, "put_user_availability"},
          {"device list", kAllow,
           [](auto& a) { await(a.payment_methods().put_device_availability({.restricted = false}, "d1")); },
           {"PUT", "/payment-methods/availability/devices/d1", "", R"({"payment_method_ids":[],"restricted":false})"},
           Result::record, "put_device_availability"},
      });
  // Labels pass through as they came: missing is null, a list stays a list.
  const auto no_labels = OrgPaymentMethod::from_json(parse(with(kMethod, "label_translations", nullptr)));
  // The labels are held as raw JSON, so absence shows as a JSON null and not as an unset optional.
  EXPECT_TRUE(no_labels.label_translations.is_null());
  // On writing, the key comes back as null although the answer had none. This differs from
  // optional fields such as those of LoyaltySettings, whose keys stay out.
  EXPECT_TRUE(no_labels.to_json().find("label_translations")->is_null());
  const auto listed = OrgPaymentMethod::from_json(parse(with(kMethod, "label_translations", R"(["x"])")));
  EXPECT_EQ(text_of(listed.label_translations), R"(["x"])");
  // Also guards the text encoding: the Arabic label must be written as the same characters, not as
  // escape sequences, or the comparison fails.
  EXPECT_EQ(text_of(OrgPaymentMethod::from_json(parse(kMethod)).to_json()), kMethod);
  const CreatePaymentMethodRequest full{.is_active = true, .visible_in_integrations = true};
  // Five keys that are written regardless plus the two optional ones set here make seven. The
  // default record on the next line writes just the five: color, icon, is_cash, label_translations
  // and name.
  EXPECT_EQ(full.to_json().members().size(), 7u);
  EXPECT_EQ(CreatePaymentMethodRequest{}.to_json().members().size(), 5u);
  // Labels are strict in a request though loose in an answer: a number as a label throws here,
  // while OrgPaymentMethod above accepts even a list in place of the object.
  EXPECT_THROW(CreatePaymentMethodRequest::from_json(parse(
                   R"({"color":"#0","icon":"i","is_cash":true,"label_translations":{"en":3},"name":"n"})")),
               ApiException);
}

// ---- Kitchen routing ---------------------------------------------------------------------------

const std::string kStation =
    R"({"branch_id":"b1","created_at":"2025-03-01T08:00:00.000Z","id":"s1","is_active":true,"is_default":true,)"
    R"("name":"Bar","name_translations":null,"org_id":"o1","printer_brand":"citizen","printer_port":9100,)"
    R"("sort_order":0,"updated_at":"2025-03-01T08:00:00.000Z"})";

// Items and categories have parallel calls. Setting a route sends the ids in the body, while
// removing one sends them in the query with an empty body. Removing a route thus names the item or
// category but not the station. Setting and removing routes return nothing to decode. The
// automatic mode row sends mode as null, since leaving the key out would not say that a fixed mode
// is to be dropped.
TEST_F(SetupClients, KitchenRouting) {
  check_operations(
      *transport, api,
      {
          {"stations", "[" + kStation + "]", [](auto& a) { await(a.kitchen().list_stations("b1")); },
           {"GET", "/kitchen/stations", "branch_id=b1", ""}, Result::list, "list_stations"},
          {"create without a printer", kStation,
           [](auto& a) {
             // Names the three printer keys so that they travel as null. The rename row that
             // follows sends only the name, and so says nothing about the printer. explicit_nulls
             // comes last because designated initialisers must follow the order of the members.
             await(a.kitchen().create_station(
                 {.branch_id = "b1",
                  .name = "Grill",
                  .explicit_nulls = {"printer_brand", "printer_ip", "printer_port"}}));
           },
           {"POST", "/kitchen/stations", "",
            R"({"branch_id":"b1","name":"Grill","printer_brand":null,"printer_ip":null,"printer_port":null})"},
           Result::record, "create_station"},
          {"rename", kStation, [](auto& a) { await(a.kitchen().update_station({.name = "Hot"}, "s1")); },
           {"PATCH", "/kitchen/stations/s1", "", R"({"name":"Hot"})"}, Result::record, "update_station"},
          {"delete", "", [](auto& a) { await(a.kitchen().delete_station("s1")); },
           {"DELETE", "/kitchen/stations/s1", "", ""}, Result::none, ""},
          {"routes", R"({"categories":[],"items":[]})", [](auto& a) { await(a.kitchen().list_routes("b1")); },
           {"GET", "/kitchen/routes", "branch_id=b1", ""}, Result::record, "list_routes"},
          {"route an item", "",
           [](auto& a) { await(a.kitchen().put_item_route({.branch_id = "b1", .menu_item_id = "m1", .station_id = "s1"})); },
           {"PUT", "/kitchen/routes/item", "", R"({"branch_id":"b1","menu_item_id":"m1","station_id":"s1"})"},
           Result::none, ""},
          {"unroute an item", "", [](auto& a) { await(a.kitchen().delete_item_route("b1", "m1")); },
           {"DELETE", "/kitchen/routes/item", "branch_id=b1&menu_item_id=m1", ""}, Result::none, ""},
          {"route a category", "",
           [](auto& a) {
             // The arguments mirror put_item_route, with category_id in place of menu_item_id. The
             // two go to different paths, so a swapped call shows up in the path as well as in the
             // body.
             await(a.kitchen().put_category_route({.branch_id = "b1", .category_id = "c1", .station_id = "s1"}));
           },
           {"PUT", "/kitchen/routes/category", "", R"({"branch_id":"b1","category_id":"c1","station_id":"s1"})"},
           Result::none, ""},
          {"unroute a category", "", [](auto& a) { await(a.kitchen().delete_category_route("b1", "c1")); },
           {"DELETE", "/kitchen/routes/category", "branch_id=b1&category_id=c1", ""}, Result::none, ""},
          {"mode", R"({"effective":"kds"})", [](auto& a) { await(a.kitchen().get_routing_mode("b1")); },
           {"GET", "/kitchen/routing-mode", "branch_id=b1", ""}, Result::record, "get_routing_mode"},
          {"automatic mode", R"({"effective":"kds"})",
           [](auto& a) { await(a.kitchen().set_routing_mode({.branch_id = "b1", .explicit_nulls = {"mode"}})); },
           {"PUT", "/kitchen/routing-mode", "", R"({"branch_id":"b1","mode":null})"}, Result::record,
           "set_routing_mode"},
      });
  // 9100.0 is taken as port 9100, while 9100.5 in the failure cases below is refused: a fraction
  // of zero loses nothing, any other would have to be rounded.
  const auto station = KitchenStation::from_json(parse(with(kStation, "printer_port", "9100.0")));
  EXPECT_EQ(station.printer_port, 9100);
  // The brand is a type of its own and not a string; wire gives back the text used in JSON. The
  // arrow needs a value to be present, which kStation guarantees.
  EXPECT_EQ(station.printer_brand->wire(), "citizen");
  // The fixture already holds a null here, so this removes the key to show that absent and null
  // read alike.
  EXPECT_TRUE(KitchenStation::from_json(parse(with(kStation, "name_translations", nullptr))).name_translations.is_null());
  // Two forms of "nothing" must survive side by side: name_translations is written as null because
  // the fixture has it so, whereas printer_ip is in neither the fixture nor the result.
  EXPECT_EQ(text_of(KitchenStation::from_json(parse(kStation)).to_json()), kStation);
  // An answer without mode still has an effective value. Callers must read the mode as optional:
  // unset is the reading side of the null sent by the automatic mode row.
  EXPECT_FALSE(RoutingModeResponse::from_json(parse(R"({"effective":"till"})")).mode.has_value());
  // The two cases fail at different depths. A bad port is reported by record and field, but when
  // the whole answer has the wrong shape there is no field to name, so the error carries the
  // operation name list_stations.
  check_decode_failures(*transport, api,
                        {{"half a port", "[" + with(kStation, "printer_port", "9100.5") + "]",
                          [](auto& a) { await(a.kitchen().list_stations("b1")); }, "KitchenStation.printer_port",
                          "an integer"},
                         {"an object for a list", "{}", [](auto& a) { await(a.kitchen().list_stations("b1")); },
                          "list_stations", "a list"}});
}

// ---- Delivery ----------------------------------------------------------------------------------

const std::string kDeliverySettings =
    R"({"branch_id":"b1","in_mall_enabled":true,"in_mall_fee":1000,"in_mall_override":"auto",)"
    R"("in_mall_require_location":false,"otp_required":false,"outside_enabled":false,"outside_override":"auto",)"
    R"("pickup_enabled":true,"pickup_fee":0,"pickup_override":"auto","prep_time_minutes":20,)"
    R"("umbrella_enabled":false,"umbrella_fee":0,"umbrella_override":"auto"})";
const std::string kZone =
    R"({"branch_id":"b1","fee":1500,"id":"z1","is_active":true,"max_road_distance_meters":3000,"name":"Near",)"
    R"("name_translations":{"en":"Near"}})";
// The amounts add up, 10000 plus a delivery fee of 2500 being 12500. The cart is an empty object,
// which is acceptable; null in its place is not, as the failure cases below show.
const std::string kSetupOrder =
    R"({"branch_id":"b1","cart":{},"channel":"outside","created_at":"2025-03-01T08:00:00.000Z","customer_name":"Ali",)"
    R"("customer_phone":"+20100","delivery_fee":2500,"extra_prep_minutes":0,"id":"d1","org_id":"o1",)"
    R"("otp_verified":false,"status":"handed_over","subtotal":10000,"total":12500,"updated_at":"2025-03-01T08:00:00.000Z"})";

// Zone calls need both the zone and its branch, and the place of the branch varies: in the body
// for create and update, in the query for delete. delete_zone takes the branch first and the zone
// second, while update_zone takes the record first and then the zone id. Two plain strings can be
// swapped without a compile error, so the expected path and query are what catches it.
TEST_F(SetupClients, DeliverySettingsZonesAndOrders) {
  check_operations(
      *transport, api,
      {
          {"settings", kDeliverySettings, [](auto& a) { await(a.delivery().get_branch_settings("b1")); },
           {"GET", "/delivery/settings", "branch_id=b1", ""}, Result::record, "get_branch_settings"},
          {"save settings", kDeliverySettings,
           [](auto& a) {
             // Three kinds of field in one request: outside_enabled is set to false and is sent,
             // the pickup fields are unset and stay out, and umbrella_discount_id is listed as an
             // explicit null and is sent as null. Confusing the first two would make it impossible
             // to switch a channel off.
             await(a.delivery().put_branch_settings({.branch_id = "b1",
                                                     .in_mall_enabled = true,
                                                     .in_mall_fee = 1000,
                                                     .outside_enabled = false,
                                                     .prep_time_minutes = 20,
                                                     .explicit_nulls = {"umbrella_discount_id"}}));
           },
           {"PUT", "/delivery/settings", "",
            R"({"branch_id":"b1","in_mall_enabled":true,"in_mall_fee":1000,"outside_enabled":false,)"
            R"("prep_time_minutes":20,"umbrella_discount_id":null})"},
           Result::record, "put_branch_settings"},
          {"zones", "[" + kZone + "]", [](auto& a) { await(a.delivery().list_zones("b1")); },
           {"GET", "/delivery/zones", "branch_id=b1", ""}, Result::list, "list_zones"},
          {"create zone", kZone,
           [](auto& a) {
             // is_active is not given and does not appear in the body. The update below does set
             // it, to false, and must send it.
             await(a.delivery().create_zone({.branch_id = "b1", .fee = 1500, .max_road_distance_meters = 3000, .name = "Near"}));
           },
           {"POST", "/delivery/zones", "",
            R"({"branch_id":"b1","fee":1500,"max_road_distance_meters":3000,"name":"Near"})"},
           Result::record, "create_zone"},
          {"update zone", kZone,
           [](auto& a) {
             // Besides the fields being changed the record carries branch_id, while the zone's own
             // id is passed separately and goes into the path.
             await(a.delivery().update_zone(
                 {.branch_id = "b1", .fee = 2000, .is_active = false, .max_road_distance_meters = 5000, .name = "Far"},
                 "z1"));
           },
           {"PATCH", "/delivery/zones/z1", "",
            R"({"branch_id":"b1","fee":2000,"is_active":false,"max_road_distance_meters":5000,"name":"Far"})"},
           Result::record, "update_zone"},
          {"delete zone", "", [](auto& a) { await(a.delivery().delete_zone("b1", "z1")); },
           {"DELETE", "/delivery/zones/z1", "branch_id=b1", ""}, Result::none, ""},
          {"add-on overrides", "[]",
           [](auto& a) { await(a.delivery().list_channel_addon_overrides("b1", "pickup")); },
           {"GET", "/delivery/channel-addon-overrides", "branch_id=b1&channel=pickup", ""}, Result::list,
           "list_channel_addon_overrides"},
          {"delivery order", kSetupOrder, [](auto& a) { await(a.delivery().get_delivery_order("d1")); },
           {"GET", "/delivery-orders/d1", "", ""}, Result::record, "get_delivery_order"},
      });
  const auto settings = BranchDeliverySettings::from_json(parse(with(kDeliverySettings, "pickup_fee", "1500.0")));
  EXPECT_EQ(settings.pickup_fee, 1500);
  // The fixture lacks auto_reject_minutes, so with adds it here as null, and it reads as unset.
  // The same null for the required pickup_fee is an error in the table below.
  EXPECT_FALSE(BranchDeliverySettings::from_json(parse(with(kDeliverySettings, "auto_reject_minutes", "null")))
                   .auto_reject_minutes.has_value());
  const auto order = DeliveryOrder::from_json(parse(kSetupOrder));
  // The status is compared as plain text, so the service's wording reaches the caller unchanged.
  EXPECT_EQ(order.status, "handed_over");
  EXPECT_EQ(text_of(order.to_json()), kSetupOrder);
  // Strictness by type. Digits in quotes are not converted, so "2500" fails as a fee. An optional
  // field is still checked once present: customer_lat is not in the fixture, yet text in it is
  // refused. A zone's name_translations must be an object, unlike the labels of a payment method,
  // where a list passes.
  check_decode_failures(
      *transport, api,
      {
          {"fee null", with(kDeliverySettings, "pickup_fee", "null"),
           [](auto& a) { await(a.delivery().get_branch_settings("b1")); }, "BranchDeliverySettings.pickup_fee",
           "an integer"},
          {"names as a list", "[" + with(kZone, "name_translations", "[]") + "]",
           [](auto& a) { await(a.delivery().list_zones("b1")); }, "DeliveryZone.name_translations", "an object"},
          {"cart null", with(kSetupOrder, "cart", "null"), [](auto& a) { await(a.delivery().get_delivery_order("d1")); },
           "DeliveryOrder.cart", "an object"},
          {"fee as text", with(kSetupOrder, "delivery_fee", R"("2500")"),
           [](auto& a) { await(a.delivery().get_delivery_order("d1")); }, "DeliveryOrder.delivery_fee", "an integer"},
          {"latitude as text", with(kSetupOrder, "customer_lat", R"("30.1")"),
           [](auto& a) { await(a.delivery().get_delivery_order("d1")); }, "DeliveryOrder.customer_lat", "a number"},
      });
}

// ---- QR codes ----------------------------------------------------------------------------------

const std::string kQr =
    R"({"kind":"org_order","long_url":"https://example.test/o/beans","qr_data_url":"data:image/png;base64,AA==",)"
    R"("short_code":"abc","short_url":"https://example.test/s/abc"})";

// card and dpi go out as given, including card=false. An optional argument that is not passed
// stays out of the query, but an empty string counts as passed: place_name= is sent with nothing
// after it. The order is place_name, floor, unit_number, not alphabetical. Expected queries are
// written unescaped, as in "caption=Table 1", while expected paths are in escaped form, as in
// t%2F1, so keep to that difference when adding rows.
TEST_F(SetupClients, QrCodes) {
  check_operations(
      *transport, api,
      {
          {"org ordering, bare, 150 dpi", kQr, [](auto& a) { await(a.qr().org_qr("o1", false, 150)); },
           {"GET", "/orgs/o1/qr", "card=false&dpi=150", ""}, Result::record, "org_qr"},
          {"org booking", kQr, [](auto& a) { await(a.qr().org_booking_qr("o1", true, 600)); },
           {"GET", "/orgs/o1/booking-qr", "card=true&dpi=600", ""}, Result::record, "org_booking_qr"},
          {"org links", kQr, [](auto& a) { await(a.qr().org_links_qr("o1")); }, {"GET", "/orgs/o1/links-qr", "", ""},
           Result::record, "org_links_qr"},
          {"org loyalty", kQr, [](auto& a) { await(a.qr().org_loyalty_qr("o1")); },
           {"GET", "/orgs/o1/loyalty-qr", "", ""}, Result::record, "org_loyalty_qr"},
          {"branch, place only", kQr, [](auto& a) { await(a.qr().branch_qr("b1", true, 300, "Mall")); },
           {"GET", "/branches/b1/qr", "card=true&dpi=300&place_name=Mall", ""}, Result::record, "branch_qr"},
          {"branch, empty place still sent", kQr,
           [](auto& a) { await(a.qr().branch_qr("b1", true, 300, "", "2", "14")); },
           {"GET", "/branches/b1/qr", "card=true&dpi=300&place_name=&floor=2&unit_number=14", ""}, Result::record,
           "branch_qr"},
          {"branch booking", kQr, [](auto& a) { await(a.qr().branch_booking_qr("b1", false, 600)); },
           {"GET", "/branches/b1/booking-qr", "card=false&dpi=600", ""}, Result::record, "branch_booking_qr"},
          {"branch loyalty", kQr, [](auto& a) { await(a.qr().branch_loyalty_qr("b1")); },
           {"GET", "/branches/b1/loyalty-qr", "", ""}, Result::record, "branch_loyalty_qr"},
          {"table", kQr, [](auto& a) { await(a.qr().table_qr("b1", "t/1", "Table 1")); },
           {"GET", "/branches/b1/tables/t%2F1/qr", "caption=Table 1", ""}, Result::record, "table_qr"},
          {"tables", "[]", [](auto& a) { await(a.qr().list_tables("b1")); }, {"GET", "/branches/b1/tables", "", ""},
           Result::list, "list_tables"},
      });
  // One case stands for the group, because the QR calls above that return a single code decode the
  // same QrResponse record.
  check_decode_failures(*transport, api,
                        {{"no short code", with(kQr, "short_code", nullptr),
                          [](auto& a) { await(a.qr().org_links_qr("o1")); }, "QrResponse.short_code", "a string"}});
}

// ---- Integrations and the messaging gateway ----------------------------------------------------

const std::string kCredential =
    R"({"branch_id":"b1","branch_name":"Zamalek","created_at":"2025-03-01T08:00:00.000Z","id":"k1","name":"BI",)"
    R"("username":"bi_reader"})";
// has_qr is false while logged_in is true, the state of a session already paired. The pair, pause
// and logout rows reuse this answer, so they check the request and the decoding, not a change of
// state.
const std::string kStatus =
    R"({"configured":true,"connected":true,"has_qr":false,"logged_in":true,"paused":false,"reachable":true,)"
    R"("session":"WORKING"})";

// Creating and rotating a credential both answer with the secret, and so decode a different record
// from the list, whose entries have none. Rotation needs nothing but the id in the path and sends
// an empty body. Pausing and resuming are one call: the resume row sends paused as false, which
// must not be dropped as if it were unset.
TEST_F(SetupClients, IntegrationsAndGateway) {
  // The plain credential with one key added. Building it from kCredential keeps the two answers
  // identical but for the secret, which the failure case at the end depends on.
  const std::string with_secret = with(kCredential, "secret", R"("s3cr3t-value")");
  check_operations(
      *transport, api,
      {
          {"credentials", "[" + kCredential + "]", [](auto& a) { await(a.integrations().list_credentials()); },
           {"GET", "/integrations/credentials", "", ""}, Result::list, "list_credentials"},
          {"create", with_secret,
           [](auto& a) {
             // The three fields are the caller's part; id, created_at and branch_name come back in
             // the answer and are not sent.
             await(a.integrations().create_credential({.branch_id = "b1", .name = "BI", .username = "bi_reader"}));
           },
           {"POST", "/integrations/credentials", "", R"({"branch_id":"b1","name":"BI","username":"bi_reader"})"},
           Result::record, "create_credential"},
          {"rotate", with_secret, [](auto& a) { await(a.integrations().rotate_credential("k1")); },
           {"POST", "/integrations/credentials/k1/rotate", "", ""}, Result::record, "rotate_credential"},
          {"revoke", "", [](auto& a) { await(a.integrations().revoke_credential("k1")); },
           {"DELETE", "/integrations/credentials/k1", "", ""}, Result::none, ""},
          {"status", kStatus, [](auto& a) { await(a.whatsapp().whatsapp_status()); },
           {"GET", "/whatsapp/status", "", ""}, Result::record, "whatsapp_status"},
          {"pair", kStatus, [](auto& a) { await(a.whatsapp().whatsapp_pair()); }, {"POST", "/whatsapp/pair", "", ""},
           Result::record, "whatsapp_pair"},
          {"resume", kStatus, [](auto& a) { await(a.whatsapp().whatsapp_pause({.paused = false})); },
           {"POST", "/whatsapp/pause", "", R"({"paused":false})"}, Result::record, "whatsapp_pause"},
          {"log out", kStatus, [](auto& a) { await(a.whatsapp().whatsapp_logout()); },
           {"POST", "/whatsapp/logout", "", ""}, Result::record, "whatsapp_logout"},
      });
  const auto summary = CredentialSummary::from_json(parse(kCredential));
  EXPECT_FALSE(summary.last_used_at.has_value());
  EXPECT_EQ(text_of(summary.to_json()), kCredential);
  // The secret travels in the record's JSON but never in its text form.
  const auto secret = CredentialWithSecret::from_json(parse(with_secret));
  // Callers need the value from the JSON form, so it has to be there in full. The next line
  // searches the text form for the same characters, which is where records tend to end up in logs.
  EXPECT_EQ(secret.to_json().find("secret")->text(), "s3cr3t-value");
  EXPECT_EQ(secret.to_string().find("s3cr3t-value"), std::string::npos);
  // paused_at is not in the fixture and is added as null. It reads as unset, in keeping with
  // paused being false.
  EXPECT_FALSE(WhatsappStatus::from_json(parse(with(kStatus, "paused_at", "null"))).paused_at.has_value());
  // The first answer is a complete CredentialSummary and would decode as one. As the answer to
  // create_credential it must still fail: returning it without the secret would leave the caller
  // believing it had everything. The session name is likewise required, even when the flags beside
  // it are present.
  check_decode_failures(
      *transport, api,
      {{"create without secret", kCredential,
        [](auto& a) { await(a.integrations().create_credential({})); }, "CredentialWithSecret.secret", "a string"},
       {"status without session", with(kStatus, "session", nullptr),
        [](auto& a) { await(a.whatsapp().whatsapp_status()); }, "WhatsappStatus.session", "a string"}});
}

}  // namespace
}  // namespace palvo::api
