#include "palvo/core/core_context.h"
#include "palvo/store/store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace palvo {
namespace {

std::shared_ptr<store::Store> memory_store() {
  auto s = store::Store::open("");
  EXPECT_TRUE(s.ok());
  return s.value();
}

TEST(CoreContext, StoredScopeIsReadBackOrIgnoredWhenUnreadable) {
  struct Case {
    const char* stored;
    std::optional<ActiveScopeView> want;
  } cases[] = {
      {R"({"org_id":"o","branch_id":null})", ActiveScopeView{"o", std::nullopt}},
      {R"(["o","b"])", ActiveScopeView{"o", "b"}},
      {R"([])", ActiveScopeView{}},
      {R"({"org_id":7})", std::nullopt},
      {R"(["o","b","c"])", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& c : cases) {
    auto store = memory_store();
    ASSERT_TRUE(store->kv_put("dashboard:active_scope", c.stored).ok());
    Diagnostics diagnostics;
    CoreContext context(store, diagnostics, "en");
    context.load_active_scope();
    EXPECT_EQ(context.active_scope(), c.want) << c.stored;
  }
}

TEST(CoreContext, ScopeSurvivesANewContextUntilCleared) {
  auto store = memory_store();
  Diagnostics diagnostics;
  {
    CoreContext context(store, diagnostics, "en");
    context.set_active_scope("o", "b");
  }
  CoreContext context(store, diagnostics, "en");
  EXPECT_FALSE(context.active_scope().has_value());  // nothing read until asked
  context.load_active_scope();
  EXPECT_EQ(context.active_scope(), (ActiveScopeView{"o", "b"}));
  context.clear_active_scope();
  EXPECT_FALSE(context.active_scope().has_value());
  EXPECT_FALSE(store->kv_get("dashboard:active_scope").value().has_value());
}

TEST(CoreContext, EffectiveScopeNeedsASessionAndAnOrganisation) {
  Diagnostics diagnostics;
  CoreContext context(memory_store(), diagnostics, "en");
  EXPECT_EQ(context.effective_scope(std::nullopt).error().to_string(), "auth required: not signed in");
  EXPECT_EQ(context.effective_scope(ActiveScopeView{}).error().to_string(),
            "invalid: org_id: no organization selected");
  context.set_active_scope(std::nullopt, "x");
  auto r = context.effective_scope(ActiveScopeView{"s", "b"});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->org_id, "s");
  EXPECT_EQ(r->branch_id, "x");
}

TEST(CoreContext, LocaleAndClock) {
  auto store = memory_store();
  ASSERT_TRUE(store->kv_put("clock_skew_secs", "-30").ok());
  Diagnostics diagnostics;
  CoreContext context(store, diagnostics, "ar-EG");
  EXPECT_TRUE(context.is_rtl());
  context.set_locale("en");
  EXPECT_FALSE(context.is_rtl());
  EXPECT_EQ(context.locale(), "en");

  EXPECT_EQ(context.clock_skew(), 0);
  context.load_clock_skew();
  EXPECT_EQ(context.clock_skew(), -30);
  // The HTTP client moves the same cell.
  context.clock_skew_cell()->store(3600);
  auto ahead = context.corrected_now() - std::chrono::system_clock::now();
  EXPECT_GT(ahead, std::chrono::minutes(59));
  EXPECT_LT(ahead, std::chrono::minutes(61));
}

TEST(CoreContext, MissingBranchZoneFallsBackAndSaysSoOnce) {
  Diagnostics diagnostics;
  CoreContext context(memory_store(), diagnostics, "en");
  using namespace std::chrono;
  auto t = sys_days{} + days(19737) + hours(21) + minutes(59);
  // Cairo (the fallback) is UTC+2 in January: 21:59 and 22:01 UTC fall on two days.
  EXPECT_TRUE(context.crosses_branch_day(t, t + minutes(2)));
  EXPECT_FALSE(context.crosses_branch_day(t, std::nullopt));
  auto notes = diagnostics.snapshot();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].message, "no cached branch timezone; using Africa/Cairo");
}

// Scope and locale are each replaced as a whole: a reader running beside
// writers sees one of the written values, never half of one.
TEST(CoreContext, ReadersNeverSeeAHalfWrittenScopeOrLocale) {
  Diagnostics diagnostics;
  CoreContext context(memory_store(), diagnostics, "en");
  context.set_active_scope("org-0", "branch-0");
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; !stop.load(); ++i) {
        std::string n = std::to_string(w * 1000 + i % 1000);
        context.set_active_scope("org-" + n, "branch-" + n);
        context.set_locale(i % 2 ? "ar-EG-" + n : "en-GB-" + n);
      }
    });
  }
  int torn = 0;
  for (int i = 0; i < 5000; ++i) {
    auto scope = context.active_scope();
    if (!scope || !scope->org_id || !scope->branch_id || scope->org_id->substr(4) != scope->branch_id->substr(7)) {
      ++torn;
    }
    std::string locale = context.locale();
    if (locale != "en" && !locale.starts_with("ar-EG-") && !locale.starts_with("en-GB-")) ++torn;
  }
  stop.store(true);
  for (auto& t : writers) t.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace palvo
