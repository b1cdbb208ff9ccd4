#include "palvo/app/i18n/translator.h"

#include "palvo/app/format/number.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <vector>

namespace palvo::app {
namespace {

std::string trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\n\r\f\v");
  return s.substr(first, last - first + 1);
}

std::string join(const std::set<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) {
    if (!out.empty()) out += ", ";
    out += k;
  }
  return out;
}

const Json* find_placeholder_value(const Json& values, const std::string& name) {
  if (const Json* exact = values.find(name)) return exact;
  const Json* at = &values;
  size_t start = 0;
  while (true) {
    const size_t dot = name.find('.', start);
    const std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!at->is_object()) return nullptr;
    at = at->find(part);
    if (at == nullptr) return nullptr;
    if (dot == std::string::npos) return at;
    start = dot + 1;
  }
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A placeholder "{{name}}" starting at `open` (where "{{" stands): an optional
// "-", spaces, a name of one or more characters other than braces, spaces,
// then "}}". Its name without the spaces around it (a name of spaces only is
// its last space) and the place just after it.
struct Placeholder {
  std::string name;
  size_t end;
};
std::optional<Placeholder> placeholder_at(const std::string& text, size_t open) {
  const size_t start = open + 2;
  const size_t close = text.find_first_of("{}", start);
  if (close == std::string::npos || text[close] != '}' || close + 1 >= text.size() || text[close + 1] != '}')
    return std::nullopt;
  size_t first = start;
  // The "-" belongs to the name when nothing else stands before the braces.
  if (first < close && text[first] == '-' && first + 1 < close) ++first;
  if (first == close) return std::nullopt;
  size_t b = first;
  size_t e = close;
  while (b < e && is_space(text[b])) ++b;
  while (e > b && is_space(text[e - 1])) --e;
  if (b == e) return Placeholder{std::string(1, text[close - 1]), close + 2};
  return Placeholder{text.substr(b, e - b), close + 2};
}

void flatten_into(const Json& value, const std::string& prefix, std::map<std::string, std::string>& out) {
  if (value.is_object()) {
    for (const auto& [k, v] : value.members()) flatten_into(v, prefix + k + ".", out);
  } else if (value.is_array()) {
    const auto& items = value.items();
    for (size_t i = 0; i < items.size(); ++i) flatten_into(items[i], prefix + std::to_string(i) + ".", out);
  } else if (!value.is_null()) {
    out[prefix.empty() ? prefix : prefix.substr(0, prefix.size() - 1)] = js_string(value);
  }
}

// "{{a}}–{{b}}" (an en dash, spaces around it or not) in first-strong
// isolation marks: in a right-to-left line two figures around a dash would
// otherwise trade places ("1–15" read as "15–1"); a range of words keeps the
// direction of its own script.
std::string isolate_ranges(const std::string& text) {
  static const std::string kDash = "\u2013";
  static const std::string kOpen = "\u2068";
  static const std::string kClose = "\u2069";
  if (text.find(kDash) == std::string::npos) return text;
  std::string out;
  size_t copied = 0;
  size_t from = 0;
  while (true) {
    const size_t dash = text.find(kDash, from);
    if (dash == std::string::npos) break;
    from = dash + kDash.size();
    size_t before = dash;
    while (before > 0 && text[before - 1] == ' ') --before;
    size_t after = from;
    while (after < text.size() && text[after] == ' ') ++after;
    if (before < copied + 4 || text.compare(before - 2, 2, "}}") != 0 || text.compare(after, 2, "{{") != 0) continue;
    const size_t open = text.rfind("{{", before - 2);
    const auto next = placeholder_at(text, after);
    if (open == std::string::npos || open < copied || !next || !placeholder_at(text, open)) continue;
    out.append(text, copied, open - copied);
    out += kOpen;
    out.append(text, open, next->end - open);
    out += kClose;
    copied = from = next->end;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

}  // namespace

std::string language_base(std::string_view language) {
  const size_t cut = language.find_first_of("-_");
  std::string base(language.substr(0, cut));
  for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return base;
}

std::string plural_category(std::string_view language, double count) {
  const std::string base = language_base(language);
  const double a = std::fabs(count);
  const bool whole = std::isfinite(a) && a == std::floor(a);
  if (base == "ar") {
    if (!whole) return "other";
    if (a == 0) return "zero";
    if (a == 1) return "one";
    if (a == 2) return "two";
    const double r = std::fmod(a, 100);
    if (r >= 3 && r <= 10) return "few";
    if (r >= 11 && r <= 99) return "many";
    return "other";
  }
  if (base == "en") return whole && a == 1 ? "one" : "other";
  return count == 1 ? "one" : "other";
}

std::string js_string(const Json& value) {
  switch (value.type()) {
    case Json::Type::Null:
      return "";
    case Json::Type::Bool:
      return value.as_bool() ? "true" : "false";
    case Json::Type::String:
      return value.text();
    case Json::Type::Number:
      if (value.is_integer()) {
        if (auto i = value.as_i64()) return std::to_string(*i);
      }
      if (auto d = value.as_double()) return js_number_text(*d);
      return value.text();
    case Json::Type::Array:
    case Json::Type::Object:
      return palvo::json::write(value);
  }
  return "";
}

std::map<std::string, std::string> flatten_strings(const Json& value) {
  std::map<std::string, std::string> out;
  flatten_into(value, "", out);
  return out;
}

std::string interpolate(const std::string& text, const Json& args, std::optional<double> count) {
  if (text.find("{{") == std::string::npos) return text;
  Json values = args.is_object() ? args : Json::object();
  if (count) {
    // The count given always fills {{count}}, whatever the values hold under
    // that name; a screen that shows the figure written out (with its
    // thousands separators) passes that text under a name of its own.
    if (Json* existing = values.find("count")) {
      *existing = Json(*count);
    } else {
      values.add("count", Json(*count));
    }
  }
  // Scanned by hand rather than by a regular expression: every text the
  // screens show goes through here, a ledger's worth of rows at a time.
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  size_t from = 0;
  while (true) {
    const size_t open = text.find("{{", from);
    if (open == std::string::npos) break;
    const auto p = placeholder_at(text, open);
    if (!p) {
      from = open + 1;
      continue;
    }
    out.append(text, copied, open - copied);
    std::string name = p->name;
    const size_t comma = name.find(',');
    if (comma != std::string::npos) name = trim(name.substr(0, comma));
    const Json* v = find_placeholder_value(values, name);
    if (v) out += js_string(*v);
    else out.append(text, open, p->end - open);
    copied = from = p->end;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

std::string MissingKeyLog::to_string() const {
  return "missing: " + join(missing) + "; English in another language: " + join(english_fallback);
}

std::optional<Strings::Answer> Strings::resolve(std::string_view language, const std::string& key,
                                                std::optional<double> count) const {
  const std::string base = language_base(language);
  std::vector<std::string> codes{base};
  if (base != kFallbackLanguage) codes.emplace_back(kFallbackLanguage);
  for (const auto& code : codes) {
    auto table = tables_.find(code);
    if (table == tables_.end()) continue;
    auto lookup = [&](const std::string& k) -> const std::string* {
      auto it = table->second.find(k);
      return it == table->second.end() ? nullptr : &it->second;
    };
    if (count && *count == 0) {
      if (auto* t = lookup(key + "_zero")) return Answer{t, code};
    }
    if (count) {
      if (auto* t = lookup(key + "_" + plural_category(code, *count))) return Answer{t, code};
    }
    if (auto* t = lookup(key)) return Answer{t, code};
  }
  return std::nullopt;
}

std::string Strings::translate(std::string_view language, const std::string& key,
                               const TranslateOptions& options) const {
  const std::string base = language_base(language);
  auto answer = resolve(language, key, options.count);
  std::string text;
  if (!answer) {
    log_.missing.insert(key);
    std::optional<std::string> fallback;
    if (options.count && !options.default_values.empty()) {
      auto pick = [&](const std::string& category) -> std::optional<std::string> {
        auto it = options.default_values.find(category);
        if (it == options.default_values.end() || it->second.empty()) return std::nullopt;
        return it->second;
      };
      if (*options.count == 0) fallback = pick("zero");
      if (!fallback) fallback = pick(plural_category(language, *options.count));
    }
    if (!fallback) fallback = options.default_value;
    text = fallback.value_or(key);
  } else {
    if (answer->code != base && base != kFallbackLanguage) log_.english_fallback.insert(key);
    text = *answer->text;
  }
  if (base == "ar") text = isolate_ranges(text);
  return interpolate(text, options.args, options.count);
}

bool Strings::exists(std::string_view language, const std::string& key) const {
  return resolve(language, key, std::nullopt).has_value();
}

bool Strings::has_text(std::string_view language, const std::string& key, std::optional<double> count) const {
  return resolve(language, key, count).has_value();
}

std::string Translator::text(const std::string& key, const std::string& default_value) const {
  TranslateOptions o;
  o.default_value = default_value;
  return (*this)(key, o);
}

size_t Translator::hash() const {
  return std::hash<const void*>()(strings_.get()) ^ (std::hash<std::string>()(language_) << 1);
}

}  // namespace palvo::app
