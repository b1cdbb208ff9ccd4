/*
 * Turns order and delivery rows into a sales report with figures for each delivery channel and
 * totals over those channels. delivery_sales_of_orders picks the rows by branch and time window
 * and reduces each one to a channel, a counted status, a fee and a total; delivery_sales_figures
 * then sums these records. The window is applied while the records are gathered, so the summing
 * step only repeats its bounds in the output.
 */
#include "palvo/app/mock/sales_figures.h"
#include "palvo/numbers.h"

namespace palvo::app::mock {

Json delivery_sales_figures(const std::vector<DeliveryRecord>& records, std::initializer_list<const char*> channels,
                            const std::optional<Instant>& from, const std::optional<Instant>& to) {
  Json per_channel = Json::array();
  int64_t orders = 0, revenue = 0, fees = 0, cancelled = 0;
  for (const char* channel : channels) {
    int64_t o = 0, rev = 0, f = 0, c = 0;
    for (const DeliveryRecord& rec : records) {
      // A record with no channel, or with one outside the list, counts nowhere, so the totals
      // cover the listed channels only.
      if (rec.channel != std::optional<std::string>(channel)) continue;
      if (rec.status == std::optional<std::string>("delivered")) {
        ++o;
        rev += rec.total;
        f += rec.delivery_fee;
      } else if (rec.status == std::optional<std::string>("cancelled")) {
        ++c;
      }
    }
    Json ch = Json::object();
    // Integer division drops the remainder: 3 orders worth 1000 average 333. A channel without
    // delivered orders gives 0.
    ch.add("avg_order_value", o > 0 ? rev / o : 0);
    ch.add("cancelled_orders", c);
    ch.add("channel", channel);
    ch.add("delivery_fees", f);
    ch.add("goods_revenue", rev - f);
    ch.add("orders", o);
    ch.add("revenue", rev);
    per_channel.push(std::move(ch));
    orders += o;
    revenue += rev;
    fees += f;
    cancelled += c;
  }
  Json out = Json::object();
  // Taken from the sums, not from the channel averages: one order of 1000 and three worth 600
  // together give 1600 / 4 = 400.
  out.add("avg_order_value", orders > 0 ? revenue / orders : 0);
  out.add("cancelled_orders", cancelled);
  out.add("channels", std::move(per_channel));
  // A report without a window names no bounds.
  if (from) out.add("from", iso(*from));
  if (to) out.add("to", iso(*to));
  out.add("total_delivery_fees", fees);
  out.add("total_goods_revenue", revenue - fees);
  out.add("total_orders", orders);
  out.add("total_revenue", revenue);
  return out;
}

namespace {

bool within(const Row& row, const std::optional<Instant>& from, const std::optional<Instant>& to) {
  const auto at = parse_iso(text_of(row, "created_at").value_or(""));
  // Both bounds are inclusive and a missing bound is open. A row whose time is absent or
  // unreadable is left out even without a window.
  return at && !(from && *at < *from) && !(to && *at > *to);
}

}  // namespace

Json delivery_sales_of_orders(MockDb& db, const std::set<std::string>& branch_ids, const std::optional<Instant>& from,
                              const std::optional<Instant>& to) {
  const auto whole = [](const Row& row, const char* key) {
    const Json* v = member(row, key);
    return v && v->is_number() ? palvo::numbers::whole_number<int64_t>(v->as_double().value_or(0), palvo::numbers::Round::TowardZero) : int64_t{0};
  };
  MockTable* deliveries = db.has_table("delivery_orders") ? &db.table("delivery_orders") : nullptr;
  std::vector<DeliveryRecord> records;
  for (const Row& o : db.table("orders").view()) {
    if (text_of(o, "order_type") != std::optional<std::string>("delivery")) continue;
    if (!branch_ids.contains(text_of(o, "branch_id").value_or("")) || !within(o, from, to)) continue;
    const std::string status = text_of(o, "status").value_or("");
    // Left empty for every other status; such a record is still pushed but adds to no figure.
    std::optional<std::string> counted;
    if (status == "voided" || status == "refunded" || status == "cancelled") counted = "cancelled";
    else if (status == "completed") counted = "delivered";
    // A completed order linked to a delivery row counts only once that row is delivered. If the
    // link finds no row, the order keeps counting.
    if (const auto linked = text_of(o, "delivery_order_id"); linked && deliveries && counted == "delivered") {
      const Row* d = deliveries->find(*linked);
      if (d && text_of(*d, "status") != std::optional<std::string>("delivered")) counted.reset();
    }
    records.push_back({text_of(o, "delivery_channel").value_or("outside"), counted, whole(o, "delivery_fee"),
                       whole(o, "total_amount")});
  }
  if (deliveries) {
    for (const Row& d : deliveries->view()) {
      // Adds cancelled deliveries that never became an order. One with an order_id is left to the
      // loop above, or it could be counted twice.
      if (text_of(d, "status") != std::optional<std::string>("cancelled") || text_of(d, "order_id")) continue;
      if (!branch_ids.contains(text_of(d, "branch_id").value_or("")) || !within(d, from, to)) continue;
      records.push_back({text_of(d, "channel"), std::string("cancelled"), whole(d, "delivery_fee"), whole(d, "total")});
    }
  }
  return delivery_sales_figures(records, {"in_mall", "outside"}, from, to);
}

}  // namespace palvo::app::mock
