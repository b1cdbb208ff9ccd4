/*
 * Reads the cached payment methods, picks the label shown for a method, and merges a fresh menu
 * item into a cached one. Cached text goes from the store through the lenient array parser to a
 * per-element reader that drops what it can't use, and the surviving records are what the label
 * lookup searches. A label comes from a matching record, then from the caller's translator, then
 * from the method's own text with its first character upper-cased. The merge is separate from all
 * this and works on plain JSON values.
 */
#include "palvo/cart/menu.h"

#include <algorithm>
#include <iterator>
#include <locale.h>
#include <utility>
#include <wctype.h>

#include "palvo/cart/records.h"
#include "palvo/text.h"
#include "palvo/utf8.h"

namespace palvo::menu {

namespace {

// Gives nothing for an element that can't be used: not an object, a known member repeated or of
// the wrong type, or no id or name. The caller then leaves out that one element and goes on.
std::optional<CachedPaymentMethod> read_method(const json::Value& v) {
  if (!v.is_object()) return std::nullopt;
  CachedPaymentMethod m;
  bool have_id = false;
  bool have_name = false;
  // Views of the keys in `v`, which outlives this call, so no key is copied.
  std::vector<std::string_view> seen;
  for (const auto& [k, val] : v.members()) {
    const bool known = k == "id" || k == "name" || k == "is_cash" || k == "is_active" || k == "icon" || k == "color" ||
                       k == "label_translations";
    // Unknown members are skipped before the repeat check, so two members named "foo" do no harm,
    // while two named "icon" drop the element.
    if (!known) continue;
    for (auto s : seen) {
      if (s == k) return std::nullopt;
    }
    seen.push_back(k);
    if (k == "id") {
      if (!val.is_string() || !text::canonical_uuid(val.text())) return std::nullopt;
      m.id = val.text();
      have_id = true;
    } else if (k == "name") {
      if (!val.is_string()) return std::nullopt;
      m.name = val.text();
      have_name = true;
    } else if (k == "is_cash" || k == "is_active") {
      if (!val.is_bool()) return std::nullopt;
      (k == "is_cash" ? m.is_cash : m.is_active) = val.as_bool();
    } else if (k == "icon" || k == "color") {
      if (!val.is_string()) return std::nullopt;
      (k == "icon" ? m.icon : m.color) = val.text();
    } else if (!val.is_null()) {
      // A null leaves the field unset. Any other type is kept as it is, because resolve_name
      // checks for an object before it looks inside.
      m.label_translations = val;
    }
  }
  // Only these two are required; the other fields keep the defaults of CachedPaymentMethod when
  // absent.
  if (!have_id || !have_name) return std::nullopt;
  return m;
}

}  // namespace

// Strict about the whole and lenient about the parts: text that isn't JSON, or isn't an array, is
// an error, but a bad element only disappears. An array of good, bad, good gives two methods in
// their original order.
Result<std::vector<CachedPaymentMethod>> parse_kv_lenient(std::string_view text) {
  // Elements with a repeated member are passed over, so the array itself is
  // parsed without refusing repeats.
  json::ParseOptions opts;
  opts.reject_duplicate_keys = false;
  auto parsed = json::parse(text, opts);
  if (!parsed) return CoreError::json(parsed.error().to_string());
  if (!parsed.value().is_array()) return CoreError::json("invalid type: expected a sequence");
  std::vector<CachedPaymentMethod> out;
  for (const auto& e : parsed.value().items()) {
    if (auto m = read_method(e)) out.push_back(std::move(*m));
  }
  return out;
}

// A failing store is passed on as an error, while a key that was never written gives an empty
// list, so callers can tell the two apart.
Result<std::vector<CachedPaymentMethod>> cached_payment_methods(store::Store& st) {
  auto v = st.kv_get("catalog:payment_methods");
  if (!v) return v.error();
  if (!*v) return std::vector<CachedPaymentMethod>{};
  return parse_kv_lenient(**v);
}

namespace {

// A fixed set instead of isspace, whose answer follows the C locale and which must not be given a
// negative char.
bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into `s`, so it lives only as long as the caller's text. Text made of
// blanks alone gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

// Changes ASCII letters only. The bytes of a multi-byte UTF-8 character lie outside A to Z, so
// they pass through whole.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Comparing sizes first is sound because ASCII folding keeps the byte count. "Cash" equals "CASH",
// but "É" and "é" differ.
bool same_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t n = 0; n < a.size(); ++n) {
    if (lower(a[n]) != lower(b[n])) return false;
  }
  return true;
}

// The translation for the locale's language, else the English one, else the name.
std::string resolve_name(const std::optional<json::Value>& translations, const std::string& name,
                         std::string_view locale) {
  if (!translations || !translations->is_object()) return name;
  // Both "pt_BR" and "pt-BR" give "pt". Without a separator the search returns npos, and substr
  // then takes the whole locale.
  const std::string language(locale.substr(0, locale.find_first_of("_-")));
  // An empty translation counts as none, so the search moves on to English and then to the name.
  for (const std::string& want : {language, std::string("en")}) {
    const json::Value* v = translations->find(want);
    if (v != nullptr && v->is_string() && !v->text().empty()) return v->text();
  }
  return name;
}


// The characters whose upper case is more than one character (Unicode's
// unconditional special casing: "ß" is "SS", "ŉ" is "ʼN"); every other
// character takes its one-character upper case from the C library.
struct LongUpper {
  char32_t cp;
  const char* upper;
};
// Must stay in ascending order of `cp`, because upper_first finds entries by binary search; a row
// out of place could make others unreachable.
constexpr LongUpper kLongUpper[] = {
    {0x00DF, "\x53\x53"},
    {0x0149, "\xca\xbc\x4e"},
    {0x01F0, "\x4a\xcc\x8c"},
    {0x0390, "\xce\x99\xcc\x88\xcc\x81"},
    {0x03B0, "\xce\xa5\xcc\x88\xcc\x81"},
    {0x0587, "\xd4\xb5\xd5\x92"},
    {0x1E96, "\x48\xcc\xb1"},
    {0x1E97, "\x54\xcc\x88"},
    {0x1E98, "\x57\xcc\x8a"},
    {0x1E99, "\x59\xcc\x8a"},
    {0x1E9A, "\x41\xca\xbe"},
    {0x1F50, "\xce\xa5\xcc\x93"},
    {0x1F52, "\xce\xa5\xcc\x93\xcc\x80"},
    {0x1F54, "\xce\xa5\xcc\x93\xcc\x81"},
    {0x1F56, "\xce\xa5\xcc\x93\xcd\x82"},
    {0x1F80, "\xe1\xbc\x88\xce\x99"},
    {0x1F81, "\xe1\xbc\x89\xce\x99"},
    {0x1F82, "\xe1\xbc\x8a\xce\x99"},
    {0x1F83, "\xe1\xbc\x8b\xce\x99"},
    {0x1F84, "\xe1\xbc\x8c\xce\x99"},
    {0x1F85, "\xe1\xbc\x8d\xce\x99"},
    {0x1F86, "\xe1\xbc\x8e\xce\x99"},
    {0x1F87, "\xe1\xbc\x8f\xce\x99"},
    {0x1F88, "\xe1\xbc\x88\xce\x99"},
    {0x1F89, "\xe1\xbc\x89\xce\x99"},
    {0x1F8A, "\xe1\xbc\x8a\xce\x99"},
    {0x1F8B, "\xe1\xbc\x8b\xce\x99"},
    {0x1F8C, "\xe1\xbc\x8c\xce\x99"},
    {0x1F8D, "\xe1\xbc\x8d\xce\x99"},
    {0x1F8E, "\xe1\xbc\x8e\xce\x99"},
    {0x1F8F, "\xe1\xbc\x8f\xce\x99"},
    {0x1F90, "\xe1\xbc\xa8\xce\x99"},
    {0x1F91, "\xe1\xbc\xa9\xce\x99"},
    {0x1F92, "\xe1\xbc\xaa\xce\x99"},
    {0x1F93, "\xe1\xbc\xab\xce\x99"},
    {0x1F94, "\xe1\xbc\xac\xce\x99"},
    {0x1F95, "\xe1\xbc\xad\xce\x99"},
    {0x1F96, "\xe1\xbc\xae\xce\x99"},
    {0x1F97, "\xe1\xbc\xaf\xce\x99"},
    {0x1F98, "\xe1\xbc\xa8\xce\x99"},
    {0x1F99, "\xe1\xbc\xa9\xce\x99"},
    {0x1F9A, "\xe1\xbc\xaa\xce\x99"},
    {0x1F9B, "\xe1\xbc\xab\xce\x99"},
    {0x1F9C, "\xe1\xbc\xac\xce\x99"},
    {0x1F9D, "\xe1\xbc\xad\xce\x99"},
    {0x1F9E, "\xe1\xbc\xae\xce\x99"},
    {0x1F9F, "\xe1\xbc\xaf\xce\x99"},
    {0x1FA0, "\xe1\xbd\xa8\xce\x99"},
    {0x1FA1, "\xe1\xbd\xa9\xce\x99"},
    {0x1FA2, "\xe1\xbd\xaa\xce\x99"},
    {0x1FA3, "\xe1\xbd\xab\xce\x99"},
    {0x1FA4, "\xe1\xbd\xac\xce\x99"},
    {0x1FA5, "\xe1\xbd\xad\xce\x99"},
    {0x1FA6, "\xe1\xbd\xae\xce\x99"},
    {0x1FA7, "\xe1\xbd\xaf\xce\x99"},
    {0x1FA8, "\xe1\xbd\xa8\xce\x99"},
    {0x1FA9, "\xe1\xbd\xa9\xce\x99"},
    {0x1FAA, "\xe1\xbd\xaa\xce\x99"},
    {0x1FAB, "\xe1\xbd\xab\xce\x99"},
    {0x1FAC, "\xe1\xbd\xac\xce\x99"},
    {0x1FAD, "\xe1\xbd\xad\xce\x99"},
    {0x1FAE, "\xe1\xbd\xae\xce\x99"},
    {0x1FAF, "\xe1\xbd\xaf\xce\x99"},
    {0x1FB2, "\xe1\xbe\xba\xce\x99"},
    {0x1FB3, "\xce\x91\xce\x99"},
    {0x1FB4, "\xce\x86\xce\x99"},
    {0x1FB6, "\xce\x91\xcd\x82"},
    {0x1FB7, "\xce\x91\xcd\x82\xce\x99"},
    {0x1FBC, "\xce\x91\xce\x99"},
    {0x1FC2, "\xe1\xbf\x8a\xce\x99"},
    {0x1FC3, "\xce\x97\xce\x99"},
    {0x1FC4, "\xce\x89\xce\x99"},
    {0x1FC6, "\xce\x97\xcd\x82"},
    {0x1FC7, "\xce\x97\xcd\x82\xce\x99"},
    {0x1FCC, "\xce\x97\xce\x99"},
    {0x1FD2, "\xce\x99\xcc\x88\xcc\x80"},
    {0x1FD3, "\xce\x99\xcc\x88\xcc\x81"},
    {0x1FD6, "\xce\x99\xcd\x82"},
    {0x1FD7, "\xce\x99\xcc\x88\xcd\x82"},
    {0x1FE2, "\xce\xa5\xcc\x88\xcc\x80"},
    {0x1FE3, "\xce\xa5\xcc\x88\xcc\x81"},
    {0x1FE4, "\xce\xa1\xcc\x93"},
    {0x1FE6, "\xce\xa5\xcd\x82"},
    {0x1FE7, "\xce\xa5\xcc\x88\xcd\x82"},
    {0x1FF2, "\xe1\xbf\xba\xce\x99"},
    {0x1FF3, "\xce\xa9\xce\x99"},
    {0x1FF4, "\xce\x8f\xce\x99"},
    {0x1FF6, "\xce\xa9\xcd\x82"},
    {0x1FF7, "\xce\xa9\xcd\x82\xce\x99"},
    {0x1FFC, "\xce\xa9\xce\x99"},
    {0xFB00, "\x46\x46"},
    {0xFB01, "\x46\x49"},
    {0xFB02, "\x46\x4c"},
    {0xFB03, "\x46\x46\x49"},
    {0xFB04, "\x46\x46\x4c"},
    {0xFB05, "\x53\x54"},
    {0xFB06, "\x53\x54"},
    {0xFB13, "\xd5\x84\xd5\x86"},
    {0xFB14, "\xd5\x84\xd4\xb5"},
    {0xFB15, "\xd5\x84\xd4\xbb"},
    {0xFB16, "\xd5\x8e\xd5\x86"},
    {0xFB17, "\xd5\x84\xd4\xbd"},
};

// `s` with its first character upper-cased by Unicode's rules ("élan" is
// "Élan", "ßtraße" is "SStraße"); a script without case, and bytes that are
// not UTF-8, stay as they are.
std::string upper_first(std::string_view s) {
  if (s.empty()) return {};
  const auto [cp, n] = utf8::decode_first(s);
  // A byte that starts no character is kept as it is.
  if (cp == 0xFFFD && !s.starts_with("\xEF\xBF\xBD")) return std::string(s);
  std::string out;
  // lower_bound gives the first entry not below `cp`, which may be a different character or the
  // end, hence the two checks that follow.
  const auto* long_upper =
      std::lower_bound(std::begin(kLongUpper), std::end(kLongUpper), cp,
                       [](const LongUpper& e, char32_t c) { return e.cp < c; });
  if (long_upper != std::end(kLongUpper) && long_upper->cp == cp) {
    out = long_upper->upper;
  } else if (cp < 0x80) {
    out += static_cast<char>((cp >= 'a' && cp <= 'z') ? cp - 'a' + 'A' : cp);
  } else {
    // Case is a property of the character, the same in every UTF-8 locale:
    // C.UTF-8 is always there and never follows the person's own settings.
    static const locale_t utf8_ctype = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // The locale object is made once, on first use, and kept for the life of the process. If it
    // couldn't be made, the character is left as it is.
    const char32_t up = utf8_ctype == static_cast<locale_t>(nullptr)
                            ? cp
                            : static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), utf8_ctype));
    utf8::append(out, up);
  }
  // `n` is the byte length of the first character, so the rest is copied untouched even when the
  // upper case takes a different number of bytes.
  out.append(s.substr(n));
  return out;
}

}  // namespace

// With no matching record, " Credit_card " is looked up as "payment.credit_card"; if that has no
// translation either, the label is "Credit card".
std::string method_label(const std::vector<CachedPaymentMethod>& methods, std::string_view method,
                         std::string_view locale, const std::function<std::string(std::string_view)>& tr) {
  const std::string_view key = trim(method);
  for (const auto& m : methods) {
    // The first match wins when several names differ only in ASCII case.
    if (same_folded(m.name, key)) return resolve_name(m.label_translations, m.name, locale);
  }
  std::string tkey = "payment.";
  for (char c : key) tkey += lower(c);
  if (tr) {
    std::string answer = tr(tkey);
    // A translator that hands back the key itself is taken to have no translation.
    if (answer != tkey) return answer;
  }
  std::string text(key);
  std::replace(text.begin(), text.end(), '-', ' ');
  std::replace(text.begin(), text.end(), '_', ' ');
  // Trimmed again because a leading or trailing separator has just become a space: "_gift-card" is
  // now " gift card" and ends as "Gift card".
  return upper_first(trim(text));
}

namespace same_groups {
// Works on a copy, made only for comparing. Values of an unexpected shape are left in place, so
// they still count in the comparison.
json::Value without_recipes(const json::Value& groups) {
  json::Value copy = groups;
  if (!copy.is_array()) return copy;
  for (auto& g : copy.items()) {
    if (!g.is_object()) continue;
    json::Value* options = g.find("options");
    if (options == nullptr || !options->is_array()) continue;
    for (auto& o : options->items()) {
      if (!o.is_object()) continue;
      auto& ms = o.members();
      std::erase_if(ms, [](const json::Member& m) { return m.first == "recipe"; });
    }
  }
  return copy;
}
}  // namespace same_groups

// Lays the incoming members over the cached ones, one level deep. Cached members that the incoming
// item lacks survive, and an incoming null replaces a cached value. If only one side is an object,
// that side is the result.
json::Value merge_item(const json::Value& cached, const json::Value& incoming) {
  if (!incoming.is_object()) return cached;
  if (!cached.is_object()) return incoming;
  json::Value out = cached;
  for (const auto& [k, v] : incoming.members()) {
    json::Value* mine = out.find(k);
    // Groups that differ in nothing but option recipes keep the cached version, recipes included,
    // so an incoming item without recipes doesn't wipe them. Any other difference, such as a
    // changed option name, takes the incoming groups whole.
    if (k == "modifier_groups" && mine != nullptr &&
        same_groups::without_recipes(*mine) == same_groups::without_recipes(v)) {
      continue;
    }
    if (mine != nullptr) {
      *mine = v;
    } else {
      out.add(k, v);
    }
  }
  return out;
}

}  // namespace palvo::menu
