// The desktop's reduced motion, read through the real GSettings (its
// in-memory back end, over a schema compiled for the test) and from real GTK
// settings files.
#include "palvo/app/design/desktop_motion.h"
#include "palvo/app/design/theme.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#if PALVO_HAVE_GIO
#include "with_gio.h"
#endif

namespace palvo::design {
namespace {

// Creates the parent folders first and truncates, so a second write to the same path replaces the
// whole text. A failed open ends only this helper, since ASSERT_TRUE returns from the function it
// stands in; the calling test goes on with the failure recorded.
void write(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

class DesktopMotionTest : public ::testing::Test {
 protected:
  // Before anything in this program asks GSettings: it reads where its
  // schemas are and which back end to use once.
  static void SetUpTestSuite() {
    dirs = new QTemporaryDir;
    saved_config = qgetenv("XDG_CONFIG_HOME");
    // config() is a path inside `dirs`, so the temporary folder has to exist before this line.
    qputenv("XDG_CONFIG_HOME", config().toUtf8());
#if PALVO_HAVE_GIO && defined(PALVO_GLIB_COMPILE_SCHEMAS)
    const QString schemas = dirs->filePath("schemas");
    write(schemas + "/org.gnome.desktop.interface.gschema.xml", R"(<schemalist>
  <schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="enable-animations" type="b"><default>true</default></key>
  </schema>
</schemalist>)");
    // execute() answers a negative number when the tool cannot start or crashes, so `compiled` is
    // true only after a clean exit with code 0.
    compiled = QProcess::execute(QStringLiteral(PALVO_GLIB_COMPILE_SCHEMAS), {schemas}) == 0;
    qputenv("GSETTINGS_SCHEMA_DIR", schemas.toUtf8());
    // The memory back end keeps values inside this process: the desktop's own setting is neither
    // read nor changed, but a value set by one test is still there in the next, which is why
    // TearDown puts the key back to true.
    qputenv("GSETTINGS_BACKEND", "memory");
#endif
  }
  static void TearDownTestSuite() {
    // qgetenv gives the same empty value for an unset variable and an empty one, so both end up
    // unset.
    if (saved_config.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", saved_config);
    delete dirs;
    dirs = nullptr;
  }
  static QString config() { return dirs->filePath("config"); }
  void TearDown() override {
    QFile::remove(config() + "/gtk-3.0/settings.ini");
    QFile::remove(config() + "/gtk-4.0/settings.ini");
    set_gnome(true);
  }

  static void set_gnome(bool animations) {
#if PALVO_HAVE_GIO
    // g_settings_new ends the whole program when the schema is not installed, so nothing is asked
    // of GSettings unless the schema was compiled.
    if (!compiled) return;
    GSettings* s = g_settings_new("org.gnome.desktop.interface");
    g_settings_set_boolean(s, "enable-animations", animations ? TRUE : FALSE);
    g_object_unref(s);
#else
    (void)animations;
#endif
  }

  static inline QTemporaryDir* dirs = nullptr;
  static inline QByteArray saved_config;
  static inline bool compiled = false;
};

TEST_F(DesktopMotionTest, TheThemeFollowsGnomesAnimationSettingAsItChanges) {
#if !PALVO_HAVE_GIO || !defined(PALVO_GLIB_COMPILE_SCHEMAS)
  GTEST_SKIP() << "built without GIO or glib-compile-schemas";
#else
  ASSERT_TRUE(compiled) << "glib-compile-schemas failed";
  Theme theme;
  followDesktopMotion(theme);
  EXPECT_FALSE(theme.reducedMotion());
  set_gnome(false);
  // qWaitFor runs the event loop while it polls, so a change delivered as a later event still
  // counts; it returns false once its time limit passes.
  EXPECT_TRUE(QTest::qWaitFor([&] { return theme.reducedMotion(); }));
  EXPECT_EQ(theme.motion(220), 0);
  set_gnome(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !theme.reducedMotion(); }));
  EXPECT_EQ(theme.motion(220), 220);
  // Set off before the program starts, it starts without motion.
  set_gnome(false);
  // Nothing is waited for here: the second theme must already hold the setting when
  // followDesktopMotion returns.
  Theme later;
  followDesktopMotion(later);
  EXPECT_TRUE(later.reducedMotion());
#endif
}

TEST_F(DesktopMotionTest, GtksSettingsFileTurnsAnimationsOffToo) {
  write(config() + "/gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=0\n");
  Theme theme;
  followDesktopMotion(theme);
  EXPECT_TRUE(theme.reducedMotion());
  // GTK 4's file is read before GTK 3's.
  write(config() + "/gtk-4.0/settings.ini", "[Settings]\ngtk-enable-animations=true\n");
  // With 0 in GTK 3's file and true in GTK 4's, the first file read decides. A new DesktopMotion
  // is asked, so the answer does not depend on the theme above noticing the new file.
  EXPECT_FALSE(DesktopMotion().reduced());
}

TEST(GtkSettingsFile, OnlyTheSettingsGroupsLineTurnsAnimationsOff) {
  QTemporaryDir dir;
  const struct {
    const char* text;
    bool off;
  } cases[] = {
      {"[Settings]\ngtk-enable-animations=false\n", true},
      {"[Settings]\ngtk-theme-name=Adwaita\n gtk-enable-animations = FALSE \n", true},
      {"[Settings]\ngtk-enable-animations=0\n", true},
      {"[Settings]\ngtk-enable-animations=true\n", false},
      {"[Settings]\ngtk-enable-animations=1\n", false},
      {"[Settings]\n#gtk-enable-animations=false\n", false},
      {"[Other]\ngtk-enable-animations=false\n", false},
      {"gtk-enable-animations=false\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString path = dir.filePath("settings.ini");
    write(path, c.text);
    EXPECT_EQ(gtkSettingsTurnAnimationsOff(path), c.off);
  }
  // A file that does not exist counts as no wish for less motion, just like the empty text above.
  EXPECT_FALSE(gtkSettingsTurnAnimationsOff(dir.filePath("missing.ini")));
}

}  // namespace
}  // namespace palvo::design
