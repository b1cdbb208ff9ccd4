// The demo server's shared combo computations: a combo's economics against
// list prices and unit costs, the combo answer every combo route returns,
// whether a combo can be sold now on the demo's Cairo wall clock, and the
// short summary the combo list shows.
#include "palvo/app/catalog_offers/offers_mocks.h"
#include "palvo/numbers.h"
#include "palvo/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace palvo::app::mock {

namespace {

// Returns pointers into the list, not copies, so the list must stay alive and unchanged while they
// are used. Anything that is not an object is passed over.
std::vector<const Json*> rules_maps_of(const Json* list) {
  std::vector<const Json*> out;
  if (!list || !list->is_array()) return out;
  for (const Json& v : list->items()) {
    if (v.is_object()) out.push_back(&v);
  }
  return out;
}

// A number member truncated to a whole number; none when missing or not a number.
std::optional<int64_t> whole(const Json* v) {
  if (!v || !v->is_number()) return std::nullopt;
  if (auto i = v->as_i64()) return i;
  const double d = v->as_double().value_or(0);
  // 9.2e18 lies just under the largest int64_t, about 9.22e18, so the conversion below cannot go
  // out of range. A value such as 2.9 becomes 2, and -2.9 becomes -2.
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
  return palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero);
}

// Whether a row can fill a combo slot: an item of this org, neither deleted nor switched off.
// Missing members lean towards yes: no kind counts as "item", and no is_active counts as active. A
// null row is simply not live.
bool live_item(const Row* row, const std::string& org) {
  if (!row) return false;
  if (text_of(*row, "org_id") != std::optional<std::string>(org)) return false;
  if (text_of(*row, "kind").value_or("item") != "item") return false;
  if (!is_none(member(*row, "deleted_at"))) return false;
  const Json* a = member(*row, "is_active");
  return !(a && a->is_bool() && !a->as_bool());
}

// One size of an item, with the price it sells at in that size.
struct SizeOf {
  bool active;
  std::string label;
  int64_t price;
};

// Returns inactive sizes too and leaves it to the caller to filter them.
std::vector<SizeOf> item_sizes_of(MockDb& db, const Row& item) {
  std::vector<SizeOf> out;
  const auto id = text_of(item, "id");
  for (const Row& s : db.table("item_sizes").view()) {
    if (text_of(s, "menu_item_id") != id) continue;
    const Json* a = member(s, "is_active");
    out.push_back({!(a && a->is_bool() && !a->as_bool()), text_of(s, "label").value_or(""),
                   whole(member(s, "price_override")).value_or(0)});
  }
  // An item with no size rows is given a single size at its base price. The test is on rows, not
  // on active ones: if all of an item's sizes are switched off, this fallback does not apply and
  // the item cannot be chosen.
  if (out.empty()) out.push_back({true, "one_size", whole(member(item, "base_price")).value_or(0)});
  return out;
}

// Sums saturate instead of wrapping: a demo body may carry any number.
int64_t sat_add(int64_t a, int64_t b) {
  int64_t r = 0;
  // A sum can overflow only when both sides have the same sign, so the sign of b tells which end
  // to stop at: INT64_MAX + 1 stays INT64_MAX.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}
int64_t sat_mul(int64_t a, int64_t b) {
  int64_t r = 0;
  // On overflow neither factor is zero, so differing signs mean a result that is too low and equal
  // signs one that is too high.
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
  return r;
}

// One item a slot can be filled with, in the size picked for it. An empty cost means the cost is
// unknown, which is not the same as zero.
struct Option {
  std::optional<int64_t> cost;
  std::string item;
  int64_t price;
};

}  // namespace

// Four decimals, halves rounded away from zero: 0.03125 gives 312.5, then 313, then "0.0313", and
// -0.03125 gives "-0.0313". A result of zero is replaced by a plain 0.0, so a tiny negative rate
// does not print with a minus sign.
std::string rate_fraction(double x) {
  const double r = x * 10000;
  const double rounded = (r < 0 ? -std::floor(-r + 0.5) : std::floor(r + 0.5)) / 10000;
  const std::string buf = palvo::numbers::fixed_text(rounded == 0 ? 0.0 : rounded, 4);
  return buf;
}

// Adds up list prices and costs slot by slot, then derives margins, saving and warnings from the
// totals. The branch is only echoed in the answer and changes no figure. empty_slots may be null;
// otherwise it receives the ids of slots that nothing can fill at present.
Json analyse_combo(MockDb& db, const std::optional<std::string>& branch_id, const std::string& org_id, int64_t price,
                   const Json& slots, std::set<std::string>* empty_slots) {
  // Stays empty when the org has no setting or it cannot be read as a number, and then no margin
  // warning is raised.
  std::optional<double> min_margin;
  if (const Row* s = db.table("offers_org_settings").find(org_id)) {
    if (const Json* m = member(*s, "combo_min_margin")) {
      if (m->is_number()) {
        min_margin = m->as_double();
      } else if (m->is_string()) {
        // Read as plain decimal text whatever the process locale (std::stod
        // would stop at "." under a comma-decimal locale).
        const std::string_view d = palvo::text::trim_ascii(m->text());
        if (palvo::numbers::is_plain_decimal(d)) {
          if (const auto value = palvo::numbers::read_real(d)) min_margin = *value;
        }
      }
    }
  }
  auto& items = db.table("menu_items");
  auto& costs = db.table("offers_item_costs");
  // Live items by category, gathered once so that a category choice does not have to walk the
  // whole item table again.
  std::map<std::string, std::vector<std::string>> members;
  for (const Row& r : items.view()) {
    if (!live_item(&r, org_id)) continue;
    if (auto c = text_of(r, "category_id")) members[*c].push_back(text_of(r, "id").value_or(""));
  }

  int64_t list_default = 0, list_min = 0, list_max = 0;
  // Both start at a known 0. Once a needed cost is unknown the total becomes none and stays so,
  // because a partial sum would look like a real, lower cost.
  std::optional<int64_t> cost_default = 0, cost_max = 0;
  Json warnings = Json::array();
  std::set<std::pair<std::string, std::string>> warned;
  auto warn = [&](const std::string& code, const std::string& subject, Json vars) {
    // The same code for the same subject is reported once, even if the item appears in several
    // slots.
    if (!warned.insert({code, subject}).second) return;
    Json w = Json::object();
    w.add("code", code);
    w.add("vars", std::move(vars));
    warnings.push(std::move(w));
  };
  auto one_var = [](const char* key, const std::string& v) {
    Json o = Json::object();
    o.add(key, v);
    return o;
  };

  for (const Json* slot : rules_maps_of(&slots)) {
    const auto choices = rules_maps_of(member(*slot, "choices"));
    // A separate pass over the choices that name an item, so a choice that is dropped from the
    // options below still leaves a warning. Items reached through a category need none, as members
    // holds live ones only.
    for (const Json* c : choices) {
      if (auto id = text_of(*c, "menu_item_id"); id && !live_item(items.find(*id), org_id)) {
        warn("CHOICE_INACTIVE", *id, one_var("menu_item_id", *id));
      }
    }
    std::vector<Option> options;
    for (const Json* c : choices) {
      std::vector<std::string> candidates;
      // A named item takes precedence over a category on the same choice. A category without live
      // items gives no candidates.
      if (auto id = text_of(*c, "menu_item_id")) {
        candidates.push_back(*id);
      } else if (auto cat = text_of(*c, "category_id")) {
        if (auto it = members.find(*cat); it != members.end()) candidates = it->second;
      }
      const auto wanted = text_of(*c, "included_size_label");
      for (const auto& id : candidates) {
        const Row* row = items.find(id);
        if (!live_item(row, org_id)) continue;
        // An item counts once per slot. If it is listed by name and also through its category, the
        // first choice that yields it decides the size and price.
        if (std::any_of(options.begin(), options.end(), [&](const Option& o) { return o.item == id; })) continue;
        std::vector<SizeOf> sizes;
        for (auto& s : item_sizes_of(db, *row)) {
          if (s.active) sizes.push_back(s);
        }
        std::stable_sort(sizes.begin(), sizes.end(), [](const SizeOf& a, const SizeOf& b) { return a.price < b.price; });
        if (sizes.empty()) continue;
        // Without a wanted size the cheapest active one is used, hence the sort above. With sizes
        // S at 40 and M at 55, no label gives 40, "M" gives 55, and "L" leaves the item out of
        // this choice.
        const SizeOf* chosen = &sizes.front();
        if (wanted && !wanted->empty()) {
          auto it = std::find_if(sizes.begin(), sizes.end(), [&](const SizeOf& s) { return s.label == *wanted; });
          if (it == sizes.end()) continue;
          chosen = &*it;
        }
        std::optional<int64_t> cost;
        // Costs are kept per item and size, under the key "item id|size label".
        if (const Row* cr = costs.find(id + "|" + chosen->label)) cost = whole(member(*cr, "cost"));
        if (!cost) warn("COST_UNKNOWN", id, one_var("menu_item_id", id));
        options.push_back({cost, id, chosen->price});
      }
    }
    const std::string slot_id = text_of(*slot, "id").value_or("");
    if (options.empty()) {
      warn("SLOT_EMPTY_NOW", slot_id, one_var("slot_id", slot_id));
      if (empty_slots) empty_slots->insert(slot_id);
      // An empty slot adds nothing to the totals. Leaving here also matters for the code below,
      // which reads the first option without checking.
      continue;
    }
    const int64_t min = whole(member(*slot, "min")).value_or(0);
    const int64_t max = whole(member(*slot, "max")).value_or(0);
    const auto def_id = text_of(*slot, "default_item_id");
    // Falls back to the first option when the slot names no default or its default cannot be sold
    // now.
    const Option* def = &options.front();
    for (const auto& o : options) {
      if (def_id && o.item == *def_id) {
        def = &o;
        break;
      }
    }
    int64_t lo = options.front().price, hi = options.front().price;
    bool all_costs = true;
    // Just a starting point for the maximum. It is used only when all costs are known, and as
    // there is at least one option it has been replaced by then.
    int64_t cost_hi = INT64_MIN;
    for (const auto& o : options) {
      lo = std::min(lo, o.price);
      hi = std::max(hi, o.price);
      if (o.cost) {
        cost_hi = std::max(cost_hi, *o.cost);
      } else {
        all_costs = false;
      }
    }
    // The default and lowest totals take the slot's min count, the highest takes its max. With min
    // 1, max 2, a default at 50 and other options at 40 and 70, the slot adds 50, 40 and 2 * 70 =
    // 140.
    list_default = sat_add(list_default, sat_mul(min, def->price));
    list_min = sat_add(list_min, sat_mul(min, lo));
    list_max = sat_add(list_max, sat_mul(max, hi));
    // A slot that may be left empty adds nothing to the default cost, so an unknown cost in it
    // must not wipe out the total. cost_max has no such exception: it needs the cost of each
    // option in each slot that has options.
    if (min != 0) {
      cost_default = cost_default && def->cost ? std::optional(sat_add(*cost_default, sat_mul(min, *def->cost)))
                                               : std::nullopt;
    }
    cost_max = cost_max && all_costs ? std::optional(sat_add(*cost_max, sat_mul(max, cost_hi))) : std::nullopt;
  }

  auto margin_of = [price](const std::optional<int64_t>& cost) -> std::optional<double> {
    // A price below 1 has no margin, which also keeps the division away from zero. A price of 100
    // with a cost of 60 gives 0.4.
    if (!cost || price < 1) return std::nullopt;
    return (static_cast<double>(price) - static_cast<double>(*cost)) / static_cast<double>(price);
  };
  const auto margin_default = margin_of(cost_default);
  const auto margin_worst = margin_of(cost_max);
  // The worst case is what gets compared with the minimum. The default margin stands in when some
  // option's cost is unknown.
  const auto checked = margin_worst ? margin_worst : margin_default;
  if (min_margin && checked && *checked < *min_margin) {
    Json vars = Json::object();
    vars.add("margin", rate_fraction(*checked));
    vars.add("min", rate_fraction(*min_margin));
    Json w = Json::object();
    w.add("code", "MARGIN_BELOW_MIN");
    w.add("vars", std::move(vars));
    // The list is rebuilt so that the margin warning comes first, ahead of those collected from
    // the slots.
    Json front = Json::array();
    front.push(std::move(w));
    for (auto& x : warnings.items()) front.push(std::move(x));
    warnings = std::move(front);
  }
  // An equal price also counts as no saving. A combo without any filled slot has a list total of
  // 0, so a price of 0 or more brings this warning too.
  if (price >= list_default) {
    Json w = Json::object();
    w.add("code", "NO_SAVING");
    w.add("vars", Json::object());
    warnings.push(std::move(w));
  }
  // Unknown figures go out as null and rates as four-decimal text, so a reader can tell "unknown"
  // from zero.
  auto opt_int = [](const std::optional<int64_t>& v) { return v ? Json(*v) : Json(); };
  auto opt_rate = [](const std::optional<double>& v) { return v ? Json(rate_fraction(*v)) : Json(); };
  Json out = Json::object();
  out.add("branch_id", branch_id ? Json(*branch_id) : Json());
  out.add("price", price);
  out.add("list_default", list_default);
  out.add("list_min", list_min);
  out.add("list_max", list_max);
  out.add("cost_default", opt_int(cost_default));
  out.add("cost_max", opt_int(cost_max));
  out.add("margin_default", opt_rate(margin_default));
  out.add("margin_worst", opt_rate(margin_worst));
  out.add("min_margin", opt_rate(min_margin));
  // List price minus combo price: 120 against 100 gives 20, and a dearer combo gives a negative
  // number. INT64_MIN has no positive counterpart, so its negation is replaced by INT64_MAX.
  out.add("saving_default", sat_add(list_default, price == INT64_MIN ? INT64_MAX : -price));
  out.add("warnings", std::move(warnings));
  return out;
}

// ---- Sale windows --------------------------------------------------------------------------------------

std::optional<int64_t> seconds_of(const Json* value) {
  // Gives seconds since midnight, "09:30" being 9 * 3600 + 30 * 60 = 34200, or none if the text is
  // not a time of day.
  if (!value || !value->is_string()) return std::nullopt;
  // "H:M" or "H:M:S", each an optional '-' and digits, blanks around.
  std::string_view t = palvo::text::trim_ascii(value->text());
  std::string_view parts[3];
  size_t count = 0;
  while (count < 3) {
    const size_t colon = t.find(':');
    parts[count++] = t.substr(0, colon);
    if (colon == std::string_view::npos) {
      t = {};
      break;
    }
    t.remove_prefix(colon + 1);
    if (count == 3) return std::nullopt;  // a fourth part
  }
  if (count < 2) return std::nullopt;
  for (size_t i = 0; i < count; ++i) {
    const std::string_view digits = parts[i].substr(!parts[i].empty() && parts[i][0] == '-' ? 1 : 0);
    if (!palvo::text::is_ascii_digits(digits)) return std::nullopt;
  }
  const auto part = [&](size_t i) -> std::optional<int64_t> {
    // Left-out seconds count as 0. The limit of six characters keeps the number far within what
    // stoll can read.
    if (i >= count) return 0;
    if (parts[i].size() > 6) return std::nullopt;
    return std::stoll(std::string(parts[i]));
  };
  const auto h = part(0), mi = part(1), s = part(2);
  // The minus sign let through earlier is settled here: "-1:00" is refused, while "-0:30" reads as
  // half past midnight.
  if (!h || !mi || !s || *h < 0 || *h > 23 || *mi < 0 || *mi > 59 || *s < 0 || *s > 59) return std::nullopt;
  return *h * 3600 + *mi * 60 + *s;
}

namespace {

// Days since the epoch of a "YYYY-MM-DD" text (months and days roll over).
std::optional<int64_t> day_of(const Json* value) {
  if (!value || !value->is_string()) return std::nullopt;
  const std::string t(palvo::text::trim_ascii(value->text()));
  if (!palvo::text::matches_shape(t, "9999-99-99")) return std::nullopt;
  const int y = std::stoi(t.substr(0, 4)), mo = std::stoi(t.substr(5, 2)), d = std::stoi(t.substr(8, 2));
  using namespace std::chrono;
  // Adding months and days to the first of January and of the month gives the roll-over:
  // "2024-02-30" is 1 February plus 29 days, which is 1 March.
  const year_month ym = year(y) / January + months(mo - 1);
  return (sys_days(ym / 1) + days(d - 1)).time_since_epoch().count();
}

}  // namespace

// wall must already be local wall-clock time, as day, weekday and time are taken straight from it.
// The start time is included and the end time is not; both dates are included.
bool window_matches(const Json& window, Instant wall) {
  const CivilTime t = civil(wall);
  int64_t day = std::chrono::floor<std::chrono::days>(wall).time_since_epoch().count();
  const int64_t now = t.hour * 3600 + t.minute * 60 + t.second;
  int weekday = t.weekday;  // Monday 1 .. Sunday 7
  const bool has_start = !is_none(member(window, "starts_at"));
  const bool has_end = !is_none(member(window, "ends_at"));
  // One time without the other closes the window, as do unreadable or equal times below. No times
  // at all means the whole day.
  if (has_start != has_end) return false;
  if (has_start) {
    const auto a = seconds_of(member(window, "starts_at"));
    const auto z = seconds_of(member(window, "ends_at"));
    if (!a || !z || *a == *z) return false;
    if (*a < *z) {
      if (now < *a || now >= *z) return false;
    } else if (now < *z) {
      day -= 1;
      weekday = weekday == 1 ? 7 : weekday - 1;
    } else if (now < *a) {
      return false;
    }
  }
  const Json* wd = member(window, "weekdays");
  const int64_t mask = is_none(wd) ? 127 : int_of(window, "weekdays");
  // Sunday is 7 here and maps to bit 0; Monday to Saturday use bits 1 to 6. Monday to Friday is
  // therefore 2 + 4 + 8 + 16 + 32 = 62.
  if (((mask >> (weekday % 7)) & 1) == 0) return false;
  const Json* from = member(window, "valid_from");
  const Json* to = member(window, "valid_to");
  if (!is_none(from)) {
    const auto f = day_of(from);
    // A date that is set but cannot be read closes the window; it is not treated as an open end.
    if (!f || day < *f) return false;
  }
  if (!is_none(to)) {
    const auto u = day_of(to);
    if (!u || day > *u) return false;
  }
  return true;
}

// One matching window is enough. Windows of other branches are passed over and do not count as a
// limit, so when none applies the combo is open at all times. Without a branch_id, windows tied to
// a branch are passed over as well.
bool windows_open(const Json& windows, const std::optional<std::string>& branch_id, Instant wall) {
  bool any = false;
  for (const Json* w : rules_maps_of(&windows)) {
    if (!is_none(member(*w, "branch_id"))) {
      if (!branch_id || text_of(*w, "branch_id") != branch_id) continue;
    }
    any = true;
    if (window_matches(*w, wall)) return true;
  }
  return !any;
}

// True when the customer has no item to choose: each slot has equal min and max and one choice,
// which names an item. A category does not qualify even if it holds a single item. No slots means
// not fixed.
bool is_fixed_slots(const Json& slots) {
  const auto list = rules_maps_of(&slots);
  if (list.empty()) return false;
  for (const Json* s : list) {
    if (int_of(*s, "min") != int_of(*s, "max")) return false;
    const auto choices = rules_maps_of(member(*s, "choices"));
    if (choices.size() != 1) return false;
    if (!text_of(*choices[0], "menu_item_id") || !is_none(member(*choices[0], "category_id"))) return false;
  }
  return true;
}

// Returns a copy. A combo without a stored spec gets an empty one, so combo_json can treat both
// cases alike; with no windows it has no time limit.
Json combo_spec(MockDb& db, const std::string& id) {
  if (const Row* r = db.table("combo_specs").find(id)) return *r;
  Json s = Json::object();
  s.add("id", id);
  s.add("slots", Json::array());
  s.add("windows", Json::array());
  return s;
}

// Joins the combo's row with its spec. Slots and windows are copied first because both the
// calculations and the answer use them.
Json combo_json(MockDb& db, const Row& row, const std::optional<std::string>& branch_id) {
  const std::string id = text_of(row, "id").value_or("");
  const Json spec = combo_spec(db, id);
  Json slots = Json::array();
  for (const Json* s : rules_maps_of(member(spec, "slots"))) slots.push(*s);
  Json windows = Json::array();
  for (const Json* w : rules_maps_of(member(spec, "windows"))) windows.push(*w);
  std::set<std::string> empty;
  const int64_t price = whole(member(row, "base_price")).value_or(0);
  // Must run before the availability check below, which reads the empty slot ids collected here.
  Json economics = analyse_combo(db, branch_id, text_of(row, "org_id").value_or(""), price, slots, &empty);

  const Json* active = member(row, "is_active");
  const bool is_active = !(active && active->is_bool() && !active->as_bool());
  bool available = is_active && windows_open(windows, branch_id, MockClock::wall(db.clock.now));
  for (const Json* s : rules_maps_of(&slots)) {
    // An empty slot blocks the sale only if something has to be picked from it; with min 0 the
    // combo can be sold without it.
    if (int_of(*s, "min") > 0 && empty.count(text_of(*s, "id").value_or(""))) available = false;
  }
  auto copy = [&](const char* key, Json fallback = Json()) {
    const Json* v = member(row, key);
    return v ? *v : fallback;
  };
  Json out = Json::object();
  out.add("id", id);
  out.add("kind", "combo");
  out.add("name", copy("name"));
  out.add("name_translations", is_none(member(row, "name_translations")) ? Json::object() : copy("name_translations"));
  out.add("category_id", copy("category_id"));
  out.add("description", copy("description"));
  out.add("description_translations",
          is_none(member(row, "description_translations")) ? Json::object() : copy("description_translations"));
  out.add("is_active", is_active);
  out.add("price", is_none(member(row, "base_price")) ? Json(int64_t{0}) : copy("base_price"));
  out.add("image_url", copy("image_url"));
  // Reads slots, so it has to stay above the line that moves them into the answer.
  out.add("is_fixed", is_fixed_slots(slots));
  out.add("available_now", available);
  out.add("windows", std::move(windows));
  out.add("slots", std::move(slots));
  out.add("economics", std::move(economics));
  out.add("created_at", copy("created_at"));
  out.add("updated_at", copy("updated_at"));
  return out;
}

// Taken from the full answer, so the list shows the same price, margin and availability as the
// combo itself. The member() results are dereferenced unchecked because combo_json writes these
// keys on each call, and analyse_combo does the same for economics; renaming a key there means
// changing it here.
Json combo_summary_json(MockDb& db, const Row& row) {
  const Json j = combo_json(db, row);
  Json out = Json::object();
  for (const char* k : {"id", "name", "name_translations", "category_id", "image_url", "price"}) {
    out.add(k, *member(j, k));
  }
  out.add("slot_count", static_cast<int64_t>(member(j, "slots")->items().size()));
  for (const char* k : {"is_fixed", "is_active", "available_now"}) out.add(k, *member(j, k));
  const Json& econ = *member(j, "economics");
  out.add("margin_default", *member(econ, "margin_default"));
  out.add("warning_count", static_cast<int64_t>(member(econ, "warnings")->items().size()));
  out.add("window_count", static_cast<int64_t>(member(j, "windows")->items().size()));
  return out;
}

// ---- Names -------------------------------------------------------------------------------------------

namespace {

// Turns UTF-8 into code points, taking the length from the first byte: C3 A9 gives (3 << 6) | 0x29
// = 0xE9, "é". It does not validate. A sequence cut short at the end of the text is built from the
// bytes that remain, without reading past them.
std::u32string decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

// Reduces a name to the form used for sorting, without case, common Latin accents or Arabic vowel
// marks.
std::u32string fold(std::string_view text) {
  std::u32string out;
  for (char32_t c : decode(text)) {
    // Capitals become small letters before the table is consulted, which is why it lists no
    // accented capitals: "É" goes from 0xC9 to 0xE9 and then to "e". 0xD7 is the multiplication
    // sign, which has no small form.
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 0x20;  // Latin-1 capitals
    // These are the Arabic vowel marks. Dropping them puts a vowelled spelling next to the plain
    // one.
    if (c >= 0x064B && c <= 0x0652) continue;
    // Besides the accented Latin letters, it maps the variants of the Arabic letter alef to the
    // bare one, 0x0627. Being static, it is built once and not for each character.
    static const std::map<char32_t, char32_t> table = {
        {0xE0, 'a'}, {0xE1, 'a'}, {0xE2, 'a'}, {0xE3, 'a'}, {0xE4, 'a'}, {0xE5, 'a'}, {0xE7, 'c'},
        {0xE8, 'e'}, {0xE9, 'e'}, {0xEA, 'e'}, {0xEB, 'e'}, {0xEC, 'i'}, {0xED, 'i'}, {0xEE, 'i'},
        {0xEF, 'i'}, {0xF1, 'n'}, {0xF2, 'o'}, {0xF3, 'o'}, {0xF4, 'o'}, {0xF5, 'o'}, {0xF6, 'o'},
        {0xF9, 'u'}, {0xFA, 'u'}, {0xFB, 'u'}, {0xFC, 'u'}, {0xFD, 'y'}, {0xFF, 'y'}, {0x0622, 0x0627},
        {0x0623, 0x0627}, {0x0625, 0x0627}, {0x0671, 0x0627}};
    if (auto it = table.find(c); it != table.end()) c = it->second;
    out.push_back(c);
  }
  return out;
}

}  // namespace

// Folded names decide first, and the raw bytes settle ties, so 0 is returned only for identical
// text. "Cafe" and "café" fold to the same letters, and "Cafe" then comes first because "C" sorts
// before "c".
int compare_names(std::string_view a, std::string_view b) {
  const auto fa = fold(a), fb = fold(b);
  if (fa != fb) return fa < fb ? -1 : 1;
  return a == b ? 0 : (a < b ? -1 : 1);
}

}  // namespace palvo::app::mock
