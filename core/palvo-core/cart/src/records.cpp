/*
 * Reads and writes the stored records of a cart: lines with their addons, optionals and combos,
 * approvals, cart details, owner, discounts and applied deals. Readers open a value through one
 * helper that accepts an object or, for many records, an array by position, then pull out typed
 * fields and stop at the first error. Writers add members by hand in a set order, and some outputs
 * have their keys sorted. The name tables tie the two forms together, since a name's place in its
 * table is its place in an array.
 */
#include "palvo/cart/records.h"

#include <algorithm>
#include <functional>
#include <span>

namespace palvo::cart {

namespace {

CoreError fail(std::string msg) { return CoreError::json(msg); }

// The members of one record, from an object or (positionally) from an array.
class Fields {
 public:
  // `min_items` limits arrays only. An object with too few members opens without complaint, and
  // the gap is reported when a required field is asked for. The result points into `v`, so `v`
  // must outlive it.
  static Result<Fields> open(const json::Value& v, std::span<const std::string_view> names, size_t min_items,
                             std::string_view what) {
    Fields f;
    f.members_.reserve(names.size());
    if (v.is_object()) {
      for (const auto& [k, val] : v.members()) {
        // Unknown members are ignored here, even when repeated; a repeated known one is an error.
        if (std::find(names.begin(), names.end(), k) == names.end()) continue;
        for (const auto& seen : f.members_) {
          if (seen.first == k) return fail("duplicate field `" + std::string(k) + "`");
        }
        f.members_.emplace_back(k, &val);
      }
      return f;
    }
    if (v.is_array()) {
      const auto& items = v.items();
      if (items.size() < min_items || items.size() > names.size()) {
        return fail("invalid length " + std::to_string(items.size()) + ", expected " + std::string(what));
      }
      // Items left off the end get no entry, so they look just like members absent from an object.
      for (size_t n = 0; n < items.size(); ++n) f.members_.emplace_back(names[n], &items[n]);
      return f;
    }
    return fail("invalid type, expected " + std::string(what));
  }

  // A null pointer means the field is absent. A field that holds JSON null gives a pointer to that
  // null value, and the readers below treat the two cases differently.
  const json::Value* get(std::string_view name) const {
    for (const auto& [k, v] : members_) {
      if (k == name) return v;
    }
    return nullptr;
  }

  Result<std::string> text(std::string_view name) const {
    const json::Value* v = get(name);
    if (v == nullptr) return missing(name);
    if (!v->is_string()) return wrong(name, "a string");
    return v->text();
  }
  // The fallback stands in for an absent field only; an explicit null is refused as the wrong
  // type.
  Result<std::string> text_or(std::string_view name, std::string fallback) const {
    const json::Value* v = get(name);
    if (v == nullptr) return fallback;
    if (!v->is_string()) return wrong(name, "a string");
    return v->text();
  }
  // Absent and null both give an empty optional, which matches the null that opt_value writes for
  // one.
  Result<std::optional<std::string>> opt_text(std::string_view name) const {
    const json::Value* v = get(name);
    if (v == nullptr || v->is_null()) return std::optional<std::string>{};
    if (!v->is_string()) return wrong(name, "a string");
    return std::optional<std::string>(v->text());
  }
  Result<int64_t> integer(std::string_view name) const {
    const json::Value* v = get(name);
    if (v == nullptr) return missing(name);
    return as_int(name, *v);
  }
  // As with text_or, null does not count as absent and is an error.
  Result<int64_t> integer_or(std::string_view name, int64_t fallback) const {
    const json::Value* v = get(name);
    if (v == nullptr) return fallback;
    return as_int(name, *v);
  }
  Result<std::optional<int64_t>> opt_integer(std::string_view name) const {
    const json::Value* v = get(name);
    if (v == nullptr || v->is_null()) return std::optional<int64_t>{};
    auto i = as_int(name, *v);
    if (!i) return i.error();
    return std::optional<int64_t>(*i);
  }
  // An absent list is an error or an empty one, depending on `required`; null is refused either
  // way. The first element that fails ends the read with its error, so a caller gets the full list
  // or none of it.
  template <typename T>
  Result<std::vector<T>> list(std::string_view name, bool required,
                              const std::function<Result<T>(const json::Value&)>& read) const {
    const json::Value* v = get(name);
    if (v == nullptr) {
      if (required) return missing(name);
      return std::vector<T>{};
    }
    if (!v->is_array()) return wrong(name, "a sequence");
    std::vector<T> out;
    out.reserve(v->items().size());
    for (const auto& e : v->items()) {
      auto r = read(e);
      if (!r) return r.error();
      out.push_back(std::move(*r));
    }
    return out;
  }

 private:
  static CoreError missing(std::string_view name) { return fail("missing field `" + std::string(name) + "`"); }
  static CoreError wrong(std::string_view name, std::string_view expected) {
    return fail("invalid type for `" + std::string(name) + "`, expected " + std::string(expected));
  }
  // A fraction and a whole number too large for 64 bits are refused with different messages. The
  // range check comes from as_i64, which gives no value when the number doesn't fit.
  static Result<int64_t> as_int(std::string_view name, const json::Value& v) {
    if (!v.is_number() || !v.is_integer()) return wrong(name, "an integer");
    auto i = v.as_i64();
    if (!i) return fail("invalid value for `" + std::string(name) + "`: integer out of range");
    return *i;
  }

  // Names point into the record's value or the static name tables.
  std::vector<std::pair<std::string_view, const json::Value*>> members_;
};

// Evaluates `expr` once, returns its error from the enclosing function, or else declares `var`
// with the value moved out. It expands to several statements, so it needs a braced block and can't
// be the body of a bare `if`. It also declares `var_r`, so each name can be used once per scope.
#define TRY(var, expr)            \
  auto var##_r = (expr);          \
  if (!var##_r) return var##_r.error(); \
  auto var = std::move(*var##_r)

// An empty optional becomes JSON null, so the member is still written.
json::Value opt_value(const std::optional<std::string>& t) { return t ? json::Value(*t) : json::Value(); }
json::Value opt_value(const std::optional<int64_t>& t) { return t ? json::Value(*t) : json::Value(); }

constexpr std::string_view kAddon[] = {"addon_item_id", "name", "price_modifier_minor", "qty"};
constexpr std::string_view kOptional[] = {"optional_field_id", "name", "price_minor"};

// The object check comes first, so the array form that Fields::open would accept is refused for
// addons. All four fields are required.
Result<StoredAddon> read_addon(const json::Value& v) {
  if (!v.is_object()) return fail("invalid type, expected struct StoredAddon");
  TRY(f, Fields::open(v, kAddon, 4, "struct StoredAddon"));
  StoredAddon a;
  TRY(id, f.text("addon_item_id"));
  TRY(name, f.text("name"));
  TRY(price, f.integer("price_modifier_minor"));
  TRY(qty, f.integer("qty"));
  a.addon_item_id = std::move(id);
  a.name = std::move(name);
  a.price_modifier_minor = price;
  a.qty = qty;
  return a;
}

// Objects only, as for addons, with each of the three fields required.
Result<StoredOptional> read_optional(const json::Value& v) {
  if (!v.is_object()) return fail("invalid type, expected struct StoredOptional");
  TRY(f, Fields::open(v, kOptional, 3, "struct StoredOptional"));
  StoredOptional o;
  TRY(id, f.text("optional_field_id"));
  TRY(name, f.text("name"));
  TRY(price, f.integer("price_minor"));
  o.optional_field_id = std::move(id);
  o.name = std::move(name);
  o.price_minor = price;
  return o;
}

constexpr std::string_view kPickNames[] = {"slot_id", "slot_name", "item_id", "name", "size_label", "qty",
                                           "unit_price_minor", "share_minor", "surcharge_minor", "addons",
                                           "optionals", "notes"};

// Objects only. The slot name may be absent and becomes empty text, size and notes may be absent
// or null, and absent addons or optionals become empty lists. The other fields are required.
Result<StoredPick> read_pick(const json::Value& v) {
  if (!v.is_object()) return fail("invalid type, expected struct StoredPick");
  TRY(f, Fields::open(v, kPickNames, 12, "struct StoredPick"));
  StoredPick p;
  TRY(slot, f.text("slot_id"));
  TRY(slot_name, f.text_or("slot_name", ""));
  TRY(item, f.text("item_id"));
  TRY(name, f.text("name"));
  TRY(size, f.opt_text("size_label"));
  TRY(qty, f.integer("qty"));
  TRY(unit, f.integer("unit_price_minor"));
  TRY(share, f.integer("share_minor"));
  TRY(sur, f.integer("surcharge_minor"));
  // The element type is spelled out because it can't be deduced from a plain function passed as a
  // std::function.
  TRY(addons, f.list<StoredAddon>("addons", false, read_addon));
  TRY(optionals, f.list<StoredOptional>("optionals", false, read_optional));
  TRY(notes, f.opt_text("notes"));
  p.slot_id = std::move(slot);
  p.slot_name = std::move(slot_name);
  p.item_id = std::move(item);
  p.name = std::move(name);
  p.size_label = std::move(size);
  p.qty = qty;
  p.unit_price_minor = unit;
  p.share_minor = share;
  p.surcharge_minor = sur;
  p.addons = std::move(addons);
  p.optionals = std::move(optionals);
  p.notes = std::move(notes);
  return p;
}

constexpr std::string_view kCombo[] = {"picks"};

// Unlike a pick, a combo may come as an array, whose single item is then the list of picks. The
// picks inside must still be objects.
Result<StoredCombo> read_combo(const json::Value& v) {
  TRY(f, Fields::open(v, kCombo, 1, "struct StoredCombo"));
  TRY(picks, f.list<StoredPick>("picks", true, read_pick));
  return StoredCombo{std::move(picks)};
}

constexpr std::string_view kMark[] = {"id", "note", "approval", "free_per_unit_minor"};

// An array needs only the id and the note, so ["m1", "birthday"] reads as a mark with no approval
// and nothing free per unit.
Result<StoredStaffMark> read_mark(const json::Value& v) {
  TRY(f, Fields::open(v, kMark, 2, "struct StoredStaffMark"));
  StoredStaffMark m;
  TRY(id, f.text("id"));
  TRY(note, f.text("note"));
  // Null is what to_json writes for a mark without an approval, so it has to read back as none.
  if (const json::Value* a = f.get("approval"); a != nullptr && !a->is_null()) {
    TRY(ap, ApprovalView::read(*a));
    m.approval = std::move(ap);
  }
  TRY(free, f.integer_or("free_per_unit_minor", 0));
  m.id = std::move(id);
  m.note = std::move(note);
  m.free_per_unit_minor = free;
  return m;
}

// An empty list is written as [], so the member is present on every line and pick.
void add_addons(json::Value& obj, const std::vector<StoredAddon>& addons) {
  json::Value arr = json::Value::array();
  for (const auto& a : addons) {
    json::Value o = json::Value::object();
    o.add("addon_item_id", a.addon_item_id);
    o.add("name", a.name);
    o.add("price_modifier_minor", a.price_modifier_minor);
    o.add("qty", a.qty);
    arr.push(std::move(o));
  }
  obj.add("addons", std::move(arr));
}

void add_optionals(json::Value& obj, const std::vector<StoredOptional>& optionals) {
  json::Value arr = json::Value::array();
  for (const auto& o : optionals) {
    json::Value x = json::Value::object();
    x.add("optional_field_id", o.optional_field_id);
    x.add("name", o.name);
    x.add("price_minor", o.price_minor);
    arr.push(std::move(x));
  }
  obj.add("optionals", std::move(arr));
}

// Members go in the order of kPickNames. Empty size and notes are written as null, not left out.
json::Value pick_json(const StoredPick& p) {
  json::Value o = json::Value::object();
  o.add("slot_id", p.slot_id);
  o.add("slot_name", p.slot_name);
  o.add("item_id", p.item_id);
  o.add("name", p.name);
  o.add("size_label", opt_value(p.size_label));
  o.add("qty", p.qty);
  o.add("unit_price_minor", p.unit_price_minor);
  o.add("share_minor", p.share_minor);
  o.add("surcharge_minor", p.surcharge_minor);
  add_addons(o, p.addons);
  add_optionals(o, p.optionals);
  o.add("notes", opt_value(p.notes));
  return o;
}

// The first four names are the required ones, which is why StoredLine::read accepts arrays of four
// items or more. Moving a name changes what existing arrays mean; a new optional one belongs at
// the end.
constexpr std::string_view kLine[] = {"item_id",  "name",        "unit_price_minor", "qty",
                                      "size_label", "addons",    "optionals",        "notes",
                                      "staff_drink", "combo",    "deal_cut",         "deal_name"};
// The four required names come first here too, followed by the three optional numbers.
constexpr std::string_view kApproval[] = {"id",          "capability",  "approver_id", "approver_name",
                                          "amount_minor", "value_minor", "percent_bps"};
constexpr std::string_view kMeta[] = {"name",       "draft_id", "booking_id", "table_label",
                                      "guest_name", "started_at", "covers",   "customer_id"};
constexpr std::string_view kOwner[] = {"user_id", "name", "approval"};
constexpr std::string_view kManual[] = {"kind", "amount_minor", "percent_bps"};
constexpr std::string_view kApp[] = {"id", "deal_id", "name", "times", "discount", "lines"};
constexpr std::string_view kAppLine[] = {"key", "units", "discount"};

}  // namespace

// Uses the parser's default options, while the payment method cache switches off the refusal of
// repeated members. The parser's error is turned into a CoreError so that callers handle one kind.
Result<json::Value> parse_strict(std::string_view text) {
  auto r = json::parse(text);
  if (!r) return fail(r.error().to_string());
  return std::move(r.value());
}

// Takes an object only, so an approval nested in a positional owner or line must still be an
// object. The three numbers may be absent or null, and nothing here requires one of them to be
// set.
Result<ApprovalView> ApprovalView::read(const json::Value& v) {
  if (!v.is_object()) return fail("invalid type, expected struct ApprovalView");
  TRY(f, Fields::open(v, kApproval, 4, "struct ApprovalView"));
  ApprovalView a;
  TRY(id, f.text("id"));
  TRY(cap, f.text("capability"));
  TRY(aid, f.text("approver_id"));
  TRY(aname, f.text("approver_name"));
  TRY(amount, f.opt_integer("amount_minor"));
  TRY(value, f.opt_integer("value_minor"));
  TRY(pct, f.opt_integer("percent_bps"));
  a.id = std::move(id);
  a.capability = std::move(cap);
  a.approver_id = std::move(aid);
  a.approver_name = std::move(aname);
  a.amount_minor = amount;
  a.value_minor = value;
  a.percent_bps = pct;
  return a;
}

// Writes all seven fields, with null for an unset number, so that read gives the same approval
// back.
json::Value ApprovalView::to_json() const {
  json::Value o = json::Value::object();
  o.add("id", id);
  o.add("capability", capability);
  o.add("approver_id", approver_id);
  o.add("approver_name", approver_name);
  o.add("amount_minor", opt_value(amount_minor));
  o.add("value_minor", opt_value(value_minor));
  o.add("percent_bps", opt_value(percent_bps));
  return o;
}

namespace approvals {
// Differs from to_json in two ways: the approver's name is left out, and the members are added in
// alphabetical order. Keep a new member in its sorted place.
json::Value approval_wire(const ApprovalView& a) {
  json::Value o = json::Value::object();
  o.add("amount_minor", opt_value(a.amount_minor));
  o.add("approver_id", a.approver_id);
  o.add("capability", a.capability);
  o.add("id", a.id);
  o.add("percent_bps", opt_value(a.percent_bps));
  o.add("value_minor", opt_value(a.value_minor));
  return o;
}

// Without an approval, or with a body that isn't an object, the body comes back as it was, its
// keys unsorted. Otherwise an approval already in the body is replaced.
json::Value with_approval(json::Value body, std::optional<json::Value> approval) {
  if (!approval || !body.is_object()) return body;
  if (json::Value* m = body.find("approval")) {
    *m = std::move(*approval);
  } else {
    body.add("approval", std::move(*approval));
  }
  // Sorting makes the result independent of whether the member was replaced in place or added at
  // the end.
  return json::sorted_keys(body);
}
}  // namespace approvals

// Accepts an object or an array of four to twelve items. ["i1", "Tea", 300, 2] is a line of two at
// 300 each, with no size, addons, optionals, notes, mark or combo, and a deal cut of 0. Fields are
// checked in the order below, so the first bad one decides the error.
Result<StoredLine> StoredLine::read(const json::Value& v) {
  TRY(f, Fields::open(v, kLine, 4, "struct StoredLine"));
  StoredLine l;
  TRY(item, f.text("item_id"));
  TRY(name, f.text("name"));
  TRY(unit, f.integer("unit_price_minor"));
  TRY(qty, f.integer("qty"));
  TRY(size, f.opt_text("size_label"));
  TRY(addons, f.list<StoredAddon>("addons", false, read_addon));
  TRY(optionals, f.list<StoredOptional>("optionals", false, read_optional));
  TRY(notes, f.opt_text("notes"));
  // Absent and null both mean no mark; anything else must read as one, or the whole line fails.
  if (const json::Value* m = f.get("staff_drink"); m != nullptr && !m->is_null()) {
    TRY(mark, read_mark(*m));
    l.staff_drink = std::move(mark);
  }
  if (const json::Value* c = f.get("combo"); c != nullptr && !c->is_null()) {
    TRY(combo, read_combo(*c));
    l.combo = std::move(combo);
  }
  // An absent cut reads as 0, which pairs with to_json leaving a zero out.
  TRY(cut, f.integer_or("deal_cut", 0));
  TRY(deal_name, f.opt_text("deal_name"));
  l.item_id = std::move(item);
  l.name = std::move(name);
  l.unit_price_minor = unit;
  l.qty = qty;
  l.size_label = std::move(size);
  l.addons = std::move(addons);
  l.optionals = std::move(optionals);
  l.notes = std::move(notes);
  l.deal_cut = cut;
  l.deal_name = std::move(deal_name);
  return l;
}

// Two conventions meet here. Size and notes are written as null when empty, while the mark, combo,
// deal cut and deal name are left out altogether. StoredLine::read takes both forms, so a written
// line reads back with the same values.
json::Value StoredLine::to_json() const {
  json::Value o = json::Value::object();
  o.add("item_id", item_id);
  o.add("name", name);
  o.add("unit_price_minor", unit_price_minor);
  o.add("qty", qty);
  o.add("size_label", opt_value(size_label));
  add_addons(o, addons);
  add_optionals(o, optionals);
  o.add("notes", opt_value(notes));
  if (staff_drink) {
    json::Value m = json::Value::object();
    m.add("id", staff_drink->id);
    m.add("note", staff_drink->note);
    // Inside a mark the approval is written even when there is none, as null.
    m.add("approval", staff_drink->approval ? staff_drink->approval->to_json() : json::Value());
    m.add("free_per_unit_minor", staff_drink->free_per_unit_minor);
    o.add("staff_drink", std::move(m));
  }
  if (combo) {
    json::Value c = json::Value::object();
    json::Value picks = json::Value::array();
    for (const auto& p : combo->picks) picks.push(pick_json(p));
    c.add("picks", std::move(picks));
    o.add("combo", std::move(c));
  }
  // The test is for zero only, so a negative cut would be written too.
  if (deal_cut != 0) o.add("deal_cut", deal_cut);
  if (deal_name) o.add("deal_name", *deal_name);
  return o;
}

// One bad line fails the whole list, unlike the payment method cache, where a bad element is just
// dropped. No line can vanish from a cart unnoticed.
Result<std::vector<StoredLine>> read_lines(const json::Value& array) {
  if (!array.is_array()) return fail("invalid type, expected a sequence");
  std::vector<StoredLine> out;
  out.reserve(array.items().size());
  for (const auto& e : array.items()) {
    auto l = StoredLine::read(e);
    if (!l) return l.error();
    out.push_back(std::move(*l));
  }
  return out;
}

Result<std::vector<StoredLine>> read_lines_text(std::string_view text) {
  TRY(v, parse_strict(text));
  return read_lines(v);
}

// Builds the array text directly, one line at a time, with members in to_json's order. No lines
// give "[]".
std::string write_lines(const std::vector<StoredLine>& lines) {
  std::string out = "[";
  for (size_t n = 0; n < lines.size(); ++n) {
    if (n != 0) out += ',';
    json::write_to(out, lines[n].to_json());
  }
  out += ']';
  return out;
}

// Holds the same lines as write_lines, but as a value and with sorted keys, so the text of the two
// can differ in member order.
json::Value lines_value(const std::vector<StoredLine>& lines) {
  json::Value arr = json::Value::array();
  for (const auto& l : lines) arr.push(json::sorted_keys(l.to_json()));
  return arr;
}

// No field is required, so both {} and [] read as a CartMeta with its defaults.
Result<CartMeta> CartMeta::read(const json::Value& v) {
  TRY(f, Fields::open(v, kMeta, 0, "struct CartMeta"));
  CartMeta m;
  // Read by hand so that an absent name leaves the default of CartMeta in place. Null is refused,
  // unlike for the optional fields below.
  if (const json::Value* n = f.get("name"); n != nullptr) {
    if (!n->is_string()) return fail("invalid type for `name`, expected a string");
    m.name = n->text();
  }
  TRY(draft, f.opt_text("draft_id"));
  TRY(booking, f.opt_text("booking_id"));
  TRY(label, f.opt_text("table_label"));
  TRY(guest, f.opt_text("guest_name"));
  TRY(started, f.opt_text("started_at"));
  TRY(covers, f.opt_integer("covers"));
  TRY(customer, f.opt_text("customer_id"));
  // Checked while still 64 bits wide, because the cast below would otherwise change the number
  // silently. 2147483647 passes and 2147483648 is an error.
  if (covers && (*covers < INT32_MIN || *covers > INT32_MAX)) return fail("invalid value for `covers`");
  m.draft_id = std::move(draft);
  m.booking_id = std::move(booking);
  m.table_label = std::move(label);
  m.guest_name = std::move(guest);
  m.started_at = std::move(started);
  if (covers) m.covers = static_cast<int32_t>(*covers);
  m.customer_id = std::move(customer);
  return m;
}

// Every member is written, with null for the empty ones, in the order of kMeta.
json::Value CartMeta::to_json() const {
  json::Value o = json::Value::object();
  o.add("name", name);
  o.add("draft_id", opt_value(draft_id));
  o.add("booking_id", opt_value(booking_id));
  o.add("table_label", opt_value(table_label));
  o.add("guest_name", opt_value(guest_name));
  o.add("started_at", opt_value(started_at));
  o.add("covers", covers ? json::Value(static_cast<int64_t>(*covers)) : json::Value());
  o.add("customer_id", opt_value(customer_id));
  return o;
}

// Only the user id is required, so ["u1"] is an owner with an empty name and no approval.
Result<CartOwner> CartOwner::read(const json::Value& v) {
  TRY(f, Fields::open(v, kOwner, 1, "struct CartOwner"));
  CartOwner o;
  TRY(user, f.text("user_id"));
  TRY(name, f.text_or("name", ""));
  if (const json::Value* a = f.get("approval"); a != nullptr && !a->is_null()) {
    TRY(ap, ApprovalView::read(*a));
    o.approval = std::move(ap);
  }
  o.user_id = std::move(user);
  o.name = std::move(name);
  return o;
}

json::Value CartOwner::to_json() const {
  json::Value o = json::Value::object();
  o.add("user_id", user_id);
  o.add("name", name);
  o.add("approval", approval ? approval->to_json() : json::Value());
  return o;
}

// Checks types only. Any text passes as the kind, and the amount and percentage may both be set or
// both be missing, so whoever uses the discount has to match them to the kind.
Result<ManualDiscount> ManualDiscount::read(const json::Value& v) {
  TRY(f, Fields::open(v, kManual, 1, "struct ManualDiscount"));
  ManualDiscount d;
  TRY(kind, f.text("kind"));
  TRY(amount, f.opt_integer("amount_minor"));
  TRY(pct, f.opt_integer("percent_bps"));
  d.kind = std::move(kind);
  d.amount_minor = amount;
  d.percent_bps = pct;
  return d;
}

// Every field of an application and of its lines is required, in object and array form alike; the
// list of lines may be empty but not absent. One bad entry fails the whole read.
Result<std::vector<StoredApp>> read_apps(const json::Value& array) {
  if (!array.is_array()) return fail("invalid type, expected a sequence");
  // Made once, ahead of the loop, and shared by the applications. It captures nothing, and the
  // TRYs inside return from the lambda, whose error then passes through Fields::list.
  std::function<Result<StoredAppLine>(const json::Value&)> read_line = [](const json::Value& v) -> Result<StoredAppLine> {
    TRY(f, Fields::open(v, kAppLine, 3, "struct StoredAppLine"));
    TRY(key, f.text("key"));
    TRY(units, f.integer("units"));
    TRY(discount, f.integer("discount"));
    return StoredAppLine{std::move(key), units, discount};
  };
  std::vector<StoredApp> out;
  for (const auto& e : array.items()) {
    TRY(f, Fields::open(e, kApp, 6, "struct StoredApp"));
    StoredApp a;
    TRY(id, f.text("id"));
    TRY(deal, f.text("deal_id"));
    TRY(name, f.text("name"));
    TRY(times, f.integer("times"));
    TRY(discount, f.integer("discount"));
    TRY(lines, f.list<StoredAppLine>("lines", true, read_line));
    a.id = std::move(id);
    a.deal_id = std::move(deal);
    a.name = std::move(name);
    a.times = times;
    a.discount = discount;
    a.lines = std::move(lines);
    out.push_back(std::move(a));
  }
  return out;
}

// Members are added in alphabetical order at both levels, which gives sorted keys without a call
// to sorted_keys. A new member has to go in its sorted place. Applications and their lines keep
// their given order.
json::Value apps_value(const std::vector<StoredApp>& apps) {
  json::Value arr = json::Value::array();
  for (const auto& a : apps) {
    json::Value o = json::Value::object();
    o.add("deal_id", a.deal_id);
    o.add("discount", a.discount);
    o.add("id", a.id);
    json::Value lines = json::Value::array();
    for (const auto& l : a.lines) {
      json::Value x = json::Value::object();
      x.add("discount", l.discount);
      x.add("key", l.key);
      x.add("units", l.units);
      lines.push(std::move(x));
    }
    o.add("lines", std::move(lines));
    o.add("name", a.name);
    o.add("times", a.times);
    arr.push(std::move(o));
  }
  return arr;
}

}  // namespace palvo::cart
