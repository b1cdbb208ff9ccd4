#include "palvo/app/display/public_site.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"

#include <QByteArray>
#include <QUrl>

#include <exception>

namespace palvo::app {

std::string palvo_site_href(const std::string& language, const std::string& campaign) {
  // A prefix test, so a regional tag such as "ar-EG" also gets the Arabic section.
  const std::string section = language.starts_with("ar") ? "/ar/" : "/en/";
  // Encoding keeps the campaign one query value: "a&b" becomes "a%26b" instead of starting another
  // parameter.
  const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(campaign));
  return "https://www.palvo.app" + section + "?utm_source=dashboard&utm_medium=powered_by&utm_campaign=" +
         encoded.toStdString();
}

std::string copyright_year(const ZoneRules& rules, int64_t now_ms) {
  return std::to_string(in_zone(rules, from_unix_ms(now_ms), kFallbackZone).year);
}

QString copyright_line(Container* container) {
  if (container != nullptr) {
    try {
      const auto rules = container->read(zoneRulesProvider);
      const std::string year = copyright_year(*rules, container->clock().now_ms());
      const QString plain = QStringLiteral("© %1 Palvo").arg(QString::fromStdString(year));
      try {
        TranslateOptions words;
        words.args.add("year", year);
        // The default covers tables that lack the key; the catch below covers a translator that
        // cannot be read.
        words.default_value = plain.toStdString();
        return QString::fromStdString(container->read(tProvider)("common.copyright", words));
      } catch (const std::exception&) {
        return plain;  // no tables installed (a test's container)
      }
    } catch (const std::exception&) {
    }
  }
  return QStringLiteral("© Palvo");
}

}  // namespace palvo::app
