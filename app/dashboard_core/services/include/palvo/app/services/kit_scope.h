#pragma once
// What the kit's controls take from the application: the texts of the
// language in force, the language and currency their figures and amounts are
// written in, and the words shown for a failure. Rebuilt when the translator
// or the signed-in session changes.

#include "palvo/app/services/words.h"
#include "palvo/app/state/container.h"

#include <exception>
#include <memory>
#include <string>

namespace palvo::app {

struct DashKitScope {
  std::shared_ptr<Words> words;
  std::string language;
  std::string currency;  // the session's currency, "EGP" without one

  // The text of a key in the language in force, its placeholders filled from args.
  std::string text(const std::string& key, const std::string& fallback, const Json& args = Json::object()) const;
  // A failure as the user reads it: the service's own message, else "errors.unknown".
  std::string error_text(const std::exception_ptr& error) const;
};

extern Provider<DashKitScope> dashKitScopeProvider;

}  // namespace palvo::app
