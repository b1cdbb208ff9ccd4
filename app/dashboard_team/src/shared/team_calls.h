#pragma once
// What the team's screens share around a staff call: the translator (the
// built-in words before the services are reached), the business zone's
// formats, a call whose failure
// carries the team's own text for it (so the write's error toast shows that
// text), a capability held everywhere, and trimming typed text.

#include "palvo/api/api_model.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/words.h"
#include "palvo/app/state/container.h"
#include "palvo/app/state/future.h"
#include "palvo/app/team/team_text.h"
#include "team_trim.h"

#include <exception>
#include <memory>
#include <optional>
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

// The business zone's formats, when the container can give them (none before
// its time rules are read: the service's dates are then shown as it wrote them).
inline std::optional<DashFormat> format_in(Container* c) {
  if (c == nullptr) return std::nullopt;
  try {
    return c->read(formatProvider);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A calendar day ("YYYY-MM-DD") as the business writes it; the day as it came
// when the formats cannot be read.
inline std::string date_text_in(Container* c, const std::string& date) {
  try {
    if (c != nullptr) return c->read(formatProvider).fmt_date(LooseValue(date));
  } catch (const std::exception&) {
  }
  return date;
}

// What a team failure's text needs, taken from the container by value: the
// translator and the business zone's formats (a write's outcome may come
// after its screen closed).
struct TeamWords {
  std::shared_ptr<Words> words;
  std::optional<DashFormat> format;
  std::string error_text(const std::exception_ptr& error, const FieldLabel& field_label = {}) const {
    return attendance_error_text(error, *words, format ? &*format : nullptr, field_label);
  }
  std::string approvals_text(const std::exception_ptr& error) const {
    return approvals_error_text(error, *words, format ? &*format : nullptr);
  }
};

inline TeamWords team_words(Container* c) { return TeamWords{words_in(c), format_in(c)}; }

// The one text of a failed staff call as the container's screens show it.
inline std::string team_error_text(const std::exception_ptr& error, Container* c, const FieldLabel& field_label = {}) {
  return team_words(c).error_text(error, field_label);
}

// The failure words of a team screen's writes and errors (use_failure_words_of).
inline FailureText team_failure_words(Container& c) {
  return [format = team_words(&c).format](const std::exception_ptr& error, const Words& words) {
    return attendance_error_text(error, words, format ? &*format : nullptr);
  };
}
inline FailureText approvals_failure_words(Container& c) {
  return [format = team_words(&c).format](const std::exception_ptr& error, const Words& words) {
    return approvals_error_text(error, words, format ? &*format : nullptr);
  };
}

template <typename T>
Future<T> worded(Future<T> call, TeamWords words) {
  return call.recover([words](std::exception_ptr error) -> T {
    int status = 0;
    std::optional<std::string> code;
    try {
      std::rethrow_exception(error);
    } catch (const ApiException& e) {
      status = e.status();
      // A write whose answer never came stays known as one: it is sent again under its key.
      if (is_unconfirmed_write(error)) code = e.code();
    } catch (...) {
    }
    throw WordedFailure(status, code, words.error_text(error));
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


}  // namespace palvo::app::team
