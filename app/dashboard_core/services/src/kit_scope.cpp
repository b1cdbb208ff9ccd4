/*
 * Gathers words, language and currency into one value, rebuilt when the translator or session
 * changes. Without words it still answers, with the caller's fallback or the built-in English.
 */
#include "palvo/app/services/kit_scope.h"

#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"

namespace palvo::app {

std::string DashKitScope::text(const std::string& key, const std::string& fallback, const Json& args) const {
  return words ? words->text(key, fallback, args) : fill_placeholders(fallback, args);
}

std::string DashKitScope::error_text(const std::exception_ptr& error) const {
  if (words) return error_message(error, *words);
  return error_message(error, BuiltInWords());
}

Provider<DashKitScope> dashKitScopeProvider("dashKitScopeProvider", [](Ref& ref) {
  DashKitScope scope;
  scope.words = ref.watch(wordsProvider);
  scope.language = scope.words->language();
  const auto session = ref.watch(currentSessionProvider);
  // No session, or one with an empty currency code, gives EGP.
  scope.currency = session && !session->currency_code.empty() ? session->currency_code : "EGP";
  return scope;
});

}  // namespace palvo::app
