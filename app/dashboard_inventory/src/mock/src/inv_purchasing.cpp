// The stock demo's purchasing routes: suppliers, purchase orders with costed
// lines, placing, cancelling and receiving them (which raises branch stock and
// re-averages its cost), an order's receipts, and reorder suggestions.
#include "inv_views.h"
#include "palvo/app/inventory/inventory_mocks.h"
#include "palvo/domain/inventory.h"
#include "palvo/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {

using namespace inv;

// Missing keys come back as a default Json(), so callers can store the result straight into a row
// without testing for the key first. The value is a copy, independent of the row it was read from.
Json po_at(const Json& row, std::string_view key) {
  const Json* v = member(row, key);
  return v ? *v : Json();
}

// Text made only of blanks returns early, so the second search always finds a character. For "  ab
// " the first hit is index 2 and the last is 3, giving a length of 3 - 2 + 1 = 2.
std::string po_trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Keeps six decimals, so a cost per gram stays usable although it is often a small fraction of a
// piastre: 0.1234567 becomes 123456.7, then 123457, then 0.123457.
double round6(double x) { return inv::half_away(x * 1e6) / 1e6; }

// How many of the smallest unit of its measure one unit holds. Dividing two factors converts
// between units, which is meaningful only when measure() gives the same word for both.
double unit_factor(const std::string& u) {
  if (u == "kg" || u == "l") return 1000;
  return 1;
}
// Any unit not listed here counts as "count", so this function cannot reject an unknown unit. The
// order route therefore calls factor_unit on the purchase unit before comparing measures.
std::string measure(const std::string& u) {
  if (u == "g" || u == "kg") return "weight";
  if (u == "ml" || u == "l") return "volume";
  return "count";
}
// The match is exact and in lower case, so "KG" is refused here, while an ingredient's own pack
// name is compared without regard to case.
bool factor_unit(const std::string& u) { return u == "g" || u == "kg" || u == "ml" || u == "l" || u == "pcs"; }

// A number as the native core prints a 64-bit real: whole values below 10^16
// without a point ("6", "-3"); otherwise the shortest text that reads back as
// the same value, with a digit after the point from 0.000001 up to 10^21 and
// the exponent form outside that range.
std::string number_words(double v) {
  // The test for zero also turns negative zero into plain 0, so no message ever prints "-0".
  if (std::isfinite(v) && v == std::trunc(v) && (v == 0 || std::fabs(v) < 1e16)) {
    const std::string buf = palvo::numbers::fixed_text(v == 0 ? 0.0 : v, 0);
    return buf;
  }
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : v > 0 ? "inf" : "-inf";
  char buf[64];
  const double a = std::fabs(v);
  const auto fmt = a >= 1e-6 && a < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
  // to_chars writes no terminating zero, so the text is built from the range up to end. Without a
  // precision argument it gives the shortest text that reads back as the same value.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, fmt);
  std::string out = ec == std::errc() ? std::string(buf, end) : palvo::numbers::fixed_text(v, 6);
  // Whole values from 10^16 up to 10^21 reach this point without a decimal point and get one here,
  // so 10^16 prints as "10000000000000000.0".
  if (fmt == std::chars_format::fixed && out.find('.') == std::string::npos) out += ".0";
  return out;
}

// Finds the order named in the path and checks organisation and branch access before handing it
// out. The refusal helpers must not return, because o is dereferenced right after the null test.
// The result refers to the stored row itself, not to a copy.
Row& order_of(MockRequest& r) {
  Row* o = r.db->table("purchase_orders").find(r.param("id"));
  if (o == nullptr) r.not_found("Purchase order not found");
  r.require_same_org(text_of(*o, "org_id"));
  r.require_branch(text_of(*o, "branch_id").value_or(""));
  return *o;
}

// The path names the branch as branch_id, and the row must exist before its organisation can be
// compared. Both branch routes go through here, so neither reads stock or orders before access has
// been checked.
const Row& branch_of(MockRequest& r) {
  const Row* b = r.db->table("branches").find(r.param("branch_id"));
  if (b == nullptr) r.not_found("Branch not found");
  r.require_same_org(text_of(*b, "org_id"));
  r.require_branch(r.param("branch_id"));
  return *b;
}

// Checks the organisation only: supplier rows are created with no branch, so there is no branch
// access to test.
Row& supplier_of(MockRequest& r) {
  Row* s = r.db->table("suppliers").find(r.param("id"));
  if (s == nullptr) r.not_found("Supplier not found");
  r.require_same_org(text_of(*s, "org_id"));
  return *s;
}

// The supplier a row names, when it still exists.
const Row* po_supplier(MockDb& db, const Json* id) {
  // A null or non-text id means no supplier rather than an error, and an id whose row has been
  // removed also gives nullptr. Callers must handle that case.
  return id != nullptr && id->is_string() ? db.table("suppliers").find(id->text()) : nullptr;
}

// Null and text count as not given, so whole() returns none for them instead of refusing the
// request.
bool given(const Json* v) { return v != nullptr && v->is_number(); }

// A number truncated to whole piastres; none when it is not given, and a
// refusal naming the field when it is given but no 64-bit count holds it.
std::optional<int64_t> whole(const MockRequest& r, const Json* v, std::string_view key) {
  if (!given(v)) return std::nullopt;
  // A number that cannot be read as a double becomes NaN, fails the finite test below and is
  // refused, so it is never mistaken for an absent value. Truncation drops the fraction: 12.9
  // becomes 12.
  const double d = v->as_double().value_or(std::numeric_limits<double>::quiet_NaN());
  const auto out = std::isfinite(d) ? palvo::numbers::to_units(std::trunc(d)) : std::nullopt;
  if (!out) r.bad_request(std::string(key) + " is out of range");
  return out;
}

}  // namespace

// The handlers capture nothing and keep all state in r.db. Each checks the capability first, then
// finds its rows and validates the body, and writes only after the last check that can refuse, so
// a refused request leaves the tables unchanged. Keep that order when adding a step.
void register_purchasing_mocks(MockServer& server) {
  server.on("POST", "/purchasing/orgs/{org_id}/suppliers", [](MockRequest& r) {
    r.require_cap("purchasing.suppliers.create");
    r.require_same_org(r.param("org_id"));
    const Json body = r.json();
    const auto name = po_trimmed(text_of(body, "name").value_or(""));
    if (name.empty()) r.bad_request("name cannot be empty");
    Json row = Json::object();
    row.add("org_id", r.param("org_id"));
    row.add("name", name);
    // Contact fields are optional and stored as sent, with an absent one held as Json() so the row
    // always has the key.
    for (const char* k : {"contact_name", "phone", "email"}) row.add(k, po_at(body, k));
    row.add("is_active", true);
    return MockResponse::created(r.db->table("suppliers").insert(row));
  });
  server.on("PATCH", "/purchasing/suppliers/{id}", [](MockRequest& r) {
    r.require_cap("purchasing.suppliers.edit");
    Row& s = supplier_of(r);
    const Json body = r.json();
    Json patch = Json::object();
    // For these two fields null means the same as absent: the stored value stays.
    for (const char* k : {"name", "is_active"})
      if (!is_none(member(body, k))) patch.add(k, *member(body, k));
    // Here absent and empty differ. A missing key leaves the field alone, while a key that is
    // present but null or blank clears it, which is why the test is for nullptr and not is_none.
    for (const char* k : {"contact_name", "phone", "email"}) {
      if (member(body, k) == nullptr) continue;
      const auto t = po_trimmed(text_of(body, k).value_or(""));
      patch.add(k, t.empty() ? Json() : Json(t));
    }
    return MockResponse::ok(r.db->table("suppliers").update(text_of(s, "id").value_or(""), patch));
  });
  server.on("DELETE", "/purchasing/suppliers/{id}", [](MockRequest& r) {
    r.require_cap("purchasing.suppliers.delete");
    Row& s = supplier_of(r);
    // The id and name are copied out because s refers to the very row that is removed below.
    const std::string id = text_of(s, "id").value_or("");
    const Json name = po_at(s, "name");
    // Orders and receipts keep their supplier_id after the removal, but it no longer leads to a
    // row. Writing the last name into them first lets them still show who supplied the goods.
    for (const char* t : {"purchase_orders", "goods_receipts"})
      for (Row* o : r.db->table(t).where([&](const Row& x) { return text_of(x, "supplier_id") == id; }))
        set_member(*o, "supplier_name", name);
    r.db->table("suppliers").remove(id);
    return MockResponse::empty();
  });
  server.on("POST", "/purchasing/branches/{branch_id}/orders", [](MockRequest& r) {
    r.require_cap("purchasing.orders.create");
    const Row& b = branch_of(r);
    const auto org = text_of(b, "org_id");
    const Json body = r.json();
    const Json* lines = member(body, "lines");
    if (lines == nullptr || !lines->is_array() || lines->items().empty())
      r.bad_request("a purchase order needs at least one line");
    const Json* sup = member(body, "supplier_id");
    const Row* supplier = nullptr;
    // An absent or null supplier is allowed and gives an order without one. Anything else must be
    // the id of a supplier in the branch's organisation.
    if (!is_none(sup)) {
      supplier = sup->is_string() ? r.db->table("suppliers").find(sup->text()) : nullptr;
      if (supplier == nullptr || text_of(*supplier, "org_id") != org)
        r.bad_request("Supplier does not belong to this organization");
    }
    // Lines are built and checked here in full before the order is inserted, so a bad third line
    // does not leave an order holding only the first two.
    std::vector<Json> made;
    for (const Json& raw : lines->items()) {
      // An entry that is not an object is treated as an empty one, so it is refused by the
      // quantity check just below.
      const Json line = raw.is_object() ? raw : Json::object();
      const double qty = num(member(line, "quantity_ordered")).value_or(0);
      // Written as a negation so that NaN is refused as well as zero and negative quantities.
      if (!(qty > 0)) r.bad_request("quantity_ordered must be greater than 0");
      // The same costing rule the dashboard's screens call: a given line total wins over a unit cost.
      const palvo::rules::LineCosts c =
          palvo::rules::line_costs(qty, whole(r, member(line, "line_cost"), "line_cost"),
                                   whole(r, member(line, "unit_cost"), "unit_cost"));
      // The rule names each refusal; an empty text is its word for a figure too large to cost.
      if (c.error) r.bad_request(c.error->empty() ? "line_cost or unit_cost is too large" : *c.error);
      const auto ing_id = text_of(line, "org_ingredient_id");
      const Row* ing = ing_id ? r.db->table("org_ingredients").find(*ing_id) : nullptr;
      if (ing == nullptr || text_of(*ing, "org_id") != org) r.bad_request("Ingredient not found in this organization");
      const std::string pu = text_of(line, "purchase_unit").value_or("");
      const std::string base = text_of(*ing, "unit").value_or("");
      const std::string pack = text_of(*ing, "pack_unit").value_or("");
      // Base units in one purchase unit. Buying in kg an ingredient kept in g gives 1000 / 1 =
      // 1000; buying in g one kept in kg gives 1 / 1000 = 0.001.
      double per = 1;
      auto lower = [](std::string s) {
        // The cast to unsigned char is required: tolower has undefined behaviour for negative
        // values, which plain char can hold for non-ASCII bytes.
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
      };
      // The ingredient's own pack is tried before the standard units, so a pack that shares a name
      // with one of them is converted by pack_size. A pack without a positive size is refused,
      // since the factor is later used to compute stock and divide costs.
      if (!pack.empty() && lower(pu) == lower(pack)) {
        const auto size = num(member(*ing, "pack_size"));
        if (!size || *size <= 0)
          r.bad_request("This ingredient's pack size is not configured (set pack_size on the catalog item).");
        per = *size;
      } else {
        if (!factor_unit(pu))
          r.bad_request("Purchase unit must be one of g, kg, ml, l, pcs" +
                        (pack.empty() ? std::string() : " or the configured pack \"" + pack + "\"") + ".");
        if (measure(pu) != measure(base))
          r.bad_request(
              "Purchase unit must match the ingredient's measure (g/kg for weight, ml/l for volume, pcs for count).");
        per = unit_factor(pu) / unit_factor(base);
      }
      // The line keeps its own copy of the ingredient's name, unit and conversion factor.
      // Receiving reads the factor from here, so a later change of pack size in the catalogue does
      // not alter what an existing order delivers.
      Json l = Json::object();
      l.add("org_ingredient_id", *ing_id);
      l.add("ingredient_name", po_at(*ing, "name"));
      l.add("unit", base);
      l.add("purchase_unit", pu);
      l.add("units_per_purchase_unit", per);
      l.add("quantity_ordered", qty);
      l.add("quantity_received", 0.0);
      l.add("unit_cost", c.unit_cost);
      l.add("unit_cost_exact", c.unit_cost_exact);
      l.add("line_cost", c.line_cost);
      made.push_back(std::move(l));
    }
    Json row = Json::object();
    row.add("org_id", *org);
    row.add("branch_id", r.param("branch_id"));
    row.add("branch_name", po_at(b, "name"));
    row.add("supplier_id", supplier ? Json(text_of(*supplier, "id").value_or("")) : Json());
    row.add("supplier_name", supplier ? po_at(*supplier, "name") : Json());
    row.add("status", "draft");
    for (const char* k : {"reference", "note", "expected_at"}) row.add(k, po_at(body, k));
    row.add("received_at", Json());
    row.add("received_by", Json());
    row.add("created_by", persona_user_id(r.persona));
    const Row& stored = r.db->table("purchase_orders").insert(row);
    // The lines can be linked only now, because the order gets its id on insertion. Rows inserted
    // with false, here and in the receive route, are given an id from new_id beforehand.
    const std::string id = text_of(stored, "id").value_or("");
    for (auto& l : made) {
      l.add("purchase_order_id", id);
      l.add("id", r.db->new_id("purchase_order_lines"));
      r.db->table("purchase_order_lines").insert(l, false);
    }
    return MockResponse::created(purchase_order_full(*r.db, *r.db->table("purchase_orders").find(id)));
  });
  server.on("POST", "/purchasing/orders/{id}/submit", [](MockRequest& r) {
    r.require_cap("purchasing.orders.edit");
    Row& o = order_of(r);
    // Only a draft moves to ordered, so submitting the same order twice gives a conflict the
    // second time.
    if (text_of(o, "status") != "draft") r.conflict("Only a draft purchase order can be placed (submitted).");
    Json patch = Json::object();
    patch.add("status", "ordered");
    return MockResponse::ok(purchase_order(*r.db, r.db->table("purchase_orders").update(text_of(o, "id").value_or(""), patch)));
  });
  server.on("POST", "/purchasing/orders/{id}/cancel", [](MockRequest& r) {
    r.require_cap("purchasing.orders.edit");
    Row& o = order_of(r);
    const auto st = text_of(o, "status");
    // Once any quantity has arrived, branch stock and its cost have already changed, and setting a
    // status would not undo that. Draft and ordered orders can be cancelled.
    if (st == "received" || st == "partially_received")
      r.conflict("Cannot cancel a purchase order that has already received stock. Reverse the received goods (return "
                 "to supplier / stock adjustment) first.");
    Json patch = Json::object();
    patch.add("status", "cancelled");
    return MockResponse::ok(purchase_order(*r.db, r.db->table("purchase_orders").update(text_of(o, "id").value_or(""), patch)));
  });
  server.on("POST", "/purchasing/orders/{id}/receive", [](MockRequest& r) {
    r.require_cap("purchasing.orders.edit");
    Row& o = order_of(r);
    const std::string order_id = text_of(o, "id").value_or("");
    const auto st = text_of(o, "status");
    // Only these two states are refused: a draft can be received without being placed, and a
    // partly received order accepts further deliveries.
    if (st == "received" || st == "cancelled") r.conflict("Purchase order is already received or cancelled");
    const Json body = r.json();
    const Json* lines = member(body, "lines");
    if (lines == nullptr || !lines->is_array() || lines->items().empty()) r.bad_request("no lines to receive");
    // Each entry is checked below against the stored quantity_received, which does not change
    // until the write loop. With 10 ordered, two entries of 6 for one line would each pass alone
    // and together deliver 12, so repeated ids are refused first.
    std::set<std::string> seen;
    for (const Json& e : lines->items()) {
      if (!e.is_object() || is_none(member(e, "line_id"))) continue;
      if (!seen.insert(json::write(*member(e, "line_id"))).second) r.bad_request("Duplicate line_id in receive request");
    }
    // One checked delivery line, waiting to be written. The line pointer refers to a stored row,
    // so nothing may be inserted into or removed from purchase_order_lines until the write loop is
    // done; that loop inserts only into other tables.
    struct Take {
      Row* line;
      double qty;
      int64_t amount;    // whole piastres of this delivery
      double unit_cost;  // piastres per base unit
      int64_t unit_cost_whole;
    };
    std::vector<Take> takes;
    for (const Json& e : lines->items()) {
      const double qty = e.is_object() ? num(member(e, "quantity_received")).value_or(0) : 0;
      // Lines with no positive quantity are skipped, so a client may send the whole order and fill
      // in only what arrived.
      if (!(qty > 0)) continue;
      const auto line_id = text_of(e, "line_id");
      Row* line = line_id ? r.db->table("purchase_order_lines").find(*line_id) : nullptr;
      // order_of checked access to the order, not to the line, so a line id from another order has
      // to be stopped here.
      if (line == nullptr || text_of(*line, "purchase_order_id") != order_id)
        r.bad_request("Line does not belong to this purchase order");
      const double ordered = num(member(*line, "quantity_ordered")).value_or(0);
      const double received = num(member(*line, "quantity_received")).value_or(0);
      // The small allowance absorbs binary rounding. With 0.3 ordered and 0.1 received, taking 0.2
      // sums to 0.30000000000000004, which a strict comparison would refuse.
      if (received + qty > ordered + 0.000001)
        r.bad_request("Cannot receive " + number_words(qty) + " \xe2\x80\x94 only " +
                      number_words(std::max(0.0, ordered - received)) + " of " + number_words(ordered) +
                      " ordered remain on this line.");
      double amount = 0;
      const char* cost_key = "line_cost";
      // The delivery's own line cost wins, then its unit cost times the quantity in purchase
      // units, then a share of the ordered cost. A line of 10 costed at 1000 piastres gives 1000 *
      // 4 / 10 = 400 for a delivery of 4.
      if (const auto lc = whole(r, member(e, "line_cost"), "line_cost")) {
        if (*lc < 0) r.bad_request("line_cost cannot be negative");
        amount = static_cast<double>(*lc);
      } else if (const auto uc = whole(r, member(e, "unit_cost"), "unit_cost")) {
        if (*uc < 0) r.bad_request("unit_cost cannot be negative");
        amount = static_cast<double>(*uc) * qty;
        cost_key = "unit_cost";
      } else {
        amount = ordered > 0 ? num(member(*line, "line_cost")).value_or(0) * qty / ordered : 0;
      }
      // What is stored is whole piastres: a delivery whose amount or unit cost no
      // 64-bit count holds is refused here, before anything is written.
      const double base = num(member(*line, "units_per_purchase_unit")).value_or(1) * qty;
      // Costs per purchase unit become costs per base unit here. Two kg of an ingredient kept in
      // g, delivered for 300 piastres, give 300 / 2000 = 0.15 per gram.
      const double unit_cost = base > 0 ? round6(amount / base) : 0;
      const auto amount_whole = palvo::numbers::to_units(amount);
      const auto unit_whole = palvo::numbers::to_units(unit_cost);
      if (!amount_whole || !unit_whole) r.bad_request(std::string(cost_key) + " is out of range");
      takes.push_back({line, qty, *amount_whole, unit_cost, *unit_whole});
    }
    const std::string branch = text_of(o, "branch_id").value_or("");
    // Taken once, so the stock record, movements, receipt and order of one delivery all carry the
    // same time.
    const std::string now = r.db->now_iso();
    Json receipt_lines = Json::array();
    // Writing starts here and nothing below refuses. Stock is read afresh on each pass, so two
    // order lines for the same ingredient build on each other: the second averages against the
    // balance and cost the first left behind.
    for (const auto& t : takes) {
      const double base = num(member(*t.line, "units_per_purchase_unit")).value_or(1) * t.qty;
      const double unit_cost = t.unit_cost;
      const std::string ing = text_of(*t.line, "org_ingredient_id").value_or("");
      Row* s = stock_record(*r.db, branch, ing);
      const Row* cat = r.db->table("org_ingredients").find(ing);
      const double old_qty = s ? num(member(*s, "on_hand")).value_or(0) : 0;
      auto old_cost = s ? num(member(*s, "cost_per_unit")) : std::nullopt;
      // A branch without a cost of its own starts from the catalogue cost, so stock already on
      // hand is not left out of the average.
      if (!old_cost && cat) old_cost = num(member(*cat, "cost_per_unit"));
      const double new_qty = old_qty + base;
      // The average is weighted by quantity: 1000 g at 0.10 plus 2000 g at 0.16 gives (100 + 320)
      // / 3000 = 0.14. With no stock, or a negative balance, the delivery's cost is taken as it
      // is; averaging -500 at 0.10 with 600 at 0.20 would give (-50 + 120) / 100 = 0.70, above
      // either price.
      const double new_cost =
          old_qty > 0 && old_cost ? round6((*old_cost * old_qty + base * unit_cost) / new_qty) : unit_cost;
      if (s) {
        set_member(*s, "on_hand", new_qty);
        set_member(*s, "cost_per_unit", new_cost);
        set_member(*s, "last_movement_at", now);
      } else {
        // The first delivery of an ingredient to a branch creates its stock record. The minimum is
        // left unset, which the reorder route reads as 0 and skips, so the ingredient is not
        // suggested until someone sets one.
        Json row = Json::object();
        row.add("branch_id", branch);
        row.add("org_ingredient_id", ing);
        row.add("on_hand", new_qty);
        row.add("par_min", Json());
        row.add("par_max", Json());
        row.add("cost_per_unit", new_cost);
        row.add("last_counted_at", Json());
        row.add("last_movement_at", now);
        row.add("id", r.db->new_id("branch_stock"));
        // s is pointed at the new row because the movement below needs its id.
        s = &r.db->table("branch_stock").insert(row, false);
      }
      Json m = Json::object();
      m.add("branch_id", branch);
      m.add("branch_name", branch_name(*r.db, branch));
      m.add("branch_stock_id", po_at(*s, "id"));
      m.add("org_ingredient_id", ing);
      m.add("ingredient_name", po_at(*t.line, "ingredient_name"));
      m.add("unit", po_at(*t.line, "unit"));
      m.add("movement_type", "purchase_in");
      m.add("quantity", base);
      m.add("balance_after", new_qty);
      // A delivery can still leave the balance negative: -500 plus 200 is -300.
      m.add("below_zero", new_qty < 0);
      m.add("unit_cost", t.unit_cost_whole);
      m.add("reason", Json());
      m.add("note", "Purchase received");
      m.add("source_type", "purchase");
      m.add("source_id", order_id);
      m.add("created_at", now);
      m.add("created_by", persona_user_id(r.persona));
      m.add("created_by_name", persona_name_of(r));
      m.add("id", r.db->new_id("stock_movements"));
      r.db->table("stock_movements").insert(m, false);
      // Counted in purchase units, to compare with quantity_ordered, whereas stock, the movement
      // and the receipt line use base units. Receiving 2 kg of an ingredient kept in g adds 2 here
      // and 2000 there.
      set_member(*t.line, "quantity_received", num(member(*t.line, "quantity_received")).value_or(0) + t.qty);
      Json gl = Json::object();
      gl.add("id", r.db->new_id("goods_receipt_lines"));
      gl.add("purchase_order_line_id", po_at(*t.line, "id"));
      gl.add("org_ingredient_id", ing);
      gl.add("ingredient_name", po_at(*t.line, "ingredient_name"));
      gl.add("quantity", base);
      gl.add("line_cost", t.amount);
      gl.add("unit_cost", t.unit_cost_whole);
      gl.add("unit_cost_exact", unit_cost);
      receipt_lines.push(std::move(gl));
    }
    // Looks at every line of the order, not just those in this request. Lines at 10 of 10 and 4 of
    // 10 give partially_received; if nothing has ever arrived, the status stays as it was.
    bool all = true, any = false;
    for (const Row* l : r.db->table("purchase_order_lines").where([&](const Row& x) {
           return text_of(x, "purchase_order_id") == order_id;
         })) {
      const double got = num(member(*l, "quantity_received")).value_or(0);
      all = all && got >= num(member(*l, "quantity_ordered")).value_or(0);
      any = any || got > 0;
    }
    Json patch = Json::object();
    patch.add("status", all ? "received" : any ? "partially_received" : st.value_or("draft"));
    patch.add("received_at", now);
    patch.add("received_by", persona_user_id(r.persona));
    r.db->table("purchase_orders").update(order_id, patch);
    // A request in which every quantity was zero creates no receipt.
    if (!receipt_lines.items().empty()) {
      const Row& order = *r.db->table("purchase_orders").find(order_id);
      Json g = Json::object();
      g.add("branch_id", branch);
      g.add("purchase_order_id", order_id);
      for (const char* k : {"supplier_id", "supplier_name", "reference"}) g.add(k, po_at(order, k));
      g.add("note", Json());
      g.add("is_return", false);
      g.add("received_at", now);
      g.add("received_by", persona_user_id(r.persona));
      g.add("received_by_name", persona_name_of(r));
      g.add("lines", std::move(receipt_lines));
      g.add("id", r.db->new_id("goods_receipts"));
      r.db->table("goods_receipts").insert(g, false);
    }
    return MockResponse::ok(purchase_order_full(*r.db, *r.db->table("purchase_orders").find(order_id)));
  });
  server.on("GET", "/purchasing/orders/{id}/receipts", [](MockRequest& r) {
    r.require_cap("purchasing.orders.read");
    const Row& o = order_of(r);
    const auto id = text_of(o, "id");
    Json out = Json::array();
    for (const Row* g : query_rows(r.db->table("goods_receipts").where([&](const Row& x) {
                                     return text_of(x, "purchase_order_id") == id;
                                   }),
                                   std::string("-received_at"))) {
      // A copy: the supplier under its current name, the lines by ingredient.
      Json copy = *g;
      // When the supplier has been removed, the lookup finds nothing and the copy keeps the name
      // stored on the receipt.
      if (const Row* sup = po_supplier(*r.db, member(*g, "supplier_id"))) set_member(copy, "supplier_name", po_at(*sup, "name"));
      if (const Json* stored = member(*g, "lines"); stored != nullptr && stored->is_array()) {
        // Sorting works on copied lines, so the stored receipt keeps its delivery order. The
        // stable sort keeps that order among lines with equal names.
        std::vector<Json> lines(stored->items().begin(), stored->items().end());
        std::stable_sort(lines.begin(), lines.end(), [](const Json& x, const Json& y) {
          return compare_json(member(x, "ingredient_name"), member(y, "ingredient_name")) < 0;
        });
        Json sorted = Json::array();
        for (auto& l : lines) sorted.push(std::move(l));
        set_member(copy, "lines", std::move(sorted));
      }
      out.push(std::move(copy));
    }
    return MockResponse::ok(out);
  });
  server.on("GET", "/purchasing/branches/{branch_id}/reorder-suggestions", [](MockRequest& r) {
    r.require_cap("purchasing.orders.read");
    const Row& b = branch_of(r);
    const std::string branch = text_of(b, "id").value_or("");
    const auto org = text_of(b, "org_id");
    // Every ingredient of the organisation (inactive ones too) with stock here at or below its minimum.
    std::vector<Json> items;
    for (const Row& i : r.db->table("org_ingredients").view()) {
      if (text_of(i, "org_id") != org) continue;
      const std::string ing = text_of(i, "id").value_or("");
      const Row* s = stock_record(*r.db, branch, ing);
      if (s == nullptr) continue;
      const double par_min = num(member(*s, "par_min")).value_or(0);
      const double on_hand = num(member(*s, "on_hand")).value_or(0);
      // Without a positive minimum there is nothing to compare with. Stock exactly at the minimum
      // is included.
      if (!(par_min > 0) || on_hand > par_min) continue;
      // Suggestions fill up to the maximum, or to the minimum when no maximum is set. With a
      // minimum of 5, a maximum of 20 and 3 on hand the suggestion is 17; without the maximum it
      // is 2.
      const double target = num(member(*s, "par_max")).value_or(par_min);
      const Row* sup = po_supplier(*r.db, member(i, "supplier_id"));
      Json item = Json::object();
      item.add("supplier_id", po_at(i, "supplier_id"));
      item.add("supplier_name", sup ? po_at(*sup, "name") : Json());
      item.add("org_ingredient_id", ing);
      item.add("ingredient_name", po_at(i, "name"));
      item.add("unit", po_at(i, "unit"));
      item.add("on_hand", on_hand);
      // Never negative: an item at its minimum with no maximum is still listed, with a suggestion
      // of 0.
      item.add("suggested_qty", target - on_hand > 0 ? target - on_hand : 0.0);
      items.push_back(std::move(item));
    }
    // By supplier (those without one last), then by name; a group per run of one supplier.
    std::stable_sort(items.begin(), items.end(), [](const Json& x, const Json& y) {
      if (int c = compare_json(member(x, "supplier_id"), member(y, "supplier_id")); c != 0) return c < 0;
      return compare_json(member(x, "ingredient_name"), member(y, "ingredient_name")) < 0;
    });
    Json out = Json::array();
    Json group;
    // Points at the previous item's supplier id inside items, which must therefore stay unchanged
    // while the loop runs.
    const Json* current = nullptr;
    bool open = false;
    for (const Json& item : items) {
      const Json* sup = member(item, "supplier_id");
      // A new group starts on the first item and whenever the supplier changes, which works only
      // because the items are sorted by supplier. The is_none comparison also separates items
      // without a supplier from those with one.
      if (!open || compare_json(sup, current) != 0 || is_none(sup) != is_none(current)) {
        if (open) out.push(std::move(group));
        group = Json::object();
        group.add("supplier_id", po_at(item, "supplier_id"));
        group.add("supplier_name", po_at(item, "supplier_name"));
        group.add("lines", Json::array());
        open = true;
      }
      current = sup;
      Json l = Json::object();
      for (const char* k : {"org_ingredient_id", "ingredient_name", "unit", "on_hand", "suggested_qty"}) l.add(k, po_at(item, k));
      group.find("lines")->push(std::move(l));
    }
    // The loop pushes a group only when the next one begins, so the last is pushed here. With no
    // items open is still false and the answer is an empty array.
    if (open) out.push(std::move(group));
    return MockResponse::ok(out);
  });
}

}  // namespace palvo::app::mock
