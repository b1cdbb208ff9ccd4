/*
 * Provides the cached reads, menu lookups, number rules and wording behind the combos, deals and
 * discounts pages. The providers are keyed by organisation, or by a whole combos query, and watch
 * the realtime epoch of the path they read; the warm-up functions prefetch under the same keys.
 * Typed numbers go through exact decimal scaling before they become wire values, with floating
 * point as the fallback. Refusals from the service are turned into translated text by their code
 * and "vars", and end at the general error message when nothing more specific fits.
 */
#include "palvo/app/catalog_offers/offers_data.h"
#include "palvo/text.h"
#include "palvo/numbers.h"

#include "combos/combo_form.h"

#include "palvo/app/format/number.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/json.h"
#include "palvo/utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace palvo::app::offers {

namespace {

// Strips just spaces, tabs and line ends, and gives an empty string for text made of nothing else.
std::string trim(std::string_view s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return "";
  return std::string(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // the bytes of UTF-8 text can be. Under the C locale this changes ASCII letters alone.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A half goes towards the larger number on both sides of zero: 2.5 gives 3 and -2.5 gives -2,
// where std::round would give -3. scaled_decimal follows the same rule.
double round_half_up(double x) {
  return std::floor(x + 0.5);
}

}  // namespace

// ---- Reads -------------------------------------------------------------------------------------

std::string CombosQuery::key_text() const {
  // An unset filter is written as null, so it stays distinct from one set to an empty text or to
  // false. A new query field has to be added here too, or two different queries would share one
  // text.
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

// The page size is sent with the request but isn't part of the query. That holds while it is one
// fixed constant; a size that varies would have to enter the key.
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

// An empty or null body counts as no items, while any other body that isn't an array throws a
// decode error carrying the response's status. Array entries that aren't objects are skipped.
std::vector<api::MenuItemFull> read_full_items(const ApiResponse& response) {
  static const std::string op = "list_menu_items";
  const auto json = response_json(response, op);
  std::vector<api::MenuItemFull> out;
  if (!json || json->is_null()) return out;
  if (!json->is_array()) throw ApiException(response.status, "decode", "Unexpected server data for list_menu_items.");
  return decode_response(response, op, [&](const std::optional<Json>&) {
    for (const Json& e : json->items()) {
      if (e.is_object()) out.push_back(api::MenuItemFull::from_json(e));
    }
    return out;
  });
}

FutureProvider<std::vector<api::MenuItemFull>> offersMenuItemsProvider("offersMenuItemsProvider", [](Ref& ref) {
  web_cache(ref, 300'000);
  ref.watch(realtimeEpochProvider, api::menu_paths::list_menu_items);
  // The request is built by hand, with "full" set, and sent on the transport itself, unlike the
  // other reads here, which use the typed clients. Its reply therefore goes through
  // read_full_items.
  ApiRequest request;
  request.method = "GET";
  request.path = api::menu_paths::list_menu_items;
  request.query.set("org_id", {ref.key()});
  request.query.set("full", {"true"});
  return ref.read(apiProvider)->transport()->send(request).then(
      [](const ApiResponse& response) { return read_full_items(response); });
});

// ---- Menu options --------------------------------------------------------------------------------

namespace {

// One code point from UTF-8 (a malformed byte reads as itself).
char32_t next_code_point(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte tells how many bytes follow. ASCII and a stray continuation byte both give 0, so
  // they are read as single bytes.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // A sequence cut short by the end of the text also falls back to one byte, so nothing is read
  // past the end.
  if (i + static_cast<size_t>(extra) >= s.size()) extra = 0;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // further bytes. For D8 A3 that gives 0x18, shifted to 0x600 and joined with 0x23 to make
  // U+0623.
  char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  // The index moves by at least one byte per call, which is what lets the loop in fold_name end on
  // malformed text.
  ++i;
  for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

char32_t fold_code_point(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Capitals become small letters first, so the cases below need to list just the small forms:
  // U+00C9 turns into U+00E9 and then into "e". U+00D7 is left out because it is the
  // multiplication sign, not a letter.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 32;  // Latin-1 capitals
  switch (c) {
    case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE5: return 'a';
    case 0xE7: return 'c';
    case 0xE8: case 0xE9: case 0xEA: case 0xEB: return 'e';
    case 0xEC: case 0xED: case 0xEE: case 0xEF: return 'i';
    case 0xF1: return 'n';
    case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF6: return 'o';
    case 0xF9: case 0xFA: case 0xFB: case 0xFC: return 'u';
    case 0xFD: case 0xFF: return 'y';
    // The forms of alef with a hamza, madda or wasla fold into the bare one, so spellings that
    // differ in that mark sort and compare together.
    case 0x0622: case 0x0623: case 0x0625: case 0x0671: return 0x0627;
    default: return c;
  }
}

}  // namespace

// The result is for comparing, not for display, since accents, case and Arabic vowel marks are
// lost: "Café" and "cafe" both become "cafe".
std::string fold_name(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = next_code_point(text, i);
    if (c >= 0x064B && c <= 0x0652) continue;  // short vowels, tanween, shadda, sukun
    utf8::append(out, fold_code_point(c));
  }
  return out;
}

int compare_names(const std::string& a, const std::string& b) {
  const int folded = fold_name(a).compare(fold_name(b));
  if (folded != 0) return folded < 0 ? -1 : 1;
  // Names that fold to the same text are ordered by their bytes, so 0 is returned for identical
  // names alone and the order of near twins is settled.
  const int plain = a.compare(b);
  return plain < 0 ? -1 : plain > 0 ? 1 : 0;
}

// The label must match exactly. The pointer refers into this item's own list, so it is valid only
// as long as that list is unchanged.
const SizeOption* ItemOption::size(const std::string& label) const {
  for (const auto& s : sizes)
    if (s.label == label) return &s;
  return nullptr;
}

MenuOptions MenuOptions::build(const std::vector<api::MenuItemFull>& items, const std::vector<api::Category>& categories,
                               const std::string& language) {
  MenuOptions m;
  for (const auto& i : items) {
    // Combos are left out because the service refuses one as a choice inside another. Inactive
    // items stay in, marked by their flag, so a saved choice can still be shown by name.
    if ((i.kind && *i.kind == "combo") || i.deleted_at) continue;
    ItemOption o{.id = i.id,
                 .name = translated_name(i.name, i.name_translations, language),
                 .category_id = i.category_id,
                 .active = i.is_active,
                 .sizes = {}};
    // The fuller size list is used when it is present and not empty; otherwise the plain one
    // serves. Inactive sizes are dropped from either.
    const auto& from = i.all_sizes && !i.all_sizes->empty() ? *i.all_sizes : i.sizes;
    for (const auto& s : from)
      if (s.is_active) o.sizes.push_back({s.label, s.price_override});
    // Cheapest first, and sizes at the same price keep the order in which they came.
    std::stable_sort(o.sizes.begin(), o.sizes.end(), [](const auto& x, const auto& y) { return x.price < y.price; });
    // An item without an active size gets a single one at its base price, so callers can rely on
    // the list having at least one entry.
    if (o.sizes.empty()) o.sizes.push_back({"one_size", i.base_price});
    m.items.push_back(std::move(o));
  }
  std::stable_sort(m.items.begin(), m.items.end(),
                   [](const auto& x, const auto& y) { return compare_names(x.name, y.name) < 0; });
  // The index holds positions, so it has to be built after the sort. Reordering or removing items
  // later would make item() return the wrong one.
  for (size_t k = 0; k < m.items.size(); ++k) m.item_at_[m.items[k].id] = k;
  for (const auto& c : categories) {
    // Categories keep the order of the incoming list, unlike the items, and the map gives their
    // names by id.
    m.categories.emplace_back(c.id, translated_name(c.name, c.name_translations, language));
    m.category_names_[c.id] = m.categories.back().second;
  }
  return m;
}

// Returns null for an id that isn't in the options, such as a deleted item or a combo. The pointer
// refers into this object's items.
const ItemOption* MenuOptions::item(const std::string& id) const {
  const auto it = item_at_.find(id);
  return it == item_at_.end() ? nullptr : &items[it->second];
}

std::optional<std::string> MenuOptions::category_name(const std::string& id) const {
  const auto it = category_names_.find(id);
  if (it == category_names_.end()) return std::nullopt;
  return it->second;
}

// The items come in name order, inactive ones included. The pointers are valid no longer than this
// object and its item list.
std::vector<const ItemOption*> MenuOptions::items_of_category(const std::string& category_id) const {
  std::vector<const ItemOption*> out;
  for (const auto& i : items)
    if (i.category_id == category_id) out.push_back(&i);
  return out;
}

// Labels come in the order they are first met: items with Regular, Large and then Small, Large
// give Regular, Large, Small.
std::vector<std::string> MenuOptions::category_size_labels(const std::string& category_id) const {
  std::vector<std::string> out;
  for (const auto* i : items_of_category(category_id))
    for (const auto& s : i->sizes)
      if (std::find(out.begin(), out.end(), s.label) == out.end()) out.push_back(s.label);
  return out;
}

const std::vector<std::string>& combo_delete_prefixes() {
  static const std::vector<std::string> list = {"/combos", "/deals", "/settings/combos", "/reports/bundles",
                                                "/menu-items", "/costing"};
  return list;
}

// Rebuilds the query from the remembered list state. Without a memory, or with nothing stored, it
// is the first page with no filters.
CombosQuery remembered_combos_query(Container& container, const std::string& org_id) {
  CombosQuery q{.org_id = org_id, .category_id = std::nullopt, .is_active = std::nullopt, .page = 1, .q = std::nullopt};
  std::shared_ptr<DashListMemory> memory;
  try {
    memory = container.read(dashListMemoryProvider);
  } catch (const std::exception&) {
    memory = nullptr;  // no memory here: the list opens on its first page
  }
  if (!memory) return q;
  const DashMemo memo = memory->recall("menu.combos");
  if (auto search = memo.string("search")) q.q = *search;
  if (auto category = memo.string("filter.category")) q.category_id = *category;
  // Any stored text other than these two words is ignored, which leaves the list unfiltered rather
  // than filtered on a wrong guess.
  if (auto active = memo.string("filter.active"); active && (*active == "true" || *active == "false")) {
    q.is_active = *active == "true";
  }
  // The memory counts pages from 0 and the query from 1, so a stored 2 asks for page 3. Clamping
  // comes before the addition, so a stored -4 opens page 1.
  q.page = std::clamp<int64_t>(memo.get_or<int64_t>("page", 0), 0, 1'000'000) + 1;
  return q;
}

void warm_combos_list(Container& container, const std::string& org_id) {
  if (org_id.empty()) return;
  // A prefetch is of use when the page later reads with an equal query, so this one starts from
  // the remembered filters and not from a bare first page.
  prefetch(container, combosListProvider, remembered_combos_query(container, org_id));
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
  // The test is on the start of the language, so "ar-EG" counts as Arabic too. A translation that
  // is missing or isn't text falls back to the plain name.
  if (language.rfind("ar", 0) == 0) {
    if (const Json* ar = translations.find("ar"); ar && ar->is_string()) return ar->text();
  }
  return name;
}

// ---- Numbers -----------------------------------------------------------------------------------

double typed_number(std::string_view text) {
  // The whole text as js_number reads it, a sign or an exponent too ("1e1"
  // is 10), as the offers read a typed count or amount; an infinity is no
  // amount any offer takes.
  const double x = ::palvo::kit::js_number(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // Infinity is turned into NaN, so callers have one value to test for text that gives no usable
  // number.
  return std::isfinite(x) ? x : std::nan("");
}

// Turns decimal text into a whole number of units of the given size without passing through
// floating point: "12.345" with 2 places gives 1235. Returns nothing for text that isn't a plain
// decimal, such as one with an exponent, or that is too long.
std::optional<int64_t> scaled_decimal(std::string_view text, int places) {
  const std::string typed = trim(text);
  const auto plain = ::palvo::kit::plainNumber(QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size())));
  if (!plain) return std::nullopt;
  const std::string t = plain->toStdString();
  // An optional sign, digits, an optional point and digits; at least one digit.
  const size_t sign_size = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  const size_t point = t.find('.', sign_size);
  std::string whole = t.substr(sign_size, point == std::string::npos ? std::string::npos : point - sign_size);
  const std::string frac = point == std::string::npos ? std::string() : t.substr(point + 1);
  // An empty side of the point is allowed here, so "5." and ".5" pass; the check below refuses
  // text in which both sides are empty.
  const auto digits_only = [](const std::string& s) { return s.empty() || palvo::text::is_ascii_digits(s); };
  if (t.empty() || !digits_only(whole) || !digits_only(frac) || (whole.empty() && frac.empty())) return std::nullopt;
  // Leading zeros must not count towards the length limit. For a part made of zeros the search
  // returns npos, and the minimum then erases all of it.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  // Up to 18 digits fit in a signed 64-bit number, even after rounding adds one, so the arithmetic
  // below can't overflow.
  if (whole.size() + static_cast<size_t>(places) > 18) return std::nullopt;
  int64_t out = 0;
  for (char c : whole) out = out * 10 + (c - '0');
  // Missing decimals are filled with zeros: "1.5" with 2 places gives 150.
  for (int i = 0; i < places; ++i) out = out * 10 + (static_cast<size_t>(i) < frac.size() ? frac[static_cast<size_t>(i)] - '0' : 0);
  // Half a unit goes up, towards the larger number: a positive half rounds
  // away from zero, a negative one towards it (-0.005 is 0 piastres, not -1).
  const bool negative = sign_size == 1 && t[0] == '-';
  if (static_cast<size_t>(places) < frac.size()) {
    const char next = frac[static_cast<size_t>(places)];
    // Digits after the 5 matter for negative numbers alone: -0.0051 with 2 places is past the half
    // and gives -1, whereas -0.005 gives 0.
    const bool beyond_half = frac.find_first_not_of('0', static_cast<size_t>(places) + 1) != std::string::npos;
    if (next > '5' || (next == '5' && (!negative || beyond_half))) ++out;
  }
  return negative ? -out : out;
}

std::optional<double> rate_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // The service's own decimal text, not what a person typed.
  const auto x = palvo::numbers::read_real(trim(*text));
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

std::string fmt_rate(const DashFormat& format, const std::optional<std::string>& text) {
  const auto r = rate_of(text);
  return r ? format.fmt_percent(*r) : "—";
}

// ---- Discounts ---------------------------------------------------------------------------------

double discount_rate(const api::Discount& d) {
  // The exact rate is preferred when it is present. Otherwise it comes from the whole number: 15
  // on a percentage gives 0.15, while a fixed amount stays in piastres.
  if (d.value_rate) return *d.value_rate;
  const double v = static_cast<double>(d.value_);
  return d.dtype == "percentage" ? v / 100 : v;
}

double fraction_to_percent(double rate) {
  if (!std::isfinite(rate)) return 0;
  // Rounding to four decimals removes floating-point noise: 0.07 * 100 comes out slightly above 7
  // and would otherwise show its long tail.
  return round_half_up(rate * 100 * 10000) / 10000;
}

double percent_to_fraction(double percent) {
  if (!std::isfinite(percent)) return 0;
  // Six decimals of a fraction are the same precision as four decimals of a percentage, so the two
  // conversions match each other.
  return round_half_up(percent / 100 * 1'000'000) / 1'000'000;
}

std::string format_rate(double rate) {
  return js_number_text(fraction_to_percent(rate)) + "%";
}

std::string discount_value_text(const api::Discount* d) {
  // Without a discount, as in a form for a new one, the field starts at "0".
  if (!d) return "0";
  const double rate = discount_rate(*d);
  // Stored piastres are shown in pounds, so 1550 becomes "15.5".
  if (d->dtype == "fixed") return js_number_text(rate / 100);
  return js_number_text(fraction_to_percent(rate));
}

std::string discount_value_label(const api::Discount& d, const DashFormat& format) {
  const double rate = discount_rate(d);
  if (d.dtype == "percentage") {
    const std::string text = format_rate(rate);
    // The isolate marks around the text keep the number and its percent sign in left-to-right
    // order inside an Arabic line.
    return format.is_arabic() ? "\u2066" + text + "\u2069" : text;
  }
  return format.fmt_money(rate);
}

double discount_export_value(const api::Discount& d) {
  const double rate = discount_rate(d);
  return d.dtype == "percentage" ? fraction_to_percent(rate) : rate / 100;
}

// The text should have passed validate_discount first. Unreadable text isn't reported here: a
// fixed amount becomes NaN and a percentage becomes 0.
double discount_wire_value(const std::string& kind, std::string_view text) {
  if (kind == "fixed") {
    // Piastres straight from the typed decimal, half a piastre up.
    if (const auto p = scaled_decimal(text, 2)) return static_cast<double>(*p);
    // Reached for numbers that aren't plain decimals: "1e1" is 10 pounds, sent as 1000.
    return round_half_up(typed_number(text) * 100);
  }
  // Percent to four decimals, exactly, then a fraction with six.
  if (const auto p = scaled_decimal(text, 4)) return static_cast<double>(*p) / 1'000'000;
  return percent_to_fraction(typed_number(text));
}

bool discount_matches(const api::Discount& d, std::string_view query) {
  const std::string q = lower(trim(query));
  // A blank search matches all discounts. Otherwise the text is looked for in the name, the kind
  // and the digits of the whole value.
  if (q.empty()) return true;
  return lower(d.name).find(q) != std::string::npos || lower(d.dtype).find(q) != std::string::npos ||
         std::to_string(d.value_).find(q) != std::string::npos;
}

std::pair<std::string, std::string> validate_discount(const std::string& kind, const std::string& name,
                                                      std::string_view value) {
  // Both results are text keys, and an empty one means that the field is fine. For the value the
  // first failing check decides, so their order sets which message is shown.
  std::string name_error = name.empty() ? "common.requiredField" : "";
  const double x = typed_number(value);
  std::string value_error;
  if (std::isnan(x) || x < 0) {
    // Text that isn't a finite number arrives as NaN and gets the same message as a negative
    // value.
    value_error = "discounts.valueNegative";
  } else if (kind == "percentage" && x > 100) {
    value_error = "discounts.percentRange";
  } else if (std::isinf(x)) {
    value_error = "discounts.valueStep";
  } else if (const auto halves = scaled_decimal(value, 6); halves ? (*halves % 500'000) != 0 : std::fmod(x / 0.5, 1) != 0) {
    // Values go in steps of 0.5, which is 500,000 units at six decimals: "12.5" leaves no
    // remainder, while "12.3" is 12,300,000 and leaves 300,000. Text with an exponent falls back
    // to a floating-point remainder.
    value_error = "discounts.valueStep";
  } else if (kind == "fixed" && x > static_cast<double>(kMaxFixedPounds)) {
    value_error = "discounts.valueTooLarge";
  }
  return {name_error, value_error};
}

std::string offers_gate(bool loaded, bool failed, bool allowed) {
  // A failure counts only while nothing has been loaded, so once access is known a later failed
  // refresh doesn't take the page away.
  if (!loaded) return failed ? "error" : "loading";
  return allowed ? "open" : "refused";
}

}  // namespace palvo::app::offers

// ---- Sale windows in words ----------------------------------------------------------------------

namespace palvo::app::offers {

std::string weekdays_label(const std::function<std::string(const std::string&, const Json&)>& text, int64_t days) {
  // Seven set bits, 127, are the whole week and get one phrase of their own.
  if (days == 127) return text("combos.windows.everyDay", Json::object());
  static const char* const names[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
  std::string out;
  for (int i = 0; i < 7; ++i) {
    // Bit 0 is Sunday, so 96 sets bits 5 and 6 and reads as Friday and Saturday. The separator
    // goes in just before a further day.
    if ((days & (int64_t{1} << i)) == 0) continue;
    if (!out.empty()) out += text("combos.listSeparator", Json::object());
    out += text(std::string("combos.windows.day.") + names[i], Json::object());
  }
  return out;
}

std::string window_summary(const std::function<std::string(const std::string&, const Json&)>& text,
                           const api::SaleWindow& window,
                           const std::function<std::optional<std::string>(const std::string&)>& branch_name) {
  std::vector<std::string> parts;
  // A window without weekdays applies on all of them.
  parts.push_back(weekdays_label(text, window.weekdays.value_or(127)));
  const auto from = hhmm(window.starts_at), to = hhmm(window.ends_at);
  // Hours are mentioned only when both ends are given. A time that hhmm can't shorten is shown as
  // it was stored.
  if (window.starts_at && !window.starts_at->empty() && window.ends_at && !window.ends_at->empty())
    parts.push_back(text("combos.windows.hoursRange",
                         Json::object().add("from", from.value_or(*window.starts_at)).add("to", to.value_or(*window.ends_at))));
  // One date is enough for this part, and a placeholder stands for the open end.
  if (window.valid_from || window.valid_to)
    parts.push_back(text("combos.windows.datesRange", Json::object()
                                                          .add("from", window.valid_from.value_or("\xe2\x80\xa6"))
                                                          .add("to", window.valid_to.value_or("\xe2\x80\xa6"))));
  // A window without a branch holds for all of them. A branch whose name can't be found still gets
  // a placeholder, so the window doesn't look unrestricted.
  if (!window.branch_id) parts.push_back(text("combos.windows.allBranches", Json::object()));
  else parts.push_back(branch_name(*window.branch_id).value_or("\xe2\x80\x94"));
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " \xc2\xb7 ") + p;
  return out;
}

}  // namespace palvo::app::offers

// ---- Refusals ----------------------------------------------------------------------------------

namespace palvo::app::offers {

namespace {

// The "vars" map of a refusal's details, or none.
const Json* refusal_vars(const ApiException& e) {
  // The pointer refers into the exception's own details, so it must not outlive the exception.
  if (!e.details() || !e.details()->is_object()) return nullptr;
  const Json* vars = e.details()->find("vars");
  return vars && vars->is_object() ? vars : nullptr;
}

// The service's message without the kind it starts with ("Forbidden: " ...),
// when something is left after it.
std::string without_kind_prefix(const std::string& message) {
  static const char* const kinds[] = {"Unauthorized", "Forbidden", "Not found", "Bad request",
                                      "Conflict",     "Service unavailable", "Database error"};
  for (const char* kind : kinds) {
    const std::string prefix = std::string(kind) + ": ";
    // "Forbidden: Not your org" becomes "Not your org". If nothing follows the prefix, the whole
    // message is kept, so the result isn't blank.
    if (message.rfind(prefix, 0) == 0) return message.size() > prefix.size() ? message.substr(prefix.size()) : message;
  }
  return message;
}

}  // namespace

std::string discount_error_text(const std::exception_ptr& error, const Words& words) {
  const ApiException* e = as_api_exception(error);
  if (!e) return error_message(error, words);
  // A code with a translation decides the text. The status is looked at only when there is no
  // code, so a 403 whose code has no translation goes on to the service's message instead of the
  // general permission text.
  if (e->code() && !e->code()->empty()) {
    const std::string key = "errors.codes." + *e->code();
    if (words.exists(key)) {
      const Json* vars = refusal_vars(*e);
      return words.text(key, *e->code(), vars ? *vars : Json::object());
    }
  } else if (e->status() == 429) {
    return words.text("errors.tooManyRequests", "Too many requests. Wait a moment and try again.");
  } else if (e->status() == 403) {
    return words.text("errors.unauthorized", "You don't have permission to do this.");
  }
  // The service's own words are shown only if they don't look like machine text; otherwise the
  // general message takes over.
  if (!e->message().empty() && !palvo::text::is_machine_words(e->message())) return without_kind_prefix(e->message());
  return error_message(error, words);
}

std::string deal_error_text(const std::exception_ptr& error, const Words& words) {
  if (const ApiException* e = as_api_exception(error); e && e->code() == std::optional<std::string>("DEAL_INVALID")) {
    const Json* vars = refusal_vars(*e);
    const Json* field = vars ? vars->find("field") : nullptr;
    if (field && field->is_string()) {
      static const std::map<std::string, std::string> labels = {
          {"name", "deals.fields.name"},         {"qty", "deals.fields.qty"},
          {"price", "deals.fields.price"},       {"get_qty", "deals.fields.getQty"},
          {"get_percent", "deals.fields.getPercent"}, {"max_per_order", "deals.fields.maxPerOrder"},
          {"pool", "deals.fields.pool"},         {"reward_pool", "deals.fields.rewardPool"},
          {"windows", "deals.fields.windows"}};
      const auto label = labels.find(field->text());
      // A field without a label here is named as the service sent it, so the message still points
      // at something.
      const std::string named = label == labels.end() ? field->text() : words.text(label->second, field->text());
      return words.text("errors.codes.DEAL_INVALID", "DEAL_INVALID", Json::object().add("field", named));
    }
  }
  return error_message(error, words);
}

std::string combo_save_error_text(const std::exception_ptr& error, const Words& words) {
  if (const ApiException* e = as_api_exception(error); e && e->code() == std::optional<std::string>("COMBO_SLOT_INVALID")) {
    const Json* vars = refusal_vars(*e);
    const Json* index = vars ? vars->find("slot_index") : nullptr;
    if (index && index->is_integer()) {
      const Json* slot = vars->find("slot");
      std::string name = slot && slot->is_string() ? slot->text() : std::string();
      // A slot without a name is called by its number, counted from 1 for the reader: index 0
      // becomes slot 1.
      if (name.empty()) {
        const int64_t n = index->as_i64().value_or(0);
        name = words.text("combos.slots.slotN", "Slot {{n}}", Json::object().add("n", n + 1));
      }
      return words.text("errors.codes.COMBO_SLOT_INVALID", "COMBO_SLOT_INVALID", Json::object().add("slot", name));
    }
  }
  return error_message(error, words);
}

// Adds the slot's name to a refusal that gives just its index, so that combo_save_error_text can
// use it. It has to run before that function; other errors are returned unchanged.
std::exception_ptr name_refused_slot(std::exception_ptr error, const std::vector<std::string>& slot_names) {
  const ApiException* e = as_api_exception(error);
  if (!e || e->code() != std::optional<std::string>("COMBO_SLOT_INVALID") || !e->details() || !e->details()->is_object())
    return error;
  const Json* vars = refusal_vars(*e);
  const Json* index = vars ? vars->find("slot_index") : nullptr;
  if (!index || !index->is_integer()) return error;
  const int64_t i = index->as_i64().value_or(-1);
  // An index outside the list gives an empty name, and the error text then falls back to the
  // slot's number.
  const std::string name = i >= 0 && static_cast<size_t>(i) < slot_names.size() ? slot_names[static_cast<size_t>(i)] : std::string();
  // Works on a copy and builds a new exception, because the original may be held elsewhere. The
  // "vars" lookup on the copy can't be null, since the index was just read from that same object.
  Json details = *e->details();
  Json* named = details.find("vars");
  named->add("slot", name);
  return std::make_exception_ptr(ApiException(e->status(), e->code(), e->message(), std::move(details)));
}

}  // namespace palvo::app::offers
