/*
 * Backs the appearance page with the theme choice, the signed-in account and the legal documents.
 * State flows one way: the setters write to shared providers, and listeners copy theme and session
 * changes into the fields and emit the change signals. Setters and document opening do nothing
 * without a container.
 */
#include "appearance_model.h"

#include "palvo/app/format/text_cut.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/settings/settings_rules.h"

#include <QVariantMap>

#include <sstream>

namespace palvo::app::settings {

namespace {
// The product's legal pages; settings of the build, not of a user.
constexpr const char* kLegalSite = "https://legal.palvo.app";
}  // namespace

// Takes the first character of at most two words, so "green corner cafe" gives "GC" and a blank
// name gives "". Going through QString keeps a multi-byte letter whole.
std::string initials(const std::string& name) {
  std::istringstream words(name);
  std::string word, out;
  for (int n = 0; n < 2 && words >> word; ++n) {
    const QString first = first_character(QString::fromStdString(word)).toUpper();
    out += first.toStdString();
  }
  return out;
}

AppearanceModel::AppearanceModel(QObject* parent) : ScreenModel(parent) {}

void AppearanceModel::attached_once(Container& container) {
  keep(container.listen(
      themePrefProvider,
      [this](const std::string& pref) {
        // A stored value other than "light" or "dark" shows as "system".
        theme_ = QString::fromStdString(pref == "light" || pref == "dark" ? pref : "system");
        emit preferencesChanged();
      },
      true));
  keep(container.listen(
      currentSessionProvider,
      [this](const std::optional<SessionInfo>& session) {
        // Without a session all four fields are reset, so no earlier account's details linger, and
        // the signal follows once they agree.
        signed_in_ = session.has_value();
        name_ = session ? QString::fromStdString(session->user.name) : QString();
        email_ = session && session->user.email ? QString::fromStdString(*session->user.email) : QString();
        role_ = session ? QString::fromStdString(session->user.role) : QString();
        emit accountChanged();
      },
      true));
}

QVariantList AppearanceModel::documents() const {
  const std::string site = kLegalSite;
  return {QVariantMap{{"key", "legal.privacy"}, {"url", QString::fromStdString(site + "/privacy-policy.html")}},
          QVariantMap{{"key", "legal.terms"}, {"url", QString::fromStdString(site + "/terms-of-service.html")}},
          QVariantMap{{"key", "legal.retention"}, {"url", QString::fromStdString(site + "/data-retention.html")}}};
}

void AppearanceModel::setTheme(const QString& preference) {
  // `theme_` is left alone here; the listener updates it when the provider changes.
  if (container()) container()->notifier(themePrefProvider).set(preference.toStdString());
}

void AppearanceModel::setLanguage(const QString& code) {
  // Codes other than "ar" and "en" are ignored.
  if (container() && (code == "ar" || code == "en")) container()->notifier(localeProvider).set(code.toStdString());
}

// True means the address was handed to the opener, not that a page appeared. A refused address, a
// failed provider read or an empty opener gives false.
bool AppearanceModel::openDocument(const QString& url) {
  if (!container() || !is_openable_url(url.toStdString())) return false;
  LinkOpener opener;
  try {
    opener = container()->read(linkOpenerProvider);
  } catch (const std::exception&) {
    return false;
  }
  if (!opener) return false;
  opener(url.toStdString());
  return true;
}

}  // namespace palvo::app::settings
