// The messaging gateway page over the settings demo: refused to anyone but
// platform staff, and for them pairing shows the code to scan, unlinking and
// pausing change the gateway; screenshots in both themes and languages.
#include "whatsapp/whatsapp_model.h"

#include "settings_harness.h"

#include <gtest/gtest.h>

namespace palvo::app::settings {
namespace {

using namespace testing;

TEST(WhatsappPage, OnlyPlatformStaffAndTheirActions) {
  {
    SettingsWorld w;
    SettingsView view(w);
    ASSERT_TRUE(view.open("WhatsappPage", "/settings/whatsapp"));
    auto* gateway = view.model<WhatsappPageModel>();
    ASSERT_TRUE(gateway);
    EXPECT_FALSE(gateway->platform());
    EXPECT_FALSE(gateway->hasStatus());
    EXPECT_TRUE(view.find("whatsapp-forbidden")->isVisible());
  }
  SettingsWorld w("en", "super_admin");
  w.server->persona = mock::Persona::platform;
  SettingsView view(w);
  ASSERT_TRUE(view.open("WhatsappPage", "/settings/whatsapp"));
  view.pump();
  auto* gateway = view.model<WhatsappPageModel>();
  ASSERT_TRUE(gateway);
  ASSERT_TRUE(gateway->platform());
  ASSERT_TRUE(gateway->hasStatus());
  EXPECT_TRUE(gateway->loggedIn());
  gateway->unlink();
  view.pump();
  EXPECT_FALSE(gateway->loggedIn());
  EXPECT_TRUE(gateway->qrImage().isEmpty());
  gateway->pair();
  view.pump();
  EXPECT_TRUE(gateway->qrImage().startsWith("data:image/png;base64,"));
  EXPECT_TRUE(view.find("whatsapp-qr")->isVisible());
  gateway->setPaused(true);
  view.pump();
  EXPECT_TRUE(gateway->paused());
  EXPECT_FALSE(gateway->pausing());
}

TEST(WhatsappPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SettingsWorld w(lang, "super_admin");
      w.server->persona = mock::Persona::platform;
      SettingsView view(w);
      ASSERT_TRUE(view.open("WhatsappPage", "/settings/whatsapp", 1280, 1000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/whatsapp-" + tag + ".png"));
      view.model<WhatsappPageModel>()->unlink();
      view.pump();
      view.model<WhatsappPageModel>()->pair();
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/whatsapp-pairing-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings
