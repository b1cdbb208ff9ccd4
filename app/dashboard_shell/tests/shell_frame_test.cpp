// The frame's own model logic: the settings rail, the bottom shortcuts as the
// shell model hands them to the phone bar, the avatar's letters and the custom
// period's days.

#include "palvo/app/services/scope.h"
#include "palvo/app/shell/nav.h"
#include "palvo/app/shell/scope_pickers.h"
#include "shell_model.h"
#include "shell_world.h"

#include "palvo/api/authz_api.h"
#include "palvo/testing/app/service_records.h"

#include <gtest/gtest.h>

namespace palvo::app::shell {
namespace {

using app::testing::user;
using testing::World;

// Only the capability list is filled in and every other field of the record keeps its default, so
// the result is an ordinary user's rights. The platform case below takes its rights from
// Authz::platform_permissions() instead.
Authz with_caps(std::vector<std::string> caps) {
  MyAuthz r;
  r.capabilities = std::move(caps);
  return Authz::from(r);
}

// Flattens each visible group to one string, its label key and then its paths in order, so a
// single comparison checks grouping, order and content. A group left without entries would come
// out as a bare "label:" and fail the comparison.
std::vector<std::string> rail(const Authz& authz) {
  std::vector<std::string> out;
  for (const auto& g : visible_settings(authz)) {
    std::string s = g.label_key + ":";
    for (const auto& l : g.leaves) s += " " + l.path;
    out.push_back(s);
  }
  return out;
}

// Each case gives the complete expected rail, so an entry shown by mistake fails as surely as a
// missing one. With no capabilities two of the six groups remain, and the other four must vanish
// along with their headings.
TEST(SettingsRail, ShowsWhatTheCapabilitiesAllowAndDropsEmptyGroups) {
  size_t entries = 0;
  for (const auto& g : settings_nav_groups()) entries += g.leaves.size();
  // These totals tie the table to the platform case below, which lists every entry: 3 + 4 + 1 + 2
  // + 2 + 2 = 14 over six groups. A new settings entry has to change both the count and that case.
  EXPECT_EQ(settings_nav_groups().size(), 6u);
  EXPECT_EQ(entries, 14u);
  struct Case {
    const char* what;
    Authz authz;
    std::vector<std::string> rail;
  } cases[] = {
      {"no capabilities: no links page, whose settings are the business's to read",
       with_caps({}),
       {"settings.groupThisApp: /settings /settings/brand", "settings.groupChannels: /settings/qr"}},
      {"any one capability of an entry is enough",
       with_caps({"loyalty.members.list", "menu.combos.edit"}),
       {"settings.groupThisApp: /settings /settings/brand",
        "settings.groupChannels: /settings/loyalty /settings/qr", "settings.groupMenu: /settings/combos"}},
      {"the business's settings read",
       with_caps({"org.settings.read"}),
       {"settings.groupThisApp: /settings /settings/brand /settings/links", "settings.groupChannels: /settings/qr",
        "settings.groupMenu: /settings/combos", "settings.groupTakingMoney: /settings/staff-pool"}},
      {"kitchen and system",
       with_caps({"kitchen.stations.edit", "integrations.read"}),
       {"settings.groupThisApp: /settings /settings/brand", "settings.groupChannels: /settings/qr",
        "settings.groupKitchen: /settings/kitchen-stations /settings/kitchen-routing",
        "settings.groupSystem: /settings/integrations"}},
      {"platform users see everything, WhatsApp included",
       Authz::platform_permissions(),
       {"settings.groupThisApp: /settings /settings/brand /settings/links",
        "settings.groupChannels: /settings/delivery /settings/bookings /settings/loyalty /settings/qr",
        "settings.groupMenu: /settings/combos", "settings.groupTakingMoney: /settings/payment-methods /settings/staff-pool",
        "settings.groupKitchen: /settings/kitchen-stations /settings/kitchen-routing",
        "settings.groupSystem: /settings/integrations /settings/whatsapp"}},
  };
  for (const auto& c : cases) EXPECT_EQ(rail(c.authz), c.rail) << c.what;
  // A non-platform user with every capability still misses the platform-only entry.
  const Authz all = with_caps({"delivery.settings.read", "bookings.edit", "loyalty.use", "org.settings.read",
                               "payment_methods.edit", "kitchen.stations.edit", "integrations.read"});
  // The system group comes last, and here it holds the integrations page alone, where the platform
  // case has /settings/whatsapp after it.
  EXPECT_EQ(rail(all).back(), "settings.groupSystem: /settings/integrations");
}

// A day must be written in full as YYYY-MM-DD and exist in the calendar: "2026-3-01" fails on its
// form, "2026-04-31" on its day. One bad end refuses the whole pair, while equal days make a valid
// run of one day.
TEST(CustomPeriod, TakesOnlyRealDatesAndPutsTheEarlierDayFirst) {
  struct Case {
    const char* first;
    const char* last;
    std::optional<std::pair<CalendarDate, CalendarDate>> days;
  } cases[] = {
      {"2026-03-01", "2026-03-05", std::make_pair(CalendarDate{2026, 3, 1}, CalendarDate{2026, 3, 5})},
      {"2026-03-05", "2026-03-01", std::make_pair(CalendarDate{2026, 3, 1}, CalendarDate{2026, 3, 5})},
      {"2025-12-31", "2026-01-01", std::make_pair(CalendarDate{2025, 12, 31}, CalendarDate{2026, 1, 1})},
      {"2024-02-29", "2024-02-29", std::make_pair(CalendarDate{2024, 2, 29}, CalendarDate{2024, 2, 29})},
      {"2026-02-29", "2026-03-01", std::nullopt},  // not a leap year
      {"2026-04-31", "2026-05-01", std::nullopt},
      {"2026-3-01", "2026-03-05", std::nullopt},
      {"2026-03-01T00:00", "2026-03-05", std::nullopt},
      {"", "2026-03-05", std::nullopt},
      {"2026-03-01", "abcd-ef-gh", std::nullopt},
      {"2026-13-01", "2026-03-05", std::nullopt},
      {"2026-00-10", "2026-03-05", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(custom_days_of(c.first, c.last), c.days) << c.first << " / " << c.last;
  // The way back to text pads month and day to two digits, giving the form that custom_days_of
  // accepts.
  EXPECT_EQ(ymd_text({2026, 3, 1}), "2026-03-01");
}

TEST(ShellFrameModel, ACustomRunOfDaysCoversWholeCairoDaysAndBadDaysChangeNothing) {
  World w(user("u1"), false);
  // 2026-03-10 12:00 UTC.
  w.clock.set_now(1773144000000);
  ShellModel shell;
  shell.attach(w.container);
  w.clock.run_pending();
  EXPECT_EQ(shell.today(), "2026-03-10");
  EXPECT_EQ(shell.periodTo(), "2026-03-10");  // the default: the last 30 days
  // Both ends count towards the 30 days: 9 to 28 February is 20 days, and 1 to 10 March is 10
  // more.
  EXPECT_EQ(shell.periodFrom(), "2026-02-09");
  // The second day is valid here, so the refusal comes from 30 February alone. The two reads of
  // the scope below confirm that the default preset survived both refusals.
  EXPECT_FALSE(shell.chooseDays("2026-02-30", "2026-03-01"));
  EXPECT_FALSE(shell.chooseDays("", ""));
  EXPECT_EQ(w.c.read(scopeProvider).preset, "last30Days");
  EXPECT_FALSE(w.c.read(scopeProvider).custom);
  // Given in reverse on purpose: the scope and the period read below must have 1 March first.
  EXPECT_TRUE(shell.chooseDays("2026-03-05", "2026-03-01"));
  w.clock.run_pending();
  const ScopeState scope = w.c.read(scopeProvider);
  EXPECT_EQ(scope.preset, "custom");
  // Has to stop the test on failure, since the lines below dereference the optional.
  ASSERT_TRUE(scope.custom);
  // Cairo is two hours ahead in March.
  EXPECT_EQ(scope.custom->first, "2026-02-28T22:00:00.000Z");
  // The end is the last millisecond of 5 March in Cairo, 23:59:59.999 less two hours, so the last
  // day is covered whole.
  EXPECT_EQ(scope.custom->second, "2026-03-05T21:59:59.999Z");
  // Read back as the Cairo day: the stored UTC start falls on 28 February, and cutting the date
  // out of that text would show the wrong day.
  EXPECT_EQ(shell.periodFrom(), "2026-03-01");
  EXPECT_EQ(shell.periodTo(), "2026-03-05");
  EXPECT_EQ(shell.preset(), "custom");
}

// Leading and repeated spaces make no empty words, and a third word is ignored. The Arabic name
// checks that whole characters are taken, not bytes of their UTF-8 form.
TEST(ShellFrameModel, TheAvatarShowsTheFirstLettersOfTheFirstTwoWords) {
  const std::pair<const char*, const char*> names[] = {
      {"  green   valley  cafe ", "GV"},
      {"Mona", "M"},
      {"منى علي حسن", "مع"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& [name, letters] : names) {
    auto session = user("u1");
    session.user.name = name;
    // A fresh world and model for each name, so no letters carry over from the case before.
    World w(session, false);
    ShellModel shell;
    shell.attach(w.container);
    w.clock.run_pending();
    EXPECT_EQ(shell.userInitials(), QString::fromUtf8(letters)) << name;
  }
  // With no session there is no name to read, and the letters must be empty.
  World signed_out(std::nullopt, false);
  ShellModel shell;
  shell.attach(signed_out.container);
  signed_out.clock.run_pending();
  EXPECT_EQ(shell.userInitials(), "");
}

// The right to read the orders alone offers the operations report, the
// reports' shortcut leading there.
TEST(ShellFrameModel, BottomShortcutsFollowTheLocationAndThePermissions) {
  World w(user("u1"), false);
  // Prepared before the shell attaches, so that the permissions are there when the shortcuts are
  // first read.
  w.core->answer_on("/authz/me", 200,
                    app::testing::full_record<api::MyAuthz>(R"({"capabilities":["orders.read"],"user_id":"u1"})"));
  ShellModel shell;
  shell.attach(w.container);
  w.clock.run_pending();
  // Lists the shortcuts' ids in order with "*" after an active one, so one comparison checks which
  // are offered, their order and which is selected.
  auto ids = [&] {
    std::vector<std::string> out;
    for (const auto& v : shell.bottomShortcuts()) {
      const auto m = v.toMap();
      out.push_back(m.value("id").toString().toStdString() + (m.value("active").toBool() ? "*" : ""));
    }
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<std::string>{"home*", "orders", "reports"}));
  EXPECT_EQ(shell.bottomShortcuts()[2].toMap().value("path").toString(), "/reports/operations");
  // The shortcut itself leads to /reports/operations, yet another page under /reports must select
  // it too.
  shell.navigate("/reports/financial");
  w.clock.run_pending();
  EXPECT_EQ(ids(), (std::vector<std::string>{"home", "orders", "reports*"}));
  // A single order's page counts as part of the orders. Home loses its mark although "/" begins
  // every path, so home cannot be matched as a plain prefix.
  shell.navigate("/orders/o-1");
  w.clock.run_pending();
  EXPECT_EQ(ids(), (std::vector<std::string>{"home", "orders*", "reports"}));
  // Nothing matches a settings page: the phone bar's "more" is the selected one.
  shell.navigate("/settings");
  w.clock.run_pending();
  EXPECT_EQ(ids(), (std::vector<std::string>{"home", "orders", "reports"}));
}

}  // namespace
}  // namespace palvo::app::shell
