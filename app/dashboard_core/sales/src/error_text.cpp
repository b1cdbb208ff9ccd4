/*
 * Turns a caught failure into the words a screen shows, by rethrowing the exception pointer and
 * sorting on the type that comes out. A service failure goes through text_of, whose checks run
 * from the most specific words to the most general, so their order decides what the user reads.
 * service_refusal_text tries the service's own message earlier and leaves the rest to
 * sell_error_text. Nothing is kept between calls.
 */
#include "palvo/app/sales/error_text.h"

#include "palvo/api/api_model.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/number.h"
#include "palvo/app/services/words.h"
#include "palvo/json.h"
#include "palvo/text.h"

#include <optional>

namespace palvo::app::sell {

namespace {

std::string unknown(const Words& words) { return words.text("errors.unknown", "An unexpected error occurred."); }

// The message without the transport's kind prefix, when it has one.
std::string without_kind(const std::string& message) {
  for (const std::string_view kind : {"Unauthorized", "Forbidden", "Not found", "Bad request", "Conflict",
                                     "Service unavailable", "Database error"}) {
    // The length check leaves room for the colon and blank: "Conflict: Till closed" gives "Till
    // closed", while "Conflict" alone stays whole.
    if (message.size() > kind.size() + 1 && message.compare(0, kind.size(), kind) == 0 &&
        message.compare(kind.size(), 2, ": ") == 0)
      return message.substr(kind.size() + 2);
  }
  return message;
}

// The message without the transport's kind prefix, or none when nothing of
// the service's own words is left (a database's or a decoder's words are
// none of them).
std::optional<std::string> own_words(const ApiException& e) {
  const std::string bare = without_kind(e.message());
  // A bare "HTTP 500" on a 500 only repeats the status, so it counts as no words. The
  // machine-words check reads the full message, since the kind prefix is already gone from the
  // bare one.
  if (bare.empty() || bare == "HTTP " + std::to_string(e.status()) || palvo::text::is_machine_words(e.message()))
    return std::nullopt;
  return bare;
}

std::string text_of(const ApiException& e, const Words& words, const DashFormat* format) {
  const int status = e.status();
  // An empty code is treated like an absent one.
  const bool has_code = e.code() && !e.code()->empty();
  if (has_code && words.exists("errors.codes." + *e.code())) {
    Json vars = Json::object();
    if (e.details() && e.details()->is_object()) {
      if (const Json* v = e.details()->find("vars"); v != nullptr && v->is_object()) vars = *v;
    }
    // Only string values under "from" and "to" are rewritten; other values are copied as they
    // came.
    if (format != nullptr && vars.is_object()) {
      Json shown = Json::object();
      for (const auto& [key, value] : vars.members()) {
        const bool clock = (key == "from" || key == "to") && value.is_string();
        shown.add(key, clock ? Json(format->fmt_wire_time(value.text())) : value);
      }
      vars = shown;
    }
    return words.text("errors.codes." + *e.code(), *e.code(), vars);
  }
  // These two come before the service's own words, so the message of a 429 or 403 without a code
  // is not shown here. A 403 with an untranslated code passes on and may show it.
  if (!has_code && status == 429) return words.text("errors.tooManyRequests", "Too many requests.");
  if (!has_code && status == 403) return words.text("errors.unauthorized", "You are not allowed to do this.");
  // Must precede own_words, or the transport's message would be shown for a lost connection.
  if (status <= 0) return words.text("errors.networkError", "Network error — please check your connection.");
  if (auto bare = own_words(e)) return *bare;
  // Reached only when the service left no usable words, so the status picks them.
  switch (status) {
    case 401: return words.text("errors.sessionExpired", "Your session expired.");
    case 403: return words.text("errors.unauthorized", "You are not allowed to do this.");
    case 404: return words.text("errors.notFound", "Not found.");
    case 409: return words.text("errors.conflict", "Conflict.");
    case 400:
    case 422: return words.text("errors.validation", "Check the entries.");
    default: break;
  }
  if (status < 500) return palvo::text::is_machine_words(e.message()) ? unknown(words) : e.message();
  return words.text("errors.server", "Server error.");
}

}  // namespace

std::string sell_error_text(const std::exception_ptr& error, const Words& words) {
  return sell_error_text(error, words, nullptr);
}

std::string sell_error_text(const std::exception_ptr& error, const Words& words, const DashFormat* format) {
  // Rethrowing a null pointer is undefined, so it is answered first.
  if (!error) return unknown(words);
  try {
    std::rethrow_exception(error);
  } catch (const ExportTooLargeError& e) {
    Json args = Json::object();
    // Both numbers are written by en-US rules, whatever the user's language.
    args.add("rows", icu_decimal("en-US", static_cast<double>(e.rows())));
    args.add("max", icu_decimal("en-US", static_cast<double>(kExportMaxRows)));
    return words.text("export.tooLarge",
                      "That is about {{rows}} rows, and a spreadsheet built in the browser tops out around {{max}}. "
                      "Narrow the dates or the branch and try again.",
                      args);
  } catch (const ApiException& e) {
    return text_of(e, words, format);
  } catch (...) {
  }
  return unknown(words);
}

// A 429 without a code but with the message "Wait for the shift to end" shows that message here,
// where sell_error_text gives the general words.
std::string service_refusal_text(const std::exception_ptr& error, const Words& words) {
  if (!error) return unknown(words);
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    const bool coded = e.code() && !e.code()->empty();
    const bool translated = coded && words.exists("errors.codes." + *e.code());
    // A lost connection is said as such, whatever the transport's message; so
    // is a refusal for lack of a right that names no code (its words are English).
    if (!translated && e.status() > 0 && !(e.status() == 403 && !coded)) {
      if (auto bare = own_words(e)) return *bare;
    }
  } catch (...) {
  }
  // Rethrows the same error a second time to sort it; with no format, a translated refusal keeps
  // "20:30" as written.
  return sell_error_text(error, words);
}

}  // namespace palvo::app::sell
