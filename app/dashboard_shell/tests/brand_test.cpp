// The brand panel and the credit link: the product site's address, the
// public brand read (credit only for an organisation that shows its own
// brand; a failure or no organisation shows none), the panel's sizes on wide
// and narrower windows, and the orbit that stands still with reduced motion.
#include "public_brand.h"
#include "shell_world.h"

#include "palvo/app/design/theme.h"
#include "palvo/app/design/typography.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/providers.h"
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_shell.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrlQuery>

namespace palvo::app::shell {
namespace {

using testing::World;

// The table covers a plain tag, a tag with a region and a language without a site of its own:
// "ar-EG" must land on "/ar/" like "ar", and "fr" must fall back to "/en/".
TEST(BrandSite, AddressFollowsTheLanguageAndCarriesTheTrackingQuery) {
  struct Case {
    const char* language;
    const char* path;
  } cases[] = {{"ar", "/ar/"}, {"ar-EG", "/ar/"}, {"en", "/en/"}, {"fr", "/en/"}};
  for (const auto& c : cases) {
    const QUrl url(QString::fromStdString(palvo_site_href(c.language, "dashboard")));
    EXPECT_EQ(url.scheme(), "https") << c.language;
    EXPECT_EQ(url.path(), c.path) << c.language;
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItemValue("utm_source"), "dashboard");
    EXPECT_EQ(q.queryItemValue("utm_medium"), "powered_by");
    EXPECT_EQ(q.queryItemValue("utm_campaign"), "dashboard");
  }
  // A campaign cannot add query parameters of its own.
  const QUrlQuery q(QUrl(QString::fromStdString(palvo_site_href("en", "a&utm_source=evil"))));
  // If the ampersand in the campaign were not percent-encoded, the address would hold a second
  // utm_source and the campaign would end at "a".
  EXPECT_EQ(q.queryItemValue("utm_source"), "dashboard");
  // Full decoding is needed for the comparison, because the default form leaves an encoded
  // ampersand as %26.
  EXPECT_EQ(q.queryItemValue("utm_campaign", QUrl::FullyDecoded), "a&utm_source=evil");
}

// The two bodies differ only in custom_branding, so a different outcome between the first two
// cases can come from that flag alone.
const char* brand_json(bool custom) {
  return custom ? R"({"accent_color":"#000","background_color":"#fff","custom_branding":true,"foreground_color":"#000",
                     "logo_is_mark":false,"name":"Cafe","org_id":"org-1"})"
                : R"({"accent_color":"#000","background_color":"#fff","custom_branding":false,"foreground_color":"#000",
                     "logo_is_mark":false,"name":"Cafe","org_id":"org-1"})";
}

// The failing case sets custom to true, but its answers carry an empty object, so that flag plays
// no part there. What it checks is that a failed read ends the loading state and leaves the credit
// off.
TEST(PublicBrandRead, CreditOnlyForAnOrganisationShowingItsOwnBrand) {
  struct Case {
    const char* name;
    int status;
    bool custom;
    bool credit;
  } cases[] = {{"custom brand", 200, true, true}, {"product brand", 200, false, false}, {"read fails", 500, true, false}};
  for (const auto& c : cases) {
    World w(app::testing::user("u1"), false);
    // The failure is registered three times so that repeated attempts meet it too; one answer is
    // enough for a read that succeeds.
    if (c.status == 200)
      w.core->answer_on("/public/orgs/brand", 200, brand_json(c.custom));
    else
      for (int i = 0; i < 3; ++i) w.core->answer_on("/public/orgs/brand", c.status, "{}");
    std::vector<std::string> opened;
    // Replaces the real opener with one that records the address and reports success at once, so
    // no browser is started. It is in place before the brand is attached and openSite() is called.
    w.c.override_value(linkOpenerProvider, LinkOpener([&opened](const std::string& uri) {
                         opened.push_back(uri);
                         return Future<Done>::ready(Done{});
                       }));
    PublicBrand brand;
    brand.attach(w.container);
    w.clock.run_pending();
    w.clock.advance(30'000);  // past any retry
    EXPECT_EQ(brand.customBranding(), c.credit) << c.name;
    EXPECT_FALSE(brand.loading()) << c.name;  // answered or failed, the wait is over
    // The loop keeps the last matching request, so after retries the query checked is that of the
    // final attempt. The pointer refers into the sent list and is valid only while that list does
    // not grow.
    const ApiRequest* read = nullptr;
    for (const auto& r : w.core->sent)
      if (r.path == "/public/orgs/brand") read = &r;
    ASSERT_NE(read, nullptr) << c.name;
    ASSERT_TRUE(read->query.find("org_id"));
    EXPECT_EQ(read->query.find("org_id")->front(), "org-1");
    EXPECT_TRUE(brand.openSite());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  }
  // Signed out: no organisation, no read, no credit.
  World none(std::nullopt, false);
  PublicBrand brand;
  brand.attach(none.container);
  none.clock.run_pending();
  EXPECT_FALSE(brand.customBranding());
  EXPECT_FALSE(brand.loading());
  // Checks every recorded request rather than the count, so other reads made while signed out do
  // not fail the test.
  for (const auto& r : none.core->sent) EXPECT_NE(r.path, "/public/orgs/brand");
}

// The brand panel beside an empty half, as the sign-in page shows it. The
// tests set the motion themselves.
class PanelView : public app::testing::PageView {
 public:
  // The callback keeps a reference to the World and runs its pending work, so the World must
  // outlive the view. The tests declare the World first for that reason: locals are destroyed in
  // reverse order.
  explicit PanelView(World& w)
      : PageView(w.container, [&w] { w.clock.run_pending(); },
                 {palvo::qml::register_palvo_app_scaffold, palvo::qml::register_palvo_design_system,
                  palvo::qml::register_palvo_dashboard_kit, palvo::qml::register_palvo_dashboard_shell},
                 false) {}
  // The panel takes 55 percent of the window, rounded: a width of 1280 gives 704, and 1100 gives
  // 605. The sizes tested below are chosen by the window's width, not by this one.
  QQuickItem* load(int width, int height) {
    return PageView::load(surface("import Palvo.Shell",
                                  "DashBrandPanel { anchors { top: parent.top; bottom: parent.bottom; left: "
                                  "parent.left } width: Math.round(parent.width * 0.55) }"),
                          width, height, 5);
  }
  QQuickItem* find(const char* name) const { return PageView::find(QString::fromLatin1(name)); }
};

// The widths 1279 and 1280 stand on either side of the step: one pixel more raises the padding
// from 48 to 64 and the heading from 36 to 48. The case at 1100 shows that the smaller sizes hold
// further below it.
TEST(BrandPanel, SizesFollowTheWindowAndTheOrbitStandsStillWithReducedMotion) {
  struct Case {
    int width;
    double pad, heading;
  } cases[] = {{1100, 48, 36}, {1279, 48, 36}, {1280, 64, 48}};
  for (const auto& c : cases) {
    World w(std::nullopt, false);
    PanelView view(w);
    // Set before loading, so the orbit is created with motion already off and the position read
    // later is not taken in mid-movement.
    view.theme()->setReducedMotion(true);
    ASSERT_TRUE(view.load(c.width, 900));
    QQuickItem* panel = view.find("brandPanel");
    ASSERT_TRUE(panel);
    EXPECT_DOUBLE_EQ(panel->property("pad").toDouble(), c.pad) << c.width;
    QQuickItem* welcome = view.find("brandWelcome");
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->property("font").value<QFont>().pixelSize(), c.heading) << c.width;
    // The orbit is a square no larger than 448 nor half the window's height.
    QQuickItem* square = view.find("orbitSquare");
    ASSERT_TRUE(square);
    // The window is 900 high, so half of it is 450 and the 448 limit is the tighter of the two.
    EXPECT_LE(square->width(), 448);
    EXPECT_LE(square->width(), 450);
    EXPECT_DOUBLE_EQ(square->width(), square->height());
    QQuickItem* pill = view.find("orbit-till");
    ASSERT_TRUE(pill);
    const QPointF before = pill->position();
    // The condition is never true, so this waits out the full 200 ms and gives an animation the
    // time to show itself. Comparing positions without the wait would prove nothing.
    palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(pill->position(), before) << "reduced motion: the orbit stands still";
  }
  // With motion allowed the bodies move along their rings.
  World w(std::nullopt, false);
  PanelView view(w);
  view.theme()->setReducedMotion(false);
  ASSERT_TRUE(view.load(1280, 900));
  QQuickItem* orbit = view.find("brandOrbit");
  ASSERT_TRUE(orbit);
  const double turn = orbit->property("turn").toDouble();
  palvo::testing::wait_until([] { return false; }, std::chrono::milliseconds(400));
  // The comparison is strict: an orbit that had not started would leave turn at its first value
  // and fail. This half guards against the reduced-motion check passing merely because nothing
  // ever moves.
  EXPECT_GT(orbit->property("turn").toDouble(), turn);
}

// Writes one picture for each pair of theme and language, four in all, for people to look at. The
// test fails only if the panel does not load or a file cannot be saved; the pictures are not
// compared with anything.
TEST(BrandPanel, ScreenshotsInBothThemesAndLanguages) {
  const QString dir = QStringLiteral(PALVO_SHELL_SHOTS);
  QDir().mkpath(dir);
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      World w(std::nullopt, false);
      // The strings are read from the asset files so that the pictures show real wording. Both
      // they and the language are set, and the pending work is run, before the view is built.
      w.c.override_value(stringsProvider, std::shared_ptr<const Strings>(load_dash_strings(
                                              qt_asset_reader(), {{"overview",
                                                                   {"packages/dashboard_overview/assets/i18n/en.json",
                                                                    "packages/dashboard_overview/assets/i18n/ar.json"}}})));
      w.c.notifier(localeProvider).set(lang);
      w.clock.run_pending();
      PanelView view(w);
      view.theme()->setReducedMotion(true);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      ASSERT_TRUE(view.load(1280, 860));
      // The tag keeps the four files apart: dark with Arabic gives "brand-panel-dark-ar.png".
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(dir + "/brand-panel-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::shell
