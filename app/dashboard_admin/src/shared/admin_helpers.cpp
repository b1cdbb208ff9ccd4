/*
 * Turns failures into words for people, rewrites the query of a location, converts tax rates and
 * runs workbook exports for the administration screens. Failure words go from the most specific
 * source to the least: org_error_words tries a translated code, then the cleaned sentence, and
 * ends in status_words; provision_conflict_target matches on the raw sentence but shows those same
 * words. The location functions parse, change and print again without keeping state, and AdminUrl
 * only wraps them for QML. An export passes through the callbacks of its AdminExport, which must
 * stay usable until the export ends.
 */
#include "shared/admin_helpers.h"

#include "palvo/api/api_model.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/format/number.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/scaffold/export_run.h"
#include "palvo/app/scaffold/routes.h"
#include "palvo/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace palvo::app::admin {

namespace {

std::string trimmed_text(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Stands in for "this sentence is not Arabic": Arabic letters in UTF-8 use bytes above 0x7F, so a
// single one makes this false. Empty text is false too.
bool only_ascii_text(const std::string& s) {
  if (s.empty()) return false;
  // Read as unsigned, because where char is signed those bytes are negative and would never exceed
  // 0x7F.
  for (const unsigned char c : s) {
    if (c > 0x7F) return false;
  }
  return true;
}

// Changes A to Z only, so the bytes of multi-byte UTF-8 letters stay intact whatever the locale.
std::string ascii_lower(std::string s) {
  for (auto& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

Json vars_of(const ApiException& e) {
  Json out = Json::object();
  if (!e.details() || !e.details()->is_object()) return out;
  const Json* vars = e.details()->find("vars");
  if (!vars || !vars->is_object()) return out;
  // Strings go in bare, since writing them as JSON would put quotes into the sentence; other
  // values become their JSON text, so 3 becomes "3".
  for (const auto& [k, v] : vars->members()) out.add(k, v.is_string() ? v.text() : json::write(v));
  return out;
}

// Negative values are mirrored before rounding: 2.5 gives 3 and -2.5 gives -3, where a plain
// floor(v + 0.5) would give -2.
double round_half_away_from_zero(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

}  // namespace

std::string status_words(int status, const Words& words) {
  const auto t = [&words](const char* key) { return words.text(key, key); };
  switch (status) {
    case 401: return t("errors.sessionExpired");
    case 403: return t("errors.unauthorized");
    case 404: return t("errors.notFound");
    case 409: return t("errors.conflict");
    case 400:
    case 422: return t("errors.validation");
    case 429: return t("errors.tooManyRequests");
    case 0: return t("errors.networkError");
    default: return status < 500 ? t("errors.unknown") : t("errors.server");
  }
}

std::string org_error_words(const std::exception_ptr& error, const Words& words) {
  const auto* e = as_api_exception(error);
  if (!e) return words.text("errors.unknown", "errors.unknown");
  // A code without a translation falls through to the service's sentence, even for 403 and 429;
  // those two branches serve only failures that carry no code.
  if (e->code() && !e->code()->empty()) {
    const std::string key = "errors.codes." + *e->code();
    if (words.exists(key)) return words.text(key, key, vars_of(*e));
  } else if (e->status() == 429) {
    return words.text("errors.tooManyRequests", "errors.tooManyRequests");
  } else if (e->status() == 403) {
    return words.text("errors.unauthorized", "errors.unauthorized");
  }
  static constexpr std::array<std::string_view, 7> kPrefixes = {
      "Unauthorized: ", "Forbidden: ", "Not found: ", "Bad request: ", "Conflict: ", "Service unavailable: ",
      "Database error: "};
  std::string message = trimmed_text(e->message());
  for (const auto prefix : kPrefixes) {
    if (message.starts_with(prefix)) {
      message = trimmed_text(std::string_view(message).substr(prefix.size()));
      // Only one prefix is taken off: "Conflict: Not found: x" becomes "Not found: x".
      break;
    }
  }
  // A database's or a decoder's words are said by the status instead.
  if (!message.empty() && !palvo::text::is_machine_words(e->message()) &&
      (words.language() != "ar" || !only_ascii_text(message)))
    return message;
  // Reached when the sentence is empty, is machine words, or is plain ASCII in the Arabic
  // interface.
  return status_words(e->status(), words);
}

std::string raw_server_sentence(const std::exception_ptr& error) {
  const auto* e = as_api_exception(error);
  if (!e) return {};
  if (e->details() && e->details()->is_object()) {
    const Json& d = *e->details();
    if (const Json* v = d.find("error"); v && v->is_string()) return v->text();
    if (const Json* v = d.find("message"); v && v->is_string()) return v->text();
  }
  return e->message();
}

std::optional<ConflictTarget> provision_conflict_target(const std::exception_ptr& error, const Words& words) {
  const auto* e = as_api_exception(error);
  // A short name or an e-mail taken (409), or refused as malformed (400, 422).
  if (!e || (e->status() != 409 && e->status() != 400 && e->status() != 422)) return std::nullopt;
  // The raw sentence is searched, not the displayed words, which may be translated and no longer
  // name the field. "slug" and "short name" are tested before "email", so a sentence naming both
  // goes to the slug.
  const std::string sentence = ascii_lower(raw_server_sentence(error));
  if (sentence.find("slug") != std::string::npos || sentence.find("short name") != std::string::npos)
    return ConflictTarget{"slug", org_error_words(error, words), 0};
  if (sentence.find("email") != std::string::npos) return ConflictTarget{"email", org_error_words(error, words), 2};
  return std::nullopt;
}

std::string business_stamp(Container& container, std::chrono::sys_time<std::chrono::microseconds> at) {
  return container.read(formatProvider).fmt_stamp(LooseValue(Instant(at)));
}

std::optional<std::string> query_param(const std::string& location, const std::string& name) {
  return Location::parse(location).param(name);
}

std::string with_query_params(const std::string& location, const QueryChanges& changes) {
  const Location from = Location::parse(location);
  Location out;
  out.path = from.path;
  // One value per name, the first one's place.
  for (const auto& [k, v] : from.query) {
    bool seen = false;
    for (auto& [ok, ov] : out.query) {
      if (ok == k) {
        // The last value wins in the first one's place: "a=1&b=2&a=3" becomes "a=3&b=2".
        ov = v;
        seen = true;
      }
    }
    if (!seen) out.query.emplace_back(k, v);
  }
  // Changes apply in order, so a later one sees the result of an earlier one. On "a=1&b=2",
  // removing a and setting c to 3 gives "b=2&c=3".
  for (const auto& [name, value] : changes) {
    // Named again for the lambda: clang 14 cannot capture a structured binding.
    const auto& changed = name;
    auto at = std::find_if(out.query.begin(), out.query.end(), [&](const QueryItem& q) { return q.first == changed; });
    // Only nullopt removes a name; an empty string is stored as a value.
    if (!value) {
      if (at != out.query.end()) out.query.erase(at);
    } else if (at != out.query.end()) {
      at->second = *value;
    } else {
      out.query.emplace_back(name, *value);
    }
  }
  return out.str(false);
}

std::string scoped_location(const std::string& path, const std::string& location) {
  static constexpr std::array<std::string_view, 4> kScopeKeys = {"branchId", "preset", "from", "to"};
  Location out;
  out.path = path;
  for (const auto& item : Location::parse(location).query) {
    if (std::find(kScopeKeys.begin(), kScopeKeys.end(), item.first) != kScopeKeys.end()) out.query.push_back(item);
  }
  return out.str(false);
}

double fraction_to_percent(std::optional<double> rate) {
  if (!rate || !std::isfinite(*rate)) return 0;
  // Rounding also drops binary noise: 0.14 * 100 comes out slightly above 14, and this brings it
  // back to 14.
  return round_half_away_from_zero(*rate * 100 * 10000) / 10000;
}

double percent_to_fraction(double percent) {
  if (!std::isfinite(percent)) return 0;
  // Six decimals of a fraction match the four of a percent, so 12.3456 becomes 0.123456 and
  // converts back unchanged.
  return round_half_away_from_zero(percent / 100 * 1000000) / 1000000;
}

std::string js_number(double value) {
  return js_number_text(value);
}

std::string format_rate(std::optional<double> rate) { return js_number(fraction_to_percent(rate)) + "%"; }

QString AdminUrl::param(const QString& location, const QString& name) const {
  return QString::fromStdString(query_param(location.toStdString(), name.toStdString()).value_or(""));
}

QString AdminUrl::withParam(const QString& location, const QString& name, const QString& value) const {
  std::optional<std::string> v;
  // An empty value becomes nullopt, so a page can remove a parameter this way but cannot write an
  // empty one.
  if (!value.isEmpty()) v = value.toStdString();
  return QString::fromStdString(with_query_params(location.toStdString(), {{name.toStdString(), v}}));
}

QString AdminUrl::scoped(const QString& path, const QString& location) const {
  return QString::fromStdString(scoped_location(path.toStdString(), location.toStdString()));
}

// ---- Workbooks ----

void run_admin_export(Container& c, const std::string& org_id, const AdminExport& run) {
  const auto tools = export_tools(c, run.fail);
  if (!tools) return;
  std::optional<std::string> logo;
  if (!org_id.empty()) {
    const auto& brand = c.read(publicBrandProvider, org_id);
    // Two checks: that the read has a value by now, and that this value holds a brand.
    if (brand.value && *brand.value) logo = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  // Built before busy(true), so a build that throws does not leave the page marked as busy.
  const ExcelConfig config = run.build(logo);
  run.busy(true);
  if (run.announce) run.report(NoticeKind::Info, QString::fromStdString(tools->t("excel.generating")));
  ExportEnd end;
  end.alive = run.alive;
  // Captures a copy of run, because the caller's AdminExport may be a temporary that is gone when
  // the export ends.
  end.before = [run] { run.busy(false); };
  end.broke = run.fail;
  end.say = run.report;
  when_export_ends(tools->exporter->export_to_excel(config), tools->t, std::move(end));
}

}  // namespace palvo::app::admin
