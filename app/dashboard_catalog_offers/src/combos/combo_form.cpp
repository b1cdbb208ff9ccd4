/*
 * Holds a combo as editable text and moves it between the stored record, the JSON sent out and the
 * validation results. ComboDraft::from_wire sorts and formats what was stored; ComboDraft::to_wire
 * hands over to the slots, choices and windows, which write themselves and are numbered by their
 * place. Amounts pass through money_in, which keeps blank, unusable and readable text apart, and
 * the callers treat those three cases differently. The writers put 0 or nothing where text is
 * missing, so validate_combo has to be asked before a draft is saved. economics_body filters for
 * itself, so a half-finished draft can still be priced. The counter behind new_offers_key is the
 * only state kept between calls.
 */
#include "combo_form.h"
#include "palvo/text.h"

#include "palvo/app/catalog_offers/offers_data.h"
#include "palvo/app/format/number.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/numbers.h"
#include "palvo/json.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace palvo::app::offers {

namespace {

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  // A text of blanks alone has no first character to find, and substr from npos would throw.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

Json or_null(const std::string& text) {
  const std::string t = trim(text);
  return t.empty() ? Json() : Json(t);
}

// A blank translation leaves the object without an "ar" key instead of storing an empty one.
Json tr_of(const std::string& text) {
  Json m = Json::object();
  if (!trim(text).empty()) m.add("ar", trim(text));
  return m;
}

// None for blank text lets each caller choose: the combo price and a choice's surcharge fall back
// to 0, while a size surcharge is left out.
std::optional<int64_t> piastres(const std::string& text) {
  const auto m = money_in(text);
  if (!m) return std::nullopt;
  return palvo::numbers::to_units(*m);
}

// The finite test is needed because the floor of infinity equals infinity and would pass as whole.
// 2.0 passes, 2.5 does not.
bool is_integer(double x) {
  return std::isfinite(x) && std::floor(x) == x;
}

std::string text_or_empty(const std::optional<std::string>& t) {
  return t.value_or("");
}

}  // namespace

// One counter serves all prefixes, so a fresh slot may take "s-7" and its first choice "c-8". It
// is atomic so that two threads cannot draw the same number. Copying a draft copies its keys and
// draws no new ones.
std::string new_offers_key(const std::string& prefix) {
  static std::atomic<int64_t> counter{0};
  return prefix + "-" + std::to_string(counter++);
}

std::optional<std::string> hhmm(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  const auto clock = palvo::text::leading_clock(*text);
  if (!clock) return std::nullopt;
  const auto [h, mi] = *clock;
  // "24:00" and "12:60" give none, so a caller sees them just like a time left blank.
  if (h > 23 || mi >= 60) return std::nullopt;
  // The hour is written again from its number to gain a leading zero, but the minutes are copied
  // as text: to_string would turn "05" into "5".
  return (h < 10 ? "0" : "") + std::to_string(h) + ":" + text->substr(text->find(':') + 1, 2);
}

std::optional<double> money_in(const std::string& text) {
  // The kit's money_in: blank is none; the whole text as an amount ("1e1" is
  // 10), to the piastre from its digits, half a piastre up; within what a
  // money field takes, else no amount.
  const ::palvo::kit::MoneyIn m = ::palvo::kit::money_in(QString::fromStdString(text));
  if (m.blank) return std::nullopt;
  const auto p = m.piastres;
  // NaN, not none, marks text that was typed but cannot be used. The optional then still tests as
  // true, so callers must check isfinite before using the number. Negative amounts within the
  // limit pass here and are refused by the validation.
  if (!p || *p > palvo::numbers::kMaxFieldPiastres || *p < -palvo::numbers::kMaxFieldPiastres) return std::nan("");
  return static_cast<double>(*p);
}

std::string money_out(int64_t piastres) {
  // The division is done in double: 4550 gives 45.5, where whole-number division would give 45.
  return js_number_text(static_cast<double>(piastres) / 100);
}

// ---- Windows -------------------------------------------------------------------------------------

WindowDraft WindowDraft::from_wire(const api::SaleWindow& w) {
  WindowDraft d;
  d.branch_id = text_or_empty(w.branch_id);
  // A window stored without weekdays counts as open on all seven, since 127 has the seven low bits
  // set.
  d.weekdays = w.weekdays.value_or(127);
  d.starts_at = hhmm(w.starts_at).value_or("");
  d.ends_at = hhmm(w.ends_at).value_or("");
  d.valid_from = text_or_empty(w.valid_from);
  d.valid_to = text_or_empty(w.valid_to);
  return d;
}

Json WindowDraft::to_wire() const {
  const auto s = hhmm(starts_at), e = hhmm(ends_at);
  // Hours are sent as a pair or not at all. With "09:00" and a blank end both go out as null, and
  // validate_window reports hoursPair for the same draft.
  const bool both = s && e;
  Json w = Json::object();
  w.add("branch_id", branch_id.empty() ? Json() : Json(branch_id));
  w.add("weekdays", weekdays);
  w.add("starts_at", both ? Json(*s) : Json());
  w.add("ends_at", both ? Json(*e) : Json());
  w.add("valid_from", valid_from.empty() ? Json() : Json(valid_from));
  w.add("valid_to", valid_to.empty() ? Json() : Json(valid_to));
  return w;
}

WindowErrors validate_window(const WindowDraft& w) {
  WindowErrors e;
  // Only the seven low bits count as days, so a value of 128 is still no day at all.
  if ((w.weekdays & 127) == 0) e.days = "combos.errors.noDays";
  const auto s = hhmm(w.starts_at), z = hhmm(w.ends_at);
  // An unreadable time counts as missing here. Past this test both times are set or both are none,
  // so looking at s is enough before reading the two. An end before the start, such as 22:00 to
  // 02:00, is accepted; only equal times are refused.
  if (s.has_value() != z.has_value()) {
    e.hours = "combos.errors.hoursPair";
  } else if (s && *s == *z) {
    e.hours = "combos.errors.hoursSame";
  }
  // The dates are compared as text, which follows the calendar only while they are written year
  // first with fixed widths. Equal dates pass, giving a window of one day.
  if (!w.valid_from.empty() && !w.valid_to.empty() && w.valid_from > w.valid_to) e.dates = "combos.errors.datesOrder";
  return e;
}

// ---- Choices and slots_ ---------------------------------------------------------------------------

ChoiceDraft ChoiceDraft::empty(ChoiceTarget target) {
  ChoiceDraft c;
  c.target = target;
  return c;
}

// Works on a copy and leaves this choice as it was. Old entries for the label go first, so a label
// has at most one afterwards, placed last: small 5, large 10 with small set to 7 becomes large 10,
// small 7. Blank text therefore removes the extra.
ChoiceDraft ChoiceDraft::with_size_surcharge(const std::string& label, const std::string& text) const {
  ChoiceDraft c = *this;
  c.size_surcharges.erase(std::remove_if(c.size_surcharges.begin(), c.size_surcharges.end(),
                                         [&](const auto& p) { return p.first == label; }),
                          c.size_surcharges.end());
  if (!trim(text).empty()) c.size_surcharges.emplace_back(label, text);
  return c;
}

Json ChoiceDraft::to_wire(int64_t sort) const {
  Json c = Json::object();
  if (id) c.add("id", *id);
  // Just the id that fits the target is written; the other goes out as null even if the draft
  // still holds text for it.
  c.add("menu_item_id", target == ChoiceTarget::Item ? Json(menu_item_id) : Json());
  c.add("category_id", target == ChoiceTarget::Category ? Json(category_id) : Json());
  c.add("surcharge", piastres(surcharge).value_or(0));
  c.add("included_size_label", or_null(included_size_label));
  Json sizes = Json::array();
  for (const auto& [label, text] : size_surcharges) {
    // A typed 0 is sent but a blank is skipped. They differ: the slots editor tells the user that
    // a blank extra charges the price difference.
    if (const auto p = piastres(text)) {
      Json e = Json::object();
      e.add("size_label", label);
      e.add("surcharge", *p);
      sizes.push(std::move(e));
    }
  }
  c.add("size_surcharges", std::move(sizes));
  c.add("sort", sort);
  return c;
}

Json SlotDraft::to_wire(int64_t sort, const std::optional<std::string>& name_override,
                        const std::vector<ChoiceDraft>* only) const {
  // Text that does not read as a finite number becomes 0, and a reading of 2.7 becomes 2. The 1e15
  // limit keeps the value well inside int64_t before it is converted.
  auto count = [](const std::string& t) {
    const double x = typed_number(t);
    return std::isfinite(x) && std::fabs(x) < 1e15 ? palvo::numbers::whole_number<int64_t>(x, palvo::numbers::Round::TowardZero) : int64_t{0};
  };
  Json s = Json::object();
  if (id) s.add("id", *id);
  s.add("name", trim(name_override.value_or(name)));
  s.add("name_translations", tr_of(name_ar));
  s.add("min", count(min));
  s.add("max", count(max));
  s.add("default_item_id", or_null(default_item_id));
  // A size label means something only beside a default item, so it is dropped when there is none.
  s.add("default_size_label", default_item_id.empty() ? Json() : or_null(default_size_label));
  s.add("sort", sort);
  Json list = Json::array();
  // When only is given it replaces the slot's own choices, and sort counts within that shorter
  // list: with the second of three left out, the others get 0 and 1.
  const auto& from = only ? *only : choices;
  for (size_t j = 0; j < from.size(); ++j) list.push(from[j].to_wire(static_cast<int64_t>(j)));
  s.add("choices", std::move(list));
  return s;
}

// ---- The combo -------------------------------------------------------------------------------------

ComboDraft ComboDraft::from_wire(const api::Combo& combo) {
  ComboDraft d;
  d.name = combo.name;
  d.name_ar = arabic_of(combo.name_translations);
  d.description = text_or_empty(combo.description);
  d.description_ar = arabic_of(combo.description_translations);
  d.category_id = text_or_empty(combo.category_id);
  d.is_active = combo.is_active;
  d.price = money_out(combo.price);
  // A new draft starts with one empty slot from its member initialiser. Without this the stored
  // slots would come after a blank one; the choices below are cleared for the same reason.
  d.slots_.clear();
  auto slots_ = combo.slots_;
  // The sort runs on a copy because the combo is const, and it is stable so that slots with an
  // equal sort keep their stored order.
  std::stable_sort(slots_.begin(), slots_.end(), [](const auto& a, const auto& b) { return a.sort < b.sort; });
  for (const auto& s : slots_) {
    SlotDraft sd;
    // The stored id doubles as the local key, so reading the same combo again gives the same key.
    sd.local_key = s.id;
    sd.id = s.id;
    sd.name = s.name;
    sd.name_ar = arabic_of(s.name_translations);
    sd.min = std::to_string(s.min);
    sd.max = std::to_string(s.max);
    sd.default_item_id = text_or_empty(s.default_item_id);
    sd.default_size_label = text_or_empty(s.default_size_label);
    sd.choices.clear();
    auto choices = s.choices;
    std::stable_sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) { return a.sort < b.sort; });
    for (const auto& c : choices) {
      ChoiceDraft cd;
      cd.local_key = c.id;
      cd.id = c.id;
      // A non-empty category id decides the target, even if an item id is present too.
      cd.target = c.category_id && !c.category_id->empty() ? ChoiceTarget::Category : ChoiceTarget::Item;
      cd.menu_item_id = text_or_empty(c.menu_item_id);
      cd.category_id = text_or_empty(c.category_id);
      // No surcharge is shown as an empty box, and to_wire turns that back into 0. Size surcharges
      // below keep their "0", because there a blank is not the same as zero.
      cd.surcharge = c.surcharge == 0 ? "" : money_out(c.surcharge);
      cd.included_size_label = text_or_empty(c.included_size_label);
      for (const auto& ss : c.size_surcharges) cd.size_surcharges.emplace_back(ss.size_label, money_out(ss.surcharge));
      sd.choices.push_back(std::move(cd));
    }
    d.slots_.push_back(std::move(sd));
  }
  for (const auto& w : combo.windows) d.windows.push_back(WindowDraft::from_wire(w));
  return d;
}

Json ComboDraft::to_wire() const {
  Json c = Json::object();
  c.add("name", trim(name));
  c.add("name_translations", tr_of(name_ar));
  c.add("category_id", or_null(category_id));
  c.add("description", or_null(description));
  c.add("description_translations", tr_of(description_ar));
  c.add("is_active", is_active);
  c.add("price", piastres(price).value_or(0));
  Json s = Json::array();
  // The place in the list becomes the sort, so moving a slot in the draft is all that reordering
  // takes.
  for (size_t i = 0; i < slots_.size(); ++i) s.push(slots_[i].to_wire(static_cast<int64_t>(i)));
  c.add("slots", std::move(s));
  Json w = Json::array();
  for (const auto& win : windows) w.push(win.to_wire());
  c.add("windows", std::move(w));
  return c;
}

// Compares the text as typed, so "45" and "45.0" count as different. Local keys are left out
// because windows draw new ones on each reading, which would make an unchanged combo look edited.
// A field added to the draft must be added here too, or changes to it go unnoticed.
std::string ComboDraft::fingerprint() const {
  auto opt = [](const std::optional<std::string>& t) { return t ? Json(*t) : Json(); };
  Json f = Json::object();
  f.add("name", name);
  f.add("name_ar", name_ar);
  f.add("description", description);
  f.add("description_ar", description_ar);
  f.add("category_id", category_id);
  f.add("is_active", is_active);
  f.add("price", price);
  Json sl = Json::array();
  for (const auto& s : slots_) {
    Json o = Json::object();
    o.add("id", opt(s.id));
    o.add("name", s.name);
    o.add("name_ar", s.name_ar);
    o.add("min", s.min);
    o.add("max", s.max);
    o.add("default_item_id", s.default_item_id);
    o.add("default_size_label", s.default_size_label);
    Json ch = Json::array();
    for (const auto& c : s.choices) {
      Json x = Json::object();
      x.add("id", opt(c.id));
      x.add("target", c.target == ChoiceTarget::Item ? "item" : "category");
      x.add("menu_item_id", c.menu_item_id);
      x.add("category_id", c.category_id);
      x.add("surcharge", c.surcharge);
      x.add("included_size_label", c.included_size_label);
      Json ss = Json::array();
      for (const auto& [label, text] : c.size_surcharges) {
        Json pair = Json::array();
        pair.push(label);
        pair.push(text);
        ss.push(std::move(pair));
      }
      x.add("size_surcharges", std::move(ss));
      ch.push(std::move(x));
    }
    o.add("choices", std::move(ch));
    sl.push(std::move(o));
  }
  f.add("slots", std::move(sl));
  Json wl = Json::array();
  for (const auto& w : windows) {
    Json six = Json::array();
    for (const Json& v : {Json(w.branch_id), Json(w.weekdays), Json(w.starts_at), Json(w.ends_at), Json(w.valid_from),
                          Json(w.valid_to)}) {
      six.push(v);
    }
    wl.push(std::move(six));
  }
  f.add("windows", std::move(wl));
  return json::write(f);
}

std::optional<Json> ComboDraft::economics_body() const {
  const auto p = money_in(price);
  // A price of 0 can be priced; blank, unreadable and negative ones cannot.
  if (!p || !std::isfinite(*p) || *p < 0) return std::nullopt;
  Json list = Json::array();
  for (size_t i = 0; i < slots_.size(); ++i) {
    const auto& s = slots_[i];
    std::vector<ChoiceDraft> complete;
    for (const auto& c : s.choices) {
      if (!c.target_id().empty()) complete.push_back(c);
    }
    const double mn = typed_number(s.min), mx = typed_number(s.max);
    // A slot that is not ready is passed over instead of stopping the whole request. With min 2
    // and max 1 it is skipped, with min 0 and max 2 it is sent.
    if (complete.empty() || !is_integer(mn) || !is_integer(mx) || mx < 1 || mn > mx) continue;
    // The slot keeps its place in the full draft as its sort, so skipping the second of three
    // sends 0 and 2.
    list.push(s.to_wire(static_cast<int64_t>(i), s.name.empty() ? std::optional<std::string>("—") : std::nullopt,
                        &complete));
  }
  if (list.items().empty()) return std::nullopt;
  Json b = Json::object();
  b.add("name", trim(name).empty() ? std::string("—") : trim(name));
  // Translations, description and windows are sent empty whatever the draft holds, so editing them
  // leaves this body unchanged.
  b.add("name_translations", Json::object());
  b.add("category_id", or_null(category_id));
  b.add("description", Json());
  b.add("is_active", is_active);
  b.add("price", static_cast<int64_t>(*p));
  b.add("windows", Json::array());
  b.add("slots", std::move(list));
  return b;
}

// ---- Validation ------------------------------------------------------------------------------------

bool SlotErrors::empty() const {
  // choice_errors has an entry for each choice, faulty or not, so its entries must be looked into;
  // its size says nothing. ComboErrors::empty does the same for slots and windows.
  return name.empty() && min.empty() && max.empty() && choices.empty() && default_item.empty() &&
         std::all_of(choice_errors.begin(), choice_errors.end(), [](const auto& c) { return c.empty(); });
}

bool ComboErrors::empty() const {
  return name.empty() && price.empty() && slots_.empty() &&
         std::all_of(slot_errors.begin(), slot_errors.end(), [](const auto& s) { return s.empty(); }) &&
         std::all_of(window_errors.begin(), window_errors.end(), [](const auto& w) { return w.empty(); });
}

namespace {

// Blank is accepted, as a surcharge may be left out. The combo's own price is required and is
// tested separately in validate_combo.
bool bad_money(const std::string& text) {
  const auto m = money_in(text);
  return m && (!std::isfinite(*m) || *m < 0);
}

SlotErrors validate_slot(const SlotDraft& s) {
  SlotErrors e;
  if (trim(s.name).empty()) e.name = "combos.errors.required";
  const double mn = typed_number(s.min), mx = typed_number(s.max);
  const bool min_ok = is_integer(mn) && mn >= 0 && mn <= 10;
  const bool max_ok = is_integer(mx) && mx >= 0 && mx <= 10;
  // min is compared with max only if max is readable and not 0, so one mistake is not reported
  // twice. Min 3 with max 2 marks min; min 1 with max 0 marks only max.
  if (!min_ok) {
    e.min = "combos.errors.pickRange";
  } else if (!std::isnan(mx) && mx != 0 && mn > mx) {
    e.min = "combos.errors.minOverMax";
  }
  if (!max_ok) {
    e.max = "combos.errors.pickRange";
  } else if (mx == 0) {
    e.max = "combos.errors.maxZero";
  }
  if (s.choices.empty()) e.choices = "combos.errors.noChoices";
  // A pick may repeat a choice: two of one item is a slot of its own (a bundle of two).
  const bool any_category = std::any_of(s.choices.begin(), s.choices.end(), [](const auto& c) {
    return c.target == ChoiceTarget::Category && !c.category_id.empty();
  });
  // The menu is not at hand here, so any chosen category is taken as possibly containing the
  // default item. Without one, the item must be named by a choice.
  if (!s.default_item_id.empty()) {
    const bool named = std::any_of(s.choices.begin(), s.choices.end(), [&](const auto& c) {
      return c.target == ChoiceTarget::Item && c.menu_item_id == s.default_item_id;
    });
    if (!named && !any_category) e.default_item = "combos.errors.defaultNotChoice";
  }
  // The kind is part of the entry, so an item and a category with the same id do not clash.
  // Choices without a target are not entered and get choiceTarget instead. Of two equal choices
  // the later one is marked.
  std::set<std::string> seen;
  for (const auto& c : s.choices) {
    ChoiceErrors ce;
    if (c.target_id().empty()) {
      ce.target = "combos.errors.choiceTarget";
    } else if (!seen.insert(std::string(c.target == ChoiceTarget::Item ? "item" : "category") + ":" + c.target_id())
                    .second) {
      ce.target = "combos.errors.choiceDuplicate";
    }
    if (bad_money(c.surcharge)) ce.surcharge = "combos.errors.money";
    for (const auto& [label, text] : c.size_surcharges) {
      if (bad_money(text)) ce.bad_sizes.insert(label);
    }
    // Added even when nothing is wrong, because the slots editor finds a choice's errors by the
    // same index.
    e.choice_errors.push_back(std::move(ce));
  }
  return e;
}

}  // namespace

ComboErrors validate_combo(const ComboDraft& d) {
  ComboErrors e;
  if (trim(d.name).empty()) e.name = "combos.errors.required";
  const auto p = money_in(d.price);
  if (!p || !std::isfinite(*p) || *p < 0) e.price = "combos.errors.money";
  if (d.slots_.empty()) e.slots_ = "combos.errors.slotsRequired";
  for (const auto& s : d.slots_) e.slot_errors.push_back(validate_slot(s));
  for (const auto& w : d.windows) e.window_errors.push_back(validate_window(w));
  return e;
}

bool is_fixed_draft(const std::vector<SlotDraft>& slots_) {
  // all_of is true for an empty list, so a combo without slots has to be turned away first.
  if (slots_.empty()) return false;
  return std::all_of(slots_.begin(), slots_.end(), [](const SlotDraft& s) {
    const double mn = typed_number(s.min), mx = typed_number(s.max);
    // Fixed means that the customer has nothing to choose: one named item and an exact count. Min
    // 2 and max 2 of one item qualifies, min 1 and max 2 does not.
    return !std::isnan(mn) && mn == mx && s.choices.size() == 1 && s.choices[0].target == ChoiceTarget::Item &&
           !s.choices[0].menu_item_id.empty();
  });
}

}  // namespace palvo::app::offers
