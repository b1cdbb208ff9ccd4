/*
 * Turns text keys into English sentences and fills their {{name}} placeholders. BuiltInWords looks
 * a key up in a fixed table and passes the result through fill_placeholders, while the free
 * functions work on any Words, so they behave alike whichever source of texts is in use.
 */
#include "palvo/app/services/words.h"

#include <map>

namespace palvo::app {

namespace {
// Serves both as the table's entry and as the default text, so a Words lacking the key can still
// give the same sentence.
constexpr const char* kUnconfirmedSaveEnglish =
    "We couldn't confirm this was saved: the connection was lost before the answer came. Check the list before "
    "saving again, or save again: it won't be saved twice.";

const std::map<std::string, std::string>& built_in() {
  static const std::map<std::string, std::string> table = {
      {"shell.offlineBanner", "You're offline. Showing data saved at {{time}}; it may be out of date."},
      {"shell.offlineCantSave", "You're offline, so this can't be saved."},
      {"errors.codes.save_unconfirmed", kUnconfirmedSaveEnglish},
  };
  return table;
}
}  // namespace

// "at {{ time }}" with time "9:05" gives "at 9:05". A name missing from args leaves its
// placeholder as written, whereas a null, list or object value is replaced by nothing. Inserted
// values are not scanned for placeholders again.
std::string fill_placeholders(const std::string& text, const Json& args) {
  if (text.find("{{") == std::string::npos) return text;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto open = text.find("{{", i);
    if (open == std::string::npos) break;
    const auto close = text.find("}}", open + 2);
    if (close == std::string::npos) break;
    out.append(text, i, open - i);
    std::string name = text.substr(open + 2, close - open - 2);
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const Json* v = args.is_object() ? args.find(name) : nullptr;
    if (v == nullptr) {
      out.append(text, open, close + 2 - open);
    } else if (v->is_string() || v->is_number()) {
      out += v->text();
    } else if (v->is_bool()) {
      out += v->as_bool() ? "true" : "false";
    }
    i = close + 2;
  }
  // Copies what follows the last placeholder, including a "{{" that is never closed.
  out.append(text, i, std::string::npos);
  return out;
}

// The table wins over the caller's default, and the key itself is the last resort.
std::string BuiltInWords::text(const std::string& key, const std::string& default_value, const Json& args) const {
  auto it = built_in().find(key);
  return fill_placeholders(it != built_in().end() ? it->second : (default_value.empty() ? key : default_value), args);
}

// A code with no text of its own is returned bare, without the prefix.
std::string code_text(const Words& words, const std::string& prefix, const std::string& code, const Json& args) {
  if (code.empty()) return std::string();
  const std::string key = prefix + code;
  return words.exists(key) ? words.text(key, code, args) : code;
}

std::string unconfirmed_save_words(const Words& words) {
  return words.text("errors.codes.save_unconfirmed", kUnconfirmedSaveEnglish);
}

bool BuiltInWords::exists(const std::string& key) const {
  return built_in().count(key) != 0;
}

}  // namespace palvo::app
