// The messaging gateway page over the settings demo: refused to anyone but
// platform staff, and for them pairing shows the code to scan, unlinking and
// pausing change the gateway; screenshots in both themes and languages.
#include "whatsapp/whatsapp_model.h"

#include "settings_harness.h"

#include <gtest/gtest.h>

namespace palvo::app::settings {
namespace {

using namespace testing;

// The page opened by platform staff, its first status read.
struct PlatformPage {
  SettingsWorld w{"en", "super_admin"};
  SettingsView view{w};
  WhatsappPageModel* open() {
    w.server->persona = mock::Persona::platform;
    if (!view.open("WhatsappPage", "/settings/whatsapp")) return nullptr;
    view.pump();
    return view.model<WhatsappPageModel>();
  }
};

TEST(WhatsappPage, OnlyPlatformStaffAndTheirActions) {
  {
    SettingsWorld w;
    SettingsView view(w);
    ASSERT_TRUE(view.open("WhatsappPage", "/settings/whatsapp"));
    auto* gateway = view.model<WhatsappPageModel>();
    ASSERT_TRUE(gateway);
    EXPECT_FALSE(gateway->platform());
    EXPECT_FALSE(gateway->hasStatus());
    QQuickItem* refusal = view.find("whatsapp-forbidden");
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->isVisible());
    // The kit's refusal of the person, as every page that refuses them shows it.
    bool kit_refusal = false;
    for (const QMetaObject* m = refusal->metaObject(); m != nullptr; m = m->superClass())
      kit_refusal = kit_refusal || QByteArray(m->className()).startsWith("DashRefusedState");
    EXPECT_TRUE(kit_refusal) << refusal->metaObject()->className();
  }
  PlatformPage page;
  auto* gateway = page.open();
  SettingsView& view = page.view;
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

// A write's answer is the status shown, with no read after it; a QR that is
// not an image carried in a data: URI is no QR (an address is never loaded).
TEST(WhatsappPage, AWritesAnswerIsTheStatusAndOnlyADataUriIsAQr) {
  PlatformPage page;
  auto* gateway = page.open();
  ASSERT_TRUE(gateway);
  const auto reads = [&] { return page.w.requests->count("GET", "/whatsapp/status"); };
  const size_t before = reads();
  gateway->unlink();
  page.view.pump();
  gateway->pair();
  page.view.pump();
  EXPECT_EQ(reads(), before) << "each write answers with the status";
  ASSERT_FALSE(gateway->qrImage().isEmpty());
  for (const char* text : {"https://example.com/qr.png", "data:text/plain,not-a-picture", "data:image/png;base64,%%"}) {
    page.w.server->on("GET", "/whatsapp/status", [text](mock::MockRequest&) {
      mock::Json out = mock::Json::object();
      for (const char* key : {"configured", "reachable", "connected", "has_qr"}) out.add(key, true);
      out.add("session", "main");
      out.add("logged_in", false);
      out.add("qr_image", std::string(text));
      out.add("paused", false);
      out.add("paused_at", mock::Json());
      return mock::MockResponse::ok(out);
    });
    gateway->refresh();
    page.view.pump();
    EXPECT_TRUE(gateway->qrImage().isEmpty()) << text;
    EXPECT_TRUE(page.view.find("whatsapp-not-linked")->isVisible()) << text;
    EXPECT_FALSE(page.view.find("whatsapp-qr")->isVisible()) << text;
  }
}

// The page's controls as a user meets them: unlinking asks first and a "no"
// leaves the phone linked; each change says so in a toast (the pause toast
// tells what the gateway answered); pairing shows the code on white with the
// three numbered steps.
TEST(WhatsappPage, UnlinkingAsksFirstAndEachChangeSaysSo) {
  PlatformPage page;
  auto* gateway = page.open();
  SettingsWorld& w = page.w;
  SettingsView& view = page.view;
  ASSERT_TRUE(gateway && gateway->loggedIn());
  const auto last_notice = [&] { return w.notices->seen.empty() ? QString() : w.notices->seen.back().second; };
  const auto confirm = [&](bool yes) {
    QQuickItem* button = view.find("whatsapp-unlink");
    ASSERT_TRUE(button && button->isVisible());
    QMetaObject::invokeMethod(button, "clicked");
    view.pump();
    auto* dialog = view.root->findChild<QObject*>("whatsapp-unlink-confirm");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("opened").toBool()) << "asked first";
    EXPECT_EQ(dialog->property("title").toString(), "Unlink the WhatsApp account?");
    EXPECT_TRUE(dialog->property("destructive").toBool());
    QMetaObject::invokeMethod(dialog, "finish", Q_ARG(QVariant, yes));
    view.pump();
  };
  confirm(false);
  EXPECT_EQ(w.requests->count("POST", "/whatsapp/logout"), 0u) << "a no sends nothing";
  EXPECT_TRUE(gateway->loggedIn());
  confirm(true);
  EXPECT_EQ(w.requests->count("POST", "/whatsapp/logout"), 1u);
  EXPECT_FALSE(gateway->loggedIn());
  EXPECT_EQ(last_notice(), "The WhatsApp account is unlinked");

  QMetaObject::invokeMethod(view.find("whatsapp-pair"), "clicked");
  view.pump();
  ASSERT_TRUE(view.find("whatsapp-qr")->isVisible());
  EXPECT_FALSE(view.find("whatsapp-not-linked")->isVisible());
  EXPECT_EQ(view.find("whatsapp-qr")->property("label").toString(), "The pairing code to scan");
  for (const char* step : {"whatsapp-step1", "whatsapp-step2", "whatsapp-step3"}) {
    EXPECT_TRUE(view.find(step) && view.find(step)->isVisible()) << step;
  }
  EXPECT_EQ(view.find("whatsapp-status")->property("icon").toString(), "qr-code");

  gateway->setPaused(true);
  view.pump();
  EXPECT_EQ(last_notice(), "Sending is paused");
  gateway->setPaused(false);
  view.pump();
  EXPECT_EQ(last_notice(), "Sending has resumed");
}

// The status is read every 2.5 s while the page is shown, also while the
// window is merely without focus; not while the program is hidden; and at
// once when it comes back after 30 s away, not after 29 s.
TEST(WhatsappPage, PollingStopsOnlyWhileTheProgramIsHidden) {
  PlatformPage page;
  auto* gateway = page.open();
  SettingsWorld& w = page.w;
  SettingsView& view = page.view;
  ASSERT_TRUE(gateway && gateway->hasStatus());
  const auto reads = [&] { return w.requests->count("GET", "/whatsapp/status"); };
  const auto wait = [&](int64_t ms) {
    w.clock.advance(ms);
    view.pump(2);
  };
  size_t before = reads();
  wait(WhatsappPageModel::kPollMs);
  EXPECT_EQ(reads(), before + 1) << "a tick reads";
  EXPECT_FALSE(gateway->loading());
  before = reads();
  gateway->setForeground(false);
  wait(WhatsappPageModel::kPollMs * 4);
  EXPECT_EQ(reads(), before) << "hidden: no reads";
  wait(29000 - WhatsappPageModel::kPollMs * 4);
  gateway->setForeground(true);
  view.pump(2);
  EXPECT_EQ(reads(), before) << "back after 29 s: no read at once";
  wait(WhatsappPageModel::kPollMs);
  EXPECT_EQ(reads(), before + 1) << "the ticks go on";
  before = reads();
  gateway->setForeground(false);
  wait(30000);
  gateway->setForeground(true);
  view.pump(2);
  EXPECT_EQ(reads(), before + 1) << "back after 30 s: read at once";
}

// Holds the reads of the gateway's status while asked to, and fails them
// when told to; everything else goes to the demo at once.
// A tick while a read is still out asks for nothing more, and the refresh
// button is busy meanwhile; a later read that fails keeps the last status on
// screen without an error.
TEST(WhatsappPage, ATickWaitsForTheReadThatIsOutAndAFailedLaterReadKeepsTheStatus) {
  PlatformPage page;
  auto held = std::make_shared<app::testing::HoldingTransport>(page.w.requests);
  page.w.container->override_value(transportProvider, std::shared_ptr<ApiTransport>(held));
  auto* gateway = page.open();
  ASSERT_TRUE(gateway && gateway->hasStatus() && gateway->loggedIn());
  QQuickItem* refresh = page.view.find("whatsapp-refresh");
  ASSERT_TRUE(refresh);
  EXPECT_FALSE(refresh->property("loading").toBool());
  held->hold = [](const ApiRequest& r) { return r.path == "/whatsapp/status"; };
  page.w.clock.advance(WhatsappPageModel::kPollMs);
  page.view.pump(2);
  ASSERT_EQ(held->held.size(), 1u) << "the tick reads";
  EXPECT_TRUE(gateway->loading());
  EXPECT_TRUE(refresh->property("loading").toBool()) << "busy while it reads";
  page.w.clock.advance(WhatsappPageModel::kPollMs * 3);
  page.view.pump(2);
  EXPECT_EQ(held->held.size(), 1u) << "no tick reads while a read is out";
  held->fail(std::make_exception_ptr(ApiException(503, std::nullopt, "Gateway down")));
  page.view.pump(2);
  EXPECT_FALSE(gateway->loading());
  EXPECT_TRUE(gateway->hasStatus());
  EXPECT_TRUE(gateway->loggedIn()) << "the last status stays";
  EXPECT_FALSE(page.view.find("whatsapp-error")->isVisible());
  held->hold = nullptr;
  page.w.clock.advance(WhatsappPageModel::kPollMs);
  page.view.pump(2);
  EXPECT_FALSE(gateway->loading());
  EXPECT_FALSE(refresh->property("loading").toBool());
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
      QMetaObject::invokeMethod(view.find("whatsapp-unlink"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/whatsapp-unlink-" + tag + ".png"));
      view.model<WhatsappPageModel>()->unlink();
      view.pump();
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("whatsapp-unlink-confirm"), "finish", Q_ARG(QVariant, false));
      view.pump();
      view.model<WhatsappPageModel>()->pair();
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/whatsapp-pairing-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings
