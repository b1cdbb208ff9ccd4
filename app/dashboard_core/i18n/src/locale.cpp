#include "palvo/app/i18n/locale.h"

#include "palvo/app/i18n/loading.h"
#include "palvo/app/services/preferences.h"
#include "palvo/app/services/providers.h"

#include <QLocale>

namespace palvo::app {

std::optional<std::string> as_language(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  const std::string base = language_base(*value);
  if (base == "en" || base == "ar") return base;
  return std::nullopt;
}

std::string LocaleNotifier::build(Ref& ref) {
  auto prefs = ref.watch(preferencesProvider);
  if (auto stored = as_language(prefs->get_string("palvo.lang"))) return *stored;
  return ref.watch(initialLocaleProvider);
}

Future<Done> LocaleNotifier::set(const std::string& value) {
  const std::string language = as_language(value).value_or("en");
  set_state(language);
  Container& c = container();
  c.read(localeSinkProvider)(language);
  return c.read(preferencesProvider)->set_string("palvo.lang", language);
}

Future<Done> LocaleNotifier::toggle() {
  return set(state() == "ar" ? "en" : "ar");
}

Provider<std::shared_ptr<const Strings>> stringsProvider(
    "stringsProvider", Provider<std::shared_ptr<const Strings>>::must_override(
                           "stringsProvider must be overridden with loadStrings() at boot"));

Provider<std::string> initialLocaleProvider("initialLocaleProvider", [](Ref&) {
  std::vector<std::string> locales;
  for (const QString& l : QLocale::system().uiLanguages()) locales.push_back(l.toStdString());
  return first_supported_language(locales);
});

NotifierProvider<LocaleNotifier> localeProvider("localeProvider", [] { return std::make_shared<LocaleNotifier>(); });

Provider<Translator> tProvider("tProvider", [](Ref& ref) {
  return Translator(ref.watch(stringsProvider), ref.watch(localeProvider));
});

std::string TranslatorWords::text(const std::string& key, const std::string& default_value, const Json& args) const {
  TranslateOptions o;
  o.args = args;
  if (!default_value.empty()) o.default_value = default_value;
  // The services pass the count among the variables; it also picks the
  // plural form, as the screens' own count argument does.
  if (const Json* count = args.is_object() ? args.find("count") : nullptr; count && count->is_number()) {
    o.count = count->as_double();
  }
  return t_(key, o);
}

}  // namespace palvo::app
