#pragma once
// The demo's delivery sales figures, as the home page's and the orders page's
// delivery cards read them: one entry a channel, in the order asked, with its
// delivered orders, revenue, delivery fees, goods revenue (revenue less fees),
// average order and cancelled orders, and the same figures over all of them.

#include "palvo/app/mock/mock_db.h"
#include "palvo/app/mock/mock_ids.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::mock {

// One delivery: its channel and status ("delivered" and "cancelled" count;
// a delivery without a channel counts in none), its fee and its total.
struct DeliveryRecord {
  std::optional<std::string> channel, status;
  int64_t delivery_fee = 0, total = 0;
};

// The figures of `records` over `channels`, with the window's bounds when it
// has them.
Json delivery_sales_figures(const std::vector<DeliveryRecord>& records, std::initializer_list<const char*> channels,
                            const std::optional<Instant>& from, const std::optional<Instant>& to);

// The delivery report of those branches over [from, to], read from the orders
// the orders list shows: each delivery order counts as delivered once paid,
// as cancelled once voided or refunded, and one that came from a delivery
// still on its way counts nowhere; a delivery cancelled before it became an
// order counts among the cancelled. Channels "in_mall" and "outside".
Json delivery_sales_of_orders(MockDb& db, const std::set<std::string>& branch_ids, const std::optional<Instant>& from,
                              const std::optional<Instant>& to);

}  // namespace palvo::app::mock
