#include "palvo/app/mock/sales_figures.h"

namespace palvo::app::mock {

Json delivery_sales_figures(const std::vector<DeliveryRecord>& records, std::initializer_list<const char*> channels,
                            const std::optional<Instant>& from, const std::optional<Instant>& to) {
  Json per_channel = Json::array();
  int64_t orders = 0, revenue = 0, fees = 0, cancelled = 0;
  for (const char* channel : channels) {
    int64_t o = 0, rev = 0, f = 0, c = 0;
    for (const DeliveryRecord& rec : records) {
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

}  // namespace palvo::app::mock
