#pragma once
// The frame's small services for QML (singleton `ShellServices` of
// Palvo.Shell): the theme preference and the language, the copyright line,
// and the outside links (sign-up, privacy, terms), which open only through
// the application's link opener and its filter (http, https, mailto).

#include "palvo/app/display/public_site.h"
#include "palvo/app/state/container.h"

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include <string>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace palvo::app {
class AppServices;
}

namespace palvo::app::shell {

class ShellServices : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString themePref READ themePref NOTIFY themePrefChanged)
  Q_PROPERTY(QString language READ language NOTIFY languageChanged)
  Q_PROPERTY(QString copyrightLine READ copyrightLine NOTIFY languageChanged)

 public:
  explicit ShellServices(AppServices* services, QObject* parent = nullptr);
  ~ShellServices() override;
  static ShellServices* create(QQmlEngine* engine, QJSEngine* js);

  QString themePref() const { return theme_pref_; }
  QString language() const;
  QString copyrightLine() const;

  Q_INVOKABLE void setThemePref(const QString& pref);
  Q_INVOKABLE void toggleLanguage();
  Q_INVOKABLE bool openSignUp() { return open(PublicLinks::kSignUp); }
  Q_INVOKABLE bool openPrivacy() { return open(PublicLinks::kPrivacy); }
  Q_INVOKABLE bool openTerms() { return open(PublicLinks::kTerms); }
  // Warms the page of a location the user shows the intent to open (a
  // link's pointer rest, press or focus); true when its route has a warm-up.
  Q_INVOKABLE bool prefetchRoute(const QString& location);
  // Detail pages: record the list location a detail page is opened from just
  // before navigating there, and ask where its back action goes.
  Q_INVOKABLE void openedFrom(const QString& detailLocation);
  Q_INVOKABLE QString backTarget(const QString& detailPath, const QString& fallback) const;

 signals:
  void themePrefChanged();
  void languageChanged();

 private:
  void bind();
  bool open(const std::string& uri);
  QPointer<AppServices> services_;
  QString theme_pref_ = QStringLiteral("system");
  // The container the subscriptions live in, kept while they exist.
  std::shared_ptr<Container> container_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace palvo::app::shell
