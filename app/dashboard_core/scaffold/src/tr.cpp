/*
 * Answers QML's text lookups: t() turns a QML value map into translate options, asks the services,
 * and falls back to the filled-in default, then to the bare key. The services' language signal is
 * passed on as this object's own, and that is what makes bindings read their texts again. Without
 * services the language is "en".
 */
#include "tr.h"

#include "palvo/app/scaffold/app_services.h"

#include <QQmlEngine>

namespace palvo::app {

Tr::Tr(AppServices* services, QObject* parent) : QObject(parent), services_(services) {
  if (services_) connect(services_, &AppServices::languageChanged, this, &Tr::languageChanged);
}

Tr* Tr::create(QQmlEngine* engine, QJSEngine*) { return new Tr(AppServices::of(engine)); }

QString Tr::language() const { return services_ ? services_->language() : QStringLiteral("en"); }

bool Tr::rightToLeft() const { return language() == QLatin1String("ar"); }

QString Tr::t(const QString& key, const QString& defaultValue, const QVariantMap& args, const QVariant& count) const {
  TranslateOptions o;
  if (!defaultValue.isEmpty()) o.default_value = defaultValue.toStdString();
  for (auto it = args.begin(); it != args.end(); ++it) {
    const QVariant& v = it.value();
    Json value;
    switch (v.typeId()) {
      case QMetaType::Bool: value = Json(v.toBool()); break;
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong: value = Json(static_cast<int64_t>(v.toLongLong())); break;
      case QMetaType::Double:
      case QMetaType::Float: value = Json(v.toDouble()); break;
      default:
        // A null or undefined value still goes in under its name, as an empty Json.
        if (v.isValid() && !v.isNull()) value = Json(v.toString().toStdString());
    }
    o.args.add(it.key().toStdString(), std::move(value));
  }
  bool numeric = false;
  const QVariant chosen = count.isValid() ? count : args.value(QStringLiteral("count"));
  const double n = chosen.toDouble(&numeric);
  if (chosen.isValid() && numeric) o.count = n;
  if (services_) {
    if (auto text = services_->translate(key.toStdString(), o)) return QString::fromStdString(*text);
  }
  if (!defaultValue.isEmpty()) {
    return QString::fromStdString(interpolate(defaultValue.toStdString(), o.args, o.count));
  }
  return key;
}

}  // namespace palvo::app
