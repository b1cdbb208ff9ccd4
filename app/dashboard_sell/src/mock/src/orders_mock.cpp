// The orders routes of the demo: the list with the figures over the whole
// selection, one order in full, the void under the tellers' rules, and the
// export of a period's orders with their lines, payments and ingredient costs.

#include "palvo/api/delivery_api.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "palvo/api/inventory_api.h"
#include "palvo/api/orders_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/mock_ids.h"
#include "palvo/app/mock/sales_figures.h"
#include "palvo/app/mock/personas.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/sell/sell_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <set>
#include <unordered_map>

namespace palvo::app::mock {

namespace {

// In a branch parameter this id stands for all the branches the caller sees, just as if no branch
// were named.
constexpr const char* kAllBranches = "00000000-0000-0000-0000-000000000000";

bool is_uuid(std::string_view s) {
  return palvo::text::matches_shape(s, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx");
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which the
// bytes of Arabic text can be where char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string order_trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Empty pieces are dropped: " a,,b " gives "a" and "b". A trailing comma sets the start to the
// text's length, where the last round finds an empty piece and stops.
std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string piece = order_trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!piece.empty()) out.push_back(piece);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// A missing key, a null or a text counts as 0, so sums can run over incomplete rows; a fraction is
// cut off towards zero.
int64_t whole(const Json& row, const char* key) {
  const Json* v = row.find(key);
  if (v == nullptr || !v->is_number()) return 0;
  return palvo::numbers::whole_number<int64_t>(v->as_double().value_or(0), palvo::numbers::Round::TowardZero);
}

// Sets a key of a row, in place when it is there.
void order_put(Json& row, const std::string& key, Json value) {
  if (Json* slot = row.find(key))
    *slot = std::move(value);
  else
    row.add(key, std::move(value));
}

// An order line's "line_total" is the line's own amount; its add-ons carry
// theirs, and the sheet, the line card and the subtotal add them on. The shared
// sales history writes lines whose total already holds the add-ons (the figures
// of other screens read it that way), so the orders routes take the add-ons back
// out before handing such a line on; otherwise an add-on would be counted twice.
Json own_total(Json line) {
  // Works on its own copy. A line of 6500 with an add-on of 1500 goes on as 5000, the add-on
  // keeping its 1500. A line without an add-ons array passes through unchanged.
  const Json* addons = line.find("addons");
  if (addons == nullptr || !addons->is_array()) return line;
  int64_t extras = 0;
  for (const Json& a : addons->items()) extras += whole(a, "line_total");
  if (extras != 0) order_put(line, "line_total", Json(whole(line, "line_total") - extras));
  return line;
}

// The state the order handlers share. It points at the database without owning it, so the database
// must outlive the routes. The lines of an order are kept from their first read on, so later
// changes to its items in the tables don't show through here.
struct Orders {
  MockDb* db;
  std::unordered_map<std::string, Json> lines;  // order id -> its lines, computed once

  // An absent parameter gives no value, while a malformed one refuses the request. The id is
  // lowered because the filters compare ids as plain text.
  std::optional<std::string> uuid_param(const MockRequest& r, const char* name) const {
    const auto v = r.q(name);
    if (!v) return std::nullopt;
    if (!is_uuid(*v)) r.bad_request("Query deserialize error: UUID parsing failed");
    return lower(*v);
  }

  std::string org(const MockRequest& r) const {
    const auto o = r.org_id();
    // The next line reads the value without a check, so it relies on r.fail not returning; the
    // other refusals in these routes are used the same way.
    if (!o) r.fail(MockResponse::forbidden("No org in token"));
    return *o;
  }

  // Every live branch of the organisation that the caller sees: a person
  // pinned to some branches reads those alone when no branch is asked for.
  std::set<std::string> org_branches(const MockRequest& r, const std::string& org) const {
    std::set<std::string> ids;
    for (const Row& b : db->table("branches").rows()) {
      // A branch is live both when deleted_at is absent and when it is null.
      const Json* deleted = b.find("deleted_at");
      if (text_of(b, "org_id") != org || (deleted != nullptr && !deleted->is_null())) continue;
      const std::string id = text_of(b, "id").value_or("");
      if (persona_sees_branch(r.persona, id)) ids.insert(id);
    }
    return ids;
  }

  // Hands out the stored row, not a copy, and the void route writes into it. The order must exist
  // before its branch can be checked, so an unknown or malformed id answers "not found" and the
  // branch rule speaks only for real orders.
  Row& order(const MockRequest& r) const {
    const std::string& id = r.param("id");
    Row* row = is_uuid(id) ? db->table("orders").find(id) : nullptr;
    if (row == nullptr) r.not_found("Order not found");
    r.require_branch(text_of(*row, "branch_id").value_or(""));
    return *row;
  }

  // Looks for the lines in order_details first, then on the order row, and last in the seed's
  // history. Only the seed's lines have their add-ons taken out and their stock worked out; stored
  // ones go on as they are. The returned reference stays good while other orders are added, since
  // an unordered_map doesn't move its elements.
  const Json& lines_of(const std::string& id) {
    if (auto it = lines.find(id); it != lines.end()) return it->second;
    Json list = Json::array();
    const Json* items = nullptr;
    if (db->has_table("order_details")) {
      // A details row without "items" leaves the pointer null, so the search goes on to the order
      // row.
      if (const Row* d = db->table("order_details").find(id)) items = d->find("items");
    }
    if (items == nullptr) {
      if (const Row* o = db->table("orders").find(id)) items = o->find("items");
    }
    if (items != nullptr && items->is_array()) {
      for (const Json& line : items->items()) list.push(line);
    } else {
      for (const Json& line : db->seed().order_items(id)) list.push(with_deductions(own_total(line)));
    }
    return lines.emplace(id, std::move(list)).first->second;
  }

  // No value means no filter by payment, and a list of nothing but commas and blanks counts as
  // that too. The names are checked against the organisation's active methods, or against the
  // seed's when there is no such table.
  std::optional<std::set<std::string>> methods(const MockRequest& r, const std::string& org) const {
    const auto v = r.q("payment_method");
    if (!v) return std::nullopt;
    const auto pieces = split_list(*v);
    if (pieces.empty()) return std::nullopt;
    std::set<std::string> known;
    if (db->has_table("payment_methods")) {
      for (const Row& m : db->table("payment_methods").rows()) {
        const Json* active = m.find("is_active");
        if (text_of(m, "org_id") == org && active && active->is_bool() && active->as_bool()) {
          known.insert(text_of(m, "name").value_or(""));
        }
      }
    } else {
      for (const auto& m : seed_payment_methods()) known.insert(m.key);
    }
    // One unknown name refuses the whole request, so a misspelt method isn't mistaken for a period
    // without sales.
    for (const auto& p : pieces) {
      if (!known.contains(p)) r.bad_request("Invalid or inactive payment_method: " + p);
    }
    return std::set<std::string>(pieces.begin(), pieces.end());
  }

  // An order paid in several parts matches by any of them: with a cash leg and a card leg it is
  // found under either method.
  static bool paid_by(const Row& o, const std::set<std::string>& methods) {
    if (const auto m = text_of(o, "payment_method"); m && methods.contains(*m)) return true;
    if (const Json* legs = o.find("payment_legs"); legs && legs->is_array()) {
      for (const Json& leg : legs->items()) {
        if (const auto m = text_of(leg, "method"); m && methods.contains(*m)) return true;
      }
    }
    return false;
  }

  // Finds the text anywhere in the value, ignoring the case of plain letters; "%" and "_" have no
  // special meaning. Without a pattern every row passes, but with one a row that lacks the key
  // doesn't.
  static bool ilike(const Row& o, const char* key, const std::optional<std::string>& pattern) {
    if (!pattern) return true;
    const auto v = text_of(o, key);
    return v && lower(*v).find(lower(*pattern)) != std::string::npos;
  }

  // Settles which orders the caller may see, then tests each row against the other filters, and
  // returns pointers to the stored rows. The list asks for the extended filters; the export
  // doesn't, so updated_after, order_type and channel have no effect on it.
  std::vector<Row*> filtered(const MockRequest& r, bool extended) const {
    const std::string org_id = org(r);
    std::function<bool(const Row&)> scope;
    // till_id wins over shift_id, and once either is given branch_id isn't read at all.
    auto till = uuid_param(r, "till_id");
    if (!till) till = uuid_param(r, "shift_id");
    if (till) {
      // The till is looked up first because the branch rule is applied to the branch it belongs
      // to.
      const Row* t = db->table("tills").find(*till);
      if (t == nullptr) r.not_found("Shift not found");
      r.require_branch(text_of(*t, "branch_id").value_or(""));
      scope = [id = *till](const Row& o) { return text_of(o, "till_id") == id; };
    } else {
      const auto branch = uuid_param(r, "branch_id");
      if (branch && *branch != kAllBranches) {
        r.require_branch(*branch);
        scope = [id = *branch](const Row& o) { return text_of(o, "branch_id") == id; };
      } else {
        scope = [ids = org_branches(r, org_id)](const Row& o) {
          const auto b = text_of(o, "branch_id");
          return b && ids.contains(*b);
        };
      }
    }
    // Read before the loop, so a bad filter is refused even when no order would match.
    const auto pay = methods(r, org_id);
    const auto teller = r.q("teller_name");
    const auto waiter = r.q("waiter_name");
    const auto status = r.q("status");
    const auto from = r.q_date_time("from");
    const auto to = r.q_date_time("to");
    std::optional<Instant> updated_after;
    std::optional<std::string> order_type, channel;
    if (extended) {
      updated_after = r.q_date_time("updated_after");
      order_type = r.q("order_type");
      channel = r.q("channel");
    }
    std::vector<Row*> out;
    for (Row& o : db->table("orders").rows()) {
      if (!scope(o) || !ilike(o, "teller_name", teller)) continue;
      if (waiter && !ilike(o, "waiter_name", waiter)) continue;
      if (pay && !paid_by(o, *pay)) continue;
      if (status && text_of(o, "status") != *status) continue;
      // Both ends are inclusive. An order whose created_at can't be read drops out, but only when
      // a bound was given.
      if (from || to) {
        const auto at = parse_iso(text_of(o, "created_at").value_or(""));
        if (!at || (from && *at < *from) || (to && *at > *to)) continue;
      }
      // Strictly later, unlike the bounds above: a caller who sends the last stamp it saw doesn't
      // get that same order again. An order without updated_at is judged by created_at.
      if (updated_after) {
        const auto at = parse_iso(text_of(o, "updated_at").value_or(text_of(o, "created_at").value_or("")));
        if (!at || *at <= *updated_after) continue;
      }
      if (order_type && text_of(o, "order_type") != *order_type) continue;
      if (channel && text_of(o, "delivery_channel") != *channel) continue;
      out.push_back(&o);
    }
    // Newest first, compared as text, which follows time only while the stamps share one ISO
    // format and offset. Orders without a stamp come last, and equal stamps keep the table's
    // order.
    std::stable_sort(out.begin(), out.end(), [](const Row* a, const Row* b) {
      return text_of(*a, "created_at").value_or("") > text_of(*b, "created_at").value_or("");
    });
    return out;
  }

  api::OrderSummary summary(const std::vector<Row*>& rows, const std::set<std::string>& exclude) {
    // The delivery figures are optional fields, and the additions below write straight through
    // them, so each must start at 0 and not empty.
    api::OrderSummary s{.completed = 0,
                        .delivery_fees = 0,
                        .delivery_orders = 0,
                        .delivery_revenue = 0,
                        .discounts = 0,
                        .in_mall_fees = 0,
                        .in_mall_orders = 0,
                        .in_mall_revenue = 0,
                        .line_items = 0,
                        .outside_fees = 0,
                        .outside_orders = 0,
                        .outside_revenue = 0,
                        .revenue = 0,
                        .tips = 0,
                        .voided = 0};
    for (const Row* row : rows) {
      const auto status = text_of(*row, "status");
      if (status == std::optional<std::string>("voided")) s.voided += 1;
      // Voided and refunded orders add nothing to the money or the items; voided ones are counted
      // on their own, refunded ones nowhere. With one sale of 10000, one voided of 5000 and one
      // refunded of 3000, completed is 1, voided 1 and revenue 10000.
      if (status == std::optional<std::string>("voided") || status == std::optional<std::string>("refunded")) continue;
      const int64_t total = whole(*row, "total_amount");
      // The fee goes into the overall fees whatever the order type, while the delivery count and
      // revenue need the type "delivery". The in-mall and outside figures go by the channel alone.
      const int64_t fee = whole(*row, "delivery_fee");
      s.completed += 1;
      s.revenue += total;
      s.discounts += whole(*row, "discount_amount");
      s.tips += whole(*row, "tip_amount");
      *s.delivery_fees += fee;
      if (text_of(*row, "order_type") == std::optional<std::string>("delivery")) {
        *s.delivery_orders += 1;
        *s.delivery_revenue += total;
      }
      const auto ch = text_of(*row, "delivery_channel");
      if (ch == std::optional<std::string>("in_mall")) {
        *s.in_mall_orders += 1;
        *s.in_mall_revenue += total;
        *s.in_mall_fees += fee;
      } else if (ch == std::optional<std::string>("outside")) {
        *s.outside_orders += 1;
        *s.outside_revenue += total;
        *s.outside_fees += fee;
      }
      for (const Json& line : lines_of(*text_of(*row, "id")).items()) {
        if (text_of(line, "line_kind") == std::optional<std::string>("combo")) continue;
        // Leaving an item out lowers the item count only; the revenue and the discounts still
        // cover the whole order.
        if (const auto item = text_of(line, "menu_item_id"); item && exclude.contains(*item)) continue;
        *s.line_items += whole(line, "quantity");
      }
    }
    return s;
  }

  // Fills in a copy, so the stored order doesn't take on the sheet's extra keys. Without a details
  // row the delivery and the loyalty refusal are null, but the deals become an empty array.
  Json full(const Row& order) {
    Json out = order;
    const std::string id = text_of(order, "id").value_or("");
    const Row* details = db->has_table("order_details") ? db->table("order_details").find(id) : nullptr;
    auto detail = [&](const char* key) -> Json {
      const Json* v = details ? details->find(key) : nullptr;
      return v ? *v : Json();
    };
    order_put(out, "items", lines_of(id));
    order_put(out, "warnings", Json::array());
    order_put(out, "delivery", detail("delivery"));
    const Json deals = detail("deals");
    order_put(out, "deals", deals.is_null() ? Json::array() : deals);
    order_put(out, "loyalty_redemption_refused", detail("loyalty_redemption_refused"));
    return out;
  }

  // Adds up the refunds of both tables; a table that isn't loaded counts as no refunds.
  static int64_t refunded_on(MockDb& db, const std::string& id) {
    int64_t sum = 0;
    for (const char* table : {"order_refunds", "legal_refunds"}) {
      if (!db.has_table(table)) continue;
      for (const Row& row : db.table(table).rows()) {
        if (text_of(row, "order_id") == id) sum += whole(row, "amount");
      }
    }
    return sum;
  }
};

}  // namespace

// ---- Export throttle -------------------------------------------------------------------------------

ExportThrottle::ExportThrottle(Steady steady) : steady_(std::move(steady)) {}

// Requests without the header set to "1" pass and aren't recorded. For the others the earlier hits
// are counted first and the new one is stored only if it may go on, so a refused export doesn't
// lengthen the wait.
void ExportThrottle::check(const MockRequest& r) {
  auto header = [&](const char* name) -> const std::string* {
    for (const auto& [k, v] : r.headers) {
      if (k == name) return &v;
    }
    return nullptr;
  };
  const std::string* flag = header("X-Palvo-Export");
  if (flag == nullptr) flag = header("x-palvo-export");
  if (flag == nullptr || *flag != "1") return;
  const Instant now = r.now();
  const auto steady_now = steady_();
  const std::string& user = persona_user_id(r.persona);
  // Hits that this object didn't record itself have no steady time, so only the demo clock can
  // make them old.
  auto steady_of = [&](const std::string& id) -> std::optional<std::chrono::steady_clock::time_point> {
    for (const auto& [hit, at] : seen_) {
      if (hit == id) return at;
    }
    return std::nullopt;
  };
  int count = 0;
  for (const Row& hit : r.db->table("export_hits").rows()) {
    if (text_of(hit, "user") != user) continue;
    const auto at = parse_iso(text_of(hit, "at").value_or(""));
    if (!at) continue;
    // The age is cut to whole seconds: a hit 59.9 seconds old still counts, one of 60 doesn't.
    if (std::chrono::duration_cast<std::chrono::seconds>(now - *at).count() >= 60) continue;
    // A hit this process let through a minute ago no longer counts, even on a demo clock that stands still.
    if (const auto seen = steady_of(*text_of(hit, "id")); seen && steady_now - *seen >= std::chrono::seconds(60)) {
      continue;
    }
    ++count;
  }
  // Ten hits still in the window refuse the eleventh; the check runs before the new hit is added.
  if (count >= 10) {
    ErrorExtras extras;
    extras.code = "EXPORT_RATE_LIMITED";
    extras.retry_after_seconds = 60;
    r.fail(MockResponse::error(429, "Too many exports; try again in a minute", extras));
  }
  Json row = Json::object();
  row.add("id", r.db->new_id("export_hits"));
  row.add("user", user);
  row.add("at", iso(now));
  const Row& stored = r.db->table("export_hits").insert(row, false);
  // The place is used even when the export then fails (a malformed filter, too many rows).
  r.db->keep_when_refused("export_hits");
  seen_.emplace_back(*text_of(stored, "id"), steady_now);
}

// ---- Tables and routes -----------------------------------------------------------------------------

void load_sell_tables(MockDb& db) {
  // The core tables come first, and a table that is already there is kept. The loaders for orders
  // and tills hold a pointer into the database's seed, so they can't be used after the database is
  // gone.
  load_core_tables(db);
  const MockSeed* seed = &db.seed();
  if (!db.has_table("orders")) db.lazy_table("orders", [seed] { return seed->orders(); });
  if (!db.has_table("tills")) db.lazy_table("tills", [seed] { return seed->tills(); });
}

Json delivery_sales_of(const std::vector<const Row*>& rows, const std::optional<Instant>& from,
                       const std::optional<Instant>& to) {
  std::vector<DeliveryRecord> records;
  records.reserve(rows.size());
  // Delivery orders keep their amount under "total", while the orders table uses "total_amount".
  for (const Row* row : rows) {
    records.push_back(
        {text_of(*row, "channel"), text_of(*row, "status"), whole(*row, "delivery_fee"), whole(*row, "total")});
  }
  return delivery_sales_figures(records, {"in_mall", "outside"}, from, to);
}

// Loads the tables and the seed before any route can ask for them. Several routes are added only
// if none answers that path yet, so an area that should answer them itself has to register before
// this call. The order handlers share one Orders, so lines worked out for the list are ready for
// the export and for a single order.
void register_orders_mocks(MockServer& server, MockDb& db, std::shared_ptr<ExportThrottle> throttle) {
  load_sell_tables(db);
  load_orders_seed(db);
  auto h = std::make_shared<Orders>(Orders{&db, {}});

  server.on("GET", api::orders_paths::list_orders, [h](MockRequest& r) {
    r.require_cap(cap::orders_read);
    const auto rows = h->filtered(r, true);
    std::set<std::string> exclude;
    // These ids reach the summary only; the orders that hold the items stay in the list.
    if (const auto v = r.q("exclude_items")) {
      for (const auto& piece : split_list(*v)) {
        if (!is_uuid(piece)) r.bad_request("Invalid uuid in exclude_items: " + piece);
        exclude.insert(lower(piece));
      }
    }
    const bool by_till = r.q("till_id").has_value() || r.q("shift_id").has_value();
    Json extra = Json::object();
    // Worked out from all the matching rows, so the figures stay the same from page to page.
    extra.add("summary", h->summary(rows, exclude).to_json());
    return MockResponse::ok(page_of(rows, r, by_till ? 1000 : 100, 1000, extra));
  });

  server.on("GET", api::orders_paths::export_orders, [h, throttle](MockRequest& r) {
    r.require_cap(cap::orders_read);
    // Stands after the capability check, so a caller who may not read orders doesn't use up a
    // place.
    throttle->check(r);
    const auto rows = h->filtered(r, false);
    const size_t n = rows.size();
    // Checked before any lines are worked out, which is the costly part. Exactly 50000 orders
    // still go through.
    if (n > 50000) {
      r.bad_request("Export too large: " + std::to_string(n) +
                    " orders match. Narrow the date range or add filters (limit: 50000).");
    }
    // One cost per ingredient, however many lines use it. An ingredient whose cost is unknown gets
    // no entry, so a reader must allow for a missing key.
    Json costs = Json::object();
    Json data = Json::array();
    for (const Row* row : rows) {
      const std::string id = text_of(*row, "id").value_or("");
      const Json& lines = h->lines_of(id);
      for (const Json& line : lines.items()) {
        const Json* snap = line.find("deductions_snapshot");
        if (snap == nullptr || !snap->is_array()) continue;
        for (const Json& e : snap->items()) {
          const auto ing = text_of(e, "org_ingredient_id");
          if (!ing || costs.find(*ing)) continue;
          for (const auto& known : sell_ingredients()) {
            if (sell_ingredient_id(known.key) == *ing && known.cost_per_unit) {
              costs.add(*ing, palvo::numbers::whole_number<int64_t>(*known.cost_per_unit));
              break;
            }
          }
        }
      }
      // A copy: the lines and payments added below must not end up in the stored order.
      Json entry = *row;
      order_put(entry, "items", lines);
      Json payments = Json::array();
      if (const Json* legs = row->find("payment_legs"); legs && legs->is_array()) {
        // Numbers the legs within the order, so two legs with the same method and amount still get
        // different ids, and a later export gives the same ids while the legs keep their order.
        int i = 0;
        for (const Json& leg : legs->items()) {
          const std::string method = text_of(leg, "method").value_or("");
          api::OrderPayment p{.amount = whole(leg, "amount"),
                              .id = mock_uuid("order-payment:" + id + ":" + std::to_string(i++)),
                              .method = method,
                              .order_id = id};
          // The card reference is made from the order's id: one that begins with "a1b2c3" gives
          // "RRN A1B2C3".
          if (method == "card") {
            std::string head = id.substr(0, 6);
            std::transform(head.begin(), head.end(), head.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            p.reference = "RRN " + head;
          }
          payments.push(p.to_json());
        }
      }
      order_put(entry, "payments", std::move(payments));
      data.push(std::move(entry));
    }
    Json out = Json::object();
    out.add("data", std::move(data));
    out.add("total", static_cast<int64_t>(n));
    // Nothing is left out here, so the item count can be higher than the list's when the list was
    // asked to exclude items.
    out.add("summary", h->summary(rows, {}).to_json());
    out.add("generated_at", iso(r.now()));
    out.add("ingredient_costs", std::move(costs));
    return MockResponse::ok(out);
  });

  // The menu items the orders page offers to leave out, unless a menu area answers them.
  if (!server.handles("GET", "/menu-items")) {
    server.on("GET", "/menu-items", [](MockRequest& r) {
      r.require_cap(cap::menu_items_read);
      const auto org = r.q("org_id");
      if (!org) r.bad_request("Query deserialize error: missing field `org_id`");
      r.require_same_org(*org);
      Json list = Json::array();
      // A table with rows wins. If it is absent or empty, the seed's items of that organisation
      // answer instead, put in name order here.
      if (r.db->has_table("menu_items") && !r.db->table("menu_items").is_empty()) {
        QueryOptions q;
        q.filters = {{"org_id", Json(*org)}};
        for (Row* row : r.db->table("menu_items").query(q, std::string("name"))) list.push(*row);
        return MockResponse::ok(list);
      }
      std::vector<const Json*> items;
      for (const Json& item : r.db->seed().menu_items()) {
        if (text_of(item, "org_id") == *org) items.push_back(&item);
      }
      std::stable_sort(items.begin(), items.end(), [](const Json* a, const Json* b) {
        return text_of(*a, "name").value_or("") < text_of(*b, "name").value_or("");
      });
      for (const Json* item : items) list.push(*item);
      return MockResponse::ok(list);
    });
  }

  server.on("GET", api::delivery_paths::get_delivery_order_route, [](MockRequest& r) {
    r.require_cap(cap::delivery_orders_read);
    const std::string& id = r.param("id");
    // A malformed id, a missing table and an unknown id all give the same "not found", and the
    // branch is checked only once there is a row.
    Row* row = is_uuid(id) && r.db->has_table("delivery_orders") ? r.db->table("delivery_orders").find(id) : nullptr;
    if (row == nullptr) r.not_found("Delivery order not found");
    r.require_branch(text_of(*row, "branch_id").value_or(""));
    return MockResponse::ok(*row);
  });

  // The home screen's figures answer the same report from the same orders when
  // that area is in the demo; this one stands in when it is not.
  if (!server.handles("GET", api::reports_paths::branch_delivery_sales_route)) {
    server.on("GET", api::reports_paths::branch_delivery_sales_route, [h](MockRequest& r) {
      r.require_cap(cap::orders_read);
      const std::string org = h->org(r);
      const std::string& branch = r.param("branch_id");
      std::set<std::string> branches;
      // The id for all branches is replaced by those the caller sees; a branch named outright has
      // to pass the branch check instead.
      if (branch == kAllBranches) {
        branches = h->org_branches(r, org);
      } else {
        r.require_branch(branch);
        branches.insert(branch);
      }
      const auto from = r.q_date_time("from");
      const auto to = r.q_date_time("to");
      return MockResponse::ok(delivery_sales_of_orders(*r.db, branches, from, to));
    });
  }

  // One branch (the orders export names it), unless the administration area answers it.
  if (!server.handles("GET", "/branches/{id}")) {
    server.on("GET", "/branches/{id}", [](MockRequest& r) {
      const std::string& id = r.param("id");
      // A deleted branch answers as an unknown one, before the caller's access to it is looked at.
      Row* row = is_uuid(id) ? r.db->table("branches").find(id) : nullptr;
      if (row == nullptr || !is_none(member(*row, "deleted_at"))) r.not_found("Branch not found");
      r.require_branch(id);
      return MockResponse::ok(*row);
    });
  }

  // The organisation's ingredients, unless an inventory area answers them.
  if (!server.handles("GET", "/inventory/orgs/{org_id}/catalog")) {
    server.on("GET", "/inventory/orgs/{org_id}/catalog", [](MockRequest& r) {
      r.require_cap(cap::inventory_read);
      const std::string& org = r.param("org_id");
      r.require_same_org(org);
      Json list = Json::array();
      // As with the menu items, stored rows win and the fixed ingredients stand in when there are
      // none.
      if (r.db->has_table("org_ingredients") && !r.db->table("org_ingredients").is_empty()) {
        QueryOptions q;
        q.filters = {{"org_id", Json(org)}};
        for (Row* row : r.db->table("org_ingredients").query(q, std::string("name"))) list.push(*row);
        return MockResponse::ok(list);
      }
      std::vector<const SellIngredient*> all;
      for (const auto& i : sell_ingredients()) all.push_back(&i);
      // The names are C strings, so one side is made a std::string; comparing the bare pointers
      // would sort by address.
      std::sort(all.begin(), all.end(),
                [](const SellIngredient* a, const SellIngredient* b) { return std::string(a->name) < b->name; });
      // A fixed moment, so the catalogue's stamps don't change from one call to the next.
      const std::string stamp = iso(MockClock::from_cairo(2025, 11, 2, 10, 0));
      for (const SellIngredient* i : all) {
        // Letters are lowered and each run of other characters becomes one underscore: in "Syrups
        // & sauces" the first blank adds it, the "&" and the second blank add nothing, and the
        // result is "syrups_sauces".
        std::string slug;
        for (const char c : std::string(i->category)) {
          const char low = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          if (low >= 'a' && low <= 'z')
            slug += low;
          else if (slug.empty() || slug.back() != '_')
            slug += '_';
        }
        Json e = Json::object();
        e.add("id", sell_ingredient_id(i->key));
        e.add("org_id", org);
        e.add("name", i->name);
        e.add("unit", i->unit);
        // An unknown cost goes out as null, which keeps it apart from a cost of 0.
        e.add("cost_per_unit", i->cost_per_unit ? Json(*i->cost_per_unit) : Json());
        e.add("category_id", mock_uuid(std::string("ingredient-category:") + i->category));
        e.add("category_name", i->category);
        e.add("category_slug", slug);
        e.add("is_active", true);
        e.add("created_at", stamp);
        e.add("updated_at", stamp);
        list.push(std::move(e));
      }
      return MockResponse::ok(list);
    });
  }

  server.on("GET", api::orders_paths::get_order_route, [h](MockRequest& r) {
    r.require_cap(cap::orders_read);
    return MockResponse::ok(h->full(h->order(r)));
  });

  server.on("POST", api::orders_paths::void_order_route, [h](MockRequest& r) {
    // Every refusal of a void is coded, so the dashboard says why in the user's language.
    if (!persona_can(r.persona, cap::orders_void)) {
      r.fail(MockResponse::denied(cap::orders_void, ErrorExtras::coded("ORDER_VOID_NOT_ALLOWED")));
    }
    // The checks run from the caller's rights through the order's state to the reason and the
    // refunds, and the row is first written after the last of them, so a refused void leaves the
    // order as it was.
    Row& order = h->order(r);
    const auto body = r.body_as([](const Json& j) { return api::VoidOrderRequest::from_json(j); });
    const Instant now = r.now();
    const auto kinds = persona_role_kinds(r.persona);
    const bool teller = std::find(kinds.begin(), kinds.end(), "teller") != kinds.end();
    // A teller may void only an order of their own, up to and including ten minutes after it was
    // made. An order whose created_at can't be read is refused too.
    if (teller) {
      const auto created = parse_iso(text_of(order, "created_at").value_or(""));
      const bool own = text_of(order, "teller_id") == persona_user_id(r.persona);
      // The capability's refusal, coded so the dashboard says which limit was met.
      if (!own || !created || now - *created > std::chrono::minutes(10)) {
        r.fail(MockResponse::denied(cap::orders_void, ErrorExtras::coded("ORDER_VOID_TELLER_LIMIT")));
      }
    }
    // Voiding twice isn't an error: the order comes back unchanged, with its first reason, note
    // and time. This stands before the till check, so a teller repeating the call gets the same
    // answer even if the till has closed since.
    if (text_of(order, "status") == std::optional<std::string>("voided")) return MockResponse::ok(order);
    // Only tellers need the till to be open; a missing till counts as closed.
    if (teller) {
      const Row* till = r.db->table("tills").find(text_of(order, "till_id").value_or(""));
      if (till == nullptr || text_of(*till, "status") != std::optional<std::string>("open")) {
        r.fail(MockResponse::error(403, "Forbidden: This order's shift is closed — ask a manager to void it.",
                                   ErrorExtras::coded("ORDER_SHIFT_CLOSED")));
      }
    }
    // An unlisted reason isn't refused but kept as the note: "spilled" is stored as reason "other"
    // with the note "spilled". A note the caller typed takes its place, and the unlisted word is
    // then dropped.
    static const std::set<std::string> reasons = {"customer_request", "wrong_order", "quality_issue", "other"};
    const bool known = reasons.contains(body.reason);
    const std::string reason = known ? body.reason : "other";
    std::optional<std::string> note;
    if (body.note && !order_trim(*body.note).empty())
      note = order_trim(*body.note);
    else if (!known)
      note = body.reason;
    if (reason == "other" && !note) r.bad_request("A note is required when void reason is 'other'");
    // Any refund above 0 stops the void, however small, as the money given back would otherwise
    // count twice.
    if (const int64_t refunded = Orders::refunded_on(*r.db, *text_of(order, "id")); refunded > 0) {
      r.fail(MockResponse::error(409,
                                 "Conflict: " + std::to_string(refunded) +
                                     " has already been refunded against this sale, so it cannot be voided — refund "
                                     "the remainder instead.",
                                 ErrorExtras::coded("ORDER_PARTLY_REFUNDED")));
    }
    // One stamp for both times. Moving updated_at is what lets a list asked with updated_after
    // pick up the void.
    const std::string at = iso(now);
    Json patch = Json::object();
    patch.add("status", "voided");
    patch.add("void_reason", reason);
    patch.add("void_note", note ? Json(*note) : Json());
    patch.add("voided_at", at);
    patch.add("voided_by", persona_user_id(r.persona));
    patch.add("updated_at", at);
    // Writes key by key into the stored row, so the list and the summary see the void from the
    // next request on.
    for (const auto& [k, v] : patch.members()) order_put(order, k, v);
    return MockResponse::ok(order);
  });
}

}  // namespace palvo::app::mock
