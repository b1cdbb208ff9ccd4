#include "palvo/cart/menu.h"

#include <algorithm>

#include "palvo/cart/records.h"
#include "palvo/text.h"

namespace palvo::menu {

namespace {

std::optional<CachedPaymentMethod> read_method(const json::Value& v) {
  if (!v.is_object()) return std::nullopt;
  CachedPaymentMethod m;
  bool have_id = false;
  bool have_name = false;
  std::vector<std::string_view> seen;
  for (const auto& [k, val] : v.members()) {
    const bool known = k == "id" || k == "name" || k == "is_cash" || k == "is_active" || k == "icon" || k == "color" ||
                       k == "label_translations";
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
      m.label_translations = val;
    }
  }
  if (!have_id || !have_name) return std::nullopt;
  return m;
}

}  // namespace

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

Result<std::vector<CachedPaymentMethod>> cached_payment_methods(store::Store& st) {
  auto v = st.kv_get("catalog:payment_methods");
  if (!v) return v.error();
  if (!*v) return std::vector<CachedPaymentMethod>{};
  return parse_kv_lenient(**v);
}

namespace {

bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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
  const std::string language(locale.substr(0, locale.find_first_of("_-")));
  for (const std::string& want : {language, std::string("en")}) {
    const json::Value* v = translations->find(want);
    if (v != nullptr && v->is_string() && !v->text().empty()) return v->text();
  }
  return name;
}

}  // namespace

std::string method_label(const std::vector<CachedPaymentMethod>& methods, std::string_view method,
                         std::string_view locale, const std::function<std::string(std::string_view)>& tr) {
  const std::string_view key = trim(method);
  for (const auto& m : methods) {
    if (same_folded(m.name, key)) return resolve_name(m.label_translations, m.name, locale);
  }
  std::string tkey = "payment.";
  for (char c : key) tkey += lower(c);
  if (tr) {
    std::string answer = tr(tkey);
    if (answer != tkey) return answer;
  }
  std::string text(key);
  std::replace(text.begin(), text.end(), '-', ' ');
  std::replace(text.begin(), text.end(), '_', ' ');
  std::string out(trim(text));
  // Upper-cases a first ASCII letter; scripts without case are left as they are.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

namespace same_groups {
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

json::Value merge_item(const json::Value& cached, const json::Value& incoming) {
  if (!incoming.is_object()) return cached;
  if (!cached.is_object()) return incoming;
  json::Value out = cached;
  for (const auto& [k, v] : incoming.members()) {
    json::Value* mine = out.find(k);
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
