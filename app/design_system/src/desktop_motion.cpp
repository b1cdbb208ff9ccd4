/*
 * Learns whether the desktop wants animations off and passes that on to a Theme. The constructor
 * reads a GTK settings file once and, when built with GIO, also reads the GNOME setting and
 * listens for its changes. A change arrives in on_changed, goes through gnome_changed and leaves
 * as reducedChanged.
 */
#include "palvo/app/design/desktop_motion.h"

#include "palvo/app/design/theme.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#if PALVO_HAVE_GIO
#include "with_gio.h"
#endif

namespace palvo::design {

#if PALVO_HAVE_GIO
struct DesktopMotion::Gnome {
  GSettings* settings = nullptr;
  gulong handler = 0;
  // Disconnects before giving up the reference: if something else kept the settings object alive,
  // on_changed would otherwise be called with a destroyed DesktopMotion.
  ~Gnome() {
    if (settings == nullptr) return;
    if (handler != 0) g_signal_handler_disconnect(settings, handler);
    g_object_unref(settings);
  }
};

namespace {
constexpr const char* kSchema = "org.gnome.desktop.interface";
constexpr const char* kKey = "enable-animations";

void on_changed(GSettings* settings, gchar*, gpointer self) {
  auto* motion = static_cast<DesktopMotion*>(self);
  // The slot is found by its name at run time, so renaming gnome_changed must be repeated in this
  // string.
  QMetaObject::invokeMethod(motion, "gnome_changed", Q_ARG(bool, g_settings_get_boolean(settings, kKey) != FALSE));
}
}  // namespace
#else
struct DesktopMotion::Gnome {};
#endif

bool gtkSettingsTurnAnimationsOff(const QString& path) {
  QFile file(path);
  // A file that cannot be opened counts as not turning animations off.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&file);
  bool in_settings = false;
  bool off = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(u'[')) {
      in_settings = line == QLatin1String("[Settings]");
      continue;
    }
    if (!in_settings || line.startsWith(u'#') || line.startsWith(u';')) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || line.left(eq).trimmed() != QLatin1String("gtk-enable-animations")) continue;
    const QString value = line.mid(eq + 1).trimmed().toLower();
    // Assigned rather than returned, so the last matching line in the file wins.
    off = value == QLatin1String("false") || value == QLatin1String("0");
  }
  return off;
}

DesktopMotion::DesktopMotion(QObject* parent) : QObject(parent), gnome_(std::make_unique<Gnome>()) {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
    const QString ini = QDir(config).filePath(QString::fromLatin1(version) + QStringLiteral("/settings.ini"));
    if (QFile::exists(ini)) {
      gtk_off_ = gtkSettingsTurnAnimationsOff(ini);
      // The first file that exists decides, even when it lacks the key; gtk-3.0 is then not read.
      break;
    }
  }
#if PALVO_HAVE_GIO
  // Only an installed schema with the key is asked: GSettings ends the
  // program when asked for one it does not know.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
  if (schema != nullptr) {
    if (g_settings_schema_has_key(schema, kKey)) {
      gnome_->settings = g_settings_new_full(schema, nullptr, nullptr);
      gnome_off_ = g_settings_get_boolean(gnome_->settings, kKey) == FALSE;
      gnome_->handler = g_signal_connect(gnome_->settings, "changed::enable-animations", G_CALLBACK(on_changed), this);
    }
    // Releases the reference the lookup returned, whether or not the key was found.
    g_settings_schema_unref(schema);
  }
#endif
}

// Defined here because unique_ptr needs the complete Gnome type to delete it.
DesktopMotion::~DesktopMotion() = default;

void DesktopMotion::gnome_changed(bool animations) {
  const bool before = reduced();
  gnome_off_ = !animations;
  // Emits only when the overall answer changes, not on each change of the setting.
  if (reduced() != before) emit reducedChanged(reduced());
}

void followDesktopMotion(Theme& theme) {
  auto* motion = new DesktopMotion(&theme);
  // The signal reports later changes only, so the starting state is set by hand. The theme, as
  // parent, deletes the motion object.
  theme.setReducedMotion(motion->reduced());
  QObject::connect(motion, &DesktopMotion::reducedChanged, &theme, &Theme::setReducedMotion);
}

}  // namespace palvo::design
