// The settings pages loaded offscreen over the demo: the frame's rail marks the
// open page, the brand page shows the seeded organisation, uploads only what
// is a picture and saves its social links, and screenshots of the appearance
// and brand pages are saved in both themes and languages for a person to look at.
#include "appearance/appearance_model.h"
#include "brand/brand_page_model.h"
#include "links/links_page_model.h"
#include "qr/qr_models.h"
#include "loyalty/loyalty_program_model.h"
#include "loyalty/loyalty_members_model.h"
#include "loyalty/loyalty_rewards_model.h"
#include "loyalty/loyalty_overview_model.h"
#include "palvo/api/loyalty_demo.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/loading.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/scaffold/leave_guards.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/settings/setup_mocks.h"
#include <QAccessible>
#include <QQmlEngine>
#include "palvo/qml_register/palvo_app_scaffold.h"
#include "palvo/qml_register/palvo_dashboard_kit.h"
#include "palvo/qml_register/palvo_dashboard_settings.h"
#include "palvo/qml_register/palvo_design_system.h"
#include "palvo/testing/app/fakes.h"
#include "palvo/testing/app/page_view.h"
#include "palvo/testing/app/reader_list.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/wait.h"
#include "palvo/app/services/area_openers.h"
#include "settings_harness.h"
#include "palvo/app/services/realtime.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QPointer>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <set>
#include <QTest>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

namespace palvo::app::settings {
namespace {

using namespace testing;

TEST(SettingsPages, TheRailMarksTheOpenPageAndNavigates) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("BrandPage", "/settings/brand/"));
  auto* brand = view.find("rail-/settings/brand");
  auto* appearance = view.find("rail-/settings");
  ASSERT_TRUE(brand && appearance);
  EXPECT_TRUE(brand->property("selected").toBool());
  EXPECT_FALSE(appearance->property("selected").toBool());
  QMetaObject::invokeMethod(appearance, "clicked");
  view.pump();
  EXPECT_TRUE(appearance->property("selected").toBool());
  EXPECT_FALSE(brand->property("selected").toBool());
  // The next settings page shows the same rail, marked for itself.
  QQuickItem* rail = view.find("settingsRail");
  ASSERT_TRUE(view.open("LinksPage", "/settings/links"));
  EXPECT_EQ(view.find("settingsRail"), rail);
  ASSERT_TRUE(view.find("rail-/settings/links") && view.find("rail-/settings"));
  EXPECT_TRUE(view.find("rail-/settings/links")->property("selected").toBool());
  EXPECT_FALSE(view.find("rail-/settings")->property("selected").toBool());
  // A narrow window has the picker instead of the rail.
  ASSERT_TRUE(view.open("BrandPage", "/settings/brand", 900));
  EXPECT_FALSE(view.find("settingsRail")->isVisible());
  EXPECT_TRUE(view.find("settingsPicker")->isVisible());
}

// The settings pages lay out by the window's width, not by the room the
// shell's navigation leaves them: a page narrower than its window still takes
// the layout its window calls for.
TEST(SettingsPages, LayOutByTheWindowNotThePage) {
  const struct {
    const char* page;
    const char* path;
    int window;
    int width;  // the page's own width
    const char* item;
    const char* property;
    QVariant expected;
  } cases[] = {
      {"BrandPage", "/settings/brand", 1024, 780, "settingsRail", "visible", true},
      {"BrandPage", "/settings/brand", 1023, 1023, "settingsRail", "visible", false},
      {"BrandPage", "/settings/brand", 700, 500, "settingsPicker", "width", 320.0},
      {"LinksPage", "/settings/links", 1280, 1000, "page", "beside", true},
      {"LinksPage", "/settings/links", 1279, 1279, "page", "beside", false},
      {"DeliverySettingsPage", "/settings/delivery", 700, 560, "page", "wideForm", true},
      {"DeliverySettingsPage", "/settings/delivery", 639, 639, "page", "wideForm", false},
  };
  for (const auto& c : cases) {
    SettingsWorld w;
    SettingsView view(w);
    const QByteArray body =
        QString("Item { anchors.fill: parent; %1 %2 { objectName: \"page\"; width: %3; height: parent.height; shell: fakeShell } }")
            .arg(QString(kFakeShell).arg(c.path), c.page)
            .arg(c.width)
            .toUtf8();
    ASSERT_TRUE(view.load_qml(
        app::testing::PageView::surface("import Palvo.Kit\nimport Palvo.Settings", QByteArray("DashOverlayMirroring {} ") + body),
        c.window, 1000, 6))
        << c.page;
    QQuickItem* item = view.find(c.item);
    ASSERT_TRUE(item) << c.page << " " << c.item;
    EXPECT_EQ(item->property(c.property), c.expected) << c.page << " in a window " << c.window << " wide";
  }
}

// The rail and the picker take their words from the text tables only, in the
// language chosen: nothing of the shell's English table defaults shows.
TEST(SettingsPages, TheRailAndThePickerSpeakTheChosenLanguage) {
  struct Case {
    const char* lang;
    const char* group;
    const char* entry;
  };
  for (const Case& c : {Case{"en", "THIS APP", "Brand"}, Case{"ar", "هذا التطبيق", "العلامة التجارية"}}) {
    SCOPED_TRACE(c.lang);
    SettingsWorld w(c.lang);
    SettingsView view(w);
    ASSERT_TRUE(view.open("BrandPage", "/settings/brand"));
    auto* rail = view.find("settingsRail");
    ASSERT_TRUE(rail);
    QStringList texts;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      const QVariant t = item->property("text");
      if (t.isValid() && !t.toString().isEmpty()) texts << t.toString();
      for (const auto children = item->childItems(); QQuickItem* child : children) walk(child);
    };
    walk(rail);
    EXPECT_TRUE(texts.contains(QString::fromUtf8(c.group))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8(c.entry))) << texts.join(" | ").toStdString();
    ASSERT_TRUE(view.open("BrandPage", "/settings/brand", 900));
    const QVariantList options = view.find("settingsPicker")->property("options").toList();
    ASSERT_FALSE(options.isEmpty());
    EXPECT_EQ(options[1].toMap().value("label").toString(), QString::fromUtf8(c.entry));
  }
}

TEST(SettingsPages, BrandPageUploadsOnlyPicturesAndSavesSocialLinks) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("BrandPage", "/settings/brand"));
  auto* model = view.model<BrandPageModel>();
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->hasBrand());

  // What only looks like a picture by its name is refused before anything is sent.
  auto stored_logo = [&] { return mock::text_of(w.db->table("orgs").get(mock::SeedIds::cafe_org()), "logo_url"); };
  const auto before = stored_logo();
  for (const char* bytes : {"%PDF-1.7", "<svg xmlns='http://www.w3.org/2000/svg'><g></svg>", "GIF8"}) {
    EXPECT_FALSE(model->upload_picture("logo", "logo.png", bytes)) << bytes;
    EXPECT_EQ(model->logoError(), "uploader.notAnImage") << bytes;
  }
  EXPECT_EQ(stored_logo(), before);
  EXPECT_FALSE(model->upload_picture("logo", "big.png", std::string(BrandPageModel::kMaxPictureBytes + 1, 'x')));
  EXPECT_EQ(model->logoError(), "uploader.tooLarge");

  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
  EXPECT_TRUE(model->upload_picture("logo", "../../etc/logo.PNG", png));
  view.pump();
  EXPECT_TRUE(model->logoUrl().startsWith("data:image/png;base64,"));
  EXPECT_TRUE(model->logoError().isEmpty());

  // A GIF and a well-formed SVG are pictures too, and the uploaders draw them.
  const std::string gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00"
      "\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
      43);
  const std::string svg =
      "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
      "<rect width='40' height='40' fill='#0D6273'/><circle cx='20' cy='20' r='12' fill='#EFF3F4'/></svg>";
  EXPECT_TRUE(model->upload_picture("image", "card.gif", gif));
  view.pump();
  EXPECT_TRUE(model->cardImageUrl().startsWith("data:image/gif;base64,")) << model->cardImageUrl().toStdString();
  EXPECT_TRUE(model->upload_picture("logo", "logo.svg", svg));
  view.pump();
  EXPECT_TRUE(model->logoUrl().startsWith("data:image/svg+xml;base64,")) << model->logoUrl().toStdString();
  for (const char* uploader : {"logoUploader", "cardImageUploader"}) {
    QQuickItem* box = view.find(uploader);
    ASSERT_TRUE(box) << uploader;
    QQuickItem* picture = nullptr;
    std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
      if (!picture && QByteArray(item->metaObject()->className()).startsWith("QQuickImage") &&
          item->property("source").toString().startsWith("data:"))
        picture = item;
      for (const auto children = item->childItems(); QQuickItem* child : children) find(child);
    };
    find(box);
    ASSERT_TRUE(picture) << uploader;
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture->property("status").toInt() == 1; }, 5000))
        << uploader << ": drawn (status " << picture->property("status").toInt() << ")";
    EXPECT_GT(picture->property("implicitWidth").toReal(), 0) << uploader;
    // The drawing is drawn at the box's size, not blown up from its own 40 pixels.
    if (std::string(uploader) == "logoUploader") {
      EXPECT_GE(picture->property("implicitWidth").toReal(), box->width());
    }
  }
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/brand-svg-gif-light-en.png"));

  model->setSocial("instagram", "http://instagram.com/beans");
  EXPECT_FALSE(model->socialValid());
  model->setSocial("instagram", " https://instagram.com/beans ");
  EXPECT_TRUE(model->socialValid());
  model->saveSocial();
  view.pump();
  const Json& links = *w.db->table("orgs").get(mock::SeedIds::cafe_org()).find("social_links");
  EXPECT_EQ(mock::text_of(links, "instagram"), "https://instagram.com/beans");
  EXPECT_FALSE(model->socialEdited());

  // Only web addresses are opened.
  EXPECT_FALSE(model->openAddress("javascript:alert(1)"));
  EXPECT_TRUE(model->openAddress("https://beans.palvo.app/"));
  EXPECT_EQ(w.opened, std::vector<std::string>{"https://beans.palvo.app/"});
}

// Without the right to edit the organisation's settings the brand is shown,
// not offered: both uploaders and the links stand disabled, say why in the
// person's language (under the box, and as its description to a reader), and
// nothing is sent.
TEST(SettingsPages, BrandPageWithoutTheRightToEditOffersNoUploadAndSaysWhy) {
  const std::map<std::string, QString> why = {
      {"en", QStringLiteral("Changing the logo, the card picture and the links needs the right to edit the "
                            "organisation's settings. Ask the owner for it.")},
      {"ar", QString::fromUtf8("تغيير الشعار وصورة البطاقة والروابط يحتاج صلاحية تعديل إعدادات المؤسسة. اطلبها من المالك.")}};
  for (const auto& [lang, refusal] : why) {
    SettingsWorld w(lang, "teller", {"org.settings.edit"});
    SettingsView view(w);
    ASSERT_TRUE(view.open("BrandPage", "/settings/brand"));
    auto* model = view.model<BrandPageModel>();
    ASSERT_TRUE(model && model->hasBrand());
    EXPECT_FALSE(model->canEdit());
    EXPECT_EQ(model->editRefusal(), refusal) << lang;
    for (const char* name : {"logoUploader", "cardImageUploader"}) {
      QQuickItem* uploader = view.find(name);
      ASSERT_TRUE(uploader) << name;
      EXPECT_FALSE(uploader->isEnabled()) << name;
      QQuickItem* choose = palvo::testing::find_item(uploader, "chooseImage");
      ASSERT_TRUE(choose) << name;
      EXPECT_FALSE(choose->property("interactive").toBool()) << name;
      QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(choose);
      ASSERT_TRUE(reader) << name;
      EXPECT_TRUE(reader->state().disabled) << name;
      EXPECT_EQ(reader->text(QAccessible::Description), refusal) << name;
      QQuickItem* note = palvo::testing::find_item(uploader, "uploaderNote");
      ASSERT_TRUE(note) << name;
      EXPECT_TRUE(note->isVisible()) << name;
      EXPECT_EQ(note->property("text").toString(), refusal) << name;
    }
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
    model->choosePicture("logo");
    EXPECT_FALSE(model->upload_picture("logo", "logo.png", png));
    model->setSocial("instagram", "https://instagram.com/beans");
    model->saveSocial();
    view.pump();
    const std::string org = mock::SeedIds::cafe_org();
    EXPECT_EQ(w.requests->count("PUT", "/orgs/" + org + "/logo"), 0u);
    EXPECT_EQ(w.requests->count("PATCH", "/orgs/" + org), 0u);
    EXPECT_TRUE(w.notices->seen.empty()) << "no refusal is met";
    ASSERT_TRUE(palvo::testing::wait_until([&] { return view.find("saveSocial") != nullptr; }));
    EXPECT_FALSE(view.find("saveSocial")->isEnabled());
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/brand-no-right-light-" + QString::fromStdString(lang) + ".png"));
  }
}

// A social link is checked when Save asks, not while it is typed: a field
// turns red only after a Save it refused, says "Enter a full https:// link"
// in the person's language, and from then on follows each edit; nothing is
// sent until every link is an https address. The fields go by their
// platforms' names in that language, under the card's heading and hint.
TEST(SettingsPages, ASocialLinkIsCheckedWhenSaveAsks) {
  const struct {
    const char* lang;
    const char* invalid;
    const char* label;
    const char* heading;
  } cases[] = {{"en", "Enter a full https:// link", "Instagram", "Social links"},
               {"ar", "أدخل رابطًا كاملًا يبدأ بـ https://", "إنستجرام", "روابط التواصل"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    SettingsWorld w(c.lang);
    SettingsView view(w);
    ASSERT_TRUE(view.open("BrandPage", "/settings/brand", 900));
    auto* model = view.model<BrandPageModel>();
    ASSERT_TRUE(model && model->hasBrand());
    QQuickItem* field = nullptr;
    ASSERT_TRUE(palvo::testing::wait_until([&] { return (field = view.find("social-instagram")) != nullptr; }));
    EXPECT_EQ(field->property("label").toString().toStdString(), c.label);
    QQuickItem* heading = view.find("socialLinksHeading");
    EXPECT_EQ(heading ? heading->property("text").toString().toStdString() : "no heading", c.heading);
    const std::string org = mock::SeedIds::cafe_org();
    QMetaObject::invokeMethod(field, "changed", Q_ARG(QString, QStringLiteral("http://instagram.com/beans")));
    view.pump();
    EXPECT_EQ(field->property("errorText").toString().toStdString(), "") << "not red while typed";
    QQuickItem* save = view.find("saveSocial");
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->isEnabled()) << "Save asks, and says what it refuses";
    QMetaObject::invokeMethod(save, "clicked");
    view.pump();
    EXPECT_EQ(field->property("errorText").toString().toStdString(), c.invalid);
    EXPECT_EQ(w.requests->count("PATCH", "/orgs/" + org), 0u);
    QMetaObject::invokeMethod(field, "changed", Q_ARG(QString, QStringLiteral(" https://instagram.com/beans ")));
    view.pump();
    EXPECT_EQ(field->property("errorText").toString().toStdString(), "") << "after a refused Save each edit is checked";
    QMetaObject::invokeMethod(field, "changed", Q_ARG(QString, QStringLiteral("instagram")));
    view.pump();
    EXPECT_EQ(field->property("errorText").toString().toStdString(), c.invalid);
    model->setSocial("instagram", "https://instagram.com/beans");
    QMetaObject::invokeMethod(save, "clicked");
    view.pump();
    EXPECT_EQ(w.requests->count("PATCH", "/orgs/" + org), 1u);
    EXPECT_EQ(field->property("errorText").toString().toStdString(), "");

    // The public links editor holds the same fields and checks them on its Save.
    SettingsView links_view(w);
    ASSERT_TRUE(links_view.open("LinksPage", "/settings/links"));
    auto* links = links_view.model<LinksPageModel>();
    ASSERT_TRUE(links && links->loaded());
    const auto instagram = [&] {
      for (const auto& f : links->socialFields())
        if (f.toMap().value("key") == "instagram") return f.toMap();
      return QVariantMap();
    };
    links->setSocial("instagram", "http://instagram.com/beans");
    EXPECT_TRUE(instagram().value("valid").toBool()) << "not red while typed";
    EXPECT_FALSE(links->save());
    EXPECT_FALSE(instagram().value("valid").toBool());
    links->setSocial("instagram", "https://instagram.com/beans");
    EXPECT_TRUE(instagram().value("valid").toBool());
    EXPECT_TRUE(links->save());
  }
}

// A brand's picture is decoded at the size it is shown (twice over for a
// sharp screen), not at the size it was made: a logo of thousands of pixels a
// side shown in a small tile keeps the memory of a small one.
TEST(SettingsPages, ABrandPictureIsDecodedAtTheSizeItIsShown) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("huge.png"));
  QImage huge(4000, 2000, QImage::Format_RGB32);
  huge.fill(Qt::darkGreen);
  ASSERT_TRUE(huge.save(file));
  SettingsWorld w;
  SettingsView view(w);
  const QByteArray body = QString("BrandImage { objectName: \"picture\"; width: 120; height: 60; source: \"%1\" }")
                              .arg(QUrl::fromLocalFile(file).toString())
                              .toUtf8();
  ASSERT_TRUE(view.load_qml(SettingsView::surface("import Palvo.Settings", body), 400, 300, 2));
  QQuickItem* holder = view.find("picture");
  ASSERT_TRUE(holder);
  QQuickItem* image = nullptr;
  for (const auto children = holder->childItems(); QQuickItem* child : children)
    if (child->inherits("QQuickImage")) image = child;
  ASSERT_TRUE(image);
  ASSERT_TRUE(palvo::testing::wait_until([&] { return image->property("status").toInt() == 1; }));  // Image.Ready
  EXPECT_LE(image->implicitWidth(), 240.0);
  EXPECT_LE(image->implicitHeight(), 120.0);
}

// A brand whose read failed offers no editor over blanks: a save or an
// upload from that state would put them in place of the stored brand.
TEST(SettingsPages, BrandPageWhoseReadFailedSavesNothingAndItsRetryBringsTheBrand) {
  SettingsWorld w;
  SettingsView view(w);
  const std::string org_row = palvo::json::write(w.db->table("orgs").get(mock::SeedIds::cafe_org()));
  w.server->fail_reads({"/"});
  ASSERT_TRUE(view.open("BrandPage", "/settings/brand"));
  auto* model = view.model<BrandPageModel>();
  ASSERT_TRUE(model);
  view.pump();
  EXPECT_FALSE(model->hasBrand());
  EXPECT_EQ(model->status(), ViewModel::Status::Error);
  QQuickItem* failed = view.find("brandLoadFailed");
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->isVisible());
  QQuickItem* logo = view.find("logoUploader");
  ASSERT_TRUE(logo);
  EXPECT_FALSE(logo->isVisible());
  for (const char* lang : {"en", "ar"}) {
    w.container->notifier(localeProvider).set(lang);
    view.pump();
    EXPECT_TRUE(view.harness.save_png(shots_dir() + "/brand-read-failed-light-" + lang + ".png"));
  }
  w.container->notifier(localeProvider).set("en");
  view.pump();

  // Writes still go through while reads fail: none is sent from the blanks.
  model->setSocial("instagram", "https://instagram.com/other");
  model->saveSocial();
  EXPECT_FALSE(model->upload_picture("logo", "logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + "picture"));
  view.pump();
  EXPECT_EQ(palvo::json::write(w.db->table("orgs").get(mock::SeedIds::cafe_org())), org_row);

  w.server->fail_reads({});
  model->retry();
  view.pump();
  EXPECT_TRUE(model->hasBrand());
  EXPECT_FALSE(failed->isVisible());
  EXPECT_TRUE(logo->isVisible());
}

TEST(SettingsPages, AppearanceFollowsThePreferences) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("AppearancePage", "/settings"));
  auto* model = view.model<AppearanceModel>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->theme(), "system");
  EXPECT_EQ(model->userInitials(), "MA");
  model->setTheme("dark");
  view.pump();
  EXPECT_EQ(model->theme(), "dark");
  model->setLanguage("ar");
  view.pump();
  EXPECT_EQ(w.container->read(localeProvider), "ar");
  EXPECT_FALSE(model->openDocument("file:///etc/passwd"));
  EXPECT_TRUE(model->openDocument(model->documents().first().toMap().value("url").toString()));
  // It lists the privacy policy and the terms itself (and the frame's footer its links to them too).
  EXPECT_TRUE(view.find("doc-legal.privacy") && view.find("doc-legal.terms"));
}

// Signing out and in again after the appearance page was closed: the page's
// model is gone, and so are its listens of the theme and of the session.
TEST(SettingsPages, TheAppearancePageOnceClosedHearsNoThemeChangeSignOutOrSignIn) {
  SettingsWorld w;
  SettingsView view(w);
  Container& c = *w.container;
  const auto listeners = [&c] {
    const Element* theme = c.find(themePrefProvider);
    const Element* session = c.find(currentSessionProvider);
    return std::make_pair(theme ? theme->listener_count() : 0, session ? session->listener_count() : 0);
  };
  // Opened and closed once before: what the page reads once and keeps (the
  // permissions, the formats) counts among the listeners from then on.
  ASSERT_TRUE(view.open("AppearancePage", "/settings"));
  ASSERT_TRUE(view.load_qml(SettingsView::surface("", "Item {}"), 1280, 900, 2));
  const auto without_page = listeners();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(view.open("AppearancePage", "/settings"));
    QPointer<AppearanceModel> model = view.model<AppearanceModel>();
    ASSERT_TRUE(model);
    EXPECT_NE(listeners(), without_page);
    ASSERT_TRUE(view.load_qml(SettingsView::surface("", "Item {}"), 1280, 900, 2));
    EXPECT_FALSE(model);
    EXPECT_EQ(listeners(), without_page);
    (void)c.notifier(themePrefProvider).set(round == 0 ? "dark" : "light");
    (void)c.notifier(sessionProvider).sign_out();
    view.pump(2);
    EXPECT_FALSE(c.read(currentSessionProvider));
    (void)c.notifier(sessionProvider).sign_in("mona@beans.example", "secret");
    view.pump(2);
    EXPECT_TRUE(c.read(currentSessionProvider));
  }
}

TEST(SettingsPages, ScreenshotsInBothThemesAndLanguages) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SettingsWorld w(lang);
      SettingsView view(w);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      ASSERT_TRUE(view.open("AppearancePage", "/settings"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/appearance-" + tag + ".png"));
      ASSERT_TRUE(view.open("BrandPage", "/settings/brand", 1280, 3000));
      view.model<BrandPageModel>()->set_public_root(std::string("palvo.app"));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/brand-" + tag + ".png"));
      ASSERT_TRUE(view.open("BrandPage", "/settings/brand", 900, 3000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/brand-narrow-" + tag + ".png"));
    }
  }
}

// Resting on Generate reads the code ahead; a press meanwhile takes that read,
// and the next press asks the service again. A kind the scope does not offer
// is never read ahead.
TEST(QrPage, AWarmedCodeIsTheOneShownAndTheNextPressAsksAgain) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("QrPage", "/settings/qr"));
  auto* qr = view.model<QrPageModel>();
  ASSERT_TRUE(qr);
  const std::string path = "/orgs/" + mock::SeedIds::cafe_org() + "/qr";
  const auto reads = [&] { return w.requests->count("GET", path); };
  const size_t sent = w.requests->sent.size();
  qr->warm("branchOrder");
  qr->warm("branchOrderInMall");
  view.pump();
  EXPECT_EQ(w.requests->sent.size(), sent) << "not offered for every branch, or its place is still typed";
  qr->warm("orgOrder");
  qr->generate("orgOrder");
  view.pump();
  EXPECT_EQ(reads(), 1u) << "the press takes the read made ahead";
  const auto result = [&] {
    for (const auto& v : qr->kinds()) {
      if (v.toMap().value("kind") == "orgOrder") return v.toMap().value("result").toMap();
    }
    return QVariantMap();
  };
  EXPECT_TRUE(result().value("image").toString().startsWith("data:image/png;base64,"));
  qr->generate("orgOrder");
  view.pump();
  EXPECT_EQ(reads(), 2u);
  EXPECT_FALSE(result().isEmpty());
}

TEST(QrPage, CodesOfTheScopeAndTheTables) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("QrPage", "/settings/qr"));
  auto* qr = view.model<QrPageModel>();
  ASSERT_TRUE(qr);
  auto kind = [&](const char* k) {
    for (const auto& v : qr->kinds()) {
      if (v.toMap().value("kind") == k) return v.toMap();
    }
    return QVariantMap();
  };
  // All branches: only the organisation's codes can be made.
  EXPECT_TRUE(kind("orgOrder").value("available").toBool());
  EXPECT_FALSE(kind("branchOrder").value("available").toBool());
  qr->generate("orgOrder");
  view.pump();
  const QVariantMap org = kind("orgOrder").value("result").toMap();
  EXPECT_TRUE(org.value("image").toString().startsWith("data:image/png;base64,"));
  EXPECT_TRUE(org.value("shortUrl").toString().startsWith("https://"));

  // A branch: the organisation's result stays; the booking code of a branch without bookings fails in its card.
  const auto& branches = mock::SeedIds::cafe_branches();
  qr->setBranchId(QString::fromStdString(branches[3]));
  view.pump();
  EXPECT_FALSE(kind("orgOrder").value("available").toBool());
  EXPECT_FALSE(kind("orgOrder").value("result").isNull());
  qr->generate("branchBooking");
  view.pump();
  EXPECT_FALSE(kind("branchBooking").value("error").toString().isEmpty());
  EXPECT_TRUE(kind("branchBooking").value("result").isNull());

  // The place of an in-mall code is checked as typed.
  qr->setPlaceName(QString(81, 'm'));
  qr->setFloor(" ");
  EXPECT_FALSE(qr->submitPlace());
  EXPECT_EQ(qr->placeErrors().value("placeName").toMap().value("key"), "common.atMostChars");
  EXPECT_EQ(qr->placeErrors().value("unitNumber").toMap().value("key"), "common.requiredField");
  EXPECT_FALSE(qr->placeErrors().contains("floor"));
  qr->setPlaceName("City Stars");
  qr->setUnitNumber("14");
  EXPECT_TRUE(qr->submitPlace());
  view.pump();
  EXPECT_EQ(kind("branchOrderInMall").value("result").toMap().value("kind"), "branch_order_in_mall");

  // Another branch drops the branch's codes only.
  qr->setBranchId(QString::fromStdString(branches[0]));
  view.pump();
  EXPECT_TRUE(kind("branchOrderInMall").value("result").isNull());
  EXPECT_FALSE(kind("orgOrder").value("result").isNull());

  // Downloading saves the picture under its short code.
  QQuickItem* download = view.find("qrDownload");
  ASSERT_TRUE(download);
  QMetaObject::invokeMethod(download, "clicked");
  view.pump();
  ASSERT_EQ(w.files->saved.size(), 1u);
  EXPECT_EQ(w.files->saved[0].name, "qr-" + org.value("shortCode").toString().toStdString() + ".png");
  EXPECT_TRUE(w.files->saved[0].bytes.startsWith("\x89PNG"));
  // The picture enlarges when pressed, and says so.
  QQuickItem* enlarge = view.find("qrEnlarge");
  ASSERT_TRUE(enlarge);
  EXPECT_EQ(enlarge->property("semanticLabel").toString(), "Show larger");
  // The picture is at most 208 across, centred in its card.
  EXPECT_LE(enlarge->width(), 208.0);
  EXPECT_NEAR(enlarge->mapToScene(QPointF(enlarge->width() / 2, 0)).x(),
              enlarge->parentItem()->mapToScene(QPointF(enlarge->parentItem()->width() / 2, 0)).x(), 0.5);
  // The card shows the full link, and its short link opens where it leads.
  QQuickItem* long_link = view.find("qrLongLink");
  ASSERT_TRUE(long_link);
  EXPECT_FALSE(org.value("longUrl").toString().isEmpty());
  EXPECT_EQ(long_link->property("text").toString(), org.value("longUrl").toString());
  QQuickItem* short_link = view.find("qrShortLink");
  ASSERT_TRUE(short_link);
  const size_t opened_before = w.opened.size();
  QMetaObject::invokeMethod(short_link, "clicked");
  view.pump();
  ASSERT_EQ(w.opened.size(), opened_before + 1);
  EXPECT_EQ(w.opened.back(), org.value("shortUrl").toString().toStdString());
}

// The organisation's codes are made with every branch chosen. Someone kept to
// a branch of their own, who cannot choose them, is told who makes these
// codes and offered no button for them; an owner in a branch is told to
// choose all branches, beside the button that will make the code then.
TEST(QrPage, TheOrganisationsCodesSayWhoMakesThemToThoseKeptToABranch) {
  const std::map<std::string, QString> said = {
      {"en", QStringLiteral("Only the owner makes this code: it is made with all branches chosen.")},
      {"ar", QString::fromUtf8("المالك وحده ينشئ هذا الرمز، فهو يُنشأ مع اختيار كل الفروع.")}};
  const std::string branch = mock::SeedIds::cafe_branches()[1];
  for (const bool kept : {true, false}) {
    for (const auto& [lang, words] : said) {
      auto world = kept ? std::make_unique<SettingsWorld>(lang, "teller", std::vector<std::string>{"org.settings.edit"})
                        : std::make_unique<SettingsWorld>(lang);
      SettingsWorld& w = *world;
      SettingsView view(w);
      ASSERT_TRUE(view.open("QrPage", "/settings/qr"));
      auto* qr = view.model<QrPageModel>();
      ASSERT_TRUE(qr);
      qr->setBranchId(QString::fromStdString(branch));
      view.pump();
      for (const QVariant& v : qr->kinds()) {
        const QVariantMap k = v.toMap();
        const std::string kind = k.value("kind").toString().toStdString();
        const bool org_level = k.value("orgLevel").toBool();
        QQuickItem* button = view.find(QString::fromStdString("qr-generate-" + kind));
        ASSERT_TRUE(button) << kind;
        EXPECT_EQ(button->isVisible(), !(kept && org_level)) << kind << (kept ? " kept to a branch" : " owner");
        // A reader meets the card's title and description, button or not.
        for (const auto& [part, role] : {std::pair{"qr-title-", QAccessible::Heading}, std::pair{"qr-description-", QAccessible::StaticText}}) {
          QQuickItem* item = view.find(QString::fromStdString(part + kind));
          QAccessibleInterface* read = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
          ASSERT_TRUE(read) << part << kind;
          EXPECT_EQ(read->role(), role) << part << kind;
          EXPECT_FALSE(item->property("text").toString().isEmpty()) << part << kind;
          EXPECT_EQ(read->text(QAccessible::Name), item->property("text").toString()) << part << kind;
        }
        if (!org_level) continue;
        QQuickItem* note = view.find(QString::fromStdString("qr-note-" + kind));
        ASSERT_TRUE(note && note->isVisible()) << kind;
        QAccessibleInterface* noteRead = QAccessible::queryAccessibleInterface(note);
        ASSERT_TRUE(noteRead) << kind;
        EXPECT_EQ(noteRead->role(), QAccessible::StaticText) << kind;
        EXPECT_EQ(noteRead->text(QAccessible::Name), note->property("text").toString()) << kind;
        if (kept) {
          EXPECT_EQ(note->property("text").toString(), words) << kind << " " << lang;
        } else {
          EXPECT_EQ(k.value("noteKey").toString(), "qr.needsAllBranches") << kind;
        }
      }
      if (kept) {
        const size_t sent = w.requests->sent.size();
        qr->generate("orgOrder");
        view.pump();
        EXPECT_EQ(w.requests->sent.size(), sent);
        EXPECT_TRUE(view.harness.save_png(shots_dir() + "/qr-kept-to-a-branch-light-" + QString::fromStdString(lang) + ".png"));
      }
    }
  }
}

TEST(QrPage, TableCodesAndTheirSheet) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("QrPage", "/settings/qr"));
  auto* tables = view.model<QrTablesModel>();
  ASSERT_TRUE(tables);
  EXPECT_FALSE(tables->hasBranch());
  tables->setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  view.pump();
  ASSERT_EQ(tables->tables().size(), 9);
  const auto code_reads = [&] {
    return std::count_if(w.requests->sent.begin(), w.requests->sent.end(), [](const auto& r) {
      return r.first == "GET" && r.second.find("/tables/") != std::string::npos && r.second.ends_with("/qr");
    });
  };
  // Read ahead as the pointer rests on the button (twice, as it also takes
  // focus), the codes are asked once, and the making that follows takes them.
  tables->warmAll();
  tables->warmAll();
  view.pump(12);
  EXPECT_EQ(code_reads(), 9);
  tables->makeAll();
  view.pump(12);
  ASSERT_EQ(tables->made().size(), 9u);
  EXPECT_EQ(code_reads(), 9);
  // The next making asks again, once a table.
  tables->makeAll();
  view.pump(12);
  ASSERT_EQ(tables->made().size(), 9u);
  EXPECT_EQ(code_reads(), 18);
  // Read ahead after a making, the codes are asked for the next one, which takes them.
  tables->warmAll();
  view.pump(12);
  EXPECT_EQ(code_reads(), 27);
  tables->makeAll();
  view.pump(12);
  EXPECT_EQ(code_reads(), 27);
  // A table whose code fails as the fourth stops the making: the ones after it
  // are not asked for, it is said, and the tiles made before stay.
  const QString fourth = tables->tables()[3].toMap().value("id").toString();
  w.server->fail_reads({"/branches/" + mock::SeedIds::cafe_branches()[0] + "/tables/" + fourth.toStdString()});
  const size_t errors_before = w.notices->errors();
  tables->makeAll();
  view.pump(12);
  EXPECT_EQ(code_reads(), 31);
  EXPECT_EQ(w.notices->errors(), errors_before + 1);
  EXPECT_EQ(tables->made().size(), 9u);
  EXPECT_FALSE(tables->making());
  // The failed table is asked again by the next making, with every other one.
  w.server->fail_reads({});
  tables->makeAll();
  view.pump(12);
  EXPECT_EQ(code_reads(), 40);
  EXPECT_EQ(tables->made().size(), 9u);
  // The tables follow a change made elsewhere.
  const size_t list_reads = w.requests->count("GET", "/branches/" + mock::SeedIds::cafe_branches()[0] + "/tables");
  w.container->read(realtimeBusProvider)->invalidate({"/branches/" + mock::SeedIds::cafe_branches()[0] + "/tables"});
  view.pump();
  EXPECT_EQ(w.requests->count("GET", "/branches/" + mock::SeedIds::cafe_branches()[0] + "/tables"), list_reads + 1);
  EXPECT_EQ(tables->made()[0].label, "T1");
  // The sheet goes to the print dialog under the block's title; nothing is saved.
  tables->print();
  view.pump();
  ASSERT_EQ(w.files->printed.size(), 1u);
  EXPECT_EQ(w.files->printed[0].second, "Table codes");
  EXPECT_TRUE(w.files->printed[0].first.startsWith("%PDF"));
  EXPECT_TRUE(w.files->saved.empty());
  EXPECT_FALSE(tables->printing());
  // A printer that refuses the job says so, and the button is free again.
  w.files->printer_fails = true;
  const size_t errors_before_print = w.notices->errors();
  tables->print();
  view.pump();
  EXPECT_EQ(w.notices->errors(), errors_before_print + 1);
  EXPECT_FALSE(tables->printing());
  EXPECT_EQ(w.files->printed.size(), 1u);
}

TEST(QrPage, AFailedTablesReadSaysSoWithARetryNotThatThereAreNone) {
  SettingsWorld w;
  SettingsView view(w);
  w.server->fail_reads({"/branches/"});
  ASSERT_TRUE(view.open("QrPage", "/settings/qr", 1280, 2000));
  auto* tables = view.model<QrTablesModel>();
  ASSERT_TRUE(tables);
  tables->setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  view.pump();
  EXPECT_FALSE(tables->tablesLoaded());
  EXPECT_FALSE(tables->tablesError().isEmpty());
  QQuickItem* error = view.find("qrTablesError");
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(w.notices->errors(), 0u) << "the block says it; no toast besides";
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      w.container->notifier(localeProvider).set(lang);
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/qr-tables-failed-" + tag + ".png"));
    }
  }
  w.container->notifier(localeProvider).set("en");
  view.pump();
  w.server->fail_reads({});
  tables->retry();
  view.pump();
  EXPECT_TRUE(tables->tablesError().isEmpty());
  EXPECT_EQ(tables->tables().size(), 9);
  EXPECT_FALSE(error->isVisible());
}

TEST(QrPage, AnSvgCodeIsShownOnScreen) {
  SettingsWorld w;
  SettingsView view(w);
  const QByteArray svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='21' height='21' viewBox='0 0 21 21'>"
      "<rect width='21' height='21' fill='white'/><rect x='0' y='0' width='7' height='7' fill='black'/></svg>";
  const QString url = "data:image/svg+xml;base64," + QString::fromLatin1(svg.toBase64());
  const QByteArray body = QString("QrImage { objectName: \"code\"; width: 224; height: 224; source: \"%1\" }").arg(url).toUtf8();
  ASSERT_TRUE(view.load_qml(view.surface("import Palvo.Kit\nimport Palvo.Settings", body), 400, 400, 12) != nullptr);
  QQuickItem* code = view.find("code");
  ASSERT_TRUE(code);
  auto* image = code->childItems().first();
  EXPECT_EQ(image->property("status").toInt(), 1);  // Image.Ready: drawn, not only saved
  EXPECT_GT(image->property("implicitWidth").toDouble(), 0);
  // The picture itself: the dark corner of the drawing is dark on screen.
  const QImage shot = view.harness.window()->grabWindow();
  ASSERT_FALSE(shot.isNull());
  const QPointF corner = code->mapToScene(QPointF(20, 20));
  const QPointF middle = code->mapToScene(QPointF(180, 180));
  const qreal ratio = shot.devicePixelRatio();
  EXPECT_LT(qGray(shot.pixel(int(corner.x() * ratio), int(corner.y() * ratio))), 60);
  EXPECT_GT(qGray(shot.pixel(int(middle.x() * ratio), int(middle.y() * ratio))), 200);
}

TEST(QrPage, FileNamesAndPictures) {
  api::QrResponse code{.qr_data_url = "data:image/svg+xml;base64,PHN2Zy8+", .short_code = "../a b/Z-9_"};
  EXPECT_EQ(qr_file_name(code), "qr-abZ-9_.svg");
  code.qr_data_url = "data:image/png;base64,AA==";
  EXPECT_EQ(qr_file_name(code), "qr-abZ-9_.png");
  EXPECT_FALSE(read_data_uri("https://x/y.png"));
  EXPECT_FALSE(read_data_uri("data:image/png;base64,@@@"));
  EXPECT_EQ(read_data_uri("data:image/svg+xml,%3Csvg%2F%3E")->bytes, "<svg/>");
  // Seven codes make rows of three, three and one on one page.
  std::vector<TableCode> seven;
  for (int i = 1; i <= 7; ++i) seven.push_back({"T" + std::to_string(i), mock::mock_qr_response("t" + std::to_string(i), "table_order", "https://x")});
  const QByteArray pdf = qr_table_sheet_pdf(seven, true);
  EXPECT_TRUE(pdf.startsWith("%PDF"));
}

TEST(QrPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SettingsWorld w(lang);
      SettingsView view(w);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      ASSERT_TRUE(view.open("QrPage", "/settings/qr", 1280, 2600));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      auto* qr = view.model<QrPageModel>();
      qr->generate("orgOrder");
      view.pump();
      const QString branch = QString::fromStdString(mock::SeedIds::cafe_branches()[0]);
      qr->setBranchId(branch);
      view.model<QrTablesModel>()->setBranchId(branch);
      view.pump();
      qr->generate("branchOrder");
      view.model<QrTablesModel>()->makeAll();
      view.pump(12);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/qr-" + tag + ".png"));
      QQuickItem* tile = view.find("qr-table-T1");
      ASSERT_TRUE(tile);
      QMetaObject::invokeMethod(tile, "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/qr-preview-" + tag + ".png"));
    }
  }
}

// Moves the page's data table sideways to its rows' end, where their
// actions stand.
void to_row_end(SettingsView& view, const char* lang) {
  QQuickItem* grid = view.find("tableGrid");
  ASSERT_TRUE(grid);
  const qreal end = std::string(lang) == "ar" ? 0.0 : grid->property("contentWidth").toReal() - grid->width();
  grid->setProperty("contentX", std::max<qreal>(0, end));
  view.pump();
}

// Opens the loyalty page on its members tab: its model, or none when the
// page did not open.
LoyaltyMembersModel* open_members(SettingsView& view) {
  if (!view.open("LoyaltyPage", "/settings/loyalty")) return nullptr;
  view.find("page")->setProperty("tab", "members");
  view.pump();
  return view.model<LoyaltyMembersModel>();
}

// Taps (or points at) a member's row in the members table.
void member_row(SettingsView& view, const QString& id, const char* signal) {
  QObject* table = view.find("membersTable");
  ASSERT_TRUE(table);
  const QVariant record = QVariantMap{{"id", id}};
  QMetaObject::invokeMethod(table, signal, Q_ARG(int, 0), Q_ARG(QVariant, record));
}

// A gift switched off is saved without its message: the service keeps none.
// The organisation's own programme as the demo stores it (no branch named).
const mock::Row* organisation_programme(SettingsWorld& w) {
  return w.db->table("loyalty_settings").first_where([](const mock::Row& r) {
    return !r.find("branch_id") || r.find("branch_id")->is_null();
  });
}

TEST(LoyaltyPage, ChangesTheEarningRateAndDropsTheMessageOfAGiftSwitchedOff) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program);
  ASSERT_TRUE(program->loaded());
  EXPECT_EQ(program->values().value("mode"), "visits");  // the seeded programme counts stamps
  EXPECT_TRUE(program->hidden().contains("earn_egp_per_point"));

  program->setText("mode", "points");
  program->setText("earn_egp_per_point", "0.009");
  EXPECT_FALSE(program->save());
  EXPECT_EQ(program->errors().value("earn_egp_per_point"), "loyalty.errors.earnRate");
  program->setText("earn_egp_per_point", "2.5");
  program->setFlag("birthday_enabled", false);
  EXPECT_TRUE(program->save());
  view.pump();
  EXPECT_FALSE(program->edited());
  const mock::Row* row = organisation_programme(w);
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::int_of(*row, "earn_piastres_per_point"), 250);
  EXPECT_EQ(mock::text_of(*row, "mode"), "points");
  EXPECT_FALSE(row->find("birthday_enabled")->as_bool());
  ASSERT_TRUE(row->find("birthday_message"));
  EXPECT_TRUE(row->find("birthday_message")->is_null());

  // The fourth branch runs its own programme; another follows the organisation's.
  program->setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  view.pump();
  EXPECT_TRUE(program->inherited());
  program->setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches()[3]));
  view.pump();
  EXPECT_FALSE(program->inherited());
  EXPECT_EQ(program->values().value("program_name"), "Nile Roasters Stamps — Zamalek");
}

// The programme's default reward cost reads "1e3" as the rewards pane reads a
// reward's cost: both fields of the page take it, and the service stores 1000.
TEST(LoyaltyPage, TheDefaultRewardCostReadsAsTheRewardsCostsDo) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program && program->loaded());
  ASSERT_EQ(reward_cost_of("1e3"), 1000);
  QQuickItem* field = view.find("loyaltyRewardCost");
  ASSERT_TRUE(field);
  auto* box = field->property("control").value<QQuickItem*>();
  ASSERT_TRUE(box);
  box->property("input").value<QQuickItem*>()->forceActiveFocus();
  program->setText("default_reward_cost", "1e3");
  view.pump();
  EXPECT_FALSE(program->errors().contains("default_reward_cost"));
  // Left, the box neither marks it nor says it is no number: it is saved.
  view.find("loyaltyName")->property("control").value<QQuickItem*>()->property("input").value<QQuickItem*>()->forceActiveFocus();
  view.pump();
  EXPECT_FALSE(box->property("marked").toBool());
  EXPECT_EQ(box->property("refusal").toString(), "");
  EXPECT_EQ(field->property("message").toString(), "");
  EXPECT_EQ(field->property("inputRefusal").toString(), "");
  EXPECT_TRUE(program->save());
  view.pump();
  EXPECT_TRUE(program->errors().isEmpty()) << program->errors().keys().join(", ").toStdString();
  const mock::Row* row = organisation_programme(w);
  ASSERT_TRUE(row);
  EXPECT_EQ(mock::int_of(*row, "default_reward_cost"), 1000);
}

TEST(LoyaltyPage, UnsavedEditsLiveErrorsAndABranchGoingBackToTheOrganisation) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program && program->loaded());
  QQuickItem* save = view.find("loyaltySave");
  ASSERT_TRUE(save);

  // An edit taken back leaves nothing unsaved.
  const QString name = program->values().value("program_name").toString();
  program->setText("program_name", "Another name");
  EXPECT_TRUE(program->edited());
  program->setText("program_name", name);
  EXPECT_FALSE(program->edited());
  EXPECT_FALSE(save->isEnabled());

  // What was typed stays through a change of language (the programme is read again).
  program->setText("program_name", "Another name");
  w.container->notifier(localeProvider).set("ar");
  view.pump();
  EXPECT_EQ(program->values().value("program_name"), "Another name");
  EXPECT_TRUE(program->edited());
  w.container->notifier(localeProvider).set("en");
  view.pump();
  program->discard();

  // Errors wait for the first save, then follow every change both ways.
  program->setText("mode", "points");
  program->setText("earn_egp_per_point", "0.009");
  EXPECT_TRUE(program->errors().isEmpty());
  EXPECT_FALSE(program->save());
  EXPECT_EQ(program->errors().value("earn_egp_per_point"), "loyalty.errors.earnRate");
  program->setText("earn_egp_per_point", "2");
  EXPECT_TRUE(program->errors().isEmpty());
  program->setText("earn_egp_per_point", "0.001");
  EXPECT_EQ(program->errors().value("earn_egp_per_point"), "loyalty.errors.earnRate");
  program->discard();
  EXPECT_FALSE(program->edited());

  // A branch following the organisation may save the programme unchanged to get its own.
  program->setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  view.pump();
  ASSERT_TRUE(program->inherited());
  EXPECT_TRUE(save->isEnabled());
  EXPECT_FALSE(view.find("loyaltyRevert")->isVisible());

  // A branch with its own programme goes back to the organisation's only once confirmed.
  const std::string own = mock::SeedIds::cafe_branches()[3];
  const auto own_rows = [&] {
    return w.db->table("loyalty_settings").where([&](const mock::Row& r) { return mock::text_of(r, "branch_id") == own; }).size();
  };
  program->setBranchId(QString::fromStdString(own));
  view.pump();
  ASSERT_FALSE(program->inherited());
  ASSERT_EQ(own_rows(), 1u);
  QQuickItem* revert = view.find("loyaltyRevert");
  ASSERT_TRUE(revert && revert->isVisible());
  // The question is made on its first asking.
  QMetaObject::invokeMethod(revert, "clicked");
  view.pump();
  auto* confirm = view.root->findChild<QObject*>("loyaltyRevertConfirm");
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(confirm->property("opened").toBool());
  QMetaObject::invokeMethod(confirm, "finish", Q_ARG(QVariant, false));
  view.pump();
  EXPECT_EQ(own_rows(), 1u);
  QMetaObject::invokeMethod(revert, "clicked");
  view.pump();
  QMetaObject::invokeMethod(confirm, "finish", Q_ARG(QVariant, true));
  view.pump();
  EXPECT_EQ(w.requests->count("DELETE", "/loyalty/settings"), 1);
  EXPECT_EQ(own_rows(), 0u);
  ASSERT_TRUE(program->loaded());
  EXPECT_TRUE(program->inherited());
  EXPECT_FALSE(program->edited());
  EXPECT_EQ(program->values().value("program_name"), name);
}

// A save refused for a field below the fold brings it into view; leaving the
// page with the programme edited asks first, and staying keeps the edit.
TEST(LoyaltyPage, ARefusedSaveShowsItsFieldAndLeavingAsks) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty", 1280, 500));
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program && program->loaded());
  QObject* page = view.find("page");
  ASSERT_EQ(page->property("contentY").toDouble(), 0.0);
  program->setText("max_rewards_per_order", "0");
  QMetaObject::invokeMethod(page, "save");
  EXPECT_TRUE(palvo::testing::wait_until([&] {
    view.pump();
    return page->property("contentY").toDouble() > 0;
  }, std::chrono::seconds(10)));
  EXPECT_EQ(program->errors().value("max_rewards_per_order"), "loyalty.errors.optionalPositiveInt");
  program->discard();

  auto* guard = view.root->findChild<LeaveGuard*>();
  ASSERT_TRUE(guard);
  auto guards = w.container->read(dashLeaveGuardsProvider);
  const std::string key = guard->pageKey().toStdString();
  auto clean = guards->leave(key);
  ASSERT_TRUE(clean.is_ready());
  EXPECT_TRUE(clean.get());

  program->setText("program_name", "Another name");
  view.pump();
  auto stay = guards->leave(key);
  view.pump();
  ASSERT_FALSE(stay.is_ready());
  auto* confirm = view.root->findChild<QObject*>("loyaltyLeaveConfirm");
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(confirm->property("opened").toBool());
  QMetaObject::invokeMethod(confirm, "finish", Q_ARG(QVariant, false));
  view.pump();
  ASSERT_TRUE(stay.is_ready());
  EXPECT_FALSE(stay.get());
  EXPECT_EQ(program->values().value("program_name"), "Another name");

  auto go = guards->leave(key);
  view.pump();
  QMetaObject::invokeMethod(confirm, "finish", Q_ARG(QVariant, true));
  view.pump();
  ASSERT_TRUE(go.is_ready());
  EXPECT_TRUE(go.get());
}

// Keystrokes into the programme's number fields keep only what a number is
// written with (digits, the point, the minus sign and an exponent's e or E);
// the text fields beside them take any character.
TEST(LoyaltyPage, NumberFieldsKeepWhatIsTyped) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program && program->loaded());
  program->setText("mode", "points");
  program->setFlag("balance_cap_enabled", true);
  view.pump();
  struct Case {
    const char* field;
    const char* key;
    QString typed;
    QString kept;
  };
  // Nothing typed is dropped (digits kept in Latin forms); what is no number
  // is said at its field and never saved as another one.
  for (const Case& c : {Case{"loyaltyEarnRate", "earn_egp_per_point", "1a2,5e3x-E", "1a2,5e3x-E"},
                        Case{"loyaltyRewardCost", "default_reward_cost", QString::fromUtf8("\u0661 7 b.5"), "1 7 b.5"},
                        Case{"loyaltyBalanceCap", "balance_cap", "zz", "zz"},
                        Case{"loyaltyMaxRewards", "max_rewards_per_order", "-3", "-3"},
                        Case{"loyaltyName", "program_name", "Club 7e!", "Club 7e!"}}) {
    program->setText(c.key, "");
    view.pump();
    QQuickItem* field = view.find(c.field);
    ASSERT_TRUE(field) << c.key;
    auto* box = field->property("control").value<QQuickItem*>();
    ASSERT_TRUE(box) << c.key;
    auto* editor = box->property("input").value<QQuickItem*>();
    ASSERT_TRUE(editor) << c.key;
    editor->forceActiveFocus();
    view.pump();
    for (QChar ch : c.typed) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(editor->window(), &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(editor->window(), &release);
    }
    view.pump();
    EXPECT_EQ(program->values().value(c.key).toString(), c.kept) << c.key;
    EXPECT_EQ(editor->property("text").toString(), c.kept) << c.key;
    EXPECT_TRUE(editor->hasActiveFocus()) << c.key;
  }
}

TEST(LoyaltyPage, UnitWordsFollowWhatIsTypedAndTheCapSaysWhereItStops) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program && program->loaded());
  struct Case {
    const char* mode;
    const char* typed;
    const char* unit;
  };
  for (const Case& c : {Case{"points", "1", "point"}, Case{"points", "2", "points"}, Case{"points", " 1 ", "point"},
                        Case{"points", "abc", "points"}, Case{"points", "1.5", "points"}, Case{"visits", "1", "stamp"},
                        Case{"visits", "", "stamps"}}) {
    program->setText("mode", c.mode);
    program->setText("default_reward_cost", c.typed);
    program->setText("balance_cap", c.typed);
    EXPECT_EQ(program->costUnit(), c.unit) << c.mode << " " << c.typed;
    EXPECT_EQ(program->capUnit(), c.unit) << c.mode << " " << c.typed;
  }
  program->discard();
  QQuickItem* line = view.find("loyaltyCapDerived");
  ASSERT_TRUE(line);
  // The seeded cap is off: no line.
  EXPECT_TRUE(program->capDerived().isEmpty());
  EXPECT_FALSE(line->isVisible());
  // Turned on with no number, while the service knows no cap yet.
  program->setFlag("balance_cap_enabled", true);
  program->setText("balance_cap", "");
  view.pump();
  EXPECT_EQ(program->capDerived(), program->qtext("loyalty.capBalanceNoRewards"));
  EXPECT_TRUE(line->isVisible());
  program->setText("balance_cap", "12");
  EXPECT_TRUE(program->capDerived().isEmpty());
  // Saved without a number: the service stops balances at the dearest reward (6 stamps).
  program->setText("balance_cap", "");
  const auto rewards_read = w.requests->count("GET", "/loyalty/reward-items");
  EXPECT_TRUE(program->save());
  view.pump();
  EXPECT_EQ(program->capDerived(), program->qtext("loyalty.capBalanceDerived", Json::object().add("amount", "6 stamps")));
  // Only the programme is read again after a save.
  EXPECT_EQ(w.requests->count("GET", "/loyalty/reward-items"), rewards_read);
  // No extra way out of an edit: Save, and for a branch's own programme going back to the organisation's.
  // The organisation's own programme: Save is the row's one button.
  QQuickItem* save = view.find("loyaltySave");
  ASSERT_TRUE(save && save->parentItem());
  QStringList buttons;
  for (const auto row = save->parentItem()->childItems(); QQuickItem* child : row)
    if (child->isVisible() && child->metaObject()->indexOfSignal("clicked()") >= 0) buttons << child->objectName();
  EXPECT_EQ(buttons.join(", ").toStdString(), "loyaltySave");
}

TEST(LoyaltyPage, PointingAtASourceReadsItsListAhead) {
  SettingsWorld w;
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members && members->source() == "customers");
  const auto asked = [&] { return w.requests->count("GET", "/customers"); };
  const QString source = members->members().first().toMap().value("source").toString();
  ASSERT_FALSE(source.isEmpty());
  members->warmSource(source);
  members->warmSource(source);
  view.pump();
  const auto before = asked();
  members->setSourceFilter(source);
  EXPECT_FALSE(members->listLoading());
  ASSERT_FALSE(members->members().isEmpty());
  for (const auto& v : members->members()) EXPECT_EQ(v.toMap().value("source"), source);
  view.pump();
  EXPECT_EQ(asked(), before);
  // The source on show is not read again; "all sources" is read ahead like any other.
  members->warmSource(source);
  view.pump();
  EXPECT_EQ(asked(), before);
  members->warmSource("");
  view.pump();
  EXPECT_EQ(asked(), before + 1);
  members->setSourceFilter("");
  view.pump();
  EXPECT_EQ(asked(), before + 1);
}

TEST(LoyaltyDemo, TheProgrammesDerivedFactsValidationAndScope) {
  SettingsWorld w;
  const auto call = [&](const char* method, std::optional<Json> body, const char* branch = nullptr) {
    ApiRequest r{method, "/loyalty/settings", {}, std::move(body), {}, {}};
    if (branch) r.query.set("branch_id", {branch});
    const mock::MockResponse m = w.server->dispatch(r, mock::Persona::owner);
    auto parsed = json::parse(m.body);
    return std::pair<int, Json>{m.status, parsed.ok() ? parsed.value() : Json()};
  };
  const std::string org = mock::SeedIds::cafe_org();
  int64_t geofenced = 0;
  for (const mock::Row& b : w.db->table("branches").view()) {
    const Json* lat = b.find("latitude");
    const Json* lng = b.find("longitude");
    const Json* on = b.find("is_active");
    if (mock::text_of(b, "org_id") == org && on && on->is_bool() && on->as_bool() && lat && lat->is_number() && lng &&
        lng->is_number()) {
      ++geofenced;
    }
  }
  auto [status, loaded] = call("GET", std::nullopt);
  ASSERT_EQ(status, 200);
  EXPECT_EQ(mock::int_of(loaded, "geofenced_branches"), geofenced);
  const Json* cap = loaded.find("effective_balance_cap");
  ASSERT_TRUE(cap);
  EXPECT_TRUE(cap->is_null());  // the seeded cap is off, and the answer says so

  // Refusals, in the order they are tested; a refused write changes nothing.
  struct Refusal {
    const char* key;
    Json value;
    const char* error;
  };
  for (const Refusal& c : {Refusal{"earn_piastres_per_point", Json(0), "earn_piastres_per_point must be greater than zero"},
                           Refusal{"default_reward_cost", Json(0), "default_reward_cost must be greater than zero"},
                           Refusal{"mode", Json("stars"), "mode must be 'points' or 'visits'"},
                           Refusal{"program_name", Json("   "), "program_name is required"},
                           Refusal{"balance_cap", Json(0), "A balance cap must be greater than zero"},
                           Refusal{"max_rewards_per_order", Json(0), "Rewards per order must be at least 1"},
                           Refusal{"winback_reward_amount", Json(0), "a win-back reward must be worth more than nothing"},
                           Refusal{"birthday_reward_amount", Json(0), "a birthday reward must be worth more than nothing"}}) {
    Json body = loaded;
    mock::set_member(body, c.key, c.value);
    auto [code, answer] = call("PUT", body);
    EXPECT_EQ(code, 400) << c.key;
    EXPECT_NE(mock::text_of(answer, "error").value_or("").find(c.error), std::string::npos) << c.key;
  }
  EXPECT_EQ(call("GET", std::nullopt).second, loaded);

  // A cap switched on without a number stops at the dearest reward; the
  // per-item stamping left out stays as stored; the rewards follow the mode.
  int64_t dearest = 0;
  for (const mock::Row& r : w.db->table("loyalty_reward_items").view()) {
    if (mock::text_of(r, "org_id") == org && !mock::text_of(r, "branch_id")) dearest = std::max(dearest, mock::int_of(r, "cost_amount"));
  }
  ASSERT_GT(dearest, 0);
  Json body = loaded;
  mock::set_member(body, "balance_cap_enabled", true);
  mock::set_member(body, "stamp_per_line_item", false);
  mock::set_member(body, "mode", "points");
  ASSERT_EQ(call("PUT", body).first, 200);
  Json again = Json::object();
  for (const auto& [key, value] : loaded.members()) {
    if (key != "stamp_per_line_item") again.add(key, value);
  }
  mock::set_member(again, "balance_cap_enabled", true);
  mock::set_member(again, "mode", "points");
  auto [put, saved] = call("PUT", again);
  ASSERT_EQ(put, 200);
  EXPECT_EQ(mock::int_of(saved, "effective_balance_cap"), dearest);
  EXPECT_FALSE(saved.find("stamp_per_line_item")->as_bool());
  for (const mock::Row& r : w.db->table("loyalty_reward_items").view()) {
    if (mock::text_of(r, "org_id") == org && !mock::text_of(r, "branch_id")) {
      EXPECT_EQ(mock::text_of(r, "cost_currency"), "points");
    }
  }

  // Only a branch's own programme may be removed.
  auto [removed, refusal] = call("DELETE", std::nullopt);
  EXPECT_EQ(removed, 400);
  EXPECT_EQ(mock::text_of(refusal, "error"), "Bad request: branch_id is required: only a branch override may be removed");
}

TEST(LoyaltyDemo, RewardsLeaveOutGoneItemsAndTakeTheProgrammesUnit) {
  SettingsWorld w;
  const auto rewards = [&] {
    ApiRequest r{"GET", "/loyalty/reward-items", {}, std::nullopt, {}, {}};
    const mock::MockResponse m = w.server->dispatch(r, mock::Persona::owner);
    EXPECT_EQ(m.status, 200);
    return json::parse(m.body).value().find("items")->items();
  };
  const auto before = rewards();
  ASSERT_GE(before.size(), 2u);
  // A row stored in another unit still reads in the programme's (the seeded one counts visits).
  std::vector<mock::Row*> rows = w.db->table("loyalty_reward_items").where([](const mock::Row& r) { return !mock::text_of(r, "branch_id"); });
  ASSERT_FALSE(rows.empty());
  mock::set_member(*rows.front(), "cost_currency", "points");
  const std::string gone = mock::text_of(before.front(), "menu_item_id").value_or("");
  mock::set_member(w.db->table("menu_items").get(gone), "deleted_at", "2026-01-01T00:00:00Z");
  const auto after = rewards();
  EXPECT_EQ(after.size(), before.size() - 1);
  for (const auto& item : after) {
    EXPECT_NE(mock::text_of(item, "menu_item_id"), gone);
    EXPECT_EQ(mock::text_of(item, "cost_currency"), "visits");
  }
}

TEST(LoyaltyPage, SaysWhenNoBranchIsOnTheMap) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SettingsWorld w(lang);
      SettingsView view(w);
      ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty", 1280, 2000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      QQuickItem* notice = view.find("loyaltyNoGeofence");
      ASSERT_TRUE(notice);
      EXPECT_FALSE(notice->isVisible());  // the seeded branches have their places
      for (mock::Row* b : w.db->table("branches").where([](const mock::Row&) { return true; })) {
        mock::set_member(*b, "latitude", Json());
      }
      // A branch with a programme of its own, to show going back to the organisation's.
      view.model<LoyaltyProgramModel>()->setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches()[3]));
      w.container->read(realtimeBusProvider)->invalidate({"/loyalty/settings"});
      view.pump();
      EXPECT_TRUE(notice->isVisible());
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-branch-" + tag + ".png"));
    }
  }
}

TEST(LoyaltyPage, MembersAndAnAdjustment) {
  // Without the right to see customers the programme's own member list is read.
  SettingsWorld w("en", "org_admin", {"customers.view"});
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members);
  auto* form = view.model<AdjustPointsModel>();
  ASSERT_TRUE(members && form);
  ASSERT_GT(members->total(), 0);
  EXPECT_LE(members->members().size(), LoyaltyMembersModel::kCustomersStep);
  const QVariantMap first = members->members().first().toMap();
  const QString id = first.value("id").toString();
  const qlonglong before = first.value("balance").toLongLong();

  // A search narrows the list to matching names or phones.
  members->setSearch(first.value("name").toString().left(4));
  view.pump();
  EXPECT_LE(members->total(), members->members().size() + members->total());
  for (const auto& m : members->members())
    EXPECT_TRUE(m.toMap().value("name").toString().contains(first.value("name").toString().left(4), Qt::CaseInsensitive) ||
                m.toMap().value("phone").toString().contains(first.value("name").toString().left(4)));

  form->setMemberId(id);
  form->setAmount("2.5");
  EXPECT_FALSE(form->save());
  EXPECT_EQ(form->amountError(), "loyalty.errors.adjustAmount");
  form->setAmount("3");
  EXPECT_FALSE(form->save());
  EXPECT_EQ(form->noteError(), "loyalty.errors.adjustReason");
  // Several branches and none in scope: the branch is chosen in the form.
  EXPECT_TRUE(form->showBranch());
  EXPECT_EQ(form->branchError(), "loyalty.errors.adjustBranch");
  form->setChosenBranch(QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  form->setNote("  Missed stamps  ");
  form->setDeduct(false);
  // The demo's ledger holds the seeded history of every member as well.
  const size_t booked = w.db->table("loyalty_ledger").length();
  EXPECT_TRUE(form->save());
  view.pump();
  const mock::Row& customer = w.db->table("customers").get(id.toStdString());
  EXPECT_EQ(mock::int_of(customer, "visits_balance"), before + 3);
  const auto& ledger = w.db->table("loyalty_ledger").view();
  ASSERT_EQ(ledger.size(), booked + 1);
  EXPECT_EQ(mock::text_of(ledger.back(), "note"), "Missed stamps");
  EXPECT_EQ(mock::int_of(ledger.back(), "points"), 3);

  // The member's sheet shows the movement; leaving takes the member off the list.
  members->setSearch("");
  view.pump();
  const int total = members->total();
  members->openMember(id);
  view.pump();
  EXPECT_EQ(members->member().value("id").toString(), id);
  // The sheet's standing: the balance after the adjustment, the joining date and the actions allowed.
  EXPECT_EQ(members->member().value("balance").toLongLong(), before + 3);
  EXPECT_FALSE(members->member().value("joined").toString().isEmpty());
  EXPECT_GE(members->member().value("lifetime").toLongLong(), 0);
  const QVariantList movements = members->ledger();
  const auto adjusted = std::find_if(movements.begin(), movements.end(), [](const QVariant& m) {
    return m.toMap().value("note") == "Missed stamps" && m.toMap().value("amount") == "+3";
  });
  ASSERT_NE(adjusted, movements.end());
  EXPECT_EQ(adjusted->toMap().value("tone"), "manual");
  EXPECT_EQ(adjusted->toMap().value("label"), members->qtext("loyalty.ledger.manual"));
  EXPECT_EQ(adjusted->toMap().value("count").toLongLong(), 3);
  EXPECT_FALSE(members->ledgerTruncated());
  // The service sends the latest 200 movements: the sheet says older ones may be missing.
  mock::Row copy = w.db->table("loyalty_ledger").view().back();
  for (size_t i = movements.size(); i < 200; ++i) {
    mock::set_member(copy, "id", Json(w.db->new_id("loyalty_ledger")));
    w.db->table("loyalty_ledger").insert(copy, false);
  }
  members->openMember(id);
  view.pump();
  EXPECT_EQ(members->ledger().size(), 200);
  EXPECT_TRUE(members->ledgerTruncated());
  // A member that cannot be read: the sheet says so, with a retry.
  members->openMember("no-such-member");
  view.pump();
  EXPECT_FALSE(members->memberError().isEmpty());
  EXPECT_TRUE(members->member().isEmpty());
  members->openMember(id);
  view.pump();
  members->removeMember(id);
  view.pump();
  EXPECT_EQ(members->total(), total - 1);
  EXPECT_FALSE(w.db->table("customers").get(id.toStdString()).find("is_member")->as_bool());
}

TEST(LoyaltyPage, TheMembersSearchFilterAndPageOutliveThePane) {
  {
    // The programme's own list: the search and the page come back, and the count line
    // says how many of the total are shown.
    SettingsWorld w("en", "org_admin", {"customers.view"});
    int pages = 1;
    {
      SettingsView view(w);
      auto* members = open_members(view);
      ASSERT_TRUE(members);
      // The whole list, 50 at first; more asks for the longer list again.
      const int total = members->total();
      EXPECT_EQ(members->shown(), std::min(total, 50));
      EXPECT_EQ(members->canLoadMore(), total > 50);
      if (total > 50) {
        members->loadMore();
        view.pump();
        EXPECT_EQ(members->shown(), std::min(total, 100));
      }
      members->setSearch("a");
      view.pump();
      ASSERT_GT(members->shown(), 0);
      EXPECT_EQ(members->pages(), 1);
      if (members->canLoadMore()) {
        members->loadMore();
        view.pump();
        pages = 2;
      }
      QQuickItem* showing = view.find("membersShowing");
      ASSERT_TRUE(showing);
      EXPECT_EQ(showing->isVisible(), members->shown() < members->total());
    }
    SettingsView again(w);
    auto* members = open_members(again);
    ASSERT_TRUE(members);
    EXPECT_EQ(members->search(), "a");
    EXPECT_EQ(members->pages(), pages);
  }
  {
    // The customers list: the source filter and the rows read come back.
    SettingsWorld w;
    {
      SettingsView view(w);
      auto* members = open_members(view);
      ASSERT_TRUE(members);
      members->setSourceFilter("pos");
      view.pump();
    }
    SettingsView again(w);
    auto* members = open_members(again);
    ASSERT_TRUE(members);
    EXPECT_EQ(members->sourceFilter(), "pos");
    EXPECT_TRUE(members->search().isEmpty());
  }
}

TEST(LoyaltyPage, MembersOfOneNameReadApartByTheirPhones) {
  SettingsWorld w;
  std::vector<std::string> ids;
  for (const auto& c : w.db->table("customers").view()) ids.push_back(mock::text_of(c, "id").value_or(""));
  for (const auto& id : ids) w.db->table("customers").update(id, Json::object().add("name", "Mostafa Samir"));
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members && members->rows()->rowCount() > 1);
  std::set<QString> heard;
  for (int i = 0; i < members->rows()->rowCount(); ++i) {
    const QVariantMap row = members->rows()->get(i);
    ASSERT_EQ(row.value("name"), QStringLiteral("Mostafa Samir"));
    if (row.value("phone").toString().isEmpty()) continue;
    EXPECT_EQ(row.value("spoken"), "Mostafa Samir, " + row.value("phone").toString());
    EXPECT_TRUE(heard.insert(row.value("spoken").toString()).second) << row.value("spoken").toString().toStdString();
  }
  EXPECT_GT(heard.size(), 1u);
}

// The members' rows are worded in the language in force: chosen while the
// pane shows, the rows read again are worded in it.
TEST(LoyaltyPage, MembersRowsFollowTheLanguage) {
  SettingsWorld w;
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members && members->rows()->rowCount() > 0);
  const QVariantMap before = members->rows()->get(0);
  const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
  ASSERT_FALSE(before.value("progressText").toString().contains(arabic)) << before.value("progressText").toString().toStdString();
  w.container->notifier(localeProvider).set("ar");
  view.pump();
  const QVariantMap after = members->rows()->get(0);
  EXPECT_EQ(after.value("id"), before.value("id"));
  EXPECT_TRUE(after.value("progressText").toString().contains(arabic)) << after.value("progressText").toString().toStdString();
  EXPECT_NE(after.value("progressText"), before.value("progressText"));
}

TEST(LoyaltyPage, LoadMoreShowsTheListReadAhead) {
  SettingsWorld w("en", "org_admin", {"customers.view"});
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members);
  ASSERT_GT(members->total(), 50) << "the demo seeds more members than one page";
  EXPECT_FALSE(members->listLoading());
  const auto asked = [&] { return w.requests->count("GET", "/loyalty/members"); };
  // Pointing at "load more" reads the longer list once; pressing it shows that list at once.
  members->warmMore();
  members->warmMore();
  view.pump();
  const auto before = asked();
  EXPECT_EQ(members->shown(), 50);
  members->loadMore();
  EXPECT_EQ(members->shown(), std::min(members->total(), 100));
  EXPECT_FALSE(members->listLoading());
  view.pump();
  EXPECT_EQ(asked(), before);
  // Read ahead again from the longer list: pressing shows it, nothing more is asked.
  members->warmMore();
  view.pump();
  const auto ahead = asked();
  members->loadMore();
  EXPECT_EQ(members->shown(), std::min(members->total(), 150));
  view.pump();
  EXPECT_EQ(asked(), ahead);
  // A fresh read (here another search) drops what was read ahead: "load more" asks again.
  members->warmMore();
  view.pump();
  members->setSearch("a");
  view.pump();
  EXPECT_FALSE(members->listLoading());
  EXPECT_EQ(members->pages(), 1);
}

TEST(LoyaltyPage, TheMembersOwnSheetOnAPhone) {
  // On a phone each movement is a block (the side panel keeps its frame); wider, a table with its header.
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SettingsWorld w(lang, "org_admin", {"customers.view"});
      SettingsView view(w);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty", 390, 844));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.find("page")->setProperty("tab", "members");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-members-phone-" + tag + ".png"));
      auto* members = view.model<LoyaltyMembersModel>();
      ASSERT_TRUE(members && !members->members().isEmpty());
      const QVariantMap first = members->members().first().toMap();
      member_row(view, first.value("id").toString(), "rowTapped");
      view.pump();
      const auto in_window = [&](const char* name) {
        return palvo::testing::find_item(view.root->window()->contentItem(), QString::fromUtf8(name));
      };
      ASSERT_TRUE(in_window("memberLedger"));
      EXPECT_FALSE(in_window("ledgerHeader")->isVisible());
      ASSERT_TRUE(in_window("ledgerBlock"));
      EXPECT_TRUE(in_window("ledgerBlock")->isVisible());
      EXPECT_EQ(in_window("memberPhone")->property("text").toString(),
                QStringLiteral("\u2066") + first.value("phone").toString() + QStringLiteral("\u2069"));
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-member-sheet-phone-" + tag + ".png"));
    }
  }
}

// A member's movements are of every branch; one kept to their own branch sees
// them all, with their branch, and is offered to open only their branch's orders.
TEST(LoyaltyPage, AMembersMovementsAtOtherBranchesAreListedButOpenOnlyAtTheirOwn) {
  SettingsWorld w("en", "org_admin", {"customers.view"});
  const std::string own = mock::SeedIds::cafe_branches()[0];
  w.container->override_value(ownScopeBranchProvider, std::optional<std::string>(own));
  // The member whose movements with an order span the most branches.
  std::map<std::string, std::set<std::string>> branches_of;
  for (const auto& row : w.db->table("loyalty_ledger").view())
    if (!mock::text_of(row, "order_id").value_or("").empty())
      branches_of[mock::text_of(row, "customer_id").value_or("")].insert(mock::text_of(row, "branch_id").value_or(""));
  const auto widest = std::max_element(branches_of.begin(), branches_of.end(),
                                       [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
  ASSERT_NE(widest, branches_of.end());
  ASSERT_GT(widest->second.size(), 1u) << "the demo has no member with orders at two branches";
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members);
  const QString branch_name = QString::fromStdString(mock::text_of(w.db->table("branches").get(own), "name").value_or(""));
  member_row(view, QString::fromStdString(widest->first), "rowTapped");
  view.pump();
  int others = 0;
  for (const auto& m : members->ledger()) {
    const QVariantMap e = m.toMap();
    if (e.value("orderId").toString().isEmpty()) continue;
    const bool at_own = e.value("branch").toString() == branch_name;
    EXPECT_EQ(e.value("openable").toBool(), at_own) << e.value("branch").toString().toStdString();
    others += at_own ? 0 : 1;
  }
  EXPECT_GT(others, 0) << "no movement at another branch listed";
  // On the sheet, "View order" stands only by a movement that opens.
  std::vector<QQuickItem*> links;
  std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
    if (item->objectName() == QLatin1String("ledgerOrder")) links.push_back(item);
    for (QQuickItem* child : item->childItems()) collect(child);
  };
  collect(view.root->window()->contentItem());
  int refused = 0;
  for (QQuickItem* link : links) {
    const QVariantMap e = link->parentItem()->property("e").toMap();
    // (the sheet's phone blocks and its table are both made; one shows)
    if (e.value("orderId").toString().isEmpty() || !link->parentItem()->isVisible()) continue;
    EXPECT_EQ(link->isVisible(), e.value("openable").toBool()) << e.value("branch").toString().toStdString();
    refused += e.value("openable").toBool() ? 0 : 1;
  }
  EXPECT_GT(refused, 0) << "no movement at another branch on the sheet";
}

TEST(LoyaltyPage, MembersAsCustomersForThoseWhoMaySeeCustomers) {
  SettingsWorld w;
  auto workbooks = keep_workbooks(w);
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members);
  EXPECT_EQ(members->source(), "customers");
  EXPECT_TRUE(members->showBalance());  // the programme counts visits
  std::map<QString, const mock::Row*> expected;
  for (const auto& c : w.db->table("customers").view()) {
    const Json* m = c.find("is_member");
    if (m && m->is_bool() && m->as_bool() && mock::text_of(c, "org_id") == mock::SeedIds::cafe_org())
      expected[QString::fromStdString(*mock::text_of(c, "id"))] = &c;
  }
  ASSERT_FALSE(expected.empty());
  const QVariantList rows = members->members();
  EXPECT_EQ(rows.size(), std::min<qsizetype>(expected.size(), LoyaltyMembersModel::kCustomersStep));
  for (const auto& v : rows) {
    const QVariantMap r = v.toMap();
    ASSERT_TRUE(expected.count(r.value("id").toString())) << r.value("name").toString().toStdString();
    const mock::Row& c = *expected[r.value("id").toString()];
    EXPECT_EQ(r.value("balance").toLongLong(), mock::int_of(c, "visits_balance"));
    EXPECT_EQ(r.value("orders").toLongLong(), mock::int_of(c, "orders_count"));
    EXPECT_EQ(r.value("spent").toLongLong(), mock::int_of(c, "total_spent"));
    EXPECT_EQ(r.value("mode"), "visits");
    EXPECT_EQ(r.value("lastVisit").toString().isEmpty(), c.find("last_order_at") == nullptr || c.find("last_order_at")->is_null());
  }
  EXPECT_EQ(members->canLoadMore(), static_cast<qsizetype>(expected.size()) > LoyaltyMembersModel::kCustomersStep);

  // How they came: only that source is listed; an unknown source is no filter.
  const QString source = rows.first().toMap().value("source").toString();
  ASSERT_FALSE(source.isEmpty());
  members->setSourceFilter(source);
  view.pump();
  ASSERT_FALSE(members->members().isEmpty());
  for (const auto& v : members->members()) EXPECT_EQ(v.toMap().value("source"), source);
  members->setSourceFilter("fax");
  view.pump();
  EXPECT_TRUE(members->sourceFilter().isEmpty());
  EXPECT_EQ(members->members().size(), rows.size());

  // The export carries the customers' figures.
  members->exportMembers();
  view.pump(8);
  ASSERT_EQ(workbooks->built.size(), 1u);
  const SheetSpec& sheet = workbooks->built[0].sheets.at(0);
  EXPECT_EQ(sheet.columns.size(), 8u);
  EXPECT_EQ(sheet.rows.size(), expected.size());
}

TEST(LoyaltyPage, NoMembersListWithoutTheRight) {
  SettingsWorld w("en", "org_admin", {"loyalty.members.list"});
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members);
  EXPECT_TRUE(members->source().isEmpty());
  EXPECT_TRUE(view.find("membersRestricted")->isVisible());
  EXPECT_FALSE(view.find("membersSearch")->isVisible());
  // Three tabs; a remembered overview highlights none and shows no pane.
  EXPECT_EQ(view.find("loyaltyTabs")->property("tabs").toList().size(), 3);
  view.find("page")->setProperty("tab", "overview");
  view.pump();
  EXPECT_EQ(view.find("loyaltyTabs")->property("selected").toString(), "");
  EXPECT_FALSE(view.model<LoyaltyOverviewModel>());
}

TEST(LoyaltyPage, AMemberOpensInTheCustomersSheetWhereTheProgramOffersIt) {
  SettingsWorld w;
  std::vector<std::string> opened, warmed;
  AreaOpeners openers;
  openers.customer_sheet = CustomerSheetOpener{
      [&](Container&, const std::string& id, bool read_only, const std::optional<std::string>&) {
        EXPECT_FALSE(read_only);
        opened.push_back(id);
      },
      [&](Container&, const std::string& id, const std::optional<std::string>&) { warmed.push_back(id); }};
  w.container->override_value(areaOpenersProvider, openers);
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members && !members->members().isEmpty());
  const QString id = members->members().first().toMap().value("id").toString();
  member_row(view, id, "rowIntent");
  member_row(view, id, "rowTapped");
  view.pump();
  EXPECT_EQ(warmed, std::vector<std::string>{id.toStdString()});
  EXPECT_EQ(opened, std::vector<std::string>{id.toStdString()});
  // The pane's own sheet stays closed (it is made only when first opened).
  QObject* sheet = view.root->findChild<QObject*>("memberSheet");
  EXPECT_FALSE(sheet && sheet->property("opened").toBool());
}

TEST(LoyaltyPage, LeavingTheProgrammeClosesOnlyWhenDone) {
  SettingsWorld w;
  SettingsView view(w);
  auto* members = open_members(view);
  ASSERT_TRUE(members && !members->members().isEmpty());
  const QString id = members->members().first().toMap().value("id").toString();
  const auto in_window = [&](const char* name) {
    return palvo::testing::find_item(view.root->window()->contentItem(), QString::fromUtf8(name));
  };
  member_row(view, id, "rowTapped");
  view.pump();
  ASSERT_TRUE(in_window("memberLeave"));
  // The dialog is made only when first asked for.
  EXPECT_FALSE(view.root->findChild<QObject*>("confirmLeave"));
  QMetaObject::invokeMethod(in_window("memberLeave"), "clicked");
  view.pump();
  QObject* dialog = view.root->findChild<QObject*>("confirmLeave");
  ASSERT_TRUE(dialog && dialog->property("opened").toBool());
  // A refused removal: the toast tells, the dialog stays open and can be cancelled.
  w.server->on("DELETE", "/loyalty/members/{id}", [](mock::MockRequest&) -> mock::MockResponse {
    throw mock::MockHttpError(mock::MockResponse::conflict("The member has an open order"));
  });
  const size_t errors = w.notices->errors();
  QMetaObject::invokeMethod(in_window("leaveConfirm"), "clicked");
  view.pump();
  EXPECT_EQ(w.notices->errors(), errors + 1);
  EXPECT_TRUE(dialog->property("opened").toBool());
  EXPECT_FALSE(members->busy());
}

TEST(AdjustPoints, AmountsReasonsAndBranches) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  view.find("page")->setProperty("tab", "members");
  view.pump();
  auto* form = view.model<AdjustPointsModel>();
  ASSERT_TRUE(form);
  form->setMemberId("m1");
  form->setBalance(50);
  struct Amount {
    const char* text;
    bool deduct;
    const char* error;
  };
  for (const Amount& a : {Amount{"0", false, "loyalty.errors.adjustAmount"}, Amount{"-5", false, "loyalty.errors.adjustAmount"},
                          Amount{"2.5", false, "loyalty.errors.adjustAmount"}, Amount{"abc", false, "loyalty.errors.adjustAmount"},
                          Amount{"1000001", false, "loyalty.errors.adjustAmount"}, Amount{"1000000", false, ""},
                          Amount{" 12 ", false, ""}, Amount{"51", true, "loyalty.errors.adjustOverdraw"},
                          Amount{"50", true, ""},
                          // The amount is read as a number: a sign and an exponent too.
                          Amount{"1e1", false, ""}, Amount{"+5", false, ""}, Amount{"5.0", false, ""}}) {
    form->setDeduct(a.deduct);
    EXPECT_EQ(form->amount_error_of(QString::fromUtf8(a.text)), QString::fromUtf8(a.error)) << a.text;
  }
  form->setDeduct(true);
  form->setAmount("50");
  EXPECT_EQ(form->signed_points(), std::optional<int64_t>(-50));
  form->setDeduct(false);
  form->setAmount(" 12 ");
  EXPECT_EQ(form->signed_points(), std::optional<int64_t>(12));
  form->setAmount("1e1");
  EXPECT_EQ(form->signed_points(), std::optional<int64_t>(10));

  struct Reason {
    QString text;
    const char* error;
  };
  for (const Reason& r : {Reason{"ok", "loyalty.errors.adjustReason"}, Reason{"  ab  ", "loyalty.errors.adjustReason"},
                          Reason{" abc ", ""}, Reason{QString(500, 'x'), ""},
                          Reason{QString(501, 'x'), "loyalty.errors.adjustReasonLong"},
                          // Characters, not UTF-16 units: two emoji are two, five hundred are within the limit.
                          Reason{QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), "loyalty.errors.adjustReason"},
                          Reason{QString::fromUtf8("\xF0\x9F\x98\x80").repeated(500), ""},
                          Reason{QString::fromUtf8("\xF0\x9F\x98\x80").repeated(501), "loyalty.errors.adjustReasonLong"}}) {
    EXPECT_EQ(AdjustPointsModel::reason_error_of(r.text), QString::fromUtf8(r.error)) << r.text.size();
  }

  // A branch in scope among several: the select shows, set to that branch.
  const QString branch = QString::fromStdString(mock::SeedIds::cafe_branches()[1]);
  form->setBranchId(branch);
  view.pump();
  form->setMemberId("m1");
  EXPECT_TRUE(form->showBranch());
  EXPECT_EQ(form->chosenBranch(), branch);
  EXPECT_GE(form->branchOptions().size(), 2);
}

TEST(AdjustPoints, TheServiceRefusalsReadAsTheUsersWords) {
  const auto refusal = [](const std::string& message, std::optional<Json> details = std::nullopt) {
    return loyalty_refusal(std::make_exception_ptr(api::ApiException(400, std::nullopt, message, std::move(details))));
  };
  struct Case {
    const char* message;
    LoyaltyRefusal kind;
    const char* key;
  };
  for (const Case& c : {Case{"Say why the points are being adjusted (note)", LoyaltyRefusal::noteRequired, "loyalty.errors.serverNoteRequired"},
                        Case{"A NOTE is needed: (NOTE)", LoyaltyRefusal::noteRequired, "loyalty.errors.serverNoteRequired"},
                        Case{"Balance adjusted too often: add a note", LoyaltyRefusal::noteRequired, "loyalty.errors.serverNoteRequired"},
                        Case{"Rewards must be ACTIVE MENU ITEMS", LoyaltyRefusal::inactiveReward, "loyalty.errors.serverInactiveReward"},
                        Case{"(note) alone", LoyaltyRefusal::noteRequired, "loyalty.errors.serverNoteRequired"},
                        Case{"The points were adjusted already", LoyaltyRefusal::other, ""},
                        Case{"Something else went wrong", LoyaltyRefusal::other, ""}}) {
    const auto r = refusal(c.message);
    EXPECT_EQ(r.kind, c.kind) << c.message;
    EXPECT_EQ(r.key, c.key) << c.message;
  }
  // The service's own error body counts too.
  Json details = Json::object();
  details.add("error", "Say why this was adjusted");
  EXPECT_EQ(refusal("Bad request", details).kind, LoyaltyRefusal::noteRequired);
  EXPECT_EQ(loyalty_refusal(std::make_exception_ptr(std::runtime_error("(note) say why"))).kind, LoyaltyRefusal::other);
}

TEST(AdjustPoints, ARefusalAskingForANoteShowsUnderTheReason) {
  SettingsWorld w;
  w.server->on("POST", "/loyalty/adjust", [](mock::MockRequest&) -> mock::MockResponse {
    throw mock::MockHttpError(mock::MockResponse::bad_request("Say why the points are being adjusted (note)"));
  });
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  view.find("page")->setProperty("tab", "members");
  view.pump();
  auto* form = view.model<AdjustPointsModel>();
  ASSERT_TRUE(form);
  bool saved = false, refused = false;
  QObject::connect(form, &AdjustPointsModel::saved, [&] { saved = true; });
  QObject::connect(form, &AdjustPointsModel::reasonRefused, [&] { refused = true; });
  form->setMemberId(QString::fromStdString(mock::MockSeed::customer_id(1)));
  form->setBalance(10);
  form->setAmount("3");
  form->setNote("why not");
  form->setChosenBranch(QString::fromStdString(mock::SeedIds::cafe_branches()[0]));
  const size_t errors = w.notices->errors();
  EXPECT_TRUE(form->save());
  view.pump();
  EXPECT_FALSE(saved);
  EXPECT_TRUE(refused);
  EXPECT_EQ(form->noteRefusal(), "The service needs a clearer reason for this change");
  EXPECT_EQ(w.notices->errors(), errors + 1);
  EXPECT_EQ(w.notices->seen.back().second, form->noteRefusal());
  EXPECT_EQ(form->amount(), "3");  // what was typed stays
  form->setNote("why not, really");
  EXPECT_TRUE(form->noteRefusal().isEmpty());
}

TEST(LoyaltyPage, OverviewFigures) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  view.find("page")->setProperty("tab", "overview");  // a pane is made when its tab opens
  view.pump();
  auto* overview = view.model<LoyaltyOverviewModel>();
  ASSERT_TRUE(overview && overview->loaded());
  const QVariantMap f = overview->figures();
  EXPECT_TRUE(f.value("visits").toBool());
  qlonglong outstanding = 0, holders = 0;
  for (const auto& c : w.db->table("customers").view()) {
    const Json* member = c.find("is_member");
    if (!member || !member->as_bool()) continue;
    outstanding += std::max<int64_t>(0, mock::int_of(c, "visits_balance"));
    holders += mock::int_of(c, "visits_balance") > 0 ? 1 : 0;
  }
  EXPECT_EQ(f.value("outstanding").toLongLong(), outstanding);
  EXPECT_EQ(f.value("membersWithBalance").toLongLong(), holders);
  // The rewards given away have their items' prices: the balances are worth money, and so is what was given.
  ASSERT_TRUE(f.value("valued").isValid());
  EXPECT_GT(f.value("valued").toLongLong(), 0);
  EXPECT_TRUE(overview->ready());
  qlonglong enrolled = 0;
  for (const auto& c : w.db->table("customers").view()) {
    const Json* member = c.find("is_member");
    if (member && member->as_bool() && mock::text_of(c, "org_id") == mock::SeedIds::cafe_org()) ++enrolled;
  }
  EXPECT_EQ(f.value("members").toLongLong(), enrolled);
  EXPECT_EQ(view.find("stat-liability")->property("text").toString(), "EGP 6,650.00");
  if (f.value("redemptions").toLongLong() > 0) {
    EXPECT_GT(f.value("redeemedValue").toLongLong(), 0);
    EXPECT_NE(view.find("stat-valueGiven")->property("text").toString(), "EGP 0.00");
  }
  EXPECT_TRUE(view.find("overviewTopRewards")->isVisible());
  // A reward's value stands in figures of even width, apart from the body text of its name.
  QQuickItem* reward_value = view.find("topRewardValue");
  QQuickItem* reward_name = view.find("topRewardName");
  ASSERT_TRUE(reward_value && reward_name);
  EXPECT_NE(reward_value->property("font").value<QFont>().family(), reward_name->property("font").value<QFont>().family());

  // A failed first read: the pane is the error state, with a retry that reads again.
  SettingsWorld broken;
  api::loyalty_demo::get_loyalty_analytics(
      *broken.server,
      [](mock::MockRequest&, const api::loyalty_demo::GetLoyaltyAnalyticsQuery&)
          -> api::loyalty_demo::Answer<api::LoyaltyAnalytics> {
        throw mock::MockHttpError(mock::MockResponse::conflict("Analytics are being rebuilt"));
      });
  SettingsView failing(broken);
  ASSERT_TRUE(failing.open("LoyaltyPage", "/settings/loyalty"));
  failing.find("page")->setProperty("tab", "overview");
  failing.pump();
  EXPECT_TRUE(failing.model<LoyaltyOverviewModel>()->failure().contains("Analytics are being rebuilt"));
  EXPECT_TRUE(failing.find("overviewFailed")->isVisible());
  EXPECT_FALSE(failing.find("overviewTopRewards")->isVisible());
}

TEST(LoyaltyPage, SignUpCodeOfTheScope) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  // Someone who may list the members has the overview as a fourth tab.
  EXPECT_EQ(view.find("loyaltyTabs")->property("tabs").toList().size(), 4);
  auto* signUp = view.model<LoyaltySignUpModel>();
  ASSERT_TRUE(signUp);
  EXPECT_TRUE(signUp->hasOrganisation());
  EXPECT_FALSE(signUp->hasBranch());
  EXPECT_TRUE(signUp->branchName().isEmpty());
  QMetaObject::invokeMethod(view.find("loyaltySignUpShow"), "clicked");
  view.pump();
  EXPECT_EQ(signUp->code().value("kind"), "org_loyalty");
  QObject* dialog = view.root->findChild<QObject*>("qrPreview");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->property("opened").toBool() || dialog->property("visible").toBool());

  // For a branch: its own counter code, under the branch's name.
  const std::string branch = mock::SeedIds::cafe_branches()[0];
  signUp->setBranchId(QString::fromStdString(branch));
  view.pump();
  EXPECT_FALSE(signUp->branchName().isEmpty());
  signUp->show();
  view.pump();
  EXPECT_EQ(signUp->code().value("kind"), "branch_loyalty");
  EXPECT_TRUE(signUp->code().value("longUrl").toString().endsWith(QString::fromStdString("/join/" + branch)));

  // Read ahead as the pointer rests on the button: pressing it asks nothing more.
  signUp->setBranchId(QString::fromStdString(mock::SeedIds::cafe_branches()[1]));
  view.pump();
  signUp->warm();
  view.pump();
  const size_t asked = w.requests->sent.size();
  signUp->show();
  view.pump();
  EXPECT_EQ(w.requests->sent.size(), asked);
  EXPECT_EQ(signUp->code().value("kind"), "branch_loyalty");

  // A programme switched off: the service's refusal shows, no code is kept from it.
  for (mock::Row* row : w.db->table("loyalty_settings").where([](const mock::Row& r) { return !r.find("branch_id"); }))
    mock::set_member(*row, "enabled", false);
  signUp->setBranchId(QString());
  w.container->read(realtimeBusProvider)->invalidate({"/loyalty/settings"});
  view.pump();
  const size_t errors = w.notices->errors();
  signUp->show();
  view.pump();
  EXPECT_EQ(w.notices->errors(), errors + 1);
  EXPECT_FALSE(signUp->loading());
}

TEST(LoyaltyPage, BirthdayPreviewWaitsForAPauseAndFollowsOnlyItsInputs) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program && program->loaded());
  EXPECT_TRUE(program->birthdayPreview().isEmpty());
  w.clock.advance(LoyaltyProgramModel::kPreviewDelayMs);
  view.pump();
  // The seeded programme has no message of its own: the service's greeting
  // for its birthday stamp, with the sample name.
  const QString greeting = QString::fromUtf8(
      "Happy birthday, Nour! 🎉 We've put 1 stamps on your Nile Roasters Stamps card — come and enjoy something on us.");
  EXPECT_EQ(program->birthdayPreview().value("en"), greeting);
  EXPECT_EQ(program->birthdayPreview().value("ar"),
            QString::fromUtf8("كل سنة وأنت طيب يا Nour! 🎉 أضفنا 1 أختام إلى بطاقتك في Nile Roasters Stamps — تعال واستمتع بشيء على حسابنا."));

  // Typing: asked once, 400 ms after the last key.
  program->setText("birthday_message", "Hi {name}");
  w.clock.advance(300);
  program->setText("birthday_message", "Hi {name}!");
  w.clock.advance(300);
  view.pump();
  EXPECT_EQ(program->birthdayPreview().value("en"), greeting);
  w.clock.advance(100);
  view.pump();
  EXPECT_EQ(program->birthdayPreview().value("en"), "Hi Nour!");

  // Other fields do not ask again.
  program->setText("terms", "New terms");
  EXPECT_EQ(w.clock.pending_count(), 0u);
  // Switched off: no preview.
  program->setFlag("birthday_enabled", false);
  view.pump();
  EXPECT_TRUE(program->birthdayPreview().isEmpty());
  EXPECT_FALSE(view.find("loyaltyBirthdayPreview")->isVisible());
}

TEST(LoyaltyPage, WalletStatusIsForPlatformStaffAndCheckedOnRequest) {
  {
    SettingsWorld w;
    SettingsView view(w);
    ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
    EXPECT_FALSE(view.model<LoyaltyProgramModel>()->canInspectWallet());
    EXPECT_FALSE(view.find("loyaltyWalletStatus")->isVisible());
  }
  SettingsWorld w("en", "super_admin");
  w.server->persona = mock::Persona::platform;
  // Platform staff work in the organisation they picked.
  w.container->notifier(selectedOrgProvider).select(mock::SeedIds::cafe_org(), std::nullopt);
  w.clock.run_pending();
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty", 1280, 2600));
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program && program->canInspectWallet());
  EXPECT_TRUE(program->loaded()) << program->orgId().toStdString();
  EXPECT_TRUE(view.find("loyaltyWalletStatus")->isVisible());
  EXPECT_TRUE(program->wallet().isEmpty());  // nothing until asked
  QMetaObject::invokeMethod(view.find("loyaltyWalletCheck"), "clicked");
  view.pump();
  const QVariantMap wallet = program->wallet();
  EXPECT_TRUE(wallet.value("apple").toMap().value("ok").toBool());
  EXPECT_FALSE(wallet.value("apns").toMap().value("ok").toBool());
  EXPECT_EQ(wallet.value("apns").toMap().value("missing").toStringList(),
            (QStringList{"LOYALTY_APNS_KEY_ID", "LOYALTY_APNS_KEY_FILE"}));
  EXPECT_FALSE(wallet.value("google").toMap().value("detail").toString().isEmpty());
  EXPECT_TRUE(program->walletError().isEmpty());
  // A refusal shows under the header and the earlier status stays.
  w.server->persona = mock::Persona::owner;
  program->checkWallet();
  view.pump();
  EXPECT_FALSE(program->walletError().isEmpty());
  EXPECT_EQ(program->wallet(), wallet);
  EXPECT_FALSE(program->walletRunning());
  EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-wallet-light-en.png"));
}

TEST(LoyaltyPage, TheOpenTabIsRememberedAndFollowsTheScope) {
  SettingsWorld w("en", "super_admin");
  w.server->persona = mock::Persona::platform;
  w.container->notifier(selectedOrgProvider).select(mock::SeedIds::cafe_org(), std::nullopt);
  w.clock.run_pending();
  {
    SettingsView view(w);
    ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
    EXPECT_EQ(view.find("page")->property("tab").toString(), "program");
    view.find("page")->setProperty("tab", "rewards");
    view.pump();
  }
  // The page opened again comes back on the tab left open.
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  EXPECT_EQ(view.find("page")->property("tab").toString(), "rewards");
  EXPECT_TRUE(view.find("rewardsPane")->isVisible());

  // Another branch keeps the tab and starts the programme's form afresh.
  view.find("page")->setProperty("tab", "program");
  view.pump();
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program && program->loaded());
  program->setText("program_name", "Unsaved name");
  ASSERT_TRUE(program->edited());
  view.find("page")->setProperty("tab", "members");
  view.pump();
  w.container->notifier(scopeProvider).set_branch(mock::SeedIds::cafe_branches()[0]);
  view.pump();
  EXPECT_EQ(view.find("page")->property("tab").toString(), "members");
  EXPECT_FALSE(program->edited());
  EXPECT_NE(program->values().value("program_name").toString(), "Unsaved name");

  // Another organisation starts on the programme.
  w.container->notifier(selectedOrgProvider).select(mock::SeedIds::bakehouse_org(), std::nullopt);
  view.pump();
  EXPECT_EQ(view.find("page")->property("tab").toString(), "program");
}

TEST(LoyaltyPage, HoveringATabWarmsItsReads) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  auto* program = view.model<LoyaltyProgramModel>();
  ASSERT_TRUE(program);
  const auto asked = [&](const std::string& path) { return w.requests->count("GET", path); };
  const auto rewards_before = asked("/loyalty/reward-items");
  const auto analytics_before = asked("/loyalty/analytics");
  QMetaObject::invokeMethod(view.find("loyaltyTabs"), "intent", Q_ARG(QVariant, QVariant(QStringLiteral("rewards"))));
  QMetaObject::invokeMethod(view.find("loyaltyTabs"), "intent", Q_ARG(QVariant, QVariant(QStringLiteral("overview"))));
  view.pump();
  EXPECT_EQ(asked("/loyalty/reward-items"), rewards_before + 1);
  EXPECT_EQ(asked("/loyalty/analytics"), analytics_before + 1);
  // The pane shown next takes the warmed answers instead of asking again.
  view.find("page")->setProperty("tab", "rewards");
  view.pump();
  view.find("page")->setProperty("tab", "overview");
  view.pump();
  EXPECT_EQ(asked("/loyalty/reward-items"), rewards_before + 1);
  EXPECT_EQ(asked("/loyalty/analytics"), analytics_before + 1);
  EXPECT_TRUE(view.model<LoyaltyOverviewModel>()->loaded());
  EXPECT_GT(view.model<LoyaltyRewardsModel>()->count(), 0);
}

TEST(WalletPass, WhatTheReportAndTheStoredPassShow) {
  const auto step = [](int status) { return api::WalletStep{.body = "{}", .status = status, .step = "s"}; };
  struct Case {
    const char* name;
    int64_t sent, on_class, on_object;
    int status;
    bool class_flagged, object_flagged;
    const char* status_text;
    bool ok;
  };
  for (const Case& c : {Case{"all agree, created", 3, 3, 3, 201, false, false, "201", true},
                        Case{"the pass lacks places", 3, 3, 1, 204, false, true, "204", true},
                        Case{"the class lacks places", 3, 2, 3, 404, true, false, "404", false},
                        Case{"no answer at all", 2, 0, 0, 0, true, true, "—", false},
                        Case{"a redirect is no success", 1, 1, 1, 302, false, false, "302", false}}) {
    api::GoogleRefreshReport r;
    r.sent_locations = c.sent;
    r.class_locations = c.on_class;
    r.object_locations = c.on_object;
    r.steps = {step(c.status)};
    const QVariantMap m = wallet_report_map(r);
    EXPECT_EQ(m.value("classFlagged").toBool(), c.class_flagged) << c.name;
    EXPECT_EQ(m.value("objectFlagged").toBool(), c.object_flagged) << c.name;
    const QVariantMap s = m.value("steps").toList().value(0).toMap();
    EXPECT_EQ(s.value("status").toString(), QString::fromUtf8(c.status_text)) << c.name;
    EXPECT_EQ(s.value("ok").toBool(), c.ok) << c.name;
    EXPECT_TRUE(m.value("classJson").toString().isEmpty()) << c.name;
  }
  // The stored pass is complete only when it is there with every expected place.
  Json object = Json::object();
  object.add("id", "issuer.member-1");
  Json places = Json::array();
  places.push(Json::object());
  object.add("locations", std::move(places));
  const auto dump = [&](int64_t expected, int64_t stored, bool with_object) {
    api::GoogleObjectDump d;
    d.expected_locations = expected;
    d.stored_locations = stored;
    if (with_object) d.object = object;
    return wallet_dump_map(d);
  };
  EXPECT_TRUE(dump(1, 1, true).value("complete").toBool());
  EXPECT_FALSE(dump(2, 1, true).value("complete").toBool());
  EXPECT_FALSE(dump(0, 0, false).value("complete").toBool());
  EXPECT_TRUE(dump(0, 0, false).value("object").toString().isEmpty());
  EXPECT_EQ(dump(1, 1, true).value("object").toString(),
            "{\n  \"id\": \"issuer.member-1\",\n  \"locations\": [\n    {}\n  ]\n}");
}

TEST(LoyaltyPage, AMembersWalletPassForPlatformStaff) {
  {
    SettingsWorld w;
    SettingsView view(w);
    auto* members = open_members(view);
    ASSERT_TRUE(members && !members->members().isEmpty());
    EXPECT_FALSE(members->canInspectWallet());
    QQuickItem* wallet = view.find("walletPass-" + members->members().first().toMap().value("id").toString());
    EXPECT_TRUE(!wallet || !wallet->isVisible());
  }
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SettingsWorld w(lang, "super_admin");
      w.server->persona = mock::Persona::platform;
      w.container->notifier(selectedOrgProvider).select(mock::SeedIds::cafe_org(), std::nullopt);
      w.clock.run_pending();
      SettingsView view(w);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty", 1280, 1400));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.find("page")->setProperty("tab", "members");
      view.pump();
      auto* members = view.model<LoyaltyMembersModel>();
      ASSERT_TRUE(members && members->canInspectWallet());
      const QVariantMap first = members->members().first().toMap();
      // A row's actions stand at its end, a sideways scroll away here.
      to_row_end(view, lang);
      QQuickItem* button = view.find("walletPass-" + first.value("id").toString());
      ASSERT_TRUE(button && button->isVisible());
      QMetaObject::invokeMethod(button, "clicked");
      view.pump();
      auto* pass = view.model<WalletPassModel>();
      ASSERT_TRUE(pass);
      EXPECT_EQ(pass->memberName(), first.value("name").toString());
      EXPECT_FALSE(pass->storedLoading());
      EXPECT_TRUE(pass->storedError().isEmpty()) << pass->storedError().toStdString();
      EXPECT_TRUE(pass->stored().value("complete").toBool());
      EXPECT_TRUE(pass->stored().value("object").toString().contains("\n  \"id\": "));
      EXPECT_TRUE(pass->report().isEmpty());
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-wallet-pass-" + tag + ".png"));

      // The dialog's items stand in the window's overlay, outside the page.
      const auto in_window = [&](const char* name) {
        return palvo::testing::find_item(view.root->window()->contentItem(), QString::fromUtf8(name));
      };
      QQuickItem* refresh = in_window("walletPassRefresh");
      ASSERT_TRUE(refresh);
      QMetaObject::invokeMethod(refresh, "clicked");
      view.pump();
      const QVariantList steps = pass->report().value("steps").toList();
      ASSERT_EQ(steps.size(), 3) << pass->refreshError().toStdString();
      EXPECT_EQ(steps[1].toMap().value("status").toString(), "404");
      EXPECT_FALSE(steps[1].toMap().value("ok").toBool());
      EXPECT_FALSE(pass->report().value("classFlagged").toBool());
      EXPECT_FALSE(pass->report().value("classJson").toString().isEmpty());
      // A call answered 2xx reads in the secondary colour; any other in the error colour.
      for (int i = 0; i < steps.size(); ++i) {
        QQuickItem* card = palvo::testing::find_item(view.root->window()->contentItem(), QStringLiteral("walletStep-%1").arg(i));
        ASSERT_TRUE(card);
        QQuickItem* status = palvo::testing::find_item(card, QStringLiteral("walletStepStatus"));
        ASSERT_TRUE(status);
        const char* role = steps[i].toMap().value("ok").toBool() ? "textSecondary" : "errorText";
        EXPECT_EQ(status->property("color").value<QColor>().name(QColor::HexArgb).toStdString(),
                  view.theme()->property(role).value<QColor>().name(QColor::HexArgb).toStdString())
            << i;
      }
      ASSERT_TRUE(in_window("walletPassClassToggle"));
      // It shows or hides the class's JSON: a reader hears which.
      EXPECT_EQ(app::testing::disclosure_state(in_window("walletPassClassToggle")).toStdString(), "collapsed");
      QMetaObject::invokeMethod(in_window("walletPassClassToggle"), "activated");
      view.pump();
      EXPECT_EQ(app::testing::disclosure_state(in_window("walletPassClassToggle")).toStdString(), "expanded");
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-wallet-report-" + tag + ".png"));

      // A refused push: its error replaces the report, the stored pass stays.
      w.server->persona = mock::Persona::owner;
      pass->refresh();
      view.pump();
      EXPECT_TRUE(pass->report().isEmpty());
      EXPECT_FALSE(pass->refreshError().isEmpty());
      EXPECT_FALSE(pass->running());
      EXPECT_TRUE(pass->stored().value("complete").toBool());
      EXPECT_TRUE(in_window("walletPassRefreshError")->isVisible());
    }
  }
}

TEST(LoyaltyPage, WalletProviderBoxesOfARowAreEquallyTall) {
  SettingsWorld w("en", "super_admin");
  w.server->persona = mock::Persona::platform;
  w.container->notifier(selectedOrgProvider).select(mock::SeedIds::cafe_org(), std::nullopt);
  w.clock.run_pending();
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty", 1280, 2600));
  QMetaObject::invokeMethod(view.find("loyaltyWalletCheck"), "clicked");
  view.pump();
  QQuickItem* apple = view.find("wallet-apple");
  QQuickItem* apns = view.find("wallet-apns");
  QQuickItem* google = view.find("wallet-google");
  ASSERT_TRUE(apple && apns && google);
  // Apple is ready, the push service lists two missing settings: one row, one height.
  EXPECT_EQ(apple->height(), apns->height());
  EXPECT_EQ(apple->y(), apns->y());
  EXPECT_GT(google->y(), apple->y());
  EXPECT_NEAR(apple->width(), google->width(), 0.5);
}

TEST(LoyaltyPage, MembersExportEveryMemberOfTheSearch) {
  // Without the right to see customers the programme's own member list is read.
  SettingsWorld w("en", "org_admin", {"customers.view"});
  auto workbooks = keep_workbooks(w);
  SettingsView view(w);
  ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty"));
  view.find("page")->setProperty("tab", "members");  // a pane is made when its tab opens
  view.pump();
  auto* members = view.model<LoyaltyMembersModel>();
  ASSERT_TRUE(members);
  view.pump();
  ASSERT_GT(members->total(), 0);
  members->exportMembers();
  view.pump(8);
  ASSERT_EQ(workbooks->built.size(), 1u);
  const SheetSpec& sheet = workbooks->built[0].sheets.at(0);
  EXPECT_EQ(sheet.name, "Members");
  EXPECT_EQ(sheet.columns.size(), 6u);
  EXPECT_EQ(static_cast<int>(sheet.rows.size()), members->total());
  ASSERT_EQ(w.files->saved.size(), 1u);
  EXPECT_EQ(w.files->saved[0].name.rfind("Palvo-Loyalty-Members", 0), 0u) << w.files->saved[0].name;
  EXPECT_FALSE(members->exporting());

  // A search that finds nobody exports nothing and says so.
  members->setSearch("no such member anywhere");
  view.pump();
  const size_t errors = w.notices->errors();
  members->exportMembers();
  view.pump(4);
  EXPECT_EQ(workbooks->built.size(), 1u);
  EXPECT_EQ(w.notices->errors(), errors + 1);
  EXPECT_FALSE(members->exporting());
}

TEST(LoyaltyPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SettingsWorld w(lang);
      SettingsView view(w);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      ASSERT_TRUE(view.open("LoyaltyPage", "/settings/loyalty", 1280, 2400));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      w.clock.advance(LoyaltyProgramModel::kPreviewDelayMs);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-" + tag + ".png"));
      QMetaObject::invokeMethod(view.find("loyaltySignUpShow"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-signup-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("qrPreview"), "close");
      view.pump();
      view.find("page")->setProperty("tab", "rewards");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-rewards-" + tag + ".png"));
      view.find("page")->setProperty("tab", "overview");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-overview-" + tag + ".png"));
      view.find("page")->setProperty("tab", "members");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-members-" + tag + ".png"));
      // A balance's figure is monospaced, its words (whole phrases in Arabic) are not.
      const QRegularExpression figure(QStringLiteral("<font face=\"[^\"]*\">[0-9\u0660-\u0669][0-9\u0660-\u0669,.\u066B\u066C]*</font>"));
      int balances = 0;
      const std::function<void(QQuickItem*)> balance_cells = [&](QQuickItem* item) {
        if (item->objectName() == "memberBalance" && item->isVisible()) {
          const QString styled = item->property("text").toString();
          if (styled != QStringLiteral("\u2014")) {
            ++balances;
            EXPECT_FALSE(QString(styled).remove(figure).contains(QStringLiteral("<font"))) << styled.toStdString();
          }
        }
        for (const auto children = item->childItems(); QQuickItem* child : children) balance_cells(child);
      };
      balance_cells(view.root);
      EXPECT_GT(balances, 0);
      to_row_end(view, lang);
      QQuickItem* adjust = view.find("adjust-" + view.model<LoyaltyMembersModel>()->members().first().toMap().value("id").toString());
      ASSERT_TRUE(adjust);
      QMetaObject::invokeMethod(adjust, "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-adjust-" + tag + ".png"));
      QMetaObject::invokeMethod(view.root->findChild<QObject*>("adjustDialog"), "close");
      view.pump();
      const QString first = view.model<LoyaltyMembersModel>()->members().first().toMap().value("id").toString();
      member_row(view, first, "rowTapped");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-member-sheet-" + tag + ".png"));
      // The four figures of the member's standing each fit their box whole.
      QList<QQuickItem*> figures;
      const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == "memberFigure") figures << item;
        for (const auto children = item->childItems(); QQuickItem* child : children) collect(child);
      };
      collect(view.root->window()->contentItem());
      EXPECT_EQ(figures.size(), 4);
      for (QQuickItem* f : figures) EXPECT_LE(f->property("contentWidth").toReal(), f->width() + 0.5);
      QMetaObject::invokeMethod(palvo::testing::find_item(view.root->window()->contentItem(), "memberLeave"), "clicked");
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/loyalty-leave-" + tag + ".png"));
    }
  }
}

TEST(LinksPage, EditsSavesAndShowsThePublicPage) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LinksPage", "/settings/links"));
  auto* links = view.model<LinksPageModel>();
  ASSERT_TRUE(links);
  ASSERT_TRUE(links->loaded());
  EXPECT_TRUE(links->publicUrl().startsWith("https://"));
  const QVariantList items = links->items();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0].toMap().value("kind"), "order");
  EXPECT_TRUE(items[0].toMap().value("first").toBool());
  EXPECT_EQ(items[2].toMap().value("title"), "Catering and events");
  EXPECT_TRUE(items[4].toMap().value("last").toBool());
  // Only the first three branches take bookings: the book row lists them.
  EXPECT_EQ(items[4].toMap().value("subtitle").toString().count(QStringLiteral(" \u00B7 ")), 2);
  EXPECT_EQ(links->preview().value("items").toList().size(), 5);

  // A new link without a title or address blocks the save; nothing is sent.
  links->addLink();
  EXPECT_TRUE(links->dirty());
  EXPECT_EQ(links->items().last().toMap().value("title"), "New link");
  EXPECT_FALSE(links->save());
  const int last = static_cast<int>(links->items().size()) - 1;
  links->setItemTitleEn(last, "  Jobs ");
  links->setItemUrl(last, "http://beans.example/jobs");
  EXPECT_TRUE(links->items().last().toMap().value("urlInvalid").toBool());
  EXPECT_FALSE(links->save());
  links->setItemUrl(last, "https://beans.example/jobs");
  EXPECT_EQ(links->setItemTitleAr(last, QString(70, QChar(0x0628))).size(), 60);
  links->move(last, -1);
  links->move(0, -1);  // the first row cannot go up
  EXPECT_EQ(links->items()[0].toMap().value("kind"), "order");
  links->setTaglineEn("  Fresh every morning  ");
  const int generation = links->previewGeneration();
  ASSERT_TRUE(links->save());
  view.pump();
  EXPECT_FALSE(links->saving());
  EXPECT_FALSE(links->dirty());
  EXPECT_EQ(links->previewGeneration(), generation + 1);
  const mock::Row& stored = w.db->table("links_pages").get(mock::SeedIds::cafe_org());
  EXPECT_EQ(mock::text_of(stored, "tagline_en"), "Fresh every morning");
  const auto& saved = stored.find("items")->items();
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(mock::text_of(saved[4], "title_en"), "Jobs");
  EXPECT_EQ(mock::text_of(saved[5], "kind"), "book");

  // The preview follows the saved page.
  view.pump();
  const QVariantList shown = links->preview().value("items").toList();
  ASSERT_EQ(shown.size(), 6);
  EXPECT_EQ(shown[4].toMap().value("title"), "Jobs");
  EXPECT_EQ(shown[4].toMap().value("hint"), "beans.example");
  EXPECT_EQ(links->preview().value("about"), "Fresh every morning");

  // The preview's social pills are reached by the keyboard and open their link.
  {
    const QVariantList socials = links->preview().value("socials").toList();
    ASSERT_FALSE(socials.isEmpty());
    const QVariantMap first = socials.front().toMap();
    QQuickItem* pill = view.find("preview-social-" + first.value("key").toString());
    ASSERT_TRUE(pill);
    EXPECT_TRUE(pill->activeFocusOnTab());
    EXPECT_EQ(pill->property("semanticLabel").toString(), first.value("label").toString());
    pill->forceActiveFocus(Qt::TabFocusReason);
    view.pump();
    EXPECT_TRUE(pill->property("focusShown").toBool());
    const size_t opened_before = w.opened.size();
    QMetaObject::invokeMethod(pill, "activate");
    view.pump();
    ASSERT_EQ(w.opened.size(), opened_before + 1);
    EXPECT_EQ(w.opened.back(), first.value("url").toString().toStdString());
  }

  // Only web addresses leave the program.
  EXPECT_FALSE(links->openAddress("javascript:alert(1)"));
  EXPECT_TRUE(links->openAddress(links->publicUrl()));

  // The page's QR code is read ahead as the pointer rests on its button;
  // the press shows that read, and opens the preview dialog.
  const std::string qr_path = "/orgs/" + mock::SeedIds::cafe_org() + "/links-qr";
  QMetaObject::invokeMethod(view.find("linksQr"), "intent");
  view.pump();
  EXPECT_EQ(w.requests->count("GET", qr_path), 1u);
  links->showQr();
  view.pump();
  EXPECT_EQ(w.requests->count("GET", qr_path), 1u);
  EXPECT_FALSE(links->qrBusy());
  EXPECT_EQ(links->qrCode().value("longUrl"), links->publicUrl());
  QObject* dialog = view.root->findChild<QObject*>("qrPreview");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->property("opened").toBool() || dialog->property("visible").toBool());
}

// A links code that cannot be read is said, opens nothing and is not kept:
// the next press asks the service again.
TEST(LinksPage, AFailedQrCodeIsSaidAndAskedAgain) {
  SettingsWorld w;
  SettingsView view(w);
  ASSERT_TRUE(view.open("LinksPage", "/settings/links"));
  auto* links = view.model<LinksPageModel>();
  ASSERT_TRUE(links);
  view.pump();
  const std::string qr_path = "/orgs/" + mock::SeedIds::cafe_org() + "/links-qr";
  w.server->fail_reads({qr_path});
  const size_t errors_before = w.notices->errors();
  links->showQr();
  view.pump();
  EXPECT_FALSE(links->qrBusy());
  EXPECT_EQ(w.notices->errors(), errors_before + 1);
  EXPECT_TRUE(links->qrCode().isEmpty());
  w.server->fail_reads({});
  links->showQr();
  view.pump();
  EXPECT_FALSE(links->qrCode().isEmpty()) << w.notices->seen.back().second.toStdString();
  EXPECT_EQ(w.notices->errors(), errors_before + 1);
}

TEST(LinksPage, AnUnavailableModuleAndAHiddenBranchesMapLink) {
  SettingsWorld w;
  // Loyalty switched off: the rewards button cannot be shown.
  for (mock::Row* row : w.db->table("loyalty_settings").where([](const mock::Row&) { return true; })) {
    mock::set_member(*row, "enabled", false);
  }
  SettingsView view(w);
  ASSERT_TRUE(view.open("LinksPage", "/settings/links"));
  auto* links = view.model<LinksPageModel>();
  ASSERT_TRUE(links && links->loaded());
  QVariantMap rewards;
  for (const auto& v : links->items()) {
    if (v.toMap().value("kind") == "rewards") rewards = v.toMap();
  }
  EXPECT_TRUE(rewards.value("blocked").toBool());
  EXPECT_FALSE(rewards.value("on").toBool());
  EXPECT_EQ(rewards.value("subtitle"), "Turn on your loyalty programme first");

  ASSERT_FALSE(links->branches().isEmpty());
  links->setBranchVisible(0, false);
  links->setBranchMaps(0, "http://maps.example/x");
  EXPECT_FALSE(links->save());
  links->setBranchMaps(0, "   ");
  EXPECT_TRUE(links->save());
  view.pump();
  EXPECT_FALSE(links->dirty());
  const QString branch = links->branches()[0].toMap().value("id").toString();
  EXPECT_FALSE(links->branches()[0].toMap().value("visible").toBool());
  for (const auto& b : links->preview().value("branches").toList()) EXPECT_NE(b.toMap().value("id"), branch);

  // A branch's actions: directions open as a web address; the number to call
  // is copied with only its digits and plus signs (nothing but web addresses is opened).
  struct Action {
    const char* address;
    bool opened, copied;
    const char* clipboard;
  };
  for (const Action& a : {Action{"https://maps.example/beans", true, false, ""},
                          Action{"tel:+20 (10) 123-45 67", false, true, "+2010123 4567"},
                          Action{"javascript:alert(1)", false, false, ""}}) {
    SCOPED_TRACE(a.address);
    w.opened.clear();
    QGuiApplication::clipboard()->clear();
    const QString address = QString::fromUtf8(a.address);
    EXPECT_EQ(links->openAddress(address), a.opened);
    EXPECT_EQ(links->copyNumber(address), a.copied);
    EXPECT_EQ(w.opened.size(), a.opened ? 1u : 0u);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(a.clipboard).remove(' '));
  }
}

TEST(LinksPage, ThePreviewShowsOnlySocialLinksTheEditorWouldAccept) {
  SettingsWorld w;
  // Stored before the editor's checks existed: an address without a host passes a
  // bare "https://" prefix test but is not a web address.
  Json stored = Json::object();
  stored.add("instagram", "https:///nohost");
  stored.add("facebook", "https://facebook.com/cafe");
  stored.add("x", "https://x.com/a b");
  mock::set_member(w.db->table("orgs").get(mock::SeedIds::cafe_org()), "social_links", stored);
  SettingsView view(w);
  ASSERT_TRUE(view.open("LinksPage", "/settings/links"));
  auto* links = view.model<LinksPageModel>();
  view.pump();
  ASSERT_TRUE(links && links->loaded() && !links->preview().isEmpty());
  QStringList shown;
  for (const auto& s : links->preview().value("socials").toList()) shown << s.toMap().value("url").toString();
  EXPECT_EQ(shown, QStringList{"https://facebook.com/cafe"});
}

TEST(LinksPage, TheFooterSignsTheMakerAndLinksTheLegalPages) {
  struct Case {
    const char* lang;
    const char* site;
    const char* line;
  };
  // The test clock stands at the first hour of 2026 in Cairo; the year is
  // written in Western digits in both languages, as every figure is, and the
  // line in the person's language.
  for (const Case& c : {Case{"en", "https://www.palvo.app/en/?utm_source=dashboard&utm_medium=powered_by&utm_campaign=shop_page", "© 2026 Palvo"},
                        Case{"ar", "https://www.palvo.app/ar/?utm_source=dashboard&utm_medium=powered_by&utm_campaign=shop_page", "© 2026 بالفو"}}) {
    SCOPED_TRACE(c.lang);
    SettingsWorld w(c.lang);
    SettingsView view(w);
    ASSERT_TRUE(view.open("LinksPage", "/settings/links", 1440, 2200));
    auto* links = view.model<LinksPageModel>();
    ASSERT_TRUE(links && links->loaded());
    EXPECT_EQ(links->copyrightLine().toStdString(), c.line);
    QQuickItem* footer = view.find("linksFooter");
    ASSERT_TRUE(footer && footer->isVisible());
    EXPECT_EQ(view.find("linksCopyright")->property("text").toString(), links->copyrightLine());
    for (const char* name : {"linksSignature", "linksLegal-privacy", "linksLegal-terms"}) {
      QQuickItem* item = view.find(name);
      ASSERT_TRUE(item) << name;
      QMetaObject::invokeMethod(item, "activated");
    }
    EXPECT_EQ(w.opened, (std::vector<std::string>{c.site, "https://legal.palvo.app/privacy-policy.html",
                                                  "https://legal.palvo.app/terms-of-service.html"}));
    // The preview scrolled to its end, in both themes, for a person to look at.
    QQuickItem* preview = view.find("linksPreview");
    ASSERT_TRUE(preview);
    QObject* frame = preview->parentItem() ? preview->parentItem()->parentItem() : nullptr;
    ASSERT_TRUE(frame && frame->property("contentY").isValid());
    for (const bool dark : {false, true}) {
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      frame->setProperty("contentY", std::max(0.0, preview->height() - frame->property("height").toDouble()));
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/links-footer-" + (dark ? "dark-" : "light-") + c.lang + ".png"));
    }
  }
}

TEST(LinksPage, Screenshots) {
  for (const bool dark : {false, true}) {
    for (const char* lang : {"en", "ar"}) {
      SettingsWorld w(lang);
      SettingsView view(w);
      const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light", lang);
      ASSERT_TRUE(view.open("LinksPage", "/settings/links", 1440, 2200));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/links-" + tag + ".png"));
      view.model<LinksPageModel>()->showQr();
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/links-qr-" + tag + ".png"));
      ASSERT_TRUE(view.open("LinksPage", "/settings/links", 900, 3000));
      view.theme()->setMode(dark ? design::Theme::Mode::Dark : design::Theme::Mode::Light);
      view.model<LinksPageModel>()->addLink();
      view.pump();
      EXPECT_TRUE(view.harness.save_png(shots_dir() + "/links-narrow-" + tag + ".png"));
    }
  }
}

}  // namespace
}  // namespace palvo::app::settings
