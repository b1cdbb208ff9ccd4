/*
 * Turns two JSON texts, a combo and the customer's picks, into typed values and prices them. The
 * readers build the structs through field tables; validate then checks the picks against the
 * slots, and quote calls it before anything else, because the later steps rely on each pick having
 * a slot and a choice. quote orders the picks by slot, prices each one with the price module,
 * splits the combo price over them and adds surcharges and extras on top. Refusals travel as
 * values beside the quote, and both have a to_json. The lookups and the working rows point into
 * the caller's combo and picks, so those must stay alive and unchanged during a call.
 */
#include "palvo/domain/catalog/combo.h"

#include <algorithm>
#include <unordered_map>

#include "palvo/domain/money.h"
#include "wrapping.h"

namespace palvo::catalog::combo {

using json::Value;
using read::Field;
using read::Reader;

// ---- Reading ---------------------------------------------------------------------

bool read_size_surcharge(Reader& reader, const Value& value, SizeSurcharge& out) {
  static constexpr std::array<Field<SizeSurcharge>, 2> kFields{{
      {"size_label", true, [](Reader& r, const Value& v, SizeSurcharge& o) { return read::text(r, v, o.size_label); }},
      {"surcharge", true, [](Reader& r, const Value& v, SizeSurcharge& o) { return read::integer(r, v, o.surcharge); }},
  }};
  return read::record(reader, value, out, "struct SizeSurcharge", kFields);
}

bool read_choice(Reader& reader, const Value& value, ChoiceView& out) {
  // menu_item_id and category_id are both read as optional text, since choice_for tells an item
  // choice from a category choice by whether menu_item_id is present.
  static constexpr std::array<Field<ChoiceView>, 7> kFields{{
      {"id", false, [](Reader& r, const Value& v, ChoiceView& o) { return read::optional_text(r, v, o.id); }},
      {"menu_item_id", false,
       [](Reader& r, const Value& v, ChoiceView& o) { return read::optional_text(r, v, o.menu_item_id); }},
      {"category_id", false,
       [](Reader& r, const Value& v, ChoiceView& o) { return read::optional_text(r, v, o.category_id); }},
      {"surcharge", false, [](Reader& r, const Value& v, ChoiceView& o) { return read::integer(r, v, o.surcharge); }},
      {"included_size_label", false,
       [](Reader& r, const Value& v, ChoiceView& o) { return read::optional_text(r, v, o.included_size_label); }},
      {"size_surcharges", false,
       [](Reader& r, const Value& v, ChoiceView& o) { return read::list(r, v, o.size_surcharges, read_size_surcharge); }},
      {"sort", false, [](Reader& r, const Value& v, ChoiceView& o) { return read::integer(r, v, o.sort); }},
  }};
  return read::record(reader, value, out, "struct ChoiceView", kFields);
}

bool read_slot(Reader& reader, const Value& value, SlotView& out) {
  // min and max bound the summed quantities of the picks in this slot, not the number of pick
  // entries; validate does that check, and this reader does not compare the two.
  static constexpr std::array<Field<SlotView>, 8> kFields{{
      {"id", true, [](Reader& r, const Value& v, SlotView& o) { return read::text(r, v, o.id); }},
      {"name", false, [](Reader& r, const Value& v, SlotView& o) { return read::text(r, v, o.name); }},
      {"sort", false, [](Reader& r, const Value& v, SlotView& o) { return read::integer(r, v, o.sort); }},
      {"min", true, [](Reader& r, const Value& v, SlotView& o) { return read::integer(r, v, o.min); }},
      {"max", true, [](Reader& r, const Value& v, SlotView& o) { return read::integer(r, v, o.max); }},
      {"default_item_id", false,
       [](Reader& r, const Value& v, SlotView& o) { return read::optional_text(r, v, o.default_item_id); }},
      {"default_size_label", false,
       [](Reader& r, const Value& v, SlotView& o) { return read::optional_text(r, v, o.default_size_label); }},
      {"choices", true, [](Reader& r, const Value& v, SlotView& o) { return read::list(r, v, o.choices, read_choice); }},
  }};
  return read::record(reader, value, out, "struct SlotView", kFields);
}

bool read_combo(Reader& reader, const Value& value, ComboView& out) {
  static constexpr std::array<Field<ComboView>, 5> kFields{{
      {"id", true, [](Reader& r, const Value& v, ComboView& o) { return read::text(r, v, o.id); }},
      {"price", true, [](Reader& r, const Value& v, ComboView& o) { return read::integer(r, v, o.price); }},
      {"is_active", false, [](Reader& r, const Value& v, ComboView& o) { return read::flag(r, v, o.is_active); }},
      {"slots", true, [](Reader& r, const Value& v, ComboView& o) { return read::list(r, v, o.slots, read_slot); }},
      {"windows", false,
       [](Reader& r, const Value& v, ComboView& o) { return sale_window::read_windows(r, v, o.windows); }},
  }};
  return read::record(reader, value, out, "struct ComboView", kFields);
}

bool read_pick(Reader& reader, const Value& value, PickIn& out) {
  // Each pick brings its own catalog view of the item, so quote can price it without looking
  // anything up elsewhere.
  static constexpr std::array<Field<PickIn>, 5> kFields{{
      {"slot_id", true, [](Reader& r, const Value& v, PickIn& o) { return read::text(r, v, o.slot_id); }},
      {"view", true, [](Reader& r, const Value& v, PickIn& o) { return view::read_catalog(r, v, o.view); }},
      {"category_id", false,
       [](Reader& r, const Value& v, PickIn& o) { return read::optional_text(r, v, o.category_id); }},
      {"selection", false,
       [](Reader& r, const Value& v, PickIn& o) { return price::read_selection(r, v, o.selection); }},
      {"quantity", false, [](Reader& r, const Value& v, PickIn& o) { return read::integer(r, v, o.quantity); }},
  }};
  return read::record(reader, value, out, "struct PickIn", kFields);
}

read::Read<ComboView> parse_combo(std::string_view text) { return read::whole_text<ComboView>(text, read_combo); }

read::Read<std::vector<PickIn>> parse_picks(std::string_view text) {
  // The lambda is there to bind read_pick: whole_text is given a reader of three arguments, while
  // read::list takes the element reader as a fourth.
  return read::whole_text<std::vector<PickIn>>(
      text, [](Reader& r, const Value& v, std::vector<PickIn>& out) { return read::list(r, v, out, read_pick); });
}

// ---- Choices and sizes -------------------------------------------------------------

const ChoiceView* choice_for(const SlotView& slot, std::string_view item_id, const OptText& category_id) {
  // A choice that names the item wins over one that names its category, wherever each stands in
  // the list, so an item can have its own surcharge inside a category that is also allowed. That
  // is why the item pass must finish before the category pass starts.
  for (const auto& c : slot.choices) {
    if (c.menu_item_id && *c.menu_item_id == item_id) return &c;
  }
  if (category_id) {
    for (const auto& c : slot.choices) {
      // A choice with a menu_item_id is skipped here even if its category fits: it stands for that
      // one item and does not open the slot to the rest of the category. Among several category
      // matches the first in the list is taken.
      if (!c.menu_item_id && c.category_id == category_id) return &c;
    }
  }
  return nullptr;
}

// Gives the size the combo price covers. A label set on the choice is returned as it stands,
// without a look at the item's sizes; otherwise the cheapest active size is taken. With small at
// 300 but 350 at the branch, and medium at 320, the result is medium.
std::variant<std::string, price::PriceError> included_size(const PickIn& pick, const ChoiceView& choice) {
  if (choice.included_size_label) return *choice.included_size_label;
  const view::SizeView* best = nullptr;
  int64_t best_price = 0;
  for (const auto& s : pick.view.item.sizes) {
    if (!s.is_active) continue;
    // A branch price replaces the size's own price even when it is higher. A size with neither is
    // passed over, so it can't win as if it cost 0.
    std::optional<int64_t> effective = s.branch_price ? s.branch_price : s.price;
    if (!effective) continue;
    // The strict comparison lets the earlier of two equally cheap sizes win, which keeps the
    // result tied to the order of the list.
    if (!best || *effective < best_price) {
      best = &s;
      best_price = *effective;
    }
  }
  if (!best) return price::PriceError{price::PriceError::Kind::NoPricedSize, {}};
  return best->label;
}

// ---- Validation --------------------------------------------------------------------

namespace {

// Slots by id; the first of several with one id is the slot a pick names.
class SlotIndex {
 public:
  explicit SlotIndex(const std::vector<SlotView>& slots) {
    // emplace leaves an existing entry alone, which is what makes the first slot of an id win. The
    // keys are views of the slots' own id strings and the values are pointers to the slots, so the
    // vector must outlive the index and must not be changed meanwhile.
    for (const auto& s : slots) by_id_.emplace(s.id, &s);
  }
  const SlotView* find(const std::string& id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string_view, const SlotView*> by_id_;
};

ComboRefusal refusal(ComboRefusal::Kind kind, std::string slot_id) {
  ComboRefusal r;
  r.kind = kind;
  r.slot_id = std::move(slot_id);
  return r;
}

}  // namespace

// Returns the first refusal found, or nullopt when the picks fit. All picks are checked in input
// order before any slot's limits, so an unknown slot or a disallowed item is reported ahead of a
// slot with too few picks.
std::optional<ComboRefusal> validate(const ComboView& combo, const std::vector<PickIn>& picks) {
  const SlotIndex slots(combo.slots);
  std::unordered_map<std::string_view, int64_t> got_by_slot;
  for (const auto& pick : picks) {
    const SlotView* slot = slots.find(pick.slot_id);
    if (!slot) return refusal(ComboRefusal::Kind::UnknownSlot, pick.slot_id);
    if (pick.quantity <= 0) return refusal(ComboRefusal::Kind::BadQuantity, slot->id);
    if (!choice_for(*slot, pick.view.item.id, pick.category_id)) {
      ComboRefusal r = refusal(ComboRefusal::Kind::NotAllowed, slot->id);
      r.menu_item_id = pick.view.item.id;
      return r;
    }
    // Quantities add up per slot: two picks of 1 and 2 in one slot count as 3 against its limits.
    // operator[] starts a new slot at 0.
    int64_t& got = got_by_slot[pick.slot_id];
    got = wrapping::add(got, pick.quantity);
  }
  // Walks the combo's slots and not the counted ones, so that a slot without picks is checked too:
  // it counts as 0 and is refused as TooFew if its min is 1.
  for (const auto& slot : combo.slots) {
    auto counted = got_by_slot.find(slot.id);
    const int64_t got = counted == got_by_slot.end() ? 0 : counted->second;
    if (got < slot.min || got > slot.max) {
      ComboRefusal r = refusal(got < slot.min ? ComboRefusal::Kind::TooFew : ComboRefusal::Kind::TooMany, slot.id);
      // limit holds the bound that was broken. For min 1, max 2 and got 3 the refusal is TooMany
      // with limit 2.
      r.limit = got < slot.min ? slot.min : slot.max;
      r.got = got;
      return r;
    }
  }
  return std::nullopt;
}

// ---- Quote ---------------------------------------------------------------------------

namespace {

// Working row for one pick, filled in slot order and then read when the parts are built. The
// pointers refer to quote's arguments. The amounts ending in _unit are for one item, before the
// pick's quantity and the combo quantity are applied.
struct Priced {
  const PickIn* pick = nullptr;
  size_t pick_index = 0;
  const SlotView* slot = nullptr;
  std::string included_size;
  std::string chosen_size;
  price::PricedOptions options;
  int64_t included_list = 0;
  int64_t chosen_list = 0;
  int64_t surcharge_unit = 0;
  int64_t extras_unit = 0;
};

// Wraps an error from the price module and adds the item id, as the error itself does not say
// which pick it came from.
ComboRefusal price_refusal(const PickIn& pick, price::PriceError error) {
  ComboRefusal r;
  r.kind = ComboRefusal::Kind::Price;
  r.menu_item_id = pick.view.item.id;
  r.error = std::move(error);
  return r;
}

}  // namespace

// Works in three passes: order the picks, price each one, then build the parts. The middle pass
// has to finish first, because the split of the combo price needs the weights of all picks
// together. The first price error ends the quote, so there is no partial result.
std::variant<ComboQuote, ComboRefusal> quote(const ComboView& combo, const std::vector<PickIn>& picks,
                                             int64_t quantity) {
  if (auto refused = validate(combo, picks)) return *refused;
  // A combo quantity below 1 is raised to 1, whereas a pick quantity below 1 has already been
  // refused by validate.
  const int64_t combo_quantity = quantity < 1 ? 1 : quantity;

  // Slots by their sort, then their place in the combo; picks keep input order
  // within a slot.
  struct Keyed {
    int64_t sort;
    size_t slot_pos;
    size_t pick_index;
  };
  const SlotIndex slots(combo.slots);
  std::vector<Keyed> order;
  order.reserve(picks.size());
  for (size_t i = 0; i < picks.size(); ++i) {
    const SlotView* slot = slots.find(picks[i].slot_id);
    // slot can't be null here, since validate has refused unknown slots. The subtraction gives the
    // slot's position because the index points straight into combo.slots.
    order.push_back(Keyed{slot->sort, static_cast<size_t>(slot - combo.slots.data()), i});
  }
  // pick_index differs for each entry, so no two entries compare equal and std::sort gives one
  // fixed order without having to be stable.
  std::sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) {
    if (a.sort != b.sort) return a.sort < b.sort;
    if (a.slot_pos != b.slot_pos) return a.slot_pos < b.slot_pos;
    return a.pick_index < b.pick_index;
  });

  std::vector<Priced> priced;
  priced.reserve(order.size());
  for (const auto& k : order) {
    const PickIn& pick = picks[k.pick_index];
    const view::ItemView& item = pick.view.item;
    Priced p;
    p.pick = &pick;
    p.pick_index = k.pick_index;
    p.slot = &combo.slots[k.slot_pos];
    const ChoiceView* choice = choice_for(*p.slot, item.id, pick.category_id);  // found by validate

    auto included = included_size(pick, *choice);
    if (auto* e = std::get_if<price::PriceError>(&included)) return price_refusal(pick, *e);
    p.included_size = std::get<std::string>(included);
    auto included_list = price::unit_price(item, p.included_size);
    if (auto* e = std::get_if<price::PriceError>(&included_list)) return price_refusal(pick, *e);
    p.included_list = std::get<int64_t>(included_list);

    // Without a size in the selection the customer gets the included one, and no size surcharge
    // arises.
    p.chosen_size = pick.selection.size_label.value_or(p.included_size);
    auto chosen_list = price::unit_price(item, p.chosen_size);
    if (auto* e = std::get_if<price::PriceError>(&chosen_list)) return price_refusal(pick, *e);
    p.chosen_list = std::get<int64_t>(chosen_list);

    int64_t size_surcharge = 0;
    // A size surcharge applies to a size other than the included one; an entry listed for the
    // included size itself has no effect.
    if (p.chosen_size != p.included_size) {
      auto listed = std::find_if(choice->size_surcharges.begin(), choice->size_surcharges.end(),
                                 [&](const SizeSurcharge& s) { return s.size_label == p.chosen_size; });
      if (listed != choice->size_surcharges.end()) {
        size_surcharge = listed->surcharge;
      } else {
        // Without a listed surcharge the customer pays the difference in list price, and a cheaper
        // size gives nothing back. Included at 450 and chosen at 550 gives 100; chosen at 400
        // gives -50, which becomes 0.
        size_surcharge = std::max<int64_t>(0, wrapping::sub(p.chosen_list, p.included_list));
      }
    }
    // The choice's own surcharge is added whatever the size: 100 for the size and 50 for the
    // choice make 150 per item.
    p.surcharge_unit = wrapping::add(size_surcharge, choice->surcharge);

    price::Selection selection = pick.selection;
    // The size is written into a copy of the selection so that options and optionals are priced
    // for the size settled above. Left empty, price_options would fall back to the item's default
    // recipe size and use the unsized ingredient lines.
    selection.size_label = p.chosen_size;
    auto options = price::price_options(pick.view, selection);
    if (auto* e = std::get_if<price::PriceError>(&options)) return price_refusal(pick, *e);
    p.options = std::move(std::get<price::PricedOptions>(options));
    p.extras_unit = wrapping::add(p.options.option_total, p.options.optional_total);
    priced.push_back(std::move(p));
  }

  // The combo price is shared by the list prices at the included sizes;
  // surcharges and extras come on top per item.
  std::vector<int64_t> weights;
  weights.reserve(priced.size());
  // Weighing by the included size and not the chosen one means that a larger size does not shift
  // the shares between parts; its cost shows up in that part's surcharge. Two items at 300 weigh
  // 600 against 400 for one at 400.
  for (const auto& p : priced) weights.push_back(wrapping::mul(p.pick->quantity, p.included_list));
  const std::vector<int64_t> shares = money::alloc::split(combo.price, weights);

  ComboQuote q;
  q.price = combo.price;
  q.quantity = combo_quantity;
  q.unit_total = combo.price;
  // shares and priced run in step, so index i means the same pick in both. The parts come out in
  // slot order, with pick_index leading back to the input.
  for (size_t i = 0; i < priced.size(); ++i) {
    Priced& p = priced[i];
    const int64_t pick_quantity = p.pick->quantity;
    PartQuote part;
    part.pick_index = p.pick_index;
    part.slot_id = p.slot->id;
    part.menu_item_id = p.pick->view.item.id;
    part.size_label = p.chosen_size;
    part.included_size_label = p.included_size;
    part.pick_quantity = pick_quantity;
    part.quantity = wrapping::mul(pick_quantity, combo_quantity);
    part.unit_price = p.chosen_list;
    part.share_unit = shares[i];
    part.surcharge_unit = p.surcharge_unit;
    // The share already covers all units of the pick, so it is multiplied by the combo quantity
    // alone, while the surcharge is per item and uses part.quantity. With share 600, surcharge 50,
    // pick quantity 3 and 2 combos: 1200 plus 50 times 6 makes a line_total of 1500.
    part.combo_share = wrapping::mul(shares[i], combo_quantity);
    part.combo_surcharge = wrapping::mul(p.surcharge_unit, part.quantity);
    part.line_total = wrapping::add(part.combo_share, part.combo_surcharge);
    part.extras_unit = p.extras_unit;
    // Extras are kept apart from line_total, so a part's full amount is line_total plus
    // addons_total.
    part.addons_total = wrapping::mul(p.extras_unit, part.quantity);
    part.options = std::move(p.options);
    // Both totals are for one combo. At price 1000, one part with surcharge 50, extras 20 and
    // quantity 3 brings unit_total to 1210.
    q.unit_total = wrapping::add(q.unit_total, wrapping::mul(wrapping::add(p.surcharge_unit, p.extras_unit), pick_quantity));
    q.list_unit = wrapping::add(q.list_unit, wrapping::mul(wrapping::add(p.chosen_list, p.extras_unit), pick_quantity));
    q.parts.push_back(std::move(part));
  }
  // Extras are in both totals and cancel out, so the saving compares list prices with the combo
  // price plus surcharges. It is negative when the combo costs more than its items bought singly.
  q.saving_unit = wrapping::sub(q.list_unit, q.unit_total);
  return q;
}

// ---- Writing -------------------------------------------------------------------------

json::Value to_json(const ComboQuote& q) {
  // The parts are written in the order quote gave them, and the notes from option pricing go out
  // inside each part's options.
  Value parts = Value::array();
  for (const auto& p : q.parts) {
    Value v = Value::object();
    v.add("pick_index", static_cast<uint64_t>(p.pick_index)).add("slot_id", p.slot_id);
    v.add("menu_item_id", p.menu_item_id).add("size_label", p.size_label);
    v.add("included_size_label", p.included_size_label).add("pick_quantity", p.pick_quantity);
    v.add("quantity", p.quantity).add("unit_price", p.unit_price).add("share_unit", p.share_unit);
    v.add("surcharge_unit", p.surcharge_unit).add("combo_share", p.combo_share);
    v.add("combo_surcharge", p.combo_surcharge).add("line_total", p.line_total);
    v.add("options", price::to_json(p.options)).add("extras_unit", p.extras_unit);
    v.add("addons_total", p.addons_total);
    parts.push(std::move(v));
  }
  Value v = Value::object();
  v.add("price", q.price).add("quantity", q.quantity).add("unit_total", q.unit_total);
  v.add("list_unit", q.list_unit).add("saving_unit", q.saving_unit).add("parts", std::move(parts));
  return v;
}

// The refusal text tells the reader which other keys to expect. The one limit field is written as
// min for too_few and as max for too_many, and a price refusal nests the price module's own error
// object.
json::Value to_json(const ComboRefusal& r) {
  Value v = Value::object();
  switch (r.kind) {
    case ComboRefusal::Kind::UnknownSlot: v.add("refusal", "unknown_slot").add("slot_id", r.slot_id); break;
    case ComboRefusal::Kind::TooFew:
      v.add("refusal", "too_few").add("slot_id", r.slot_id).add("min", r.limit).add("got", r.got);
      break;
    case ComboRefusal::Kind::TooMany:
      v.add("refusal", "too_many").add("slot_id", r.slot_id).add("max", r.limit).add("got", r.got);
      break;
    case ComboRefusal::Kind::NotAllowed:
      v.add("refusal", "not_allowed").add("slot_id", r.slot_id).add("menu_item_id", r.menu_item_id);
      break;
    case ComboRefusal::Kind::BadQuantity: v.add("refusal", "bad_quantity").add("slot_id", r.slot_id); break;
    case ComboRefusal::Kind::Price:
      v.add("refusal", "price").add("menu_item_id", r.menu_item_id).add("error", price::to_json(r.error));
      break;
  }
  return v;
}

}  // namespace palvo::catalog::combo
