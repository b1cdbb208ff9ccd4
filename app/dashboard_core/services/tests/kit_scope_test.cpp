/*
 * Checks that the kit scope takes its language and texts from the translator and its currency from
 * the session, and that its error text hides internal details. Each variant uses its own Harness,
 * since the stored session is given at construction.
 */
#include "palvo/app/services/kit_scope.h"
#include "harness.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

// Knows a single key; other texts fall back to the given wording with placeholders filled.
struct ArabicWords final : Words {
  std::string text(const std::string& key, const std::string& fallback, const Json& args) const override {
    if (key == "errors.unknown") return "خطأ غير متوقع";
    return fill_placeholders(fallback, args);
  }
  bool exists(const std::string& key) const override { return key == "errors.unknown"; }
  std::string language() const override { return "ar"; }
};

TEST(DashKitScope, FollowsTheTranslatorAndTheSessionsCurrency) {
  testing::Harness h(std::nullopt);
  auto sub = h.c.listen(dashKitScopeProvider, [](const DashKitScope&) {});
  h.clock.run_pending();
  EXPECT_EQ(h.c.read(dashKitScopeProvider).currency, "EGP");  // no session
  EXPECT_EQ(h.c.read(dashKitScopeProvider).language, "en");
  EXPECT_EQ(h.c.read(dashKitScopeProvider).text("kit.rows", "{{n}} rows", palvo::json::parse(R"({"n":3})").value()),
            "3 rows");

  h.c.notifier(sessionProvider).sign_in("a@b.co", "pw");
  h.clock.run_pending();
  EXPECT_EQ(h.c.read(dashKitScopeProvider).currency, "EGP");  // the session's own
  auto usd = testing::user("u1");
  usd.currency_code = "USD";
  testing::Harness dollars(usd);
  EXPECT_EQ(dollars.c.read(dashKitScopeProvider).currency, "USD");

  testing::Harness arabic(testing::user("u1"));
  // Replaced before the scope is first read, so the scope is built with these words.
  arabic.c.override_with(wordsProvider, [](Ref&) -> std::shared_ptr<Words> { return std::make_shared<ArabicWords>(); });
  const auto scope = arabic.c.read(dashKitScopeProvider);
  EXPECT_EQ(scope.language, "ar");
  // A service message is shown as it came. An empty one, or an exception of another type, becomes
  // the translated errors.unknown, so internal detail never reaches the user.
  const struct {
    std::exception_ptr error;
    std::string text;
  } cases[] = {
      {std::make_exception_ptr(ApiException(409, "TAKEN", "الاسم مستخدم")), "الاسم مستخدم"},
      {std::make_exception_ptr(ApiException(500, std::nullopt, "")), "خطأ غير متوقع"},
      {std::make_exception_ptr(std::runtime_error("internal detail")), "خطأ غير متوقع"},
  };
  for (const auto& c : cases) EXPECT_EQ(scope.error_text(c.error), c.text);
  sub.cancel();
}

}  // namespace
}  // namespace palvo::app
