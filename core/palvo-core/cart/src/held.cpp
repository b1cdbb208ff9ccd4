/*
 * Keeps this device's copy of floor sections, tables, held orders and table transfers as JSON
 * arrays in kv, and queues the outbox commands that tell of table changes. Each load runs the rows
 * through normalise against a field list; edits then change members in the loaded list and save
 * the whole array back. park_local, release_local and terminate_local move an order between held,
 * resumed and its final status. hold_cart_on_table_locked ties these together, from reading the
 * cart to clearing it, and reapply_pending_floor_ops lays queued commands over the stored tables
 * again.
 */
#include "palvo/cart/held.h"

#include "palvo/cart/floor_commands.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace palvo::held {

namespace {

// The floor's sections and tables, the held orders and the table transfers
// are this device's own mirror rows, with no typed record among the service's
// records: each is read and normalised against its field list here, and
// later edits change single members of the stored rows.
enum class Kind { Text, OptText, Int32, OptInt32, Int64, Float, Bool, Any, Hint };

// One row of a field list. It tells normalise how to check a member and what to put in its place
// when the record lacks it.
struct Field {
  std::string_view name;
  Kind kind;
  bool required = false;
  bool omit_when_absent = false;  // left out rather than written as null
  bool absent_true = false;       // a flag that holds unless the row says otherwise
};

// The order of entries in these lists carries meaning: records given as arrays are matched to
// fields by index, and normalised rows are written in this order. Inserting a field in the middle
// would shift every positional record.
constexpr Field kSection[] = {{"id", Kind::Text, true}, {"name", Kind::Text, true}, {"ordering", Kind::Int32},
                              {"canvas_w", Kind::Int32}, {"canvas_h", Kind::Int32}};
constexpr Field kTable[] = {{"id", Kind::Text, true},
                            {"section_id", Kind::OptText},
                            {"label", Kind::Text, true},
                            {"seats", Kind::Int32},
                            {"shape", Kind::Text},
                            {"status", Kind::Text},
                            {"pos_x", Kind::Float},
                            {"pos_y", Kind::Float},
                            {"width", Kind::Float},
                            {"height", Kind::Float},
                            {"rotation", Kind::Float},
                            {"is_active", Kind::Bool, false, false, true},
                            {"next_booking", Kind::Hint},
                            {"seated_at", Kind::OptText},
                            {"party_size", Kind::OptInt32}};
constexpr Field kHint[] = {{"booking_id", Kind::Text, true}, {"status", Kind::Text},   {"guest_name", Kind::Text},
                           {"party_size", Kind::Int32},        {"starts_at", Kind::Text}, {"ends_at", Kind::Text},
                           {"held_from", Kind::Text}};
// created_by and created_by_name are left out when absent, not written as null, because
// set_author_if_missing takes the mere presence of created_by as a sign that the author is known.
constexpr Field kHeld[] = {{"id", Kind::Text, true},
                           {"branch_id", Kind::Text, true},
                           {"table_id", Kind::OptText},
                           {"table_label", Kind::OptText},
                           {"name", Kind::Text},
                           {"cart", Kind::Any},
                           {"status", Kind::Text, true},
                           {"device_id", Kind::OptText},
                           {"claimed_by_device", Kind::OptText},
                           {"revision", Kind::Int64},
                           {"created_at", Kind::Text},
                           {"updated_at", Kind::Text},
                           {"created_by", Kind::OptText, false, true},
                           {"created_by_name", Kind::OptText, false, true}};
constexpr Field kTransfer[] = {{"id", Kind::Text, true},          {"branch_id", Kind::Text, true},
                               {"occupant_kind", Kind::Text, true}, {"occupant_id", Kind::Text, true},
                               {"occupant_label", Kind::OptText},  {"from_table_id", Kind::OptText},
                               {"target_section_id", Kind::OptText}, {"target_table_id", Kind::OptText},
                               {"note", Kind::OptText},            {"status", Kind::Text, true},
                               {"created_at", Kind::Text},         {"updated_at", Kind::Text}};

CoreError fail(std::string msg) { return CoreError::json(msg); }

// Declared ahead because the two functions call each other: read_field hands a booking hint back
// to normalise with its own field list.
Result<json::Value> normalise(const json::Value& v, std::span<const Field> fields, std::string_view what);

// Gives the stored form of one member, where a null pointer means the record lacks it. An explicit
// null is accepted for the optional kinds, hints and Any; for Text, Int32, Int64, Float and Bool
// it is a type error.
Result<json::Value> read_field(const Field& f, const json::Value* v) {
  auto wrong = [&] { return fail("invalid type for `" + std::string(f.name) + "`"); };
  switch (f.kind) {
    case Kind::Text:
      if (v == nullptr) return json::Value("");
      if (!v->is_string()) return wrong();
      return *v;
    case Kind::OptText:
      if (v == nullptr || v->is_null()) return json::Value();
      if (!v->is_string()) return wrong();
      return *v;
    case Kind::Int32:
    case Kind::OptInt32: {
      if (v == nullptr || (f.kind == Kind::OptInt32 && v->is_null())) {
        return f.kind == Kind::Int32 ? json::Value(0) : json::Value();
      }
      auto n = v->as_i64();
      // Being an integer is not enough, since it must also fit 32 bits: 2147483647 passes and
      // 2147483648 is refused.
      if (!v->is_integer() || !n || *n < INT32_MIN || *n > INT32_MAX) return wrong();
      return json::Value(*n);
    }
    case Kind::Int64: {
      if (v == nullptr) return json::Value(0);
      if (!v->is_integer() || !v->as_i64()) return wrong();
      return json::Value(*v->as_i64());
    }
    case Kind::Float: {
      // Held as a double whatever form the row gave it in, so that 4, 4.0
      // and 4e0 are all stored as "4.0".
      if (v == nullptr) return json::Value(0.0);
      const auto d = v->is_number() ? v->as_double() : std::nullopt;
      if (!d) return wrong();
      return json::Value(*d);
    }
    case Kind::Bool:
      // A missing flag takes the field's own default, so a table row without is_active counts as
      // active.
      if (v == nullptr) return json::Value(f.absent_true);
      if (!v->is_bool()) return wrong();
      return *v;
    case Kind::Any:
      // Held as read, its object members in name order as every value is written.
      return v != nullptr ? json::sorted_keys(*v) : json::Value();
    case Kind::Hint:
      if (v == nullptr || v->is_null()) return json::Value();
      return normalise(*v, kHint, "booking hint");
  }
  return wrong();
}

// Rebuilds a record from its field list, so unknown members are dropped and missing ones get
// defaults. The first bad field fails the whole record.
Result<json::Value> normalise(const json::Value& v, std::span<const Field> fields, std::string_view what) {
  if (v.is_array()) {
    // A record given by position, its members in declaration order; the
    // fields after the last one given take their defaults.
    if (v.items().size() > fields.size()) {
      return fail("invalid length " + std::to_string(v.items().size()) + ", expected " + std::string(what));
    }
    json::Value named = json::Value::object();
    // Positions become names before the normal path runs: ["s1", "Main"] read as a section gives
    // id "s1" and name "Main", with ordering, canvas_w and canvas_h set to 0.
    for (size_t n = 0; n < v.items().size(); ++n) named.add(std::string(fields[n].name), v.items()[n]);
    return normalise(named, fields, what);
  }
  if (!v.is_object()) return fail("invalid type, expected " + std::string(what));
  json::Value out = json::Value::object();
  for (const Field& f : fields) {
    const json::Value* m = v.find(f.name);
    // Required only means the member must exist. A required text given as null gets past this test
    // and fails in read_field on its type.
    if (m == nullptr && f.required) return fail("missing field `" + std::string(f.name) + "`");
    if (f.omit_when_absent && (m == nullptr || m->is_null())) continue;
    auto r = read_field(f, m);
    if (!r) return r.error();
    out.add(std::string(f.name), std::move(*r));
  }
  return out;
}

// All or nothing: one row that does not normalise makes the whole list an error, so callers never
// see a partial list.
Result<std::vector<json::Value>> read_list(std::string_view text, std::span<const Field> fields, std::string_view what) {
  auto parsed = cart::parse_strict(text);
  if (!parsed) return parsed.error();
  if (!parsed->is_array()) return fail("invalid type, expected a sequence");
  std::vector<json::Value> out;
  for (const auto& e : parsed->items()) {
    auto n = normalise(e, fields, what);
    if (!n) return n.error();
    out.push_back(std::move(*n));
  }
  return out;
}

// Three outcomes to keep apart: a store failure is returned as an error, a missing key is an empty
// list, and text that does not read is an empty list too.
Result<std::vector<json::Value>> load(store::Store& st, std::string_view key, std::span<const Field> fields,
                                      std::string_view what) {
  auto v = st.kv_get(key);
  if (!v) return v.error();
  if (!*v) return std::vector<json::Value>{};
  auto list = read_list(**v, fields, what);
  if (!list) return std::vector<json::Value>{};  // the next write replaces what does not read
  return std::move(*list);
}

// Replaces the whole array under the key. A list loaded before some other save of the same key
// would undo that save, so load, change and save belong close together. Rows are not checked here;
// the next load does that, and a single bad row makes it return an empty list.
Status save(store::Store& st, std::string_view key, const std::vector<json::Value>& list) {
  json::Value arr = json::Value::array();
  for (const auto& e : list) arr.push(e);
  return st.kv_put(key, json::write(arr));
}

// An absent, null or non-text member reads as an empty string, which lets repair_keeps treat all
// of them as "no device".
std::string text_of(const json::Value& e, std::string_view key) {
  const json::Value* m = e.find(key);
  return m != nullptr && m->is_string() ? m->text() : std::string();
}

// Unlike comparing the result of text_of, this keeps an absent member apart from an empty string.
bool is_text(const json::Value& e, std::string_view key, std::string_view want) {
  const json::Value* m = e.find(key);
  return m != nullptr && m->is_string() && m->text() == want;
}

void set(json::Value& e, std::string_view key, json::Value v) {
  if (json::Value* m = e.find(key)) {
    *m = std::move(v);
  } else {
    e.add(std::string(key), std::move(v));
  }
}

// Marks a changed row: revision 4 becomes 5, and a row without a usable revision starts at 1.
// Edits that alter an order's status, table or cart call it before saving.
void bump(json::Value& e, std::string_view at) {
  const json::Value* r = e.find("revision");
  set(e, "revision", json::Value((r != nullptr ? r->as_i64().value_or(0) : 0) + 1));
  set(e, "updated_at", json::Value(std::string(at)));
}

CoreError refused(std::string detail) { return CoreError::validation("draft", std::move(detail)); }

// An empty string counts as blank, because find_first_not_of finds nothing in it either.
bool blank(std::string_view s) { return s.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos; }

}  // namespace

// Both texts are parsed before anything is written, so a bad table list leaves the stored sections
// as they were.
Status save_floor(store::Store& st, std::string_view sections_json, std::string_view tables_json) {
  auto sections = read_list(sections_json, kSection, "section");
  if (!sections) return sections.error();
  auto tables = read_list(tables_json, kTable, "table");
  if (!tables) return tables.error();
  if (auto s = save(st, "floor:sections", *sections); !s) return s;
  return save(st, "floor:tables", *tables);
}

Result<std::vector<json::Value>> load_sections(store::Store& st) { return load(st, "floor:sections", kSection, "section"); }
Result<std::vector<json::Value>> load_tables(store::Store& st) { return load(st, "floor:tables", kTable, "table"); }
Status save_tables(store::Store& st, const std::vector<json::Value>& tables) { return save(st, "floor:tables", tables); }
Result<std::vector<json::Value>> load_held(store::Store& st) { return load(st, "held:mirror", kHeld, "held order"); }
Status save_held(store::Store& st, const std::vector<json::Value>& held) { return save(st, "held:mirror", held); }
Result<std::vector<json::Value>> load_transfers(store::Store& st) {
  return load(st, "transfers:mirror", kTransfer, "transfer");
}
Status save_transfers(store::Store& st, const std::vector<json::Value>& t) { return save(st, "transfers:mirror", t); }
// Checks a single row against the same field list as the stored transfers, and gives nothing where
// load_transfers would reject the row.
std::optional<json::Value> read_transfer(const json::Value& row) {
  auto n = normalise(row, kTransfer, "transfer");
  if (!n) return std::nullopt;
  return std::move(*n);
}

std::optional<std::string> table_label(store::Store& st, std::optional<std::string_view> table_id) {
  if (!table_id) return std::nullopt;
  auto tables = load_tables(st);
  if (!tables) return std::nullopt;
  for (const auto& t : *tables) {
    if (is_text(t, "id", *table_id)) return text_of(t, "label");
  }
  return std::nullopt;
}

// An error means the mirror could not be read from the store; an empty optional inside a good
// result means no held order has this id.
Result<std::optional<json::Value>> get(store::Store& st, std::string_view id) {
  auto list = load_held(st);
  if (!list) return list.error();
  for (auto& e : *list) {
    if (is_text(e, "id", id)) return std::optional<json::Value>(std::move(e));
  }
  return std::optional<json::Value>{};
}

// Finds the first order that occupies the table. Only held and resumed orders count, since any
// other status is treated as final in this code. pass_over lets an order ignore itself.
Result<std::optional<json::Value>> held_on_table(store::Store& st, std::string_view table_id,
                                                 std::optional<std::string_view> pass_over) {
  auto list = load_held(st);
  if (!list) return list.error();
  for (auto& e : *list) {
    if (!is_text(e, "table_id", table_id)) continue;
    if (!is_text(e, "status", "held") && !is_text(e, "status", "resumed")) continue;
    if (pass_over && is_text(e, "id", *pass_over)) continue;
    return std::optional<json::Value>(std::move(e));
  }
  return std::optional<json::Value>{};
}

// Returns nothing alike for an unknown order, one without a table, and a failed read, so the
// result cannot tell these cases apart.
std::optional<std::string> draft_table(store::Store& st, std::string_view id) {
  auto e = get(st, id);
  if (!e || !*e) return std::nullopt;
  const json::Value* t = (*e)->find("table_id");
  if (t == nullptr || !t->is_string()) return std::nullopt;
  return t->text();
}

// Puts a cart into the held mirror, either by updating the order with this id or by adding a new
// one. A table that is unknown or taken by another order does not fail the call: the order is
// parked without a table and table_dropped tells the caller.
Result<Parked> park_local(store::Store& st, std::string_view id, std::string_view branch_id, std::string_view name,
                          json::Value cart_value, std::optional<std::string_view> table_id,
                          std::string_view device_id, std::string_view at) {
  auto list = load_held(st);
  if (!list) return list.error();
  Parked out;
  std::optional<std::string> table;
  if (table_id) {
    auto tables = load_tables(st);
    if (!tables) return tables.error();
    const bool known = std::any_of(tables->begin(), tables->end(), [&](const json::Value& t) { return is_text(t, "id", *table_id); });
    if (!known) {
      out.table_dropped = true;
    } else {
      // The order's own id is passed over, so parking it again on the table it already has is not
      // seen as a conflict.
      auto other = held_on_table(st, *table_id, id);
      if (!other) return other.error();
      if (*other) {
        out.table_dropped = true;
      } else {
        table = std::string(*table_id);
      }
    }
  }
  const std::optional<std::string> label = table ? table_label(st, *table) : std::nullopt;
  auto it = std::find_if(list->begin(), list->end(), [&](const json::Value& e) { return is_text(e, "id", id); });
  if (it != list->end()) {
    const std::string status = text_of(*it, "status");
    const json::Value* claim = it->find("claimed_by_device");
    // A resumed order claimed by till "B" cannot be parked from till "A". The claimant itself may,
    // and so may any till when no claim is recorded.
    if (status == "resumed" && claim != nullptr && claim->is_string() && claim->text() != device_id) {
      return refused("held order is being edited on another till");
    }
    // Reached with an order that has already ended, whose row must not come back to life through a
    // late park.
    if (status != "held" && status != "resumed") return refused("held order is already " + status);
    set(*it, "name", json::Value(std::string(name)));
    set(*it, "cart", std::move(cart_value));
    set(*it, "table_id", table ? json::Value(*table) : json::Value());
    set(*it, "table_label", label ? json::Value(*label) : json::Value());
    set(*it, "status", json::Value("held"));
    set(*it, "claimed_by_device", json::Value());
    set(*it, "device_id", json::Value(std::string(device_id)));
    bump(*it, at);
    // Copied after bump so that the caller sees the same revision and time as the saved row.
    out.entry = *it;
  } else {
    // A new order starts at revision 1 with both times set to the same moment. created_by is left
    // out here and may be filled in by set_author_if_missing afterwards.
    json::Value e = json::Value::object();
    e.add("id", std::string(id));
    e.add("branch_id", std::string(branch_id));
    e.add("table_id", table ? json::Value(*table) : json::Value());
    e.add("table_label", label ? json::Value(*label) : json::Value());
    e.add("name", std::string(name));
    e.add("cart", std::move(cart_value));
    e.add("status", "held");
    e.add("device_id", std::string(device_id));
    e.add("claimed_by_device", json::Value());
    e.add("revision", json::Value(int64_t{1}));
    e.add("created_at", std::string(at));
    e.add("updated_at", std::string(at));
    // The list takes its copy first, because the move on the next line empties e.
    list->push_back(e);
    out.entry = std::move(e);
  }
  if (table) {
    // This rewrites the tables array, not the held mirror, so the list loaded at the top is still
    // current when it is saved below.
    if (auto s = set_table_state_local(st, *table, "seated", at); !s) return s.error();
  }
  if (auto s = save_held(st, *list); !s) return s.error();
  return out;
}

// Ends an order with the given status, gives its table back and cancels transfers waiting on it.
// Repeating the call does no harm: an unknown id or an order already in that status returns
// success with nothing changed.
Status terminate_local(store::Store& st, std::string_view id, std::string_view final_status,
                       std::optional<std::string_view> device_id, std::string_view at) {
  auto list = load_held(st);
  if (!list) return list.error();
  auto it = std::find_if(list->begin(), list->end(), [&](const json::Value& e) { return is_text(e, "id", id); });
  if (it == list->end()) return ok_status();
  const std::string status = text_of(*it, "status");
  if (status == final_status) return ok_status();
  const json::Value* claim = it->find("claimed_by_device");
  // Only a discard is held back by another till's claim, and a caller without a device id is
  // refused whenever there is a claim. Completing goes through whoever holds the order.
  if (status == "resumed" && final_status == "discarded" && claim != nullptr && claim->is_string() &&
      (!device_id || claim->text() != *device_id)) {
    return refused("held order is being edited on another till");
  }
  if (status != "held" && status != "resumed") return refused("held order is already " + status);
  const json::Value* t = it->find("table_id");
  // Read now because table_id is set to null just below, and the table's state must still be
  // changed after the save.
  const std::optional<std::string> table = t != nullptr && t->is_string() ? std::optional(t->text()) : std::nullopt;
  set(*it, "status", json::Value(std::string(final_status)));
  set(*it, "table_id", json::Value());
  set(*it, "table_label", json::Value());
  set(*it, "claimed_by_device", json::Value());
  bump(*it, at);
  if (auto s = save_held(st, *list); !s) return s;
  if (table) {
    // A completed order leaves its table "dirty", while any other ending, such as "discarded",
    // leaves it "free".
    if (auto s = set_table_state_local(st, *table, final_status == "completed" ? "dirty" : "free", at); !s) return s;
  }
  auto transfers = load_transfers(st);
  if (!transfers) return transfers.error();
  bool changed = false;
  for (auto& tr : *transfers) {
    // Only transfers still waiting, and whose occupant is this held order, are cancelled. The kind
    // is compared as well as the id, so an occupant of another kind with an equal id is left
    // alone.
    if (is_text(tr, "status", "waiting") && is_text(tr, "occupant_kind", "held_order") && is_text(tr, "occupant_id", id)) {
      set(tr, "status", json::Value("cancelled"));
      set(tr, "updated_at", json::Value(std::string(at)));
      changed = true;
    }
  }
  if (changed) return save_transfers(st, *transfers);
  return ok_status();
}

// The first author stays: a row that already has created_by is not touched, and an empty author_id
// changes nothing. The revision is not raised, so adding an author does not look like an edit of
// the order.
Status set_author_if_missing(store::Store& st, std::string_view id, std::string_view author_id,
                             std::string_view author_name) {
  if (author_id.empty()) return ok_status();
  auto list = load_held(st);
  if (!list) return list.error();
  auto it = std::find_if(list->begin(), list->end(), [&](const json::Value& e) { return is_text(e, "id", id); });
  if (it == list->end() || it->find("created_by") != nullptr) return ok_status();
  it->add("created_by", std::string(author_id));
  // A blank name is left out altogether, leaving an author id without a name.
  if (!blank(author_name)) it->add("created_by_name", std::string(author_name));
  return save_held(st, *list);
}

// Changes the stored status of one table together with the members that depend on it. A table that
// is not on the stored floor is ignored with success.
Status set_table_state_local(store::Store& st, std::string_view table_id, std::optional<std::string_view> status,
                             std::optional<std::string_view> at) {
  auto tables = load_tables(st);
  if (!tables) return tables.error();
  auto it = std::find_if(tables->begin(), tables->end(), [&](const json::Value& t) { return is_text(t, "id", table_id); });
  if (it == tables->end()) return ok_status();
  // Any status other than "seated" ends the sitting, so its start time and party size go with it.
  if (status && *status != "seated") {
    set(*it, "seated_at", json::Value());
    set(*it, "party_size", json::Value());
  }
  if (status && *status == "seated") {
    const json::Value* since = it->find("seated_at");
    // Seating a table that is already seated keeps its first time: seated at 18:00 and applied
    // again at 18:20, it stays 18:00. The test reads the old status, so it has to run before the
    // new status is written below.
    const bool keep = is_text(*it, "status", "seated") && since != nullptr && since->is_string();
    if (!keep) set(*it, "seated_at", at ? json::Value(std::string(*at)) : json::Value());
  }
  if (status) set(*it, "status", json::Value(std::string(*status)));
  return save_tables(st, *tables);
}

Status set_booking_status_local(store::Store& st, std::string_view booking_id, std::string_view status) {
  auto tables = load_tables(st);
  if (!tables) return tables.error();
  for (auto& t : *tables) {
    json::Value* hint = t.find("next_booking");
    if (hint == nullptr || !hint->is_object() || !is_text(*hint, "booking_id", booking_id)) continue;
    // A booking that is seated or confirmed stays as the table's hint with its new status. Any
    // other status, "no_show" for example, removes the hint. The loop does not stop at the first
    // match, so every table naming the booking is updated.
    if (status == "seated" || status == "confirmed") {
      set(*hint, "status", json::Value(std::string(status)));
    } else {
      *hint = json::Value();
    }
  }
  return save_tables(st, *tables);
}

// Tells whether a row counts as this device's concern. Ended orders and rows with no device are
// kept; a row resumed by another till is not. For device "A", an unclaimed held row from "B" gives
// false, while one from "B" that "A" has resumed gives true.
bool repair_keeps(const json::Value& e, std::string_view device_id) {
  const std::string status = text_of(e, "status");
  if (status != "held" && status != "resumed") return true;
  const std::string claim = text_of(e, "claimed_by_device");
  if (status == "resumed" && !claim.empty() && claim != device_id) return false;
  const std::string device = text_of(e, "device_id");
  if (device.empty()) return true;
  return device == device_id || claim == device_id;
}

namespace {

std::string random_uuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) std::abort();  // no entropy: nothing is safe
  // The top two bits become 10, so the first digit of the fourth group is always 8, 9, a or b; the
  // line above fixes the first digit of the third group at 4.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

Status enqueue_held_op(store::Store& st, const Services& svc, std::string op_type, std::string key,
                       std::string payload) {
  store::NewOutboxOp op;
  // The key serves as row id and as idempotency key. It is copied here first, because it is moved
  // from two lines further down.
  op.id = key;
  op.op_type = std::move(op_type);
  op.idempotency_key = std::move(key);
  op.payload = std::move(payload);
  op.event_at = svc.corrected_now_text ? svc.corrected_now_text() : std::string();
  op.user_id = svc.user_id;
  op.clock_offset_ms = svc.clock_offset_ms;
  auto r = st.enqueue(op);
  if (!r) return r.error();
  return ok_status();
}


}  // namespace

// Queues what the other side must learn when an order changes tables. From T1 to T2 it queues a
// release of T1 and then a hold of T2; with the same table on both sides, or none at all, it
// queues nothing.
Status sync_hold_occupancy(store::Store& st, const Services& svc, std::optional<std::string_view> previous,
                           std::optional<std::string_view> next, bool bus) {
  if ((!previous && !next) || (previous && next && *previous == *next)) return ok_status();
  if (previous) {
    json::Value request = json::Value::object();
    // The flag travels in the request, and reapply_pending_floor_ops reads it back to choose
    // between "dirty" and "free".
    request.add("bus", bus);
    if (auto s = enqueue_held_op(st, svc, "release_table", "table-release:" + std::string(*previous) + ":" + random_uuid(),
                                 floor_commands::write_table_state(*previous, request));
        !s) {
      return s;
    }
  }
  if (next) {
    // The random suffix gives each hold its own id, so holding the same table a second time does
    // not collide with an earlier command.
    return enqueue_held_op(st, svc, "hold_table", "table-hold:" + std::string(*next) + ":" + random_uuid(),
                           floor_commands::write_table_state(*next, json::Value::object()));
  }
  return ok_status();
}

// Applies commands still in the queue to the stored floor, bookings first and table states after.
// Commands are taken in the order pending returns them, so for one table the last one decides: a
// release followed by a hold ends as "seated". A payload that does not read is skipped without
// stopping the rest.
void reapply_pending_floor_ops(store::Store& st, const Services& svc) {
  if (auto rows = st.pending(); rows) {
    for (const auto& r : *rows) {
      if (r.op_type != "seat_booking" && r.op_type != "no_show_booking") continue;
      auto cmd = floor_commands::read(r.op_type, r.payload);
      if (!cmd) continue;
      (void)set_booking_status_local(st, cmd->id, r.op_type == "seat_booking" ? "seated" : "no_show");
    }
  }
  auto rows = st.pending();
  if (!rows) return;
  for (const auto& r : *rows) {
    if (r.op_type != "hold_table" && r.op_type != "release_table" && r.op_type != "clear_table") continue;
    auto cmd = floor_commands::read(r.op_type, r.payload);
    if (!cmd) continue;
    // clear_table keeps this default. A release turns it into "dirty" only when its request has
    // bus set to true; a missing or non-boolean bus leaves the table "free".
    std::string status = "free";
    if (r.op_type == "hold_table") {
      status = "seated";
    } else if (r.op_type == "release_table") {
      const json::Value* req = cmd->request && cmd->request->is_object() ? &*cmd->request : nullptr;
      const json::Value* bus = req != nullptr ? req->find("bus") : nullptr;
      if (bus != nullptr && bus->is_bool() && bus->as_bool()) status = "dirty";
    }
    // The current time is passed for each command, yet a table already stored as seated keeps its
    // earlier seated_at, so applying a hold again does not restart the clock.
    const std::string at = svc.corrected_now_text ? svc.corrected_now_text() : std::string();
    (void)set_table_state_local(st, cmd->id, status, at);
  }
}

std::vector<std::string> pending_held_ids(store::Store& st) {
  std::vector<std::string> out;
  auto rows = st.pending();
  if (!rows) return out;
  for (const auto& r : *rows) {
    if (r.op_type != "create_table_transfer" && r.op_type != "cancel_table_transfer" &&
        r.op_type != "fulfill_table_transfer") {
      continue;
    }
    // The ids collected are those of transfers, taken from transfer_id. A transfer with both a
    // create and a cancel still queued appears twice.
    if (auto cmd = floor_commands::read(r.op_type, r.payload)) out.push_back(cmd->id);
  }
  return out;
}

// Falls back to the id it was given when no mapping exists or the lookup fails, so a caller always
// gets an id to use.
std::string server_ticket_id(store::Store& st, std::string_view ticket_id) {
  auto id = st.id_map_get("open_ticket", ticket_id);
  if (id && *id) return **id;
  return std::string(ticket_id);
}

// Turns the cart of a context into a held order, on a table if one is given, and returns true when
// the requested table had to be dropped. The cart is cleared as the very last step, so an error on
// the way returns before its lines are removed.
Result<bool> hold_cart_on_table_locked(store::Store& st, const Services& svc, cart::Table context, std::string_view name,
                                       std::optional<std::string_view> started_at,
                                       std::optional<std::string_view> table_id) {
  if (!svc.session_branch_id) return CoreError::unauthenticated("no session");
  auto branch = svc.session_branch_id();
  if (!branch) return branch.error();
  if (table_id) {
    // Runs before the cart is loaded, so that the lines stored in the held order are read after
    // the marks have been taken off.
    auto dropped = cart::strip_staff_marks(st, context);
    if (!dropped) return dropped.error();
    if (svc.note_staff_drops) (void)svc.note_staff_drops(*dropped);
  }
  auto lines = cart::load(st, context);
  if (!lines) return lines.error();
  auto discount = cart::discount_id(st, context);
  if (!discount) return discount.error();
  auto manual = cart::manual_discount(st, context);
  if (!manual) return manual.error();
  auto approval = cart::discount_approval(st, context);
  if (!approval) return approval.error();
  auto note = cart::note(st, context);
  if (!note) return note.error();
  // Parts that are not set are written as null instead of being left out, so the same six members
  // are present in each parked cart.
  json::Value value = json::Value::object();
  value.add("deals", cart::deals::apps_json(st, context));
  value.add("discount_approval", *approval ? (*approval)->to_json() : json::Value());
  value.add("discount_id", *discount ? json::Value(**discount) : json::Value());
  if (*manual) {
    json::Value m = json::Value::object();
    m.add("kind", (*manual)->kind);
    m.add("amount_minor", (*manual)->amount_minor ? json::Value(*(*manual)->amount_minor) : json::Value());
    m.add("percent_bps", (*manual)->percent_bps ? json::Value(*(*manual)->percent_bps) : json::Value());
    value.add("discount_manual", std::move(m));
  } else {
    value.add("discount_manual", json::Value());
  }
  value.add("lines", cart::lines_value(*lines));
  value.add("note", *note ? json::Value(**note) : json::Value());
  // Checked before the held mirror or the outbox is touched, so an empty cart leaves no order
  // behind.
  if (lines->empty()) return CoreError::validation("cart", "cart is empty");

  auto m = cart::meta(st, context);
  const cart::CartMeta meta = m ? *m : cart::CartMeta{};
  const std::string device = svc.device_id ? svc.device_id() : std::string();
  std::string id;
  if (auto draft = cart::draft_in_hand(st, context)) {
    auto found = get(st, *draft);
    // The draft's id is used again only if this device still has that order resumed. Otherwise the
    // cart gets a new id and becomes a separate order, leaving the earlier row as it is.
    if (found && *found && is_text(**found, "status", "resumed") && is_text(**found, "claimed_by_device", device)) {
      id = *draft;
    }
  }
  if (id.empty()) id = random_uuid();
  std::string at;
  // The cart's own start time comes first, then the caller's, then the clock. The chosen time
  // stamps the order and, if its table was not yet seated, the start of the sitting.
  if (meta.started_at && !meta.started_at->empty()) {
    at = *meta.started_at;
  } else if (started_at && !started_at->empty()) {
    at = std::string(*started_at);
  } else if (svc.corrected_now_text) {
    at = svc.corrected_now_text();
  }
  // Must be read before park_local, which overwrites the row's table_id; read later, the table
  // being left would never be released.
  const std::optional<std::string> previous = draft_table(st, id);
  auto parked = park_local(st, id, *branch, name, std::move(value), table_id, device, at);
  if (!parked) return parked.error();
  const cart::Author author = svc.cart_author ? svc.cart_author(context) : cart::Author{};
  if (auto s = set_author_if_missing(st, id, author.user_id, author.name); !s) return s.error();
  // Taken from the parked entry and not from the argument, because park_local may have dropped the
  // table. In that case only a release of the previous table is queued, if there was one.
  const json::Value* t = parked->entry.find("table_id");
  const std::optional<std::string> now_table = t != nullptr && t->is_string() ? std::optional(t->text()) : std::nullopt;
  if (auto s = sync_hold_occupancy(st, svc, previous, now_table, false); !s) return s.error();
  if (auto s = cart::clear(st, context); !s) return s.error();
  return parked->table_dropped;
}

// Gives a resumed order back to "held", but only if this device has the claim; in any other case
// it succeeds without a change. The order keeps its table, which held_on_table still counts as
// taken.
Status release_local(store::Store& st, std::string_view id, std::string_view device_id, std::string_view at) {
  auto list = load_held(st);
  if (!list) return list.error();
  auto it = std::find_if(list->begin(), list->end(), [&](const json::Value& e) { return is_text(e, "id", id); });
  if (it == list->end() || !is_text(*it, "status", "resumed") || !is_text(*it, "claimed_by_device", device_id)) {
    return ok_status();
  }
  set(*it, "status", json::Value("held"));
  set(*it, "claimed_by_device", json::Value());
  bump(*it, at);
  return save_held(st, *list);
}

// Does nothing when the cart has no draft in hand, and ignores a failed release because it has no
// result to report it with.
void release_draft_in(store::Store& st, cart::Table table, std::string_view device_id, std::string_view at) {
  auto draft = cart::draft_in_hand(st, table);
  if (!draft) return;
  (void)release_local(st, *draft, device_id, at);
}

}  // namespace palvo::held
