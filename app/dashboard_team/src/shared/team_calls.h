#pragma once
// What the team's screens share around a staff call: the translator (the
// built-in words before the services are reached), a call whose failure
// carries the team's own text for it (so the write's error toast shows that
// text), a capability held everywhere, and trimming typed text.

#include "palvo/api/api_model.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/words.h"
#include "palvo/app/state/container.h"
#include "palvo/app/state/future.h"
#include "palvo/app/team/team_text.h"

#include <exception>
#include <memory>
#include <string>

namespace palvo::app::team {

inline std::shared_ptr<Words> words_in(Container* c) {
  if (c == nullptr) return std::make_shared<BuiltInWords>();
  try {
    if (auto w = c->read(wordsProvider)) return w;
  } catch (const std::exception&) {
  }
  return std::make_shared<BuiltInWords>();
}

template <typename T>
Future<T> worded(Future<T> call, std::shared_ptr<Words> words) {
  return call.recover([words](std::exception_ptr error) -> T {
    int status = 0;
    try {
      std::rethrow_exception(error);
    } catch (const ApiException& e) {
      status = e.status();
    } catch (...) {
    }
    throw ApiException(status, std::nullopt, attendance_error_text(error, *words));
  });
}

inline bool can_everywhere(Container* c, const char* key) {
  if (c == nullptr) return false;
  try {
    return c->read(authzProvider).can_everywhere(key);
  } catch (const std::exception&) {
    return false;
  }
}

inline std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

}  // namespace palvo::app::team
