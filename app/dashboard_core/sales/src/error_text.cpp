#include "palvo/app/sales/error_text.h"

#include "palvo/api/api_model.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/number.h"
#include "palvo/app/services/words.h"
#include "palvo/json.h"

#include <regex>

namespace palvo::app::sell {

namespace {

std::string unknown(const Words& words) { return words.text("errors.unknown", "An unexpected error occurred."); }

std::string text_of(const ApiException& e, const Words& words) {
  const int status = e.status();
  const bool has_code = e.code() && !e.code()->empty();
  if (has_code && words.exists("errors.codes." + *e.code())) {
    Json vars = Json::object();
    if (e.details() && e.details()->is_object()) {
      if (const Json* v = e.details()->find("vars"); v != nullptr && v->is_object()) vars = *v;
    }
    return words.text("errors.codes." + *e.code(), *e.code(), vars);
  }
  if (!has_code && status == 429) return words.text("errors.tooManyRequests", "Too many requests.");
  if (!has_code && status == 403) return words.text("errors.unauthorized", "You are not allowed to do this.");
  if (status <= 0) return words.text("errors.networkError", "Can't reach the server.");
  static const std::regex kind(
      "^(?:Unauthorized|Forbidden|Not found|Bad request|Conflict|Service unavailable|Database error): ");
  const std::string bare = std::regex_replace(e.message(), kind, "", std::regex_constants::format_first_only);
  if (!bare.empty() && bare != "HTTP " + std::to_string(status)) return bare;
  switch (status) {
    case 401: return words.text("errors.sessionExpired", "Your session expired.");
    case 403: return words.text("errors.unauthorized", "You are not allowed to do this.");
    case 404: return words.text("errors.notFound", "Not found.");
    case 409: return words.text("errors.conflict", "Conflict.");
    case 400:
    case 422: return words.text("errors.validation", "Check the entries.");
    default: break;
  }
  if (status < 500) return e.message();
  return words.text("errors.server", "Server error.");
}

}  // namespace

std::string sell_error_text(const std::exception_ptr& error, const Words& words) {
  if (!error) return unknown(words);
  try {
    std::rethrow_exception(error);
  } catch (const ExportTooLargeError& e) {
    Json args = Json::object();
    args.add("rows", icu_decimal("en-US", static_cast<double>(e.rows())));
    args.add("max", icu_decimal("en-US", static_cast<double>(kExportMaxRows)));
    return words.text("export.tooLarge",
                      "That is about {{rows}} rows, and a spreadsheet built in the browser tops out around {{max}}. "
                      "Narrow the dates or the branch and try again.",
                      args);
  } catch (const ApiException& e) {
    return text_of(e, words);
  } catch (...) {
  }
  return unknown(words);
}

}  // namespace palvo::app::sell
