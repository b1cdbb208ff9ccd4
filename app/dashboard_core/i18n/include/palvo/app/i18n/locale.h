#pragma once
// The interface language and the translator as providers: the language is
// remembered in the preferences ("palvo.lang"), handed to the native core
// through the locale sink, and the translator is rebuilt when either the
// tables or the language change.

#include "palvo/app/i18n/translator.h"
#include "palvo/app/services/words.h"
#include "palvo/app/state/container.h"

#include <memory>
#include <optional>
#include <string>

namespace palvo::app {

// "en" or "ar" when the value's base is one of them, else none.
std::optional<std::string> as_language(const std::optional<std::string>& value);

class LocaleNotifier final : public Notifier<std::string> {
 public:
  std::string build(Ref& ref) override;
  // The state changes at once, then the locale sink, then the preference write (awaited).
  Future<Done> set(const std::string& value);
  Future<Done> toggle();
};

// Boot overrides it with load_dash_strings(); unoverridden it fails on first read.
extern Provider<std::shared_ptr<const Strings>> stringsProvider;
// first_supported_language of the platform's preferred UI languages.
extern Provider<std::string> initialLocaleProvider;
extern NotifierProvider<LocaleNotifier> localeProvider;
extern Provider<Translator> tProvider;

// The services' view of a translator.
class TranslatorWords final : public Words {
 public:
  explicit TranslatorWords(Translator t) : t_(std::move(t)) {}
  std::string text(const std::string& key, const std::string& default_value, const Json& args) const override;
  bool exists(const std::string& key) const override { return t_.exists(key); }
  std::string language() const override { return t_.language(); }

 private:
  Translator t_;
};

}  // namespace palvo::app
