#pragma once
// The desktop's wish for less motion. Qt 6.4 carries no such flag, so it is
// read where Linux desktops keep it: GNOME's setting
// org.gnome.desktop.interface enable-animations, followed as it changes, when
// that setting is installed (through GSettings, when the program was built
// with GIO), and GTK's gtk-enable-animations in the user's settings.ini
// (GTK 4, then GTK 3). Either one turned off asks for reduced motion; with
// neither there, motion stays on. The program starts the same without them.
//
// UI thread only: GSettings tells of changes through the GLib main loop that
// Qt's event loop runs.

#include <QObject>
#include <QString>

#include <memory>

namespace palvo::design {

class Theme;

class DesktopMotion : public QObject {
  Q_OBJECT

 public:
  explicit DesktopMotion(QObject* parent = nullptr);
  ~DesktopMotion() override;

  bool reduced() const { return gnome_off_ || gtk_off_; }

 signals:
  void reducedChanged(bool reduced);

 private:
  struct Gnome;
  // GNOME's setting as it changes (called by GSettings' handler).
  Q_INVOKABLE void gnome_changed(bool animations);
  std::unique_ptr<Gnome> gnome_;
  bool gnome_off_ = false;
  bool gtk_off_ = false;
};

// True when the [Settings] group of a GTK settings.ini turns animations off
// (gtk-enable-animations false or 0); false for a file that is missing or
// says nothing.
bool gtkSettingsTurnAnimationsOff(const QString& path);

// Makes the theme's reduced motion follow the desktop's for the theme's life.
void followDesktopMotion(Theme& theme);

}  // namespace palvo::design
