// The rules the report pages share: names in the reader's language, channel
// and payment labels, business dates as query parameters and as shown, and
// the period line under a page's title.
#include "shared/report_helpers.h"
#include "shared/report_period.h"
#include "reports_world.h"

#include <gtest/gtest.h>

#include <set>

namespace palvo::app::reports {
namespace {

using testing::ReportsWorld;

Json report_json(const char* text) { return json::parse(text).value(); }

TEST(ReportHelpers, ANameIsArabicOnlyWhenAnArabicTextIsThere) {
  struct Case {
    const char* translations;
    const char* language;
    const char* expected;
  };
  for (const Case& c : {Case{R"({"ar":"كرواسون"})", "ar", "كرواسون"}, Case{R"({"ar":"كرواسون"})", "en", "Croissant"},
                        Case{R"({"ar":""})", "ar", "Croissant"}, Case{R"("كرواسون")", "ar", "Croissant"},
                        Case{R"({"ar":7})", "ar", "Croissant"}, Case{R"(null)", "ar", "Croissant"}}) {
    EXPECT_EQ(translated_name("Croissant", report_json(c.translations), c.language), c.expected) << c.translations;
  }
}

TEST(ReportHelpers, ChannelAndPaymentLabelsFallBackToTheirCodes) {
  const std::set<std::string> known = {"orders.dineIn", "orders.delivery", "payments.card"};
  std::vector<std::string> asked;
  const ReportWords words{[&](const std::string& k) {
                            asked.push_back(k);
                            return known.count(k) > 0;
                          },
                          [](const std::string& k) { return "<" + k + ">"; }};
  EXPECT_EQ(channel_label(words, "dine_in"), "<orders.dineIn>");
  EXPECT_EQ(channel_label(words, "delivery"), "<orders.delivery>");
  EXPECT_EQ(channel_label(words, "drone"), "drone");
  EXPECT_EQ(asked.back(), "orders.drone");
  EXPECT_EQ(payment_method_label(words, "card"), "<payments.card>");
  EXPECT_EQ(payment_method_label(words, "barter"), "barter");
}

TEST(ReportHelpers, BusinessDatesFollowTheFormatsTimeZone) {
  const auto rules = app::testing::native_rules();
  const DashFormat cairo(rules, "en", "Africa/Cairo");
  const DashFormat utc(rules, "en", "UTC");
  // 22:30 UTC is already the next day in Cairo.
  EXPECT_EQ(local_date_param(cairo, "2024-03-05T22:30:00.000Z"), "2024-03-06");
  EXPECT_EQ(local_date_param(utc, "2024-03-05T22:30:00.000Z"), "2024-03-05");
  // A zone the rules do not know reads as Cairo.
  EXPECT_EQ(local_date_param(DashFormat(rules, "en", "Nowhere/Atlantis"), "2024-03-05T22:30:00.000Z"), "2024-03-06");
  EXPECT_THROW(local_date_param(cairo, "yesterday"), std::invalid_argument);

  EXPECT_EQ(fmt_business_date(cairo, "2024-03-05"), cairo.fmt_date(LooseValue(std::string("2024-03-05T10:00:00.000Z"))));
  EXPECT_TRUE(fmt_business_date(cairo, "2024-03-05").find("2024") != std::string::npos);
  for (const char* bad : {"2024-3-5", "2024-03-05T10:00:00Z", "", "05/03/2024"})
    EXPECT_EQ(fmt_business_date(cairo, bad), "—") << bad;
}

TEST(ReportHelpers, ThePeriodLineNamesThePresetNotItsDates) {
  ReportsWorld w;
  ReportPeriodModel model;
  model.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(model.label(), "Last 30 days");
  w.container->notifier(scopeProvider).set_custom_range("2026-09-01T00:00:00.000Z", "2026-09-10T00:00:00.000Z");
  w.clock.run_pending();
  EXPECT_EQ(model.label(), "Custom");
  const ReportWords none{[](const std::string&) { return false; }, [](const std::string& k) { return k; }};
  EXPECT_EQ(period_preset_label(none, "today"), "Today");
  EXPECT_EQ(period_preset_label(none, "monthToDate"), "Month to date");
}

// What a screen reader is handed of a text: every mark that steers its
// direction on screen left out, every other character kept as it stands (the
// joiners letters are made with, Arabic, a byte that starts no character).
TEST(ReportHelpers, AReaderIsHandedATextWithoutItsDirectionMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"Revenue EGP 1,200", "Revenue EGP 1,200"},
      {"\u2066EGP 1,200\u2069", "EGP 1,200"},
      {"\u2067\u0663 \u0633\u2069 \u2068x\u2069", "\u0663 \u0633 x"},
      {"\u200E+20 100\u200F\u061C", "+20 100"},
      {"\u202Aabc\u202C \u202Edef\u202C", "abc def"},
      {"\u0642\u0647\u0648\u0629 \u200D\U0001F600", "\u0642\u0647\u0648\u0629 \u200D\U0001F600"},
      {"a\xFF" "b\xE2\x81", "a\xFF" "b\xE2\x81"},
      {"", ""},
  };
  for (const auto& [text, said] : cases) EXPECT_EQ(reader_words(text), said) << text;
}

}  // namespace
}  // namespace palvo::app::reports
