#pragma once
// The translation engine: dotted keys looked up in the table of the chosen
// language's base ("ar" or "en"), then in English; plural variants stored as
// the key, "_" and the category; placeholders written as a name between double
// braces. Lookups never fail: a key no table has gives the default or the key
// itself and is recorded in the missing-key log.
//
// Single-threaded (UI event loop): a lookup appends to the log of its Strings.

#include "palvo/json.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace palvo::app {

using Json = palvo::json::Value;

// The base of a language text: its first part before "-" or "_", lower-cased.
std::string language_base(std::string_view language);
// "zero", "one", "two", "few", "many" or "other" by the language's plural rule.
std::string plural_category(std::string_view language, double count);
// A value as placeholders and flattened tables write it (3.0 gives "3").
std::string js_string(const Json& value);
// Dotted keys of a decoded table: maps by member name, arrays by index; null leaves skipped.
std::map<std::string, std::string> flatten_strings(const Json& value);
// Fills "{{name}}" placeholders from args (a JSON object) and the count.
std::string interpolate(const std::string& text, const Json& args, std::optional<double> count);

// The keys lookups failed on: a diagnostic, kept sorted, only growing.
struct MissingKeyLog {
  std::set<std::string> missing;
  std::set<std::string> english_fallback;
  std::string to_string() const;
};

struct TranslateOptions {
  Json args = Json::object();
  std::optional<double> count;
  std::optional<std::string> default_value;
  std::map<std::string, std::string> default_values;  // by plural category
};

using StringTable = std::unordered_map<std::string, std::string>;

class Strings {
 public:
  explicit Strings(std::map<std::string, StringTable> tables) : tables_(std::move(tables)) {}
  std::string translate(std::string_view language, const std::string& key, const TranslateOptions& options = {}) const;
  // True when the key resolves without a count.
  bool exists(std::string_view language, const std::string& key) const;
  // True when a lookup with this count finds a text (a key kept only in
  // plural forms has one for a count and none without).
  bool has_text(std::string_view language, const std::string& key, std::optional<double> count) const;
  const MissingKeyLog& missing_key_log() const { return log_; }
  const std::map<std::string, StringTable>& tables() const { return tables_; }
  static constexpr const char* kFallbackLanguage = "en";

 private:
  struct Answer {
    const std::string* text;
    std::string code;
  };
  std::optional<Answer> resolve(std::string_view language, const std::string& key, std::optional<double> count) const;
  std::map<std::string, StringTable> tables_;
  mutable MissingKeyLog log_;
};

// A Strings bound to a language. Equal when both hold the same Strings object
// and equal language codes.
class Translator {
 public:
  Translator(std::shared_ptr<const Strings> strings, std::string language)
      : strings_(std::move(strings)), language_(std::move(language)) {}
  std::string operator()(const std::string& key, const TranslateOptions& options = {}) const {
    return strings_->translate(language_, key, options);
  }
  // Shorthand: the key with an English default.
  std::string text(const std::string& key, const std::string& default_value) const;
  bool exists(const std::string& key) const { return strings_->exists(language_, key); }
  bool is_rtl() const { return language_ == "ar"; }
  const std::string& language() const { return language_; }
  const std::shared_ptr<const Strings>& strings() const { return strings_; }
  friend bool operator==(const Translator& a, const Translator& b) {
    return a.strings_ == b.strings_ && a.language_ == b.language_;
  }
  size_t hash() const;

 private:
  std::shared_ptr<const Strings> strings_;
  std::string language_;
};

}  // namespace palvo::app
