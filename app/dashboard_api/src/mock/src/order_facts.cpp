// The facts the demo's sales figures read of its orders, their totals over a
// set of orders and the per-seed caches of lines and facts.
#include "palvo/app/mock/order_facts.h"

#include "palvo/app/mock/personas.h"

#include <algorithm>
#include <set>

namespace palvo::app::mock {


namespace {
// A missing or non-text created_at gives nothing, which lets OrderFacts::of tell an undated order
// from one that carries a real time.
std::optional<Instant> created_at_of(const Row& row) {
  const Json* v = member(row, "created_at");
  if (v != nullptr && v->is_string()) return parse_iso(v->text());
  return std::nullopt;
}

// Keeps a missing or null method visible as the text "null", while by_method reads a missing one
// as "cash". The two breakdowns therefore name an order without a method differently, though the
// amounts are the same.
std::string stored_method(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  return v == nullptr || v->is_null() ? std::string("null") : text_form(*v);
}
}  // namespace

// Flattens one stored row into plain fields, so that the totals and period figures never go back
// to the JSON. Absent texts become empty, except delivery_channel, which stays optional.
OrderFacts OrderFacts::of(const Row& row) {
  OrderFacts f;
  f.id = text_of(row, "id").value_or("");
  f.branch_id = text_of(row, "branch_id").value_or("");
  const auto created = created_at_of(row);
  // An undated order still gets an instant, the default one, and orders_in compares that value
  // like any other. Only the dated flag says that it was not read from the row.
  f.created_at = created.value_or(Instant{});
  f.dated = created.has_value();
  f.status = text_of(row, "status").value_or("");
  f.order_type = text_of(row, "order_type").value_or("");
  f.delivery_channel = text_of(row, "delivery_channel");
  // Every status but these two counts, an empty one included. SalesTotals::of, revenue_by_method
  // and period_series all filter on this flag, so their figures cover the same orders.
  f.counted = f.status != "voided" && f.status != "refunded";
  f.total = int_of(row, "total_amount");
  f.subtotal = int_of(row, "subtotal");
  f.discount = int_of(row, "discount_amount");
  f.tax = int_of(row, "tax_amount");
  f.service_charge = int_of(row, "service_charge_amount");
  f.delivery_fee = int_of(row, "delivery_fee");
  f.tip = int_of(row, "tip_amount");
  // The order's own payment method stands in only when the tip names none. If both are absent the
  // optional compares unequal to "cash", so the tip is not taken as cash.
  auto tip_method = text_of(row, "tip_payment_method");
  if (!tip_method) tip_method = text_of(row, "payment_method");
  f.cash_tip_by_method = tip_method == std::optional<std::string>("cash");
  // An explicit boolean outranks the method: a tip paid by "cash" with tip_is_cash false has
  // cash_tip false but cash_tip_by_method true. A flag of another type is ignored.
  if (const Json* flag = member(row, "tip_is_cash"); flag && flag->is_bool()) {
    f.cash_tip = flag->as_bool();
  } else {
    f.cash_tip = f.cash_tip_by_method;
  }
  // A split payment gives one entry per leg, with the leg's own amount; without legs the whole
  // total goes under the single method. Legs of cash 3000 and card 2000 give two entries, where a
  // plain cash order of 5000 gives one.
  const Json* legs = member(row, "payment_legs");
  if (legs && legs->is_array() && !legs->items().empty()) {
    for (const auto& leg : legs->items()) {
      if (!leg.is_object()) continue;
      f.by_method.emplace_back(text_of(leg, "method").value_or("cash"), int_of(leg, "amount"));
      f.by_stored_method.emplace_back(stored_method(leg, "method"), int_of(leg, "amount"));
    }
  } else {
    f.by_method.emplace_back(text_of(row, "payment_method").value_or("cash"), f.total);
    f.by_stored_method.emplace_back(stored_method(row, "payment_method"), f.total);
  }
  return f;
}

// Sums the facts of a set in one pass. Voided orders are counted before the filter because the
// filter drops them; a refunded order adds to no field at all.
SalesTotals SalesTotals::of(const OrderSet& rows) {
  SalesTotals t;
  for (const OrderFacts* f : rows) {
    if (f->status == "voided") ++t.voided;
    if (!f->counted) continue;
    ++t.orders;
    t.revenue += f->total;
    t.subtotal += f->subtotal;
    t.discount += f->discount;
    t.tax += f->tax;
    t.service_charge += f->service_charge;
    t.delivery_fees += f->delivery_fee;
    t.tips += f->tip;
    // Cash tips are a part of tips, not an addition to them, so the two must not be summed.
    if (f->cash_tip) t.cash_tips += f->tip;
  }
  return t;
}

// Rebuilds the facts and the branch index together whenever the orders table is another object or
// its generation has moved on. An OrderSet holds pointers into facts_, so a rebuild leaves earlier
// sets dangling: use a set up before the orders change and this runs again.
const std::vector<OrderFacts>& OrderFigures::facts(MockDb& db) {
  MockTable& orders = db.table("orders");
  const auto& rows = orders.view();
  if (facts_table_ != &orders || facts_generation_ != orders.generation()) {
    facts_.clear();
    facts_by_branch_.clear();
    facts_.reserve(rows.size());
    for (const Row& row : rows) {
      facts_.push_back(OrderFacts::of(row));
      // The index stores positions in facts_, which grow in table order, so each branch's list is
      // already ascending. orders_in relies on that.
      facts_by_branch_[facts_.back().branch_id].push_back(facts_.size() - 1);
    }
    // The key is stored after the loop, so an exception halfway leaves the old key in place and
    // the next call rebuilds.
    facts_table_ = &orders;
    facts_generation_ = orders.generation();
  }
  return facts_;
}

// Collects the positions of the wanted branches from the index, then filters them by time. A
// missing bound leaves that side open, an unknown branch adds nothing, and the result includes
// voided and refunded orders, which the totals sort out by themselves.
OrderSet OrderFigures::orders_in(MockDb& db, const std::vector<std::string>& branch_ids,
                                    std::optional<Instant> from, std::optional<Instant> to) {
  const auto& all = facts(db);
  std::vector<size_t> positions;
  std::set<std::string> seen;
  for (const auto& id : branch_ids) {
    // A branch id given twice is read once; otherwise its orders would be counted double.
    if (!seen.insert(id).second) continue;
    auto it = facts_by_branch_.find(id);
    if (it != facts_by_branch_.end()) positions.insert(positions.end(), it->second.begin(), it->second.end());
  }
  // One branch's list is in order already. Two lists such as 0, 3 and 1, 2 are joined as 0, 3, 1,
  // 2 and need the sort to become 0, 1, 2, 3.
  if (seen.size() > 1) std::sort(positions.begin(), positions.end());  // table order
  OrderSet out;
  for (size_t p : positions) {
    const OrderFacts& f = all[p];
    // Both bounds are inclusive: an order placed exactly at from or at to stays in.
    if (from && f.created_at < *from) continue;
    if (to && f.created_at > *to) continue;
    out.push_back(&f);
  }
  return out;
}

size_t OrderFigures::order_count(MockDb& db, const std::string& branch_id) {
  // Called for its effect: it brings facts_by_branch_ up to date before the lookup. The count
  // takes in orders of every status.
  facts(db);
  auto it = facts_by_branch_.find(branch_id);
  return it == facts_by_branch_.end() ? 0 : it->second.size();
}

// Looks for the items in order_details first and falls back to the orders row only when the first
// gives no items member. It reaches the database through facts_table_, so it finds nothing until
// facts() has run once. The pointer leads into the stored row and is not a copy.
const Json* OrderFigures::stored_items(const std::string& order_id) const {
  if (facts_table_ == nullptr) return nullptr;
  MockDb& db = facts_table_->db();
  const Json* items = nullptr;
  if (db.has_table("order_details")) {
    if (const Row* d = db.table("order_details").find(order_id)) items = member(*d, "items");
  }
  if (items == nullptr) {
    if (const Row* o = db.table("orders").find(order_id)) items = member(*o, "items");
  }
  return items != nullptr && items->is_array() ? items : nullptr;
}

// Answers from the cache by order id, else from the order's stored items, else from the seed's
// history. Run facts() before the first call for an order, since stored_items needs it and
// whatever is found first is what gets cached.
const std::vector<HomeLine>& OrderFigures::lines_of(const std::string& order_id) {
  auto it = lines_.find(order_id);
  if (it != lines_.end()) return it->second;
  // The same lines as the seed's order items give, read from the seed's line
  // data directly (building every item record for thirty days is slow).
  static const std::vector<std::string> item_ids = [] {
    std::vector<std::string> ids;
    for (const auto& item : seed_items()) ids.push_back(MockSeed::menu_item_id(item.key));
    return ids;
  }();
  std::vector<HomeLine> lines;
  // An order the sales area wrote with its own lines (the second counter's
  // sales, deliveries, orders taken in the demo) is read from those lines, as
  // the orders routes read it, so its items count where its subtotal does.
  if (const Json* items = stored_items(order_id)) {
    for (const Json& item : items->items()) {
      // Combo rows are left out, so neither their quantity nor their total enters the item
      // figures.
      if (text_of(item, "line_kind") == std::optional<std::string>("combo")) continue;
      HomeLine l;
      l.menu_item_id = text_of(item, "menu_item_id").value_or("");
      l.size_label = text_of(item, "size_label").value_or("one_size");
      l.item_name = text_of(item, "item_name").value_or("");
      l.quantity = int_of(item, "quantity");
      l.line_total = int_of(item, "line_total");
      // Add-on totals are folded into the line and their quantities counted apart: a line of 9000
      // with one add-on of 1500 becomes 10500 with addons 1.
      if (const Json* addons = member(item, "addons"); addons && addons->is_array()) {
        for (const Json& a : addons->items()) {
          l.line_total += int_of(a, "line_total");
          l.addons += int_of(a, "quantity");
        }
      }
      lines.push_back(std::move(l));
    }
    return lines_.emplace(order_id, std::move(lines)).first->second;
  }
  const auto& all = seed_.history().lines;
  if (auto found = all.find(order_id); found != all.end()) {
    // The groups are taken by position, so seed_groups() must keep milk first and extras second.
    // The milk and extra numbers of a line are indexes into these options.
    const auto& milk = seed_groups()[0].options;
    const auto& extras = seed_groups()[1].options;
    for (const SeedLine& line : found->second) {
      const SeedItem& item = seed_items()[static_cast<size_t>(line.item)];
      const SeedSize& size = item.sizes[static_cast<size_t>(line.size)];
      // Seed prices are scaled by 100, widened first so that the product is computed in 64 bits. A
      // size of 60 with a milk of 15, sold twice, gives (6000 + 1500) * 2 = 15000 and 2 add-ons.
      int64_t unit = int64_t{size.price} * 100;
      int64_t addon_count = 0;
      if (line.milk) {
        unit += int64_t{milk[static_cast<size_t>(*line.milk)].price} * 100;
        ++addon_count;
      }
      if (line.extra) {
        unit += int64_t{extras[static_cast<size_t>(*line.extra)].price} * 100;
        ++addon_count;
      }
      HomeLine l;
      l.menu_item_id = item_ids[static_cast<size_t>(line.item)];
      // Only an item with exactly two sizes keeps its size label. home_unit_cost and home_catalog
      // follow the same rule, and all three must change together or lines stop matching their
      // costs.
      l.size_label = item.sizes.size() == 2 ? size.label : "one_size";
      l.item_name = item.name_en;
      l.quantity = line.quantity;
      l.line_total = unit * line.quantity;
      l.addons = addon_count * line.quantity;
      lines.push_back(std::move(l));
    }
  }
  // An order found in neither place is cached with no lines, so the search is not repeated.
  return lines_.emplace(order_id, std::move(lines)).first->second;
}

// Turns a branch choice into the ids to report on. One named branch is checked for access,
// existence and deletion; the "all" id instead gathers the live branches of the organisation in
// scope, in table order.
std::vector<std::string> report_branches(const MockRequest& request, MockDb& db, const std::string& branch_id) {
  MockTable& branches = db.table("branches");
  if (branch_id != kAllBranchesId) {
    request.require_branch(branch_id);
    Row& row = branches.get(branch_id, std::string("Branch not found"));
    // A deleted branch answers with the same message as one that does not exist.
    if (!is_none(member(row, "deleted_at"))) request.not_found("Branch not found");
    return {branch_id};
  }
  const auto org = request.org_id();
  if (!org) request.fail(MockResponse::forbidden("No organization in scope"));
  // No value here means the persona is not pinned and sees every branch of its organisation; it
  // does not mean that it sees none.
  const auto pinned = persona_branch_ids(request.persona);
  std::vector<std::string> out;
  for (const Row& row : branches.view()) {
    if (text_of(row, "org_id") != org || !is_none(member(row, "deleted_at"))) continue;
    const auto id = text_of(row, "id");
    if (!id) continue;
    if (pinned && std::find(pinned->begin(), pinned->end(), *id) == pinned->end()) continue;
    out.push_back(*id);
  }
  return out;
}

// Adds up the legs' own amounts, not the order totals, so an order split over two methods
// contributes to two keys. The filter matches that of SalesTotals::of.
Json revenue_by_method(const OrderSet& rows) {
  FirstSeenOrder<int64_t> by;
  for (const OrderFacts* f : rows) {
    if (!f->counted) continue;
    for (const auto& [method, amount] : f->by_method) by.at(method) += amount;
  }
  Json out = Json::object();
  for (const auto& [k, v] : by.entries) out.add(k, v);
  return out;
}

// Emits one record per period in ascending order of the key text, as std::map iterates. Item and
// add-on counts come from lines_of, the money from SalesTotals::of, and both leave out uncounted
// orders.
Json OrderFigures::period_series(const std::map<std::string, OrderSet>& periods) {
  Json out = Json::array();
  for (const auto& [period, list] : periods) {
    const SalesTotals t = SalesTotals::of(list);
    int64_t line_items = 0, addons = 0;
    for (const OrderFacts* row : list) {
      if (!row->counted) continue;
      for (const HomeLine& l : lines_of(row->id)) {
        line_items += l.quantity;
        addons += l.addons;
      }
    }
    Json p = Json::object();
    p.add("addons", addons);
    p.add("discount", t.discount);
    p.add("line_items", line_items);
    p.add("orders", t.orders);
    p.add("period", period);
    p.add("refunded", 0);
    p.add("revenue", t.revenue);
    p.add("revenue_by_method", revenue_by_method(list));
    p.add("tax", t.tax);
    p.add("voided", t.voided);
    out.push(std::move(p));
  }
  return out;
}

}  // namespace palvo::app::mock
