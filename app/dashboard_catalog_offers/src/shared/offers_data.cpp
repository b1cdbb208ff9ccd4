#include "palvo/app/catalog_offers/offers_data.h"

#include "palvo/app/format/number.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <regex>

namespace palvo::app::offers {

namespace {

std::string trim(std::string_view s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return "";
  return std::string(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

double round_half_up(double x) {
  return std::floor(x + 0.5);
}

}  // namespace

// ---- Reads -------------------------------------------------------------------------------------

std::string CombosQuery::key_text() const {
  json::Value v = json::Value::object();
  v.add("category_id", category_id ? json::Value(*category_id) : json::Value());
  v.add("is_active", is_active ? json::Value(*is_active) : json::Value());
  v.add("org_id", org_id);
  v.add("page", page);
  v.add("q", q ? json::Value(*q) : json::Value());
  return json::write(v);
}

FutureProvider<std::vector<api::Category>> offersCategoriesProvider("offersCategoriesProvider", [](Ref& ref) {
  web_cache(ref, 300'000);
  ref.watch(realtimeEpochProvider, api::menu_paths::list_categories);
  return ref.read(apiProvider)->menu().list_categories(ref.key());
});

FutureFamily<CombosQuery, api::PaginatedCombos> combosListProvider("combosListProvider",
                                                                  [](Ref& ref, const CombosQuery& q) {
                                                                    web_cache(ref);
                                                                    ref.watch(realtimeEpochProvider,
                                                                              api::menu_paths::list_combos);
                                                                    return ref.read(apiProvider)->menu().list_combos(
                                                                        kCombosPageSize, q.q, q.category_id,
                                                                        q.is_active, q.page);
                                                                  });

FutureProvider<std::vector<api::Discount>> discountsProvider("discountsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::discounts_prefixes::discounts);
  return ref.read(apiProvider)->discounts().list_discounts(ref.key());
});

const std::vector<std::string>& combo_delete_prefixes() {
  static const std::vector<std::string> list = {"/combos", "/deals", "/settings/combos", "/reports/bundles",
                                                "/menu-items", "/costing"};
  return list;
}

void warm_combos_list(Container& container, const std::string& org_id) {
  if (org_id.empty()) return;
  prefetch(container, combosListProvider,
           CombosQuery{.org_id = org_id, .category_id = std::nullopt, .is_active = std::nullopt, .page = 1, .q = std::nullopt});
  prefetch(container, offersCategoriesProvider, org_id);
}

void warm_discounts(Container& container, const std::string& org_id) {
  if (!org_id.empty()) prefetch(container, discountsProvider, org_id);
}

// ---- Names -------------------------------------------------------------------------------------

std::string arabic_of(const Json& translations) {
  if (const Json* ar = translations.find("ar"); ar && ar->is_string()) return ar->text();
  return {};
}

std::string translated_name(const std::string& name, const Json& translations, const std::string& language) {
  if (language.rfind("ar", 0) == 0) {
    if (const Json* ar = translations.find("ar"); ar && ar->is_string()) return ar->text();
  }
  return name;
}

// ---- Numbers -----------------------------------------------------------------------------------

double js_number(std::string_view text) {
  const std::string t = trim(text);
  if (t.empty()) return 0;
  static const std::regex inf(R"(^[+-]?Infinity$)");
  if (std::regex_match(t, inf)) {
    return t[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  static const std::regex based(R"(^0([xXbBoO])([0-9a-fA-F]+)$)");
  std::smatch m;
  if (std::regex_match(t, m, based)) {
    const char b = static_cast<char>(std::tolower(static_cast<unsigned char>(m[1].str()[0])));
    const int base = b == 'x' ? 16 : b == 'b' ? 2 : 8;
    double out = 0;
    for (char c : m[2].str()) {
      const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      if (d >= base) return std::nan("");
      out = out * base + d;
    }
    return out;
  }
  static const std::regex decimal(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)");
  if (std::regex_match(t, decimal)) return std::strtod(t.c_str(), nullptr);
  return std::nan("");
}

std::optional<int64_t> scaled_decimal(std::string_view text, int places) {
  const std::string t = trim(text);
  static const std::regex plain(R"(^([+-]?)(\d*)\.?(\d*)$)");
  std::smatch m;
  if (t.empty() || !std::regex_match(t, m, plain) || (m[2].length() == 0 && m[3].length() == 0)) return std::nullopt;
  std::string whole = m[2].str();
  const std::string frac = m[3].str();
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.size() + static_cast<size_t>(places) > 18) return std::nullopt;
  int64_t out = 0;
  for (char c : whole) out = out * 10 + (c - '0');
  for (int i = 0; i < places; ++i) out = out * 10 + (static_cast<size_t>(i) < frac.size() ? frac[static_cast<size_t>(i)] - '0' : 0);
  if (static_cast<size_t>(places) < frac.size() && frac[static_cast<size_t>(places)] >= '5') ++out;
  return m[1].str() == "-" ? -out : out;
}

std::optional<double> rate_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string t = trim(*text);
  if (t.empty()) return std::nullopt;
  const double x = js_number(t);
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

std::string fmt_rate(const DashFormat& format, const std::optional<std::string>& text) {
  const auto r = rate_of(text);
  return r ? format.fmt_percent(*r) : "—";
}

// ---- Discounts ---------------------------------------------------------------------------------

double discount_rate(const api::Discount& d) {
  if (d.value_rate) return *d.value_rate;
  const double v = static_cast<double>(d.value_);
  return d.dtype == "percentage" ? v / 100 : v;
}

double fraction_to_percent(double rate) {
  if (!std::isfinite(rate)) return 0;
  return round_half_up(rate * 100 * 10000) / 10000;
}

double percent_to_fraction(double percent) {
  if (!std::isfinite(percent)) return 0;
  return round_half_up(percent / 100 * 1'000'000) / 1'000'000;
}

std::string format_rate(double rate) {
  return js_number_text(fraction_to_percent(rate)) + "%";
}

std::string discount_value_text(const api::Discount* d) {
  if (!d) return "0";
  const double rate = discount_rate(*d);
  if (d->dtype == "fixed") return js_number_text(rate / 100);
  return js_number_text(fraction_to_percent(rate));
}

std::string discount_value_label(const api::Discount& d, const DashFormat& format) {
  const double rate = discount_rate(d);
  if (d.dtype == "percentage") {
    const std::string text = format_rate(rate);
    return format.is_arabic() ? "\u2066" + text + "\u2069" : text;
  }
  return format.fmt_money(rate);
}

double discount_wire_value(const std::string& kind, std::string_view text) {
  if (kind == "fixed") {
    // Piastres straight from the typed decimal, half a piastre up.
    if (const auto p = scaled_decimal(text, 2)) return static_cast<double>(*p);
    return round_half_up(js_number(text) * 100);
  }
  // Percent to four decimals, exactly, then a fraction with six.
  if (const auto p = scaled_decimal(text, 4)) return static_cast<double>(*p) / 1'000'000;
  return percent_to_fraction(js_number(text));
}

bool discount_matches(const api::Discount& d, std::string_view query) {
  const std::string q = lower(trim(query));
  if (q.empty()) return true;
  return lower(d.name).find(q) != std::string::npos || lower(d.dtype).find(q) != std::string::npos ||
         std::to_string(d.value_).find(q) != std::string::npos;
}

std::pair<std::string, std::string> validate_discount(const std::string& kind, const std::string& name,
                                                      std::string_view value) {
  std::string name_error = name.empty() ? "common.requiredField" : "";
  const double x = js_number(value);
  std::string value_error;
  if (std::isnan(x) || x < 0) {
    value_error = "discounts.valueNegative";
  } else if (kind == "percentage" && x > 100) {
    value_error = "discounts.percentRange";
  } else if (std::isinf(x)) {
    value_error = "discounts.valueStep";
  } else if (const auto halves = scaled_decimal(value, 6); halves ? (*halves % 500'000) != 0 : std::fmod(x / 0.5, 1) != 0) {
    value_error = "discounts.valueStep";
  } else if (kind == "fixed" && x > static_cast<double>(kMaxFixedPounds)) {
    value_error = "discounts.valueTooLarge";
  }
  return {name_error, value_error};
}

}  // namespace palvo::app::offers
