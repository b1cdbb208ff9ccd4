#pragma once
// What the delivery channels' strip and cards (DeliveryChannels) show of a
// period's delivery report: its revenue, orders, average ticket and fees,
// the largest channel's revenue, and each channel's name (a translation key
// with its English default and an icon), revenue, share of the report's
// revenue, bar, orders, fees and cancelled orders. The home page's Delivery
// section and Orders' show the same cards from it.

#include "palvo/app/overview/home_data.h"

#include <QVariantMap>

namespace palvo::app::overview {

QVariantMap delivery_cards(const DeliverySalesReport& report, const DashFormat& format);

}  // namespace palvo::app::overview
