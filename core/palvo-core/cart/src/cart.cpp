/*
 * Keeps the main cart and the table carts in the key-value table, one key for each part of a cart,
 * such as its lines, meta, owner or discount. Readers turn the stored text into records; missing
 * or unreadable text reads as nothing there, so a damaged value empties that part instead of
 * blocking the till. Saving lines, meta or an owner first lists the table in
 * "cart:context_tables", from which the table carts are found again. A signature built from a
 * line's content ties kitchen notes to lines and tells which lines are equal. No lock is taken
 * here, so a caller that loads, changes and saves needs its own.
 */
#include "palvo/cart/cart.h"

#include <algorithm>

#include "palvo/domain/money.h"

namespace palvo::cart {

namespace {

using money::sat_add;
using money::sat_mul;
using money::sat_sub;

// Compares fixed characters, so the result does not depend on the C locale as that of std::isspace
// does.
bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Trims Unicode white space at both ends (ASCII, NBSP, U+1680, U+2000–U+200A,
// U+2028/9, U+202F, U+205F, U+3000, U+0085).
std::string_view trim_unicode(std::string_view s) {
  // Answers the byte length of the white-space character at the front, or 0 for none. Characters
  // beyond ASCII are matched by their UTF-8 bytes: U+2003 is E2 80 83 and gives 3.
  auto space_at_front = [](std::string_view t) -> size_t {
    if (t.empty()) return 0;
    const auto c0 = static_cast<unsigned char>(t[0]);
    if (is_space(c0)) return 1;
    if (c0 == 0xC2 && t.size() >= 2 && (static_cast<unsigned char>(t[1]) == 0x85 || static_cast<unsigned char>(t[1]) == 0xA0)) return 2;
    if (t.size() >= 3) {
      const auto c1 = static_cast<unsigned char>(t[1]);
      const auto c2 = static_cast<unsigned char>(t[2]);
      if (c0 == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;
      if (c0 == 0xE2 && c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) return 3;
      if (c0 == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;
      if (c0 == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;
    }
    return 0;
  };
  // The same measure taken from the end. C2 and E1 to E3 are lead bytes in UTF-8, so in valid text
  // a match here is a whole character and not the tail of another one.
  auto space_at_back = [](std::string_view t) -> size_t {
    if (t.empty()) return 0;
    const auto last = static_cast<unsigned char>(t.back());
    if (is_space(last)) return 1;
    if (t.size() >= 2 && static_cast<unsigned char>(t[t.size() - 2]) == 0xC2 && (last == 0x85 || last == 0xA0)) return 2;
    if (t.size() >= 3) {
      const auto c0 = static_cast<unsigned char>(t[t.size() - 3]);
      const auto c1 = static_cast<unsigned char>(t[t.size() - 2]);
      if (c0 == 0xE1 && c1 == 0x9A && last == 0x80) return 3;
      if (c0 == 0xE2 && c1 == 0x80 && ((last >= 0x80 && last <= 0x8A) || last == 0xA8 || last == 0xA9 || last == 0xAF)) return 3;
      if (c0 == 0xE2 && c1 == 0x81 && last == 0x9F) return 3;
      if (c0 == 0xE3 && c1 == 0x80 && last == 0x80) return 3;
    }
    return 0;
  };
  // One character goes per round. Text of white space alone shrinks to empty, where both helpers
  // answer 0 and the loops end. The result still points into the caller's text.
  for (size_t n; (n = space_at_front(s)) != 0;) s.remove_prefix(n);
  for (size_t n; (n = space_at_back(s)) != 0;) s.remove_suffix(n);
  return s;
}

// Two levels of answer: the outer error is a store failure, the inner none means that nothing is
// stored under the key.
Result<std::optional<std::string>> get(store::Store& st, Table table, std::string_view base) {
  return st.kv_get(key_for(table, base));
}

Status put(store::Store& st, Table table, std::string_view base, std::string_view value) {
  return st.kv_put(key_for(table, base), value);
}

// An empty table name counts as the main cart, so it adds no suffix to a key and is not tracked.
bool has_table(Table table) { return table && !table->empty(); }

std::vector<ItemAddonView> addon_views(const std::vector<StoredAddon>& addons) {
  std::vector<ItemAddonView> out;
  out.reserve(addons.size());
  for (const auto& a : addons) out.push_back({a.addon_item_id, a.name, a.qty, a.price_modifier_minor});
  return out;
}

// Sorted, so the order in which add-ons were tapped does not matter: b once and a twice give
// "a:2,b:1". Repeated entries are not summed: "a:1,a:1" stays different from "a:2".
std::string joined_addons(const std::vector<StoredAddon>& addons) {
  std::vector<std::string> pieces;
  pieces.reserve(addons.size());
  for (const auto& a : addons) pieces.push_back(a.addon_item_id + ":" + std::to_string(a.qty));
  std::stable_sort(pieces.begin(), pieces.end());
  std::string out;
  for (size_t n = 0; n < pieces.size(); ++n) {
    if (n != 0) out += ',';
    out += pieces[n];
  }
  return out;
}

std::string joined_optionals(const std::vector<StoredOptional>& optionals) {
  std::vector<std::string> pieces;
  pieces.reserve(optionals.size());
  for (const auto& o : optionals) pieces.push_back(o.optional_field_id);
  std::stable_sort(pieces.begin(), pieces.end());
  std::string out;
  for (size_t n = 0; n < pieces.size(); ++n) {
    if (n != 0) out += ',';
    out += pieces[n];
  }
  return out;
}

// Folds ASCII capitals only and ignores white space around the label, so " One_Size " matches.
bool is_one_size(const std::string& label) {
  std::string_view t = trim_unicode(label);
  static constexpr std::string_view kOne = "one_size";
  if (t.size() != kOne.size()) return false;
  for (size_t n = 0; n < t.size(); ++n) {
    char ch = t[n];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != kOne[n]) return false;
  }
  return true;
}

}  // namespace

// The main cart uses the bare key; table "7" turns "cart:lines" into "cart:lines@table:7".
std::string key_for(Table table, std::string_view base) {
  std::string key(base);
  if (has_table(table)) {
    key += "@table:";
    key += *table;
  }
  return key;
}

// The list is taken whole or not at all: one element that is not text discards the names read
// before it. Only a store failure is an error.
Result<std::vector<std::string>> context_tables(store::Store& st) {
  auto v = st.kv_get("cart:context_tables");
  if (!v) return v.error();
  std::vector<std::string> out;
  if (!*v) return out;
  auto parsed = parse_strict(**v);
  if (!parsed || !parsed->is_array()) return out;
  for (const auto& e : parsed->items()) {
    if (!e.is_string()) return std::vector<std::string>{};
    out.push_back(e.text());
  }
  return out;
}

// Adds the table once and keeps the order of first use. Clearing a cart does not take its name off
// the list, so a listed table may have no lines.
Status track(store::Store& st, Table table) {
  if (!has_table(table)) return ok_status();
  auto list = context_tables(st);
  if (!list) return list.error();
  if (std::find(list->begin(), list->end(), *table) != list->end()) return ok_status();
  list->emplace_back(*table);
  json::Value arr = json::Value::array();
  for (const auto& t : *list) arr.push(json::Value(t));
  return st.kv_put("cart:context_tables", json::write(arr));
}

// The main cart comes first, as none, followed by the tracked tables in list order.
Result<std::vector<std::optional<std::string>>> contexts(store::Store& st) {
  auto list = context_tables(st);
  if (!list) return list.error();
  std::vector<std::optional<std::string>> out{std::nullopt};
  for (auto& t : *list) out.emplace_back(std::move(t));
  return out;
}

// Covers table carts only, not the main one. A store failure on one table fails the whole call,
// while a cart whose lines do not read counts as empty.
Result<std::vector<std::string>> table_contexts_with_lines(store::Store& st) {
  auto list = context_tables(st);
  if (!list) return list.error();
  std::vector<std::string> out;
  for (const auto& t : *list) {
    auto l = load(st, t);
    if (!l) return l.error();
    if (!l->empty()) out.push_back(t);
  }
  return out;
}

Result<std::vector<StoredLine>> load(store::Store& st, Table table) {
  auto v = get(st, table, "cart:lines");
  if (!v) return v.error();
  if (!*v) return std::vector<StoredLine>{};
  auto lines_read = read_lines_text(**v);
  if (!lines_read) return std::vector<StoredLine>{};
  return std::move(*lines_read);
}

Status save(store::Store& st, Table table, const std::vector<StoredLine>& ls) {
  // Tracking comes before the write: if the write then fails, the list merely names a table
  // without new lines. The other way round, lines could be stored that no walk over the contexts
  // finds.
  if (auto t = track(st, table); !t) return t;
  return put(st, table, "cart:lines", write_lines(ls));
}

Result<CartMeta> meta(store::Store& st, Table table) {
  auto v = get(st, table, "cart:meta");
  if (!v) return v.error();
  if (!*v) return CartMeta{};
  auto parsed = parse_strict(**v);
  if (!parsed) return CartMeta{};
  auto m = CartMeta::read(*parsed);
  return m ? std::move(*m) : CartMeta{};
}

Status set_meta(store::Store& st, Table table, const CartMeta& m) {
  if (auto t = track(st, table); !t) return t;
  return put(st, table, "cart:meta", json::write(m.to_json()));
}

// White space alone counts as no note; any other text is returned just as stored, without
// trimming.
Result<std::optional<std::string>> note(store::Store& st, Table table) {
  auto v = get(st, table, "cart:note");
  if (!v) return v.error();
  if (!*v || trim_unicode(**v).empty()) return std::optional<std::string>{};
  return std::optional<std::string>(**v);
}

// None is stored as empty text, which note() reads back as no note. Unlike save(), this does not
// track the table.
Status set_note(store::Store& st, Table table, std::optional<std::string_view> text) {
  return put(st, table, "cart:note", text ? trim_unicode(*text) : std::string_view());
}

Result<std::optional<CartOwner>> owner(store::Store& st, Table table) {
  auto v = get(st, table, "cart:owner");
  if (!v) return v.error();
  if (!*v) return std::optional<CartOwner>{};
  auto parsed = parse_strict(**v);
  if (!parsed) return std::optional<CartOwner>{};
  auto o = CartOwner::read(*parsed);
  // An owner without a user id counts as no owner, just like the empty text set_owner() writes for
  // none.
  if (!o || o->user_id.empty()) return std::optional<CartOwner>{};
  return std::optional<CartOwner>(std::move(*o));
}

Status set_owner(store::Store& st, Table table, const std::optional<CartOwner>& o) {
  if (auto t = track(st, table); !t) return t;
  return put(st, table, "cart:owner", o ? json::write(o->to_json()) : std::string());
}

// A store failure looks the same as no draft here, so none does not prove that the cart holds no
// draft.
std::optional<std::string> draft_in_hand(store::Store& st, Table table) {
  auto m = meta(st, table);
  if (!m || !m->draft_id || m->draft_id->empty()) return std::nullopt;
  return m->draft_id;
}

Status clear_discount(store::Store& st, Table table) {
  for (const char* base : {"cart:discount_manual", "cart:discount_approval", "cart:discount"}) {
    if (auto r = put(st, table, base, ""); !r) return r;
  }
  return ok_status();
}

// Each part is overwritten with its empty form, stopping at the first failure. The lines go last,
// so a failure on the way leaves them in the cart and the call can be repeated. Kitchen notes are
// not touched.
Status clear(store::Store& st, Table table) {
  if (auto r = clear_discount(st, table); !r) return r;
  if (auto r = put(st, table, "cart:deals", "[]"); !r) return r;
  if (auto r = set_note(st, table, std::nullopt); !r) return r;
  if (auto r = put(st, table, "cart:last_removed", "[]"); !r) return r;
  if (auto r = put(st, table, "cart:meta", "{}"); !r) return r;
  if (auto r = put(st, table, "cart:owner", ""); !r) return r;
  return save(st, table, {});
}

int64_t addon_optional_extras(const std::vector<StoredAddon>& addons, const std::vector<StoredOptional>& optionals) {
  std::vector<money::line::LineAddon> pairs;
  pairs.reserve(addons.size());
  // The pairs are positional: price first, then quantity.
  for (const auto& a : addons) pairs.push_back({a.price_modifier_minor, a.qty});
  std::vector<int64_t> extras;
  extras.reserve(optionals.size());
  for (const auto& o : optionals) extras.push_back(o.price_minor);
  return money::line::extras_per_unit(pairs, extras);
}

// A combo's total comes from its picks alone; the line's own unit price is not used.
int64_t line_total(const StoredLine& line) {
  if (line.combo) {
    int64_t total = 0;
    for (const auto& p : line.combo->picks) {
      // The share already covers the whole pick and is not multiplied by the pick's quantity;
      // surcharge and extras are per unit. With share 5000, quantity 2, surcharge 300 and extras
      // 200, the pick is 5000 + 2 × 500 = 6000, and a line of 3 combos adds 18000.
      const int64_t per_unit = sat_add(p.surcharge_minor, addon_optional_extras(p.addons, p.optionals));
      const int64_t pick = sat_add(p.share_minor, sat_mul(p.qty, per_unit));
      total = sat_add(total, sat_mul(pick, line.qty));
    }
    return total;
  }
  money::line::LineShape shape;
  shape.addons.reserve(line.addons.size());
  for (const auto& a : line.addons) shape.addons.push_back({a.price_modifier_minor, a.qty});
  for (const auto& o : line.optionals) shape.extras.push_back(o.price_minor);
  shape.quantity = line.qty;
  shape.unit_price = line.unit_price_minor;
  return money::line::line_total(shape);
}

// Says what makes two lines the same: item, size, add-ons, optional fields and notes, or a combo's
// picks in their stored order. Names, prices and the line's quantity are left out. Stored kitchen
// notes are keyed by this text, so changing its form cuts them off from their lines.
std::string base_signature(const StoredLine& line) {
  if (line.combo) {
    std::string out = "combo:" + line.item_id + "|";
    for (size_t n = 0; n < line.combo->picks.size(); ++n) {
      const auto& p = line.combo->picks[n];
      if (n != 0) out += ';';
      out += p.slot_id + ":" + p.item_id + ":" + p.size_label.value_or("") + ":" + std::to_string(p.qty) + ":" +
             joined_addons(p.addons) + ":" + joined_optionals(p.optionals) + ":" + p.notes.value_or("");
    }
    out += "|" + line.notes.value_or("");
    return out;
  }
  // A bare item is just its id. Any field that is present, even an empty note, gives the long
  // form, such as "x|large|a:2||no ice".
  if (!line.size_label && line.addons.empty() && line.optionals.empty() && !line.notes) return line.item_id;
  return line.item_id + "|" + line.size_label.value_or("") + "|" + joined_addons(line.addons) + "|" +
         joined_optionals(line.optionals) + "|" + line.notes.value_or("");
}

// The mark's id keeps a staff drink apart from the same item sold normally, and from drinks under
// other marks.
std::string signature(const StoredLine& line) {
  if (line.staff_drink) return base_signature(line) + "|staff:" + line.staff_drink->id;
  return base_signature(line);
}

std::vector<CartLineView> view(const std::vector<StoredLine>& stored) {
  std::vector<CartLineView> out;
  out.reserve(stored.size());
  for (const auto& l : stored) {
    CartLineView v;
    v.signature = signature(l);
    v.item_id = l.item_id;
    v.name = l.name;
    v.unit_price_minor = l.unit_price_minor;
    v.qty = l.qty;
    v.size_label = l.size_label;
    v.notes = l.notes;
    v.addons = addon_views(l.addons);
    v.optionals = l.optionals;
    v.total_minor = line_total(l);
    if (l.staff_drink) {
      // The pool covers quantity times the free amount per unit, but no more than the line's
      // total. For 2 drinks at 3000 free each, a total of 7000 leaves 1000 to pay, and a total of
      // 5000 leaves 0.
      const int64_t product = sat_mul(std::max<int64_t>(l.qty, 0), std::max<int64_t>(l.staff_drink->free_per_unit_minor, 0));
      const int64_t covered = product < 0 ? 0 : std::min(product, std::max<int64_t>(v.total_minor, 0));
      v.staff = CartStaffView{l.staff_drink->id, l.staff_drink->note, covered, sat_sub(v.total_minor, covered)};
    }
    if (l.combo) {
      v.kind = "combo";
      for (const auto& p : l.combo->picks) {
        CartPartView part;
        part.slot_id = p.slot_id;
        part.slot_name = p.slot_name;
        part.item_id = p.item_id;
        part.name = p.name;
        // A pick's one-size label is hidden from the view only; the signature above still contains
        // it.
        if (p.size_label && !is_one_size(*p.size_label)) part.size_label = p.size_label;
        part.qty = p.qty;
        part.unit_price_minor = p.unit_price_minor;
        part.share_minor = p.share_minor;
        part.surcharge_minor = p.surcharge_minor;
        part.addons = addon_views(p.addons);
        part.optionals = p.optionals;
        part.notes = p.notes;
        v.parts.push_back(std::move(part));
      }
    } else {
      v.kind = "item";
    }
    // Combos and staff drinks show no deal cut. For other lines the cut is held between 0 and the
    // line's total, and the deal's name appears only beside a cut that is not 0.
    if (!l.combo && !l.staff_drink) {
      v.deal_cut_minor = l.deal_cut < 0 ? 0 : std::min(l.deal_cut, std::max<int64_t>(v.total_minor, 0));
      if (v.deal_cut_minor != 0) v.deal_name = l.deal_name;
    }
    out.push_back(std::move(v));
  }
  return out;
}

Result<std::map<std::string, std::string>> kitchen_notes_map(store::Store& st, Table table) {
  auto v = get(st, table, "cart:kitchen_notes");
  if (!v) return v.error();
  std::map<std::string, std::string> out;
  if (!*v) return out;
  json::ParseOptions opts;
  opts.reject_duplicate_keys = false;  // a repeated signature keeps its last note
  auto parsed = json::parse(**v, opts);
  if (!parsed || !parsed.value().is_object()) return out;
  for (const auto& [k, val] : parsed.value().members()) {
    // One value that is not text discards all the notes, not just its own.
    if (!val.is_string()) return std::map<std::string, std::string>{};
    out[k] = val.text();
  }
  return out;
}

// A note finds its line only by an exact signature, so a line whose add-ons or size change no
// longer shows the note stored under its earlier signature.
Result<std::vector<CartLineView>> lines(store::Store& st, Table table) {
  auto l = load(st, table);
  if (!l) return l.error();
  auto views = view(*l);
  auto notes = kitchen_notes_map(st, table);
  if (!notes) return notes.error();
  for (auto& v : views) {
    if (auto it = notes->find(v.signature); it != notes->end()) v.kitchen_note = it->second;
  }
  return views;
}

Result<std::vector<std::pair<std::string, StaffMarkDrop>>> strip_staff_marks(store::Store& st, Table table) {
  auto l = load(st, table);
  if (!l) return l.error();
  std::vector<std::pair<std::string, StaffMarkDrop>> dropped;
  for (auto& line : *l) {
    if (line.staff_drink) {
      line.staff_drink.reset();
      dropped.emplace_back(line.name, StaffMarkDrop::Table);
    }
  }
  // Without a mark nothing is written, and the stored text stays as it was.
  if (dropped.empty()) return dropped;
  // A line that has lost its mark may now equal another one. Such lines become one, since a
  // signature should name a single line: a marked line of 1 and a plain line of 2 give a line of
  // 3. The first keeps its place, name and price.
  std::vector<StoredLine> merged;
  std::vector<std::string> sigs;
  for (auto& line : *l) {
    const std::string sig = signature(line);
    auto it = std::find(sigs.begin(), sigs.end(), sig);
    if (it != sigs.end()) {
      auto& into = merged[static_cast<size_t>(it - sigs.begin())];
      into.qty = sat_add(into.qty, line.qty);
    } else {
      sigs.push_back(sig);
      merged.push_back(std::move(line));
    }
  }
  if (auto r = save(st, table, merged); !r) return r.error();
  return dropped;
}

// Answers quantity and amount. A payload without readable lines gives 0 and 0, the same as an
// empty list; deals and discounts are not taken off the amount.
std::pair<int64_t, int64_t> payload_counts(const json::Value& payload) {
  const json::Value* ls = payload.is_object() ? payload.find("lines") : nullptr;
  if (ls == nullptr) return {0, 0};
  auto read = read_lines(*ls);
  if (!read) return {0, 0};
  int64_t qty = 0;
  int64_t amount = 0;
  for (const auto& l : *read) {
    qty = sat_add(qty, l.qty);
    amount = sat_add(amount, line_total(l));
  }
  return {qty, amount};
}

Result<std::optional<std::string>> discount_id(store::Store& st, Table table) {
  auto v = get(st, table, "cart:discount");
  if (!v) return v.error();
  // The text "null" counts as no discount, as does the empty text clear_discount() writes.
  if (!*v || (*v)->empty() || **v == "null") return std::optional<std::string>{};
  return *v;
}

// A discount that does not parse or lacks a required member reads as none, so the cart goes on
// without it.
Result<std::optional<ManualDiscount>> manual_discount(store::Store& st, Table table) {
  auto v = get(st, table, "cart:discount_manual");
  if (!v) return v.error();
  if (!*v || (*v)->empty()) return std::optional<ManualDiscount>{};
  auto parsed = parse_strict(**v);
  if (!parsed) return std::optional<ManualDiscount>{};
  auto d = ManualDiscount::read(*parsed);
  if (!d) return std::optional<ManualDiscount>{};
  return std::optional<ManualDiscount>(std::move(*d));
}

Result<std::optional<ApprovalView>> discount_approval(store::Store& st, Table table) {
  auto v = get(st, table, "cart:discount_approval");
  if (!v) return v.error();
  if (!*v || (*v)->empty()) return std::optional<ApprovalView>{};
  auto parsed = parse_strict(**v);
  if (!parsed) return std::optional<ApprovalView>{};
  auto a = ApprovalView::read(*parsed);
  if (!a) return std::optional<ApprovalView>{};
  return std::optional<ApprovalView>(std::move(*a));
}

std::vector<std::string> drafts_in_hand(store::Store& st, const std::vector<std::optional<std::string>>& ctxs) {
  std::vector<std::string> out;
  for (const auto& c : ctxs) {
    const Table t = c ? Table(*c) : std::nullopt;
    auto l = lines(st, t);
    // A context without lines is passed over even when its meta still names a draft, and so is one
    // whose lines or kitchen notes cannot be read from the store.
    if (!l || l->empty()) continue;
    if (auto d = draft_in_hand(st, t)) out.push_back(std::move(*d));
  }
  return out;
}

namespace deals {

// Even a store failure gives the empty list here, so callers cannot tell it from a cart without
// deals.
std::vector<StoredApp> load_apps(store::Store& st, Table table) {
  auto v = get(st, table, "cart:deals");
  if (!v || !*v) return {};
  auto parsed = parse_strict(**v);
  if (!parsed) return {};
  auto apps = read_apps(*parsed);
  if (!apps) return {};
  return std::move(*apps);
}

json::Value apps_json(store::Store& st, Table table) { return apps_value(load_apps(st, table)); }

}  // namespace deals

}  // namespace palvo::cart
